// The settings window: colours tried, saved, defaulted and put back, and
// what reaches "Param.dat".
#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QtEndian>

#include <QGraphicsScene>

#include "CommonRoutines.h"
#include "FileSizeLimit.h"
#include "MainWindow.h"
#include "MessageBoxAnswerer.h"
#include "Measure.h"
#include "ParamRecord.h"
#include "ProbeState.h"
#include "Settings.h"
#include "TempWorkDir.h"
#include "chart.h"

namespace {

// Answers of the colour dialog, and the colours it was opened at.
QList<QColor> PickerAnswers;
QList<QColor> PickerStarts;

// Stands in for the colour dialog through SettingsColourPicker. Each call logs the colour the
// dialog would open at and returns the next queued answer, in order. With the queue empty it
// returns an invalid QColor, which the tests treat as a cancelled dialog.
QColor FakePicker(const QColor &initial, QWidget *)
{
    PickerStarts.append(initial);
    return PickerAnswers.isEmpty() ? QColor() : PickerAnswers.takeFirst();
}

// A record whose editable values all differ from the defaults.
void CustomRecord()
{
    // Defaults come first, then ValidateParams, so every field is in range before the edits. Each
    // role r then gets (10+r, 20+r, 30+r); role 2, for example, becomes (12, 22, 32). TimeDiv 5
    // and SeparatorIndex 1 are the values most expectations below start from.
    ParamDefaults();
    ValidateParams();
    for (int r = 0; r < EditedColourCount; ++r)
        ParamRecord.Colours[r] = QColor(10 + r, 20 + r, 30 + r);
    ParamRecord.TimeDiv = 5;
    ParamRecord.SeparatorIndex = 1;
}

QByteArray ReadParamBytes()
{
    QFile file(ParamFileName);
    // A file that cannot be opened gives an empty array, so it compares unequal to any saved
    // colour instead of stopping the helper.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The 11 bytes that a saved RGB colour takes in the file.
QByteArray ColourBytes(const QColor &c)
{
    // Byte 0 is 1, then five big-endian 16-bit values: 65535, the three channels times 257, and 0.
    // The factor 257 maps 0..255 onto 0..65535. For (200, 100, 50) this gives 51400, 25700 and
    // 12850, the layout QDataStream uses for an RGB QColor at full alpha.
    QByteArray bytes(11, '\0');
    bytes[0] = 1;
    const quint16 values[5] = {65535, quint16(c.red() * 257), quint16(c.green() * 257), quint16(c.blue() * 257), 0};
    for (int i = 0; i < 5; ++i)
        qToBigEndian(values[i], bytes.data() + 1 + 2 * i);
    return bytes;
}

QString LogFileName;

QString NameOfLogFile(QWidget *)
{
    return LogFileName;
}

QByteArray FileColour(const QByteArray &file, int role)
{
    // Colour roles sit back to back, 11 bytes each, from offset 29: role 0 at 29, role 5 (x trace)
    // at 84, role 8 at 117.
    return file.mid(29 + 11 * role, 11);
}

// Builds one Settings window, counts its write and display signals, and shows it. Because of the
// connection, every write request really stores the record under the name it carries, so the tests
// can read the file back.
struct Harness {
    Settings window;
    QSignalSpy writes{&window, &Settings::Signals_WriteParamBinFile};
    QSignalSpy displays{&window, &Settings::Signals_SetDisplay};

    Harness()
    {
        QObject::connect(&window, &Settings::Signals_WriteParamBinFile,
                         [](const QString &name) { WriteParamFile(name); });
        window.show();
    }
    template <class T> T *Child(const QString &name) { return window.findChild<T *>(name); }
    void Press(const QString &button)
    {
        // A missing button fails the test, but QVERIFY2 returns only from Press, so the caller
        // carries on.
        QAbstractButton *b = Child<QAbstractButton>(button);
        QVERIFY2(b, qPrintable(button));
        QTest::mousePress(b, Qt::LeftButton);
        QTest::mouseRelease(b, Qt::LeftButton);
    }
    // A swatch shows its colour as the Window role of its palette.
    QColor Swatch(const QString &name) { return Child<QWidget>(name)->palette().color(QPalette::Window); }
};

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void openingShowsTheRecord();
    void closingUnopenedWindowKeepsRecord();
    void savedColourReachesFile_data();
    void savedColourReachesFile();
    void fileHoldsOnlySavedColours();
    void unsavedValuesPutBackOnClose_data();
    void unsavedValuesPutBackOnClose();
    void defaultAndSaveButtons_data();
    void defaultAndSaveButtons();
    void separatorReachesNextTextLine_data();
    void separatorReachesNextTextLine();
    void saveFailures_data();
    void saveFailures();
};

void TestSettings::initTestCase()
{
    // Runs once before all tests. The bare file name means each TempWorkDir gets its own
    // Param.dat. The fake picker serves every colour button from here on.
    ParamFileName = QStringLiteral("Param.dat");
    SetParamDefaultTables();
    SettingsColourPicker = FakePicker;
}

void TestSettings::init()
{
    // Runs before each test function and each data row, so every case starts from CustomRecord and
    // an empty picker queue.
    CustomRecord();
    PickerAnswers.clear();
    PickerStarts.clear();
}

void TestSettings::openingShowsTheRecord()
{
    TempWorkDir work;
    Harness h;
    QCOMPARE(h.Swatch("lbDisplBackColor"), ParamRecord.Colours[DisplayBackground]);
    QCOMPARE(h.Swatch("lbDisplForeColor"), ParamRecord.Colours[DisplayText]);
    QCOMPARE(h.Swatch("lbPlotLabelColor"), ParamRecord.Colours[PlotLabels]);
    QCOMPARE(h.Swatch("lbTraceColorZ"), ParamRecord.Colours[ZTrace]);
    // The 5 here and separator index 1 below come from CustomRecord.
    QCOMPARE(h.Child<QSpinBox>("sbTimeDiv")->value(), 5);
    QCOMPARE(h.Child<QSpinBox>("sbTimeDiv")->maximum(), 10);
    QComboBox *sep = h.Child<QComboBox>("cbxTextFileSep");
    QCOMPARE(sep->count(), 3);
    QCOMPARE(sep->itemText(0), QStringLiteral("TAB"));
    QCOMPARE(sep->currentIndex(), 1);
    QCOMPARE(h.window.windowTitle(), QStringLiteral("WinKX380 - Settings"));

    // A second show while open keeps the working state.
    PickerAnswers = {QColor(1, 2, 3)};
    h.Press("cmdTraceX");
    // Showing a window that is already visible must not reload its swatches from the record.
    h.window.show();
    QCOMPARE(h.Swatch("lbTraceColorX"), QColor(1, 2, 3));
}

void TestSettings::closingUnopenedWindowKeepsRecord()
{
    TempWorkDir work;
    {
        Settings opened;  // leaves backups behind
        opened.show();
        opened.close();
    }
    // Changed after the first window closed. Closing a window that was never shown must not bring
    // back what the first window kept.
    ParamRecord.Colours[TotalTrace] = QColor(1, 1, 1);
    ParamRecord.TimeDiv = 7;
    Settings never;
    never.close();  // as the shut-down closes every window
    QCOMPARE(ParamRecord.Colours[TotalTrace], QColor(1, 1, 1));
    QCOMPARE(ParamRecord.TimeDiv, 7);
}

void TestSettings::savedColourReachesFile_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QColor>("start");
    QTest::addColumn<int>("displays");

