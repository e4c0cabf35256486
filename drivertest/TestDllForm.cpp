/*
 * A Qt test window for the probe library: ten buttons call the exported TVX_ functions for a
 * "KX381" probe on COM1, and four labels plus a red status line show the results. Connect stores
 * the handle in probeHandle and enables the other buttons through SetConnected. Total Field and
 * Axis Field toggle 50 ms timers that poll the probe; while one runs, the other poll button and
 * Disconnect are disabled. StatusText turns every result code into "code - text" and raises a
 * message box only for failed button actions. Closing stops any polling, waits half a second while
 * still handling events, then quits.
 */
#include "TestDllForm.h"

#include "FormTexts.h"
#include "TVX_KX38X.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFont>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QThread>

namespace {

// Positions in twips, 15 to the pixel.
constexpr int Px(int twips) { return (twips + 7) / 15; }

// Indexed by status value 0..18. StatusText bounds-checks against that range, so a new status
// needs an entry here and a raised limit there.
const char *const kStatusTexts[19] = {
    "All ok",
    "Bad handle",
    "Unable open post",
    "Not connected",
    "Wrong response",
    "No response",
    "Invalid parameter",
    "Commport busy",
    "Timeout occurred",
    "Commport error",
    "Problem writing commport",
    "Read commport error",
    "Bad connection string",
    "Value cannot be set",
    "Probe not supported",
    "Probe over range",
    "Probe under range",
    "Error closing commport",
    "Error purging commport",
};

// A single-precision value as the system writes numbers: up to seven
// significant digits, the user's decimal separator, no digit grouping.
QString NumberText(float value)
{
    QLocale locale;
    // Without this option, 12345 would read "12,345" in an English locale.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // The 'g' format with 7 digits shows 0.1f as "0.1" rather than the longer expansion of its
    // double value.
    return locale.toString(static_cast<double>(value), 'g', 7);
}

// The bytes of a text buffer; bytes the library did not write stay empty.
QString BufferText(const char *buffer, int size)
{
    QString text;
    // Zero bytes are skipped rather than ending the text. With a zero-filled buffer, only the
    // bytes the library wrote appear, each taken as Latin-1.
    for (int i = 0; i < size; ++i)
        if (buffer[i] != 0)
            text += QChar::fromLatin1(buffer[i]);
    return text;
}

}  // namespace

TestDllForm::TestDllForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lbDisplay"));
    FormTexts::FitTextsOf(this);
    setWindowTitle(QStringLiteral("Form1"));
    // Px rounds twips to the nearest pixel, for example (4680 + 7) / 15 = 312.
    setFixedSize(Px(4680), Px(3780));

    static const char *const captions[10] = {"Connect", "Firmware", "Model", "Cal Date", "Battery",
                                             "Temperature", "Total Field", "Axis Field", "Diconnect", "Exit"};
    static const int tops[10] = {60, 412, 764, 1116, 1468, 1820, 2172, 2524, 2880, 3435};
    for (int i = 0; i < 10; ++i) {
        cmdExec[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdExec[i]->setObjectName(QStringLiteral("cmdExec_%1").arg(i));
        cmdExec[i]->setGeometry(Px(3210), Px(tops[i]), Px(1365), Px(300));
        // At start only Connect (0) and Exit (9) are enabled; SetConnected switches buttons 1..8.
        cmdExec[i]->setEnabled(i == 0 || i == 9);
        // The captured index lets all ten buttons share cmdExec_Click.
        connect(cmdExec[i], &QPushButton::clicked, this, [this, i] { cmdExec_Click(i); });
    }

    QFont big(QStringLiteral("Arial"));
    big.setPointSizeF(14.25);
    big.setBold(true);
    static const int labelTops[4] = {180, 682, 1185, 2430};
    for (int i = 0; i < 4; ++i) {
        lbDisplay[i] = new QLabel(this);
        lbDisplay[i]->setObjectName(QStringLiteral("lbDisplay_%1").arg(i));
        lbDisplay[i]->setGeometry(Px(285), Px(labelTops[i]), Px(2415), Px(375));
        lbDisplay[i]->setAlignment(Qt::AlignCenter);
        lbDisplay[i]->setFont(big);
    }

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(Px(45), Px(3420), Px(2805), Px(225));
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(9);
    small.setBold(true);
    Label2->setFont(small);
    QPalette palette = Label2->palette();
    palette.setColor(QPalette::WindowText, QColor(192, 0, 0));
    Label2->setPalette(palette);

    // Each tick blocks for a whole exchange, so the probe's reply time limits the real polling
    // rate, not the 50 ms interval.
    TimerT.setInterval(50);
    TimerAxis.setInterval(50);
    connect(&TimerT, &QTimer::timeout, this, &TestDllForm::TimerT_Timer);
    connect(&TimerAxis, &QTimer::timeout, this, &TestDllForm::TimerAxis_Timer);
}

