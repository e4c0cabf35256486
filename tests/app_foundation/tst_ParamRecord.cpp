/*
 * Tests the Param.dat record. ParamRecordBytes turns a ParamRecordData into a 186-byte big-endian
 * layout. WriteParamFile writes the global ParamRecord, and ReadParamFile fills that same global
 * from a file, accepting also a 24-byte little-endian older layout and otherwise falling back to
 * defaults and clamping ranges. Since reader and writer act on the global rather than on
 * arguments, init clears it and each test works in its own TempWorkDir. The checks read raw bytes
 * at fixed offsets, so moving a field breaks them here.
 */
#include "CommonRoutines.h"
#include "ParamRecord.h"
#include "TempWorkDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

namespace {

quint16 Be16(const QByteArray &b, int at) { return qFromBigEndian<quint16>(b.constData() + at); }
qint32 Be32(const QByteArray &b, int at) { return qFromBigEndian<qint32>(b.constData() + at); }
// The 8 bytes are read as a big-endian integer, and memcpy moves the bits into a double without
// aliasing problems.
double BeDouble(const QByteArray &b, int at)
{
    quint64 bits = qFromBigEndian<quint64>(b.constData() + at);
    double d;
    memcpy(&d, &bits, 8);
    return d;
}

// A failing QVERIFY returns only from this helper; the test goes on already marked failed.
void WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QByteArray ReadFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Leaves the global at the defaults as well as returning a copy; writeFailsSilently relies on
// that.
ParamRecordData Defaults()
{
    ParamRecord = ParamRecordData();
    ParamDefaults();
    return ParamRecord;
}

// The 24-byte older layout, little-endian.
QByteArray Legacy(bool xyz, bool corrOff, short filter, float freq, float rate, short avgIndex, short avgCount,
                  bool minGui, short magic)
{
    QByteArray b(24, 0);
    auto put16 = [&](int at, short v) { qToLittleEndian<qint16>(v, b.data() + at); };
    auto putF = [&](int at, float v) {
        quint32 bits;
        memcpy(&bits, &v, 4);
        qToLittleEndian<quint32>(bits, b.data() + at);
    };
    // True is written as -1, every bit set.
    put16(0, xyz ? -1 : 0);
    put16(2, corrOff ? 1 : 0);
    put16(4, filter);
    putF(6, freq);
    put16(10, 0x7777);
    putF(12, rate);
    put16(16, avgIndex);
    put16(18, avgCount);
    put16(20, minGui ? 256 : 0);  // high byte only: still true
    put16(22, magic);
    return b;
}

}  // namespace

class TestParamRecord : public QObject {
    Q_OBJECT
private slots:
    void init() { ParamRecord = ParamRecordData(); }

    void defaultBytes();
    void roundTrip();
    void missingFileWritesDefaults();
    void legacyLayout();
    void legacyWrongMagic();
    void wrongMagicKeepsReserved();
    void foreignFiles_data();
    void foreignFiles();
    void fifoDoesNotHang();
    void unreadableFile();
    void writeFailsSilently();
    void validation_data();
    void validation();
};

void TestParamRecord::defaultBytes()
{
    // The floats are widened to big-endian doubles at offsets 4 and 12, so 50.0 comes back
    // exactly.
    const QByteArray b = ParamRecordBytes(Defaults());
    QCOMPARE(b.size(), 186);
    QCOMPARE(quint8(b[0]), quint8(0));
    QCOMPARE(quint8(b[1]), quint8(0));
    QCOMPARE(Be16(b, 2), quint16(1));
    QCOMPARE(BeDouble(b, 4), 50.0);
    QCOMPARE(BeDouble(b, 12), 1.0);
    QCOMPARE(Be16(b, 20), quint16(0));
    QCOMPARE(Be16(b, 22), quint16(1));
    QCOMPARE(quint8(b[24]), quint8(1));
    QCOMPARE(Be32(b, 25), 0);
    // Colour 0: RGB (240, 255, 255), alpha full, pad 0.
    QCOMPARE(quint8(b[29]), quint8(1));
    QCOMPARE(Be16(b, 30), quint16(65535));
    QCOMPARE(Be16(b, 32), quint16(61680));
    QCOMPARE(Be16(b, 34), quint16(65535));
    QCOMPARE(Be16(b, 36), quint16(65535));
    QCOMPARE(Be16(b, 38), quint16(0));
    // Colour 3: gray (160, 160, 164).
    QCOMPARE(Be16(b, 29 + 33 + 3), quint16(160 * 257));
    QCOMPARE(Be16(b, 29 + 33 + 7), quint16(164 * 257));
    // Colour 9: invalid.
    const int c9 = 29 + 99;
    // An invalid colour is spec 0 with alpha 65535 and zero components.
    QCOMPARE(quint8(b[c9]), quint8(0));
    QCOMPARE(Be16(b, c9 + 1), quint16(65535));
    for (int k = 0; k < 4; ++k)
        QCOMPARE(Be16(b, c9 + 3 + 2 * k), quint16(0));
    QCOMPARE(Be32(b, 152), 1);                                  // TimeDiv
    QCOMPARE(b.mid(156, 10), QByteArray(10, '\0'));             // ReservedText
    QCOMPARE(b.mid(166, 10), QByteArray("en\0\0\0\0\0\0\0\0", 10));
    QCOMPARE(Be32(b, 176), 0);                                  // SeparatorIndex
    QCOMPARE(Be32(b, 180), 1);                                  // ComPort
    QCOMPARE(quint8(b[184]), quint8(0x30));
    QCOMPARE(quint8(b[185]), quint8(0x21));
}

