// The main window's commands, its measurement file, the battery-temperature
// log, the shut-down and the language change, against the virtual probe.
//
// Each test function runs in a process of its own (ctest names one function
// per run), as the program does: one window, one start-up, one ending.
// Arguments after "--" are the program's own command line.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <cstring>
#include <vector>

#include "CommonRoutines.h"
#include "GuiKX38x.h"
#include "MeasurementFile.h"
#include "MessageBoxAnswerer.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "ProbeState.h"
#include "ProgramRun.h"
#include "RunningAverage.h"
#include "Settings.h"
#include "chart.h"
#include "frmAbout.h"
#include "frmAvg.h"
#include "frmFilter.h"
#include "frmVoltBat.h"

// The program's globals, used here to reach the settings and log windows that it creates.
extern Settings *SettingsWindow;
extern chart *ChartWindow;

namespace {

using Answer = MessageBoxAnswerer;

// Each helper finds a named control of the main window; Child stops the test when the name is
// absent.
QLineEdit *Field(ProgramRun &run, const char *name) { return Child<QLineEdit>(run.Window(), name); }
QPushButton *Button(ProgramRun &run, const char *name) { return Child<QPushButton>(run.Window(), name); }
QAction *Action(ProgramRun &run, const char *name) { return Child<QAction>(run.Window(), name); }
QLabel *Label(ProgramRun &run, const char *name) { return Child<QLabel>(run.Window(), name); }

// Types text into a field as the user does and confirms it with Return.
void Enter(QLineEdit *field, const QString &text)
{
    // Selecting all and pressing Delete empties the field, so the typed text replaces the old
    // value. Return is the key that confirms: until it comes, the field only changes colour.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

QColor Base(QLineEdit *field) { return field->palette().color(QPalette::Base); }

// The two backgrounds of an entry field: white while the text matches the value in force, light
// red while it differs and is not yet confirmed.
const QColor White(255, 255, 255);
const QColor LightRed(255, 128, 128);

// The probe has been asked for a reading since it last received `frame`.
bool ReadingAfter(const ProgramRun &run, const QString &frame)
{
    const QStringList frames = run.Frames();
    // lastIndexOf finds the latest time the frame was sent; -1 when it never was, which makes the
    // result false.
    const int at = int(frames.lastIndexOf(frame));
    // indexOf starting at `at` finds a query at or after that position, so only one strictly later
    // counts. Example: frames [k, T] give at = 0 and a T at 1, which is true.
    return at >= 0 && (frames.indexOf("#00?T*", at) > at || frames.indexOf("#00?A*", at) > at);
}

// The lines of a text file, without their line ends.
QList<QByteArray> Lines(const QByteArray &bytes)
{
    // Splitting on '\n' leaves an empty last piece when the file ends with a line end; that piece
    // is dropped. Example: "a\r\n\r\n" splits into "a\r", "\r" and "", and ends as "a" and "".
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

int CountCorrectionFrames(const ProgramRun &run)
{
    // Counts every frame that starts "#00k ", the frames that carry the correction frequency.
    return int(run.Frames().filter(QRegularExpression("^#00k ")).size());
}

// The texts of the boxes shown so far.
QStringList BoxTexts(const MessageBoxAnswerer &answerer)
{
    QStringList texts;
    for (const MessageBoxAnswerer::SeenBox &box : answerer.Seen())
        texts << box.text;
    return texts;
}

int ReadingQueries(const ProgramRun &run)
{
    // Total readings and axis readings are both queries for a reading.
    return run.Count("#00?T*") + run.Count("#00?A*");
}

bool Matches(const QString &pattern, const QByteArray &line)
{
    // The files are written in Latin-1, so the bytes are read back the same way before matching;
    // the pattern is compiled on each call.
    return QRegularExpression(pattern).match(QString::fromLatin1(line)).hasMatch();
}

}  // namespace

// Qt Test runs each private slot as a test function, and a slot ending in _data gives rows to the
// function of the same name.
class CommandsGuiTest : public QObject {
    Q_OBJECT
private slots:
    // The window alone: the probe is there, the poll loop does not run.
    void entryColouring();
    void entryChecks_data();
    void entryChecks();
    void focusOutShowsOneMessage();
    void filterAndAveragingChanges();
    void commandSteps_data();
    void commandSteps();
    void windowsAndInfoBoxes_data();
    void windowsAndInfoBoxes();
    void windowOpeners();
    void saveLayout();
    void saveMeasFailures_data();
    void saveMeasFailures();

    // With the poll loop.
    void frequencyReachesProbe();
    void filterChangeReachesProbe();
    void frequencyAndFilterTogether();
    void holdStopsReadingsOnly();
    void xyzToggle();
    void saveLiveReading();
    void closeDeclined();
    void closeAccepted();
    void closeKeepsUnsavedColoursOutOfFile_data();
    void closeKeepsUnsavedColoursOutOfFile();
    void closeBeforeProbeAnswered();
    void reconnectDeclined();
    void languageChange_data();
    void languageChange();
    void storedLanguageAndSeparator_data();
    void storedLanguageAndSeparator();
    void entryNotationAfterHandOver_data();
    void entryNotationAfterHandOver();
    void languageChangeWithEntryFocused_data();
    void languageChangeWithEntryFocused();
    void batTempLog();
    void automaticFailures_data();
    void automaticFailures();
    void batTempLogFailures();
    void batTempWarningKeepsMeasuring();
};

void CommandsGuiTest::entryColouring()
{
    ProgramRun run;
    // The record is set between construction and Open, so FormLoad shows these values.
    ParamRecord.ReadingRate = 1.0f;
    ParamRecord.CorrectionFreq = 50.0f;
    QVERIFY(run.Open());
    QLineEdit *rate = Field(run, "txtRate");
    QLineEdit *freq = Field(run, "txtFreq");
    // The rate is shown with one decimal and the frequency with two.
    QCOMPARE(rate->text(), QString("1.0"));
    QCOMPARE(freq->text(), QString("50.00"));

    rate->setCursorPosition(rate->text().size());
    // Backspace turns "1.0" into "1.", which differs from the value in force: red.
    QTest::keyClick(rate, Qt::Key_Backspace);
    QCOMPARE(Base(rate), LightRed);
    // "0" makes "1.0" again, equal to the value in force: white.
    QTest::keyClicks(rate, "0");
    QCOMPARE(Base(rate), White);
    // "1.05" differs again: red, and it stays red until Return confirms it.
    QTest::keyClicks(rate, "5");
    QCOMPARE(Base(rate), LightRed);
    QTest::keyClick(rate, Qt::Key_Return);
    QCOMPARE(Base(rate), White);
    QCOMPARE(rate->text(), QString("1.05"));
    QCOMPARE(ParamRecord.ReadingRate, 1.05f);
    // A confirmed rate takes effect at once, not only in the stored record.
    QCOMPARE(ProbeLink.RateInForce, 1.05f);

    // The same check on the frequency: "50.001" is red, and deleting the extra digit gives back
    // "50.00" and white.
    QTest::keyClicks(freq, "1");
    QCOMPARE(Base(freq), LightRed);
    QTest::keyClick(freq, Qt::Key_Backspace);
    QCOMPARE(Base(freq), White);
}

void CommandsGuiTest::entryChecks_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // "" for none
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<float>("stored");
    QTest::addColumn<bool>("pending");     // frequency: a change waits to be sent

    // Stored: rate 1 s, filter 1; frequency 50 MHz, probe range 0.1..6000.
    QTest::newRow("rate too fast") << "en" << "txtRate" << "0.05" << "Value out of range" << "Warning" << "0.1" << 0.1f << false;
    // Values outside 0.1 to 30 are clamped with one warning: 0.05 becomes 0.1 and 45 becomes 30.
    QTest::newRow("rate too slow") << "en" << "txtRate" << "45" << "Value out of range" << "Warning" << "30.0" << 30.0f << false;
    QTest::newRow("rate maximum") << "en" << "txtRate" << "30" << "" << "" << "30.0" << 30.0f << false;
    QTest::newRow("rate filter minimum") << "en" << "txtRate" << "0.1" << "" << "" << "0.1" << 0.1f << false;
    // Text that is no number is refused with a box, and the previous value comes back.
    QTest::newRow("rate letters") << "en" << "txtRate" << "fast" << "Value not valid." << "Warning" << "1.0" << 1.0f << false;
    QTest::newRow("rate letters, German") << "de" << "txtRate" << "fast" << "ungültiger Wert." << "Warnung" << "1.0" << 1.0f << false;
    // In German a decimal comma is accepted; the field shows it back with a point.
    QTest::newRow("rate comma, German") << "de" << "txtRate" << "2,5" << "" << "" << "2.5" << 2.5f << false;
    // The frequency is shown rounded to two decimals, 100.46, while the typed 100.456 is stored.
    QTest::newRow("freq inside") << "en" << "txtFreq" << "100.456" << "" << "" << "100.46" << 100.456f << true;
    QTest::newRow("freq lower end") << "en" << "txtFreq" << "0.1" << "" << "" << "0.10" << 0.1f << true;
    // 7000 lies above the probe's 6000, so 6000 is used and still sent, with a warning.
    QTest::newRow("freq above") << "en" << "txtFreq" << "7000" << "Frequency out of correction-factor range" << "Warning" << "6000.00" << 6000.0f << true;
    QTest::newRow("freq above, Italian") << "it" << "txtFreq" << "7000" << "Frequenza di correzione fuori range" << "Attenzione" << "6000.00" << 6000.0f << true;
    // A refused frequency is not marked pending, unlike a clamped one.
    QTest::newRow("freq letters") << "en" << "txtFreq" << "abc" << "Value not valid." << "Warning" << "50.00" << 50.0f << false;
    // In German both a point and a comma are read as the decimal mark for the frequency.
    QTest::newRow("freq point, German") << "de" << "txtFreq" << "12.5" << "" << "" << "12.50" << 12.5f << true;
    QTest::newRow("freq comma, German") << "de" << "txtFreq" << "12,5" << "" << "" << "12.50" << 12.5f << true;
}

void CommandsGuiTest::entryChecks()
{
    QFETCH(QString, language);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QString, shown);
    QFETCH(float, stored);
    QFETCH(bool, pending);

