/*
 * Turns the chart's list of records into the text of a measurements file and writes it to disk.
 * MeasureFileBytes starts with the title from MeasureFileTitle, then a padded header row and a
 * blank line. It then writes one fixed-width row per record and puts a row of dashes before any
 * record flagged as following a pause. The finished text becomes Latin-1 bytes, and
 * WriteMeasureFile puts them in place of the named file through the shared write helpers.
 */
#include "MeasureFile.h"

#include <QFile>
#include <QLocale>

#include "CommonRoutines.h"
#include "Measure.h"
#include "ProbeState.h"

namespace {

#ifdef Q_OS_WIN
const QString LineEnd = QStringLiteral("\r\n");
#else
const QString LineEnd = QStringLiteral("\n");
#endif

// Column widths in characters: the time column is padded to 15 and each value cell to 10.
constexpr int TimeWidth = 15;
constexpr int CellWidth = 10;

QString ChannelTitle(char channel)
{
    return QString(QLatin1Char(channel)) + QLatin1Char('(') + UnitText + QLatin1Char(')');
}

QString ValueCell(int channel, float v, const QString &sep)
{
    const QString text = CommonRoutines::PadText(CellWidth, CommonRoutines::FormatNumber(v, CommonRoutines::ValueFormat()), true);
    // Channel 3 is the total and uses the total-cell rule; channels 0 to 2 use the axis rule.
    return channel == 3 ? CommonRoutines::LogCellTotal(v, text, sep, CellWidth)
                        : CommonRoutines::LogCellAxis(v, text, sep, CellWidth);
}

} // namespace

QString MeasureFileTitle(const QDateTime &savedAt, const QString &probeDescription)
{
    return QLocale::system().toString(savedAt.date(), QStringLiteral("dddd d MMMM yyyy")) + QStringLiteral(" - ")
           + savedAt.time().toString(QStringLiteral("H:mm:ss")) + QStringLiteral(" (") + probeDescription
           + QLatin1Char(')');
}

QByteArray MeasureFileBytes(const QList<Measure *> &records, const MeasureFileLayout &layout)
{
    const QString &sep = layout.separator;
    // With totalOnly only channel 3 (T) gets a column; otherwise all four channels, 0 to 3, are
    // written.
    const int firstChannel = layout.totalOnly ? 3 : 0;

    QString text = MeasureFileTitle(layout.savedAt, layout.probeDescription) + LineEnd;

    text += CommonRoutines::PadText(TimeWidth, layout.timeTitle, false) + sep;
    if (!layout.totalOnly) {
        for (char c : {'X', 'Y', 'Z'})
            text += CommonRoutines::PadText(CellWidth, ChannelTitle(c), true) + sep + QLatin1Char(' ') + sep;
    }
    text += CommonRoutines::PadText(CellWidth, ChannelTitle('T'), true) + sep + LineEnd;
    text += LineEnd;

    // The pause line puts dashes in the time column and in each written channel's cell, in the
    // same widths as a data line.
    QString pauseLine = CommonRoutines::PadText(TimeWidth, QStringLiteral("---"), false);
    const QString pauseCell = sep + CommonRoutines::PadText(CellWidth, QStringLiteral("---"), true) + sep + QLatin1Char(' ');
    for (int ch = firstChannel; ch < 4; ++ch)
        pauseLine += pauseCell;
    pauseLine += LineEnd;

    // Only an estimate for the reserve: the time width, two cell widths per written channel and a
    // few characters per record. For example, all four channels give 15 + 4 * 20 + 4 = 99; a
    // longer text still grows normally.
    text.reserve(text.size() + int(records.size()) * (TimeWidth + (4 - firstChannel) * (2 * CellWidth) + 4));
    for (const Measure *m : records) {
        if (m->afterPause)
            text += pauseLine;
        text += CommonRoutines::PadText(TimeWidth, m->timeStamp, false);
        for (int ch = firstChannel; ch < 4; ++ch)
            text += sep + ValueCell(ch, m->values[ch], sep);
        text += LineEnd;
    }
    return text.toLatin1();
}

FileWriteResult WriteMeasureFile(const QString &fileName, const QByteArray &bytes)
{
    QFile::remove(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return FileWriteResult::Failure(fileName, file.errorString());
    return FinishWrite(file, WriteAll(file, bytes));
}
