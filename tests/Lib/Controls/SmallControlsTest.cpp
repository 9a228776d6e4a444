/*
 * Builds each small form control, drives it through its setters or through simulated keys and
 * clicks, and checks the geometry, text, index and notifications that result. Each test makes its
 * own widgets, so no state passes from one to the next. Where a result depends on exposure, focus
 * or a finished layout, the test shows the window and waits for it before it acts or measures.
 * Values set by code and values entered by the user are kept apart, because the change handlers
 * tested here answer the user alone. Refused input is expected as an EKovError.
 */
#include "Lib/Controls/KovImage.h"
#include "Lib/Controls/KovNETStringGrid.h"
#include "Lib/Controls/KovPanel.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Controls/SelectableEdit.h"
#include "Lib/Property/TextFile.h"
#include "Platform/KovError.h"
#include "Platform/RadioGroup.h"
#include "common/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(VariableEditorList, StacksRowsFromTheMargins)
{
    TKovVariableEditorList list;
    // The size is given in multiples of the margins, so the sums below hold whatever margins the
    // list uses.
    list.resize(list.LeftMargin() * 16, list.TopMargin() * 10);
    TKovVariableEditor *first = list.Add(vesMaskEdit);
    first->SetLabelText(QStringLiteral("Name"));
    TKovVariableEditor *second = list.Add(vesCheckbox);
    // The rows fill what the view shows within the margins: nothing to scroll sideways.
    const int width = list.viewport()->width() - 2 * list.LeftMargin();
    EXPECT_EQ(first->Top(), list.TopMargin());
    EXPECT_EQ(first->Left(), list.LeftMargin());
    EXPECT_EQ(first->Width(), width);
    // Rows are placed by a fixed pitch: row 1 starts one ComponentSpacing below row 0.
    EXPECT_EQ(second->Top(), list.TopMargin() + list.ComponentSpacing());
    // Half the row for the control, which ends where the row's width ends.
    EXPECT_EQ(first->Editor()->geometry(), QRect(width - width / 2, first->Top(), width / 2, first->Height()));
    EXPECT_EQ(first->Label()->x(), list.LeftMargin());
    // QRect::right() is x + width - 1, so a label that touches the control without overlapping it
    // still passes.
    EXPECT_LT(first->Label()->geometry().right(), first->Editor()->x()) << "the label ends before the control";
    EXPECT_GE(first->Label()->width(), first->Label()->sizeHint().width());
    // A fixed width replaces the half-row rule at once, also for rows that already exist.
    list.SetFixedEditorWidth(width / 4);
    EXPECT_EQ(second->Editor()->width(), width / 4);
    // With two rows, index 2 is one past the end and gives null, not an exception.
    EXPECT_EQ(list.GetEditor(2), nullptr);
    // The index given is the first row to go; the rows before it stay the same objects.
    list.ClearFromIndex(1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetEditor(0), first);
}

