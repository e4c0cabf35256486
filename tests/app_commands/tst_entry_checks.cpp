// The two entry checks of the main window, without the window.
#include <QLocale>
#include <QtTest>

#include "EntryChecks.h"

using EntryChecks::Outcome;
// Registers Outcome with Qt's meta-type system. The table columns still carry outcomes as int, and
// both sides are compared through int casts.
Q_DECLARE_METATYPE(EntryChecks::Outcome)

class EntryChecksTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after every data row. It puts the default locale back to C so that the German default
    // set in fieldTexts cannot leak into later rows.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void frequency_data();
    void frequency();
    void rate_data();
    void rate();
    void fieldTexts_data();
    void fieldTexts();
};

// Each row gives the locale used to read the text, the accepted range, and the expected outcome
// and value. Out-of-range text is expected to come back clamped to the nearer end. Unreadable text
// is expected to return the stored value unchanged.
void EntryChecksTest::frequency_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("low");
    QTest::addColumn<float>("high");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<float>("value");

    // Matches the 10.0f passed as the previous value in frequency(), so every NotANumber row
    // expects exactly that value back.
    const float stored = 10.0f;
    QTest::newRow("inside") << "en" << "12.5" << 0.01f << 30.0f << int(Outcome::Accepted) << 12.5f;
    QTest::newRow("three decimals kept") << "en" << "100.456" << 0.01f << 200.0f << int(Outcome::Accepted) << 100.456f;
    QTest::newRow("lower end included") << "en" << "0.01" << 0.01f << 30.0f << int(Outcome::Accepted) << 0.01f;
    QTest::newRow("upper end included") << "en" << "30" << 0.01f << 30.0f << int(Outcome::Accepted) << 30.0f;
    QTest::newRow("above: clamped") << "en" << "45" << 0.01f << 30.0f << int(Outcome::OutOfRange) << 30.0f;
    QTest::newRow("below: clamped") << "en" << "-3" << 0.01f << 30.0f << int(Outcome::OutOfRange) << 0.01f;
    // With low and high both 0, a text of 5 falls outside the range and clamps to 0.
    QTest::newRow("range not yet read") << "en" << "5" << 0.0f << 0.0f << int(Outcome::OutOfRange) << 0.0f;
    QTest::newRow("letters") << "en" << "abc" << 0.01f << 30.0f << int(Outcome::NotANumber) << stored;
    QTest::newRow("empty") << "en" << "" << 0.01f << 30.0f << int(Outcome::NotANumber) << stored;
    // 1e39 is beyond the largest float (about 3.4e38), so it counts as NotANumber and is not
    // clamped as OutOfRange.
    QTest::newRow("beyond float") << "en" << "1e39" << 0.01f << 30.0f << int(Outcome::NotANumber) << stored;
    QTest::newRow("comma under English") << "en" << "12,5" << 0.01f << 30.0f << int(Outcome::NotANumber) << stored;
    QTest::newRow("comma under German") << "de" << "12,5" << 0.01f << 30.0f << int(Outcome::Accepted) << 12.5f;
    QTest::newRow("point under German") << "de" << "12.5" << 0.01f << 30.0f << int(Outcome::Accepted) << 12.5f;
    // German uses the point as a group separator, but this row expects it read as a decimal point:
    // 100.456, not 100456.
    QTest::newRow("point is no group separator") << "de" << "100.456" << 0.01f << 200.0f << int(Outcome::Accepted) << 100.456f;
    QTest::newRow("comma under Italian") << "it" << "0,5" << 0.01f << 30.0f << int(Outcome::Accepted) << 0.5f;
}

void EntryChecksTest::frequency()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(float, low);
    QFETCH(float, high);
    QFETCH(int, outcome);
    QFETCH(float, value);
    // The default locale does not matter: after the hand-over by the port
    // list it is English whatever the interface language.
    QLocale::setDefault(QLocale(QLocale::English));
    // The parsing locale comes from the row, not from the default set just above. The last
    // argument, 10, is what comes back when parsing fails.
    const EntryChecks::Result r = EntryChecks::CheckFrequency(text, QLocale(language), low, high, 10.0f);
    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(r.value, value);
}

void EntryChecksTest::rate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("minRate");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<float>("value");

    // The lower bound varies per row (0.1 or 0.15), and both ends are inclusive. The expected
    // value on failure is the old rate, 2.0, passed in rate().
    QTest::newRow("too fast for filter 1") << "0.05" << 0.1f << int(Outcome::OutOfRange) << 0.1f;
    QTest::newRow("too slow") << "45" << 0.1f << int(Outcome::OutOfRange) << 30.0f;
    QTest::newRow("maximum included") << "30" << 0.1f << int(Outcome::Accepted) << 30.0f;
    QTest::newRow("filter minimum included") << "0.15" << 0.15f << int(Outcome::Accepted) << 0.15f;
    QTest::newRow("below filter 3 minimum") << "0.1" << 0.15f << int(Outcome::OutOfRange) << 0.15f;
    QTest::newRow("letters: old rate") << "fast" << 0.1f << int(Outcome::NotANumber) << 2.0f;
}

void EntryChecksTest::rate()
{
    QFETCH(QString, text);
    QFETCH(float, minRate);
    QFETCH(int, outcome);
    QFETCH(float, value);
    // Fixed English locale, an upper bound of 30 and a previous rate of 2.0. Only the text and the
    // lower bound come from the row.
    const EntryChecks::Result r = EntryChecks::CheckRate(text, QLocale(QLocale::English), minRate, 30.0f, 2.0f);
    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(r.value, value);
}

// Rates keep as many decimals as needed but at least one (0.15, 2.0). Frequencies are rounded to
// exactly two (100.456 gives 100.46, 0 gives 0.00).
void EntryChecksTest::fieldTexts_data()
{
    QTest::addColumn<bool>("frequency");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("rate 0.1") << false << 0.1f << "0.1";
    QTest::newRow("rate 0.15") << false << 0.15f << "0.15";
    QTest::newRow("rate 0.25") << false << 0.25f << "0.25";
    QTest::newRow("rate 2") << false << 2.0f << "2.0";
    QTest::newRow("rate 30") << false << 30.0f << "30.0";
    QTest::newRow("freq 100.456") << true << 100.456f << "100.46";
    QTest::newRow("freq 0") << true << 0.0f << "0.00";
}

void EntryChecksTest::fieldTexts()
{
    QFETCH(bool, frequency);
    QFETCH(float, value);
    QFETCH(QString, text);
    // A German default locale, whose decimal separator is a comma, is set here. The expected texts
    // still use a point, so the formatting must not follow the default locale.
    QLocale::setDefault(QLocale(QLocale::German));
    QCOMPARE(frequency ? EntryChecks::FrequencyText(value) : EntryChecks::RateText(value), text);
}

// Builds a QCoreApplication-based main, so these checks need no display.
QTEST_GUILESS_MAIN(EntryChecksTest)
#include "tst_entry_checks.moc"
