/*
 * Implements a grid that keeps its cells in a sparse store and leaves the look of each column to a
 * registered editor. The cell list creates a cell at the first write, while reads of untouched
 * cells return defaults. The editor list finds the editor for a column and passes drawing,
 * printing, visibility and key handling on to it. The grid joins the two: its setters update the
 * store and repaint, scrolling and layout changes move the editors along, and a timer runs delayed
 * actions once the grid has been clicked. Printing and CSV export read the same cells.
 */
#include "Lib/Controls/KovGeneralGrid.h"

#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Property/TextFile.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

// ---------------------------------------------------------------------------------
// TKovGeneralGridCell

void TKovGeneralGridCell::SetText(const QString &pText)
{
    // Writing the same text again raises no change event, which also ends the loop when a handler
    // writes the text back.
    if (pText == fText)
        return;
    // Stored before the event, so a handler that reads the cell already sees the new text.
    fText = pText;
    TKovGeneralGrid *grid = fOwner ? fOwner->Owner() : nullptr;
    if (grid && grid->OnCellChange())
        grid->OnCellChange()(this, fColumn, fRow, pText);
}

// ---------------------------------------------------------------------------------
// TKovGeneralGridCellList

TKovGeneralGridCell *TKovGeneralGridCellList::FindCell(int Col, int Row, bool Create)
{
    // Without Create this is a plain lookup, and nullptr means that the cell was never made.
    if (!Create)
        return const_cast<TKovGeneralGridCell *>(Find(Col, Row));
    // Negative positions never get a cell, so the setters below silently ignore them.
    if (Col < 0 || Row < 0)
        return nullptr;
    if (size_t(Col) >= fColumns.size())
        fColumns.resize(size_t(Col) + 1);
    std::vector<std::unique_ptr<tBlock>> &blocks = fColumns[size_t(Col)];
    // A column is cut into blocks of cBlockRows rows: the quotient picks the block and the
    // remainder the slot in it. Blocks between used ones stay null and cost one pointer each.
    const size_t block = size_t(Row / cBlockRows);
    if (block >= blocks.size())
        blocks.resize(block + 1);
    // Each block is allocated on its own, so growing the vectors moves only pointers to blocks.
    // Cell addresses handed out earlier stay valid until Clear or the end of the list.
    if (!blocks[block])
        blocks[block] = std::make_unique<tBlock>();
    std::optional<TKovGeneralGridCell> &cell = blocks[block]->Cells[Row % cBlockRows];
    if (!cell) {
        cell.emplace(this, Col, Row);
        // Counts the cells made, not the slots reserved; Cells() sizes its result by it.
        ++fCount;
    }
    return &*cell;
}

const TKovGeneralGridCell *TKovGeneralGridCellList::Find(int Col, int Row) const
{
    // Column, block and slot are each checked before use, since any of them may not exist yet.
    // Nothing is created here, which lets the const getters rely on it.
    if (Col < 0 || Row < 0 || size_t(Col) >= fColumns.size())
        return nullptr;
    const std::vector<std::unique_ptr<tBlock>> &blocks = fColumns[size_t(Col)];
    const size_t block = size_t(Row / cBlockRows);
    if (block >= blocks.size() || !blocks[block])
        return nullptr;
    const std::optional<TKovGeneralGridCell> &cell = blocks[block]->Cells[Row % cBlockRows];
    return cell ? &*cell : nullptr;
}

std::vector<TKovGeneralGridCell *> TKovGeneralGridCellList::Cells() const
{
    // The result is ordered by column and then by row. The block test in the inner loop condition
    // skips blocks that were never allocated.
    std::vector<TKovGeneralGridCell *> cells;
    cells.reserve(size_t(fCount));
    for (const auto &blocks : fColumns)
        for (const auto &block : blocks)
            for (int r = 0; block && r < cBlockRows; ++r)
                if (block->Cells[r])
                    cells.push_back(&*block->Cells[r]);
    return cells;
}

