/*
 * Ties the parts of one site document together. The node list and the site-wide lists are made as
 * child properties, and each list also takes a slot in a table, through which an operation reaches
 * the lists in its own fixed order and passes over empty slots. Record sets go out through a table
 * of node writers or the list that owns the record, and come in through the import functions.
 * Large changes run inside InBulk, which holds back editor refreshes until the outermost one ends.
 * Errors go to one list, while the frames that are to show them are gathered separately.
 */
#include "Site/BrelmFile.h"

#include "Causes/AccessLevels.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/GlobalObject.h"
#include "Causes/GroupActions.h"
#include "Causes/ModeList.h"
#include "Causes/PulsePatterns.h"
#include "Causes/Supergroups.h"
#include "Causes/Sequences.h"
#include "Causes/WhereUsedList.h"
#include "Causes/Zones.h"
#include "Comms/BrelmDiskFile.h"
#include "Definitions/PgmCfg.h"
#include "Frames/BrelmErrorObjects.h"
#include "Lib/Property/ChangeCount.h"
#include "Lib/Property/Finally.h"
#include "Lib/Property/ObjectPool.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/RecordSetsImport.h"

#include <QScopedValueRollback>

namespace {

// The order in which each forwarding operation visits the site-wide lists.
constexpr tSiteMemberSlot cRebuildOrder[] = {sm_ModeList,      sm_ZoneList,      sm_SuperGroupList,
                                             sm_InputSuperGroupList, sm_PulsePatterns, sm_GroupActionList,
                                             sm_Sequences,     sm_CauseAndEffects};
// The same eight lists as for the rebuild, in another order. A list missing from an order is not
// called for that operation, as here the access levels and the input and output groups.
constexpr tSiteMemberSlot cRefreshOrder[] = {sm_ModeList,        sm_ZoneList,  sm_SuperGroupList,
                                             sm_InputSuperGroupList, sm_CauseAndEffects, sm_Sequences,
                                             sm_PulsePatterns,   sm_GroupActionList};
constexpr tSiteMemberSlot cNodeAddedOrder[] = {sm_Sequences, sm_PulsePatterns, sm_AccessLevels};
constexpr tSiteMemberSlot cRegisterOrder[] = {sm_ModeList,    sm_SuperGroupList,  sm_InputSuperGroupList,
                                              sm_ZoneList,    sm_Sequences,       sm_PulsePatterns,
                                              sm_GroupActionList, sm_InputGroups, sm_OutputGroups};
// Not the reverse of cRegisterOrder: when a node goes, UnregisterNode tells only these two.
constexpr tSiteMemberSlot cUnregisterOrder[] = {sm_ZoneList, sm_CauseAndEffects};

// The offset of output supergroup IDs among output objects.
constexpr int cSuperGroupClassIDOffset = 640;

// The writers of a node's record sets.
struct tNodeRecordWriter {
    tBrelmRecord Record;
    void (*Write)(tBrelmFile &pSite, tBrelmNode &pNode, QStringList &pStrings, tErrorList *pErrors);
};

// The lambdas capture nothing, so that they convert to plain function pointers; site and node come
// in as arguments. An exporter that takes no error list leaves that parameter unnamed.
// ExportRecordSet looks a record up here by its number, so the order of the entries does not
// matter as long as each record appears once.
const tNodeRecordWriter cNodeRecordWriters[] = {
    {br_Names, [](tBrelmFile &, tBrelmNode &n, QStringList &s, tErrorList *e) { n.ExportNamesFile(s, e); }},
    {br_PanelSettings,
     [](tBrelmFile &, tBrelmNode &n, QStringList &s, tErrorList *e) { n.GeneralProperties()->ExportChecked(s, e); }},
    {br_DeviceFields, [](tBrelmFile &, tBrelmNode &n, QStringList &s, tErrorList *) { n.ExportDeviceFieldsFile(s); }},
    {br_PanelNotes,
     [](tBrelmFile &, tBrelmNode &n, QStringList &s, tErrorList *e) { n.PanelNotes()->ExportChecked(s, e); }},
    {br_PanelZones, [](tBrelmFile &, tBrelmNode &n, QStringList &s, tErrorList *) { n.PanelZones()->ExportFile(s); }},
    {br_Network,
     [](tBrelmFile &site, tBrelmNode &n, QStringList &s, tErrorList *e) { site.ExportNetworkCfgFile(&n, s, e, true); }},
    {br_BinaryFile,
     [](tBrelmFile &site, tBrelmNode &n, QStringList &s, tErrorList *) {
         site.Logo()->ExportFile(n.ID(), s, tLogoFile::PanelFileName(), true);
     }},
    {br_CETree,
     [](tBrelmFile &site, tBrelmNode &n, QStringList &s, tErrorList *e) {
         site.CauseAndEffects()->ExportTreeFile(&n, s, true, e);
     }},
    {br_Causes,
     [](tBrelmFile &site, tBrelmNode &n, QStringList &s, tErrorList *e) {
         // Unlike the other writers, this one puts the opening and closing lines around the
         // exporter's lines itself, both with the panel's number.
         const QString panel = QString::number(n.ID());
         s.append(BeginLine(br_Causes, panel));
         site.CauseAndEffects()->CETree()->ExportCausesFile(&n, s, e);
         s.append(EndLine(br_Causes, panel));
     }},
};

} // namespace

