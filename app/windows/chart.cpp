/*
 * Runs the plot window: it records each four-channel reading in the shared ChartLog, draws traces,
 * grid pages and pause marks into a growing main scene, and saves the records as a measurements
 * file. AddMeasure handles each reading: it clips each channel's step to the level span, draws X,
 * Y and Z, then T, and appends a Measure. Every drawn item goes through PlaceInMainScene, which
 * groups items under run items and grows the scene rectangle by hand. The Start, Pause and Stop
 * buttons set the global flags ChartRunning, ChartPaused, ChartPausePressed and ChartPausePhase,
 * which PauseMark reads to draw the pause dot and duration labels. FormLoad resets the log once
 * per opening; a Close event runs FormUnLoad, which stops a running log and emits the plot signals
 * with true.
 */
#include "chart.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QMessageBox>
#include <QScrollBar>

#include <cmath>

#include "ChartGeometry.h"
#include "ChartItems.h"
#include "CommonRoutines.h"
#include "FileWriteWarning.h"
#include "FormTexts.h"
#include "LinkClock.h"
#include "MainWindow.h"
#include "Measure.h"
#include "MeasureFile.h"
#include "ParamRecord.h"
#include "ProbeState.h"
#include "Settings.h"
#include "ui_chart.h"

bool ChartRunning = false;
// 0 means no pause, 1 paused (set by Pause), 2 resumed with the pause not yet closed off;
// PauseMark sets it back to 0 at the next reading with a total value.
int ChartPausePhase = 0;
bool ChartPaused = false;
// True from Pause until the first paused reading has placed the dot and the live duration label.
bool ChartPausePressed = false;
// Set by each reading taken while paused, so the first record stored after resuming is flagged
// afterPause and the file gets a pause line before it.
bool ChartAfterPause = false;
double PauseStartSeconds = 0;
// The last pause duration drawn; PauseMark redraws it in the background colour before drawing a
// newer duration.
QString PauseLabelText;
ChartLogState ChartLog;

void ChartLogState::ClearRecords()
{
    // The list owns its records: they are deleted here, then the list is replaced by an empty one.
    qDeleteAll(MeasureList);
    MeasureList = QList<Measure *>();
}

namespace {

const QColor &Colour(ColourRole role)
{
    return ParamRecord.Colours[role];
}

int TimeDivision()
{
    // A zero or negative stored division is treated as 1, so the milliseconds per log unit are
    // never zero; for example TimeDiv 0 gives 10 ms per unit.
    return ParamRecord.TimeDiv > 0 ? ParamRecord.TimeDiv : 1;
}

// The level axis; a span of 0 (no parameter block yet) maps nothing.
bool ScaleKnown()
{
    return ProbeState.PlotScale != 0;
}

float LevelOf(float v)
{
    return ChartGeometry::LevelPosition(v, float(ProbeState.PlotOrigin), float(ProbeState.PlotScale));
}


QString AskSaveFileNameByDialog(QWidget *parent)
{
    return QFileDialog::getSaveFileName(parent, chart::tr("Save File"), chart::tr("Measure"),
                                        chart::tr("Measure Text File") + QStringLiteral("*.txt"));
}

const QString TimeStampFormat = QStringLiteral("hh:mm:ss.zzz");

} // namespace

// A function pointer so the file question can be replaced; an empty name means the user cancelled.
QString (*chart::AskSaveFileName)(QWidget *parent) = AskSaveFileNameByDialog;

