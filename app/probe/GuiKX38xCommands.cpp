// The main window's commands: entry checks, buttons, menu entries and the
// changes that come back from the filter, averaging and log windows.
#include "GuiKX38x.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "CommonRoutines.h"
#include "MainWindow.h"
#include "EntryChecks.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "ProbeState.h"
#include "RunningAverage.h"
#include "Settings.h"
#include "chart.h"
#include "frmAbout.h"
#include "frmAvg.h"
#include "frmFilter.h"
#include "frmVoltBat.h"
#include "ui_GuiKX38x.h"

bool FilterWindowOpen = false;
bool AvgWindowOpen = false;
bool VoltBatWindowOpen = false;
bool FreqCheckRunning = false;
bool RateCheckRunning = false;

namespace {

const QColor ConfirmedColour(255, 255, 255);
const QColor EditedColour(255, 128, 128);

// The application's default palette with only the Base colour changed.
void SetBaseColour(QLineEdit *field, const QColor &colour)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Base, colour);
    field->setPalette(palette);
}

void EntryWarning(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, GuiKX38x::tr("Warning"), text);
    box.exec();
}

void InfoBox(const QString &text)
{
    QMessageBox box(QMessageBox::Information, GuiKX38x::tr("Info"), text);
    box.exec();
}

// The part of the version reply after the model: release and date.
QString FirmwareText(QByteArray version)
{
    const int colon = version.indexOf(':');
    if (colon >= 0)
        version.remove(0, colon + 1);
    const int nul = version.indexOf('\0');
    if (nul >= 0)
        version.truncate(nul);
    return QString::fromLatin1(version);
}

// Sends the loop to a step that carries a changed setting. While the probe
// is being initialised, a step still to come is not jumped to: that would
// skip the identity, parameter-block and filter steps, and the
// initialisation sends the new value at its own step anyway.
void RequestPollStep(short step)
{
    if (ProbeLink.InitDone || ProbeLink.PollStep > step)
        ProbeLink.PollStep = step;
}

const QString CrLf = QStringLiteral("\r\n");

// The entries are read in the notation of the interface language, not of
// the default locale: the hand-over by the port list makes that English
// whatever the language.
QLocale EntryLocale() { return QLocale(MainLanguage); }

}  // namespace

void GuiKX38x::KeyPress_txtFreq()
{
    FreqCheckRunning = true;
    const EntryChecks::Result r = EntryChecks::CheckFrequency(
        ui->txtFreq->text(), EntryLocale(), ProbeState.FreqMin, ProbeState.FreqMax, ParamRecord.CorrectionFreq);
    if (r.outcome == EntryChecks::Outcome::NotANumber) {
        EntryWarning(tr("Value not valid."));
    } else {
        if (r.outcome == EntryChecks::Outcome::OutOfRange)
            EntryWarning(tr("Frequency out of correction-factor range"));
        ProbeLink.FreqChangePending = true;
        RequestPollStep(FrequencyPollStep);
        ParamRecord.CorrectionFreq = r.value;
    }
    ui->txtFreq->setText(EntryChecks::FrequencyText(ParamRecord.CorrectionFreq));
    SetBaseColour(ui->txtFreq, ConfirmedColour);
    FreqCheckRunning = false;
}

void GuiKX38x::KeyPress_txtRate()
{
    RateCheckRunning = true;
    const EntryChecks::Result r =
        EntryChecks::CheckRate(ui->txtRate->text(), EntryLocale(), MinRate, MaxRate, ParamRecord.ReadingRate);
    if (r.outcome == EntryChecks::Outcome::NotANumber)
        EntryWarning(tr("Value not valid."));
    else if (r.outcome == EntryChecks::Outcome::OutOfRange)
        EntryWarning(tr("Value out of range"));
    ProbeLink.RateInForce = r.value;
    ParamRecord.ReadingRate = r.value;
    ui->txtRate->setText(EntryChecks::RateText(ProbeLink.RateInForce));
    SetBaseColour(ui->txtRate, ConfirmedColour);
    RateCheckRunning = false;
}

