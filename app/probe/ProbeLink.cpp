// The main window's end of the probe link: command sender, input flush and
// the reply reader with its handlers.
#include "ProbeLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSerialPort>
#include <QThread>

#include <cmath>

#include "CommonRoutines.h"
#include "GuiKX38x.h"
#include "LinkClock.h"
#include "ParamRecord.h"
#include "ProbeProtocol.h"
#include "ProbeState.h"
#include "ReadingDecoder.h"
#include "frmVoltBat.h"
#include "ui_GuiKX38x.h"

// Link state shared by the poll loop, the reply handlers and the window's slots.
ProbeLinkData ProbeLink;

namespace {

// Points at the payload after DispatchReply has removed the leading letter. It is valid only until
// the buffer changes, and callers check its length with WaitForBytes first.
const unsigned char *PayloadBytes()
{
    return reinterpret_cast<const unsigned char *>(ProbeLink.ReceiveBuffer.constData());
}

// Reads a little-endian float at a byte offset of the payload.
float PayloadFloat(int offset)
{
    return kx38x::FloatFromLittleEndian(PayloadBytes() + offset);
}

QString Printable(const QByteArray &bytes)
{
    return QString::fromLatin1(CommonRoutines::PrintableOnly(bytes));
}

}  // namespace

// Builds the frame for one command and writes it. Values outside 0 to QueryProbeData are dropped
// without sending anything.
void GuiKX38x::SendCommand(short command)
{
    if (command < 0 || command > static_cast<short>(kx38x::ProbeCommand::QueryProbeData))
        return;
    const auto cmd = static_cast<kx38x::ProbeCommand>(command);
    std::string frame;
    switch (cmd) {
    case kx38x::ProbeCommand::SelectFilter:
        // FilterNumber is 1-based in the record and 0-based on the wire: filter 3 is sent as 2.
        frame = kx38x::SelectFilterFrame(ParamRecord.FilterNumber - 1);
        break;
    case kx38x::ProbeCommand::SetCorrection: {
        // The frequency goes as whole hundredths: 50.0 MHz gives 5000 and 12.34 gives 1234. With
        // correction off, or with an infinite or NaN product, 0 is sent.
        long hundredths = 0;
        if (!ParamRecord.FreqCorrectionOff) {
            const float value = ParamRecord.CorrectionFreq * 100.0f;
            hundredths = std::isfinite(value) ? std::lround(value) : 0;
        }
        frame = CommonRoutines::DecimalPoint(QString::fromStdString(kx38x::SetCorrectionFrame(hundredths)))
                    .toStdString();
        break;
    }
    case kx38x::ProbeCommand::WriteSerial:
        // Sends two frames: the bare command first, then, after 200 ms, the frame carrying the
        // serial text.
        WriteFrame(kx38x::Frame(cmd));
        CommonRoutines::WaitMs(200);
        frame = kx38x::WriteSerialTextFrame(ProbeState.ProbeSerial.toStdString());
        break;
    default:
        frame = kx38x::Frame(cmd);
        break;
    }
    WriteFrame(frame);
}

void GuiKX38x::WriteFrame(const std::string &frame)
{
    // A line closed after an error stays closed until the next connection
    // attempt reopens it; writing to it would only warn on every step.
    if (!port || !port->isOpen())
        return;
    port->write(frame.data(), static_cast<qint64>(frame.size()));
    // Flushing hands the bytes to the driver now instead of waiting for the event loop.
    port->flush();
}

// Discards both the bytes waiting in the port and those already collected.
void GuiKX38x::FlushInput()
{
    if (port && port->bytesAvailable() > 0)
        port->readAll();
    ProbeLink.ReceiveBuffer.clear();
}

// Appends whatever the port holds and returns true only when bytes were added.
bool GuiKX38x::ReadAvailable()
{
    if (!port || !port->isOpen() || port->bytesAvailable() <= 0)
        return false;
    ProbeLink.ReceiveBuffer += port->readAll();
    return true;
}

void GuiKX38x::WaitPass(int maxMs)
{
    // Any event (input, a timer of another window, bytes on the port) ends
    // the pass at once; polling on a fixed short tick would cost a wake-up
    // each time for nothing.
    wakeWait.Pass(maxMs);
}

