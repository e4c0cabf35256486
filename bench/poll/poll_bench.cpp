// Runs the main window's poll loop against the virtual probe (9600-baud
// pacing) and prints, for reading rates from 0.1 s to 1 s, the achieved
// reading interval and the CPU time that the program's thread used; then
// the CPU time while the line is dead (the virtual probe gone, the program
// trying to connect again).
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_poll
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "GuiKX38x.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "ProbeSimulator.h"

namespace {

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

double MonotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

struct Result {
    double rate, interval, cpuPercent;
    int readings;
};

// The program thread's CPU share between Begin and End.
struct CpuSpan {
    double cpuStart = 0, wallStart = 0, cpuEnd = 0, wallEnd = 0;
    bool begun = false;
    void Begin()
    {
        begun = true;
        cpuStart = ThreadCpuSeconds();
        wallStart = MonotonicSeconds();
    }
    bool Lasted(double seconds) const { return begun && MonotonicSeconds() - wallStart >= seconds; }
    void End()
    {
        cpuEnd = ThreadCpuSeconds();
        wallEnd = MonotonicSeconds();
    }
    double Percent() const { return 100.0 * (cpuEnd - cpuStart) / (wallEnd - wallStart); }
};

// Runs the poll loop, calling onTick every 50 ms until it sets ExitRequested.
void RunPollLoop(GuiKX38x &window, const std::function<void()> &onTick)
{
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, onTick);
    tick.start(50);
    ProbeLink.ExitRequested = false;
    ProbeLink.PollLoopStarted = false;
    window.FormActivate();
}

// Polls at `rate` for `seconds` after the initialisation.
Result Measure(GuiKX38x &window, kx38x::ProbeSimulator &sim, float rate, double seconds)
{
    ParamRecord.ReadingRate = rate;
    CpuSpan span;
    double simStart = 0;
    RunPollLoop(window, [&]() {
        if (!span.begun && sim.CountFrames("#00?T*") >= 3) {
            span.Begin();
            simStart = sim.WireLog().back().seconds;
        } else if (span.Lasted(seconds)) {
            span.End();
            ProbeLink.ExitRequested = true;
        }
    });

    std::vector<double> times;
    for (const kx38x::WireLogEntry &e : sim.WireLog())
        if (e.frame == "#00?T*" && e.seconds >= simStart)
            times.push_back(e.seconds);
    Result r{rate, 0, 0, static_cast<int>(times.size())};
    if (times.size() >= 2)
        r.interval = (times.back() - times.front()) / static_cast<double>(times.size() - 1);
    r.cpuPercent = span.Percent();
    return r;
}

// Stops the probe and measures for `seconds` while the program looks for it;
// the reconnect question is answered Yes as a user waiting for the probe would.
double DeadLineCpuPercent(GuiKX38x &window, kx38x::ProbeSimulator &sim, double seconds)
{
    ParamRecord.ReadingRate = 0.2f;
    CpuSpan span;
    double stoppedAt = -1;
    RunPollLoop(window, [&]() {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                yes->click();
        if (stoppedAt < 0 && sim.CountFrames("#00?T*") >= 3) {
            sim.Stop();
            stoppedAt = MonotonicSeconds();
        } else if (stoppedAt >= 0 && !span.begun && MonotonicSeconds() - stoppedAt >= 1.0) {
            span.Begin();  // the first second still holds the last reply waits
        } else if (span.Lasted(seconds)) {
            span.End();
            ProbeLink.ExitRequested = true;
        }
    });
    return span.Percent();
}

}  // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    qputenv("KX38X_PORTS", work.path().toLocal8Bit());

    kx38x::ProbeSimConfig config;
    config.pacing = true;
    kx38x::ProbeSimulator sim(config);
    if (!sim.Start(work.path().toStdString(), 1)) {
        std::fprintf(stderr, "virtual probe: %s\n", sim.ErrorText().c_str());
        return 1;
    }

    SetParamDefaultTables();
    ParamDefaults();
    ValidateParams();
    ParamRecord.ComPort = 1;
    ParamRecord.FilterNumber = 1;
    GuiKX38x window;
    window.FormLoad();
    window.show();

    std::printf("Poll loop against the virtual probe at 9600-baud pacing\n");
    std::printf("%-10s %-14s %-10s %-10s %-10s\n", "rate (s)", "interval (s)", "error (%)", "readings", "CPU (%)");
    const struct {
        float rate;
        double seconds;
    } runs[] = {{0.1f, 5}, {0.2f, 5}, {0.5f, 8}, {1.0f, 15}};
    for (const auto &run : runs) {
        sim.ClearWireLog();
        const Result r = Measure(window, sim, run.rate, run.seconds);
        std::printf("%-10.2f %-14.4f %-10.2f %-10d %-10.2f\n", r.rate, r.interval,
                    100.0 * (r.interval - r.rate) / r.rate, r.readings, r.cpuPercent);
        std::fflush(stdout);
    }
    sim.ClearWireLog();
    std::printf("Line dead (virtual probe stopped), 20 s: CPU %.2f %%\n", DeadLineCpuPercent(window, sim, 20));
    std::fflush(stdout);
    std::_Exit(0);
}