// Leaving a field confirms what the user typed there. A field that still
// shows the stored value has nothing to confirm: checking it anyway would,
// before the probe's range is known, clamp the stored frequency to 0, and
// while connecting put the reading rate in force in place of the 0.1 s of
// the connection steps, each time the focus merely passes through.
void GuiKX38x::FocusOut_txtFreq()
{
    // The box of a running check takes the focus from the field.
    if (!FreqCheckRunning && ui->txtFreq->text() != EntryChecks::FrequencyText(ParamRecord.CorrectionFreq))
        KeyPress_txtFreq();
}

void GuiKX38x::FocusOut_txtRate()
{
    if (!RateCheckRunning && ui->txtRate->text() != EntryChecks::RateText(ParamRecord.ReadingRate))
        KeyPress_txtRate();
}

void GuiKX38x::Click_txtFreq() {}

void GuiKX38x::Click_txtRate() {}

void GuiKX38x::on_txtFreq_textChanged(const QString &text)
{
    if (!loaded)
        return;
    const bool confirmed = text == EntryChecks::FrequencyText(ParamRecord.CorrectionFreq);
    SetBaseColour(ui->txtFreq, confirmed ? ConfirmedColour : EditedColour);
}

void GuiKX38x::on_txtRate_textChanged(const QString &text)
{
    if (!loaded)
        return;
    const bool confirmed = text == EntryChecks::RateText(ParamRecord.ReadingRate);
    SetBaseColour(ui->txtRate, confirmed ? ConfirmedColour : EditedColour);
}

void GuiKX38x::ShowCorrectionState(bool off)
{
    ui->txtFreq->setEnabled(!off);
    ui->cmdFreq->setText(off ? tr("ON") : tr("OFF"));
    ParamRecord.FreqCorrectionOff = off;
    ui->lbFreq->setText(off ? tr("OFF") + QString(10, QLatin1Char(' ')) : QString());
    ui->txtFreq->setText(EntryChecks::FrequencyText(ParamRecord.CorrectionFreq));
}

void GuiKX38x::on_cmdFreq_pressed()
{
    if (!ui->txtFreq->isEnabled()) {
        ui->txtFreq->setEnabled(true);
        ui->cmdFreq->setText(tr("OFF"));
        ParamRecord.FreqCorrectionOff = false;
        KeyPress_txtFreq();
        ui->txtFreq->setFocus(Qt::OtherFocusReason);
        ui->lbFreq->setText(QString());
    } else {
        ui->txtFreq->setEnabled(false);
        ui->cmdFreq->setText(tr("ON"));
        ParamRecord.FreqCorrectionOff = true;
        ProbeLink.FreqChangePending = true;
        RequestPollStep(FrequencyPollStep);
        ui->lbFreq->setText(tr("OFF") + QString(10, QLatin1Char(' ')));
    }
}

void GuiKX38x::on_cmdHold_pressed()
{
    if (ProbeLink.PollRunning) {
        ui->cmdHold->setText(tr("Run"));
        ProbeLink.PollRunning = false;
    } else {
        ui->cmdHold->setText(tr("Hold"));
        ProbeLink.PollRunning = true;
    }
}

void GuiKX38x::on_cmdXYZ_pressed()
{
    setCursor(Qt::WaitCursor);
    if (CursorTimer)
        CursorTimer->start(int(1000 * ProbeLink.RateInForce));
    RestartAllAverages(Averaging);
    ProbeState.TotalOnly = SetDisplayMode(ProbeState.TotalOnly);
    ParamRecord.XyzMode = !ProbeState.TotalOnly;
}

