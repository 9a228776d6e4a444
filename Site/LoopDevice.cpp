/*
 * Holds the device at one address of a loop: a map value that names its type in the node's
 * protocol, and a list of sub-devices whose number, IO types and fields follow from that type's
 * definition. Sub-device 0 stands for the device itself and carries its name, short text and
 * image. A direct change of the map makes the list afresh through SetLoopSubdevices; after a
 * document read, an undo or a redo the list is already there, and AttachSubdevices fits it to the
 * definition. When panel records are read, the type has to come before fields and names, since it
 * makes the sub-devices they go to.
 */
#include "Site/LoopDevice.h"

#include "Definitions/DefinitionValues.h"
#include "Definitions/Protocols.h"
#include "Lib/Property/ExpertModes.h"
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/KovParse.h"
#include "Lib/Property/SharedTexts.h"
#include "Site/BrelmNode.h"
#include "Site/Loops.h"
#include "Site/RecordLines.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

tLoopDevice::tLoopDevice(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    // The map is the protocol's, which the loop knows only once the node's settings are read:
    // the value is looked up in the protocol when it is used.
    fDeviceMap = NewChild<tKovMappedEnum>(QStringLiteral("Device Map"), this, nullptr);
    fSubDevices = NewChild<tLoopSubDevices>(QStringLiteral("Sub-Devices"), this);
    fLocked = NewChild<tKovBooleanProperty>(QStringLiteral("Locked"), this);
}

// ---------------------------------------------------------------------------------
// Owners and catalogue

tLoopDevices *tLoopDevice::Devices() const
{
    return GetOwnerOfType<tLoopDevices>();
}

tLoop *tLoopDevice::Loop() const
{
    return GetOwnerOfType<tLoop>();
}

tBrelmNode *tLoopDevice::OwnerPanel() const
{
    const tLoop *loop = Loop();
    return loop ? loop->NodeParent() : nullptr;
}

tProtocol *tLoopDevice::Protocol() const
{
    const tLoop *loop = Loop();
    return loop ? loop->Protocol() : nullptr;
}

int tLoopDevice::Position() const
{
    return EntryPosition(this, 0);
}

tDevice *tLoopDevice::Device() const
{
    return DeviceIn(Protocol());
}

// The type is searched for by the map value at each call and is not kept, so a change of protocol
// takes effect at once. Without a protocol there is no device, whatever the map holds.
tDevice *tLoopDevice::DeviceIn(const tProtocol *pProtocol) const
{
    return pProtocol ? pProtocol->DeviceList()->GetDeviceWithMapping(IntegerOf(fDeviceMap, -1)) : nullptr;
}

// Writing the map is what changes the type: NotifyChange then makes the new sub-devices. Setting
// the type the device already has writes nothing, so its sub-devices and their values stay.
void tLoopDevice::SetDevice(tDevice *pDevice)
{
    // No device can mean two things: the map is -1, or it holds a value the protocol does not
    // know. With an unknown 57 in the map, Device() is null as well, so comparing devices alone
    // would leave the 57 when the device is to be removed.
    if (pDevice == Device() && (pDevice || IntegerOf(fDeviceMap, -1) == -1))
        return;
    fDeviceMap->SetValueAsInt(pDevice ? IntegerOf(pDevice->DeviceMap(), -1) : -1);
}

int tLoopDevice::DeviceImage() const
{
    const tDevice *device = Device();
    return device ? device->ImageIndex() : -1;
}

// A type without a name of its own is shown by the text of the map value; with no device the text
// is empty.
QString tLoopDevice::TypeName() const
{
    const tDevice *device = Device();
    if (!device)
        return QString();
    const QString name = device->TypeName();
    return name.isEmpty() ? fDeviceMap->Value() : name;
}

const tSubDeviceList *tLoopDevice::Definitions() const
{
    const tDevice *device = Device();
    return device ? device->SubDevices() : nullptr;
}

// ---------------------------------------------------------------------------------
// Sub-devices

int tLoopDevice::SubDeviceCount() const
{
    // The channels without sub-device 0. A list that is still empty would give -1, hence the lower
    // limit.
    return std::max(fSubDevices->Count() - 1, 0);
}

// Whether the list has the length and the kind that the definition asks for. A variable type with
// 8 actual sub-devices needs the entries 0 to 8, a list of 9; a fixed type with 4 definition
// entries needs 0 to 3, a list of 4. Without a definition the list must be empty.
bool tLoopDevice::SubdevicesInStep() const
{
    const tSubDeviceList *definitions = Definitions();
    if (!definitions)
        return fSubDevices->Count() == 0;
    const int actual = definitions->ActualSubdeviceCount();
    const bool variable = actual > 0;
    const int last = variable ? actual : definitions->SubDeviceCount() - 1;
    return fSubDevices->Count() - 1 == last && fUseVariableSubdevices == variable;
}

// Asks the definition which of its entries may stand at a position of a variable list and passes
// the answer to the sub-device. It is meant for positions from 1 on; the callers treat position 0
// and fixed lists separately.
void tLoopDevice::TakeValidEntries(const tSubDeviceList *pDefinitions, tLoopSubDevice *pSubDevice, int pIndex,
                                   bool pSetRef)
{
    bool rebuild = false;
    int inputRef = 0, outputRef = 0, ref = 0;
    const int valid = pDefinitions->MaxSubdevicesValidAt(pIndex, rebuild, inputRef, outputRef, ref);
    // An input and an output entry count as one sub-device, chosen by the user.
    pSubDevice->SetValidEntries(rebuild, inputRef, outputRef, rebuild || valid > 1);
    // AttachSubdevices passes false here, so that a ref that came from the document or from an
    // undo step is not replaced by the definition's.
    if (pSetRef)
        pSubDevice->SetRef(ref);
}

