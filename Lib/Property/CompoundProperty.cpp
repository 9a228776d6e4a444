/*
 * Keeps a block's children in an owned, ordered list and lets each edit of that list be undone and
 * redone. An edit goes through the list, which changes the order, parks what it takes out and has
 * its owner record the step as an action with a short text, such as a position. A replay parses
 * that text and calls the matching edit again, whose own record then serves the opposite
 * direction. The same list reads a block's lines into existing or newly made children, and the
 * block writes them back between a header and an End line. Requests for another active child are
 * held back while a step is replayed or Max changes, and are applied when that ends.
 */
#include "Lib/Property/UndoNesting.h"
#include "Lib/Property/CompoundProperty.h"

#include "Lib/Property/ArrayProperty.h"
#include "Lib/Property/ChangeCount.h"
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/KovParse.h"
#include "Lib/Property/SharedTexts.h"
#include "Lib/Property/SimpleProperty.h"
#include "Lib/Property/TextFile.h"
#include "Platform/KovError.h"

#include <QHash>
#include <QScopedValueRollback>
#include <algorithm>

namespace {

// "a,b" as two integers; false when the text is not of that form.
bool ParseIndexPair(const QString &pText, int &pFirst, int &pSecond)
{
    // "3,5" gives 3 and 5, and "3, 5" does too because each part is trimmed. When a part is not a
    // number the outputs have still been written, so callers use them only after a true result.
    const QStringList parts = pText.split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    bool ok1 = false, ok2 = false;
    pFirst = parts[0].trimmed().toInt(&ok1);
    pSecond = parts[1].trimmed().toInt(&ok2);
    return ok1 && ok2;
}

// Text that is no number gives -1. List edits that check their index ignore it, and as an active
// child it means none, so a caller can do without pOk.
int ParseIndex(const QString &pText, bool *pOk = nullptr)
{
    bool ok = false;
    const int value = pText.trimmed().toInt(&ok);
    if (pOk)
        *pOk = ok;
    return ok ? value : -1;
}

// The block keyword that a line's name begins with (followed by a blank), in the order
// the reader tries them; empty for a single-line value. "CETree" is the keyword of the
// cause-and-effect tree's nodes: no generic object stands for one, but a block of it that
// nothing knows must still be skipped whole.
QString LeadingKeyword(const QString &pName)
{
    // The blank after the word is what tells the entries apart: "ObjectList Pumps" begins with
    // "Object" too, but an "L" follows there, so the search goes on to "ObjectList". The word is
    // returned as spelled here whatever the case of the line, so callers may compare it exactly.
    static const char *const keywords[] = {"Object", "Memo", "Array", "File", "ObjectList", "ObjectArray", "CETree"};
    for (const char *keyword : keywords) {
        const QLatin1String word(keyword);
        if (pName.size() > word.size() && pName.startsWith(word, Qt::CaseInsensitive) &&
            pName[word.size()] == QLatin1Char(' '))
            return word;
    }
    return QString();
}

} // namespace

// ---------------------------------------------------------------------------------
// tKovPropertyList

struct tKovPropertyList::Parked : ObjectPool::tPooled {
    // One sort that can be undone and done again: the comparison to repeat and the order it
    // replaced. The pointers in PreviousOrder own nothing and may outlive their objects, so they
    // are only compared with the children present and not followed.
    struct SortedChild {
        tKovSorter Sorter;
        std::vector<tKovBaseProperty *> PreviousOrder;
    };
    // Children taken out by a change (brought back by its undo) and children taken out
    // while a step was undone (brought back by its redo): two stacks, as the undo and the
    // redo histories, so that an undone addition never stands in for a deleted child.
    tItems DeletedChildren;
    tItems RedoParked;
    // Entries up to and including SortIndex are sorts in force; those after it were undone and
    // wait for a redo. With -1 no sort is in force.
    std::vector<SortedChild> SortedChildren;
    int SortIndex = -1;
};

tKovPropertyList::tKovPropertyList(tKovCompoundProperty *pOwner) : fOwner(pOwner) {}

tKovPropertyList::~tKovPropertyList()
{
    FreeAll();
}

namespace {

// The first lines of an object that its freeing touches (a field object spans up to four).
void PrefetchForFreeing(const tKovBaseProperty *pObject)
{
    // Four steps of 64 bytes cover the first 256 bytes of the object. A prefetch is only a hint
    // and does not fault, so an object shorter than that does no harm.
    const char *bytes = reinterpret_cast<const char *>(pObject);
    for (int line = 0; line < 4; ++line)
        __builtin_prefetch(bytes + line * 64, 1);
}

} // namespace

// Empties the list and the parked stacks for good: nothing is recorded and OnDestroy is not
// called. Calling it again on an empty list does nothing more, which happens when a block's
// destructor has already called it and the list's own destructor follows.
void tKovPropertyList::FreeAll()
{
    PropertyChanges::Note();
    // Each child is taken out before it is freed, so its destructor finds nothing to
    // release; the last one goes first, as children were made. Freeing a large tree waits
    // mostly on memory: the next few children are asked for while one is freed, so that
    // their fetches overlap instead of following one another.
    constexpr std::size_t cAhead = 4;
    // With six children this asks for numbers 5, 4, 3 and 2. The loop then asks for 1 while it
    // frees 5 and for 0 while it frees 4, so each child is asked for four turns before its own.
    for (std::size_t i = 1; i <= cAhead && i <= fItems.size(); ++i)
        PrefetchForFreeing(fItems[fItems.size() - i].get());
    while (!fItems.empty()) {
        if (fItems.size() > cAhead)
            PrefetchForFreeing(fItems[fItems.size() - 1 - cAhead].get());
        tKovPtr<tKovBaseProperty> child = std::move(fItems.back());
        fItems.pop_back();
        FreeTaken(std::move(child));
    }
    DiscardParked();
}

// The child must already be out of its list or stack. The mark has to be set before the reset,
// since the destructor that runs there is its only possible reader.
void tKovPropertyList::FreeTaken(tKovPtr<tKovBaseProperty> pChild)
{
    PropertyChanges::Note();
    if (!pChild)
        return;
    pChild->fFreedByList = true;
    pChild.reset();
}

// Made at the first deletion or sort, so a list that has seen neither holds just a null pointer.
// Whoever only looks must test fParked instead of calling this.
tKovPropertyList::Parked &tKovPropertyList::EnsureParked()
{
    if (!fParked)
        fParked = std::make_unique<Parked>();
    return *fParked;
}

int tKovPropertyList::DeletedCount() const
{
    return fParked ? int(fParked->DeletedChildren.size() + fParked->RedoParked.size()) : 0;
}

// Picks where a child taken out now goes. Undoing an addition parks the child on RedoParked, while
// a plain deletion and the redo of a deletion both park on DeletedChildren, where the next undo
// looks.
tKovPropertyList::tItems &tKovPropertyList::ParkStack()
{
    Parked &parked = EnsureParked();
    return Undoing() ? parked.RedoParked : parked.DeletedChildren;
}

// The counterpart of ParkStack: a redo takes from what undos parked, and everything else takes
// from DeletedChildren. Null means that nothing was ever parked.
tKovPropertyList::tItems *tKovPropertyList::UnparkStack() const
{
    if (!fParked)
        return nullptr;
    return Redoing() ? &fParked->RedoParked : &fParked->DeletedChildren;
}

// A child that arrives dirty makes its owners count as having something dirty below. The walk
// stops at the first owner already marked, which relies on a rule: a marked block has marked
// owners all the way up. Clearing a mark in one block without regard to those below would break
// it.
void tKovPropertyList::Adopted(tKovBaseProperty *pChild)
{
    PropertyChanges::Note();
    if (!pChild->fIsDirty && !pChild->fChildDirty)
        return;
    for (tKovBaseProperty *owner = fOwner; owner && !owner->fChildDirty; owner = owner->fOwner)
        owner->fChildDirty = true;
}

