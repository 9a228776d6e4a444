/*
 * Holds the device loops of a panel node and the list that numbers, fills, writes and shows them.
 * The first two places of the list belong to the System and A-Bus loops, and the normal loops
 * follow from index 2. A loop's type, together with the node's type, decides its protocol, its
 * fixed devices and whether it is shown and written. Lines that are read go by loop address to a
 * loop's devices, and a device-field line may fit missing normal loops on the way. The tab bar and
 * details grid are rebuilt from the list, under flags that keep a rebuild from passing as a user's
 * change.
 */
#include "Site/Loops.h"

#include "Definitions/DefinitionValues.h"
#include "Definitions/NodalInfo.h"
#include "Definitions/PgmCfg.h"
#include "Definitions/Protocols.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Property/RangeList.h"
#include "Lib/Property/RecordLine.h"
#include "Site/RecordLines.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/ModalExec.h"
#include "Site/BrelmFile.h"

#include <QHash>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabBar>

// ---------------------------------------------------------------------------------
// Addresses

int MaxLoopsPerPanel()
{
    // The definition document's default.
    constexpr int cDefaultMaxLoops = 8;
    // Without a program configuration the default stands in, so the addresses derived from this
    // number exist even before a definition document is there.
    const tSkelt4PgmCfg *cfg = PgmCfg();
    return cfg ? cfg->MaxLoopsPerPanel() : cDefaultMaxLoops;
}

// The special loops are numbered directly after the highest normal loop address. With the default
// of 8 the System loop is 9, the A-Bus loop 10 and the A-Bus sub-devices 11, so a change of the
// maximum moves all three; tLoopList::SetFixedAddresses brings stored loops back in step.
int SystemLoopAddress()
{
    return MaxLoopsPerPanel() + 1;
}

int ABusLoopAddress()
{
    return MaxLoopsPerPanel() + 2;
}

int ABusSubLoopAddress()
{
    return MaxLoopsPerPanel() + 3;
}

namespace {

} // namespace

// ---------------------------------------------------------------------------------
// tLoop

tLoop::tLoop(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    fLoopAddress = NewChild<tKovIntegerProperty>(QStringLiteral("Loop Address"), this);
    fSubLoopAddress = NewChild<tKovIntegerProperty>(QStringLiteral("Subloop Address"), this);
    fLoopName = NewChild<tKovTextProperty>(QStringLiteral("Loop Name"), this);
    // The length limit comes from the configuration; without one the name keeps the property's own
    // limit.
    if (const tSkelt4PgmCfg *cfg = PgmCfg())
        fLoopName->SetMaxLen(cfg->MaxLoopNameLen());
    fLoopDevices = NewChild<tLoopDevices>(QStringLiteral("Loop Devices"), this);
}

int tLoop::LoopAddress() const
{
    return IntegerOf(fLoopAddress);
}

int tLoop::SubLoopAddress() const
{
    return IntegerOf(fSubLoopAddress);
}

// The type has to be stored before the devices are cleared: ClearDevices reloads the fixed
// devices, and LoadFixedDevices does so for ltSystem alone. The other way round, a loop turning
// into the System loop would stay without them. Setting the type a loop already has still empties
// its devices.
void tLoop::SetLoopType(tLoopType pType)
{
    fLoopType1 = pType;
    ClearDevices();
}

tLoopList *tLoop::LoopList() const
{
    return GetOwnerOfType<tLoopList>();
}

tBrelmNode *tLoop::NodeParent() const
{
    return GetOwnerOfType<tBrelmNode>();
}

// The loop's own name wins. Without one the name is made from type and address, such as "Loop 3"
// for a normal loop at address 3, so it follows a change of address. A loop of type
// ltA_Bus_Subdevices without a name gives an empty text.
QString tLoop::VisibleName() const
{
    if (!LoopName().isEmpty())
        return LoopName();
    switch (fLoopType1) {
    case ltSystem: return Translate(QStringLiteral("System"));
    case ltA_Bus: return Translate(QStringLiteral("A-Bus"));
    case ltNormal: return Translate(QStringLiteral("Loop")) + QLatin1Char(' ') + QString::number(LoopAddress());
    case ltA_Bus_Subdevices: return QString();
    }
    return QString();
}

QString tLoop::GetExpandedName(const QString &pText) const
{
    if (!pText.contains(QLatin1Char('<'))) // only placeholders are expanded
        return pText;
    // The loop fills in its own placeholder first and hands the result to the node for the rest. A
    // loop outside a node returns the text with the node's placeholders still in it.
    const QString text = ExpandPlaceholder(pText, 'l', QString::number(LoopAddress()));
    const tBrelmNode *node = NodeParent();
    return node ? node->GetExpandedName(text) : text;
}

// System and A-Bus protocols are fixed by the configuration, while a normal loop takes the one
// chosen in its node's settings. This is why a protocol change of the node touches normal loops
// alone. The result is nullptr while the source is not there yet, and callers have to expect that.
tKovMappedEnum *tLoop::LoopProtocol() const
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    switch (fLoopType1) {
    case ltSystem: return cfg ? cfg->SystemDevicesLoopProtocol() : nullptr;
    case ltA_Bus: return cfg ? cfg->ABusDevicesLoopProtocol() : nullptr;
    case ltNormal: {
        // The node's settings are made after its loops.
        const tBrelmNode *node = NodeParent();
        return node && node->GeneralProperties() ? node->GeneralProperties()->LoopProtocol()->LoopProtocol() : nullptr;
    }
    case ltA_Bus_Subdevices: return nullptr;
    }
    return nullptr;
}

// Looks up the protocol that belongs to LoopProtocol's value. It is nullptr without a
// configuration or a chosen value; the methods here then report 0 devices, no classes and no
// buttons.
tProtocol *tLoop::Protocol() const
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    const tKovMappedEnum *protocol = LoopProtocol();
    return cfg && protocol ? cfg->ProtocolList()->GetLoopProtocol(protocol) : nullptr;
}

int tLoop::MaxDevicesOnCurrentLoop() const
{
    const tProtocol *protocol = Protocol();
    return protocol ? protocol->MaxDevicesOnLoop() : 0;
}

// Decides both whether the loop gets a tab and whether its names and device fields are exported. A
// normal loop can be in the list and yet not be shown: with a node type of 2 loops, the loop at
// address 3 stays but is neither displayed nor written. Without a node type the System loop alone
// is shown.
bool tLoop::Shown() const
{
    const tBrelmNode *node = NodeParent();
    const tNodalType *type = node ? node->NodalType() : nullptr;
    switch (fLoopType1) {
    case ltSystem: return true;
    case ltA_Bus: return type && type->ShowA_Bus();
    case ltNormal: return type && LoopAddress() >= 1 && LoopAddress() <= type->MaxLoops();
    case ltA_Bus_Subdevices: return false;
    }
    return false;
}

