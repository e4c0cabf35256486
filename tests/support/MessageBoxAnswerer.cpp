/*
 * A 20 ms timer drives Check, which takes the active modal widget or else the first visible
 * message box and records it once as a SeenBox. Check then calls the onSeen_ callback and hands
 * AnswerWidget the next queued answer, or a default Reject answer marked as not queued.
 * AnswerWidget picks its action by the widget's class. current_ holds the widget last answered,
 * and the event filter installed on it clears current_ when the widget hides, so a later showing
 * counts as new. Timer ticks only run while events are processed, which WaitForCount does.
 */
#include "MessageBoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QThread>

MessageBoxAnswerer::Answer MessageBoxAnswerer::Button(QMessageBox::StandardButton button)
{
    Answer a;
    a.kind = Answer::PressButton;
    a.button = button;
    return a;
}

MessageBoxAnswerer::Answer MessageBoxAnswerer::File(const QString &fileName)
{
    Answer a;
    a.kind = Answer::FileName;
    a.fileName = fileName;
    return a;
}

MessageBoxAnswerer::Answer MessageBoxAnswerer::PickColour(const QColor &colour)
{
    Answer a;
    a.kind = Answer::Colour;
    a.colour = colour;
    return a;
}

MessageBoxAnswerer::Answer MessageBoxAnswerer::AcceptIt()
{
    Answer a;
    a.kind = Answer::Accept;
    return a;
}

// A default-constructed Answer already has kind Reject.
MessageBoxAnswerer::Answer MessageBoxAnswerer::RejectIt() { return Answer(); }

MessageBoxAnswerer::MessageBoxAnswerer(QObject *parent) : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, &MessageBoxAnswerer::Check);
    timer_.start(20);
}

MessageBoxAnswerer::~MessageBoxAnswerer() = default;

bool MessageBoxAnswerer::WaitForCount(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Each pass processes events for up to 5 ms, so the timer can fire, then sleeps 1 ms; with
    // timeoutMs 0 no events are processed and the count is only checked.
    while (Count() < count && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return Count() >= count;
}

QList<QMessageBox *> MessageBoxAnswerer::BoxesShown()
{
    QList<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            boxes << box;
    return boxes;
}

void MessageBoxAnswerer::Check()
{
    QWidget *widget = QApplication::activeModalWidget();
    if (!widget)
        widget = BoxesShown().value(0);  // one that does not block the program
    // A window left alone stays visible and active across ticks; matching current_ keeps it from
    // being recorded again every 20 ms.
    if (!widget || widget == current_ || !widget->isVisible())
        return;
    current_ = widget;
    // A box shown again later (the same object) is answered again.
    widget->installEventFilter(this);

    SeenBox box;
    box.className = QString::fromLatin1(widget->metaObject()->className());
    box.title = widget->windowTitle();
    if (auto *mb = qobject_cast<QMessageBox *>(widget)) {
        box.text = mb->text();
        box.icon = mb->icon();
    }
    widget->grab();  // as the screen draws it, with every paint-time change
    for (const QLabel *label : widget->findChildren<QLabel *>())
        if (label->isVisibleTo(widget) && !label->text().isEmpty())
            box.labels.append({label->text(), label->font().pointSizeF()});
    seen_.append(box);
    if (onSeen_)
        onSeen_(box);

    // The queue is used up only by seen boxes, one answer each, in order; with it empty the answer
    // is a default Reject passed as not queued.
    const bool queued = !queue_.isEmpty();
    AnswerWidget(widget, queued ? queue_.takeFirst() : Answer(), queued);
}

bool MessageBoxAnswerer::eventFilter(QObject *watched, QEvent *event)
{
    // Returning the base result lets the Hide event through unchanged.
    if (event->type() == QEvent::Hide && watched == current_) {
        watched->removeEventFilter(this);
        current_ = nullptr;
    }
    return QObject::eventFilter(watched, event);
}

void MessageBoxAnswerer::AnswerWidget(QWidget *widget, const Answer &answer, bool queued)
{
    if (auto *mb = qobject_cast<QMessageBox *>(widget)) {
        QAbstractButton *button = nullptr;
        // A queued button is pressed only for a PressButton answer; a button the box lacks, any
        // other kind or no queue falls back to the default button, then the first, and a box with
        // no buttons is rejected.
        if (queued && answer.kind == Answer::PressButton)
            button = mb->button(answer.button);
        if (!button)
            button = mb->defaultButton();
        if (!button && !mb->buttons().isEmpty())
            button = mb->buttons().first();
        if (button)
            button->click();
        else
            mb->reject();
        return;
    }
    if (auto *fd = qobject_cast<QFileDialog *>(widget)) {
        // Only FileName and Accept answers accept; every other kind, the default Reject included,
        // rejects.
        if (answer.kind == Answer::FileName) {
            // selectFile leaves a file-name field that has the focus as
            // it is (the dialog's proposed name would be saved instead).
            if (QWidget *focused = fd->focusWidget())
                focused->clearFocus();
            fd->selectFile(answer.fileName);
            static_cast<QDialog *>(fd)->accept();
        } else if (answer.kind == Answer::Accept) {
            static_cast<QDialog *>(fd)->accept();
        } else {
            static_cast<QDialog *>(fd)->reject();
        }
        return;
    }
    if (auto *cd = qobject_cast<QColorDialog *>(widget)) {
        if (answer.kind == Answer::Colour) {
            cd->setCurrentColor(answer.colour);
            cd->accept();
        } else if (answer.kind == Answer::Accept) {
            cd->accept();
        } else {
            cd->reject();
        }
        return;
    }
    // Any other modal window (a progress window, say) is one of the
    // program's own: it is left alone unless an answer was queued for it.
    if (!queued)
        return;
    // A queued Reject rejects a dialog and any other kind accepts it; a window that is not a
    // QDialog is closed whatever was queued.
    if (auto *dialog = qobject_cast<QDialog *>(widget)) {
        if (answer.kind == Answer::Reject)
            dialog->reject();
        else
            dialog->accept();
        return;
    }
    widget->close();
}
