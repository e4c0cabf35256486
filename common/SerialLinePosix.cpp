// The serial line on POSIX systems: termios, poll() and a Qt-compatible
// port lock.
//
// Time-outs. The Win32 read time-outs are kept as given and applied by
// poll() on a non-blocking descriptor (VMIN = VTIME = 0):
//  - the total time-out, multiplier x bytes asked + constant, is a deadline
//    fixed when the read starts; at the deadline the read returns with what
//    it has;
//  - the interval time-out starts with the first byte and restarts with
//    every later one; when it runs out the read returns with what it has;
//  - a poll() waits for the nearer of the two deadlines (forever when
//    neither is in use), so the read returns as soon as the count asked for
//    is in and never waits out a time-out that is not due;
//  - interval = kMaxTimeout with both totals 0: one non-blocking read;
//    interval = multiplier = kMaxTimeout, 0 < constant < kMaxTimeout: wait
//    up to the constant for the first byte, then return what is there.
// A write is bounded the same way by the write total time-out; what is not
// written by then is reported by the count, as on Win32.
//
// Locking. Qt SerialPort locks a port with a QLockFile "LCK..<name>", where
// <name> is the device path without "/dev/" and with every "/" turned into
// "_", in the first of its lock directories that is readable and holds the
// file or is writable (/var/lock first). The lock file holds five lines
// (pid, program name, host name, machine id, boot id) and is held with
// flock() for as long as the port is open; Qt also sets TIOCEXCL. This
// backend takes and honours the same lock, so Qt programs and the driver
// library see each other's ports as busy. A lock file whose flock() is free
// and whose process is gone (or from another boot) is stale and replaced.
#include "SerialLine.h"

#include "PortNames.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace kx38x {

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadFirstLine(const char *path)
{
    std::string line;
    if (FILE *f = std::fopen(path, "r")) {
        char buf[256];
        if (std::fgets(buf, sizeof buf, f))
            line = buf;
        std::fclose(f);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

std::string HostName()
{
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0)
        return std::string();
    return buf;
}

std::string MachineId()
{
    std::string id = ReadFirstLine("/etc/machine-id");
    return id.empty() ? ReadFirstLine("/var/lib/dbus/machine-id") : id;
}

std::string BootId() { return ReadFirstLine("/proc/sys/kernel/random/boot_id"); }

std::string ProgramName()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    std::string path(buf, static_cast<size_t>(n));
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool DirectoryUsable(const std::string &dir, const std::string &file)
{
    if (access(dir.c_str(), R_OK) != 0)
        return false;
    return access((dir + file).c_str(), F_OK) == 0 || access(dir.c_str(), W_OK) == 0;
}

bool ProcessRunning(long pid)
{
    return pid > 0 && pid <= INT_MAX && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// A lock file whose flock() we hold: is it left over from a process that
// is gone? A file we cannot read counts as stale only when it is older than
// Qt's stale time (30 s), as Qt treats it.
bool LockIsStale(int fd)
{
    char buf[512] = {};
    const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    std::string lines[5];
    int line = 0;
    for (ssize_t i = 0; i < n && line < 5; ++i) {
        if (buf[i] == '\n')
            ++line;
        else
            lines[line] += buf[i];
    }
    char *end = nullptr;
    errno = 0;
    const long pid = lines[0].empty() ? 0 : std::strtol(lines[0].c_str(), &end, 10);
    const bool pidOk = !lines[0].empty() && errno == 0 && end && *end == 0 && pid > 0;
    if (pidOk) {
        if (!lines[2].empty() && lines[2] != HostName())
            return false;  // another machine's lock: leave it alone
        if (!lines[3].empty() && lines[3] == MachineId() && !lines[4].empty() && lines[4] != BootId())
            return true;  // from an earlier boot
        return !ProcessRunning(pid);
    }
    struct stat st;
    return fstat(fd, &st) == 0 && time(nullptr) - st.st_mtime > 30;
}

speed_t SpeedFromBaud(int baud)
{
    switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
    }
}

int BaudFromSpeed(speed_t speed)
{
    static const int bauds[] = {50, 75, 110, 134, 150, 200, 300, 600, 1200, 1800, 2400,
                                4800, 9600, 19200, 38400, 57600, 115200, 230400};
    for (int b : bauds)
        if (SpeedFromBaud(b) == speed)
            return b;
    return 0;
}

int PollMs(Clock::duration left)
{
    if (left <= Clock::duration::zero())
        return 0;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
    const long long ms = (us + 999) / 1000;
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

}  // namespace

std::string PortLockFilePath(const std::string &device)
{
    std::string name = device.compare(0, 5, "/dev/") == 0 ? device.substr(5) : device;
    for (char &c : name)
        if (c == '/')
            c = '_';
    const std::string file = "/LCK.." + name;
    std::vector<std::string> dirs = {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp",
                                     "/tmp", "/var/tmp", "/var/lock/lockdev", "/run/lock"};
    const char *tmp = std::getenv("TMPDIR");
    dirs.push_back(tmp && *tmp ? std::string(tmp) : std::string("/tmp"));
    for (const std::string &dir : dirs)
        if (DirectoryUsable(dir, file))
            return dir + file;
    return std::string();
}

struct SerialLine::Impl {
    int fd = -1;
    int lockFd = -1;
    std::string lockPath;
    SerialTimeouts timeouts;
    bool discardNul = false;
    int error = 0;
    SerialOpenFailure openFailure = SerialOpenFailure::None;

    bool Fail(int e)
    {
        error = e;
        return false;
    }

    // Takes the port lock; false with openFailure set when the port is busy
    // or the lock cannot be made.
    bool Lock(const std::string &device)
    {
        lockPath = PortLockFilePath(device);
        if (lockPath.empty())
            return true;  // no lock directory on this system: TIOCEXCL only
        for (int tries = 0; tries < 3; ++tries) {
            const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) {
                if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
                    const int e = errno;
                    close(fd);
                    unlink(lockPath.c_str());
                    return OpenFail(e, SerialOpenFailure::Other);
                }
                const std::string text = std::to_string(getpid()) + "\n" + ProgramName() + "\n" + HostName() + "\n" +
                                         MachineId() + "\n" + BootId() + "\n";
                if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
                    const int e = errno;
                    unlink(lockPath.c_str());
                    close(fd);
                    return OpenFail(e ? e : EIO, SerialOpenFailure::Other);
                }
                lockFd = fd;
                return true;
            }
            if (errno != EEXIST)
                return OpenFail(errno, SerialOpenFailure::Other);
            // Someone's lock file: busy while its holder keeps it locked or
            // its process lives.
            const int other = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
            if (other < 0) {
                if (errno == ENOENT)
                    continue;  // just released
                return OpenFail(errno, SerialOpenFailure::Other);
            }
            if (flock(other, LOCK_EX | LOCK_NB) != 0) {
                close(other);
                return OpenFail(EBUSY, SerialOpenFailure::Busy);
            }
            const bool stale = LockIsStale(other);
            if (stale)
                unlink(lockPath.c_str());
            close(other);
            if (!stale)
                return OpenFail(EBUSY, SerialOpenFailure::Busy);
        }
        return OpenFail(EBUSY, SerialOpenFailure::Busy);
    }

    void Unlock()
    {
        if (lockFd >= 0) {
            unlink(lockPath.c_str());
            close(lockFd);
            lockFd = -1;
        }
        lockPath.clear();
    }

    bool OpenFail(int e, SerialOpenFailure why)
    {
        error = e;
        openFailure = why;
        return false;
    }
};

