// A site-wide list in its editor frame: the object grid with its marks, typing into it,
// block addition and deletion that references refuse. Dialogs are answered by the tests.
#include "CausesFixture.h"

#include "Frames/DialogAnswers.h"
#include "Frames/FormBlockAddition.h"
#include "Frames/FormLoadErrors.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Frames/FrameErrorList.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Platform/ExceptionBoundary.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Each test fills a list, binds it to the one editor frame and then reads the grid back as plain
// text. Row 0 is the title, object i stands in row i + 1 and the last row is the blank one. Column
// 0 holds the selection mark, 1 the name, 2 the ID, and column 3 + p the node at position p, so
// column 4 is panel N3.
class ListEditor : public CausesTest {
protected:
    // A test may have installed a sink that captures its own local message list by reference. That
    // list is gone once the test body returns, so the sink is emptied before the base class takes
    // the site down.
    void TearDown() override
    {
        ExceptionBoundary::SetMessageSink({});
        CausesTest::TearDown();
    }

    // The grid belongs to the frame, not to the list: binding a second list shows that one in the
    // same grid, as the block addition test does when it goes from zones to modes.
    TKovGeneralGrid *Bind(tBrelmGlobalArray *pList)
    {
        pList->SetEditorFrame(&frame);
        return frame.KovGeneralGridGlobal();
    }
    TKovGeneralGrid *Grid() const { return frame.KovGeneralGridGlobal(); }
    // Takes in every column, so callers cut the front off: mid(1) drops the selection mark, mid(3)
    // leaves just the panel cells.
    QStringList Row(int pRow) const
    {
        QStringList cells;
        for (int col = 0; col < Grid()->ColCount(); ++col)
            cells.append(Grid()->Cell(col, pRow));
        return cells;
    }
    QStringList Names(const tBrelmGlobalArray *pList) const
    {
        QStringList names;
        for (int i = 0; i < pList->Count(); ++i)
            names.append(pList->GetGlobalObject(i)->Name());
        return names;
    }
    // A user's click on a cell.
    void Click(int pCol, int pRow) { Grid()->SetCurrent(pCol, pRow); }

    TFrameGlobalObjectEditor frame;
};

TEST_F(ListEditor, TheGridShowsOneRowPerObjectAndOneColumnPerPanel)
{
    // The three zones are chosen to part the rules. East and West share ID 5 but no panel; East
    // and EAST match in name when case is ignored, also without a common panel; and 21 is one past
    // the zone kind's highest legal address, 20.
    Add(zones, QStringLiteral("East"), 5, {0, 1});
    Add(zones, QStringLiteral("West"), 5, {2, 3});
    Add(zones, QStringLiteral("EAST"), 21, {2});
    Bind(zones);
    // Three fixed columns (mark, name, ID) and four nodes; below, three objects with the title row
    // and the blank row.
    EXPECT_EQ(Grid()->ColCount(), 3 + 4);
    EXPECT_EQ(Grid()->RowCount(), 3 + 2);
    EXPECT_EQ(Row(0).mid(3), (QStringList{"N1", "N3", "N7", "N12"}));
    EXPECT_EQ(Row(1).mid(1), (QStringList{"East", "5", "1", "1", "0", "0"}));
    EXPECT_EQ(Row(4).mid(1), (QStringList{"", "", "0", "0", "0", "0"})) << "the blank row for adding";
    // Names clash across the whole list, whatever the panels, whereas the equal IDs in rows 1 and
    // 2 count as duplicates once a panel has both.
    EXPECT_EQ(Grid()->ErrorText(1, 1), QStringLiteral("Duplicate Name"));
    EXPECT_EQ(Grid()->ErrorText(1, 2), QString());
    EXPECT_EQ(Grid()->ErrorText(2, 1), QString()) << "the same ID on disjoint panels";
    EXPECT_EQ(Grid()->ErrorText(2, 3), QStringLiteral("Illegal ID"));
    EXPECT_TRUE(Grid()->Error(2, 3));

    // Clicking West's cell of panel N3 registers it there: both fives now share a panel.
    Click(4, 2);
    // Column 4 is position 1 and row 2 is object 1. The click makes West the active object as well
    // as changing its panels.
    EXPECT_EQ(zones->ActiveChildObject(), zones->GetGlobalObject(1));
    EXPECT_TRUE(zones->GetGlobalObject(1)->ValidOnPanel(Node(1)));
    EXPECT_EQ(Grid()->Cell(4, 2), QStringLiteral("1"));
    // Both rows are marked, though just West was changed: East is on N3 already, so its own mark
    // has to follow.
    EXPECT_EQ(Grid()->ErrorText(2, 1), QStringLiteral("Duplicate ID"));
    EXPECT_EQ(Grid()->ErrorText(2, 2), QStringLiteral("Duplicate ID"));
    // Again: it leaves the panel.
    Click(4, 2);
    EXPECT_FALSE(zones->GetGlobalObject(1)->ValidOnPanel(Node(1)));
    EXPECT_EQ(Grid()->ErrorText(2, 1), QString());

    // A renamed object changes the marks of the rows it matched.
    zones->GetGlobalObject(2)->SetName(QStringLiteral("North"));
    // The name was set on the object itself, not through the grid, and the bound grid still
    // follows. Row 1 loses its mark because EAST was the one name it matched.
    EXPECT_EQ(Grid()->Cell(1, 3), QStringLiteral("North"));
    EXPECT_EQ(Grid()->ErrorText(1, 1), QString());
    EXPECT_FALSE(Grid()->Error(1, 1));

    // A name read with a double quote, which no panel record can carry, is marked.
    zones->GetGlobalObject(1)->SetName(QStringLiteral("West \"B\""));
    // SetName takes the quote and leaves the marking to the grid; typing one into a cell is
    // refused instead, as the next test shows.
    EXPECT_EQ(Grid()->ErrorText(1, 2), QStringLiteral("Double quote not allowed in name"));

    // The panel grid lists the nodes.
    const TKovGeneralGrid *panels = frame.KovGeneralGridGlobalPanelList();
    // A title row and four nodes, so row 4 is position 3, the node with address 12.
    EXPECT_EQ(panels->RowCount(), 5);
    EXPECT_EQ(panels->Cell(0, 4), QStringLiteral("N12"));
    EXPECT_EQ(panels->Cell(1, 4), QStringLiteral("Reception Repeater"));
}

