// Writers that fail say why, the warning names the file, and a file that
// keeps failing is reported once until it works again.
#include "CommonRoutines.h"
#include "FileSizeLimit.h"
#include "FileWrite.h"
#include "FileWriteWarning.h"
#include "MeasureFile.h"
#include "ParamRecord.h"
#include "TempWorkDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTranslator>

#include <memory>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray ReadFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The outcome of a write made by a child process (see WriteAsOtherUser).
enum ChildOutcome { Written = 0, FailedWithReason = 1, FailedSilently = 2, NoChild = 3 };

// Writes Param.dat in the working directory from a child process that may
// not create files there: as root the child drops to an unprivileged user
// (root may write anywhere), otherwise the folder is made read-only for the
// time of the write.
ChildOutcome WriteAsOtherUser()
{
    const bool root = geteuid() == 0;
    const QByteArray folder = QDir::currentPath().toLocal8Bit();
    chmod(folder.constData(), root ? 0755 : 0555);
    const pid_t pid = fork();
    if (pid == 0) {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(NoChild);
        const FileWriteResult result = WriteParamFile("Param.dat");
        _exit(result.ok ? Written : result.reason.isEmpty() ? FailedSilently : FailedWithReason);
    }
    int status = 0;
    const bool waited = pid > 0 && waitpid(pid, &status, 0) == pid;
    chmod(folder.constData(), 0700);
    return waited && WIFEXITED(status) ? ChildOutcome(WEXITSTATUS(status)) : NoChild;
}

enum class Writer { MeasurementLine, BatTempLine, LogFile, ParamFile };
enum class Fixture { Folder, MissingFolder, FullDevice, SizeLimit };

// Sets up the failure for the file `name` in the working directory and
// gives the name the writer is to use.
QString Prepare(Fixture fixture, const QString &name)
{
    switch (fixture) {
    case Fixture::Folder:
        QDir().mkpath(name + QStringLiteral("/inside"));  // not empty: no rename over it either
        return name;
    case Fixture::MissingFolder:
        return QStringLiteral("gone/") + name;
    case Fixture::FullDevice:
        QFile::link(QStringLiteral("/dev/full"), name);
        return name;
    case Fixture::SizeLimit:
        return name;
    }
    return name;
}

// Writes what each writer writes, at least a hundred bytes.
FileWriteResult Write(Writer writer, const QString &name)
{
    const QString line(120, QLatin1Char('x'));
    switch (writer) {
    case Writer::MeasurementLine:
        return CommonRoutines::AppendMeasurementLine(line);
    case Writer::BatTempLine:
        return CommonRoutines::AppendBatTempLine(line, true);
    case Writer::LogFile:
        return WriteMeasureFile(name, line.toLatin1());
    case Writer::ParamFile:
        return WriteParamFile(name);
    }
    return FileWriteResult();
}

}  // namespace

Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Fixture)
Q_DECLARE_METATYPE(ChildOutcome)

class TestFileWrite : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void failures_data();
    void failures();
    void paramFileWholeOrNotAtAll();
    void paramFileInLockedFolder_data();
    void paramFileInLockedFolder();
    void latch_data();
    void latch();
    void warningText_data();
    void warningText();
};

void TestFileWrite::initTestCase()
{
    SetParamDefaultTables();
    ParamDefaults();
    ValidateParams();
}

void TestFileWrite::failures_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QString>("file");
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<QString>("reason");

    const QString measurements = "KX380_Measurements.txt";
    const QString batTemp = "LogBatTemp.txt";
    const QString tooLarge = "File too large";
    const QString full = "No space left on device";
    const QString missing = "No such file or directory";
    QTest::newRow("measurement line, folder") << Writer::MeasurementLine << measurements << Fixture::Folder << "";
    QTest::newRow("measurement line, full device") << Writer::MeasurementLine << measurements << Fixture::FullDevice << full;
    QTest::newRow("measurement line, size limit") << Writer::MeasurementLine << measurements << Fixture::SizeLimit << tooLarge;
    QTest::newRow("battery line, folder") << Writer::BatTempLine << batTemp << Fixture::Folder << "";
    QTest::newRow("battery line, full device") << Writer::BatTempLine << batTemp << Fixture::FullDevice << full;
    QTest::newRow("log file, folder") << Writer::LogFile << "Measure.txt" << Fixture::Folder << "";
    QTest::newRow("log file, missing folder") << Writer::LogFile << "Measure.txt" << Fixture::MissingFolder << missing;
    QTest::newRow("log file, size limit") << Writer::LogFile << "Measure.txt" << Fixture::SizeLimit << tooLarge;
    QTest::newRow("Param.dat, folder") << Writer::ParamFile << "Param.dat" << Fixture::Folder << "";
    QTest::newRow("Param.dat, missing folder") << Writer::ParamFile << "Param.dat" << Fixture::MissingFolder << "";
    QTest::newRow("Param.dat, size limit") << Writer::ParamFile << "Param.dat" << Fixture::SizeLimit << tooLarge;
}

