#pragma once
// The device page of one loop: the grid of its cells (one per address, fitted device or
// sub-device by the site's device edit mode), the palette of the loop's device types and the
// property panel that edits every selected device or sub-device at once.
//
// Mouse on the grid: a press and drag selects a range, Ctrl adds it to the selection or (when
// it starts on a selected cell) takes it out. Releasing with a palette type chosen places that
// type on the range, asking for each fitted device. Alt with the left button drags a device
// to another address; window managers on Linux often keep Alt-drag for themselves, so Shift
// with the left button does the same.
//
// Drawing and refreshing only look the model up: they make no device and leave the document
// as it was.
#include "Definitions/Protocols.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/DrawGrid.h"
#include "Platform/EventLink.h"
#include "Site/LoopDevices.h"
#include "Site/PanelFile.h"

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QTabBar;
class QToolButton;

// The grid of cells; the frame keeps it filled.
class TDeviceGrid : public TDrawGrid {
    Q_OBJECT
public:
    explicit TDeviceGrid(QWidget *pParent = nullptr);

    tLoopDevices *LoopDevices() const { return fDevices.Get(); }
    void SetLoopDevices(tLoopDevices *pDevices);
    // The type placed on a range when the mouse lets go (devices mode only); nullptr: none.
    tDevice *PaletteDevice() const { return fPaletteDevice.Get(); }
    void SetPaletteDevice(tDevice *pDevice) { fPaletteDevice = TWeakRef<tDevice>(pDevice); }

    // Cell n (from 1) and where it lies; the cell under a viewport point (0: none).
    int Columns() const;
    QRect CellRectOf(int n) const;
    int CellAt(const QPoint &pPoint) const;
    // Columns and rows for the cells of the current mode and the grid's width.
    void ResizeDeviceGrid();

    // The range the mouse is drawing (-1 ends: none) and the cells of a device drag.
    const tRVXRange &Pending() const { return fPending; }
    int DragStart() const { return fDragStart; }
    int DragEnd() const { return fDragEnd; }

    // After a selection or the devices changed through the mouse.
    const TNotifyEvent &OnChange() const { return fOnChange; }
    void SetOnChange(TNotifyEvent p) { fOnChange = std::move(p); }

protected:
    void DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState) override;
    void LayoutChanged() override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;

private:
    bool DragsDevices() const;
    void EndDrag(int pCell);
    void EndRange(bool pCtrl);
    void PlacePaletteDevice(tLoopDevices *pDevices);
    void Changed();

    TWeakRef<tLoopDevices> fDevices;
    TWeakRef<tDevice> fPaletteDevice;
    tRVXRange fPending{-1, -1};
    bool fRemoving = false;
    bool fMouseIsDown = false;
    bool fDragging = false;
    int fDragStart = -1;
    int fDragEnd = -1;
    // A press that clears the selection and its release are one undo step.
    tUndoEditSteps fClickSteps;
    TNotifyEvent fOnChange;
};

class TFrameLoopDevices : public QWidget {
    Q_OBJECT
public:
    explicit TFrameLoopDevices(QWidget *pParent = nullptr);
    ~TFrameLoopDevices() override;

    tLoopDevices *LoopDevices() const { return fGrid->LoopDevices(); }
    // Shows pDevices (nullptr: nothing); the palette takes the loop's device types.
    void SetLoopDevices(tLoopDevices *pDevices);
    // Rebuilds the grid's size, the tabs, the name, type and field editors.
    void RefreshEditors();
    // Shows pDevice (and its sub-device pSubDevice, nullptr: the device itself) as the one
    // selected item, as an error entry asks.
    void SetErrorObject(tLoopDevice *pDevice, tLoopSubDevice *pSubDevice);

    TDeviceGrid *DeviceGrid() const { return fGrid; }
    // The palette: one checkable button per device type of the loop.
    QButtonGroup *Palette() const { return fPalette; }
    // Chooses the palette button of pDevice (nullptr: none).
    void SelectPaletteDevice(tDevice *pDevice);
    // The panel that holds the palette (the device edit mode shows it).
    QWidget *PanelComponentPalette() const { return fPalettePanel; }

    // The property panel.
    QWidget *PanelDeviceProperties() const { return fPanelDeviceProperties; }
    QTabBar *SubDeviceEditor() const { return fSubDeviceEditor; }
    QLineEdit *SubDeviceNameEditor() const { return fNameEditor; }
    QLineEdit *SubDeviceTypeEditor() const { return fTypeEditor; }
    QComboBox *SubDeviceIOTypeEditor() const { return fIOTypeEditor; }
    QLineEdit *SubDeviceBriefTextEditor() const { return fBriefTextEditor; }
    // The picture of the edited items: their common image (a custom image where they have
    // one), else the special list's "various" picture.
    QLabel *SubDeviceIconEditor() const { return fIconEditor; }
    // The image index the picture shows: in the device image list, or (pSpecial) in the
    // special image list.
    int SubDeviceIconIndex(bool *pSpecial = nullptr) const;
    // The field rows: the editor of the sub-device's field pField, nullptr when it has none.
    QWidget *FieldEditor(int pField) const;
    int FieldEditorCount() const { return int(fFieldEditors.size()); }

    // The items the panel edits now.
    QList<tLoopSubDevice *> EditedSubDevices() const;

private:
    // The loop's device types, in the palette's order.
    std::vector<tDeviceButton> PaletteTypes() const;
    void BuildPalette();
    void BuildSubDeviceEditor();
    void BuildSubDeviceIconEditor();
    void BuildNameEditor();
    void BuildSubDeviceFieldEditor();
    // The picture, name and field editors of the items the panel edits now.
    void BuildItemEditors();
    void ClearFieldEditors();
    QWidget *MakeFieldEditor(int pIndex, const tLoopSubDeviceField *pField, bool pDiffers);
    void FieldEdited(int pField, const QString &pValue);
    // Asks for the site-wide object of reference field pField and gives it to every item.
    void ReferenceEdited(int pField);
    void NameEdited();
    void IOTypeChosen();
    // pWork on every edited item as one undo step, then the editors again.
    void EditAll(const std::function<void(tLoopSubDevice *)> &pWork);

    TDeviceGrid *fGrid;
    QWidget *fPalettePanel;
    QButtonGroup *fPalette;
    QWidget *fPanelDeviceProperties;
    QTabBar *fSubDeviceEditor;
    QLineEdit *fNameEditor;
    QLineEdit *fTypeEditor;
    QComboBox *fIOTypeEditor;
    QLineEdit *fBriefTextEditor;
    QLabel *fIconEditor;
    int fIconIndex = -1;
    bool fIconSpecial = false;
    QFormLayout *fFieldLayout;
    std::vector<std::pair<int, QWidget *>> fFieldEditors; // field index, editor
    tRecordFieldGuard fNameGuard;
    TEventLink<TNotifyEvent> fRefreshLink; // the devices' undo and redo
    QString fNameEditorText;
    tSubDeviceType fActualIOValue = sdt_Other;
};
