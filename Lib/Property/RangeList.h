#pragma once
// Sets of small whole numbers (0 to 9999) and their range texts such as "1-5,8,10-12":
// panel addresses, selected node and device numbers, taken IDs, sub-device positions.
#include "Platform/KovError.h"

#include <QString>
#include <bitset>
#include <iterator>

// A range text that cannot be read. The fixed part of the message and the offending text
// are kept apart, so that a caller can translate the first and append the second.
class ERVXListError : public EKovError {
public:
    ERVXListError(const QString &pFixedText, const QString &pListText);

    const QString &FixedText() const { return fFixedText; }
    const QString &ListText() const { return fListText; }
    // pTranslatedFixed, a blank and the list text in double quotes.
    static QString Compose(const QString &pFixedText, const QString &pListText);

private:
    QString fFixedText;
    QString fListText;
};

// Reads the first range of pList into From .. To (From <= To) and removes it from pList.
// Blanks (character 32) may stand anywhere; empty ranges between commas are passed over;
// a missing number reads as 0 ("-4" is 0 to 4). Returns False when no range is left.
// Raises ERVXListError on any other character and on a number above 9999.
bool NextRangeInList(QString &pList, int &From, int &To);
// The same, reading pList from pPosition on and moving pPosition past the range (past the
// comma that ends it), without copying the rest of the text: a long text is read in one pass.
bool NextRangeInList(const QString &pList, qsizetype &pPosition, int &From, int &To);

// Whether pValue lies in one of the ranges of an ascending range text: the search stops
// at the first range that starts above pValue.
bool InRangeList(const QString &pList, int pValue);

// Every number between two ends, in either order.
struct tRVXRange {
    int fFinish = 0;
    int fStart = 0;

    tRVXRange() = default;
    tRVXRange(int pValue) : fFinish(pValue), fStart(pValue) {} // a range of one number
    tRVXRange(int pStart, int pFinish) : fFinish(pFinish), fStart(pStart) {}

    int Low() const { return fStart < fFinish ? fStart : fFinish; }
    int High() const { return fStart < fFinish ? fFinish : fStart; }
};

// n lies between the two ends, ends included.
bool operator<=(int n, const tRVXRange &pRange);

// A set over the numbers 0 to 9999, copied by value. Numbers outside that span are never
// members: adding, removing or looking them up changes and finds nothing.
class tRVXList {
public:
    static constexpr int MaxMember = 9999;

    tRVXList() = default;
    explicit tRVXList(int pValue);
    explicit tRVXList(const tRVXRange &pRange);
    // Parses a range text; raises ERVXListError (see NextRangeInList). Ranges are
    // decided in the order written: the gap before each range is cleared, so a range that
    // lies below an earlier one wins over it ("5,2" holds only 2).
    static tRVXList FromText(const QString &pText);

    // Maximal runs of members joined by ",", each "n" or "first-last": "0-3,5,7-9".
    QString Text() const;

    int Count() const { return int(fMembers.count()); }
    bool Contains(int pValue) const { return InSpan(pValue) && fMembers.test(size_t(pValue)); }
    void Include(int pValue);
    void Exclude(int pValue);
    void IncludeRange(const tRVXRange &pRange, bool pMember);

    // The lowest member (which becomes the iteration position), -1 when empty.
    int First();
    // The lowest member above the iteration position, -1 after the last (so a further
    // Next starts again from the lowest).
    int Next();
    int Last() const;
    // The number of members below pValue, -1 when pValue is no member.
    int IndexOf(int pValue) const;

    // Ascending iteration over the members, independent of First / Next.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = int;
        using difference_type = int;
        using pointer = const int *;
        using reference = int;
        const_iterator(const tRVXList *pList, int pValue) : fList(pList), fValue(pValue) {}
        int operator*() const { return fValue; }
        const_iterator &operator++()
        {
            fValue = fList->NextMember(fValue);
            return *this;
        }
        bool operator==(const const_iterator &o) const { return fValue == o.fValue; }
        bool operator!=(const const_iterator &o) const { return fValue != o.fValue; }

    private:
        const tRVXList *fList;
        int fValue;
    };
    const_iterator begin() const { return {this, NextMember(-1)}; }
    const_iterator end() const { return {this, -1}; }

    bool operator==(const tRVXList &o) const { return fMembers == o.fMembers; }
    bool operator!=(const tRVXList &o) const { return fMembers != o.fMembers; }
    // The list is not exactly the set of that one number.
    bool operator!=(int pValue) const { return *this != tRVXList(pValue); }

private:
    static bool InSpan(int pValue) { return pValue >= 0 && pValue <= MaxMember; }
    // The lowest member above pValue, -1 when none.
    int NextMember(int pValue) const;

    std::bitset<MaxMember + 1> fMembers;
    int fPosition = -1;
};

tRVXList operator+(const tRVXList &pList, int pValue);
tRVXList operator+(int pValue, const tRVXList &pList);
tRVXList operator+(const tRVXList &pList, const tRVXRange &pRange);
tRVXList operator-(const tRVXList &pList, int pValue);
tRVXList operator-(const tRVXList &pList, const tRVXRange &pRange);
tRVXList operator-(const tRVXList &pList, const tRVXList &pOther);
// n is a member.
bool operator<=(int n, const tRVXList &pList);
