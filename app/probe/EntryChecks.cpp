/*
 * Turns the text of an entry field into a value to store, and formats stored values back into
 * field text. Check serves both entries: it parses with ParseEntry, then accepts, clamps or
 * rejects. FrequencyText and RateText go through FormatNumber and DecimalPoint.
 */
#include "EntryChecks.h"

#include <QLocale>

#include "CommonRoutines.h"

namespace EntryChecks {

bool ParseEntry(const QString &text, const QLocale &notation, float *value)
{
    QLocale locale = notation;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    float v = locale.toFloat(text, &ok);
    if (!ok)
        v = text.toFloat(&ok);
    if (ok)
        *value = v;
    return ok;
}

static Result Check(const QString &text, const QLocale &locale, float low, float high, float stored)
{
    Result r;
    float v = 0;
    if (!ParseEntry(text, locale, &v)) {
        r.outcome = Outcome::NotANumber;
        r.value = stored;
        return r;
    }
    if (low <= v && v <= high) {
        r.outcome = Outcome::Accepted;
        r.value = v;
        return r;
    }
    r.outcome = Outcome::OutOfRange;
    // With a range of 1 to 10, "12" stores 10 and "-3" stores 1, both as OutOfRange.
    r.value = float(CommonRoutines::MinOf(CommonRoutines::MaxOf(v, low), high));
    return r;
}

Result CheckFrequency(const QString &text, const QLocale &locale, float freqMin, float freqMax, float stored)
{
    return Check(text, locale, freqMin, freqMax, stored);
}

Result CheckRate(const QString &text, const QLocale &locale, float minRate, float maxRate, float stored)
{
    return Check(text, locale, minRate, maxRate, stored);
}

QString FrequencyText(double mhz)
{
    return CommonRoutines::DecimalPoint(CommonRoutines::FormatNumber(mhz, QStringLiteral("0.00")));
}

QString RateText(double seconds)
{
    // "0.0#" keeps a second decimal only when it is not zero: 2.5 shows "2.5" and 2.25 shows
    // "2.25".
    return CommonRoutines::DecimalPoint(CommonRoutines::FormatNumber(seconds, QStringLiteral("0.0#")));
}

}  // namespace EntryChecks
