// One run of the main measurement window against the virtual probe.
//
// The run owns a temporary working directory, a simulator on a pty in a
// temporary ports folder (KX38X_PORTS), a settings record with defaults and
// the main window, started the way the port hand-over starts it. The poll
// loop never returns while the program runs, so a test describes what to
// do as a script of steps; Run() starts the loop and each step runs, from
// a timer inside the loop's event processing, once its condition holds.
// The process-ending seam records the exit code instead of ending.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

#include "ProbeSimulator.h"
#include "SimPort.h"
#include "TempWorkDir.h"

class QAction;
class GuiKX38x;
class MainWindow;

class ProgramRun : public QObject {
    Q_OBJECT
public:
    explicit ProgramRun(const kx38x::ProbeSimConfig &config = kx38x::ProbeSimConfig());
    ~ProgramRun() override;

    // Starts the simulator, creates the window, runs FormLoad and shows it.
    // The constructor gives the settings record its defaults; a test may
    // change it between the two.
    bool Open();
    // The way the program starts without a port on its command line: the
    // settings record is stored in Param.dat and forgotten, the
    // port-selection window reads it back, creates the windows and lists the
    // ports; Run() then hands over with its RS232 button. Returns whether
    // the port list shows the virtual probe's port.
    bool OpenThroughPortList();

    GuiKX38x *Window() const { return window_; }
    kx38x::ProbeSimulator &Sim() { return port_->Sim(); }
    TempWorkDir &Work() { return work_; }

    // Script: `act` runs once `ready` holds (an empty `ready` holds at once).
    void Step(const QString &name, std::function<bool()> ready, std::function<void()> act = {});
    // A step that only waits ms from the moment it is reached.
    void Wait(const QString &name, int ms);
    // Runs the poll loop until the script is done (then the loop is told to
    // return), the program ends itself, or timeoutMs has passed. False with
    // FailedStep() when a step did not come within the time.
    bool Run(int timeoutMs);
    QString FailedStep() const { return failedStep_; }
    // -1 while the program has not asked to end.
    int ExitCode() const { return exitCode_; }

    // The frames the probe received, in order.
    QStringList Frames() const;
    int Count(const QString &frame) const;

    // The bytes of a file in the working directory ("" when missing).
    QByteArray FileBytes(const QString &name) const;

private slots:
    void Tick();

private:
    bool StartProbe();

    struct ScriptStep {
        QString name;
        std::function<bool()> ready;
        std::function<void()> act;
        int waitMs = -1;
    };

    TempWorkDir work_;
    kx38x::ProbeSimConfig config_;
    std::unique_ptr<SimPort> port_;
    MainWindow *portWindow_ = nullptr;
    GuiKX38x *window_ = nullptr;
    QList<ScriptStep> steps_;
    int next_ = 0;
    bool busy_ = false;
    bool done_ = false;
    QTimer ticker_;
    QElapsedTimer clock_;
    QElapsedTimer stepClock_;
    int timeoutMs_ = 0;
    int exitCode_ = -1;
    QString failedStep_;
    bool handOverByButton_ = false;
};

// The platform's text-mode line end, as the text files are written.
QByteArray TextLineEnd();

// The probe is initialised and has sent `readings` readings.
bool Measuring(ProgramRun &run, int readings = 1);

// The entry of the language menu for a language code; null when there is none.
QAction *LanguageEntry(ProgramRun &run, const QString &code);

// The named control of a window; the test stops when there is none.
template <typename T>
T *Child(QObject *window, const char *name)
{
    T *child = window->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}
