/*
 * Shows only a total-field text in a small window with a title bar but no window buttons, placed
 * at the screen's top-left corner and kept on screen.
 */
#include "MinGui.h"

#include "FormTexts.h"
#include "ScreenPlacement.h"
#include "ui_MinGui.h"

MinGui::MinGui(QWidget *parent)
    : QMainWindow(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(new Ui::MinGui)
{
    ui->setupUi(this);
    FormTexts::FitTextsOf(this);
    setWindowTitle(QStringLiteral("WinKX380 - ") + tr("Total Field"));
    move(0, 0);
    KeepOnScreen(this, QPoint(0, 0));
}

MinGui::~MinGui()
{
    delete ui;
}

void MinGui::SetTotalText(const QString &text)
{
    ui->lbMinTot->setText(text);
}
