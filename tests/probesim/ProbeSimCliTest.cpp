/*
 * Runs the simulator program as a separate process and checks its command line: help text,
 * rejected options, serving a probe through a COMn link, and a clean exit on SIGTERM or SIGINT.
 * Child forks and execs the program with stdout and stderr on pipes, and optionally sets or clears
 * KX38X_PORTS for it. ReadLine returns the first stdout line, which announces the link. Finish
 * waits for the exit and then collects what is left on both pipes. Construct a Child, read its
 * ready line, talk to the link, signal it, then call Finish.
 */
#include "ProbeLine.h"
#include "ProbeProtocol.h"
#include "ProbeSimulator.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>

using namespace probetest;

namespace {

// exitCode stays -1 when the process has not exited within Finish's timeout.
struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

// Starts the program with its stdout and stderr on pipes.
class Child {
public:
    // If either pipe cannot be made, the constructor returns with pid_ and both descriptors still
    // -1.
    explicit Child(const std::vector<std::string> &args, const char *portsEnv = nullptr)
    {
        int out[2], err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::close(out[0]);
            ::close(err[0]);
            // The variable is cleared rather than inherited, so only cases that pass portsEnv run
            // with a folder from the environment.
            if (portsEnv)
                ::setenv("KX38X_PORTS", portsEnv, 1);
            else
                ::unsetenv("KX38X_PORTS");
            // argv[0] is the program path itself, and the list ends with the nullptr that execv
            // requires.
            std::vector<char *> argv;
            argv.push_back(const_cast<char *>(PROBESIM_EXE));
            for (const std::string &a : args)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(PROBESIM_EXE, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        // The parent keeps only the read ends, so a read sees end of file once the child and
        // everything it spawned have exited.
        out_ = out[0];
        err_ = err[0];
    }
    // An unreaped child is killed and waited for, so a failed assertion never leaves a simulator
    // running behind the test.
    ~Child()
    {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
        if (err_ >= 0)
            ::close(err_);
    }

    // One line of stdout, waiting at most timeoutMs.
    std::string ReadLine(int timeoutMs)
    {
        // Reads in 256-byte chunks, polling in 20 ms slices, until a newline is buffered or
        // timeoutMs has passed; bytes after the newline stay in buffered_ for the next call or for
        // Finish.
        const Clock::time_point start = Clock::now();
        while (buffered_.find('\n') == std::string::npos && MsSince(start) < timeoutMs) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char chunk[256];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            // Zero means end of file and a negative value means a read error; in either case
            // waiting further is useless.
            if (n <= 0)
                break;
            buffered_.append(chunk, size_t(n));
        }
        const size_t end = buffered_.find('\n');
        // On a timeout the partial line is kept and an empty string is returned.
        if (end == std::string::npos)
            return std::string();
        const std::string line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return line;
    }

    void Signal(int sig) { ::kill(pid_, sig); }

    // Waits for the exit (at most timeoutMs) and collects the rest of the output.
    Outcome Finish(int timeoutMs)
    {
        // Polls waitpid with WNOHANG every 5 ms, so a hung program costs at most timeoutMs.
        Outcome run;
        const Clock::time_point start = Clock::now();
        int status = 0;
        while (MsSince(start) < timeoutMs) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                // A signal death is reported the way shells do it, for example SIGKILL (9) becomes
                // 137.
                run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            ::poll(nullptr, 0, 5);
        }
        // Output that ReadLine already buffered comes first, so out holds the whole stdout in
        // order.
        run.out = buffered_ + Drain(out_);
        run.err = Drain(err_);
        return run;
    }

private:
    // Stops at end of file or after 100 ms without data, so a descriptor held open by a
    // still-running child does not block forever.
    static std::string Drain(int fd)
    {
        std::string text;
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                break;
            char chunk[1024];
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0)
                break;
            text.append(chunk, size_t(n));
        }
        return text;
    }

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    bool reaped_ = false;
    std::string buffered_;
};

// Used for runs that end by themselves, such as --help or a rejected command line; each gets 5 s.
Outcome RunToEnd(const std::vector<std::string> &args, const char *portsEnv = nullptr)
{
    Child child(args, portsEnv);
    return child.Finish(5000);
}

