// The node a site document was saved with: the window opens the document on it, and undoing
// an edit of one node's loop leaves every other node's chosen loop as it was.
#include "Lib/Property/TextFile.h"
#include "Site/LoopDevices.h"
#include "Site/Loops.h"
#include "MainWindowFixture.h"

#include <QAction>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The line after the first one that reads pBlock (blanks aside): a block's "Active Child".
QString ActiveChildOf(const QStringList &pLines, const QString &pBlock)
{
    for (int i = 0; i + 1 < pLines.size(); ++i)
        if (pLines[i].trimmed() == pBlock)
            return pLines[i + 1].trimmed();
    return {};
}

// The fixture was saved on its second node; a document opened while another tab is shown
// opens on its own saved node too.
TEST_F(MainWindow, ASiteOpensOnTheNodeItWasSavedWith)
{
    QStringList fixture;
    ASSERT_TRUE(TextFile::ReadLines(site, fixture));
    ASSERT_EQ(ActiveChildOf(fixture, QStringLiteral("ObjectArray Node List")), QStringLiteral("Active Child = 1"));
    Start(site);
    EXPECT_EQ(window->TabControlPanels()->currentIndex(), 1);
    EXPECT_EQ(Nodes()->ActiveChild(), 1);
    EXPECT_EQ(window->VisibleNode(), Nodes()->GetNode(1));

    window->TabControlPanels()->setCurrentIndex(3);
    Nodes()->SetActiveChild(2);
    const QString saved = folder.filePath(QStringLiteral("OnThird.brelm"));
    answers.files = {saved};
    ASSERT_TRUE(Site()->SaveAs(saved, false));
    window->TabControlPanels()->setCurrentIndex(0);
    ASSERT_TRUE(Site()->Load(saved));
    EXPECT_EQ(window->TabControlPanels()->currentIndex(), 2);
    EXPECT_EQ(window->VisibleNode(), Nodes()->GetNode(2));
}

// Clearing a loop's devices and undoing it gives the document as it was, the loops chosen
// on the other nodes included.
TEST_F(MainWindow, UndoingAClearedLoopLeavesTheOtherNodesChosenLoops)
{
    Start(site);
    window->TabControlPanels()->setCurrentIndex(0);
    const QStringList before = Site()->WriteToLines();
    Nodes()->GetNode(0)->LoopList()->LoopAtAddress(1)->LoopDevices()->ClearDevices();
    ASSERT_NE(Site()->WriteToLines(), before);
    while (window->ActionUndo()->isEnabled())
        window->ActionUndo()->trigger();
    EXPECT_EQ(Site()->WriteToLines(), before);
}

} // namespace