namespace {
// What the window's slots change to steer the poll loop.
struct LoopControls {
    short pollStep;
    float rateInForce, readingRate;
    bool pollRunning, freqChangePending, xyzMode;
    // Any differing field means a slot has steered the loop. Floats compare exactly, so any change
    // of rate counts.
    bool operator==(const LoopControls &o) const
    {
        return pollStep == o.pollStep && rateInForce == o.rateInForce && readingRate == o.readingRate
               && pollRunning == o.pollRunning && freqChangePending == o.freqChangePending && xyzMode == o.xyzMode;
    }
};
// Snapshot of the fields a slot may change, taken before a wait and compared during it.
LoopControls CurrentControls()
{
    return {ProbeLink.PollStep,      ProbeLink.RateInForce,       ParamRecord.ReadingRate,
            ProbeLink.PollRunning,   ProbeLink.FreqChangePending, ParamRecord.XyzMode};
}
}  // namespace

void GuiKX38x::IdleWait(int ms, bool untilSteered)
{
    // Ends by the link's clock (which tests move forward) and, for the poll
    // loop, as soon as a slot has steered it.
    const double end = LinkSeconds() + ms / 1000.0;
    // Taken once at the start, so with untilSteered a change made during any pass ends the wait.
    const LoopControls before = CurrentControls();
    for (;;) {
        const double left = end - LinkSeconds();
        if (!(left > 0) || ProbeLink.ExitRequested)
            return;
        if (untilSteered && !(CurrentControls() == before))
            return;
        // Each pass waits at most the time left, rounded up: 2.3 ms left gives a 3 ms pass.
        WaitPass(static_cast<int>(std::ceil(left * 1000.0)));
    }
}

// Reads until the payload holds count bytes, the port closes or 0.5 s pass, then returns how many
// bytes are there, capped at 32767 to fit a short.
short GuiKX38x::WaitForBytes(short count)
{
    const double deadline = LinkSeconds() + 0.5;
    while (ProbeLink.ReceiveBuffer.size() < count) {
        ReadAvailable();
        if (ProbeLink.ReceiveBuffer.size() >= count)
            break;
        if (!(LinkSeconds() < deadline))
            break;
        if (!port || !port->isOpen())
            break;  // nothing more can come
        // No event processing here: block on the line for at most 1 ms.
        QElapsedTimer waited;
        waited.start();
        // When waitForReadyRead returns in under 0.5 ms without data, sleeping 1 ms keeps the loop
        // from spinning.
        if (!port->waitForReadyRead(1) && waited.nsecsElapsed() < 500000)
            QThread::usleep(1000);
    }
    return static_cast<short>(qMin<qsizetype>(ProbeLink.ReceiveBuffer.size(), 32767));
}

// Collects the reply to the last command in bursts and hands each burst to DispatchReply until a
// handler reports the reply complete or the window ends. A connected probe gets a 10 ms pause and
// a 1 s window; an unconnected one gets 100 ms and 0.1 s, so connection attempts fail fast.
void GuiKX38x::ReceiveReply()
{
    const bool connected = ProbeState.Connected;
    const int firstWait = connected ? 10 : 100;
    const double window = connected ? 1.0 : 0.1;
    IdleWait(firstWait);
    ProbeLink.ReceiveBuffer.clear();
    const double start = LinkSeconds();
    for (;;) {
        // The window is checked only between bursts, so a burst that keeps arriving can run past
        // it.
        if (!(LinkSeconds() < start + window))
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents);

        // One burst: ends after 10 ms without a byte.
        double silence = LinkSeconds() + 0.01;
        bool came = false;
        for (;;) {
            if (ReadAvailable()) {
                silence = LinkSeconds() + 0.01;
                came = true;
            }
            const double left = silence - LinkSeconds();
            if (!(left > 0))
                break;
            WaitPass(static_cast<int>(std::ceil(left * 1000.0)));
        }
        // A burst that brought no bytes starts another one while the window lasts.
        if (!came)
            continue;
        if (DispatchReply())
            break;
    }
    // Cleared on every exit, so nothing from this reply stays in the buffer for the next one.
    ProbeLink.ReceiveBuffer.clear();
}

