// Recovery of a probe line that failed at the system level (an adapter
// pulled out, the device gone): such a port stays dead however often the
// probe is asked, so it is closed and the same COM name opened again.
#pragma once

#include <QString>

class QSerialPort;

namespace LineRecovery {

// Opens the device behind the COM name (resolved anew: a new device may
// have another path) with the probe's line settings. False when there is
// no such device or it cannot be opened.
bool OpenProbeLine(QSerialPort *port, const QString &comName);

// Marks the port as failed when it reports a resource, read or write error,
// and closes it at once when the device is gone or unreadable.
void WatchLine(QSerialPort *port);

// Whether the port failed or is closed.
bool LineFailed(const QSerialPort *port);

// Closes a failed port and opens the COM name again; nothing on a good
// port. True when the port is open afterwards.
bool ReopenIfFailed(QSerialPort *port, const QString &comName);

}  // namespace LineRecovery
