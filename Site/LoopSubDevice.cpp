/*
 * Holds the entries of a loop device and moves their field values to and from bit records. Each
 * entry has its own texts, an IO type and a list of fields; a field keeps a text value next to
 * references to a zone, an input group and an output group, with a pointer type telling which of
 * them counts. Import turns record bits into the value and looks the object up by that number,
 * while export prefers the number of the bound object and falls back to the value. A field without
 * a descriptor takes no part in either. The IO type chooses the group reference, so it has to be
 * settled before the fields are read.
 */
#include "Site/LoopSubDevice.h"

#include "Causes/GlobalObject.h"
#include "Definitions/DefinitionValues.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovImageList.h"
#include "Lib/Property/PathHelper.h"
#include "Lib/Property/RecordLine.h"
#include "Lib/Property/SharedTexts.h"
#include "Site/BrelmFile.h"
#include "Site/Loops.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// pText as a decimal number; 0 when it is none.
int NumberOf(const QString &pText)
{
    int value = 0;
    if (SharedTexts::ReadNumber(pText, value)) // the plain form that most values have
        return value;
    // Text that gets here may have blanks around it, so " 12 " still gives 12, while a number
    // beyond the int range gives 0.
    bool ok = false;
    value = pText.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// ---------------------------------------------------------------------------------
// tLoopFieldReference

tLoopFieldReference::tLoopFieldReference(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                                         tSiteMemberSlot pList)
    : tGlobalObjectPointer(pPropertyName, pOwner, nullptr), fList(pList)
{
}

// The reference keeps just the slot of the site's list, so the list is found anew through the
// owner at each call.
tKovPropertyList *tLoopFieldReference::DestinationList() const
{
    return SiteListDestination(Owner(), fList);
}

void tLoopFieldReference::CheckValid(bool &pValid)
{
    // Only a sub-device field makes these references.
    if (const auto *field = dynamic_cast<const tLoopSubDeviceField *>(Owner()))
        field->CheckPointerValid(this, pValid);
    // The base check runs after the field's verdict and on the same flag; the field is asked first
    // because it knows which of its references is in force.
    tGlobalObjectPointer::CheckValid(pValid);
}

int tLoopFieldReference::TargetID() const
{
    // -1 stands for no target, which keeps a target numbered 0 apart from none.
    const tBrelmGlobalObject *target = GlobalObject();
    return target ? target->IDValue() : -1;
}

// Looks the number up without binding the reference. Outside a site, or when the site lacks the
// list, the answer is nullptr, the same as for an unknown number.
tKovBaseProperty *tLoopFieldReference::ObjectWithID(int pID) const
{
    const tBrelmFile *site = GetOwnerOfType<tBrelmFile>();
    const tBrelmSiteMember *list = site ? site->Member(fList) : nullptr;
    return list ? list->SiteObjectWithID(pID) : nullptr;
}

// ---------------------------------------------------------------------------------
// tLoopSubDeviceField

tLoopSubDeviceField::tLoopSubDeviceField(const QString &pPropertyName, const QString &pIndex,
                                         tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    // Every field owns all three references whatever its style. They may hold targets side by
    // side, and "Pointer Type" decides which one is in force.
    fZonePointer = NewChild<tLoopFieldReference>(QStringLiteral("Zone"), this, sm_ZoneList);
    fOutputGroupPointer = NewChild<tLoopFieldReference>(QStringLiteral("Output Group"), this, sm_OutputGroups);
    fInputGroupPointer = NewChild<tLoopFieldReference>(QStringLiteral("Input Group"), this, sm_InputGroups);
    fPointerType = NewChild<tKovEnum<tLoopFieldPointerTypeEnum>>(QStringLiteral("Pointer Type"), this);
}

tLoopFieldPointerTypeEnum tLoopSubDeviceField::PointerType() const
{
    // The enum is stored as text, so the parsed result is cached. NotifyChange and Assign drop the
    // cache; any other way of writing "Pointer Type" without a notification has to do the same, or
    // the former kind of reference stays in force.
    if (fKnownPointerType == cPointerTypeUnread)
        fKnownPointerType = qint8(EnumOr(fPointerType, lf_None));
    return static_cast<tLoopFieldPointerTypeEnum>(fKnownPointerType);
}

void tLoopSubDeviceField::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    // The cache goes before the base class handles the change, so that code reacting to the
    // notification already reads the new type.
    if (pChangedObject == fPointerType)
        fKnownPointerType = cPointerTypeUnread;
    tKovCompoundProperty::NotifyChange(pChangedObject, pUndoing, pRedoing);
}

void tLoopSubDeviceField::Assign(tKovBaseProperty *pFrom, bool AllowUndo)
{
    // A copy without undo writes the values without telling.
    tKovCompoundProperty::Assign(pFrom, AllowUndo);
    fKnownPointerType = cPointerTypeUnread;
}

void tLoopSubDeviceField::SetFieldDescriptor(TDeviceField *pDescriptor)
{
    // A value belongs to its place in the record. If the field had a 4-bit descriptor at location
    // 8 and gets one at location 12, the old value would mean something else there, so it falls
    // back to the default. With the same type, location and length, or with no former descriptor,
    // a value that is not empty stays.
    const TDeviceField *former = FieldDescriptor();
    const bool moved = former && pDescriptor &&
                       (former->DeviceFieldType() != pDescriptor->DeviceFieldType() ||
                        former->Location() != pDescriptor->Location() || former->Length() != pDescriptor->Length());
    AttachDescriptor(pDescriptor, Value().isEmpty() || moved);
}

// Unlike SetFieldDescriptor, this keeps any value that is not empty, even when the new descriptor
// has another type or place.
void tLoopSubDeviceField::TakeUpFieldDescriptor(TDeviceField *pDescriptor)
{
    // The field attached before may be another type's (the node type's fixed device at the
    // address, or the type an undone step had given): it says nothing of this value.
    AttachDescriptor(pDescriptor, Value().isEmpty());
}