// The first byte names the reply and is removed, so handlers see the payload from offset 0.
// Returns true when the reply is complete; false lets ReceiveReply wait for another burst.
bool GuiKX38x::DispatchReply()
{
    QByteArray &buffer = ProbeLink.ReceiveBuffer;
    if (buffer.isEmpty())
        return false;
    const char letter = buffer.at(0);
    buffer.remove(0, 1);
    switch (letter) {
    case 'f': return HandleFilterReply();
    case 'T':
        ui->cmdPlot->setEnabled(true);
        DecodeTotalReading();
        return true;
    case 'k': return HandleCorrectionReply();
    case 'A':
        ui->cmdPlot->setEnabled(true);
        DecodeAxisReading();
        return true;
    case 'q': return HandleRawAxesReply();
    case 'p': return HandleCalDateReply();
    case 'v': return HandleVersionReply();
    case 'b': return HandleBatteryReply();
    case 't': return HandleTemperatureReply();
    case 's': return HandleSerialReply();
    // An unknown first byte is taken as the start of the parameter block, but only until that
    // block has been received; after that, such bytes are ignored.
    default:
        if (!ProbeLink.ParamBlockReceived)
            return HandleParamBlockReply();
        return false;
    }
}

bool GuiKX38x::HandleFilterReply()
{
    if (ProbeLink.ReceiveBuffer.isEmpty())
        return false;
    const char c = ProbeLink.ReceiveBuffer.at(0);
    // A digit is shown one higher, matching the 1-based filter numbers: '2' shows F3, and anything
    // else shows F1.
    const int value = (c >= '0' && c <= '9') ? c - '0' : 0;
    ui->lbFilter->setText(tr("Filter") + QStringLiteral(":   F") + QString::number(value + 1));
    // Answered replies refill LinkCountdown, which MeasureStep spends.
    ProbeLink.LinkCountdown = 2;
    ProbeLink.AnsweredFlags[FilterFlag] = true;
    return true;
}

bool GuiKX38x::HandleCorrectionReply()
{
    // A short reply clears the frequency label but still ends the wait.
    if (WaitForBytes(4) < 4) {
        ui->lbFreq->clear();
        return true;
    }
    const float f = PayloadFloat(0);
    // Zero, a negative value or NaN shows OFF.
    if (!(f > 0))
        ui->lbFreq->setText(tr("OFF") + QString(10, QLatin1Char(' ')));
    else
        ui->lbFreq->setText(CommonRoutines::DecimalPoint(CommonRoutines::FormatNumber(f, QStringLiteral("0.00")))
                            + QStringLiteral(" MHz"));
    ProbeLink.LinkCountdown = 2;
    ProbeLink.AnsweredFlags[FrequencyFlag] = true;
    return true;
}

bool GuiKX38x::HandleRawAxesReply()
{
    if (WaitForBytes(12) < 12)
        return false;
    const float x = PayloadFloat(0), y = PayloadFloat(4), z = PayloadFloat(8);
    // The total is the vector length, computed in double: 3, 4 and 0 give 5.
    const float total = static_cast<float>(std::sqrt(double(x) * x + double(y) * y + double(z) * z));
    auto text = [](float v) {
        return CommonRoutines::DecimalPoint(CommonRoutines::FormatNumber(v, CommonRoutines::ValueFormat()));
    };
    ui->lbReadX->setText(text(x));
    ui->lbReadY->setText(text(y));
    ui->lbReadZ->setText(text(z));
    ui->lbReadTot->setText(text(total));
    ProbeState.LastX = x;
    ProbeState.LastY = y;
    ProbeState.LastZ = z;
    ProbeState.LastTotal = total;
    ProbeLink.LinkCountdown = 2;
    return true;
}

bool GuiKX38x::HandleCalDateReply()
{
    // Waits for 20 payload bytes but keeps only the printable ones among the first kCalDateLength.
    if (WaitForBytes(20) < 20)
        return false;
    ProbeState.CalDateText = tr("Latest Calibration") + QStringLiteral(": ")
                             + Printable(ProbeLink.ReceiveBuffer.left(kx38x::kCalDateLength));
    // A value of 3 here allows one more measurement step without a reply than the usual 2.
    ProbeLink.LinkCountdown = 3;
    ProbeLink.AnsweredFlags[CalDateFlag] = true;
    return true;
}