chart::chart(QWidget *parent) : QDialog(parent), ui(new Ui::chart)
{
    ui->setupUi(this);
    FormTexts::FitTextsOf(this);
    loaded = false;
    setWindowFlags(Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("WinKX380 - ") + tr("Plot"));

    // The main scene is created before the grid because DrawGridPage adds into ChartLog.MainScene.
    ChartLog.MainScene = NewMainScene();
    DrawGridPage(0);
    ChartLog.LogPosition = 0;
    // The offsets start at zero so the first stored Measure has defined offsets even for absent
    // channels.
    std::fill(std::begin(ChartLog.RecordSceneY), std::end(ChartLog.RecordSceneY), 0.0f);
    std::fill(std::begin(ChartLog.RecordYOffset), std::end(ChartLog.RecordYOffset), 0.0f);

    ChartLog.LevelScene = new QGraphicsScene(this);
    ChartLog.TitleScene = new QGraphicsScene(this);
    ui->gvHeader->setScene(ChartLog.LevelScene);
    ui->ghHeader->setScene(ChartLog.TitleScene);
    ui->gvHeader->setRenderHint(QPainter::TextAntialiasing);
    ui->ghHeader->setRenderHint(QPainter::TextAntialiasing);
    ChartLog.LevelScene->setSceneRect(0, 0, 0, 600);
    ChartLog.TitleScene->setSceneRect(0, 0, 600, 50);
    SetChartBackground();
}

chart::~chart()
{
    ChartLog.ClearRecords();
    ChartLog.PauseLabelList.clear();
    // The scenes are children of this dialog and go with it; the pointers are cleared so
    // SetChartBackground, reachable from the settings window, skips them.
    ChartLog.MainScene = ChartLog.LevelScene = ChartLog.TitleScene = nullptr;
    delete ui;
}

// A scene for the chart. Items are only ever added to it, over a scene that
// keeps growing to the right, so it keeps no spatial index, and its
// rectangle, the union of its items' rectangles, is grown here as items come
// rather than recomputed by the scene over all of them: adding stays cheap
// however long the log gets.
QGraphicsScene *chart::NewMainScene()
{
    auto *scene = new QGraphicsScene(this);
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    scene->setBackgroundBrush(QBrush(Colour(PlotBackground), Qt::SolidPattern));
    ui->graphicsView->setScene(scene);
    // A null rectangle, so the first item's rectangle becomes the bounds through the union; the
    // current run and segments belonged to the old scene.
    ChartLog.SceneBounds = QRectF();
    ChartLog.CurrentSegments = nullptr;
    ChartLog.CurrentRun = nullptr;
    return scene;
}

namespace {
bool FiniteRect(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}
}  // namespace

void chart::GrowMainScene(QGraphicsItem *item, const QRectF &rect)
{
    ChartLogState &log = ChartLog;
    // One rectangle with an infinite or NaN side would make the union, and
    // so the whole chart, unusable until the next log.
    if (!FiniteRect(rect))
        return;
    // In the run's coordinates: a text item stands at its own position.
    if (auto *run = dynamic_cast<ChartRunItem *>(item->parentItem()))
        run->Include(item->mapRectToParent(item->boundingRect()));
    const QRectF grown = log.SceneBounds | rect;
    // setSceneRect is called only when the bounds grow, so an item inside the current bounds costs
    // nothing more.
    if (grown != log.SceneBounds) {
        log.SceneBounds = grown;
        log.MainScene->setSceneRect(grown);
    }
}

// Items at the chart's origin, so their own and their scene rectangles
// are the same.
void chart::PlaceInMainScene(QGraphicsItem *item, const QRectF &rect)
{
    ChartLogState &log = ChartLog;
    // When there is no run yet or Adopt refuses the item, a new run is added to the scene and
    // takes the item.
    if (!log.CurrentRun || !log.CurrentRun->Adopt(item)) {
        log.CurrentRun = new ChartRunItem;
        log.MainScene->addItem(log.CurrentRun);
        log.CurrentRun->Adopt(item);
    }
    GrowMainScene(item, rect);
}

void chart::AddToMainScene(QGraphicsItem *item)
{
    // Segments drawn after this item go into a new segments item, so the
    // drawing order stays the order of drawing.
    ChartLog.CurrentSegments = nullptr;
    PlaceInMainScene(item, item->sceneBoundingRect());
}

