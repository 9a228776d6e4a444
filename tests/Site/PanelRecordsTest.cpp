// The panel notes (record 90) and the network record (120) of a node: notes read back as a
// whole and refusing double quotes; the network record's lines with their checks, the nodes
// its address list adds within the site's limits, and the filter flags by address.
#include "Frames/BrelmErrorObjects.h"
#include "common/ErrorEntries.h"
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

#include <QPlainTextEdit>
#include <QSet>
#include <QTest>

namespace {

// Each test starts from the loaded fixture site, whose nodes have the addresses 1, 3, 7 and 12.
// The helpers take such an address, not a position in the node list.
class PanelRecords : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        LoadFixture();
    }
    // Tests that bind an editor make a node active. No node stays active when the fixture goes
    // away.
    void TearDown() override { Nodes()->SetActiveNode(nullptr); }

    tBrelmNode *Node(int pAddress) const { return Nodes()->NodeWithID(pAddress); }
    QStringList NotesOf(int pAddress) const { return Node(pAddress)->PanelNotes()->PanelNotes()->Lines(); }
    // Record 120 stores its segment here. Node 3 starts with segment 1, so a test that still reads
    // 1 after an import knows that nothing was applied.
    int SegmentOf(int pAddress) const
    {
        return Node(pAddress)->NetworkFile()->PanelAddress()->Segment()->ValueAsInt();
    }
    // The addresses come in list order. The expected lists are ascending, so comparing them also
    // checks that an added node takes its place by address and is not just appended.
    QList<int> Addresses() const
    {
        QList<int> addresses;
        for (int i = 0; i < Nodes()->NodeCount(); ++i)
            addresses.append(Nodes()->GetNode(i)->ID());
        return addresses;
    }

    // Reads pLines as record 120 into the node at pAddress; the entries it made. The index
    // ends on the closing line (or past the last line).
    std::vector<tEntry> ImportNetwork(const QStringList &pLines, int pAddress = 3, int pEnd = -1)
    {
        tErrorList errors;
        int index = 0;
        Node(pAddress)->ImportNetworkFile(pLines, index, &errors, nullptr);
        // A negative pEnd stands for the last line: four lines must leave the index at 3. An empty
        // list has to pass 0 itself, because its last line would work out as -1.
        EXPECT_EQ(index, pEnd < 0 ? pLines.size() - 1 : pEnd);
        return Entries(errors);
    }
    std::vector<tEntry> ImportNetworkBody(const QStringList &pBody, int pAddress = 3)
    {
        const QString address = QString::number(pAddress);
        return ImportNetwork(QStringList{"120,BEGIN," + address} + pBody + QStringList{"120,END," + address},
                             pAddress);
    }

    QStringList ExportNetwork(int pAddress, tErrorList *pErrors = nullptr)
    {
        QStringList lines;
        // The export must succeed without an error list too, since pErrors is null unless a test
        // passes one.
        EXPECT_TRUE(site->ExportRecordSet(br_Network, Node(pAddress), lines, pErrors));
        return lines;
    }
};

// --- record 90

TEST_F(PanelRecords, NotesAreReplacedAsAWholeByAnImportedSet)
{
    EXPECT_EQ(Node(1)->PanelNotes()->ImportRequest(), QStringLiteral("90,REQUEST,1"));
    tErrorList errors;
    // The line numbers are not read: the lines arrive in the order of the set. Fields are
    // trimmed inside their quotes too.
    EXPECT_TRUE(site->ImportRecordSets({"90,BEGIN,1", "90,5,\" Second floor, east \"", "90,0,\"\"",
                                        "90,1,\"Last\"", "90,END,1"},
                                       &errors, nullptr));
    EXPECT_EQ(ErrorTexts(&errors), QStringList());
    EXPECT_EQ(NotesOf(1), (QStringList{"Second floor, east", "", "Last"}));
    // The set named node 1 in its opening line, so the notes of node 3 have to stay as the fixture
    // made them.
    EXPECT_EQ(NotesOf(3), QStringList{"East wing: floors 1 to 3, stairwells A and B."});

    site->ImportRecordSets({"90,BEGIN,3", "90,END,3"}, &errors, nullptr);
    EXPECT_EQ(NotesOf(3), QStringList()) << "an empty set empties the notes";
}

