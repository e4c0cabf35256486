// The persistent settings of the measurement program and their file,
// "Param.dat" (a Qt 4.8 data stream, 186 bytes; a 24-byte older layout is
// still read).
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include "FileWrite.h"

// Index into ParamRecord.Colours.
enum ColourRole {
    DisplayBackground = 0,
    DisplayText = 1,
    PlotBackground = 2,
    PlotGrid = 3,
    TotalTrace = 4,
    XTrace = 5,
    YTrace = 6,
    ZTrace = 7,
    PlotLabels = 8,
    UnusedColour = 9,
};

constexpr int ColourCount = 10;
constexpr int ParamFileSize = 186;
constexpr int LegacyParamFileSize = 24;
constexpr short ParamMagicValue = 12321;

// The record, field by field in file order.
struct ParamRecordData {
    bool XyzMode = false;
    bool FreqCorrectionOff = false;
    short FilterNumber = 0;       // 1..8
    float CorrectionFreq = 0;     // MHz
    float ReadingRate = 0;        // s
    short AverageIndex = 0;       // 0..4
    short AverageCount = 0;       // AverageTable[AverageIndex]
    bool MinGuiEnabled = false;
    qint32 Reserved1 = 0;
    QColor Colours[ColourCount];  // by ColourRole
    qint32 Reserved2[2] = {0, 0};
    bool Reserved3 = false;
    qint32 Reserved4 = 0;
    qint32 TimeDiv = 0;           // s per division, 1..10
    char ReservedText[10] = {};
    char LanguageCode[10] = {};   // Latin-1, zero-filled
    qint32 SeparatorIndex = 0;    // 0 tab, 1 ",", 2 ";"
    qint32 ComPort = 0;
    short ParamMagic = 0;         // 12321 marks a valid record
};

// The last index of LanguageCode, as CharsToQString and QStringToChars take it.
constexpr int LanguageCodeLastIndex = int(sizeof ParamRecordData::LanguageCode) - 1;

// The program's one settings record.
extern ParamRecordData ParamRecord;

// "Param.dat"; every write names this file.
extern QString ParamFileName;

// Defaults, set by the port-selection window before the first read.
extern QColor DefaultColours[9];
extern qint32 DefaultTimeDiv;
extern qint32 MaxTimeDiv;
extern qint32 DefaultSeparatorIndex;

// Filled by ValidateParams.
extern float MinRateTable[8];
extern float MinRate;
extern float MaxRate;
extern short AverageTable[5];
extern QString SeparatorNames[3];

constexpr short FilterCount = 8;
constexpr short AverageTableCount = 5;
constexpr short SeparatorCount = 3;
constexpr float FreqLowerLimit = 0.01f;
constexpr float FreqUpperLimit = 20000.0f;

// Sets DefaultColours, DefaultTimeDiv, MaxTimeDiv and DefaultSeparatorIndex.
void SetParamDefaultTables();

// Fields of the older layout and ParamMagic, then ParamDefaultsRest.
void ParamDefaults();
// TimeDiv, colours 0..8, LanguageCode "en", SeparatorIndex, ComPort 1.
void ParamDefaultsRest();
// Brings a record just read into range and fills the tables.
void ValidateParams();

// The file's bytes for the record, and the record from a file's bytes
// (either layout; fields past the end of a short file read as zero). These
// do not validate; ReadParamFile does.
QByteArray ParamRecordBytes(const ParamRecordData &record);
ParamRecordData ParamRecordFromBytes(const QByteArray &bytes);

// Writes the record to fileName, whole or not at all: the bytes go to a
// file beside it that then replaces it, so a failed write leaves the
// previous file as it was. Where no file may be made beside it, the file
// is written in place. Only a plain file (or none) is replaced. The
// result is also kept in LastParamFileWrite for the windows that ask for
// the write through a signal.
FileWriteResult WriteParamFile(const QString &fileName);
extern FileWriteResult LastParamFileWrite;

// Reads fileName into the record: defaults (written at once) when it is
// missing, defaults when the magic is wrong, then ValidateParams.
void ReadParamFile(const QString &fileName);