void TKovGeneralGridCellList::Clear()
{
    // Destroys the cells without raising change events; every cell pointer obtained before is
    // invalid afterwards.
    fColumns.clear();
    fCount = 0;
}

QString TKovGeneralGridCellList::GetCell(int Col, int Row) const
{
    const TKovGeneralGridCell *cell = Find(Col, Row);
    return cell ? cell->Text() : QString();
}

void TKovGeneralGridCellList::SetCell(int Col, int Row, const QString &Value)
{
    // Even an empty text makes the cell if it is missing, because creation happens before the
    // comparison in SetText.
    if (TKovGeneralGridCell *cell = FindCell(Col, Row, true))
        cell->SetText(Value);
}

bool TKovGeneralGridCellList::GetError(int Col, int Row) const
{
    const TKovGeneralGridCell *cell = Find(Col, Row);
    return cell && cell->Error();
}

void TKovGeneralGridCellList::SetError(int Col, int Row, bool Value)
{
    if (TKovGeneralGridCell *cell = FindCell(Col, Row, true))
        cell->SetError(Value);
}

QString TKovGeneralGridCellList::GetErrorText(int Col, int Row) const
{
    const TKovGeneralGridCell *cell = Find(Col, Row);
    return cell ? cell->ErrorText() : QString();
}

void TKovGeneralGridCellList::SetErrorText(int Col, int Row, const QString &Value)
{
    if (TKovGeneralGridCell *cell = FindCell(Col, Row, true))
        cell->SetErrorText(Value);
}

bool TKovGeneralGridCellList::GetEnabled(int Col, int Row) const
{
    const TKovGeneralGridCell *cell = Find(Col, Row);
    // A cell that was never made counts as enabled; only an explicit SetEnabled(false) turns it
    // off.
    return !cell || cell->Enabled();
}

void TKovGeneralGridCellList::SetEnabled(int Col, int Row, bool Value)
{
    if (TKovGeneralGridCell *cell = FindCell(Col, Row, true))
        cell->SetEnabled(Value);
}

TObject *TKovGeneralGridCellList::GetCellObject(int Col, int Row) const
{
    const TKovGeneralGridCell *cell = Find(Col, Row);
    return cell ? cell->CellObject() : nullptr;
}

void TKovGeneralGridCellList::SetCellObject(int Col, int Row, TObject *Value)
{
    if (TKovGeneralGridCell *cell = FindCell(Col, Row, true))
        cell->SetCellObject(Value);
}

int TKovGeneralGridCellList::GetCellTag(int Col, int Row) const
{
    const TKovGeneralGridCell *cell = Find(Col, Row);
    return cell ? cell->Tag() : 0;
}

void TKovGeneralGridCellList::SetCellTag(int Col, int Row, int Value)
{
    if (TKovGeneralGridCell *cell = FindCell(Col, Row, true))
        cell->SetTag(Value);
}

// ---------------------------------------------------------------------------------
// TKovEditorList

TKovEditorList::~TKovEditorList()
{
    // The list is emptied first and the loop runs over a copy, so an editor that removes itself
    // while being told the grid is gone can't disturb the iteration.
    const std::vector<TKovGridEditor *> editors = fEditors;
    fEditors.clear();
    for (TKovGridEditor *editor : editors)
        editor->GridGone();
}

void TKovEditorList::Add(TKovGridEditor *pEditor)
{
    // Registering an editor twice has no effect; a second entry would get each call twice.
    if (std::find(fEditors.begin(), fEditors.end(), pEditor) != fEditors.end())
        return;
    fEditors.push_back(pEditor);
    // A late editor takes over the visibility and key handler already set for the list, so the
    // order of registering and configuring doesn't matter.
    pEditor->SetVisible(fVisible);
    pEditor->SetOnKeyPress(fOnKeyPress);
}

void TKovEditorList::Remove(TKovGridEditor *pEditor)
{
    fEditors.erase(std::remove(fEditors.begin(), fEditors.end(), pEditor), fEditors.end());
}

