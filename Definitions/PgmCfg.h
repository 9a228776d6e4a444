#pragma once
// The panel-family definition document: one per process, stored beside the program as its
// own name with ".cfg". It holds every limit, default, text table and catalogue that the
// site model consults, and the translation table through which the program's texts pass.
#include "Definitions/Actions.h"
#include "Definitions/NodalInfo.h"
#include "Definitions/Protocols.h"
#include "Definitions/TransferSets.h"
#include "Lib/Controls/KovImageList.h"
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/Translation.h"
#include "Platform/ImageList.h"

#include <memory>


class tSkelt4PgmCfg : public tKovCfgFile {
public:
    // The transfer time-outs that the transfer window's spin edits take, and what a lower
    // stored one stands for.
    static constexpr int cMinTransferTimeout = 10;
    static constexpr int cMaxTransferTimeout = 30000;
    static constexpr int cDefaultTransferTimeout = 1000;

    tSkelt4PgmCfg();
    ~tSkelt4PgmCfg() override;

    // --- keys, in the order of the file
    TKovTranslation *KovTranslation() const { return fKovTranslation; }
    tKovFileImageList *UserImages() const { return fUserImages; }
    int MaxPanelsInSystem() const { return IntegerValue(fMaxPanelsInSystem); }
    int DefaultVerificationDet() const { return IntegerValue(fDefaultVerificationDet); }
    int MinVerificationDet() const { return IntegerValue(fMinVerificationDet); }
    int MaxVerificationDet() const { return IntegerValue(fMaxVerificationDet); }
    int DefaultVerificationMCP() const { return IntegerValue(fDefaultVerificationMCP); }
    int MinVerificationMCP() const { return IntegerValue(fMinVerificationMCP); }
    int MaxVerificationMCP() const { return IntegerValue(fMaxVerificationMCP); }
    int DefaultVerificationIO() const { return IntegerValue(fDefaultVerificationIO); }
    int MinVerificationIO() const { return IntegerValue(fMinVerificationIO); }
    int MaxVerificationIO() const { return IntegerValue(fMaxVerificationIO); }
    int DefaultVerificationFaults() const { return IntegerValue(fDefaultVerificationFaults); }
    int MinVerificationFaults() const { return IntegerValue(fMinVerificationFaults); }
    int MaxVerificationFaults() const { return IntegerValue(fMaxVerificationFaults); }
    int MaxMaintenanceStringLen() const { return IntegerValue(fMaxMaintenanceStringLen); }
    int MaxNodeNameLen() const { return IntegerValue(fMaxNodeNameLen); }
    int ModeCount() const { return IntegerValue(fModeCount); }
    int MaxZones() const { return IntegerValue(fMaxZones); }
    int MaxModeDescriptionLen() const { return IntegerValue(fMaxModeDescriptionLen); }
    tKovEnumMapList *PanelLanguages() const { return fPanelLanguages; }
    int MaxLoopsPerPanel() const { return IntegerValue(fMaxLoopsPerPanel); }
    tKovEnumMapList *LoopProtocols() const { return fLoopProtocols; }
    tKovMappedEnum *DefaultLoopProtocol() const { return fDefaultLoopProtocol; }
    bool MaskAccessCodes() const { return fMaskAccessCodes->ValueAsBool(); }
    QString DefaultAL2Code() const { return fDefaultAL2Code->Value(); }
    QString DefaultAL3Code() const { return fDefaultAL3Code->Value(); }
    bool NumericAccessCodes() const { return fNumericAccessCodes->ValueAsBool(); }
    tKovEnumMapList *SystemZones() const { return fSystemZones; }
    bool DefaultDaylightSaving() const { return fDefaultDaylightSaving->ValueAsBool(); }
    int DefaultAutoDimmingTime() const { return IntegerValue(fDefaultAutoDimmingTime); }
    int MaxAutoDimmingTime() const { return IntegerValue(fMaxAutoDimmingTime); }
    int MinAutoDimmingTime() const { return IntegerValue(fMinAutoDimmingTime); }
    // The stored values, which the transfer window's spin edits edit.
    tKovIntegerProperty *TransferTimeout() const { return fTransferTimeout; }
    tKovIntegerProperty *TranferReadTimeout() const { return fTranferReadTimeout; }
    // The time-outs in milliseconds that a transfer waits: a stored value below the spin
    // edits' minimum (0 when the document did not name one) means the default.
    int TransferTimeoutMs() const { return EffectiveTimeout(fTransferTimeout); }
    int TransferReadTimeoutMs() const { return EffectiveTimeout(fTranferReadTimeout); }
    tProtocolList *ProtocolList() const { return fProtocolList; }
    tKovMappedEnum *SystemDevicesLoopProtocol() const { return fSystemDevicesLoopProtocol; }
    tKovMappedEnum *ABusDevicesLoopProtocol() const { return fABusDevicesLoopProtocol; }
    int MaxDeviceDescriptionLen() const { return IntegerValue(fMaxDeviceDescriptionLen); }
    int MaxZoneDescriptionLen() const { return IntegerValue(fMaxZoneDescriptionLen); }
    int MaxGroupDescriptionLen() const { return IntegerValue(fMaxGroupDescriptionLen); }
    int MaxOPSeqDescriptionLen() const { return IntegerValue(fMaxOPSeqDescriptionLen); }
    int MaxTimerDescriptionLen() const { return IntegerValue(fMaxTimerDescriptionLen); }
    int MaxPagerTextsLen() const { return IntegerValue(fMaxPagerTextsLen); }
    int MaxLoopNameLen() const { return IntegerValue(fMaxLoopNameLen); }
    tKovEnumMapList *InputGroupStates() const { return fInputGroupStates; }
    tKovEnumMapList *TriggerStates() const { return fTriggerStates; }
    tKovEnumMapList *ANDGroupStates() const { return fANDGroupStates; }
    tActionList *ActionList() const { return fActionList; }
    tKovEnumMapList *LogRequests() const { return fLogRequests; }
    tKovRelativeFileProperty *DefaultTemplateFile() const { return fDefaultTemplateFile; }
    tNodalInfo *NodalInfo() const { return fNodalInfo; }
    tKovEnumMapList *AdvancedTransferRecords() const { return fAdvancedTransferRecords; }
    tAdvancedTransferList *UserTransferObjects() const { return fUserTransferObjects; }

