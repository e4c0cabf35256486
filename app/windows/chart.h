// Placeholder of the measurements log window: the names the main window
// calls. The measurements-log work replaces it with the full window and
// keeps these.
#pragma once

#include <QDialog>
#include <QTime>

// Logging state, read by the main window's decoders.
extern bool ChartRunning;     // readings are being logged
extern int ChartPausePhase;   // 0 no pause, 1 paused, 2 resumed until the next reading

class chart : public QDialog {
    Q_OBJECT
public:
    explicit chart(QWidget *parent = nullptr);

    // Logs one reading (V/m; -1 for an absent axis) with the time at which
    // the previous reading was finished.
    void AddMeasure(float x, float y, float z, float t, const QTime &previousReading);
    // Colours entry 2 becomes the background of the log's scenes.
    void SetChartBackground();

signals:
    void Signals_AbDisaButtonPlot(bool enable);
    void Signals_AbDisaMenuPlot(bool enable);
};
