// WinKX380 run by an ordinary user from a terminal and killed there (Ctrl-C,
// SIGTERM, SIGKILL) cannot give its port back; the virtual probe frees the
// line once the program's side is closed, so the user's next program gets
// the port and reaches the probe. Only a line that a running program holds
// stays busy.
#include "OrdinaryUser.h"
#include "PortNames.h"
#include "ProbeSimulator.h"
#include "TVX_KX38X.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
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
    QTemporaryDir ports(QDir::tempPath() + QStringLiteral("/kx38x-ports-XXXXXX"));
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/kx38x-user-XXXXXX"));
    QVERIFY(ports.isValid() && work.isValid());
    const std::string folder = QFile::encodeName(ports.path()).toStdString();
    const QByteArray workPath = QFile::encodeName(work.path());
    kx38x::ProbeSimulator sim;
    QVERIFY2(sim.Start(folder, Com), sim.ErrorText().c_str());
    QVERIFY(ordinaryuser::HandLineTo(sim.SlavePath(), folder));
    if (ordinaryuser::Dropping())
        QVERIFY(::chown(workPath.constData(), ordinaryuser::Uid(), ordinaryuser::Gid()) == 0);
    qputenv(kx38x::kPortsFolderVariable, QByteArray::fromStdString(folder));

    const pid_t program = ordinaryuser::Start([&] {
        if (::chdir(workPath.constData()) != 0)
            return 1;
        ::execl(WINKX380_EXE, "WinKX380", "COM=5", static_cast<char *>(nullptr));
        return 2;
    });
    QVERIFY(program > 0);
    const bool measuring = sim.WaitForFrame("#00?T*", 30000, 2);
    if (signal || !measuring)
        ::kill(program, signal ? signal : SIGKILL);
    if (signal)
        QCOMPARE(ordinaryuser::Wait(program), ordinaryuser::KilledBy + signal);
    QVERIFY2(measuring, "WinKX380 did not measure");

    QCOMPARE(ordinaryuser::Run(NextProgram), next);
    if (!signal) {
        ::kill(program, SIGKILL);
        ordinaryuser::Wait(program);
    }
    sim.Stop();
    qunsetenv(kx38x::kPortsFolderVariable);
}

QTEST_APPLESS_MAIN(TestKilledProgram)
#include "tst_KilledProgram.moc"
