// The address utility through line faults: it keeps running and answering,
// follows its rules for each fault, and shows the probe's values again once
// the fault ends or a new probe is on the same COM name.
#include "CpuTime.h"
#include "MessageBoxAnswerer.h"
#include "SetAddGui.h"
#include "SetAddTestSupport.h"
#include "XPControls.h"
#include "frmPBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>

using kx38x::SimFault;

namespace {

constexpr int kLineClosed = -1;  // the probe's line closes; a new probe comes later

const QString kQuestion = QStringLiteral("KX380 not connected,do you want to switch WinKX380 OFF?\r"
                                         "If No WinKX380 will try to connect to KX380 again.");
const QString kSerialWarning = QStringLiteral("Serial number not correct. Please restart your probe!");

// How the fault ends.
enum class End {
    AfterTime,      // the fault is lifted some seconds after its first query
    AfterQuestion,  // ... once the reconnect question has been answered No
    AfterWarning,   // ... by restarting the probe once the serial warning led to a new series
};

// What the loop does once the fault has ended.
enum class Outcome { Unknown, Cycles, Idle };

// A second identity the probe takes when the fault ends, so that the labels
// can only show it if the utility read the probe again.
kx38x::ProbeIdentity Replaced(kx38x::ProbeIdentity identity)
{
    identity.release = "1.07";
    identity.firmwareDate = "05/19";
    identity.serial = "456CD11234";
    return identity;
}

struct Labels {
    QString release, date, serial;
    static Labels Of(const kx38x::ProbeIdentity &id)
    {
        return {QString::fromStdString(id.release), QString::fromStdString(id.firmwareDate),
                QString::fromStdString(id.serial)};
    }
    static Labels Of(const SetAddGui &gui)
    {
        return {gui.LBFW->text(), gui.LBFWDate->text(), gui.LBSerial->text()};
    }
    bool operator==(const Labels &o) const { return release == o.release && date == o.date && serial == o.serial; }
    QString Text() const { return QStringLiteral("FW %1, date %2, S/N %3").arg(release, date, serial); }
};

}  // namespace

class tst_SetAddFaults : public QObject
{
    Q_OBJECT
private slots:
    void faultMatrix_data();
    void faultMatrix();
};

void tst_SetAddFaults::faultMatrix_data()
{
    // The utility reads one digit of "COM="; every row has a folder of
    // ports of its own.
    QTest::addColumn<int>("com");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("faultMs");     // for End::AfterTime
    QTest::addColumn<int>("newSeries");   // the line looks dead: the progress window is back (1 yes, 0 no, -1 either)
    QTest::addColumn<int>("outcome");     // Outcome::Unknown: either is a rule of the utility

    // Each silent read while online starts a new series; ten failed
    // attempts bring the question.
    QTest::newRow("silent") << 1 << int(SimFault::Silent) << int(End::AfterQuestion) << 0 << 1
                            << int(Outcome::Cycles);
    // A dropped reply is a silent read: a new series, which connects at once.
    QTest::newRow("drop-every-3rd") << 2 << int(SimFault::DropEveryNth) << int(End::AfterTime) << 6000 << 1
                                    << int(Outcome::Cycles);
    // A version reply without its ";" is never complete: as silent.
    QTest::newRow("cut-replies") << 3 << int(SimFault::CutReply) << int(End::AfterQuestion) << 0 << 1
                                 << int(Outcome::Cycles);
    // A version answer of another kind while online: the serial step is
    // skipped and the version asked again (10 s apart: the block's 5 s
    // pass time stays in force).
    QTest::newRow("wrong-letters") << 4 << int(SimFault::WrongLetter) << int(End::AfterTime) << 8000 << 0
                                   << int(Outcome::Cycles);
    // The fourth invalid serial number: warning, switch-off, new series.
    QTest::newRow("invalid-serial") << 5 << int(SimFault::InvalidSerial) << int(End::AfterWarning) << 0 << 1
                                    << int(Outcome::Cycles);
    // Nothing the utility asks for carries a field.
    QTest::newRow("negative-fields") << 6 << int(SimFault::NegativeField) << int(End::AfterTime) << 4000 << 0
                                     << int(Outcome::Cycles);
    // A burst of random bytes: whatever the reader makes of them (a reply
    // of another kind to the serial query leaves the loop idle until Write).
    QTest::newRow("random-bytes") << 7 << int(SimFault::Garbage) << int(End::AfterTime) << 2500 << -1
                                  << int(Outcome::Unknown);
    // A version reply of 16 characters while online: as a wrong letter.
    QTest::newRow("bad-version-length") << 8 << int(SimFault::BadVersionLength) << int(End::AfterTime) << 8000 << 0
                                        << int(Outcome::Cycles);
    // The line goes away (the probe's pty closes, its COM name is gone);
    // a new probe comes on the same COM name after the question.
    QTest::newRow("line-closed") << 9 << kLineClosed << int(End::AfterQuestion) << 0 << 1
                                 << int(Outcome::Cycles);
}