TEST(ProbeSimCli, HelpDescribesEveryOptionAndFault)
{
    const Outcome run = RunToEnd({"--help"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const char *option : {"--folder", "--com", "--model", "--release", "--fw-date", "--serial", "--cal-date",
                               "--description", "--full-scale", "--freq-min", "--freq-max", "--threshold",
                               "--address", "--total", "--xyz", "--raw-total", "--raw-axes", "--varying", "--no-pacing", "--fault", "--every",
                               "--seed", "--wire-log", "--help"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    // Each fault must appear on its own help line, with two leading spaces and a space after the
    // name.
    for (kx38x::SimFault fault : kx38x::AllSimFaults())
        EXPECT_NE(run.out.find(std::string("  ") + kx38x::SimFaultName(fault) + " "), std::string::npos)
            << kx38x::SimFaultName(fault);
}

TEST(ProbeSimCli, BadCommandLinesExitWithTwo)
{
    TempDir dir;
    // Every case must fail with exit code 2, a message on stderr and nothing on stdout.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--folder", dir.Path(), "--fault", "sometimes"},
        {"--folder", dir.Path(), "--com", "x1"},
        {"--folder", dir.Path(), "--serial", "123"},
        {"--folder", dir.Path(), "--address", "100"},
        {"--folder", dir.Path(), "--xyz", "1,2"},
        {"--folder", dir.Path(), "--total", "lots"},
        {"--folder", dir.Path(), "--every", "0"},
        {"--folder", dir.Path(), "--raw-total", "0000807"},
        {"--folder", dir.Path(), "--raw-axes", "0000807F0000807F0000807G"},
        {"--folder"},
        {},  // neither --folder nor KX38X_PORTS
    };
    for (const auto &args : cases) {
        std::string joined;
        for (const std::string &a : args)
            joined += a + " ";
        const Outcome run = RunToEnd(args);
        EXPECT_EQ(run.exitCode, 2) << joined;
        EXPECT_FALSE(run.err.empty()) << joined;
        EXPECT_TRUE(run.out.empty()) << joined;
    }
    struct stat st;
    // None of these runs, even those that name a folder, leaves a COM1 entry behind.
    EXPECT_NE(::lstat((dir.Path() + "/COM1").c_str(), &st), 0);
}

TEST(ProbeSimCli, ServesTheProbeUntilTerminated)
{
    TempDir dir;
    const std::string wireLog = dir.Path() + "/wire.txt";
    // The ports folder comes only from KX38X_PORTS here, since no --folder is given.
    Child child({"--com", "9", "--no-pacing", "--serial", "555XY01999", "--total", "10", "--wire-log", wireLog},
                dir.Path().c_str());
    const std::string ready = child.ReadLine(5000);
    const std::string link = dir.Path() + "/COM9";
    char target[256] = {};
    ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0) << ready;
    // The ready line names the pseudo-terminal that the COM9 link points to.
    EXPECT_EQ(ready, std::string("kx38x-probesim: COM9 -> ") + target);

    {
        ProbeLine line(link);
        ASSERT_TRUE(line.Open());
        EXPECT_EQ(line.Ask("#00?s*"), "s555XY01999");
        const std::string total = line.Ask("#00?T*");
        ASSERT_EQ(total.size(), 5u);
        // --total 10 comes back as 100, the square of the field.
        EXPECT_FLOAT_EQ(kx38x::FloatFromLittleEndian(reinterpret_cast<const unsigned char *>(total.data()) + 1), 100.0f);
        const std::string axes = line.Ask("#00?A*");
        ASSERT_EQ(axes.size(), 13u);
        double sum = 0;
        for (int i = 0; i < 3; ++i) {
            const double v = kx38x::FloatFromLittleEndian(reinterpret_cast<const unsigned char *>(axes.data()) + 1 + 4 * i);
            sum += v * v;
        }
        EXPECT_NEAR(sum, 100.0, 0.01);  // the axes follow --total
    }

    // SIGTERM must end the program with code 0 and remove its link.
    child.Signal(SIGTERM);
    const Outcome run = child.Finish(5000);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    struct stat st;
    EXPECT_NE(::lstat(link.c_str(), &st), 0) << "link left behind";

    std::ifstream file(wireLog);
    std::stringstream text;
    text << file.rdbuf();
    // Each logged frame follows a space and ends the line.
    EXPECT_NE(text.str().find(" #00?s*\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find(" #00?A*\n"), std::string::npos) << text.str();
}

TEST(ProbeSimCli, FaultAndAddressOptionsAndInterrupt)
{
    TempDir dir;
    Child child({"--folder", dir.Path(), "--com", "11", "--no-pacing", "--address", "07", "--fault", "wrong-letter",
                 "--raw-total", "0000807f", "--raw-axes", "000080FF0000C07F00000000"});
    ASSERT_NE(child.ReadLine(5000).find("COM11 -> "), std::string::npos);
    {
        ProbeLine line(dir.Path() + "/COM11");
        ASSERT_TRUE(line.Open());
        EXPECT_EQ(line.Ask("#07?v*"), "ZKX380:1.05 03/18;");
        // Under wrong-letter, 'Z' replaces the first byte; the raw hex values are sent as given.
        EXPECT_EQ(line.Ask("#07?T*"), std::string("Z\x00\x00\x80\x7F", 5));
        EXPECT_EQ(line.Ask("#07?A*"), std::string("Z\x00\x00\x80\xFF\x00\x00\xC0\x7F\x00\x00\x00\x00", 13));
        // Address 07 is in force, so 08 gets no reply.
        EXPECT_TRUE(line.Unanswered("#08?v*"));
    }
    child.Signal(SIGINT);
    EXPECT_EQ(child.Finish(5000).exitCode, 0);
    struct stat st;
    EXPECT_NE(::lstat((dir.Path() + "/COM11").c_str(), &st), 0);
}

}  // namespace
