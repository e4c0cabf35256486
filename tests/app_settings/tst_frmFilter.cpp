// The filter table window: the table, its marks, the keys and the mouse,
// the placement over the main window, and the rebuild at every show.
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "GuiKX38x.h"
#include "ParamRecord.h"
#include "frmFilter.h"

namespace {

// Looks up the 54 cells by name as 9 rows of 6. Row 0 is the header and rows 1 to 8 are F1 to F8,
// so cell (row, column) is row*6+column. For example, F5's last cell is 5*6+5 = 35. A cell that is
// not found shows as a null entry.
QList<QLabel *> Cells(frmFilter &w)
{
    QList<QLabel *> cells;
    for (int n = 0; n < 54; ++n)
        cells.append(w.findChild<QLabel *>(QStringLiteral("LbGridFilter_%1").arg(n)));
    return cells;
}

// The colour a cell paints behind its text, taken from the Window role of its own palette.
QColor Background(QLabel *cell)
{
    return cell->palette().color(QPalette::Window);
}

// Every cell of the row has the colour.
bool RowIs(frmFilter &w, int row, const QColor &colour)
{
    // With row 0 this checks the header cells 0 to 5.
    const QList<QLabel *> cells = Cells(w);
    for (int c = 0; c < 6; ++c)
        if (Background(cells[row * 6 + c]) != colour)
            return false;
    return true;
}

// The first argument of each caught signal, in order of emission, which is the filter number
// announced.
QList<int> Emitted(const QSignalSpy &spy)
{
    QList<int> values;
    for (const QList<QVariant> &args : spy)
        values.append(args.at(0).toInt());
    return values;
}

// The position, reference width and filter must be set before show, because the table is built,
// marked and placed when the window is shown.
void Open(frmFilter &w, short filter, int x = 100, int y = 80, int width = 400)
{
    w.posX = x;
    w.posY = y;
    w.refWidth = width;
    w.filterIndex = filter;
    w.show();
}

} // namespace

class TestFilterTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void openingMarksAndAnnounces_data();
    void openingMarksAndAnnounces();
    void keys_data();
    void keys();
    void mouse_data();
    void mouse();
    void placement_data();
    void placement();
    void closeAndReopenRebuilds();
};

void TestFilterTable::initTestCase()
{
    // Parameter tables are set up once and defaults loaded and validated before any window is
    // built. The reading-rate column is compared against MinRateTable after this set-up.
    SetParamDefaultTables();
    ParamDefaults();
    ValidateParams();
}

void TestFilterTable::openingMarksAndAnnounces_data()
{
    QTest::addColumn<int>("filter");
    QTest::newRow("F1") << 1;
    QTest::newRow("F3") << 3;
    QTest::newRow("F8") << 8;
}

void TestFilterTable::openingMarksAndAnnounces()
{
    QFETCH(int, filter);
    frmFilter w;
    // The spy is attached before Open, so the announcement made at show is caught.
    QSignalSpy spy(&w, &frmFilter::Signals_changeFilter);
    Open(w, short(filter));

    // Showing the window announces the opening filter exactly once.
    QCOMPARE(Emitted(spy), QList<int>{filter});
    const QList<QLabel *> cells = Cells(w);
    QVERIFY(!cells.contains(nullptr));
    QCOMPARE(w.findChildren<QLabel *>(QRegularExpression("^LbGridFilter_")).size(), 54);
    // The cells are direct children of the window, not of an inner widget.
    QCOMPARE(cells[0]->parentWidget(), &w);

    const QColor link = w.palette().color(QPalette::Link);
    // Unmarked rows keep the window grey (240, 240, 240) in their F cell and white in their five
    // value cells. Header cell 2 is grey too.
    const QColor window(240, 240, 240);
    QVERIFY(RowIs(w, filter, link));
    for (int row = 1; row <= 8; ++row) {
        if (row == filter)
            continue;
        QCOMPARE(Background(cells[row * 6]), window);
        for (int c = 1; c < 6; ++c)
            QCOMPARE(Background(cells[row * 6 + c]), QColor(Qt::white));
    }
    QCOMPARE(Background(cells[2]), window);
    // Keyboard focus starts on the F cell of the opening row.
    QCOMPARE(w.focusWidget(), cells[filter * 6]);

    QCOMPARE(cells[1]->text(), QStringLiteral("Filter(Hz)"));
    QCOMPARE(cells[5]->text(), QStringLiteral("Min Reading Rate(s)"));
    QStringList f5;
    for (int c = 0; c < 6; ++c)
        f5 << cells[5 * 6 + c]->text();
    QCOMPARE(f5, (QStringList{"F5", "4", "65dB@50/60Hz", "125", "6.6", "0.2"}));
    QCOMPARE(cells[7 * 6 + 2]->text(), QStringLiteral("no notch"));
    // Row r shows MinRateTable[r-1], since the table is indexed from 0 for F1.
    for (int row = 1; row <= 8; ++row)
        QCOMPARE(cells[row * 6 + 5]->text(), QString::number(MinRateTable[row - 1]));
}

