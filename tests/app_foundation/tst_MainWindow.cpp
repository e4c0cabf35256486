/*
 * Tests the port-selection main window by swapping its three static function pointers (port list,
 * command line, process end) for fakes. The fakes return the namespace values below and record
 * each exit request. Each test gets a fresh temporary folder in which Param.dat is written and
 * read. Cases that need a real exit, or a hand-over that never returns, relaunch this test binary
 * with an environment variable that picks a child slot. The child reports through box.txt or
 * report.txt in the shared folder, and the parent reads them back. initTestCase keeps the real
 * pointers so a child can put them back.
 */
#include "CommonRoutines.h"
#include "GuiKX38x.h"
#include "MainWindow.h"
#include "MessageBoxAnswerer.h"
#include "ParamRecord.h"
#include "TempWorkDir.h"
#ifdef KX38X_HAVE_SIMPORT
#include "SimPort.h"
#endif

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtEndian>

#include <cstring>
#include <unistd.h>

namespace {

// What the seams give and record.
QStringList portNames;
QString commandLine;
int exitCode = -1;
int exitCalls = 0;
// Size of Param.dat at the moment the window asked for ports, so a test can tell whether the file
// was written before listing. It is -1 when the file was absent then or when no listing happened;
// init resets it to -1.
qint64 paramSizeAtListing = -1;

QStringList FakePorts()
{
    paramSizeAtListing = QFileInfo("Param.dat").exists() ? QFileInfo("Param.dat").size() : -1;
    return portNames;
}
QString FakeCommandLine() { return commandLine; }
void FakeExit(int code)
{
    exitCode = code;
    ++exitCalls;
}

QByteArray ReadFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The port is the big-endian 32-bit value at byte 180 of the record. A file shorter than 184
// bytes, such as the empty result of reading a missing file, yields -1.
qint32 FileComPort(const QByteArray &b) { return b.size() >= 184 ? qFromBigEndian<qint32>(b.constData() + 180) : -1; }
// The language code takes the 10 bytes from 166, padded with NULs.
QByteArray FileLanguage(const QByteArray &b) { return b.mid(166, 10); }

// A Param.dat with the defaults but the given port and language.
void WriteStoredParams(qint32 comPort, const QString &language)
{
    // The global record is cleared before defaults so that no field left by an earlier test leaks
    // into the file. It is cleared again after the write, so the window under test must read the
    // file rather than find the values in memory.
    ParamRecord = ParamRecordData();
    ParamDefaults();
    ParamRecord.ComPort = comPort;
    CommonRoutines::QStringToChars(language, ParamRecord.LanguageCode, LanguageCodeLastIndex);
    // A failing QVERIFY here returns only from this helper; the calling test is already marked
    // failed but runs on.
    QVERIFY(WriteParamFile("Param.dat").ok);
    ParamRecord = ParamRecordData();
}

// findChild returns null when no child has that object name, so a renamed widget makes the caller
// crash on the dereference rather than fail cleanly.
template <class T> T *Child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void embeddedTranslationsLoad();
    void language_data();
    void language();
    void commandLinePort_data();
    void commandLinePort();
    void portOnCommandLineShowsBanner();
    void portSelection_data();
    void portSelection();
    void missingParamDatWrittenBeforeList();
    void laterIndexChangeWritesFile();
    void noPortEndsProcess_data();
    void noPortEndsProcess();
    void noPortEndsRealProcess();
    void exitButtonCloses();
    void handOver_data();
    void handOver();

    // Runs in a child process started by handOver (the hand-over never
    // returns once the main window's poll loop runs).
    void handOverChild();
    // Started only by noPortEndsRealProcess. With the real sources back in place, the process must
    // end while the window is being shown.
    void noPortChild();

private:
    // Stays null in child processes, which work in the folder their parent made; cleanup deletes
    // it either way.
    TempWorkDir *work = nullptr;
    MainWindow *window = nullptr;
};

// Saved once in initTestCase, before any init replaces MainWindow's pointers with the fakes.
static QString (*realCommandLine)() = nullptr;
static QStringList (*realPortNames)() = nullptr;
static void (*realEndProcess)(int) = nullptr;

