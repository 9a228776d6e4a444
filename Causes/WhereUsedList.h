#pragma once
// The panels (network nodes) on which a site-wide object is valid: only there is it
// exported, offered for selection and tested for duplicate IDs. The set is held as live
// references to the nodes, so that it follows the node list when nodes are added, removed
// or sorted, and is saved as one value line: the range text of the nodes' positions in the
// node list, in registration order ("0-2,4", "3,0-1").
#include "Lib/Property/ArrayProperty.h"
#include "Lib/Property/PointerProperty.h"
#include "Lib/Property/SimpleProperty.h"
#include "Lib/Property/ThreadScope.h"

class tBrelmFile;
class tBrelmGlobalArray;
class tBrelmNode;
class tBrelmNodeList;

// A reference to one node of the site's node list.
class tNodePointer : public tKovPointer {
public:
    tNodePointer(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    // nullptr when the reference has no target.
    tBrelmNode *Node() const;
    // Records an undo step and moves the watcher registration.
    void SetNode(tBrelmNode *pNode);

    // A node may leave the site whatever objects are valid on it: the reference lets go.
    bool InterestCanDestroy(tKovBaseProperty *pKovObject) override;

    // Made while a tAssumedHolding lived: the node holds the object only because a new site
    // puts its own objects on its first node, which no panel has named. Another target, or
    // a panel's word on the node, ends it.
    bool Assumed() const { return fAssumed; }
    void SetAssumed(bool pAssumed) { fAssumed = pAssumed; }

private:
    bool fAssumed = false;
};

// While one lives, on the thread that made it, the nodes that where-used sets register are
// held only by assumption (tNodePointer::Assumed).
class tAssumedHolding : public tThreadScope<tAssumedHolding> {
public:
    static bool Active() { return Innermost() != nullptr; }
};

// The node references of one where-used set; never saved (the set saves its range text).
class tNodePointerArray : public tKovObjectArray {
public:
    tNodePointerArray(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tNodePointerArray(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tNodePointer *GetNodePointer(int i) const;
    // nullptr when reference i has no target.
    tBrelmNode *GetNode(int i) const;
    void SetNode(int i, tBrelmNode *pNode);
    // The index of the reference to pNode, -1 when there is none.
    int IndexOfNode(const tBrelmNode *pNode) const;

    // For a node: deletes the reference to it (with pUndoAction) and returns its former
    // index, -1 when there is none; other objects as the compound removes them.
    int Remove(tKovBaseProperty *pObject, tKovFileUndoAction pUndoAction) override;
};

// Raised after every change of the set: the node (nullptr for the whole set) and whether
// it joined.
using tWhereUsedRegistrationChanged = std::function<void(tBrelmNode *pNode, bool NewVal)>;

class tBrelmWhereUsedList : public tKovSimpleProperty {
public:
    // Also makes the reference array, "Where Used", as the next child of pOwner.
    tBrelmWhereUsedList(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tBrelmWhereUsedList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tNodePointerArray *WhereUsed() const { return fWhereUsed2; }
    // The node-list positions of the registered nodes in registration order, runs of
    // consecutive positions joined ("0-2,4"). Writing it registers the nodes of a range text
    // (positions that name no node are passed over) in place of the set; a text that cannot
    // be read raises ERVXListError after registering the nodes read before it.
    QString NodesAsList() const;
    void SetNodesAsList(const QString &pText);
    // No node registered.
    bool Empty() const;
    // The last index of the reference array.
    int Max() const;
    // The nearest owner that is a site-wide list.
    tBrelmGlobalArray *GlobalArray() const;
    tBrelmFile *BrelmFile() const;
    const tWhereUsedRegistrationChanged &WhereUsedRegistrationChanged() const { return fWhereUsedRegistrationChanged; }
    void SetWhereUsedRegistrationChanged(tWhereUsedRegistrationChanged p)
    {
        fWhereUsedRegistrationChanged = std::move(p);
    }

    // A node not yet registered joins at the end of the set.
    void RegisterNode(tBrelmNode *pNode);
    // RegisterNode for each of pNodes in turn, with one pass over the set for them all (a
    // share line names up to every panel of the site).
    void RegisterNodes(const QList<tBrelmNode *> &pNodes);
    // One undo step: a registered node leaves the set.
    void UnregisterNode(tBrelmNode *pNode);
    // A panel's share line names every panel that holds the object: of the nodes held only
    // by assumption, pSender and those among pPanels now hold it by the panel's word, and
    // the others leave the set (each one undo step).
    void SettleAssumedNodes(const tBrelmNode *pSender, const QList<tBrelmNode *> &pPanels);
    void UnregisterAllNodes();
    bool UsedByNode(const tBrelmNode *pNode) const;
    // Whether a registered node has that panel address.
    bool UsedByNode(int pAddress) const;
    // Whether a text of pNodes from pStartIndex on (an unreadable one reads as -1) is the
    // panel address of a registered node.
    bool UsedByNode(const QStringList &pNodes, int pStartIndex) const;
    bool ValidOnNode(const tBrelmNode *pNode) const { return UsedByNode(pNode); }
    // Whether the panel address of every registered node lies in the ascending range text
    // of addresses (true for an empty set).
    bool ValidOnNodes(const QString &RestrictedList) const;
    // Whether the two sets have a node in common; a set and itself have none.
    bool SharesNodes(const tBrelmWhereUsedList *iObject) const;
    // The node of reference i (nullptr when it has none).
    tBrelmNode *GetNode(int i) const;

    // The range text read is registered; a text that cannot be read is an error entry at
    // its line, and the nodes before the fault stay registered.
    // A document may give positions of the site's nodes, each run from a number ("-1" or
    // "3-" name none); a character of no range text is left to the read, which names it.
    bool TakesText(const QString &pText) const override;
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    bool PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors) override;
    // The line carries the range text of the set as it is now.
    void Save(QStringList &pSaveFile, bool pShortFormat, int pIndent) override;
    void CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent) override;

private:
    // pNode (not registered yet) joins at the end of the set: one undo step.
    void Append(tBrelmNode *pNode);
    void MakeArray(tKovCompoundProperty *pOwner);
    tBrelmNodeList *NodeList() const;
    // Registers the nodes at the positions of the range text, in its order.
    void RegisterPositions(const QString &pText);
    void Changed(tBrelmNode *pNode, bool pNewVal);
    // The value read (or pasted) becomes the set; problems go into pErrors at pLine.
    void TakeValue(tErrorList *pErrors, int pLine);

    tNodePointerArray *fWhereUsed2 = nullptr;
    // Whether a node was ever registered here only by assumption: most sets never are, and
    // a share line's settling passes them by.
    bool fHadAssumed = false;
    tWhereUsedRegistrationChanged fWhereUsedRegistrationChanged;
};
