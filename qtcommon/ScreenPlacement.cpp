#include "ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect KeptInside(const QRect &wanted, const QRect &area)
{
    QRect r = wanted;
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

void KeepOnScreen(QWidget *window, const QPoint &reference)
{
    QScreen *screen = QGuiApplication::screenAt(reference);
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    // The frame the window system draws around the window counts too; it is
    // known once the window has been shown.
    const QRect frame = window->frameGeometry();
    const QRect inside = KeptInside(frame, screen->availableGeometry());
    if (inside.topLeft() != frame.topLeft())
        window->move(window->pos() + (inside.topLeft() - frame.topLeft()));
}
