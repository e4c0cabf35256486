#include "LinkClock.h"

#include <QDateTime>

#include <chrono>
#include <limits>

#include "CommonRoutines.h"

LinkTime LinkNow()
{
    // The poll loop asks many times a millisecond: the local midnight is
    // worked out once a day (or when the clock jumps), the rest is
    // arithmetic on the system clock.
    static qint64 dayStartUs = 0, nextDayStartUs = 0;
    static qint64 offsetSeen = std::numeric_limits<qint64>::min();
    static QDate day;
    using namespace std::chrono;
    const qint64 offsetMs = CommonRoutines::ClockOffsetMs();
    const qint64 us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() + offsetMs * 1000;
    if (offsetMs != offsetSeen || us < dayStartUs || us >= nextDayStartUs) {
        day = QDateTime::fromMSecsSinceEpoch(us / 1000).date();
        dayStartUs = QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch() * 1000;
        nextDayStartUs = QDateTime(day.addDays(1), QTime(0, 0)).toMSecsSinceEpoch() * 1000;
        offsetSeen = offsetMs;
    }
    return {static_cast<double>(us - dayStartUs) / 1e6, day};
}
