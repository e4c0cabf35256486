/*
 * Builds the lines of the battery and temperature log and decides, reply by reply, when a data
 * line is due. The title, header and data line functions only join texts with TAB. BatteryStored
 * and TemperatureCounted share the counter, the state and the stored text of one
 * MeasurementFileData. They must be called after each battery reply and each temperature reply, so
 * that a voltage caught when the count is full goes out with the next temperature reply.
 */
#include "BatTempLog.h"

#include "CommonRoutines.h"
#include "ProbeState.h"

namespace BatTempLog {

short ContBatOption(const QString &commandLine)
{
    static const QString key = QStringLiteral("/CONTBAT=");
    const int p = commandLine.indexOf(key);
    if (p < 0)
        return -1;
    const int start = p + key.size();
    // The value must be closed by a slash: "/CONTBAT=20/" gives 20, while "/CONTBAT=20" with no
    // slash after it gives -1.
    const int q = commandLine.indexOf(QLatin1Char('/'), start);
    if (q < 0)
        return -1;
    bool ok = false;
    const short v = commandLine.mid(start, q - start).trimmed().toShort(&ok, 10);
    if (!ok)
        return -1;
    // A number outside the short range fails toShort and gives -1; one inside is clamped, so 250
    // gives 100 and -3 gives 0.
    return v < 0 ? 0 : (v > 100 ? 100 : v);
}

static QString Stamp(const QDateTime &now)
{
    return now.date().toString(CommonRoutines::DateFormat()) + QStringLiteral(" - ")
        + now.time().toString(CommonRoutines::TimeFormat());
}

QString TitleLine(const QDateTime &now, bool xyz)
{
    return Stamp(now) + (xyz ? QStringLiteral(" - Temperature, battery and XYZ fields log")
                             : QStringLiteral(" - Battery and temperature log"));
}

QString HeaderLine(bool xyz)
{
    QString line = QStringLiteral("hh.mm.ss\tTemp.\tBat. (V)");
    if (xyz) {
        for (const char *axis : {"X (", "Y (", "Z ("})
            line += QLatin1Char('\t') + QLatin1String(axis) + UnitText + QLatin1Char(')');
    }
    return line;
}

QString DataLine(const QTime &now, const QString &tempText, const QString &batteryText)
{
    return now.toString(CommonRoutines::TimeFormat()) + QLatin1Char('\t') + tempText + QLatin1Char('\t') + batteryText;
}

QString LongDataLine(const QString &dataLine, const QString &x, const QString &y, const QString &z)
{
    return dataLine + QLatin1Char('\t') + x + QLatin1Char('\t') + y + QLatin1Char('\t') + z;
}

QString BatteryText(float volts)
{
    return QString::number(volts, 'g', 6);
}

void BatteryStored(MeasurementFileData &log, int every, float volts)
{
    // Trace with every = 15: fifteen temperature replies raise the counter to 15, so the next
    // battery reply stores its voltage and sets state 2. A positive state stores it whatever the
    // count.
    if (log.BatTempCounter == every || log.BatTempLineState > 0) {
        log.BatTempLine = BatteryText(volts);
        log.BatTempLineState = 2;
    }
}

bool TemperatureCounted(MeasurementFileData &log, int every, QString *batteryText)
{
    if (log.BatTempLineState == 2) {
        log.BatTempLineState = 0;
        *batteryText = log.BatTempLine;
        log.BatTempLine.clear();
        log.BatTempCounter = 0;
        return true;
    }
    if (log.BatTempCounter == every) {
        // The battery reply did not come: no line, the count starts again.
        log.BatTempLine.clear();
        log.BatTempCounter = 0;
        return false;
    }
    // Each temperature reply without a line due moves the count one step nearer to every.
    ++log.BatTempCounter;
    return false;
}

}  // namespace BatTempLog
