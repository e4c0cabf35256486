// Placeholder of the colour and plot settings window: the names the
// start-up needs. The settings work replaces it with the full window.
#pragma once

#include <QString>
#include <QWidget>

class Settings : public QWidget {
    Q_OBJECT
public:
    explicit Settings(QWidget *parent = nullptr);

signals:
    void Signals_WriteParamBinFile(QString fileName);
    void Signals_SetDisplay();
};
