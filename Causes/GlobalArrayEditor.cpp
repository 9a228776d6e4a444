// The editing of a site-wide list in its editor frame: the object grid (selection mark,
// name, ID, one column per panel), the panel grid, additions, block addition and deletion.
#include "Frames/BrelmErrorObjects.h"
#include "Frames/FormBlockAddition.h"
#include "Frames/FormLoadErrors.h"
#include "Frames/FrameErrorList.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Causes/GlobalObject.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/RangeList.h"
#include "Lib/Property/TypingSteps.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ModalExec.h"
#include "Site/BrelmFile.h"
#include "Site/RecordLines.h"

#include <QMessageBox>
#include <QScopedValueRollback>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <utility>

namespace {

constexpr int cSelCol = 0;
constexpr int cNameCol = 1;
constexpr int cIDCol = 2;
constexpr int cFirstPanelCol = 3;

// The selection cells hold their state as these texts. RowSelected takes every text except "0" and
// the empty one as selected, so a row marked as differing still belongs to the selection.
const QString cUnmarked = QStringLiteral("0");
const QString cMarked = QStringLiteral("1");
// Selected, and differing from the active object.
const QString cDiffers = QStringLiteral("2");

// The object that typing into a grid's blank row made last: the keys typed into its row after
// that belong to the same edit. One for the process, as the typing steps are.
TWeakRef<tBrelmGlobalObject> &TypedNewObject()
{
    static TWeakRef<tBrelmGlobalObject> object;
    return object;
}

QString PanelTitle(const tBrelmNode *pNode)
{
    return QLatin1Char('N') + QString::number(pNode->ID());
}

} // namespace

// A null pMark clears both the flag and the text, so the result of NameMark or IDMark can be
// passed on as it is.
void ShowCellMark(TKovGeneralGrid *pGrid, int pCol, int pRow, const char *pMark)
{
    pGrid->SetError(pCol, pRow, pMark != nullptr);
    pGrid->SetErrorText(pCol, pRow, pMark ? TranslateText(QString::fromLatin1(pMark)) : QString());
}

// ---------------------------------------------------------------------------------
// Binding

void tBrelmGlobalArray::ReleaseEditorControls()
{
    fSelectCellLink.GiveBack();
    fCellEditLink.GiveBack();
    fMouseDownLink.GiveBack();
    fTitleClickLink.GiveBack();
    QObject::disconnect(fBlockAddClick);
    QObject::disconnect(fDeleteSelectedClick);
}

void tBrelmGlobalArray::SetEditor(TKovGeneralGrid *pGrid)
{
    // The links are given back before fEditor changes, so that the former grid no longer calls
    // into this list. For a null grid nothing more is done.
    fSelectCellLink.GiveBack();
    fCellEditLink.GiveBack();
    fMouseDownLink.GiveBack();
    fTitleClickLink.GiveBack();
    fEditor = pGrid;
    if (!pGrid)
        return;
    pGrid->SetOptions(pGrid->Options() | goFixedColClick | goFixedRowClick);
    // Each of the four handlers does the list's own work first and then calls the handler the link
    // has kept, so a former user of the event still gets it, after the list has reacted.
    fSelectCellLink.Take(EventSlot(pGrid, &TKovGeneralGrid::OnSelectCell, &TKovGeneralGrid::SetOnSelectCell),
                         [this](TObject *Sender, int Col, int Row, bool &CanSelect) {
                             EditorSelectCell(Sender, Col, Row, CanSelect);
                             fSelectCellLink.CallKept(Sender, Col, Row, CanSelect);
                         });
    fCellEditLink.Take(EventSlot(pGrid, &TKovGeneralGrid::OnCellEditChange, &TKovGeneralGrid::SetOnCellEditChange),
                       [this](TObject *Sender, int Col, int Row, const QString &Value) {
                           EditorCellEditChange(Sender, Col, Row, Value);
                           fCellEditLink.CallKept(Sender, Col, Row, Value);
                       });
    fMouseDownLink.Take(EventSlot(pGrid, &TKovGeneralGrid::OnMouseDown, &TKovGeneralGrid::SetOnMouseDown),
                        [this](TObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
                            EditorMouseDown(Sender, Button, Shift, X, Y);
                            fMouseDownLink.CallKept(Sender, Button, Shift, X, Y);
                        });
    fTitleClickLink.Take(EventSlot(pGrid, &TKovGeneralGrid::OnFixedCellClick, &TKovGeneralGrid::SetOnFixedCellClick),
                         [this](TObject *Sender, int Col, int Row) {
                             EditorTitleClick(Sender, Col, Row);
                             fTitleClickLink.CallKept(Sender, Col, Row);
                         });
    if (TKovGridEditor *ids = pGrid->Editor(cIDCol)) {
        // A zero-based list shows its IDs one higher than it stores them, so the limits for typing
        // move as well: legal addresses 0 to 255 are typed as 1 to 256.
        const int shift = ZeroBased() ? 1 : 0;
        ids->SetMinVal(MinLegalAddress() + shift);
        ids->SetMaxVal(UpperLegalAddress() + shift);
    }
    ShowMainEditor();
    ShowActiveRow();
    MarkOnlyActiveRow();
}

void tBrelmGlobalArray::SetPanelEditor(TKovGeneralGrid *pGrid)
{
    fPanelEditor = pGrid;
    if (!pGrid)
        return;
    pGrid->SetColCount(2);
    ShowPanelNames();
}

