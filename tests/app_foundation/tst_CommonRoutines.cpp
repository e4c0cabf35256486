/*
 * Checks the shared helpers of CommonRoutines against fixed expectations: number and text
 * formatting, COM port and serial number parsing, byte and character field conversion, release
 * information, NaN handling, the test clock and WaitMs, log cells and the measurement file
 * writers. Table-driven checks put their rows in a matching _data function, and the test of the
 * same name fetches each row. The clock checks move time through the clock and monotonic offsets,
 * which cleanup resets after each test so a shifted clock does not carry into the next. The log
 * cell rows set the limits in the global ProbeState. The file checks run inside a TempWorkDir so
 * every file they create starts absent.
 */
#include "CommonRoutines.h"
#include "ParamRecord.h"
#include "ProbeState.h"
#include "TempWorkDir.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

class TestCommonRoutines : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function, and after each row of a table-driven one, so an offset left
    // by a clock test or a failed QVERIFY never reaches the next test.
    void cleanup()
    {
        CommonRoutines::SetClockOffsetMs(0);
        CommonRoutines::SetMonotonicOffsetMs(0);
    }

    void formatNumber_data();
    void formatNumber();
    void padText_data();
    void padText();
    void comNumberFromText_data();
    void comNumberFromText();
    void containsComNumber_data();
    void containsComNumber();
    void checkSerialFormat_data();
    void checkSerialFormat();
    void byteReaders();
    void charsConversions();
    void releaseInfo_data();
    void releaseInfo();
    void minMaxWithNaN();
    void secondsSinceMidnightFollowsOffset();
    void waitMsAcrossClockChanges_data();
    void waitMsAcrossClockChanges();
    void waitMsFollowsTheMonotonicOffset();
    void waitMsProcessesEvents();
    void logCells_data();
    void logCells();
    void appendLinesLatin1();
    void appendInReadOnlyDirectoryLosesLine();
};

void TestCommonRoutines::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0.0# 1.5") << 1.5 << "0.0#" << "1.5";
    QTest::newRow("0.0# 1.25") << 1.25 << "0.0#" << "1.25";
    QTest::newRow("0.0# 12.0") << 12.0 << "0.0#" << "12.0";
    QTest::newRow("0.0# 2.0") << 2.0 << "0.0#" << "2.0";
    // The '#' digit is dropped when it rounds to zero, as 12.0 shows too, while the '0' digit
    // always stays: 0.004 gives "0.0", not "0.00" or "0".
    QTest::newRow("0.0# 0.004") << 0.004 << "0.0#" << "0.0";
    QTest::newRow("0.00 0.3") << 0.3 << "0.00" << "0.30";
    QTest::newRow("0.0 -1.5") << -1.5 << "0.0" << "-1.5";
    QTest::newRow("#0 5") << 5.0 << "#0" << "5";
    QTest::newRow("#0 85") << 85.0 << "#0" << "85";
    QTest::newRow("#0 100") << 100.0 << "#0" << "100";
    QTest::newRow("#0 0") << 0.0 << "#0" << "0";
    QTest::newRow("0.000 value") << 123.4567 << "0.000" << "123.457";
    // Ties on the exact binary value go to the even digit; 0.15 is really
    // 0.1499999... and rounds down.
    QTest::newRow("tie even down") << 0.125 << "0.00" << "0.12";
    QTest::newRow("tie even up") << 0.375 << "0.00" << "0.38";
    QTest::newRow("binary below tie") << 0.15 << "0.0" << "0.1";
    // Ties go to the even digit for whole numbers too: 2.5 gives 2, not 3.
    QTest::newRow("integer tie") << 2.5 << "#0" << "2";
    QTest::newRow("pad zeros") << 7.0 << "000" << "007";
    QTest::newRow("large") << 1234567.0 << "0.0" << "1234567.0";
}

void TestCommonRoutines::formatNumber()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(CommonRoutines::FormatNumber(value, pattern), expected);
}

void TestCommonRoutines::padText_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("expected");
    QTest::newRow("left") << 15 << "Time" << false << QString("Time") + QString(11, ' ');
    QTest::newRow("right") << 10 << "1.000" << true << "     1.000";
    // Text longer than the width comes back whole, never cut; a negative width pads nothing.
    QTest::newRow("longer kept") << 3 << "123456" << true << "123456";
    QTest::newRow("exact") << 3 << "abc" << false << "abc";
    QTest::newRow("negative width") << -4 << "x" << true << "x";
}

