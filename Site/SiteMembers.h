#pragma once
// What the site document and its nodes ask of the site-wide lists they hold, and of the
// object families whose errors show in frames of their own. The lists and families
// implement these small interfaces where they are built, so that the site's forwarding,
// record reading and error routing stay as they are when another one joins.
#include "Site/RecordLines.h"

#include <QStringList>

class TFrameErrorList;
class QTreeWidget;
class TObject;
class TStringList;
class tBrelmFile;
class tBrelmNode;
class tErrorList;
class tInfiniteStringList;
class tKovBaseProperty;

// The places of the site-wide lists in the site document. A list registers itself in its
// place when the site creates it (tBrelmFile::SetMember); a place without a list is
// passed over by every forwarding operation.
enum tSiteMemberSlot {
    sm_ZoneList,
    sm_ModeList,
    sm_SuperGroupList,
    sm_InputSuperGroupList,
    sm_PulsePatterns,
    sm_AccessLevels,
    sm_GroupActionList,
    sm_Sequences,
    sm_CauseAndEffects,
    sm_InputGroups,
    sm_OutputGroups,
    sm_Count,
};

// A site-wide list (or the cause-and-effect container) as the site document forwards to
// it. Each hook does nothing unless the member has work for it; the site calls the hooks
// of its members in the order each of its operations names.
class tBrelmSiteMember {
public:
    virtual ~tBrelmSiteMember() = default;

    // The site's RebuildEditors and RefreshEditors.
    virtual void SiteRebuildEditors() {}
    virtual void SiteRefreshEditors() {}
    // A node was added at position pNode of the node list.
    virtual void SiteNodeAdded(int pNode) {}
    // A node joins the site (every object becomes valid on it) or leaves it.
    virtual void SiteRegisterNode(tBrelmNode *pNode) {}
    virtual void SiteUnregisterNode(tBrelmNode *pNode) {}
    // The object with that stored ID, nullptr when none.
    virtual tKovBaseProperty *SiteObjectWithID(int pID) const { return nullptr; }
    // The name of the first object with that stored ID that is valid on pNode; empty when
    // none (the panel settings name the node's modes so).
    virtual QString SiteObjectNameOnNode(int pID, const tBrelmNode *pNode) const { return QString(); }
    // The cause-and-effect tree: builds in pView the places that use pObject (leaving the
    // view empty when none does), and shows itself again after objects it used were
    // deleted.
    virtual void SiteBuildWhereUsed(const tKovBaseProperty *pObject, QTreeWidget *pView) {}
    virtual void SiteRefreshTreeView() {}
    // The modes changed (count, names, deletion): the input groups rebuild their modal
    // pages.
    virtual void SiteModesChanged() {}
    // The trigger style of input group pGroup was pOldStyle: the tree's states under it
    // follow.
    virtual void SiteUpdateIGStyle(const tKovBaseProperty *pGroup, int pOldStyle) {}
};

// A list's share record or its configuration record.
enum tListRecordKind { lr_Share, lr_Config };

// A site-wide list that a node's panel records fill: its share records say on which
// panels each object is valid, its configuration records carry the objects themselves.
class tBrelmRecordList {
public:
    virtual ~tBrelmRecordList() = default;

    // Appends the share record set, or the configuration record set, of pPanel.
    virtual void ExportShareFile(const tBrelmNode *pPanel, QStringList &pStrings) const = 0;
    virtual void ExportConfigFile(const tBrelmNode *pPanel, QStringList &pStrings) const = 0;
    // A sound share record set of pNode begins: the node leaves every object of the list
    // (the set lists all of the node's objects).
    virtual void BeginShareImport(tBrelmNode *pNode) = 0;
    // One data line of a share record for pNode.
    virtual void ImportShareData(tBrelmNode *pNode, const tInfiniteStringList &pData, int pLine,
                                 tErrorList *pErrors, TObject *pErrorObject) = 0;
    // After the last line of a share record.
    virtual void SharesImported() {}
    // A whole configuration record set for pNode, from its opening line at pIndex; pIndex
    // ends on its closing line.
    virtual void ImportFile(const QStringList &pFile, int &pIndex, tBrelmNode *pNode, tErrorList *pErrors,
                            TObject *pErrorObject) = 0;
    // An entry in pErrors for each number that pPanel's set of pKind would name of an object
    // pPanel does not hold (one it is never sent).
    virtual void CheckPanelReferences(const tBrelmNode *pPanel, tListRecordKind pKind, tErrorList *pErrors) const {}
};

// The record sets of a node that the site-wide lists write and read: each list's share
// record and configuration record.
struct tListRecord {
    tBrelmRecord Record;
    tSiteMemberSlot List;
    tListRecordKind Kind;
    // The list reads the set; false where the node reads it with its own reader (the
    // input and output group configurations).
    bool ListReads;
};
// The entry of pRecord; nullptr for a record that no list writes.
const tListRecord *ListRecordOf(int pRecord);

// A site-wide list that the "Select Group" dialog offers on a tab of its own.
class tBrelmSelectList {
public:
    virtual ~tBrelmSelectList() = default;

    // The longest name the user may give a new object of the list; 0: no limit.
    virtual int MaxNameLength() const = 0;
    // Whether the user may add objects to the list.
    virtual bool UserCanAddObjects() const { return true; }
    // Fills pList with (name as lists show it, object) for each object whose panels all lie
    // in the range text of panel addresses (first "<New>" with pIncludeNew), or valid on
    // pRestrictToPanel; pRestrictToObject, when given, may narrow the choice further.
    virtual void BuildList(TStringList &pList, bool pIncludeNew, const QString &pRestrictToPanels,
                           tKovBaseProperty *pRestrictToObject) = 0;
    virtual void BuildList(TStringList &pList, bool pIncludeNew, tBrelmNode *pRestrictToPanel,
                           tKovBaseProperty *pRestrictToObject) = 0;
    // Makes an object of that name for the dialog; false when none was made.
    virtual bool AddNewObject(const QString &pNewName, TObject *&pNewObject) = 0;
    // Whether pObject is one of the list's objects.
    virtual bool HoldsObject(const TObject *pObject) const = 0;
};

// An object family whose problems show in an error frame of its own: the site's error
// routing walks up the owner chain of the object an entry names and queues the frame of
// the first family it meets.
class tBrelmErrorFamily {
public:
    virtual ~tBrelmErrorFamily() = default;

    // The frame that shows this family's errors; nullptr when the family has none now.
    virtual TFrameErrorList *FamilyErrorFrame(tBrelmFile *pSite) const = 0;
};
