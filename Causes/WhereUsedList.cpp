/*
 * Keeps the set of nodes on which an object is valid as an array of live references, and turns it
 * into range text and back. Text that is loaded, pasted or assigned ends in RegisterPositions,
 * which registers one node after another; saving and copying go the other way through NodesAsList.
 * Nodes join through Append and leave singly through UnregisterNode, and both mark the property
 * dirty and then raise Changed. The text value is not kept in step with the references, so it is
 * rebuilt just before it is written out.
 */
#include "Causes/WhereUsedList.h"

#include "Causes/GlobalObject.h"
#include "Definitions/DefinitionValues.h"
#include "Lib/Property/KovParse.h"
#include "Lib/Property/RangeList.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/BrelmFile.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace {

// The site's node list as the destination of node references made below pOwner.
tKovPropertyList *NodeDestination(const tKovCompoundProperty *pOwner)
{
    // The climb starts at pOwner itself and ends at the first site met. Outside a site, or in a
    // site without a node list, the reference gets no destination list.
    for (const tKovBaseProperty *p = pOwner; p; p = p->OwnerProperty())
        if (const auto *site = dynamic_cast<const tBrelmFile *>(p))
            return site->NodeList() ? site->NodeList()->Children() : nullptr;
    return nullptr;
}

// The targets of a where-used set, each found at the slot of its node-list position (the
// index a node holds), so that the panels of a share line are looked up without hashing;
// a target without a position of its own is kept aside.
class tTargetSet {
public:
    void Take(const tNodePointerArray &pReferences)
    {
        // The slots are emptied but keep their number, so that taking the set again needs no new
        // allocation for positions already covered.
        std::fill(fSlots.begin(), fSlots.end(), nullptr);
        fOthers.clear();
        for (int i = 0; i < pReferences.Count(); ++i)
            if (const tNodePointer *reference = pReferences.GetNodePointer(i))
                Insert(reference->DestinationObject());
    }
    bool Contains(const tKovBaseProperty *pTarget) const
    {
        const int at = pTarget->IndexNumber();
        // The slot must hold this very target: a matching position alone proves nothing, as
        // another object may have the same index.
        if (at >= 0 && size_t(at) < fSlots.size() && fSlots[size_t(at)] == pTarget)
            return true;
        return !fOthers.isEmpty() && fOthers.contains(pTarget);
    }
    void Insert(const tKovBaseProperty *pTarget)
    {
        if (!pTarget)
            return;
        if (const int at = pTarget->IndexNumber(); at >= 0) {
            // The slots grow to the highest position met: a node at position 5 makes six slots,
            // with nullptr in those not yet taken.
            if (size_t(at) >= fSlots.size())
                fSlots.resize(size_t(at) + 1, nullptr);
            // The first target at a position gets the slot. A different one that reports the same
            // position goes to fOthers below, so that neither hides the other.
            if (const tKovBaseProperty *&slot = fSlots[size_t(at)]; !slot || slot == pTarget) {
                slot = pTarget;
                return;
            }
        }
        fOthers.insert(pTarget);
    }

private:
    std::vector<const tKovBaseProperty *> fSlots;
    QSet<const tKovBaseProperty *> fOthers;
};

} // namespace

// ---------------------------------------------------------------------------------
// tNodePointer

