// The rules behind the reading display, without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ReadingDecoder.h"
#include "RunningAverage.h"

namespace {

TEST(ReadingCell, TextAndMarkerByLimits)
{
    // Low 1, star 2, full scale 200, over-range 220.
    struct Case {
        float mean;
        bool total;
        const char *text;
        ReadingMarker marker;
    } cases[] = {
        {0.0f, true, "Low  ", ReadingMarker::Star},
        {1.0f, true, "Low  ", ReadingMarker::Star},      // equal to the Low limit
        {1.5f, true, "1.500", ReadingMarker::Star},
        {2.0f, true, "2.000", ReadingMarker::Star},      // total star test includes equality
        {2.0f, false, "2.000", ReadingMarker::Hidden},   // axis star test does not
        {50.0f, true, "50.000", ReadingMarker::Hidden},
        {200.0f, true, "200.000", ReadingMarker::Hidden},  // equal to full scale
        {210.0f, true, "210.000", ReadingMarker::Bang},
        {220.0f, false, "220.000", ReadingMarker::Bang},   // equal to over-range: still a number
        {221.0f, true, "Ovr  ", ReadingMarker::Bang},
        {std::numeric_limits<float>::infinity(), true, "Ovr  ", ReadingMarker::Bang},
    };
    for (const Case &c : cases) {
        const ReadingCell cell = ReadingCellFor(c.mean, 1.0f, 2.0f, c.total, 200.0f, 220.0f);
        EXPECT_EQ(cell.text.toStdString(), c.text) << "mean " << c.mean << " total " << c.total;
        EXPECT_EQ(cell.marker, c.marker) << "mean " << c.mean << " total " << c.total;
    }
}

TEST(Thresholds, FollowBaseAndFilter)
{
    const float sqrt3 = 1.7320508f;
    struct Case {
        short filter;
        float star;
    } cases[] = {{1, 2.0f}, {2, 1.4f}, {3, 1.0f}, {8, 1.0f}};
    for (const Case &c : cases) {
        const Thresholds t = ThresholdsFor(1.0f, c.filter, sqrt3);
        EXPECT_FLOAT_EQ(t.TotalStarLimit, c.star) << c.filter;
        EXPECT_FLOAT_EQ(t.AxisStarLimit, c.star / sqrt3) << c.filter;
        EXPECT_FLOAT_EQ(t.AxisLowLimit, c.star / 15.0f) << c.filter;
        EXPECT_FLOAT_EQ(t.TotalLowLimit, sqrt3 * (c.star / 15.0f)) << c.filter;
    }
}

TEST(Thresholds, F2ProductRoundedOnceToSingle)
{
    // Bases whose product with 1.4 taken in double and rounded to single
    // differs in the last bit from the product with the single 1.4f.
    struct Case {
        float base;
        float star;
    } cases[] = {{0.31f, 0.434000015f}, {0.39f, 0.546000004f}, {0.53f, 0.741999984f},
                 {0.55f, 0.770000041f}, {0.62f, 0.868000031f}, {0.69f, 0.966000021f},
                 {0.2f, 0.280000001f}, {1.0f, 1.39999998f}};
    for (const Case &c : cases)
        EXPECT_EQ(ThresholdsFor(c.base, 2, 1.7320508f).TotalStarLimit, c.star) << c.base;
}

TEST(PlotScale, TwiceFullScaleToOneDigit)
{
    struct Case {
        float fullScale;
        qint32 span;
    } cases[] = {{200, 400}, {75, 200}, {499.9f, 1000}, {350.7f, 700}, {0.5f, 0}, {1, 2}, {-300, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {3e38f, 2000000000}};
    for (const Case &c : cases)
        EXPECT_EQ(PlotScaleFor(c.fullScale), c.span) << c.fullScale;
}

TEST(BatteryPercent, StepsOfFive)
{
    struct Case {
        float volts;
        float percent;
    } cases[] = {{3.0f, 100}, {2.9f, 100}, {2.8f, 80}, {2.5f, 45}, {2.0f, 0}, {1.9f, -10}};
    for (const Case &c : cases)
        EXPECT_EQ(BatteryPercentFor(c.volts), c.percent) << c.volts;
}

TEST(RunningAverage, FillsWrapsAndRestartsOnNewLength)
{
    AverageRing ring;
    bool full = false;
    bool resized = false;
    // N = 4: means over the values held, then over the last four.
    const float values[] = {10, 20, 30, 40, 50};
    const float means[] = {10, 15, 20, 25, 35};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(FeedAverage(ring, values[i], 4, full, true, &resized), means[i]) << i;
        EXPECT_EQ(full, i >= 3) << i;
    }
    // A new length restarts the ring and clears the shared flag.
    EXPECT_FLOAT_EQ(FeedAverage(ring, 8, 16, full, true, &resized), 8);
    EXPECT_TRUE(resized);
    EXPECT_FALSE(full);
    // An axis channel never sets the shared flag itself.
    AverageRing axis;
    bool axisFull = false;
    FeedAverage(axis, 1, 1, axisFull, false, nullptr);
    EXPECT_FALSE(axisFull);
    // A length outside the ring is held inside it.
    AverageRing odd;
    bool oddFull = false;
    for (int i = 0; i < 200; ++i)
        FeedAverage(odd, 2, 500, oddFull, true, nullptr);
    EXPECT_FLOAT_EQ(FeedAverage(odd, 2, 500, oddFull, true, nullptr), 2);
}

}  // namespace
