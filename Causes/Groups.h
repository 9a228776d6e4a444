#pragma once
// Input and output groups. Logical input groups gather the inputs whose activation drives
// a cause, each with its trigger style, four behaviour flags, a default operating mode and
// an operating mode per panel mode; logical output groups gather the outputs that effects
// drive, with three flags. A panel receives its input groups as record 14 (shared as 17)
// and its output groups as record 15 (shared as 18).
#include "Causes/GlobalObject.h"
#include "Causes/LoopFieldPointerType.h"
#include "Lib/Property/DefaultableBoolean.h"
#include "Lib/Property/EnumProperty.h"

#include <array>

class tInputGroupModalOperation;
class TFrameInputGroupEditor;

// The base of input groups, output groups and supergroups.
class tGroup : public tBrelmGlobalObject {
public:
    using tBrelmGlobalObject::tBrelmGlobalObject;

    // Every "<g>", then every "<G>", stands for the group's ID.
    QString ExpandText(const QString &pText) const override;
    // While devices of the node are placed in the group, the user decides (the site's
    // disassociation question).
    bool CanUnregisterNode(tBrelmNode *pNode) override;

protected:
    // The kind of reference through which devices are placed in the group.
    virtual tLoopFieldPointerTypeEnum DeviceKind() const { return lf_None; }

    // A flag of a group (kinds pass a function that finds it).
    using tFlagOf = tKovBooleanProperty *(*)(const tGroup *pGroup);
    // A check-box row of a flag in pList; pRows keeps the row of each of the two lists. A
    // change stores the flag, shows it on the other list's row and copies it to the other
    // selected groups; so does a click on the label.
    void FlagRow(TKovVariableEditorList *pList, int &pIndex, const QString &pLabel, tFlagOf pFlag,
                 QPointer<TKovVariableEditor> *pRows);
    // Marks the flag's labels on pActive's rows when this group's flag differs; whether it does.
    bool MarkFlag(const tGroup *pActive, tFlagOf pFlag, QPointer<TKovVariableEditor> *pActiveRows) const;
};

enum tInputGroupStyle { igs_Classic, igs_Switch, igs_AND };
KOV_ENUM_IDENTIFIERS(tInputGroupStyle, igs_Classic, igs_Switch, igs_AND)

enum tInputGroupOperatingMode {
    opm_NA,
    opm_Single,
    opm_2_Devices,
    opm_Dependency_A,
    opm_Dependency_B,
    opm_Investigation
};
KOV_ENUM_IDENTIFIERS(tInputGroupOperatingMode, opm_NA, opm_Single, opm_2_Devices, opm_Dependency_A, opm_Dependency_B,
                     opm_Investigation)

// The panel mode of an override: when the mode is deleted (which such a reference allows),
// the override goes with it in the same undo step, so that no other mode comes to it later.
class tPanelModePointer : public tModePointer {
public:
    using tModePointer::tModePointer;
    void InterestRemoved(tKovBaseProperty *pKovObject) override;
};