void TestMainWindow::initTestCase()
{
    realCommandLine = MainWindow::CommandLineSource;
    realPortNames = MainWindow::PortNameSource;
    realEndProcess = MainWindow::EndProcess;
}

void TestMainWindow::init()
{
    // The hand-over child works in the folder its parent gave it.
    if (!qEnvironmentVariableIsSet("KX38X_HANDOVER") && !qEnvironmentVariableIsSet("KX38X_NOPORT_CHILD")) {
        // Tests address Param.dat by relative name and expect it absent at the start, so each one
        // needs a folder of its own.
        work = new TempWorkDir;
        QVERIFY(work->IsValid());
    }
    // The default list offers COM3 and COM8. Stored port 3 is found at index 0, and index 1
    // selects port 8.
    portNames = {"Virtual serial port (COM3) /dev/pts/90", "Virtual serial port (COM8) /dev/pts/91"};
    commandLine.clear();
    exitCode = -1;
    exitCalls = 0;
    paramSizeAtListing = -1;
    // Replaced before every test, child processes included; noPortChild restores the real ones
    // itself.
    MainWindow::PortNameSource = &FakePorts;
    MainWindow::CommandLineSource = &FakeCommandLine;
    MainWindow::EndProcess = &FakeExit;
    ParamRecord = ParamRecordData();
    // Cleared so a test can see which language the window itself sets.
    PortLanguage.clear();
    // Each test starts without the translators an earlier one installed.
    if (PortTranslator)
        QCoreApplication::removeTranslator(PortTranslator);
    // Removing a translator that is not installed only returns false, so this needs no check.
    QCoreApplication::removeTranslator(&MainTranslator);
}

void TestMainWindow::cleanup()
{
    delete window;
    window = nullptr;
    delete work;
    work = nullptr;
}

void TestMainWindow::embeddedTranslationsLoad()
{
    // The English file translates nothing, yet it must load: it is what
    // makes English a language of the program.
    for (const char *code : {"en", "de", "it"}) {
        QTranslator t;
        // The .qm files are looked up in the resource folder :lang/Lang.
        QVERIFY2(t.load(QString("WinKX38x_%1.qm").arg(code), ":lang/Lang"), code);
        const QString exitText = t.translate("MainWindow", "Exit");
        // QTranslator::translate returns an empty string when it has no entry, which is what the
        // English file gives for every text.
        QCOMPARE(exitText, QString(code == QByteArray("en") ? "" : code == QByteArray("de") ? "Abbruch" : "Esci"));
    }
}

void TestMainWindow::language_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("exitText");
    // Unknown first: nothing may be installed yet for it to stay English.
    QTest::newRow("unknown") << "xx" << "MainWindow" << "Please select comm port" << "Exit";
    QTest::newRow("en") << "en" << "MainWindow" << "Please select comm port" << "Exit";
    QTest::newRow("de") << "de" << "Hauptfenster" << QString::fromUtf8("Bitte COMM PORT auswählen") << "Abbruch";
    QTest::newRow("it") << "it" << "MainWindow" << "Selezionare porta di comunicazione" << "Esci";
}

void TestMainWindow::language()
{
    QFETCH(QString, stored);
    QFETCH(QString, title);
    QFETCH(QString, group);
    QFETCH(QString, exitText);
    // Port 3 is in the default list, so the window neither rewrites the file nor ends the process.
    WriteStoredParams(3, stored);
    window = new MainWindow;
    window->show();
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(Child<QGroupBox>(window, "gbSelcetComm")->title(), group);
    QCOMPARE(Child<QPushButton>(window, "cmdExit")->text(), exitText);
    QCOMPARE(Child<QPushButton>(window, "CMBRS232")->text(), QString("RS232"));
    // Even the unknown code "xx" is kept in PortLanguage as stored.
    QCOMPARE(PortLanguage, stored);
    // The stored code survives, also when its translation does not load.
    QCOMPARE(CommonRoutines::CharsToQString(ParamRecord.LanguageCode, LanguageCodeLastIndex), stored);
}