// Brings the list to the length of the current type and sets IO types, refs and fields to the
// type's starting values. Values chosen before are not kept, so after a read or a replayed step
// AttachSubdevices is used first and comes here only when the list does not fit.
void tLoopDevice::SetLoopSubdevices()
{
    const tSubDeviceList *definitions = Definitions();
    if (!definitions) {
        // A value that no device type carries: no sub-device at all.
        fUseVariableSubdevices = false;
        fSubDevices->SetMax(-1);
        return;
    }
    // From here on this is the index of the last sub-device, not a count. The actual count of a
    // variable type can serve as it stands, because sub-device 0 comes on top of it; the entries
    // of a fixed type include sub-device 0, so one is taken off.
    int last = definitions->ActualSubdeviceCount();
    fUseVariableSubdevices = last > 0;
    if (!fUseVariableSubdevices)
        last = definitions->SubDeviceCount() - 1;
    if (fSubDevices->Max() != last)
        fSubDevices->SetMax(last);
    for (int i = 0; i <= last; ++i) {
        tLoopSubDevice *sub = GetSubDevice(i);
        if (!sub)
            continue;
        // Position 0 and the positions of a fixed type each have a definition entry of their own,
        // so there is nothing to choose between and no ref to take.
        if (i == 0 || !fUseVariableSubdevices) {
            const tSubDevice *entry = definitions->GetSubDevice(i);
            const tSubDeviceType type = entry ? entry->SubDeviceTypeVal() : sdt_Not_Fitted;
            sub->SetValidEntries(false, 0, 0, false);
            sub->SetPermittedIOType(type);
            // User-selectable is a permission and not a type a sub-device can work as, so a
            // concrete type is needed to start with: output here, and the type of entry 1 in a
            // variable list.
            sub->IOTypeProperty()->SetValueAsEnum(type == sdt_User_Selectable ? sdt_Output : type);
        } else {
            TakeValidEntries(definitions, sub, i, true);
            const tSubDeviceType permitted = definitions->IOTypeAt(i);
            sub->SetPermittedIOType(permitted);
            const tSubDevice *first = definitions->GetSubDevice(1);
            sub->IOTypeProperty()->SetValueAsEnum(
                permitted == sdt_User_Selectable ? (first ? first->SubDeviceTypeVal() : sdt_Input) : permitted);
        }
        // Comes after the IO type, because EntryFor may choose the definition entry, and with it
        // the fields, by that type.
        SetLoopSubDeviceFields(definitions, i);
    }
}

// Finds the definition entry that describes a sub-device. In a fixed list that is the entry at the
// same index. In a variable list many positions share few entries, so the ref decides, then the IO
// type, and entry 1 is what remains.
const tSubDevice *tLoopDevice::EntryFor(const tSubDeviceList *pDefinitions, const tLoopSubDevice *pSubDevice,
                                        int pIndex) const
{
    const tSubDeviceList *definitions = pDefinitions;
    if (!definitions)
        return nullptr;
    if (pIndex == 0 || !fUseVariableSubdevices)
        return definitions->GetSubDevice(pIndex);
    int entry = 1;
    if (const int ref = pSubDevice->Ref(); ref != 0) {
        // With 4 definition entries a ref of 3 gives entry 3, while 4 or a negative one gives
        // entry 1, so a ref kept from another type does not reach past the list.
        entry = ref > 0 && ref < definitions->SubDeviceCount() ? ref : 1;
    } else if (pSubDevice->IORequiresEditorRebuild()) {
        // Ref 0 leaves the choice to the IO type, where the position allows both an input and an
        // output entry. An IO type that is neither of the two stays with entry 1.
        if (pSubDevice->IOType() == sdt_Input)
            entry = pSubDevice->InputRef();
        else if (pSubDevice->IOType() == sdt_Output)
            entry = pSubDevice->OutputRef();
    }
    return definitions->GetSubDevice(entry);
}

void tLoopDevice::SetLoopSubDeviceFields(int pIndex)
{
    SetLoopSubDeviceFields(Definitions(), pIndex);
}

// Gives a sub-device the fields of its definition entry. The definition list is handed in so that
// SetLoopSubdevices, which comes here for each position, does not search the protocol every time.
void tLoopDevice::SetLoopSubDeviceFields(const tSubDeviceList *pDefinitions, int pIndex)
{
    tLoopSubDevice *sub = GetSubDevice(pIndex);
    if (!sub)
        return;
    const bool variable = pIndex > 0 && fUseVariableSubdevices && pDefinitions;
    // Must come before EntryFor, which reads the ref and the input and output entries set here.
    if (variable)
        TakeValidEntries(pDefinitions, sub, pIndex, true);
    const tSubDevice *entry = EntryFor(pDefinitions, sub, pIndex);
    const tDeviceFieldList *definitions = entry ? entry->FieldList() : nullptr;
    const int count = definitions ? definitions->FieldCount() : 0;
    // Without an entry the count is 0 and the maximum becomes -1, which empties the field list.
    if (sub->Fields()->Max() != count - 1)
        sub->Fields()->SetMax(count - 1);
    for (int j = 0; j < count; ++j) {
        tLoopSubDeviceField *field = sub->GetField(j);
        TDeviceField *descriptor = definitions->GetDeviceField(j);
        // In a variable list a field that already has the right descriptor is left alone, so a
        // change of one sub-device does not set up again the fields that stay the same. In other
        // cases the descriptor is set even if it is equal.
        if (field && (!variable || field->FieldDescriptor() != descriptor))
            field->SetFieldDescriptor(descriptor);
    }
}

// For callers that hold the sub-device and not its index. A sub-device of another device is not
// found, and nothing happens.
void tLoopDevice::SetLoopSubDeviceFields(tLoopSubDevice *pSubDevice)
{
    for (int i = 0; i < fSubDevices->Count(); ++i)
        if (GetSubDevice(i) == pSubDevice) {
            SetLoopSubDeviceFields(i);
            return;
        }
}

// A value of -1 means no device and is not unknown. Without a protocol nothing can be said about
// the value, so the answer is false then too.
bool tLoopDevice::UnknownType() const
{
    return !Device() && Protocol() && IntegerOf(fDeviceMap, -1) != -1;
}

