// The frames, text box and buttons of the address utility's window: thin
// widgets with the properties and events the window uses.
#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

// A captioned frame.
class XPFrame : public QGroupBox
{
    Q_OBJECT
public:
    explicit XPFrame(QWidget *parent = nullptr);
    QString Caption() const { return title(); }
    void SetCaption(const QString &text) { setTitle(text); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on) { setEnabled(on); }
};

// A one-line text box that reports every typed character by its code
// (13 for Enter).
class XPTextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit XPTextBox(QWidget *parent = nullptr);
    QString Text() const { return text(); }
    void SetText(const QString &value) { setText(value); }
    void SetFocus() { setFocus(Qt::OtherFocusReason); }
    // 0-based start and length of the selection.
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const { return static_cast<int>(selectedText().size()); }
    void SetSelLength(int length);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on) { setEnabled(on); }

signals:
    void KeyPress(int keyAscii);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A push button with a caption ("&" marks the access key) and a click event.
class XPButton : public QPushButton
{
    Q_OBJECT
public:
    explicit XPButton(QWidget *parent = nullptr);
    QString Caption() const { return text(); }
    void SetCaption(const QString &text) { setText(text); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on) { setEnabled(on); }

signals:
    void Click();
};
