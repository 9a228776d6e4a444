#pragma once
// The panel settings record (80) of a node, "General Properties": one line per setting
// (sub numbers 0 to 15), the loop names and board versions as special lines, the controls of
// the node page that edit the settings, and the links between a few settings and the rest of
// the node.
#include "Comms/DrovikVersion.h"
#include "Site/PanelFile.h"

#include <array>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QListWidget;
class TKovSpinEdit;

// The hour of the daily recalibration.
enum tRecalTime {
    rt_Midnight, rt_1_00,  rt_2_00,  rt_3_00,  rt_4_00,  rt_5_00,  rt_6_00,  rt_7_00,
    rt_8_00,     rt_9_00,  rt_10_00, rt_11_00, rt_Noon,  rt_13_00, rt_14_00, rt_15_00,
    rt_16_00,    rt_17_00, rt_18_00, rt_19_00, rt_20_00, rt_21_00, rt_22_00, rt_23_00,
};
KOV_ENUM_IDENTIFIERS(tRecalTime, rt_Midnight, rt_1_00, rt_2_00, rt_3_00, rt_4_00, rt_5_00, rt_6_00, rt_7_00,
                     rt_8_00, rt_9_00, rt_10_00, rt_11_00, rt_Noon, rt_13_00, rt_14_00, rt_15_00, rt_16_00,
                     rt_17_00, rt_18_00, rt_19_00, rt_20_00, rt_21_00, rt_22_00, rt_23_00)

// Shown "Midnight", "1:00" ... "11:00", "Noon", "13:00" ... "23:00" (translated).
class tBrelmRecalTime : public tKovEnum<tRecalTime> {
public:
    using tKovEnum<tRecalTime>::tKovEnum;
    QString ValueToText(int pValue) const override;
};

// The classes of event that a panel's printer leaves out.
enum tPrintOptions {
    po_Fault_Class_Exceptions,
    po_Pre_Alarm_Class_Exceptions,
    po_Alarm_Class_Exceptions,
    po_Disablement_Class_Exceptions,
    po_Fault_Supervisory_Exceptions,
    po_Fault_Control_Exceptions,
};
KOV_ENUM_IDENTIFIERS(tPrintOptions, po_Fault_Class_Exceptions, po_Pre_Alarm_Class_Exceptions,
                     po_Alarm_Class_Exceptions, po_Disablement_Class_Exceptions, po_Fault_Supervisory_Exceptions,
                     po_Fault_Control_Exceptions)

// Shown "Fault", "Pre-Alarm", "Alarm", "Disablements", "Supervisory Actions",
// "Control Actions" (translated).
class tPrintOptionsClass : public tKovEnumSet<tPrintOptions> {
public:
    using tKovEnumSet<tPrintOptions>::tKovEnumSet;
    QString ValueToText(int pValue) const override;
};

// A firmware version text of a panel's board.
class tBrelmVersion : public tKovTextProperty {
public:
    using tKovTextProperty::tKovTextProperty;
    // Raises "Illegal Version" for a text that is no version.
    tDrovikVersion ValueAsDrovikVersion() const { return tDrovikVersion(Value()); }
};

// An access level's code: never listed, masked in its edit where the definition document
// asks for it. The record and the document carry it as it is.
class tBrelmAccessCode : public tKovTextProperty {
public:
    using tKovTextProperty::tKovTextProperty;
    bool IsSecret() const override { return true; }
};

// --- the lines, by sub number

// 0: the hour, 0 to 23.
class tBrelmPanelRecalTime : public tBrelmPanelFileLine {
public:
    tBrelmPanelRecalTime(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tBrelmRecalTime *RecalTime() const { return fRecalTime; }
    QString ExportPrefix() const override { return QStringLiteral("0"); }
    QString DataAsList() const override;
    void ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                    TObject *pErrorObject) override;
    // 4:00.
    void Clear() override;

private:
    tBrelmRecalTime *fRecalTime = nullptr;
};

// 1: day, month and year of the next maintenance.
class tBrelmPanelMaintenanceDate : public tBrelmPanelFileLine {
public:
    tBrelmPanelMaintenanceDate(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovDateTimeProperty *MaintenanceDate() const { return fMaintenanceDate; }
    // Whether a date is set (the cleared date, 1 January 2099, means none); pDate receives it.
    bool HasDate(QDate &pDate) const;
    QString ExportPrefix() const override { return QStringLiteral("1"); }
    QString DataAsList() const override;
    // A two-digit year (0 to 99) is taken in this century.
    void ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                    TObject *pErrorObject) override;
    // 1 January 2099.
    void Clear() override;

private:
    tKovDateTimeProperty *fMaintenanceDate = nullptr;
};

