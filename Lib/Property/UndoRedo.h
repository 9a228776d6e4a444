#pragma once
// The undo and redo history of one document. The property objects announce their changes
// through the four undo hooks of the document root; the manager keeps each change as a
// record (object, kind, text), groups records into user steps, and replays the last step
// newest first. While a step is replayed the objects' own changes arrive as records of the
// opposite history, which is how the redo history is built.
#include "Lib/Property/BaseProperty.h"

#include <functional>
#include <optional>
#include <vector>

// One recorded change. The object is referred to weakly: a record whose object has been
// freed is passed over when its step is replayed.
class tUndoRedoRec {
public:
    tUndoRedoRec(int pTag, tKovFileUndoAction pUndoAction, tKovBaseProperty *pUndoObject, const QString &pUndoString)
        : fTag(pTag), fUndoAction(pUndoAction), fUndoObject(pUndoObject), fUndoString(pUndoString)
    {
    }

    int Tag() const { return fTag; }
    tKovFileUndoAction UndoAction() const { return fUndoAction; }
    tKovBaseProperty *UndoObject() const { return fUndoObject.Get(); }
    const QString &UndoString() const { return fUndoString; }

private:
    int fTag;
    tKovFileUndoAction fUndoAction;
    TWeakRef<tKovBaseProperty> fUndoObject;
    QString fUndoString;
};

// One user step: how many records of the history above the steps below it belong to it
// (0 for a step that received none).
struct tUndoCount {
    int Count = 0;
};

template <class T>
class tUndoStack {
public:
    void Push(T pItem)
    {
        fItems.push_back(std::move(pItem));
        ++fMoves;
    }
    // The caller checks Count() first.
    T Pop()
    {
        T item = std::move(fItems.back());
        fItems.pop_back();
        ++fMoves;
        return item;
    }
    T &Peek() { return fItems.back(); }
    const T &Peek() const { return fItems.back(); }
    void Clear()
    {
        fItems.clear();
        ++fMoves;
    }
    int Count() const { return int(fItems.size()); }
    bool IsEmpty() const { return fItems.empty(); }
    // Item pIndex counted from the bottom.
    const T &At(int pIndex) const { return fItems.at(size_t(pIndex)); }
    // How many pushes, pops and clears the stack has seen: the same number tells that
    // nothing entered or left it in between.
    long long Moves() const { return fMoves; }

private:
    std::vector<T> fItems;
    long long fMoves = 0;
};

using tUndoRedoStack = tUndoStack<tUndoRedoRec>;
using tUndoCountStack = tUndoStack<tUndoCount>;
using tOnUndoRedoChange = std::function<void(bool pAvailable)>;

class tUndoRedo {
public:
    tUndoRedo() = default;
    // Lets go of the document's hooks when it was attached.
    ~tUndoRedo();
    tUndoRedo(const tUndoRedo &) = delete;
    tUndoRedo &operator=(const tUndoRedo &) = delete;

    const tUndoRedoStack &UndoStack() const { return fUndoStack; }
    const tUndoRedoStack &RedoStack() const { return fRedoStack; }
    const tUndoCountStack &UndoCountStack() const { return fUndoCountStack; }
    const tUndoCountStack &RedoCountStack() const { return fRedoCountStack; }

    bool CanUndo() const { return !fUndoStack.IsEmpty(); }
    bool CanRedo() const { return !fRedoStack.IsEmpty(); }

    // The handlers of the document's prepare and complete hooks: they open and close the
    // step that the records in between join (the arguments are not used).
    void PrepareUndoableActionTag(tKovBaseProperty *pUndoObject, tKovFileUndoAction pUndoAction,
                                  const QString &pUndoString);
    void CompleteUndoableActionTag(tKovBaseProperty *pUndoObject, tKovFileUndoAction pUndoAction,
                                   const QString &pUndoString);

    // Records one change; a change made while no redo is replayed ends the redo history.
    // Raises "Internal Error when undoing" while an undo is replayed (the object had to
    // record a redo record).
    void UndoableAction(int pTag, tKovBaseProperty *pUndoObject, tKovFileUndoAction pUndoAction,
                        const QString &pUndoString);
    void UndoableActionTag(tKovBaseProperty *pUndoObject, tKovFileUndoAction pUndoAction, const QString &pUndoString)
    {
        UndoableAction(fTag, pUndoObject, pUndoAction, pUndoString);
    }
    void RedoableAction(tKovBaseProperty *pUndoObject, tKovFileUndoAction pUndoAction, const QString &pUndoString);
    void RedoableActionTag(tKovBaseProperty *pUndoObject, tKovFileUndoAction pUndoAction, const QString &pUndoString)
    {
        RedoableAction(pUndoObject, pUndoAction, pUndoString);
    }