bool GuiKX38x::HandleVersionReply()
{
    // The reply counts only once ';' has arrived; a 100 ms pause after that collects anything
    // still on the way.
    if (!ProbeLink.ReceiveBuffer.contains(';'))
        return false;
    if (port && port->isOpen()) {
        CommonRoutines::WaitMs(100);
        ReadAvailable();
    }
    // The letter has been removed, so a complete reply leaves one byte less than
    // kVersionReplySize. Any other length counts as no probe and leaves LinkCountdown 0 for the
    // connect chain.
    if (ProbeLink.ReceiveBuffer.size() == kx38x::kVersionReplySize - 1) {
        ProbeLink.LinkCountdown = 2;
        // Keeps all but the last remaining byte.
        ProbeState.VersionText = ProbeLink.ReceiveBuffer.left(kx38x::kVersionReplySize - 2);
        ProbeState.Connected = true;
        ProbeLink.AnsweredFlags[VersionFlag] = true;
    } else {
        ProbeLink.LinkCountdown = 0;
    }
    return true;
}

void GuiKX38x::SetLabelTextColour(QLabel *label, int r, int g, int b)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(r, g, b));
    label->setPalette(palette);
}

bool GuiKX38x::HandleBatteryReply()
{
    // Without two bytes, the label shows no value and the reply stays open.
    if (WaitForBytes(2) < 2) {
        ui->lbBat->setText(tr("Bat") + QStringLiteral(".:"));
        ProbeState.BatText = ui->lbBat->text();
        return false;
    }
    const unsigned count = kx38x::BigEndian16(PayloadBytes());
    ProbeState.BatteryVolts = static_cast<float>(kx38x::BatteryVolts(count));
    if (VoltBatWindow)
        VoltBatWindow->voltage = ProbeState.BatteryVolts;
    // Below LowBatteryPercent the label turns red; otherwise it takes the display text colour.
    const float percent = BatteryPercent(ProbeState.BatteryVolts);
    if (percent < CommonRoutines::LowBatteryPercent()) {
        SetLabelTextColour(ui->lbBat, 255, 0, 0);
    } else {
        short r, g, b;
        CommonRoutines::UnpackRgb(DisplayTextRgb, &r, &g, &b);
        SetLabelTextColour(ui->lbBat, r, g, b);
    }
    ui->lbBat->setText(tr("Bat") + QStringLiteral(".:   ")
                       + CommonRoutines::DecimalPoint(CommonRoutines::FormatNumber(percent, QStringLiteral("#0")))
                       + QStringLiteral(" %"));
    ProbeState.BatText = ui->lbBat->text();
    BatteryStored();
    ProbeLink.LinkCountdown = 2;
    ProbeLink.AnsweredFlags[BatteryFlag] = true;
    return true;
}

bool GuiKX38x::HandleTemperatureReply()
{
    if (WaitForBytes(2) < 2) {
        ui->lbTemp->clear();
        ProbeState.TempText.clear();
        return false;
    }
    // Worked example: a count of 640 gives 1.0 V and (1.0 - 0.986) * 1000 / 3.55, about 3.9 °C.
    const unsigned count = kx38x::BigEndian16(PayloadBytes());
    const float volts = static_cast<float>(count / 1024.0 * 1.6);
    const float degrees = static_cast<float>((volts - 0.986) * 1000.0 / 3.55);
    ui->lbTemp->setText(CommonRoutines::DecimalPoint(CommonRoutines::FormatNumber(degrees, QStringLiteral("0.0")))
                        + QStringLiteral(" ") + QChar(0x00B0) + QStringLiteral("C"));
    ProbeState.TempText = ui->lbTemp->text();
    TemperatureCounted();
    // Unlike the other handlers, this one leaves LinkCountdown as it is.
    ProbeLink.AnsweredFlags[TemperatureFlag] = true;
    return true;
}

