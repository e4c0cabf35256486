// SetAddKX380's window: finds and opens the port, polls the probe for its
// version, serial number and parameter block, and writes a new bus address.
#pragma once

#include "CommControl.h"
#include "EventWait.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class XPButton;
class XPFrame;
class XPTextBox;
class frmPBar;

class SetAddGui : public QWidget
{
    Q_OBJECT
public:
    // arguments: the command line without the program name.
    explicit SetAddGui(const QStringList &arguments, QWidget *parent = nullptr);
    ~SetAddGui() override;

    // The window's load: false when the program has to end (no usable port).
    bool FormLoad();

    // Chooses and opens the port; false (after its message) when the program has to end.
    bool SetPort();
    void SendQuery(short index);
    void flushcom();
    void delay(double milliseconds);
    void ExitProgram();
    void PollProbe();
    void ReadReply();
    short AtLeast(short n);
    short AtLeastArr(short n);
    void WriteAction();

    // The reader's choice of the next step after the serial-number step.
    static constexpr short kNoChoice = -1;

    // Port number from the command line: the first character after the
    // first "COMM=" (else after the first "COM="), a non-digit counting as 0.
    // -1 when neither is present.
    static int CommandLinePort(const QString &commandLine);
    // "KX380:1.05 03/18;" -> model, release, date; false when the text has
    // no ":" or no blank after it.
    static bool SplitVersion(const QString &version, QString *model, QString *release, QString *date);
    // The leading decimal number of a text, "." as separator, 0 when none.
    static double LeadingNumber(const QString &text);
    // The address text as the Write action shows and sends it: the last two
    // characters of a longer text, "0" in front of a single one. False when
    // the result is not a number from 00 to 99.
    static bool NormaliseAddress(const QString &text, QString *address);

    // Controls.
    CommControl MSComm1;
    XPFrame *XPFrame3;
    QLabel *Label1, *Label2, *Label3, *Label4;
    QLabel *LBModel, *LBFW, *LBFWDate, *LBSerial;
    XPFrame *FRAddress;
    XPTextBox *TBAddress;
    XPButton *CBWrite;
    XPButton *CBExit;
    frmPBar *PBarWindow;

    // State of the window.
    short PollState = 0;
    short PollSeconds = 1;
    bool ProbeOnline = false;
    bool VersionOk = false;
    short ConnectTries = 0;
    short SerialRetries = 0;
    QString SerialQuery;
    bool BlockAsked = false;
    bool BlockRead = false;
    QString ReplyText;
    QByteArray ReplyBytes;
    short ReaderChoice = kNoChoice;

    // True once the window has been unloaded: nothing more goes out, every
    // wait returns and the loop ends.
    bool Ending = false;

    // Ends the program after the window's unload; tests replace it.
    std::function<void()> EndProgram;

    // Test seams: when set, answers the window's message boxes (given the
    // text) instead of showing them; SkipDelays makes delay() return at once.
    std::function<QMessageBox::StandardButton(const QString &text)> AnswerBox;
    bool SkipDelays = false;

    static const char *const kProgramName;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void KeyPress_TBAddress(int keyAscii);
    void Click_CBWrite();
    QMessageBox::StandardButton Box(QMessageBox::Icon icon, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    void TakeWaitingBytes();
    void WaitForEvents(int ms);
    void RunPendingWrite();

    QString commandLine;
    bool shownOnce = false;
    bool polling = false;
    bool reading = false;
    bool writePending = false;
    EventWait wakeWait;
};
