/*
 * Runs a virtual probe on a pseudo-terminal. Start opens the pty, sets the slave raw at 9600 baud,
 * links folder/COM<n> to the slave and starts a thread running Impl::Run. That thread polls the
 * master and a self-pipe, and feeds received bytes through FrameSplitter. Under the mutex, each
 * complete frame is logged and answered by ProbeResponder; the answer is queued to start after the
 * turnaround and after any earlier reply, and WriteDue sends its bytes as their wire time comes.
 * Public setters change config under the same mutex, and Stop joins the thread before closing
 * descriptors and removing the link.
 */
#include "ProbeSimulator.h"

#include "LineFreer.h"
#include "PortNames.h"
#include "ProbeProtocol.h"
#include "ProbeResponder.h"
#include "SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace kx38x {

namespace {

using Clock = std::chrono::steady_clock;

// Time one byte takes on the wire; all pacing below is counted in multiples of it.
constexpr auto kByteTime = std::chrono::microseconds(kByteTimeUs);
// The probe starts its reply this long after the '*' of the command.
constexpr auto kTurnaround = std::chrono::microseconds(1500);
// Bytes go to the pty up to this much before their wire time, like a small
// transmit FIFO, so that a late wake-up does not open a gap in a reply.
constexpr auto kLead = std::chrono::microseconds(2500);

// Wire time of this many bytes.
Clock::duration WireTime(size_t bytes)
{
    // Cast to the clock's own duration type so the result can be added to the time points in
    // OnFrame and Run.
    return std::chrono::duration_cast<Clock::duration>(kByteTime * static_cast<long long>(bytes));
}

// One queued reply; `written` counts bytes already handed to the pty, so a reply can go out over
// several wake-ups.
struct Outgoing {
    std::string bytes;
    size_t written = 0;
    Clock::time_point start;  // when byte 0 leaves at 9600 baud
    // Copied from ProbeAnswer::reading; decides whether the finished reply also raises `readings`.
    bool reading = false;
};

// Makes the slave raw 8N1 at 9600 baud with no flow control, so bytes pass both ways unchanged: no
// echo, no translation, no XON/XOFF stops.
bool SetRawLine(int fd)
{
    termios tio;
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    // CSIZE is cleared before CS8 is set, because the character size is a multi-bit field, not a
    // single flag.
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // Software flow control would let data bytes that match XON/XOFF stop or restart the output.
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // A read on the slave returns as soon as one byte is there, with no inter-byte timer.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

}  // namespace

struct ProbeSimulator::Impl {
    // Guards everything below except the fds, the thread and the queue,
    // which belong to Start/Stop and the answering thread.
    mutable std::mutex mutex;
    // Notified after every logged frame, so that WaitForFrame re-checks its count.
    mutable std::condition_variable frameReceived;
    ProbeSimConfig config;
    ProbeResponder responder;
    std::vector<WireLogEntry> log;
    std::FILE *logFile = nullptr;
    std::string slavePath, linkPath, error;
    // Zero point of the seconds in the wire log and of the time handed to the responder; reset by
    // each Start.
    Clock::time_point started = Clock::now();

