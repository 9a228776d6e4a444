#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/SimpleProperty.h"
#include "Lib/Property/TypingSteps.h"
#include "Lib/Property/UndoRedo.h"
#include "common/TestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with an edit box above a grid of one fixed row and one fixed column.
class LiveEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&Window);
        Other = new QLineEdit(&Window);
        layout->addWidget(Other);
        Grid = new TKovGeneralGrid(&Window);
        layout->addWidget(Grid);
        Grid->SetColCount(4);
        Grid->SetRowCount(6);
        Window.resize(Grid->sizeHint().width() + 100, Grid->sizeHint().height() + Other->sizeHint().height() * 3);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    }

    TKovGridEditor *AddEditor(int pColumn, TKovEditorStyle pStyle)
    {
        auto *editor = new TKovGridEditor(&Window);
        editor->SetColumn(pColumn);
        editor->SetStyle(pStyle);
        editor->SetKovGrid(Grid);
        return editor;
    }
    // Lets the repaint and the control's coming up run.
    void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            Grid->viewport()->repaint();
            QCoreApplication::processEvents();
        }
    }
    void ClickCell(int pCol, int pRow)
    {
        QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Grid->CellRect(pCol, pRow).center());
        Settle();
    }
    bool EditingAt(TKovGridEditor *pEditor, int pCol, int pRow) const
    {
        return pEditor->Editor()->isVisible() && Grid->ColBeingEdited() == pCol && Grid->RowBeingEdited() == pRow &&
               pEditor->Editor()->geometry() == Grid->CellRect(pCol, pRow);
    }

    QWidget Window;
    QLineEdit *Other = nullptr;
    TKovGeneralGrid *Grid = nullptr;
};

TEST_F(LiveEditorTest, TheControlComesUpOnlyOnAClickedEnabledCell)
{
    TKovGridEditor *editor = AddEditor(1, esMaskEdit);
    AddEditor(2, esNone);
    Grid->SetCell(1, 2, QStringLiteral("Zone"));
    Grid->SetCellEnabled(1, 3, false);

    // Selected by code in the focused grid: no click, no control.
    Grid->setFocus();
    Grid->SetCurrent(1, 2);
    Settle();
    EXPECT_FALSE(editor->Editor()->isVisible());

    ClickCell(1, 2);
    ASSERT_TRUE(EditingAt(editor, 1, 2));
    EXPECT_TRUE(editor->Editor()->hasFocus());
    EXPECT_EQ(editor->EditorAsMaskEdit()->text(), QStringLiteral("Zone"));
    EXPECT_EQ(editor->EditorAsMaskEdit()->selectedText(), QStringLiteral("Zone"));

    // A disabled cell never shows the control; neither does a column without control.
    ClickCell(1, 3);
    EXPECT_FALSE(editor->Editor()->isVisible());
    ClickCell(2, 2);
    EXPECT_FALSE(editor->Editor()->isVisible());
    EXPECT_EQ(Grid->RowBeingEdited(), -1);
}

TEST_F(LiveEditorTest, LeavingTheControlHidesItAndEndsTheEdit)
{
    TKovGridEditor *editor = AddEditor(1, esMaskEdit);
    std::vector<int> rows;
    Grid->SetOnRowSelectionChange([&](TObject *, int pRow) { rows.push_back(pRow); });
    ClickCell(1, 4);
    ASSERT_TRUE(EditingAt(editor, 1, 4));
    QTest::mouseClick(Other, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->Editor()->isVisible());
    EXPECT_EQ(Grid->RowBeingEdited(), -1);
    EXPECT_EQ(Grid->ColBeingEdited(), -1);
    EXPECT_EQ(rows, (std::vector<int>{4, -1}));
}

TEST_F(LiveEditorTest, TypingWritesTheCellThenReportsTheEdit)
{
    TKovGridEditor *editor = AddEditor(1, esMaskEdit);
    QStringList events;
    Grid->SetOnCellChange([&](TObject *s, int c, int r, const QString &v) {
        events.append(QStringLiteral("change %1 %2,%3 %4").arg(s == Grid->KovCells()->FindCell(c, r, false)).arg(c).arg(r).arg(v));
    });
    Grid->SetOnCellEditChange([&](TObject *s, int c, int r, const QString &v) {
        events.append(QStringLiteral("edit %1 %2,%3 %4").arg(s == Grid).arg(c).arg(r).arg(v));
    });
    ClickCell(1, 1);
    QTest::keyClicks(editor->Editor(), QStringLiteral("ab"));
    EXPECT_EQ(Grid->Cell(1, 1), QStringLiteral("ab"));
    EXPECT_EQ(events, (QStringList{QStringLiteral("change 1 1,1 a"), QStringLiteral("edit 1 1,1 a"),
                                   QStringLiteral("change 1 1,1 ab"), QStringLiteral("edit 1 1,1 ab")}));
    // Down moves to the next row, where the control comes up again.
    QTest::keyClick(editor->Editor(), Qt::Key_Down);
    Settle();
    EXPECT_TRUE(EditingAt(editor, 1, 2));
}

