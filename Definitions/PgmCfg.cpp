/*
 * Builds the definition document as a tree of keyed properties, fills in its defaults, loads and
 * saves it, and makes it reachable for the whole process. The constructor registers the new
 * document as the one in force and remembers its predecessor, which the destructor puts back. Load
 * records whether a real file was read and which keys it lacked; SaveIfChanged relies on that
 * record. Once the catalogue is loaded, SetImageListComponentPalette walks its protocols and node
 * classes to give their entries palette images.
 */
#include "Definitions/PgmCfg.h"

#include "Definitions/DefinitionValues.h"

#include "Lib/Property/KovParse.h"
#include "Lib/Property/TextFile.h"

#include <QFileInfo>

namespace {

// A function-local static is constructed on first use, so the reference is ready even for a caller
// that runs during static initialisation. Being weak, it does not keep the document alive.
TWeakRef<tSkelt4PgmCfg> &TheDefinitions()
{
    static TWeakRef<tSkelt4PgmCfg> definitions;
    return definitions;
}

// The two access codes that a new panel record receives where the document names none;
// they live here and in the shipped document only.
constexpr const char *cDefaultAL2Code = "5816";
constexpr const char *cDefaultAL3Code = "7049";

} // namespace

tSkelt4PgmCfg *PgmCfg()
{
    return TheDefinitions().Get();
}

QString PgmCfgTranslate(const QString &pText)
{
    const tSkelt4PgmCfg *definitions = PgmCfg();
    return definitions ? definitions->Translate(pText) : pText;
}