// Quotes reach the notes in two ways here. What the user types or pastes into the memo loses them,
// while text set by code keeps them and is reported when it is written.
TEST_F(PanelRecords, NotesRefuseDoubleQuotesInTheMemoAndReportThemOnExport)
{
    QPlainTextEdit memo;
    Nodes()->SetEditor(ne_PanelNotesEditor, &memo);
    Nodes()->SetActiveNode(Node(3));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("East wing: floors 1 to 3, stairwells A and B."));
    memo.setFocus();
    // The typed text has to follow the last character of the existing note, as the expected first
    // line shows.
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, QStringLiteral(" \"C\""));
    // This insertion sends no key events, so it proves that quotes are taken out of the changed
    // text and not merely blocked as key presses.
    memo.insertPlainText(QStringLiteral("\nPasted \"text\""));
    EXPECT_EQ(NotesOf(3), (QStringList{"East wing: floors 1 to 3, stairwells A and B. C", "Pasted text"}));
    EXPECT_EQ(memo.toPlainText(), NotesOf(3).join(QLatin1Char('\n')));

    // The memo follows the active node.
    Nodes()->SetActiveNode(Node(12));
    EXPECT_TRUE(memo.isEnabled());
    // The first note of node 12 is an empty line, which is why the memo text begins with a line
    // break.
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("\nRepeater only: silence and reset from the desk."));

    // A quote that came another way stays, also when the user edits elsewhere, and the
    // export reports it while writing it as it is.
    Node(12)->PanelNotes()->PanelNotes()->SetStrings(1, QStringLiteral("Say \"Hello\""));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("\nSay \"Hello\""));
    memo.moveCursor(QTextCursor::Start);
    memo.insertPlainText(QStringLiteral("Hint:\""));
    // The quote just inserted on the first line is dropped, while the older ones on the second
    // line stay: the edit cleans what it brings in, not the whole memo.
    EXPECT_EQ(NotesOf(12), (QStringList{"Hint:", "Say \"Hello\""}));
    tErrorList errors;
    QStringList lines;
    site->ExportRecordSet(br_PanelNotes, Node(12), lines, &errors);
    // Inner quotes are neither doubled nor escaped, so Say "Hello" simply gets one more quote at
    // each end.
    EXPECT_EQ(lines, (QStringList{"90,BEGIN,12", "90,0,\"Hint:\"", "90,1,\"Say \"Hello\"\"", "90,END,12"}));
    EXPECT_EQ(ErrorTexts(&errors), QStringList{"Double quote not allowed in Panel Notes: Say \"Hello\""});
    // The entry carries the node itself as its object, not only the text.
    EXPECT_EQ(errors.GetError(0)->ErrorObject(), Node(12));
    int errorCount = 0, warnings = 0, hints = 0;
    site->CheckErrors(errorCount, warnings, hints, nullptr);
    EXPECT_EQ(errorCount, 1);

    // Undoing the paste brings back what the memo showed, quotes included.
    undo.Undo();
    // Only the insertion is undone. The second line was set by code before it and keeps its new
    // text.
    EXPECT_EQ(NotesOf(12), (QStringList{"", "Say \"Hello\""}));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("\nSay \"Hello\""));
    // The memo is a local that is gone before TearDown changes the active node, so it must be
    // unbound here.
    Nodes()->SetEditor(ne_PanelNotesEditor, nullptr);
}

// --- record 120: writing

