#include "EntryEventFilters.h"

#include "GuiKX38x.h"

TxtFreqEventFilter::TxtFreqEventFilter(GuiKX38x *owner, QObject *parent) : QObject(parent), owner(owner) {}

bool TxtFreqEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    return QObject::eventFilter(watched, event);
}

TxtRateEventFilter::TxtRateEventFilter(GuiKX38x *owner, QObject *parent) : QObject(parent), owner(owner) {}

bool TxtRateEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    return QObject::eventFilter(watched, event);
}
