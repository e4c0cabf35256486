/*
 * Builds one run of the main window against a simulated probe and drives it by a script. The
 * constructor resets the program's global records and gives the settings their defaults. Open or
 * OpenThroughPortList then starts the simulator on COM7 and creates the windows. Step and Wait
 * queue script entries. Run starts a 10 ms timer and enters the program's loop; Tick, called from
 * inside that loop, takes one entry at a time until the script ends, the program ends or the time
 * runs out. The destructor releases the port and the windows, so another run can follow in the
 * same process.
 */
#include "ProgramRun.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "GuiKX38x.h"
#include "MainWindow.h"
#include "MessageBoxAnswerer.h"
#include "MeasurementFile.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "ProbeState.h"
#include "Settings.h"

#include <QSerialPort>

namespace {
constexpr int SimComNumber = 7;
}

ProgramRun::ProgramRun(const kx38x::ProbeSimConfig &config) : config_(config)
{
    // Closing the main window in a test must not quit the application, because the test function
    // goes on checking after the run.
    QApplication::setQuitOnLastWindowClosed(false);
    // A fresh program: nothing left from an earlier run in this process.
    ProbeLink = ProbeLinkData();
    ProbeState = ProbeStateData();
    MeasFile = MeasurementFileData();
    SetParamDefaultTables();
    ParamFileName = QStringLiteral("Param.dat");
    ParamDefaults();
    ValidateParams();
    // The settings name the same port number that StartProbe gives the simulator, so FormLoad
    // opens the simulated port.
    ParamRecord.ComPort = SimComNumber;
    connect(&ticker_, &QTimer::timeout, this, &ProgramRun::Tick);
    // The hook keeps the first exit code only. A later request leaves it alone, and -1 stays while
    // none has come.
    GuiKX38x::SetProcessExitHook([this](int code) {
        if (exitCode_ < 0)
            exitCode_ = code;
    });
}

ProgramRun::~ProgramRun()
{
    // The hook is cleared first, so an exit request arriving during the deletions below cannot
    // write into this object.
    GuiKX38x::SetProcessExitHook({});
    // A run that the script ended, not the program, still holds its port:
    // closed here, so that no lock file of the port outlives the test.
    if (window_ && window_->port)
        window_->port->close();
    // One test may start the program several times: each run takes its
    // windows with it.
    if (GuiKX38xWindow == window_)
        GuiKX38xWindow = nullptr;
    delete window_;
    delete SettingsWindow;
    SettingsWindow = nullptr;
    delete portWindow_;
}

bool ProgramRun::StartProbe()
{
    // Each call replaces the simulator; reset releases any earlier SimPort.
    port_.reset(new SimPort(SimComNumber, config_));
    if (!port_->Started())
        qWarning("simulator: %s", qPrintable(port_->Error()));
    return port_->Started();
}

bool ProgramRun::Open()
{
    if (!StartProbe())
        return false;
    // The port-selection window, never shown, for its writer of Param.dat.
    portWindow_ = new MainWindow;
    window_ = new GuiKX38x;
    GuiKX38xWindow = window_;
    SettingsWindow = new Settings;
    QObject::connect(window_, &GuiKX38x::Signals_WriteParamBinFile, portWindow_, &MainWindow::Slot_WriteParamBinFile);
    QObject::connect(SettingsWindow, &Settings::Signals_WriteParamBinFile, portWindow_,
                     &MainWindow::Slot_WriteParamBinFile);
    {
        // A port that does not open shows its box here; answer it rather
        // than wait for ever.
        MessageBoxAnswerer answerer;
        window_->FormLoad();
        for (const MessageBoxAnswerer::SeenBox &box : answerer.Seen())
            qWarning("box at start-up: %s", qPrintable(box.text));
    }
    window_->show();
    // True only when FormLoad left the window with a port that is open.
    return window_->port && window_->port->isOpen();
}

bool ProgramRun::OpenThroughPortList()
{
    // The record is written before it is reset, so the port-selection window has only Param.dat to
    // read it back from.
    if (!StartProbe() || !WriteParamFile(ParamFileName).ok)
        return false;
    ParamRecord = ParamRecordData();
    handOverByButton_ = true;
    // The real port enumeration: the simulator's folder lists COM7.
    portWindow_ = new MainWindow;
    portWindow_->show();
    // The port window is expected to have created the main window and set GuiKX38xWindow; a null
    // here makes the result false.
    window_ = GuiKX38xWindow;
    const auto *list = portWindow_->findChild<QComboBox *>(QStringLiteral("ComboPortDevice"));
    // The current list entry must contain "(COM7)", built from SimComNumber.
    return window_ && list && list->currentText().contains(QStringLiteral("(COM%1)").arg(SimComNumber));
}

