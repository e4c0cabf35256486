// The address utility's polling loop against the virtual probe: the
// three-pass cycle and its timing, the serial-number checks, a probe that
// stops answering, and the exits.
#include "FormTexts.h"
#include "MessageBoxAnswerer.h"
#include "SetAddGui.h"
#include "SetAddTestSupport.h"
#include "frmPBar.h"
#include "PBarControl.h"
#include "XPControls.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

namespace {

bool Connected(const SetAddGui &gui) { return !gui.LBModel->text().isEmpty(); }

// What the progress window does: "show", "hide" and every new bar value.
class ProgressLog : public QObject
{
public:
    explicit ProgressLog(frmPBar &window)
    {
        window.installEventFilter(this);
        connect(window.PBar, &QProgressBar::valueChanged, this, [this](int value) { log << QString::number(value); });
    }
    QString Text() const { return log.join(QLatin1Char(' ')); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            log << QStringLiteral("show");
        else if (event->type() == QEvent::Hide)
            log << QStringLiteral("hide");
        return QObject::eventFilter(watched, event);
    }

private:
    QStringList log;
};

}  // namespace

class tst_SetAddPoll : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { FormTexts::SetUp(); }  // as the utility starts
    void Cycle();
    void InvalidSerial();
    void BadVersionWhileOnline();
    void WriteWhileConnecting();
    void LostProbe();
    void Exit_data();
    void Exit();
};

void tst_SetAddPoll::Cycle()
{
    kx38x::ProbeSimConfig config;
    config.identity.serial = "123ab01234";
    ProbeAndUtility rig(1, config);
    QVERIFY(rig.loaded);
    kx38x::ProbeSimulator *probe = rig.probe;
    SetAddGui &gui = rig.gui;
    MessageBoxAnswerer answerer;

    ProgressLog progress(*gui.PBarWindow);
    LoopScript script(gui, 20000);
    script.WaitFor("third version query", [&] { return probe->CountFrames("#00?v*") >= 3; }).After(400);
    QVERIFY2(script.Run(), qPrintable(script.Failure()));

    QCOMPARE(answerer.Count(), 0);
    QCOMPARE(progress.Text(), QStringLiteral("show 1 hide"));
    QCOMPARE(gui.LBFW->text(), QStringLiteral("1.05"));
    QCOMPARE(gui.LBFWDate->text(), QStringLiteral("03/18"));
    QCOMPARE(gui.LBSerial->text(), QStringLiteral("123ab01234"));  // as received
    QCOMPARE(gui.LBModel->text().trimmed(), QString::fromStdString(config.identity.description));

    // Version, serial, block; 5 s on a version/serial pair and a silent pass,
    // one a second; the unload's version query last.
    const QStringList expected = {"#00?v*", "#00?s*", "#00?P*", "#00?v*", "#00?s*", "#00?v*", "#00?v*"};
    QCOMPARE(Frames(*probe), expected);

    const std::vector<kx38x::WireLogEntry> log = probe->WireLog();
    // Each pass starts a second (5 s after the block) after the one before;
    // the version query goes out 200 ms into its pass.
    const double gaps[] = {0.8, 1.0, 5.2, 0.8, 2.2};
    for (int i = 0; i < 5; ++i) {
        const double gap = log[i + 1].seconds - log[i].seconds;
        QVERIFY2(qAbs(gap - gaps[i]) < 0.2,
                 qPrintable(QStringLiteral("gap %1: %2 s, expected %3 s").arg(i).arg(gap).arg(gaps[i])));
    }
    QVERIFY(script.Ended());
}

