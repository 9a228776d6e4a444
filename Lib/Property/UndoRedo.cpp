/*
 * Keeps the undo and redo history of a document as two stacks of records, each paired with a stack
 * of counts that says how many records make up one user step. An attached history receives the
 * document's actions through four handlers. Undo and Redo pop one step, replay its records on
 * their objects and collect the opposite records on the other stack. Groupings gather several
 * records into one step, and a grouping that changed no value in the end is taken out again. The
 * helpers at the end build on this: they join typed changes into one step, take an edit back
 * whole, or record a stretch of work in a temporary history.
 */
#include "Lib/Property/UndoRedo.h"

#include "Lib/Property/CompoundProperty.h"
#include "Lib/Property/Finally.h"
#include "Lib/Property/SharedTexts.h"
#include "Lib/Property/SimpleProperty.h"
#include "Lib/Property/TypingSteps.h"
#include "Platform/KovError.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The histories attached to a document, in the order of attaching.
std::vector<tUndoRedo *> &AttachedHistories()
{
    static std::vector<tUndoRedo *> histories;
    return histories;
}

void Detach(tUndoRedo *pHistory)
{
    std::vector<tUndoRedo *> &histories = AttachedHistories();
    // A history that is not listed is left alone, so Attach and the destructor can call this
    // without asking first.
    histories.erase(std::remove(histories.begin(), histories.end(), pHistory), histories.end());
}

// Compares the pointer without following it. As the destructor takes a history off the list,
// tEditTakeBack can ask this about one that may be gone.
bool IsAttached(const tUndoRedo *pHistory)
{
    const std::vector<tUndoRedo *> &histories = AttachedHistories();
    return std::find(histories.begin(), histories.end(), pHistory) != histories.end();
}

} // namespace

tUndoRedo *UndoHistoryOf(const tKovBaseProperty *pDocument)
{
    const std::vector<tUndoRedo *> &histories = AttachedHistories();
    // Searches from the newest attachment back, so a capture running on a document is found before
    // the document's regular history. A null document ends the loop at once.
    for (auto h = histories.rbegin(); pDocument && h != histories.rend(); ++h)
        if ((*h)->Owner() == pDocument)
            return *h;
    return nullptr;
}

tUndoRedo::~tUndoRedo()
{
    Detach(this);
    // The handlers hold this history's address and must not outlive it. The weak reference covers
    // a document that was deleted first.
    if (tKovBaseProperty *document = fAttached.Get()) {
        document->SetOnPrepareUndoableAction({});
        document->SetOnCompleteUndoableAction({});
        document->SetOnUndoableAction({});
        document->SetOnRedoableAction({});
    }
}

void tUndoRedo::Attach(tKovBaseProperty *pDocument)
{
    SetOwner(pDocument);
    fAttached = TWeakRef<tKovBaseProperty>(pDocument);
    // Attaching again moves the history to the end of the list instead of listing it twice.
    Detach(this);
    // Attaching to nullptr leaves the handlers on the earlier document. The caller has to replace
    // them, as tUndoCapture::Release does.
    if (!pDocument)
        return;
    AttachedHistories().push_back(this);
    pDocument->SetOnPrepareUndoableAction(
        [this](tKovBaseProperty *o, tKovFileUndoAction a, const QString &s) { PrepareUndoableActionTag(o, a, s); });
    pDocument->SetOnCompleteUndoableAction(
        [this](tKovBaseProperty *o, tKovFileUndoAction a, const QString &s) { CompleteUndoableActionTag(o, a, s); });
    pDocument->SetOnUndoableAction([this](tKovBaseProperty *o, tKovFileUndoAction a, const QString &s) {
        if (a == undoClearUndoList)
            Clear();
        else
            UndoableAction(fTag, o, a, s);
    });
    pDocument->SetOnRedoableAction(
        [this](tKovBaseProperty *o, tKovFileUndoAction a, const QString &s) { RedoableAction(o, a, s); });
}

