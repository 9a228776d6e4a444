#pragma once
// The grid of every list and editor: a draw grid whose cells live in a sparse store (text,
// error flag and text, enabled flag, object, tag), with column editors that draw the
// cells of their column and show a live edit control over the selected cell. It reports
// every stored change of a cell text and, separately, every change the user made through
// a live control, and it measures and prints itself page by page.
#include "Lib/Property/PendingActions.h"
#include "Platform/DrawGrid.h"
#include "Platform/StringList.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTimer;
class TImageList;
class TKovGeneralGrid;
class TKovGridEditor;

enum TKovEditorStyle {
    esNone,
    esMaskEdit,
    esDropDown,
    esDropDownList,
    esImageList,
    esSpinEdit,
    esDropDownImageList,
    esButton,
    esDatePicker,
};

// OnCellChange: Sender is the stored cell; OnCellEditChange: Sender is the grid.
using TOnCellChange = std::function<void(TObject *Sender, int Col, int Row, const QString &Value)>;
using TOnEditorSelectionChange = std::function<void(TObject *Sender, int pParm)>;
// Draws a page's header or footer and narrows the band between pTop and pBottom.
using TOnPrint = std::function<void(QPainter *pCanvas, const QRect &pRect, int &pTop, int &pBottom, int pPage,
                                    int pOfPages, bool pCalculatingPages)>;

class TKovGeneralGridCellList;

// One stored cell.
class TKovGeneralGridCell : public TObject {
public:
    TKovGeneralGridCell(TKovGeneralGridCellList *pOwner, int pColumn, int pRow)
        : fOwner(pOwner), fColumn(pColumn), fRow(pRow)
    {
    }

    int Row() const { return fRow; }
    int Column() const { return fColumn; }
    TKovGeneralGridCellList *Owner() const { return fOwner; }
    const QString &Text() const { return fText; }
    // A changed text fires the grid's OnCellChange with the cell as Sender.
    void SetText(const QString &pText);
    bool Error() const { return fError; }
    void SetError(bool pError) { fError = pError; }
    const QString &ErrorText() const { return fErrorText; }
    void SetErrorText(const QString &pText) { fErrorText = pText; }
    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool pEnabled) { fEnabled = pEnabled; }
    // Not owned; reads nullptr once the object is gone.
    TObject *CellObject() const { return fCellObject.Get(); }
    void SetCellObject(TObject *pObject) { fCellObject = TWeakRef<TObject>(pObject); }
    int Tag() const { return fTag; }
    void SetTag(int pTag) { fTag = pTag; }

private:
    TKovGeneralGridCellList *fOwner;
    int fColumn;
    int fRow;
    QString fText;
    bool fError = false;
    QString fErrorText;
    bool fEnabled = true;
    TWeakRef<TObject> fCellObject;
    int fTag = 0;
};

// The cells, ordered by column, then row; at most one per (column, row). A missing cell
// reads as empty, without error, enabled, without object, tag 0. A place left of the first
// column or above the first row holds no cell: writing there changes nothing.
class TKovGeneralGridCellList {
public:
    explicit TKovGeneralGridCellList(TKovGeneralGrid *pOwner) : fOwner(pOwner) {}

    TKovGeneralGrid *Owner() const { return fOwner; }
    // The cell at (Col, Row); without Create nullptr when there is none.
    TKovGeneralGridCell *FindCell(int Col, int Row, bool Create);
    int Count() const { return fCount; }
    // The cells in store order.
    std::vector<TKovGeneralGridCell *> Cells() const;
    void Clear();

    QString GetCell(int Col, int Row) const;
    void SetCell(int Col, int Row, const QString &Value);
    bool GetError(int Col, int Row) const;
    void SetError(int Col, int Row, bool Value);
    QString GetErrorText(int Col, int Row) const;
    void SetErrorText(int Col, int Row, const QString &Value);
    bool GetEnabled(int Col, int Row) const;
    void SetEnabled(int Col, int Row, bool Value);
    TObject *GetCellObject(int Col, int Row) const;
    void SetCellObject(int Col, int Row, TObject *Value);
    int GetCellTag(int Col, int Row) const;
    void SetCellTag(int Col, int Row, int Value);

private:
    const TKovGeneralGridCell *Find(int Col, int Row) const;

    // A column's cells are kept in blocks of rows, each made when a cell in it is first
    // written: a cell is found by index, and cells are made and freed a block at a time.
    static constexpr int cBlockRows = 32;
    struct tBlock {
        std::optional<TKovGeneralGridCell> Cells[cBlockRows];
    };

    TKovGeneralGrid *fOwner;
    std::vector<std::vector<std::unique_ptr<tBlock>>> fColumns;
    int fCount = 0;
};

// The column editors of a grid in registration order (not owned).
class TKovEditorList {
public:
    explicit TKovEditorList(TKovGeneralGrid *pParent) : fParentAsGrid(pParent) {}
    // Tells every editor that its grid is gone.
    ~TKovEditorList();

