// The node list: nodes by address, creation within each type's limit, the node kind,
// swapping addresses, the active node and the copy-to-all commands.
#include "Lib/Property/TextFile.h"
#include "common/SiteFixture.h"

#include <QRegularExpression>
#include "common/TestSupport.h"

namespace {

// Tests start on the new site of SiteTest, whose list already holds one node, at address 1.
// Several expected lists and counts below include that node.
class NodeList : public SiteTest {
protected:
    // Collects the addresses in list order without sorting them, so a comparison with an expected
    // list checks the order as well as the contents.
    QList<int> Addresses() const
    {
        QList<int> ids;
        for (int i = 0; i < Nodes()->NodeCount(); ++i)
            ids.append(Nodes()->GetNode(i)->ID());
        return ids;
    }
};

TEST_F(NodeList, ANewNodeTakesItsPositionAsAddressAndName)
{
    // The maximum is the highest index, not a count: with 2 the list has nodes at 0, 1 and 2, and
    // the last of them gets address 3.
    Nodes()->SetMax(2);
    const tBrelmNode *node = Nodes()->GetNode(2);
    EXPECT_EQ(node->NetworkFile()->PanelAddress()->Segment()->ValueAsInt(), 1);
    EXPECT_EQ(node->ID(), 3);
    EXPECT_EQ(node->Name()->Value(), QStringLiteral("Node 3"));
    EXPECT_EQ(node->GetExpandedName(QStringLiteral("Loop <n> of <N>")), QStringLiteral("Loop 2 of 2"));
}

TEST_F(NodeList, CreatedNodesKeepTheListInAddressOrder)
{
    // The addresses are given out of order on purpose: 9, 4, 2 must end up as 2, 4, 9 behind the
    // node at 1.
    Nodes()->CreateNode(9, Type(0, 1));
    Nodes()->CreateNode(4, Type(0, 2));
    Nodes()->CreateNode(2, Type(1, 0));
    EXPECT_EQ(Addresses(), (QList<int>{1, 2, 4, 9}));
    EXPECT_EQ(Nodes()->NodeWithID(4)->NodalType(), Type(0, 2));
    EXPECT_EQ(Nodes()->IndexOfNodeWithID(9), 3);
    EXPECT_EQ(Nodes()->IndexOfNodeWithID(5), -1);
    // Inserting in the middle shifts the nodes behind it, so each node's index text has to be
    // brought back in line with its position.
    for (int i = 0; i < Nodes()->NodeCount(); ++i)
        EXPECT_EQ(Nodes()->GetNode(i)->Index(), QString::number(i));
}

TEST_F(NodeList, CreatingAtAnAddressInUseOnlyChangesTheType)
{
    // Address 1 belongs to the node that is there from the start, so the count must stay at 1
    // while the type and the nodal map behind it change.
    Nodes()->CreateNode(1, Type(1, 1));
    EXPECT_EQ(Nodes()->NodeCount(), 1);
    EXPECT_EQ(Nodes()->GetNode(0)->NodalType(), Type(1, 1));
    EXPECT_EQ(Nodes()->GetNode(0)->NodalMap()->NodeClass(), 1);
}

TEST_F(NodeList, CreationStopsAtTheTypesLimit)
{
    tNodalType *eightLoop = Type(0, 2);
    const int limit = Nodes()->MaxNodeCountOfType(eightLoop);
    ASSERT_EQ(limit, 32);
    // Address 1 is taken, so the loop runs from 2 to 33, which makes exactly 32 nodes of the type
    // and reaches the limit without passing it.
    for (int address = 2; address < 2 + limit; ++address)
        Nodes()->CreateNode(address, eightLoop);
    EXPECT_EQ(Nodes()->NodeCountOfType(eightLoop), limit);
    const int count = Nodes()->NodeCount();
    try {
        // Address 60 is free and within the system, so only the limit of the type can be the
        // reason for the refusal.
        Nodes()->CreateNode(60, eightLoop);
        FAIL() << "a node beyond the limit was made";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Max nodes of this type already added"));
    }
    // The refusal has to come before the list is touched: no extra node is counted and none is
    // found at 60.
    EXPECT_EQ(Nodes()->NodeCount(), count);
    EXPECT_EQ(Nodes()->NodeWithID(60), nullptr);
    // Other types are not held back, and without a type the limit is that of all nodes.
    EXPECT_NE(Nodes()->CreateNode(60, Type(0, 1)), nullptr);
    EXPECT_EQ(Nodes()->MaxNodeCountOfType(nullptr), 128);
}

TEST_F(NodeList, NoNodeIsMadeAtAnAddressNoPanelCanHave)
{
    const int max = Cfg()->MaxPanelsInSystem();
    // Takes both sides of the valid range: 0 and -1 below it, and the first two addresses above
    // the highest.
    for (const int address : {0, -1, max + 1, max + 2}) {
        SCOPED_TRACE(address);
        const int count = Nodes()->NodeCount();
        try {
            Nodes()->CreateNode(address, Type(0, 1));
            // ADD_FAILURE lets the loop go on to the remaining addresses, where FAIL would leave
            // the test at the first one.
            ADD_FAILURE() << "a node was made";
        } catch (const EKovError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Panel Address not valid \"%1\"").arg(address));
        }
        EXPECT_EQ(Nodes()->NodeCount(), count);
    }
    // The highest address itself is valid, which pins the upper bound: max is accepted and max + 1
    // is not.
    EXPECT_NE(Nodes()->CreateNode(max, Type(0, 1)), nullptr);
}