void tUndoRedo::PrepareUndoableActionTag(tKovBaseProperty *, tKovFileUndoAction, const QString &)
{
    // Only the outermost prepare opens the grouping; later ones raise the level. For two nested
    // pairs the level goes 0, 1, 0, and the second complete closes the grouping. Where a grouping
    // is open already, as during a capture, a pair leaves it open.
    if (!GroupUndoActive()) {
        SetGroupUndoActive(true);
        fGroupUndoLevel = 0;
    } else {
        ++fGroupUndoLevel;
    }
}

void tUndoRedo::CompleteUndoableActionTag(tKovBaseProperty *, tKovFileUndoAction, const QString &)
{
    if (fGroupUndoLevel < 1)
        SetGroupUndoActive(false);
    else
        --fGroupUndoLevel;
}

void tUndoRedo::UndoableAction(int pTag, tKovBaseProperty *pUndoObject, tKovFileUndoAction pUndoAction,
                               const QString &pUndoString)
{
    // While an undo runs, records belong on the redo stack; one arriving here would land on the
    // very stack being replayed.
    if (UndoActive())
        throw EKovError(QStringLiteral("Internal Error when undoing"));
    // A new edit makes the redo steps meaningless. Records made by a redo must not end them, since
    // the remaining redo steps still apply after it.
    if (!RedoActive()) {
        EndRedoHistory();
        SetGroupRedoActive(false);
    }
    if (fUndoStack.IsEmpty())
        NotifyUndoChange(true);
    fUndoStack.Push(tUndoRedoRec(pTag, pUndoAction, pUndoObject, pUndoString));
    // Inside a grouping the record is counted into the open step, outside it becomes a step of its
    // own: three grouped records and a single one give the counts 3 and 1.
    if (GroupUndoActive() && !fUndoCountStack.IsEmpty())
        ++fUndoCountStack.Peek().Count;
    else
        fUndoCountStack.Push({1});
}

void tUndoRedo::RedoableAction(tKovBaseProperty *pUndoObject, tKovFileUndoAction pUndoAction,
                               const QString &pUndoString)
{
    if (fRedoStack.IsEmpty())
        NotifyRedoChange(true);
    // The tag is the one Replay took from the record being undone, so it travels with the action
    // to the redo stack.
    fRedoStack.Push(tUndoRedoRec(fRedoableTag, pUndoAction, pUndoObject, pUndoString));
    if (fGroupRedoActive && !fRedoCountStack.IsEmpty())
        ++fRedoCountStack.Peek().Count;
    else
        fRedoCountStack.Push({1});
}

int tUndoRedo::PopStep(tUndoCountStack &pSteps)
{
    // Steps of count 0 come from groupings that recorded nothing. They are skipped, so that one
    // undo reaches the next step that has records; 0 means there is none.
    while (!pSteps.IsEmpty()) {
        const int count = pSteps.Pop().Count;
        if (count > 0)
            return count;
    }
    return 0;
}

namespace {

// The value as a value record holds it (a memo records its lines as one text).
QString RecordedValue(const tKovBaseProperty *pObject)
{
    const auto *memo = dynamic_cast<const tMemoProperty *>(pObject);
    return memo ? memo->Text() : pObject->Value();
}

} // namespace

