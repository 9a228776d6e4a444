/*
 * Lays out, scrolls, paints and takes input for a grid of cells whose contents the owner draws
 * through handlers. Column and row sizes sit in two vectors; fixed cells stay at the top and left,
 * while fTopRow and fLeftCol give the first scrollable cell shown. The count and size setters
 * change this state and call LayoutChanged, which clamps the first shown cell, sets the scroll
 * bars and asks for a repaint. ShownRows and ShownCols turn the state into pixel offsets shared by
 * painting, hit testing and partial repaints. Mouse presses and navigation keys go through
 * MoveCurrent, which asks SelectCell first.
 */
#include "Platform/DrawGrid.h"

#include "Platform/ExceptionBoundary.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <utility>

namespace {
// Grid sizes from the font: rows a little taller than a line, columns room for a word.
int DefaultRowHeightFor(const QFontMetrics &pMetrics)
{
    // Integer arithmetic, multiplied before dividing: a font height of 16 gives 112 / 4 = 28.
    return pMetrics.height() * 7 / 4;
}
int DefaultColWidthFor(const QFontMetrics &pMetrics)
{
    return pMetrics.averageCharWidth() * 10;
}
// Where a current or first-shown index goes when the fixed cells before it change from
// pOldFixed to pNewFixed: one at the first scrollable cell (as a new grid is) stays at the
// first scrollable cell, so fewer fixed cells never leave the first ones scrolled away;
// one further on keeps its place.
int FollowFixed(int pIndex, int pOldFixed, int pNewFixed)
{
    // With the fixed count going from 1 to 0, index 1 becomes 0 and index 5 stays 5; going from 1
    // to 4, index 3 is pushed to 4 so that it does not land among the fixed cells.
    return pIndex == pOldFixed ? pNewFixed : std::max(pIndex, pNewFixed);
}
} // namespace

TDrawGrid::TDrawGrid(QWidget *pParent) : QAbstractScrollArea(pParent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // paintEvent fills the whole viewport itself, so Qt need not fill the background first.
    viewport()->setAutoFillBackground(false);
    fDefaultColWidth = DefaultColWidthFor(fontMetrics());
    fDefaultRowHeight = DefaultRowHeightFor(fontMetrics());
    // The sizes must be in place before UpdateScrollBars, which measures them to find the scroll
    // ranges.
    fColWidths.assign(5, fDefaultColWidth);
    fRowHeights.assign(5, fDefaultRowHeight);
    UpdateScrollBars();
}

TDrawGrid::~TDrawGrid() = default;

// ---------------------------------------------------------------------------------
// layout

void TDrawGrid::SetColCount(int pCount)
{
    pCount = std::max(pCount, 0);
    if (pCount == ColCount())
        return;
    // Columns that remain keep their own widths; added ones start at the default width.
    fColWidths.resize(size_t(pCount), fDefaultColWidth);
    // The current column falls back to the last one left: with one fixed column, going from 5 to 3
    // columns moves 4 to 2. When no scrollable column is left it rests at fFixedCols, which is
    // then no existing column. SelectCell is not asked about this move.
    if (fCol >= pCount)
        fCol = std::max(fFixedCols, pCount - 1);
    LayoutChanged();
    // The width the columns ask for changed.
    updateGeometry();
}

void TDrawGrid::SetRowCount(int pCount)
{
    pCount = std::max(pCount, 0);
    if (pCount == RowCount())
        return;
    fRowHeights.resize(size_t(pCount), fDefaultRowHeight);
    // Same fallback as for columns: the last row left, or fFixedRows when no scrollable row
    // remains.
    if (fRow >= pCount)
        fRow = std::max(fFixedRows, pCount - 1);
    LayoutChanged();
}

void TDrawGrid::SetFixedCols(int pCount)
{
    // The count is not limited to the number of columns, which is why the loops over fixed columns
    // stop at the smaller of the two.
    pCount = std::max(pCount, 0);
    if (pCount == fFixedCols)
        return;
    // The old count is kept because FollowFixed needs both counts to tell whether an index stood
    // at the first scrollable cell.
    const int first = std::exchange(fFixedCols, pCount);
    fCol = FollowFixed(fCol, first, pCount);
    fLeftCol = FollowFixed(fLeftCol, first, pCount);
    LayoutChanged();
}