    // --- not saved
    bool Condensed() const { return fCondensed; }
    // The translation table keeps only translated texts (and collects no new ones).
    void SetCondensed(bool pCondensed);
    // The icon files of the catalogue, made on first use.
    tKovImageList *ImageList();
    TImageList *ImageListComponentPalette() const { return fImageListComponentPalette.Get(); }
    // Binds the palette's image list and gives every device and node type its image.
    void SetImageListComponentPalette(TImageList *pImageList);
    TImageList *ImageListSpecial() const { return fImageListSpecial.Get(); }
    void SetImageListSpecial(TImageList *pImageList) { fImageListSpecial = TWeakRef<TImageList>(pImageList); }

    // --- start and end of the run
    // Reads the program's ".cfg" file. A missing file leaves the defaults (and is no
    // error here); with pFullDictionaries every text asked for is collected in the
    // translation table. False when the file is missing or was not read without failure.
    bool LoadAtStartUp(bool pFullDictionaries);
    // Whether the last read found its file and read it without failure.
    bool LoadedFromFile() const { return fLoadedFromFile; }
    // The keys (as block paths) that the file read last lacked, so that they took their
    // defaults: a document of an older program version.
    const QStringList &MissingKeys() const { return fMissingKeys; }
    // Saves a changed document, but only one that was read from its file: defaults written
    // in place of a missing or unreadable file would hide the fault at the next start.
    // False when nothing was written.
    bool SaveIfChanged();

    // Empties pErrors, checks that no two fields of a device type share a bit, and ends
    // with "All Fields verified" when none do.
    void VerifyFields(QStringList &pErrors) const;

    bool Load(const QString &pFileName, int pIndex = 1) override;
    using tKovCfgFile::Load;
    QString Translate(const QString &pVal) const override;
    void SetIsDirty(bool pState) override;
    void Clear() override;

private:
    static int IntegerValue(const tKovIntegerProperty *pProperty);
    static int EffectiveTimeout(const tKovIntegerProperty *pProperty);
    tKovIntegerProperty *NewInteger(const char *pKey);
    tKovBooleanProperty *NewBoolean(const char *pKey);
    tKovEnumMapList *NewMapList(const char *pKey);

