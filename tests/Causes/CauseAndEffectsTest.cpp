// The cause-and-effect block of the site: the group lists it holds, the fixture's nested
// supergroups (a cycle refused), the tree record's frame and a node leaving the groups.
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

#include "Causes/CauseAndEffects.h"
#include "Causes/Groups.h"
#include "Causes/Supergroups.h"

namespace {

// Loads the fixture site afresh for each test and keeps its cause-and-effect block at hand. The
// counts, IDs and names expected below are those of that fixture.
class CauseAndEffects : public SiteTest {
protected:
    void SetUp() override
    {
        // The base makes the site first; the block is fetched only after loading, so that it is
        // the one of the loaded site.
        SiteTest::SetUp();
        LoadFixture();
        causes = site->CauseAndEffects();
    }
    tCauseAndEffects *causes = nullptr;
};

// The lists reached through the site and through the block must be the same objects, not equal
// copies. IDs are not positions: input ID 3 is at position 2.
TEST_F(CauseAndEffects, HoldsTheGroupListsInTheirPlacesOfTheSite)
{
    EXPECT_EQ(site->Member(sm_CauseAndEffects), causes);
    EXPECT_EQ(site->Member(sm_InputGroups), causes->InputGroups());
    EXPECT_EQ(site->Member(sm_OutputGroups), causes->OutputGroups());
    EXPECT_EQ(causes->InputGroups()->Count(), 4);
    EXPECT_EQ(causes->OutputGroups()->Count(), 3);
    EXPECT_EQ(site->InputObjectWithID(3), causes->InputGroups()->GetGlobalObject(2));
    EXPECT_EQ(site->OutputObjectWithID(642), site->SuperGroupList()->GetGlobalObject(1));
}

TEST_F(CauseAndEffects, TheFixturesNestedSupergroupsRefuseACycle)
{
    tBrelmSuperGroup *alarms = site->SuperGroupList()->GetSuperGroup(0);
    tBrelmSuperGroup *wide = site->SuperGroupList()->GetSuperGroup(1);
    // Fatal, since the refusals below mean something only if the wide group already holds the
    // other one.
    ASSERT_TRUE(wide->ContainsSupergroup(alarms));
    EXPECT_FALSE(alarms->AddSupergroup(wide)) << "Site wide holds All alarms";
    EXPECT_FALSE(alarms->AddSupergroup(alarms));
    EXPECT_TRUE(wide->ContainsObject(causes->OutputGroups()->GetGlobalObject(1))) << "through All alarms";

    tInputSuperGroup *fire = site->InputSuperGroupList()->GetInputSuperGroup(0);
    tInputSuperGroup *all = site->InputSuperGroupList()->GetInputSuperGroup(1);
    EXPECT_FALSE(fire->AddSupergroup(all));
    tErrorList errors;
    int index = 0;
    tInfiniteStringList fields;
    SplitRecordLine(QStringLiteral("154,641,642"), fields);
    // Offers the supergroup numbers as a record line would, bypassing AddSupergroup in the test,
    // so the import has to refuse them by itself.
    fire->ImportFile({}, index, Nodes()->GetNode(2), fields, &errors, nullptr);
    EXPECT_EQ(fire->SupergroupChildren()->Count(), 0) << "an import makes no cycle either";
}

TEST_F(CauseAndEffects, TheTreeRecordIsFramedByTheNodesAddressAndMayFollowOtherLines)
{
    QStringList lines{QStringLiteral("kept")};
    // With false the lines are appended after what the list already holds. The frame carries the
    // node's address, 12 here, not its position 3.
    causes->ExportTreeFile(Nodes()->GetNode(3), lines, false);
    ASSERT_GT(lines.size(), 3) << "the fixture's tree";
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"kept", "150,BEGIN,12", "150,0,0,\"Fire alarm\",\"C & E Block\""}));
    EXPECT_EQ(lines.last(), "150,END,12");
    // Takes off the kept line, BEGIN and END. With 10 lines in all, 7 belong to the tree, and the
    // second export must give 9: those 7 and its own frame.
    const qsizetype treeLines = lines.size() - 3;
    causes->ExportTreeFile(Nodes()->GetNode(0), lines, true);
    EXPECT_EQ(lines.size(), treeLines + 2) << "the lines were emptied first";
    EXPECT_EQ(lines.first(), "150,BEGIN,1");
    EXPECT_EQ(lines.last(), "150,END,1");
}

// After the node is unregistered, no input or output group may still count as valid on that panel.
TEST_F(CauseAndEffects, ANodeLeavingLeavesEveryGroupWithoutAQuestion)
{
    tBrelmNode *node = Nodes()->GetNode(1);
    causes->UnregisterNode(node);
    // The casts to the common base let one loop run over both lists, which are of different types.
    for (tBrelmGlobalArray *list : {static_cast<tBrelmGlobalArray *>(causes->InputGroups()),
                                    static_cast<tBrelmGlobalArray *>(causes->OutputGroups())})
        for (int i = 0; i < list->Count(); ++i)
            EXPECT_FALSE(list->GetGlobalObject(i)->ValidOnPanel(node)) << list->GetGlobalObject(i)->Name().toStdString();
}

} // namespace
