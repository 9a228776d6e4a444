/*
 * Checks the helpers that take record lines apart and work on their values: splitting at commas,
 * counted replacement, bit access, hex reading and a range test for decimal text. Most checks are
 * tables of input and expected result, so a new rule usually needs just a new row. The splitter
 * and ReplaceCount hand their results back through an argument, while ReplaceCount's return value
 * tells where the old text still occurs. No test depends on another.
 */
#include "Lib/Property/RecordLine.h"
#include "Platform/KovError.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The list starts with a stale entry, so each case also proves that SplitListLine empties it
// first. The rows expecting no fields would fail otherwise.
QStringList Split(const QString &pLine, bool pDropTrailingComma)
{
    tInfiniteStringList list;
    list.Add(QStringLiteral("left over from before"));
    SplitListLine(pLine, list, pDropTrailingComma);
    return list.Lines();
}

struct SplitCase {
    const char *line;
    bool dropTrailingComma;
    QStringList fields;
};

class SplitListLineCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitListLineCases, GivesTheFields)
{
    const SplitCase &c = GetParam();
    EXPECT_EQ(Split(QString::fromUtf8(c.line), c.dropTrailingComma), c.fields) << c.line;
}

// The order of steps decides the odd rows. In "[1,2,]" the line ends with a bracket when the
// trailing comma is looked for, so that comma stays and gives an empty last field. A closing
// bracket goes only if the line also opens with one. After a closing quote, whatever stands before
// the next comma is a field of its own: "ab" followed by a blank gives ab and an empty field.
// Three quotes around x read as a quoted x with quotes inside, and the final unquoting takes those
// off too.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitListLineCases,
    ::testing::Values(
        // trailing comma
        SplitCase{"a,b,", true, {"a", "b"}},
        SplitCase{"a,b,", false, {"a", "b", ""}},
        SplitCase{"a,b,,", true, {"a", "b", ""}},
        SplitCase{",", false, {"", ""}},
        SplitCase{",", true, {}},
        SplitCase{"", false, {}},
        SplitCase{" \t ", false, {}},
        SplitCase{"a,,b", false, {"a", "", "b"}},
        // the line and every field are trimmed
        SplitCase{"  20, 1 ,x y  ", false, {"20", "1", "x y"}},
        // brackets
        SplitCase{"[1,2,3]", false, {"1", "2", "3"}},
        SplitCase{" [1,2] ", false, {"1", "2"}},
        SplitCase{"[1,2", false, {"1", "2"}},
        SplitCase{"1,2]", false, {"1", "2]"}},
        SplitCase{"[1,2,]", true, {"1", "2", ""}}, // the comma goes before the brackets
        SplitCase{"[]", false, {}},
        // quoted fields
        SplitCase{"2,\"Zone 1, east\",5", false, {"2", "Zone 1, east", "5"}},
        SplitCase{"\"say \"\"hi\"\"\",x", false, {"say \"hi\"", "x"}},
        SplitCase{"\"\",x", false, {"", "x"}},
        SplitCase{"\" padded \",x", false, {"padded", "x"}},
        SplitCase{"\"ab\"cd,e", false, {"ab", "cd", "e"}},
        SplitCase{"\"ab\" ,e", false, {"ab", "", "e"}},
        SplitCase{"\"ab\",", false, {"ab", ""}},
        // a blank before the quote makes the field unquoted: cut at commas, then unquoted once
        SplitCase{"a, \"word\"", false, {"a", "word"}},
        SplitCase{"a, \"x,y\"", false, {"a", "\"x", "y\""}},
        SplitCase{"a, \"p\"\"q\"", false, {"a", "p\"\"q"}},
        // quotes left inside a quoted field are removed by the final unquoting
        SplitCase{"\"\"\"x\"\"\"", false, {"x"}},
        // unterminated quote: the field runs to the end of the line
        SplitCase{"1,\"open, still open", false, {"1", "open, still open"}},
        SplitCase{"\"", false, {""}},
        SplitCase{"1,\"abc\"\"", false, {"1", "abc\""}}));

TEST(InfiniteStringList, ReadsEmptyPastTheEndAndRaisesForNegativeIndexes)
{
    tInfiniteStringList list;
    SplitListLine(QStringLiteral("20,1,5"), list, false);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Strings(2), QStringLiteral("5"));
    // Reading past the end gives an empty text, so a short record reads as if its missing fields
    // were blank; only a negative index is an error.
    EXPECT_EQ(list.Strings(3), QString());
    EXPECT_EQ(list.Strings(10), QString());
    EXPECT_THROW(list.Strings(-1), EKovError);
}

