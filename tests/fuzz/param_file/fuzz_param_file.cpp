// "Param.dat" from the fuzzer's bytes: the byte reader of both layouts, the
// validation, and the real file reader on a file holding the bytes.
#include "ParamRecord.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// What every record holds after validation, whatever the file said.
void CheckValid(const ParamRecordData &r)
{
    Check(r.FilterNumber >= 1 && r.FilterNumber <= FilterCount);
    Check(!(r.CorrectionFreq < FreqLowerLimit) && !(r.CorrectionFreq > FreqUpperLimit));
    Check(!(r.ReadingRate < MinRate) && !(r.ReadingRate > MaxRate));
    Check(r.AverageIndex >= 0 && r.AverageIndex < AverageTableCount);
    Check(r.AverageCount == AverageTable[r.AverageIndex]);
    Check(r.SeparatorIndex >= 0 && r.SeparatorIndex < SeparatorCount);
    Check(r.TimeDiv >= DefaultTimeDiv && r.TimeDiv <= MaxTimeDiv);
    Check(r.ParamMagic == ParamMagicValue);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // On tmpfs where there is one: rewriting a file on a disk can wait for
    // the disk, which would make every input slow.
    static QTemporaryDir dir(
        (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
        QStringLiteral("/kx38x-fuzz-XXXXXX"));
    static const QString fileName = QDir(dir.path()).filePath(QStringLiteral("Param.dat"));
    static const bool tables = (SetParamDefaultTables(), true);
    (void)tables;
    if (size > 4 * ParamFileSize)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    ParamRecord = ParamRecordFromBytes(bytes);
    if (ParamRecord.ParamMagic != ParamMagicValue)
        ParamDefaults();
    ValidateParams();
    CheckValid(ParamRecord);
    // A valid record survives its own bytes.
    const ParamRecordData validated = ParamRecord;
    ParamRecord = ParamRecordFromBytes(ParamRecordBytes(validated));
    Check(ParamRecordBytes(ParamRecord) == ParamRecordBytes(validated));

    QFile::remove(fileName);  // a new file, not a truncated one
    QFile file(fileName);
    Check(file.open(QIODevice::WriteOnly));
    Check(file.write(bytes) == bytes.size());
    file.close();
    ParamRecord = ParamRecordData();
    ReadParamFile(fileName);
    CheckValid(ParamRecord);
    return 0;
}