// Replays up to pCount records from the top and returns the tag of the last one popped, or -1 if
// there was none. pFirst and pLast receive the first and last object that still exists, for the
// completion calls in Undo and Redo.
int tUndoRedo::Replay(tUndoRedoStack &pRecords, tUndoCountStack &pSteps, int pCount, bool pUndoing,
                      TWeakRef<tKovBaseProperty> &pFirst, TWeakRef<tKovBaseProperty> &pLast)
{
    int result = -1;
    int remaining = std::min(pCount, pRecords.Count());
    try {
        // A replayed object may empty the history itself (a discarded undo list): stop then.
        while (remaining > 0 && !pRecords.IsEmpty()) {
            const tUndoRedoRec record = pRecords.Pop();
            // Counted down before the replay, so a record that raises is not counted among those
            // left over for the catch block.
            --remaining;
            if (pRecords.IsEmpty())
                pUndoing ? NotifyUndoChange(false) : NotifyRedoChange(false);
            result = record.Tag();
            if (pUndoing)
                fRedoableTag = record.Tag();
            tKovBaseProperty *object = record.UndoObject();
            if (!object)
                continue; // freed since it was recorded
            if (!pFirst)
                pFirst = TWeakRef<tKovBaseProperty>(object);
            pLast = TWeakRef<tKovBaseProperty>(object);
            // A value that holds already what its record gives (set since without a record)
            // records nothing as it is replayed: its opposite record is made here, so that the
            // step stays a step of the other history and no later step loses its place there.
            const bool holds = record.UndoAction() == undoValue && RecordedValue(object) == record.UndoString();
            if (pUndoing)
                object->Undo(record.UndoAction(), record.UndoString());
            else
                object->Redo(record.UndoAction(), record.UndoString());
            if (holds && pUndoing)
                RedoableAction(object, undoValue, record.UndoString());
            else if (holds)
                UndoableAction(fTag, object, undoValue, record.UndoString());
        }
    } catch (...) {
        // The records not replayed stay a step of their own, so that the history still
        // matches its steps.
        if (remaining > 0 && !pRecords.IsEmpty())
            pSteps.Push({std::min(remaining, pRecords.Count())});
        throw;
    }
    return result;
}

namespace {

// A replay's grouping that recorded nothing leaves no step: the empty step on top goes when
// the stack holds more than pCountBefore steps.
void DropEmptyStep(tUndoCountStack &pSteps, int pCountBefore)
{
    if (pSteps.Count() > pCountBefore && pSteps.Peek().Count == 0)
        pSteps.Pop();
}

} // namespace

int tUndoRedo::Undo()
{
    if (!CanUndo())
        return -1;
    int result = -1;
    // The redo records of the replayed step, and those that the objects' completion makes
    // when the replay ends, form one redo step.
    const int steps = fRedoCountStack.Count();
    const bool wasGrouped = fGroupRedoActive;
    // Opens an empty redo step for the records to come, unless a redo grouping is open already;
    // then they join that one.
    SetGroupRedoActive(true);
    SetUndoActive(true);
    KovWithFinish(
        [&] {
            const int count = PopStep(fUndoCountStack);
            TWeakRef<tKovBaseProperty> first, last;
            result = Replay(fUndoStack, fUndoCountStack, count, true, first, last);
            // The last object replayed belongs to the step's oldest record. Redo meets the records
            // in the opposite order and therefore completes its first object: a step recorded on
            // A, then B is undone as B, A and redone as A, B.
            if (tKovBaseProperty *object = last.Get())
                object->OnCompleteUndo();
        },
        [&] {
            // The undo mode ends while the redo grouping is still open, so what the completion
            // records joins the same step.
            KovWithFinish([&] { SetUndoActive(false); },
                          [&] {
                              SetGroupRedoActive(wasGrouped);
                              DropEmptyStep(fRedoCountStack, steps);
                          });
        });
    return result;
}

int tUndoRedo::Redo()
{
    if (!CanRedo())
        return -1;
    int result = -1;
    TWeakRef<tKovBaseProperty> first, last;
    // The undo records of the replayed step, and those that the objects' completion makes
    // when the replay ends, form one undo step: one user action stays one step after a redo.
    const int steps = fUndoCountStack.Count();
    // The redo mode is not on yet at this point. The flag tells SetGroupUndoActive that this
    // grouping belongs to a replay and must not be watched as an open step that CloseStep could
    // take out.
    fRedoGrouping = true;
    SetGroupUndoActive(true);
    fRedoGrouping = false;
    SetRedoActive(true);
    KovWithFinish(
        [&] {
            const int count = PopStep(fRedoCountStack);
            result = Replay(fRedoStack, fRedoCountStack, count, false, first, last);
        },
        [&] {
            KovWithFinish(
                [&] {
                    SetRedoActive(false);
                    if (tKovBaseProperty *object = first.Get())
                        object->OnCompleteRedo();
                },
                [&] {
                    // Closed after the completion calls, so their records still count into the
                    // redone step.
                    SetGroupUndoActive(false);
                    DropEmptyStep(fUndoCountStack, steps);
                });
        });
    return result;
}

