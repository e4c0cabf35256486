// The running averages of the four reading channels (X, Y, Z, total).
#pragma once

constexpr short MaxAverageLength = 64;

// One channel's ring of the last N values.
struct AverageRing {
    float values[MaxAverageLength] = {};
    short index = -1;          // -1: empty, starts again at the next value
    short lengthMinusOne = 0;  // N - 1 the ring was last sized for
};

struct AveragingData {
    short AverageLength = 1;    // N: 1, 4, 16, 32 or 64
    bool AverageFull = false;   // the rings hold N values
    bool AverageOkShown = false;
    short AverageOkPending = 0; // the one-second "OK" timer runs
    AverageRing X, Y, Z, Total;
};

extern AveragingData Averaging;

// Feeds value into ring and returns the mean of the values held. `full` is
// the shared AverageFull; only the total channel sets it when the ring
// wraps. `resized` is set when the ring restarted for a new length.
float FeedAverage(AverageRing &ring, float value, short length, bool &full, bool totalChannel, bool *resized);

// Empties the four rings (they restart at their next value) and clears
// AverageFull.
void RestartAllAverages(AveragingData &averaging);
