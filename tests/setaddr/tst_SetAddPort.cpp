// The address utility's serial control and its choice of port.
#include "CommControl.h"
#include "MessageBoxAnswerer.h"
#include "SetAddGui.h"
#include "SetAddTestSupport.h"

#include <QThread>
#include <QtTest>

namespace {

// Splits a comma list into COM numbers, dropping empty parts, so "" gives an empty list and "0,2"
// gives 0 and 2; a part that is not a number reads as 0.
QList<int> Numbers(const QString &text)
{
    QList<int> numbers;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        numbers << part.toInt();
    return numbers;
}

// Waits without the event loop: the control must fetch bytes by itself.
int WaitForBytes(CommControl &comm, int count, int timeoutMs)
{
    // The loop sleeps 1 ms between checks and never runs the event loop, so bytes only arrive if
    // the control reads the line on its own. The return value is the count when the loop stops,
    // which is below count on a timeout; that lets the caller's comparison report it.
    QElapsedTimer timer;
    timer.start();
    while (comm.InBufferCount() < count && timer.elapsed() < timeoutMs)
        QThread::msleep(1);
    return comm.InBufferCount();
}

}  // namespace

class tst_SetAddPort : public QObject
{
    Q_OBJECT
private slots:
    void ControlFailures();
    void ControlLine();
    void PortChoice_data();
    void PortChoice();
};

// The folder holds COM2 as something that is not a serial line and COM3 as a probe; COM1 stays
// absent.
void tst_SetAddPort::ControlFailures()
{
    PortFolder ports;
    QVERIFY(ports.IsValid());
    QVERIFY(ports.AddUnusable(2));
    QVERIFY(ports.AddProbe(3));

    CommControl comm;
    // Port numbers below 0 or above kHighestPort are refused when set, before any open is tried.
    QCOMPARE(comm.SetCommPort(-1), CommControl::InvalidPropertyValue);
    QCOMPARE(comm.SetCommPort(CommControl::kHighestPort + 1), CommControl::InvalidPropertyValue);
    // Settings need a known parity letter and all four fields; a bad letter or a missing stop-bit
    // field is refused.
    QCOMPARE(comm.SetSettings(QStringLiteral("9600,x,8,1")), CommControl::InvalidPropertyValue);
    QCOMPARE(comm.SetSettings(QStringLiteral("9600,n,8")), CommControl::InvalidPropertyValue);
    QCOMPARE(comm.SetSettings(QStringLiteral("9600,n,8,1")), CommControl::NoError);

    // Setting the port does not check that it exists. The failure only shows when the port is
    // opened, and COM1 then gives InvalidPortNumber.
    QCOMPARE(comm.SetCommPort(1), CommControl::NoError);
    QCOMPARE(comm.SetPortOpen(true), CommControl::InvalidPortNumber);  // no such port
    QCOMPARE(comm.SetCommPort(2), CommControl::NoError);
    QCOMPARE(comm.SetPortOpen(true), CommControl::DeviceUnavailable);  // not a serial line
    QVERIFY(!comm.PortOpen());

    // A line that another program holds is unavailable too.
    CommControl first, second;
    QCOMPARE(first.SetCommPort(3), CommControl::NoError);
    QCOMPARE(first.SetPortOpen(true), CommControl::NoError);
    QCOMPARE(second.SetCommPort(3), CommControl::NoError);
    QCOMPARE(second.SetPortOpen(true), CommControl::DeviceUnavailable);
    // While a port is open its number cannot be changed.
    QCOMPARE(first.SetCommPort(4), CommControl::PortAlreadyOpen);
}

void tst_SetAddPort::ControlLine()
{
    PortFolder ports;
    kx38x::ProbeSimulator *probe = ports.AddProbe(0);
    QVERIFY(probe);

    CommControl comm;
    // The binary mode is set before reading, so the reply comes back as raw bytes.
    QCOMPARE(comm.SetCommPort(0), CommControl::NoError);  // COM0 is a port like any other
    QCOMPARE(comm.SetSettings(QStringLiteral("9600,n,8,1")), CommControl::NoError);
    QCOMPARE(comm.SetPortOpen(true), CommControl::NoError);
    comm.SetInputMode(CommControl::InputModeBinary);
    // The device itself is opened, not the link in the folder.
    QCOMPARE(comm.DevicePath(), QString::fromStdString(probe->SlavePath()));

    // The version query is answered with 18 bytes that start with 'v'.
    comm.Output(QByteArrayLiteral("#00?v*"));
    QVERIFY(probe->WaitForFrame("#00?v*", 2000));
    QCOMPARE(WaitForBytes(comm, 18, 2000), 18);
    // Input empties the buffer: afterwards the count is 0 and a second call returns nothing.
    const QByteArray reply = comm.Input();
    QCOMPARE(reply.size(), 18);
    QCOMPARE(reply.at(0), 'v');
    QCOMPARE(comm.InBufferCount(), 0);
    QVERIFY(comm.Input().isEmpty());

    // Bytes outside ASCII come through unchanged.
    comm.Output(QByteArrayLiteral("#00?b*"));
    // This reply ends in 0x80, a byte above ASCII, which must arrive as it was sent.
    QCOMPARE(WaitForBytes(comm, 3, 2000), 3);
    QCOMPARE(comm.Input(), QByteArray("b\x02\x80", 3));
}

