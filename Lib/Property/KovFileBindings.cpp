/*
 * Keeps controls, string lists and callbacks in step with property objects, in both directions
 * where the control can be edited. Hooks on the events of both sides lead to the list, which
 * offers each event to its live bindings, and the binding concerned writes the control or the
 * property. While fUpdating is set, events other than cell clicks are queued as pending actions
 * and replayed once the running dispatch is over. Removal is queued in the same way, so that a
 * binding is not freed while Dispatch is calling it. A watcher property reports destroyed objects,
 * whose bindings then go too.
 */
#include "Lib/Property/KovFileBindings.h"

#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Controls/ValueLineGuard.h"
#include "Lib/Property/TypingSteps.h"
#include "Lib/Property/TypedProperties.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"
#include "Platform/StringList.h"

#include <QScopedValueRollback>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <vector>

namespace {

// The compound whose children a binding shows: an object list's element array, else the
// compound itself.
tKovCompoundProperty *ValidChild(tKovCompoundProperty *pCompound)
{
    // A list that has no element array falls through and counts as a plain compound, so the result
    // is null only for a null argument.
    if (auto *list = dynamic_cast<tKovObjectList *>(pCompound); list && list->ChildArray())
        return list->ChildArray();
    return pCompound;
}

// pIndex counts within ValidChild's children, so for an object list it is an element number.
tKovBaseProperty *ChildAt(tKovCompoundProperty *pCompound, int pIndex)
{
    return ValidChild(pCompound)->Children()->GetItem(pIndex);
}

// Gives -1 when there are no children, so loops up to it do not run and LastChild + 1 is the
// number of children.
int LastChild(tKovCompoundProperty *pCompound)
{
    return ValidChild(pCompound)->Children()->Count() - 1;
}

// The value named pName of a child (nullptr when the child has none).
tKovBaseProperty *ValueOf(tKovBaseProperty *pChild, const QString &pName)
{
    auto *compound = dynamic_cast<tKovCompoundProperty *>(pChild);
    return compound ? compound->Children()->FindChild(pName, QString(), false) : nullptr;
}

tKovBooleanProperty *AsBoolean(tKovBaseProperty *pProperty)
{
    return dynamic_cast<tKovBooleanProperty *>(pProperty);
}

// The text a grid cell shows for a value: "1" or "0" for a Boolean.
QString CellText(tKovBaseProperty *pProperty)
{
    // A child that lacks the named value shows as an empty cell, not as "0".
    if (!pProperty)
        return {};
    if (auto *boolean = AsBoolean(pProperty))
        return boolean->ValueAsBool() ? QStringLiteral("1") : QStringLiteral("0");
    return pProperty->Value();
}

// Reduces a tab widget to its own bar, so that the tab binding has one kind of control to deal
// with. Null tells Add that the component cannot be bound.
QTabBar *TabBarOf(QWidget *pComponent)
{
    if (auto *tabs = qobject_cast<QTabBar *>(pComponent))
        return tabs;
    if (auto *widget = qobject_cast<QTabWidget *>(pComponent))
        return widget->tabBar();
    return nullptr;
}

// Has to accept the same kinds of control as EditText: Add admits a control by this test and the
// edit binding then reads it through EditText.
bool IsEditControl(const QWidget *pComponent)
{
    return qobject_cast<const QLineEdit *>(pComponent) || qobject_cast<const TKovSpinEditBase *>(pComponent);
}

QString EditText(const QWidget *pComponent)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(pComponent))
        return edit->text();
    if (auto *spin = qobject_cast<const TKovSpinEditBase *>(pComponent))
        return spin->Text();
    return {};
}

// A queued call's arguments.
struct tPayload : TObject {
    // Both references to the sender are weak, since it can be destroyed between queueing and
    // replay; the Run methods then drop the call.
    QPointer<QObject> Component;
    TWeakRef<TObject> Object;
    // A row change fills Row only and a control change Component only; the fields not needed keep
    // these defaults.
    int Col = -1;
    int Row = -1;
    QString Value;
};

} // namespace

// ---------------------------------------------------------------------------------
// the bindings

bool tKovBaseBindingObject::Dead() const
{
    // The basic rule: without its object a binding has nothing left to do. Descendants add the
    // loss of their control or list to the test. Dispatch passes over dead bindings and removes
    // them afterwards.
    return BoundObject() == nullptr;
}

namespace {

// Calls a callback when the active child of one compound changes. Remove with a property object
// leaves it in place, since that takes grid and edit bindings only; it goes when its object is
// destroyed or on Clear.
class tKovActiveChildComponent : public tKovBaseBindingObject {
public:
    tKovActiveChildComponent(tKovFileBindingObjectList *pOwner, tKovCompoundProperty *pObject,
                             tKovActiveChildAction pCallback)
        : tKovBaseBindingObject(pOwner), fKovFileObject(pObject), fCallback(std::move(pCallback))
    {
    }
    tKovBaseProperty *BoundObject() const override { return fKovFileObject.Get(); }
    const tKovActiveChildAction &Callback() const { return fCallback; }
    void ActiveChildChange(tKovCompoundProperty *pSender, int pNewChild) override
    {
        // Every binding is offered the events of every hooked compound, so the sender has to be
        // compared before the callback runs.
        if (pSender == fKovFileObject.Get() && fCallback)
            fCallback(pSender, pNewChild);
    }

private:
    TWeakRef<tKovCompoundProperty> fKovFileObject;
    tKovActiveChildAction fCallback;
};

// Lines, one per child, each the value fChildProperty of its child with the child as
// object; where the lines live is the descendants' business.
class tKovBaseBindingStringList : public tKovBaseBindingObject {
public:
    tKovBaseBindingStringList(tKovFileBindingObjectList *pOwner, tKovCompoundProperty *pObject,
                              const QString &pChildProperty)
        : tKovBaseBindingObject(pOwner), fKovFileObject(pObject), fChildProperty(pChildProperty)
    {
    }
    tKovBaseProperty *BoundObject() const override { return fKovFileObject.Get(); }
    tKovCompoundProperty *Compound() const { return fKovFileObject.Get(); }

