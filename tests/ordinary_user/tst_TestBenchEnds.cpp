// Every way the driver test bench ends gives its port back to the user who
// ran it, with the probe still connected (the bench never disconnects it).
#include "UserRun.h"

#include "TestDllForm.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// The bench as its main runs it (it connects on COM1): Connect, then Exit,
// or Total Field and the close box once a reading is shown.
int RunTestBench(const QString &ending)
{
    TestDllForm form;
    form.show();
    auto click = [&form](int index) { QTest::mouseClick(form.cmdExec[index], Qt::LeftButton); };
    ActWhen([] { return true; }, [=] { click(0); });
    ActWhen([&form] { return form.cmdExec[1]->isEnabled(); }, [=, &form] {
        if (ending == QLatin1String("Exit")) {
            click(9);
            return;
        }
        click(6);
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
    QTest::addColumn<QString>("ending");
    for (const char *ending : {"Exit", "closeBoxWhilePolling"})
        QTest::newRow(ending) << QString::fromLatin1(ending);
}

void TestTestBenchEnds::endings()
{
    QFETCH(QString, ending);
    VerifyPortGivenBack(RunAndReopen(1, kx38x::ProbeSimConfig(), ending));
}

KX38X_USER_RUN_MAIN(TestTestBenchEnds, RunTestBench)
#include "tst_TestBenchEnds.moc"
