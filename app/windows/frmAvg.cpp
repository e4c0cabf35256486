/*
 * Offers the averaging counts of AverageTable in a combo box, refilled at every show through
 * FrmAvgEventFilter. A user's choice is emitted as Signals_changeAverage with the count and its
 * index. Close clears AvgWindowOpen and hides the window.
 */
#include "frmAvg.h"

#include <QEvent>

#include "FormTexts.h"
#include "GuiKX38x.h"
#include "ParamRecord.h"
#include "ui_frmAvg.h"

frmAvg::frmAvg(QWidget *parent)
    : QMainWindow(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(new Ui::frmAvg)
{
    ui->setupUi(this);
    FormTexts::FitTextsOf(this);
    setWindowTitle(tr("Average"));
    installEventFilter(new FrmAvgEventFilter(this, this));
}

frmAvg::~frmAvg()
{
    delete ui;
}

void frmAvg::FormLoad()
{
    // Clearing, filling and preselecting all fire currentIndexChanged; with loaded false, none of
    // them emits a change.
    loaded = false;
    ui->cbAvg->clear();
    for (short i = 0; i < AverageTableCount; ++i)
        ui->cbAvg->addItem(QString::number(AverageTable[i]));
    ui->cbAvg->setCurrentIndex(avgIndex);
    loaded = true;
}

void frmAvg::on_cbAvg_currentIndexChanged(int)
{
    if (!loaded)
        return;
    const int i = ui->cbAvg->currentIndex();
    // The index is -1 when the box is empty.
    if (i < 0 || i >= AverageTableCount)
        return;
    emit Signals_changeAverage(AverageTable[i], static_cast<short>(i));
}

void frmAvg::on_cmdClose_pressed()
{
    AvgWindowOpen = false;
    hide();
}

FrmAvgEventFilter::FrmAvgEventFilter(frmAvg *owner, QObject *parent) : QObject(parent), owner(owner) {}

bool FrmAvgEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        owner->FormLoad();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
