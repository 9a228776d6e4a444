// The binding list: edit boxes, grids, string lists, tab bars, variable-editor lists and
// active-child callbacks kept in step with property objects.
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Property/KovFileBindings.h"
#include "Lib/Property/TypedProperties.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"
#include "Platform/StringList.h"
#include "TestModel.h"
#include "common/TestSupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Ties property objects to live controls through a binding list and checks that a change on either
// side reaches the other. The Bindings fixture fills an array with three children named A, B and
// C; a test then binds a control, changes the model or sends key and mouse events, and reads the
// opposite side. GridBinding adds a visible grid whose columns are mapped to child properties,
// with child i in row i + 1. Further tests cover notifications raised during a dispatch, handlers
// that throw, and bindings that end when their control or object is destroyed.
class tNodeClass : public tKovCompoundProperty {
public:
    tNodeClass(const QString &pName, const QString &pIndex, tKovCompoundProperty *pOwner)
        : tKovCompoundProperty(pName, pIndex, pOwner)
    {
        Description = NewChild<tKovSimpleProperty>(QStringLiteral("Class Description"), this);
        Address = NewChild<tKovSimpleProperty>(QStringLiteral("Address"), this);
        Enabled = NewChild<tKovBooleanProperty>(QStringLiteral("Enabled"), this);
    }
    tKovSimpleProperty *Description;
    tKovSimpleProperty *Address;
    tKovBooleanProperty *Enabled;
};

// Passes the class object of tNodeClass to the base, so the array's children are tNodeClass
// objects. The cast in ClassAt depends on this.
class tNodeClasses : public tKovObjectArray {
public:
    tNodeClasses(const QString &pName, tKovCompoundProperty *pOwner)
        : tKovObjectArray(pName, pOwner, &KovClassOf<tNodeClass>())
    {
    }
};

// Has two arrays of the same kind, so that a test can move the active child of one while the list
// is still dispatching a change of the other.
class tBindingDocument : public tKovFileProperty {
public:
    tBindingDocument() : tKovFileProperty(QStringLiteral("Bindings"))
    {
        Classes = NewChild<tNodeClasses>(QStringLiteral("Classes"), this);
        Other = NewChild<tNodeClasses>(QStringLiteral("Other"), this);
        Name = NewChild<tKovSimpleProperty>(QStringLiteral("Name"), this);
    }
    tNodeClasses *Classes;
    tNodeClasses *Other;
    tKovSimpleProperty *Name;
};

// The cast is unchecked and holds because both arrays of the document are built for tNodeClass
// children. pIndex runs from 0 up to and including Max.
tNodeClass *ClassAt(tKovObjectArray *pArray, int pIndex)
{
    return static_cast<tNodeClass *>(pArray->GetItem(pIndex));
}

class Bindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = NewRoot<tBindingDocument>();
        // Max is the highest index, not a count: 2 gives children 0, 1 and 2, which the loop below
        // names.
        doc->Classes->SetMax(2);
        const char *names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i)
            ClassAt(doc->Classes, i)->Description->SetValue(QString::fromLatin1(names[i]));
        ExceptionBoundary::SetMessageSink([this](const QString &pMessage) { shown.append(pMessage); });
    }
    // The sink captured this fixture, so it must be taken out before the shown member is
    // destroyed.
    void TearDown() override { ExceptionBoundary::SetMessageSink({}); }

    // Members are destroyed in reverse order, so the list goes before the document whose objects
    // its bindings refer to.
    tKovPtr<tBindingDocument> doc;
    tKovFileBindingObjectList list;
    QStringList shown;
};

