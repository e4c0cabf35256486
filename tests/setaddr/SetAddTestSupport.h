// Helpers of the address utility's tests: a virtual probe in a folder of its
// own (KX38X_PORTS points there), and a script that acts on the window from
// inside the utility's polling loop, which keeps the thread until the window
// is unloaded.
#pragma once

#include "ProbeSimulator.h"
#include "SetAddGui.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

// A folder of COM<n> entries, named by KX38X_PORTS while this lives, with
// virtual probes on some of them.
class PortFolder
{
public:
    PortFolder();
    ~PortFolder();
    bool IsValid() const { return dir.isValid(); }
    QString Path() const { return dir.path(); }
    // Starts a probe on COM<n>; nullptr (with a test warning) on failure.
    kx38x::ProbeSimulator *AddProbe(int comNumber, const kx38x::ProbeSimConfig &config = kx38x::ProbeSimConfig());
    // A COM<n> entry that exists but is no serial line.
    bool AddUnusable(int comNumber);

private:
    QTemporaryDir dir;
    QByteArray previous;
    bool hadPrevious = false;
    std::vector<std::unique_ptr<kx38x::ProbeSimulator>> probes;
};

// A virtual probe on COM<n> and the utility loaded with "COM=<n>".
struct ProbeAndUtility {
    explicit ProbeAndUtility(int comNumber, const kx38x::ProbeSimConfig &config = kx38x::ProbeSimConfig());
    PortFolder ports;
    kx38x::ProbeSimulator *probe;
    SetAddGui gui;
    bool loaded;  // the probe runs and the utility has opened its port
};

// Frames the probe received, in order.
QStringList Frames(const kx38x::ProbeSimulator &probe);
// Receive times (s) of the frames equal to frame.
std::vector<double> FrameTimes(const kx38x::ProbeSimulator &probe, const QString &frame);

// Steps run one after the other from a 10 ms timer while the loop runs:
// each waits for its condition, then acts. The window is closed when the
// last step has acted (unless it closed it itself) or when the time is up.
class LoopScript : public QObject
{
    Q_OBJECT
public:
    LoopScript(SetAddGui &gui, int timeoutMs);

    LoopScript &WaitFor(const QString &what, std::function<bool()> condition, std::function<void()> action = {});
    // Waits this long after the previous step has acted.
    LoopScript &After(int ms, std::function<void()> action = {});
    // Runs on every tick (sampling the window's state).
    void Watch(std::function<void()> watcher) { watchers.push_back(std::move(watcher)); }

    // Shows the window, runs its loop until it ends. True when every step
    // ran in time; otherwise Failure() names the step that did not.
    bool Run();
    QString Failure() const { return failure; }
    bool Ended() const { return ended; }

private:
    void Tick();

    struct Step {
        QString what;
        std::function<bool()> condition;
        std::function<void()> action;
        int afterMs = -1;
    };
    SetAddGui &gui;
    int timeoutMs;
    std::vector<Step> steps;
    std::vector<std::function<void()>> watchers;
    size_t next = 0;
    QElapsedTimer clock;
    qint64 lastActed = 0;
    QTimer timer;
    QString failure;
    bool ended = false;
};