void tst_SetAddPoll::InvalidSerial()
{
    kx38x::ProbeSimConfig config;
    config.fault = kx38x::SimFault::InvalidSerial;
    ProbeAndUtility rig(2, config);
    QVERIFY(rig.loaded);
    kx38x::ProbeSimulator *probe = rig.probe;
    SetAddGui &gui = rig.gui;
    MessageBoxAnswerer answerer;

    LoopScript script(gui, 20000);
    script.WaitFor("the warning", [&] { return answerer.Count() >= 1; })
        .WaitFor("a new connection series", [&] { return gui.PBarWindow->isVisible() && gui.ConnectTries == 1; });
    QVERIFY2(script.Run(), qPrintable(script.Failure()));

    QCOMPARE(answerer.Count(), 1);
    QCOMPARE(answerer.Seen().first().text, QStringLiteral("Serial number not correct. Please restart your probe!"));
    QCOMPARE(answerer.Seen().first().title, QStringLiteral("Warning"));
    QCOMPARE(answerer.Seen().first().icon, QMessageBox::Warning);
    QVERIFY(gui.LBSerial->text().isEmpty());
    QCOMPARE(gui.SerialRetries, short(0));

    const QStringList frames = Frames(*probe);
    const QStringList head = {"#00?v*", "#00?s*", "#00?s*", "#00?s*", "#00?s*", "#00!*", "#00?v*"};
    QCOMPARE(frames.mid(0, head.size()), head);
    QVERIFY(!frames.contains(QStringLiteral("#00?P*")));
}

void tst_SetAddPoll::BadVersionWhileOnline()
{
    ProbeAndUtility rig(5);
    QVERIFY(rig.loaded);
    kx38x::ProbeSimulator *probe = rig.probe;
    SetAddGui &gui = rig.gui;

    QString fwDuringFault, dateDuringFault;
    bool versionOkDuringFault = true;
    LoopScript script(gui, 45000);
    script.WaitFor("connected", [&] { return Connected(gui); },
                   [&] { probe->SetFault(kx38x::SimFault::BadVersionLength); })
        // A bad reply leaves the 5 s of the block in force: the version is
        // asked again every other pass, 10 s apart.
        .WaitFor("two bad version replies", [&] { return probe->CountFrames("#00?v*") >= 3; },
                 [&] {
                     fwDuringFault = gui.LBFW->text();
                     dateDuringFault = gui.LBFWDate->text();
                     versionOkDuringFault = gui.VersionOk;
                     probe->SetFault(kx38x::SimFault::None);
                 })
        .WaitFor("the serial number asked again", [&] { return probe->CountFrames("#00?s*") >= 2; })
        .After(300);
    QVERIFY2(script.Run(), qPrintable(script.Failure() + QLatin1Char(' ') + Frames(*probe).join(QLatin1Char(' '))));

    // A version reply one byte short changes no label, and the serial step
    // sends nothing: the version is asked again until a valid reply comes,
    // and the cycle goes on from there.
    QCOMPARE(fwDuringFault, QStringLiteral("1.05"));
    QCOMPARE(dateDuringFault, QStringLiteral("03/18"));
    QVERIFY(!versionOkDuringFault);
    QVERIFY(gui.VersionOk);
    const QStringList frames = Frames(*probe);
    const QStringList expected = {"#00?v*", "#00?s*", "#00?P*", "#00?v*", "#00?v*", "#00?v*", "#00?s*"};
    QCOMPARE(frames.mid(0, expected.size()), expected);
}

// Write pressed while the probe does not answer yet: the serial step has no
// valid version reply, and the connection series goes on until the probe
// answers.
void tst_SetAddPoll::WriteWhileConnecting()
{
    kx38x::ProbeSimConfig config;
    config.fault = kx38x::SimFault::Silent;
    ProbeAndUtility rig(6, config);
    QVERIFY(rig.loaded);
    kx38x::ProbeSimulator *probe = rig.probe;
    SetAddGui &gui = rig.gui;

    LoopScript script(gui, 30000);
    script.WaitFor("the second try's query", [&] { return probe->CountFrames("#00?v*") >= 2; },
                   [&] {
                       // As a click arrives: from the event loop.
                       QTimer::singleShot(0, &gui, [&] {
                           gui.TBAddress->SetText(QStringLiteral("00"));
                           QTest::mouseClick(gui.CBWrite, Qt::LeftButton);
                       });
                   })
        .WaitFor("the address sent", [&] { return probe->CountFrames("#00@I00*") >= 1; },
                 [&] { probe->SetFault(kx38x::SimFault::None); })
        .WaitFor("connected", [&] { return Connected(gui) && gui.ProbeOnline; })
        .After(300);
    QVERIFY2(script.Run(), qPrintable(script.Failure() + QLatin1Char(' ') + Frames(*probe).join(QLatin1Char(' '))));
    QCOMPARE(gui.LBFW->text(), QStringLiteral("1.05"));
    QVERIFY(gui.ConnectTries < 10);
}