// An emptied System loop gets the fixed devices of its node type back at once; for the other loop
// types LoadFixedDevices returns without doing anything.
void tLoop::ClearDevices()
{
    fLoopDevices->ClearDevices();
    LoadFixedDevices();
}

// Sorts the lines of a device-field set by loop before they are imported, so that a loop can be
// compared with what is about to be read. Reading begins after the line at pOpening and ends at
// the closing line or at the end of the file. Fields 0 to 3 are taken as record, loop address,
// device address and type number.
tDeviceFieldsSetLines::tDeviceFieldsSetLines(const QStringList &pFile, int pOpening)
{
    tInfiniteStringList fields;
    const QString record = QString::number(int(br_DeviceFields));
    for (int i = pOpening + 1; i < pFile.size(); ++i) {
        const QString &line = pFile[i];
        SplitRecordLine(line, fields);
        if (IsClosingLine(fields))
            break;
        const QString loopField = fields.Strings(1);
        // Grouped by the field's text, not its number, and without a check of the record:
        // LoopsWrittenAlike compares these lines as text, so a faulty line must count as a
        // difference too.
        fLinesByLoopField[loopField].append(line.trimmed());
        bool loopOk = false, addressOk = false, typeOk = false;
        const int loopAddress = loopField.toInt(&loopOk);
        const int address = fields.Strings(2).toInt(&addressOk);
        const int typeID = fields.Strings(3).toInt(&typeOk);
        // An unreadable type number is kept as an empty optional, which tells "a line is there,
        // but its type is unknown" from "no line". If two lines name the same address, the later
        // one replaces the earlier.
        if (fields.Strings(0) == record && loopOk && addressOk)
            fTypes[loopAddress].insert(address, typeOk ? std::optional<int>(typeID) : std::nullopt);
    }
}

const QHash<int, std::optional<int>> &tDeviceFieldsSetLines::TypesOnLoop(int pLoopAddress) const
{
    // The result is a reference, so a loop without lines needs an empty hash that outlives the
    // call. A reference to a found entry is valid only as long as this object.
    static const QHash<int, std::optional<int>> cNone;
    const auto found = fTypes.constFind(pLoopAddress);
    return found != fTypes.cend() ? *found : cNone;
}

// Clears the loop for a set about to be read, but spares the devices that the set gives the same
// type at the same address, so they need not be built again. Returns the loop addresses of the
// devices given up that were placed in, or activated by, some object, for the caller to report; a
// device without such links is dropped without mention.
QString tLoop::ClearDevicesNotKeptBy(const tDeviceFieldsSetLines &pSet)
{
    const tProtocol *protocol = Protocol();
    const QHash<int, std::optional<int>> &typeNumbers = pSet.TypesOnLoop(LoopAddress());
    // Gives nullptr for an address without a line, an unreadable type number or a loop without a
    // protocol. It is compared with a type that is not null, so in these cases the device is not
    // kept.
    auto typeAt = [&](int pAddress) -> const tDevice * {
        const auto found = typeNumbers.constFind(pAddress);
        return found != typeNumbers.cend() && *found && protocol ? protocol->DeviceOfTypeOnLoop(**found) : nullptr;
    };
    QSet<int> kept;
    tRVXList lost;
    for (int d = 0; d < fLoopDevices->DeviceCount(); ++d) {
        const tLoopDevice *device = fLoopDevices->LoopDevice(d);
        const tDevice *type = device ? device->Device() : nullptr;
        if (!type)
            continue;
        if (typeAt(device->LoopAddress()) == type) {
            // kept holds indexes in the device list, while lost holds loop addresses. The two
            // differ by one: the device at address 5 has index 4.
            kept.insert(d);
            continue;
        }
        // The links are looked up before anything is cleared, because afterwards the device could
        // no longer tell which objects it had.
        const tLoopDevice::tObjects objects = device->Objects();
        if (std::any_of(objects.First.begin(), objects.First.end(), [](const auto *o) { return o != nullptr; }))
            lost.Include(device->LoopAddress());
    }
    // With nothing to spare, the plain clearing does the whole job, fixed devices included.
    if (kept.isEmpty()) {
        ClearDevices();
        return lost.Text();
    }
    fLoopDevices->ClearDevicesExcept(kept);
    // Devices that were cleared may be fixed ones, so these are loaded again; the spared ones are
    // passed along to be left as they are.
    LoadFixedDevices(kept);
    // An A-Bus channel is in a group when the set has a line for it.
    if (fLoopType1 == ltA_Bus)
        for (const int d : kept)
            if (tLoopDevice *device = fLoopDevices->LoopDevice(d))
                device->ResetChannelGroups();
    return lost.Text();
}

// Brings the System loop in line with the fixed devices of the node's present type, for instance
// after that type has changed. Devices that the new type also has at the same address are spared,
// with their links. Returns the addresses whose links were lost, or an empty text for another loop
// type or a node without a type.
QString tLoop::TakeUpFixedDevices()
{
    const tBrelmNode *node = NodeParent();
    const tNodalType *type = node ? node->NodalType() : nullptr;
    if (fLoopType1 != ltSystem || !type)
        return QString();
    // The type's lines as lines of this loop, whatever loop address they carry.
    QStringList lines;
    // The lines must carry this loop's address, since ClearDevicesNotKeptBy looks them up by it.
    // With a maximum of 8, field 1 becomes 9 in each data line, while the BEGIN and END lines keep
    // theirs so that the set is still recognised.
    const QString loopField = QString::number(LoopAddress());
    for (const QString &line : type->FixedDeviceParameters()->Lines()) {
        QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() > 1 && fields[1].trimmed().compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) != 0 &&
            fields[1].trimmed().compare(QLatin1String("END"), Qt::CaseInsensitive) != 0)
            fields[1] = loopField;
        lines.append(fields.join(QLatin1Char(',')));
    }
    return ClearDevicesNotKeptBy(tDeviceFieldsSetLines(lines, 0));
}

// Fills the System loop from the node type's catalogue lines: device fields first, then names,
// then the locks. pKept holds the indexes of devices that all three steps leave alone. Without a
// node or a node type nothing is loaded, and the devices are not locked either.
void tLoop::LoadFixedDevices(const QSet<int> &pKept)
{
    if (fLoopType1 != ltSystem)
        return;
    const tBrelmNode *node = NodeParent();
    const tNodalType *type = node ? node->NodalType() : nullptr;
    if (!type)
        return;
    ImportFixedDeviceFields(type->FixedDeviceParameters()->Lines(), pKept);
    ImportFixedDeviceNames(type->FixedDeviceNames()->Lines(), pKept);
    LockDevices(pKept);
}

