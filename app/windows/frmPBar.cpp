/*
 * Progress window titled for an incoming connection; its owner sets the bar's maximum and value
 * through the two setters, which pass them straight to the bar.
 */
#include "frmPBar.h"

#include "FormTexts.h"
#include "ui_frmPBar.h"

frmPBar::frmPBar(QWidget *parent)
    : QMainWindow(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(new Ui::frmPBar)
{
    ui->setupUi(this);
    FormTexts::FitTextsOf(this);
    setWindowTitle(QStringLiteral("WinKX380 - ") + tr("Connection incoming") + QStringLiteral("..."));
}

frmPBar::~frmPBar()
{
    delete ui;
}

void frmPBar::SetProgressMaximum(short maximum)
{
    ui->PBar->setMaximum(maximum);
}

void frmPBar::SetProgressValue(short value)
{
    ui->PBar->setValue(value);
}
