// The pictures of the cause-and-effect tree: one for each kind of node and its selected form,
// shown by the page's view and the where-used trees and following an input group's trigger
// mode.
#include "CETreeFixture.h"

#include "Platform/ImageList.h"

#include <QTreeWidget>

namespace {

QImage Pixels(const QPixmap &pPixmap)
{
    return pPixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

class CETreeImages : public CETreeTest {
protected:
    void SetUp() override
    {
        CETreeTest::SetUp();
        FillCETreeImages(images);
    }
    void TearDown() override
    {
        // The view's nodes go with the view: the tree lets go of it first.
        causes->SetTreeView1(nullptr);
        causes->SetCEImageList(nullptr);
        CETreeTest::TearDown();
    }

    // Whether pItem shows picture pImage of pList, and its selected form while selected.
    static ::testing::AssertionResult Shows(const QTreeWidgetItem *pItem, const TImageList &pList, int pImage)
    {
        if (!pItem)
            return ::testing::AssertionFailure() << "no view node";
        const QIcon icon = pItem->icon(0);
        const QSize size(pList.Width(), pList.Height());
        if (Pixels(icon.pixmap(size, QIcon::Normal)) != Pixels(pList.Image(pImage)))
            return ::testing::AssertionFailure() << pItem->text(0).toStdString() << " does not show picture "
                                                 << pImage;
        if (Pixels(icon.pixmap(size, QIcon::Selected)) != Pixels(pList.Image(pImage + ci_Count)))
            return ::testing::AssertionFailure() << pItem->text(0).toStdString() << " lacks the selected form of "
                                                 << pImage;
        return ::testing::AssertionSuccess();
    }

    // Every node below pNode shows its own picture; the pictures seen are added to pSeen.
    void ExpectEachNodeShowsItsPicture(tCETreeProperty *pNode, const TImageList &pList, QSet<int> &pSeen)
    {
        for (tCETreeProperty *child : pNode->TreeChildren()) {
            EXPECT_TRUE(Shows(child->TreeNode1(), pList, child->ImageIndex()));
            pSeen.insert(child->ImageIndex());
            ExpectEachNodeShowsItsPicture(child, pList, pSeen);
        }
    }

    TImageList images{24, 24};
    QTreeWidget view;
};

TEST_F(CETreeImages, TheListHoldsADistinctPictureForEachNodeKindAndItsSelectedForm)
{
    ASSERT_EQ(images.Count(), 2 * ci_Count);
    QList<QImage> seen;
    for (int i = 0; i < images.Count(); ++i) {
        EXPECT_EQ(images.Image(i).size(), QSize(24, 24));
        if (i % ci_Count == ci_Unused)
            continue;
        const QImage picture = Pixels(images.Image(i));
        EXPECT_FALSE(seen.contains(picture)) << "picture " << i << " repeats another";
        seen.append(picture);
    }
}

TEST_F(CETreeImages, TheViewShowsEachNodesPictureAndFollowsTheTriggerMode)
{
    for (int i = 0; i < 4; ++i)
        static_cast<tBaseInputGroup *>(Input(i))->SetIGStyle(igs_Classic);
    BuildSampleTree();
    tCETreeProperty *night = tree->TreeChild(1);
    OutputNode(ActionNode(night->TreeChild(1)->TreeChild(0), Sequence(0)), lf_AccessLevel,
               site->AccessLevelList()->GetGlobalObject(0));
    causes->SetCEImageList(&images);
    causes->SetTreeView1(&view);
    EXPECT_EQ(view.iconSize(), QSize(24, 24));

    QSet<int> seen;
    ExpectEachNodeShowsItsPicture(tree, images, seen);
    EXPECT_EQ(seen.size(), 10) << "all but the AND and Switch groups";

    // The smoke detectors become an AND group (the block's input), the reception inputs a
    // switch group (an output of the night block).
    auto *smoke = static_cast<tBaseInputGroup *>(Input(0));
    auto *reception = static_cast<tBaseInputGroup *>(Input(3));
    for (auto [group, style] : {std::pair{smoke, igs_AND}, std::pair{reception, igs_Switch}}) {
        const int old = group->IGStyle();
        group->SetIGStyle(style);
        tree->UpdateIGStyle(group, old);
    }
    tCETreeProperty *smokeNode = tree->TreeChild(0)->TreeChild(0);
    tCETreeProperty *receptionNode = night->TreeChild(0)->TreeChild(0)->TreeChild(0)->TreeChild(0);
    EXPECT_TRUE(Shows(smokeNode->TreeNode1(), images, ci_ANDGroup));
    EXPECT_TRUE(Shows(receptionNode->TreeNode1(), images, ci_SwitchGroup));

    // A choice of another kind of object and its undoing.
    auto *output = static_cast<tCETreeOutputObject *>(receptionNode);
    output->SetCurrentObject(lf_Zone, site->ZoneList()->GetGlobalObject(1));
    EXPECT_TRUE(Shows(receptionNode->TreeNode1(), images, ci_Zone));
    undo.Undo();
    EXPECT_TRUE(Shows(receptionNode->TreeNode1(), images, ci_SwitchGroup));

    // A list of another size shows at once.
    TImageList larger(32, 32);
    FillCETreeImages(larger);
    causes->SetCEImageList(&larger);
    EXPECT_EQ(view.iconSize(), QSize(32, 32));
    seen.clear();
    ExpectEachNodeShowsItsPicture(tree, larger, seen);
    EXPECT_EQ(seen.size(), 12);
    causes->SetCEImageList(&images);
}

TEST_F(CETreeImages, AWhereUsedTreeShowsThePicturesOfTheView)
{
    BuildSampleTree();
    causes->SetCEImageList(&images);
    causes->SetTreeView1(&view);
    QTreeWidget whereUsed;
    tree->BuildWhereUsedTree(&whereUsed, Output(1));
    EXPECT_EQ(whereUsed.iconSize(), QSize(24, 24));
    // The night block, the plant interlock, its state, the holiday mode, the action and the
    // output group.
    QTreeWidgetItem *item = whereUsed.topLevelItem(whereUsed.topLevelItemCount() - 1);
    tCETreeProperty *node = tree->TreeChild(1);
    for (int depth = 0; depth < 6; ++depth) {
        ASSERT_TRUE(item && node) << depth;
        EXPECT_EQ(item->text(0), node->TreeText());
        EXPECT_TRUE(Shows(item, images, node->ImageIndex()));
        item = item->childCount() ? item->child(item->childCount() - 1) : nullptr;
        node = node->TreeChildCount() ? node->TreeChild(node->TreeChildCount() - 1) : nullptr;
    }
}

} // namespace
