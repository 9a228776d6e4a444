// The panels on which a site-wide object is valid: live node references saved as the range
// text of the nodes' positions in the node list.
#include "CausesFixture.h"

#include "Lib/Property/RangeList.h"

#include <QRegularExpression>

namespace {

// Positions 0 to 4 hold the addresses 1, 3, 7, 12 and 20 once SetUp() has run. Tests go back and
// forth between the two: Zone() takes positions, Addresses() gives addresses back.
class WhereUsed : public CausesTest {
protected:
    void SetUp() override
    {
        CausesTest::SetUp();
        // A fifth node (address 20, position 4).
        Nodes()->CreateNode(20, Type(0, 1));
        // Emptied last, so that a test's Undo() reaches only the steps the test itself makes.
        undo.Clear();
    }

    tBrelmGlobalObject *Zone(std::initializer_list<int> pPositions)
    {
        // Name and number are the same in every call, so tests tell their zones apart by pointer
        // or by index in the list, not by name.
        return Add(zones, QStringLiteral("Lobby"), 1, pPositions);
    }

    // The object's panels as addresses, in registration order.
    static QList<int> Addresses(const tBrelmGlobalObject *pObject)
    {
        QList<int> addresses;
        const tBrelmWhereUsedList *used = pObject->NodesWhereUsed();
        // Max() is the last index, hence the <=. An entry without a node is left out instead of
        // being dereferenced.
        for (int i = 0; i <= used->Max(); ++i)
            if (const tBrelmNode *node = used->GetNode(i))
                addresses.append(node->ID());
        return addresses;
    }