    ProgramRun run;
    ParamRecord.ReadingRate = 1.0f;
    ParamRecord.CorrectionFreq = 50.0f;
    // The language code is written into the record before Open, so the window starts in that
    // language.
    CommonRoutines::QStringToChars(language, ParamRecord.LanguageCode, LanguageCodeLastIndex);
    QVERIFY(run.Open());
    // The poll loop does not run in this test, so the probe's frequency range is set by hand.
    ProbeState.FreqMin = 0.1f;
    ProbeState.FreqMax = 6000.0f;

    // Created after Open, so only boxes from the entry below are counted.
    MessageBoxAnswerer answerer;
    QLineEdit *edit = Field(run, field.toLatin1().constData());
    Enter(edit, typed);

    if (message.isEmpty()) {
        QCOMPARE(answerer.Count(), 0);
    } else {
        QCOMPARE(answerer.Count(), 1);
        QCOMPARE(answerer.Seen()[0].text, message);
        QCOMPARE(answerer.Seen()[0].title, title);
        QCOMPARE(answerer.Seen()[0].icon, QMessageBox::Warning);
    }
    // Whatever the row, the field ends white: a clamped or refused value is written back to it.
    QCOMPARE(edit->text(), shown);
    QCOMPARE(Base(edit), White);
    // The rate is checked in force as well as stored; the frequency is checked for a pending send.
    if (field == "txtRate") {
        QCOMPARE(ParamRecord.ReadingRate, stored);
        QCOMPARE(ProbeLink.RateInForce, stored);
    } else {
        QCOMPARE(ParamRecord.CorrectionFreq, stored);
        QCOMPARE(ProbeLink.FreqChangePending, pending);
    }
}

void CommandsGuiTest::focusOutShowsOneMessage()
{
    ProgramRun run;
    ParamRecord.CorrectionFreq = 50.0f;
    QVERIFY(run.Open());
    // Focus events need an active window; without one, setFocus would move nothing.
    QApplication::setActiveWindow(run.Window());
    QVERIFY(QTest::qWaitForWindowActive(run.Window()));
    QLineEdit *freq = Field(run, "txtFreq");
    QLineEdit *rate = Field(run, "txtRate");
    MessageBoxAnswerer answerer;

    // The focus passing through unchanged fields confirms nothing: before
    // the probe's range is known (0 to 0) that would clamp 50 MHz to 0.
    freq->setFocus();
    QTRY_VERIFY(freq->hasFocus());
    rate->setFocus();
    QTRY_VERIFY(rate->hasFocus());
    freq->setFocus();
    QTRY_VERIFY(freq->hasFocus());
    // The wait lets any focus-out handling run before the count is taken.
    QTest::qWait(100);
    QCOMPARE(answerer.Count(), 0);
    QCOMPARE(ParamRecord.CorrectionFreq, 50.0f);
    QVERIFY(!ProbeLink.FreqChangePending);

    ProbeState.FreqMin = 0.1f;
    ProbeState.FreqMax = 6000.0f;
    // "x" replaces the text, and moving the focus away confirms it: one box, and the old value
    // comes back.
    freq->selectAll();
    QTest::keyClicks(freq, "x");
    rate->setFocus();
    QTest::qWait(200);
    QCOMPARE(answerer.Count(), 1);
    QCOMPARE(answerer.Seen()[0].text, QString("Value not valid."));
    QCOMPARE(freq->text(), QString("50.00"));
}

void CommandsGuiTest::filterAndAveragingChanges()
{
    ProgramRun run;
    ParamRecord.ReadingRate = 0.2f;
    QVERIFY(run.Open());
    // With this base threshold, filter 8 gives a total star limit of 1.0 and filter 1 gives 2.0,
    // as checked below.
    ProbeState.BaseThreshold = 1.0f;
    QLineEdit *rate = Field(run, "txtRate");

    // Filter 8 needs 0.3 s; back to filter 1 the rate stays.
    run.Window()->Slot_changeFilter(8);
    QCOMPARE(ParamRecord.FilterNumber, short(8));
    // Filter 8's minimum of 0.3 s raises the stored 0.2 s, and the field follows.
    QCOMPARE(MinRate, 0.3f);
    QCOMPARE(rate->text(), QString("0.3"));
    QCOMPARE(ParamRecord.ReadingRate, 0.3f);
    QCOMPARE(ProbeState.TotalStarLimit, 1.0f);
    run.Window()->Slot_changeFilter(1);
    QCOMPARE(MinRate, 0.1f);
    QCOMPARE(rate->text(), QString("0.3"));
    QCOMPARE(ParamRecord.ReadingRate, 0.3f);
    QCOMPARE(ProbeState.TotalStarLimit, 2.0f);

    // The entry check clamps to the current filter's minimum.
    run.Window()->Slot_changeFilter(3);
    MessageBoxAnswerer answerer;
    Enter(rate, "0.1");
    QCOMPARE(answerer.Count(), 1);
    QCOMPARE(rate->text(), QString("0.15"));
    QCOMPARE(ParamRecord.ReadingRate, 0.15f);

    // A slow rate of the user's survives a filter chosen while connecting,
    // when the loop runs at 0.1 s.
    Enter(rate, "2");
    // A rate in force of 0.1 s stands for the loop while it connects; the user's 2 s must still be
    // kept.
    ProbeLink.RateInForce = 0.1f;
    run.Window()->Slot_changeFilter(8);
    QCOMPARE(ParamRecord.ReadingRate, 2.0f);
    QCOMPARE(rate->text(), QString("2.0"));

    // Out-of-table values are refused, not used as indexes.
    run.Window()->Slot_changeFilter(9);
    QCOMPARE(ParamRecord.FilterNumber, short(8));
    // Averaging of 16 at index 2 is taken into the running average, the record and the label.
    run.Window()->Slot_changeAverage(16, 2);
    QCOMPARE(Averaging.AverageLength, short(16));
    QCOMPARE(ParamRecord.AverageIndex, short(2));
    QCOMPARE(ParamRecord.AverageCount, short(16));
    QCOMPARE(Label(run, "lbAvg")->text(), QString("16"));
    // Length 128 at index 5 is refused and the length stays 16.
    run.Window()->Slot_changeAverage(128, 5);
    QCOMPARE(Averaging.AverageLength, short(16));
}

void CommandsGuiTest::commandSteps_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("initDone");
    QTest::addColumn<int>("stepBefore");
    QTest::addColumn<int>("stepAfter");
    // Measuring: the loop goes to the step that sends the change. While
    // the probe is initialised, a step still to come is not jumped to (it
    // would skip identity, parameter block and filter); that step sends the
    // new value itself.
    QTest::newRow("frequency, measuring") << "frequency" << true << 8 << 5;
    QTest::newRow("correction off, measuring") << "off" << true << 8 << 5;
    QTest::newRow("filter, measuring") << "filter" << true << 8 << 4;
    // While connecting, the step stays where it is; the step still to come sends the new value.
    QTest::newRow("frequency, connecting") << "frequency" << false << 1 << 1;
    QTest::newRow("correction off, connecting") << "off" << false << 0 << 0;
    QTest::newRow("filter, connecting") << "filter" << false << 2 << 2;
    // At step 5 a filter change moves the loop back to 4, so the filter's step comes first again.
    QTest::newRow("filter, at the frequency step") << "filter" << false << 5 << 4;
}

void CommandsGuiTest::commandSteps()
{
    QFETCH(QString, command);
    QFETCH(bool, initDone);
    QFETCH(int, stepBefore);
    QFETCH(int, stepAfter);
    ProgramRun run;
    ParamRecord.FreqCorrectionOff = false;
    ParamRecord.CorrectionFreq = 50.0f;
    QVERIFY(run.Open());
    ProbeState.FreqMin = 0.1f;
    ProbeState.FreqMax = 6000.0f;
    // The loop's state is set by hand, since the poll loop does not run here.
    ProbeLink.InitDone = initDone;
    ProbeLink.PollStep = short(stepBefore);
    ProbeLink.FreqChangePending = false;
    if (command == "frequency")
        Enter(Field(run, "txtFreq"), "20");
    else if (command == "off")
        QTest::mousePress(Button(run, "cmdFreq"), Qt::LeftButton);
    else
        run.Window()->Slot_changeFilter(2);
    QCOMPARE(int(ProbeLink.PollStep), stepAfter);
    // A new frequency and correction off both mark a frequency change as pending; a filter change
    // does not.
    QCOMPARE(ProbeLink.FreqChangePending, command != "filter");
}

