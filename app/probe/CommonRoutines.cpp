/*
 * Implements the shared routines of CommonRoutines.h. A file-level clock offset feeds Now(), which
 * every date, time and seconds-of-day reader goes through, while WaitMs paces itself by
 * LinkSeconds and pumps the Qt event loop in short passes. FormatNumber turns a value into text by
 * a pattern, PadText and RepeatChar align cells, and LogCell marks a value against limits held in
 * ProbeState. The other routines convert between reply bytes, settings-record char fields, COM
 * port texts and the two appended text files.
 */
#include "CommonRoutines.h"

#include "FileWrite.h"
#include "LinkClock.h"
#include "ParamRecord.h"
#include "ProbeProtocol.h"
#include "ProbeState.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringConverter>
#include <QStringList>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <charconv>
#include <cmath>

namespace {

// Set only through the test seam; zero leaves the system clock untouched in Now().
qint64 clockOffsetMs = 0;
// Only stored and returned by the two monotonic seams below.
qint64 monotonicOffsetMs = 0;

// One reading of the (possibly shifted) local clock, so that the date and
// the seconds of day always belong to the same instant.
QDateTime Now()
{
    QDateTime now = QDateTime::currentDateTime();
    return clockOffsetMs == 0 ? now : now.addMSecs(clockOffsetMs);
}

float SecondsOfDay(const QDateTime &t)
{
    // Milliseconds since the start of the day divided by 1000, so 13:00:00.500 gives 46800.5.
    return static_cast<float>(t.time().msecsSinceStartOfDay() / 1000.0);
}

// Lets the application handle every pending event, then sleeps until the
// next event arrives or about a millisecond has passed. The sleep keeps a
// waiting probe link from burning a whole core while still answering any
// event within a millisecond.
void ProcessEventsOnce()
{
    // Without an application object there is no event loop to pump, so the pass only sleeps.
    if (!QCoreApplication::instance()) {
        QThread::msleep(1);
        return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        QThread::msleep(1);
        return;
    }
    // The single-shot timer posts an event after a millisecond that ends the WaitForMoreEvents
    // block below, bounding the sleep; the timer is destroyed when the pass returns.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(1);
    dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
}

// Appends one line to a text file of the working directory, Latin-1, and
// closes it again.
FileWriteResult AppendLine(const QString &fileName, const QString &line)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return FileWriteResult::Failure(fileName, file.errorString());
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Latin1);
    out << line << '\n';
    out.flush();
    // FinishWrite flushes, closes and turns a stream or device error into the returned reason.
    return FinishWrite(file, out.status() == QTextStream::Ok);
}

QString LogCell(float value, const QString &valueText, const QString &separator, int width, float lowLimit,
                float starLimit)
{
    // The order decides the marker. A value at or under lowLimit becomes LowText with "*", and one
    // above OverrangeLimit becomes OvrText with "!". Only then are "*" below starLimit and "!"
    // above FullScale tested on the shown text. A value in range gets a blank marker, so the
    // columns stay aligned.
    if (value <= lowLimit)
        return CommonRoutines::PadText(width, LowText, true) + separator + QStringLiteral("*");
    if (value > ProbeState.OverrangeLimit)
        return CommonRoutines::PadText(width, OvrText, true) + separator + QStringLiteral("!");
    if (value < starLimit)
        return valueText + separator + QStringLiteral("*");
    if (value > ProbeState.FullScale)
        return valueText + separator + QStringLiteral("!");
    return valueText + separator + QStringLiteral(" ");
}

}  // namespace

float CommonRoutines::SecondsSinceMidnight() { return SecondsOfDay(Now()); }

QDate CommonRoutines::CurrentDate() { return Now().date(); }

QTime CommonRoutines::CurrentTime() { return Now().time(); }

void CommonRoutines::SetClockOffsetMs(qint64 offsetMs) { clockOffsetMs = offsetMs; }

qint64 CommonRoutines::ClockOffsetMs() { return clockOffsetMs; }

void CommonRoutines::SetMonotonicOffsetMs(qint64 offsetMs) { monotonicOffsetMs = offsetMs; }

qint64 CommonRoutines::MonotonicOffsetMs() { return monotonicOffsetMs; }

void CommonRoutines::WaitMs(int ms)
{
    // Midnight, daylight saving or a time sync move only the time of day.
    const double end = LinkSeconds() + ms / 1000.0;
    // A do-while, so even a wait of zero or fewer milliseconds runs one pass of events.
    do {
        ProcessEventsOnce();
    } while (LinkSeconds() < end);
}