    // Replay the last step, newest record first. The result is the tag of the last record
    // replayed, -1 when there was nothing to replay. Every nesting and grouping raised here
    // is lowered again on every path, also when a record's replay raises.
    int Undo();
    int Redo();

    // Empties both histories (the groupings that are open stay open).
    void Clear();

    // Where the undo history stands: its records, its steps and the records of its top step.
    struct tMark {
        int Records = 0;
        int Steps = 0;
        int TopCount = 0;
    };
    tMark Mark() const;
    // Whether the records above pStart only set values (or a memo's selection) and each of
    // those values now holds again what it held before the first of them: the changes since
    // pStart changed nothing. False when there is no such record.
    bool HoldsWhatItHeld(const tMark &pStart) const;
    // Changes whenever a record or a step enters or leaves the undo history.
    long long UndoMoves() const { return fUndoStack.Moves() + fUndoCountStack.Moves(); }
    // Undoes every step above pMark, newest first, so that the undo history stands there
    // again; the redo steps those undos make are the caller's to keep or replace. False, with
    // nothing undone, when the history up to pMark is no longer what was marked, or while a
    // step is open or replayed.
    bool RewindTo(const tMark &pMark);
    // The redo history taken out whole (none is left), and put back whole in place of what
    // the history then holds.
    struct tRedoHistory {
        tUndoRedoStack Records;
        tUndoCountStack Steps;
    };
    tRedoHistory TakeRedoHistory();
    void PutBackRedoHistory(tRedoHistory pHistory);
    // The top step joins the one below it (nothing while a grouping is open or with fewer
    // than two steps).
    void JoinTopSteps();

    bool GroupUndoActive() const { return fGroupUndoActive > 0; }
    // True opens a grouping (a new empty step when none is open), False closes one. A step
    // that a command made (not a replay) and whose changes changed nothing (HoldsWhatItHeld)
    // is taken out as the last grouping closes: no step, and the redo history and the
    // owner's dirty flag are those it had when the step opened.
    void SetGroupUndoActive(bool pActive);
    bool GroupRedoActive() const { return fGroupRedoActive; }
    void SetGroupRedoActive(bool pActive);
    bool UndoActive() const { return fUndoActive > 0; }
    void SetUndoActive(bool pActive);
    bool RedoActive() const { return fRedoActive > 0; }
    void SetRedoActive(bool pActive);

    int Tag() const { return fTag; }
    void SetTag(int pTag) { fTag = pTag; }

    // The document whose undo and redo nesting is raised while a step is replayed; not owned.
    tKovBaseProperty *Owner() const { return fOwner.Get(); }
    void SetOwner(tKovBaseProperty *pOwner) { fOwner = TWeakRef<tKovBaseProperty>(pOwner); }

    // Each setter calls the new handler at once with the current state.
    const tOnUndoRedoChange &OnUndoChange() const { return fOnUndoChange; }
    void SetOnUndoChange(tOnUndoRedoChange pHandler);
    const tOnUndoRedoChange &OnRedoChange() const { return fOnRedoChange; }
    void SetOnRedoChange(tOnUndoRedoChange pHandler);

    // Connects the document's four undo hooks to this manager as the program does (an
    // undoClearUndoList record empties the history) and makes it the owner.
    void Attach(tKovBaseProperty *pDocument);

private:
    // The redo history ends with a change; while a command's step is open it is kept aside,
    // to come back when the step changed nothing.
    void EndRedoHistory();
    // The step opened with fOpenStep: taken out when it changed nothing, else the redo
    // history kept aside goes.
    void CloseStep();
    void DiscardRedoHistory();
    // Raises or lowers a replay nesting count; the owner's nesting follows its first rise
    // and last fall.
    void SetNesting(int &pCount, bool pActive, void (tKovBaseProperty::*pOwnerNesting)(bool));
    void NotifyUndoChange(bool pAvailable);
    void NotifyRedoChange(bool pAvailable);
    // Pops empty steps; the count of the first non-empty one (0 when none is left).
    static int PopStep(tUndoCountStack &pSteps);
    // Replays up to pCount records newest first (Undo or Redo of their objects); pFirst and
    // pLast receive the objects of the first and last record replayed.
    int Replay(tUndoRedoStack &pRecords, tUndoCountStack &pSteps, int pCount, bool pUndoing,
               TWeakRef<tKovBaseProperty> &pFirst, TWeakRef<tKovBaseProperty> &pLast);

    tUndoRedoStack fUndoStack;
    tUndoRedoStack fRedoStack;
    tUndoCountStack fUndoCountStack;
    tUndoCountStack fRedoCountStack;
    tOnUndoRedoChange fOnUndoChange;
    tOnUndoRedoChange fOnRedoChange;
    int fGroupUndoActive = 0;
    int fGroupUndoLevel = 0;
    bool fGroupRedoActive = false;
    int fUndoActive = 0;
    int fRedoActive = 0;
    int fRedoableTag = 0;
    int fTag = 0;
    // The step a command opened: where the history stood and whether the owner was dirty
    // then, and the redo history its first change ended (none while no command's step is
    // open; a redo's grouping is no command's).
    struct tOpenStep {
        bool Open = false;
        tMark Start;
        bool WasDirty = false;
        std::optional<tRedoHistory> Redo;
    };
    tOpenStep fOpenStep;
    bool fRedoGrouping = false;
    TWeakRef<tKovBaseProperty> fOwner;
    TWeakRef<tKovBaseProperty> fAttached;
};

