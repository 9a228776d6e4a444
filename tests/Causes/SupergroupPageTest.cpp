// The "Component Groups" page of the supergroup editor, for output and input supergroups
// alike: the children grids with their marks, clicks that add and take away children,
// "Add All" and "Remove All", the grids following the active supergroup, and the refused
// deletion of a child. The site's own lists serve: groups "Lobby", "Stairs" and "lobby"
// (a duplicate name), supergroups 1 to 4 where 1 holds 2, which holds 3, and 1 holds
// "Lobby".
#include "Frames/DialogAnswers.h"
#include "Frames/FormLoadErrors.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/Supergroups.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Platform/ModalExec.h"
#include "common/SiteFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Every test runs twice, once for output and once for input supergroups. Both pairs of lists are
// held through their common base tBrelmGlobalArray, so the test bodies need not know which kind
// they work on.
class SupergroupPage : public SiteTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        const bool input = GetParam();
        groups = input ? static_cast<tBrelmGlobalArray *>(site->CauseAndEffects()->InputGroups())
                       : static_cast<tBrelmGlobalArray *>(site->CauseAndEffects()->OutputGroups());
        supers = input ? static_cast<tBrelmGlobalArray *>(site->InputSuperGroupList())
                       : static_cast<tBrelmGlobalArray *>(site->SuperGroupList());
        for (const char *name : {"Lobby", "Stairs", "lobby"})
            groups->AddObject(QString::fromLatin1(name), true);
        for (int i = 1; i <= 4; ++i)
            supers->AddObject(QStringLiteral("Super %1").arg(i), true);
        ASSERT_TRUE(Super(1)->AddSupergroup(Object(supers, 2)));
        ASSERT_TRUE(Super(2)->AddSupergroup(Object(supers, 3)));
        Super(1)->GroupChildren()->AddGroup(Object(groups, 1));
        // The history is emptied once the children are in place, so a test's Undo can't reach back
        // into the setup.
        undo.Clear();
        supers->SetEditorFrame(&frame);
        supers->SetActiveChildObject(Object(supers, 1));
    }
    void TearDown() override
    {
        // The frame is a member of this fixture and is destroyed before the site in the base
        // class, so the list has to let go of it first.
        supers->SetEditorFrame(nullptr);
        groups->SetEditorFrame(nullptr);
    }

    // Tests count objects from 1, as their names do: Object(supers, 2) is "Super 2", at position
    // 1.
    static tBrelmGlobalObject *Object(const tBrelmGlobalArray *pList, int pNumber)
    {
        return pList->GetGlobalObject(pNumber - 1);
    }
    // Both kinds of supergroup offer tSupergroupMembers, which the cast looks for at run time. For
    // any other object it gives null.
    tSupergroupMembers *Super(int pNumber) const
    {
        return dynamic_cast<tSupergroupMembers *>(Object(supers, pNumber));
    }
    TKovGeneralGrid *GroupGrid() const { return frame.KovGeneralGridGroups(); }
    TKovGeneralGrid *SuperGrid() const { return frame.KovGeneralGridSupergroups(); }
    // The present column from row 1 down.
    static QString Marks(const TKovGeneralGrid *pGrid)
    {
        // One character a row, so "100" means that only the first group is a child. An empty cell
        // adds nothing, and the string is then shorter than the grid.
        QString marks;
        for (int row = 1; row < pGrid->RowCount(); ++row)
            marks += pGrid->Cell(1, row);
        return marks;
    }
    // Reads column 0 from row 1, because row 0 is kept for the titles.
    static QStringList Names(const TKovGeneralGrid *pGrid)
    {
        QStringList names;
        for (int row = 1; row < pGrid->RowCount(); ++row)
            names.append(pGrid->Cell(0, row));
        return names;
    }
    // The children's names: groups, then supergroups.
    static QStringList Children(const tSupergroupMembers *pSuper)
    {
        QStringList names;
        for (const tGroupPointerList *children : {pSuper->GroupChildren(), pSuper->SupergroupChildren()})
            for (int i = 0; i < children->Count(); ++i)
                names.append(children->GetGroup<tBrelmGlobalObject>(i)->Name());
        return names;
    }
    // A click on a cell, as the grid asks the cell's selection.
    static void Click(TKovGeneralGrid *pGrid, int pCol, int pRow) { pGrid->SetCurrent(pCol, pRow); }

    tBrelmGlobalArray *groups = nullptr;
    tBrelmGlobalArray *supers = nullptr;
    TFrameSupergroupEditor frame;
};