void TestMainWindow::commandLinePort_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("given");
    QTest::addColumn<int>("port");
    QTest::newRow("COM=12") << "COM=12 " << true << 12;
    // Only two digits are taken: COM=123 gives 12.
    QTest::newRow("COM=123") << "COM=123 " << true << 12;
    QTest::newRow("COMM=5") << "COMM=5 " << true << 5;
    // A non-numeric value still counts as given, with port 0.
    QTest::newRow("COM=x") << "COM=x " << true << 0;
    // The key is case sensitive; com=3 is not recognised.
    QTest::newRow("com=3") << "com=3 " << false << 0;
    // When both keys are present, COM wins whatever the order.
    QTest::newRow("both") << "COM=3 COMM=4 " << true << 3;
    QTest::newRow("both, COMM first") << "COMM=4 COM=3 " << true << 3;
    // Without a space before /logbat, the value does not read as a number and the port is 0.
    QTest::newRow("COM=5/logbat") << "COM=5/logbat " << true << 0;
    QTest::newRow("COM=5 /logbat") << "COM=5 /logbat " << true << 5;
    QTest::newRow("at the very end") << "COM=" << true << 0;
    QTest::newRow("none") << "/logbat " << false << 0;
}

void TestMainWindow::commandLinePort()
{
    QFETCH(QString, line);
    QFETCH(bool, given);
    QFETCH(int, port);
    // The sentinel -7 shows whether the port is written when none is given.
    qint32 got = -7;
    QCOMPARE(MainWindow::PortFromCommandLine(line, &got), given);
    QCOMPARE(got, given ? port : -7);
}

void TestMainWindow::portOnCommandLineShowsBanner()
{
    WriteStoredParams(3, "en");
    const QByteArray before = ReadFile("Param.dat");
    // With a port on the command line, the window shows only a banner and starts a timer instead
    // of offering a choice.
    commandLine = "COM=12 /logbat ";
    window = new MainWindow;
    window->show();
    QVERIFY(Child<QGroupBox>(window, "gbSelcetComm")->isHidden());
    QVERIFY(Child<QPushButton>(window, "cmdExit")->isHidden());
    // The banner is 160 pixels high, against 250 for the port choice, and its maximum height is
    // locked to that.
    QCOMPARE(window->height(), 160);
    QCOMPARE(window->maximumHeight(), 160);
    QVERIFY(StartTimer && StartTimer->isActive());
    QCOMPARE(StartTimer->interval(), 2000);
    QCOMPARE(Child<QComboBox>(window, "ComboPortDevice")->count(), 0);
    // FakePorts was never called, so the value stays -1 although Param.dat exists.
    QCOMPARE(paramSizeAtListing, qint64(-1));  // the ports were not listed
    QCOMPARE(ParamRecord.ComPort, 12);
    // Port 12 lives only in memory at this point.
    QCOMPARE(ReadFile("Param.dat"), before);  // not written here
    // Stopped so that the 2000 ms start timer, which leads to the hand-over, does not fire after
    // this test.
    StartTimer->stop();
}

void TestMainWindow::portSelection_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("comPort");
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("stored 1, COM10 first") << 1 << QStringList{"P (COM10)", "P (COM1)"} << 2 << 0 << 1 << false;
    QTest::newRow("stored 8 found second") << 8 << QStringList{"P (COM3)", "P (COM8)"} << 2 << 1 << 8 << false;
    // A stored port missing from the list gives way to the first entry, whose number 3 is stored
    // and written back.
    QTest::newRow("stored not listed") << 7 << QStringList{"P (COM3)", "P (COM8)"} << 2 << 0 << 3 << true;
    QTest::newRow("entries without COM dropped")
        << 5 << QStringList{"Bluetooth link", "P (com5)", "P (COM5)"} << 1 << 0 << 5 << false;
    // A first entry without digits yields port 0, and that is written.
    QTest::newRow("first entry has no number") << 9 << QStringList{"P (COMx)", "P (COM2)"} << 2 << 0 << 0 << true;
}

