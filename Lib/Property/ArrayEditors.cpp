// The editors of object arrays and object lists: spin edits for Max and for the number of
// children, the record grid with its selection column and creating row, and a list or tab
// control that selects the active child.
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Property/ArrayProperty.h"
#include "Lib/Property/StringListControl.h"
#include "Platform/EventLink.h"
#include "Platform/KovError.h"

#include <QScopedValueRollback>
#include <QListWidget>
#include <QPointer>
#include <QTabBar>

// Holds what an array needs once something is bound to it; Editors() creates it on first use. The
// QPointers turn null when their widget is destroyed elsewhere, which is why each use tests them.
// Every link keeps the handler the widget had before, so that CallKept can still run it and
// GiveBack can restore it.
struct tKovObjectArrayEditors {
    QPointer<TKovSpinEdit> MaxEditor;
    TEventLink<TNotifyEvent> MaxEditorLink;
    QPointer<TKovSpinEdit> CountEditor;
    TEventLink<TNotifyEvent> CountEditorLink;
    QPointer<TKovGeneralGrid> RecEditor;
    TEventLink<TSelectCellEvent> RecEditorLink;
    // Runs between the array's own reaction to a clicked cell and the handler that the grid had
    // before binding.
    tKovSelectCellEvent OnChildSelRecCell;
    std::unique_ptr<tStringListControl> StringListControl;
    // The spin edits are being set by the array: their change is no user's.
    bool Showing = false;
};

namespace {

// Shows pValue in the spin edit when it shows something else.
void ShowInSpin(tKovObjectArrayEditors &pEditors, TKovSpinEdit *pSpin, int pValue)
{
    // A spin whose text is not valid is rewritten even if its Value() happens to equal pValue.
    // Leaving a matching spin alone keeps the text the user is typing from being set again by the
    // change it caused.
    if (!pSpin || (pSpin->IsValid() && pSpin->Value() == pValue))
        return;
    // While this is set, the change handlers return at once. Without it, showing a number would
    // come back as a request to resize the array. The former value is restored even when SetValue
    // throws.
    const QScopedValueRollback<bool> guard(pEditors.Showing, true);
    pSpin->SetValue(pValue);
}

// Gives a spin edit its own change handler back.
void ReleaseSpin(QPointer<TKovSpinEdit> &pSpin, TEventLink<TNotifyEvent> &pLink)
{
    pLink.GiveBack();
    pSpin = nullptr;
}

// Binds a spin edit: its change event is taken over by pHandler and the spin shows pValue.
void BindSpin(tKovObjectArrayEditors &pEditors, QPointer<TKovSpinEdit> &pSpin, TEventLink<TNotifyEvent> &pLink,
              TKovSpinEdit *pEditor, TNotifyEvent pHandler, int pValue, bool pEnabled)
{
    // Binding the same spin again changes nothing, so pValue and pEnabled are not applied a second
    // time.
    if (pEditor == pSpin)
        return;
    ReleaseSpin(pSpin, pLink);
    if (!pEditor)
        return;
    pSpin = pEditor;
    // The event is taken before the value is shown. A change raised by showing it thus meets the
    // array's handler, which ignores it, and not the spin's own handler.
    pLink.Take(EventSlot(pEditor, &TKovSpinEdit::OnChange, &TKovSpinEdit::SetOnChange), std::move(pHandler));
    ShowInSpin(pEditors, pEditor, pValue);
    pEditor->setEnabled(pEnabled);
}

// Lets go of every editor, giving each its own handler back.
void ReleaseAll(tKovObjectArrayEditors &pEditors, tKovCompoundProperty *pArray)
{
    ReleaseSpin(pEditors.MaxEditor, pEditors.MaxEditorLink);
    ReleaseSpin(pEditors.CountEditor, pEditors.CountEditorLink);
    pEditors.RecEditorLink.GiveBack();
    pEditors.RecEditor = nullptr;
    // The array's list holds a plain pointer to this control, so the control has to leave the list
    // before it is destroyed.
    if (pEditors.StringListControl)
        pArray->RemoveStringListControl(pEditors.StringListControl.get());
    pEditors.StringListControl.reset();
}

} // namespace

