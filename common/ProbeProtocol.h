// The KX38x probe's wire protocol: line settings, command frames, reply
// letters and sizes, payload layouts and the probe's unit conversions.
// Every program and the virtual probe take frames and conversions from here;
// how long each waits, retries and what it checks is its own business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kx38x {

// 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control, binary.
constexpr int kBaudRate = 9600;
constexpr int kDataBits = 8;
// Wire time of one byte (start + 8 data + stop bits) in microseconds.
constexpr int kByteTimeUs = 10 * 1000000 / kBaudRate;  // 1041

constexpr const char *kBroadcastAddress = "00";

// Numbered as the measurement program's command sender takes them; the last
// three are sent only by the driver library or the address utility.
enum class ProbeCommand : int {
    QueryCalDate = 0,
    QueryRawAxes = 1,
    SwitchOff = 2,
    QueryBattery = 3,
    QueryTemperature = 4,
    QuerySerial = 5,
    WriteSerial = 6,  // "@s"; the serial text follows in a second frame
    SelectFilter = 7,
    CommandA = 8,
    SetCorrection = 9,
    QueryAxisX = 10,
    QueryAxisY = 11,
    QueryAxisZ = 12,
    QueryVersion = 13,
    QueryAxes = 14,
    QueryTotal = 15,
    QueryProbeData = 16,
    SetAutoOff = 17,
    SetAddressUnlock = 18,  // "@c", followed at once by SetAddress
    SetAddress = 19,        // "@I" + two digits
    WriteSerialText = 20,   // "@S" + 10 characters
};

// "#" + address + body + "*".
std::string CommandFrame(const std::string &body, const std::string &address = kBroadcastAddress);

// The body of a command without argument ("?v", "!", "@q" ...); "" for the
// commands that need one.
std::string CommandBody(ProbeCommand command);

// Frames with address 00 (or the given one).
std::string Frame(ProbeCommand command, const std::string &address = kBroadcastAddress);
std::string SelectFilterFrame(int wireDigit, const std::string &address = kBroadcastAddress);        // "#00f<d>*", d 0..7
std::string SetCorrectionFrame(long hundredthsMHz, const std::string &address = kBroadcastAddress);  // "#00k <n>*"
std::string SetAutoOffFrame(long value, const std::string &address = kBroadcastAddress);             // "#00e <n>*"
std::string SetAddressFrame(const std::string &twoDigits, const std::string &address = kBroadcastAddress);  // "#00@I<aa>*"
std::string WriteSerialTextFrame(const std::string &serial, const std::string &address = kBroadcastAddress);  // "#00@S<serial>*"

// Reply type letter of a command ('d' for the parameter block), 0 when no
// program reads a reply.
char ReplyLetter(ProbeCommand command);

// Reply sizes, the letter included.
constexpr int kCalDateReplyMin = 21;   // "p" + at least 20 bytes
constexpr int kRawAxesReplySize = 13;  // "q"
constexpr int kBatteryReplySize = 3;   // "b"
constexpr int kTemperatureReplySize = 3;  // "t"
constexpr int kSerialReplySize = 11;   // "s"
constexpr int kFilterReplySize = 2;    // "f"
constexpr int kCorrectionReplySize = 5;  // "k"
constexpr int kVersionReplySize = 18;  // "v"
constexpr int kAxesReplySize = 13;     // "A"
constexpr int kTotalReplySize = 5;     // "T"
constexpr int kProbeDataReplySize = 383;  // "d"
constexpr int kAutoOffReplySize = 2;   // "e" (only the letter is checked)

// Size of the reply that starts with this letter (the minimum for 'p'),
// 0 for an unknown letter.
int ReplySizeForLetter(char letter);

// VersionReply: "v" MMMMM ":" RRRR " " mm/yy ";"
constexpr int kVersionModelOffset = 1, kVersionModelLength = 5;
constexpr int kVersionReleaseOffset = 7, kVersionReleaseLength = 4;
constexpr int kVersionDateOffset = 12, kVersionDateLength = 5;

// SerialReply: "s" + 10 characters.
constexpr int kSerialOffset = 1, kSerialLength = 10;

// CalDate reply: "p" + 8 characters of date + unused bytes.
constexpr int kCalDateOffset = 1, kCalDateLength = 8;

// ProbeDataBlock offsets, the letter 'd' counting as byte 0.
constexpr int kBlockFullScaleOffset = 16;      // float, V/m
constexpr int kBlockFreqMaxOffset = 32;        // float, MHz
constexpr int kBlockFreqMinOffset = 36;        // float, MHz
constexpr int kBlockBaseThresholdOffset = 60;  // float, V/m
constexpr int kBlockCalDateOffset = 204, kBlockCalDateLength = 8;
constexpr int kBlockDescriptionOffset = 213, kBlockDescriptionLength = 43;
constexpr int kBlockProbeNameLength = 6;  // first characters of the description

// Payload readers and writers.
float FloatFromLittleEndian(const unsigned char *bytes);           // 4 bytes
void FloatToLittleEndian(float value, unsigned char *bytes);       // 4 bytes
unsigned BigEndian16(const unsigned char *bytes);                  // 2 bytes, unsigned
void ToBigEndian16(unsigned value, unsigned char *bytes);          // 2 bytes

// The probe's conversions.
double BatteryVolts(double count);        // count / 1024 * 1.6 * 3.0
double TemperatureCelsius(double count);  // (count / 1024 * 1.6 - 0.986) * 1000 / 3.55
double TotalFromSquare(double square);    // sqrt

// The same conversions as the driver library computes them, in single
// precision with each step rounded to float (the results may differ from
// the double forms above in the last bit).
float BatteryVoltsSingle(unsigned count);   // float(float(count / 1024) * 1.6) * 3.0
float TemperatureCelsiusSingle(int count);  // float(count / 1024 * 1.6 - 0.986) * float(1000 / 3.55)

// The serial-number pattern: 10 characters, upper-cased: 3 digits, a digit
// or letter, a letter, a digit, '0' or '1', 3 digits.
bool SerialFormatOk(const std::string &serial);

}  // namespace kx38x
