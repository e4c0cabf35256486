// The address utility's text routines: command line, version split, address
// text and the byte helpers the reader relies on.
#include "SetAddGui.h"
#include "UtilLib.h"

#include <QtTest>

class tst_SetAddRoutines : public QObject
{
    Q_OBJECT
private slots:
    void CommandLinePort_data();
    void CommandLinePort();
    void SplitVersion_data();
    void SplitVersion();
    void NormaliseAddress_data();
    void NormaliseAddress();
    void ReleaseNumber_data();
    void ReleaseNumber();
    void ByteHelpers();
    void SerialPattern_data();
    void SerialPattern();
};

// Returns -1 when no switch is present. Any COMM= beats every COM=, in either order. Among COM=
// switches only the first counts, and the match is case-sensitive.
void tst_SetAddRoutines::CommandLinePort_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("port");
    QTest::newRow("none") << "" << -1;
    QTest::newRow("COM=3") << "COM=3" << 3;
    QTest::newRow("only the first digit") << "COM=12" << 1;
    QTest::newRow("COMM=") << "COMM=7" << 7;
    QTest::newRow("COMM= wins") << "COM=4 COMM=5" << 5;
    QTest::newRow("COMM= wins when first") << "COMM=5 COM=4" << 5;
    QTest::newRow("first COM= counts") << "COM=2 COM=6" << 2;
    QTest::newRow("non-digit is 0") << "COM=x" << 0;
    QTest::newRow("nothing after is 0") << "COM=" << 0;
    QTest::newRow("inside other text") << "/x COM=9" << 9;
    QTest::newRow("lower case is not it") << "com=3" << -1;
}

// CommandLinePort is static, so it runs without a window or a port.
void tst_SetAddRoutines::CommandLinePort()
{
    QFETCH(QString, line);
    QFETCH(int, port);
    QCOMPARE(SetAddGui::CommandLinePort(line), port);
}

// A valid reply has the shape model, colon, release, blank, date, semicolon; for example
// "KX380:1.05 03/18;" gives KX380, 1.05 and 03/18.
void tst_SetAddRoutines::SplitVersion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("date");
    QTest::newRow("reply") << "KX380:1.05 03/18;" << true << "KX380" << "1.05" << "03/18";
    QTest::newRow("old firmware") << "KX380:1.01 11/09;" << true << "KX380" << "1.01" << "11/09";
    QTest::newRow("no colon") << "KX380 1.05 03/18;" << false << "" << "" << "";
    // After the colon the text holds no blank at all, so release and date cannot be split apart.
    QTest::newRow("no blank after colon") << "KX 80:1.05.03/18;" << false << "" << "" << "";
}

void tst_SetAddRoutines::SplitVersion()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, model);
    QFETCH(QString, release);
    QFETCH(QString, date);
    QString gotModel, gotRelease, gotDate;
    QCOMPARE(SetAddGui::SplitVersion(text, &gotModel, &gotRelease, &gotDate), ok);
    // The three outputs are only checked on success; on failure nothing is asserted about them.
    if (ok) {
        QCOMPARE(gotModel, model);
        QCOMPARE(gotRelease, release);
        QCOMPARE(gotDate, date);
    }
}

// Only ASCII digits are valid. A valid address keeps its last two digits, so 123 gives 23 and 100
// gives 00. A single character is padded with a leading 0 even when it is invalid ("a" gives
// "0a"). Any other invalid text comes back unchanged.
void tst_SetAddRoutines::NormaliseAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one digit") << "5" << true << "05";
    QTest::newRow("two digits") << "42" << true << "42";
    QTest::newRow("last two of three") << "123" << true << "23";
    QTest::newRow("100 is 00") << "100" << true << "00";
    QTest::newRow("negative") << "-1" << false << "-1";
    QTest::newRow("letters") << "ab" << false << "ab";
    QTest::newRow("one letter") << "a" << false << "0a";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("blank and digit") << " 5" << false << " 5";
    QTest::newRow("decimal point") << "1." << false << "1.";
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("\u0661\u0662") << false << QString::fromUtf8("\u0661\u0662");
}

