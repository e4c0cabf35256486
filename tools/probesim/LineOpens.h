// Who has a terminal line open, read from the kernel's own tables (the
// descriptors under /proc/<pid>/fd, the file locks in /proc/locks) rather
// than from events about it.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace kx38x {

struct LineOpens {
    // A process we may look into has a descriptor of the line other than
    // `own` and its copies (the same open, duplicated or inherited by a
    // forked child). A descriptor that cannot be told apart from ours counts.
    bool othersOpen = false;
    // Processes whose descriptors we may not look into: other users', when
    // we do not run as root.
    std::vector<pid_t> hidden;
    bool seen = true;  // false: the device or /proc could not be read, nothing was seen
};

// Opens of the terminal `device` ("/dev/pts/3"), of which `own` is our own
// descriptor. Every process of our pid namespace is looked at until another
// open is found (`hidden` then lists only the processes before it).
LineOpens FindLineOpens(const std::string &device, int own);

// The processes that hold a lock (flock, POSIX or open-file lock) on this
// file, but for those on their way out; -1 for a holder that the kernel
// names no process for.
std::vector<pid_t> LockHolders(const std::string &path);

}  // namespace kx38x