tKovObjectArray::~tKovObjectArray()
{
    // The handlers taken over capture this array, so they must be handed back while it still
    // exists; a widget that outlives the array would otherwise call into a destroyed object.
    if (fEditors)
        ReleaseAll(*fEditors, this);
}

// The struct is complete only in this source file, so its deletion has to be compiled here.
void tKovObjectArrayEditorsDeleter::operator()(tKovObjectArrayEditors *pEditors) const
{
    delete pEditors;
}

tKovObjectArrayEditors &tKovObjectArray::Editors()
{
    if (!fEditors)
        fEditors.reset(new tKovObjectArrayEditors);
    return *fEditors;
}

// ---------------------------------------------------------------------------------
// spin edits

TKovSpinEdit *tKovObjectArray::MaxEditor() const
{
    // Reads fEditors directly and not through Editors(), so that merely asking does not create the
    // struct.
    return fEditors ? fEditors->MaxEditor.data() : nullptr;
}

void tKovObjectArray::SetMaxEditor(TKovSpinEdit *pEditor)
{
    tKovObjectArrayEditors &editors = Editors();
    if (pEditor && pEditor != editors.MaxEditor) {
        // Any Max is taken: no limits.
        pEditor->SetMinValue(0);
        pEditor->SetMaxValue(0);
    }
    BindSpin(editors, editors.MaxEditor, editors.MaxEditorLink, pEditor,
             [this](TObject *pSender) { MaxEditorChange(pSender); }, Max(), Enabled());
}

TKovSpinEdit *tKovObjectArray::CountEditor() const
{
    return fEditors ? fEditors->CountEditor.data() : nullptr;
}

void tKovObjectArray::SetCountEditor(TKovSpinEdit *pEditor)
{
    tKovObjectArrayEditors &editors = Editors();
    // The count is one more than the highest index: a Max of 4 shows as 5, and an empty array,
    // whose Max is -1, shows 0.
    BindSpin(editors, editors.CountEditor, editors.CountEditorLink, pEditor,
             [this](TObject *pSender) { CountEditorChange(pSender); }, Max() + 1, Enabled());
}

// A 4 typed for an empty array makes SetMax add five children. CountChanged then finds this spin
// already right and sets the count spin to 5 under Showing, so that the change does not come back
// through CountEditorChange.
void tKovObjectArray::MaxEditorChange(TObject *Sender)
{
    tKovObjectArrayEditors &editors = Editors();
    if (editors.Showing)
        return;
    // A half-typed entry (empty, a lone minus) is no new Max.
    if (editors.MaxEditor && editors.MaxEditor->IsValid())
        SetMax(editors.MaxEditor->Value());
    // The spin's own handler runs after SetMax and so finds the array already resized.
    editors.MaxEditorLink.CallKept(Sender);
}

void tKovObjectArray::CountEditorChange(TObject *Sender)
{
    tKovObjectArrayEditors &editors = Editors();
    if (editors.Showing || !editors.CountEditor || !editors.CountEditor->IsValid())
        return;
    // A count of 0 becomes a Max of -1, the empty array; SetMax raises anything lower to -1 as
    // well.
    SetMax(editors.CountEditor->Value() - 1);
    editors.CountEditorLink.CallKept(Sender);
}

void tKovObjectArray::RefreshEditor()
{
    tKovCompoundProperty::RefreshEditor();
    if (!fEditors)
        return;
    // Both numbers come from the children actually held: five children show 4 here and 5 in the
    // count spin.
    ShowInSpin(*fEditors, fEditors->MaxEditor, Children()->Count() - 1);
    ShowInSpin(*fEditors, fEditors->CountEditor, Children()->Count());
}

