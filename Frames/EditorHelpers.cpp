/*
 * Turns a string grid into a list of selectable rows with pictures. The selection lives in the
 * grid itself, as a mark in column 0; fSelectedCount tallies the marks and fRowObjects holds a
 * weak reference per data row, numbered from 0 below the title row. SetGrid hooks the grid's
 * drawing and events, which then lead to DrawCell and ClickRow, and Release undoes this. Changes
 * to existing marks go through SetSelected, which keeps the tally and raises SelectionChanged. The
 * derived helpers supply the columns and pictures, and append their rows in the same column order.
 */
#include "Frames/EditorHelpers.h"

#include "Frames/FrameImages.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/ControlEvents.h"
#include "Lib/Controls/KovNETStringGrid.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ImageList.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int cMarkCol = 0;
const QString cSelectedMark = QStringLiteral("X");
constexpr int cTitleHeight = 16;
constexpr int cTitleMargin = 6;

} // namespace

// ---------------------------------------------------------------------------------
// TSelectionGridHelper

TSelectionGridHelper::TSelectionGridHelper(QObject *pOwner)
    : QObject(pOwner), fImageListSelected(new TImageList(FrameImages::SmallSize(), FrameImages::SmallSize(), this))
{
    // The order matters: DrawCell uses index 0 for an unselected row and 1 for a selected one.
    FrameImages::Fill(*fImageListSelected, {FrameImages::mkBlank, FrameImages::mkTick});
}

TSelectionGridHelper::~TSelectionGridHelper()
{
    Release();
}

void TSelectionGridHelper::Release()
{
    if (!fGrid)
        return;
    // The handler being replaced captures this helper, so it must not stay in the grid once the
    // helper lets go of it.
    fGrid->SetOnDrawCell(std::move(fKeptDrawCell));
    // A moved-from handler is in an unspecified state; the reset makes the test in DrawCell
    // reliable.
    fKeptDrawCell = nullptr;
    fGrid->viewport()->removeEventFilter(this);
    fGrid->removeEventFilter(this);
    fGrid = nullptr;
    fWatchedGrid = fWatchedViewport = nullptr;
}

// Passing the current grid again only redoes the layout and keeps selection and row objects. A new
// grid may already hold rows: their marks are counted, but their row objects start out empty.
void TSelectionGridHelper::SetGrid(TKovNETStringGrid *pGrid)
{
    if (pGrid != fGrid) {
        Release();
        fGrid = pGrid;
        fRowObjects.clear();
        fSelectedCount = 0;
        fAnchorRow = -1;
        if (pGrid) {
            // Fetched before the helper installs its own handler, so that DrawCell can call the
            // earlier one first.
            fKeptDrawCell = pGrid->OnDrawCell();
            pGrid->SetOnDrawCell([this](TObject *Sender, int ACol, int ARow, const QRect &ARect,
                                        TGridDrawState AState) { DrawCell(Sender, ACol, ARow, ARect, AState); });
            pGrid->viewport()->installEventFilter(this);
            pGrid->installEventFilter(this);
            fWatchedGrid = pGrid;
            fWatchedViewport = pGrid->viewport();
            fRowObjects.resize(size_t(DataRowCount()));
            for (int r = 0; r < DataRowCount(); ++r)
                if (GetSelected(r))
                    ++fSelectedCount;
        }
        SelectionChanged();
    }
    SetupGrid();
}

