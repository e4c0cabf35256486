// The probe's side of the wire protocol without any I/O: splits the
// received bytes into frames and turns each frame into the reply bytes the
// probe sends (faults included). ProbeSimulator drives it from its thread.
#pragma once

#include "ProbeSimulator.h"

#include <random>
#include <string>

namespace kx38x {

// Collects the bytes from '#' through '*' into frames; bytes outside a
// frame are ignored and a '#' inside one starts it again.
class FrameSplitter {
public:
    // True when `byte` completed a frame, which is then in *frame.
    bool Feed(char byte, std::string *frame);
    void Clear();

private:
    static constexpr size_t kMaxFrame = 64;  // longer than any command; an endless "frame" is dropped
    std::string current_;
    bool inFrame_ = false;
};

struct ProbeAnswer {
    std::string bytes;     // what goes on the wire; empty for no reply
    bool reading = false;  // a complete, well-formed "T" or "A" reply
};

class ProbeResponder {
public:
    // A probe just switched on: filter F1, correction off, not switched off.
    void PowerOn(uint32_t seed);

    // Handles one frame "#aa...*" received `seconds` after switch-on. The
    // stored address and serial live in config.identity and are changed there.
    ProbeAnswer Handle(const std::string &frame, double seconds, ProbeSimConfig &config);

    bool SwitchedOff() const { return switchedOff_; }
    void SwitchOn() { switchedOff_ = false; }
    // Restarts the count of DropEveryNth.
    void RestartFaultCount() { replyCount_ = 0; }

    // The fields in force at this time: total, x, y, z in V/m.
    void Fields(const ProbeSimConfig &config, double seconds, float out[4]);

private:
    std::string Reply(const std::string &body, double seconds, ProbeSimConfig &config);
    std::string VersionReply(const ProbeIdentity &id, SimFault fault) const;
    std::string ProbeDataReply(const ProbeIdentity &id) const;
    std::string AxesReply(char letter, const ProbeSimConfig &config, double seconds);

    std::mt19937 rng_;
    bool switchedOff_ = false;
    bool addressUnlocked_ = false;  // "@c" was the previous frame
    bool serialUnlocked_ = false;   // "@s" was the previous frame
    char filterDigit_ = '0';
    float correctionMHz_ = 0.0f;
    long replyCount_ = 0;
};

}  // namespace kx38x
