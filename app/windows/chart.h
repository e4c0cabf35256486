// The measurements log window: a live strip chart of the X, Y, Z and total
// readings against time, with Start, Pause, Stop, Save and Settings, and the
// log's records, which Save writes as a text file.
#pragma once

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QTime>

class QGraphicsItem;
class QLineF;
class TraceSegmentsItem;
class ChartRunItem;
class QGraphicsScene;
class QGraphicsSimpleTextItem;
class Measure;
namespace Ui {
class chart;
}

// Logging state, read by the main window's decoders.
extern bool ChartRunning;          // readings are being logged
extern int ChartPausePhase;        // 0 no pause, 1 paused, 2 resumed until the next reading
extern bool ChartPaused;           // Pause pressed, neither Start nor Stop since
extern bool ChartPausePressed;     // the pause dot and label are still to be drawn
extern bool ChartAfterPause;       // the next record is the first after a pause
extern double PauseStartSeconds;   // the link's monotonic clock when Pause was pressed
extern QString PauseLabelText;     // text of the last pause-duration label, "" if none

// Scenes and drawing state of the one log of the program.
struct ChartLogState {
    ChartLogState() = default;
    // The program ends with exit(), which leaves the log window in place:
    // the records go with the log itself.
    ~ChartLogState() { ClearRecords(); }
    ChartLogState(const ChartLogState &) = delete;
    ChartLogState &operator=(const ChartLogState &) = delete;
    // Frees the records and empties the list.
    void ClearRecords();

    QGraphicsScene *MainScene = nullptr;   // the chart; replaced at every ClearChart
    QGraphicsScene *LevelScene = nullptr;  // level labels
    QGraphicsScene *TitleScene = nullptr;  // level title
    float LogPosition = 0;       // log units (100 per division) of the end of the log
    int LogPage = 0;             // highest grid page drawn
    int LogSampleCount = 0;      // records appended in this log
    int ScrollMaximum = 0;       // scroll-bar maximum at the last automatic scroll
    bool ChartFirstSample = true;
    float LastValue[4] = {0, 0, 0, 0};  // X, Y, Z, T as last handed in
    float TraceEnd[4] = {0, 0, 0, 0};   // scene y of each trace's end
    // The trace of a channel has an end in this log at the current level
    // scale; a channel without one starts its trace instead of drawing.
    bool TraceStarted[4] = {false, false, false, false};
    float LastIntervalMs = 0;
    QList<Measure *> MeasureList;       // owns its records
    QList<QGraphicsSimpleTextItem *> PauseLabelList;
    QPen GridPen;
    QPen TracePen[4];  // cosmetic pens of the traces, shared by their segments
    QRectF SceneBounds;                    // MainScene's rectangle: the union of its items'
    TraceSegmentsItem *CurrentSegments = nullptr;  // takes the segments of the reading in hand
    ChartRunItem *CurrentRun = nullptr;            // parent of the items added now
    float RecordSceneY[4] = {0, 0, 0, 0};   // level position of each channel's last reading
    float RecordYOffset[4] = {0, 0, 0, 0};  // and its negation
};
extern ChartLogState ChartLog;

class chart : public QDialog {
    Q_OBJECT
public:
    explicit chart(QWidget *parent = nullptr);
    ~chart() override;

    // Logs one reading (V/m; negative for an absent channel) with the time
    // of day at which the previous reading was finished (the record's
    // stamp) and the milliseconds since then (the time axis).
    void AddMeasure(float x, float y, float z, float t, const QTime &previousReading, float intervalMs);

    void DrawGridPage(int n);
    void DrawAxes();
    void ClearChart();
    // Colours entry 2 becomes the background of the log's scenes.
    void SetChartBackground();
    // Clips a segment (x in ms, y in V/m) to the current level band.
    void ClipSegment(float &x0, float &y0, float &x1, float &y1);
    // The duration of the pause so far.
    static QString PauseText();
    // Asks for a name and writes the log there; false when the file could
    // not be written (the user has been told why).
    bool SaveMeasureFile();

    // Asks for the name of the log's text file; tests replace it.
    static QString (*AskSaveFileName)(QWidget *parent);

    Ui::chart *ui;
    bool loaded = false;

public slots:
    void FormLoad();
    void FormUnLoad();
    void on_cmdStart_pressed();
    void on_cmdPause_pressed();
    void on_cmdStop_pressed();
    void on_cmdSave_pressed();
    void on_cmdSettings_pressed();

signals:
    void Signals_AbDisaButtonPlot(bool enable);
    void Signals_AbDisaMenuPlot(bool enable);

protected:
    bool event(QEvent *e) override;

private:
    bool PauseMark(float x, float y, bool drawn);
    QGraphicsScene *NewMainScene();
    void AddToMainScene(QGraphicsItem *item);
    void AddSegment(const QLineF &line, const QPen &pen);
    void PlaceInMainScene(QGraphicsItem *item, const QRectF &rect);
    void GrowMainScene(QGraphicsItem *item, const QRectF &rect);
    void AddLabel(QGraphicsScene *scene, const QString &text, const QFont &font, const QColor &colour,
                  float x, float y, QGraphicsSimpleTextItem **added = nullptr);
    void SetButtons(bool save, bool start, bool pause, bool stop, bool settings);
};
