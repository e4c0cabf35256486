#include "LinkClock.h"

#include <QDateTime>

#include <chrono>

#include "CommonRoutines.h"

LinkTime LinkNow()
{
    using namespace std::chrono;
    const qint64 us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()
                      + CommonRoutines::ClockOffsetMs() * 1000;
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(us / 1000);
    return {t.time().msecsSinceStartOfDay() / 1000.0 + static_cast<double>(us % 1000) / 1e6, t.date()};
}
