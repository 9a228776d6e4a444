/*
 * Keeps arrays of child properties in step with their Max, indices, active child, bound controls
 * and undo records. tKovArrayBase does the common work: after children come or go, FollowCount
 * sets Max to the count less one and RenumberFrom makes indices match positions, while undo and
 * redo replay through the same Delete and UnDelete. tKovObjectArray adds a child class and
 * editors. tKovObjectList forwards to a hidden object array, which reports its active child back.
 * When text is read, a Max line can size the array beforehand, and AgreeWithChildren settles Max
 * and indices afterwards.
 */
#include "Lib/Property/UndoNesting.h"
#include "Lib/Property/ArrayProperty.h"

#include "Lib/Property/Finally.h"
#include "Lib/Property/KovParse.h"
#include "Lib/Property/SharedTexts.h"
#include "Lib/Property/TextFile.h"
#include "Platform/KovError.h"

#include <QScopedValueRollback>

namespace {

// Gives -1 for text that is not one whole number: " 7 " gives 7, while an empty text or "3,5"
// gives -1.
int ParseIndex(const QString &pText)
{
    bool ok = false;
    const int value = pText.trimmed().toInt(&ok);
    return ok ? value : -1;
}

// The lowest position that a replayed move or swap ("a,b") touches; 0 for other records.
int FirstTouched(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    if (pUndoAction != undoMove && pUndoAction != undoSwap2)
        return 0;
    const QStringList parts = pUndoString.split(QLatin1Char(','));
    int first = -1;
    for (const QString &part : parts) {
        const int index = ParseIndex(part);
        // For "5,2" the first part sets 5 and the second lowers it to 2, so the children before
        // position 2 keep their numbers untouched.
        first = first < 0 ? index : std::min(first, index);
    }
    // A text such as "4,x" ends at -1 and becomes 0, which makes the caller renumber the whole
    // array.
    return std::max(first, 0);
}

bool IsSetting(const QString &pName, const char *pSetting)
{
    return pName.compare(QLatin1String(pSetting), Qt::CaseInsensitive) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------
// tKovArrayBase

tKovArrayBase::tKovArrayBase(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    // Calls the base directly: an array under construction has no children to resize and needs no
    // undo step.
    tKovCompoundProperty::SetMax(-1);
}

tKovArrayBase::tKovArrayBase(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    tKovCompoundProperty::SetMax(-1);
}

void tKovArrayBase::FollowCount()
{
    // Only stores the number. This class's own SetMax would add or delete children and record an
    // undo step.
    tKovCompoundProperty::SetMax(Count() - 1);
}

void tKovArrayBase::RenumberFrom(int pFirst)
{
    // A negative start, such as ParseIndex gives for unreadable text, renumbers from the first
    // child.
    for (int i = std::max(pFirst, 0); i < Count(); ++i) {
        tKovBaseProperty *child = Children()->GetItem(i);
        // Compared as numbers, without texts: a move renumbers the rest of a long array.
        if (child->IndexNumber() != i)
            child->SetIndex(SharedTexts::Number(i));
    }
}

void tKovArrayBase::Reindex()
{
    RenumberFrom(0);
}

// Settles the array after reading: the children present decide Max, whatever a Max line said.
// RenumberFrom is used and not Reindex, because tKovArrayProperty's Reindex also drops the active
// child.
void tKovArrayBase::AgreeWithChildren()
{
    FollowCount();
    RenumberFrom(0);
    Children()->Squeeze();
}

tKovBaseProperty *tKovArrayBase::AddNewChild()
{
    // MakeItem must leave the new child in Children(), as the code below takes Count() - 1 for its
    // position.
    tKovBaseProperty *child = MakeItem(SharedTexts::Number(Count()));
    if (!child)
        throw EKovError(QStringLiteral("Unable to create child"));
    FollowCount();
    SetActiveChild(Count() - 1);
    // The handler runs once Max and the numbering include the child.
    if (const tOnArrayChildAddRemove &added = OnAddChild())
        added(child);
    SetIsDirty(true);
    return child;
}

void tKovArrayBase::InsertNewChild(int AtLoc)
{
    // The new child starts with the same index as the one it pushes back; Reindex below resolves
    // that. Inserting at 1 among three children turns the former 1 and 2 into 2 and 3.
    tKovBaseProperty *child = Children()->MakeAt(AtLoc, [&] { return MakeItem(SharedTexts::Number(AtLoc)); });
    if (!child)
        throw EKovError(QStringLiteral("Unable to create child"));
    FollowCount();
    SetActiveChild(Children()->IndexOf(child));
    // Comes after SetActiveChild, so in a tKovArrayProperty, whose Reindex drops the active child,
    // an insertion ends with none active.
    Reindex();
    if (const tOnArrayChildAddRemove &added = OnAddChild())
        added(child);
    SetIsDirty(true);
}

void tKovArrayBase::RedisplayStringControlList()
{
    // Leaves before the texts are built, as that costs a call for every child.
    if (StringListControlList().empty())
        return;
    QStringList items;
    for (int i = 0; i < Count(); ++i)
        items.append(Children()->GetItem(i)->StringListText());
    for (tKovListControlLink *link : StringListControlList())
        link->Refill(items, ActiveChild());
}

void tKovArrayBase::CountChanged()
{
    RedisplayStringControlList();
}

void tKovArrayBase::SetMax(int M)
{
    M = std::max(M, -1);
    // Setting the present Max again records no undo step and does not mark the array dirty.
    if (M == Max())
        return;
    const int formerMax = Max();
    // While this is set, RefreshBoundEditors postpones its work, so a large resize does not refill
    // the editors for each child.
    SetChangingMax(true);
    KovWithFinish(
        [&] {
            // The bracket opens with the former Max and is completed with the new one; the
            // additions and deletions of single children lie between the two.
            tKovUndoBracket bracket(this, undoChangeMax, QString::number(formerMax), true);
            // A stored active child beyond the former Max is dropped before growing. Otherwise a
            // stored 5 in an array with a Max of 2 would suddenly count as active once Max reached
            // 5.
            if (tKovCompoundProperty::ActiveChild() > formerMax)
                StoreActiveChild(-1);
            // Goes from the end, so no remaining child changes its index: from a Max of 5 to 2 it
            // deletes 5, 4 and 3.
            for (int i = Count() - 1; i > M; --i)
                Delete(i, undoDelete2);
            while (Count() < M + 1)
                AddNewChild();
            FollowCount();
            SetIsDirty(true);
            bracket.Complete(QString::number(Max()));
            // An active child asked for during the change waits until the end; it is lowered to
            // Max() here, before it is applied.
            if (PendingActiveChild() > Max())
                SetActiveChild(Max());
            // Lowers the stored active child too, straight in the store and without going through
            // SetActiveChild.
            if (tKovCompoundProperty::ActiveChild() > Max())
                StoreActiveChild(Max());
        },
        // Reports the new Max and applies an active child held back meanwhile.
        [&] { SetChangingMax(false); });
    // Runs once, after the changing state has ended, however many children came or went.
    CountChanged();
}

void tKovArrayBase::Delete(int pIndex, tKovFileUndoAction pUndoAction)
{
    tKovCompoundProperty::Delete(pIndex, pUndoAction);
    // Only the children after the deleted one move, so that deleting from the end (a
    // shrinking Max, an undone paste) stays linear.
    RenumberFrom(pIndex);
    FollowCount();
}

void tKovArrayBase::UnDelete(int pIndex, tKovFileUndoAction pUndoAction)
{
    tKovCompoundProperty::UnDelete(pIndex, pUndoAction);
    // Children before pIndex keep their numbers. The limit covers an index past the end, and
    // RenumberFrom treats a negative one as 0.
    RenumberFrom(std::min(pIndex, Count() - 1));
    FollowCount();
    // Only a position that exists becomes active; an unreadable record, which arrives as -1,
    // leaves the active child alone.
    if (pIndex >= 0 && pIndex < Count())
        SetActiveChild(pIndex);
    RefreshBoundEditors();
}

void tKovArrayBase::Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    // Value records belong entirely to the base, so they return before this method's own
    // UndoPerformed.
    if (pUndoAction == undoValue) {
        tKovCompoundProperty::Undo(pUndoAction, pUndoString);
        return;
    }
    // Stays in force until the method returns, so UndoPerformed still runs inside it.
    const tKovNesting undoing(this, true);
    switch (pUndoAction) {
    // Undoing an addition deletes the child, and undoing a deletion brings it back. The action is
    // passed along, so the call can tell a replay from a new deletion.
    case undoAdd:
    case undoInsert2:
    case undoUndelete2: Delete(ParseIndex(pUndoString), pUndoAction); break;
    case undoDelete2: UnDelete(ParseIndex(pUndoString), pUndoAction); break;
    case undoChangeActiveChild: SetActiveChild(ParseIndex(pUndoString)); break;
    case undoMove:
    case undoSwap2:
    case undoClear:
    case undoSort:
        // Children() restores the order by itself but leaves the index texts to the array, which
        // renumbers from the lowest position the record touched, or from 0 for a clear or sort.
        Children()->Undo(pUndoAction, pUndoString);
        RenumberFrom(FirstTouched(pUndoAction, pUndoString));
        FollowCount();
        RefreshBoundEditors();
        break;
    // Records without a case, such as undoChangeMax, change nothing here and are only reported
    // below; the resized children have records of their own.
    default: break;
    }
    UndoPerformed(this, pUndoAction, pUndoString);
}

void tKovArrayBase::Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    if (pUndoAction == undoValue) {
        tKovCompoundProperty::Redo(pUndoAction, pUndoString);
        return;
    }
    // The mirror of Undo: a redone addition brings the child back through UnDelete and does not
    // make a new one with MakeItem.
    switch (pUndoAction) {
    case undoAdd:
    case undoInsert2:
    case undoUndelete2: {
        const int index = ParseIndex(pUndoString);
        // An unreadable record gives -1 and is stopped here, before UnDelete can take it for a
        // position.
        if (index < 0)
            throw EKovError(Translate(QStringLiteral("Internal error on Redo action")));
        UnDelete(index, pUndoAction);
        break;
    }
    case undoDelete2: Delete(ParseIndex(pUndoString), pUndoAction); break;
    case undoChangeActiveChild: SetActiveChild(ParseIndex(pUndoString)); break;
    case undoMove:
    case undoSwap2:
    case undoClear:
    case undoSort:
        Children()->Redo(pUndoAction, pUndoString);
        RenumberFrom(FirstTouched(pUndoAction, pUndoString));
        FollowCount();
        RefreshBoundEditors();
        break;
    default: break;
    }
    RedoPerformed(this, pUndoAction, pUndoString);
}

