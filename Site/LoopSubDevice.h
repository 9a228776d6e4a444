#pragma once
// The sub-devices of a field device and their parameter fields. Sub-device 0 stands for the
// device itself, the others for its inputs, outputs and other channels, as the device type's
// definition prescribes. A sub-device carries the names and texts a panel shows, its IO
// type, an optional picture of its own and one field per parameter field of the definition
// entry that applies to it; the fields pack into the 32-byte parameter record of a device
// fields line and are read back from one. Fields of the zone and group styles also refer
// to the site-wide object whose number they hold.
#include "Causes/GlobalObjectPointer.h"
#include "Causes/LoopFieldPointerType.h"
#include "Definitions/SubDevices.h"
#include "Lib/Property/FieldArray.h"
#include "Site/AddressTable.h"
#include "Site/SiteMembers.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class tBrelmFile;
class tDevice;
class tKovEnumMapList;
class tLoop;
class tLoopDevice;
class tLoopDevices;
class tLoopFieldReference;
class tLoopSubDevice;
class tProtocol;

// What writing the lines of a loop's devices (names and parameter records) asks of the loop
// and the definition document, found once for the loop rather than for every device and
// field (each would walk up to its loop and node, and read its definition field's style,
// place and default anew): the loop's facts, the facts of each definition field met, the
// number of each target of a reference met, and the devices' A-Bus addresses, counted on
// as the devices are written in the loop's order. Made for one export: nothing is kept
// from one export to the next, in which the site may have changed.
class tLoopExport {
public:
    // What a record asks of a definition field.
    struct tFieldFacts {
        tFieldEditorStyle Style = es_None;
        int Location = 0;
        int Length = 0;
        QString DefaultValue;
        // The default as a number; 0 when it is none.
        int DefaultNumber = 0;
        const tKovEnumMapList *MapList = nullptr;
        // (List styles) The record value of each text met so far: the entry's row value, or
        // the number the text holds where no entry has that name. A field holds one of a few
        // names, and looking one up means hashing it and reading the entry's objects.
        struct tListValue {
            QString Text;
            int Value = 0;
        };
        std::vector<tListValue> ListValues;
    };

    // pDevices: the loop's devices (nullptr, or outside a loop: Valid() is false).
    explicit tLoopExport(const tLoopDevices *pDevices);

    bool Valid() const { return fLoop != nullptr; }
    const tLoop *Loop() const { return fLoop; }
    // The loop's type is A-Bus; the A-Bus sub-devices' loop (never written).
    bool ABus() const { return fABus; }
    bool ABusSubdevices() const { return fABusSubdevices; }
    int LoopAddress() const { return fLoopAddress; }
    int SubLoopAddress() const { return fSubLoopAddress; }
    const tProtocol *Protocol() const { return fProtocol; }

    // (Inline: every field written asks, and nearly every one has been met before.)
    tFieldFacts &FactsOf(const TDeviceField *pDescriptor)
    {
        tFieldFacts *known = fFacts.Find(pDescriptor);
        return known ? *known : AddFacts(pDescriptor);
    }
    // The record value of a list-style field that holds pText.
    static int ListValueOf(tFieldFacts &pField, const QString &pText);
    // tLoopDevice::DeviceIn(Protocol()) of a device of the loop; each type looked up once.
    const tDevice *DeviceOf(const tLoopDevice *pDevice);
    // tLoopDevice::ABusAddress of a device of the loop; asked in the loop's order, each
    // device is counted once.
    int ABusAddressOf(const tLoopDevice *pDevice);
    // pReference->TargetID(), each target's number found once (finding it means a cast
    // through the type information, and nearly every zone and group field asks).
    int TargetIDOf(const tLoopFieldReference *pReference);

private:
    tFieldFacts &AddFacts(const TDeviceField *pDescriptor);

    const tLoopDevices *fDevices = nullptr;
    const tLoop *fLoop = nullptr;
    bool fABus = false;
    bool fABusSubdevices = false;
    int fLoopAddress = 0;
    int fSubLoopAddress = 0;
    const tProtocol *fProtocol = nullptr;
    // The facts of each definition field met: every field written asks.
    tAddressTable<TDeviceField, tFieldFacts> fFacts;
    // The number of each target met.
    tAddressTable<tKovBaseProperty, int> fTargetIDs;
    // The types met so far by their value in the protocol's device map (a loop has few).
    std::vector<std::pair<int, const tDevice *>> fTypes;
    // The A-Bus address of device fNext, the devices before it counted.
    int fNext = 0;
    int fAddress = 1;
};