    const QColor red(Qt::red), white(Qt::white);
    QTest::newRow("display background") << "cmdDisplBack" << "lbDisplBackColor" << 0 << "cmdSave" << red << 1;
    QTest::newRow("display text") << "cmdDisplFore" << "lbDisplForeColor" << 1 << "cmdSave" << red << 1;
    QTest::newRow("plot background") << "cmdBackground" << "lbBackColor" << 2 << "cmdSavePlot" << red << 0;
    QTest::newRow("grid") << "cmdGrid" << "lbGridColor" << 3 << "cmdSavePlot" << red << 0;
    QTest::newRow("total trace") << "cmdTraceT" << "lbTraceColorT" << 4 << "cmdSavePlot" << red << 0;
    QTest::newRow("x trace") << "cmdTraceX" << "lbTraceColorX" << 5 << "cmdSavePlot" << red << 0;
    QTest::newRow("y trace") << "cmdTraceY" << "lbTraceColorY" << 6 << "cmdSavePlot" << red << 0;
    QTest::newRow("z trace") << "cmdTraceZ" << "lbTraceColorZ" << 7 << "cmdSavePlot" << red << 0;
    QTest::newRow("grid labels") << "cmdPlotLabel" << "lbPlotLabelColor" << 8 << "cmdSavePlot" << white << 0;
}

