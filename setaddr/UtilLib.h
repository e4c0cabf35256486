// Small text and byte routines of the address utility.
#pragma once

#include <QByteArray>
#include <QString>

namespace UtilLib {

// The characters with codes 32 to 126, in their order.
QString KeepPrintable(const QString &text);

// One character per byte, the character with the byte's code.
QString BytesToText(const QByteArray &bytes);

// a followed by b.
QByteArray AppendBytes(const QByteArray &a, const QByteArray &b);

// count bytes from the 1-based position start; the array itself when it is
// empty, an empty array when it holds fewer than start bytes. Bytes past the
// end are not invented: the result is cut at the end of the array.
QByteArray MidBytes(const QByteArray &bytes, int start, int count);

// The highest index, -1 for an empty array.
int UpperBound(const QByteArray &bytes);

// The probe's serial-number pattern.
bool SerialFormatOk(const QString &serial);

}  // namespace UtilLib