void TestParamRecord::roundTrip()
{
    TempWorkDir work;
    ParamRecordData r = Defaults();
    r.XyzMode = true;
    r.FreqCorrectionOff = true;
    r.FilterNumber = 7;
    r.CorrectionFreq = 123.45f;  // not exact in binary: must survive the double
    r.ReadingRate = 0.33f;
    r.AverageIndex = 3;
    r.AverageCount = 32;
    r.MinGuiEnabled = false;
    r.Reserved1 = -5;
    // Colour 9 carries an alpha of 6, so alpha must survive the round trip too.
    r.Colours[4] = QColor(1, 2, 3);
    r.Colours[9] = QColor(9, 8, 7, 6);
    r.Reserved2[0] = 11;
    r.Reserved2[1] = -12;
    r.Reserved3 = true;
    r.Reserved4 = 0x01020304;
    r.TimeDiv = 7;
    // All 10 bytes are filled, with no terminator, to show the field is copied by length.
    memcpy(r.ReservedText, "0123456789", 10);
    CommonRoutines::QStringToChars("de", r.LanguageCode, LanguageCodeLastIndex);
    r.SeparatorIndex = 2;
    r.ComPort = 42;
    ParamRecord = r;
    QVERIFY(WriteParamFile("Param.dat").ok);
    QCOMPARE(QFile("Param.dat").size(), qint64(186));

    ParamRecord = ParamRecordData();
    ReadParamFile("Param.dat");
    const ParamRecordData &g = ParamRecord;
    QCOMPARE(g.XyzMode, true);
    QCOMPARE(g.FreqCorrectionOff, true);
    QCOMPARE(g.FilterNumber, short(7));
    QCOMPARE(g.CorrectionFreq, 123.45f);
    QCOMPARE(g.ReadingRate, 0.33f);
    QCOMPARE(g.AverageIndex, short(3));
    QCOMPARE(g.AverageCount, short(32));
    QCOMPARE(g.MinGuiEnabled, false);
    QCOMPARE(g.Reserved1, -5);
    for (int i = 0; i < ColourCount; ++i)
        QCOMPARE(g.Colours[i], r.Colours[i]);
    QCOMPARE(g.Reserved2[0], 11);
    QCOMPARE(g.Reserved2[1], -12);
    QCOMPARE(g.Reserved3, true);
    QCOMPARE(g.Reserved4, 0x01020304);
    QCOMPARE(g.TimeDiv, 7);
    QCOMPARE(QByteArray(g.ReservedText, 10), QByteArray("0123456789"));
    QCOMPARE(CommonRoutines::CharsToQString(g.LanguageCode, LanguageCodeLastIndex), QString("de"));
    QCOMPARE(g.SeparatorIndex, 2);
    QCOMPARE(g.ComPort, 42);
    // MinRate follows the filter read from the file; filter 7 gives 0.25.
    QCOMPARE(MinRate, 0.25f);
    // Written again, the same bytes.
    QCOMPARE(ParamRecordBytes(g), ReadFile("Param.dat"));
}

void TestParamRecord::missingFileWritesDefaults()
{
    TempWorkDir work;
    // A missing file is answered by writing the defaults.
    ReadParamFile("Param.dat");
    const QByteArray b = ReadFile("Param.dat");
    QCOMPARE(b, ParamRecordBytes(Defaults()));
    // The tables are globals; one entry of each is checked as a sample.
    QCOMPARE(SeparatorNames[0], QString("TAB"));
    QCOMPARE(AverageTable[4], short(64));
}