void tKovArrayBase::Clear()
{
    SetActiveChild(-1);
    // During creation only the active child is reset; the children are left as they are.
    if (Creating())
        return;
    // Either the array is emptied through SetMax, with its undo bracket, or the children stay and
    // each one clears its own contents. Object lists choose the first.
    if (fClearRemovesChildren) {
        SetMax(-1);
    } else {
        for (int i = 0; i < Count(); ++i)
            Children()->GetItem(i)->Clear();
    }
}

void tKovArrayBase::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    tKovCompoundProperty::NotifyChange(pChangedObject, pUndoing, pRedoing);
    // The first child whose list text the change affects gets its text rewritten.
    if (StringListControlList().empty())
        return;
    // Takes the lower of the two because they differ between adding or removing a child and the
    // next FollowCount; going by Max alone could ask for a child that is not there.
    const int last = std::min(Max(), Count() - 1);
    for (int i = 0; i <= last; ++i) {
        tKovBaseProperty *child = Children()->GetItem(i);
        if (child->ObjectAffectsStringListText(pChangedObject)) {
            for (tKovListControlLink *link : StringListControlList())
                link->SetItemText(i, child->StringListText());
            return;
        }
    }
}

void tKovArrayBase::SaveOthers(QStringList &pSaveFile, int pIndent)
{
    tKovCompoundProperty::SaveOthers(pSaveFile, pIndent);
    if (WritesMaxLine())
        TextFile::tLineWriter::Append(pSaveFile, pIndent, {u"Max = ", SharedTexts::Number(Max())});
}

