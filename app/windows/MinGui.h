// The minimised total-field window, shown at the top-left corner of the
// screen while the main window is minimised.
#pragma once

#include <QMainWindow>
#include <QString>

namespace Ui {
class MinGui;
}

class MinGui : public QMainWindow {
    Q_OBJECT
public:
    explicit MinGui(QWidget *parent = nullptr);
    ~MinGui() override;

    void SetTotalText(const QString &text);

    Ui::MinGui *ui;
};