    // The line the document saves for the object.
    static QString SavedLine(tBrelmGlobalObject *pObject)
    {
        QStringList lines;
        pObject->NodesWhereUsed()->Save(lines, false, 0);
        // value(0) gives an empty string when nothing was written, so a missing line fails the
        // comparison instead of reading past the end.
        return lines.value(0);
    }
};

// A run needs neighbours registered in rising order: {3, 0, 1} gives "3,0-1", while {1, 0} stays
// "1,0" and does not turn into "0-1".
TEST_F(WhereUsed, PositionsAreSavedAsRunsInRegistrationOrderAndReadBackSo)
{
    const struct {
        std::initializer_list<int> Positions;
        const char *Text;
    } cases[] = {
        {{0, 1, 2, 4}, "0-2,4"}, {{3}, "3"}, {{}, ""}, {{3, 0, 1}, "3,0-1"}, {{1, 0}, "1,0"}, {{0, 2, 3, 4}, "0,2-4"},
    };
    for (const auto &c : cases) {
        tBrelmGlobalObject *zone = Zone(c.Positions);
        EXPECT_EQ(zone->NodesWhereUsed()->NodesAsList(), QLatin1String(c.Text));
        EXPECT_EQ(SavedLine(zone), QStringLiteral("Nodes Where Used = ") + QLatin1String(c.Text));

        // The copy starts without nodes, so the addresses compared below come from the text alone.
        tBrelmGlobalObject *copy = Zone({});
        copy->NodesWhereUsed()->SetNodesAsList(QLatin1String(c.Text));
        EXPECT_EQ(Addresses(copy), Addresses(zone)) << c.Text;
    }

    // Through the whole document: the order is kept.
    const QList<int> before = Addresses(zones->GetGlobalObject(6));
    // Each case adds two zones, its own and then the copy, so index 6 is the zone of the fourth
    // case, {3, 0, 1}.
    ASSERT_EQ(before, (QList<int>{12, 1, 3}));
    SaveAndReload();
    EXPECT_EQ(Addresses(zones->GetGlobalObject(6)), before);
    EXPECT_EQ(zones->GetGlobalObject(6)->NodesWhereUsed()->WhereUsed()->SaveWithFile(), false);
}

TEST_F(WhereUsed, RegisteringTwiceKeepsOneEntryAndRaisesTheEventOnce)
{
    tBrelmGlobalObject *zone = Zone({});
    QStringList events;
    zone->NodesWhereUsed()->SetWhereUsedRegistrationChanged([&](tBrelmNode *pNode, bool pNewVal) {
        events.append(QStringLiteral("%1 %2").arg(pNode ? pNode->ID() : 0).arg(pNewVal));
    });
    zone->RegisterNode(Node(1));
    zone->RegisterNode(Node(1));
    zone->RegisterNode(2); // by node number (position + 1): node 3 again
    zone->RegisterNode(3);
    zone->UnregisterNode(Node(2));
    zone->UnregisterNode(Node(2));
    // Address 3 is still registered here. Clearing the set raises one event without a node, logged
    // as "0 0", and the second call finds nothing to clear and raises none.
    zone->UnregisterAllNodes();
    zone->UnregisterAllNodes();
    EXPECT_EQ(events, (QStringList{"3 1", "7 1", "7 0", "0 0"}));
    EXPECT_TRUE(zone->NodesWhereUsed()->Empty());
}

TEST_F(WhereUsed, SavedPositionsFollowTheNodeList)
{
    tBrelmGlobalObject *zone = Zone({1, 3}); // addresses 3 and 12
    Nodes()->CreateNode(2, Type(0, 1));      // a node before both
    // The nodes are now 1, 2, 3, 7, 12 and 20, so the same two nodes stand at positions 2 and 4.
    EXPECT_EQ(zone->NodesWhereUsed()->NodesAsList(), QStringLiteral("2,4"));

    Nodes()->Swap(12, 4); // address 12 becomes 4 and sorts before 7
    // After the swap the order is 1, 2, 3, 4, 7, 20, and the two nodes have become neighbours,
    // which makes them a run.
    EXPECT_EQ(zone->NodesWhereUsed()->NodesAsList(), QStringLiteral("2-3"));

    // A node that leaves the site leaves every object; undo brings both back.
    undo.Clear();
    tBrelmNode *leaving = Nodes()->NodeWithID(3);
    // Giving a node the type of empty space is what takes it out of the site. That leaves 1, 2, 4,
    // 7 and 20, with address 4 at position 2.
    leaving->SetNodalType(Cfg()->NodalInfo()->NodalType(Cfg()->NodalInfo()->EmptySpaceMap()));
    EXPECT_EQ(zone->NodesWhereUsed()->NodesAsList(), QStringLiteral("2"));
    EXPECT_FALSE(zone->ValidOnPanel(leaving));
    SaveAndReload();
    zone = zones->GetGlobalObject(0);
    EXPECT_EQ(Addresses(zone), (QList<int>{4}));
}

TEST_F(WhereUsed, ANodeRemovedAndBroughtBackByUndoIsRegisteredAgain)
{
    tBrelmGlobalObject *zone = Zone({0, 2});
    tBrelmNode *leaving = Node(2);
    leaving->SetNodalType(Cfg()->NodalInfo()->NodalType(Cfg()->NodalInfo()->EmptySpaceMap()));
    EXPECT_EQ(Addresses(zone), (QList<int>{1}));
    // One step brings back both the node's type and its place in the zone.
    undo.Undo();
    EXPECT_EQ(Addresses(zone), (QList<int>{1, 7}));
}

TEST_F(WhereUsed, AnUnreadableRangeIsALoadErrorAndTheReadGoesOn)
{
    tBrelmGlobalObject *zone = Zone({0});
    zone->PagerText()->SetValue(QStringLiteral("After the range"));
    const QString file = folder.filePath(QStringLiteral("Bad.brelm"));
    ASSERT_TRUE(site->SaveAs(file, false));
    QStringList lines = site->WriteToLines();
    // The end anchor matters: it keeps a list such as "0-2" from matching, so the line found is
    // one that holds position 0 alone.
    const qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral("^\\s*Nodes Where Used = 0$")));
    ASSERT_GE(at, 0);
    lines[at].replace(QStringLiteral("= 0"), QStringLiteral("= 1-2,x3"));

    ASSERT_TRUE(site->ReadLines(lines)) << ErrorTexts(site->ErrorList()).join('\n').toStdString();
    ASSERT_EQ(site->ErrorList()->Count(), 1);
    const tError *error = site->ErrorList()->GetError(0);
    EXPECT_EQ(error->Severity(), es_Error);
    // at counts from 0, the error line from 1.
    EXPECT_EQ(error->ErrorLine(), at + 1) << "the line as an editor counts";
    EXPECT_EQ(error->ErrorText(), QStringLiteral("Illegal character found in list \"1-2,x3\""));
    zone = zones->GetGlobalObject(0);
    EXPECT_EQ(Addresses(zone), (QList<int>{3, 7})) << "the nodes before the fault stay";
    EXPECT_EQ(zone->PagerText()->Value(), QStringLiteral("After the range"));

    // Written as a property, the text raises after registering what it could read.
    EXPECT_THROW(zone->NodesWhereUsed()->SetNodesAsList(QStringLiteral("4,y")), ERVXListError);
    // The 4 is read before the y is met. The text replaces the set and does not add to it, so 3
    // and 7 are gone.
    EXPECT_EQ(Addresses(zone), (QList<int>{20}));
}

