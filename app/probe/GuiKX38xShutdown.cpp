// Shut-down of the measurement program and the language change.
#include "GuiKX38x.h"

#include "ProbeLink.h"

bool GuiKX38x::FormUnload()
{
    ProbeLink.ExitRequested = true;
    return true;
}

void GuiKX38x::SaveParamsAndCloseWindows() {}

void GuiKX38x::on_cmdExit_pressed()
{
    close();
}

void GuiKX38x::Slot_LanguageChanged(QAction *) {}
