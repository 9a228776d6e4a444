#pragma once
// The site-wide cause-and-effect objects (zones, modes, groups, supergroups, sequences,
// pulse patterns, group actions, access levels, data filters) and their lists. What the
// kinds share lives here: the name, the ID that the panels use, the panels on which the
// object is valid, the pager text and disablement trigger; the list's ID and name checks,
// look-ups, selection through the "Select Group" dialog, and its editing in a grid with
// one column per panel (adding, block addition, deletion that references can refuse).
//
// A kind is a pair of classes: the object derived from tBrelmGlobalObject and the list
// derived from tBrelmGlobalArray, which names the object class and its row of class-level
// constants (tBrelmGlobalListKind: legal IDs, record numbers, offsets, captions).
#include "Causes/GlobalObjectPointer.h"
#include "Causes/LoopFieldPointerType.h"
#include "Causes/WhereUsedList.h"
#include "Lib/Property/TypedProperties.h"
#include "Platform/EventLink.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Site/SiteMembers.h"

#include "Lib/Controls/KovVariableEditor.h"
#include "Platform/DrawGrid.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QTreeWidget>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TFrameErrorList;
class TKovGeneralGrid;
class TKovVariableEditor;
class TKovVariableEditorList;
class tBrelmGlobalArray;
class tSkelt4PgmCfg;
class tUndoRedo;

// A whole-number value of the definition document.
using tDefinitionLimit = int (tSkelt4PgmCfg::*)() const;

// How the panel fields of a kind's share lines name a panel: each reader takes what its
// writer writes.
enum tSharePanels {
    sp_Address,  // the node's panel address
    sp_Position, // the node's position in the node list, counted from 1 (the panel zone record)
};

// The class-level constants of one kind of list; each list class holds one as a static
// member, so that they can be read without an instance.
struct tBrelmGlobalListKind {
    // The legal stored IDs; MaxLegalAddress 0 means no upper limit (9999 is used). A
    // definition-document limit, when given, replaces MaxLegalAddress.
    int MinLegalAddress = 1;
    int MaxLegalAddress = 0;
    tDefinitionLimit MaxLegalFromDefinitions = nullptr;
    // The user sees IDs counted from 1 while the stored IDs count from 0.
    bool ZeroBased = false;
    // Record numbers of the configuration and the share record (0: never exported on its own).
    int ExportPrefix = 0;
    int ExportSharePrefix = 0;
    // Added to the stored ID in panel records; TreeIDOffset further in cause lines.
    int ClassIDOffset = 0;
    int TreeIDOffset = 0;
    const char *SelectFromListCaption = "";
    // The longest name the user may give; nullptr: no limit.
    tDefinitionLimit MaxNameLength = nullptr;
    bool UserCanAddObjects = true;
    // New objects are named this word (translated), a blank and "<position>"; nullptr
    // leaves them unnamed.
    const char *DefaultNameWord = nullptr;
    tSharePanels SharePanels = sp_Address;
    // What a set that names a number of the list the site lacks is refused for ("Input groups
    // not found"), saying that the list's share set is read first; nullptr: no such set.
    const char *MissingText = nullptr;
};

// Names of site-wide objects are the same when they differ at most in the case of the
// letters A to Z: the same names give the same key.
QString GlobalNameKey(const QString &pName);

// pText with every "<x>", then every "<X>", replaced by pID (x is pLetter; at most pCount
// of each, 0 for all).
QString ExpandIDPlaceholders(const QString &pText, char pLetter, int pID, int pCount);

// A grid cell shows a mark (untranslated; nullptr clears it) in the error look.
void ShowCellMark(TKovGeneralGrid *pGrid, int pCol, int pRow, const char *pMark);

// The panels a selection of site-wide objects may name: "1-" and the definition
// document's "Max Panels In System".
QString AllPanelsRange();

// The site's undo manager for one step of changes to pObject; nullptr (no grouping) while
// the document is read or outside a site.
tUndoRedo *SiteUndoStep(const tKovBaseProperty *pObject);