TEST_F(NodeList, NodeKinds)
{
    tBrelmNode *node = Nodes()->GetNode(0);
    // The kind is set through the property, and the nodal type must follow it to the catalogue
    // entry that belongs to the repeater or panel map.
    node->NodeType()->SetValueAsEnum(brelm_Repeater);
    EXPECT_EQ(node->NodalType(), Cfg()->NodalInfo()->NodalType(Cfg()->NodalInfo()->RepeaterMap()));
    node->NodeType()->SetValueAsEnum(brelm_Panel);
    EXPECT_EQ(node->NodalType(), Cfg()->NodalInfo()->NodalType(Cfg()->NodalInfo()->PanelMap()));

    // This type is made without a parent, so it is a proper object of the right class that is
    // still no member of the catalogue.
    tKovPtr<tNodalType> stranger = NewRoot<tNodalType>(QStringLiteral("Item"), QStringLiteral("0"), nullptr);
    try {
        node->SetNodalType(stranger.get());
        FAIL() << "a type outside the catalogue was taken";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Internal error 002"));
    }
}

TEST_F(NodeList, TheEmptySpaceTypeRemovesTheNodeAndUndoBringsItBack)
{
    Nodes()->CreateNode(5, Type(0, 1));
    // Drops the step that created node 5, so the single Undo below can only take back the removal.
    undo.Clear();
    tBrelmNode *node = Nodes()->NodeWithID(5);
    node->SetNodalType(Cfg()->NodalInfo()->NodalType(Cfg()->NodalInfo()->EmptySpaceMap()));
    EXPECT_EQ(Addresses(), (QList<int>{1}));
    undo.Undo();
    EXPECT_EQ(Addresses(), (QList<int>{1, 5}));
    // Compares pointers: undo puts the same object back instead of building a new one, so pointers
    // held to the node from before the removal match again.
    EXPECT_EQ(Nodes()->NodeWithID(5), node);
}

