// The reading decoders of the main window: clamping, running averages,
// texts and markers, the average status, and the limits behind them.
#include <QCoreApplication>
#include <QTimer>

#include <cmath>

#include "CommonRoutines.h"
#include "GuiKX38x.h"
#include "LinkClock.h"
#include "MinGui.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "ProbeProtocol.h"
#include "ProbeState.h"
#include "ReadingDecoder.h"
#include "RunningAverage.h"
#include "chart.h"
#include "ui_GuiKX38x.h"

// ChartWindow is null-checked by both decoders before use.
extern chart *ChartWindow;

namespace {

// All four rings share AverageLength and AverageFull. When FeedAverage reports a resize, the
// pending "OK" status is cancelled: its timer is stopped and AverageOkPending is reset to 0, so
// ShowAverageStatus can start the status again once the ring refills.
float Feed(AverageRing &ring, float value, bool totalChannel)
{
    bool resized = false;
    const float mean =
        FeedAverage(ring, value, Averaging.AverageLength, Averaging.AverageFull, totalChannel, &resized);
    if (resized) {
        if (AverageStatusTimer)
            AverageStatusTimer->stop();
        Averaging.AverageOkPending = 0;
    }
    return mean;
}

// Time since the previous reading was finished, in whole milliseconds on
// the link's monotonic clock, so that a clock set back or forward moves
// only the stamps; 0 before the first reading.
float MsSincePreviousReading()
{
    // PreviousReadingTime is invalid until NoteReadingFinished has run once.
    if (!ProbeState.PreviousReadingTime.isValid())
        return 0;
    // For example, link times of 12.3456 s and 12.8461 s give 500.5 ms, which llround rounds to
    // 501.
    return float(std::llround((LinkSeconds() - ProbeState.PreviousReadingSeconds) * 1000.0));
}

// The end of a reading: its time of day for the next record's stamp, its
// link time for the next interval.
void NoteReadingFinished()
{
    // This runs after the chart has been fed, so each AddMeasure receives the previous reading's
    // stamp and the interval since it.
    ProbeState.PreviousReadingTime = CommonRoutines::CurrentTime();
    ProbeState.PreviousReadingSeconds = LinkSeconds();
}

}  // namespace

float GuiKX38x::RunningAverageX(float value) { return Feed(Averaging.X, value, false); }
float GuiKX38x::RunningAverageY(float value) { return Feed(Averaging.Y, value, false); }
float GuiKX38x::RunningAverageZ(float value) { return Feed(Averaging.Z, value, false); }
// Only the total channel passes true to FeedAverage.
float GuiKX38x::RunningAverageTotal(float value) { return Feed(Averaging.Total, value, true); }

void GuiKX38x::RestartAverages()
{
    RestartAllAverages(Averaging);
}

void GuiKX38x::ShowReading(float mean, bool axis, QLabel *text, QLabel *marker)
{
    const float low = axis ? ProbeState.AxisLowLimit : ProbeState.TotalLowLimit;
    const float star = axis ? ProbeState.AxisStarLimit : ProbeState.TotalStarLimit;
    // The total flag is !axis. The axis and total cells each get their own low and star limits,
    // along with the full scale and overrange limit.
    const ReadingCell cell = ReadingCellFor(mean, low, star, !axis, ProbeState.FullScale, ProbeState.OverrangeLimit);
    text->setText(CommonRoutines::DecimalPoint(cell.text));
    switch (cell.marker) {
    case ReadingMarker::Hidden:
        marker->hide();
        break;
    case ReadingMarker::Star:
        marker->setText(QStringLiteral("*"));
        marker->show();
        break;
    case ReadingMarker::Bang:
        marker->setText(QStringLiteral("!"));
        marker->show();
        break;
    }
}

void GuiKX38x::ShowAverageStatus()
{
    // While the rings fill, both labels turn red and show the Total ring's index against the
    // length; for example, 3 and 8 give "3 of 8". The Total ring is fed by both decoders, so its
    // index tracks the fill in either mode.
    if (!Averaging.AverageFull) {
        SetLabelTextColour(ui->lbTAvg, 255, 0, 0);
        SetLabelTextColour(ui->lbAvg, 255, 0, 0);
        ui->lbAvg->setText(tr("%1 of %2").arg(Averaging.Total.index).arg(Averaging.AverageLength));
        Averaging.AverageOkShown = false;
    } else if (!Averaging.AverageOkShown) {
        ui->lbAvg->setText(tr("OK"));
        // AverageOkPending keeps later readings from restarting the one-second timer. The labels
        // stay red while "OK" shows, until Slot_Timer1 runs.
        if (Averaging.AverageOkPending == 0) {
            Averaging.AverageOkPending = 1;
            if (AverageStatusTimer)
                AverageStatusTimer->start(1000);
        }
    }
}

void GuiKX38x::Slot_Timer1()
{
    // Stopping the timer here means it fires once per "OK" status.
    if (AverageStatusTimer)
        AverageStatusTimer->stop();
    short r, g, b;
    CommonRoutines::UnpackRgb(DisplayTextRgb, &r, &g, &b);
    SetLabelTextColour(ui->lbTAvg, r, g, b);
    SetLabelTextColour(ui->lbAvg, r, g, b);
    ui->lbAvg->setText(QString::number(Averaging.AverageLength));
    Averaging.AverageOkShown = true;
    Averaging.AverageOkPending = 0;
}

