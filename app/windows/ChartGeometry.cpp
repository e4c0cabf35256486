#include "ChartGeometry.h"

#include "CommonRoutines.h"

#include <cmath>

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
        // Each crossing is found from the other end of the original line,
        // in double precision: no overflow for any finite values, and an
        // infinite end gives a vertical line at the finite end.
        const double ax = x0, ay = y0, bx = x1, by = y1;
        auto crossing = [](double fromX, double fromY, double toX, double toY, double level) {
            return fromX + (level - fromY) * (toX - fromX) / (toY - fromY);
        };
        double nx0 = ax, nx1 = bx;
        if (by > hi)
            nx1 = crossing(ax, ay, bx, by, hi);
        if (ay > hi)
            nx0 = crossing(bx, by, ax, ay, hi);
        if (by < lo)
            nx1 = crossing(ax, ay, bx, by, lo);
        if (ay < lo)
            nx0 = crossing(bx, by, ax, ay, lo);
        // A NaN end, or two infinite ones, has no crossing: its x stays.
        if (std::isfinite(nx0))
            x0 = float(nx0);
        if (std::isfinite(nx1))
            x1 = float(nx1);
    }
    y0 = float(CommonRoutines::MinOf(CommonRoutines::MaxOf(y0, lo), hi));
    y1 = float(CommonRoutines::MinOf(CommonRoutines::MaxOf(y1, lo), hi));
}

QString PauseText(double seconds)
{
    const float d = float(seconds);
    if (d >= 60.0f)
        return CommonRoutines::FormatNumber(d / 60.0f, QStringLiteral("0.0")) + QLatin1Char('\'');
    return CommonRoutines::FormatNumber(d, QStringLiteral("0.0")) + QStringLiteral("''");
}

} // namespace ChartGeometry
