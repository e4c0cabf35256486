/*
 * Text and byte helpers for the address utility, built on QString and QByteArray; the
 * serial-number check converts to a standard string and defers to the kx38x probe-protocol pattern
 * test.
 */
#include "UtilLib.h"

#include "ProbeProtocol.h"

namespace UtilLib {

QString KeepPrintable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 32 && c.unicode() <= 126)
            out.append(c);
    return out;
}

QString BytesToText(const QByteArray &bytes) { return QString::fromLatin1(bytes); }

QByteArray AppendBytes(const QByteArray &a, const QByteArray &b) { return a + b; }

QByteArray MidBytes(const QByteArray &bytes, int start, int count)
{
    if (bytes.isEmpty())
        return bytes;
    // Position 1 is Qt index 0: for "ABCDE", start 4 and count 5 give "DE", because mid stops at
    // the array's end.
    if (start < 1 || bytes.size() < start || count <= 0)
        return QByteArray();
    return bytes.mid(start - 1, count);
}

int UpperBound(const QByteArray &bytes) { return static_cast<int>(bytes.size()) - 1; }

bool SerialFormatOk(const QString &serial)
{
    return kx38x::SerialFormatOk(serial.toStdString());
}

}  // namespace UtilLib