void GuiKX38x::DecodeTotalReading()
{
    // A short reply leaves the averages, the display and LinkCountdown untouched.
    if (WaitForBytes(4) < 4)
        return;
    // The first four bytes are read as a little-endian float, and its square root is the total
    // that gets averaged.
    const float v = kx38x::FloatFromLittleEndian(
        reinterpret_cast<const unsigned char *>(ProbeLink.ReceiveBuffer.constData()));
    // A value that is not a reading refreshes LinkCountdown as a good one would, but changes no
    // average and no display.
    if (!IsReading(v)) {
        ProbeLink.LinkCountdown = 10;
        QCoreApplication::processEvents();
        return;
    }
    const float s = std::sqrt(v);
    // Values below the limit are raised to it before averaging; for example, a limit of 0.2 and s
    // = 0.05 feed 0.2.
    const float a = RunningAverageTotal(s > ProbeState.TotalLowLimit ? s : ProbeState.TotalLowLimit);
    ProbeState.LastTotal = a;
    ShowReading(a, false, ui->lbMisura, ui->lbLowM);
    ShowAverageStatus();
    if (MinGuiWindow)
        MinGuiWindow->SetTotalText(ui->lbMisura->text());
    if (ChartWindow) {
        // While charting, the real total is plotted and remembered. In pause phase 1, the last
        // logged total is repeated with -1 axes. In other phases nothing is plotted.
        if (ChartRunning) {
            ProbeState.LastLoggedTotal = a;
            ChartWindow->AddMeasure(-1, -1, -1, a, ProbeState.PreviousReadingTime, MsSincePreviousReading());
        } else if (ChartPausePhase == 1) {
            ChartWindow->AddMeasure(-1, -1, -1, ProbeState.LastLoggedTotal, ProbeState.PreviousReadingTime,
                                    MsSincePreviousReading());
        }
    }
    NoteReadingFinished();
    ProbeLink.LinkCountdown = 10;
    // Processing events here lets button presses and timers run between readings.
    QCoreApplication::processEvents();
}

void GuiKX38x::DecodeAxisReading()
{
    if (WaitForBytes(12) < 12)
        return;
    const auto *bytes = reinterpret_cast<const unsigned char *>(ProbeLink.ReceiveBuffer.constData());
    const float x = kx38x::FloatFromLittleEndian(bytes);
    const float y = kx38x::FloatFromLittleEndian(bytes + 4);
    const float z = kx38x::FloatFromLittleEndian(bytes + 8);
    // Finite axes can still have a total beyond single precision.
    const float total = static_cast<float>(std::sqrt(double(x) * x + double(y) * y + double(z) * z));
    if (!IsReading(x) || !IsReading(y) || !IsReading(z) || !IsReading(total)) {
        ProbeLink.LinkCountdown = 10;
        QCoreApplication::processEvents();
        return;
    }
    // All three axes share one low limit, while the total uses its own.
    const float low = ProbeState.AxisLowLimit;
    ProbeState.LastX = RunningAverageX(x > low ? x : low);
    ShowReading(ProbeState.LastX, true, ui->lbReadX, ui->lbLowX);
    ProbeState.LastY = RunningAverageY(y > low ? y : low);
    ShowReading(ProbeState.LastY, true, ui->lbReadY, ui->lbLowY);
    ProbeState.LastZ = RunningAverageZ(z > low ? z : low);
    ShowReading(ProbeState.LastZ, true, ui->lbReadZ, ui->lbLowZ);

    // The total is averaged from the raw axes, not from their averages.
    const float t = RunningAverageTotal(total > ProbeState.TotalLowLimit ? total : ProbeState.TotalLowLimit);
    ProbeState.LastTotal = t;
    ShowReading(t, false, ui->lbReadTot, ui->lbLowT);
    ShowAverageStatus();
    if (MinGuiWindow)
        MinGuiWindow->SetTotalText(ui->lbReadTot->text());
    if (ChartWindow) {
        if (ChartRunning) {
            ProbeState.LastLoggedTotal = t;
            ChartWindow->AddMeasure(ProbeState.LastX, ProbeState.LastY, ProbeState.LastZ, t,
                                    ProbeState.PreviousReadingTime, MsSincePreviousReading());
        } else if (ChartPausePhase == 1) {
            ChartWindow->AddMeasure(-1, -1, -1, ProbeState.LastLoggedTotal, ProbeState.PreviousReadingTime,
                                    MsSincePreviousReading());
        }
    }
    NoteReadingFinished();
    ProbeLink.LinkCountdown = 10;
    QCoreApplication::processEvents();
}

void GuiKX38x::UpdateThresholds()
{
    // The limits depend on the filter number, so Slot_changeFilter calls this after each filter
    // change.
    const Thresholds t = ThresholdsFor(ProbeState.BaseThreshold, ParamRecord.FilterNumber, ProbeState.Sqrt3);
    ProbeState.TotalStarLimit = t.TotalStarLimit;
    ProbeState.AxisStarLimit = t.AxisStarLimit;
    ProbeState.AxisLowLimit = t.AxisLowLimit;
    ProbeState.TotalLowLimit = t.TotalLowLimit;
}

void GuiKX38x::PlotFullScale(float fullScale)
{
    ProbeState.PlotScale = PlotScaleFor(fullScale);
    // Each new full scale also resets the plot origin to 0.
    ProbeState.PlotOrigin = 0;
}

float GuiKX38x::BatteryPercent(float volts)
{
    return BatteryPercentFor(volts);
}
