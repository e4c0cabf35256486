// Line layouts of the measurement file and of the battery-temperature log,
// and the counting that decides when a log line is written.
#include <QtTest>

#include "BatTempLog.h"
#include "CommonRoutines.h"
#include "MeasurementLines.h"
#include "ProbeState.h"

// Checks file layouts and log timing through static helpers and the global ProbeState, with no
// window or probe.
class FileLinesTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void measurementTitle();
    void measurementHeader_data();
    void measurementHeader();
    void measurementData_data();
    void measurementData();

    void contBatOption_data();
    void contBatOption();
    void batTempLines();
    void batTempCycle_data();
    void batTempCycle();
};

// Runs before every data row. It resets the global ProbeState and sets the limits that the
// measurementData rows are built around.
void FileLinesTest::init()
{
    ProbeState = ProbeStateData();
    ProbeState.AxisLowLimit = 0.25f;
    ProbeState.AxisStarLimit = 0.5f;
    ProbeState.TotalLowLimit = 0.5f;
    ProbeState.TotalStarLimit = 1.0f;
    ProbeState.FullScale = 200.0f;
    ProbeState.OverrangeLimit = 220.0f;
}

void FileLinesTest::measurementTitle()
{
    // The English title spells out the weekday and month, shows the hour without a leading zero
    // (7:05:09) and puts the serial in parentheses. German translates the names, and an empty
    // serial still leaves "()".
    const QDateTime when(QDate(2026, 12, 16), QTime(7, 5, 9));
    QCOMPARE(MeasurementLines::TitleLine(when, "EF 0391", QLocale(QLocale::English)),
             QString("Measurements log - Wednesday 16 December 2026 - 7:05:09 (EF 0391)"));
    QCOMPARE(MeasurementLines::TitleLine(when, "", QLocale(QLocale::German)),
             QString("Measurements log - Mittwoch 16 Dezember 2026 - 7:05:09 ()"));
}

// The time label is padded to 15 characters. Each axis heading is right-aligned in 10 characters
// and followed by the separator, a blank flag column and the separator again.
void FileLinesTest::measurementHeader_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("line");
    QTest::newRow("tab") << "Time" << "\t"
                         << "Time           \t    X(V/m)\t \t    Y(V/m)\t \t    Z(V/m)\t \t    T(V/m)\t\n";
    QTest::newRow("semicolon, German") << "Zeit" << ";"
                                       << "Zeit           ;    X(V/m); ;    Y(V/m); ;    Z(V/m); ;    T(V/m);\n";
}

void FileLinesTest::measurementHeader()
{
    QFETCH(QString, time);
    QFETCH(QString, sep);
    QFETCH(QString, line);
    QCOMPARE(MeasurementLines::HeaderLine(time, sep), line);
}

void FileLinesTest::measurementData_data()
{
    QTest::addColumn<bool>("totalOnly");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("z");
    QTest::addColumn<float>("total");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("cells");

    // Axis limits: low 0.25, star 0.5; total: low 0.5, star 1; full scale
    // 200, over-range 220. Equal to a limit is the interesting case.
    QTest::newRow("at low, star, full scale")
        << false << 0.25f << 0.5f << 200.0f << 1.0f << ""
        << ",       Low,*,     0.500, ,   200.000, ,     1.000, ";
    // x equals the over-range limit, so its value is shown with "!". y is above the limit, so it
    // shows "Ovr". z = 0.3 is below the star limit of 0.5, so it gets "*". The total of 210 is
    // above full scale (200), so it gets "!".
    QTest::newRow("at over-range, above it, below star, above full scale")
        << false << 220.0f << 220.5f << 0.3f << 210.0f << ""
        << ",   220.000,!,       Ovr,!,     0.300,*,   210.000,!";
    // A total equal to its low limit (0.5) shows "Low" with "*". The first row shows that a value
    // equal to a star limit gets no flag.
    QTest::newRow("total at its limits")
        << false << 1.0f << 1.0f << 1.0f << 0.5f << ""
        << ",     1.000, ,     1.000, ,     1.000, ,       Low,*";
    QTest::newRow("total below star")
        << false << 1.0f << 1.0f << 1.0f << 0.75f << ""
        << ",     1.000, ,     1.000, ,     1.000, ,     0.750,*";
    // In total-only mode the axis cells show "-" whatever x, y and z hold. The total cell shows
    // the given text right-aligned.
    QTest::newRow("total only: shown text")
        << true << 3.0f << 3.0f << 3.0f << 50.0f << "50.000"
        << ",         -, ,         -, ,         -, ,    50.000, ";
    // The shown text "Ovr  " appears without its trailing spaces, as "       Ovr", with the "!"
    // flag.
    QTest::newRow("total only: over-range")
        << true << 0.0f << 0.0f << 0.0f << 230.0f << "Ovr  "
        << ",         -, ,         -, ,         -, ,       Ovr,!";
}

void FileLinesTest::measurementData()
{
    QFETCH(bool, totalOnly);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, z);
    QFETCH(float, total);
    QFETCH(QString, shown);
    QFETCH(QString, cells);
    MeasurementLines::Reading r;
    r.totalOnly = totalOnly;
    r.x = x;
    r.y = y;
    r.z = z;
    r.total = total;
    r.totalShown = shown;
    // The time carries three-digit milliseconds and is padded to the same 15 characters as the
    // header label.
    QCOMPARE(MeasurementLines::DataLine(QTime(9, 3, 4, 56), ",", r), "09:03:04.056   " + cells);
}

