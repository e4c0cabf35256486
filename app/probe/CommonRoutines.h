// Small routines shared by the windows of the measurement program: the
// seconds-of-day clock and the wait that the probe link paces itself by,
// number and text formatting, reply byte readers, COM-number routines,
// settings-record text fields, release texts and named constants.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QTime>
#include <QString>

#include "FileWrite.h"

class QIODevice;

class CommonRoutines {
public:
    // The time of day, for what is shown or written; intervals are timed
    // on the monotonic clock of LinkClock.h instead.
    static float SecondsSinceMidnight();
    // Busy wait that processes every pending event in each pass and blocks
    // at most about a millisecond per pass waiting for more, so it keeps
    // the windows responsive without spinning a core. Timed on the
    // monotonic clock: setting the clock does not lengthen or shorten it.
    static void WaitMs(int ms);

    // The clock's current date and time of day (moved with the test offset).
    static QDate CurrentDate();
    static QTime CurrentTime();
    // Test seam: shifts the seconds-of-day clock and the date by the given
    // milliseconds, as setting the system clock does (0 in the program).
    static void SetClockOffsetMs(qint64 offsetMs);
    static qint64 ClockOffsetMs();
    // Test seam: moves the monotonic clock by the given milliseconds, as
    // time passing does (0 in the program).
    static void SetMonotonicOffsetMs(qint64 offsetMs);
    static qint64 MonotonicOffsetMs();

    static QString FormatNumber(double value, const QString &pattern);
    static QString RepeatChar(int count, char c);
    static QString PadText(int width, const QString &text, bool rightAlign);
    static QString DecimalPoint(const QString &text);
    static QString SeparatorText();
    static double MaxOf(double a, double b);
    static double MinOf(double a, double b);
    static QByteArray PrintableOnly(const QByteArray &bytes);
    static float BytesToFloat(const QByteArray &bytes);
    static int BigEndianToInt(const QByteArray &bytes);
    static bool CheckSerialFormat(const QString &serial);
    static int ComNumberFromText(const QString &text);
    static bool ContainsComNumber(const QString &text, int number);
    static QString JoinedCommandLine();
    // n is the last index: these two touch the n + 1 bytes 0..n, so a field
    // of the settings record (10 bytes) takes 9.
    static QString CharsToQString(const char *chars, int n);
    static void QStringToChars(const QString &text, char *out, int n);
    static int PackRgb(short r, short g, short b);
    static void UnpackRgb(int rgb, short *r, short *g, short *b);
    static QString VersionString();
    static void ReleaseInfo(QString &swRelease, QString &releaseDate, QString &setupRelease);
    static QString WebSiteAddress();

    // Readers of the older 24-byte parameter layout.
    static bool ReadLegacyBool(QIODevice &file);
    static short ReadLegacyInt16(QIODevice &file);
    static float ReadLegacyFloat(QIODevice &file);

    // The two text files of the main window and their cells. A line that
    // cannot be written is lost; the result says why.
    static FileWriteResult AppendMeasurementLine(const QString &line);
    static FileWriteResult AppendBatTempLine(const QString &line, bool enabled);
    static QString LogCellTotal(float value, const QString &valueText, const QString &separator, int width);
    static QString LogCellAxis(float value, const QString &valueText, const QString &separator, int width);

    // Patterns and constants.
    static QString TimeFormat() { return QStringLiteral("hh:mm:ss"); }
    static QString DateFormat() { return QStringLiteral("dd/MM/yyyy"); }
    static QString ValueFormat() { return QStringLiteral("0.000"); }
    static int BatTempPollSeconds() { return 5; }
    static int SecondsPerDay() { return 86400; }
    static int LowBatteryPercent() { return 10; }
    static int LogBatTempEvery(int n) { return n == -1 ? 15 : n; }
    static int MaxConnectAttempts() { return 10; }
    static float BatteryFullVolts() { return 3.0f; }
    static float BatteryEmptyVolts() { return 2.05f; }
    static int MaxSerialRetries() { return 3; }
};
