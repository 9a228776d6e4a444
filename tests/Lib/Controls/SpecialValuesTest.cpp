/*
 * Feeds tables of "text=number" lines to the special values list and checks how a line is split,
 * which line a lookup picks and which message a failure raises. CheckValid goes over a whole
 * table, while the lookups read line by line and stop at the first match, so a malformed line
 * matters to them just when they reach it. MessageOf turns an exception into its text, which lets
 * one comparison cover both success and failure.
 */
#include "Lib/Controls/SpecialValues.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The message of the exception pWork raises ("" when it raises none).
QString MessageOf(const std::function<void()> &pWork)
{
    try {
        pWork();
    } catch (const EKovError &e) {
        return e.Message();
    }
    return {};
}

// A case with a message ends after CheckValid, so its text and number are mere fillers.
struct LineCase {
    const char *line;
    const char *text;
    int number;
    const char *message; // of CheckValid on a table of this line alone
};

class SpecialValueLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(SpecialValueLine, SplitsAtTheFirstEqualsSign)
{
    const LineCase &c = GetParam();
    const QString line = QString::fromLatin1(c.line);
    const tSpecialValuesList table({line});
    EXPECT_EQ(MessageOf([&] { table.CheckValid(); }), QString::fromLatin1(c.message));
    // A line that CheckValid refuses has no parts to compare.
    if (*c.message)
        return;
    const tSpecialValue value = ParseSpecialValue(line, QStringLiteral("Invalid String"));
    EXPECT_EQ(value.Text, QString::fromLatin1(c.text));
    EXPECT_EQ(value.Number, c.number);
}

// Blanks around both parts are dropped, so " All = 255 " gives "All" and 255. An empty text is
// allowed, an empty number is not. "A=B=3" splits into "A" and "B=3", and the latter fails as a
// number.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialValueLine,
    ::testing::Values(LineCase{"None=0", "None", 0, ""}, LineCase{" All = 255 ", "All", 255, ""},
                      LineCase{"Minus=-5", "Minus", -5, ""}, LineCase{"=7", "", 7, ""},
                      LineCase{"Bad", "", 0, "Invalid String \"Bad\" in Special values table"},
                      LineCase{"", "", 0, "Invalid String \"\" in Special values table"},
                      LineCase{"A=B=3", "", 0, "'B=3' is not a valid integer value"},
                      LineCase{"X=", "", 0, "'' is not a valid integer value"},
                      LineCase{"X=1.5", "", 0, "'1.5' is not a valid integer value"}));

TEST(SpecialValues, LooksUpTheFirstLineByNumberOrByTextIgnoringCaseAndBlanks)
{
    // Two lines share the number 0: looking up 0 gives "None", the earlier one, while "off" still
    // finds its own line.
    const tSpecialValuesList table({QStringLiteral("None=0"), QStringLiteral(" All = 255 "),
                                    QStringLiteral("Off=0")});
    EXPECT_TRUE(table.IsValid(0));
    EXPECT_TRUE(table.IsValid(255));
    EXPECT_FALSE(table.IsValid(7));
    EXPECT_TRUE(table.IsValid(QStringLiteral(" aLL ")));
    EXPECT_FALSE(table.IsValid(QStringLiteral("Al")));
    // A string argument is compared with the texts alone, so the digits of a listed number do not
    // match.
    EXPECT_FALSE(table.IsValid(QStringLiteral("255")));
    EXPECT_EQ(table.IntToValue(0), QStringLiteral("None"));
    EXPECT_EQ(table.IntToValue(255), QStringLiteral("All"));
    EXPECT_EQ(table.ValueToInt(QStringLiteral("off")), 0);
    EXPECT_EQ(table.ValueToInt(QStringLiteral("all")), 255);
}

TEST(SpecialValues, MissingValuesAndMalformedLinesRaiseTheirMessages)
{
    const tSpecialValuesList table({QStringLiteral("None=0"), QStringLiteral("All=255")});
    EXPECT_THROW(table.IntToValue(7), ExceptionSpecialValuesList);
    EXPECT_EQ(MessageOf([&] { table.IntToValue(7); }), QStringLiteral("Special Value not found"));
    EXPECT_EQ(MessageOf([&] { table.ValueToInt(QStringLiteral("Some")); }),
              QStringLiteral("Special Value not found"));

    // The malformed line stands in the middle: 0 is found before it, while 255 lies behind it and
    // cannot be reached.
    const tSpecialValuesList broken({QStringLiteral("None=0"), QStringLiteral("Bad"), QStringLiteral("All=255")});
    EXPECT_TRUE(broken.IsValid(0)); // found before the malformed line
    const QString invalid = QStringLiteral("Invalid Value \"Bad\" in Special values table");
    EXPECT_EQ(MessageOf([&] { broken.IsValid(255); }), invalid);
    EXPECT_EQ(MessageOf([&] { broken.IsValid(QStringLiteral("All")); }), invalid);
    EXPECT_EQ(MessageOf([&] { broken.IntToValue(255); }), invalid);
    EXPECT_EQ(MessageOf([&] { broken.ValueToInt(QStringLiteral("x")); }), invalid);
    // The full check words its message "Invalid String", where the lookups say "Invalid Value".
    EXPECT_EQ(MessageOf([&] { broken.CheckValid(); }),
              QStringLiteral("Invalid String \"Bad\" in Special values table"));
}

} // namespace