// Follows one value in both directions: binding fills the box at once, a model change rewrites it,
// and typed keys land in the property.
TEST_F(Bindings, AnEditBoxShowsAndSetsItsValue)
{
    QLineEdit edit;
    doc->Name->SetValue(QStringLiteral("Site"));
    list.Add(doc->Name, &edit);
    EXPECT_EQ(edit.text(), QStringLiteral("Site"));
    doc->Name->SetValue(QStringLiteral("Other site"));
    EXPECT_EQ(edit.text(), QStringLiteral("Other site"));
    // Empties the box first; otherwise the keys would be added to "Other site" and the property
    // would not read just "Typed".
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("Typed"));
    EXPECT_EQ(doc->Name->Value(), QStringLiteral("Typed"));

    TKovSpinEdit spin;
    ClassAt(doc->Classes, 0)->Address->SetValue(QStringLiteral("12"));
    list.Add(ClassAt(doc->Classes, 0)->Address, &spin);
    EXPECT_EQ(spin.Text(), QStringLiteral("12"));
    // Text set by code counts as an edit too: 14 replaces 12 in the bound property without a key
    // press.
    spin.SetText(QStringLiteral("14"));
    EXPECT_EQ(ClassAt(doc->Classes, 0)->Address->Value(), QStringLiteral("14"));

    // A list widget is no edit box, so Add must refuse it by its type, although the property
    // itself is already bound to another control.
    QListWidget notAnEdit;
    try {
        list.Add(doc->Name, &notAnEdit);
        FAIL() << "no exception";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unhandled Component type - Binding Error 010"));
    }
}

// Binds the same array twice, once to a tab bar and once to a callback, so each move of the active
// child can be checked on both.
TEST_F(Bindings, ATabBarFollowsAndSetsTheActiveChild)
{
    QTabBar tabs;
    std::vector<int> called;
    int tabIndex = list.Add(doc->Classes, QStringLiteral("Class Description"), &tabs);
    // The address of called identifies this action. Adding an action with the same key again finds
    // the existing binding instead of making a second one, so the count stays at 2: tabs and
    // callback.
    const tKovActiveChildAction callback(&called, [&](tKovCompoundProperty *, int pNew) { called.push_back(pNew); });
    const int first = list.Add(doc->Classes, callback);
    EXPECT_EQ(list.Add(doc->Classes, callback), first);
    EXPECT_EQ(list.Count(), 2);
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_EQ(QStringList({tabs.tabText(0), tabs.tabText(1), tabs.tabText(2)}),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

    doc->Classes->SetActiveChild(1);
    EXPECT_EQ(tabs.currentIndex(), 1);
    tabs.show();
    // The click below is aimed at a tab's rectangle, so the bar must be on screen and laid out
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
    EXPECT_EQ(doc->Classes->ActiveChild(), 0);
    // One entry for the model's move to 1 and one for the click on tab 0. A callback registered
    // twice would have left four entries, and one called at Add would have left an extra one.
    EXPECT_EQ(called, (std::vector<int>{1, 0}));

    ClassAt(doc->Classes, 1)->Description->SetValue(QStringLiteral("Bee"));
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("Bee"));
    // The highest index goes from 2 to 3, so a fourth tab must appear without binding again.
    doc->Classes->SetMax(3);
    EXPECT_EQ(tabs.count(), 4);
    try {
        // Columns belong to grid bindings. The index is valid here but names a tab bar's binding,
        // which is refused.
        list.AddColumn(tabIndex, 1, QStringLiteral("Address"));
        FAIL() << "no exception";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Internal Binding Error 005"));
    }
    QLineEdit notTabs;
    EXPECT_THROW(list.Add(doc->Classes, QStringLiteral("Class Description"), &notTabs), EKovError);
}