class tBrelmGlobalObject : public tKovCompoundProperty {
public:
    tBrelmGlobalObject(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tBrelmGlobalObject(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    // --- children
    tKovTextProperty *NameProperty() const { return fName; }
    QString Name() const;
    void SetName(const QString &pName);
    // A name a panel sends: stored unless the stored name sends it already (a name
    // template stays a template); the tree's nodes that name the object store it as well
    // when the read ends.
    void TakeSentName(const QString &pName);
    tKovIntegerProperty *ID() const { return fID; }
    // The stored ID (0 when the value does not read).
    int IDValue() const;
    tBrelmWhereUsedList *NodesWhereUsed() const { return fNodesWhereUsed; }
    tKovTextProperty *PagerText() const { return fPagerText; }
    tInputGroupPointer *DisablementTrigger() const { return fDisablementTrigger; }

    // The ID as the user sees it: one more than the stored ID on zero-based lists.
    int VisibleID() const;
    void SetVisibleID(int pID);
    // A name, or an ID as the user sees it, typed into a grid (an ID that is no number
    // changes nothing).
    void SetTyped(bool pName, const QString &pText);
    // The stored ID, " - " and the expanded name.
    QString NameWithID() const;
    // NameWithID when ListNameIncludesID, else the name.
    QString ListName() const;
    QString ExpandedName() const;
    // The expanded pager text, or the expanded name when there is none.
    QString ExpandedPagerText() const;

    tBrelmFile *BrelmFile() const;
    tBrelmGlobalArray *OwnerAsBrelmGlobalArray() const;
    // The owning list's class-level constants (0 / false outside a list).
    int ClassIDOffset() const;
    int TreeIDOffset() const;
    bool ZeroBased() const;

    // Not saved: whether the disablement editor is offered, whether the object may be
    // deleted, whether lists show it with its ID.
    bool CanBeDisabled() const { return fCanBeDisabled; }
    void SetCanBeDisabled(bool p) { fCanBeDisabled = p; }
    bool Editable() const { return fEditable; }
    void SetEditable(bool p) { fEditable = p; }
    bool ListNameIncludesID() const { return fListNameIncludesID; }
    void SetListNameIncludesID(bool p) { fListNameIncludesID = p; }
    // Other pages that show the name; the list's copy to the selected objects.
    const TNotifyEvent &OnNameEditorChange() const { return fOnNameEditorChange; }
    void SetOnNameEditorChange(TNotifyEvent p) { fOnNameEditorChange = std::move(p); }
    const TNotifyEvent &OnDisablementLabelClick() const { return fOnDisablementLabelClick; }
    void SetOnDisablementLabelClick(TNotifyEvent p) { fOnDisablementLabelClick = std::move(p); }

    // --- panels where used; a node number is the node's list position + 1
    void RegisterNode(tBrelmNode *pNode);
    void RegisterNode(int pNodeNumber);
    void UnregisterNode(tBrelmNode *pNode);
    void UnregisterNode(int pNodeNumber);
    void RegisterAllNodes();
    void UnregisterAllNodes();
    bool ValidOnPanel(const tBrelmNode *pPanel) const;
    // By node-list position.
    bool ValidOnPanel(int pPosition) const;
    // Every panel of the object lies in the range text of panel addresses.
    bool ValidOnPanels(const QString &RestrictedList) const;

    // --- the disablement of a share import: pID 1 or more is resolved in the document's
    // after-load pass: a trigger of that ID stays; else the trigger becomes the input group
    // with that ID used by a node whose set named it (made as "<Disablement>" on those nodes
    // when there is none); 0 or less clears the trigger at once.
    void SetPendingDisablement(int pID, tBrelmNode *pNode);
    int PendingDisablementID() const { return fDisablementID; }

    // --- panel records (GlobalRecords.cpp)
    // The owning list's record numbers.
    QString ExportPrefix() const;
    QString ExportSharePrefix() const;
    // A comma and the disablement trigger's number in panel records (",0" without one).
    QString DisablementCellText() const;
    // Appends the object's share line: record number, number, quoted expanded name,
    // disablement, then each panel of the node list on which the object is valid.
    void ExportShareFile(QStringList &pFile) const;
    // One share line into this object: the disablement of field 3 (resolved after the
    // import); the object leaves every panel and becomes valid on pNode and on the panels
    // that fields 4 on name (as its list's share lines name them).
    void ImportShareData(tBrelmNode *pNode, const tInfiniteStringList &pData, int pLine, tErrorList *pErrors,
                         TObject *pErrorObject);
    // The kind's configuration lines for pPanel, each beginning with the record number and
    // the number (ID + class offset); none in the base.
    virtual void ExportConfigFile(const tBrelmNode *pPanel, QStringList &pStrings) const {}
    // The site-wide objects that the object's share line (lr_Share) or its configuration
    // lines (lr_Config) name by number, so that a panel sent them must hold them too: the
    // base names its disablement trigger in its share line.
    virtual void RecordReferences(tListRecordKind pKind, std::vector<const tBrelmGlobalObject *> &pTargets) const;
    // Whether ExportConfigFile writes the same lines whatever the panel: a run of sets then
    // writes them once for every node's set.
    virtual bool SameConfigOnEveryPanel() const { return false; }
    // Reads the configuration line at pIndex of pFile (split into pList) and, by moving
    // pIndex on, any further lines of the object; nothing in the base.
    virtual void ImportFile(const QStringList &pFile, int &pIndex, tBrelmNode *pNode, const tInfiniteStringList &pList,
                            tErrorList *pErrors, TObject *pErrorObject)
    {
    }

    // --- what the kinds change
    // Whether the object may leave the panel.
    virtual bool CanUnregisterNode(tBrelmNode *pNode) { return true; }
    // "Move Devices to..." for the picked sub-devices with this object as the current one;
    // whether devices moved. Only the kinds whose members are devices move any.
    virtual bool IncludeDevicesIn(const std::vector<TObject *> &pObjects) { return false; }
    // A double-click on an error entry of "Move Devices to..." that names a sub-device
    // (pErrorObject); the kinds whose members are devices show it.
    virtual void OnDeviceIncludeInDoubleClick(TObject *Sender, TObject *pErrorObject) {}
    // Placeholder expansion of names and pager texts.
    virtual QString ExpandText(const QString &pText) const { return pText; }
    // Whether the object may be offered together with the restricting object pObject:
    // pObject decides (AcceptsCompanion); no restriction allows every object.
    virtual bool ValidWithObject(const tBrelmGlobalObject *pObject) const;
    // Whether this object, as a restriction, lets pCompanion be offered with it.
    virtual bool AcceptsCompanion(const tBrelmGlobalObject *pCompanion) const { return true; }

    // --- the active object's pages: the list's property page and a second editor list
    // that another page supplies; each object keeps the rows it made there.
    // Compares this object with pActive and marks each of pActive's labels whose setting
    // differs (red, bold, italic); whether any differs. The base compares the disablement
    // trigger.
    virtual bool MarkDifferences(tBrelmGlobalObject *pActive);
    // The labels of the property page back to black, regular.
    virtual void ResetEditorFonts();
    // Forgets the property page's rows, or the second page's.
    virtual void ClearToEditors();
    virtual void ClearFieldEditors();
    // Remembers the second editor list and the object's first row there, then fills it.
    void AddOrUpdateExtraFields2(TKovVariableEditorList *pToEditor, int &pIndex);
    // Adds or updates the object's rows of pToEditor from row pIndex, which ends after
    // them. The base: the disablement row, when the object can be disabled.
    virtual void AddOrUpdateExtraEditors2(TKovVariableEditorList *pToEditor, int &pIndex);
    // The property page: pEditor shows the object's rows from row 0 (and no more).
    void SetupEditors(TKovVariableEditorList *pEditor);
    // Both remembered editor lists show the object again.
    virtual void RefreshEditors();
    TKovVariableEditorList *ToEditor() const { return fToEditor; }
    TKovVariableEditorList *FieldEditor() const { return fFieldEditor; }
    // The view in which the cause-and-effect tree shows where it uses the object; it is
    // seen only when it holds a place (behind it the frame says the object is not used).
    QTreeWidget *WhereUsedEditor() const { return fWhereUsedEditor; }
    void SetWhereUsedEditor(QTreeWidget *pView);
    // The names of the devices of pNode that use this object and would lose it when it
    // leaves the node; the kinds whose objects hold devices tell them.
    virtual QStringList DevicesUsing(const tBrelmNode *pNode) const { return {}; }

    // --- overrides
    // Only the owning list's active object is visible.
    bool Visible() const override;
    // A cleared object takes the next free ID (and its kind's default name).
    void Clear() override;
    // Resolves a pending disablement of a share import, then forgets it; an object with
    // none keeps its trigger.
    void AfterLoad() override;
    // Leaving or coming back into the list (deletion and its undo): the list counts its IDs
    // again.
    void RemoveInterest() override;
    void ReinstateInterest() override;

protected:
    // After every change of the name (the list's grid has followed).
    virtual void NameChanged() {}
    // Row pIndex of pList (made when the list is shorter) in pStyle with the label pLabel;
    // pIndex advances past it.
    static TKovVariableEditor *EditorRow(TKovVariableEditorList *pList, int &pIndex, tKovVariableEditorStyle pStyle,
                                         const QString &pLabel);
    // The editor's label shows that the setting differs among the selected objects.
    static void MarkLabel(TKovVariableEditor *pEditor);
    // The kind's own rows (pairs: the property page's and the second page's) of one list let
    // go of the object, ready for the next one.
    static void ForgetRows(std::initializer_list<QPointer<TKovVariableEditor> *> pRows, int pSlot);
    // "Move Devices to..." for the kinds whose members are devices: the site's dialog offers
    // pPages, pDefaultPage first; when devices moved the object becomes the active one and
    // pShow lists its devices again. Whether devices moved.
    bool MoveDevicesHere(const std::vector<TObject *> &pObjects, tLoopFieldPointerTypeEnums pPages,
                         tLoopFieldPointerTypeEnum pDefaultPage, const std::function<void()> &pShow);
    // pFrame's device page selects the sub-device that an error entry names, itself or
    // through its payload.
    static void SelectErrorSubdevice(TFrameDeviceGroupEditor *pFrame, TObject *pErrorObject);
    // Which of the two remembered lists pList is: 0 the property page, 1 the second page.
    int EditorSlot(const TKovVariableEditorList *pList) const { return pList && pList == fFieldEditor ? 1 : 0; }

private:
    void MakeChildren();
    // The name or the number that the object's list name shows changed.
    void ShownTextChanged();
    // The kind's default name for the object's position.
    QString DefaultName() const;
    // The disablement chooser behind the disablement row's button.
    void ChooseDisablement();
    QString DisablementButtonText() const;

    tKovTextProperty *fName = nullptr;
    tKovIntegerProperty *fID = nullptr;
    tBrelmWhereUsedList *fNodesWhereUsed = nullptr;
    tKovTextProperty *fPagerText = nullptr;
    tInputGroupPointer *fDisablementTrigger = nullptr;

    bool fCanBeDisabled = true;
    bool fEditable = true;
    bool fListNameIncludesID = false;
    TNotifyEvent fOnNameEditorChange;
    TNotifyEvent fOnDisablementLabelClick;
    int fDisablementID = 0;
    // The nodes whose share sets named that trigger, in the order read.
    std::vector<TWeakRef<tBrelmNode>> fDisablementNodes;
    QPointer<TKovVariableEditorList> fToEditor;
    int fToIndex = 0;
    QPointer<TKovVariableEditorList> fFieldEditor;
    int fFieldIndex = 0;
    // The disablement rows on the property page and on the second page.
    QPointer<TKovVariableEditor> fDisablementEditors[2];
    QPointer<QTreeWidget> fWhereUsedEditor;
    friend class tBrelmGlobalArray;
    // The ID under which the owning list's ID index counts the object, its place in the list
    // when it was counted, and the index's generation it was counted in (another generation:
    // not counted).
    int fIndexedID = 0;
    int fIndexedPlace = 0;
    int fIndexGeneration = -1;
    // The name key (GlobalNameKey) under which the index counts the object.
    QString fIndexedNameKey;
};

class tBrelmGlobalArray : public tKovObjectArray,
                          public tBrelmSiteMember,
                          public tBrelmRecordList,
                          public tBrelmSelectList,
                          public tBrelmErrorFamily {
public:
    // pArrayClass: the list's object class (a tBrelmGlobalObject kind); pKind: the list
    // class's constants, which must outlive the list.
    tBrelmGlobalArray(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                      const tKovBasePropertyClass *pArrayClass, const tBrelmGlobalListKind &pKind);
    tBrelmGlobalArray(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                      const tKovBasePropertyClass *pArrayClass, const tBrelmGlobalListKind &pKind);
    ~tBrelmGlobalArray() override;

    // --- class-level constants
    const tBrelmGlobalListKind &Kind() const { return fKind; }
    int MinLegalAddress() const;
    // 0: no upper limit.
    int MaxLegalAddress() const;
    // MaxLegalAddress, 9999 where there is no limit.
    int UpperLegalAddress() const;
    // Whether pID lies in MinLegalAddress .. UpperLegalAddress.
    bool LegalID(int pID) const;
    // The most objects the list can hold: each legal ID once on each panel the system may
    // have, and no more than a document can hold (MaxLimit). A document or an import makes
    // no more.
    int ObjectCap() const;
    // Whether an import may make another object.
    bool RoomForImported() const { return Count() < ObjectCap(); }
    bool ZeroBased() const { return fKind.ZeroBased; }
    int ClassIDOffset() const { return fKind.ClassIDOffset; }
    int TreeIDOffset() const { return fKind.TreeIDOffset; }
    QString ExportPrefix() const { return QString::number(fKind.ExportPrefix); }
    QString ExportSharePrefix() const { return QString::number(fKind.ExportSharePrefix); }
    QString SelectFromListCaption() const;
    // Whether the kind is valid with the panel's software version.
    virtual bool ValidWithCurrentVersion(const tBrelmNode *pPanel) const { return true; }
    int MaxNameLength() const override;
    bool UserCanAddObjects() const override { return fKind.UserCanAddObjects; }

    tBrelmFile *BrelmFile() const;

    // --- look-ups
    tBrelmGlobalObject *GetGlobalObject(int i) const;
    // The first object with that stored ID, whatever its panels; nullptr when none.
    tBrelmGlobalObject *ObjectWithID(int pID) const;
    // The first object of exactly that name (letter case counts).
    tBrelmGlobalObject *ObjectWithName(const QString &pName) const;
    // The first object with ID pID used by pNode (renamed to pName when pOverideName and
    // pName is not empty); without one, a new object named pName with that ID, valid on
    // pNode only (nullptr for an ID outside the legal range, or when the list is full).
    tBrelmGlobalObject *FindOrCreate(int pID, const QString &pName, bool pOverideName, tBrelmNode *pNode);
    // The same, for an object used by any panel address of pNodes from pStartIndex on (a new
    // one is valid on the nodes of those addresses).
    tBrelmGlobalObject *FindOrCreate(int pID, const QString &pName, bool pOverideName, const QStringList &pNodes,
                                     int pStartIndex);
    // How many objects have that stored ID, and those objects in list order.
    int IDCount(int pID) const;
    std::vector<tBrelmGlobalObject *> ObjectsWithID(int pID) const;
    // The lowest legal ID that no object has; 0 when all are taken.
    int NextFreeID() const;
    // Whether a legal ID is left for a new object.
    bool FreeIDLeft() const;
    // Names compare without regard to the case of A to Z; two empty names are the same.
    bool DuplicateName(const tBrelmGlobalObject *pGlobalObject) const;
    // Another object has the same stored ID and shares a panel with it.
    bool DuplicateID(const tBrelmGlobalObject *pGlobalObject) const;
    bool IllegalID(const tBrelmGlobalObject *pGlobalObject) const;
    // The (untranslated) mark a grid shows on the object's name or ID; nullptr for none.
    const char *NameMark(const tBrelmGlobalObject *pGlobalObject) const;
    const char *IDMark(const tBrelmGlobalObject *pGlobalObject) const;

    // --- panels: every object (leaving does not ask the objects)
    void RegisterNode(tBrelmNode *pNode);
    void UnregisterNode(tBrelmNode *pNode);

    // --- panel records (GlobalRecords.cpp): only objects valid on the panel are written
    // The configuration set: opening line, the lines of each object, closing line.
    void ExportConfigFile(const tBrelmNode *pPanel, QStringList &pStrings) const override;
    // The share set: opening line, one share line per object, closing line.
    void ExportShareFile(const tBrelmNode *pPanel, QStringList &pStrings) const override;
    // The share set's data lines alone (the panel zone record carries them too).
    void ExportShareLines(const tBrelmNode *pPanel, QStringList &pStrings) const;
    // The line that asks a panel for its share set.
    QString ImportShareRequest(const tBrelmNode *pPanel) const;
    // Remembers the objects valid on pNode, which a repeated ID then means, and takes the
    // node off every object (off those where it is the last node only when the set is over,
    // and then only where no line named the object).
    void BeginShareImport(tBrelmNode *pNode) override;
    // One share line of pNode: the object with its number (the one pNode held, else one on
    // a panel the line names, else the last one on no panel, else a new one) becomes valid
    // on pNode and on the panels named, takes the name and the disablement.
    void ImportShareData(tBrelmNode *pNode, const tInfiniteStringList &pData, int pLine, tErrorList *pErrors,
                         TObject *pErrorObject) override;
    void SharesImported() override;
    // A configuration set for pNode from its opening line at pIndex (pIndex ends on its
    // closing line); a set for another panel is reported and still read. Each line goes to
    // the object with its number, preferring one valid on pNode.
    void ImportFile(const QStringList &pFile, int &pIndex, tBrelmNode *pNode, tErrorList *pErrors,
                    TObject *pErrorObject) override;
    // A node as the panel fields of share lines name it, and the node a panel field
    // names (nullptr when none).
    QString SharePanelText(const tBrelmNode *pNode) const;
    tBrelmNode *SharePanelNode(int pNumber) const;
    // Which object stored ID pID in a set of pNode means for that node: the one rule by which
    // every set of a node (tree, configuration and supergroup sets) takes up the same object
    // whatever the order of the reads. With the name the line gives (pName), the object of
    // that number and name: pNode's first, then another panel's, then one on no panel (an
    // object the panel named so once, taken off every panel since). Where no object has that
    // name, or none is given, the object of that number that pNode holds. nullptr for none:
    // the line then names what another set of the node brings (its share set of the list).
    tBrelmGlobalObject *ObjectMeantFor(int pID, const tBrelmNode *pNode, const QString *pName = nullptr) const;
    // Whether what pNode holds of the list is only assumed: its share set of the list, which
    // says what the panel holds, has not been read since an import made the node.
    bool HoldingsAssumed(const tBrelmNode *pNode) const;
    // The object of stored ID pID that a configuration line of pNode's set means
    // (ObjectMeantFor); where pNode does not hold one: nothing while its holdings are assumed
    // (its share set brings the object), else the first object of that ID on a panel.
    tBrelmGlobalObject *ObjectWithIDOn(int pID, const tBrelmNode *pNode) const;
    // A set of pNode being read names stored ID pID, which pNode does not hold: a legal one
    // comes with the node's share set of the list, which the set needs read first
    // (tSetNeeds), unless that set stood already. Whether it was so noted.
    bool NoteMissing(int pID, const tBrelmNode *pNode = nullptr) const;

    // --- selection
    void BuildList(TStringList &pList, bool pIncludeNew, const QString &pRestrictToPanels,
                   tKovBaseProperty *pRestrictToObject) override;
    void BuildList(TStringList &pList, bool pIncludeNew, tBrelmNode *pRestrictToPanel,
                   tKovBaseProperty *pRestrictToObject) override;
    bool AddNewObject(const QString &pNewName, TObject *&pNewObject) override;
    bool HoldsObject(const TObject *pObject) const override;
    // The "Select Group" dialog over this list: the chosen object, nullptr for none.
    tBrelmGlobalObject *SelectFromList(bool pAllowCreate, tBrelmGlobalObject *CurrObject,
                                       const QString &RestrictToPanels, tBrelmGlobalObject *RestrictToObject);
    tBrelmGlobalObject *SelectFromList(bool pAllowCreate, tBrelmGlobalObject *CurrObject,
                                       tBrelmNode *RestrictToPanel);
    // The restricting object of the selection running now.
    tBrelmGlobalObject *RestrictionObject() const { return fRestrictionObject.Get(); }

    // --- active object, order, additions
    tBrelmGlobalObject *ActiveChildObject() const;
    // Makes the object active and marks only its row.
    void SetActiveChildObject(tBrelmGlobalObject *pObject);
    void SortByName();
    void SortByID();
    // One undo step: a new object (named pName unless that is empty) valid on every
    // panel; returns its index.
    int AddObject(const QString &pName, bool pNameLoadable);
    // One undo step: the object an import makes for a number the list lacks, named pName
    // unless that is empty, with the stored ID pID and valid on no panel yet (the import
    // registers the panels that named it); its name is loadable.
    tBrelmGlobalObject *AddImportedObject(const QString &pName, int pID);
    bool BlockAddActive() const { return fBlockAddActiveCount > 0; }
    void SetBlockAddActive(bool pActive);
    // Refuses, with the reason, an object that the user adds when no legal ID is left
    // for it (zero-based lists, whose ID 0 would be taken twice).
    void CheckRoomFor(int pNewObjects) const;
    // Refuses a name that cannot travel in a panel record.
    void CheckNewName(const QString &pName) const;
    // Refuses what the user typed into a grid before anything changes: a name that cannot
    // travel, or a new object without a free ID (pNewObject).
    void CheckTyped(bool pName, const QString &pText, bool pNewObject) const;

    // --- the grid editor (GlobalArrayEditor.cpp)
    TKovGeneralGrid *Editor() const { return fEditor; }
    virtual void SetEditor(TKovGeneralGrid *pGrid);
    TKovGeneralGrid *PanelEditor() const { return fPanelEditor; }
    void SetPanelEditor(TKovGeneralGrid *pGrid);
    TFrameGlobalObjectEditor *EditorFrame() const { return fEditorFrame; }
    virtual void SetEditorFrame(TFrameGlobalObjectEditor *pFrame);
    // The active object's property page; binding another list fills it from row 0.
    TKovVariableEditorList *PropertyFieldsEditor() const { return fPropertyFieldsEditor; }
    void SetPropertyFieldsEditor(TKovVariableEditorList *pEditor);
    bool ErrorFrameVisible() const { return fErrorFrameVisible; }
    void SetErrorFrameVisible(bool pVisible);
    TFrameErrorList *ErrorFrame() const;

    virtual void ShowActiveRow();
    virtual void EditorCellEditChange(TObject *Sender, int Col, int Row, const QString &Value);
    virtual void EditorSelectCell(TObject *Sender, int Col, int Row, bool &CanSelect);
    // Row selection with the mouse: a plain click selects the row alone, Shift the rows
    // from the active row to it, Ctrl adds or takes away the row.
    void EditorMouseDown(TObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // A click on a title: the top-left cell puts every object on every panel (or, when the
    // first object is on the first panel, takes them all off after one question); a panel
    // title does so for its panel; "Name" and "ID" sort the list.
    void EditorTitleClick(TObject *Sender, int Col, int Row);
    // The labels of the property page back to black, regular.
    virtual void ResetEditorFonts();
    // The "Delete Selected" button: one undo step; an object that a reference needs or
    // that is not editable stays, and the "Deletion Errors" dialog lets the user go on
    // with the other objects or stop.
    virtual void DeleteSelected();
    // The "Block Add..." button: one undo step of objects named from a template.
    void BlockAdd();
    // The grid's marks: "Duplicate Name", "Duplicate ID", "Illegal ID".
    virtual void CheckErrors();
    using tKovObjectArray::CheckErrors;
    virtual void UpdateEditors();
    virtual void RebuildEditors();
    virtual void ShowEditors();
    virtual void ShowMainEditor();
    virtual void ShowPanelNames();
    // The grid follows a change of the object's name or ID: the rows that showed or now
    // show the old or new text are marked again.
    void NameChanged(tBrelmGlobalObject *pObject);
    void IDChanged(tBrelmGlobalObject *pObject);
    void NameChanged(int pLine, const QString &pFrom, const QString &pTo);
    void IDChanged(int pLine, const QString &pFrom, const QString &pTo);
    // The object's panel cells show its panels again.
    void UpdateRegistration(tBrelmGlobalObject *pObject);
    // While the document is read, records are imported, changes are replayed or the site is
    // emptied, the grid does not follow each object: it is shown once when the work is over.
    bool GridDeferred() const;
    // Selection marks of the grid rows (1 .. Count).
    void SelectRow(int pRow);
    void DeselectRow(int pRow);
    bool RowSelected(int pRow) const;
    // The marks of the selected rows: "2" where the object differs from the active one,
    // whose differing labels show so, else "1".
    void MarkSelectionDifferences();
    // One undo step: pCopy gives each selected object other than the active one the
    // active object's setting; then the marks follow.
    void CopyToSelection(const std::function<void(tBrelmGlobalObject *pTarget, tBrelmGlobalObject *pActive)> &pCopy);

    // --- forwarding from the site and error routing
    void SiteRebuildEditors() override { RebuildEditors(); }
    void SiteRefreshEditors() override { UpdateEditors(); }
    void SiteRegisterNode(tBrelmNode *pNode) override { RegisterNode(pNode); }
    void SiteUnregisterNode(tBrelmNode *pNode) override { UnregisterNode(pNode); }
    // A number outside the legal range names nothing (a field's 0 is no object).
    tKovBaseProperty *SiteObjectWithID(int pID) const override { return LegalID(pID) ? ObjectWithID(pID) : nullptr; }
    TFrameErrorList *FamilyErrorFrame(tBrelmFile *pSite) const override;

    // --- overrides
    // Nothing while the document is read; then the active row is shown.
    void RefreshEditor() override;
    void OnCompleteUndo() override { ShowEditors(); }
    void OnCompleteRedo() override { ShowEditors(); }
    // A grid that did not follow the replayed changes is shown again.
    void CompleteUndoing() override;
    void CompleteRedoing() override;
    void ApplyActiveChild(int pIndex) override;
    // A document's "Max" makes no more objects than ObjectCap, with an entry.
    void SetMax(int M) override;
    // Replayed changes may bring objects back or put them in another order: the ID index
    // is counted again.
    void Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString) override;
    void Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString) override;
    // The list takes part in the document's after-load pass.
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    // A read object's ID outside the legal range is kept (the sheet marks it) and reported at
    // its line pLine; a few by name, the rest summed up once the list is read.
    void ReportIllegalIDRead(const tBrelmGlobalObject *pObject, tErrorList *pErrors, int pLine);
    // An object read with an ID outside the legal range is listed.
    void AfterLoad() override;
    // The document check: the lists' own problems are marks in the grid; what a panel would
    // be sent of an object it does not hold is an entry (CheckPanelReferences for each
    // panel and set).
    void CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors) override;
    void CheckPanelReferences(const tBrelmNode *pPanel, tListRecordKind pKind, tErrorList *pErrors) const override;

protected:
    // While pFollow, pShow runs now and whenever the user turns the frame's property pages
    // (the device page of the kinds whose members are devices is filled when shown); pLink
    // holds the frame's event, given back first.
    void FollowPropertiesPage(TEventLink<TNotifyEvent> &pLink, bool pFollow, const std::function<void()> &pShow);

private:
    void BuildListOf(TStringList &pList, bool pIncludeNew, tKovBaseProperty *pRestrictToObject,
                     const std::function<bool(const tBrelmGlobalObject *)> &pValid);
    // The site's node count, 0 outside a site.
    int PanelCount() const;
    void ReleaseEditorControls();
    // The error mark of one row's name (column 1) or ID (column 2) cell.
    void MarkCell(int pCol, int pRow);
    // The object of row pLine shows its name or ID in column pCol, which held pFrom; the
    // rows that show pFrom or pTo are marked again.
    void CellChanged(int pCol, int pLine, const QString &pFrom, const QString &pTo);
    // The object of a grid row, nullptr for the title row and the blank row.
    tBrelmGlobalObject *RowObject(int pRow) const;
    // The node of a panel column (3 onwards).
    tBrelmNode *ColumnNode(int pCol) const;
    // Whether the panel columns stand for the site's nodes as they are now: the nodes they
    // were filled for, in the same order, under the same addresses.
    bool PanelColumnsCurrent() const;
    // The row count is Count + 2 and the last row is blank.
    void FitRows();
    void ShowObjectRow(int pRow);
    void ShowBlankRow();
    // Marks only the active row selected.
    void MarkOnlyActiveRow();
    void ClearSelectionMarks();
    // A new last object, valid on every panel or (an import's) on none.
    tBrelmGlobalObject *NewObject(bool pOnEveryPanel = true);
    // What every addition of one object ends with.
    void ObjectAdded();
    // The active object's rows fill the property page and its events go to the list;
    // the object that had them lets go.
    void BindEditedObject();
    void ReleaseEditedObject();
    // The object the pages show is the active one: an object deleted (or taken away by an
    // undone step) gives its pages to the object that took its row, which a change of the
    // active index alone does not tell.
    void FollowActiveObject();
    // Asks once before the objects leave pNodes, naming the devices that lose them; with
    // pAlways false the question comes only when devices are affected. Whether to go on.
    bool ConfirmUnregister(const QList<tBrelmNode *> &pNodes, bool pAlways) const;
    // Every object joins (or leaves) every node of pNodes, as the title cell pCol shows.
    void ToggleNodes(int pCol, const QList<tBrelmNode *> &pNodes);
    // Shows the refused deletion of pObject and asks whether to go on.
    bool AskAfterRefusal(const tBrelmGlobalObject *pObject, const char *pReason);
    // The lowest legal free ID not held by another object than pExcept; -1 when none.
    int FreeID(const tBrelmGlobalObject *pExcept) const;
    friend class tBrelmGlobalObject;