// A caption longer than the row's half is read whole, the control moved right of it (and the
// caption wrapped where the row is too narrow for both); the rows follow the view's width,
// also when rows were added before the list was laid out.
TEST(VariableEditorList, ReadsEveryCaptionWholeBesideItsControl)
{
    TKovVariableEditorList list;
    TKovVariableEditor *rows[] = {list.Add(vesMaskEdit), list.Add(vesCheckbox), list.Add(vesComboBox)};
    rows[0]->SetLabelText(QStringLiteral("Name:"));
    rows[1]->SetLabelText(QStringLiteral("Normalise on reset ?"));
    rows[2]->SetLabelText(QStringLiteral("Verification Time - Manual Call Points"));
    list.resize(list.LeftMargin() * 16, list.TopMargin() * 10);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Run once at the narrow width and again at the doubled one, so the same rules are checked
    // with and without wrapping.
    auto readable = [&] {
        for (TKovVariableEditor *row : rows) {
            const QLabel *label = row->Label();
            const QRect control = row->Editor()->geometry();
            EXPECT_FALSE(label->geometry().intersects(control)) << row->LabelText().toStdString();
            // A wrapped label may be narrower than its one-line hint, so its height at the current
            // width tells whether the text fits; an unwrapped one is judged by its width.
            if (label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << row->LabelText().toStdString();
            else
                EXPECT_GE(label->width(), label->sizeHint().width()) << row->LabelText().toStdString();
            // The control may give up width to the caption, but not below its own minimum.
            EXPECT_GE(control.width(), row->Editor()->minimumSizeHint().width()) << row->LabelText().toStdString();
        }
        EXPECT_EQ(rows[0]->Width(), list.viewport()->width() - 2 * list.LeftMargin());
        EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    };
    readable();
    // EditorLeft() is where the control stands by default, and Editor()->x() is where it really
    // went; the two differ once a caption pushes the control to the right.
    EXPECT_EQ(rows[0]->Editor()->x(), rows[0]->EditorLeft()) << "a short caption leaves the control in place";
    EXPECT_GT(rows[1]->Editor()->x(), rows[1]->EditorLeft());
    EXPECT_TRUE(rows[2]->Label()->wordWrap());
    list.resize(list.width() * 2, list.height());
    // Lets pending layout events run, so that the second check measures the new width.
    QCoreApplication::processEvents();
    readable();
    EXPECT_FALSE(rows[2]->Label()->wordWrap()) << "room enough for the caption on one line";
}

// A button row shows the name it was given whole: the button reaches into the caption's
// half of the row as far as the caption leaves room, each time its text changes.
TEST(VariableEditorList, AButtonShowsItsNameWholeBesideItsCaption)
{
    TKovVariableEditorList list;
    TKovVariableEditor *row = list.Add(vesButton);
    row->SetLabelText(QStringLiteral("Zone"));
    // Sized in average characters and line heights, so the room for the texts follows the font in
    // use.
    list.resize(list.fontMetrics().averageCharWidth() * 60, list.fontMetrics().height() * 10);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QWidget *button = row->Editor();
    // The long name between two short ones makes the last pass start from a button already laid
    // out for more text.
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("Reception and plant room inputs"),
                                QStringLiteral("B")}) {
        row->SetText(name);
        SCOPED_TRACE(name.toStdString());
        // Uses the caption's size hint, not its present width, which may include blank space the
        // button can take.
        const int captionEnd = row->Label()->x() + row->Label()->sizeHint().width();
        // The button should get the width it asks for, capped by the room up to the row's right
        // edge. With that edge at 300 and the caption ending at 140, a hint of 200 is cut to 160,
        // while a hint of 120 stays 120.
        const int wanted = std::min(button->sizeHint().width(), row->EditorLeft() + row->EditorWidth() - captionEnd);
        EXPECT_GE(button->width(), wanted);
        EXPECT_GE(button->width(), row->EditorWidth()) << "never narrower than its half";
        EXPECT_FALSE(row->Label()->geometry().intersects(button->geometry()));
        EXPECT_GE(row->Label()->width(), row->Label()->sizeHint().width());
    }
}

// Changing the style replaces the editor widget, so the text has to be carried over: "TRUE" from
// the combo box becomes a ticked box and reads back as "TRUE".
TEST(VariableEditor, ChangingTheStyleKeepsTheText)
{
    TKovVariableEditorList list;
    TKovVariableEditor *editor = list.Add(vesComboBox);
    editor->SetLabelText(QStringLiteral("Enabled"));
    editor->SetText(QStringLiteral("TRUE"));
    editor->SetEditorStyle(vesCheckbox);
    // The next check dereferences the pointer, so a null has to end the test here.
    ASSERT_NE(editor->EditorAsCheckBox(), nullptr);
    EXPECT_TRUE(editor->EditorAsCheckBox()->isChecked());
    EXPECT_EQ(editor->Text(), QStringLiteral("TRUE"));
    editor->SetEditorStyle(vesNone);
    EXPECT_EQ(editor->Editor(), nullptr);
    // The list was never shown, so isVisible() would be false for any child; isVisibleTo() asks
    // whether the label itself is hidden within the content.
    EXPECT_FALSE(editor->Label()->isVisibleTo(list.Content()));
}

TEST(VariableEditor, OnlyTheUserFiresOnChange)
{
    TKovVariableEditorList list;
    list.resize(list.LeftMargin() * 16, list.TopMargin() * 10);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    TKovVariableEditor *text = list.Add(vesMaskEdit);
    TKovVariableEditor *box = list.Add(vesCheckbox);
    QStringList changes;
    // The sender is the row and not the widget inside it, and its text is read during the call, so
    // each entry is the value as the handler sees it.
    auto record = [&](TObject *pSender) { changes.append(static_cast<TKovVariableEditor *>(pSender)->Text()); };
    text->SetOnChange(record);
    box->SetOnChange(record);
    text->SetText(QStringLiteral("set by code"));
    box->SetText(QStringLiteral("true"));
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_TRUE(box->EditorAsCheckBox()->isChecked());
    text->EditorAsMaskEdit()->clear();
    // Whatever clear() itself reported is dropped, so the list holds just what the keys cause.
    changes.clear();
    QTest::keyClicks(text->Editor(), QStringLiteral("ab"));
    QTest::keyClick(box->Editor(), Qt::Key_Space);
    // The edit reports after each key, hence "a" and then "ab". The box was ticked by
    // SetText("true"), so Space unticks it, and it reports in upper case.
    EXPECT_EQ(changes, (QStringList{QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("FALSE")}));
}