TEST_F(LiveEditorTest, AChosenItemGivesTextThenObjectThenEditReport)
{
    TKovGridEditor *editor = AddEditor(2, esDropDownList);
    editor->SetInstantAction(false);
    TObject red, green;
    TStringList items;
    items.Add(QStringLiteral("Red"), &red);
    items.Add(QStringLiteral("Green"), &green);
    editor->SetItemsList(&items);
    Grid->SetCell(2, 3, QStringLiteral("red"));
    QStringList events;
    Grid->SetOnCellChange([&](TObject *s, int, int, const QString &v) {
        events.append(QStringLiteral("change %1 %2").arg(dynamic_cast<TKovGeneralGridCell *>(s) != nullptr).arg(v));
    });
    Grid->SetOnCellEditChange([&](TObject *s, int c, int r, const QString &v) {
        events.append(QStringLiteral("edit %1 %2 object %3").arg(s == Grid).arg(v).arg(Grid->CellObject(c, r) == &green));
    });
    ClickCell(2, 3);
    ASSERT_TRUE(EditingAt(editor, 2, 3));
    EXPECT_EQ(editor->EditorAsComboBox()->currentIndex(), 0); // the matching item, letter case ignored
    EXPECT_TRUE(events.isEmpty()); // coming up changes nothing
    QTest::keyClick(editor->Editor(), Qt::Key_Down);
    EXPECT_EQ(events, (QStringList{QStringLiteral("change 1 Green"), QStringLiteral("edit 1 Green object 1")}));
}