    // --- the ID index: the objects that hold each stored ID, so that look-ups and the
    // search for a free ID cost no pass over the list, however many panels repeat an ID. It
    // follows an object's ID changes and objects added at the end; anything else (a deletion,
    // its undo, a sort) drops it, and it is counted again at the next look-up. While it
    // stands, the places the objects were counted at are their places in the list.
    struct tIDEntry {
        // In list order.
        std::vector<tBrelmGlobalObject *> Objects;
    };
    // The index counts every object of the list.
    void EnsureIDIndex() const;
    void DropIDIndex() const { fIndexedCount = -1; }
    void CountID(tBrelmGlobalObject *pObject, int pPlace) const;
    void UncountID(const tBrelmGlobalObject *pObject) const;
    void UncountName(const QString &pKey) const;
    // An object's ID or name changed: the index follows.
    void IndexIDChange(tBrelmGlobalObject *pObject) const;
    void IndexNameChange(tBrelmGlobalObject *pObject) const;
    mutable std::unordered_map<int, tIDEntry> fIDs;
    // How many objects have each name key.
    mutable QHash<QString, int> fNameKeys;
    mutable int fIndexedCount = -1; // the objects counted, from the first; -1: no index
    mutable const tKovBaseProperty *fLastIndexed = nullptr;
    mutable int fIndexGeneration = 0;
    // Every legal ID below it is held (the free-ID search starts there).
    mutable int fFreeFrom = 0;

