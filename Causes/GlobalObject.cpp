/*
 * Holds the numbered objects of a site, the lists that own them, and the links between an object,
 * the nodes it is used on and the list's grid. An object keeps its data in child properties whose
 * change handlers tell the owning list, so a new name or ID reaches the list's index and the shown
 * texts without the caller's help. The list counts IDs and names lazily: look-ups bring the index
 * up to date first, and steps that reorder or exchange objects drop it. The same ID may stand in a
 * list more than once, as long as the objects share no node, which is why finding and creating ask
 * for nodes as well as a number. Reading defers what needs the whole document to AfterLoad, while
 * additions go through NewObject inside one undo step.
 */
#include "Causes/GlobalObject.h"

#include "Frames/FormSelectGlobalObject.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Property/KovParse.h"
#include "Lib/Property/RangeList.h"
#include "Lib/Property/UndoRedo.h"
#include "Causes/CauseAndEffects.h"
#include "Site/BrelmFile.h"
#include "Site/RecordLines.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <limits>

// Makes the key under which a list counts names, so that names differing only in the case of A to
// Z fall together: "Door A" and "DOOR a" both give "door a". Letters outside that range keep their
// case, so "Ä" and "ä" remain two keys.
QString GlobalNameKey(const QString &pName)
{
    QString key = pName;
    for (QChar &c : key)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return key;
}

tUndoRedo *SiteUndoStep(const tKovBaseProperty *pObject)
{
    // A read of the document gets no undo step, and neither does an object that stands outside a
    // site.
    if (!pObject || pObject->LoadingFromFile())
        return nullptr;
    const tBrelmFile *site = pObject->GetOwnerOfType<tBrelmFile>();
    return site ? site->UndoRedo() : nullptr;
}

// ---------------------------------------------------------------------------------
// tBrelmGlobalObject

QString ExpandIDPlaceholders(const QString &pText, char pLetter, int pID, int pCount)
{
    const QString id = QString::number(pID);
    // Both cases of the letter stand for the ID: for 'n' the text is searched for <n> and for <N>,
    // whichever case the caller passed.
    const QString lower = QStringLiteral("<") + QChar::fromLatin1(pLetter).toLower() + QLatin1Char('>');
    const QString upper = QStringLiteral("<") + QChar::fromLatin1(pLetter).toUpper() + QLatin1Char('>');
    QString once;
    ReplaceCount(pText, lower, id, pCount, once);
    QString result;
    // The second pass works on the outcome of the first, so a text that mixes both forms has both
    // replaced.
    ReplaceCount(once, upper, id, pCount, result);
    return result;
}

tBrelmGlobalObject::tBrelmGlobalObject(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    // Done in both constructors, because the other methods use the child pointers without a null
    // check.
    MakeChildren();
}

tBrelmGlobalObject::tBrelmGlobalObject(const QString &pPropertyName, const QString &pIndex,
                                       tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    MakeChildren();
}

namespace {

// An object's ID as a document gives it: a whole number, which its list judges.
class tGlobalObjectID : public tKovIntegerProperty {
public:
    using tKovIntegerProperty::tKovIntegerProperty;

    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override
    {
        // The base class must read first, since the list judges the object's IDValue and not the
        // text. It also moves pLine, which is why the report steps back by one line. Outside a
        // file read, for instance when a step is replayed, nothing is reported.
        const bool result = tKovIntegerProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
        const auto *object = dynamic_cast<const tBrelmGlobalObject *>(Owner());
        if (tBrelmGlobalArray *list = object ? object->OwnerAsBrelmGlobalArray() : nullptr;
            list && LoadingFromFile())
            list->ReportIllegalIDRead(object, pErrors, EditorLine(pLine - 1));
        return result;
    }
};

} // namespace

void tBrelmGlobalObject::MakeChildren()
{
    // The captions are the document's keys; the order is the document's.
    fName = NewChild<tKovTextProperty>(QStringLiteral("Name"), this);
    fName->SetEnabled(false); // the name is edited in the list's grid
    // This type rather than a plain integer property, so that an illegal number is reported with
    // the line it was read from.
    fID = NewChild<tGlobalObjectID>(QStringLiteral("ID"), this);
    fNodesWhereUsed = NewChild<tBrelmWhereUsedList>(QStringLiteral("Nodes Where Used"), this);
    fPagerText = NewChild<tKovTextProperty>(QStringLiteral("Pager Text"), this);
    fDisablementTrigger = NewChild<tInputGroupPointer>(QStringLiteral("Disablement Trigger"), this);
    // The list's grid follows; the handlers run once as they are set, so every child must
    // be there by then.
    fName->SetOnChange([this](tKovBaseProperty *) {
        if (tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray()) {
            // The index goes first: whatever NameChanged asks the list, such as DuplicateName, is
            // then answered with the new name counted and the old one gone.
            list->IndexNameChange(this);
            list->NameChanged(this);
        }
        NameChanged();
        ShownTextChanged();
    });
    fID->SetOnChange([this](tKovBaseProperty *) {
        if (tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray()) {
            // As with the name, the index moves the object to its new number before the list
            // reacts, or a look-up made from IDChanged would still find it under the old one.
            list->IndexIDChange(this);
            list->IDChanged(this);
        }
        // Devices that hold the new number already refer to the object, as they would once
        // the document is read again (a read or an import binds them when it ends).
        if (tBrelmFile *site = BrelmFile();
            site && !site->BulkChange() && !LoadingFromFile() && !AmUndoing() && !AmRedoing())
            site->BindWaitingFields(this);
        // A list name that shows the number shows the new one.
        if (fListNameIncludesID)
            ShownTextChanged();
    });
    // Where an object is used decides whether equal IDs clash, so the list is told of each change
    // in registration.
    fNodesWhereUsed->SetWhereUsedRegistrationChanged([this](tBrelmNode *, bool) {
        if (tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray())
            list->UpdateRegistration(this);
    });
}

void tBrelmGlobalObject::ShownTextChanged()
{
    // Another page that shows the object (a selected tree node) follows, and so do the tree's
    // entries that name it (a read or a replayed step shows them when it ends).
    if (fOnNameEditorChange)
        fOnNameEditorChange(this);
    // The editor callback above runs even during a read or a replayed step; just the refresh of
    // the tree is held back here, as it would otherwise run once for every object touched.
    if (tBrelmFile *site = BrelmFile(); site && site->CauseAndEffects() && !site->BulkChange() && !LoadingFromFile() &&
                                        !AmUndoing() && !AmRedoing())
        site->CauseAndEffects()->CETree()->ShowTexts();
}

