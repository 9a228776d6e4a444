/*
 * Feeds single lines of the property text format to the parser and compares the pieces it returns:
 * name, bracketed index, value and the comment after "//". ParsePropertyLine reports only whether
 * a line is acceptable, while SplitPropertyLine returns the code of the operator it found. The
 * last test works on whole documents, given as lists of lines, and checks which keys of one are
 * absent from the other.
 */
#include "Lib/Property/KovParse.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// One line and the pieces expected from it. Where ok is false, the four strings are left empty and
// are not compared. The texts are read as UTF-8, so that a case can hold a character such as a
// no-break space.
struct ParseCase {
    const char *line;
    bool ok;
    const char *name;
    const char *index;
    const char *value;
    const char *comment;
};

class ParsePropertyLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsePropertyLineTest, SplitsTheLine)
{
    const ParseCase &c = GetParam();
    QString name, index, value, comment;
    const bool ok = ParsePropertyLine(QString::fromUtf8(c.line), name, index, value, comment);
    // Stops the case when the verdict is wrong, since the pieces would then mean nothing.
    ASSERT_EQ(ok, c.ok) << c.line;
    if (!ok)
        return;
    EXPECT_EQ(name, QString::fromUtf8(c.name));
    EXPECT_EQ(index, QString::fromUtf8(c.index));
    EXPECT_EQ(value, QString::fromUtf8(c.value));
    EXPECT_EQ(comment, QString::fromUtf8(c.comment));
}

// Only "=" parts a name from a value. With another operator and no index the whole expression
// becomes the name: "a <b // c" gives the name "a < b", with blanks set around the operator, and
// the comment "c". After an index such an operator makes the line fail, as in "X( 1 ) < 3". An
// index may lack its closing bracket ("X( a" gives "a") but may not be empty ("X("), and it keeps
// brackets nested in it, so "X( f(1) ) = v" has the index "f(1)".
INSTANTIATE_TEST_SUITE_P(
    Lines, ParsePropertyLineTest,
    ::testing::Values(
        ParseCase{"  Loop( 3 ) = abc// note", true, "Loop", "3", "abc", "note"},
        ParseCase{"Name = a  b  ", true, "Name", "", "a  b", ""},
        ParseCase{"Name = x//y z", true, "Name", "", "x", "y z"},
        ParseCase{"Name = x//", true, "Name", "", "x", ""},
        ParseCase{"Path = a/b", true, "Path", "", "a/b", ""},
        ParseCase{"Value = a=b<c>(d)", true, "Value", "", "a=b<c>(d)", ""},
        ParseCase{"Block Name", true, "Block Name", "", "", ""},
        ParseCase{"a < b", true, "a < b", "", "", ""},
        ParseCase{"a <b // c", true, "a < b", "", "", "c"},
        ParseCase{"a >= b", true, "a >= b", "", "", ""},
        ParseCase{"a =< b", true, "a =< b", "", "", ""},
        ParseCase{"a <> b // c", true, "a <> b", "", "", "c"},
        ParseCase{"X( 1 ) < 3", false, "", "", "", ""},
        ParseCase{"X( a = b", false, "", "", "", ""},
        ParseCase{"X( a = b)", true, "X", "a = b", "", ""},
        ParseCase{"X( a", true, "X", "a", "", ""},
        ParseCase{"X(", false, "", "", "", ""},
        ParseCase{"X( a < b ) = 1", false, "", "", "", ""},
        ParseCase{"X( f(1) ) = v", true, "X", "f(1)", "v", ""},
        ParseCase{"X( a/b ) = v", true, "X", "a/b", "v", ""},
        ParseCase{"X( a )/ = v", false, "", "", "", ""},
        ParseCase{"X( a // open", true, "X", "a", "", "open"},
        ParseCase{"Na\tme = v", true, "Na\tme", "", "v", ""},
        ParseCase{"\x07Name\x07 = v", true, "Name", "", "v", ""},
        // Only the format's own blanks are trimmed: a no-break space or a tab is text.
        ParseCase{"  Name = v\u00a0\r", true, "Name", "", "v\u00a0", ""},
        ParseCase{"\u00a0Name = v\t", true, "\u00a0Name", "", "v\t", ""},
        ParseCase{"// only a comment", true, "", "", "", "only a comment"},
        ParseCase{"//    three", true, "", "", "", "   three"},
        ParseCase{"", true, "", "", "", ""}));

