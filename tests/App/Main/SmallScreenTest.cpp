// The main window on a small screen (1024x600, a netbook's or a panel PC's): it opens within
// the screen's room, and every button of its pages is reached by scrolling the page, as a
// person does with its scroll bar.
#include "CauseAndEffectsPage.h"
#include "Causes/CETree.h"
#include "Causes/CauseAndEffects.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "MainWindowFixture.h"
#include "common/WindowUser.h"

#include <QAbstractButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace WindowUser;

constexpr QSize cSmallScreen(1024, 600);

class SmallScreen : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen || screen->availableGeometry().width() < cSmallScreen.width() ||
            screen->availableGeometry().height() < cSmallScreen.height())
            GTEST_SKIP() << "the screen is smaller than 1024x600";
        room = screen->availableGeometry();
    }

    // The page's scroll area that holds pWidget; nullptr when none does.
    static QScrollArea *PageScroll(const QWidget *pWidget)
    {
        for (QWidget *holder = pWidget->parentWidget(); holder; holder = holder->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(holder); area && area->widget() && area->widget()->isAncestorOf(pWidget))
                return area;
        return nullptr;
    }

    // Whether the whole of pWidget lies in what its window shows of it, on the screen.
    bool InView(const QWidget *pWidget) const
    {
        const QRect global(pWidget->mapToGlobal(QPoint()), pWidget->size());
        const QWidget *top = pWidget->window();
        if (!room.contains(global) || !QRect(top->mapToGlobal(QPoint()), top->size()).contains(global))
            return false;
        const QScrollArea *area = PageScroll(pWidget);
        return !area || QRect(area->viewport()->mapToGlobal(QPoint()), area->viewport()->size()).contains(global);
    }

    // The button brought into view as a person does: its page scrolled a step at a time by a
    // click on the page's scroll bar, below or above its handle, or to its right or left.
    bool BringIntoView(QAbstractButton *pButton) const
    {
        QScrollArea *area = PageScroll(pButton);
        for (int step = 0; step < 200 && !InView(pButton); ++step) {
            if (!area)
                return false;
            const QRect seen(area->viewport()->mapToGlobal(QPoint()), area->viewport()->size());
            const QRect at(pButton->mapToGlobal(QPoint()), pButton->size());
            QScrollBar *bar = at.bottom() > seen.bottom() || at.top() < seen.top() ? area->verticalScrollBar()
                                                                                      : area->horizontalScrollBar();
            if (!OnScreen(bar))
                return false;
            const bool forward = at.bottom() > seen.bottom() || at.right() > seen.right();
            const bool upright = bar->orientation() == Qt::Vertical;
            // The arrow at the end of the bar the button lies towards.
            const QPoint arrow = upright ? QPoint(bar->width() / 2, forward ? bar->height() - 3 : 2)
                                         : QPoint(forward ? bar->width() - 3 : 2, bar->height() / 2);
            QTest::mouseClick(bar, Qt::LeftButton, {}, arrow);
            Settle();
        }
        return InView(pButton);
    }

    // The shown buttons of the page of pPages that is in front.
    static QList<QAbstractButton *> ButtonsOf(const QTabWidget *pPages)
    {
        QList<QAbstractButton *> buttons;
        for (QAbstractButton *button : pPages->currentWidget()->findChildren<QAbstractButton *>())
            if (button->isVisible() && !button->text().isEmpty())
                buttons.append(button);
        return buttons;
    }

    // Every shown button of the page in front is reached; the names of those that are not.
    QStringList Unreached(const QTabWidget *pPages) const
    {
        QStringList unreached;
        for (QAbstractButton *button : ButtonsOf(pPages))
            if (!BringIntoView(button))
                unreached.append(button->text());
        return unreached;
    }

    QRect room;
};

