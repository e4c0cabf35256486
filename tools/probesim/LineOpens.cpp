#include "LineOpens.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <linux/kcmp.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kx38x {

namespace {

// A non-negative number made of digits only, else -1.
long NumberName(const char *name)
{
    if (!*name)
        return -1;
    long value = 0;
    for (const char *c = name; *c; ++c) {
        if (*c < '0' || *c > '9' || value > 100000000)
            return -1;
        value = value * 10 + (*c - '0');
    }
    return value;
}

// Whether descriptor `fd` of process `pid` is our own open `own`: kcmp
// compares the open file descriptions themselves. Where kcmp is refused
// (a system without it, a seccomp filter), only `own` itself is ours.
bool IsOurOpen(pid_t self, int own, pid_t pid, int fd)
{
    if (pid == self && fd == own)
        return true;
    return ::syscall(SYS_kcmp, self, pid, KCMP_FILE, own, fd) == 0;
}

// Whether one process's fd folder holds a descriptor of the line other than ours.
bool HoldsAnother(int fdFolder, pid_t self, int own, pid_t pid, const std::string &device, dev_t line)
{
    DIR *fds = ::fdopendir(fdFolder);
    if (!fds) {
        ::close(fdFolder);
        return false;
    }
    bool holds = false;
    char target[256];
    for (const dirent *entry; !holds && (entry = ::readdir(fds));) {
        const long fd = NumberName(entry->d_name);
        if (fd < 0)
            continue;
        // The link's text first: it needs no file system, so a file on a
        // hung mount cannot stop us. A terminal of the same name in another
        // devpts instance is then told apart by its device number. A
        // descriptor closed meanwhile simply fails.
        const ssize_t n = ::readlinkat(::dirfd(fds), entry->d_name, target, sizeof target);
        if (n != ssize_t(device.size()) || device.compare(0, device.size(), target, size_t(n)) != 0)
            continue;
        struct stat st;
        if (::fstatat(::dirfd(fds), entry->d_name, &st, 0) != 0)
            continue;
        holds = S_ISCHR(st.st_mode) && st.st_rdev == line && !IsOurOpen(self, own, pid, int(fd));
    }
    ::closedir(fds);
    return holds;
}

// Whether a process is on its way out, or gone. A killed program lets its
// files go one after the other as it ends, so its lock may outlive its
// line for a moment.
bool Ending(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    std::FILE *file = std::fopen(path, "re");
    if (!file)
        return true;
    char text[512] = {};
    const bool read = std::fgets(text, sizeof text, file) != nullptr;
    std::fclose(file);
    const char *fields = read ? std::strrchr(text, ')') : nullptr;  // after the program's name
    char state = 0;
    unsigned long flags = 0;
    if (!fields || std::sscanf(fields + 1, " %c %*d %*d %*d %*d %*d %lu", &state, &flags) != 2)
        return true;
    constexpr unsigned long kExiting = 0x4;  // PF_EXITING
    return state == 'Z' || state == 'X' || (flags & kExiting) != 0;
}

}  // namespace

LineOpens FindLineOpens(const std::string &device, int own)
{
    LineOpens found;
    struct stat line;
    DIR *proc = ::stat(device.c_str(), &line) == 0 ? ::opendir("/proc") : nullptr;
    if (!proc) {
        found.seen = false;
        return found;
    }
    const pid_t self = ::getpid();
    char path[64];
    for (const dirent *entry; !found.othersOpen && (entry = ::readdir(proc));) {
        const long pid = NumberName(entry->d_name);
        if (pid <= 0)
            continue;
        std::snprintf(path, sizeof path, "/proc/%ld/fd", pid);
        const int fdFolder = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdFolder < 0) {
            if (errno != ENOENT)  // not just ended
                found.hidden.push_back(pid_t(pid));
            continue;
        }
        found.othersOpen = HoldsAnother(fdFolder, self, own, pid_t(pid), device, line.st_rdev);
    }
    ::closedir(proc);
    return found;
}

std::vector<pid_t> LockHolders(const std::string &path)
{
    std::vector<pid_t> holders;
    struct stat file;
    if (path.empty() || ::stat(path.c_str(), &file) != 0)
        return holders;
    std::FILE *locks = std::fopen("/proc/locks", "re");
    if (!locks)
        return holders;
    // "1: FLOCK  ADVISORY  WRITE 1234 fe:01:5678 0 EOF"; a line with "->"
    // after the number is a waiter, not a holder.
    char text[256];
    while (std::fgets(text, sizeof text, locks)) {
        char type[16], mode[16], access[16];
        long pid;
        unsigned major, minor;
        unsigned long long inode;
        if (std::sscanf(text, "%*d: %15s %15s %15s %ld %x:%x:%llu", type, mode, access, &pid, &major, &minor,
                        &inode) != 7)
            continue;
        if (inode != file.st_ino || makedev(major, minor) != file.st_dev)
            continue;
        if (pid <= 0)
            holders.push_back(-1);
        else if (!Ending(pid_t(pid)))
            holders.push_back(pid_t(pid));
    }
    std::fclose(locks);
    return holders;
}

}  // namespace kx38x
