/*
 * Thin Qt widgets for the address window: the text box reports keys as character codes and maps a
 * 0-based selection start and length onto QLineEdit, and the button re-emits clicked as Click.
 */
#include "XPControls.h"

#include <QKeyEvent>

XPFrame::XPFrame(QWidget *parent) : QGroupBox(parent) {}

XPTextBox::XPTextBox(QWidget *parent) : QLineEdit(parent) {}

int XPTextBox::SelStart() const
{
    // With nothing selected the cursor position is the start, so SetSelLength selects forward from
    // the cursor.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void XPTextBox::SetSelStart(int start)
{
    deselect();
    setCursorPosition(start);
}

void XPTextBox::SetSelLength(int length)
{
    const int start = SelStart();
    if (length <= 0)
        deselect();
    else
        setSelection(start, length);
}

void XPTextBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Enter is reported as 13 and accepted without calling QLineEdit, so the base class never
    // handles this key.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit KeyPress(13);
        event->accept();
        return;
    }
    const QString text = event->text();
    // Only single characters below code 256 are reported, and before QLineEdit inserts them, so a
    // slot sees the text as it was before the key.
    if (text.size() == 1 && text.at(0).unicode() < 256)
        emit KeyPress(text.at(0).unicode());
    QLineEdit::keyPressEvent(event);
}

XPButton::XPButton(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &XPButton::Click);
}