TEST_F(LiveEditorTest, InstantActionDropsTheComboDownAndItsPopupKeepsTheEdit)
{
    TKovGridEditor *editor = AddEditor(1, esDropDown);
    TStringList items;
    items.Add(QStringLiteral("One"));
    items.Add(QStringLiteral("Two"));
    editor->SetItemsList(&items);
    ClickCell(1, 2);
    ASSERT_TRUE(EditingAt(editor, 1, 2));
    QComboBox *combo = editor->EditorAsComboBox();
    // The grid's timer drops it down on one of its next ticks.
    for (int i = 0; i < 500 && !combo->view()->isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(combo->view()->isVisible());
    EXPECT_FALSE(Grid->JustClicked());
    EXPECT_TRUE(EditingAt(editor, 1, 2)); // opening its own popup does not end the edit
    combo->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_TRUE(EditingAt(editor, 1, 2));
}

TEST_F(LiveEditorTest, AButtonIsPressedOnceByInstantAction)
{
    TKovGridEditor *editor = AddEditor(3, esButton);
    int presses = 0;
    editor->SetOnClick([&](TObject *pSender) {
        EXPECT_EQ(pSender, editor);
        ++presses;
        Grid->SetCell(3, 1, QStringLiteral("Pressed"));
    });
    ClickCell(3, 1);
    ASSERT_TRUE(EditingAt(editor, 3, 1));
    Grid->TimerTick();
    Grid->TimerTick();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(editor->EditorAsButton()->text(), QStringLiteral("Pressed"));
}

TEST_F(LiveEditorTest, SpinColumnsMarkTextThatIsNoNumberAndNeverLoseTyping)
{
    TKovGridEditor *editor = AddEditor(1, esSpinEdit);
    Grid->SetErrorFont(QFont(Grid->font().family(), Grid->font().pointSize() + 3, QFont::Bold));
    Grid->SetCell(1, 2, QStringLiteral("5"));
    ClickCell(1, 2);
    ASSERT_TRUE(EditingAt(editor, 1, 2));
    TKovSpinEdit *spin = editor->EditorAsSpinEdit();
    EXPECT_EQ(spin->Text(), QStringLiteral("5"));

    // A model write of a text that is no number: shown in the error font, nothing raised.
    EXPECT_NO_THROW(Grid->SetCell(1, 2, QStringLiteral("abc")));
    EXPECT_EQ(spin->Text(), QStringLiteral("abc"));
    EXPECT_FALSE(spin->IsValid());
    EXPECT_EQ(spin->findChild<QLineEdit *>()->font(), Grid->ErrorFont());

    // The user's invalid text stays in the control and out of the cell, also after paints.
    Grid->SetCell(1, 2, QStringLiteral("5"));
    spin->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(spin, QStringLiteral("-"));
    EXPECT_EQ(spin->Text(), QStringLiteral("-"));
    Settle();
    EXPECT_EQ(spin->Text(), QStringLiteral("-"));
    EXPECT_EQ(Grid->Cell(1, 2), QStringLiteral("5"));
    QTest::keyClicks(spin, QStringLiteral("7"));
    EXPECT_EQ(Grid->Cell(1, 2), QStringLiteral("-7"));
}

// Enter keeps what was typed and carries editing to the same column of the next row, as far
// as the last row.
TEST_F(LiveEditorTest, EnterKeepsTheTypedTextAndEditsTheNextRow)
{
    struct tCase {
        TKovEditorStyle style;
        QStringList typed;
    };
    const tCase cases[] = {
        {esMaskEdit, {"Lobby", "Stair", "Kitchen", "Plant Room", "Roof"}},
        {esSpinEdit, {"12", "7", "30", "4", "5"}},
        {esDropDown, {"Lobby", "Stair", "Kitchen", "Plant Room", "Roof"}},
    };
    const auto typeAndEnter = [](const QString &pText) {
        QWidget *control = QApplication::focusWidget();
        ASSERT_NE(control, nullptr);
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(control, pText);
        QTest::keyClick(control, Qt::Key_Return);
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(int(c.style));
        Grid->ClearCells();
        auto editor = std::unique_ptr<TKovGridEditor>(AddEditor(1, c.style));
        ClickCell(1, 1);
        ASSERT_TRUE(EditingAt(editor.get(), 1, 1));
        for (int i = 0; i < c.typed.size(); ++i) {
            typeAndEnter(c.typed[i]);
            Settle();
            EXPECT_EQ(Grid->Cell(1, i + 1), c.typed[i]);
            if (i + 2 < Grid->RowCount()) {
                EXPECT_TRUE(EditingAt(editor.get(), 1, i + 2)) << "after row " << i + 1;
            }
        }
        // Enter on the last row ends the edit there.
        EXPECT_FALSE(editor->Editor()->isVisible());
        EXPECT_EQ(Grid->Row(), Grid->RowCount() - 1);
        EXPECT_TRUE(Grid->hasFocus());
        EXPECT_EQ(Grid->Cell(1, 1), c.typed[0]) << "nothing typed after Enter joins the row before";

    }
}

TEST_F(LiveEditorTest, ADateThatCannotBeReadLeavesThePicker)
{
    TKovGridEditor *editor = AddEditor(1, esDatePicker);
    editor->SetInstantAction(false);
    QDateEdit *picker = editor->EditorAsDatePicker();
    const QDate first(2024, 3, 1);
    const QString firstText = QLocale().toString(first, picker->displayFormat());
    Grid->SetCell(1, 1, firstText);
    ClickCell(1, 1);
    ASSERT_TRUE(EditingAt(editor, 1, 1));
    EXPECT_EQ(picker->date(), first);
    Grid->SetCell(1, 1, QStringLiteral("not a date"));
    EXPECT_EQ(picker->date(), first);
    // The user's date goes back as text that reads as the same date.
    Grid->SetCell(1, 1, firstText);
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Up); // steps the section under the cursor
    ASSERT_NE(picker->date(), first);
    EXPECT_EQ(QLocale().toDate(Grid->Cell(1, 1), picker->displayFormat()), picker->date());
}

TEST_F(LiveEditorTest, ImageColumnsDrawTheImageTheTextNames)
{
    TImageList images(Grid->DefaultRowHeight() / 2, Grid->DefaultRowHeight() / 2, &Window);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (const QColor &colour : colours) {
        QPixmap pixmap(images.Width(), images.Height());
        pixmap.fill(colour);
        images.Add(pixmap);
    }
    TKovGridEditor *editor = AddEditor(1, esImageList);
    editor->SetImages(&images);
    Grid->SetCell(1, 1, QStringLiteral("2"));
    Grid->SetCell(1, 2, QStringLiteral("x"));
    const QImage shot = Grid->viewport()->grab().toImage();
    auto colourAt = [&](int pRow) {
        const QPoint corner = Grid->CellRect(1, pRow).topLeft() + QPoint(1, 1);
        return QColor(shot.pixel(corner * shot.devicePixelRatio()));
    };
    EXPECT_EQ(colourAt(1), QColor(Qt::blue));
    EXPECT_EQ(colourAt(3), QColor(Qt::red)); // empty text: image 0
    EXPECT_NE(colourAt(2), QColor(Qt::red));
    EXPECT_NE(colourAt(2), QColor(Qt::blue));
}

