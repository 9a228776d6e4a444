#pragma once
// One node of the site network: a panel or a repeater at one panel address. It owns the
// node's name, kind and network address (and, as the site model grows, its loops, settings,
// notes, zones and log reports), shows them in the node pages' controls while it is the
// active node, writes its own record sets and reads every record set that an import hands
// to it. Towards panels and records a node is its panel address, its ID.
#include "Platform/EventLink.h"
#include "Site/DevicePlacement.h"
#include "Site/Loops.h"
#include "Site/LogReports.h"
#include "Site/NetworkProperties.h"
#include "Site/NodeEditors.h"
#include "Site/PanelNotes.h"
#include "Site/PanelSettings.h"
#include "Site/PanelZones.h"
#include "Site/RecordLines.h"
#include "Site/SiteMembers.h"

#include <bitset>
#include <QLineEdit>
#include <QPair>
#include <QPointer>
#include <array>

class tBrelmGlobalArray;
class tDataFilters;
class TKovImage;
class tBrelmNodeList;
class tNodalMapping;
class tNodalType;

enum tBrelmNodeType { brelm_Panel, brelm_Repeater };
KOV_ENUM_IDENTIFIERS(tBrelmNodeType, brelm_Panel, brelm_Repeater)

// One of the node's two name edits (the node page's and the network page's): it shows the
// name, and what the user types there becomes the name. The edit's own change handler is
// kept, called after, and given back when the node lets go.
class tNodeNameEdit {
public:
    QLineEdit *Edit() const { return fEdit; }
    // pName: the name property; nullptr lets go of the edit.
    void Bind(QLineEdit *pEdit, tKovTextProperty *pName);
    // Shows the name unless the edit already shows it.
    void Show(const QString &pName);

private:
    void Release();

    QPointer<QLineEdit> fEdit;
    tRecordFieldGuard fGuard;
    TEventLink<tControlNotifyEvent> fChangeLink;
};

class tBrelmNode;

// The devices a node has fitted, as far as a change of node type cares: the addresses of
// its normal loops that hold fitted devices, and whether its A-Bus loop does.
struct tFittedDevices {
    QList<int> PopulatedNormalLoops;
    bool ABusDevices = false;
};
tFittedDevices FittedDevices(const tBrelmNode *pNode);

