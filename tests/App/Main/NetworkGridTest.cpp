// The network overview: nodes placed by sweeping addresses with a node type chosen, moved
// by Alt-dragging, the selection swept with Ctrl; and the check before a node changes type.
#include "App/Main/NetworkGrid.h"
#include "App/Main/NodeChangeProblems.h"
#include "MainWindowFixture.h"
#include "common/WindowUser.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Runs the network grid in a real main window, with mouse gestures for input and the node model as
// the main thing checked. The set-up loads a site and brings the network page to the front; a test
// then chooses a palette type or none, sweeps from one address to another, and compares the
// model's addresses, the grid's selection and the node tabs with what they were before. The tests
// of the type-change check reuse this set-up but mostly call the form directly, with a hook
// answering its modal dialog.
class NetworkGrid : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        Start(site);
        window->resize(1600, 1200);
        window->PageControlMain()->setCurrentIndex(TFormMain::mpNetworkView);
        QCoreApplication::processEvents();
    }

    TNodeGrid *Grid() const { return window->NodeGrid(); }
    QPoint At(int pAddress) const
    {
        const QPoint cell = Grid()->CellOf(pAddress);
        return Grid()->CellRect(cell.x(), cell.y()).center();
    }
    // Takes addresses, not cells, and pFrom may be the higher one. The modifiers decide what the
    // gesture means: none places or selects, Ctrl alters the selection, Alt moves a node.
    void Sweep(int pFrom, int pTo, Qt::KeyboardModifiers pModifiers = {})
    {
        WindowUser::SweepCells(Grid(), Grid()->CellOf(pFrom), Grid()->CellOf(pTo), pModifiers);
    }
    // Chooses the palette's node type with that description (none for an empty text).
    void Choose(const QString &pType)
    {
        for (int tab = 0; tab < window->TabControlNodeClasses()->count(); ++tab) {
            window->TabControlNodeClasses()->setCurrentIndex(tab);
            // The buttons are read again after each change of tab, so the search covers every node
            // class and not just the tab that was open.
            for (QAbstractButton *button : window->NodeTypeButtons()->buttons())
                if (button->text() == pType) {
                    button->setChecked(true);
                    return;
                }
        }
        // Reached only when no tab has a button with that text. A failed ASSERT here leaves only
        // this helper, so the calling test runs on and needs its own check where the choice
        // matters.
        ASSERT_TRUE(pType.isEmpty()) << pType.toStdString();
    }
    // Keeps the model's own order, so a comparison with a sorted list also checks that nodes stand
    // in ascending address order.
    QList<int> Addresses() const
    {
        QList<int> ids;
        for (int i = 0; i < Nodes()->NodeCount(); ++i)
            ids.append(Nodes()->GetNode(i)->ID());
        return ids;
    }
};

TEST_F(NetworkGrid, ACellStandsForItsRowTimesTheColumnsPlusItsColumnPlusOne)
{
    EXPECT_EQ(Grid()->ColCount(), 10);
    // Column comes first: 2 * 10 + 3 + 1 = 24. Back again, 23 / 10 gives row 2 and 23 % 10 gives
    // column 3.
    EXPECT_EQ(Grid()->Address(3, 2), 24);
    EXPECT_EQ(Grid()->CellOf(24), QPoint(3, 2));
    // Adding 9 before dividing rounds up, so a last row that is only partly filled still counts:
    // 11 panels would need 2 rows, 10 only 1.
    EXPECT_EQ(Grid()->RowCount(), (window->Definitions()->MaxPanelsInSystem() + 9) / 10);
}

