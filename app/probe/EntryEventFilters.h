// Event filters of the main window's two entry fields: key, mouse and focus
// events of txtFreq and txtRate become calls of the window's handlers.
#pragma once

#include <QObject>

class GuiKX38x;

class TxtFreqEventFilter : public QObject {
    Q_OBJECT
public:
    explicit TxtFreqEventFilter(GuiKX38x *owner, QObject *parent = nullptr);
    GuiKX38x *owner;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class TxtRateEventFilter : public QObject {
    Q_OBJECT
public:
    explicit TxtRateEventFilter(GuiKX38x *owner, QObject *parent = nullptr);
    GuiKX38x *owner;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