tSkelt4PgmCfg::tSkelt4PgmCfg()
{
    fKovTranslation = NewChild<TKovTranslation>(QStringLiteral("Translation texts"), this);
    fUserImages = NewChild<tKovFileImageList>(QStringLiteral("User Images"), this);
    fMaxPanelsInSystem = NewInteger("Max Panels In System");
    fDefaultVerificationDet = NewInteger("Default Verification Time - Detectors");
    fMinVerificationDet = NewInteger("Min Verification Time - Detectors");
    fMaxVerificationDet = NewInteger("Max Verification Time - Detectors");
    fDefaultVerificationMCP = NewInteger("Default Verification Time - Manual Call Points");
    fMinVerificationMCP = NewInteger("Min Verification Time - Manual Call Points");
    fMaxVerificationMCP = NewInteger("Max Verification Time - Manual Call Points");
    fDefaultVerificationIO = NewInteger("Default Verification Time - I/O");
    fMinVerificationIO = NewInteger("Min Verification Time - I/O");
    fMaxVerificationIO = NewInteger("Max Verification Time - I/O");
    fDefaultVerificationFaults = NewInteger("Default Verification Time - Faults");
    fMinVerificationFaults = NewInteger("Min Verification Time - Faults");
    fMaxVerificationFaults = NewInteger("Max Verification Time - Faults");
    fMaxMaintenanceStringLen = NewInteger("Max Maintenance String Length");
    fMaxNodeNameLen = NewInteger("Max Node Name Length");
    fModeCount = NewInteger("Mode Count");
    fMaxZones = NewInteger("Max Zones");
    fMaxModeDescriptionLen = NewInteger("Max Mode Description Len");
    fPanelLanguages = NewMapList("Panel Languages");
    fMaxLoopsPerPanel = NewInteger("Max Loops per Panel");
    fLoopProtocols = NewMapList("Loop Protocols");
    // Takes the fLoopProtocols pointer as an argument, so that list has to be created earlier in
    // this body. The same holds for the two device protocol keys further down.
    fDefaultLoopProtocol = NewChild<tKovMappedEnum>(QStringLiteral("Default Loop Protocol"), this, fLoopProtocols);
    fMaskAccessCodes = NewBoolean("Mask Access Codes");
    fDefaultAL2Code = NewChild<tKovTextProperty>(QStringLiteral("Default AL2 Code"), this);
    fDefaultAL3Code = NewChild<tKovTextProperty>(QStringLiteral("Default AL3 Code"), this);
    fNumericAccessCodes = NewBoolean("Numeric Access Codes Only");
    fSystemZones = NewMapList("System Zones");
    fDefaultDaylightSaving = NewBoolean("Default Daylight Saving");
    fDefaultAutoDimmingTime = NewInteger("Default Auto-dimming time");
    fMaxAutoDimmingTime = NewInteger("Max Auto-dimming time");
    fMinAutoDimmingTime = NewInteger("Min Auto-dimming time");
    fTransferTimeout = NewInteger("Transfer Timeout");
    fTranferReadTimeout = NewInteger("Transfer Read Timeout");
    fProtocolList = NewChild<tProtocolList>(QStringLiteral("Protocol Entries"), this);
    fSystemDevicesLoopProtocol =
        NewChild<tKovMappedEnum>(QStringLiteral("System Devices Protocol"), this, fLoopProtocols);
    fABusDevicesLoopProtocol = NewChild<tKovMappedEnum>(QStringLiteral("A-Bus Devices Protocol"), this, fLoopProtocols);
    fMaxDeviceDescriptionLen = NewInteger("Max Device Description Length");
    fMaxZoneDescriptionLen = NewInteger("Max Zone Description Length");
    fMaxGroupDescriptionLen = NewInteger("Max Group Description Length");
    fMaxOPSeqDescriptionLen = NewInteger("Max OP Seq. Description Length");
    fMaxTimerDescriptionLen = NewInteger("Max Timer Description Length");
    fMaxPagerTextsLen = NewInteger("Max Pager Texts Length");
    fMaxLoopNameLen = NewInteger("Max Loop Name Length");
    fInputGroupStates = NewMapList("Input Group States");
    fTriggerStates = NewMapList("Trigger States");
    fANDGroupStates = NewMapList("AND Group States");
    fActionList = NewChild<tActionList>(QStringLiteral("Action List"), this);
    fLogRequests = NewMapList("Log Requests");
    fDefaultTemplateFile = NewChild<tKovRelativeFileProperty>(QStringLiteral("Default Template File"), this);
    fNodalInfo = NewChild<tNodalInfo>(QStringLiteral("Nodal Information"), this);
    fAdvancedTransferRecords = NewMapList("Transfer Records");
    // Transfer items take their record names from the published list, so it is published
    // before the list of sets can hold any.
    SetAdvancedTransferRecords(fAdvancedTransferRecords);
    fUserTransferObjects = NewChild<tAdvancedTransferList>(QStringLiteral("User Transfer Object"), this);

    // The protocol entries are given the same list of loop protocols that the mapped enumerations
    // above use.
    fProtocolList->SetLoopProtocols(fLoopProtocols);
    // Both time-outs get the range 10 to 30000. EffectiveTimeout still checks the lower end on
    // reading, because a document that names no time-out leaves 0.
    for (tKovIntegerProperty *timeout : {fTransferTimeout, fTranferReadTimeout}) {
        timeout->SetMinVal(cMinTransferTimeout);
        timeout->SetMaxVal(cMaxTransferTimeout);
    }
    // The predecessor has to be saved before the next line overwrites the shared reference;
    // otherwise this document would name itself as its predecessor. Until that line has run,
    // PgmCfg() still answers with the former document, even while the children are being created.
    fPrevious = TheDefinitions();
    TheDefinitions() = TWeakRef<tSkelt4PgmCfg>(this);
}

tSkelt4PgmCfg::~tSkelt4PgmCfg()
{
    // The children go after this body: from here on the process has the definition document
    // that was in force before this one, if it is still there.
    if (PgmCfg() == this)
        TheDefinitions() = fPrevious;
    // The published list is withdrawn only if it is this document's own, since another document
    // may have published its list in the meantime. The leading :: selects the global function
    // rather than the member of the same name.
    if (::AdvancedTransferRecords() == fAdvancedTransferRecords)
        SetAdvancedTransferRecords(nullptr);
}

