// The filter chosen in the filter table reaches the virtual probe through
// the main window's poll loop, and raises the reading rate to the filter's
// minimum when the rate in use is shorter.
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <string>

#include "CommonRoutines.h"
#include "GuiKX38x.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "ProbeState.h"
#include "SimPort.h"
#include "TempWorkDir.h"
#include "frmFilter.h"

namespace {

constexpr int Com = 83;

// Frames logged from index `from` on.
std::vector<std::string> FramesFrom(const kx38x::ProbeSimulator &sim, size_t from)
{
    const std::vector<kx38x::WireLogEntry> log = sim.WireLog();
    std::vector<std::string> frames;
    for (size_t i = from; i < log.size(); ++i)
        frames.push_back(log[i].frame);
    return frames;
}

} // namespace

class TestFilterOnProbe : public QObject {
    Q_OBJECT
private slots:
    void chosenFilterReachesProbe_data();
    void chosenFilterReachesProbe();
};

void TestFilterOnProbe::chosenFilterReachesProbe_data()
{
    QTest::addColumn<float>("rate");
    QTest::addColumn<float>("rateAfter");
    QTest::newRow("0.1 s rises to F5's 0.2 s") << 0.1f << 0.2f;
    QTest::newRow("1 s stays") << 1.0f << 1.0f;
}

void TestFilterOnProbe::chosenFilterReachesProbe()
{
    QFETCH(float, rate);
    QFETCH(float, rateAfter);

    TempWorkDir work;
    SetParamDefaultTables();
    ParamDefaults();
    ValidateParams();
    ProbeLink = ProbeLinkData();
    ProbeState = ProbeStateData();
    ParamRecord.FilterNumber = 1;
    ParamRecord.ReadingRate = rate;
    ParamRecord.ComPort = Com;
    QList<int> exits;
    GuiKX38x::SetProcessExitHook([&](int code) { exits.append(code); });

    kx38x::ProbeSimConfig config;
    config.pacing = false;
    SimPort sim(Com, config);
    QVERIFY2(sim.Started(), qPrintable(sim.Error()));

    {
        GuiKX38x window;
        window.FormLoad();
        QVERIFY(exits.isEmpty());

        // Once readings run: open the table from the menu (F1), move the
        // cursor to F5 and confirm it; then wait for what the loop sends.
        enum { Connecting, Confirmed, Done } phase = Connecting;
        size_t confirmedAt = 0;
        QElapsedTimer elapsed;
        elapsed.start();
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&]() {
            if (elapsed.elapsed() > 10000)
                ProbeLink.ExitRequested = true;
            if (phase == Connecting && ProbeLink.InitDone && sim.Sim().CountFrames("#00?T*") >= 2) {
                QMetaObject::invokeMethod(&window, "on_mFilter_triggered");
                for (int i = 0; i < 4; ++i)
                    QTest::keyClick(FilterWindow->focusWidget(), Qt::Key_Down);
                confirmedAt = sim.Sim().WireLog().size();
                QTest::keyClick(FilterWindow->focusWidget(), Qt::Key_Return);
                phase = Confirmed;
            } else if (phase == Confirmed) {
                const std::vector<std::string> after = FramesFrom(sim.Sim(), confirmedAt);
                if (std::find(after.begin(), after.end(), "#00f4*") != after.end()) {
                    phase = Done;
                    ProbeLink.ExitRequested = true;
                }
            }
        });
        driver.start();
        window.FormActivate();
        driver.stop();

        QCOMPARE(int(phase), int(Done));
        // The next step sends the filter: at most a reading already under
        // way comes first.
        const std::vector<std::string> after = FramesFrom(sim.Sim(), confirmedAt);
        const size_t f4 = std::find(after.begin(), after.end(), "#00f4*") - after.begin();
        QVERIFY2(f4 <= 1, qPrintable(QString::fromStdString(after.front())));
        QCOMPARE(int(ParamRecord.FilterNumber), 5);
        QCOMPARE(FilterWindow->filterIndex, short(5));
        QCOMPARE(ProbeLink.RateInForce, rateAfter);
        QCOMPARE(ParamRecord.ReadingRate, rateAfter);
        FilterWindow->hide();
    }
    GuiKX38x::SetProcessExitHook(nullptr);
}

QTEST_MAIN(TestFilterOnProbe)
#include "tst_FilterOnProbe.moc"
