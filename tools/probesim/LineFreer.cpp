#include "LineFreer.h"

#include "LineOpens.h"
#include "SerialLine.h"
#include "SystemCalls.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kx38x {

namespace {

// Who has the line open is read from the kernel each time we look: the
// descriptors in every process, told apart from our own by open file
// description, so that a copy of ours that a forked child inherited is not
// taken for a program. The close events only say when to look. They cannot
// be counted: inotify merges like events that follow each other unread, so
// two closes may bring one event, and two opens one. But a line can only
// become free by a close, the last close always brings an event that we
// read after it, and by then its descriptor has left its process's table.
//
// What we cannot see: the descriptors of processes that we may not look
// into. Run as root, we may look into every process of our pid namespace;
// run as an ordinary user, only into our own user's, and of the other users
// only root can open our line to talk to the probe. For a process that we
// cannot look into we go by the port's lock file, which Qt SerialPort and
// every program here hold for as long as they have the port open: while
// such a process holds it, the line counts as held and the flag stays. A
// program of another user that opens the line without taking the lock is
// not seen, and its flag goes once no program that we can see has the line
// open. Processes outside our pid namespace are not seen at all.
bool Held(const std::string &device, int own)
{
    const LineOpens opens = FindLineOpens(device, own);
    if (!opens.seen || opens.othersOpen)
        return true;
    if (opens.hidden.empty())
        return false;
    // Where the lock lives depends on which folders exist and may be
    // written, so it is found anew each time.
    for (const pid_t holder : LockHolders(PortLockFilePath(device)))
        if (holder < 0 || std::find(opens.hidden.begin(), opens.hidden.end(), holder) != opens.hidden.end())
            return true;
    return false;
}

}  // namespace

LineFreer::~LineFreer() { Stop(); }

bool LineFreer::Start(int ownFd, const std::string &path, std::string *error)
{
    Stop();
    watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, path.c_str(), IN_CLOSE) < 0 ||
        ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        *error = SystemError("inotify " + path);
        Stop();
        return false;
    }
    own = ownFd;
    device = path;
    thread = std::thread([this] { Run(); });
    return true;
}

void LineFreer::Stop()
{
    if (thread.joinable()) {
        (void)!::write(wake[1], "", 1);
        thread.join();
    }
    CloseFd(watch);
    CloseFd(wake[0]);
    CloseFd(wake[1]);
    own = -1;
}

void LineFreer::Run()
{
    alignas(inotify_event) char events[4096];
    for (;;) {
        pollfd fds[2] = {{watch, POLLIN, 0}, {wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        bool closed = false;  // or the queue overflowed: look all the same
        while (::read(watch, events, sizeof events) > 0)
            closed = true;
        if (closed)
            LookAndFree();
    }
}

void LineFreer::LookAndFree()
{
    int exclusive = 0;
    if (::ioctl(own, TIOCGEXCL, &exclusive) != 0 || !exclusive || Held(device, own))
        return;
    ::ioctl(own, TIOCNXCL);
    // A program with root's rights may open the line while it is exclusive,
    // after we looked at its process and before the flag was cleared, and
    // make it exclusive itself: give the flag back. (A program that opened
    // just after the clearing has it then too, until its close brings the
    // next look.)
    if (Held(device, own))
        ::ioctl(own, TIOCEXCL);
}

}  // namespace kx38x