QString tBrelmGlobalObject::Name() const
{
    return fName->Value();
}

void tBrelmGlobalObject::SetName(const QString &pName)
{
    // The change handler set in MakeChildren does the rest: index, list, editor and tree follow
    // from this one assignment.
    fName->SetValue(pName);
}

void tBrelmGlobalObject::TakeSentName(const QString &pName)
{
    // The comparison is with the expanded name. An object whose own name holds placeholders keeps
    // them as long as they expand to what was sent; comparing with Name() would overwrite them
    // with the expanded text.
    if (pName == ExpandedName())
        return;
    // Noted before SetName, while the object still carries its former name.
    if (tBrelmFile *site = BrelmFile(); site && site->CauseAndEffects())
        site->CauseAndEffects()->NoteNameGivenAnew(this);
    SetName(pName);
}

int tBrelmGlobalObject::IDValue() const
{
    // An ID that can't be read counts as 0, and the index files the object under 0 too.
    int id = 0;
    return fID->ReadValue(id) ? id : 0;
}

int tBrelmGlobalObject::VisibleID() const
{
    // A zero-based list stores one less than it shows: stored 0 is shown as 1, stored 7 as 8.
    // SetVisibleID is the reverse, so numbers from the user go through that pair and numbers from
    // a document go to fID directly.
    return IDValue() + (ZeroBased() ? 1 : 0);
}

void tBrelmGlobalObject::SetVisibleID(int pID)
{
    fID->SetValueAsInt(pID - (ZeroBased() ? 1 : 0));
}

void tBrelmGlobalObject::SetTyped(bool pName, const QString &pText)
{
    if (pName) {
        SetName(pText);
        return;
    }
    // Text that is no whole number leaves the ID as it was. " 12 " is taken as 12, which a
    // zero-based list stores as 11, while "12a" changes nothing. The legal range is not checked at
    // this point.
    bool ok = false;
    const int id = pText.trimmed().toInt(&ok);
    if (ok)
        SetVisibleID(id);
}

QString tBrelmGlobalObject::NameWithID() const
{
    return fID->Value() + QStringLiteral(" - ") + ExpandedName();
}

QString tBrelmGlobalObject::ListName() const
{
    return fListNameIncludesID ? NameWithID() : Name();
}

QString tBrelmGlobalObject::ExpandedName() const
{
    return ExpandText(Name());
}

QString tBrelmGlobalObject::ExpandedPagerText() const
{
    // Without a pager text of its own the object is paged by its name; either way placeholders are
    // expanded.
    return fPagerText->Value().isEmpty() ? ExpandedName() : ExpandText(fPagerText->Value());
}

tBrelmFile *tBrelmGlobalObject::BrelmFile() const
{
    return GetOwnerOfType<tBrelmFile>();
}

tBrelmGlobalArray *tBrelmGlobalObject::OwnerAsBrelmGlobalArray() const
{
    // Null when the owner is no such list. Callers must allow for that: the offsets then fall back
    // to 0 and the object counts as one-based.
    return dynamic_cast<tBrelmGlobalArray *>(Owner());
}

int tBrelmGlobalObject::ClassIDOffset() const
{
    const tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray();
    return list ? list->ClassIDOffset() : 0;
}

int tBrelmGlobalObject::TreeIDOffset() const
{
    const tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray();
    return list ? list->TreeIDOffset() : 0;
}

bool tBrelmGlobalObject::ZeroBased() const
{
    const tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray();
    return list && list->ZeroBased();
}

namespace {

tBrelmNode *NodeByNumber(const tBrelmGlobalObject *pObject, int pNodeNumber)
{
    const tBrelmFile *site = pObject->BrelmFile();
    // Node numbers start at 1 and places in the node list at 0, so number 1 is the node at place
    // 0. Without a site there is no node to give.
    return site ? site->NodeList()->GetNode(pNodeNumber - 1) : nullptr;
}

} // namespace

void tBrelmGlobalObject::RegisterNode(tBrelmNode *pNode)
{
    fNodesWhereUsed->RegisterNode(pNode);
}

void tBrelmGlobalObject::RegisterNode(int pNodeNumber)
{
    fNodesWhereUsed->RegisterNode(NodeByNumber(this, pNodeNumber));
}

void tBrelmGlobalObject::UnregisterNode(tBrelmNode *pNode)
{
    fNodesWhereUsed->UnregisterNode(pNode);
}

void tBrelmGlobalObject::UnregisterNode(int pNodeNumber)
{
    fNodesWhereUsed->UnregisterNode(NodeByNumber(this, pNodeNumber));
}

void tBrelmGlobalObject::RegisterAllNodes()
{
    const tBrelmFile *site = BrelmFile();
    if (!site)
        return;
    // Puts the registrations of all nodes into one undo step, so that they are taken back together
    // and not node by node.
    const tUndoGroup step(SiteUndoStep(this));
    for (int i = 0; i < site->NodeList()->NodeCount(); ++i)
        fNodesWhereUsed->RegisterNode(site->NodeList()->GetNode(i));
}

void tBrelmGlobalObject::UnregisterAllNodes()
{
    fNodesWhereUsed->UnregisterAllNodes();
}

bool tBrelmGlobalObject::ValidOnPanel(const tBrelmNode *pPanel) const
{
    return fNodesWhereUsed->ValidOnNode(pPanel);
}

bool tBrelmGlobalObject::ValidOnPanel(int pPosition) const
{
    // pPosition is a place in the node list, counted from 0. It is passed on unchanged, unlike the
    // node numbers that RegisterNode and UnregisterNode take, which start at 1.
    const tBrelmFile *site = BrelmFile();
    return site && fNodesWhereUsed->ValidOnNode(site->NodeList()->GetNode(pPosition));
}

bool tBrelmGlobalObject::ValidOnPanels(const QString &RestrictedList) const
{
    return fNodesWhereUsed->ValidOnNodes(RestrictedList);
}

