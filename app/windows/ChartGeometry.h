// Arithmetic of the measurements log's drawing: level positions, the
// clipping of a trace segment to the level band and pause durations. No
// widgets, so tests call it directly.
#pragma once

#include <QString>

namespace ChartGeometry {

// Scene x per log unit (100 log units per division, 80 pixels per division).
constexpr float PixelsPerLogUnit = 0.8f;
// Log units of one grid page (10 divisions).
constexpr int LogUnitsPerPage = 1000;

// Level position s(v) of a value on an axis of span h starting at l0; its
// scene y is -5 s(v). h must not be 0.
float LevelPosition(float v, float l0, float h);

// Clips the segment (x0, y0)-(x1, y1) to the band lo..hi: an end that leaves
// the band moves along the line to its crossing with the boundary, and both
// y are then limited to the band. A segment whose two ends lie beyond the
// same boundary keeps its x and runs along that boundary.
void ClipSegment(float &x0, float &y0, float &x1, float &y1, float lo, float hi);

// The text of a pause that has lasted `seconds`: "12.3''" under a minute,
// "1.5'" (minutes) from a minute on.
QString PauseText(double seconds);

} // namespace ChartGeometry
