// The probe link's clock: seconds on a monotonic clock, in double precision
// at microsecond resolution. Every interval of the link (the step and
// battery/temperature times, the reply window, the waits) is timed on it, so
// that a clock set back or forward by hand or by a time sync neither stops
// nor hurries the readings; the time of day is only for what is shown or
// written. Tests move it forward with CommonRoutines::SetMonotonicOffsetMs.
#pragma once

double LinkSeconds();
