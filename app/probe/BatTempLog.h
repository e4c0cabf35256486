// The battery and temperature log "LogBatTemp.txt" ("/logbat",
// "/logbxyz", "/CONTBAT=<n>/" on the command line): option parsing, line
// layouts and the counting that decides when a line is written. Columns
// are always separated by TAB.
#pragma once

#include <QDateTime>
#include <QString>

#include "MeasurementFile.h"

namespace BatTempLog {

// Value of "/CONTBAT=" in the joined command line, clamped to 0..100; -1
// when the option is absent, no "/" follows it, or the value is no number.
short ContBatOption(const QString &commandLine);

// Title and column header of "/logbat" (xyz false) or "/logbxyz" (true).
QString TitleLine(const QDateTime &now, bool xyz);
QString HeaderLine(bool xyz);

// "hh:mm:ss", temperature text, battery text.
QString DataLine(const QTime &now, const QString &tempText, const QString &batteryText);
// The data line followed by the X, Y and Z texts as shown.
QString LongDataLine(const QString &dataLine, const QString &x, const QString &y, const QString &z);

// The battery voltage as it goes into the log.
QString BatteryText(float volts);

// The counting of MeasurementFileData (BatTempLineState, BatTempCounter,
// BatTempLine); every = LogBatTempEvery(ContBat).

// After every battery reply: keeps the voltage when the count is complete
// or a line is wanted at once.
void BatteryStored(MeasurementFileData &log, int every, float volts);

// After every temperature reply. Returns true when a data line is due,
// with the stored battery text in *batteryText; the count then restarts.
bool TemperatureCounted(MeasurementFileData &log, int every, QString *batteryText);

}  // namespace BatTempLog