void tLoopSubDeviceField::AttachDescriptor(TDeviceField *pDescriptor, bool pReset)
{
    fFieldDescriptor = TWeakRef<TDeviceField>(pDescriptor);
    // Passing nullptr detaches the descriptor and leaves the value and the references as they
    // were.
    if (!pDescriptor)
        return;
    // The reset comes before the references are looked up, because the lookups below read the
    // number from the value.
    if (pReset)
        SetValue(pDescriptor->DefaultValue());
    // The references are taken up again from the number the value holds.
    const tLoopSubDevice *sub = OwnerAsSubdevice();
    const tSubDeviceType ioType = sub ? sub->IOType() : sdt_Not_Fitted;
    switch (pDescriptor->DeviceFieldEditorStyle()) {
    case es_Zone:
        // A zone already in force is kept. Otherwise the number is looked up, and when no zone has
        // it the pointer type becomes lf_None while the value keeps the number, so that
        // BindWaiting can bind it later.
        if (!Zone())
            SetZone(fZonePointer->ObjectWithID(NumberValue()));
        break;
    case es_IO_Group:
        if (ioType == sdt_Input) {
            if (PointerType() == lf_Input && InputGroup1())
                break;
            // The number held so far belongs to an output group. Input groups are numbered in a
            // list of their own, so the default replaces it before the lookup; otherwise an
            // unrelated input group with the same number would be bound.
            if (PointerType() == lf_Output)
                SetValue(pDescriptor->DefaultValue());
            SetInputGroup1(fInputGroupPointer->ObjectWithID(NumberValue()));
        } else if (ioType == sdt_Output) {
            if (PointerType() == lf_Output && OutputGroup1())
                break;
            // The mirror case: an input group's number must not pick an output group.
            if (PointerType() == lf_Input)
                SetValue(pDescriptor->DefaultValue());
            SetOutputGroup1(fOutputGroupPointer->ObjectWithID(NumberValue()));
        }
        break;
    case es_Isolation_Group:
    case es_Fault_Group:
        // Isolation and fault fields refer to input groups whatever the sub-device's IO type, so
        // no type is tested here.
        if (PointerType() == lf_Input && InputGroup1())
            break;
        SetInputGroup1(fInputGroupPointer->ObjectWithID(NumberValue()));
        break;
    default: break;
    }
}

// Binds a reference whose object did not exist when its number was read, and returns true if it
// did so. With value "7" and no group 7 the field waits; once group 7 is in the list, the lookup
// finds it and the field binds to it. pOnly limits this to one particular object. Attaching the
// same descriptor again does not count as moved, so the value survives.
bool tLoopSubDeviceField::BindWaiting(const tKovBaseProperty *pOnly)
{
    TDeviceField *descriptor = FieldDescriptor();
    if (!descriptor)
        return false;
    const tLoopSubDevice *sub = OwnerAsSubdevice();
    const tLoopFieldReference *pointer = ReferenceFor(sub ? sub->IOType() : sdt_Not_Fitted);
    if (!pointer || pointer->DestinationObject())
        return false;
    const tKovBaseProperty *object = pointer->ObjectWithID(NumberValue());
    if (!object || (pOnly && object != pOnly))
        return false;
    // What a document read does with the number: the reference takes the object.
    SetFieldDescriptor(descriptor);
    return true;
}

// Tells which reference the field would use by its style and IO type, bound or not. CurrentPointer
// answers the other question, which reference the stored pointer type puts in force.
tLoopFieldReference *tLoopSubDeviceField::ReferenceFor(tSubDeviceType pIOType) const
{
    switch (EditorStyle()) {
    case es_Zone: return fZonePointer;
    case es_IO_Group:
        return pIOType == sdt_Input ? fInputGroupPointer : pIOType == sdt_Output ? fOutputGroupPointer : nullptr;
    case es_Isolation_Group:
    case es_Fault_Group: return fInputGroupPointer;
    default: return nullptr;
    }
}

tFieldEditorStyle tLoopSubDeviceField::EditorStyle() const
{
    const TDeviceField *descriptor = FieldDescriptor();
    // Without a descriptor the style is es_None, so the searches for zone and group fields pass
    // over this field.
    return descriptor ? descriptor->DeviceFieldEditorStyle() : es_None;
}

tLoopSubDevice *tLoopSubDeviceField::OwnerAsSubdevice() const
{
    return GetOwnerOfType<tLoopSubDevice>();
}

tLoopFieldReference *tLoopSubDeviceField::CurrentPointer() const
{
    const tLoopSubDevice *sub = OwnerAsSubdevice();
    return CurrentPointer(sub ? sub->IOType() : sdt_Not_Fitted, EditorStyle());
}

tLoopFieldReference *tLoopSubDeviceField::CurrentPointer(tSubDeviceType pIOType, tFieldEditorStyle pStyle) const
{
    // The pointer type alone is not enough: it is checked against style and IO type, so a leftover
    // reference does not count. For example, lf_Input on an es_IO_Group field of a sub-device that
    // is now an output gives nullptr. A zone reference needs no such check.
    switch (PointerType()) {
    case lf_Zone: return fZonePointer;
    case lf_Input:
        if (pStyle == es_Isolation_Group || pStyle == es_Fault_Group || (pStyle == es_IO_Group && pIOType == sdt_Input))
            return fInputGroupPointer;
        return nullptr;
    case lf_Output: return pIOType == sdt_Output ? fOutputGroupPointer : nullptr;
    default: return nullptr;
    }
}

// The caller hands in the IO type and style it already knows, which spares a search for the owning
// sub-device on each call.
tKovBaseProperty *tLoopSubDeviceField::TargetOf(const tLoopFieldReference *pPointer, tSubDeviceType pIOType,
                                                tFieldEditorStyle pStyle) const
{
    // The target first: most references have none, and "Pointer Type" is read as text.
    tKovBaseProperty *target = pPointer->DestinationObject();
    return target && CurrentPointer(pIOType, pStyle) == pPointer ? target : nullptr;
}

