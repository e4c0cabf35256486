/*
 * Builds one log record, copying each of the three four-channel arrays element by element into the
 * record's own arrays, so the caller's buffers may be temporary.
 */
#include "Measure.h"

#include <algorithm>

Measure::Measure(const float sceneY_[4], const QString &timeStamp_, float xPos_, const float yOffsets_[4],
                 const float values_[4], float intervalMs_, bool afterPause_)
    : timeStamp(timeStamp_), xPos(xPos_), intervalMs(intervalMs_), afterPause(afterPause_)
{
    std::copy(sceneY_, sceneY_ + 4, sceneY);
    std::copy(yOffsets_, yOffsets_ + 4, yOffsets);
    std::copy(values_, values_ + 4, values);
}
