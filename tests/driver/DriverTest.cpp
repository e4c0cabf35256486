// The driver library's 15 functions against the virtual probe on a pty.
#include "TVX_KX38X.h"

#include "DriverTestSupport.h"
#include "ProbeProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <vector>

using kx38x::ProbeSimConfig;
using kx38x::SimFault;

namespace {

// Opens the probe of `sim`; the handle, or -1 with a test failure.
int Connect(SimProbe &sim, const char *model = "KX381")
{
    // 12345 marks a handle that the call did not write.
    int handle = 12345;
    const int status = TVX_CreateProbe(model, &handle, sim.Port().c_str());
    EXPECT_EQ(status, AllOk);
    return status == AllOk ? handle : -1;
}

// The frames the simulator received, in order, without the other log fields.
std::vector<std::string> Frames(const kx38x::ProbeSimulator &sim)
{
    std::vector<std::string> frames;
    for (const kx38x::WireLogEntry &e : sim.WireLog())
        frames.push_back(e.frame);
    return frames;
}

// Built from NoPacing, so the model is the only change.
ProbeSimConfig WithModel(const std::string &model)
{
    ProbeSimConfig c = SimProbe::NoPacing();
    c.identity.model = model;
    return c;
}

}  // namespace

TEST(DriverHandles, HandlesNotOpenedReturnBadHandleWithoutIo)
{
    SimProbe probe;
    ASSERT_TRUE(probe.Ok());
    char text[16];
    int length = 77;
    float a = 7, b = 7, c = 7;
    struct Call {
        const char *name;
        std::function<int(int)> call;
    };
    // Every call that takes a handle, apart from TVX_CreateProbe and TVX_SetTimeout. Each writes
    // only through the locals captured by reference, so any write shows in text, length or a.
    const std::vector<Call> calls = {
        {"RemoveProbe", [&](int h) { return TVX_RemoveProbe(h); }},
        {"Firmware", [&](int h) { return TVX_Firmware(h, text, &length); }},
        {"ProbeName", [&](int h) { return TVX_ProbeName(h, text, &length); }},
        {"Model", [&](int h) { return TVX_Model(h, text, &length); }},
        {"CalibrationDate", [&](int h) { return TVX_CalibrationDate(h, text, &length); }},
        {"ReadBattery", [&](int h) { return TVX_ReadBattery(h, &a); }},
        {"ReadTemperature", [&](int h) { return TVX_ReadTemperature(h, &a); }},
        {"SerialNumber", [&](int h) { return TVX_SerialNumber(h, text, &length); }},
        {"SetFrequency", [&](int h) { return TVX_SetFrequency(h, 5000); }},
        {"SetFilter", [&](int h) { return TVX_SetFilter(h, 2); }},
        {"SetAutoOffTime", [&](int h) { return TVX_SetAutoOffTime(h, 60); }},
        {"ReadTotalField", [&](int h) { return TVX_ReadTotalField(h, &a); }},
        {"ReadAxisField", [&](int h) { return TVX_ReadAxisField(h, &a, &b, &c); }},
    };
    // -1; 0 (standard input here: a never-opened handle must not reach it);
    // a handle that was never handed out; one that was, but is closed.
    int closed = Connect(probe);
    ASSERT_EQ(TVX_RemoveProbe(closed), AllOk);
    // The log is cleared after the open and close, so only the calls with bad handles could add to
    // it.
    probe.Sim().ClearWireLog();
    for (int handle : {-1, 0, 4242, closed}) {
        for (const Call &call : calls) {
            // The text is refilled with 'q' before each call; a changed first byte would mean the
            // call wrote to the buffer.
            std::memset(text, 'q', sizeof text);
            EXPECT_EQ(call.call(handle), BadHandle) << call.name << " handle " << handle;
            EXPECT_EQ(text[0], 'q') << call.name;
        }
    }
    EXPECT_EQ(length, 77);
    EXPECT_EQ(a, 7.0f);
    // An empty log means no bad handle produced a frame on the wire.
    EXPECT_TRUE(probe.Sim().WireLog().empty());

    // The value is checked before the handle.
    EXPECT_EQ(TVX_SetFilter(-1, 9), InvalidParameter);
    EXPECT_EQ(TVX_SetFilter(-1, -1), InvalidParameter);
    EXPECT_EQ(TVX_SetAutoOffTime(-1, 10801), InvalidParameter);
    EXPECT_EQ(TVX_SetFrequency(-1, 10000000), InvalidParameter);
    EXPECT_EQ(TVX_SetTimeout(250), AllOk);
}

