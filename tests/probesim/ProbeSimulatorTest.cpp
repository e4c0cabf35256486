/*
 * Unit tests for the in-process probe simulator, talking to it through the pseudo-terminal behind
 * its COMn link. ProbeSimTest starts an unpaced simulator in a fresh temporary folder and opens a
 * ProbeLine on its link. The tests send frames with Ask, Send and Read and check the reply bytes,
 * fault injection, counters, pacing, the wire log and the state of the line. The last tests fork
 * helper programs, some running as an ordinary user, to check whether the line is free again after
 * other programs held it exclusively. Ask waits for a reply; Unanswered checks that none comes.
 */
#include "OrdinaryUser.h"
#include "ProbeLine.h"
#include "ProbeProtocol.h"
#include "ProbeSimulator.h"
#include "SerialLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

using namespace kx38x;
using namespace probetest;

namespace {

// Reads a little-endian float at offset bytes into the reply; the caller has to check the size
// first.
float FloatAt(const std::string &bytes, size_t offset)
{
    return FloatFromLittleEndian(reinterpret_cast<const unsigned char *>(bytes.data()) + offset);
}

// Shows control and high bytes as \xNN so that a binary reply stays readable in a failure message.
std::string Printable(const std::string &bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127) {
            out.push_back(char(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// Pacing off lets replies leave at once instead of at line speed, which keeps most tests fast.
ProbeSimConfig Unpaced()
{
    ProbeSimConfig config;
    config.pacing = false;
    return config;
}

// A probe started in a folder of its own, and a line opened through its link.
class ProbeSimTest : public ::testing::Test {
protected:
    // A new simulator is built before the old one is released by reset; the line is then reopened
    // on the new link.
    void StartProbe(ProbeSimConfig config = Unpaced(), int com = 4)
    {
        sim.reset(new ProbeSimulator(config));
        ASSERT_TRUE(sim->Start(dir.Path(), com)) << sim->ErrorText();
        line.reset(new ProbeLine(sim->LinkPath()));
        ASSERT_TRUE(line->Open());
    }
    void SetUp() override { StartProbe(); }

    // dir is declared first, so it is destroyed last, after the line and the simulator that uses
    // its folder.
    TempDir dir;
    std::unique_ptr<ProbeSimulator> sim;
    std::unique_ptr<ProbeLine> line;
};

TEST_F(ProbeSimTest, RepliesFollowTheProtocolTables)
{
    const std::string none;
    struct Case {
        std::string frame;
        std::string reply;  // exact bytes; "" for no reply
    } cases[] = {
        {"#00?v*", "vKX380:1.05 03/18;"},
        {"#00?s*", "s123AB01234"},
        {"#00?p*", "p12/06/18" + std::string(12, ' ')},
        {"#00?T*", Bytes({'T', 0x00, 0x40, 0x1C, 0x45})},  // 2500.0 = 50 V/m squared
        {"#00?b*", Bytes({'b', 0x02, 0x80})},              // 640
        {"#00?t*", Bytes({'t', 0x02, 0xBC})},              // 700
        {"#00f3*", "f3"},
        {"#00f9*", "f3"},  // not a filter: the one in force stays
        {"#00f0*", "f0"},
        {"#00k 5000*", Bytes({'k', 0x00, 0x00, 0x48, 0x42})},  // 50.0 MHz
        {"#00k 0*", Bytes({'k', 0, 0, 0, 0})},
        {"#00k 150*", Bytes({'k', 0x00, 0x00, 0xC0, 0x3F})},  // 1.5 MHz
        {"#00e 60*", "e0"},
        {"#00a*", none},
        {"#00@x*", none},
        {"#00@y*", none},
        {"#00@z*", none},
        {"#00@s*", none},
        {"#00?Q*", none},
        {"#00*", none},
        {"#00k*", none},
    };
    for (const Case &c : cases) {
        // A case that expects silence waits only 100 ms before accepting an empty reply.
        const std::string reply = c.reply.empty() ? line->Ask(c.frame, 100) : line->Ask(c.frame);
        EXPECT_EQ(Printable(reply), Printable(c.reply)) << c.frame;
        // A 'p' reply is not checked against ReplySizeForLetter.
        if (!reply.empty() && reply[0] != 'p') {
            EXPECT_EQ(int(reply.size()), ReplySizeForLetter(reply[0])) << c.frame;
        }
    }

    // Both queries carry three axes; 30² + 30² + 26.4575² ≈ 2500, which matches the total reply.
    for (const char *frame : {"#00?A*", "#00@q*"}) {
        const std::string reply = line->Ask(frame);
        ASSERT_EQ(reply.size(), 13u) << frame;
        EXPECT_EQ(reply[0], frame[4] == 'A' ? 'A' : 'q');
        EXPECT_FLOAT_EQ(FloatAt(reply, 1), 30.0f);
        EXPECT_FLOAT_EQ(FloatAt(reply, 5), 30.0f);
        EXPECT_FLOAT_EQ(FloatAt(reply, 9), 26.4575f);
    }
}

TEST_F(ProbeSimTest, ProbeDataBlockHoldsTheParametersAtTheirOffsets)
{
    ProbeIdentity id;
    id.fullScale = 200.0f;
    id.freqMax = 3000.0f;
    id.freqMin = 0.5f;
    id.baseThreshold = 0.35f;
    id.calDate = "01/02/23";
    id.description = "KX381 short";
    sim->SetIdentity(id);

    // A 383-byte block starting with 'd'; only the fields set in the identity may be non-zero.
    const std::string block = line->Ask("#00?P*");
    ASSERT_EQ(block.size(), 383u);
    EXPECT_EQ(block[0], 'd');
    EXPECT_FLOAT_EQ(FloatAt(block, 16), 200.0f);
    EXPECT_FLOAT_EQ(FloatAt(block, 32), 3000.0f);
    EXPECT_FLOAT_EQ(FloatAt(block, 36), 0.5f);
    EXPECT_FLOAT_EQ(FloatAt(block, 60), 0.35f);
    EXPECT_EQ(block.substr(204, 8), "01/02/23");
    // The description is padded with spaces to 43 bytes.
    EXPECT_EQ(block.substr(213, 43), "KX381 short" + std::string(32, ' '));
    // Nothing else is set.
    EXPECT_EQ(block.substr(1, 15), std::string(15, '\0'));
    EXPECT_EQ(block.substr(64, 140), std::string(140, '\0'));
    EXPECT_EQ(block.substr(256), std::string(127, '\0'));
}

TEST_F(ProbeSimTest, AnswersBroadcastAndItsStoredAddressOnly)
{
    // Only broadcast 00 and the stored address are answered; an address write is silent and does
    // nothing without the unlock.
    EXPECT_TRUE(line->Unanswered("#07?s*"));
    // The address write needs its unlock frame right before it.
    EXPECT_TRUE(line->Unanswered("#00@I07*"));
    EXPECT_EQ(sim->BusAddress(), "00");
    // A frame between the unlock and the write cancels the unlock, so the write is ignored.
    EXPECT_EQ(line->Ask("#00@c*#00?v*#00@I07*").substr(0, 1), "v");
    EXPECT_EQ(sim->BusAddress(), "00");

    EXPECT_EQ(line->Ask("#00@c*#00@I07*"), "IOK07");
    EXPECT_EQ(sim->BusAddress(), "07");
    EXPECT_EQ(line->Ask("#07?s*"), "s123AB01234");
    EXPECT_EQ(line->Ask("#00?s*"), "s123AB01234");
    EXPECT_TRUE(line->Unanswered("#08?s*"));
    // A malformed address is refused with IERR and the stored one stays.
    EXPECT_EQ(line->Ask("#00@c*#00@I7x*"), "IERR");
    EXPECT_EQ(sim->BusAddress(), "07");
}

TEST_F(ProbeSimTest, SerialWriteNeedsItsUnlockFrame)
{
    // The serial write is silent even when it takes effect; only a later read shows it.
    EXPECT_TRUE(line->Unanswered("#00@S987CD11234*"));
    EXPECT_EQ(line->Ask("#00?s*"), "s123AB01234");
    EXPECT_TRUE(line->Unanswered("#00@s*"));
    EXPECT_TRUE(line->Unanswered("#00@S987CD11234*"));
    EXPECT_EQ(line->Ask("#00?s*"), "s987CD11234");
    EXPECT_EQ(sim->Config().identity.serial, "987CD11234");
}

TEST_F(ProbeSimTest, FramesAreFoundInAnyByteStream)
{
    // Noise before a frame, a frame restarted by '#', a frame in pieces.
    EXPECT_EQ(line->Ask("xx*?v\n#00?#00?v*").size(), 18u);
    ASSERT_TRUE(line->Send("#00"));
    ASSERT_TRUE(line->Send("?"));
    EXPECT_EQ(line->Ask("s*"), "s123AB01234");
    // Two frames at once get two replies, in order.
    EXPECT_EQ(line->Ask("#00?b*#00?t*"), Bytes({'b', 0x02, 0x80, 't', 0x02, 0xBC}));
    // The frame broken off by a new '#' is not recorded, only the complete one.
    EXPECT_EQ(sim->CountFrames("#00?#00?v*"), 0);
    EXPECT_EQ(sim->CountFrames("#00?v*"), 1);
}

TEST_F(ProbeSimTest, SwitchOffSilencesUntilReset)
{
    EXPECT_TRUE(line->Unanswered("#00!*"));
    EXPECT_TRUE(sim->SwitchedOff());
    EXPECT_TRUE(line->Unanswered("#00?v*"));
    EXPECT_TRUE(line->Unanswered("#00?T*"));
    // Only Reset brings the probe back; frames sent while it is off get no replies.
    sim->Reset();
    EXPECT_FALSE(sim->SwitchedOff());
    EXPECT_EQ(line->Ask("#00?v*").size(), 18u);
}

// Each fault is set with the parameter 3, then cleared, and the probe must answer normally again
// before the next case.
TEST_F(ProbeSimTest, EachFaultBreaksItsReply)
{
    struct Case {
        SimFault fault;
        std::function<void(ProbeSimulator &, ProbeLine &)> check;
    } cases[] = {
        {SimFault::Silent,
         [](ProbeSimulator &, ProbeLine &l) {
             EXPECT_TRUE(l.Unanswered("#00?v*"));
             EXPECT_TRUE(l.Unanswered("#00?T*"));
         }},
        {SimFault::DropEveryNth,
         [](ProbeSimulator &, ProbeLine &l) {
             std::string answered;
             // With the parameter 3, the third, sixth and later multiples go unanswered; 300 ms is
             // enough to tell a dropped reply.
             for (int i = 0; i < 6; ++i)
                 answered += l.Ask("#00?T*", 300).empty() ? '-' : 'T';
             EXPECT_EQ(answered, "TT-TT-");
         }},
        {SimFault::WrongLetter,
         [](ProbeSimulator &, ProbeLine &l) {
             const std::string reply = l.Ask("#00?v*");
             ASSERT_EQ(reply.size(), 18u);
             EXPECT_EQ(ReplySizeForLetter(reply[0]), 0) << reply[0];
             EXPECT_EQ(reply.substr(1), "KX380:1.05 03/18;");
         }},
        {SimFault::CutReply,
         [](ProbeSimulator &, ProbeLine &l) {
             // Cut replies keep half the bytes, rounded down: 18 gives 9, 5 gives 2, 383 gives
             // 191.
             EXPECT_EQ(l.Ask("#00?v*"), "vKX380:1.");
             EXPECT_EQ(l.Ask("#00?T*"), Bytes({'T', 0x00}));
             EXPECT_EQ(l.Ask("#00?P*").size(), 191u);
         }},
        {SimFault::InvalidSerial,
         [](ProbeSimulator &, ProbeLine &l) {
             const std::string reply = l.Ask("#00?s*");
             ASSERT_EQ(reply.size(), 11u);
             EXPECT_EQ(reply[0], 's');
             EXPECT_FALSE(SerialFormatOk(reply.substr(1)));
         }},
        {SimFault::NegativeField,
         [](ProbeSimulator &, ProbeLine &l) {
             const std::string total = l.Ask("#00?T*");
             ASSERT_EQ(total.size(), 5u);
             EXPECT_FLOAT_EQ(FloatAt(total, 1), -2500.0f);
             const std::string axes = l.Ask("#00?A*");
             ASSERT_EQ(axes.size(), 13u);
             // Only the middle axis turns negative.
             EXPECT_GT(FloatAt(axes, 1), 0.0f);
             EXPECT_LT(FloatAt(axes, 5), 0.0f);
             EXPECT_GT(FloatAt(axes, 9), 0.0f);
         }},
        {SimFault::BadVersionLength,
         [](ProbeSimulator &, ProbeLine &l) {
             const std::string reply = l.Ask("#00?v*");
             EXPECT_EQ(reply.size(), 17u);
             EXPECT_EQ(reply.substr(0, 11), "vKX380:1.05");
             EXPECT_EQ(reply.back(), ';');
         }},
        {SimFault::AddressError,
         [](ProbeSimulator &s, ProbeLine &l) {
             // The write is refused even though the unlock came just before it, and the address
             // stays 00.
             EXPECT_EQ(l.Ask("#00@c*#00@I07*"), "IERR");
             EXPECT_EQ(s.BusAddress(), "00");
             EXPECT_TRUE(l.Unanswered("#07?s*"));
         }},
        {SimFault::Garbage,
         [](ProbeSimulator &, ProbeLine &l) {
             std::set<size_t> lengths;
             for (int i = 0; i < 6; ++i) {
                 const std::string reply = l.Ask("#00?v*");
                 EXPECT_FALSE(reply.empty());
                 EXPECT_NE(reply, "vKX380:1.05 03/18;");
                 lengths.insert(reply.size());
             }
             // At least two different lengths in six replies show that the garbage varies.
             EXPECT_GT(lengths.size(), 1u);
         }},
        {SimFault::ZeroCorrection,
         [](ProbeSimulator &, ProbeLine &l) {
             // The correction reply is all zeros, while the filter command still answers normally.
             EXPECT_EQ(l.Ask("#00k 5000*"), Bytes({'k', 0, 0, 0, 0}));
             EXPECT_EQ(l.Ask("#00f2*"), "f2");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(SimFaultName(c.fault));
        sim->SetFault(c.fault, 3);
        c.check(*sim, *line);
        // Healthy again once the fault is cleared.
        sim->SetFault(SimFault::None);
        EXPECT_EQ(line->Ask("#00?v*"), "vKX380:1.05 03/18;");
    }
}

TEST(ProbeSimFaultNames, RoundTripAndRejectUnknown)
{
    std::set<std::string> names;
    for (SimFault fault : AllSimFaults()) {
        SimFault parsed = SimFault::Silent;
        // Every name parses back to its own fault, and no two names are the same.
        ASSERT_TRUE(ParseSimFault(SimFaultName(fault), &parsed)) << SimFaultName(fault);
        EXPECT_EQ(parsed, fault);
        names.insert(SimFaultName(fault));
    }
    EXPECT_EQ(names.size(), AllSimFaults().size());
    EXPECT_TRUE(names.count("zero-correction"));
    SimFault untouched = SimFault::Garbage;
    // Parsing is case-sensitive, and a failed parse leaves the output untouched.
    EXPECT_FALSE(ParseSimFault("Silent", &untouched));
    EXPECT_FALSE(ParseSimFault("", &untouched));
    EXPECT_EQ(untouched, SimFault::Garbage);
}

TEST_F(ProbeSimTest, CountsRepliesAndCompleteReadings)
{
    line->Ask("#00?T*");
    line->Ask("#00?A*");
    line->Ask("#00?v*");
    // The 'a' frame gets no reply, so three replies, two of them readings (T and A).
    line->Ask("#00a*");
    EXPECT_EQ(sim->RepliesSent(), 3);
    EXPECT_EQ(sim->ReadingsSent(), 2);

    // A cut T is a reply but not a reading, a dropped A is neither, and a negative A is both:
    // 3+1+0+1 = 5 replies and 2+0+0+1 = 3 readings.
    sim->SetFault(SimFault::CutReply);
    line->Ask("#00?T*");
    sim->SetFault(SimFault::DropEveryNth, 1);
    line->Ask("#00?A*");
    sim->SetFault(SimFault::NegativeField);
    line->Ask("#00?A*");
    EXPECT_EQ(sim->RepliesSent(), 5);
    EXPECT_EQ(sim->ReadingsSent(), 3);
}

TEST_F(ProbeSimTest, FieldsFollowSetFieldsAndVaryConsistently)
{
    // Total 10 gives a T reply of 100; 6² + 0² + 8² is also 100, and the last axis reads back as
    // 8.
    sim->SetFields(10.0f, 6.0f, 0.0f, 8.0f);
    EXPECT_FLOAT_EQ(FloatAt(line->Ask("#00?T*"), 1), 100.0f);
    EXPECT_FLOAT_EQ(FloatAt(line->Ask("#00?A*"), 9), 8.0f);

    ProbeSimConfig config = Unpaced();
    config.varying = true;
    config.seed = 7;
    // A new probe with varying fields and a fixed seed; the total stays within 5% of 50, and each
    // set of axes stays within 1% of its total.
    StartProbe(config, 5);
    std::set<float> totals;
    for (int i = 0; i < 5; ++i) {
        const std::string t = line->Ask("#00?T*"), a = line->Ask("#00?A*");
        ASSERT_EQ(t.size(), 5u);
        ASSERT_EQ(a.size(), 13u);
        const double total = std::sqrt(FloatAt(t, 1));
        const double x = FloatAt(a, 1), y = FloatAt(a, 5), z = FloatAt(a, 9);
        EXPECT_NEAR(total, 50.0, 50.0 * 0.05);
        EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), total, total * 0.01);
        totals.insert(float(total));
    }
    EXPECT_GT(totals.size(), 1u);
}

TEST_F(ProbeSimTest, RawReadingsGoOutAsGiven)
{
    const std::string inf("\x00\x00\x80\x7F", 4), nan("\x00\x00\xC0\x7F", 4), one("\x00\x00\x80\x3F", 4);
    // The T and A replies carry exactly these bytes, with no conversion.
    sim->SetRawReadings(inf, one + nan + one);
    EXPECT_EQ(line->Ask("#00?T*"), "T" + inf);
    EXPECT_EQ(line->Ask("#00?A*"), "A" + one + nan + one);
    EXPECT_EQ(sim->ReadingsSent(), 2);
    // The raw axes are the reading's only: the raw-axes query keeps the fields.
    EXPECT_FLOAT_EQ(FloatAt(line->Ask("#00@q*"), 1), 30.0f);
    // Without them, the fields again.
    sim->SetRawReadings("", "");
    EXPECT_FLOAT_EQ(FloatAt(line->Ask("#00?T*"), 1), 2500.0f);
    EXPECT_FLOAT_EQ(FloatAt(line->Ask("#00?A*"), 1), 30.0f);
}

// A 383-byte block at 9600 baud: about 0.4 s, with no 10 ms pause inside
// (a reader takes 10 ms of silence as the end of a reply).
TEST_F(ProbeSimTest, PacedRepliesLeaveAtLineSpeedWithoutPauses)
{
    // A paced probe with the default settings, on COM6.
    StartProbe(ProbeSimConfig(), 6);
    // The test's own reads may be delayed on a loaded machine: read at
    // real-time priority where allowed, and retry; a real pause in the
    // probe shows in every attempt.
    sched_param priority{};
    priority.sched_priority = sched_get_priority_min(SCHED_FIFO);
    // realTime records whether the priority was raised, so that it is only restored when it was.
    const bool realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;
    bool ok = false;
    std::string report;
    for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
        std::vector<double> times;
        const Clock::time_point sent = Clock::now();
        ASSERT_TRUE(line->Send("#00?P*"));
        const std::string block = line->Read(100, 3000, &times);
        // The 100 ms passed to Read is taken off the elapsed time. 383 bytes at about 1.04 ms each
        // take roughly 400 ms, so 370 to 700 is accepted.
        const double total = MsSince(sent) - 100.0;
        // The wait before the first byte counts as a gap too.
        double maxGap = times.empty() ? 0.0 : times[0];
        for (size_t i = 1; i < times.size(); ++i)
            maxGap = std::max(maxGap, times[i] - times[i - 1]);
        ok = block.size() == 383u && total > 370.0 && total < 700.0 && maxGap < 10.0;
        report += "size " + std::to_string(block.size()) + " took " + std::to_string(total) + " ms, longest gap " +
                  std::to_string(maxGap) + " ms; ";
    }
    if (realTime) {
        priority.sched_priority = 0;
        pthread_setschedparam(pthread_self(), SCHED_OTHER, &priority);
    }
    EXPECT_TRUE(ok) << report;

    // A short reply starts promptly and is not stretched either.
    const Clock::time_point sent = Clock::now();
    ASSERT_TRUE(line->Send("#00?v*"));
    EXPECT_EQ(line->Read(30).size(), 18u);
    // 18 bytes at 1.04 ms take about 19 ms, so anything under 13 ms would mean the reply was not
    // paced.
    EXPECT_GT(MsSince(sent) - 30.0, 13.0);  // 18 bytes at 1.04 ms

    // Pacing can be switched off on a running probe; the whole block then comes within 150 ms.
    sim->SetPacing(false);
    const Clock::time_point fast = Clock::now();
    ASSERT_TRUE(line->Send("#00?P*"));
    EXPECT_EQ(line->Read(30).size(), 383u);
    EXPECT_LT(MsSince(fast) - 30.0, 150.0);
}

// CPU time of the whole process, which includes the simulator's own thread.
double ProcessCpuMs()
{
    timespec t;
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Idle, and while a paced reply trickles out, the probe's thread sleeps.
TEST_F(ProbeSimTest, WaitsWithoutSpinning)
{
    StartProbe(ProbeSimConfig(), 7);
    const double idleStart = ProcessCpuMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Under 30 ms of CPU in 300 ms of idle time means the probe thread is blocking, not polling.
    EXPECT_LT(ProcessCpuMs() - idleStart, 30.0);

    const double busyStart = ProcessCpuMs();
    ASSERT_TRUE(line->Send("#00?P*"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(line->Read(30).size(), 383u);
    EXPECT_LT(ProcessCpuMs() - busyStart, 100.0);
}

TEST_F(ProbeSimTest, WireLogRecordsEveryFrameWithItsTime)
{
    const std::string logPath = dir.Path() + "/wire.log";
    line->Ask("#00?v*");
    // The log file is set after the first frame, yet the file must hold that frame as well.
    sim->SetWireLogFile(logPath);

    // WaitForFrame wakes as the frame comes, and times out when it does not.
    std::thread sender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        line->Send("#07?T*#00?T*");
    });
    const Clock::time_point waited = Clock::now();
    EXPECT_TRUE(sim->WaitForFrame("#00?T*", 3000));
    EXPECT_LT(MsSince(waited), 2000.0);
    sender.join();
    const Clock::time_point timedOut = Clock::now();
    // The call must time out instead of returning early; 140 ms leaves room for timer slack.
    EXPECT_FALSE(sim->WaitForFrame("#00?T*", 150, 2));
    EXPECT_GE(MsSince(timedOut), 140.0);
    // Drains the T reply so that it does not reach a later read.
    line->Read();

    const std::vector<WireLogEntry> log = sim->WireLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].frame, "#00?v*");
    EXPECT_EQ(log[1].frame, "#07?T*");  // also frames to other addresses
    EXPECT_EQ(log[2].frame, "#00?T*");
    EXPECT_GE(log[0].seconds, 0.0);
    // The sender's 50 ms delay shows as at least 40 ms between the logged times.
    EXPECT_GT(log[2].seconds - log[0].seconds, 0.04);
    EXPECT_EQ(sim->CountFrames("#00?T*"), 1);

    std::ifstream file(logPath);
    std::vector<std::string> lines;
    for (std::string text; std::getline(file, text);)
        lines.push_back(text);
    ASSERT_EQ(lines.size(), 3u);
    char expected[64];
    // Each file line is the time with three decimals, a space and the frame.
    std::snprintf(expected, sizeof expected, "%.3f #00?T*", log[2].seconds);
    EXPECT_EQ(lines[2], expected);
    EXPECT_EQ(lines[0].substr(lines[0].find('.') + 4), " #00?v*");

    // Clearing the log also resets CountFrames.
    sim->ClearWireLog();
    EXPECT_TRUE(sim->WireLog().empty());
    EXPECT_EQ(sim->CountFrames("#00?T*"), 0);
}

TEST_F(ProbeSimTest, ReopenedPortIsStillAnsweredOnARawLine)
{
    line->Close();
    // A program that takes the line as it finds it gets raw 9600 8N1, also
    // after an earlier program has closed it.
    for (int open = 0; open < 2; ++open) {
        // A plain open, with no settings applied, must already find the line raw at 9600 baud, 8
        // data bits, no parity and one stop bit.
        const int fd = ::open(sim->LinkPath().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        termios tio;
        ASSERT_EQ(::tcgetattr(fd, &tio), 0);
        ::close(fd);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        EXPECT_EQ(tio.c_iflag & (ICRNL | IXON | ISTRIP), 0u);
        EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | CSTOPB), unsigned(CS8));
        EXPECT_EQ(::cfgetispeed(&tio), speed_t(B9600));
    }
    line.reset(new ProbeLine(sim->LinkPath()));
    ASSERT_TRUE(line->Open());
    EXPECT_EQ(line->Ask("#00?s*"), "s123AB01234");
}

TEST_F(ProbeSimTest, StopDropsTheLineAndStartMakesANewProbe)
{
    const std::string link = sim->LinkPath();
    line->Ask("#00!*");
    // Stop removes the link and hangs up the line, so the reader sees a hangup.
    sim->Stop();
    EXPECT_FALSE(sim->Running());
    struct stat st;
    EXPECT_NE(::lstat(link.c_str(), &st), 0) << "link left behind";
    line->Read(20, 500);
    EXPECT_TRUE(line->HungUp());

    // A stale link of an earlier run is replaced.
    ASSERT_EQ(::symlink("/nonexistent/pts", link.c_str()), 0);
    // Start replaces the dangling link with a fresh one at the same path.
    ASSERT_TRUE(sim->Start(dir.Path(), 4)) << sim->ErrorText();
    EXPECT_TRUE(sim->Running());
    EXPECT_EQ(sim->LinkPath(), link);
    char target[256] = {};
    ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), sim->SlavePath());
    // A restart gives a new probe: switched on again, with an empty log and counters from zero.
    EXPECT_FALSE(sim->SwitchedOff());
    EXPECT_TRUE(sim->WireLog().empty());
    line.reset(new ProbeLine(link));
    EXPECT_EQ(line->Ask("#00?v*").size(), 18u);
    EXPECT_EQ(sim->RepliesSent(), 1);
}

