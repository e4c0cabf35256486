/*
 * Defines the shared probe state and the three untranslated display texts.
 */
#include "ProbeState.h"

ProbeStateData ProbeState;

const QString UnitText = QStringLiteral("V/m");
const QString LowText = QStringLiteral("Low");
const QString OvrText = QStringLiteral("Ovr");
