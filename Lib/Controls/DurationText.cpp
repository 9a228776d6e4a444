/*
 * Writes durations as text and reads them back. Encoding chooses the layout by the size of the
 * duration first; the format only decides on leading zeros and empty parts, so no hours or minutes
 * are ever dropped. Decoding needs no format, since it counts the parts from the right.
 */
#include "Lib/Controls/DurationText.h"

#include "Platform/KovError.h"

#include <climits>

namespace {

QString TwoDigits(int pValue)
{
    return QStringLiteral("%1").arg(pValue, 2, 10, QLatin1Char('0'));
}

QString Joined(const QString &pFirst, int pSecond)
{
    return pFirst + QLatin1Char(':') + TwoDigits(pSecond);
}

} // namespace

QString EncodeDurationText(tTimeSpinButtonFormat pFormat, int pSeconds)
{
    if (pSeconds < 0)
        throw EKovError(QStringLiteral("Range Error "));
    const int hours = pSeconds / 3600;
    const int minutes = pSeconds % 3600 / 60;
    const int seconds = pSeconds % 60;

    if (pSeconds >= 3600) {
        // 360000 seconds are 100 hours. 3725 gives "01:02:05" in tsbHH_MM_SS and "1:02:05" in the
        // other formats.
        const bool twoDigitHours = pFormat == tsbHH_MM_SS && pSeconds < 360000;
        return Joined(Joined(twoDigitHours ? TwoDigits(hours) : QString::number(hours), minutes), seconds);
    }
    if (pSeconds >= 60) {
        switch (pFormat) {
        case tsbMM_SS: return Joined(TwoDigits(minutes), seconds);
        case tsbH_MM_SS: return Joined(Joined(QStringLiteral("0"), minutes), seconds);
        case tsbHH_MM_SS: return Joined(Joined(QStringLiteral("00"), minutes), seconds);
        case tsbS:
        case tsbSS:
        case tsbM_SS: break;
        }
        // The three short formats grow to m:ss here: 75 gives "1:15".
        return Joined(QString::number(minutes), seconds);
    }
    switch (pFormat) {
    case tsbS: return QString::number(seconds);
    case tsbSS: return TwoDigits(seconds);
    case tsbM_SS: return Joined(QStringLiteral("0"), seconds);
    case tsbMM_SS: return Joined(QStringLiteral("00"), seconds);
    case tsbH_MM_SS: return Joined(QStringLiteral("0:00"), seconds);
    case tsbHH_MM_SS: break;
    }
    return Joined(QStringLiteral("00:00"), seconds);
}

bool TryDecodeDurationText(const QString &pText, int &pSeconds)
{
    long long hours = 0, minutes = 0, current = 0;
    for (const QChar ch : pText) {
        const char16_t code = ch.unicode();
        // Skipped characters do not end a number, so "1 5" reads as 15.
        if (code < u'!')
            continue;
        if (code >= u'0' && code <= u'9') {
            current = current * 10 + (code - u'0');
            // Checked after every digit, so that a long run of digits cannot overflow the 64-bit
            // value either.
            if (current > INT_MAX)
                return false;
        } else if (code == u':') {
            // Each colon moves the parts one place up. For "1:02:05" the first makes minutes 1,
            // the second makes hours 1 and minutes 2, and the 5 stays in current: 3725 seconds.
            hours = minutes;
            minutes = current;
            current = 0;
        } else {
            return false;
        }
    }
    const long long total = hours * 3600 + minutes * 60 + current;
    if (total > INT_MAX)
        return false;
    // Written only on success; a refused text leaves the caller's value as it was.
    pSeconds = int(total);
    return true;
}

int DecodeDurationText(const QString &pText)
{
    int seconds = 0;
    if (!TryDecodeDurationText(pText, seconds))
        throw EKovError(QStringLiteral("Illegal Value"));
    return seconds;
}