// 2: the verification times of detectors, manual call points, I/O and faults, then 0.
class tBrelmAlarmVerificationTimes : public tBrelmPanelFileLine {
public:
    tBrelmAlarmVerificationTimes(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovIntegerProperty *Detectors() const { return fDetectors; }
    tKovIntegerProperty *ManualCallPoints() const { return fManualCallPoints; }
    tKovIntegerProperty *IO() const { return fIO; }
    tKovIntegerProperty *Faults() const { return fFaults; }
    QString ExportPrefix() const override { return QStringLiteral("2"); }
    QString DataAsList() const override;
    // Each time is read on its own; one beyond its limits is kept and reported (a warning).
    void ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                    TObject *pErrorObject) override;
    // The definition document's defaults.
    void Clear() override;

private:
    // The four times in the order of the line.
    std::array<tKovIntegerProperty *, 4> Times() const { return {fDetectors, fManualCallPoints, fIO, fFaults}; }

    tKovIntegerProperty *fDetectors = nullptr;
    tKovIntegerProperty *fManualCallPoints = nullptr;
    tKovIntegerProperty *fIO = nullptr;
    tKovIntegerProperty *fFaults = nullptr;
};

// 3: the maintenance text, quoted.
class tBrelmMaintenanceString : public tBrelmPanelFileLine {
public:
    tBrelmMaintenanceString(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovTextProperty *MaintenanceString() const { return fMaintenanceString; }
    QString ExportPrefix() const override { return QStringLiteral("3"); }
    QString DataAsList() const override;
    void ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                    TObject *pErrorObject) override;
    // A text with a double quote cannot travel.
    void CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors) override;
    // The edit refuses double quotes.
    void SetEditor(QLineEdit *pEdit);

private:
    tKovTextProperty *fMaintenanceString = nullptr;
    tRecordFieldGuard fGuard;
};

// 4: the node's own name, quoted.
class tBrelmNodeName : public tBrelmPanelFileLine {
public:
    using tBrelmPanelFileLine::tBrelmPanelFileLine;
    QString ExportPrefix() const override { return QStringLiteral("4"); }
    QString DataAsList() const override;
    // A blank name leaves the name as it is.
    void ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                    TObject *pErrorObject) override;
    // A name with a double quote cannot travel (the entry names the node).
    void CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors) override;
};

// 5: one line per mode ID: the ID and the name of the site's mode of that ID valid on the
// node. Panels no longer read it; an incoming one is a hint.
class tBrelmPanelMode : public tBrelmPanelFileLine {
public:
    tBrelmPanelMode(const QString &pPropertyName, int pID, tKovCompoundProperty *pOwner);
    int ID() const { return fID; }
    QString ExportPrefix() const override { return QStringLiteral("5"); }
    QString DataAsList() const override;
    void ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                    TObject *pErrorObject) override;

private:
    int fID;
};

// 6: "1" when the access levels are entered by key switch only.
class tBrelmKeyswitchEntryOnly : public tBrelmPanelFileLine {
public:
    tBrelmKeyswitchEntryOnly(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovBooleanProperty *KeyswitchEntryOnly() const { return fKeyswitchEntryOnly; }
    QString ExportPrefix() const override { return QStringLiteral("6"); }
    QString DataAsList() const override;
    void ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                    TObject *pErrorObject) override;

private:
    tKovBooleanProperty *fKeyswitchEntryOnly = nullptr;
};

// A line of one whole number; a field that is none is a "Syntax Error" warning.
class tBrelmIntegerLine : public tBrelmPanelFileLine {
public:
    using tBrelmPanelFileLine::tBrelmPanelFileLine;
    QString DataAsList() const override;
    void ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                    TObject *pErrorObject) override;

protected:
    // The line's value, made by the line's constructor.
    virtual tKovBaseIntegerProperty *LineValue() const = 0;
};