void tKovArrayBase::WriteBody(QStringList &pTarget, bool pShortFormat, int pIndent, bool pClipboard)
{
    // The settings come before the children, so that a reader meets the Max line before the first
    // item.
    SaveOthers(pTarget, pIndent);
    const int last = std::min(Max(), Count() - 1);
    for (int i = 0; i <= last; ++i) {
        tKovBaseProperty *child = Children()->GetItem(i);
        if (pClipboard)
            child->CopyToClipboard(pTarget, pShortFormat, pIndent);
        else
            child->Save(pTarget, pShortFormat, pIndent);
    }
}

// Reads the settings lines at the head of the block. Returns true with pLine on the first line
// that is something else, which the caller still has to read, and false when the file ends first.
bool tKovArrayBase::ReadSettings(const QStringList &pFile, int &pLine, bool pPasting, int &pActive,
                                 tErrorList *pErrors)
{
    QString name, index, value, comment;
    while (pLine < pFile.size()) {
        if (!ParsePropertyLine(pFile[pLine], name, index, value, comment))
            return true;
        if (IsSetting(name, "Max")) {
            // Noted even when the value is not taken, because tKovObjectArray::Load warns only if
            // the line is absent.
            fMaxLineSeen = true;
            int max = 0;
            if (TakesMaxLine() && ReadMaxValue(value, pLine, max, pErrors))
                SetMax(max);
        } else if (IsSetting(name, "Active Child")) {
            ReadActiveChildValue(value, pLine, pActive, pErrors);
        } else if (!CarriesNothing(name, index, value) && (!name.isEmpty() || pPasting)) {
            // A line with content but no name ends the settings only while pasting; while loading
            // it is passed over.
            return true;
        }
        ++pLine;
    }
    UnexpectedEnd(pErrors, pLine);
    return false;
}