void TestMainWindow::portSelection()
{
    QFETCH(int, stored);
    QFETCH(QStringList, names);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(int, comPort);
    QFETCH(bool, rewritten);
    WriteStoredParams(stored, "en");
    const QByteArray before = ReadFile("Param.dat");
    portNames = names;
    window = new MainWindow;
    window->show();
    auto *combo = Child<QComboBox>(window, "ComboPortDevice");
    QCOMPARE(combo->count(), count);
    QCOMPARE(combo->currentIndex(), index);
    QVERIFY(Child<QPushButton>(window, "CMBRS232")->isEnabled());
    QVERIFY(!Child<QGroupBox>(window, "gbSelcetComm")->isHidden());
    QCOMPARE(window->height(), 250);
    QCOMPARE(ParamRecord.ComPort, comPort);
    const QByteArray after = ReadFile("Param.dat");
    // A rewrite is checked only in the port field; otherwise the whole file must be byte for byte
    // unchanged.
    if (rewritten)
        QCOMPARE(FileComPort(after), comPort);
    else
        QCOMPARE(after, before);
    QCOMPARE(exitCalls, 0);
}

void TestMainWindow::missingParamDatWrittenBeforeList()
{
    QVERIFY(!QFile::exists("Param.dat"));
    portNames = {"P (COM1)"};
    window = new MainWindow;
    window->show();
    // The defaults were already on disk, 186 bytes, when the ports were listed.
    QCOMPARE(paramSizeAtListing, qint64(186));
    const QByteArray b = ReadFile("Param.dat");
    QCOMPARE(b.size(), 186);
    // These are the same two closing bytes that the default record ends with.
    QCOMPARE(b.right(2), QByteArray("\x30\x21"));
    // The default language is "en", padded with NULs to 10 bytes.
    QCOMPARE(FileLanguage(b), QByteArray("en\0\0\0\0\0\0\0\0", 10));
}

void TestMainWindow::laterIndexChangeWritesFile()
{
    WriteStoredParams(3, "en");
    window = new MainWindow;
    window->show();
    auto *combo = Child<QComboBox>(window, "ComboPortDevice");
    QCOMPARE(combo->currentIndex(), 0);
    // A change made after the window is up writes at once; index 1 of the default list is COM8.
    combo->setCurrentIndex(1);
    QCOMPARE(ParamRecord.ComPort, 8);
    QCOMPARE(FileComPort(ReadFile("Param.dat")), 8);
}

void TestMainWindow::noPortEndsProcess_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");
    QTest::newRow("en") << "en" << "No COMM PORTs Available";
    QTest::newRow("de") << "de" << QString::fromUtf8("keine COMM PORTS zur Verfügung");
}

void TestMainWindow::noPortEndsProcess()
{
    QFETCH(QString, stored);
    QFETCH(QString, text);
    WriteStoredParams(3, stored);
    const QByteArray before = ReadFile("Param.dat");
    // Neither entry carries an upper-case "(COM", so no port remains.
    portNames = {"Bluetooth link", "Modem (com4)"};
    // Records every message box the window shows, so the test can check text, title and icon.
    MessageBoxAnswerer answerer;
    window = new MainWindow;
    window->show();
    QCOMPARE(answerer.Count(), 1);
    QCOMPARE(answerer.Seen()[0].text, text);
    QCOMPARE(answerer.Seen()[0].title, QString());
    QCOMPARE(answerer.Seen()[0].icon, QMessageBox::Critical);
    // FakeExit returns, so construction goes on, and the test can still see the disabled RS232
    // button.
    QCOMPARE(exitCalls, 1);
    QCOMPARE(exitCode, 0);
    QVERIFY(!Child<QPushButton>(window, "CMBRS232")->isEnabled());
    // The no-port path leaves Param.dat untouched.
    QCOMPARE(ReadFile("Param.dat"), before);
}

