// Panel record lines: the control lines, the record table and the send order, and the one
// reader of opening lines and data lines that every record reader uses.
#include "Site/RecordLines.h"
#include "common/ErrorEntries.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A control line is the record number, the word and the panel address, joined by commas without
// blanks. RecordBoolean puts its own comma in front, so its result is appended to a line that
// already has a field.
TEST(RecordLines, ControlLinesNameRecordWordAndPanel)
{
    EXPECT_EQ(BeginLine(br_DeviceFields, QStringLiteral("3")), QStringLiteral("20,BEGIN,3"));
    EXPECT_EQ(EndLine(br_DeviceFields, QStringLiteral("3")), QStringLiteral("20,END,3"));
    EXPECT_EQ(RequestLine(br_Network, QStringLiteral("3")), QStringLiteral("120,REQUEST,3"));
    EXPECT_EQ(RecordBoolean(true), QStringLiteral(",1"));
    EXPECT_EQ(RecordBoolean(false), QStringLiteral(",0"));
}

TEST(RecordLines, TableNamesEveryRecordAndItsReader)
{
    struct Row {
        int record;
        tRecordReaderKind reader;
    };
    // The rows need not follow the table's order, because each is looked up by its number. The
    // numbers here are all different, so equal sizes together with a successful lookup of each row
    // leave no room for a record that is not listed. A new record in the table therefore needs a
    // row here.
    const Row rows[] = {
        {2, rk_Node},    {14, rk_Node},   {15, rk_Node},         {16, rk_Node},         {17, rk_Node},
        {18, rk_Node},   {19, rk_Node},   {20, rk_Node},         {30, rk_None},         {40, rk_Node},
        {60, rk_Node},   {80, rk_NodeSettings}, {81, rk_Node},   {90, rk_NodeNotes},    {100, rk_Node},
        {120, rk_Node},  {150, rk_Site},  {151, rk_Node},        {152, rk_Node},        {153, rk_Node},
        {154, rk_Node},  {160, rk_Node},  {161, rk_Node},        {200, rk_None},        {300, rk_Site},
        {301, rk_Site},  {9998, rk_None},
    };
    ASSERT_EQ(RecordSetTable().size(), qsizetype(std::size(rows)));
    for (const Row &row : rows) {
        const tRecordSetInfo *info = RecordSetInfo(row.record);
        // This has to be an assertion that ends the test, since the next line reads through the
        // pointer.
        ASSERT_NE(info, nullptr) << row.record;
        EXPECT_EQ(info->Reader, row.reader) << row.record;
    }
    // Log records are not in the table: the node's log reports take them.
    EXPECT_EQ(RecordSetInfo(500), nullptr);
}

TEST(RecordLines, NodeSendOrder)
{
    // The order is not numeric. Share sets come before the configuration sets that refer to the
    // objects they make: 17 before 14, 18 before 15, 19 before 16, 151 before 154, 152 before 40,
    // 153 before 60 and 160 before 161.
    const QList<int> expected{2,  80,  17,  18, 19, 81,  151, 152, 153, 160, 14,  15, 16,
                              20, 30,  40,  60, 161, 90, 100, 120, 150, 154, 300, 301};
    QList<int> order;
    for (tBrelmRecord record : NodeSendOrder())
        order.append(record);
    EXPECT_EQ(order, expected);
}

// --- opening lines

struct HeaderCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // only letters, digits or underscores.
    const char *name;
    QStringList lines;
    int record;
    const char *panel; // empty: the set belongs to the site
    bool sound;
    // The expected entries in the order they are reported, each with its severity, line, field and
    // text; lines and fields count from 0.
    std::vector<tEntry> entries;
    // An opening line that was looked at is consumed even when it is refused, so this is 1 for bad
    // lines too; it stays 0 only where there was no line to take.
    int indexAfter;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// the type.
