// The rules behind the reading display: which text and marker a mean gets,
// the limits that follow from the parameter block and the filter, the log's
// level span and the battery percentage. No window involved.
#pragma once

#include <QString>
#include <QtGlobal>

// Whether a value from a reading reply is a reading at all: a negative
// value, an infinity or a NaN is none (it shows, averages and logs nothing).
bool IsReading(float value);

enum class ReadingMarker { Hidden, Star, Bang };

struct ReadingCell {
    QString text;          // before DecimalPoint
    ReadingMarker marker;  // Hidden: the marker label is hidden, its text left alone
};

// Text and marker of a mean m. The total's star test includes equality
// (starInclusive), the axes' does not.
ReadingCell ReadingCellFor(float m, float lowLimit, float starLimit, bool starInclusive, float fullScale,
                           float overrangeLimit);

struct Thresholds {
    float TotalStarLimit, AxisStarLimit, AxisLowLimit, TotalLowLimit;
};

// The four limits for a base threshold and a filter 1..8.
Thresholds ThresholdsFor(float baseThreshold, short filterNumber, float sqrt3);

// Span of the log's level axis: twice the full scale rounded to one
// significant digit (0 below 1 V/m).
qint32 PlotScaleFor(float fullScale);

// Battery percentage in steps of 5 (100 from 2.9 V on).
float BatteryPercentFor(float volts);
