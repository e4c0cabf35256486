// The measurement program's poll loop through line faults: it keeps
// running, follows its rules for each fault and takes readings again once
// the fault ends or a probe is back on the same COM name.
#include <QElapsedTimer>
#include <QtTest>

#include "CpuTime.h"
#include "LiveFixture.h"
#include "MessageBoxAnswerer.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "ProbeState.h"
#include "SimPort.h"
#include "TempWorkDir.h"

using kx38x::SimFault;

namespace {

constexpr int kCom = 61;
constexpr int kLineClosed = -1;  // the probe ends, a new one starts later

}  // namespace

class TestAppFaults : public LiveTest {
    Q_OBJECT

private slots:
    void init() { BeginTest(); }

    void cleanup() { EndTest(); }

    void faultMatrix_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("reconnects");  // the fault silences the link
        QTest::addColumn<int>("faultMs");
        // The query whose replies carry the fault ("" any). Serial number
        // and version are asked only while connecting: those faults are on
        // from the probe's start, so that they meet the initialisation.
        QTest::addColumn<QString>("carriedBy");
        QTest::addColumn<bool>("fromStart");
        const QString any;
        // A silent link is given up after ten reading steps of about 1 s.
        QTest::newRow("silent probe") << int(SimFault::Silent) << true << 15000 << any << false;
        QTest::newRow("every 3rd reply dropped") << int(SimFault::DropEveryNth) << false << 3000 << any << false;
        QTest::newRow("replies cut short") << int(SimFault::CutReply) << false << 3000 << any << false;
        QTest::newRow("wrong letters") << int(SimFault::WrongLetter) << false << 3000 << any << false;
        QTest::newRow("invalid serial numbers")
            << int(SimFault::InvalidSerial) << false << 3000 << QStringLiteral("#00?s*") << true;
        QTest::newRow("negative fields") << int(SimFault::NegativeField) << false << 3000 << any << false;
        QTest::newRow("random bytes") << int(SimFault::Garbage) << false << 3000 << any << false;
        QTest::newRow("version of wrong length")
            << int(SimFault::BadVersionLength) << false << 3000 << QStringLiteral("#00?v*") << true;
        QTest::newRow("line closed, new probe later") << kLineClosed << true << 15000 << any << false;
    }

    // Readings (unless the fault is on from the start), then the fault for a
    // few seconds, then readings again.
    void faultMatrix()
    {
        QFETCH(int, fault);
        QFETCH(bool, reconnects);
        QFETCH(int, faultMs);
        QFETCH(QString, carriedBy);
        QFETCH(bool, fromStart);
        ParamRecord.ReadingRate = 0.2f;
        ParamRecord.ComPort = kCom;
        kx38x::ProbeSimConfig config;
        config.pacing = false;
        if (fromStart)
            config.fault = static_cast<SimFault>(fault);
        sim = std::make_unique<SimPort>(kCom, config);
        QVERIFY2(sim->Started(), qPrintable(sim->Error()));
        window = std::make_unique<GuiKX38x>();
        window->FormLoad();
        // The reconnect question, should a series run out: try again.
        for (int i = 0; i < 5; ++i)
            boxes->Queue(MessageBoxAnswerer::Button(QMessageBox::Yes));
        boxes->SetOnSeen([this](const MessageBoxAnswerer::SeenBox &box) {
            if (box.text.startsWith(QStringLiteral("Serial number not correct")))
                return;
            if (!box.text.startsWith(QStringLiteral("KX380 not connected")))
                qWarning("unexpected box: %s", qPrintable(box.text));
        });

        enum Phase { Clean, Faulty, Cleared } phase = fromStart ? Faulty : Clean;
        QElapsedTimer since;
        since.start();
        // Wire log entries from faultFrom on were answered with the fault on,
        // up to faultedQueries counted at its end.
        size_t faultFrom = 0;
        int faultedQueries = 0;
        bool seriesStarted = false;
        int readingsAtClear = 0;
        double cpuFrom = -1, cpuTo = -1;
        QElapsedTimer cpuWall;
        qint64 cpuWallMs = 0;
        const bool held = RunPollLoop(
            *window,
            [&]() {
                switch (phase) {
                case Clean:
                    if (Sim().ReadingsSent() >= 3) {
                        phase = Faulty;
                        since.start();
                        if (fault == kLineClosed) {
                            Sim().Stop();
                        } else {
                            Sim().SetFault(static_cast<SimFault>(fault));
                            faultFrom = Sim().WireLog().size();
                        }
                    }
                    return false;
                case Faulty:
                    if (ProbeLink.ConnectAttempts > 0)
                        seriesStarted = true;
                    if (fault == kLineClosed) {
                        // CPU while nothing is on the line.
                        if (cpuFrom < 0 && since.elapsed() > 500) {
                            cpuFrom = ProcessCpuSeconds();
                            cpuWall.start();
                        }
                        if (cpuFrom >= 0 && cpuTo < 0 && since.elapsed() > faultMs - 500) {
                            cpuTo = ProcessCpuSeconds();
                            cpuWallMs = cpuWall.elapsed();
                        }
                    }
                    if (since.elapsed() > faultMs) {
                        phase = Cleared;
                        if (fault == kLineClosed) {
                            if (!Sim().Start(sim->Folder().toStdString(), kCom))
                                qFatal("restart: %s", Sim().ErrorText().c_str());
                        } else {
                            const std::vector<kx38x::WireLogEntry> log = Sim().WireLog();
                            for (size_t i = faultFrom; i < log.size(); ++i)
                                if (carriedBy.isEmpty() || log[i].frame == carriedBy.toStdString())
                                    ++faultedQueries;
                            Sim().SetFault(SimFault::None);
                            // The user restarts a probe that the program
                            // switched off, as its warning asks.
                            if (Sim().SwitchedOff())
                                Sim().Reset();
                            readingsAtClear = Sim().ReadingsSent();
                        }
                    }
                    return false;
                case Cleared:
                    return Sim().ReadingsSent() >= readingsAtClear + 3 && ProbeState.Connected;
                }
                return false;
            },
            90000);
        QVERIFY2(held, "no readings after the fault ended");
        QVERIFY(exits->codes.isEmpty());
        if (fault != kLineClosed)
            QVERIFY2(faultedQueries > 0, "no reply carried the fault");
        if (reconnects)
            QVERIFY2(seriesStarted, "no connection series while the link was silent");
        if (fault == kLineClosed) {
            QVERIFY(cpuFrom >= 0 && cpuTo >= cpuFrom);
            const double share = (cpuTo - cpuFrom) / (double(cpuWallMs) / 1000.0);
            // A few per cent, the test's own timers included; the bound is
            // loose for a loaded machine but catches a loop that spins.
            qInfo("CPU while the line is dead: %.1f %% of one core", share * 100);
            QVERIFY2(share < 0.25, qPrintable(QStringLiteral("CPU %1 of a core").arg(share)));
        }
    }
};

QTEST_MAIN(TestAppFaults)
#include "tst_AppFaults.moc"
