// No reading lost between the probe and the measurements log's text file.
//
// The measurement program runs against the virtual probe with the log
// started, through dropped, cut and garbled replies, a pause of the log, a
// silent probe that runs a connection series out, and a line that closes
// and comes back with a new probe on the same COM name (the reconnect
// question answered Yes each time). Then Stop saves the log through the
// program's own question and save dialog.
//
// Every reading the program accepts leaves its mark: the decoders take the
// time right after it (PreviousReadingTime), and that time is the time
// stamp of the next record. So the test notes each accepted reading, with
// whether the log was running, and knows the exact data lines the file
// must hold, stamp by stamp. The probe's fields are fixed and nothing is
// averaged, so a reading made of the probe's own reply shows exactly its
// fields; those must match the well-formed readings the probe sent, one
// for one (random bytes may now and then pass for a reading as well; they
// are counted apart). Once in total mode, once in XYZ mode.
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPort>
#include <QtTest>

#include <cmath>

#include "CommonRoutines.h"
#include "LiveFixture.h"
#include "MessageBoxAnswerer.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "ProbeState.h"
#include "SimPort.h"
#include "TempWorkDir.h"
#include "chart.h"

extern chart *ChartWindow;

using kx38x::SimFault;

namespace {

constexpr int kTotalCom = 81;
constexpr int kXyzCom = 82;
// The probe's fields, V/m; the total is as the program takes it from the axes.
constexpr float kTotal = 50.0f;  // "T" carries 2500.0
constexpr float kX = 30.0f, kY = 30.0f, kZ = 26.4575f;
const float kAxesTotal = float(std::sqrt(double(kX) * kX + double(kY) * kY + double(kZ) * kZ));

// One reading the program accepted.
struct Accepted {
    QTime stampBefore;  // the previous reading's time: the stamp of its record
    bool logRunning;    // ChartRunning when it was handled
    bool logPaused;     // ChartPaused when it was handled
    bool probeReading;  // the probe's own value (not bytes that passed for one)
};

// A record the saved file must hold.
struct ExpectedLine {
    QString stamp;
    bool afterPause;
    bool probeReading;
};

QList<QByteArray> FileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<QByteArray> lines;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        lines << line;
    }
    return lines;
}

QPushButton *ButtonOf(QWidget *window, const char *name)
{
    auto *button = window->findChild<QPushButton *>(QLatin1String(name));
    if (!button)
        qFatal("no button %s", name);
    return button;
}

}  // namespace

class TestNoDataLost : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        ResetProgramState();
    }

    void everyAcceptedReadingIsSaved_data();
    void everyAcceptedReadingIsSaved();
};

void TestNoDataLost::everyAcceptedReadingIsSaved_data()
{
    QTest::addColumn<bool>("xyz");
    QTest::addColumn<int>("com");
    QTest::newRow("total") << false << kTotalCom;
    QTest::newRow("xyz") << true << kXyzCom;
}

