/*
 * Checks the conversion between a count of seconds and its text in both directions. One table
 * writes each number in six formats and reads every result back, so no format may lose part of the
 * value. A second table feeds hand-written texts to the reader that reports by return value and to
 * the one that raises, and both must agree on what is refused.
 */
#include "Lib/Controls/DurationText.h"
#include "Platform/KovError.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct EncodeCase {
    int seconds;
    // The test uses the format's enum value as the index here, so the texts must stand in enum
    // order.
    const char *texts[6]; // tsbS, tsbSS, tsbM_SS, tsbMM_SS, tsbH_MM_SS, tsbHH_MM_SS
};

// One value per size band, and the band edges.
const EncodeCase cEncodeCases[] = {
    {0, {"0", "00", "0:00", "00:00", "0:00:00", "00:00:00"}},
    {5, {"5", "05", "0:05", "00:05", "0:00:05", "00:00:05"}},
    {59, {"59", "59", "0:59", "00:59", "0:00:59", "00:00:59"}},
    {60, {"1:00", "1:00", "1:00", "01:00", "0:01:00", "00:01:00"}},
    {75, {"1:15", "1:15", "1:15", "01:15", "0:01:15", "00:01:15"}},
    {3599, {"59:59", "59:59", "59:59", "59:59", "0:59:59", "00:59:59"}},
    {3600, {"1:00:00", "1:00:00", "1:00:00", "1:00:00", "1:00:00", "01:00:00"}},
    {3725, {"1:02:05", "1:02:05", "1:02:05", "1:02:05", "1:02:05", "01:02:05"}},
    {359999, {"99:59:59", "99:59:59", "99:59:59", "99:59:59", "99:59:59", "99:59:59"}},
    {360000, {"100:00:00", "100:00:00", "100:00:00", "100:00:00", "100:00:00", "100:00:00"}},
    {INT_MAX, {"596523:14:07", "596523:14:07", "596523:14:07", "596523:14:07", "596523:14:07", "596523:14:07"}},
};

class DurationEncode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(DurationEncode, WritesEachFormatAndReadsBack)
{
    const EncodeCase &c = GetParam();
    for (int format = tsbS; format <= tsbHH_MM_SS; ++format) {
        // A format sets the least that is shown, not the most: 75 in tsbS gives "1:15", because
        // "15" alone would not read back as 75.
        const QString text = EncodeDurationText(tTimeSpinButtonFormat(format), c.seconds);
        EXPECT_EQ(text, QString::fromLatin1(c.texts[format])) << "format " << format;
        EXPECT_EQ(DecodeDurationText(text), c.seconds) << "format " << format;
    }
}

INSTANTIATE_TEST_SUITE_P(Bands, DurationEncode, ::testing::ValuesIn(cEncodeCases));

TEST(DurationText, ANegativeDurationHasNoText)
{
    try {
        EncodeDurationText(tsbMM_SS, -1);
        FAIL() << "no exception";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Range Error "));
    }
}

struct DecodeCase {
    const char *text;
    int seconds; // -1: refused with "Illegal Value"
};

class DurationDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DurationDecode, ReadsHoursMinutesAndSeconds)
{
    const DecodeCase &c = GetParam();
    const QString text = QString::fromLatin1(c.text);
    // The start value is neither a possible result nor the -1 mark, so a reader that returns true
    // without storing anything fails the check below.
    int seconds = -2;
    EXPECT_EQ(TryDecodeDurationText(text, seconds), c.seconds >= 0);
    if (c.seconds >= 0) {
        EXPECT_EQ(seconds, c.seconds);
        EXPECT_EQ(DecodeDurationText(text), c.seconds);
        return;
    }
    try {
        DecodeDurationText(text);
        FAIL() << "no exception";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Illegal Value"));
    }
}

// Fields count from the right and may exceed 59: "1:75" is 60 + 75 = 135. Only the last three
// count, so "1:2:3:4" is 2 * 3600 + 3 * 60 + 4 = 7384. An empty field is zero. The total must fit
// an int: 596524 hours are 2147486400 seconds, above INT_MAX. The no-break space stands in a
// literal of its own because a hex escape would otherwise take in the 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, DurationDecode,
    ::testing::Values(DecodeCase{"", 0}, DecodeCase{"   ", 0}, DecodeCase{"1:02:05", 3725},
                      DecodeCase{" 2 : 30 ", 150}, DecodeCase{"\t5\n", 5}, DecodeCase{"1:2:3:4", 7384},
                      DecodeCase{"1:75", 135}, DecodeCase{"90", 90}, DecodeCase{":", 0}, DecodeCase{"1:", 60},
                      DecodeCase{"1::", 3600}, DecodeCase{"007", 7}, DecodeCase{"2147483647", INT_MAX},
                      DecodeCase{"1.5", -1}, DecodeCase{"-", -1}, DecodeCase{"--", -1}, DecodeCase{"1-", -1},
                      DecodeCase{"a", -1}, DecodeCase{"\xA0" "5", -1}, // a no-break space is not a blank
                      DecodeCase{"2147483648", -1}, DecodeCase{"596524:00:00", -1},
                      DecodeCase{"99999999999:0", -1}));

} // namespace