TEST_F(ListEditor, TypingIntoTheBlankRowAddsAnObjectOnEveryPanel)
{
    Add(zones, QStringLiteral("East"), 1, {0});
    Bind(zones);
    // With one zone in the list, row 2 is the blank row. Typing a name there has to make the
    // object, name it, give it an ID and register it on all panels.
    Grid()->DoCellEditChange(1, 2, QStringLiteral("Kitchen"));
    ASSERT_EQ(zones->Count(), 2);
    const tBrelmGlobalObject *kitchen = zones->GetGlobalObject(1);
    EXPECT_EQ(kitchen->Name(), QStringLiteral("Kitchen"));
    EXPECT_EQ(kitchen->IDValue(), 2);
    EXPECT_EQ(zones->ActiveChildObject(), kitchen);
    // The new zone is on all four panels although East is on N1 alone: its panels are not taken
    // from its neighbour.
    EXPECT_EQ(Row(2), (QStringList{"1", "Kitchen", "2", "1", "1", "1", "1"}));
    EXPECT_EQ(Grid()->RowCount(), 4);
    EXPECT_EQ(Row(3).mid(1, 2), (QStringList{"", ""}));
    EXPECT_EQ(Grid()->Cell(0, 1), QStringLiteral("0")) << "only the new row is marked";

    // Making, naming, numbering and registering the zone must fall into one step, or a single Undo
    // would leave a half-made object behind.
    undo.Undo();
    EXPECT_EQ(zones->Count(), 1) << "one undo step";

    // A name with a double quote is refused and the cell shows the name again.
    EXPECT_THROW(Grid()->DoCellEditChange(1, 1, QStringLiteral("Say \"hi\"")), EKovError);
    EXPECT_EQ(zones->GetGlobalObject(0)->Name(), QStringLiteral("East"));
    EXPECT_EQ(Grid()->Cell(1, 1), QStringLiteral("East"));
}

