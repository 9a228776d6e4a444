// Range texts: the reader and writer, the set operations, and the property that keeps a
// range text as its value.
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/RangeListProperty.h"
#include "TestModel.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Adds the numbers one at a time through the list's own + operator, so the order of pMembers does
// not matter: {300, 3, 9999} comes out as 3, 300, 9999.
tRVXList ListOf(const std::vector<int> &pMembers)
{
    tRVXList list;
    for (int v : pMembers)
        list = list + v;
    return list;
}

// Copies through begin() and end(), which gives the tests a second way to read the members beside
// the First and Next walk.
std::vector<int> Members(const tRVXList &pList)
{
    return std::vector<int>(pList.begin(), pList.end());
}

TEST(RangeText, WriterJoinsAscendingRuns)
{
    // Two neighbours already make a run, so {3, 4} gives "3-4". In the fourth case the gaps at 4
    // and 6 end the runs, leaving 5 alone between "0-3" and "7-9". The rows with 9999 check that a
    // run reaching the highest number is still written.
    const struct {
        std::vector<int> members;
        const char *text;
    } cases[] = {
        {{}, ""},
        {{5}, "5"},
        {{3, 4}, "3-4"},
        {{0, 1, 2, 3, 5, 7, 8, 9}, "0-3,5,7-9"},
        {{0, 9999}, "0,9999"},
        {{9997, 9998, 9999}, "9997-9999"},
    };
    for (const auto &c : cases) {
        const tRVXList list = ListOf(c.members);
        EXPECT_EQ(list.Text(), QString::fromLatin1(c.text));
        EXPECT_EQ(tRVXList::FromText(list.Text()), list) << c.text; // reads back to the same set
    }
}

TEST(RangeText, ReaderTakesAnyOrderAndKeepsTheLastDecision)
{
    // Later ranges overrule earlier ones. In "5-8,2,7" the first range puts in 5 to 8, but the 2
    // and the 7 after it leave out 3 to 6 and whatever is above 7. "3-" becomes 3-0 because the
    // missing end is 0, and is then turned round to 0-3. A lone "-" counts as an empty range, not
    // as 0-0.
    const struct {
        const char *text;
        const char *members;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"1 - 3 , 5", "1-3,5"},
        {"5,2", "2"},         // a range below an earlier one clears the gap after it
        {"5-8,2,7", "2,7"},
        {"9-4", "4-9"},       // reversed ends are put in order
        {"-4", "0-4"},        // a missing number reads as 0
        {"3-", "0-3"},
        {"1,,3", "1,3"},      // empty ranges stand for nothing, not for 0
        {",,", ""},
        {"1,-,3", "1,3"},
        {"0007", "7"},
        {"9999", "9999"},
        {"0-9999", "0-9999"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tRVXList::FromText(QString::fromLatin1(c.text)).Text(), QString::fromLatin1(c.members)) << c.text;
}

TEST(RangeText, BadTextRaisesWithTheTextInQuotes)
{
    // A tab is illegal although a blank is accepted. The 23-digit number would not fit in an int,
    // so the limit has to catch it before a wrapped value could pass for a legal one.
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"1;2", "Illegal character found in list \"1;2\""},
        {"1\t2", "Illegal character found in list \"1\t2\""},
        {"a", "Illegal character found in list \"a\""},
        {"10000", "Number above 9999 found in list \"10000\""},
        {"3-10000", "Number above 9999 found in list \"3-10000\""},
        {"99999999999999999999999", "Number above 9999 found in list \"99999999999999999999999\""},
    };
    for (const auto &c : cases) {
        try {
            (void)tRVXList::FromText(QString::fromLatin1(c.text));
            // Reached only when nothing was raised; without it such a case would pass unnoticed.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ERVXListError &e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
            EXPECT_EQ(e.ListText(), QString::fromLatin1(c.text));
        }
    }
    // The message of a later range names the text that was left to read.
    QString rest = QStringLiteral("1-2, 7x");
    int from = 0, to = 0;
    // This call takes "1-2," off the front and leaves " 7x". A failing call must leave the rest as
    // it was, since the same text is read once more below to get at the message.
    ASSERT_TRUE(NextRangeInList(rest, from, to));
    EXPECT_THROW(NextRangeInList(rest, from, to), ERVXListError);
    try {
        NextRangeInList(rest, from, to);
    } catch (const ERVXListError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Illegal character found in list \" 7x\""));
    }
}