void TestParamRecord::legacyLayout()
{
    TempWorkDir work;
    WriteFile("Param.dat", Legacy(true, true, 5, 900.5f, 2.5f, 2, 16, true, ParamMagicValue));
    // Port 77 is set before reading to show that fields missing from the old layout are reset, so
    // ComPort comes back as 1.
    ParamRecord.ComPort = 77;
    ReadParamFile("Param.dat");
    const ParamRecordData &r = ParamRecord;
    QCOMPARE(r.XyzMode, true);
    QCOMPARE(r.FreqCorrectionOff, true);
    QCOMPARE(r.FilterNumber, short(5));
    QCOMPARE(r.CorrectionFreq, 900.5f);
    QCOMPARE(r.ReadingRate, 2.5f);
    QCOMPARE(r.AverageIndex, short(2));
    QCOMPARE(r.AverageCount, short(16));
    QCOMPARE(r.MinGuiEnabled, true);
    QCOMPARE(r.ParamMagic, ParamMagicValue);
    for (int i = 0; i < 9; ++i)
        QCOMPARE(r.Colours[i], DefaultColours[i]);
    QCOMPARE(r.TimeDiv, 1);
    QCOMPARE(CommonRoutines::CharsToQString(r.LanguageCode, LanguageCodeLastIndex), QString("en"));
    QCOMPARE(r.SeparatorIndex, 0);
    QCOMPARE(r.ComPort, 1);
    // The next write stores the new layout.
    QVERIFY(WriteParamFile("Param.dat").ok);
    const QByteArray b = ReadFile("Param.dat");
    QCOMPARE(b.size(), 186);
    QCOMPARE(BeDouble(b, 4), double(900.5f));
    // Byte 184 is the first byte of the new layout's closing pair.
    QCOMPARE(quint8(b[184]), quint8(0x30));
}

void TestParamRecord::legacyWrongMagic()
{
    TempWorkDir work;
    // A magic other than ParamMagicValue makes the reader drop the old file's values.
    WriteFile("Param.dat", Legacy(true, true, 5, 900.5f, 2.5f, 2, 16, false, 0x2130));
    ReadParamFile("Param.dat");
    QCOMPARE(ParamRecord.XyzMode, false);
    QCOMPARE(ParamRecord.FilterNumber, short(1));
    QCOMPARE(ParamRecord.CorrectionFreq, 50.0f);
    // MinGuiEnabled was false in the file but reads as true, the default.
    QCOMPARE(ParamRecord.MinGuiEnabled, true);
    // Not rewritten now.
    QCOMPARE(QFile("Param.dat").size(), qint64(24));
}

// A new-layout record with a wrong magic loses its settings to the defaults, yet its reserved
// fields and colour 9 keep the file's values.
void TestParamRecord::wrongMagicKeepsReserved()
{
    TempWorkDir work;
    ParamRecordData r = Defaults();
    r.FilterNumber = 6;
    r.Reserved1 = 99;
    r.Reserved4 = 98;
    r.Colours[9] = QColor(1, 2, 3);
    r.ParamMagic = 1234;
    WriteFile("Param.dat", ParamRecordBytes(r));
    ReadParamFile("Param.dat");
    QCOMPARE(ParamRecord.FilterNumber, short(1));
    QCOMPARE(ParamRecord.ParamMagic, ParamMagicValue);
    QCOMPARE(ParamRecord.Reserved1, 99);
    QCOMPARE(ParamRecord.Reserved4, 98);
    QCOMPARE(ParamRecord.Colours[9], QColor(1, 2, 3));
}

void TestParamRecord::foreignFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("short") << ParamRecordBytes(Defaults()).left(185);
    QTest::newRow("one byte") << QByteArray("\x01", 1);
    // Sizes 23 and 25 sit on either side of the old layout's 24 bytes.
    QTest::newRow("23 bytes") << QByteArray(23, '\x21');
    QTest::newRow("25 bytes") << QByteArray(25, '\x30');
    QTest::newRow("noise") << QByteArray(4000, '\xAB');
    // Unknown colour specs in an otherwise valid record.
    QByteArray badSpec = ParamRecordBytes(Defaults());
    for (int i = 0; i < ColourCount; ++i)
        badSpec[29 + 11 * i] = char(0x7F - i);
    QTest::newRow("bad colour specs") << badSpec;
}

