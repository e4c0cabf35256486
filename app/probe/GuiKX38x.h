// Placeholder of the main measurement window: the names the start-up
// needs. The live-readings work replaces it with the full window.
#pragma once

#include <QMainWindow>
#include <QString>

class GuiKX38x : public QMainWindow {
    Q_OBJECT
public:
    explicit GuiKX38x(QWidget *parent = nullptr);

public slots:
    void FormLoad();
    void FormActivate();

signals:
    void Signals_WriteParamBinFile(QString fileName);
};
