// The reply handlers and the reading decoders of the main window, fed with
// reply bytes as the reader hands them over; the window runs on a virtual
// probe's port, which stays quiet unless asked.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "CommonRoutines.h"
#include "LiveFixture.h"
#include "MessageBoxAnswerer.h"
#include "ParamRecord.h"
#include "ProbeLink.h"
#include "ProbeState.h"
#include "RunningAverage.h"
#include "SimPort.h"
#include "TempWorkDir.h"

// Each test starts from a new main window on simulated port 41 and hands replies straight to the
// reader's dispatch through Dispatch, so the bytes never pass through the port.
class TestReplies : public LiveTest {
    Q_OBJECT

private:
    // findChild returns null when no label has that name, so a misspelt name crashes the test at
    // its first use.
    QLabel *Label(const char *name) { return window->findChild<QLabel *>(name); }

    // Hands one reply to the reader's dispatch; true when a handler completed.
    bool Dispatch(const QByteArray &reply)
    {
        // The reply replaces the whole buffer, so nothing left over from an earlier call can join
        // it.
        ProbeLink.ReceiveBuffer = reply;
        const bool done = window->DispatchReply();
        // The buffer is cleared only after a handler completes; an incomplete reply stays there
        // until the next Dispatch overwrites it.
        if (done)
            ProbeLink.ReceiveBuffer.clear();
        return done;
    }

    // Sets the limits that UpdateThresholds turns into the Low and star limits, so every decoder
    // test compares against thresholds derived the same way.
    void Limits(float fullScale, float base, short filter)
    {
        ProbeState.FullScale = fullScale;
        // The overrange limit is one tenth above full scale: 200 gives 220, so a total of 210
        // still shows as a number and 221 shows "Ovr  ".
        ProbeState.OverrangeLimit = fullScale + fullScale / 10;
        ProbeState.BaseThreshold = base;
        ParamRecord.FilterNumber = filter;
        window->UpdateThresholds();
    }

    // Restarting the averages makes the next reading begin a fresh count; with a length of 1 each
    // reading shows unaveraged.
    void AverageLength(short n)
    {
        Averaging.AverageLength = n;
        window->RestartAverages();
    }

    // The window colours its labels through the WindowText role, so this is the colour the tests
    // compare.
    static QColor TextColour(QLabel *label) { return label->palette().color(QPalette::WindowText); }

private slots:
    void init()
    {
        BeginTest();
        // A new simulated probe on port 41 for each test; Started is false when it could not be
        // set up, and Error explains why.
        sim = std::make_unique<SimPort>(41);
        QVERIFY2(sim->Started(), qPrintable(sim->Error()));
        // Points the saved port at the simulated one, so FormLoad opens it.
        ParamRecord.ComPort = 41;
        window = std::make_unique<GuiKX38x>();
        window->FormLoad();
        // An empty list of exit codes means start-up did not ask the program to quit.
        QVERIFY(exits->codes.isEmpty());
    }

    // EndTest undoes what BeginTest and init set up, so each test starts from the same state.
    void cleanup() { EndTest(); }

