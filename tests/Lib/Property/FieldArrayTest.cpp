#include "Lib/Property/FieldArray.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

namespace {

// The record's bytes, from byte 0, up to the last one that is not zero.
std::vector<int> UsedBytes(const tFieldArray &pRecord)
{
    int last = tFieldArray::cByteCount - 1;
    while (last >= 0 && pRecord.GetByte(last) == 0)
        --last;
    std::vector<int> bytes;
    for (int i = 0; i <= last; ++i)
        bytes.push_back(pRecord.GetByte(i));
    return bytes;
}

struct BitsCase {
    int startBit;
    int bitLen;
    int value;
    std::vector<int> bytes; // the record after SetBits on a zeroed record
    int readBack;           // GetBits(startBit, bitLen) afterwards
};

class FieldArrayBits : public ::testing::TestWithParam<BitsCase> {};

TEST_P(FieldArrayBits, WritesLowestBitFirstAcrossBytesAndReadsItBack)
{
    const BitsCase &c = GetParam();
    tFieldArray record;
    record.iData.fill(0xFF); // stray bits must not survive the field's own clear bits
    record.Zero();
    record.SetBits(c.startBit, c.bitLen, c.value);
    EXPECT_EQ(UsedBytes(record), c.bytes);
    EXPECT_EQ(record.GetBits(c.startBit, c.bitLen), c.readBack);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldArrayBits,
    ::testing::Values(
        BitsCase{10, 4, 13, {0, 52}, 13},                  // bits 10, 12 and 13
        BitsCase{6, 4, 15, {192, 3}, 15},                  // crosses from byte 0 into byte 1
        BitsCase{0, 8, 0x1FF, {255}, 255},                 // bits of the value beyond the field are dropped
        BitsCase{5, 0, 7, {}, 0},                          // an empty field changes nothing
        BitsCase{5, -3, 7, {}, 0},
        BitsCase{4, 32, -1, {240, 255, 255, 255, 15}, -1}, // bit 31 makes the read negative
        BitsCase{0, 32, INT_MIN, {0, 0, 0, 128}, INT_MIN},
        BitsCase{3, 31, 0x40000001, {8, 0, 0, 0, 2}, 0x40000001},
        BitsCase{0, 40, -1, {255, 255, 255, 255}, -1},     // bits from the 33rd on are cleared
        BitsCase{250, 6, 63, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 252}, 63}));

TEST(FieldArray, FieldsOfThirtyThreeBitsAndMoreClearTheirHighBitsAndReadOnlyTheLow32)
{
    tFieldArray record;
    record.iData.fill(0xFF);
    record.SetBits(8, 40, 0x12345678);
    EXPECT_EQ(record.GetByte(0), 0xFF); // below the field
    EXPECT_EQ(record.GetByte(1), 0x78);
    EXPECT_EQ(record.GetByte(4), 0x12);
    EXPECT_EQ(record.GetByte(5), 0);    // field bits 32..39 cleared
    EXPECT_EQ(record.GetByte(6), 0xFF); // above the field
    EXPECT_EQ(record.GetBits(8, 40), 0x12345678);

    record.SetByte(5, 0xFF); // high bits set by other means still add nothing
    EXPECT_EQ(record.GetBits(8, 40), 0x12345678);
    EXPECT_EQ(record.GetBits(8, 33), 0x12345678);
}

TEST(FieldArray, SingleBitsAcrossByteBoundaries)
{
    tFieldArray record;
    for (int bit : {0, 7, 8, 15, 16, 255})
        record.SetBit(bit, true);
    EXPECT_EQ(UsedBytes(record).front(), 129);
    EXPECT_EQ(record.GetByte(1), 129);
    EXPECT_EQ(record.GetByte(2), 1);
    EXPECT_EQ(record.GetByte(31), 128);
    EXPECT_TRUE(record.GetBit(15));
    EXPECT_FALSE(record.GetBit(14));
    record.SetBit(15, false);
    EXPECT_EQ(record.GetByte(1), 1);
    EXPECT_EQ(record.GetBits(7, 2), 3); // bit 7 of byte 0 and bit 0 of byte 1
}

struct WordCase {
    int value;
    int low;
    int high;
};

