#pragma once
// The "Image Selector" window: the pictures of a user image list in a grid of image-sized
// cells, from which the user picks one (select mode) or which the user rearranges, adds
// to and deletes from (edit mode).
#include "Lib/Controls/KovImageList.h"
#include "Platform/KovObject.h"

#include <QDialog>
#include <memory>

class QMenu;
class QPushButton;
class TDrawGrid;
class TImageList;
class TKovFileDialog;

class TFormImageSelector : public QDialog {
    Q_OBJECT
public:
    explicit TFormImageSelector(QWidget *pParent = nullptr);
    ~TFormImageSelector() override;

    tKovFileImageList *ImageList() const { return fImageList.Get(); }
    // Binds the list (not owned), which fills the window's image list.
    void SetImageList(tKovFileImageList *pImageList);
    // The chosen entry, -1 for none.
    int ImageIndex() const { return fImageIndex; }
    void SetImageIndex(int pIndex);
    // Edit mode: the button is OK; select mode: the button is Cancel.
    bool EditMode() const { return fEditMode; }
    void SetEditMode(bool pEditMode);

    // Shows the window modally in select mode with the entry of pFileName current. On a
    // pick the chosen entry's file name goes into pFileName and the result is True.
    // Raises "No images allocated" without a bound list.
    bool Execute(QString &pFileName);
    // Shows the window modally in edit mode.
    void Edit();

    TDrawGrid *Grid() const { return fGrid; }
    QPushButton *Button() const { return fButton; }
    TImageList *ImageListUserImages() const { return fImages; }
    QMenu *PopupMenu() const { return fPopupMenu; }
    // The "Bitmaps (*.bmp)" dialog of the pop-up menu's insertions.
    TKovFileDialog *PictureDialog() const { return fPictureDialog.get(); }
    // The entry of the cell pressed last, -1 for none.
    int SelIndex() const { return fSelIndex; }
    // The entry a cell shows: row x column count + column.
    int CellEntry(int pCol, int pRow) const;

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    void DrawCell(int ACol, int ARow, const QRect &ARect);
    void SelectCell(int ACol, int ARow, bool &CanSelect);
    void MouseReleased(const QPoint &pAt);
    // Inserts a new entry at pAt (next to the pressed one), or appends for -1; the chosen
    // bitmap becomes the new entry's file.
    void InsertImage(int pAt);
    void DeleteImage();
    // Rows for every entry, then a repaint.
    void RefreshGrid();
    void ShowEntry(int pEntry);

    TDrawGrid *fGrid;
    QPushButton *fButton;
    TImageList *fImages;
    QMenu *fPopupMenu;
    std::unique_ptr<TKovFileDialog> fPictureDialog;
    TWeakRef<tKovFileImageList> fImageList;
    int fImageIndex = -1;
    int fSelIndex = -1;
    bool fEditMode = false;
    bool fPositioning = false;
};
