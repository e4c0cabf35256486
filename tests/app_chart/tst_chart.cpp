#include "chart.h"

#include "CommonRoutines.h"
#include "Measure.h"
#include "MessageBoxAnswerer.h"
#include "ParamRecord.h"
#include "ProbeState.h"
#include "TempWorkDir.h"
#include "ui_chart.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

template <typename T>
QList<T *> ItemsOf(QGraphicsScene *scene)
{
    QList<T *> found;
    for (QGraphicsItem *item : scene->items(Qt::AscendingOrder)) {
        if (auto *typed = dynamic_cast<T *>(item))
            found.append(typed);
    }
    return found;
}

QStringList TextsOf(QGraphicsScene *scene)
{
    QStringList texts;
    for (auto *item : ItemsOf<QGraphicsSimpleTextItem>(scene))
        texts.append(item->text());
    return texts;
}

// Lines of one grid page.
constexpr int GridLines = 43;

QString FileSaveName;
QString (*AskByDialog)(QWidget *) = nullptr;
QString NameFromTest(QWidget *) { return FileSaveName; }

} // namespace

class TestChart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstReadingThenSegments();
    void pauseAndResume();
    void pausePressedBeforeFirstReading();
    void pages_data();
    void pages();
    void withoutLevelScale();
    void buttonStates();
    void closing_data();
    void closing();
    void stopAndSave();

private:
    void Reading(float t, float dtMs = 1000, float x = -1, float y = -1, float z = -1);
    static int Lines() { return int(ItemsOf<QGraphicsLineItem>(ChartLog.MainScene).size()); }

    chart *window = nullptr;
    std::unique_ptr<TempWorkDir> work;
    QTime clock;
};

void TestChart::initTestCase()
{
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
    ParamRecord.TimeDiv = 1;
    ParamRecord.SeparatorIndex = 2;
    ProbeState.PlotScale = 100;
    ProbeState.PlotOrigin = 0;
    ProbeState.TotalOnly = true;
    ChartPaused = false;
    ChartPausePhase = 0;
    chart::AskSaveFileName = NameFromTest;
    FileSaveName.clear();
    clock = QTime(10, 0, 0);
    window->loaded = false;
    window->FormLoad();
}

void TestChart::cleanup()
{
    CommonRoutines::SetClockOffsetMs(0);
    if (ChartRunning || ChartPaused) {
        MessageBoxAnswerer answerer;
        answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::No));
        window->on_cmdStop_pressed();
    }
    work.reset();
}

void TestChart::Reading(float t, float dtMs, float x, float y, float z)
{
    window->AddMeasureAfter(x, y, z, t, clock, dtMs);
    clock = clock.addMSecs(int(dtMs));
}

void TestChart::firstReadingThenSegments()
{
    ProbeState.TotalOnly = false;
    window->on_cmdStart_pressed();
    QCOMPARE(Lines(), GridLines);

    Reading(20, 1000, 10, 30, 40);
    QCOMPARE(Lines(), GridLines);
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
    const auto lines = ItemsOf<QGraphicsLineItem>(ChartLog.MainScene);
    QCOMPARE(lines.size(), GridLines + 4);
    const QLineF t = lines.last()->line();
    QCOMPARE(t.p1(), QPointF(0, -100));
    QVERIFY(qAbs(t.x2() - 0.8 * (80.0 / 0.13) / 10.0) < 1e-3);
    QCOMPARE(t.y2(), -500.0);
    QCOMPARE(lines.last()->pen().color(), ParamRecord.Colours[TotalTrace]);
    QCOMPARE(lines.at(GridLines)->pen().color(), ParamRecord.Colours[XTrace]);
    QVERIFY(lines.last()->flags() & QGraphicsItem::ItemIsSelectable);
    QCOMPARE(ChartLog.LogPosition, 100.f);
    const Measure *second = ChartLog.MeasureList.at(1);
    QCOMPARE(second->xPos, 100.f);
    QCOMPARE(second->sceneY[3], 150.f);   // unclamped
    QCOMPARE(second->yOffsets[3], -150.f);
    QCOMPARE(second->intervalMs, 1000.f);
    QCOMPARE(window->ui->lbCurrentTime->text(), QStringLiteral("Current Time: 10:00:01.000"));

    // Staying above the band is drawn along the top line.
    Reading(160, 1000, 10, 30, 40);
    const QLineF along = ItemsOf<QGraphicsLineItem>(ChartLog.MainScene).last()->line();
    QCOMPARE(along, QLineF(80, -500, 160, -500));
}

void TestChart::pauseAndResume()
{
    window->on_cmdStart_pressed();
    Reading(10);
    Reading(20);
    window->on_cmdPause_pressed();
    QCOMPARE(ChartPausePhase, 1);
    const int linesBefore = Lines();

    CommonRoutines::SetClockOffsetMs(90000);
    for (int i = 0; i < 3; ++i)
        Reading(20);
    QCOMPARE(ChartLog.MeasureList.size(), 2);
    QCOMPARE(ChartLog.LogPosition, 100.f);
    QCOMPARE(Lines(), linesBefore);
    QCOMPARE(ItemsOf<QGraphicsEllipseItem>(ChartLog.MainScene).size(), 1);
    const QRectF dot = ItemsOf<QGraphicsEllipseItem>(ChartLog.MainScene).first()->rect();
    QCOMPARE(dot, QRectF(80 - 4, -100 - 8, 8, 8));
    QCOMPARE(ChartLog.PauseLabelList.size(), 1);
    QCOMPARE(ChartLog.PauseLabelList.last()->text(), QStringLiteral("1.5'"));
    QCOMPARE(ChartLog.PauseLabelList.last()->brush().color(), ParamRecord.Colours[PlotLabels]);

    window->on_cmdStart_pressed();
    QCOMPARE(ChartPausePhase, 2);
    Reading(30);
    QCOMPARE(ChartPausePhase, 0);
    QCOMPARE(ChartLog.MeasureList.size(), 3);
    QVERIFY(!ChartLog.MeasureList.at(0)->afterPause);
    QVERIFY(!ChartLog.MeasureList.at(1)->afterPause);
    QVERIFY(ChartLog.MeasureList.at(2)->afterPause);
    QCOMPARE(ChartLog.LogPosition, 200.f);
    // The trace goes on from the pause point; the final duration is written.
    QCOMPARE(ItemsOf<QGraphicsLineItem>(ChartLog.MainScene).last()->line(), QLineF(80, -100, 160, -150));
    QCOMPARE(TextsOf(ChartLog.MainScene).count(QStringLiteral("1.5'")), 3);  // live, cover, final
    QCOMPARE(ChartLog.PauseLabelList.size(), 1);

    Reading(30);
    QVERIFY(!ChartLog.MeasureList.last()->afterPause);
}

