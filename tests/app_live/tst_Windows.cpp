// The main window's form, display, language menu, minimised view and
// start-up, and the four small windows it drives.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "CommonRoutines.h"
#include "LiveFixture.h"
#include "MessageBoxAnswerer.h"
#include "MinGui.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "ProbeState.h"
#include "SimPort.h"
#include "TempWorkDir.h"
#include "frmAvg.h"
#include "frmPBar.h"
#include "frmVoltBat.h"

// Tests the main window both unloaded and after FormLoad, and the small windows on their own.
class TestWindows : public LiveTest {
    Q_OBJECT

private:
    // The main window after its start-up on a virtual probe.
    std::unique_ptr<GuiKX38x> Loaded()
    {
        // Each loaded window gets its own simulated probe on port 61.
        sim = std::make_unique<SimPort>(61);
        // A null return makes the caller's QVERIFY fail instead of running on without a probe.
        if (!sim->Started())
            return nullptr;
        ParamRecord.ComPort = 61;
        auto window = std::make_unique<GuiKX38x>();
        window->FormLoad();
        return window;
    }

    // Returns null when no child of that type has that name.
    template <typename T>
    static T *Child(QObject *o, const char *name)
    {
        return o->findChild<T *>(name);
    }

private slots:
    void init() { BeginTest(); }

    void cleanup()
    {
        EndTest();
        // Removing the translator and clearing the language keeps one test's language out of the
        // next.
        QCoreApplication::removeTranslator(&MainTranslator);
        MainLanguage.clear();
    }

    void formAndTitle()
    {
        GuiKX38x window;
        // A window that has not been loaded already has its fixed size, with equal minimum and
        // maximum sizes.
        QCOMPARE(window.size(), QSize(595, 235));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(window.windowTitle(), QStringLiteral("MainWindow"));
        QCOMPARE(Child<QLabel>(&window, "lbMisura")->font().pointSize(), 55);
        QCOMPARE(Child<QLabel>(&window, "lbMisura")->geometry(), QRect(5, 30, 320, 95));
        QCOMPARE(Child<QPushButton>(&window, "cmdSave")->text(), QStringLiteral("Save\nMeas"));
        QCOMPARE(Child<QGroupBox>(&window, "Frame6")->title(), QStringLiteral("Correction "));
        QVERIFY(Child<QAction>(&window, "mnuSave")->isCheckable());

        auto loaded = Loaded();
        QVERIFY(loaded);
        // After start-up the title carries the version string and the port in use.
        QCOMPARE(loaded->windowTitle(), QStringLiteral("WinKX380 Series v") + CommonRoutines::VersionString()
                                             + QStringLiteral(" - COM61"));
        QVERIFY(exits->codes.isEmpty());
    }

    void startupState_data()
    {
        QTest::addColumn<float>("rate");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("xyz");
        // The rate is shown with at least one decimal, and with more when it needs them: 2 shows
        // "2.0", 0.25 shows "0.25".
        QTest::newRow("0.1 s, total") << 0.1f << "0.1" << false;
        QTest::newRow("2 s, XYZ") << 2.0f << "2.0" << true;
        QTest::newRow("0.25 s, total") << 0.25f << "0.25" << false;
    }

    void startupState()
    {
        QFETCH(float, rate);
        QFETCH(QString, shown);
        QFETCH(bool, xyz);
        ParamRecord.ReadingRate = rate;
        ParamRecord.XyzMode = xyz;
        // Set to false before start-up, but checked as true afterwards, so start-up turns the
        // minimised view on.
        ParamRecord.MinGuiEnabled = false;
        auto window = Loaded();
        QVERIFY(window);
        QCOMPARE(Child<QLineEdit>(window.get(), "txtRate")->text(), shown);
        QCOMPARE(ProbeState.TotalOnly, !xyz);
        QCOMPARE(Child<QPushButton>(window.get(), "cmdXYZ")->text(), QString(xyz ? "TOT" : "XYZ"));
        QCOMPARE(Child<QLabel>(window.get(), "lbMisura")->isHidden(), xyz);
        QCOMPARE(Child<QLabel>(window.get(), "lbReadTot")->isHidden(), !xyz);
        QVERIFY(Child<QAction>(window.get(), "mnuMinGui")->isChecked());
        QVERIFY(ParamRecord.MinGuiEnabled);
        QVERIFY(Child<QGroupBox>(window.get(), "Frame7")->isHidden());
        QVERIFY(Child<QPushButton>(window.get(), "cmdSave")->isHidden());
        QVERIFY(!Child<QPushButton>(window.get(), "cmdPlot")->isEnabled());
        QVERIFY(!Child<QAction>(window.get(), "mFilter")->isEnabled());
        QCOMPARE(Child<QLabel>(window.get(), "lbFilter")->text(), QStringLiteral("Filter:"));
        // Start-up leaves a trailing space after the caption, unlike the "Bat.:" shown for a cut
        // reply.
        QCOMPARE(ProbeState.BatText, QStringLiteral("Bat.: "));
        QCOMPARE(ProbeLink.PollStep, short(0));

        // A second start-up changes nothing.
        MinGui *minGui = MinGuiWindow;
        // A second FormLoad keeps the same minimised view window.
        window->FormLoad();
        QCOMPARE(MinGuiWindow, minGui);
    }

