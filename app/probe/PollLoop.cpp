// The poll loop: connect, initialise the probe step by step, then take a
// reading every reading interval, battery and temperature every 5 s, and
// reconnect a probe that went silent.
#include <QCoreApplication>
#include <QMessageBox>

#include <algorithm>
#include <cmath>

#include "CommonRoutines.h"
#include "GuiKX38x.h"
#include "LineRecovery.h"
#include "LinkClock.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "ProbeProtocol.h"
#include "ProbeState.h"
#include "RunningAverage.h"
#include "Settings.h"
#include "chart.h"
#include "frmPBar.h"
#include "ui_GuiKX38x.h"

// Set elsewhere and may be null, which ConnectStep checks before using them.
extern Settings *SettingsWindow;
extern chart *ChartWindow;

namespace {

// Turns a protocol command into the short that Exchange and SendCommand take.
constexpr short Cmd(kx38x::ProbeCommand c) { return static_cast<short>(c); }

// Clears both the requested and the answered flag of every init reply, so MeasureStep's check
// compares only requests made since the last start or restart.
void ClearInitFlags()
{
    for (int i = 0; i < InitReplyCount; ++i)
        ProbeLink.RequestedFlags[i] = ProbeLink.AnsweredFlags[i] = false;
}

}  // namespace

// Refreshes the status labels from ProbeState and starts the loop on the first activation only.
// PollLoop returns only once ExitRequested is set, so this call stays on the stack. Later
// activations are handled by the loop's own processEvents calls, and PollLoopStarted keeps them
// from starting a second loop.
void GuiKX38x::FormActivate()
{
    ui->lbTemp->setText(ProbeState.TempText);
    ui->lbBat->setText(ProbeState.BatText);
    ui->lbAvg->setText(QString::number(Averaging.AverageLength));
    ui->lbLowX->hide();
    ui->lbLowY->hide();
    ui->lbLowZ->hide();
    ui->lbLowT->hide();
    ui->lbLowM->hide();
    // A filter number of 0 would become filter index -1 in the SelectFilter frame; 1 is used
    // instead.
    if (ParamRecord.FilterNumber == 0)
        ParamRecord.FilterNumber = 1;
    if (!ProbeLink.PollLoopStarted) {
        ProbeLink.PollLoopStarted = true;
        PollLoop();
    }
}

// Input left from an earlier reply is dropped before the command goes out, so the reply reader
// sees only bytes that came after it.
void GuiKX38x::Exchange(short command)
{
    FlushInput();
    SendCommand(command);
}

void GuiKX38x::PollLoop()
{
    // Timed on the link's monotonic clock: midnight or a clock set back or
    // forward moves neither the next step nor the next battery/temperature
    // query.
    ProbeLink.LastPollTime = LinkSeconds();
    // Starting the battery/temperature timer at the same moment means the first such query comes
    // one BatTempPollSeconds period after the loop starts.
    double lastBatTemp = ProbeLink.LastPollTime;
    ProbeLink.InitCheckPending = true;
    ClearInitFlags();
    // Temperature and battery alternate: each period sends one of them, so each is refreshed every
    // second period.
    bool temperatureNext = true;

    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Runs only while connected. While the probe is away, the periodic queries are skipped,
        // not queued.
        if (LinkSeconds() - lastBatTemp > CommonRoutines::BatTempPollSeconds() && ProbeState.Connected) {
            lastBatTemp = LinkSeconds();
            if (temperatureNext) {
                Exchange(Cmd(kx38x::ProbeCommand::QueryTemperature));
                ProbeLink.RequestedFlags[TemperatureFlag] = true;
            } else {
                Exchange(Cmd(kx38x::ProbeCommand::QueryBattery));
                ProbeLink.RequestedFlags[BatteryFlag] = true;
            }
            ReceiveReply();
            temperatureNext = !temperatureNext;
        }
        // Checked once per pass, after events, so a close request ends the loop without another
        // step.
        if (ProbeLink.ExitRequested)
            return;
        const double elapsed = LinkSeconds() - ProbeLink.LastPollTime;
        // A step runs only when PollRunning is set and the interval in force has passed.
        // RateInForce is 0.1 s while connecting and the reading rate afterwards.
        if (elapsed > ProbeLink.RateInForce && ProbeLink.PollRunning) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            ProbeLink.LastPollTime = LinkSeconds();
            RunStep();
        } else {
            // Until the next step or battery/temperature time, handling
            // every event as it comes; a slot that steers the loop ends the
            // wait at once.
            double due = 100.0;
            // Example: RateInForce 1.0 with 0.5 s elapsed gives 500 ms, cut to 100 and then waited
            // as 97 ms. A due time of 3 ms gives passes of 1 ms.
            if (ProbeLink.PollRunning)
                due = std::min(due, (ProbeLink.RateInForce - elapsed) * 1000.0);
            if (ProbeState.Connected)
                due = std::min(due, (CommonRoutines::BatTempPollSeconds() - (LinkSeconds() - lastBatTemp)) * 1000.0);
            // The last few milliseconds go in short passes, so that a late
            // wake-up does not delay the step.
            IdleWait(due > 4.0 ? static_cast<int>(std::min(due, 100.0)) - 3 : 1, true);
        }
    }
}

