#pragma once
// The root of one site configuration: the document the engineer opens, edits, saves and
// transfers. It owns the node network, the client's and installer's details, the site
// notes and defaults and every site-wide list; it routes the problems found in its
// children to the error frame of each object family, writes and reads the site's own
// panel record sets and hands an import's record sets to the nodes they belong to.
#include "Frames/FrameErrorList.h"
#include "Causes/LoopFieldPointerType.h"
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/ProgramStatus.h"
#include "Site/BrelmNodeList.h"
#include "Site/LogoFile.h"
#include "Site/SiteDetails.h"
#include "Site/SiteMembers.h"

#include <QDateTime>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

class tAccessLevelList;
class tBrelmSuperGroupList;
class tCauseAndEffects;
class tInputSuperGroupList;
class tBrelmGlobalObject;
class tBrelmModeList;
class tBrelmZone;
class TFrameDeviceGroupEditor;
class TFrameInputGroupEditor;
class tBrelmZoneList;
class tGroupActionList;
class tPulsePatternList;
class tSequenceList;
class tUndoRedo;

// The site's text files that travel to panels as record 301, in the order they are sent.
enum tSiteTextFile { stf_Client, stf_Installer, stf_SiteNotes, stf_Count };

// The error frames that have entries to show, each once, in the order they were queued;
// the frames are referred to, not owned.
class tPendingErrorFrames {
public:
    // The frame's position; a frame that is queued already keeps its place.
    int Add(TFrameErrorList *pFrame);
    int Count() const { return int(fFrames.size()); }
    // nullptr once the frame has gone.
    TFrameErrorList *GetFrame(int i) const { return fFrames.value(i); }
    void Clear() { fFrames.clear(); }

private:
    QList<QPointer<TFrameErrorList>> fFrames;
};

class tBrelmFile;

// A run of record-set writing over the nodes of a site (a send, an export of every node):
// while one is open, the writers keep what is the same for every node and work it out once
// (tBrelmFile::RunEntry). The site must not change while a run is open; runs may nest. What
// they kept serves the next runs (the sends of one node after another) until any property
// changes (PropertyChanges::Count); a run during which something changed keeps
// nothing.
class tRecordExportRun {
public:
    explicit tRecordExportRun(const tBrelmFile *pSite);
    ~tRecordExportRun();
    tRecordExportRun(const tRecordExportRun &) = delete;
    tRecordExportRun &operator=(const tRecordExportRun &) = delete;

private:
    const tBrelmFile *fSite;
};

class tBrelmFile : public tKovFileProperty {
public:
    // The undo manager is referred to, not owned.
    tBrelmFile(const QString &pPropertyName, tUndoRedo *pUndoRedo);
    ~tBrelmFile() override;

    // --- children, in the order of the document
    tDeviceEditModeProperty *DeviceEditModeProperty() const { return fDeviceEditMode; }
    tKovFilePgmStatus *UndoRedoNavigationHelper() const { return fUndoRedoNavigationHelper; }
    tAddressDetails *Client() const { return fClient; }
    tAddressDetails *Installer() const { return fInstaller; }
    tMemoProperty *SiteNotes() const { return fSiteNotes; }
    tBrelmGlobalDefaults *GlobalDefaults() const { return fGlobalDefaults; }
    tBrelmNodeList *NodeList() const { return fNodeList; }
    tBrelmModeList *ModeList() const { return fModeList; }
    tAccessLevelList *AccessLevelList() const { return fAccessLevelList; }
    tGroupActionList *GroupActionList() const { return fGroupActionList; }
    tLogoFile *Logo() const { return fLogo; }
    tMemoProperty *LogoData() const { return fLogoData; }
    tKovBooleanProperty *LogoOversized() const { return fLogoOversized; }
    // Whether the logo stays off the panels: marked oversized, or its stored bytes are no GIF
    // picture within a panel's limits (a document may hold any).
    bool LogoRefused() const;
    tBrelmZoneList *ZoneList() const { return fZoneList; }
    tPulsePatternList *PulsePatterns() const { return fPulsePatterns; }
    tCauseAndEffects *CauseAndEffects() const { return fCauseAndEffects; }
    tBrelmSuperGroupList *SuperGroupList() const { return fSuperGroupList; }
    tInputSuperGroupList *InputSuperGroupList() const { return fInputSuperGroupList; }
    tSequenceList *Sequences() const { return fSequences; }