void tUndoRedo::Clear()
{
    // A step open now is no longer one that could be taken out whole.
    fOpenStep = {};
    fUndoStack.Clear();
    fUndoCountStack.Clear();
    NotifyUndoChange(false);
    DiscardRedoHistory();
    NotifyRedoChange(false);
    // A grouping that is open goes on collecting into one step.
    if (GroupUndoActive())
        fUndoCountStack.Push({});
    if (fGroupRedoActive)
        fRedoCountStack.Push({});
}

tUndoRedo::tMark tUndoRedo::Mark() const
{
    // The size of the top step is part of the mark because records can join that step without
    // changing the number of steps. One step of two records gives 2, 1, 2.
    return {fUndoStack.Count(), fUndoCountStack.Count(), fUndoCountStack.IsEmpty() ? 0 : fUndoCountStack.Peek().Count};
}

// Compares each object's present value with the one in its first record since the mark, which is
// the value before the edit. Typing "a" to "ab" and back records "a", then "ab"; the first equals
// the present value, so nothing changed. Selection moves are ignored. Another kind of record, a
// freed object or no value record at all gives false.
bool tUndoRedo::HoldsWhatItHeld(const tMark &pStart) const
{
    QHash<const tKovBaseProperty *, QString> before;
    for (int i = std::max(pStart.Records, 0); i < fUndoStack.Count(); ++i) {
        const tUndoRedoRec &record = fUndoStack.At(i);
        if (record.UndoAction() == undoSelPos || record.UndoAction() == undoSelLen)
            continue;
        const tKovBaseProperty *object = record.UndoObject();
        if (record.UndoAction() != undoValue || !object)
            return false;
        if (!before.contains(object))
            before.insert(object, record.UndoString());
    }
    for (auto value = before.cbegin(); value != before.cend(); ++value)
        if (RecordedValue(value.key()) != value.value())
            return false;
    return !before.isEmpty();
}

// Undoes the steps above the mark and returns false if the history no longer contains the marked
// state or cannot get back to it. The undone steps land on the redo stack, which the caller has to
// deal with.
bool tUndoRedo::RewindTo(const tMark &pMark)
{
    if (GroupUndoActive() || UndoActive() || RedoActive() || pMark.Steps < 0 || fUndoCountStack.Count() < pMark.Steps)
        return false;
    // The steps up to the mark must be those marked: the same records below the steps above.
    int above = 0;
    for (int i = pMark.Steps; i < fUndoCountStack.Count(); ++i)
        above += fUndoCountStack.At(i).Count;
    const int topCount = pMark.Steps > 0 ? fUndoCountStack.At(pMark.Steps - 1).Count : 0;
    // With marked steps of 1, 2 and 2 records the mark holds 5 records and a top count of 2. If
    // steps of 1 and 3 follow, 9 records less the 4 above give 5 again and the mark still fits.
    if (topCount != pMark.TopCount || fUndoStack.Count() - above != pMark.Records)
        return false;
    while (fUndoCountStack.Count() > pMark.Steps) {
        const int steps = fUndoCountStack.Count();
        if (fUndoCountStack.Peek().Count == 0)
            fUndoCountStack.Pop();
        else
            Undo();
        // Each pass must shrink the step stack; otherwise the loop could run on without end.
        if (fUndoCountStack.Count() >= steps)
            return false;
    }
    return true;
}

tUndoRedo::tRedoHistory tUndoRedo::TakeRedoHistory()
{
    tRedoHistory taken{std::exchange(fRedoStack, {}), std::exchange(fRedoCountStack, {})};
    if (!taken.Records.IsEmpty())
        NotifyRedoChange(false);
    return taken;
}