// Runs one step of the initialisation chain or one measurement. Each case sends a command, waits
// for its reply and sets PollStep to hand over. The connect and serial steps advance by one; the
// other steps name their successor.
void GuiKX38x::RunStep()
{
    ProbeLinkData &link = ProbeLink;
    switch (link.PollStep) {
    case ConnectPollStep:
        ConnectStep();
        break;
    case SerialPollStep:
        // LinkCountdown is 0 when the version query in ConnectStep went unanswered, so connecting
        // starts again instead of asking for the serial.
        if (link.LinkCountdown == 0) {
            link.PollStep = ConnectPollStep;
            break;
        }
        Exchange(Cmd(kx38x::ProbeCommand::QuerySerial));
        link.RequestedFlags[SerialFlag] = true;
        ReceiveReply();
        // The step itself stays here. HandleSerialReply moves PollStep on when the serial is
        // valid, so an invalid one repeats this step.
        if (ProbeState.Connected) {
            if (PBarWindow)
                PBarWindow->hide();
            link.ConnectAttempts = 0;
        }
        break;
    case CalDatePollStep:
        Exchange(Cmd(kx38x::ProbeCommand::QueryCalDate));
        link.RequestedFlags[CalDateFlag] = true;
        ReceiveReply();
        link.PollStep = ParamBlockPollStep;
        break;
    case ParamBlockPollStep:
        // The block is requested once per initialisation. Reinitialise clears ParamBlockRequested,
        // and any later pass through here only moves on.
        if (!link.ParamBlockRequested) {
            Exchange(Cmd(kx38x::ProbeCommand::QueryProbeData));
            link.RequestedFlags[ParamBlockFlag] = true;
            ReceiveReply();
            link.ParamBlockRequested = true;
        }
        link.PollStep = FilterPollStep;
        break;
    case FilterPollStep:
        Exchange(Cmd(kx38x::ProbeCommand::SelectFilter));
        link.RequestedFlags[FilterFlag] = true;
        ReceiveReply();
        // A command given while the reply was awaited has already chosen
        // the next step; a frequency change still pending is sent next
        // instead of being dropped by the return to measuring.
        if (link.PollStep == FilterPollStep)
            link.PollStep = !link.InitDone || link.FreqChangePending ? FrequencyPollStep : MeasurePollStep;
        break;
    case FrequencyPollStep: {
        // During initialisation, the correction is sent once unless it is switched off, and the
        // one-time battery and temperature steps follow. After that, this step only sends a
        // pending change.
        const bool initialising = !link.InitDone;
        if (initialising) {
            if (!ParamRecord.FreqCorrectionOff) {
                Exchange(Cmd(kx38x::ProbeCommand::SetCorrection));
                link.RequestedFlags[FrequencyFlag] = true;
                ReceiveReply();
            }
            link.InitDone = true;
            link.FreqChangePending = false;
            link.PollStep = BatteryPollStep;
        } else {
            // Cleared before the exchange: a change made while the reply is
            // awaited sets it again and runs this step once more.
            const bool send = link.FreqChangePending;
            link.FreqChangePending = false;
            if (send) {
                Exchange(Cmd(kx38x::ProbeCommand::SetCorrection));
                link.RequestedFlags[FrequencyFlag] = true;
                ReceiveReply();
            }
            // As in the filter step, a step chosen during the exchange is kept; otherwise a change
            // that became pending again repeats this step.
            if (link.PollStep == FrequencyPollStep)
                link.PollStep = link.FreqChangePending ? FrequencyPollStep : MeasurePollStep;
        }
        break;
    }
    case BatteryPollStep:
        Exchange(Cmd(kx38x::ProbeCommand::QueryBattery));
        link.RequestedFlags[BatteryFlag] = true;
        ReceiveReply();
        link.PollStep = TemperaturePollStep;
        break;
    case TemperaturePollStep:
        Exchange(Cmd(kx38x::ProbeCommand::QueryTemperature));
        link.RequestedFlags[TemperatureFlag] = true;
        ReceiveReply();
        link.PollStep = MeasurePollStep;
        break;
    // A negative step restarts the connection; MeasurePollStep and any other value measure.
    default:
        if (link.PollStep < 0)
            link.PollStep = ConnectPollStep;
        else
            MeasureStep();
        break;
    }
}