tBrelmFile::tBrelmFile(const QString &pPropertyName, tUndoRedo *pUndoRedo)
    : tKovFileProperty(pPropertyName), fUndoRedo(pUndoRedo)
{
    fDeviceEditMode = NewChild<tDeviceEditModeProperty>(QStringLiteral("Device Edit Mode"), this);
    fUndoRedoNavigationHelper = NewChild<tKovFilePgmStatus>(QStringLiteral("Navigation Helper"), this);
    fUndoRedoNavigationHelper->SetSaveWithFile(false);
    fClient = NewChild<tAddressDetails>(QStringLiteral("Client"), this);
    fInstaller = NewChild<tAddressDetails>(QStringLiteral("Installer"), this);
    fSiteNotes = NewChild<tMemoProperty>(QStringLiteral("Site Notes"), this);
    fGlobalDefaults = NewChild<tBrelmGlobalDefaults>(QStringLiteral("Global Defaults"), this);
    fNodeList = NewChild<tBrelmNodeList>(QStringLiteral("Node List"), this);
    // The site-wide lists join here, in this order: "Cause and Effects", "Zone List",
    // "Mode List", "Supergroup List", "Input Supergroup List", "Pulse Patterns",
    // "Access Levels", "Group Action List", "Sequences", then the (unsaved) "Logo". Each
    // takes its place for the forwarding operations as it is made.
    fCauseAndEffects = NewChild<tCauseAndEffects>(QStringLiteral("Cause and Effects"), this);
    SetMember(sm_CauseAndEffects, fCauseAndEffects);
    // The input and output groups belong to the cause and effects but get slots of their own, so
    // that operations can address them directly. They can only be entered once their owner has
    // been made.
    SetMember(sm_InputGroups, fCauseAndEffects->InputGroups());
    SetMember(sm_OutputGroups, fCauseAndEffects->OutputGroups());
    fZoneList = NewChild<tBrelmZoneList>(QStringLiteral("Zone List"), this);
    SetMember(sm_ZoneList, fZoneList);
    fModeList = NewChild<tBrelmModeList>(QStringLiteral("Mode List"), this);
    SetMember(sm_ModeList, fModeList);
    fSuperGroupList = NewChild<tBrelmSuperGroupList>(QStringLiteral("Supergroup List"), this);
    SetMember(sm_SuperGroupList, fSuperGroupList);
    fInputSuperGroupList = NewChild<tInputSuperGroupList>(QStringLiteral("Input Supergroup List"), this);
    SetMember(sm_InputSuperGroupList, fInputSuperGroupList);
    fPulsePatterns = NewChild<tPulsePatternList>(QStringLiteral("Pulse Patterns"), this);
    SetMember(sm_PulsePatterns, fPulsePatterns);
    fAccessLevelList = NewChild<tAccessLevelList>(QStringLiteral("Access Levels"), this);
    SetMember(sm_AccessLevels, fAccessLevelList);
    fGroupActionList = NewChild<tGroupActionList>(QStringLiteral("Group Action List"), this);
    SetMember(sm_GroupActionList, fGroupActionList);
    fSequences = NewChild<tSequenceList>(QStringLiteral("Sequences"), this);
    SetMember(sm_Sequences, fSequences);
    fLogo = NewChild<tLogoFile>(QStringLiteral("Logo"), this);
    fLogo->SetSaveWithFile(false);
    fLogoData = NewChild<tMemoProperty>(QStringLiteral("Logo Data"), this);
    fLogoOversized = NewChild<tKovBooleanProperty>(QStringLiteral("Logo Oversized"), this);
    // The logo itself is left out of the saved document and is handed this memo for its data
    // instead, so the memo has to be made before this call.
    fLogo->SetLogoData(fLogoData);
    fDeviceEditMode->SetValueAsEnum(demNotDefined);
}