    // These atomics are read without the mutex by Running, RepliesSent and ReadingsSent.
    std::atomic<bool> running{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<int> replies{0};
    std::atomic<int> readings{0};

    int master = -1, slave = -1;
    int wake[2] = {-1, -1};  // self-pipe: stop and pacing changes
    std::thread thread;
    // Started only when config.freeLineAfterClose is set; stopped by CloseAll.
    LineFreer freer;

    // Thread only.
    FrameSplitter splitter;
    std::deque<Outgoing> queue;
    // When the last queued reply will have left the wire; a new reply starts no earlier, so
    // replies never overlap.
    Clock::time_point lineFreeAt;

    void Run();
    void OnFrame(const std::string &frame, Clock::time_point at);
    void WriteDue(Clock::time_point now, bool pacing);
    // The pipe is non-blocking, so a write that finds it full is dropped; a byte already in the
    // pipe wakes the thread anyway.
    void Wake()
    {
        if (wake[1] >= 0) {
            const char c = 1;
            (void)!::write(wake[1], &c, 1);
        }
    }
    // Every caller holds the mutex. Flushing after each line keeps the file current while the
    // simulator runs.
    void LogLine(const WireLogEntry &entry)
    {
        if (!logFile)
            return;
        std::fprintf(logFile, "%.3f %s\n", entry.seconds, entry.frame.c_str());
        std::fflush(logFile);
    }
    // CloseFd sets each descriptor to -1, so calling this again from Stop after a failed Start
    // closes nothing twice.
    void CloseAll()
    {
        freer.Stop();
        CloseFd(master);
        CloseFd(slave);
        CloseFd(wake[0]);
        CloseFd(wake[1]);
    }
};

void ProbeSimulator::Impl::OnFrame(const std::string &frame, Clock::time_point at)
{
    ProbeAnswer answer;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Seconds since Start; the same value goes into the log and into the responder, so replies
        // and log agree on time.
        const double seconds = std::chrono::duration<double>(at - started).count();
        log.push_back({seconds, frame});
        LogLine(log.back());
        // The responder may change config (address, serial), which is why it runs under the lock.
        answer = responder.Handle(frame, seconds, config);
    }
    // Notified after the lock is released, so a woken waiter can take the mutex at once.
    frameReceived.notify_all();
    if (answer.bytes.empty())
        return;
    Outgoing out;
    out.bytes = std::move(answer.bytes);
    out.reading = answer.reading;
    // Example: a frame ends at t while the line is free, so the reply starts at t + 1.5 ms. If an
    // earlier reply still runs until t + 4 ms, it starts at t + 4 ms instead.
    out.start = std::max(at + kTurnaround, lineFreeAt);
    // Advances even with pacing off, so turning pacing back on keeps later replies in order.
    lineFreeAt = out.start + WireTime(out.bytes.size());
    queue.push_back(std::move(out));
}

// Writes every byte whose wire time has come (all of them without pacing).
void ProbeSimulator::Impl::WriteDue(Clock::time_point now, bool pacing)
{
    while (!queue.empty()) {
        Outgoing &out = queue.front();
        size_t due = out.bytes.size();
        // No byte goes out before `start`. From then on, a byte is due once its wire time is at
        // most now + kLead. At now == start, the first (2500 µs / byte time) + 1 bytes are due,
        // capped at the reply's size.
        if (pacing)
            due = now < out.start ? 0 : std::min(due, size_t((now + kLead - out.start) / kByteTime) + 1);
        if (due > out.written) {
            const ssize_t n = ::write(master, out.bytes.data() + out.written, due - out.written);
            // Interrupted before writing anything: try the same bytes again.
            if (n < 0 && errno == EINTR)
                continue;
            // A reply dropped here leaves the queue without raising `replies`.
            if (n <= 0) {
                // The slave's input is full (nobody reads): the rest is lost, as on a real line.
                queue.pop_front();
                continue;
            }
            out.written += size_t(n);
        }
        // Either the rest is not yet due or the pty took only part of it; later replies wait
        // behind this one.
        if (out.written < out.bytes.size())
            return;
        // Counted only once the last byte is written, as the header promises.
        ++replies;
        if (out.reading)
            ++readings;
        queue.pop_front();
    }
}

void ProbeSimulator::Impl::Run()
{
    // Replies must not pause for 10 ms on a busy machine: take the lowest
    // real-time priority where the system allows it (the thread only ever
    // blocks or writes a few bytes), else stay as we are.
    sched_param priority{};
    // The result is ignored: without the right to use SCHED_FIFO the call fails and the thread
    // keeps its normal policy.
    priority.sched_priority = sched_get_priority_min(SCHED_FIFO);
    (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
    char buffer[512];
    while (!stopRequested) {
        bool pacing;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Read once per pass; SetPacing wakes the thread so a new setting takes effect without
            // waiting for input.
            pacing = config.pacing;
        }
        Clock::time_point now = Clock::now();
        WriteDue(now, pacing);

        timespec timeout{0, 0};
        timespec *timeoutPtr = nullptr;  // nothing to send: wait for input only
        if (!queue.empty()) {
            const Outgoing &out = queue.front();
            // The time when the next unsent byte comes into the lead window. Example: with k bytes
            // written, next = start + k byte times - 2.5 ms. Fed into WriteDue's formula, this
            // makes exactly byte k due. With k = 0, the max keeps it at start.
            const Clock::time_point next =
                std::max(out.start, out.start + WireTime(out.written) - Clock::duration(kLead));
            // Clamped at zero so that an overdue byte makes ppoll return at once instead of
            // getting a negative timeout.
            const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(next - now, Clock::duration::zero()));
            timeout.tv_sec = time_t(wait.count() / 1000000000);
            timeout.tv_nsec = long(wait.count() % 1000000000);
            timeoutPtr = &timeout;
        }
        pollfd fds[2] = {{master, POLLIN, 0}, {wake[0], POLLIN, 0}};
        const int ready = ::ppoll(fds, 2, timeoutPtr, nullptr);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            // Any other poll error ends the loop and the thread.
            break;
        }
        if (fds[1].revents & POLLIN) {
            // Drains the pipe completely, so several wakes are handled in one pass.
            while (::read(wake[0], buffer, sizeof buffer) > 0) {
            }
        }
        if (fds[0].revents & POLLIN) {
            // One read may hold several frames or part of one; the splitter keeps a partial frame
            // until the next read.
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            // Every frame completed by this read gets the same arrival time. A negative n makes
            // the loop below do nothing.
            const Clock::time_point at = Clock::now();
            std::string frame;
            for (ssize_t i = 0; i < n; ++i)
                if (splitter.Feed(buffer[i], &frame))
                    OnFrame(frame, at);
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // Not expected while the slave is held open; do not spin on it.
            const timespec pause{0, 1000000};
            ::nanosleep(&pause, nullptr);
        }
    }
}

