// The address change against the virtual probe: the frames it sends, the
// serial query at the new address, its refusals and the old firmware.
#include "MessageBoxAnswerer.h"
#include "SetAddGui.h"
#include "SetAddTestSupport.h"
#include "frmPBar.h"
#include "XPControls.h"

#include <QLabel>
#include <QtTest>

namespace {

// The model label is filled only after the probe has answered, so a non-empty label means a probe
// was found.
bool Connected(const SetAddGui &gui) { return !gui.LBModel->text().isEmpty(); }

// The Enter and click paths both start the write; AddressChange covers both.
void TypeAndWrite(SetAddGui &gui, const QString &typed, bool viaEnter)
{
    gui.TBAddress->SetText(typed);
    if (viaEnter)
        QTest::keyClick(gui.TBAddress, Qt::Key_Return);
    else
        QTest::mouseClick(gui.CBWrite, Qt::LeftButton);
}

}  // namespace

class tst_SetAddAddress : public QObject
{
    Q_OBJECT
private slots:
    void AddressChange_data();
    void AddressChange();
    void OutOfRange_data();
    void OutOfRange();
    void OldFirmware_data();
    void OldFirmware();
};

void tst_SetAddAddress::AddressChange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("viaEnter");
    QTest::addColumn<bool>("duringRead");  // pressed while the first serial reply is read
    QTest::addColumn<bool>("storingError");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("probeAddress");  // stored in the probe afterwards

    // The expected address is the typed text cut to two digits: "5" becomes "05" and "123" becomes
    // "23".
    QTest::newRow("5 by click") << "5" << false << false << false << "05" << "05";
    QTest::newRow("123 by Enter") << "123" << true << false << false << "23" << "23";
    QTest::newRow("during a read") << "42" << false << true << false << "42" << "42";
    // After an ERR answer the box still shows 07 while the probe keeps 00.
    QTest::newRow("ERR answer") << "07" << false << false << true << "07" << "00";
}

void tst_SetAddAddress::AddressChange()
{
    QFETCH(QString, typed);
    QFETCH(bool, viaEnter);
    QFETCH(bool, duringRead);
    QFETCH(bool, storingError);
    QFETCH(QString, shown);
    QFETCH(QString, probeAddress);

    ProbeAndUtility rig(1);
    QVERIFY(rig.loaded);
    kx38x::ProbeSimulator *probe = rig.probe;
    SetAddGui &gui = rig.gui;
    MessageBoxAnswerer answerer;

    // The frame the utility sends at its new address, e.g. "#05?s*" for shown "05".
    const QString newSerialQuery = QStringLiteral("#%1?s*").arg(shown);
    bool written = false;
    bool wentOffline = false;
    LoopScript script(gui, 20000);
    // `wentOffline` latches true if any tick after the write sees the loop offline.
    script.Watch([&] { wentOffline = wentOffline || (written && !gui.ProbeOnline); });
    script
        .WaitFor("connected", [&] { return duringRead ? probe->CountFrames("#00?s*") >= 1 : Connected(gui); }, [&] {
            if (storingError)
                probe->SetFault(kx38x::SimFault::AddressError);
            TypeAndWrite(gui, typed, viaEnter);
            written = true;
        })
        .WaitFor("serial query at the new address", [&] { return probe->CountFrames(newSerialQuery.toStdString()) >= 1; })
        .After(1500);
    QVERIFY2(script.Run(), qPrintable(script.Failure()));

    QCOMPARE(gui.TBAddress->Text(), shown);
    QCOMPARE(gui.SerialQuery, newSerialQuery);
    QCOMPARE(QString::fromStdString(probe->BusAddress()), probeAddress);

    const QStringList frames = Frames(*probe);
    const int unlock = static_cast<int>(frames.indexOf(QStringLiteral("#00@c*")));
    QVERIFY2(unlock >= 0, qPrintable(frames.join(' ')));
    // Right after the single unlock come the store of the shown address and the serial query at
    // the new address.
    QCOMPARE(frames.mid(unlock, 3), (QStringList{"#00@c*", "#00@I" + shown + "*", newSerialQuery}));
    QCOMPARE(frames.count(QStringLiteral("#00@c*")), 1);
    if (duringRead) {
        // Held back until the running read had handled the serial reply.
        QCOMPARE(frames.at(unlock - 1), QStringLiteral("#00?s*"));
        const std::vector<kx38x::WireLogEntry> log = probe->WireLog();
        // A gap of at least 0.09 s after the serial query shows that the unlock waited for the
        // reply; the serial label then holds the number read first.
        QVERIFY(log[unlock].seconds - log[unlock - 1].seconds >= 0.09);
        QCOMPARE(gui.LBSerial->text(), QStringLiteral("123AB01234"));
    }

    if (storingError) {
        QCOMPARE(answerer.Count(), 1);
        QCOMPARE(answerer.Seen().first().text, QStringLiteral("Error occurred in storing mode, try again."));
        QCOMPARE(answerer.Seen().first().title, QStringLiteral("Warning"));
        QCOMPARE(answerer.Seen().first().icon, QMessageBox::Warning);
    } else {
        QCOMPARE(answerer.Count(), 0);
        // The probe answered at its new address: the loop stayed online.
        QVERIFY(!wentOffline);
        // The progress window is hidden again once the change is done.
        QVERIFY(!gui.PBarWindow->isVisible());
    }
}