void tKovObjectArray::SetEnabled(bool pEnabled)
{
    tKovCompoundProperty::SetEnabled(pEnabled);
    if (!fEditors)
        return;
    // A disabled spin edit greys its text and buttons and takes the parent's colour.
    for (TKovSpinEdit *spin : {fEditors->MaxEditor.data(), fEditors->CountEditor.data()})
        if (spin)
            spin->setEnabled(pEnabled);
}

void tKovObjectArray::RefreshBoundEditors()
{
    if (!fEditors)
        return;
    // Refilling a grid for every child of a Max change or of a replayed step would make
    // them quadratic: the change catches up once at its end.
    if (ChangingMax() || AmUndoing() || AmRedoing()) {
        // CountChanged clears this mark at the end of a Max change; CompleteUndoing and
        // CompleteRedoing act on it at the end of a replay.
        fEditorsBehind = true;
        AwaitUndoCompletion();
        return;
    }
    RefreshEditorsNow();
}

void tKovObjectArray::RefreshEditorsNow()
{
    // Cleared before the work, so that a refresh postponed while the editors are being filled
    // leaves its mark standing.
    fEditorsBehind = false;
    RefreshEditor();
    RefreshRecEditor();
    RedisplayStringControlList();
}

// Fills the editors once for the whole undo, and only if one of its steps was postponed and no
// later CountChanged has caught up already.
void tKovObjectArray::CompleteUndoing()
{
    tKovArrayBase::CompleteUndoing();
    if (fEditorsBehind && fEditors)
        RefreshEditorsNow();
}

void tKovObjectArray::CompleteRedoing()
{
    tKovArrayBase::CompleteRedoing();
    if (fEditorsBehind && fEditors)
        RefreshEditorsNow();
}

// The struct itself stays, emptied of widgets, and keeps OnChildSelRecCell for a grid bound later.
void tKovObjectArray::ReleaseEditors()
{
    tKovCompoundProperty::ReleaseEditors();
    if (fEditors)
        ReleaseAll(*fEditors, this);
}

// ---------------------------------------------------------------------------------
// record grid

TKovGeneralGrid *tKovObjectArray::RecEditor() const
{
    return fEditors ? fEditors->RecEditor.data() : nullptr;
}

void tKovObjectArray::SetRecEditor(TKovGeneralGrid *pGrid)
{
    tKovObjectArrayEditors &editors = Editors();
    if (pGrid == editors.RecEditor)
        return;
    // The former grid gets its handler back before the link is used for the new one, as one link
    // keeps one handler.
    editors.RecEditorLink.GiveBack();
    editors.RecEditor = pGrid;
    if (!pGrid)
        return;
    const auto selectCell = EventSlot(pGrid, &TKovGeneralGrid::OnSelectCell, &TKovGeneralGrid::SetOnSelectCell);
    editors.RecEditorLink.Take(selectCell, [this](TObject *pSender, int ACol, int ARow, bool &CanSelect) {
        // A click in a fixed row changes nothing in the array but is still passed on to both
        // handlers below.
        const int fixedRows = fEditors && fEditors->RecEditor ? fEditors->RecEditor->FixedRows() : 0;
        if (ARow >= fixedRows) {
            const int index = ARow - fixedRows;
            TKovGeneralGrid *grid = fEditors->RecEditor;
            // A click in the selection column flips the mark and also makes the row's child
            // active.
            if (ACol == RecSelCol())
                grid->SetCell(ACol, ARow, grid->Cell(ACol, ARow) == QLatin1String("1") ? QStringLiteral("0")
                                                                                       : QStringLiteral("1"));
            // With one fixed row and a Max of 2, rows 1 to 3 select children 0 to 2. Row 4 is the
            // creating row: its index 3 is Max() + 1, so SetMax(3) adds one child.
            if (index <= Max())
                SetActiveChild(index);
            else if (AllowRecCreate() && index == Max() + 1)
                SetMax(index);
        }
        // CanSelect goes by reference through this handler and then the grid's former one, so the
        // former one sees what was set here and has the last word.
        if (fEditors && fEditors->OnChildSelRecCell)
            fEditors->OnChildSelRecCell(pSender, ACol, ARow, CanSelect);
        if (fEditors)
            fEditors->RecEditorLink.CallKept(pSender, ACol, ARow, CanSelect);
    });
    RefreshRecEditor();
}