TEST_F(NetworkGrid, SweepingWithATypeChosenAddsNodesOfThatTypeAsOneUndoStep)
{
    const QList<int> before = Addresses();
    // Address 5 must be free, or the sweep might add nothing and the undo check would prove
    // little.
    ASSERT_FALSE(before.contains(5));
    Choose(QStringLiteral("BP-4 Four Loop Panel"));
    ASSERT_NE(window->ChosenNodeType(), nullptr);
    // Swept backwards on purpose: 8 to 5 must cover the same addresses as 5 to 8.
    Sweep(8, 5);
    QList<int> expected = before;
    // An address in the range that already had a node is expected once only, as sweeping must not
    // double it.
    for (int a = 5; a <= 8; ++a)
        if (!expected.contains(a))
            expected.append(a);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Addresses(), expected);
    EXPECT_EQ(Nodes()->NodeWithID(6)->NodalType()->TypeDescription(), QStringLiteral("BP-4 Four Loop Panel"));
    EXPECT_EQ(window->TabControlPanels()->count(), Nodes()->NodeCount());
    EXPECT_EQ(Grid()->Selection(), (QSet<int>{5, 6, 7, 8}));
    // A single undo has to take back every node the sweep added, not just the last.
    window->ActionUndo()->trigger();
    EXPECT_EQ(Addresses(), before);
}

TEST_F(NetworkGrid, SweepingWithoutATypeSelectsAndCtrlSweepingRemovesFromTheSelection)
{
    const QList<int> before = Addresses();
    Sweep(11, 16);
    EXPECT_EQ(Grid()->Selection(), (QSet<int>{11, 12, 13, 14, 15, 16}));
    Sweep(13, 14, Qt::ControlModifier);
    EXPECT_EQ(Grid()->Selection(), (QSet<int>{11, 12, 15, 16}));
    // Ctrl toggles: 13 and 14 were selected and dropped out, while 20 was not selected and comes
    // in.
    Sweep(20, 20, Qt::ControlModifier);
    EXPECT_EQ(Grid()->Selection(), (QSet<int>{11, 12, 15, 16, 20}));
    EXPECT_EQ(Addresses(), before);
}

TEST_F(NetworkGrid, AltDraggingANodeOntoAnEmptyAddressMovesItThere)
{
    // The pointer is kept across the move, so the checks below show that the same node object
    // changed its address and was not replaced by a copy.
    tBrelmNode *node = Nodes()->NodeWithID(3);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(Nodes()->NodeWithID(5), nullptr);
    const QString name = node->Name()->Value();
    Sweep(3, 5, Qt::AltModifier);
    EXPECT_EQ(node->ID(), 5);
    EXPECT_EQ(Nodes()->NodeWithID(3), nullptr);
    // Looked up after the move, because a new address can change the node's place in the list, and
    // the tabs follow that order.
    const int tab = Nodes()->IndexOf(node);
    EXPECT_EQ(window->TabControlPanels()->tabText(tab), QStringLiteral("[5]") + name);
    EXPECT_EQ(Grid()->Selection(), QSet<int>{5});
    // -1 means that no drag is under way; the finished gesture must not leave its start address
    // behind.
    EXPECT_EQ(Grid()->DragStart(), -1);
}

// The palette offers the node types that have an image, the shipped empty space among them.
TEST_F(NetworkGrid, ThePaletteOffersTheTypesWithAnImage)
{
    QStringList offered;
    for (int tab = 0; tab < window->TabControlNodeClasses()->count(); ++tab) {
        window->TabControlNodeClasses()->setCurrentIndex(tab);
        for (QAbstractButton *button : window->NodeTypeButtons()->buttons())
            offered.append(button->text());
    }
    EXPECT_TRUE(offered.contains(QStringLiteral("BP-2 Two Loop Panel")));
    EXPECT_TRUE(offered.contains(QStringLiteral("BR-1 Network Repeater")));
    EXPECT_TRUE(offered.contains(QStringLiteral("Empty Space")));
}