TEST(VariableEditor, AnImageRowShowsTheIndexItsTextNames)
{
    TImageList images(8, 8);
    // Three images make 2 the last valid index; the pictures' contents play no part.
    for (int i = 0; i < 3; ++i)
        images.Add(QPixmap(8, 8));
    TKovVariableEditorList list;
    TKovVariableEditor *editor = list.Add(vesNone);
    editor->SetImageList(&images);
    editor->SetEditorStyle(vesImage);
    editor->SetText(QStringLiteral("2"));
    EXPECT_EQ(editor->EditorAsImage()->ImageIndex(), 2);
    // Text that is not a number raises an error instead of falling back to some index.
    EXPECT_THROW(editor->SetText(QStringLiteral("two")), EKovError);
}

TEST(SelectableEdit, BindsAComboBoxOrARadioGroupOnly)
{
    tSelectableEdit edit;
    QLineEdit line;
    // Caught by hand because the message is checked too, which EXPECT_THROW cannot do.
    try {
        edit.SetGUI(&line);
        FAIL() << "no exception";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Illegal GUI Type"));
    }
    // A refused control leaves the edit unbound.
    EXPECT_EQ(edit.GUI(), nullptr);

    QComboBox combo;
    combo.setEditable(true);
    edit.SetGUI(&combo);
    // Binding turns off free typing, so the combo offers just the items of the list.
    EXPECT_FALSE(combo.isEditable());
    edit.SetItems({QStringLiteral("Off"), QStringLiteral("On")});
    int changes = 0;
    edit.SetOnChange([&](TObject *) { ++changes; });
    edit.SetItemIndex(1);
    EXPECT_EQ(combo.currentIndex(), 1);
    // Setting the index moves the combo without calling the handler; the Up key below, from 1 to
    // 0, does call it.
    EXPECT_EQ(changes, 0);
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&combo));
    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(edit.ItemIndex(), 0);
    EXPECT_EQ(changes, 1);
}

TEST(SelectableEdit, ARadioGroupKeepsItsOwnHandlerWhileBound)
{
    TRadioGroup group;
    QStringList calls;
    group.SetOnClick([&](TObject *) { calls.append(QStringLiteral("own")); });
    {
        tSelectableEdit edit;
        edit.SetGUI(&group);
        edit.SetItems({QStringLiteral("A"), QStringLiteral("B")});
        edit.SetOnChange([&](TObject *) { calls.append(QStringLiteral("edit %1").arg(edit.ItemIndex())); });
        group.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
        QTest::mouseClick(group.Button(1), Qt::LeftButton);
        // The edit's handler runs before the group's own, and by then ItemIndex() already gives
        // the clicked button.
        EXPECT_EQ(calls, (QStringList{QStringLiteral("edit 1"), QStringLiteral("own")}));
    }
    calls.clear();
    // Button 1 is checked by now, so button 0 is a real change of choice.
    QTest::mouseClick(group.Button(0), Qt::LeftButton);
    EXPECT_EQ(calls, QStringList{QStringLiteral("own")}); // given back when the edit went
}

// A child style takes the bevel opposite to its parent's, so that nested panels stand out from
// each other: lowered outside gives raised inside, and the reverse.
TEST(KovPanel, StylesFollowTheParentPanel)
{
    TPanel parent;
    parent.SetBevelOuter(bvLowered);
    auto *child = new TKovPanel(&parent);
    child->SetPanelStyle(psChildLeft);
    EXPECT_EQ(child->Align(), alLeft);
    EXPECT_EQ(child->BevelOuter(), bvRaised);
    // An alignment set by hand no longer matches psChildLeft, so the style falls back to
    // psDefault.
    child->SetAlign(alTop);
    EXPECT_EQ(child->PanelStyle(), psDefault);
    child->SetPanelStyle(psBase);
    EXPECT_EQ(child->PanelStyle(), psBase);
    EXPECT_EQ(child->Align(), alClient);
    EXPECT_EQ(child->BevelOuter(), bvLowered);
    auto *grandChild = new TKovPanel(child);
    grandChild->SetPanelStyle(psChildTop);
    // The grandchild looks at its direct parent, which psBase has lowered, and not at the
    // outermost panel.
    EXPECT_EQ(grandChild->BevelOuter(), bvRaised);
    // Changed before the next panel gets its style, which then reads the new bevel.
    parent.SetBevelOuter(bvRaised);
    auto *other = new TKovPanel(&parent);
    other->SetPanelStyle(psChildFill);
    EXPECT_EQ(other->BevelOuter(), bvLowered);
}

