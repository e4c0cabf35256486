/*
 * Edits the shared ParamRecord's colour roles, time per division and file separator in a window
 * with a display group and a plot group. A picked colour goes into the working swatches and into
 * ParamRecord at once, so it can be tried out. A group's Save copies that group into ParamRecord
 * and the backup. It then has the parameter file written, with only the backed-up colours in it.
 * The event filter runs FormLoad on Show, which fills the form and takes the backup once per
 * opening. On Close it runs FormUnload, which restores ParamRecord from the backup and repaints
 * the chart, so anything unsaved is dropped.
 */
#include "Settings.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QEvent>
#include <QPalette>

#include "FileWriteWarning.h"
#include "FormTexts.h"
#include "MainWindow.h"
#include "chart.h"
#include "ui_Settings.h"

QColor WorkColours[EditedColourCount];
QColor BackupColours[EditedColourCount];
int BackupTimeDiv = 0;
int BackupSeparatorIndex = 0;

static QColor AskColour(const QColor &initial, QWidget *parent)
{
    return QColorDialog::getColor(initial, parent);
}

ColourPicker SettingsColourPicker = AskColour;

namespace {

// The colour each role's dialog opens at, whatever the role's colour.
QColor DialogStartColour(int role)
{
    return role == PlotLabels ? QColor(Qt::white) : QColor(Qt::red);
}

// The display group's buttons act on these two roles, the plot group's on the other seven.
constexpr int DisplayRoles[] = {DisplayBackground, DisplayText};
constexpr int PlotRoles[] = {PlotBackground, PlotGrid, TotalTrace, XTrace, YTrace, ZTrace, PlotLabels};

} // namespace

Settings::Settings(QWidget *parent) : QWidget(parent), ui(new Ui::Settings)
{
    ui->setupUi(this);
    FormTexts::FitTextsOf(this);
    setWindowTitle(QStringLiteral("WinKX380 - ") + tr("Settings"));
    setWindowFlags(Qt::WindowCloseButtonHint);
    loaded = false;
    installEventFilter(new FrmSettingsEventFilter(this, this));
}

Settings::~Settings()
{
    delete ui;
}

QWidget *Settings::Swatch(int role) const
{
    // ShowSwatch dereferences the result, so it expects one of the nine roles listed here.
    switch (role) {
    case DisplayBackground: return ui->lbDisplBackColor;
    case DisplayText: return ui->lbDisplForeColor;
    case PlotBackground: return ui->lbBackColor;
    case PlotGrid: return ui->lbGridColor;
    case TotalTrace: return ui->lbTraceColorT;
    case XTrace: return ui->lbTraceColorX;
    case YTrace: return ui->lbTraceColorY;
    case ZTrace: return ui->lbTraceColorZ;
    case PlotLabels: return ui->lbPlotLabelColor;
    default: return nullptr;
    }
}

void Settings::ShowSwatch(int role)
{
    QWidget *swatch = Swatch(role);
    // A label paints no background unless auto-fill is on, so the Window palette colour would not
    // show.
    swatch->setAutoFillBackground(true);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, WorkColours[role]);
    swatch->setPalette(palette);
}

void Settings::FormLoad()
{
    // A second Show before Close would otherwise take a new backup of colours that are only being
    // tried, making them the restore point.
    if (loaded)
        return;
    loaded = true;
    // The maximum is raised before LoadSettingsForm sets the value, so a stored TimeDiv up to
    // MaxTimeDiv is not clamped by the spin box's own limit.
    ui->sbTimeDiv->setMaximum(MaxTimeDiv);
    LoadSettingsForm();
    BackupSettings();
}

void Settings::LoadSettingsForm()
{
    for (int r = 0; r < EditedColourCount; ++r) {
        WorkColours[r] = ParamRecord.Colours[r];
        ShowSwatch(r);
    }
    ui->sbTimeDiv->setValue(ParamRecord.TimeDiv);
    FillSeparatorCombo();
}

void Settings::FillSeparatorCombo()
{
    // Cleared first so reopening the window does not add the names twice.
    ui->cbxTextFileSep->clear();
    for (int i = 0; i < SeparatorCount; ++i)
        ui->cbxTextFileSep->addItem(SeparatorNames[i]);
    ui->cbxTextFileSep->setCurrentIndex(ParamRecord.SeparatorIndex);
}

// Snapshot of the record as the window found it, the point RestoreSettings returns to.
void BackupSettings()
{
    for (int r = 0; r < EditedColourCount; ++r)
        BackupColours[r] = ParamRecord.Colours[r];
    BackupTimeDiv = ParamRecord.TimeDiv;
    BackupSeparatorIndex = ParamRecord.SeparatorIndex;
}

bool RestoreSettings()
{
    for (int r = 0; r < EditedColourCount; ++r)
        ParamRecord.Colours[r] = BackupColours[r];
    ParamRecord.TimeDiv = BackupTimeDiv;
    ParamRecord.SeparatorIndex = BackupSeparatorIndex;
    // Always reports success; FormUnload ignores the result.
    return true;
}

