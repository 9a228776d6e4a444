#pragma once
// The main window on the fixture site, reached as a person reaches its parts: a main page or
// a node's sheet by its tab, a loop's devices, an entry of the cause-and-effect tree; and what
// the site saves and sends, to compare before and after a step.
#include "App/DevicePage/FrameLoopDevices.h"
#include "CauseAndEffectsPage.h"
#include "Causes/CETree.h"
#include "Causes/CauseAndEffects.h"
#include "Lib/Property/UndoRedo.h"
#include "MainWindowFixture.h"
#include "Site/LoopDevices.h"
#include "Site/Loops.h"
#include "common/SentSets.h"
#include "common/WindowUser.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

class SiteByHand : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        Start(site);
        window->resize(1600, 1100);
        window->activateWindow();
        WindowUser::Settle();
    }

    QStringList Document() const { return Site()->WriteToLines(); }
    // Every set that each node is sent, one line each, named by record and address.
    QStringList EverySet() const
    {
        QStringList lines;
        for (const tSentSet &set : SentSets(Site()))
            for (const QString &line : set.lines)
                lines.append(QStringLiteral("%1/%2: ").arg(int(set.record)).arg(set.address) + line);
        return lines;
    }

    void Page(TFormMain::tMainPage pPage)
    {
        QTabWidget *pages = window->PageControlMain();
        ASSERT_TRUE(WindowUser::ClickTab(pages, pages->tabText(pPage)));
    }
    // The sheet with that caption of the Node View of the node at pAddress.
    void NodeSheet(int pAddress, const QString &pSheet)
    {
        Page(TFormMain::mpNodeView);
        const tBrelmNode *node = Nodes()->NodeWithID(pAddress);
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(WindowUser::ClickTab(window->TabControlPanels(),
                                         QStringLiteral("[%1]%2").arg(pAddress).arg(node->Name()->Value())));
        ASSERT_TRUE(WindowUser::ClickTab(window->PageControlPanelView(), pSheet));
    }

    // --- the device page
    TDeviceGrid *DeviceGrid() const { return window->FrameLoopDevices()->DeviceGrid(); }
    // The loop of that tab of the node at pAddress on the device page, one cell per address.
    tLoopDevices *ShowLoop(int pAddress, const QString &pLoop)
    {
        NodeSheet(pAddress, QStringLiteral("Loops"));
        EXPECT_TRUE(WindowUser::ClickTab(window->TabControlLoops(), pLoop));
        // Back to the devices of every address, as the palette button leads.
        for (int press = 0; press < 2 && Site()->DeviceEditMode() != demDevices; ++press)
            WindowUser::Click(WindowUser::Shown<QAbstractButton>(window.get(), QStringLiteral("SpeedButtonShowComponentPalette")));
        EXPECT_EQ(Site()->DeviceEditMode(), demDevices);
        tLoop *loop = Nodes()->NodeWithID(pAddress)->ActiveLoop();
        EXPECT_NE(loop, nullptr);
        return loop ? loop->LoopDevices() : nullptr;
    }
    QPoint CellCentre(int pCell) const { return DeviceGrid()->CellRectOf(pCell).center(); }
    // The device at pFrom dragged with Alt held onto pTo.
    void Drag(int pFrom, int pTo)
    {
        QWidget *cells = DeviceGrid()->viewport();
        ASSERT_TRUE(WindowUser::OnScreen(cells));
        QTest::mousePress(cells, Qt::LeftButton, Qt::AltModifier, CellCentre(pFrom));
        QTest::mouseMove(cells, CellCentre(pTo));
        QTest::mouseRelease(cells, Qt::LeftButton, Qt::AltModifier, CellCentre(pTo));
        WindowUser::Settle();
    }

    // --- the cause-and-effect tree
    QTreeWidget *TreeView() const { return WindowUser::Shown<QTreeWidget>(window.get(), QStringLiteral("TreeView1")); }
    tCETreeProperty *TreeNode(std::initializer_list<int> pPath) const
    {
        tCETreeProperty *node = Site()->CauseAndEffects()->CETree();
        for (const int child : pPath)
            node = node ? node->TreeChild(child) : nullptr;
        EXPECT_NE(node, nullptr);
        return node;
    }
    // The node's entry in the tree view clicked, its branch opened and scrolled to first.
    void ClickNode(const tCETreeProperty *pNode)
    {
        CauseAndEffectsPage::ClickEntry(TreeView(), pNode ? pNode->TreeNode1() : nullptr);
    }
    void ClickTreeButton(const char *pName)
    {
        ASSERT_TRUE(WindowUser::Click(WindowUser::Shown<QPushButton>(window.get(), QLatin1String(pName))));
    }
};
