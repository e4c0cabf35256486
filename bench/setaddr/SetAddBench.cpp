// Runs SetAddKX380 against the virtual probe (9600-baud pacing) and prints
// the CPU share of one core that its process uses while it polls the probe
// and while the line is dead (the probe gone, the utility looking for it).
//
//   build/bin/bench_setaddr
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "ProbeSimulator.h"

namespace {

double MonotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// User + system CPU seconds of a process (all its threads), from /proc.
double ProcessCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

double CpuPercentOver(qint64 pid, double seconds)
{
    const double cpu0 = ProcessCpuSeconds(pid), wall0 = MonotonicSeconds();
    QThread::msleep(static_cast<unsigned long>(seconds * 1000));
    const double cpu1 = ProcessCpuSeconds(pid), wall1 = MonotonicSeconds();
    return 100.0 * (cpu1 - cpu0) / (wall1 - wall0);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir ports;
    kx38x::ProbeSimConfig config;
    config.pacing = true;
    kx38x::ProbeSimulator sim(config);
    if (!sim.Start(ports.path().toStdString(), 1)) {
        std::fprintf(stderr, "virtual probe: %s\n", sim.ErrorText().c_str());
        return 1;
    }

    QProcess utility;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KX38X_PORTS"), ports.path());
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    utility.setProcessEnvironment(env);
    utility.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    utility.start(QStringLiteral(SETADD_PROGRAM), {QStringLiteral("COM=1")});
    if (!utility.waitForStarted()) {
        std::fprintf(stderr, "cannot start %s\n", SETADD_PROGRAM);
        return 1;
    }
    const qint64 pid = utility.processId();
    // Past the first cycle of queries.
    for (int i = 0; i < 200 && sim.CountFrames("#00?s*") < 2; ++i)
        QThread::msleep(100);

    std::printf("SetAddKX380 against the virtual probe at 9600-baud pacing\n");
    std::printf("polling the probe, 24 s (two cycles): CPU %.2f %%\n", CpuPercentOver(pid, 24));
    std::fflush(stdout);
    sim.Stop();
    // Measured inside the connection series (one try a second), before the
    // tenth try asks whether to switch off: an open question costs nothing.
    QThread::msleep(1500);
    std::printf("line dead (virtual probe stopped), 7 s of connection tries: CPU %.2f %%\n",
                CpuPercentOver(pid, 7));
    std::fflush(stdout);
    utility.kill();
    utility.waitForFinished();
    return 0;
}
