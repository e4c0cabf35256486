// The driver library through line faults: each call returns its status
// code in bounded time, and the probe is usable again once the fault ends
// or a new probe is on the same COM name.
#include "DriverTestSupport.h"
#include "TVX_KX38X.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>

using kx38x::SimFault;

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST(DriverFaults, EachFaultGivesItsStatusThenReadingsResume)
{
    float v = -7;
    char text[64];
    int length = 0;
    struct Case {
        const char *what;
        SimFault fault;
        std::function<int(int)> call;
        std::set<int> allowed;
    } cases[] = {
        {"silent probe", SimFault::Silent, [&](int h) { return TVX_ReadTotalField(h, &v); }, {TimeoutOccurred}},
        // A dropped reply is made good by the next attempt.
        {"every 3rd reply dropped", SimFault::DropEveryNth, [&](int h) { return TVX_ReadTotalField(h, &v); }, {AllOk}},
        {"replies cut short", SimFault::CutReply, [&](int h) { return TVX_ReadAxisField(h, &v, &v, &v); },
         {TimeoutOccurred}},
        {"wrong letters", SimFault::WrongLetter, [&](int h) { return TVX_ReadBattery(h, &v); }, {WrongResponse}},
        // The library hands the serial over as received.
        {"invalid serial numbers", SimFault::InvalidSerial,
         [&](int h) { return TVX_SerialNumber(h, text, &length); }, {AllOk}},
        {"negative fields", SimFault::NegativeField, [&](int h) { return TVX_ReadTotalField(h, &v); },
         {ProbeUnderRange}},
        {"negative axis", SimFault::NegativeField, [&](int h) { return TVX_ReadAxisField(h, &v, &v, &v); },
         {ProbeUnderRange}},
        {"random bytes", SimFault::Garbage, [&](int h) { return TVX_ReadTotalField(h, &v); },
         {AllOk, WrongResponse, TimeoutOccurred, ProbeOverRange, ProbeUnderRange}},
        // 17 of the 18 bytes are accepted.
        {"version of wrong length", SimFault::BadVersionLength, [&](int h) { return TVX_Firmware(h, text, &length); },
         {AllOk}},
    };
    SimProbe probe;
    ASSERT_TRUE(probe.Ok());
    int handle = -1;
    ASSERT_EQ(TVX_CreateProbe("KX381", &handle, probe.Port().c_str()), AllOk);
    TVX_SetTimeout(0);
    for (const Case &c : cases) {
        probe.Sim().SetFault(c.fault);
        for (int round = 0; round < 3; ++round) {
            v = -7;
            const auto start = std::chrono::steady_clock::now();
            const int status = c.call(handle);
            EXPECT_TRUE(c.allowed.count(status)) << c.what << ": " << status;
            EXPECT_LT(SecondsSince(start), 8.0) << c.what;
            if (status != AllOk && c.fault != SimFault::Garbage) {
                EXPECT_EQ(v, -7.0f) << c.what << ": a failed call wrote its result";
            }
        }
        probe.Sim().SetFault(SimFault::None);
        v = -7;
        EXPECT_EQ(TVX_ReadTotalField(handle, &v), AllOk) << c.what;
        EXPECT_EQ(v, 50.0f) << c.what;
    }
    TVX_SetTimeout(500);
    EXPECT_EQ(TVX_RemoveProbe(handle), AllOk);
}

TEST(DriverFaults, DeadLineGivesErrorsAndANewProbeOnTheSameNameOpens)
{
    SimProbe probe;
    ASSERT_TRUE(probe.Ok());
    int handle = -1;
    ASSERT_EQ(TVX_CreateProbe("KX381", &handle, probe.Port().c_str()), AllOk);
    TVX_SetTimeout(0);
    probe.Sim().Stop();
    const std::set<int> portErrors = {ErrorPurgingCommport, ProblemWritingCommport, ReadCommportError,
                                      TimeoutOccurred, CommportError};
    // Every call, and again and again, comes back with an error.
    for (int round = 0; round < 3; ++round) {
        float v = -7, x = -7, y = -7, z = -7;
        char text[64];
        int length = -1;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(portErrors.count(TVX_ReadTotalField(handle, &v)));
        EXPECT_TRUE(portErrors.count(TVX_ReadAxisField(handle, &x, &y, &z)));
        EXPECT_TRUE(portErrors.count(TVX_ReadBattery(handle, &v)));
        EXPECT_TRUE(portErrors.count(TVX_SerialNumber(handle, text, &length)));
        EXPECT_TRUE(portErrors.count(TVX_Firmware(handle, text, &length)));
        EXPECT_LT(SecondsSince(start), 30.0);
        EXPECT_EQ(v, -7.0f);
        EXPECT_EQ(x, -7.0f);
        EXPECT_EQ(length, -1);
    }
    // While no probe is there, the name does not open.
    int none = 12345;
    EXPECT_NE(TVX_CreateProbe("KX381", &none, probe.Port().c_str()), AllOk);
    EXPECT_EQ(none, -1);

    // The adapter is back, on a new device under the same COM name.
    ASSERT_TRUE(probe.Sim().Start(probe.Folder(), 1)) << probe.Sim().ErrorText();
    const int removed = TVX_RemoveProbe(handle);
    EXPECT_TRUE(removed == AllOk || removed == ErrorClosingCommport) << removed;
    EXPECT_EQ(TVX_RemoveProbe(handle), BadHandle);
    int again = -1;
    ASSERT_EQ(TVX_CreateProbe("KX381", &again, probe.Port().c_str()), AllOk);
    float v = -7;
    EXPECT_EQ(TVX_ReadTotalField(again, &v), AllOk);
    EXPECT_EQ(v, 50.0f);
    TVX_SetTimeout(500);
    EXPECT_EQ(TVX_RemoveProbe(again), AllOk);
}
