/*
 * Widget tests of the chart window, driven through its public slots and the shared ChartLog,
 * ProbeState and ParamRecord state. Readings go in through AddMeasure on a test clock, and the
 * scene's segment, grid-page, text and dot items are read back to check clipping, pauses, pages,
 * button states, closing, saving and translations. One window serves the whole run: init resets
 * the shared state, reloads the window and makes a temporary working directory, and cleanup stops
 * any log still running, answering No to the save question. Message boxes and save dialogs are
 * answered from a queue or by swapping chart::AskSaveFileName.
 */
#include "chart.h"

#include "CommonRoutines.h"
#include "FileSizeLimit.h"
#include "Measure.h"
#include "MeasureFile.h"
#include "MainWindow.h"
#include "MessageBoxAnswerer.h"
#include "ParamRecord.h"
#include "ProbeState.h"
#include "Settings.h"
#include "TempWorkDir.h"
#include "ChartItems.h"
#include "ui_chart.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsEllipseItem>
#include <QGraphicsView>
#include <QScrollBar>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <cmath>
#include <limits>
#include <memory>

namespace {

template <typename T>
QList<T *> ItemsOf(QGraphicsScene *scene)
{
    QList<T *> found;
    // Ascending order is the scene's stacking order from the bottom up, which the tests take as
    // the order items were drawn.
    for (QGraphicsItem *item : scene->items(Qt::AscendingOrder)) {
        if (auto *typed = dynamic_cast<T *>(item))
            found.append(typed);
    }
    return found;
}

// Texts of the text items and of the grid pages' labels.
QStringList TextsOf(QGraphicsScene *scene)
{
    QStringList texts;
    for (auto *item : ItemsOf<QGraphicsSimpleTextItem>(scene))
        texts.append(item->text());
    // A grid page's labels are not separate items, so they are read from the page itself.
    for (auto *page : ItemsOf<GridPageItem>(scene)) {
        for (const auto &label : page->Labels())
            texts.append(label.text);
    }
    return texts;
}

// The trace segments in drawing order.
QList<TraceSegmentsItem::Segment> SegmentsOf(QGraphicsScene *scene)
{
    QList<TraceSegmentsItem::Segment> segments;
    for (auto *item : ItemsOf<TraceSegmentsItem>(scene)) {
        for (int i = 0; i < item->SegmentCount(); ++i)
            segments.append(item->SegmentAt(i));
    }
    return segments;
}

QList<int> PagesOf(QGraphicsScene *scene)
{
    QList<int> pages;
    for (auto *page : ItemsOf<GridPageItem>(scene))
        pages.append(page->Page());
    return pages;
}

// NameFromTest returns this as the save dialog's answer; an empty name works as a cancelled dialog
// and nothing is written.
QString FileSaveName;
// Keeps the window's real save-dialog function, taken in initTestCase, so stopAndSave can put it
// back for one save.
QString (*AskByDialog)(QWidget *) = nullptr;
QString NameFromTest(QWidget *) { return FileSaveName; }

// Names for the save dialogs to come, one per dialog; a name starting with
// "limit:" is saved while no file may grow past 64 bytes.
QStringList NamesToPick;
// Kept until the next name is asked for, so the 64-byte cap covers the whole save of the "limit:"
// file; saveFailures drops it afterwards.
std::unique_ptr<FileSizeLimit> PickLimit;
QString NextName(QWidget *)
{
    // Any earlier cap is lifted first, so only a name marked "limit:" is saved under it.
    PickLimit.reset();
    QString name = NamesToPick.isEmpty() ? QString() : NamesToPick.takeFirst();
    if (name.startsWith("limit:")) {
        name.remove(0, 6);
        PickLimit = std::make_unique<FileSizeLimit>(64);
    }
    return name;
}

// A file's lines after its first (the title, which holds the time of saving).
QByteArray AfterTitle(const QByteArray &bytes)
{
    // With no newline, indexOf gives -1 and the whole array is returned.
    return bytes.mid(bytes.indexOf('\n') + 1);
}

} // namespace

class TestChart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void firstReadingThenSegments();
    void valuesBeyondFloatKeepTheLog();
    void pauseAndResume();
    void pauseAcrossMidnight();
    void pauseWhileClockChanges_data();
    void pauseWhileClockChanges();
    void pausePressedBeforeFirstReading();
    void pages_data();
    void pages();
    void withoutLevelScale();
    void buttonStates();
    void closing_data();
    void closing();
    void stopAndSave();
    void saveFailures_data();
    void saveFailures();
    void translations_data();
    void translations();
    void recordsGoWithTheLog();