// An index out of range gives null instead of failing, so -1 for "no active child" can be passed
// straight in.
tKovBaseProperty *tKovPropertyList::GetItem(int pIndex) const
{
    return pIndex >= 0 && pIndex < Count() ? fItems[size_t(pIndex)].get() : nullptr;
}

// Compares addresses only and does not touch pItem, so it may be asked about an object that no
// longer exists. The search is linear.
int tKovPropertyList::IndexOf(const tKovBaseProperty *pItem) const
{
    for (int i = 0; i < Count(); ++i)
        if (fItems[size_t(i)].get() == pItem)
            return i;
    return -1;
}

bool tKovPropertyList::IsDirty() const
{
    return std::any_of(fItems.begin(), fItems.end(), [](const auto &c) { return c->IsDirty(); });
}

// Only clearing is passed down. Setting a block dirty says nothing about its children, so true is
// ignored.
void tKovPropertyList::SetIsDirty(bool pState)
{
    if (pState)
        return;
    for (const auto &child : fItems)
        child->SetIsDirty(false);
}

bool tKovPropertyList::Undoing() const
{
    return fOwner && fOwner->AmUndoing();
}

// An undo in progress wins over a redo, so Undoing and Redoing are not both true and the two
// parking stacks cannot be confused.
bool tKovPropertyList::Redoing() const
{
    return fOwner && fOwner->AmRedoing() && !fOwner->AmUndoing();
}

void tKovPropertyList::Record(tKovFileUndoAction pUndoAction, const QString &pText)
{
    // An object still being made is taken back whole with its own record, so the records
    // of its inner children would only take it apart.
    if (!fOwner || fOwner->fMakingChild || fOwner->Creating())
        return;
    // What is changed while a step is undone is the material for its redo, so it goes to the redo
    // side. A redo is recorded like a fresh edit, which makes it undoable again.
    if (Undoing())
        fOwner->ExecuteRedoableAction(fOwner, pUndoAction, pText);
    else
        fOwner->ExecuteUndoableAction(fOwner, pUndoAction, pText);
}

// Takes ownership of Value, which must not be null because Adopted reads it. The recorded text is
// the position where the child landed, and that is what Undo needs to delete it again.
int tKovPropertyList::Add(tKovBaseProperty *Value, tKovFileUndoAction pUndoAction)
{
    PropertyChanges::Note();
    // Room for a few at once: most blocks are made with a handful of children, each of
    // which would otherwise move the list to a block twice as large.
    if (fItems.capacity() == 0)
        fItems.reserve(4);
    fItems.emplace_back(Value);
    Adopted(Value);
    const int index = Count() - 1;
    Record(pUndoAction, SharedTexts::Number(index));
    return index;
}

// Lets pMake build a child that enters this list by itself, then brings it to pIndex and records
// the whole as one insertion. With four children and pIndex 1, the new child arrives at 4, is
// moved to 1 and "1" is recorded; pIndex 9 is cut to 4 and nothing moves. The list must have an
// owner here.
tKovBaseProperty *tKovPropertyList::MakeAt(int pIndex, const std::function<tKovBaseProperty *()> &pMake)
{
    PropertyChanges::Note();
    tKovBaseProperty *made = nullptr;
    {
        // Puts back the former value rather than false, so a MakeAt inside another one does not
        // end the outer silence. Being a destructor, it also runs when pMake throws.
        struct Quiet {
            tKovBaseProperty *owner;
            bool was;
            ~Quiet() { owner->fMakingChild = was; }
        } quiet{fOwner, fOwner->fMakingChild};
        fOwner->fMakingChild = true;
        made = pMake();
    }
    // Searched from the end because a new child normally lands there. A null result matches no
    // entry and falls through to the return below.
    int at = Count() - 1;
    while (at >= 0 && fItems[size_t(at)].get() != made)
        --at;
    // The child did not enter this list, so there is no position to correct or record.
    if (at < 0)
        return made;
    const int target = std::clamp(pIndex, 0, Count() - 1);
    if (at != target) {
        // Taking the child out shortens the list by one, so a target equal to the new size still
        // is valid and means the end.
        tKovPtr<tKovBaseProperty> child = TakeAt(at);
        fItems.insert(fItems.begin() + target, std::move(child));
    }
    Record(undoInsert2, SharedTexts::Number(target));
    return made;
}

// Takes ownership of AObject, which must not be null. The index is cut to 0..Count(), so a value
// that is too large appends; the record holds the cut index, not the one asked for.
void tKovPropertyList::Insert(int Index, tKovBaseProperty *AObject, tKovFileUndoAction pUndoAction)
{
    PropertyChanges::Note();
    Index = std::clamp(Index, 0, Count());
    fItems.emplace(fItems.begin() + Index, AObject);
    Adopted(AObject);
    Record(pUndoAction, SharedTexts::Number(Index));
}

// Hands the child and its ownership to the caller, with no record and no word to watchers. The
// index is not checked here, so callers must have done so.
tKovPtr<tKovBaseProperty> tKovPropertyList::TakeAt(int pIndex)
{
    PropertyChanges::Note();
    tKovPtr<tKovBaseProperty> child = std::move(fItems[size_t(pIndex)]);
    fItems.erase(fItems.begin() + pIndex);
    return child;
}

// The undoable removal: the object is not freed but parked whole, so that an undo returns the same
// object and pointers to it stay good meanwhile. An index out of range, such as the -1 of an
// unreadable text, is ignored.
void tKovPropertyList::Delete(int Index, tKovFileUndoAction pUndoAction)
{
    PropertyChanges::Note();
    if (Index < 0 || Index >= Count())
        return;
    if (fOwner && fOwner->KeepsNoHistory()) {
        // Nothing of a read (or of a clear whose history is thrown away) is undone, so
        // what it drops is not kept.
        FreeTaken(TakeAt(Index));
        return;
    }
    // OnDestroy runs while the child still has its place in the list. Only then is it parked, and
    // the record comes last.
    tKovBaseProperty *child = fItems[size_t(Index)].get();
    child->OnDestroy();
    ParkStack().push_back(TakeAt(Index));
    Record(pUndoAction, SharedTexts::Number(Index));
}

// Takes whatever lies on top of the stack, so it relies on steps being replayed in strict reverse
// order. From a b c d, deleting 2 and then 0 parks c and then a; the first undo puts a at 0,
// giving a b d, and the second puts c at 2, giving a b c d.
void tKovPropertyList::UnDelete(int Index, tKovFileUndoAction pUndoAction)
{
    PropertyChanges::Note();
    tItems *parked = UnparkStack();
    if (!parked || parked->empty())
        return;
    tKovPtr<tKovBaseProperty> child = std::move(parked->back());
    parked->pop_back();
    // The raw pointer is kept because child is emptied by the move into the list.
    tKovBaseProperty *restored = child.get();
    Index = std::clamp(Index, 0, Count());
    fItems.insert(fItems.begin() + Index, std::move(child));
    Adopted(restored);
    Record(pUndoAction, SharedTexts::Number(Index));
    // Called last, when the object has its place and its owners again and the step is recorded.
    restored->OnUnDestroy();
}

// Undoes an insertion by deleting at the recorded place; as this happens during an undo, the child
// goes to RedoParked. An exception out of Delete ends here and does not reach the replay.
void tKovPropertyList::UnInsert(int Index, tKovFileUndoAction pUndoAction)
{
    PropertyChanges::Note();
    try {
        Delete(Index, pUndoAction);
    } catch (...) {
    }
}