// The value false stands for output and true for input. The function turns it into the end of the
// test's name, so a failure reads "/Output" or "/Input" instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Kinds, SupergroupPage, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &pInfo) {
                             return std::string(pInfo.param ? "Input" : "Output");
                         });

TEST_P(SupergroupPage, TheGridsShowTheChildrenAndWhatCannotBeAdded)
{
    EXPECT_EQ(Names(GroupGrid()), (QStringList{"Lobby", "Stairs", "lobby"}));
    EXPECT_EQ(Names(SuperGrid()), (QStringList{"Super 1", "Super 2", "Super 3", "Super 4"}));
    for (TKovGeneralGrid *grid : {GroupGrid(), SuperGrid()})
        for (int col = 0; col < 2; ++col)
            EXPECT_EQ(grid->Cell(col, 0), QString()) << "the frame's titles show";
    EXPECT_EQ(GroupGrid()->Editor(0)->Titles().value(0), "Group");
    EXPECT_EQ(SuperGrid()->Editor(0)->Titles().value(0), "Supergroup");
    // Names are compared without regard to case, and both rows of the pair are marked, not just
    // the later one. "Stairs" between them stays clear.
    EXPECT_EQ(GroupGrid()->ErrorText(0, 1), "Duplicate Name");
    EXPECT_EQ(GroupGrid()->ErrorText(0, 3), "Duplicate Name");
    EXPECT_FALSE(GroupGrid()->Error(0, 2));

    // "3": the supergroup itself and every one that holds it, at any depth.
    const struct {
        int active;
        // Only direct children count: supergroup 1 holds "Lobby" itself and shows "100", while the
        // others hold no group.
        const char *groupMarks;
        // One character for each of the supergroups 1 to 4: "1" is a direct child and "0" one that
        // can be added. With 2 active, 1 holds it and 2 is itself, 3 is its child and 4 is free,
        // which gives "3310". With 1 active, 3 is reached only through 2 and so still shows "0".
        const char *superMarks;
    } cases[] = {{1, "100", "3100"}, {2, "000", "3310"}, {3, "000", "3330"}, {4, "000", "0003"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.active);
        supers->SetActiveChildObject(Object(supers, c.active));
        EXPECT_EQ(Marks(GroupGrid()), c.groupMarks);
        EXPECT_EQ(Marks(SuperGrid()), c.superMarks);
    }

    // Without groups the grid keeps one empty row.
    Super(1)->ClearAllGroups();
    // A highest index of -1 empties the list. The page is then told to show itself again, as the
    // groups changed without going through it.
    groups->SetMax(-1);
    supers->ShowEditors();
    EXPECT_EQ(GroupGrid()->RowCount(), 2);
    EXPECT_EQ(Names(GroupGrid()), QStringList{QString()});
    EXPECT_EQ(Marks(GroupGrid()), QString());
    EXPECT_FALSE(GroupGrid()->Error(0, 1));
    undo.Clear();
    // The empty row has no group behind it, so a click there must leave nothing to undo.
    Click(GroupGrid(), 1, 1);
    EXPECT_FALSE(undo.CanUndo());
}