void TDrawGrid::SetFixedRows(int pCount)
{
    pCount = std::max(pCount, 0);
    if (pCount == fFixedRows)
        return;
    const int first = std::exchange(fFixedRows, pCount);
    fRow = FollowFixed(fRow, first, pCount);
    // The current row and the first shown row follow separately, as the grid may be scrolled away
    // from its current cell.
    fTopRow = FollowFixed(fTopRow, first, pCount);
    LayoutChanged();
}

void TDrawGrid::SetDefaultColWidth(int pWidth)
{
    fDefaultColWidth = std::max(pWidth, 0);
    // Widths set for single columns are overwritten too, even when the default itself does not
    // change.
    std::fill(fColWidths.begin(), fColWidths.end(), fDefaultColWidth);
    LayoutChanged();
}

void TDrawGrid::SetDefaultRowHeight(int pHeight)
{
    fDefaultRowHeight = std::max(pHeight, 0);
    std::fill(fRowHeights.begin(), fRowHeights.end(), fDefaultRowHeight);
    LayoutChanged();
}

int TDrawGrid::ColWidths(int pCol) const
{
    // An index outside the grid gets the default width, so callers need no range check of their
    // own.
    return pCol >= 0 && pCol < ColCount() ? fColWidths[size_t(pCol)] : fDefaultColWidth;
}

void TDrawGrid::SetColWidths(int pCol, int pWidth)
{
    // The comparison uses the clamped width, so a negative width for a column already at 0 causes
    // no new layout.
    if (pCol < 0 || pCol >= ColCount() || fColWidths[size_t(pCol)] == std::max(pWidth, 0))
        return;
    fColWidths[size_t(pCol)] = std::max(pWidth, 0);
    LayoutChanged();
    updateGeometry();
}

int TDrawGrid::RowHeights(int pRow) const
{
    return pRow >= 0 && pRow < RowCount() ? fRowHeights[size_t(pRow)] : fDefaultRowHeight;
}

void TDrawGrid::SetRowHeights(int pRow, int pHeight)
{
    if (pRow < 0 || pRow >= RowCount() || fRowHeights[size_t(pRow)] == std::max(pHeight, 0))
        return;
    fRowHeights[size_t(pRow)] = std::max(pHeight, 0);
    LayoutChanged();
}

void TDrawGrid::SetGridLineWidth(int pWidth)
{
    pWidth = std::max(pWidth, 0);
    if (pWidth == fGridLineWidth)
        return;
    fGridLineWidth = pWidth;
    LayoutChanged();
}

void TDrawGrid::LayoutChanged()
{
    // The clamp comes first because the scroll bar values are derived from fTopRow and fLeftCol.
    // When it moves the first shown cell, TopLeftChanged is not called.
    ClampTopLeft();
    UpdateScrollBars();
    viewport()->update();
}

int TDrawGrid::FixedHeight() const
{
    // Each fixed row counts with the line below it: two rows of 20 with a line of 1 take 42
    // pixels.
    int height = 0;
    for (int r = 0; r < std::min(fFixedRows, RowCount()); ++r)
        height += RowHeights(r) + fGridLineWidth;
    return height;
}

int TDrawGrid::FixedWidth() const
{
    int width = 0;
    for (int c = 0; c < std::min(fFixedCols, ColCount()); ++c)
        width += ColWidths(c) + fGridLineWidth;
    return width;
}

namespace {
// The first index from which the spans up to the end fit into pRoom (at least pFirst,
// at most the last index).
int FirstIndexToFit(const std::vector<int> &pSizes, int pFirst, int pLine, int pRoom)
{
    const int count = int(pSizes.size());
    // With no scrollable span there is nothing to fit, and the first scrollable index is the only
    // answer that keeps the caller's range valid.
    if (count <= pFirst)
        return pFirst;
    int used = 0;
    int index = count;
    while (index > pFirst) {
        const int span = pSizes[size_t(index - 1)] + pLine;
        // The last span needs no line after it, so one line width is added to the room. Five spans
        // of 20 with a line of 1, pFirst 1 and a room of 62: 21, 42 and 63 pass against 63, 84
        // does not, and the result is index 2.
        if (used + span > pRoom + pLine)
            break;
        used += span;
        --index;
    }
    // When even the last span is larger than the room, the loop stops at once with index equal to
    // count; the last span must still be reachable as the first one shown.
    return std::min(index, count - 1);
}

// How many whole spans from pFirst on fit into pRoom.
int SpansThatFit(const std::vector<int> &pSizes, int pFirst, int pLine, int pRoom)
{
    int used = 0;
    int count = 0;
    for (int i = std::max(pFirst, 0); i < int(pSizes.size()); ++i) {
        // The span is tested before its line is added, so a line that falls outside the room does
        // not matter: spans of 20 with a line of 1 fit three times into 62 (20 + 1 + 20 + 1 + 20).
        // A span cut off at the edge is not counted, one of size 0 is.
        used += pSizes[size_t(i)];
        if (used > pRoom)
            break;
        used += pLine;
        ++count;
    }
    return count;
}
} // namespace

