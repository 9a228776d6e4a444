/*
 * Keeps a reference to another property in three forms: a weak pointer in memory, a name in the
 * file and a list position in the undo records. Load and paste only register for AfterLoad, which
 * looks the name up in the destination list; saving and copying refresh the name from the target.
 * A change of target goes through SetDestinationObject, which moves the watch from the old target
 * to the new one and records the step. Undo and Redo replay through it too.
 */
#include "Lib/Property/PointerProperty.h"

#include "Lib/Property/ChangeCount.h"
#include "Lib/Property/CompoundProperty.h"
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/KovParse.h"
#include "Lib/Property/ObjectPool.h"
#include "Lib/Property/TextFile.h"
#include "Lib/Property/UndoNesting.h"

// ListHasOwner tells a list that never had an owner from one whose owner has been freed, since
// ListOwner is null in both cases.
struct tKovPointer::Side : ObjectPool::tPooled {
    tKovPropertyList *List = nullptr;
    TWeakRef<tKovCompoundProperty> ListOwner;
    bool ListHasOwner = false;
    tCheckPointerValid OnCheckPointerValid;
};

void tKovPointer::SideDeleter::operator()(Side *pSide) const
{
    delete pSide;
}

void tKovPointer::PlaceList(tKovPropertyList *pList)
{
    if (!pList)
        return;
    Side &side = fSide.Make();
    side.List = pList;
    side.ListOwner = TWeakRef<tKovCompoundProperty>(pList->Owner());
    side.ListHasOwner = pList->Owner() != nullptr;
}

tKovPointer::tKovPointer(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                         tKovPropertyList *pDestinationList)
    : tKovBaseProperty(pPropertyName, pOwner)
{
    PlaceList(pDestinationList);
}

tKovPointer::tKovPointer(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                         tKovPropertyList *pDestinationList)
    : tKovBaseProperty(pPropertyName, pIndex, pOwner)
{
    PlaceList(pDestinationList);
}

tKovPointer::~tKovPointer()
{
    // The place is gone with this part: the object it holds must not list this reference.
    LetGoOfWatched(fWatched);
}

tKovPropertyList *tKovPointer::DestinationList() const
{
    const Side *side = fSide.Get();
    if (!side)
        return nullptr;
    // The list lives in its owner: once the owner is gone, so is the list.
    if (side->ListHasOwner && !side->ListOwner.Get())
        return nullptr;
    return side->List;
}

const tCheckPointerValid &tKovPointer::OnCheckPointerValid() const
{
    static const tCheckPointerValid none;
    return fSide ? fSide->OnCheckPointerValid : none;
}

void tKovPointer::SetOnCheckPointerValid(tCheckPointerValid pHandler)
{
    // An empty handler never causes a block to be made; it only clears the handler of a block that
    // exists already.
    if (pHandler || fSide)
        fSide.Make().OnCheckPointerValid = std::move(pHandler);
}

void tKovPointer::CheckValid(bool &pValid)
{
    if (fSide && fSide->OnCheckPointerValid)
        fSide->OnCheckPointerValid(this, pValid);
}

bool tKovPointer::TearingDown() const
{
    // The walk starts at this reference and goes up through its owners, so the freeing of a
    // distant ancestor counts too.
    for (const tKovBaseProperty *p = this; p; p = p->OwnerProperty())
        if (p->Destroying())
            return true;
    return false;
}

void tKovPointer::SetDestinationObject(tKovBaseProperty *N)
{
    PropertyChanges::Note();
    if (Destroying())
        return;
    tKovBaseProperty *current = DestinationObject();
    if (N == current)
        return;
    // The position must be taken before the link changes, as it is all the record holds of the old
    // target. It stays -1 when there was no target or no list.
    int position = -1;
    if (current) {
        if (tKovPropertyList *list = DestinationList())
            position = list->IndexOf(current);
        current->UnregisterInterest(this);
    }
    // While the tree is freed nothing is recorded: there is nothing left to undo into.
    const bool recording = !TearingDown();
    // While undoing, the reverse step goes to the redo records, so that the undo can itself be
    // taken back.
    if (recording) {
        if (AmUndoing())
            ExecuteRedoableAction(this, undoPointer, QString::number(position));
        else
            ExecuteUndoableAction(this, undoPointer, QString::number(position));
    }
    fDestinationObject = TWeakRef<tKovBaseProperty>(N);
    if (N)
        N->RegisterInterest(this);
    if (recording)
        SetIsDirty(true);
}

bool tKovPointer::IsCurrentlyValid()
{
    bool valid = DestinationObject() != nullptr;
    CheckValid(valid);
    return valid;
}

void tKovPointer::InterestRemoved(tKovBaseProperty *pKovObject)
{
    if (pKovObject && pKovObject == DestinationObject())
        SetDestinationObject(nullptr);
}

bool tKovPointer::InterestCanDestroy(tKovBaseProperty *)
{
    // A target may go once the reference counts as invalid, even while it still points there: the
    // owner's check has the last word.
    return !IsCurrentlyValid();
}

