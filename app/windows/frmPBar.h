// The connection progress window: a bar that the poll loop advances once
// per connect attempt.
#pragma once

#include <QMainWindow>

namespace Ui {
class frmPBar;
}

class frmPBar : public QMainWindow {
    Q_OBJECT
public:
    explicit frmPBar(QWidget *parent);
    ~frmPBar() override;

    void SetProgressMaximum(short maximum);
    void SetProgressValue(short value);

    Ui::frmPBar *ui;
};