class tBrelmNode : public tKovCompoundProperty {
public:
    tBrelmNode(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    ~tBrelmNode() override;

    // --- children
    tKovTextProperty *Name() const { return fName1; }
    tKovEnum<tBrelmNodeType> *NodeType() const { return fNodeType; }
    tNodalMapping *NodalMap() const { return fNodalMap; }
    tLoopList *LoopList() const { return fLoopList; }
    // Record 80.
    tBrelmPanelGeneralProperties *GeneralProperties() const { return fGeneralProperties; }
    // The panels whose events of each kind the node accepts (record 120).
    tDataFilters *DataFilters() const { return fDataFilters; }
    // Record 90.
    tBrelmPanelNotesFile *PanelNotes() const { return fPanelNotes; }
    // The address, and record 120.
    tPanelNetworkFile *NetworkFile() const { return fNetworkFile; }
    // Record 100: the node's zones.
    tBrelmPanelZoneFile *PanelZones() const { return fPanelZones; }
    // The event-log reports (not saved; rebuilt by Clear).
    tLogReportsCfgFile *LogReportsCfgFile() const { return fLogReportsCfgFile; }

    // The panel address; 0 without network properties.
    int ID() const;
    void SetID(int pID);
    // The address as the opening, closing and request lines of the node's sets carry it.
    QString AddressText() const;
    // The definition document's node type of the nodal map; nullptr when it names none.
    tNodalType *NodalType() const;
    // Inside one undo step: the empty-space type removes the node from the list (undo
    // brings it back); any other type of the catalogue becomes the node's kind: normal loops
    // beyond the type's go, and every loop's devices are cleared (the System loop takes the
    // type's fixed devices). A type that the catalogue does not hold raises
    // "Internal error 002".
    void SetNodalType(tNodalType *pType);
    // Whether the node's type is only assumed: the node was made by an import (or is a new
    // site's first) and no panel settings set has given it its panel's type yet, nor has the
    // user chosen one. Its device-field sets wait for that set.
    bool TypeAssumed() const { return fTypeAssumed; }
    // Whether the node's network is only assumed: the node was made by an import (or is a
    // new site's first) and no network set of it has been read, so that the panels its
    // share sets name may not be in the site yet.
    bool NetworkAssumed() const { return fNetworkAssumed; }
    // Whether the node's devices are only assumed: the node was made by an import (or is a
    // new site's first) and no device-field set of it has been read. Its names sets wait for
    // that set, which may place devices of other types where the names go.
    bool DevicesAssumed() const { return fDevicesAssumed; }
    // Whether the node's type is the one its own settings set named, a set that stood since
    // the node was read from a document or its type was chosen: its panel's System devices
    // are then read as its device-field set gives them, places added after the type's fixed
    // devices included.
    bool TypeReadFromSettings() const { return fTypeReadFromSettings; }
    // Whether the objects of a list that the node holds are only assumed: the node was made by
    // an import (or is a new site's first) and its share set of that list (pShareRecord) has
    // not stood since, so that a number its other sets name and it does not hold may come
    // with that set.
    bool HoldingsAssumed(int pShareRecord) const { return fHoldingsAssumed && !ShareSetRead(pShareRecord); }
    // Whether the node's share set pShareRecord stood since the node was read from a document
    // or made by an import: it says what the panel holds of its list.
    bool ShareSetRead(int pShareRecord) const
    {
        return pShareRecord >= 0 && size_t(pShareRecord) < fSharesRead.size() && fSharesRead.test(size_t(pShareRecord));
    }
    // A node made by an import, or a new site's first: its type, network, devices and the
    // objects it holds are only assumed until its sets are read.
    void AssumeUntilRead()
    {
        fTypeAssumed = fNetworkAssumed = fDevicesAssumed = fHoldingsAssumed = true;
        fTypeReadFromSettings = false;
        fSharesRead.reset();
    }
    tBrelmNodeList *OwnerList() const;
    tBrelmFile *BrelmFile() const;

    // pText with "<n>" and "<N>" replaced by the node's index.
    QString GetExpandedName(const QString &pText) const;

    // The loop list's active loop; nullptr when none.
    tLoop *ActiveLoop() const { return fLoopList->ActiveLoop(); }
    // Every loop's sub-devices.
    int SubDeviceCount() const { return fLoopList->SubDeviceCount(); }

    // --- work forwarded to the node's children (nothing is done for children that are
    // not there)
    void OnAddNode(int pNode);
    void RefreshEditors();
    void PurgeABusSubLoops() { fLoopList->PurgeABusSubLoops(); }
    void ClearDevices() { fLoopList->ClearDevices(); }
    void RefreshLog();
    // The log report shown; nullptr when none.
    tLogReport *CurrentLogReport() const;
    // The device page's own work, which its controls bring with them.
    void ResetSelectedDevice() {}
    void ResizeDeviceGrid() {}
    int MaxDevicesOnCurrentLoop() const { return fLoopList->MaxDevicesOnCurrentLoop(); }
    void AdjustRangeToExcludeEmptyDevices(bool pUndoing) { fLoopList->AdjustRangeToExcludeEmptyDevices(pUndoing); }
    void AdjustRangeToIncludeEmptyDevices(bool pUndoing) { fLoopList->AdjustRangeToIncludeEmptyDevices(pUndoing); }
    void ContractRange(bool pUndoing) { fLoopList->ContractRange(pUndoing); }
    void ExpandRange(bool pUndoing) { fLoopList->ExpandRange(pUndoing); }

    // The loops-fitted line of the panel settings: a class text (decimal) names the node's
    // class and type, else the panel (pIsPanel) or compact-controller kind of the
    // definition document is taken. Numbers that name no node type of the catalogue (or
    // the empty space) leave the kind as it was and give a warning in pErrors at pLine.
    // False when the kind was refused. A kind that is not the node's own is its panel's
    // type (the caller asks MayTakePanelType first): the node takes it as a change of type
    // does, but for the devices of its loops, which the device-field set brings: the System
    // loop holds the type's fixed devices (one that the node holds at an address with the
    // same device type stays as it is), and the change is told in a warning at pLine,
    // unless the node's type was only assumed.
    bool ImportLoopCountRec(bool pIsPanel, const QString &pClass, const QString &pType,
                            tErrorList *pErrors = nullptr, int pLine = 0, TObject *pErrorObject = nullptr);
    // The node type that ImportLoopCountRec would give the node; nullptr when it would
    // refuse the kind.
    tNodalType *LoopCountRecType(bool pIsPanel, const QString &pClass, const QString &pType) const;
    // Whether the node may take pType, its panel's type as the loops-fitted line at pLine of
    // a settings set names it: not when the change would lose devices (a normal loop with
    // devices beyond the type's standard loops, A-Bus devices where the type shows no A-Bus)
    // or the site holds the most nodes of the type already. A refusal is an es_Error entry
    // at pLine and pPosition that names both types, what stands in the way and where the
    // type is changed instead. True for the node's own type.
    bool MayTakePanelType(const tNodalType *pType, tErrorList *pErrors, int pLine, int pPosition,
                          TObject *pErrorObject) const;

    // The number of normal loops, and setting it (the loop list keeps it; the settings'
    // "Loops Fitted" drives it).
    int NormalLoopCount() const;
    virtual void SetNormalLoopCount(int pCount);
    // The node's loops as the zone and group editors ask them; nullptr while the node has
    // none (the loop list takes its place as it is made).
    tBrelmDevicePlacement *DevicePlacement() const { return fDevicePlacement; }
    void SetDevicePlacement(tBrelmDevicePlacement *pPlacement) { fDevicePlacement = pPlacement; }
    // The sub-devices of the node placed in pObject (see tBrelmDevicePlacement).
    QList<tPlacedSubDevice> SubDevicesPlacedIn(const tKovBaseProperty *pObject, tLoopFieldPointerTypeEnum pKind) const
    {
        return fDevicePlacement ? fDevicePlacement->SubDevicesPlacedIn(pObject, pKind) : QList<tPlacedSubDevice>();
    }
    QList<tPlacedSubDevice> SubDevicesActivatedBy(const tKovBaseProperty *pObject, tActivationGroup pGroup) const
    {
        return fDevicePlacement ? fDevicePlacement->SubDevicesActivatedBy(pObject, pGroup) : QList<tPlacedSubDevice>();
    }

    // The loop-name lines of the panel settings: each loop's address and visible name in
    // list order (a loop whose sub-loop address differs once more under that address), only
    // the System loop on a node type without standard loops.
    QList<QPair<int, QString>> LoopNames() const { return fLoopList->LoopNames(); }
    // An incoming loop-name line: the first loop at pAddress takes a name that is not
    // blank; a loop whose sub-loop address it is takes the line and keeps its name.
    tLoopNameResult ImportLoopName(int pAddress, const QString &pName)
    {
        return fLoopList->ImportLoopName(pAddress, pName);
    }

    // --- editor controls of the node pages (not owned); nullptr lets go
    QWidget *Editor(tNodeEditor pEditor) const { return fEditors[pEditor]; }
    void SetEditor(tNodeEditor pEditor, QWidget *pControl);
    // The loops-fitted sheet is shown when the node's type has loops.
    void ShowLoopsFittedTabSheet();
    QLineEdit *NameEditorMain() const { return fNameEditorMain.Edit(); }
    void SetNameEditorMain(QLineEdit *pEdit);
    QLineEdit *NameEditorNetwork() const { return fNameEditorNetwork.Edit(); }
    void SetNameEditorNetwork(QLineEdit *pEdit);
    TKovImage *PanelImageEditor() const;
    void SetPanelImageEditor(TKovImage *pImage);

    // --- record sets
    // Records 2 (names) and 20 (device fields): the list is emptied first. Names the
    // names record cannot carry are written as they are and reported in pErrors.
    void ExportNamesFile(QStringList &pFile, tErrorList *pErrors = nullptr) const;
    void ExportDeviceFieldsFile(QStringList &pFile) const;
    // pRecord + ",REQUEST," + the panel address.
    QString ImportRequest(int pRecord) const { return RequestLine(pRecord, AddressText()); }
    QString ImportNamesFileRequest() const { return ImportRequest(br_Names); }
    QString ImportDeviceFieldsRequest() const { return ImportRequest(br_DeviceFields); }
    QString ImportInputGroupsRequest() const { return ImportRequest(br_InputGroups); }
    QString ImportOutputGroupsRequest() const { return ImportRequest(br_OutputGroups); }
    QString ImportSuperGroupsRequest() const { return ImportRequest(br_SuperGroups); }
    QString ImportSharedInputGroupsRequest() const { return ImportRequest(br_InputGroupShares); }
    QString ImportSharedOutputGroupsRequest() const { return ImportRequest(br_OutputGroupShares); }
    QString ImportSharedSuperGroupsRequest() const { return ImportRequest(br_SuperGroupShares); }
    QString ImportCausesRequest() const { return ImportRequest(br_Causes); }
    QString ImportEffectsFileRequest() const { return ImportRequest(br_Sequences); }
    QString ImportPulseSeqFileRequest() const { return ImportRequest(br_PulsePatterns); }
    QString ImportSharedModesRequest() const { return ImportRequest(br_ModeShares); }
    QString ImportNetworkCfgRequest() const { return ImportRequest(br_Network); }
    QString ImportInputSuperGroupsRequest() const { return ImportRequest(br_InputSuperGroups); }
    QString ImportGroupActionFileRequest() const { return ImportRequest(br_GroupActions); }

    // Readers: pIndex is the set's opening line and ends on its closing line; problems go
    // into pErrors with pErrorObject. A set that the next opening line or the end of the
    // lines cuts short is reported and changes nothing (tRecordSetReader::CheckWhole).
    void ImportNamesFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject);
    void ImportDeviceFieldsFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject);
    // A share record (17, 18, 19, 81, 100, 151, 152, 153, 160) read into pList. A set
    // whose opening line is not sound is passed over: the node stays on every object.
    // The output group configuration set: each line's output group, found or made on this
    // node, takes the flags of the line (read only when the opening line was sound).
    void ImportOutputGroups(tBrelmGlobalArray *pList, const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                            TObject *pErrorObject);
    void ImportShares(int pRecord, tBrelmRecordList *pList, const QStringList &pFile, int &pIndex,
                      tErrorList *pErrors, TObject *pErrorObject);
    // Whether the set of pRecord (names or device fields) that opens at pOpening waits for
    // another set of the node, so that the node's files give the site of the send order
    // whatever the order they are read in: a device-field set that describes devices of the
    // System loop (which are the panel's type's) waits for "Panel Config" while the node's
    // type is only assumed, or when they are not the node's type's fixed devices (a panel of
    // another type); while its devices are only assumed, a names set waits for "Device
    // Fields". The set is refused with an entry that names the set to read first and the
    // devices the set describes.
    bool WaitsForNodeSet(int pRecord, const QStringList &pFile, int pOpening, tErrorList *pErrors,
                         TObject *pErrorObject) const;
    // Record 120 (tPanelNetworkFile::ImportNetworkFile): may add nodes to the site.
    void ImportNetworkFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject);
    // Any set of the node's records, by its record number; a set whose reader is not
    // there yet is passed over to its closing line, and a set cut short is reported and
    // changes nothing (CheckWholeSet), nor does a set whose reader reports an error
    // (ReadSetWhole). False for a number that is no record of a node. pStood, when given,
    // tells whether the set was read (it stands).
    bool ImportRecordSet(int pRecord, const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                         TObject *pErrorObject, bool *pStood = nullptr);
    // A set of event-log records; true when one of the node's log reports took it.
    bool ImportLogFile(int pRecType, const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                       TObject *pErrorObject);

    // --- overrides
    void Clear() override;
    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override;
    void OnDestroy() override;
    // A nodal map that names no node type of the catalogue keeps the kind the node had,
    // with a warning.
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    // The children's checks (the settings record checks the name, which it carries).
    void CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors) override;

