/*
 * Builds the address window and drives the probe over the serial line. FormLoad opens a port and
 * resets the poll state. The first show queues PollProbe, which runs until Ending, once every
 * PollSeconds. Each pass steps PollState (0 asks the version, 1 the serial, 3 the probe data, 2
 * waits) and sends a query through SendQuery. ReadReply then parses the answer by its first letter
 * and sets the labels, PollSeconds and ReaderChoice. Write clicks and Enter in the text box go
 * through WriteAction, which is deferred through writePending while a read runs. Closing sets
 * Ending, which ends every loop and wait.
 */
#include "SetAddGui.h"

#include "ProbeProtocol.h"
#include "FormGeometry.h"
#include "FormTexts.h"
#include "UtilLib.h"
#include "XPControls.h"
#include "frmPBar.h"
#include "PBarControl.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>

// Used as the title of the port error boxes.
const char *const SetAddGui::kProgramName = "SetAddKX380";

namespace {

// setPointSizeF keeps fractional sizes such as 8.25 that a whole-point size would round.
QFont MakeFont(const char *family, double points, bool bold = false)
{
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Caption labels are bold Arial 8.25 and 210 twips high (14 px); for example, left 135 and width
// 630 become 9 px and 42 px.
QLabel *MakeCaptionLabel(QWidget *parent, const char *name, const char *text, int left, int top, int width)
{
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(TwipsRect(left, top, width, 210));
    label->setFont(MakeFont("Arial", 8.25, true));
    return label;
}

// Every value cell sits at left 1005, width 1245 twips (67 and 83 px). It is painted in the Base
// and Text colours of an input field, and the auto-filled background is needed for the Window
// colour to be drawn at all.
QLabel *MakeValueLabel(QWidget *parent, const char *name, int top)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(TwipsRect(1005, top, 1245, 210));
    label->setFont(MakeFont("Arial", 9.75));
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    return label;
}

// One character per byte of the frame.
QString Latin1(const std::string &text) { return QString::fromLatin1(text.c_str()); }

// Whole milliseconds that cover a span of nanoseconds.
int CeilMs(qint64 nanoseconds) { return static_cast<int>((nanoseconds + 999999) / 1000000); }

}  // namespace