TEST_F(ListEditor, ZeroBasedListsAreEditedInIDsFromOne)
{
    // The modes the site already has would take up IDs and rows, so the list starts empty.
    modes->Clear();
    Add(modes, QStringLiteral("Day"), 0, {0});
    Bind(modes);
    // The stored ID 0 shows as 1. The editor's limits move by the same one, so stored 0 to 3 is
    // typed as 1 to 4, and typing 4 below stores 3.
    EXPECT_EQ(Grid()->Cell(2, 1), QStringLiteral("1"));
    EXPECT_EQ(frame.KovGridEditorID()->MinVal(), 1);
    EXPECT_EQ(frame.KovGridEditorID()->MaxVal(), 4);
    Grid()->DoCellEditChange(2, 1, QStringLiteral("4"));
    EXPECT_EQ(modes->GetGlobalObject(0)->IDValue(), 3);
    EXPECT_EQ(Grid()->Cell(2, 1), QStringLiteral("4"));

    // With every ID taken the blank row takes no new mode.
    for (int id = 0; id <= 2; ++id)
        Add(modes, QStringLiteral("M%1").arg(id), id, {0});
    // The first mode now holds ID 3 and the loop adds 0 to 2, so rows 1 to 4 are taken and row 5
    // is the blank one.
    modes->ShowEditors();
    EXPECT_THROW(Grid()->DoCellEditChange(1, 5, QStringLiteral("Night")), EKovError);
    EXPECT_EQ(modes->Count(), 4);
    // The refused name must not stay in the cell, where it would look like a mode that the list
    // does not hold.
    EXPECT_EQ(Grid()->Cell(1, 5), QString());
}

TEST_F(ListEditor, BlockAdditionNamesObjectsFromATemplateInOneUndoStep)
{
    // The last part below counts the modes after a refused block, which tells something only if
    // there are none to begin with.
    modes->Clear();
    undo.Clear();
    Bind(zones);
    // Builds the hook that fills in the dialog and then presses OK. The inner lambda copies its
    // values because it runs after this one has returned; the template pointer stays good since
    // callers pass string literals.
    const auto answer = [](const char *pTemplate, int pFrom, int pTo) {
        return DialogAnswers::Press("BitBtnOK", [=](QDialog *) {
            FormBlockAddition().EditName()->setText(QString::fromLatin1(pTemplate));
            FormBlockAddition().KovSpinEditFrom()->SetValue(pFrom);
            FormBlockAddition().KovSpinEditTo()->SetValue(pTo);
        });
    };
    {
        // The dialog runs inside click(), which does not return until it is closed, so the hook
        // has to be in place first. The braces take it away again before the next part.
        const ModalExec::TScopedHook hook(answer("P<n>S<n>", 3, 1));
        frame.BitBtnBlockAdd()->click();
    }
    // From 3 to 1 counts downwards, and the first "<n>" alone is replaced: "P<n>S<n>" with 3 gives
    // "P3S<n>".
    EXPECT_EQ(Names(zones), (QStringList{"P3S<n>", "P2S<n>", "P1S<n>"}));
    EXPECT_EQ(Grid()->RowCount(), 5);
    EXPECT_FALSE(zones->BlockAddActive());
    undo.Undo();
    EXPECT_EQ(zones->Count(), 0);

    // Without "<n>" nothing is made.
    QStringList messages;
    // Pressed through the button, a failure ends as a message in this sink. BlockAdd called
    // directly, as further down, lets the EKovError through to the caller.
    ExceptionBoundary::SetMessageSink([&](const QString &pMessage) { messages.append(pMessage); });
    {
        const ModalExec::TScopedHook hook(answer("Zone", 1, 2));
        frame.BitBtnBlockAdd()->click();
    }
    EXPECT_EQ(messages, (QStringList{"Substitution string (<n>) not found. Unable to create block."}));
    EXPECT_EQ(zones->Count(), 0);
    // The flag must drop on the failing path too, not just after a finished block.
    EXPECT_FALSE(zones->BlockAddActive());

    // Cancel makes nothing either; a block larger than the free IDs of a zero-based list
    // is refused as a whole.
    {
        const ModalExec::TScopedHook hook(DialogAnswers::Press("BitBtnCancel"));
        zones->BlockAdd();
    }
    EXPECT_EQ(zones->Count(), 0);
    modes->SetEditorFrame(&frame);
    {
        // Five modes are asked for where the IDs 0 to 3 give room for four. The count of 0
        // afterwards shows that the four that would have fitted are not made either.
        const ModalExec::TScopedHook hook(answer("Mode <n>", 1, 5));
        EXPECT_THROW(modes->BlockAdd(), EKovError);
    }
    EXPECT_EQ(modes->Count(), 0);
}