private:
    // The reader of a whole set of pRecord (ImportRecordSet).
    void ReadRecordSet(int pRecord, const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                       TObject *pErrorObject);
    void NodeTypeChanged();
    void NameChanged();
    void ShowNodeImage();
    // Whether pClass and pType name a node type that a node can have.
    bool IsNodeKind(int pClass, int pType) const;
    // The class and type that the loops-fitted line names; false when no node can have them.
    bool LoopCountRecKind(bool pIsPanel, const QString &pClass, const QString &pType, int &pNodeClass,
                          int &pNodeType) const;
    void SetNodalMapTo(int pClass, int pType);
    // The set that the node's share sets need read first, for the panels they name: its
    // network set while its network is only assumed and the import that runs does not hold
    // it; 0 for none.
    int SharesNeedFirst() const;

    tKovTextProperty *fName1 = nullptr;
    tKovEnum<tBrelmNodeType> *fNodeType = nullptr;
    tNodalMapping *fNodalMap = nullptr;
    tLoopList *fLoopList = nullptr;
    tBrelmPanelGeneralProperties *fGeneralProperties = nullptr;
    tDataFilters *fDataFilters = nullptr;
    tBrelmPanelNotesFile *fPanelNotes = nullptr;
    tPanelNetworkFile *fNetworkFile = nullptr;
    tBrelmPanelZoneFile *fPanelZones = nullptr;
    tLogReportsCfgFile *fLogReportsCfgFile = nullptr;

    tBrelmDevicePlacement *fDevicePlacement = nullptr;
    std::array<QPointer<QWidget>, ne_Count> fEditors;
    tNodeNameEdit fNameEditorMain;
    tNodeNameEdit fNameEditorNetwork;
    bool fTypeAssumed = false;
    bool fNetworkAssumed = false;
    bool fDevicesAssumed = false;
    bool fTypeReadFromSettings = false;
    bool fHoldingsAssumed = false;
    // The share sets (by record number) that stood since the node was read or made.
    std::bitset<256> fSharesRead;
};