TEST_F(LiveEditorTest, AutoSizedColumnsGrowToTheirTextAndNeverShrink)
{
    TKovGridEditor *editor = AddEditor(1, esSpinEdit);
    editor->SetAutoSizeColumn(true);
    const QFontMetrics metrics(Grid->NormalFont());
    Grid->SetColWidths(1, metrics.horizontalAdvance(QStringLiteral("1")));
    Grid->SetCell(1, 1, QStringLiteral("12345"));
    Settle();
    const int wide = metrics.horizontalAdvance(QStringLiteral("12345XX")) + TKovGridEditor::ScrollBarWidth();
    EXPECT_EQ(Grid->ColWidths(1), wide);
    Grid->SetCell(1, 1, QStringLiteral("1"));
    Settle();
    EXPECT_EQ(Grid->ColWidths(1), wide);
}

// A picture column sized to fit is as wide as its pictures and its titles read whole (a panel
// column's "N12" is wider than a tick): whichever needs more, and no wider where only the
// picture shows.
TEST_F(LiveEditorTest, AutoSizedPictureColumnsShowTheirPicturesAndTitlesWhole)
{
    struct tCase {
        const char *Title;
        int Picture;
    };
    const int titleWidth = Grid->fontMetrics().horizontalAdvance(QStringLiteral("N12"));
    const tCase cases[] = {{"", 8}, {"N12", 8}, {"N12", titleWidth * 2}};
    Grid->SetFixedRows(1);
    for (const tCase &c : cases) {
        const QString title = QString::fromLatin1(c.Title);
        SCOPED_TRACE(title.toStdString() + " " + std::to_string(c.Picture));
        TImageList images(c.Picture, c.Picture, &Window);
        images.Add(QPixmap(c.Picture, c.Picture));
        TKovGridEditor *editor = AddEditor(1, esImageList);
        editor->SetImages(&images);
        editor->SetTitles({title});
        editor->SetAutoSizeColumn(true);
        Grid->SetColWidths(1, 2);
        Grid->SetCell(1, 1, QStringLiteral("0"));
        Settle();
        const int width = Grid->ColWidths(1);
        EXPECT_GE(width, c.Picture);
        // A title is drawn 2 pixels in and wrapped 1 pixel before the edge.
        EXPECT_GE(width, title.isEmpty() ? 0 : titleWidth + 3);
        if (title.isEmpty() || c.Picture > titleWidth + 3) {
            EXPECT_EQ(width, c.Picture);
        }
        delete editor;
    }
}

// A document of two values whose changes its own history records.
class tCellDocument : public tKovFileProperty {
public:
    tCellDocument() : tKovFileProperty(QStringLiteral("Cells"))
    {
        Value = NewChild<tKovSimpleProperty>(QStringLiteral("Value"), this);
        Other = NewChild<tKovSimpleProperty>(QStringLiteral("Other"), this);
    }
    tKovSimpleProperty *Value;
    tKovSimpleProperty *Other;
};