TEST_F(WhereUsed, MembershipQueries)
{
    tBrelmGlobalObject *central = Zone({0, 1}); // addresses 1 and 3
    tBrelmGlobalObject *wide = Zone({0, 2});    // 1 and 7
    tBrelmGlobalObject *nowhere = Zone({});
    const tBrelmWhereUsedList *used = central->NodesWhereUsed();

    // The range is one of addresses, and the whole set must lie in it: 1 and 3 do, but of 1 and 7
    // the 7 does not. An empty set has nothing outside it.
    EXPECT_TRUE(used->ValidOnNodes(QStringLiteral("1-4")));
    EXPECT_FALSE(wide->NodesWhereUsed()->ValidOnNodes(QStringLiteral("1-4")));
    EXPECT_TRUE(nowhere->NodesWhereUsed()->ValidOnNodes(QStringLiteral("1-4")));

    EXPECT_FALSE(used->SharesNodes(used)) << "a set and itself";
    EXPECT_TRUE(used->SharesNodes(wide->NodesWhereUsed()));
    EXPECT_FALSE(used->SharesNodes(nowhere->NodesWhereUsed()));

    EXPECT_TRUE(used->UsedByNode(3));
    EXPECT_FALSE(used->UsedByNode(7));
    // The number is the index at which the search of the fields begins. The second list has its 3
    // at index 0, before the start, so it does not count; the "x" is passed over.
    EXPECT_TRUE(used->UsedByNode(QStringList{"BEGIN", "x", "7", "3"}, 1));
    EXPECT_FALSE(used->UsedByNode(QStringList{"3", "x", "7"}, 1));
    EXPECT_TRUE(central->ValidOnPanel(1));
    // An address is meant here, not the node number that RegisterNode() takes: node number 2 would
    // be address 3, which is in the set.
    EXPECT_FALSE(central->ValidOnPanel(2));
}

TEST_F(WhereUsed, EachChangeOfTheSetIsOneUndoStep)
{
    tBrelmGlobalObject *zone = Zone({0, 1, 2});
    undo.Clear();
    zone->UnregisterNode(Node(1));
    zone->RegisterNode(Node(4));
    EXPECT_EQ(Addresses(zone), (QList<int>{1, 7, 20}));
    undo.Undo();
    EXPECT_EQ(Addresses(zone), (QList<int>{1, 7}));
    undo.Undo();
    // The node comes back at its old place between 1 and 7, not at the end.
    EXPECT_EQ(Addresses(zone), (QList<int>{1, 3, 7}));
    undo.Redo();
    EXPECT_EQ(Addresses(zone), (QList<int>{1, 7}));
}

} // namespace