// Fits the device to a new protocol, in which the same map value may stand for a type with other
// sub-devices. An empty address has nothing to fit.
void tLoopDevice::ProtocolChanged(bool pReplaying)
{
    if (IntegerOf(fDeviceMap, -1) == -1)
        return;
    // During an undo or redo the sub-devices are restored by their own records, perhaps after this
    // call. The work is therefore left to CompleteUndoing or CompleteRedoing, which find the flag
    // set.
    if (pReplaying) {
        fTypeReplayed = true;
        AwaitUndoCompletion();
        return;
    }
    // The new protocol has no such type: the sub-devices are kept, so that nothing is lost if a
    // protocol that knows the value comes back.
    if (UnknownType())
        return;
    // The sub-devices of the old type go whole (an undo brings them back with their fields,
    // whose values a new field layout would change unrecorded); the new type's are made
    // afresh and keep the texts of their positions.
    struct tTexts {
        QString Name, PagerText, ShortText, CustomImage;
    };
    std::vector<tTexts> texts;
    for (int i = 0; i < fSubDevices->Count(); ++i)
        if (const tLoopSubDevice *sub = GetSubDevice(i))
            texts.push_back({sub->Name(), sub->PagerText()->Value(), sub->ShortTextProperty()->Value(),
                             sub->CustomImage()->Value()});
    fSubDevices->SetMax(-1);
    SetLoopSubdevices();
    // The shorter list sets the limit. Going from 5 sub-devices to 3, the first three texts are
    // put back and the other two are dropped; going from 3 to 5, the last two keep what they were
    // made with.
    for (int i = 0; i < fSubDevices->Count() && i < int(texts.size()); ++i)
        if (tLoopSubDevice *sub = GetSubDevice(i)) {
            sub->SetName(texts[size_t(i)].Name);
            sub->PagerText()->SetValue(texts[size_t(i)].PagerText);
            sub->ShortTextProperty()->SetValue(texts[size_t(i)].ShortText);
            sub->CustomImage()->SetValue(texts[size_t(i)].CustomImage);
        }
}

// Joins sub-devices that were read or restored to the definition of their type. Unlike
// SetLoopSubdevices it leaves IO types and refs alone and sets what is permitted at each position,
// as long as the list has the right length.
void tLoopDevice::AttachSubdevices()
{
    // A type the definition document lacks: the sub-devices stay as they were read.
    if (UnknownType())
        return;
    const tSubDeviceList *definitions = Definitions();
    // What the type says of its positions is not kept with the sub-devices: a read or a
    // replayed step may have left another type's word.
    if (definitions)
        fUseVariableSubdevices = definitions->ActualSubdeviceCount() > 0;
    // The flag was just taken from the definition, so only the length can differ here. For a type
    // with 8 actual sub-devices, 9 read entries are kept, whereas 5 are brought to 9 with the
    // type's starting values.
    if (!definitions || !SubdevicesInStep()) {
        SetLoopSubdevices();
        return;
    }
    // The kept values stay: only what the definition says of each position is taken up.
    for (int i = 0; i < fSubDevices->Count(); ++i) {
        tLoopSubDevice *sub = GetSubDevice(i);
        if (!sub)
            continue;
        if (i == 0 || !fUseVariableSubdevices) {
            const tSubDevice *entry = definitions->GetSubDevice(i);
            sub->SetValidEntries(false, 0, 0, false);
            sub->SetPermittedIOType(entry ? entry->SubDeviceTypeVal() : sdt_Not_Fitted);
        } else {
            TakeValidEntries(definitions, sub, i, false);
            sub->SetPermittedIOType(definitions->IOTypeAt(i));
        }
        // The entry is found by the ref and IO type that were read, so the fields belong to the
        // choice stored in the document.
        const tSubDevice *entry = EntryFor(definitions, sub, i);
        const tDeviceFieldList *fields = entry ? entry->FieldList() : nullptr;
        const int count = fields ? fields->FieldCount() : 0;
        if (sub->Fields()->Max() != count - 1)
            sub->Fields()->SetMax(count - 1);
        for (int j = 0; j < count; ++j)
            if (tLoopSubDeviceField *field = sub->GetField(j))
                field->TakeUpFieldDescriptor(fields->GetDeviceField(j));
    }
}

// ---------------------------------------------------------------------------------
// Naming

QString tLoopDevice::Name() const
{
    const tLoopSubDevice *own = GetSubDevice(0);
    return own ? own->Name() : QString();
}

// The name is kept by sub-device 0. An address without a device type has no sub-devices, and a
// name given to it is dropped.
void tLoopDevice::SetName(const QString &pName)
{
    if (tLoopSubDevice *own = GetSubDevice(0))
        own->SetName(pName);
}

QString tLoopDevice::ShortText() const
{
    const tLoopSubDevice *own = GetSubDevice(0);
    return own ? own->ShortText() : QString();
}

// Without sub-device 0 the type's image is used, which is -1 when there is no device either.
int tLoopDevice::CustomImageIndex() const
{
    const tLoopSubDevice *own = GetSubDevice(0);
    return own ? own->CustomImageIndex() : DeviceImage();
}

QString tLoopDevice::ExpandedName() const
{
    const tLoopSubDevice *own = GetSubDevice(0);
    return own ? own->ExpandedName() : QString();
}

QString tLoopDevice::ExpandedShortText() const
{
    const tLoopSubDevice *own = GetSubDevice(0);
    return own ? own->ExpandedShortText() : QString();
}

// Puts the device's address in for its own placeholder and passes the text on to the loop for the
// rest, so a text can name both. Without a loop the remaining placeholders stay in the text.
QString tLoopDevice::GetExpandedName(const QString &pText) const
{
    if (!pText.contains(QLatin1Char('<'))) // only placeholders are expanded
        return pText;
    const QString text = ExpandPlaceholder(pText, 'd', QString::number(LoopAddress()));
    const tLoop *loop = Loop();
    return loop ? loop->GetExpandedName(text) : text;
}

// ---------------------------------------------------------------------------------
// IO type and lock

tSubDeviceType tLoopDevice::PermittedIOType() const
{
    const tLoopSubDevice *own = GetSubDevice(0);
    return own ? own->PermittedIOType() : sdt_Not_Fitted;
}

tSubDeviceType tLoopDevice::IOType() const
{
    return IOTypeOf(Device());
}

// A type fixed by the definition wins over what the sub-device holds; the sub-device's own choice
// counts only where the definition leaves it open or says not fitted. The device is a parameter so
// that the exports can hand in one they have already looked up, and it is tested only for being
// there.
tSubDeviceType tLoopDevice::IOTypeOf(const tDevice *pDevice) const
{
    if (!pDevice)
        return sdt_Not_Fitted;
    const tSubDeviceType permitted = PermittedIOType();
    if (permitted == sdt_User_Selectable || permitted == sdt_Not_Fitted) {
        const tLoopSubDevice *own = GetSubDevice(0);
        return own ? own->IOType() : sdt_Not_Fitted;
    }
    return permitted;
}