void CommandsGuiTest::windowsAndInfoBoxes_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    // The lines of the info texts are joined with CR LF.
    const QString crlf = "\r\n";
    QTest::newRow("serial number") << "SerialNumber" << "EF probe" + crlf + "S/N: 123AB01234";
    // The firmware text is what follows the colon of VersionText, without the trailing NULs; the
    // setup release is what precedes the colon in WinKX380.dat.
    QTest::newRow("release") << "Release"
                             << "Probe: EF probe" + crlf + "FW: 1.05 03/18" + crlf + crlf
                                    + "SW Release: 3.07   11/09/2018" + crlf + "Setup Release: 2.1";
    QTest::newRow("calibration date") << "actionCalibration_Date" << "Latest Calibration: 12/06/18";
}

void CommandsGuiTest::windowsAndInfoBoxes()
{
    QFETCH(QString, action);
    QFETCH(QString, text);
    ProgramRun run;
    {
        // Written before the window exists, so the file is already there whenever the program
        // reads it.
        QFile dat(run.Work().FilePath("WinKX380.dat"));
        QVERIFY(dat.open(QIODevice::WriteOnly));
        dat.write("2.1:setup\n");
    }
    QVERIFY(run.Open());
    ProbeState.ProbeDescription = "EF probe";
    ProbeState.ProbeSerial = "123AB01234";
    // The explicit length keeps the two trailing NULs, which the constructor taking only a pointer
    // would cut off at the first NUL.
    ProbeState.VersionText = QByteArray("KX380:1.05 03/18\0\0", 18);
    ProbeState.CalDateText = "Latest Calibration: 12/06/18";

    MessageBoxAnswerer answerer;
    Action(run, action.toLatin1().constData())->trigger();
    QCOMPARE(answerer.Count(), 1);
    QCOMPARE(answerer.Seen()[0].title, QString("Info"));
    QCOMPARE(answerer.Seen()[0].icon, QMessageBox::Information);
    QCOMPARE(answerer.Seen()[0].text, text);
}

void CommandsGuiTest::windowOpeners()
{
    ProgramRun run;
    ParamRecord.FilterNumber = 5;
    ParamRecord.AverageIndex = 3;
    ParamRecord.AverageCount = 32;
    QVERIFY(run.Open());
    GuiKX38x *w = run.Window();
    // Enabled once the probe's parameter block has come.
    Action(run, "mFilter")->setEnabled(true);
    Action(run, "mAvg")->setEnabled(true);
    // The openers hand over what each window shows.
    w->move(40, 60);
    Action(run, "mFilter")->trigger();
    QVERIFY(FilterWindowOpen);
    QCOMPARE(FilterWindow->posX, w->geometry().x());
    QCOMPARE(FilterWindow->posY, w->geometry().y());
    QCOMPARE(FilterWindow->refWidth, w->geometry().width());
    QCOMPARE(FilterWindow->filterIndex, short(5));
    QVERIFY(FilterWindow->isVisible());
    Action(run, "mAvg")->trigger();
    QVERIFY(AvgWindowOpen);
    QCOMPARE(AvgWindow->avgIndex, short(3));
    QVERIFY(AvgWindow->isVisible());
    Action(run, "mBatVolt")->trigger();
    QVERIFY(VoltBatWindowOpen);
    QVERIFY(VoltBatWindow->isVisible());
    Action(run, "About")->trigger();
    QVERIFY(AboutWindow->isVisible());
    Action(run, "mnuSettings")->trigger();
    QVERIFY(SettingsWindow->isVisible());

    QPushButton *save = Button(run, "cmdSave");
    QAction *log = Action(run, "mnuSave");
    // Each trigger of mnuSave toggles the Save button: first shown and enabled, then hidden and
    // disabled.
    QVERIFY(!save->isVisible());
    log->trigger();
    QVERIFY(save->isVisible() && save->isEnabled());
    log->trigger();
    QVERIFY(!save->isVisible() && !save->isEnabled());
    QAction *minGui = Action(run, "mnuMinGui");
    minGui->trigger();
    // One trigger of mnuMinGui leaves MinGuiEnabled false in the record.
    QCOMPARE(ParamRecord.MinGuiEnabled, false);

    // Plot opens the log: shown anew it starts stopped; pressed again while
    // it is open, it logs from the next reading on.
    QPushButton *plot = Button(run, "cmdPlot");
    // Enabled by hand, since no reading has come to enable it.
    plot->setEnabled(true);
    QTest::mousePress(plot, Qt::LeftButton);
    QVERIFY(ChartWindow->isVisible());
    // While the log window is open, Plot and XYZ are disabled.
    QVERIFY(!plot->isEnabled() && !Button(run, "cmdXYZ")->isEnabled());
    QVERIFY(!ChartRunning);
    plot->setEnabled(true);
    QTest::mousePress(plot, Qt::LeftButton);
    QVERIFY(ChartRunning);

    // The log window's signals lock the plot controls.
    ChartWindow->Signals_AbDisaButtonPlot(false);
    QVERIFY(!Button(run, "cmdPlot")->isEnabled() && !Button(run, "cmdXYZ")->isEnabled());
    ChartWindow->Signals_AbDisaMenuPlot(false);
    QVERIFY(!Action(run, "mnuSettings")->isEnabled());
}

void CommandsGuiTest::saveLayout()
{
    ProgramRun run;
    QVERIFY(run.Open());
    // µ exists in Latin-1 and € does not, so the saved title shows how each is converted.
    ProbeState.ProbeDescription = QString::fromUtf8("EF \u00B5-probe \u20AC");
    ProbeState.AxisLowLimit = 0.25f;
    ProbeState.AxisStarLimit = 0.5f;
    ProbeState.TotalLowLimit = 0.5f;
    ProbeState.TotalStarLimit = 1.0f;
    ProbeState.FullScale = 200.0f;
    ProbeState.OverrangeLimit = 220.0f;
    ProbeState.TotalOnly = true;
    ProbeState.LastTotal = 50.0f;
    // The label is set by hand, since no reading has come in.
    Label(run, "lbMisura")->setText("50.000");
    Action(run, "mnuSave")->trigger();
    QPushButton *save = Button(run, "cmdSave");

    QTest::mousePress(save, Qt::LeftButton);
    // A press writes the line and the release writes nothing: four line ends in all.
    QTest::mouseRelease(save, Qt::LeftButton);
    const QByteArray eol = TextLineEnd();
    const QByteArray file = run.FileBytes("KX380_Measurements.txt");
    // Title, column header, empty line and one data line.
    QCOMPARE(file.count(eol), 4);
    const QList<QByteArray> first = Lines(file);
    QCOMPARE(first.size(), 4);
    // Latin-1 bytes; a character outside Latin-1 becomes '?'.
    const QByteArray date = QLocale::system().toString(QDate::currentDate(), "dddd d MMMM yyyy").toLatin1();
    QVERIFY2(first[0].startsWith("Measurements log - " + date + " - "), first[0].constData());
    QVERIFY2(first[0].endsWith(" (EF \xB5-probe ?)"), first[0].constData());
    QVERIFY(Matches("^Measurements log - .* - \\d{1,2}:\\d\\d:\\d\\d \\(", first[0]));
    QCOMPARE(first[1], QByteArray("Time           \t    X(V/m)\t \t    Y(V/m)\t \t    Z(V/m)\t \t    T(V/m)\t"));
    QCOMPARE(first[2], QByteArray());
    // The first 15 bytes are the time with milliseconds and three spaces.
    QVERIFY2(Matches("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}   $", first[3].left(15)), first[3].constData());
    // In total-only mode the three axes are written as "-".
    QCOMPARE(first[3].mid(15), QByteArray("\t         -\t \t         -\t \t         -\t \t    50.000\t "));

    // XYZ mode and another separator: one line; the four cell rules at
    // their limits.
    ParamRecord.SeparatorIndex = 2;
    ProbeState.TotalOnly = false;
    ProbeState.LastX = 0.25f;     // = low limit: Low *
    ProbeState.LastY = 200.0f;    // = full scale: plain
    ProbeState.LastZ = 220.0f;    // = over-range limit: number !
    ProbeState.LastTotal = 1.0f;  // = star limit: plain (strict test)
    // The old size marks where the appended bytes begin.
    const int before = run.FileBytes("KX380_Measurements.txt").size();
    QTest::mousePress(save, Qt::LeftButton);
    const QByteArray added = run.FileBytes("KX380_Measurements.txt").mid(before);
    QVERIFY(added.endsWith(eol));
    // Pressing again on the same file appends one data line and no new header.
    QCOMPARE(added.count('\n'), 1);
    // The four cells: X at the low limit shows Low with '*', Y at full scale shows plainly, Z at
    // the over-range limit shows '!', and the total at the star limit shows plainly.
    QCOMPARE(added.mid(15, added.size() - 15 - eol.size()),
             QByteArray(";       Low;*;   200.000; ;   220.000;!;     1.000; "));
}

void CommandsGuiTest::saveMeasFailures_data()
{
    QTest::addColumn<bool>("folder");  // else a link to a full device
    QTest::newRow("folder") << true;
    QTest::newRow("fullDevice") << false;
}

