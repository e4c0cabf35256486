// Checks of the two entry fields of the main window: the correction
// frequency (MHz) and the reading rate (s). Plain functions, so that the
// window only shows the outcome.
#pragma once

#include <QLocale>
#include <QString>

namespace EntryChecks {

enum class Outcome {
    Accepted,    // inside the range, both ends included
    OutOfRange,  // a number outside the range: clamped to the nearer end
    NotANumber,  // unreadable: the stored value stays
};

struct Result {
    Outcome outcome = Outcome::NotANumber;
    float value = 0;  // the value to store (for NotANumber: the stored one)
};

// Reads an entry as a float: the notation of `locale` (the interface
// language's) first, then the neutral one with a decimal point, so under
// German both "12,5" and "12.5" give 12.5. Group separators are never
// accepted: the fields always show a decimal point, and "100.456" must not
// read as 100456 under German.
bool ParseEntry(const QString &text, const QLocale &locale, float *value);

// The frequency entry against the probe's correction range.
Result CheckFrequency(const QString &text, const QLocale &locale, float freqMin, float freqMax, float stored);
// The rate entry against the current filter's minimum and the maximum.
Result CheckRate(const QString &text, const QLocale &locale, float minRate, float maxRate, float stored);

// The field texts: two decimals for the frequency, one or two for the rate;
// always a decimal point.
QString FrequencyText(double mhz);
QString RateText(double seconds);

}  // namespace EntryChecks