// 7: the number of HC595 registers fitted. A panel sends its board versions under the same
// sub number, in a line of three fields (see the settings' special lines).
class tBrelmHC595RegistersFitted : public tBrelmIntegerLine {
public:
    tBrelmHC595RegistersFitted(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovIntegerProperty *HC595RegistersFitted() const { return fHC595RegistersFitted; }
    QString ExportPrefix() const override { return QStringLiteral("7"); }

protected:
    tKovBaseIntegerProperty *LineValue() const override { return fHC595RegistersFitted; }

private:
    tKovIntegerProperty *fHC595RegistersFitted = nullptr;
};

// The count of normal loops: a document may give one from 0 to "Max Loops per Panel". The
// loops the document holds come before it: a count refused becomes theirs, so that the page
// and a send show one count and no loop is lost.
class tLoopsFittedCount : public tKovIntegerProperty {
public:
    using tKovIntegerProperty::tKovIntegerProperty;
    bool TakesNumber(int pValue) const override;
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;

private:
    tBrelmNode *Node() const;
};

// 8: the normal loop count, then the node's class and type. The count is the node's loop
// list's: a change of the value sets it there, except while a set is read, whose line sets
// it once.
class tBrelmLoopsFitted : public tBrelmPanelFileLine {
public:
    tBrelmLoopsFitted(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tLoopsFittedCount *LoopsFitted() const { return fLoopsFitted; }
    QString ExportPrefix() const override { return QStringLiteral("8"); }
    QString DataAsList() const override;
    // The count is judged by the node type that the line names (the node's own when the
    // line names none that a node can have); a count it allows becomes the count, and the
    // node takes that type.
    void ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                    TObject *pErrorObject) override;
    // Whether the set being read applied a count.
    bool CountRead() const { return fCountRead; }
    void SetCountRead(bool pRead) { fCountRead = pRead; }
    // One loop.
    void Clear() override;
    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override;

private:
    tLoopsFittedCount *fLoopsFitted = nullptr;
    bool fCountRead = false;
};

// 9: the panel's language: the site's default while "Use Global Default" is set.
class tBrelmPanelLanguage : public tBrelmPanelFileLine {
public:
    tBrelmPanelLanguage(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovBooleanProperty *UseGlobalDefault() const { return fUseGlobalDefault; }
    tKovMappedEnum *Language() const { return fLanguage; }
    QString ExportPrefix() const override { return QStringLiteral("9"); }
    QString DataAsList() const override;
    // A language read becomes the node's own.
    void ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                    TObject *pErrorObject) override;
    // "Use Global Default" set.
    void Clear() override;
    // "Language" is edited only without "Use Global Default", which takes the site's.
    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override;

private:
    void ApplyUseGlobalDefault(bool pTakeValue);

    tKovBooleanProperty *fUseGlobalDefault = nullptr;
    tKovMappedEnum *fLanguage = nullptr;
};

// 10: the print options as one number, bit i for option i.
class tBrelmPrintOptions : public tBrelmIntegerLine {
public:
    tBrelmPrintOptions(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovBooleanProperty *UseGlobalPrintOptions() const { return fUseGlobalPrintOptions; }
    tPrintOptionsClass *PrintOptions() const { return fPrintOptions; }
    QString ExportPrefix() const override { return QStringLiteral("10"); }
    // "Use Global Print Options" set, no option, every option shown reversed.
    void Clear() override;

protected:
    tKovBaseIntegerProperty *LineValue() const override { return fPrintOptions; }

private:
    tKovBooleanProperty *fUseGlobalPrintOptions = nullptr;
    tPrintOptionsClass *fPrintOptions = nullptr;
};

// 11: the protocol of the node's loops.
class tBrelmPanelLoopProtocol : public tBrelmIntegerLine {
public:
    tBrelmPanelLoopProtocol(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovMappedEnum *LoopProtocol() const { return fLoopProtocol; }
    QString ExportPrefix() const override { return QStringLiteral("11"); }
    // The definition document's default protocol.
    void Clear() override;
    // A change (an edit, a copy from another node) reaches the node's devices at once; a
    // set being read passes its protocol on once it is read, a document as it is read.
    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override;

protected:
    tKovBaseIntegerProperty *LineValue() const override { return fLoopProtocol; }

private:
    tKovMappedEnum *fLoopProtocol = nullptr;
};

// 12: the codes of access levels 2 and 3, unquoted.
class tBrelmPanelAccessCodes : public tBrelmPanelFileLine {
public:
    tBrelmPanelAccessCodes(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tBrelmAccessCode *AL2Code() const { return fAL2Code; }
    tBrelmAccessCode *AL3Code() const { return fAL3Code; }
    QString ExportPrefix() const override { return QStringLiteral("12"); }
    QString DataAsList() const override;
    void ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                    TObject *pErrorObject) override;
    // The definition document's default codes.
    void Clear() override;
    // A code holding a comma or a double quote cannot travel (the entry does not show it).
    void CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors) override;
    // The edits refuse commas and double quotes.
    void SetAL2Editor(QLineEdit *pEdit);
    void SetAL3Editor(QLineEdit *pEdit);

private:
    void SetCodeEditor(tBrelmAccessCode *pCode, tRecordFieldGuard &pGuard, QLineEdit *pEdit);