    void displayColours()
    {
        ParamRecord.Colours[DisplayText] = QColor(10, 20, 30);
        ParamRecord.Colours[DisplayBackground] = QColor(1, 2, 3);
        GuiKX38x window;
        window.Slot_SetDisplay();
        // The colour is packed as red + green × 256 + blue × 65536: 10 + 5120 + 1966080.
        QCOMPARE(DisplayTextRgb, 10 + 20 * 256 + 30 * 65536);
        for (const char *name : {"lbMisura", "lbUnitTot", "lbTAvg", "lbFreq", "lbX"})
            QCOMPARE(Child<QLabel>(&window, name)->palette().color(QPalette::WindowText), QColor(10, 20, 30));
        // The marker labels stay red whatever the display colour is.
        for (const char *name : {"lbLowX", "lbLowY", "lbLowZ", "lbLowM", "lbLowT"})
            QCOMPARE(Child<QLabel>(&window, name)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(Child<QGroupBox>(&window, "frDisplay")->palette().color(QPalette::Window), QColor(1, 2, 3));

        ParamRecord.Colours[DisplayText] = QColor(68, 68, 68);
        window.Slot_SetDisplay();
        // 68 + 68 × 256 + 68 × 65536 = 4473924.
        QCOMPARE(DisplayTextRgb, 4473924);
    }

    void displayMode()
    {
        GuiKX38x window;
        // Passing true shows the axes and returns false; passing false below returns true.
        QCOMPARE(window.SetDisplayMode(true), false);
        QVERIFY(Child<QLabel>(&window, "lbMisura")->isHidden());
        QVERIFY(!Child<QLabel>(&window, "lbReadY")->isHidden());
        QCOMPARE(Child<QPushButton>(&window, "cmdXYZ")->text(), QStringLiteral("TOT"));
        QCOMPARE(window.SetDisplayMode(false), true);
        QVERIFY(!Child<QLabel>(&window, "lbUnit")->isHidden());
        QVERIFY(Child<QLabel>(&window, "lbUnitX")->isHidden());
        QCOMPARE(Child<QPushButton>(&window, "cmdXYZ")->text(), QStringLiteral("XYZ"));
    }

    void languages_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("exitText");
        QTest::addColumn<QString>("rateCaption");
        // The checked entry keeps the English name of the language in every language.
        QTest::newRow("English") << "en" << "English" << "Exit" << "Rate";
        QTest::newRow("German") << "de" << "German" << "Ende" << "Trittfrequenz";
        QTest::newRow("Italian") << "it" << "Italian" << "Esci" << QString::fromUtf8("Velocità");
    }

    void languages()
    {
        QFETCH(QString, code);
        QFETCH(QString, checked);
        QFETCH(QString, exitText);
        QFETCH(QString, rateCaption);
        CommonRoutines::QStringToChars(code, ParamRecord.LanguageCode, LanguageCodeLastIndex);
        ParamRecord.SeparatorIndex = 2;  // the field right after the code
        GuiKX38x window;
        const QList<QAction *> entries = Child<QMenu>(&window, "menuLanguages")->actions();
        QStringList names, checkedNames;
        for (QAction *a : entries) {
            names << a->text();
            if (a->isChecked())
                checkedNames << a->text();
        }
        // The menu order is the same in every language.
        QCOMPARE(names, (QStringList{"German", "English", "Italian"}));
        QCOMPARE(checkedNames, QStringList{checked});
        QCOMPARE(Child<QPushButton>(&window, "cmdExit")->text(), exitText);
        QCOMPARE(Child<QLabel>(&window, "Label2")->text(), rateCaption);
        QCOMPARE(CommonRoutines::CharsToQString(ParamRecord.LanguageCode, LanguageCodeLastIndex), code);
        // Still 2, so setting the language leaves the field after the code unchanged.
        QCOMPARE(ParamRecord.SeparatorIndex, 2);
    }