void tBrelmGlobalArray::SetEditorFrame(TFrameGlobalObjectEditor *pFrame)
{
    QObject::disconnect(fBlockAddClick);
    QObject::disconnect(fDeleteSelectedClick);
    // The edited object lets go of the old frame's tree while that frame is still the current one;
    // it gets the new tree further down.
    if (tBrelmGlobalObject *object = fEditedObject.Get())
        object->SetWhereUsedEditor(nullptr);
    fEditorFrame = pFrame;
    if (!pFrame) {
        SetPanelEditor(nullptr);
        SetEditor(nullptr);
        SetPropertyFieldsEditor(nullptr);
        return;
    }
    SetPanelEditor(pFrame->KovGeneralGridGlobalPanelList());
    SetEditor(pFrame->KovGeneralGridGlobal());
    SetPropertyFieldsEditor(pFrame->KovVariableEditorListProperties());
    if (tBrelmGlobalObject *object = fEditedObject.Get())
        object->SetWhereUsedEditor(pFrame->TreeViewWhereUsed());
    // BlockAdd throws EKovError for a template without <n>, and Qt does not support exceptions
    // that leave a slot, hence the guard around both commands.
    fBlockAddClick = QObject::connect(pFrame->BitBtnBlockAdd(), &QPushButton::clicked,
                                      [this] { ExceptionBoundary::Guarded([this] { BlockAdd(); }); });
    fDeleteSelectedClick = QObject::connect(pFrame->BitBtnDeleteSelected(), &QPushButton::clicked,
                                            [this] { ExceptionBoundary::Guarded([this] { DeleteSelected(); }); });
    SetErrorFrameVisible(fErrorFrameVisible);
    // The frame shows the site's errors as every other frame does.
    if (const tBrelmFile *site = BrelmFile()) {
        ErrorFrame()->SetOnErrorDblClick(site->OnErrorDblClick());
        ErrorFrame()->SetHighlighted(site->HighlightedErrors());
    }
}

void tBrelmGlobalArray::FollowPropertiesPage(TEventLink<TNotifyEvent> &pLink, bool pFollow,
                                             const std::function<void()> &pShow)
{
    pLink.GiveBack();
    if (!pFollow || !fEditorFrame)
        return;
    // The handler holds pLink by reference, so the link has to live as long as the handler is in
    // place; pShow is copied. The call after it shows the page at once instead of waiting for the
    // first page change.
    pLink.Take(EventSlot(static_cast<TFrameGlobalObjectEditor *>(fEditorFrame), &TFrameGlobalObjectEditor::OnPropertiesPageChange,
                         &TFrameGlobalObjectEditor::SetOnPropertiesPageChange),
               [&pLink, pShow](TObject *Sender) {
                   pShow();
                   pLink.CallKept(Sender);
               });
    pShow();
}

void tBrelmGlobalArray::SetErrorFrameVisible(bool pVisible)
{
    // The wish is stored even without a frame, and SetEditorFrame applies it to the next one.
    fErrorFrameVisible = pVisible;
    TFrameErrorList *frame = ErrorFrame();
    if (!frame)
        return;
    tBrelmFile *site = BrelmFile();
    frame->SetErrorList(pVisible && site ? site->ErrorList() : nullptr);
    frame->setVisible(pVisible);
}

TFrameErrorList *tBrelmGlobalArray::ErrorFrame() const
{
    return fEditorFrame ? fEditorFrame->FrameErrorList() : nullptr;
}

TFrameErrorList *tBrelmGlobalArray::FamilyErrorFrame(tBrelmFile *) const
{
    return ErrorFrame();
}

// ---------------------------------------------------------------------------------
// Filling

int tBrelmGlobalArray::PanelCount() const
{
    const tBrelmFile *site = BrelmFile();
    return site ? site->NodeList()->NodeCount() : 0;
}

tBrelmGlobalObject *tBrelmGlobalArray::RowObject(int pRow) const
{
    // Row 0 is the title and row Count() + 1 the blank row. Both give null, which the callers use
    // as their test for an object's row. With 3 objects, rows 1 to 3 give objects 0 to 2.
    return pRow >= 1 && pRow <= Count() ? GetGlobalObject(pRow - 1) : nullptr;
}

tBrelmNode *tBrelmGlobalArray::ColumnNode(int pCol) const
{
    const tBrelmFile *site = BrelmFile();
    // Three columns stand before the panels, so column 5 shows the node at position 2.
    return site && pCol >= cFirstPanelCol ? site->NodeList()->GetNode(pCol - cFirstPanelCol) : nullptr;
}

void tBrelmGlobalArray::ShowObjectRow(int pRow)
{
    const tBrelmGlobalObject *object = RowObject(pRow);
    // A mark already in the cell is kept, so filling the grid again does not lose the selection.
    // The mark belongs to the row and not to the object, which is why DeleteSelected clears the
    // marks after rows have moved.
    if (fEditor->Cell(cSelCol, pRow).isEmpty())
        fEditor->SetCell(cSelCol, pRow, cUnmarked);
    fEditor->SetCell(cNameCol, pRow, object->Name());
    fEditor->SetCell(cIDCol, pRow, QString::number(object->VisibleID()));
    for (int col = cFirstPanelCol; col < fEditor->ColCount(); ++col)
        fEditor->SetCell(col, pRow, object->ValidOnPanel(ColumnNode(col)) ? cMarked : cUnmarked);
    // A locked object's row offers nothing to change; rows move when the list is sorted.
    for (int col = 0; col < fEditor->ColCount(); ++col)
        fEditor->SetCellEnabled(col, pRow, object->Editable());
}

void tBrelmGlobalArray::ShowBlankRow()
{
    const int row = Count() + 1;
    fEditor->SetCell(cSelCol, row, cUnmarked);
    for (int col = cNameCol; col <= cIDCol; ++col) {
        fEditor->SetCell(col, row, QString());
        ShowCellMark(fEditor, col, row, nullptr);
    }
    for (int col = cFirstPanelCol; col < fEditor->ColCount(); ++col)
        fEditor->SetCell(col, row, cUnmarked);
}

void tBrelmGlobalArray::FitRows()
{
    // The two extra rows are the title and the blank row, so 4 objects need 6 rows. After a change
    // of the count the last row may still show an object that stood there, and so it is blanked.
    if (fEditor->RowCount() == Count() + 2)
        return;
    fEditor->SetRowCount(Count() + 2);
    ShowBlankRow();
}