// What a field's record value asks of its sub-device and device, found once per sub-device.
struct tSubDeviceFacts {
    const tLoopSubDevice *Sub = nullptr;
    const tLoopDevice *Device = nullptr;
    int Position = 0;
    tSubDeviceType IOType = sdt_Not_Fitted;
};

// A reference from a sub-device field to an object of one of the site's lists (zones, input
// groups, output groups). The field's own value keeps the object's number, which is what
// records and documents carry; the reference is the object itself, found by that number.
// This is where a field meets the site-wide lists: the typed references of each kind take
// its place as they come (a zone, input group or output group reference per list).
class tLoopFieldReference : public tGlobalObjectPointer {
public:
    // pList: the site's list whose objects the reference takes.
    tLoopFieldReference(const QString &pPropertyName, tKovCompoundProperty *pOwner, tSiteMemberSlot pList);

    tSiteMemberSlot List() const { return fList; }
    // The target's stored number ("ID"); -1 without target.
    int TargetID() const;
    // The object of the list with that stored number; nullptr when the site has no such
    // object (or no such list). Nothing is made or bound.
    tKovBaseProperty *ObjectWithID(int pID) const;
    // The children of the list of the site that owns the reference, found when asked: a site
    // holds hundreds of thousands of these references, most of which never take a target.
    tKovPropertyList *DestinationList() const override;

protected:
    // Valid only while it is its field's reference in force (tLoopSubDeviceField).
    void CheckValid(bool &pValid) override;

private:
    tSiteMemberSlot fList;
};

inline int tLoopExport::TargetIDOf(const tLoopFieldReference *pReference)
{
    const tKovBaseProperty *target = pReference->DestinationObject();
    if (!target)
        return -1;
    const int *known = fTargetIDs.Find(target);
    return known ? *known : fTargetIDs.Add(target, pReference->TargetID());
}

// One parameter field of a sub-device. Its own value is the field's value: a decimal
// number, or a map entry's name for the list styles. The definition field that says where it
// lies and how it is edited is attached after every rebuild and every read of a document.
// Its reference in force keeps the object it names: "Object needed by device".
class tLoopSubDeviceField : public tKovCompoundProperty, public tBrelmReferenceHolder {
public:
    // The bit above an output group's number that marks it as an output (Location + 14).
    static constexpr int cOutputFlagOffset = 14;