void tKovObjectArray::RefreshRecEditor()
{
    TKovGeneralGrid *grid = RecEditor();
    if (!grid)
        return;
    const int fixedRows = grid->FixedRows();
    // With a Max of 2, one fixed row and a creating row this gives 2 + 1 + 1 + 1 = 5 rows. An
    // empty array without a creating row keeps just the fixed rows.
    grid->SetRowCount(Max() + fixedRows + 1 + (AllowRecCreate() ? 1 : 0));
    // The creating row asks for index Max() + 1; SetRecRow blanks a row that is given no child.
    for (int row = fixedRows; row < grid->RowCount(); ++row)
        SetRecRow(row, GetItem(row - fixedRows));
}

void tKovObjectArray::SetRecRow(int pRow, tKovBaseProperty *pChild)
{
    TKovGeneralGrid *grid = RecEditor();
    if (!grid)
        return;
    for (int col = 0; col < grid->ColCount(); ++col) {
        if (col == RecSelCol()) {
            // Each refill resets the mark, so selections do not survive a RefreshRecEditor.
            grid->SetCell(col, pRow, QStringLiteral("0"));
            grid->SetCellObject(col, pRow, nullptr);
        } else if (pChild) {
            SetRecCell(col, pRow, pChild);
        } else {
            // The object is removed together with the text, so that a blank row does not go on
            // pointing to a child that was shown there before.
            grid->SetCell(col, pRow, QString());
            grid->SetCellObject(col, pRow, nullptr);
        }
    }
}

void tKovObjectArray::SetRecCell(int pCol, int pRow, tKovBaseProperty *pChild)
{
    // Attaches the child to the cell but writes no text. tKovObjectArrayHidden extends this by
    // handing the cell to its list afterwards.
    if (TKovGeneralGrid *grid = RecEditor()) {
        grid->SetCell(pCol, pRow, QString());
        grid->SetCellObject(pCol, pRow, pChild);
    }
}

void tKovObjectArray::ClearRecSel()
{
    // A negative RecSelCol() means that the grid has no selection column, so there is nothing to
    // clear or, in RecCellCount, to count.
    TKovGeneralGrid *grid = RecEditor();
    if (!grid || RecSelCol() < 0)
        return;
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
        grid->SetCell(RecSelCol(), row, QStringLiteral("0"));
}

int tKovObjectArray::RecCellCount() const
{
    TKovGeneralGrid *grid = RecEditor();
    if (!grid || RecSelCol() < 0)
        return 0;
    int count = 0;
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
        if (grid->Cell(RecSelCol(), row) == QLatin1String("1"))
            ++count;
    return count;
}

const tKovSelectCellEvent &tKovObjectArray::OnChildSelRecCell() const
{
    // Gives callers a valid reference to an empty handler while no editors exist.
    static const tKovSelectCellEvent none;
    return fEditors ? fEditors->OnChildSelRecCell : none;
}

void tKovObjectArray::SetOnChildSelRecCell(tKovSelectCellEvent p)
{
    // Creates the struct when needed, so the handler can be set before a grid is bound.
    Editors().OnChildSelRecCell = std::move(p);
}

// ---------------------------------------------------------------------------------
// list control

QWidget *tKovObjectArray::StringListControl() const
{
    return fEditors && fEditors->StringListControl ? fEditors->StringListControl->Control() : nullptr;
}