void TestParamRecord::foreignFiles()
{
    QFETCH(QByteArray, bytes);
    TempWorkDir work;
    WriteFile("Param.dat", bytes);
    ReadParamFile("Param.dat");
    const ParamRecordData &r = ParamRecord;
    QCOMPARE(r.ParamMagic, ParamMagicValue);
    // Whatever the input, every field must land inside its range.
    QVERIFY(r.FilterNumber >= 1 && r.FilterNumber <= 8);
    QVERIFY(r.ReadingRate >= MinRate && r.ReadingRate <= 30.0f);
    QVERIFY(r.TimeDiv >= 1 && r.TimeDiv <= 10);
    QVERIFY(r.SeparatorIndex >= 0 && r.SeparatorIndex <= 2);
    for (const QColor &c : r.Colours)
        QVERIFY(!c.isValid() || c.spec() == QColor::Rgb || c.spec() == QColor::Hsv || c.spec() == QColor::Cmyk ||
                c.spec() == QColor::Hsl || c.spec() == QColor::ExtendedRgb);
    if (QTest::currentDataTag() == QByteArray("bad colour specs")) {
        QCOMPARE(r.FilterNumber, short(1));
        // An unknown spec byte reads as an invalid colour.
        QVERIFY(!r.Colours[0].isValid());
    } else {
        QCOMPARE(r.CorrectionFreq, 50.0f);  // the defaults
    }
    // Nothing was rewritten.
    QCOMPARE(ReadFile("Param.dat"), bytes);
}

void TestParamRecord::fifoDoesNotHang()
{
    TempWorkDir work;
    // Opening a FIFO for reading blocks until a writer appears, so the reader must notice the file
    // is not a regular one.
    QVERIFY(mkfifo("Param.dat", 0644) == 0);
    ReadParamFile("Param.dat");
    QCOMPARE(ParamRecord.ParamMagic, ParamMagicValue);
    QCOMPARE(ParamRecord.FilterNumber, short(1));
    QVERIFY(!WriteParamFile("Param.dat").ok);
}

void TestParamRecord::unreadableFile()
{
    TempWorkDir work;
    ParamRecordData r = Defaults();
    r.FilterNumber = 4;
    WriteFile("Param.dat", ParamRecordBytes(r));
    // Root ignores file permissions, so the unreadable case runs only for other users.
    if (geteuid() != 0) {
        QVERIFY(chmod("Param.dat", 0) == 0);
        ParamRecord = ParamRecordData();
        ReadParamFile("Param.dat");
        // Permissions are restored before the checks, because a failing QCOMPARE returns at once
        // and would leave the file locked.
        chmod("Param.dat", 0644);
        QCOMPARE(ParamRecord.FilterNumber, short(1));
        QCOMPARE(ParamRecord.ParamMagic, ParamMagicValue);
    }
    // A folder of that name exists but does not open as a file.
    QVERIFY(QFile::remove("Param.dat"));
    QVERIFY(QDir().mkdir("Param.dat"));
    ParamRecord = ParamRecordData();
    ReadParamFile("Param.dat");
    QCOMPARE(ParamRecord.FilterNumber, short(1));
    QCOMPARE(ParamRecord.ParamMagic, ParamMagicValue);
    QVERIFY(QFileInfo("Param.dat").isDir());
}

void TestParamRecord::writeFailsSilently()
{
    TempWorkDir work;
    Defaults();
    if (geteuid() != 0) {
        // A read-only folder lets no new file be created there; write access is restored before
        // QVERIFY can return early.
        QVERIFY(chmod(qPrintable(work.Path()), 0555) == 0);
        const bool ok = WriteParamFile("Param.dat").ok;
        chmod(qPrintable(work.Path()), 0755);
        QVERIFY(!ok);
        QVERIFY(!QFile::exists("Param.dat"));
    }
    QVERIFY(QDir().mkdir("Param.dat"));
    QVERIFY(!WriteParamFile("Param.dat").ok);
    QVERIFY(QFileInfo("Param.dat").isDir());
    // A failed write leaves the record in memory as it was.
    QCOMPARE(ParamRecord.FilterNumber, short(1));
}