tBrelmFile::~tBrelmFile()
{
    // The children go after this body; the lists must not be asked for anything then.
    fMembers.fill(nullptr);
    fMemberChildren.fill(nullptr);
}

tBrelmNode *tBrelmFile::ActiveNode() const
{
    return fNodeList->ActiveNode();
}

int tBrelmFile::SubDeviceCount() const
{
    return fNodeList->SubDeviceCount();
}

tDeviceEditMode tBrelmFile::DeviceEditMode() const
{
    return fDeviceEditMode ? static_cast<tDeviceEditMode>(fDeviceEditMode->EditMode()) : demNotDefined;
}

void tBrelmFile::SetDeviceEditMode(tDeviceEditMode pMode)
{
    fDeviceEditMode->SetValueAsEnum(pMode);
    fNodeList->RefreshEditors();
}

// ---------------------------------------------------------------------------------
// Editors and nodes

void tBrelmFile::CompleteUndoing()
{
    // The base finishes the step first, because the tree display and the error list below have to
    // see the objects as the step leaves them.
    tKovFileProperty::CompleteUndoing();
    // A step anywhere may change what the tree shows (an object's name, a group's trigger
    // mode) as well as the tree itself.
    if (fCauseAndEffects)
        fCauseAndEffects->CETree()->ShowAsItStands();
    ForgetEntriesOfObjectsGone();
}

void tBrelmFile::CompleteRedoing()
{
    tKovFileProperty::CompleteRedoing();
    if (fCauseAndEffects)
        fCauseAndEffects->CETree()->ShowAsItStands();
    ForgetEntriesOfObjectsGone();
}

// Unlike RefreshEditors, this is not held back during bulk work.
void tBrelmFile::RebuildEditors()
{
    for (tSiteMemberSlot slot : cRebuildOrder)
        if (tBrelmSiteMember *member = fMembers[slot])
            member->SiteRebuildEditors();
}

void tBrelmFile::RefreshEditors()
{
    // Bulk work (an import, New) refreshes them once when it is over.
    if (BulkChange())
        return;
    // The node list has no slot in the table, so it is called by name, ahead of the lists.
    fNodeList->RefreshEditors();
    for (tSiteMemberSlot slot : cRefreshOrder)
        if (tBrelmSiteMember *member = fMembers[slot])
            member->SiteRefreshEditors();
}

void tBrelmFile::RefreshLog()
{
    fNodeList->RefreshLog();
}

tLogReport *tBrelmFile::CurrentLogReport() const
{
    return fNodeList->CurrentLogReport();
}

void tBrelmFile::ResetSelectedDevice()
{
    fNodeList->ResetSelectedDevice();
}

void tBrelmFile::ResizeDeviceGrid()
{
    fNodeList->ResizeDeviceGrid();
}

void tBrelmFile::PurgeABusSubLoops()
{
    fNodeList->PurgeABusSubLoops();
}

void tBrelmFile::OnAddNode(int pNode)
{
    // The site-wide lists hear of the new node before the node list does, and they get only its
    // number; OnAddNodeFull is the call that hands them the node itself.
    for (tSiteMemberSlot slot : cNodeAddedOrder)
        if (tBrelmSiteMember *member = fMembers[slot])
            member->SiteNodeAdded(pNode);
    fNodeList->OnAddNode(pNode);
}

void tBrelmFile::OnAddNodeFull(tBrelmNode *pNode)
{
    for (tSiteMemberSlot slot : cRegisterOrder)
        if (tBrelmSiteMember *member = fMembers[slot])
            member->SiteRegisterNode(pNode);
}

void tBrelmFile::UnregisterNode(tBrelmNode *pNode)
{
    // When the site is being destroyed or cleared as a whole, the lists go or are emptied as well.
    // Taking the node out of them one by one would be wasted work on objects that may already be
    // gone.
    if (Destroying() || fClearingWhole)
        return;
    for (tSiteMemberSlot slot : cUnregisterOrder)
        if (tBrelmSiteMember *member = fMembers[slot])
            member->SiteUnregisterNode(pNode);
}