void tst_SetAddPort::PortChoice_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("probes");    // COM numbers with a probe
    QTest::addColumn<QString>("unusable");  // COM numbers that are no serial line
    QTest::addColumn<QString>("message");   // "" when the port opens
    QTest::addColumn<int>("port");

    // A port named with COM= that is missing, or is no serial line, is reported and not replaced
    // by a scan, even with a probe on COM4.
    QTest::newRow("COM=3 without COM3") << "COM=3" << "4" << "" << "COMM PORT3  Not Available" << -1;
    QTest::newRow("COM=3 unusable") << "COM=3" << "4" << "3" << "COMM PORT3  Not Available" << -1;
    QTest::newRow("no port") << "" << "" << "" << "No COMM PORTs Available" << -1;
    // The scan stops after COM10, so a probe on COM11 is never found.
    QTest::newRow("COM11 is not tried") << "" << "11" << "" << "No COMM PORTs Available" << -1;
    // Only the first digit after COM= is read, so COM=12 opens COM1.
    QTest::newRow("COM=12 selects COM1") << "COM=12" << "1" << "" << "" << 1;
    QTest::newRow("COMM= wins") << "COM=4 COMM=5" << "4,5" << "" << "" << 5;
    QTest::newRow("non-digit is COM0") << "COM=x" << "0,1" << "" << "" << 0;
    QTest::newRow("scan starts at COM0") << "" << "0,2" << "" << "" << 0;
    QTest::newRow("scan skips missing and unusable") << "" << "3" << "1" << "" << 3;
    QTest::newRow("COM10 is the last tried") << "" << "10" << "" << "" << 10;
}

void tst_SetAddPort::PortChoice()
{
    QFETCH(QString, arguments);
    QFETCH(QString, probes);
    QFETCH(QString, unusable);
    QFETCH(QString, message);
    QFETCH(int, port);

    PortFolder ports;
    QList<kx38x::ProbeSimulator *> started;
    for (int n : Numbers(probes)) {
        started << ports.AddProbe(n);
        QVERIFY(started.last());
    }
    for (int n : Numbers(unusable))
        QVERIFY(ports.AddUnusable(n));

    MessageBoxAnswerer answerer;
    // The argument string is split on blanks as a command line. FormLoad returns false when no
    // port opened, and it shows one critical box naming the port.
    SetAddGui gui(arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    const bool loaded = gui.FormLoad();

    if (message.isEmpty()) {
        QVERIFY(loaded);
        QCOMPARE(answerer.Count(), 0);
        QVERIFY(gui.MSComm1.PortOpen());
        QCOMPARE(gui.MSComm1.CommPort(), port);
        QCOMPARE(gui.MSComm1.Settings(), QStringLiteral("9600,n,8,1"));
        QCOMPARE(gui.MSComm1.InputMode(), CommControl::InputModeBinary);
    } else {
        QVERIFY(!loaded);
        QCOMPARE(answerer.Count(), 1);
        const MessageBoxAnswerer::SeenBox box = answerer.Seen().first();
        QCOMPARE(box.text, message);
        QCOMPARE(box.title, QStringLiteral("SetAddKX380"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY(!gui.MSComm1.PortOpen());
    }
    // Choosing a port sends nothing, and no other port is opened.
    QTest::qWait(100);
    // Each probe's wire log must still be empty after 100 ms, which proves that choosing a port
    // sent no frame.
    for (kx38x::ProbeSimulator *probe : started)
        QVERIFY2(probe->WireLog().empty(), qPrintable(Frames(*probe).join(' ')));
}

QTEST_MAIN(tst_SetAddPort)
#include "tst_SetAddPort.moc"