TEST(DriverCreate, OpenFailuresLeaveMinusOneInTheHandle)
{
    SimProbe probe;
    ASSERT_TRUE(probe.Ok());
    const std::string longName(300, '1');
    // /dev/null opens but is not a serial line, so it gives CommportError rather than
    // UnableOpenPort. A COM name followed by 300 digits is refused as InvalidParameter.
    struct Case {
        const char *what;
        const char *model;
        std::string port;
        int expected;
    } cases[] = {
        {"no such COM port", "KX381", "COM7", UnableOpenPort},
        {"no such device", "KX381", "/dev/kx38x-no-such-device", UnableOpenPort},
        {"empty port name", "KX381", "", UnableOpenPort},
        {"not a serial line", "KX381", "/dev/null", CommportError},
        {"over-long port name", "KX381", "COM" + longName, InvalidParameter},
        {"null model", nullptr, probe.Port(), InvalidParameter},
    };
    for (const Case &c : cases) {
        int handle = 12345;
        EXPECT_EQ(TVX_CreateProbe(c.model, &handle, c.port.c_str()), c.expected) << c.what;
        EXPECT_EQ(handle, -1) << c.what;
    }
    int handle = 12345;
    EXPECT_EQ(TVX_CreateProbe("KX381", &handle, nullptr), InvalidParameter);
    EXPECT_EQ(handle, -1);
    // With no place to store a handle, nothing is written back.
    EXPECT_EQ(TVX_CreateProbe("KX381", nullptr, probe.Port().c_str()), InvalidParameter);
    // None of them reached the probe, and its port is free.
    EXPECT_TRUE(probe.Sim().WireLog().empty());
    // Connecting still works afterwards, so none of the failed calls left the port held.
    handle = Connect(probe);
    EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
}

TEST(DriverCreate, ModelCheckComparesFourCharactersAndReleasesThePort)
{
    // Only the first four characters of the requested model are compared with the probe's,
    // case-sensitively. A three-character or empty name never matches, and lower case fails.
    struct Case {
        const char *probeModel;
        const char *model;
        int expected;
    } cases[] = {
        {"KX380", "KX381", AllOk},
        {"KX380", "KX380", AllOk},
        {"KX380", "KX38", AllOk},
        {"KX385", "KX38x", AllOk},
        {"KX380", "KX3", ProbeNotSupported},
        {"KX380", "", ProbeNotSupported},
        {"KX380", "kx380", ProbeNotSupported},
        {"EP600", "KX381", ProbeNotSupported},
        {"KX480", "KX381", ProbeNotSupported},
    };
    for (const Case &c : cases) {
        SimProbe probe(WithModel(c.probeModel));
        ASSERT_TRUE(probe.Ok());
        int handle = 12345;
        ASSERT_EQ(TVX_CreateProbe(c.model, &handle, probe.Port().c_str()), c.expected) << c.probeModel << " " << c.model;
        if (c.expected == AllOk) {
            // On a match, open queries the probe data block exactly once.
            EXPECT_EQ(probe.Sim().CountFrames("#00?P*"), 1);
            EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
            continue;
        }
        EXPECT_EQ(handle, -1);
        EXPECT_EQ(probe.Sim().CountFrames("#00?P*"), 0) << "no block query after a wrong model";
        // The port was released: it opens again at once.
        handle = 12345;
        // Opening with the probe's own model succeeds at once.
        EXPECT_EQ(TVX_CreateProbe(c.probeModel, &handle, probe.Port().c_str()), AllOk);
        EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
    }
}

