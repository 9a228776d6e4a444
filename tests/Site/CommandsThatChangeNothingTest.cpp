// The model's commands that the window and the edit fuzzer call, each on the fixture site
// where it changes nothing: what the site saves and every set it sends stay as they were, and
// the command leaves no undo step and no dirty mark.
#include "common/SentSets.h"
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

#include "Lib/Property/UndoRedo.h"
#include "Site/BrelmNode.h"
#include "Site/BrelmNodeList.h"
#include "Site/LoopDevice.h"
#include "Site/LoopDevices.h"
#include "Site/Loops.h"

#include <functional>

namespace {

class CommandsThatChangeNothing;
struct tCommand {
    const char *Name;
    std::function<void(CommandsThatChangeNothing &)> Do;
};

class CommandsThatChangeNothing : public SiteTest, public ::testing::WithParamInterface<tCommand> {
public:
    tBrelmFile *Site() const { return site.get(); }
    tBrelmNode *Node(int pAddress) const { return site->NodeList()->NodeWithID(pAddress); }
    // The loop of node pAddress with that name.
    tLoop *NamedLoop(int pAddress, const QString &pName) const
    {
        const tLoopList *loops = Node(pAddress)->LoopList();
        for (int i = 0; i < loops->LoopCount(); ++i)
            if (loops->GetLoop(i)->LoopName() == pName)
                return loops->GetLoop(i);
        ADD_FAILURE() << "no loop " << pName.toStdString();
        return nullptr;
    }
    QStringList EverySet() const
    {
        QStringList lines;
        for (const tSentSet &set : SentSets(site.get()))
            for (const QString &line : set.lines)
                lines.append(QStringLiteral("%1/%2: ").arg(int(set.record)).arg(set.address) + line);
        return lines;
    }
    // The steps that hold a change (Undo passes over an empty one).
    int Steps() const
    {
        int steps = 0;
        for (int i = 0; i < undo.UndoCountStack().Count(); ++i)
            steps += undo.UndoCountStack().At(i).Count > 0 ? 1 : 0;
        return steps;
    }
};

TEST_P(CommandsThatChangeNothing, LeaveNoStep)
{
    LoadFixture();
    site->SetIsDirty(false);
    const QStringList saved = site->WriteToLines();
    const QStringList sent = EverySet();
    GetParam().Do(*this);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(TestSupport::FirstDifference(saved, site->WriteToLines()), "");
    EXPECT_EQ(TestSupport::FirstDifference(sent, EverySet()), "");
    EXPECT_EQ(Steps(), 0);
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(site->IsDirty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandsThatChangeNothing,
    ::testing::Values(
        // The modes stand in ID order already.
        tCommand{"ModesSortedByID", [](CommandsThatChangeNothing &t) { t.Site()->ModeList()->SortByID(); }},
        // Two places of node 1's loop "Ground Floor" that hold a device of no type.
        tCommand{"TwoEmptyPlacesExchanged",
                 [](CommandsThatChangeNothing &t) {
                     tLoop *loop = t.NamedLoop(1, QStringLiteral("Ground Floor"));
                     ASSERT_NE(loop, nullptr);
                     tLoopDevices *devices = loop->LoopDevices();
                     ASSERT_TRUE(devices->LoopDevice(0) && !devices->LoopDevice(0)->Fitted());
                     ASSERT_TRUE(devices->LoopDevice(1) && !devices->LoopDevice(1)->Fitted());
                     devices->SwapDevices(0, 1);
                 }},
        // Node 1, a panel, and node 12, a repeater, each given the type it has.
        tCommand{"APanelGivenItsOwnType",
                 [](CommandsThatChangeNothing &t) { t.Node(1)->SetNodalType(t.Node(1)->NodalType()); }},
        tCommand{"TheRepeaterGivenItsOwnType",
                 [](CommandsThatChangeNothing &t) { t.Node(12)->SetNodalType(t.Node(12)->NodalType()); }}),
    [](const ::testing::TestParamInfo<tCommand> &pInfo) { return std::string(pInfo.param.Name); });

} // namespace