void tBrelmFile::BuildWhereUsedTree(const tKovBaseProperty *pObject, QTreeWidget *pView)
{
    if (tBrelmSiteMember *causes = fMembers[sm_CauseAndEffects])
        causes->SiteBuildWhereUsed(pObject, pView);
}

void tBrelmFile::RefreshCETreeView()
{
    if (tBrelmSiteMember *causes = fMembers[sm_CauseAndEffects])
        causes->SiteRefreshTreeView();
}

void tBrelmFile::ModesChanged()
{
    if (tBrelmSiteMember *groups = fMembers[sm_InputGroups])
        groups->SiteModesChanged();
}

void tBrelmFile::UpdateIGStyleInCETree(const tKovBaseProperty *pIG, int pIGOldStyle)
{
    if (tBrelmSiteMember *causes = fMembers[sm_CauseAndEffects])
        causes->SiteUpdateIGStyle(pIG, pIGOldStyle);
}

int tBrelmFile::NodeImage(int pNodeAddress) const
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    if (!cfg)
        return -1;
    // An address without a node is not an error: it gets the image of the empty space map. The -1
    // above is returned only when there is no panel configuration.
    const tBrelmNode *node = fNodeList->NodeWithID(pNodeAddress);
    return cfg->NodalInfo()->NodalImage(node ? node->NodalMap() : cfg->NodalInfo()->EmptySpaceMap());
}

tKovBaseProperty *tBrelmFile::InputObjectWithID(int pID) const
{
    const tBrelmSiteMember *groups = fMembers[sm_InputGroups];
    return groups ? groups->SiteObjectWithID(pID) : nullptr;
}

tKovBaseProperty *tBrelmFile::OutputObjectWithID(int pID) const
{
    // Both kinds of output object share one range of IDs, split at 640: ID 640 is still looked up
    // among the output groups, while 641 asks the supergroup list for its object 1.
    const bool superGroup = pID > cSuperGroupClassIDOffset;
    const tBrelmSiteMember *list = fMembers[superGroup ? sm_SuperGroupList : sm_OutputGroups];
    return list ? list->SiteObjectWithID(superGroup ? pID - cSuperGroupClassIDOffset : pID) : nullptr;
}

tKovBaseProperty *tBrelmFile::FindOrCreateInputGroup(int pID, const QString &pName, bool pOverideName,
                                                      tBrelmNode *pNode)
{
    // The slot holds the general member interface, which is cast to the array type that can create
    // groups. An empty slot casts to nullptr as well, so the one test below covers both cases.
    auto *groups = dynamic_cast<tBrelmGlobalArray *>(fMembers[sm_InputGroups]);
    return groups ? groups->FindOrCreate(pID, pName, pOverideName, pNode) : nullptr;
}

// ---------------------------------------------------------------------------------
// Record sets

tRecordExportRun::tRecordExportRun(const tBrelmFile *pSite) : fSite(pSite)
{
    if (!fSite)
        return;
    // Runs may nest, and only the outermost one, which finds the counter at 0, looks at the kept
    // entries. If they were made at change count 12 and the count is still 12, a second export
    // uses them again; at 13 they are dropped and the new count is noted.
    if (fSite->fExportRuns++ == 0 && fSite->fRunEntriesMadeAt != PropertyChanges::Count()) {
        fSite->fRunEntries.clear();
        fSite->fRunEntriesMadeAt = PropertyChanges::Count();
    }
}

// Only the end of the outermost run can drop the entries, since an enclosing run may still be
// using them. The noted count stays as it was, so the next outermost run sees the difference and
// notes the current one.
tRecordExportRun::~tRecordExportRun()
{
    // What was made while something changed may not hold for the site as it is now.
    if (fSite && --fSite->fExportRuns == 0 && fSite->fRunEntriesMadeAt != PropertyChanges::Count())
        fSite->fRunEntries.clear();
}