// Locks the loop's devices outside pKept, including those for which the catalogue has no line. A
// spared device keeps the lock state it had.
void tLoop::LockDevices(const QSet<int> &pKept)
{
    for (int d = 0; d < fLoopDevices->DeviceCount(); ++d)
        if (tLoopDevice *device = fLoopDevices->LoopDevice(d); device && !pKept.contains(d))
            device->SetLocked(true);
}

// Walks a catalogue set and hands each line to pRead together with the device it names. Field 2 is
// the device address counted from 1, so a line for address 5 goes to index 4 and is skipped when
// pKept contains 4. Lines with an unreadable address, or one for which there is no device, are
// passed over.
template <class R>
void tLoop::ReadFixedLines(const QStringList &pLines, const QSet<int> &pKept, R pRead)
{
    // The catalogue's lines go to no error list; the first line opens the set.
    int index = 1;
    tRecordSetReader reader(pLines, index, nullptr, nullptr, this);
    while (reader.NextDataLine()) {
        bool ok = false;
        const int address = reader.Field(2).toInt(&ok);
        if (ok && pKept.contains(address - 1))
            continue;
        if (tLoopDevice *device = ok ? fLoopDevices->GetLoopDevice(address - 1) : nullptr)
            pRead(device, reader);
    }
}

void tLoop::ImportFixedDeviceFields(const QStringList &pLines, const QSet<int> &pKept)
{
    ReadFixedLines(pLines, pKept, [this](tLoopDevice *pDevice, const tRecordSetReader &pReader) {
        // The loop's own address is passed along, so it has to be set before the fixed devices are
        // loaded; tLoopList::Clear keeps to that order.
        pDevice->ImportDeviceFieldsFile(pReader, LoopAddress());
    });
}

void tLoop::ImportFixedDeviceNames(const QStringList &pLines, const QSet<int> &pKept)
{
    ReadFixedLines(pLines, pKept,
                   [](tLoopDevice *pDevice, const tRecordSetReader &pReader) { pDevice->ImportNamesFile(pReader); });
}

void tLoop::FillDeviceClassStrings(TStringList &pList, bool pIncludeAll) const
{
    if (const tProtocol *protocol = Protocol())
        protocol->FillDeviceClassStrings(pList, pIncludeAll);
    else
        pList.Clear();
}

void tLoop::FillDeviceButtons(const tKovEnumMap *pClass, std::vector<tDeviceButton> &pButtons) const
{
    pButtons.clear();
    if (const tProtocol *protocol = Protocol())
        protocol->FillDeviceButtons(pClass, pButtons);
}

void tLoop::Clear()
{
    tKovCompoundProperty::Clear();
    // Set directly and not through SetLoopType, which would clear the devices a second time. The
    // special loops lose their type here, so tLoopList::Clear has to give it to them again.
    fLoopType1 = ltNormal;
}

// ---------------------------------------------------------------------------------
// tLoopList

tLoopList::tLoopList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectList(pPropertyName, pOwner, &KovClassOf<tLoop>())
{
    // Clearing the list takes the loops out of it instead of emptying them in place; Clear then
    // makes the first two anew.
    ChildArray()->SetClearRemovesChildren(true);
}

// ---------------------------------------------------------------------------------
// tLoopList: device placement

namespace {

// The object of pKind that pSubDevice is placed in; nullptr for another kind.
const tKovBaseProperty *PlacedIn(const tLoopSubDevice *pSubDevice, tLoopFieldPointerTypeEnum pKind)
{
    switch (pKind) {
    case lf_Zone:
        return pSubDevice->Zone();
    case lf_Input:
        return pSubDevice->InputGroup();
    case lf_Output:
        return pSubDevice->OutputGroup();
    default:
        return nullptr;
    }
}

} // namespace

// The common walk over the sub-devices of fitted devices, in the order loop, device, sub-device.
// Loops are visited whether shown or not. The predicate is called once for each sub-device, which
// lets WaitingNumbers use this as a plain visitor by returning false.
QList<tPlacedSubDevice> tLoopList::SubDevicesWhere(const std::function<bool(const tLoopSubDevice *)> &pTest) const
{
    QList<tPlacedSubDevice> placed;
    for (int l = 0; l < LoopCount(); ++l) {
        const tLoop *loop = GetLoop(l);
        const tLoopDevices *devices = loop ? loop->LoopDevices() : nullptr;
        for (int d = 0; devices && d < devices->DeviceCount(); ++d) {
            const tLoopDevice *device = devices->LoopDevice(d);
            if (!device || !device->Fitted())
                continue;
            for (int s = 0; s < device->SubDevices()->Count(); ++s) {
                tLoopSubDevice *sub = device->GetSubDevice(s);
                if (sub && pTest(sub))
                    placed.append({sub, loop->LoopAddress(), device->LoopAddress(), sub->Position(),
                                   sub->DeviceImage(), sub->ExpandedName()});
            }
        }
    }
    return placed;
}

QList<tPlacedSubDevice> tLoopList::SubDevicesPlacedIn(const tKovBaseProperty *pObject,
                                                      tLoopFieldPointerTypeEnum pKind) const
{
    // A null object must not reach the comparison: PlacedIn gives nullptr for a sub-device that is
    // placed nowhere, and all of those would match.
    if (!pObject)
        return {};
    return SubDevicesWhere([&](const tLoopSubDevice *pSub) { return PlacedIn(pSub, pKind) == pObject; });
}

// ag_Fault selects the fault group; another value of pGroup selects the disablement group. The
// null check is needed for the same reason as in SubDevicesPlacedIn: sub-devices without a group
// would match.
QList<tPlacedSubDevice> tLoopList::SubDevicesActivatedBy(const tKovBaseProperty *pObject,
                                                         tActivationGroup pGroup) const
{
    if (!pObject)
        return {};
    return SubDevicesWhere([&](const tLoopSubDevice *pSub) {
        return (pGroup == ag_Fault ? pSub->FaultGroup() : pSub->DisablementGroup()) == pObject;
    });
}

// Places a sub-device in a zone or group if it can take one. A zone needs zone support; an input
// or output group needs the matching direction and a field of the I/O group style. Returns false,
// with nothing changed, for an object that is no sub-device, a kind that does not fit or an
// unknown kind.
bool tLoopList::PlaceSubDevice(TObject *pSubDevice, tKovBaseProperty *pObject, tLoopFieldPointerTypeEnum pKind)
{
    auto *sub = dynamic_cast<tLoopSubDevice *>(pSubDevice);
    if (!sub)
        return false;
    switch (pKind) {
    case lf_Zone:
        if (!sub->SupportsZones())
            return false;
        sub->SetZone(pObject);
        return true;
    case lf_Input:
        if (sub->IOType() != sdt_Input || !sub->HasFieldOfStyle(es_IO_Group))
            return false;
        sub->SetInputGroup(pObject);
        return true;
    case lf_Output:
        if (sub->IOType() != sdt_Output || !sub->HasFieldOfStyle(es_IO_Group))
            return false;
        sub->SetOutputGroup(pObject);
        return true;
    default:
        return false;
    }
}