TEST(DriverBusy, PortHeldByAQtProgramIsBusy)
{
    SimProbe probe;
    ASSERT_TRUE(probe.Ok());
    {
        // While the holder has the slave open, open gives CommportBusy and sends nothing.
        QtPortHolder holder(probe.Sim().SlavePath());
        ASSERT_TRUE(holder.Opened()) << holder.Answer();
        int handle = 12345;
        EXPECT_EQ(TVX_CreateProbe("KX381", &handle, probe.Port().c_str()), CommportBusy);
        EXPECT_EQ(handle, -1);
        EXPECT_TRUE(probe.Sim().WireLog().empty());
    }
    // Released with the holder's end.
    const int handle = Connect(probe);
    // Now the library holds it: busy for a Qt program and for a second open.
    {
        QtPortHolder holder(probe.Sim().SlavePath());
        ASSERT_TRUE(holder.Started());
        // The holder started but its open was refused, because the library held the port.
        EXPECT_FALSE(holder.Opened()) << holder.Answer();
    }
    int second = 12345;
    EXPECT_EQ(TVX_CreateProbe("KX381", &second, probe.Port().c_str()), CommportBusy);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
    // After TVX_RemoveProbe the port is free again for another program.
    QtPortHolder after(probe.Sim().SlavePath());
    EXPECT_TRUE(after.Opened()) << after.Answer();
}

TEST(DriverBusy, LockLeftByAGoneProcessIsTakenOver)
{
    SimProbe probe;
    ASSERT_TRUE(probe.Ok());
    const std::string lock = QtLockFilePath(probe.Sim().SlavePath());
    // The test is skipped where the lock folder cannot be written.
    if (access("/var/lock", W_OK) != 0)
        GTEST_SKIP() << "/var/lock is not writable";
    // The child exits at once and is reaped, which leaves a process id that no longer runs.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    // The lock text holds the process id, a program name and the host name, one per line.
    const std::string text = std::to_string(gone) + "\nWinKX380\n" + host + "\n";
    // A lock file of an earlier pty of this number may be left by a killed
    // program; ours replaces it.
    const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);

    const int handle = Connect(probe);
    // The lock is ours now.
    char buf[64] = {};
    const int rd = open(lock.c_str(), O_RDONLY);
    ASSERT_GE(rd, 0);
    EXPECT_GT(read(rd, buf, sizeof buf - 1), 0);
    close(rd);
    // The lock's first line now holds this process's id, so the library replaced the stale lock
    // with its own.
    EXPECT_EQ(std::atoi(buf), getpid());
    EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
    EXPECT_NE(access(lock.c_str(), F_OK), 0) << "the lock is removed on close";
}

TEST(DriverReadings, IdentityTextsAndConversions)
{
    // Each row sets the battery and temperature counts the simulator reports, together with an
    // optional reply fault.
    struct Case {
        const char *what;
        SimFault fault;
        unsigned battery, temperature;
        std::string firmware;  // as written, length = size()
        float volts, celsius;
    } cases[] = {
        {"standard", SimFault::None, 640, 700, "1.05 03/18", 3.0f, 30.3521f},
        // 17-byte version reply: the ';' is one place early, 11 bytes written.
        {"short version", SimFault::BadVersionLength, 0x0280, 0x02BC, std::string("1.05 03/1;\0", 11), 3.0f, 30.3521f},
        {"signed temperature", SimFault::None, 1024, 0xFF00, "1.05 03/18", 4.8f, -390.4225f},
        {"highest counts", SimFault::None, 0xFFFF, 0x7FFF, "1.05 03/18", 307.1953f, 14144.35f},
    };
    for (const Case &c : cases) {
        ProbeSimConfig config = SimProbe::NoPacing();
        config.fault = c.fault;
        config.identity.batteryCount = c.battery;
        config.identity.temperatureCount = c.temperature;
        SimProbe probe(config);
        ASSERT_TRUE(probe.Ok());
        const int handle = Connect(probe);
        ASSERT_NE(handle, -1) << c.what;

        char text[20];
        int length = 0;
        std::memset(text, 'q', sizeof text);
        ASSERT_EQ(TVX_Firmware(handle, text, &length), AllOk) << c.what;
        EXPECT_EQ(length, int(c.firmware.size())) << c.what;
        EXPECT_EQ(std::string(text, c.firmware.size()), c.firmware) << c.what;
        // The call writes exactly length bytes with no terminator.
        EXPECT_EQ(text[c.firmware.size()], 'q') << c.what << ": no byte past the text";

        std::memset(text, 'q', sizeof text);
        ASSERT_EQ(TVX_Model(handle, text, &length), AllOk);
        // The model text is six bytes including a trailing space, with nothing written after it.
        EXPECT_EQ(std::string(text, 7), "KX380 q");
        EXPECT_EQ(length, 6);
        std::memset(text, 'q', sizeof text);
        ASSERT_EQ(TVX_ProbeName(handle, text, &length), AllOk);
        EXPECT_EQ(std::string(text, 6), "KX380 ");
        std::memset(text, 'q', sizeof text);
        ASSERT_EQ(TVX_CalibrationDate(handle, text, &length), AllOk);
        // The calibration date is eight bytes with no terminator.
        EXPECT_EQ(std::string(text, 9), "12/06/18q");
        EXPECT_EQ(length, 8);
        std::memset(text, 'q', sizeof text);
        ASSERT_EQ(TVX_SerialNumber(handle, text, &length), AllOk);
        // The serial number is ten bytes with no terminator.
        EXPECT_EQ(std::string(text, 11), "123AB01234q");
        EXPECT_EQ(length, 10);

        float v = 0;
        ASSERT_EQ(TVX_ReadBattery(handle, &v), AllOk);
        EXPECT_NEAR(v, c.volts, 1e-3) << c.what;
        ASSERT_EQ(TVX_ReadTemperature(handle, &v), AllOk);
        EXPECT_NEAR(v, c.celsius, 0.01) << c.what;
        EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
    }
}