// Only stores the config; no pty or thread exists until Start.
ProbeSimulator::ProbeSimulator(ProbeSimConfig config) : d(new Impl)
{
    d->config = std::move(config);
}

ProbeSimulator::~ProbeSimulator()
{
    // Joins the thread first, so it cannot write to logFile while it is being closed.
    Stop();
    if (d->logFile)
        std::fclose(d->logFile);
}

bool ProbeSimulator::Start(const std::string &folder, int comNumber)
{
    // A running simulator is stopped first, so Start also serves as a restart on a new folder or
    // number.
    Stop();
    // Closes whatever was opened so far, records the reason for ErrorText and makes Start return
    // false.
    auto fail = [&](const std::string &text) {
        d->CloseAll();
        std::lock_guard<std::mutex> lock(d->mutex);
        d->error = text;
        return false;
    };
    if (comNumber < 0)
        return fail("invalid COM number " + std::to_string(comNumber));

    // O_NOCTTY keeps the pty from becoming this process's controlling terminal.
    d->master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (d->master < 0)
        return fail(SystemError("posix_openpt"));
    // Both calls must succeed before the slave device can be opened.
    if (::grantpt(d->master) != 0 || ::unlockpt(d->master) != 0)
        return fail(SystemError("grantpt/unlockpt"));
    char name[256];
    if (::ptsname_r(d->master, name, sizeof name) != 0)
        return fail(SystemError("ptsname"));
    const std::string slavePath = name;
    // Held open for the simulator's whole life, so that the master sees no
    // hang-up while a program closes and reopens the port.
    d->slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (d->slave < 0)
        return fail(SystemError("open " + slavePath));
    if (!SetRawLine(d->slave))
        return fail(SystemError("termios " + slavePath));
    bool freeLine;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        freeLine = d->config.freeLineAfterClose;
    }
    std::string freerError;
    if (freeLine && !d->freer.Start(d->slave, slavePath, &freerError))
        return fail(freerError);
    // Non-blocking, so reads in Run and writes in WriteDue never stall the thread.
    if (::fcntl(d->master, F_SETFL, ::fcntl(d->master, F_GETFL) | O_NONBLOCK) != 0)
        return fail(SystemError("fcntl"));
    if (::pipe2(d->wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return fail(SystemError("pipe"));

    // An existing folder is accepted; only the last path component is created.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return fail(SystemError("mkdir " + folder));
    const std::string linkPath = folder + "/" + ComName(comNumber);
    struct stat st;
    // lstat looks at the link itself. A regular file or folder under that name is refused, while a
    // stale link is replaced.
    if (::lstat(linkPath.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode))
            return fail(linkPath + " exists and is not a link");
        ::unlink(linkPath.c_str());  // left by an earlier probe
    }
    if (::symlink(slavePath.c_str(), linkPath.c_str()) != 0)
        return fail(SystemError("symlink " + linkPath));

    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->slavePath = slavePath;
        d->linkPath = linkPath;
        d->error.clear();
        d->log.clear();
        // Resets the responder's power-on state with the configured seed; config.identity,
        // including the bus address, is left as it was.
        d->responder.PowerOn(d->config.seed);
        d->started = Clock::now();
    }
    // The thread does not exist yet, so its own state is reset here without the lock.
    d->replies = 0;
    d->readings = 0;
    d->splitter.Clear();
    d->queue.clear();
    // With the line free now, the first reply waits only for the turnaround.
    d->lineFreeAt = Clock::now();
    d->stopRequested = false;
    d->thread = std::thread([this] { d->Run(); });
    d->running = true;
    return true;
}

void ProbeSimulator::Stop()
{
    if (d->thread.joinable()) {
        // The flag is set before the wake, so the thread sees it when ppoll returns.
        d->stopRequested = true;
        d->Wake();
        d->thread.join();
    }
    // Closed only after the join, so the thread never uses a closed descriptor.
    d->CloseAll();
    std::lock_guard<std::mutex> lock(d->mutex);
    if (!d->linkPath.empty()) {
        // Only our own link: another probe may have taken the name since.
        char target[512];
        // readlink adds no terminating zero; the string is built from the returned length n.
        const ssize_t n = ::readlink(d->linkPath.c_str(), target, sizeof target - 1);
        if (n >= 0 && std::string(target, size_t(n)) == d->slavePath)
            ::unlink(d->linkPath.c_str());
    }
    d->running = false;
}

