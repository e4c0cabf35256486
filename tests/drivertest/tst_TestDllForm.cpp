// The driver test bench window against the virtual probe on COM1.
#include "TestDllForm.h"

#include "MessageBoxAnswerer.h"
#include "SimPort.h"
#include "TVX_KX38X.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QSerialPort>
#include <QtTest>

#include <memory>

namespace {

// Builds a simulator config with pacing off and the given model name. Rows that need an
// unsupported probe pass "EP600" instead of the default "KX380".
kx38x::ProbeSimConfig FastProbe(const std::string &model = "KX380")
{
    kx38x::ProbeSimConfig c;
    c.pacing = false;
    c.identity.model = model;
    return c;
}

// Left-clicks one of the form's cmdExec buttons. In these tests index 0 is Connect, 1 to 5 are
// single reads, 6 and 7 toggle polling, 8 disconnects and 9 is Exit.
void Click(TestDllForm &form, int index) { QTest::mouseClick(form.cmdExec[index], Qt::LeftButton); }

// Returns true only when the whole button row matches the given state. Connect (0) must be enabled
// only while disconnected, Exit (9) must always be enabled, and buttons 1 to 8 must be enabled
// only while connected.
bool ButtonsConnected(const TestDllForm &form, bool connected)
{
    if (form.cmdExec[0]->isEnabled() == connected || !form.cmdExec[9]->isEnabled())
        return false;
    for (int i = 1; i <= 8; ++i)
        if (form.cmdExec[i]->isEnabled() != connected)
            return false;
    return true;
}

}  // namespace

class TestTestDllForm : public QObject {
    Q_OBJECT
private slots:
    // Starts from the C locale, so that displayed numbers use a known separator; numbersInLocale
    // changes the default per row.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    // Undoes what single tests change. Several of them set the timeout to 0 so that a silent probe
    // fails at once, and numbersInLocale switches the locale.
    void cleanup()
    {
        TVX_SetTimeout(500);
        QLocale::setDefault(QLocale::c());
    }

    void statusText_data();
    void statusText();
    void failingConnect_data();
    void failingConnect();
    void connectAndButtons();
    void totalPolling();
    void axisPolling();
    void numbersInLocale_data();
    void numbersInLocale();
    void closeWhilePolling();
};

// Rows cover the first, a middle and the last known code, plus 19 and -1, which must give an empty
// text.
void TestTestDllForm::statusText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "0 - All ok";
    QTest::newRow("2") << 2 << "2 - Unable open post";
    QTest::newRow("8") << 8 << "8 - Timeout occurred";
    QTest::newRow("18") << 18 << "18 - Error purging commport";
    QTest::newRow("19") << 19 << "";
    QTest::newRow("-1") << -1 << "";
}

void TestTestDllForm::statusText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    TestDllForm form;
    MessageBoxAnswerer answerer;
    // Without show, no message box may appear for any code, including 0.
    QCOMPARE(form.StatusText(code, false), text);
    QCOMPARE(answerer.Count(), 0);
    // With show: a box for codes above 0 only.
    QCOMPARE(form.StatusText(code, true), text);
    // A box appears only for codes 1 to 18. For example, 8 gives one box; 0, 19 and -1 give none.
    const int boxes = code > 0 && code <= 18 ? 1 : 0;
    QCOMPARE(answerer.Count(), boxes);
    if (boxes) {
        QCOMPARE(answerer.Seen()[0].title, QString("Test DLL"));
        QCOMPARE(answerer.Seen()[0].text, text);
        QCOMPARE(answerer.Seen()[0].icon, QMessageBox::Critical);
    }
}

void TestTestDllForm::failingConnect_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("text");
    QTest::newRow("no COM1") << "none" << "2 - Unable open post";
    QTest::newRow("COM1 busy") << "busy" << "7 - Commport busy";
    QTest::newRow("other family") << "foreign" << "14 - Probe not supported";
}

