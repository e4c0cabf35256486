// Every text of the address utility's windows fits the widget that draws it
// (the utility speaks English only): before the probe answers, while it
// connects and once the probe's data are shown.
#include "FormTexts.h"
#include "MessageBoxAnswerer.h"
#include "PaintCounter.h"
#include "SetAddGui.h"
#include "SetAddTestSupport.h"
#include "TextFitCheck.h"
#include "frmPBar.h"

#include <QLabel>
#include <QtTest>

class tst_SetAddTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { FormTexts::SetUp(); }  // as the utility starts
    void EveryWindow_data();
    void EveryWindow();
};

void tst_SetAddTexts::EveryWindow_data()
{
    QTest::addColumn<QString>("description");
    QTest::newRow("short description") << QStringLiteral("KX380");
    QTest::newRow("the usual description") << QStringLiteral("KX380 Electric field probe 100 kHz-6 GHz");
    QTest::newRow("43-byte description") << QStringLiteral("KX380 Electric field probe 100 kHz - 6 GHz!");
}

void tst_SetAddTexts::EveryWindow()
{
    QFETCH(QString, description);
    kx38x::ProbeSimConfig config;
    config.identity.description = description.toStdString();
    ProbeAndUtility rig(1, config);
    QVERIFY(rig.loaded);
    SetAddGui &gui = rig.gui;
    MessageBoxAnswerer answerer;

    QStringList overflows;
    auto check = [&](const char *state) {
        for (const QString &line : TextOverflows(&gui, QStringLiteral("SetAddKX380"), QStringLiteral("en"))
                                       + TextOverflows(gui.PBarWindow, QStringLiteral("progress"), QStringLiteral("en")))
            overflows << line + QStringLiteral(", ") + QLatin1String(state);
    };
    QString text, shown, tip;
    PaintCounter paints(gui.LBModel);
    int paintsWhileIdle = -1;
    LoopScript script(gui, 20000);
    script.After(150, [&] { check("started"); });
    script.WaitFor("progress window", [&] { return gui.PBarWindow->isVisible(); }).After(150, [&] {
        check("connecting");
    });
    script.WaitFor("probe data", [&] { return !gui.LBModel->text().isEmpty() && !gui.LBSerial->text().isEmpty(); }).After(300, [&] {
        check("connected");
        text = gui.LBModel->text();
        shown = FormTexts::ShownText(gui.LBModel);
        tip = gui.LBModel->toolTip();
        paints.paints = 0;
    }).After(500, [&] { paintsWhileIdle = paints.paints; });
    QVERIFY2(script.Run(), qPrintable(script.Failure()));

    // Fitting settles in one paint: a label that changed its own font while
    // painting would ask for the next paint and be drawn without end.
    QVERIFY2(paintsWhileIdle >= 0 && paintsWhileIdle <= 5, qPrintable(QString::number(paintsWhileIdle)));
    for (const QString &line : overflows)
        qWarning("%s", qPrintable(line));
    QVERIFY2(overflows.isEmpty(), qPrintable(QStringLiteral("%1 texts do not fit").arg(overflows.size())));
    // A description too wide for its label shows its start, and the whole of
    // it as the tooltip; one that fits shows whole.
    QCOMPARE(text.trimmed(), description);
    if (shown.endsWith(QChar(0x2026))) {
        QVERIFY2(description.startsWith(shown.chopped(1)), qPrintable(shown));
        QCOMPARE(tip.trimmed(), description);
    } else {
        QCOMPARE(shown.trimmed(), description);
        QVERIFY(tip.isEmpty());
    }
}

QTEST_MAIN(tst_SetAddTexts)
#include "tst_SetAddTexts.moc"
