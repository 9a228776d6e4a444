#pragma once
// The Node View's device summary frame: the node's devices with their zone and groups
// ("Device Summary") and its zones with the devices in each ("Zonal Summary"), each a grid
// with two title rows.
#include "Lib/Property/UndoRedo.h"
#include "Platform/KovObject.h"

#include <QFrame>

class QTabWidget;
class tBrelmNode;
class tBrelmZoneList;
class tLoopDevice;
class TImageList;
class TKovGeneralGrid;
class TKovGridEditor;

class TFrameGlobalDevices : public QFrame {
    Q_OBJECT
public:
    // The columns of the device summary.
    enum { dsLoopName, dsLoopID, dsAddress, dsType, dsImage, dsName, dsZone, dsInputGroup, dsOutputGroup,
           dsDisablement, dsFault, dsColumns };
    // The columns of the zonal summary.
    enum { zsZoneName, zsZoneID, zsLoopName, zsLoopID, zsAddress, zsSubDevices, zsType, zsImage, zsName, zsColumns };

    explicit TFrameGlobalDevices(QWidget *pParent = nullptr);

    QTabWidget *PageControl() const { return fPages; }
    TKovGeneralGrid *DeviceSummary() const { return fDeviceSummary; }
    TKovGeneralGrid *ZonalSummary() const { return fZonalSummary; }
    // The image list of both "Dev"/"Image" columns.
    void SetDeviceImageList(TImageList *pImages);
    // The longest device name both name columns take (0: no limit).
    int MaxDevNameLen() const;
    void SetMaxDevNameLen(int pLength);
    // The device summary's name cells rename their devices, one undo step per edit; its zone
    // and group cells choose the device's object of that kind (when its sub-devices use at
    // most one) as one undo step. Enter in either grid moves the selection one row down.
    // Empties both grids and hides them: no devices to show.
    void Clear();
    // One row per fitted device of pNode's loops, with the first object of each kind its
    // sub-devices use ("..." after it when they use several); hidden without rows.
    void ShowDeviceSummary(const tBrelmNode *pNode);
    // For every zone of pZones, one row per fitted device of pNode with sub-devices in that
    // zone, their numbers as runs ("1-3,5"; the device itself is sub-device 0, where a
    // device of one channel keeps its zone); hidden without rows. Both summaries only read
    // the model.
    void ShowZoneDeviceSummary(const tBrelmNode *pNode, const tBrelmZoneList *pZones);
    // Both, from one reading of pNode's devices.
    void ShowSummaries(const tBrelmNode *pNode, const tBrelmZoneList *pZones);

protected:
    void resizeEvent(QResizeEvent *pEvent) override;

private:
    // What both summaries show of a node's devices, read once.
    struct tNodeDevices;
    void FillDeviceSummary(const tNodeDevices &pDevices);
    void FillZonalSummary(const tNodeDevices &pDevices, const tBrelmZoneList *pZones);
    // Where a summary stood (the first row and column shown, the current cell) when it last
    // showed a node's rows: filled again for the same node (after an undo, a choice, a
    // return to the sheet), it keeps its place, so the row worked on stays in view.
    struct tPlace {
        TWeakRef<const tBrelmNode> Node;
        bool Showing = false;
        int TopRow = 0;
        int LeftCol = 0;
        int Row = 0;
        int Col = 0;
    };
    tPlace &PlaceOf(const TKovGeneralGrid *pGrid);
    // The place of a grid that shows rows is noted.
    void NotePlace(TKovGeneralGrid *pGrid);
    // pGrid now shows pNode's rows: at the place it had for that node, if any.
    void TakePlace(TKovGeneralGrid *pGrid, const tBrelmNode *pNode);
    // The zonal summary's rows of pDevice show its name as it is now.
    void ShowZonalName(const tLoopDevice *pDevice);
    // A click on the zone or group cell in pColumn of pRow, which offers nothing: when the
    // row's device is locked, a message says why and how to unlock it.
    void SayWhyLocked(int pColumn, int pRow);
    // The click on the zone or group cell in pColumn of the row being edited.
    void ChooseObject(int pColumn);

    tUndoEditSteps fNameEdit;
    tPlace fDevicePlace;
    tPlace fZonalPlace;
    TKovGridEditor *fDeviceImage = nullptr;
    TKovGridEditor *fZoneImage = nullptr;
    TKovGridEditor *fDeviceName = nullptr;
    TKovGridEditor *fZoneDeviceName = nullptr;
    QTabWidget *fPages;
    TKovGeneralGrid *fDeviceSummary;
    TKovGeneralGrid *fZonalSummary;
};