// The operating mode of an input group in one panel mode (or its default one).
class tInputGroupModalOperation : public tKovCompoundProperty {
public:
    tInputGroupModalOperation(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tInputGroupModalOperation(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tModePointer *PanelMode() const { return fPanelMode; }
    tKovDefaultableBooleanProperty *Silence() const { return fCancelDelaysOnSilence; }
    tKovEnum<tInputGroupOperatingMode> *OpModeProperty() const { return fOpMode; }
    // "Data 1" and "Data 2" as the document names them.
    tKovIntegerProperty *Data1() const { return fData2; }
    tKovIntegerProperty *Data2() const { return fData1; }
    tKovIntegerProperty *PartialCount() const { return fANDPartialCount; }
    tKovIntegerProperty *FullCount() const { return fANDFullCount; }

    tInputGroupOperatingMode OpMode() const;
    // The op mode alone.
    void SetOpMode(tInputGroupOperatingMode pMode);
    tInputGroupOperatingMode Operation() const { return OpMode(); }
    // The op mode with the data values it starts with.
    void SetOperation(tInputGroupOperatingMode pMode);
    // Op mode, "Data 2" and "Data 1" as record 14 carries them.
    QString ExportTriple() const;
    // The same three values as another operation.
    bool SameTriple(const tInputGroupModalOperation *pOther) const;
    void CopyTriple(const tInputGroupModalOperation *pFrom);

    bool SameInputGroup() const { return (fData1->ValueAsInt() & 1) != 0; }
    int Timeout() const { return fData2->ValueAsInt(); }
    int DetectorConfirmationTime() const { return fData1->ValueAsInt(); }
    int AlarmResetTime() const { return fData2->ValueAsInt(); }
    int DetectorInhibitTime() const { return fData1->ValueAsInt() / 2; }
    int InputDelay() const { return fData1->ValueAsInt(); }
    int InvestigationDelay() const { return fData2->ValueAsInt(); }

    void Clear() override;

private:
    void Setup();

    tModePointer *fPanelMode = nullptr;
    tKovDefaultableBooleanProperty *fCancelDelaysOnSilence = nullptr;
    tKovEnum<tInputGroupOperatingMode> *fOpMode = nullptr;
    tKovIntegerProperty *fData2 = nullptr;
    tKovIntegerProperty *fData1 = nullptr;
    tKovIntegerProperty *fANDPartialCount = nullptr;
    tKovIntegerProperty *fANDFullCount = nullptr;
};

// The overrides let their modes be deleted.
class tInputGroupModalOperations : public tKovObjectArray, public tBrelmReferenceHolder {
public:
    tInputGroupModalOperations(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tInputGroupModalOperations(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tInputGroupModalOperation *GetInputGroupModalOperation(int i) const;
    // The first operation whose panel mode is pMode, nullptr when none.
    tInputGroupModalOperation *GetInputGroupModalOperationForPanelMode(const tBrelmGlobalObject *pMode) const;
    QString GetExportLine(int i) const;
    // Every operation's "Silence" falls back to pProperty; so do operations added later.
    void SetDefaultSilenceProperty(tKovSimpleProperty *pProperty);
    // Exactly pCount operations; new ones fall back to the default silence.
    void SetOperationCount(int pCount);
    // The active operation, nullptr when none.
    tInputGroupModalOperation *ActiveOperation() const;
    // The operation for pMode becomes the active one: an active operation that names no
    // mode takes pMode; when another operation is active, one is added for pMode, so that
    // no mode loses its operation.
    tInputGroupModalOperation *SetActiveChildByMode(tBrelmGlobalObject *pMode);
    bool ReferenceAllowsDeletion(QString &) const override { return true; }

private:
    TWeakRef<tKovSimpleProperty> fDefaultSilence;
};

class tBaseInputGroup : public tGroup {
public:
    tBaseInputGroup(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tBaseInputGroup(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tKovBooleanProperty *AutoClearOnPanelReset() const { return fAutoClearOnPanelReset; }
    tKovBooleanProperty *OutputDelaysApplyToMCPs() const { return fOutputDelaysApplyToMCPs; }
    tKovBooleanProperty *OutputDelaysApplyToDetectors() const { return fOutputDelaysApplyToDetectors; }
    tKovBooleanProperty *MCPQualifiesDependencies() const { return fMCPQualifiesDependencies; }
    tKovEnum<tInputGroupStyle> *IGStyleProperty() const { return fIGStyle2; }
    tInputGroupStyle IGStyle() const;
    // A new style converts the states of the group's inputs in the cause-and-effect tree,
    // in the same undo step.
    void SetIGStyle(tInputGroupStyle pStyle);

    void Clear() override;

    // After the common rows: the trigger style and the four flags. A change, or a click on
    // a label, copies the setting to the other selected groups.
    void AddOrUpdateExtraEditors2(TKovVariableEditorList *pToEditor, int &pIndex) override;
    bool MarkDifferences(tBrelmGlobalObject *pActive) override;
    void ClearToEditors() override;
    void ClearFieldEditors() override;

protected:
    tLoopFieldPointerTypeEnum DeviceKind() const override { return lf_Input; }
    // The style was pOld: the site's cause-and-effect tree follows.
    void StyleChanged(tInputGroupStyle pOld);
    // The user chose another style on the page: the pages follow.
    virtual void StyleEdited() { RefreshEditors(); }
    // The four flags of record 14 (fields 17 to 20); pPosition counts the fields read.
    void ImportFlags(const tInfiniteStringList &pList, int pLine, tErrorList *pErrors, TObject *pErrorObject);

private:
    void Setup();
    // The style and flag rows of one editor list let go of the group.
    void ForgetOwnRows(int pSlot);
    // The four flags of the page: label, flag and the rows of the two lists.
    struct tFlagPage {
        const char *Label;
        tFlagOf Flag;
        QPointer<TKovVariableEditor> (tBaseInputGroup::*Rows)[2];
    };
    static const std::array<tFlagPage, 4> &FlagPages();
    template <tKovBooleanProperty *tBaseInputGroup::*F>
    static tKovBooleanProperty *FlagOf(const tGroup *pGroup)
    {
        return static_cast<const tBaseInputGroup *>(pGroup)->*F;
    }

    tKovBooleanProperty *fAutoClearOnPanelReset = nullptr;
    tKovBooleanProperty *fOutputDelaysApplyToMCPs = nullptr;
    tKovBooleanProperty *fOutputDelaysApplyToDetectors = nullptr;
    tKovBooleanProperty *fMCPQualifiesDependencies = nullptr;
    tKovEnum<tInputGroupStyle> *fIGStyle2 = nullptr;
    QPointer<TKovVariableEditor> fStyleEditors[2];
    QPointer<TKovVariableEditor> fAutoClearEditors[2];
    QPointer<TKovVariableEditor> fDelaysToMCPsEditors[2];
    QPointer<TKovVariableEditor> fDelaysToDetectorsEditors[2];
    QPointer<TKovVariableEditor> fMCPQualifiesEditors[2];
};

// The rows through which one operation is edited: "Cancel Delays on Silence?", the op mode
// and up to three rows of data, which follow the style and the op mode.
struct tOperationRows {
    static constexpr int cDataRows = 3;
    QPointer<TKovVariableEditor> Silence;
    QPointer<TKovVariableEditor> OpMode;
    QPointer<TKovVariableEditor> Data[cDataRows];
};

class tInputGroup : public tBaseInputGroup {
public:
    tInputGroup(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tInputGroup(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tInputGroupModalOperations *ModalOperations() const { return fModalOperations; }
    tInputGroupModalOperation *DefaultModalOperation() const { return fDefaultModalOperation; }

    // For each mode of the site that shares a panel with the group and that no operation
    // names, an operation for it (Classic style only): a copy of the operation that names no
    // mode at the place of the mode's ID (older documents kept overrides so), else a new one
    // that leaves the default in force.
    void FixModalOverrides();

    void ExportConfigFile(const tBrelmNode *pPanel, QStringList &pStrings) const override;
    // Only a Classic group's operations for modes differ between panels (each panel takes
    // those of its own modes).
    bool SameConfigOnEveryPanel() const override;
    // A Classic group's triples go to the operations for the importing panel's modes of
    // their IDs (overrides of other panels' modes stay); an AND group's first triple is its
    // op mode and counts.
    void ImportFile(const QStringList &pFile, int &pIndex, tBrelmNode *pNode, const tInfiniteStringList &pList,
                    tErrorList *pErrors, TObject *pErrorObject) override;

    void Clear() override;
    void AfterLoad() override;
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;

    // --- editors (InputGroupEditors.cpp)
    // After the base rows, the default operation's rows: its op mode, data and silence are
    // copied to the other selected groups like the flags.
    void AddOrUpdateExtraEditors2(TKovVariableEditorList *pToEditor, int &pIndex) override;
    bool MarkDifferences(tBrelmGlobalObject *pActive) override;
    void ClearToEditors() override;
    void ClearFieldEditors() override;
    // The modal-overrides page: pList shows the rows of the operation for pMode (nullptr
    // lets go), which becomes the active one. A mode without an operation shows the
    // default; the first change makes its operation.
    void ShowModalOverride(TKovVariableEditorList *pList, tBrelmGlobalObject *pMode);
    // "Move Devices to..." offering zones and input groups; when devices moved the group
    // becomes the active one and its device pages are shown again.
    bool IncludeDevicesIn(const std::vector<TObject *> &pObjects) override;
    // The input group editor selects the sub-device that an error entry names.
    void OnDeviceIncludeInDoubleClick(TObject *Sender, TObject *pErrorObject) override;
    // Not while the document is read: the modal-overrides page and the device pages follow.
    void RefreshEditor() override;

protected:
    void StyleEdited() override;

private:
    void Setup();
    // The site's modes; nullptr outside a site or without modes.
    tBrelmGlobalArray *ModeList() const;
    // The operation a row edits: the default one, or the one for the mode shown (nullptr
    // when it has none).
    tInputGroupModalOperation *EditedOperation(bool pOverride) const;
    // Fills pRows from pIndex of pList with pOperation's rows.
    void OperationRows(TKovVariableEditorList *pList, int &pIndex, bool pOverride, tOperationRows &pRows);
    // The rows of the operation show its values again.
    void ShowOperation(bool pOverride);
    // A row of an operation changed (pData: which data row, -1 silence, -2 op mode).
    void OperationRowChanged(bool pOverride, int pData, TKovVariableEditor *pRow);
    // A label of the default operation's rows was clicked: that value goes to the selection.
    void CopyOperationValue(int pData);
    // The operation written for mode ID pModeID on pPanel (Classic style).
    const tInputGroupModalOperation *OperationFor(int pModeID, const tBrelmNode *pPanel) const;
    // The first mode of ID pModeID valid on pNode (any panel when pNode is nullptr).
    tBrelmGlobalObject *ModeOfID(int pModeID, const tBrelmNode *pNode) const;
    // The four triples of a Classic group's record 14 (and their silences when pSilences):
    // each goes to the operation for the panel's mode of its ID; the first is the default's
    // when the panel has no mode of ID 0.
    void ImportModeTriples(const tBrelmNode *pNode, const tInfiniteStringList &pList, int pLine, bool pSilences,
                           tErrorList *pErrors, TObject *pErrorObject);
    // pCarriedOnly: only overrides that an operation naming no mode keeps by its place.
    // True when an operation was added.
    bool FixModalOverrides(bool pCarriedOnly);

    tInputGroupModalOperations *fModalOperations = nullptr;
    tKovObjectArray *fGroupDependencies = nullptr;
    tInputGroupModalOperation *fDefaultModalOperation = nullptr;
    // The default operation's rows on the two pages; the override's on the modal page.
    tOperationRows fDefaultRows[2];
    tOperationRows fOverrideRows;
    QPointer<TKovVariableEditorList> fOverrideList;
    TWeakRef<tBrelmGlobalObject> fOverrideMode;
};

class tOutputGroup : public tGroup {
public:
    tOutputGroup(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tOutputGroup(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tKovBooleanProperty *Silenceable() const { return fSilenceable; }
    tKovBooleanProperty *NormOnReset() const { return fNormOnReset; }
    tKovBooleanProperty *SendToKESH() const { return fSendToKESH; }

    // "15", the ID and the three flags.
    void ExportConfigFile(const tBrelmNode *pPanel, QStringList &pStrings) const override;
    bool SameConfigOnEveryPanel() const override { return true; }
    void ImportFile(const QStringList &pFile, int &pIndex, tBrelmNode *pNode, const tInfiniteStringList &pList,
                    tErrorList *pErrors, TObject *pErrorObject) override;

    void Clear() override;

    // After the common rows, check boxes for the three flags.
    void AddOrUpdateExtraEditors2(TKovVariableEditorList *pToEditor, int &pIndex) override;
    bool MarkDifferences(tBrelmGlobalObject *pActive) override;
    void ClearToEditors() override;
    void ClearFieldEditors() override;
    // "Move Devices to..." offering zones and output groups; when devices moved the group
    // becomes the active one and its devices are shown again.
    bool IncludeDevicesIn(const std::vector<TObject *> &pObjects) override;
    // The output group editor selects the sub-device that an error entry names.
    void OnDeviceIncludeInDoubleClick(TObject *Sender, TObject *pErrorObject) override;

protected:
    tLoopFieldPointerTypeEnum DeviceKind() const override { return lf_Output; }

private:
    void Setup();

    QPointer<TKovVariableEditor> fSilenceableEditors[2];
    QPointer<TKovVariableEditor> fNormOnResetEditors[2];
    QPointer<TKovVariableEditor> fSendToKESHEditors[2];
    tKovBooleanProperty *fSilenceable = nullptr;
    tKovBooleanProperty *fNormOnReset = nullptr;
    tKovBooleanProperty *fSendToKESH = nullptr;
};

// The base of the group lists.
class tGroups : public tBrelmGlobalArray {
public:
    using tBrelmGlobalArray::tBrelmGlobalArray;

    tGroup *GetGroup(int i) const;
    tGroup *GroupWithID(int pID) const;
};

class tBaseInputGroups : public tGroups {
public:
    using tGroups::tGroups;
    tBaseInputGroup *GetBaseInputGroup(int i) const;
    tBaseInputGroup *BaseInputGroupWithID(int pID) const;
};

class tInputGroups : public tBaseInputGroups {
public:
    static const tBrelmGlobalListKind cKind;
    tInputGroups(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tInputGroups(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    // The frame's controls let go of the list.
    ~tInputGroups() override;
    tInputGroup *GetInputGroup(int i) const;
    tInputGroup *ActiveInputGroup() const;

    // --- the input group editor frame (InputGroupEditors.cpp)
    // nullptr for another frame.
    TFrameInputGroupEditor *InputGroupFrame() const;
    // The modal-overrides page: the site's modes as tabs, seen for a Classic group while
    // the site has at least two modes, with the rows of the operation for the tab chosen.
    void ShowModalOverrides();
    // The device pages show what the page shown asks for about the active group.
    void ShowInputGroupDevices();
    // "Mirror Selected to Output Groups", one undo step: each selected group, in row order,
    // gets a new output group of its name on its panels; then the site shows them.
    void OnMirrorToOGs(TObject *Sender);
    void SetEditorFrame(TFrameGlobalObjectEditor *pFrame) override;
    void ApplyActiveChild(int pIndex) override;
    // The tabs show the modes again.
    void SiteModesChanged() override;

private:
    // The user chose the tab of a mode.
    void ModeTabChanged(int pTab);

    TEventLink<TNotifyEvent> fPageChangeLink;
    QMetaObject::Connection fModeTabChange;
    QMetaObject::Connection fDisablementPageChange;
};

class tOutputGroups : public tGroups {
public:
    static const tBrelmGlobalListKind cKind;
    tOutputGroups(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tOutputGroups(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    tOutputGroup *GetOutputGroup(int i) const;
    tOutputGroup *ActiveOutputGroup() const;

    // The output group editor frame (nullptr for another frame, such as the supergroups').
    TFrameOutputGroupEditor *OutputGroupFrame() const;
    // Its device page shows the sub-devices placed in the active group.
    void ShowOutputGroupDevices();
    void SetEditorFrame(TFrameGlobalObjectEditor *pFrame) override;
    void ApplyActiveChild(int pIndex) override;

protected:
    // For the supergroup list, which is an output group list of its own class.
    tOutputGroups(const QString &pPropertyName, tKovCompoundProperty *pOwner, const tKovBasePropertyClass *pClass,
                  const tBrelmGlobalListKind &pKind);
    tOutputGroups(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                  const tKovBasePropertyClass *pClass, const tBrelmGlobalListKind &pKind);

private:
    TEventLink<TNotifyEvent> fPageChangeLink;
};