// Replaces whatever redo history there is, without merging, and notifies only when the
// availability of redo changes.
void tUndoRedo::PutBackRedoHistory(tRedoHistory pHistory)
{
    const bool could = CanRedo();
    fRedoStack = std::move(pHistory.Records);
    fRedoCountStack = std::move(pHistory.Steps);
    if (CanRedo() != could)
        NotifyRedoChange(CanRedo());
}

void tUndoRedo::JoinTopSteps()
{
    if (GroupUndoActive() || fUndoCountStack.Count() < 2)
        return;
    // Only the counts are added, as the records already lie next to each other: steps of 3 and 1
    // become one of 4. An open grouping is left alone because its step is still collecting.
    const int count = fUndoCountStack.Pop().Count;
    fUndoCountStack.Peek().Count += count;
}

void tUndoRedo::EndRedoHistory()
{
    // The first record of an open step sets the redo history aside instead of discarding it, so
    // that CloseStep can restore it if the step proves to change nothing.
    if (fOpenStep.Open && !fOpenStep.Redo)
        fOpenStep.Redo = tRedoHistory{std::exchange(fRedoStack, {}), std::exchange(fRedoCountStack, {})};
    else
        DiscardRedoHistory();
    NotifyRedoChange(false);
}

// Runs when the outermost grouping ends. If the values are back to what they were, the step is
// removed without a replay, and the redo history and clean state from before it return. On an
// early return the redo history set aside goes with the local copy.
void tUndoRedo::CloseStep()
{
    tOpenStep step = std::exchange(fOpenStep, {});
    // The step is the one opened, on the history as it stood then.
    if (fUndoCountStack.Count() != step.Start.Steps + 1)
        return;
    const int count = fUndoCountStack.Peek().Count;
    if (count == 0 || fUndoStack.Count() - count != step.Start.Records || !HoldsWhatItHeld(step.Start))
        return;
    fUndoCountStack.Pop();
    for (int i = 0; i < count; ++i)
        fUndoStack.Pop();
    if (fUndoStack.IsEmpty())
        NotifyUndoChange(false);
    if (step.Redo)
        PutBackRedoHistory(std::move(*step.Redo));
    // The dirty flag is cleared only if the document was clean when the step began; earlier
    // unsaved changes keep it dirty.
    if (tKovBaseProperty *owner = Owner(); owner && !step.WasDirty && owner->IsDirty())
        owner->SetIsDirty(false);
}

void tUndoRedo::DiscardRedoHistory()
{
    fRedoStack.Clear();
    fRedoCountStack.Clear();
}

// Groupings nest by count: the outermost call pushes the empty step and the matching last call
// closes it. A surplus call with false does nothing.
void tUndoRedo::SetGroupUndoActive(bool pActive)
{
    if (pActive) {
        if (fGroupUndoActive == 0) {
            if (!UndoActive() && !RedoActive() && !fRedoGrouping) {
                const tKovBaseProperty *owner = Owner();
                // The mark is taken before the empty step is pushed, which is why CloseStep
                // expects exactly one step more than it holds.
                fOpenStep = {true, Mark(), owner && owner->IsDirty(), std::nullopt};
            }
            fUndoCountStack.Push({});
        }
        ++fGroupUndoActive;
    } else if (fGroupUndoActive > 0) {
        --fGroupUndoActive;
        if (fGroupUndoActive == 0 && fOpenStep.Open)
            CloseStep();
    }
}

void tUndoRedo::SetGroupRedoActive(bool pActive)
{
    // This is a flag and not a count, so repeated calls push no second step, and Undo has to
    // restore the earlier state itself.
    if (pActive && !fGroupRedoActive)
        fRedoCountStack.Push({});
    fGroupRedoActive = pActive;
}

void tUndoRedo::SetUndoActive(bool pActive)
{
    SetNesting(fUndoActive, pActive, &tKovBaseProperty::SetAmUndoing);
}