void tst_SetAddFaults::faultMatrix()
{
    QFETCH(int, com);
    QFETCH(int, fault);
    QFETCH(int, end);
    QFETCH(int, faultMs);
    QFETCH(int, newSeries);
    QFETCH(int, outcome);
    const End ending = static_cast<End>(end);

    // The user keeps the utility trying, and confirms every warning.
    QStringList unexpectedBoxes;
    MessageBoxAnswerer answerer;
    ProbeAndUtility rig(com);
    QVERIFY(rig.loaded);
    kx38x::ProbeSimulator *probe = rig.probe;
    SetAddGui &gui = rig.gui;
    const kx38x::ProbeIdentity first = probe->Config().identity;
    const kx38x::ProbeIdentity second = Replaced(first);
    const QString description = QString::fromStdString(first.description);

    answerer.SetOnSeen([&](const MessageBoxAnswerer::SeenBox &box) {
        if (box.text == kQuestion)
            answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::No));
        else if (box.text != kSerialWarning)
            unexpectedBoxes << box.text;
    });
    auto questions = [&] {
        int n = 0;
        for (const MessageBoxAnswerer::SeenBox &box : answerer.Seen())
            n += box.text == kQuestion;
        return n;
    };
    auto warnings = [&] {
        int n = 0;
        for (const MessageBoxAnswerer::SeenBox &box : answerer.Seen())
            n += box.text == kSerialWarning;
        return n;
    };
    auto noBoxOpen = [] { return QApplication::activeModalWidget() == nullptr; };

    // Sampled on every tick of the script, that is whenever the loop lets
    // events through.
    bool faulty = false, finished = false;
    bool seriesStarted = false, endedEarly = false;
    QStringList wrongValues;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QElapsedTimer idleFor;
    bool idle = false;
    LoopScript script(gui, 90000);
    script.Watch([&] {
        if (sinceTick.isValid())
            longestGap = qMax(longestGap, sinceTick.elapsed());
        sinceTick.start();
        if (gui.Ending && !finished)
            endedEarly = true;
        if (faulty && gui.PBarWindow->isVisible() && gui.ConnectTries >= 1 && !gui.ProbeOnline)
            seriesStarted = true;
        if (gui.PollState == 2 && !idle)
            idleFor.start();
        idle = gui.PollState == 2;
        // A label shows nothing or a value of one of the two identities,
        // never another field's text or part of a broken reply.
        const Labels shown = Labels::Of(gui), a = Labels::Of(first), b = Labels::Of(second);
        auto check = [&](const char *name, const QString &value, const QString &x, const QString &y) {
            if (!value.isEmpty() && value != x && value != y && !wrongValues.contains(value))
                wrongValues << QStringLiteral("%1 \"%2\"").arg(QLatin1String(name), value);
        };
        check("LBFW", shown.release, a.release, b.release);
        check("LBFWDate", shown.date, a.date, b.date);
        check("LBSerial", shown.serial, a.serial, b.serial);
        const QString model = gui.LBModel->text().trimmed();
        if (!model.isEmpty() && model != description && !wrongValues.contains(model))
            wrongValues << QStringLiteral("LBModel \"%1\"").arg(model);
    });

    // CPU while nothing is on the line.
    double cpuFrom = -1, cpuTo = -1;
    QElapsedTimer cpuWall, sinceFault;
    qint64 cpuWallMs = 0;
    if (fault == kLineClosed) {
        script.Watch([&] {
            if (faulty && cpuFrom < 0 && sinceFault.elapsed() > 500) {
                cpuFrom = ProcessCpuSeconds();
                cpuWall.start();
            }
        });
    }

    auto liftFault = [&] {
        if (fault == kLineClosed) {
            if (cpuFrom >= 0) {
                cpuTo = ProcessCpuSeconds();
                cpuWallMs = cpuWall.elapsed();
            }
            probe->SetIdentity(second);  // another probe
            if (!probe->Start(rig.ports.Path().toStdString(), com))
                qWarning("new probe: %s", probe->ErrorText().c_str());
        } else {
            probe->SetFault(SimFault::None);
            probe->SetIdentity(second);
            if (ending == End::AfterWarning)
                probe->Reset();  // the user restarts the probe
        }
        faulty = false;
    };

    int framesBeforeFault = 0;
    script.WaitFor("connected", [&] { return gui.BlockRead && Labels::Of(gui) == Labels::Of(first); }, [&] {
        framesBeforeFault = static_cast<int>(probe->WireLog().size());
        faulty = true;
        sinceFault.start();
        if (fault == kLineClosed)
            probe->Stop();
        else
            probe->SetFault(static_cast<SimFault>(fault));
    });
    switch (ending) {
    case End::AfterTime:
        script.WaitFor("a query under the fault", [&] { return int(probe->WireLog().size()) > framesBeforeFault; })
            .After(faultMs, liftFault);
        break;
    case End::AfterQuestion:
        script.WaitFor("the reconnect question answered", [&] { return questions() >= 1 && noBoxOpen(); }, liftFault);
        break;
    case End::AfterWarning:
        script.WaitFor("the serial warning, then a new series",
                       [&] { return warnings() >= 1 && noBoxOpen() && seriesStarted; }, liftFault);
        break;
    }

    // Once the fault has ended, either the probe is read again (the labels
    // show its new values) or the loop waits idle for Write; then the user
    // writes address 00, as the window offers, and the probe is read again.
    Outcome seen = Outcome::Unknown;
    int framesWhenIdle = -1;
    script
        .WaitFor("the probe read again, or the loop idle",
                 [&] {
                     if (Labels::Of(gui) == Labels::Of(second) && gui.ProbeOnline)
                         return true;
                     return idle && idleFor.elapsed() > 3000;
                 },
                 [&] {
                     seen = Labels::Of(gui) == Labels::Of(second) ? Outcome::Cycles : Outcome::Idle;
                     if (seen == Outcome::Idle) {
                         framesWhenIdle = static_cast<int>(probe->WireLog().size());
                         // As a click arrives: from the event loop, not inside this step.
                         QTimer::singleShot(0, &gui, [&] {
                             gui.TBAddress->SetText(QStringLiteral("00"));
                             QTest::mouseClick(gui.CBWrite, Qt::LeftButton);
                         });
                     }
                 })
        .WaitFor("the cycle complete, after the write when idle",
                 [&] {
                     if (seen == Outcome::Idle && probe->CountFrames("#00@I00*") < 1)
                         return false;
                     return Labels::Of(gui) == Labels::Of(second) && gui.ProbeOnline && gui.VersionOk &&
                            !gui.PBarWindow->isVisible();
                 })
        .After(1000, [&] { finished = true; });

    const bool ran = script.Run();
    const QStringList frames = Frames(*probe);
    QVERIFY2(!endedEarly, "the utility ended by itself");
    QVERIFY2(ran, qPrintable(script.Failure() + QStringLiteral("; frames: ") + frames.join(QLatin1Char(' '))));
    // Events went through all along: the longest wait without them is an
    // AtLeast/AtLeastArr of 0.5 s.
    qInfo("longest time without events: %lld ms", longestGap);
    QVERIFY2(longestGap < 2000, qPrintable(QStringLiteral("window unresponsive for %1 ms").arg(longestGap)));
    QVERIFY2(wrongValues.isEmpty(), qPrintable(wrongValues.join(QStringLiteral(", "))));
    QVERIFY2(unexpectedBoxes.isEmpty(), qPrintable(unexpectedBoxes.join(QStringLiteral(" | "))));

    // The rules of the fault.
    if (newSeries >= 0)
        QCOMPARE(seriesStarted, newSeries == 1);
    QCOMPARE(questions() >= 1, ending == End::AfterQuestion);
    QCOMPARE(warnings(), ending == End::AfterWarning ? 1 : 0);
    if (ending == End::AfterWarning) {
        // Four invalid serial numbers (the first and three repeats), then the
        // switch-off.
        const int off = static_cast<int>(frames.indexOf(QStringLiteral("#00!*")));
        QVERIFY2(off >= 4, qPrintable(frames.join(QLatin1Char(' '))));
        QCOMPARE(frames.mid(off - 4, 4), QStringList(4, QStringLiteral("#00?s*")));
        QCOMPARE(gui.SerialRetries, short(0));
    }
    if (outcome != int(Outcome::Unknown))
        QCOMPARE(int(seen), outcome);

    // Back to normal: the probe's values in the window. The model text is
    // read once per run.
    QCOMPARE(gui.LBModel->text().trimmed(), description);
    QCOMPARE(Labels::Of(gui).Text(), Labels::Of(second).Text());
    QVERIFY(gui.ProbeOnline);
    if (seen == Outcome::Idle) {
        // Nothing went out while idle; the address change came first.
        const QStringList afterIdle = frames.mid(framesWhenIdle);
        QCOMPARE(afterIdle.mid(0, 2), (QStringList{"#00@c*", "#00@I00*"}));
    }

    if (fault == kLineClosed) {
        // The port was opened again, on the new probe's line.
        QCOMPARE(gui.MSComm1.DevicePath(), QString::fromStdString(probe->SlavePath()));
        QVERIFY(cpuFrom >= 0 && cpuTo >= cpuFrom && cpuWallMs > 0);
        const double share = (cpuTo - cpuFrom) / (double(cpuWallMs) / 1000.0);
        // A few per cent, the test's timers and the probe's thread included;
        // the bound is loose for a shared machine but catches a wait that spins.
        qInfo("CPU while the line is dead: %.1f %% of one core over %.1f s", share * 100, cpuWallMs / 1000.0);
        QVERIFY2(share < 0.25, qPrintable(QStringLiteral("CPU %1 of a core").arg(share)));
    }
}

QTEST_MAIN(tst_SetAddFaults)
#include "tst_SetAddFaults.moc"
