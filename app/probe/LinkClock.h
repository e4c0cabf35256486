// The probe link's seconds-of-day clock: the clock of CommonRoutines (test
// offset included) at microsecond resolution. Single-precision seconds of
// day lose 4 to 8 ms in the afternoon, as much as the 10 ms silence that
// ends a reply, so the link paces itself in double precision.
#pragma once

#include <QDate>

struct LinkTime {
    double seconds;  // since local midnight
    QDate date;
};

LinkTime LinkNow();
inline double LinkSeconds() { return LinkNow().seconds; }