int TDrawGrid::MaxTopRow() const
{
    // Scrolling rows only have the height that the fixed rows leave over.
    return FirstIndexToFit(fRowHeights, fFixedRows, fGridLineWidth, viewport()->height() - FixedHeight());
}

int TDrawGrid::MaxLeftCol() const
{
    return FirstIndexToFit(fColWidths, fFixedCols, fGridLineWidth, viewport()->width() - FixedWidth());
}

int TDrawGrid::VisibleRowCount() const
{
    return SpansThatFit(fRowHeights, fTopRow, fGridLineWidth, viewport()->height() - FixedHeight());
}

int TDrawGrid::VisibleColCount() const
{
    return SpansThatFit(fColWidths, fLeftCol, fGridLineWidth, viewport()->width() - FixedWidth());
}

void TDrawGrid::ClampTopLeft()
{
    // std::clamp requires that its upper bound is not below its lower one; the inner max
    // guarantees it.
    fTopRow = std::clamp(fTopRow, fFixedRows, std::max(fFixedRows, MaxTopRow()));
    fLeftCol = std::clamp(fLeftCol, fFixedCols, std::max(fFixedCols, MaxLeftCol()));
}

void TDrawGrid::UpdateScrollBars()
{
    // Changing a range or value makes Qt call scrollContentsBy. Without this flag it would read
    // bars that are only partly set and write their old values back into fTopRow and fLeftCol.
    fSyncingScrollBars = true;
    verticalScrollBar()->setRange(0, std::max(0, MaxTopRow() - fFixedRows));
    // A page is at least one row, so paging still moves when not even one whole row fits.
    verticalScrollBar()->setPageStep(std::max(1, VisibleRowCount()));
    verticalScrollBar()->setSingleStep(1);
    // The bars count cells, not pixels, and start at the first scrollable one: with one fixed row,
    // fTopRow 5 is the value 4.
    verticalScrollBar()->setValue(fTopRow - fFixedRows);
    horizontalScrollBar()->setRange(0, std::max(0, MaxLeftCol() - fFixedCols));
    horizontalScrollBar()->setPageStep(std::max(1, VisibleColCount()));
    horizontalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setValue(fLeftCol - fFixedCols);
    fSyncingScrollBars = false;
}

void TDrawGrid::SetTopRow(int pRow)
{
    // A row too far down ends at MaxTopRow, so the last page stays filled as far as there are rows
    // for it.
    const int row = std::clamp(pRow, fFixedRows, std::max(fFixedRows, MaxTopRow()));
    if (row == fTopRow)
        return;
    fTopRow = row;
    UpdateScrollBars();
    viewport()->update();
    // The handler runs last, when the state and the scroll bars already agree, and only after a
    // real move.
    TopLeftChanged();
}

void TDrawGrid::SetLeftCol(int pCol)
{
    const int col = std::clamp(pCol, fFixedCols, std::max(fFixedCols, MaxLeftCol()));
    if (col == fLeftCol)
        return;
    fLeftCol = col;
    // The bars are set from fLeftCol under the syncing flag, so this does not come back through
    // scrollContentsBy and report the move twice.
    UpdateScrollBars();
    viewport()->update();
    TopLeftChanged();
}