void TestCommonRoutines::padText()
{
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(bool, right);
    QFETCH(QString, expected);
    QCOMPARE(CommonRoutines::PadText(width, text, right), expected);
}

void TestCommonRoutines::comNumberFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    // With no "COM" in the text the result is 1, and the match is case-sensitive, so "com5" also
    // gives 1; a "COM" with no digit right after it gives 0 instead.
    QTest::newRow("no COM") << "Bluetooth" << 1;
    QTest::newRow("lower case com") << "com5" << 1;
    QTest::newRow("COM1") << "Communications Port (COM1)" << 1;
    QTest::newRow("COM12") << "USB Serial Port (COM12)" << 12;
    QTest::newRow("first wins") << "x COM3 y COM4" << 3;
    QTest::newRow("with device") << "Virtual probe (COM7) /dev/pts/4" << 7;
    // Only the first four digits are read: "COM40000" gives 4000.
    QTest::newRow("too large") << "COM40000" << 4000;
    QTest::newRow("blank before digits") << "COM 5" << 0;
    QTest::newRow("no digit") << "COMPUTER" << 0;
    QTest::newRow("at end") << "(COM" << 0;
}

void TestCommonRoutines::comNumberFromText()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(CommonRoutines::ComNumberFromText(text), expected);
}

void TestCommonRoutines::containsComNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("expected");
    // The match is by text, not by whole number: "COM10" counts as holding port 1, while "COM01"
    // and lower-case "com1" do not.
    QTest::newRow("COM10 has 1") << "Port (COM10)" << 1 << true;
    QTest::newRow("COM1 has 1") << "Port (COM1)" << 1 << true;
    QTest::newRow("COM2 has no 1") << "Port (COM2)" << 1 << false;
    QTest::newRow("case") << "Port (com1)" << 1 << false;
    QTest::newRow("no leading zero") << "Port (COM01)" << 1 << false;
}

void TestCommonRoutines::containsComNumber()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(bool, expected);
    QCOMPARE(CommonRoutines::ContainsComNumber(text, number), expected);
}

void TestCommonRoutines::checkSerialFormat_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("expected");
    // Taken together, the rows require exactly ten characters, a digit first, an ASCII letter at
    // index 4 (either case), and at index 6 a 0 or a 1 but not a 2; index 3 may be a letter too.
    QTest::newRow("digits") << "1234A50123" << true;
    QTest::newRow("letter at 4") << "123AB01234" << true;
    QTest::newRow("lower case") << "123ab11234" << true;
    QTest::newRow("seventh 2") << "1234A52123" << false;
    QTest::newRow("nine") << "1234A5012" << false;
    QTest::newRow("eleven") << "1234A501234" << false;
    QTest::newRow("letter first") << "A234A50123" << false;
    QTest::newRow("digit at 5") << "1234550123" << false;
    QTest::newRow("non-ASCII letter") << QString::fromUtf8("123\u00C4B01234") << false;
}

void TestCommonRoutines::checkSerialFormat()
{
    QFETCH(QString, serial);
    QFETCH(bool, expected);
    QCOMPARE(CommonRoutines::CheckSerialFormat(serial), expected);
}

void TestCommonRoutines::byteReaders()
{
    // Bytes 0, 200 and 127 are dropped; only 'A' (65) and 'B' (66) are kept.
    const char raw[] = {65, 0, char(200), 127, 66};
    QCOMPARE(CommonRoutines::PrintableOnly(QByteArray(raw, 5)), QByteArray("AB"));
    // 0x01, 0x02 read as 1 * 256 + 2 = 258; from five bytes only the last four count, so the
    // leading 0x09 is lost.
    QCOMPARE(CommonRoutines::BigEndianToInt(QByteArray("\x01\x02", 2)), 258);
    QCOMPARE(CommonRoutines::BigEndianToInt(QByteArray()), 0);
    QCOMPARE(CommonRoutines::BigEndianToInt(QByteArray("\xff\xff", 2)), 65535);
    QCOMPARE(CommonRoutines::BigEndianToInt(QByteArray("\x09\x01\x02\x03\x04", 5)), 0x01020304);
    // 1.0f little-endian.
    QCOMPARE(CommonRoutines::BytesToFloat(QByteArray("\x00\x00\x80\x3f", 4)), 1.0f);
}

