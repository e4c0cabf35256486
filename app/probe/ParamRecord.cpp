/*
 * Keeps the program's one settings record and moves it to and from its file. ReadParamFile reads
 * the raw bytes, and ParamRecordFromBytes decodes either the 24-byte older layout or the 186-byte
 * data stream. A wrong magic brings in the defaults, and ValidateParams then clamps the fields and
 * fills the rate, average and separator tables that other code reads. WriteParamFile goes the
 * other way, through ParamRecordBytes and a save file, and keeps its result in LastParamFileWrite.
 * Reader and writer share SetupStream, so both sides agree on the byte layout, and the default
 * tables are filled during static initialisation.
 */
#include "ParamRecord.h"

#include "CommonRoutines.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdlib>

ParamRecordData ParamRecord;

QString ParamFileName;

QColor DefaultColours[9];
qint32 DefaultTimeDiv = 1;
qint32 MaxTimeDiv = 10;
qint32 DefaultSeparatorIndex = 0;

float MinRateTable[8] = {};
float MinRate = 0;
float MaxRate = 0;
short AverageTable[5] = {};
QString SeparatorNames[3];

namespace {

// Reader and writer must use identical settings or every later field shifts. Double precision
// makes each float take 8 bytes in the file. With 11 bytes per colour, the record adds up to 29 +
// 110 + 47 = 186 bytes.
void SetupStream(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_4_8);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

// A colour of the file: spec byte, alpha and four component slots. Specs
// that Qt does not know are read as an invalid colour, so that a foreign
// file cannot hand the windows a colour of an undefined kind.
QColor ReadColour(QDataStream &in)
{
    // All eleven bytes are read before the spec is checked, so an unknown colour still leaves the
    // stream at the start of the next field.
    qint8 spec = 0;
    quint16 parts[5] = {0, 0, 0, 0, 0};
    in >> spec;
    for (quint16 &s : parts)
        in >> s;
    if (spec < QColor::Rgb || spec > QColor::ExtendedRgb)
        return QColor();
    // The checked bytes are written again and read back through QColor's own stream operator,
    // which splits the components by spec.
    QByteArray raw;
    {
        QDataStream out(&raw, QIODevice::WriteOnly);
        SetupStream(out);
        out << spec;
        for (quint16 s : parts)
            out << s;
    }
    QDataStream again(raw);
    SetupStream(again);
    QColor colour;
    again >> colour;
    return colour;
}

// Fills only the fields that the 24-byte older layout does not carry, so ParamRecordFromBytes can
// complete a legacy record while keeping what it read. Colours 0..8 come from DefaultColours.
void DefaultsRest(ParamRecordData &r)
{
    r.TimeDiv = DefaultTimeDiv;
    for (int i = 0; i < 9; ++i)
        r.Colours[i] = DefaultColours[i];
    CommonRoutines::QStringToChars(QStringLiteral("en"), r.LanguageCode, LanguageCodeLastIndex);
    r.SeparatorIndex = DefaultSeparatorIndex;
    r.ComPort = 1;
}

// Sets the older-layout fields, including ParamMagic, so that the record passes the check in
// ReadParamFile, and then the rest.
void Defaults(ParamRecordData &r)
{
    r.XyzMode = false;
    r.FreqCorrectionOff = false;
    r.FilterNumber = 1;
    r.CorrectionFreq = 50.0f;
    r.ReadingRate = 1.0f;
    r.AverageIndex = 0;
    r.AverageCount = 1;
    r.MinGuiEnabled = true;
    r.ParamMagic = ParamMagicValue;
    DefaultsRest(r);
}

// MaxOf comes before MinOf, so when low exceeds high the result is high. Integer fields pass
// through double and are cast back by the caller: TimeDiv 15 with limits 1 and 10 gives 10.0, then
// 10.
double Clamp(double x, double low, double high)
{
    return CommonRoutines::MinOf(CommonRoutines::MaxOf(x, low), high);
}

// Opening a pipe or device for reading or writing can block; Param.dat is
// only ever a plain file.
bool IsPlainOrMissing(const QString &fileName)
{
    // QFileInfo::isFile follows symbolic links, so a link to a plain file counts as plain.
    const QFileInfo info(fileName);
    return !info.exists() || info.isFile();
}

// The defaults hold from program start, also for code that runs before the
// port-selection window sets them again.
[[maybe_unused]] const bool defaultTablesSet = (SetParamDefaultTables(), true);

}  // namespace

// Restores the default tables; the static initialiser above calls it once at start. It touches
// only these globals and not ParamRecord, so the defaults reach the record only through
// ParamDefaults or ParamDefaultsRest.
void SetParamDefaultTables()
{
    const QColor colours[9] = {
        QColor(240, 255, 255), QColor(68, 68, 68), QColor(255, 255, 255), QColor(160, 160, 164), QColor(0, 0, 255),
        QColor(0, 255, 0),     QColor(0, 255, 255), QColor(255, 0, 255),  QColor(68, 68, 68),
    };
    for (int i = 0; i < 9; ++i)
        DefaultColours[i] = colours[i];
    DefaultTimeDiv = 1;
    MaxTimeDiv = 10;
    DefaultSeparatorIndex = 0;
}

