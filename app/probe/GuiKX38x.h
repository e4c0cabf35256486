// The main measurement window. Besides the window itself it hosts the probe
// link: the serial port, the command sender, the reply reader, the poll
// loop and the reading decoders are members of this class.
#pragma once

#include "EventWait.h"

#include <QByteArray>
#include <QMainWindow>
#include <QString>
#include <QTranslator>

#include <functional>
#include <string>

class QAction;
class QEvent;
class QLabel;
class QSerialPort;
class QTimer;
class CommonRoutines;
struct FileWriteResult;
class frmPBar;
class MinGui;
class frmVoltBat;
class frmAvg;
class frmAbout;
class frmFilter;
class TxtFreqEventFilter;
class TxtRateEventFilter;

namespace Ui {
class GuiKX38x;
}

// Program-wide variables of the main window's unit.
extern int DisplayTextRgb;             // display text colour, r + g*256 + b*65536
extern QTranslator MainTranslator;     // the main window's own translator
extern QString MainLanguage;           // code last passed to LoadLanguage

// Created by FormLoad.
extern CommonRoutines *CommonRoutinesInstance;
extern QTimer *AverageStatusTimer;     // ends the "OK" average status
extern QTimer *CursorTimer;            // restores the arrow cursor
extern frmPBar *PBarWindow;
extern MinGui *MinGuiWindow;
extern frmVoltBat *VoltBatWindow;
extern frmAvg *AvgWindow;
extern frmAbout *AboutWindow;
extern frmFilter *FilterWindow;

// The user has opened that window (set by the openers, cleared by each
// window's Close button; read by the minimise logic).
extern bool FilterWindowOpen;
extern bool AvgWindowOpen;
extern bool VoltBatWindowOpen;

// The check of that entry field is running.
extern bool FreqCheckRunning;
extern bool RateCheckRunning;

class GuiKX38x : public QMainWindow {
    Q_OBJECT
public:
    explicit GuiKX38x(QWidget *parent = nullptr);
    ~GuiKX38x() override;

    // Window (form, language, display).
    void BuildLanguageMenu();
    void LoadLanguage(const QString &code);
    void SwitchTranslator(QTranslator &translator, const QString &fileName);
    bool SetDisplayMode(bool xyz);
    QString ProductTitle() const;

    // Start-up.
    void OpenProbePort();

    // Probe link: command sender and reply reader.
    void SendCommand(short command);
    void FlushInput();
    short WaitForBytes(short count);
    void ReceiveReply();
    // Hands the reply at the front of ReceiveBuffer to its handler (step 6
    // and 7 of the reader): true when a handler completed; false when the
    // letter was dropped and the rest stays in ReceiveBuffer.
    bool DispatchReply();

    // Poll loop.
    void PollLoop();

    // Reading decoders, averages and limits.
    void DecodeTotalReading();
    void DecodeAxisReading();
    float RunningAverageX(float value);
    float RunningAverageY(float value);
    float RunningAverageZ(float value);
    float RunningAverageTotal(float value);
    void RestartAverages();
    void UpdateThresholds();
    void PlotFullScale(float fullScale);
    float BatteryPercent(float volts);

    // Commands and entry checks.
    void ShowCorrectionState(bool off);

    // Measurement file and battery-temperature log.
    short ContBatOption(const QString &commandLine);
    void BatTempOptions();      // start-up step: reads the options, writes the log headers
    void BatteryStored();       // after every battery reply
    void TemperatureCounted();  // after every temperature reply
    void AppendClosingLines();  // at shut-down
    void ReportBatTempLine(const FileWriteResult &result);

    // Shut-down.
    void SaveParamsAndCloseWindows();

    // Ends the process with the given exit code. Tests replace the ending
    // (SetProcessExitHook) to see it happen and go on.
    static void EndProcess(int code);
    static void SetProcessExitHook(std::function<void(int)> hook);

    bool minGuiShown = false;
    bool loaded = false;
    QString swRelease, releaseDate, setupRelease;
    Ui::GuiKX38x *ui = nullptr;
    QSerialPort *port = nullptr;

signals:
    void Signals_WriteParamBinFile(QString fileName);

public slots:
    void Slot_Timer1();
    void Slot_Timer_Cursor();
    void Slot_SetDisplay();
    void Slot_changeFilter(short v);
    void Slot_LanguageChanged(QAction *action);
    void Slot_changeAverage(short Avg, short IdAvg);
    void Slot_AbDisaButtonPlot(bool enable);
    void Slot_AbDisaMenuPlot(bool enable);
    void FormLoad();
    bool FormUnload();
    void FormActivate();
    void FormResize();
    void Click_txtFreq();
    void Click_txtRate();
    void FocusOut_txtFreq();
    void FocusOut_txtRate();
    void KeyPress_txtFreq();
    void KeyPress_txtRate();

private slots:
    void on_mnuSave_triggered();
    void on_mnuMinGui_triggered();
    void on_Release_triggered();
    void on_SerialNumber_triggered();
    void on_mBatVolt_triggered();
    void on_mAvg_triggered();
    void on_About_triggered();
    void on_mFilter_triggered();
    void on_mnuSettings_triggered();
    void on_cmdFreq_pressed();
    void on_cmdPlot_pressed();
    void on_cmdHold_pressed();
    void on_cmdXYZ_pressed();
    void on_cmdExit_pressed();
    void on_cmdSave_pressed();
    void on_txtFreq_textChanged(const QString &text);
    void on_txtRate_textChanged(const QString &text);
    void on_actionCalibration_Date_triggered();
    void on_cmdFilter_pressed();

protected:
    bool event(QEvent *e) override;

private:
    // Writes a frame when the line is open.
    void WriteFrame(const std::string &frame);

    // Reply handlers: true when the handler completed, false to go on
    // listening.
    bool HandleFilterReply();
    bool HandleCorrectionReply();
    bool HandleRawAxesReply();
    bool HandleCalDateReply();
    bool HandleVersionReply();
    bool HandleBatteryReply();
    bool HandleTemperatureReply();
    bool HandleSerialReply();
    bool HandleParamBlockReply();

    // Poll-loop steps.
    void Exchange(short command);
    void RunStep();
    void ConnectStep();
    void MeasureStep();
    void Reinitialise();
    // Appends whatever the port holds to ReceiveBuffer; true when bytes came.
    bool ReadAvailable();
    // One pass of a wait: processes events, blocking until the next event
    // or at most maxMs.
    void WaitPass(int maxMs);
    // Processes every event as it comes and sleeps in between until ms have
    // passed (or, with untilSteered, a slot changed what steers the loop).
    void IdleWait(int ms, bool untilSteered = false);

    void ShowReading(float mean, bool axis, QLabel *text, QLabel *marker);
    void ShowAverageStatus();
    void SetLabelTextColour(QLabel *label, int r, int g, int b);

    EventWait wakeWait;
    TxtFreqEventFilter *txtFreqFilter = nullptr;
    TxtRateEventFilter *txtRateFilter = nullptr;
};