    TKovGeneralGrid *ParentAsGrid() const { return fParentAsGrid; }
    int Count() const { return int(fEditors.size()); }
    TKovGridEditor *Items(int pIndex) const { return fEditors.at(size_t(pIndex)); }
    void Add(TKovGridEditor *pEditor);
    void Remove(TKovGridEditor *pEditor);
    // The editor registered for the column (the first one), else the nearest one to the
    // left that may be used to its right; nullptr when none.
    TKovGridEditor *Editor(int pColumn) const;
    TKovEditorStyle EditorType(int pColumn) const;
    TStringList *ChoiceStrings(int pColumn) const;

    bool Visible() const { return fVisible; }
    void SetVisible(bool pVisible);
    const TKeyPressEvent &OnKeyPress() const { return fOnKeyPress; }
    void SetOnKeyPress(TKeyPressEvent pHandler);

    void DrawCell(QPainter *pCanvas, int ACol, int ARow, const QRect &ARect, TGridDrawState AState,
                  TKovGeneralGridCell *pCell, bool OwnerEnabled, bool OwnerFocused, bool CellEnabled,
                  const QString &ErrorText);
    void PrintCell(QPainter *pCanvas, int ACol, int ARow, const QRect &ARect, const QString &Value);

private:
    TKovGeneralGrid *fParentAsGrid;
    std::vector<TKovGridEditor *> fEditors;
    bool fVisible = false;
    TKeyPressEvent fOnKeyPress;
};

class TKovGeneralGrid : public TDrawGrid {
    Q_OBJECT
public:
    explicit TKovGeneralGrid(QWidget *pParent = nullptr);
    ~TKovGeneralGrid() override;

    // --- cells
    QString Cell(int Col, int Row) const { return fKovCells->GetCell(Col, Row); }
    // Stores the text (OnCellChange fires when it changed), repaints the cell and lets a
    // live control on that cell show the text.
    void SetCell(int Col, int Row, const QString &Value);
    bool Error(int Col, int Row) const { return fKovCells->GetError(Col, Row); }
    void SetError(int Col, int Row, bool Value);
    QString ErrorText(int Col, int Row) const { return fKovCells->GetErrorText(Col, Row); }
    void SetErrorText(int Col, int Row, const QString &Value) { fKovCells->SetErrorText(Col, Row, Value); }
    bool CellEnabled(int Col, int Row) const { return fKovCells->GetEnabled(Col, Row); }
    void SetCellEnabled(int Col, int Row, bool Value);
    TObject *CellObject(int Col, int Row) const { return fKovCells->GetCellObject(Col, Row); }
    void SetCellObject(int Col, int Row, TObject *Value) { fKovCells->SetCellObject(Col, Row, Value); }
    int CellTag(int Col, int Row) const { return fKovCells->GetCellTag(Col, Row); }
    void SetCellTag(int Col, int Row, int Value) { fKovCells->SetCellTag(Col, Row, Value); }
    TKovGeneralGridCellList *KovCells() const { return fKovCells.get(); }
    void ClearCells() { fKovCells->Clear(); }

    // Whether the row is among the scrollable rows shown; setting (any value) scrolls it
    // into view.
    bool RowVisible(int Row) const;
    void SetRowVisible(int Row, bool pValue);

    // --- column editors
    TKovGridEditor *Editor(int Col) const { return fEditorList->Editor(Col); }
    TKovEditorStyle ColumnEditStyle(int Col) const { return fEditorList->EditorType(Col); }
    TImageList *ImageList(int Col) const;
    TStringList *ChoiceStrings(int Col) const { return fEditorList->ChoiceStrings(Col); }
    TKovEditorList *EditorList() const { return fEditorList.get(); }
    void RegisterEditor(TKovGridEditor *pEditor);
    void UnregisterEditor(TKovGridEditor *pEditor);
    void HideEditor();
    void UpdateRowHeight();

    // --- settings
    bool AutoSizeRows() const { return fAutoSizeRows; }
    void SetAutoSizeRows(bool p);
    int TextVMargin100() const { return fTextVMargin100; }
    void SetTextVMargin100(int p) { fTextVMargin100 = p; }
    int MinRowHeight() const { return fMinRowHeight; }
    void SetMinRowHeight(int p) { fMinRowHeight = p; }
    bool AutoSizeCols() const { return fAutoSizeCols; }
    void SetAutoSizeCols(bool p);
    const QFont &NormalFont() const { return fNormalFont; }
    void SetNormalFont(const QFont &pFont);
    const QFont &ErrorFont() const { return fErrorFont; }
    void SetErrorFont(const QFont &pFont);
    // The text colour of cells in error (a font carries no colour).
    const QColor &ErrorColor() const { return fErrorColor; }
    void SetErrorColor(const QColor &pColor);
    bool Focused() const { return fFocused; }

    // --- the cell with the live control
    int RowBeingEdited() const { return fRowBeingEdited; }
    void SetRowBeingEdited(int pRow);
    int ColBeingEdited() const { return fColBeingEdited; }
    void SetColBeingEdited(int pCol);
    bool JustClicked() const { return fJustClicked; }
    void SetJustClicked(bool p) { fJustClicked = p; }

