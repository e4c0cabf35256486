/*
 * Builds the text of the measurement file's lines: a time column padded to 15 characters, then for
 * each channel a separator, a value padded to 10 characters and the marker part that LogCellAxis
 * or LogCellTotal adds. The header uses the same widths, so that each title stands over its
 * values.
 */
#include "MeasurementLines.h"

#include "CommonRoutines.h"
#include "ProbeState.h"

namespace MeasurementLines {

static constexpr int ColumnWidth = 10;
static constexpr int TimeWidth = 15;

QString TitleLine(const QDateTime &now, const QString &description, const QLocale &locale)
{
    return QStringLiteral("Measurements log - ")
        + locale.toString(now.date(), QStringLiteral("dddd d MMMM yyyy"))
        + QStringLiteral(" - ") + now.time().toString(QStringLiteral("H:mm:ss"))
        + QStringLiteral(" (") + description + QStringLiteral(")");
}

QString HeaderLine(const QString &timeTitle, const QString &sep)
{
    QString line = CommonRoutines::PadText(TimeWidth, timeTitle, false);
    const char *channels[] = {"X(", "Y(", "Z(", "T("};
    for (int i = 0; i < 4; ++i) {
        const QString title = QLatin1String(channels[i]) + UnitText + QLatin1Char(')');
        line += sep + CommonRoutines::PadText(ColumnWidth, title, true) + sep;
        // The marker columns of X, Y and Z are titled with a blank, T's is empty.
        if (i < 3)
            line += QLatin1Char(' ');
    }
    return line + QLatin1Char('\n');
}

static QString ValueText(float v)
{
    return CommonRoutines::PadText(ColumnWidth, CommonRoutines::FormatNumber(v, CommonRoutines::ValueFormat()), true);
}

QString DataLine(const QTime &now, const QString &sep, const Reading &r)
{
    // Time of day to the millisecond, e.g. "14:03:09.250".
    QString line = CommonRoutines::PadText(TimeWidth, now.toString(QStringLiteral("hh:mm:ss.zzz")), false);
    if (r.totalOnly) {
        // In total-only mode X, Y and Z each show a padded dash, a separator and a blank marker,
        // and the total cell holds the displayed text rather than a formatted value.
        const QString dash = CommonRoutines::PadText(ColumnWidth, QStringLiteral("-"), true) + sep + QLatin1Char(' ');
        line += sep + dash + sep + dash + sep + dash;
        line += sep + CommonRoutines::LogCellTotal(r.total, CommonRoutines::PadText(ColumnWidth, r.totalShown, true), sep, ColumnWidth);
    } else {
        line += sep + CommonRoutines::LogCellAxis(r.x, ValueText(r.x), sep, ColumnWidth);
        line += sep + CommonRoutines::LogCellAxis(r.y, ValueText(r.y), sep, ColumnWidth);
        line += sep + CommonRoutines::LogCellAxis(r.z, ValueText(r.z), sep, ColumnWidth);
        line += sep + CommonRoutines::LogCellTotal(r.total, ValueText(r.total), sep, ColumnWidth);
    }
    return line;
}

}  // namespace MeasurementLines