// The two characters of a double operator may come in either order: ">=" and "=>" share one code,
// as do "<>" and "><". An open bracket with text after it, "a( 1", still counts as a line without
// operator; only the bare "a(" is unbalanced.
TEST(SplitPropertyLine, ReturnsTheOperatorCodes)
{
    struct Case {
        const char *line;
        int code;
    } cases[] = {{"a", kopNone},       {"a = 1", kopEquals}, {"a( 1", kopNone},      {"a(", kopUnbalanced},
                 {"a > 1", kopGreater}, {"a < 1", kopLess},   {"a >= 1", kopGreaterEqual}, {"a => 1", kopGreaterEqual},
                 {"a <= 1", kopLessEqual}, {"a <> 1", kopNotEqual}, {"a >< 1", kopNotEqual}};
    for (const Case &c : cases) {
        QString n, i, v, m;
        EXPECT_EQ(SplitPropertyLine(QString::fromUtf8(c.line), n, i, v, m), c.code) << c.line;
    }
    // An operator's text carries a blank on each side, ready to be put between two operands. The
    // unbalanced code stands for no operator, so its text is empty.
    EXPECT_EQ(OperatorToText(kopNotEqual), QStringLiteral(" <> "));
    EXPECT_EQ(OperatorToText(kopUnbalanced), QString());
}

// A document of an older version lacks what this one writes: each missing key is named by
// its path, a missing block once; comments, "End" lines and values that differ are no loss.
TEST(KeysMissingFrom, NamesWhatTheReadDocumentLacks)
{
    // Against the list below, this one has three extras: "Max Loops" inside Limits, the whole of
    // "New Block", and the second item of the array. "Max Zones" is in both with different values,
    // 500 and 350, and must not be reported.
    const QStringList written{QStringLiteral("Max Zones = 500"),
                              QStringLiteral("Object Limits"),
                              QStringLiteral("  Max Loops = 8"),
                              QStringLiteral("  Max Names = 4"),
                              QStringLiteral("End Object"),
                              QStringLiteral("Object New Block"),
                              QStringLiteral("  Inner = 1"),
                              QStringLiteral("  Object Item( 0 )"),
                              QStringLiteral("    Value = 2"),
                              QStringLiteral("  End Object"),
                              QStringLiteral("End Object"),
                              QStringLiteral("Memo Notes"),
                              QStringLiteral("  // line of text"),
                              QStringLiteral("End Memo"),
                              QStringLiteral("Array Items"),
                              QStringLiteral("  Object Item( 0 )"),
                              QStringLiteral("    Value = 1"),
                              QStringLiteral("  End Object"),
                              QStringLiteral("  Object Item( 1 )"),
                              QStringLiteral("    Value = 1"),
                              QStringLiteral("  End Object"),
                              QStringLiteral("End Array")};
    const QStringList read{QStringLiteral("Max Zones = 350"),    QStringLiteral("Object Limits"),
                           QStringLiteral("  Max Names = 2"),    QStringLiteral("End Object"),
                           QStringLiteral("// an old comment"),  QStringLiteral("Memo Notes"),
                           QStringLiteral("End Memo"),           QStringLiteral("Array Items"),
                           QStringLiteral("  Object Item( 0 )"), QStringLiteral("    Value = 3"),
                           QStringLiteral("  End Object"),       QStringLiteral("End Array")};
    // Paths leave out the words "Object" and "Array" and the blanks inside an index, so "Object
    // Item( 1 )" under "Array Items" becomes "Items / Item(1)". "New Block" stands alone: its
    // Inner and Item( 0 ) are not listed as well.
    EXPECT_EQ(KeysMissingFrom(read, written),
              (QStringList{QStringLiteral("Limits / Max Loops"), QStringLiteral("New Block"),
                           QStringLiteral("Items / Item(1)")}));
    EXPECT_EQ(KeysMissingFrom(written, written), QStringList());
    // The comparison runs one way, from the second list to the first. With the lists swapped
    // nothing is missing, because the shorter document's only extra line is a comment.
    EXPECT_EQ(KeysMissingFrom(written, read), QStringList());
}

} // namespace