// The expert mode lifts the lock for as long as it is set, without changing the stored value, so
// the device is locked again afterwards.
bool tLoopDevice::Locked() const
{
    return fLocked->ValueAsBool() && !ExpertModeSet(em_Unlock_System_Devices);
}

// An address that is not fitted cannot be locked: asking for it stores false.
void tLoopDevice::SetLocked(bool pLocked)
{
    fLocked->SetValueAsBool(Fitted() && pLocked);
}

// ---------------------------------------------------------------------------------
// Site-wide objects of the sub-devices

template <class G>
tKovBaseProperty *tLoopDevice::FirstOf(G pGet, int pFirstSub) const
{
    for (int i = pFirstSub; i < fSubDevices->Count(); ++i)
        if (const tLoopSubDevice *sub = GetSubDevice(i))
            if (tKovBaseProperty *object = (sub->*pGet)())
                return object;
    return nullptr;
}

// Sub-devices without an object do not count as different. Objects A, none, A give false, while A,
// none, B give true. Objects are compared by address, not by name.
template <class G>
bool tLoopDevice::HasMultiple(G pGet, int pFirstSub) const
{
    const tKovBaseProperty *first = nullptr;
    for (int i = pFirstSub; i < fSubDevices->Count(); ++i)
        if (const tLoopSubDevice *sub = GetSubDevice(i))
            if (const tKovBaseProperty *object = (sub->*pGet)()) {
                if (first && object != first)
                    return true;
                first = object;
            }
    return false;
}

// Sets the object that the device shows as its own. If there is one already, it is exchanged
// wherever it occurs and differing ones stay: A, A, B set to C become C, C, B. If there is none,
// it goes to the sub-devices without an object that pass pHasField.
template <class G, class S, class H>
void tLoopDevice::SetFirstOf(tSubDeviceObjectKind pKind, G pGet, S pSet, H pHasField, tKovBaseProperty *pObject,
                             int pFirstSub)
{
    // Found once before the loop, since the setter calls below change what FirstOf would return.
    const tKovBaseProperty *current = FirstOf(pGet, pFirstSub);
    // Starts at 0 even when pFirstSub is 1: a group that sub-device 0 shares with the first output
    // is exchanged along with it.
    for (int i = 0; i < fSubDevices->Count(); ++i) {
        tLoopSubDevice *sub = GetSubDevice(i);
        if (!sub)
            continue;
        const tKovBaseProperty *own = (sub->*pGet)();
        // A number that names no object is sent all the same: none leaves none of them.
        const bool waiting = !pObject && !own && current && sub->Objects().Waiting[pKind] != 0;
        // While a current object exists, pHasField is not asked. Whatever holds that object is
        // changed, and with none as the new object also whatever has a number waiting.
        if (current ? own == current || waiting : !own && pHasField(sub))
            (sub->*pSet)(pObject);
    }
}

tKovBaseProperty *tLoopDevice::FirstZone() const
{
    return FirstOf(&tLoopSubDevice::Zone, 0);
}

tKovBaseProperty *tLoopDevice::FirstInputGroup() const
{
    return FirstOf(&tLoopSubDevice::InputGroup, 0);
}

namespace {

// The device itself (sub-device 0) is no output of its own.
constexpr int cFirstOutputSub = 1;

} // namespace

tKovBaseProperty *tLoopDevice::FirstOutputGroup() const
{
    return FirstOf(&tLoopSubDevice::OutputGroup, cFirstOutputSub);
}

tKovBaseProperty *tLoopDevice::FirstDisablementGroup() const
{
    return FirstOf(&tLoopSubDevice::DisablementGroup, 0);
}

tKovBaseProperty *tLoopDevice::FirstFaultGroup() const
{
    return FirstOf(&tLoopSubDevice::FaultGroup, 0);
}

void tLoopDevice::SetFirstZone(tKovBaseProperty *pObject)
{
    SetFirstOf(so_Zone, &tLoopSubDevice::Zone, &tLoopSubDevice::SetZone,
               [](const tLoopSubDevice *s) { return s->SupportsZones(); }, pObject, 0);
}

// When no sub-device has an input group yet, the new one goes to the inputs that have an IO group
// field.
void tLoopDevice::SetFirstInputGroup(tKovBaseProperty *pObject)
{
    SetFirstOf(so_InputGroup, &tLoopSubDevice::InputGroup, &tLoopSubDevice::SetInputGroup,
               [](const tLoopSubDevice *s) { return s->IOType() == sdt_Input && s->HasFieldOfStyle(es_IO_Group); },
               pObject, 0);
}

// As for input groups, but the current group is looked for from sub-device 1 on, as
// FirstOutputGroup does.
void tLoopDevice::SetFirstOutputGroup(tKovBaseProperty *pObject)
{
    SetFirstOf(so_OutputGroup, &tLoopSubDevice::OutputGroup, &tLoopSubDevice::SetOutputGroup,
               [](const tLoopSubDevice *s) { return s->IOType() == sdt_Output && s->HasFieldOfStyle(es_IO_Group); },
               pObject, cFirstOutputSub);
}

void tLoopDevice::SetFirstDisablementGroup(tKovBaseProperty *pObject)
{
    SetFirstOf(so_DisablementGroup, &tLoopSubDevice::DisablementGroup, &tLoopSubDevice::SetDisablementGroup,
               [](const tLoopSubDevice *s) { return s->SupportsDisablementGroups(); }, pObject, 0);
}

void tLoopDevice::SetFirstFaultGroup(tKovBaseProperty *pObject)
{
    SetFirstOf(so_FaultGroup, &tLoopSubDevice::FaultGroup, &tLoopSubDevice::SetFaultGroup,
               [](const tLoopSubDevice *s) { return s->SupportsFaultGroups(); }, pObject, 0);
}

