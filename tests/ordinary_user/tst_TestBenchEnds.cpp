// Every way the driver test bench ends gives its port back to the user who
// ran it, with the probe still connected (the bench never disconnects it).
#include "UserRun.h"

#include "TestDllForm.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

enum class Ending { Exit, CloseBoxWhilePolling };
Q_DECLARE_METATYPE(Ending)

namespace {

// The bench connects on COM1; its main ends by returning.
int RunTestBench(Ending ending)
{
    TestDllForm form;
    form.show();
    auto click = [&form](int index) { QTest::mouseClick(form.cmdExec[index], Qt::LeftButton); };
    ActWhen([] { return true; }, [=] { click(0); });  // Connect
    ActWhen([&form] { return form.cmdExec[1]->isEnabled(); }, [=, &form] {
        if (ending == Ending::Exit) {
            click(9);
            return;
        }
        click(6);  // Total Field
        ActWhen([&form] { return form.lbDisplay[0]->text() == QLatin1String("50"); }, [&form] { form.close(); });
    });
    return QApplication::exec();
}

}  // namespace

class TestTestBenchEnds : public QObject {
    Q_OBJECT
private slots:
    void endings_data();
    void endings();
};

void TestTestBenchEnds::endings_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::newRow("Exit") << Ending::Exit;
    QTest::newRow("closeBoxWhilePolling") << Ending::CloseBoxWhilePolling;
}

void TestTestBenchEnds::endings()
{
    QFETCH(Ending, ending);
    VerifyPortGivenBack(RunAndReopen(1, kx38x::ProbeSimConfig(), [ending] { return RunTestBench(ending); }));
}

QTEST_APPLESS_MAIN(TestTestBenchEnds)
#include "tst_TestBenchEnds.moc"
