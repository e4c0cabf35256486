// The port-selection window: reads the settings at start, installs the
// stored language, reads the command line, creates the main measurement
// window and the settings window, offers the COM ports (or, with a port on
// the command line, shows its banner for two seconds) and hands over to the
// main window. It also owns the one writer of Param.dat.
#pragma once

#include <QMainWindow>
#include <QObject>
#include <QString>
#include <QStringList>

class GuiKX38x;
class Settings;
class chart;
class QTimer;
class QTranslator;

namespace Ui {
class MainWindow;
}

// Program-wide windows, translator and start timer.
extern GuiKX38x *GuiKX38xWindow;  // set by MainWindow::FormLoad
extern Settings *SettingsWindow;  // set by MainWindow::FormLoad
extern chart *ChartWindow;        // set by the main window's start-up
extern QTimer *StartTimer;        // only with a port on the command line
extern QTranslator *PortTranslator;  // the port-selection window's translator
extern QString PortLanguage;      // code last passed to LoadLanguage; empty at start

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void LoadLanguage(const QString &code);
    void SwitchTranslator(QTranslator *translator, const QString &fileName);
    void ReadParamFile(const QString &fileName);

    // The port named by "COM=" (tried first) or "COMM=" in a joined command
    // line: the two characters after the '=', trimmed, as a decimal number
    // (0 when they are none). False when neither is on the line.
    static bool PortFromCommandLine(const QString &commandLine, qint32 *port);

    // Where FormLoad takes the command line and the port names from, and how
    // it ends the process when there is no port. Tests replace them.
    static QString (*CommandLineSource)();
    static QStringList (*PortNameSource)();
    static void (*EndProcess)(int exitCode);

public slots:
    void FormLoad();
    void KeyPress_ComboPortDevice();
    void Slot_WriteParamBinFile(QString fileName);

private slots:
    void Timer1();
    void on_CMBRS232_pressed();
    void on_cmdExit_pressed();

private:
    // Reached from currentIndexChanged(int) with the entry's text (a
    // plain member: the form's by-name connection would look for a
    // currentIndexChanged(QString) signal that the combo box lacks).
    void on_ComboPortDevice_currentIndexChanged(QString arg1);
    void SetFixedHeight(int height);

    bool loaded;
    Ui::MainWindow *ui;
    // The hand-overs run the main window's poll loop and do not return
    // while the program runs. Events still pending for this window (a
    // repeated Return key, say) are processed inside that loop, so a second
    // hand-over is refused rather than started inside the first.
    bool handedOver;
};

// Show of the port-selection window -> FormLoad.
class FrmMainwindowEventFilter : public QObject {
    Q_OBJECT
public:
    explicit FrmMainwindowEventFilter(MainWindow *owner) : owner(owner) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainWindow *owner;
};

// Return or keypad Enter in the port list -> KeyPress_ComboPortDevice.
class CbxPortDevEventFilter : public QObject {
    Q_OBJECT
public:
    explicit CbxPortDevEventFilter(MainWindow *owner) : owner(owner) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainWindow *owner;
};
