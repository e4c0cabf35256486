#include "ChartGeometry.h"

#include "CommonRoutines.h"

namespace ChartGeometry {

float LevelPosition(float v, float l0, float h)
{
    return 100.0f * (v - l0) / h + h - 100.0f;
}

void ClipSegment(float &x0, float &y0, float &x1, float &y1, float lo, float hi)
{
    const bool bothAbove = y0 > hi && y1 > hi;
    const bool bothBelow = y0 < lo && y1 < lo;
    if (x1 != x0 && y1 != y0 && !bothAbove && !bothBelow) {
        const float m = (y1 - y0) / (x1 - x0);
        const float b = y0 - m * x0;
        if (y1 > hi)
            x1 = (hi - b) / m;
        if (y0 > hi)
            x0 = (hi - b) / m;
        if (y1 < lo)
            x1 = (lo - b) / m;
        if (y0 < lo)
            x0 = (lo - b) / m;
    }
    y0 = float(CommonRoutines::MinOf(CommonRoutines::MaxOf(y0, lo), hi));
    y1 = float(CommonRoutines::MinOf(CommonRoutines::MaxOf(y1, lo), hi));
}

QString PauseText(float start, float now, const QDate &startDate, const QDate &currentDate)
{
    float d = now - start;
    if (startDate < currentDate)
        d = float(CommonRoutines::SecondsPerDay()) - start + now;
    if (d >= 60.0f)
        return CommonRoutines::FormatNumber(d / 60.0f, QStringLiteral("0.0")) + QLatin1Char('\'');
    return CommonRoutines::FormatNumber(d, QStringLiteral("0.0")) + QStringLiteral("''");
}

int ElapsedMs(const QTime &since, const QTime &now)
{
    if (!since.isValid() || !now.isValid())
        return 0;
    int n = since.msecsTo(now);
    if (n < 0)
        n += CommonRoutines::SecondsPerDay() * 1000;
    return n;
}

} // namespace ChartGeometry