// Works in two passes, because the Rest column can be sized only once the widths of all the others
// are summed. Runs again whenever the grid is resized.
void TSelectionGridHelper::SetupGrid()
{
    if (!fGrid)
        return;
    const std::vector<tColumn> columns = Columns();
    fGrid->SetColCount(int(columns.size()));
    fGrid->SetFixedCols(0);
    fGrid->SetFixedRows(1);
    const QFontMetrics metrics(fGrid->font());
    const TImageList *pictures = Pictures();
    int dataHeight = std::max(fImageListSelected->Height(), metrics.height() + 4);
    if (pictures)
        dataHeight = std::max(dataHeight, pictures->Height());
    fGrid->SetDefaultRowHeight(dataHeight);
    fGrid->SetRowHeights(0, std::max(cTitleHeight, metrics.height() + 2));

    std::vector<int> widths;
    int fixedWidth = 0;
    // Reset first, since -1 matches no column in DrawCell when the set has no picture column.
    fPictureCol = -1;
    for (int c = 0; c < int(columns.size()); ++c) {
        const tColumn &column = columns[size_t(c)];
        const QString title = column.Title[0] ? PgmCfgTranslate(QLatin1String(column.Title)) : QString();
        fGrid->SetCells(c, 0, title);
        // The declared width is a minimum: a title 40 pixels wide needs 46 and so overrides a
        // declared 32.
        int width = std::max(column.Width, metrics.horizontalAdvance(title) + cTitleMargin);
        if (c == cMarkCol)
            width = std::max(width, fImageListSelected->Width() + 2);
        if (column.Picture) {
            fPictureCol = c;
            if (pictures)
                width = std::max(width, pictures->Width() + 2);
        }
        widths.push_back(width);
        if (!column.Rest)
            fixedWidth += width;
    }
    // Space for a scroll bar is set aside whether or not one shows. With 600 inside, a 16 wide
    // scroll bar, 200 of fixed columns and seven 1 pixel lines, 377 remain for the Rest column. At
    // 300 only 77 remain, and a minimum of 128 wins.
    const int room = fGrid->contentsRect().width() - QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                     - fixedWidth - fGrid->GridLineWidth() * int(columns.size());
    for (int c = 0; c < int(columns.size()); ++c)
        fGrid->SetColWidths(c, columns[size_t(c)].Rest ? std::max(widths[size_t(c)], room) : widths[size_t(c)]);
}

int TSelectionGridHelper::DataRowCount() const
{
    return fGrid ? std::max(0, fGrid->RowCount() - fGrid->FixedRows()) : 0;
}

TObject *TSelectionGridHelper::RowObject(int iRow) const
{
    // nullptr also stands for a row whose object has been destroyed since it was added.
    return iRow >= 0 && iRow < int(fRowObjects.size()) ? fRowObjects[size_t(iRow)].Get() : nullptr;
}

bool TSelectionGridHelper::GetSelected(int iRow) const
{
    return fGrid && iRow >= 0 && iRow < DataRowCount()
           && fGrid->Cells(cMarkCol, iRow + fGrid->FixedRows()) == cSelectedMark;
}

// Rows out of range and unchanged values return early, so fSelectedCount moves only when a mark
// really changes and SelectionChanged is not raised for nothing.
void TSelectionGridHelper::SetSelected(int iRow, bool Value)
{
    if (!fGrid || iRow < 0 || iRow >= DataRowCount() || GetSelected(iRow) == Value)
        return;
    fGrid->SetCells(cMarkCol, iRow + fGrid->FixedRows(), Value ? cSelectedMark : QString());
    fSelectedCount += Value ? 1 : -1;
    SelectionChanged();
}

void TSelectionGridHelper::ClearAllSelections()
{
    for (int r = 0; r < DataRowCount(); ++r)
        SetSelected(r, false);
}

// Leaves the anchor row, the one last clicked or found by SelectObject, as the only selection.
// With the anchor at -1 SetSelected ignores the call and nothing stays selected.
void TSelectionGridHelper::ClearSelections()
{
    ClearAllSelections();
    SetSelected(fAnchorRow, true);
}

// Stops at the first row that holds the object. For nullptr or an object not in the list the
// selection ends up empty and the anchor stays where it was.
void TSelectionGridHelper::SelectObject(TObject *pObject)
{
    ClearAllSelections();
    for (int r = 0; r < DataRowCount(); ++r)
        if (pObject && RowObject(r) == pObject) {
            SetSelected(r, true);
            fAnchorRow = r;
            return;
        }
}

// In row order. Selected rows without a living object are left out, so the result can be shorter
// than the selected count.
std::vector<TObject *> TSelectionGridHelper::SelectedObjects() const
{
    std::vector<TObject *> objects;
    for (int r = 0; r < DataRowCount(); ++r)
        if (GetSelected(r))
            if (TObject *object = RowObject(r))
                objects.push_back(object);
    return objects;
}