SerialLine::SerialLine() : d(new Impl) {}

SerialLine::~SerialLine()
{
    Close();
    delete d;
}

bool SerialLine::Open(const std::string &name)
{
    if (IsOpen())
        Close();
    d->error = 0;
    d->openFailure = SerialOpenFailure::None;

    // "COM<n>" (also as "\\.\COM<n>") goes through the port naming.
    std::string comName = name;
    if (comName.compare(0, 4, "\\\\.\\") == 0)
        comName = comName.substr(4);
    std::string device;
    if (ComNumberFromName(comName) >= 0) {
        device = ResolvePort(comName);
        if (device.empty())
            return d->OpenFail(ENOENT, SerialOpenFailure::NoSuchPort);
    } else {
        if (name.empty())
            return d->OpenFail(ENOENT, SerialOpenFailure::NoSuchPort);
        char real[PATH_MAX];
        if (!realpath(name.c_str(), real)) {
            const int e = errno;
            return d->OpenFail(e, e == ENOENT || e == ENOTDIR ? SerialOpenFailure::NoSuchPort : SerialOpenFailure::Other);
        }
        device = real;
    }
    struct stat st;
    if (stat(device.c_str(), &st) != 0)
        return d->OpenFail(errno, errno == ENOENT || errno == ENOTDIR ? SerialOpenFailure::NoSuchPort
                                                                     : SerialOpenFailure::Other);

    if (!d->Lock(device))
        return false;

    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        d->Unlock();
        SerialOpenFailure why = SerialOpenFailure::Other;
        if (e == ENOENT || e == ENODEV || e == ENXIO || e == ENOTDIR)
            why = SerialOpenFailure::NoSuchPort;
        else if (e == EBUSY)
            why = SerialOpenFailure::Busy;
        return d->OpenFail(e, why);
    }
#ifdef TIOCEXCL
    ioctl(fd, TIOCEXCL);  // a non-terminal fails here and again at the line state