bool tKovArrayBase::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors)
{
    // Reset for each reading, so that a Max line from an earlier load does not hide its absence in
    // this one.
    fMaxLineSeen = false;
    const bool result = tKovCompoundProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    // Runs for a failed load too, so the children read up to that point still match Max and their
    // indices.
    AgreeWithChildren();
    return result;
}

bool tKovArrayBase::PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors)
{
    fMaxLineSeen = false;
    const bool result = tKovCompoundProperty::PasteFromClipboard(pClipboard, pLine, pErrors);
    AgreeWithChildren();
    RefreshBoundEditors();
    return result;
}

// ---------------------------------------------------------------------------------
// tKovArrayProperty

tKovArrayProperty::tKovArrayProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovArrayBase(pPropertyName, pOwner)
{
    SetSaveActiveChild(false);
}

tKovArrayProperty::tKovArrayProperty(const QString &pPropertyName, const QString &pIndex,
                                     tKovCompoundProperty *pOwner)
    : tKovArrayBase(pPropertyName, pIndex, pOwner)
{
    SetSaveActiveChild(false);
}

tKovBaseProperty *tKovArrayProperty::MakeItem(const QString &pIndex)
{
    // No error list is passed. If CreateChild returns null, AddNewChild and InsertNewChild turn
    // that into an exception.
    return Children()->CreateChild(QStringLiteral("Item"), pIndex, QString(), QString(), nullptr, 0, 0);
}

void tKovArrayProperty::Reindex()
{
    tKovArrayBase::Reindex();
    // Any renumbering through Reindex leaves this kind of array without an active child, as does
    // Delete below.
    SetActiveChild(-1);
}