void TDrawGrid::scrollContentsBy(int, int)
{
    if (fSyncingScrollBars)
        return;
    // The pixel distances Qt passes are ignored, as the bars count cells; the position is read
    // from the bars and the whole viewport is repainted instead of being shifted.
    const int top = verticalScrollBar()->value() + fFixedRows;
    const int left = horizontalScrollBar()->value() + fFixedCols;
    if (top == fTopRow && left == fLeftCol)
        return;
    fTopRow = top;
    fLeftCol = left;
    viewport()->update();
    // Qt calls this method, and exceptions must not travel through Qt's event code, so the owner's
    // handler runs inside the boundary.
    ExceptionBoundary::Guarded([this] { TopLeftChanged(); });
}

void TDrawGrid::TopLeftChanged()
{
    if (fOnTopLeftChanged)
        fOnTopLeftChanged(this);
}

// ---------------------------------------------------------------------------------
// geometry

std::vector<std::pair<int, int>> TDrawGrid::ShownRows() const
{
    // Pairs of row index and top offset, from top to bottom. With one fixed row, rows of 20, a
    // line of 1 and fTopRow 5 the list begins (0, 0), (5, 21), (6, 42). The last row may be cut
    // off by the viewport's edge.
    std::vector<std::pair<int, int>> rows;
    const int limit = viewport()->height();
    int y = 0;
    for (int r = 0; r < std::min(fFixedRows, RowCount()) && y < limit; ++r) {
        rows.emplace_back(r, y);
        y += RowHeights(r) + fGridLineWidth;
    }
    // Since fTopRow is kept at or beyond fFixedRows, no row is listed twice.
    for (int r = fTopRow; r < RowCount() && y < limit; ++r) {
        rows.emplace_back(r, y);
        y += RowHeights(r) + fGridLineWidth;
    }
    return rows;
}

std::vector<std::pair<int, int>> TDrawGrid::ShownCols() const
{
    std::vector<std::pair<int, int>> cols;
    const int limit = viewport()->width();
    int x = 0;
    for (int c = 0; c < std::min(fFixedCols, ColCount()) && x < limit; ++c) {
        cols.emplace_back(c, x);
        x += ColWidths(c) + fGridLineWidth;
    }
    // Continues at the offset the fixed columns reached; when they already fill the viewport no
    // scrollable column is listed.
    for (int c = fLeftCol; c < ColCount() && x < limit; ++c) {
        cols.emplace_back(c, x);
        x += ColWidths(c) + fGridLineWidth;
    }
    return cols;
}

QRect TDrawGrid::CellRect(int pCol, int pRow) const
{
    // Offsets start at 0, so -1 can mark a cell that is not shown; such a cell gets an empty
    // rectangle. The grid lines are not part of the result.
    int x = -1, y = -1;
    for (const auto &[c, cx] : ShownCols())
        if (c == pCol)
            x = cx;
    for (const auto &[r, ry] : ShownRows())
        if (r == pRow)
            y = ry;
    if (x < 0 || y < 0)
        return {};
    return QRect(x, y, ColWidths(pCol), RowHeights(pRow));
}

void TDrawGrid::MouseToCell(int X, int Y, int &ACol, int &ARow) const
{
    ACol = -1;
    ARow = -1;
    for (const auto &[c, cx] : ShownCols())
        if (X >= cx && X < cx + ColWidths(c) + fGridLineWidth)
            ACol = c;
    for (const auto &[r, ry] : ShownRows())
        if (Y >= ry && Y < ry + RowHeights(r) + fGridLineWidth)
            ARow = r;
}

void TDrawGrid::InvalidateCell(int pCol, int pRow)
{
    // Held-back updates repaint the whole grid when they are let go.
    if (!viewport()->updatesEnabled())
        return;
    const QRect rect = CellRect(pCol, pRow);
    // A cell scrolled out of view has an empty rectangle and needs no repaint. The area is widened
    // to take in the lines to the right and below.
    if (!rect.isEmpty())
        viewport()->update(rect.adjusted(0, 0, fGridLineWidth, fGridLineWidth));
}

void TDrawGrid::InvalidateRow(int pRow)
{
    for (int c = 0; c < ColCount(); ++c)
        InvalidateCell(c, pRow);
}

void TDrawGrid::InvalidateCol(int pCol)
{
    for (int r = 0; r < RowCount(); ++r)
        InvalidateCell(pCol, r);
}

void TDrawGrid::InvalidateGrid()
{
    viewport()->update();
}

