// Fitting a text happens while its widget paints: it must settle at once,
// or a widget that changes its own font on every paint asks for the next
// one and the program repaints it without end. Below the smallest readable
// size a widget grows into free room, or elides its text where there is
// none; windows that are not the program's own forms are left alone.
#include "FormTexts.h"
#include "PaintCounter.h"

#include <QColorDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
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
    void growsOrElides_data();
    void growsOrElides();
    void linesBreakAsDrawn();
    void otherWindowsLeftAlone();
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
    FormTexts::FitTextsOf(&window);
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

namespace {

const QString kLong = QStringLiteral("Netzleitungsunterdr\u00fcckung");  // too wide at any size for 40 px

QFont FormFont(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    return font;
}

}  // namespace

void tst_FormTexts::growsOrElides_data()
{
    // A 300 x 60 form; the widget under test at `place`; a neighbour (a
    // label, or a button inside a frame that draws nothing) at `other`.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QRect>("other");
    QTest::addColumn<bool>("otherInClearFrame");
    QTest::addColumn<QString>("expected");  // "right", "left", "either" or "elides"
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);
    QTest::newRow("left-aligned label grows to the right")
        << "label" << left << kLong << QRect(10, 10, 40, 20) << QRect(10, 35, 40, 20) << false << "right";
    QTest::newRow("right-aligned label grows to the left")
        << "label" << right << kLong << QRect(250, 10, 40, 20) << QRect(250, 35, 40, 20) << false << "left";
    QTest::newRow("right-aligned label beside its caption elides")
        << "label" << right << kLong << QRect(250, 10, 40, 20) << QRect(200, 10, 49, 20) << false << "elides";
    QTest::newRow("left-aligned label at its parent's edge elides")
        << "label" << left << kLong << QRect(250, 10, 40, 20) << QRect(10, 35, 40, 20) << false << "elides";
    QTest::newRow("left-aligned label does not grow over the widget beside it")
        << "label" << left << kLong << QRect(10, 10, 40, 20) << QRect(60, 0, 40, 30) << false << "elides";
    QTest::newRow("button grows over the empty part of a frame")
        << "button" << 0 << "Speichern" << QRect(5, 10, 40, 30) << QRect(200, 5, 40, 30) << true << "either";
    QTest::newRow("button between two widgets elides")
        << "button" << 0 << "Speichern" << QRect(50, 10, 40, 30) << QRect(0, 10, 48, 30) << false << "elides";
}

void tst_FormTexts::growsOrElides()
{
    QFETCH(QString, kind);
    QFETCH(int, alignment);
    QFETCH(QString, text);
    QFETCH(QRect, place);
    QFETCH(QRect, other);
    QFETCH(bool, otherInClearFrame);
    QFETCH(QString, expected);

    QWidget window;
    FormTexts::FitTextsOf(&window);
    window.setFont(FormFont(10));
    window.setFixedSize(300, 60);
    QWidget *widget = nullptr;
    if (kind == QLatin1String("label")) {
        auto *label = new QLabel(text, &window);
        label->setAlignment(Qt::Alignment(alignment));
        widget = label;
    } else {
        widget = new QPushButton(text, &window);
        widget->setMaximumSize(place.size());  // as a form that fixes the button's size
    }
    widget->setObjectName(QStringLiteral("tested"));
    widget->setGeometry(place);
    QWidget *frame = nullptr;
    if (otherInClearFrame) {
        // Over all the room to the right: a frame that draws nothing, with
        // a button at its far end, as the log window's row of buttons.
        frame = new QFrame(&window);
        frame->setGeometry(place.right() + 1, 0, 300 - place.right() - 1, 60);
        auto *button = new QPushButton(QStringLiteral("..."), frame);
        button->setGeometry(other.translated(-frame->x(), 0));
    } else if (kind == QLatin1String("button") && expected == QLatin1String("elides")) {
        new QPushButton(QStringLiteral("A"), &window);
        window.findChildren<QPushButton *>().last()->setGeometry(other);
        new QPushButton(QStringLiteral("B"), &window);
        window.findChildren<QPushButton *>().last()->setGeometry(place.right() + 2, place.y(), 40, 30);
    } else {
        (new QLabel(QStringLiteral("Mittel:"), &window))->setGeometry(other);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SettleFor(200);

    const QRect now = widget->geometry();
    QCOMPARE(widget->font().pointSizeF(), FormTexts::MinimumPointSize);
    QCOMPARE(FormTexts::FormGeometry(widget), place);
    const QString shown = FormTexts::ShownText(widget);
    if (expected == QLatin1String("elides")) {
        QCOMPARE(now, place);
        QVERIFY2(shown.endsWith(QChar(0x2026)) && shown.size() < text.size(), qPrintable(shown));
        QCOMPARE(widget->toolTip(), text);
        return;
    }
    QCOMPARE(shown, text);
    QVERIFY(widget->toolTip().isEmpty());
    QVERIFY2(now.width() > place.width(), qPrintable(QStringLiteral("%1 px").arg(now.width())));
    QCOMPARE(now.top(), place.top());
    QCOMPARE(now.height(), place.height());
    QVERIFY(window.rect().contains(now));
    if (expected == QLatin1String("right"))
        QCOMPARE(now.left(), place.left());
    if (expected == QLatin1String("left"))
        QCOMPARE(now.right(), place.right());
    if (frame) {
        // Into the roomier side, and on top of the frame, so that a click on
        // its grown part reaches it.
        QCOMPARE(now.left(), place.left());
        QCOMPARE(window.childAt(now.right() - 1, now.center().y()), widget);
    }

    // A shorter text puts it back where the form placed it, at its size.
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(QStringLiteral("Bat."));
    else
        static_cast<QPushButton *>(widget)->setText(QStringLiteral("OK"));
    SettleFor(200);
    QCOMPARE(widget->geometry(), place);
    QCOMPARE(widget->font().pointSizeF(), 10.0);
}

void tst_FormTexts::linesBreakAsDrawn()
{
    // Two short lines joined by a CR: a label laid out as a document (its
    // text selectable) draws them on two lines and needs no smaller size; a
    // plain label draws them on one.
    const QString text = QStringLiteral("Language changed.\rRestart");
    QWidget window;
    FormTexts::FitTextsOf(&window);
    window.setFont(FormFont(10));
    window.resize(300, 80);
    auto *document = new QLabel(text, &window);
    document->setTextInteractionFlags(Qt::TextSelectableByMouse);
    document->setGeometry(10, 5, 130, 40);
    auto *plain = new QLabel(text, &window);
    plain->setGeometry(150, 5, 130, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SettleFor(200);
    QCOMPARE(document->font().pointSizeF(), 10.0);
    QVERIFY(plain->font().pointSizeF() < 10.0);
}

void tst_FormTexts::otherWindowsLeftAlone()
{
    // A message box and a colour dialog are drawn as Qt draws them.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"),
                    QString(8, QLatin1Char(' ')) + QStringLiteral("Language changed.\rSoftware needs to be restarted"),
                    QMessageBox::Ok);
    QColorDialog colours;
    for (QWidget *window : {static_cast<QWidget *>(&box), static_cast<QWidget *>(&colours)}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    SettleFor(200);
    for (QWidget *window : {static_cast<QWidget *>(&box), static_cast<QWidget *>(&colours)}) {
        for (QLabel *label : window->findChildren<QLabel *>())
            QCOMPARE(label->font().pointSizeF(), QApplication::font(label).pointSizeF());
        window->hide();
    }
}

QTEST_MAIN(tst_FormTexts)
#include "tst_FormTexts.moc"