// Escape in the live control of any style (an image drop-down's never comes up over its
// pictures) puts back the text the cell had when the edit
// began and takes back what the edit changed: the value, the document's undo and redo
// history and its dirty flag are as they were. A second Escape changes nothing more.
TEST_F(LiveEditorTest, EscapeTakesBackTheEditOfEachKindOfControl)
{
    struct tCase {
        TKovEditorStyle Style;
        QString Text;
        std::function<void(QWidget *)> Edit;
    };
    const auto typeX = [](QWidget *pControl) { QTest::keyClicks(pControl, QStringLiteral("X")); };
    const auto key = [](Qt::Key pKey) { return [pKey](QWidget *pControl) { QTest::keyClick(pControl, pKey); }; };
    const tCase cases[] = {
        {esMaskEdit, QStringLiteral("Lobby"), typeX},
        {esSpinEdit, QStringLiteral("5"), [](QWidget *pControl) { QTest::keyClicks(pControl, QStringLiteral("7")); }},
        {esDropDown, QStringLiteral("One"), typeX},
        {esDropDownList, QStringLiteral("One"), key(Qt::Key_Down)},
        {esDatePicker, TKovLiveControl::DateText(QDate(2024, 3, 1)), key(Qt::Key_Up)},
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(int(c.Style));
        tKovPtr<tCellDocument> doc = NewRoot<tCellDocument>();
        tUndoRedo history;
        history.Attach(doc.get());
        // A step to undo and one to redo, and the document saved since.
        doc->Value->SetValue(QStringLiteral("A"));
        doc->Value->SetValue(c.Text);
        doc->Value->SetValue(QStringLiteral("B"));
        history.Undo();
        doc->SetIsDirty(false);
        const int undoSteps = history.UndoCountStack().Count();
        const int redoSteps = history.RedoCountStack().Count();

        Grid->ClearCells();
        Grid->SetCell(1, 1, c.Text);
        auto editor = std::unique_ptr<TKovGridEditor>(AddEditor(1, c.Style));
        editor->SetInstantAction(false);
        TStringList items;
        items.Add(QStringLiteral("One"));
        items.Add(QStringLiteral("Two"));
        editor->SetItemsList(&items);
        // As a bound list does: each key typed writes the value, one undo step per edit.
        Grid->SetOnCellEditChange([&](TObject *, int, int, const QString &pValue) {
            TypedChange(doc->Value, [&] { doc->Value->SetValue(pValue); });
        });
        ClickCell(1, 1);
        ASSERT_TRUE(EditingAt(editor.get(), 1, 1));
        c.Edit(editor->Editor());
        ASSERT_NE(doc->Value->Value(), c.Text);
        ASSERT_TRUE(doc->IsDirty());
        for (int press = 1; press <= 2; ++press) {
            SCOPED_TRACE(press);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            Settle();
            EXPECT_FALSE(editor->Editor()->isVisible());
            EXPECT_EQ(Grid->Cell(1, 1), c.Text);
            EXPECT_EQ(doc->Value->Value(), c.Text);
            EXPECT_FALSE(doc->IsDirty());
            EXPECT_EQ(history.UndoCountStack().Count(), undoSteps);
            EXPECT_EQ(history.RedoCountStack().Count(), redoSteps);
        }
        history.Redo();
        EXPECT_EQ(doc->Value->Value(), QStringLiteral("B")) << "the step to redo is the one undone before";
        Grid->SetOnCellEditChange({});
    }
}

// A change that something else records while the control is open (a command run from the
// tool bar) stays: Escape gives the cell's value back as a change of its own.
TEST_F(LiveEditorTest, EscapeKeepsWhatOthersChangedMeanwhile)
{
    tKovPtr<tCellDocument> doc = NewRoot<tCellDocument>();
    tUndoRedo history;
    history.Attach(doc.get());
    doc->Value->SetValue(QStringLiteral("Lobby"));
    Grid->SetCell(1, 1, QStringLiteral("Lobby"));
    TKovGridEditor *editor = AddEditor(1, esMaskEdit);
    Grid->SetOnCellEditChange([&](TObject *, int, int, const QString &pValue) {
        TypedChange(doc->Value, [&] { doc->Value->SetValue(pValue); });
    });
    ClickCell(1, 1);
    ASSERT_TRUE(EditingAt(editor, 1, 1));
    QTest::keyClick(editor->Editor(), Qt::Key_End);
    QTest::keyClicks(editor->Editor(), QStringLiteral("X"));
    doc->Other->SetValue(QStringLiteral("3"));
    QTest::keyClick(editor->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(editor->Editor()->isVisible());
    EXPECT_EQ(doc->Value->Value(), QStringLiteral("Lobby"));
    EXPECT_EQ(Grid->Cell(1, 1), QStringLiteral("Lobby"));
    EXPECT_EQ(doc->Other->Value(), QStringLiteral("3"));
    history.Undo();
    EXPECT_EQ(doc->Value->Value(), QStringLiteral("LobbyX")) << "the value given back is a step of its own";
    EXPECT_EQ(doc->Other->Value(), QStringLiteral("3"));
    Grid->SetOnCellEditChange({});
}

} // namespace

// A cell's text becomes a document value, which cannot hold "//" (the format's comment) and
// is saved in Windows-1252: the cell refuses the one and warns of characters outside it.
TEST_F(LiveEditorTest, TypedCellTextRefusesDoubleSlashAndWarnsOfCharactersOutsideTheCodePage)
{
    TKovGridEditor *editor = AddEditor(1, esMaskEdit);
    ClickCell(1, 1);
    QTest::keyClicks(editor->Editor(), QStringLiteral("Hall//East"));
    EXPECT_EQ(Grid->Cell(1, 1), QStringLiteral("Hall/East"));

    // Typed as a keyboard gives it: a key whose text is the letter.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u0142"));
    QApplication::sendEvent(editor->Editor(), &letter);
    EXPECT_EQ(Grid->Cell(1, 1), QStringLiteral("Hall/East\u0142")); // kept, but the user is told
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("\u0142"))) << QToolTip::text().toStdString();
    QToolTip::hideText();
}
