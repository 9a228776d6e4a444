// The editors of object arrays: the Max and count spin edits, the record grid and the list
// control, each following the array also through undo.
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Property/StringListControl.h"
#include "Platform/KovError.h"
#include "TestModel.h"
#include "common/TestSupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The cast is unchecked, so pIndex must name an existing item (0 to Max) of an array whose
// elements are tTestEntry objects.
QString EntryValue(tKovObjectArray *pArray, int pIndex)
{
    return static_cast<tTestEntry *>(pArray->GetItem(pIndex))->Value->Value();
}

// A document with five entries and a window holding the array's editors.
class ArrayEditors : public ::testing::Test {
protected:
    // An ASSERT that fails in here also keeps the test body from running.
    void SetUp() override
    {
        doc = NewRoot<tTestDocument>();
        entries = doc->Entries;
        // Max is the highest index, not the count: 4 gives items 0 to 4, which is five, and -1
        // stands for an empty array.
        entries->SetMax(4);
        for (int i = 0; i <= 4; ++i)
            static_cast<tTestEntry *>(entries->GetItem(i))->Value->SetValue(QStringLiteral("v%1").arg(i));
        // Made after the entries are filled, so that filling them is not among the changes it
        // records.
        recorder = std::make_unique<tTestRecorder>(doc.get());
        auto *layout = new QVBoxLayout(&window);
        maxSpin = new TKovSpinEdit(&window);
        countSpin = new TKovSpinEdit(&window);
        grid = new TKovGeneralGrid(&window);
        grid->SetColCount(3);
        grid->SetFixedCols(0);
        layout->addWidget(maxSpin);
        layout->addWidget(countSpin);
        layout->addWidget(grid);
        // Room for twenty grid rows besides the spin edits. The tests click the centres of cell
        // rectangles, and a cell outside the viewport could not be hit.
        window.resize(grid->sizeHint().width() * 2, grid->DefaultRowHeight() * 20 + maxSpin->sizeHint().height() * 3);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Replaces the spin edit's text as a user does.
    void Type(TKovSpinEdit *pSpin, const QString &pText)
    {
        // The selection makes the first key replace the old text instead of adding to it. The keys
        // arrive one at a time, so the array may see each intermediate text.
        pSpin->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(pSpin, pText);
    }
    void ClickCell(int pCol, int pRow)
    {
        // The click goes to the viewport and not to the grid, since the cell rectangle is used in
        // the viewport's coordinates.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(pCol, pRow).center());
    }

    // Members are destroyed in reverse order: the window with its editors goes first, then the
    // recorder, and the document last. Keep this order, so that neither the editors nor the
    // recorder outlive the array they work on.
    tKovPtr<tTestDocument> doc;
    tTestEntries *entries = nullptr;
    std::unique_ptr<tTestRecorder> recorder;
    QWidget window;
    TKovSpinEdit *maxSpin = nullptr;
    TKovSpinEdit *countSpin = nullptr;
    TKovGeneralGrid *grid = nullptr;
};

// With creating allowed, the grid has one row more than fixed rows and records: five records give
// 5 + FixedRows() + 1 rows, and record i stands in row FixedRows() + i.
TEST_F(ArrayEditors, MaxTypedShrinksTheArrayAndOneUndoBringsTheItemsBack)
{
    entries->SetMaxEditor(maxSpin);
    entries->SetCountEditor(countSpin);
    entries->SetAllowRecCreate(true);
    entries->SetRecEditor(grid);
    EXPECT_EQ(maxSpin->Text(), QStringLiteral("4"));
    EXPECT_EQ(countSpin->Text(), QStringLiteral("5"));
    EXPECT_EQ(grid->RowCount(), 5 + grid->FixedRows() + 1);
    tKovBaseProperty *third = entries->GetItem(2);
    EXPECT_EQ(grid->CellObject(1, grid->FixedRows() + 2), third);

    // Taken before typing, so that UndoSince takes back just what the typing recorded.
    const size_t mark = recorder->UndoRecords.size();
    // Typing 1 over 4 drops items 2 to 4. Items 0 and 1 remain, so the count editor must show 2
    // although nobody typed in it.
    Type(maxSpin, QStringLiteral("1"));
    EXPECT_EQ(entries->Max(), 1);
    EXPECT_EQ(countSpin->Text(), QStringLiteral("2"));
    EXPECT_EQ(grid->RowCount(), 2 + grid->FixedRows() + 1);

    recorder->UndoSince(mark);
    EXPECT_EQ(entries->Max(), 4);
    EXPECT_EQ(entries->GetItem(2), third); // the very same objects
    EXPECT_EQ(EntryValue(entries, 4), QStringLiteral("v4"));
    EXPECT_EQ(maxSpin->Text(), QStringLiteral("4"));
    EXPECT_EQ(countSpin->Text(), QStringLiteral("5"));
    EXPECT_EQ(grid->RowCount(), 5 + grid->FixedRows() + 1);
    EXPECT_EQ(grid->CellObject(1, grid->FixedRows() + 4), entries->GetItem(4));
}

// The test's own handler is set before the array takes the spin edit over, so it shows whether the
// array passes changes on. It is called once for "3" and once for "7"; the lone "-" adds no call.
TEST_F(ArrayEditors, CountEditorSetsMaxAndIgnoresHalfTypedEntries)
{
    int keptCalls = 0;
    countSpin->SetOnChange([&](TObject *) { ++keptCalls; });
    entries->SetCountEditor(countSpin);
    Type(countSpin, QStringLiteral("3"));
    // The count editor works in counts, so 3 typed means a Max of 2.
    EXPECT_EQ(entries->Max(), 2);
    EXPECT_EQ(keptCalls, 1);
    Type(countSpin, QStringLiteral("-"));
    EXPECT_EQ(entries->Max(), 2);
    // Letting go gives the spin edit its own handler back.
    entries->SetCountEditor(nullptr);
    Type(countSpin, QStringLiteral("7"));
    EXPECT_EQ(entries->Max(), 2);
    EXPECT_EQ(keptCalls, 2);
}

TEST_F(ArrayEditors, TheRecordGridSelectsCreatesAndMarks)
{
    std::vector<std::pair<int, int>> kept;
    grid->SetOnSelectCell([&](TObject *, int c, int r, bool &) { kept.emplace_back(c, r); });
    // Column 0 becomes the marking column: clicks there mark records, while its cells show the
    // record's index. The other clicks use column 1.
    entries->SetRecSelCol(0);
    entries->SetAllowRecCreate(true);
    entries->SetRecEditor(grid);
    const int fixed = grid->FixedRows();
    EXPECT_EQ(grid->Cell(0, fixed), QStringLiteral("0"));

    ClickCell(1, fixed + 3);
    EXPECT_EQ(entries->ActiveChild(), 3);
    ClickCell(0, fixed + 1);
    ClickCell(0, fixed + 2);
    EXPECT_EQ(grid->Cell(0, fixed + 1), QStringLiteral("1"));
    // The second click added a mark without taking the first one away.
    EXPECT_EQ(entries->RecCellCount(), 2);
    entries->ClearRecSel();
    EXPECT_EQ(entries->RecCellCount(), 0);

    // The creating row below the last record makes a new one.
    ClickCell(1, fixed + 5);
    EXPECT_EQ(entries->Max(), 5);
    // Record 5 took over the former creating row, and a new creating row stands below it.
    EXPECT_EQ(grid->RowCount(), 6 + fixed + 1);
    EXPECT_EQ(grid->CellObject(1, fixed + 5), entries->GetItem(5));
    EXPECT_EQ(kept.size(), 4u); // the grid's own handler still runs

    entries->SetRecEditor(nullptr);
    ClickCell(1, fixed);
    EXPECT_EQ(kept.size(), 5u);
    // The grid is detached, so the click on record 0 reaches the test's handler alone and the
    // active child stays at 5.
    EXPECT_EQ(entries->ActiveChild(), 5);
}

TEST_F(ArrayEditors, AListControlShowsTheChildrenAndSelectsTheActiveOne)
{
    for (int i = 0; i <= 4; ++i)
        entries->GetItem(i)->SetValue(QStringLiteral("Entry %1").arg(i));
    QLineEdit notAList;
    try {
        entries->SetStringListControl(&notAList);
        // FAIL leaves the test here; without it, a call that throws nothing would pass unnoticed.
        FAIL() << "no exception";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("QLineEdit not supported as String List control"));
    }
    QListWidget list;
    entries->SetStringListControl(&list);
    ASSERT_EQ(list.count(), 5);
    EXPECT_EQ(list.item(3)->text(), QStringLiteral("Entry 3"));
    entries->SetActiveChild(2);
    EXPECT_EQ(list.currentRow(), 2);
    // Shown only for the click, which needs a laid-out list. Filling and selecting above already
    // work on the hidden one.
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(4)).center());
    EXPECT_EQ(entries->ActiveChild(), 4);
    entries->Delete(1);
    // The list follows a deletion by itself, and afterwards row 0 still belongs to item 0.
    EXPECT_EQ(list.count(), 4);
    entries->GetItem(0)->SetValue(QStringLiteral("First"));
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("First"));
}