void tst_SetAddAddress::OutOfRange_data()
{
    QTest::addColumn<QString>("typed");
    // Each row fails a different way: a negative number, no digits, empty, and a leading blank.
    QTest::newRow("-1") << "-1";
    QTest::newRow("ab") << "ab";
    QTest::newRow("empty") << "";
    QTest::newRow("blank and digit") << " 5";
}

void tst_SetAddAddress::OutOfRange()
{
    QFETCH(QString, typed);
    ProbeAndUtility rig(2);
    QVERIFY(rig.loaded);
    kx38x::ProbeSimulator *probe = rig.probe;
    SetAddGui &gui = rig.gui;
    MessageBoxAnswerer answerer;

    LoopScript script(gui, 10000);
    script.WaitFor("window shown", [&] { return gui.isVisible(); }, [&] { TypeAndWrite(gui, typed, false); })
        .After(300);
    QVERIFY2(script.Run(), qPrintable(script.Failure()));

    QCOMPARE(answerer.Count(), 1);
    const MessageBoxAnswerer::SeenBox box = answerer.Seen().first();
    QCOMPARE(box.text, QStringLiteral(" Address out of range. KX380 accepts addresses from 00 (Reserved to broadcast) to 99."));
    QCOMPARE(box.title, QStringLiteral("Warning"));
    QCOMPARE(box.icon, QMessageBox::Information);
    // The box is reset to 00 and selected, so the next typing replaces it.
    QCOMPARE(gui.TBAddress->Text(), QStringLiteral("00"));
    QCOMPARE(gui.TBAddress->selectedText(), QStringLiteral("00"));
    QCOMPARE(gui.SerialQuery, QStringLiteral("#00?s*"));
    // '@' marks the write commands ("#00@c*", "#00@I..*"); none of them may be sent.
    for (const QString &frame : Frames(*probe))
        QVERIFY2(!frame.contains(QLatin1Char('@')), qPrintable(frame));
}

void tst_SetAddAddress::OldFirmware_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<bool>("refused");
    // 1.01 is refused and 1.02 accepted.
    QTest::newRow("1.01") << "1.01" << true;
    QTest::newRow("1.02") << "1.02" << false;
}

void tst_SetAddAddress::OldFirmware()
{
    QFETCH(QString, release);
    QFETCH(bool, refused);
    kx38x::ProbeSimConfig config;
    config.identity.release = release.toStdString();
    ProbeAndUtility rig(3, config);
    QVERIFY(rig.loaded);
    SetAddGui &gui = rig.gui;
    MessageBoxAnswerer answerer;

    LoopScript script(gui, 15000);
    // Reading goes on after the message: the serial number still comes.
    script.WaitFor("serial number shown", [&] { return !gui.LBSerial->text().isEmpty(); });
    QVERIFY2(script.Run(), qPrintable(script.Failure()));

    QCOMPARE(gui.LBFW->text(), release);
    QCOMPARE(answerer.Count(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE(answerer.Seen().first().text, QStringLiteral("This KX380 version not supports address changeing."));
        QCOMPARE(answerer.Seen().first().title, QStringLiteral("Warning!"));
        QCOMPARE(answerer.Seen().first().icon, QMessageBox::Warning);
    }
    // When refused, the address frame, its box and the write button are all disabled.
    QCOMPARE(gui.FRAddress->isEnabled(), !refused);
    QCOMPARE(gui.TBAddress->isEnabled(), !refused);
    QCOMPARE(gui.CBWrite->isEnabled(), !refused);
}

QTEST_MAIN(tst_SetAddAddress)
#include "tst_SetAddAddress.moc"
