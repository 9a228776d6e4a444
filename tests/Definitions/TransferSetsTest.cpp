// User transfer sets: their defaults, the record names they offer and what a set holds.
#include "DefinitionsFixture.h"
#include "common/TestSupport.h"

namespace {

// The first set has no Allow lines and must come out with both allowed; the second states FALSE
// for retrieving, which shows that the lines are read when present.
TEST(TransferSets, SetsWithoutPermissionLinesMayBeSentAndRetrieved)
{
    tProgramFolder folder;
    // Max is the highest index, not a count: Max = 1 goes with items 0 and 1. The record rows are
    // written with values 20, 2 and 14 so that the expected names depend on sorting, and row 14 is
    // hidden so that it must drop out.
    folder.WriteCfg({
        "ObjectList Transfer Records",
        "  ObjectArray Transfer Records",
        "    Max = 2",
        "    Object Item( 0 )",
        "      Value = 20",
        "      Name = Device Fields",
        "      Visible = TRUE",
        "    End Object",
        "    Object Item( 1 )",
        "      Value = 2",
        "      Name = Names",
        "      Visible = TRUE",
        "    End Object",
        "    Object Item( 2 )",
        "      Value = 14",
        "      Name = Input Groups",
        "      Visible = FALSE",
        "    End Object",
        "  End ObjectArray",
        "End ObjectList",
        "ObjectArray User Transfer Object",
        "  Max = 1",
        "  Object Item( 0 )",
        "    Name = Devices",
        "    ObjectArray Transfer Items",
        "      Max = 1",
        "      Object Item( 0 )",
        "        Transfer Type = at_Internal",
        "        ItemType = 20",
        "      End Object",
        "      Object Item( 1 )",
        "        Transfer Type = at_Logo",
        "        ItemType = 2",
        "      End Object",
        "    End ObjectArray",
        "  End Object",
        "  Object Item( 1 )",
        "    Name = Logo only",
        "    ObjectArray Transfer Items",
        "      Max = 0",
        "      Object Item( 0 )",
        "        Transfer Type = at_Logo",
        "      End Object",
        "    End ObjectArray",
        "    Allow Send = TRUE",
        "    Allow Retrieve = FALSE",
        "  End Object",
        "End ObjectArray",
    });
    auto cfg = folder.NewDocument();
    ASSERT_TRUE(cfg->LoadAtStartUp(false));
    EXPECT_EQ(cfg->ErrorList()->Count(), 0);
    const tAdvancedTransferList *sets = cfg->UserTransferObjects();
    // Stops the test on a wrong count, because the sets are fetched by index from here on.
    ASSERT_EQ(sets->TransferCount(), 2);
    const tAdvancedTransfer *devices = sets->GetAdvancedTransfer(0);
    EXPECT_EQ(devices->Name(), QStringLiteral("Devices"));
    EXPECT_TRUE(devices->AllowSend());
    EXPECT_TRUE(devices->AllowRetrieve());
    EXPECT_FALSE(sets->GetAdvancedTransfer(1)->AllowRetrieve());

    // The record names are the visible rows, in value order.
    EXPECT_EQ(sets->RecordTypeStrings(), (QStringList{"Names", "Device Fields"}));
    EXPECT_EQ(sets->TransferTypeStrings(),
              (QStringList{"Internal", "Logo", "Client", "Installer", "Site Notes", "Binary File", "Text File",
                           "Partial Update", "Full Update", "No Update"}));

    // Holds through the first item, which is at_Internal with item type 20.
    EXPECT_TRUE(devices->HasRecordType(20));
    // A logo item is never a record set, whatever its record type says.
    EXPECT_FALSE(devices->HasRecordType(2));
    EXPECT_TRUE(devices->HasTransferType(at_Logo));
    EXPECT_FALSE(devices->HasTransferType(at_Client));
    // The number 20 is shown through the record rows loaded above, so the text is that row's Name.
    EXPECT_EQ(devices->TransferItems()->GetAdvancedTransferItem(0)->ItemType()->ValueAsText(),
              QStringLiteral("Device Fields"));
}

// Nothing is loaded, so these are the values the objects start with: a set allows both directions
// and has no items, and an item is an internal transfer whose file the user may neither rename nor
// choose.
TEST(TransferSets, NewSetAndItemDefaults)
{
    auto cfg = NewRoot<tSkelt4PgmCfg>();
    auto *set = dynamic_cast<tAdvancedTransfer *>(cfg->UserTransferObjects()->AddNewChild());
    EXPECT_TRUE(set->AllowSend());
    EXPECT_TRUE(set->AllowRetrieve());
    EXPECT_EQ(set->TransferItems()->ItemCount(), 0);
    auto *item = dynamic_cast<tAdvancedTransferItem *>(set->TransferItems()->AddNewChild());
    EXPECT_EQ(item->TransferType(), at_Internal);
    EXPECT_FALSE(item->UserCanModifyFileName());
    EXPECT_FALSE(item->UserCanSelectAnyFile());
    // A type that names no transfer type matches none.
    item->TransferTypeProperty()->SetValue(QStringLiteral("at_Anything"));
    // If the unknown text left the item at its default at_Internal, the first pass would find a
    // match. The set holds just this one item, so no other can answer.
    for (int type = at_Internal; type <= at_No_Update; ++type)
        EXPECT_FALSE(set->HasTransferType(tAdvancedTransferType(type))) << type;
}

} // namespace