void tKovObjectArray::SetStringListControl(QWidget *pControl)
{
    // Checked before anything is touched: when this throws, the control bound so far stays bound.
    if (pControl && !qobject_cast<QListWidget *>(pControl) && !qobject_cast<QTabBar *>(pControl))
        throw EKovError(QString::fromLatin1(pControl->metaObject()->className()) +
                        QStringLiteral(" not supported as String List control"));
    tKovObjectArrayEditors &editors = Editors();
    if (editors.StringListControl) {
        if (editors.StringListControl->Control() == pControl)
            return;
        RemoveStringListControl(editors.StringListControl.get());
        editors.StringListControl.reset();
    }
    if (!pControl)
        return;
    editors.StringListControl = std::make_unique<tStringListControl>(pControl, true);
    editors.StringListControl->SetOnIndexChange([this](int pIndex) { SetActiveChild(pIndex); });
    AddStringListControl(editors.StringListControl.get());
    // A newly added control is filled at once with the children's texts and the active child.
    RedisplayStringControlList();
}

// ---------------------------------------------------------------------------------
// object lists

void tKovObjectArrayHidden::SetRecRow(int pRow, tKovBaseProperty *pChild)
{
    // The array's version fills the row through SetRecCell, which already reaches the list cell by
    // cell; the list's SetRecRow comes last and can overrule those cells.
    tKovObjectArray::SetRecRow(pRow, pChild);
    if (auto *list = dynamic_cast<tKovObjectList *>(Owner()))
        list->SetRecRow(pRow, pChild);
}

void tKovObjectArrayHidden::SetRecCell(int pCol, int pRow, tKovBaseProperty *pChild)
{
    tKovObjectArray::SetRecCell(pCol, pRow, pChild);
    if (auto *list = dynamic_cast<tKovObjectList *>(Owner()))
        list->SetRecCell(pCol, pRow, pChild);
}

// A list keeps no editors of its own: these methods pass to the hidden array. Without that array
// the getters return null and the setters do nothing.
TKovSpinEdit *tKovObjectList::MaxEditor() const
{
    return fChildArray ? fChildArray->MaxEditor() : nullptr;
}

void tKovObjectList::SetMaxEditor(TKovSpinEdit *pEditor)
{
    if (fChildArray)
        fChildArray->SetMaxEditor(pEditor);
}

TKovSpinEdit *tKovObjectList::CountEditor() const
{
    return fChildArray ? fChildArray->CountEditor() : nullptr;
}

void tKovObjectList::SetCountEditor(TKovSpinEdit *pEditor)
{
    if (fChildArray)
        fChildArray->SetCountEditor(pEditor);
}

TKovGeneralGrid *tKovObjectList::RecEditor() const
{
    return fChildArray ? fChildArray->RecEditor() : nullptr;
}

void tKovObjectList::SetRecEditor(TKovGeneralGrid *pGrid)
{
    // The grid's handler belongs to the hidden array, so a click changes the array's active child,
    // and the list hears of it through ElementActiveChildChanged.
    if (fChildArray)
        fChildArray->SetRecEditor(pGrid);
}

void tKovObjectList::RefreshRecEditor()
{
    if (fChildArray)
        fChildArray->RefreshRecEditor();
}

int tKovObjectList::RecSelCol() const
{
    // Without a hidden array the answer is -1, the same as having no selection column.
    return fChildArray ? fChildArray->RecSelCol() : -1;
}

void tKovObjectList::SetRecSelCol(int p)
{
    if (fChildArray)
        fChildArray->SetRecSelCol(p);
}

bool tKovObjectList::AllowRecCreate() const
{
    return fChildArray && fChildArray->AllowRecCreate();
}

void tKovObjectList::SetAllowRecCreate(bool p)
{
    if (fChildArray)
        fChildArray->SetAllowRecCreate(p);
}