// -1 marks an absent or unusable option, which LogBatTempEvery turns into 15. Readable values are
// clamped to 0..100. The rows expect a value to be accepted only when a slash follows, either
// directly or after a space.
void FileLinesTest::contBatOption_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("every");  // temperature replies between lines
    QTest::newRow("absent") << "COM=3 /logbat " << -1 << 15;
    QTest::newRow("zero before another option") << "/CONTBAT=0 /logbat " << 0 << 0;
    QTest::newRow("slash right after") << "/CONTBAT=7/ " << 7 << 7;
    QTest::newRow("500 clamped") << "/CONTBAT=500/ " << 100 << 100;
    QTest::newRow("negative clamped") << "/CONTBAT=-4/ " << 0 << 0;
    QTest::newRow("last argument, no slash") << "/logbat /CONTBAT=20 " << -1 << 15;
    QTest::newRow("not a number") << "/CONTBAT=many/ " << -1 << 15;
    // 99999 does not fit in a short, so it is rejected as -1 rather than clamped to 100.
    QTest::newRow("beyond short") << "/CONTBAT=99999/ " << -1 << 15;
    QTest::newRow("lower-case name") << "/contbat=5/ " << -1 << 15;
    QTest::newRow("first occurrence") << "/CONTBAT=3/ /CONTBAT=9/ " << 3 << 3;
}

void FileLinesTest::contBatOption()
{
    QFETCH(QString, commandLine);
    QFETCH(int, value);
    QFETCH(int, every);
    const short option = BatTempLog::ContBatOption(commandLine);
    QCOMPARE(int(option), value);
    QCOMPARE(CommonRoutines::LogBatTempEvery(option), every);
}

void FileLinesTest::batTempLines()
{
    const QDateTime when(QDate(2026, 3, 4), QTime(17, 8, 9));
    // The battery log title uses day/month/year with a 24-hour time, unlike the measurement title.
    QCOMPARE(BatTempLog::TitleLine(when, false), QString("04/03/2026 - 17:08:09 - Battery and temperature log"));
    QCOMPARE(BatTempLog::TitleLine(when, true), QString("04/03/2026 - 17:08:09 - Temperature, battery and XYZ fields log"));
    QCOMPARE(BatTempLog::HeaderLine(false), QString("hh.mm.ss\tTemp.\tBat. (V)"));
    QCOMPARE(BatTempLog::HeaderLine(true), QString("hh.mm.ss\tTemp.\tBat. (V)\tX (V/m)\tY (V/m)\tZ (V/m)"));
    // 640 / 1024 * 1.6 * 3 = 0.625 * 4.8 = 3.0 exactly, which prints as "3" with no trailing
    // decimals.
    const QString data = BatTempLog::DataLine(QTime(8, 0, 5), QString("24.5 ") + QChar(0xB0) + "C",
                                              BatTempLog::BatteryText(640 / 1024.0f * 1.6f * 3.0f));
    QCOMPARE(data, QString("08:00:05\t24.5 \u00B0C\t3"));
    QCOMPARE(BatTempLog::BatteryText(2.98125f), QString("2.98125"));
    // The three XYZ texts are appended tab-separated exactly as given, trailing spaces included.
    QCOMPARE(BatTempLog::LongDataLine(data, "1.000", "Low  ", "2.500"), data + "\t1.000\tLow  \t2.500");
}

// In the first row, with n 2 and start state 1, the first temperature reply writes at once, and
// then every third one does (positions 6 and 12). With start state 0, the first write waits for a
// full count instead.
void FileLinesTest::batTempCycle_data()
{
    // Events in the order the probe is asked: battery then temperature at
    // each connection, then temperature and battery in turn. "W" marks a
    // temperature reply after which a line is written.
    QTest::addColumn<int>("contBat");
    QTest::addColumn<int>("startState");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("written");
    QTest::newRow("/logbat, n 2: at once, then every 3 temperatures")
        << 2 << 1 << "BTTBTBTBTBTBTBT"
        << ".W....W.....W..";
    QTest::newRow("/logbxyz alone, n 2: first after a full count")
        << 2 << 0 << "BTTBTBTBTBT"
        << "....W.....W";
    QTest::newRow("n 0: after every battery reply")
        << 0 << 1 << "BTTBTBT"
        << ".W..W.W";
    QTest::newRow("missing battery reply: count restarts")
        << 1 << 0 << "BTTBTBT"
        << "......W";
}

void FileLinesTest::batTempCycle()
{
    QFETCH(int, contBat);
    QFETCH(int, startState);
    QFETCH(QString, events);
    QFETCH(QString, written);
    // Only BatTempLineState is taken from the row. Everything else keeps its default values.
    MeasurementFileData cycle;
    cycle.BatTempLineState = short(startState);
    QString got;
    for (QChar e : events) {
        QString battery;
        if (e == 'B') {
            // The stored battery voltage of 2.5 must come back as the text "2.5" from the
            // temperature reply that writes a line.
            BatTempLog::BatteryStored(cycle, contBat, 2.5f);
            got += '.';
        } else {
            // Returns whether a line is due on this temperature reply, and fills the battery text
            // when it is.
            const bool due = BatTempLog::TemperatureCounted(cycle, contBat, &battery);
            got += due ? 'W' : '.';
            if (due)
                QCOMPARE(battery, QString("2.5"));
        }
    }
    // One mark per event, so the whole sequence is checked position by position.
    QCOMPARE(got, written);
}

// Builds a QCoreApplication-based main, so these checks need no display.
QTEST_GUILESS_MAIN(FileLinesTest)
#include "tst_file_lines.moc"