void tUndoRedo::SetRedoActive(bool pActive)
{
    SetNesting(fRedoActive, pActive, &tKovBaseProperty::SetAmRedoing);
}

// The owner is told only when the count leaves 0 and when it returns there, so nested calls reach
// it once.
void tUndoRedo::SetNesting(int &pCount, bool pActive, void (tKovBaseProperty::*pOwnerNesting)(bool))
{
    tKovBaseProperty *owner = Owner();
    if (pActive) {
        if (pCount == 0 && owner)
            (owner->*pOwnerNesting)(true);
        ++pCount;
    } else if (pCount > 0) {
        // The count drops at the end of the scope, after the owner's completion. Records made by
        // that completion therefore still count as part of the undo or redo.
        struct Lower { // also when the owner's completion raises
            int &count;
            ~Lower() { --count; }
        } lower{pCount};
        if (pCount == 1 && owner)
            (owner->*pOwnerNesting)(false);
    }
}

void tUndoRedo::SetOnUndoChange(tOnUndoRedoChange pHandler)
{
    fOnUndoChange = std::move(pHandler);
    // The new handler hears the present state at once and need not wait for the next change.
    NotifyUndoChange(CanUndo());
}

void tUndoRedo::SetOnRedoChange(tOnUndoRedoChange pHandler)
{
    fOnRedoChange = std::move(pHandler);
    NotifyRedoChange(CanRedo());
}

void tUndoRedo::NotifyUndoChange(bool pAvailable)
{
    if (fOnUndoChange)
        fOnUndoChange(pAvailable);
}

void tUndoRedo::NotifyRedoChange(bool pAvailable)
{
    if (fOnRedoChange)
        fOnRedoChange(pAvailable);
}

// ---------------------------------------------------------------------------------
// tUndoEditSteps

tUndoEditSteps::tMark tUndoEditSteps::MarkOf(const tUndoRedo &pUndoRedo)
{
    const tUndoRedoStack &records = pUndoRedo.UndoStack();
    return {records.Count(), pUndoRedo.UndoCountStack().Count(),
            records.IsEmpty() ? nullptr : records.Peek().UndoObject()};
}

// Takes the step now on top as the start of pTarget's edit, so that the next Change of pTarget can
// join it. Without a history there is nothing to join.
void tUndoEditSteps::Began(const tUndoRedo *pUndoRedo, const TObject *pTarget)
{
    fTarget = pUndoRedo ? pTarget : nullptr;
    fUndoRedo = pUndoRedo;
    if (pUndoRedo)
        fMark = MarkOf(*pUndoRedo);
}

void tUndoEditSteps::Change(tUndoRedo *pUndoRedo, const TObject *pTarget, const std::function<void()> &pChange)
{
    if (!pUndoRedo) {
        End();
        pChange();
        return;
    }
    // The edit goes on only for the same object and history, and only if the history still looks
    // as the last change left it. Any record or undo that shows in the mark starts a new step.
    const bool continues = pTarget && pTarget == fTarget && pUndoRedo == fUndoRedo && MarkOf(*pUndoRedo) == fMark;
    const int steps = pUndoRedo->UndoCountStack().Count();
    // A change that raises ends the edit: the next one starts a step of its own.
    fTarget = nullptr;
    pChange();
    // Joins only when the change added exactly one step. A change that recorded nothing, went into
    // an open grouping or made several steps leaves the steps as they are.
    if (continues && pUndoRedo->UndoCountStack().Count() == steps + 1)
        pUndoRedo->JoinTopSteps();
    fTarget = pTarget;
    fUndoRedo = pUndoRedo;
    // Marked after the joining, since the next change compares with the history in this form.
    fMark = MarkOf(*pUndoRedo);
}

// ---------------------------------------------------------------------------------
// tEditTakeBack