tKovBaseProperty *tLoopSubDeviceField::Zone() const
{
    // The zone reference is in force whatever the IO type and the style.
    return TargetOf(fZonePointer, sdt_Not_Fitted, es_None);
}

tKovBaseProperty *tLoopSubDeviceField::InputGroup1() const
{
    // A target that is still stored but no longer in force gives nullptr as well.
    return CurrentPointer() == fInputGroupPointer ? fInputGroupPointer->DestinationObject() : nullptr;
}

tKovBaseProperty *tLoopSubDeviceField::OutputGroup1() const
{
    return CurrentPointer() == fOutputGroupPointer ? fOutputGroupPointer->DestinationObject() : nullptr;
}

// Keeps the reference and the pointer type in step: a nullptr object also sets lf_None. The other
// references keep their targets and merely go out of force. The value is not touched, so a caller
// that changes the group must write the number itself, as Place does.
void tLoopSubDeviceField::SetReference(tLoopFieldReference *pPointer, tLoopFieldPointerTypeEnum pKind,
                                       tKovBaseProperty *pObject)
{
    pPointer->SetDestinationObject(pObject);
    fPointerType->SetValueAsEnum(pObject ? pKind : lf_None);
}

void tLoopSubDeviceField::SetZone(tKovBaseProperty *pObject)
{
    SetReference(fZonePointer, lf_Zone, pObject);
}

void tLoopSubDeviceField::SetInputGroup1(tKovBaseProperty *pObject)
{
    SetReference(fInputGroupPointer, lf_Input, pObject);
}

void tLoopSubDeviceField::SetOutputGroup1(tKovBaseProperty *pObject)
{
    SetReference(fOutputGroupPointer, lf_Output, pObject);
}

void tLoopSubDeviceField::ResetGroup()
{
    fInputGroupPointer->SetDestinationObject(nullptr);
    fOutputGroupPointer->SetDestinationObject(nullptr);
    // A zone reference in force keeps its pointer type.
    if (PointerType() == lf_Input || PointerType() == lf_Output)
        fPointerType->SetValueAsEnum(lf_None);
    // The number has to go too. Left in the value, it would be looked up again at the next
    // attaching of a descriptor and bind a group once more.
    if (const TDeviceField *descriptor = FieldDescriptor())
        SetValue(descriptor->DefaultValue());
}

// The answer is the same in every state of the field, whether or not the asking reference is in
// force.
bool tLoopSubDeviceField::ReferenceAllowsDeletion(QString &pReason) const
{
    pReason = QStringLiteral("Object needed by device");
    return false;
}

void tLoopSubDeviceField::CheckPointerValid(const tKovPointer *pSender, bool &pValid) const
{
    const tLoopFieldReference *current = CurrentPointer();
    // Overwrites whatever the flag held: a reference is valid when it is the one in force and has
    // a target. One left behind by a change of IO type therefore reports itself invalid.
    pValid = current && current == pSender && current->DestinationObject() != nullptr;
}

int tLoopSubDeviceField::NumberValue() const
{
    // An empty value or a text that is no number counts as 0.
    return NumberOf(Value());
}

// Gives the number that the record carries for this field, before it is cut to the field's bits.
// pOutputFlag becomes true just for the IO group of an output; the caller writes that flag
// separately.
int tLoopSubDeviceField::RecordValue(tLoopExport::tFieldFacts &pField, const tSubDeviceFacts &pSub,
                                     tLoopExport &pLoop, bool &pOutputFlag) const
{
    pOutputFlag = false;
    const QString &stored = StoredValue();
    // A field never given a value is written with the descriptor's default text.
    const QString &text = stored.isEmpty() ? pField.DefaultValue : stored;
    // The number of the target of the reference in force when it is pPointer and has one,
    // else the number the value holds.
    auto targetOr = [&](const tLoopFieldReference *pPointer) {
        // The bound object's current number wins over the stored one. If the value says "5" and
        // the group bound to the field now has number 9, 9 is written; with no target in force, 5
        // is.
        const int id = CurrentPointer(pSub.IOType, pField.Style) == pPointer ? pLoop.TargetIDOf(pPointer) : -1;
        return id >= 0 ? id : NumberOf(text);
    };
    switch (pField.Style) {
    case es_None: return pField.DefaultNumber;
    case es_Mask_Edit:
    case es_Spin_Edit: return NumberOf(text);
    case es_Drop_Down:
    case es_Drop_Down_List: return tLoopExport::ListValueOf(pField, text);
    // Picture choices are not carried by the record, so their bits are 0.
    case es_Image_List:
    case es_Drop_Down_Image_List: return 0;
    case es_Zone: return targetOr(fZonePointer);
    case es_IO_Group:
        if (pSub.IOType == sdt_Input)
            return targetOr(fInputGroupPointer);
        if (pSub.IOType == sdt_Output) {
            pOutputFlag = true;
            return targetOr(fOutputGroupPointer);
        }
        // A sub-device that is neither input nor output has no group to follow, so the held number
        // is written unchanged.
        return NumberOf(text);
    case es_Isolation_Group:
    case es_Fault_Group: return targetOr(fInputGroupPointer);
    case es_Link_Address:
        if (!pSub.Device)
            return 0;
        // Entry 0 points forward to the device's A-Bus address, while the later entries point back
        // to the loop address of their device.
        return pSub.Position == 0 ? pLoop.ABusAddressOf(pSub.Device) : pSub.Device->LoopAddress();
    case es_Link_Count:
        if (!pSub.Sub)
            return 0;
        // For entry 0 this is a count of the device's sub-devices that are in groups. Later
        // entries write their place among the sub-devices counted from 0, so position 3 gives 2.
        if (pSub.Position == 0)
            return pSub.Device ? pSub.Device->SubdevicesAllocatedToGroups() : 0;
        return pSub.Position - 1;
    }
    return 0;
}