TKovGridEditor *TKovEditorList::Editor(int pColumn) const
{
    // An editor made for exactly this column wins, whatever the others allow.
    for (TKovGridEditor *editor : fEditors)
        if (editor->Column() == pColumn)
            return editor;
    // Otherwise the nearest editor to the left that allows use to its right serves the column.
    // With such editors at columns 1 and 3, column 5 gets the one at 3, column 2 the one at 1, and
    // column 0 gets nullptr. Of two at the same column, the one added first is kept.
    TKovGridEditor *toRight = nullptr;
    for (TKovGridEditor *editor : fEditors)
        if (editor->AllowUseToRight() && editor->Column() < pColumn &&
            (!toRight || editor->Column() > toRight->Column()))
            toRight = editor;
    return toRight;
}

TKovEditorStyle TKovEditorList::EditorType(int pColumn) const
{
    TKovGridEditor *editor = Editor(pColumn);
    return editor ? editor->Style() : esNone;
}

TStringList *TKovEditorList::ChoiceStrings(int pColumn) const
{
    TKovGridEditor *editor = Editor(pColumn);
    return editor ? &editor->ItemsList() : nullptr;
}

void TKovEditorList::SetVisible(bool pVisible)
{
    fVisible = pVisible;
    for (TKovGridEditor *editor : fEditors)
        editor->SetVisible(pVisible);
}

void TKovEditorList::SetOnKeyPress(TKeyPressEvent pHandler)
{
    // pHandler is emptied by the move, so the loop has to pass on the stored copy.
    fOnKeyPress = std::move(pHandler);
    for (TKovGridEditor *editor : fEditors)
        editor->SetOnKeyPress(fOnKeyPress);
}

