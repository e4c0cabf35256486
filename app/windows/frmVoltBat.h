// The battery-voltage window: the probe's battery voltage, refreshed every
// second from `voltage`, which the main window writes.
#pragma once

#include <QMainWindow>
#include <QObject>

class QTimer;

namespace Ui {
class frmVoltBat;
}

class frmVoltBat : public QMainWindow {
    Q_OBJECT
public:
    explicit frmVoltBat(QWidget *parent = nullptr);
    ~frmVoltBat() override;

    float voltage = 0;  // V; 0 until the first battery reply
    Ui::frmVoltBat *ui;

public slots:
    void Slot_TimerBat();
    void FormLoad();

private slots:
    void on_cmdClose_pressed();

private:
    QTimer *refreshTimer = nullptr;
};

// Runs the window's FormLoad at every show.
class FrmVoltBatEventFilter : public QObject {
    Q_OBJECT
public:
    explicit FrmVoltBatEventFilter(frmVoltBat *owner, QObject *parent = nullptr);
    frmVoltBat *owner;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
