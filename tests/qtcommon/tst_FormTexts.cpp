// Fitting a text happens while its widget paints: it must settle at once,
// or a widget that changes its own font on every paint asks for the next
// one and the program repaints it without end.
#include "FormTexts.h"
#include "PaintCounter.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

void SettleFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

class tst_FormTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { FormTexts::SetUp(); }
    void fittingSettles_data();
    void fittingSettles();
};

void tst_FormTexts::fittingSettles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("elides");
    QTest::newRow("label that fits") << "label" << "Bat.:" << false;
    QTest::newRow("label drawn smaller") << "label" << "Netzleitung" << false;
    QTest::newRow("label too long for any size") << "label" << "KX380 Electric field probe 100 kHz - 6 GHz!" << false;
    QTest::newRow("label that elides") << "label" << "KX380 Electric field probe 100 kHz - 6 GHz!" << true;
    QTest::newRow("button drawn smaller") << "button" << "Schliessen" << false;
}

void tst_FormTexts::fittingSettles()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(bool, elides);
    QWidget window;
    window.resize(200, 60);
    QWidget *widget = nullptr;
    if (kind == QLatin1String("label")) {
        auto *label = new QLabel(text, &window);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        if (elides)
            FormTexts::ElideWhenTooLong(label);
        widget = label;
    } else {
        widget = new QPushButton(text, &window);
    }
    // The form's font, as the widgets of a form inherit it from their window.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    window.setFont(font);
    if (elides) {
        // A value label of its own font, as the address utility's model label.
        font.setPointSizeF(9.75);
        widget->setFont(font);
    }
    widget->setGeometry(10, 10, elides ? 83 : 50, elides ? 14 : 25);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SettleFor(200);

    PaintCounter counter(widget);
    SettleFor(300);
    QCOMPARE(counter.paints, 0);

    // A new text is fitted on its next paint and settles as well.
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text + text);
    else
        static_cast<QPushButton *>(widget)->setText(text + text);
    SettleFor(200);
    counter.paints = 0;
    SettleFor(300);
    QCOMPARE(counter.paints, 0);
}

QTEST_MAIN(tst_FormTexts)
#include "tst_FormTexts.moc"