    tBrelmAccessCode *fAL2Code = nullptr;
    tBrelmAccessCode *fAL3Code = nullptr;
    tRecordFieldGuard fAL2Guard;
    tRecordFieldGuard fAL3Guard;
};

// 13: while "Synchronise to PC" is set, the site's clock at the moment of writing: year,
// month, day, hour, minute, second. Panels do not send it back.
class tBrelmSynchroniseToPCDateTime : public tBrelmPanelFileLine {
public:
    tBrelmSynchroniseToPCDateTime(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovBooleanProperty *Synchronise() const { return fSynchronise; }
    QCheckBox *SynchroniseEditor() const { return fSynchronise->Editor(); }
    QString ExportPrefix() const override { return QStringLiteral("13"); }
    QString DataAsList() const override;
    void ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                    TObject *pErrorObject) override
    {
    }
    // Set.
    void Clear() override;

private:
    tKovBooleanProperty *fSynchronise = nullptr;
};

// 14: the site's "Default AutoAdjust DST", which every panel of the site shares.
class tBrelmPanelAutoAdjustDST : public tBrelmPanelFileLine {
public:
    using tBrelmPanelFileLine::tBrelmPanelFileLine;
    QString ExportPrefix() const override { return QStringLiteral("14"); }
    QString DataAsList() const override;
    void ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                    TObject *pErrorObject) override;
};

// 15: the delay before the display dims.
class tBrelmPanelLCDDimming : public tBrelmIntegerLine {
public:
    tBrelmPanelLCDDimming(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovIntegerProperty *LCDDimming() const { return fLCDDimming; }
    QString ExportPrefix() const override { return QStringLiteral("15"); }
    // The definition document's default delay.
    void Clear() override;

protected:
    tKovBaseIntegerProperty *LineValue() const override { return fLCDDimming; }

private:
    tKovIntegerProperty *fLCDDimming = nullptr;
};

// Record 80 of a node.
class tBrelmPanelGeneralProperties : public tBrelmPanelFile {
public:
    static constexpr int cPanelModeCount = 4;

