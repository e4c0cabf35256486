// Placeholder of the about window. The about-window work replaces it.
#pragma once

#include <QMainWindow>

class frmAbout : public QMainWindow {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);
};
