// A wait that sleeps in the event dispatcher instead of waking on a short
// tick: the programs' waits cost no CPU between events.
#pragma once

#include <QTimer>

class EventWait {
public:
    EventWait();

    // Blocks until an event comes (input, a timer of any window, bytes on a
    // port) or maxMs have passed, and handles what came.
    void Pass(int maxMs);

private:
    QTimer bound;
};
