// Start-up of the main window: timers, auxiliary windows, the initial state
// of the probe link and the display, and the probe's serial port.
#include <QPointer>
#include "GuiKX38x.h"

#include <QMessageBox>
#include <QSerialPort>
#include <QTimer>

#include "CommonRoutines.h"
#include "LineRecovery.h"
#include "MeasurementFile.h"
#include "MinGui.h"
#include "ParamRecord.h"
#include "PortNames.h"
#include "ProbeLink.h"
#include "ProbeState.h"
#include "RunningAverage.h"
#include "Settings.h"
#include "chart.h"
#include "frmAbout.h"
#include "frmAvg.h"
#include "frmFilter.h"
#include "frmPBar.h"
#include "frmVoltBat.h"
#include "ui_GuiKX38x.h"

#if __has_include("MainWindow.h")
#include "MainWindow.h"
#else
// Until the port-selection window's unit provides them.
Settings *SettingsWindow = nullptr;
chart *ChartWindow = nullptr;
#endif

// Created only when no instance exists yet, so a repeated start-up reuses it.
CommonRoutines *CommonRoutinesInstance = nullptr;
// Both timers are made and connected by FormLoad and stay null before it: this one drives
// Slot_Timer1, CursorTimer drives Slot_Timer_Cursor.
QTimer *AverageStatusTimer = nullptr;
QTimer *CursorTimer = nullptr;
frmPBar *PBarWindow = nullptr;
MinGui *MinGuiWindow = nullptr;
frmVoltBat *VoltBatWindow = nullptr;
frmAvg *AvgWindow = nullptr;
frmAbout *AboutWindow = nullptr;
frmFilter *FilterWindow = nullptr;