void tst_SetAddRoutines::NormaliseAddress()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(QString, shown);
    QString address;
    QCOMPARE(SetAddGui::NormaliseAddress(typed, &address), valid);
    QCOMPARE(address, shown);
}

// A release counts as old when its leading number is below that of 1.02. "x1.5" reads as 0 and so
// is old; "1.5a" reads as 1.5 and is not. 1.10 is above 1.02 because the comparison is numeric.
void tst_SetAddRoutines::ReleaseNumber_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<bool>("old");
    QTest::newRow("1.01") << "1.01" << true;
    QTest::newRow("1.02") << "1.02" << false;
    QTest::newRow("1.10") << "1.10" << false;
    QTest::newRow("0.99") << "0.99" << true;
    QTest::newRow("2.00") << "2.00" << false;
    QTest::newRow("letters read as 0") << "x1.5" << true;
    QTest::newRow("digits then letters") << "1.5a" << false;
}

void tst_SetAddRoutines::ReleaseNumber()
{
    QFETCH(QString, release);
    QFETCH(bool, old);
    QCOMPARE(SetAddGui::LeadingNumber(release) < SetAddGui::LeadingNumber(QStringLiteral("1.02")), old);
}

void tst_SetAddRoutines::ByteHelpers()
{
    using namespace UtilLib;
    // KeepPrintable drops control characters, tab, newline, DEL and anything above '~', such as é.
    QCOMPARE(KeepPrintable(QString::fromLatin1("\x01" "a b\x7f~\xe9\r")), QStringLiteral("a b~"));
    QCOMPARE(KeepPrintable(QStringLiteral("\t\n")), QString());

    // BytesToText turns each byte into one character with the same code, including 0 and 0xff.
    const QByteArray bytes("\x00\xff" "AB", 4);
    const QString text = BytesToText(bytes);
    QCOMPARE(text.size(), 4);
    QCOMPARE(text.at(0).unicode(), 0);
    QCOMPARE(text.at(1).unicode(), 0xff);

    // MidBytes counts from 1: start 2 with length 3 of "abcdef" gives "bcd". A start past the end
    // gives an empty array.
    QCOMPARE(MidBytes(QByteArray("abcdef"), 2, 3), QByteArray("bcd"));
    QCOMPARE(MidBytes(QByteArray(), 5, 3), QByteArray());
    QCOMPARE(MidBytes(QByteArray("abc"), 4, 1), QByteArray());
    // A short array gives what it has instead of reading past its end.
    QCOMPARE(MidBytes(QByteArray("abc"), 2, 10), QByteArray("bc"));

    // UpperBound is the size minus one, so an empty array gives -1.
    QCOMPARE(UpperBound(QByteArray()), -1);
    QCOMPARE(UpperBound(QByteArray("d")), 0);
    QCOMPARE(AppendBytes(QByteArray(), QByteArray("b")), QByteArray("b"));
    QCOMPARE(AppendBytes(QByteArray("a"), QByteArray("b")), QByteArray("ab"));
}

// A valid serial has exactly ten characters and may use lower-case letters. Counting from 1,
// position 4 may be a digit, a digit at position 5 is rejected, and so is a 2 at position 7.
void tst_SetAddRoutines::SerialPattern_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("ok");
    QTest::newRow("lower-case letters") << "123ab01234" << true;
    QTest::newRow("digit in position 4") << "1234B11234" << true;
    QTest::newRow("2 in position 7") << "123AB02234" << false;
    QTest::newRow("digit in position 5") << "123A101234" << false;
    QTest::newRow("nine characters") << "123AB0123" << false;
    QTest::newRow("eleven characters") << "123AB012345" << false;
}

void tst_SetAddRoutines::SerialPattern()
{
    QFETCH(QString, serial);
    QFETCH(bool, ok);
    QCOMPARE(UtilLib::SerialFormatOk(serial), ok);
}

QTEST_MAIN(tst_SetAddRoutines)
#include "tst_SetAddRoutines.moc"