void tst_SetAddPoll::LostProbe()
{
    ProbeAndUtility rig(3);
    QVERIFY(rig.loaded);
    kx38x::ProbeSimulator *probe = rig.probe;
    SetAddGui &gui = rig.gui;
    MessageBoxAnswerer answerer;
    answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::No));
    answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::Yes));

    ProgressLog progress(*gui.PBarWindow);
    LoopScript script(gui, 45000);
    script.WaitFor("connected", [&] { return Connected(gui); }, [&] { probe->SetFault(kx38x::SimFault::Silent); })
        .WaitFor("the program ends", [] { return false; });
    script.Run();
    QVERIFY2(script.Failure().isEmpty(), qPrintable(script.Failure()));
    QVERIFY(script.Ended());

    QCOMPARE(answerer.Count(), 2);
    for (const MessageBoxAnswerer::SeenBox &box : answerer.Seen()) {
        QCOMPARE(box.title, QStringLiteral("Warning"));
        QCOMPARE(box.text, QStringLiteral("KX380 not connected,do you want to switch WinKX380 OFF?\r"
                                          "If No WinKX380 will try to connect to KX380 again."));
        // The box is Qt's own: its two lines (joined by the CR) are drawn at
        // the application font's size, not fitted like the form's texts.
        QVERIFY(!box.labels.isEmpty());
        for (const auto &label : box.labels)
            QCOMPARE(label.second, QApplication::font().pointSizeF());
    }
    // The connection at the first attempt; then, the line silent, a series
    // of ten (its 1 is the value the bar still holds); No hides the window
    // and a new series starts at 1; Yes ends the program.
    QCOMPARE(progress.Text(), QStringLiteral("show 1 hide show 2 3 4 5 6 7 8 9 10 hide show 1 2 3 4 5 6 7 8 9 10 hide"));
    QCOMPARE(Frames(*probe).last(), QStringLiteral("#00?v*"));
}

void tst_SetAddPoll::Exit_data()
{
    QTest::addColumn<bool>("viaButton");
    QTest::newRow("Exit button") << true;
    QTest::newRow("window closed") << false;
}

void tst_SetAddPoll::Exit()
{
    QFETCH(bool, viaButton);
    ProbeAndUtility rig(4);
    QVERIFY(rig.loaded);
    kx38x::ProbeSimulator *probe = rig.probe;
    SetAddGui &gui = rig.gui;

    int framesBefore = -1;
    LoopScript script(gui, 15000);
    script.WaitFor("serial number shown", [&] { return !gui.LBSerial->text().isEmpty(); }, [&] {
        framesBefore = static_cast<int>(probe->WireLog().size());
        if (viaButton)
            QTest::mouseClick(gui.CBExit, Qt::LeftButton);
        else
            gui.close();
    });
    QVERIFY2(script.Run(), qPrintable(script.Failure()));
    QVERIFY(script.Ended());
    QVERIFY(!gui.isVisible());
    QVERIFY(!gui.PBarWindow->isVisible());

    // Nothing more goes out once the window is gone.
    QTest::qWait(1500);
    const QStringList frames = Frames(*probe);
    QCOMPARE(frames.size(), framesBefore + 1);
    QCOMPARE(frames.last(), QStringLiteral("#00?v*"));
}

QTEST_MAIN(tst_SetAddPoll)
#include "tst_SetAddPoll.moc"
