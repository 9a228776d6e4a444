#pragma once
// The field devices of one loop, one per loop address (device i sits at address i + 1), and
// what the device page asks of them: the cells of the device grid in each device edit mode,
// the selection and its conversions between the modes, placing a device type on a range of
// addresses, exchanging two devices, and the items the property panel edits. The list also
// writes and reads the device part of the names (2) and device fields (20) records.
//
// The device page itself (drawing, mouse, palette, property panel controls) binds to this
// model; nothing here draws.
#include "Lib/Property/RangeListProperty.h"
#include "Platform/Events.h"
#include "Site/LoopDevice.h"
#include "Site/SiteDetails.h"

#include <QSet>
#include <functional>

class tBrelmNodeList;

class tLoopDevices : public tKovObjectList {
public:
    tLoopDevices(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    // --- owners
    tLoop *Loop() const;
    tBrelmNode *OwnerNode() const;
    tBrelmNodeList *NodeList() const;
    tBrelmFile *BrelmFile() const;
    // The loop protocol's most devices; 0 without protocol.
    int MaxDevicesOnCurrentLoop() const;

    // --- devices
    int DeviceCount() const { return ItemCount(); }
    // Device i when it exists, else nullptr; makes nothing (painting, queries, exports).
    tLoopDevice *LoopDevice(int i) const;
    // The devices for a walk over them all (LoopDevice(i) is Items()[i]).
    tKovItemsAs<tLoopDevice> Items() const { return ItemsAs<tLoopDevice>(); }
    // Device i, made (with every device before it) when it lies below the loop's most
    // devices; nullptr beyond them. Editing and record reading use this one.
    tLoopDevice *GetLoopDevice(int i);

    // --- fitted (visible) devices and their sub-devices
    int VisibleDeviceCount() const;
    // The sub-devices from 1 on of the visible devices.
    int VisibleSubDeviceCount() const;
    int ActiveSubDeviceCount() const { return VisibleSubDeviceCount(); }
    // Every device's SubDeviceCount, fitted or not.
    int SubDeviceCount() const;
    // Visible device i (from 0), and its position in the list; nullptr / -1 past the last.
    tLoopDevice *GetVisibleLoopDevice(int i) const;
    int GetVisibleLoopDeviceIndex(int i) const;
    // The visible number (from 0) of pDevice; -1 for an unfitted device.
    int GetVisibleIndex(const tLoopDevice *pDevice) const;
    // Visible sub-device n (from 1, counting the sub-devices from 1 on of every visible
    // device in turn); nullptr past the last.
    tLoopSubDevice *GetVisibleLoopSubDevice(int n) const;
    // The visible sub-device number of pSubDevice (from 1); -1 when it has none.
    int GetVisibleSubDeviceIndex(const tLoopSubDevice *pSubDevice) const;

    // --- names
    // Another device of the loop has the same expanded name (letter case ignored, two empty
    // names count as equal).
    bool DuplicateDeviceName(const tLoopDevice *pDevice) const;
    // Another sub-device from position 1 on of any device of the loop has the same name.
    bool DuplicateSubDeviceName(const tLoopSubDevice *pSubDevice) const;

    // --- A-Bus
    // The device whose link address and count (as last read) cover A-Bus number pIndex.
    tLoopDevice *DeviceWithABusSubdevice(int pIndex) const;
    // 1 plus the allocated sub-devices of every device before pDevice.
    int ABusAddressOf(const tLoopDevice *pDevice) const;

    // Every device goes (undoably).
    void ClearDevices();
    // The devices at the positions pKept stay; those after the last of them go, the others
    // are made afresh in place.
    void ClearDevicesExcept(const QSet<int> &pKept);

    // --- records (line layouts: the loop list's)
    void ExportNamesFile(QStringList &pFile, tErrorList *pErrors) const;
    void ExportDeviceFieldsFile(QStringList &pFile) const;
    // One names line of the loop's own address (field 2: the device's address). False when
    // the line names a device the loop does not have fitted (its device fields not read).
    bool ImportNamesFile(const tRecordSetReader &pReader);
    // One names line of the A-Bus sub-loop address (field 2: the A-Bus number as written).
    void ImportSubloopNamesFile(const tRecordSetReader &pReader);
    // One device fields line: of the device at field 2 (the loop's own address) or, on the
    // A-Bus sub-loop address, of the sub-device with A-Bus number field 2. A System-loop
    // device that the line gives another type is named after that type.
    void ImportDeviceFieldsFile(const tRecordSetReader &pReader);

    // --- the device grid's cells (n from 1), by the site's device edit mode
    tDeviceEditMode DeviceEditMode() const;
    int CellCount() const;
    // The device or sub-device that cell n shows; nullptr for none (makes nothing).
    tLoopDevice *CellDevice(int n) const;
    tLoopSubDevice *CellSubDevice(int n) const;
    // The image index (-1: an empty cell, 0 for an address without device), the text
    // ("n", the location, or the location "." the sub-device's position) and the lock
    // (devices mode only).
    int GetCellIcon(int n) const;
    QString GetCellText(int n) const;
    bool GetCellLocked(int n) const;
    // In demDevices mode: address n holds no fitted device (drawn without a picture, with
    // its number).
    bool GetCellFree(int n) const;

    // --- selection (cells as the current mode numbers them; not saved)
    tKovFileRVXList *DeviceList() const { return fDeviceEditCurrent; }
    const tRVXList &Selection() const { return fDeviceEditCurrent->RVXList(); }
    void SetSelection(const tRVXList &pSelection);
    // The selected devices (devices and device-entries modes) or the devices of the
    // selected sub-devices, each once, in list order.
    QList<tLoopDevice *> SelectedDevices() const;
    // Whether every selected device has the same type.
    bool AllSelectedDevicesSame() const;
    // The items the property panel edits: in the device-entries mode, for every selected
    // device, its sub-device pTab (0: the device itself); in the sub-device mode, every
    // selected sub-device; nothing in the devices mode.
    QList<tLoopSubDevice *> EditedSubDevices(int pTab) const;
    // Converting the selection when the edit mode changes (the new set is written as the
    // selection, as part of an undo when pUndoing).
    void AdjustRangeToExcludeEmptyDevices(bool pUndoing);
    void AdjustRangeToIncludeEmptyDevices(bool pUndoing);
    void ExpandRange(bool pUndoing);
    void ContractRange(bool pUndoing);

    // --- editing (each one undo step)
    // Exchanges the devices at list positions pDev1 and pDev2; each address keeps its
    // index and location, only the device data moves. A locked device refuses ("Locked
    // devices cannot be moved", translated) and nothing changes. Two places that hold the
    // same (two empty places) exchange nothing: no undo step.
    void SwapDevices(int pDev1, int pDev2);
    // For every address from pFirst to pLast (1-based, either order) whose device is not
    // locked and which pConfirm accepts (asked with the device, made when needed), the device
    // takes pDevice's type. Returns the number of devices that took it.
    int PlaceDeviceType(int pFirst, int pLast, tDevice *pDevice,
                        const std::function<bool(tLoopDevice *pTarget)> &pConfirm);
    // Starts or ends one undo step of the site's undo manager.
    void SetGroupUndoActive(bool pActive);

    // The device page's editors show the devices again (after an undo or redo of any of
    // them); the page takes this event over.
    const TNotifyEvent &OnRefreshEditors() const { return fOnRefreshEditors; }
    void SetOnRefreshEditors(TNotifyEvent p) { fOnRefreshEditors = std::move(p); }

    void Clear() override;
    void OnCompleteUndo() override;
    void OnCompleteRedo() override;

private:
    // What the device holds, as a document writes it, but its place.
    static QStringList Contents(tLoopDevice *pDevice);
    void RefreshEditors();
    void WriteSelection(const tRVXList &pSelection, bool pUndoing);

    tKovFileRVXList *fDeviceEditCurrent = nullptr;
    TNotifyEvent fOnRefreshEditors;
};