void ParamDefaults() { Defaults(ParamRecord); }

void ParamDefaultsRest() { DefaultsRest(ParamRecord); }

// Runs after every read, so the derived tables exist even when the file was fine.
void ValidateParams()
{
    ParamRecordData &r = ParamRecord;

    // The sign is dropped before the range test: -3 becomes 3 and is kept, while 0 or 9 becomes 1.
    // FilterNumber is then 1..8, which the MinRateTable lookup below relies on.
    const int filter = std::abs(static_cast<int>(r.FilterNumber));
    r.FilterNumber = static_cast<short>(filter >= 1 && filter <= FilterCount ? filter : 1);

    r.CorrectionFreq = static_cast<float>(Clamp(r.CorrectionFreq, FreqLowerLimit, FreqUpperLimit));

    // Each filter has its own shortest reading interval. Filter 3 gives MinRate 0.15, so a stored
    // ReadingRate of 0.05 s becomes 0.15 s, and 45 s becomes 30 s.
    const float minRates[8] = {0.1f, 0.1f, 0.15f, 0.15f, 0.2f, 0.2f, 0.25f, 0.3f};
    for (int i = 0; i < 8; ++i)
        MinRateTable[i] = minRates[i];
    MinRate = MinRateTable[r.FilterNumber - 1];
    MaxRate = 30.0f;

    r.ReadingRate = static_cast<float>(Clamp(r.ReadingRate, MinRate, MaxRate));

    const short averages[5] = {1, 4, 16, 32, 64};
    for (int i = 0; i < AverageTableCount; ++i)
        AverageTable[i] = averages[i];
    // Index and count must agree with the table. Index 2 with count 16 is kept; index 2 with count
    // 4, or index 7, resets both to 0 and 1.
    bool pairOk = false;
    for (int i = 0; i < AverageTableCount; ++i) {
        if (r.AverageIndex == i && r.AverageCount == AverageTable[i])
            pairOk = true;
    }
    if (!pairOk) {
        r.AverageIndex = 0;
        r.AverageCount = 1;
    }

    // The limits come from the default tables, so SetParamDefaultTables must have run; with its
    // values, TimeDiv ends in 1..10.
    r.TimeDiv = static_cast<qint32>(Clamp(r.TimeDiv, DefaultTimeDiv, MaxTimeDiv));

    SeparatorNames[0] = QStringLiteral("TAB");
    SeparatorNames[1] = QStringLiteral(",");
    SeparatorNames[2] = QStringLiteral(";");

    // Keeps SeparatorIndex a valid index into SeparatorNames.
    r.SeparatorIndex = static_cast<qint32>(Clamp(r.SeparatorIndex, 0, SeparatorCount - 1));
}

// Fields go out in file order. Shorts are cast to qint16 and characters to qint8, so each has a
// fixed width whatever the platform's types.
QByteArray ParamRecordBytes(const ParamRecordData &r)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    SetupStream(out);
    out << r.XyzMode << r.FreqCorrectionOff << qint16(r.FilterNumber) << r.CorrectionFreq << r.ReadingRate
        << qint16(r.AverageIndex) << qint16(r.AverageCount) << r.MinGuiEnabled << r.Reserved1;
    for (const QColor &c : r.Colours)
        out << c;
    out << r.Reserved2[0] << r.Reserved2[1] << r.Reserved3 << r.Reserved4 << r.TimeDiv;
    for (char c : r.ReservedText)
        out << qint8(c);
    for (char c : r.LanguageCode)
        out << qint8(c);
    out << r.SeparatorIndex << r.ComPort << qint16(r.ParamMagic);
    return bytes;
}

