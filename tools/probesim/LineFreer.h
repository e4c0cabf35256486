// Gives the virtual probe's line back to everyone once no program has it
// open: clears the exclusive flag (TIOCEXCL) that the last program left.
//
// A program that opens the line makes it exclusive, as Qt SerialPort does.
// On a real adapter the flag goes with the last close; a pty keeps it for
// as long as its other side is open, and the probe holds both sides for
// good. So the flag is cleared from the probe's own descriptor, however the
// last program ended (closed, exited or killed: the kernel closes for it).
#pragma once

#include <string>
#include <thread>

namespace kx38x {

class LineFreer {
public:
    LineFreer() = default;
    ~LineFreer();
    LineFreer(const LineFreer &) = delete;
    LineFreer &operator=(const LineFreer &) = delete;

    // Watches the terminal `device`, of which `own` is the probe's
    // descriptor (it must stay open until Stop()), on a thread of its own.
    // False with *error when the line cannot be watched.
    bool Start(int own, const std::string &device, std::string *error);
    void Stop();

private:
    void Run();
    void LookAndFree();

    int own = -1;
    int watch = -1;          // inotify on the device: closes cue a look
    int wake[2] = {-1, -1};  // Stop()
    std::string device;
    std::thread thread;
};

}  // namespace kx38x
