#pragma once
#include <QSet>
// The loops of a node: the System loop that carries the panel's own built-in devices, the
// A-Bus loop, and the normal addressable loops fitted to the panel. A loop holds its
// address, its name and its devices. The list numbers and names the loops, tests them for
// clashes, shows them in the node page's loop tabs and loop details grid, and writes and reads
// the loop part of the names (2) and device fields (20) records.
//
// Loop addresses follow the definition document's "Max Loops per Panel" (M): normal loops
// 1 to M, the System loop M + 1, the A-Bus loop M + 2, whose sub-devices are addressed on
// the sub-loop address M + 3.
#include "Lib/Property/RangeList.h"
#include "Platform/EventLink.h"
#include "Site/DevicePlacement.h"
#include "Site/LoopDevices.h"
#include "Site/NodeEditors.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QTabBar>
#include <optional>
#include <vector>

class TKovGeneralGrid;
class TStringList;
class tLoopList;
struct tDeviceButton;
class tKovEnumMap;

enum tLoopType { ltSystem, ltA_Bus, ltA_Bus_Subdevices, ltNormal };

// The data lines of a device-field set, each split once: every loop of the node asks what
// they give its addresses before the set is read, and a set holds a line for every device.
class tDeviceFieldsSetLines {
public:
    // The lines after pFile[pOpening] up to the set's "END" line (every line without
    // pOpening).
    explicit tDeviceFieldsSetLines(const QStringList &pFile, int pOpening = -1);

    // The type number that the set's device-field lines of loop pLoopAddress give each
    // address (a later line for an address stands, as it is read later); none where the
    // type is not a number.
    const QHash<int, std::optional<int>> &TypesOnLoop(int pLoopAddress) const;
    // The lines, trimmed, by the loop address they carry (field 1 as written).
    const QHash<QString, QStringList> &LinesByLoopField() const { return fLinesByLoopField; }

private:
    QHash<int, QHash<int, std::optional<int>>> fTypes;
    QHash<QString, QStringList> fLinesByLoopField;
};

// What a loop-name line of the panel settings met: the loop at its address (named, or
// refused for a blank name), a loop whose sub-loop address it is, or no loop.
enum tLoopNameResult { lnr_Named, lnr_Blank, lnr_SubLoop, lnr_NoLoop };

// "Max Loops per Panel" of the definition document (8 without one) and the addresses that
// follow from it.
int MaxLoopsPerPanel();
int SystemLoopAddress();
int ABusLoopAddress();
int ABusSubLoopAddress();