void PrintTo(const HeaderCase &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class OpeningLines : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(OpeningLines, AreCheckedOneWay)
{
    const HeaderCase &c = GetParam();
    tErrorList errors;
    int index = 0;
    // The reader works on the caller's index itself, which is why the position can be checked
    // after the call.
    tRecordSetReader reader(c.lines, index, &errors, nullptr, nullptr);
    EXPECT_EQ(reader.CheckHeader(c.record, QString::fromLatin1(c.panel)), c.sound);
    EXPECT_EQ(Entries(errors), c.entries);
    EXPECT_EQ(index, c.indexAfter);
}

// A failed check does not stop the later ones. "x,y" fails on the record and the word, and its
// absent third field is read as empty, which gives the entry Wrong Panel "".
INSTANTIATE_TEST_SUITE_P(
    Table, OpeningLines,
    ::testing::Values(
        HeaderCase{"Plain", {"20,BEGIN,3"}, 20, "3", true, {}, 1},
        HeaderCase{"TrailingComma", {"20,BEGIN,3,"}, 20, "3", true, {}, 1},
        HeaderCase{"Brackets", {"[20,BEGIN,3]"}, 20, "3", true, {}, 1},
        HeaderCase{"Blanks", {"  20 , BEGIN ,  3  "}, 20, "3", true, {}, 1},
        HeaderCase{"SiteSetAnyPanel", {"150,BEGIN,9"}, 150, "", true, {}, 1},
        HeaderCase{"WrongRecord", {"21,BEGIN,3"}, 20, "3", false, {{es_Error, 0, 0, "Incorrect record type \"21\""}}, 1},
        HeaderCase{"MissingBegin", {"20,END,3"}, 20, "3", false, {{es_Error, 0, 1, "Missing \"BEGIN\""}}, 1},
        HeaderCase{"WrongPanel", {"20,BEGIN,4"}, 20, "3", false, {{es_Error, 0, 2, "Wrong Panel \"4\""}}, 1},
        HeaderCase{"RequestIsNoOpening",
                   {"120,REQUEST,3"},
                   120,
                   "3",
                   false,
                   {{es_Error, 0, 1, "Missing \"BEGIN\""}},
                   1},
        HeaderCase{"EveryCheckRuns",
                   {"x,y"},
                   20,
                   "3",
                   false,
                   {{es_Error, 0, 3, "Syntax Error"},
                    {es_Error, 0, 0, "Incorrect record type \"x\""},
                    {es_Error, 0, 1, "Missing \"BEGIN\""},
                    {es_Error, 0, 2, "Wrong Panel \"\""}},
                   1},
        HeaderCase{"NoLineLeft", {}, 20, "3", false, {{es_Error, 0, 0, "EOF before \"BEGIN\" found"}}, 0}),
    [](const ::testing::TestParamInfo<HeaderCase> &pInfo) { return std::string(pInfo.param.name); });

// --- data lines

TEST(RecordSetReader, ReadsDataLinesUpToTheClosingLine)
{
    // The first name holds a comma inside quotes and must stay one field, or Field(4) would give
    // only part of it. The opening line for panel 2 must not be reached.
    const QStringList lines{"2,BEGIN,1", "2,9,1,0,\"Sounders, A\"", "[2,9,2,0,B]", "2,END,1", "2,BEGIN,2"};
    tErrorList errors;
    int index = 0;
    tRecordSetReader reader(lines, index, &errors, nullptr, nullptr);
    ASSERT_TRUE(reader.CheckHeader(2, QStringLiteral("1")));
    QStringList names;
    // NextDataLine moves to the line before its fields are read. Fields count from 0, so the name
    // in 2,9,1,0,B is field 4.
    while (reader.NextDataLine())
        names.append(reader.Field(4));
    EXPECT_EQ(names, (QStringList{"Sounders, A", "B"}));
    EXPECT_EQ(index, 3) << "the index stays on the closing line";
    EXPECT_EQ(errors.Count(), 0);
}

TEST(RecordSetReader, ReportsTheMissingClosingLineAndKeepsWhatWasRead)
{
    const QStringList lines{"2,BEGIN,1", "2,9,1,0,A"};
    tErrorList errors;
    int index = 0;
    tRecordSetReader reader(lines, index, &errors, nullptr, nullptr);
    ASSERT_TRUE(reader.CheckHeader(2, QStringLiteral("1")));
    int read = 0;
    // Lines are handed out as they are met, so the caller already has the data when the closing
    // line turns out to be missing. Code that must take a set whole or not at all has to check its
    // extent before this loop.
    while (reader.NextDataLine())
        ++read;
    EXPECT_EQ(read, 1);
    EXPECT_EQ(Entries(errors), (std::vector<tEntry>{{es_Error, 2, 0, "EOF before \"END\" found"}}));
    EXPECT_EQ(index, 2);
}

TEST(RecordSetReader, ADataLineOfAnotherRecordIsReported)
{
    const QStringList lines{"17,BEGIN,1", "18,5", "17,END,1"};
    tErrorList errors;
    int index = 0;
    tRecordSetReader reader(lines, index, &errors, nullptr, nullptr);
    ASSERT_TRUE(reader.CheckHeader(17, QStringLiteral("1")));
    // NextDataLine hands over the line of record 18 like any other; comparing the record number is
    // a separate step that the caller must make.
    ASSERT_TRUE(reader.NextDataLine());
    EXPECT_FALSE(reader.CheckRecordField(17));
    EXPECT_EQ(Entries(errors), (std::vector<tEntry>{{es_Error, 1, 0, "Incorrect record type \"18\""}}));
}

TEST(RecordLines, SkippingASetEndsOnItsClosingLineOrBeforeTheNextSet)
{
    const QStringList lines{"2,BEGIN,1", "2,9,1,0,A", "2,END,1", "20,BEGIN,1", "20,9", "14,BEGIN,1"};
    int index = 0;
    SkipRecordSet(lines, index);
    EXPECT_EQ(index, 2);
    // Skipping stops on the set's last line, not after it, so the caller has to step on to the
    // next opening line.
    index = 3;
    SkipRecordSet(lines, index);
    EXPECT_EQ(index, 4) << "a set without closing line ends before the next opening line";
    index = 5;
    SkipRecordSet(lines, index);
    // With neither a closing line nor another set to stop at, the index runs to the number of
    // lines, so it must be checked before it is used to read a line.
    EXPECT_EQ(index, 6);
}

TEST(RecordLines, SetBoundariesAreFoundInAnyCaseOrQuotingThatTheReadersAccept)
{
    // Lines that do not hold the word are passed over without being split: a boundary
    // written in another case, quoted or bracketed must still be seen, and a word inside a
    // longer field must not end a set.
    const QStringList lines{"20,BEGIN,1", "20,1,\"Weekend BEGINS\",0", "20,\"END\",1",
                            "14,BEGIN,1",  "14,1,A",                    "[14, \"bEgIn\" ,1]"};
    EXPECT_EQ(RecordSetExtent(lines, 0).Last, 2);
    EXPECT_TRUE(RecordSetExtent(lines, 0).Whole);
    EXPECT_EQ(RecordSetExtent(lines, 3).Last, 4) << "a set that another opens in lower case ends before it";
    EXPECT_FALSE(RecordSetExtent(lines, 3).Whole);

    EXPECT_TRUE(MayHoldField(QStringLiteral("14,bEgIn,1"), QLatin1String("BEGIN"), Qt::CaseInsensitive));
    // True means only that the line is worth splitting: the letters occur, though no field equals
    // the word. A false answer for a real boundary would hide it, so doubtful lines must give
    // true.
    EXPECT_TRUE(MayHoldField(QStringLiteral("xBEGIN"), QLatin1String("BEGIN"), Qt::CaseInsensitive));
    EXPECT_FALSE(MayHoldField(QStringLiteral("14,BEGI,N"), QLatin1String("BEGIN"), Qt::CaseInsensitive));
    EXPECT_FALSE(MayHoldField(QStringLiteral("BEGI"), QLatin1String("BEGIN"), Qt::CaseInsensitive));
    // Without the third argument the comparison is case-sensitive, so End does not match END.
    EXPECT_FALSE(MayHoldField(QStringLiteral("20,End,1"), QLatin1String("END")));
}

TEST(RecordLines, QuotedFieldsCannotCarryAQuote)
{
    // A comma is accepted because the quotes keep it inside the field.
    EXPECT_TRUE(FitsQuotedField(QStringLiteral("East Wing, level 2")));
    EXPECT_FALSE(FitsQuotedField(QStringLiteral("The \"Annexe\"")));
}

} // namespace