void TestNoDataLost::everyAcceptedReadingIsSaved()
{
    QFETCH(bool, xyz);
    QFETCH(int, com);
    TempWorkDir work;
    ExitRecorder exits;
    ParamRecord.ReadingRate = 0.2f;
    ParamRecord.ComPort = com;
    ParamRecord.XyzMode = xyz;
    ParamRecord.AverageIndex = 0;  // no averaging: a shown total is the reading itself
    ParamRecord.AverageCount = 1;
    ParamRecord.SeparatorIndex = 1;
    kx38x::ProbeSimConfig config;
    config.total = kTotal;
    config.x = kX;
    config.y = kY;
    config.z = kZ;
    SimPort sim(com, config);
    QVERIFY2(sim.Started(), qPrintable(sim.Error()));
    auto window = std::make_unique<GuiKX38x>();
    window->FormLoad();
    window->show();
    QVERIFY(ChartWindow);

    const QString logPath = work.FilePath("log.txt");
    MessageBoxAnswerer boxes;
    int reconnectQuestions = 0;
    QStringList otherBoxes;
    // Each box is answered as it comes: Yes to try again, OK to save the
    // log, the file name to the save dialog.
    boxes.SetOnSeen([&](const MessageBoxAnswerer::SeenBox &box) {
        if (box.text.startsWith(QStringLiteral("KX380 not connected"))) {
            ++reconnectQuestions;
            boxes.Queue(MessageBoxAnswerer::Button(QMessageBox::Yes));
        } else if (box.text.startsWith(QStringLiteral("Would you like to save"))) {
            boxes.Queue(MessageBoxAnswerer::Button(QMessageBox::Ok));
        } else if (box.className == QLatin1String("QFileDialog")) {
            boxes.Queue(MessageBoxAnswerer::File(logPath));
        } else {
            otherBoxes << box.className + QStringLiteral(": ") + box.text;
        }
    });

    enum Phase {
        Connecting, Clean, Dropping, Cutting, Garbled, Cleared, Paused, Resumed, Silent, Reconnecting,
        LineClosed, BackOnLine, Saved, Done
    };
    const char *const phaseNames[] = {"connecting", "clean", "every 3rd reply dropped", "replies cut short",
                                      "random bytes", "cleared", "log paused", "log resumed", "silent probe",
                                      "reconnecting", "line closed", "new probe on the line", "saved", "done"};
    Phase phase = Connecting;
    QElapsedTimer inPhase;
    inPhase.start();
    int readingsInPhase = 0;
    int questionsAtPhase = 0;
    auto next = [&](Phase p) {
        phase = p;
        inPhase.start();
        readingsInPhase = 0;
        questionsAtPhase = reconnectQuestions;
    };

    QList<Accepted> accepted;
    QTime lastSeen = ProbeState.PreviousReadingTime;
    int sentBefore = 0;  // well-formed readings of probes no longer on the line
    int probeReadings = 0;
    auto sentSoFar = [&]() { return sentBefore + (sim.Sim().Running() ? sim.Sim().ReadingsSent() : 0); };
    // True when a reading was handled since the last look.
    auto noteReading = [&]() {
        if (ProbeState.PreviousReadingTime == lastSeen)
            return false;
        const bool own = xyz ? ProbeState.LastTotal == kAxesTotal && ProbeState.LastX == kX
                                   && ProbeState.LastY == kY && ProbeState.LastZ == kZ
                             : ProbeState.LastTotal == kTotal;
        accepted.append({lastSeen, ChartRunning, ChartPaused, own});
        lastSeen = ProbeState.PreviousReadingTime;
        probeReadings += own;
        return true;
    };
    const QDate startDate = QDate::currentDate();
    bool busy = false;

    const bool held = RunPollLoop(
        *window,
        [&]() {
            // Stop opens the save question inside this call, and this
            // check goes on running in its event loop.
            if (busy)
                return false;
            const bool fresh = noteReading();  // a reading has just been handled
            readingsInPhase += fresh;
            // Faults change and the buttons are pressed right after a
            // reading, when no reading is on its way.
            busy = true;
            switch (phase) {
            case Connecting:
                if (fresh && ProbeLink.InitDone && ButtonOf(window.get(), "cmdPlot")->isEnabled()) {
                    QTest::mousePress(ButtonOf(window.get(), "cmdPlot"), Qt::LeftButton);
                    QTest::mousePress(ButtonOf(ChartWindow, "cmdStart"), Qt::LeftButton);
                    next(Clean);
                }
                break;
            case Clean:
                if (fresh && readingsInPhase >= 4) {
                    sim.Sim().SetFault(SimFault::DropEveryNth, 3);
                    next(Dropping);
                }
                break;
            case Dropping:
                if (fresh && inPhase.elapsed() > 3000) {
                    sim.Sim().SetFault(SimFault::CutReply);
                    next(Cutting);
                }
                break;
            case Cutting:
                if (inPhase.elapsed() > 3000) {
                    sim.Sim().SetFault(SimFault::Garbage);
                    next(Garbled);
                }
                break;
            case Garbled:
                if (inPhase.elapsed() > 3000) {
                    sim.Sim().SetFault(SimFault::None);
                    next(Cleared);
                }
                break;
            case Cleared:
                if (fresh && readingsInPhase >= 3 && ProbeState.Connected) {
                    QTest::mousePress(ButtonOf(ChartWindow, "cmdPause"), Qt::LeftButton);
                    next(Paused);
                }
                break;
            case Paused:
                if (fresh && readingsInPhase >= 3) {
                    QTest::mousePress(ButtonOf(ChartWindow, "cmdStart"), Qt::LeftButton);
                    next(Resumed);
                }
                break;
            case Resumed:
                if (fresh && readingsInPhase >= 3) {
                    sim.Sim().SetFault(SimFault::Silent);
                    next(Silent);
                }
                break;
            case Silent:
                // The series ran out, the question was answered Yes, and
                // the next series is under way.
                if (reconnectQuestions > questionsAtPhase && ProbeLink.ConnectAttempts >= 2) {
                    sim.Sim().SetFault(SimFault::None);
                    next(Reconnecting);
                }
                break;
            case Reconnecting:
                // Nothing on its way: every reading sent has been handled.
                if (fresh && readingsInPhase >= 3 && probeReadings == sentSoFar()) {
                    sentBefore += sim.Sim().ReadingsSent();
                    sim.Sim().Stop();
                    next(LineClosed);
                }
                break;
            case LineClosed:
                if (reconnectQuestions > questionsAtPhase && ProbeLink.ConnectAttempts >= 2) {
                    if (!sim.Sim().Start(sim.Folder().toStdString(), com))
                        qFatal("new probe: %s", sim.Sim().ErrorText().c_str());
                    next(BackOnLine);
                }
                break;
            case BackOnLine:
                if (fresh && readingsInPhase >= 3) {
                    QTest::mousePress(ButtonOf(ChartWindow, "cmdStop"), Qt::LeftButton);
                    next(Saved);
                }
                break;
            case Saved:
                if (fresh && readingsInPhase >= 2)
                    next(Done);
                break;
            case Done:
                break;
            }
            busy = false;
            return phase == Done;
        },
        110000);
    noteReading();  // one handled after the last look
    QVERIFY2(held, qPrintable(QStringLiteral("stuck at: %1").arg(QLatin1String(phaseNames[phase]))));
    QVERIFY(exits.codes.isEmpty());
    QVERIFY2(otherBoxes.isEmpty(), qPrintable(otherBoxes.join(QStringLiteral("; "))));
    QVERIFY2(reconnectQuestions >= 2, "a connection series did not run out");

    // The records the file must hold, in order.
    QList<ExpectedLine> expected;
    bool pauseSeen = false;
    for (const Accepted &a : accepted) {
        if (a.logRunning) {
            expected.append({a.stampBefore.toString(QStringLiteral("hh:mm:ss.zzz")), pauseSeen, a.probeReading});
            pauseSeen = false;
        } else if (a.logPaused) {
            pauseSeen = true;
        }
    }
    const int sent = sentSoFar();
    qInfo("readings the probe answered: %d; readings received: %d (%d of the probe, %d from random bytes); "
          "logged: %d",
          sent, int(accepted.size()), probeReadings, int(accepted.size()) - probeReadings, int(expected.size()));

    // Received readings against those the probe sent: one for one.
    QCOMPARE(probeReadings, sent);

    // The file.
    const QList<QByteArray> lines = FileLines(logPath);
    if (lines.size() < 3) {
        for (const MessageBoxAnswerer::SeenBox &box : boxes.Seen())
            qWarning("box: %s %s %s", qPrintable(box.className), qPrintable(box.title), qPrintable(box.text));
    }
    QVERIFY2(lines.size() >= 3, "no log file");
    const QString sep = CommonRoutines::SeparatorText();
    QCOMPARE(sep, QStringLiteral(","));
    QVERIFY(!ProbeState.ProbeDescription.isEmpty());
    const QRegularExpression title(QStringLiteral("^\\S+ \\d{1,2} \\S+ \\d{4} - \\d{1,2}:\\d\\d:\\d\\d \\(")
                                   + QRegularExpression::escape(ProbeState.ProbeDescription) + QStringLiteral("\\)$"));
    QVERIFY2(title.match(QString::fromLatin1(lines[0])).hasMatch(), lines[0].constData());
    const QStringList channels = xyz ? QStringList{"X", "Y", "Z", "T"} : QStringList{"T"};
    QString header = QStringLiteral("Time           ");
    QString pauseLine = QStringLiteral("---            ");
    QString dataPattern = QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d\\.\\d{3})   ");
    for (const QString &c : channels) {
        header += QStringLiteral(",    %1(V/m),%2").arg(c, c == "T" ? "" : " ");
        pauseLine += QStringLiteral(",       ---, ");
        dataPattern += QStringLiteral(",( {0,6}(?:Low|Ovr|\\d+\\.\\d{3})),([ *!])");
    }
    const QRegularExpression dataLine(dataPattern + QStringLiteral("$"));
    QCOMPARE(QString::fromLatin1(lines[1]), header);
    QCOMPARE(lines[2], QByteArray());

    // Each data line: its stamp, whether a pause line came before it, and
    // its cells.
    struct FileLine {
        QString stamp;
        bool afterPause;
        QString cells;
    };
    QList<FileLine> data;
    int pauseLines = 0;
    bool afterPause = false;
    for (int i = 3; i < lines.size(); ++i) {
        const QString line = QString::fromLatin1(lines[i]);
        if (line == pauseLine) {
            QVERIFY2(!afterPause, "two pause lines in a row");
            afterPause = true;
            ++pauseLines;
            continue;
        }
        const QRegularExpressionMatch m = dataLine.match(line);
        bool widths = m.hasMatch();
        for (int c = 0; widths && c < channels.size(); ++c)
            widths = m.captured(2 + 2 * c).size() == 10;
        QVERIFY2(widths, qPrintable(QStringLiteral("line %1: %2").arg(i).arg(line)));
        data.append({m.captured(1), afterPause, line.mid(15)});
        afterPause = false;
    }
    QVERIFY2(!afterPause, "the file ends with a pause line");

    // Every reading accepted while the log ran is a data line, and no other.
    QStringList stamps, expectedStamps;
    for (const FileLine &d : data)
        stamps << d.stamp;
    for (const ExpectedLine &e : expected)
        expectedStamps << e.stamp;
    QCOMPARE(stamps.size(), expectedStamps.size());
    QCOMPARE(stamps, expectedStamps);

    // Times run forwards (a run across midnight starts again at 00:00).
    if (QDate::currentDate() == startDate) {
        for (int k = 1; k < stamps.size(); ++k)
            QVERIFY2(QTime::fromString(stamps[k - 1], QStringLiteral("hh:mm:ss.zzz"))
                         < QTime::fromString(stamps[k], QStringLiteral("hh:mm:ss.zzz")),
                     qPrintable(stamps[k - 1] + QStringLiteral(" then ") + stamps[k]));
    }

    // One pause line, before the first record after the pause; the fields
    // are fixed, so every reading of the probe has the same cells.
    QCOMPARE(pauseLines, 1);
    QString probeCells;
    for (int k = 0; k < data.size(); ++k) {
        QVERIFY2(data[k].afterPause == expected[k].afterPause,
                 qPrintable(QStringLiteral("pause line before %1").arg(stamps[k])));
        if (!expected[k].probeReading)
            continue;
        if (probeCells.isEmpty())
            probeCells = data[k].cells;
        QCOMPARE(data[k].cells, probeCells);
        QVERIFY2(probeCells.endsWith(QStringLiteral(",    50.000, ")), qPrintable(probeCells));
    }

    if (window->port)
        window->port->close();
}

QTEST_MAIN(TestNoDataLost)
#include "tst_NoDataLost.moc"