// Every press of Save Meas that cannot write warns; the next one that can
// writes its line.
void CommandsGuiTest::saveMeasFailures()
{
    QFETCH(bool, folder);
    ProgramRun run;
    QVERIFY(run.Open());
    const QString name = run.Work().FilePath("KX380_Measurements.txt");
    // A folder at the file's path makes opening it fail; a link to /dev/full makes writing fail
    // with "No space left on device".
    QVERIFY(folder ? QDir().mkpath(name + "/inside") : QFile::link("/dev/full", name));
    MessageBoxAnswerer answerer;
    Action(run, "mnuSave")->trigger();
    QTest::mousePress(Button(run, "cmdSave"), Qt::LeftButton);
    QTest::mousePress(Button(run, "cmdSave"), Qt::LeftButton);
    // Two failing presses give two warnings: none is left out for having warned before.
    QCOMPARE(answerer.Count(), 2);
    for (const MessageBoxAnswerer::SeenBox &box : answerer.Seen()) {
        QCOMPARE(box.title, QString("Warning"));
        QVERIFY2(box.text.startsWith("The file \"" + name + "\" could not be written.\n"), qPrintable(box.text));
        if (!folder)
            QVERIFY(box.text.endsWith("\nNo space left on device"));
    }
    // After the failed attempts the header no longer waits to be written.
    QVERIFY(!MeasFile.MeasLogHeaderPending);
    QVERIFY(run.Window()->isVisible());

    QVERIFY(folder ? QDir(name).removeRecursively() : QFile::remove(name));
    QTest::mousePress(Button(run, "cmdSave"), Qt::LeftButton);
    QCOMPARE(answerer.Count(), 2);
    // Once the file can be written, the press adds one line with no header: no new box, one line.
    QCOMPARE(Lines(run.FileBytes("KX380_Measurements.txt")).size(), 1);
}

void CommandsGuiTest::automaticFailures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fixture");  // "folder" or "fullDevice"
    QTest::addColumn<QString>("before");   // "", "saved" (Save Meas wrote, then the fixture),
                                           // "saveMeas" or "settingsSave" (a failed save)
    QTest::addColumn<QString>("ending");   // "close", "language" or "reconnect"
    QTest::addColumn<QString>("text");     // start of the warning at the end, %1 the file's path; "" none
    const QString english = "The file \"%1\" could not be written.\n";
    const QString german = "Die Datei \"%1\" konnte nicht geschrieben werden.\n";
    const QString measurements = "KX380_Measurements.txt";
    // The closing lines of a file the user keeps no readings in are no
    // concern of the user's; nor is a file already warned about.
    QTest::newRow("closingLinesUnsaved") << measurements << "folder" << "" << "close" << "";
    QTest::newRow("closingLinesFolder") << measurements << "folder" << "saved" << "close" << english;
    QTest::newRow("closingLinesFullDevice") << measurements << "fullDevice" << "saved" << "close" << english;
    QTest::newRow("closingLinesAfterSaveWarned") << measurements << "folder" << "saveMeas" << "close" << "";
    // The settings record at the end carries more than a save of the
    // settings window did: it warns whatever was told before.
    QTest::newRow("paramAtExit") << "Param.dat" << "folder" << "" << "close" << english;
    QTest::newRow("paramAtLanguageChange") << "Param.dat" << "folder" << "" << "language" << german;
    QTest::newRow("paramAfterDeclinedReconnect") << "Param.dat" << "folder" << "" << "reconnect" << english;
    QTest::newRow("paramAtExitAfterSettingsSave") << "Param.dat" << "folder" << "settingsSave" << "close" << english;
    QTest::newRow("paramAtLanguageChangeAfterSettingsSave")
        << "Param.dat" << "folder" << "settingsSave" << "language" << german;
}

// The writes of the shut-down warn once for a file that fails, however many
// lines fail, and the program still ends.
void CommandsGuiTest::automaticFailures()
{
    QFETCH(QString, file);
    QFETCH(QString, fixture);
    QFETCH(QString, before);
    QFETCH(QString, ending);
    QFETCH(QString, text);
    ProgramRun run;
    // A short rate makes the probe reach the measuring state sooner.
    ParamRecord.ReadingRate = 0.2f;
    QVERIFY(run.Open());
    const QString name = run.Work().FilePath(file);
    // Puts a folder or a link to /dev/full where the file should be, as the row asks.
    const auto breakFile = [&] {
        return fixture == "folder" ? QDir().mkpath(name + "/inside") : QFile::link("/dev/full", name);
    };
    MessageBoxAnswerer answerer;
    // Answers are queued as each box appears: No to the reconnect question, Yes to the switch-off
    // question.
    answerer.SetOnSeen([&](const MessageBoxAnswerer::SeenBox &box) {
        if (box.text.startsWith("KX380 not connected"))
            answerer.Queue(Answer::Button(QMessageBox::No));
        else if (box.text == "Sure to switch WinKX380 OFF?")
            answerer.Queue(Answer::Button(QMessageBox::Yes));
    });
    run.Step("measuring", [&] { return Measuring(run); },
             [&] {
                 // A line is written first, so the file holds readings; it is then removed so the
                 // fixture can take its path.
                 if (before == "saved") {
                     Action(run, "mnuSave")->trigger();
                     QTest::mousePress(Button(run, "cmdSave"), Qt::LeftButton);
                     QVERIFY(QFile::remove(name));
                 }
                 QVERIFY(breakFile());
                 if (before == "saveMeas") {
                     Action(run, "mnuSave")->trigger();
                     QTest::mousePress(Button(run, "cmdSave"), Qt::LeftButton);
                 } else if (before == "settingsSave") {
                     Action(run, "mnuSettings")->trigger();
                     QTest::mousePress(Child<QAbstractButton>(SettingsWindow, "cmdSave"), Qt::LeftButton);
                 }
                 // Only a failed Save Meas or settings Save has warned by now.
                 const bool warnedBefore = before == "saveMeas" || before == "settingsSave";
                 QCOMPARE(answerer.Count(), warnedBefore ? 1 : 0);
                 if (ending == "close")
                     run.Window()->close();
                 else if (ending == "language")
                     LanguageEntry(run, "de")->trigger();
                 else
                     run.Sim().SetFault(kx38x::SimFault::Silent);
             });
    // Never ready: the run can end only when the program ends itself, and a timeout reports this
    // step.
    run.Step("program ended", [&] { return false; });
    // The silent probe's retries need longer before the reconnect question comes.
    QVERIFY2(run.Run(ending == "reconnect" ? 40000 : 15000), qPrintable(run.FailedStep()));
    QCOMPARE(run.ExitCode(), 0);

    // A warning before the end, the question or notice, a warning at the end.
    const int warnedBefore = before == "saveMeas" || before == "settingsSave" ? 1 : 0;
    const int warnedAtEnd = text.isEmpty() ? 0 : 1;
    // Example: a failed settings Save, then a language change, gives 1 + 1 + 1 = 3 boxes.
    QCOMPARE(answerer.Count(), warnedBefore + 1 + warnedAtEnd);
    if (warnedBefore)
        QVERIFY2(answerer.Seen().first().text.startsWith("The file \"" + name + "\" could not be written.\n"),
                 qPrintable(answerer.Seen().first().text));
    if (warnedAtEnd) {
        const MessageBoxAnswerer::SeenBox warning = answerer.Seen().last();
        QCOMPARE(warning.icon, QMessageBox::Warning);
        QCOMPARE(warning.title, ending == "language" ? QString("Warnung") : QString("Warning"));
        QVERIFY2(warning.text.startsWith(text.arg(name)), qPrintable(warning.text));
        if (fixture == "fullDevice")
            QVERIFY(warning.text.endsWith("\nNo space left on device"));
    }
    // The folder fixture still stands after the end.
    QVERIFY(QFileInfo(name + "/inside").isDir() || fixture != "folder");
    // Every ending sends "#00!*" as the last frame.
    QCOMPARE(run.Frames().last(), QString("#00!*"));
}

void CommandsGuiTest::batTempLogFailures()
{
    // Started with "-- /CONTBAT=0/ /logbat": a data line every battery and
    // temperature pair, about every ten seconds.
    ProgramRun run;
    ParamRecord.ReadingRate = 0.5f;
    const QString name = run.Work().FilePath("LogBatTemp.txt");
    const QString kept = run.Work().FilePath("kept.txt");
    // The link is placed before Open, so writing the title and the header already fails.
    QVERIFY(QFile::link("/dev/full", name));
    MessageBoxAnswerer answerer;
    answerer.SetOnSeen([&](const MessageBoxAnswerer::SeenBox &box) {
        if (box.text == "Sure to switch WinKX380 OFF?")
            answerer.Queue(Answer::Button(QMessageBox::Yes));
    });
    QVERIFY(run.Open());
    // Title and header failed: one warning.
    QVERIFY(answerer.WaitForCount(1));
    // A temperature query has come and the line state is back to 0.
    run.Step("first data line lost", [&] { return run.Count("#00?t*") >= 1 && MeasFile.BatTempLineState == 0; },
             [&] {
                 QCOMPARE(answerer.Count(), 1);
                 // Removing the link lets the next line be written to a new file.
                 QVERIFY(QFile::remove(name));
             });
    run.Step("a line written again", [&] { return !run.FileBytes("LogBatTemp.txt").isEmpty(); },
             [&] {
                 // The written file is moved aside and the link is put back, so the next line
                 // fails again.
                 QVERIFY(QFile::rename(name, kept));
                 QVERIFY(QFile::link("/dev/full", name));
             });
    // The failure after a success warns a second time.
    run.Step("failing again", [&] { return answerer.Count() == 2; },
             [&] { run.Window()->close(); });
    run.Step("program ended", [&] { return false; });
    QVERIFY2(run.Run(60000), qPrintable(run.FailedStep()));
    QCOMPARE(run.ExitCode(), 0);

    // The closing line failed too, without a third warning.
    QCOMPARE(answerer.Count(), 3);
    for (int i : {0, 1}) {
        QCOMPARE(answerer.Seen().at(i).text, "The file \"" + name + "\" could not be written.\nNo space left on device");
        QCOMPARE(answerer.Seen().at(i).title, QString("Warning"));
    }
    QCOMPARE(answerer.Seen().at(2).text, QString("Sure to switch WinKX380 OFF?"));
    QFile written(kept);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = Lines(written.readAll());
    QCOMPARE(lines.size(), 1);
    // The one kept line holds a time, 30.4 °C and a battery of 3.
    QVERIFY2(Matches("^\\d\\d:\\d\\d:\\d\\d\t30\\.4 \u00B0C\t3$", lines[0]), lines[0].constData());
}

