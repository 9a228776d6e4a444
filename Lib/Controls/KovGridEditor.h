#pragma once
// The column editor of a general grid: decides how the cells of one column are drawn and
// printed (text, or an image of an image list) and, for the control styles, shows a live
// edit control over the selected cell when the user clicks into the grid. The user's
// changes are written back into the grid's cells and reported through OnCellEditChange.
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/LiveControl.h"
#include "Platform/ImageList.h"

#include <QObject>
#include <QPointer>

#include <memory>

class tEditTakeBack;

// The image to show for a cell; -1 or an index outside the list shows the text.
using TKovGetImageIndex =
    std::function<int(TObject *Sender, int Col, int Row, TGridDrawState State, const QString &Value)>;

// Editor() is the live control (nullptr for esNone and esImageList).
class TKovGridEditor : public QObject, public TObject, public TKovLiveControl {
    Q_OBJECT
public:
    explicit TKovGridEditor(QObject *pOwner = nullptr);
    ~TKovGridEditor() override;

    TKovGeneralGrid *KovGrid() const { return fKovGrid; }
    void SetKovGrid(TKovGeneralGrid *pGrid);
    TKovEditorStyle Style() const { return fStyle; }
    void SetStyle(TKovEditorStyle pStyle);
    int Column() const { return fColumn; }
    void SetColumn(int pColumn);
    bool ParentAutoSizeColumn() const { return fParentAutoSizeColumn; }
    void SetParentAutoSizeColumn(bool p);
    bool AutoSizeColumn() const { return fAutoSizeColumn; }
    void SetAutoSizeColumn(bool p);
    TImageList *Images() const { return fImages; }
    void SetImages(TImageList *pImages);
    const TKovGetImageIndex &OnGetImageIndex() const { return fOnGetImageIndex; }
    void SetOnGetImageIndex(TKovGetImageIndex p) { fOnGetImageIndex = std::move(p); }
    // Line r is shown in row r when the cell's text is empty (header rows).
    const QStringList &Titles() const { return fTitles; }
    void SetTitles(const QStringList &pTitles);
    bool ParentColWidth() const { return fParentColWidth; }
    void SetParentColWidth(bool p);
    int ColWidth() const { return fColWidth; }
    void SetColWidth(int p);
    // The editor also serves the columns to its right that have none of their own.
    bool AllowUseToRight() const { return fAllowUseToRight; }
    void SetAllowUseToRight(bool p);
    // The choices of the combo styles, each with its object.
    TStringList &ItemsList() { return fItemsList; }
    const TStringList &ItemsList() const { return fItemsList; }
    TStringList *Items() { return &fItemsList; }
    // Copies the lines (nullptr empties the list) and refills a combo box.
    void SetItemsList(const TStringList *pItems);
    bool Visible() const { return fVisible; }
    void SetVisible(bool p);
    const TKeyPressEvent &OnKeyPress() const { return fOnKeyPress; }
    void SetOnKeyPress(TKeyPressEvent p) { fOnKeyPress = std::move(p); }
    // 0 means no limit.
    int MaxLength() const { return fMaxLength; }
    void SetMaxLength(int p);
    int MaxVal() const { return fMaxVal; }
    void SetMaxVal(int p);
    int MinVal() const { return fMinVal; }
    void SetMinVal(int p);
    // The action of the button style.
    const TNotifyEvent &OnClick() const { return fOnClick; }
    void SetOnClick(TNotifyEvent p) { fOnClick = std::move(p); }
    // Drop a combo down or press the button as soon as the control comes up.
    bool InstantAction() const { return fInstantAction; }
    void SetInstantAction(bool p) { fInstantAction = p; }

    int CellRowBeingEdited() const;
    void SetCellRowBeingEdited(int pRow);
    int CellColBeingEdited() const;
    void SetCellColBeingEdited(int pCol);