void chart::AddSegment(const QLineF &line, const QPen &pen)
{
    ChartLogState &log = ChartLog;
    // Normalised, so a line drawn right to left or upward still gives a positive-size rectangle
    // for the bounds.
    const QRectF rect = QRectF(line.p1(), line.p2()).normalized();
    // A line that cannot be placed is not drawn: it would spoil the bounds
    // of the segments drawn with it.
    if (!FiniteRect(rect))
        return;
    // When the current segments item takes the line, only the bounds need to grow, because that
    // item is already placed.
    if (log.CurrentSegments && log.CurrentSegments->AddSegment(line, pen)) {
        GrowMainScene(log.CurrentSegments, rect);
        return;
    }
    // Otherwise a new segments item starts with this line and is placed like any other item.
    log.CurrentSegments = new TraceSegmentsItem;
    log.CurrentSegments->AddSegment(line, pen);
    PlaceInMainScene(log.CurrentSegments, rect);
}

void chart::AddLabel(QGraphicsScene *scene, const QString &text, const QFont &font, const QColor &colour, float x,
                     float y, QGraphicsSimpleTextItem **added)
{
    auto *item = new LogTextItem(text, font, colour, x, y);
    // Labels in the main scene go through AddToMainScene so they join a run and grow the bounds;
    // the header scenes take them directly.
    if (scene == ChartLog.MainScene)
        AddToMainScene(item);
    else
        scene->addItem(item);
    // added is optional; PauseMark uses it to keep the live duration label for later text updates.
    if (added)
        *added = item;
}

void chart::SetButtons(bool save, bool start, bool pause, bool stop, bool settings)
{
    ui->cmdSave->setEnabled(save);
    ui->cmdStart->setEnabled(start);
    ui->cmdPause->setEnabled(pause);
    ui->cmdStop->setEnabled(stop);
    ui->cmdSettings->setEnabled(settings);
}

void chart::FormLoad()
{
    if (loaded)
        return;
    // On opening only Start and Settings are enabled (the arguments are save, start, pause, stop,
    // settings).
    SetButtons(false, true, false, false, true);
    ui->lbXY->setEnabled(false);
    ui->lbXY->hide();
    ChartRunning = false;
    ChartPausePressed = false;
    ChartAfterPause = false;
    PauseLabelText = QString();
    DrawAxes();
    // Records from an earlier opening are deleted, and a fresh scene and grid replace the old
    // chart.
    ChartLog.ClearRecords();
    ClearChart();
    loaded = true;
}

void chart::on_cmdStart_pressed()
{
    DrawAxes();
    ChartPausePressed = false;
    // Resuming from a pause keeps the log; a start from stopped clears the records and the chart.
    if (ChartPaused) {
        ChartPaused = false;
    } else {
        ChartAfterPause = false;
        ChartLog.ClearRecords();
        ClearChart();
    }
    SetButtons(false, false, true, true, false);
    ChartRunning = true;
    // Phase 2 tells PauseMark to close off the pause with its final duration at the next total
    // reading.
    if (ChartPausePhase == 1)
        ChartPausePhase = 2;
    // The plot menu signal gets false while logging and true once paused or stopped.
    emit Signals_AbDisaMenuPlot(false);
}

void chart::on_cmdPause_pressed()
{
    ChartPausePressed = true;
    ChartRunning = false;
    ChartPaused = true;
    ChartPausePhase = 1;
    // PauseText subtracts this value from later readings of the same clock.
    PauseStartSeconds = LinkSeconds();
    // While paused, Save, Start (to resume) and Stop are enabled.
    SetButtons(true, true, false, true, false);
    emit Signals_AbDisaMenuPlot(true);
}

