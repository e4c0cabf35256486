// The measurement file and the battery-temperature log of the main window.
#include "MeasurementFile.h"

#include "GuiKX38x.h"

MeasurementFileData MeasFile;

void GuiKX38x::on_cmdSave_pressed() {}

short GuiKX38x::ContBatOption(const QString &)
{
    return -1;
}

void GuiKX38x::BatTempOptions() {}
void GuiKX38x::BatteryStored() {}
void GuiKX38x::TemperatureCounted() {}
void GuiKX38x::AppendClosingLines() {}