void TestParamRecord::validation_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("in2");   // filter (for the rate) or count (for the average)
    QTest::addColumn<double>("out");
    QTest::addColumn<double>("out2");
    // A negative filter is taken by its magnitude: -3 becomes 3.
    QTest::newRow("filter -3") << "filter" << -3.0 << 0.0 << 3.0 << 0.0;
    // Outside 1 to 8, with -32768 included, the filter falls back to 1.
    QTest::newRow("filter 9") << "filter" << 9.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("filter 0") << "filter" << 0.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("filter 8") << "filter" << 8.0 << 0.0 << 8.0 << 0.0;
    QTest::newRow("filter -32768") << "filter" << -32768.0 << 0.0 << 1.0 << 0.0;
    // The frequency is held to 0.01 through 20000, and NaN goes to the lower bound.
    QTest::newRow("freq 0") << "freq" << 0.0 << 0.0 << double(0.01f) << 0.0;
    QTest::newRow("freq 30000") << "freq" << 30000.0 << 0.0 << 20000.0 << 0.0;
    QTest::newRow("freq 100") << "freq" << 100.0 << 0.0 << 100.0 << 0.0;
    QTest::newRow("freq NaN") << "freq" << std::nan("") << 0.0 << double(0.01f) << 0.0;
    // The rate is raised to the selected filter's minimum, 0.3 for filter 8, and capped at 30.
    QTest::newRow("rate 0.05 F8") << "rate" << 0.05 << 8.0 << double(0.3f) << 0.0;
    QTest::newRow("rate 45") << "rate" << 45.0 << 1.0 << 30.0 << 0.0;
    QTest::newRow("rate 0.12 F1") << "rate" << double(0.12f) << 1.0 << double(0.12f) << 0.0;
    // The same 0.12 passes with filter 1 but is raised to 0.15 with filter 3.
    QTest::newRow("rate 0.12 F3") << "rate" << double(0.12f) << 3.0 << double(0.15f) << 0.0;
    QTest::newRow("avg 2,16") << "avg" << 2.0 << 16.0 << 2.0 << 16.0;
    QTest::newRow("avg 0,1") << "avg" << 0.0 << 1.0 << 0.0 << 1.0;
    QTest::newRow("avg 4,64") << "avg" << 4.0 << 64.0 << 4.0 << 64.0;
    // A count that does not match AverageTable at the given index resets the pair to (0, 1).
    QTest::newRow("avg 2,4") << "avg" << 2.0 << 4.0 << 0.0 << 1.0;
    QTest::newRow("avg 5,64") << "avg" << 5.0 << 64.0 << 0.0 << 1.0;
    QTest::newRow("avg -1,1") << "avg" << -1.0 << 1.0 << 0.0 << 1.0;
    // TimeDiv is clamped to 1 through 10, and SeparatorIndex to 0 through 2.
    QTest::newRow("timediv 0") << "timediv" << 0.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("timediv 12") << "timediv" << 12.0 << 0.0 << 10.0 << 0.0;
    QTest::newRow("timediv 5") << "timediv" << 5.0 << 0.0 << 5.0 << 0.0;
    QTest::newRow("sep -1") << "sep" << -1.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("sep 5") << "sep" << 5.0 << 0.0 << 2.0 << 0.0;
    QTest::newRow("sep 1") << "sep" << 1.0 << 0.0 << 1.0 << 0.0;
}

void TestParamRecord::validation()
{
    QFETCH(QString, field);
    QFETCH(double, in);
    QFETCH(double, in2);
    QFETCH(double, out);
    QFETCH(double, out2);
    TempWorkDir work;
    ParamRecordData r = Defaults();
    if (field == "filter")
        r.FilterNumber = short(in);
    if (field == "freq")
        r.CorrectionFreq = float(in);
    if (field == "rate") {
        r.ReadingRate = float(in);
        r.FilterNumber = short(in2);
    }
    if (field == "avg") {
        r.AverageIndex = short(in);
        r.AverageCount = short(in2);
    }
    if (field == "timediv")
        r.TimeDiv = qint32(in);
    if (field == "sep")
        r.SeparatorIndex = qint32(in);
    // Through the file, as the program reads it.
    WriteFile("Param.dat", ParamRecordBytes(r));
    ReadParamFile("Param.dat");
    const ParamRecordData &g = ParamRecord;
    if (field == "filter")
        QCOMPARE(double(g.FilterNumber), out);
    if (field == "freq")
        QCOMPARE(double(g.CorrectionFreq), out);
    if (field == "rate")
        QCOMPARE(double(g.ReadingRate), out);
    if (field == "avg") {
        QCOMPARE(double(g.AverageIndex), out);
        QCOMPARE(double(g.AverageCount), out2);
    }
    if (field == "timediv")
        QCOMPARE(double(g.TimeDiv), out);
    if (field == "sep")
        QCOMPARE(double(g.SeparatorIndex), out);
    // MinRateTable is indexed by filter minus one, so the clamped filter sets the minimum rate.
    QCOMPARE(MinRate, MinRateTable[g.FilterNumber - 1]);
    QCOMPARE(MaxRate, 30.0f);
}

QTEST_MAIN(TestParamRecord)
#include "tst_ParamRecord.moc"
