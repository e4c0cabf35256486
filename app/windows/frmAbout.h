// The about window: banner, release in the title, and two links (web site
// and customer-support mail) that open in the desktop's programs.
#pragma once

#include <QMainWindow>
#include <QObject>
#include <QString>

class QUrl;

namespace Ui {
class frmAbout;
}

// Test seam: hands a URL to the desktop (QDesktopServices::openUrl in the
// program); its result is not checked.
using UrlOpener = bool (*)(const QUrl &url);
extern UrlOpener AboutUrlOpener;

class frmAbout : public QMainWindow {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);
    ~frmAbout() override;

public slots:
    void FormLoad();
    void MouseMove_lbInternet();
    void MouseMove_lbEmail();
    void MouseMove_FraInternet();
    void MouseMove_FraEmail();
    void click_lbInternet();
    void click_lbEmail();

private:
    Ui::frmAbout *ui;
    QString swRelease, releaseDate, setupRelease;
};

// Show runs FormLoad.
class FrmAboutEventFilter : public QObject {
    Q_OBJECT
public:
    explicit FrmAboutEventFilter(frmAbout *owner, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    frmAbout *owner;
};

// Press opens the web site, a move shows the pointing hand.
class LbInternetEventFilter : public QObject {
    Q_OBJECT
public:
    explicit LbInternetEventFilter(frmAbout *owner, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    frmAbout *owner;
};

// Press opens a new support mail, a move shows the pointing hand.
class LbEmailEventFilter : public QObject {
    Q_OBJECT
public:
    explicit LbEmailEventFilter(frmAbout *owner, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    frmAbout *owner;
};

// A move over the web site's frame brings the arrow back.
class MouseMoveFraInternetEventFilter : public QObject {
    Q_OBJECT
public:
    explicit MouseMoveFraInternetEventFilter(frmAbout *owner, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    frmAbout *owner;
};

// A move over the mail's frame brings the arrow back.
class MouseMoveFraEmailEventFilter : public QObject {
    Q_OBJECT
public:
    explicit MouseMoveFraEmailEventFilter(frmAbout *owner, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    frmAbout *owner;
};