// Each writer meets each failure it can meet: the result says so, with the
// system's reason, and once the cause is gone the next write goes in.
void TestFileWrite::failures()
{
    QFETCH(Writer, writer);
    QFETCH(QString, file);
    QFETCH(Fixture, fixture);
    QFETCH(QString, reason);
    TempWorkDir work;
    const QString name = Prepare(fixture, file);

    FileWriteResult result;
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (fixture == Fixture::SizeLimit)
            limit = std::make_unique<FileSizeLimit>(64);
        result = Write(writer, name);
    }
    QVERIFY(!result.ok);
    QCOMPARE(result.fileName, name);
    QVERIFY(!result.reason.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(result.reason, reason);
    const QString text = FileWriteWarning::Text(result);
    QVERIFY2(text.contains(QFileInfo(name).absoluteFilePath()), qPrintable(text));
    QVERIFY2(text.contains(result.reason), qPrintable(text));

    // Nothing else was left behind in the folder (no half-written copy).
    QStringList expected;
    if (fixture == Fixture::Folder || fixture == Fixture::FullDevice)
        expected << file;
    if (fixture == Fixture::SizeLimit && writer != Writer::ParamFile)
        expected << file;  // appended to, or created and cut short
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), expected);
    if (fixture == Fixture::Folder)
        QVERIFY(QFileInfo(file).isDir());

    // The cause gone, the file takes the write.
    if (fixture == Fixture::Folder)
        QVERIFY(QDir(file).removeRecursively());
    else if (fixture == Fixture::FullDevice)
        QVERIFY(QFile::remove(file));
    else if (fixture == Fixture::MissingFolder)
        QVERIFY(QDir().mkdir("gone"));
    else
        QVERIFY(QFile::remove(file) || writer == Writer::ParamFile);
    QVERIFY(Write(writer, name).ok);
    QVERIFY(QFileInfo(name).isFile());
}

// A write that fails part-way leaves the previous file byte for byte, and
// the file is never pointed at a device or pipe.
void TestFileWrite::paramFileWholeOrNotAtAll()
{
    TempWorkDir work;
    ParamDefaults();
    QVERIFY(WriteParamFile("Param.dat").ok);
    const QByteArray before = ReadFile("Param.dat");
    QCOMPARE(before.size(), ParamFileSize);

    ParamRecord.FilterNumber = 6;
    ParamRecord.TimeDiv = 9;
    FileWriteResult result;
    {
        FileSizeLimit limit(100);  // the previous file is larger; only new bytes are cut
        result = WriteParamFile("Param.dat");
    }
    QVERIFY(!result.ok);
    QCOMPARE(result.reason, QString("File too large"));
    QCOMPARE(LastParamFileWrite.ok, false);
    QCOMPARE(ReadFile("Param.dat"), before);
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"Param.dat"});

    // A pipe in its place is refused, not replaced.
    QVERIFY(QFile::remove("Param.dat"));
    QVERIFY(mkfifo("Param.dat", 0644) == 0);
    result = WriteParamFile("Param.dat");
    QVERIFY(!result.ok);
    QVERIFY(!result.reason.isEmpty());
    QVERIFY(!QFileInfo("Param.dat").isFile());
    QVERIFY(QFile::remove("Param.dat"));

    QVERIFY(WriteParamFile("Param.dat").ok);
    QVERIFY(LastParamFileWrite.ok);
    const QByteArray after = ReadFile("Param.dat");
    QCOMPARE(after, ParamRecordBytes(ParamRecord));
    QVERIFY(after != before);
}