// Notes which trigger a panel named, by ID, and leaves the search for the object to AfterLoad,
// when the input groups can be looked through. Calls with the same ID gather nodes, and another ID
// starts over: (5, A), (5, B) leaves 5 with A and B, and a following (6, C) leaves 6 with C alone.
// An ID below 1 means no trigger and takes effect at once.
void tBrelmGlobalObject::SetPendingDisablement(int pID, tBrelmNode *pNode)
{
    if (pID < 1) {
        fDisablementID = 0;
        fDisablementNodes.clear();
        fDisablementTrigger->SetGlobalObject(nullptr);
        return;
    }
    if (pID != fDisablementID)
        fDisablementNodes.clear();
    fDisablementID = pID;
    // Held as weak references, since a node may be gone by the time AfterLoad runs.
    if (pNode)
        fDisablementNodes.emplace_back(pNode);
    if (tKovFileProperty *file = OwnerFile()) {
        // Taken off before it is put on, so that several calls for one object don't leave several
        // entries.
        file->UnRegisterAfterLoadEntry(this);
        file->RegisterAfterLoadEntry(this);
    }
}

bool tBrelmGlobalObject::ValidWithObject(const tBrelmGlobalObject *pObject) const
{
    // The other object decides, not this one, and without a companion there is no restriction.
    return !pObject || pObject->AcceptsCompanion(this);
}

bool tBrelmGlobalObject::Visible() const
{
    // Inside a list an object is visible only while it is the active one; elsewhere the base class
    // decides.
    if (const tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray())
        return list->ActiveChildObjectIs(this);
    return tKovCompoundProperty::Visible();
}

QString tBrelmGlobalObject::DefaultName() const
{
    const tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray();
    if (!list || !list->Kind().DefaultNameWord)
        return QString();
    // The number is the object's place in the list, counted from 0, and not its ID: with the word
    // "Door", the object at place 3 is named "Door <3>" before translation. A kind without a word
    // gives an empty name, which Clear then leaves unset.
    return TranslateText(QString::fromLatin1(list->Kind().DefaultNameWord)) + QStringLiteral(" <") +
           QString::number(list->IndexOf(this)) + QLatin1Char('>');
}

void tBrelmGlobalObject::Clear()
{
    tKovCompoundProperty::Clear();
    if (const tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray()) {
        // Set after the base class has cleared the children, or the new ID would be lost. FreeID
        // gets this object so that its own number counts as free; its -1 for a full list becomes
        // 0.
        fID->SetValueAsInt(std::max(list->FreeID(this), 0));
        if (const QString name = DefaultName(); !name.isEmpty())
            fName->SetValue(name);
    }
}

void tBrelmGlobalObject::RemoveInterest()
{
    // The index holds plain pointers to the objects. It is dropped before this one leaves, or a
    // look-up could still hand it out.
    if (const tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray())
        list->DropIDIndex();
    tKovCompoundProperty::RemoveInterest();
}

void tBrelmGlobalObject::ReinstateInterest()
{
    // An object may come back in the middle of the list, while EnsureIDIndex can extend its count
    // only at the end, so a fresh count is needed.
    if (const tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray())
        list->DropIDIndex();
    tKovCompoundProperty::ReinstateInterest();
}

void tBrelmGlobalObject::AfterLoad()
{
    tKovCompoundProperty::AfterLoad();
    if (fDisablementID == 0)
        return;
    // Taken out before the early returns below, so that a second AfterLoad finds nothing pending
    // and leaves the trigger alone.
    const int id = std::exchange(fDisablementID, 0);
    const std::vector<TWeakRef<tBrelmNode>> named = std::exchange(fDisablementNodes, {});
    // The trigger a panel was sent comes back with its number: it stays, whatever panels it
    // is valid on.
    if (const tBrelmGlobalObject *trigger = fDisablementTrigger->GlobalObject(); trigger && trigger->IDValue() == id)
        return;
    const tBrelmFile *site = BrelmFile();
    auto *groups = site ? dynamic_cast<tBrelmGlobalArray *>(site->Member(sm_InputGroups)) : nullptr;
    if (!groups)
        return;
    std::vector<tBrelmNode *> nodes;
    // Nodes that have gone since they were noted are skipped; if none is left, no group can be
    // found or made and the trigger is cleared at the end.
    for (const TWeakRef<tBrelmNode> &node : named)
        if (node.Get())
            nodes.push_back(node.Get());
    tBrelmGlobalObject *trigger = nullptr;
    // The nodes form the outer loop, so a group valid on the first named node wins over one that
    // stands earlier in the list but fits just a later node.
    for (size_t n = 0; n < nodes.size() && !trigger; ++n)
        for (int i = 0; i < groups->Count() && !trigger; ++i)
            if (tBrelmGlobalObject *group = groups->GetGlobalObject(i);
                group->IDValue() == id && group->ValidOnPanel(nodes[n]))
                trigger = group;
    // None: one is made on the nodes that named it, and no other panel is sent it.
    if (!trigger && !nodes.empty())
        if ((trigger = groups->FindOrCreate(id, TranslatePlaceholder(QStringLiteral("Disablement")), false, nodes[0])))
            for (tBrelmNode *node : nodes)
                trigger->RegisterNode(node);
    // Also reached with null, when FindOrCreate refuses an illegal ID or a full list; a trigger
    // with another number is then removed.
    fDisablementTrigger->SetGlobalObject(trigger);
}

// ---------------------------------------------------------------------------------
// tBrelmGlobalArray: constants, look-ups, registration

tBrelmGlobalArray::tBrelmGlobalArray(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                                     const tKovBasePropertyClass *pArrayClass, const tBrelmGlobalListKind &pKind)
    : tKovObjectArray(pPropertyName, pOwner, pArrayClass), fKind(pKind)
{
    SetClearRemovesChildren(true);
}

tBrelmGlobalArray::tBrelmGlobalArray(const QString &pPropertyName, const QString &pIndex,
                                     tKovCompoundProperty *pOwner, const tKovBasePropertyClass *pArrayClass,
                                     const tBrelmGlobalListKind &pKind)
    : tKovObjectArray(pPropertyName, pIndex, pOwner, pArrayClass), fKind(pKind)
{
    SetClearRemovesChildren(true);
}

tBrelmGlobalArray::~tBrelmGlobalArray()
{
    // Done here and not left to the base class, whose destructor runs when this class's members
    // are already gone.
    ReleaseEditorControls();
}

int tBrelmGlobalArray::MinLegalAddress() const
{
    return fKind.MinLegalAddress;
}

int tBrelmGlobalArray::MaxLegalAddress() const
{
    // A limit from the program's definitions goes before the fixed one of the kind, which serves
    // when the kind names no such limit or the definitions can't be reached.
    if (fKind.MaxLegalFromDefinitions)
        if (const tSkelt4PgmCfg *cfg = PgmCfg())
            return (cfg->*fKind.MaxLegalFromDefinitions)();
    return fKind.MaxLegalAddress;
}