#endif
    d->fd = fd;
    d->timeouts = SerialTimeouts();
    d->discardNul = false;
    return true;
}

bool SerialLine::IsOpen() const { return d->fd >= 0; }

bool SerialLine::GetLineState(SerialLineState *state)
{
    termios t;
    if (d->fd < 0)
        return d->Fail(EBADF);
    if (tcgetattr(d->fd, &t) != 0)
        return d->Fail(errno);
    SerialLineState s;
    s.baudRate = BaudFromSpeed(cfgetospeed(&t));
    switch (t.c_cflag & CSIZE) {
    case CS5: s.dataBits = 5; break;
    case CS6: s.dataBits = 6; break;
    case CS7: s.dataBits = 7; break;
    default: s.dataBits = 8; break;
    }
    if (!(t.c_cflag & PARENB))
        s.parity = SerialParity::None;
#ifdef CMSPAR
    else if (t.c_cflag & CMSPAR)
        s.parity = (t.c_cflag & PARODD) ? SerialParity::Mark : SerialParity::Space;
#endif
    else
        s.parity = (t.c_cflag & PARODD) ? SerialParity::Odd : SerialParity::Even;
    s.stopBits = (t.c_cflag & CSTOPB) ? SerialStopBits::Two : SerialStopBits::One;
    s.binary = !(t.c_lflag & ICANON) && !(t.c_oflag & OPOST) && !(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP));
    s.xonXoffOutput = (t.c_iflag & IXON) != 0;
    s.xonXoffInput = (t.c_iflag & IXOFF) != 0;
    s.errorCharReplace = (t.c_iflag & PARMRK) != 0;
    s.discardNul = d->discardNul;
    s.abortOnError = false;  // no such mode on POSIX
    *state = s;
    return true;
}

bool SerialLine::SetLineState(const SerialLineState &s)
{
    termios t;
    if (d->fd < 0)
        return d->Fail(EBADF);
    if (tcgetattr(d->fd, &t) != 0)
        return d->Fail(errno);
    const speed_t speed = SpeedFromBaud(s.baudRate);
    if (speed == B0 || s.dataBits < 5 || s.dataBits > 8 || s.stopBits == SerialStopBits::OneAndHalf)
        return d->Fail(EINVAL);
    if (cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0)
        return d->Fail(errno);
    t.c_cflag &= ~CSIZE;
    t.c_cflag |= s.dataBits == 5 ? CS5 : s.dataBits == 6 ? CS6 : s.dataBits == 7 ? CS7 : CS8;
    t.c_cflag &= ~(PARENB | PARODD);
#ifdef CMSPAR
    t.c_cflag &= ~CMSPAR;
#endif
    switch (s.parity) {
    case SerialParity::None: break;
    case SerialParity::Odd: t.c_cflag |= PARENB | PARODD; break;
    case SerialParity::Even: t.c_cflag |= PARENB; break;
#ifdef CMSPAR
    case SerialParity::Mark: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case SerialParity::Space: t.c_cflag |= PARENB | CMSPAR; break;
#else
    default: return d->Fail(EINVAL);
#endif
    }
    if (s.stopBits == SerialStopBits::Two)
        t.c_cflag |= CSTOPB;
    else
        t.c_cflag &= ~CSTOPB;
    // Receiver on, modem status lines not waited for (a Win32 port ignores
    // carrier detect unless told otherwise).
    t.c_cflag |= CREAD | CLOCAL;
    if (s.binary) {
        t.c_iflag &= ~(IGNBRK | BRKINT | INLCR | IGNCR | ICRNL | ISTRIP);
        t.c_oflag &= ~OPOST;
        t.c_lflag &= ~(ICANON | ECHO | ECHOE | ECHONL | ISIG | IEXTEN);
    }
    t.c_iflag = s.xonXoffOutput ? (t.c_iflag | IXON) : (t.c_iflag & ~IXON);
    t.c_iflag = s.xonXoffInput ? (t.c_iflag | IXOFF) : (t.c_iflag & ~IXOFF);
    t.c_iflag = s.errorCharReplace ? (t.c_iflag | INPCK | PARMRK) : (t.c_iflag & ~PARMRK);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(d->fd, TCSANOW, &t) != 0)
        return d->Fail(errno);
    d->discardNul = s.discardNul;
    return true;
}

bool SerialLine::SetTimeouts(const SerialTimeouts &timeouts)
{
    if (d->fd < 0)
        return d->Fail(EBADF);
    d->timeouts = timeouts;
    return true;
}

bool SerialLine::Purge()
{
    if (d->fd < 0)
        return d->Fail(EBADF);
    if (tcflush(d->fd, TCIOFLUSH) != 0)
        return d->Fail(errno);
    return true;
}