namespace {

// Whether a group field holds its own output flag bit: its number then keeps the bit clear.
bool HoldsOutputFlag(tFieldEditorStyle pStyle, int pLength)
{
    // The flag lies inside the field when the field is longer than the flag's offset. Were the
    // offset 7, a field of 8 bits would contain the flag and one of 7 bits would not.
    return pStyle == es_IO_Group && pLength > tLoopSubDeviceField::cOutputFlagOffset;
}

// The flag as a mask on the field's own number, not on the whole record.
constexpr int cOutputFlagBit = 1 << tLoopSubDeviceField::cOutputFlagOffset;

} // namespace

void tLoopSubDeviceField::ExportTo(tFieldArray &pRecord, const tSubDeviceFacts &pSub, tLoopExport &pLoop) const
{
    const TDeviceField *descriptor = FieldDescriptor();
    if (!descriptor)
        return;
    tLoopExport::tFieldFacts &field = pLoop.FactsOf(descriptor);
    bool outputFlag = false;
    // Numbers are cut to 16 bits: 65537 is written as 1.
    int value = RecordValue(field, pSub, pLoop, outputFlag) & 0xFFFF;
    if (HoldsOutputFlag(field.Style, field.Length))
        value &= ~cOutputFlagBit;
    // The bits go first and the flag after them. In the reverse order, a field that contains the
    // flag would overwrite it with the bit cleared above.
    pRecord.SetBits(field.Location, field.Length, value);
    // The flag is set here but not cleared: for a sub-device that is no output, a flag bit lying
    // outside the field stays as the record had it.
    if (outputFlag)
        pRecord.SetBit(field.Location + cOutputFlagOffset, true);
}

// Reads the number as ExportTo wrote it, without the output flag. The descriptor is not tested
// here, so the caller must have made sure there is one.
int tLoopSubDeviceField::RecordBits(const tFieldArray &pRecord) const
{
    const TDeviceField *descriptor = FieldDescriptor();
    int bits = pRecord.GetBits(descriptor->Location(), descriptor->Length()) & 0xFFFF;
    if (HoldsOutputFlag(descriptor->DeviceFieldEditorStyle(), descriptor->Length()))
        bits &= ~cOutputFlagBit;
    return bits;
}

void tLoopSubDeviceField::ImportFrom(const tFieldArray &pRecord)
{
    const TDeviceField *descriptor = FieldDescriptor();
    if (!descriptor)
        return;
    const int bits = RecordBits(pRecord);
    // A number most fields of a site hold alike: one shared text, not a copy per field.
    const QString number = SharedTexts::Number(bits);
    tLoopSubDevice *sub = OwnerAsSubdevice();
    switch (descriptor->DeviceFieldEditorStyle()) {
    case es_None: break;
    case es_Mask_Edit:
    case es_Spin_Edit: SetValue(number); break;
    case es_Drop_Down:
    case es_Drop_Down_List: {
        // A number without a row in the list is kept as plain text. ListValueOf turns such text
        // back into the same number, so it survives an import followed by an export.
        const tKovEnumMap *entry = descriptor->MapList()->MapWithValue(bits);
        SetValue(entry ? entry->EnumName()->Value() : number);
        break;
    }
    case es_Zone:
        // The value is stored even if no zone has this number, which leaves a number for
        // BindWaiting to bind later.
        SetValue(number);
        SetZone(fZonePointer->ObjectWithID(bits));
        break;
    case es_IO_Group: {
        SetValue(number);
        // A sub-device that may be either has taken its IO type from the flag already.
        const tSubDeviceType ioType = sub ? sub->IOType() : sdt_Not_Fitted;
        const tSubDeviceType permitted = sub ? sub->PermittedIOType() : sdt_Not_Fitted;
        // Other permitted types keep the number but get no reference. A field without a sub-device
        // ends here too.
        if (permitted != sdt_Input && permitted != sdt_Output && permitted != sdt_User_Selectable)
            break;
        if (ioType == sdt_Input)
            SetInputGroup1(fInputGroupPointer->ObjectWithID(bits));
        else if (ioType == sdt_Output)
            SetOutputGroup1(fOutputGroupPointer->ObjectWithID(bits));
        break;
    }
    case es_Isolation_Group:
    case es_Fault_Group:
        SetValue(number);
        SetInputGroup1(fInputGroupPointer->ObjectWithID(bits));
        break;
    case es_Link_Address:
        KeepUncarriedValue();
        // The first A-Bus number belongs to the device and is taken from entry 0. For later
        // entries, export derives the number from the device, so nothing is read back from them.
        if (sub && sub->Position() == 0 && sub->Device())
            sub->Device()->SetFirstABusDevice(bits);
        break;
    case es_Link_Count:
        KeepUncarriedValue();
        // As with the link address, entry 0 alone speaks for the device.
        if (sub && sub->Position() == 0 && sub->Device())
            sub->Device()->SetABusCount(bits);
        break;
    default: KeepUncarriedValue(); break;
    }
}

void tLoopSubDeviceField::KeepUncarriedValue()
{
    // The record does not carry the value: what the site holds stays, and an empty value is
    // the field's default, as a reopened document gives it.
    if (const TDeviceField *descriptor = FieldDescriptor(); descriptor && Value().isEmpty())
        SetValue(descriptor->DefaultValue());
}

// ---------------------------------------------------------------------------------
// tLoopExport (the loop's own facts and the A-Bus count: LoopDevices.cpp)

tLoopExport::tFieldFacts &tLoopExport::AddFacts(const TDeviceField *pDescriptor)
{
    // Style, place and default are copied out of the descriptor, so that writing many fields with
    // the same descriptor need not ask it each time.
    tFieldFacts facts;
    facts.Style = pDescriptor->DeviceFieldEditorStyle();
    facts.Location = pDescriptor->Location();
    facts.Length = pDescriptor->Length();
    facts.DefaultValue = pDescriptor->DefaultValue();
    facts.DefaultNumber = NumberOf(facts.DefaultValue);
    facts.MapList = pDescriptor->MapList();
    return fFacts.Add(pDescriptor, std::move(facts));
}