private:
    // x, y and z default to -1; each reading moves the test clock on by dtMs, so from 10:00:00.000
    // the next reading is stamped 10:00:01.000.
    void Reading(float t, float dtMs = 1000, float x = -1, float y = -1, float z = -1);
    static int Lines() { return int(SegmentsOf(ChartLog.MainScene).size()); }

    chart *window = nullptr;
    std::unique_ptr<TempWorkDir> work;
    QTime clock;
};

void TestChart::initTestCase()
{
    // Taken before init replaces it with NameFromTest.
    AskByDialog = chart::AskSaveFileName;
    SetParamDefaultTables();
    ParamDefaults();
    window = new chart(nullptr);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestChart::init()
{
    work = std::make_unique<TempWorkDir>();
    QVERIFY(work->IsValid());
    CommonRoutines::SetClockOffsetMs(0);
    // TimeDiv 1 makes one second of readings 100 log units, and ProbeState's scale of 100 from
    // origin 0 puts the band at 0 to 100, which the tests expect in the scene as y 0 to -500.
    ParamRecord.TimeDiv = 1;
    ParamRecord.SeparatorIndex = 2;
    ProbeState.PlotScale = 100;
    ProbeState.PlotOrigin = 0;
    ProbeState.TotalOnly = true;
    ChartPaused = false;
    ChartPausePhase = 0;
    chart::AskSaveFileName = NameFromTest;
    FileSaveName.clear();
    // Each test's first reading is stamped 10:00:00.000.
    clock = QTime(10, 0, 0);
    // loaded is cleared so FormLoad builds the window again from the state just reset.
    window->loaded = false;
    window->FormLoad();
}

void TestChart::cleanup()
{
    CommonRoutines::SetClockOffsetMs(0);
    // A stop while running or paused asks whether to save; No ends it without a dialog.
    if (ChartRunning || ChartPaused) {
        MessageBoxAnswerer answerer;
        answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::No));
        window->on_cmdStop_pressed();
    }
    work.reset();
}

void TestChart::cleanupTestCase()
{
    delete window;
    window = nullptr;
}

void TestChart::Reading(float t, float dtMs, float x, float y, float z)
{
    window->AddMeasure(x, y, z, t, clock, dtMs);
    clock = clock.addMSecs(int(dtMs));
}

void TestChart::firstReadingThenSegments()
{
    // With all axes on, each reading after the first draws four segments: X, Y, Z, then T.
    ProbeState.TotalOnly = false;
    window->on_cmdStart_pressed();
    QCOMPARE(PagesOf(ChartLog.MainScene), QList<int>{0});

    Reading(20, 1000, 10, 30, 40);
    // The first reading has nothing to join to, so it is only recorded.
    QCOMPARE(Lines(), 0);
    QCOMPARE(ChartLog.MeasureList.size(), 1);
    const Measure *first = ChartLog.MeasureList.first();
    QCOMPARE(first->timeStamp, QStringLiteral("10:00:00.000"));
    QCOMPARE(first->xPos, 0.f);
    QCOMPARE(first->values[0], 10.f);
    QCOMPARE(first->values[3], 20.f);
    QCOMPARE(window->ui->lbStartTime->text(), QStringLiteral("Start Time: 10:00:00.000"));
    QCOMPARE(window->ui->lbCurrentTime->text(), QStringLiteral("Current Time: 10:00:00.000"));

    // T leaves the band at the top: the segment ends at the crossing.
    Reading(150, 1000, 10, 30, 40);
    const auto segments = SegmentsOf(ChartLog.MainScene);
    QCOMPARE(segments.size(), 4);
    // X at 10 is y -50 (five scene units per value unit), and the reading 100 log units on is x 80
    // (0.8 per unit); width 0 is a cosmetic pen.
    QCOMPARE(segments.at(0).line, QLineF(0, -50, 80, -50));
    QCOMPARE(segments.at(0).pen.color(), ParamRecord.Colours[XTrace]);
    QCOMPARE(segments.at(2).pen.color(), ParamRecord.Colours[ZTrace]);
    QCOMPARE(segments.at(0).pen.widthF(), 0.0);
    const QLineF t = segments.at(3).line;
    QCOMPARE(t.p1(), QPointF(0, -100));
    // T rises from 20 to 150 over 100 log units and reaches 100 after 80/130 of them: 0.8 × 100 ×
    // 80/130 ≈ 49.23.
    QVERIFY(qAbs(t.x2() - 0.8 * (80.0 / 0.13) / 10.0) < 1e-3);
    QCOMPARE(t.y2(), -500.0);
    QCOMPARE(segments.at(3).pen.color(), ParamRecord.Colours[TotalTrace]);
    QCOMPARE(ChartLog.LogPosition, 100.f);
    const Measure *second = ChartLog.MeasureList.at(1);
    QCOMPARE(second->xPos, 100.f);
    // The record keeps the real value; only the drawn segment is clipped.
    QCOMPARE(second->sceneY[3], 150.f);   // unclamped
    QCOMPARE(second->yOffsets[3], -150.f);
    QCOMPARE(second->intervalMs, 1000.f);
    QCOMPARE(window->ui->lbCurrentTime->text(), QStringLiteral("Current Time: 10:00:01.000"));

    // Staying above the band is drawn along the top line.
    Reading(160, 1000, 10, 30, 40);
    QCOMPARE(SegmentsOf(ChartLog.MainScene).last().line, QLineF(80, -500, 160, -500));

    // The scene holds every item; a click on a segment selects that segment.
    QApplication::processEvents();
    QVERIFY(ChartLog.MainScene->sceneRect().contains(QPointF(160, -500)));
    QGraphicsView *view = window->ui->graphicsView;
    // Scrolls to the left end so the point to click is inside the viewport.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
    // A point on the second X segment, from (80, -50) to (160, -50).
    const QPoint onX = view->mapFromScene(QPointF(120, -50));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onX);
    QList<TraceSegmentsItem *> picked;
    for (auto *item : ItemsOf<TraceSegmentsItem>(ChartLog.MainScene)) {
        if (item->SelectedSegment() >= 0)
            picked.append(item);
    }
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.first()->SegmentAt(picked.first()->SelectedSegment()).line, QLineF(80, -50, 160, -50));
}