    const tBrelmGlobalListKind &fKind;
    QPointer<TKovGeneralGrid> fEditor;
    QPointer<TKovGeneralGrid> fPanelEditor;
    QPointer<TFrameGlobalObjectEditor> fEditorFrame;
    TEventLink<std::function<void(TObject *, int, int, bool &)>> fSelectCellLink;
    TEventLink<std::function<void(TObject *, int, int, const QString &)>> fCellEditLink;
    TEventLink<TMouseEvent> fMouseDownLink;
    TEventLink<TFixedCellClickEvent> fTitleClickLink;
    QPointer<TKovVariableEditorList> fPropertyFieldsEditor;
    // The object whose rows the property page shows.
    TWeakRef<tBrelmGlobalObject> fEditedObject;
    // The active row before the last cell selection: where a Shift+click starts.
    int fAnchorRow = 0;
    QMetaObject::Connection fBlockAddClick;
    QMetaObject::Connection fDeleteSelectedClick;
    bool fErrorFrameVisible = false;
    // Set while the grid's current cell moves by code or a cell selection is handled.
    bool fMovingRow = false;
    // The grid passed over a change while deferred (GridDeferred).
    bool fGridBehind = false;
    // The objects of the read under way whose ID lies outside the legal range.
    int fIllegalIDsRead = 0;
    // The nodes the grid's panel columns were filled for, in their order.
    std::vector<TWeakRef<tBrelmNode>> fPanelColumns;
    // Whether the grid is deferred now; if so it is marked behind.
    bool DeferGrid();
    TWeakRef<tBrelmGlobalObject> fRestrictionObject;
    int fBlockAddActiveCount = 0;
    // The objects that the node of the running share import held before it, and where
    // each ID stands among them (a line finds its object without a pass over them all).
    std::vector<TWeakRef<tBrelmGlobalObject>> fSharedBefore;
    std::unordered_map<int, std::vector<size_t>> fSharedBeforeByID;
    // While a share import runs: the nodes by the number its lines name them with (each
    // line names up to every panel, and a search of the nodes for each is quadratic).
    std::unordered_map<int, TWeakRef<tBrelmNode>> fSharePanels;
    bool fSharePanelsKnown = false;
    // The objects that held the import's node when it began. Each leaves it at once and takes
    // it back at the end of its list when a line names it; that is done as one move to the end
    // when a line names it (nothing when the node was last), and the node leaves only those
    // that no line names, when the set is over (every node's set names most objects). Mapped
    // to whether the node must move.
    TWeakRef<tBrelmNode> fShareNode;
    std::vector<TWeakRef<tBrelmGlobalObject>> fShareLeaving;
    std::unordered_set<const tBrelmGlobalObject *> fShareLeavingSet;
};
