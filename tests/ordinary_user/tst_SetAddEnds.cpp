// Every way SetAddKX380 ends by itself gives its port back to the user who
// ran it.
#include "UserRun.h"

#include "SetAddGui.h"
#include "XPControls.h"

#include <QApplication>
#include <QtTest>

namespace {

constexpr int Com = 4;

// The utility as its main runs it with "COM=4", ended by Exit or the close
// box once the probe is shown.
int RunSetAdd(const QString &ending)
{
    SetAddGui window(QStringList{QStringLiteral("COM=%1").arg(Com)});
    if (!window.FormLoad())
        return 1;
    window.show();
    ActWhen([&] { return window.ProbeOnline; }, [&] {
        if (ending == QLatin1String("Exit"))
            QTest::mouseClick(window.CBExit, Qt::LeftButton);
        else
            window.close();
    });
    return QApplication::exec();
}

}  // namespace

class TestSetAddEnds : public QObject {
    Q_OBJECT
private slots:
    void endings_data();
    void endings();
};

void TestSetAddEnds::endings_data()
{
    QTest::addColumn<QString>("ending");
    for (const char *ending : {"Exit", "closeBox"})
        QTest::newRow(ending) << QString::fromLatin1(ending);
}

void TestSetAddEnds::endings()
{
    QFETCH(QString, ending);
    VerifyPortGivenBack(RunAndReopen(Com, kx38x::ProbeSimConfig(), ending));
}

KX38X_USER_RUN_MAIN(TestSetAddEnds, RunSetAdd)
#include "tst_SetAddEnds.moc"
