/*
 * Provides the test fixtures for the driver library. SimProbe makes a fresh folder under /tmp,
 * points KX38X_PORTS at it and starts the simulator on COM<number> there; its destructor stops the
 * simulator, then removes the COM entry and the folder. QtPortHolder forks the Qt helper with its
 * stdin and stdout on pipes and keeps its first output line as the answer. Closing the write end
 * of the stdin pipe lets the helper end, and the destructor waits for it. QtLockFilePath maps a
 * device path to the name of its lock file in /var/lock.
 */
#include "DriverTestSupport.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef KX38X_HOLD_PORT_PROGRAM
#define KX38X_HOLD_PORT_PROGRAM ""
#endif

SimProbe::SimProbe(kx38x::ProbeSimConfig config, int number) : sim_(config), number_(number)
{
    char folder[] = "/tmp/kx38x-driver-XXXXXX";
    if (!mkdtemp(folder))
        return;
    folder_ = folder;
    // The variable is overwritten, so this fixture's ports are looked up in its own folder and not
    // in one left by an earlier test.
    setenv("KX38X_PORTS", folder, 1);
    ok_ = sim_.Start(folder_, number_);
}

SimProbe::~SimProbe()
{
    sim_.Stop();
    if (!folder_.empty()) {
        const std::string link = folder_ + "/" + Port();
        unlink(link.c_str());
        rmdir(folder_.c_str());
    }
}

kx38x::ProbeSimConfig SimProbe::NoPacing()
{
    kx38x::ProbeSimConfig c;
    c.pacing = false;
    return c;
}

QtPortHolder::QtPortHolder(const std::string &device)
{
    int in[2], out[2];
    if (pipe(in) != 0)
        return;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(KX38X_HOLD_PORT_PROGRAM, KX38X_HOLD_PORT_PROGRAM, device.c_str(), static_cast<char *>(nullptr));
        // This line runs only when execl fails; the 127 exit then reads as a helper that never
        // started.
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    // When fork fails, toChild_ still holds the pipe end, so the destructor closes it; pid_ stays
    // negative, so Started() is false.
    if (pid_ < 0) {
        close(out[0]);
        return;
    }
    // One line: "open" or "fail ...", within 10 s.
    char buf[256];
    size_t n = 0;
    // Reads one byte at a time so nothing past the newline is taken. The loop stops at 255 bytes,
    // a newline, end of file or 10 s without a new byte.
    while (n < sizeof buf - 1) {
        pollfd p = {out[0], POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0)
            break;
        const ssize_t k = read(out[0], buf + n, 1);
        if (k <= 0 || buf[n] == '\n')
            break;
        ++n;
    }
    buf[n] = 0;
    answer_ = buf;
    close(out[0]);
}

QtPortHolder::~QtPortHolder()
{
    if (toChild_ >= 0)
        close(toChild_);  // the helper ends at the end of its input
    if (pid_ > 0) {
        // Gives the helper up to 500 × 10 ms = 5 s to exit after its input closes, then kills it
        // and reaps it.
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                return;
            usleep(10000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::string QtLockFilePath(const std::string &device)
{
    // For example, "/dev/pts/3" becomes "pts/3" and then "/var/lock/LCK..pts_3".
    std::string name = device.compare(0, 5, "/dev/") == 0 ? device.substr(5) : device;
    for (char &c : name)
        if (c == '/')
            c = '_';
    return "/var/lock/LCK.." + name;
}