TEST(ReplaceCount, ReplacesFromTheStartAndReportsWhatIsLeft)
{
    QString result;
    // The result is the position, counted from 1, of the first old text left over. After two
    // replacements "a1b1c<s>" has it at 6; 0 means none is left.
    EXPECT_EQ(ReplaceCount(QStringLiteral("a<s>b<s>c<s>"), QStringLiteral("<s>"), QStringLiteral("1"), 2, result),
              6);
    EXPECT_EQ(result, QStringLiteral("a1b1c<s>"));

    EXPECT_EQ(ReplaceCount(QStringLiteral("a<s>b"), QStringLiteral("<s>"), QStringLiteral("12"), 5, result), 0);
    EXPECT_EQ(result, QStringLiteral("a12b"));

    EXPECT_EQ(ReplaceCount(QStringLiteral("none"), QStringLiteral("<s>"), QStringLiteral("1"), 0, result), 0);
    EXPECT_EQ(result, QStringLiteral("none"));
}

TEST(ReplaceCount, CountZeroMeans255AndAReplacementHoldingTheOldTextIsRewritten)
{
    QString result;
    const QString source = QString(300, QLatin1Char('x'));
    // A count of 0 is thus not unlimited: of 300 letters 255 are replaced, and the first one left
    // is the 256th.
    EXPECT_EQ(ReplaceCount(source, QStringLiteral("x"), QStringLiteral("y"), 0, result), 256);
    EXPECT_EQ(result, QString(255, QLatin1Char('y')) + QString(45, QLatin1Char('x')));

    // Each pass finds the inserted text again at the same place.
    EXPECT_EQ(ReplaceCount(QStringLiteral("-a-"), QStringLiteral("a"), QStringLiteral("[a]"), 3, result), 5);
    // Three passes give -[a]-, -[[a]]- and -[[[a]]]-, with the a now at position 5.
    EXPECT_EQ(result, QStringLiteral("-[[[a]]]-"));
    EXPECT_EQ(ReplaceCount(QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("aa"), 0, result), 1);
    // Each of the 255 passes adds one letter to the single one at the start.
    EXPECT_EQ(result.size(), 256);
}

TEST(ReplaceCount, NegativeCountOrEmptyOldTextReplacesNothing)
{
    QString result;
    // Nothing is replaced, yet the position of the old text is still reported.
    EXPECT_EQ(ReplaceCount(QStringLiteral("a<s>"), QStringLiteral("<s>"), QStringLiteral("1"), -1, result), 2);
    EXPECT_EQ(result, QStringLiteral("a<s>"));
    // An empty old text counts as not found, so even the default count changes nothing.
    EXPECT_EQ(ReplaceCount(QStringLiteral("abc"), QString(), QStringLiteral("1"), 0, result), 0);
    EXPECT_EQ(result, QStringLiteral("abc"));
}

struct BitCase {
    // May lie outside the word, or be negative.
    int bit;
    quint32 mask8;  // the bit each routine sets, 0 when it addresses none
    quint32 mask16;
    quint32 mask32;
};

// The four routines of one word width, checked against the mask of the bit they address.
template <class W>
void CheckBitRoutines(int pBit, quint32 pMask, bool (*pIsBitSet)(W, int), void (*pInclude)(W &, int),
                      void (*pExclude)(W &, int), void (*pSet)(W &, int, bool))
{
    // The outer cast is needed because ~ on the narrow types works on an int and would leave bits
    // above the word.
    const W all = W(~W(0));
    const W mask = W(pMask);
    W word = 0;
    pInclude(word, pBit);
    EXPECT_EQ(word, mask) << "bit " << pBit << " of " << sizeof(W) * 8;
    EXPECT_EQ(pIsBitSet(all, pBit), mask != 0) << "bit " << pBit << " of " << sizeof(W) * 8;
    // With a mask of 0 this is the full word, so a bit number that addresses nothing must read as
    // clear even when all bits are set.
    EXPECT_EQ(pIsBitSet(W(all & ~mask), pBit), false) << "bit " << pBit << " of " << sizeof(W) * 8;
    W full = all;
    pExclude(full, pBit);
    EXPECT_EQ(full, W(all & ~mask)) << "bit " << pBit << " of " << sizeof(W) * 8;
    // From here the steps build on each other: full lost the bit above and gets it back, and word
    // still holds the bit it was given first.
    pSet(full, pBit, true);
    EXPECT_EQ(full, all) << "bit " << pBit << " of " << sizeof(W) * 8;
    pSet(word, pBit, false);
    EXPECT_EQ(word, W(0)) << "bit " << pBit << " of " << sizeof(W) * 8;
}

