#pragma once
// The selectors that manage the grids in which the member devices and member objects of a
// group are listed and picked. A selector binds a string grid, draws its mark and picture
// columns, keeps a mouse selection (click, Shift+click, Ctrl+click) and hands the picked
// objects to the model. Each data row carries its device, sub-device or object.
#include "Lib/Controls/KovNETStringGrid.h"
#include "Platform/ImageList.h"

#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <vector>

// The picked objects, in row order (not owned).
using tIncludeSelectionIn = std::function<void(const std::vector<TObject *> &pObjects)>;

class TSelectionGridHelper : public QObject, public TObject {
    Q_OBJECT
public:
    explicit TSelectionGridHelper(QObject *pOwner = nullptr);
    ~TSelectionGridHelper() override;

    // Binds the grid (not owned): takes over its cell drawing and mouse presses, gives the
    // previous grid its drawing back, and lays the grid out.
    TKovNETStringGrid *Grid() const { return fGrid; }
    void SetGrid(TKovNETStringGrid *pGrid);
    // Columns, titles, widths and row heights; the last wide column takes what the others
    // leave of the grid's width.
    void SetupGrid();

    // The two pictures of the mark column: not selected, selected.
    TImageList *ImageListSelected() const { return fImageListSelected; }

    // Rows are counted from 0 among the data rows.
    int DataRowCount() const;
    TObject *RowObject(int iRow) const;
    bool GetSelected(int iRow) const;
    void SetSelected(int iRow, bool Value);
    int SelectedCount() const { return fSelectedCount; }
    // The row last clicked, -1 before the first click.
    int AnchorRow() const { return fAnchorRow; }
    // Every data row off.
    void ClearAllSelections();
    // Every row off, then the anchor row on.
    void ClearSelections();
    // Every row off; the first row carrying the object is selected and becomes the anchor.
    void SelectObject(TObject *pObject);
    // The objects of the selected rows, in row order.
    std::vector<TObject *> SelectedObjects() const;

    // The user's click on data row iRow with the keyboard modifiers of the click.
    void ClickRow(int iRow, Qt::KeyboardModifiers pModifiers);

protected:
    struct tColumn {
        const char *Title;
        int Width;     // the designed width; a title that needs more gets more
        bool Rest;     // takes the room the others leave, at least Width
        bool Picture;  // an image index drawn from Pictures()
    };
    virtual std::vector<tColumn> Columns() const = 0;
    // The pictures of the picture column; nullptr draws every index as missing.
    virtual TImageList *Pictures() const = 0;
    virtual void SelectionChanged() {}

    // Appends a data row: the mark column empty, then pCells, carrying pObject.
    void AppendRow(const QStringList &pCells, TObject *pObject);
    // Every row off and only the title row left.
    void ClearRows();

    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    void DrawCell(TObject *Sender, int ACol, int ARow, const QRect &ARect, TGridDrawState AState);
    void DrawPicture(QPainter &pCanvas, const QRect &ARect, const QString &pText) const;
    void Release();

    QPointer<TKovNETStringGrid> fGrid;
    // The watched widgets, compared by address only: events also come while the grid is
    // being destroyed, when it is no grid any more.
    const QObject *fWatchedGrid = nullptr;
    const QObject *fWatchedViewport = nullptr;
    TDrawCellEvent fKeptDrawCell;
    TImageList *fImageListSelected;
    std::vector<TWeakRef<TObject>> fRowObjects;
    int fSelectedCount = 0;
    int fAnchorRow = -1;
    int fPictureCol = -1;
};

// The device selector: devices and sub-devices with panel, loop, address, sub-device
// number, the device's picture from the definition document's palette, and name; the
// include button is enabled exactly while a row is selected.
class tDeviceEditorHelper : public TSelectionGridHelper {
    Q_OBJECT
public:
    explicit tDeviceEditorHelper(QObject *pOwner = nullptr);

    TKovNETStringGrid *KovNETStringGridDevices() const { return Grid(); }
    void SetKovNETStringGridDevices(TKovNETStringGrid *pGrid) { SetGrid(pGrid); }
    TImageList *ImageListDevicesSelected() const { return ImageListSelected(); }
    // The include button (not owned); its click hands the selection to the handler.
    QPushButton *SpeedButtonIncludeSelectionIn() const { return fIncludeButton; }
    void SetSpeedButtonIncludeSelectionIn(QPushButton *pButton);
    // The panel that holds the include button (not owned).
    QWidget *PanelDeviceOptions() const { return fPanelDeviceOptions; }
    void SetPanelDeviceOptions(QWidget *pPanel) { fPanelDeviceOptions = pPanel; }
    const tIncludeSelectionIn &OnIncludeSelectionIn() const { return fOnIncludeSelectionIn; }
    void SetOnIncludeSelectionIn(tIncludeSelectionIn p) { fOnIncludeSelectionIn = std::move(p); }

    void AddDevice(int pPanel, int pLoop, int pPos, int pSubDevice, int pImageIndex, const QString &pName,
                   TObject *pDevice);
    // Every row off, only the title row left, the include button disabled.
    void ClearDevices();
    void SelectSubdevice(TObject *pSubdevice) { SelectObject(pSubdevice); }
    // Hands the selection to OnIncludeSelectionIn (the include button's click).
    void IncludeSelectionIn();

protected:
    std::vector<tColumn> Columns() const override;
    TImageList *Pictures() const override;
    void SelectionChanged() override;

private:
    QPointer<QPushButton> fIncludeButton;
    QPointer<QWidget> fPanelDeviceOptions;
    tIncludeSelectionIn fOnIncludeSelectionIn;
};

// The object selector: site-wide objects with their kind's picture, name and number.
class TObjectEditorHelper : public TSelectionGridHelper {
    Q_OBJECT
public:
    explicit TObjectEditorHelper(QObject *pOwner = nullptr);

    TKovNETStringGrid *KovNETStringGridObjects() const { return Grid(); }
    void SetKovNETStringGridObjects(TKovNETStringGrid *pGrid) { SetGrid(pGrid); }
    TImageList *ImageListObjectsSelected() const { return ImageListSelected(); }
    // The pictures of the object kinds (not owned).
    TImageList *ImageListObjects() const { return fImageListObjects; }
    void SetImageListObjects(TImageList *pList);

    void AddObject(int pImageIndex, const QString &pName, int pID, TObject *pObject);
    // Every row off and only the title row left.
    void ClearObjects() { ClearRows(); }

protected:
    std::vector<tColumn> Columns() const override;
    TImageList *Pictures() const override { return fImageListObjects; }

private:
    QPointer<TImageList> fImageListObjects;
};
