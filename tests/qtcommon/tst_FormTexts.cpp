// Fitting a text happens while its widget paints: it must settle at once,
// or a widget that changes its own font on every paint asks for the next
// one and the program repaints it without end. Below the smallest readable
// size a widget grows into free room, or elides its text where there is
// none; windows that are not the program's own forms are left alone.
#include "FormTexts.h"
#include "PaintCounter.h"
#include "TextFitCheck.h"

#include <QColorDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QtTest>

namespace {

void SettleFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void SetTextOf(QWidget *widget, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *box = qobject_cast<QGroupBox *>(widget))
        box->setTitle(text);
    else
        static_cast<QPushButton *>(widget)->setText(text);
}

QString TextOf(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *box = qobject_cast<const QGroupBox *>(widget))
        return box->title();
    return static_cast<const QPushButton *>(widget)->text();
}

// Whether `widget` draws as the same widget of a window that is not fitted
// would, given `text` as its own text.
bool DrawsAsIfItsTextWere(QWidget *widget, const QString &text)
{
    QWidget plain;
    QWidget *twin = nullptr;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        auto *twinLabel = new QLabel(text, &plain);
        twinLabel->setAlignment(label->alignment());
        twin = twinLabel;
    } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
        auto *twinBox = new QGroupBox(text, &plain);
        twinBox->setAlignment(box->alignment());
        twin = twinBox;
    } else {
        twin = new QPushButton(text, &plain);
    }
    twin->setFont(widget->font());
    twin->setGeometry(widget->geometry());
    plain.resize(widget->window()->size());
    return widget->grab().toImage() == twin->grab().toImage();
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
    void resizeByTheProgramIsTheFormSize();
    void checkerMeasuresAMovedWidgetByItsForm();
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
    QTest::newRow("group-box title too long for any size")
        << "box" << QString::fromUtf8("Netzleitungsunterdrückung und Einstellzeit der Messung") << false;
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
    } else if (kind == QLatin1String("box")) {
        widget = new QGroupBox(text, &window);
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
    SetTextOf(widget, text + text);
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

// A fitted 300 x 60 form in the 10 pt form font, shown, with the long text
// in a label the form placed at (10, 10, 40, 20); null when the window is
// not shown.
QLabel *ShownWithLongLabel(QWidget *window)
{
    FormTexts::FitTextsOf(window);
    window->setFont(FormFont(10));
    window->setFixedSize(300, 60);
    auto *label = new QLabel(kLong, window);
    label->setObjectName(QStringLiteral("tested"));
    label->setGeometry(10, 10, 40, 20);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    SettleFor(200);
    return label;
}

// The application's style, with group boxes that keep their children 20 px
// in from their sides: a frame wider than any difference of font metrics.
class WideFramedBoxes : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override
    {
        const QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        if (control == CC_GroupBox && part == SC_GroupBoxContents)
            return QRect(20, rect.top(), option->rect.width() - 40, rect.height());
        return rect;
    }
};

}  // namespace