int tBrelmGlobalArray::UpperLegalAddress() const
{
    const int max = MaxLegalAddress();
    // A maximum of 0 means that the kind sets no upper limit; the highest number a tRVXList can
    // hold then bounds the IDs.
    return max == 0 ? tRVXList::MaxMember : max;
}

bool tBrelmGlobalArray::LegalID(int pID) const
{
    return pID >= MinLegalAddress() && pID <= UpperLegalAddress();
}

// The number of objects a read may bring. An ID can be used anew on each panel, so it is the count
// of legal IDs times the count of panels: IDs 1 to 100 on 4 panels allow 400. The product is
// formed in 64 bits because both factors may be large, and the outcome is at least 1.
int tBrelmGlobalArray::ObjectCap() const
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    const qint64 ids = qint64(UpperLegalAddress()) - std::max(MinLegalAddress(), 0) + 1;
    const qint64 panels = std::max(cfg ? cfg->MaxPanelsInSystem() : 1, 1);
    // A document holds no more items than its "Max" line may name.
    return int(std::clamp<qint64>(ids * panels, 1, qint64(MaxLimit()) + 1));
}

QString tBrelmGlobalArray::SelectFromListCaption() const
{
    return QString::fromLatin1(fKind.SelectFromListCaption);
}

int tBrelmGlobalArray::MaxNameLength() const
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    // Gives 0 when the kind has no such limit or the definitions can't be reached.
    return fKind.MaxNameLength && cfg ? (cfg->*fKind.MaxNameLength)() : 0;
}

tBrelmFile *tBrelmGlobalArray::BrelmFile() const
{
    return GetOwnerOfType<tBrelmFile>();
}

tBrelmGlobalObject *tBrelmGlobalArray::GetGlobalObject(int i) const
{
    return dynamic_cast<tBrelmGlobalObject *>(GetItem(i));
}

// ---------------------------------------------------------------------------------
// The ID index

void tBrelmGlobalArray::CountID(tBrelmGlobalObject *pObject, int pPlace) const
{
    // What the object is counted under is stored in the object itself. UncountID and
    // IndexNameChange run after the value has changed and could not find the old entry otherwise.
    const int id = pObject->IDValue();
    pObject->fIndexedID = id;
    pObject->fIndexedPlace = pPlace;
    pObject->fIndexGeneration = fIndexGeneration;
    // Kept in list order: an object counted at the end (the usual case) is appended.
    std::vector<tBrelmGlobalObject *> &objects = fIDs[id].Objects;
    // With places 0, 4 and 9 under one ID, an object at place 5 goes in before the 9. ObjectWithID
    // relies on this order to give the first in the list.
    const auto at = std::upper_bound(objects.begin(), objects.end(), pPlace,
                                     [](int pAt, const tBrelmGlobalObject *pOther) { return pAt < pOther->fIndexedPlace; });
    objects.insert(at, pObject);
    pObject->fIndexedNameKey = GlobalNameKey(pObject->Name());
    ++fNameKeys[pObject->fIndexedNameKey];
}

void tBrelmGlobalArray::UncountID(const tBrelmGlobalObject *pObject) const
{
    // The ID it was counted under, which by now may differ from IDValue.
    const int id = pObject->fIndexedID;
    const auto entry = fIDs.find(id);
    if (entry == fIDs.end())
        return;
    std::vector<tBrelmGlobalObject *> &objects = entry->second.Objects;
    objects.erase(std::remove(objects.begin(), objects.end(), pObject), objects.end());
    if (objects.empty()) {
        fIDs.erase(entry);
        // Keeps the rule that FreeID builds on, that the IDs below fFreeFrom are held. If it stood
        // at 8 and the last holder of 3 goes, the search must start again at 3.
        fFreeFrom = std::min(fFreeFrom, id);
    }
}

namespace {
// Generations of every list's index are drawn from one sequence, so that an object counted
// by one index never passes for one counted by another.
int gIndexGenerations = 0;
} // namespace

// Brings the index up to date and must run before fIDs or fNameKeys is used for a look-up. A
// negative fIndexedCount means that there is no index. The check looks at the count and the last
// object alone, which keeps it cheap, so a change that leaves both as they were, such as a sort or
// an exchange in the middle, has to call DropIDIndex.
void tBrelmGlobalArray::EnsureIDIndex() const
{
    const int count = Count();
    // Objects added at the end since the last count are counted on; after anything else the
    // list is counted afresh. The object last counted must still be there: a read frees the
    // whole list without a word to it, and a new object may take the freed one's address, so
    // it must also carry this index's generation.
    const auto stillLast = [this] {
        const tKovBaseProperty *last = Children()->GetItem(fIndexedCount - 1);
        const auto *object = dynamic_cast<const tBrelmGlobalObject *>(last);
        // A last item of another type carries no generation; for it the pointer has to do.
        return last == fLastIndexed && (!object || object->fIndexGeneration == fIndexGeneration);
    };
    // With 5 counted and 7 now present, an unchanged fifth object means that just places 5 and 6
    // are counted on. The test for 0 comes before stillLast, which would otherwise ask for the
    // item at place -1.
    const bool extends = fIndexedCount >= 0 && count >= fIndexedCount && (fIndexedCount == 0 || stillLast());
    if (extends && count == fIndexedCount)
        return;
    int from = fIndexedCount;
    if (!extends) {
        fIDs.clear();
        fNameKeys.clear();
        // A new generation disowns what earlier counts stored in the objects, so there is no need
        // to visit them to reset it.
        fIndexGeneration = ++gIndexGenerations;
        // Nothing is held yet, so the search for a free ID starts at the lowest legal one, and
        // never below 0.
        fFreeFrom = std::max(MinLegalAddress(), 0);
        from = 0;
    }
    for (int i = from; i < count; ++i)
        if (auto *object = dynamic_cast<tBrelmGlobalObject *>(Children()->GetItem(i)))
            CountID(object, i);
    fIndexedCount = count;
    fLastIndexed = count > 0 ? Children()->GetItem(count - 1) : nullptr;
}