TEST(RangeText, NextRangeConsumesOneRangeAtATime)
{
    QString text = QStringLiteral("7, 3-9,,12-10");
    // Both start at -1 so that the zeros expected after the last call are seen to come from the
    // reader.
    int from = -1, to = -1;
    std::vector<std::pair<int, int>> read;
    // The empty range between the two commas must be skipped, not taken for the end, or 12-10
    // would never be read. Ranges come in text order; only the ends within one are sorted.
    while (NextRangeInList(text, from, to))
        read.emplace_back(from, to);
    EXPECT_EQ(read, (std::vector<std::pair<int, int>>{{7, 7}, {3, 9}, {10, 12}}));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 0);
}

// The reader that moves a position along the text reads what the consuming one reads, and
// its error names the text that was left.
TEST(RangeText, ReadingFromAPositionGivesTheRangesAndErrorsOfTheConsumingReader)
{
    for (const char *source : {"7, 3-9,,12-10", "-4,5-", " , 1 - 2 ,", "1,,", "", ",,", "1-2, 7x", "3,10000"}) {
        SCOPED_TRACE(source);
        // Returns the ranges read before an error together with its message, so "1-2, 7x" has to
        // give the pair 1, 2 and the same complaint from both readers.
        auto readAll = [](auto pNext) {
            std::vector<std::pair<int, int>> ranges;
            QString error;
            try {
                int from = -1, to = -1;
                while (pNext(from, to))
                    ranges.emplace_back(from, to);
            } catch (const ERVXListError &e) {
                error = e.Message();
            }
            return std::make_pair(ranges, error);
        };
        // One reader shortens its text, so it gets a copy of its own; the other leaves the text
        // alone and moves only the position.
        QString consumed = QString::fromLatin1(source);
        const QString text = QString::fromLatin1(source);
        qsizetype position = 0;
        const auto expected = readAll([&](int &pFrom, int &pTo) { return NextRangeInList(consumed, pFrom, pTo); });
        const auto actual =
            readAll([&](int &pFrom, int &pTo) { return NextRangeInList(text, position, pFrom, pTo); });
        EXPECT_EQ(actual, expected);
        if (expected.second.isEmpty()) {
            EXPECT_EQ(position, text.size());
        }
    }
}

TEST(RangeText, InRangeListReadsTheTextAsAscending)
{
    // The text is scanned directly, so its order matters. For 2 in "10-20,1-3" the scan ends at 10
    // and answers false, while FromText would take 2 in. Reversed ends within one range do no
    // harm.
    const struct {
        const char *text;
        int value;
        bool inside;
    } cases[] = {
        {"1-3,10-20", 15, true},
        {"1-3,10-20", 3, true},
        {"1-3,10-20", 4, false},
        {"1-3,10-20", 21, false},
        {"10-20,1-3", 2, false}, // stops at the first range above the value
        {"", 0, false},
        {"1,,3", 0, false},
        {"20-10", 15, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InRangeList(QString::fromLatin1(c.text), c.value), c.inside) << c.text << " " << c.value;
}

TEST(RangeList, EmptyListAndIteration)
{
    tRVXList empty;
    EXPECT_EQ(empty.Count(), 0);
    // The answer for "no member" is -1, because 0 is a valid member.
    EXPECT_EQ(empty.First(), -1);
    EXPECT_EQ(empty.Next(), -1);
    EXPECT_EQ(empty.Last(), -1);
    EXPECT_EQ(empty.Text(), QString());

    tRVXList list = ListOf({300, 3, 9999});
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Last(), 9999);
    // First and Next share a place kept in the list. Next answers -1 once after the highest member
    // and then begins anew, so a loop has to stop at that -1.
    EXPECT_EQ(list.First(), 3);
    EXPECT_EQ(list.Next(), 300);
    EXPECT_EQ(list.Next(), 9999);
    EXPECT_EQ(list.Next(), -1);
    EXPECT_EQ(list.Next(), 3); // starts again from the lowest
    EXPECT_EQ(Members(list), (std::vector<int>{3, 300, 9999}));

    const tRVXList small = ListOf({2, 5, 7});
    // The index counts members from 0, so 7 is at 2 in {2, 5, 7}.
    EXPECT_EQ(small.IndexOf(7), 2);
    EXPECT_EQ(small.IndexOf(2), 0);
    EXPECT_EQ(small.IndexOf(6), -1);
}

