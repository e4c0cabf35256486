// A program's end of the line to the virtual probe: opens the COM link with
// plain termios (raw, 9600 8N1) and reads with poll(), as a test client.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <ftw.h>

namespace probetest {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A fresh folder under /tmp, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        char name[] = "/tmp/probesim-test-XXXXXX";
        path_ = ::mkdtemp(name) ? name : "";
    }
    ~TempDir()
    {
        if (!path_.empty())
            ::nftw(path_.c_str(), [](const char *p, const struct stat *, int, FTW *) { return ::remove(p); }, 8,
                   FTW_DEPTH | FTW_PHYS);
    }
    const std::string &Path() const { return path_; }

private:
    std::string path_;
};

class ProbeLine {
public:
    explicit ProbeLine(const std::string &path)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0)
            return;
        termios tio;
        ::tcgetattr(fd_, &tio);
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B9600);
        ::cfsetospeed(&tio, B9600);
        tio.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(fd_, TCSANOW, &tio);
        ::tcflush(fd_, TCIOFLUSH);
    }
    ~ProbeLine() { Close(); }
    ProbeLine(const ProbeLine &) = delete;
    ProbeLine &operator=(const ProbeLine &) = delete;

    bool Open() const { return fd_ >= 0; }
    void Close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    bool Send(const std::string &bytes)
    {
        return ::write(fd_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    }

    // Waits up to `firstByteMs` for a first byte, then collects bytes until
    // `silenceMs` pass without one, at most `maxMs` in all. Arrival times of
    // each chunk go to *times when given.
    std::string Read(int silenceMs = 40, int maxMs = 3000, std::vector<double> *times = nullptr, int firstByteMs = 1000)
    {
        std::string data;
        const Clock::time_point start = Clock::now();
        Clock::time_point last = start;
        while (MsSince(start) < maxMs && MsSince(last) < (data.empty() ? firstByteMs : silenceMs)) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 1) <= 0)
                continue;
            if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
                hungUp_ = true;
                break;
            }
            char buffer[512];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n < 0) {
                hungUp_ = true;
                break;
            }
            data.append(buffer, size_t(n));
            last = Clock::now();
            if (times)
                times->push_back(MsSince(start));
        }
        return data;
    }

    // Sends a frame and returns what comes back.
    std::string Ask(const std::string &frame, int firstByteMs = 1000)
    {
        if (!Send(frame))
            return "<write failed>";
        return Read(40, 3000, nullptr, firstByteMs);
    }

    // Sends a frame that must stay unanswered. A reply later than the wait
    // still shows: it lands in front of the next Ask's reply.
    bool Unanswered(const std::string &frame) { return Ask(frame, 100).empty(); }

    bool HungUp() const { return hungUp_; }

private:
    int fd_ = -1;
    bool hungUp_ = false;
};

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(char(v));
    return out;
}

}  // namespace probetest