// Whatever value reaches the log, the scene stays finite and what was
// drawn before stays drawable.
void TestChart::valuesBeyondFloatKeepTheLog()
{
    const float inf = std::numeric_limits<float>::infinity();
    const float huge = std::numeric_limits<float>::max();
    auto finite = [](const QRectF &r) {
        return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
    };
    ProbeState.TotalOnly = false;
    window->on_cmdStart_pressed();
    Reading(20, 1000, 10, 30, 40);
    Reading(50, 1000, 10, 30, 40);
    const int before = Lines();
    Reading(inf, 1000, huge, 30, inf);  // T rises to +Inf, X to the largest float
    Reading(50, 1, 10, 30, 40);         // and back within a millisecond
    Reading(huge, 1, 10, 30, huge);
    QVERIFY2(finite(ChartLog.MainScene->sceneRect()), "scene rectangle not finite");
    const auto segments = SegmentsOf(ChartLog.MainScene);
    // The three readings after the count add one segment per trace: 3 × 4 = 12.
    QCOMPARE(int(segments.size()), before + 12);
    for (const auto &segment : segments) {
        QVERIFY(std::isfinite(segment.line.x1()) && std::isfinite(segment.line.x2()));
        QVERIFY(segment.line.y1() >= -500 && segment.line.y2() >= -500);  // at most the top of the band
    }
    for (auto *item : ItemsOf<TraceSegmentsItem>(ChartLog.MainScene))
        QVERIFY(finite(item->sceneBoundingRect()));
    QVERIFY(ChartLog.MainScene->sceneRect().contains(QPointF(80, -250)));  // the first T segment
}