TEST(RangeList, OperatorsTakeRangesInEitherOrderAndIgnoreNumbersOutsideTheSpan)
{
    const tRVXRange reversed(9, 4);
    // With a range or list on the right, <= asks for membership, not for order.
    EXPECT_TRUE(4 <= reversed);
    EXPECT_TRUE(9 <= reversed);
    EXPECT_FALSE(10 <= reversed);
    EXPECT_EQ(tRVXList(reversed).Text(), QStringLiteral("4-9"));
    EXPECT_EQ((tRVXList(2) + reversed).Text(), QStringLiteral("2,4-9"));
    EXPECT_EQ((tRVXList(tRVXRange(0, 12)) - reversed).Text(), QStringLiteral("0-3,10-12"));
    EXPECT_EQ((tRVXList(tRVXRange(0, 12)) - ListOf({1, 5, 12})).Text(), QStringLiteral("0,2-4,6-11"));
    EXPECT_EQ((7 + tRVXList(3) - 3).Text(), QStringLiteral("7"));

    EXPECT_TRUE(5 <= ListOf({5}));
    EXPECT_FALSE(10000 <= ListOf({5}));
    EXPECT_FALSE(-1 <= ListOf({5}));
    // Against a single number, != is false only when the list holds exactly that number; an extra
    // member or an empty list makes it true.
    EXPECT_FALSE(ListOf({4}) != 4);
    EXPECT_TRUE(ListOf({4, 5}) != 4);
    EXPECT_TRUE(tRVXList() != 4);
    EXPECT_TRUE(ListOf({4}) != ListOf({5}));

    tRVXList list = ListOf({1});
    // Numbers outside 0 to 9999 are dropped without an error, whether added or removed.
    list = list + 10000 + (-3) - 20000;
    EXPECT_EQ(list.Text(), QStringLiteral("1"));
    EXPECT_EQ(list.IndexOf(10000), -1);
    // A range partly outside is clipped, not dropped: -5 to 2 adds 0 to 2.
    EXPECT_EQ((list + tRVXRange(-5, 2)).Text(), QStringLiteral("0-2"));
    EXPECT_EQ((list + tRVXRange(9998, 20000)).Text(), QStringLiteral("1,9998-9999"));
}

// ---------------------------------------------------------------------------------

class tRangeDocument : public tKovFileProperty {
public:
    tRangeDocument() : tKovFileProperty(QStringLiteral("Ranges"))
    {
        // Nodes is created before After, which is the order in which the document's lines are read
        // and written below.
        Nodes = NewChild<tKovFileRVXList>(QStringLiteral("Nodes"), this);
        After = NewChild<tKovSimpleProperty>(QStringLiteral("After"), this);
    }
    tKovFileRVXList *Nodes;
    tKovSimpleProperty *After;
};

