// State of the measurement file "KX380_Measurements.txt" and the
// battery-temperature log "LogBatTemp.txt" of the main window.
#pragma once

#include <QString>

struct MeasurementFileData {
    bool MeasLogHeaderPending = true;  // title and header still to be written this run
    bool MeasLineSaved = false;        // Save has written its lines to the file this run
    bool LogBatFlag = false;           // "/logbat" given
    bool LogBxyzFlag = false;          // "/logbxyz" given
    short ContBat = -1;                // "/CONTBAT=" value 0..100, -1 when absent
    short BatTempLineState = 0;        // 0 idle, 1 "/logbat" header written, 2 voltage stored
    short BatTempCounter = 0;          // temperature replies since the last data line
    QString BatTempLine;               // battery voltage text for the next data line
};

extern MeasurementFileData MeasFile;