void TSelectionGridHelper::ClickRow(int iRow, Qt::KeyboardModifiers pModifiers)
{
    if (iRow < 0 || iRow >= DataRowCount())
        return;
    // Tested before Ctrl, so holding both keys extends a range.
    if (pModifiers & Qt::ShiftModifier) {
        // Without a usable anchor the range shrinks to the clicked row.
        const int anchor = fAnchorRow >= 0 && fAnchorRow < DataRowCount() ? fAnchorRow : iRow;
        ClearAllSelections();
        for (int r = std::min(anchor, iRow); r <= std::max(anchor, iRow); ++r)
            SetSelected(r, true);
    } else if (pModifiers & Qt::ControlModifier) {
        SetSelected(iRow, !GetSelected(iRow));
    } else {
        ClearAllSelections();
        SetSelected(iRow, true);
    }
    // Shift clicks move the anchor too: a click on 2 and a Shift click on 5 select 2 to 5, and a
    // further Shift click on 8 selects 5 to 8.
    fAnchorRow = iRow;
}

// Fills the cells and the object reference first and raises the row count last, so the row is
// complete when it joins the grid. pCells starts at column 1, because column 0 belongs to the
// mark.
void TSelectionGridHelper::AppendRow(const QStringList &pCells, TObject *pObject)
{
    if (!fGrid)
        return;
    const int row = fGrid->RowCount();
    fGrid->SetCells(cMarkCol, row, QString());
    for (int i = 0; i < pCells.size(); ++i)
        fGrid->SetCells(i + 1, row, pCells.at(i));
    const size_t dataRow = size_t(row - fGrid->FixedRows());
    // Also creates empty references for earlier rows that were added to the grid without an
    // object.
    fRowObjects.resize(dataRow + 1);
    fRowObjects[dataRow] = TWeakRef<TObject>(pObject);
    fGrid->SetRowCount(row + 1);
}

void TSelectionGridHelper::ClearRows()
{
    // Must come while the rows still exist: SetSelected ignores rows beyond the row count, and
    // fSelectedCount would keep the old tally.
    ClearAllSelections();
    fRowObjects.clear();
    fAnchorRow = -1;
    if (fGrid)
        fGrid->SetRowCount(fGrid->FixedRows());
}

bool TSelectionGridHelper::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pEvent->type() == QEvent::MouseButtonPress && pWatched == fWatchedViewport && fGrid) {
        const auto *mouse = static_cast<QMouseEvent *>(pEvent);
        if (mouse->button() == Qt::LeftButton) {
            int col = -1;
            int row = -1;
            const QPoint at = mouse->position().toPoint();
            fGrid->MouseToCell(at.x(), at.y(), col, row);
            // Clicks on the title row, or on no cell at all (row still -1), change nothing. The
            // guard is there because Qt does not support exceptions leaving an event handler.
            if (row >= fGrid->FixedRows())
                ExceptionBoundary::Guarded([&] { ClickRow(row - fGrid->FixedRows(), mouse->modifiers()); });
        }
    } else if (pEvent->type() == QEvent::Resize && pWatched == fWatchedGrid && fGrid) {
        SetupGrid();
    }
    // The base class returns false, so the grid still handles the press or resize itself.
    return QObject::eventFilter(pWatched, pEvent);
}

void TSelectionGridHelper::DrawCell(TObject *Sender, int ACol, int ARow, const QRect &ARect, TGridDrawState AState)
{
    // The grid's earlier handler paints first, so the mark and picture land on top of its output.
    if (fKeptDrawCell)
        fKeptDrawCell(Sender, ACol, ARow, ARect, AState);
    QPainter *canvas = fGrid ? fGrid->Canvas() : nullptr;
    if (!canvas || ARow < fGrid->FixedRows())
        return;
    const QString text = fGrid->Cells(ACol, ARow);
    if (ACol == cMarkCol) {
        const int image = text.isEmpty() ? 0 : 1;
        // Centred in the cell: a 16 pixel image in a cell 34 wide starts 9 pixels from the left.
        fImageListSelected->Draw(*canvas, ARect.left() + (ARect.width() - fImageListSelected->Width()) / 2,
                                 ARect.top() + (ARect.height() - fImageListSelected->Height()) / 2, image);
    } else if (ACol == fPictureCol) {
        DrawPicture(*canvas, ARect, text);
    } else {
        return;
    }
    // These columns show pictures only: the grid writes the cell text after its owner has
    // drawn, with a pen that draws nothing.
    canvas->setPen(Qt::NoPen);
}

