#pragma once
// One field device: the device at one address of a loop. It records which device type of
// the loop protocol's catalogue is fitted there, holds the sub-devices that the type's
// definition prescribes (rebuilt whenever the type changes) and a lock, answers what the
// device grid and the node pages ask of it, numbers its sub-devices on the A-Bus, and
// writes and reads its lines of the names record (2) and the device fields record (20).
#include "Lib/Property/EnumMap.h"
#include "Site/LoopSubDevice.h"

#include <QVarLengthArray>

class tBrelmNode;
class tDevice;
class tInfiniteStringList;
class tLoopDevices;
class tProtocol;
class tRecordSetReader;

class tLoopDevice : public tKovCompoundProperty {
public:
    // The names record carries five names per device on the System and normal loops.
    static constexpr int cNamesPerDevice = 5;

    tLoopDevice(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    // --- children
    // The device type, by its value in the protocol's device map.
    tKovMappedEnum *DeviceMap() const { return fDeviceMap; }
    tLoopSubDevices *SubDevices() const { return fSubDevices; }
    tKovBooleanProperty *LockedProperty() const { return fLocked; }

    // --- owners and catalogue
    tLoopDevices *Devices() const;
    tLoop *Loop() const;
    tBrelmNode *OwnerPanel() const;
    tProtocol *Protocol() const;
    // The position in the loop (the address is one more).
    int Position() const;
    int LoopAddress() const { return Position() + 1; }
    // The catalogue's device type that "Device Map" names in the loop's protocol; nullptr
    // when it names none.
    tDevice *Device() const;
    // The type becomes pDevice's ("Device Map" -1 for nullptr); the sub-devices follow.
    void SetDevice(tDevice *pDevice);
    // The palette image of the device type; -1 when there is none.
    int DeviceImage() const;
    // The device type's name as the palette shows it; the stored value when the protocol
    // names none, empty without a type.
    QString TypeName() const;

    // --- sub-devices
    tLoopSubDevice *GetSubDevice(int i) const { return fSubDevices->GetSubDevice(i); }
    // The number of sub-devices after sub-device 0.
    int SubDeviceCount() const;
    // Whether the type's definition entries from 1 on are templates for numbered positions.
    bool UseVariableSubdevices() const { return fUseVariableSubdevices; }
    // The sub-devices follow the type: as many as its definition prescribes, each with its
    // permitted and (reset) IO type and the fields of the entry that applies.
    void SetLoopSubdevices();
    // Sub-device i gets one field per field of the definition entry that applies to it.
    void SetLoopSubDeviceFields(int pIndex);
    void SetLoopSubDeviceFields(tLoopSubDevice *pSubDevice);
    // After a document was read: the sub-devices take up what the definition says of them
    // (kept values stay; only sub-devices out of step with the type are rebuilt). A device
    // of a type that the definition document lacks keeps its sub-devices as they are.
    void AttachSubdevices();
    // "Device Map" names a type that the loop's protocol does not carry.
    bool UnknownType() const;
    // The loop's protocol changed: the sub-devices are made again for the type the map now
    // names (one of an unknown type keeps them); while replaying, they are attached when
    // the step is complete.
    void ProtocolChanged(bool pReplaying);

    // --- naming
    QString Name() const;
    void SetName(const QString &pName);
    QString ShortText() const;
    int CustomImageIndex() const;
    QString ExpandedName() const;
    QString ExpandedShortText() const;
    // "<d>" and "<D>" as the address, then the loop's placeholders.
    QString GetExpandedName(const QString &pText) const;
    // The location shown in the entry modes of the device grid: the address when the device
    // was made; two devices that exchange places exchange their locations.
    QString Location() const { return fLocation; }
    void SetLocation(const QString &pLocation) { fLocation = pLocation; }

    // --- IO type and lock
    tSubDeviceType PermittedIOType() const;
    // sdt_Not_Fitted for a device without type; a fitted device is shown and sent.
    tSubDeviceType IOType() const;
    bool Fitted() const { return IOType() != sdt_Not_Fitted; }
    // Set and not unlocked for the run (expert option).
    bool Locked() const;
    // An unfitted device is never locked.
    void SetLocked(bool pLocked);

    // --- site-wide objects of the sub-devices (look-ups that make nothing)
    tKovBaseProperty *FirstZone() const;
    tKovBaseProperty *FirstInputGroup() const;
    tKovBaseProperty *FirstOutputGroup() const;
    tKovBaseProperty *FirstDisablementGroup() const;
    tKovBaseProperty *FirstFaultGroup() const;
    // Each setter gives pObject to every sub-device that used the first object of its kind,
    // or, when none used one, to every sub-device that has a field for it. None (nullptr)
    // also takes away the numbers that name no object the site holds: the device is then
    // sent no object of the kind at all.
    void SetFirstZone(tKovBaseProperty *pObject);
    void SetFirstInputGroup(tKovBaseProperty *pObject);
    void SetFirstOutputGroup(tKovBaseProperty *pObject);
    void SetFirstDisablementGroup(tKovBaseProperty *pObject);
    void SetFirstFaultGroup(tKovBaseProperty *pObject);
    // The objects of each kind the sub-devices use, found in one pass over them: the first
    // (as FirstZone() and the others give it), whether they use several (as HasMultipleZones()
    // and the others tell), and each sub-device's own, by position. Where no sub-device uses
    // an object of a kind, Waiting holds the first number of one the site does not hold
    // (tSubDeviceObjects), taken from the same sub-devices; 0 for none.
    struct tObjects {
        std::array<tKovBaseProperty *, so_Count> First{};
        std::array<bool, so_Count> Several{};
        std::array<int, so_Count> Waiting{};
        QVarLengthArray<tSubDeviceObjects, 8> Each;
    };
    tObjects Objects() const;
    bool HasMultipleZones() const;
    bool HasMultipleInputGroups() const;
    bool HasMultipleOutputGroups() const;
    bool HasMultipleDisablementGroups() const;
    bool HasMultipleFaultGroups() const;
    bool SupportsZones() const;
    bool SupportsInputGroups() const;
    bool SupportsOutputGroups() const;
    bool SupportsDisablementGroups() const;
    bool SupportsFaultGroups() const;

    // --- A-Bus numbering
    int SubdevicesAllocatedToGroups() const;
    // 1 plus the allocated sub-devices of every device before this one.
    int ABusAddress() const;
    // -1 unless pSubDevice is one of sub-devices 1, 2, ... and allocated to a group.
    int RelativeABusAddressOf(const tLoopSubDevice *pSubDevice) const;
    int ABusAddressOf(const tLoopSubDevice *pSubDevice) const;
    // The link address and count last read into sub-device 0 (not saved).
    int FirstABusDevice() const { return fFirstABusDevice; }
    void SetFirstABusDevice(int pValue) { fFirstABusDevice = pValue; }
    int ABusCount() const { return fABusCount; }
    void SetABusCount(int pValue) { fABusCount = pValue; }

    // --- records (the line layouts are the loop list's)
    // The names lines of a fitted device of pLoop's devices. A name that the record cannot
    // carry is written as it is and reported as a warning in pErrors.
    void ExportNamesFile(QStringList &pFile, tErrorList *pErrors, tLoopExport &pLoop) const;
    // The device fields lines of a fitted device of pLoop's devices.
    void ExportDeviceFieldsFile(QStringList &pFile, tLoopExport &pLoop) const;
    // A device fields line of the device itself (System and normal loops, and the A-Bus
    // device's own line): the type, then the record for sub-device 0 (pLoopAddress is the
    // loop address) or the others (the sub-loop address). A line that does not read is
    // reported and changes nothing; false then.
    bool ImportDeviceFieldsFile(const tRecordSetReader &pReader, int pLoopAddress);
    // An A-Bus sub-device's fields line.
    bool ImportSubDeviceFieldsFile(const tRecordSetReader &pReader);
    // A names line (pReader's) for an address where no device is fitted names nothing: the
    // entry at its address field.
    static void ReportNoDeviceToName(const tRecordSetReader &pReader);
    // The channels (sub-devices from 1 on) in an input or output group leave it.
    void ResetChannelGroups();
    // A names line: sub-device field 3 takes the name of field 4.
    void ImportNamesFile(const tRecordSetReader &pReader);
    // An A-Bus names line: the sub-devices of that A-Bus address take the name.
    void ImportSubloopNamesFile(int pNumber, const QString &pName);

    // --- overrides
    // The device type's default, the address as location, the sub-devices of that type.
    void Clear() override;
    // A new type rebuilds the sub-devices (an undo or redo replays their own records instead
    // and attaches them when the step is complete).
    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override;
    void CompleteUndoing() override;
    void CompleteRedoing() override;
    // The sub-devices are attached once the whole document (and the loop's protocol) is read;
    // a device of an unknown type is reported (a warning naming its sub-device 0) and kept.
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    void AfterLoad() override;

    // Device() for the loop's protocol, when it is known.
    tDevice *DeviceIn(const tProtocol *pProtocol) const;
    // IOType() for the device type, when it is known (Fitted() is IOTypeOf(Device()) other
    // than sdt_Not_Fitted).
    tSubDeviceType IOTypeOf(const tDevice *pDevice) const;

private:
    // The definition entries of the current type; nullptr without type.
    const tSubDeviceList *Definitions() const;
    // The entry of pDefinitions (the current type's) whose fields sub-device i carries;
    // nullptr when there is none. The definitions are handed on, since finding them is a
    // search of the protocol's types and a device makes all its sub-devices at once.
    const tSubDevice *EntryFor(const tSubDeviceList *pDefinitions, const tLoopSubDevice *pSubDevice,
                               int pIndex) const;
    // The valid entries at a variable position go to the sub-device; pSetRef also makes the
    // single ranged entry its "Ref".
    static void TakeValidEntries(const tSubDeviceList *pDefinitions, tLoopSubDevice *pSubDevice, int pIndex,
                                 bool pSetRef);
    void SetLoopSubDeviceFields(const tSubDeviceList *pDefinitions, int pIndex);
    // Whether the sub-device list has the count and layout the definition prescribes.
    bool SubdevicesInStep() const;
    // The object of one kind of sub-device pSub; pFirstSub: where the search starts.
    template <class G>
    tKovBaseProperty *FirstOf(G pGet, int pFirstSub) const;
    template <class G>
    bool HasMultiple(G pGet, int pFirstSub) const;
    template <class G, class S, class H>
    void SetFirstOf(tSubDeviceObjectKind pKind, G pGet, S pSet, H pHasField, tKovBaseProperty *pObject,
                    int pFirstSub);
    // Fields 3 to 33 of a device fields line as a record (bytes 0 and 1 from field 3); false,
    // with "Syntax Error" at the field, when one is no number.
    bool ReadRecord(const tRecordSetReader &pReader, tFieldArray &pRecord) const;
    void AppendFieldsLine(QStringList &pFile, int pLoopField, int pAddress, int pTypeField,
                          const tFieldArray &pRecord) const;

    tKovMappedEnum *fDeviceMap = nullptr;
    tLoopSubDevices *fSubDevices = nullptr;
    tKovBooleanProperty *fLocked = nullptr;

    QString fLocation;
    bool fUseVariableSubdevices = false;
    bool fTypeReplayed = false;
    // Set while the device's block is read from a document.
    bool fReading = false;
    int fFirstABusDevice = -1;
    int fABusCount = 0;
    // The index of the first line of the device's block a document read (its "Device Map"),
    // which an entry about the device names; -1 when none.
    int fReadLine = -1;
};