void TestChart::pauseAndResume()
{
    window->on_cmdStart_pressed();
    // Total only: one T segment per reading after the first; T 20 ends at (80, -100).
    Reading(10);
    Reading(20);
    window->on_cmdPause_pressed();
    QCOMPARE(ChartPausePhase, 1);
    const int linesBefore = Lines();

    CommonRoutines::SetClockOffsetMs(90000);  // 90 s pass
    // Both clocks move on 90 s; the pause label is timed on the monotonic one.
    CommonRoutines::SetMonotonicOffsetMs(CommonRoutines::MonotonicOffsetMs() + 90000);
    for (int i = 0; i < 3; ++i)
        Reading(20);
    // Readings while paused are neither recorded nor drawn, and the log position stays at 100.
    QCOMPARE(ChartLog.MeasureList.size(), 2);
    QCOMPARE(ChartLog.LogPosition, 100.f);
    QCOMPARE(Lines(), linesBefore);
    QCOMPARE(ItemsOf<QGraphicsEllipseItem>(ChartLog.MainScene).size(), 1);
    const QRectF dot = ItemsOf<QGraphicsEllipseItem>(ChartLog.MainScene).first()->rect();
    // One 8 × 8 dot centred on x 80 whose bottom sits on the pause point's y -100.
    QCOMPARE(dot, QRectF(80 - 4, -100 - 8, 8, 8));
    QCOMPARE(ChartLog.PauseLabelList.size(), 1);
    // 90 s, shown in minutes as 1.5'.
    QCOMPARE(ChartLog.PauseLabelList.last()->text(), QStringLiteral("1.5'"));
    QCOMPARE(ChartLog.PauseLabelList.last()->brush().color(), ParamRecord.Colours[PlotLabels]);

    window->on_cmdStart_pressed();
    // Start during a pause moves to phase 2; the next reading then resumes the log and returns to
    // phase 0.
    QCOMPARE(ChartPausePhase, 2);
    Reading(30);
    QCOMPARE(ChartPausePhase, 0);
    QCOMPARE(ChartLog.MeasureList.size(), 3);
    QVERIFY(!ChartLog.MeasureList.at(0)->afterPause);
    QVERIFY(!ChartLog.MeasureList.at(1)->afterPause);
    // Only the first record after the pause is marked, which the file shows as a "---" line before
    // it.
    QVERIFY(ChartLog.MeasureList.at(2)->afterPause);
    // Resuming continues at 200, as if no time had passed during the pause.
    QCOMPARE(ChartLog.LogPosition, 200.f);
    // The trace goes on from the pause point; the final duration is written.
    QCOMPARE(SegmentsOf(ChartLog.MainScene).last().line, QLineF(80, -100, 160, -150));
    QCOMPARE(TextsOf(ChartLog.MainScene).count(QStringLiteral("1.5'")), 3);  // live, cover, final
    QCOMPARE(ChartLog.PauseLabelList.size(), 1);

    Reading(30);
    QVERIFY(!ChartLog.MeasureList.last()->afterPause);
}

// The pause's duration is timed on the monotonic clock: a pause from
// 23:59:00 to 00:00:30 lasted 90 s.
void TestChart::pauseAcrossMidnight()
{
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 toLateEvening = now.msecsTo(QDateTime(now.date(), QTime(23, 59, 0)));
    // The offset puts the wall clock at 23:59:00 today, whatever the real time is.
    CommonRoutines::SetClockOffsetMs(toLateEvening);
    window->on_cmdStart_pressed();
    Reading(10);
    Reading(20);
    window->on_cmdPause_pressed();
    // 90 s pass, on both clocks.
    CommonRoutines::SetClockOffsetMs(toLateEvening + 90000);
    CommonRoutines::SetMonotonicOffsetMs(CommonRoutines::MonotonicOffsetMs() + 90000);
    // The wall clock has passed midnight, yet the label still shows 90 s.
    QCOMPARE(CommonRoutines::CurrentDate(), now.date().addDays(1));
    Reading(20);
    QCOMPARE(ChartLog.PauseLabelList.size(), 1);
    QCOMPARE(ChartLog.PauseLabelList.last()->text(), QStringLiteral("1.5'"));
}

void TestChart::pauseWhileClockChanges_data()
{
    // The time of day jumps during a pause while 3 s pass.
    QTest::addColumn<int>("clockStepMs");
    QTest::newRow("set back a minute") << -60000;
    QTest::newRow("set forward an hour") << 3600000;
}

void TestChart::pauseWhileClockChanges()
{
    QFETCH(int, clockStepMs);
    window->on_cmdStart_pressed();
    Reading(10);
    Reading(20);
    window->on_cmdPause_pressed();
    // Only the wall clock jumps; the monotonic clock moves 3 s, and that is what the label shows.
    CommonRoutines::SetClockOffsetMs(clockStepMs);
    CommonRoutines::SetMonotonicOffsetMs(CommonRoutines::MonotonicOffsetMs() + 3000);
    Reading(20);  // the live label while paused
    QCOMPARE(ChartLog.PauseLabelList.size(), 1);
    QCOMPARE(ChartLog.PauseLabelList.last()->text(), QStringLiteral("3.0''"));
    window->on_cmdStart_pressed();
    // One more second passes after Start, so the final label reads 4.0''.
    CommonRoutines::SetMonotonicOffsetMs(CommonRoutines::MonotonicOffsetMs() + 1000);
    Reading(30);  // the label left where the pause ended
    const QStringList texts = TextsOf(ChartLog.MainScene);
    QVERIFY2(texts.contains(QStringLiteral("4.0''")), qPrintable(texts.join(QStringLiteral(", "))));
    // No label may show a minus sign, as a duration taken from the stepped wall clock could.
    QVERIFY2(!texts.filter(QStringLiteral("-")).size(), qPrintable(texts.join(QStringLiteral(", "))));
}