void TestFilterTable::keys_data()
{
    // From the window opened at `start`: the keys pressed on the focused
    // cell; the filters announced after the opening; the confirmed row; the
    // row painted as cursor (-1 none); the row with the keyboard focus.
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("emitted");
    QTest::addColumn<int>("confirmed");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("focus");

    const int up = Qt::Key_Up, down = Qt::Key_Down, ret = Qt::Key_Return;
    // Arrow keys only move a highlighted cursor row and the focus. The confirmed row keeps its
    // link colour, and nothing is announced until Return.
    QTest::newRow("down down") << 3 << QList<int>{down, down} << QList<int>{} << 3 << 5 << 5;
    // Return confirms the cursor row: it is announced once, takes the link colour, and the
    // highlight is gone (cursor -1).
    QTest::newRow("down down return") << 3 << QList<int>{down, down, ret} << QList<int>{5} << 5 << -1 << 5;
    QTest::newRow("up return") << 3 << QList<int>{up, ret} << QList<int>{2} << 2 << -1 << 2;
    // Up from F1 stays at F1, with row 1 highlighted while row 2 stays confirmed.
    QTest::newRow("up stops at F1") << 2 << QList<int>{up, up, up} << QList<int>{} << 2 << 1 << 1;
    // Down from F8 stays at F8 in the same way.
    QTest::newRow("down stops at F8") << 7 << QList<int>{down, down, down} << QList<int>{} << 7 << 8 << 8;
    QTest::newRow("down stops at F8, return")
        << 7 << QList<int>{down, down, ret} << QList<int>{8} << 8 << -1 << 8;
    QTest::newRow("keypad enter, escape, tab")
        << 3 << QList<int>{int(Qt::Key_Enter), int(Qt::Key_Escape), int(Qt::Key_Tab)} << QList<int>{} << 3 << -1 << 3;
    QTest::newRow("back onto the confirmed row, return")
        << 3 << QList<int>{down, up, ret} << QList<int>{} << 3 << -1 << 4;
    QTest::newRow("back onto the confirmed row, on down")
        << 3 << QList<int>{down, up, down} << QList<int>{} << 3 << 4 << 4;
    // Each Return announces its own row, so two confirmations give two signals, 4 then 5.
    QTest::newRow("confirm twice") << 3 << QList<int>{down, ret, down, ret} << QList<int>{4, 5} << 5 << -1 << 5;
}

void TestFilterTable::keys()
{
    QFETCH(int, start);
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, emitted);
    QFETCH(int, confirmed);
    QFETCH(int, cursor);
    QFETCH(int, focus);

    frmFilter w;
    Open(w, short(start));
    QSignalSpy spy(&w, &frmFilter::Signals_changeFilter);
    for (int key : keys) {
        // Each key goes to whichever cell has focus at that moment, because the form moves focus
        // along with the cursor.
        QWidget *target = w.focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key));
    }

    QCOMPARE(Emitted(spy), emitted);
    QCOMPARE(int(w.filterIndex), confirmed);
    const QColor link = w.palette().color(QPalette::Link);
    const QColor highlight = w.palette().color(QPalette::Highlight);
    // The highlight colour is pinned at 51,153,255 in the palette.
    QCOMPARE(highlight, QColor(51, 153, 255));
    for (int row = 1; row <= 8; ++row) {
        // A row counts as marked when all six cells carry either mark colour. The confirmed row
        // must carry link, the cursor row must carry highlight, and every other row neither.
        const bool marked = RowIs(w, row, link) || RowIs(w, row, highlight);
        if (row == confirmed)
            QVERIFY2(RowIs(w, row, link), qPrintable(QString("row %1").arg(row)));
        else if (row == cursor)
            QVERIFY2(RowIs(w, row, highlight), qPrintable(QString("row %1").arg(row)));
        else
            QVERIFY2(!marked, qPrintable(QString("row %1").arg(row)));
    }
    // A row that lost its mark is white all through, the F cell included.
    if (!emitted.isEmpty())
        QVERIFY(RowIs(w, start, Qt::white));
    // Focus is on the F cell of the expected row.
    QCOMPARE(w.focusWidget(), Cells(w)[focus * 6]);
}

void TestFilterTable::mouse_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("button");
    QTest::addColumn<QList<int>>("emitted");
    QTest::addColumn<int>("confirmed");

    // A click on the confirmed row announces nothing, and a click on the header row confirms
    // nothing. Any button on a cell of another row confirms and announces that row.
    QTest::newRow("confirmed row") << 3 * 6 + 4 << int(Qt::LeftButton) << QList<int>{} << 3;
    QTest::newRow("F cell, right button") << 6 * 6 << int(Qt::RightButton) << QList<int>{6} << 6;
    QTest::newRow("value cell, middle button") << 8 * 6 + 5 << int(Qt::MiddleButton) << QList<int>{8} << 8;
    QTest::newRow("header") << 2 << int(Qt::LeftButton) << QList<int>{} << 3;
}

