/*
 * Keeps one ring of recent values for each reading channel and returns their mean. A ring empties
 * itself when the requested length changes or after RestartAllAverages, and only the total channel
 * marks the shared AverageFull once its ring wraps.
 */
#include "RunningAverage.h"

AveragingData Averaging;

float FeedAverage(AverageRing &ring, float value, short length, bool &full, bool totalChannel, bool *resized)
{
    // The length comes from the settings file and the averaging window;
    // anything outside the ring would write past it.
    if (length < 1)
        length = 1;
    if (length > MaxAverageLength)
        length = MaxAverageLength;
    if (resized)
        *resized = false;
    if (ring.index < 0) {
        ring.values[0] = 0;
        ring.index = 0;
        ring.lengthMinusOne = 0;
    }
    // A new length zeroes the ring and clears full, so the mean starts again from this value.
    if (ring.lengthMinusOne != length - 1) {
        ring.lengthMinusOne = static_cast<short>(length - 1);
        for (short i = 0; i < length; ++i)
            ring.values[i] = 0;
        ring.index = 0;
        full = false;
        if (resized)
            *resized = true;
    }
    const short slot = static_cast<short>(ring.index % length);
    ring.values[slot] = value;
    float sum = 0;
    for (short i = 0; i < length; ++i)
        sum += ring.values[i];
    // Until the total ring first wraps, the sum is divided by the values fed since the restart;
    // for example, with length 4 the third value has index 2 and divisor 3.
    const int divisor = full ? length : ring.index + 1;
    if (slot == length - 1) {
        ring.index = 0;
        if (totalChannel)
            full = true;
    } else {
        ring.index = static_cast<short>(ring.index + 1);
    }
    return sum / static_cast<float>(divisor);
}

void RestartAllAverages(AveragingData &averaging)
{
    averaging.X.index = averaging.Y.index = averaging.Z.index = averaging.Total.index = -1;
    averaging.AverageFull = false;
}
