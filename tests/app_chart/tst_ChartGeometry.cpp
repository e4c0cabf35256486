/*
 * Data-driven tests of ChartGeometry: ClipSegment, which moves a segment's ends in place so they
 * lie within a value band, is checked for crossings, runs beyond a boundary, and infinite, NaN or
 * overflowing values; PauseText is checked for how it formats a pause given in seconds.
 */
#include "ChartGeometry.h"

#include <QTest>

#include <cmath>
#include <limits>

class TestChartGeometry : public QObject {
    Q_OBJECT
private slots:
    void clipSegment_data();
    void clipSegment();
    void clipSegmentStaysFinite_data();
    void clipSegmentStaysFinite();
    void pauseText_data();
    void pauseText();
};

// Band 0..100, segments from x 0 to 1000 ms.
void TestChartGeometry::clipSegment_data()
{
    QTest::addColumn<float>("y0");
    QTest::addColumn<float>("y1");
    QTest::addColumn<float>("x0");   // expected
    QTest::addColumn<float>("cy0");
    QTest::addColumn<float>("x1");
    QTest::addColumn<float>("cy1");
    // A segment inside the band keeps both ends unchanged.
    QTest::newRow("inside") << 20.f << 80.f << 0.f << 20.f << 1000.f << 80.f;
    // 50 rising to 150 across 1000 ms reaches 100 halfway, so the far end moves to x 500 and y
    // 100.
    QTest::newRow("leaves at the top") << 50.f << 150.f << 0.f << 50.f << 500.f << 100.f;
    // The same crossing mirrored: the start moves forward to x 500, y 100, and the inside end is
    // kept.
    QTest::newRow("comes back from above") << 150.f << 50.f << 500.f << 100.f << 1000.f << 50.f;
    QTest::newRow("leaves at the bottom") << 50.f << -50.f << 0.f << 50.f << 500.f << 0.f;
    QTest::newRow("comes back from below") << -100.f << 100.f << 500.f << 0.f << 1000.f << 100.f;
    // 150 falling to -50 drops 200 over 1000 ms, so it passes 100 at x 250 and 0 at x 750; both
    // ends move.
    QTest::newRow("crosses the whole band") << 150.f << -50.f << 250.f << 100.f << 750.f << 0.f;
    // A flat run has no crossing, so both ends keep their x and are pulled down onto 100.
    QTest::newRow("flat above") << 150.f << 150.f << 0.f << 100.f << 1000.f << 100.f;
    // Both ends beyond one boundary: drawn along it, never moved outside.
    QTest::newRow("both above, rising") << 1000.f << 1001.f << 0.f << 100.f << 1000.f << 100.f;
    QTest::newRow("both below, falling") << -5.f << -50.f << 0.f << 0.f << 1000.f << 0.f;
}

void TestChartGeometry::clipSegment()
{
    QFETCH(float, y0);
    QFETCH(float, y1);
    // The segment always spans x 0 to 1000, so the expected x values read directly as points along
    // the span; 0 and 100 are the band's edges.
    float x0 = 0, x1 = 1000;
    ChartGeometry::ClipSegment(x0, y0, x1, y1, 0, 100);
    QTEST(x0, "x0");
    QTEST(y0, "cy0");
    QTEST(x1, "x1");
    QTEST(y1, "cy1");
}

// Values no reading carries, or beyond what single precision can take
// through a slope: the ends stay within the segment's span and the band.
void TestChartGeometry::clipSegmentStaysFinite_data()
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    QTest::addColumn<float>("y0");
    QTest::addColumn<float>("y1");
    QTest::addColumn<float>("x1Span");  // the segment runs from x 0 to this
    QTest::addColumn<float>("x0");      // expected, within 0.001
    QTest::addColumn<float>("cy0");
    QTest::addColumn<float>("x1");
    QTest::addColumn<float>("cy1");
    // An infinite end: the line is vertical at the finite one.
    QTest::newRow("rises to +Inf") << 50.f << inf << 1000.f << 0.f << 50.f << 0.f << 100.f;
    // A segment that starts at +Inf collapses onto its finite end at x 1000, from the top edge
    // down to 50.
    QTest::newRow("comes down from +Inf") << inf << 50.f << 1000.f << 1000.f << 100.f << 1000.f << 50.f;
    QTest::newRow("falls to -Inf") << 50.f << -inf << 1000.f << 0.f << 50.f << 0.f << 0.f;
    // With both ends infinite there is no finite end to stand on, so each end keeps its x and goes
    // to the matching edge.
    QTest::newRow("from -Inf to +Inf") << -inf << inf << 1000.f << 0.f << 0.f << 1000.f << 100.f;
    // A NaN end keeps its x and is set to the low edge 0, while the finite end is left alone; the
    // next row mirrors this.
    QTest::newRow("NaN end") << 50.f << nan << 1000.f << 0.f << 50.f << 1000.f << 0.f;
    QTest::newRow("from NaN") << nan << 50.f << 1000.f << 0.f << 0.f << 1000.f << 50.f;
    // Finite, but the float slope overflows.
    QTest::newRow("largest float within a millisecond") << 50.f << huge << 0.5f << 0.f << 50.f << 0.f << 100.f;
    // The difference of the two ends already overflows float, and both ends are expected at the
    // midpoint x 500, on the top and bottom edges.
    QTest::newRow("largest to lowest float") << huge << -huge << 1000.f << 500.f << 100.f << 500.f << 0.f;
}

void TestChartGeometry::clipSegmentStaysFinite()
{
    QFETCH(float, y0);
    QFETCH(float, y1);
    QFETCH(float, x1Span);
    QFETCH(float, x0);
    QFETCH(float, cy0);
    QFETCH(float, x1);
    QFETCH(float, cy1);
    float ax = 0, ay = y0, bx = x1Span, by = y1;
    ChartGeometry::ClipSegment(ax, ay, bx, by, 0, 100);
    // Each of the four outputs must be finite; the failure message prints all of them.
    for (float v : {ax, ay, bx, by})
        QVERIFY2(std::isfinite(v), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(ax).arg(ay).arg(bx).arg(by)));
    // x is compared with a tolerance because the crossing is computed, while y must equal a band
    // edge or the input exactly.
    QVERIFY2(qAbs(ax - x0) < 0.001f, qPrintable(QString::number(ax)));
    QVERIFY2(qAbs(bx - x1) < 0.001f, qPrintable(QString::number(bx)));
    QCOMPARE(ay, cy0);
    QCOMPARE(by, cy1);
}

void TestChartGeometry::pauseText_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("expected");
    // Under 60 s the text is seconds with one decimal and two quotes; from 60 s on it is minutes
    // with one decimal and one quote, with no larger unit: 5400 s gives 90.0'.
    QTest::newRow("12.34 s") << 12.34 << "12.3''";
    QTest::newRow("just under a minute") << 59.9 << "59.9''";
    QTest::newRow("60 s") << 60.0 << "1.0'";
    QTest::newRow("90 s") << 90.0 << "1.5'";
    QTest::newRow("an hour and a half") << 5400.0 << "90.0'";
}

void TestChartGeometry::pauseText()
{
    QFETCH(double, seconds);
    QTEST(ChartGeometry::PauseText(seconds), "expected");
}

// No widgets are needed, so a GUI-less application runs the tests.
QTEST_GUILESS_MAIN(TestChartGeometry)
#include "tst_ChartGeometry.moc"