void TestCommonRoutines::charsConversions()
{
    // The second argument is the last index read, so 9 covers all ten bytes. Embedded zeros are
    // skipped ("d", 0, "e" gives "de"), and the byte 0xE4 at index 9 reads as the Latin-1 'ä'.
    const char en[10] = {'e', 'n', 0, 0, 0, 0, 0, 0, 0, 0};
    QCOMPARE(CommonRoutines::CharsToQString(en, 9), QString("en"));
    const char gaps[10] = {'d', 0, 'e', 0, 0, 0, 0, 0, 0, char(0xE4)};
    QCOMPARE(CommonRoutines::CharsToQString(gaps, 9), QString::fromUtf8("de\u00E4"));

    char out[10];
    memset(out, 'x', sizeof out);
    // All ten bytes are overwritten: the unused ones are zeroed, so no 'x' remains.
    CommonRoutines::QStringToChars("en", out, 9);
    QCOMPARE(QByteArray(out, 10), QByteArray("en\0\0\0\0\0\0\0\0", 10));
    // Ten or more characters fill the field without a terminator; a
    // character outside Latin-1 becomes 0.
    char guard[11];
    memset(guard, 'g', sizeof guard);
    CommonRoutines::QStringToChars(QString::fromUtf8("abcdefghi\u20ACxyz"), guard, 9);
    // The eleventh byte keeps its 'g', which shows writing stops at index 9; the euro sign at
    // index 9 is written as 0.
    QCOMPARE(QByteArray(guard, 11), QByteArray("abcdefghi\0g", 11));
}

void TestCommonRoutines::releaseInfo_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("setup");
    QTest::newRow("no file") << false << QByteArray() << "";
    QTest::newRow("two lines") << true << QByteArray("1.00:a\n1.10:b\n") << "1.10";
    QTest::newRow("empty file") << true << QByteArray() << "";
    QTest::newRow("no colon") << true << QByteArray("2.5 setup") << "2.5 setup";
}

void TestCommonRoutines::releaseInfo()
{
    QFETCH(bool, withFile);
    QFETCH(QByteArray, content);
    QFETCH(QString, setup);
    TempWorkDir work;
    if (withFile) {
        QFile f("WinKX380.dat");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Each output starts as "x", so the checks prove every one is overwritten, even with an empty
    // text. The version and date are fixed, while the setup release comes from the file: the part
    // before the colon on its last line, the whole text with no colon, and empty with no file or
    // an empty one.
    QString sw = "x", date = "x", setupRelease = "x";
    CommonRoutines::ReleaseInfo(sw, date, setupRelease);
    QCOMPARE(sw, QString("3.07"));
    QCOMPARE(date, QString("11/09/2018"));
    QCOMPARE(setupRelease, setup);
}

void TestCommonRoutines::minMaxWithNaN()
{
    // A NaN first gives the other value, but a NaN second is returned, so the order of the
    // arguments matters.
    const double nan = std::nan("");
    QCOMPARE(CommonRoutines::MaxOf(3, 2), 3.0);
    QCOMPARE(CommonRoutines::MinOf(3, 2), 2.0);
    QCOMPARE(CommonRoutines::MaxOf(nan, 2), 2.0);
    QCOMPARE(CommonRoutines::MinOf(nan, 2), 2.0);
    QVERIFY(std::isnan(CommonRoutines::MaxOf(2, nan)));
}

// Moves the test clock so that local time is `msecsOfDay` into today.
static void SetClockTo(int msecsOfDay)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime wanted(now.date(), QTime::fromMSecsSinceStartOfDay(msecsOfDay));
    // The offset is the signed distance from now to the wanted time today: at 10:00 local,
    // msecsOfDay 200 gives about -36,000,000 ms.
    CommonRoutines::SetClockOffsetMs(now.msecsTo(wanted));
}

void TestCommonRoutines::secondsSinceMidnightFollowsOffset()
{
    // 86,400,000 - 1000 ms is 23:59:59.000, that is 86,399 s of the day.
    SetClockTo(86400000 - 1000);
    const QDate before = CommonRoutines::CurrentDate();
    QVERIFY(qAbs(CommonRoutines::SecondsSinceMidnight() - 86399.0f) < 0.5f);
    // The time goes back to 00:00:00.2 of the same date, because SetClockTo always takes today's
    // date, so CurrentDate must not change.
    SetClockTo(200);
    QVERIFY(CommonRoutines::SecondsSinceMidnight() < 0.7f);
    QCOMPARE(CommonRoutines::CurrentDate(), before);
}