tKovIntegerProperty *tSkelt4PgmCfg::NewInteger(const char *pKey)
{
    return NewChild<tKovIntegerProperty>(QString::fromLatin1(pKey), this);
}

tKovBooleanProperty *tSkelt4PgmCfg::NewBoolean(const char *pKey)
{
    return NewChild<tKovBooleanProperty>(QString::fromLatin1(pKey), this);
}

tKovEnumMapList *tSkelt4PgmCfg::NewMapList(const char *pKey)
{
    return NewChild<tKovEnumMapList>(QString::fromLatin1(pKey), this);
}

// A null property or unreadable text gives 0, so a caller cannot tell these cases from a stored 0.
int tSkelt4PgmCfg::IntegerValue(const tKovIntegerProperty *pProperty)
{
    return IntegerOf(pProperty);
}

int tSkelt4PgmCfg::EffectiveTimeout(const tKovIntegerProperty *pProperty)
{
    // Below the spin edits' minimum the first timer tick would already end the wait.
    const int stored = IntegerOf(pProperty);
    // With the limit at 10, a stored 0 or 9 gives 1000 and a stored 10 stays 10. Unreadable text
    // counts as 0 and so gives 1000 too.
    return stored < cMinTransferTimeout ? cDefaultTransferTimeout : stored;
}

void tSkelt4PgmCfg::Clear()
{
    // The base reset comes first; the values below would not be certain to survive it if the order
    // were turned round.
    tKovCfgFile::Clear();
    // The values the document holds where its file names none.
    const std::pair<tKovIntegerProperty *, int> integers[] = {
        {fMaxPanelsInSystem, 64},
        {fDefaultVerificationDet, 10},
        {fMaxVerificationDet, 255},
        {fMaxVerificationMCP, 255},
        {fMaxVerificationIO, 255},
        {fDefaultVerificationFaults, 5},
        {fMaxVerificationFaults, 255},
        {fMaxMaintenanceStringLen, 32},
        {fMaxNodeNameLen, 32},
        {fModeCount, 4},
        {fMaxZones, 200},
        {fMaxModeDescriptionLen, 32},
        {fMaxLoopsPerPanel, 8},
        {fDefaultAutoDimmingTime, 60},
        {fMaxAutoDimmingTime, 120},
        {fMinAutoDimmingTime, 10},
        {fMaxLoopNameLen, 8},
    };
    // Keys missing from the table keep what the base reset left. The transfer time-outs are among
    // them, as their default is supplied on reading by EffectiveTimeout.
    for (const auto &[property, value] : integers)
        property->SetValueAsInt(value);
    fDefaultAL2Code->SetValue(QString::fromLatin1(cDefaultAL2Code));
    fDefaultAL3Code->SetValue(QString::fromLatin1(cDefaultAL3Code));
    fNumericAccessCodes->SetValueAsBool(true);
    fDefaultDaylightSaving->SetValueAsBool(true);
}

void tSkelt4PgmCfg::SetCondensed(bool pCondensed)
{
    fCondensed = pCondensed;
    // The table holds its own copy of the mode, so both have to change together; setting
    // fCondensed alone would leave the table in its former mode.
    fKovTranslation->SetCondensed(pCondensed);
}

QString tSkelt4PgmCfg::Translate(const QString &pVal) const
{
    return fKovTranslation->Translate(pVal);
}

// Passes on real changes only, so setting the state it already has never reaches the base class.
void tSkelt4PgmCfg::SetIsDirty(bool pState)
{
    if (pState != IsDirty())
        tKovCfgFile::SetIsDirty(pState);
}

