#pragma once
// A grid drawn cell by cell by its owner, with fixed rows and columns that never scroll,
// pixel column widths and row heights, a current cell that the user moves by mouse and
// keys, and scrolling by whole rows and columns. Qt's table views have neither frozen
// rows nor a pixel row model, so the grid paints and hit-tests on its own.
#include "Platform/Events.h"

#include <QAbstractScrollArea>
#include <QRect>
#include <functional>
#include <vector>

class QPainter;

// What a cell is while it is drawn.
enum TGridDrawStateFlag { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = int;

using TDrawCellEvent =
    std::function<void(TObject *Sender, int ACol, int ARow, const QRect &ARect, TGridDrawState AState)>;
using TSelectCellEvent = std::function<void(TObject *Sender, int ACol, int ARow, bool &CanSelect)>;
// A mouse button went down over the viewport (X, Y in viewport coordinates), after the
// grid moved its current cell for it.
using TMouseEvent = std::function<void(TObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                       int X, int Y)>;
// A fixed cell was clicked (pressed and released over the same cell).
using TFixedCellClickEvent = std::function<void(TObject *Sender, int ACol, int ARow)>;

// Which fixed cells answer clicks: those of the fixed columns, those of the fixed rows.
enum TGridOption { goFixedColClick = 1, goFixedRowClick = 2 };
using TGridOptions = int;

class TDrawGrid : public QAbstractScrollArea, public TObject {
    Q_OBJECT
public:
    explicit TDrawGrid(QWidget *pParent = nullptr);
    ~TDrawGrid() override;

    // --- layout
    int ColCount() const { return int(fColWidths.size()); }
    void SetColCount(int pCount);
    int RowCount() const { return int(fRowHeights.size()); }
    void SetRowCount(int pCount);
    int FixedCols() const { return fFixedCols; }
    void SetFixedCols(int pCount);
    int FixedRows() const { return fFixedRows; }
    void SetFixedRows(int pCount);
    // Setting a default size gives every column (row) that size.
    int DefaultColWidth() const { return fDefaultColWidth; }
    void SetDefaultColWidth(int pWidth);
    int DefaultRowHeight() const { return fDefaultRowHeight; }
    void SetDefaultRowHeight(int pHeight);
    int ColWidths(int pCol) const;
    void SetColWidths(int pCol, int pWidth);
    int RowHeights(int pRow) const;
    void SetRowHeights(int pRow, int pHeight);
    int GridLineWidth() const { return fGridLineWidth; }
    void SetGridLineWidth(int pWidth);
    // The background of fixed cells drawn by the grid itself.
    bool DefaultDrawing() const { return fDefaultDrawing; }
    void SetDefaultDrawing(bool pDefaultDrawing) { fDefaultDrawing = pDefaultDrawing; }

    // Fixed-cell clicks (TGridOption bits); none by default.
    TGridOptions Options() const { return fOptions; }
    void SetOptions(TGridOptions pOptions) { fOptions = pOptions; }

    // --- scrolling
    // The first scrollable row (column) shown below (beside) the fixed ones.
    int TopRow() const { return fTopRow; }
    void SetTopRow(int pRow);
    int LeftCol() const { return fLeftCol; }
    void SetLeftCol(int pCol);
    // The scrollable rows (columns) that are shown whole from TopRow (LeftCol) on.
    int VisibleRowCount() const;
    int VisibleColCount() const;

    // --- the current cell
    int Col() const { return fCol; }
    int Row() const { return fRow; }
    // Moves the current cell as code does: SelectCell is asked, Click does not fire.
    void SetCol(int pCol) { MoveCurrent(pCol, fRow, false); }
    void SetRow(int pRow) { MoveCurrent(fCol, pRow, false); }
    void SetCurrent(int pCol, int pRow) { MoveCurrent(pCol, pRow, false); }

    // --- geometry and repainting
    // The cell's rectangle in viewport coordinates; empty when the cell is not shown.
    QRect CellRect(int pCol, int pRow) const;
    // The cell under a viewport point; -1 for a point outside every cell.
    void MouseToCell(int X, int Y, int &ACol, int &ARow) const;
    void InvalidateCell(int pCol, int pRow);
    void InvalidateRow(int pRow);
    void InvalidateCol(int pCol);
    void InvalidateGrid();
    // The painter of the running paint, nullptr outside painting.
    QPainter *Canvas() const { return fCanvas; }