bool SerialLine::Read(void *buffer, size_t count, size_t *got)
{
    *got = 0;
    if (d->fd < 0)
        return d->Fail(EBADF);
    if (count == 0)
        return true;
    const SerialTimeouts &to = d->timeouts;
    unsigned char *out = static_cast<unsigned char *>(buffer);
    const Clock::time_point start = Clock::now();

    const bool returnAtOnce = to.readInterval == kMaxTimeout && to.readTotalMultiplier == 0 && to.readTotalConstant == 0;
    const bool waitFirstByte = to.readInterval == kMaxTimeout && to.readTotalMultiplier == kMaxTimeout &&
                               to.readTotalConstant > 0 && to.readTotalConstant < kMaxTimeout;
    bool haveTotal = false;
    Clock::time_point totalEnd;
    if (waitFirstByte) {
        haveTotal = true;
        totalEnd = start + std::chrono::milliseconds(to.readTotalConstant);
    } else if (!returnAtOnce && (to.readTotalMultiplier || to.readTotalConstant)) {
        haveTotal = true;
        const unsigned long long ms =
            static_cast<unsigned long long>(to.readTotalMultiplier) * count + to.readTotalConstant;
        totalEnd = start + std::chrono::milliseconds(ms);
    }
    const bool haveInterval = !returnAtOnce && !waitFirstByte && to.readInterval > 0;
    Clock::time_point lastByte;

    size_t n = 0;
    bool firstPass = true;
    while (n < count) {
        int waitMs = -1;
        const Clock::time_point now = Clock::now();
        if (returnAtOnce || (waitFirstByte && n > 0)) {
            if (!firstPass)
                break;
            waitMs = 0;
        } else {
            if (haveTotal) {
                if (now >= totalEnd)
                    break;
                waitMs = PollMs(totalEnd - now);
            }
            if (haveInterval && n > 0) {
                const Clock::time_point intervalEnd = lastByte + std::chrono::milliseconds(to.readInterval);
                if (now >= intervalEnd)
                    break;
                const int ms = PollMs(intervalEnd - now);
                waitMs = waitMs < 0 ? ms : std::min(waitMs, ms);
            }
        }
        firstPass = false;
        pollfd p = {d->fd, POLLIN, 0};
        const int r = poll(&p, 1, waitMs);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return d->Fail(errno);
        }
        if (r == 0) {
            if (waitMs == 0)
                break;
            continue;  // the deadlines above end the read
        }
        const ssize_t k = read(d->fd, out + n, count - n);
        if (k < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            *got = n;
            return d->Fail(errno);
        }
        if (k == 0) {
            *got = n;
            return d->Fail(EIO);  // the other end is gone
        }
        size_t added = static_cast<size_t>(k);
        if (d->discardNul) {
            size_t w = n;
            for (size_t i = n; i < n + added; ++i)
                if (out[i] != 0)
                    out[w++] = out[i];
            added = w - n;
        }
        n += added;
        if (added > 0)
            lastByte = Clock::now();
    }
    *got = n;
    return true;
}

bool SerialLine::Write(const void *buffer, size_t count, size_t *written)
{
    *written = 0;
    if (d->fd < 0)
        return d->Fail(EBADF);
    const unsigned char *in = static_cast<const unsigned char *>(buffer);
    const SerialTimeouts &to = d->timeouts;
    const bool haveTotal = to.writeTotalMultiplier || to.writeTotalConstant;
    const Clock::time_point end =
        Clock::now() +
        std::chrono::milliseconds(static_cast<unsigned long long>(to.writeTotalMultiplier) * count + to.writeTotalConstant);
    size_t n = 0;
    while (n < count) {
        const ssize_t k = write(d->fd, in + n, count - n);
        if (k > 0) {
            n += static_cast<size_t>(k);
            continue;
        }
        if (k < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            *written = n;
            return d->Fail(errno);
        }
        int waitMs = -1;
        if (haveTotal) {
            const Clock::time_point now = Clock::now();
            if (now >= end)
                break;
            waitMs = PollMs(end - now);
        }
        pollfd p = {d->fd, POLLOUT, 0};
        if (poll(&p, 1, waitMs) < 0 && errno != EINTR) {
            *written = n;
            return d->Fail(errno);
        }
    }
    *written = n;
    return true;
}

bool SerialLine::Close()
{
    if (d->fd < 0)
        return true;
    bool ok = true;
#ifdef TIOCNXCL
    ioctl(d->fd, TIOCNXCL);
#endif
    if (close(d->fd) != 0) {
        d->error = errno;
        ok = false;
    }
    d->fd = -1;
    d->Unlock();
    return ok;
}

intptr_t SerialLine::NativeHandle() const { return d->fd; }

int SerialLine::LastError() const { return d->error; }

SerialOpenFailure SerialLine::OpenFailure() const { return d->openFailure; }

}  // namespace kx38x
