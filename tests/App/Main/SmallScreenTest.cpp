// The main window on a small screen (1024x600, a netbook's or a panel PC's): it opens within
// the screen's room, and every button of its pages is reached by scrolling the page, as a
// person does with its scroll bar.
#include "Causes/CETree.h"
#include "Causes/CauseAndEffects.h"
#include "Frames/FrameGlobalObjectEditor.h"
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

} // namespace
