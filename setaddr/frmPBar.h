// The connection progress window of the address utility.
#pragma once

#include <QWidget>

class PBarControl;

class frmPBar : public QWidget
{
    Q_OBJECT
public:
    explicit frmPBar(QWidget *parent = nullptr);
    PBarControl *PBar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool placed = false;
};