void TKovEditorList::DrawCell(QPainter *pCanvas, int ACol, int ARow, const QRect &ARect, TGridDrawState AState,
                              TKovGeneralGridCell *pCell, bool OwnerEnabled, bool OwnerFocused, bool CellEnabled,
                              const QString &ErrorText)
{
    if (TKovGridEditor *editor = Editor(ACol)) {
        editor->DrawCell(pCanvas, ACol, ARow, ARect, AState, pCell, OwnerEnabled, OwnerFocused, CellEnabled,
                         ErrorText);
        return;
    }
    // Columns without an editor get plain single-line text, set in from the top left. pCell is
    // null for a cell never written and draws as empty.
    const QString text = pCell ? pCell->Text() : QString();
    const int margin = 2;
    pCanvas->drawText(ARect.adjusted(margin, margin, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      text);
}

void TKovEditorList::PrintCell(QPainter *pCanvas, int ACol, int ARow, const QRect &ARect, const QString &Value)
{
    if (TKovGridEditor *editor = Editor(ACol)) {
        editor->PrintCell(pCanvas, ACol, ARow, ARect, Value);
        return;
    }
    const int margin = 2;
    pCanvas->drawText(ARect.adjusted(margin, margin, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      Value);
}

// ---------------------------------------------------------------------------------
// TKovGeneralGrid

TKovGeneralGrid::TKovGeneralGrid(QWidget *pParent)
    : TDrawGrid(pParent), fEditorList(std::make_unique<TKovEditorList>(this)),
      fKovCells(std::make_unique<TKovGeneralGridCellList>(this)),
      fPendingActions(std::make_unique<tKovPendingActionList>()), fTimer(new QTimer(this)),
      fNormalFont(font()), fErrorFont(font())
{
    fMinRowHeight = fontMetrics().height() + 2;
    // Of duplicate pending actions the list is told to keep the last one.
    fPendingActions->SetDuplicateAction(da_Keep_Last);
    fTimer->setInterval(10);
    connect(fTimer, &QTimer::timeout, this, [this] { TimerTick(); });
}

TKovGeneralGrid::~TKovGeneralGrid()
{
    // Must come first: from here on UnregisterEditor and UpdateRowHeight return at once instead of
    // touching a list that is being torn down.
    fDestroying = true;
    fTimer->stop();
    // The editors forget this grid before its widgets go, so that a live control losing
    // the focus on the way out finds no grid to report to.
    fEditorList.reset();
}

void TKovGeneralGrid::SetCell(int Col, int Row, const QString &Value)
{
    fKovCells->SetCell(Col, Row, Value);
    InvalidateCell(Col, Row);
    // The column's editor is told last, when the store already holds the value, so that a control
    // open on this cell can take over the new text.
    if (TKovGridEditor *editor = Editor(Col))
        editor->ResetText(Col, Row, Value);
}

void TKovGeneralGrid::SetError(int Col, int Row, bool Value)
{
    // Reading first also avoids making a cell just to record that it has no error.
    if (Value == Error(Col, Row))
        return;
    fKovCells->SetError(Col, Row, Value);
    InvalidateCell(Col, Row);
}

void TKovGeneralGrid::SetCellEnabled(int Col, int Row, bool Value)
{
    // An untouched cell reads as enabled, so enabling it returns here and leaves the store sparse.
    if (Value == CellEnabled(Col, Row))
        return;
    fKovCells->SetEnabled(Col, Row, Value);
    InvalidateCell(Col, Row);
}

bool TKovGeneralGrid::RowVisible(int Row) const
{
    // Fixed rows lie above TopRow and so don't count as visible here.
    if (Row < TopRow() || Row >= RowCount())
        return false;
    return Row < TopRow() + VisibleRowCount();
}

void TKovGeneralGrid::SetRowVisible(int Row, bool)
{
    const int visible = VisibleRowCount();
    if (visible < 1 || RowVisible(Row) || Row < FixedRows() || Row >= RowCount())
        return;
    // Scrolls by whole pages, not just far enough. With 10 visible rows and top 1, row 25 moves
    // the top to 11 and then to 21, showing rows 21 to 30.
    int top = TopRow();
    if (top > Row) {
        while (top > Row)
            top -= visible;
        // Paging up can overshoot: from top 8 with 10 visible rows, row 5 gives -2, which is
        // raised to the first row that scrolls.
        top = std::max(top, FixedRows());
    } else {
        while (Row >= top + visible)
            top += visible;
    }
    SetTopRow(top);
}

TImageList *TKovGeneralGrid::ImageList(int Col) const
{
    TKovGridEditor *editor = Editor(Col);
    return editor ? editor->Images() : nullptr;
}

void TKovGeneralGrid::RegisterEditor(TKovGridEditor *pEditor)
{
    fEditorList->Add(pEditor);
    // The new editor may ask for taller rows than the ones before it.
    UpdateRowHeight();
}

void TKovGeneralGrid::UnregisterEditor(TKovGridEditor *pEditor)
{
    // During destruction the editor list sees to the parting itself, and there is nothing left to
    // remove from.
    if (fDestroying || !fEditorList)
        return;
    fEditorList->Remove(pEditor);
    UpdateRowHeight();
}

void TKovGeneralGrid::HideEditor()
{
    for (int i = 0; i < fEditorList->Count(); ++i)
        fEditorList->Items(i)->HideEditor();
}

void TKovGeneralGrid::UpdateRowHeight()
{
    if (fDestroying || !fAutoSizeRows || !fEditorList)
        return;
    const int textHeight = QFontMetrics(fNormalFont).height();
    // The margin is a percentage of the text height, applied above and below: a margin of 10 with
    // text 15 high gives 120 * 15 / 100 = 18.
    const int defaultHeight = (100 + 2 * fTextVMargin100) * textHeight / 100;
    int height = fMinRowHeight;
    // All rows share one height, that of the most demanding editor, but never less than
    // fMinRowHeight.
    for (int i = 0; i < fEditorList->Count(); ++i)
        height = std::max(height, fEditorList->Items(i)->DesiredRowHeight(defaultHeight));
    SetDefaultRowHeight(height);
}

void TKovGeneralGrid::SetAutoSizeRows(bool p)
{
    fAutoSizeRows = p;
    // Switching this off leaves the rows at their last height, because UpdateRowHeight then
    // returns early.
    UpdateRowHeight();
}

void TKovGeneralGrid::SetAutoSizeCols(bool p)
{
    fAutoSizeCols = p;
    InvalidateGrid();
}

void TKovGeneralGrid::SetNormalFont(const QFont &pFont)
{
    fNormalFont = pFont;
    InvalidateGrid();
}

void TKovGeneralGrid::SetErrorFont(const QFont &pFont)
{
    fErrorFont = pFont;
    InvalidateGrid();
}

void TKovGeneralGrid::SetErrorColor(const QColor &pColor)
{
    fErrorColor = pColor;
    InvalidateGrid();
}

void TKovGeneralGrid::SetRowBeingEdited(int pRow)
{
    if (pRow == fRowBeingEdited)
        return;
    // Set before the event, so a handler that sets the same row again returns at the comparison
    // above instead of recursing.
    fRowBeingEdited = pRow;
    if (fOnRowSelectionChange)
        fOnRowSelectionChange(this, pRow);
    if (pRow != -1)
        InvalidateRow(pRow);
}

void TKovGeneralGrid::SetColBeingEdited(int pCol)
{
    if (pCol == fColBeingEdited)
        return;
    fColBeingEdited = pCol;
    if (fOnColSelectionChange)
        fOnColSelectionChange(this, pCol);
    // A negative column means that none is being edited, so there is nothing to repaint.
    if (pCol >= 0)
        InvalidateCol(pCol);
}

void TKovGeneralGrid::DoCellEditChange(int Col, int Row, const QString &Value)
{
    // Only reports the text being typed; the store changes through SetCell.
    if (fOnCellEditChange)
        fOnCellEditChange(this, Col, Row, Value);
}

void TKovGeneralGrid::AddDelayedAction(const tKovPendingActionEvent &pPendingActionEvent, TObject *pObject,
                                       int pDelay)
{
    fPendingActions->Add(pPendingActionEvent, pObject, pDelay);
    // Starting a running timer would restart its interval, and steady additions could then hold
    // back every tick.
    if (!fTimer->isActive())
        fTimer->start();
}

void TKovGeneralGrid::TimerTick()
{
    // Actions wait while no click is pending; the next click starts the timer again.
    if (!fJustClicked) {
        fTimer->stop();
        return;
    }
    bool remain = false;
    ExceptionBoundary::Guarded([&] { remain = fPendingActions->ExecuteTick(); });
    // The count is checked as well, so an action added during the tick keeps the timer running.
    if (!remain && fPendingActions->Count() == 0)
        fTimer->stop();
}

void TKovGeneralGrid::Click()
{
    if (!fJustClicked) {
        // Set before the inherited handling, so that code run by the click already finds the grid
        // clicked.
        fJustClicked = true;
        TDrawGrid::Click();
        InvalidateGrid();
    } else {
        TDrawGrid::Click();
    }
    // Actions queued before the first click are still waiting, as TimerTick stopped the timer on
    // them.
    if (fPendingActions->Count() > 0 && !fTimer->isActive())
        fTimer->start();
}

void TKovGeneralGrid::DoEnter()
{
    TDrawGrid::DoEnter();
    // The editors receive this flag with each drawn cell, so a change of focus needs a full
    // repaint.
    fFocused = true;
    InvalidateGrid();
}

void TKovGeneralGrid::DoExit()
{
    TDrawGrid::DoExit();
    fFocused = false;
    InvalidateGrid();
}

void TKovGeneralGrid::KeyPress(QChar &pKey)
{
    if (OnKeyPress())
        OnKeyPress()(this, pKey);
}

void TKovGeneralGrid::TopLeftChanged()
{
    TDrawGrid::TopLeftChanged();
    PlaceEditors();
}

void TKovGeneralGrid::LayoutChanged()
{
    TDrawGrid::LayoutChanged();
    PlaceEditors();
}

void TKovGeneralGrid::PlaceEditors()
{
    // The pointer is already null while the destructor destroys the list, and a layout change may
    // still arrive then.
    if (!fEditorList)
        return;
    for (int i = 0; i < fEditorList->Count(); ++i)
        fEditorList->Items(i)->FollowGrid();
}

void TKovGeneralGrid::ApplyCellFont(QPainter *pCanvas, int ACol, int ARow) const
{
    if (Error(ACol, ARow)) {
        pCanvas->setFont(fErrorFont);
        pCanvas->setPen(fErrorColor);
    } else {
        // The pen is left as the caller set it; only error cells bring their own colour.
        pCanvas->setFont(fNormalFont);
    }
}

void TKovGeneralGrid::DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState)
{
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
    QPainter *canvas = Canvas();
    if (!canvas)
        return;
    // The font has to be chosen after the inherited drawing and before the editor draws, as the
    // editor works with the painter's current state.
    ApplyCellFont(canvas, ACol, ARow);
    // A painted cell is read, never made: painting leaves the store as it was.
    TKovGeneralGridCell *cell = fKovCells->FindCell(ACol, ARow, false);
    // The enabled state and error text go along separately because the cell itself may be null.
    fEditorList->DrawCell(canvas, ACol, ARow, ARect, AState, cell, isEnabled(), fFocused, CellEnabled(ACol, ARow),
                          ErrorText(ACol, ARow));
    if (fOnAfterDrawCell)
        fOnAfterDrawCell(this, ACol, ARow, ARect, AState);
}

// ---------------------------------------------------------------------------------
// printing

int TKovGeneralGrid::TableWidth() const
{
    // Counts one line before the first column and one after each: three columns of 50 with lines
    // of 1 make 1 + 3 * 51 = 154.
    int width = GridLineWidth();
    for (int c = 0; c < ColCount(); ++c)
        width += ColWidths(c) + GridLineWidth();
    return width;
}

void TKovGeneralGrid::GetPrintParms(QPainter *, const QRect &pRect, int &pScaleFactor, int &pLeft) const
{
    const int pageWidth = pRect.width();
    // The lower limit of 1 guards the division below for a grid without columns or lines.
    const int tableWidth = std::max(TableWidth(), 1);
    // Whole-number scaling: a page of 1000 and a table of 300 give factor 3 and a left margin of
    // (1000 - 900) / 2 = 50. A table wider than the page gives 0 and raises the error.
    pScaleFactor = pageWidth / tableWidth;
    if (pScaleFactor < 1)
        throw EKovError(QStringLiteral("Page too narrow to print table"));
    pLeft = (pageWidth - pScaleFactor * tableWidth) / 2;
}

int TKovGeneralGrid::PrintColWidth(int pCol, QPainter *, int pScaleFactor) const
{
    return (ColWidths(pCol) + 2 * GridLineWidth()) * pScaleFactor;
}

int TKovGeneralGrid::PrintLineHeight(int pLine, QPainter *, int pScaleFactor) const
{
    return (RowHeights(pLine) + GridLineWidth()) * pScaleFactor;
}

void TKovGeneralGrid::Print(int pStartPage, int &pPageCount, QPainter *pCanvas, const QRect &pRect,
                            bool pCalculatingPages)
{
    int scale = 0, left = 0;
    GetPrintParms(pCanvas, pRect, scale, left);
    tPrintState state;
    state.Scale = 1;
    state.Left = (pRect.width() - TableWidth()) / 2;
    // One less than the first page, since starting a page adds one.
    state.Page = pStartPage - 1;
    state.PageCount = pPageCount;
    // Top and bottom are equal, so no space is left and the first line with a height opens the
    // first page.
    state.Top = pRect.bottom() + 1;
    state.Bottom = pRect.bottom() + 1;
    for (int line = 0; line < RowCount(); ++line)
        PrintLine(line, pCanvas, pRect, pCalculatingPages, state);
    // The counting pass returns the number of the last page: two pages from start page 3 give 4.
    // The drawing pass then takes this value in as the total for headers and footers.
    if (pCalculatingPages)
        pPageCount = state.Page;
}

void TKovGeneralGrid::PrintLine(int pLine, QPainter *pCanvas, const QRect &pRect, bool pCalculatingPages,
                                tPrintState &pState)
{
    const int height = PrintLineHeight(pLine, pCanvas, pState.Scale);
    // A line is never split. One taller than a whole page still gets printed, on a page it starts
    // itself.
    if (pState.Bottom < pState.Top + height) {
        // Raised before the footer and header handlers run, so they get the number of the page
        // being started.
        ++pState.Page;
        pState.Top = pRect.top();
        pState.Bottom = pRect.bottom() + 1;
        if (fOnPrintFooter)
            fOnPrintFooter(pCanvas, pRect, pState.Top, pState.Bottom, pState.Page, pState.PageCount,
                           pCalculatingPages);
        if (fOnPrintHeader)
            fOnPrintHeader(pCanvas, pRect, pState.Top, pState.Bottom, pState.Page, pState.PageCount,
                           pCalculatingPages);
    }
    // The counting pass skips only the cells; page breaks and handlers run in both passes so that
    // the two agree.
    if (!pCalculatingPages) {
        int x = pRect.left() + pState.Left;
        for (int c = 0; c < ColCount(); ++c) {
            const int width = (ColWidths(c) + 2 * GridLineWidth()) * pState.Scale;
            PrintCell(c, pLine, pCanvas, x, width, height, pState);
            // The step is one grid line less than the cell's width, so neighbours share a border:
            // a column of 50 with lines of 1 is drawn 52 wide and the next starts 51 further on.
            x += (ColWidths(c) + GridLineWidth()) * pState.Scale;
        }
    }
    pState.Top += height;
}

void TKovGeneralGrid::PrintCell(int pCol, int pLine, QPainter *pCanvas, int pX, int pWidth, int pHeight,
                                tPrintState &pState)
{
    pCanvas->save();
    ApplyCellFont(pCanvas, pCol, pLine);
    const int penWidth = GridLineWidth() * pState.Scale;
    // Replaces any error colour that ApplyCellFont set, so frames are black for all cells; the
    // font it chose stays in force.
    pCanvas->setPen(QPen(Qt::black, penWidth));
    const bool fixed = pLine < FixedRows() || pCol < FixedCols();
    pCanvas->setBrush(fixed ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white));
    const QRect frame(QPoint(pX, pState.Top), QPoint(pX + pWidth, pState.Top + pHeight - penWidth));
    pCanvas->drawRect(frame);
    // Set again after the frame is drawn, this time for the text.
    pCanvas->setPen(Error(pCol, pLine) ? fErrorColor : QColor(Qt::black));
    // Keeps the text clear of the frame on all sides.
    const QRect inner = frame.adjusted(penWidth, penWidth, -penWidth, -penWidth);
    fEditorList->PrintCell(pCanvas, pCol, pLine, inner, Cell(pCol, pLine));
    pCanvas->restore();
}