class tLoop : public tKovCompoundProperty {
public:
    tLoop(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    // --- children
    tKovIntegerProperty *LoopAddressProperty() const { return fLoopAddress; }
    tKovIntegerProperty *SubLoopAddressProperty() const { return fSubLoopAddress; }
    tKovTextProperty *LoopNameProperty() const { return fLoopName; }
    tLoopDevices *LoopDevices() const { return fLoopDevices; }

    int LoopAddress() const;
    void SetLoopAddress(int pAddress) { fLoopAddress->SetValueAsInt(pAddress); }
    int SubLoopAddress() const;
    void SetSubLoopAddress(int pAddress) { fSubLoopAddress->SetValueAsInt(pAddress); }
    QString LoopName() const { return fLoopName->Value(); }
    void SetLoopName(const QString &pName) { fLoopName->SetValue(pName); }

    tLoopType LoopType() const { return fLoopType1; }
    // Stores the type, then clears the devices (the System loop takes its fixed devices).
    void SetLoopType(tLoopType pType);

    tLoopList *LoopList() const;
    tBrelmNode *NodeParent() const;

    // The name, else "System", "A-Bus" or "Loop" and the address (translated); empty for
    // an A-Bus sub-device loop.
    QString VisibleName() const;
    // "<l>" and "<L>" as the loop address, then the node's placeholders.
    QString GetExpandedName(const QString &pText) const;

    // The value that selects the loop's protocol: the definition document's System or A-Bus
    // devices protocol, the panel's loop protocol for a normal loop; nullptr for an A-Bus
    // sub-device loop (or while the node has no settings yet).
    tKovMappedEnum *LoopProtocol() const;
    tProtocol *Protocol() const;
    int MaxDevicesOnCurrentLoop() const;
    // Shown as a tab and written to records 2 and 20: the System loop always, the A-Bus loop
    // where the node type shows it, a normal loop whose address the node type has.
    bool Shown() const;

    // Every device goes; the System loop then takes the node type's fixed devices, locked.
    void ClearDevices();
    // Before a device-field set is read into the loop: a device to which the set (its data
    // lines) gives the same type at its address stays, with all the site holds of it that
    // the set does not carry (names, texts, an A-Bus unit's channels in no group); its
    // channels' groups go, as the set gives each its group again. Every other device goes
    // as ClearDevices takes it. Gives the addresses of the devices that went holding a zone
    // or a group ("2,5-7"), empty when none.
    QString ClearDevicesNotKeptBy(const tDeviceFieldsSetLines &pSet);
    // The System loop, once its node has another type: the type's fixed devices, where a
    // device that the loop holds at an address the type gives the same device type stays as
    // it is (as before a device-field set that carries the type's lines). Gives the
    // addresses of the devices that went holding a zone or a group, as ClearDevicesNotKeptBy.
    QString TakeUpFixedDevices();
    // pKept: positions of devices that stay as they are.
    void LoadFixedDevices(const QSet<int> &pKept = {});
    void LockDevices(const QSet<int> &pKept = {});
    // The lines of the node type's fixed devices (the first and the lines from the one whose
    // second field is "END" are passed over), read as this loop's lines whatever loop address
    // they carry.
    void ImportFixedDeviceFields(const QStringList &pLines, const QSet<int> &pKept = {});
    void ImportFixedDeviceNames(const QStringList &pLines, const QSet<int> &pKept = {});

    int SubDeviceCount() const { return fLoopDevices->SubDeviceCount(); }

    // --- the device palette of the loop's protocol
    // The device classes: "All" (translated) and the visible ones, or every one.
    void FillDeviceClassStrings(TStringList &pList, bool pIncludeAll) const;
    // The visible device types of the class pClass (nullptr: every class), in map order.
    void FillDeviceButtons(const tKovEnumMap *pClass, std::vector<tDeviceButton> &pButtons) const;

    // A loop made later than the list's fixed two is a normal loop.
    void Clear() override;

private:
    // One line of fixed devices handed to pRead; pLines: the memo's lines.
    template <class R>
    void ReadFixedLines(const QStringList &pLines, const QSet<int> &pKept, R pRead);

    tKovIntegerProperty *fLoopAddress = nullptr;
    tKovIntegerProperty *fSubLoopAddress = nullptr;
    tKovTextProperty *fLoopName = nullptr;
    tLoopDevices *fLoopDevices = nullptr;
    tLoopType fLoopType1 = ltNormal;
};

// The list also answers the zone and group editors for the node's devices: it is the node's
// device placement.
class tLoopList : public tKovObjectList, public tBrelmDevicePlacement {
public:
    tLoopList(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    ~tLoopList() override;

    tLoop *GetLoop(int i) const;
    int LoopCount() const { return ItemCount(); }
    tLoop *SystemLoop() const { return GetLoop(0); }
    tLoop *ABusLoop() const { return GetLoop(1); }
    tLoop *ActiveLoop() const;
    void SetActiveLoop(tLoop *pLoop);
    tBrelmNode *OwnerAsNode() const;

    // The first loop whose loop address or sub-loop address is pAddress (each loop's loop
    // address tested first); -1 / nullptr when none.
    int IndexOfLoopWithID(int pID) const { return GetLoopIndexWithAddress(pID); }
    int GetLoopIndexWithAddress(int pAddress) const;
    tLoop *GetLoopWithAddress(int pAddress) const { return GetLoop(GetLoopIndexWithAddress(pAddress)); }
    // The first loop whose loop address is pAddress; the first whose sub-loop address is.
    tLoop *LoopAtAddress(int pAddress) const;
    tLoop *LoopAtSubLoopAddress(int pAddress) const;

    // The loops after the System and A-Bus loops, at most the node type's standard loops.
    int NormalLoopCount() const;
    // Makes the list hold n normal loops (0 to M): loops past them go (undoably), new ones
    // are appended with the next addresses. An undo or redo replays the list's own records,
    // so the count is then left alone.
    void SetNormalLoopCount(int pCount);
    // A loop at position 2 with the A-Bus sub-loop address (documents of an earlier layout).
    bool HasABusSubloop() const;
    // Removes such loops (and loops of that type), as one undo step.
    void PurgeABusSubLoops();
    bool DuplicateLoopName(const tLoop *pLoop) const;
    bool DuplicateLoopAddress(const tLoop *pLoop) const;

    void ClearDevices();
    void ClearSystemDevices();
    int SubDeviceCount() const;
    // The node's loop protocol changed: a device of a normal loop is of the type that its
    // "Device Map" names in the new protocol, and its sub-devices follow at once (in the
    // change's undo step). While the change is undone or redone the sub-devices come back
    // with their own records and take up their definitions when the step is complete.
    void ProtocolChanged(bool pReplaying);
    // The devices that a change of the loop protocol makes again (of a type the protocol now
    // in force has), by loop: "Loop 1: 1-3,5; Loop 2: 4"; empty when there are none.
    QString RebuiltByProtocolChange() const;
    // Before the user changes the node's loop protocol to pProtocol: with devices on the
    // normal loops, asks whether to go on, naming how many devices are rebuilt and how many
    // lose each kind of object they use. True to go on (also when no device is touched).
    bool ConfirmProtocolChange(const QString &pProtocol) const;

    // --- the loop names of the panel settings record (80, sub number 16)
    // Each loop's address and visible name in list order, a loop whose sub-loop address
    // differs once more under that address; only the System loop when the node type has no
    // standard loops.
    QList<QPair<int, QString>> LoopNames() const;
    // An incoming loop name: the first loop at that address takes a name that is not blank;
    // a loop whose sub-loop address it is takes the line and keeps its name.
    tLoopNameResult ImportLoopName(int pAddress, const QString &pName);

    // --- records 2 and 20 (the node writes and checks the opening and closing lines)
    // Each shown loop's devices' lines, in list order.
    void ExportNamesFile(QStringList &pFile, tErrorList *pErrors) const;
    void ExportDeviceFieldsFile(QStringList &pFile) const;
    // One data line each. A names line of a loop address reads device names, of a sub-loop
    // address (only) A-Bus sub-device names. A device fields line of an address no loop has
    // fits a normal loop there, and the loops below it, when the address is one of the
    // node type's loops (at most M); a line for another address, or for a loop the node
    // does not send (tLoop::Shown), is "Unexpected Loop". pOk: the names set's lines are
    // read while it holds (a line of another record clears it). pMissing gathers, by loop
    // address, the addresses of devices a names line names that the node does not have.
    void ImportNamesLine(const tRecordSetReader &pReader, bool &pOk, QMap<int, tRVXList> &pMissing);
    void ImportDeviceFieldsLine(const tRecordSetReader &pReader);
    // A device-field line names a loop, or a device type (pDeviceType, -1 for none) on a loop,
    // that the node's type lacks: the set being read needs the node's settings set first
    // (tSetNeeds), when another node type has them.
    static void NoteNotOfNodeType(int pLoopAddress, int pDeviceType = -1);
    // The loop and sub-loop addresses of the loops whose lines pSetLines (the data lines of
    // a device-field set) carry exactly as the loop writes them: such a loop is the panel's
    // already, and reading it again would only lose what the panel does not hold (names
    // made from templates, texts of the site, sub-devices the record does not carry).
    QSet<int> LoopsWrittenAlike(const tDeviceFieldsSetLines &pSet) const;
    // Every field of the node's devices whose number names an object only now takes it up
    // (pOnly: only that object; tLoopSubDeviceField::BindWaiting).
    void BindWaitingFields(const tKovBaseProperty *pOnly);
    // The numbers the fitted devices' fields name of zones, input groups and output groups
    // that the site does not hold (tSubDeviceObjects::Waiting), by the list they belong to.
    QMap<tSiteMemberSlot, tRVXList> WaitingNumbers() const;

    // --- forwarded to the active loop's devices (nothing without one)
    int MaxDevicesOnCurrentLoop() const;
    void AdjustRangeToExcludeEmptyDevices(bool pUndoing);
    void AdjustRangeToIncludeEmptyDevices(bool pUndoing);
    void ExpandRange(bool pUndoing);
    void ContractRange(bool pUndoing);

    // --- the node page's controls (not owned); nullptr lets go
    // The loop tabs: one tab per shown loop; choosing a tab makes its loop active.
    QTabBar *LoopTabs() const { return fEditor2; }
    void SetLoopTabs(QTabBar *pTabs);
    // The loop details grid: name and address of every loop, clashes marked.
    TKovGeneralGrid *LoopDetailsEditor() const { return fLoopDetailsEditor; }
    void SetLoopDetailsEditor(TKovGeneralGrid *pGrid);
    void SetupTabs();
    void SetupLoopDetails();
    void CheckLoopErrors();

    // --- device placement: the sub-devices (the device itself included) of the fitted
    // devices of every loop
    QList<tPlacedSubDevice> SubDevicesPlacedIn(const tKovBaseProperty *pObject,
                                               tLoopFieldPointerTypeEnum pKind) const override;
    bool PlaceSubDevice(TObject *pSubDevice, tKovBaseProperty *pObject, tLoopFieldPointerTypeEnum pKind) override;
    QString SubDeviceName(const TObject *pSubDevice) const override;
    QList<tPlacedSubDevice> SubDevicesActivatedBy(const tKovBaseProperty *pObject,
                                                  tActivationGroup pGroup) const override;

    // --- overrides
    // The System and A-Bus loops only.
    void Clear() override;
    // New loops from position 2 on take the next free addresses.
    void SetMax(int M) override;
    void RefreshEditor() override;
    // The System and A-Bus loops take their addresses from M again.
    void AfterLoad() override;
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;

private:
    // Room in pFile for pLinesPerDevice lines for each device of the shown loops and a closing
    // line: a set is made in one block rather than grown as its lines come.
    void ReserveDeviceLines(QStringList &pFile, int pLinesPerDevice) const;
    // The visible sub-devices of the fitted devices that pass pTest, as the editors list them.
    QList<tPlacedSubDevice> SubDevicesWhere(const std::function<bool(const tLoopSubDevice *)> &pTest) const;
    void LoopTabChanged();
    void LoopDetailsCellChange(TObject *pSender, int pCol, int pRow, const QString &pValue);
    // The loop's address field reads pAddress when it has none.
    void SetFixedAddresses();
    // The loops up to pAddress are fitted and the count of loops fitted follows; the loop
    // at pAddress.
    tLoop *FitLoopsUpTo(int pAddress);
    // Whether pAddress is one of the normal loops of the node's type (at most M).
    bool TypeHasLoop(int pAddress) const;
    template <class M, class... A>
    void ForActiveLoop(M pMember, A... pArgs)
    {
        if (tLoop *loop = ActiveLoop())
            (loop->LoopDevices()->*pMember)(pArgs...);
    }

    QPointer<QTabBar> fEditor2;
    QMetaObject::Connection fTabConnection;
    QPointer<TKovGeneralGrid> fLoopDetailsEditor;
    TEventLink<TOnCellChange> fLoopDetailsLink;
    bool fSettingUpTabs = false;
    // Set while the list fills the details grid: the grid's change reports are its own.
    bool fFillingDetails = false;
};
