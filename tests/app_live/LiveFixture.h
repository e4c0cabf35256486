// Shared set-up of the live-readings tests: a fresh program state, the main
// window started on a virtual probe, a way to run the poll loop for a while,
// and a faster clock.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "GuiKX38x.h"
#include "MessageBoxAnswerer.h"
#include "ProbeSimulator.h"
#include "SimPort.h"
#include "TempWorkDir.h"

// Settings defaults, empty probe link, averages and file state.
void ResetProgramState();

// Frames of the wire log, in order.
std::vector<std::string> Frames(const kx38x::ProbeSimulator &sim);

// Reply bytes: the letter and the payload.
QByteArray FloatBytes(float value);
QByteArray Count16(unsigned count);
// A parameter block "d" + 382 bytes with the given values.
QByteArray ParamBlock(float fullScale, float freqMax, float freqMin, float baseThreshold, const QByteArray &description);

// Runs the main window's poll loop until `until` holds or timeoutMs of real
// time passed; returns whether `until` held. The loop is ended through
// ExitRequested.
bool RunPollLoop(GuiKX38x &window, const std::function<bool()> &until, int timeoutMs);

// Makes the program's clocks (time of day and the link's monotonic clock)
// run `factor` times faster while it exists.
class FastClock {
public:
    explicit FastClock(int factor);
    ~FastClock();

private:
    QTimer timer_;
    qint64 added_ = 0;
};

// Records the process exits the window asks for instead of ending.
struct ExitRecorder {
    ExitRecorder();
    ~ExitRecorder();
    QList<int> codes;
};

// What every test function of a main-window test starts from: a fresh
// program state, its own working folder, recorded exits and a box answerer
// (a box nobody expected then fails the test instead of hanging it); the
// virtual probe and the window are the test's to make.
class LiveTest : public QObject {
protected:
    std::unique_ptr<MessageBoxAnswerer> boxes;
    std::unique_ptr<TempWorkDir> work;
    std::unique_ptr<ExitRecorder> exits;
    std::unique_ptr<SimPort> sim;
    std::unique_ptr<GuiKX38x> window;

    kx38x::ProbeSimulator &Sim() { return sim->Sim(); }
    // From the test's init() and cleanup() slots.
    void BeginTest();
    void EndTest();
};
