/*
 * Shows the battery voltage in a window. Each Show event goes through the event filter to
 * FormLoad, which starts a one-second refresh. Each tick formats `voltage` with the pattern "0.00"
 * and adds " V". The close button clears VoltBatWindowOpen and hides the window rather than
 * destroying it.
 */
#include "frmVoltBat.h"

#include <QEvent>
#include <QTimer>

#include "CommonRoutines.h"
#include "FormTexts.h"
#include "GuiKX38x.h"
#include "ui_frmVoltBat.h"

frmVoltBat::frmVoltBat(QWidget *parent)
    : QMainWindow(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(new Ui::frmVoltBat)
{
    ui->setupUi(this);
    FormTexts::FitTextsOf(this);
    setWindowTitle(tr("Battery Voltage"));
    installEventFilter(new FrmVoltBatEventFilter(this, this));
}

frmVoltBat::~frmVoltBat()
{
    delete ui;
}

void frmVoltBat::Slot_TimerBat()
{
    ui->lbVoltBat->setText(CommonRoutines::DecimalPoint(CommonRoutines::FormatNumber(voltage, QStringLiteral("0.00")))
                           + QStringLiteral(" V"));
}

void frmVoltBat::FormLoad()
{
    // The timer is created and connected once, so showing the window again restarts the same timer
    // instead of adding a second connection.
    if (!refreshTimer) {
        refreshTimer = new QTimer(this);
        connect(refreshTimer, &QTimer::timeout, this, &frmVoltBat::Slot_TimerBat);
    }
    refreshTimer->start(1000);
}

void frmVoltBat::on_cmdClose_pressed()
{
    VoltBatWindowOpen = false;
    hide();
}

FrmVoltBatEventFilter::FrmVoltBatEventFilter(frmVoltBat *owner, QObject *parent) : QObject(parent), owner(owner) {}

bool FrmVoltBatEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        owner->FormLoad();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