void ProgramRun::Step(const QString &name, std::function<bool()> ready, std::function<void()> act)
{
    // -1 marks a condition step; Wait stores its time instead, and Tick tells the two apart by
    // waitMs >= 0.
    steps_.append({name, std::move(ready), std::move(act), -1});
}

void ProgramRun::Wait(const QString &name, int ms)
{
    steps_.append({name, {}, {}, ms});
}

bool ProgramRun::Run(int timeoutMs)
{
    timeoutMs_ = timeoutMs;
    clock_.start();
    stepClock_.start();
    // The timer fires only while the call below processes events, so every Tick runs inside the
    // program's own loop.
    ticker_.start(10);
    // Either call returns only once the program's loop has ended; Tick brings that about by
    // setting ExitRequested.
    if (handOverByButton_)
        QTest::mousePress(portWindow_->findChild<QPushButton *>(QStringLiteral("CMBRS232")), Qt::LeftButton);
    else
        window_->FormActivate();
    ticker_.stop();
    if (!failedStep_.isEmpty())
        qWarning("step \"%s\" did not come; the probe received: %s", qPrintable(failedStep_),
                 qPrintable(Frames().mid(qMax(0, int(Frames().size()) - 30)).join(' ')));
    return failedStep_.isEmpty();
}

void ProgramRun::Tick()
{
    // busy_ stops a nested Tick while an action processes events itself, for example under a modal
    // box.
    if (busy_ || done_)
        return;
    if (exitCode_ >= 0 || ProbeLink.ExitRequested) {
        done_ = true;
        return;
    }
    // A failed check, the deadline or the end of the script each end the run. A step name is kept
    // only while next_ is still in range, so a finished script reports no failure.
    if (QTest::currentTestFailed() || clock_.elapsed() > timeoutMs_ || next_ >= steps_.size()) {
        if (next_ < steps_.size())
            failedStep_ = steps_[next_].name;
        done_ = true;
        ProbeLink.ExitRequested = true;
        return;
    }
    const ScriptStep &step = steps_[next_];
    // A Wait step holds until its time has passed since the previous step was taken; a condition
    // step with no condition is ready at once.
    const bool ready = step.waitMs >= 0 ? stepClock_.elapsed() >= step.waitMs : (!step.ready || step.ready());
    if (!ready)
        return;
    // Copied because an action may append steps, and appending to steps_ can move the element that
    // step refers to.
    const std::function<void()> act = step.act;
    ++next_;
    // The step clock restarts before the action, so a following Wait counts from this moment.
    stepClock_.start();
    busy_ = true;
    if (act)
        act();
    busy_ = false;
}

QStringList ProgramRun::Frames() const
{
    QStringList frames;
    // The wire log is read anew on each call, so the list grows as the run goes on. port_ must
    // already exist, that is, StartProbe must have run.
    for (const kx38x::WireLogEntry &e : port_->Sim().WireLog())
        frames << QString::fromStdString(e.frame);
    return frames;
}

int ProgramRun::Count(const QString &frame) const
{
    return port_->Sim().CountFrames(frame.toStdString());
}

QByteArray ProgramRun::FileBytes(const QString &name) const
{
    QFile file(work_.FilePath(name));
    // A file that is missing or cannot be opened gives the same empty array as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool Measuring(ProgramRun &run, int readings)
{
    // Both must hold: the initialisation finished and the simulator has sent at least that many
    // readings.
    return ProbeLink.InitDone && run.Sim().ReadingsSent() >= readings;
}

QAction *LanguageEntry(ProgramRun &run, const QString &code)
{
    // Child stops the test when the menu is absent; a code with no entry gives null.
    for (QAction *a : Child<QMenu>(run.Window(), "menuLanguages")->actions())
        if (a->data().toString() == code)
            return a;
    return nullptr;
}

QByteArray TextLineEnd()
{
#ifdef Q_OS_WIN
    // Text-mode writes on Windows end each line with CR LF.
    return QByteArrayLiteral("\r\n");
#else
    return QByteArrayLiteral("\n");
#endif
}