// Three ways for Connect on COM1 to fail, each with its own status text.
void TestTestDllForm::failingConnect()
{
    QFETCH(QString, situation);
    QFETCH(QString, text);
    std::unique_ptr<SimPort> port;
    // Declared outside the branch so that it stays open, keeping the port taken, until the test
    // ends.
    QSerialPort holder;
    if (situation == "none") {
        port = std::make_unique<SimPort>(2, FastProbe());  // a probe, but on COM2
    } else {
        port = std::make_unique<SimPort>(1, FastProbe(situation == "foreign" ? "EP600" : "KX380"));
    }
    QVERIFY2(port->Started(), qPrintable(port->Error()));
    if (situation == "busy") {
        // Opening the simulator's slave device first makes the library find COM1 busy.
        holder.setPortName(QString::fromStdString(port->Sim().SlavePath()));
        QVERIFY(holder.open(QIODevice::ReadWrite));
    }

    TestDllForm form;
    form.show();
    MessageBoxAnswerer answerer;
    // One Connect click must give exactly one critical box, the same text in the status line, no
    // connected buttons and a handle of -1.
    Click(form, 0);
    QCOMPARE(answerer.Count(), 1);
    QCOMPARE(answerer.Seen()[0].title, QString("Test DLL"));
    QCOMPARE(answerer.Seen()[0].text, text);
    QCOMPARE(answerer.Seen()[0].icon, QMessageBox::Critical);
    QCOMPARE(form.Label2->text(), text);
    QVERIFY(ButtonsConnected(form, false));
    QCOMPARE(form.ProbeHandle(), -1);

    if (situation == "foreign") {
        // The library released the port: Connect works again at once.
        kx38x::ProbeIdentity id = port->Sim().Config().identity;
        id.model = "KX380";
        port->Sim().SetIdentity(id);
        Click(form, 0);
        QCOMPARE(form.Label2->text(), QString("0 - All ok"));
        QCOMPARE(answerer.Count(), 1);
        QVERIFY(ButtonsConnected(form, true));
        // Removes the probe so COM1 is free for the next test.
        QCOMPARE(TVX_RemoveProbe(form.ProbeHandle()), 0);
    }
}

void TestTestDllForm::connectAndButtons()
{
    SimPort port(1, FastProbe());
    QVERIFY2(port.Started(), qPrintable(port.Error()));
    TestDllForm form;
    form.show();
    MessageBoxAnswerer answerer;
    QVERIFY(ButtonsConnected(form, false));
    Click(form, 0);
    QCOMPARE(form.Label2->text(), QString("0 - All ok"));
    QVERIFY(ButtonsConnected(form, true));

    // Each single-read button with the text it must show. The model read's expected text keeps its
    // trailing space.
    const struct {
        int button;
        const char *shown;
    } reads[] = {{1, "1.05 03/18"}, {2, "KX380 "}, {3, "12/06/18"}, {4, "3"}, {5, "30.35211"}};
    for (const auto &r : reads) {
        // Cleared first, so the compared text comes from this click and not from an earlier read.
        form.lbDisplay[3]->clear();
        Click(form, r.button);
        QCOMPARE(form.lbDisplay[3]->text(), QString(r.shown));
        QCOMPARE(form.Label2->text(), QString("0 - All ok"));
    }
    QCOMPARE(answerer.Count(), 0);

    // A failing read shows 0, the box and the status line.
    port.Sim().SetFault(kx38x::SimFault::Silent);
    // With a silent probe and no timeout, the battery read fails at once with code 8.
    TVX_SetTimeout(0);
    Click(form, 4);
    QCOMPARE(form.lbDisplay[3]->text(), QString("0"));
    QCOMPARE(form.Label2->text(), QString("8 - Timeout occurred"));
    QCOMPARE(answerer.Count(), 1);
    QCOMPARE(answerer.Seen()[0].text, QString("8 - Timeout occurred"));
    // The fault is cleared before disconnecting, so button 8 runs against a probe that answers.
    port.Sim().SetFault(kx38x::SimFault::None);

    Click(form, 8);
    QCOMPARE(form.Label2->text(), QString("0 - All ok"));
    QVERIFY(ButtonsConnected(form, false));
    int handle = 5;
    // Creating a probe directly on COM1 only succeeds if Disconnect released the port. It is
    // removed again right away.
    QCOMPARE(TVX_CreateProbe("KX381", &handle, "COM1"), 0);  // released
    QCOMPARE(TVX_RemoveProbe(handle), 0);
}

