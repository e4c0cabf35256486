// The poll loop on a virtual probe over a real pty: the initialisation
// order, readings at the reading rate, battery and temperature every 5 s,
// lost and silent probes, bad replies and a line that goes away.
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <numeric>

#include "CommonRoutines.h"
#include "LiveFixture.h"
#include "Measure.h"
#include "MessageBoxAnswerer.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "ProbeState.h"
#include "SimPort.h"
#include "TempWorkDir.h"
#include "MinGui.h"
#include "RunningAverage.h"
#include "chart.h"
#include "frmPBar.h"

// The global chart window; the logging tests check that it is set, press its Start button and read
// its scene.
extern chart *ChartWindow;

using kx38x::SimFault;

namespace {

// Seconds between consecutive frames equal to `frame`.
std::vector<double> Intervals(const kx38x::ProbeSimulator &sim, const std::string &frame)
{
    // Matching frame times are gathered in wire-log order and then differenced: frames at 1.0, 1.2
    // and 1.4 s give gaps 0.2 and 0.2, and fewer than two frames give no gaps.
    std::vector<double> times, gaps;
    for (const kx38x::WireLogEntry &e : sim.WireLog())
        if (e.frame == frame)
            times.push_back(e.seconds);
    for (size_t i = 1; i < times.size(); ++i)
        gaps.push_back(times[i] - times[i - 1]);
    return gaps;
}

bool Finite(const QRectF &r)
{
    // Used to check that no rectangle was stretched to infinity or NaN by a value that was not a
    // number.
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

double Mean(const std::vector<double> &v)
{
    // Empty input gives 0 instead of a division by zero.
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

}  // namespace

class TestPollLoop : public LiveTest {
    Q_OBJECT

private:
    void Start(kx38x::ProbeSimConfig config = kx38x::ProbeSimConfig())
    {
        // Every test runs with pacing off, whatever config it passes in.
        config.pacing = false;
        sim = std::make_unique<SimPort>(51, config);
        QVERIFY2(sim->Started(), qPrintable(sim->Error()));
        // The window opens the port number that the virtual probe was started on.
        ParamRecord.ComPort = 51;
        window = std::make_unique<GuiKX38x>();
        window->FormLoad();
        // Checked before any poll loop runs, so an exit asked for during FormLoad fails the test
        // here.
        QVERIFY(exits->codes.isEmpty());
    }

    // For a poll loop's condition: starts the log (Plot, then the log's
    // Start) once the probe link is up; true once it holds `records` records.
    bool LogHolds(qsizetype records)
    {
        QPushButton *plot = window->findChild<QPushButton *>("cmdPlot");
        // The presses repeat on each call until ChartRunning turns true, and only once the link is
        // initialised and Plot is enabled; before that the call just returns false.
        if (!ChartRunning && ProbeLink.InitDone && plot->isEnabled()) {
            QTest::mousePress(plot, Qt::LeftButton);
            QTest::mousePress(ChartWindow->findChild<QPushButton *>("cmdStart"), Qt::LeftButton);
        }
        return ChartRunning && ChartLog.MeasureList.size() >= records;
    }

private slots:
    // init and cleanup wrap every test function, so each one starts from ResetProgramState with
    // new helpers.
    void init() { BeginTest(); }

    void cleanup() { EndTest(); }

    void initialisation_data()
    {
        QTest::addColumn<bool>("correctionOff");
        QTest::newRow("correction on") << false;
        QTest::newRow("correction off") << true;
    }

    void initialisation()
    {
        QFETCH(bool, correctionOff);
        ParamRecord.FreqCorrectionOff = correctionOff;
        ParamRecord.CorrectionFreq = 50.0f;
        ParamRecord.FilterNumber = 3;
        ParamRecord.ReadingRate = 1.0f;
        Start();
        // At five times speed, each 5 s battery or temperature period passes in about 1 s of real
        // time, so four temperature queries fit well inside the 20 s limit.
        FastClock fast(5);
        QVERIFY(RunPollLoop(*window, [&]() { return Sim().CountFrames("#00?t*") >= 4; }, 20000));

        // The fixed start-up order is version, serial, the two parameter queries, the filter, the
        // correction (only when it is on), then battery and temperature.
        std::vector<std::string> expected = {"#00?v*", "#00?s*", "#00?p*", "#00?P*", "#00f2*"};
        if (!correctionOff)
            expected.push_back("#00k 5000*");
        expected.push_back("#00?b*");
        expected.push_back("#00?t*");
        const std::vector<std::string> frames = Frames(Sim());
        // The log must hold strictly more frames than the start-up list, so at least one later
        // frame is there to check.
        QVERIFY(frames.size() > expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            QCOMPARE(frames[i], expected[i]);
        // A correction frame is sent at all only when correction is on.
        QVERIFY(std::none_of(frames.begin(), frames.end(),
                             [](const std::string &f) { return f.rfind("#00k ", 0) == 0; }) == correctionOff);

        // Then readings, with temperature and battery in turn every 5 s.
        std::vector<std::string> periodic;
        int readingsBetween = 0;
        std::vector<int> runs;
        // Reading frames are counted into a run, and each periodic frame closes the run before it.
        for (size_t i = expected.size(); i < frames.size(); ++i) {
            if (frames[i] == "#00?T*") {
                ++readingsBetween;
                continue;
            }
            periodic.push_back(frames[i]);
            runs.push_back(readingsBetween);
            readingsBetween = 0;
        }
        QVERIFY(periodic.size() >= 3);
        // After start-up, temperature and battery alternate, starting with temperature.
        for (size_t i = 0; i < periodic.size(); ++i)
            QCOMPARE(periodic[i], std::string(i % 2 == 0 ? "#00?t*" : "#00?b*"));
        // The run before the first periodic query is left out of the bound; every later run must
        // hold 3 to 6 readings.
        for (size_t i = 1; i < runs.size(); ++i)
            QVERIFY2(runs[i] >= 3 && runs[i] <= 6, qPrintable(QString::number(runs[i])));

        QCOMPARE(window->findChild<QLabel *>("lbMisura")->text(), QStringLiteral("50.000"));
        QCOMPARE(window->findChild<QLabel *>("lbFilter")->text(), QStringLiteral("Filter:   F3"));
        QCOMPARE(window->findChild<QLabel *>("lbBat")->text(), QStringLiteral("Bat.:   100 %"));
        QVERIFY(ProbeLink.InitDone);
        QVERIFY(PBarWindow->isHidden());
    }

    void axisModeAtTheReadingRate()
    {
        // In axis mode the loop asks for #00?A* and never for #00?T*, as checked below.
        ParamRecord.XyzMode = true;
        ParamRecord.ReadingRate = 0.2f;
        Start();
        QVERIFY(RunPollLoop(*window, [&]() { return Sim().CountFrames("#00?A*") >= 12; }, 15000));
        QCOMPARE(Sim().CountFrames("#00?T*"), 0);
        QCOMPARE(window->findChild<QLabel *>("lbReadX")->text(), QStringLiteral("30.000"));
        QCOMPARE(window->findChild<QLabel *>("lbReadZ")->text(), QStringLiteral("26.458"));
        QCOMPARE(window->findChild<QLabel *>("lbReadTot")->text(), QStringLiteral("50.000"));
        QVERIFY(!window->findChild<QLabel *>("lbReadX")->isHidden());
        QVERIFY(window->findChild<QLabel *>("lbMisura")->isHidden());
        // The first gap is left out of the mean; the rest must average 0.2 s within 20 ms, the
        // ReadingRate, because no FastClock runs here.
        std::vector<double> gaps = Intervals(Sim(), "#00?A*");
        QVERIFY(gaps.size() >= 10);
        const double mean = Mean(std::vector<double>(gaps.begin() + 1, gaps.end()));
        QVERIFY2(std::abs(mean - 0.2) < 0.02, qPrintable(QString::number(mean)));
    }

    void silentProbe_data()
    {
        QTest::addColumn<bool>("tryAgain");
        QTest::newRow("No ends the program") << false;
        QTest::newRow("Yes starts a new series") << true;
    }

    void silentProbe()
    {
        QFETCH(bool, tryAgain);
        kx38x::ProbeSimConfig config;
        config.fault = SimFault::Silent;
        Start(config);
        MessageBoxAnswerer &answerer = *boxes;
        // One answer is queued for the single question the silent probe leads to: No asks for an
        // exit and Yes starts another series.
        answerer.Queue(MessageBoxAnswerer::Button(tryAgain ? QMessageBox::Yes : QMessageBox::No));
        // At four times speed the ten version attempts take a quarter of their time.
        FastClock fast(4);
        auto *bar = PBarWindow->findChild<QProgressBar *>("PBar");
        // Counted when the box is seen, before it is answered: a sampling
        // timer could miss a box that a loaded machine answers first.
        int versionsAtQuestion = -1;
        int valueAtQuestion = -1;
        answerer.SetOnSeen([&](const MessageBoxAnswerer::SeenBox &) {
            if (versionsAtQuestion < 0) {
                versionsAtQuestion = Sim().CountFrames("#00?v*");
                valueAtQuestion = bar->value();
            }
        });
        // Without a retry the loop ends on the recorded exit; with a retry it waits for the answer
        // plus two version queries beyond the ten of the first series.
        const bool held = RunPollLoop(
            *window,
            [&]() {
                if (!tryAgain)
                    return !exits->codes.isEmpty();
                return answerer.Count() == 1 && Sim().CountFrames("#00?v*") >= 12;
            },
            30000);
        QVERIFY(held);
        // At the question there had been ten version queries and the bar stood at 10, its maximum,
        // so the first series used every attempt.
        QCOMPARE(versionsAtQuestion, 10);
        QCOMPARE(valueAtQuestion, 10);
        QCOMPARE(bar->maximum(), 10);
        QCOMPARE(answerer.Seen().at(0).text,
                 QStringLiteral("KX380 not connected,do you want to try to connect to KX380 again?"));
        QCOMPARE(answerer.Seen().at(0).title, QStringLiteral("Warning"));
        // The serial number is never asked for, because no version reply came.
        QCOMPARE(Sim().CountFrames("#00?s*"), 0);
        if (tryAgain) {
            QVERIFY(ProbeLink.AskBeforeExit);
            // After Yes the bar is shown again and stands at 2, with two version queries of the
            // new series counted by the condition.
            QCOMPARE(bar->value(), 2);
            QVERIFY(!PBarWindow->isHidden());
            QVERIFY(exits->codes.isEmpty());
        } else {
            // With No, AskBeforeExit stays false and the one exit recorded has code 0.
            QVERIFY(!ProbeLink.AskBeforeExit);
            QCOMPARE(exits->codes, QList<int>{0});
        }
    }

    void lostProbeIsReconnected()
    {
        ParamRecord.ReadingRate = 1.0f;
        Start();
        FastClock fast(5);
        int readingsBeforeSilence = -1;
        int readingsAtReconnect = -1;
        bool resumed = false;
        QVERIFY(RunPollLoop(
            *window,
            [&]() {
                // Once three readings have been sent, the probe falls silent, and the number of
                // reading frames at that moment is kept.
                if (readingsBeforeSilence < 0 && Sim().ReadingsSent() >= 3) {
                    Sim().SetFault(SimFault::Silent);
                    readingsBeforeSilence = Sim().CountFrames("#00?T*");
                }
                // A second version query shows the loop is reconnecting; from then on the probe
                // answers again, and the log is cleared so that later counts cover only frames
                // after that point.
                if (readingsBeforeSilence >= 0 && readingsAtReconnect < 0 && Sim().CountFrames("#00?v*") >= 2) {
                    readingsAtReconnect = Sim().CountFrames("#00?T*");
                    Sim().SetFault(SimFault::None);
                    Sim().ClearWireLog();
                }
                if (readingsAtReconnect >= 0 && Sim().CountFrames("#00?T*") >= 2)
                    resumed = true;
                return resumed;
            },
            30000));
        // Between 1 and 10 reading frames went unanswered before the loop turned to reconnecting.
        QVERIFY(readingsAtReconnect - readingsBeforeSilence <= 10);
        QVERIFY(readingsAtReconnect - readingsBeforeSilence >= 1);
        // The parameter block is not asked for again after a reconnection.
        QCOMPARE(Sim().CountFrames("#00?P*"), 0);
        // The serial number is asked for once after the log was cleared.
        QCOMPARE(Sim().CountFrames("#00?s*"), 1);
    }

    void versionOfWrongLength()
    {
        kx38x::ProbeSimConfig config;
        config.fault = SimFault::BadVersionLength;
        Start(config);
        FastClock fast(4);
        QVERIFY(RunPollLoop(*window, [&]() { return Sim().CountFrames("#00?v*") >= 4; }, 20000));
        // A version reply of the wrong length counts as no probe: the serial number is never asked
        // for, the countdown is at 0, and the probe is not connected.
        QCOMPARE(Sim().CountFrames("#00?s*"), 0);
        QCOMPARE(ProbeLink.LinkCountdown, short(0));
        QVERIFY(!ProbeState.Connected);
    }

    void fourthInvalidSerialNumber()
    {
        kx38x::ProbeSimConfig config;
        config.fault = SimFault::InvalidSerial;
        Start(config);
        MessageBoxAnswerer &answerer = *boxes;
        FastClock fast(4);
        // Counted when the box is seen, before it is answered: a sampling
        // timer could miss a box that a loaded machine answers first.
        int serialsAtBox = -1;
        answerer.SetOnSeen([&](const MessageBoxAnswerer::SeenBox &) {
            if (serialsAtBox < 0)
                serialsAtBox = Sim().CountFrames("#00?s*");
        });
        QVERIFY(RunPollLoop(
            *window, [&]() { return answerer.Count() == 1 && Sim().CountFrames("#00!*") == 1; }, 20000));
        // Four serial queries came before the box, and all four come before #00!* in the log.
        QCOMPARE(serialsAtBox, 4);
        QCOMPARE(answerer.Seen().at(0).text, QStringLiteral("Serial number not correct. Please restart your probe!"));
        const std::vector<std::string> frames = Frames(Sim());
        const auto off = std::find(frames.begin(), frames.end(), "#00!*");
        QCOMPARE(std::count(frames.begin(), off, std::string("#00?s*")), 4);
    }

    // The system clock set back (by hand or a time sync) while measuring:
    // the readings and the battery/temperature queries go on at their pace.
    void clockSetBack()
    {
        // The real clock is used here; at 0.2 s per reading, 6 s gives about 30 readings, so a
        // floor of 20 leaves slack.
        ParamRecord.ReadingRate = 0.2f;
        Start();
        int readingsAtStep = -1, queriesAtStep = 0;
        QElapsedTimer since;
        auto queries = [&]() { return Sim().CountFrames("#00?b*") + Sim().CountFrames("#00?t*"); };
        const bool held = RunPollLoop(
            *window,
            [&]() {
                if (readingsAtStep < 0 && Sim().ReadingsSent() >= 3) {
                    // Only the time-of-day offset steps back 20 s; the monotonic offset is left as
                    // it is.
                    CommonRoutines::SetClockOffsetMs(-20000);
                    readingsAtStep = Sim().CountFrames("#00?T*");
                    queriesAtStep = queries();
                    since.start();
                }
                // The loop runs for 6 s of real time after the step.
                return readingsAtStep >= 0 && since.elapsed() > 6000;
            },
            30000);
        QVERIFY(held);
        const int readings = Sim().CountFrames("#00?T*") - readingsAtStep;
        QVERIFY2(readings >= 20, qPrintable(QString::number(readings)));
        QVERIFY2(queries() - queriesAtStep >= 1, "no battery or temperature query after the step");
        // Only the start-up version query is present, so the step did not make the probe count as
        // lost.
        QCOMPARE(Sim().CountFrames("#00?v*"), 1);  // no reconnection
    }

    // The clock set back while the log runs: the log's time axis and the
    // records' intervals go on at the reading rate; only the stamps follow
    // the clock.
    void clockSetBackWhileLogging()
    {
        ParamRecord.ReadingRate = 0.2f;
        Start();
        QVERIFY(ChartWindow);
        qsizetype recordsAtStep = 0;
        float positionAtStep = 0;
        qreal widthAtStep = 0;
        const bool held = RunPollLoop(
            *window,
            [&]() {
                // After the step, the loop waits for five more records.
                if (recordsAtStep > 0)
                    return ChartLog.MeasureList.size() >= recordsAtStep + 5;
                // LogHolds starts the log; once the log holds four records, the clock steps back
                // and the record count, log position and scene width are saved.
                if (LogHolds(4)) {
                    CommonRoutines::SetClockOffsetMs(-20000);
                    recordsAtStep = ChartLog.MeasureList.size();
                    positionAtStep = ChartLog.LogPosition;
                    widthAtStep = ChartLog.MainScene->sceneRect().width();
                }
                return false;
            },
            20000);
        QVERIFY(held);
        QVERIFY(ChartRunning);
        // The wall clock is read once, and every stamp is measured against it.
        const QTime wallClock = QTime::currentTime();
        const QList<Measure *> &records = ChartLog.MeasureList;
        float intervals = 0;
        // Each record after the step must have an interval between 50 ms and 2 s, not the 20 s
        // jump.
        for (qsizetype i = recordsAtStep; i < records.size(); ++i) {
            QVERIFY2(records[i]->intervalMs >= 50 && records[i]->intervalMs <= 2000,
                     qPrintable(QString::number(records[i]->intervalMs)));
            intervals += records[i]->intervalMs;
        }
        // 10 ms per log unit at 1 s per division, 0.8 pixels per log unit;
        // at most one new grid page on top.
        QVERIFY(std::abs(ChartLog.LogPosition - (positionAtStep + intervals / 10.0f)) < 0.01f);
        // The width may grow by 0.8 pixels per log unit, plus one 800-pixel page and 1 pixel of
        // rounding; for example, 5 records of 200 ms make 100 units, so the limit is 80 + 800 + 1
        // = 881.
        const qreal grown = ChartLog.MainScene->sceneRect().width() - widthAtStep;
        QVERIFY2(grown <= 0.8 * intervals / 10.0 + 800 + 1, qPrintable(QString::number(grown)));
        // The stamps of the readings finished after the step (all records
        // but the first after it) are 20 s behind the wall clock.
        for (qsizetype i = recordsAtStep + 1; i < records.size(); ++i) {
            const QTime stamp = QTime::fromString(records[i]->timeStamp, QStringLiteral("hh:mm:ss.zzz"));
            QVERIFY(stamp.isValid());
            // A day is added before the modulo so the gap stays positive across midnight; the
            // range of 20 to 25 s covers the step plus the time since the record.
            const int behind = (stamp.msecsTo(wallClock) + 86400000) % 86400000;
            QVERIFY2(behind >= 20000 && behind <= 25000, qPrintable(records[i]->timeStamp));
        }
    }

    // What the probe sends after a few good readings into a running log.
    // A value that is no number, or axes whose total is beyond single
    // precision, is treated like a negative one: nothing is shown, averaged
    // or logged, and the probe still counts as alive.
    void nonFiniteValueIsNoReading_data()
    {
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        QTest::addColumn<bool>("xyz");
        QTest::addColumn<QByteArray>("payload");  // "T" 4 bytes, "A" 12 bytes
        QTest::newRow("total negative") << false << FloatBytes(-2500.0f);
        QTest::newRow("total +Inf") << false << QByteArray::fromHex("0000807f");
        QTest::newRow("total -Inf") << false << QByteArray::fromHex("000080ff");
        QTest::newRow("total NaN") << false << QByteArray::fromHex("0000c07f");
        QTest::newRow("axes negative") << true << FloatBytes(30) + FloatBytes(-1) + FloatBytes(30);
        QTest::newRow("axis +Inf") << true << FloatBytes(30) + FloatBytes(inf) + FloatBytes(30);
        QTest::newRow("axis -Inf") << true << FloatBytes(-inf) + FloatBytes(30) + FloatBytes(30);
        QTest::newRow("axis NaN") << true << FloatBytes(30) + FloatBytes(30) + FloatBytes(nan);
        QTest::newRow("axes whose total overflows") << true << FloatBytes(3e38f) + FloatBytes(3e38f) + FloatBytes(3e38f);
    }

    void nonFiniteValueIsNoReading()
    {
        QFETCH(bool, xyz);
        QFETCH(QByteArray, payload);
        const char *readingFrame = xyz ? "#00?A*" : "#00?T*";
        ParamRecord.XyzMode = xyz;
        ParamRecord.ReadingRate = 0.2f;
        ParamRecord.AverageIndex = 4;  // 64: every value averaged moves the count
        // This is the same 64 that is later checked against Averaging.AverageLength, so the bad
        // replies must leave the average length unchanged too.
        ParamRecord.AverageCount = 64;
        Start();
        QLabel *shown = window->findChild<QLabel *>(xyz ? "lbReadTot" : "lbMisura");
        QLabel *minimised = MinGuiWindow->findChild<QLabel *>("lbMinTot");
        QVERIFY(ChartWindow && shown && minimised);

        // The loop has two phases: start the log and let four records in, then switch the
        // simulator to the payload.
        enum { Logging, Sending } phase = Logging;
        QString text, minimisedText;
        short averaged = 0;
        qsizetype records = 0;
        int itemCount = 0, framesAtSwitch = 0;
        size_t wireAtSwitch = 0;
        QRectF sceneRect;
        const bool held = RunPollLoop(
            *window,
            [&]() {
                switch (phase) {
                case Logging:
                    if (!LogHolds(4))
                        return false;
                    // Only the channel that matches the mode gets the payload; the other raw
                    // reading is left empty.
                    if (xyz)
                        Sim().SetRawReadings("", payload.toStdString());
                    else
                        Sim().SetRawReadings(payload.toStdString(), "");
                    // What the last good reading left; a reading already on
                    // its way is waited for by the frame count below.
                    framesAtSwitch = Sim().CountFrames(readingFrame) + 1;
                    phase = Sending;
                    return false;
                case Sending:
                    // The state is sampled once, when the first frame that can carry the payload
                    // has been asked for; a nonzero wireAtSwitch marks the sample as taken.
                    if (Sim().CountFrames(readingFrame) >= framesAtSwitch && wireAtSwitch == 0) {
                        // The first frame after the switch was asked: from here on
                        // every reply carries the payload.
                        wireAtSwitch = Sim().WireLog().size();
                        text = shown->text();
                        minimisedText = minimised->text();
                        averaged = Averaging.Total.index;
                        records = ChartLog.MeasureList.size();
                        itemCount = int(ChartLog.MainScene->items().size());
                        sceneRect = ChartLog.MainScene->sceneRect();
                    }
                    // The loop ends after six more reading frames, all answered with the payload.
                    return wireAtSwitch > 0 && Sim().CountFrames(readingFrame) >= framesAtSwitch + 6;
                }
                return false;
            },
            20000);
        QVERIFY(held);
        QVERIFY(ChartRunning);
        // Nothing shown, averaged or logged has changed since the sample: the texts, the averaging
        // index and length, the record count and the scene rectangle.
        QCOMPARE(shown->text(), text);
        QCOMPARE(minimised->text(), minimisedText);
        QCOMPARE(Averaging.AverageLength, short(64));
        QCOMPARE(Averaging.Total.index, averaged);
        QCOMPARE(ChartLog.MeasureList.size(), records);
        QVERIFY2(Finite(ChartLog.MainScene->sceneRect()), "scene rectangle not finite");
        QCOMPARE(ChartLog.MainScene->sceneRect(), sceneRect);
        // The traces drawn before are all there and can still be drawn.
        QCOMPARE(int(ChartLog.MainScene->items().size()), itemCount);
        for (QGraphicsItem *item : ChartLog.MainScene->items())
            QVERIFY(Finite(item->sceneBoundingRect()));
        QVERIFY(Finite(ChartLog.MainScene->itemsBoundingRect()));
        // The probe was still taken as alive: no reconnection.
        const std::vector<kx38x::WireLogEntry> wire = Sim().WireLog();
        // No version query came after the switch, so the bad replies did not make the probe count
        // as lost.
        QVERIFY(std::none_of(wire.begin() + long(wireAtSwitch), wire.end(),
                             [](const kx38x::WireLogEntry &e) { return e.frame == "#00?v*"; }));
    }

    void badLineKeepsPolling_data()
    {
        // The fault is passed as an int, and -1 marks the row that stops the simulator instead of
        // setting a fault.
        QTest::addColumn<int>("fault");
        QTest::newRow("garbage") << int(SimFault::Garbage);
        QTest::newRow("cut replies") << int(SimFault::CutReply);
        QTest::newRow("wrong letters") << int(SimFault::WrongLetter);
        QTest::newRow("dropped replies") << int(SimFault::DropEveryNth);
        QTest::newRow("line closes") << -1;
    }

    void badLineKeepsPolling()
    {
        QFETCH(int, fault);
        ParamRecord.ReadingRate = 0.2f;
        Start();
        FastClock fast(4);
        size_t framesAtFault = 0;
        QElapsedTimer since;
        const bool held = RunPollLoop(
            *window,
            [&]() {
                // After two readings the fault starts, or the simulator stops in the closed-line
                // row; the number of frames at that moment is kept.
                if (framesAtFault == 0 && Sim().ReadingsSent() >= 2) {
                    framesAtFault = Sim().WireLog().size();
                    since.start();
                    if (fault < 0)
                        Sim().Stop();
                    else
                        Sim().SetFault(static_cast<SimFault>(fault), 2);
                }
                // The loop then runs for 2.5 s of real time, which is about 10 s of program time
                // at four times speed.
                return framesAtFault > 0 && since.elapsed() > 2500;
            },
            20000);
        QVERIFY(held);  // the loop went on and ended when asked
        // No exit was asked for, so the program kept going through the faults.
        QVERIFY(exits->codes.isEmpty());
        // Setting LIVE_DEBUG prints the wire log with times, for looking into a failing run.
        if (qEnvironmentVariableIsSet("LIVE_DEBUG"))
            for (auto &e : Sim().WireLog())
                qDebug() << e.seconds << e.frame.c_str();
        // For faults other than a closed line, polling continued: more than three frames followed
        // the start of the fault.
        if (fault >= 0)
            QVERIFY(Sim().WireLog().size() > framesAtFault + 3);
    }
};

// QTEST_MAIN makes the application object and runs each private slot as a test function, with init
// and cleanup around each.
QTEST_MAIN(TestPollLoop)
#include "tst_PollLoop.moc"