void TestChart::pausePressedBeforeFirstReading()
{
    ProbeState.TotalOnly = false;
    window->on_cmdStart_pressed();
    // Pause is pressed before any reading has arrived.
    window->on_cmdPause_pressed();
    Reading(20);  // paused, but the log's first reading: a record, nothing drawn
    QCOMPARE(ChartLog.MeasureList.size(), 1);
    QCOMPARE(ItemsOf<QGraphicsEllipseItem>(ChartLog.MainScene).size(), 0);
    Reading(20);
    QCOMPARE(ChartLog.MeasureList.size(), 1);
    QCOMPARE(ItemsOf<QGraphicsEllipseItem>(ChartLog.MainScene).size(), 1);

    window->on_cmdStart_pressed();
    Reading(30, 1000, 5, 6, 7);
    // X, Y and Z start their traces here; only T has a segment to draw.
    QCOMPARE(Lines(), 1);
    Reading(30, 1000, 5, 6, 7);
    QCOMPARE(Lines(), 5);
    // X at 5 is y -25, drawn from 80 to 160; the segment at index 0 is the first T segment.
    QCOMPARE(SegmentsOf(ChartLog.MainScene).at(1).line, QLineF(80, -25, 160, -25));
}

void TestChart::pages_data()
{
    QTest::addColumn<float>("dtMs");
    QTest::addColumn<int>("readings");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QStringList>("labels");
    // TimeDiv 1: 100 log units per second.
    QTest::newRow("10 s logged, not yet on page 1")
        << 1000.f << 11 << 0 << QList<int>{0} << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // The 11th reading of the first row lands exactly on 1000 log units and stays on page 0; a
    // 12th, at 1100, opens page 1, whose labels run on from 10.
    QTest::newRow("first reading from 1000 on")
        << 1000.f << 12 << 1 << QList<int>{0, 1}
        << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                       "10", "11", "12", "13", "14", "15", "16", "17", "18", "19"};
    // Pages the log jumps past are never built; only pages 0 and 2 appear.
    QTest::newRow("pages skipped")
        << 25000.f << 3 << 2 << QList<int>{0, 2}
        << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                       "20", "21", "22", "23", "24", "25", "26", "27", "28", "29"};
}

void TestChart::pages()
{
    QFETCH(float, dtMs);
    QFETCH(int, readings);
    window->on_cmdStart_pressed();
    for (int i = 0; i < readings; ++i)
        Reading(50, dtMs);
    QTEST(ChartLog.LogPage, "page");
    QTEST(PagesOf(ChartLog.MainScene), "pages");
    QTEST(TextsOf(ChartLog.MainScene), "labels");
    // One T segment per reading after the first.
    QCOMPARE(Lines(), readings - 1);
    // The last page comes after the segment that crossed into it, before
    // the segment of the reading that drew it.
    int segmentsBeforeLastPage = 0, segments = 0;
    for (QGraphicsItem *item : ChartLog.MainScene->items(Qt::AscendingOrder)) {
        if (item->type() == TraceSegmentsItem::Type)
            segments += static_cast<TraceSegmentsItem *>(item)->SegmentCount();
        else if (item->type() == GridPageItem::Type)
            segmentsBeforeLastPage = segments;
    }
    QCOMPARE(segmentsBeforeLastPage, ChartLog.LogPage > 0 ? readings - 2 : 0);

    // A page: 12 horizontal and 11 vertical lines, 20 ticks; the borders 2 wide.
    const auto lines = ItemsOf<GridPageItem>(ChartLog.MainScene).last()->Lines();
    QCOMPARE(lines.size(), 43);
    QCOMPARE(std::count_if(lines.begin(), lines.end(), [](const GridPageItem::Line &l) { return l.width == 2; }), 2);
    // The page's first line is its top border at y -500, 800 scene units wide and starting at 800
    // × page.
    QCOMPARE(lines.first().line, QLineF(800 * ChartLog.LogPage, -500, 800 * ChartLog.LogPage + 800, -500));
}