// Collects in one pass what the First and HasMultiple functions would find in a walk for each
// kind, together with the objects of each sub-device.
tLoopDevice::tObjects tLoopDevice::Objects() const
{
    tObjects objects;
    // The first object of each kind from sub-device 0 on, which the others are compared
    // with (as HasMultiple does for every kind).
    std::array<const tKovBaseProperty *, so_Count> firstOfAll{};
    const int count = fSubDevices->Count();
    objects.Each.reserve(count);
    for (int i = 0; i < count; ++i) {
        const tLoopSubDevice *sub = GetSubDevice(i);
        // A missing sub-device gets an empty entry, so that the index in Each stays the index of
        // the sub-device.
        objects.Each.append(sub ? sub->Objects() : tSubDeviceObjects{});
        for (size_t k = 0; k < so_Count; ++k) {
            tKovBaseProperty *object = objects.Each.back().Object[k];
            // An output group of sub-device 0 is not the device's first one, but it still takes
            // part in the comparison below. With G1 at sub-device 0 and G2 at 1, First is G2 and
            // Several is true.
            const bool counts = k != so_OutputGroup || i >= cFirstOutputSub;
            if (!objects.Waiting[k] && counts)
                objects.Waiting[k] = objects.Each.back().Waiting[k];
            if (!object)
                continue;
            if (!firstOfAll[k])
                firstOfAll[k] = object;
            else if (object != firstOfAll[k])
                objects.Several[k] = true;
            if (!objects.First[k] && counts)
                objects.First[k] = object;
        }
    }
    // A waiting number matters only while the device has no object of that kind. It is removed at
    // the end because the object may come at a later sub-device than the number.
    for (size_t k = 0; k < so_Count; ++k)
        if (objects.First[k])
            objects.Waiting[k] = 0;
    return objects;
}

bool tLoopDevice::HasMultipleZones() const
{
    return HasMultiple(&tLoopSubDevice::Zone, 0);
}

bool tLoopDevice::HasMultipleInputGroups() const
{
    return HasMultiple(&tLoopSubDevice::InputGroup, 0);
}

// Counts from sub-device 0, unlike FirstOutputGroup, so a group of the device itself that differs
// from those of its outputs makes several.
bool tLoopDevice::HasMultipleOutputGroups() const
{
    return HasMultiple(&tLoopSubDevice::OutputGroup, 0);
}

bool tLoopDevice::HasMultipleDisablementGroups() const
{
    return HasMultiple(&tLoopSubDevice::DisablementGroup, 0);
}

bool tLoopDevice::HasMultipleFaultGroups() const
{
    return HasMultiple(&tLoopSubDevice::FaultGroup, 0);
}

namespace {

template <class P>
bool AnySubDevice(const tLoopDevice *pDevice, P pTest, int pFirstSub = 0)
{
    for (int i = pFirstSub; i < pDevice->SubDevices()->Count(); ++i)
        if (const tLoopSubDevice *sub = pDevice->GetSubDevice(i); sub && pTest(sub))
            return true;
    return false;
}

} // namespace

bool tLoopDevice::SupportsZones() const
{
    return AnySubDevice(this, [](const tLoopSubDevice *s) { return s->SupportsZones(); });
}

bool tLoopDevice::SupportsInputGroups() const
{
    return AnySubDevice(this, [](const tLoopSubDevice *s) { return s->IOType() == sdt_Input; });
}

bool tLoopDevice::SupportsOutputGroups() const
{
    // As FirstOutputGroup: the device itself is no output of its own.
    return AnySubDevice(this, [](const tLoopSubDevice *s) { return s->IOType() == sdt_Output; }, 1);
}

bool tLoopDevice::SupportsDisablementGroups() const
{
    return AnySubDevice(this, [](const tLoopSubDevice *s) { return s->SupportsDisablementGroups(); });
}

bool tLoopDevice::SupportsFaultGroups() const
{
    return AnySubDevice(this, [](const tLoopSubDevice *s) { return s->SupportsFaultGroups(); });
}

// ---------------------------------------------------------------------------------
// A-Bus numbering

int tLoopDevice::SubdevicesAllocatedToGroups() const
{
    int allocated = 0;
    const tKovItemsAs<tLoopSubDevice> subs = fSubDevices->Items();
    for (int i = 1; i < subs.Count(); ++i)
        if (const tLoopSubDevice *sub = subs[i]; sub && sub->AllocatedToGroup())
            ++allocated;
    return allocated;
}

// The first A-Bus number of the device, which depends on the devices before it and is therefore
// asked of the list. A device outside a list starts at 1.
int tLoopDevice::ABusAddress() const
{
    const tLoopDevices *devices = Devices();
    return devices ? devices->ABusAddressOf(this) : 1;
}

// The place of a sub-device among the allocated ones, counted from 0. If 1, 3 and 4 of four are
// allocated, sub-device 4 gets 2, and sub-device 2 gets -1 because it has no number. Sub-device 0
// also gives -1, as the search starts at 1.
int tLoopDevice::RelativeABusAddressOf(const tLoopSubDevice *pSubDevice) const
{
    if (!pSubDevice || fSubDevices->Count() < 2)
        return -1;
    int before = 0;
    for (int i = 1; i < fSubDevices->Count(); ++i) {
        const tLoopSubDevice *sub = GetSubDevice(i);
        if (sub == pSubDevice)
            return sub->AllocatedToGroup() ? before : -1;
        if (sub && sub->AllocatedToGroup())
            ++before;
    }
    return -1;
}

// With a first number of 10, the third allocated sub-device has 12. The -1 has to be caught before
// adding, or it would turn into the last number of the device before.
int tLoopDevice::ABusAddressOf(const tLoopSubDevice *pSubDevice) const
{
    const int relative = RelativeABusAddressOf(pSubDevice);
    return relative < 0 ? -1 : relative + ABusAddress();
}

// ---------------------------------------------------------------------------------
// Records