// Gives the object up without freeing it: from here on the caller owns it. Nothing is recorded, so
// an undo cannot bring it back. Returns the place it had, or -1 when it is not in this list.
int tKovPropertyList::Remove(tKovBaseProperty *AObject)
{
    PropertyChanges::Note();
    const int index = IndexOf(AObject);
    if (index < 0)
        return -1;
    // Must come before the child is taken out, since the test compares the object at the active
    // place.
    if (fOwner && fOwner->ActiveChildObjectIs(AObject))
        fOwner->ApplyActiveChild(-1);
    (void)TakeAt(index).release();
    return index;
}

// Forgets an object without freeing it, wherever it is held: among the children or on either
// parked stack. An object that is in none of them is quietly ignored.
void tKovPropertyList::Release(tKovBaseProperty *AObject)
{
    PropertyChanges::Note();
    const int index = IndexOf(AObject);
    if (index >= 0) {
        (void)TakeAt(index).release();
        return;
    }
    if (!fParked)
        return;
    for (auto *parked : {&fParked->DeletedChildren, &fParked->RedoParked})
        for (auto it = parked->begin(); it != parked->end(); ++it) {
            // The pointer must let go first, because erasing an entry that still owns its object
            // would free it. The return must follow at once, since the erase makes the iterator
            // useless.
            if (it->get() == AObject) {
                (void)it->release();
                parked->erase(it);
                return;
            }
        }
}

// NewIndex is the place after the move, not a gap in the old order: from a b c d, Move(0, 2) takes
// a out, inserts it at 2 and gives b c a d. The active index is not adjusted here.
void tKovPropertyList::Move(int CurIndex, int NewIndex)
{
    PropertyChanges::Note();
    if (CurIndex == NewIndex || CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count())
        return;
    tKovPtr<tKovBaseProperty> child = TakeAt(CurIndex);
    fItems.insert(fItems.begin() + NewIndex, std::move(child));
    if (fOwner && fOwner->OnMoveChild())
        fOwner->OnMoveChild()(CurIndex, NewIndex);
    // Written as "from,to". A replay in either direction reads it and moves from the second to the
    // first.
    Record(undoMove, QString::number(CurIndex) + QLatin1Char(',') + QString::number(NewIndex));
}

void tKovPropertyList::Swap(int pIndex1, int pIndex2)
{
    PropertyChanges::Note();
    if (pIndex1 == pIndex2 || pIndex1 < 0 || pIndex2 < 0 || pIndex1 >= Count() || pIndex2 >= Count())
        return;
    // OnSwapChild is told before the exchange, unlike OnMoveChild, which is told after its move.
    // An exception from a handler or from the record ends here.
    try {
        if (fOwner && fOwner->OnSwapChild())
            fOwner->OnSwapChild()(pIndex1, pIndex2);
        // A replayed exchange comes here directly: the same child stays active.
        const tKovBaseProperty *active = ActiveItem();
        std::swap(fItems[size_t(pIndex1)], fItems[size_t(pIndex2)]);
        Record(undoSwap2, QString::number(pIndex1) + QLatin1Char(',') + QString::number(pIndex2));
        // When the exchange comes from the block's own Swap and concerns the active child, that
        // method has already set the active child to none, so there is nothing to keep here and it
        // sets the new place itself.
        KeepActive(active);
    } catch (...) {
    }
}

void tKovPropertyList::Sort(const tKovSorter &pSorter)
{
    // A sort that keeps the order changes nothing: no record, and the redos of sorts undone
    // stay.
    if (std::is_sorted(fItems.begin(), fItems.end(),
                       [&](const auto &a, const auto &b) { return pSorter(a.get(), b.get()); }))
        return;
    // Entries beyond the cursor belonged to undone sorts: a new sort ends their redo.
    Parked &parked = EnsureParked();
    // After three sorts of which two were undone, SortIndex is 0: one entry stays, the new one
    // becomes entry 1, and SortAt makes 1 the sort in force.
    parked.SortedChildren.resize(size_t(parked.SortIndex + 1));
    parked.SortedChildren.push_back({pSorter, {}});
    SortAt(int(parked.SortedChildren.size()) - 1);
}

// Runs the sort of an existing entry, either a new one from Sort or one being redone. The entry
// must exist, and fParked with it.
void tKovPropertyList::SortAt(int pEntry)
{
    PropertyChanges::Note();
    // The order before the sort is kept so that an undo can restore it; the entries after
    // this one stay for the redos of the sorts after it.
    Parked::SortedChild &entry = fParked->SortedChildren[size_t(pEntry)];
    entry.PreviousOrder.clear();
    for (const auto &child : fItems)
        entry.PreviousOrder.push_back(child.get());
    // Set before the record is made, because ClearRedoList cuts everything after SortIndex: with
    // the old value it would cut the very entry in use here.
    fParked->SortIndex = pEntry;
    Record(undoSort, SharedTexts::Number(Count()));
    // A sort while a document is read is the reader's: its "Active Child" names a place.
    const tKovBaseProperty *active = fOwner && !fOwner->LoadingFromFile() ? ActiveItem() : nullptr;
    // Stable, so children that compare equal keep their order, and a redo from the same starting
    // order gives the same result.
    std::stable_sort(fItems.begin(), fItems.end(),
                     [&](const auto &a, const auto &b) { return entry.Sorter(a.get(), b.get()); });
    KeepActive(active);
}

// The active child as an object, so that it can be found again after the order has changed. A
// change still held back counts as well, and null means there is none.
const tKovBaseProperty *tKovPropertyList::ActiveItem() const
{
    return fOwner ? GetItem(fOwner->ActiveChildInForce()) : nullptr;
}

// To be called after the order has changed, with what ActiveItem gave before. A child that is no
// longer in the list gives -1, which clears the active child. A non-null argument implies an
// owner, as ActiveItem gives null without one.
void tKovPropertyList::KeepActive(const tKovBaseProperty *pActive)
{
    if (!pActive)
        return;
    if (const int at = IndexOf(pActive); at != fOwner->ActiveChildInForce())
        fOwner->SetActiveChild(at);
}

// Restores the order kept by the sort in force. pCount is only passed on to the record; what
// decides is whether the list still has as many children as when it was sorted.
void tKovPropertyList::UnSort(int pCount)
{
    PropertyChanges::Note();
    if (!fParked || fParked->SortIndex < 0 || fParked->SortIndex >= int(fParked->SortedChildren.size()))
        return;
    const Parked::SortedChild &entry = fParked->SortedChildren[size_t(fParked->SortIndex)];
    if (int(entry.PreviousOrder.size()) != Count())
        return;
    const tKovBaseProperty *active = ActiveItem();
    tItems restored;
    // Rebuilds the old order by taking the children out one by one. IndexOf compares addresses
    // alone, so an entry whose object has gone is simply not found.
    for (tKovBaseProperty *child : entry.PreviousOrder) {
        const int at = IndexOf(child);
        if (at < 0) { // not the same children any more: leave the order alone
            for (auto &c : restored)
                fItems.push_back(std::move(c));
            return;
        }
        restored.push_back(TakeAt(at));
    }
    fItems = std::move(restored);
    // The undone entry is not removed, only left behind the cursor: with two sorts SortIndex goes
    // from 1 to 0, and a redo runs entry 1 again.
    --fParked->SortIndex;
    Record(undoSort, SharedTexts::Number(pCount));
    KeepActive(active);
}

// Without an owner, or when no history is kept, the children are freed at once. Otherwise one
// record with their number covers them all, and it must be made first, while Count() still tells
// how many there are.
void tKovPropertyList::Clear()
{
    PropertyChanges::Note();
    if (!fOwner || fOwner->KeepsNoHistory()) {
        FreeAll();
        return;
    }
    Record(undoClear, SharedTexts::Number(Count()));
    // Parked like deleted children (watchers told), so that an undo can bring back the
    // very same objects in their order.
    while (!fItems.empty()) {
        tKovBaseProperty *child = fItems.back().get();
        child->OnDestroy();
        ParkStack().push_back(TakeAt(Count() - 1));
    }
}