// A wait lasts its time whatever the time of day does meanwhile: midnight
// passes, the clock is set back (a time sync) or forward (by hand). Across
// midnight the time of day and the date still roll over together, as the
// stamps and pause texts read them.
void TestCommonRoutines::waitMsAcrossClockChanges_data()
{
    QTest::addColumn<int>("startMsOfDay");
    QTest::addColumn<qint64>("stepMs");  // the clock is set by this 100 ms into the wait
    // Starting 300 ms before midnight, the 800 ms wait ends about 500 ms into the next day; a step
    // of 0 leaves the offset as it is.
    QTest::newRow("across midnight") << 86400000 - 300 << qint64(0);
    QTest::newRow("clock set back 20 s") << 43200000 << qint64(-20000);
    QTest::newRow("clock set forward an hour") << 43200000 << qint64(3600000);
}

void TestCommonRoutines::waitMsAcrossClockChanges()
{
    QFETCH(int, startMsOfDay);
    QFETCH(qint64, stepMs);
    SetClockTo(startMsOfDay);
    const QDate day = CommonRoutines::CurrentDate();
    QTimer step;
    step.setSingleShot(true);
    connect(&step, &QTimer::timeout, [&] {
        // Runs while WaitMs is already waiting, so the wall clock jumps in the middle of the wait.
        CommonRoutines::SetClockOffsetMs(CommonRoutines::ClockOffsetMs() + stepMs);
    });
    step.start(100);
    QElapsedTimer t;
    t.start();
    CommonRoutines::WaitMs(800);
    const qint64 took = t.elapsed();
    // A wait measured by the time of day would end at once after the hour forward, or last about
    // 20.8 s after the 20 s step back; both would fall outside 790 to 2000 ms.
    QVERIFY2(took >= 790 && took < 2000, qPrintable(QString::number(took)));
    // Only the midnight row starts within 800 ms of midnight.
    if (startMsOfDay > 86400000 - 800) {
        QCOMPARE(CommonRoutines::CurrentDate(), day.addDays(1));
        QVERIFY(CommonRoutines::SecondsSinceMidnight() < 1.0f);
    }
}

// Tests make time pass faster through the monotonic offset; the wait ends
// by it.
void TestCommonRoutines::waitMsFollowsTheMonotonicOffset()
{
    QTimer ahead;
    ahead.setSingleShot(true);
    // After 100 ms of real time, monotonic time jumps 10 s ahead, past the 5000 ms wait, so the
    // wait ends at about 100 ms.
    connect(&ahead, &QTimer::timeout, [] { CommonRoutines::SetMonotonicOffsetMs(10000); });
    ahead.start(100);
    QElapsedTimer t;
    t.start();
    CommonRoutines::WaitMs(5000);
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
}

void TestCommonRoutines::waitMsProcessesEvents()
{
    int fired = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++fired; });
    // At 10 ms a period, the timer fires about 20 times in 200 ms; requiring at least 10 proves
    // events are handled during the wait.
    timer.start(10);
    QElapsedTimer t;
    t.start();
    CommonRoutines::WaitMs(200);
    QVERIFY(t.elapsed() >= 195);
    QVERIFY2(fired >= 10, qPrintable(QString::number(fired)));

    // Even a zero wait passes events once.
    bool posted = false;
    // A queued call runs only when the event loop processes events, so posted turns true only if
    // WaitMs(0) does so.
    QMetaObject::invokeMethod(this, [&] { posted = true; }, Qt::QueuedConnection);
    CommonRoutines::WaitMs(0);
    QVERIFY(posted);

    // And it does not spin: 300 ms of waiting costs well under 300 ms of CPU.
    const clock_t c0 = clock();
    CommonRoutines::WaitMs(300);
    // clock() counts the CPU time of the process, not wall time.
    const double cpuMs = double(clock() - c0) * 1000.0 / CLOCKS_PER_SEC;
    QVERIFY2(cpuMs < 150, qPrintable(QString::number(cpuMs)));
}