void TestSettings::savedColourReachesFile()
{
    QFETCH(QString, button);
    QFETCH(QString, swatch);
    QFETCH(int, role);
    QFETCH(QString, save);
    QFETCH(QColor, start);
    QFETCH(int, displays);

    TempWorkDir work;
    // The current colour never seeds the dialog.
    ParamRecord.Colours[role] = start == QColor(Qt::red) ? QColor(Qt::white) : QColor(Qt::red);
    Harness h;
    const QColor chosen(200, 100, 50);
    PickerAnswers = {chosen};
    h.Press(button);
    // The dialog opened once, at the row's start colour, and not at the opposite colour placed in
    // the record. For grid labels the record holds red while the dialog opens at white.
    QCOMPARE(PickerStarts, QList<QColor>{start});
    QCOMPARE(h.Swatch(swatch), chosen);
    QCOMPARE(ParamRecord.Colours[role], chosen);  // in use at once, not yet in the file
    QVERIFY(!QFile::exists(ParamFileName));

    h.Press(save);
    // One write request per Save press, carrying the bare file name. The displays count is 1 only
    // for the display Save; the plot Save sends no display signal.
    QCOMPARE(h.writes.count(), 1);
    QCOMPARE(h.writes.at(0).at(0).toString(), QStringLiteral("Param.dat"));
    QCOMPARE(h.displays.count(), displays);
    const QByteArray file = ReadParamBytes();
    // The whole record is written, not just the changed colour.
    QCOMPARE(file.size(), ParamFileSize);
    QCOMPARE(FileColour(file, role).toHex(), ColourBytes(chosen).toHex());

    // Saved values outlive the window.
    h.window.close();
    QCOMPARE(ParamRecord.Colours[role], chosen);
}

void TestSettings::fileHoldsOnlySavedColours()
{
    TempWorkDir work;
    Harness h;
    const QColor tried(1, 2, 3), kept(4, 5, 6);
    // Taken before any press: the value the file should still hold for the x trace.
    const QColor savedTrace = ParamRecord.Colours[XTrace];
    PickerAnswers = {tried, kept};
    h.Press("cmdTraceX");      // tried, not saved
    h.Press("cmdDisplBack");
    h.Press("cmdSave");        // display group only
    QCOMPARE(ParamRecord.Colours[XTrace], tried);  // the log still draws with it
    const QByteArray file = ReadParamBytes();
    QCOMPARE(FileColour(file, DisplayBackground).toHex(), ColourBytes(kept).toHex());
    // The display Save writes the whole record, yet the x trace in it stays as last saved, not the
    // colour being tried.
    QCOMPARE(FileColour(file, XTrace).toHex(), ColourBytes(savedTrace).toHex());

    h.window.close();
    // Closing puts back only what was never saved; the saved display colour stays.
    QCOMPARE(ParamRecord.Colours[XTrace], savedTrace);
    QCOMPARE(ParamRecord.Colours[DisplayBackground], kept);
}

