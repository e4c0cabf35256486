/*
 * Bounds each event-dispatcher sleep with a precise single-shot timer, so Pass returns by maxMs
 * even when no other event comes.
 */
#include "EventWait.h"

#include <QCoreApplication>
#include <QEventLoop>

EventWait::EventWait()
{
    bound.setTimerType(Qt::PreciseTimer);
    bound.setSingleShot(true);
}

void EventWait::Pass(int maxMs)
{
    bound.start(qMax(1, maxMs));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Stopped so that, after a wake by another event, no pending timeout lingers to cut short a
    // later wait.
    bound.stop();
}
