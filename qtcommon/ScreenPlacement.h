// Windows placed relative to another window stay inside the screen.
#pragma once

#include <QRect>

class QWidget;

// `wanted` moved (not resized) so that it lies inside `area` as far as it
// can; a rectangle larger than the area keeps the area's top-left corner.
QRect KeptInside(const QRect &wanted, const QRect &area);

// Moves `window` inside the available area of the screen that shows the
// point `reference` (the window it is placed against), or of the window's
// own screen when no screen shows that point. Call it after placing the
// window.
void KeepOnScreen(QWidget *window, const QPoint &reference);