// Remembers the number of each text met for this descriptor, so the list of choices is searched
// once per text and not once per field.
int tLoopExport::ListValueOf(tFieldFacts &pField, const QString &pText)
{
    // The texts read from a document share their characters, which needs no comparing.
    for (const tFieldFacts::tListValue &known : pField.ListValues)
        if (known.Text.size() == pText.size() && (known.Text.constData() == pText.constData() || known.Text == pText))
            return known.Value;
    const tKovEnumMap *entry = pField.MapList ? pField.MapList->MapWithText(pText) : nullptr;
    // A text without a row is read as a number: "12" gives 12, and a word gives 0.
    const int value = entry ? RowValue(entry, NumberOf(pText)) : NumberOf(pText);
    pField.ListValues.push_back({pText, value});
    return value;
}

// ---------------------------------------------------------------------------------
// tLoopSubDeviceFields

tLoopSubDeviceFields::tLoopSubDeviceFields(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectList(pPropertyName, pOwner, &KovClassOf<tLoopSubDeviceField>())
{
}

tLoopSubDeviceField *tLoopSubDeviceFields::GetField(int i) const
{
    return ItemAs<tLoopSubDeviceField>(i);
}

// ---------------------------------------------------------------------------------
// tLoopSubDevice

tLoopSubDevice::tLoopSubDevice(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    fName = NewChild<tKovTextProperty>(QStringLiteral("Name"), this);
    fPagerText = NewChild<tKovTextProperty>(QStringLiteral("Pager Text"), this);
    fShortText = NewChild<tKovTextProperty>(QStringLiteral("Short Text"), this);
    fIOType2 = NewChild<tKovEnum<tSubDeviceType>>(QStringLiteral("IO Type"), this);
    fCustomImage = NewChild<tKovRelativeFileProperty>(QStringLiteral("Custom Image"), this);
    fFields = NewChild<tLoopSubDeviceFields>(QStringLiteral("Fields"), this);
    fRef = NewChild<tKovIntegerProperty>(QStringLiteral("Ref"), this);
    // Without a program configuration the name and pager text get no length limit from here.
    if (const tSkelt4PgmCfg *cfg = PgmCfg()) {
        fName->SetMaxLen(cfg->MaxDeviceDescriptionLen());
        fPagerText->SetMaxLen(cfg->MaxPagerTextsLen());
    }
}

void tLoopSubDevice::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    // Told here rather than through the picture's own handler, which every sub-device of a
    // site would otherwise carry.
    if (pChangedObject == fCustomImage)
        fCustomImageIndex = -1;
    tKovCompoundProperty::NotifyChange(pChangedObject, pUndoing, pRedoing);
}

int tLoopSubDevice::Ref() const
{
    return IntegerOf(fRef);
}

tLoopDevice *tLoopSubDevice::Device() const
{
    return GetOwnerOfType<tLoopDevice>();
}

tLoop *tLoopSubDevice::Loop() const
{
    return GetOwnerOfType<tLoop>();
}

tBrelmFile *tLoopSubDevice::BrelmFile() const
{
    return GetOwnerOfType<tBrelmFile>();
}

int tLoopSubDevice::Position() const
{
    // Position 0 is the entry that stands for the device itself; the names and the link fields
    // treat it differently from the later ones.
    return EntryPosition(this, 0);
}

// Stores the settings without applying them: the refs and the rebuild flag take effect when
// SetIOType next changes the type of a user-selectable entry.
void tLoopSubDevice::SetValidEntries(bool pIORequiresEditorRebuild, int pInputRef, int pOutputRef,
                                     bool pUserSelectable)
{
    fIORequiresEditorRebuild = pIORequiresEditorRebuild;
    fInputRef = pInputRef;
    fOutputRef = pOutputRef;
    fFieldListIsUserSelectable = pUserSelectable;
}

tSubDeviceType tLoopSubDevice::IOType() const
{
    // A fixed permitted type overrides the stored one: an entry that permits just inputs reads as
    // an input even if "IO Type" holds output.
    if (fPermittedIOType == sdt_Input || fPermittedIOType == sdt_Output)
        return fPermittedIOType;
    return EnumOr(fIOType2, sdt_Not_Fitted);
}

// "Not fitted" is accepted for any entry. An entry that is not user-selectable otherwise takes
// just its permitted type and throws EKovError for another. A user-selectable entry changes type,
// may get other fields and loses its group.
void tLoopSubDevice::SetIOType(tSubDeviceType pType)
{
    if (pType == sdt_Not_Fitted) {
        fIOType2->SetValueAsEnum(pType);
        return;
    }
    if (fPermittedIOType != sdt_User_Selectable) {
        if (pType != fPermittedIOType)
            throw EKovError(Translate(QStringLiteral("Cannot set subdevice here")));
        fIOType2->SetValueAsEnum(pType);
        return;
    }
    // Setting the same type again must stop here, otherwise ResetGroups below would wipe the group
    // each time a record with an unchanged type is read.
    if (EnumOr(fIOType2, sdt_Not_Fitted) == pType)
        return;
    fIOType2->SetValueAsEnum(pType);
    // The type and the ref are written before the device is asked for the fields, so that it finds
    // the new state. ResetGroups comes last, so it works on the fields the entry has after that.
    if (fIORequiresEditorRebuild) {
        if (pType == sdt_Input)
            SetRef(fInputRef);
        else if (pType == sdt_Output)
            SetRef(fOutputRef);
        if (tLoopDevice *device = Device())
            device->SetLoopSubDeviceFields(this);
    }
    // A group number of the other kind means another group: it does not carry over.
    ResetGroups();
}