tNodePointer::tNodePointer(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovPointer(pPropertyName, pIndex, pOwner, NodeDestination(pOwner))
{
}

tBrelmNode *tNodePointer::Node() const
{
    return dynamic_cast<tBrelmNode *>(DestinationObject());
}

void tNodePointer::SetNode(tBrelmNode *pNode)
{
    fAssumed = false;
    SetDestinationObject(pNode);
}

bool tNodePointer::InterestCanDestroy(tKovBaseProperty *)
{
    return true;
}

// ---------------------------------------------------------------------------------
// tNodePointerArray

tNodePointerArray::tNodePointerArray(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectArray(pPropertyName, pOwner, &KovClassOf<tNodePointer>())
{
    SetClearRemovesChildren(true);
}

tNodePointerArray::tNodePointerArray(const QString &pPropertyName, const QString &pIndex,
                                     tKovCompoundProperty *pOwner)
    : tKovObjectArray(pPropertyName, pIndex, pOwner, &KovClassOf<tNodePointer>())
{
    SetClearRemovesChildren(true);
}

tNodePointer *tNodePointerArray::GetNodePointer(int i) const
{
    // The array makes its items of its own class only (and takes no other), so no check of
    // the type is needed: the where-used sets are searched for every line of a share set.
    return static_cast<tNodePointer *>(GetItem(i));
}

int tNodePointerArray::IndexOfNode(const tBrelmNode *pNode) const
{
    if (!pNode)
        return -1;
    // The targets are compared as base property pointers, which spares a dynamic_cast per
    // reference. The null test above matters here: without it, a null pNode would match the first
    // reference that has no target.
    const tKovBaseProperty *target = pNode;
    for (int i = 0; i < Count(); ++i)
        if (const tNodePointer *pointer = GetNodePointer(i); pointer && pointer->DestinationObject() == target)
            return i;
    return -1;
}

tBrelmNode *tNodePointerArray::GetNode(int i) const
{
    const tNodePointer *pointer = GetNodePointer(i);
    return pointer ? pointer->Node() : nullptr;
}

void tNodePointerArray::SetNode(int i, tBrelmNode *pNode)
{
    if (tNodePointer *pointer = GetNodePointer(i))
        pointer->SetNode(pNode);
}

int tNodePointerArray::Remove(tKovBaseProperty *pObject, tKovFileUndoAction pUndoAction)
{
    // The nodes are targets of the array's items, not items themselves, so a node has to be
    // translated into the index of its reference first. UnregisterNode relies on this.
    auto *node = dynamic_cast<tBrelmNode *>(pObject);
    if (!node)
        return tKovObjectArray::Remove(pObject, pUndoAction);
    const int index = IndexOfNode(node);
    if (index >= 0)
        Delete(index, pUndoAction);
    return index;
}

// ---------------------------------------------------------------------------------
// tBrelmWhereUsedList

tBrelmWhereUsedList::tBrelmWhereUsedList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovSimpleProperty(pPropertyName, pOwner)
{
    MakeArray(pOwner);
}

tBrelmWhereUsedList::tBrelmWhereUsedList(const QString &pPropertyName, const QString &pIndex,
                                         tKovCompoundProperty *pOwner)
    : tKovSimpleProperty(pPropertyName, pIndex, pOwner)
{
    MakeArray(pOwner);
}

void tBrelmWhereUsedList::MakeArray(tKovCompoundProperty *pOwner)
{
    // The array is made under pOwner, beside this property. Each reference looks for the site's
    // node list through that chain of owners when it is constructed.
    fWhereUsed2 = NewChild<tNodePointerArray>(QStringLiteral("Where Used"), pOwner);
    fWhereUsed2->SetSaveWithFile(false);
}

tBrelmGlobalArray *tBrelmWhereUsedList::GlobalArray() const
{
    return GetOwnerOfType<tBrelmGlobalArray>();
}

tBrelmFile *tBrelmWhereUsedList::BrelmFile() const
{
    return GetOwnerOfType<tBrelmFile>();
}

tBrelmNodeList *tBrelmWhereUsedList::NodeList() const
{
    const tBrelmFile *site = BrelmFile();
    return site ? site->NodeList() : nullptr;
}

int tBrelmWhereUsedList::Max() const
{
    return fWhereUsed2->Max();
}

tBrelmNode *tBrelmWhereUsedList::GetNode(int i) const
{
    return fWhereUsed2->GetNode(i);
}

bool tBrelmWhereUsedList::Empty() const
{
    // Count() alone would not do, because a reference that has lost its target still takes up an
    // entry.
    for (int i = 0; i < fWhereUsed2->Count(); ++i)
        if (GetNode(i))
            return false;
    return true;
}

void tBrelmWhereUsedList::Changed(tBrelmNode *pNode, bool pNewVal)
{
    if (fWhereUsedRegistrationChanged)
        fWhereUsedRegistrationChanged(pNode, pNewVal);
}

void tBrelmWhereUsedList::RegisterNode(tBrelmNode *pNode)
{
    if (!pNode || UsedByNode(pNode))
        return;
    Append(pNode);
}

void tBrelmWhereUsedList::Append(tBrelmNode *pNode)
{
    // The group joins the growth of the array and the setting of the target into one undo step.
    const tUndoGroup step(SiteUndoStep(this));
    // Max() is the last index, so an empty array goes from -1 to 0 and the new reference is the
    // one at Max().
    fWhereUsed2->SetMax(fWhereUsed2->Max() + 1);
    fWhereUsed2->SetNode(fWhereUsed2->Max(), pNode);
    if (tAssumedHolding::Active()) {
        // This has to follow SetNode, which clears the mark.
        fWhereUsed2->GetNodePointer(fWhereUsed2->Max())->SetAssumed(true);
        fHadAssumed = true;
    }
    SetIsDirty(true);
    Changed(pNode, true);
}

void tBrelmWhereUsedList::RegisterNodes(const QList<tBrelmNode *> &pNodes)
{
    // The targets of the references (a node is found by its address as a property).
    tTargetSet used;
    // No count is ever -1, so the set is taken in before the first node is tested, and not at all
    // when pNodes is empty.
    int counted = -1;
    for (tBrelmNode *node : pNodes) {
        // Counted again should a handler of the last change have changed the set.
        if (counted != fWhereUsed2->Count())
            used.Take(*fWhereUsed2);
        if (node && !used.Contains(node)) {
            Append(node);
            // Noting the node here keeps a second mention of it in pNodes from being appended
            // again, without another pass over the references.
            used.Insert(node);
        }
        counted = fWhereUsed2->Count();
    }
}

void tBrelmWhereUsedList::UnregisterNode(tBrelmNode *pNode)
{
    if (!pNode || !UsedByNode(pNode))
        return;
    const tUndoGroup step(SiteUndoStep(this));
    fWhereUsed2->Remove(pNode, undoDelete2);
    SetIsDirty(true);
    Changed(pNode, false);
}

void tBrelmWhereUsedList::SettleAssumedNodes(const tBrelmNode *pSender, const QList<tBrelmNode *> &pPanels)
{
    if (!fHadAssumed)
        return;
    // The nodes to drop are collected first, because UnregisterNode deletes references and would
    // shift the indexes under the loop above it.
    QList<tBrelmNode *> leaving;
    for (int i = 0; i < fWhereUsed2->Count(); ++i) {
        tNodePointer *reference = fWhereUsed2->GetNodePointer(i);
        tBrelmNode *node = reference && reference->Assumed() ? reference->Node() : nullptr;
        if (!node)
            continue;
        if (node == pSender || pPanels.contains(node))
            reference->SetAssumed(false);
        else
            leaving.append(node);
    }
    for (tBrelmNode *node : leaving)
        UnregisterNode(node);
}

void tBrelmWhereUsedList::UnregisterAllNodes()
{
    if (fWhereUsed2->Count() == 0)
        return;
    // The whole set goes in one undo step and with one notification, whose nullptr stands for all
    // nodes, instead of one per node.
    const tUndoGroup step(SiteUndoStep(this));
    fWhereUsed2->SetMax(-1);
    SetIsDirty(true);
    Changed(nullptr, false);
}

bool tBrelmWhereUsedList::UsedByNode(const tBrelmNode *pNode) const
{
    // Asked for every object of a list each time a panel's set is written or read: the
    // references' targets are compared as they are, without casting each to a node, and the
    // reference at the node's own place in the node list first (references are mostly made
    // in its order).
    if (const int place = pNode ? EntryPosition(pNode, -1) : -1; place >= 0 && place < fWhereUsed2->Count())
        if (const tNodePointer *reference = fWhereUsed2->GetNodePointer(place);
            reference && reference->DestinationObject() == static_cast<const tKovBaseProperty *>(pNode))
            return true;
    return fWhereUsed2->IndexOfNode(pNode) >= 0;
}

bool tBrelmWhereUsedList::UsedByNode(int pAddress) const
{
    // References without a target are passed over, so an address of -1 matches only a node whose
    // ID really is -1.
    for (int i = 0; i < fWhereUsed2->Count(); ++i)
        if (const tBrelmNode *node = GetNode(i); node && node->ID() == pAddress)
            return true;
    return false;
}

bool tBrelmWhereUsedList::UsedByNode(const QStringList &pNodes, int pStartIndex) const
{
    for (int i = std::max(pStartIndex, 0); i < pNodes.size(); ++i) {
        bool ok = false;
        const int address = pNodes[i].trimmed().toInt(&ok);
        if (UsedByNode(ok ? address : -1))
            return true;
    }
    return false;
}

bool tBrelmWhereUsedList::ValidOnNodes(const QString &RestrictedList) const
{
    // One node outside the list is enough to fail: with IDs 1 and 5, the list "1-3" gives false
    // because of 5. References without a target do not count.
    for (int i = 0; i < fWhereUsed2->Count(); ++i)
        if (const tBrelmNode *node = GetNode(i); node && !InRangeList(RestrictedList, node->ID()))
            return false;
    return true;
}

bool tBrelmWhereUsedList::SharesNodes(const tBrelmWhereUsedList *iObject) const
{
    if (!iObject || iObject == this)
        return false;
    // GetNode may give nullptr here, for which UsedByNode answers false, so two references without
    // targets are not taken for a common node.
    for (int i = 0; i < fWhereUsed2->Count(); ++i)
        if (iObject->UsedByNode(GetNode(i)))
            return true;
    return false;
}

QString tBrelmWhereUsedList::NodesAsList() const
{
    const tBrelmNodeList *nodes = NodeList();
    if (!nodes)
        return QString();
    QString text;
    int first = -1;
    int last = -1;
    auto closeRun = [&] {
        if (last > first)
            text += QLatin1Char('-') + QString::number(last);
    };
    for (int i = 0; i < fWhereUsed2->Count(); ++i) {
        const tBrelmNode *node = GetNode(i);
        const int position = node ? nodes->IndexOf(node) : -1;
        if (position < 0)
            continue;
        // The first node needs a case of its own: with last at -1, position 0 would otherwise pass
        // for the continuation of a run and no number would be written.
        if (first < 0) {
            text += QString::number(position);
            first = last = position;
        } else if (position == last + 1) {
            // Only an ascending step of one extends a run. Positions 5, 2, 3, 4 give "5", then
            // ",2", and closeRun adds "-4" at the end: "5,2-4". Positions 2, 1 stay "2,1", which
            // keeps the registration order.
            last = position;
        } else {
            closeRun();
            text += QLatin1Char(',') + QString::number(position);
            first = last = position;
        }
    }
    closeRun();
    return text;
}

void tBrelmWhereUsedList::RegisterPositions(const QString &pText)
{
    const tBrelmNodeList *nodes = NodeList();
    if (!nodes)
        return;
    qsizetype position = 0;
    int from = 0;
    int to = 0;
    // The inner position is a variable of its own and leaves the reading place in the text alone.
    // The upper end is cut to the last node, so "0-5000" on a site of three nodes tries 0 to 2
    // only. RegisterNode skips repeats: "2,0-3" on four nodes registers 2, 0, 1, 3.
    while (NextRangeInList(pText, position, from, to))
        for (int position = from; position <= std::min(to, nodes->NodeCount() - 1); ++position)
            RegisterNode(nodes->GetNode(position));
}

void tBrelmWhereUsedList::SetNodesAsList(const QString &pText)
{
    fWhereUsed2->SetMax(-1);
    struct tUpdate { // the list's grid follows also when the text breaks off
        const tBrelmWhereUsedList *self;
        ~tUpdate()
        {
            if (tBrelmGlobalArray *list = self->GlobalArray())
                list->UpdateEditors();
        }
    } update{this};
    RegisterPositions(pText);
}

bool tBrelmWhereUsedList::TakesText(const QString &pText) const
{
    const tBrelmNodeList *nodes = NodeList();
    if (!nodes)
        return true;
    // With five nodes, "0-2,4" is taken. "1-2-3" fails at the second dash, as firstOfRun is false
    // by then, and "5" fails because the last position is 4.
    const int count = nodes->NodeCount();
    int number = 0;
    bool digits = false;      // the number at hand has a digit
    bool firstOfRun = true;   // it is its run's first number
    bool anything = false;    // a run has begun
    for (const QChar c : pText) {
        if (c == u' ')
            continue;
        if (c >= u'0' && c <= u'9') {
            number = number * 10 + (c.unicode() - u'0');
            // Leaving as soon as the number reaches the count also keeps it from overflowing,
            // however many digits follow.
            if (number >= count)
                return false;
            digits = anything = true;
        } else if (c == u'-' || c == u',') {
            if (!digits || (c == u'-' && !firstOfRun))
                return false;
            firstOfRun = c == u',';
            digits = false;
            number = 0;
        } else {
            return true;
        }
    }
    // A text without any run is taken and stands for the empty set. Otherwise the last run must
    // end in a digit, which turns away "3-" and "0,".
    return !anything || digits;
}

void tBrelmWhereUsedList::TakeValue(tErrorList *pErrors, int pLine)
{
    try {
        RegisterPositions(Value());
    } catch (const ERVXListError &e) {
        if (pErrors)
            pErrors->Add(es_Error, pLine, 0, ERVXListError::Compose(Translate(e.FixedText()), Value()), this);
    }
}

bool tBrelmWhereUsedList::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                               tErrorList *pErrors)
{
    const bool result = tKovSimpleProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    // The old set goes only after the base class has read the new text into Value(), from which
    // TakeValue then registers the nodes.
    UnregisterAllNodes();
    // The reader has moved past the value's line.
    TakeValue(pErrors, EditorLine(pLine - 1));
    // This is raised even when the set was empty before and the text names no node, a case in
    // which neither step above notifies anyone.
    Changed(nullptr, false);
    return result;
}

bool tBrelmWhereUsedList::PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors)
{
    const bool result = tKovSimpleProperty::PasteFromClipboard(pClipboard, pLine, pErrors);
    fWhereUsed2->SetMax(-1);
    TakeValue(pErrors, EditorLine(pLine - 1));
    if (tBrelmGlobalArray *list = GlobalArray())
        list->UpdateEditors();
    return result;
}

void tBrelmWhereUsedList::Save(QStringList &pSaveFile, bool pShortFormat, int pIndent)
{
    if (!SaveWithFile())
        return;
    // Registering and unregistering leave the stored text as it was, so it is brought up to date
    // here before the base class writes it.
    SetValueSilently(NodesAsList());
    tKovSimpleProperty::Save(pSaveFile, pShortFormat, pIndent);
}

void tBrelmWhereUsedList::CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent)
{
    SetValueSilently(NodesAsList());
    tKovSimpleProperty::CopyToClipboard(pClipboard, pShortFormat, pIndent);
}