void TestChart::withoutLevelScale()
{
    // A scale of 0 gives the band no span: no level labels are drawn and the title scene holds one
    // text.
    ProbeState.PlotScale = 0;
    window->on_cmdStart_pressed();
    QVERIFY(ItemsOf<QGraphicsSimpleTextItem>(ChartLog.LevelScene).isEmpty());
    QCOMPARE(ItemsOf<QGraphicsSimpleTextItem>(ChartLog.TitleScene).size(), 1);
    window->on_cmdPause_pressed();
    Reading(5);
    Reading(5);
    window->on_cmdStart_pressed();
    Reading(7);
    Reading(8);
    // The first reading, though paused, is the log's first and is recorded; the second paused one
    // is not; 7 and 8 follow.
    QCOMPARE(ChartLog.MeasureList.size(), 3);
    // Nothing is drawn without a span, yet every stored scene value stays finite.
    QCOMPARE(Lines(), 0);
    for (const Measure *m : ChartLog.MeasureList)
        QVERIFY(qIsFinite(m->sceneY[3]) && qIsFinite(m->yOffsets[3]));
    QCOMPARE(ChartLog.MeasureList.last()->values[3], 8.f);
    QApplication::processEvents();
    const QRectF rect = ChartLog.MainScene->sceneRect();
    QVERIFY(qIsFinite(rect.left()) && qIsFinite(rect.top()) && qIsFinite(rect.width()) && qIsFinite(rect.height()));

    // Once the span is known the trace starts afresh, then draws.
    ProbeState.PlotScale = 100;
    Reading(40);
    // The first reading with a span only starts the trace; the second draws from it.
    QCOMPARE(Lines(), 0);
    Reading(60);
    QCOMPARE(Lines(), 1);
}

void TestChart::buttonStates()
{
    struct Step {
        const char *name;
        void (chart::*press)();
        bool start, pause, stop, save, settings;
    };
    // Each row lists, after its press, the expected enabled state of Start, Pause, Stop, Save and
    // Settings.
    const Step steps[] = {
        {"FormLoad", nullptr, true, false, false, false, true},
        {"Start", &chart::on_cmdStart_pressed, false, true, true, false, false},
        {"Pause", &chart::on_cmdPause_pressed, true, false, true, true, false},
        {"Start again", &chart::on_cmdStart_pressed, false, true, true, false, false},
        {"Stop", &chart::on_cmdStop_pressed, true, false, false, true, true},
    };
    MessageBoxAnswerer answerer;
    // The single answer is used by the Stop row's save question.
    answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::No));
    QSignalSpy menu(window, &chart::Signals_AbDisaMenuPlot);
    for (const Step &step : steps) {
        if (step.press)
            (window->*step.press)();
        const Ui::chart *ui = window->ui;
        QVERIFY2(ui->cmdStart->isEnabled() == step.start, step.name);
        QVERIFY2(ui->cmdPause->isEnabled() == step.pause, step.name);
        QVERIFY2(ui->cmdStop->isEnabled() == step.stop, step.name);
        QVERIFY2(ui->cmdSave->isEnabled() == step.save, step.name);
        QVERIFY2(ui->cmdSettings->isEnabled() == step.settings, step.name);
    }
    QVERIFY(window->ui->lbXY->isHidden());
    // One menu signal per press: false after each Start, true after Pause and after Stop; the
    // reload in init came before the spy.
    QCOMPARE(menu.size(), 4);
    const QList<bool> expected{false, true, false, true};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(menu.at(i).at(0).toBool(), expected.at(i));
    QCOMPARE(answerer.Count(), 1);
    QCOMPARE(ChartPausePhase, 0);
    QVERIFY(!ChartRunning && !ChartPaused);

    // Settings opens the settings window.
    Settings settings;
    SettingsWindow = &settings;
    // Settings reacts to the press itself, without a release.
    QTest::mousePress(window->ui->cmdSettings, Qt::LeftButton);
    QVERIFY(settings.isVisible());
    settings.hide();
    SettingsWindow = nullptr;
}

void TestChart::closing_data()
{
    // 0 stopped, 1 running, 2 paused; only a log that is running or paused asks about saving.
    QTest::addColumn<int>("state");  // 0 stopped, 1 running, 2 paused
    QTest::addColumn<bool>("asks");
    QTest::newRow("stopped") << 0 << false;
    QTest::newRow("running") << 1 << true;
    QTest::newRow("paused") << 2 << true;
}

