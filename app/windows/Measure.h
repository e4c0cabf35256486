// One logged reading of the measurements log.
#pragma once

#include <QObject>
#include <QString>

class Measure : public QObject {
    Q_OBJECT
public:
    // Channels in every array: 0 X, 1 Y, 2 Z, 3 T.
    Measure(const float sceneY[4], const QString &timeStamp, float xPos, const float yOffsets[4],
            const float values[4], float intervalMs, bool afterPause);

    float sceneY[4];    // level position of each value before clamping; 0 when absent
    QString timeStamp;  // "hh:mm:ss.zzz", the time handed in with the reading
    float xPos;         // log position after the reading (log units)
    float yOffsets[4];  // negated level position; for an absent channel its last present one
    float values[4];    // V/m as handed in; negative = absent
    float intervalMs;   // milliseconds since the previous reading
    bool afterPause;    // first record after a pause
};