// Brings back up to pCount children from the stack. Clear parked a b c from the end, so a lies on
// top and comes out first, and appending restores a b c. An unreadable count of -1 brings back
// nothing.
void tKovPropertyList::UnClear(int pCount, tKovFileUndoAction pUndoAction)
{
    PropertyChanges::Note();
    int restoredCount = 0;
    tItems *parked = UnparkStack();
    while (restoredCount < pCount && parked && !parked->empty()) {
        tKovPtr<tKovBaseProperty> child = std::move(parked->back());
        parked->pop_back();
        tKovBaseProperty *restored = child.get();
        fItems.push_back(std::move(child));
        Adopted(restored);
        restored->OnUnDestroy();
        ++restoredCount;
    }
    // Records how many really came back, which can be fewer than asked for.
    Record(pUndoAction, SharedTexts::Number(restoredCount));
}

// Frees everything that an undo or redo could have brought back, here and in all blocks below. The
// blocks below are called with false, so one call leaves at most one record.
void tKovPropertyList::ClearUndoList(bool SendMessage)
{
    // A running undo still takes children from the stacks, so they must not be emptied under it.
    if (Undoing())
        throw EKovError(QStringLiteral("Internal Error - 093"));
    DiscardParked();
    for (const auto &child : fItems)
        if (tKovCompoundProperty *compound = child->AsCompound())
            compound->Children()->ClearUndoList(false);
    if (SendMessage)
        Record(undoClearUndoList, QString());
}

void tKovPropertyList::DiscardParked()
{
    if (!fParked)
        return;
    for (auto *parked : {&fParked->RedoParked, &fParked->DeletedChildren})
        while (!parked->empty()) {
            // The entry leaves the stack before its object is freed, so that a Release made from
            // the destructor finds no pointer to it.
            tKovPtr<tKovBaseProperty> child = std::move(parked->back());
            parked->pop_back();
            FreeTaken(std::move(child));
        }
    // The sort history goes with them.
    fParked.reset();
}

// Drops the sorts that were undone, here and in every block below. The sort in force and those
// before it stay, as their undos still need them.
void tKovPropertyList::ClearRedoList()
{
    if (fParked)
        fParked->SortedChildren.resize(size_t(fParked->SortIndex + 1));
    for (const auto &child : fItems)
        if (tKovCompoundProperty *compound = child->AsCompound())
            compound->Children()->ClearRedoList();
}

// Runs the reverse of the recorded action. It expects the owner to report that it is undoing: that
// is what sends the children to RedoParked and the new records to the redo side.
void tKovPropertyList::Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    int first = 0, second = 0;
    switch (pUndoAction) {
    case undoAdd:
    case undoUndelete2: Delete(ParseIndex(pUndoString), pUndoAction); break;
    case undoInsert2: UnInsert(ParseIndex(pUndoString), pUndoAction); break;
    case undoDelete2: UnDelete(ParseIndex(pUndoString), pUndoAction); break;
    case undoMove:
        // The text "0,2" stands for a move from 0 to 2, so going back is Move(2, 0). That call
        // records "2,0" in turn.
        if (ParseIndexPair(pUndoString, first, second))
            Move(second, first);
        break;
    case undoSwap2:
        // An exchange is its own reverse, so undo and redo both repeat it with the same two
        // places.
        if (ParseIndexPair(pUndoString, first, second))
            Swap(first, second);
        break;
    case undoClear: UnClear(ParseIndex(pUndoString), undoClear); break;
    case undoSort: UnSort(ParseIndex(pUndoString)); break;
    default: break;
    }
}

// Repeats an undone action. An addition is not made anew: its undo parked the object, so UnDelete
// brings back that same object at the recorded place.
void tKovPropertyList::Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    int first = 0, second = 0;
    switch (pUndoAction) {
    case undoAdd:
    case undoUndelete2:
    case undoInsert2: UnDelete(ParseIndex(pUndoString), pUndoAction); break;
    case undoDelete2: Delete(ParseIndex(pUndoString), pUndoAction); break;
    case undoMove:
        // The arguments are turned round here too, because the text was written by the undo:
        // undoing a move from 0 to 2 recorded "2,0", and Move(0, 2) repeats the first move.
        if (ParseIndexPair(pUndoString, first, second))
            Move(second, first);
        break;
    case undoSwap2:
        if (ParseIndexPair(pUndoString, first, second))
            Swap(first, second);
        break;
    case undoClear: Clear(); break;
    case undoSort:
        // Repeats the entry right after the one in force. When a new sort has cut the undone ones
        // there is none, and the step does nothing.
        if (fParked && fParked->SortIndex + 1 < int(fParked->SortedChildren.size()))
            SortAt(fParked->SortIndex + 1);
        break;
    default: break;
    }
}

void tKovPropertyList::CompleteUndoing()
{
    ForEachChild(&tKovBaseProperty::CompleteUndoing);
}

void tKovPropertyList::CompleteRedoing()
{
    ForEachChild(&tKovBaseProperty::CompleteRedoing);
}

void tKovPropertyList::ReleaseEditors()
{
    ForEachChild(&tKovBaseProperty::ReleaseEditors);
}

void tKovPropertyList::RemoveInterest()
{
    ForEachChild(&tKovBaseProperty::RemoveInterest);
}

void tKovPropertyList::ReinstateInterest()
{
    ForEachChild(&tKovBaseProperty::ReinstateInterest);
}

void tKovPropertyList::CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors)
{
    ForEachChild(&tKovBaseProperty::CheckErrors, pErrorCount, pWarningCount, pHintCount, pErrors);
}

bool tKovPropertyList::Errors(tErrorList *pErrorList)
{
    bool any = false;
    // The child is asked before the "or", so every child adds its errors to the list even when an
    // earlier one had some.
    for (const auto &child : fItems)
        any = child->Errors(pErrorList) || any;
    return any;
}

void tKovPropertyList::Save(QStringList &pSaveFile, bool pShortFormat, int pIndent)
{
    for (const auto &child : fItems) {
        child->Save(pSaveFile, pShortFormat, pIndent);
        // A document being saved to a file is written a piece at a time.
        TextFile::tLineWriter::TakeMade(pSaveFile);
    }
}

void tKovPropertyList::CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent)
{
    ForEachChild(&tKovBaseProperty::CopyToClipboard, pClipboard, pShortFormat, pIndent);
}

void tKovPropertyList::ListIfDirty(QStringList &pStrings, int pIndent) const
{
    ForEachChild(&tKovBaseProperty::ListIfDirty, pStrings, pIndent);
}

bool tKovPropertyList::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                            tErrorList *pErrors)
{
    return LoadOrPaste(pFile, pLine, false, pAllowUndo, pIsDirty, pErrors);
}

bool tKovPropertyList::PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors)
{
    return LoadOrPaste(pClipboard, pLine, true, true, false, pErrors);
}

namespace {

// The stand-ins made for lines that nothing knew. They are not written back, and a stand-in
// must not make its line known to the next read: a document read again, or another one,
// reports the line again.
QHash<const tKovBaseProperty *, TWeakRef<tKovBaseProperty>> &StandIns()
{
    static QHash<const tKovBaseProperty *, TWeakRef<tKovBaseProperty>> standIns;
    return standIns;
}

void AddStandIn(tKovBaseProperty *pStandIn)
{
    // An entry of a stand-in that is gone is replaced when its address is used again.
    StandIns().insert(pStandIn, TWeakRef<tKovBaseProperty>(pStandIn));
}

bool IsStandIn(const tKovBaseProperty *pProperty)
{
    const auto found = StandIns().constFind(pProperty);
    return found != StandIns().constEnd() && found->Get() == pProperty;
}

// "Unexpected" and the line's name (and index) at pLine.
void ReportUnexpected(tErrorList *pErrors, int pLine, const QString &pName, const QString &pIndex)
{
    if (!pErrors)
        return;
    // The name Pump with index 3 is shown as Unexpected "Pump( 3 )", written as in the file.
    const QString shown = pIndex.isEmpty() ? pName : pName + QStringLiteral("( ") + pIndex + QStringLiteral(" )");
    pErrors->Add(pLine, QStringLiteral("Unexpected \"") + shown + QLatin1Char('"'));
}

} // namespace