    // The site-wide list in a place; nullptr while the site has none there.
    tBrelmSiteMember *Member(tSiteMemberSlot pSlot) const { return fMembers[pSlot]; }
    // A site-wide list takes its place (not owned: the site's children register here).
    void SetMember(tSiteMemberSlot pSlot, tBrelmSiteMember *pMember);
    // The children of the list in a place (where references into it look); nullptr while
    // the place is empty. Kept with the place: every reference a site makes asks for it.
    tKovPropertyList *MemberChildren(tSiteMemberSlot pSlot) const { return fMemberChildren[pSlot]; }

    // The time that records carry (the computer's clock unless another is set).
    QDateTime Now() const { return fClock ? fClock() : QDateTime::currentDateTime(); }
    void SetClock(std::function<QDateTime()> pClock) { fClock = std::move(pClock); }

    tUndoRedo *UndoRedo() const { return fUndoRedo; }
    // Set while an import, the read of a document or the emptying of the site changes many
    // objects: the site's editors do not follow each change and are shown once at the end.
    bool BulkChange() const { return fBulkChange > 0; }
    // Device fields whose number names an object only now take it up (pOnly: only that
    // object): after an import, whose sets may name an object before the set that makes
    // it, and when an object takes a number that devices hold already.
    void BindWaitingFields(const tKovBaseProperty *pOnly = nullptr);
    void SetUndoRedo(tUndoRedo *pUndoRedo) { fUndoRedo = pUndoRedo; }
    const TNotifyEvent &ShowOGTab() const { return fShowOGTab; }
    void SetShowOGTab(TNotifyEvent pHandler) { fShowOGTab = std::move(pHandler); }

    // The node list's active node; nullptr when none.
    tBrelmNode *ActiveNode() const;
    int SubDeviceCount() const;
    // demNotDefined without an edit-mode object; setting it refreshes the node pages.
    tDeviceEditMode DeviceEditMode() const;
    void SetDeviceEditMode(tDeviceEditMode pMode);

    // --- editors and nodes
    // The end of a replayed step: the cause-and-effect page shows the tree as it stands, and
    // the error lists no longer name what the step took out of the site.
    void CompleteUndoing() override;
    void CompleteRedoing() override;
    void RebuildEditors();
    void RefreshEditors();
    void RefreshLog();
    // The node list's current log report; nullptr when none.
    tLogReport *CurrentLogReport() const;
    void ResetSelectedDevice();
    void ResizeDeviceGrid();
    void PurgeABusSubLoops();
    // A node was added at position pNode / joins the site / leaves it.
    void OnAddNode(int pNode);
    void OnAddNodeFull(tBrelmNode *pNode);
    void UnregisterNode(tBrelmNode *pNode);
    // The picture file becomes the site's logo (and stays, whatever its size). A logo that
    // a panel does not take is marked oversized and reported by an exception: a picture
    // larger than 150 by 150 pixels, or a file of more than 8192 bytes.
    void LoadLogo(const QString &pFileName);

    // The nodal image of the node at that address, else the image of the empty place.
    int NodeImage(int pNodeAddress) const;
    // Input groups by ID; output groups by ID, output supergroups by ID + 640.
    tKovBaseProperty *InputObjectWithID(int pID) const;
    tKovBaseProperty *OutputObjectWithID(int pID) const;
    // The input-group list's find-or-create (an input group with that ID used by pNode,
    // made as pName when there is none); nullptr while the site has no input groups.
    tKovBaseProperty *FindOrCreateInputGroup(int pID, const QString &pName, bool pOverideName, tBrelmNode *pNode);