bool tKovPointer::Load(const QStringList &pFile, int &pLine, bool, bool pIsDirty, tErrorList *)
{
    SetIsDirty(pIsDirty);
    // The target may stand further down in the file, so its name is resolved only in AfterLoad.
    if (tKovFileProperty *file = OwnerFile())
        file->RegisterAfterLoadEntry(this);
    DoLoadLine(pLine, int(pFile.size()));
    return true;
}

bool tKovPointer::PasteFromClipboard(const QStringList &, int &, tErrorList *)
{
    if (tKovBaseProperty *owner = OwnerProperty())
        if (tKovFileProperty *file = owner->OwnerFile())
            file->RegisterAfterLoadEntry(this);
    return true;
}

void tKovPointer::RemoveInterest()
{
    tKovBaseProperty::RemoveInterest();
    // The target is kept, so that an undelete can link it again.
    if (tKovBaseProperty *target = DestinationObject()) {
        try {
            target->UnregisterInterest(this);
        } catch (...) {
        }
    }
}

void tKovPointer::ReinstateInterest()
{
    tKovBaseProperty::ReinstateInterest();
    if (tKovBaseProperty *target = DestinationObject()) {
        try {
            target->RegisterInterest(this);
        } catch (...) {
            // A target that cannot be watched again is dropped, as this reference would have no
            // say in its deletion.
            SetDestinationObject(nullptr);
        }
    }
}

void tKovPointer::AfterLoad()
{
    QString name, index, value, comment;
    // Text that does not parse or has no name clears the reference; a missing list leaves the
    // target as it was.
    if (!ParsePropertyLine(Value(), name, index, value, comment) || name.isEmpty()) {
        SetDestinationObject(nullptr);
        return;
    }
    if (tKovPropertyList *list = DestinationList())
        SetDestinationObject(list->FindChild(name, index, false));
}

void tKovPointer::StoreTargetName()
{
    const tKovBaseProperty *target = DestinationObject();
    if (!target)
        return;
    const QString &name = target->PropertyName();
    const QStringView stored = StoredValue();
    // A save is no edit: the name is refreshed without undo record or notification, and
    // only where it changed (most references of a document keep theirs from save to save).
    if (!target->Indexed()) {
        if (stored != name)
            SetValueSilently(name);
        return;
    }
    const QString &index = target->Index();
    // The 4 counts the characters of "( " and " )": name Zone with index 3 is stored as "Zone( 3
    // )", 4 + 1 + 4 = 9. The length is compared first because sliced must not reach past the end
    // of the text.
    const bool same = stored.size() == name.size() + index.size() + 4 && stored.startsWith(name) &&
                      stored.sliced(name.size(), 2) == u"( " && stored.sliced(name.size() + 2, index.size()) == index &&
                      stored.endsWith(u" )");
    if (!same)
        SetValueSilently(name + QStringLiteral("( ") + index + QStringLiteral(" )"));
}

void tKovPointer::AppendValueLine(QStringList &pTarget, int pIndent) const
{
    const QString &value = StoredValue();
    if (Indexed())
        TextFile::tLineWriter::Append(pTarget, pIndent, {PropertyName(), u"( ", Index(), u" ) = ", value});
    else
        TextFile::tLineWriter::Append(pTarget, pIndent, {PropertyName(), u" = ", value});
}

void tKovPointer::Save(QStringList &pSaveFile, bool pShortFormat, int pIndent)
{
    if (!SaveWithFile())
        return;
    // Without a target no line is appended here, but the base Save still runs.
    if (DestinationObject()) {
        StoreTargetName();
        AppendValueLine(pSaveFile, pIndent);
    }
    tKovBaseProperty::Save(pSaveFile, pShortFormat, pIndent);
}

void tKovPointer::CopyToClipboard(QStringList &pClipboard, bool, int pIndent)
{
    if (!DestinationObject())
        return;
    StoreTargetName();
    AppendValueLine(pClipboard, pIndent);
}

void tKovPointer::ReplayPointer(const QString &pUndoString)
{
    bool ok = false;
    // The number means the former target only while the list has the order it had when the record
    // was made, so records must be replayed strictly in reverse order. Text that is no number, or
    // a missing list, clears the reference.
    const int position = pUndoString.trimmed().toInt(&ok);
    tKovPropertyList *list = DestinationList();
    SetDestinationObject(ok && list ? list->GetItem(position) : nullptr);
}

void tKovPointer::Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    if (pUndoAction != undoPointer) {
        tKovBaseProperty::Undo(pUndoAction, pUndoString);
        return;
    }
    // The nesting must last through the replay, since SetDestinationObject asks AmUndoing to
    // choose the kind of record.
    const tKovNesting undoing(this, true);
    ReplayPointer(pUndoString);
}

void tKovPointer::Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    if (pUndoAction != undoPointer) {
        tKovBaseProperty::Redo(pUndoAction, pUndoString);
        return;
    }
    ReplayPointer(pUndoString);
}
