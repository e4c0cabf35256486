// Placeholder of the filter table window: the names the main window uses.
// The filter-table work replaces it with the full window and keeps these.
#pragma once

#include <QMainWindow>

class frmFilter : public QMainWindow {
    Q_OBJECT
public:
    explicit frmFilter(QWidget *parent = nullptr);

    // Written by the main window before it shows the window.
    int posX = 0, posY = 0, refWidth = 0;
    short filterIndex = 1;

signals:
    void Signals_changeFilter(short filter);
};
