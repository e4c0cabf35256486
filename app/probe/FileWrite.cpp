/*
 * Writes out and closes files while keeping the device's reason for any failure, and holds back
 * repeated failures. WriteAll and FlushAll retry while there is progress, until the data is out or
 * progress stops. FinishWrite combines the write outcome with a final flush and close into one
 * FileWriteResult, which WriteFailureLatch keys by absolute path.
 */
#include "FileWrite.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QFileInfo>

QString NotRegularFileReason()
{
    return QCoreApplication::translate("FileWriteWarning", "Not a regular file");
}

bool WriteAll(QFileDevice &file, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        // Zero or -1 means no progress, so the loop stops instead of spinning.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool FlushAll(QFileDevice &file)
{
    qint64 pending = file.bytesToWrite();
    while (!file.flush()) {
        const qint64 left = file.bytesToWrite();
        // Stop when flush fails with nothing left or without reducing the pending bytes; otherwise
        // another try may finish the rest.
        if (left == 0 || left >= pending)
            return false;
        pending = left;
    }
    return true;
}

FileWriteResult FinishWrite(QFileDevice &file, bool written)
{
    const QString name = file.fileName();
    // After a failed write the rest may still be buffered; trying it once
    // more gives the reason.
    const bool flushed = FlushAll(file);
    if (!written || !flushed) {
        const QString reason = file.errorString();
        file.close();
        return FileWriteResult::Failure(name, reason);
    }
    file.close();
    // Closing can itself fail, so the error is checked after it.
    if (file.error() != QFileDevice::NoError)
        return FileWriteResult::Failure(name, file.errorString());
    return FileWriteResult::Success(name);
}

bool WriteFailureLatch::Note(const FileWriteResult &result)
{
    // One file may be named relatively by one writer and absolutely by another.
    if (result.fileName.isEmpty())
        return false;
    const QString key = QFileInfo(result.fileName).absoluteFilePath();
    if (result.ok) {
        failing.remove(key);
        return false;
    }
    // A repeated failure stays silent until a success removes the key.
    if (failing.contains(key))
        return false;
    failing.insert(key);
    return true;
}