void TestSettings::unsavedValuesPutBackOnClose_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("answer");

    QTest::newRow("display text") << "cmdDisplFore" << 1 << QColor(9, 9, 9);
    QTest::newRow("plot background") << "cmdBackground" << 2 << QColor(9, 9, 9);
    QTest::newRow("z trace") << "cmdTraceZ" << 7 << QColor(9, 9, 9);
    QTest::newRow("grid labels, cancelled") << "cmdPlotLabel" << 8 << QColor();
}

void TestSettings::unsavedValuesPutBackOnClose()
{
    QFETCH(QString, button);
    QFETCH(int, role);
    QFETCH(QColor, answer);

    TempWorkDir work;
    const QColor before = ParamRecord.Colours[role];
    chart log;
    // A real chart serves as the log window, so its background can be checked after the record is
    // put back.
    ChartWindow = &log;
    Harness h;
    PickerAnswers = {answer};
    h.Press(button);
    // A cancelled dialog (invalid answer) leaves the colour unchanged.
    QCOMPARE(ParamRecord.Colours[role], answer.isValid() ? answer : before);
    log.SetChartBackground();  // the log draws with what is being tried
    h.Child<QSpinBox>("sbTimeDiv")->setValue(9);
    h.Child<QComboBox>("cbxTextFileSep")->setCurrentIndex(2);
    QCOMPARE(ParamRecord.TimeDiv, 5);  // the controls count at the plot Save only

    h.window.close();
    ChartWindow = nullptr;
    QVERIFY(!h.window.isVisible());
    // Every unsaved change is undone: the colour, the log's background, TimeDiv and separator. No
    // write request is sent and no file appears.
    QCOMPARE(ParamRecord.Colours[role], before);
    QCOMPARE(ChartLog.MainScene->backgroundBrush().color(), ParamRecord.Colours[PlotBackground]);
    QCOMPARE(ParamRecord.TimeDiv, 5);
    QCOMPARE(ParamRecord.SeparatorIndex, 1);
    QCOMPARE(h.writes.count(), 0);
    QVERIFY(!QFile::exists(ParamFileName));

    // Opened again, the window shows the record, not the abandoned choice.
    h.window.show();
    QCOMPARE(h.Child<QSpinBox>("sbTimeDiv")->value(), 5);
}

void TestSettings::defaultAndSaveButtons_data()
{
    // Steps: button names, "time:N" and "sep:N" set the controls, "close"
    // closes the window. Expected: the colours in the record (and in the
    // file when written), TimeDiv, SeparatorIndex, writes and repaints.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("defaultRoles");
    QTest::addColumn<int>("timeDiv");
    QTest::addColumn<int>("separator");
    QTest::addColumn<int>("writes");
    QTest::addColumn<int>("displays");

    QTest::newRow("display default, closed unsaved")
        << QStringList{"cmdDef", "close"} << QList<int>{} << 5 << 1 << 0 << 0;
    QTest::newRow("display default, saved")
        << QStringList{"cmdDef", "cmdSave"} << QList<int>{0, 1} << 5 << 1 << 1 << 1;
    // The plot default also brings TimeDiv to 1 and the separator to index 0, and it reaches the
    // file only through the plot Save.
    QTest::newRow("plot default, saved")
        << QStringList{"cmdDefPlot", "cmdSavePlot"} << QList<int>{2, 3, 4, 5, 6, 7, 8} << 1 << 0 << 1 << 0;
    QTest::newRow("plot default, closed unsaved")
        << QStringList{"cmdDefPlot", "close"} << QList<int>{} << 5 << 1 << 0 << 0;
    // The display Save writes the record but keeps TimeDiv 5 and separator 1 from CustomRecord,
    // since only the plot Save reads these controls.
    QTest::newRow("display save ignores the plot controls")
        << QStringList{"time:9", "sep:2", "cmdSave"} << QList<int>{} << 5 << 1 << 1 << 1;
    QTest::newRow("plot save takes the plot controls")
        << QStringList{"time:9", "sep:2", "cmdSavePlot", "close"} << QList<int>{} << 9 << 2 << 1 << 0;
}

