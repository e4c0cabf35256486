// The filter chosen in the filter table reaches the virtual probe through
// the main window's poll loop, and raises the reading rate to the filter's
// minimum when the rate in use is shorter.
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <string>

#include "GuiKX38x.h"
#include "LiveFixture.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "SimPort.h"
#include "TempWorkDir.h"
#include "frmFilter.h"

namespace {

constexpr int Com = 83;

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
    ResetProgramState();
    ParamRecord.FilterNumber = 1;
    ParamRecord.ReadingRate = rate;
    ParamRecord.ComPort = Com;
    ExitRecorder exits;

    kx38x::ProbeSimConfig config;
    config.pacing = false;
    SimPort sim(Com, config);
    QVERIFY2(sim.Started(), qPrintable(sim.Error()));

    GuiKX38x window;
    window.FormLoad();
    QVERIFY(exits.codes.isEmpty());

    // Once readings run: open the table from the menu (F1), move the cursor
    // to F5 and confirm it; then wait for what the loop sends.
    bool confirmed = false;
    std::vector<std::string> after;  // frames since the confirmation
    size_t confirmedAt = 0;
    const bool sent = RunPollLoop(
        window,
        [&]() {
            if (!confirmed) {
                if (ProbeLink.InitDone && sim.Sim().CountFrames("#00?T*") >= 2) {
                    QMetaObject::invokeMethod(&window, "on_mFilter_triggered");
                    for (int i = 0; i < 4; ++i)
                        QTest::keyClick(FilterWindow->focusWidget(), Qt::Key_Down);
                    confirmedAt = sim.Sim().WireLog().size();
                    QTest::keyClick(FilterWindow->focusWidget(), Qt::Key_Return);
                    confirmed = true;
                }
                return false;
            }
            const std::vector<std::string> frames = Frames(sim.Sim());
            after.assign(frames.begin() + static_cast<std::ptrdiff_t>(confirmedAt), frames.end());
            return std::find(after.begin(), after.end(), "#00f4*") != after.end();
        },
        10000);

    QVERIFY(sent);
    // The next step sends the filter: at most a reading already under way
    // comes first.
    const size_t f4 = std::find(after.begin(), after.end(), "#00f4*") - after.begin();
    QVERIFY2(f4 <= 1, qPrintable(QString::fromStdString(after.front())));
    QCOMPARE(int(ParamRecord.FilterNumber), 5);
    QCOMPARE(FilterWindow->filterIndex, short(5));
    QCOMPARE(ProbeLink.RateInForce, rateAfter);
    QCOMPARE(ParamRecord.ReadingRate, rateAfter);
    FilterWindow->hide();
}

QTEST_MAIN(TestFilterOnProbe)
#include "tst_FilterOnProbe.moc"
