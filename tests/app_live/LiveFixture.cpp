/*
 * Puts the program's global state back to its defaults and builds the pieces the live tests share.
 * It assembles probe reply payloads in the wire byte orders, and it drives the main window's own
 * poll loop until a condition holds. RunPollLoop works through a 5 ms QTimer that sets
 * ProbeLink.ExitRequested, so FormActivate returns once the condition holds or the time is up.
 * FastClock and ExitRecorder change process-wide hooks when they are made and reset those hooks
 * when they are destroyed. LiveTest makes its helpers in BeginTest and drops them in EndTest in a
 * fixed order.
 */
#include "LiveFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstring>

#include "CommonRoutines.h"
#include "MeasurementFile.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "ProbeProtocol.h"
#include "ProbeState.h"
#include "RunningAverage.h"
#include "chart.h"

void ResetProgramState()
{
    SetParamDefaultTables();
    ParamDefaults();
    ValidateParams();
    ProbeLink = ProbeLinkData();
    ProbeState = ProbeStateData();
    Averaging = AveragingData();
    MeasFile = MeasurementFileData();
    ChartRunning = false;
    ChartPausePhase = 0;
    // Clears both offsets that a FastClock or a test's clock step may have left, so the next test
    // starts on real time.
    CommonRoutines::SetClockOffsetMs(0);
    CommonRoutines::SetMonotonicOffsetMs(0);
}

std::vector<std::string> Frames(const kx38x::ProbeSimulator &sim)
{
    std::vector<std::string> frames;
    for (const kx38x::WireLogEntry &e : sim.WireLog())
        frames.push_back(e.frame);
    return frames;
}

QByteArray FloatBytes(float value)
{
    unsigned char b[4];
    kx38x::FloatToLittleEndian(value, b);
    return QByteArray(reinterpret_cast<const char *>(b), 4);
}

QByteArray Count16(unsigned count)
{
    unsigned char b[2];
    kx38x::ToBigEndian16(count, b);
    return QByteArray(reinterpret_cast<const char *>(b), 2);
}

QByteArray ParamBlock(float fullScale, float freqMax, float freqMin, float baseThreshold, const QByteArray &description)
{
    // The block is zero-filled to the full reply size, so any byte not written below stays zero;
    // byte 0 holds the reply letter.
    QByteArray block(kx38x::kProbeDataReplySize, '\0');
    block[0] = 'd';
    auto put = [&](int offset, float v) { block.replace(offset, 4, FloatBytes(v)); };
    put(kx38x::kBlockFullScaleOffset, fullScale);
    put(kx38x::kBlockFreqMaxOffset, freqMax);
    put(kx38x::kBlockFreqMinOffset, freqMin);
    put(kx38x::kBlockBaseThresholdOffset, baseThreshold);
    // The description is cut to the field length, and the replacement is as long as the bytes it
    // replaces, so the block keeps its size; a 5-byte description changes 5 bytes and leaves the
    // rest of the field zero.
    block.replace(kx38x::kBlockDescriptionOffset, qMin<int>(description.size(), kx38x::kBlockDescriptionLength),
                  description.left(kx38x::kBlockDescriptionLength));
    return block;
}

bool RunPollLoop(GuiKX38x &window, const std::function<bool()> &until, int timeoutMs)
{
    bool held = false;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer check;
    check.setInterval(5);
    // This fires while FormActivate is still running the window's loop, because that call returns
    // only after ExitRequested is set.
    QObject::connect(&check, &QTimer::timeout, [&]() {
        if (until && until())
            held = true;
        if (held || elapsed.elapsed() > timeoutMs)
            ProbeLink.ExitRequested = true;
    });
    check.start();
    // The timer callback leaves ExitRequested set when a run ends, so it has to be cleared before
    // each new run.
    ProbeLink.ExitRequested = false;
    ProbeLink.PollLoopStarted = false;
    window.FormActivate();
    // The loop may also have ended by itself (the exit path).
    if (!held && until && until())
        held = true;
    return held;
}

FastClock::FastClock(int factor)
{
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this, factor]() {
        // Each 2 ms tick adds the time the faster clock should have gained; with factor 5 that is
        // 2*4 = 8 ms, so 2 ms of real time reads as 10 ms.
        added_ += 2 * (factor - 1);
        CommonRoutines::SetClockOffsetMs(added_);
        CommonRoutines::SetMonotonicOffsetMs(added_);
    });
    timer_.start();
}

FastClock::~FastClock()
{
    // Both offsets go back to zero rather than to the values they had before, so a clock step made
    // during the test is undone too.
    CommonRoutines::SetClockOffsetMs(0);
    CommonRoutines::SetMonotonicOffsetMs(0);
}

ExitRecorder::ExitRecorder()
{
    // Each exit the window asks for is appended to codes, and the test process keeps running.
    GuiKX38x::SetProcessExitHook([this](int code) { codes.append(code); });
}

ExitRecorder::~ExitRecorder()
{
    GuiKX38x::SetProcessExitHook(nullptr);
}

void LiveTest::BeginTest()
{
    ResetProgramState();
    boxes = std::make_unique<MessageBoxAnswerer>();
    work = std::make_unique<TempWorkDir>();
    exits = std::make_unique<ExitRecorder>();
}

void LiveTest::EndTest()
{
    // The window goes before the simulator port it talks to, and the exit hook is removed only
    // after the window, so an exit asked for while the window is destroyed is still recorded.
    boxes.reset();
    window.reset();
    sim.reset();
    exits.reset();
    work.reset();
}