// ---------------------------------------------------------------------------------
// text measures and export

int TKovGeneralGrid::MaxTextWidth(int Col) const
{
    const QFontMetrics metrics(fNormalFont);
    // Starting from the current width means that the result never narrows the column. Every row is
    // measured, fixed ones included, in the normal font.
    int width = ColWidths(Col);
    for (int r = 0; r < RowCount(); ++r)
        width = std::max(width, metrics.horizontalAdvance(Cell(Col, r)));
    return width;
}

bool TKovGeneralGrid::ExportCSV(const QString &pFileName, QString *pError) const
{
    QStringList lines;
    for (int r = 0; r < RowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < ColCount(); ++c) {
            QString text = Cell(c, r);
            // Titles drawn by an editor aren't in the cell store, so an empty cell takes the
            // editor's title for that row if there is one.
            if (text.isEmpty())
                if (TKovGridEditor *editor = Editor(c); editor && editor->Titles().size() > r)
                    text = editor->Titles().at(r);
            // Every field is quoted, so commas and line breaks in a text stay inside it, and a
            // quote within is doubled: 5" is written as "5""".
            text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            fields.append(QLatin1Char('"') + text + QLatin1Char('"'));
        }
        lines.append(fields.join(QLatin1Char(',')));
    }
    return TextFile::WriteLines(pFileName, lines, pError);
}