void tLoopSubDevice::ResetGroups()
{
    // Just the IO group depends on the type; zone, isolation and fault fields keep their objects.
    for (int i = 0; i < FieldCount(); ++i)
        if (tLoopSubDeviceField *field = GetField(i); field && field->EditorStyle() == es_IO_Group)
            field->ResetGroup();
}

QString tLoopSubDevice::ExpandText(const QString &pText) const
{
    return ExpandText(pText, Device());
}

// The first bracketed part is meant for the later entries: "Smoke[ <s>]" becomes "Smoke" at
// position 0 and "Smoke 2" at position 2. The device then expands its own placeholders; with no
// device they stay in the text.
QString tLoopSubDevice::ExpandText(const QString &pText, const tLoopDevice *pDevice) const
{
    // Most names have neither a bracketed part nor a placeholder.
    if (std::none_of(pText.cbegin(), pText.cend(), [](QChar c) { return c == u'[' || c == u'<'; }))
        return pText;
    QString text = pText;
    const int open = int(text.indexOf(QLatin1Char('[')));
    const int close = int(text.indexOf(QLatin1Char(']')));
    if (open >= 0 && close > open) {
        if (Position() == 0) {
            text.remove(open, close - open + 1);
        } else {
            // The closing bracket goes first, since removing the opening one would shift its
            // index.
            text.remove(close, 1);
            text.remove(open, 1);
        }
    }
    // Only placeholders are expanded below.
    if (!text.contains(QLatin1Char('<')))
        return text;
    const QString position = QString::number(Position());
    text = ExpandPlaceholder(text, 's', position);
    if (pDevice)
        text = pDevice->GetExpandedName(text);
    return text;
}

QString tLoopSubDevice::ExpandedName() const
{
    return ExpandedName(Device());
}

QString tLoopSubDevice::ExpandedName(const tLoopDevice *pDevice) const
{
    // An entry without its own name takes the device's, but expanded for its own position, so one
    // device name can serve all entries.
    if (const QString name = Name(); !name.isEmpty())
        return ExpandText(name, pDevice);
    return pDevice ? ExpandText(pDevice->Name(), pDevice) : QString();
}

void tLoopSubDevice::ImportName(const QString &pName)
{
    // A name equal to the one already shown is not stored, which preserves inheritance and
    // placeholders. If the device is called "Smoke <s>" and entry 2 has no name, importing "Smoke
    // 2" leaves it empty, while "Hall" is stored.
    if (pName != ExpandedName())
        SetName(pName);
}

QString tLoopSubDevice::ExpandedShortText() const
{
    // Follows the same rule as the name: the entry's own text first, then the device's, expanded
    // for this entry's position.
    if (!ShortText().isEmpty())
        return ExpandText(ShortText());
    const tLoopDevice *device = Device();
    return device ? ExpandText(device->ShortText()) : QString();
}

QString tLoopSubDevice::CustomImagePath() const
{
    const QString stored = fCustomImage->Value();
    if (stored.isEmpty())
        return QString();
    const tBrelmFile *site = BrelmFile();
    const QString folder =
        site && !site->FileName().isEmpty() ? QFileInfo(site->FileName()).absolutePath() : QString();
    // A relative name belongs to the document's folder; a document not yet saved has none,
    // and the program's working folder is no stand-in for it.
    if (folder.isEmpty() && QFileInfo(PathHelper::Normalised(stored)).isRelative())
        return QString();
    // With an empty folder, just an absolute name gets this far.
    return PathHelper::Resolve(stored, folder);
}

// Success is cached and failure is not: while the file is missing, too large or not a picture,
// each call tries again and returns the device's image meanwhile. A picture file that appears
// later is thus picked up without any change to the property.
int tLoopSubDevice::CustomImageIndex() const
{
    if (fCustomImageIndex != -1)
        return fCustomImageIndex;
    const QString path = CustomImagePath();
    const QFileInfo file(path);
    tSkelt4PgmCfg *cfg = PgmCfg();
    // Names come from documents: only a regular file of a picture's size is opened.
    if (cfg && !path.isEmpty() && file.isFile() && file.size() <= cMaxCustomImageBytes) {
        const tImageObject *image = cfg->ImageList()->Image(cfg->ImageList()->Add(file.absoluteFilePath()));
        if (image && image->ImageIndex >= 0) {
            fCustomImageIndex = image->ImageIndex;
            return fCustomImageIndex;
        }
    }
    return DeviceImage();
}

int tLoopSubDevice::DeviceImage() const
{
    const tLoopDevice *device = Device();
    return device ? device->DeviceImage() : -1;
}

// When several fields share a style, the first in list order counts. The group getters and setters
// both go through here, so they work on the same field.
tLoopSubDeviceField *tLoopSubDevice::FirstFieldOfStyle(tFieldEditorStyle pStyle) const
{
    const tKovItemsAs<tLoopSubDeviceField> fields = fFields->Items();
    for (int i = 0; i < fields.Count(); ++i)
        if (tLoopSubDeviceField *field = fields[i]; field && field->EditorStyle() == pStyle)
            return field;
    return nullptr;
}

tKovBaseProperty *tLoopSubDevice::Zone() const
{
    // Asks each field for a zone in force instead of looking for the es_Zone field, because a zone
    // reference counts whatever the field's style.
    for (int i = 0; i < FieldCount(); ++i)
        if (const tLoopSubDeviceField *field = GetField(i))
            if (tKovBaseProperty *zone = field->Zone())
                return zone;
    return nullptr;
}

namespace {

// The field refers to pObject and holds its number as the record carries it (0 for none):
// a field's reference is taken up again from its number when the site is read.
void Place(tLoopSubDeviceField *pField, void (tLoopSubDeviceField::*pSet)(tKovBaseProperty *),
           tKovBaseProperty *pObject)
{
    // An entry without a field of the wanted style has nowhere to keep the object, and the call
    // has no effect.
    if (!pField)
        return;
    (pField->*pSet)(pObject);
    // Setting zone 12 binds the reference and stores "12"; nullptr unbinds it and stores "0". The
    // value has to follow the reference, or a reopened site would bind the former number.
    const auto *object = dynamic_cast<const tBrelmGlobalObject *>(pObject);
    pField->SetValue(QString::number(object ? object->IDValue() : 0));
}

} // namespace