// Each line carries its child as the attached object, so code holding the list can get from a line
// to the property object.
TEST_F(Bindings, AStringListHoldsOneLinePerChildWithTheChild)
{
    TStringList lines;
    list.Add(doc->Classes, QStringLiteral("Class Description"), &lines);
    EXPECT_EQ(lines.Lines(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(lines.Objects(2), ClassAt(doc->Classes, 2));
    ClassAt(doc->Classes, 2)->Description->SetValue(QStringLiteral("Sea"));
    EXPECT_EQ(lines.Strings(2), QStringLiteral("Sea"));
    // Max 0 still leaves child 0, so one line remains rather than an empty list.
    doc->Classes->SetMax(0);
    EXPECT_EQ(lines.Lines(), QStringList{QStringLiteral("A")});
    list.Remove(&lines);
    EXPECT_EQ(list.Count(), 0);
}

// The window and its grid are members of the derived fixture, so they are destroyed before the
// list and the document of the base.
class GridBinding : public Bindings {
protected:
    void SetUp() override
    {
        Bindings::SetUp();
        doc->Classes->SetMax(3);
        grid = new TKovGeneralGrid(&window);
        grid->SetColCount(4);
        // Without fixed columns, column 0 is an ordinary cell that can be clicked, as the
        // selection column needs.
        grid->SetFixedCols(0);
        // Makes room for twelve rows, so that each row the tests click, the spare one included,
        // lies within the visible area.
        window.resize(grid->sizeHint().width() * 2, grid->DefaultRowHeight() * 12);
        grid->resize(window.size());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The columns refer to the index returned here, so the grid has to be bound before they
        // are added.
        binding = list.Add(doc->Classes, grid);
        list.AddColumn(binding, 1, QStringLiteral("Class Description"));
        list.AddColumn(binding, 2, QStringLiteral("Address"));
        list.AddColumn(binding, 3, QStringLiteral("Enabled"));
        list.SetSelectionColumn(binding, 0);
    }
    // Sends the click to the viewport, because the rectangle of a cell is measured in its
    // coordinates and not in those of the grid's frame.
    void ClickCell(int pCol, int pRow)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(pCol, pRow).center());
    }
    QWidget window;
    TKovGeneralGrid *grid = nullptr;
    int binding = -1;
};

