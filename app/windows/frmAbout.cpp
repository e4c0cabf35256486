#include "frmAbout.h"

#include <QDesktopServices>
#include <QEvent>
#include <QUrl>

#include "CommonRoutines.h"
#include "ui_frmAbout.h"

static bool OpenWithDesktop(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

UrlOpener AboutUrlOpener = OpenWithDesktop;

frmAbout::frmAbout(QWidget *parent)
    : QMainWindow(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(new Ui::frmAbout)
{
    ui->setupUi(this);
    installEventFilter(new FrmAboutEventFilter(this));
    ui->lbInternet->installEventFilter(new LbInternetEventFilter(this));
    ui->lbEmail->installEventFilter(new LbEmailEventFilter(this));
    ui->FraInternet->installEventFilter(new MouseMoveFraInternetEventFilter(this));
    ui->FraEmail->installEventFilter(new MouseMoveFraEmailEventFilter(this));
}

frmAbout::~frmAbout()
{
    delete ui;
}

void frmAbout::FormLoad()
{
    CommonRoutines::ReleaseInfo(swRelease, releaseDate, setupRelease);
    setWindowTitle(tr("About") + QStringLiteral(" - WinKX380 Series v") + swRelease + QStringLiteral("   ") + releaseDate);
    ui->lbInternet->setText(CommonRoutines::WebSiteAddress());
}

void frmAbout::MouseMove_lbInternet() { setCursor(Qt::PointingHandCursor); }
void frmAbout::MouseMove_lbEmail() { setCursor(Qt::PointingHandCursor); }
void frmAbout::MouseMove_FraInternet() { setCursor(Qt::ArrowCursor); }
void frmAbout::MouseMove_FraEmail() { setCursor(Qt::ArrowCursor); }

void frmAbout::click_lbInternet()
{
    // The address is a bare host name; without a scheme the desktop would
    // take it for a local file.
    AboutUrlOpener(QUrl::fromUserInput(CommonRoutines::WebSiteAddress()));
}

void frmAbout::click_lbEmail()
{
    AboutUrlOpener(QUrl(QStringLiteral("mailto:") + ui->lbEmail->text() + QStringLiteral("?subject=Support TVX KX380")));
}

FrmAboutEventFilter::FrmAboutEventFilter(frmAbout *owner, QObject *parent) : QObject(parent), owner(owner) {}

bool FrmAboutEventFilter::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        owner->FormLoad();
        return true;
    }
    return QObject::eventFilter(obj, event);
}

LbInternetEventFilter::LbInternetEventFilter(frmAbout *owner, QObject *parent) : QObject(parent), owner(owner) {}

bool LbInternetEventFilter::eventFilter(QObject *obj, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        owner->click_lbInternet();
        return true;
    case QEvent::MouseMove:
        owner->MouseMove_lbInternet();
        return true;
    default:
        return QObject::eventFilter(obj, event);
    }
}

LbEmailEventFilter::LbEmailEventFilter(frmAbout *owner, QObject *parent) : QObject(parent), owner(owner) {}

bool LbEmailEventFilter::eventFilter(QObject *obj, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        owner->click_lbEmail();
        return true;
    case QEvent::MouseMove:
        owner->MouseMove_lbEmail();
        return true;
    default:
        return QObject::eventFilter(obj, event);
    }
}

MouseMoveFraInternetEventFilter::MouseMoveFraInternetEventFilter(frmAbout *owner, QObject *parent)
    : QObject(parent), owner(owner)
{
}

bool MouseMoveFraInternetEventFilter::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        owner->MouseMove_FraInternet();
        return true;
    }
    return QObject::eventFilter(obj, event);
}

MouseMoveFraEmailEventFilter::MouseMoveFraEmailEventFilter(frmAbout *owner, QObject *parent)
    : QObject(parent), owner(owner)
{
}

bool MouseMoveFraEmailEventFilter::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        owner->MouseMove_FraEmail();
        return true;
    }
    return QObject::eventFilter(obj, event);
}
