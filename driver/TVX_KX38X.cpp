// The 15 exported functions of the probe driver library over the serial
// line and the wire protocol of common/.
#include "TVX_KX38X.h"

#include "ProbeProtocol.h"
#include "SerialLine.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

using kx38x::ProbeCommand;
using kx38x::SerialLine;

// Module-wide state, shared by all handles. Calls on different handles may
// run in different threads at once: the table of ports and the block copy
// are touched only under SharedLock, and never during an exchange.
float ReplyTimeout = 0.5f;                        // seconds, per attempt
std::mutex SharedLock;
unsigned char ProbeDataCopy[382] = {};             // block bytes 0..381, letter at 0
std::map<int, std::unique_ptr<SerialLine>> Lines;  // the ports this library opened

constexpr int kAttempts = 4;
constexpr int kBlockReadCount = kx38x::kProbeDataReplySize;  // 383; the first 382 are kept
constexpr int kBlockAcceptCount = 256;
constexpr size_t kMaxPortNameLength = 255;

// Port time-outs, milliseconds: interval, read total per byte and constant,
// write total per byte and constant.
const kx38x::SerialTimeouts kPortTimeouts = {50, 50, 50, 10, 50};

// The line stays in place until its own handle is removed, which no other
// thread does while this handle is in use.
SerialLine *Lookup(int handle)
{
    if (handle == -1)
        return nullptr;
    const std::lock_guard<std::mutex> lock(SharedLock);
    const auto it = Lines.find(handle);
    return it == Lines.end() ? nullptr : it->second.get();
}

void Keep(int handle, std::unique_ptr<SerialLine> line)
{
    const std::lock_guard<std::mutex> lock(SharedLock);
    Lines[handle] = std::move(line);
}

// Takes the line out of the table; null when the handle is not open.
std::unique_ptr<SerialLine> Take(int handle)
{
    if (handle == -1)
        return nullptr;
    const std::lock_guard<std::mutex> lock(SharedLock);
    const auto it = Lines.find(handle);
    if (it == Lines.end())
        return nullptr;
    std::unique_ptr<SerialLine> line = std::move(it->second);
    Lines.erase(it);
    return line;
}

// `count` bytes of the block copy from `offset`.
void CopyFromBlock(void *to, size_t offset, size_t count)
{
    const std::lock_guard<std::mutex> lock(SharedLock);
    std::memcpy(to, ProbeDataCopy + offset, count);
}

struct Exchange {
    std::string command;
    int readCount;
    int acceptCount;
    char letter;          // 0: not checked
    int wrongLetterCode;  // after the fourth attempt with a wrong letter
};

// One exchange with retries. `reply` holds at least readCount + 1 bytes;
// after every read the bytes beyond the count read are zero, so a reply is
// always followed by a zero byte.
int RunExchange(SerialLine &line, const Exchange &x, unsigned char *reply)
{
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (!line.Purge())
            return ErrorPurgingCommport;
        size_t written = 0;
        if (!line.Write(x.command.data(), x.command.size(), &written))
            return ProblemWritingCommport;
        time_t start = std::time(nullptr);
        bool noReply = true;
        for (;;) {
            size_t got = 0;
            if (!line.Read(reply, static_cast<size_t>(x.readCount), &got))
                return ReadCommportError;
            std::memset(reply + got, 0, static_cast<size_t>(x.readCount) + 1 - got);
            if (got >= static_cast<size_t>(x.acceptCount)) {
                noReply = false;
                break;
            }
            const time_t now = std::time(nullptr);
            if (now < start)
                start = now;  // the calendar clock was set back: count from here
            if (!(static_cast<double>(now - start) < ReplyTimeout))
                break;
        }
        if (noReply) {
            if (attempt == kAttempts)
                return TimeoutOccurred;
            continue;
        }
        if (x.letter == 0 || reply[0] == static_cast<unsigned char>(x.letter))
            return AllOk;
        if (attempt == kAttempts)
            return x.wrongLetterCode;
    }
    return TimeoutOccurred;  // not reached
}

Exchange Query(ProbeCommand command, int size)
{
    return {kx38x::Frame(command), size, size, kx38x::ReplyLetter(command), WrongResponse};
}

Exchange VersionQuery()
{
    return {kx38x::Frame(ProbeCommand::QueryVersion), kx38x::kVersionReplySize, kx38x::kVersionReplySize - 1,
            kx38x::ReplyLetter(ProbeCommand::QueryVersion), WrongResponse};
}