void tBrelmGlobalArray::ShowMainEditor()
{
    if (!fEditor)
        return;
    fEditor->SetColCount(PanelCount() + cFirstPanelCol);
    fEditor->SetRowCount(Count() + 2);
    // The first columns show their editors' titles; the panel columns the panel addresses.
    for (int col = 0; col < cFirstPanelCol; ++col)
        fEditor->SetCell(col, 0, QString());
    fPanelColumns.clear();
    for (int col = cFirstPanelCol; col < fEditor->ColCount(); ++col) {
        fEditor->SetCell(col, 0, PanelTitle(ColumnNode(col)));
        // The nodes are remembered with the columns so that PanelColumnsCurrent can tell later
        // whether the columns still stand for them.
        fPanelColumns.emplace_back(ColumnNode(col));
    }
    for (int row = 1; row <= Count(); ++row)
        ShowObjectRow(row);
    ShowBlankRow();
    CheckErrors();
}

bool tBrelmGlobalArray::PanelColumnsCurrent() const
{
    if (fEditor->ColCount() != PanelCount() + cFirstPanelCol || int(fPanelColumns.size()) != PanelCount())
        return false;
    for (int col = cFirstPanelCol; col < fEditor->ColCount(); ++col) {
        const tBrelmNode *node = ColumnNode(col);
        // The remembered node reveals an exchange of nodes, the title a new ID on the same node: a
        // column titled N3 whose node now has ID 4 is out of date.
        if (fPanelColumns[size_t(col - cFirstPanelCol)].Get() != node || fEditor->Cell(col, 0) != PanelTitle(node))
            return false;
    }
    return true;
}

void tBrelmGlobalArray::ShowPanelNames()
{
    if (!fPanelEditor)
        return;
    const tBrelmFile *site = BrelmFile();
    const tBrelmNodeList *nodes = site ? site->NodeList() : nullptr;
    const int count = nodes ? nodes->NodeCount() : 0;
    fPanelEditor->SetRowCount(count + 1);
    if (count + 1 > 1)
        fPanelEditor->SetFixedRows(1);
    fPanelEditor->SetCell(0, 0, QString());
    fPanelEditor->SetCell(1, 0, QString());
    for (int i = 0; i < count; ++i) {
        const tBrelmNode *node = nodes->GetNode(i);
        fPanelEditor->SetCell(0, i + 1, PanelTitle(node));
        fPanelEditor->SetCell(1, i + 1, node->Name()->Value());
        ShowCellMark(fPanelEditor, 1, i + 1, nodes->DuplicateName(i) ? "Duplicate Name" : nullptr);
    }
}

bool tBrelmGlobalArray::GridDeferred() const
{
    if (LoadingFromFile() || AmUndoing() || AmRedoing())
        return true;
    const tBrelmFile *site = BrelmFile();
    return site && site->BulkChange();
}

bool tBrelmGlobalArray::DeferGrid()
{
    // True tells the caller to leave the grid alone, because in the middle of a load, an undo, a
    // redo or a bulk change its rows and columns may not fit the list. fGridBehind notes the debt,
    // which CompleteUndoing, CompleteRedoing or the next UpdateEditors settles with ShowEditors.
    // Without a grid there is nothing to put off.
    if (!fEditor || !GridDeferred())
        return false;
    fGridBehind = true;
    AwaitUndoCompletion();
    return true;
}

void tBrelmGlobalArray::CompleteUndoing()
{
    tKovObjectArray::CompleteUndoing();
    // One filling here stands for all the changes put off during the undo, however many there
    // were.
    if (fGridBehind)
        ShowEditors();
}

void tBrelmGlobalArray::CompleteRedoing()
{
    tKovObjectArray::CompleteRedoing();
    if (fGridBehind)
        ShowEditors();
}

void tBrelmGlobalArray::ShowEditors()
{
    fGridBehind = false;
    ShowMainEditor();
    ShowPanelNames();
    if (tBrelmGlobalObject *active = ActiveChildObject())
        active->RefreshEditors();
}

void tBrelmGlobalArray::RebuildEditors()
{
    ShowEditors();
    // Filling keeps the marks, so a selection of several rows that includes the active one
    // survives. Only when the active row has lost its mark is the selection reduced to it.
    if (const int active = ActiveChild(); active >= 0 && !RowSelected(active + 1))
        MarkOnlyActiveRow();
}

void tBrelmGlobalArray::UpdateEditors()
{
    if (!fEditor)
        return;
    // Nodes exchanged or moved to another address (also by an undo) leave the column count
    // as it was: the columns are checked node by node.
    if (fGridBehind || !PanelColumnsCurrent() || fEditor->RowCount() != Count() + 2)
        ShowEditors();
    else if (tBrelmGlobalObject *active = ActiveChildObject())
        active->RefreshEditors();
}

void tBrelmGlobalArray::ShowActiveRow()
{
    const int active = ActiveChild();
    // fMovingRow is also set while EditorSelectCell works, so a row change begun by the user is
    // not repeated from here. A row the grid does not have yet is left until the grid has been
    // filled.
    if (fMovingRow || !fEditor || active < 0 || active + 1 >= fEditor->RowCount() || fEditor->Row() == active + 1)
        return;
    // Moving the current cell by code is no user's click on a panel cell.
    const QScopedValueRollback<bool> moving(fMovingRow, true);
    fEditor->SetRow(active + 1);
}

// ---------------------------------------------------------------------------------
// Marks

const char *tBrelmGlobalArray::NameMark(const tBrelmGlobalObject *pGlobalObject) const
{
    // A cell shows one message at a time, and the duplicate comes before the quote. Null means
    // that the cell gets no mark.
    if (DuplicateName(pGlobalObject))
        return "Duplicate Name";
    return FitsQuotedField(pGlobalObject->Name()) ? nullptr : "Double quote not allowed in name";
}

const char *tBrelmGlobalArray::IDMark(const tBrelmGlobalObject *pGlobalObject) const
{
    if (DuplicateID(pGlobalObject))
        return "Duplicate ID";
    return IllegalID(pGlobalObject) ? "Illegal ID" : nullptr;
}

void tBrelmGlobalArray::MarkCell(int pCol, int pRow)
{
    const tBrelmGlobalObject *object = RowObject(pRow);
    if (!object)
        return;
    ShowCellMark(fEditor, pCol, pRow, pCol == cNameCol ? NameMark(object) : IDMark(object));
}

