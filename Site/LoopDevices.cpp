#include "Site/LoopDevices.h"

#include "Definitions/DefinitionValues.h"
#include "Definitions/Protocols.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/KovError.h"
#include "Site/BrelmFile.h"
#include "Site/Loops.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <span>

tLoopDevices::tLoopDevices(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectList(pPropertyName, pOwner, &KovClassOf<tLoopDevice>())
{
    ChildArray()->SetClearRemovesChildren(true);
    // Exchanged devices exchange their index and location too (also when a swap is undone),
    // so that each address keeps both and only the device data moves.
    ChildArray()->SetOnSwapChild([this](int pFrom, int pTo) {
        tLoopDevice *first = LoopDevice(pFrom);
        tLoopDevice *second = LoopDevice(pTo);
        if (!first || !second)
            return;
        const QString index = first->Index();
        first->SetIndex(second->Index());
        second->SetIndex(index);
        const QString location = first->Location();
        first->SetLocation(second->Location());
        second->SetLocation(location);
    });
    fDeviceEditCurrent = NewChild<tKovFileRVXList>(QStringLiteral("Device List"), this);
    fDeviceEditCurrent->SetSaveWithFile(false);
}

// ---------------------------------------------------------------------------------
// Owners

tLoop *tLoopDevices::Loop() const
{
    return dynamic_cast<tLoop *>(Owner());
}

tBrelmNode *tLoopDevices::OwnerNode() const
{
    return GetOwnerOfType<tBrelmNode>();
}

tBrelmNodeList *tLoopDevices::NodeList() const
{
    return GetOwnerOfType<tBrelmNodeList>();
}

tBrelmFile *tLoopDevices::BrelmFile() const
{
    return GetOwnerOfType<tBrelmFile>();
}

int tLoopDevices::MaxDevicesOnCurrentLoop() const
{
    const tLoop *loop = Loop();
    return loop ? loop->MaxDevicesOnCurrentLoop() : 0;
}

// ---------------------------------------------------------------------------------
// Devices

tLoopDevice *tLoopDevices::LoopDevice(int i) const
{
    return ItemAs<tLoopDevice>(i);
}

tLoopDevice *tLoopDevices::GetLoopDevice(int i)
{
    if (i < 0 || i >= MaxDevicesOnCurrentLoop())
        return nullptr;
    if (i >= DeviceCount())
        SetMax(i);
    return LoopDevice(i);
}

int tLoopDevices::VisibleDeviceCount() const
{
    int count = 0;
    for (int i = 0; i < DeviceCount(); ++i)
        if (const tLoopDevice *device = LoopDevice(i); device && device->Fitted())
            ++count;
    return count;
}

int tLoopDevices::VisibleSubDeviceCount() const
{
    int count = 0;
    for (int i = 0; i < DeviceCount(); ++i)
        if (const tLoopDevice *device = LoopDevice(i); device && device->Fitted())
            count += device->SubDeviceCount();
    return count;
}

int tLoopDevices::SubDeviceCount() const
{
    int count = 0;
    for (int i = 0; i < DeviceCount(); ++i)
        if (const tLoopDevice *device = LoopDevice(i))
            count += device->SubDeviceCount();
    return count;
}

int tLoopDevices::GetVisibleLoopDeviceIndex(int i) const
{
    if (i < 0)
        return -1;
    for (int d = 0; d < DeviceCount(); ++d)
        if (const tLoopDevice *device = LoopDevice(d); device && device->Fitted() && i-- == 0)
            return d;
    return -1;
}

tLoopDevice *tLoopDevices::GetVisibleLoopDevice(int i) const
{
    return LoopDevice(GetVisibleLoopDeviceIndex(i));
}

int tLoopDevices::GetVisibleIndex(const tLoopDevice *pDevice) const
{
    if (!pDevice || !pDevice->Fitted())
        return -1;
    int visible = -1;
    for (int d = 0; d < DeviceCount(); ++d)
        if (const tLoopDevice *device = LoopDevice(d); device && device->Fitted()) {
            ++visible;
            if (device == pDevice)
                return visible;
        }
    return -1;
}

tLoopSubDevice *tLoopDevices::GetVisibleLoopSubDevice(int n) const
{
    if (n < 1)
        return nullptr;
    for (int d = 0; d < DeviceCount(); ++d) {
        const tLoopDevice *device = LoopDevice(d);
        if (!device || !device->Fitted())
            continue;
        if (n <= device->SubDeviceCount())
            return device->GetSubDevice(n);
        n -= device->SubDeviceCount();
    }
    return nullptr;
}

int tLoopDevices::GetVisibleSubDeviceIndex(const tLoopSubDevice *pSubDevice) const
{
    int before = 0;
    for (int d = 0; d < DeviceCount(); ++d) {
        const tLoopDevice *device = LoopDevice(d);
        if (!device || !device->Fitted())
            continue;
        if (pSubDevice && pSubDevice->Device() == device)
            return pSubDevice->Position() >= 1 && pSubDevice->Position() <= device->SubDeviceCount()
                       ? before + pSubDevice->Position()
                       : -1;
        before += device->SubDeviceCount();
    }
    return -1;
}

// ---------------------------------------------------------------------------------
// Names

namespace {

bool SameName(const QString &pFirst, const QString &pSecond)
{
    return pFirst.compare(pSecond, Qt::CaseInsensitive) == 0;
}

} // namespace

bool tLoopDevices::DuplicateDeviceName(const tLoopDevice *pDevice) const
{
    if (!pDevice)
        return false;
    const QString name = pDevice->ExpandedName();
    for (int d = 0; d < DeviceCount(); ++d)
        if (const tLoopDevice *device = LoopDevice(d); device && device != pDevice && SameName(device->ExpandedName(), name))
            return true;
    return false;
}

bool tLoopDevices::DuplicateSubDeviceName(const tLoopSubDevice *pSubDevice) const
{
    if (!pSubDevice)
        return false;
    const QString name = pSubDevice->ExpandedName();
    for (int d = 0; d < DeviceCount(); ++d) {
        const tLoopDevice *device = LoopDevice(d);
        for (int s = 1; device && s < device->SubDevices()->Count(); ++s)
            if (const tLoopSubDevice *sub = device->GetSubDevice(s);
                sub && sub != pSubDevice && SameName(sub->ExpandedName(), name))
                return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------
// A-Bus

tLoopDevice *tLoopDevices::DeviceWithABusSubdevice(int pIndex) const
{
    for (int d = 0; d < DeviceCount(); ++d)
        if (tLoopDevice *device = LoopDevice(d); device && device->FirstABusDevice() <= pIndex &&
                                                  pIndex <= device->FirstABusDevice() + device->ABusCount() - 1)
            return device;
    return nullptr;
}

// ---------------------------------------------------------------------------------
// tLoopExport (the definition fields' facts: LoopSubDevice.cpp)

tLoopExport::tLoopExport(const tLoopDevices *pDevices) : fDevices(pDevices)
{
    // The loop each device finds: the nearest one above the list.
    fLoop = pDevices ? pDevices->GetOwnerOfType<tLoop>() : nullptr;
    if (!fLoop)
        return;
    fABus = fLoop->LoopType() == ltA_Bus;
    fABusSubdevices = fLoop->LoopType() == ltA_Bus_Subdevices;
    fLoopAddress = fLoop->LoopAddress();
    fSubLoopAddress = fLoop->SubLoopAddress();
    fProtocol = fLoop->Protocol();
}

int tLoopExport::ABusAddressOf(const tLoopDevice *pDevice)
{
    // Counted on from the device asked before (tLoopDevices::ABusAddressOf counts from the
    // first device each time).
    for (int d = fNext; fDevices && d < fDevices->DeviceCount(); ++d) {
        const tLoopDevice *device = fDevices->LoopDevice(d);
        if (!device)
            break;
        if (device == pDevice) {
            fNext = d;
            return fAddress;
        }
        fAddress += device->SubdevicesAllocatedToGroups();
        fNext = d + 1;
    }
    // Asked out of order, or for a device the count does not reach: counted afresh.
    fNext = 0;
    fAddress = 1;
    return pDevice->ABusAddress();
}

const tDevice *tLoopExport::DeviceOf(const tLoopDevice *pDevice)
{
    const int mapping = IntegerOf(pDevice->DeviceMap(), -1);
    for (const auto &[value, type] : fTypes)
        if (value == mapping)
            return type;
    const tDevice *type = pDevice->DeviceIn(fProtocol);
    fTypes.emplace_back(mapping, type);
    return type;
}

int tLoopDevices::ABusAddressOf(const tLoopDevice *pDevice) const
{
    int address = 1;
    for (int d = 0; d < DeviceCount(); ++d) {
        const tLoopDevice *device = LoopDevice(d);
        if (!device || device == pDevice)
            break;
        address += device->SubdevicesAllocatedToGroups();
    }
    return address;
}

void tLoopDevices::ClearDevices()
{
    tKovObjectList::Clear();
}

void tLoopDevices::ClearDevicesExcept(const QSet<int> &pKept)
{
    const int last = pKept.isEmpty() ? -1 : *std::max_element(pKept.begin(), pKept.end());
    if (last < 0) {
        ClearDevices();
        return;
    }
    if (DeviceCount() > last + 1)
        SetMax(last);
    for (int d = 0; d < last; ++d)
        if (tLoopDevice *device = LoopDevice(d); device && !pKept.contains(d))
            device->Clear();
}

// ---------------------------------------------------------------------------------
// Records

namespace {

// Writing a device's lines reads small objects that lie scattered in memory, each reached
// through the one before it (the device, its sub-device list, the list's items, a
// sub-device, its field list, a field, the field's reference...): read in turn, every step
// waits for memory. So the devices ahead are asked for their objects a step at a time, each
// step one device nearer to the one written, and what a device reads has arrived when it
// is written. These are hints to the processor only: nothing is changed or kept.
void Fetch(const void *pAddress)
{
    __builtin_prefetch(pAddress);
}

// Every line of an object: the members read lie apart (an object of the model spans three to
// four lines).
template <class T>
void FetchWhole(const T *pObject)
{
    const char *bytes = reinterpret_cast<const char *>(pObject);
    for (std::size_t offset = 0; offset < sizeof(T); offset += 64)
        Fetch(bytes + offset);
    Fetch(bytes + sizeof(T) - 1);
}

// The block that holds the addresses of a list's items.
void FetchItems(const tKovObjectList *pList)
{
    const tKovObjectArrayHidden *array = pList->ChildArray();
    if (array && array->Count() > 0)
        Fetch(std::to_address(array->Children()->begin()));
}

// The steps, the last one for the device written next.
constexpr int cFetchSteps = 10;

// The devices ahead of the one written, each a step further than the one behind it, and
// what their steps have reached so far: the sub-devices and their fields, taken from the
// blocks that the step before fetched (a step does not walk down to them again). Those past
// the room kept here are not fetched.
class tDevicesAhead {
public:
    // pFields: the sub-devices' fields are read too.
    tDevicesAhead(const tKovItemsAs<tLoopDevice> &pDevices, bool pFields) : fDevices(pDevices), fFields(pFields) {}

    // The steps taken before the next device is written, device fWritten + 1 (the first
    // devices' steps come before any is written): step s for the device cFetchSteps - s
    // ahead of it. Each reads only what the step before fetched.
    void Steps()
    {
        ++fWritten;
        fSlot = fSlot + 1 == cFetchSteps ? 0 : fSlot + 1;
        if (tAhead *ahead = Enter(cFetchSteps))
            FetchWhole(ahead->Device);
        if (const tAhead *ahead = At(9)) {
            FetchWhole(ahead->Device->SubDevices());
            ahead->Device->DeviceMap()->FetchValueAhead(0);
        }
        if (const tAhead *ahead = At(8)) {
            FetchWhole(ahead->Device->SubDevices()->ChildArray());
            ahead->Device->DeviceMap()->FetchValueAhead(1);
        }
        if (const tAhead *ahead = At(7))
            FetchItems(ahead->Device->SubDevices());
        if (tAhead *ahead = At(6))
            TakeSubDevices(*ahead);
        if (const tAhead *ahead = At(5))
            for (const tLoopSubDevice *sub : ahead->SubDevices()) {
                FetchWhole(sub->Fields());
                sub->IOTypeProperty()->FetchValueAhead(0);
                sub->NameProperty()->FetchValueAhead(0);
            }
        if (const tAhead *ahead = At(4))
            for (const tLoopSubDevice *sub : ahead->SubDevices()) {
                sub->IOTypeProperty()->FetchValueAhead(1);
                if (fFields)
                    FetchWhole(sub->Fields()->ChildArray());
                else
                    sub->NameProperty()->FetchValueAhead(1);
            }
        if (!fFields)
            return; // the names read no fields
        if (const tAhead *ahead = At(3))
            for (const tLoopSubDevice *sub : ahead->SubDevices())
                FetchItems(sub->Fields());
        if (tAhead *ahead = At(2))
            TakeFields(*ahead);
        if (const tAhead *ahead = At(1))
            for (const tLoopSubDeviceField *field : ahead->Fields())
                field->FetchAhead(1);
    }

private:
    struct tAhead {
        const tLoopDevice *Device = nullptr;
        int SubDeviceCount = 0;
        int FieldCount = 0;
        std::array<const tLoopSubDevice *, 32> SubDeviceList;
        std::array<const tLoopSubDeviceField *, 128> FieldList;

        std::span<const tLoopSubDevice *const> SubDevices() const
        {
            return {SubDeviceList.data(), size_t(SubDeviceCount)};
        }
        std::span<const tLoopSubDeviceField *const> Fields() const { return {FieldList.data(), size_t(FieldCount)}; }
    };

    // The entry of the device pAhead after the one written next, which it takes now; nullptr
    // outside the list or without device.
    tAhead *Enter(int pAhead)
    {
        tAhead *ahead = Slot(pAhead);
        if (!ahead)
            return nullptr;
        ahead->Device = fDevices[fWritten + pAhead];
        ahead->SubDeviceCount = 0;
        ahead->FieldCount = 0;
        return ahead->Device ? ahead : nullptr;
    }
    // That device's entry when it has a device.
    tAhead *At(int pAhead)
    {
        tAhead *ahead = Slot(pAhead);
        return ahead && ahead->Device ? ahead : nullptr;
    }
    tAhead *Slot(int pAhead)
    {
        const int index = fWritten + pAhead;
        if (index < 0 || index >= fDevices.Count())
            return nullptr;
        const int slot = fSlot + pAhead;
        return &fAhead[size_t(slot >= cFetchSteps ? slot - cFetchSteps : slot)];
    }
    static void TakeSubDevices(tAhead &pAhead)
    {
        const tKovItemsAs<tLoopSubDevice> items = pAhead.Device->SubDevices()->Items();
        for (int i = 0; i < items.Count() && pAhead.SubDeviceCount < int(pAhead.SubDeviceList.size()); ++i)
            if (const tLoopSubDevice *sub = items[i]) {
                FetchWhole(sub);
                pAhead.SubDeviceList[size_t(pAhead.SubDeviceCount++)] = sub;
            }
    }
    static void TakeFields(tAhead &pAhead)
    {
        for (const tLoopSubDevice *sub : pAhead.SubDevices()) {
            const tKovItemsAs<tLoopSubDeviceField> fields = sub->Fields()->Items();
            for (int f = 0; f < fields.Count() && pAhead.FieldCount < int(pAhead.FieldList.size()); ++f)
                if (const tLoopSubDeviceField *field = fields[f]) {
                    field->FetchAhead(0);
                    pAhead.FieldList[size_t(pAhead.FieldCount++)] = field;
                }
        }
    }

    const tKovItemsAs<tLoopDevice> &fDevices;
    const bool fFields;
    // The device written next, and its entry's place: device fWritten + k (k from 1 to
    // cFetchSteps) has the entry (fSlot + k) mod cFetchSteps.
    int fWritten = -cFetchSteps - 1;
    int fSlot = 0;
    std::array<tAhead, cFetchSteps> fAhead;
};

// pWrite for every device of the list in turn, the devices ahead fetched on the way.
template <class F>
void ForDevicesFetchingAhead(const tLoopDevices *pDevices, bool pFields, F pWrite)
{
    const tKovItemsAs<tLoopDevice> devices = pDevices->Items();
    tDevicesAhead ahead(devices, pFields);
    for (int d = -cFetchSteps; d < devices.Count(); ++d) {
        ahead.Steps();
        if (d >= 0)
            if (const tLoopDevice *device = devices[d])
                pWrite(device);
    }
}

} // namespace

void tLoopDevices::ExportNamesFile(QStringList &pFile, tErrorList *pErrors) const
{
    tLoopExport loop(this);
    if (!loop.Valid())
        return;
    ForDevicesFetchingAhead(this, false,
                            [&](const tLoopDevice *pDevice) { pDevice->ExportNamesFile(pFile, pErrors, loop); });
}

void tLoopDevices::ExportDeviceFieldsFile(QStringList &pFile) const
{
    tLoopExport loop(this);
    if (!loop.Valid())
        return;
    ForDevicesFetchingAhead(this, true,
                            [&](const tLoopDevice *pDevice) { pDevice->ExportDeviceFieldsFile(pFile, loop); });
}

namespace {

// The device at the address in field 2, made when needed; an address the loop does not
// have is reported.
tLoopDevice *AddressedDevice(tLoopDevices *pDevices, const tRecordSetReader &pReader)
{
    int address = 0;
    if (!pReader.ReadNumber(2, address))
        return nullptr;
    tLoopDevice *device = address >= 1 ? pDevices->GetLoopDevice(address - 1) : nullptr;
    if (!device)
        pReader.AddError(2, pReader.Translate(QStringLiteral("Illegal Device Address")) + QLatin1Char(' ') +
                                QuotedString(pReader.Field(2)));
    return device;
}

// The device that holds the A-Bus number in field 2; one that none holds is reported.
tLoopDevice *ABusDevice(const tLoopDevices *pDevices, const tRecordSetReader &pReader, int &pNumber)
{
    if (!pReader.ReadNumber(2, pNumber))
        return nullptr;
    tLoopDevice *device = pDevices->DeviceWithABusSubdevice(pNumber);
    if (!device)
        pReader.AddError(2, pReader.Translate(QStringLiteral("Cannot find Device associated with this subdevice")));
    return device;
}

} // namespace

bool tLoopDevices::ImportNamesFile(const tRecordSetReader &pReader)
{
    if (pReader.Fields().Count() < 3) {
        pReader.AddError(2, pReader.Translate(QStringLiteral("Missing Field")));
        return true;
    }
    // Names are a fitted device's: a line for an address where none is fitted names nothing,
    // and makes no device there.
    int address = 0;
    if (!pReader.ReadNumber(2, address))
        return true;
    if (address < 1 || address > MaxDevicesOnCurrentLoop()) {
        pReader.AddError(2, pReader.Translate(QStringLiteral("Illegal Device Address")) + QLatin1Char(' ') +
                                QuotedString(pReader.Field(2)));
        return true;
    }
    tLoopDevice *device = address <= DeviceCount() ? LoopDevice(address - 1) : nullptr;
    if (!device || !device->Fitted()) {
        tLoopDevice::ReportNoDeviceToName(pReader);
        return false;
    }
    device->ImportNamesFile(pReader);
    return true;
}

void tLoopDevices::ImportSubloopNamesFile(const tRecordSetReader &pReader)
{
    if (pReader.Fields().Count() < 3) {
        pReader.AddError(2, pReader.Translate(QStringLiteral("Missing Field")));
        return;
    }
    int number = 0;
    if (tLoopDevice *device = ABusDevice(this, pReader, number))
        device->ImportSubloopNamesFile(number, pReader.Field(4));
}

void tLoopDevices::ImportDeviceFieldsFile(const tRecordSetReader &pReader)
{
    const tLoop *loop = Loop();
    int loopAddress = 0;
    if (!loop || !pReader.ReadNumber(1, loopAddress))
        return;
    if (loop->LoopType() == ltA_Bus) {
        if (loopAddress == loop->SubLoopAddress()) {
            int number = 0;
            if (tLoopDevice *device = ABusDevice(this, pReader, number))
                device->ImportSubDeviceFieldsFile(pReader);
            return;
        }
        if (loopAddress != loop->LoopAddress()) {
            pReader.AddError(1, pReader.Translate(QStringLiteral("Device Fields Unexpected Loop Address")));
            return;
        }
    }
    tLoopDevice *device = AddressedDevice(this, pReader);
    if (!device)
        return;
    const tDevice *former = device->Device();
    device->ImportDeviceFieldsFile(pReader, loopAddress);
    // The System loop's devices carry the names the node type gives its own devices: one
    // that is now of another type would show the name of the device that stood there.
    if (const tDevice *type = device->Device(); type && type != former && loop->LoopType() == ltSystem)
        device->SetName(type->TypeName());
}

// ---------------------------------------------------------------------------------
// Cells

tDeviceEditMode tLoopDevices::DeviceEditMode() const
{
    const tBrelmFile *site = BrelmFile();
    return site ? site->DeviceEditMode() : demNotDefined;
}

int tLoopDevices::CellCount() const
{
    switch (DeviceEditMode()) {
    case demDevices: return MaxDevicesOnCurrentLoop();
    case demDeviceEntries: return VisibleDeviceCount();
    case demSubDeviceEntries: return VisibleSubDeviceCount();
    default: return 0;
    }
}

tLoopDevice *tLoopDevices::CellDevice(int n) const
{
    switch (DeviceEditMode()) {
    case demDevices: return LoopDevice(n - 1);
    case demDeviceEntries: return GetVisibleLoopDevice(n - 1);
    case demSubDeviceEntries: {
        const tLoopSubDevice *sub = GetVisibleLoopSubDevice(n);
        return sub ? sub->Device() : nullptr;
    }
    default: return nullptr;
    }
}

tLoopSubDevice *tLoopDevices::CellSubDevice(int n) const
{
    if (DeviceEditMode() == demSubDeviceEntries)
        return GetVisibleLoopSubDevice(n);
    const tLoopDevice *device = CellDevice(n);
    return device ? device->GetSubDevice(0) : nullptr;
}

int tLoopDevices::GetCellIcon(int n) const
{
    const tDeviceEditMode mode = DeviceEditMode();
    if (mode == demNotDefined || n < 1 || n > CellCount())
        return -1;
    if (mode == demSubDeviceEntries) {
        const tLoopSubDevice *sub = GetVisibleLoopSubDevice(n);
        return sub ? sub->CustomImageIndex() : -1;
    }
    const tLoopDevice *device = CellDevice(n);
    if (!device)
        return mode == demDevices ? 0 : -1;
    return device->CustomImageIndex();
}

QString tLoopDevices::GetCellText(int n) const
{
    if (n < 1 || n > CellCount())
        return QString();
    switch (DeviceEditMode()) {
    case demDevices: return QString::number(n);
    case demDeviceEntries: {
        const tLoopDevice *device = GetVisibleLoopDevice(n - 1);
        return device ? device->Location() : QString();
    }
    case demSubDeviceEntries: {
        const tLoopSubDevice *sub = GetVisibleLoopSubDevice(n);
        return sub && sub->Device() ? sub->Device()->Location() + QLatin1Char('.') + QString::number(sub->Position())
                                    : QString();
    }
    default: return QString();
    }
}

bool tLoopDevices::GetCellLocked(int n) const
{
    if (DeviceEditMode() != demDevices)
        return false;
    const tLoopDevice *device = LoopDevice(n - 1);
    return device && device->Locked();
}

bool tLoopDevices::GetCellFree(int n) const
{
    if (DeviceEditMode() != demDevices || n < 1 || n > CellCount())
        return false;
    const tLoopDevice *device = LoopDevice(n - 1);
    return !device || device->IOType() == sdt_Not_Fitted;
}

// ---------------------------------------------------------------------------------
// Selection

void tLoopDevices::SetSelection(const tRVXList &pSelection)
{
    fDeviceEditCurrent->SetValue(pSelection.Text());
}

void tLoopDevices::WriteSelection(const tRVXList &pSelection, bool pUndoing)
{
    // Within an undo the change goes to the redo history by itself; pUndoing tells only
    // that the caller is part of one.
    Q_UNUSED(pUndoing);
    SetSelection(pSelection);
}

QList<tLoopDevice *> tLoopDevices::SelectedDevices() const
{
    QList<tLoopDevice *> devices;
    const tDeviceEditMode mode = DeviceEditMode();
    for (int n : Selection()) {
        tLoopDevice *device = mode == demDevices          ? LoopDevice(n - 1)
                              : mode == demDeviceEntries   ? GetVisibleLoopDevice(n - 1)
                              : mode == demSubDeviceEntries ? CellDevice(n)
                                                            : nullptr;
        if (device && !devices.contains(device))
            devices.append(device);
    }
    std::sort(devices.begin(), devices.end(),
              [](const tLoopDevice *a, const tLoopDevice *b) { return a->Position() < b->Position(); });
    return devices;
}

bool tLoopDevices::AllSelectedDevicesSame() const
{
    const QList<tLoopDevice *> devices = SelectedDevices();
    for (const tLoopDevice *device : devices)
        if (IntegerOf(device->DeviceMap(), -1) != IntegerOf(devices.first()->DeviceMap(), -1))
            return false;
    return true;
}

QList<tLoopSubDevice *> tLoopDevices::EditedSubDevices(int pTab) const
{
    QList<tLoopSubDevice *> items;
    switch (DeviceEditMode()) {
    case demDeviceEntries:
        for (const tLoopDevice *device : SelectedDevices())
            if (tLoopSubDevice *sub = device->GetSubDevice(pTab))
                items.append(sub);
        break;
    case demSubDeviceEntries:
        for (int n : Selection())
            if (tLoopSubDevice *sub = GetVisibleLoopSubDevice(n))
                items.append(sub);
        break;
    default: break;
    }
    return items;
}

void tLoopDevices::AdjustRangeToExcludeEmptyDevices(bool pUndoing)
{
    tRVXList visible;
    for (int n : Selection())
        if (const int index = GetVisibleIndex(LoopDevice(n - 1)); index >= 0)
            visible.Include(index + 1);
    WriteSelection(visible, pUndoing);
}

void tLoopDevices::AdjustRangeToIncludeEmptyDevices(bool pUndoing)
{
    tRVXList addresses;
    for (int n : Selection())
        if (const tLoopDevice *device = GetVisibleLoopDevice(n - 1))
            addresses.Include(device->LoopAddress());
    WriteSelection(addresses, pUndoing);
}

void tLoopDevices::ExpandRange(bool pUndoing)
{
    tRVXList subDevices;
    for (int n : Selection())
        if (const tLoopDevice *device = GetVisibleLoopDevice(n - 1))
            for (int s = 1; s <= device->SubDeviceCount(); ++s)
                if (const int index = GetVisibleSubDeviceIndex(device->GetSubDevice(s)); index >= 1)
                    subDevices.Include(index);
    WriteSelection(subDevices, pUndoing);
}

void tLoopDevices::ContractRange(bool pUndoing)
{
    tRVXList devices;
    for (int n : Selection())
        if (const tLoopSubDevice *sub = GetVisibleLoopSubDevice(n))
            if (const int index = GetVisibleIndex(sub->Device()); index >= 0)
                devices.Include(index + 1);
    WriteSelection(devices, pUndoing);
}

// ---------------------------------------------------------------------------------
// Editing

void tLoopDevices::SetGroupUndoActive(bool pActive)
{
    if (tBrelmFile *site = BrelmFile(); site && site->UndoRedo())
        site->UndoRedo()->SetGroupUndoActive(pActive);
}

QStringList tLoopDevices::Contents(tLoopDevice *pDevice)
{
    QStringList lines;
    pDevice->CopyToClipboard(lines, false, 0);
    // The block's opening line names its place.
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines;
}

void tLoopDevices::SwapDevices(int pDev1, int pDev2)
{
    if (pDev1 == pDev2 || !LoopDevice(pDev1) || !LoopDevice(pDev2))
        return;
    // A locked device is the panel's own at its address (the node type's fixed devices of
    // the System loop): it may not be replaced there, nor take another address.
    if (LoopDevice(pDev1)->Locked() || LoopDevice(pDev2)->Locked())
        throw EKovError(Translate(QStringLiteral("Locked devices cannot be moved")));
    // Places that hold the same (two empty places) exchange nothing.
    if (Contents(LoopDevice(pDev1)) == Contents(LoopDevice(pDev2)))
        return;
    const tBrelmFile *site = BrelmFile();
    const tUndoGroup group(site ? site->UndoRedo() : nullptr);
    SwapChild(pDev1, pDev2);
}

int tLoopDevices::PlaceDeviceType(int pFirst, int pLast, tDevice *pDevice,
                                  const std::function<bool(tLoopDevice *pTarget)> &pConfirm)
{
    const tBrelmFile *site = BrelmFile();
    const tUndoGroup group(site ? site->UndoRedo() : nullptr);
    int placed = 0;
    for (int address = std::min(pFirst, pLast); address <= std::max(pFirst, pLast); ++address) {
        tLoopDevice *device = GetLoopDevice(address - 1);
        if (!device || device->Locked() || (pConfirm && !pConfirm(device)))
            continue;
        device->SetDevice(pDevice);
        ++placed;
    }
    return placed;
}

void tLoopDevices::RefreshEditors()
{
    if (fOnRefreshEditors)
        fOnRefreshEditors(this);
}

void tLoopDevices::OnCompleteUndo()
{
    RefreshEditors();
    tKovObjectList::OnCompleteUndo();
}

void tLoopDevices::OnCompleteRedo()
{
    RefreshEditors();
    tKovObjectList::OnCompleteRedo();
}

void tLoopDevices::Clear()
{
    // The device edit mode is the main window's: clearing a loop leaves it as it is.
    tKovObjectList::Clear();
}