// A control is refused in two places with different messages: by the constructor of a single
// control, and by RegisterControl of a list of controls.
TEST(StringListControl, OnlyListControlsAreTaken)
{
    QLineEdit edit;
    try {
        tStringListControl control(&edit, false);
        FAIL() << "no exception";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"StringListControl\" does not support type QLineEdit"));
    }
    auto doc = NewRoot<tTestDocument>();
    tStringListControlList controls(doc->Entries);
    try {
        controls.RegisterControl(&edit, false);
        FAIL() << "no exception";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("QLineEdit not supported as String List Editor"));
    }
}

TEST(StringListControl, RestoresTheSelectionByItsText)
{
    QListWidget list;
    tStringListControl control(&list, false);
    for (const char *text : {"A", "B", "C"})
        control.AddString(QString::fromLatin1(text));
    control.SetIndex(1);
    // "B" is selected when the strings are cleared, and its text must outlast that. The refilled
    // list is in another order, with "B" at row 1 again.
    control.ClearStrings();
    for (const char *text : {"C", "B"})
        control.AddString(QString::fromLatin1(text));
    control.RestoreSelection();
    EXPECT_EQ(control.Index(), 1);
    control.ClearStrings();
    control.AddString(QStringLiteral("X"));
    control.RestoreSelection();
    // No string matches the remembered text, so nothing is selected, rather than the row that had
    // been selected before.
    EXPECT_EQ(control.Index(), -1);
}