    void minimisedView_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("Minimized UI on") << true;
        QTest::newRow("Minimized UI off") << false;
    }

    void minimisedView()
    {
        QFETCH(bool, enabled);
        auto window = Loaded();
        QVERIFY(window);
        ParamRecord.MinGuiEnabled = enabled;
        // The open flag marks the averaging window as opened, unlike the battery window below.
        AvgWindowOpen = true;
        AvgWindow->show();
        VoltBatWindow->hide();
        window->FormResize();  // minimised
        QCOMPARE(!MinGuiWindow->isHidden(), enabled);
        // The averaging window is hidden only when the minimised view is enabled.
        QCOMPARE(AvgWindow->isHidden(), enabled);
        QVERIFY(VoltBatWindow->isHidden());  // not opened: left alone
        window->FormResize();  // restored
        QVERIFY(MinGuiWindow->isHidden());
        QVERIFY(!AvgWindow->isHidden());
        // After the second resize the minimised view no longer counts as shown.
        QCOMPARE(window->minGuiShown, false);
    }

    void portThatDoesNotOpen()
    {
        ParamRecord.ComPort = 97;  // no such port in this test's folder
        // A working port on another number, used to show that the window does not fall back to it.
        SimPort other(96);
        MessageBoxAnswerer &answerer = *boxes;
        GuiKX38x window;
        window.FormLoad();
        QCOMPARE(answerer.Count(), 1);
        QCOMPARE(answerer.Seen().at(0).text, QStringLiteral("No COMM PORTs Available"));
        QCOMPARE(answerer.Seen().at(0).icon, QMessageBox::Critical);
        // After the error box the program asks to exit with code 0.
        QCOMPARE(exits->codes, QList<int>{0});
        QVERIFY(window.windowTitle().endsWith(QStringLiteral(" - COM97")));
        // Nothing was written to port 96.
        QCOMPARE(other.Sim().WireLog().size(), size_t(0));
    }

    void averagingWindow()
    {
        // Fills the table the combo box takes its five lengths from.
        SetParamDefaultTables();
        frmAvg avg;
        QSignalSpy changes(&avg, &frmAvg::Signals_changeAverage);
        // Set before show, so the window opens with the third entry, 16, selected.
        avg.avgIndex = 2;
        avg.show();
        auto *box = Child<QComboBox>(&avg, "cbAvg");
        QCOMPARE(box->count(), 5);
        QCOMPARE(box->currentText(), QStringLiteral("16"));
        QCOMPARE(changes.count(), 0);
        avg.hide();
        avg.show();
        // Showing the window a second time does not add the entries again.
        QCOMPARE(box->count(), 5);
        // Selecting the entry that is already current emits nothing.
        box->setCurrentIndex(2);  // already selected
        QCOMPARE(changes.count(), 0);
        box->setCurrentIndex(3);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).value<short>(), short(32));
        // The signal carries the new length, 32, and its index, 3.
        QCOMPARE(changes.at(0).at(1).value<short>(), short(3));
        QVERIFY(avg.isVisible());
        AvgWindowOpen = true;
        QTest::mousePress(Child<QPushButton>(&avg, "cmdClose"), Qt::LeftButton);
        QVERIFY(!AvgWindowOpen);
        QVERIFY(avg.isHidden());
        // The window has no close button in its title bar; it closes only through cmdClose, which
        // also clears the open flag.
        QVERIFY(!(avg.windowFlags() & Qt::WindowCloseButtonHint));
    }

    void batteryVoltageWindow()
    {
        frmVoltBat bat;
        auto *label = Child<QLabel>(&bat, "lbVoltBat");
        // Set before show; the label stays empty at first and is filled by a timer within 3 s.
        bat.voltage = 12.05f;
        bat.show();
        bat.hide();
        bat.show();
        QCOMPARE(label->text(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(label->text(), QStringLiteral("12.05 V"), 3000);
        // Showing the window twice still leaves only one timer.
        QCOMPARE(bat.findChildren<QTimer *>().size(), 1);
        VoltBatWindowOpen = true;
        QTest::mousePress(Child<QPushButton>(&bat, "cmdClose"), Qt::LeftButton);
        QVERIFY(!VoltBatWindowOpen);
        QVERIFY(bat.isHidden());
    }

    void smallWindows()
    {
        frmPBar pbar(nullptr);
        auto *bar = Child<QProgressBar>(&pbar, "PBar");
        QVERIFY(!bar->isTextVisible());
        pbar.SetProgressMaximum(10);
        pbar.SetProgressValue(3);
        QCOMPARE(bar->value(), 3);
        // These title, size and text-visibility checks need no probe.
        QCOMPARE(pbar.windowTitle(), QStringLiteral("WinKX380 - Connection incoming..."));
        QCOMPARE(pbar.size(), QSize(220, 65));

        MinGui mini;
        // The minimised view starts at the top-left corner and shows "Low  " until SetTotalText is
        // called.
        QCOMPARE(mini.pos(), QPoint(0, 0));
        QCOMPARE(Child<QLabel>(&mini, "lbMinTot")->text(), QStringLiteral("Low  "));
        mini.SetTotalText("50.000");
        QCOMPARE(Child<QLabel>(&mini, "lbMinTot")->text(), QStringLiteral("50.000"));
        QCOMPARE(mini.windowTitle(), QStringLiteral("WinKX380 - Total Field"));
    }
};

QTEST_MAIN(TestWindows)
#include "tst_Windows.moc"