void chart::on_cmdStop_pressed()
{
    ChartPausePressed = false;
    ChartRunning = false;
    ChartPaused = false;
    ChartPausePhase = 0;

    // The log is kept, so after a failed save the question comes again.
    bool ask = true;
    while (ask) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("WinKX380"),
                        tr("Would you like to save the measure values in an text file?"),
                        QMessageBox::Ok | QMessageBox::No, this);
        box.setEscapeButton(QMessageBox::No);
        // ask stays true only when OK was chosen and the save failed; choosing No, pressing
        // Escape, saving or cancelling the file dialog ends the loop.
        ask = box.exec() == QMessageBox::Ok && !SaveMeasureFile();
    }

    SetButtons(true, true, false, false, true);
    emit Signals_AbDisaMenuPlot(true);
}

void chart::on_cmdSave_pressed()
{
    SaveMeasureFile();
}

void chart::on_cmdSettings_pressed()
{
    if (!SettingsWindow)
        return;
    // show then raise also brings an already open settings window to the front.
    SettingsWindow->show();
    SettingsWindow->raise();
}

void chart::FormUnLoad()
{
    // Closing while running or paused goes through Stop, so the user is still asked to save the
    // log.
    if (ChartRunning || ChartPaused)
        on_cmdStop_pressed();
    emit Signals_AbDisaButtonPlot(true);
    emit Signals_AbDisaMenuPlot(true);
    loaded = false;
}

bool chart::event(QEvent *e)
{
    // FormUnLoad runs before the base class handles the Close event.
    if (e->type() == QEvent::Close)
        FormUnLoad();
    return QDialog::event(e);
}

void chart::ClipSegment(float &x0, float &y0, float &x1, float &y1)
{
    const float lo = float(ProbeState.PlotOrigin);
    ChartGeometry::ClipSegment(x0, y0, x1, y1, lo, lo + float(ProbeState.PlotScale));
}

// Timed on the monotonic clock: a clock set back or forward during the
// pause, or midnight, changes nothing.
QString chart::PauseText() { return ChartGeometry::PauseText(LinkSeconds() - PauseStartSeconds); }