QSize TDrawGrid::sizeHint() const
{
    int width = 2 * frameWidth() + fGridLineWidth;
    for (int c = 0; c < ColCount(); ++c)
        width += ColWidths(c) + fGridLineWidth;
    int height = 2 * frameWidth() + fGridLineWidth;
    // At most ten rows count towards the height and the width is capped at 800, so a large grid
    // does not ask for a huge window.
    for (int r = 0; r < std::min(RowCount(), 10); ++r)
        height += RowHeights(r) + fGridLineWidth;
    return {std::min(width, 800), height};
}

// ---------------------------------------------------------------------------------
// the current cell

bool TDrawGrid::SelectCell(int ACol, int ARow)
{
    // The handler can refuse the cell by clearing canSelect; without a handler each cell is
    // accepted.
    bool canSelect = true;
    if (fOnSelectCell)
        fOnSelectCell(this, ACol, ARow, canSelect);
    return canSelect;
}

bool TDrawGrid::MoveCurrent(int pCol, int pRow, bool pByUser)
{
    // Fixed cells cannot become the current cell, nor can cells outside the grid.
    if (pCol < fFixedCols || pRow < fFixedRows || pCol >= ColCount() || pRow >= RowCount())
        return false;
    // The owner is asked before anything changes, so a refusal leaves the grid as it was. It is
    // asked again when the cell is already the current one.
    if (!SelectCell(pCol, pRow))
        return false;
    if (pCol != fCol || pRow != fRow) {
        // Both the cell left and the cell entered are repainted, since each changes its selected
        // look.
        InvalidateCell(fCol, fRow);
        fCol = pCol;
        fRow = pRow;
        InvalidateCell(fCol, fRow);
    }
    ScrollIntoView(pCol, pRow);
    if (pByUser)
        Click();
    // Handlers run by the scrolling and the click may have moved the current cell again, so the
    // result tells whether it is still where it was sent.
    return fCol == pCol && fRow == pRow;
}

void TDrawGrid::ScrollIntoView(int pCol, int pRow)
{
    int top = fTopRow;
    if (pRow >= fFixedRows) {
        if (pRow < top)
            top = pRow;
        else
            while (top < pRow && pRow >= top + std::max(1, SpansThatFit(fRowHeights, top, fGridLineWidth,
                                                                           viewport()->height() - FixedHeight())))
                ++top;
    }
    int left = fLeftCol;
    if (pCol >= fFixedCols) {
        if (pCol < left)
            left = pCol;
        else
            while (left < pCol && pCol >= left + std::max(1, SpansThatFit(fColWidths, left, fGridLineWidth,
                                                                            viewport()->width() - FixedWidth())))
                ++left;
    }
    // Both positions are worked out before either is set, because SetTopRow can run the owner's
    // handler.
    SetTopRow(top);
    SetLeftCol(left);
}

void TDrawGrid::Click()
{
    if (fOnClick)
        fOnClick(this);
}

void TDrawGrid::DblClick()
{
    if (fOnDblClick)
        fOnDblClick(this);
}

void TDrawGrid::DoEnter()
{
    if (fOnEnter)
        fOnEnter(this);
}

void TDrawGrid::DoExit()
{
    if (fOnExit)
        fOnExit(this);
}

// ---------------------------------------------------------------------------------
// painting

void TDrawGrid::DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState)
{
    if (fOnDrawCell)
        fOnDrawCell(this, ACol, ARow, ARect, AState);
}