bool ProbeSimulator::Running() const { return d->running; }

std::string ProbeSimulator::SlavePath() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->slavePath;
}

std::string ProbeSimulator::LinkPath() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->linkPath;
}

std::string ProbeSimulator::ErrorText() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->error;
}

void ProbeSimulator::SetFault(SimFault fault, int every)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->config.fault = fault;
    d->config.faultEvery = every;
    // The drop count restarts under the same lock, so the new fault counts from its first reply.
    d->responder.RestartFaultCount();
}

void ProbeSimulator::SetFields(float total, float x, float y, float z)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->config.total = total;
    d->config.x = x;
    d->config.y = y;
    d->config.z = z;
}

void ProbeSimulator::SetRawReadings(const std::string &rawTotal, const std::string &rawAxes)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->config.rawTotal = rawTotal;
    d->config.rawAxes = rawAxes;
}

void ProbeSimulator::SetPacing(bool on)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->config.pacing = on;
    }
    // Wakes the thread so it recomputes its timeout under the new mode.
    d->Wake();
}

void ProbeSimulator::SetIdentity(const ProbeIdentity &identity)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->config.identity = identity;
}

ProbeSimConfig ProbeSimulator::Config() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->config;
}

std::string ProbeSimulator::BusAddress() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->config.identity.busAddress;
}

bool ProbeSimulator::SwitchedOff() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->responder.SwitchedOff();
}

void ProbeSimulator::Reset()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->responder.SwitchOn();
}

int ProbeSimulator::RepliesSent() const { return d->replies; }

int ProbeSimulator::ReadingsSent() const { return d->readings; }

std::vector<WireLogEntry> ProbeSimulator::WireLog() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->log;
}

void ProbeSimulator::ClearWireLog()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->log.clear();
}

// The caller must hold the mutex.
static int CountLocked(const std::vector<WireLogEntry> &log, const std::string &frame)
{
    return int(std::count_if(log.begin(), log.end(), [&](const WireLogEntry &e) { return e.frame == frame; }));
}

int ProbeSimulator::CountFrames(const std::string &frame) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return CountLocked(d->log, frame);
}

bool ProbeSimulator::WaitForFrame(const std::string &frame, int timeoutMs, int count) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    // Negative timeouts count as zero. The predicate is tested before waiting, so matching frames
    // already in the log count too. The result is false if the count was not reached in time.
    return d->frameReceived.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                                     [&] { return CountLocked(d->log, frame) >= count; });
}

void ProbeSimulator::SetWireLogFile(const std::string &path)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->logFile)
        std::fclose(d->logFile);
    d->logFile = nullptr;
    if (path.empty())
        return;
    // "w" truncates; the lines below replay the frames already logged, so the file holds every
    // frame since Start.
    d->logFile = std::fopen(path.c_str(), "w");
    if (!d->logFile) {
        // Logging stays off, and the reason is left for ErrorText.
        d->error = SystemError("wire log " + path);
        return;
    }
    for (const WireLogEntry &entry : d->log)
        d->LogLine(entry);
}

// The order matters: AllSimFaults returns the faults in this order, None first.
static const struct {
    SimFault fault;
    const char *name;
} kFaultNames[] = {
    {SimFault::None, "none"},
    {SimFault::Silent, "silent"},
    {SimFault::DropEveryNth, "drop"},
    {SimFault::WrongLetter, "wrong-letter"},
    {SimFault::CutReply, "cut"},
    {SimFault::InvalidSerial, "invalid-serial"},
    {SimFault::NegativeField, "negative"},
    {SimFault::BadVersionLength, "bad-version"},
    {SimFault::AddressError, "address-error"},
    {SimFault::Garbage, "garbage"},
    {SimFault::ZeroCorrection, "zero-correction"},
};

// Exact, case-sensitive match; *fault is left unchanged when no name matches.
bool ParseSimFault(const std::string &name, SimFault *fault)
{
    for (const auto &entry : kFaultNames) {
        if (name == entry.name) {
            *fault = entry.fault;
            return true;
        }
    }
    return false;
}

const char *SimFaultName(SimFault fault)
{
    for (const auto &entry : kFaultNames)
        if (entry.fault == fault)
            return entry.name;
    // Reached only for a value missing from the table.
    return "none";
}

std::vector<SimFault> AllSimFaults()
{
    std::vector<SimFault> all;
    for (const auto &entry : kFaultNames)
        all.push_back(entry.fault);
    return all;
}

}  // namespace kx38x