    int DesiredRowHeight(int DefaultTextHeight) const;
    bool AutoSizeCol() const;
    // Draws a cell of the column; on the selected cell of the focused grid just clicked,
    // brings the live control up.
    void DrawCell(QPainter *pCanvas, int ACol, int ARow, const QRect &ARect, TGridDrawState AState,
                  TKovGeneralGridCell *pCell, bool OwnerEnabled, bool OwnerFocused, bool CellEnabled,
                  const QString &ErrorText);
    void PrintCell(QPainter *pCanvas, int ACol, int ARow, const QRect &ARect, const QString &Value);
    // The text, word-wrapped, inside the rectangle less a small margin.
    static void DrawString(QPainter *pCanvas, const QRect &ARect, const QString &Value);
    // The grid's text of (pCol, pRow) changed: a visible control on that cell shows it.
    void ResetText(int pCol, int pRow, const QString &pNewVal);
    void HideEditor();
    // Places a visible control over its cell again after the grid scrolled or resized.
    void FollowGrid();
    // The object of the first item equal to pVal (letter case ignored); raises when there
    // is none.
    TObject *GetObjects(const QString &pVal) const;
    void SetObjects(const QString &pVal, TObject *pObject);
    static int ScrollBarWidth();
    // Widens the column (never narrows it) so that each of pTexts shows whole in its cells,
    // as the column's style draws it: the choices of a drop-down, which a narrower column
    // would wrap onto a second line that its one-line rows cut.
    void FitColumnToTexts(const QStringList &pTexts);

    // The pending action that drops a combo down or presses the button.
    void DoInstantAction(TObject *pObject, int &pNewDelay);
    void ButtonClick();

    // The grid is being destroyed: forget it without unregistering.
    void GridGone();

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    void Repaint() const;
    // The row height may change: the grid works it out again and repaints.
    void RowsChanged() const;
    bool IsControlStyle() const;
    bool ControlVisible() const;
    bool IsCellBeingEdited(int pCol, int pRow) const;
    // The widget is the live control, inside it or one of its popups.
    bool OwnsWidget(const QWidget *pWidget) const;
    void CreateControl();
    void FreeControl();
    void FitColumnWidth(int pCol, const QString &pText);
    // The width pText needs in a cell of this column's style; 0 for a picture column.
    int WidthToShowWhole(const QString &pText) const;
    // Loads a cell text into the live control as code does (no change handler runs).
    void LoadText(const QString &pValue);
    void FillCombo();
    void QueueBringUp(int pCol, int pRow);
    void BringUp(int pCol, int pRow);
    void EditorExit();
    // Escape: what the edit under way changed is taken back, the cell shows the text it had
    // when the control came up, and the control closes.
    void TakeBackEdit();
    int ImageIndexFor(int pCol, int pRow, TGridDrawState pState, const QString &pText) const;
    // Writes the text the user made into the cell being edited and reports it.
    void WriteBack(const QString &pText, bool pWithObject, bool pFitWidth);
    void MaskChange();
    void ComboChange();
    void ImageComboChange();
    void SpinChange();
    void DateChange();

    TKovGeneralGrid *fKovGrid = nullptr;
    TKovEditorStyle fStyle = esNone;
    int fColumn = 0;
    bool fParentAutoSizeColumn = true;
    bool fAutoSizeColumn = false;
    QPointer<TImageList> fImages;
    TKovGetImageIndex fOnGetImageIndex;
    QStringList fTitles;
    bool fParentColWidth = true;
    int fColWidth = 64;
    bool fEditorEntered = false;
    bool fAllowUseToRight = false;
    TStringList fItemsList;
    bool fVisible = true;
    TKeyPressEvent fOnKeyPress;
    int fMaxLength = 0;
    int fMaxVal = 0;
    int fMinVal = 0;
    TNotifyEvent fOnClick;
    bool fInstantAction = true;
    bool fLoading = false;
    bool fBringUpQueued = false;
    // The edit under way, from the control's coming up until it closes, and the text the
    // cell had when it began.
    std::unique_ptr<tEditTakeBack> fEdit;
    QString fTextBefore;
};

// The editor of column pColumn of pGrid in style pStyle, owned by pOwner, with the titles
// of the heading rows; a width above 0 is the column's own instead of the grid's default.
TKovGridEditor *NewGridEditor(QObject *pOwner, TKovGeneralGrid *pGrid, int pColumn, TKovEditorStyle pStyle,
                              const QStringList &pTitles, int pWidth = 0);