void TestChart::pausePressedBeforeFirstReading()
{
    ProbeState.TotalOnly = false;
    window->on_cmdStart_pressed();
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
    QCOMPARE(Lines(), GridLines + 1);
    Reading(30, 1000, 5, 6, 7);
    QCOMPARE(Lines(), GridLines + 5);
    QCOMPARE(ItemsOf<QGraphicsLineItem>(ChartLog.MainScene).at(GridLines + 1)->line(), QLineF(80, -25, 160, -25));
}

void TestChart::pages_data()
{
    QTest::addColumn<float>("dtMs");
    QTest::addColumn<int>("readings");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("absent");
    // TimeDiv 1: 100 log units per second.
    QTest::newRow("10 s logged, not yet on page 1") << 1000.f << 11 << 0 << QStringList{"0", "9"} << QStringList{"10"};
    QTest::newRow("first reading from 1000 on") << 1000.f << 12 << 1 << QStringList{"0", "10", "19"} << QStringList{"20"};
    QTest::newRow("pages skipped") << 25000.f << 3 << 2 << QStringList{"0", "20", "29"} << QStringList{"10", "19", "30"};
}

void TestChart::pages()
{
    QFETCH(float, dtMs);
    QFETCH(int, readings);
    window->on_cmdStart_pressed();
    for (int i = 0; i < readings; ++i)
        Reading(50, dtMs);
    QTEST(ChartLog.LogPage, "page");
    const QStringList texts = TextsOf(ChartLog.MainScene);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, absent);
    for (const QString &label : labels)
        QVERIFY2(texts.contains(label), qPrintable(label));
    for (const QString &label : absent)
        QVERIFY2(!texts.contains(label), qPrintable(label));
    // Each drawn page: 43 lines, the segments after the first reading.
    QCOMPARE(Lines(), GridLines * (1 + (ChartLog.LogPage > 0 ? 1 : 0)) + readings - 1);
}

void TestChart::withoutLevelScale()
{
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
    QCOMPARE(ChartLog.MeasureList.size(), 3);
    QCOMPARE(Lines(), GridLines);
    for (const Measure *m : ChartLog.MeasureList)
        QVERIFY(qIsFinite(m->sceneY[3]) && qIsFinite(m->yOffsets[3]));
    QCOMPARE(ChartLog.MeasureList.last()->values[3], 8.f);
    QApplication::processEvents();
    const QRectF rect = ChartLog.MainScene->sceneRect();
    QVERIFY(qIsFinite(rect.left()) && qIsFinite(rect.top()) && qIsFinite(rect.width()) && qIsFinite(rect.height()));

    // Once the span is known the trace starts afresh, then draws.
    ProbeState.PlotScale = 100;
    Reading(40);
    QCOMPARE(Lines(), GridLines);
    Reading(60);
    QCOMPARE(Lines(), GridLines + 1);
}

void TestChart::buttonStates()
{
    struct Step {
        const char *name;
        void (chart::*press)();
        bool start, pause, stop, save, settings;
    };
    const Step steps[] = {
        {"FormLoad", nullptr, true, false, false, false, true},
        {"Start", &chart::on_cmdStart_pressed, false, true, true, false, false},
        {"Pause", &chart::on_cmdPause_pressed, true, false, true, true, false},
        {"Start again", &chart::on_cmdStart_pressed, false, true, true, false, false},
        {"Stop", &chart::on_cmdStop_pressed, true, false, false, true, true},
    };
    MessageBoxAnswerer answerer;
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
    QCOMPARE(menu.size(), 4);
    const QList<bool> expected{false, true, false, true};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(menu.at(i).at(0).toBool(), expected.at(i));
    QCOMPARE(answerer.Count(), 1);
    QCOMPARE(ChartPausePhase, 0);
    QVERIFY(!ChartRunning && !ChartPaused);
}

void TestChart::closing_data()
{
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
    ParamRecord.SeparatorIndex = 0;
    window->on_cmdStart_pressed();
    Reading(10);
    Reading(20);

    // OK to the question, then the save dialog itself picks the name.
    chart::AskSaveFileName = AskByDialog;
    const QString path = work->FilePath("log.txt");
    MessageBoxAnswerer answerer;
    answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::Ok));
    answerer.Queue(MessageBoxAnswerer::File(path));
    window->on_cmdStop_pressed();
    QCOMPARE(answerer.Count(), 2);
    QCOMPARE(answerer.Seen().at(1).title, QStringLiteral("Save File"));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    QCOMPARE(lines.size(), 6);  // title, header, empty, two records, end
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
    QCOMPARE(QDir(work->Path()).entryList(QDir::Files), QStringList{"log.txt"});
}

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