bool tBrelmFile::ExportRecordSet(int pRecord, tBrelmNode *pNode, QStringList &pStrings, tErrorList *pErrors)
{
    // The share and configuration sets of the site-wide lists that the site has.
    const tListRecord *entry = ListRecordOf(pRecord);
    // A record without a list entry gives nullptr here, and so does a slot whose member exports no
    // records. A list that is set therefore implies an entry, which is why entry->Kind is read
    // below without a test.
    const auto *list = dynamic_cast<const tBrelmRecordList *>(entry ? fMembers[entry->List] : nullptr);
    const tNodeRecordWriter *own = nullptr;
    for (const tNodeRecordWriter &writer : cNodeRecordWriters)
        if (writer.Record == pRecord)
            own = &writer;
    // Returns before pStrings is cleared, so a record that is not written here leaves the caller's
    // lines untouched.
    if (!own && !list)
        return false;
    pStrings.clear();
    // The node's own writer comes first when a record has both a writer and a list; the list then
    // only takes part in the reference check below.
    if (own)
        own->Write(*this, *pNode, pStrings, pErrors);
    else if (entry->Kind == lr_Share)
        list->ExportShareFile(pNode, pStrings);
    else
        list->ExportConfigFile(pNode, pStrings);
    // A panel is sent no number of an object it does not hold.
    if (list)
        list->CheckPanelReferences(pNode, entry->Kind, pErrors);
    return true;
}

void tBrelmFile::ExportNetworkCfgFile(const tBrelmNode *pPanel, QStringList &pStrings, tErrorList *pErrors,
                                      bool pClearFirst) const
{
    pPanel->NetworkFile()->ExportNetworkCfgFile(pStrings, pErrors, pClearFirst);
}

// The result says whether the record is one the site reads, not whether it was read well; problems
// are reported through pErrors.
bool tBrelmFile::ImportSiteRecordSet(int pRecord, const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                                     TObject *pErrorObject)
{
    const tRecordSetInfo *info = RecordSetInfo(pRecord);
    if (!info || info->Reader != rk_Site)
        return false;
    // A set that fails this check still counts as dealt with, hence true.
    if (!CheckWholeSet(pFile, pIndex, pErrors, pErrorObject, this))
        return true;
    if (pRecord == br_TextFile) {
        // A text that does not read whole leaves the object as it was.
        ReadSetWhole(this, pIndex, pErrors, pErrorObject, this,
                     [&](tErrorList *pSetErrors) { ImportTextFile(pFile, pIndex, pSetErrors, pErrorObject); });
        return true;
    }
    if (pRecord == br_BinaryFile) {
        ImportBinaryFile(pFile, pIndex, pErrors, pErrorObject);
        return true;
    }
    // Every site record other than the text and binary files ends up here and is read as the cause
    // and effect tree, so a further kind of site record needs its own branch above.
    fCauseAndEffects->ImportTreeFile(pFile, pIndex, pErrors, pErrorObject);
    return true;
}

QString tBrelmFile::TextFileName(tSiteTextFile pFile)
{
    // Indexed by tSiteTextFile, so the names must stand in the order of the enum. Export writes
    // these names, and ImportTextFile finds the target object by comparing against them.
    static const char *const names[stf_Count] = {"\\Client.txt", "\\Installr.txt", "\\SNotes.txt"};
    return QLatin1String(names[pFile]);
}

tKovBaseProperty *tBrelmFile::TextFileObject(tSiteTextFile pFile) const
{
    switch (pFile) {
    case stf_Client: return fClient;
    case stf_Installer: return fInstaller;
    default: return fSiteNotes;
    }
}

void tBrelmFile::ExportTextFile(tSiteTextFile pFile, int pPanel, QStringList &pStrings) const
{
    QStringList text;
    // The text sent is the object's block in its clipboard form, opening line included.
    // ImportTextFile relies on that line to check that the text belongs to the object.
    TextFileObject(pFile)->CopyToClipboard(text, false, 0);
    tBrelmTempTextFile file;
    file.SetFileName(TextFileName(pFile));
    for (const QString &line : text)
        file.Add(line);
    file.ExportFile(pPanel, pStrings, false, true);
}