TEST(StringListControl, AListOfControlsFollowsAndSetsTheActiveChild)
{
    auto doc = NewRoot<tTestDocument>();
    doc->Entries->SetMax(2);
    QTabBar follows, shows;
    // Declared after the document and the tab bars, so it is destroyed before them.
    tStringListControlList controls(doc->Entries);
    EXPECT_EQ(controls.RegisterControl(&follows, true), 0);
    EXPECT_EQ(controls.RegisterControl(&shows, false), 1);
    // Registering a control again gives its existing position and adds no second entry.
    EXPECT_EQ(controls.RegisterControl(&follows, true), 0);
    doc->Entries->RedisplayStringControlList();
    EXPECT_EQ(follows.count(), 3);
    doc->Entries->SetActiveChild(1);
    EXPECT_EQ(follows.currentIndex(), 1);
    follows.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&follows));
    QTest::mouseClick(&follows, Qt::LeftButton, {}, follows.tabRect(2).center());
    EXPECT_EQ(doc->Entries->ActiveChild(), 2);
    EXPECT_EQ(controls.Index(), 2);
    controls.UnregisterControl(&follows);
    // Max is the last index here too: 0 means that one control, the one registered second, is
    // left.
    EXPECT_EQ(controls.Max(), 0);
    EXPECT_EQ(doc->Entries->StringListControlList().size(), 1u);
}

} // namespace