float FullScale()
{
    unsigned char bytes[4];
    CopyFromBlock(bytes, kx38x::kBlockFullScaleOffset, sizeof bytes);
    return kx38x::FloatFromLittleEndian(bytes);
}

void CloseAndForget(int handle)
{
    if (const std::unique_ptr<SerialLine> line = Take(handle))
        line->Close();
}

// The 4 characters after the reply's "v" against the first 4 of the
// caller's model; a model of fewer than 4 characters never matches.
bool ModelMatches(const unsigned char *version, const char *model)
{
    for (int i = 0; i < 4; ++i)
        if (model[i] == 0 || version[1 + i] != static_cast<unsigned char>(model[i]))
            return false;
    return true;
}

int OpenProbe(const char *model, ProbeHandle *handle, const char *port)
{
    auto line = std::make_unique<SerialLine>();
    if (!line->Open(port)) {
        switch (line->OpenFailure()) {
        case kx38x::SerialOpenFailure::NoSuchPort: return UnableOpenPort;
        case kx38x::SerialOpenFailure::Busy: return CommportBusy;
        default: return BadHandle;
        }
    }
    const int h = static_cast<int>(line->NativeHandle());
    SerialLine &l = *line;
    Keep(h, std::move(line));
    *handle = h;

    kx38x::SerialLineState state;
    if (!l.GetLineState(&state)) {
        CloseAndForget(h);
        *handle = -1;
        return CommportError;
    }
    state.baudRate = kx38x::kBaudRate;
    state.dataBits = kx38x::kDataBits;
    state.parity = kx38x::SerialParity::None;
    state.stopBits = kx38x::SerialStopBits::One;
    state.binary = true;
    state.xonXoffOutput = state.xonXoffInput = false;
    state.errorCharReplace = state.discardNul = state.abortOnError = false;
    int status = AllOk;
    if (!l.SetLineState(state) || !l.SetTimeouts(kPortTimeouts))
        status = CommportError;

    unsigned char version[kx38x::kVersionReplySize + 1];
    if (status == AllOk)
        status = RunExchange(l, VersionQuery(), version);
    if (status == AllOk && !ModelMatches(version, model))
        status = ProbeNotSupported;

    if (status == AllOk) {
        // Into a buffer of our own: a failed block read leaves the copy of
        // the last good block (which other open handles use) as it was.
        // The read takes the whole block, its last byte too: left on the
        // wire, that byte would arrive after the next exchange's purge and
        // stand in front of the next reply.
        unsigned char block[kBlockReadCount + 1];
        const Exchange x = {kx38x::Frame(ProbeCommand::QueryProbeData), kBlockReadCount, kBlockAcceptCount, 0, 0};
        status = RunExchange(l, x, block);
        if (status == AllOk) {
            const std::lock_guard<std::mutex> lock(SharedLock);
            std::memcpy(ProbeDataCopy, block, sizeof ProbeDataCopy);
        }
    }
    if (status != AllOk) {
        CloseAndForget(h);
        *handle = -1;
    }
    return status;
}

// Runs `body` and turns a failure to allocate into a status instead of
// letting an exception cross the C interface.
template <typename F>
int Guarded(F body)
{
    try {
        return body();
    } catch (...) {
        return BadHandle;
    }
}

}  // namespace

