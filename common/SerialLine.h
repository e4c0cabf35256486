// A plain serial line: the few operations a program needs to talk to the
// probe without a GUI framework. One interface, one backend per system:
// SerialLinePosix.cpp (termios) and SerialLineWin32.cpp (Win32 comms).
//
// The model is that of the Win32 communications functions: open by name
// for exclusive use, get and set the line state, read time-outs given as an
// interval and a total (multiplier per byte + constant), purge, blocking
// read and write. Every call reports failure by returning false; the
// system's error code is kept in LastError() and classified by
// OpenFailure().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kx38x {

enum class SerialParity { None, Odd, Even, Mark, Space };
enum class SerialStopBits { One, OneAndHalf, Two };

// The line state, as far as the programs of this system set it. Fields that
// are not listed here (hardware handshake, DTR/RTS control, special
// characters) are kept as the port had them by SetLineState().
struct SerialLineState {
    int baudRate = 9600;
    int dataBits = 8;
    SerialParity parity = SerialParity::None;
    SerialStopBits stopBits = SerialStopBits::One;
    bool binary = true;            // no character translation
    bool xonXoffOutput = false;    // honour XON/XOFF from the other end
    bool xonXoffInput = false;     // send XON/XOFF when the input fills up
    bool errorCharReplace = false; // replace bytes with parity errors
    bool discardNul = false;       // drop received NUL bytes
    bool abortOnError = false;     // abort reads and writes on a line error
};

// Time-outs in milliseconds, with the Win32 meaning:
//  - readInterval: longest pause between two received bytes, counted from
//    the first byte; 0 = not used.
//  - read total = readTotalMultiplier * bytes asked + readTotalConstant,
//    counted from the start of the read; both 0 = not used.
//  - readInterval = kMaxTimeout with both read totals 0: a read returns at
//    once with what has arrived.
//  - readInterval = readTotalMultiplier = kMaxTimeout and a constant
//    between 0 and kMaxTimeout: wait up to the constant for the first
//    byte, then return with what has arrived.
//  - write total = writeTotalMultiplier * bytes + writeTotalConstant; both
//    0 = not used.
// A read always returns as soon as the count asked for is in.
struct SerialTimeouts {
    uint32_t readInterval = 0;
    uint32_t readTotalMultiplier = 0;
    uint32_t readTotalConstant = 0;
    uint32_t writeTotalMultiplier = 0;
    uint32_t writeTotalConstant = 0;
};
constexpr uint32_t kMaxTimeout = 0xFFFFFFFFu;

// Why an Open() failed.
enum class SerialOpenFailure {
    None,
    NoSuchPort,  // the name names no device
    Busy,        // another program holds the port
    Other,       // any other error
};

class SerialLine {
public:
    SerialLine();
    ~SerialLine();  // closes the line
    SerialLine(const SerialLine &) = delete;
    SerialLine &operator=(const SerialLine &) = delete;

    // Opens a port for exclusive reading and writing. "COM<n>" is resolved
    // through the port naming (PortNames.h); any other name is given to the
    // system as it is. On POSIX the port is also locked the way Qt
    // SerialPort locks it (a "LCK.." file held with flock, and TIOCEXCL), so
    // that a port held by a Qt program is busy here and the other way
    // round.
    bool Open(const std::string &name);
    bool IsOpen() const;

    bool GetLineState(SerialLineState *state);
    bool SetLineState(const SerialLineState &state);
    bool SetTimeouts(const SerialTimeouts &timeouts);

    // Discards pending input and output and aborts pending reads and writes.
    bool Purge();

    // Reads up to `count` bytes into `buffer` within the time-outs; *got is
    // the number read (fewer than count after a time-out, which is not a
    // failure).
    bool Read(void *buffer, size_t count, size_t *got);
    // Writes `count` bytes within the write time-out; *written is the number
    // written.
    bool Write(const void *buffer, size_t count, size_t *written);

    // Closes the line and releases the lock; false when the system reported
    // an error (the line is closed all the same).
    bool Close();

    // The system's handle (POSIX: the file descriptor; Windows: the HANDLE),
    // -1 when closed.
    intptr_t NativeHandle() const;

    // The system error code of the last failure (errno or GetLastError()).
    int LastError() const;
    // What the last failed Open() means.
    SerialOpenFailure OpenFailure() const;

    struct Impl;

private:
    Impl *d;
};

#ifndef _WIN32
// The lock file that Qt SerialPort uses, and SerialLine takes, for this
// device ("/dev/pts/3": "/var/lock/LCK..pts_3" where /var/lock is usable),
// "" when no lock folder is usable.
std::string PortLockFilePath(const std::string &device);
#endif

}  // namespace kx38x