QString TestDllForm::StatusText(int code, bool show)
{
    // Codes outside 0..18 give an empty text and no message box.
    if (code < 0 || code > 18)
        return QString();
    const QString text = QStringLiteral("%1 - %2").arg(code).arg(QString::fromLatin1(kStatusTexts[code]));
    // The message box is modal and appears only for failures (code above 0) when show is set.
    if (show && code > 0) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Test DLL"), text, QMessageBox::Ok, this);
        box.exec();
    }
    return text;
}

void TestDllForm::delay(float ms)
{
    // On the monotonic clock: the time of day also jumps when the system
    // clock is corrected, and a step back would end the wait at once.
    QElapsedTimer clock;
    clock.start();
    // Milliseconds become nanoseconds, for example 500 becomes 500,000,000.
    const qint64 span = static_cast<qint64>(static_cast<double>(ms) * 1e6);
    while (clock.nsecsElapsed() < span) {
        // Events keep running during the wait, so clicks and close requests can arrive here. The 1
        // ms sleep keeps the loop from spinning.
        QApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
}

void TestDllForm::SetConnected(bool connected)
{
    cmdExec[0]->setEnabled(!connected);
    for (int i = 1; i <= 8; ++i)
        cmdExec[i]->setEnabled(connected);
}

void TestDllForm::cmdExec_Click(int index)
{
    int status = 0;
    // Eleven bytes hold the longest text result (Firmware). The zero fill makes a failed call,
    // which writes nothing, show as empty.
    char text[11] = {};
    int length = 0;
    float value = 0.0f;
    switch (index) {
    case 0:
        // If this fails, the library sets probeHandle to -1, so later calls return BadHandle.
        status = TVX_CreateProbe("KX381", &probeHandle, "COM1");
        if (status == 0)
            SetConnected(true);
        break;
    case 1:
        status = TVX_Firmware(probeHandle, text, &length);
        // All 11 bytes are read; when Firmware writes only 10, the zero eleventh byte is skipped.
        lbDisplay[3]->setText(BufferText(text, 11));
        break;
    case 2:
        status = TVX_Model(probeHandle, text, &length);
        lbDisplay[3]->setText(BufferText(text, 6));
        break;
    case 3:
        status = TVX_CalibrationDate(probeHandle, text, &length);
        lbDisplay[3]->setText(BufferText(text, 8));
        break;
    case 4:
        status = TVX_ReadBattery(probeHandle, &value);
        lbDisplay[3]->setText(NumberText(status == 0 ? value : 0.0f));
        break;
    case 5:
        status = TVX_ReadTemperature(probeHandle, &value);
        lbDisplay[3]->setText(NumberText(status == 0 ? value : 0.0f));
        break;
    case 6:
        // Toggling leaves status at 0, so the status line shows "0 - All ok" without a message
        // box.
        totalPolling = !totalPolling;
        if (totalPolling)
            TimerT.start();
        else
            TimerT.stop();
        cmdExec[7]->setEnabled(!totalPolling);
        cmdExec[8]->setEnabled(!totalPolling);
        break;
    case 7:
        axisPolling = !axisPolling;
        if (axisPolling)
            TimerAxis.start();
        else
            TimerAxis.stop();
        cmdExec[6]->setEnabled(!axisPolling);
        cmdExec[8]->setEnabled(!axisPolling);
        break;
    case 8:
        status = TVX_RemoveProbe(probeHandle);
        // The buttons go back to the disconnected state only when the library reports AllOk.
        if (status == 0)
            SetConnected(false);
        break;
    case 9:
        close();
        return;
    default:
        return;
    }
    Label2->setText(StatusText(status, true));
}

void TestDllForm::TimerT_Timer()
{
    // Queued events, such as a click on the poll button, run before the blocking exchange.
    QApplication::processEvents(QEventLoop::AllEvents);
    float total = 0.0f;
    timerStatus = TVX_ReadTotalField(probeHandle, &total);
    lbDisplay[0]->setText(NumberText(timerStatus == 0 ? total : 0.0f));
    // A total reading uses only the first label, so the axis labels are emptied.
    lbDisplay[1]->clear();
    lbDisplay[2]->clear();
    Label2->setText(StatusText(timerStatus, false));
}

void TestDllForm::TimerAxis_Timer()
{
    QApplication::processEvents(QEventLoop::AllEvents);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    timerStatus = TVX_ReadAxisField(probeHandle, &x, &y, &z);
    const bool ok = timerStatus == 0;
    lbDisplay[0]->setText(NumberText(ok ? x : 0.0f));
    lbDisplay[1]->setText(NumberText(ok ? y : 0.0f));
    lbDisplay[2]->setText(NumberText(ok ? z : 0.0f));
    Label2->setText(StatusText(timerStatus, false));
}

void TestDllForm::closeEvent(QCloseEvent *event)
{
    // delay processes events, so a second close request can arrive while this one waits.
    if (closing) {
        event->ignore();  // a second request while the first one waits
        return;
    }
    closing = true;
    // Both timers are stopped before the wait, so no poll tick runs during it.
    if (axisPolling) {
        TimerAxis.stop();
        axisPolling = false;
    }
    if (totalPolling) {
        TimerT.stop();
        totalPolling = false;
    }
    delay(500);
    // The probe stays connected; the port goes with the process.
    event->accept();
    closing = false;
    QApplication::quit();
}
