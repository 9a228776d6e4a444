// The editing of a site-wide list in its editor frame: the object grid (selection mark,
// name, ID, one column per panel), the panel grid, additions, block addition and deletion.
#include "App/Frames/FormBlockAddition.h"
#include "App/Frames/FormLoadErrors.h"
#include "App/Frames/FrameErrorList.h"
#include "App/Frames/FrameGlobalObjectEditor.h"
#include "Causes/GlobalObject.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/ExceptionBoundary.h"
#include "Site/BrelmFile.h"
#include "Site/RecordLines.h"

#include <QScopedValueRollback>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int cSelCol = 0;
constexpr int cNameCol = 1;
constexpr int cIDCol = 2;
constexpr int cFirstPanelCol = 3;

const QString cUnmarked = QStringLiteral("0");
const QString cMarked = QStringLiteral("1");

QString PanelTitle(const tBrelmNode *pNode)
{
    return QLatin1Char('N') + QString::number(pNode->ID());
}

} // namespace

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
    QObject::disconnect(fBlockAddClick);
    QObject::disconnect(fDeleteSelectedClick);
}

void tBrelmGlobalArray::SetEditor(TKovGeneralGrid *pGrid)
{
    fSelectCellLink.GiveBack();
    fCellEditLink.GiveBack();
    fEditor = pGrid;
    if (!pGrid)
        return;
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
    if (TKovGridEditor *ids = pGrid->Editor(cIDCol)) {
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
    fEditorFrame = pFrame;
    if (!pFrame) {
        SetPanelEditor(nullptr);
        SetEditor(nullptr);
        return;
    }
    SetPanelEditor(pFrame->KovGeneralGridGlobalPanelList());
    SetEditor(pFrame->KovGeneralGridGlobal());
    fBlockAddClick = QObject::connect(pFrame->BitBtnBlockAdd(), &QPushButton::clicked,
                                      [this] { ExceptionBoundary::Guarded([this] { BlockAdd(); }); });
    fDeleteSelectedClick = QObject::connect(pFrame->BitBtnDeleteSelected(), &QPushButton::clicked,
                                            [this] { ExceptionBoundary::Guarded([this] { DeleteSelected(); }); });
    SetErrorFrameVisible(fErrorFrameVisible);
}

void tBrelmGlobalArray::SetErrorFrameVisible(bool pVisible)
{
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
    return pRow >= 1 && pRow <= Count() ? GetGlobalObject(pRow - 1) : nullptr;
}

tBrelmNode *tBrelmGlobalArray::ColumnNode(int pCol) const
{
    const tBrelmFile *site = BrelmFile();
    return site && pCol >= cFirstPanelCol ? site->NodeList()->GetNode(pCol - cFirstPanelCol) : nullptr;
}

void tBrelmGlobalArray::ShowObjectRow(int pRow)
{
    const tBrelmGlobalObject *object = RowObject(pRow);
    if (fEditor->Cell(cSelCol, pRow).isEmpty())
        fEditor->SetCell(cSelCol, pRow, cUnmarked);
    fEditor->SetCell(cNameCol, pRow, object->Name());
    fEditor->SetCell(cIDCol, pRow, QString::number(object->VisibleID()));
    for (int col = cFirstPanelCol; col < fEditor->ColCount(); ++col)
        fEditor->SetCell(col, pRow, object->ValidOnPanel(ColumnNode(col)) ? cMarked : cUnmarked);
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
    for (int col = cFirstPanelCol; col < fEditor->ColCount(); ++col)
        fEditor->SetCell(col, 0, PanelTitle(ColumnNode(col)));
    for (int row = 1; row <= Count(); ++row)
        ShowObjectRow(row);
    ShowBlankRow();
    CheckErrors();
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

void tBrelmGlobalArray::ShowEditors()
{
    ShowMainEditor();
    ShowPanelNames();
}

void tBrelmGlobalArray::RebuildEditors()
{
    ShowEditors();
    if (const int active = ActiveChild(); active >= 0 && !RowSelected(active + 1))
        MarkOnlyActiveRow();
}

void tBrelmGlobalArray::UpdateEditors()
{
    if (!fEditor)
        return;
    if (fEditor->ColCount() != PanelCount() + cFirstPanelCol || fEditor->RowCount() != Count() + 2)
        ShowEditors();
}

void tBrelmGlobalArray::ShowActiveRow()
{
    const int active = ActiveChild();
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
    FitRows();
    for (int row = 1; row <= Count(); ++row) {
        MarkCell(cNameCol, row);
        MarkCell(cIDCol, row);
    }
}

void tBrelmGlobalArray::NameChanged(tBrelmGlobalObject *pObject)
{
    if (!fEditor)
        return;
    const int row = IndexOf(pObject) + 1;
    if (row >= 1)
        NameChanged(row, fEditor->Cell(cNameCol, row), pObject->Name());
}

void tBrelmGlobalArray::IDChanged(tBrelmGlobalObject *pObject)
{
    if (!fEditor)
        return;
    const int row = IndexOf(pObject) + 1;
    if (row >= 1)
        IDChanged(row, fEditor->Cell(cIDCol, row), QString::number(pObject->VisibleID()));
}

void tBrelmGlobalArray::CellChanged(int pCol, int pLine, const QString &pFrom, const QString &pTo)
{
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
    if (!fEditor)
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
    if (fMovingRow)
        return;
    const QScopedValueRollback<bool> moving(fMovingRow, true);
    tBrelmGlobalObject *object = RowObject(Row);
    SetActiveChild(object ? Row - 1 : -1);
    if (object && Col >= cFirstPanelCol)
        if (tBrelmNode *node = ColumnNode(Col)) {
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
    const bool newRow = Row == Count() + 1;
    try {
        CheckTyped(Col == cNameCol, Value, newRow);
    } catch (const EKovError &) {
        // The cell shows what the model holds again.
        const tBrelmGlobalObject *object = RowObject(Row);
        fEditor->SetCell(Col, Row,
                         !object ? QString() : Col == cNameCol ? object->Name() : QString::number(object->VisibleID()));
        throw;
    }
    {
        const tUndoGroup step(SiteUndoStep(this));
        tBrelmGlobalObject *object = RowObject(Row);
        if (newRow) {
            object = NewObject();
            SetActiveChild(IndexOf(object));
            fEditor->SetCell(cIDCol, Row, QString::number(object->VisibleID()));
            FitRows();
            MarkOnlyActiveRow();
        } else if (ActiveChildObject() != object) {
            SetActiveChild(Row - 1);
        }
        object->SetTyped(Col == cNameCol, Value);
    }
    CheckErrors();
}

void tBrelmGlobalArray::BlockAdd()
{
    const tUndoGroup step(SiteUndoStep(this));
    SetBlockAddActive(true);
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
    const QString prefix = pattern.left(at);
    const QString suffix = pattern.mid(at + substitution.size(), 255);
    CheckNewName(prefix + suffix);
    const int from = dialog.From();
    const int to = dialog.To();
    CheckRoomFor(std::abs(to - from) + 1);
    const int direction = to < from ? -1 : 1;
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
        if (site)
            site->ClearErrorList();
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
            if (!AskAfterRefusal(object, deletable ? "Object is not editable" : "Object in use"))
                break;
            if (!deletable && site) {
                site->QueueErrorFrame(ErrorFrame());
                site->ShowErrorFrames();
            }
        }
    }
    if (!deleted)
        return;
    // The rows moved up under the deleted ones: the grid is filled again.
    ShowEditors();
    ClearSelectionMarks();
}