void TestSettings::defaultAndSaveButtons()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, defaultRoles);
    QFETCH(int, timeDiv);
    QFETCH(int, separator);
    QFETCH(int, writes);
    QFETCH(int, displays);

    TempWorkDir work;
    // Filled before the window opens: default colours for the roles the row lists, and the
    // CustomRecord colour for every other role.
    QColor expected[EditedColourCount];
    for (int r = 0; r < EditedColourCount; ++r)
        expected[r] = defaultRoles.contains(r) ? DefaultColours[r] : ParamRecord.Colours[r];

    Harness h;
    for (const QString &step : steps) {
        if (step == "close")
            h.window.close();
        else if (step.startsWith("time:"))
            h.Child<QSpinBox>("sbTimeDiv")->setValue(step.mid(5).toInt());
        else if (step.startsWith("sep:"))
            h.Child<QComboBox>("cbxTextFileSep")->setCurrentIndex(step.mid(4).toInt());
        else
            h.Press(step);
    }

    for (int r = 0; r < EditedColourCount; ++r)
        QCOMPARE(ParamRecord.Colours[r], expected[r]);
    QCOMPARE(ParamRecord.TimeDiv, timeDiv);
    QCOMPARE(ParamRecord.SeparatorIndex, separator);
    QCOMPARE(h.writes.count(), writes);
    QCOMPARE(h.displays.count(), displays);
    // Without a write request the file must not exist at all.
    if (writes == 0) {
        QVERIFY(!QFile::exists(ParamFileName));
        return;
    }
    // Read back through the program's own parser, so colours, TimeDiv and separator are checked as
    // stored.
    const ParamRecordData stored = ParamRecordFromBytes(ReadParamBytes());
    for (int r = 0; r < EditedColourCount; ++r)
        QCOMPARE(stored.Colours[r], expected[r]);
    QCOMPARE(stored.TimeDiv, timeDiv);
    QCOMPARE(stored.SeparatorIndex, separator);
}

void TestSettings::separatorReachesNextTextLine_data()
{
    // Separator choices, each followed by a save of the log's text file;
    // "keep" leaves the window open, "close" closes it unsaved.
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("separators");  // of each file's data line

    // Index 2 gives ';', 1 gives ',' and 0 a tab. Choices never saved keep ',' from CustomRecord's
    // index 1.
    QTest::newRow("semicolon, then comma")
        << QList<int>{2, 1} << QStringList{"cmdSavePlot", "cmdSavePlot"} << QStringList{";", ","};
    QTest::newRow("tab after comma")
        << QList<int>{0} << QStringList{"cmdSavePlot"} << QStringList{"\t"};
    QTest::newRow("chosen, not saved, window open")
        << QList<int>{2} << QStringList{"keep"} << QStringList{","};
    QTest::newRow("chosen, not saved, window closed")
        << QList<int>{2} << QStringList{"close"} << QStringList{","};
}

