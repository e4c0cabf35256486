// The virtual KX38x probe: a pseudo-terminal that answers the probe's wire
// protocol, so that the programs can be tried and tested without hardware.
//
// Start() opens a pty, puts a link "COM<n>" to its slave device into a
// folder (the folder that KX38X_PORTS names for the programs) and answers
// on a thread of its own until Stop() or destruction.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kx38x {

enum class SimFault {
    None,
    Silent,            // answers nothing and takes no command (a dead probe)
    DropEveryNth,      // drops every faultEvery-th reply
    WrongLetter,       // replies start with a wrong type letter
    CutReply,          // replies lose their second half
    InvalidSerial,     // the serial reply breaks the serial pattern
    NegativeField,     // "T" negative / one axis of "A" negative
    BadVersionLength,  // the version reply is one byte short
    AddressError,      // the address change is answered "ERR"
    Garbage,           // random bytes instead of replies
    ZeroCorrection,    // the "k" reply carries 0.0 whatever was asked
};

struct ProbeIdentity {
    std::string model = "KX380";         // 5 characters
    std::string release = "1.05";        // 4 characters
    std::string firmwareDate = "03/18";  // mm/yy
    std::string serial = "123AB01234";   // 10 characters
    std::string calDate = "12/06/18";    // 8 characters (the "p" reply and block bytes 204..211)
    std::string description = "KX380 Electric field probe 100 kHz-6 GHz";  // up to 43 characters
    float fullScale = 300.0f;      // V/m
    float freqMax = 6000.0f;       // MHz
    float freqMin = 0.1f;          // MHz
    float baseThreshold = 0.2f;    // V/m
    unsigned batteryCount = 640;   // ADC count, 3.0 V
    unsigned temperatureCount = 700;  // ADC count, 30.35 C
    std::string busAddress = "00"; // stored address, answered besides 00
};

struct ProbeSimConfig {
    ProbeIdentity identity;
    // Fields in V/m; the "T" reply carries the square of total.
    float total = 50.0f;
    float x = 30.0f, y = 30.0f, z = 26.4575f;
    // When set (4 and 12 bytes), the payloads of the "T" and "A" replies
    // exactly as given, whatever the fields: a probe sending +Inf, NaN or
    // any other float pattern.
    std::string rawTotal, rawAxes;
    bool varying = false;       // slowly varying fields (demo)
    bool pacing = true;         // 9600-baud timing of replies
    // Clears the line's exclusive flag once the last program has closed it,
    // as a real adapter's line is reset (off: only a program that gives the
    // flag back itself frees the line for an ordinary user).
    bool freeLineAfterClose = true;
    SimFault fault = SimFault::None;
    int faultEvery = 3;         // for DropEveryNth
    uint32_t seed = 1;          // for Garbage and varying fields
};

struct WireLogEntry {
    double seconds;     // since Start(), steady clock
    std::string frame;  // as received, "#00?T*"
};

class ProbeSimulator {
public:
    explicit ProbeSimulator(ProbeSimConfig config = ProbeSimConfig());
    ~ProbeSimulator();
    ProbeSimulator(const ProbeSimulator &) = delete;
    ProbeSimulator &operator=(const ProbeSimulator &) = delete;

    // Opens the pty and creates folder/COM<comNumber> -> slave. False with
    // ErrorText() on failure.
    bool Start(const std::string &folder, int comNumber);
    // Ends answering, closes the pty (to the programs, the line is gone)
    // and removes the link.
    void Stop();
    bool Running() const;

    std::string SlavePath() const;
    std::string LinkPath() const;
    std::string ErrorText() const;

    // Thread-safe changes while running. SetFault restarts the count of
    // DropEveryNth.
    void SetFault(SimFault fault, int every = 3);
    void SetFields(float total, float x, float y, float z);
    // Raw payloads of the reading replies (see ProbeSimConfig); "" for none.
    void SetRawReadings(const std::string &rawTotal, const std::string &rawAxes);
    void SetPacing(bool on);
    void SetIdentity(const ProbeIdentity &identity);
    ProbeSimConfig Config() const;

    // The stored bus address (changed by the address-change frames, which
    // take effect only when "@I<aa>" comes right after "@c"; likewise the
    // serial write "@S<serial>" right after "@s"). Kept across Stop/Start,
    // like the probe's own memory; SetIdentity sets it.
    std::string BusAddress() const;
    // "#00!*" received: silent until Start() again or Reset().
    bool SwitchedOff() const;
    void Reset();  // back on after a switch-off

    // Number of replies sent (readings and others, faulty ones included,
    // dropped ones not) since Start(); a reply counts once its last byte left.
    int RepliesSent() const;
    // Number of complete, well-formed reading replies ("T" and "A") sent
    // since Start().
    int ReadingsSent() const;

    std::vector<WireLogEntry> WireLog() const;
    void ClearWireLog();
    // Frames received that equal frame.
    int CountFrames(const std::string &frame) const;
    // Waits until `count` frames equal to `frame` have been received.
    bool WaitForFrame(const std::string &frame, int timeoutMs, int count = 1) const;
    // Writes the wire log as lines "<seconds> <frame>" to this file as it grows ("" for none).
    void SetWireLogFile(const std::string &path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Names for the command line and tests: "none", "silent", "drop", "wrong-letter",
// "cut", "invalid-serial", "negative", "bad-version", "address-error", "garbage",
// "zero-correction".
bool ParseSimFault(const std::string &name, SimFault *fault);
const char *SimFaultName(SimFault fault);
// Every fault, None first.
std::vector<SimFault> AllSimFaults();

}  // namespace kx38x