void tKovArrayProperty::Delete(int pIndex, tKovFileUndoAction pUndoAction)
{
    tKovArrayBase::Delete(pIndex, pUndoAction);
    SetActiveChild(-1);
}

void tKovArrayProperty::ApplyLoadedActiveChild(int pActive)
{
    // Both -2 and -1 end with no active child; other values are passed on as read.
    SetActiveChild(pActive == -2 ? -1 : pActive);
    RedisplayStringControlList();
}

// ---------------------------------------------------------------------------------
// tKovObjectArray

tKovObjectArray::tKovObjectArray(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                                 const tKovBasePropertyClass *pArrayClass)
    : tKovArrayBase(pPropertyName, pOwner), fArrayClass(pArrayClass)
{
}

tKovObjectArray::tKovObjectArray(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                                 const tKovBasePropertyClass *pArrayClass)
    : tKovArrayBase(pPropertyName, pIndex, pOwner), fArrayClass(pArrayClass)
{
}

void tKovObjectArray::Add(tKovBaseProperty *NewVal)
{
    // Checked before the list is touched, so a refused child leaves the array as it was. An array
    // without a class refuses every child.
    if (!NewVal || !fArrayClass || !fArrayClass->IsInstance(NewVal))
        throw EKovError(QStringLiteral("Invalid Child type"));
    Children()->Add(NewVal, undoAdd);
    FollowCount();
}

tKovBaseProperty *tKovObjectArray::MakeItem(const QString &pIndex)
{
    if (!fArrayClass)
        throw EKovError(QStringLiteral("Attempting to create unspecified Child Type"));
    return fArrayClass->Create(QStringLiteral("Item"), pIndex, this);
}

void tKovObjectArray::CountChanged()
{
    RefreshEditor(); // the spin edits
    if (const tKovOnIntegerChange &changed = OnCountChange())
        changed(this, Count());
    RefreshRecEditor();
    tKovArrayBase::CountChanged();
    // Everything that RefreshEditorsNow does has just been done, so a mark left by the resize must
    // not cause a second refill.
    fEditorsBehind = false;
}

int tKovObjectArray::ActiveChild() const
{
    const int active = tKovCompoundProperty::ActiveChild();
    // The stored index can exceed Max for a while during a change. A stored 4 with a Max of 2
    // reads as -1 here; code that needs the stored value calls the base version.
    return active > Max() ? -1 : active;
}

bool tKovObjectArray::ActiveChildObjectIs(const tKovBaseProperty *pObject) const
{
    if (ActiveChild() >= 0)
        return Children()->GetItem(ActiveChild()) == pObject;
    // Without an active child the answer no longer depends on pObject but on the array's own
    // state.
    return IamActiveChild();
}

void tKovObjectArray::Delete(int pIndex, tKovFileUndoAction pUndoAction)
{
    tKovArrayBase::Delete(pIndex, pUndoAction);
    // Tests the stored index, since ActiveChild() would already report -1. With three children and
    // the last one active, deleting it leaves a stored 2 above a Max of 1, so child 1 becomes
    // active.
    if (tKovCompoundProperty::ActiveChild() > Max())
        SetActiveChild(Max());
    NotifyChange(this, AmUndoing(), AmRedoing());
    // Called directly because RefreshBoundEditors may postpone its work: the spin edits follow
    // each deletion while the grid and list controls wait.
    RefreshEditor();
    RefreshBoundEditors();
}