void CommandsGuiTest::batTempWarningKeepsMeasuring()
{
    // Started with "-- /CONTBAT=0/ /logbat": a data line every battery and
    // temperature pair, about every ten seconds. Nobody answers the warning.
    ProgramRun run;
    ParamRecord.ReadingRate = 1.0f;
    QVERIFY(run.Open());
    const QString name = run.Work().FilePath("LogBatTemp.txt");
    // The log file created at start-up is replaced by the failing link.
    QVERIFY(QFile::remove(name));
    QVERIFY(QFile::link("/dev/full", name));
    // QPointer turns null if the box is deleted, so a later check cannot reach a deleted box.
    QPointer<QMessageBox> warning;
    int readingsAt = 0, batTempAt = 0;
    const auto batTempQueries = [&] { return run.Count("#00?b*") + run.Count("#00?t*"); };
    // BoxesShown lists the open boxes without answering them, so this one stays open.
    run.Step("warning shown", [&] { return !Answer::BoxesShown().isEmpty(); },
             [&] {
                 warning = Answer::BoxesShown().first();
                 readingsAt = ReadingQueries(run);
                 batTempAt = batTempQueries();
                 QCOMPARE(warning->windowTitle(), QString("Warning"));
                 QCOMPARE(warning->text(), "The file \"" + name + "\" could not be written.\nNo space left on device");
                 QCOMPARE(warning->icon(), QMessageBox::Warning);
                 QCOMPARE(warning->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
             });
    run.Wait("the warning stands", 6000);
    run.Step("measured while it stood", {},
             [&] {
                 // Queries counted since the warning appeared, over the 6-second wait.
                 const int readings = ReadingQueries(run) - readingsAt;
                 const int batTemp = batTempQueries() - batTempAt;
                 const bool stands = warning && warning->isVisible();
                 // OK is clicked before a failing check returns from the action, so no modal box
                 // is left open.
                 if (warning && readings < 3)
                     warning->button(QMessageBox::Ok)->click();  // else a blocking box holds the test
                 QVERIFY2(readings >= 3, qPrintable(QString("%1 readings under the warning").arg(readings)));
                 QVERIFY(batTemp >= 1);
                 QVERIFY(stands);
                 QVERIFY(QFile::remove(name));
             });
    // The log goes on under the standing warning; when it fails again after
    // that success, the one warning still stands alone.
    bool stored = false;
    run.Step("a line written", [&] { return !run.FileBytes("LogBatTemp.txt").isEmpty(); },
             [&] {
                 QVERIFY(QFile::remove(name));
                 QVERIFY(QFile::link("/dev/full", name));
             });
    run.Step("a line lost",
             [&] {
                 // State 2 must have been seen before state 0 counts, so the line lost comes after
                 // the line written.
                 stored = stored || MeasFile.BatTempLineState == 2;
                 return stored && MeasFile.BatTempLineState == 0;
             },
             [&] {
                 // The second failure opens no second box; the first one is still the only one.
                 QCOMPARE(Answer::BoxesShown().size(), 1);
                 QVERIFY(warning && Answer::BoxesShown().first() == warning);
                 warning->button(QMessageBox::Ok)->click();
             });
    QVERIFY2(run.Run(60000), qPrintable(run.FailedStep()));
    QVERIFY(Answer::BoxesShown().isEmpty());
}

void CommandsGuiTest::frequencyReachesProbe()
{
    ProgramRun run;
    ParamRecord.FreqCorrectionOff = false;
    ParamRecord.CorrectionFreq = 100.0f;
    QVERIFY(run.Open());
    QLineEdit *freq = Field(run, "txtFreq");
    QPushButton *onOff = Button(run, "cmdFreq");
    run.Step("measuring", [&] { return Measuring(run); },
             [&] {
                 // The initialisation sent the stored 100 MHz as "#00k 10000*".
                 QCOMPARE(run.Count("#00k 10000*"), 1);  // the initialisation's
                 Enter(freq, "12.5");
             });
    // 12.5 MHz goes out as "#00k 1250*".
    run.Step("new frequency sent", [&] { return run.Count("#00k 1250*") == 1; },
             {});
    run.Step("measuring again", [&] { return ReadingAfter(run, "#00k 1250*"); },
             [&] { QTest::mousePress(onOff, Qt::LeftButton); });
    // Correction off goes out as "#00k 0*".
    run.Step("correction off sent", [&] { return ReadingAfter(run, "#00k 0*"); },
             [&] {
                 QCOMPARE(onOff->text(), QString("ON"));
                 QVERIFY(!freq->isEnabled());
                 // The label shows "OFF" padded with ten spaces.
                 QCOMPARE(Label(run, "lbFreq")->text(), "OFF" + QString(10, ' '));
                 QVERIFY(ParamRecord.FreqCorrectionOff);
                 QTest::mousePress(onOff, Qt::LeftButton);
             });
    // Switching correction on sends the frequency shown in the field again: a second "#00k 1250*".
    run.Step("shown frequency sent again", [&] { return run.Count("#00k 1250*") == 2; },
             [&] {
                 QCOMPARE(onOff->text(), QString("OFF"));
                 QVERIFY(freq->isEnabled());
                 QVERIFY(!ParamRecord.FreqCorrectionOff);
             });
    run.Step("readings go on", [&] { return ReadingAfter(run, "#00k 1250*"); });
    QVERIFY2(run.Run(20000), qPrintable(run.FailedStep()));
}

void CommandsGuiTest::frequencyAndFilterTogether()
{
    // A frequency change followed by a filter change before the loop has
    // sent the first: both reach the probe.
    ProgramRun run;
    ParamRecord.FreqCorrectionOff = false;
    ParamRecord.CorrectionFreq = 100.0f;
    QVERIFY(run.Open());
    run.Step("measuring", [&] { return Measuring(run); },
             [&] {
                 Enter(Field(run, "txtFreq"), "12.5");
                 // Filter 3 goes out as "#00f2*", and the frequency as "#00k 1250*".
                 run.Window()->Slot_changeFilter(3);
             });
    run.Step("both sent", [&] { return run.Count("#00f2*") == 1 && run.Count("#00k 1250*") == 1; });
    run.Step("readings go on", [&] { return ReadingAfter(run, "#00k 1250*") && ReadingAfter(run, "#00f2*"); });
    QVERIFY2(run.Run(20000), qPrintable(run.FailedStep()));
}

void CommandsGuiTest::filterChangeReachesProbe()
{
    ProgramRun run;
    ParamRecord.FilterNumber = 1;
    ParamRecord.ReadingRate = 0.2f;
    QVERIFY(run.Open());
    int correctionFrames = 0;
    run.Step("measuring", [&] { return Measuring(run, 2); },
             [&] {
                 // The count of frequency frames before the change is kept, to show the filter
                 // change sends none.
                 correctionFrames = CountCorrectionFrames(run);
                 run.Window()->Slot_changeFilter(3);
             });
    run.Step("filter sent", [&] { return run.Count("#00f2*") == 1; });
    run.Step("three readings after it", [&] {
        const QStringList frames = run.Frames();
        // Reading queries are counted only from the filter frame onwards.
        return frames.mid(frames.indexOf("#00f2*")).count("#00?T*") >= 3;
    });
    QVERIFY2(run.Run(20000), qPrintable(run.FailedStep()));

    const QStringList frames = run.Frames();
    const QStringList after = frames.mid(frames.indexOf("#00f2*") + 1);
    // Battery and temperature are not asked again as in the initialisation
    // (one right after the other); only their 5-second turns may come.
    for (int i = 0; i + 1 < after.size(); ++i)
        QVERIFY2(!(after[i] == "#00?b*" && after[i + 1] == "#00?t*"), qPrintable(after.join(' ')));
    // A filter change sends no new frequency frame.
    QCOMPARE(CountCorrectionFrames(run), correctionFrames);
    QCOMPARE(ParamRecord.FilterNumber, short(3));
}

void CommandsGuiTest::holdStopsReadingsOnly()
{
    ProgramRun run;
    ParamRecord.ReadingRate = 0.2f;
    QVERIFY(run.Open());
    QPushButton *hold = Button(run, "cmdHold");
    int readingsAtHold = 0;
    int framesAtHold = 0;
    run.Step("measuring", [&] { return Measuring(run, 2); },
             [&] {
                 // After Hold the button reads "Run".
                 QTest::mousePress(hold, Qt::LeftButton);
                 QCOMPARE(hold->text(), QString("Run"));
                 readingsAtHold = run.Count("#00?T*");
                 framesAtHold = run.Frames().size();
             });
    run.Wait("held", 6000);
    run.Step("checked", {}, [&] {
        const QStringList held = run.Frames().mid(framesAtHold);
        // While held there is at most one reading query, while battery or temperature are still
        // asked.
        QVERIFY2(held.count("#00?T*") <= 1, qPrintable(held.join(' ')));
        QVERIFY2(held.count("#00?b*") + held.count("#00?t*") >= 1, qPrintable(held.join(' ')));
        readingsAtHold = run.Count("#00?T*");
        QTest::mousePress(hold, Qt::LeftButton);
        QCOMPARE(hold->text(), QString("Hold"));
    });
    // Two new reading queries after Run show the readings are back.
    run.Step("readings again", [&] { return run.Count("#00?T*") >= readingsAtHold + 2; });
    QVERIFY2(run.Run(20000), qPrintable(run.FailedStep()));
}

void CommandsGuiTest::xyzToggle()
{
    ProgramRun run;
    ParamRecord.XyzMode = false;
    ParamRecord.ReadingRate = 0.5f;
    QVERIFY(run.Open());
    QPushButton *xyz = Button(run, "cmdXYZ");
    run.Step("measuring", [&] { return Measuring(run); },
             [&] {
                 QCOMPARE(xyz->text(), QString("XYZ"));
                 QTest::mousePress(xyz, Qt::LeftButton);
                 // The wait cursor shows right after the switch and changes back to the arrow once
                 // the axes have been asked.
                 QCOMPARE(run.Window()->cursor().shape(), Qt::WaitCursor);
                 QVERIFY(ParamRecord.XyzMode);
                 QVERIFY(!ProbeState.TotalOnly);
                 QCOMPARE(xyz->text(), QString("TOT"));
                 QVERIFY(!Averaging.AverageFull);
             });
    run.Step("axes asked", [&] { return run.Count("#00?A*") >= 1; });
    run.Step("arrow cursor after one interval",
             [&] { return run.Window()->cursor().shape() == Qt::ArrowCursor; });
    QVERIFY2(run.Run(15000), qPrintable(run.FailedStep()));
    // The simulator's total reading shows as 50.000.
    QCOMPARE(Label(run, "lbReadTot")->text(), QString("50.000"));
}

void CommandsGuiTest::saveLiveReading()
{
    ProgramRun run;
    ParamRecord.ReadingRate = 0.2f;
    // Separator 1 is a comma.
    ParamRecord.SeparatorIndex = 1;
    QVERIFY(run.Open());
    MessageBoxAnswerer answerer;
    run.Step("measuring", [&] { return Measuring(run, 2) && Label(run, "lbMisura")->text() == "50.000"; },
             [&] {
                 Action(run, "mnuSave")->trigger();
                 QTest::mousePress(Button(run, "cmdSave"), Qt::LeftButton);
                 // Two presses, two data lines.
                 QTest::mousePress(Button(run, "cmdSave"), Qt::LeftButton);
                 answerer.Queue(Answer::Button(QMessageBox::Yes));
                 QTest::mousePress(Button(run, "cmdExit"), Qt::LeftButton);
             });
    QVERIFY2(run.Run(15000), qPrintable(run.FailedStep()));
    QCOMPARE(run.ExitCode(), 0);

    const QList<QByteArray> lines = Lines(run.FileBytes("KX380_Measurements.txt"));
    // Title, column header, empty line, two data lines and two closing lines.
    QCOMPARE(lines.size(), 7);
    QVERIFY2(lines[0].endsWith(" (" + ProbeState.ProbeDescription.toLatin1() + ")"), lines[0].constData());
    QCOMPARE(lines[1], QByteArray("Time           ,    X(V/m), ,    Y(V/m), ,    Z(V/m), ,    T(V/m),"));
    QCOMPARE(lines[2], QByteArray());
    for (int i : {3, 4})
        QCOMPARE(lines[i].mid(15), QByteArray(",         -, ,         -, ,         -, ,    50.000, "));
    // Each closing line holds one space.
    QCOMPARE(lines[5], QByteArray(" "));
    QCOMPARE(lines[6], QByteArray(" "));
}

void CommandsGuiTest::closeDeclined()
{
    ProgramRun run;
    ParamRecord.ReadingRate = 0.2f;
    QVERIFY(run.Open());
    MessageBoxAnswerer answerer;
    int readings = 0;
    run.Step("measuring", [&] { return Measuring(run); },
             [&] {
                 // The answer is queued before close, since the box is modal and would block the
                 // action.
                 answerer.Queue(Answer::Button(QMessageBox::No));
                 run.Window()->close();
                 QCOMPARE(answerer.Count(), 1);
                 QCOMPARE(answerer.Seen()[0].text, QString("Sure to switch WinKX380 OFF?"));
                 QCOMPARE(answerer.Seen()[0].title, QString("Warning"));
                 QCOMPARE(answerer.Seen()[0].icon, QMessageBox::Warning);
                 QVERIFY(run.Window()->isVisible());
                 readings = run.Count("#00?T*");
                 answerer.Queue(Answer::Button(QMessageBox::No));
                 QTest::mousePress(Button(run, "cmdExit"), Qt::LeftButton);
                 QCOMPARE(answerer.Count(), 2);
             });
    run.Step("readings go on", [&] { return run.Count("#00?T*") >= readings + 3; });
    QVERIFY2(run.Run(15000), qPrintable(run.FailedStep()));
    // Declining leaves the program running, with no exit code and no "#00!*".
    QCOMPARE(run.ExitCode(), -1);
    QVERIFY(run.Window()->isVisible());
    QCOMPARE(run.Count("#00!*"), 0);
    // Without an end, neither the settings nor the measurements file is written.
    QVERIFY(!QFile::exists(run.Work().FilePath("Param.dat")));
    QVERIFY(!QFile::exists(run.Work().FilePath("KX380_Measurements.txt")));
}

void CommandsGuiTest::closeAccepted()
{
    ProgramRun run;
    ParamRecord.ReadingRate = 0.2f;
    ParamRecord.FreqCorrectionOff = false;
    ParamRecord.CorrectionFreq = 100.0f;
    QVERIFY(run.Open());
    MessageBoxAnswerer answerer;
    run.Step("measuring", [&] { return Measuring(run); }, [&] { Enter(Field(run, "txtFreq"), "12.5"); });
    run.Step("frequency sent", [&] { return ReadingAfter(run, "#00k 1250*"); },
             [&] { run.Window()->Slot_changeFilter(4); });
    run.Step("filter sent", [&] { return ReadingAfter(run, "#00f3*"); },
             [&] {
                 // Changes from every part of the window, then checked in the written record.
                 Enter(Field(run, "txtRate"), "0.5");
                 run.Window()->Slot_changeAverage(4, 1);
                 QTest::mousePress(Button(run, "cmdXYZ"), Qt::LeftButton);
                 Action(run, "mnuMinGui")->trigger();
                 ParamRecord.SeparatorIndex = 2;
                 ParamRecord.TimeDiv = 7;
                 Action(run, "mAvg")->trigger();
                 Action(run, "mBatVolt")->trigger();
                 Action(run, "About")->trigger();
             });
    run.Step("axes asked", [&] { return run.Count("#00?A*") >= 1; },
             [&] {
                 answerer.Queue(Answer::Button(QMessageBox::Yes));
                 QTest::mousePress(Button(run, "cmdExit"), Qt::LeftButton);
             });
    QVERIFY2(run.Run(20000), qPrintable(run.FailedStep()));

    QCOMPARE(run.ExitCode(), 0);
    QCOMPARE(answerer.Count(), 1);
    QCOMPARE(run.Count("#00!*"), 1);
    QCOMPARE(run.Frames().last(), QString("#00!*"));
    // Nothing was saved, so the file holds only the two closing lines.
    QCOMPARE(run.FileBytes("KX380_Measurements.txt"), " " + TextLineEnd() + " " + TextLineEnd());
    QVERIFY(!QFile::exists(run.Work().FilePath("LogBatTemp.txt")));
    for (QWidget *w : std::initializer_list<QWidget *>{AvgWindow, VoltBatWindow, AboutWindow})
        QVERIFY(!w->isVisible());

    const QByteArray bytes = run.FileBytes("Param.dat");
    // The record has a fixed size.
    QCOMPARE(bytes.size(), ParamFileSize);
    const ParamRecordData saved = ParamRecordFromBytes(bytes);
    QCOMPARE(saved.CorrectionFreq, 12.5f);
    QCOMPARE(saved.FreqCorrectionOff, false);
    QCOMPARE(saved.ReadingRate, 0.5f);
    QCOMPARE(saved.FilterNumber, short(4));
    QCOMPARE(saved.AverageIndex, short(1));
    QCOMPARE(saved.AverageCount, short(4));
    QCOMPARE(saved.XyzMode, true);
    QCOMPARE(saved.MinGuiEnabled, false);
    QCOMPARE(saved.SeparatorIndex, 2);
    QCOMPARE(saved.TimeDiv, 7);
    QCOMPARE(saved.ComPort, ParamRecord.ComPort);
    // The whole file matches the record in memory, not just the fields checked above.
    QCOMPARE(bytes, ParamRecordBytes(ParamRecord));
}

void CommandsGuiTest::closeKeepsUnsavedColoursOutOfFile_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("exit") << "exit";
    QTest::newRow("language") << "language";
}

