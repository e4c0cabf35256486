// The POSIX serial line on a bare pty: the Win32 time-out semantics, the
// purge, the line state and the port lock.
#include "SerialLine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

using kx38x::SerialLine;
using kx38x::SerialTimeouts;
using Clock = std::chrono::steady_clock;

namespace {

// A pty: the test writes on the master, the line reads the slave.
struct Pty {
    int master = -1;
    std::string slave;
    Pty()
    {
        // O_NOCTTY keeps the pty from becoming the test process's controlling terminal.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        // The name ptsname returns is copied at once. An empty slave is how each test detects a
        // pty that could not be set up.
        slave = ptsname(master);
    }
    ~Pty()
    {
        if (master >= 0)
            close(master);
    }
    // ASSERT_EQ needs a void function; a short write fails the current test.
    void Send(const std::string &bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
};

// Changes only the binary flag of the state read back, so every other setting of the line stays as
// the device had it.
bool OpenRaw(SerialLine &line, const std::string &device)
{
    if (!line.Open(device))
        return false;
    kx38x::SerialLineState state;
    if (!line.GetLineState(&state))
        return false;
    state.binary = true;
    return line.SetLineState(state);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

TEST(SerialLine, ReadTimeoutsFollowTheWin32Rules)
{
    // The timeout tuples follow the order interval, total multiplier, total constant, then two
    // write fields. For example, {50, 50, 50} with 5 bytes and no input gives 50 × 5 + 50 = 300
    // ms, inside 280..800.
    constexpr uint32_t M = kx38x::kMaxTimeout;
    struct Step {
        int afterMs;
        std::string bytes;
    };
    struct Case {
        const char *what;
        SerialTimeouts timeouts;
        std::vector<Step> sends;  // relative to the start of the read
        size_t count;
        size_t got;
        double minMs, maxMs;
    } cases[] = {
        // The upper bounds leave room for a loaded machine; each stays well
        // below what the wrong rule would take.
        {"count already in", {50, 50, 50, 0, 0}, {{-1, "T1234"}}, 5, 5, 0, 200},
        {"count comes in pieces", {50, 50, 50, 0, 0}, {{20, "T1"}, {50, "234"}}, 5, 5, 40, 250},
        {"nothing: total 50 x 5 + 50", {50, 50, 50, 0, 0}, {}, 5, 0, 280, 800},
        {"pause after the first bytes: interval", {50, 50, 50, 0, 0}, {{-1, "T12"}, {400, "34"}}, 5, 3, 40, 250},
        {"total only, no interval", {0, 0, 150, 0, 0}, {{-1, "ab"}}, 5, 2, 130, 450},
        {"return at once", {M, 0, 0, 0, 0}, {}, 5, 0, 0, 150},
        {"return at once with what is there", {M, 0, 0, 0, 0}, {{-1, "xy"}}, 5, 2, 0, 150},
        {"wait for the first byte", {M, M, 500, 0, 0}, {{60, "xyz"}}, 10, 3, 40, 350},
    };
    // One run: "" when the read met the case, else what it did. Timing can
    // miss on a loaded machine, so a case gets three tries; a wrong rule
    // misses every time.
    auto run = [](const Case &c) -> std::string {
        Pty pty;
        SerialLine line;
        if (pty.slave.empty() || !OpenRaw(line, pty.slave) || !line.SetTimeouts(c.timeouts))
            return "no line";
        for (const Step &s : c.sends)
            if (s.afterMs < 0)
                pty.Send(s.bytes);
        // The 20 ms pause lets bytes sent beforehand reach the slave before the read starts its
        // clock.
        usleep(20000);  // let the pty carry them over
        // The sender times each step from its own start, which lies close to the read's start, so
        // afterMs stays relative to the read.
        std::thread sender([&] {
            const auto start = Clock::now();
            for (const Step &s : c.sends)
                if (s.afterMs >= 0) {
                    std::this_thread::sleep_until(start + std::chrono::milliseconds(s.afterMs));
                    pty.Send(s.bytes);
                }
        });
        char buf[32] = {};
        // 99 matches no expected count, so a Read that never sets got cannot pass.
        size_t got = 99;
        const auto start = Clock::now();
        const bool ok = line.Read(buf, c.count, &got);
        const double ms = Ms(Clock::now() - start);
        // The thread holds pty by reference, so it is joined before pty is destroyed at the end of
        // the lambda.
        sender.join();
        if (!ok || got != c.got || ms < c.minMs || ms > c.maxMs)
            return "read " + std::to_string(ok) + ", got " + std::to_string(got) + " in " + std::to_string(ms) + " ms";
        return std::string();
    };
    // A case passes if any of its three runs returns the empty string; only the last result is
    // reported.
    for (const Case &c : cases) {
        std::string result;
        for (int attempt = 0; attempt < 3; ++attempt)
            if ((result = run(c)).empty())
                break;
        EXPECT_EQ(result, "") << c.what << ": expected " << c.got << " bytes in " << c.minMs << ".." << c.maxMs << " ms";
    }
}

TEST(SerialLine, PurgeDropsPendingInputAndStateKeepsOtherFlags)
{
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    SerialLine line;
    ASSERT_TRUE(line.Open(pty.slave));
    // Flags the line state does not own stay as they were.
    termios before;
    const int fd = static_cast<int>(line.NativeHandle());
    ASSERT_EQ(tcgetattr(fd, &before), 0);
    // These flags are set directly so the test can show that SetLineState leaves CRTSCTS and HUPCL
    // alone.
    before.c_cflag |= CRTSCTS | HUPCL;
    before.c_iflag |= IXON | ICRNL;
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &before), 0);