tKovBaseProperty *tKovObjectArray::CreateChild(const QString &pPropertyText, const QString &pIndexText,
                                               const QString &pValue, const QString &pComment, tErrorList *pErrors,
                                               int pErrorLine, int pErrorPos)
{
    if (!fArrayClass)
        throw EKovError(QStringLiteral("Attempting to create untyped child"));
    const bool isItem = pPropertyText.compare(QLatin1String("Item"), Qt::CaseInsensitive) == 0 ||
                        pPropertyText.compare(fArrayClass->Keyword() + QStringLiteral(" Item"), Qt::CaseInsensitive) == 0;
    // Null means that the text names no item of this array. Accepted are "Item" and the class
    // keyword followed by " Item", in upper or lower case.
    if (!isItem)
        return nullptr;
    // An item without an index goes to the end: with a Max of 2 it gets index 3.
    const QString index = pIndexText.isEmpty() ? SharedTexts::Number(Max() + 1) : pIndexText;
    tKovBaseProperty *child = fArrayClass->Create(QStringLiteral("Item"), index, this);
    child->SetValue(pValue);
    return child;
}

void tKovObjectArray::SaveOthers(QStringList &pSaveFile, int pIndent)
{
    // A copy writes the settings lines only for an array that is saved with its file.
    if (fCopying && !SaveWithFile())
        return;
    tKovArrayBase::SaveOthers(pSaveFile, pIndent);
}

void tKovObjectArray::CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent)
{
    // SaveOthers is shared by saving and copying and has no parameter to tell them apart, so this
    // flag tells it.
    const QScopedValueRollback<bool> copying(fCopying, true);
    tKovArrayBase::CopyToClipboard(pClipboard, pShortFormat, pIndent);
}

bool tKovObjectArray::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                           tErrorList *pErrors)
{
    const bool result = tKovArrayBase::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    // Only a warning: the result stays as it was, since AgreeWithChildren has already worked out
    // the size.
    if (!MaxLineSeen() && SaveMax() && pErrors)
        pErrors->Add(pLine, 0, QStringLiteral("Warning - array size not specified. Will be calculated"));
    RefreshBoundEditors();
    return result;
}

void tKovObjectArrayHidden::ApplyActiveChild(int pIndex)
{
    tKovObjectArray::ApplyActiveChild(pIndex);
    // The list is told last and gets ActiveChild(), not pIndex, so it sees the index that really
    // took effect.
    if (auto *list = dynamic_cast<tKovObjectList *>(Owner()))
        list->ElementActiveChildChanged(ActiveChild());
}

// ---------------------------------------------------------------------------------
// tKovObjectList

tKovObjectList::tKovObjectList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    // No hidden array is made here, so the list falls back on its base for Max and the active
    // child, and its Load only passes over the block.
    SetSaveMax(true);
}

tKovObjectList::tKovObjectList(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                               const tKovBasePropertyClass *pArrayClass)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    // The list becomes the array's owner, which is how tKovObjectArrayHidden finds it when it
    // casts Owner().
    fChildArray = NewChild<tKovObjectArrayHidden>(pPropertyName, this, pArrayClass);
    fChildArray->SetClearRemovesChildren(true);
}

tKovObjectList::tKovObjectList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                               const tKovBasePropertyClass *pArrayClass)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    fChildArray = NewChild<tKovObjectArrayHidden>(pPropertyName, this, pArrayClass);
    fChildArray->SetClearRemovesChildren(true);
}

const tKovBasePropertyClass *tKovObjectList::ArrayClass() const
{
    return fChildArray ? fChildArray->ArrayClass() : nullptr;
}

int tKovObjectList::Max() const
{
    return fChildArray ? fChildArray->Max() : tKovCompoundProperty::Max();
}

void tKovObjectList::SetMax(int M)
{
    if (!fChildArray) {
        tKovCompoundProperty::SetMax(M);
        return;
    }
    fChildArray->SetMax(M);
    if (OnMaxChange())
        OnMaxChange()(this, M);
    if (ActiveChild() > Max())
        ApplyActiveChild(Max());
}

int tKovObjectList::ActiveChild() const
{
    return fChildArray ? fChildArray->ActiveChild() : tKovCompoundProperty::ActiveChild();
}

tKovBaseProperty *tKovObjectList::GetItem(int i) const
{
    return fChildArray ? fChildArray->GetItem(i) : nullptr;
}

int tKovObjectList::ItemCount() const
{
    return fChildArray ? fChildArray->Children()->Count() : 0;
}

