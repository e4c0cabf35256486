// The measurements log as a text file: title, column header, an empty line,
// then a data line per record, each record after a pause preceded by a pause
// line. Cells follow the measurement file's rules (LogCellAxis, LogCellTotal)
// with the limits in force now.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "FileWrite.h"

class Measure;

struct MeasureFileLayout {
    QDateTime savedAt;         // date and time of the title line
    QString probeDescription;  // in brackets at the end of the title line
    QString timeTitle;         // title of the time column (translated)
    QString separator;         // between all columns
    bool totalOnly = true;     // T alone, or X, Y, Z and T
};

// Title line: "dddd d MMMM yyyy - H:mm:ss (description)", names in the
// system's language.
QString MeasureFileTitle(const QDateTime &savedAt, const QString &probeDescription);

// The file's bytes: Latin-1 ('?' for other characters), the platform's text
// line ends.
QByteArray MeasureFileBytes(const QList<Measure *> &records, const MeasureFileLayout &layout);

// Replaces the file of that name with the bytes (an old file that cannot
// be removed but opens gets them after its content).
FileWriteResult WriteMeasureFile(const QString &fileName, const QByteArray &bytes);
