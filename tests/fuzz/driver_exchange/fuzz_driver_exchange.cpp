// The driver library's exchanges, reply checks and conversions on replies
// from the fuzzer. The input is a script: one byte picks the next call (and
// its arguments), and the line's reads take the bytes that follow.
#include "MemorySerialLine.h"
#include "ProbeProtocol.h"
#include "TVX_KX38X.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A good version reply and parameter block, so that the calls after
// TVX_CreateProbe have an open handle to work on.
std::vector<uint8_t> GoodOpenScript()
{
    std::vector<uint8_t> s;
    const std::string version = "vKX380:1.05 03/18;";
    s.push_back(static_cast<uint8_t>(version.size()));
    s.insert(s.end(), version.begin(), version.end());
    std::vector<uint8_t> block(382, ' ');
    block[0] = 'd';
    kx38x::FloatToLittleEndian(100.0f, block.data() + kx38x::kBlockFullScaleOffset);
    s.push_back(0xFE);
    s.insert(s.end(), block.begin(), block.end());
    return s;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

int32_t TakeInt32()
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | memline::TakeByte();
    return static_cast<int32_t>(v);
}

constexpr char kCanary = 0x5A;

// A text output: on success the call wrote `length` bytes and not one
// more, on failure nothing; the bytes after those written are still the
// canaries the buffer was filled with.
void CheckText(int status, const char *text, size_t size, int length, int expectedLow, int expectedHigh)
{
    size_t written = 0;
    if (status == AllOk) {
        Check(length >= expectedLow && length <= expectedHigh);
        written = static_cast<size_t>(length);
    } else {
        Check(length == -1);
    }
    for (size_t i = written; i < size; ++i)
        Check(text[i] == kCanary);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::vector<uint8_t> good = GoodOpenScript();
    TVX_SetTimeout(0);  // one read per attempt: no waiting

    std::vector<ProbeHandle> open;
    ProbeHandle h = -1;
    memline::SetScript(good.data(), good.size());
    Check(TVX_CreateProbe("KX38", &h, "MEM") == AllOk);
    open.push_back(h);

    memline::SetScript(data, size);
    while (memline::Remaining() > 0) {
        char text[64];
        std::memset(text, kCanary, sizeof text);
        int length = -1;
        float a = NAN, b = NAN, c = NAN;
        const uint8_t op = memline::TakeByte();
        switch (op % 16) {
        case 0: {
            ProbeHandle n = 12345;
            const int status = TVX_CreateProbe("KX38", &n, "MEM");
            Check(status == AllOk ? n != -1 : n == -1);
            if (status == AllOk) {
                open.push_back(n);
                h = n;
            }
            break;
        }
        case 1:
            if (TVX_RemoveProbe(h) == AllOk)
                for (auto &k : open)
                    if (k == h)
                        k = -1;
            Check(TVX_RemoveProbe(h) == BadHandle);
            break;
        case 2: CheckText(TVX_Firmware(h, text, &length), text, sizeof text, length, 10, 11); break;
        case 3: CheckText(TVX_ProbeName(h, text, &length), text, sizeof text, length, 6, 6); break;
        case 4: CheckText(TVX_Model(h, text, &length), text, sizeof text, length, 6, 6); break;
        case 5: CheckText(TVX_CalibrationDate(h, text, &length), text, sizeof text, length, 8, 8); break;
        case 6:
            if (TVX_ReadBattery(h, &a) == AllOk)
                Check(std::isfinite(a) && a >= 0.0f);
            break;
        case 7:
            if (TVX_ReadTemperature(h, &a) == AllOk)
                Check(std::isfinite(a));
            break;
        case 8: CheckText(TVX_SerialNumber(h, text, &length), text, sizeof text, length, 10, 10); break;
        case 9: {
            const int value = TakeInt32();
            const int status = TVX_SetFrequency(h, value);
            if (value < -999999 || value > 9999999)
                Check(status == InvalidParameter);
            break;
        }
        case 10: TVX_SetFilter(h, static_cast<int>(memline::TakeByte() % 10) - 1); break;
        case 11: TVX_SetAutoOffTime(h, static_cast<int>(static_cast<int16_t>(TakeInt32() & 0xFFFF))); break;
        case 12:
            if (TVX_ReadTotalField(h, &a) == AllOk)
                Check(a >= 0.0f);
            break;
        case 13:
            if (TVX_ReadAxisField(h, &a, &b, &c) == AllOk)
                Check(a >= 0.0f && b >= 0.0f && c >= 0.0f);
            break;
        default: {
            // The conversions on raw payload bytes.
            unsigned char raw[4];
            for (unsigned char &r : raw)
                r = memline::TakeByte();
            const float f = kx38x::FloatFromLittleEndian(raw);
            unsigned char back[4];
            kx38x::FloatToLittleEndian(f, back);
            if (!std::isnan(f))
                Check(std::memcmp(raw, back, 4) == 0);
            const unsigned count = kx38x::BigEndian16(raw);
            Check(count <= 0xFFFF);
            kx38x::ToBigEndian16(count, back);
            Check(std::memcmp(raw, back, 2) == 0);
            Check(std::isfinite(kx38x::BatteryVoltsSingle(count)));
            Check(std::isfinite(kx38x::TemperatureCelsiusSingle(static_cast<int16_t>(count))));
            Check(std::isfinite(kx38x::BatteryVolts(count)) && std::isfinite(kx38x::TemperatureCelsius(count)));
            kx38x::TotalFromSquare(f);
            break;
        }
        }
    }
    for (ProbeHandle k : open)
        if (k != -1)
            TVX_RemoveProbe(k);
    return 0;
}
