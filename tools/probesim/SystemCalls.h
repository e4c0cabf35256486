// Small helpers around system calls, shared by the virtual probe's parts.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include <unistd.h>

namespace kx38x {

// "what: <the system's text for errno>".
inline std::string SystemError(const std::string &what) { return what + ": " + std::strerror(errno); }

// Closes a descriptor that may be -1 and marks it closed.
inline void CloseFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace kx38x