TEST(DriverReadings, TotalFieldRangeChecks)
{
    // A total equal to full scale passes. Anything above full scale gives ProbeOverRange, and a
    // negative square gives ProbeUnderRange. A block with full scale 0 makes even 0.5 over range.
    struct Case {
        const char *what;
        float fullScale, total;
        SimFault fault;
        int expected;
        float value;
    } cases[] = {
        {"2500 is 50 V/m", 300, 50, SimFault::None, AllOk, 50.0f},
        {"zero", 300, 0, SimFault::None, AllOk, 0.0f},
        {"exactly full scale", 300, 300, SimFault::None, AllOk, 300.0f},
        {"above full scale", 300, 301, SimFault::None, ProbeOverRange, 0},
        {"negative square", 300, 50, SimFault::NegativeField, ProbeUnderRange, 0},
        {"block without full scale", 0, 0.5f, SimFault::None, ProbeOverRange, 0},
    };
    for (const Case &c : cases) {
        ProbeSimConfig config = SimProbe::NoPacing();
        config.identity.fullScale = c.fullScale;
        config.total = c.total;
        config.fault = c.fault;
        SimProbe probe(config);
        ASSERT_TRUE(probe.Ok());
        const int handle = Connect(probe);
        float total = -7;
        EXPECT_EQ(TVX_ReadTotalField(handle, &total), c.expected) << c.what;
        // The output is only written on AllOk.
        EXPECT_EQ(total, c.expected == AllOk ? c.value : -7.0f) << c.what;
        EXPECT_EQ(probe.Sim().CountFrames("#00?T*"), 1) << c.what << ": range failures are not retried";
        EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
    }
}

TEST(DriverReadings, AxisFieldSignCheckComesFirst)
{
    // Signs are checked across all three axes before full scale. That is why x at -0.5 with z at
    // 400 gives ProbeUnderRange, not ProbeOverRange.
    struct Case {
        const char *what;
        float x, y, z;
        int expected;
    } cases[] = {
        {"in range", 30, 30, 26.5f, AllOk},
        {"zero and full scale", 0, 300, 0, AllOk},
        {"x negative, z over", -0.5f, 10, 400, ProbeUnderRange},
        {"y negative", 10, -1, 10, ProbeUnderRange},
        {"z over", 10, 20, 301, ProbeOverRange},
        {"x over", 300.5f, 20, 3, ProbeOverRange},
    };
    SimProbe probe;
    ASSERT_TRUE(probe.Ok());
    const int handle = Connect(probe);
    for (const Case &c : cases) {
        // The total stays at 50, and only the three axes change per row.
        probe.Sim().SetFields(50, c.x, c.y, c.z);
        float x = -7, y = -7, z = -7;
        EXPECT_EQ(TVX_ReadAxisField(handle, &x, &y, &z), c.expected) << c.what;
        if (c.expected == AllOk) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
            EXPECT_EQ(z, c.z);
        } else {
            EXPECT_EQ(x, -7.0f) << c.what << ": nothing written on failure";
        }
    }
    EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
}