void CommandsGuiTest::closeKeepsUnsavedColoursOutOfFile()
{
    // A colour tried in the open settings window and not saved with its
    // Save buttons is put back before the shut-down writes the record; what
    // the main window changed is written.
    QFETCH(QString, ending);
    ProgramRun run;
    QVERIFY(run.Open());
    // The colour in the record before the test, to compare with the written file.
    const QColor saved = ParamRecord.Colours[TotalTrace];
    const QColor tried(12, 34, 56);
    MessageBoxAnswerer answerer;
    run.Step("measuring", [&] { return Measuring(run); },
             [&] {
                 Action(run, "mnuSettings")->trigger();
                 // The queued answer picks this colour in the colour dialog of cmdTraceT.
                 answerer.Queue(Answer::PickColour(tried));
                 QTest::mousePress(Child<QAbstractButton>(SettingsWindow, "cmdTraceT"), Qt::LeftButton);
                 // The tried colour reaches the record while the settings window is open.
                 QCOMPARE(ParamRecord.Colours[TotalTrace], tried);
                 run.Window()->Slot_changeFilter(3);
                 if (ending == "exit") {
                     answerer.Queue(Answer::Button(QMessageBox::Yes));
                     QTest::mousePress(Button(run, "cmdExit"), Qt::LeftButton);
                 } else {
                     LanguageEntry(run, "de")->trigger();
                 }
             });
    QVERIFY2(run.Run(20000), qPrintable(run.FailedStep()));
    QCOMPARE(run.ExitCode(), 0);
    const QByteArray bytes = run.FileBytes("Param.dat");
    const ParamRecordData written = ParamRecordFromBytes(bytes);
    QCOMPARE(written.Colours[TotalTrace], saved);
    QCOMPARE(written.FilterNumber, short(3));
    // Bytes 166 and 167 start the language code: "en" after Exit, "de" after the language change.
    QCOMPARE(bytes.mid(166, 2), QByteArray(ending == "exit" ? "en" : "de"));
}

