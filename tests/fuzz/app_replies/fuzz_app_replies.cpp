// The measurement program's reply dispatch, reply handlers and reading
// decoders on bytes from the fuzzer, handed over as the reader hands them:
// the window runs without a port, so a handler that waits for more bytes
// returns at once. Input: a state byte, then the reply bytes. With the log
// running, whatever reaches it must be finite.
#include "GuiKX38x.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "ProbeProtocol.h"
#include "ProbeState.h"
#include "Measure.h"
#include "ReadingDecoder.h"
#include "chart.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern chart *ChartWindow;

namespace {

GuiKX38x *window = nullptr;

bool Finite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// A fresh log with one reading in it, so that the next one draws.
void StartLog()
{
    ChartPaused = false;
    ChartPausePhase = 0;
    if (ProbeState.PlotScale <= 0)
        ProbeState.PlotScale = 400;
    ChartWindow->on_cmdStart_pressed();
    ChartWindow->AddMeasure(30, 30, 26.4575f, 50, QTime::currentTime(), 0);
}

// Every record and every item of the log finite.
void CheckLog()
{
    for (const Measure *m : ChartLog.MeasureList)
        for (float v : m->values)
            if (!std::isfinite(v))
                std::abort();
    if (!Finite(ChartLog.MainScene->sceneRect()))
        std::abort();
    for (const QGraphicsItem *item : ChartLog.MainScene->items())
        if (!Finite(item->sceneBoundingRect()))
            std::abort();
}

void Setup()
{
    static QTemporaryDir work;
    static QTemporaryDir ports;  // no ports at all: the window opens none
    // The window writes its files to the working directory (libFuzzer's
    // corpus and artifact paths must therefore be absolute).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KX38X_PORTS", ports.path().toLocal8Bit());
    QDir::setCurrent(work.path());
    static int argc = 1;
    static char name[] = "fuzz_app_replies";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // Answers every message box as soon as its own event loop runs.
    auto *answer = new QTimer;
    QObject::connect(answer, &QTimer::timeout, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    answer->start(1);
    GuiKX38x::SetProcessExitHook([](int) {});
    SetParamDefaultTables();
    ParamDefaults();
    ValidateParams();
    ParamRecord.ComPort = 97;
    window = new GuiKX38x;
    window->FormLoad();
}

float FloatAt(const uint8_t *data, size_t size, size_t at)
{
    float f = 0;
    if (at + 4 <= size)
        std::memcpy(&f, data + at, 4);
    return f;
}

void Decoders(const uint8_t *data, size_t size)
{
    const float m = FloatAt(data, size, 0), low = FloatAt(data, size, 4), star = FloatAt(data, size, 8);
    const float full = FloatAt(data, size, 12), over = FloatAt(data, size, 16);
    ReadingCellFor(m, low, star, size > 20 && (data[20] & 1), full, over);
    ThresholdsFor(FloatAt(data, size, 0), static_cast<short>(1 + (size > 4 ? data[4] % 8 : 0)), std::sqrt(3.0f));
    PlotScaleFor(full);
    // The voltage only ever comes from a battery reply's 16-bit count.
    BatteryPercentFor(kx38x::BatteryVoltsSingle(size > 1 ? data[0] | data[1] << 8 : 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!window)
        Setup();
    if (size < 1)
        return 0;
    const uint8_t state = data[0];
    if (state & 0x80) {
        Decoders(data + 1, size - 1);
        return 0;
    }
    const bool logging = state & 4;
    if (logging)
        StartLog();
    ProbeLink = ProbeLinkData();
    ProbeState.Connected = state & 1;
    ProbeLink.ParamBlockReceived = state & 2;
    ProbeLink.ReceiveBuffer = QByteArray(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    // As the reader does while no byte comes: the same buffer again until a
    // handler completes or nothing is left.
    for (int pass = 0; pass < 64 && !ProbeLink.ReceiveBuffer.isEmpty(); ++pass)
        if (window->DispatchReply())
            break;
    ProbeLink.ReceiveBuffer.clear();
    if (logging) {
        CheckLog();
        ChartRunning = false;
    }
    return 0;
}