QString tLoopList::SubDeviceName(const TObject *pSubDevice) const
{
    const auto *sub = dynamic_cast<const tLoopSubDevice *>(pSubDevice);
    return sub ? sub->ExpandedName() : QString();
}

tLoopList::~tLoopList()
{
    // The connection's context is the tab bar, not this list. If the bar outlives the list, its
    // next tab change would otherwise call into a destroyed object.
    QObject::disconnect(fTabConnection);
}

tLoop *tLoopList::GetLoop(int i) const
{
    return ItemAs<tLoop>(i);
}

tLoop *tLoopList::ActiveLoop() const
{
    return GetLoop(ActiveChild());
}

// A loop that is not in the list, nullptr included, leaves the active loop as it is.
void tLoopList::SetActiveLoop(tLoop *pLoop)
{
    const int index = ChildArray()->IndexOf(pLoop);
    if (index >= 0)
        SetActiveChild(index);
}

tBrelmNode *tLoopList::OwnerAsNode() const
{
    return dynamic_cast<tBrelmNode *>(Owner());
}

// Matches either address of a loop, and the first loop in list order wins. Where a loop's own
// address must take precedence, use LoopAtAddress first and LoopAtSubLoopAddress after it, as the
// import does. Returns -1 if no loop matches.
int tLoopList::GetLoopIndexWithAddress(int pAddress) const
{
    for (int i = 0; i < LoopCount(); ++i)
        if (const tLoop *loop = GetLoop(i); loop && (loop->LoopAddress() == pAddress || loop->SubLoopAddress() == pAddress))
            return i;
    return -1;
}

tLoop *tLoopList::LoopAtAddress(int pAddress) const
{
    for (int i = 0; i < LoopCount(); ++i)
        if (tLoop *loop = GetLoop(i); loop && loop->LoopAddress() == pAddress)
            return loop;
    return nullptr;
}

tLoop *tLoopList::LoopAtSubLoopAddress(int pAddress) const
{
    for (int i = 0; i < LoopCount(); ++i)
        if (tLoop *loop = GetLoop(i); loop && loop->SubLoopAddress() == pAddress)
            return loop;
    return nullptr;
}

int tLoopList::NormalLoopCount() const
{
    // The first two places are the System and A-Bus loops. The rest is capped by the node type:
    // with 6 loops in the list and a type of 2, the count is 2, although 4 normal loops exist.
    const int count = std::max(LoopCount() - 2, 0);
    const tBrelmNode *node = OwnerAsNode();
    const tNodalType *type = node ? node->NodalType() : nullptr;
    return type ? std::min(count, type->MaxLoops()) : count;
}

void tLoopList::SetNormalLoopCount(int pCount)
{
    // The loops that an undo or redo takes away or brings back come with their own records.
    if (!AmUndoing() && !AmRedoing()) {
        // Max is the highest index, not the number of loops. For 4 normal loops it is 5, giving
        // places 0 to 5, and it is 6 when an A-Bus subloop takes up the third place.
        const int wanted = pCount + 1 + (HasABusSubloop() ? 1 : 0);
        // A count outside 0 to MaxLoopsPerPanel changes no loops, and an unchanged one is left
        // alone.
        if (pCount >= 0 && pCount <= MaxLoopsPerPanel() && wanted != Max()) {
            SetMax(wanted);
            SetupLoopDetails();
        }
    }
    // Done in every case: after an undo or redo the loops have changed by other means, and the
    // tabs still have to follow.
    SetupTabs();
}

// The place at index 2 normally holds the first normal loop. Here it is checked for the A-Bus
// subloop address, which lies above the normal range and so cannot be mistaken for one.
bool tLoopList::HasABusSubloop() const
{
    const tLoop *third = GetLoop(2);
    return third && third->LoopAddress() == ABusSubLoopAddress();
}

void tLoopList::PurgeABusSubLoops()
{
    const tBrelmFile *site = GetOwnerOfType<tBrelmFile>();
    const tUndoGroup group(site ? site->UndoRedo() : nullptr);
    // Runs from the end, because a deletion moves the later loops down and a forward walk would
    // skip the one after it.
    for (int i = LoopCount() - 1; i >= 0; --i)
        if (const tLoop *loop = GetLoop(i);
            loop && (loop->LoopType() == ltA_Bus_Subdevices || loop->LoopAddress() == ABusSubLoopAddress()))
            Delete(i, undoDelete2);
}

