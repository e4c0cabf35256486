// Test helper: answers the modal dialogs that the code under test opens.
//
// While it exists, a timer (every 20 ms) looks at
// QApplication::activeModalWidget(), and when there is none, at a message box
// shown without blocking (show() rather than exec()). For each new one it
// records what it saw (class, title, text) and answers it with the next
// queued answer, or with the default answer when the queue is empty:
//  - QMessageBox: presses the button of the given standard button (default
//    answer: the box's default button, else its first button);
//  - QFileDialog: selects the given file name and accepts (default:
//    rejects);
//  - QColorDialog: sets the given colour and accepts (default: rejects);
//  - any other modal window: accepted, rejected or closed as queued; with
//    nothing queued it is only recorded and left alone (it is one of the
//    program's own windows, a progress window, say).
//
//   MessageBoxAnswerer answerer;
//   answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::No));
//   window.close();                          // shows "Sure to ...?"
//   QCOMPARE(answerer.Seen().value(0).text, "Sure to switch WinKX380 OFF?");
#pragma once

#include <QColor>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class MessageBoxAnswerer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        enum Kind { PressButton, FileName, Colour, Accept, Reject } kind = Reject;
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        QString fileName;
        QColor colour;
    };
    static Answer Button(QMessageBox::StandardButton button);
    static Answer File(const QString &fileName);
    static Answer PickColour(const QColor &colour);
    static Answer AcceptIt();
    static Answer RejectIt();
    // The message boxes on screen, modal or not.
    static QList<QMessageBox *> BoxesShown();

    struct SeenBox {
        QString className;
        QString title;
        QString text;  // message boxes: text(); other dialogs: empty
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Each shown label with a text, and the point size it is drawn in
        // (the dialog is drawn once before it is answered).
        QList<QPair<QString, qreal>> labels;
    };

    explicit MessageBoxAnswerer(QObject *parent = nullptr);
    ~MessageBoxAnswerer() override;

    void Queue(const Answer &answer) { queue_.append(answer); }
    // Called with each box as it is seen, before it is answered (for code
    // that ends the process right after the box).
    void SetOnSeen(std::function<void(const SeenBox &)> onSeen) { onSeen_ = std::move(onSeen); }
    QList<SeenBox> Seen() const { return seen_; }
    int Count() const { return static_cast<int>(seen_.size()); }
    // Processes events until `count` boxes have been seen or timeoutMs passed.
    bool WaitForCount(int count, int timeoutMs = 5000);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void Check();

private:
    void AnswerWidget(QWidget *widget, const Answer &answer, bool queued);

    QTimer timer_;
    QList<Answer> queue_;
    QList<SeenBox> seen_;
    QPointer<QWidget> current_;
    std::function<void(const SeenBox &)> onSeen_;
};