struct tEditTakeBack::tHistory {
    tUndoRedo *History;
    tUndoRedo::tMark Start;
    // The history's moves after the edit's last change (at first, when the edit began).
    long long Moves;
    // The document was clean when the edit began, and has not been saved since a change of
    // the edit: taking the edit back leaves it clean.
    bool CleanBefore;
    bool Recorded = false;
    // Something else was recorded in the history since the edit began.
    bool Mixed = false;
    // The redo history the edit's first change would have ended.
    std::optional<tUndoRedo::tRedoHistory> Redo = std::nullopt;
};

namespace {
bool Dirty(const tUndoRedo *pHistory)
{
    const tKovBaseProperty *document = pHistory->Owner();
    return document && document->IsDirty();
}
} // namespace

tEditTakeBack::tEditTakeBack()
{
    // Notes the state of every attached history, as it is not known yet in which of them the edit
    // will record. Histories attached later are not followed.
    for (tUndoRedo *history : AttachedHistories()) {
        const tKovBaseProperty *document = history->Owner();
        fHistories.push_back({history, history->Mark(), history->UndoMoves(), document && !document->IsDirty()});
    }
}

tEditTakeBack::~tEditTakeBack() = default;

void tEditTakeBack::Change(const std::function<void()> &pChange)
{
    std::vector<bool> redoTaken(fHistories.size(), false);
    for (size_t i = 0; i < fHistories.size(); ++i) {
        tHistory &h = fHistories[i];
        if (!IsAttached(h.History))
            continue;
        // A move count other than the one kept after the last change means something else used the
        // history in between. The edit can then no longer be taken back there.
        if (h.History->UndoMoves() != h.Moves)
            h.Mixed = true;
        // A document that is clean after a recorded change was saved with that change in it, so
        // going back would make it differ from what was saved.
        if (h.Recorded && !Dirty(h.History))
            h.CleanBefore = false;
        // A change ends the redo history; it is kept aside while the edit can be taken back.
        if (!h.Mixed && !h.Redo && h.History->CanRedo()) {
            h.Redo = h.History->TakeRedoHistory();
            redoTaken[i] = true;
        }
    }
    KovWithFinish(pChange, [&] {
        for (size_t i = 0; i < fHistories.size(); ++i) {
            tHistory &h = fHistories[i];
            // Asked again because the change itself may have detached or deleted a history.
            if (!IsAttached(h.History))
                continue;
            const long long moves = h.History->UndoMoves();
            if (moves != h.Moves) {
                h.Recorded = true;
            } else if (redoTaken[i]) {
                // The change recorded nothing here, so the redo history is still valid and
                // returns. The reset lets a later change set it aside anew.
                h.History->PutBackRedoHistory(std::move(*h.Redo));
                h.Redo.reset();
            }
            h.Moves = moves;
        }
    });
}

bool tEditTakeBack::Recorded() const
{
    return std::any_of(fHistories.begin(), fHistories.end(), [](const tHistory &h) { return h.Recorded; });
}

// Rewinds each history the edit recorded in and returns false if one of them could not be rewound;
// the others are rewound all the same.
bool tEditTakeBack::TakeBack()
{
    bool whole = true;
    for (tHistory &h : fHistories) {
        if (!h.Recorded)
            continue;
        if (!IsAttached(h.History) || h.Mixed || h.History->UndoMoves() != h.Moves) {
            whole = false;
            continue;
        }
        // Read before rewinding, because the undos are changes too and may touch the flag.
        const bool cleanBefore = h.CleanBefore && Dirty(h.History);
        if (!h.History->RewindTo(h.Start)) {
            whole = false;
            continue;
        }
        // Overwrites the redo steps that the rewinding just made. Where none were kept, the redo
        // history ends up empty.
        h.History->PutBackRedoHistory(h.Redo ? std::move(*h.Redo) : tUndoRedo::tRedoHistory());
        h.Redo.reset();
        h.Recorded = false;
        // Keeps the rewinding's own moves from being taken for foreign ones by a later Change.
        h.Moves = h.History->UndoMoves();
        if (tKovBaseProperty *document = h.History->Owner(); document && cleanBefore)
            document->SetIsDirty(false);
    }
    return whole;
}

// ---------------------------------------------------------------------------------
// tUndoCapture