TEST_F(SmallScreen, TheWindowOpensOnItWithEveryButtonOfANewSiteInReach)
{
    Start();
    Settle();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(room.contains(frame)) << "window " << frame.width() << "x" << frame.height() << " at " << frame.x()
                                      << "," << frame.y();
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    EXPECT_LE(least.height(), room.height()) << "least height " << least.height();
    EXPECT_LE(least.width(), room.width()) << "least width " << least.width();

    // A new site's tree starts with the one button that adds a block.
    ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Cause and Effects")));
    EXPECT_EQ(Unreached(window->PageControlMain()), QStringList());
    QAbstractButton *addBlock = ShownButton(window.get(), QStringLiteral("Add Cause and Effects Block"));
    ASSERT_TRUE(addBlock && BringIntoView(addBlock));
    const int blocks = Site()->CauseAndEffects()->CETree()->TreeChildCount();
    ASSERT_TRUE(Click(addBlock));
    EXPECT_EQ(Site()->CauseAndEffects()->CETree()->TreeChildCount(), blocks + 1);
    // The block's own buttons, now shown.
    EXPECT_EQ(Unreached(window->PageControlMain()), QStringList());

    // Each list's sheet, with its "Block Add..." and "Delete Selected".
    ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Network View")));
    QTabWidget *lists = window->PageControlNetworkView();
    for (int tab = 0; tab < lists->count(); ++tab) {
        if (!lists->isTabVisible(tab))
            continue;
        SCOPED_TRACE(lists->tabText(tab).toStdString());
        ASSERT_TRUE(ClickTab(lists, lists->tabText(tab)));
        if (qobject_cast<TFrameGlobalObjectEditor *>(lists->currentWidget())) {
            const QStringList captions = [&] {
                QStringList shown;
                for (const QAbstractButton *button : ButtonsOf(lists))
                    shown.append(button->text());
                return shown;
            }();
            EXPECT_TRUE(captions.contains(QStringLiteral("Block Add...")) && captions.contains(QStringLiteral("Delete Selected")))
                << captions.join(QLatin1Char('|')).toStdString();
        }
        EXPECT_EQ(Unreached(lists), QStringList());
    }

    // The other pages.
    for (const char *page : {"Site Details", "Node View"}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(ClickTab(window->PageControlMain(), QString::fromLatin1(page)));
        EXPECT_EQ(Unreached(window->PageControlMain()), QStringList());
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// The fixture opened on the screen: the window takes the screen's width; each list's sheet shows
// its grid's every column (name, ID and a tick column for each panel) without scrolling the grid
// sideways; and the chosen tree entry's rows in "Selected Item" show whole, the page scrolling to
// them rather than the box.
TEST_F(SmallScreen, TheFixturesSheetsShowTheirColumnsAndTheChosenEntryItsRows)
{
    Start(site);
    Settle();
    if (room.width() <= cSmallScreen.width()) {
        EXPECT_EQ(window->frameGeometry().width(), room.width());
    }
    EXPECT_TRUE(room.contains(window->frameGeometry()));

    ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Network View")));
    QTabWidget *lists = window->PageControlNetworkView();
    int sheets = 0;
    for (int tab = 0; tab < lists->count(); ++tab) {
        if (!lists->isTabVisible(tab))
            continue;
        ASSERT_TRUE(ClickTab(lists, lists->tabText(tab)));
        auto *frame = qobject_cast<TFrameGlobalObjectEditor *>(lists->currentWidget());
        if (!frame)
            continue;
        SCOPED_TRACE(lists->tabText(tab).toStdString());
        ++sheets;
        const TKovGeneralGrid *grid = frame->KovGeneralGridGlobal();
        ASSERT_TRUE(OnScreen(grid));
        QStringList hidden;
        for (int col = 0; col < grid->ColCount(); ++col) {
            const QRect cell = grid->CellRect(col, 0);
            if (cell.isEmpty() || !grid->viewport()->rect().contains(cell))
                hidden.append(grid->Cell(col, 0));
        }
        EXPECT_EQ(hidden, QStringList()) << "columns of " << grid->ColCount() << " behind the grid's edge";
    }
    EXPECT_GT(sheets, 5);

    ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Cause and Effects")));
    auto *view = Shown<QTreeWidget>(window.get(), QStringLiteral("TreeView1"));
    auto *rows = Shown<TKovVariableEditorList>(window.get(), QStringLiteral("CEVariableEditor"));
    ASSERT_TRUE(view && rows);
    tCETreeProperty *block = Site()->CauseAndEffects()->CETree()->TreeChild(0);
    // The block, its input object (an input group's own rows below its own) and a state.
    for (tCETreeProperty *node : {block, block->TreeChild(0), block->TreeChild(0)->TreeChild(0)}) {
        SCOPED_TRACE(node->PlaceText().toStdString());
        ASSERT_NO_FATAL_FAILURE(CauseAndEffectsPage::ClickEntry(view, node->TreeNode1()));
        ASSERT_GT(rows->Count(), 1);
        EXPECT_FALSE(rows->verticalScrollBar()->isVisible()) << "the box scrolls its " << rows->Count() << " rows";
        for (int row = 0; row < rows->Count(); ++row) {
            QWidget *editor = rows->GetEditor(row)->Editor();
            if (!editor || editor->isHidden())
                continue;
            const QRect at(editor->mapTo(rows->viewport(), QPoint()), editor->size());
            EXPECT_TRUE(rows->viewport()->rect().contains(at)) << "row " << row << " outside the box";
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

} // namespace