// Reads lines up to this block's terminator, giving each one's value to a child and letting the
// child read its own lines from the shared pLine. Trouble with one line makes the result false but
// does not stop the read. The result is true only when the terminator was reached and every line
// was taken.
bool tKovPropertyList::LoadOrPaste(const QStringList &pFile, int &pLine, bool pPasting, bool pAllowUndo,
                                   bool pIsDirty, tErrorList *pErrors)
{
    PropertyChanges::Note();
    const QString terminator = fOwner->TerminationString();
    const int lineCount = int(pFile.size());
    bool result = true;
    QString name, index, value, comment;
    while (NextBlockLine(pFile, pLine, pErrors, result, name, index, value, comment)) {
        if (!pPasting)
            fOwner->DoLoadLine(pLine, lineCount);
        if (CarriesNothing(name, index, value)) // a comment
            continue;
        // Tested before any child is looked up, so a line that closes the block is not mistaken
        // for a property.
        if (SameName(name, terminator))
            return result;

        // Only direct children are searched. One that exists is filled again instead of being made
        // twice, so a repeated line overwrites the earlier value.
        tKovBaseProperty *child = FindChild(name, index, false);
        if (child && IsStandIn(child)) {
            // A line an earlier read could not place: still unknown.
            result = false;
            ReportUnexpected(pErrors, pLine, name, index);
            child->SetValue(value);
            child->AbortLoad(pFile, pLine, pErrors);
            child->SetIsDirty(false);
            continue;
        }
        if (!child) {
            tKovBaseProperty *made = nullptr;
            try {
                made = CreateChild(name, index, value, comment, pErrors, pLine - 1, 0);
            } catch (const EKovError &e) {
                // A line that its block cannot take is reported; the read goes on.
                if (pErrors)
                    pErrors->Add(pLine, e.Message());
            }
            // A child that was made is still treated as unexpected when the owner accepts only
            // children it already had.
            if (!made || fOwner->ChildMustExist()) {
                result = false;
                ReportUnexpected(pErrors, pLine, name, index);
                if (!made && fOwner->MakesGenericChildren()) // a generic stand-in skips its block
                    made = MakeGeneric(name, index);
                // With no object to skip the lines, the keyword in the name must tell whether a
                // block follows.
                if (!made) {
                    SkipStranger(name, pFile, pLine, pErrors);
                    continue;
                }
                made->SetValue(value);
                made->AbortLoad(pFile, pLine, pErrors);
                made->SetSaveWithFile(false);
                made->SetIsDirty(false);
                AddStandIn(made);
                continue;
            }
            child = made;
        }
        // A value that its object refuses (text a typed value cannot take) is reported
        // at its line and the value keeps what it held; the read goes on.
        try {
            // A read gives a value only to a child that is loadable, while a paste gives it to
            // each.
            if (pPasting || child->Loadable()) {
                if (child->TakesText(value)) {
                    child->SetValue(value);
                } else {
                    if (pErrors)
                        pErrors->Add(es_Error, EditorLine(pLine - 1),
                                     RefusedValueText(child, QStringLiteral("Illegal value"), value,
                                                      child->PropertyName()),
                                     child);
                    result = false;
                }
            }
        } catch (const EKovError &e) {
            if (pErrors)
                pErrors->Add(EditorLine(pLine - 1), e.Message(), child);
            result = false;
        }
        // Kept apart from the value above: even when that was refused, the child must read its own
        // lines, or they would be left for this block to stumble over.
        try {
            const bool ok = pPasting ? child->PasteFromClipboard(pFile, pLine, pErrors)
                                     : child->Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
            if (!ok)
                result = false;
        } catch (const EKovError &e) {
            if (pErrors)
                pErrors->Add(pLine, e.Message(), child);
            result = false;
        }
    }
    // Reached only when the lines ran out before the terminator.
    if (pErrors)
        pErrors->Add(es_Error, lineCount, fOwner->Translate(QStringLiteral("Unexpected end of file")));
    SetIsDirty(false);
    return false;
}

tKovBaseProperty *tKovPropertyList::CreateChild(const QString &pPropertyText, const QString &pIndexText,
                                                const QString &pValue, const QString &pComment,
                                                tErrorList *pErrors, int pErrorLine, int pErrorPos)
{
    // The owner's own classes come first, but only for its main list of children. Another list
    // with the same owner goes straight to the generic objects.
    if (fOwner && this == fOwner->Children()) {
        if (tKovBaseProperty *made =
                fOwner->CreateChild(pPropertyText, pIndexText, pValue, pComment, pErrors, pErrorLine, pErrorPos))
            return made;
        if (!fOwner->MakesGenericChildren())
            return nullptr;
    }
    return MakeGeneric(pPropertyText, pIndexText);
}

tKovBaseProperty *tKovPropertyList::MakeGeneric(const QString &pPropertyText, const QString &pIndexText)
{
    const QString keyword = LeadingKeyword(pPropertyText);
    // "Array Limits" gives the keyword "Array" and the caption "Limits". Without a keyword the
    // caption goes unused and the whole text is the name of a simple property.
    const QString caption = pPropertyText.mid(keyword.size() + 1).trimmed();
    tKovBaseProperty *made = nullptr;
    if (keyword.isEmpty())
        made = NewChild<tKovSimpleProperty>(pPropertyText, fOwner);
    else if (keyword == QLatin1String("Object"))
        made = NewChild<tKovCompoundProperty>(caption, fOwner);
    else if (keyword == QLatin1String("Memo"))
        made = NewChild<tMemoProperty>(caption, fOwner);
    else if (keyword == QLatin1String("Array"))
        made = NewChild<tKovArrayProperty>(caption, fOwner);
    else if (keyword == QLatin1String("File"))
        made = NewChild<tKovFileProperty>(caption, fOwner);
    else if (keyword == QLatin1String("ObjectList"))
        made = NewChild<tKovObjectList>(caption, fOwner);
    else if (keyword == QLatin1String("ObjectArray"))
        made = NewChild<tKovObjectArray>(caption, fOwner, nullptr);
    else
        return nullptr; // a model's own block keyword: only its classes make one
    if (!pIndexText.isEmpty())
        made->SetIndex(pIndexText);
    return made;
}

// Moves pLine past a block that got no object: "CETree Main" is skipped up to "End CETree". A name
// without a block keyword is a single line that has already been read.
void tKovPropertyList::SkipStranger(const QString &pName, const QStringList &pFile, int &pLine, tErrorList *pErrors)
{
    const QString keyword = LeadingKeyword(pName);
    if (keyword.isEmpty())
        return; // a single line
    if (!SkipBlock(pFile, pLine, QStringLiteral("End ") + keyword, keyword) && pErrors)
        pErrors->Add(es_Error, pLine, fOwner->Translate(QStringLiteral("Unexpected end of file")));
}