TEST(DriverSetters, FramesSentAndEchoChecks)
{
    // Frequencies 0 to 9999999 pass, and 10000000 and -1000000 are refused before any frame.
    // Filters 0 and 3 pass and 8 is refused. Auto-off 60 and 10800 pass, while -1 and 10801 are
    // refused. An echoed 0 after a sent correction gives ValueCannotBeSet.
    struct Case {
        const char *what;
        std::function<int(int)> call;
        SimFault fault;
        const char *frame;  // the one frame on the wire, nullptr: nothing sent
        int expected;
    } cases[] = {
        {"frequency 5000", [](int h) { return TVX_SetFrequency(h, 5000); }, SimFault::None, "#00k 5000*", AllOk},
        {"frequency 1", [](int h) { return TVX_SetFrequency(h, 1); }, SimFault::None, "#00k 1*", AllOk},
        {"frequency highest", [](int h) { return TVX_SetFrequency(h, 9999999); }, SimFault::None, "#00k 9999999*", AllOk},
        {"correction off", [](int h) { return TVX_SetFrequency(h, 0); }, SimFault::None, "#00k 0*", AllOk},
        {"echo 0", [](int h) { return TVX_SetFrequency(h, 5000); }, SimFault::ZeroCorrection, "#00k 5000*", ValueCannotBeSet},
        {"frequency too high", [](int h) { return TVX_SetFrequency(h, 10000000); }, SimFault::None, nullptr, InvalidParameter},
        {"frequency too low", [](int h) { return TVX_SetFrequency(h, -1000000); }, SimFault::None, nullptr, InvalidParameter},
        {"filter 3", [](int h) { return TVX_SetFilter(h, 3); }, SimFault::None, "#00f3*", AllOk},
        {"filter 0", [](int h) { return TVX_SetFilter(h, 0); }, SimFault::None, "#00f0*", AllOk},
        {"filter 8", [](int h) { return TVX_SetFilter(h, 8); }, SimFault::None, nullptr, InvalidParameter},
        {"auto-off 60", [](int h) { return TVX_SetAutoOffTime(h, 60); }, SimFault::None, "#00e 60*", AllOk},
        {"auto-off 10800", [](int h) { return TVX_SetAutoOffTime(h, 10800); }, SimFault::None, "#00e 10800*", AllOk},
        {"auto-off 10801", [](int h) { return TVX_SetAutoOffTime(h, 10801); }, SimFault::None, nullptr, InvalidParameter},
        {"auto-off -1", [](int h) { return TVX_SetAutoOffTime(h, -1); }, SimFault::None, nullptr, InvalidParameter},
    };
    SimProbe probe;
    ASSERT_TRUE(probe.Ok());
    const int handle = Connect(probe);
    for (const Case &c : cases) {
        probe.Sim().SetFault(c.fault);
        // Clearing the log per row keeps each row's frame list to its own call.
        probe.Sim().ClearWireLog();
        EXPECT_EQ(c.call(handle), c.expected) << c.what;
        const std::vector<std::string> frames = Frames(probe.Sim());
        if (c.frame)
            EXPECT_EQ(frames, std::vector<std::string>{c.frame}) << c.what;
        else
            EXPECT_TRUE(frames.empty()) << c.what;
    }
    probe.Sim().SetFault(SimFault::None);
    EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
}