void TDrawGrid::PaintCell(QPainter &pPainter, int pCol, int pRow, const QRect &pRect)
{
    TGridDrawState state = 0;
    // One fixed coordinate is enough to make a cell fixed, and a fixed cell is not drawn as
    // selected.
    const bool fixed = pCol < fFixedCols || pRow < fFixedRows;
    if (fixed)
        state |= gdFixed;
    if (!fixed && pCol == fCol && pRow == fRow) {
        state |= gdSelected;
        if (hasFocus())
            state |= gdFocused;
    }
    const QPalette &pal = palette();
    // A selected cell is highlighted while the grid is not focused; the focused one
    // carries a focus frame instead.
    const bool highlighted = (state & gdSelected) && !(state & gdFocused);
    // The owner may change pen, font or clipping while drawing; the matching restore also runs
    // after a caught exception, so the next cell starts from a known state.
    pPainter.save();
    pPainter.setClipRect(pRect);
    pPainter.setFont(font());
    // Without default drawing the background and the raised edges are left to the owner; the pen
    // colour, the font and the focus frame are still provided.
    if (fDefaultDrawing)
        pPainter.fillRect(pRect, fixed ? pal.button() : highlighted ? pal.highlight() : pal.base());
    pPainter.setPen(fixed ? pal.buttonText().color()
                          : highlighted ? pal.highlightedText().color() : pal.text().color());
    // An owner's drawing fault must not escape a paint event; the cell stays as far as it
    // was drawn.
    try {
        DrawCell(pCol, pRow, pRect, state);
    } catch (const std::exception &e) {
        qWarning("Drawing cell %d, %d failed: %s", pCol, pRow, e.what());
    } catch (...) {
        qWarning("Drawing cell %d, %d failed", pCol, pRow);
    }
    pPainter.restore();
    // Drawn after the owner's content so that it cannot cover the edges: light at the top and
    // left, dark at the bottom and right.
    if (fDefaultDrawing && fixed) {
        pPainter.save();
        pPainter.setPen(pal.light().color());
        pPainter.drawLine(pRect.topLeft(), pRect.topRight());
        pPainter.drawLine(pRect.topLeft(), pRect.bottomLeft());
        pPainter.setPen(pal.dark().color());
        pPainter.drawLine(pRect.bottomLeft(), pRect.bottomRight());
        pPainter.drawLine(pRect.topRight(), pRect.bottomRight());
        pPainter.restore();
    }
    if (state & gdFocused) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = pRect.adjusted(1, 1, -1, -1);
        option.backgroundColor = pal.base().color();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &pPainter, this);
    }
}

void TDrawGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QPalette &pal = palette();
    painter.fillRect(viewport()->rect(), pal.window());
    const auto rows = ShownRows();
    const auto cols = ShownCols();
    if (rows.empty() || cols.empty())
        return;
    // The end of the last shown cell with its line; the viewport beyond it keeps the window
    // colour.
    const int right = cols.back().second + ColWidths(cols.back().first) + fGridLineWidth;
    const int bottom = rows.back().second + RowHeights(rows.back().first) + fGridLineWidth;
    // The lines between cells are what the cells leave uncovered.
    painter.fillRect(QRect(0, 0, right, bottom), pal.mid());
    // The draw handler gets no painter as an argument; fCanvas holds the current one while cells
    // are drawn. EndCanvas clears it on each way out, before the local painter is destroyed, so it
    // does not dangle.
    fCanvas = &painter;
    struct EndCanvas {
        QPainter *&canvas;
        ~EndCanvas() { canvas = nullptr; }
    } endCanvas{fCanvas};
    for (const auto &[r, y] : rows)
        for (const auto &[c, x] : cols) {
            const QRect rect(x, y, ColWidths(c), RowHeights(r));
            // Cells of zero width or height are skipped, so the draw handler is not called for
            // them.
            if (!rect.isEmpty())
                PaintCell(painter, c, r, rect);
        }
}

void TDrawGrid::resizeEvent(QResizeEvent *pEvent)
{
    QAbstractScrollArea::resizeEvent(pEvent);
    // A larger viewport lowers MaxTopRow and MaxLeftCol, and the clamp then brings earlier cells
    // back into view to fill the space.
    LayoutChanged();
}

// ---------------------------------------------------------------------------------
// mouse and keys

bool TDrawGrid::FixedCellClickable(int pCol, int pRow) const
{
    // MouseToCell gives -1 outside the cells, which would otherwise pass as below the fixed
    // counts. The corner cell counts as clickable with either option.
    if (pCol < 0 || pRow < 0)
        return false;
    return ((fOptions & goFixedColClick) && pCol < fFixedCols) || ((fOptions & goFixedRowClick) && pRow < fFixedRows);
}

