/*
 * Ties loop protocols to their device types by number instead of by position. A row of a
 * protocol's "Device Map List" gives a type its value and name, and the device whose "Device Type"
 * holds the same value supplies its class, image and fields. Lookups run from the protocol list
 * through a protocol to its device list, which keeps an index from value to position and drops it
 * when something changes. CheckDeviceMappings brings the map and the device list into step. The
 * field check takes the same path downwards, gathers messages and carries on after a failure.
 */
#include "Definitions/Protocols.h"

#include "Definitions/DefinitionValues.h"
#include "Definitions/PgmCfg.h"
#include "Platform/StringList.h"

#include <QHash>

namespace {

constexpr int cMaxTypeIDonLoop = 1023;
// Written by tProtocol::Clear; the constructor leaves the property as it was made.
constexpr int cDefaultMaxDevicesOnLoop = 255;

// The value of row pPosition of pMap; pFallback when there is no such row.
int RowValueAt(const tKovEnumMapList *pMap, int pPosition, int pFallback)
{
    // A null map skips the GetMap call, so a missing map and a missing row end in the same
    // fallback.
    const tKovEnumMap *row = pMap ? pMap->GetMap(pPosition) : nullptr;
    return row ? RowValue(row) : pFallback;
}

} // namespace

// ---------------------------------------------------------------------------------
// tDevice

tDevice::tDevice(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    // Outside a protocol (a device type on its own) the mapped values have no map.
    const tProtocol *protocol = Protocol();
    fIcon = NewChild<tKovRelativeFileProperty>(QStringLiteral("Icon"), this);
    fDeviceClass = NewChild<tKovMappedEnum>(QStringLiteral("Device Class"), this,
                                            protocol ? protocol->DeviceClassList() : nullptr);
    fDeviceMap = NewChild<tKovMappedEnum>(QStringLiteral("Device Type"), this,
                                          protocol ? protocol->DeviceMapList() : nullptr);
    fSubDevices = NewChild<tSubDeviceList>(QStringLiteral("Sub Devices"), this);
    fTypeIDonLoop = NewChild<tKovIntegerProperty>(QStringLiteral("Type ID on Loop"), this);
    fTypeIDonLoop->SetMaxVal(cMaxTypeIDonLoop);
}

// The fallback of -1 keeps an ID that cannot be read apart from a stored 0.
int tDevice::TypeIDonLoop() const
{
    return IntegerOf(fTypeIDonLoop, -1);
}

tProtocol *tDevice::Protocol() const
{
    return GetOwnerOfType<tProtocol>();
}

QString tDevice::TypeName() const
{
    const tProtocol *protocol = Protocol();
    return protocol ? protocol->TypeName(IntegerOf(fDeviceMap, -1)) : QString();
}

bool tDevice::VerifyFields(const QString &pPrefix, QStringList &pErrors) const
{
    // One ownership table serves the whole device type, so a clash between two of its sub-devices
    // is found, while two different device types may use the same bits.
    tFieldBitOwners owners;
    return fSubDevices->VerifyFields(pPrefix + QLatin1Char(' ') + TypeName(), pErrors, owners);
}

void tDevice::Clear()
{
    tKovCompoundProperty::Clear();
    const tProtocol *protocol = Protocol();
    // The default type follows the device's own place in the list: the device at position 3 takes
    // the value of map row 3, or 0 when there is no such row. This has to come after the inherited
    // Clear, which would otherwise have the last word on the value.
    fDeviceMap->SetValueAsInt(RowValueAt(protocol ? protocol->DeviceMapList() : nullptr, EntryPosition(this, -1), 0));
    // The device's own entry is always there.
    fSubDevices->SetMax(0);
}

// ---------------------------------------------------------------------------------
// tDeviceList

tDeviceList::tDeviceList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectList(pPropertyName, pOwner, &KovClassOf<tDevice>())
{
}

tDevice *tDeviceList::GetDevice(int i) const
{
    return dynamic_cast<tDevice *>(GetItem(i));
}

// Being defined here, the struct is incomplete for users of the header. The shared_ptr member
// allows that, whereas a unique_ptr would need the full type wherever a list is destroyed.
struct tDeviceList::tMappingIndex {
    int Count = 0;
    const tKovEnumMapList *Map = nullptr; // the table the values are read through
    // The table's Generation() when the index was built; a different number now means the values
    // may read differently, so the index no longer counts.
    quint64 MapGeneration = 0;
    // From a type value to the lowest position that carries it.
    QHash<int, int> First;
};