TEST_F(NodeList, PanelsReportKindsByNumbersThatAreChecked)
{
    tBrelmNode *node = Nodes()->GetNode(0);
    tErrorList errors;
    // With true the two texts are the numbers of the type, here 0 and 2; with false they are empty
    // and the node becomes a repeater. The last argument is the line number that an error entry
    // carries.
    EXPECT_TRUE(node->ImportLoopCountRec(true, QStringLiteral("0"), QStringLiteral("2"), &errors, 8));
    EXPECT_EQ(node->NodalType(), Type(0, 2));
    EXPECT_TRUE(node->ImportLoopCountRec(false, QString(), QString(), &errors, 8));
    EXPECT_EQ(node->NodalType(), Cfg()->NodalInfo()->NodalType(Cfg()->NodalInfo()->RepeaterMap()));
    EXPECT_EQ(errors.Count(), 0);

    // An unknown type, and the empty place, leave the kind as it was.
    EXPECT_FALSE(node->ImportLoopCountRec(true, QStringLiteral("0"), QStringLiteral("9"), &errors, 8));
    EXPECT_FALSE(node->ImportLoopCountRec(true, QStringLiteral("2"), QStringLiteral("0"), &errors, 9));
    EXPECT_FALSE(node->ImportLoopCountRec(true, QStringLiteral("x"), QStringLiteral("1"), &errors, 10));
    EXPECT_EQ(node->NodalType(), Cfg()->NodalInfo()->NodalType(Cfg()->NodalInfo()->RepeaterMap()));
    ASSERT_EQ(errors.Count(), 3);
    EXPECT_EQ(errors.GetError(0)->Severity(), es_Warning);
    EXPECT_EQ(errors.GetError(0)->ErrorLine(), 8);
    EXPECT_EQ(errors.GetError(0)->ErrorText(), QStringLiteral("Unknown node type \"0,9\" - node type not changed"));
}