// Chooses the layout by exact size: only 24 bytes means the older layout, and any other size the
// stream layout.
ParamRecordData ParamRecordFromBytes(const QByteArray &bytes)
{
    ParamRecordData r;
    if (bytes.size() == LegacyParamFileSize) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        r.XyzMode = CommonRoutines::ReadLegacyBool(buffer);
        r.FreqCorrectionOff = CommonRoutines::ReadLegacyBool(buffer);
        r.FilterNumber = CommonRoutines::ReadLegacyInt16(buffer);
        r.CorrectionFreq = CommonRoutines::ReadLegacyFloat(buffer);
        // The two bytes between CorrectionFreq and ReadingRate in the older layout are skipped.
        CommonRoutines::ReadLegacyInt16(buffer);
        r.ReadingRate = CommonRoutines::ReadLegacyFloat(buffer);
        r.AverageIndex = CommonRoutines::ReadLegacyInt16(buffer);
        r.AverageCount = CommonRoutines::ReadLegacyInt16(buffer);
        r.MinGuiEnabled = CommonRoutines::ReadLegacyBool(buffer);
        r.ParamMagic = CommonRoutines::ReadLegacyInt16(buffer);
        // The older layout keeps its own magic, so a legacy file with a good magic passes
        // ReadParamFile's check while the rest comes from the defaults.
        DefaultsRest(r);
        return r;
    }

    // Past the end of a short file the stream reads zeros.
    QDataStream in(bytes.left(ParamFileSize));
    SetupStream(in);
    // Shorts are read through qint16 temporaries so each takes exactly two bytes, matching
    // ParamRecordBytes.
    qint16 filter = 0, averageIndex = 0, averageCount = 0, magic = 0;
    in >> r.XyzMode >> r.FreqCorrectionOff >> filter >> r.CorrectionFreq >> r.ReadingRate >> averageIndex >>
        averageCount >> r.MinGuiEnabled >> r.Reserved1;
    // ReadColour keeps colours of an unknown spec out of the record.
    for (QColor &c : r.Colours)
        c = ReadColour(in);
    in >> r.Reserved2[0] >> r.Reserved2[1] >> r.Reserved3 >> r.Reserved4 >> r.TimeDiv;
    for (char &c : r.ReservedText) {
        qint8 b = 0;
        in >> b;
        c = static_cast<char>(b);
    }
    for (char &c : r.LanguageCode) {
        qint8 b = 0;
        in >> b;
        c = static_cast<char>(b);
    }
    in >> r.SeparatorIndex >> r.ComPort >> magic;
    r.FilterNumber = filter;
    r.AverageIndex = averageIndex;
    r.AverageCount = averageCount;
    r.ParamMagic = magic;
    return r;
}

namespace {

// Each failing step returns a Failure carrying the file name and the system's reason for that
// step.
FileWriteResult WriteWholeFile(const QString &fileName, const QByteArray &bytes)
{
    // The rename would replace a device or pipe of that name (or the one a
    // link points at) instead of writing to it. A folder the save file
    // refuses by itself.
    if (!IsPlainOrMissing(fileName) && !QFileInfo(fileName).isDir())
        return FileWriteResult::Failure(fileName, NotRegularFileReason());
    QSaveFile file(fileName);
    // A folder that takes no new file may still hold a Param.dat that may
    // be written: that one is written in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return FileWriteResult::Failure(fileName, file.errorString());
    // The commit does not notice a failed flush of its own: flush first.
    if (!WriteAll(file, bytes) || !FlushAll(file)) {
        // The reason is taken before cancelling, so it reports the failed write or flush.
        const QString reason = file.errorString();
        file.cancelWriting();
        return FileWriteResult::Failure(fileName, reason);
    }
    if (!file.commit())
        return FileWriteResult::Failure(fileName, file.errorString());
    return FileWriteResult::Success(fileName);
}

}  // namespace

FileWriteResult LastParamFileWrite;

FileWriteResult WriteParamFile(const QString &fileName)
{
    // Every call serialises the current ParamRecord anew and overwrites the stored result,
    // failures included.
    LastParamFileWrite = WriteWholeFile(fileName, ParamRecordBytes(ParamRecord));
    return LastParamFileWrite;
}

void ReadParamFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A missing file yields defaults that are written at once. A failed write is not reported
    // here, only in LastParamFileWrite.
    if (!info.exists()) {
        ParamDefaults();
        WriteParamFile(fileName);
    } else {
        QFile file(fileName);
        // A name that exists but is not a plain file, or cannot be opened, leaves ParamRecord as
        // it was; the magic check below then decides whether the defaults apply.
        if (info.isFile() && file.open(QIODevice::ReadOnly)) {
            const qint64 size = file.size();
            // Reads at most the size of the layout chosen by the file's size. A 24-byte file gives
            // 24 bytes, and a 300-byte file its first 186. A 100-byte file gives 100 bytes, which
            // decode with the missing fields as zero.
            const QByteArray bytes = file.read(size == LegacyParamFileSize ? LegacyParamFileSize : ParamFileSize);
            file.close();
            if (size == LegacyParamFileSize && bytes.size() != LegacyParamFileSize) {
                // Read error half-way: no magic, the defaults apply below.
                ParamRecord = ParamRecordFromBytes(QByteArray());
            } else {
                ParamRecord = ParamRecordFromBytes(bytes);
            }
        }
    }
    // A stream record with zero magic, as from an empty or truncated file, fails here and is
    // replaced by the defaults in full.
    if (ParamRecord.ParamMagic != ParamMagicValue)
        ParamDefaults();
    // Runs on every path, so the record leaves this function in range and with the tables filled.
    ValidateParams();
}