// Gives back the stored index while the device count and the table's generation still match, and
// builds a new one otherwise. When a device is incomplete or the tables differ, nothing is stored,
// so the next call tries again. The pointer holds only until the next reset of fMappingIndex.
const tDeviceList::tMappingIndex *tDeviceList::MappingIndex() const
{
    if (fMappingIndex && fMappingIndex->Count == DeviceCount() &&
        (!fMappingIndex->Map || fMappingIndex->Map->Generation() == fMappingIndex->MapGeneration))
        return fMappingIndex.get();
    fMappingIndex.reset();
    auto index = std::make_shared<tMappingIndex>();
    index->Count = DeviceCount();
    for (int i = 0; i < index->Count; ++i) {
        const tDevice *device = GetDevice(i);
        if (!device || !device->DeviceMap())
            return nullptr;
        const tKovEnumMapList *map = device->DeviceMap()->Map();
        if (i == 0)
            index->Map = map;
        else if (map != index->Map)
            return nullptr; // values read through several tables: no index
        const int value = IntegerOf(device->DeviceMap(), -1);
        // The first position wins for a duplicate value, as it does in ScanForMapping: the values
        // 4, 7, 4 give 4 at position 0 and 7 at position 1.
        if (!index->First.contains(value))
            index->First.insert(value, i);
    }
    // Without a table, as in an empty list, the device count alone decides whether the index is
    // still good.
    if (index->Map)
        index->MapGeneration = index->Map->Generation();
    fMappingIndex = std::move(index);
    return fMappingIndex.get();
}

// Reads each device directly and needs no index. It must give the same answer as the index would,
// the lowest matching position, because ChildWithMapping uses either one.
int tDeviceList::ScanForMapping(int pValue) const
{
    for (int i = 0; i < DeviceCount(); ++i)
        if (const tDevice *device = GetDevice(i); device && IntegerOf(device->DeviceMap(), -1) == pValue)
            return i;
    return -1;
}

int tDeviceList::ChildWithMapping(int pValue) const
{
    const tMappingIndex *index = MappingIndex();
    if (!index)
        return ScanForMapping(pValue);
    const auto first = index->First.constFind(pValue);
    if (first == index->First.cend())
        return -1;
    // A hit is read again from the device itself. If the value has moved on without a
    // notification, the index is dropped, the scan answers this call, and the next call builds
    // afresh.
    if (const tDevice *device = GetDevice(*first); device && IntegerOf(device->DeviceMap(), -1) == pValue)
        return *first;
    fMappingIndex.reset(); // changed unheard
    return ScanForMapping(pValue);
}

void tDeviceList::Clear()
{
    // Dropped on both sides of the inherited Clear: a lookup made while the items are being
    // cleared could build an index from a half-cleared list.
    fMappingIndex.reset();
    tKovObjectList::Clear();
    fMappingIndex.reset();
}

bool tDeviceList::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors)
{
    const bool result = tKovObjectList::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    // Dropped whatever the result, since a load that fails part way can already have changed
    // devices.
    fMappingIndex.reset();
    return result;
}

void tDeviceList::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    // Must come before the notification is passed on, so that a listener further up that looks up
    // a type gets the new values.
    fMappingIndex.reset();
    tKovObjectList::NotifyChange(pChangedObject, pUndoing, pRedoing);
}

tDevice *tDeviceList::GetDeviceWithMapping(int pValue) const
{
    // A value that no device carries arrives as position -1, so the null result rests on GetItem
    // having no item there.
    return GetDevice(ChildWithMapping(pValue));
}

tDevice *tDeviceList::GetDeviceWithMapping(const tKovMappedEnum *pMapping) const
{
    return pMapping ? GetDeviceWithMapping(IntegerOf(pMapping, -1)) : nullptr;
}

tDevice *tDeviceList::DeviceOfTypeOnLoop(int pType) const
{
    for (int i = 0; i < DeviceCount(); ++i)
        if (tDevice *device = GetDevice(i); device && device->TypeIDonLoop() == pType)
            return device;
    return nullptr;
}

void tDeviceList::ClearDeviceMappingFlags()
{
    for (int i = 0; i < DeviceCount(); ++i)
        if (tDevice *device = GetDevice(i))
            device->SetHasMapping(false);
}

bool tDeviceList::VerifyFields(const QString &pPrefix, QStringList &pErrors) const
{
    bool passed = true;
    for (int i = 0; i < DeviceCount(); ++i)
        if (const tDevice *device = GetDevice(i))
            passed = device->VerifyFields(pPrefix, pErrors) && passed;
    return passed;
}