void tBrelmGlobalArray::CheckErrors()
{
    if (!fEditor)
        return;
    // The rows are fitted first so that each object has a row before its cells are marked.
    FitRows();
    for (int row = 1; row <= Count(); ++row) {
        MarkCell(cNameCol, row);
        MarkCell(cIDCol, row);
    }
}

void tBrelmGlobalArray::NameChanged(tBrelmGlobalObject *pObject)
{
    if (!fEditor || DeferGrid())
        return;
    // An object that is not in the list has index -1 and so row 0, which is passed over. For the
    // others the cell still holds the text shown last, and that serves as the old name in the
    // comparison.
    const int row = IndexOf(pObject) + 1;
    if (row >= 1)
        NameChanged(row, fEditor->Cell(cNameCol, row), pObject->Name());
}

void tBrelmGlobalArray::IDChanged(tBrelmGlobalObject *pObject)
{
    if (!fEditor || DeferGrid())
        return;
    const int row = IndexOf(pObject) + 1;
    if (row >= 1)
        IDChanged(row, fEditor->Cell(cIDCol, row), QString::number(pObject->VisibleID()));
}

void tBrelmGlobalArray::CellChanged(int pCol, int pLine, const QString &pFrom, const QString &pTo)
{
    // Equal texts mean that the cell already shows the value, as can happen when the user typed it
    // there. EditorCellEditChange checks all rows itself afterwards.
    if (pFrom == pTo || !fEditor)
        return;
    FitRows();
    const tBrelmGlobalObject *object = RowObject(pLine);
    if (!object)
        return;
    fEditor->SetCell(pCol, pLine, pCol == cNameCol ? object->Name() : QString::number(object->VisibleID()));
    // Duplicate names ignore the case of A to Z: so do the rows looked at again.
    const auto key = [pCol](const QString &pText) { return pCol == cNameCol ? GlobalNameKey(pText) : pText; };
    const QString from = key(pFrom);
    const QString to = key(pTo);
    // Only rows with the old or the new text can gain or lose a duplicate mark. When "Hall"
    // becomes "Lobby", another "Hall" may now be unique and another "Lobby" may now be a
    // duplicate; the rest keep their marks.
    for (int row = 1; row <= Count(); ++row)
        if (const QString text = key(fEditor->Cell(pCol, row)); row == pLine || text == from || text == to)
            MarkCell(pCol, row);
}

void tBrelmGlobalArray::NameChanged(int pLine, const QString &pFrom, const QString &pTo)
{
    CellChanged(cNameCol, pLine, pFrom, pTo);
}

void tBrelmGlobalArray::IDChanged(int pLine, const QString &pFrom, const QString &pTo)
{
    CellChanged(cIDCol, pLine, pFrom, pTo);
}

void tBrelmGlobalArray::UpdateRegistration(tBrelmGlobalObject *pObject)
{
    if (!fEditor || DeferGrid())
        return;
    const int row = IndexOf(pObject) + 1;
    if (row < 1)
        return;
    FitRows();
    for (int col = cFirstPanelCol; col < fEditor->ColCount(); ++col)
        fEditor->SetCell(col, row, pObject->ValidOnPanel(ColumnNode(col)) ? cMarked : cUnmarked);
}

// ---------------------------------------------------------------------------------
// Selection marks

void tBrelmGlobalArray::SelectRow(int pRow)
{
    if (fEditor && RowObject(pRow))
        fEditor->SetCell(cSelCol, pRow, cMarked);
}

void tBrelmGlobalArray::DeselectRow(int pRow)
{
    if (fEditor && RowObject(pRow))
        fEditor->SetCell(cSelCol, pRow, cUnmarked);
}

bool tBrelmGlobalArray::RowSelected(int pRow) const
{
    if (!fEditor || !RowObject(pRow))
        return false;
    const QString mark = fEditor->Cell(cSelCol, pRow);
    return !mark.isEmpty() && mark != cUnmarked;
}

void tBrelmGlobalArray::MarkOnlyActiveRow()
{
    if (!fEditor)
        return;
    // Without an active object the index is -1 and the row 0, which the loop does not reach, so
    // all marks are cleared.
    const int activeRow = ActiveChild() + 1;
    for (int row = 1; row <= Count(); ++row)
        fEditor->SetCell(cSelCol, row, row == activeRow ? cMarked : cUnmarked);
}

void tBrelmGlobalArray::ClearSelectionMarks()
{
    if (!fEditor)
        return;
    for (int row = 1; row <= Count(); ++row)
        fEditor->SetCell(cSelCol, row, cUnmarked);
}

// ---------------------------------------------------------------------------------
// The user's edits

void tBrelmGlobalArray::EditorSelectCell(TObject *, int Col, int Row, bool &)
{
    // A change of the active object can move the grid's current cell and raise this event again.
    // The flag stops such a second pass, which would flip the panel cell back.
    if (fMovingRow)
        return;
    const QScopedValueRollback<bool> moving(fMovingRow, true);
    tBrelmGlobalObject *object = RowObject(Row);
    // The row active until now is saved before the active object changes, because a Shift click in
    // EditorMouseDown selects from there.
    fAnchorRow = ActiveChild() + 1;
    // The title and the blank row have no object, so choosing one of them leaves the list without
    // an active object.
    SetActiveChild(object ? Row - 1 : -1);
    if (object && object->Editable() && Col >= cFirstPanelCol)
        if (tBrelmNode *node = ColumnNode(Col)) {
            // What the cell shows decides the direction. Leaving a panel can be refused by
            // CanUnregisterNode, and the registration then stays as it is; joining is not asked
            // about.
            if (fEditor->Cell(Col, Row) == cMarked) {
                if (object->CanUnregisterNode(node))
                    object->UnregisterNode(node);
            } else {
                object->RegisterNode(node);
            }
        }
    CheckErrors();
}