TEST_F(PanelRecords, AOneNodeSiteWritesSegmentZeroAndALoneZeroAsItsNodes)
{
    // Declared before the file that uses it, so that it is destroyed after that file.
    tUndoRedo undo2;
    auto alone = NewBrelmFile(&undo2);
    tBrelmNode *node = alone->NodeList()->GetNode(0);
    node->NetworkFile()->PanelAddress()->Segment()->SetValueAsInt(5);
    node->SetID(4);
    // A line already in the list shows that the export appends its set and does not start the list
    // anew.
    QStringList lines{"earlier line"};
    tErrorList errors;
    alone->ExportNetworkCfgFile(node, lines, &errors, false);
    // Its thirteen data filters hold the node itself.
    EXPECT_EQ(lines, (QStringList{"earlier line", "120,BEGIN,4", "120,1,0,4", "120,2,5,4",
                                  "120,20,4,1,1,1,1,1,1,1,1,1,1,1,1,1", "120,25,0", "120,END,4"}));
    EXPECT_EQ(errors.Count(), 0);

    // Read back, the lone 0 adds no node, and the panel keeps the segment of its second line.
    node->NetworkFile()->PanelAddress()->Segment()->SetValueAsInt(2);
    // The set starts behind the earlier line. Its opening line is at index 1 and its closing line
    // at index 6, where the reader has to stop.
    int index = 1;
    node->ImportNetworkFile(lines, index, &errors, nullptr);
    EXPECT_EQ(ErrorTexts(&errors), QStringList());
    EXPECT_EQ(index, 6);
    EXPECT_EQ(alone->NodeList()->NodeCount(), 1);
    EXPECT_EQ(node->NetworkFile()->PanelAddress()->Segment()->ValueAsInt(), 5);
}

TEST_F(PanelRecords, SegmentZeroInANetworkIsReportedOncePerExport)
{
    Node(7)->NetworkFile()->PanelAddress()->Segment()->SetValueAsInt(0);
    tErrorList errors;
    QStringList lines{"earlier line"};
    site->ExportNetworkCfgFile(Node(7), lines, &errors, false);
    // Both lines carry the zero segment, yet the next check expects a single entry for the whole
    // set.
    EXPECT_EQ(lines.mid(1, 3), (QStringList{"120,BEGIN,7", "120,1,0,7", "120,2,0,7"}));
    // The entry's line counts from the start of the list, earlier line included, so index 2 is
    // "120,1,0,7".
    EXPECT_EQ(Entries(errors), (std::vector<tEntry>{{es_Error, 2, 0, "Invalid segment address"}}));
    const auto *payload = dynamic_cast<tBrelmSegmentError *>(errors.GetError(0)->ErrorObject());
    ASSERT_NE(payload, nullptr);
    // The pointers are compared: the error must lead to the very property that holds the bad
    // value, not to a copy of it.
    EXPECT_EQ(payload->IntegerProperty(), Node(7)->NetworkFile()->PanelAddress()->Segment());
    EXPECT_EQ(payload->Segment(), 0);
    // Without an error list the set is written all the same.
    EXPECT_EQ(ExportNetwork(7).size(), 9);
}

// --- record 120: reading, one line at a time

struct NetworkLineCase {
    // Also becomes the test's name, so it may hold only letters and digits and must be unique in
    // the table.
    const char *name;
    // The lines between BEGIN and END; the test adds those two itself.
    QStringList body;
    std::vector<tEntry> entries;
    int segment; // of node 3 afterwards
    // The default is the fixture's own nodes, so only a case that adds a node has to give a list.
    QList<int> addresses = {1, 3, 7, 12};
};

