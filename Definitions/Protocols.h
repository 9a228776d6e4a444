#pragma once
// The device catalogue of the definition document: per loop protocol, the device types that
// may sit on a loop, how each is named, classed and drawn, and its sub-device definitions.
#include "Definitions/SubDevices.h"

#include <memory>
#include <vector>

class TStringList;
class tProtocol;
class tSkelt4PgmCfg;

// The device types by value (value, name, visible).
class tDeviceMapList : public tKovEnumMapList {
public:
    using tKovEnumMapList::tKovEnumMapList;
};

class tDevice : public tKovCompoundProperty {
public:
    tDevice(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tKovRelativeFileProperty *Icon() const { return fIcon; }
    tKovMappedEnum *DeviceClass() const { return fDeviceClass; }
    // The device type this entry defines, by its "Device Map List" value.
    tKovMappedEnum *DeviceMap() const { return fDeviceMap; }
    tSubDeviceList *SubDevices() const { return fSubDevices; }
    int TypeIDonLoop() const;
    tKovIntegerProperty *TypeIDonLoopProperty() const { return fTypeIDonLoop; }

    // The image in the component palette (not saved); -1 until the icons are built.
    int ImageIndex() const { return fImageIndex; }
    void SetImageIndex(int pIndex) { fImageIndex = pIndex; }
    // Scratch flag of the mapping check.
    bool HasMapping() const { return fHasMapping; }
    void SetHasMapping(bool pHasMapping) { fHasMapping = pHasMapping; }

    tProtocol *Protocol() const;
    // The type's name in its protocol's "Device Map List", as the palette shows it.
    QString TypeName() const;
    // The device type's fields must not share bits; pPrefix names the protocol.
    bool VerifyFields(const QString &pPrefix, QStringList &pErrors) const;

    void Clear() override;

private:
    tKovRelativeFileProperty *fIcon;
    tKovMappedEnum *fDeviceClass;
    tKovMappedEnum *fDeviceMap;
    tSubDeviceList *fSubDevices;
    tKovIntegerProperty *fTypeIDonLoop;
    int fImageIndex = -1;
    bool fHasMapping = false;
};

class tDeviceList : public tKovObjectList {
public:
    tDeviceList(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tDevice *GetDevice(int i) const;
    int DeviceCount() const { return ItemCount(); }
    // The position of the first device type whose "Device Type" is pValue; -1 when none.
    // Every loop device finds its type this way each time it is asked: answered through an
    // index that is dropped by each change the list hears of, a change of the device count
    // and a change of the table the device types' values are taken from.
    int ChildWithMapping(int pValue) const;
    tDevice *GetDeviceWithMapping(const tKovMappedEnum *pMapping) const;
    tDevice *GetDeviceWithMapping(int pValue) const;
    // The first device type whose "Type ID on Loop" is pType; nullptr when none.
    tDevice *DeviceOfTypeOnLoop(int pType) const;
    void ClearDeviceMappingFlags();
    bool VerifyFields(const QString &pPrefix, QStringList &pErrors) const;

    void Clear() override;
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override;

private:
    struct tMappingIndex;
    // nullptr while a device type is being made.
    const tMappingIndex *MappingIndex() const;
    int ScanForMapping(int pValue) const;
    mutable std::shared_ptr<tMappingIndex> fMappingIndex;
};

// A button of the device palette: the device type's name, its image and the type itself.
struct tDeviceButton {
    QString Caption;
    int ImageIndex = -1;
    tDevice *Device = nullptr;
};

class tProtocol : public tKovCompoundProperty {
public:
    tProtocol(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tKovMappedEnum *ProtocolMap() const { return fProtocolMap; }
    QString DeviceMapVersion() const { return fDeviceMapVersion->Value(); }
    tKovEnumMapList *DeviceClassList() const { return fDeviceClassList; }
    tDeviceMapList *DeviceMapList() const { return fDeviceMapList; }
    tDeviceList *DeviceList() const { return fDeviceList; }
    int MaxDevicesOnLoop() const;
    tKovIntegerProperty *MaxDevicesOnLoopProperty() const { return fMaxDevicesOnLoop; }

    // The definition document above (nullptr when none).
    tSkelt4PgmCfg *PgmCfg() const;

    tDevice *GetDeviceWithMapping(const tKovMappedEnum *pMapping) const;
    tDevice *DeviceOfTypeOnLoop(int pType) const;
    // The name of the "Device Map List" row whose value is pType; empty when none.
    QString TypeName(int pType) const;
    // The device classes for a filter: with pIncludeAll the translated "All" first and the
    // visible classes, otherwise every class; each line carries its row.
    void FillDeviceClassStrings(TStringList &pList, bool pIncludeAll) const;
    // The palette buttons in device map order: visible device types, of the class
    // pDeviceClass when one is given.
    void FillDeviceButtons(const tKovEnumMap *pDeviceClass, std::vector<tDeviceButton> &pButtons) const;
    // One device type per device map row: the list follows the map's length, and rows that
    // no device type carries are given to device types that carry no row.
    void CheckDeviceMappings();
    bool VerifyFields(const QString &pPrefix, QStringList &pErrors) const;

    void Clear() override;

private:
    tKovMappedEnum *fProtocolMap;
    tKovTextProperty *fDeviceMapVersion;
    tKovEnumMapList *fDeviceClassList;
    tDeviceMapList *fDeviceMapList;
    tDeviceList *fDeviceList;
    tKovIntegerProperty *fMaxDevicesOnLoop;
};

// The loop protocols, one per row of the document's "Loop Protocols" map.
class tProtocolList : public tKovObjectList {
public:
    tProtocolList(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tProtocol *GetProtocol(int i) const;
    int ProtocolCount() const { return ItemCount(); }
    // The first protocol whose "Protocol Map" value is the value of pProtocol.
    tProtocol *GetLoopProtocol(const tKovMappedEnum *pProtocol) const;
    tProtocol *GetLoopProtocol(int pValue) const;
    // The first device type, searching the protocols in order, that carries the value.
    tDevice *GetDeviceWithMapping(const tKovMappedEnum *pMapping) const;
    // The name of map row i; without a bound map "Protocol " and i.
    QString GetName(int i) const;

    tKovEnumMapList *LoopProtocols() const { return fLoopProtocols; }
    // Binds the map: the list takes its length and follows its changes.
    void SetLoopProtocols(tKovEnumMapList *pLoopProtocols);

    bool VerifyFields(QStringList &pErrors) const;

private:
    void FollowLoopProtocols();

    tKovEnumMapList *fLoopProtocols = nullptr;
};