void TestMainWindow::noPortEndsRealProcess()
{
    // The real enumeration over an empty port folder, the real exit.
    QTemporaryDir ports;
    QVERIFY(ports.isValid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KX38X_NOPORT_CHILD", "1");
    // Points the real enumeration at the empty folder made above.
    env.insert("KX38X_PORTS", ports.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    // The child shares the test folder, so the Param.dat and box.txt it leaves are read here by
    // relative name.
    child.setWorkingDirectory(work->Path());
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Reruns this test binary with only the noPortChild slot.
    child.start(QCoreApplication::applicationFilePath(), {"noPortChild"});
    QVERIFY(child.waitForFinished(20000));
    const QByteArray output = child.readAll();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // The child's merged output becomes the failure message.
    QVERIFY2(child.exitCode() == 0, output.constData());
    QCOMPARE(ReadFile("box.txt"), QByteArray("No COMM PORTs Available"));
    // The first start still left its settings behind.
    QCOMPARE(QFileInfo("Param.dat").size(), qint64(186));
    // The child prints "after the box" only if it survived the real EndProcess.
    QVERIFY(!output.contains("after the box"));
}

void TestMainWindow::noPortChild()
{
    // In a normal run this slot is skipped; only the child environment enables it.
    if (!qEnvironmentVariableIsSet("KX38X_NOPORT_CHILD"))
        QSKIP("run by noPortEndsRealProcess in a child process");
    MainWindow::CommandLineSource = realCommandLine;
    MainWindow::PortNameSource = realPortNames;
    MainWindow::EndProcess = realEndProcess;
    MessageBoxAnswerer answerer;
    // The box text goes to box.txt because the child's process ends right after the box, leaving
    // the file as the only report.
    answerer.SetOnSeen([](const MessageBoxAnswerer::SeenBox &box) {
        QFile f("box.txt");
        if (f.open(QIODevice::WriteOnly))
            f.write(box.text.toLatin1());
    });
    auto *w = new MainWindow;
    w->show();
    qInfo("after the box");
    // Reached only when the process went on; the failure gives a non-zero exit code, and the
    // parent sees that.
    QFAIL("the process goes on after the box");
}

void TestMainWindow::exitButtonCloses()
{
    window = new MainWindow;
    window->show();
    QTest::mousePress(Child<QPushButton>(window, "cmdExit"), Qt::LeftButton);
    // Closed, and with it the last visible window: the event loop ends.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), w->metaObject()->className());
}

void TestMainWindow::handOver_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("stored");
    // Expected after the hand-over.
    QTest::addColumn<bool>("fileWritten");
    QTest::addColumn<QString>("portLanguage");
    // A user-triggered hand-over writes the file and leaves PortLanguage at "en" while the stored
    // code stays. The timer path, used when the port came from the command line, writes nothing
    // and keeps the stored language.
    QTest::newRow("button") << "button" << "de" << true << "en";
    QTest::newRow("return") << "return" << "en" << true << "en";
    QTest::newRow("keypad enter") << "enter" << "it" << true << "en";
    QTest::newRow("timer") << "timer" << "de" << false << "de";
}

void TestMainWindow::handOver()
{
    QFETCH(QString, mode);
    QFETCH(QString, stored);
    QFETCH(bool, fileWritten);
    QFETCH(QString, portLanguage);
    // Port 43 matches the first entry of the child's list; the child then picks the second, COM48.
    WriteStoredParams(43, stored);
#ifdef KX38X_HAVE_SIMPORT
    // The chosen port is a virtual probe, so that a main window that really
    // opens its port gets that far.
    SimPort port(48);
    QVERIFY2(port.Started(), qPrintable(port.Error()));
#endif

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KX38X_HANDOVER", mode);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(work->Path());
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"handOverChild"});
    QVERIFY(child.waitForFinished(20000));
    const QByteArray output = child.readAll();

    const QByteArray report = ReadFile("report.txt");
    // An empty report means the child died before reporting; its output explains why.
    QVERIFY2(!report.isEmpty(), output.constData());
    QMap<QString, QString> r;
    // Lines are key=value pairs. A line with no '=', or with '=' first, is skipped.
    for (const QByteArray &line : report.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            r[QString::fromLatin1(line.left(eq))] = QString::fromLatin1(line.mid(eq + 1));
    }
    QCOMPARE(r["mainHidden"], QString("1"));
    QCOMPARE(r["guiVisible"], QString("1"));
    QCOMPARE(r["portLanguage"], portLanguage);
    QCOMPARE(r["languageCode"], stored);
    const QByteArray file = ReadFile("Param.dat");
    if (fileWritten) {
        // The chosen entry COM48, not the 99 the child left in memory.
        QCOMPARE(FileComPort(file), 48);
        QCOMPARE(FileLanguage(file).left(2), stored.toLatin1());
    } else {
        // The child deleted the file after the window came up, so an empty read proves the timer
        // path wrote nothing.
        QVERIFY(file.isEmpty());
        QCOMPARE(r["comPort"], QString("48"));
        // The timer path waits out the 2000 ms start timer, so at least 1900 ms must have passed.
        QVERIFY2(r["elapsedMs"].toInt() >= 1900, qPrintable(r["elapsedMs"]));
    }
}