// The title bar has minimise and close buttons but no maximise. The arguments are joined with
// blanks so that CommandLinePort can search them as one line.
SetAddGui::SetAddGui(const QStringList &arguments, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      commandLine(arguments.join(QLatin1Char(' ')))
{
    setObjectName(QStringLiteral("SetAddGui"));
    // Marks the window before its children exist; the fitting happens when each widget is drawn,
    // so the children created below are covered too.
    FormTexts::FitTextsOf(this);
    setWindowTitle(QStringLiteral("TVX KX380 Series - Set Address"));
    // 4395 by 1680 twips, which is 293 by 112 px.
    resize(Twips(4395), Twips(1680));
    const QFont controlFont = MakeFont("MS Sans Serif", 8.25);

    XPFrame3 = new XPFrame(this);
    XPFrame3->setObjectName(QStringLiteral("XPFrame3"));
    XPFrame3->SetCaption(QStringLiteral("Probe Data"));
    XPFrame3->setFont(controlFont);
    XPFrame3->setGeometry(TwipsRect(120, 60, 2445, 1500));
    Label1 = MakeCaptionLabel(XPFrame3, "Label1", "Model", 135, 255, 630);
    Label2 = MakeCaptionLabel(XPFrame3, "Label2", "FW Rel.", 135, 555, 690);
    Label3 = MakeCaptionLabel(XPFrame3, "Label3", "FW Date", 135, 855, 690);
    Label4 = MakeCaptionLabel(XPFrame3, "Label4", "S/N", 135, 1155, 690);
    LBModel = MakeValueLabel(XPFrame3, "LBModel", 255);
    FormTexts::ElideWhenTooLong(LBModel);  // the probe's description is much wider than the label
    LBFW = MakeValueLabel(XPFrame3, "LBFW", 555);
    LBFWDate = MakeValueLabel(XPFrame3, "LBFWDate", 855);
    LBSerial = MakeValueLabel(XPFrame3, "LBSerial", 1155);

    FRAddress = new XPFrame(this);
    FRAddress->setObjectName(QStringLiteral("FRAddress"));
    FRAddress->SetCaption(QStringLiteral("New Address"));
    FRAddress->setFont(controlFont);
    FRAddress->setGeometry(TwipsRect(2685, 60, 1605, 900));

    TBAddress = new XPTextBox(FRAddress);
    TBAddress->setObjectName(QStringLiteral("TBAddress"));
    TBAddress->setGeometry(TwipsRect(180, 345, 525, 375));
    TBAddress->setFont(MakeFont("Arial", 14.25, true));
    TBAddress->setTextMargins(0, 0, 0, 0);
    // The address box starts at the broadcast address 00.
    TBAddress->SetText(QStringLiteral("00"));

    CBWrite = new XPButton(FRAddress);
    CBWrite->setObjectName(QStringLiteral("CBWrite"));
    CBWrite->SetCaption(QStringLiteral("&Write"));
    CBWrite->setFont(controlFont);
    CBWrite->setGeometry(TwipsRect(840, 345, 600, 375));

    CBExit = new XPButton(this);
    CBExit->setObjectName(QStringLiteral("CBExit"));
    CBExit->SetCaption(QStringLiteral("&Exit"));
    CBExit->setFont(controlFont);
    CBExit->setGeometry(TwipsRect(3495, 1185, 765, 390));

    // The separate connection window that PollProbe shows while it tries to reach the probe.
    PBarWindow = new frmPBar(this);

    // Enter in the address box and a Write click both end in WriteAction.
    connect(TBAddress, &XPTextBox::KeyPress, this, &SetAddGui::KeyPress_TBAddress);
    connect(CBWrite, &XPButton::Click, this, &SetAddGui::Click_CBWrite);
    connect(CBExit, &XPButton::Click, this, &SetAddGui::ExitProgram);

    // closeEvent calls this once, when the window first closes.
    EndProgram = [] { QCoreApplication::exit(0); };
}

SetAddGui::~SetAddGui() = default;

// Returns false when SetPort opened no port. It starts at state 0 with the serial query that
// carries no address and one-second passes.
bool SetAddGui::FormLoad()
{
    PollState = 0;
    if (!SetPort())
        return false;
    SerialQuery = Latin1(kx38x::Frame(kx38x::ProbeCommand::QuerySerial));
    PollSeconds = 1;
    ProbeOnline = false;
    BlockAsked = false;
    BlockRead = false;
    return true;
}

// When AnswerBox is set, it answers in place of a dialog and is given only the text. Otherwise the
// box is modal and is parented to the window only while the window is visible. exec returns the
// standard button that was pressed.
QMessageBox::StandardButton SetAddGui::Box(QMessageBox::Icon icon, const QString &title, const QString &text,
                                           QMessageBox::StandardButtons buttons)
{
    if (AnswerBox)
        return AnswerBox(text);
    QMessageBox box(icon, title, text, buttons, isVisible() ? this : nullptr);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Only the one character after the key counts, and the match is case-sensitive: "COMM=3" gives 3,
// "COM=12" gives 1, "COMM=x" gives 0, and no key gives -1.
int SetAddGui::CommandLinePort(const QString &line)
{
    int at = line.indexOf(QLatin1String("COMM="));
    int skip = 5;
    if (at < 0) {
        at = line.indexOf(QLatin1String("COM="));
        skip = 4;
    }
    if (at < 0)
        return -1;
    const QString digit = line.mid(at + skip, 1);
    if (digit.isEmpty() || digit.at(0) < QLatin1Char('0') || digit.at(0) > QLatin1Char('9'))
        return 0;
    return digit.at(0).unicode() - '0';
}

// A port from the command line is tried alone. Otherwise ports 0 to 10 are tried in turn until one
// opens; for example, if 0 and 1 are missing, port 2 is used.
bool SetAddGui::SetPort()
{
    const int fromLine = CommandLinePort(commandLine);
    const bool fromCommandLine = fromLine >= 0;
    int number = fromCommandLine ? fromLine : 0;
    for (;;) {
        CommControl::Error error = MSComm1.SetCommPort(number);
        if (error == CommControl::NoError)
            error = MSComm1.SetSettings(QStringLiteral("9600,n,8,1"));
        if (error == CommControl::NoError)
            error = MSComm1.SetPortOpen(true);
        if (error == CommControl::NoError) {
            MSComm1.SetInputMode(CommControl::InputModeBinary);
            return true;
        }
        const QString title = QString::fromLatin1(kProgramName);
        // Only a missing or unopenable port moves the search on to the next number.
        if (error == CommControl::InvalidPortNumber || error == CommControl::DeviceUnavailable) {
            if (fromCommandLine) {
                Box(QMessageBox::Critical, title,
                    QStringLiteral("COMM PORT") + QString::number(number) + QStringLiteral("  Not Available"));
                return false;
            }
            if (number < 10) {
                ++number;
                continue;
            }
            Box(QMessageBox::Critical, title, QStringLiteral("No COMM PORTs Available"));
            return false;
        }
        // Any other error ends the search with false; only a rejected value gets a box.
        if (error == CommControl::InvalidPropertyValue)
            Box(QMessageBox::Critical, title,
                QStringLiteral("COMM ID ") + QString::number(number) + QStringLiteral(" NOT VALID"));
        return false;
    }
}

// Index 0 switches the probe off, 1 asks for the serial through SerialQuery (which carries the new
// address after a Write), 2 asks for the version and 3 for the probe data. Any other index sends
// nothing.
void SetAddGui::SendQuery(short index)
{
    if (Ending)
        return;
    std::string frame;
    switch (index) {
    case 0: frame = kx38x::Frame(kx38x::ProbeCommand::SwitchOff); break;
    case 1: frame = SerialQuery.toStdString(); break;
    case 2: frame = kx38x::Frame(kx38x::ProbeCommand::QueryVersion); break;
    case 3: frame = kx38x::Frame(kx38x::ProbeCommand::QueryProbeData); break;
    default: return;
    }
    MSComm1.Output(QByteArray::fromStdString(frame));
}

// Drops older bytes so that the next reply is not mixed with them. ReplyBytes is cleared later by
// ReadReply.
void SetAddGui::flushcom()
{
    MSComm1.Input();
    ReplyText.clear();
}

// Every wait of the window sleeps here, and not once the utility is ending.
void SetAddGui::WaitForEvents(int ms)
{
    if (Ending)
        return;
    wakeWait.Pass(ms);
}

// The remaining time is recomputed from the timer after each wake. For example, with a 200 ms span
// and 150.3 ms gone, 49.7e6 ns are left and CeilMs asks for 50 ms. SkipDelays makes every delay
// return at once.
void SetAddGui::delay(double milliseconds)
{
    if (SkipDelays)
        return;
    QElapsedTimer timer;
    timer.start();
    const qint64 span = static_cast<qint64>(milliseconds * 1e6);
    for (qint64 left = span; left > 0 && !Ending; left = span - timer.nsecsElapsed())
        WaitForEvents(CeilMs(left));
}

// close() runs closeEvent, which sets Ending. The progress window is closed here too, since
// closeEvent closes it only the first time.
void SetAddGui::ExitProgram()
{
    close();
    PBarWindow->close();
}

void SetAddGui::showEvent(QShowEvent *event)
{
    // Later shows, after a minimise for instance, neither re-centre the window nor start a second
    // loop.
    if (!shownOnce) {
        shownOnce = true;
        CentreOnScreen(this);
        // The loop runs from the first activation on, outside this event.
        QMetaObject::invokeMethod(this, &SetAddGui::PollProbe, Qt::QueuedConnection);
    }
    QWidget::showEvent(event);
}

void SetAddGui::closeEvent(QCloseEvent *event)
{
    // The version query is sent before Ending is set, because SendQuery sends nothing once Ending
    // is set. Setting Ending stops PollProbe, ReadReply, delay and every wait.
    if (!Ending) {
        SendQuery(2);
        Ending = true;
        PBarWindow->close();
        if (EndProgram)
            EndProgram();
    }
    // The close is accepted each time, even when the window is already ending.
    event->accept();
}

void SetAddGui::RunPendingWrite()
{
    // The flag is cleared before the write runs, so a click that comes during the write's own
    // ReadReply is queued again rather than lost.
    if (writePending && !reading && !Ending) {
        writePending = false;
        WriteAction();
    }
}

void SetAddGui::PollProbe()
{
    // Events are processed inside the loop, so a second call while it runs returns at once.
    if (polling)
        return;
    polling = true;
    QElapsedTimer lastPass;
    lastPass.start();
    while (!Ending) {
        // Until the pass is due; the Write action can change PollSeconds meanwhile.
        for (qint64 left = qint64(PollSeconds) * 1000 - lastPass.elapsed(); left >= 0 && !Ending;
             left = qint64(PollSeconds) * 1000 - lastPass.elapsed()) {
            // The added 1 ms keeps each wait above zero. For example, with PollSeconds 5 and 1200
            // ms gone, the wait is 3801 ms.
            WaitForEvents(static_cast<int>(left) + 1);
            RunPendingWrite();
        }
        if (Ending)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        lastPass.start();

        switch (PollState) {
        // The bar appears on the first try with a maximum of 10 and moves one step for each try
        // made while offline. ReopenIfFailed brings back a line the system dropped before the
        // version is asked for.
        case 0:
            if (ConnectTries == 0) {
                PBarWindow->show();
                PBarWindow->PBar->SetMax(10);
            }
            if (!ProbeOnline) {
                ++ConnectTries;
                PBarWindow->PBar->SetValue(ConnectTries);
            }
            delay(200);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            MSComm1.ReopenIfFailed();
            VersionOk = false;
            flushcom();
            SendQuery(2);
            ReadReply();
            if (Ending)
                break;
            // After ten unanswered tries the user chooses: Yes exits after half a second; No hides
            // the bar and restarts the count at 0.
            if (ConnectTries >= 10 && !ProbeOnline) {
                const QMessageBox::StandardButton answer =
                    Box(QMessageBox::Warning, QStringLiteral("Warning"),
                        QStringLiteral("KX380 not connected,do you want to switch WinKX380 OFF?") + QChar(13) +
                            QStringLiteral("If No WinKX380 will try to connect to KX380 again."),
                        QMessageBox::Yes | QMessageBox::No);
                if (answer == QMessageBox::Yes) {
                    delay(500);
                    ExitProgram();
                    break;
                }
                PBarWindow->hide();
                ConnectTries = 0;
            }
            if (ProbeOnline)
                PollState = 1;
            break;
        // ReadReply's ReaderChoice picks the next state: 3 for a good serial, 1 to ask again and 0
        // to reconnect. No choice leads to the idle state 2.
        case 1:
            ReaderChoice = kNoChoice;
            if (VersionOk) {
                flushcom();
                SendQuery(1);
                ReadReply();
                PollState = ReaderChoice != kNoChoice ? ReaderChoice : 2;
            } else {
                // Without a valid version reply there is nothing to ask, and
                // idle would end polling for good (Write only leads back
                // here): ask for the version again.
                PollState = 0;
            }
            break;
        // Only WriteAction, which sets state 1, leads out of idle.
        case 2:
            break;
        // The probe data is asked for once after FormLoad. The loop then returns to version
        // queries, every 5 s once the block has been read.
        case 3:
            if (!BlockAsked) {
                flushcom();
                SendQuery(3);
                ReadReply();
                BlockAsked = true;
            }
            if (ProbeOnline)
                PBarWindow->hide();
            PollState = 0;
            break;
        default:
            break;
        }
        // A Write deferred during this pass runs before the next wait.
        RunPendingWrite();
    }
    polling = false;
}

// Appends every waiting byte to ReplyBytes and its character to ReplyText.
void SetAddGui::TakeWaitingBytes()
{
    const QByteArray bytes = MSComm1.Input();
    ReplyBytes = UtilLib::AppendBytes(ReplyBytes, bytes);
    ReplyText += UtilLib::BytesToText(bytes);
}

// Stops once ReplyText holds n characters or 500 ms have passed in total. It returns the length
// reached, which may be short of n.
short SetAddGui::AtLeast(short n)
{
    QElapsedTimer timer;
    timer.start();
    while (ReplyText.size() < n && timer.elapsed() < 500 && !Ending) {
        if (MSComm1.InBufferCount() > 0)
            ReplyText += UtilLib::BytesToText(MSComm1.Input());
        else
            MSComm1.WaitForInput(static_cast<int>(500 - timer.elapsed()));
    }
    return static_cast<short>(ReplyText.size());
}

// The same wait as AtLeast, on ReplyBytes measured by UtilLib::UpperBound, with the bytes also
// appended as text.
short SetAddGui::AtLeastArr(short n)
{
    QElapsedTimer timer;
    timer.start();
    while (UtilLib::UpperBound(ReplyBytes) < n && timer.elapsed() < 500 && !Ending) {
        if (MSComm1.InBufferCount() > 0)
            TakeWaitingBytes();
        else
            MSComm1.WaitForInput(static_cast<int>(500 - timer.elapsed()));
    }
    return static_cast<short>(UtilLib::UpperBound(ReplyBytes));
}

// For example, "M:1.05 ABCDEF" gives the model "M", the release "1.05" and the date "ABCDE" (five
// characters after the blank). With no colon, or no blank after it, the outputs are left
// untouched.
bool SetAddGui::SplitVersion(const QString &version, QString *model, QString *release, QString *date)
{
    const int colon = version.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const int blank = version.indexOf(QLatin1Char(' '), colon + 1);
    if (blank < 0)
        return false;
    *model = version.left(colon);
    *release = version.mid(colon + 1, blank - colon - 1);
    *date = version.mid(blank + 1, 5);
    return true;
}

// Reads blanks, then an optional sign, digits and one point: "1.05b" gives 1.05, "1.2.3" gives
// 1.2, and "v1", "-" or "" give 0.
double SetAddGui::LeadingNumber(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    const int start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    bool point = false;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++i;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            ++i;
        } else {
            break;
        }
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0.0;
}

// reading defers any Write until this read ends. The 100 ms wait gives the reply time to arrive
// before it is collected.
void SetAddGui::ReadReply()
{
    reading = true;
    delay(100);
    ReplyText.clear();
    ReplyBytes.clear();
    ReaderChoice = kNoChoice;

    QElapsedTimer window;
    window.start();
    bool done = false;
    // Reads for at most one second from here, or until one reply has been handled.
    while (!done && window.elapsed() < 1000 && !Ending) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (MSComm1.InBufferCount() == 0) {
            // A line found empty while the probe was online marks it offline, restarts the try
            // count and sends state 1 back to 0.
            if (ProbeOnline) {
                ProbeOnline = false;
                ConnectTries = 0;
                PollSeconds = 1;
                ReaderChoice = 0;
            }
            // An in-memory line is looked at every millisecond; a port wait can last the rest of
            // the window.
            WaitForEvents(MSComm1.InputNeedsPolling() ? 1 : static_cast<int>(1000 - window.elapsed()));
            continue;
        }
        TakeWaitingBytes();
        if (ReplyText.isEmpty())
            continue;
        // The first character names the reply and is removed; the checks below count the
        // characters after it.
        const QChar letter = ReplyText.at(0);
        ReplyText.remove(0, 1);

        if (letter == QLatin1Char('v')) {
            if (!ReplyText.contains(QLatin1Char(';')))
                continue;
            delay(100);
            ReplyText += UtilLib::BytesToText(MSComm1.Input());
            QString model, release, date;
            // The length is one short of kVersionReplySize because the letter has been removed.
            if (ReplyText.size() == kx38x::kVersionReplySize - 1 && SplitVersion(ReplyText, &model, &release, &date)) {
                VersionOk = true;
                LBFW->setText(release);
                LBFWDate->setText(date);
                // Releases below 1.02 lock the address controls. The warning comes only while the
                // probe is not yet online, so it is not repeated on later passes.
                if (LeadingNumber(release) < LeadingNumber(QStringLiteral("1.02")) && !ProbeOnline) {
                    FRAddress->SetEnabled(false);
                    TBAddress->SetEnabled(false);
                    CBWrite->SetEnabled(false);
                    Box(QMessageBox::Warning, QStringLiteral("Warning!"),
                        QStringLiteral("This KX380 version not supports address changeing."));
                }
                ProbeOnline = true;
                PollSeconds = 1;
            } else {
                VersionOk = false;
            }
            done = true;
        } else if (letter == QLatin1Char('s')) {
            // kSerialLength characters are needed before the serial is checked.
            if (AtLeast(kx38x::kSerialLength) < kx38x::kSerialLength)
                continue;
            const QString serial = UtilLib::KeepPrintable(ReplyText).left(kx38x::kSerialLength);
            if (UtilLib::SerialFormatOk(serial)) {
                LBSerial->setText(serial);
                PollSeconds = 1;
                ReaderChoice = 3;
            } else if (SerialRetries < 3) {
                ++SerialRetries;
                PollSeconds = 1;
                ReaderChoice = 1;
            } else {
                Box(QMessageBox::Warning, QStringLiteral("Warning"),
                    QStringLiteral("Serial number not correct. Please restart your probe!"));
                SendQuery(0);
                SerialRetries = 0;
                ReaderChoice = 0;
            }
            done = true;
        } else if (letter == QLatin1Char('d')) {
            // Once a block has been read, later data replies are skipped.
            if (BlockRead)
                continue;
            AtLeastArr(kx38x::kProbeDataReplySize - 1);
            if (ReplyBytes.size() < kx38x::kProbeDataReplySize)
                continue;
            const QByteArray description = UtilLib::MidBytes(ReplyBytes, kx38x::kBlockDescriptionOffset + 1,
                                                             kx38x::kBlockDescriptionLength);
            LBModel->setText(UtilLib::KeepPrintable(UtilLib::BytesToText(description)));
            BlockRead = true;
            VersionOk = true;
            // With the description read, passes slow to one every 5 s.
            PollSeconds = 5;
            done = true;
        } else {
            // Any other letter answers the address frames. Only a printable text of exactly "ERR"
            // gives the warning, since left(10) of a longer text cannot equal "ERR".
            if (AtLeast(3) < 3)
                continue;
            if (UtilLib::KeepPrintable(ReplyText).left(10) == QLatin1String("ERR"))
                Box(QMessageBox::Warning, QStringLiteral("Warning"),
                    QStringLiteral("Error occurred in storing mode, try again."));
            else
                PollSeconds = 1;
            done = true;
        }
    }
    ReplyText.clear();
    // Clearing reading lets RunPendingWrite run a deferred Write.
    reading = false;
}