TEST(DriverRetries, FourAttemptsThenTimeoutOrWrongLetter)
{
    float v = -7;
    // Each failing call sends its frame four times. A silent probe or cut-short replies end in
    // TimeoutOccurred. A wrong reply letter gives WrongResponse for reads and frequency, but
    // ValueCannotBeSet for filter and auto-off.
    struct Case {
        const char *what;
        SimFault fault;
        std::function<int(int)> call;
        const char *frame;
        int expected;
    } cases[] = {
        {"silent total", SimFault::Silent, [&](int h) { return TVX_ReadTotalField(h, &v); }, "#00?T*", TimeoutOccurred},
        {"silent filter", SimFault::Silent, [](int h) { return TVX_SetFilter(h, 1); }, "#00f1*", TimeoutOccurred},
        {"wrong total", SimFault::WrongLetter, [&](int h) { return TVX_ReadTotalField(h, &v); }, "#00?T*", WrongResponse},
        {"wrong battery", SimFault::WrongLetter, [&](int h) { return TVX_ReadBattery(h, &v); }, "#00?b*", WrongResponse},
        {"wrong frequency", SimFault::WrongLetter, [](int h) { return TVX_SetFrequency(h, 100); }, "#00k 100*", WrongResponse},
        {"wrong filter", SimFault::WrongLetter, [](int h) { return TVX_SetFilter(h, 2); }, "#00f2*", ValueCannotBeSet},
        {"wrong auto-off", SimFault::WrongLetter, [](int h) { return TVX_SetAutoOffTime(h, 5); }, "#00e 5*", ValueCannotBeSet},
        {"short replies", SimFault::CutReply, [&](int h) { return TVX_ReadAxisField(h, &v, &v, &v); }, "#00?A*", TimeoutOccurred},
    };
    SimProbe probe;
    ASSERT_TRUE(probe.Ok());
    const int handle = Connect(probe);
    TVX_SetTimeout(0);  // one read an attempt
    for (const Case &c : cases) {
        probe.Sim().SetFault(c.fault);
        probe.Sim().ClearWireLog();
        EXPECT_EQ(c.call(handle), c.expected) << c.what;
        EXPECT_EQ(probe.Sim().CountFrames(c.frame), 4) << c.what;
        // No output value is written after a failed call.
        EXPECT_EQ(v, -7.0f) << c.what;
    }
    // A probe that answers again is fine at the next call.
    probe.Sim().SetFault(SimFault::None);
    // Recovery needs no reopen: the same handle reads 50 once the probe answers.
    EXPECT_EQ(TVX_ReadTotalField(handle, &v), AllOk);
    EXPECT_EQ(v, 50.0f);
    // The timeout is a library-wide setting, so it is put back to 500 for the tests that follow.
    TVX_SetTimeout(500);
    EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
}

TEST(DriverRetries, SilentProbeTimesOutOnTheWholeSecondClock)
{
    SimProbe probe;
    ASSERT_TRUE(probe.Ok());
    const int handle = Connect(probe);
    probe.Sim().SetFault(SimFault::Silent);
    probe.Sim().ClearWireLog();
    float v = -7;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TVX_ReadBattery(handle, &v), TimeoutOccurred);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(probe.Sim().CountFrames("#00?b*"), 4);
    // Each attempt reads (0.2 s each without a byte) until the calendar
    // second changes: 4 x 0.2 s .. 4 x 1.2 s.
    EXPECT_GE(seconds, 0.75);
    // An upper bound of 6 s leaves a margin over the longest expected 4 x 1.2 s.
    EXPECT_LE(seconds, 6.0);
    EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
}

TEST(DriverCreate, SilentProbeGivesTimeoutAndNoHandle)
{
    ProbeSimConfig config = SimProbe::NoPacing();
    config.fault = SimFault::Silent;
    SimProbe probe(config);
    ASSERT_TRUE(probe.Ok());
    // The timeout is set before the open, so each of the four version queries gets a single read.
    TVX_SetTimeout(0);
    int handle = 12345;
    EXPECT_EQ(TVX_CreateProbe("KX381", &handle, probe.Port().c_str()), TimeoutOccurred);
    EXPECT_EQ(handle, -1);
    // The open gives up at the version query: the query goes out four times, no handle is
    // returned, and the port is released.
    EXPECT_EQ(probe.Sim().CountFrames("#00?v*"), 4);
    probe.Sim().SetFault(SimFault::None);
    handle = Connect(probe);  // released
    EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
    TVX_SetTimeout(500);
}