namespace {

// The innermost capture that runs now: only its objects are marked.
thread_local tUndoCapture *tlInnermostCapture = nullptr;

} // namespace

tUndoCapture::tUndoCapture(tKovBaseProperty *pDocument) : fDocument(pDocument)
{
    if (!pDocument)
        return;
    // The handlers are copied before Attach replaces them, so that Release can put them back.
    fKept[0] = pDocument->OnPrepareUndoableAction();
    fKept[1] = pDocument->OnCompleteUndoableAction();
    fKept[2] = pDocument->OnUndoableAction();
    fKept[3] = pDocument->OnRedoableAction();
    fHistory.Attach(pDocument);
    // A child's making is recorded on its owner with the child's index.
    pDocument->SetOnUndoableAction(
        [this, record = pDocument->OnUndoableAction()](tKovBaseProperty *o, tKovFileUndoAction a, const QString &s) {
            // The history records first; then the new child is looked up on its owner by the index
            // in the record.
            record(o, a, s);
            if (a == undoAdd || a == undoInsert2)
                MarkMade(o, s);
        });
    // Stays open as long as the capture runs, so everything recorded forms one step.
    fHistory.SetGroupUndoActive(true);
    fGrouped = true;
    fOuter = std::exchange(tlInnermostCapture, this);
    // The outer capture's objects lose their marks while this one runs; Release sets them again.
    if (fOuter)
        fOuter->SetMarks(false);
    fMarking = true;
}

tUndoCapture::~tUndoCapture()
{
    Release();
}

void tUndoCapture::TakeBack()
{
    if (!fDocument.Get())
        return;
    if (fGrouped) {
        // The grouping is closed first so that the undo loop works on finished steps. It is opened
        // again below, and the capture goes on from an empty history.
        fHistory.SetGroupUndoActive(false);
        fGrouped = false;
    }
    while (fHistory.CanUndo())
        fHistory.Undo();
    // Also drops the redo records that the undoing made.
    fHistory.Clear();
    // Must come before the list is cleared, since it finds the objects through that list.
    SetMarks(false);
    fMade.clear();
    fHistory.SetGroupUndoActive(true);
    fGrouped = true;
}

void tUndoCapture::MarkMade(tKovBaseProperty *pOwner, const QString &pIndex)
{
    const tKovCompoundProperty *owner = pOwner ? pOwner->AsCompound() : nullptr;
    int index = -1;
    tKovBaseProperty *child = owner && SharedTexts::ReadNumber(pIndex, index) ? owner->Children()->GetItem(index) : nullptr;
    // An index that is no number, an owner without children or an object already marked is passed
    // over, so no object is listed twice.
    if (!child || child->fMadeInCapture)
        return;
    child->fMadeInCapture = true;
    fMade.emplace_back(child);
}

void tUndoCapture::SetMarks(bool pMarked)
{
    for (const TWeakRef<tKovBaseProperty> &made : fMade)
        if (tKovBaseProperty *object = made.Get())
            object->fMadeInCapture = pMarked;
}

void tUndoCapture::Release()
{
    if (fMarking) {
        // Edits after the capture are recorded as every other.
        SetMarks(false);
        fMade.clear();
        // Hands the innermost place back to the outer capture, which requires nested captures to
        // end in the reverse order of their start.
        tlInnermostCapture = fOuter;
        if (fOuter)
            fOuter->SetMarks(true);
        fMarking = false;
    }
    if (fGrouped)
        fHistory.SetGroupUndoActive(false);
    fGrouped = false;
    // Makes the history forget the document, so that its destructor does not clear the handlers
    // put back below.
    fHistory.Attach(nullptr);
    if (tKovBaseProperty *document = fDocument.Get()) {
        document->SetOnPrepareUndoableAction(fKept[0]);
        document->SetOnCompleteUndoableAction(fKept[1]);
        document->SetOnUndoableAction(fKept[2]);
        document->SetOnRedoableAction(fKept[3]);
    }
}
