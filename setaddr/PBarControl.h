// The connection progress bar: a maximum and a value, no caption.
#pragma once

#include <QProgressBar>

class PBarControl : public QProgressBar
{
    Q_OBJECT
public:
    explicit PBarControl(QWidget *parent = nullptr);
    int Max() const { return maximum(); }
    void SetMax(int value) { setMaximum(value); }
    int Value() const { return value(); }
    void SetValue(int v) { setValue(v); }
};