bool tSkelt4PgmCfg::Load(const QString &pFileName, int pIndex)
{
    // Tested apart from the base call, because a missing file is no error there and its result
    // alone would not show that defaults are in use. An empty name stands for the default file.
    const bool present = QFileInfo(pFileName.isEmpty() ? DefaultFileName() : pFileName).isFile();
    const bool result = tKovCfgFile::Load(pFileName, pIndex);
    fLoadedFromFile = present && result;
    // Emptied on every load, so that a failed or missing file does not leave the keys of an
    // earlier one behind.
    fMissingKeys.clear();
    if (fLoadedFromFile) {
        // What this version writes and the file lacks came from the defaults.
        QStringList read;
        TextFile::ReadDocumentLines(FileName(), read);
        // The state is noted before WriteToLines and set again afterwards, so that producing the
        // text for the comparison cannot lose a pending change.
        const bool dirty = IsDirty();
        // The first line names the document itself.
        fMissingKeys = KeysMissingFrom(read.mid(1), WriteToLines().mid(1));
        if (dirty)
            SetIsDirty(true);
    }
    return result;
}

bool tSkelt4PgmCfg::LoadAtStartUp(bool pFullDictionaries)
{
    // The mode is set before loading, so the translation table already has it when its texts are
    // read.
    SetCondensed(!pFullDictionaries);
    Load(QString());
    // Load's own result is dropped on purpose: this flag also requires that the file was there.
    return fLoadedFromFile;
}

bool tSkelt4PgmCfg::SaveIfChanged()
{
    if (!fLoadedFromFile || !IsDirty())
        return false;
    return Save(ShortFormat());
}

void tSkelt4PgmCfg::VerifyFields(QStringList &pErrors) const
{
    pErrors.clear();
    // The protocol list adds its findings to pErrors itself; the closing line follows only when it
    // reports success.
    if (fProtocolList->VerifyFields(pErrors))
        pErrors.append(QStringLiteral("All Fields verified"));
}

// The pointer is good only until the next SetImageListComponentPalette, which replaces the list
// and destroys the old one.
tKovImageList *tSkelt4PgmCfg::ImageList()
{
    if (!fImageList)
        fImageList = std::make_unique<tKovImageList>();
    return fImageList.get();
}

void tSkelt4PgmCfg::SetImageListComponentPalette(TImageList *pImageList)
{
    // The icon files are listed afresh; the palette list is filled from them.
    fImageList = std::make_unique<tKovImageList>();
    // Icon names are relative, so the folder of the document's file is their base; FileName() has
    // to be right before this call.
    fImageList->SetBaseFolder(QFileInfo(FileName()).absolutePath());
    fImageListComponentPalette = TWeakRef<TImageList>(pImageList);
    // A null list only undoes the binding: image indexes given earlier stay on the device and node
    // types.
    if (!pImageList)
        return;
    // Emptied before it is bound and filled, so pictures of an earlier call do not shift the new
    // indexes.
    pImageList->Clear();
    fImageList->SetImageList(pImageList);
    // Add gives a position in the list of icon files, which is not used as the palette index; that
    // is read from the entry's ImageIndex.
    auto imageOf = [this](const tKovRelativeFileProperty *pIcon) {
        return fImageList->Image(fImageList->Add(pIcon->Value()))->ImageIndex;
    };
    for (int p = 0; p < fProtocolList->ProtocolCount(); ++p) {
        const tDeviceList *devices = fProtocolList->GetProtocol(p)->DeviceList();
        for (int d = 0; d < devices->DeviceCount(); ++d)
            devices->GetDevice(d)->SetImageIndex(imageOf(devices->GetDevice(d)->Icon()));
    }
    // Node types come after the devices and share the same palette list, so the two kinds draw
    // their indexes from one numbering.
    const tNodalClassList *classes = fNodalInfo->NodalClassList();
    for (int c = 0; c < classes->NodalClassCount(); ++c) {
        const tNodalClass *nodalClass = classes->GetNodalClass(c);
        for (int t = 0; t < nodalClass->NodeTypeCount(); ++t)
            nodalClass->GetNodeType(t)->SetImageIndex(imageOf(nodalClass->GetNodeType(t)->Icon()));
    }
}