namespace {

// A record line's number fields, written in one piece: the names and device fields sets have
// a line for every device of the node.
class tNumberFields {
public:
    // The record number goes in with a comma before it like any other field, which saves a test
    // for the first field; Line leaves that comma out.
    explicit tNumberFields(int pRecord) { *this << pRecord; }
    // A comma and the field.
    tNumberFields &operator<<(int pValue)
    {
        // Negative values and those from 256 on are not in the table. The longest int,
        // -2147483648, has eleven characters and fits the buffer.
        if (pValue < 0 || pValue >= int(cByteTexts.size())) {
            char digits[12];
            *fAt++ = u',';
            fAt = std::copy(digits, std::to_chars(std::begin(digits), std::end(digits), pValue).ptr, fAt);
            return *this;
        }
        // Most fields are a byte, an address or a position: their text is copied whole, in
        // one store of four units, of which the unused ones are overwritten next.
        const tByteText &text = cByteTexts[std::size_t(pValue)];
        // Four units are stored even for a shorter text, while fAt moves on by the real length.
        // The store stays inside the buffer because twelve units are reckoned for a field.
        std::memcpy(fAt, text.Units, sizeof(text.Units));
        fAt += text.Length;
        return *this;
    }
    // The fields, a comma and pText.
    QString Then(const QString &pText) const { return Line(&pText); }
    QString Text() const { return Line(nullptr); }

private:
    // The text of a field below 256 with the comma before it, in UTF-16.
    struct tByteText {
        char16_t Units[4];
        std::uint8_t Length;
    };
    // Worked out when compiling. Each text begins with its comma: 7 gives two units, 105 gives
    // four.
    static constexpr std::array<tByteText, 256> cByteTexts = [] {
        std::array<tByteText, 256> texts{};
        for (int value = 0; value < 256; ++value) {
            tByteText &text = texts[std::size_t(value)];
            text.Units[text.Length++] = u',';
            if (value >= 100)
                text.Units[text.Length++] = char16_t(u'0' + value / 100);
            // Tests the value and not the digit, so the zero in the middle of 105 is written.
            if (value >= 10)
                text.Units[text.Length++] = char16_t(u'0' + value / 10 % 10);
            text.Units[text.Length++] = char16_t(u'0' + value % 10);
        }
        return texts;
    }();