QString CommonRoutines::FormatNumber(double value, const QString &pattern)
{
    // The digits after the pattern's point give the decimals, so "0.0#" asks for 2.
    const int patternDot = pattern.indexOf(QLatin1Char('.'));
    const int decimals = patternDot < 0 ? 0 : static_cast<int>(pattern.size()) - patternDot - 1;

    // Fixed notation, shortest correct rounding of the exact binary value
    // (ties to even), '.' whatever the locale.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    QString text = result.ec == std::errc() ? QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer))
                                            : QString::number(value, 'f', decimals);

    // Zeros are prepended up to the pattern's length, e.g. 1.5 under "00.0" gives "01.5".
    if (text.size() < pattern.size())
        text.prepend(QString(pattern.size() - text.size(), QLatin1Char('0')));

    // A '#' after the point marks an optional digit: the text is cut at the first '#' position
    // holding a zero, so 2.5 under "0.0#" goes from "2.50" to "2.5".
    if (patternDot >= 0) {
        const int textDot = text.indexOf(QLatin1Char('.'));
        if (textDot >= 0) {
            for (int p = patternDot + 1; p < pattern.size(); ++p) {
                if (pattern[p] != QLatin1Char('#'))
                    continue;
                const int t = textDot + (p - patternDot);
                if (t < text.size() && text[t] == QLatin1Char('0')) {
                    text.truncate(t);
                    break;
                }
            }
        }
    }

    // A '#' before the point drops a leading zero: 1.5 under "#0.0" is padded to "01.5", and the
    // zero under '#' is removed, giving "1.5".
    const int leadEnd = patternDot < 0 ? static_cast<int>(pattern.size()) : patternDot;
    int lastZero = -1;
    for (int i = 0; i < leadEnd && i < text.size(); ++i) {
        if (pattern[i] == QLatin1Char('#') && text[i] == QLatin1Char('0'))
            lastZero = i;
    }
    if (lastZero >= 0)
        text.remove(0, lastZero + 1);
    return text;
}

QString CommonRoutines::RepeatChar(int count, char c)
{
    // A zero or negative count gives an empty string, so PadText leaves text wider than width as
    // it is.
    return count <= 0 ? QString() : QString(count, QLatin1Char(c));
}

QString CommonRoutines::PadText(int width, const QString &text, bool rightAlign)
{
    const QString blanks = RepeatChar(width - static_cast<int>(text.size()), ' ');
    return rightAlign ? blanks + text : text + blanks;
}

QString CommonRoutines::DecimalPoint(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char(','), QLatin1Char('.'));
    return result;
}

QString CommonRoutines::SeparatorText()
{
    // Index 0 and any index outside SeparatorNames give TAB.
    const qint32 index = ParamRecord.SeparatorIndex;
    if (index <= 0 || index >= SeparatorCount)
        return QStringLiteral("\t");
    return SeparatorNames[index];
}

// On equal values both MaxOf and MinOf return a.
double CommonRoutines::MaxOf(double a, double b) { return a >= b ? a : b; }

double CommonRoutines::MinOf(double a, double b) { return b >= a ? a : b; }

QByteArray CommonRoutines::PrintableOnly(const QByteArray &bytes)
{
    QByteArray result;
    result.reserve(bytes.size());
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        // Only bytes 32 to 126 are kept; control bytes and bytes above 126 are dropped, shortening
        // the result.
        if (u >= 32 && u <= 126)
            result.append(c);
    }
    return result;
}

float CommonRoutines::BytesToFloat(const QByteArray &bytes)
{
    // With fewer than four bytes the rest stay zero; bytes after the fourth are ignored.
    unsigned char four[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < bytes.size(); ++i)
        four[i] = static_cast<unsigned char>(bytes[i]);
    return kx38x::FloatFromLittleEndian(four);
}

int CommonRoutines::BigEndianToInt(const QByteArray &bytes)
{
    // The first byte is the most significant: bytes 01 02 give 258. The unsigned accumulator keeps
    // only the last four bytes of a longer array.
    quint32 value = 0;
    for (char c : bytes)
        value = value * 256u + static_cast<unsigned char>(c);
    return static_cast<int>(value);
}

bool CommonRoutines::CheckSerialFormat(const QString &serial)
{
    // The check runs on the upper-cased text, so lower-case letters pass as their capitals; the
    // length must be exactly 10.
    const QString upper = serial.toUpper();
    if (upper.size() != 10)
        return false;
    // Any character beyond ASCII fails the pattern; toLatin1 keeps the
    // length and turns those into bytes that are no digit or letter.
    return kx38x::SerialFormatOk(upper.toLatin1().toStdString());
}

int CommonRoutines::ComNumberFromText(const QString &text)
{
    // A text without "COM" gives port 1.
    const int at = text.indexOf(QStringLiteral("COM"));
    if (at < 0)
        return 1;
    const QString rest = text.mid(at + 3);
    // "COM" followed by no number gives port 0, which no device has, so the
    // port opening reports it.
    int number = 0;
    // The part after "COM" is lengthened one character at a time while it still reads as a number,
    // so "COM12 (USB)" gives 12.
    for (int n = 1; n <= rest.size(); ++n) {
        bool ok = false;
        const short value = rest.left(n).toShort(&ok, 10);
        if (!ok)
            break;
        number = value;
    }
    return number;
}