    kx38x::SerialLineState state;
    ASSERT_TRUE(line.GetLineState(&state));
    // IXON set above is read back as xonXoffOutput. With ICRNL still on, the line does not yet
    // read as binary.
    EXPECT_TRUE(state.xonXoffOutput);
    EXPECT_FALSE(state.binary);
    state.baudRate = 9600;
    state.dataBits = 8;
    state.parity = kx38x::SerialParity::None;
    state.stopBits = kx38x::SerialStopBits::One;
    state.binary = true;
    state.xonXoffOutput = state.xonXoffInput = false;
    ASSERT_TRUE(line.SetLineState(state));
    termios after;
    ASSERT_EQ(tcgetattr(fd, &after), 0);
    EXPECT_TRUE(after.c_cflag & CRTSCTS);
    EXPECT_TRUE(after.c_cflag & HUPCL);
    // Setting binary clears the input translation and the software flow control and turns
    // canonical mode off.
    EXPECT_FALSE(after.c_iflag & (IXON | IXOFF | ICRNL));
    EXPECT_FALSE(after.c_lflag & ICANON);
    EXPECT_EQ(after.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(cfgetospeed(&after), speed_t(B9600));
    kx38x::SerialLineState back;
    ASSERT_TRUE(line.GetLineState(&back));
    EXPECT_EQ(back.baudRate, 9600);
    EXPECT_TRUE(back.binary);
    EXPECT_FALSE(back.xonXoffOutput);

    // These timeouts make Read return at once with whatever is buffered, so the read sees only
    // what the purge left.
    ASSERT_TRUE(line.SetTimeouts({kx38x::kMaxTimeout, 0, 0, 0, 0}));
    pty.Send("old bytes");
    usleep(20000);
    // Purge drops "old bytes", so only "new", sent after it, is there to read.
    ASSERT_TRUE(line.Purge());
    pty.Send("new");
    usleep(20000);
    char buf[16] = {};
    size_t got = 0;
    ASSERT_TRUE(line.Read(buf, sizeof buf, &got));
    EXPECT_EQ(std::string(buf, got), "new");

    // Bytes go out as given, no translation.
    size_t written = 0;
    ASSERT_TRUE(line.Write("#00?T*", 6, &written));
    EXPECT_EQ(written, 6u);
    usleep(20000);
    char out[16] = {};
    EXPECT_EQ(read(pty.master, out, sizeof out), 6);
    EXPECT_EQ(std::string(out, 6), "#00?T*");
}

TEST(SerialLine, OpenFailuresAreClassified)
{
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    char folder[] = "/tmp/kx38x-serial-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    // COM3 is resolved through a symlink in this folder to the pty slave.
    setenv("KX38X_PORTS", folder, 1);
    const std::string link = std::string(folder) + "/COM3";
    ASSERT_EQ(symlink(pty.slave.c_str(), link.c_str()), 0);

    SerialLine first, second;
    ASSERT_TRUE(first.Open("COM3")) << first.LastError();
    // The first open holds the port, so a second open of the same name is refused as Busy.
    EXPECT_FALSE(second.Open("COM3"));
    EXPECT_EQ(second.OpenFailure(), kx38x::SerialOpenFailure::Busy);
    // Opening the slave by its own path is also refused as Busy, because both names lead to the
    // same device.
    EXPECT_FALSE(second.Open(pty.slave));  // the same device by its own name
    EXPECT_EQ(second.OpenFailure(), kx38x::SerialOpenFailure::Busy);
    EXPECT_TRUE(first.Close());
    // The C string is \\.\COM3 and opens the same port as COM3 once the first line has closed it.
    EXPECT_TRUE(second.Open("\\\\.\\COM3"));
    EXPECT_TRUE(second.Close());

    // No COM4 link exists in the folder, so the failure is NoSuchPort, the same as for a missing
    // /dev path.
    EXPECT_FALSE(second.Open("COM4"));
    EXPECT_EQ(second.OpenFailure(), kx38x::SerialOpenFailure::NoSuchPort);
    EXPECT_FALSE(second.Open("/dev/kx38x-none"));
    EXPECT_EQ(second.OpenFailure(), kx38x::SerialOpenFailure::NoSuchPort);
    EXPECT_FALSE(second.IsOpen());
    size_t got = 0;
    char c;
    // After failed opens the line is closed, and Read and Purge both report failure.
    EXPECT_FALSE(second.Read(&c, 1, &got));
    EXPECT_FALSE(second.Purge());

    unlink(link.c_str());
    rmdir(folder);
}
