// Every text of the driver test bench fits the widget that draws it (the
// bench speaks English only), after each of its buttons and while it polls.
#include "TestDllForm.h"

#include "FormTexts.h"
#include "MessageBoxAnswerer.h"
#include "SimPort.h"
#include "TVX_KX38X.h"
#include "TextFitCheck.h"

#include <QLocale>
#include <QtTest>

// Checks, for each state of the bench, that every text fits the widget that draws it.
class TestTestDllTexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        // Sets up the form texts once, as the bench does at its start.
        FormTexts::SetUp();  // as the bench starts
    }
    void everyState_data();
    void everyState();
};

void TestTestDllTexts::everyState_data()
{
    QTest::addColumn<QList<int>>("clicks");  // cmdExec indexes, in order
    QTest::addColumn<bool>("probe");         // a probe answers on COM1
    QTest::newRow("started") << QList<int>{} << true;
    // The simulator sits on COM2, so Connect fails and leaves its error text in the status line.
    QTest::newRow("no probe") << QList<int>{0} << false;
    QTest::newRow("connected") << QList<int>{0} << true;
    QTest::newRow("firmware") << QList<int>{0, 1} << true;
    QTest::newRow("model") << QList<int>{0, 2} << true;
    QTest::newRow("calibration date") << QList<int>{0, 3} << true;
    QTest::newRow("battery") << QList<int>{0, 4} << true;
    QTest::newRow("temperature") << QList<int>{0, 5} << true;
    QTest::newRow("total polling") << QList<int>{0, 6} << true;
    QTest::newRow("axis polling") << QList<int>{0, 7} << true;
    QTest::newRow("disconnected") << QList<int>{0, 8} << true;
}

void TestTestDllTexts::everyState()
{
    QFETCH(QList<int>, clicks);
    QFETCH(bool, probe);
    kx38x::ProbeSimConfig config;
    config.pacing = false;
    // A long model name, so the model display is checked with a wide text.
    config.identity.model = "KX380 Electric field probe 100 kHz - 6 GHz!";
    std::unique_ptr<SimPort> port;
    if (probe) {
        port = std::make_unique<SimPort>(1, config);
        QVERIFY2(port->Started(), qPrintable(port->Error()));
    } else {
        port = std::make_unique<SimPort>(2, config);  // nothing on COM1
    }
    TestDllForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    MessageBoxAnswerer answerer;
    for (int i : clicks)
        QTest::mouseClick(form.cmdExec[i], Qt::LeftButton);
    // Gives reads and polling time to fill the displays before measuring.
    QTest::qWait(400);

    // Returns one line per text that overflows. Each is printed so that all of them show up in the
    // log.
    const QStringList overflows = TextOverflows(&form, QStringLiteral("Test_TVX_KX38X_DLL"), QStringLiteral("en"));
    for (const QString &line : overflows)
        qWarning("%s", qPrintable(line));
    // A polling row ends with its polling button, so clicking it again stops the timer.
    if (form.TimerT.isActive() || form.TimerAxis.isActive())
        QTest::mouseClick(form.cmdExec[clicks.last()], Qt::LeftButton);  // stops the polling
    // Polling is stopped and the probe released before the verdict, so a failed check does not
    // leave COM1 held for the next row.
    if (form.ProbeHandle() != 0)
        TVX_RemoveProbe(form.ProbeHandle());
    QVERIFY2(overflows.isEmpty(), qPrintable(QStringLiteral("%1 texts do not fit").arg(overflows.size())));
}

QTEST_MAIN(TestTestDllTexts)
#include "tst_TestDllTexts.moc"