    // A change of the shown value of a child rewrites that child's line.
    void Notify(tKovBaseProperty *pChangedObject) override
    {
        // The changed object's own index is handed to IsMe, so that the name alone decides whether
        // this is the value shown.
        tKovCompoundProperty *compound = Compound();
        if (!compound || !pChangedObject || !pChangedObject->IsMe(fChildProperty, pChangedObject->Index()))
            return;
        // The value must lie exactly two levels down: the value, its child, then the compound that
        // holds the children. A value of the same name deeper in the tree is not a line here.
        tKovBaseProperty *child = pChangedObject->OwnerProperty();
        if (!child || child->OwnerProperty() != ValidChild(compound))
            return;
        // There can be fewer lines than children until MaxChange has refilled them. An index
        // without a line is passed over, as the refill reads the current value itself.
        const int index = ValidChild(compound)->Children()->IndexOf(child);
        if (index >= 0 && index < LineCount())
            SetLine(index, pChangedObject->Value());
    }
    void MaxChange(tKovBaseProperty *pSender, int) override
    {
        // For an object list the number of children changes in its element array, so the sender is
        // compared with ValidChild and not with the bound compound.
        if (Compound() && pSender == ValidChild(Compound()))
            SetupList();
    }
    // Rebuilds all the lines. A child without the named value still gets a line, an empty one, so
    // that line i stands for child i; Notify and the tab index depend on this. LinesFilled comes
    // last because it needs the complete set.
    void SetupList()
    {
        tKovCompoundProperty *compound = Compound();
        if (!compound)
            return;
        ClearLines();
        for (int i = 0; i <= LastChild(compound); ++i) {
            tKovBaseProperty *child = ChildAt(compound, i);
            tKovBaseProperty *value = ValueOf(child, fChildProperty);
            AddLine(value ? value->Value() : QString(), child);
        }
        LinesFilled();
    }

protected:
    virtual int LineCount() const = 0;
    virtual void ClearLines() = 0;
    virtual void AddLine(const QString &pText, tKovBaseProperty *pChild) = 0;
    virtual void SetLine(int pIndex, const QString &pText) = 0;
    // For targets that must restore something which the refill lost, such as the current tab.
    virtual void LinesFilled() {}

private:
    TWeakRef<tKovCompoundProperty> fKovFileObject;
    QString fChildProperty;
};

// Puts the lines into a string list that belongs to someone else. The list is held weakly: once it
// is gone the binding is dead and the line methods do nothing.
class tKovBindingStringListTarget : public tKovBaseBindingStringList {
public:
    tKovBindingStringListTarget(tKovFileBindingObjectList *pOwner, tKovCompoundProperty *pObject,
                                const QString &pChildProperty, TStringList *pList)
        : tKovBaseBindingStringList(pOwner, pObject, pChildProperty), fList(pList), fListKey(pList)
    {
    }
    // Still answers after the list has been destroyed, when the weak reference is empty, so that
    // Remove can find the binding by address.
    const TStringList *BoundList() const override { return fListKey; }
    bool Dead() const override { return tKovBaseBindingStringList::Dead() || !fList.Get(); }

protected:
    int LineCount() const override { return fList.Get() ? fList.Get()->Count() : 0; }
    void ClearLines() override
    {
        if (TStringList *list = fList.Get())
            list->Clear();
    }
    void AddLine(const QString &pText, tKovBaseProperty *pChild) override
    {
        if (TStringList *list = fList.Get())
            list->Add(pText, pChild);
    }
    void SetLine(int pIndex, const QString &pText) override
    {
        if (TStringList *list = fList.Get())
            list->SetStrings(pIndex, pText);
    }

private:
    TWeakRef<TStringList> fList;
    const TStringList *fListKey; // identity only, never read through
};

// The tabs of a tab bar: the bar follows the active child and the user's tab sets it.
class tKovBindingTabControl : public tKovBaseBindingStringList {
public:
    tKovBindingTabControl(tKovFileBindingObjectList *pOwner, tKovCompoundProperty *pObject,
                          const QString &pChildProperty, QWidget *pComponent, QTabBar *pTabs)
        : tKovBaseBindingStringList(pOwner, pObject, pChildProperty), fComponent(pComponent),
          fComponentKey(pComponent), fTabs(pTabs)
    {
    }
    QObject *BoundComponent() const override { return fComponentKey; }
    bool Dead() const override { return tKovBaseBindingStringList::Dead() || !fTabs; }
    // For a tab widget the component given to Add and the tab bar that sends the signals are two
    // objects. Either one identifies the binding.
    bool Uses(const QObject *pControl) const { return pControl == fComponentKey || pControl == fTabs.data(); }

    void ActiveChildChange(tKovCompoundProperty *pSender, int pNewChild) override
    {
        // When the user's own click caused the change, the bar already shows the right tab and
        // nothing is set.
        if (pSender != Compound() || !fTabs || pNewChild == fTabs->currentIndex())
            return;
        // Unblocked, currentChanged would come back as a choice by the user and set the active
        // child once more.
        const QSignalBlocker blocker(fTabs);
        fTabs->setCurrentIndex(pNewChild);
    }
    void ComponentChange(QObject *pSender) override
    {
        // The tab index serves directly as the child number, because SetupList adds one tab per
        // child in their order.
        if (Uses(pSender) && fTabs && Compound())
            Compound()->SetActiveChild(fTabs->currentIndex());
    }

protected:
    int LineCount() const override { return fTabs ? fTabs->count() : 0; }
    void ClearLines() override
    {
        if (!fTabs)
            return;
        // Removing tabs can move the current one; unblocked, that would change the active child of
        // the model. Working from the end keeps the remaining indexes as they are.
        const QSignalBlocker blocker(fTabs);
        while (fTabs->count() > 0)
            fTabs->removeTab(fTabs->count() - 1);
    }
    void AddLine(const QString &pText, tKovBaseProperty *) override
    {
        if (!fTabs)
            return;
        // The first tab put into an empty bar becomes the current one at once, which would be
        // reported as the user choosing child 0.
        const QSignalBlocker blocker(fTabs);
        fTabs->addTab(pText);
    }
    void SetLine(int pIndex, const QString &pText) override
    {
        if (fTabs)
            fTabs->setTabText(pIndex, pText);
    }
    void LinesFilled() override
    {
        // After a refill the bar stands on a tab of its own choosing, so the active child is shown
        // again. Passing the compound as sender satisfies the sender test. With a negative active
        // child the bar is left alone.
        if (fTabs && Compound() && Compound()->ActiveChild() >= 0)
            ActiveChildChange(Compound(), Compound()->ActiveChild());
    }

private:
    QPointer<QWidget> fComponent;
    QObject *fComponentKey;
    QPointer<QTabBar> fTabs;
};

// An edit box or spin edit and a simple value.
class tKovEditBindingObject : public tKovBaseBindingObject {
public:
    tKovEditBindingObject(tKovFileBindingObjectList *pOwner, tKovBaseProperty *pObject, QWidget *pComponent)
        : tKovBaseBindingObject(pOwner), fKovFileObject(pObject), fComponent(pComponent), fComponentKey(pComponent)
    {
    }
    tKovBaseProperty *BoundObject() const override { return fKovFileObject.Get(); }
    QObject *BoundComponent() const override { return fComponentKey; }
    bool Dead() const override { return tKovBaseBindingObject::Dead() || !fComponent; }

    void Notify(tKovBaseProperty *pChangedObject) override
    {
        tKovBaseProperty *object = fKovFileObject.Get();
        if (pChangedObject != object || !fComponent)
            return;
        const QString value = object->Value();
        // Setting an equal text again would move the cursor while the user types. After typing
        // "12" the value comes back as "12" and the edit is not touched.
        if (EditText(fComponent) == value)
            return;
        const QScopedValueRollback<bool> setting(fSetting, true);
        // Keeps Qt's textChanged from coming back as if the user had typed the value.
        const QSignalBlocker blocker(fComponent);
        if (auto *edit = qobject_cast<QLineEdit *>(fComponent.data()))
            edit->setText(value);
        else if (auto *spin = qobject_cast<TKovSpinEditBase *>(fComponent.data()))
            spin->SetText(value);
    }
    void ComponentChange(QObject *pSender) override
    {
        if (pSender != fComponentKey || fSetting || !fComponent)
            return;
        // The notification that this write may raise is queued, as a dispatch is running. Notify
        // then rewrites the control only if the property holds something other than the typed
        // text, for instance a normalized form of it.
        if (tKovBaseProperty *object = fKovFileObject.Get())
            object->SetValue(EditText(fComponent));
    }

private:
    TWeakRef<tKovBaseProperty> fKovFileObject;
    QPointer<QWidget> fComponent;
    QObject *fComponentKey;
    bool fSetting = false;
};

} // namespace

// A grid column showing the children's value fID.
struct tKovFileGridBindingColumn {
    QString fID;
    int fCol;
};

namespace {

// The grids that grid bindings of every list hold (one entry per binding).
std::vector<const QObject *> &BoundGrids()
{
    // The pointers are only compared, not followed.
    static std::vector<const QObject *> grids;
    return grids;
}

// A grid and the children of a compound: row FixedRows + i shows child i, and one more row
// below the last child creates the next one.
class tKovFileGridBindingObject : public tKovBaseBindingObject {
public:
    tKovFileGridBindingObject(tKovFileBindingObjectList *pOwner, tKovCompoundProperty *pObject,
                              TKovGeneralGrid *pGrid)
        : tKovBaseBindingObject(pOwner), fKovFileObject(pObject), fComponent(pGrid), fComponentKey(pGrid),
          fValidChild(ValidChild(pObject))
    {
        // The rows are the fixed ones, one per child and the adding row. With 3 children and 1
        // fixed row LastChild is 2, so the count is 2 + 1 + 1 + 1 = 5.
        pGrid->SetRowCount(LastChild(pObject) + 1 + pGrid->FixedRows() + 1);
        BoundGrids().push_back(fComponentKey);
    }
    ~tKovFileGridBindingObject() override
    {
        std::vector<const QObject *> &grids = BoundGrids();
        // Takes out a single entry. When a grid is bound anew during a dispatch, its old binding
        // goes later than the new one is made, and the grid must stay listed for the new one.
        if (auto bound = std::find(grids.begin(), grids.end(), fComponentKey); bound != grids.end())
            grids.erase(bound);
    }
    tKovBaseProperty *BoundObject() const override { return fKovFileObject.Get(); }
    QObject *BoundComponent() const override { return fComponentKey; }
    bool Dead() const override { return tKovBaseBindingObject::Dead() || !fComponent || !fValidChild.Get(); }
    tKovCompoundProperty *Compound() const { return fKovFileObject.Get(); }