TEST(ProbeSimStart, FailsCleanlyWhenTheNameIsTaken)
{
    TempDir dir;
    const std::string taken = dir.Path() + "/COM2";
    { std::ofstream(taken) << "not a link"; }
    // The name is taken by a regular file; Start must fail with an error text and leave that file
    // in place.
    ProbeSimulator sim(Unpaced());
    EXPECT_FALSE(sim.Start(dir.Path(), 2));
    EXPECT_FALSE(sim.ErrorText().empty());
    EXPECT_FALSE(sim.Running());
    struct stat st;
    ASSERT_EQ(::lstat(taken.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

// A program in a forked child: it opens the line and then takes one step at
// a time as the test asks, answering each. An ordinary user's program opens
// the line as it is; root's opens it as every program here does (the port
// lock, then the line made exclusive).
class LineHolder {
public:
    // Step bytes that the parent sends down the pipe; End, or a closed pipe, makes the child exit.
    enum Step : char { MakeExclusive = 'x', CloseLine = 'c', End = 'e' };
    enum class Whose { OrdinaryUser, RootWithPortLock };

    // The child acknowledges with one byte after opening and after each step, and Done waits for
    // that byte.
    explicit LineHolder(const std::string &link, Whose whose = Whose::OrdinaryUser)
    {
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return;
        auto program = [&] {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            SerialLine port;
            int fd = -1;
            // Root's variant opens through SerialLine, which takes the port lock, and uses its
            // descriptor.
            if (whose == Whose::RootWithPortLock)
                fd = port.Open(link) ? int(port.NativeHandle()) : -1;
            else
                fd = ::open(link.c_str(), O_RDWR | O_NOCTTY);
            if (fd < 0)
                return 1;
            for (;;) {
                (void)!::write(fromChild[1], "", 1);
                char step = End;
                if (::read(toChild[0], &step, 1) != 1 || step == End)
                    return 0;  // whatever it still holds, the kernel closes
                // A failed TIOCEXCL ends the child with code 1, so the acknowledgement never
                // comes.
                if (step == MakeExclusive && ::ioctl(fd, TIOCEXCL) != 0)
                    return 1;
                if (step == CloseLine)
                    ::close(fd);
            }
        };
        if (whose == Whose::OrdinaryUser) {
            pid = ordinaryuser::Start(program);
        } else {
            // Flushing first keeps buffered output from being written by both processes.
            std::fflush(nullptr);
            pid = ::fork();
            if (pid == 0)
                ::_exit(program());
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
    }
    // The child is killed and reaped before the pipes are closed.
    ~LineHolder()
    {
        Kill();
        ::close(toChild[1]);
        ::close(fromChild[0]);
    }

    // The line open, or the step taken.
    bool Done()
    {
        char answer;
        return ::read(fromChild[0], &answer, 1) == 1;
    }
    bool Tell(Step step) { return ::write(toChild[1], &step, 1) == 1; }
    bool Do(Step step) { return Tell(step) && Done(); }
    int Wait()
    {
        const int status = ordinaryuser::Wait(pid);
        pid = -1;
        return status;
    }
    void Kill()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            Wait();
        }
    }

private:
    int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
    pid_t pid = -1;
};

// Exit codes of NextProgram's child process.
enum Next { Reached = 0, Busy = 1, NoAnswer = 2 };

// The next program of an ordinary user: it tries to open the line for up to
// a second and asks the probe for its version.
int NextProgram(const std::string &link)
{
    // Retries every 10 ms for as long as the open fails with EBUSY, up to one second. Any other
    // failure, or a longer wait, counts as Busy.
    return ordinaryuser::Run([&] {
        const Clock::time_point start = Clock::now();
        for (;;) {
            ProbeLine line(link);
            if (line.Open())
                return line.Ask("#00?v*") == "vKX380:1.05 03/18;" ? int(Reached) : int(NoAnswer);
            if (errno != EBUSY || MsSince(start) > 1000)
                return int(Busy);
            ::usleep(10000);
        }
    });
}

// Programs of an ordinary user open the line, and one makes it exclusive as
// Qt SerialPort does. Then they end without giving the flag back (killed, or
// ended without closing), close it, or keep it while someone else opens and
// closes the line. Then comes the next program of the same user.
TEST(ProbeSimLine, FreeForTheNextProgramOfAnOrdinaryUser)
{
    // Each case says whether the probe frees the line after a close and which result the next
    // program must get.
    enum class Holders { Killed, ExitedHoldingFlag, Running, TwoClosingAtOnce };
    const struct Case {
        const char *name;
        Holders holders;
        bool freeLineAfterClose;
        int next;
    } cases[] = {
        {"killed", Holders::Killed, true, Reached},
        {"exited holding the flag", Holders::ExitedHoldingFlag, true, Reached},
        {"running while another open closes", Holders::Running, true, Busy},
        {"killed, line not freed by the probe", Holders::Killed, false, Busy},
        // The second opened before the first made the line exclusive; both
        // close and keep running.
        {"two programs close at once", Holders::TwoClosingAtOnce, true, Reached},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ProbeSimConfig config = Unpaced();
        config.freeLineAfterClose = c.freeLineAfterClose;
        ProbeSimulator sim(config);
        ASSERT_TRUE(sim.Start(dir.Path(), 5)) << sim.ErrorText();
        // Gives the pseudo-terminal to the ordinary user, so that the user's programs can open it.
        ASSERT_TRUE(ordinaryuser::HandLineTo(sim.SlavePath(), dir.Path()));
        const std::string link = sim.LinkPath();

        LineHolder first(link);
        ASSERT_TRUE(first.Done()) << "the holder did not open the line";
        std::unique_ptr<LineHolder> second;
        if (c.holders == Holders::TwoClosingAtOnce) {
            second.reset(new LineHolder(link));
            ASSERT_TRUE(second->Done()) << "the second holder did not open the line";
        }
        // The line is exclusive before the holder ends, closes or keeps running.
        ASSERT_TRUE(first.Do(LineHolder::MakeExclusive));
        switch (c.holders) {
        case Holders::Killed:
            first.Kill();
            break;
        case Holders::ExitedHoldingFlag:
            ASSERT_TRUE(first.Tell(LineHolder::End));
            EXPECT_EQ(first.Wait(), 0);
            break;
        case Holders::Running:
            // The extra open and close must not free a line that a running holder keeps.
            ProbeLine(link).Close();  // root may open it: one more open and close
            break;
        case Holders::TwoClosingAtOnce:
            ASSERT_TRUE(first.Tell(LineHolder::CloseLine) && second->Tell(LineHolder::CloseLine));
            ASSERT_TRUE(first.Done() && second->Done());
            break;
        }

        EXPECT_EQ(NextProgram(link), c.next);
    }
}

// The virtual probe of an ordinary user may not look into root's processes.
// A program of root's that holds the port as every program here does (its
// lock file and the exclusive flag) keeps the line while it runs, also when
// someone else opens and closes the line meanwhile; killed, it leaves the
// line free. So does a killed program of the probe's own user.
TEST(ProbeSimLine, ProbeOfAnOrdinaryUserFreesOnlyALineThatNobodyHolds)
{
    // Without root, there is no other user to play.
    if (!ordinaryuser::Dropping())
        GTEST_SKIP() << "needs root to play the other user";
    enum class Holder { RootRunning, RootKilled, OwnUserKilled };
    const struct Case {
        const char *name;
        Holder holder;
        int next;
    } cases[] = {
        {"root's program running", Holder::RootRunning, Busy},
        {"root's program killed", Holder::RootKilled, Reached},
        {"a program of the probe's user killed", Holder::OwnUserKilled, Reached},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string ports = dir.Path() + "/ports";
        // The ports folder belongs to the user, who creates the COM5 link in it, and the parent
        // folder has to be readable.
        ASSERT_EQ(::mkdir(ports.c_str(), 0755), 0);
        ASSERT_EQ(::chown(ports.c_str(), ordinaryuser::Uid(), ordinaryuser::Gid()), 0);
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);

        // The probe runs as the user, in a child that tells its line and then
        // answers until it is killed.
        int told[2];
        ASSERT_EQ(::pipe(told), 0);
        // The simulator lives in its own process, running as the user, and reports its
        // pseudo-terminal path over the pipe.
        const pid_t probe = ordinaryuser::Start([&] {
            ::close(told[0]);
            ProbeSimulator sim(Unpaced());
            if (!sim.Start(ports, 5))
                return 1;
            const std::string slave = sim.SlavePath();
            (void)!::write(told[1], slave.c_str(), slave.size());
            ::close(told[1]);
            ::pause();
            return 0;
        });
        ::close(told[1]);
        // Kills and reaps the probe on every way out of the case, including a failed ASSERT.
        struct Ender {
            pid_t pid;
            ~Ender()  // whatever the checks find
            {
                ::kill(pid, SIGKILL);
                ordinaryuser::Wait(pid);
            }
        } ender{probe};
        // At most 63 bytes, and the zeroed buffer keeps the path terminated.
        char slave[64] = {};
        const bool started = ::read(told[0], slave, sizeof slave - 1) > 0;
        ::close(told[0]);
        ASSERT_TRUE(started) << "the probe did not start";
        // Removed before and after each case, so that a lock left by an earlier case does not make
        // the line look busy.
        ordinaryuser::RemoveStaleLock(slave);
        const std::string link = ports + "/COM5";

        {
            const bool ownUser = c.holder == Holder::OwnUserKilled;
            LineHolder holder(link, ownUser ? LineHolder::Whose::OrdinaryUser : LineHolder::Whose::RootWithPortLock);
            EXPECT_TRUE(holder.Done()) << "the program did not open the line";
            if (ownUser) {
                // The probe's own user takes the exclusive flag directly; root's SerialLine open
                // already did so.
                EXPECT_TRUE(holder.Do(LineHolder::MakeExclusive));
            }
            if (c.holder == Holder::RootRunning)
                ProbeLine(link).Close();  // root's open and close: a look
            else
                holder.Kill();
            EXPECT_EQ(NextProgram(link), c.next);
        }
        ordinaryuser::RemoveStaleLock(slave);
    }
}

}  // namespace
