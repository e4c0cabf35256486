// Test helper, plain C++: parts of a test run as an ordinary user, as people
// run desktop software. Root may open a line that another program holds
// exclusively, so a test run as root does its opens in forked children that
// drop to an unprivileged user (65534); run as anyone else, the children
// keep that user.
//
//   ordinaryuser::HandLineTo(sim.SlavePath(), folder);
//   const pid_t holder = ordinaryuser::Start([&] { ...; return 0; });
//   EXPECT_EQ(ordinaryuser::Wait(holder), 0);
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ordinaryuser {

// What Wait() gives for a child that could not be made or did not exit.
constexpr int NoChild = -1;
// A child killed by signal s gives KilledBy + s.
constexpr int KilledBy = 128;
// The exit code of a child that could not drop to the user.
constexpr int CannotDrop = 125;

inline bool Dropping() { return ::geteuid() == 0; }
inline uid_t Uid() { return Dropping() ? uid_t(65534) : ::geteuid(); }
inline gid_t Gid() { return Dropping() ? gid_t(65534) : ::getegid(); }

// The lock file that Qt SerialPort and our serial layer take for `device`
// ("/dev/pts/3": "/var/lock/LCK..pts_3").
inline std::string LockFilePath(const std::string &device)
{
    std::string name = device.compare(0, 5, "/dev/") == 0 ? device.substr(5) : device;
    for (char &c : name)
        if (c == '/')
            c = '_';
    return "/var/lock/LCK.." + name;
}

// Removes the lock file of `device` when the process that wrote it is gone.
// A program killed as root leaves one that no other user may remove from the
// sticky lock folder, and a pty number comes round again.
inline void RemoveStaleLock(const std::string &device)
{
    const std::string path = LockFilePath(device);
    long pid = 0;
    if (std::FILE *file = std::fopen(path.c_str(), "r")) {
        if (std::fscanf(file, "%ld", &pid) != 1)
            pid = 0;
        std::fclose(file);
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            std::remove(path.c_str());
    }
}

// The virtual probe's pty device and the folders on the way to its link made
// usable by the user, as they are for a user who runs the probe himself.
inline bool HandLineTo(const std::string &device, const std::string &folder)
{
    if (!Dropping())
        return true;
    RemoveStaleLock(device);
    return ::chown(device.c_str(), Uid(), Gid()) == 0 && ::chmod(device.c_str(), 0600) == 0 &&
           ::chmod(folder.c_str(), 0755) == 0;
}

// Forks a child that becomes the user and ends with fn()'s result (fn must
// not return into the test). The child never touches what other threads of
// the test own.
template <typename Fn>
pid_t Start(Fn fn)
{
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    if (Dropping() && (::setgroups(0, nullptr) != 0 || ::setgid(Gid()) != 0 || ::setuid(Uid()) != 0))
        ::_exit(CannotDrop);
    // A change of user makes the process undumpable, and LeakSanitizer could
    // then not stop its threads at exit.
    ::prctl(PR_SET_DUMPABLE, 1);
    ::_exit(fn());
}

// The child's exit code, KilledBy + signal, or NoChild.
inline int Wait(pid_t pid)
{
    if (pid <= 0)
        return NoChild;
    int status = 0;
    pid_t got;
    while ((got = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (got != pid)
        return NoChild;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return KilledBy + WTERMSIG(status);
    return NoChild;
}

template <typename Fn>
int Run(Fn fn)
{
    return Wait(Start(fn));
}

}  // namespace ordinaryuser