void tBrelmFile::ImportBinaryFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject)
{
    // The reader moves pIndex on while it looks for the file's name. The opening is kept because
    // both the logo import and the skipping below start again from the set's first line.
    const int opening = pIndex;
    tRecordSetReader reader(pFile, pIndex, pErrors, pErrorObject, this);
    // Files belong to the site: any panel's set is read.
    const bool sound = reader.CheckHeader(br_BinaryFile, QString(), QString(), hm_RecordType | hm_Begin);
    if (sound && reader.NextDataLine()) {
        // The first data line has to be the one numbered 1, which carries the file name in its
        // second field. If it is not, the error is reported and the set is skipped below.
        if (reader.Field(1) != QLatin1String("1")) {
            reader.AddError(1, Translate(QStringLiteral("Missing File Name")) + QLatin1Char(' ') +
                                   Translate(QStringLiteral("in line")) + QLatin1Char(' ') +
                                   QString::number(reader.Line() + 1));
        } else if (reader.Field(2).compare(tLogoFile::PanelFileName(), Qt::CaseInsensitive) == 0) {
            pIndex = opening;
            // A logo that does not fit is imported all the same and only marked as oversized. When
            // the import fails, the mark keeps its earlier value.
            if (fLogo->ImportFile(pFile, pIndex, pErrors, pErrorObject))
                fLogoOversized->SetValueAsBool(fLogo->CheckSize() != tLogoFile::ls_Fits);
            return;
        }
    }
    // An empty set ends on its closing line already.
    if (pIndex < pFile.size() && !IsClosingLine(reader.Fields())) {
        // A set for another file, or one with a bad header, is passed over from its opening line,
        // so that reading can go on with what follows it.
        pIndex = opening;
        SkipRecordSet(pFile, pIndex);
    }
}

bool tBrelmFile::LogoRefused() const
{
    // Either is enough to refuse the logo: the mark set when it was loaded or imported, or a check
    // of the picture held now.
    return fLogoOversized->ValueAsBool() || fLogo->CheckSize() != tLogoFile::ls_Fits;
}

void tBrelmFile::LoadLogo(const QString &pFileName)
{
    fLogo->LoadImage(pFileName);
    const tLogoFile::tLogoSize size = fLogo->CheckSize();
    // The mark is set before the exceptions below, which report the problem but undo nothing: a
    // refused logo stays loaded and marked. A logo that fits passes all three tests and returns
    // quietly.
    fLogoOversized->SetValueAsBool(size != tLogoFile::ls_Fits);
    if (size == tLogoFile::ls_TooLarge)
        throw EKovError(QStringLiteral("Warning - Logo exceeds specified dimensions of 150 x 150 pixels and will not "
                                       "be sent to panels"));
    if (size == tLogoFile::ls_NotAGif)
        throw EKovError(Translate(QStringLiteral("Error")) + QStringLiteral(" - ") +
                        Translate(QStringLiteral("Logo is not a GIF picture within 150 x 150 pixels and 8192 bytes")) +
                        QLatin1Char(' ') + Translate(QStringLiteral("and will not be sent to panels.")));
    if (size == tLogoFile::ls_TooManyBytes)
        throw EKovError(Translate(QStringLiteral("Error")) + QStringLiteral(" - ") +
                        Translate(QStringLiteral("Logo exceeds maximum file size of 8192 bytes and will not be sent "
                                                 "to panels.")) +
                        QLatin1Char(' ') + Translate(QStringLiteral("Try reducing size or number of colours.")));
}

void tBrelmFile::ImportTextFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject)
{
    const int opening = pIndex;
    tBrelmTempTextFile text;
    text.ImportFile(0, pFile, pIndex, true);
    // With no lines read there is neither a name nor an opening line to check, and the target
    // object keeps its contents.
    if (text.Count() == 0)
        return;
    for (int f = 0; f < stf_Count; ++f) {
        const tSiteTextFile which = tSiteTextFile(f);
        // Upper and lower case do not matter in the name. A name that matches none of the site's
        // text files runs out of the loop and is dropped without an error.
        if (text.FileName().compare(TextFileName(which), Qt::CaseInsensitive) != 0)
            continue;
        tKovBaseProperty *target = TextFileObject(which);
        // The text is the object's block as the document writes it: its opening line names it.
        const QString opener = text.Strings(0).trimmed();
        // Only the end of the line is compared, since the property name comes last in it. On a
        // mismatch nothing is loaded, so one object's text cannot overwrite another's.
        if (!opener.endsWith(target->PropertyName(), Qt::CaseInsensitive)) {
            if (pErrors)
                pErrors->Add(es_Error, opening, 0,
                             Translate(QStringLiteral("Unexpected")) + QStringLiteral(" \"") + opener +
                                 QLatin1Char('"'),
                             pErrorObject);
            return;
        }
        // Problems are gathered in a list of their own first, because their rows would count lines
        // inside this text. They are then passed on with the row of the set's opening line,
        // keeping severity and wording.
        tErrorList problems;
        int line = 1;
        target->Load(text.Lines(), line, true, true, &problems);
        for (int i = 0; pErrors && i < problems.Count(); ++i)
            pErrors->Add(problems.GetError(i)->Severity(), opening, 0, problems.GetError(i)->ErrorText(), pErrorObject);
        return;
    }
}

