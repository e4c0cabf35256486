// Shut-down of the measurement program and the language change.
#include "GuiKX38x.h"

#include <QAction>
#include <QMessageBox>

#include "CommonRoutines.h"
#include "FileWriteWarning.h"
#include "MainWindow.h"
#include "MinGui.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "ProbeProtocol.h"
#include "Settings.h"
#include "chart.h"
#include "frmAbout.h"
#include "frmAvg.h"
#include "frmFilter.h"
#include "frmPBar.h"
#include "frmVoltBat.h"

namespace {
// FormUnload processes events while it waits and while other windows close;
// a second close or language choice meanwhile must not run it again (a
// second switch-off, closing lines twice).
bool ShutdownRunning = false;
}  // namespace

bool GuiKX38x::FormUnload()
{
    if (ShutdownRunning)
        return false;
    if (ProbeLink.AskBeforeExit) {
        QMessageBox box(QMessageBox::Warning, tr("Warning"), tr("Sure to switch WinKX380 OFF?"),
                        QMessageBox::Yes | QMessageBox::No);
        if (box.exec() != QMessageBox::Yes) {
            ProbeLink.ExitRequested = false;
            return false;
        }
    }
    ShutdownRunning = true;
    if (ProbeLink.InitDone)
        SendCommand(short(kx38x::ProbeCommand::SwitchOff));
    AppendClosingLines();
    SaveParamsAndCloseWindows();
    ProbeLink.ExitRequested = true;
    ShutdownRunning = false;
    return true;
}

void GuiKX38x::SaveParamsAndCloseWindows()
{
    // An open settings window puts back what was not saved when it closes:
    // close it first, so that only saved settings reach the file.
    if (SettingsWindow && SettingsWindow->isVisible())
        SettingsWindow->close();
    LastParamFileWrite = FileWriteResult::Success(ParamFileName);
    emit Signals_WriteParamBinFile(ParamFileName);
    // This write carries what no save of the settings window wrote (rate,
    // filter, language): its failure is told whatever was told before.
    FileWriteWarning::ReportSave(LastParamFileWrite);
    CommonRoutines::WaitMs(500);
    QWidget *const windows[] = {MinGuiWindow, PBarWindow,   VoltBatWindow, AvgWindow,
                                AboutWindow,  FilterWindow, ChartWindow,   SettingsWindow};
    for (QWidget *window : windows)
        if (window)
            window->close();
}

void GuiKX38x::on_cmdExit_pressed()
{
    close();
}

void GuiKX38x::Slot_LanguageChanged(QAction *action)
{
    if (!action || ShutdownRunning)
        return;
    LoadLanguage(action->data().toString());
    QMessageBox box(QMessageBox::Warning, tr("Warning"),
                    QString(8, QLatin1Char(' ')) + tr("Language changed.") + QChar(13)
                        + tr("Software needs to be restarted"),
                    QMessageBox::Ok);
    box.exec();
    ProbeLink.AskBeforeExit = false;
    FormUnload();
    EndProcess(0);
}
