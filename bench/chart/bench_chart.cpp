// Measurements log benchmark: time of AddMeasure per XYZ reading early in a
// log and after 100,000 readings, memory per reading (scene items plus
// record), and the time to save 100,000 XYZ records.
//
//   build/bin/bench_chart [readings [time per division]]
//
// Readings come every second (the interval is handed in, so the log
// advances as in real use however fast the loop runs). The last run paints
// the view after every reading, as the event loop does between readings.
#include "chart.h"

#include "Measure.h"
#include "ParamRecord.h"
#include "ProbeState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdio>
#include <malloc.h>

namespace {

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

QString SavePath;
QString SaveName(QWidget *) { return SavePath; }

struct Log {
    chart &window;
    QTime clock{8, 0, 0};
    int count = 0;
    bool paint = false;

    void Add(int n)
    {
        for (int i = 0; i < n; ++i, ++count) {
            const float phase = float(count % 200) / 200.0f * 6.2831853f;
            const float x = 20 + 15 * std::sin(phase), y = 30 + 10 * std::cos(phase), z = 10 + float(count % 7);
            window.AddMeasure(x, y, z, std::sqrt(x * x + y * y + z * z), clock, 1000.0f);
            clock = clock.addMSecs(1000);
            // The event loop runs between readings: after every one when
            // painting is measured, else once in a while for the scene's
            // own upkeep (polishing new items).
            if (paint || count % 1000 == 999)
                QApplication::processEvents();
        }
    }
    // Microseconds per reading over the next n readings: the median of ten
    // batches, so that a busy machine disturbs the figure less.
    double Time(int n)
    {
        std::vector<double> batches;
        for (int b = 0; b < 10; ++b) {
            QElapsedTimer timer;
            timer.start();
            Add(n / 10);
            batches.push_back(double(timer.nsecsElapsed()) / 1000.0 / (n / 10));
        }
        std::sort(batches.begin(), batches.end());
        return (batches[4] + batches[5]) / 2;
    }
};

void Run(chart &window, int timeDiv, int total, bool paint)
{
    ParamRecord.TimeDiv = timeDiv;
    window.on_cmdStart_pressed();
    Log log{window};
    log.paint = paint;
    const int batch = 1000;
    log.Add(batch);
    const double early = log.Time(batch);
    const size_t heapBefore = HeapInUse();
    const int countBefore = log.count;
    log.Add(total - log.count - batch);
    const double bytesPerReading = double(HeapInUse() - heapBefore) / double(log.count - countBefore);
    const double late = log.Time(batch);
    std::printf("TimeDiv %2d s, 1 reading/s%s: AddMeasure %.2f us at 1,000, %.2f us at %d (ratio %.2f); "
                "%.0f bytes per reading; %lld scene items\n",
                timeDiv, paint ? ", painted" : "", early, late, log.count - batch, late / early, bytesPerReading,
                (long long)ChartLog.MainScene->items().size());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int total = argc > 1 ? std::atoi(argv[1]) : 102000;

    SetParamDefaultTables();
    ParamDefaults();
    ProbeState.PlotScale = 100;
    ProbeState.PlotOrigin = 0;
    ProbeState.TotalOnly = false;
    ProbeState.FullScale = 100;
    ProbeState.OverrangeLimit = 110;
    ProbeState.AxisLowLimit = 0.2f;
    ProbeState.TotalLowLimit = 0.3f;
    ProbeState.AxisStarLimit = 0.5f;
    ProbeState.TotalStarLimit = 0.6f;

    chart window;
    window.show();
    QApplication::processEvents();
    window.FormLoad();

    std::printf("sizeof(Measure) %zu bytes\n", sizeof(Measure));
    if (argc > 2) {
        Run(window, std::atoi(argv[2]), total, false);
        return 0;
    }
    Run(window, 10, total, false);
    Run(window, 1, total, false);

    // Save the last log (XYZ records).
    QTemporaryDir dir;
    SavePath = dir.filePath("log.txt");
    chart::AskSaveFileName = SaveName;
    QElapsedTimer timer;
    timer.start();
    window.SaveMeasureFile();
    const qint64 ms = timer.elapsed();
    std::printf("SaveMeasureFile: %lld XYZ records in %lld ms (%lld bytes)\n",
                (long long)ChartLog.MeasureList.size(), (long long)ms, (long long)QFile(SavePath).size());

    Run(window, 1, std::min(total, 20000), true);
    return 0;
}