TEST(FieldArray, WordsAreLowByteFirstAndNegativeWordsDivideTowardZero)
{
    const WordCase cases[] = {
        {1000, 232, 3},
        {0xFFFF, 255, 255},
        {0x12345, 0x45, 0x23}, // beyond 16 bits: only the low bits of each byte
        {-1, 255, 0},          // -1 div 256 = 0
        {-1000, 24, 253},      // -1000 and $FF = $18; -1000 div 256 = -3
        {-256, 0, 255},
    };
    for (const WordCase &c : cases) {
        tFieldArray record;
        record.SetWord(4, c.value);
        EXPECT_EQ(record.GetByte(4), c.low) << c.value;
        EXPECT_EQ(record.GetByte(5), c.high) << c.value;
        EXPECT_EQ(UsedBytes(record).size(), c.high ? 6u : (c.low ? 5u : 0u)) << c.value;
    }
}

TEST(FieldArray, SetMSBSetsTheTopBitOfTheWordHoldingTheAddress)
{
    for (int address : {16, 17, 23}) {
        tFieldArray record;
        record.SetMSB(address);
        EXPECT_EQ(record.GetByte(3), 128) << address;
        EXPECT_EQ(UsedBytes(record).size(), 4u) << address;
    }
}

TEST(FieldArray, BytesKeepTheirLowEightBitsAndCopiesAreIndependent)
{
    tFieldArray record;
    record.SetByte(0, 0x1FE);
    record.PutByte(31, -1);
    EXPECT_EQ(record.GetByte(0), 0xFE);
    EXPECT_EQ(record.GetByte(31), 255);
    tFieldArray copy = record;
    copy.SetByte(0, 1);
    EXPECT_EQ(record.GetByte(0), 0xFE);
    EXPECT_NE(copy, record);
    record.Zero();
    EXPECT_EQ(record, tFieldArray{});
}

TEST(FieldArray, PositionsOutsideTheRecordReadAsZeroAndAreNeverWritten)
{
    tFieldArray record;
    record.SetByte(-1, 7);
    record.SetByte(32, 7);
    record.SetWord(31, 0x0101); // the high byte would lie past the end
    record.SetBit(256, true);
    record.SetBit(-1, true);
    record.SetBits(250, 10, 0x3FF);
    record.SetBits(-4, 8, 0xFF);
    record.SetMSB(255);
    record.SetBits(INT_MAX, 10, 1);
    record.SetBits(INT_MIN, INT_MAX, 1);

    EXPECT_EQ(record.GetByte(31), 0xFD); // the word's low byte and bits 250..255
    EXPECT_EQ(record.GetByte(0), 0x0F);  // field bits 4..7 land on bits 0..3
    EXPECT_EQ(UsedBytes(record).size(), 32u);
    EXPECT_EQ(record.GetByte(32), 0);
    EXPECT_FALSE(record.GetBit(256));
    EXPECT_EQ(record.GetBits(250, 10), 63);
    EXPECT_EQ(record.GetBits(INT_MAX, 8), 0);
}

// A field written over a record of other bits: the bits it covers take the value's, and
// the bits beside it, in the bytes it shares with its neighbours, stay as they were.
TEST(FieldArray, AFieldKeepsTheBitsBesideItInTheBytesItShares)
{
    struct Case {
        int fill; // every byte before the field is written
        int startBit;
        int bitLen;
        int value;
        std::vector<std::pair<int, int>> changed; // (byte, value) of the bytes no longer fill
    };
    const Case cases[] = {
        {0xFF, 3, 10, 0, {{0, 0x07}, {1, 0xE0}}},    // from bit 3 of byte 0 to bit 4 of byte 1
        {0x00, 3, 10, 0x3FF, {{0, 0xF8}, {1, 0x1F}}},
        {0xFF, 2, 3, 5, {{0, 0xF7}}},                // inside one byte: bits 2 and 4 set, 3 clear
        {0x00, 4, 16, 0xABCD, {{0, 0xD0}, {1, 0xBC}, {2, 0x0A}}},
        {0xFF, 12, 1, 0, {{1, 0xEF}}},
        {0x00, 0, 256, -1, {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}}}, // the whole record
        // Wider than the value, with neighbours at both ends: field bits 32 on are cleared.
        {0xFF, 9, 40, 0x12345678, {{1, 0xF1}, {2, 0xAC}, {3, 0x68}, {4, 0x24}, {5, 0x00}, {6, 0xFE}}},
    };
    for (const Case &c : cases) {
        tFieldArray record;
        record.iData.fill(std::uint8_t(c.fill));
        record.SetBits(c.startBit, c.bitLen, c.value);
        std::vector<int> expected(tFieldArray::cByteCount, c.fill);
        for (const auto &[byte, value] : c.changed)
            expected[size_t(byte)] = value;
        EXPECT_EQ(std::vector<int>(record.iData.begin(), record.iData.end()), expected)
            << c.startBit << "/" << c.bitLen;
    }
}

} // namespace