// The empty space chosen in the palette takes the swept nodes away (one undo step) and
// makes no node where there is none.
TEST_F(NetworkGrid, SweepingWithTheEmptySpaceRemovesTheNodes)
{
    const QList<int> before = Addresses();
    ASSERT_FALSE(before.contains(5));
    ASSERT_FALSE(before.contains(6));
    Choose(QStringLiteral("BP-4 Four Loop Panel"));
    Sweep(5, 5);
    ASSERT_NE(Nodes()->NodeWithID(5), nullptr);
    // Counted after node 5 was placed. The sweep over 5 and 6 then meets one node, so exactly one
    // tab goes.
    const int tabs = window->TabControlPanels()->count();
    Choose(QStringLiteral("Empty Space"));
    Sweep(5, 6);
    EXPECT_EQ(Addresses(), before);
    EXPECT_EQ(window->TabControlPanels()->count(), tabs - 1);
    // Undoes the removal only: node 5 is back, and the earlier step that placed it still stands.
    window->ActionUndo()->trigger();
    EXPECT_NE(Nodes()->NodeWithID(5), nullptr);
    EXPECT_EQ(Nodes()->NodeWithID(6), nullptr);
}

// --- the check before a node changes type

class NodeChangeProblems : public NetworkGrid {
protected:
    // Searches class by class and returns the first match, or null when no type has that
    // description, so callers assert the result before using it.
    tNodalType *Type(const QString &pDescription) const
    {
        const tNodalClassList *classes = window->Definitions()->NodalInfo()->NodalClassList();
        for (int c = 0; c < classes->NodalClassCount(); ++c)
            for (int t = 0; t < classes->GetNodalClass(c)->NodeTypeCount(); ++t)
                if (classes->GetNodalClass(c)->GetNodeType(t)->TypeDescription() == pDescription)
                    return classes->GetNodalClass(c)->GetNodeType(t);
        return nullptr;
    }
    TFormNodeChangeProblems *Form() const { return window->FormNodeChangeProblems(); }
};

TEST_F(NodeChangeProblems, ANodeKeepingItsTypeHasNoProblemAndNothingIsShown)
{
    tBrelmNode *node = Nodes()->GetNode(0);
    int shown = 0;
    // Would reject the dialog if it opened. A true result with a count of 0 therefore shows that
    // Execute agreed without asking.
    ModalExec::TScopedHook hook([&](QDialog *) { return ++shown, int(QDialog::Rejected); });
    EXPECT_TRUE(Form()->Execute(node, node->NodalType()));
    EXPECT_EQ(shown, 0);
}

