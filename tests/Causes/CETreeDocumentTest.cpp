// The tree in the site document: a node where its kind may not stand, a block or a line
// that no node knows are reported and skipped whole, and the rest of the document reads as
// if they were not there.
#include "CausesFixture.h"

#include "Causes/CauseAndEffects.h"
#include "Causes/CETree.h"
#include "Lib/Property/TextFile.h"
#include "Lib/Property/UndoRedo.h"
#include "common/SentSets.h"
#include "common/TreeDrawn.h"

#include <QRegularExpression>
#include <optional>

namespace {

class CETreeDocument : public SiteTest {
protected:
    static QStringList FixtureLines()
    {
        QStringList lines;
        EXPECT_TRUE(TextFile::ReadDocumentLines(SiteFixture::FixtureSiteFile(), lines));
        return lines;
    }
    // The fixture's lines with pInserted after the first line (trimmed) that is pAnchor and
    // each of the pSkip lines after it.
    static QStringList FixtureWith(const QString &pAnchor, int pSkip, const QStringList &pInserted)
    {
        QStringList lines = FixtureLines();
        int at = 0;
        while (at < lines.size() && lines[at].trimmed() != pAnchor)
            ++at;
        EXPECT_LT(at, lines.size()) << pAnchor.toStdString();
        for (int i = 0; i < pInserted.size(); ++i)
            lines.insert(at + 1 + pSkip + i, pInserted[i]);
        return lines;
    }
    // Reads pLines into a new site: its entries and what it writes.
    static QStringList Read(const QStringList &pLines, QStringList &pWritten)
    {
        tUndoRedo undo;
        auto site = NewBrelmFile(&undo);
        undo.Attach(site.get());
        site->ReadLines(pLines);
        pWritten = site->WriteToLines();
        return ErrorTexts(site->ErrorList());
    }
};

// What stands among the fixture's tree lines; the one entry it gives.
struct Stranger {
    const char *name;
    const char *anchor;
    int skip;
    QStringList lines;
    QString entry;
};

void PrintTo(const Stranger &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class CETreeStranger : public CETreeDocument, public ::testing::WithParamInterface<Stranger> {};

TEST_P(CETreeStranger, IsReportedAndSkippedWholeAndTheRestReadsAsIfItWereNotThere)
{
    const Stranger &c = GetParam();
    QStringList expected;
    ASSERT_EQ(Read(FixtureLines(), expected), QStringList());
    QStringList written;
    EXPECT_EQ(Read(FixtureWith(QLatin1String(c.anchor), c.skip, c.lines), written), QStringList{c.entry});
    EXPECT_EQ(written, expected) << "nothing of it kept, nothing else changed";
    // What was written reads back without an entry and writes the same lines.
    QStringList again;
    EXPECT_EQ(Read(written, again), QStringList());
    EXPECT_EQ(again, written);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CETreeStranger,
    ::testing::Values(
        // Its text would rename the block and its end close the block early.
        Stranger{"ABlockOfNoKnownKind",
                 "CETree C & E Block( 1 )",
                 1,
                 {"CETree Gadget( 1 )", "  Tree Text = Renamed", "  CETree Action( 1 )", "    Tree Text = Inner",
                  "  End CETree", "End CETree"},
                 "Unexpected \"CETree Gadget( 1 )\""},
        Stranger{"AnActionUnderABlock",
                 "CETree C & E Block( 2 )",
                 2,
                 {"CETree Action( 3 )", "  Tree Text = Misplaced", "  CETree Output Object( 1 )",
                  "    Output Type = lf_Output", "  End CETree", "End CETree"},
                 "Unexpected \"CETree Action( 3 )\""},
        Stranger{"AnActionUnderAnAction", "CETree Action( 1 )", 2,
                 {"CETree Action( 1 )", "  Tree Text = Nested", "End CETree"}, "Unexpected \"CETree Action( 1 )\""},
        Stranger{"ASecondModeSetBelowAModeSet", "CETree Mode Set( 1 )", 2,
                 {"CETree Mode Set( 2 )", "  Tree Text = Again", "End CETree"},
                 "Unexpected \"CETree Mode Set( 2 )\""},
        Stranger{"ALineNoNodeKnows", "CETree Output Object( 1 )", 2, {"Zone<1"}, "Unexpected \"Zone<1\""}),
    [](const ::testing::TestParamInfo<Stranger> &pInfo) { return std::string(pInfo.param.name); });

// Actions nested in actions far deeper than the grammar lets a tree go: the first misplaced
// one is reported and the whole nest skipped, with no recursion on the way.
TEST_F(CETreeDocument, ADeepNestOfMisplacedNodesIsSkippedInOnePass)
{
    constexpr int cDepth = 12000;
    QStringList nest;
    nest.reserve(2 * cDepth);
    for (int i = 0; i < cDepth; ++i)
        nest.append(QStringLiteral("CETree Action( 1 )"));
    for (int i = 0; i < cDepth; ++i)
        nest.append(QStringLiteral("End CETree"));
    QStringList expected;
    ASSERT_EQ(Read(FixtureLines(), expected), QStringList());
    QStringList written;
    EXPECT_EQ(Read(FixtureWith(QStringLiteral("CETree Action( 1 )"), 2, nest), written),
              QStringList{"Unexpected \"CETree Action( 1 )\""});
    EXPECT_EQ(written, expected);
}

// An older document: behind a mode set the state of a Switch group was told by the Classic
// list, and its "State" holds that number; the state now compiles to its "Switch State".
TEST_F(CETreeDocument, AStateBehindAModeSetThatNowCompilesToAnotherNumberIsReportedAtItsLine)
{
    QStringList expected;
    ASSERT_EQ(Read(FixtureLines(), expected), QStringList()) << "the fixture's numbers agree";
    QStringList lines = FixtureLines();
    int state = int(lines.indexOf(QRegularExpression(" *Tree Text = Manual call points")));
    state = int(lines.indexOf(QRegularExpression(" *CETree Input Group State\\( 1 \\)"), state));
    ASSERT_EQ(lines[state + 2].trimmed(), QStringLiteral("State = 0"));
    ASSERT_EQ(lines[state + 3].trimmed(), QStringLiteral("Switch State = 0"));
    lines[state + 2].replace(QStringLiteral("State = 0"), QStringLiteral("State = 1"));

    tUndoRedo undo;
    auto site = NewBrelmFile(&undo);
    undo.Attach(site.get());
    site->ReadLines(lines);
    ASSERT_EQ(site->ErrorList()->Count(), 1) << ErrorTexts(site->ErrorList()).join('\n').toStdString();
    const tError *entry = site->ErrorList()->GetError(0);
    EXPECT_EQ(entry->Severity(), es_Warning);
    EXPECT_EQ(entry->ErrorLine(), state + 1);
    EXPECT_EQ(entry->ErrorText(), QStringLiteral("State behind a mode set now follows the trigger mode of its input "
                                                 "group: \"Pre-Alarm\" -> \"Released\". Check C&E tree."));
    EXPECT_TRUE(site->IsDirty()) << "the engineer is asked to save the number in force";
    // Saved, the document holds the number in force and reads back without the report.
    const QStringList written = site->WriteToLines();
    EXPECT_EQ(written, expected);
}

// A state behind a mode set whose input object is an input supergroup takes the list of its
// members' trigger mode: from the fixture, the "Manual call points" branch of the first block
// (a mode set, then the state) made to choose a supergroup.
struct SupergroupState {
    const char *name;
    int supergroup;                        // the branch's choice in the input supergroup list
    QList<int> fireInputs;                 // the groups of "Fire inputs" (list positions)
    std::optional<QList<int>> allInputs;   // those of "All inputs", when changed
    int inForce;                           // the state's number in its members' list
    int older;                             // what an older document holds in "State"
    QString entry;                         // the read's report; empty: none
};

void PrintTo(const SupergroupState &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class CETreeSupergroupState : public CETreeDocument, public ::testing::WithParamInterface<SupergroupState> {
protected:
    // pLines with the group children of input supergroup pName set to pGroups.
    static void SetGroupChildren(QStringList &pLines, const QString &pName, const QList<int> &pGroups)
    {
        qsizetype at = pLines.indexOf(QRegularExpression(" *ObjectArray Input Supergroup List"));
        at = pLines.indexOf(QRegularExpression(" *Name = " + QRegularExpression::escape(pName)), at);
        const qsizetype first = pLines.indexOf(QRegularExpression(" *ObjectArray Group Children"), at);
        const qsizetype end = pLines.indexOf(QRegularExpression(" *End ObjectArray"), first);
        ASSERT_TRUE(at > 0 && first > at && end > first) << pName.toStdString();
        QStringList children{QStringLiteral("        Max = %1").arg(pGroups.size() - 1)};
        for (int i = 0; i < pGroups.size(); ++i)
            children.append(QStringLiteral("        Item( %1 ) = Item( %2 )").arg(i).arg(pGroups[i]));
        pLines.remove(first + 1, end - first - 1);
        for (int i = 0; i < children.size(); ++i)
            pLines.insert(first + 1 + i, children[i]);
    }
    // The fixture's lines made as the case says, the state holding pState; the line of the
    // state's block in pLine.
    static QStringList CaseLines(const SupergroupState &pCase, int pState, int &pLine)
    {
        QStringList lines = FixtureLines();
        SetGroupChildren(lines, QStringLiteral("Fire inputs"), pCase.fireInputs);
        if (pCase.allInputs)
            SetGroupChildren(lines, QStringLiteral("All inputs"), *pCase.allInputs);
        const qsizetype branch = lines.indexOf(QRegularExpression(" *Tree Text = Manual call points"));
        EXPECT_EQ(lines[branch + 1].trimmed(), QStringLiteral("Input Group Pointer = Item( 1 )"));
        lines[branch + 1] = QStringLiteral("          Input Supergroup Pointer = Item( %1 )").arg(pCase.supergroup);
        lines[branch + 2] = QStringLiteral("          Pointer Type = lf_InputSupergroup");
        pLine = int(lines.indexOf(QRegularExpression(" *CETree Input Group State\\( 1 \\)"), branch));
        EXPECT_EQ(lines[pLine - 1].trimmed(), QStringLiteral("Mode = Item( 0 )")) << "behind a mode set";
        lines[pLine + 2] = QStringLiteral("              State = %1").arg(pState);
        lines[pLine + 3] = QStringLiteral("              Switch State = %1").arg(pCase.inForce);
        lines[pLine + 4] = QStringLiteral("              AND State = %1").arg(pCase.inForce);
        return lines;
    }
};

TEST_P(CETreeSupergroupState, AnOlderDocumentsNumberThatNowCompilesToAnotherIsReportedAtItsLine)
{
    const SupergroupState &c = GetParam();
    int line = -1;
    QStringList expected;
    ASSERT_EQ(Read(CaseLines(c, c.inForce, line), expected), QStringList()) << "the numbers agree";

    const QStringList older = CaseLines(c, c.older, line);
    tUndoRedo undo;
    auto site = NewBrelmFile(&undo);
    undo.Attach(site.get());
    site->ReadLines(older);
    if (c.entry.isEmpty()) {
        // The members differ in trigger mode: the read cannot tell the state's list and
        // changes nothing; the check reports the state.
        EXPECT_EQ(ErrorTexts(site->ErrorList()), QStringList());
        EXPECT_FALSE(site->IsDirty());
        QStringList written = site->WriteToLines();
        ASSERT_EQ(written.size(), expected.size());
        EXPECT_EQ(written[line + 2].trimmed(), QStringLiteral("State = %1").arg(c.older)) << "kept as read";
        written[line + 2] = expected[line + 2];
        // The state's text is saved as the tree shows it, by that number.
        EXPECT_TRUE(written[line + 1].trimmed().startsWith(QLatin1String("Tree Text = ")));
        written[line + 1] = expected[line + 1];
        EXPECT_EQ(written, expected);
        return;
    }
    ASSERT_EQ(site->ErrorList()->Count(), 1) << ErrorTexts(site->ErrorList()).join('\n').toStdString();
    const tError *entry = site->ErrorList()->GetError(0);
    EXPECT_EQ(entry->Severity(), es_Warning);
    EXPECT_EQ(entry->ErrorLine(), line + 1);
    EXPECT_EQ(entry->ErrorText(), QStringLiteral("State behind a mode set now follows the trigger mode of its input "
                                                 "group: ") +
                                      c.entry + QStringLiteral(". Check C&E tree."));
    EXPECT_TRUE(site->IsDirty()) << "the engineer is asked to save the number in force";
    EXPECT_EQ(site->WriteToLines(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CETreeSupergroupState,
    ::testing::Values(
        // "Fire inputs" of "Manual call points" (Switch) alone.
        SupergroupState{"SwitchMembers", 0, {1}, std::nullopt, 0, 1, "\"Pre-Alarm\" -> \"Released\""},
        // "Fire inputs" of "Plant interlock" (AND) alone.
        SupergroupState{"ANDMembers", 0, {2}, std::nullopt, 1, 0, "\"Normal\" -> \"Any Active\""},
        // "All inputs" holds no group of its own, only "Fire inputs" of Switch groups.
        SupergroupState{"MembersOfAMemberSupergroup", 1, {1}, QList<int>{}, 0, 1,
                        "\"Pre-Alarm\" -> \"Released\""},
        // "Fire inputs" as the fixture has it: "Smoke detectors" (Classic) and "Manual call
        // points" (Switch).
        SupergroupState{"MembersOfDifferentModes", 0, {0, 1}, std::nullopt, 0, 1, QString()}),
    [](const ::testing::TestParamInfo<SupergroupState> &pInfo) { return std::string(pInfo.param.name); });

} // namespace

namespace {

// A value of a tree node that a document holds: the line (trimmed) that the case writes in
// place of the line pFrom, the first such line after the line pAfter; or, with no pFrom, a line
// written after pAfter.
struct TypedValue {
    const char *name;
    const char *after;
    const char *from;
    QString to;
    QString entry; // the read's one entry, at the line; none when empty
    QString kept;  // the line the site then saves in its place; empty: the fixture's own
};

void PrintTo(const TypedValue &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class CETreeTypedValue : public CETreeDocument, public ::testing::WithParamInterface<TypedValue> {};

// The fixture with one of its tree's values made one that its property cannot take opens with
// an entry at that line (the value keeps what a new node holds); the page then draws every
// entry and its rows and every node's sets are written with no exception, and the site saved,
// opened and saved again gives the same lines.
TEST_P(CETreeTypedValue, ThatItsPropertyCannotTakeIsReportedAtItsLineAndTheSiteStaysSound)
{
    const TypedValue &c = GetParam();
    QStringList lines = FixtureLines();
    int line = int(lines.indexOf(QRegularExpression(QStringLiteral(" *") + QRegularExpression::escape(c.after))));
    ASSERT_GT(line, 0) << c.after;
    if (c.from) {
        line = int(lines.indexOf(QRegularExpression(QStringLiteral(" *") + QRegularExpression::escape(c.from)), line));
        ASSERT_GT(line, 0) << c.from;
        lines[line] = lines[line].left(lines[line].indexOf(QLatin1String(c.from))) + c.to;
    } else {
        const QString anchor = lines[line];
        QString indent = anchor.left(anchor.size() - anchor.trimmed().size());
        if (anchor.trimmed().startsWith(QLatin1String("CETree ")))
            indent += QStringLiteral("  ");
        lines.insert(++line, indent + c.to);
    }

    tUndoRedo undo;
    auto site = NewBrelmFile(&undo);
    undo.Attach(site.get());
    site->ReadLines(lines);
    if (c.entry.isEmpty()) {
        EXPECT_EQ(ErrorTexts(site->ErrorList()), QStringList());
    } else {
        ASSERT_EQ(site->ErrorList()->Count(), 1) << ErrorTexts(site->ErrorList()).join('\n').toStdString();
        EXPECT_EQ(site->ErrorList()->GetError(0)->ErrorText(), c.entry);
        EXPECT_EQ(site->ErrorList()->GetError(0)->ErrorLine(), line + 1) << "the line as an editor counts";
    }
    QStringList drawn;
    EXPECT_NO_THROW(drawn = DrawnTree(site.get()));
    EXPECT_GT(drawn.size(), 40) << "the fixture's tree";
    EXPECT_NO_THROW(SentLines(site.get()));

    const QStringList written = site->WriteToLines();
    QStringList expected;
    ASSERT_EQ(Read(FixtureLines(), expected), QStringList());
    if (c.kept.isEmpty()) {
        EXPECT_EQ(written, expected) << "the fixture as it was";
    } else {
        ASSERT_GT(written.size(), line);
        EXPECT_EQ(written[line].trimmed(), c.kept);
    }
    QStringList again;
    EXPECT_EQ(Read(written, again), QStringList());
    EXPECT_EQ(again, written);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CETreeTypedValue,
    ::testing::Values(
        TypedValue{"AStateOfALetter", "Tree Text = Smoke detectors", "State = 2", "State = x",
                   "Illegal value \"x\" - State", ""},
        TypedValue{"AStateOfARange", "Tree Text = Smoke detectors", "State = 2", "State = 0-9999",
                   "Illegal value \"0-9999\" - State", ""},
        TypedValue{"AStateOfANumberAndALetter", "Tree Text = Smoke detectors", "State = 2", "State = 5x",
                   "Illegal value \"5x\" - State", ""},
        TypedValue{"AStateOfRanges", "Tree Text = Smoke detectors", "State = 2", "State = 1-3,7",
                   "Illegal value \"1-3,7\" - State", ""},
        TypedValue{"AStateOfANumberTooLarge", "Tree Text = Smoke detectors", "State = 2", "State = 99999999999",
                   "Illegal value \"99999999999\" - State", ""},
        TypedValue{"ASwitchState", "Tree Text = Smoke detectors", "Switch State = 2", "Switch State = x",
                   "Illegal value \"x\" - Switch State", ""},
        TypedValue{"AnANDState", "Tree Text = Smoke detectors", "AND State = 2", "AND State = On",
                   "Illegal value \"On\" - AND State", ""},
        TypedValue{"AStateByTheNameOfItsEntry", "Tree Text = Smoke detectors", "State = 2", "State = fire", "",
                   "State = fire"},
        TypedValue{"AnOutputOfALetter", "Tree Text = Sounders", "Output Type = lf_Output", "Output Type = x",
                   "Illegal value \"x\" - Output Type", "Output Type = lf_None"},
        TypedValue{"AnOutputOfANumber", "Tree Text = Sounders", "Output Type = lf_Output", "Output Type = 99",
                   "Illegal value \"99\" - Output Type", "Output Type = lf_None"},
        TypedValue{"AnOutputOfACutKind", "Tree Text = Sounders", "Output Type = lf_Output",
                   "Output Type = lf_OutputSuper", "Illegal value \"lf_OutputSuper\" - Output Type",
                   "Output Type = lf_None"},
        TypedValue{"AnOutputOfASequence", "Tree Text = Sounders", "Output Type = lf_Output", "Output Type = lf_Seq",
                   "Illegal value \"lf_Seq\" - Output Type", "Output Type = lf_None"},
        TypedValue{"AnInputOfALetter", "Tree Text = Manual call points", "Pointer Type = lf_Input", "Pointer Type = x",
                   "Illegal value \"x\" - Pointer Type", ""},
        TypedValue{"AnInputOfAnOutputKind", "Tree Text = Manual call points", "Pointer Type = lf_Input",
                   "Pointer Type = lf_Zone", "Illegal value \"lf_Zone\" - Pointer Type", ""},
        TypedValue{"AnAwaitedNumberOfALetter", "CETree Output Object( 1 )", nullptr, "Awaited ID = x",
                   "Syntax error", ""},
        TypedValue{"AnAwaitedNumberOfAState", "CETree Input Group State( 1 )", nullptr, "Awaited ID = 3",
                   "Illegal value \"3\" - Awaited ID", ""},
        TypedValue{"AnAwaitedNumberOfANodeWithItsObject", "CETree Output Object( 1 )", nullptr, "Awaited ID = 7",
                   "Illegal value \"7\" - Awaited ID", ""},
        // A reference naming what its list does not hold; the save leaves it out.
        TypedValue{"AnInputGroupNoListHolds", "Tree Text = Smoke detectors", "Input Group Pointer = Item( 0 )",
                   "Input Group Pointer = Item( 99 )", "Item not found \"Item( 99 )\" - Input Group Pointer",
                   "Pointer Type = lf_Input"},
        TypedValue{"ASequenceNoListHolds", "Tree Text = Evacuate all", "Sequence = Item( 3 )",
                   "Sequence = Item( 99 )", "Item not found \"Item( 99 )\" - Sequence", "CETree Output Object( 1 )"},
        TypedValue{"AnOutputGroupNoListHolds", "Tree Text = Sounders", "Output Group = Item( 0 )",
                   "Output Group = Item( 99 )", "Item not found \"Item( 99 )\" - Output Group", "End CETree"},
        TypedValue{"ASupergroupNoListHolds", "Tree Text = All alarms", "Supergroup = Item( 0 )",
                   "Supergroup = Item( 99 )", "Item not found \"Item( 99 )\" - Supergroup", "End CETree"},
        TypedValue{"AZoneOfAnIndexNotANumber", "Tree Text = 2 - Stair core", "Zone = Item( 1 )", "Zone = Item( x )",
                   "Item not found \"Item( x )\" - Zone", "CETree Action( 1 )"},
        TypedValue{"AModeOfAnotherList", "Tree Text = Day", "Mode = Item( 0 )", "Mode = Zone( 0 )",
                   "Item not found \"Zone( 0 )\" - Mode", "CETree Input Group State( 1 )"},
        TypedValue{"AnInputGroupOutputNoListHolds", "Tree Text = Reception inputs", "Input Group = Item( 3 )",
                   "Input Group = Item( 99 )", "Item not found \"Item( 99 )\" - Input Group",
                   "CETree Action( 1 )"},
        TypedValue{"AnAccessLevelNoListHolds", "Tree Text = Access Level 2", "Access Level = Item( 1 )",
                   "Access Level = Item( 99 )", "Item not found \"Item( 99 )\" - Access Level", "End CETree"}),
    [](const ::testing::TestParamInfo<TypedValue> &pInfo) { return std::string(pInfo.param.name); });

} // namespace