void TestFilterTable::mouse()
{
    QFETCH(int, cell);
    QFETCH(int, button);
    QFETCH(QList<int>, emitted);
    QFETCH(int, confirmed);

    frmFilter w;
    // The window is opened at F3 before the spy is attached, so only the click's announcement is
    // counted.
    Open(w, 3);
    QSignalSpy spy(&w, &frmFilter::Signals_changeFilter);
    QTest::mousePress(Cells(w)[cell], Qt::MouseButton(button));
    QCOMPARE(Emitted(spy), emitted);
    QCOMPARE(int(w.filterIndex), confirmed);
    QVERIFY(RowIs(w, confirmed, w.palette().color(QPalette::Link)));
}

void TestFilterTable::placement_data()
{
    // The main window's left edge counted from the screen's left edge, or
    // (negative) its right edge from the screen's right edge; the filter
    // window's left edge by the rule, or the screen edge its frame is kept
    // at.
    QTest::addColumn<int>("mainEdge");
    QTest::addColumn<int>("mainWidth");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("keptAt");
    // These rows fit the main window's left edge minus half the width difference, rounded toward
    // zero. For example, 200 - (660-400)/2 = 70, 100 - (800-660)/2 = 30, and 100 - 1/2 gives 100.
    QTest::newRow("narrower main window") << 200 << 400 << 70 << "";
    QTest::newRow("one wider") << 100 << 661 << 100 << "";
    QTest::newRow("wider") << 100 << 800 << 30 << "";
    // Here the same rule would put the window past the screen's left edge (0 - 65/2 = -32), so its
    // frame is held at that edge.
    QTest::newRow("main window at the left edge") << 0 << 595 << 0 << "left";
    QTest::newRow("main window near the left edge") << 20 << 595 << 0 << "left";
    // Here the window's frame would pass the screen's right edge, so it is held there instead.
    QTest::newRow("main window at the right edge") << -1 << 595 << 0 << "right";
}

void TestFilterTable::placement()
{
    QFETCH(int, mainEdge);
    QFETCH(int, mainWidth);
    QFETCH(int, x);
    QFETCH(QString, keptAt);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // At least 800 pixels are needed so the wider rows fit without being held at an edge.
    QVERIFY(screen.width() >= 800);
    // QRect::right() is the last pixel column, so a mainEdge of -1 puts the main window's last
    // column (mainX + mainWidth - 1) exactly on screen.right().
    const int mainX = mainEdge >= 0 ? screen.left() + mainEdge : screen.right() + 2 + mainEdge - mainWidth;
    frmFilter w;
    Open(w, 1, mainX, screen.top() + 80, mainWidth);
    QCOMPARE(w.size(), QSize(660, 235));
    // The vertical position is taken from posY as given.
    QCOMPARE(w.geometry().y(), screen.top() + 80);
    if (keptAt.isEmpty())
        QCOMPARE(w.geometry().x(), screen.left() + x);
    else if (keptAt == QLatin1String("left"))
        QCOMPARE(w.frameGeometry().left(), screen.left());
    else
        QCOMPARE(w.frameGeometry().right(), screen.right());
    QVERIFY(screen.contains(w.frameGeometry()));
    QCOMPARE(w.minimumSize(), QSize(660, 235));
    QCOMPARE(w.maximumSize(), QSize(660, 235));
    QPushButton *close = w.findChild<QPushButton *>("cmdClose");
    QCOMPARE(close->geometry(), QRect(605, 205, 50, 25));
    // The close button's right edge at 605+50 = 655 leaves 5 pixels to the 660-wide window's edge.
    QCOMPARE(close->mapTo(&w, QPoint(close->width(), 0)).x(), 655);
    // The title bar has neither a close box nor min/max buttons, so cmdClose is the way to close
    // the window.
    QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(w.windowFlags() & Qt::WindowMinMaxButtonsHint));
}

void TestFilterTable::closeAndReopenRebuilds()
{
    frmFilter w;
    QSignalSpy spy(&w, &frmFilter::Signals_changeFilter);
    Open(w, 3);
    QTest::keyClick(w.focusWidget(), Qt::Key_Down);
    QTest::keyClick(w.focusWidget(), Qt::Key_Down);
    QTest::keyClick(w.focusWidget(), Qt::Key_Return);

    // The flag is set by hand so the check below shows that the close button clears it.
    FilterWindowOpen = true;
    QTest::mousePress(w.findChild<QPushButton *>("cmdClose"), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QVERIFY(!FilterWindowOpen);
    // After closing, no cell is left among the window's children.
    QCOMPARE(w.findChildren<QLabel *>(QRegularExpression("^LbGridFilter_")).size(), 0);

    w.show();  // as the main window's restore does, without new figures
    // There are three announcements: 3 at the first show, 5 on Return, and 5 again at the reshow,
    // which rebuilds the table on the last confirmed filter.
    QCOMPARE(Emitted(spy), (QList<int>{3, 5, 5}));
    QCOMPARE(w.findChildren<QLabel *>(QRegularExpression("^LbGridFilter_")).size(), 54);
    QVERIFY(!Cells(w).contains(nullptr));
    QVERIFY(RowIs(w, 5, w.palette().color(QPalette::Link)));
    QVERIFY(!RowIs(w, 3, w.palette().color(QPalette::Link)));
}

QTEST_MAIN(TestFilterTable)
#include "tst_frmFilter.moc"