tKovBaseProperty *tKovPropertyList::FindChild(const QString &pPropertyText, const QString &pIndexText,
                                              bool Iterate) const
{
    // Where an index is normally the child's place, that place is tried first, which spares a long
    // array a search for every line read. IsMe still has to agree; otherwise the full search below
    // decides.
    if (!Iterate && !pIndexText.isEmpty() && fOwner && fOwner->IndicesArePositions()) {
        bool ok = false;
        const int position = pIndexText.toInt(&ok);
        if (ok && position >= 0 && position < Count() && fItems[size_t(position)]->IsMe(pPropertyText, pIndexText))
            return fItems[size_t(position)].get();
    }
    // The first match wins. With Iterate, all that lies below a child is searched before the next
    // child is looked at, so a deep match can come before a later direct one.
    for (const auto &child : fItems) {
        if (child->IsMe(pPropertyText, pIndexText))
            return child.get();
        if (Iterate)
            if (tKovCompoundProperty *compound = child->AsCompound())
                if (tKovBaseProperty *found = compound->Children()->FindChild(pPropertyText, pIndexText, true))
                    return found;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------
// tKovCompoundProperty

tKovCompoundProperty::tKovCompoundProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovBaseProperty(pPropertyName, pOwner), fChildren(this)
{
    fIsCompound = true;
}

tKovCompoundProperty::tKovCompoundProperty(const QString &pPropertyName, const QString &pIndex,
                                           tKovCompoundProperty *pOwner)
    : tKovBaseProperty(pPropertyName, pIndex, pOwner), fChildren(this)
{
    fIsCompound = true;
}

tKovCompoundProperty::~tKovCompoundProperty()
{
    // The children go while the block's own members still exist, since they may reach for their
    // owner as they are freed.
    fChildren.FreeAll();
}

void tKovCompoundProperty::AfterConstruction()
{
    fChildren.Squeeze();
    tKovBaseProperty::AfterConstruction();
}

// Made when the first handler or link is set, so a block without any has a null fEvents and code
// that calls handlers must test for it.
tKovCompoundProperty::Events &tKovCompoundProperty::EnsureEvents()
{
    if (!fEvents)
        fEvents = std::make_unique<Events>();
    return *fEvents;
}

// For OnMoveChild this writes a getter OnMoveChild() and a setter SetOnMoveChild(p). Only the
// setter makes the Events object; asking for a handler does not.
#define KOV_COMPOUND_EVENT(Type, Name)                                                                      \
    const Type &tKovCompoundProperty::Name() const { return EventOf(&Events::Name); }                      \
    void tKovCompoundProperty::Set##Name(Type p) { EnsureEvents().Name = std::move(p); }

KOV_COMPOUND_EVENT(tKovOnIntegerChange, OnMaxChange)
KOV_COMPOUND_EVENT(tKovOnActiveChildChange, OnActiveChildChange)
KOV_COMPOUND_EVENT(tOnArrayChildAddRemove, OnRemoveChild)
KOV_COMPOUND_EVENT(tOnArrayChildDeleteUndelete, OnDelete)
KOV_COMPOUND_EVENT(tOnArrayChildDeleteUndelete, OnUnDelete)
KOV_COMPOUND_EVENT(tOnArrayChildMove, OnMoveChild)
KOV_COMPOUND_EVENT(tOnArrayChildMove, OnSwapChild)
#undef KOV_COMPOUND_EVENT

const std::vector<tKovListControlLink *> &tKovCompoundProperty::StringListControlList() const
{
    return EventOf(&Events::StringListControls);
}

// Call with true before Max changes and with false after. In between, SetActiveChild only notes
// its request. At the end OnMaxChange runs first, so its watchers know the new Max before the
// active child moves.
void tKovCompoundProperty::SetChangingMax(bool B)
{
    fChangingMax = B;
    if (B)
        return;
    if (OnMaxChange())
        OnMaxChange()(this, Max());
    if (fPendingActiveChild != ActiveChild())
        ApplyActiveChild(fPendingActiveChild);
}

// While Max changes or a step is replayed the children are in motion and an index could mean the
// wrong one, so the request waits in fPendingActiveChild. A later request replaces an earlier one.
// Otherwise it is applied at once, and only if it differs.
void tKovCompoundProperty::SetActiveChild(int A)
{
    if (fChangingMax || AmUndoing() || AmRedoing()) {
        fPendingActiveChild = A;
        if (!fChangingMax) // the end of a Max change applies it
            AwaitUndoCompletion();
        return;
    }
    if (A != ActiveChild()) {
        ApplyActiveChild(A);
        fPendingActiveChild = ActiveChild();
    }
}

// The index that will hold once everything held back is applied. Code that runs within a replay
// should ask this and not ActiveChild(), which still gives the old one.
int tKovCompoundProperty::ActiveChildInForce() const
{
    return fChangingMax || AmUndoing() || AmRedoing() ? fPendingActiveChild : ActiveChild();
}

void tKovCompoundProperty::ApplyActiveChild(int pIndex)
{
    // With three children 5 becomes 2 and -4 becomes -1. With no children 0 becomes -1, so the
    // result is a valid place or none.
    fActiveChild = pIndex >= Count() ? Count() - 1 : std::max(pIndex, -1);
    // What is applied is no longer pending: a request held back earlier (while a Max
    // changed or a step was replayed) must not come back at the end of a later undo.
    fPendingActiveChild = fActiveChild;
    if (fEvents) {
        if (fEvents->OnActiveChildChange)
            fEvents->OnActiveChildChange(this, fActiveChild);
        for (tKovListControlLink *link : fEvents->StringListControls)
            link->SelectIndex(fActiveChild);
    }
    RefreshEditor();
}

// A link added twice is kept once. The block does not own its links, so each must be removed
// before it goes.
void tKovCompoundProperty::AddStringListControl(tKovListControlLink *pLink)
{
    std::vector<tKovListControlLink *> &links = EnsureEvents().StringListControls;
    if (std::find(links.begin(), links.end(), pLink) == links.end())
        links.push_back(pLink);
}

void tKovCompoundProperty::RemoveStringListControl(tKovListControlLink *pLink)
{
    if (!fEvents)
        return;
    std::vector<tKovListControlLink *> &links = fEvents->StringListControls;
    links.erase(std::remove(links.begin(), links.end(), pLink), links.end());
}

// Null means that this class knows no such child, and the list then decides about a generic one.
// Blocks with typed children override this.
tKovBaseProperty *tKovCompoundProperty::CreateChild(const QString &, const QString &, const QString &,
                                                    const QString &, tErrorList *, int, int)
{
    return nullptr;
}

tKovBaseProperty *tKovCompoundProperty::CreateChild(const QString &, int, const QString &, const QString &,
                                                    tErrorList *, int, int)
{
    return nullptr;
}

void tKovCompoundProperty::SaveOthers(QStringList &pSaveFile, int pIndent)
{
    if (fSaveActiveChild && ActiveChild() != -1)
        TextFile::tLineWriter::Append(pSaveFile, pIndent, {u"Active Child = ", SharedTexts::Number(ActiveChild())});
}

// The handlers are told before the list is changed, so pIndex and the child still belong together
// in them. Deleting through the list directly would skip both handlers and the dirty mark.
void tKovCompoundProperty::Delete(int pIndex, tKovFileUndoAction pUndoAction)
{
    tKovBaseProperty *child = fChildren.GetItem(pIndex);
    if (!child)
        return;
    if (fEvents && fEvents->OnRemoveChild)
        fEvents->OnRemoveChild(child);
    if (fEvents && fEvents->OnDelete)
        fEvents->OnDelete(pIndex, child);
    fChildren.Delete(pIndex, pUndoAction);
    SetIsDirty(true);
}

// An index without a child gives false, so a caller need not check it first.
bool tKovCompoundProperty::CanDelete(int pIndex)
{
    tKovBaseProperty *child = fChildren.GetItem(pIndex);
    return child && child->CanDestroy();
}

void tKovCompoundProperty::UnDelete(int pIndex, tKovFileUndoAction pUndoAction)
{
    fChildren.UnDelete(pIndex, pUndoAction);
}

// Unlike the list's Remove, which hands the object to the caller, this deletes it with handlers
// and an undo record. Returns the place it had, or -1.
int tKovCompoundProperty::Remove(tKovBaseProperty *pObject, tKovFileUndoAction pUndoAction)
{
    const int index = fChildren.IndexOf(pObject);
    if (index >= 0)
        Delete(index, pUndoAction);
    return index;
}

void tKovCompoundProperty::Move(int pFrom, int pTo)
{
    fChildren.Move(pFrom, pTo);
}

void tKovCompoundProperty::Swap(int pFrom, int pTo)
{
    if (pFrom == pTo)
        return;
    // While a step is replayed the active child is held back for its end: an exchange made
    // meanwhile follows that one.
    const int active = ActiveChildInForce();
    const bool fromActive = active == pFrom;
    const bool toActive = active == pTo;
    // The active child is set to none before the exchange and to its new place after it. With 2
    // active, Swap(2, 5) goes through -1 to 5, so the same object stays active and watchers hear
    // of its new place.
    if (fromActive || toActive)
        SetActiveChild(-1);
    fChildren.Swap(pFrom, pTo);
    if (fromActive)
        SetActiveChild(pTo);
    else if (toActive)
        SetActiveChild(pFrom);
}

bool tKovCompoundProperty::ActiveChildObjectIs(const tKovBaseProperty *pObject) const
{
    const int active = ActiveChild();
    if (active < 0)
        return false;
    return fChildren.GetItem(active) == pObject;
}

// Null clears the active child and counts as success. An object that is not a direct child gives
// false and changes nothing.
bool tKovCompoundProperty::ChangeActiveChild(tKovBaseProperty *NewVal)
{
    if (!NewVal) {
        SetActiveChild(-1);
        return true;
    }
    const int index = fChildren.IndexOf(NewVal);
    if (index < 0)
        return false;
    SetActiveChild(index);
    return true;
}

// The end of an undo: the active child asked for during the step can be applied now that all
// children are back in place. It goes down only where AwaitUndoCompletion left a mark, so the cost
// follows what the step touched and not the size of the tree.
void tKovCompoundProperty::CompleteUndoing()
{
    if (fPendingActiveChild != ActiveChild())
        ApplyActiveChild(fPendingActiveChild);
    if (!fCompletionBelow)
        return;
    // Cleared before the children are entered, so that a mark set meanwhile is not wiped out.
    fCompletionBelow = false;
    fChildren.CompleteUndoing();
}

void tKovCompoundProperty::AwaitUndoCompletion()
{
    // Outside a replay no completion follows, and a mark would be left over.
    if (!AmUndoing() && !AmRedoing())
        return;
    // Every owner up to the root: a block parked by an earlier step may hold an old mark
    // that does not say its present owners have one.
    for (tKovBaseProperty *p = OwnerProperty(); p; p = p->OwnerProperty())
        if (tKovCompoundProperty *owner = p->AsCompound())
            owner->fCompletionBelow = true;
}

void tKovCompoundProperty::CompleteRedoing()
{
    // As an undo's completion: only where something below waits for it, so that a redo
    // costs what the step touched.
    if (fPendingActiveChild != ActiveChild())
        ApplyActiveChild(fPendingActiveChild);
    if (!fCompletionBelow)
        return;
    fCompletionBelow = false;
    fChildren.CompleteRedoing();
}

void tKovCompoundProperty::SetIsDirty(bool pState)
{
    tKovBaseProperty::SetIsDirty(pState);
    // Only blocks with something dirty below are entered. The mark goes first, so that
    // a child that turns dirty again meanwhile marks this block anew.
    if (!pState && fChildDirty) {
        fChildDirty = false;
        fChildren.SetIsDirty(false);
    }
}

void tKovCompoundProperty::SetEnabled(bool pEnabled)
{
    // Must be read before the base call changes it. Children follow only a real change, so calling
    // again with the same state leaves a child that was set on its own as it is.
    const bool changed = pEnabled != Enabled();
    tKovBaseProperty::SetEnabled(pEnabled);
    if (changed)
        for (int i = 0; i < fChildren.Count(); ++i)
            fChildren.GetItem(i)->SetEnabled(pEnabled);
}

void tKovCompoundProperty::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    // fChangedChild names the object only while the notification runs. One that is sent from
    // within another puts back the outer object when it ends, even by an exception.
    tKovBaseProperty *previous = fChangedChild;
    fChangedChild = pChangedObject;
    struct Reset {
        tKovBaseProperty *&field;
        tKovBaseProperty *value;
        ~Reset() { field = value; }
    } reset{fChangedChild, previous};
    tKovBaseProperty::NotifyChange(pChangedObject, pUndoing, pRedoing);
}

void tKovCompoundProperty::ReleaseEditors()
{
    // During RemoveInterest the flag keeps this to the block's own editors, as each child will
    // release its own.
    if (!fOwnEditorsOnly)
        fChildren.ReleaseEditors();
    tKovBaseProperty::ReleaseEditors();
}

// Copies only into children that this block already has; none are made or removed. A source that
// is not a block gives no more than what the base class takes from it.
void tKovCompoundProperty::Assign(tKovBaseProperty *pFrom, bool AllowUndo)
{
    tKovBaseProperty::Assign(pFrom, AllowUndo);
    auto *from = dynamic_cast<tKovCompoundProperty *>(pFrom);
    if (!from)
        return;
    for (int i = 0; i < fChildren.Count(); ++i) {
        tKovBaseProperty *child = fChildren.GetItem(i);
        // Matched by name with an empty index. Indexed sources are passed over, since the name
        // alone does not say which element is meant.
        if (tKovBaseProperty *source = from->Children()->FindChild(child->PropertyName(), QString(), false);
            source && !source->Indexed())
            child->Assign(source, AllowUndo);
    }
}

// Clears the values of the children but keeps the children themselves, unlike the list's Clear,
// which takes them out. While the block is still being created they are left alone.
void tKovCompoundProperty::Clear()
{
    SetActiveChild(-1);
    if (!Creating())
        for (int i = 0; i < fChildren.Count(); ++i)
            fChildren.GetItem(i)->Clear();
    tKovBaseProperty::Clear();
}

void tKovCompoundProperty::UnexpectedEnd(tErrorList *pErrors, int pLine) const
{
    if (pErrors)
        pErrors->Add(es_Error, pLine, Translate(QStringLiteral("Unexpected end of file")));
}

// Reads the settings at the top of a block and stops on the first other line, leaving pLine there
// for the children. After "Active Child = 2" and "Max = 9", a line "Object A" ends it with pActive
// 2 and pLine on that third line. False only when the lines run out.
bool tKovCompoundProperty::ReadSettings(const QStringList &pFile, int &pLine, bool pPasting, int &pActive,
                                        tErrorList *pErrors)
{
    QString name, index, value, comment;
    while (pLine < pFile.size()) {
        // A line that cannot be parsed is left for the reading of the children to deal with.
        if (!ParsePropertyLine(pFile[pLine], name, index, value, comment))
            return true;
        if (name.isEmpty()) {
            if (pPasting)
                return true;
        } else if (name.compare(QLatin1String("Active Child"), Qt::CaseInsensitive) == 0) {
            // Here Max is only stepped over and its value is not used.
            ReadActiveChildValue(value, pLine, pActive, pErrors);
        } else if (name.compare(QLatin1String("Max"), Qt::CaseInsensitive) != 0) {
            return true;
        }
        ++pLine;
    }
    UnexpectedEnd(pErrors, pLine);
    return false;
}

void tKovCompoundProperty::ReadActiveChildValue(const QString &pValue, int pLine, int &pActive,
                                                tErrorList *pErrors) const
{
    bool ok = false;
    const int active = pValue.trimmed().toInt(&ok);
    // pActive keeps what the caller put there when the text is no number, so such a line acts as
    // if it were absent.
    if (ok)
        pActive = active;
    else if (pErrors)
        pErrors->Add(EditorLine(pLine), QStringLiteral("Syntax error"));
}

bool tKovCompoundProperty::ReadMaxValue(const QString &pValue, int pLine, int &pMax, tErrorList *pErrors) const
{
    bool ok = false;
    // Read as a wider type, so that 3000000000, which does not fit an int, is reported as above
    // the limit and cut to MaxLimit() instead of failing as a syntax error. The lowest value
    // accepted is -1.
    const qlonglong value = pValue.trimmed().toLongLong(&ok);
    if (!ok || value < -1) {
        if (pErrors)
            pErrors->Add(EditorLine(pLine), QStringLiteral("Syntax error"));
        return false;
    }
    if (value > MaxLimit()) {
        if (pErrors)
            pErrors->Add(es_Error, EditorLine(pLine), QStringLiteral("Max = %1 is above the limit of %2").arg(value).arg(MaxLimit()));
        pMax = MaxLimit();
        return true;
    }
    pMax = int(value);
    return true;
}

void tKovCompoundProperty::ApplyLoadedActiveChild(int pActive)
{
    // -2 stands for "no such line", since -1 is a real value that means no active child.
    if (pActive != -2)
        SetActiveChild(pActive);
}

bool tKovCompoundProperty::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                                tErrorList *pErrors)
{
    int active = -2;
    if (!ReadSettings(pFile, pLine, false, active, pErrors))
        return false;
    tKovBaseProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    const bool result = fChildren.Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    // Only now do the children exist. Applied any earlier, the index would be cut to the number
    // present, which is -1 for an empty block.
    ApplyLoadedActiveChild(active);
    // Last, because setting values and the active child may have marked the block on the way.
    SetIsDirty(pIsDirty);
    return result;
}

