// The colour and plot settings window: display colours, log colours, time
// per division and the text-file separator. A colour takes effect in the
// record at once; Save makes its group permanent and has the parameter file
// written; closing the window puts back whatever was not saved.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QWidget>

#include "ParamRecord.h"

namespace Ui {
class Settings;
}

// The nine colour roles that the window edits (role 9 has no use).
constexpr int EditedColourCount = 9;

// Working copy shown by the swatches, and the values as opened or last saved.
extern QColor WorkColours[EditedColourCount];
extern QColor BackupColours[EditedColourCount];
extern int BackupTimeDiv;
extern int BackupSeparatorIndex;

// Test seam: asks the user for a colour, starting at initial; an invalid
// colour means cancelled. The program uses QColorDialog::getColor.
using ColourPicker = QColor (*)(const QColor &initial, QWidget *parent);
extern ColourPicker SettingsColourPicker;

class Settings : public QWidget {
    Q_OBJECT
public:
    explicit Settings(QWidget *parent = nullptr);
    ~Settings() override;

    bool loaded = false;

signals:
    void Signals_SetDisplay();
    void Signals_WriteParamBinFile(QString fileName);

public slots:
    bool FormUnload();
    void FormLoad();

private slots:
    void on_cmdBackground_pressed();
    void on_cmdGrid_pressed();
    void on_cmdDisplBack_pressed();
    void on_cmdDisplFore_pressed();
    void on_cmdSave_pressed();
    void on_cmdDef_pressed();
    void on_cmdSavePlot_pressed();
    void on_cmdDefPlot_pressed();
    void on_cmdPlotLabel_pressed();
    void on_cmdTraceT_pressed();
    void on_cmdTraceX_pressed();
    void on_cmdTraceY_pressed();
    void on_cmdTraceZ_pressed();

private:
    Ui::Settings *ui;

    QWidget *Swatch(int role) const;
    void ShowSwatch(int role);
    void PickColour(int role);
    void LoadSettingsForm();
    void FillSeparatorCombo();
    void WriteSavedRecord();
};

// Show runs FormLoad, Close runs FormUnload.
class FrmSettingsEventFilter : public QObject {
    Q_OBJECT
public:
    explicit FrmSettingsEventFilter(Settings *owner, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    Settings *owner;
};

void BackupSettings();
bool RestoreSettings();