// GoogleTest calls this to print a parameter; without it a failure would show the raw bytes of the
// struct.
void PrintTo(const NetworkLineCase &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class NetworkLines : public PanelRecords, public ::testing::WithParamInterface<NetworkLineCase> {
protected:
    void SetUp() override
    {
        // The base has to load the fixture first, because node 3 does not exist before that.
        PanelRecords::SetUp();
        // The flags of a line 20 have tests of their own; here only its address is read.
        Node(3)->NetworkFile()->SetDataFilters(nullptr);
    }
};

TEST_P(NetworkLines, AreReadWithTheirChecks)
{
    const NetworkLineCase &c = GetParam();
    EXPECT_EQ(ImportNetworkBody(c.body), c.entries);
    EXPECT_EQ(SegmentOf(3), c.segment);
    EXPECT_EQ(Node(3)->ID(), 3) << "the address is never changed";
    // Checked for every case, so a line that should only be checked or refused cannot add a node
    // unnoticed.
    EXPECT_EQ(Addresses(), c.addresses);
}

const QString cAddressNotValid = QStringLiteral("Panel Address not valid!");

INSTANTIATE_TEST_SUITE_P(
    Table, NetworkLines,
    ::testing::Values(
        NetworkLineCase{"Segment", {"120,1,4,3"}, {}, 4},
        NetworkLineCase{"SegmentOutOfRange", {"120,1,256,3"}, {{es_Warning, 1, 2, "Segment out of range"}}, 1},
        NetworkLineCase{"SegmentNotANumber", {"120,1,x,3"}, {{es_Error, 1, 2, "Syntax Error"}}, 1},
        NetworkLineCase{"AnotherAddress", {"120,1,2,5"}, {{es_Warning, 1, 3, "Panel Address cannot be changed!"}}, 2},
        NetworkLineCase{"SegmentAndAddressMissing",
                        {"120,1"},
                        {{es_Warning, 1, 2, "Segment missing "}, {es_Warning, 1, 3, "Address missing "}},
                        1},
        NetworkLineCase{"TetheredLineIsCheckedOnly",
                        {"120,2,9,7", "120,2,300,65", "120,2,1,x"},
                        {{es_Warning, 2, 2, "Segment out of range"},
                         {es_Warning, 2, 3, "Tethered to address out of range! "},
                         {es_Error, 3, 3, "Syntax Error"}},
                        1},
        NetworkLineCase{"FilterLineAddressOutOfRange",
                        {"120,20,0", "120,20,65", "120,20,x"},
                        {{es_Warning, 1, 2, cAddressNotValid},
                         {es_Warning, 2, 2, cAddressNotValid},
                         {es_Error, 3, 2, "Syntax Error"}},
                        1},
        NetworkLineCase{"SubNumberNotANumber", {"120,x,1", ""}, {{es_Error, 1, 1, "Syntax Error"}, {es_Error, 2, 1, "Syntax Error"}}, 1},
        NetworkLineCase{"UnexpectedSubNumber", {"120,7,1"}, {{es_Error, 1, 1, "Unexpected record subtype \"7\""}}, 1},
        NetworkLineCase{"AnotherRecordNumberIsStillRead",
                        {"121,1,6,3"},
                        {{es_Error, 1, 0, "Incorrect record type \"121\""}},
                        6},
        NetworkLineCase{"NodesAreAddedForNewAddresses", {"120,25,1,3,9,7,12,2"}, {}, 1, {1, 2, 3, 7, 9, 12}},
        NetworkLineCase{"ALoneZeroListsNoNode", {"120,25,0"}, {}, 1},
        NetworkLineCase{"AddressesOutsideTheSitesRangeAddNoNode",
                        {"120,25,3,0,65,-2,x,,9"},
                        {{es_Warning, 1, 3, cAddressNotValid},
                         {es_Warning, 1, 4, cAddressNotValid},
                         {es_Warning, 1, 5, cAddressNotValid},
                         {es_Error, 1, 6, "Syntax Error"}},
                        1,
                        {1, 3, 7, 9, 12}}),
    [](const ::testing::TestParamInfo<NetworkLineCase> &pInfo) { return std::string(pInfo.param.name); });

// --- record 120: the set as a whole

TEST_F(PanelRecords, ASetThatIsNotTheNodesAppliesNothingAndAddsNoNode)
{
    // The reader must stop on the closing line of the foreign set, index 3, so that the set
    // opening behind it can still be read.
    EXPECT_EQ(ImportNetwork({"120,BEGIN,7", "120,1,4,7", "120,25,1,3,7,9,12", "120,END,7", "120,BEGIN,3"}, 3, 3),
              (std::vector<tEntry>{{es_Error, 0, 2, "Wrong Panel \"7\""}}));
    // The opening line has the right address but the wrong keyword, and the reader still passes
    // over everything up to the closing line.
    EXPECT_EQ(ImportNetwork({"120,START,3", "120,1,4,3", "120,25,20", "120,END,3"}),
              (std::vector<tEntry>{{es_Error, 0, 1, "Missing \"BEGIN\""}}));
    EXPECT_EQ(SegmentOf(3), 1);
    EXPECT_EQ(Addresses(), (QList<int>{1, 3, 7, 12}));

    // With no lines the index cannot move, so the expected end is given as 0.
    EXPECT_EQ(ImportNetwork({}, 3, 0),
              (std::vector<tEntry>{{es_Error, 0, 0, "EOF before \"BEGIN\" found in Network File"}}));
}

TEST_F(PanelRecords, ASetWithoutClosingLineChangesNothingAndAddsNoNode)
{
    EXPECT_EQ(ImportNetwork({"120,BEGIN,3", "120,1,5,3", "120,25,1,3,7,12,20"}, 3, 2),
              (std::vector<tEntry>{{es_Error, 3, 0, "EOF before \"END\" found - set not read"}}));
    // Segment 5 and address 20 stood in lines before the end of the list, so neither may take
    // effect until the closing line has been seen.
    EXPECT_EQ(SegmentOf(3), 1);
    EXPECT_EQ(Addresses(), (QList<int>{1, 3, 7, 12}));
}

TEST_F(PanelRecords, NodesAreAddedWithinTheLimitsOfTheirType)
{
    tNodalType *panel = Cfg()->NodalInfo()->NodalType(Cfg()->NodalInfo()->PanelMap());
    // The limit of 2 set below leaves room for exactly one more node only if the fixture has one
    // of this type, so the test stops otherwise.
    ASSERT_EQ(Nodes()->NodeCountOfType(panel), 1);
    tKovIntegerProperty *limit = panel->Keys().MaxEntriesInSystem;
    const int shipped = limit->ValueAsInt();
    limit->SetValueAsInt(2);
    const std::vector<tEntry> entries = ImportNetworkBody({"120,25,1,3,9,10,7,12"});
    // The limit belongs to the configuration and not to the site, so it is put back before
    // anything is checked.
    limit->SetValueAsInt(shipped);
    Cfg()->SetIsDirty(false);
    // In "120,25,1,3,9,10,7,12" address 9 is field 4 and takes the last free place, so the entry
    // falls on 10, field 5. The known nodes behind it cause no further entry.
    EXPECT_EQ(entries, (std::vector<tEntry>{{es_Error, 1, 5, "Max nodes of this type already added"}}));
    EXPECT_EQ(Addresses(), (QList<int>{1, 3, 7, 9, 12}));
    EXPECT_EQ(Node(9)->NodalType(), panel);
}

// --- filter flags

// A node's data filters as the network record sees them: two filters, each holding a set of
// node addresses.
class tFilterStandIn : public tBrelmNetworkFilters {
public:
    int FilterCount() const override { return 2; }
    // These names appear in the entries for flags that a line lacks.
    QString FilterName(int pFilter) const override
    {
        return pFilter == 0 ? QStringLiteral("Accept Zone Alarms From") : QStringLiteral("Accept Faults From");
    }
    bool FilterHolds(int pFilter, const tBrelmNode *pNode) const override { return held.contains({pFilter, pNode->ID()}); }
    void SetFilterHolds(int pFilter, tBrelmNode *pNode, bool pHolds) override
    {
        if (pHolds)
            held.insert({pFilter, pNode->ID()});
        else
            held.remove({pFilter, pNode->ID()});
    }
    // Pairs of filter and node address. Holding addresses instead of node pointers lets the
    // filters of two sites be compared directly.
    QSet<QPair<int, int>> held;
};

class NetworkFilters : public PanelRecords {
protected:
    void SetUp() override
    {
        PanelRecords::SetUp();
        Node(3)->NetworkFile()->SetDataFilters(&filters);
    }
    void TearDown() override
    {
        // The node keeps a bare pointer to the filters member, which is destroyed before the parts
        // of the base fixture, so it is detached here. A test may have left the site without node
        // 3.
        if (tBrelmNode *node = Node(3))
            node->NetworkFile()->SetDataFilters(nullptr);
        PanelRecords::TearDown();
    }
    tFilterStandIn filters;
};

TEST_F(NetworkFilters, FlagLinesCarryEachFilterPerNodeAddress)
{
    filters.held = {{0, 1}, {0, 7}, {1, 12}};
    EXPECT_EQ(ExportNetwork(3).mid(3, 4), (QStringList{"120,20,1,1,0", "120,20,3,0,0", "120,20,7,1,0", "120,20,12,0,1"}));

    // The line for address 7 sets the flags of the third node; a line whose node comes with
    // the address list sets that node's once the set is read.
    filters.held = {{0, 1}, {1, 1}};
    EXPECT_EQ(ImportNetworkBody({"120,20,7,0,1", "120,20,9,1,1", "120,25,1,3,7,9,12"}), std::vector<tEntry>{});
    // Node 1 has no flag line, so both its pairs stay. Node 9 is added by the last line, yet the
    // flags read before it arrive.
    EXPECT_EQ(filters.held, (QSet<QPair<int, int>>{{0, 1}, {1, 1}, {1, 7}, {0, 9}, {1, 9}}));
}

TEST_F(NetworkFilters, AFlagThatIsNotReadLeavesItsFilterAlone)
{
    filters.held = {{0, 7}, {1, 7}, {0, 12}, {1, 12}};
    // The 2 is no flag, so filter 0 keeps node 7, while the 0 behind it still takes node 7 out of
    // filter 1. The line for node 12 has no flags and changes nothing. Address 40 has no node,
    // which gives no entry.
    EXPECT_EQ(ImportNetworkBody({"120,20,7,2,0", "120,20,12", "120,20,40,0,0"}),
              (std::vector<tEntry>{{es_Error, 1, 3, "Syntax Error"},
                                   {es_Error, 2, 3, "Accept Zone Alarms From data missing"},
                                   {es_Error, 2, 4, "Accept Faults From data missing"}}));
    EXPECT_EQ(filters.held, (QSet<QPair<int, int>>{{0, 7}, {0, 12}, {1, 12}}))
        << "a filter holds nodes of the site only";
}

TEST_F(NetworkFilters, FlagsTravelToAnotherSiteByAddress)
{
    filters.held = {{0, 3}, {1, 7}, {0, 12}};
    const QStringList lines = ExportNetwork(3);

    tUndoRedo undo2;
    auto empty = NewBrelmFile(&undo2);
    // The one node of the new file takes address 3, so that the set finds the node it names.
    empty->NodeList()->GetNode(0)->SetID(3);
    tFilterStandIn received;
    empty->NodeList()->GetNode(0)->NetworkFile()->SetDataFilters(&received);
    tErrorList errors;
    // The address list in these lines adds nodes 1, 7 and 12 during the read, and the flags need
    // those nodes.
    EXPECT_TRUE(empty->ImportRecordSets(lines, &errors, nullptr));
    EXPECT_EQ(ErrorTexts(&errors), QStringList());
    EXPECT_EQ(received.held, filters.held);
    // Looked up by address, because nodes are kept in address order and node 1 now comes before
    // it.
    tBrelmNode *node = empty->NodeList()->NodeWithID(3);
    QStringList again;
    empty->ExportRecordSet(br_Network, node, again, &errors);
    // The filters are destroyed before the file that points to them, since they were declared
    // after it.
    node->NetworkFile()->SetDataFilters(nullptr);
    EXPECT_EQ(again, lines);
}

} // namespace
