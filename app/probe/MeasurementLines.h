// Line layouts of the measurement file "KX380_Measurements.txt", where the
// Save button of the main window appends the readings shown.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace MeasurementLines {

// "Measurements log - <long date> - <H:mm:ss> (<description>)"; day and
// month names in the given locale (the system's in the program).
QString TitleLine(const QDateTime &now, const QString &description,
                  const QLocale &locale = QLocale::system());

// Column header; ends with a line end, so that an empty line follows it.
// The four channels are always named, also in total-only mode.
QString HeaderLine(const QString &timeTitle, const QString &sep);

// What one data line shows.
struct Reading {
    bool totalOnly = true;
    float x = 0, y = 0, z = 0, total = 0;
    QString totalShown;  // the total as the display shows it (total-only mode)
};

// Time, then the X, Y, Z and T cells (value, separator, marker), each
// after a separator. The cells follow the limits of ProbeState.
QString DataLine(const QTime &now, const QString &sep, const Reading &reading);

}  // namespace MeasurementLines
