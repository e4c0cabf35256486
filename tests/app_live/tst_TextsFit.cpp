// Every text of the measurement program's windows fits the widget that
// draws it, in each language, in the states that change the texts.
#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>

#include "CommonRoutines.h"
#include "FormTexts.h"
#include "LiveFixture.h"
#include "MinGui.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "RunningAverage.h"
#include "Settings.h"
#include "TextFitCheck.h"
#include "chart.h"
#include "frmAbout.h"
#include "frmAvg.h"
#include "frmFilter.h"
#include "frmPBar.h"
#include "frmVoltBat.h"

// The program's own window globals; cleanup deletes the settings window because each row creates
// it.
extern Settings *SettingsWindow;
extern chart *ChartWindow;

class TestTextsFit : public LiveTest {
    Q_OBJECT

private slots:
    // Runs once, before any row.
    void initTestCase() { FormTexts::SetUp(); }  // as the program starts
    void init() { BeginTest(); }
    void cleanup()
    {
        // Each row creates a new Settings window, so the old one is deleted and the pointer
        // cleared before the next row.
        delete SettingsWindow;
        SettingsWindow = nullptr;
        EndTest();
        // Removing the translator and clearing the language lets the next row start from its own
        // language code.
        QCoreApplication::removeTranslator(&MainTranslator);
        MainLanguage.clear();
    }

    void everyWindow_data();
    void everyWindow();
};

namespace {

// Returns null when no such button exists, and the callers press it straight away.
QPushButton *Button(QWidget *window, const char *name) { return window->findChild<QPushButton *>(name); }

// One state of the program: what brings it about, when it has come, and
// which windows then show.
struct Step {
    const char *name;
    // Run once when the step begins.
    std::function<void()> enter;
    // Polled on each pass of the loop until it returns true.
    std::function<bool()> reached;
    // Called only after the state has held for 150 ms; gives a name for each window to check.
    std::function<QList<QPair<QString, QWidget *>>()> windows;
};

}  // namespace

void TestTextsFit::everyWindow_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("German") << "de";
    QTest::newRow("Italian") << "it";
}