void chart::AddMeasure(float x, float y, float z, float t, const QTime &previousReading, float dt)
{
    ChartLogState &log = ChartLog;
    const float v[4] = {x, y, z, t};
    const bool scaled = ScaleKnown();
    const float lo = float(ProbeState.PlotOrigin);
    const float hi = lo + float(ProbeState.PlotScale);
    // Ten milliseconds per log unit for each unit of division; TimeDiv 5 makes one log unit 50 ms.
    const float msPerLogUnit = 10.0f * float(TimeDivision());

    bool present[4];
    float s[4] = {0, 0, 0, 0};   // unclamped level positions, for the record
    float sc[4] = {0, 0, 0, 0};  // level positions of the clipped ends
    float xa[4] = {0, 0, 0, 0}, xb[4] = {0, 0, 0, 0};
    bool segment[4] = {false, false, false, false};
    for (int i = 0; i < 4; ++i) {
        // A negative value marks an absent channel; it draws nothing and leaves its last value
        // untouched.
        present[i] = v[i] >= 0;
        if (present[i] && scaled)
            s[i] = LevelOf(v[i]);
    }

    for (int i = 0; i < 4; ++i) {
        if (!present[i])
            continue;
        float c = v[i];
        xa[i] = log.LogPosition;
        if (scaled) {
            // The first sample, or a channel's first value since a clear or since an unscaled
            // reading, has no previous point: its value is only clamped into [lo, hi] for the
            // trace end.
            if (log.ChartFirstSample || !log.TraceStarted[i]) {
                c = float(CommonRoutines::MinOf(CommonRoutines::MaxOf(v[i], lo), hi));
            } else {
                // The segment runs from the previous value at 0 ms to the new one at dt ms, and
                // clipping may move both ends. For example, with dt 200, TimeDiv 2 (20 ms per
                // unit) and no clipping, xa = LogPosition and xb = LogPosition + 10.
                float x0 = 0, y0 = log.LastValue[i], x1 = dt, y1 = v[i];
                ClipSegment(x0, y0, x1, y1);
                c = y1;
                xa[i] = log.LogPosition + x0 / msPerLogUnit;
                xb[i] = xa[i] + (x1 - x0) / msPerLogUnit;
                segment[i] = true;
            }
            sc[i] = LevelOf(c);
        }
        // The unclipped value is kept, so the next segment starts at the true reading and is
        // clipped again.
        log.LastValue[i] = v[i];
    }

    QScrollBar *bar = ui->graphicsView->horizontalScrollBar();
    const int m = bar->maximum();
    // Jumps to the right end only when the scroll range has grown past the last recorded maximum.
    if (m > log.ScrollMaximum) {
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        log.ScrollMaximum = m;
    }

    // A grid page is drawn when the log position first enters a page beyond the last one drawn.
    const int page = int(log.LogPosition / float(ChartGeometry::LogUnitsPerPage));
    if (page > log.LogPage) {
        DrawGridPage(page);
        log.LogPage = page;
    }

    const QString timeStamp = previousReading.toString(TimeStampFormat);
    auto takeChannel = [&](int i) {
        if (scaled)
            log.TraceEnd[i] = -5.0f * sc[i];
        // TraceStarted follows whether the scale is known, so a channel first seen unscaled starts
        // its trace afresh once a scale arrives.
        log.TraceStarted[i] = scaled;
        log.RecordSceneY[i] = s[i];
        log.RecordYOffset[i] = -s[i];
    };
    auto drawSegment = [&](int i, ColourRole role) {
        if (!segment[i])
            return;
        // The cosmetic width-0 pen is rebuilt only when the role colour has changed, for example
        // in Settings.
        if (log.TracePen[i].color() != Colour(role) || log.TracePen[i].widthF() != 0)
            log.TracePen[i] = QPen(Colour(role), 0);
        AddSegment(QLineF(ChartGeometry::PixelsPerLogUnit * xa[i], log.TraceEnd[i],
                          ChartGeometry::PixelsPerLogUnit * xb[i], -5.0f * sc[i]),
                   log.TracePen[i]);
    };

    // The first sample only sets the trace ends; it draws nothing and does not advance the log
    // position.
    if (log.ChartFirstSample) {
        log.ChartFirstSample = false;
        for (int i = 0; i < 4; ++i) {
            if (present[i])
                takeChannel(i);
        }
    } else {
        log.LastIntervalMs = dt;
        const ColourRole roles[4] = {XTrace, YTrace, ZTrace, TotalTrace};
        // X, Y and Z are handled before T, whose pause check can end the reading.
        for (int i = 0; i < 3; ++i) {
            if (!present[i])
                continue;
            drawSegment(i, roles[i]);
            takeChannel(i);
        }
        if (present[3]) {
            // While paused, PauseMark returns false: T is not drawn, the position does not advance
            // and no record is stored.
            if (!PauseMark(ChartGeometry::PixelsPerLogUnit * xa[3], log.TraceEnd[3], scaled))
                return;
            drawSegment(3, roles[3]);
            takeChannel(3);
        }
        // Advances by the interval in log units; for example dt 100 ms at 20 ms per unit moves 5
        // units.
        log.LogPosition += dt / msPerLogUnit;
    }

    float sceneY[4];
    // An absent channel stores level 0, while RecordYOffset keeps that channel's last present
    // offset.
    for (int i = 0; i < 4; ++i)
        sceneY[i] = present[i] ? s[i] : 0.0f;
    log.MeasureList.append(new Measure(sceneY, timeStamp, log.LogPosition, log.RecordYOffset, v,
                                       log.LastIntervalMs, ChartAfterPause));

    // The first and last records give the start and current time labels.
    ui->lbCurrentTime->setText(tr("Current Time") + QStringLiteral(": ") + log.MeasureList.last()->timeStamp);
    ui->lbStartTime->setText(tr("Start Time") + QStringLiteral(": ") + log.MeasureList.first()->timeStamp);
    ++log.LogSampleCount;
    ChartAfterPause = false;
}

