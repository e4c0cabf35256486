/*
 * Sets up the address utility's tests. PortFolder points the ports-folder environment variable at
 * a temporary directory for as long as it lives, and fills that directory with COM<n> entries:
 * running probe simulators, or links to /dev/null. ProbeAndUtility builds its members in
 * declaration order (folder, probe, then the utility), so the utility is loaded only after its
 * port exists. LoopScript drives the window from a 10 ms timer while the utility's own polling
 * loop holds the thread. Frames and FrameTimes read back the probe's wire log.
 */
#include "SetAddTestSupport.h"

#include "PortNames.h"

#include <QFile>
#include <QtTest>

PortFolder::PortFolder()
{
    // The variable may be set to an empty value, so whether it was set is kept apart from its
    // value; the destructor then restores an unset variable as unset.
    hadPrevious = qEnvironmentVariableIsSet(kx38x::kPortsFolderVariable);
    previous = qgetenv(kx38x::kPortsFolderVariable);
    qputenv(kx38x::kPortsFolderVariable, dir.path().toLocal8Bit());
}

PortFolder::~PortFolder()
{
    // Probes are stopped while the variable still names their folder; the temporary directory is
    // removed only afterwards, when `dir` is destroyed.
    for (auto &probe : probes)
        probe->Stop();
    if (hadPrevious)
        qputenv(kx38x::kPortsFolderVariable, previous);
    else
        qunsetenv(kx38x::kPortsFolderVariable);
}

kx38x::ProbeSimulator *PortFolder::AddProbe(int comNumber, const kx38x::ProbeSimConfig &config)
{
    auto probe = std::make_unique<kx38x::ProbeSimulator>(config);
    // On failure the probe is dropped and nullptr returned, which makes ProbeAndUtility's `loaded`
    // false.
    if (!probe->Start(dir.path().toStdString(), comNumber)) {
        qWarning("virtual probe: %s", probe->ErrorText().c_str());
        return nullptr;
    }
    probes.push_back(std::move(probe));
    return probes.back().get();
}

bool PortFolder::AddUnusable(int comNumber)
{
    // A symbolic link to /dev/null exists but is no serial line; QFile::link returns false if the
    // entry already exists.
    return QFile::link(QStringLiteral("/dev/null"), dir.filePath(QStringLiteral("COM%1").arg(comNumber)));
}

// FormLoad is skipped when the probe did not start, because `&&` short-circuits.
ProbeAndUtility::ProbeAndUtility(int comNumber, const kx38x::ProbeSimConfig &config)
    : probe(ports.AddProbe(comNumber, config)),
      gui({QStringLiteral("COM=%1").arg(comNumber)}),
      loaded(probe && gui.FormLoad())
{
}

QStringList Frames(const kx38x::ProbeSimulator &probe)
{
    QStringList frames;
    for (const kx38x::WireLogEntry &entry : probe.WireLog())
        frames << QString::fromStdString(entry.frame);
    return frames;
}

std::vector<double> FrameTimes(const kx38x::ProbeSimulator &probe, const QString &frame)
{
    std::vector<double> times;
    for (const kx38x::WireLogEntry &entry : probe.WireLog())
        if (QString::fromStdString(entry.frame) == frame)
            times.push_back(entry.seconds);
    return times;
}

LoopScript::LoopScript(SetAddGui &gui, int timeoutMs) : gui(gui), timeoutMs(timeoutMs)
{
    // The hook records the end for Ended(); it keeps a pointer to this script.
    gui.EndProgram = [this] { ended = true; };
    connect(&timer, &QTimer::timeout, this, &LoopScript::Tick);
}

LoopScript &LoopScript::WaitFor(const QString &what, std::function<bool()> condition, std::function<void()> action)
{
    steps.push_back(Step{what, std::move(condition), std::move(action), -1});
    return *this;
}

LoopScript &LoopScript::After(int ms, std::function<void()> action)
{
    // An After step has no condition; Tick counts its delay from `lastActed`. A step that acted at
    // 2300 ms followed by After(1500) becomes ready at 3800 ms.
    steps.push_back(Step{QStringLiteral("%1 ms later").arg(ms), {}, std::move(action), ms});
    return *this;
}

bool LoopScript::Run()
{
    clock.start();
    timer.start(10);
    gui.show();
    // PollProbe returns only once the window is unloaded, so every step runs from the timer's
    // ticks inside that loop.
    gui.PollProbe();
    timer.stop();
    // Let what the window posted on its way out run, and give the probe's
    // thread time to log the unload's last frame.
    QTest::qWait(300);
    // Fails on a timeout, and also when the window ended before every step had acted.
    return failure.isEmpty() && next == steps.size();
}

void LoopScript::Tick()
{
    // Watchers sample on every tick, even while the window is ending.
    for (auto &watcher : watchers)
        watcher();
    // Once the window is ending, neither a step nor the timeout acts, so close() is not called
    // again.
    if (gui.Ending)
        return;
    if (clock.elapsed() > timeoutMs) {
        // The timeout counts from the start of Run, not from the start of the step.
        failure = next < steps.size() ? QStringLiteral("timed out waiting for: ") + steps[next].what
                                      : QStringLiteral("timed out");
        gui.close();
        return;
    }
    if (next >= steps.size()) {
        // The window is closed on the first tick after the last step has acted.
        gui.close();
        return;
    }
    Step &step = steps[next];
    const bool ready = step.afterMs >= 0 ? clock.elapsed() - lastActed >= step.afterMs : step.condition();
    if (!ready)
        return;
    // `next` is advanced before the action runs. A tick that arrives during the action, for
    // example from a nested event loop, therefore moves on instead of repeating this step.
    ++next;
    lastActed = clock.elapsed();
    if (step.action)
        step.action();
}