TEST_P(SupergroupPage, AClickAddsOrTakesAwayAChildInOneUndoStep)
{
    const struct {
        bool supergroups;
        int row;
        const char *marks;
        QStringList children;
    } cases[] = {
        {false, 2, "110", {"Lobby", "Stairs", "Super 2"}},
        {false, 1, "010", {"Stairs", "Super 2"}},
        {true, 2, "3000", {"Stairs"}},
        {true, 4, "3001", {"Stairs", "Super 4"}},
    };
    // The cases build on each other, since each ends with a Redo that leaves its change in place.
    // From "Lobby" and "Super 2", row 2 adds "Stairs", row 1 takes "Lobby" away, and then "Super
    // 2" goes and "Super 4" comes. Reordering them would break the expected marks.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        TKovGeneralGrid *grid = c.supergroups ? SuperGrid() : GroupGrid();
        const QString before = Marks(grid);
        const QStringList childrenBefore = Children(Super(1));
        // With the history empty before the click, one Undo that leaves nothing more to undo
        // proves that the click made a single step.
        undo.Clear();
        Click(grid, 1, c.row);
        EXPECT_EQ(Marks(grid), c.marks);
        EXPECT_EQ(Children(Super(1)), c.children);
        undo.Undo();
        EXPECT_EQ(Marks(grid), before) << "one step, and the grid follows";
        EXPECT_EQ(Children(Super(1)), childrenBefore);
        EXPECT_FALSE(undo.CanUndo());
        undo.Redo();
        // Redo has to bring back the marks as well as the children, so the grid must follow
        // changes it did not start.
        EXPECT_EQ(Marks(grid), c.marks);
        EXPECT_EQ(Children(Super(1)), c.children);
    }

    // A "3" cell and the name column do nothing.
    undo.Clear();
    // Row 1 is "Super 1", the active supergroup itself. Column 0 holds names, so a click there
    // only moves the selection.
    Click(SuperGrid(), 1, 1);
    Click(GroupGrid(), 0, 2);
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(Children(Super(1)), (QStringList{"Stairs", "Super 4"}));
}

TEST_P(SupergroupPage, AnAdditionThatWouldCloseACycleIsRefusedAlsoWhenTheGridIsBehind)
{
    supers->SetActiveChildObject(Object(supers, 4));
    ASSERT_EQ(Marks(SuperGrid()), "0003");
    // Behind the grid's back 3 takes 4: 4 may no longer take 1, 2 or 3.
    ASSERT_TRUE(Super(3)->AddSupergroup(Object(supers, 4)));
    // The grid still offers 1, 2 and 3, as the change was made on a supergroup that is not the
    // active one.
    ASSERT_EQ(Marks(SuperGrid()), "0003");
    undo.Clear();
    // The cell shows "0", yet 1 now holds 4 by way of 2 and 3. The click must therefore check the
    // children as they are now and not trust the mark.
    Click(SuperGrid(), 1, 1);
    EXPECT_EQ(Children(Super(4)), QStringList());
    // The refused click also renews the marks: all four supergroups now contain 4 or are 4.
    EXPECT_EQ(Marks(SuperGrid()), "3333");
    EXPECT_FALSE(undo.CanUndo());
}

TEST_P(SupergroupPage, AddAllSkipsTheContainersAndRemoveAllEmpties)
{
    supers->SetActiveChildObject(Object(supers, 3));
    // The second round finds everything present already and must add nothing. Supergroups 1 and 2
    // hold 3 and are skipped, as is 3 itself, so only "Super 4" comes in.
    for (int i = 0; i < 2; ++i) {
        frame.BitBtnAddAllSupergroups()->click();
        frame.BitBtnAddAllGroups()->click();
    }
    EXPECT_EQ(Children(Super(3)), (QStringList{"Lobby", "Stairs", "lobby", "Super 4"})) << "none twice";
    EXPECT_EQ(Marks(SuperGrid()), "3331");
    EXPECT_EQ(Marks(GroupGrid()), "111");

    frame.BitBtnRemoveAllGroups()->click();
    EXPECT_EQ(Marks(GroupGrid()), "000");
    frame.BitBtnRemoveAllSupergroups()->click();
    EXPECT_EQ(Children(Super(3)), QStringList());
    EXPECT_EQ(Marks(SuperGrid()), "3330");
    // The steps come back in reverse order: the supergroups were removed last, so the first Undo
    // returns "Super 4" and the second the three groups.
    undo.Undo();
    EXPECT_EQ(Children(Super(3)), QStringList{"Super 4"}) << "one step each";
    EXPECT_EQ(Marks(SuperGrid()), "3331");
    undo.Undo();
    EXPECT_EQ(Marks(GroupGrid()), "111");
}