void tBrelmGlobalArray::EditorCellEditChange(TObject *, int Col, int Row, const QString &Value)
{
    if ((Col != cNameCol && Col != cIDCol) || Row < 1 || Row > Count() + 1)
        return;
    // Row Count() + 1 is the blank row. This has to be settled before the change runs, since
    // afterwards the same row holds an object.
    const bool newRow = Row == Count() + 1;
    try {
        // The text is checked before the undo step is opened, so a refused text neither makes an
        // object nor leaves a step behind.
        CheckTyped(Col == cNameCol, Value, newRow);
    } catch (const EKovError &) {
        // The cell shows what the model holds again.
        const tBrelmGlobalObject *object = RowObject(Row);
        fEditor->SetCell(Col, Row,
                         !object ? QString() : Col == cNameCol ? object->Name() : QString::number(object->VisibleID()));
        throw;
    }
    const auto change = [&] {
        const tUndoGroup step(SiteUndoStep(this));
        tBrelmGlobalObject *object = RowObject(Row);
        if (newRow) {
            // The blank row the user types in becomes the new object's row, and FitRows puts a new
            // blank row below it. With 3 objects, typing in row 4 makes the fourth object and row
            // 5 is blank.
            object = NewObject();
            SetActiveChild(IndexOf(object));
            fEditor->SetCell(cIDCol, Row, QString::number(object->VisibleID()));
            FitRows();
            MarkOnlyActiveRow();
        } else if (ActiveChildObject() != object) {
            SetActiveChild(Row - 1);
        }
        object->SetTyped(Col == cNameCol, Value);
    };
    // A name or ID typed into an object's row is one undo step per edit. Typing into the blank
    // row makes the object at the first key and goes on in its row: the keys after it join
    // the step that made it, so that one Undo takes the typed object away.
    TWeakRef<tBrelmGlobalObject> &typedNew = TypedNewObject();
    // The list itself stands for typing into the blank row, and goes on doing so while the keys
    // land in the object made there. For the name "Hall", the key H makes the object; at the next
    // key the row is no longer new, but its object equals typedNew, so the list is passed again. A
    // row with any other object passes that object and so starts an edit of its own.
    const tKovBaseProperty *typedInto = this;
    if (!newRow && RowObject(Row) != typedNew.Get())
        typedInto = RowObject(Row);
    TypedChange(typedInto, change);
    // This can only be stored after the change has run, since before that the row had no object.
    if (newRow)
        typedNew = TWeakRef<tBrelmGlobalObject>(RowObject(Row));
    CheckErrors();
}

void tBrelmGlobalArray::BlockAdd()
{
    const tUndoGroup step(SiteUndoStep(this));
    SetBlockAddActive(true);
    // The destructor takes the flag back on every way out: the end of the block, a cancelled
    // dialog or an exception. Being declared after the undo step, it runs before that step closes.
    struct tDone {
        tBrelmGlobalArray *list;
        ~tDone() { list->SetBlockAddActive(false); }
    } done{this};
    TFormBlockAddition &dialog = FormBlockAddition();
    if (!dialog.Execute())
        return;
    const QString pattern = dialog.NameTemplate();
    const QString substitution = QStringLiteral("<n>");
    const int at = pattern.indexOf(substitution);
    if (at < 0)
        throw EKovError(QStringLiteral("Substitution string (<n>) not found. Unable to create block."));
    // Only the first <n> is replaced: "Zone <n> East" gives the prefix "Zone " and the suffix "
    // East", and a second <n> would stay in the suffix as text.
    const QString prefix = pattern.left(at);
    const QString suffix = pattern.mid(at + substitution.size(), 255);
    CheckNewName(prefix + suffix);
    const int from = dialog.From();
    const int to = dialog.To();
    // The room is checked for the whole block before the first object is made, so that a block too
    // large is not begun. From 10 to 7 needs 3 + 1 = 4 places.
    CheckRoomFor(std::abs(to - from) + 1);
    const int direction = to < from ? -1 : 1;
    // The end is tested after adding, so the last number is included and equal limits make one
    // object. From 10 to 7 the names get 10, 9, 8 and 7.
    for (int n = from;; n += direction) {
        AddObject(prefix + QString::number(n) + suffix, true);
        if (n == to)
            break;
    }
    if (fEditorFrame)
        fEditorFrame->ShowFirstPage();
    ShowEditors();
    UpdateEditors();
}

bool tBrelmGlobalArray::AskAfterRefusal(const tBrelmGlobalObject *pObject, const char *pReason)
{
    TFormLoadErrors &dialog = FormLoadErrors();
    QStringList lines;
    if (tBrelmFile *site = BrelmFile())
        for (int i = 0; i < site->ErrorList()->Count(); ++i)
            lines.append(site->ErrorList()->GetError(i)->ErrorText());
    dialog.MemoLoadErrors()->setPlainText(lines.join(QLatin1Char('\n')));
    return dialog.Execute(Translate(QStringLiteral("Deletion Errors")),
                          Translate(QStringLiteral("Cannot Delete")) + QStringLiteral(" \"") + pObject->Name() +
                              QStringLiteral("\", - ") + Translate(QString::fromLatin1(pReason)));
}

void tBrelmGlobalArray::DeleteSelected()
{
    if (!fEditor)
        return;
    tBrelmFile *site = BrelmFile();
    bool deleted = false;
    {
        const tUndoGroup step(SiteUndoStep(this));
        // The refusal dialog lists the site's entries, so those left from earlier work have to go
        // first.
        if (site)
            site->ClearErrorList();
        // The rows are taken from the bottom up: deleting row 5 leaves rows 1 to 4 at their
        // places, so their marks still fit the objects that are yet to be looked at. The blank row
        // is never selected and is passed over.
        for (int row = fEditor->RowCount() - 1; row >= 1; --row) {
            if (!RowSelected(row))
                continue;
            const tBrelmGlobalObject *object = RowObject(row);
            const bool deletable = CanDelete(row - 1);
            if (deletable && object->Editable()) {
                Delete(row - 1, undoDelete2);
                deleted = true;
                continue;
            }
            // A refusal in the dialog ends the loop, but objects deleted before it stay deleted.
            // All of them belong to the one undo step.
            if (!AskAfterRefusal(object, deletable ? "Object is not editable" : "Object in use"))
                break;
            if (!deletable && site) {
                site->QueueErrorFrame(ErrorFrame());
                site->ShowErrorFrames();
            }
        }
    }
    // The command ends the edit a cell had open: the rows show as they are, and the click
    // that opened it opens it no more when the grid takes the focus again.
    if (fEditor) {
        fEditor->HideEditor();
        fEditor->SetJustClicked(false);
    }
    if (!deleted)
        return;
    // The rows moved up under the deleted ones: the grid is filled again.
    ShowEditors();
    ClearSelectionMarks();
    if (site)
        site->RefreshCETreeView();
}