void tLoopSubDevice::SetZone(tKovBaseProperty *pZone)
{
    Place(FirstFieldOfStyle(es_Zone), &tLoopSubDeviceField::SetZone, pZone);
}

namespace {

// The rules of the group getters, given the first field of the style each reads (nullptr when
// there is none) and, for the IO group, the sub-device's IO type.

// Inputs only: the group of the field, else the input group whose number the field holds,
// found without binding it.
tKovBaseProperty *InputGroupOf(tSubDeviceType pIOType, const tLoopSubDeviceField *pField)
{
    if (pIOType != sdt_Input || !pField)
        return nullptr;
    if (tKovBaseProperty *group = pField->TargetOf(pField->InputGroupPointer(), sdt_Input, es_IO_Group))
        return group;
    return pField->InputGroupPointer()->ObjectWithID(pField->NumberValue());
}

tKovBaseProperty *OutputGroupOf(tSubDeviceType pIOType, const tLoopSubDeviceField *pField)
{
    // An output group has to be bound to be returned; unlike for inputs, a matching number in the
    // field is not enough.
    return pIOType == sdt_Output && pField ? pField->TargetOf(pField->OutputGroupPointer(), sdt_Output, es_IO_Group)
                                           : nullptr;
}

// A disablement or fault group field (pStyle) refers to an input group.
tKovBaseProperty *GroupOf(const tLoopSubDeviceField *pField, tFieldEditorStyle pStyle)
{
    // The IO type passed makes no difference for these two styles, so none has to be found out.
    return pField ? pField->TargetOf(pField->InputGroupPointer(), sdt_Not_Fitted, pStyle) : nullptr;
}

// The number pField holds when no object of pPointer's list has it; 0 for none.
int WaitingNumber(const tLoopSubDeviceField *pField, const tLoopFieldReference *pPointer)
{
    // With value "7" the result is 7 as long as no object has that number, and 0 as soon as one
    // exists, bound or not.
    const int number = pField ? pField->NumberValue() : 0;
    return number != 0 && !pPointer->ObjectWithID(number) ? number : 0;
}

} // namespace

tKovBaseProperty *tLoopSubDevice::InputGroup() const
{
    const tSubDeviceType ioType = IOType();
    // The type is tested before the search, which spares sub-devices of other types the walk over
    // their fields.
    return ioType == sdt_Input ? InputGroupOf(ioType, FirstFieldOfStyle(es_IO_Group)) : nullptr;
}

void tLoopSubDevice::SetInputGroup(tKovBaseProperty *pGroup)
{
    // The call is ignored for anything but an input, so the IO type has to be set first. Changing
    // the type of a user-selectable entry afterwards resets the group.
    if (IOType() != sdt_Input)
        return;
    Place(FirstFieldOfStyle(es_IO_Group), &tLoopSubDeviceField::SetInputGroup1, pGroup);
}

tKovBaseProperty *tLoopSubDevice::OutputGroup() const
{
    const tSubDeviceType ioType = IOType();
    return ioType == sdt_Output ? OutputGroupOf(ioType, FirstFieldOfStyle(es_IO_Group)) : nullptr;
}

void tLoopSubDevice::SetOutputGroup(tKovBaseProperty *pGroup)
{
    if (IOType() != sdt_Output)
        return;
    Place(FirstFieldOfStyle(es_IO_Group), &tLoopSubDeviceField::SetOutputGroup1, pGroup);
}

tKovBaseProperty *tLoopSubDevice::DisablementGroup() const
{
    return GroupOf(FirstFieldOfStyle(es_Isolation_Group), es_Isolation_Group);
}

void tLoopSubDevice::SetDisablementGroup(tKovBaseProperty *pGroup)
{
    // The setter for input groups is right here, as isolation fields refer to that list too.
    Place(FirstFieldOfStyle(es_Isolation_Group), &tLoopSubDeviceField::SetInputGroup1, pGroup);
}

tKovBaseProperty *tLoopSubDevice::FaultGroup() const
{
    return GroupOf(FirstFieldOfStyle(es_Fault_Group), es_Fault_Group);
}

void tLoopSubDevice::SetFaultGroup(tKovBaseProperty *pGroup)
{
    Place(FirstFieldOfStyle(es_Fault_Group), &tLoopSubDeviceField::SetInputGroup1, pGroup);
}

