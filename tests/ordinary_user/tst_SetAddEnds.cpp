// Every way SetAddKX380 ends by itself gives its port back to the user who
// ran it.
#include "UserRun.h"

#include "SetAddGui.h"
#include "XPControls.h"

#include <QApplication>
#include <QtTest>

enum class Ending { Exit, CloseBox };
Q_DECLARE_METATYPE(Ending)

namespace {

constexpr int Com = 4;

// The utility as its main runs it with "COM=4", ended once the probe is
// shown.
int RunSetAdd(Ending ending)
{
    SetAddGui window(QStringList{QStringLiteral("COM=%1").arg(Com)});
    if (!window.FormLoad())
        return 1;
    window.show();
    ActWhen([&] { return window.ProbeOnline; }, [&] {
        if (ending == Ending::Exit)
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
    QTest::addColumn<Ending>("ending");
    QTest::newRow("Exit") << Ending::Exit;
    QTest::newRow("closeBox") << Ending::CloseBox;
}

void TestSetAddEnds::endings()
{
    QFETCH(Ending, ending);
    VerifyPortGivenBack(RunAndReopen(Com, kx38x::ProbeSimConfig(), [ending] { return RunSetAdd(ending); }));
}

QTEST_APPLESS_MAIN(TestSetAddEnds)
#include "tst_SetAddEnds.moc"