    // Returns the place of the column in fColumns. A grid column that is already bound is not
    // added twice: its entry is taken over and shows pName from now on.
    int AddColumn(int pCol, const QString &pName)
    {
        int index = -1;
        for (size_t i = 0; i < fColumns.size(); ++i)
            if (fColumns[i].fCol == pCol)
                index = int(i);
        if (index < 0) {
            fColumns.push_back({pName, pCol});
            index = int(fColumns.size()) - 1;
        } else {
            fColumns[size_t(index)].fID = pName;
        }
        // Fills the column at once, from the first data row to the last. The adding row has no
        // child and so gets an empty cell.
        if (fComponent)
            for (int row = fComponent->FixedRows(); row < fComponent->RowCount(); ++row)
                WriteCell(fColumns[size_t(index)], row);
        return index;
    }
    void SetSelectionCol(int pCol) { fSelectionCol = pCol; }

    void Notify(tKovBaseProperty *pChangedObject) override
    {
        tKovCompoundProperty *valid = fValidChild.Get();
        if (!valid || !fComponent || !pChangedObject)
            return;
        tKovBaseProperty *child = pChangedObject->OwnerProperty();
        if (!child || child->OwnerProperty() != valid)
            return;
        const int row = valid->Children()->IndexOf(child) + fComponent->FixedRows();
        // The value is compared by identity, since the lookup by name decides which value a column
        // shows. The loop goes on after a match because two columns may show the same value.
        for (const tKovFileGridBindingColumn &column : fColumns)
            if (ValueOf(child, column.fID) == pChangedObject)
                fComponent->SetCell(column.fCol, row, CellText(pChangedObject));
    }
    void MaxChange(tKovBaseProperty *pSender, int pNewVal) override
    {
        if (pSender != fValidChild.Get() || !fComponent)
            return;
        const int oldLast = fComponent->RowCount() - 1;
        // pNewVal is the highest child index, not a count. With 1 fixed row a new value of 4 gives
        // 1 + 4 + 2 = 7 rows: the fixed one, five children and the adding row.
        fComponent->SetRowCount(fComponent->FixedRows() + pNewVal + 2);
        const int newLast = fComponent->RowCount() - 1;
        // Starts at the old or the new last row, whichever is higher up. After growth the former
        // adding row shows a child; after shrinking the new last row has to be emptied. Going from
        // 3 to 5 children with 1 fixed row refreshes rows 4 to 6.
        for (int row = std::max(std::min(oldLast, newLast), fComponent->FixedRows()); row <= newLast; ++row)
            RefreshRow(row);
    }
    void ActiveChildChange(tKovCompoundProperty *pSender, int pNewChild) override
    {
        // The active child belongs to the bound compound, so the sender is compared with that one
        // and not with fValidChild. A negative child leaves the edited row and the mark where they
        // are.
        if (pSender != Compound() || pNewChild < 0 || !fComponent)
            return;
        const int row = pNewChild + fComponent->FixedRows();
        // A live control open on another row closes first (its edits must not go to the
        // row the model moved to) and stays closed until the user clicks again.
        if (fComponent->RowBeingEdited() >= 0 && fComponent->RowBeingEdited() != row) {
            fComponent->SetJustClicked(false);
            fComponent->HideEditor();
        }
        // Has to follow each change of the active child, because RowChange reads this row back to
        // place the selection mark.
        fComponent->SetRowBeingEdited(row);
        MoveSelection(pNewChild + fComponent->FixedRows());
    }
    void CellEditChange(int pCol, int pRow, const QString &pValue) override
    {
        const tKovFileGridBindingColumn *column = ColumnAt(pCol);
        tKovBaseProperty *child = fComponent ? RowChild(pRow) : nullptr;
        // The adding row has no child yet, so a text entered there finds no value and is dropped.
        // RowChange or CellEditClick has to create the child first.
        tKovBaseProperty *value = column && child ? ValueOf(child, column->fID) : nullptr;
        if (!value)
            return;
        // The counterpart of CellText: "1" sets the Boolean, any other text, also an empty one,
        // clears it.
        if (auto *boolean = AsBoolean(value))
            boolean->SetValueAsBool(pValue == QLatin1String("1"));
        else
            value->SetValue(pValue);
    }
    void RowChange(int pNewRow) override
    {
        tKovCompoundProperty *compound = Compound();
        if (!fComponent || !compound || pNewRow < fComponent->FixedRows())
            return;
        const int index = pNewRow - fComponent->FixedRows();
        // With 3 children and 1 fixed row the adding row is row 4. Its index 3 lies beyond
        // LastChild, which is 2, so SetMax(3) asks for a fourth child.
        if (index > LastChild(compound)) {
            compound->SetMax(index);
            // This runs inside a dispatch, so the list queues the count change that SetMax
            // reports. The grid is enlarged here to have the next adding row at once; the maximum
            // keeps it from shrinking in the meantime.
            fComponent->SetRowCount(std::max(fComponent->RowCount(), LastChild(compound) + fComponent->FixedRows() + 2));
            RefreshRow(pNewRow);
        } else {
            compound->SetActiveChild(index);
        }
        // Takes the row from the grid, not from pNewRow. If the active child changed, the queued
        // ActiveChildChange sets the edited row and the mark again.
        MoveSelection(fComponent->RowBeingEdited());
    }
    void CellEditClick(int pCol, int pRow, bool &CanSelect) override
    {
        tKovCompoundProperty *compound = Compound();
        if (!fComponent || !compound || pRow < fComponent->FixedRows())
            return;
        const int index = pRow - fComponent->FixedRows();
        // Without a selection column fSelectionCol is -1; the second test keeps a pCol of -1 from
        // matching it.
        if (pCol == fSelectionCol && fSelectionCol >= 0) {
            compound->SetActiveChild(index);
            return;
        }
        const tKovFileGridBindingColumn *column = ColumnAt(pCol);
        if (!column)
            return;
        tKovBaseProperty *child = RowChild(pRow);
        // A click into the adding row only creates the child. CanSelect stays as it came, and no
        // value is toggled by this first click.
        if (!child) {
            compound->SetMax(index);
            return;
        }
        // A Boolean cell toggles on the click itself and refuses the selection. As no selection
        // follows, the row is made active here.
        if (auto *boolean = AsBoolean(ValueOf(child, column->fID))) {
            boolean->SetValueAsBool(!boolean->ValueAsBool());
            CanSelect = false;
            compound->SetActiveChild(index);
        }
    }

private:
    const tKovFileGridBindingColumn *ColumnAt(int pCol) const
    {
        for (const tKovFileGridBindingColumn &column : fColumns)
            if (column.fCol == pCol)
                return &column;
        return nullptr;
    }
    // Null means that the row has no child, which is how the callers recognise the adding row.
    tKovBaseProperty *RowChild(int pRow) const
    {
        tKovCompoundProperty *valid = fValidChild.Get();
        return valid && fComponent ? valid->Children()->GetItem(pRow - fComponent->FixedRows()) : nullptr;
    }
    // Uses fComponent without testing it; AddColumn and RefreshRow do so before they call.
    void WriteCell(const tKovFileGridBindingColumn &pColumn, int pRow)
    {
        tKovBaseProperty *child = RowChild(pRow);
        fComponent->SetCell(pColumn.fCol, pRow, child ? CellText(ValueOf(child, pColumn.fID)) : QString());
    }
    void RefreshRow(int pRow)
    {
        if (!fComponent)
            return;
        if (RowChild(pRow)) {
            for (const tKovFileGridBindingColumn &column : fColumns)
                WriteCell(column, pRow);
        } else {
            // Empties all columns of the grid and not just the bound ones, because the selection
            // mark of a removed child may still stand in a column that fColumns does not list.
            for (int col = 0; col < fComponent->ColCount(); ++col)
                fComponent->SetCell(col, pRow, QString());
        }
    }
    // Keeps one row marked at most. The old row gets its "0" before the new one gets its "1", so
    // that a move to the same row leaves it marked. A pRow above the data rows, such as -1, only
    // takes the mark away.
    void MoveSelection(int pRow)
    {
        if (fSelectionCol < 0 || !fComponent)
            return;
        if (fSelectedRow >= fComponent->FixedRows())
            fComponent->SetCell(fSelectionCol, fSelectedRow, QStringLiteral("0"));
        if (pRow >= fComponent->FixedRows())
            fComponent->SetCell(fSelectionCol, pRow, QStringLiteral("1"));
        fSelectedRow = pRow;
    }

