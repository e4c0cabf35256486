// The averaging window: the averaging counts in a combo box; a choice goes
// to the main window as Signals_changeAverage.
#pragma once

#include <QMainWindow>
#include <QObject>
#include <QString>

namespace Ui {
class frmAvg;
}

class frmAvg : public QMainWindow {
    Q_OBJECT
public:
    explicit frmAvg(QWidget *parent = nullptr);
    ~frmAvg() override;

    bool loaded = false;  // false while FormLoad fills the list
    short avgIndex = 0;   // entry of AverageTable to preselect, written by the main window
    Ui::frmAvg *ui;

signals:
    void Signals_changeAverage(short Avg, short IdAvg);

public slots:
    void FormLoad();

private slots:
    void on_cbAvg_currentIndexChanged(int index);
    void on_cmdClose_pressed();
};

// Runs the window's FormLoad at every show.
class FrmAvgEventFilter : public QObject {
    Q_OBJECT
public:
    explicit FrmAvgEventFilter(frmAvg *owner, QObject *parent = nullptr);
    frmAvg *owner;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
