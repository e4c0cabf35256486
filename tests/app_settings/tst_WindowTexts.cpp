// The three windows in German and Italian, through the embedded
// translation files as the program loads them.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include "ParamRecord.h"
#include "Settings.h"
#include "TempWorkDir.h"
#include "frmAbout.h"
#include "frmFilter.h"

class TestWindowTexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void translatedTexts_data();
    void translatedTexts();
};

void TestWindowTexts::initTestCase()
{
    // Defaults are set and validated before any window is built, so the settings window reads a
    // complete record.
    SetParamDefaultTables();
    ParamDefaults();
    ValidateParams();
}

void TestWindowTexts::translatedTexts_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("settings");  // title, Display, Foreground, plot Default, Save
    QTest::addColumn<QStringList>("filter");    // title, Close, header cells 1 to 5, F3 rejection
    QTest::addColumn<QStringList>("about");     // title, web frame, mail frame

    // English is loaded from its own translation file too and goes through the same checks as the
    // other languages.
    QTest::newRow("en") << "en"
        << QStringList{"WinKX380 - Settings", "Display", "Foreground", "&Default", "&Save"}
        << QStringList{"Filter", "Close", "Filter(Hz)", "Rejection to mains", "Settling time(ms)",
                       "Max Sample rate(S/s)", "Min Reading Rate(s)", "no notch"}
        << QStringList{"About - WinKX380 Series v3.07   11/09/2018", "Internet site", "Customer Support"};
    QTest::newRow("de") << "de"
        << QStringList{"WinKX380 - Einstellungen", "Anzeige", "Vordergrund", "&Vorgabe", "&Speichern"}
        << QStringList{"Filter", "Schliessen", "Filter(Hz)", "Netzleitungsunterdrückung", "Einstellzeit(ms)",
                       "Max Abtastrate(S/s)", "Min Leserate(s)", "kein Einbruch"}
        << QStringList{"Über - WinKX380 Series v3.07   11/09/2018", "Internet Seite", "Kunden Service"};
    QTest::newRow("it") << "it"
        << QStringList{"WinKX380 - Impostazioni", "Visore", "Etichette", "&Default", "&Salva"}
        << QStringList{"Filtro", "Chiudi", "Filtro(Hz)", "Reiezione a 50 Hz", "Impostazione Temporale(ms)",
                       "Max  Freq. di campionamento(S/s)", "Min Velocità Lettura(s)", "Nessuna Reiezione"}
        << QStringList{"Contatti - WinKX380 Series v3.07   11/09/2018", "Sito Internet", "Assistenza Clienti"};
}

void TestWindowTexts::translatedTexts()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, settings);
    QFETCH(QStringList, filter);
    QFETCH(QStringList, about);

    TempWorkDir work;
    QTranslator translator;
    // Loaded from the program's resources by the same path pattern, one file per language code.
    QVERIFY(translator.load(QStringLiteral(":lang/Lang/WinKX38x_") + lang + QStringLiteral(".qm")));
    // Installed before the windows are built, so their texts come out translated.
    QCoreApplication::installTranslator(&translator);

    Settings s;
    QCOMPARE(s.windowTitle(), settings[0]);
    QCOMPARE(s.findChild<QGroupBox *>("groupBox")->title(), settings[1]);
    QCOMPARE(s.findChild<QLabel *>("lbDisplFore")->text(), settings[2]);
    QCOMPARE(s.findChild<QPushButton *>("cmdDefPlot")->text(), settings[3]);
    QCOMPARE(s.findChild<QPushButton *>("cmdSavePlot")->text(), settings[4]);

    frmFilter f;
    // The filter and about windows are checked after show; the settings window is read without it.
    f.show();
    QCOMPARE(f.windowTitle(), filter[0]);
    QCOMPARE(f.findChild<QPushButton *>("cmdClose")->text(), filter[1]);
    for (int c = 1; c <= 5; ++c)
        QCOMPARE(f.findChild<QLabel *>(QStringLiteral("LbGridFilter_%1").arg(c))->text(), filter[1 + c]);
    // The F3 rejection cell, a separate label from header cells 1 to 5.
    QCOMPARE(f.findChild<QLabel *>("LbGridFilter_20")->text(), filter[7]);
    // This cell keeps the same text in every language.
    QCOMPARE(f.findChild<QLabel *>("LbGridFilter_8")->text(), QStringLiteral("25dB@60Hz"));

    frmAbout a;
    a.show();
    QCOMPARE(a.windowTitle(), about[0]);
    QCOMPARE(a.findChild<QGroupBox *>("FraInternet")->title(), about[1]);
    QCOMPARE(a.findChild<QGroupBox *>("FraEmail")->title(), about[2]);
    // The e-mail label is the same in every language.
    QCOMPARE(a.findChild<QLabel *>("lbEmail")->text(), QStringLiteral("support@example.com"));

    // Removed so the next row starts from untranslated texts.
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(TestWindowTexts)
#include "tst_WindowTexts.moc"