    // The cause-and-effect tree's where-used view of pObject (empty while the site has no
    // tree), and its view shown again after a deletion.
    void BuildWhereUsedTree(const tKovBaseProperty *pObject, QTreeWidget *pView);
    void RefreshCETreeView();
    // The modes changed: the input groups hear of it.
    void ModesChanged();
    // The style of an input group was pIGOldStyle: the cause-and-effect tree converts the
    // states of the group's inputs.
    void UpdateIGStyleInCETree(const tKovBaseProperty *pIG, int pIGOldStyle);

    // --- the devices of zones and groups (SiteDevices.cpp); the nodes' loops tell which
    // sub-devices an object holds (tBrelmDevicePlacement)
    // When the zone editor frame shows its device page: the page lists the sub-devices of
    // every node placed in pZone (nothing for nullptr), and its include button acts on pZone.
    void ShowZoneDevices(tBrelmZone *pZone);
    // The device page of pFrame, while it is the page shown, lists the sub-devices placed
    // in pObject as pKind, and its include button moves the picked ones through pObject.
    void ShowPlacedDevices(TFrameDeviceGroupEditor *pFrame, tBrelmGlobalObject *pObject,
                           tLoopFieldPointerTypeEnum pKind);
    // The input group editor's pages about pGroup: "Devices" lists the sub-devices placed in
    // it (its include button acting on pGroup), "Disablement Activations" the sub-devices it
    // disables ("Devices") or the site-wide objects whose disablement trigger it is
    // ("Others": modes, zones, input groups, output groups), "Fault Activations" the
    // sub-devices whose faults it reports; any other page nothing.
    void ShowInputGroupDevices(TFrameInputGroupEditor *pFrame, tBrelmGlobalObject *pGroup);
    // "Move Devices to...", one undo step: the user picks an object of pPages (starting on
    // pDefaultPage; new ones allowed) and the sub-devices pObjects take it as their zone,
    // input group or output group; a sub-device that cannot is a warning. False when the
    // choice is pCurrObject or none, or was made on another page than pDefaultPage.
    // pErrorFrame, when given, shows the site's errors, a double-click going to pCurrObject.
    bool IncludeDevicesIn(const std::vector<TObject *> &pObjects, tBrelmGlobalObject *pCurrObject,
                          tLoopFieldPointerTypeEnums pPages, tLoopFieldPointerTypeEnum pDefaultPage,
                          TFrameErrorList *pErrorFrame);
    // Whether pNode may leave pObject (a zone, input group or output group as pKind says).
    // While sub-devices of the node are placed in it, each is an error entry and the
    // "Disassociation" question decides: move them to another object of the list valid on
    // the node (true), show the errors (false) or stop (false).
    bool CanDisassociate(tBrelmNode *pNode, tBrelmGlobalObject *pObject, tLoopFieldPointerTypeEnum pKind);