// Runs once: loaded is set only at the end, after the port has been opened, so a later call
// returns at once.
void GuiKX38x::FormLoad()
{
    if (loaded)
        return;
    if (!CommonRoutinesInstance)
        CommonRoutinesInstance = new CommonRoutines;

    AverageStatusTimer = new QTimer(this);
    connect(AverageStatusTimer, &QTimer::timeout, this, &GuiKX38x::Slot_Timer1);
    CursorTimer = new QTimer(this);
    connect(CursorTimer, &QTimer::timeout, this, &GuiKX38x::Slot_Timer_Cursor);

    // Only the progress window gets this window as parent; the others are top-level and are
    // deleted by the handler connected below.
    PBarWindow = new frmPBar(this);
    MinGuiWindow = new MinGui;
    VoltBatWindow = new frmVoltBat;
    AvgWindow = new frmAvg;
    AboutWindow = new frmAbout;
    FilterWindow = new frmFilter;
    ChartWindow = new chart;
    // The top-level windows made here go with this window.
    const QList<QPointer<QWidget>> made{MinGuiWindow, VoltBatWindow, AvgWindow, AboutWindow, FilterWindow, ChartWindow};
    // A QPointer reads null once its window is gone, so a window deleted earlier is skipped; each
    // global pointer is cleared before its window is deleted, so none is left pointing at a
    // deleted window.
    connect(this, &QObject::destroyed, [made]() {
        for (const QPointer<QWidget> &w : made) {
            QWidget *window = w.data();
            if (!window)
                continue;
            if (window == MinGuiWindow) MinGuiWindow = nullptr;
            if (window == VoltBatWindow) VoltBatWindow = nullptr;
            if (window == AvgWindow) AvgWindow = nullptr;
            if (window == AboutWindow) AboutWindow = nullptr;
            if (window == FilterWindow) FilterWindow = nullptr;
            if (window == ChartWindow) ChartWindow = nullptr;
            delete window;
        }
    });

    connect(FilterWindow, &frmFilter::Signals_changeFilter, this, &GuiKX38x::Slot_changeFilter);
    connect(AvgWindow, &frmAvg::Signals_changeAverage, this, &GuiKX38x::Slot_changeAverage);
    // SettingsWindow stays null unless the port-selection window created it, so the display signal
    // is connected only when it exists.
    if (SettingsWindow)
        connect(SettingsWindow, &Settings::Signals_SetDisplay, this, &GuiKX38x::Slot_SetDisplay);
    connect(ChartWindow, &chart::Signals_AbDisaButtonPlot, this, &GuiKX38x::Slot_AbDisaButtonPlot);
    connect(ChartWindow, &chart::Signals_AbDisaMenuPlot, this, &GuiKX38x::Slot_AbDisaMenuPlot);

    // UnitText, LowText and OvrText are constants of ProbeState.

    FreqCheckRunning = false;
    RateCheckRunning = false;
    ProbeLink.RateInForce = 0;
    VoltBatWindowOpen = false;
    AvgWindowOpen = false;
    FilterWindowOpen = false;
    ProbeLink.InitCheckPending = true;
    // The requested and the answered flag of each of the InitReplyCount replies start cleared.
    for (int i = 0; i < InitReplyCount; ++i)
        ProbeLink.AnsweredFlags[i] = ProbeLink.RequestedFlags[i] = false;

    ui->Frame7->hide();
    ui->mFilter->setEnabled(false);
    ui->mAvg->setEnabled(false);
    ui->menuInfo->setEnabled(false);
    ui->cmdPlot->setEnabled(false);

    Averaging.AverageOkShown = false;
    Averaging.AverageOkPending = 0;
    ProbeLink.ConnectAttempts = 0;
    ProbeLink.ExitRequested = false;
    ProbeLink.AskBeforeExit = true;
    ProbeLink.PollLoopStarted = false;
    ProbeLink.PollRunning = true;
    ProbeLink.InitDone = false;
    RestartAllAverages(Averaging);

    minGuiShown = false;

    ui->cmdSave->hide();
    ui->cmdSave->setEnabled(false);
    MeasFile.MeasLogHeaderPending = true;
    MeasFile.MeasLineSaved = false;

    CommonRoutines::ReleaseInfo(swRelease, releaseDate, setupRelease);

    ui->mnuMinGui->setCheckable(true);
    ui->mnuMinGui->setChecked(true);
    ParamRecord.MinGuiEnabled = true;

    Slot_SetDisplay();
    ProbeState.TotalOnly = SetDisplayMode(ParamRecord.XyzMode);

    const short filter = ParamRecord.FilterNumber;
    // A filter number outside 1..FilterCount falls back to filter 1: filter 0 reads entry 0, while
    // a valid filter 3 reads entry 2.
    MinRate = MinRateTable[(filter >= 1 && filter <= FilterCount ? filter : 1) - 1];
    Averaging.AverageLength = ParamRecord.AverageCount;

    // Set only when empty, so a text put there before start-up is kept.
    if (ProbeState.BatText.isEmpty())
        ProbeState.BatText = tr("Bat") + QStringLiteral(".: ");
    ui->lbFilter->setText(tr("Filter") + QStringLiteral(":"));

    BatTempOptions();

    // Opened before the poll step is set; when the open fails, OpenProbePort calls EndProcess(0).
    OpenProbePort();

    ProbeLink.PollStep = ConnectPollStep;
    ProbeLink.ParamBlockRequested = false;
    ProbeLink.ParamBlockReceived = false;
    // The square root of three, in single precision.
    ProbeState.Sqrt3 = 1.7320508f;

    ui->txtRate->setText(
        CommonRoutines::DecimalPoint(CommonRoutines::FormatNumber(ParamRecord.ReadingRate, QStringLiteral("0.0#"))));
    ShowCorrectionState(ParamRecord.FreqCorrectionOff);
    loaded = true;
}

// Builds the COM name from the stored number, e.g. ComPort 3 gives "COM3", and watches the line
// before opening it, so that errors after the open mark it failed. The title names the port even
// when the open fails; then a message is shown and EndProcess(0) is called.
void GuiKX38x::OpenProbePort()
{
    const QString name = QStringLiteral("COM") + QString::number(ParamRecord.ComPort);
    port = new QSerialPort(this);
    LineRecovery::WatchLine(port);
    const bool open = LineRecovery::OpenProbeLine(port, name);
    setWindowTitle(ProductTitle() + CommonRoutines::VersionString() + QStringLiteral(" - ") + name);
    if (!open) {
        QMessageBox box(QMessageBox::Critical, QString(), tr("No COMM PORTs Available"), QMessageBox::Ok);
        box.exec();
        EndProcess(0);
    }
}
