// A node's grid of the objects of one site-wide list: valid here or not, names and IDs
// typed in, a new object made valid on this node only.
#include "Causes/CausesFixture.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Site/PanelGlobalObject.h"

namespace {

// Gives the block under test its list through the constructor, so that GlobalArray returns the
// fixture's zones and the tests can change the same list directly and through the grid.
class tTestPanelZones : public tBrelmPanelGlobalObject {
public:
    tTestPanelZones(const QString &pPropertyName, tKovCompoundProperty *pOwner, tBrelmGlobalArray *pList)
        : tBrelmPanelGlobalObject(pPropertyName, pOwner), fList(pList)
    {
    }
    QString ExportPrefix() const override { return QStringLiteral("100"); }
    tBrelmGlobalArray *GlobalArray() const override { return fList; }

private:
    // Borrowed from the caller: this class does not delete it.
    tBrelmGlobalArray *fList;
};

class PanelObjects : public CausesTest {
protected:
    void SetUp() override
    {
        CausesTest::SetUp();
        // The three zones set up the duplicate cases: East and EAST differ only in case and are
        // both on node index 1, while East and West share ID 5 but no node.
        Add(zones, QStringLiteral("East"), 5, {0, 1});
        Add(zones, QStringLiteral("West"), 5, {2});
        Add(zones, QStringLiteral("EAST"), 6, {1});
        // The block of the node at address 3.
        block = NewChild<tTestPanelZones>(QStringLiteral("Test Zones"), Node(1), zones);
        block->SetEditor(&grid);
        // Leaves the undo list empty, so that the tests' Undo calls count only their own edits.
        undo.Clear();
    }
    QStringList Row(int pRow) const
    {
        return {grid.Cell(0, pRow), grid.Cell(1, pRow), grid.Cell(2, pRow)};
    }
    // The click handler is passed only the grid, so the current cell has to be set first.
    void Click(int pCol, int pRow)
    {
        grid.SetCurrent(pCol, pRow);
        grid.OnClick()(&grid);
    }

    TKovGeneralGrid grid;
    tTestPanelZones *block = nullptr;
};

TEST_F(PanelObjects, RowsShowWhetherEachObjectIsValidOnTheNode)
{
    // A heading row, three zones and the blank row for a new one; zone index i is therefore at row
    // i + 1.
    EXPECT_EQ(grid.RowCount(), 3 + 2);
    EXPECT_EQ(Row(1), (QStringList{"East", "5", "1"}));
    EXPECT_EQ(Row(2), (QStringList{"West", "5", "0"}));
    EXPECT_EQ(Row(4), (QStringList{"", "", "0"}));
    EXPECT_EQ(grid.ErrorText(0, 1), QStringLiteral("Duplicate Name"));
    EXPECT_EQ(grid.ErrorText(1, 1), QString()) << "the fives share no panel";

    // Makes West valid on node index 1 too, where East already holds ID 5, so the IDs now clash.
    Click(2, 2);
    EXPECT_TRUE(zones->GetGlobalObject(1)->ValidOnPanel(Node(1)));
    EXPECT_EQ(grid.Cell(2, 2), QStringLiteral("1"));
    block->ShowEditor();
    EXPECT_EQ(grid.ErrorText(1, 1), QStringLiteral("Duplicate ID"));
    Click(2, 2);
    EXPECT_FALSE(zones->GetGlobalObject(1)->ValidOnPanel(Node(1)));
    Click(1, 2); // the ID cell toggles nothing
    EXPECT_EQ(grid.Cell(2, 2), QStringLiteral("0"));
}

TEST_F(PanelObjects, ANameTypedIntoTheBlankRowMakesAnObjectValidOnThisNodeOnly)
{
    grid.DoCellEditChange(0, 4, QStringLiteral("Kitchen"));
    ASSERT_EQ(zones->Count(), 4);
    const tBrelmGlobalObject *kitchen = zones->GetGlobalObject(3);
    EXPECT_EQ(kitchen->Name(), QStringLiteral("Kitchen"));
    // The existing zones hold 5, 5 and 6, so 1 is free.
    EXPECT_EQ(kitchen->IDValue(), 1);
    for (int i = 0; i < Nodes()->NodeCount(); ++i)
        EXPECT_EQ(kitchen->ValidOnPanel(Node(i)), i == 1);
    EXPECT_EQ(Row(4), (QStringList{"Kitchen", "1", "1"}));
    EXPECT_EQ(grid.RowCount(), 6);

    grid.DoCellEditChange(1, 4, QStringLiteral("9"));
    EXPECT_EQ(kitchen->IDValue(), 9);
    // The refused name must leave both the cell and the undo list as they were.
    EXPECT_THROW(grid.DoCellEditChange(0, 4, QStringLiteral("\"Kitchen\"")), EKovError);
    EXPECT_EQ(grid.Cell(0, 4), QStringLiteral("Kitchen"));

    // The first Undo takes back ID 9, the second the new zone.
    undo.Undo();
    undo.Undo();
    EXPECT_EQ(zones->Count(), 3) << "each edit is one undo step";
}

} // namespace