TEST_P(SupergroupPage, SelectingAnotherSupergroupMovesTheGridsAndButtons)
{
    supers->SetActiveChildObject(Object(supers, 2));
    // The grids belong to one supergroup at a time: the former one must lose its editors when the
    // next gets them, or one click would reach both.
    EXPECT_EQ(Super(1)->GroupChildrenEditor(), nullptr);
    EXPECT_EQ(Super(2)->SuperGroupChildrenEditor(), SuperGrid());
    frame.BitBtnAddAllGroups()->click();
    // Row 3 is "Super 3", which 2 already holds, so this click takes it away and leaves only the
    // three groups.
    Click(SuperGrid(), 1, 3);
    EXPECT_EQ(Children(Super(2)), (QStringList{"Lobby", "Stairs", "lobby"}));
    EXPECT_EQ(Children(Super(1)), (QStringList{"Lobby", "Super 2"}));
    // Checked only where the list is a tOutputGroups; for any other list the cast gives null and
    // the check is passed over.
    if (auto *outputs = dynamic_cast<tOutputGroups *>(supers)) {
        EXPECT_EQ(outputs->OutputGroupFrame(), nullptr) << "no output group frame";
    }

    // Let go of, the frame's controls reach no supergroup.
    supers->SetEditorFrame(nullptr);
    EXPECT_EQ(Super(2)->GroupChildrenEditor(), nullptr);
    // The button and the grid still exist and can be clicked, but they no longer lead to
    // supergroup 2, whose children have to stay.
    frame.BitBtnRemoveAllGroups()->click();
    Click(GroupGrid(), 1, 1);
    EXPECT_EQ(Children(Super(2)), (QStringList{"Lobby", "Stairs", "lobby"}));
}

TEST_P(SupergroupPage, AGroupOrSupergroupThatASupergroupHoldsIsNotDeleted)
{
    TFrameGlobalObjectEditor groupFrame;
    groups->SetEditorFrame(&groupFrame);
    const struct {
        tBrelmGlobalArray *list;
        int number;
        const char *message;
    } cases[] = {{groups, 1, "Cannot Delete Lobby - Object in Supergroup"},
                 {supers, 2, "Cannot Delete Super 2 - Object in Supergroup"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        QString shown;
        c.list->SetActiveChildObject(Object(c.list, c.number));
        {
            // The refusal opens a modal dialog that would wait for an answer. The hook presses its
            // button, and the callback reads the message while the form is still there. The inner
            // braces limit the hook to this one deletion.
            const ModalExec::TScopedHook hook(DialogAnswers::Press("BitBtnContinue", [&shown](QDialog *) {
                shown = FormLoadErrors().MemoLoadErrors()->toPlainText();
            }));
            c.list->DeleteSelected();
        }
        EXPECT_EQ(shown, c.message);
        // A refused deletion leaves the list at its full length: three groups or four supergroups.
        EXPECT_EQ(c.list->Count(), c.list == groups ? 3 : 4);
    }
    // Free, it goes.
    groups->SetActiveChildObject(Object(groups, 2));
    groups->DeleteSelected();
    EXPECT_EQ(groups->Count(), 2);
    // The page belongs to the supergroups' list, so it is shown again to drop the deleted group's
    // row.
    supers->ShowEditors();
    EXPECT_EQ(Names(GroupGrid()), (QStringList{"Lobby", "lobby"}));
}

} // namespace