    // --- panel record sets
    // What a writer keeps for the rest of a run (tRecordExportRun).
    struct tRunEntry {
        virtual ~tRunEntry() = default;
    };
    // The entry of type T kept for pKey in the open run, made (empty) the first time it is
    // asked for; nullptr while no run is open.
    template <class T>
    T *RunEntry(const void *pKey) const
    {
        if (fExportRuns == 0)
            return nullptr;
        std::unique_ptr<tRunEntry> &entry = fRunEntries[{pKey, std::type_index(typeid(T))}];
        if (!entry)
            entry = std::make_unique<T>();
        return static_cast<T *>(entry.get());
    }
    // Drops what earlier runs kept, so that the next run works everything out again.
    void ForgetRunEntries() const { fRunEntries.clear(); }
    // Writes set pRecord of pNode into pStrings, which is emptied first; false for a set
    // that the site cannot write (yet).
    bool ExportRecordSet(int pRecord, tBrelmNode *pNode, QStringList &pStrings, tErrorList *pErrors);
    // Record 120 of pPanel, appended to pStrings (emptied first with pClearFirst); what it
    // cannot carry is reported into pErrors (tPanelNetworkFile::ExportNetworkCfgFile).
    void ExportNetworkCfgFile(const tBrelmNode *pPanel, QStringList &pStrings, tErrorList *pErrors,
                              bool pClearFirst) const;
    // The panel file name of a text file ("\Client.txt", "\Installr.txt", "\SNotes.txt")
    // and the object whose block it carries.
    static QString TextFileName(tSiteTextFile pFile);
    tKovBaseProperty *TextFileObject(tSiteTextFile pFile) const;
    // The record-301 set of a text file for panel pPanel: the object's block as the
    // document writes it. pStrings is emptied first.
    void ExportTextFile(tSiteTextFile pFile, int pPanel, QStringList &pStrings) const;
    QString ImportCETreeRequest(int pPanelID) const { return RequestLine(br_CETree, QString::number(pPanelID)); }
    // A set that belongs to the site (150, 300, 301), from its opening line; a set whose
    // reader is not there yet is passed over, one cut short is reported and not read. False for a number that is not the site's.
    bool ImportSiteRecordSet(int pRecord, const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                             TObject *pErrorObject);
    // Record 300: a binary file; the logo's ("\Images\Logo.gif") becomes the site's logo,
    // other files are passed over.
    void ImportBinaryFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject);
    // Record 301: a text file of the client's or installer's details ("\Client.txt",
    // "\Installr.txt") or of the site notes ("\SNotes.txt") as the document writes them;
    // other files are passed over.
    void ImportTextFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject);
    // Reads every record set of pLines into the site: each opening line names its record
    // number and its node's panel address (1 to the most panels of a site); a node that
    // is not there is made for a node's set, within the type limits. A node's names set
    // waits for the device-field set that comes after it in the same lines, which would
    // otherwise clear the devices that carry the names. Lines outside sets are passed
    // over. A set without its closing line before the next set or the end of the lines is
    // reported and not read (CheckWholeSet). A control character (below a blank, but the
    // tab) becomes a blank, with a warning for its line. Each line the read reaches is
    // reported to the load-line handler (line, count). Returns whether a set was read;
    // references are resolved then. A set that a node's event-log report takes is told to
    // pOnLogTaken with that node. The steps of the read are those of tRecordSetsImport.
    bool ImportRecordSets(const QStringList &pLines, tErrorList *pErrors, TObject *pErrorObject,
                          const std::function<void(tBrelmNode *pNode)> &pOnLogTaken = {});

    // --- errors
    using tKovFileProperty::AddError;
    // The entry is added; then the frame of the family of pObject is queued. An object of
    // the site that belongs to no family raises "Internal Error 001".
    tError *AddError(tErrorSeverity pSeverity, int pRow, int pCol, const QString &pErrorText,
                     TObject *pObject) override;
    // The entries go and the queued frames are hidden and forgotten.
    void ClearErrorList() override;
    // The entries whose object has gone or is no longer in the site (a replayed step took
    // it out) go; the frames that show the list show what is left.
    void ForgetEntriesOfObjectsGone();
    // The document's own list takes the entries when the caller gives none.
    void CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors) override;
    const tPendingErrorFrames &PendingErrorFrames() const { return fPendingErrorFrames; }
    // Queues a frame (nullptr: none) to show the site's errors at the next ShowErrorFrames.
    void QueueErrorFrame(TFrameErrorList *pFrame)
    {
        if (pFrame)
            fPendingErrorFrames.Add(pFrame);
    }
    // Every queued frame shows the site's error list with the double-click handler.
    void ShowErrorFrames();
    void HideErrorFrames();
    void SetHighlightedErrors(int pLine);
    // The frame of the loop sub-devices' errors (setting it hides it) and of the
    // cause-and-effect tree's.
    TFrameErrorList *DeviceErrorFrame() const { return fDeviceErrorFrame; }
    void SetDeviceErrorFrame(TFrameErrorList *pFrame);
    TFrameErrorList *CETreeErrorFrame() const { return fCETreeErrorFrame; }
    void SetCETreeErrorFrame(TFrameErrorList *pFrame) { fCETreeErrorFrame = pFrame; }
    // How the site's errors show: the double-click handler and the highlighted row, which
    // every frame that shows them takes over.
    const tErrorDblClick &OnErrorDblClick() const { return fOnErrorDblClick; }
    void SetOnErrorDblClick(tErrorDblClick pHandler) { fOnErrorDblClick = std::move(pHandler); }
    int HighlightedErrors() const { return fHighlightedErrors; }

    // --- selection of site-wide objects through the "Select Group" dialog: one tab per kind
    // of Pages whose list the site has. The tab of the current object's kind shows first,
    // else DefaultPage's, which takes the kind of the tab shown when the dialog closes. The
    // result is the chosen object, nullptr for none; Cancel gives CurrObject back. With
    // pAllowCreate the user may name a new object (not an access level, and with a node
    // restriction only where the list takes new objects from the user).
    virtual tKovBaseProperty *SelectFromList(const QString &pCaption, bool pAllowCreate,
                                             tKovBaseProperty *CurrObject, tLoopFieldPointerTypeEnums Pages,
                                             tLoopFieldPointerTypeEnum &DefaultPage, const QString &RestrictToPanels);
    virtual tKovBaseProperty *SelectFromList(const QString &pCaption, bool pAllowCreate,
                                             tKovBaseProperty *CurrObject, tLoopFieldPointerTypeEnums Pages,
                                             tLoopFieldPointerTypeEnum &DefaultPage, tBrelmNode *RestrictToPanel);
    // Objects valid on any panel of the site.
    virtual tKovBaseProperty *SelectFromAnyPanel(const QString &pCaption, bool pAllowCreate,
                                                 tKovBaseProperty *CurrObject, tLoopFieldPointerTypeEnums Pages,
                                                 tLoopFieldPointerTypeEnum &DefaultPage);
    virtual tKovBaseProperty *SelectAccessLevelFromList(bool pAllowCreate, tKovBaseProperty *CurrObject,
                                                        const QString &RestrictToPanels);
    virtual tKovBaseProperty *SelectAccessLevelFromList(bool pAllowCreate, tKovBaseProperty *CurrObject,
                                                        tBrelmNode *RestrictToPanel);
    virtual tKovBaseProperty *SelectInputFromList(bool pAllowCreate, tKovBaseProperty *CurrObject,
                                                  const QString &RestrictToPanels);
    virtual tKovBaseProperty *SelectInputFromList(bool pAllowCreate, tKovBaseProperty *CurrObject,
                                                  tBrelmNode *RestrictToPanel);
    virtual tKovBaseProperty *SelectOutputFromList(bool pAllowCreate, tKovBaseProperty *CurrObject,
                                                   const QString &RestrictToPanels);
    virtual tKovBaseProperty *SelectOutputFromList(bool pAllowCreate, tKovBaseProperty *CurrObject,
                                                   tBrelmNode *RestrictToPanel);
    // Any panel, no creation, pObject as the current object; pObject receives the choice
    // (nullptr for none) and, when one was chosen, pName its name as the list shows it.
    tKovBaseProperty *SelectFromListWithName(const QString &pCaption, QString &pName,
                                             tLoopFieldPointerTypeEnum &DefaultPage, tLoopFieldPointerTypeEnums Pages,
                                             tKovBaseProperty *&pObject);

    // --- overrides
    // One node, at address 1; the logo's file is "Images\Logo.gif".
    void Clear() override;
    void ReadFile(TObject *pSender, bool &pSuccess, const QString &pFileName) override;
    // Through the definition document.
    QString Translate(const QString &pVal) const override;