tKovBaseProperty *tKovObjectList::AddNewChild()
{
    // Adding cannot be left undone quietly, because the caller expects a child; moving, swapping
    // and deleting simply do nothing without an array.
    if (!fChildArray)
        throw EKovError(QStringLiteral("Attempting to create unspecified Child Type"));
    return fChildArray->AddNewChild();
}

void tKovObjectList::InsertNewChild(int AtLoc)
{
    if (!fChildArray)
        throw EKovError(QStringLiteral("Attempting to create unspecified Child Type"));
    fChildArray->InsertNewChild(AtLoc);
}

void tKovObjectList::MoveChild(int pFrom, int pTo)
{
    if (fChildArray)
        fChildArray->Move(pFrom, pTo);
}

void tKovObjectList::SwapChild(int pFrom, int pTo)
{
    if (fChildArray)
        fChildArray->Swap(pFrom, pTo);
}

void tKovObjectList::Delete(int pIndex, tKovFileUndoAction pUndoAction)
{
    if (!fChildArray)
        return;
    fChildArray->Delete(pIndex, pUndoAction);
    if (ActiveChild() > Max())
        ApplyActiveChild(Max());
}

void tKovObjectList::SetSaveMax(bool p)
{
    tKovCompoundProperty::SetSaveMax(p);
    // Both flags have to agree: the list's Load consults its own for a Max line, and the array's
    // Load consults the other for its warning.
    if (fChildArray)
        fChildArray->SetSaveMax(p);
}

void tKovObjectList::ApplyActiveChild(int pIndex)
{
    if (!fChildArray) {
        tKovCompoundProperty::ApplyActiveChild(pIndex);
        return;
    }
    // An index of 7 with a Max of 2 becomes 2, and in an empty list any index from 0 up becomes
    // -1.
    fChildArray->ApplyActiveChild(std::min(pIndex, Max()));
}

void tKovObjectList::ElementActiveChildChanged(int pActive)
{
    // Only follows what the array has already applied. Calling ApplyActiveChild here would send
    // the change back to the array, which would report it again.
    FollowActiveChild(pActive);
    if (OnActiveChildChange())
        OnActiveChildChange()(this, pActive);
    RefreshEditor();
}

void tKovObjectList::Clear()
{
    if (fChildArray) {
        fChildArray->Clear();
    }
    tKovCompoundProperty::Clear();
}

bool tKovObjectList::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors)
{
    QString name, index, value, comment;
    if (!fChildArray) {
        // A list that nothing here knows: its block is passed over, nested lists counted.
        if (SkipBlock(pFile, pLine, TerminationString(), ClassType()))
            return false;
        // An unfinished block is reported; the result is false in either case, as nothing was
        // loaded.
        UnexpectedEnd(pErrors, pLine);
        return false;
    }
    bool result = true;
    // Takes Max lines and array blocks, passing over blank and unparsable lines. The first other
    // line ends the loop with pLine still on it, for the base's Load to continue there.
    while (pLine < pFile.size()) {
        if (TrimBlanks(pFile[pLine]).isEmpty()) {
            ++pLine;
            continue;
        }
        if (!ParsePropertyLine(pFile[pLine], name, index, value, comment)) {
            ++pLine;
            continue;
        }
        if (IsSetting(name, "Max")) {
            int max = 0;
            if (SaveMax() && ReadMaxValue(value, pLine, max, pErrors))
                SetMax(max);
            ++pLine;
        } else if (name.startsWith(QLatin1String("ObjectArray"), Qt::CaseInsensitive)) {
            // Steps over the heading, since the array's Load starts with the first line inside the
            // block.
            ++pLine;
            // Load stands before result, so a block is read, and pLine moved past it, even after
            // an earlier one failed; the other order would skip the call. The final return does
            // the same for the base.
            result = fChildArray->Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors) && result;
        } else {
            break;
        }
    }
    return tKovCompoundProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors) && result;
}
