// WinKX380 run by an ordinary user from a terminal and killed there (Ctrl-C,
// SIGTERM, SIGKILL) cannot give its port back; the virtual probe frees the
// line once the program's side is closed, so the user's next program gets
// the port and reaches the probe. Only a line that a running program holds
// stays busy.
#include "UserRun.h"

#include "OrdinaryUser.h"
#include "TVX_KX38X.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>

#include <csignal>

#include <unistd.h>

namespace {

constexpr int Com = 5;

// What the user's next program gets from the library: AllOk once the probe
// answered, CommportBusy while the port stays busy for a second.
int NextProgram()
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        ProbeHandle handle = 0;
        const int status = TVX_CreateProbe("KX380", &handle, "COM5");
        if (status == AllOk)
            TVX_RemoveProbe(handle);
        if (status != CommportBusy || clock.elapsed() > 1000)
            return status;
        QThread::msleep(10);
    }
}

}  // namespace

class TestKilledProgram : public QObject {
    Q_OBJECT
private slots:
    void nextProgramGetsThePort_data();
    void nextProgramGetsThePort();
};

void TestKilledProgram::nextProgramGetsThePort_data()
{
    QTest::addColumn<int>("signal");  // 0: the program keeps running
    QTest::addColumn<int>("next");
    QTest::newRow("Ctrl-C") << int(SIGINT) << int(AllOk);
    QTest::newRow("SIGTERM") << int(SIGTERM) << int(AllOk);
    QTest::newRow("SIGKILL") << int(SIGKILL) << int(AllOk);
    QTest::newRow("still running") << 0 << int(CommportBusy);
}

void TestKilledProgram::nextProgramGetsThePort()
{
    QFETCH(int, signal);
    QFETCH(int, next);
    UserProbe probe(Com, kx38x::ProbeSimConfig());
    QVERIFY2(probe.Error().isEmpty(), qPrintable(probe.Error()));
    kx38x::ProbeSimulator &sim = probe.Sim();

    const pid_t program = ordinaryuser::Start([&] {
        if (::chdir(probe.WorkPath().constData()) != 0)
            return 1;
        ::execl(WINKX380_EXE, "WinKX380", "COM=5", static_cast<char *>(nullptr));
        return 2;
    });
    QVERIFY(program > 0);
    bool running = true;
    const auto end = qScopeGuard([&] {  // whatever the checks find
        if (running) {
            ::kill(program, SIGKILL);
            ordinaryuser::Wait(program);
        }
    });
    QVERIFY2(sim.WaitForFrame("#00?T*", 30000, 2), "WinKX380 did not measure");
    if (signal) {
        ::kill(program, signal);
        running = false;
        QCOMPARE(ordinaryuser::Wait(program), ordinaryuser::KilledBy + signal);
    }
    QCOMPARE(ordinaryuser::Run(NextProgram), next);
}

QTEST_APPLESS_MAIN(TestKilledProgram)
#include "tst_KilledProgram.moc"