void tBrelmGlobalArray::IndexIDChange(tBrelmGlobalObject *pObject) const
{
    // An object not counted yet is counted with its ID of then.
    if (fIndexedCount < 0 || pObject->fIndexGeneration != fIndexGeneration)
        return;
    const int id = pObject->IDValue();
    if (id == pObject->fIndexedID)
        return;
    // Both removals must come before CountID, which overwrites the stored ID and name key that
    // they go by.
    UncountID(pObject);
    // CountID counts the name again. Without this step it would stand twice and the object would
    // pass for a duplicate of itself.
    UncountName(pObject->fIndexedNameKey);
    pObject->fIndexGeneration = -1;
    CountID(pObject, pObject->fIndexedPlace);
}

void tBrelmGlobalArray::UncountName(const QString &pKey) const
{
    const auto entry = fNameKeys.find(pKey);
    // A key goes when its last holder does, so the table doesn't gather names no longer in use.
    if (entry != fNameKeys.end() && --entry.value() <= 0)
        fNameKeys.erase(entry);
}

void tBrelmGlobalArray::IndexNameChange(tBrelmGlobalObject *pObject) const
{
    if (fIndexedCount < 0 || pObject->fIndexGeneration != fIndexGeneration)
        return;
    QString key = GlobalNameKey(pObject->Name());
    // A change from "Door" to "DOOR" keeps the key, so the counts stay as they are.
    if (key == pObject->fIndexedNameKey)
        return;
    UncountName(pObject->fIndexedNameKey);
    ++fNameKeys[key];
    // Moved only after it has been counted, since the move may leave key empty.
    pObject->fIndexedNameKey = std::move(key);
}

int tBrelmGlobalArray::IDCount(int pID) const
{
    EnsureIDIndex();
    const auto entry = fIDs.find(pID);
    return entry == fIDs.end() ? 0 : int(entry->second.Objects.size());
}

// Gives a copy, so a caller may rename or renumber the objects while going through it, although
// that changes the index underneath.
std::vector<tBrelmGlobalObject *> tBrelmGlobalArray::ObjectsWithID(int pID) const
{
    EnsureIDIndex();
    const auto entry = fIDs.find(pID);
    return entry == fIDs.end() ? std::vector<tBrelmGlobalObject *>() : entry->second.Objects;
}

tBrelmGlobalObject *tBrelmGlobalArray::ObjectWithID(int pID) const
{
    const std::vector<tBrelmGlobalObject *> objects = ObjectsWithID(pID);
    // The first in list order, whatever nodes it is used on. Where the same ID may stand on
    // several panels, FindOrCreate with its nodes is the narrower question.
    return objects.empty() ? nullptr : objects.front();
}

tBrelmGlobalObject *tBrelmGlobalArray::ObjectWithName(const QString &pName) const
{
    // Compares exactly, including case, so it can't use the index, whose keys fold A to Z. It
    // passes over the list on each call.
    for (int i = 0; i < Count(); ++i)
        if (tBrelmGlobalObject *object = GetGlobalObject(i); object && object->Name() == pName)
            return object;
    return nullptr;
}

namespace {

template <class U>
tBrelmGlobalObject *FindOrCreateWhere(tBrelmGlobalArray &pList, int pID, const QString &pName, bool pOverideName,
                                      U pUsed, const QList<tBrelmNode *> &pNodes)
{
    // Several objects may share the ID, so pUsed picks the one that belongs to the nodes in
    // question. An object found here is returned even if its ID is illegal; the range and the room
    // matter just for making a new one.
    for (tBrelmGlobalObject *object : pList.ObjectsWithID(pID)) {
        if (!pUsed(object))
            continue;
        // An empty name does not wipe out the one the object has, even when overriding is asked
        // for.
        if (pOverideName && !pName.isEmpty())
            object->TakeSentName(pName);
        return object;
    }
    // An import makes objects only with legal IDs, and only for the panels that named them.
    if (!pList.LegalID(pID) || !pList.RoomForImported())
        return nullptr;
    tBrelmGlobalObject *made = pList.AddImportedObject(pName, pID);
    // AddImportedObject leaves the object on no panel, so these registrations are the ones it
    // starts with.
    for (tBrelmNode *node : pNodes)
        made->RegisterNode(node);
    return made;
}

} // namespace

tBrelmGlobalObject *tBrelmGlobalArray::FindOrCreate(int pID, const QString &pName, bool pOverideName,
                                                    tBrelmNode *pNode)
{
    // Without a node the list stays empty, and an object made here is registered nowhere.
    QList<tBrelmNode *> nodes;
    if (pNode)
        nodes.append(pNode);
    return FindOrCreateWhere(
        *this, pID, pName, pOverideName,
        [pNode](const tBrelmGlobalObject *pObject) { return pObject->NodesWhereUsed()->UsedByNode(pNode); }, nodes);
}

// The same search for several nodes, given as texts of their IDs; entries before pStartIndex are
// left out. Texts that are no number, or that name no node of the site, are skipped rather than
// refused.
tBrelmGlobalObject *tBrelmGlobalArray::FindOrCreate(int pID, const QString &pName, bool pOverideName,
                                                    const QStringList &pNodes, int pStartIndex)
{
    QList<tBrelmNode *> nodes;
    if (const tBrelmFile *site = BrelmFile())
        for (int i = std::max(pStartIndex, 0); i < pNodes.size(); ++i) {
            // toInt gives 0 for a text that is no number. The look-up has then been made with 0,
            // and ok, tested after it, discards whatever it found.
            bool ok = false;
            if (tBrelmNode *node = site->NodeList()->NodeWithID(pNodes[i].toInt(&ok)); ok && node)
                nodes.append(node);
        }
    return FindOrCreateWhere(
        *this, pID, pName, pOverideName,
        [&](const tBrelmGlobalObject *pObject) { return pObject->NodesWhereUsed()->UsedByNode(pNodes, pStartIndex); },
        nodes);
}

