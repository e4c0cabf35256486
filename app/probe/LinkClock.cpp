/*
 * Adds the test offset, turned from milliseconds into microseconds, to the steady clock before
 * scaling the sum to seconds.
 */
#include "LinkClock.h"

#include <chrono>

#include "CommonRoutines.h"

double LinkSeconds()
{
    using namespace std::chrono;
    const qint64 us = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count()
                      + CommonRoutines::MonotonicOffsetMs() * 1000;
    return static_cast<double>(us) / 1e6;
}