TEST(KovImage, ShowsTheChosenImageAtTheListsSize)
{
    // Width and height differ, so a mix-up of the two would show in the size check.
    TImageList images(12, 10);
    QPixmap green(12, 10);
    green.fill(Qt::green);
    images.Add(QPixmap(12, 10));
    images.Add(green);
    TKovImage image;
    image.SetImageList(&images);
    image.SetImageIndex(1);
    // The control takes the list's image size by itself, with no layout or resize call.
    EXPECT_EQ(image.size(), QSize(12, 10));
    EXPECT_EQ(image.pixmap().toImage().pixelColor(3, 3), QColor(Qt::green));
    image.SetImageIndex(5); // past the list: the picture stays
    EXPECT_EQ(image.pixmap().toImage().pixelColor(3, 3), QColor(Qt::green));
}

TEST(NETStringGrid, HidesWithoutDataRows)
{
    QWidget window;
    auto *grid = new TKovNETStringGrid(&window);
    // Shown before the row counts change, since a child of a hidden window is never visible and
    // the checks would prove nothing.
    window.show();
    grid->SetRowCount(1);
    EXPECT_FALSE(grid->isVisible());
    grid->SetRowCount(3);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->RowCount(), 3);
    // The qualified calls read the base grid's own counts: 3 rows less 1 fixed leave 2 for data.
    EXPECT_EQ(grid->TDrawGrid::RowCount() - grid->TDrawGrid::FixedRows(), 2);
    // Three fixed rows out of three leave no data, so the grid hides, while the base grid keeps a
    // single fixed row.
    grid->SetFixedRows(3);
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(grid->TDrawGrid::FixedRows(), 1);
}

// A grid told not to hide keeps its title row on the screen with no data rows, and leaves
// hiding and showing to its owner.
TEST(NETStringGrid, AGridThatKeepsItsTitlesStaysShownWithoutDataRows)
{
    QWidget window;
    auto *grid = new TKovNETStringGrid(&window);
    grid->SetHideWhenEmpty(false);
    window.show();
    grid->SetRowCount(1);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->TDrawGrid::RowCount(), 1);
    EXPECT_EQ(grid->TDrawGrid::FixedRows(), 1);
    grid->SetRowCount(0); // fewer rows than fixed ones: the title row stays
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->TDrawGrid::RowCount(), 1);
    grid->hide();
    grid->SetRowCount(4);
    EXPECT_FALSE(grid->isVisible()) << "rows do not show a grid its owner hid";
    EXPECT_EQ(grid->TDrawGrid::RowCount(), 4);
}

TEST(NETStringGrid, CsvRoundTripKeepsBlanksCommasAndQuotes)
{
    TKovNETStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(2);
    // Covers an empty cell inside a line and one at the end of the last line, besides the
    // separator and the quote as data.
    const QString texts[2][3] = {{QStringLiteral("Zone 1"), QString(), QStringLiteral("a,b")},
                                 {QStringLiteral("say \"hi\""), QStringLiteral("plain"), QString()}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            grid.SetCells(c, r, texts[r][c]);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.csv"));
    grid.SaveToCSV(file);

    TKovNETStringGrid loaded;
    // Starts at one cell, so the sizes checked below can come from the file alone.
    loaded.SetColCount(1);
    loaded.SetRowCount(1);
    loaded.LoadFromCSV(file);
    EXPECT_EQ(loaded.ColCount(), 3);
    EXPECT_EQ(loaded.RowCount(), 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(loaded.Cells(c, r), texts[r][c]) << c << "," << r;
    EXPECT_THROW(loaded.LoadFromCSV(dir.filePath(QStringLiteral("missing.csv"))), EKovError);
}

} // namespace