// Gathers in one walk over the fields what Zone, InputGroup, OutputGroup, DisablementGroup and
// FaultGroup each find with a walk of their own. A change to the rules of those getters has to be
// made here as well, or the two answers drift apart.
tSubDeviceObjects tLoopSubDevice::Objects() const
{
    tSubDeviceObjects objects;
    const tLoopSubDeviceField *ioGroup = nullptr;
    const tLoopSubDeviceField *isolationGroup = nullptr;
    const tLoopSubDeviceField *faultGroup = nullptr;
    for (int i = 0; i < FieldCount(); ++i) {
        const tLoopSubDeviceField *field = GetField(i);
        if (!field)
            continue;
        if (!objects.Object[so_Zone])
            objects.Object[so_Zone] = field->Zone();
        // Points at the slot for this field's style. A slot already filled stays, so the first
        // field of a style wins, as in FirstFieldOfStyle.
        const tLoopSubDeviceField **first = nullptr;
        switch (field->EditorStyle()) {
        case es_Zone: first = &objects.ZoneField; break;
        case es_IO_Group: first = &ioGroup; break;
        case es_Isolation_Group: first = &isolationGroup; break;
        case es_Fault_Group: first = &faultGroup; break;
        default: break;
        }
        if (first && !*first)
            *first = field;
    }
    const tSubDeviceType ioType = IOType();
    objects.Object[so_InputGroup] = InputGroupOf(ioType, ioGroup);
    objects.Object[so_OutputGroup] = OutputGroupOf(ioType, ioGroup);
    objects.Object[so_DisablementGroup] = GroupOf(isolationGroup, es_Isolation_Group);
    objects.Object[so_FaultGroup] = GroupOf(faultGroup, es_Fault_Group);
    // The field of each kind, and the list its number is looked up in.
    const std::pair<const tLoopSubDeviceField *, const tLoopFieldReference *> fields[so_Count] = {
        {objects.ZoneField, objects.ZoneField ? objects.ZoneField->ZonePointer() : nullptr},
        {ioType == sdt_Input ? ioGroup : nullptr, ioGroup ? ioGroup->InputGroupPointer() : nullptr},
        {ioType == sdt_Output ? ioGroup : nullptr, ioGroup ? ioGroup->OutputGroupPointer() : nullptr},
        {isolationGroup, isolationGroup ? isolationGroup->InputGroupPointer() : nullptr},
        {faultGroup, faultGroup ? faultGroup->InputGroupPointer() : nullptr},
    };
    // k indexes the table and both result arrays, so the rows above must stand in the order of the
    // so_ kinds. A row without a field is skipped, which also keeps its nullptr list from being
    // used. An object that was found leaves no waiting number.
    for (size_t k = 0; k < so_Count; ++k)
        if (!objects.Object[k] && fields[k].first)
            objects.Waiting[k] = WaitingNumber(fields[k].first, fields[k].second);
    return objects;
}

bool tLoopSubDevice::AllocatedToGroup() const
{
    // For an input, a number that matches an existing group is enough, since InputGroup accepts it
    // unbound. Disablement and fault groups do not count.
    return InputGroup() || OutputGroup();
}

void tLoopSubDevice::ExportDeviceFieldsFile2(tFieldArray &pRecord) const
{
    const tLoopDevice *device = Device();
    // Export facts made for a single sub-device. To write many, call the other overload with one
    // shared tLoopExport, so that descriptors and list texts are looked up once.
    tLoopExport loop(device ? device->Devices() : nullptr);
    ExportDeviceFieldsFile2(pRecord, device, loop);
}

void tLoopSubDevice::ExportDeviceFieldsFile2(tFieldArray &pRecord, const tLoopDevice *pDevice, tLoopExport &pLoop) const
{
    // Position and IO type are worked out once here and shared by all the fields.
    const tSubDeviceFacts facts{this, pDevice, Position(), IOType()};
    const tKovItemsAs<tLoopSubDeviceField> fields = fFields->Items();
    for (int i = 0; i < fields.Count(); ++i)
        if (const tLoopSubDeviceField *field = fields[i])
            field->ExportTo(pRecord, facts, pLoop);
}

void tLoopSubDevice::ImportDeviceFieldsFile(const tFieldArray &pRecord)
{
    // A sub-device that may be an input or an output is one by the flag of its group field;
    // the type is taken first, since taking it may give the sub-device other fields.
    if (fPermittedIOType == sdt_User_Selectable)
        if (const tLoopSubDeviceField *group = FirstFieldOfStyle(es_IO_Group); group && group->FieldDescriptor()) {
            // The flag's place is counted from the start of the group field: with the field at
            // location 16 and an offset of 7 it would be bit 23 of the record.
            const int flag = group->FieldDescriptor()->Location() + tLoopSubDeviceField::cOutputFlagOffset;
            SetIOType(pRecord.GetBit(flag) ? sdt_Output : sdt_Input);
        }
    // The count is read after the type is set, as the entry may have other fields by now; the
    // group field found above is not used again for the same reason.
    for (int i = 0; i < FieldCount(); ++i)
        if (tLoopSubDeviceField *field = GetField(i))
            field->ImportFrom(pRecord);
}

void tLoopSubDevice::Clear()
{
    tKovCompoundProperty::Clear();
    // The index belongs to the picture just cleared. Left in place, it would make CustomImageIndex
    // go on returning that picture.
    fCustomImageIndex = -1;
}

TFrameErrorList *tLoopSubDevice::FamilyErrorFrame(tBrelmFile *pSite) const
{
    return pSite ? pSite->DeviceErrorFrame() : nullptr;
}

// ---------------------------------------------------------------------------------
// tLoopSubDevices

tLoopSubDevices::tLoopSubDevices(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectList(pPropertyName, pOwner, &KovClassOf<tLoopSubDevice>())
{
}

tLoopSubDevice *tLoopSubDevices::GetSubDevice(int i) const
{
    return ItemAs<tLoopSubDevice>(i);
}

// ---------------------------------------------------------------------------------

bool FitsNamesRecord(const QString &pName)
{
    // A comma would split the name into two record fields, and a quote at the start would open a
    // quoted field. "Hall, east" is refused; a quote further on, as in 3" pipe, is accepted.
    return pName.isEmpty() || (!pName.contains(QLatin1Char(',')) && !pName.startsWith(QLatin1Char('"')));
}

// The same rule as FitsNamesRecord in the form of a pattern, so the two must be changed together.
// It has no anchors and must be matched against the whole text: a partial match would accept the
// "Hall" of "Hall, east".
QString NamesRecordNamePattern()
{
    return QStringLiteral("(?!\")[^,]*");
}

QString ExpandPlaceholder(const QString &pText, char pLetter, const QString &pBy)
{
    if (!pText.contains(QLatin1Char('<'))) // most names hold no placeholder
        return pText;
    QString lower;
    // Both letter cases of the placeholder are replaced, one after the other: "<s>/<S>" with "2"
    // becomes "2/<S>" and then "2/2".
    ReplaceCount(pText, QLatin1Char('<') + QChar::fromLatin1(pLetter).toLower() + QLatin1Char('>'), pBy, 0, lower);
    QString upper;
    ReplaceCount(lower, QLatin1Char('<') + QChar::fromLatin1(pLetter).toUpper() + QLatin1Char('>'), pBy, 0, upper);
    return upper;
}