    TWeakRef<tKovCompoundProperty> fKovFileObject;
    QPointer<TKovGeneralGrid> fComponent;
    QObject *fComponentKey;
    int fSelectionCol = -1;
    int fSelectedRow = -1;
    // Holds the children and reports their count, while the active child belongs to
    // fKovFileObject. It is taken once, when the binding is made; if this compound is destroyed,
    // the binding is dead although the object list may live on.
    TWeakRef<tKovCompoundProperty> fValidChild;
    std::vector<tKovFileGridBindingColumn> fColumns;
};

} // namespace

// One row of a variable-editor-list binding.
struct tKovFileVariableEditorLine {
    QPointer<TKovVariableEditor> fEditor;
    TWeakRef<tKovBaseProperty> fKovProperty;
    // Looked at only when the row has no property. A row whose name was not found has neither and
    // does not react to edits.
    TNotifyEvent fCallBack;
};

namespace {

// Binds named values of one compound to the editors of a list, one row each. Row n uses the list's
// editor n, so rows are only ever appended.
class tKovFileVariableEditorList : public tKovBaseBindingObject {
public:
    tKovFileVariableEditorList(tKovFileBindingObjectList *pOwner, tKovCompoundProperty *pObject,
                               TKovVariableEditorList *pComponent)
        : tKovBaseBindingObject(pOwner), fComponent(pComponent), fComponentKey(pComponent), fKovFileObject(pObject)
    {
    }
    tKovBaseProperty *BoundObject() const override { return fKovFileObject.Get(); }
    QObject *BoundComponent() const override { return fComponentKey; }
    bool Dead() const override { return tKovBaseBindingObject::Dead() || !fComponent; }
    // Wider than BoundObject: the value behind any row counts too, so the whole binding goes when
    // ObjectDestroyed names one of them.
    bool RefersTo(const tKovBaseProperty *pObject) const override
    {
        if (BoundObject() == pObject)
            return true;
        for (const tKovFileVariableEditorLine &line : fLines)
            if (line.fKovProperty.Get() == pObject)
                return true;
        return false;
    }

    // The editor of the next row: the list's own at that place (in the style), else a new one.
    TKovVariableEditor *NextEditor(tKovVariableEditorStyle pStyle, const QString &pCaption)
    {
        // The size of fLines is the number of the row about to be made, so this has to run before
        // the line is stored.
        TKovVariableEditor *editor = fComponent->GetEditor(int(fLines.size()));
        if (!editor)
            editor = fComponent->Add(pStyle);
        else if (editor->EditorStyle() != pStyle)
            editor->SetEditorStyle(pStyle);
        editor->SetLabelText(pCaption);
        // HookControl was given the list component only, so each editor needs its own hook for its
        // changes to arrive.
        Owner()->HookVariableEditor(*this, editor);
        return editor;
    }
    int AddRow(const QString &pName, tKovVariableEditorStyle pStyle, const QString &pCaption)
    {
        tKovCompoundProperty *compound = fKovFileObject.Get();
        if (!fComponent || !compound)
            return -1;
        TKovVariableEditor *editor = NextEditor(pStyle, pCaption);
        tKovBaseProperty *property = compound->Children()->FindChild(pName, QString(), false);
        // A name that is not found still makes a row, without a property, so that the row numbers
        // stay in step with the editors.
        fLines.push_back({editor, property, nullptr});
        // The first value is shown by way of the queue, because a row may be added while a
        // dispatch runs. Otherwise the list's AddRow drains the queue right afterwards.
        if (property)
            Owner()->QueueNotify(property);
        return int(fLines.size()) - 1;
    }
    int AddRow(tKovVariableEditorStyle pStyle, const QString &pCaption, const QString &pButtonText,
               TNotifyEvent pCallBack)
    {
        if (!fComponent)
            return -1;
        TKovVariableEditor *editor = NextEditor(pStyle, pCaption);
        // The text is set before the line is stored, so a change event that arrives during this
        // call finds no callback to run.
        editor->SetText(pButtonText);
        fLines.push_back({editor, nullptr, std::move(pCallBack)});
        return int(fLines.size()) - 1;
    }

    void Notify(tKovBaseProperty *pChangedObject) override
    {
        if (!pChangedObject || pChangedObject->OwnerProperty() != fKovFileObject.Get())
            return;
        // An editor that already shows the value is left alone, which ends the round trip of its
        // own edit.
        for (tKovFileVariableEditorLine &line : fLines)
            if (line.fEditor && line.fKovProperty.Get() == pChangedObject && line.fEditor->Text() != pChangedObject->Value())
                line.fEditor->SetText(pChangedObject->Value());
    }
    void ComponentChange(QObject *pSender) override
    {
        for (tKovFileVariableEditorLine &line : fLines) {
            if (!line.fEditor || line.fEditor.data() != pSender)
                continue;
            // The property has precedence over the callback, so a row with a property writes its
            // value and nothing else.
            if (tKovBaseProperty *property = line.fKovProperty.Get()) {
                const QString text = line.fEditor->Text();
                // A text typed key by key is one undo step per edit.
                if (line.fEditor->EditorStyle() == vesMaskEdit)
                    TypedChange(property, [&] { property->SetValue(text); });
                else
                    property->SetValue(text);
            } else if (line.fCallBack) {
                // Dispatch is running here, so a callback that clears the bindings only queues
                // their removal and this binding lasts until the call is over.
                line.fCallBack(line.fEditor.data());
            }
        }
    }

private:
    QPointer<TKovVariableEditorList> fComponent;
    QObject *fComponentKey;
    TWeakRef<tKovCompoundProperty> fKovFileObject;
    std::vector<tKovFileVariableEditorLine> fLines;
};

} // namespace

// ---------------------------------------------------------------------------------
// the watcher: tells the list when a bound object is destroyed

class tKovFileBindingObjectList::tWatcher : public tKovBaseProperty {
public:
    // Not part of any configuration: it is a property only because interest in another property is
    // registered with one.
    tWatcher(const QString &pName, tKovCompoundProperty *pOwner, tKovFileBindingObjectList *pList)
        : tKovBaseProperty(pName, pOwner), fList(pList)
    {
    }
    void InterestRemoved(tKovBaseProperty *pKovObject) override
    {
        // A deleted object parked for undo keeps its bindings; a destroyed one loses them.
        if (pKovObject->Destroying())
            fList->ObjectDestroyed(pKovObject);
    }
    QString ClassType() const override { return QString(); }
    QString PrintStructureString() const override { return QString(); }

private:
    // Not owned. The list holds the watcher, so the plain pointer is valid for as long as events
    // can reach it.
    tKovFileBindingObjectList *fList;
};

// ---------------------------------------------------------------------------------
// tKovFileBindingObjectList