// Pause dot and duration labels, drawn above the end of the T trace (x, y)
// when the level scale is known. Returns false while the log is paused.
bool chart::PauseMark(float x, float y, bool draw)
{
    ChartLogState &log = ChartLog;
    const QFont labelFont(QStringLiteral("Arial"), 8, QFont::Normal);
    const QFontMetrics fm(font());
    const int h = fm.height();
    auto addLabel = [&](const QString &text, ColourRole role) {
        QGraphicsSimpleTextItem *item = nullptr;
        // Each label is centred on x and stands 8 pixels plus one line height above the trace end.
        AddLabel(log.MainScene, text, labelFont, Colour(role), x - fm.horizontalAdvance(text) / 2, y - 8 - h, &item);
        return item;
    };
    if (ChartPaused) {
        ChartAfterPause = true;
        // In phase 1 the first paused reading draws the dot and a label; later ones rewrite that
        // label's text with the growing duration.
        if (ChartPausePhase == 1) {
            // A duration left from an earlier pause is first drawn in the background colour at
            // this spot.
            if (draw && !PauseLabelText.isEmpty() && ChartPausePressed)
                log.PauseLabelList.append(addLabel(PauseLabelText, PlotBackground));
            const QString text = PauseText();
            if (ChartPausePressed) {
                if (draw) {
                    log.PauseLabelList.append(addLabel(text, PlotLabels));
                    auto *dot = new QGraphicsEllipseItem(x - 4, y - 8, 8, 8);
                    dot->setPen(QPen(Colour(TotalTrace)));
                    dot->setBrush(Colour(TotalTrace));
                    AddToMainScene(dot);
                }
                ChartPausePressed = false;
            } else if (draw && !log.PauseLabelList.isEmpty()) {
                QGraphicsSimpleTextItem *live = log.PauseLabelList.last();
                live->setText(text);
                // The label's text may have grown wider, so the scene bounds are grown to cover
                // it.
                GrowMainScene(live, live->sceneBoundingRect());
            }
            PauseLabelText = text;
        }
        return false;
    }
    // At the first total reading after resuming, the live label is overdrawn in the background
    // colour and a background rectangle covers a strip below it. Then the duration up to this
    // reading is written.
    if (ChartPausePhase == 2) {
        if (draw && !PauseLabelText.isEmpty()) {
            addLabel(PauseLabelText, PlotBackground);
            const int w = fm.horizontalAdvance(PauseLabelText);
            auto *cover = new QGraphicsRectItem(QRectF(x - w / 2, y - 25 + h, w, 5 - h).normalized());
            cover->setPen(QPen(Colour(PlotBackground)));
            cover->setBrush(Colour(PlotBackground));
            AddToMainScene(cover);
        }
        const QString text = PauseText();
        if (draw)
            addLabel(text, PlotLabels);
        // Back in phase 0, later readings draw no pause marks.
        ChartPausePhase = 0;
        return true;
    }
    return true;
}

void chart::DrawGridPage(int n)
{
    ChartLogState &log = ChartLog;
    // The grid spans from -5 × scale to 5 × (100 - scale) pixels; for example PlotScale 100 gives
    // -500 to 0.
    const float top = -5.0f * float(ProbeState.PlotScale);
    const float bottom = 5.0f * (100.0f - float(ProbeState.PlotScale));
    // GridPen is kept in the log state; only its colour goes to the page item.
    log.GridPen = QPen(Colour(PlotGrid), 2);
    AddToMainScene(new GridPageItem(n, top, bottom, TimeDivision(), log.GridPen.color(), Colour(PlotLabels)));
}