// Finds a legal ID that no object but pExcept holds, or -1 when there is none. fFreeFrom remembers
// how far the search has come, so filling a list doesn't start from the bottom for each object.
int tBrelmGlobalArray::FreeID(const tBrelmGlobalObject *pExcept) const
{
    EnsureIDIndex();
    const int lower = std::max(MinLegalAddress(), 0);
    const int upper = UpperLegalAddress();
    // pExcept's own ID is free when no other object holds it.
    const bool counted = pExcept && pExcept->Owner() == this && pExcept->fIndexGeneration == fIndexGeneration;
    // One below the lowest legal ID is never searched for, so for an object that isn't counted
    // nothing is taken off.
    const int own = counted ? pExcept->fIndexedID : lower - 1;
    const auto heldByOthers = [&](int pID) {
        const auto entry = fIDs.find(pID);
        const int count = entry == fIDs.end() ? 0 : int(entry->second.Objects.size());
        return count - (pID == own ? 1 : 0) > 0;
    };
    // UncountID may have moved it down to an illegal ID that was given up, from which the search
    // must not start.
    fFreeFrom = std::max(fFreeFrom, lower);
    // With 1 to 5 held and fFreeFrom at 6, an object holding 3 alone keeps 3. If a second object
    // also holds 3, the answer is 6.
    if (own >= lower && own < fFreeFrom && own <= upper && !heldByOthers(own))
        return own;
    // Every ID below fFreeFrom is held: the search goes on from there.
    for (; fFreeFrom <= upper; ++fFreeFrom)
        if (!heldByOthers(fFreeFrom))
            return fFreeFrom;
    return -1;
}

int tBrelmGlobalArray::NextFreeID() const
{
    // A full list also gives 0, which in a zero-based list is a legal ID. FreeIDLeft tells the two
    // apart.
    return std::max(FreeID(nullptr), 0);
}

bool tBrelmGlobalArray::FreeIDLeft() const
{
    return FreeID(nullptr) >= 0;
}

bool tBrelmGlobalArray::DuplicateName(const tBrelmGlobalObject *pGlobalObject) const
{
    EnsureIDIndex();
    const QString key = GlobalNameKey(pGlobalObject->Name());
    // The object's own entry is taken off only if it was counted under this very key. An object
    // from outside the list is thus a duplicate as soon as one in the list bears the name, one
    // inside it when there are two.
    const bool counted = pGlobalObject->Owner() == this && pGlobalObject->fIndexGeneration == fIndexGeneration &&
                         pGlobalObject->fIndexedNameKey == key;
    return fNameKeys.value(key) - (counted ? 1 : 0) > 0;
}

bool tBrelmGlobalArray::DuplicateID(const tBrelmGlobalObject *pGlobalObject) const
{
    const int id = pGlobalObject->IDValue();
    // With fewer than two holders there is nothing to compare, which spares the copy of the
    // objects in the usual case.
    if (IDCount(id) < 2)
        return false;
    // Equal IDs clash only on a common node: ID 5 on panel 1 and another ID 5 on panel 2 may stand
    // side by side.
    for (const tBrelmGlobalObject *other : ObjectsWithID(id))
        if (other != pGlobalObject && other->NodesWhereUsed()->SharesNodes(pGlobalObject->NodesWhereUsed()))
            return true;
    return false;
}

bool tBrelmGlobalArray::IllegalID(const tBrelmGlobalObject *pGlobalObject) const
{
    const int id = pGlobalObject->IDValue();
    return id < MinLegalAddress() || id > UpperLegalAddress();
}

void tBrelmGlobalArray::RegisterNode(tBrelmNode *pNode)
{
    for (int i = 0; i < Count(); ++i)
        GetGlobalObject(i)->RegisterNode(pNode);
}

void tBrelmGlobalArray::UnregisterNode(tBrelmNode *pNode)
{
    for (int i = 0; i < Count(); ++i)
        GetGlobalObject(i)->UnregisterNode(pNode);
}

// ---------------------------------------------------------------------------------
// Selection

void tBrelmGlobalArray::BuildListOf(TStringList &pList, bool pIncludeNew, tKovBaseProperty *pRestrictToObject,
                                    const std::function<bool(const tBrelmGlobalObject *)> &pValid)
{
    pList.Clear();
    // The entry for a new object carries null, which is how it differs from the entries of the
    // list.
    if (pIncludeNew)
        pList.Add(TranslatePlaceholder(QStringLiteral("New")), nullptr);
    // Null when there is no restriction or it is of another type; ValidWithObject then lets the
    // object through.
    const auto *restriction = dynamic_cast<const tBrelmGlobalObject *>(pRestrictToObject);
    for (int i = 0; i < Count(); ++i) {
        tBrelmGlobalObject *object = GetGlobalObject(i);
        if (pValid(object) && object->ValidWithObject(restriction))
            pList.Add(object->ListName(), object);
    }
}

void tBrelmGlobalArray::BuildList(TStringList &pList, bool pIncludeNew, const QString &pRestrictToPanels,
                                  tKovBaseProperty *pRestrictToObject)
{
    BuildListOf(pList, pIncludeNew, pRestrictToObject, [&](const tBrelmGlobalObject *pObject) {
        return pObject->ValidOnPanels(pRestrictToPanels);
    });
}

void tBrelmGlobalArray::BuildList(TStringList &pList, bool pIncludeNew, tBrelmNode *pRestrictToPanel,
                                  tKovBaseProperty *pRestrictToObject)
{
    BuildListOf(pList, pIncludeNew, pRestrictToObject,
                [&](const tBrelmGlobalObject *pObject) { return pObject->ValidOnPanel(pRestrictToPanel); });
}

bool tBrelmGlobalArray::HoldsObject(const TObject *pObject) const
{
    const auto *property = dynamic_cast<const tKovBaseProperty *>(pObject);
    // Takes both the owner link and a place among the children, since the pointer may come from
    // elsewhere, as from a dialog's entries.
    return property && property->Owner() == this && IndexOf(property) >= 0;
}

namespace {

// Runs the selection dialog over one list: its list filled by pFill, creation through the
// list when allowed; the dialog lets go of the list on every path.
tBrelmGlobalObject *RunSelection(tBrelmGlobalArray &pList, bool pAllowCreate, tBrelmGlobalObject *CurrObject,
                                 const std::function<void(TStringList &)> &pFill)
{
    TFormSelectGlobalObject &dialog = FormSelectGlobalObject();
    struct tDone {
        TFormSelectGlobalObject &dialog;
        // The handler set below refers to pList, while the dialog lives on after this call. A
        // destructor resets it even when Execute or the handler throws.
        ~tDone() { dialog.SetOnAddObject({}); }
    } done{dialog};
    // The dialog is shared between calls, so what an earlier selection left is removed before the
    // new entries go in.
    dialog.SetOnChangeTab({});
    dialog.ClearTabs();
    dialog.Clear();
    TStringList entries;
    pFill(entries);
    for (int i = 0; i < entries.Count(); ++i)
        dialog.AddObject(entries.Strings(i), entries.Objects(i));
    if (pAllowCreate)
        dialog.SetOnAddObject([&pList](const QString &pNewName, TObject *&pNewObject) {
            return pList.AddNewObject(pNewName, pNewObject);
        });
    else
        dialog.SetOnAddObject({});
    // Gives null when the dialog returns no object of this type, so callers must expect it.
    return dynamic_cast<tBrelmGlobalObject *>(dialog.Execute(CurrObject, pList.SelectFromListCaption()));
}

} // namespace