void TestFileWrite::paramFileInLockedFolder_data()
{
    QTest::addColumn<int>("mode");  // of the existing Param.dat; 0: none
    QTest::addColumn<ChildOutcome>("outcome");
    QTest::newRow("writable file") << 0666 << Written;
    QTest::newRow("read-only file") << 0444 << FailedWithReason;
    QTest::newRow("no file") << 0 << FailedWithReason;
}

// In a folder that takes no new file, a Param.dat that may be written is
// written in place; one that may not is reported with its reason.
void TestFileWrite::paramFileInLockedFolder()
{
    QFETCH(int, mode);
    QFETCH(ChildOutcome, outcome);
    TempWorkDir work;
    ParamDefaults();
    QByteArray before;
    if (mode) {
        QVERIFY(WriteParamFile("Param.dat").ok);
        before = ReadFile("Param.dat");
        QVERIFY(chmod("Param.dat", mode_t(mode)) == 0);
    }
    ParamRecord.FilterNumber = 5;
    ParamRecord.TimeDiv = 7;

    QCOMPARE(WriteAsOtherUser(), outcome);
    QCOMPARE(ReadFile("Param.dat"), outcome == Written ? ParamRecordBytes(ParamRecord) : before);
    const QStringList left = mode ? QStringList{"Param.dat"} : QStringList();
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), left);
}

void TestFileWrite::latch_data()
{
    // Outcomes in order, as "a" ok / "A" failed for file a (b likewise),
    // "-" for a result that wrote nothing; then which of them are reported.
    QTest::addColumn<QString>("outcomes");
    QTest::addColumn<QString>("reported");
    QTest::newRow("first failure only") << "AAAA" << "1000";
    QTest::newRow("again after a success") << "AAaAA" << "10010";
    QTest::newRow("success first") << "aaA" << "001";
    QTest::newRow("files apart") << "AABAB" << "10100";
    QTest::newRow("other file's success") << "AbA" << "100";
    QTest::newRow("nothing written changes nothing") << "A-A" << "100";
}

void TestFileWrite::latch()
{
    QFETCH(QString, outcomes);
    QFETCH(QString, reported);
    WriteFailureLatch latch;
    QString seen;
    for (QChar c : outcomes) {
        FileWriteResult r;
        if (c != QLatin1Char('-')) {
            const QString name = c.toLower() + QStringLiteral(".txt");
            r = c.isUpper() ? FileWriteResult::Failure(name, "No space left on device") : FileWriteResult::Success(name);
        }
        seen += latch.Note(r) ? QLatin1Char('1') : QLatin1Char('0');
    }
    QCOMPARE(seen, reported);
}

void TestFileWrite::warningText_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("notRegular");  // the program's own reason; the system gives the others
    QTest::newRow("en") << "en" << "Warning" << "The file \"%1\" could not be written.\nNo space left on device"
                        << "Not a regular file";
    QTest::newRow("de") << "de" << "Warnung" << "Die Datei \"%1\" konnte nicht geschrieben werden.\nNo space left on device"
                        << "Keine reguläre Datei";
    QTest::newRow("it") << "it" << "Attenzione" << "Impossibile scrivere il file \"%1\".\nNo space left on device"
                        << "Non è un file regolare";
}

void TestFileWrite::warningText()
{
    QFETCH(QString, lang);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, notRegular);
    TempWorkDir work;
    QVERIFY(mkfifo("Param.dat", 0644) == 0);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":lang/Lang/WinKX38x_") + lang + QStringLiteral(".qm")));
    QCoreApplication::installTranslator(&translator);
    const FileWriteResult failure = FileWriteResult::Failure("KX380_Measurements.txt", "No space left on device");
    QCOMPARE(FileWriteWarning::tr("Warning"), title);
    QCOMPARE(FileWriteWarning::Text(failure), text.arg(QDir::current().absoluteFilePath("KX380_Measurements.txt")));
    QCOMPARE(WriteParamFile("Param.dat").reason, notRegular);
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(TestFileWrite)
#include "tst_FileWrite.moc"