// Deleting three selected inputs of which the middle one is a zone's disablement trigger.
class Deletion : public ListEditor {
protected:
    // The inputs get IDs 101, 102 and 103, since Count() is read before each Add. The zone's
    // trigger points at Middle, which makes it the one that cannot go. Undo is cleared last, so
    // that a single Undo in a test takes back the deletion and not this preparation.
    void SetUp() override
    {
        ListEditor::SetUp();
        // Numbers no device holds: a device that holds an object's number refers to it.
        for (const char *name : {"Top", "Middle", "Bottom"})
            Add(inputs, QString::fromLatin1(name), inputs->Count() + 101, {0});
        tBrelmGlobalObject *zone = Add(zones, QStringLiteral("Hall"), 1, {0});
        zone->DisablementTrigger()->SetGlobalObject(inputs->GetGlobalObject(1));
        undo.Clear();
        Bind(inputs);
        for (int row = 1; row <= 3; ++row)
            inputs->SelectRow(row);
    }

    // Answers the "Deletion Errors" dialog and keeps what it showed.
    ModalExec::tHook Answer(const char *pButton)
    {
        // Each dialog adds three texts (title, message, memo), so a list of exactly three also
        // proves that the user was asked once.
        return DialogAnswers::Press(pButton, [this](QDialog *pDialog) {
            shown.append(pDialog->windowTitle());
            shown.append(FormLoadErrors().LabelMsg()->text());
            shown.append(FormLoadErrors().MemoLoadErrors()->toPlainText());
        });
    }

    QStringList shown;
};

TEST_F(Deletion, AReferenceRefusesAndTheUserGoesOnWithTheOthers)
{
    {
        const ModalExec::TScopedHook hook(Answer("BitBtnContinue"));
        frame.BitBtnDeleteSelected()->click();
    }
    EXPECT_EQ(Names(inputs), (QStringList{"Middle"}));
    EXPECT_EQ(shown, (QStringList{"Deletion Errors", "Cannot Delete \"Middle\", - Object in use",
                                  "Cannot Delete Middle - Object in use"}));
    ASSERT_EQ(site->ErrorList()->Count(), 1);
    // The entry leads to the zone's trigger, the place that holds the reference, and not to
    // Middle, which is merely kept by it.
    EXPECT_EQ(site->ErrorList()->GetError(0)->ErrorObject(),
              static_cast<TObject *>(zones->GetGlobalObject(0)->DisablementTrigger()));
    EXPECT_EQ(site->PendingErrorFrames().GetFrame(0), frame.FrameErrorList()) << "the list's frame shows them";
    EXPECT_EQ(frame.FrameErrorList()->ErrorList(), site->ErrorList());
    // The title, Middle and the blank row. The object that was kept also loses its selection, so
    // pressing the button again would not try it once more.
    EXPECT_EQ(Grid()->RowCount(), 3);
    EXPECT_FALSE(inputs->RowSelected(1));

    undo.Undo();
    EXPECT_EQ(Names(inputs), (QStringList{"Top", "Middle", "Bottom"})) << "one undo step";
}

TEST_F(Deletion, AbortStopsAndKeepsWhatWasDeleted)
{
    {
        const ModalExec::TScopedHook hook(Answer("BitBtnAbort"));
        inputs->DeleteSelected();
    }
    // Rows are deleted from the bottom up: Bottom is gone by the time Middle is refused, and Abort
    // then leaves Top untouched.
    EXPECT_EQ(Names(inputs), (QStringList{"Top", "Middle"}));
    undo.Undo();
    EXPECT_EQ(Names(inputs), (QStringList{"Top", "Middle", "Bottom"}));
}

TEST_F(Deletion, AnObjectThatIsNotEditableStays)
{
    // Without the trigger nothing refers to Middle any more, so Top's own state is the one reason
    // left for a refusal.
    zones->GetGlobalObject(0)->DisablementTrigger()->SetGlobalObject(nullptr);
    inputs->GetGlobalObject(0)->SetEditable(false);
    {
        const ModalExec::TScopedHook hook(Answer("BitBtnContinue"));
        inputs->DeleteSelected();
    }
    EXPECT_EQ(Names(inputs), (QStringList{"Top"}));
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1], QStringLiteral("Cannot Delete \"Top\", - Object is not editable"));
}

} // namespace