void CommandsGuiTest::closeBeforeProbeAnswered()
{
    kx38x::ProbeSimConfig config;
    // A silent probe answers nothing.
    config.fault = kx38x::SimFault::Silent;
    ProgramRun run(config);
    QVERIFY(run.Open());
    MessageBoxAnswerer answerer;
    // Two "#00?v*" queries: the program has asked again.
    run.Step("asked for the probe", [&] { return run.Count("#00?v*") >= 2; },
             [&] {
                 answerer.Queue(Answer::Button(QMessageBox::Yes));
                 run.Window()->close();
             });
    QVERIFY2(run.Run(15000), qPrintable(run.FailedStep()));
    QCOMPARE(run.ExitCode(), 0);
    QCOMPARE(answerer.Count(), 1);
    QCOMPARE(answerer.Seen()[0].text, QString("Sure to switch WinKX380 OFF?"));
    // No "#00!*" is sent to a probe that never answered.
    QCOMPARE(run.Count("#00!*"), 0);
    QCOMPARE(run.FileBytes("KX380_Measurements.txt"), " " + TextLineEnd() + " " + TextLineEnd());
    // The settings are still written at the end.
    QVERIFY(QFile::exists(run.Work().FilePath("Param.dat")));
}

void CommandsGuiTest::reconnectDeclined()
{
    // The probe goes silent for good and the user declines a new
    // connection series: the program ends by itself, with the settings
    // changed during the run in its parameter file.
    ProgramRun run;
    ParamRecord.ReadingRate = 0.2f;
    ParamRecord.FreqCorrectionOff = false;
    ParamRecord.CorrectionFreq = 100.0f;
    QVERIFY(run.Open());
    MessageBoxAnswerer answerer;
    answerer.SetOnSeen([&](const MessageBoxAnswerer::SeenBox &box) {
        if (box.text.startsWith("KX380 not connected"))
            answerer.Queue(Answer::Button(QMessageBox::No));
    });
    run.Step("measuring", [&] { return Measuring(run); },
             [&] {
                 Enter(Field(run, "txtFreq"), "12.5");
                 Enter(Field(run, "txtRate"), "0.3");
                 run.Window()->Slot_changeFilter(4);
             });
    // Both changes reached the probe and readings followed before it goes silent.
    run.Step("changes sent", [&] { return ReadingAfter(run, "#00k 1250*") && ReadingAfter(run, "#00f3*"); },
             [&] {
                 QCOMPARE(answerer.Count(), 0);
                 // A silent probe leads to the reconnect question, which the handler declines.
                 run.Sim().SetFault(kx38x::SimFault::Silent);
             });
    run.Step("program ended", [&] { return false; });
    QVERIFY2(run.Run(40000), qPrintable(run.FailedStep()));
    QCOMPARE(run.ExitCode(), 0);

    // The question, then no switch-off question.
    QCOMPARE(answerer.Count(), 1);
    QCOMPARE(answerer.Seen()[0].text, QString("KX380 not connected,do you want to try to connect to KX380 again?"));
    QCOMPARE(answerer.Seen()[0].title, QString("Warning"));
    QCOMPARE(run.Frames().last(), QString("#00!*"));
    QCOMPARE(run.FileBytes("KX380_Measurements.txt"), " " + TextLineEnd() + " " + TextLineEnd());

    const QByteArray bytes = run.FileBytes("Param.dat");
    QCOMPARE(bytes.size(), ParamFileSize);
    QCOMPARE(bytes, ParamRecordBytes(ParamRecord));
    const qint32 port = ParamRecord.ComPort;
    // It reads back as it was written, and valid as it stands.
    ParamRecord = ParamRecordFromBytes(bytes);
    QCOMPARE(ParamRecord.ParamMagic, ParamMagicValue);
    // Validation leaves the record as it was read: the bytes compare equal again.
    ValidateParams();
    QCOMPARE(ParamRecordBytes(ParamRecord), bytes);
    QCOMPARE(ParamRecord.CorrectionFreq, 12.5f);
    QCOMPARE(ParamRecord.FreqCorrectionOff, false);
    QCOMPARE(ParamRecord.ReadingRate, 0.3f);
    QCOMPARE(ParamRecord.FilterNumber, short(4));
    QCOMPARE(ParamRecord.ComPort, port);
}

void CommandsGuiTest::languageChange_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("notice");
    // The notice starts with eight spaces and breaks its line with '\r'.
    QTest::newRow("German") << "en" << "de" << "Warnung"
                            << QString(8, ' ') + "Sprache verändert.\rSoftware muss neu gestartet werden";
    QTest::newRow("Italian") << "de" << "it" << "Attenzione"
                             << QString(8, ' ') + "Cambiamento lingua.\rIl Software dovrà essere riavviato";
    // English translates nothing; no other translator is installed here.
    QTest::newRow("English") << "it" << "en" << "Warning"
                             << QString(8, ' ') + "Language changed.\rSoftware needs to be restarted";
}

void CommandsGuiTest::languageChange()
{
    QFETCH(QString, stored);
    QFETCH(QString, chosen);
    QFETCH(QString, title);
    QFETCH(QString, notice);
    ProgramRun run;
    CommonRoutines::QStringToChars(stored, ParamRecord.LanguageCode, LanguageCodeLastIndex);
    QVERIFY(run.Open());
    MessageBoxAnswerer answerer;
    QAction *choice = LanguageEntry(run, chosen);
    QVERIFY(choice);
    run.Step("measuring", [&] { return Measuring(run); }, [&] { choice->trigger(); });
    QVERIFY2(run.Run(15000), qPrintable(run.FailedStep()));

    QCOMPARE(run.ExitCode(), 0);
    QCOMPARE(answerer.Count(), 1);  // the notice; no switch-off question
    QCOMPARE(answerer.Seen()[0].title, title);
    QCOMPARE(answerer.Seen()[0].text, notice);
    QCOMPARE(answerer.Seen()[0].icon, QMessageBox::Warning);
    QCOMPARE(run.Count("#00!*"), 1);
    QCOMPARE(run.FileBytes("KX380_Measurements.txt"), " " + TextLineEnd() + " " + TextLineEnd());
    const QByteArray bytes = run.FileBytes("Param.dat");
    QCOMPARE(bytes.size(), ParamFileSize);
    // The code is padded to ten bytes with NULs: "de" becomes 'd', 'e' and eight NULs.
    QByteArray code = chosen.toLatin1();
    code.append(10 - code.size(), '\0');
    // Ten bytes at offset 166 hold the language code.
    QCOMPARE(bytes.mid(166, 10), code);
}

void CommandsGuiTest::storedLanguageAndSeparator_data()
{
    QTest::addColumn<int>("separator");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("entry");     // the checked entry of the language menu
    QTest::addColumn<QString>("exitText");  // the Exit button in that language
    QTest::addColumn<QString>("chosen");
    const char *separators[] = {"TAB", "comma", "semicolon"};
    // Three separators times three languages give nine rows.
    for (int separator = 0; separator < 3; ++separator) {
        const QString name = separators[separator];
        QTest::newRow(qPrintable(name + "-en")) << separator << "en" << "English" << "Exit" << "de";
        QTest::newRow(qPrintable(name + "-de")) << separator << "de" << "German" << "Ende" << "it";
        QTest::newRow(qPrintable(name + "-it")) << separator << "it" << "Italian" << "Esci" << "en";
    }
}