void tst_FormTexts::growsOrElides_data()
{
    // A 300 x 60 form, or a group box that fills it (`inBox`); in it the
    // widget under test at `place` and its neighbours: a label at `other`,
    // a button at `other` and another just right of the widget ("buttons"),
    // or a button at `other` inside a frame that draws nothing over all the
    // room right of the widget ("clear frame"). Once the widget has been
    // fitted, the program moves it by `moveBy`.
    QTest::addColumn<QString>("kind");  // "label", "button" or "box"
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QRect>("other");
    QTest::addColumn<QString>("neighbours");
    QTest::addColumn<bool>("inBox");
    QTest::addColumn<QPoint>("moveBy");
    QTest::addColumn<QString>("expected");  // "right", "left", "either" or "elides"
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);
    const int centre = int(Qt::AlignCenter);
    QTest::newRow("left-aligned label grows to the right")
        << "label" << left << kLong << QRect(10, 10, 40, 20) << QRect(10, 35, 40, 20) << "label" << false << QPoint()
        << "right";
    QTest::newRow("right-aligned label grows to the left")
        << "label" << right << kLong << QRect(250, 10, 40, 20) << QRect(250, 35, 40, 20) << "label" << false
        << QPoint() << "left";
    QTest::newRow("right-aligned label beside its caption elides")
        << "label" << right << kLong << QRect(250, 10, 40, 20) << QRect(200, 10, 49, 20) << "label" << false
        << QPoint() << "elides";
    QTest::newRow("left-aligned label at its parent's edge elides")
        << "label" << left << kLong << QRect(250, 10, 40, 20) << QRect(10, 35, 40, 20) << "label" << false
        << QPoint() << "elides";
    QTest::newRow("left-aligned label does not grow over the widget beside it")
        << "label" << left << kLong << QRect(10, 10, 40, 20) << QRect(60, 0, 40, 30) << "label" << false << QPoint()
        << "elides";
    QTest::newRow("button grows over the empty part of a frame")
        << "button" << 0 << "Speichern" << QRect(5, 10, 40, 30) << QRect(200, 5, 40, 30) << "clear frame" << false
        << QPoint() << "either";
    QTest::newRow("button between two widgets elides")
        << "button" << 0 << "Speichern" << QRect(50, 10, 40, 30) << QRect(0, 10, 48, 30) << "buttons" << false
        << QPoint() << "elides";
    QTest::newRow("label in a group box grows inside the box")
        << "label" << left << kLong << QRect(30, 25, 40, 20) << QRect(200, 25, 40, 20) << "label" << true
        << QPoint() << "right";
    QTest::newRow("label in a group box does not grow over the box's frame")
        << "label" << left << kLong << QRect(183, 25, 40, 20) << QRect(30, 25, 40, 20) << "label" << true
        << QPoint() << "elides";
    QTest::newRow("group-box title at its parent's edge elides")
        << "box" << left << kLong << QRect(250, 5, 40, 50) << QRect(10, 35, 40, 20) << "label" << false << QPoint()
        << "elides";
    QTest::newRow("centred group-box title between two widgets elides")
        << "box" << centre << kLong << QRect(100, 5, 100, 50) << QRect(0, 5, 98, 50) << "buttons" << false
        << QPoint() << "elides";
    QTest::newRow("grown label that the program moves grows again from its new place")
        << "label" << left << kLong << QRect(10, 10, 40, 20) << QRect(10, 35, 40, 20) << "label" << false
        << QPoint(140, 25) << "right";
    QTest::newRow("grown label that the program moves beside a neighbour elides")
        << "label" << left << kLong << QRect(10, 10, 40, 20) << QRect(60, 35, 40, 20) << "label" << false
        << QPoint(0, 25) << "elides";
    QTest::newRow("grown button that the program moves grows again to the same side")
        << "button" << 0 << "Speichern" << QRect(250, 10, 40, 30) << QRect(10, 10, 40, 20) << "label" << false
        << QPoint(-100, 20) << "left";
}

