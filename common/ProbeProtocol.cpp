/*
 * Builds the command frames sent to the probe and decodes fixed parts of its replies. Every frame
 * is "#", the address, a body and "*". Fixed commands take their body from CommandBody, and
 * commands with an argument have their own builders. ReplyLetter and ReplySizeForLetter give a
 * command's expected reply letter and its byte size. The remaining helpers convert byte orders and
 * the battery and temperature counts.
 */
#include "ProbeProtocol.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace kx38x {

std::string CommandFrame(const std::string &body, const std::string &address)
{
    return "#" + address + body + "*";
}

std::string CommandBody(ProbeCommand command)
{
    switch (command) {
    case ProbeCommand::QueryCalDate: return "?p";
    case ProbeCommand::QueryRawAxes: return "@q";
    case ProbeCommand::SwitchOff: return "!";
    case ProbeCommand::QueryBattery: return "?b";
    case ProbeCommand::QueryTemperature: return "?t";
    case ProbeCommand::QuerySerial: return "?s";
    case ProbeCommand::WriteSerial: return "@s";
    case ProbeCommand::CommandA: return "a";
    case ProbeCommand::QueryAxisX: return "@x";
    case ProbeCommand::QueryAxisY: return "@y";
    case ProbeCommand::QueryAxisZ: return "@z";
    case ProbeCommand::QueryVersion: return "?v";
    case ProbeCommand::QueryAxes: return "?A";
    case ProbeCommand::QueryTotal: return "?T";
    case ProbeCommand::QueryProbeData: return "?P";
    case ProbeCommand::SetAddressUnlock: return "@c";
    // Commands that carry an argument get an empty body here and need their dedicated builder.
    case ProbeCommand::SelectFilter:
    case ProbeCommand::SetCorrection:
    case ProbeCommand::SetAutoOff:
    case ProbeCommand::SetAddress:
    case ProbeCommand::WriteSerialText: break;
    }
    return std::string();
}

std::string Frame(ProbeCommand command, const std::string &address)
{
    return CommandFrame(CommandBody(command), address);
}

std::string SelectFilterFrame(int wireDigit, const std::string &address)
{
    // Wire digit 3 at address "00" gives "#00f3*".
    return CommandFrame("f" + std::to_string(wireDigit), address);
}

std::string SetCorrectionFrame(long hundredthsMHz, const std::string &address)
{
    // A space separates letter and number, so 12345 at address "00" gives "#00k 12345*".
    return CommandFrame("k " + std::to_string(hundredthsMHz), address);
}

std::string SetAutoOffFrame(long value, const std::string &address)
{
    return CommandFrame("e " + std::to_string(value), address);
}

std::string SetAddressFrame(const std::string &twoDigits, const std::string &address)
{
    // The new address is appended as given, with no length check.
    return CommandFrame("@I" + twoDigits, address);
}

std::string WriteSerialTextFrame(const std::string &serial, const std::string &address)
{
    return CommandFrame("@S" + serial, address);
}

char ReplyLetter(ProbeCommand command)
{
    switch (command) {
    case ProbeCommand::QueryCalDate: return 'p';
    case ProbeCommand::QueryRawAxes: return 'q';
    case ProbeCommand::QueryBattery: return 'b';
    case ProbeCommand::QueryTemperature: return 't';
    case ProbeCommand::QuerySerial: return 's';
    case ProbeCommand::SelectFilter: return 'f';
    case ProbeCommand::SetCorrection: return 'k';
    case ProbeCommand::QueryVersion: return 'v';
    case ProbeCommand::QueryAxes: return 'A';
    case ProbeCommand::QueryTotal: return 'T';
    case ProbeCommand::QueryProbeData: return 'd';
    case ProbeCommand::SetAutoOff: return 'e';
    // Every other command, including @x/@y/@z and the write and address commands, gives 0.
    // ReplySizeForLetter also maps 0 to size 0.
    default: return 0;
    }
}

int ReplySizeForLetter(char letter)
{
    switch (letter) {
    case 'p': return kCalDateReplyMin;
    case 'q': return kRawAxesReplySize;
    case 'b': return kBatteryReplySize;
    case 't': return kTemperatureReplySize;
    case 's': return kSerialReplySize;
    case 'f': return kFilterReplySize;
    case 'k': return kCorrectionReplySize;
    case 'v': return kVersionReplySize;
    case 'A': return kAxesReplySize;
    case 'T': return kTotalReplySize;
    case 'd': return kProbeDataReplySize;
    case 'e': return kAutoOffReplySize;
    default: return 0;
    }
}

float FloatFromLittleEndian(const unsigned char *bytes)
{
    // The bytes are assembled least-significant first and the bits are copied into the float, so
    // the host's byte order does not matter.
    const uint32_t bits = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void FloatToLittleEndian(float value, unsigned char *bytes)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// The high byte comes first, so {0x01, 0x02} gives 258.
unsigned BigEndian16(const unsigned char *bytes) { return unsigned(bytes[0]) << 8 | bytes[1]; }

void ToBigEndian16(unsigned value, unsigned char *bytes)
{
    bytes[0] = static_cast<unsigned char>(value >> 8);
    bytes[1] = static_cast<unsigned char>(value);
}

// For example, a count of 640 gives 640/1024*1.6*3 = 3.0 V.
double BatteryVolts(double count) { return count / 1024.0 * 1.6 * 3.0; }

// For example, a count of 1024 gives (1.6 - 0.986)*1000/3.55, about 172.96.
double TemperatureCelsius(double count) { return (count / 1024.0 * 1.6 - 0.986) * 1000.0 / 3.55; }

// Each intermediate value is rounded to float, so the result can differ from BatteryVolts in the
// last bits.
float BatteryVoltsSingle(unsigned count)
{
    const float scaled = static_cast<float>(count / 1024.0);
    const float reference = static_cast<float>(scaled * 1.6);
    return static_cast<float>(reference * 3.0);
}

float TemperatureCelsiusSingle(int count)
{
    const float sensor = static_cast<float>(count / 1024.0 * 1.6 - 0.986);
    return sensor * static_cast<float>(1000.0 / 3.55);
}

double TotalFromSquare(double square) { return std::sqrt(square); }

bool SerialFormatOk(const std::string &serial)
{
    // Needs exactly ten characters, checked case-insensitively: three digits, a digit or letter, a
    // letter, a digit, 0 or 1, then three digits. "1234a01234" passes.
    if (serial.size() != 10)
        return false;
    auto up = [&](int i) { return static_cast<char>(std::toupper(static_cast<unsigned char>(serial[i]))); };
    auto digit = [&](int i) { return up(i) >= '0' && up(i) <= '9'; };
    auto letter = [&](int i) { return up(i) >= 'A' && up(i) <= 'Z'; };
    return digit(0) && digit(1) && digit(2) && (digit(3) || letter(3)) && letter(4) && digit(5) &&
           (up(6) == '0' || up(6) == '1') && digit(7) && digit(8) && digit(9);
}

}  // namespace kx38x