    // The line made in a block of its size (a line for every device of the node), without
    // the comma before the first field.
    QString Line(const QString *pText) const
    {
        // For the fields 3, 12 and 0 the buffer holds seven units with the leading comma, so this
        // is 6. With the text AB the line is made 6 + 1 + 2 = 9 units long.
        const qsizetype fields = fAt - fBuffer - 1;
        QString line(fields + (pText ? 1 + pText->size() : 0), Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(line.data());
        std::memcpy(out, fBuffer + 1, std::size_t(fields) * sizeof(char16_t));
        if (pText) {
            out[fields] = u',';
            // Most sub-devices of a names line have no name.
            if (!pText->isEmpty())
                std::memcpy(out + fields + 1, pText->constData(), std::size_t(pText->size()) * sizeof(char16_t));
        }
        return line;
    }

    // UTF-16 already, as the line's text is: a comma and at most eleven characters a field.
    char16_t fBuffer[12 * (tFieldArray::cByteCount + 4)];
    // Points into the object's own buffer, so a copy of the object would go on writing into the
    // original's. There is no test for the end: a line may have at most cByteCount + 4 fields, and
    // the longest one here has two fewer.
    char16_t *fAt = fBuffer;
};

} // namespace

// Adds the name lines of a fitted device. On an A-Bus loop sub-device 0 goes under the loop's
// address and each allocated sub-device under the sub-loop's, with its own number and position 0.
// On other loops the lines share the device's address and are told apart by position.
void tLoopDevice::ExportNamesFile(QStringList &pFile, tErrorList *pErrors, tLoopExport &pLoop) const
{
    if (IOTypeOf(pLoop.DeviceOf(this)) == sdt_Not_Fitted)
        return;
    auto write = [&](int pLoopField, int pAddress, int pPosition, const tLoopSubDevice *pSub) {
        const QString name = pSub ? pSub->ExpandedName(this) : QString();
        pFile.append((tNumberFields(br_Names) << pLoopField << pAddress << pPosition).Then(name));
        // The line has been added already, so its index is the size less one, and 4 is the name's
        // field after record, loop, address and position. The warning does not hold the line back.
        if (pErrors && !FitsNamesRecord(name))
            pErrors->Add(es_Warning, int(pFile.size()) - 1, 4,
                         Translate(QStringLiteral("Names may not contain a comma or begin with a quote")) +
                             QLatin1Char(' ') + QuotedString(name),
                         const_cast<tLoopSubDevice *>(pSub));
    };
    const tKovItemsAs<tLoopSubDevice> subs = fSubDevices->Items();
    if (pLoop.ABus()) {
        write(pLoop.LoopAddress(), LoopAddress(), 0, subs[0]);
        // The allocated sub-devices hold the A-Bus numbers from the device's first on.
        int address = pLoop.ABusAddressOf(this);
        // The address moves on only for allocated sub-devices. With a first number of 10 and
        // sub-devices 1 and 3 allocated, they are sent as 10 and 11, and sub-device 2 gets no
        // line.
        for (int i = 1; i < subs.Count(); ++i)
            if (const tLoopSubDevice *sub = subs[i]; sub && sub->AllocatedToGroup())
                write(pLoop.SubLoopAddress(), address++, 0, sub);
        return;
    }
    const int address = LoopAddress();
    // A fitted device gets the same number of lines whatever its type; a position without a
    // sub-device is sent with an empty name.
    for (int p = 0; p < cNamesPerDevice; ++p)
        write(pLoop.LoopAddress(), address, p, subs[p]);
    // The record has no room for the names of further sub-devices.
    for (int p = cNamesPerDevice; pErrors && p < subs.Count(); ++p)
        if (const tLoopSubDevice *sub = subs[p]; sub && !sub->Name().isEmpty())
            pErrors->Add(es_Warning, int(pFile.size()) - 1, 3,
                         Translate(QStringLiteral("Name of sub-device not sent to panel")) + QLatin1Char(' ') +
                             QuotedString(sub->ExpandedName()),
                         const_cast<tLoopSubDevice *>(sub));
}

// Bytes 0 and 1 of the record hold the type, which the caller passes as a number of its own, so
// the single bytes start at 2.
void tLoopDevice::AppendFieldsLine(QStringList &pFile, int pLoopField, int pAddress, int pTypeField,
                                   const tFieldArray &pRecord) const
{
    tNumberFields line(br_DeviceFields);
    line << pLoopField << pAddress << pTypeField;
    for (int k = 2; k < tFieldArray::cByteCount; ++k)
        line << pRecord.iData[size_t(k)];
    pFile.append(line.Text());
}

// Has the sub-devices write their fields into records of bits and turns those into lines. A device
// that is not fitted is left before the loop kind is looked at, so the exception below is raised
// only for a fitted one.
void tLoopDevice::ExportDeviceFieldsFile(QStringList &pFile, tLoopExport &pLoop) const
{
    const tDevice *device = pLoop.DeviceOf(this);
    if (IOTypeOf(device) == sdt_Not_Fitted)
        return;
    const int typeID = device ? device->TypeIDonLoop() : 0;
    if (pLoop.ABusSubdevices())
        throw EKovError(QStringLiteral("ABus Subdevices loop found"));
    const tKovItemsAs<tLoopSubDevice> subs = fSubDevices->Items();
    if (pLoop.ABus()) {
        // One line per sub-device, each with a record of its own that starts with the type.
        auto write = [&](int pLoopField, int pAddress, const tLoopSubDevice *pSub) {
            tFieldArray record;
            record.SetByte(0, typeID);
            record.SetByte(1, typeID / 256);
            pSub->ExportDeviceFieldsFile2(record, this, pLoop);
            // The type field is put together from the record again and not taken from typeID,
            // because the sub-device may have changed these two bytes. Type 300 is stored as 44
            // and 1 and gives 44 + 256 * 1.
            AppendFieldsLine(pFile, pLoopField, pAddress, record.GetByte(0) + 256 * record.GetByte(1), record);
        };
        if (const tLoopSubDevice *own = subs[0])
            write(pLoop.LoopAddress(), LoopAddress(), own);
        int address = pLoop.ABusAddressOf(this);
        for (int i = 1; i < subs.Count(); ++i)
            if (const tLoopSubDevice *sub = subs[i]; sub && sub->AllocatedToGroup())
                write(pLoop.SubLoopAddress(), address++, sub);
        return;
    }
    // Here the sub-devices share one record, each adding its own bits, and the line has the
    // device's type as it is.
    tFieldArray record;
    for (int i = 0; i < subs.Count(); ++i)
        if (const tLoopSubDevice *sub = subs[i])
            sub->ExportDeviceFieldsFile2(record, this, pLoop);
    AppendFieldsLine(pFile, pLoop.LoopAddress(), LoopAddress(), typeID, record);
}

// Reads the counterpart of AppendFieldsLine: field 3 is split into bytes 0 and 1, and field k goes
// to byte k - 2, so field 4 is byte 2. The first field that is no number is reported and ends the
// reading, with the record filled only in part.
bool tLoopDevice::ReadRecord(const tRecordSetReader &pReader, tFieldArray &pRecord) const
{
    constexpr int cTypeField = 3;
    for (int k = cTypeField; k < cTypeField + tFieldArray::cByteCount - 1; ++k) {
        bool ok = false;
        const int value = SharedTexts::ToInt(pReader.Field(k), &ok);
        if (!ok) {
            pReader.AddError(k, Translate(QStringLiteral("Syntax Error")));
            return false;
        }
        if (k == cTypeField) {
            pRecord.SetByte(0, value);
            pRecord.SetByte(1, value / 256);
        } else {
            pRecord.SetByte(k - 2, value);
        }
    }
    return true;
}

// Sets the type from the record and then passes the bits to the sub-devices. If the type is not
// known, the device stays as it was.
bool tLoopDevice::ImportDeviceFieldsFile(const tRecordSetReader &pReader, int pLoopAddress)
{
    tFieldArray record;
    if (!ReadRecord(pReader, record))
        return false;
    const int typeID = pReader.Field(3).toInt();
    const tProtocol *protocol = Protocol();
    tDevice *type = protocol ? protocol->DeviceOfTypeOnLoop(typeID) : nullptr;
    if (!type) {
        pReader.AddError(3, Translate(QStringLiteral("Unknown Device Type")) + QLatin1Char(' ') +
                                QuotedString(pReader.Field(3)));
        tLoopList::NoteNotOfNodeType(pLoopAddress, typeID);
        return false;
    }
    // Comes before the fields are read, since a new type replaces the sub-devices that take them.
    SetDevice(type);
    // Not null here: the protocol is found through the loop, and without a protocol no type would
    // have been found above.
    const tLoop *loop = Loop();
    if (pLoopAddress == loop->LoopAddress())
        if (tLoopSubDevice *own = GetSubDevice(0))
            own->ImportDeviceFieldsFile(record);
    // No else on purpose of the order: where the loop gives one number for both addresses, the
    // record goes to sub-device 0 and then to the channels as well.
    if (pLoopAddress == loop->SubLoopAddress())
        for (int i = 1; i < fSubDevices->Count(); ++i)
            if (tLoopSubDevice *sub = GetSubDevice(i))
                sub->ImportDeviceFieldsFile(record);
    return true;
}

// Reads a line that describes one channel. The line does not name the channel by address; its
// number is in the Link Count field, whose place depends on the definition entry, so the entry is
// found first.
bool tLoopDevice::ImportSubDeviceFieldsFile(const tRecordSetReader &pReader)
{
    tFieldArray record;
    if (!ReadRecord(pReader, record))
        return false;
    const tSubDeviceList *definitions = Definitions();
    if (!definitions)
        return false;
    // With at most two entries, the device and one kind of channel, there is nothing to choose.
    // With more, the type in the line picks the entry.
    const int entryIndex =
        definitions->SubDeviceCount() > 2 ? definitions->SubunitOfType(pReader.Field(3).toInt()) : 1;
    const tSubDevice *entry = definitions->GetSubDevice(entryIndex);
    const TDeviceField *linkCount = nullptr;
    for (int j = 0; entry && !linkCount && j < entry->FieldList()->FieldCount(); ++j)
        if (const TDeviceField *field = entry->FieldList()->GetDeviceField(j);
            field && field->DeviceFieldEditorStyle() == es_Link_Count)
            linkCount = field;
    // Without such a field the line cannot be given to a channel. It counts as read, but nothing
    // is taken from it.
    if (!linkCount)
        return true;
    // The field counts channels from 0 and the list has the device itself at 0, so a link count of
    // 0 is sub-device 1.
    const int position = record.GetBits(linkCount->Location(), linkCount->Length()) + 1;
    tLoopSubDevice *sub = position >= 1 ? GetSubDevice(position) : nullptr;
    if (!sub) {
        // The line names a channel the device does not have.
        const int byte = std::max(linkCount->Location(), 0) / 8;
        // Turns the byte back into the field that ReadRecord took it from. A field at bit 27 lies
        // in byte 3 and is reported at field 5; bytes 0 and 1 both belong to field 3.
        pReader.AddError(byte < 2 ? 3 : byte + 2, Translate(QStringLiteral("Link Count beyond last sub-device")) +
                                                      QLatin1Char(' ') + QuotedString(QString::number(position)));
        return false;
    }
    // The ref and the IO type say which definition entry applies, so both are set before the
    // record's bits are read into the fields.
    sub->SetRef(entryIndex);
    if (sub->PermittedIOType() == sdt_User_Selectable)
        sub->SetIOType(entry->SubDeviceTypeVal());
    sub->ImportDeviceFieldsFile(record);
    return true;
}

void tLoopDevice::ReportNoDeviceToName(const tRecordSetReader &pReader)
{
    pReader.AddError(2, pReader.Translate(QStringLiteral("Attempting to name non-existant device")) + QLatin1Char(' ') +
                            QuotedString(pReader.Field(2)));
}

// Sub-device 0 is passed over, so the groups of the device itself stay.
void tLoopDevice::ResetChannelGroups()
{
    for (int i = 1; i < fSubDevices->Count(); ++i)
        if (tLoopSubDevice *sub = GetSubDevice(i); sub && sub->AllocatedToGroup())
            sub->ResetGroups();
}

void tLoopDevice::ImportNamesFile(const tRecordSetReader &pReader)
{
    int position = 0;
    if (!pReader.ReadNumber(3, position))
        return;
    const QString name = pReader.Field(4);
    // A name for a device the node does not have (its device-field set not read yet) has
    // no device to go to.
    if (!Device() || !Fitted()) {
        // An empty name asks for nothing, so it is no error that the device is missing.
        if (!name.isEmpty())
            ReportNoDeviceToName(pReader);
        return;
    }
    // The export also sends empty names for positions without a sub-device, so only a real name at
    // such a position is reported.
    if (tLoopSubDevice *sub = position >= 0 ? GetSubDevice(position) : nullptr)
        sub->ImportName(name);
    else if (!name.isEmpty())
        pReader.AddError(3, Translate(QStringLiteral("Attempting to name non-existant sub-device")));
}

// Finds the channel by its A-Bus number. With a first number of 10 and sub-devices 1 and 3
// allocated, 11 names sub-device 3. The groups must be known by then, because the numbers depend
// on which sub-devices are allocated.
void tLoopDevice::ImportSubloopNamesFile(int pNumber, const QString &pName)
{
    // Numbered as ABusAddressOf numbers them (-1 for one not allocated to a group), in one pass.
    int address = fSubDevices->Count() < 2 ? -1 : ABusAddress();
    for (int i = 1; i < fSubDevices->Count(); ++i) {
        tLoopSubDevice *sub = GetSubDevice(i);
        if (!sub)
            continue;
        const int number = sub->AllocatedToGroup() ? address++ : -1;
        if (number == pNumber)
            sub->ImportName(pName);
    }
}

// ---------------------------------------------------------------------------------
// Overrides

void tLoopDevice::Clear()
{
    tKovCompoundProperty::Clear();
    fLocation = SharedTexts::Number(LoopAddress()); // one text for the devices of an address
    // Follows the base class, which clears the map, so that the sub-devices match the cleared
    // value.
    SetLoopSubdevices();
}

// A change of the map has three outcomes: while reading, AfterLoad deals with the sub-devices; in
// an undo or redo, the completion does; otherwise they are made at once.
void tLoopDevice::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    // The map's first clearing reaches the device before its sub-devices are made.
    if (pChangedObject == fDeviceMap && fSubDevices) {
        if (fReading) {
            // The sub-devices come from the document; they are attached after it was read.
        } else if (AmUndoing() || AmRedoing()) {
            // The sub-devices come back with their own records; what they take of the
            // definition follows when the step is complete.
            fTypeReplayed = true;
            AwaitUndoCompletion();
        } else {
            SetLoopSubdevices();
        }
    }
    // Passed on last, so that after a direct change whoever hears of it through the base class
    // finds the new sub-devices in place.
    tKovCompoundProperty::NotifyChange(pChangedObject, pUndoing, pRedoing);
}