// ---------------------------------------------------------------------------------
// tProtocol

tProtocol::tProtocol(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    fProtocolMap = NewChild<tKovMappedEnum>(QStringLiteral("Protocol Map"), this,
                                            cfg ? cfg->LoopProtocols() : nullptr);
    fDeviceMapVersion = NewChild<tKovTextProperty>(QStringLiteral("Device Map Version"), this);
    fDeviceClassList = NewChild<tKovEnumMapList>(QStringLiteral("Device Class List"), this);
    fDeviceMapList = NewChild<tDeviceMapList>(QStringLiteral("Device Map List"), this);
    // A tDevice takes the class list and the map list from its protocol as it is constructed, so
    // both have to exist before this list can hold a device.
    fDeviceList = NewChild<tDeviceList>(QStringLiteral("Device List"), this);
    fMaxDevicesOnLoop = NewChild<tKovIntegerProperty>(QStringLiteral("Max Devices On Loop"), this);
}

int tProtocol::MaxDevicesOnLoop() const
{
    return IntegerOf(fMaxDevicesOnLoop);
}

tSkelt4PgmCfg *tProtocol::PgmCfg() const
{
    return GetOwnerOfType<tSkelt4PgmCfg>();
}

tDevice *tProtocol::GetDeviceWithMapping(const tKovMappedEnum *pMapping) const
{
    return fDeviceList->GetDeviceWithMapping(pMapping);
}

tDevice *tProtocol::DeviceOfTypeOnLoop(int pType) const
{
    return fDeviceList->DeviceOfTypeOnLoop(pType);
}

QString tProtocol::TypeName(int pType) const
{
    for (int i = 0; i < fDeviceList->DeviceCount(); ++i)
        if (const tKovEnumMap *row = fDeviceMapList->GetMap(i); row && RowValue(row) == pType)
            return row->EnumName()->Value();
    return QString();
}

void tProtocol::FillDeviceClassStrings(TStringList &pList, bool pIncludeAll) const
{
    pList.Clear();
    // The "All" entry is added without a row, which corresponds to the null class that
    // FillDeviceButtons takes as no filter.
    if (pIncludeAll)
        pList.Add(Translate(QStringLiteral("All")));
    for (int i = 0; i < fDeviceClassList->ItemCount(); ++i) {
        tKovEnumMap *row = fDeviceClassList->GetMap(i);
        if (row && (!pIncludeAll || row->EnumVisible()->ValueAsBool()))
            pList.Add(row->EnumName()->Value(), row);
    }
}

void tProtocol::FillDeviceButtons(const tKovEnumMap *pDeviceClass, std::vector<tDeviceButton> &pButtons) const
{
    pButtons.clear();
    for (int i = 0; i < fDeviceMapList->ItemCount(); ++i) {
        const tKovEnumMap *row = fDeviceMapList->GetMap(i);
        // The walk goes over the map rows, so order and captions come from the map, and a row
        // without a device gets no button.
        tDevice *device = row ? fDeviceList->GetDeviceWithMapping(RowValue(row)) : nullptr;
        if (!device || !device->DeviceMap()->VisibleMap())
            continue;
        if (pDeviceClass && IntegerOf(device->DeviceClass(), -1) != RowValue(pDeviceClass))
            continue;
        // The image index is copied, so buttons filled before the icons are built keep -1 until
        // they are filled again.
        pButtons.push_back({row->EnumName()->Value(), device->ImageIndex(), device});
    }
}

// Works in two passes: the first marks one device for each row value, the second hands values
// without a device to unmarked devices. With rows 1, 2, 3 and devices carrying 1, 1, 3, devices 0
// and 2 are marked; row value 2 has no device, so device 1 gets it and the devices end as 1, 2, 3.
void tProtocol::CheckDeviceMappings()
{
    if (fDeviceList->Max() != fDeviceMapList->Max())
        fDeviceList->SetMax(fDeviceMapList->Max());
    fDeviceList->ClearDeviceMappingFlags();
    const int rows = fDeviceMapList->ItemCount();
    // Only the first device with a value is marked, so further devices with the same value count
    // as free.
    for (int i = 0; i < rows; ++i)
        if (tDevice *device = fDeviceList->GetDeviceWithMapping(RowValue(fDeviceMapList->GetMap(i))))
            device->SetHasMapping(true);
    int next = 0;
    for (int i = 0; i < rows; ++i) {
        const int value = RowValue(fDeviceMapList->GetMap(i));
        // Asked again for each row, because an assignment made earlier in this loop may already
        // cover the value.
        if (fDeviceList->ChildWithMapping(value) >= 0)
            continue;
        // The position only moves forward. A device that has just been given a value stays
        // unmarked, and the increment after the assignment is what keeps it from being chosen
        // twice.
        while (next < fDeviceList->DeviceCount() && fDeviceList->GetDevice(next)->HasMapping())
            ++next;
        if (next >= fDeviceList->DeviceCount())
            return;
        fDeviceList->GetDevice(next)->DeviceMap()->SetValueAsInt(value);
        ++next;
    }
}

