/*
 * Stands in for a probe on the serial line. FrameSplitter cuts incoming bytes into frames that run
 * from '#' to '*'. ProbeResponder::Handle checks each frame's shape, the probe's power and its
 * address, then lets Reply build the answer body, then applies the configured fault. State kept
 * between frames: the switched-off flag, one-shot unlock flags for address and serial writes, the
 * filter digit, the frequency correction, a reply counter and the random generator. PowerOn resets
 * all of it. Reply may rewrite config.identity (bus address, serial), so later frames see the new
 * values.
 */
#include "ProbeResponder.h"

#include "ProbeProtocol.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace kx38x {

namespace {

// Text cut or blank-padded to a field of fixed width.
std::string Fit(const std::string &text, size_t width)
{
    // Cut or padded to `width`: "AB" at width 4 becomes "AB  ", and "KX3801" at width 4 becomes
    // "KX38".
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

std::string FloatBytes(float value)
{
    unsigned char b[4];
    FloatToLittleEndian(value, b);
    return std::string(reinterpret_cast<const char *>(b), 4);
}

std::string Count16Bytes(unsigned value)
{
    unsigned char b[2];
    ToBigEndian16(value, b);
    return std::string(reinterpret_cast<const char *>(b), 2);
}

bool StartsWith(const std::string &text, const char *prefix)
{
    // A text shorter than the prefix gives a shorter substring, so it never compares equal.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The decimal integer after a command letter ("k 5000", "e 60"); blanks
// before it are allowed, nothing after it.
bool NumberArgument(const std::string &body, long *value)
{
    // Index 1 skips the command letter itself.
    size_t i = 1;
    while (i < body.size() && body[i] == ' ')
        ++i;
    if (i >= body.size())
        return false;
    const std::string digits = body.substr(i);
    char *end = nullptr;
    errno = 0;
    const long v = std::strtol(digits.c_str(), &end, 10);
    // "k 5000" gives 5000. "k 50x" fails, since `end` stops at 'x'. "k" and "k  " already failed
    // at the size check above.
    if (errno != 0 || end == digits.c_str() || *end != '\0')
        return false;
    *value = v;
    return true;
}

bool TwoDigits(const std::string &text)
{
    // Exactly two ASCII digits: "07" passes, while "7" and "7a" do not.
    return text.size() == 2 && std::isdigit(static_cast<unsigned char>(text[0])) &&
           std::isdigit(static_cast<unsigned char>(text[1]));
}

}  // namespace

bool FrameSplitter::Feed(char byte, std::string *frame)
{
    // A '#' always starts a new frame and drops any partial one.
    if (byte == '#') {
        current_.assign(1, byte);
        inFrame_ = true;
        return false;
    }
    if (!inFrame_)
        return false;
    current_.push_back(byte);
    if (byte == '*') {
        *frame = current_;
        Clear();
        return true;
    }
    // A frame that grows past kMaxFrame without its '*' is dropped, and later bytes are ignored
    // until the next '#'.
    if (current_.size() > kMaxFrame)
        Clear();
    return false;
}

void FrameSplitter::Clear()
{
    current_.clear();
    inFrame_ = false;
}

void ProbeResponder::PowerOn(uint32_t seed)
{
    // Seeding makes the noise and the garbage bytes repeat for the same seed.
    rng_.seed(seed);
    switchedOff_ = false;
    addressUnlocked_ = false;
    serialUnlocked_ = false;
    filterDigit_ = '0';
    correctionMHz_ = 0.0f;
    replyCount_ = 0;
}

void ProbeResponder::Fields(const ProbeSimConfig &config, double seconds, float out[4])
{
    out[0] = config.total;
    out[1] = config.x;
    out[2] = config.y;
    out[3] = config.z;
    if (!config.varying)
        return;
    // A few percent of slow drift, each axis with its own period, plus a
    // little noise; the total follows the axes.
    static const double kPeriods[4] = {53.0, 41.0, 67.0, 29.0};
    static const double kPhases[4] = {0.0, 1.3, 2.9, 4.4};
    std::normal_distribution<double> noise(0.0, 0.001);
    double factor[4];
    for (int i = 0; i < 4; ++i)
        factor[i] = 1.0 + 0.03 * std::sin(2.0 * M_PI * seconds / kPeriods[i] + kPhases[i]) + noise(rng_);
    const double x = config.x * factor[1], y = config.y * factor[2], z = config.z * factor[3];
    const double baseNorm = std::sqrt(double(config.x) * config.x + double(config.y) * config.y + double(config.z) * config.z);
    // The total keeps its configured ratio to the axis norm. With axes 30, 30 and 26.4575 (norm
    // 50) all grown by 2%, the norm is 51 and a total of 50 becomes 51. When all axes are zero,
    // the total drifts by its own factor instead.
    const double total = baseNorm > 0.0 ? config.total * std::sqrt(x * x + y * y + z * z) / baseNorm : config.total * factor[0];
    out[0] = float(total);
    out[1] = float(x);
    out[2] = float(y);
    out[3] = float(z);
}

ProbeAnswer ProbeResponder::Handle(const std::string &frame, double seconds, ProbeSimConfig &config)
{
    ProbeAnswer answer;
    // The shortest frame is '#', two address characters and '*'.
    if (frame.size() < 4 || frame.front() != '#' || frame.back() != '*')
        return answer;
    if (config.fault == SimFault::Silent || switchedOff_)
        return answer;
    const std::string address = frame.substr(1, 2);
    if (address != kBroadcastAddress && address != config.identity.busAddress)
        return answer;

    // The body is the frame without '#', the address and the '*'.
    std::string reply = Reply(frame.substr(3, frame.size() - 4), seconds, config);
    if (reply.empty())
        return answer;

    switch (config.fault) {
    case SimFault::DropEveryNth:
        // Only non-empty replies are counted: with faultEvery 3, the 3rd, 6th and later multiples
        // are dropped.
        ++replyCount_;
        if (config.faultEvery > 0 && replyCount_ % config.faultEvery == 0)
            return answer;
        break;
    case SimFault::WrongLetter:
        reply[0] = 'Z';  // no reply starts with it
        break;
    case SimFault::CutReply:
        // A 5-byte reply keeps 2 bytes, and a 1-byte reply keeps its one byte.
        reply.resize(reply.size() > 1 ? reply.size() / 2 : 1);
        break;
    case SimFault::Garbage: {
        // Between 1 and 40 random bytes, sent with `reading` left false.
        std::uniform_int_distribution<int> length(1, 40), byte(0, 255);
        reply.resize(size_t(length(rng_)));
        for (char &c : reply)
            c = char(byte(rng_));
        answer.bytes = reply;
        return answer;
    }
    default:
        break;
    }
    // Only a complete total or axes reply counts as a reading, so a cut reply fails the size
    // check.
    answer.reading = (reply[0] == 'T' && reply.size() == size_t(kTotalReplySize)) ||
                     (reply[0] == 'A' && reply.size() == size_t(kAxesReplySize));
    answer.bytes = reply;
    return answer;
}

std::string ProbeResponder::Reply(const std::string &body, double seconds, ProbeSimConfig &config)
{
    ProbeIdentity &id = config.identity;
    const SimFault fault = config.fault;
    // The address and serial writes take effect only right after their unlock frame.
    const bool addressUnlocked = addressUnlocked_, serialUnlocked = serialUnlocked_;
    // Copied and then cleared before anything else, so any other frame that reaches Reply, even
    // one with an empty body, ends the unlock.
    addressUnlocked_ = serialUnlocked_ = false;
    if (body.empty())
        return std::string();

    if (body == CommandBody(ProbeCommand::QueryVersion))
        return VersionReply(id, fault);
    if (body == CommandBody(ProbeCommand::QuerySerial)) {
        std::string serial = Fit(id.serial, kSerialLength);
        if (fault == SimFault::InvalidSerial)
            serial[6] = 'X';  // only '0' or '1' may stand there
        return 's' + serial;
    }
    if (body == CommandBody(ProbeCommand::QueryCalDate))
        return 'p' + Fit(id.calDate, kCalDateLength) + std::string(kCalDateReplyMin - 1 - kCalDateLength, ' ');
    if (body == CommandBody(ProbeCommand::QueryProbeData))
        return ProbeDataReply(id);
    if (body == CommandBody(ProbeCommand::QueryBattery))
        return 'b' + Count16Bytes(id.batteryCount);
    if (body == CommandBody(ProbeCommand::QueryTemperature))
        return 't' + Count16Bytes(id.temperatureCount);
    if (body == CommandBody(ProbeCommand::QueryTotal)) {
        // Raw bytes are sent as they are, but only when there are exactly four of them.
        if (config.rawTotal.size() == 4)
            return 'T' + config.rawTotal;
        float fields[4];
        Fields(config, seconds, fields);
        // The square of the total is sent: a total of 50 goes out as 2500.
        return 'T' + FloatBytes(fault == SimFault::NegativeField ? -2500.0f : fields[0] * fields[0]);
    }
    if (body == CommandBody(ProbeCommand::QueryAxes)) {
        if (config.rawAxes.size() == 12)
            return 'A' + config.rawAxes;
        return AxesReply('A', config, seconds);
    }
    if (body == CommandBody(ProbeCommand::QueryRawAxes))
        return AxesReply('q', config, seconds);
    if (body == CommandBody(ProbeCommand::SwitchOff)) {
        // From now on Handle answers nothing until the next PowerOn.
        switchedOff_ = true;
        return std::string();
    }
    if (body == CommandBody(ProbeCommand::SetAddressUnlock)) {
        addressUnlocked_ = true;
        return std::string();
    }
    if (body == CommandBody(ProbeCommand::WriteSerial)) {
        serialUnlocked_ = true;
        return std::string();
    }
    // Without the unlock frame just before it, there is no reply. With it, "@I07" gives "IOK07"
    // and changes the bus address, while "@I7" gives "IERR".
    if (StartsWith(body, "@I")) {
        if (!addressUnlocked)
            return std::string();
        const std::string newAddress = body.substr(2);
        if (fault == SimFault::AddressError || !TwoDigits(newAddress))
            return "IERR";
        id.busAddress = newAddress;
        return "IOK" + newAddress;
    }
    if (StartsWith(body, "@S")) {
        // The serial is stored only when unlocked and exactly kSerialLength characters long; no
        // reply is sent either way.
        if (serialUnlocked && body.size() == size_t(2 + kSerialLength))
            id.serial = body.substr(2);
        return std::string();
    }
    if (body.size() == 2 && body[0] == 'f') {
        // An out-of-range digit still gets a reply, with the digit in force: "f9" after "f3"
        // answers "f3".
        if (body[1] >= '0' && body[1] <= '7')
            filterDigit_ = body[1];
        return std::string(1, 'f') + filterDigit_;
    }
    long value = 0;
    if (body[0] == 'k' && NumberArgument(body, &value)) {
        // The argument is in hundredths of a MHz: "k 5000" stores 50.0. ZeroCorrection reports 0
        // but still stores the value.
        correctionMHz_ = float(double(value) / 100.0);
        return 'k' + FloatBytes(fault == SimFault::ZeroCorrection ? 0.0f : correctionMHz_);
    }
    // Any number is accepted and answered with "e0"; nothing is stored.
    if (body[0] == 'e' && NumberArgument(body, &value))
        return "e0";
    // "a", "@x", "@y", "@z" and anything unknown: no reply.
    return std::string();
}

std::string ProbeResponder::VersionReply(const ProbeIdentity &id, SimFault fault) const
{
    std::string date = Fit(id.firmwareDate, kVersionDateLength);
    if (fault == SimFault::BadVersionLength)
        date.pop_back();
    return 'v' + Fit(id.model, kVersionModelLength) + ':' + Fit(id.release, kVersionReleaseLength) + ' ' + date + ';';
}

std::string ProbeResponder::ProbeDataReply(const ProbeIdentity &id) const
{
    // A fixed-size block filled with zeros; floats and blank-padded texts are written at their
    // offsets.
    std::string block(kProbeDataReplySize, '\0');
    block[0] = 'd';
    auto putFloat = [&](int offset, float value) { block.replace(size_t(offset), 4, FloatBytes(value)); };
    putFloat(kBlockFullScaleOffset, id.fullScale);
    putFloat(kBlockFreqMaxOffset, id.freqMax);
    putFloat(kBlockFreqMinOffset, id.freqMin);
    putFloat(kBlockBaseThresholdOffset, id.baseThreshold);
    block.replace(kBlockCalDateOffset, kBlockCalDateLength, Fit(id.calDate, kBlockCalDateLength));
    block.replace(kBlockDescriptionOffset, kBlockDescriptionLength, Fit(id.description, kBlockDescriptionLength));
    return block;
}

std::string ProbeResponder::AxesReply(char letter, const ProbeSimConfig &config, double seconds)
{
    float fields[4];
    Fields(config, seconds, fields);
    if (config.fault == SimFault::NegativeField)
        fields[2] = fields[2] != 0.0f ? -std::fabs(fields[2]) : -1.0f;
    // Twelve bytes of X, Y and Z; the total, fields[0], is not sent.
    return letter + FloatBytes(fields[1]) + FloatBytes(fields[2]) + FloatBytes(fields[3]);
}

}  // namespace kx38x