// One connection attempt. The interval drops to 0.1 s, the attempt counter drives the progress
// bar, and after the version query the step advances by one whether or not it was answered.
void GuiKX38x::ConnectStep()
{
    ProbeLinkData &link = ProbeLink;
    link.RateInForce = 0.1f;
    // The first attempt of a series shows the progress bar and brings the chart and settings
    // windows forward.
    if (link.ConnectAttempts == 0) {
        if (PBarWindow) {
            PBarWindow->show();
            PBarWindow->SetProgressMaximum(static_cast<short>(CommonRoutines::MaxConnectAttempts()));
        }
        if (ChartWindow && ChartWindow->isVisible()) {
            ChartWindow->activateWindow();
            if (SettingsWindow && SettingsWindow->isVisible())
                SettingsWindow->activateWindow();
        }
    }
    link.ConnectAttempts = static_cast<short>(link.ConnectAttempts + 1);
    if (PBarWindow)
        PBarWindow->SetProgressValue(link.ConnectAttempts);
    CommonRoutines::WaitMs(300);
    QCoreApplication::processEvents(QEventLoop::AllEvents);

    // Connection state is reset before the query. Only a version reply of the right size sets
    // Connected and a non-zero LinkCountdown again.
    ProbeState.Connected = false;
    link.LinkCountdown = 0;
    // A line that failed in the system stays dead: open the COM name again.
    if (port)
        LineRecovery::ReopenIfFailed(port, QStringLiteral("COM") + QString::number(ParamRecord.ComPort));
    Exchange(Cmd(kx38x::ProbeCommand::QueryVersion));
    link.RequestedFlags[VersionFlag] = true;
    ReceiveReply();

    // After MaxConnectAttempts attempts, the user chooses. No closes the window without the exit
    // question; Yes starts a new series from attempt 0.
    if (link.ConnectAttempts >= CommonRoutines::MaxConnectAttempts()) {
        if (PBarWindow)
            PBarWindow->hide();
        QMessageBox box(QMessageBox::Warning, tr("Warning"),
                        tr("KX380 not connected,do you want to try to connect to KX380 again?"),
                        QMessageBox::Yes | QMessageBox::No);
        if (box.exec() == QMessageBox::No) {
            link.AskBeforeExit = false;
            close();
        } else {
            if (PBarWindow)
                PBarWindow->hide();
            link.ConnectAttempts = 0;
        }
    }
    link.PollStep = static_cast<short>(link.PollStep + 1);
}

// Restarts the chain from connecting. All init flags, the parameter block request and receipt, and
// InitDone are cleared, and FreqChangePending is set.
void GuiKX38x::Reinitialise()
{
    ProbeLinkData &link = ProbeLink;
    // The short wait lets bytes still arriving reach the port before the flush removes them.
    CommonRoutines::WaitMs(100);
    FlushInput();
    link.LinkCountdown = 0;
    link.PollStep = ConnectPollStep;
    link.InitCheckPending = true;
    ClearInitFlags();
    link.ParamBlockRequested = false;
    link.FreqChangePending = true;
    link.InitDone = false;
    link.ParamBlockReceived = false;
}

void GuiKX38x::MeasureStep()
{
    ProbeLinkData &link = ProbeLink;
    // Picks up a reading rate changed in the settings, so PollLoop times the next step with it.
    if (link.RateInForce != ParamRecord.ReadingRate)
        link.RateInForce = ParamRecord.ReadingRate;
    // Each measurement spends one count, and answered replies refill it. Example: a countdown of 2
    // after a reply drops to 1 when this step gets no reply, and the next step reaches 0 and
    // reconnects at once.
    link.LinkCountdown = static_cast<short>(link.LinkCountdown - 1);
    if (link.LinkCountdown < 1) {
        CommonRoutines::WaitMs(100);
        link.PollStep = ConnectPollStep;
        ConnectStep();
        return;
    }
    if (!ParamRecord.XyzMode) {
        // Checked once all init queries have been sent. If any went unanswered, the chain restarts
        // instead of measuring. The periodic battery/temperature queries also set RequestedFlags.
        if (link.InitCheckPending && std::all_of(std::begin(link.RequestedFlags), std::end(link.RequestedFlags),
                                                 [](bool b) { return b; })) {
            link.InitCheckPending = false;
            if (!std::all_of(std::begin(link.AnsweredFlags), std::end(link.AnsweredFlags), [](bool b) { return b; })) {
                Reinitialise();
                return;
            }
        }
        // The low-value labels of the total view are hidden before each total reading.
        ui->lbLowX->hide();
        ui->lbLowY->hide();
        ui->lbLowZ->hide();
        ui->lbLowT->hide();
        Exchange(Cmd(kx38x::ProbeCommand::QueryTotal));
        ReceiveReply();
    } else {
        if (!ui->lbLowM->isHidden())
            ui->lbLowM->hide();
        Exchange(Cmd(kx38x::ProbeCommand::QueryAxes));
        ReceiveReply();
    }
}