bool tProtocol::VerifyFields(const QString &pPrefix, QStringList &pErrors) const
{
    return fDeviceList->VerifyFields(pPrefix, pErrors);
}

void tProtocol::Clear()
{
    tKovCompoundProperty::Clear();
    const tSkelt4PgmCfg *cfg = PgmCfg();
    // As with devices, the position in the list picks the map row, and 0 stands in when there is
    // none.
    fProtocolMap->SetValueAsInt(RowValueAt(cfg ? cfg->LoopProtocols() : nullptr, EntryPosition(this, -1), 0));
    fMaxDevicesOnLoop->SetValueAsInt(cDefaultMaxDevicesOnLoop);
}

// ---------------------------------------------------------------------------------
// tProtocolList

tProtocolList::tProtocolList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectList(pPropertyName, pOwner, &KovClassOf<tProtocol>())
{
}

tProtocol *tProtocolList::GetProtocol(int i) const
{
    return dynamic_cast<tProtocol *>(GetItem(i));
}

tProtocol *tProtocolList::GetLoopProtocol(int pValue) const
{
    for (int i = 0; i < ProtocolCount(); ++i)
        if (tProtocol *protocol = GetProtocol(i); protocol && IntegerOf(protocol->ProtocolMap(), -1) == pValue)
            return protocol;
    return nullptr;
}

tProtocol *tProtocolList::GetLoopProtocol(const tKovMappedEnum *pProtocol) const
{
    return pProtocol ? GetLoopProtocol(IntegerOf(pProtocol, -1)) : nullptr;
}

// Type values belong to a protocol, so two protocols may use the same one; the earlier protocol
// then supplies the device.
tDevice *tProtocolList::GetDeviceWithMapping(const tKovMappedEnum *pMapping) const
{
    for (int i = 0; i < ProtocolCount(); ++i)
        if (const tProtocol *protocol = GetProtocol(i))
            if (tDevice *device = protocol->GetDeviceWithMapping(pMapping))
                return device;
    return nullptr;
}

QString tProtocolList::GetName(int i) const
{
    if (!fLoopProtocols)
        return QStringLiteral("Protocol ") + QString::number(i);
    const tKovEnumMap *row = fLoopProtocols->GetMap(i);
    return row ? row->EnumName()->Value() : QString();
}

void tProtocolList::SetLoopProtocols(tKovEnumMapList *pLoopProtocols)
{
    // Stored first because the hook compares against it. Passing nullptr unbinds: a hook already
    // installed on the old map stays there but no longer matches.
    fLoopProtocols = pLoopProtocols;
    if (!pLoopProtocols)
        return;
    // The map's handler runs first. The hook outlives neither party's usefulness: it does
    // nothing once this list is gone or bound to another map.
    const tKovOnChange kept = pLoopProtocols->OnChange();
    // The hook can be called after this list is destroyed, so it holds a weak reference instead of
    // the bare pointer.
    TWeakRef<tProtocolList> self(this);
    pLoopProtocols->SetOnChange([kept, self, pLoopProtocols](tKovBaseProperty *pChanged) {
        if (kept)
            kept(pChanged);
        if (tProtocolList *list = self.Get(); list && list->fLoopProtocols == pLoopProtocols)
            list->FollowLoopProtocols();
    });
}

void tProtocolList::FollowLoopProtocols()
{
    // Changes that leave the map's length alone, such as a renamed row, do not touch the
    // protocols.
    if (fLoopProtocols && Max() != fLoopProtocols->Max())
        SetMax(fLoopProtocols->Max());
}

bool tProtocolList::VerifyFields(QStringList &pErrors) const
{
    bool passed = true;
    for (int i = 0; i < ProtocolCount(); ++i)
        if (const tProtocol *protocol = GetProtocol(i))
            passed = protocol->VerifyFields(GetName(i) + QLatin1Char(' '), pErrors) && passed;
    return passed;
}