void tLoopDevice::CompleteUndoing()
{
    tKovCompoundProperty::CompleteUndoing();
    // The flag is taken and cleared in one step, so the sub-devices are attached once, and only
    // after a step that changed the map or the protocol.
    if (std::exchange(fTypeReplayed, false))
        AttachSubdevices();
}

void tLoopDevice::CompleteRedoing()
{
    tKovCompoundProperty::CompleteRedoing();
    if (std::exchange(fTypeReplayed, false))
        AttachSubdevices();
}

bool tLoopDevice::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors)
{
    bool result = false;
    // Kept before the base class moves pLine on, so that AfterLoad can point its warning at the
    // line where the device begins.
    fReadLine = pLine;
    {
        // Set for the time of the base class's reading only and put back even when that throws;
        // otherwise later changes of the type would no longer make sub-devices.
        const QScopedValueRollback<bool> reading(fReading, true);
        result = tKovCompoundProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    }
    // Attaching waits until the file is read, since the protocol is known only with the node's
    // settings. The entry is registered whatever the result of the reading was.
    if (tKovFileProperty *file = OwnerFile())
        file->RegisterAfterLoadEntry(this);
    return result;
}

void tLoopDevice::AfterLoad()
{
    tKovCompoundProperty::AfterLoad();
    // Tested before attaching, so that the user is told of the value and where the device is, by
    // node, loop and address.
    if (UnknownType()) {
        // Kept as read and written back as it is; a panel is not sent it (it is not fitted).
        tKovFileProperty *file = OwnerFile();
        const tLoop *loop = Loop();
        const tBrelmNode *node = OwnerPanel();
        // Without an error list or a loop the device is kept just the same, only without the
        // warning.
        if (file && file->ErrorList() && loop)
            file->ErrorList()->Add(
                es_Warning, fReadLine >= 0 ? EditorLine(fReadLine) : 0, 0,
                Translate(QStringLiteral("Unknown Device Type")) + QLatin1Char(' ') + QuotedString(fDeviceMap->Value()) +
                    QStringLiteral(" - ") + Translate(QStringLiteral("device kept as read, not sent to the panel")) +
                    QStringLiteral(" (") + (node ? node->Name()->Value() + QStringLiteral(", ") : QString()) +
                    Translate(QStringLiteral("Loop")) + QLatin1Char(' ') + QString::number(loop->LoopAddress()) +
                    QStringLiteral(", ") + Translate(QStringLiteral("Address")) + QLatin1Char(' ') +
                    QString::number(LoopAddress()) + QLatin1Char(')'),
                GetSubDevice(0) ? static_cast<TObject *>(GetSubDevice(0)) : this);
        return;
    }
    AttachSubdevices();
}