void CommandsGuiTest::storedLanguageAndSeparator()
{
    // The language code is a field of ten bytes right before the separator:
    // reading or writing it must leave the separator alone.
    QFETCH(int, separator);
    QFETCH(QString, stored);
    QFETCH(QString, entry);
    QFETCH(QString, exitText);
    QFETCH(QString, chosen);
    ProgramRun run;
    ParamRecord.SeparatorIndex = separator;
    CommonRoutines::QStringToChars(stored, ParamRecord.LanguageCode, LanguageCodeLastIndex);
    // The record is stored and read back through the port list.
    QVERIFY(run.OpenThroughPortList());

    // Start-up: the stored language is in force.
    QStringList checked;
    for (QAction *a : Child<QMenu>(run.Window(), "menuLanguages")->actions())
        if (a->isChecked())
            checked << a->text();
    QCOMPARE(checked, QStringList{entry});
    QAction *choice = LanguageEntry(run, chosen);
    QVERIFY(choice);
    // The stored language is also the default locale.
    QCOMPARE(QLocale().name(), QLocale(stored).name());
    QCOMPARE(Button(run, "cmdExit")->text(), exitText);
    QCOMPARE(ParamRecord.SeparatorIndex, separator);

    // A language change stores the new code and nothing else.
    QByteArray expected;
    MessageBoxAnswerer answerer;
    run.Step("measuring", [&] { return Measuring(run); },
             [&] {
                 // The record just before the change; only its language field may differ in the
                 // file.
                 expected = ParamRecordBytes(ParamRecord);
                 choice->trigger();
             });
    QVERIFY2(run.Run(15000), qPrintable(run.FailedStep()));
    QCOMPARE(run.ExitCode(), 0);
    QCOMPARE(answerer.Count(), 1);
    QByteArray code = chosen.toLatin1();
    code.append(10 - code.size(), '\0');
    // Replaces the ten-byte language field in the expected bytes.
    expected.replace(166, 10, code);
    const QByteArray bytes = run.FileBytes("Param.dat");
    // The four bytes after the code: three NULs, then the separator index.
    QCOMPARE(bytes.mid(176, 4), QByteArray("\0\0\0", 3) + char(separator));
    QCOMPARE(bytes, expected);
}

void CommandsGuiTest::entryNotationAfterHandOver_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // "" for none
    QTest::addColumn<float>("stored");
    // Stored: rate 1 s, frequency 50 MHz; the probe's range 0.1..6000.
    QTest::newRow("German frequency comma") << "de" << "txtFreq" << "12,5" << "" << 12.5f;
    QTest::newRow("German frequency point") << "de" << "txtFreq" << "12.5" << "" << 12.5f;
    QTest::newRow("Italian frequency comma") << "it" << "txtFreq" << "12,5" << "" << 12.5f;
    QTest::newRow("German rate comma") << "de" << "txtRate" << "2,5" << "" << 2.5f;
    QTest::newRow("Italian rate comma") << "it" << "txtRate" << "2,5" << "" << 2.5f;
    // An English comma is refused, and 50 MHz stays.
    QTest::newRow("English frequency comma") << "en" << "txtFreq" << "12,5" << "Value not valid." << 50.0f;
}

void CommandsGuiTest::entryNotationAfterHandOver()
{
    // The hand-over by the port list's button makes English the default
    // locale; the entries still read the interface language's notation.
    QFETCH(QString, language);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(float, stored);
    ProgramRun run;
    ParamRecord.ReadingRate = 1.0f;
    ParamRecord.CorrectionFreq = 50.0f;
    ParamRecord.FreqCorrectionOff = false;
    CommonRoutines::QStringToChars(language, ParamRecord.LanguageCode, LanguageCodeLastIndex);
    QVERIFY(run.OpenThroughPortList());
    MessageBoxAnswerer answerer;
    run.Step("measuring", [&] { return Measuring(run); },
             [&] {
                 // The hand-over has made English the default locale.
                 QCOMPARE(QLocale().language(), QLocale::English);
                 Enter(Field(run, field.toLatin1().constData()), typed);
             });
    QVERIFY2(run.Run(15000), qPrintable(run.FailedStep()));
    QCOMPARE(BoxTexts(answerer), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(field == "txtRate" ? ParamRecord.ReadingRate : ParamRecord.CorrectionFreq, stored);
}

void CommandsGuiTest::languageChangeWithEntryFocused_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("frequency") << "txtFreq";
    QTest::newRow("rate") << "txtRate";
}

void CommandsGuiTest::languageChangeWithEntryFocused()
{
    // The new language's texts replace the form's, not what the entry
    // fields show: the notice taking the focus confirms nothing.
    QFETCH(QString, field);
    ProgramRun run;
    ParamRecord.ReadingRate = 1.0f;
    ParamRecord.CorrectionFreq = 50.0f;
    ParamRecord.FreqCorrectionOff = false;
    QVERIFY(run.Open());
    QApplication::setActiveWindow(run.Window());
    QVERIFY(QTest::qWaitForWindowActive(run.Window()));
    QLineEdit *edit = Field(run, field.toLatin1().constData());
    QAction *german = LanguageEntry(run, "de");
    QVERIFY(german);
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    MessageBoxAnswerer answerer;
    // The language change ends the program at once, without running the loop, so the exit code is
    // already 0.
    german->trigger();
    QCOMPARE(run.ExitCode(), 0);
    QCOMPARE(BoxTexts(answerer), QStringList{QString(8, ' ') + "Sprache verändert.\rSoftware muss neu gestartet werden"});
    const ParamRecordData written = ParamRecordFromBytes(run.FileBytes("Param.dat"));
    // The written record keeps the values in force, not anything the focused field holds.
    QCOMPARE(written.CorrectionFreq, 50.0f);
    QCOMPARE(written.ReadingRate, 1.0f);
}

void CommandsGuiTest::batTempLog()
{
    // Started with "-- /CONTBAT=0/ /logbat /logbxyz".
    QCOMPARE(CommonRoutines::JoinedCommandLine(), QString("/CONTBAT=0/ /logbat /logbxyz "));
    ProgramRun run;
    ParamRecord.ReadingRate = 0.5f;
    QVERIFY(run.Open());
    QCOMPARE(MeasFile.ContBat, short(0));
    QVERIFY(MeasFile.LogBatFlag && MeasFile.LogBxyzFlag);
    MessageBoxAnswerer answerer;
    // Six lines: two titles, two headers and the first data line with its XYZ line.
    run.Step("first data lines", [&] { return Lines(run.FileBytes("LogBatTemp.txt")).size() >= 6; },
             [&] {
                 answerer.Queue(Answer::Button(QMessageBox::Yes));
                 run.Window()->close();
             });
    QVERIFY2(run.Run(15000), qPrintable(run.FailedStep()));
    QCOMPARE(run.ExitCode(), 0);

    const QList<QByteArray> lines = Lines(run.FileBytes("LogBatTemp.txt"));
    // Besides those six, two empty closing lines.
    QCOMPARE(lines.size(), 8);
    const QString stamp = "^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d - ";
    QVERIFY(Matches(stamp + "Battery and temperature log$", lines[0]));
    QCOMPARE(lines[1], QByteArray("hh.mm.ss\tTemp.\tBat. (V)"));
    QVERIFY(Matches(stamp + "Temperature, battery and XYZ fields log$", lines[2]));
    QCOMPARE(lines[3], QByteArray("hh.mm.ss\tTemp.\tBat. (V)\tX (V/m)\tY (V/m)\tZ (V/m)"));
    // 640 counts are 3 V, 700 counts 30.4 degrees (Latin-1 degree sign).
    QVERIFY2(Matches("^\\d\\d:\\d\\d:\\d\\d\t30\\.4 \u00B0C\t3$", lines[4]), lines[4].constData());
    const QByteArray xyz = '\t' + Label(run, "lbReadX")->text().toLatin1() + '\t'
                           + Label(run, "lbReadY")->text().toLatin1() + '\t' + Label(run, "lbReadZ")->text().toLatin1();
    // The XYZ line repeats the data line and adds the three axis labels.
    QCOMPARE(lines[5], lines[4] + xyz);
    QCOMPARE(lines[6], QByteArray());
    QCOMPARE(lines[7], QByteArray());
}

int main(int argc, char **argv)
{
    // Both argument lists start with the program name.
    std::vector<char *> programArgs{argv[0]};
    std::vector<char *> testArgs{argv[0]};
    bool program = false;
    for (int i = 1; i < argc; ++i) {
        // Only the first "--" splits the lists; a later one goes to the program.
        if (!program && std::strcmp(argv[i], "--") == 0) {
            program = true;
            continue;
        }
        (program ? programArgs : testArgs).push_back(argv[i]);
    }
    int programArgc = int(programArgs.size());
    // The trailing null ends argv as C expects and is left out of programArgc.
    programArgs.push_back(nullptr);
    // QApplication keeps a reference to programArgc, which lives as long as app.
    QApplication app(programArgc, programArgs.data());
    CommandsGuiTest test;
    return QTest::qExec(&test, int(testArgs.size()), testArgs.data());
}

#include "tst_commands_gui.moc"
