/*
 * Converts between range texts and sets that hold one bit per number. ReadRange does the character
 * work for both NextRangeInList forms; InRangeList and FromText call the position form in a loop
 * until it returns false. On the set side NextMember drives First, Next, Text and the iterator,
 * with -1 meaning both "before the first number" and "nothing found". The arithmetic operators
 * change a copy, so their operands stay as they were.
 */
#include "Lib/Property/RangeList.h"

#include <algorithm>
#include <utility>

ERVXListError::ERVXListError(const QString &pFixedText, const QString &pListText)
    : EKovError(Compose(pFixedText, pListText)), fFixedText(pFixedText), fListText(pListText)
{
}

QString ERVXListError::Compose(const QString &pFixedText, const QString &pListText)
{
    return pFixedText + QStringLiteral(" \"") + pListText + QLatin1Char('"');
}

namespace {

// The range of pList that starts at pStart; pStop becomes the position of the comma that
// ends it, or the length of the text.
bool ReadRange(const QString &pList, qsizetype pStart, qsizetype &pStop, int &From, int &To)
{
    // To follows From until a dash is seen, so "7" gives 7 to 7. A dash sets To back to 0 and
    // sends the digits after it there: "3-7" gives 3 to 7, while "5-" ends as 5 to 0, which the
    // swap below turns into 0 to 5. Blanks are skipped even inside a number, so "1 2" reads as 12.
    From = 0;
    To = 0;
    bool dashSeen = false;
    bool digitSeen = false;
    qsizetype i = pStart;
    for (; i < pList.size(); ++i) {
        const QChar c = pList[i];
        if (c == QLatin1Char(' '))
            continue;
        if (c == QLatin1Char(',')) {
            if (digitSeen)
                break;
            // An empty range between two commas (or a lone "-") stands for nothing.
            dashSeen = false;
            From = 0;
            To = 0;
            continue;
        }
        if (c == QLatin1Char('-')) {
            dashSeen = true;
            To = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw ERVXListError(QStringLiteral("Illegal character found in list"), pList.mid(pStart));
        int &number = dashSeen ? To : From;
        number = number * 10 + (c.unicode() - '0');
        // Testing after each digit also rules out an int overflow: number is at most 9999 before a
        // step, so the step gives 99999 at most.
        if (number > tRVXList::MaxMember)
            throw ERVXListError(QStringLiteral("Number above 9999 found in list"), pList.mid(pStart));
        if (!dashSeen)
            To = From;
        digitSeen = true;
    }
    pStop = i;
    if (!digitSeen) {
        From = 0;
        To = 0;
        return false;
    }
    if (To < From)
        std::swap(From, To);
    return true;
}

} // namespace

bool NextRangeInList(QString &pList, int &From, int &To)
{
    qsizetype stop = 0;
    const bool read = ReadRange(pList, 0, stop, From, To);
    pList = stop < pList.size() ? pList.mid(stop + 1) : QString();
    return read;
}

bool NextRangeInList(const QString &pList, qsizetype &pPosition, int &From, int &To)
{
    qsizetype stop = 0;
    const bool read = ReadRange(pList, pPosition, stop, From, To);
    pPosition = stop < pList.size() ? stop + 1 : pList.size();
    return read;
}

bool InRangeList(const QString &pList, int pValue)
{
    qsizetype position = 0;
    int from = 0, to = 0;
    while (NextRangeInList(pList, position, from, to)) {
        // Reading stops at the range that decides, so an illegal character further on raises
        // nothing: for "1-5,8,x" and the value 6, the start 8 ends the search.
        if (pValue < from)
            return false;
        if (pValue <= to)
            return true;
    }
    return false;
}

bool operator<=(int n, const tRVXRange &pRange)
{
    return n >= pRange.Low() && n <= pRange.High();
}

// ---------------------------------------------------------------------------------

tRVXList::tRVXList(int pValue)
{
    Include(pValue);
}

tRVXList::tRVXList(const tRVXRange &pRange)
{
    IncludeRange(pRange, true);
}

tRVXList tRVXList::FromText(const QString &pText)
{
    tRVXList list;
    qsizetype position = 0;
    int from = 0, to = 0;
    int previous = -1;
    while (NextRangeInList(pText, position, from, to)) {
        // The test is needed because tRVXRange takes its ends in either order: in "1-3,4" the gap
        // before 4 would run from 4 to 3, and clearing it would remove the member 3. In "1-9,3,5"
        // the 3 finds no gap and sets previous back to 3, the 5 clears 4, and the step after the
        // loop clears 6 to 9999, which leaves "1-3,5".
        if (from - 1 >= previous + 1)
            list.IncludeRange(tRVXRange(previous + 1, from - 1), false);
        list.IncludeRange(tRVXRange(from, to), true);
        previous = to;
    }
    // With previous at 9999 the range would be 10000 to 9999, and clamping would reduce it to the
    // member 9999 itself.
    if (previous < MaxMember)
        list.IncludeRange(tRVXRange(previous + 1, MaxMember), false);
    return list;
}

QString tRVXList::Text() const
{
    QString text;
    int value = NextMember(-1);
    while (value >= 0) {
        int last = value;
        // The bound comes first because bitset::test throws for a position past its size.
        while (last < MaxMember && fMembers.test(size_t(last + 1)))
            ++last;
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += QString::number(value);
        if (last > value)
            text += QLatin1Char('-') + QString::number(last);
        value = NextMember(last);
    }
    return text;
}

void tRVXList::Include(int pValue)
{
    if (InSpan(pValue))
        fMembers.set(size_t(pValue));
}

void tRVXList::Exclude(int pValue)
{
    if (InSpan(pValue))
        fMembers.reset(size_t(pValue));
}

void tRVXList::IncludeRange(const tRVXRange &pRange, bool pMember)
{
    // A range wholly outside the span leaves low above high, so the loop does not run: -5 to -1
    // becomes 0 to -1.
    const int low = std::max(pRange.Low(), 0);
    const int high = std::min(pRange.High(), int(MaxMember));
    for (int v = low; v <= high; ++v)
        fMembers.set(size_t(v), pMember);
}

int tRVXList::NextMember(int pValue) const
{
    for (int v = std::max(pValue + 1, 0); v <= MaxMember; ++v)
        if (fMembers.test(size_t(v)))
            return v;
    return -1;
}

int tRVXList::First()
{
    fPosition = NextMember(-1);
    return fPosition;
}

int tRVXList::Next()
{
    // The search goes by number and not by place in the set, so the current member may be excluded
    // between two calls without losing the next one.
    fPosition = NextMember(fPosition);
    return fPosition;
}

int tRVXList::Last() const
{
    for (int v = MaxMember; v >= 0; --v)
        if (fMembers.test(size_t(v)))
            return v;
    return -1;
}

int tRVXList::IndexOf(int pValue) const
{
    if (!Contains(pValue))
        return -1;
    int below = 0;
    for (int v = 0; v < pValue; ++v)
        if (fMembers.test(size_t(v)))
            ++below;
    return below;
}

tRVXList operator+(const tRVXList &pList, int pValue)
{
    tRVXList result = pList;
    result.Include(pValue);
    return result;
}

tRVXList operator+(int pValue, const tRVXList &pList)
{
    return pList + pValue;
}

tRVXList operator+(const tRVXList &pList, const tRVXRange &pRange)
{
    tRVXList result = pList;
    result.IncludeRange(pRange, true);
    return result;
}

tRVXList operator-(const tRVXList &pList, int pValue)
{
    tRVXList result = pList;
    result.Exclude(pValue);
    return result;
}

tRVXList operator-(const tRVXList &pList, const tRVXRange &pRange)
{
    tRVXList result = pList;
    result.IncludeRange(pRange, false);
    return result;
}

tRVXList operator-(const tRVXList &pList, const tRVXList &pOther)
{
    tRVXList result = pList;
    for (int v : pOther)
        result.Exclude(v);
    return result;
}

bool operator<=(int n, const tRVXList &pList)
{
    return pList.Contains(n);
}