void TestTestDllForm::totalPolling()
{
    SimPort port(1, FastProbe());
    QVERIFY2(port.Started(), qPrintable(port.Error()));
    TestDllForm form;
    form.show();
    MessageBoxAnswerer answerer;
    Click(form, 0);
    QVERIFY(ButtonsConnected(form, true));

    // Button 6 starts total polling on a 50 ms timer and locks the axis and disconnect buttons
    // while it runs.
    Click(form, 6);
    QVERIFY(form.TimerT.isActive());
    QCOMPARE(form.TimerT.interval(), 50);
    QVERIFY(!form.cmdExec[7]->isEnabled());
    QVERIFY(!form.cmdExec[8]->isEnabled());
    QCOMPARE(form.Label2->text(), QString("0 - All ok"));
    // The simulator's default total is 50. SetFields then changes it, and the new value must
    // appear while polling goes on.
    QTRY_COMPARE_WITH_TIMEOUT(form.lbDisplay[0]->text(), QString("50"), 3000);
    port.Sim().SetFields(42.5f, 1, 2, 3);
    QTRY_COMPARE_WITH_TIMEOUT(form.lbDisplay[0]->text(), QString("42.5"), 3000);
    // lbDisplay[1] must stay empty, since total polling shows only lbDisplay[0].
    QVERIFY(form.lbDisplay[1]->text().isEmpty());
    const int before = port.Sim().CountFrames("#00?T*");
    QTest::qWait(500);
    // At 50 ms, 500 ms would give about 10 frames; only 4 are required, which leaves room for a
    // slow machine.
    QVERIFY(port.Sim().CountFrames("#00?T*") >= before + 4);  // every 50 ms or so

    // A probe that stops answering: 0 and the status, no box.
    TVX_SetTimeout(0);
    port.Sim().SetFault(kx38x::SimFault::Silent);
    QTRY_COMPARE_WITH_TIMEOUT(form.Label2->text(), QString("8 - Timeout occurred"), 5000);
    QCOMPARE(form.lbDisplay[0]->text(), QString("0"));
    QCOMPARE(answerer.Count(), 0);
    port.Sim().SetFault(kx38x::SimFault::None);

    // A second click on 6 stops polling and unlocks the other buttons.
    Click(form, 6);
    QVERIFY(!form.TimerT.isActive());
    QVERIFY(form.cmdExec[7]->isEnabled());
    QVERIFY(form.cmdExec[8]->isEnabled());
    QCOMPARE(answerer.Count(), 0);
    QCOMPARE(TVX_RemoveProbe(form.ProbeHandle()), 0);
}

void TestTestDllForm::axisPolling()
{
    SimPort port(1, FastProbe());
    QVERIFY2(port.Started(), qPrintable(port.Error()));
    TestDllForm form;
    form.show();
    Click(form, 0);
    Click(form, 7);
    QVERIFY(form.TimerAxis.isActive());
    QVERIFY(!form.cmdExec[6]->isEnabled());
    QVERIFY(!form.cmdExec[8]->isEnabled());
    // Total 50 and axes 12.5, 0.25 and 299. The test waits for Z, then checks X and Y, which are
    // in lbDisplay[0] and [1].
    port.Sim().SetFields(50, 12.5f, 0.25f, 299);
    QTRY_COMPARE_WITH_TIMEOUT(form.lbDisplay[2]->text(), QString("299"), 3000);
    QCOMPARE(form.lbDisplay[0]->text(), QString("12.5"));
    QCOMPARE(form.lbDisplay[1]->text(), QString("0.25"));
    Click(form, 7);
    QVERIFY(!form.TimerAxis.isActive());
    QVERIFY(form.cmdExec[6]->isEnabled());
    QCOMPARE(TVX_RemoveProbe(form.ProbeHandle()), 0);
}

