// Message boxes and the dialogs that Qt builds are drawn as Qt draws them:
// the fitting of the program's own form texts leaves their labels at their
// own sizes. The program runs as it starts, with the fitting set up.
//
// Each test function runs in a process of its own (ctest names one function
// per run): the language change ends the program.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QtTest>

#include "CommonRoutines.h"
#include "FormTexts.h"
#include "GuiKX38x.h"
#include "MessageBoxAnswerer.h"
#include "ParamRecord.h"
#include "ProgramRun.h"
#include "Settings.h"

extern Settings *SettingsWindow;

namespace {

QString Sizes(const MessageBoxAnswerer::SeenBox &box)
{
    QStringList out;
    for (const auto &label : box.labels)
        out << QStringLiteral("\"%1\" %2 pt").arg(QString(label.first).replace(QLatin1Char('\r'), QLatin1Char('|'))).arg(label.second);
    return out.join(QStringLiteral(", "));
}

}  // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FormTexts::SetUp(); }  // as the program starts
    void restartNotice_data();
    void restartNotice();
    void colourDialog();
};

void QtDialogsTest::restartNotice_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("German") << "de";
    QTest::newRow("Italian") << "it";
    QTest::newRow("English") << "en";
}

void QtDialogsTest::restartNotice()
{
    // Its two lines are joined by a CR; the box draws them at the
    // application font's size.
    QFETCH(QString, chosen);
    ProgramRun run;
    CommonRoutines::QStringToChars(chosen == "de" ? "it" : "de", ParamRecord.LanguageCode, LanguageCodeLastIndex);
    QVERIFY(run.Open());
    MessageBoxAnswerer answerer;
    QAction *choice = LanguageEntry(run, chosen);
    QVERIFY(choice);
    run.Step("measuring", [&] { return Measuring(run); }, [&] { choice->trigger(); });
    QVERIFY2(run.Run(15000), qPrintable(run.FailedStep()));

    QCOMPARE(answerer.Count(), 1);
    const MessageBoxAnswerer::SeenBox box = answerer.Seen()[0];
    QVERIFY(box.text.contains(QLatin1Char('\r')));
    QVERIFY(!box.labels.isEmpty());
    for (const auto &label : box.labels)
        QVERIFY2(label.second == QApplication::font().pointSizeF(), qPrintable(Sizes(box)));
}

void QtDialogsTest::colourDialog()
{
    // The colour dialog of the settings window: its captions (Red:, Green:,
    // HTML: ...) all at one size.
    ProgramRun run;
    QVERIFY(run.Open());
    MessageBoxAnswerer answerer;
    run.Step("measuring", [&] { return Measuring(run); },
             [&] {
                 Child<QAction>(run.Window(), "mnuSettings")->trigger();
                 QTest::mousePress(Child<QAbstractButton>(SettingsWindow, "cmdTraceT"), Qt::LeftButton);
             });
    QVERIFY2(run.Run(15000), qPrintable(run.FailedStep()));

    QCOMPARE(answerer.Count(), 1);
    const MessageBoxAnswerer::SeenBox box = answerer.Seen()[0];
    QCOMPARE(box.className, QStringLiteral("QColorDialog"));
    QVERIFY(box.labels.size() > 5);
    for (const auto &label : box.labels)
        QVERIFY2(label.second == box.labels[0].second, qPrintable(Sizes(box)));
}

QTEST_MAIN(QtDialogsTest)
#include "tst_qt_dialogs.moc"