// The cell text is the picture index. Text that is no number, or a negative one, gives a white
// cell; an index the list cannot serve, such as 12 in a list of 10, gives a grey one.
void TSelectionGridHelper::DrawPicture(QPainter &pCanvas, const QRect &ARect, const QString &pText) const
{
    bool ok = false;
    const int index = pText.toInt(&ok);
    const TImageList *pictures = Pictures();
    if (!ok || index < 0) {
        pCanvas.fillRect(ARect.adjusted(0, 0, 1, 1), Qt::white);
    } else if (!pictures || index >= pictures->Count()) {
        pCanvas.fillRect(ARect, QColor(192, 192, 192));
    } else {
        pictures->Draw(pCanvas, ARect.left() - 1, ARect.top(), index);
    }
}

// ---------------------------------------------------------------------------------
// tDeviceEditorHelper

tDeviceEditorHelper::tDeviceEditorHelper(QObject *pOwner) : TSelectionGridHelper(pOwner) {}

std::vector<TSelectionGridHelper::tColumn> tDeviceEditorHelper::Columns() const
{
    return {{"", 34, false, false},   {"Panel", 32, false, false}, {"Loop", 32, false, false},
            {"Addr", 32, false, false}, {"Sub", 32, false, false},   {"Type", 34, false, true},
            {"Name", 128, true, false}};
}

TImageList *tDeviceEditorHelper::Pictures() const
{
    const tSkelt4PgmCfg *definitions = PgmCfg();
    return definitions ? definitions->ImageListComponentPalette() : nullptr;
}

void tDeviceEditorHelper::SetSpeedButtonIncludeSelectionIn(QPushButton *pButton)
{
    // The previous button loses its handler, or it would go on triggering the include action of
    // this helper.
    if (fIncludeButton)
        TControlEvents::Of(fIncludeButton)->SetOnClick(nullptr);
    fIncludeButton = pButton;
    if (pButton)
        TControlEvents::Of(pButton)->SetOnClick([this](TObject *) { IncludeSelectionIn(); });
    SelectionChanged();
}

void tDeviceEditorHelper::SelectionChanged()
{
    if (fIncludeButton)
        fIncludeButton->setEnabled(SelectedCount() != 0);
}

void tDeviceEditorHelper::AddDevice(int pPanel, int pLoop, int pPos, int pSubDevice, int pImageIndex,
                                    const QString &pName, TObject *pDevice)
{
    // Follows Columns() from column 1 on, so pImageIndex lands under "Type", the picture column,
    // where DrawPicture turns the text back into a number.
    AppendRow({QString::number(pPanel), QString::number(pLoop), QString::number(pPos), QString::number(pSubDevice),
               QString::number(pImageIndex), pName},
              pDevice);
}

void tDeviceEditorHelper::ClearDevices()
{
    ClearRows();
    // ClearRows raises this only if a row was selected; the extra call sets the button's state in
    // any case.
    SelectionChanged();
}

void tDeviceEditorHelper::IncludeSelectionIn()
{
    if (fOnIncludeSelectionIn)
        fOnIncludeSelectionIn(SelectedObjects());
}

// ---------------------------------------------------------------------------------
// TObjectEditorHelper

TObjectEditorHelper::TObjectEditorHelper(QObject *pOwner) : TSelectionGridHelper(pOwner) {}

std::vector<TSelectionGridHelper::tColumn> TObjectEditorHelper::Columns() const
{
    return {{"", 34, false, false}, {"Type", 34, false, true}, {"Name", 128, true, false}, {"Addr", 32, false, false}};
}

void TObjectEditorHelper::SetImageListObjects(TImageList *pList)
{
    fImageListObjects = pList;
    // Row height and picture column width depend on the size of the pictures, so a new list needs
    // a new layout.
    SetupGrid();
}

void TObjectEditorHelper::AddObject(int pImageIndex, const QString &pName, int pID, TObject *pObject)
{
    // Here the picture index comes first, since "Type" directly follows the mark column.
    AppendRow({QString::number(pImageIndex), pName, QString::number(pID)}, pObject);
}