// Makes the changes that one control sends while the user edits in it (a key typed, say)
// one undo step: a change of the same target joins the step of the change before, as long
// as nothing else entered or left the history in between and the edit did not end.
class tUndoEditSteps {
public:
    // The edit is over: the next change starts a step of its own.
    void End() { fTarget = nullptr; }
    // Runs pChange (whose undo records go to pUndoRedo, which may be nullptr) for pTarget.
    void Change(tUndoRedo *pUndoRedo, const TObject *pTarget, const std::function<void()> &pChange);
    // A change of pTarget just made without Change (by a control's own handler) starts the
    // edit: the next Change for pTarget joins its step, as above.
    void Began(const tUndoRedo *pUndoRedo, const TObject *pTarget);

private:
    // The history as the last change left it.
    struct tMark {
        int Records = 0;
        int Steps = 0;
        const tKovBaseProperty *Top = nullptr;
        bool operator==(const tMark &) const = default;
    };
    static tMark MarkOf(const tUndoRedo &pUndoRedo);

    const TObject *fTarget = nullptr;
    const tUndoRedo *fUndoRedo = nullptr;
    tMark fMark;
};

// Takes back what one edit in a control changed (Escape in a grid's edit box), leaving no
// trace of it: made when the edit begins, it notes where the history of every document
// stands, with the document's dirty flag; the control makes each of its changes through
// Change(); TakeBack() undoes the steps those changes recorded, newest first, and gives each
// document back the redo history and the dirty flag it had when the edit began. A history in
// which anything else was recorded meanwhile is left as it is.
class tEditTakeBack {
public:
    tEditTakeBack();
    ~tEditTakeBack();
    tEditTakeBack(const tEditTakeBack &) = delete;
    tEditTakeBack &operator=(const tEditTakeBack &) = delete;

    // Runs pChange, a change of the edit.
    void Change(const std::function<void()> &pChange);
    // Whether a change of the edit recorded anything in a history.
    bool Recorded() const;
    // True when every record of the edit was taken back; false when a history could not be
    // (something else was recorded after the edit's changes, or the history went).
    bool TakeBack();

private:
    struct tHistory;
    std::vector<tHistory> fHistories;
};

// Makes the changes of a scope one undo step: opens a grouping at construction and closes
// it on every path out of the scope.
class tUndoGroup {
public:
    explicit tUndoGroup(tUndoRedo *pUndoRedo) : fUndoRedo(pUndoRedo)
    {
        if (fUndoRedo)
            fUndoRedo->SetGroupUndoActive(true);
    }
    ~tUndoGroup()
    {
        if (fUndoRedo)
            fUndoRedo->SetGroupUndoActive(false);
    }
    tUndoGroup(const tUndoGroup &) = delete;
    tUndoGroup &operator=(const tUndoGroup &) = delete;

private:
    tUndoRedo *fUndoRedo;
};

// Captures the changes made to a document while it lives on a history of its own, in one
// step (the document's undo manager sees none of them), so that they can be taken back at
// once: a reader that finds its input unsound leaves the document as it found it. The
// document's undo hooks are its own again when the capture ends.
// An object made during the capture goes whole when its making is taken back, so what
// changes inside it is not recorded (a read makes many objects and fills each in). The
// objects are marked so only while their capture is the innermost one: a capture started
// within it records what it changes in them.
class tUndoCapture {
public:
    explicit tUndoCapture(tKovBaseProperty *pDocument);
    ~tUndoCapture();
    tUndoCapture(const tUndoCapture &) = delete;
    tUndoCapture &operator=(const tUndoCapture &) = delete;

    // Replays the captured changes newest first; the capture goes on from an empty history.
    void TakeBack();

private:
    void Release();
    // The child of pOwner at pIndex has just been made (its making recorded): it is marked.
    void MarkMade(tKovBaseProperty *pOwner, const QString &pIndex);
    // Sets or clears the mark of every object made during the capture that is still there.
    void SetMarks(bool pMarked);

    TWeakRef<tKovBaseProperty> fDocument;
    tKovOnUndoableAction fKept[4];
    tUndoRedo fHistory;
    bool fGrouped = false;
    // Marking: the capture started before this one, and the objects made during this one.
    bool fMarking = false;
    tUndoCapture *fOuter = nullptr;
    std::vector<TWeakRef<tKovBaseProperty>> fMade;
};