class RangeListProperty : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = NewRoot<tRangeDocument>();
        recorder = std::make_unique<tTestRecorder>(doc.get());
        doc->Nodes->SetOnListChange([this](const QString &pText) { changes.append(pText); });
    }
    // Declared before the recorder, which is given a plain pointer to it, so the document is
    // destroyed after the recorder.
    tKovPtr<tRangeDocument> doc;
    std::unique_ptr<tTestRecorder> recorder;
    QStringList changes;
};

TEST_F(RangeListProperty, ValueKeepsTheTextAndTheSetAndUndoes)
{
    doc->Nodes->SetValue(QStringLiteral("1 - 3 ,5"));
    EXPECT_EQ(doc->Nodes->Value(), QStringLiteral("1 - 3 ,5")); // the text as typed is kept
    EXPECT_EQ(doc->Nodes->RVXList().Text(), QStringLiteral("1-3,5"));
    EXPECT_EQ(doc->Nodes->Count(), 4);
    EXPECT_EQ(changes, QStringList{QStringLiteral("1 - 3 ,5")});

    // Setting the text it already has is no change: no call to the handler and no undo record.
    doc->Nodes->SetValue(QStringLiteral("1 - 3 ,5"));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(recorder->UndoRecords.size(), 1u);

    // Refused text must leave the value, the set and the undo records as they were.
    EXPECT_THROW(doc->Nodes->SetValue(QStringLiteral("1;2")), ERVXListError);
    EXPECT_EQ(doc->Nodes->Value(), QStringLiteral("1 - 3 ,5"));
    EXPECT_EQ(doc->Nodes->RVXList().Text(), QStringLiteral("1-3,5"));
    EXPECT_EQ(recorder->UndoRecords.size(), 1u);

    doc->Nodes->SetValue(QStringLiteral("7"));
    // Record 0 is the first edit and record 1 the change to "7", so only the latter is undone. The
    // set has to follow the text back.
    recorder->UndoSince(1);
    EXPECT_EQ(doc->Nodes->RVXList().Text(), QStringLiteral("1-3,5"));
    EXPECT_EQ(doc->Nodes->First(), 1);
    EXPECT_EQ(doc->Nodes->Next(), 2);
}

TEST_F(RangeListProperty, BadTextInADocumentIsReportedAndTheReadGoesOn)
{
    const QStringList lines = TestSupport::Lines(QStringLiteral("File Ranges\n"
                                                                "  Nodes = 1,x\n"
                                                                "  After = read\n"
                                                                "End File\n"));
    EXPECT_TRUE(doc->ReadLines(lines));
    EXPECT_EQ(doc->After->Value(), QStringLiteral("read"));
    EXPECT_EQ(doc->Nodes->Value(), QStringLiteral("1,x")); // kept, so saving loses nothing
    // The valid 1 before the x is not taken in either; a bad text gives an empty set, not a
    // partial one.
    EXPECT_EQ(doc->Nodes->Count(), 0);
    ASSERT_EQ(doc->ErrorList()->Count(), 1);
    const tError *entry = doc->ErrorList()->GetError(0);
    EXPECT_EQ(entry->Severity(), es_Error);
    // Lines count from 1, with "File Ranges" as the first.
    EXPECT_EQ(entry->ErrorLine(), 2);
    EXPECT_EQ(entry->ErrorText(), QStringLiteral("Illegal character found in list \"1,x\""));
    EXPECT_EQ(entry->ErrorObject(), doc->Nodes);
    EXPECT_EQ(doc->WriteToLines(), lines);

    // Mending it is an ordinary edit, and undoing the mend brings the text back.
    doc->Nodes->SetValue(QStringLiteral("1"));
    // The mend is record 0, so reading the document left no record of its own. Undo must also be
    // able to put back a text that SetValue would refuse.
    recorder->UndoSince(0);
    EXPECT_EQ(doc->Nodes->Value(), QStringLiteral("1,x"));
    EXPECT_EQ(doc->Nodes->Count(), 0);
}

} // namespace