TEST_F(NodeList, SwapByAddress)
{
    Nodes()->CreateNode(3, Type(0, 1));
    Nodes()->CreateNode(7, Type(1, 0));
    tBrelmNode *three = Nodes()->NodeWithID(3);
    tBrelmNode *seven = Nodes()->NodeWithID(7);

    // Both addresses are in use, so the two nodes trade them. The address list reads the same
    // afterwards, and only the pointers show that the nodes changed places.
    Nodes()->Swap(3, 7);
    EXPECT_EQ(Addresses(), (QList<int>{1, 3, 7}));
    EXPECT_EQ(Nodes()->NodeWithID(7), three);
    EXPECT_EQ(Nodes()->NodeWithID(3), seven);

    Nodes()->Swap(7, 2); // to an address no node has: renumbered and sorted
    EXPECT_EQ(Addresses(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(Nodes()->GetNode(1), three);

    // Neither address has a node, so the call must do nothing, and raise no error either.
    Nodes()->Swap(20, 21);
    EXPECT_EQ(Addresses(), (QList<int>{1, 2, 3}));
}

TEST_F(NodeList, SortIsOneUndoStep)
{
    Nodes()->CreateNode(3, Type(0, 1));
    Nodes()->CreateNode(7, Type(1, 0));
    undo.Clear();
    // The swap changes an address and also moves the node from first to last. One Undo must
    // reverse both, and CanUndo then shows that no second step was left behind.
    Nodes()->Swap(1, 9); // node 1 moves to the end
    EXPECT_EQ(Addresses(), (QList<int>{3, 7, 9}));
    undo.Undo();
    EXPECT_EQ(Addresses(), (QList<int>{1, 3, 7}));
    EXPECT_FALSE(undo.CanUndo());
}

TEST_F(NodeList, DuplicateNamesIgnoreLetterCase)
{
    Nodes()->CreateNode(2, Type(0, 1));
    Nodes()->GetNode(0)->Name()->SetValue(QStringLiteral("Main"));
    Nodes()->GetNode(1)->Name()->SetValue(QStringLiteral("MAIN"));
    EXPECT_TRUE(Nodes()->DuplicateName(0));
    Nodes()->GetNode(1)->Name()->SetValue(QStringLiteral("Annexe"));
    EXPECT_FALSE(Nodes()->DuplicateName(0));
}

TEST_F(NodeList, ActiveNode)
{
    LoadFixture();
    EXPECT_EQ(Nodes()->ActiveNode(), Nodes()->NodeWithID(3)) << "the fixture keeps its active node";
    EXPECT_EQ(site->ActiveNode(), Nodes()->NodeWithID(3));
    Nodes()->SetActiveNode(Nodes()->NodeWithID(12));
    // The active child is a position, not an address: node 12 is the last of the fixture's four
    // nodes, at index 3.
    EXPECT_EQ(Nodes()->ActiveChild(), 3);
    tKovPtr<tBrelmNode> stray = NewRoot<tBrelmNode>(QStringLiteral("Item"), QStringLiteral("0"), nullptr);
    // A node that is not in the list cannot be active. Setting it clears the active node instead
    // of keeping the previous one.
    Nodes()->SetActiveNode(stray.get());
    EXPECT_EQ(Nodes()->ActiveNode(), nullptr);
    EXPECT_EQ(site->ActiveNode(), nullptr);

    // Sorting keeps the active node active.
    Nodes()->SetActiveNode(Nodes()->NodeWithID(12));
    // Taking address 2 moves the node forward from index 3, so an active position that was not
    // adjusted would now point at another node. The name shows that it is still the same one.
    Nodes()->Swap(12, 2);
    EXPECT_EQ(Nodes()->ActiveNode()->Name()->Value(), QStringLiteral("Reception Repeater"));
}

// The copy commands copy settings of the nodes' panel settings record.
class CopyToAll : public NodeList {
protected:
    // Makes three nodes with the middle one active, so a copy has a target on either side of its
    // source. Undo is cleared so that the tests see only their own steps.
    void SetUp() override
    {
        NodeList::SetUp();
        Nodes()->CreateNode(2, Type(0, 1));
        Nodes()->CreateNode(3, Type(1, 0));
        Nodes()->SetActiveNode(Nodes()->GetNode(1));
        undo.Clear();
    }

    // Finds a setting in two steps, first the line in the node's general properties and then the
    // value within that line. pLine must name a compound property, because the result of the cast
    // is used at once.
    static tKovBaseProperty *Setting(tBrelmNode *pNode, const char *pLine, const char *pValue)
    {
        auto *line = dynamic_cast<tKovCompoundProperty *>(
            pNode->GeneralProperties()->Children()->FindChild(QString::fromLatin1(pLine), QString(), false));
        return line->Children()->FindChild(QString::fromLatin1(pValue), QString(), false);
    }
};

// One setting that a command copies, addressed by the two names that Setting takes.
struct CopiedSetting {
    const char *line;
    const char *value;
    const char *text; // what the active node is given
};

// One row of the table: a command as a member pointer, so a single test body can run them all, and
// the settings it has to copy. The name becomes part of the test's name, so it may hold only
// letters and digits.
struct CopyCase {
    const char *name;
    void (tBrelmNodeList::*command)();
    std::vector<CopiedSetting> copied;
};

// GoogleTest finds this overload when it prints a parameter; without it a failure would show the
// struct as raw bytes.
void PrintTo(const CopyCase &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

// CopyToAll already brings the test base class, so only the parameter interface is added here.
class CopyCommands : public CopyToAll, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyCommands, CopyTheirSettingsFromTheActiveNodeToAllOthersAsOneStep)
{
    const CopyCase &c = GetParam();
    tBrelmNode *active = Nodes()->ActiveNode();
    tBrelmNode *other = Nodes()->GetNode(0);
    QStringList before;
    for (const CopiedSetting &s : c.copied) {
        // The old values are kept in the order of c.copied, since the check after Undo pairs them
        // by index.
        before.append(Setting(other, s.line, s.value)->Value());
        Setting(active, s.line, s.value)->SetValue(QString::fromLatin1(s.text));
        // If the first node already had the value, the later comparison would pass even when
        // nothing was copied, so the test stops here.
        ASSERT_NE(Setting(active, s.line, s.value)->Value(), before.back()) << s.value;
    }
    // A setting that the command does not copy stays.
    const bool copiesPrintOptions = c.copied.front().line == std::string("Print Options");
    // Picks a setting outside the command's own: the maintenance string for the print options
    // command, print options for the others. In both, the line and its value share one name, so
    // ownLine serves for both arguments.
    const char *ownLine = copiesPrintOptions ? "Maintenance String" : "Print Options";
    Setting(active, ownLine, ownLine)->SetValue(copiesPrintOptions ? QStringLiteral("own") : QStringLiteral("9"));
    // Read from the first node but compared with every node except the active one. This works
    // because the test gives none of those nodes a value of its own for this setting.
    const QString ownBefore = Setting(other, ownLine, ownLine)->Value();
    // The edits to the active node must not count as steps, or the CanUndo check at the end would
    // find them.
    undo.Clear();

    (Nodes()->*c.command)();

    // The active node is included, as the command must leave its source values as they were.
    for (int i = 0; i < Nodes()->NodeCount(); ++i) {
        tBrelmNode *node = Nodes()->GetNode(i);
        for (const CopiedSetting &s : c.copied)
            EXPECT_EQ(Setting(node, s.line, s.value)->Value(), QString::fromLatin1(s.text)) << s.line << " / " << s.value;
        if (node != active) {
            EXPECT_EQ(Setting(node, ownLine, ownLine)->Value(), ownBefore);
        }
    }
    EXPECT_TRUE(site->IsDirty());
    // One Undo has to restore all the settings together, four of them in the verification times
    // case, and leave nothing more to undo.
    undo.Undo();
    for (int i = 0; i < int(c.copied.size()); ++i)
        EXPECT_EQ(Setting(other, c.copied[size_t(i)].line, c.copied[size_t(i)].value)->Value(), before[i]);
    EXPECT_FALSE(undo.CanUndo());
}

// Each text is in the form the property stores, such as TRUE or rt_Noon, and must differ from the
// value in a new node. The keyswitch setting appears twice because two of the commands copy it.
INSTANTIATE_TEST_SUITE_P(
    Table, CopyCommands,
    ::testing::Values(
        CopyCase{"MaintenanceData", &tBrelmNodeList::CopyCurrentMaintenanceDataToAll,
                 {{"Maintenance String", "Maintenance String", "Call 960456"}}},
        CopyCase{"MaintenanceDate", &tBrelmNodeList::CopyCurrentMaintenanceDateToAll,
                 {{"Panel Maintenance Date", "Maintenance Date", "15/06/2026"}}},
        CopyCase{"PanelOp", &tBrelmNodeList::CopyCurrentPanelOpToAll,
                 {{"LCD Dimming", "LCD Dimming Delay", "90"},
                  {"Loop Protocol", "Loop Protocol", "1"},
                  {"Keyswitch Entry Version", "Keyswitch Entry Only", "TRUE"}}},
        CopyCase{"PrintOptions", &tBrelmNodeList::CopyCurrentPrintOptionsToAll,
                 {{"Print Options", "Print Options", "5"}}},
        CopyCase{"RecalTime", &tBrelmNodeList::CopyCurrentRecalTimeToAll,
                 {{"Recalibration Time", "Recalibration Time", "rt_Noon"}}},
        CopyCase{"Security", &tBrelmNodeList::CopyCurrentSecurityToAll,
                 {{"Access Codes", "AL2 Code", "2468"},
                  {"Access Codes", "AL3 Code", "97531"},
                  {"Keyswitch Entry Version", "Keyswitch Entry Only", "TRUE"}}},
        CopyCase{"VerificationTimes", &tBrelmNodeList::CopyCurrentVerificationTimesToAll,
                 {{"Alarm Verification Times", "Detectors", "20"},
                  {"Alarm Verification Times", "Manual Call Points", "5"},
                  {"Alarm Verification Times", "I/O", "10"},
                  {"Alarm Verification Times", "Faults", "15"}}}),
    [](const ::testing::TestParamInfo<CopyCase> &pInfo) { return std::string(pInfo.param.name); });

TEST_F(CopyToAll, NothingHappensWithoutAnActiveNode)
{
    // The code is put on the node that was active until now. Were the command to fall back on that
    // node, 1234 would turn up on the first node in place of the default.
    Setting(Nodes()->GetNode(1), "Access Codes", "AL2 Code")->SetValue(QStringLiteral("1234"));
    Nodes()->SetActiveNode(nullptr);
    Nodes()->CopyCurrentSecurityToAll();
    EXPECT_EQ(Setting(Nodes()->GetNode(0), "Access Codes", "AL2 Code")->Value(), Cfg()->DefaultAL2Code());
}

// A document whose node has an address no panel can have, or the address of another node,
// is read as it is and the address line is reported.
TEST_F(NodeList, ADocumentWithAnAddressOutsideTheSystemOrTwiceIsReportedAtTheLine)
{
    struct tCase {
        const char *Address;
        const char *Reported;
    };
    // One address just above the highest, one below the lowest, and one that the first node
    // already has.
    const tCase cases[] = {
        {"65", "Panel Address not valid \"65\""},
        {"0", "Panel Address not valid \"0\""},
        {"1", "Panel Address already in use 1"},
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(c.Address);
        QStringList lines;
        ASSERT_TRUE(TextFile::ReadLines(SiteFixture::FixtureSiteFile(), lines));
        // The third node's address line ("Address = 3").
        const int line = int(lines.indexOf(QRegularExpression(QStringLiteral("^ *Address = 3$"))));
        // indexOf gives -1 when no line matches, so this stops the test before the line is used as
        // an index.
        ASSERT_GT(line, 0);
        // Only the number is replaced, so the indentation and the property name stay as the reader
        // expects, as in "Address = 65".
        lines[line].replace(QStringLiteral("= 3"), QStringLiteral("= ") + QString::fromLatin1(c.Address));
        const QString file = folder.filePath(QStringLiteral("Addresses.brelm"));
        ASSERT_TRUE(TextFile::WriteLines(file, lines));
        site->Load(file);
        const tErrorList *errors = site->ErrorList();
        int found = -1;
        for (int i = 0; i < errors->Count(); ++i)
            if (errors->GetError(i)->ErrorText() == QString::fromLatin1(c.Reported))
                found = i;
        // When the entry is missing, the failure lists all the errors that were reported instead.
        ASSERT_GE(found, 0) << ErrorTexts(errors).join('\n').toStdString();
        // The index in the list counts from 0 and the reported line from 1, hence the added one.
        EXPECT_EQ(errors->GetError(found)->ErrorLine(), line + 1) << "the line as an editor counts";
        EXPECT_EQ(Nodes()->NodeCount(), 4) << "nothing is dropped";
    }
}

TEST_F(NodeList, ADocumentAskingForMoreNodesThanPanelsGetsNoMore)
{
    // Each node widens every other node's data filters: ten thousand of them took minutes
    // and gigabytes before the document had been read.
    QByteArray text = SiteFixture::FileBytes(SiteFixture::FixtureSiteFile());
    // The search starts at the node list's heading, so the maximum of an earlier array is not hit.
    // The line end in the pattern keeps it from matching a longer number such as 30.
    const qsizetype max = text.indexOf("    Max = 3\r\n", text.indexOf("ObjectArray Node List"));
    ASSERT_GT(max, 0);
    // The 11 characters are the four spaces and "Max = 3"; the line end after them stays in place.
    text.replace(max, 11, "    Max = 99999");
    const QString file = folder.filePath(QStringLiteral("ManyNodes.brelm"));
    QFile out(file);
    // Opened without the text flag, so the carriage returns in the bytes are written unchanged.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    // Closing flushes the data to disk, which must happen before the site loads the file.
    out.close();
    site->Load(file);
    // The limit of 63 in the message is the highest index, so the list ends up with 64 nodes, one
    // for each panel the system can have.
    EXPECT_EQ(Nodes()->Count(), Cfg()->MaxPanelsInSystem());
    EXPECT_TRUE(ErrorTexts(site->ErrorList()).contains(QStringLiteral("Max = 99999 is above the limit of 63")))
        << ErrorTexts(site->ErrorList()).join('\n').toStdString();
}

} // namespace