private:
    // A running selection's restriction: a range text of node positions or one node.
    struct tSelectRestriction {
        QString Panels;
        tBrelmNode *Panel = nullptr;
    };
    tBrelmSelectList *SelectList(tLoopFieldPointerTypeEnum pKind) const;
    tKovBaseProperty *SelectFromPages(const QString &pCaption, bool pAllowCreate, tKovBaseProperty *CurrObject,
                                      tLoopFieldPointerTypeEnums Pages, tLoopFieldPointerTypeEnum &DefaultPage,
                                      const tSelectRestriction &pRestriction);
    // A selection of one kind of object: its caption, first page and pages.
    tKovBaseProperty *SelectOfKind(const char *pCaption, tLoopFieldPointerTypeEnum pPage,
                                   tLoopFieldPointerTypeEnums pPages, bool pAllowCreate, tKovBaseProperty *CurrObject,
                                   const tSelectRestriction &pRestriction);
    // Fills the dialog's list for the tab the user chose.
    void FillSelectTab(int pTab);
    tLoopFieldPointerTypeEnum SelectTabKind(int pTab) const;
    // Adds to pFrame's device grid the sub-devices that pDevices gives for each node.
    void AddDevicesOfNodes(TFrameDeviceGroupEditor *pFrame,
                           const std::function<QList<tPlacedSubDevice>(const tBrelmNode *)> &pDevices) const;

    tDeviceEditModeProperty *fDeviceEditMode = nullptr;
    tKovFilePgmStatus *fUndoRedoNavigationHelper = nullptr;
    tAddressDetails *fClient = nullptr;
    tAddressDetails *fInstaller = nullptr;
    tMemoProperty *fSiteNotes = nullptr;
    tBrelmGlobalDefaults *fGlobalDefaults = nullptr;
    tBrelmNodeList *fNodeList = nullptr;
    tBrelmModeList *fModeList = nullptr;
    tAccessLevelList *fAccessLevelList = nullptr;
    tGroupActionList *fGroupActionList = nullptr;
    tLogoFile *fLogo = nullptr;
    tMemoProperty *fLogoData = nullptr;
    tKovBooleanProperty *fLogoOversized = nullptr;
    tBrelmZoneList *fZoneList = nullptr;
    tPulsePatternList *fPulsePatterns = nullptr;
    tCauseAndEffects *fCauseAndEffects = nullptr;
    tBrelmSuperGroupList *fSuperGroupList = nullptr;
    tInputSuperGroupList *fInputSuperGroupList = nullptr;
    tSequenceList *fSequences = nullptr;

    std::array<tBrelmSiteMember *, sm_Count> fMembers{};
    std::array<tKovPropertyList *, sm_Count> fMemberChildren{};
    tUndoRedo *fUndoRedo;
    std::function<QDateTime()> fClock;
    TNotifyEvent fShowOGTab;
    QPointer<TFrameErrorList> fDeviceErrorFrame;
    QPointer<TFrameErrorList> fCETreeErrorFrame;
    tErrorDblClick fOnErrorDblClick;
    tPendingErrorFrames fPendingErrorFrames;
    int fHighlightedErrors = 0;
    int fBulkChange = 0;
    friend class tRecordExportRun;
    mutable int fExportRuns = 0;
    // The change count at which the kept entries were made.
    mutable quint64 fRunEntriesMadeAt = 0;
    mutable std::map<std::pair<const void *, std::type_index>, std::unique_ptr<tRunEntry>> fRunEntries;
    // The whole site is being cleared: the site-wide lists empty themselves after the node
    // list, so a node that goes need not leave each of their objects first.
    bool fClearingWhole = false;
    // Runs pWork as a bulk change; the site's editors are refreshed once after it.
    void InBulk(const std::function<void()> &pWork);

    // The tab of each kind in the running selection (-1: not offered), its restriction and
    // whether it may create objects.
    std::array<int, lf_Seq + 1> fSelectTab{};
    tSelectRestriction fRestriction;
    bool fAllowCreate = false;
};

// A site document as the program makes it: "Brelm File", documents "brelm", templates
// "brt" (second filter), new documents from the definition document's default template.
tKovPtr<tBrelmFile> NewBrelmFile(tUndoRedo *pUndoRedo);

// A text through the definition document's translation.
QString TranslateText(const QString &pText);
// "<" + the translated text + ">", as in "<New>".
QString TranslatePlaceholder(const QString &pText);
