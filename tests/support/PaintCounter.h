// Counts the paints of one widget. It watches the whole application, ahead
// of the program's own application-wide filters (the text fitting takes the
// paints of eliding labels before the widget sees them).
#pragma once

#include <QCoreApplication>
#include <QEvent>

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject *watched) : watched(watched) { qApp->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == watched && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QObject *watched;
};
