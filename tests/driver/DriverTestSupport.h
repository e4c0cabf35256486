// Fixtures of the driver library tests: the virtual probe in a private
// port folder, and a child process that holds a port with Qt SerialPort.
#pragma once

#include "ProbeSimulator.h"

#include <string>
#include <sys/types.h>

// A virtual probe on COM<number> in a fresh folder that KX38X_PORTS names.
class SimProbe {
public:
    explicit SimProbe(kx38x::ProbeSimConfig config = NoPacing(), int number = 1);
    ~SimProbe();
    SimProbe(const SimProbe &) = delete;
    SimProbe &operator=(const SimProbe &) = delete;

    bool Ok() const { return ok_; }
    std::string Port() const { return "COM" + std::to_string(number_); }
    std::string Folder() const { return folder_; }
    kx38x::ProbeSimulator &Sim() { return sim_; }

    static kx38x::ProbeSimConfig NoPacing();

private:
    kx38x::ProbeSimulator sim_;
    std::string folder_;
    int number_;
    bool ok_ = false;
};

// Runs the Qt SerialPort helper on a device: Opened() tells whether its
// QSerialPort::open succeeded; it holds the port until destroyed.
class QtPortHolder {
public:
    explicit QtPortHolder(const std::string &device);
    ~QtPortHolder();
    QtPortHolder(const QtPortHolder &) = delete;
    QtPortHolder &operator=(const QtPortHolder &) = delete;

    bool Started() const { return pid_ > 0 && !answer_.empty(); }
    bool Opened() const { return answer_ == "open"; }
    std::string Answer() const { return answer_; }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    std::string answer_;
};

// The lock file that Qt SerialPort takes for a device in /var/lock.
std::string QtLockFilePath(const std::string &device);