// Walks through the ways a row becomes the active one: a click in the selection column, an editor
// opening on it, and a change made in the model.
TEST_F(GridBinding, RowsAreChildrenFixedRowsAndOneToAdd)
{
    // Four children (Max is 3), one heading row and one spare row: 6 in all. Children 0 to 3 are
    // in rows 1 to 4, and row 5 is the spare one.
    EXPECT_EQ(grid->RowCount(), 4 + 1 + 1);
    EXPECT_EQ(grid->Cell(1, 1), QStringLiteral("A"));
    EXPECT_EQ(grid->Cell(1, 4), QString());
    EXPECT_EQ(list.Add(doc->Classes, grid), binding); // the same pair keeps its binding

    // Clicking a bound cell of the spare row makes the fifth child.
    ClickCell(2, 5);
    EXPECT_EQ(doc->Classes->Max(), 4);
    EXPECT_EQ(grid->RowCount(), 5 + 1 + 1);

    // The selection column makes its row's child active and carries the mark.
    ClickCell(0, 2);
    EXPECT_EQ(doc->Classes->ActiveChild(), 1);
    EXPECT_EQ(grid->Cell(0, 2), QStringLiteral("1"));
    // A live control coming up on a row does the same.
    TKovGridEditor editor;
    editor.SetColumn(2);
    editor.SetStyle(esMaskEdit);
    editor.SetKovGrid(grid);
    ClickCell(2, 3);
    // The editor comes up in the course of painting and event handling, so a few rounds of both
    // are needed before its row can be checked.
    for (int i = 0; i < 3; ++i) {
        grid->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(grid->RowBeingEdited(), 3);
    EXPECT_EQ(doc->Classes->ActiveChild(), 2);
    // The mark moves with the active child: row 2 loses it as row 3 gains it.
    EXPECT_EQ(grid->Cell(0, 2), QStringLiteral("0"));
    EXPECT_EQ(grid->Cell(0, 3), QStringLiteral("1"));
    QTest::keyClicks(editor.Editor(), QStringLiteral("5"));
    EXPECT_EQ(ClassAt(doc->Classes, 2)->Address->Value(), QStringLiteral("5"));

    // The model moving the active child closes a control open on another row.
    doc->Classes->SetActiveChild(0);
    for (int i = 0; i < 3; ++i) {
        grid->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(editor.Editor()->isVisible());
    // Closing the editor on row 3 must not make child 2 active again; the model's choice of child
    // 0 stands, and the mark goes to row 1.
    EXPECT_EQ(doc->Classes->ActiveChild(), 0);
    EXPECT_EQ(grid->Cell(0, 1), QStringLiteral("1"));
    EXPECT_EQ(grid->Cell(0, 3), QStringLiteral("0"));
}

// Enter in a cell goes down the children one row at a time, but not into the spare row:
// editing there would make a child nobody asked for.
TEST_F(GridBinding, EnterGoesDownTheChildrenButNotIntoTheRowThatAdds)
{
    TKovGridEditor editor;
    editor.SetColumn(1);
    editor.SetStyle(esMaskEdit);
    editor.SetKovGrid(grid);
    const auto settle = [this] {
        for (int i = 0; i < 3; ++i) {
            grid->viewport()->repaint();
            QCoreApplication::processEvents();
        }
    };
    grid->setFocus();
    // Row 3 is child 2, the last but one. The first Return therefore leads to child 3 in row 4,
    // and the second would lead to the spare row 5.
    ClickCell(1, 3);
    settle();
    ASSERT_EQ(grid->RowBeingEdited(), 3);
    for (const QString &name : {QStringLiteral("Stair"), QStringLiteral("Roof")}) {
        QWidget *edit = editor.Editor();
        ASSERT_TRUE(edit->isVisible());
        // Selects the old text so that typing replaces it; child 2 would otherwise keep its "C"
        // next to "Stair".
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
        settle();
    }
    EXPECT_EQ(ClassAt(doc->Classes, 2)->Description->Value(), QStringLiteral("Stair"));
    EXPECT_EQ(ClassAt(doc->Classes, 3)->Description->Value(), QStringLiteral("Roof"));
    EXPECT_FALSE(editor.Editor()->isVisible());
    EXPECT_EQ(doc->Classes->Max(), 3) << "no child made";
    EXPECT_EQ(grid->RowCount(), 4 + 1 + 1);
}

// Boolean cells show "0" or "1" and change without an editor. A value that was never set shows
// "0".
TEST_F(GridBinding, BooleanCellsToggleOnAClick)
{
    ClassAt(doc->Classes, 1)->Enabled->SetValueAsBool(true);
    EXPECT_EQ(grid->Cell(3, 1), QStringLiteral("0"));
    EXPECT_EQ(grid->Cell(3, 2), QStringLiteral("1"));
    // Puts the current cell in row 1, so the later check can tell a toggle in row 3 from a
    // selection of it.
    grid->SetCurrent(1, 1);
    ClickCell(3, 3);
    EXPECT_TRUE(ClassAt(doc->Classes, 2)->Enabled->ValueAsBool());
    EXPECT_EQ(grid->Cell(3, 3), QStringLiteral("1"));
    EXPECT_EQ(doc->Classes->ActiveChild(), 2);
    EXPECT_EQ(grid->Row(), 1); // the click toggles; it does not select the cell
    ClickCell(3, 3);
    EXPECT_FALSE(ClassAt(doc->Classes, 2)->Enabled->ValueAsBool());
    // An edit reported by the grid itself takes the same path as a click: row 4 writes to child 3.
    grid->DoCellEditChange(3, 4, QStringLiteral("1"));
    EXPECT_TRUE(ClassAt(doc->Classes, 3)->Enabled->ValueAsBool());
}

TEST_F(GridBinding, CellEditsAndValueChangesMeet)
{
    grid->DoCellEditChange(2, 1, QStringLiteral("7"));
    EXPECT_EQ(ClassAt(doc->Classes, 0)->Address->Value(), QStringLiteral("7"));
    // Row 5 is the spare row. Unlike a click there, an edit reported for it makes no child, so Max
    // stays at 3.
    grid->DoCellEditChange(2, 5, QStringLiteral("9")); // no child: ignored
    EXPECT_EQ(doc->Classes->Max(), 3);
    ClassAt(doc->Classes, 3)->Description->SetValue(QStringLiteral("D"));
    EXPECT_EQ(grid->Cell(1, 4), QStringLiteral("D"));
    // Two children are left, so row 3, which showed "C", is now the spare row and its old text
    // must be gone.
    doc->Classes->SetMax(1);
    EXPECT_EQ(grid->RowCount(), 2 + 1 + 1);
    EXPECT_EQ(grid->Cell(1, 3), QString());
}

// A change made while the list is dispatching is queued, and repeated changes of one object are
// merged. Other moves to 1 and then to 2, yet its callback runs once, with 2, after the first
// callback has returned.
TEST_F(Bindings, ANotificationDuringADispatchIsHandledOnceAfterIt)
{
    doc->Other->SetMax(3);
    std::vector<int> otherCalls;
    bool inFirst = false;
    list.Add(doc->Classes, tKovActiveChildAction(&inFirst, [&](tKovCompoundProperty *, int) {
                 inFirst = true;
                 doc->Other->SetActiveChild(1);
                 doc->Other->SetActiveChild(2);
                 EXPECT_TRUE(otherCalls.empty()); // not inside the running dispatch
                 inFirst = false;
             }));
    list.Add(doc->Other, tKovActiveChildAction(&otherCalls, [&](tKovCompoundProperty *, int pNew) {
                 EXPECT_FALSE(inFirst);
                 otherCalls.push_back(pNew);
             }));
    doc->Classes->SetActiveChild(1);
    EXPECT_EQ(otherCalls, std::vector<int>{2});
    // Once the outermost change is done, the list must be idle with nothing left in its queue, or
    // later changes would be held back.
    EXPECT_FALSE(list.Updating());
    EXPECT_EQ(list.PendingActions().Count(), 0);
}

// A throwing handler must not keep the other bindings from being told, nor leave the list marked
// as updating.
TEST_F(Bindings, AHandlersExceptionReachesTheCallerAndLeavesTheListWorking)
{
    std::vector<int> seen;
    // The address of shown only serves as a key that differs from that of the second action; the
    // handler does not use it.
    list.Add(doc->Classes, tKovActiveChildAction(&shown, [&](tKovCompoundProperty *, int) {
                 throw EKovError(QStringLiteral("handler failed"));
             }));
    list.Add(doc->Classes, tKovActiveChildAction(&seen, [&](tKovCompoundProperty *, int pNew) { seen.push_back(pNew); }));
    EXPECT_THROW(list.OnActiveChildChange(doc->Classes, 1), EKovError);
    EXPECT_EQ(seen, std::vector<int>{1}); // the other binding still heard of it
    EXPECT_FALSE(list.Updating());
    // The second call shows that the list still dispatches after a failure: the healthy handler
    // gets 2 as well.
    EXPECT_THROW(list.OnActiveChildChange(doc->Classes, 2), EKovError);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

// Ends bindings from both sides: first the control is deleted, then the object.
TEST_F(Bindings, BindingsGoWithTheirControlOrObject)
{
    auto *edit = new QLineEdit;
    list.Add(ClassAt(doc->Classes, 1)->Description, edit);
    QTabBar tabs;
    list.Add(doc->Classes, QStringLiteral("Class Description"), &tabs);
    ASSERT_EQ(list.Count(), 2);
    delete edit;
    EXPECT_EQ(list.Count(), 1);
    // The tab bar's binding moves up to index 0 when the earlier one goes. An index returned by
    // Add is therefore good only as long as no binding before it is removed.
    EXPECT_EQ(list.Find(&tabs), 0);

    auto other = NewRoot<tBindingDocument>();
    other->Classes->SetMax(1);
    QTabBar otherTabs;
    list.Add(other->Classes, QStringLiteral("Class Description"), &otherTabs);
    ASSERT_EQ(list.Count(), 2);
    // A deletion that undo can reverse keeps the binding; destroying the object ends it.
    other.reset();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Find(&otherTabs), -1);
}

// Rows are added to the binding one by one and numbered from 0. The first shows a property of the
// bound object; the second is a button without a property that runs its callback when pressed.
TEST_F(Bindings, AVariableEditorListShowsNamedValuesAndCallsBack)
{
    TKovVariableEditorList editors;
    editors.resize(editors.LeftMargin() * 20, editors.TopMargin() * 10);
    tNodeClass *nodeClass = ClassAt(doc->Classes, 0);
    nodeClass->Address->SetValue(QStringLiteral("3"));
    const int binding = list.Add(nodeClass, &editors);
    EXPECT_EQ(list.AddRow(binding, QStringLiteral("Address"), vesMaskEdit, QStringLiteral("Address")), 0);
    int pressed = 0;
    EXPECT_EQ(list.AddRow(binding, vesButton, QStringLiteral("Details"), QStringLiteral("Show"),
                          [&](TObject *) { ++pressed; }),
              1);
    TKovVariableEditor *address = editors.GetEditor(0);
    EXPECT_EQ(address->Text(), QStringLiteral("3"));
    EXPECT_EQ(address->LabelText(), QStringLiteral("Address"));
    nodeClass->Address->SetValue(QStringLiteral("4"));
    EXPECT_EQ(address->Text(), QStringLiteral("4"));
    // The new digit goes behind the "4" that the model has just put there, so the property reads
    // 42.
    QTest::keyClicks(address->Editor(), QStringLiteral("2"));
    EXPECT_EQ(nodeClass->Address->Value(), QStringLiteral("42"));
    QTest::mouseClick(editors.GetEditor(1)->Editor(), Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(editors.GetEditor(1)->EditorAsButton()->text(), QStringLiteral("Show"));
}

// A grid and a variable editor that have handlers of their own: the binding takes the
// events over, the own handlers run after it (seeing the model already written) and get
// their events back when the binding goes.
TEST_F(Bindings, ControlsWithHandlersOfTheirOwnAreTakenOverAndGivenBack)
{
    QWidget window;
    auto *grid = new TKovGeneralGrid(&window);
    grid->SetColCount(4);
    grid->SetFixedCols(0);
    QStringList own;
    tNodeClass *first = ClassAt(doc->Classes, 0);
    tNodeClass *second = ClassAt(doc->Classes, 1);
    // Each of these handlers records what the model holds at the moment it runs, so the list of
    // texts proves the order of binding and handler. They are set before the binding is made, so
    // that it finds them in place.
    grid->SetOnCellEditChange([&](TObject *, int, int, const QString &) { own << first->Description->Value(); });
    grid->SetOnRowSelectionChange([&](TObject *, int) { own << QString::number(doc->Classes->ActiveChild()); });
    grid->SetOnSelectCell([&](TObject *, int, int, bool &CanSelect) {
        own << second->Enabled->Value() + (CanSelect ? QStringLiteral(" selected") : QStringLiteral(" refused"));
    });
    TKovVariableEditorList editors;
    editors.resize(editors.LeftMargin() * 20, editors.TopMargin() * 10);
    TKovVariableEditor *row = editors.Add(vesMaskEdit);
    row->SetOnChange([&](TObject *) { own << first->Address->Value(); });

    const int gridBinding = list.Add(doc->Classes, grid);
    list.AddColumn(gridBinding, 1, QStringLiteral("Class Description"));
    list.AddColumn(gridBinding, 3, QStringLiteral("Enabled"));
    const int rowsBinding = list.Add(first, &editors);
    list.AddRow(rowsBinding, QStringLiteral("Address"), vesMaskEdit, QStringLiteral("Address"));
    // The binding takes over the existing row 0 instead of adding another; the handler set on it
    // above depends on that.
    ASSERT_EQ(editors.GetEditor(0), row);

    // Each step writes to the model first: the description becomes "Edited", row 2 makes child 1
    // active, the Boolean of child 1 turns TRUE with the selection refused, and the address
    // becomes 12.
    grid->DoCellEditChange(1, 1, QStringLiteral("Edited"));
    grid->SetRowBeingEdited(2);
    grid->SetCurrent(3, 2); // a Boolean cell toggles and is not selected
    row->EditorAsMaskEdit()->setText(QStringLiteral("12"));
    EXPECT_EQ(own, (QStringList{"Edited", "1", "TRUE refused", "12"}));

    // Without the bindings the controls are their own again.
    list.Remove(static_cast<QObject *>(grid));
    list.Remove(static_cast<QObject *>(&editors));
    own.clear();
    grid->DoCellEditChange(1, 1, QStringLiteral("Later"));
    grid->SetRowBeingEdited(3);
    grid->SetCurrent(3, 2);
    row->EditorAsMaskEdit()->setText(QStringLiteral("13"));
    // The handlers still run, but the model keeps its old values: "Later", row 3 and 13 reach
    // nothing, and the Boolean cell can now be selected like any other.
    EXPECT_EQ(own, (QStringList{"Edited", "1", "TRUE selected", "12"}));
}

// The fixture's tests use a list of their own, so their bindings do not mix with those of this
// shared one.
TEST(BindingList, OneListServesTheProcess)
{
    EXPECT_EQ(&tKovFileBindingObjectList::Instance(), &tKovFileBindingObjectList::Instance());
}

} // namespace
