// The tree's set read for a node, one of the node's files, into a site that a person works on
// meanwhile: its entries take up only what a panel holds, and the states keep the numbers the
// file gives, whatever order the node's files come in.
#include "common/FilesOneAtATime.h"
#include "common/SentSets.h"
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

#include "Causes/CETree.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/Groups.h"

namespace {

class TreeReadForANode : public SiteTest {
protected:
    // The sets that the fixture's node at pAddress is sent.
    QList<tSentSet> NodeFiles(int pAddress) { return NodeSetsSent(site.get(), pAddress); }
    // The tree's block of pSite's document.
    static QStringList SavedTree(tBrelmFile *pSite)
    {
        const QStringList lines = pSite->WriteToLines();
        qsizetype from = -1, to = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString trimmed = lines[i].trimmed();
            if (from < 0 && trimmed.startsWith(QLatin1String("CETree ")))
                from = i;
            if (trimmed == QLatin1String("End CETree"))
                to = i;
        }
        return from < 0 || to < from ? QStringList() : lines.mid(from, to - from + 1);
    }
};

// Node 1's files read one at a time into a new site while the person adds input group "Plant",
// which takes the number of the node's group "Smoke detectors", and takes it off its panel or
// leaves it on a panel the node's group is not on. The tree names that group; its set is read
// before the shares file that brings it. The entry waits for the group and takes it up when
// the shares file brings it, never the person's group: the node is sent what it is sent
// without the person's group, and never the tree with "Plant" meanwhile.
TEST_F(TreeReadForANode, TakesUpNoObjectThePersonAdded)
{
    LoadFixture();
    const QList<tSentSet> files = NodeFiles(1);
    // The panels the person leaves "Plant" on: none, or the repeater's only (which the
    // node's group is not on).
    const struct {
        const char *Name;
        QList<int> Panels;
    } cases[] = {{"on no panel", {}}, {"on the repeater's panel", {12}}};
    // Node 1's tree and causes as the new site sends them, and what their writing reports.
    const auto sent = [](tBrelmFile *pSite) {
        FixClock(pSite);
        QStringList lines;
        for (const tBrelmRecord record : {br_CETree, br_Causes}) {
            tErrorList entries;
            pSite->ExportRecordSet(record, pSite->NodeList()->NodeWithID(1), lines, &entries);
            lines += SiteTest::ErrorTexts(&entries);
        }
        return lines;
    };
    const auto read = [&](const QList<int> *pPlant, QStringList &pSent) {
        tNewSite fresh;
        tBrelmFile *into = fresh.site.get();
        const QList<tBrelmRecord> before = {br_PanelSettings, br_Network};
        ASSERT_NO_FATAL_FAILURE(ReadOneAtATime(into, FilesOf(files, true, before), {"settings and network", {}}));
        tInputGroups *groups = into->CauseAndEffects()->InputGroups();
        if (pPlant) {
            TObject *added = nullptr;
            ASSERT_TRUE(groups->AddNewObject(QStringLiteral("Plant"), added));
            auto *plant = dynamic_cast<tBrelmGlobalObject *>(added);
            ASSERT_NE(plant, nullptr);
            ASSERT_EQ(plant->IDValue(), 1);
            plant->UnregisterAllNodes();
            for (const int address : *pPlant)
                plant->RegisterNode(into->NodeList()->NodeWithID(address));
        }
        ASSERT_NO_FATAL_FAILURE(ReadOneAtATime(into, FilesOf(files, true, {br_CETree}), {"tree", {}}));
        // "Fire alarm > Smoke detectors" waits for its group.
        const tCETreeProperty *smoke = into->CauseAndEffects()->CETree()->TreeChild(0)->TreeChild(0);
        EXPECT_EQ(smoke->NamedObject(), nullptr) << smoke->NamedObject()->Name().toStdString();
        EXPECT_EQ(sent(into).filter(QStringLiteral("Plant")), QStringList());
        ASSERT_NO_FATAL_FAILURE(ReadOneAtATime(into, FilesOf(files, false, before + QList<tBrelmRecord>{br_CETree}),
                                               {"the rest", {}}));
        ASSERT_NE(smoke->NamedObject(), nullptr);
        EXPECT_EQ(smoke->NamedObject()->Name(), QStringLiteral("Smoke detectors"));
        EXPECT_TRUE(smoke->NamedObject()->ValidOnPanel(into->NodeList()->NodeWithID(1)));
        pSent = sent(into);
    };
    QStringList unmoved;
    ASSERT_NO_FATAL_FAILURE(read(nullptr, unmoved));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList withPlant;
        ASSERT_NO_FATAL_FAILURE(read(&c.Panels, withPlant));
        EXPECT_EQ(TestSupport::FirstDifference(unmoved, withPlant), "");
    }
}

// The East Wing (node 3), whose "Manual call points" group has the Switch trigger mode, read
// file by file into a new site: the state "Operated" below that group is number 1 of the
// Switch list, and its file gives that number whether the group still has the trigger mode of
// a new group (Classic) when the tree's file is read or its own already. Every order gives the
// tree of the send order, whose state holds the number where the Switch list keeps it and the
// other lists' numbers as a state made afresh has them, as in the fixture.
TEST_F(TreeReadForANode, AStateKeepsTheNumberItsFileGivesWhateverTheTriggerModeWhenItIsRead)
{
    LoadFixture();
    const QList<tSentSet> files = NodeFiles(3);
    const tReadOrder orders[] = {
        {"the send order", {}},
        {"input groups before the tree, as the hints lead",
         {br_PanelSettings, br_Network, br_InputGroupShares, br_ModeShares, br_InputGroups}},
        {"the tree first", {br_CETree}},
        {"the tree last", {}, {br_CETree}},
    };
    QStringList sendOrderTree;
    for (const tReadOrder &order : orders) {
        SCOPED_TRACE(order.Name);
        tNewSite fresh;
        ASSERT_NO_FATAL_FAILURE(ReadOneAtATime(fresh.site.get(), files, order));
        // "Night working > Mode(1) > Manual call points > Operated".
        const tCETreeProperty *input = fresh.site->CauseAndEffects()->CETree()->TreeChild(1)->TreeChild(0)->TreeChild(0);
        ASSERT_TRUE(input->NamedObject() && input->NamedObject()->Name() == QStringLiteral("Manual call points"));
        const auto *state = dynamic_cast<const tCEInputGroupState *>(input->TreeChild(0));
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->IGStyle(), igs_Switch);
        EXPECT_EQ(state->TreeText(), QStringLiteral("Operated"));
        EXPECT_EQ((QList<int>{state->StateOfStyle(igs_Classic)->ValueAsInt(), state->StateOfStyle(igs_Switch)->ValueAsInt(),
                              state->StateOfStyle(igs_AND)->ValueAsInt()}),
                  (QList<int>{2, 1, 2}));
        const QStringList tree = SavedTree(fresh.site.get());
        ASSERT_FALSE(tree.isEmpty());
        if (sendOrderTree.isEmpty())
            sendOrderTree = tree;
        else
            EXPECT_EQ(TestSupport::FirstDifference(sendOrderTree, tree), "");
    }
}

} // namespace