    // --- events
    const TDrawCellEvent &OnDrawCell() const { return fOnDrawCell; }
    void SetOnDrawCell(TDrawCellEvent p) { fOnDrawCell = std::move(p); }
    const TSelectCellEvent &OnSelectCell() const { return fOnSelectCell; }
    void SetOnSelectCell(TSelectCellEvent p) { fOnSelectCell = std::move(p); }
    const TNotifyEvent &OnClick() const { return fOnClick; }
    void SetOnClick(TNotifyEvent p) { fOnClick = std::move(p); }
    const TNotifyEvent &OnDblClick() const { return fOnDblClick; }
    void SetOnDblClick(TNotifyEvent p) { fOnDblClick = std::move(p); }
    const TMouseEvent &OnMouseDown() const { return fOnMouseDown; }
    void SetOnMouseDown(TMouseEvent p) { fOnMouseDown = std::move(p); }
    const TFixedCellClickEvent &OnFixedCellClick() const { return fOnFixedCellClick; }
    void SetOnFixedCellClick(TFixedCellClickEvent p) { fOnFixedCellClick = std::move(p); }
    const TNotifyEvent &OnTopLeftChanged() const { return fOnTopLeftChanged; }
    void SetOnTopLeftChanged(TNotifyEvent p) { fOnTopLeftChanged = std::move(p); }
    const TNotifyEvent &OnEnter() const { return fOnEnter; }
    void SetOnEnter(TNotifyEvent p) { fOnEnter = std::move(p); }
    const TNotifyEvent &OnExit() const { return fOnExit; }
    void SetOnExit(TNotifyEvent p) { fOnExit = std::move(p); }

    QSize sizeHint() const override;

protected:
    // Draws one cell; the grid's version calls OnDrawCell.
    virtual void DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState);
    // Whether the cell may become the current one; the grid's version asks OnSelectCell.
    virtual bool SelectCell(int ACol, int ARow);
    // The user moved to or clicked a cell (or double-clicked).
    virtual void Click();
    virtual void DblClick();
    // Focus came in or went out.
    virtual void DoEnter();
    virtual void DoExit();
    // TopRow or LeftCol changed.
    virtual void TopLeftChanged();
    // A typed character the grid did not use for moving.
    virtual void KeyPress(QChar &pKey) {}
    // Column widths, row heights, counts or the viewport's size changed.
    virtual void LayoutChanged();

    // Moves the current cell when SelectCell allows it and scrolls it into view; a user's
    // move then fires Click. Returns whether the cell is the current one afterwards.
    bool MoveCurrent(int pCol, int pRow, bool pByUser);

    void paintEvent(QPaintEvent *pEvent) override;
    void resizeEvent(QResizeEvent *pEvent) override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *pEvent) override;
    void keyPressEvent(QKeyEvent *pEvent) override;
    void focusInEvent(QFocusEvent *pEvent) override;
    void focusOutEvent(QFocusEvent *pEvent) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int FixedHeight() const;
    int FixedWidth() const;
    int MaxTopRow() const;
    int MaxLeftCol() const;
    // The rows (columns) shown: fixed ones first, then from TopRow (LeftCol) on, each with
    // its offset in the viewport.
    std::vector<std::pair<int, int>> ShownRows() const;
    std::vector<std::pair<int, int>> ShownCols() const;
    void ClampTopLeft();
    void UpdateScrollBars();
    void ScrollIntoView(int pCol, int pRow);
    void PaintCell(QPainter &pPainter, int pCol, int pRow, const QRect &pRect);
    // Whether the options let the fixed cell answer a click.
    bool FixedCellClickable(int pCol, int pRow) const;

    std::vector<int> fColWidths;
    std::vector<int> fRowHeights;
    int fFixedCols = 1;
    int fFixedRows = 1;
    int fDefaultColWidth = 0;
    int fDefaultRowHeight = 0;
    int fGridLineWidth = 1;
    int fTopRow = 1;
    int fLeftCol = 1;
    int fCol = 1;
    int fRow = 1;
    bool fDefaultDrawing = true;
    TGridOptions fOptions = 0;
    // The fixed cell a left button went down on; -1 for none.
    int fPressedFixedCol = -1;
    int fPressedFixedRow = -1;
    bool fSyncingScrollBars = false;
    QPainter *fCanvas = nullptr;
    TDrawCellEvent fOnDrawCell;
    TSelectCellEvent fOnSelectCell;
    TNotifyEvent fOnClick;
    TNotifyEvent fOnDblClick;
    TNotifyEvent fOnTopLeftChanged;
    TMouseEvent fOnMouseDown;
    TFixedCellClickEvent fOnFixedCellClick;
    TNotifyEvent fOnEnter;
    TNotifyEvent fOnExit;
};