tKovFileBindingObjectList::tKovFileBindingObjectList()
    : fWatcher(NewRoot<tWatcher>(QStringLiteral("Bindings"), nullptr, this))
{
    // Repeated entries may be merged because the replay of a property event reads the value,
    // active child or maximum as it is by then. One entry therefore stands for several changes.
    fPendingActionList.SetDuplicateAction(da_Keep_Last);
}

tKovFileBindingObjectList::~tKovFileBindingObjectList()
{
    // Destroys the bindings while the watcher, the queue and the hooks still exist, whatever order
    // the members are declared in.
    fBindings.clear();
}

// A bound grid is one whose last row creates a child, so being listed in BoundGrids is the whole
// answer. Null gives false.
bool tKovFileBindingObjectList::LastRowAdds(const QObject *pGrid)
{
    const std::vector<const QObject *> &grids = BoundGrids();
    return pGrid && std::find(grids.begin(), grids.end(), pGrid) != grids.end();
}

tKovFileBindingObjectList &tKovFileBindingObjectList::Instance()
{
    static tKovFileBindingObjectList instance;
    return instance;
}

// An index is a place in fBindings and shifts when an earlier binding is removed. Outside the
// range the result is null, which AddColumn and AddRow turn into -1.
tKovBaseBindingObject *tKovFileBindingObjectList::Items(int pIndex) const
{
    return pIndex >= 0 && pIndex < Count() ? fBindings[size_t(pIndex)].get() : nullptr;
}

template <class W>
void tKovFileBindingObjectList::Dispatch(W &&pWork)
{
    // The first exception is kept and thrown at the very end, after all bindings, the removal of
    // dead ones and the queued calls have had their turn. Later exceptions are dropped.
    std::exception_ptr first;
    {
        // The flag goes down on every path; one binding's exception does not keep the
        // others from hearing of the change.
        const QScopedValueRollback<bool> updating(fUpdating, true);
        // With the count taken beforehand, a binding that a handler adds is not called for this
        // event. Access is by index because such an addition can move the vector's storage; the
        // bindings themselves stay where they are.
        const size_t count = fBindings.size();
        for (size_t i = 0; i < count && i < fBindings.size(); ++i) {
            tKovBaseBindingObject *binding = fBindings[i].get();
            if (binding->Removing() || binding->Dead())
                continue;
            try {
                pWork(binding);
            } catch (...) {
                if (!first)
                    first = std::current_exception();
            }
        }
    }
    try {
        // Has to wait until the flag is down, as RemoveWhere would otherwise queue the removals
        // instead of carrying them out.
        RemoveWhere([](tKovBaseBindingObject *pBinding) { return pBinding->Dead(); });
        Drain();
    } catch (...) {
        if (!first)
            first = std::current_exception();
    }
    if (first)
        std::rethrow_exception(first);
}