void TestChart::closing()
{
    QFETCH(int, state);
    if (state >= 1) {
        window->on_cmdStart_pressed();
        Reading(10);
        Reading(20);
    }
    if (state == 2)
        window->on_cmdPause_pressed();

    MessageBoxAnswerer answerer;
    answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::No));
    QSignalSpy button(window, &chart::Signals_AbDisaButtonPlot);
    QSignalSpy menu(window, &chart::Signals_AbDisaMenuPlot);
    window->close();

    QFETCH(bool, asks);
    QCOMPARE(answerer.Count(), asks ? 1 : 0);
    if (asks) {
        const auto box = answerer.Seen().first();
        QCOMPARE(box.title, QStringLiteral("WinKX380"));
        QCOMPARE(box.text, QStringLiteral("Would you like to save the measure values in an text file?"));
        QCOMPARE(box.icon, QMessageBox::Question);
    }
    QVERIFY(window->isHidden());
    // Closing unloads the window and stops the log; No to the question leaves no measure file
    // behind.
    QVERIFY(!window->loaded);
    QVERIFY(!ChartRunning && !ChartPaused);
    QCOMPARE(ChartPausePhase, 0);
    QCOMPARE(button.size(), 1);
    QVERIFY(button.first().first().toBool());
    QVERIFY(menu.last().first().toBool());
    QVERIFY(!QFile::exists(work->FilePath("Measure.txt")));

    // Shown again: an empty log.
    window->show();
    window->FormLoad();
    QVERIFY(ChartLog.MeasureList.isEmpty());
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestChart::stopAndSave()
{
    // Index 0 gives the TAB separator the expected header uses.
    ParamRecord.SeparatorIndex = 0;
    window->on_cmdStart_pressed();
    Reading(10);
    Reading(20);

    // OK to the question, then the save dialog itself picks the name.
    chart::AskSaveFileName = AskByDialog;
    const QString path = work->FilePath("log.txt");
    MessageBoxAnswerer answerer;
    answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::Ok));
    // The first answer takes the question and the second picks the file in the save dialog.
    answerer.Queue(MessageBoxAnswerer::File(path));
    window->on_cmdStop_pressed();
    QCOMPARE(answerer.Count(), 2);
    QCOMPARE(answerer.Seen().at(1).title, QStringLiteral("Save File"));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    // Splitting on the last newline leaves an empty part, hence six parts for five lines.
    QCOMPARE(lines.size(), 6);  // title, header, empty, two records, end
    // The title ends with an empty description in parentheses.
    QVERIFY(lines.at(0).endsWith(" ()"));
    QCOMPARE(lines.at(1), QByteArray("Time           \t    T(V/m)\t"));
    QVERIFY(lines.at(2).isEmpty());
    QVERIFY(lines.at(3).startsWith("10:00:00.000   \t"));
    QVERIFY(lines.at(4).startsWith("10:00:01.000   \t"));

    // Saving again replaces the file; a cancelled dialog writes nothing.
    chart::AskSaveFileName = NameFromTest;
    FileSaveName = path;
    window->on_cmdSave_pressed();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count('\n'), 5);
    file.close();
    FileSaveName.clear();
    window->on_cmdSave_pressed();
    // An empty name writes nothing: log.txt is still the only file.
    QCOMPARE(QDir(work->Path()).entryList(QDir::Files), QStringList{"log.txt"});
}

void TestChart::saveFailures_data()
{
    QTest::addColumn<QString>("place");   // "button", "stop" or "close"
    QTest::addColumn<QString>("badName");
    QTest::addColumn<QString>("reason");  // "" when the system words it as it likes
    QTest::addColumn<bool>("again");      // the user saves again (or, asked again, answers No)
    const QStringList places{"button", "stop", "close"};
    for (const QString &place : places) {
        const QByteArray p = place.toLatin1();
        // A name that is a folder created by the test cannot be opened as a file; its wording is
        // left to the system.
        QTest::newRow(p + ", folder") << place << "folder" << "" << true;
        QTest::newRow(p + ", missing folder") << place << "gone/log.txt" << "No such file or directory" << true;
        // Saved under the 64-byte cap from NextName, which a file of six records passes.
        QTest::newRow(p + ", file too large") << place << "limit:big.txt" << "File too large" << true;
    }
    QTest::newRow("stop, then No") << "stop" << "folder" << "" << false;
    QTest::newRow("close, then No") << "close" << "folder" << "" << false;
}