// Each row gives a locale, three axis values and their expected texts. German and Italian use a
// comma, US English a point, and no row may show grouping.
void TestTestDllForm::numbersInLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("z");
    QTest::addColumn<QStringList>("shown");
    // The user's decimal separator, never a digit grouping: "1.500" would
    // read as 1.5 under German or Italian.
    QTest::newRow("de") << "de_DE" << 1500.0f << 0.5f << 12345.67f << QStringList{"1500", "0,5", "12345,67"};
    QTest::newRow("it") << "it_IT" << 1234567.0f << 0.0001f << 999.999f << QStringList{"1234567", "0,0001", "999,999"};
    QTest::newRow("en") << "en_US" << 1500.0f << 0.5f << 12345.67f << QStringList{"1500", "0.5", "12345.67"};
}

void TestTestDllForm::numbersInLocale()
{
    QFETCH(QString, locale);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, z);
    QFETCH(QStringList, shown);
    QLocale::setDefault(QLocale(locale));
    kx38x::ProbeSimConfig config = FastProbe();
    // Raised to 2e6, which is above the largest row value, 1234567.
    config.identity.fullScale = 2e6f;
    config.x = x;
    config.y = y;
    config.z = z;
    SimPort port(1, config);
    QVERIFY2(port.Started(), qPrintable(port.Error()));
    TestDllForm form;
    form.show();
    Click(form, 0);
    QVERIFY(ButtonsConnected(form, true));
    Click(form, 7);
    QTRY_COMPARE_WITH_TIMEOUT(form.Label2->text(), QString("0 - All ok"), 3000);
    // Waits for the Z display to fill before comparing all three displays.
    QTRY_VERIFY_WITH_TIMEOUT(!form.lbDisplay[2]->text().isEmpty(), 3000);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(form.lbDisplay[i]->text(), shown[i]);
    // Stops axis polling before the probe is removed.
    Click(form, 7);
    QCOMPARE(TVX_RemoveProbe(form.ProbeHandle()), 0);
}

void TestTestDllForm::closeWhilePolling()
{
    SimPort port(1, FastProbe());
    QVERIFY2(port.Started(), qPrintable(port.Error()));
    TestDllForm form;
    form.show();
    Click(form, 0);
    Click(form, 6);
    QTRY_COMPARE_WITH_TIMEOUT(form.lbDisplay[0]->text(), QString("50"), 3000);
    // Exit must wait at least 500 ms while polling before it closes.
    QElapsedTimer clock;
    clock.start();
    Click(form, 9);  // Exit
    // On failure, the message gives the measured time.
    QVERIFY2(clock.elapsed() >= 500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!form.isVisible());
    QVERIFY(!form.TimerT.isActive());
    // No total frame may follow within 200 ms, which shows the polling timer has stopped.
    const int frames = port.Sim().CountFrames("#00?T*");
    QTest::qWait(200);
    QCOMPARE(port.Sim().CountFrames("#00?T*"), frames);
    // Not disconnected: the port is still held.
    int handle = 5;
    // Exit does not disconnect, so a new probe on COM1 gets 7, "Commport busy", and the form's own
    // handle is removed afterwards.
    QCOMPARE(TVX_CreateProbe("KX381", &handle, "COM1"), 7);
    QCOMPARE(TVX_RemoveProbe(form.ProbeHandle()), 0);
}

QTEST_MAIN(TestTestDllForm)
#include "tst_TestDllForm.moc"