// "123" becomes "23", "100" becomes "00" (broadcast), "7" becomes "07", and "4a" or "" are
// rejected. The address is written back even when invalid, so the box shows the normalised text.
bool SetAddGui::NormaliseAddress(const QString &text, QString *address)
{
    QString value = text;
    if (value.size() > 2)
        value = value.right(2);
    else if (value.size() == 1)
        value.prepend(QLatin1Char('0'));
    *address = value;
    if (value.size() != 2)
        return false;
    for (const QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

void SetAddGui::WriteAction()
{
    if (Ending)
        return;
    // A click during a running read waits until the read has ended.
    if (reading) {
        writePending = true;
        return;
    }
    QString address;
    const bool valid = NormaliseAddress(TBAddress->Text(), &address);
    TBAddress->SetText(address);
    if (!valid) {
        Box(QMessageBox::Information, QStringLiteral("Warning"),
            QStringLiteral(" Address out of range. KX380 accepts addresses from 00 (Reserved to broadcast) to 99."));
        // An invalid entry is replaced by 00 with both digits selected, ready to be typed over.
        TBAddress->SetText(QStringLiteral("00"));
        TBAddress->SetFocus();
        TBAddress->SetSelStart(0);
        TBAddress->SetSelLength(2);
        return;
    }
    const std::string twoDigits = address.toStdString();
    // The unlock frame goes first, then the frame that carries the two digits.
    MSComm1.Output(QByteArray::fromStdString(kx38x::Frame(kx38x::ProbeCommand::SetAddressUnlock)));
    MSComm1.Output(QByteArray::fromStdString(kx38x::SetAddressFrame(twoDigits)));
    ReadReply();
    // From now on the serial is asked for at the new address, and state 1 asks for it on the next
    // pass.
    SerialQuery = Latin1(kx38x::Frame(kx38x::ProbeCommand::QuerySerial, twoDigits));
    PollState = 1;
}

void SetAddGui::KeyPress_TBAddress(int keyAscii)
{
    // 13 is the carriage return that Enter produces.
    if (keyAscii == 13)
        WriteAction();
}

void SetAddGui::Click_CBWrite() { WriteAction(); }
