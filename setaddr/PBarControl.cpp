/*
 * Sets up the connection bar full, at 10 of a 0 to 10 range, with no text, drawn in blue shades by
 * a style sheet.
 */
#include "PBarControl.h"

PBarControl::PBarControl(QWidget *parent) : QProgressBar(parent)
{
    setRange(0, 10);
    setValue(10);
    setTextVisible(false);
    setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid #4a6f9f; background: #e6eef8; }"
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #9cc3f0, stop:0.5 #3d7cc9, stop:1 #1f5aa6); }"));
}