    tBrelmPanelGeneralProperties(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tBrelmPanelRecalTime *RecalTime() const { return fRecalTime; }
    tBrelmPanelMaintenanceDate *PanelMaintenanceDate() const { return fPanelMaintenanceDate; }
    tBrelmAlarmVerificationTimes *AlarmVerificationTimes() const { return fAlarmVerificationTimes; }
    tBrelmMaintenanceString *MaintenanceString() const { return fMaintenanceString; }
    tBrelmNodeName *Name() const { return fName; }
    tBrelmPanelMode *PanelMode(int pID) const { return fPanelMode[size_t(pID)]; }
    tBrelmPanelLanguage *Language() const { return fLanguage; }
    tBrelmKeyswitchEntryOnly *KeyswitchEntryVersion() const { return fKeyswitchEntryVersion; }
    tBrelmLoopsFitted *LoopsFitted() const { return fLoopsFitted; }
    tBrelmHC595RegistersFitted *HC595RegistersFitted() const { return fBrelmHC595RegistersFitted; }
    tBrelmPrintOptions *PrintOptions() const { return fPrintOptions; }
    tBrelmPanelLoopProtocol *LoopProtocol() const { return fLoopProtocol; }
    tBrelmPanelAccessCodes *ALCodes() const { return fALCodes; }
    tBrelmSynchroniseToPCDateTime *SynchroniseToPCDateTime() const { return fSynchroniseToPCDateTime; }
    tBrelmPanelAutoAdjustDST *AutoAdjustDST() const { return fAutoAdjustDST; }
    tBrelmPanelLCDDimming *LCDDimming() const { return fLCDDimming; }
    tBrelmVersion *MainBoardVersion() const { return fMainBoardVersion; }
    tBrelmVersion *LoopDriver1Version() const { return fLoopDriver1Version; }
    tBrelmVersion *LoopDriver2Version() const { return fLoopDriver2Version; }

    QString ExportPrefix() const override { return QStringLiteral("80"); }
    // The loop names (sub number 16) of the node's loops.
    void AddSpecialLines(QStringList &pFile) const override;
    // Sub number 16, a loop's name; sub number 7 with five fields or more, the board
    // versions ("0-00" for none).
    bool ImportSpecialLines(const tInfiniteStringList &pFields, int pLine, tErrorList *pErrors,
                            TObject *pErrorObject) override;
    // Every line cleared, then the versions "Not Known" (main board) and "Not Fitted".
    void Clear() override;

    // --- the node page's controls (not owned); nullptr lets go
    void SetPanelRecalTimeEditor(QComboBox *pEditor);
    void SetMaintenanceDateEditor(QCalendarWidget *pEditor);
    void SetVerificationDetEditor(TKovSpinEdit *pEditor);
    void SetVerificationMCPEditor(TKovSpinEdit *pEditor);
    void SetVerificationIOEditor(TKovSpinEdit *pEditor);
    void SetVerificationFaultsEditor(TKovSpinEdit *pEditor);
    void SetLoopsFittedEditor(TKovSpinEdit *pEditor);
    void SetLCDDimmingEditor(TKovSpinEdit *pEditor);
    void SetMaintenanceStringEditor(QLineEdit *pEditor);
    void SetAL2CodeEditor(QLineEdit *pEditor);
    void SetAL3CodeEditor(QLineEdit *pEditor);
    void SetMainBoardVersionEditor(QLineEdit *pEditor);
    void SetLoopDriver1VersionEditor(QLineEdit *pEditor);
    void SetLoopDriver2VersionEditor(QLineEdit *pEditor);
    void SetUseGlobalDefaultLanguageEditor(QCheckBox *pEditor);
    void SetKeyswitchEntryEditor(QCheckBox *pEditor);
    void SetUseGlobalDefaultPrintOptionsEditor(QCheckBox *pEditor);
    void SetSynchroniseToPCDateTimeEditor(QCheckBox *pEditor);
    // A combo box or a radio group.
    void SetLanguageEditor(QWidget *pEditor);
    void SetLoopProtocolEditor(QWidget *pEditor);
    void SetPrintOptionsEditor(QListWidget *pEditor);
    // The loop protocol editor refilled from its map, the versions shown again.
    void RefreshEditors();

protected:
    void BeforeImport() override;
    // A set that brought no count leaves the count the node had; a set that changed the
    // loop protocol passes it on to the node's devices and names, at its line, the devices
    // whose fields that cleared.
    void AfterImport(tErrorList *pErrors, TObject *pErrorObject) override;

private:
    void ReadBoardVersions(const tInfiniteStringList &pFields);
    void ReadLoopName(const tInfiniteStringList &pFields, int pLine, tErrorList *pErrors, TObject *pErrorObject);

    tBrelmPanelRecalTime *fRecalTime = nullptr;
    tBrelmPanelMaintenanceDate *fPanelMaintenanceDate = nullptr;
    tBrelmAlarmVerificationTimes *fAlarmVerificationTimes = nullptr;
    tBrelmMaintenanceString *fMaintenanceString = nullptr;
    tBrelmNodeName *fName = nullptr;
    std::array<tBrelmPanelMode *, cPanelModeCount> fPanelMode{};
    tBrelmPanelLanguage *fLanguage = nullptr;
    tBrelmKeyswitchEntryOnly *fKeyswitchEntryVersion = nullptr;
    tBrelmLoopsFitted *fLoopsFitted = nullptr;
    tBrelmHC595RegistersFitted *fBrelmHC595RegistersFitted = nullptr;
    tBrelmPrintOptions *fPrintOptions = nullptr;
    tBrelmPanelLoopProtocol *fLoopProtocol = nullptr;
    tBrelmPanelAccessCodes *fALCodes = nullptr;
    tBrelmSynchroniseToPCDateTime *fSynchroniseToPCDateTime = nullptr;
    tBrelmPanelAutoAdjustDST *fAutoAdjustDST = nullptr;
    tBrelmPanelLCDDimming *fLCDDimming = nullptr;
    tBrelmVersion *fMainBoardVersion = nullptr;
    tBrelmVersion *fLoopDriver1Version = nullptr;
    tBrelmVersion *fLoopDriver2Version = nullptr;
    // The count the node's loops had when the set began to be read.
    int fCountBeforeImport = 0;
    // The loop protocol the node had when the set began to be read, and the line that
    // carried the protocol (-1: none).
    int fProtocolBeforeImport = -1;
    int fProtocolLine = -1;
};