void TestCommonRoutines::logCells_data()
{
    QTest::addColumn<bool>("axis");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("expected");
    // Limits below: total low 1, star 2; axis low 0.5, star 1.5; full
    // scale 100, over-range 110.
    QTest::newRow("total below low") << false << 0.5f << "       Low;*";
    // At or below the low limit the cell is "Low", right-aligned to the width of 10 (seven spaces
    // plus three letters) and marked '*'; from the star limit to full scale it is unmarked; up to
    // the over-range limit it is marked '!'; above that it reads "Ovr".
    QTest::newRow("total equal low") << false << 1.0f << "       Low;*";
    QTest::newRow("total below star") << false << 1.5f << "VALUE;*";
    QTest::newRow("total equal star") << false << 2.0f << "VALUE; ";
    QTest::newRow("total normal") << false << 50.0f << "VALUE; ";
    QTest::newRow("total equal full scale") << false << 100.0f << "VALUE; ";
    QTest::newRow("total above full scale") << false << 105.0f << "VALUE;!";
    QTest::newRow("total equal overrange") << false << 110.0f << "VALUE;!";
    QTest::newRow("total over") << false << 111.0f << "       Ovr;!";
    QTest::newRow("axis equal low") << true << 0.5f << "       Low;*";
    QTest::newRow("axis between low and star") << true << 1.0f << "VALUE;*";
    QTest::newRow("axis equal star") << true << 1.5f << "VALUE; ";
    QTest::newRow("axis over") << true << 200.0f << "       Ovr;!";
}

void TestCommonRoutines::logCells()
{
    QFETCH(bool, axis);
    QFETCH(float, value);
    QFETCH(QString, expected);
    // The cell functions read their limits from the global ProbeState, so each row sets them
    // again.
    ProbeState.TotalLowLimit = 1;
    ProbeState.TotalStarLimit = 2;
    ProbeState.AxisLowLimit = 0.5f;
    ProbeState.AxisStarLimit = 1.5f;
    ProbeState.FullScale = 100;
    ProbeState.OverrangeLimit = 110;
    const QString cell = axis ? CommonRoutines::LogCellAxis(value, "VALUE", ";", 10)
                              : CommonRoutines::LogCellTotal(value, "VALUE", ";", 10);
    QCOMPARE(cell, expected);
}

void TestCommonRoutines::appendLinesLatin1()
{
    TempWorkDir work;
    // Lines are written as Latin-1: '°' becomes the byte 0xB0, the euro sign, outside Latin-1,
    // becomes '?', and each line ends in '\n'.
    CommonRoutines::AppendMeasurementLine(QString::fromUtf8("25.0 \u00B0C \u20AC"));
    CommonRoutines::AppendMeasurementLine(" ");
    CommonRoutines::AppendBatTempLine("one", true);
    // A false flag writes nothing, so "skipped" never reaches the file.
    CommonRoutines::AppendBatTempLine("skipped", false);
    CommonRoutines::AppendBatTempLine("two", true);

    QFile m("KX380_Measurements.txt");
    QVERIFY(m.open(QIODevice::ReadOnly));
    QCOMPARE(m.readAll(), QByteArray("25.0 \xB0" "C ?\n \n"));
    QFile b("LogBatTemp.txt");
    QVERIFY(b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), QByteArray("one\ntwo\n"));
    QVERIFY(!QFile::exists("WinKX380.dat"));
}

void TestCommonRoutines::appendInReadOnlyDirectoryLosesLine()
{
    TempWorkDir work;
    // Root ignores directory permissions, so the read-only part runs only for other users.
    if (geteuid() != 0) {
        QVERIFY(chmod(qPrintable(work.Path()), 0555) == 0);
        CommonRoutines::AppendMeasurementLine("lost");
        CommonRoutines::AppendBatTempLine("lost", true);
        // Write permission comes back before the checks, so TempWorkDir can remove the folder
        // afterwards.
        chmod(qPrintable(work.Path()), 0755);
        QVERIFY(!QFile::exists("KX380_Measurements.txt"));
        QVERIFY(!QFile::exists("LogBatTemp.txt"));
    }
    // Folders in the files' places: no file opens, whoever runs the test.
    QVERIFY(QDir().mkdir("KX380_Measurements.txt"));
    QVERIFY(QDir().mkdir("LogBatTemp.txt"));
    CommonRoutines::AppendMeasurementLine("lost");
    CommonRoutines::AppendBatTempLine("lost", true);
    // The folder stays empty: the writer creates nothing inside it.
    QVERIFY(QDir("KX380_Measurements.txt").isEmpty());
    // The next line goes in once the file opens again.
    QVERIFY(QDir().rmdir("KX380_Measurements.txt"));
    // The new file holds only "kept", so the lines lost earlier were not held back and written
    // later.
    CommonRoutines::AppendMeasurementLine("kept");
    QFile m("KX380_Measurements.txt");
    QVERIFY(m.open(QIODevice::ReadOnly));
    QCOMPARE(m.readAll(), QByteArray("kept\n"));
}

QTEST_MAIN(TestCommonRoutines)
#include "tst_CommonRoutines.moc"