// The same path as Load, except that the dirty state is left as the paste made it.
bool tKovCompoundProperty::PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors)
{
    int active = -2;
    if (!ReadSettings(pClipboard, pLine, true, active, pErrors))
        return false;
    tKovBaseProperty::PasteFromClipboard(pClipboard, pLine, pErrors);
    const bool result = fChildren.PasteFromClipboard(pClipboard, pLine, pErrors);
    ApplyLoadedActiveChild(active);
    return result;
}

void tKovCompoundProperty::AbortLoad(const QStringList &pFile, int &pLine, tErrorList *pErrors)
{
    if (!SkipBlock(pFile, pLine, TerminationString(), ClassType()))
        UnexpectedEnd(pErrors, pLine);
}

void tKovCompoundProperty::RemoveInterest()
{
    {
        // This level releases its own editors only: each child releases its own as its
        // interest is removed, so that the soft delete of a block visits each object once.
        struct OwnOnly {
            tKovCompoundProperty *self;
            bool was;
            ~OwnOnly() { self->fOwnEditorsOnly = was; }
        } ownOnly{this, fOwnEditorsOnly};
        fOwnEditorsOnly = true;
        tKovBaseProperty::RemoveInterest();
    }
    // A block that is being destroyed leaves its children to it: each removes its own
    // interest as it is freed (so that its watchers see it going), once, which keeps
    // freeing a tree linear.
    if (!Destroying())
        fChildren.RemoveInterest();
}