    TKovTranslation *fKovTranslation;
    tKovFileImageList *fUserImages;
    tKovIntegerProperty *fMaxPanelsInSystem;
    tKovIntegerProperty *fDefaultVerificationDet;
    tKovIntegerProperty *fMinVerificationDet;
    tKovIntegerProperty *fMaxVerificationDet;
    tKovIntegerProperty *fDefaultVerificationMCP;
    tKovIntegerProperty *fMinVerificationMCP;
    tKovIntegerProperty *fMaxVerificationMCP;
    tKovIntegerProperty *fDefaultVerificationIO;
    tKovIntegerProperty *fMinVerificationIO;
    tKovIntegerProperty *fMaxVerificationIO;
    tKovIntegerProperty *fDefaultVerificationFaults;
    tKovIntegerProperty *fMinVerificationFaults;
    tKovIntegerProperty *fMaxVerificationFaults;
    tKovIntegerProperty *fMaxMaintenanceStringLen;
    tKovIntegerProperty *fMaxNodeNameLen;
    tKovIntegerProperty *fModeCount;
    tKovIntegerProperty *fMaxZones;
    tKovIntegerProperty *fMaxModeDescriptionLen;
    tKovEnumMapList *fPanelLanguages;
    tKovIntegerProperty *fMaxLoopsPerPanel;
    tKovEnumMapList *fLoopProtocols;
    tKovMappedEnum *fDefaultLoopProtocol;
    tKovBooleanProperty *fMaskAccessCodes;
    tKovTextProperty *fDefaultAL2Code;
    tKovTextProperty *fDefaultAL3Code;
    tKovBooleanProperty *fNumericAccessCodes;
    tKovEnumMapList *fSystemZones;
    tKovBooleanProperty *fDefaultDaylightSaving;
    tKovIntegerProperty *fDefaultAutoDimmingTime;
    tKovIntegerProperty *fMaxAutoDimmingTime;
    tKovIntegerProperty *fMinAutoDimmingTime;
    tKovIntegerProperty *fTransferTimeout;
    tKovIntegerProperty *fTranferReadTimeout;
    tProtocolList *fProtocolList;
    tKovMappedEnum *fSystemDevicesLoopProtocol;
    tKovMappedEnum *fABusDevicesLoopProtocol;
    tKovIntegerProperty *fMaxDeviceDescriptionLen;
    tKovIntegerProperty *fMaxZoneDescriptionLen;
    tKovIntegerProperty *fMaxGroupDescriptionLen;
    tKovIntegerProperty *fMaxOPSeqDescriptionLen;
    tKovIntegerProperty *fMaxTimerDescriptionLen;
    tKovIntegerProperty *fMaxPagerTextsLen;
    tKovIntegerProperty *fMaxLoopNameLen;
    tKovEnumMapList *fInputGroupStates;
    tKovEnumMapList *fTriggerStates;
    tKovEnumMapList *fANDGroupStates;
    tActionList *fActionList;
    tKovEnumMapList *fLogRequests;
    tKovRelativeFileProperty *fDefaultTemplateFile;
    tNodalInfo *fNodalInfo;
    tKovEnumMapList *fAdvancedTransferRecords;
    tAdvancedTransferList *fUserTransferObjects;

    bool fCondensed = false;
    bool fLoadedFromFile = false;
    QStringList fMissingKeys;
    std::unique_ptr<tKovImageList> fImageList;
    // Platform image lists handed over by the main window.
    TWeakRef<TImageList> fImageListComponentPalette;
    TWeakRef<TImageList> fImageListSpecial;
    // The definition document in force before this one was made; it is in force again when
    // this one goes first (a document made for a moment must not leave the process without).
    TWeakRef<tSkelt4PgmCfg> fPrevious;
};

// The process's definition document; nullptr while there is none.
tSkelt4PgmCfg *PgmCfg();
// The program's translation service: the text unchanged while there is no definition
// document, otherwise its translation table's answer.
QString PgmCfgTranslate(const QString &pText);