void TDrawGrid::mousePressEvent(QMouseEvent *pEvent)
{
    int col = -1, row = -1;
    const QPoint at = pEvent->position().toPoint();
    MouseToCell(at.x(), at.y(), col, row);
    // A new press of whichever button drops a fixed cell press still waiting for its release.
    fPressedFixedCol = fPressedFixedRow = -1;
    if (pEvent->button() == Qt::LeftButton) {
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        if (col >= fFixedCols && row >= fFixedRows)
            ExceptionBoundary::Guarded([&] { MoveCurrent(col, row, true); });
        else if (FixedCellClickable(col, row)) {
            // A fixed cell is only remembered here; its click counts when the button is released
            // over the same cell.
            fPressedFixedCol = col;
            fPressedFixedRow = row;
        }
    }
    // Called for presses of other buttons and outside the cells too, and after the move, so the
    // handler finds the current cell already updated.
    if (fOnMouseDown)
        ExceptionBoundary::Guarded(
            [&] { fOnMouseDown(this, pEvent->button(), pEvent->modifiers(), at.x(), at.y()); });
    pEvent->accept();
}

void TDrawGrid::mouseReleaseEvent(QMouseEvent *pEvent)
{
    // Taken and cleared in one step, so a release ends the press whether or not it leads to a
    // click.
    const int pressedCol = std::exchange(fPressedFixedCol, -1);
    const int pressedRow = std::exchange(fPressedFixedRow, -1);
    if (pEvent->button() == Qt::LeftButton && pressedCol >= 0) {
        int col = -1, row = -1;
        const QPoint at = pEvent->position().toPoint();
        MouseToCell(at.x(), at.y(), col, row);
        if (col == pressedCol && row == pressedRow && fOnFixedCellClick)
            ExceptionBoundary::Guarded([&] { fOnFixedCellClick(this, col, row); });
    }
    pEvent->accept();
}

void TDrawGrid::mouseDoubleClickEvent(QMouseEvent *pEvent)
{
    // Qt sends this event in place of the second press, so the current cell is not moved again and
    // a double click on a fixed cell gives one fixed cell click, from the first release.
    if (pEvent->button() == Qt::LeftButton)
        ExceptionBoundary::Guarded([this] { DblClick(); });
    pEvent->accept();
}

void TDrawGrid::keyPressEvent(QKeyEvent *pEvent)
{
    int col = fCol, row = fRow;
    const bool ctrl = pEvent->modifiers() & Qt::ControlModifier;
    switch (pEvent->key()) {
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    // Moves by the whole rows visible: from row 1 with five visible, Page Down aims at row 6.
    // Overshooting is corrected by the clamp below.
    case Qt::Key_PageUp: row -= std::max(1, VisibleRowCount()); break;
    case Qt::Key_PageDown: row += std::max(1, VisibleRowCount()); break;
    case Qt::Key_Home:
        if (ctrl)
            row = fFixedRows;
        col = fFixedCols;
        break;
    case Qt::Key_End:
        if (ctrl)
            row = RowCount() - 1;
        col = ColCount() - 1;
        break;
    default: {
        const QString text = pEvent->text();
        // Keys that yield exactly one character go to KeyPress; those with no text or more than
        // one unit are left to the base class.
        if (text.size() == 1) {
            QChar key = text.at(0);
            ExceptionBoundary::Guarded([&] { KeyPress(key); });
            pEvent->accept();
            return;
        }
        QAbstractScrollArea::keyPressEvent(pEvent);
        return;
    }
    }
    // Steps past an edge come back to it: with one fixed row, Up from row 1 gives 0 and then 1
    // again. With no scrollable cell the result is fFixedCols or fFixedRows, which MoveCurrent
    // refuses.
    col = std::clamp(col, fFixedCols, std::max(fFixedCols, ColCount() - 1));
    row = std::clamp(row, fFixedRows, std::max(fFixedRows, RowCount() - 1));
    if (col != fCol || row != fRow)
        ExceptionBoundary::Guarded([&] { MoveCurrent(col, row, true); });
    // Accepted even when the cell did not move, so an arrow key at the edge does not pass on to
    // the parent widget.
    pEvent->accept();
}

void TDrawGrid::focusInEvent(QFocusEvent *pEvent)
{
    QAbstractScrollArea::focusInEvent(pEvent);
    ExceptionBoundary::Guarded([this] { DoEnter(); });
    // The current cell changes from highlighted to framed when focus arrives, so it must be drawn
    // anew.
    viewport()->update();
}

void TDrawGrid::focusOutEvent(QFocusEvent *pEvent)
{
    QAbstractScrollArea::focusOutEvent(pEvent);
    ExceptionBoundary::Guarded([this] { DoExit(); });
    // The focus frame has to go and the highlight comes back.
    viewport()->update();
}
