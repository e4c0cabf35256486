// The main window's commands: entry checks, buttons, menu entries and the
// changes that come back from the filter, averaging and log windows.
#include "GuiKX38x.h"

bool FilterWindowOpen = false;
bool AvgWindowOpen = false;
bool VoltBatWindowOpen = false;
bool FreqCheckRunning = false;
bool RateCheckRunning = false;

void GuiKX38x::ShowCorrectionState(bool) {}

void GuiKX38x::Slot_changeFilter(short) {}
void GuiKX38x::Slot_changeAverage(short, short) {}
void GuiKX38x::Slot_AbDisaButtonPlot(bool) {}
void GuiKX38x::Slot_AbDisaMenuPlot(bool) {}

void GuiKX38x::Click_txtFreq() {}
void GuiKX38x::Click_txtRate() {}
void GuiKX38x::FocusOut_txtFreq() {}
void GuiKX38x::FocusOut_txtRate() {}
void GuiKX38x::KeyPress_txtFreq() {}
void GuiKX38x::KeyPress_txtRate() {}

void GuiKX38x::on_mnuSave_triggered() {}
void GuiKX38x::on_mnuMinGui_triggered() {}
void GuiKX38x::on_Release_triggered() {}
void GuiKX38x::on_SerialNumber_triggered() {}
void GuiKX38x::on_mBatVolt_triggered() {}
void GuiKX38x::on_mAvg_triggered() {}
void GuiKX38x::on_About_triggered() {}
void GuiKX38x::on_mFilter_triggered() {}
void GuiKX38x::on_mnuSettings_triggered() {}
void GuiKX38x::on_cmdFreq_pressed() {}
void GuiKX38x::on_cmdPlot_pressed() {}
void GuiKX38x::on_cmdHold_pressed() {}
void GuiKX38x::on_cmdXYZ_pressed() {}
void GuiKX38x::on_txtFreq_textChanged(const QString &) {}
void GuiKX38x::on_txtRate_textChanged(const QString &) {}
void GuiKX38x::on_actionCalibration_Date_triggered() {}
void GuiKX38x::on_cmdFilter_pressed() {}