void TestMainWindow::handOverChild()
{
    const QString mode = qEnvironmentVariable("KX38X_HANDOVER");
    if (mode.isEmpty())
        QSKIP("run by handOver in a child process");
    // Only the timer mode gives a command-line port, which sends the window down the banner path.
    if (mode == "timer")
        commandLine = "COM=48 ";
    // Replaces init's list so that stored port 43 is found at index 0.
    portNames = {"Virtual serial port (COM43) /dev/pts/90", "Virtual serial port (COM48) /dev/pts/91"};

    QElapsedTimer elapsed;
    elapsed.start();
    auto *w = new MainWindow;
    w->show();
    auto *combo = Child<QComboBox>(w, "ComboPortDevice");
    // Selecting COM48 writes Param.dat at once; that file is removed next so that only hand-over
    // writes remain.
    if (mode != "timer")
        combo->setCurrentIndex(1);
    // Whatever is written from here on comes from the hand-over.
    QFile::remove("Param.dat");
    // Outside timer mode, 99 in memory lets the parent tell that the hand-over stores the chosen
    // entry, 48, and not the record's port. Timer mode keeps the 48 read from the command line.
    ParamRecord.ComPort = mode == "timer" ? ParamRecord.ComPort : 99;

    // Reports from a timer: the hand-over does not return once a real poll
    // loop runs, so the report must not wait for it.
    auto *reporter = new QTimer;
    QObject::connect(reporter, &QTimer::timeout, [=] {
        // Polls until the GUI window is shown and the main window hidden. After 10 s it reports
        // anyway, so the parent sees the failing values.
        const bool done = GuiKX38xWindow && GuiKX38xWindow->isVisible() && !w->isVisible();
        if (!done && elapsed.elapsed() < 10000)
            return;
        QFile f("report.txt");
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QString("mainHidden=%1\nguiVisible=%2\nportLanguage=%3\nlanguageCode=%4\ncomPort=%5\nelapsedMs=%6\n")
                        .arg(!w->isVisible())
                        .arg(GuiKX38xWindow && GuiKX38xWindow->isVisible())
                        .arg(PortLanguage)
                        .arg(CommonRoutines::CharsToQString(ParamRecord.LanguageCode, LanguageCodeLastIndex))
                        .arg(ParamRecord.ComPort)
                        .arg(elapsed.elapsed())
                        .toLatin1());
            f.close();
        }
        // _exit skips all Qt and test teardown, which is needed because the hand-over never
        // returns; the parent checks only the report, not the exit code.
        _exit(0);
    });
    reporter->start(10);

    if (mode == "button")
        QTest::mousePress(Child<QPushButton>(w, "CMBRS232"), Qt::LeftButton);
    else if (mode == "return")
        QTest::keyClick(combo, Qt::Key_Return);
    else if (mode == "enter")
        QTest::keyClick(combo, Qt::Key_Enter, Qt::KeypadModifier);
    // WaitMs must let timers fire here, or neither the reporter nor the start timer would run;
    // only _exit leaves this loop.
    for (;;)
        CommonRoutines::WaitMs(50);
}

// QTEST_MAIN builds the application and runs the slots named in the arguments, which is how a
// child runs a single slot.
QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