bool Settings::FormUnload()
{
    // A window that was never opened has taken no backup to put back (the
    // shut-down closes it all the same).
    if (loaded)
        RestoreSettings();
    // The restored colours may differ from those the chart shows, so the chart repaints its
    // background from the record; ChartWindow may not exist yet.
    if (ChartWindow)
        ChartWindow->SetChartBackground();
    loaded = false;
    return true;
}

void Settings::PickColour(int role)
{
    const QColor chosen = SettingsColourPicker(DialogStartColour(role), this);
    // A cancelled dialog returns an invalid colour and leaves the swatch and the record unchanged.
    if (!chosen.isValid())
        return;
    WorkColours[role] = chosen;
    ShowSwatch(role);
    // Written to the record straight away so the chart and display use it before Save; only the
    // backup decides whether it survives closing.
    ParamRecord.Colours[role] = chosen;
}

// The record holds the colours being tried out in the other group too; the
// file gets only what has been saved, so an unsaved colour never outlives
// the window.
void Settings::WriteSavedRecord()
{
    // inUse keeps the tried colours of both groups so they can be put back once the write has been
    // signalled.
    QColor inUse[EditedColourCount];
    for (int r = 0; r < EditedColourCount; ++r) {
        inUse[r] = ParamRecord.Colours[r];
        ParamRecord.Colours[r] = BackupColours[r];
    }
    // Preset to success before the signal; ReportSave reports whatever the write handler leaves in
    // LastParamFileWrite, so if no handler changes it, success is reported.
    LastParamFileWrite = FileWriteResult::Success(ParamFileName);
    emit Signals_WriteParamBinFile(ParamFileName);
    for (int r = 0; r < EditedColourCount; ++r)
        ParamRecord.Colours[r] = inUse[r];
    FileWriteWarning::ReportSave(LastParamFileWrite, this);
}

void Settings::on_cmdDef_pressed()
{
    // Defaults go only to the working swatches; the record and the display change only on Save.
    for (int r : DisplayRoles) {
        WorkColours[r] = DefaultColours[r];
        ShowSwatch(r);
    }
}

void Settings::on_cmdSave_pressed()
{
    for (int r : DisplayRoles)
        ParamRecord.Colours[r] = WorkColours[r];
    // Order matters: the record takes the working colours first, then the backup takes them from
    // the record, so Close keeps them.
    for (int r : DisplayRoles)
        BackupColours[r] = ParamRecord.Colours[r];
    WriteSavedRecord();
    // Picked colours were already in the record, but defaults reach the display only through this
    // signal.
    emit Signals_SetDisplay();
}

void Settings::on_cmdDefPlot_pressed()
{
    for (int r : PlotRoles) {
        WorkColours[r] = DefaultColours[r];
        ShowSwatch(r);
    }
    // The plot defaults also reset the time division and separator, but only in the controls; the
    // record gets them on Save.
    ui->sbTimeDiv->setValue(DefaultTimeDiv);
    ui->cbxTextFileSep->setCurrentIndex(DefaultSeparatorIndex);
}

void Settings::on_cmdSavePlot_pressed()
{
    // The time division and separator are read from the controls only here, so a change left
    // unsaved has no effect and is not kept.
    ParamRecord.TimeDiv = ui->sbTimeDiv->value();
    for (int r : PlotRoles)
        ParamRecord.Colours[r] = WorkColours[r];
    ParamRecord.SeparatorIndex = ui->cbxTextFileSep->currentIndex();
    for (int r : PlotRoles)
        BackupColours[r] = ParamRecord.Colours[r];
    BackupTimeDiv = ParamRecord.TimeDiv;
    BackupSeparatorIndex = ParamRecord.SeparatorIndex;
    WriteSavedRecord();
}

void Settings::on_cmdBackground_pressed() { PickColour(PlotBackground); }
void Settings::on_cmdGrid_pressed() { PickColour(PlotGrid); }
void Settings::on_cmdDisplBack_pressed() { PickColour(DisplayBackground); }
void Settings::on_cmdDisplFore_pressed() { PickColour(DisplayText); }
void Settings::on_cmdPlotLabel_pressed() { PickColour(PlotLabels); }
void Settings::on_cmdTraceT_pressed() { PickColour(TotalTrace); }
void Settings::on_cmdTraceX_pressed() { PickColour(XTrace); }
void Settings::on_cmdTraceY_pressed() { PickColour(YTrace); }
void Settings::on_cmdTraceZ_pressed() { PickColour(ZTrace); }

FrmSettingsEventFilter::FrmSettingsEventFilter(Settings *owner, QObject *parent)
    : QObject(parent), owner(owner)
{
}

bool FrmSettingsEventFilter::eventFilter(QObject *obj, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        owner->FormLoad();
        // Returning true keeps the Show event from the widget's own handler once FormLoad has run.
        return true;
    case QEvent::Close:
        if (owner->FormUnload())
            event->accept();
        else
            event->ignore();
        // FormUnload always returns true, so the event stays accepted and the window closes.
        return true;
    default:
        return QObject::eventFilter(obj, event);
    }
}
