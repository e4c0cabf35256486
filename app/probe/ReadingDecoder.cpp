#include "ReadingDecoder.h"

#include <cmath>
#include <limits>

#include "CommonRoutines.h"
#include "ProbeState.h"

bool IsReading(float value) { return value >= 0 && std::isfinite(value); }

ReadingCell ReadingCellFor(float m, float lowLimit, float starLimit, bool starInclusive, float fullScale,
                           float overrangeLimit)
{
    if (m <= lowLimit)
        return {LowText + QStringLiteral("  "), ReadingMarker::Star};
    if (m > overrangeLimit)
        return {OvrText + QStringLiteral("  "), ReadingMarker::Bang};
    const QString text = CommonRoutines::FormatNumber(m, CommonRoutines::ValueFormat());
    if (starInclusive ? m <= starLimit : m < starLimit)
        return {text, ReadingMarker::Star};
    if (m <= fullScale)
        return {text, ReadingMarker::Hidden};
    return {text, ReadingMarker::Bang};
}

Thresholds ThresholdsFor(float baseThreshold, short filterNumber, float sqrt3)
{
    // The product is taken in double and rounded once to single: with the
    // single 1.4f it comes out one bit low for about one base in six, and a
    // reading exactly at the limit would lose its marker.
    double factor = 1.0;
    if (filterNumber == 1)
        factor = 2.0;
    else if (filterNumber == 2)
        factor = 1.4;
    const float a = static_cast<float>(baseThreshold * factor);
    Thresholds t;
    t.TotalStarLimit = a;
    t.AxisStarLimit = a / sqrt3;
    t.AxisLowLimit = a / 15.0f;
    t.TotalLowLimit = sqrt3 * t.AxisLowLimit;
    return t;
}

qint32 PlotScaleFor(float fullScale)
{
    // A block with a non-finite or huge full scale must not overflow the
    // integer arithmetic: such a span is capped at the largest one that fits.
    if (!(fullScale >= 1.0f))
        return 0;
    const double whole = std::trunc(static_cast<double>(fullScale));
    const long long b = whole >= 1e9 ? 2000000000LL : 2 * static_cast<long long>(whole);
    const int k = static_cast<int>(QString::number(b).size());
    const float p = static_cast<float>(std::pow(10.0, k - 1));
    const float c = static_cast<float>(b) / p;
    const long long d = static_cast<long long>(c + 0.5f);
    const double span = std::trunc(static_cast<double>(p) * static_cast<double>(d));
    if (span > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    return static_cast<qint32>(span);
}

float BatteryPercentFor(float volts)
{
    if (volts >= 2.9f)
        return 100;
    const float empty = CommonRoutines::BatteryEmptyVolts();
    const float fullV = CommonRoutines::BatteryFullVolts();
    const int p = static_cast<int>((volts - empty) * 100.0f / (fullV - empty));
    const int r = p % 10;
    if (p < 0)
        return static_cast<float>(p - r);
    if (r <= 2)
        return static_cast<float>(p - r);
    if (r <= 7)
        return static_cast<float>(p - r + 5);
    return static_cast<float>(p - r + 10);
}
