/*
 * Checks the exact bytes MeasureFileBytes writes for a measurement log: a title line with the save
 * time and the probe description in parentheses, a header of value columns followed by an empty
 * line, and a line per record whose cells and marks follow the probe limits set in initTestCase. A
 * pause before a record shows as a "---" line.
 */
#include "Measure.h"
#include "MeasureFile.h"
#include "ProbeState.h"

#include <QTest>
#include <memory>
#include <vector>

namespace {

// One record's inputs: its time text, the X, Y, Z and total values, and whether it is the first
// record after a pause.
struct Record {
    const char *time;
    float x, y, z, t;
    bool afterPause;
};

// The Measures stay owned by owner, so they live until the test ends; the list holds borrowed
// pointers in row order.
QList<Measure *> Records(const std::vector<Record> &rows, std::vector<std::unique_ptr<Measure>> &owner)
{
    QList<Measure *> list;
    const float zero[4] = {0, 0, 0, 0};
    for (const Record &r : rows) {
        const float values[4] = {r.x, r.y, r.z, r.t};
        // Only the time, the four values, an interval of 1000 and the pause flag vary; every other
        // constructor argument gets zeros.
        owner.push_back(std::make_unique<Measure>(zero, QString::fromLatin1(r.time), 0.f, zero, values, 1000.f, r.afterPause));
        list.append(owner.back().get());
    }
    return list;
}

} // namespace

// Needed so that a vector of Records can be held in a QTest data column.
Q_DECLARE_METATYPE(std::vector<Record>)

class TestMeasureFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void bytes_data();
    void bytes();
};

void TestMeasureFile::initTestCase()
{
    // With these limits a total equal to 0.5 prints "Low" with "*", 0.75 prints its value with
    // "*", 1.0 gets no mark, 105 and 110 get "!" for passing full scale 100, and 110.5 prints
    // "Ovr" with "!"; the axis limits do the same for X, Y and Z.
    ProbeState.TotalLowLimit = 0.5f;
    ProbeState.TotalStarLimit = 1.0f;
    ProbeState.AxisLowLimit = 0.25f;
    ProbeState.AxisStarLimit = 0.5f;
    ProbeState.FullScale = 100.0f;
    ProbeState.OverrangeLimit = 110.0f;
}

void TestMeasureFile::bytes_data()
{
    QTest::addColumn<bool>("totalOnly");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("description");
    QTest::addColumn<std::vector<Record>>("records");
    QTest::addColumn<QByteArray>("expected");

    // The title every row with records expects; the time column is padded to 15 characters and
    // values are right-aligned in 10 with three decimals.
    const QByteArray title = "Friday 3 July 2026 - 9:05:07 (KX380 0.1-3000 MHz)\n";

    // Latin-1: a character outside it becomes '?'.
    QTest::newRow("empty log, TAB, total only")
        << true << "\t" << QString::fromUtf8("Sonde \u00b5 \u20ac") << std::vector<Record>{}
        << QByteArray("Friday 3 July 2026 - 9:05:07 (Sonde \xb5 ?)\n"
                      "Time           \t    T(V/m)\t\n\n");

    // The total-only header has a single value column; the XYZ header puts a blank mark column
    // after each of X, Y and Z, though each record line carries a mark after every value, T
    // included.
    QTest::newRow("empty log, XYZ, no description")
        << false << ";" << "" << std::vector<Record>{}
        << QByteArray("Friday 3 July 2026 - 9:05:07 ()\n"
                      "Time           ;    X(V/m); ;    Y(V/m); ;    Z(V/m); ;    T(V/m);\n\n");

    // Total only, ";": low limit (equal), star limit (equal), below the star
    // limit, above full scale, equal to and above the overrange limit.
    QTest::newRow("total only, ;, cells and a pause")
        << true << ";" << "KX380 0.1-3000 MHz"
        << std::vector<Record>{{"12:03:04.567", -1, -1, -1, 1.5f, false},
                               {"12:03:05.567", -1, -1, -1, 0.5f, false},
                               {"12:03:06.567", -1, -1, -1, 1.0f, false},
                               {"12:03:07.567", -1, -1, -1, 0.75f, true},
                               {"12:03:08.567", -1, -1, -1, 105.0f, false},
                               {"12:03:09.567", -1, -1, -1, 110.0f, false},
                               {"12:03:10.567", -1, -1, -1, 110.5f, false}}
        << (title + "Time           ;    T(V/m);\n\n"
                    "12:03:04.567   ;     1.500; \n"
                    "12:03:05.567   ;       Low;*\n"
                    "12:03:06.567   ;     1.000; \n"
                    "---            ;       ---; \n"
                    "12:03:07.567   ;     0.750;*\n"
                    "12:03:08.567   ;   105.000;!\n"
                    "12:03:09.567   ;   110.000;!\n"
                    "12:03:10.567   ;       Ovr;!\n");

    // XYZ with TAB: axis limits for X, Y, Z, total limits for T; an absent
    // axis (a log taken in total-only mode) reads "Low"; a long time text
    // shifts the columns.
    QTest::newRow("XYZ, TAB, axis cells, pause line")
        << false << "\t" << "KX380 0.1-3000 MHz"
        << std::vector<Record>{{"08:00:00.000", 0.25f, 0.5f, 0.4f, 1.0f, false},
                               {"08:00:01.000", 12.5f, 111.0f, 101.0f, 0.5f, true},
                               {"08:00:02.000", -1, -1, -1, 2.0f, false},
                               {"8:00:03 and more", 1, 2, 3, 4, false}}
        << (title + "Time           \t    X(V/m)\t \t    Y(V/m)\t \t    Z(V/m)\t \t    T(V/m)\t\n\n"
                    "08:00:00.000   \t       Low\t*\t     0.500\t \t     0.400\t*\t     1.000\t \n"
                    "---            \t       ---\t \t       ---\t \t       ---\t \t       ---\t \n"
                    "08:00:01.000   \t    12.500\t \t       Ovr\t!\t   101.000\t!\t       Low\t*\n"
                    "08:00:02.000   \t       Low\t*\t       Low\t*\t       Low\t*\t     2.000\t \n"
                    "8:00:03 and more\t     1.000\t \t     2.000\t \t     3.000\t \t     4.000\t \n");
}

void TestMeasureFile::bytes()
{
    QFETCH(bool, totalOnly);
    QFETCH(QString, separator);
    QFETCH(QString, description);
    QFETCH(std::vector<Record>, records);
    QFETCH(QByteArray, expected);

    std::vector<std::unique_ptr<Measure>> owner;
    // The save time is fixed, so the title line comes out the same on every run.
    MeasureFileLayout layout;
    layout.savedAt = QDateTime(QDate(2026, 7, 3), QTime(9, 5, 7));
    layout.probeDescription = description;
    layout.timeTitle = QStringLiteral("Time");
    layout.separator = separator;
    layout.totalOnly = totalOnly;
    const QByteArray bytes = MeasureFileBytes(Records(records, owner), layout);
#ifdef Q_OS_WIN
    // On Windows the file's lines end in CR LF, so the expected bytes are converted to match.
    expected.replace("\n", "\r\n");
#endif
    QCOMPARE(bytes, expected);
}

// The title line names the day and month in the system's language: the
// expected bytes are those of the C locale, whatever the caller's is.
int main(int argc, char **argv)
{
    // Set before the application object is created, so it is in place before anything reads the
    // locale.
    qputenv("LC_ALL", "C");
    QCoreApplication app(argc, argv);
    TestMeasureFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_MeasureFile.moc"