    // --- events
    const TOnCellChange &OnCellChange() const { return fOnCellChange; }
    void SetOnCellChange(TOnCellChange p) { fOnCellChange = std::move(p); }
    const TOnCellChange &OnCellEditChange() const { return fOnCellEditChange; }
    void SetOnCellEditChange(TOnCellChange p) { fOnCellEditChange = std::move(p); }
    // Fires OnCellEditChange with the grid as Sender (the column editors' report).
    void DoCellEditChange(int Col, int Row, const QString &Value);
    const TOnEditorSelectionChange &OnRowSelectionChange() const { return fOnRowSelectionChange; }
    void SetOnRowSelectionChange(TOnEditorSelectionChange p) { fOnRowSelectionChange = std::move(p); }
    const TOnEditorSelectionChange &OnColSelectionChange() const { return fOnColSelectionChange; }
    void SetOnColSelectionChange(TOnEditorSelectionChange p) { fOnColSelectionChange = std::move(p); }
    const TKeyPressEvent &OnKeyPress() const { return fEditorList->OnKeyPress(); }
    // Also handed to every column editor and its live control.
    void SetOnKeyPress(TKeyPressEvent p) { fEditorList->SetOnKeyPress(std::move(p)); }
    // Runs when a cell is drawn, after its column editor drew it, while Canvas() is open on
    // the cell (clipped to it): what a frame draws over the editors' work.
    const TDrawCellEvent &OnAfterDrawCell() const { return fOnAfterDrawCell; }
    void SetOnAfterDrawCell(TDrawCellEvent p) { fOnAfterDrawCell = std::move(p); }
    const TOnPrint &OnPrintHeader() const { return fOnPrintHeader; }
    void SetOnPrintHeader(TOnPrint p) { fOnPrintHeader = std::move(p); }
    const TOnPrint &OnPrintFooter() const { return fOnPrintFooter; }
    void SetOnPrintFooter(TOnPrint p) { fOnPrintFooter = std::move(p); }

    // --- delayed actions (run by the grid's timer while JustClicked)
    void AddDelayedAction(const tKovPendingActionEvent &pPendingActionEvent, TObject *pObject, int pDelay);
    tKovPendingActionList *PendingActions() const { return fPendingActions.get(); }
    // One tick of the timer (the timer calls it every 10 ms while actions wait).
    void TimerTick();

    // --- printing
    // The whole-number scale at which the table fits the page, and the offset that
    // centres it; raises "Page too narrow to print table" below scale 1.
    void GetPrintParms(QPainter *pCanvas, const QRect &pRect, int &pScaleFactor, int &pLeft) const;
    // The printed table's width at scale 1: every column with the rules beside it.
    int TableWidth() const;
    int PrintColWidth(int pCol, QPainter *pCanvas, int pScaleFactor) const;
    int PrintLineHeight(int pLine, QPainter *pCanvas, int pScaleFactor) const;
    // Prints every row, opening pages as needed (header and footer events); when
    // pCalculatingPages only counts, and pPageCount receives the last page number.
    void Print(int pStartPage, int &pPageCount, QPainter *pCanvas, const QRect &pRect, bool pCalculatingPages);

    // The column's width or its widest stored text, whichever is greater.
    int MaxTextWidth(int Col) const;
    // Writes every row as comma-separated quoted fields; false when the file could not
    // be written (pError receives why).
    bool ExportCSV(const QString &pFileName, QString *pError = nullptr) const;

protected:
    void DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState) override;
    void Click() override;
    void DoEnter() override;
    void DoExit() override;
    void KeyPress(QChar &pKey) override;
    void TopLeftChanged() override;
    void LayoutChanged() override;

private:
    struct tPrintState {
        int Page = 0;
        int PageCount = 0;
        int Top = 0;
        int Bottom = 0;
        int Left = 0;
        int Scale = 1;
    };
    void PrintLine(int pLine, QPainter *pCanvas, const QRect &pRect, bool pCalculatingPages, tPrintState &pState);
    void PrintCell(int pCol, int pLine, QPainter *pCanvas, int pX, int pWidth, int pHeight, tPrintState &pState);
    void PlaceEditors();
    void ApplyCellFont(QPainter *pCanvas, int ACol, int ARow) const;

    std::unique_ptr<TKovEditorList> fEditorList;
    std::unique_ptr<TKovGeneralGridCellList> fKovCells;
    std::unique_ptr<tKovPendingActionList> fPendingActions;
    QTimer *fTimer;
    QFont fNormalFont;
    QFont fErrorFont;
    QColor fErrorColor = Qt::red;
    TOnCellChange fOnCellChange;
    TOnCellChange fOnCellEditChange;
    TOnEditorSelectionChange fOnRowSelectionChange;
    TOnEditorSelectionChange fOnColSelectionChange;
    TDrawCellEvent fOnAfterDrawCell;
    TOnPrint fOnPrintHeader;
    TOnPrint fOnPrintFooter;
    int fTextVMargin100 = 25;
    int fMinRowHeight = 0;
    int fRowBeingEdited = -1;
    int fColBeingEdited = -1;
    bool fAutoSizeRows = false;
    bool fAutoSizeCols = false;
    bool fFocused = false;
    bool fJustClicked = false;
    bool fDestroying = false;
};