// ---------------------------------------------------------------------------------
// Row selection, title clicks, copying to the selection

void tBrelmGlobalArray::EditorMouseDown(TObject *, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                        int Y)
{
    if (!fEditor)
        return;
    int col = -1, row = -1;
    fEditor->MouseToCell(X, Y, col, row);
    // The mask drops modifiers such as the keypad's, so that the exact comparisons below hold.
    // Shift and Ctrl together match no branch and leave the marks as they are.
    const Qt::KeyboardModifiers keys = Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (Button == Qt::LeftButton && RowObject(row)) {
        if (keys == Qt::NoModifier) {
            SetActiveChild(row - 1);
            MarkOnlyActiveRow();
        } else if (keys == Qt::ShiftModifier) {
            ClearSelectionMarks();
            // The anchor may no longer be an object's row after a deletion, and the range then
            // shrinks to the clicked row. With anchor 5 and a click on row 2, rows 2 to 5 are
            // selected.
            const int from = RowObject(fAnchorRow) ? fAnchorRow : row;
            for (int r = std::min(from, row); r <= std::max(from, row); ++r)
                SelectRow(r);
            SetActiveChild(row - 1);
        } else if (keys == Qt::ControlModifier) {
            if (!RowSelected(row)) {
                SelectRow(row);
                SetActiveChild(row - 1);
            } else {
                // When a row leaves the selection, the active object moves to the nearest selected
                // row below it, or failing that above it. With rows 2, 4 and 7 selected, a click
                // on 4 goes to 7 and a click on 7 goes to 4. If no row is left selected, the
                // active object stays.
                DeselectRow(row);
                int next = -1;
                for (int r = row + 1; r <= Count() && next < 0; ++r)
                    if (RowSelected(r))
                        next = r;
                for (int r = row - 1; r >= 1 && next < 0; --r)
                    if (RowSelected(r))
                        next = r;
                if (next > 0)
                    SetActiveChild(next - 1);
            }
        }
        ShowActiveRow();
    }
    MarkSelectionDifferences();
}

bool tBrelmGlobalArray::ConfirmUnregister(const QList<tBrelmNode *> &pNodes, bool pAlways) const
{
    QStringList devices;
    for (int i = 0; i < Count(); ++i)
        for (const tBrelmNode *node : pNodes)
            if (const tBrelmGlobalObject *object = GetGlobalObject(i); object->ValidOnPanel(node))
                devices.append(object->DevicesUsing(node));
    // A device can use several objects of the list, or be met on several panels, but should be
    // named once.
    devices.removeDuplicates();
    // If no device is affected the question is skipped and counts as answered with yes, unless
    // pAlways asks for it. ToggleNodes does so when more than one panel is concerned.
    if (devices.isEmpty() && !pAlways)
        return true;
    QString question = pNodes.size() == 1
                           ? Translate(QStringLiteral("Remove every object of the list from panel")) +
                                 QLatin1Char(' ') + PanelTitle(pNodes.first()) + QLatin1Char('?')
                           : Translate(QStringLiteral("Remove every object of the list from every panel?"));
    QMessageBox box(QMessageBox::Question, SelectFromListCaption(), question, QMessageBox::Yes | QMessageBox::No);
    box.setObjectName(QStringLiteral("ConfirmUnregister"));
    box.setDefaultButton(QMessageBox::No);
    box.setInformativeText(devices.isEmpty() ? Translate(QStringLiteral("No devices are affected."))
                                             : Translate(QStringLiteral("Devices affected:")) + QLatin1Char('\n') +
                                                   devices.join(QLatin1Char('\n')));
    return ModalExec::Exec(&box) == QMessageBox::Yes;
}

void tBrelmGlobalArray::ToggleNodes(int pCol, const QList<tBrelmNode *> &pNodes)
{
    // Locked objects keep their panels; the first object that can change tells the way.
    int first = 1;
    while (first <= Count() && !RowObject(first)->Editable())
        ++first;
    if (first > Count() || pNodes.isEmpty())
        return;
    // One cell decides for all objects and nodes, so a mixed column becomes uniform: if the first
    // changeable object is marked, all changeable ones leave, otherwise all join. For the title
    // over the selection column, which stands for all panels, that cell is in the first panel
    // column.
    const bool leave = fEditor->Cell(pCol, first) == cMarked;
    // Taking every object off the panels drops them from the devices that use them there:
    // the user sees those devices first.
    if (leave && !ConfirmUnregister(pNodes, pNodes.size() > 1))
        return;
    {
        const tUndoGroup step(SiteUndoStep(this));
        for (int i = 0; i < Count(); ++i)
            for (tBrelmNode *node : pNodes) {
                if (!GetGlobalObject(i)->Editable())
                    continue;
                if (leave)
                    GetGlobalObject(i)->UnregisterNode(node);
                else
                    GetGlobalObject(i)->RegisterNode(node);
            }
    }
    UpdateEditors();
}

void tBrelmGlobalArray::EditorTitleClick(TObject *, int Col, int Row)
{
    if (!fEditor || Row != 0)
        return;
    if (Col == cSelCol) {
        QList<tBrelmNode *> nodes;
        for (int col = cFirstPanelCol; col < fEditor->ColCount(); ++col)
            if (tBrelmNode *node = ColumnNode(col))
                nodes.append(node);
        ToggleNodes(cFirstPanelCol, nodes);
    } else if (Col >= cFirstPanelCol) {
        if (tBrelmNode *node = ColumnNode(Col))
            ToggleNodes(Col, {node});
    } else {
        // Sorting gives the objects new indexes, so the active one is held by pointer and made
        // active again once the rows have been filled.
        tBrelmGlobalObject *active = ActiveChildObject();
        if (Col == cNameCol)
            SortByName();
        else
            SortByID();
        ShowEditors();
        SetActiveChildObject(active);
        ShowActiveRow();
    }
}

