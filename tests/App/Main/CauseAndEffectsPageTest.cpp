// The "Cause and Effects" page: its tree view, editor list and speed buttons work the
// site's tree, and a document read later shows its tree there.
#include "MainWindowFixture.h"

#include "App/Frames/BrelmErrorObjects.h"
#include "Causes/CauseAndEffects.h"
#include "Lib/Controls/KovVariableEditor.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

TEST_F(MainWindow, TheCauseAndEffectsPageEditsTheSitesTree)
{
    Start(site);
    auto *view = window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    auto *add = window->findChild<QPushButton *>(QStringLiteral("SpeedButtonAddChild1"));
    auto *editors = window->findChild<TKovVariableEditorList *>(QStringLiteral("CEVariableEditor"));
    ASSERT_TRUE(view && add && editors);
    EXPECT_EQ(add->text(), "Add Cause and Effects Block");
    tCETreeEmptyView *tree = Site()->CauseAndEffects()->CETree();
    ASSERT_EQ(view->topLevelItemCount(), 2) << "the fixture's two blocks";
    EXPECT_EQ(view->topLevelItem(1)->text(0), "Night working");
    EXPECT_EQ(view->topLevelItem(1)->child(0)->child(0)->text(0), "Manual call points");
    add->click();
    add->click();
    ASSERT_EQ(tree->TreeChildCount(), 3);
    ASSERT_EQ(view->topLevelItemCount(), 3);
    EXPECT_EQ(view->topLevelItem(2)->childCount(), 1) << "the second click added an input object";
    EXPECT_EQ(editors->GetEditor(0)->Text(), "<Unknown>");
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();

    // The tree travels with the document and shows again when it is read.
    SaveAndReopen();
    view = window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    ASSERT_EQ(view->topLevelItemCount(), 3);
    EXPECT_EQ(view->topLevelItem(2)->childCount(), 1);

    // An error that names a tree entry leads to it: the page shows and the entry is selected.
    tCETreeProperty *input = Site()->CauseAndEffects()->CETree()->TreeChild(2)->TreeChild(0);
    view->setCurrentItem(view->topLevelItem(0));
    window->PageControlMain()->setCurrentIndex(TFormMain::mpSiteDetails);
    tBrelmCandEError payload(input);
    window->TransferErrorDblClick(nullptr, window->GetErrors()->Add(es_Error, 0, QStringLiteral("Tree"), &payload));
    EXPECT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpCauseAndEffects);
    EXPECT_EQ(view->currentItem(), view->topLevelItem(2)->child(0));
}

} // namespace