void TestTextsFit::everyWindow()
{
    QFETCH(QString, language);
    // The code is written before the window is built, so start-up loads that language.
    CommonRoutines::QStringToChars(language, ParamRecord.LanguageCode, LanguageCodeLastIndex);
    sim = std::make_unique<SimPort>(63);
    QVERIFY2(sim->Started(), qPrintable(sim->Error()));
    ParamRecord.ComPort = 63;
    window = std::make_unique<GuiKX38x>();
    // Created before FormLoad; the "windows open" step shows it, and cleanup deletes it.
    SettingsWindow = new Settings;
    window->FormLoad();
    // Shown so the widgets have a real layout when their texts are measured.
    window->show();
    GuiKX38x *main = window.get();

    auto mainOnly = [main]() { return QList<QPair<QString, QWidget *>>{{"main window", main}}; };
    auto labelText = [main](const char *name) { return main->findChild<QLabel *>(name)->text(); };
    auto auxWindows = [main]() {
        return QList<QPair<QString, QWidget *>>{{"main window", main},          {"battery voltage", VoltBatWindow},
                                                {"averaging", AvgWindow},       {"filter table", FilterWindow},
                                                {"about", AboutWindow},         {"settings", SettingsWindow},
                                                {"minimised view", MinGuiWindow}};
    };
    // The steps run in this order, and each one builds on the state the step before it left.
    const QList<Step> steps{
        {"connecting", [] {}, [] { return PBarWindow->isVisible(); },
         [main]() { return QList<QPair<QString, QWidget *>>{{"main window", main}, {"progress", PBarWindow}}; }},
        {"connected", [] {},
         [main, labelText]() {
             // Connected means start-up has finished, the plot button is enabled, and the battery
             // label shows a percentage.
             return ProbeLink.InitDone && Button(main, "cmdPlot")->isEnabled() && labelText("lbBat").contains('%');
         },
         mainOnly},
        {"windows open",
         [main]() {
             // Triggering the menu actions opens the windows the way a user would.
             for (const char *entry : {"mBatVolt", "mAvg", "mFilter", "About"})
                 main->findChild<QAction *>(entry)->trigger();
             SettingsWindow->show();
             MinGuiWindow->show();
         },
         [] { return true; }, auxWindows},
        {"correction off",
         [main]() {
             // The small windows are hidden again, so later steps check only the windows they
             // list.
             for (QWidget *w : {(QWidget *)VoltBatWindow, (QWidget *)AvgWindow, (QWidget *)FilterWindow,
                                (QWidget *)AboutWindow, (QWidget *)SettingsWindow, (QWidget *)MinGuiWindow})
                 w->hide();
             QTest::mousePress(Button(main, "cmdFreq"), Qt::LeftButton);
         },
         [labelText]() { return !labelText("lbFreq").trimmed().isEmpty(); }, mainOnly},
        {"axes", [main]() { QTest::mousePress(Button(main, "cmdXYZ"), Qt::LeftButton); }, [] { return true; },
         mainOnly},
        {"hold", [main]() { QTest::mousePress(Button(main, "cmdHold"), Qt::LeftButton); }, [] { return true; },
         mainOnly},
        {"average filling",
         [main]() {
             QTest::mousePress(Button(main, "cmdHold"), Qt::LeftButton);
             // Sets a length of 64 with list index 4, the same pair of values the averaging window
             // emits, so the average is filling again.
             main->Slot_changeAverage(64, 4);
         },
         [labelText]() { return !Averaging.AverageFull && labelText("lbAvg").contains(' '); }, mainOnly},
        {"log running",
         [main]() {
             // The plot button opens the log window, and its start button begins logging.
             QTest::mousePress(Button(main, "cmdPlot"), Qt::LeftButton);
             QTest::mousePress(Button(ChartWindow, "cmdStart"), Qt::LeftButton);
         },
         [] { return ChartRunning; },
         [main]() { return QList<QPair<QString, QWidget *>>{{"main window", main}, {"measurements log", ChartWindow}}; }},
        {"log paused", [] { QTest::mousePress(Button(ChartWindow, "cmdPause"), Qt::LeftButton); },
         [] { return ChartPaused; },
         [main]() { return QList<QPair<QString, QWidget *>>{{"main window", main}, {"measurements log", ChartWindow}}; }},
    };

    QStringList overflows;  // each offence once, with the first state that shows it
    QStringList seen;
    QStringList reached;
    int step = 0;
    bool entered = false;
    QElapsedTimer since;  // since the step's state came: the windows are drawn meanwhile
    // The callback runs on each pass of the poll loop until it returns true, or until 60 s have
    // passed.
    const bool done = RunPollLoop(
        *main,
        [&]() {
            if (step >= steps.size())
                return true;
            const Step &s = steps[step];
            // On a step's first pass it only enters the step, and it restarts the wait for the
            // state to be reached.
            if (!entered) {
                s.enter();
                entered = true;
                since.invalidate();
                return false;
            }
            if (!since.isValid()) {
                if (s.reached())
                    since.start();
                return false;
            }
            // Texts are measured only after the state has held for 150 ms.
            if (since.elapsed() < 150)
                return false;
            for (const auto &w : s.windows())
                for (const QString &line : TextOverflows(w.second, w.first, language))
                    if (!seen.contains(line)) {
                        seen << line;
                        overflows << line + QStringLiteral(", ") + QLatin1String(s.name);
                    }
            reached << QLatin1String(s.name);
            ++step;
            entered = false;
            // Returning true after the last step ends the loop.
            return step >= steps.size();
        },
        60000);
    // When the loop times out, the message names the states that were reached.
    QVERIFY2(done, qPrintable(QStringLiteral("states reached: ") + reached.join(QStringLiteral(", "))));
    // Every overflow is printed before the check, so a single run lists all of them.
    for (const QString &line : overflows)
        qWarning("%s", qPrintable(line));
    QVERIFY2(overflows.isEmpty(), qPrintable(QStringLiteral("%1 texts do not fit").arg(overflows.size())));
}

QTEST_MAIN(TestTextsFit)
#include "tst_TextsFit.moc"
