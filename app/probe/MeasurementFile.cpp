// The measurement file and the battery-temperature log of the main window.
#include "MeasurementFile.h"

#include <QDateTime>

#include "BatTempLog.h"
#include "CommonRoutines.h"
#include "FileWriteWarning.h"
#include "GuiKX38x.h"
#include "MeasurementLines.h"
#include "ProbeState.h"
#include "ui_GuiKX38x.h"

// The one state record shared by the Save button, the battery-temperature log and the shut-down
// lines.
MeasurementFileData MeasFile;

void GuiKX38x::on_cmdSave_pressed()
{
    const QString sep = CommonRoutines::SeparatorText();
    const QDateTime now = QDateTime::currentDateTime();
    // One warning per press: after a failed line the others would fail too.
    FileWriteResult written;
    // Title and header go in once per run, before the first data line; the flag is cleared even
    // when they fail, so they are not tried again. A failed title skips the header, and a failed
    // title or header skips the data line.
    if (MeasFile.MeasLogHeaderPending) {
        written = CommonRoutines::AppendMeasurementLine(MeasurementLines::TitleLine(now, ProbeState.ProbeDescription));
        if (written.ok)
            written = CommonRoutines::AppendMeasurementLine(MeasurementLines::HeaderLine(tr("Time"), sep));
        MeasFile.MeasLogHeaderPending = false;
    }
    MeasurementLines::Reading reading;
    reading.totalOnly = ProbeState.TotalOnly;
    reading.x = ProbeState.LastX;
    reading.y = ProbeState.LastY;
    reading.z = ProbeState.LastZ;
    reading.total = ProbeState.LastTotal;
    reading.totalShown = ui->lbMisura->text();
    if (written.ok)
        written = CommonRoutines::AppendMeasurementLine(MeasurementLines::DataLine(now.time(), sep, reading));
    // Set only once a data line has gone in; AppendClosingLines warns about its blank lines only
    // then.
    if (written.ok)
        MeasFile.MeasLineSaved = true;
    FileWriteWarning::ReportSave(written, this);
}

// The log is written from inside the reply handling: its warning must not
// hold the poll loop.
void GuiKX38x::ReportBatTempLine(const FileWriteResult &result)
{
    FileWriteWarning::ReportWhileMeasuring(result, this);
}

short GuiKX38x::ContBatOption(const QString &commandLine)
{
    return BatTempLog::ContBatOption(commandLine);
}

void GuiKX38x::BatTempOptions()
{
    // Both options are plain substring tests on the joined command line; each writes its own title
    // and header at once, but only "/logbat" moves BatTempLineState to 1.
    const QString commandLine = CommonRoutines::JoinedCommandLine();
    const QDateTime now = QDateTime::currentDateTime();
    MeasFile.ContBat = ContBatOption(commandLine);
    MeasFile.BatTempLineState = 0;
    MeasFile.LogBatFlag = commandLine.contains(QStringLiteral("/logbat"));
    if (MeasFile.LogBatFlag) {
        ReportBatTempLine(CommonRoutines::AppendBatTempLine(BatTempLog::TitleLine(now, false), true));
        ReportBatTempLine(CommonRoutines::AppendBatTempLine(BatTempLog::HeaderLine(false), true));
        MeasFile.BatTempLineState = 1;
    }
    MeasFile.LogBxyzFlag = commandLine.contains(QStringLiteral("/logbxyz"));
    if (MeasFile.LogBxyzFlag) {
        ReportBatTempLine(CommonRoutines::AppendBatTempLine(BatTempLog::TitleLine(now, true), true));
        ReportBatTempLine(CommonRoutines::AppendBatTempLine(BatTempLog::HeaderLine(true), true));
    }
    // No battery voltage text is pending at start.
    MeasFile.BatTempLine.clear();
}

void GuiKX38x::BatteryStored()
{
    BatTempLog::BatteryStored(MeasFile, CommonRoutines::LogBatTempEvery(MeasFile.ContBat), ProbeState.BatteryVolts);
}

void GuiKX38x::TemperatureCounted()
{
    QString battery;
    // Nothing is written until BatTempLog::TemperatureCounted returns true for the ContBat
    // interval; it also fills in the battery text for the line.
    if (!BatTempLog::TemperatureCounted(MeasFile, CommonRoutines::LogBatTempEvery(MeasFile.ContBat), &battery))
        return;
    const QString line = BatTempLog::DataLine(CommonRoutines::CurrentTime(), ProbeState.TempText, battery);
    ReportBatTempLine(CommonRoutines::AppendBatTempLine(line, MeasFile.LogBatFlag));
    // With "/logbxyz" the same line goes in again, extended by the X, Y and Z labels as they are
    // shown.
    if (MeasFile.LogBxyzFlag)
        ReportBatTempLine(CommonRoutines::AppendBatTempLine(
            BatTempLog::LongDataLine(line, ui->lbReadX->text(), ui->lbReadY->text(), ui->lbReadZ->text()),
            MeasFile.LogBxyzFlag));
}

void GuiKX38x::AppendClosingLines()
{
    // The closing lines go in whether or not the user saved a reading; a
    // failure is worth a word only when the user keeps readings there.
    for (int i = 0; i < 2; ++i) {
        const FileWriteResult closing = CommonRoutines::AppendMeasurementLine(QStringLiteral(" "));
        if (MeasFile.MeasLineSaved)
            FileWriteWarning::ReportAtExit(closing);
    }
    // Each log gets an empty line, under its own flag.
    FileWriteWarning::ReportAtExit(CommonRoutines::AppendBatTempLine(QString(), MeasFile.LogBatFlag));
    FileWriteWarning::ReportAtExit(CommonRoutines::AppendBatTempLine(QString(), MeasFile.LogBxyzFlag));
}