void tBrelmFile::SetMember(tSiteMemberSlot pSlot, tBrelmSiteMember *pMember)
{
    fMembers[pSlot] = pMember;
    // Keeps the list's children beside the member, so that users of the slot need not repeat the
    // cast. A member that is not a compound property gets nullptr there.
    auto *list = dynamic_cast<tKovCompoundProperty *>(pMember);
    fMemberChildren[pSlot] = list ? list->Children() : nullptr;
}

void tBrelmFile::InBulk(const std::function<void()> &pWork)
{
    // A counter rather than a flag, so that bulk work may contain bulk work: with one call inside
    // another it goes 1, 2, 1, 0, and only the step back to 0 refreshes.
    ++fBulkChange;
    KovWithFinish(pWork, [this] { --fBulkChange; });
    // The count must be down before this point, as RefreshEditors returns at once while bulk work
    // is going on.
    if (fBulkChange == 0) {
        RefreshEditors();
        // A read may have replaced the tree, or changed what its chosen entry's rows show.
        if (fCauseAndEffects)
            fCauseAndEffects->CETree()->ShowAsItStands();
    }
}

bool tBrelmFile::ImportRecordSets(const QStringList &pLines, tErrorList *pErrors, TObject *pErrorObject,
                                  const std::function<void(tBrelmNode *pNode)> &pOnLogTaken)
{
    // What an import makes lies together in memory, as a document read does.
    ObjectPool::tArenaScope arena;
    bool read = false;
    InBulk([&] { read = tRecordSetsImport(*this, pLines, pErrors, pErrorObject, pOnLogTaken).Run(); });
    return read;
}

void tBrelmFile::BindWaitingFields(const tKovBaseProperty *pOnly)
{
    for (int i = 0; i < fNodeList->NodeCount(); ++i)
        if (tBrelmNode *node = fNodeList->GetNode(i))
            node->LoopList()->BindWaitingFields(pOnly);
}

// ---------------------------------------------------------------------------------
// Errors

tError *tBrelmFile::AddError(tErrorSeverity pSeverity, int pRow, int pCol, const QString &pErrorText,
                             TObject *pObject)
{
    tError *entry = tKovFileProperty::AddError(pSeverity, pRow, pCol, pErrorText, pObject);
    // An error about something that is not a property stays in the list but brings up no frame.
    auto *property = dynamic_cast<tKovBaseProperty *>(pObject);
    if (!property)
        return entry;
    // A simple property is shown through the compound one that owns it, so the climb below starts
    // at the owner.
    if (!dynamic_cast<tKovCompoundProperty *>(property))
        property = property->OwnerProperty();
    // Climbs from owner to owner until the first error family. That family decides: if it has no
    // frame, the search still ends there and the error is only in the list.
    for (tKovBaseProperty *owner = property; owner; owner = owner->OwnerProperty())
        if (const auto *family = dynamic_cast<const tBrelmErrorFamily *>(owner)) {
            if (TFrameErrorList *frame = family->FamilyErrorFrame(this))
                fPendingErrorFrames.Add(frame);
            return entry;
        }
    // Each property reported here has to lie under some error family. The entry is already in the
    // list when this is thrown.
    throw EKovError(QStringLiteral("Internal Error 001"));
}

void tBrelmFile::ClearErrorList()
{
    tKovFileProperty::ClearErrorList();
    // Hiding walks the pending frames, so it has to come before they are cleared.
    HideErrorFrames();
    fPendingErrorFrames.Clear();
}

void tBrelmFile::ForgetEntriesOfObjectsGone()
{
    tErrorList *entries = ErrorList();
    // The leading :: picks the free function, because inside the class the plain name finds this
    // method. False means that no entry was dropped, and the frames can stay as they are.
    if (!::ForgetEntriesOfObjectsGone(entries))
        return;
    // Hands the shortened list again to the frames that already show it; frames that show another
    // list are left alone.
    for (int i = 0; i < fPendingErrorFrames.Count(); ++i)
        if (TFrameErrorList *frame = fPendingErrorFrames.GetFrame(i); frame && frame->ErrorList() == entries)
            frame->SetErrorList(entries);
}