extern "C" {

TVX_API int TVX_CALL TVX_CreateProbe(const char *model, ProbeHandle *handle, const char *port)
{
    if (!handle)
        return InvalidParameter;
    *handle = -1;
    if (!model || !port)
        return InvalidParameter;
    // strnlen is not in every C library of the targets; bounded scan.
    size_t length = 0;
    while (length <= kMaxPortNameLength && port[length] != 0)
        ++length;
    if (length > kMaxPortNameLength)
        return InvalidParameter;
    return Guarded([&] { return OpenProbe(model, handle, port); });
}

TVX_API int TVX_CALL TVX_RemoveProbe(ProbeHandle handle)
{
    const std::unique_ptr<SerialLine> line = Take(handle);
    if (!line)
        return BadHandle;
    return line->Close() ? AllOk : ErrorClosingCommport;
}

TVX_API int TVX_CALL TVX_Firmware(ProbeHandle handle, char *text, int *length)
{
    SerialLine *line = Lookup(handle);
    if (!line)
        return BadHandle;
    if (!text || !length)
        return InvalidParameter;
    return Guarded([&] {
        unsigned char reply[kx38x::kVersionReplySize + 1];
        const int status = RunExchange(*line, VersionQuery(), reply);
        if (status != AllOk)
            return status;
        // Standard reply: ':' at 6 and ';' 11 bytes after it, at 17.
        const void *colon = std::memchr(reply, ':', kx38x::kVersionReplySize);
        const void *semicolon = std::memchr(reply, ';', kx38x::kVersionReplySize);
        const bool standard = colon && semicolon &&
                              static_cast<const unsigned char *>(semicolon) - static_cast<const unsigned char *>(colon) == 11;
        const int n = standard ? 10 : 11;
        std::memcpy(text, reply + kx38x::kVersionReleaseOffset, static_cast<size_t>(n));
        *length = n;
        return static_cast<int>(AllOk);
    });
}

TVX_API int TVX_CALL TVX_ProbeName(ProbeHandle handle, char *text, int *length)
{
    if (!Lookup(handle))
        return BadHandle;
    if (!text || !length)
        return InvalidParameter;
    CopyFromBlock(text, kx38x::kBlockDescriptionOffset, kx38x::kBlockProbeNameLength);
    *length = kx38x::kBlockProbeNameLength;
    return AllOk;
}

TVX_API int TVX_CALL TVX_Model(ProbeHandle handle, char *text, int *length)
{
    return TVX_ProbeName(handle, text, length);
}

TVX_API int TVX_CALL TVX_CalibrationDate(ProbeHandle handle, char *text, int *length)
{
    if (!Lookup(handle))
        return BadHandle;
    if (!text || !length)
        return InvalidParameter;
    CopyFromBlock(text, kx38x::kBlockCalDateOffset, kx38x::kBlockCalDateLength);
    *length = kx38x::kBlockCalDateLength;
    return AllOk;
}

TVX_API int TVX_CALL TVX_ReadBattery(ProbeHandle handle, float *volts)
{
    SerialLine *line = Lookup(handle);
    if (!line)
        return BadHandle;
    if (!volts)
        return InvalidParameter;
    return Guarded([&] {
        unsigned char reply[kx38x::kBatteryReplySize + 1];
        const int status = RunExchange(*line, Query(ProbeCommand::QueryBattery, kx38x::kBatteryReplySize), reply);
        if (status == AllOk)
            *volts = kx38x::BatteryVoltsSingle(kx38x::BigEndian16(reply + 1));
        return status;
    });
}

TVX_API int TVX_CALL TVX_ReadTemperature(ProbeHandle handle, float *celsius)
{
    SerialLine *line = Lookup(handle);
    if (!line)
        return BadHandle;
    if (!celsius)
        return InvalidParameter;
    return Guarded([&] {
        unsigned char reply[kx38x::kTemperatureReplySize + 1];
        const int status =
            RunExchange(*line, Query(ProbeCommand::QueryTemperature, kx38x::kTemperatureReplySize), reply);
        if (status == AllOk) {
            const int count = static_cast<int16_t>(static_cast<uint16_t>(kx38x::BigEndian16(reply + 1)));
            *celsius = kx38x::TemperatureCelsiusSingle(count);
        }
        return status;
    });
}

TVX_API int TVX_CALL TVX_SerialNumber(ProbeHandle handle, char *text, int *length)
{
    SerialLine *line = Lookup(handle);
    if (!line)
        return BadHandle;
    if (!text || !length)
        return InvalidParameter;
    return Guarded([&] {
        unsigned char reply[kx38x::kSerialReplySize + 1];
        const int status = RunExchange(*line, Query(ProbeCommand::QuerySerial, kx38x::kSerialReplySize), reply);
        if (status == AllOk) {
            std::memcpy(text, reply + kx38x::kSerialOffset, kx38x::kSerialLength);
            *length = kx38x::kSerialLength;
        }
        return status;
    });
}

TVX_API int TVX_CALL TVX_SetFrequency(ProbeHandle handle, int value)
{
    if (value < -999999 || value > 9999999)
        return InvalidParameter;
    SerialLine *line = Lookup(handle);
    if (!line)
        return BadHandle;
    return Guarded([&] {
        unsigned char reply[kx38x::kCorrectionReplySize + 1];
        const Exchange x = {kx38x::SetCorrectionFrame(value), kx38x::kCorrectionReplySize,
                            kx38x::kCorrectionReplySize, kx38x::ReplyLetter(ProbeCommand::SetCorrection), WrongResponse};
        const int status = RunExchange(*line, x, reply);
        if (status != AllOk)
            return status;
        // A NaN or huge echo is no frequency: compare in double, never
        // convert it to int.
        const float echo = kx38x::FloatFromLittleEndian(reply + 1);
        const double e = std::trunc(static_cast<double>(echo * 100.0f));
        if (!(e >= value - 1.0 && e <= value + 1.0))
            return static_cast<int>(ValueCannotBeSet);
        return static_cast<int>(AllOk);
    });
}

TVX_API int TVX_CALL TVX_SetFilter(ProbeHandle handle, int filter)
{
    if (filter < 0 || filter > 7)
        return InvalidParameter;
    SerialLine *line = Lookup(handle);
    if (!line)
        return BadHandle;
    return Guarded([&] {
        unsigned char reply[kx38x::kFilterReplySize + 1];
        const Exchange x = {kx38x::SelectFilterFrame(filter), kx38x::kFilterReplySize, 1,
                            kx38x::ReplyLetter(ProbeCommand::SelectFilter), ValueCannotBeSet};
        return RunExchange(*line, x, reply);
    });
}

TVX_API int TVX_CALL TVX_SetTimeout(int milliseconds)
{
    ReplyTimeout = static_cast<float>(milliseconds) / 1000.0f;
    return AllOk;
}

TVX_API int TVX_CALL TVX_SetAutoOffTime(ProbeHandle handle, int value)
{
    if (value < 0 || value > 10800)
        return InvalidParameter;
    SerialLine *line = Lookup(handle);
    if (!line)
        return BadHandle;
    return Guarded([&] {
        unsigned char reply[kx38x::kAutoOffReplySize + 1];
        const Exchange x = {kx38x::SetAutoOffFrame(value), kx38x::kAutoOffReplySize, 1,
                            kx38x::ReplyLetter(ProbeCommand::SetAutoOff), ValueCannotBeSet};
        return RunExchange(*line, x, reply);
    });
}

TVX_API int TVX_CALL TVX_ReadTotalField(ProbeHandle handle, float *total)
{
    SerialLine *line = Lookup(handle);
    if (!line)
        return BadHandle;
    if (!total)
        return InvalidParameter;
    return Guarded([&] {
        unsigned char reply[kx38x::kTotalReplySize + 1];
        const int status = RunExchange(*line, Query(ProbeCommand::QueryTotal, kx38x::kTotalReplySize), reply);
        if (status != AllOk)
            return status;
        const float square = kx38x::FloatFromLittleEndian(reply + 1);
        if (!(square >= 0.0f))  // a NaN is no reading either
            return static_cast<int>(ProbeUnderRange);
        const float value = std::sqrt(square);
        if (value > FullScale())
            return static_cast<int>(ProbeOverRange);
        *total = value;
        return static_cast<int>(AllOk);
    });
}

TVX_API int TVX_CALL TVX_ReadAxisField(ProbeHandle handle, float *x, float *y, float *z)
{
    SerialLine *line = Lookup(handle);
    if (!line)
        return BadHandle;
    if (!x || !y || !z)
        return InvalidParameter;
    return Guarded([&] {
        unsigned char reply[kx38x::kAxesReplySize + 1];
        const int status = RunExchange(*line, Query(ProbeCommand::QueryAxes, kx38x::kAxesReplySize), reply);
        if (status != AllOk)
            return status;
        const float v[3] = {kx38x::FloatFromLittleEndian(reply + 1), kx38x::FloatFromLittleEndian(reply + 5),
                            kx38x::FloatFromLittleEndian(reply + 9)};
        const float fullScale = FullScale();
        for (float a : v)
            if (!(a >= 0.0f))  // a NaN is no reading either
                return static_cast<int>(ProbeUnderRange);
        for (float a : v)
            if (a > fullScale)
                return static_cast<int>(ProbeOverRange);
        *x = v[0];
        *y = v[1];
        *z = v[2];
        return static_cast<int>(AllOk);
    });
}

#ifdef _WIN32
// The entry point has nothing to set up or tear down.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif

}  // extern "C"