void tst_FormTexts::growsOrElides()
{
    QFETCH(QString, kind);
    QFETCH(int, alignment);
    QFETCH(QString, text);
    QFETCH(QRect, place);
    QFETCH(QRect, other);
    QFETCH(QString, neighbours);
    QFETCH(bool, inBox);
    QFETCH(QPoint, moveBy);
    QFETCH(QString, expected);

    WideFramedBoxes boxStyle;
    QWidget window;
    FormTexts::FitTextsOf(&window);
    window.setFont(FormFont(10));
    window.setFixedSize(300, 60);
    QWidget *parent = &window;
    if (inBox) {
        auto *box = new QGroupBox(QStringLiteral("Messbereich"), &window);
        box->setStyle(&boxStyle);
        box->setGeometry(window.rect());
        parent = box;
    }
    QWidget *widget = nullptr;
    if (kind == QLatin1String("label")) {
        auto *label = new QLabel(text, parent);
        label->setAlignment(Qt::Alignment(alignment));
        widget = label;
    } else if (kind == QLatin1String("box")) {
        auto *box = new QGroupBox(text, parent);
        box->setAlignment(alignment & Qt::AlignHorizontal_Mask);
        widget = box;
    } else {
        widget = new QPushButton(text, parent);
        widget->setMaximumSize(place.size());  // as a form that fixes the button's size
    }
    widget->setObjectName(QStringLiteral("tested"));
    widget->setGeometry(place);
    QWidget *frame = nullptr;
    if (neighbours == QLatin1String("clear frame")) {
        // As the log window's row of buttons.
        frame = new QFrame(parent);
        frame->setGeometry(place.right() + 1, 0, parent->width() - place.right() - 1, parent->height());
        auto *button = new QPushButton(QStringLiteral("..."), frame);
        button->setGeometry(other.translated(-frame->x(), 0));
    } else if (neighbours == QLatin1String("buttons")) {
        (new QPushButton(QStringLiteral("A"), parent))->setGeometry(other);
        (new QPushButton(QStringLiteral("B"), parent))->setGeometry(place.right() + 2, place.y(), 40, 30);
    } else {
        (new QLabel(QStringLiteral("Mittel:"), parent))->setGeometry(other);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SettleFor(200);
    if (!moveBy.isNull()) {
        // As a form's code moves the widget it sees, at its grown size.
        QVERIFY(widget->width() > place.width());
        widget->move(widget->pos() + moveBy);
        place.translate(moveBy);
        SettleFor(200);
    }

    const QRect now = widget->geometry();
    QCOMPARE(widget->font().pointSizeF(), FormTexts::MinimumPointSize);
    QCOMPARE(FormTexts::FormGeometry(widget), place);
    const QString shown = FormTexts::ShownText(widget);
    const QStringList faults = TextOverflows(&window, QStringLiteral("form"), QStringLiteral("de"));
    if (expected == QLatin1String("elides")) {
        QCOMPARE(now, place);
        QVERIFY2(shown.endsWith(QChar(0x2026)) && shown.size() < text.size(), qPrintable(shown));
        QCOMPARE(widget->toolTip(), text);
        QCOMPARE(TextOf(widget), text);  // the program's own text is kept
        QVERIFY(DrawsAsIfItsTextWere(widget, shown));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        return;
    }
    QCOMPARE(shown, text);
    QVERIFY(widget->toolTip().isEmpty());
    QVERIFY2(now.width() > place.width(), qPrintable(QStringLiteral("%1 px").arg(now.width())));
    QCOMPARE(now.top(), place.top());
    QCOMPARE(now.height(), place.height());
    QVERIFY((inBox ? parent->contentsRect() : window.rect()).contains(now));
    if (expected == QLatin1String("right"))
        QCOMPARE(now.left(), place.left());
    if (expected == QLatin1String("left"))
        QCOMPARE(now.right(), place.right());
    if (frame) {
        // Into the roomier side, and on top of the frame, so that a click on
        // its grown part reaches it.
        QCOMPARE(now.left(), place.left());
        QCOMPARE(parent->childAt(now.right() - 1, now.center().y()), widget);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // A shorter text puts it back where the form placed it, at its size.
    SetTextOf(widget, kind == QLatin1String("label") ? QStringLiteral("Bat.") : QStringLiteral("OK"));
    SettleFor(200);
    QCOMPARE(widget->geometry(), place);
    QCOMPARE(widget->font().pointSizeF(), 10.0);
}

void tst_FormTexts::resizeByTheProgramIsTheFormSize()
{
    // A grown label that the program gives a size of its own keeps that
    // size: it is the form's from then on.
    QWidget window;
    QLabel *label = ShownWithLongLabel(&window);
    QVERIFY(label && label->width() > 40);

    const QRect resized(20, 30, label->width() + 10, 20);
    label->setGeometry(resized);
    SettleFor(200);
    QCOMPARE(FormTexts::FormGeometry(label), resized);
    QCOMPARE(label->geometry(), resized);
}

void tst_FormTexts::checkerMeasuresAMovedWidgetByItsForm()
{
    // A grown label that the program moves onto the field beside it covers
    // the field at its grown size until it is fitted again; there the form
    // placed it clear of the field.
    QWidget window;
    auto *field = new QLineEdit(&window);
    field->setObjectName(QStringLiteral("field"));
    field->setGeometry(60, 35, 60, 20);
    QLabel *label = ShownWithLongLabel(&window);
    QVERIFY(label && label->width() > 60);

    label->move(10, 35);
    const QStringList faults = TextOverflows(&window, QStringLiteral("form"), QStringLiteral("de"));
    QVERIFY2(faults.size() == 1 && faults.first().endsWith(QStringLiteral(", over field")),
             faults.isEmpty() ? "no fault found" : qPrintable(faults.join(QLatin1Char('\n'))));

    // Fitted again at its new place, it elides instead.
    SettleFor(200);
    QCOMPARE(label->geometry(), QRect(10, 35, 40, 20));
    const QStringList after = TextOverflows(&window, QStringLiteral("form"), QStringLiteral("de"));
    QVERIFY2(after.isEmpty(), qPrintable(after.join(QLatin1Char('\n'))));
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
