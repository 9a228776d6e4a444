/*
 * Keeps a grid in step with a site-wide object list as one node sees it. SetEditor hooks the
 * grid's click and edit events, whose handlers turn a row into a list index (row 1 is index 0),
 * change the model and show what the model then holds. A click rewrites its own cell, while an
 * edit redraws the whole grid through ShowEditor. List and node are fetched anew on each call, so
 * the block stores no copy of them.
 */
#include "Site/PanelGlobalObject.h"

#include "Causes/GlobalObject.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/BrelmNode.h"

namespace {

constexpr int cNameCol = 0;
constexpr int cIDCol = 1;
constexpr int cUsedCol = 2;

} // namespace

// Both links are given back before fEditor changes, so the handlers never sit on two grids at
// once.
void tBrelmPanelGlobalObject::SetEditor(TKovGeneralGrid *pGrid)
{
    fClickLink.GiveBack();
    fEditLink.GiveBack();
    fEditor = pGrid;
    if (!pGrid)
        return;
    fClickLink.Take(EventSlot(pGrid, &TKovGeneralGrid::OnClick, &TKovGeneralGrid::SetOnClick),
                    [this](TObject *Sender) {
                        if (fEditor)
                            EditorToggleCell(fEditor->Col(), fEditor->Row());
                        fClickLink.CallKept(Sender);
                    });
    fEditLink.Take(EventSlot(pGrid, &TKovGeneralGrid::OnCellEditChange, &TKovGeneralGrid::SetOnCellEditChange),
                   [this](TObject *Sender, int Col, int Row, const QString &Value) {
                       EditorSetText(Col, Row, Value);
                       fEditLink.CallKept(Sender, Col, Row, Value);
                   });
    ShowEditor();
}

void tBrelmPanelGlobalObject::EditorToggleCell(int pCol, int pRow)
{
    // Row 0 is the title and row Count() + 1 the blank one. Neither has an object behind it, so a
    // click there does nothing.
    const tBrelmGlobalArray *list = GlobalArray();
    tBrelmNode *node = BrelmNode();
    if (!fEditor || !list || !node || pCol < cUsedCol || pRow < 1 || pRow > list->Count())
        return;
    tBrelmGlobalObject *object = list->GetGlobalObject(pRow - 1);
    if (fEditor->Cell(pCol, pRow) == QLatin1String("1")) {
        // Zones and groups ask before a node leaves them.
        if (object->CanUnregisterNode(node))
            object->UnregisterNode(node);
    } else {
        object->RegisterNode(node);
    }
    // The cell is read back from the object, so a node that was not let go keeps its "1".
    fEditor->SetCell(pCol, pRow, object->ValidOnPanel(node) ? QStringLiteral("1") : QStringLiteral("0"));
}

void tBrelmPanelGlobalObject::EditorSetText(int pCol, int pRow, const QString &pText)
{
    tBrelmGlobalArray *list = GlobalArray();
    if (!list || (pCol != cNameCol && pCol != cIDCol) || pRow < 1 || pRow > list->Count() + 1)
        return;
    const bool newRow = pRow == list->Count() + 1;
    try {
        // Checked before the undo step opens: a refused text makes no object and leaves no step.
        list->CheckTyped(pCol == cNameCol, pText, newRow);
    } catch (const EKovError &) {
        ShowEditor(); // the cell shows what the model holds again
        throw;
    }
    {
        const tUndoGroup step(SiteUndoStep(this));
        tBrelmGlobalObject *object = nullptr;
        if (newRow) {
            // Max() is an index: after growing by one, the new object is the one at Max().
            list->SetMax(list->Max() + 1);
            object = list->GetGlobalObject(list->Max());
            object->RegisterNode(BrelmNode());
        } else {
            object = list->GetGlobalObject(pRow - 1);
        }
        object->SetTyped(pCol == cNameCol, pText);
    }
    ShowEditor();
}

void tBrelmPanelGlobalObject::ShowEditor()
{
    if (!fEditor)
        return;
    const tBrelmGlobalArray *list = GlobalArray();
    const tBrelmNode *node = BrelmNode();
    const int count = list ? list->Count() : 0;
    // Columns beyond the three used here are kept. With 3 objects there are 5 rows: title, rows 1
    // to 3, blank row 4.
    fEditor->SetColCount(std::max(fEditor->ColCount(), cUsedCol + 1));
    fEditor->SetRowCount(count + 2);
    for (int col = cNameCol; col <= cUsedCol; ++col)
        fEditor->SetCell(col, 0, QString()); // the column editors' titles show
    for (int row = 1; row <= count; ++row) {
        const tBrelmGlobalObject *object = list->GetGlobalObject(row - 1);
        fEditor->SetCell(cNameCol, row, object->Name());
        fEditor->SetCell(cIDCol, row, QString::number(object->VisibleID()));
        fEditor->SetCell(cUsedCol, row, object->ValidOnPanel(node) ? QStringLiteral("1") : QStringLiteral("0"));
        ShowCellMark(fEditor, cNameCol, row, list->NameMark(object));
        ShowCellMark(fEditor, cIDCol, row, list->IDMark(object));
    }
    const int blank = count + 1;
    fEditor->SetCell(cNameCol, blank, QString());
    fEditor->SetCell(cIDCol, blank, QString());
    fEditor->SetCell(cUsedCol, blank, QStringLiteral("0"));
    ShowCellMark(fEditor, cNameCol, blank, nullptr);
    ShowCellMark(fEditor, cIDCol, blank, nullptr);
}