bool CommonRoutines::ContainsComNumber(const QString &text, int number)
{
    // A plain substring test, so number 1 also matches a text holding COM12.
    return text.contains(QStringLiteral("COM") + QString::number(number));
}

QString CommonRoutines::JoinedCommandLine()
{
    if (!QCoreApplication::instance())
        return QString();
    const QStringList args = QCoreApplication::arguments();
    QString text;
    // Index 0, the program path, is skipped, and each argument is followed by one space.
    for (int i = 1; i < args.size(); ++i)
        text += args[i] + QLatin1Char(' ');
    return text;
}

QString CommonRoutines::CharsToQString(const char *chars, int n)
{
    QString text;
    // Zero bytes are skipped rather than ending the text, and each byte becomes the Latin-1
    // character of its value.
    for (int i = 0; i <= n; ++i) {
        if (chars[i] != 0)
            text.append(QChar(static_cast<unsigned char>(chars[i])));
    }
    return text;
}

void CommonRoutines::QStringToChars(const QString &text, char *out, int n)
{
    for (int i = 0; i <= n; ++i) {
        if (i < text.size()) {
            const char16_t u = text[i].unicode();
            // Characters above 255 become zero bytes, and positions past the text's end are
            // zero-filled up to index n.
            out[i] = u < 256 ? static_cast<char>(u) : 0;
        } else {
            out[i] = 0;
        }
    }
}

// Red is the low byte: (1, 2, 3) packs to 1 + 512 + 196608 = 197121, and UnpackRgb takes it apart
// with the same divisors.
int CommonRoutines::PackRgb(short r, short g, short b) { return r + g * 256 + b * 65536; }

void CommonRoutines::UnpackRgb(int rgb, short *r, short *g, short *b)
{
    *r = static_cast<short>(rgb % 256);
    *g = static_cast<short>((rgb / 256) % 256);
    *b = static_cast<short>((rgb / 65536) % 256);
}

QString CommonRoutines::VersionString()
{
    const QStringList parts = QStringLiteral("3.07.0.0").split(QLatin1Char('.'));
    const QString major = parts.value(0), minor = parts.value(1), build = parts.value(2);
    // A build part of zero is dropped, leaving major.minor.
    if (build.toInt() == 0)
        return major + QLatin1Char('.') + minor;
    return major + QLatin1Char('.') + minor + QLatin1Char('.') + build;
}

void CommonRoutines::ReleaseInfo(QString &swRelease, QString &releaseDate, QString &setupRelease)
{
    releaseDate = QStringLiteral("11/09/2018");
    swRelease = VersionString();
    setupRelease = QString();

    const QString name = QStringLiteral("WinKX380.dat");
    // Only a plain file: opening a pipe or device of that name could block.
    if (!QFileInfo(name).isFile())
        return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Latin1);
    // Every line overwrites setupRelease, so the last line of the file counts, up to its first
    // colon.
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int colon = line.indexOf(QLatin1Char(':'));
        setupRelease = colon < 0 ? line : line.left(colon);
    }
}

QString CommonRoutines::WebSiteAddress() { return QStringLiteral("www.example.com"); }

bool CommonRoutines::ReadLegacyBool(QIODevice &file)
{
    // A short read leaves zeros, so it gives false here and zero in the two readers below; either
    // byte being nonzero counts as true.
    char two[2] = {0, 0};
    file.read(two, 2);
    return two[0] != 0 || two[1] != 0;
}

short CommonRoutines::ReadLegacyInt16(QIODevice &file)
{
    unsigned char two[2] = {0, 0};
    file.read(reinterpret_cast<char *>(two), 2);
    // The first byte read is the low byte.
    return static_cast<short>(two[0] | (two[1] << 8));
}

float CommonRoutines::ReadLegacyFloat(QIODevice &file)
{
    unsigned char four[4] = {0, 0, 0, 0};
    file.read(reinterpret_cast<char *>(four), 4);
    return kx38x::FloatFromLittleEndian(four);
}

FileWriteResult CommonRoutines::AppendMeasurementLine(const QString &line)
{
    return AppendLine(QStringLiteral("KX380_Measurements.txt"), line);
}

FileWriteResult CommonRoutines::AppendBatTempLine(const QString &line, bool enabled)
{
    // A disabled log returns the default result, which has no file name, so WriteFailureLatch
    // ignores it.
    return enabled ? AppendLine(QStringLiteral("LogBatTemp.txt"), line) : FileWriteResult();
}

QString CommonRoutines::LogCellTotal(float value, const QString &valueText, const QString &separator, int width)
{
    return LogCell(value, valueText, separator, width, ProbeState.TotalLowLimit, ProbeState.TotalStarLimit);
}

QString CommonRoutines::LogCellAxis(float value, const QString &valueText, const QString &separator, int width)
{
    return LogCell(value, valueText, separator, width, ProbeState.AxisLowLimit, ProbeState.AxisStarLimit);
}
