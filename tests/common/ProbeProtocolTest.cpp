/*
 * Pins down the probe's wire format with no device involved: command frames, the reply letter and
 * reply length each command expects, the byte-order helpers with their unit conversions, and the
 * serial-number pattern. Each test is a table of inputs and expected outputs. The table is run
 * through the protocol helpers one case at a time and reports the failing input.
 */
#include "ProbeProtocol.h"

#include <gtest/gtest.h>

using namespace kx38x;

TEST(ProbeProtocol, Frames)
{
    // Every frame is '#', a two-character address (00 unless one is passed), the command text and
    // '*'. The correction and auto-off values follow a space, while the filter digit follows
    // directly.
    const struct {
        std::string frame, expected;
    } cases[] = {
        {Frame(ProbeCommand::QueryVersion), "#00?v*"},
        {Frame(ProbeCommand::QuerySerial), "#00?s*"},
        {Frame(ProbeCommand::QuerySerial, "05"), "#05?s*"},
        {Frame(ProbeCommand::QueryCalDate), "#00?p*"},
        {Frame(ProbeCommand::QueryProbeData), "#00?P*"},
        {Frame(ProbeCommand::QueryBattery), "#00?b*"},
        {Frame(ProbeCommand::QueryTemperature), "#00?t*"},
        {Frame(ProbeCommand::QueryTotal), "#00?T*"},
        {Frame(ProbeCommand::QueryAxes), "#00?A*"},
        {Frame(ProbeCommand::QueryRawAxes), "#00@q*"},
        {Frame(ProbeCommand::SwitchOff), "#00!*"},
        {Frame(ProbeCommand::SetAddressUnlock), "#00@c*"},
        {Frame(ProbeCommand::CommandA), "#00a*"},
        {SelectFilterFrame(4), "#00f4*"},
        {SetCorrectionFrame(5000), "#00k 5000*"},
        {SetCorrectionFrame(0), "#00k 0*"},
        {SetAutoOffFrame(60), "#00e 60*"},
        {SetAddressFrame("05"), "#00@I05*"},
        {WriteSerialTextFrame("123AB01234"), "#00@S123AB01234*"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.frame, c.expected);
}

TEST(ProbeProtocol, ReplySizes)
{
    // Each command's reply letter maps to the byte count read for it. The probe-data query is sent
    // as 'P' but answered under 'd'.
    const struct {
        ProbeCommand command;
        char letter;
        int size;
    } cases[] = {
        {ProbeCommand::QueryVersion, 'v', 18}, {ProbeCommand::QuerySerial, 's', 11},
        {ProbeCommand::QueryCalDate, 'p', 21}, {ProbeCommand::QueryProbeData, 'd', 383},
        {ProbeCommand::QueryBattery, 'b', 3},  {ProbeCommand::QueryTemperature, 't', 3},
        {ProbeCommand::QueryTotal, 'T', 5},    {ProbeCommand::QueryAxes, 'A', 13},
        {ProbeCommand::QueryRawAxes, 'q', 13}, {ProbeCommand::SelectFilter, 'f', 2},
        {ProbeCommand::SetCorrection, 'k', 5},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ReplyLetter(c.command), c.letter);
        EXPECT_EQ(ReplySizeForLetter(c.letter), c.size) << c.letter;
    }
    // A command without a reply and an unknown letter both give 0.
    EXPECT_EQ(ReplyLetter(ProbeCommand::SwitchOff), 0);
    EXPECT_EQ(ReplySizeForLetter('Z'), 0);
}

TEST(ProbeProtocol, PayloadsAndConversions)
{
    const unsigned char total[] = {0x00, 0x40, 0x1C, 0x45};
    // The four bytes are read least significant first, and the test expects 2500 from them.
    // TotalFromSquare then turns 2500 into 50.
    EXPECT_FLOAT_EQ(FloatFromLittleEndian(total), 2500.0f);
    EXPECT_DOUBLE_EQ(TotalFromSquare(FloatFromLittleEndian(total)), 50.0);
    const unsigned char one[] = {0x00, 0x00, 0x80, 0x3F};
    EXPECT_FLOAT_EQ(FloatFromLittleEndian(one), 1.0f);
    unsigned char out[4];
    FloatToLittleEndian(2500.0f, out);
    // Encoding 2500 gives back the same four bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(out), 4), std::string(reinterpret_cast<const char *>(total), 4));

    const unsigned char battery[] = {0x02, 0x80};
    // The two bytes are read most significant first: 0x02*256 + 0x80 = 640.
    EXPECT_EQ(BigEndian16(battery), 640u);
    EXPECT_NEAR(BatteryVolts(640), 3.0, 1e-12);
    const unsigned char temperature[] = {0x02, 0xBC};
    EXPECT_EQ(BigEndian16(temperature), 700u);
    // The test expects 640 battery counts to be 3.0 volts and 700 temperature counts to be about
    // 30.35 degrees.
    EXPECT_NEAR(TemperatureCelsius(700), 30.35, 0.005);
    unsigned char be[2];
    ToBigEndian16(0xABCD, be);
    EXPECT_EQ(be[0], 0xAB);
    EXPECT_EQ(be[1], 0xCD);
}

TEST(ProbeProtocol, SerialPattern)
{
    // The serial must be exactly ten characters. The cases show that the first character must be a
    // digit, the fifth must be a letter (either case), and the sixth must be 0 or 1.
    const struct {
        const char *serial;
        bool ok;
    } cases[] = {
        {"123AB01234", true},  {"1234B01234", true}, {"123ab01234", true}, {"123AB11234", true},
        {"123AB02234", false}, {"123AB0123", false}, {"123AB012345", false}, {"A23AB01234", false},
        {"1234501234", false}, {"123A901234", false}, {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SerialFormatOk(c.serial), c.ok) << c.serial;
}