void GuiKX38x::Slot_changeFilter(short v)
{
    // MinRateTable has one entry per filter.
    if (v < 1 || v > FilterCount)
        return;
    ParamRecord.FilterNumber = v;
    RequestPollStep(FilterPollStep);
    MinRate = MinRateTable[v - 1];
    // Compared with the user's rate, not the one in force: while connecting
    // the loop runs at 0.1 s, and a filter chosen then must not replace a
    // slower rate the user set.
    if (MinRate > ParamRecord.ReadingRate) {
        ProbeLink.RateInForce = MinRate;
        ui->txtRate->setText(EntryChecks::RateText(ProbeLink.RateInForce));
        ParamRecord.ReadingRate = ProbeLink.RateInForce;
    }
    UpdateThresholds();
}

void GuiKX38x::Slot_changeAverage(short Avg, short IdAvg)
{
    // The rings hold at most MaxAverageLength values.
    if (Avg < 1 || Avg > MaxAverageLength || IdAvg < 0 || IdAvg >= AverageTableCount)
        return;
    Averaging.AverageLength = Avg;
    ParamRecord.AverageIndex = IdAvg;
    ParamRecord.AverageCount = Avg;
    ui->lbAvg->setText(QString::number(Avg));
}

void GuiKX38x::Slot_AbDisaButtonPlot(bool enable)
{
    ui->cmdPlot->setEnabled(enable);
    ui->cmdXYZ->setEnabled(enable);
}

void GuiKX38x::Slot_AbDisaMenuPlot(bool enable)
{
    ui->mnuSettings->setEnabled(enable);
}

void GuiKX38x::on_mFilter_triggered()
{
    FilterWindowOpen = true;
    const QRect g = geometry();
    FilterWindow->posX = g.x();
    FilterWindow->posY = g.y();
    FilterWindow->refWidth = g.width();
    FilterWindow->filterIndex = ParamRecord.FilterNumber;
    FilterWindow->show();
}

void GuiKX38x::on_cmdFilter_pressed()
{
    on_mFilter_triggered();
}

void GuiKX38x::on_mAvg_triggered()
{
    AvgWindow->avgIndex = ParamRecord.AverageIndex;
    AvgWindowOpen = true;
    AvgWindow->show();
}

void GuiKX38x::on_mBatVolt_triggered()
{
    VoltBatWindowOpen = true;
    VoltBatWindow->show();
}

void GuiKX38x::on_About_triggered()
{
    AboutWindow->show();
}

void GuiKX38x::on_mnuSettings_triggered()
{
    SettingsWindow->show();
}

void GuiKX38x::on_cmdPlot_pressed()
{
    ChartRunning = true;
    Slot_AbDisaButtonPlot(false);
    ChartWindow->show();
    ChartWindow->FormLoad();
}

void GuiKX38x::on_mnuSave_triggered()
{
    const bool on = ui->mnuSave->isChecked();
    ui->cmdSave->setVisible(on);
    ui->cmdSave->setEnabled(on);
    if (on)
        ui->cmdSave->setFocus(Qt::OtherFocusReason);
}

void GuiKX38x::on_mnuMinGui_triggered()
{
    ParamRecord.MinGuiEnabled = ui->mnuMinGui->isChecked();
}

void GuiKX38x::on_SerialNumber_triggered()
{
    InfoBox(ProbeState.ProbeDescription + CrLf + QStringLiteral("S/N: ") + ProbeState.ProbeSerial);
}

void GuiKX38x::on_Release_triggered()
{
    InfoBox(tr("Probe: ") + ProbeState.ProbeDescription + CrLf + tr("FW: ") + FirmwareText(ProbeState.VersionText)
            + CrLf + CrLf + tr("SW Release: ") + swRelease + QStringLiteral("   ") + releaseDate + CrLf
            + tr("Setup Release: ") + setupRelease);
}

void GuiKX38x::on_actionCalibration_Date_triggered()
{
    InfoBox(ProbeState.CalDateText);
}
