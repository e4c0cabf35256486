/*
 * Routes the low-level events of the two entry fields to the window's handlers. Classify reduces
 * an event to a click, a focus loss, a Return or Enter key, or nothing. Each filter maps those
 * three onto owner's Click_, FocusOut_ and KeyPress_ handlers of its field and consumes them.
 * Every other event goes on to QObject::eventFilter.
 */
#include "EntryEventFilters.h"

#include <QEvent>
#include <QKeyEvent>

#include "GuiKX38x.h"

namespace {

enum class EntryEvent { None, Click, FocusOut, Confirm };

EntryEvent Classify(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return EntryEvent::Click;
    case QEvent::FocusOut:
        return EntryEvent::FocusOut;
    case QEvent::KeyPress: {
        const int key = static_cast<const QKeyEvent *>(event)->key();
        // Key_Enter is the keypad key and Key_Return the main one; any other key is classed None
        // and reaches the field unchanged.
        return key == Qt::Key_Return || key == Qt::Key_Enter ? EntryEvent::Confirm : EntryEvent::None;
    }
    default:
        return EntryEvent::None;
    }
}

}  // namespace

TxtFreqEventFilter::TxtFreqEventFilter(GuiKX38x *owner, QObject *parent) : QObject(parent), owner(owner) {}

bool TxtFreqEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (Classify(event)) {
    case EntryEvent::Click:
        owner->Click_txtFreq();
        // Returning true consumes the event, so the field itself never sees the press; the handler
        // takes its place.
        return true;
    case EntryEvent::FocusOut:
        owner->FocusOut_txtFreq();
        return true;
    case EntryEvent::Confirm:
        owner->KeyPress_txtFreq();
        return true;
    case EntryEvent::None:
        break;
    }
    // Events of no interest go to the base class, which lets them reach the field.
    return QObject::eventFilter(watched, event);
}

TxtRateEventFilter::TxtRateEventFilter(GuiKX38x *owner, QObject *parent) : QObject(parent), owner(owner) {}

bool TxtRateEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (Classify(event)) {
    case EntryEvent::Click:
        owner->Click_txtRate();
        return true;
    case EntryEvent::FocusOut:
        owner->FocusOut_txtRate();
        return true;
    case EntryEvent::Confirm:
        owner->KeyPress_txtRate();
        return true;
    case EntryEvent::None:
        break;
    }
    return QObject::eventFilter(watched, event);
}