// AddError only gathers the frames. Here each gets the site's whole error list and the current
// double-click handler, so a handler set later reaches them only with the next call.
void tBrelmFile::ShowErrorFrames()
{
    for (int i = 0; i < fPendingErrorFrames.Count(); ++i)
        if (TFrameErrorList *frame = fPendingErrorFrames.GetFrame(i)) {
            frame->SetErrorList(ErrorList());
            frame->SetOnErrorDblClick(fOnErrorDblClick);
        }
}

void tBrelmFile::HideErrorFrames()
{
    for (int i = 0; i < fPendingErrorFrames.Count(); ++i)
        if (TFrameErrorList *frame = fPendingErrorFrames.GetFrame(i))
            frame->hide();
}

void tBrelmFile::SetHighlightedErrors(int pLine)
{
    fHighlightedErrors = pLine;
    for (int i = 0; i < fPendingErrorFrames.Count(); ++i)
        if (TFrameErrorList *frame = fPendingErrorFrames.GetFrame(i))
            frame->SetHighlighted(pLine);
}

void tBrelmFile::SetDeviceErrorFrame(TFrameErrorList *pFrame)
{
    fDeviceErrorFrame = pFrame;
    if (pFrame)
        pFrame->hide();
}

int tPendingErrorFrames::Add(TFrameErrorList *pFrame)
{
    // A frame is kept once however many errors ask for it: adding A, B and A again returns 0, 1
    // and 0.
    for (int i = 0; i < fFrames.size(); ++i)
        if (fFrames[i] == pFrame)
            return i;
    fFrames.append(pFrame);
    return int(fFrames.size()) - 1;
}

// ---------------------------------------------------------------------------------
// Overrides

void tBrelmFile::Clear()
{
    InBulk([this] {
        {
            // While this is set, UnregisterNode does nothing. It covers only the inner block, so
            // it is back to its former value, even after an exception, before the first node of
            // the new site is registered.
            const QScopedValueRollback<bool> whole(fClearingWhole, true);
            tKovFileProperty::Clear();
        }
        // The new site's objects (its two zones, the defaults of its lists) are valid on its
        // first node, as on every node placed later; no panel has said which of them its
        // panel holds.
        const tAssumedHolding assumed;
        fNodeList->SetMax(0);
        if (tBrelmNode *first = fNodeList->GetNode(0)) {
            // Has to follow the base's Clear, so that the node is registered with the lists as the
            // new site has them and not with objects about to be removed.
            OnAddNodeFull(first);
            // Until the user chooses its type or its panel's settings are read, and its
            // network and device-field sets are read.
            first->AssumeUntilRead();
        }
        fLogo->SetValue(QStringLiteral("Images\\Logo.gif"));
    });
}

void tBrelmFile::ReadFile(TObject *pSender, bool &pSuccess, const QString &pFileName)
{
    // Each node read renames itself: the editors are refreshed once, after the read and
    // what the read's handlers do.
    InBulk([&] { tKovFileProperty::ReadFile(pSender, pSuccess, pFileName); });
}

QString tBrelmFile::Translate(const QString &pVal) const
{
    return PgmCfgTranslate(pVal);
}

// ---------------------------------------------------------------------------------

tKovPtr<tBrelmFile> NewBrelmFile(tUndoRedo *pUndoRedo)
{
    auto site = NewRoot<tBrelmFile>(QStringLiteral("Brelm File"), pUndoRedo);
    site->SetDefaultExtension(QStringLiteral("brelm"));
    site->SetTemplateExtension(QStringLiteral("brt"));
    site->SetTemplateIndex(2);
    // Without a panel configuration the site is still made, just with no template file set.
    if (const tSkelt4PgmCfg *cfg = PgmCfg())
        site->SetTemplateFile(cfg->DefaultTemplateFile()->Value());
    return site;
}

QString TranslateText(const QString &pText)
{
    return PgmCfgTranslate(pText);
}

QString TranslatePlaceholder(const QString &pText)
{
    // The brackets are added after translation, so the lookup sees the bare text: None becomes
    // <None> when its translation is the same word.
    return QLatin1Char('<') + TranslateText(pText) + QLatin1Char('>');
}

void tBrelmFile::CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors)
{
    tKovFileProperty::CheckErrors(pErrorCount, pWarningCount, pHintCount, pErrors);
    // The children add to the same three totals as the base call. Their findings go to the site's
    // own error list when the caller passes none, whereas the base receives the caller's pointer
    // unchanged, null included.
    Children()->CheckErrors(pErrorCount, pWarningCount, pHintCount, pErrors ? pErrors : ErrorList());
}