void tBrelmGlobalArray::ResetEditorFonts()
{
    if (tBrelmGlobalObject *active = ActiveChildObject())
        active->ResetEditorFonts();
}

void tBrelmGlobalArray::MarkSelectionDifferences()
{
    // The labels are reset first because MarkDifferences marks labels on the active object's page,
    // and the marks of the selected rows add up there. Marks from an earlier comparison would
    // otherwise stay.
    ResetEditorFonts();
    tBrelmGlobalObject *active = ActiveChildObject();
    if (!active || !fEditor)
        return;
    const int activeRow = ActiveChild() + 1;
    for (int row = 1; row <= Count(); ++row)
        if (row != activeRow && RowSelected(row))
            fEditor->SetCell(cSelCol, row, RowObject(row)->MarkDifferences(active) ? cDiffers : cMarked);
}

void tBrelmGlobalArray::CopyToSelection(
    const std::function<void(tBrelmGlobalObject *pTarget, tBrelmGlobalObject *pActive)> &pCopy)
{
    tBrelmGlobalObject *active = ActiveChildObject();
    if (!active || !fEditor)
        return;
    {
        const tUndoGroup step(SiteUndoStep(this));
        for (int row = 1; row <= Count(); ++row)
            if (tBrelmGlobalObject *object = RowObject(row); object != active && RowSelected(row))
                pCopy(object, active);
    }
    MarkSelectionDifferences();
}

// ---------------------------------------------------------------------------------
// The active object's property page

void tBrelmGlobalArray::SetPropertyFieldsEditor(TKovVariableEditorList *pEditor)
{
    if (pEditor == fPropertyFieldsEditor)
        return;
    // The edited object has to release its rows while the old page is still set; after that the
    // active object is bound to the new one.
    ReleaseEditedObject();
    fPropertyFieldsEditor = pEditor;
    BindEditedObject();
}

void tBrelmGlobalArray::ReleaseEditedObject()
{
    // The reference is weak, so an object deleted in the meantime gives null and there is nothing
    // to release.
    tBrelmGlobalObject *object = std::exchange(fEditedObject, {}).Get();
    if (!object)
        return;
    object->ClearToEditors();
    object->SetWhereUsedEditor(nullptr);
    // The handler set in BindEditedObject captures this list, so it is taken off together with the
    // rows.
    object->SetOnDisablementLabelClick({});
}

void tBrelmGlobalArray::BindEditedObject()
{
    tBrelmGlobalObject *object = ActiveChildObject();
    // Without an active object the page is hidden, as there is nothing for its rows to edit.
    if (fPropertyFieldsEditor)
        fPropertyFieldsEditor->setVisible(object != nullptr);
    if (!object)
        return;
    fEditedObject = TWeakRef<tBrelmGlobalObject>(object);
    // A new trigger chosen on the active object, or a click on its label, reaches every
    // selected object.
    object->SetOnDisablementLabelClick([this](TObject *) {
        CopyToSelection([](tBrelmGlobalObject *pTarget, tBrelmGlobalObject *pActive) {
            pTarget->DisablementTrigger()->SetGlobalObject(pActive->DisablementTrigger()->GlobalObject());
        });
    });
    if (fPropertyFieldsEditor)
        object->SetupEditors(fPropertyFieldsEditor);
    if (fEditorFrame)
        object->SetWhereUsedEditor(fEditorFrame->TreeViewWhereUsed());
}

void tBrelmGlobalObject::SetWhereUsedEditor(QTreeWidget *pView)
{
    // A view that is being replaced is emptied, or it would go on showing where this object is
    // used. The new view is filled from scratch and hidden if no use is found.
    if (fWhereUsedEditor && fWhereUsedEditor != pView)
        fWhereUsedEditor->clear();
    fWhereUsedEditor = pView;
    if (!pView)
        return;
    pView->clear();
    if (tBrelmFile *site = BrelmFile())
        site->BuildWhereUsedTree(this, pView);
    pView->setVisible(pView->topLevelItemCount() > 0);
}

TKovVariableEditor *tBrelmGlobalObject::EditorRow(TKovVariableEditorList *pList, int &pIndex,
                                                  tKovVariableEditorStyle pStyle, const QString &pLabel)
{
    // An existing row is used again and a new one is added only past the end, so a refresh runs
    // over the same rows. The style is set each time because the row may have served another kind
    // of field. pIndex moves on, so that the next call takes the row after it.
    TKovVariableEditor *row = pIndex < pList->Count() ? pList->GetEditor(pIndex) : pList->Add(pStyle);
    row->SetEditorStyle(pStyle);
    row->SetLabelText(pLabel);
    ++pIndex;
    return row;
}

void tBrelmGlobalObject::MarkLabel(TKovVariableEditor *pEditor)
{
    if (!pEditor)
        return;
    QFont font = pEditor->LabelFont();
    font.setBold(true);
    font.setItalic(true);
    pEditor->SetLabelFont(font);
    pEditor->SetLabelColor(Qt::red);
}

void tBrelmGlobalObject::ResetEditorFonts()
{
    if (!fToEditor)
        return;
    for (int i = 0; i < fToEditor->Count(); ++i) {
        TKovVariableEditor *row = fToEditor->GetEditor(i);
        QFont font = row->LabelFont();
        font.setBold(false);
        font.setItalic(false);
        row->SetLabelFont(font);
        row->SetLabelColor(Qt::black);
    }
}

bool tBrelmGlobalObject::MarkDifferences(tBrelmGlobalObject *pActive)
{
    if (!pActive || fDisablementTrigger->GlobalObject() == pActive->fDisablementTrigger->GlobalObject())
        return false;
    // The mark goes on the active object's row in slot 0, its row on the property page, because
    // that page is the one on show and not the page of the object compared.
    MarkLabel(pActive->fDisablementEditors[0]);
    return true;
}

