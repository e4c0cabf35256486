// Times the driver library against the virtual probe with 9600-baud
// pacing and prints the medians against the wire time of each call's
// replies. The probe paces its replies; the pty hands the commands over at
// once, so the replies are the time the line imposes, and a ratio of 1.0 is
// as fast as a call can be.
#include "TVX_KX38X.h"

#include "ProbeProtocol.h"
#include "ProbeSimulator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double WireMs(size_t bytes) { return bytes * kx38x::kByteTimeUs / 1000.0; }

void Report(const char *what, const std::vector<double> &ms, size_t bytes)
{
    const double median = Median(ms);
    const double wire = WireMs(bytes);
    std::printf("%-20s median %8.2f ms  min %8.2f  max %8.2f  replies' wire time (%zu bytes) %8.2f ms  "
                "ratio %.3f  (1.0: the line's own time; target 1.2) %s\n",
                what, median, *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), bytes,
                wire, median / wire, median / wire <= 1.2 ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char **argv)
{
    const int reads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 101;
    const int opens = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;

    char folder[] = "/tmp/kx38x-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("KX38X_PORTS", folder, 1);
    kx38x::ProbeSimConfig config;
    config.pacing = true;
    kx38x::ProbeSimulator sim(config);
    if (!sim.Start(folder, 1)) {
        std::fprintf(stderr, "simulator: %s\n", sim.ErrorText().c_str());
        return 1;
    }

    // TVX_CreateProbe: the 18-byte version reply and the 383-byte block.
    const size_t createBytes = kx38x::kVersionReplySize + kx38x::kProbeDataReplySize;
    std::vector<double> createMs;
    int handle = -1;
    for (int i = 0; i < opens; ++i) {
        const auto start = Clock::now();
        const int status = TVX_CreateProbe("KX381", &handle, "COM1");
        createMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (status != AllOk) {
            std::fprintf(stderr, "TVX_CreateProbe: status %d\n", status);
            return 1;
        }
        if (i + 1 < opens)
            TVX_RemoveProbe(handle);
    }

    // TVX_ReadTotalField: the 5-byte reply.
    const size_t totalBytes = kx38x::kTotalReplySize;
    std::vector<double> totalMs;
    for (int i = 0; i < reads; ++i) {
        float total = 0;
        const auto start = Clock::now();
        const int status = TVX_ReadTotalField(handle, &total);
        totalMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (status != AllOk) {
            std::fprintf(stderr, "TVX_ReadTotalField: status %d\n", status);
            return 1;
        }
    }
    TVX_RemoveProbe(handle);
    sim.Stop();
    rmdir(folder);

    std::printf("virtual probe, replies paced at 9600 baud (commands pass unpaced), %d total-field reads, %d opens\n",
                reads, opens);
    Report("TVX_ReadTotalField", totalMs, totalBytes);
    Report("TVX_CreateProbe", createMs, createBytes);
    return 0;
}