    void totalReading_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<QString>("markerText");
        // Full scale 200, base threshold 1 with filter F3: Low 0.115, star 1.
        QTest::newRow("50 V/m") << FloatBytes(2500.0f) << "50.000" << false << "";
        QTest::newRow("zero is Low") << FloatBytes(0.0f) << "Low  " << true << "*";
        QTest::newRow("equal to the star limit") << FloatBytes(1.0f) << "1.000" << true << "*";
        // 210 is above full scale 200 but below the overrange limit 220, so the number shows with
        // the "!" marker.
        QTest::newRow("above full scale") << FloatBytes(210.0f * 210.0f) << "210.000" << true << "!";
        // 221 exceeds 220, so the number gives way to "Ovr  ", still marked "!".
        QTest::newRow("over range") << FloatBytes(221.0f * 221.0f) << "Ovr  " << true << "!";
    }

    void totalReading()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, text);
        QFETCH(bool, marker);
        QFETCH(QString, markerText);
        Limits(200, 1, 3);
        AverageLength(1);
        // Starting the countdown at 3 shows that a reply resets it to 10, meaning the probe counts
        // as alive.
        ProbeLink.LinkCountdown = 3;
        QVERIFY(Dispatch("T" + payload));
        QCOMPARE(Label("lbMisura")->text(), text);
        QCOMPARE(!Label("lbLowM")->isHidden(), marker);
        if (marker)
            QCOMPARE(Label("lbLowM")->text(), markerText);
        QCOMPARE(ProbeLink.LinkCountdown, short(10));
        // The plot button becomes enabled once a total reading has been shown.
        QVERIFY(window->findChild<QPushButton *>("cmdPlot")->isEnabled());
    }

    void droppedReadings()
    {
        Limits(200, 1, 3);
        AverageLength(1);
        // A valid total and a valid axis reply first put known text on the labels, so the later
        // checks can show it is left unchanged.
        QVERIFY(Dispatch("T" + FloatBytes(2500.0f)));
        // Axes 10, 20 and 30 give a total of sqrt(100 + 400 + 900) = 37.417.
        QVERIFY(Dispatch("A" + FloatBytes(10) + FloatBytes(20) + FloatBytes(30)));
        const QString total = Label("lbMisura")->text();
        const QString x = Label("lbReadX")->text();

        // A negative value, like one that is no number, shows and logs
        // nothing but marks the probe alive.
        for (const QByteArray &value : {FloatBytes(-1.0f), QByteArray::fromHex("0000c07f")}) {
            ProbeLink.LinkCountdown = 3;
            QVERIFY(Dispatch("T" + value));
            QCOMPARE(Label("lbMisura")->text(), total);
            QCOMPARE(ProbeLink.LinkCountdown, short(10));
        }

        // One negative axis drops the whole reply.
        ProbeLink.LinkCountdown = 3;
        QVERIFY(Dispatch("A" + FloatBytes(99) + FloatBytes(-0.5f) + FloatBytes(99)));
        QCOMPARE(Label("lbReadX")->text(), x);
        // Still the 37.417 from the earlier axis reply, so the dropped reply did not recompute the
        // total either.
        QCOMPARE(Label("lbReadTot")->text(), QStringLiteral("37.417"));
        // LastX keeps 10 from the earlier reply, so nothing from the dropped reply was stored.
        QCOMPARE(ProbeState.LastX, 10.0f);
        QCOMPARE(ProbeLink.LinkCountdown, short(10));

        // A cut reply has no effect at all.
        ProbeLink.LinkCountdown = 3;
        // Only two of the four float bytes arrive. The handler still completes, so the buffer is
        // cleared, but the countdown stays at 3 and the probe is not marked alive.
        QVERIFY(Dispatch("T" + FloatBytes(4.0f).left(2)));
        QCOMPARE(Label("lbMisura")->text(), total);
        QCOMPARE(ProbeLink.LinkCountdown, short(3));
    }

    void axisReading()
    {
        // Full scale 200, base 1, filter F3: axis Low 0.0667, axis star 0.577.
        Limits(200, 1, 3);
        AverageLength(1);
        // The limit computed by UpdateThresholds is used rather than a literal, so the X value
        // sits exactly on it.
        const float star = ProbeState.AxisStarLimit;
        // X sits on the axis star limit, Y at zero falls below the axis Low limit, and Z at 210
        // exceeds full scale 200.
        QVERIFY(Dispatch("A" + FloatBytes(star) + FloatBytes(0.0f) + FloatBytes(210.0f)));
        QCOMPARE(Label("lbReadX")->text(), CommonRoutines::FormatNumber(star, "0.000"));
        QVERIFY(Label("lbLowX")->isHidden());  // equal to the axis star limit: no marker
        QCOMPARE(Label("lbReadY")->text(), QStringLiteral("Low  "));
        QVERIFY(!Label("lbLowY")->isHidden());
        // 210 is above full scale, so Z shows its value with the "!" marker rather than "Ovr  ".
        QCOMPARE(Label("lbReadZ")->text(), QStringLiteral("210.000"));
        QCOMPARE(Label("lbLowZ")->text(), QStringLiteral("!"));
        // The total comes from the values as received.
        QCOMPARE(Label("lbReadTot")->text(),
                 CommonRoutines::FormatNumber(std::sqrt(double(star) * star + 210.0 * 210.0), "0.000"));
        // A value below Low is stored as the axis Low limit and not as zero, although the total
        // above used the raw zero.
        QCOMPARE(ProbeState.LastY, ProbeState.AxisLowLimit);
    }

    void averageStatus()
    {
        Limits(200, 1, 3);
        // With a length of 4 the status counts up through the first three readings before showing
        // "OK".
        AverageLength(4);
        QLabel *status = Label("lbAvg");
        const QColor display = TextColour(Label("lbTot"));
        // Each total is sent squared, so the running means are 10, (10+20)/2 = 15, 60/3 = 20 and
        // 100/4 = 25.
        const float totals[] = {10, 20, 30, 40};
        const char *means[] = {"10.000", "15.000", "20.000", "25.000"};
        const char *texts[] = {"1 of 4", "2 of 4", "3 of 4", "OK"};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(Dispatch("T" + FloatBytes(totals[i] * totals[i])));
            QCOMPARE(Label("lbMisura")->text(), QString::fromLatin1(means[i]));
            QCOMPARE(status->text(), QString::fromLatin1(texts[i]));
            // While the average is still filling, both the status and the lbTAvg label are red.
            if (i < 3) {
                QCOMPARE(TextColour(status), QColor(255, 0, 0));
                QCOMPARE(TextColour(Label("lbTAvg")), QColor(255, 0, 0));
            }
        }
        // "OK" for a second, then the length in the display colour.
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("4"), 3000);
        // The display colour is taken from lbTot, which the test does not recolour.
        QCOMPARE(TextColour(status), display);
        // A reading after the average is full leaves the status showing the length, not a count.
        QVERIFY(Dispatch("T" + FloatBytes(2500)));
        QCOMPARE(status->text(), QStringLiteral("4"));

        // A new length restarts every channel's count.
        Averaging.AverageLength = 16;
        // The length is changed without calling RestartAverages, so the next reading itself
        // notices the change and restarts at "1 of 16".
        QVERIFY(Dispatch("T" + FloatBytes(2500)));
        QCOMPARE(status->text(), QStringLiteral("1 of 16"));
        // A mean of 50 alone shows that the four earlier readings were dropped.
        QCOMPARE(Label("lbMisura")->text(), QStringLiteral("50.000"));
    }

    void starLimitWithFilterF2_data()
    {
        QTest::addColumn<float>("base");
        QTest::addColumn<float>("limit");  // base x 1.4, rounded once to single
        // 0.31 × 1.4 = 0.434. The nine digits name the exact single value, because one float step
        // higher already loses the marker.
        QTest::newRow("base 0.31") << 0.31f << 0.434000015f;
        QTest::newRow("base 0.69") << 0.69f << 0.966000021f;
        QTest::newRow("base 0.2") << 0.2f << 0.280000001f;
    }

    void starLimitWithFilterF2()
    {
        // A total exactly at the star limit gets the marker, the next value
        // above it none.
        QFETCH(float, base);
        QFETCH(float, limit);
        // Filter number 2 selects the F2 factor of 1.4 that the expected limits are built from.
        Limits(200, base, 2);
        AverageLength(1);
        // The payload is the square of the limit, so the decoded total, its root, is the limit
        // itself.
        QVERIFY(Dispatch("T" + FloatBytes(limit * limit)));
        QCOMPARE(ProbeState.LastTotal, limit);
        QVERIFY(!Label("lbLowM")->isHidden());
        QCOMPARE(Label("lbLowM")->text(), QStringLiteral("*"));
        // Every limit in the table is below 1, so stepping towards 1.0 gives the next float above
        // the limit.
        const float above = std::nextafter(limit, 1.0f);
        QVERIFY(Dispatch("T" + FloatBytes(above * above)));
        QCOMPARE(ProbeState.LastTotal, above);
        QVERIFY(Label("lbLowM")->isHidden());
    }

    void versionReply_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<short>("countdown");
        // 17 bytes counting the closing ";". VersionText keeps the 16 before it.
        QTest::newRow("17 bytes") << QByteArray("KX380:1.05 03/18;") << true << short(2);
        // With 16 bytes the reply still completes but is rejected: not connected, and the
        // countdown falls to 0.
        QTest::newRow("one short") << QByteArray("KX380:1.05 03/1;") << false << short(0);
        QTest::newRow("one long") << QByteArray("KX380:1.05 03/18;x") << false << short(0);
    }

    void versionReply()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, connected);
        QFETCH(short, countdown);
        // Starting at 5 makes both outcomes visible: 2 when the version is accepted, 0 when it is
        // rejected.
        ProbeLink.LinkCountdown = 5;
        QVERIFY(Dispatch("v" + payload));
        QCOMPARE(ProbeState.Connected, connected);
        QCOMPARE(ProbeLink.LinkCountdown, countdown);
        // The version flag is set only when the reply is accepted.
        QCOMPARE(ProbeLink.AnsweredFlags[VersionFlag], connected);
        if (connected)
            QCOMPARE(ProbeState.VersionText, QByteArray("KX380:1.05 03/18"));
        // Without ";" the reply is not complete yet.
        QVERIFY(!Dispatch("vKX380:1.05"));
    }

    void statusReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flag");
        // The filter digit is counted from zero and shown one higher: "2" shows F3.
        QTest::newRow("filter F3") << QByteArray("f2") << "lbFilter" << "Filter:   F3" << int(FilterFlag);
        // A character that is not a digit still completes the reply, and F1 is shown.
        QTest::newRow("filter not a digit") << QByteArray("fx") << "lbFilter" << "Filter:   F1" << int(FilterFlag);
        // A correction frequency of 0 shows "OFF"; any other value shows in MHz with two decimals.
        QTest::newRow("correction off") << "k" + FloatBytes(0) << "lbFreq" << "OFF          " << int(FrequencyFlag);
        QTest::newRow("correction 50 MHz") << "k" + FloatBytes(50) << "lbFreq" << "50.00 MHz" << int(FrequencyFlag);
        QTest::newRow("battery 3.0 V") << "b" + Count16(640) << "lbBat" << "Bat.:   100 %" << int(BatteryFlag);
        // The row name gives 30.35, which is shown rounded to one decimal as 30.4.
        QTest::newRow("temperature 30.35") << "t" + Count16(700) << "lbTemp" << QString::fromUtf8("30.4 °C")
                                           << int(TemperatureFlag);
    }

    void statusReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(int, flag);
        QVERIFY(Dispatch(reply));
        QCOMPARE(Label(qPrintable(label))->text(), text);
        // The handler marks its request as answered under the flag index given in the row.
        QVERIFY(ProbeLink.AnsweredFlags[flag]);
    }

    void batteryColour()
    {
        QLabel *bat = Label("lbBat");
        const QColor display = TextColour(Label("lbTot"));
        // A count of 453 shows 5 % and turns the label red.
        QVERIFY(Dispatch("b" + Count16(453)));  // 2.12 V, 5 %
        QCOMPARE(bat->text(), QStringLiteral("Bat.:   5 %"));
        QCOMPARE(TextColour(bat), QColor(255, 0, 0));
        // BatText keeps the same text as the label, so other views can show it.
        QCOMPARE(ProbeState.BatText, bat->text());
        // A count of 640 (3.0 V) puts the label back in the display colour.
        QVERIFY(Dispatch("b" + Count16(640)));
        QCOMPARE(TextColour(bat), display);
        QCOMPARE(ProbeState.BatteryVolts, 3.0f);
        // A cut battery reply shows the bare caption and goes on listening.
        QVERIFY(!Dispatch("b"));
        // The caption is left without its trailing space, unlike the "Bat.: " that start-up sets.
        QCOMPARE(bat->text(), QStringLiteral("Bat.:"));
    }

    void parameterBlock_data()
    {
        QTest::addColumn<float>("stored");
        QTest::addColumn<float>("freqMin");
        QTest::addColumn<float>("expected");
        QTest::addColumn<QString>("shown");
        // The block's maximum frequency is 30, so a stored 50 is lowered to 30 and written into
        // the edit as "30.00".
        QTest::newRow("above the range") << 50.0f << 0.01f << 30.0f << "30.00";
        // A value inside the range leaves the edit's text alone.
        QTest::newRow("inside the range") << 10.0f << 0.01f << 10.0f << "untouched";
        // A minimum of 0 is raised to 0.01, and a stored 0.001 below it is raised to 0.01 as well.
        QTest::newRow("below a too low minimum") << 0.001f << 0.0f << 0.01f << "0.01";
    }

    void parameterBlock()
    {
        QFETCH(float, stored);
        QFETCH(float, freqMin);
        QFETCH(float, expected);
        QFETCH(QString, shown);
        // The stored correction frequency is set before the block arrives, because the block's
        // range is what clamps it.
        ParamRecord.CorrectionFreq = stored;
        ParamRecord.FilterNumber = 3;
        auto *txtFreq = window->findChild<QLineEdit *>("txtFreq");
        // A marker text that shows whether the handler wrote into the edit.
        txtFreq->setText("untouched");
        // Full scale 300, maximum frequency 30, the row's minimum, star limit 0.2, and a
        // description that contains a 0x01 byte.
        QVERIFY(Dispatch(ParamBlock(300, 30, freqMin, 0.2f, "KX380 test probe\x01 100 kHz")));
        QCOMPARE(ProbeState.FullScale, 300.0f);
        // 300 plus a tenth gives 330, the same rule as in Limits.
        QCOMPARE(ProbeState.OverrangeLimit, 330.0f);
        QCOMPARE(ProbeState.FreqMax, 30.0f);
        QCOMPARE(ProbeState.FreqMin, qMax(freqMin, 0.01f));
        QCOMPARE(ParamRecord.CorrectionFreq, expected);
        QCOMPARE(txtFreq->text(), shown);
        QCOMPARE(ProbeState.TotalStarLimit, 0.2f);
        // The axis Low limit is the star limit divided by 15.
        QCOMPARE(ProbeState.AxisLowLimit, 0.2f / 15.0f);
        QCOMPARE(ProbeState.PlotScale, 600);
        // The 0x01 byte is dropped from the description.
        QCOMPARE(ProbeState.ProbeDescription, QStringLiteral("KX380 test probe 100 kHz"));
        QVERIFY(ProbeLink.ParamBlockReceived);
        QCOMPARE(ProbeLink.LinkCountdown, short(2));
        // The filter and averaging menus become enabled once a block has been handled.
        QVERIFY(window->findChild<QAction *>("mFilter")->isEnabled());
        QVERIFY(window->findChild<QAction *>("mAvg")->isEnabled());

        // Once handled, an unknown burst is no longer taken as a block.
        ProbeState.FullScale = 1;
        // Dispatch returns false and FullScale keeps the 1 set above, so no handler took the
        // burst.
        QVERIFY(!Dispatch(ParamBlock(500, 30, 0.01f, 0.2f, "other")));
        QCOMPARE(ProbeState.FullScale, 1.0f);
    }

    void invalidSerialNumbers()
    {
        MessageBoxAnswerer &answerer = *boxes;
        ProbeLink.PollStep = SerialPollStep;
        // Three invalid numbers ask again; a valid one between them does not
        // reset the count; the fourth invalid one gives the warning.
        const char *replies[] = {"sBAD0000000", "s123AB01234", "sBAD0000000", "sBAD0000000"};
        // An invalid number sets the poll step to 1 to ask again; the valid one moves on to 2.
        const short steps[] = {1, 2, 1, 1};
        for (int i = 0; i < 4; ++i) {
            // Resetting the step before each reply means each result comes from that reply alone.
            ProbeLink.PollStep = SerialPollStep;
            QVERIFY(Dispatch(replies[i]));
            QCOMPARE(ProbeLink.PollStep, steps[i]);
        }
        // Three invalid numbers have been counted so far, and no warning has appeared yet.
        QCOMPARE(answerer.Count(), 0);
        // The valid number is stored, and the invalid replies after it do not overwrite it.
        QCOMPARE(ProbeState.ProbeSerial, QStringLiteral("123AB01234"));
        QVERIFY(Dispatch("sBAD0000000"));
        QCOMPARE(answerer.Count(), 1);
        QCOMPARE(answerer.Seen().at(0).text, QStringLiteral("Serial number not correct. Please restart your probe!"));
        QCOMPARE(answerer.Seen().at(0).title, QStringLiteral("Warning"));
        // After the warning the window sends "#00!*" to the probe; the simulator waits up to 2 s
        // for that frame.
        QVERIFY(sim->Sim().WaitForFrame("#00!*", 2000));
        QCOMPARE(ProbeLink.PollStep, short(0));
        // Both the poll step and the invalid count go back to 0, so a later run of invalid numbers
        // starts counting again.
        QCOMPARE(ProbeLink.InvalidSerialCount, short(0));
    }
};

QTEST_MAIN(TestReplies)
#include "tst_Replies.moc"