tBrelmGlobalObject *tBrelmGlobalArray::SelectFromList(bool pAllowCreate, tBrelmGlobalObject *CurrObject,
                                                      const QString &RestrictToPanels,
                                                      tBrelmGlobalObject *RestrictToObject)
{
    // The restriction is in force while the dialog is open and is then put back to its former
    // value, also after an exception. A selection opened from within another thus doesn't disturb
    // it.
    const QScopedValueRollback<TWeakRef<tBrelmGlobalObject>> restriction(
        fRestrictionObject, TWeakRef<tBrelmGlobalObject>(RestrictToObject));
    return RunSelection(*this, pAllowCreate, CurrObject, [&](TStringList &pEntries) {
        BuildList(pEntries, false, RestrictToPanels, RestrictToObject);
    });
}

tBrelmGlobalObject *tBrelmGlobalArray::SelectFromList(bool pAllowCreate, tBrelmGlobalObject *CurrObject,
                                                      tBrelmNode *RestrictToPanel)
{
    return RunSelection(*this, pAllowCreate, CurrObject, [&](TStringList &pEntries) {
        BuildList(pEntries, false, RestrictToPanel, nullptr);
    });
}

// ---------------------------------------------------------------------------------
// Active object, order, additions

tBrelmGlobalObject *tBrelmGlobalArray::ActiveChildObject() const
{
    return GetGlobalObject(ActiveChild());
}

void tBrelmGlobalArray::SetActiveChildObject(tBrelmGlobalObject *pObject)
{
    // Null, or -1 as the place, means that no object is active.
    SetActiveChild(pObject ? IndexOf(pObject) : -1);
    MarkOnlyActiveRow();
}

namespace {

// Locked objects stay at the top in their order: their position is what marks them locked
// when the document is read again.
bool LockedFirst(const tKovBaseProperty *pLeft, const tKovBaseProperty *pRight, bool &pBefore)
{
    const bool leftLocked = !static_cast<const tBrelmGlobalObject *>(pLeft)->Editable();
    const bool rightLocked = !static_cast<const tBrelmGlobalObject *>(pRight)->Editable();
    pBefore = leftLocked && !rightLocked;
    // True says that the locks settle the order and pBefore is the answer. For two locked objects
    // pBefore is false both ways, so they compare as equal and their order rests on the sort
    // keeping equal items in place.
    return leftLocked || rightLocked;
}

} // namespace

void tBrelmGlobalArray::SortByName()
{
    Children()->Sort([](const tKovBaseProperty *pLeft, const tKovBaseProperty *pRight) {
        if (bool before = false; LockedFirst(pLeft, pRight, before))
            return before;
        const auto *left = static_cast<const tBrelmGlobalObject *>(pLeft);
        const auto *right = static_cast<const tBrelmGlobalObject *>(pRight);
        return left->Name().compare(right->Name(), Qt::CaseInsensitive) < 0;
    });
    Reindex();
    // Needed because the last object may be the same after the sort. EnsureIDIndex would then take
    // the index for current, although the places stored in it are old.
    DropIDIndex();
}

void tBrelmGlobalArray::SortByID()
{
    Children()->Sort([](const tKovBaseProperty *pLeft, const tKovBaseProperty *pRight) {
        if (bool before = false; LockedFirst(pLeft, pRight, before))
            return before;
        return static_cast<const tBrelmGlobalObject *>(pLeft)->IDValue() <
               static_cast<const tBrelmGlobalObject *>(pRight)->IDValue();
    });
    Reindex();
    // Dropped for the same reason as after a sort by name.
    DropIDIndex();
}

tBrelmGlobalObject *tBrelmGlobalArray::NewObject(bool pOnEveryPanel)
{
    // Max is the last place and not the count, so raising it by one makes the object, which is
    // then found at the new Max.
    SetMax(Max() + 1);
    tBrelmGlobalObject *object = GetGlobalObject(Max());
    if (pOnEveryPanel)
        object->RegisterAllNodes();
    return object;
}

void tBrelmGlobalArray::ObjectAdded()
{
    // A block addition shows the grid once, when the block is complete; a deferred grid
    // when its work is over.
    if (!BlockAddActive() && !DeferGrid())
        ShowEditors();
}

int tBrelmGlobalArray::AddObject(const QString &pName, bool pNameLoadable)
{
    int index = -1;
    {
        // The inner block ends the undo step before ObjectAdded shows the grid, so that the step
        // holds the making of the object and nothing of the display.
        const tUndoGroup step(SiteUndoStep(this));
        tBrelmGlobalObject *object = NewObject();
        // With an empty name the object keeps the one it got when it was made.
        if (!pName.isEmpty())
            object->SetName(pName);
        object->NameProperty()->SetLoadable(pNameLoadable);
        index = IndexOf(object);
    }
    ObjectAdded();
    return index;
}

tBrelmGlobalObject *tBrelmGlobalArray::AddImportedObject(const QString &pName, int pID)
{
    tBrelmGlobalObject *object = nullptr;
    {
        const tUndoGroup step(SiteUndoStep(this));
        // Made on no panel: registering every panel only to take each off again costs a
        // pass over the node list for every object a share set makes.
        object = NewObject(false);
        if (!pName.isEmpty())
            object->SetName(pName);
        object->NameProperty()->SetLoadable(true);
        // pID is the stored number, as a document gives it. In a zero-based list 0 is the first,
        // and no step from the visible number is taken.
        object->ID()->SetValueAsInt(pID);
    }
    ObjectAdded();
    tBroughtObjects::Note(object);
    return object;
}

// Adds an object for the user. The checks throw before anything is made, so a refused name or a
// full list leaves the document unchanged and pNewObject null. False means that the user may not
// add to this list at all.
bool tBrelmGlobalArray::AddNewObject(const QString &pNewName, TObject *&pNewObject)
{
    pNewObject = nullptr;
    if (!UserCanAddObjects())
        return false;
    CheckNewName(pNewName);
    CheckRoomFor(1);
    {
        const tUndoGroup step(SiteUndoStep(this));
        tBrelmGlobalObject *object = NewObject();
        object->SetName(pNewName);
        pNewObject = object;
    }
    // During a block addition the display waits until the block is complete, as in ObjectAdded.
    if (!BlockAddActive()) {
        if (fEditorFrame)
            fEditorFrame->ShowFirstPage();
        ShowEditors();
        UpdateEditors();
    }
    return true;
}