bool GuiKX38x::HandleSerialReply()
{
    // Ten payload bytes are awaited, and the serial is the first kSerialLength printable
    // characters.
    if (WaitForBytes(10) < 10)
        return false;
    const QString text = Printable(ProbeLink.ReceiveBuffer).left(kx38x::kSerialLength);
    // A valid serial moves to the next step. An invalid one repeats the serial step up to
    // MaxSerialRetries times, then asks for a probe restart, switches the probe off and reconnects
    // with the count reset.
    if (CommonRoutines::CheckSerialFormat(text)) {
        ProbeState.ProbeSerial = text;
        ProbeLink.PollStep = static_cast<short>(ProbeLink.PollStep + 1);
    } else if (ProbeLink.InvalidSerialCount < CommonRoutines::MaxSerialRetries()) {
        ProbeLink.InvalidSerialCount = static_cast<short>(ProbeLink.InvalidSerialCount + 1);
        ProbeLink.PollStep = SerialPollStep;
    } else {
        QMessageBox box(QMessageBox::Warning, tr("Warning"), tr("Serial number not correct. Please restart your probe!"),
                        QMessageBox::Ok);
        box.exec();
        SendCommand(static_cast<short>(kx38x::ProbeCommand::SwitchOff));
        ProbeLink.PollStep = ConnectPollStep;
        ProbeLink.InvalidSerialCount = 0;
    }
    // Set in all three cases, so the init check sees the serial step as answered even when the
    // serial was rejected.
    ProbeLink.AnsweredFlags[SerialFlag] = true;
    return true;
}

bool GuiKX38x::HandleParamBlockReply()
{
    // The block's first byte was consumed as the letter, so its length and all offsets are one
    // less than in the block.
    if (WaitForBytes(kx38x::kProbeDataReplySize - 1) < kx38x::kProbeDataReplySize - 1)
        return false;
    ProbeState.FullScale = PayloadFloat(kx38x::kBlockFullScaleOffset - 1);
    // Over-range starts 10 % above full scale: 200 gives 220.
    ProbeState.OverrangeLimit = ProbeState.FullScale + ProbeState.FullScale / 10;
    ProbeState.FreqMax = PayloadFloat(kx38x::kBlockFreqMaxOffset - 1);
    ProbeState.FreqMin = static_cast<float>(
        CommonRoutines::MaxOf(PayloadFloat(kx38x::kBlockFreqMinOffset - 1), FreqLowerLimit));

    const float stored = ParamRecord.CorrectionFreq;
    // Pulls the stored frequency into the probe's range: 50 with a range of 100 to 3000 becomes
    // 100, after which the text box is updated and KeyPress_txtFreq is called. If FreqMin exceeds
    // FreqMax, the result is FreqMax.
    float freq = static_cast<float>(CommonRoutines::MaxOf(stored, ProbeState.FreqMin));
    freq = static_cast<float>(CommonRoutines::MinOf(freq, ProbeState.FreqMax));
    ProbeState.BaseThreshold = PayloadFloat(kx38x::kBlockBaseThresholdOffset - 1);
    ProbeState.ProbeDescription =
        Printable(ProbeLink.ReceiveBuffer.mid(kx38x::kBlockDescriptionOffset - 1, kx38x::kBlockDescriptionLength));
    if (freq != stored) {
        ParamRecord.CorrectionFreq = freq;
        ui->txtFreq->setText(CommonRoutines::DecimalPoint(CommonRoutines::FormatNumber(freq, QStringLiteral("0.00"))));
        KeyPress_txtFreq();
    }
    UpdateThresholds();
    PlotFullScale(ProbeState.FullScale);
    // Marks the block received, so DispatchReply stops treating unknown letters as a block, then
    // enables the filter, averaging and info menus and the plot button.
    ProbeLink.ParamBlockReceived = true;
    ProbeLink.LinkCountdown = 2;
    ui->mFilter->setEnabled(true);
    ui->mAvg->setEnabled(true);
    ui->menuInfo->setEnabled(true);
    ui->cmdPlot->setEnabled(true);
    ProbeLink.AnsweredFlags[ParamBlockFlag] = true;
    return true;
}