class BitRoutines : public ::testing::TestWithParam<BitCase> {};

TEST_P(BitRoutines, SetTestAndClearTheAddressedBitOnly)
{
    const BitCase &c = GetParam();
    CheckBitRoutines<quint8>(c.bit, c.mask8, IsBitSet8, IncludeBit8, ExcludeBit8, SetBit8);
    CheckBitRoutines<quint16>(c.bit, c.mask16, IsBitSet16, IncludeBit16, ExcludeBit16, SetBit16);
    CheckBitRoutines<quint32>(c.bit, c.mask32, IsBitSet32, IncludeBit32, ExcludeBit32, SetBit32);
}

// The bit number is cut to 0 to 31 for all widths, not to the width of the word. So 40 becomes 8,
// which is a bit of the wider words but lies outside a byte and changes nothing there, instead of
// wrapping to bit 0.
INSTANTIATE_TEST_SUITE_P(Table, BitRoutines,
                         ::testing::Values(BitCase{0, 0x1, 0x1, 0x1},
                                           BitCase{7, 0x80, 0x80, 0x80},
                                           BitCase{8, 0, 0x100, 0x100},
                                           BitCase{15, 0, 0x8000, 0x8000},
                                           BitCase{16, 0, 0, 0x10000},
                                           BitCase{31, 0, 0, 0x80000000u},
                                           BitCase{32, 0x1, 0x1, 0x1},     // taken modulo 32
                                           BitCase{39, 0x80, 0x80, 0x80},
                                           BitCase{40, 0, 0x100, 0x100},
                                           BitCase{-1, 0, 0, 0x80000000u})); // low five bits

TEST(BitRoutines, LeaveTheOtherBitsAlone)
{
    // Clearing bit 4 turns 0x00F0 into 0x00E0, and setting bit 9 adds 0x0200.
    quint16 word = 0x00F0;
    SetBit16(word, 4, false);
    SetBit16(word, 9, true);
    EXPECT_EQ(word, 0x02E0);
    EXPECT_TRUE(IsBitSet16(word, 9));
    EXPECT_FALSE(IsBitSet16(word, 4));
}

TEST(HexTextToInt, ReadsHexDigitsAndPassesOverEverythingElse)
{
    // Skipped characters do not end the number, so "12 34" reads as 0x1234. Nine digits push the
    // first one out at the top, and eight F's fill the sign bit too, giving -1. A text without
    // digits gives 0, just like a real zero.
    const struct {
        const char *text;
        int value;
    } cases[] = {
        {"", 0},
        {"1F", 31},
        {"1G", 1},
        {"1f", 31},
        {"ff", 255},
        {"0x1A", 26},      // the x is passed over
        {"$FF", 255},
        {"12 34", 0x1234},
        {"zz", 0},
        {"7FFFFFFF", INT_MAX},
        {"FFFFFFFF", -1},
        {"123456789", 0x23456789}, // the low 32 bits
    };
    for (const auto &c : cases)
        EXPECT_EQ(HexTextToInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(IsIntegerInRange, IsTrueOnlyForDecimalIntegersInsideTheBounds)
{
    // Both bounds belong to the range, and blanks around the number or a plus sign are accepted.
    // The eleven-digit number fails even with the widest bounds because it does not fit in an int.
    // Bounds in the wrong order are not swapped, so nothing lies between 10 and 1.
    const struct {
        const char *text;
        int min;
        int max;
        bool inRange;
    } cases[] = {
        {"5", 1, 10, true},
        {"1", 1, 10, true},
        {"10", 1, 10, true},
        {"0", 1, 10, false},
        {"11", 1, 10, false},
        {"-3", -5, -1, true},
        {"+4", 0, 4, true},
        {" 7 ", 0, 10, true},
        {"", 0, 10, false},
        {"abc", 0, 10, false},
        {"5x", 0, 10, false},
        {"1F", 0, 100, false},
        {"0x10", 0, 100, false},
        {"2.0", 0, 10, false},
        {"99999999999", INT_MIN, INT_MAX, false},
        {"5", 10, 1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsIntegerInRange(QString::fromLatin1(c.text), c.min, c.max), c.inRange) << c.text;
}

} // namespace
