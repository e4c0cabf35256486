/*
 * Builds the about window and sends its events through small event filters to the window's slots.
 * The constructor installs one filter on the window and one on each link label and on each frame
 * around them. The window's filter turns Show into FormLoad, which puts the release in the title
 * and the web address in its label. A press on a label opens the web address or a new mail through
 * AboutUrlOpener. A move switches the window's cursor: the pointing hand over a label, the arrow
 * over a frame.
 */
#include "frmAbout.h"

#include <QDesktopServices>
#include <QEvent>
#include <QUrl>

#include "CommonRoutines.h"
#include "FormTexts.h"
#include "ui_frmAbout.h"

static bool OpenWithDesktop(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

// Both click handlers call through this pointer, so replacing it redirects both links.
UrlOpener AboutUrlOpener = OpenWithDesktop;

frmAbout::frmAbout(QWidget *parent)
    : QMainWindow(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(new Ui::frmAbout)
{
    ui->setupUi(this);
    FormTexts::FitTextsOf(this);
    // Each filter has the window as its parent, so it is deleted with the window.
    installEventFilter(new FrmAboutEventFilter(this, this));
    ui->lbInternet->installEventFilter(new LbInternetEventFilter(this, this));
    ui->lbEmail->installEventFilter(new LbEmailEventFilter(this, this));
    ui->FraInternet->installEventFilter(new MouseMoveFraInternetEventFilter(this, this));
    ui->FraEmail->installEventFilter(new MouseMoveFraEmailEventFilter(this, this));
}

frmAbout::~frmAbout()
{
    delete ui;
}

void frmAbout::FormLoad()
{
    // Runs at every show, so the title always uses the release strings just read.
    CommonRoutines::ReleaseInfo(swRelease, releaseDate, setupRelease);
    setWindowTitle(tr("About") + QStringLiteral(" - WinKX380 Series v") + swRelease + QStringLiteral("   ") + releaseDate);
    ui->lbInternet->setText(CommonRoutines::WebSiteAddress());
}

// The cursor is set on the whole window, not on the label, so the frames around the labels must
// set the arrow back when the pointer leaves a label.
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
    // The recipient is the label's current text; the subject goes after it as a query.
    AboutUrlOpener(QUrl(QStringLiteral("mailto:") + ui->lbEmail->text() + QStringLiteral("?subject=Support TVX KX380")));
}

FrmAboutEventFilter::FrmAboutEventFilter(frmAbout *owner, QObject *parent) : QObject(parent), owner(owner) {}

bool FrmAboutEventFilter::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        owner->FormLoad();
        // Returning true keeps the Show event from the window's own handling.
        return true;
    }
    return QObject::eventFilter(obj, event);
}

namespace {

// A press on a link label opens it, whatever the button; a move over a label
// or frame sets the window's cursor. Handled events are consumed.
bool MouseToSlots(frmAbout *owner, QEvent *event, void (frmAbout::*press)(), void (frmAbout::*move)())
{
    // The frame filters pass a null press, so a press on a frame falls through.
    if (press && event->type() == QEvent::MouseButtonPress) {
        (owner->*press)();
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        (owner->*move)();
        return true;
    }
    // Returning false lets the caller hand the event to QObject::eventFilter.
    return false;
}

} // namespace

LbInternetEventFilter::LbInternetEventFilter(frmAbout *owner, QObject *parent) : QObject(parent), owner(owner) {}

bool LbInternetEventFilter::eventFilter(QObject *obj, QEvent *event)
{
    return MouseToSlots(owner, event, &frmAbout::click_lbInternet, &frmAbout::MouseMove_lbInternet)
           || QObject::eventFilter(obj, event);
}

LbEmailEventFilter::LbEmailEventFilter(frmAbout *owner, QObject *parent) : QObject(parent), owner(owner) {}

bool LbEmailEventFilter::eventFilter(QObject *obj, QEvent *event)
{
    return MouseToSlots(owner, event, &frmAbout::click_lbEmail, &frmAbout::MouseMove_lbEmail)
           || QObject::eventFilter(obj, event);
}

MouseMoveFraInternetEventFilter::MouseMoveFraInternetEventFilter(frmAbout *owner, QObject *parent)
    : QObject(parent), owner(owner)
{
}

bool MouseMoveFraInternetEventFilter::eventFilter(QObject *obj, QEvent *event)
{
    return MouseToSlots(owner, event, nullptr, &frmAbout::MouseMove_FraInternet) || QObject::eventFilter(obj, event);
}

MouseMoveFraEmailEventFilter::MouseMoveFraEmailEventFilter(frmAbout *owner, QObject *parent)
    : QObject(parent), owner(owner)
{
}

bool MouseMoveFraEmailEventFilter::eventFilter(QObject *obj, QEvent *event)
{
    return MouseToSlots(owner, event, nullptr, &frmAbout::MouseMove_FraEmail) || QObject::eventFilter(obj, event);
}