TEST(DriverRobustness, GarbageRepliesStayInsideTheCallersBuffers)
{
    SimProbe probe;
    ASSERT_TRUE(probe.Ok());
    const int handle = Connect(probe);
    probe.Sim().SetFault(SimFault::Garbage);
    TVX_SetTimeout(0);
    // Any of these statuses is an acceptable answer to garbage. The checks that matter are that no
    // call writes past its text.
    const std::vector<int> allowed = {AllOk, WrongResponse, TimeoutOccurred, ValueCannotBeSet, ProbeOverRange,
                                      ProbeUnderRange};
    auto isAllowed = [&](int s) { return std::find(allowed.begin(), allowed.end(), s) != allowed.end(); };
    for (int round = 0; round < 8; ++round) {
        char text[32];
        int length = -1;
        std::memset(text, 'q', sizeof text);
        int s = TVX_Firmware(handle, text, &length);
        EXPECT_TRUE(isAllowed(s)) << s;
        // The firmware text is at most 11 bytes, so index 11 must still hold 'q'.
        EXPECT_EQ(text[11], 'q');
        if (s == AllOk) {
            EXPECT_TRUE(length == 10 || length == 11);
        }
        std::memset(text, 'q', sizeof text);
        s = TVX_SerialNumber(handle, text, &length);
        EXPECT_TRUE(isAllowed(s)) << s;
        // The serial is at most 10 bytes, so index 10 must still hold 'q'.
        EXPECT_EQ(text[10], 'q');
        float a = 0, b = 0, c = 0;
        EXPECT_TRUE(isAllowed(TVX_ReadTotalField(handle, &a)));
        EXPECT_TRUE(isAllowed(TVX_ReadAxisField(handle, &a, &b, &c)));
        EXPECT_TRUE(isAllowed(TVX_ReadBattery(handle, &a)));
        EXPECT_TRUE(isAllowed(TVX_ReadTemperature(handle, &a)));
        EXPECT_TRUE(isAllowed(TVX_SetFrequency(handle, 5000)));
        EXPECT_TRUE(isAllowed(TVX_SetFilter(handle, 4)));
        EXPECT_TRUE(isAllowed(TVX_SetAutoOffTime(handle, 30)));
    }
    TVX_SetTimeout(500);
    EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
}

TEST(DriverRobustness, LineGoneGivesAPortErrorNotAHang)
{
    // Held through unique_ptr so the simulator can be destroyed while the handle is still open.
    auto probe = std::make_unique<SimProbe>();
    ASSERT_TRUE(probe->Ok());
    const int handle = Connect(*probe);
    probe->Sim().Stop();
    float v = -7;
    const int s = TVX_ReadTotalField(handle, &v);
    // Any port error or a timeout is accepted. The test requires only that the call returns.
    EXPECT_TRUE(s == ErrorPurgingCommport || s == ProblemWritingCommport || s == ReadCommportError ||
                s == TimeoutOccurred)
        << s;
    EXPECT_EQ(v, -7.0f);
    // The simulator is destroyed first; removing the handle of a line that is gone still gives
    // AllOk.
    probe.reset();
    EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
}

TEST(DriverTiming, ReadsReturnAsSoonAsTheReplyIsIn)
{
    SimProbe probe;
    ASSERT_TRUE(probe.Ok());
    const int handle = Connect(probe);
    float v = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(TVX_ReadTotalField(handle, &v), AllOk);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Waiting out the 300 ms read time-out would take 6 s.
    EXPECT_LT(seconds, 2.0);
    EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
}

TEST(DriverTiming, QueryRightAfterOpenAtWireSpeed)
{
    // At 9600 baud the block's last byte is still on the wire when
    // TVX_CreateProbe has its 382 bytes; it must not slip into the next reply.
    ProbeSimConfig config;
    config.pacing = true;
    SimProbe probe(config);
    ASSERT_TRUE(probe.Ok());
    for (int i = 0; i < 3; ++i) {
        const int handle = Connect(probe);
        char text[11];
        int length = 0;
        EXPECT_EQ(TVX_Firmware(handle, text, &length), AllOk) << i;
        // Open sends one version query and TVX_Firmware sends one more, so after round i the count
        // is 2*(i+1). Any higher count means a stray byte caused a retry.
        EXPECT_EQ(probe.Sim().CountFrames("#00?v*"), 2 * (i + 1)) << i << ": no retry";
        EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
    }
}