void tKovCompoundProperty::ReinstateInterest()
{
    // The block itself first and its children after it, each of which does the same for its own.
    tKovBaseProperty::ReinstateInterest();
    fChildren.ReinstateInterest();
}

void tKovCompoundProperty::AppendHeaderLine(QStringList &pTarget, bool pShortFormat, int pIndent) const
{
    // With the class type "Object", name Tank, index 3 and value On, the line is "Object Tank( 3 )
    // = On", or "Tank( 3 ) = On" in the short format. The " = " is left out when the value is
    // empty.
    const QString keyword = pShortFormat ? QString() : ClassType();
    const QStringView keywordBlank = pShortFormat ? QStringView() : QStringView(u" ");
    const bool indexed = Indexed();
    // Declared out here because value is only a view and may point into this text until the line
    // is appended.
    QString mended;
    const QStringView value = ValueAsRead(StoredValue(), mended);
    TextFile::tLineWriter::Append(pTarget, pIndent,
                                  {keyword, keywordBlank, PropertyName(), indexed ? QStringView(u"( ") : QStringView(),
                                   indexed ? QStringView(Index()) : QStringView(),
                                   indexed ? QStringView(u" )") : QStringView(),
                                   value.isEmpty() ? QStringView() : QStringView(u" = "), value});
}

void tKovCompoundProperty::WriteBody(QStringList &pTarget, bool pShortFormat, int pIndent, bool pClipboard)
{
    // The settings must come before the children, because ReadSettings looks for them only at the
    // top of a block.
    SaveOthers(pTarget, pIndent);
    if (pClipboard)
        fChildren.CopyToClipboard(pTarget, pShortFormat, pIndent);
    else
        fChildren.Save(pTarget, pShortFormat, pIndent);
}

// The body is indented by two more than its header and End line. The End line carries the class
// type even in the short format, where the header leaves it out.
void tKovCompoundProperty::WriteBlock(QStringList &pTarget, bool pShortFormat, int pIndent, bool pClipboard)
{
    AppendHeaderLine(pTarget, pShortFormat, pIndent);
    WriteBody(pTarget, pShortFormat, pIndent + 2, pClipboard);
    TextFile::tLineWriter::Append(pTarget, pIndent, {u"End ", ClassType()});
}

void tKovCompoundProperty::Save(QStringList &pSaveFile, bool pShortFormat, int pIndent)
{
    if (!SaveWithFile())
        return;
    WriteBlock(pSaveFile, pShortFormat, pIndent, false);
    // What has just been written counts as saved, for this block and everything dirty below it.
    SetIsDirty(false);
}

// Unlike Save, this copies the block even when it is not saved with the file, and leaves the dirty
// state alone.
void tKovCompoundProperty::CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent)
{
    WriteBlock(pClipboard, pShortFormat, pIndent, true);
}

void tKovCompoundProperty::Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    // Lives until the method returns, so it covers UndoPerformed as well as the change itself.
    const tKovNesting undoing(this, true);
    switch (pUndoAction) {
    // The base class handles a value completely, so it returns before UndoPerformed is called
    // here.
    case undoValue: tKovBaseProperty::Undo(pUndoAction, pUndoString); return;
    case undoAdd:
    case undoInsert2:
    case undoMove:
    case undoSwap2:
    case undoClear:
    case undoSort: fChildren.Undo(pUndoAction, pUndoString); break;
    // These two go through the block's own methods and not through the list, so that OnRemoveChild
    // and OnDelete are told when a step is replayed too.
    case undoDelete2: UnDelete(ParseIndex(pUndoString), pUndoAction); break;
    case undoUndelete2: Delete(ParseIndex(pUndoString), pUndoAction); break;
    // Within a replay this only notes the index; CompleteUndoing applies it once the children are
    // in place.
    case undoChangeActiveChild: SetActiveChild(ParseIndex(pUndoString)); break;
    default: break;
    }
    UndoPerformed(this, pUndoAction, pUndoString);
}

// Mirrors Undo with the two deletion cases exchanged: a redone deletion deletes again, and a
// redone restoration restores again.
void tKovCompoundProperty::Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    switch (pUndoAction) {
    case undoValue: tKovBaseProperty::Redo(pUndoAction, pUndoString); return;
    case undoAdd:
    case undoInsert2:
    case undoMove:
    case undoSwap2:
    case undoClear:
    case undoSort: fChildren.Redo(pUndoAction, pUndoString); break;
    case undoDelete2: Delete(ParseIndex(pUndoString), pUndoAction); break;
    case undoUndelete2: UnDelete(ParseIndex(pUndoString), pUndoAction); break;
    case undoChangeActiveChild: SetActiveChild(ParseIndex(pUndoString)); break;
    default: break;
    }
    RedoPerformed(this, pUndoAction, pUndoString);
}

void tKovCompoundProperty::ListIfDirty(QStringList &pStrings, int pIndent) const
{
    tKovBaseProperty::ListIfDirty(pStrings, pIndent);
    fChildren.ListIfDirty(pStrings, pIndent + 2);
}
