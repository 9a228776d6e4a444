/*
 * Splits record lines into fields and supplies small text, number and bit helpers. SplitListLine
 * strips the line's outer marks first, then walks it once, passing each field it cuts out through
 * CleanField. The bit functions for the three word widths are thin shells over shared templates,
 * which all take their mask from BitMask.
 */
#include "Lib/Property/RecordLine.h"

#include "Platform/KovError.h"

namespace {

const QChar cQuote = QLatin1Char('"');
const QChar cComma = QLatin1Char(',');

QString CleanField(const QString &pField)
{
    QString field = TrimBlanks(pField);
    // The length test keeps a lone double quote, which both starts and ends with itself, from
    // counting as a pair.
    if (field.size() >= 2 && field.startsWith(cQuote) && field.endsWith(cQuote))
        field = field.mid(1, field.size() - 2);
    return field;
}

// The mask of bit pBit in a word of type W, 0 when the bit lies outside the word.
template <class W>
W BitMask(int pBit)
{
    // Position 33 becomes 1, and -1 becomes 31. In an 8-bit word position 9 stays 9, lies outside
    // the word and gives the mask 0, so a test reads false and setting or clearing changes
    // nothing.
    const int bit = pBit & 31;
    return bit < int(sizeof(W) * 8) ? W(quint32(1) << bit) : W(0);
}

template <class W>
bool IsBitSetIn(W pSet, int pBit)
{
    return (pSet & BitMask<W>(pBit)) != 0;
}

template <class W>
void IncludeBitIn(W &pSet, int pBit)
{
    pSet = W(pSet | BitMask<W>(pBit));
}

template <class W>
void ExcludeBitIn(W &pSet, int pBit)
{
    pSet = W(pSet & ~BitMask<W>(pBit));
}

template <class W>
void SetBitIn(W &pSet, int pBit, bool pValue)
{
    pValue ? IncludeBitIn(pSet, pBit) : ExcludeBitIn(pSet, pBit);
}

} // namespace

QString TrimBlanks(const QString &pText)
{
    qsizetype first = 0;
    qsizetype last = pText.size();
    while (first < last && pText.at(first).unicode() <= ' ')
        ++first;
    while (last > first && pText.at(last - 1).unicode() <= ' ')
        --last;
    return pText.mid(first, last - first);
}

QString tInfiniteStringList::Strings(int pIndex) const
{
    if (pIndex < 0)
        throw EKovError(QStringLiteral("List index out of bounds (%1)").arg(pIndex));
    return pIndex < Count() ? TStringList::Strings(pIndex) : QString();
}

void SplitListLine(const QString &pLine, TStringList &pList, bool pDropTrailingComma)
{
    QString line = TrimBlanks(pLine);
    // The comma goes before the brackets are looked at, so that "[1,2]," still ends with "]" for
    // the test below. A comma inside the brackets is kept: "[1,2,]" gives a third, empty field.
    if (pDropTrailingComma && line.endsWith(cComma))
        line.chop(1);
    if (line.startsWith(QLatin1Char('['))) {
        line.remove(0, 1);
        if (line.endsWith(QLatin1Char(']')))
            line.chop(1);
    }

    pList.Clear();
    const qsizetype length = line.size();
    qsizetype pos = 0;
    while (pos < length) {
        QString field;
        // Only a quote at the very start of the field opens this branch. With a blank before it,
        // the field ends at the next comma and CleanField takes the quotes off.
        if (line.at(pos) == cQuote) {
            ++pos;
            while (pos < length) {
                if (line.at(pos) == cQuote) {
                    if (pos + 1 < length && line.at(pos + 1) == cQuote) {
                        field += cQuote;
                        pos += 2;
                        continue;
                    }
                    ++pos; // the closing quote
                    break;
                }
                field += line.at(pos++);
            }
            // Blanks just inside the quotes are trimmed here as well, so quoting does not preserve
            // them.
            pList.Add(CleanField(field));
            // In "a"b,c the position now stands on b; going round again without skipping a
            // character gives the fields a, b and c.
            if (pos < length && line.at(pos) != cComma)
                continue; // text after the closing quote is a field of its own
        } else {
            const qsizetype comma = line.indexOf(cComma, pos);
            const qsizetype end = comma < 0 ? length : comma;
            pList.Add(CleanField(line.mid(pos, end - pos)));
            pos = end;
        }
        if (pos < length) { // at a comma
            ++pos;
            // The loop ends at this position, so the empty field after a final comma must be added
            // here: "1," gives "1" and an empty field.
            if (pos == length)
                pList.Add(QString());
        }
    }
}

bool IsBitSet8(quint8 pSet, int pBit) { return IsBitSetIn(pSet, pBit); }
void IncludeBit8(quint8 &pSet, int pBit) { IncludeBitIn(pSet, pBit); }
void ExcludeBit8(quint8 &pSet, int pBit) { ExcludeBitIn(pSet, pBit); }
void SetBit8(quint8 &pSet, int pBit, bool pValue) { SetBitIn(pSet, pBit, pValue); }

bool IsBitSet16(quint16 pSet, int pBit) { return IsBitSetIn(pSet, pBit); }
void IncludeBit16(quint16 &pSet, int pBit) { IncludeBitIn(pSet, pBit); }
void ExcludeBit16(quint16 &pSet, int pBit) { ExcludeBitIn(pSet, pBit); }
void SetBit16(quint16 &pSet, int pBit, bool pValue) { SetBitIn(pSet, pBit, pValue); }

bool IsBitSet32(quint32 pSet, int pBit) { return IsBitSetIn(pSet, pBit); }
void IncludeBit32(quint32 &pSet, int pBit) { IncludeBitIn(pSet, pBit); }
void ExcludeBit32(quint32 &pSet, int pBit) { ExcludeBitIn(pSet, pBit); }
void SetBit32(quint32 &pSet, int pBit, bool pValue) { SetBitIn(pSet, pBit, pValue); }

int HexTextToInt(const QString &pText)
{
    quint32 result = 0; // unsigned, so that long texts wrap instead of overflowing
    for (const QChar c : pText) {
        const ushort u = c.unicode();
        int digit;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else if (u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else
            continue;
        // Each digit moves the earlier ones up four bits: "1A" gives 1 * 16 + 10 = 26. Eight F
        // digits come back as -1 through the cast to int.
        result = (result << 4) + quint32(digit);
    }
    return int(result);
}

bool IsIntegerInRange(const QString &pText, int pMin, int pMax)
{
    bool ok = false;
    const int value = pText.toInt(&ok, 10);
    // A text that does not convert leaves value at 0, so ok must be tested too, or such a text
    // would pass whenever 0 lies in the range.
    return ok && pMin <= value && value <= pMax;
}

int ReplaceCount(const QString &pSource, const QString &pOld, const QString &pNew, int pCount,
                 QString &pResult)
{
    pResult = pSource;
    if (pOld.isEmpty())
        return 0;
    // The limit also ends the loop when pNew contains pOld, since each search finds the new text
    // again: replacing "a" by "aa" three times in "a" gives "aaaa" and returns 1.
    const int times = pCount == 0 ? 255 : pCount;
    for (int i = 0; i < times; ++i) {
        const qsizetype at = pResult.indexOf(pOld);
        if (at < 0)
            return 0;
        pResult.replace(at, pOld.size(), pNew);
    }
    return int(pResult.indexOf(pOld) + 1);
}