void tKovFileBindingObjectList::Drain()
{
    // Inside a queued call the drain that runs it goes on by itself.
    if (fPendingActionList.ActionExecuting())
        return;
    std::exception_ptr first;
    // Also runs what the queued calls add in turn, so it ends only when a round brings nothing
    // new. Handlers must therefore settle, as the edit binding does by not writing an equal text.
    while (fPendingActionList.Count() > 0) {
        try {
            // The loop relies on each tick taking its entry off the queue, also when the call
            // raises.
            fPendingActionList.ExecuteTick();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

// For calls that may come from within a handler. There the dispatch in progress drains the queue
// when its bindings are done.
void tKovFileBindingObjectList::DrainUnlessUpdating()
{
    if (!fUpdating)
        Drain();
}

TObject *tKovFileBindingObjectList::KeepPayload(std::unique_ptr<TObject> pPayload)
{
    // The queue gets the bare pointer while the list stays the owner, until TakePayload hands the
    // payload over or Clear drops it.
    fPayloads.push_back(std::move(pPayload));
    return fPayloads.back().get();
}

std::unique_ptr<TObject> tKovFileBindingObjectList::TakePayload(TObject *pPayload)
{
    // Only addresses are compared and pPayload is not read. A payload that Clear has dropped is
    // not found, and the null result ends the Run method.
    for (auto it = fPayloads.begin(); it != fPayloads.end(); ++it) {
        if (it->get() == pPayload) {
            std::unique_ptr<TObject> taken = std::move(*it);
            fPayloads.erase(it);
            return taken;
        }
    }
    return nullptr;
}

// --- adding

int tKovFileBindingObjectList::AddBinding(std::unique_ptr<tKovBaseBindingObject> pBinding)
{
    // Done before the index is taken, since removing an earlier binding would shift it.
    if (!fUpdating)
        RemoveWhere([](tKovBaseBindingObject *pOld) { return pOld->Dead(); });
    Watch(pBinding->BoundObject());
    fBindings.push_back(std::move(pBinding));
    const int index = Count() - 1;
    // Replays what was queued while the binding was being made, such as the first value of an edit
    // control, now that the binding can receive it.
    DrainUnlessUpdating();
    return index;
}

int tKovFileBindingObjectList::Add(tKovBaseProperty *pKovfileObject, QWidget *pComponent)
{
    // A control has one edit binding at most. The old one is given up before the checks, so an Add
    // that raises leaves the control without it.
    Remove(static_cast<QObject *>(pComponent));
    if (!pKovfileObject || !IsEditControl(pComponent))
        throw EKovError(QStringLiteral("Unhandled Component type - Binding Error 010"));
    auto binding = std::make_unique<tKovEditBindingObject>(this, pKovfileObject, pComponent);
    HookProperty(*binding, pKovfileObject);
    HookControl(*binding, pComponent);
    // Queued because the binding is not in fBindings yet and a direct call would miss it. The
    // replay puts the value into the control.
    QueueNotify(pKovfileObject);
    return AddBinding(std::move(binding));
}

int tKovFileBindingObjectList::Add(tKovCompoundProperty *pKovfileObject, TKovGeneralGrid *pComponent)
{
    // Binding the same grid to the same object again keeps the binding with its columns and
    // returns its index. One that is already being removed does not count, as it will soon be
    // gone.
    for (int i = 0; i < Count(); ++i) {
        tKovBaseBindingObject *binding = Items(i);
        if (!binding->Removing() && dynamic_cast<tKovFileGridBindingObject *>(binding) &&
            binding->BoundComponent() == pComponent && binding->BoundObject() == pKovfileObject)
            return i;
    }
    Remove(static_cast<QObject *>(pComponent));
    auto binding = std::make_unique<tKovFileGridBindingObject>(this, pKovfileObject, pComponent);
    HookCompound(*binding, pKovfileObject, ValidChild(pKovfileObject));
    HookGrid(*binding, pComponent);
    return AddBinding(std::move(binding));
}

int tKovFileBindingObjectList::Add(tKovCompoundProperty *pKovfileObject, const QString &pName, TStringList *pList)
{
    Remove(static_cast<const TStringList *>(pList));
    auto binding = std::make_unique<tKovBindingStringListTarget>(this, pKovfileObject, pName, pList);
    HookCompound(*binding, pKovfileObject, ValidChild(pKovfileObject));
    // Writes the lines straight away, also during a dispatch, whereas an edit control waits for
    // the queue.
    binding->SetupList();
    return AddBinding(std::move(binding));
}

int tKovFileBindingObjectList::Add(tKovCompoundProperty *pKovfileObject, const QString &pName, QWidget *pComponent)
{
    // Checked before anything is removed, so a component of the wrong kind keeps the binding it
    // has.
    QTabBar *tabs = TabBarOf(pComponent);
    if (!tabs)
        throw EKovError(QStringLiteral("Component type not supported"));
    Remove(static_cast<QObject *>(pComponent));
    auto binding = std::make_unique<tKovBindingTabControl>(this, pKovfileObject, pName, pComponent, tabs);
    HookCompound(*binding, pKovfileObject, ValidChild(pKovfileObject));
    // The bar and not pComponent is hooked, because currentChanged is taken from the bar even when
    // a tab widget was given.
    HookControl(*binding, tabs);
    binding->SetupList();
    return AddBinding(std::move(binding));
}

int tKovFileBindingObjectList::Add(tKovCompoundProperty *pKovfileObject, const tKovActiveChildAction &pAction)
{
    // The same callback on the same compound makes one binding, whose index is returned again.
    // Different callbacks can share a compound.
    for (int i = 0; i < Count(); ++i) {
        auto *binding = dynamic_cast<tKovActiveChildComponent *>(Items(i));
        if (binding && !binding->Removing() && binding->BoundObject() == pKovfileObject &&
            binding->Callback().Same(pAction))
            return i;
    }
    auto binding = std::make_unique<tKovActiveChildComponent>(this, pKovfileObject, pAction);
    HookCompound(*binding, pKovfileObject, ValidChild(pKovfileObject));
    return AddBinding(std::move(binding));
}

int tKovFileBindingObjectList::Add(tKovCompoundProperty *pKovfileObject, TKovVariableEditorList *pComponent)
{
    // Adding the same editor list again drops its former rows; the new binding starts empty and
    // AddRow fills it.
    Remove(static_cast<QObject *>(pComponent));
    auto binding = std::make_unique<tKovFileVariableEditorList>(this, pKovfileObject, pComponent);
    // The rows depend on single values, not on the active child or the number of children, so the
    // hook for changes of value is enough.
    HookProperty(*binding, pKovfileObject);
    HookControl(*binding, pComponent);
    return AddBinding(std::move(binding));
}

// An index without a binding gives -1, while the index of another kind of binding raises an error.
// AddRow makes the same distinction.
int tKovFileBindingObjectList::AddColumn(int pChild, int pCol, const QString &pName)
{
    tKovBaseBindingObject *binding = Items(pChild);
    if (!binding)
        return -1;
    auto *grid = dynamic_cast<tKovFileGridBindingObject *>(binding);
    if (!grid)
        throw EKovError(QStringLiteral("Internal Binding Error 005"));
    const int index = grid->AddColumn(pCol, pName);
    DrainUnlessUpdating();
    return index;
}

void tKovFileBindingObjectList::SetSelectionColumn(int pChild, int pCol)
{
    tKovBaseBindingObject *binding = Items(pChild);
    if (!binding)
        return;
    auto *grid = dynamic_cast<tKovFileGridBindingObject *>(binding);
    if (!grid)
        throw EKovError(QStringLiteral("Internal Binding Error 011"));
    // Marks nothing by itself; the "1" appears when the selection next moves.
    grid->SetSelectionCol(pCol);
}

int tKovFileBindingObjectList::AddRow(int pChild, const QString &pName, tKovVariableEditorStyle pEditorStyle,
                                      const QString &pCaption)
{
    tKovBaseBindingObject *binding = Items(pChild);
    if (!binding)
        return -1;
    auto *list = dynamic_cast<tKovFileVariableEditorList *>(binding);
    if (!list)
        throw EKovError(QStringLiteral("Internal Binding Error 006"));
    // The row number returned is also the editor's place in the component.
    const int index = list->AddRow(pName, pEditorStyle, pCaption);
    DrainUnlessUpdating();
    return index;
}

int tKovFileBindingObjectList::AddRow(int pChild, tKovVariableEditorStyle pEditorStyle, const QString &pCaption,
                                      const QString &pButtonText, TNotifyEvent pCallBack)
{
    tKovBaseBindingObject *binding = Items(pChild);
    if (!binding)
        return -1;
    auto *list = dynamic_cast<tKovFileVariableEditorList *>(binding);
    if (!list)
        throw EKovError(QStringLiteral("Internal Binding Error 007"));
    const int index = list->AddRow(pEditorStyle, pCaption, pButtonText, std::move(pCallBack));
    DrainUnlessUpdating();
    return index;
}

// --- removing

template <class M>
void tKovFileBindingObjectList::RemoveWhere(M &&pMatch)
{
    // The matches are collected first because RemoveNow erases from fBindings, which would
    // invalidate the iterators of a loop over it.
    std::vector<tKovBaseBindingObject *> found;
    for (const auto &binding : fBindings)
        if (!binding->Removing() && pMatch(binding.get()))
            found.push_back(binding.get());
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        tKovBaseBindingObject *binding = *it;
        // Marked before it is removed or queued: from here on Dispatch, Find and further removals
        // pass over it, so it is queued once at most.
        binding->SetRemoving();
        if (fUpdating)
            fPendingActionList.Add(tKovPendingActionEvent(&tKovFileBindingObjectList::RunRemove, this), binding, 0);
        else
            RemoveNow(binding);
    }
}

void tKovFileBindingObjectList::RemoveNow(tKovBaseBindingObject *pBinding)
{
    // Read now, because the binding no longer exists when ForgetIfUnused needs the object.
    tKovBaseProperty *object = pBinding->BoundObject();
    {
        // With the flag up, events and removals set off by the destruction are queued, and
        // fBindings is not changed a second time meanwhile.
        const QScopedValueRollback<bool> updating(fUpdating, true);
        for (auto it = fBindings.begin(); it != fBindings.end(); ++it) {
            if (it->get() == pBinding) {
                // Moved out before the entry is erased, so that the destructor runs when the
                // vector is whole again.
                std::unique_ptr<tKovBaseBindingObject> gone = std::move(*it);
                fBindings.erase(it);
                break;
            }
        }
    }
    // Null for a binding whose object is already gone; there is then no interest left to withdraw.
    if (object)
        ForgetIfUnused(object);
}

void tKovFileBindingObjectList::Remove(tKovBaseProperty *pKovfileObject)
{
    // Only grid and edit bindings are taken. String lists, tabs, callbacks and editor lists of the
    // same object stay bound.
    RemoveWhere([pKovfileObject](tKovBaseBindingObject *pBinding) {
        return pBinding->BoundObject() == pKovfileObject &&
               (dynamic_cast<tKovFileGridBindingObject *>(pBinding) || dynamic_cast<tKovEditBindingObject *>(pBinding));
    });
    DrainUnlessUpdating();
}

void tKovFileBindingObjectList::Remove(QObject *pComponent)
{
    // Null must not get as far as the comparison, where it could match bindings that have no
    // component.
    if (!pComponent)
        return;
    RemoveWhere([pComponent](tKovBaseBindingObject *pBinding) {
        if (auto *tabs = dynamic_cast<tKovBindingTabControl *>(pBinding))
            return tabs->Uses(pComponent);
        return pBinding->BoundComponent() == pComponent;
    });
    DrainUnlessUpdating();
}

void tKovFileBindingObjectList::Remove(const TStringList *pList)
{
    // Only the address is compared; pList is not read.
    RemoveWhere([pList](tKovBaseBindingObject *pBinding) { return pBinding->BoundList() == pList; });
    DrainUnlessUpdating();
}

// Looks for tab, grid and edit bindings. An editor list is not found here although it has a
// component, and -1 means no match.
int tKovFileBindingObjectList::Find(const QObject *pComponent) const
{
    for (int i = 0; i < Count(); ++i) {
        tKovBaseBindingObject *binding = Items(i);
        if (binding->Removing())
            continue;
        if (auto *tabs = dynamic_cast<tKovBindingTabControl *>(binding); tabs && tabs->Uses(pComponent))
            return i;
        if ((dynamic_cast<tKovFileGridBindingObject *>(binding) || dynamic_cast<tKovEditBindingObject *>(binding)) &&
            binding->BoundComponent() == pComponent)
            return i;
    }
    return -1;
}

void tKovFileBindingObjectList::Clear()
{
    // During a dispatch the bindings are queued for removal, so that the running one is
    // not freed under its own feet.
    RemoveWhere([](tKovBaseBindingObject *) { return true; });
    // While a dispatch runs, queued calls may still want their payloads. Otherwise no binding is
    // left to hear them.
    if (!fUpdating)
        fPayloads.clear();
}

void tKovFileBindingObjectList::Watch(tKovBaseProperty *pObject)
{
    // Registers once per object, however many bindings share it.
    if (pObject && pObject->InterestedParties().IndexOf(fWatcher.get()) < 0)
        pObject->RegisterInterest(fWatcher.get());
}

void tKovFileBindingObjectList::ForgetIfUnused(tKovBaseProperty *pObject)
{
    // The counterpart of Watch: the single registration has to last until the final binding of the
    // object is gone. A binding that waits for removal still counts, and its own RemoveNow asks
    // again.
    for (const auto &binding : fBindings)
        if (binding->BoundObject() == pObject)
            return;
    pObject->UnregisterInterest(fWatcher.get());
}

void tKovFileBindingObjectList::ObjectDestroyed(tKovBaseProperty *pObject)
{
    // A binding whose weak reference is already empty does not match here; it counts as dead and
    // is cleared by the next dispatch or Add.
    RemoveWhere([pObject](tKovBaseBindingObject *pBinding) { return pBinding->RefersTo(pObject); });
}

// --- hooks

template <class F, class H>
std::shared_ptr<void> tKovFileBindingObjectList::Hook(TEventSlot<F> pSlot, tHookedEvent pEvent, H pHandler)
{
    // Puts pHandler before the handler the event has now, which the link keeps and calls
    // afterwards. Bindings share one link per object and event, and hold it through KeepHook;
    // fHooks itself only refers to it weakly.
    TObject *object = pSlot.Object();
    if (!object)
        return nullptr;
    // Nothing reports the end of a link, so entries left without link or object are swept out on
    // each call.
    fHooks.erase(std::remove_if(fHooks.begin(), fHooks.end(),
                                [](const tHook &pHook) { return pHook.Link.expired() || !pHook.Object; }),
                 fHooks.end());
    // A second link on the same event would report each change to the list twice.
    for (const tHook &hook : fHooks)
        if (hook.Event == pEvent && hook.Object.Get() == object)
            if (std::shared_ptr<void> link = hook.Link.lock())
                return link;
    auto link = std::make_shared<TEventLink<F>>();
    // The lambda is stored inside the link. A shared pointer in it would make the link own itself
    // and it would never be freed.
    std::weak_ptr<TEventLink<F>> weak = link;
    link->Take(std::move(pSlot), [weak, pHandler](auto &&...pArgs) {
        // The link stays while its handler runs, also when the last binding that needs it
        // goes meanwhile.
        const std::shared_ptr<TEventLink<F>> held = weak.lock();
        pHandler(pArgs...);
        if (held)
            held->CallKept(pArgs...);
    });
    fHooks.push_back({TWeakRef<TObject>(object), pEvent, link});
    return link;
}

void tKovFileBindingObjectList::HookProperty(tKovBaseBindingObject &pBinding, tKovBaseProperty *pObject)
{
    // Weak, because the object may outlive the list; its event then finds no list and only the
    // kept handler runs. The other hooks do the same.
    TWeakRef<tKovFileBindingObjectList> list(this);
    pBinding.KeepHook(Hook(EventSlot(pObject, &tKovBaseProperty::OnNotify, &tKovBaseProperty::SetOnNotify), heNotify,
                           [list](tKovBaseProperty *pChanged) {
                               if (tKovFileBindingObjectList *bindings = list.Get())
                                   bindings->Notify(pChanged);
                           }));
}

void tKovFileBindingObjectList::HookCompound(tKovBaseBindingObject &pBinding, tKovCompoundProperty *pCompound,
                                             tKovCompoundProperty *pMaxSource)
{
    if (!pCompound)
        return;
    // Values and the active child are reported by the compound itself, the number of children by
    // pMaxSource, which for an object list is its element array.
    HookProperty(pBinding, pCompound);
    TWeakRef<tKovFileBindingObjectList> list(this);
    pBinding.KeepHook(Hook(EventSlot(pCompound, &tKovCompoundProperty::OnActiveChildChange,
                                     &tKovCompoundProperty::SetOnActiveChildChange),
                           heActiveChild, [list](tKovCompoundProperty *pSender, int pNewChild) {
                               if (tKovFileBindingObjectList *bindings = list.Get())
                                   bindings->OnActiveChildChange(pSender, pNewChild);
                           }));
    pBinding.KeepHook(
        Hook(EventSlot(pMaxSource, &tKovCompoundProperty::OnMaxChange, &tKovCompoundProperty::SetOnMaxChange),
             heMaxChange, [list](tKovBaseProperty *pSender, int pNewVal) {
                 if (tKovFileBindingObjectList *bindings = list.Get())
                     bindings->OnMaxChange(pSender, pNewVal);
             }));
}

void tKovFileBindingObjectList::HookControl(tKovBaseBindingObject &pBinding, QObject *pControl)
{
    if (!pControl)
        return;
    TWeakRef<tKovFileBindingObjectList> list(this);
    // Qt's signal code is not made for exceptions passing through it, so the work is done within
    // Guarded.
    auto changed = [list, pControl] {
        if (tKovFileBindingObjectList *bindings = list.Get())
            ExceptionBoundary::Guarded([&] { bindings->ComponentChange(pControl); });
    };
    // Comes before the early return below: this link belongs to the binding, so a control that is
    // bound again needs it again, while the Qt connections are still in place.
    if (auto *spin = qobject_cast<TKovSpinEditBase *>(pControl))
        pBinding.KeepHook(Hook(EventSlot(spin, &TKovSpinEditBase::OnChange, &TKovSpinEditBase::SetOnChange),
                               heSpinChange, [changed](TObject *) { changed(); }));
    // Qt's signals are connected once for good.
    static const char *const hooked = "brelmBindingHooked";
    // The mark stays on the control when its binding is removed, so binding it again does not
    // connect the signals twice.
    if (pControl->property(hooked).toBool())
        return;
    pControl->setProperty(hooked, true);
    if (auto *edit = qobject_cast<QLineEdit *>(pControl)) {
        ValueLine::Guard(edit);
        QObject::connect(edit, &QLineEdit::textChanged, edit, changed);
    }
    else if (auto *tabs = qobject_cast<QTabBar *>(pControl))
        QObject::connect(tabs, &QTabBar::currentChanged, tabs, changed);
    // A control that goes takes its bindings with it.
    QObject::connect(pControl, &QObject::destroyed, [list, pControl] {
        // The control is in the middle of its destruction, so only its address is used. This is
        // why the bindings keep a plain pointer as key next to the QPointer, which may be null by
        // now.
        if (tKovFileBindingObjectList *bindings = list.Get())
            ExceptionBoundary::Guarded([&] { bindings->Remove(pControl); });
    });
}

void tKovFileBindingObjectList::HookGrid(tKovBaseBindingObject &pBinding, TKovGeneralGrid *pGrid)
{
    // Brings in the removal of the binding when the grid is destroyed; the grid's own events
    // follow.
    HookControl(pBinding, pGrid);
    TWeakRef<tKovFileBindingObjectList> list(this);
    pBinding.KeepHook(
        Hook(EventSlot(pGrid, &TKovGeneralGrid::OnCellEditChange, &TKovGeneralGrid::SetOnCellEditChange),
             heCellEditChange, [list](TObject *pSender, int pCol, int pRow, const QString &pValue) {
                 if (tKovFileBindingObjectList *bindings = list.Get())
                     bindings->OnCellEditChange(pSender, pCol, pRow, pValue);
             }));
    pBinding.KeepHook(
        Hook(EventSlot(pGrid, &TKovGeneralGrid::OnRowSelectionChange, &TKovGeneralGrid::SetOnRowSelectionChange),
             heRowChange, [list](TObject *pSender, int pRow) {
                 if (tKovFileBindingObjectList *bindings = list.Get())
                     bindings->OnRowChange(pSender, pRow);
             }));
    // CanSelect passes by reference all the way to the binding, since the grid needs the answer
    // when the call returns.
    pBinding.KeepHook(Hook(EventSlot(pGrid, &TKovGeneralGrid::OnSelectCell, &TKovGeneralGrid::SetOnSelectCell),
                           heSelectCell, [list](TObject *pSender, int pCol, int pRow, bool &CanSelect) {
                               if (tKovFileBindingObjectList *bindings = list.Get())
                                   bindings->OnCellEditClick(pSender, pCol, pRow, CanSelect);
                           }));
}

void tKovFileBindingObjectList::HookVariableEditor(tKovBaseBindingObject &pBinding, TKovVariableEditor *pEditor)
{
    TWeakRef<tKovFileBindingObjectList> list(this);
    // The event brings its sender as a TObject, while the rows compare QObject addresses, so the
    // editor is captured instead.
    pBinding.KeepHook(Hook(EventSlot(pEditor, &TKovVariableEditor::OnChange, &TKovVariableEditor::SetOnChange),
                           heEditorChange, [list, pEditor](TObject *) {
                               if (tKovFileBindingObjectList *bindings = list.Get())
                                   bindings->ComponentChange(pEditor);
                           }));
}

// --- dispatching

void tKovFileBindingObjectList::QueueNotify(tKovBaseProperty *pObject)
{
    fPendingActionList.Add(tKovPendingActionEvent(&tKovFileBindingObjectList::RunNotify, this), pObject, 0);
}

void tKovFileBindingObjectList::Notify(tKovBaseProperty *pChangedObject)
{
    // The pattern of the event methods below: during a dispatch the event is queued, otherwise it
    // goes out at once. The Run method later calls the same method again, by then with the flag
    // down.
    if (fUpdating) {
        QueueNotify(pChangedObject);
        return;
    }
    Dispatch([&](tKovBaseBindingObject *pBinding) { pBinding->Notify(pChangedObject); });
}

void tKovFileBindingObjectList::OnActiveChildChange(tKovCompoundProperty *Sender, int pNewChild)
{
    if (fUpdating) {
        // pNewChild is not stored. The replay asks the compound for its active child, so after
        // changes to 2 and then 5 the bindings hear of 5.
        fPendingActionList.Add(tKovPendingActionEvent(&tKovFileBindingObjectList::RunActiveChildChange, this),
                               Sender, 0);
        return;
    }
    Dispatch([&](tKovBaseBindingObject *pBinding) { pBinding->ActiveChildChange(Sender, pNewChild); });
}

void tKovFileBindingObjectList::OnMaxChange(tKovBaseProperty *Sender, int NewVal)
{
    if (fUpdating) {
        // NewVal is left out for the same reason: RunMaxChange reads the maximum afresh.
        fPendingActionList.Add(tKovPendingActionEvent(&tKovFileBindingObjectList::RunMaxChange, this), Sender, 0);
        return;
    }
    Dispatch([&](tKovBaseBindingObject *pBinding) { pBinding->MaxChange(Sender, NewVal); });
}

void tKovFileBindingObjectList::ComponentChange(QObject *Sender)
{
    if (fUpdating) {
        // The queue takes a TObject, so a QObject sender travels in a payload. The control's text
        // is not stored but read at the replay.
        auto payload = std::make_unique<tPayload>();
        payload->Component = Sender;
        fPendingActionList.Add(tKovPendingActionEvent(&tKovFileBindingObjectList::RunComponentChange, this),
                               KeepPayload(std::move(payload)), 0);
        return;
    }
    Dispatch([&](tKovBaseBindingObject *pBinding) { pBinding->ComponentChange(Sender); });
}

void tKovFileBindingObjectList::OnCellEditChange(TObject *Sender, int pCol, int pRow, const QString &pValue)
{
    if (fUpdating) {
        auto payload = std::make_unique<tPayload>();
        // Unlike a property event, a cell edit cannot be asked for later, so its position and text
        // are copied.
        payload->Object = Sender;
        payload->Col = pCol;
        payload->Row = pRow;
        payload->Value = pValue;
        fPendingActionList.Add(tKovPendingActionEvent(&tKovFileBindingObjectList::RunCellEditChange, this),
                               KeepPayload(std::move(payload)), 0);
        return;
    }
    // A cast across from TObject to QObject, needed because BoundComponent is compared as a
    // QObject. The two addresses of one grid may differ.
    auto *grid = dynamic_cast<QObject *>(Sender);
    Dispatch([&](tKovBaseBindingObject *pBinding) {
        if (pBinding->BoundComponent() == grid)
            pBinding->CellEditChange(pCol, pRow, pValue);
    });
}

void tKovFileBindingObjectList::OnRowChange(TObject *pSender, int pNewRow)
{
    if (fUpdating) {
        auto payload = std::make_unique<tPayload>();
        payload->Object = pSender;
        payload->Row = pNewRow;
        fPendingActionList.Add(tKovPendingActionEvent(&tKovFileBindingObjectList::RunRowChange, this),
                               KeepPayload(std::move(payload)), 0);
        return;
    }
    auto *grid = dynamic_cast<QObject *>(pSender);
    Dispatch([&](tKovBaseBindingObject *pBinding) {
        if (pBinding->BoundComponent() == grid)
            pBinding->RowChange(pNewRow);
    });
}

void tKovFileBindingObjectList::OnCellEditClick(TObject *Sender, int pCol, int pRow, bool &CanSelect)
{
    // Not queued, because CanSelect must be answered before the return. The flag is not raised
    // either, so outside a dispatch the changes a click makes in the model go out to all bindings
    // at once.
    auto *grid = dynamic_cast<QObject *>(Sender);
    for (int i = 0; i < Count(); ++i) {
        tKovBaseBindingObject *binding = Items(i);
        if (!binding->Removing() && !binding->Dead() && binding->BoundComponent() == grid)
            binding->CellEditClick(pCol, pRow, CanSelect);
    }
    DrainUnlessUpdating();
}

// --- queued calls

void tKovFileBindingObjectList::RunNotify(TObject *pObject, int &)
{
    // A null pointer fails the cast too, so an entry without an object ends here.
    if (auto *object = dynamic_cast<tKovBaseProperty *>(pObject))
        Notify(object);
}

void tKovFileBindingObjectList::RunActiveChildChange(TObject *pObject, int &)
{
    if (auto *compound = dynamic_cast<tKovCompoundProperty *>(pObject))
        OnActiveChildChange(compound, compound->ActiveChild());
}

void tKovFileBindingObjectList::RunMaxChange(TObject *pObject, int &)
{
    // The event is declared with a base property, but HookCompound attaches it to compounds only,
    // so the cast gives access to Max.
    if (auto *compound = dynamic_cast<tKovCompoundProperty *>(pObject))
        OnMaxChange(compound, compound->Max());
}

void tKovFileBindingObjectList::RunComponentChange(TObject *pObject, int &)
{
    // Owns the payload until the end of the method, so it is freed also when the call raises.
    std::unique_ptr<TObject> taken = TakePayload(pObject);
    // A static cast is enough because the payloads kept by this list are all of type tPayload.
    auto *payload = static_cast<tPayload *>(taken.get());
    if (payload && payload->Component)
        ComponentChange(payload->Component);
}

void tKovFileBindingObjectList::RunCellEditChange(TObject *pObject, int &)
{
    std::unique_ptr<TObject> taken = TakePayload(pObject);
    auto *payload = static_cast<tPayload *>(taken.get());
    // The weak reference is tested first: a grid destroyed since the edit makes the call lapse.
    if (payload && payload->Object)
        OnCellEditChange(payload->Object.Get(), payload->Col, payload->Row, payload->Value);
}

void tKovFileBindingObjectList::RunRowChange(TObject *pObject, int &)
{
    std::unique_ptr<TObject> taken = TakePayload(pObject);
    auto *payload = static_cast<tPayload *>(taken.get());
    // Goes through OnRowChange again, so the row is handled under the flag like a row change that
    // was not queued.
    if (payload && payload->Object)
        OnRowChange(payload->Object.Get(), payload->Row);
}

void tKovFileBindingObjectList::RunRemove(TObject *pObject, int &)
{
    // The binding may be gone already, so pObject is only compared with the present ones and not
    // used itself.
    for (const auto &binding : fBindings)
        if (binding.get() == pObject) {
            RemoveNow(binding.get());
            // The loop must not go on, since RemoveNow has erased from the vector it walks over.
            return;
        }
}