TEST(DriverCreate, FailedBlockReadKeepsTheLastGoodBlock)
{
    // Probe A is open with full scale 300 V/m. A second "probe" on COM2
    // answers the identity but sends only 100 bytes of its block: its
    // TVX_CreateProbe fails and A's range checks still use 300 V/m.
    SimProbe probe;
    ASSERT_TRUE(probe.Ok());
    const int handle = Connect(probe);
    probe.Sim().SetFields(250, 1, 1, 1);

    // A hand-made pty whose master side is answered by the thread below.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string link = probe.Folder() + "/COM2";
    // The link sits in the same folder as the simulator's port, so "COM2" resolves to this pty.
    ASSERT_EQ(symlink(ptsname(master), link.c_str()), 0);
    std::atomic<bool> stop{false};
    std::thread fake([&] {
        std::string in;
        while (!stop) {
            pollfd p = {master, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            char buf[64];
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0)
                continue;
            in.append(buf, size_t(n));
            size_t end;
            // Incoming bytes are split into frames at each '*', and a partial frame stays in `in`
            // until the rest arrives.
            while ((end = in.find('*')) != std::string::npos) {
                const std::string frame = in.substr(0, end + 1);
                in.erase(0, end + 1);
                std::string reply;
                if (frame == "#00?v*")
                    reply = "vKX380:1.05 03/18;";
                else if (frame == "#00?P*")
                    reply = "d" + std::string(99, '\x01');
                // A failed write ends the thread.
                if (!reply.empty() && write(master, reply.data(), reply.size()) < 0)
                    return;
            }
        }
    });
    // A zero timeout makes the short block fail after one read per attempt.
    TVX_SetTimeout(0);
    int other = 12345;
    EXPECT_EQ(TVX_CreateProbe("KX381", &other, "COM2"), TimeoutOccurred);
    EXPECT_EQ(other, -1);
    stop = true;
    // The thread is joined before the master is closed, so it never polls a closed descriptor.
    fake.join();
    unlink(link.c_str());
    close(master);

    float total = 0;
    EXPECT_EQ(TVX_ReadTotalField(handle, &total), AllOk);
    EXPECT_EQ(total, 250.0f);
    char text[8];
    int length = 0;
    ASSERT_EQ(TVX_CalibrationDate(handle, text, &length), AllOk);
    // The calibration date also still comes from the first probe's block.
    EXPECT_EQ(std::string(text, 8), "12/06/18");
    TVX_SetTimeout(500);
    EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
}

TEST(DriverThreads, OpeningAndRemovingProbesWhileAnotherThreadReadsItsOwn)
{
    // Calls on different handles from different threads: one thread polls
    // its probe on COM1 while another opens and removes probes on COM2 to
    // COM4. Run under ThreadSanitizer (scripts/tsan.sh), which reports any
    // race between them.
    SimProbe probe;
    ASSERT_TRUE(probe.Ok());
    // Three more simulators in the same folder answer on COM2 to COM4.
    std::vector<std::unique_ptr<kx38x::ProbeSimulator>> others;
    for (int com = 2; com <= 4; ++com) {
        others.push_back(std::make_unique<kx38x::ProbeSimulator>(SimProbe::NoPacing()));
        ASSERT_TRUE(others.back()->Start(probe.Folder(), com)) << others.back()->ErrorText();
    }
    const int handle = Connect(probe);
    probe.Sim().SetFields(42.5f, 1, 2, 3);

    std::atomic<bool> stop{false};
    int readings = 0;
    // readings and faults are written only by the reader thread and read only after it is joined.
    std::vector<std::string> faults;
    std::thread reader([&] {
        // A reading from the probe, then the calibration date many times:
        // that call only looks in the library's own state, so its
        // accesses come between those of the other thread.
        while (!stop) {
            float total = 0;
            const int status = TVX_ReadTotalField(handle, &total);
            if (status != AllOk || total != 42.5f)
                faults.push_back("total: " + std::to_string(status) + " " + std::to_string(total));
            for (int i = 0; i < 100; ++i) {
                char date[8];
                int length = 0;
                const int dateStatus = TVX_CalibrationDate(handle, date, &length);
                if (dateStatus != AllOk || std::string(date, 8) != "12/06/18")
                    faults.push_back("date: " + std::to_string(dateStatus));
            }
            ++readings;
        }
    });
    for (int round = 0; round < 10; ++round) {
        std::vector<int> opened;
        for (const char *port : {"COM2", "COM3", "COM4"}) {
            int other = 12345;
            EXPECT_EQ(TVX_CreateProbe("KX381", &other, port), AllOk) << round << " " << port;
            // A new handle never repeats one that is still open.
            EXPECT_NE(other, handle);
            opened.push_back(other);
        }
        for (int other : opened)
            EXPECT_EQ(TVX_RemoveProbe(other), AllOk) << round;
    }
    stop = true;
    reader.join();
    // Google Test builds the streamed message only when the check fails, so front() is only
    // reached on a non-empty list.
    EXPECT_TRUE(faults.empty()) << faults.front();
    // At least one reading round must have run alongside the opens and removals.
    EXPECT_GT(readings, 0);
    EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
}