void chart::DrawAxes()
{
    ChartLogState &log = ChartLog;
    // Both header scenes are rebuilt from scratch, so a changed scale or label colour shows at the
    // next Start.
    log.LevelScene->clear();
    log.TitleScene->clear();
    const QFontMetrics fm(font());
    const int h = fm.height();
    const QColor &labelColour = Colour(PlotLabels);

    const QString title = tr("Level") + QStringLiteral("(V/m)");
    // The title ends at x 700 and is centred vertically in the 50-pixel title strip.
    AddLabel(log.TitleScene, title, QFont(QStringLiteral("Arial"), 10, QFont::Bold), labelColour,
             700 - fm.horizontalAdvance(title), (50 - h) / 2);

    // Without a level span the axis has no labels to show.
    if (ScaleKnown()) {
        const int span = ProbeState.PlotScale;
        for (int i = 0; i <= 10; ++i) {
            // Eleven labels from origin + span down in steps of span / 10 (integer division);
            // origin 0 and span 100 give 100, 90, ..., 0.
            const QString text = QString::number(ProbeState.PlotOrigin + span - (span / 10) * i);
            const int y = i == 0 ? 0 : 50 * i - h / 2;
            AddLabel(log.LevelScene, text, QApplication::font(), labelColour, -(fm.horizontalAdvance(text) / 2), y);
        }
    }

    for (QLabel *label : {ui->lbStartTime, ui->lbCurrentTime, ui->lbTimeHeader}) {
        QPalette palette = label->palette();
        // The time labels take the plot label colour through their palette's foreground role.
        palette.setColor(label->foregroundRole(), labelColour);
        label->setPalette(palette);
    }
}

void chart::ClearChart()
{
    ChartLogState &log = ChartLog;
    // Cleared before the old scene is deleted, since that deletion frees the labels the list
    // points to.
    log.PauseLabelList.clear();
    log.LogPosition = 0;
    std::fill(std::begin(log.RecordSceneY), std::end(log.RecordSceneY), 0.0f);
    std::fill(std::begin(log.RecordYOffset), std::end(log.RecordYOffset), 0.0f);
    std::fill(std::begin(log.TraceStarted), std::end(log.TraceStarted), false);
    log.LogPage = 0;
    log.LogSampleCount = 0;
    log.ScrollMaximum = 0;
    log.ChartFirstSample = true;

    // The view gets the new scene before the old one is deleted, so it never shows a deleted
    // scene; all trace, grid and pause items go at once.
    QGraphicsScene *old = log.MainScene;
    log.MainScene = NewMainScene();
    delete old;

    ui->lbStartTime->setText(tr("Start Time") + QStringLiteral(": 00:00:00.000"));
    ui->lbCurrentTime->setText(tr("Current Time") + QStringLiteral(": 00:00:00.000"));
    DrawGridPage(0);
}

void chart::SetChartBackground()
{
    const QBrush brush(Colour(PlotBackground), Qt::SolidPattern);
    for (QGraphicsScene *scene : {ChartLog.MainScene, ChartLog.LevelScene, ChartLog.TitleScene}) {
        // Scenes not yet created, or already released, are skipped.
        if (scene)
            scene->setBackgroundBrush(brush);
    }
}

bool chart::SaveMeasureFile()
{
    const QString name = AskSaveFileName(this);
    // Cancelling the file dialog counts as done, so Stop does not ask again.
    if (name.isEmpty())
        return true;

    MeasureFileLayout layout;
    layout.savedAt = QDateTime::currentDateTime();
    layout.probeDescription = ProbeState.ProbeDescription;
    layout.timeTitle = tr("Time");
    layout.separator = CommonRoutines::SeparatorText();
    // The layout takes the separator and channel choice in force when saving, not when recording.
    layout.totalOnly = ProbeState.TotalOnly;
    // The result is what Stop's loop tests to decide whether to ask again.
    return FileWriteWarning::ReportSave(WriteMeasureFile(name, MeasureFileBytes(ChartLog.MeasureList, layout)), this);
}
