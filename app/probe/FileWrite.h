// The outcome of writing a file, and which failures are worth telling the
// user about when a file is written again and again without being asked.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

class QFileDevice;

// Default: nothing was written, nothing failed.
struct FileWriteResult {
    QString fileName;
    bool ok = true;
    QString reason;  // the device's error text when ok is false

    static FileWriteResult Success(const QString &fileName) { return {fileName, true, QString()}; }
    static FileWriteResult Failure(const QString &fileName, const QString &reason)
    {
        return {fileName, false, reason};
    }
};

// The reason of a write refused because the name is taken by something
// else than a plain file (a device, a pipe, a link to one). The system has
// no text for it, so it is the program's own, translated like the warning.
QString NotRegularFileReason();

// A short write gives no reason of its own: these go on with the rest
// until it is written or the system refuses it with a reason.
bool WriteAll(QFileDevice &file, const QByteArray &bytes);
bool FlushAll(QFileDevice &file);

// Flushes and closes a file that has been written to (written is false when
// a write already failed). The result carries the reason of the first step
// that failed.
FileWriteResult FinishWrite(QFileDevice &file, bool written);

// Files written without the user asking (lines appended while measuring,
// the closing lines at shut-down) fail line after line once they fail:
// only the first failure of a file is reported, and again only after a
// write to it has succeeded.
class WriteFailureLatch {
public:
    // Notes the outcome of a write; true when it is a failure to report. A
    // result without a file name (nothing written) changes nothing.
    bool Note(const FileWriteResult &result);

private:
    QSet<QString> failing;
};