void tBrelmGlobalObject::ClearToEditors()
{
    // Slot 0 belongs to the property page and slot 1 to the editor given to
    // AddOrUpdateExtraFields2, so each of the two can be released without touching the other.
    ForgetRows({fDisablementEditors}, 0);
    fToEditor = nullptr;
    fToIndex = 0;
}

void tBrelmGlobalObject::ClearFieldEditors()
{
    ForgetRows({fDisablementEditors}, 1);
    fFieldEditor = nullptr;
    fFieldIndex = 0;
}

void tBrelmGlobalObject::AddOrUpdateExtraFields2(TKovVariableEditorList *pToEditor, int &pIndex)
{
    fFieldEditor = pToEditor;
    fFieldIndex = pIndex;
    if (pToEditor)
        AddOrUpdateExtraEditors2(pToEditor, pIndex);
}

QString tBrelmGlobalObject::DisablementButtonText() const
{
    const tBrelmGlobalObject *trigger = fDisablementTrigger->GlobalObject();
    return trigger ? trigger->ListName() : TranslatePlaceholder(QStringLiteral("Select"));
}

void tBrelmGlobalObject::AddOrUpdateExtraEditors2(TKovVariableEditorList *pToEditor, int &pIndex)
{
    if (!pToEditor || !CanBeDisabled())
        return;
    TKovVariableEditor *row =
        EditorRow(pToEditor, pIndex, vesButton, Translate(QStringLiteral("Disablement Activates")) + QLatin1Char(':'));
    fDisablementEditors[EditorSlot(pToEditor)] = row;
    row->SetText(DisablementButtonText());
    // A row can outlive the object it shows. The handlers therefore hold a weak reference and do
    // nothing once the object is gone.
    const TWeakRef<tBrelmGlobalObject> self(this);
    row->SetOnChange([self](TObject *) {
        if (tBrelmGlobalObject *object = self.Get())
            object->ChooseDisablement();
    });
    row->SetOnLabelClick([self](TObject *pSender) {
        if (tBrelmGlobalObject *object = self.Get(); object && object->fOnDisablementLabelClick)
            object->fOnDisablementLabelClick(pSender);
    });
}

bool tBrelmGlobalObject::MoveDevicesHere(const std::vector<TObject *> &pObjects, tLoopFieldPointerTypeEnums pPages,
                                         tLoopFieldPointerTypeEnum pDefaultPage, const std::function<void()> &pShow)
{
    tBrelmFile *site = BrelmFile();
    tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray();
    // If the site does not take the devices in, the active object and the page shown stay as they
    // were, and the caller learns of it by false.
    if (!site || !list || !site->IncludeDevicesIn(pObjects, this, pPages, pDefaultPage, list->ErrorFrame()))
        return false;
    list->SetActiveChildObject(this);
    pShow();
    return true;
}

void tBrelmGlobalObject::SelectErrorSubdevice(TFrameDeviceGroupEditor *pFrame, TObject *pErrorObject)
{
    // An entry's payload is unwrapped to the object it stands for; an object of another type is
    // passed on as it came.
    if (const auto *payload = dynamic_cast<const tBrelmErrorObject *>(pErrorObject))
        pErrorObject = payload->ErrorObject();
    if (pFrame)
        pFrame->SelectSubdevice(pErrorObject);
}

void tBrelmGlobalObject::ForgetRows(std::initializer_list<QPointer<TKovVariableEditor> *> pRows, int pSlot)
{
    // The slot is emptied so that later updates no longer write to the row. The row itself lives
    // on and may serve another object through EditorRow, so its handlers are removed and it is
    // enabled again. A row already destroyed reads as null through QPointer and is passed over.
    for (QPointer<TKovVariableEditor> *rows : pRows)
        if (TKovVariableEditor *row = std::exchange(rows[pSlot], nullptr)) {
            row->SetOnChange({});
            row->SetOnLabelClick({});
            row->SetEnabled(true);
        }
}

QString AllPanelsRange()
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    return QStringLiteral("1-") + QString::number(cfg ? cfg->MaxPanelsInSystem() : tRVXList::MaxMember);
}

void tBrelmGlobalObject::ChooseDisablement()
{
    tBrelmFile *site = BrelmFile();
    auto *groups = site ? dynamic_cast<tBrelmGlobalArray *>(site->Member(sm_InputGroups)) : nullptr;
    if (!groups)
        return;
    tBrelmGlobalObject *current = fDisablementTrigger->GlobalObject();
    tBrelmGlobalObject *choice = groups->SelectFromList(true, current, AllPanelsRange(), nullptr);
    // Getting the same object back means no change, so the trigger is not set again and nothing is
    // copied to the selection.
    if (choice == current)
        return;
    fDisablementTrigger->SetGlobalObject(choice);
    for (TKovVariableEditor *row : fDisablementEditors)
        if (row)
            row->SetText(DisablementButtonText());
    // The handler copies the trigger from the active object to the selected ones, so it has to run
    // after the new choice is set.
    if (fOnDisablementLabelClick)
        fOnDisablementLabelClick(this);
}

void tBrelmGlobalObject::SetupEditors(TKovVariableEditorList *pEditor)
{
    if (!pEditor)
        return;
    fToEditor = pEditor;
    fToIndex = 0;
    int index = 0;
    AddOrUpdateExtraEditors2(pEditor, index);
    // The object shown before may have used more rows than this one, so those from index on are
    // cleared.
    pEditor->ClearFromIndex(index);
}

void tBrelmGlobalObject::RefreshEditors()
{
    if (fToEditor) {
        // A copy of the start index is passed because the call moves it on. With the member
        // itself, rows starting at 2 would be written at 3 on the next refresh.
        int index = fToIndex;
        AddOrUpdateExtraEditors2(fToEditor, index);
    }
    if (fFieldEditor) {
        int index = fFieldIndex;
        AddOrUpdateExtraEditors2(fFieldEditor, index);
    }
}