// A site that holds the most nodes of the new type cannot take one more: the user cannot
// proceed, and ignoring similar problems does not pass it.
TEST_F(NodeChangeProblems, TheMostNodesOfTheNewTypeCannotBeProceededOver)
{
    tNodalType *eightLoops = Type(QStringLiteral("BP-8 Eight Loop Panel"));
    ASSERT_NE(eightLoops, nullptr);
    const int most = eightLoops->MaxEntriesInSystem();
    // The count of that type ends the loop, not the address: occupied addresses are skipped and
    // the search goes on until the site holds the most allowed.
    for (int address = 20; Nodes()->NodeCountOfType(eightLoops) < most; ++address)
        if (!Nodes()->NodeWithID(address))
            Nodes()->CreateNode(address, eightLoops);
    tBrelmNode *node = Nodes()->GetNode(0);
    ASSERT_NE(node->NodalType(), eightLoops);
    // Ignored beforehand, so the problem still being reported below shows that this one cannot be
    // waived.
    Form()->IgnoreIncompatibility(nti_Max_Devices_of_this_type_aready_fitted);
    Form()->IgnoreIncompatibility(7); // beyond the enumeration: nothing
    EXPECT_EQ(Form()->CanChangeNodeType(node, eightLoops),
              tNodeTypeIncompatibilities(nti_Max_Devices_of_this_type_aready_fitted));
    // Starts as true so that the test also fails if the dialog never opens and the hook never sets
    // it.
    bool proceedEnabled = true;
    ModalExec::TScopedHook hook([&](QDialog *) {
        proceedEnabled = Form()->BitBtnProceedAnyway()->isEnabled() || Form()->CheckBoxIgnoreSimilarProblems()->isEnabled();
        EXPECT_EQ(Form()->MemoProblemsDetected()->toPlainText(), QStringLiteral("Max Devices of this type aready fitted"));
        // One problem shows the singular label and hides the plural one.
        EXPECT_FALSE(Form()->LabelFollowingProblemDetected()->isHidden());
        EXPECT_TRUE(Form()->LabelFollowingProblemsDetected()->isHidden());
        EXPECT_EQ(Form()->EditAddress()->text(), QString::number(node->ID()));
        EXPECT_EQ(Form()->EditNewType()->text(), QStringLiteral("BP-8 Eight Loop Panel"));
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(Form()->Execute(node, eightLoops));
    EXPECT_FALSE(proceedEnabled);

    // Sweeping the node with that type chosen leaves it as it was.
    const tNodalType *before = node->NodalType();
    Choose(QStringLiteral("BP-8 Eight Loop Panel"));
    // A sweep of one cell. The hook above is still in force, so a dialog opened by this sweep
    // would be rejected too.
    Sweep(node->ID(), node->ID());
    EXPECT_EQ(node->NodalType(), before);
}

// The fixture's first node has devices on its A-Bus loop and on normal loops 1 and 2: a type
// with fewer loops and no A-Bus cannot take them, a type with room for them can.
TEST_F(NodeChangeProblems, PopulatedLoopsAndABusDevicesTheNewTypeLacksAreProblems)
{
    tBrelmNode *node = Nodes()->GetNode(0);
    const tFittedDevices fitted = FittedDevices(node);
    EXPECT_EQ(fitted.PopulatedNormalLoops, (QList<int>{1, 2}));
    EXPECT_TRUE(fitted.ABusDevices);

    tNodalType *repeater = Type(QStringLiteral("BR-1 Network Repeater"));
    tNodalType *eightLoops = Type(QStringLiteral("BP-8 Eight Loop Panel"));
    ASSERT_NE(repeater, nullptr);
    ASSERT_NE(eightLoops, nullptr);
    // Loop 2 is populated, so a type with fewer than 2 loops is sure to lack room for it.
    ASSERT_LT(repeater->MaxLoops(), 2);
    ASSERT_FALSE(repeater->ShowA_Bus());
    ASSERT_EQ(eightLoops->MaxLoops(), 8);
    ASSERT_TRUE(eightLoops->ShowA_Bus());
    EXPECT_EQ(Form()->CanChangeNodeType(node, repeater),
              tNodeTypeIncompatibilities(nti_Has_Populated_Normal_Loops) | nti_Has_A_Bus_Devices);
    EXPECT_FALSE(Form()->CanChangeNodeType(node, eightLoops)); // it shows an A-Bus

    QString shown;
    ModalExec::TScopedHook hook([&](QDialog *) {
        shown = Form()->MemoProblemsDetected()->toPlainText();
        EXPECT_FALSE(Form()->LabelFollowingProblemsDetected()->isHidden());
        EXPECT_TRUE(Form()->BitBtnProceedAnyway()->isEnabled());
        // Ticking the box and accepting does two things: Execute returns true this time, and both
        // problems are left out of later checks.
        Form()->CheckBoxIgnoreSimilarProblems()->setChecked(true);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(Form()->Execute(node, repeater));
    EXPECT_EQ(shown, QStringLiteral("Has Populated Normal Loops\nHas A Bus Devices"));
    // Ignored from now on, until cleared.
    EXPECT_FALSE(Form()->CanChangeNodeType(node, repeater));
    // Also needed for the last check: with the problem still ignored, its flag would be absent
    // whether or not the devices were gone.
    Form()->ClearIgnoredIncompatibilities();
    EXPECT_TRUE(Form()->CanChangeNodeType(node, repeater));

    // Once its devices are gone the node may change.
    node->ClearDevices();
    EXPECT_EQ(FittedDevices(node).PopulatedNormalLoops, QList<int>());
    EXPECT_FALSE(Form()->CanChangeNodeType(node, repeater).testFlag(nti_Has_Populated_Normal_Loops));
}

} // namespace