void tBrelmGlobalArray::SetBlockAddActive(bool pActive)
{
    // A count and not a flag, so blocks may lie within each other. Each call with true needs one
    // with false, or the grid is no longer shown on additions.
    fBlockAddActiveCount += pActive ? 1 : -1;
}

void tBrelmGlobalArray::CheckRoomFor(int pNewObjects) const
{
    if (!ZeroBased())
        return; // a one-based list gives a new object the illegal ID 0, which its grid marks
    // A set, because several objects may hold the same ID. With legal IDs 0 to 3 and 0, 1 and 1
    // held, 2 and 3 are free: there is room for two new objects, and asking for three throws.
    tRVXList taken;
    for (int i = 0; i < Count(); ++i)
        taken.Include(GetGlobalObject(i)->IDValue());
    int free = 0;
    for (int id = std::max(MinLegalAddress(), 0); id <= UpperLegalAddress() && free < pNewObjects; ++id)
        if (!taken.Contains(id))
            ++free;
    if (free < pNewObjects)
        throw EKovError(Translate(QStringLiteral("No free ID left in the list")));
}

void tBrelmGlobalArray::CheckNewName(const QString &pName) const
{
    // A name is stored in a quoted field, where a double quote inside it would be taken for the
    // end.
    if (!FitsQuotedField(pName))
        throw EKovError(Translate(QStringLiteral("Double quote not allowed in name")) + QStringLiteral(": ") + pName);
}

void tBrelmGlobalArray::CheckTyped(bool pName, const QString &pText, bool pNewObject) const
{
    if (pName)
        CheckNewName(pText);
    // A new object needs a free ID whether its name or its number was typed. The number itself is
    // not judged here.
    if (pNewObject)
        CheckRoomFor(1);
}

// ---------------------------------------------------------------------------------
// Overrides

void tBrelmGlobalArray::RefreshEditor()
{
    // A read changes the list many times over; AfterLoad brings the editor up to date once it is
    // over.
    if (LoadingFromFile())
        return;
    tKovObjectArray::RefreshEditor();
    ShowActiveRow();
}

void tBrelmGlobalArray::ApplyActiveChild(int pIndex)
{
    // Released while the former object is still the active one. After the base class has switched,
    // BindEditedObject takes up the new one, so the order of these calls matters.
    ReleaseEditedObject();
    tKovObjectArray::ApplyActiveChild(pIndex);
    BindEditedObject();
    ShowActiveRow();
}

void tBrelmGlobalArray::Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    // Dropped on both sides of the step: before it, so that look-ups made on the way don't use the
    // old index, and after it, because such a look-up may have counted the list when it was half
    // restored. Redo does the same.
    DropIDIndex();
    tKovObjectArray::Undo(pUndoAction, pUndoString);
    DropIDIndex();
}

void tBrelmGlobalArray::Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    DropIDIndex();
    tKovObjectArray::Redo(pUndoAction, pUndoString);
    DropIDIndex();
}

bool tBrelmGlobalArray::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                             tErrorList *pErrors)
{
    // Reset before the base class reads the children, as they report their illegal IDs from within
    // that call.
    fIllegalIDsRead = 0;
    const bool result = tKovObjectArray::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    // Asked for whatever the result, so that the editor and the summed-up errors are also seen to
    // after a read that failed.
    if (tKovFileProperty *file = OwnerFile())
        file->RegisterAfterLoadEntry(this);
    return result;
}

namespace {
// A few objects of illegal ID are named; a document full of them is summed up.
constexpr int cIllegalIDsNamed = 10;
} // namespace

void tBrelmGlobalArray::ReportIllegalIDRead(const tBrelmGlobalObject *pObject, tErrorList *pErrors, int pLine)
{
    // The order of the tests matters: the count goes up only for an illegal ID that could be
    // reported. It runs on past the limit, so that with 13 illegal IDs 10 are named and AfterLoad
    // reports 3 more.
    if (!pErrors || LegalID(pObject->IDValue()) || ++fIllegalIDsRead > cIllegalIDsNamed)
        return;
    pErrors->Add(es_Error, pLine, 0,
                 Translate(QStringLiteral("Illegal ID")) + QLatin1Char(' ') + QString::number(pObject->VisibleID()) +
                     QStringLiteral(" - ") + pObject->Name(),
                 const_cast<tBrelmGlobalObject *>(pObject));
}

// Keeps a document from making more objects than ObjectCap allows. M is the last place: with a cap
// of 400, 399 passes, while 400 is reported as 401 > 400 and cut to 399. Outside a read the value
// goes through as it is.
void tBrelmGlobalArray::SetMax(int M)
{
    if (LoadingFromFile() && M >= ObjectCap()) {
        if (tKovFileProperty *file = OwnerFile())
            file->AddError(es_Error, 0, 0,
                           Translate(QStringLiteral("Too many objects")) + QStringLiteral(" \"") + PropertyName() +
                               QStringLiteral("\" - ") + QString::number(M + 1) + QStringLiteral(" > ") +
                               QString::number(ObjectCap()),
                           this);
        M = ObjectCap() - 1;
    }
    tKovObjectArray::SetMax(M);
}

void tBrelmGlobalArray::AfterLoad()
{
    tKovObjectArray::AfterLoad();
    // Fetched and reset in one step, so that a later AfterLoad doesn't report the same IDs again.
    if (const int illegal = std::exchange(fIllegalIDsRead, 0); illegal > cIllegalIDsNamed)
        if (tKovFileProperty *file = LoadingFromFile() ? OwnerFile() : nullptr)
            file->AddError(es_Error, 0, 0,
                           Translate(QStringLiteral("Illegal ID")) + QStringLiteral(" - ") +
                               QString::number(illegal - cIllegalIDsNamed) + QLatin1Char(' ') +
                               Translate(QStringLiteral("more")),
                           this);
    // A grid that was not kept up during the read is shown now, before the edited object and the
    // active row are set on it.
    if (fGridBehind)
        ShowEditors();
    // Bound afresh because a read replaces the objects, and the one under edit may no longer be
    // the active one.
    ReleaseEditedObject();
    BindEditedObject();
    ShowActiveRow();
}