// A save that fails says so and keeps the log: saved again under a good
// name, every record is written.
void TestChart::saveFailures()
{
    QFETCH(QString, place);
    QFETCH(QString, badName);
    QFETCH(QString, reason);
    QFETCH(bool, again);
    // Made relative to the test's working directory; the check at the end shows the failed save
    // left it in place.
    QVERIFY(QDir().mkpath("folder/inside"));
    const QString bad = badName.startsWith("limit:") ? badName.mid(6) : badName;
    const QString good = work->FilePath("good.txt");

    window->on_cmdStart_pressed();
    // Five readings, a pause and a resumed reading, so the expected file also holds a "---" line.
    for (int i = 0; i < 5; ++i)
        Reading(10 + i);
    window->on_cmdPause_pressed();
    window->on_cmdStart_pressed();
    Reading(30);
    const int records = int(ChartLog.MeasureList.size());
    MeasureFileLayout layout;
    layout.separator = CommonRoutines::SeparatorText();
    layout.totalOnly = ProbeState.TotalOnly;
    layout.timeTitle = "Time";
    // The bytes after the title, built from the same records and layout, are what the good save
    // must write.
    const QByteArray expected = AfterTitle(MeasureFileBytes(ChartLog.MeasureList, layout));

    chart::AskSaveFileName = NextName;
    NamesToPick = QStringList{badName, good};
    MessageBoxAnswerer answerer;
    const bool asked = place != "button";
    // Stop and close ask the question before and after a failed save; the button only shows the
    // warning.
    if (asked)
        answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::Ok));
    answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::Ok));  // the warning
    if (asked)
        answerer.Queue(MessageBoxAnswerer::Button(again ? QMessageBox::Ok : QMessageBox::No));
    if (place == "button")
        window->on_cmdSave_pressed();
    else if (place == "stop")
        window->on_cmdStop_pressed();
    else
        window->close();
    // Lifts any 64-byte cap so later writes are not cut short.
    PickLimit.reset();

    const int warning = asked ? 1 : 0;
    QCOMPARE(answerer.Count(), asked ? 3 : 1);
    const MessageBoxAnswerer::SeenBox box = answerer.Seen().at(warning);
    QCOMPARE(box.title, QStringLiteral("Warning"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    // The warning names the bad file by its absolute path and, where the system's wording is
    // fixed, ends with the reason.
    QVERIFY2(box.text.contains(QFileInfo(bad).absoluteFilePath()), qPrintable(box.text));
    if (!reason.isEmpty())
        QVERIFY2(box.text.endsWith("\n" + reason), qPrintable(box.text));
    if (asked)
        QCOMPARE(answerer.Seen().at(2).text, answerer.Seen().at(0).text);  // the question again
    QCOMPARE(int(ChartLog.MeasureList.size()), records);
    QVERIFY(QFileInfo("folder/inside").isDir());

    // After a failure the button does not retry on its own, so it is pressed again to save under
    // the good name.
    if (place == "button")
        window->on_cmdSave_pressed();
    // The good name has been taken exactly when a second save was made.
    QCOMPARE(NamesToPick.isEmpty(), again || place == "button");
    QFile file(good);
    if (!again && place != "button") {
        QVERIFY(!file.exists());
    } else {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(AfterTitle(file.readAll()), expected);
    }
    // Closing hid the window, so it is shown again for the tests that follow.
    if (place == "close")
        window->show();
}

void TestChart::translations_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::newRow("de question") << "de" << "Would you like to save the measure values in an text file?"
                                 << QString::fromUtf8("Möchten Sie die Messwerte in eine Text-Datei speichen?");
    QTest::newRow("de form label") << "de" << "Start time: 00:00:00.000" << "Startzeit: 00:00:00.000";
    QTest::newRow("de file filter") << "de" << "Measure Text File" << "Messe Text Datei";
    QTest::newRow("it title") << "it" << "Plot" << "Grafico";
    QTest::newRow("it time column") << "it" << "Time" << "Ora";
    QTest::newRow("it keeps ...") << "it" << "..." << "...";
    QTest::newRow("en keeps the text") << "en" << "Level" << "Level";
}

void TestChart::translations()
{
    QFETCH(QString, language);
    QFETCH(QString, source);
    QTranslator translator;
    // The translations are built into the resources, one file per language.
    QVERIFY(translator.load(QStringLiteral(":/lang/Lang/WinKX38x_%1.qm").arg(language)));
    QCoreApplication::installTranslator(&translator);
    // Looked up in the "chart" context, as the window's own texts are.
    const QString text = QCoreApplication::translate("chart", source.toUtf8().constData());
    QCoreApplication::removeTranslator(&translator);
    QTEST(text, "expected");
}

// The program ends by exit(), leaving its log window undeleted: the log's
// own end must still free the records.
void TestChart::recordsGoWithTheLog()
{
    const float levels[4] = {1, 2, 3, 4};
    int destroyed = 0;
    {
        // The log is destroyed at the closing brace of this block, and each record's destroyed
        // signal counts it.
        ChartLogState log;
        for (int i = 0; i < 2; ++i) {
            auto *record = new Measure(levels, QStringLiteral("12:00:00.000"), 0, levels, levels, 1000, false);
            connect(record, &QObject::destroyed, [&destroyed] { ++destroyed; });
            log.MeasureList.append(record);
        }
    }
    QCOMPARE(destroyed, 2);
}

// Creates a QApplication, as the tests use widgets.
QTEST_MAIN(TestChart)
#include "tst_chart.moc"