    tLoopSubDeviceField(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tLoopFieldReference *ZonePointer() const { return fZonePointer; }
    tLoopFieldReference *OutputGroupPointer() const { return fOutputGroupPointer; }
    // Also the reference of isolation and fault groups.
    tLoopFieldReference *InputGroupPointer() const { return fInputGroupPointer; }
    tKovEnum<tLoopFieldPointerTypeEnum> *PointerTypeProperty() const { return fPointerType; }
    tLoopFieldPointerTypeEnum PointerType() const;

    // The definition field (not owned); nullptr until one is attached or once the catalogue
    // has gone.
    TDeviceField *FieldDescriptor() const { return fFieldDescriptor.Get(); }
    // Attaches a definition field: the value goes back to the field's default when it is
    // empty or when the field lies elsewhere now (type, location or length differ); the
    // references are then taken up again from the value.
    void SetFieldDescriptor(TDeviceField *pDescriptor);
    // Attaches the definition field that the value was made for (the value was read with
    // its device type, or given back by an undo or redo of a type change): only an empty
    // value takes the default, whatever field was attached before; the references are taken
    // up as above.
    void TakeUpFieldDescriptor(TDeviceField *pDescriptor);
    // es_None without a definition field.
    tFieldEditorStyle EditorStyle() const;
    tLoopSubDevice *OwnerAsSubdevice() const;

    // The reference in force by "Pointer Type" and the owning sub-device's IO type.
    tLoopFieldReference *CurrentPointer() const;
    // The reference a field of its style takes on a sub-device of IO type pIOType: the zone's,
    // the input or output group's of an IO group field by the IO type, the input group's of
    // an isolation or fault group field; nullptr for other styles and IO types.
    tLoopFieldReference *ReferenceFor(tSubDeviceType pIOType) const;
    // The target of pPointer when it is the reference in force for a sub-device of that IO
    // type and a definition field of that style; else nullptr. What Zone(), InputGroup1() and
    // OutputGroup1() give, for a caller that knows both without looking them up.
    tKovBaseProperty *TargetOf(const tLoopFieldReference *pPointer, tSubDeviceType pIOType,
                               tFieldEditorStyle pStyle) const;
    // The target of the reference in force when it is of that kind; else nullptr.
    tKovBaseProperty *Zone() const;
    tKovBaseProperty *InputGroup1() const;
    tKovBaseProperty *OutputGroup1() const;
    // The reference of that kind takes pObject, and "Pointer Type" names it (lf_None for
    // nullptr). The value is not changed.
    void SetZone(tKovBaseProperty *pObject);
    void SetInputGroup1(tKovBaseProperty *pObject);
    void SetOutputGroup1(tKovBaseProperty *pObject);
    // Both group references let go, "Pointer Type" lf_None and the value back to its
    // default: what an input or output group number meant is gone.
    void ResetGroup();
    // A field whose number named no object when it was read takes up the object that has
    // it now (pOnly: only that object), as a document read again would; true when it did.
    bool BindWaiting(const tKovBaseProperty *pOnly);

    // The value as a decimal number; 0 when it is none.
    int NumberValue() const;
    // Writes the field (of pSub) into the record; reads it from one (see the sub-device).
    void ExportTo(tFieldArray &pRecord, const tSubDeviceFacts &pSub, tLoopExport &pLoop) const;
    void ImportFrom(const tFieldArray &pRecord);
    // A value a device-field record does not carry: kept, or the default when empty.
    void KeepUncarriedValue();
    // Asks the processor to fetch what ExportTo reads, in two steps: 0 the field itself, 1
    // what the field refers to (its value's text, its definition field, its reference in
    // force). A hint only, given for every field of a loop: inline.
    void FetchAhead(int pStep) const
    {
        if (pStep == 0) {
            // The members ExportTo reads: the value, the references, the definition field and
            // the kept "Pointer Type".
            __builtin_prefetch(this);
            __builtin_prefetch(&fZonePointer);
            __builtin_prefetch(&fFieldDescriptor);
            __builtin_prefetch(&fKnownPointerType);
            return;
        }
        __builtin_prefetch(StoredValue().constData());
        switch (fKnownPointerType) {
        case lf_Zone: fZonePointer->FetchAhead(); break;
        case lf_Input: fInputGroupPointer->FetchAhead(); break;
        case lf_Output: fOutputGroupPointer->FetchAhead(); break;
        default: break;
        }
    }

    bool ReferenceAllowsDeletion(QString &pReason) const override;
    // A new "Pointer Type" is read anew.
    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override;
    void Assign(tKovBaseProperty *pFrom, bool AllowUndo) override;

private:
    // The reference in force for a sub-device of that IO type and a definition field of that
    // style.
    tLoopFieldReference *CurrentPointer(tSubDeviceType pIOType, tFieldEditorStyle pStyle) const;
    // The value that the record carries (before it is cut to the field's width), and the
    // flag that marks an output group.
    int RecordValue(tLoopExport::tFieldFacts &pField, const tSubDeviceFacts &pSub, tLoopExport &pLoop,
                    bool &pOutputFlag) const;
    friend class tLoopFieldReference;
    // A reference is valid only while it is the one in force and refers to its target.
    void CheckPointerValid(const tKovPointer *pSender, bool &pValid) const;
    // The value read from the record: its bits, without the output flag where the field is
    // wide enough to hold it.
    int RecordBits(const tFieldArray &pRecord) const;
    void SetReference(tLoopFieldReference *pPointer, tLoopFieldPointerTypeEnum pKind, tKovBaseProperty *pObject);
    // pDescriptor attached; pReset: the value goes back to its default.
    void AttachDescriptor(TDeviceField *pDescriptor, bool pReset);

    tLoopFieldReference *fZonePointer = nullptr;
    tLoopFieldReference *fOutputGroupPointer = nullptr;
    tLoopFieldReference *fInputGroupPointer = nullptr;
    tKovEnum<tLoopFieldPointerTypeEnum> *fPointerType = nullptr;
    TWeakRef<TDeviceField> fFieldDescriptor;
    // "Pointer Type" as last read (cPointerTypeUnread: to be read): every record asks each
    // reference field, and reading it means reaching the enumeration's object and text.
    static constexpr qint8 cPointerTypeUnread = -1;
    mutable qint8 fKnownPointerType = cPointerTypeUnread;
};

class tLoopSubDeviceFields : public tKovObjectList {
public:
    tLoopSubDeviceFields(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tLoopSubDeviceField *GetField(int i) const;
    int FieldCount() const { return ItemCount(); }
    // The fields for a walk over them all (GetField(i) is Items()[i]).
    tKovItemsAs<tLoopSubDeviceField> Items() const { return ItemsAs<tLoopSubDeviceField>(); }
};

// The kinds of site-wide object a sub-device's fields refer to.
enum tSubDeviceObjectKind { so_Zone, so_InputGroup, so_OutputGroup, so_DisablementGroup, so_FaultGroup, so_Count };

// The objects of each kind a sub-device uses, as Zone(), InputGroup(), OutputGroup(),
// DisablementGroup() and FaultGroup() give them, and its first field of the zone style.
// Where a kind has no object, Waiting holds the number its field names when the site holds
// no object of that number (read from a panel before the object's own set): 0 for none.
struct tSubDeviceObjects {
    std::array<tKovBaseProperty *, so_Count> Object{};
    std::array<int, so_Count> Waiting{};
    const tLoopSubDeviceField *ZoneField = nullptr;
};

class tLoopSubDevice : public tKovCompoundProperty, public tBrelmErrorFamily {
public:
    tLoopSubDevice(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    // --- children
    tKovTextProperty *NameProperty() const { return fName; }
    tKovTextProperty *PagerText() const { return fPagerText; }
    tKovTextProperty *ShortTextProperty() const { return fShortText; }
    tKovEnum<tSubDeviceType> *IOTypeProperty() const { return fIOType2; }
    tKovRelativeFileProperty *CustomImage() const { return fCustomImage; }
    tLoopSubDeviceFields *Fields() const { return fFields; }
    tKovIntegerProperty *RefProperty() const { return fRef; }

    QString Name() const { return fName->Value(); }
    void SetName(const QString &pName) { fName->SetValue(pName); }
    // A name read from a record: the name the sub-device writes already (its template
    // expanded, or the device's name it falls back on) leaves its own as it is.
    void ImportName(const QString &pName);
    QString ShortText() const { return fShortText->Value(); }
    // The definition entry a variable sub-device carries the fields of; 0: by position.
    int Ref() const;
    void SetRef(int pRef) { fRef->SetValueAsInt(pRef); }
    tLoopSubDeviceField *GetField(int i) const { return fFields->GetField(i); }
    int FieldCount() const { return fFields->FieldCount(); }

    tLoopDevice *Device() const;
    tLoop *Loop() const;
    tBrelmFile *BrelmFile() const;
    // The position in the device: 0 for the device itself.
    int Position() const;

    // --- what the definition allows here (set by the device's rebuild; not saved)
    tSubDeviceType PermittedIOType() const { return fPermittedIOType; }
    void SetPermittedIOType(tSubDeviceType pType) { fPermittedIOType = pType; }
    bool IORequiresEditorRebuild() const { return fIORequiresEditorRebuild; }
    int InputRef() const { return fInputRef; }
    int OutputRef() const { return fOutputRef; }
    bool FieldListIsUserSelectable() const { return fFieldListIsUserSelectable; }
    void SetValidEntries(bool pIORequiresEditorRebuild, int pInputRef, int pOutputRef, bool pUserSelectable);

    // The permitted IO type when that is an input or an output, else the chosen one.
    tSubDeviceType IOType() const;
    // sdt_Not_Fitted is always taken. A user-selectable sub-device takes an input or an
    // output; switching between them empties its group fields (a group number means another
    // list then) and, where the two have entries of their own, gives it the entry's fields.
    // Any other sub-device takes only its permitted type: "Cannot set subdevice here".
    void SetIOType(tSubDeviceType pType);

    // --- names and texts
    // pText with its bracketed part dropped (sub-device 0) or its brackets dropped (the
    // others), "<s>" and "<S>" as the position, then the device's placeholders.
    QString ExpandText(const QString &pText) const;
    // The name, else the device's name, expanded.
    QString ExpandedName() const;
    // The same when the sub-device's device is known (pDevice).
    QString ExpandedName(const tLoopDevice *pDevice) const;
    QString ExpandedShortText() const;

    // --- pictures
    // The picture of "Custom Image" in the catalogue's image list (kept once found), else
    // the device type's. The file is taken from the document's folder, must be a regular
    // file within the size limit, and is looked for again while it is missing.
    int CustomImageIndex() const;
    int DeviceImage() const;
    // Whether the file may be shown: a regular file of at most cMaxCustomImageBytes.
    static constexpr qint64 cMaxCustomImageBytes = 1024 * 1024;
    QString CustomImagePath() const;

    // --- site-wide objects (look-ups that make and bind nothing)
    tLoopSubDeviceField *FirstFieldOfStyle(tFieldEditorStyle pStyle) const;
    bool HasFieldOfStyle(tFieldEditorStyle pStyle) const { return FirstFieldOfStyle(pStyle) != nullptr; }
    tKovBaseProperty *Zone() const;
    void SetZone(tKovBaseProperty *pZone);
    // Inputs only: the group of the first group field, else the input group whose number
    // the field holds.
    tKovBaseProperty *InputGroup() const;
    void SetInputGroup(tKovBaseProperty *pGroup);
    // Outputs only.
    tKovBaseProperty *OutputGroup() const;
    void SetOutputGroup(tKovBaseProperty *pGroup);
    tKovBaseProperty *DisablementGroup() const;
    void SetDisablementGroup(tKovBaseProperty *pGroup);
    tKovBaseProperty *FaultGroup() const;
    void SetFaultGroup(tKovBaseProperty *pGroup);
    // All of them, found in one pass over the fields.
    tSubDeviceObjects Objects() const;
    bool SupportsZones() const { return HasFieldOfStyle(es_Zone); }
    bool SupportsDisablementGroups() const { return HasFieldOfStyle(es_Isolation_Group); }
    bool SupportsFaultGroups() const { return HasFieldOfStyle(es_Fault_Group); }
    // In an input or output group: the A-Bus numbers count these sub-devices.
    bool AllocatedToGroup() const;
    // Every input or output group field lets its group go, its value back to the default.
    void ResetGroups();

    // --- the parameter record
    void ExportDeviceFieldsFile2(tFieldArray &pRecord) const;
    // The same for a sub-device of pDevice while pLoop's devices are written.
    void ExportDeviceFieldsFile2(tFieldArray &pRecord, const tLoopDevice *pDevice, tLoopExport &pLoop) const;
    void ImportDeviceFieldsFile(const tFieldArray &pRecord);

    // --- overrides
    // The custom picture is looked for again.
    void Clear() override;
    // A picture named anew is looked for anew.
    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override;
    TFrameErrorList *FamilyErrorFrame(tBrelmFile *pSite) const override;

private:
    // ExpandText for the sub-device of pDevice.
    QString ExpandText(const QString &pText, const tLoopDevice *pDevice) const;

    tKovTextProperty *fName = nullptr;
    tKovTextProperty *fPagerText = nullptr;
    tKovTextProperty *fShortText = nullptr;
    tKovEnum<tSubDeviceType> *fIOType2 = nullptr;
    tKovRelativeFileProperty *fCustomImage = nullptr;
    tLoopSubDeviceFields *fFields = nullptr;
    tKovIntegerProperty *fRef = nullptr;

    tSubDeviceType fPermittedIOType = sdt_Not_Fitted;
    bool fIORequiresEditorRebuild = false;
    int fInputRef = 0;
    int fOutputRef = 0;
    bool fFieldListIsUserSelectable = false;
    mutable int fCustomImageIndex = -1;
};

class tLoopSubDevices : public tKovObjectList {
public:
    tLoopSubDevices(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    // Sub-device i, nullptr beyond the last.
    tLoopSubDevice *GetSubDevice(int i) const;
    int Count() const { return ItemCount(); }
    // The sub-devices for a walk over them all (GetSubDevice(i) is Items()[i]).
    tKovItemsAs<tLoopSubDevice> Items() const { return ItemsAs<tLoopSubDevice>(); }
};

// Whether a name can travel in the names record (2), whose fields are not quoted: no comma,
// and no double quote at its start.
bool FitsNamesRecord(const QString &pName);
// The pattern of such names, for the edits that take them.
QString NamesRecordNamePattern();

// pText with every (up to 255) "<x>", then every "<X>", replaced by pBy, where x is pLetter
// in lower and upper case.
QString ExpandPlaceholder(const QString &pText, char pLetter, const QString &pBy);