void TestSettings::separatorReachesNextTextLine()
{
    QFETCH(QList<int>, choices);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, separators);

    TempWorkDir work;
    // Probe state under which the saved data line carries a single value column, 1.500 from the
    // measure below.
    ProbeState.TotalOnly = true;
    ProbeState.TotalLowLimit = 0.1f;
    ProbeState.TotalStarLimit = 0.2f;
    ProbeState.FullScale = ProbeState.OverrangeLimit = 1000.0f;
    chart log;
    ChartWindow = &log;
    const float zero[4] = {0, 0, 0, 0}, values[4] = {-1, -1, -1, 1.5f};
    ChartLog.MeasureList.append(new Measure(zero, "12:03:04.567", 0, zero, values, 1000, false));
    // Saves go to LogFileName instead of asking for a name. It is set anew before each save, so
    // each choice gets its own file.
    chart::AskSaveFileName = NameOfLogFile;

    Harness h;
    for (int i = 0; i < choices.size(); ++i) {
        h.Child<QComboBox>("cbxTextFileSep")->setCurrentIndex(choices[i]);
        if (actions[i] == "close")
            h.window.close();
        else if (actions[i] != "keep")
            h.Press(actions[i]);
        LogFileName = QStringLiteral("log%1.txt").arg(i);
        log.SaveMeasureFile();
        QFile file(LogFileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // The fourth line of each file is the data line: time, separator, value, separator and a
        // trailing space.
        QVERIFY(lines.size() >= 4);
        const QString sep = separators[i];
        QCOMPARE(QString::fromLatin1(lines[3]), QStringLiteral("12:03:04.567   ") + sep + "     1.500" + sep + " ");
    }
    ChartWindow = nullptr;
}

void TestSettings::saveFailures_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("folder");  // else: the file may not grow past 64 bytes
    QTest::newRow("display Save, folder") << "cmdSave" << true;
    QTest::newRow("display Save, file too large") << "cmdSave" << false;
    QTest::newRow("plot Save, folder") << "cmdSavePlot" << true;
    QTest::newRow("plot Save, file too large") << "cmdSavePlot" << false;
}

// Each press of a Save whose file cannot be written warns; the file keeps
// what it held; the next press that can write stores the record.
void TestSettings::saveFailures()
{
    QFETCH(QString, button);
    QFETCH(bool, folder);
    TempWorkDir work;
    QByteArray before;
    if (folder) {
        // A folder with content named Param.dat makes each write fail because the name refers to a
        // directory.
        QVERIFY(QDir().mkpath("Param.dat/inside"));
    } else {
        // Otherwise a valid file exists first, so the test can show that a failed write leaves its
        // bytes alone.
        QVERIFY(WriteParamFile(ParamFileName).ok);
        before = ReadParamBytes();
    }
    Harness h;
    PickerAnswers = {QColor(1, 2, 3), QColor(4, 5, 6)};
    h.Press("cmdDisplBack");
    h.Press("cmdTraceT");

    MessageBoxAnswerer answerer;
    for (int press = 0; press < 2; ++press) {
        // The 64-byte cap lasts for one press only and is released at the end of each loop pass,
        // so the final press below writes without it.
        std::unique_ptr<FileSizeLimit> limit;
        if (!folder)
            limit = std::make_unique<FileSizeLimit>(64);
        h.Press(button);
    }
    // Exactly one warning per failed press.
    QCOMPARE(answerer.Count(), 2);
    for (const MessageBoxAnswerer::SeenBox &box : answerer.Seen()) {
        QCOMPARE(box.title, QStringLiteral("Warning"));
        QVERIFY2(box.text.contains(QDir::current().absoluteFilePath("Param.dat")), qPrintable(box.text));
        QVERIFY2(box.text.endsWith(folder ? "\nFilename refers to a directory" : "\nFile too large"),
                 qPrintable(box.text));
    }
    if (folder)
        QVERIFY(QFileInfo("Param.dat/inside").isDir());
    else
        QCOMPARE(ReadParamBytes(), before);

    if (folder)
        QVERIFY(QDir("Param.dat").removeRecursively());
    // The same button, now able to write, stores the colour picked for its own group with no
    // further warning. The display Save stores the display background (1, 2, 3); the plot Save
    // stores the total trace (4, 5, 6).
    h.Press(button);
    QCOMPARE(answerer.Count(), 2);
    const int role = button == "cmdSave" ? DisplayBackground : TotalTrace;
    QCOMPARE(FileColour(ReadParamBytes(), role), ColourBytes(role == DisplayBackground ? QColor(1, 2, 3) : QColor(4, 5, 6)));
}

QTEST_MAIN(TestSettings)
#include "tst_Settings.moc"
