/*
 * Parses signed decimal text by hand, digit by digit, and changes the result only on success.
 */
#include "Comms/DecimalText.h"

namespace DecimalText {

bool ToInt(QStringView pText, qint32 &pValue)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < pText.size() && (pText[i] == u'+' || pText[i] == u'-')) {
        negative = pText[i] == u'-';
        ++i;
    }
    if (i == pText.size())
        return false;
    qint64 magnitude = 0;
    for (; i < pText.size(); ++i) {
        const char16_t c = pText[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + (c - u'0');
        // Checked per digit, so the 64-bit magnitude cannot overflow. 2147483648 passes here
        // because it is valid after a minus; the check below refuses it without one.
        if (magnitude > qint64(2147483648LL))
            return false;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL)
        return false;
    pValue = qint32(value);
    return true;
}

qint32 ToIntDef(QStringView pText, qint32 pDefault)
{
    qint32 value = 0;
    return ToInt(pText, value) ? value : pDefault;
}

} // namespace DecimalText