// Compares the visible names without regard to case, so made-up names count as well: a loop named
// "loop 2" clashes with an unnamed loop at address 2. A null loop has no duplicates.
bool tLoopList::DuplicateLoopName(const tLoop *pLoop) const
{
    for (int i = 0; pLoop && i < LoopCount(); ++i)
        if (const tLoop *loop = GetLoop(i);
            loop && loop != pLoop && loop->VisibleName().compare(pLoop->VisibleName(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool tLoopList::DuplicateLoopAddress(const tLoop *pLoop) const
{
    for (int i = 0; pLoop && i < LoopCount(); ++i)
        if (const tLoop *loop = GetLoop(i); loop && loop != pLoop && loop->LoopAddress() == pLoop->LoopAddress())
            return true;
    return false;
}

void tLoopList::ClearDevices()
{
    for (int i = 0; i < LoopCount(); ++i)
        if (tLoop *loop = GetLoop(i))
            loop->ClearDevices();
}

void tLoopList::ClearSystemDevices()
{
    if (tLoop *loop = SystemLoop())
        loop->ClearDevices();
}

int tLoopList::SubDeviceCount() const
{
    int count = 0;
    for (int i = 0; i < LoopCount(); ++i)
        if (const tLoop *loop = GetLoop(i))
            count += loop->SubDeviceCount();
    return count;
}

// ---------------------------------------------------------------------------------
// Loop names of the panel settings

QList<QPair<int, QString>> tLoopList::LoopNames() const
{
    const tBrelmNode *node = OwnerAsNode();
    const tNodalType *type = node ? node->NodalType() : nullptr;
    // A node without a known type, or with a type that has no normal loops, lists its System loop
    // alone.
    const bool systemOnly = !type || type->MaxLoops() == 0;
    QList<QPair<int, QString>> names;
    for (int i = 0; i < LoopCount(); ++i) {
        const tLoop *loop = GetLoop(i);
        if (!loop || (systemOnly && loop->LoopType() != ltSystem))
            continue;
        names.append({loop->LoopAddress(), loop->VisibleName()});
        // The A-Bus loop answers to two addresses, so its name is listed under both, for example
        // 10 and 11 with a maximum of 8. When read back, the second line matches a subloop address
        // and ImportLoopName stores nothing for it.
        if (loop->SubLoopAddress() != loop->LoopAddress())
            names.append({loop->SubLoopAddress(), loop->VisibleName()});
    }
    return names;
}

// Gives the loop at pAddress its name and tells the caller what became of the line. A blank name
// leaves the present one in place, and an address that is just the subloop address of a loop is
// recognised but not stored.
tLoopNameResult tLoopList::ImportLoopName(int pAddress, const QString &pName)
{
    for (int i = 0; i < LoopCount(); ++i) {
        tLoop *loop = GetLoop(i);
        if (!loop)
            continue;
        if (loop->LoopAddress() == pAddress) {
            if (pName.isEmpty())
                return lnr_Blank;
            // The name the loop shows already (its own, or the one it is given by its type
            // and address) is no name to store.
            if (pName != loop->VisibleName())
                loop->SetLoopName(pName);
            return lnr_Named;
        }
        if (loop->SubLoopAddress() == pAddress)
            return lnr_SubLoop;
    }
    return lnr_NoLoop;
}

// ---------------------------------------------------------------------------------
// Records 2 and 20

void tLoopList::ReserveDeviceLines(QStringList &pFile, int pLinesPerDevice) const
{
    // Sets aside room for the lines to come and one more, so that the file list is not moved again
    // and again while it grows. This affects capacity alone; the list's contents and size stay the
    // same.
    qsizetype lines = pFile.size() + 1;
    for (int i = 0; i < LoopCount(); ++i)
        if (const tLoop *loop = GetLoop(i); loop && loop->Shown())
            lines += qsizetype(pLinesPerDevice) * loop->LoopDevices()->DeviceCount();
    pFile.reserve(lines);
}

void tLoopList::ExportNamesFile(QStringList &pFile, tErrorList *pErrors) const
{
    ReserveDeviceLines(pFile, tLoopDevice::cNamesPerDevice);
    for (int i = 0; i < LoopCount(); ++i)
        if (const tLoop *loop = GetLoop(i); loop && loop->Shown())
            loop->LoopDevices()->ExportNamesFile(pFile, pErrors);
}

void tLoopList::ExportDeviceFieldsFile(QStringList &pFile) const
{
    ReserveDeviceLines(pFile, 1);
    for (int i = 0; i < LoopCount(); ++i)
        if (const tLoop *loop = GetLoop(i); loop && loop->Shown())
            loop->LoopDevices()->ExportDeviceFieldsFile(pFile);
}

namespace {

// The loop address (field 1) of a data line of at least three fields; false for a short line,
// an opening line or an address that is no number.
bool LineLoopAddress(const tRecordSetReader &pReader, int &pAddress)
{
    if (pReader.Fields().Count() < 3 || pReader.Field(1) == QLatin1String("BEGIN"))
        return false;
    return pReader.ReadNumber(1, pAddress);
}

void ReportUnexpectedLoop(const tRecordSetReader &pReader)
{
    pReader.AddError(1, pReader.Translate(QStringLiteral("Unexpected Loop")) + QLatin1Char(' ') +
                            QuotedString(pReader.Field(1)));
}

} // namespace

// Routes one line of the names set to the loop it addresses. pOk turns false at a line of another
// record, and from then on no names are placed. pMissing collects, by loop address, the device
// numbers whose names found no device, so that the caller can deal with them later.
void tLoopList::ImportNamesLine(const tRecordSetReader &pReader, bool &pOk, QMap<int, tRVXList> &pMissing)
{
    // A line of another record stops the reading of the set's lines.
    if (pReader.Fields().Count() >= 3 && !pReader.CheckRecordField(br_Names)) {
        pOk = false;
        return;
    }
    int address = 0;
    if (!LineLoopAddress(pReader, address))
        return;
    // A loop's own address first: the System and normal loops have equal addresses, and
    // only an address that is no loop's own is an A-Bus sub-device's.
    tLoop *loop = LoopAtAddress(address);
    tLoop *subLoop = loop ? nullptr : LoopAtSubLoopAddress(address);
    bool named = true;
    if (!loop && !subLoop) {
        ReportUnexpectedLoop(pReader);
        named = false;
    } else if (pOk && loop) {
        named = loop->LoopDevices()->ImportNamesFile(pReader);
    } else if (pOk) {
        subLoop->LoopDevices()->ImportSubloopNamesFile(pReader);
    }
    // A device of a loop the node sends, or of one of its type's loops that a device-field
    // set would fit.
    bool deviceOk = false;
    const int device = pReader.Field(2).toInt(&deviceOk);
    if (!named && deviceOk && device >= 1 && device <= tRVXList::MaxMember &&
        (loop ? loop->Shown() : !subLoop && TypeHasLoop(address)))
        pMissing[address].Include(device);
}

// Routes one device-field line to its loop, fitting the loop first if the node's type has it. Own
// addresses are searched before subloop addresses, as in ImportNamesLine. A line for a loop that
// the type lacks or that is not shown is reported and placed nowhere.
void tLoopList::ImportDeviceFieldsLine(const tRecordSetReader &pReader)
{
    // A line of another record is reported and passed over: it would place devices.
    if (pReader.Fields().Count() >= 3 && !pReader.CheckRecordField(br_DeviceFields))
        return;
    int address = 0;
    if (!LineLoopAddress(pReader, address))
        return;
    tLoop *loop = LoopAtAddress(address);
    if (!loop)
        loop = LoopAtSubLoopAddress(address);
    if (!loop) {
        // A loop the node does not have yet is a normal loop the panel has fitted, within
        // the loops of its type.
        if (!TypeHasLoop(address)) {
            ReportUnexpectedLoop(pReader);
            NoteNotOfNodeType(address);
            return;
        }
        // TypeHasLoop has just confirmed the address as 1 up to the type's maximum, which
        // FitLoopsUpTo relies on: SetNormalLoopCount would refuse a greater one.
        loop = FitLoopsUpTo(address);
    }
    // The devices of a loop that the node does not send would never reach its panel.
    if (!loop->Shown()) {
        ReportUnexpectedLoop(pReader);
        NoteNotOfNodeType(address);
        return;
    }
    loop->LoopDevices()->ImportDeviceFieldsFile(pReader);
}

// Records that the panel settings are needed to make sense of what was read. Nothing is noted for
// an address beyond the A-Bus subloop address, as no node type could have it. A negative
// pDeviceType means that the loop alone is in question; otherwise some protocol in the list must
// know the type number.
void tLoopList::NoteNotOfNodeType(int pLoopAddress, int pDeviceType)
{
    // Only a loop or a device type that another node type has: the node's type and its
    // loops' protocols come with its settings set.
    bool otherType = pLoopAddress >= 1 && pLoopAddress <= ABusSubLoopAddress();
    if (pDeviceType >= 0) {
        const tProtocolList *protocols = PgmCfg() ? PgmCfg()->ProtocolList() : nullptr;
        bool known = false;
        for (int i = 0; protocols && !known && i < protocols->ProtocolCount(); ++i)
            known = protocols->GetProtocol(i) && protocols->GetProtocol(i)->DeviceOfTypeOnLoop(pDeviceType);
        otherType = otherType && known;
    }
    if (otherType)
        tSetNeeds::Note(br_PanelSettings, "Loops or device types the node's type lacks", pLoopAddress);
}

// Tells whether a normal loop at pAddress is possible on this node, fitted or not. Both limits
// apply: with a panel maximum of 8 and a type of 4 loops, addresses 1 to 4 pass. Without a type
// the panel maximum alone decides.
bool tLoopList::TypeHasLoop(int pAddress) const
{
    const tBrelmNode *node = OwnerAsNode();
    const tNodalType *type = node ? node->NodalType() : nullptr;
    return pAddress >= 1 && pAddress <= std::min(MaxLoopsPerPanel(), type ? type->MaxLoops() : MaxLoopsPerPanel());
}

// Finds the loops for which the set that was read says exactly what the list would write now. The
// present state is exported and sorted like the set itself, then compared line by line, so a
// different order of lines counts as a difference.
QSet<int> tLoopList::LoopsWrittenAlike(const tDeviceFieldsSetLines &pSet) const
{
    // The lines by the loop address they carry (field 1), as read and as written.
    const QHash<QString, QStringList> &read = pSet.LinesByLoopField();
    QStringList writtenLines;
    for (int i = 0; i < LoopCount(); ++i)
        if (const tLoop *loop = GetLoop(i); loop && loop->Shown())
            loop->LoopDevices()->ExportDeviceFieldsFile(writtenLines);
    const tDeviceFieldsSetLines writtenSet(writtenLines);
    const QHash<QString, QStringList> &written = writtenSet.LinesByLoopField();
    QSet<int> alike;
    for (int i = 0; i < LoopCount(); ++i) {
        const tLoop *loop = GetLoop(i);
        if (!loop)
            continue;
        const QString address = QString::number(loop->LoopAddress());
        const QString subLoop = QString::number(loop->SubLoopAddress());
        // Both addresses have to agree, since an A-Bus loop's lines can be spread over two. A loop
        // without lines on either side counts as alike, as two missing entries both give an empty
        // list; for a loop that is not shown, this means that the set has no lines for it.
        if (read.value(address) == written.value(address) && read.value(subLoop) == written.value(subLoop))
            alike.insert(loop->LoopAddress());
    }
    return alike;
}

// Goes through every field of every sub-device and lets it bind what it is waiting for, with pOnly
// handed on as it is. Unlike SubDevicesWhere it does not skip devices that are not fitted.
void tLoopList::BindWaitingFields(const tKovBaseProperty *pOnly)
{
    for (int i = 0; i < LoopCount(); ++i) {
        const tLoop *loop = GetLoop(i);
        if (!loop)
            continue;
        const tLoopDevices *devices = loop->LoopDevices();
        for (int d = 0; d < devices->DeviceCount(); ++d) {
            const tLoopDevice *device = devices->LoopDevice(d);
            const tLoopSubDevices *subs = device ? device->SubDevices() : nullptr;
            for (int s = 0; subs && s < subs->Count(); ++s)
                if (const tLoopSubDevice *sub = subs->GetSubDevice(s))
                    for (int f = 0; f < sub->FieldCount(); ++f)
                        if (tLoopSubDeviceField *field = sub->GetField(f))
                            field->BindWaiting(pOnly);
        }
    }
}

// Collects the numbers of objects that sub-devices refer to but are not bound to yet, sorted by
// the site list that should contain them. The numbers are those BindWaitingFields is there to
// resolve.
QMap<tSiteMemberSlot, tRVXList> tLoopList::WaitingNumbers() const
{
    // The list of each kind of object a sub-device uses.
    static constexpr tSiteMemberSlot cListOfKind[so_Count] = {sm_ZoneList, sm_InputGroups, sm_OutputGroups,
                                                              sm_InputGroups, sm_InputGroups};
    QMap<tSiteMemberSlot, tRVXList> waiting;
    SubDevicesWhere([&](const tLoopSubDevice *pSub) {
        const tSubDeviceObjects objects = pSub->Objects();
        // A number of 0 or less means that nothing is waiting, and one above MaxMember does not
        // fit the range list.
        for (size_t k = 0; k < so_Count; ++k)
            if (objects.Waiting[k] > 0 && objects.Waiting[k] <= tRVXList::MaxMember)
                waiting[cListOfKind[k]].Include(objects.Waiting[k]);
        // Nothing is to be collected by the walk itself; the numbers have already been taken.
        return false;
    });
    return waiting;
}

// Passes the change on to the devices of the normal loops. The System and A-Bus loops take their
// protocols from the configuration and are not affected by the node's setting.
void tLoopList::ProtocolChanged(bool pReplaying)
{
    for (int i = 0; i < LoopCount(); ++i) {
        const tLoop *loop = GetLoop(i);
        if (!loop || loop->LoopType() != ltNormal)
            continue;
        const tLoopDevices *devices = loop->LoopDevices();
        for (int d = 0; d < devices->DeviceCount(); ++d)
            if (tLoopDevice *device = devices->LoopDevice(d))
                device->ProtocolChanged(pReplaying);
    }
}

// Lists the devices that a protocol change affects, as one text with an entry for each loop, such
// as "Loop 1: ...; Loop 2: ...". Loops without a typed device are left out, so an empty text means
// that no device is affected.
QString tLoopList::RebuiltByProtocolChange() const
{
    QStringList loops;
    for (int i = 0; i < LoopCount(); ++i) {
        const tLoop *loop = GetLoop(i);
        if (!loop || loop->LoopType() != ltNormal)
            continue;
        tRVXList addresses;
        const tLoopDevices *devices = loop->LoopDevices();
        for (int d = 0; d < devices->DeviceCount(); ++d)
            if (const tLoopDevice *device = devices->LoopDevice(d); device && device->Device())
                addresses.Include(device->LoopAddress());
        const QString text = addresses.Text();
        if (!text.isEmpty())
            loops.append(Translate(QStringLiteral("Loop")) + QLatin1Char(' ') + QString::number(loop->LoopAddress()) +
                         QStringLiteral(": ") + text);
    }
    return loops.join(QStringLiteral("; "));
}

// Asks before a protocol change that would rebuild devices, naming how many there are and how many
// lose a link of each kind. Returns true if the change may go ahead. It changes nothing itself.
bool tLoopList::ConfirmProtocolChange(const QString &pProtocol) const
{
    // What ProtocolChanged rebuilds: every typed device of a normal loop.
    int rebuilt = 0;
    std::array<int, so_Count> losing{};
    for (int i = 0; i < LoopCount(); ++i) {
        const tLoop *loop = GetLoop(i);
        if (!loop || loop->LoopType() != ltNormal)
            continue;
        const tLoopDevices *devices = loop->LoopDevices();
        for (int d = 0; d < devices->DeviceCount(); ++d) {
            const tLoopDevice *device = devices->LoopDevice(d);
            // A device without a type, or whose type is unknown, is not counted.
            if (!device || IntegerOf(device->DeviceMap(), -1) == -1 || device->UnknownType())
                continue;
            // A device counts once here but once per kind below. Of 3 devices, 2 in a zone and one
            // of these also in an input group, the box reports 3 rebuilt, 2 losing their zone and
            // 1 its input group.
            ++rebuilt;
            const tLoopDevice::tObjects objects = device->Objects();
            for (size_t kind = 0; kind < losing.size(); ++kind)
                if (objects.First[kind])
                    ++losing[kind];
        }
    }
    // Nothing would be lost, so the user is not asked.
    if (rebuilt == 0)
        return true;
    // Indexed by the same kinds as losing, so the order of the names must match the so_ values.
    static const char *const cLosses[so_Count] = {"Zone", "Input Group", "Output Group", "Disablement Group",
                                                  "Fault Group"};
    QStringList details{Translate(QStringLiteral("Devices rebuilt for the new protocol:")) + QLatin1Char(' ') +
                        QString::number(rebuilt)};
    for (size_t kind = 0; kind < losing.size(); ++kind)
        if (losing[kind] > 0)
            details << Translate(QStringLiteral("Devices losing their")) + QLatin1Char(' ') +
                           Translate(QLatin1String(cLosses[kind])) + QStringLiteral(": ") + QString::number(losing[kind]);
    details << Translate(QStringLiteral("Their type numbers stand for other devices in the new protocol."));
    const tBrelmNode *node = OwnerAsNode();
    const QString question = Translate(QStringLiteral("Change the loop protocol of panel")) + QLatin1Char(' ') +
                             (node ? QStringLiteral("[%1]%2 ").arg(node->ID()).arg(node->Name()->Value()) : QString()) +
                             Translate(QStringLiteral("to")) + QStringLiteral(" \"") +
                             pProtocol + QStringLiteral("\"?");
    QMessageBox box(QMessageBox::Question, Translate(QStringLiteral("Loop Protocol")), question,
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setObjectName(QStringLiteral("ConfirmLoopProtocol"));
    // Cancel is the default, so pressing Enter without reading does not rebuild the devices.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setInformativeText(details.join(QLatin1Char('\n')));
    return ModalExec::Exec(&box) == QMessageBox::Ok;
}

// Returns the normal loop at pAddress, making it if necessary. With 2 loops fitted and address 4
// wanted, the count becomes 4, and SetMax gives the new places 4 and 5 the addresses 3 and 4.
tLoop *tLoopList::FitLoopsUpTo(int pAddress)
{
    // The count of loops fitted names loops 1 to it: the loops below the new one are fitted
    // too, each at the address of its place.
    if (LoopCount() - 2 < pAddress)
        SetNormalLoopCount(pAddress);
    tLoop *loop = LoopAtAddress(pAddress);
    if (!loop) {
        // Every place up to it holds a loop of another address.
        SetMax(Max() + 1);
        loop = GetLoop(LoopCount() - 1);
        loop->SetLoopAddress(pAddress);
        loop->SetSubLoopAddress(pAddress);
    }
    if (tBrelmNode *node = OwnerAsNode(); node && node->GeneralProperties())
        node->GeneralProperties()->LoopsFitted()->LoopsFitted()->SetValueAsInt(LoopCount() - 2);
    return loop;
}

// ---------------------------------------------------------------------------------
// Forwarded to the active loop

int tLoopList::MaxDevicesOnCurrentLoop() const
{
    const tLoop *loop = ActiveLoop();
    return loop ? loop->MaxDevicesOnCurrentLoop() : 0;
}

void tLoopList::AdjustRangeToExcludeEmptyDevices(bool pUndoing)
{
    ForActiveLoop(&tLoopDevices::AdjustRangeToExcludeEmptyDevices, pUndoing);
}

void tLoopList::AdjustRangeToIncludeEmptyDevices(bool pUndoing)
{
    ForActiveLoop(&tLoopDevices::AdjustRangeToIncludeEmptyDevices, pUndoing);
}

void tLoopList::ExpandRange(bool pUndoing)
{
    ForActiveLoop(&tLoopDevices::ExpandRange, pUndoing);
}

void tLoopList::ContractRange(bool pUndoing)
{
    ForActiveLoop(&tLoopDevices::ContractRange, pUndoing);
}

// ---------------------------------------------------------------------------------
// The node page's controls

void tLoopList::SetLoopTabs(QTabBar *pTabs)
{
    if (pTabs == fEditor2)
        return;
    // The former bar is let go first, so that its tab changes no longer reach this list. With a
    // null pTabs that is all that happens, as SetupTabs then has nothing to fill.
    QObject::disconnect(fTabConnection);
    fEditor2 = pTabs;
    if (pTabs)
        fTabConnection = QObject::connect(pTabs, &QTabBar::currentChanged, pTabs, [this](int) { LoopTabChanged(); });
    SetupTabs();
}

// Rebuilds the tab bar from the shown loops. The flag stops a second rebuild from starting inside
// this one and makes LoopTabChanged ignore what happens meanwhile. If no loop is active yet, the
// first one becomes so.
void tLoopList::SetupTabs()
{
    if (!fEditor2 || fSettingUpTabs)
        return;
    const QScopedValueRollback<bool> settingUp(fSettingUpTabs, true);
    if (!ActiveLoop() && LoopCount() > 0)
        SetActiveLoop(GetLoop(0));
    // Removing and adding tabs changes the bar's current tab; unblocked, those signals would
    // switch the active loop during the rebuild.
    const QSignalBlocker blocker(fEditor2);
    while (fEditor2->count() > 0)
        fEditor2->removeTab(0);
    for (int i = 0; i < LoopCount(); ++i)
        if (const tLoop *loop = GetLoop(i); loop && loop->Shown()) {
            const int tab = fEditor2->addTab(loop->VisibleName());
            // Hidden loops get no tab, so a tab's position is not the loop's index. With the A-Bus
            // loop hidden, the loop at index 2 sits on tab 1, and the stored index leads back to
            // it.
            fEditor2->setTabData(tab, i);
            if (loop == ActiveLoop())
                fEditor2->setCurrentIndex(tab);
        }
}

void tLoopList::LoopTabChanged()
{
    if (!fEditor2 || fSettingUpTabs)
        return;
    const QVariant data = fEditor2->tabData(fEditor2->currentIndex());
    // A bar without a current tab gives invalid data, and the active loop then stays as it was.
    if (data.isValid())
        SetActiveLoop(GetLoop(data.toInt()));
}

void tLoopList::SetLoopDetailsEditor(TKovGeneralGrid *pGrid)
{
    if (pGrid == fLoopDetailsEditor)
        return;
    // The former grid's event is given back before the new grid's is taken, so one grid at a time
    // reports to this list. A null pGrid just ends the link.
    fLoopDetailsLink.GiveBack();
    fLoopDetailsEditor = pGrid;
    if (!pGrid)
        return;
    fLoopDetailsLink.Take(EventSlot(pGrid, &TKovGeneralGrid::OnCellChange, &TKovGeneralGrid::SetOnCellChange),
                          [this](TObject *pSender, int pCol, int pRow, const QString &pValue) {
                              // The list takes in the change first; the handler that was on the
                              // grid before is called afterwards and so finds the loop already
                              // updated.
                              LoopDetailsCellChange(pSender, pCol, pRow, pValue);
                              fLoopDetailsLink.CallKept(pSender, pCol, pRow, pValue);
                          });
    SetupLoopDetails();
}

// Fills the details grid with one row per loop, name in column 0 and address in column 1. Row 0 is
// not filled here, so loop i is in row i + 1 and LoopDetailsCellChange subtracts 1 again.
void tLoopList::SetupLoopDetails()
{
    TKovGeneralGrid *grid = fLoopDetailsEditor;
    if (!grid)
        return;
    {
        // Cells set here must not be read back as user input, and LoopDetailsCellChange returns at
        // once while this flag is set.
        const QScopedValueRollback<bool> filling(fFillingDetails, true);
        grid->SetRowCount(LoopCount() + 1);
        for (int i = 0; i < LoopCount(); ++i) {
            const tLoop *loop = GetLoop(i);
            const int row = i + 1;
            grid->SetCell(0, row, loop->VisibleName());
            grid->SetCell(1, row, QString::number(loop->LoopAddress()));
            // The System and A-Bus addresses follow from the panel maximum and cannot be edited.
            grid->SetCellEnabled(1, row, loop->LoopType() == ltNormal);
        }
        if (TKovGridEditor *editor = grid->Editor(1)) {
            editor->SetMinVal(1);
            editor->SetMaxVal(MaxLoopsPerPanel());
        }
    }
    CheckLoopErrors();
}

// Goes over all rows after each change, not just the edited one: a new name or address can create
// a duplicate in another row or resolve one there, and the old mark has to go.
void tLoopList::CheckLoopErrors()
{
    TKovGeneralGrid *grid = fLoopDetailsEditor;
    if (!grid)
        return;
    for (int i = 0; i < LoopCount(); ++i) {
        const tLoop *loop = GetLoop(i);
        const int row = i + 1;
        const bool duplicateName = DuplicateLoopName(loop);
        grid->SetError(0, row, duplicateName);
        grid->SetErrorText(0, row, duplicateName ? Translate(QStringLiteral("Duplicate Name")) : QString());
        const bool duplicateAddress = DuplicateLoopAddress(loop);
        grid->SetError(1, row, duplicateAddress);
        grid->SetErrorText(1, row, duplicateAddress ? Translate(QStringLiteral("Duplicate Address")) : QString());
    }
}

// Takes a user's change of a loop's name or address. A duplicate is accepted and marked by
// CheckLoopErrors; a name that cannot be quoted, or an address outside 1 to MaxLoopsPerPanel, does
// not reach the loop.
void tLoopList::LoopDetailsCellChange(TObject *, int pCol, int pRow, const QString &pValue)
{
    tLoop *loop = GetLoop(pRow - 1);
    if (fFillingDetails || !loop)
        return;
    if (pCol == 0) {
        // Loop names travel quoted: a double quote cannot be part of one.
        if (FitsQuotedField(pValue))
            loop->SetLoopName(pValue);
    } else if (pCol == 1 && loop->LoopType() == ltNormal && IsIntegerInRange(pValue, 1, MaxLoopsPerPanel())) {
        loop->SetLoopAddress(pValue.toInt());
        loop->SetSubLoopAddress(pValue.toInt());
        const QScopedValueRollback<bool> filling(fFillingDetails, true);
        // A loop without a name of its own is shown by its address, so the name cell must follow,
        // for example from "Loop 3" to "Loop 4". The flag keeps this from being stored as a name
        // the user typed.
        fLoopDetailsEditor->SetCell(0, pRow, loop->VisibleName());
    }
    SetupTabs();
    CheckLoopErrors();
}

// ---------------------------------------------------------------------------------
// Overrides

void tLoopList::Clear()
{
    tKovObjectList::Clear();
    SetMax(1);
    SetFixedAddresses();
    SystemLoop()->SetLoopType(ltSystem);
    ABusLoop()->SetLoopType(ltA_Bus);
}

// Only the A-Bus loop has two different addresses, its own and the one of its sub-devices. Devices
// are not touched, so this can be repeated after loading.
void tLoopList::SetFixedAddresses()
{
    if (tLoop *system = SystemLoop()) {
        system->SetLoopAddress(SystemLoopAddress());
        system->SetSubLoopAddress(SystemLoopAddress());
    }
    if (tLoop *aBus = ABusLoop()) {
        aBus->SetLoopAddress(ABusLoopAddress());
        aBus->SetSubLoopAddress(ABusSubLoopAddress());
    }
}

// Gives new normal loops the address of their place: index 2 becomes loop 1, index 3 loop 2.
// Address 0 marks a loop as new; one that has an address keeps it, even if it does not match its
// place.
void tLoopList::SetMax(int M)
{
    tKovObjectList::SetMax(M);
    for (int i = 2; i < LoopCount(); ++i)
        if (tLoop *loop = GetLoop(i); loop && loop->LoopAddress() == 0) {
            loop->SetLoopAddress(i - 1);
            loop->SetSubLoopAddress(i - 1);
        }
}

void tLoopList::RefreshEditor()
{
    tKovObjectList::RefreshEditor();
    SetupTabs();
}

bool tLoopList::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors)
{
    const bool result = tKovObjectList::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    // Registers the list with its file for AfterLoad, where addresses, grid and tabs are brought
    // up to date. This is done whether or not loading succeeded.
    if (tKovFileProperty *file = OwnerFile())
        file->RegisterAfterLoadEntry(this);
    return result;
}

void tLoopList::AfterLoad()
{
    tKovObjectList::AfterLoad();
    // The System and A-Bus addresses follow the definition document, whatever the document
    // was written with.
    SetFixedAddresses();
    SetupLoopDetails();
    SetupTabs();
}
