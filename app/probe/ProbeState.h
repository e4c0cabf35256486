// What the measurement program knows of the probe: identity, parameter
// block, limits, the last shown readings and the log's level axis. Written
// by the reply handlers and decoders; read by the windows and text files.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTime>

struct ProbeStateData {
    // Identity and parameter block (reply handlers).
    bool Connected = false;
    QByteArray VersionText;   // the 16 bytes after "v", without ";"
    QString ProbeSerial;      // last valid serial number
    QString CalDateText;      // "Latest Calibration: <date>"
    QString ProbeDescription; // printable bytes 213..255 of the block
    float FullScale = 0;      // V/m
    float OverrangeLimit = 0; // FullScale + FullScale / 10
    float FreqMax = 0;        // MHz
    float FreqMin = 0;        // MHz, at least FreqLowerLimit
    float BaseThreshold = 0;  // V/m
    float BatteryVolts = 0;   // V
    QString TempText;         // as last shown in lbTemp
    QString BatText;          // as last shown in lbBat

    // Readings and limits (decoders).
    float LastX = 0, LastY = 0, LastZ = 0, LastTotal = 0;
    float TotalLowLimit = 0, AxisLowLimit = 0;
    float TotalStarLimit = 0, AxisStarLimit = 0;
    qint32 PlotScale = 0;     // V/m, span of the log's level axis
    qint32 PlotOrigin = 0;    // V/m, lower end of the log's level axis
    float LastLoggedTotal = 0;
    QTime PreviousReadingTime;         // time of day the previous reading was finished
    double PreviousReadingSeconds = 0; // and LinkSeconds() then, for the interval

    // The display shows the total only (always XyzMode negated).
    bool TotalOnly = true;

    // Single-precision square root of 3 used by the limits; set at start-up.
    float Sqrt3 = 1.7320508f;
};

extern ProbeStateData ProbeState;

// Display texts, not translated.
extern const QString UnitText;  // "V/m"
extern const QString LowText;   // "Low"
extern const QString OvrText;   // "Ovr"