namespace {

// The editor frame on screen, used with the mouse.
class ListEditorOnScreen : public ListEditor {
protected:
    // Mouse events need cells that are laid out and visible, hence the generous size and the wait
    // until the window is really exposed. The list is bound later, in the test body.
    void SetUp() override
    {
        ListEditor::SetUp();
        frame.resize(1400, 700);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    // Sends a real mouse press with its modifier keys, where Click merely moves the current cell.
    // The position is relative to the viewport, which is the widget that gets the event. A failed
    // assertion here leaves this helper, not the calling test.
    void ClickCell(int pCol, int pRow, Qt::KeyboardModifiers pKeys = {})
    {
        const QRect cell = Grid()->CellRect(pCol, pRow);
        ASSERT_FALSE(cell.isEmpty()) << pCol << "," << pRow;
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, pKeys, cell.center());
    }
    // One character for each object, without the title and the blank row: 0 is not selected, 1
    // selected, 2 selected but with a setting that differs from the active object's. "021110" thus
    // has rows 2 to 5 selected, with row 2 differing.
    QString Marks() const
    {
        QString marks;
        for (int row = 1; row < Grid()->RowCount() - 1; ++row)
            marks += Grid()->Cell(0, row);
        return marks;
    }
    // Null while the page has no properties, so a test asserts on it before its first use.
    TKovVariableEditor *DisablementRow() const
    {
        TKovVariableEditorList *page = frame.KovVariableEditorListProperties();
        return page->Count() > 0 ? page->GetEditor(0) : nullptr;
    }
    // All three signs must be there together; a false result says that at least one is missing,
    // not that the row looks plain.
    static bool LooksDifferent(const TKovVariableEditor *pRow)
    {
        return pRow->LabelFont().bold() && pRow->LabelFont().italic() && pRow->LabelColor() == QColor(Qt::red);
    }
};

TEST_F(ListEditorOnScreen, ShiftAndCtrlClicksSelectRowsAndALabelClickCopiesTheSettingToThem)
{
    tBrelmGlobalObject *first = Add(inputs, QStringLiteral("First"), 1, {0});
    tBrelmGlobalObject *second = Add(inputs, QStringLiteral("Second"), 2, {0});
    for (int i = 1; i <= 6; ++i)
        Add(zones, QStringLiteral("Z%1").arg(i), i, {0, 1});
    zones->GetGlobalObject(1)->DisablementTrigger()->SetGlobalObject(first);
    undo.Clear();
    Bind(zones);

    ClickCell(0, 2);
    EXPECT_EQ(zones->ActiveChildObject(), zones->GetGlobalObject(1));
    EXPECT_EQ(Marks(), QStringLiteral("010000"));
    ASSERT_NE(DisablementRow(), nullptr);
    EXPECT_EQ(DisablementRow()->LabelText(), QStringLiteral("Disablement Activates:"));
    EXPECT_EQ(DisablementRow()->Text(), QStringLiteral("First"));

    // Shift: rows 2 to 5, the last one active; row 2 differs from it.
    ClickCell(0, 5, Qt::ShiftModifier);
    // Z5 has no trigger and Z2 has First. The row shows the active object's value, and its look
    // tells that the selection does not agree.
    EXPECT_EQ(zones->ActiveChildObject(), zones->GetGlobalObject(4));
    EXPECT_EQ(Marks(), QStringLiteral("021110"));
    EXPECT_EQ(DisablementRow()->Text(), QStringLiteral("<Select>"));
    EXPECT_TRUE(LooksDifferent(DisablementRow()));

    // A click on the label copies the active object's trigger (none) to rows 2, 3 and 4.
    zones->GetGlobalObject(4)->DisablementTrigger()->SetGlobalObject(second);
    // Z5 now holds Second, which neither Z2 (First) nor Z3 and Z4 (none) had, so the copy can be
    // seen on each of them. Clearing here keeps this setting out of the Undo below: Z5 still has
    // Second after it.
    undo.Clear();
    QTest::mouseClick(DisablementRow()->Label(), Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(zones->GetGlobalObject(i)->DisablementTrigger()->GlobalObject(), second) << i;
    EXPECT_EQ(zones->GetGlobalObject(5)->DisablementTrigger()->GlobalObject(), nullptr) << "not selected";
    EXPECT_EQ(Marks(), QStringLiteral("011110"));
    EXPECT_FALSE(LooksDifferent(DisablementRow()));
    undo.Undo();
    EXPECT_EQ(zones->GetGlobalObject(1)->DisablementTrigger()->GlobalObject(), first) << "one undo step";
    EXPECT_EQ(zones->GetGlobalObject(2)->DisablementTrigger()->GlobalObject(), nullptr);
    EXPECT_EQ(zones->GetGlobalObject(4)->DisablementTrigger()->GlobalObject(), second);

    // Ctrl on a selected row takes it away and the nearest selected row below becomes
    // active; Ctrl on another row adds it.
    zones->SetActiveChildObject(zones->GetGlobalObject(4));
    // SelectRow adds to the selection, so the loop builds up rows 2 to 5 beside the active Z5.
    for (int row = 2; row <= 5; ++row)
        zones->SelectRow(row);
    ClickCell(0, 3, Qt::ControlModifier);
    EXPECT_EQ(zones->ActiveChildObject(), zones->GetGlobalObject(3));
    // After the Undo Z2 has First again and would show 2 beside an active object without it.
    // Turning 2 into 1 leaves the bare question of which rows are selected.
    EXPECT_EQ(Marks().replace('2', '1'), QStringLiteral("010110"));
    ClickCell(0, 6, Qt::ControlModifier);
    EXPECT_EQ(zones->ActiveChildObject(), zones->GetGlobalObject(5));
    EXPECT_EQ(Marks().replace('2', '1'), QStringLiteral("010111"));
    // Alt only looks again at the marks; a plain click keeps one row.
    ClickCell(0, 1, Qt::AltModifier);
    EXPECT_EQ(Marks().replace('2', '1'), QStringLiteral("010111"));
    ClickCell(0, 1);
    EXPECT_EQ(Marks(), QStringLiteral("100000"));
}

TEST_F(ListEditorOnScreen, ANewTriggerChosenOnTheActiveObjectReachesTheSelection)
{
    Add(inputs, QStringLiteral("First"), 1, {0});
    tBrelmGlobalObject *second = Add(inputs, QStringLiteral("Second"), 2, {0});
    for (int i = 1; i <= 3; ++i)
        Add(zones, QStringLiteral("Z%1").arg(i), i, {0});
    undo.Clear();
    Bind(zones);
    ClickCell(0, 1);
    // Row 2 becomes the active one and row 1 stays selected. The choice made below must reach
    // both, this time without a click on the label.
    ClickCell(0, 2, Qt::ControlModifier);
    {
        // List rows count from zero, so 1 is Second.
        const ModalExec::TScopedHook hook(DialogAnswers::Press(
            "BitBtnOK", [](QDialog *) { FormSelectGlobalObject().ListBoxIG()->setCurrentRow(1); }));
        auto *button = qobject_cast<QPushButton *>(DisablementRow()->Editor());
        ASSERT_NE(button, nullptr);
        button->click();
    }
    EXPECT_EQ(zones->GetGlobalObject(0)->DisablementTrigger()->GlobalObject(), second);
    EXPECT_EQ(zones->GetGlobalObject(1)->DisablementTrigger()->GlobalObject(), second);
    EXPECT_EQ(zones->GetGlobalObject(2)->DisablementTrigger()->GlobalObject(), nullptr);
    EXPECT_EQ(DisablementRow()->Text(), QStringLiteral("Second"));
}

TEST_F(ListEditorOnScreen, PanelCellsAndTitleClicksPutObjectsOnPanels)
{
    // The cast holds because this list makes its objects of the test class, which has the Devices
    // field; Add returns just the base type.
    auto *east = static_cast<CausesFixture::tTestObject *>(Add(zones, QStringLiteral("East"), 1, {0, 1}));
    Add(zones, QStringLiteral("Central"), 2, {0});
    east->Devices = QStringList{QStringLiteral("N1 L1 D4 Smoke Lobby")};
    undo.Clear();
    Bind(zones);

    // A panel cell: one undo step each.
    ClickCell(5, 2);
    EXPECT_TRUE(zones->GetGlobalObject(1)->ValidOnPanel(Node(2)));
    EXPECT_EQ(Grid()->Cell(5, 2), QStringLiteral("1"));
    undo.Undo();
    EXPECT_FALSE(zones->GetGlobalObject(1)->ValidOnPanel(Node(2)));
    undo.Clear();

    // The top-left title, with the first object on the first panel: one question naming
    // the devices; "No" changes nothing.
    QStringList asked;
    // A message box is answered by the value the hook returns. The button is copied because the
    // inner lambda outlives this call, while the list of questions lives in the test body and can
    // be captured by reference.
    const auto answer = [&](int pButton) {
        return [&, pButton](QDialog *pDialog) {
            auto *box = qobject_cast<QMessageBox *>(pDialog);
            EXPECT_NE(box, nullptr);
            if (box)
                asked.append(box->text() + QLatin1Char('|') + box->informativeText());
            return pButton;
        };
    };
    {
        const ModalExec::TScopedHook hook(answer(QMessageBox::No));
        ClickCell(0, 0);
    }
    ASSERT_EQ(asked.size(), 1);
    // East names the same device for whichever panel it is asked about and is on two panels, yet
    // the text lists it once.
    EXPECT_EQ(asked[0], QStringLiteral("Remove every object of the list from every panel?|Devices affected:\n"
                                       "N1 L1 D4 Smoke Lobby"));
    EXPECT_TRUE(east->ValidOnPanel(Node(0)));
    {
        const ModalExec::TScopedHook hook(answer(QMessageBox::Yes));
        ClickCell(0, 0);
    }
    EXPECT_EQ(asked.size(), 2);
    for (int i = 0; i < zones->Count(); ++i)
        EXPECT_TRUE(zones->GetGlobalObject(i)->NodesWhereUsed()->Empty()) << i;
    EXPECT_EQ(Row(1).mid(3), (QStringList{"0", "0", "0", "0"}));
    // Back come exactly the earlier panels, East on N1 and N3 and Central on N1 alone, not one
    // setting for all.
    undo.Undo();
    EXPECT_TRUE(east->ValidOnPanel(Node(1))) << "one undo step";
    EXPECT_FALSE(zones->GetGlobalObject(1)->ValidOnPanel(Node(1)));

    // Now with the first cell clear: every object joins every panel, without a question.
    east->UnregisterNode(Node(0));
    // The cell of the first object on the first panel decides the direction. East is still on N3,
    // so it is that cell being clear, not an empty grid, that makes the click add. Joining takes
    // no device away, so nothing is asked.
    ClickCell(0, 0);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(Row(2).mid(3), (QStringList{"1", "1", "1", "1"}));

    // A panel title: off that panel; asked because East has devices there.
    {
        const ModalExec::TScopedHook hook(answer(QMessageBox::Yes));
        // Column 4 is N3. Both zones are on all panels by now, and just this one may be cleared:
        // East stays on N1.
        ClickCell(4, 0);
    }
    ASSERT_EQ(asked.size(), 3);
    EXPECT_TRUE(asked[2].startsWith(QStringLiteral("Remove every object of the list from panel N3?")));
    EXPECT_FALSE(east->ValidOnPanel(Node(1)));
    EXPECT_FALSE(zones->GetGlobalObject(1)->ValidOnPanel(Node(1)));
    EXPECT_TRUE(east->ValidOnPanel(Node(0)));
    // Without devices the panel title asks nothing.
    east->Devices.clear();
    // East is still on N1, so the click removes it there as well; with its devices gone there is
    // nothing to warn of.
    ClickCell(3, 0);
    EXPECT_EQ(asked.size(), 3);
    EXPECT_FALSE(east->ValidOnPanel(Node(0)));

    // "Name" sorts by name and the active object stays active.
    zones->SetActiveChildObject(east);
    ClickCell(1, 0);
    // Names reads the list and not the grid, so the sort reorders the objects themselves. East
    // moves to row 2 and takes its mark along.
    EXPECT_EQ(Names(zones), (QStringList{"Central", "East"}));
    EXPECT_EQ(zones->ActiveChildObject(), east);
    EXPECT_EQ(Marks(), QStringLiteral("01"));
    // The title of the ID column sorts by ID: East has 1 and Central 2, which turns the name order
    // round.
    ClickCell(2, 0);
    EXPECT_EQ(Names(zones), (QStringList{"East", "Central"}));
}

} // namespace
