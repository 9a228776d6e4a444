/*
 * Gives the nodes of an owned property tree their shared behaviour: storing a value, reporting it
 * for undo and redo, marking it for saving and telling whoever watches. A change enters through
 * SetValue, is reported up the owner chain to the handlers set there, and then reaches dirty
 * marks, editors and notices. Flags and nestings that concern a whole tree (loading, discarding
 * history, undoing, redoing) are kept at its root, so any node may ask or set them. Handlers,
 * watchers, comment and label live in side blocks made at first use. Construction must be followed
 * by AfterConstruction, and destruction should go through Free, because both need virtual calls
 * that a constructor or destructor cannot make.
 */
#include "Lib/Property/BaseProperty.h"

#include "Lib/Property/ChangeCount.h"
#include "Lib/Property/CompoundProperty.h"
#include "Lib/Property/UndoNesting.h"
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/KovParse.h"
#include "Lib/Property/ObjectPool.h"
#include "Lib/Property/SharedTexts.h"

#include <QLabel>
#include <QPointer>
#include <cxxabi.h>

// Allocated by EnsureHooks when a handler is first set, so an object without handlers carries none
// of these members. Readers go through HooksIfAny and must expect nullptr.
struct tKovBaseProperty::Hooks : ObjectPool::tPooled {
    tKovOnChange OnChange;
    tKovOnDirtyChange OnDirtyChange;
    tKovOnUndoableAction OnUndoableAction;
    tKovOnUndoableAction OnRedoableAction;
    tKovOnUndoableAction OnPrepareUndoableAction;
    tKovOnUndoableAction OnCompleteUndoableAction;
    tTranslateValue OnTranslateValue;
    TNotifyEvent OnEditorChange;
    TNotifyEvent OnEditorExit;
    tOnGetBoolean OnGetVisible;
    tOnKovLoadLine OnLoadLine;
    tKovOnChange OnNotify;
};

// Holds what few objects need. As long as fExtras is null, the getters answer with a default
// (nullptr, an empty text, an empty list) and do not allocate.
struct tKovBaseProperty::Extras : ObjectPool::tPooled {
    std::unique_ptr<Hooks> Events;
    // A QPointer turns null when Qt deletes the label, so GUILabel never hands out a dangling
    // pointer.
    QPointer<QLabel> Label;
    TObject *Data = nullptr;
    // Who watches this object, and what this object watches (so that either side can
    // go first without leaving the other with a dangling pointer).
    tKovBasePropertyList InterestedParties;
    // Holds the watched objects that did not fit into the place returned by OwnWatchedPlace; an
    // object watched through that place is not listed here.
    tKovBasePropertyList Watching;
    // An index that is not a shared number.
    QString IndexText;
    QString Comment;
    // The undo and redo nestings (kept at the root).
    int Undoing = 0;
    int Redoing = 0;
};

tKovBaseProperty::Hooks *tKovBaseProperty::HooksIfAny() const
{
    return fExtras ? fExtras->Events.get() : nullptr;
}

namespace {
template <class F>
const F &EmptyHandler()
{
    // One instance per handler type, so that a getter can return a reference even when the object
    // has no Hooks.
    static const F empty;
    return empty;
}

// Runs pWork and drops whatever it raises: a watcher or an editor must not stop a
// deletion or a restoration.
template <class W>
void Swallowing(W &&pWork)
{
    try {
        pWork();
    } catch (...) {
    }
}

// Lowers a nesting count on every path out of a scope.
struct LowerOnExit {
    // A reference, so the counter must outlive the scope that holds this guard.
    int &count;
    ~LowerOnExit() { --count; }
};
} // namespace

void *tKovBaseProperty::operator new(std::size_t pSize)
{
    return ObjectPool::TakeChecked(pSize);
}

void tKovBaseProperty::operator delete(void *pBlock, std::size_t pSize) noexcept
{
    // The destructor is virtual, so pSize is the size of the complete derived object, the same one
    // that operator new was asked for.
    ObjectPool::GiveChecked(pBlock, pSize);
}

void tKovPropertyDeleter::operator()(tKovBaseProperty *pProperty) const
{
    // Smart pointers must end in Free, not in a plain delete, or OnDestroy would be skipped and
    // the watchers would not be told.
    tKovBaseProperty::Free(pProperty);
}

tKovBaseProperty *tKovBasePropertyList::GetItem(int pIndex) const
{
    // Any index outside 0 to Count() - 1 yields nullptr; loops over a list that may shrink under
    // them rely on this.
    return pIndex >= 0 && pIndex < Count() ? fItems[size_t(pIndex)] : nullptr;
}

int tKovBasePropertyList::IndexOf(const tKovBaseProperty *pItem) const
{
    for (int i = 0; i < Count(); ++i)
        if (fItems[size_t(i)] == pItem)
            return i;
    return -1;
}

void tKovBasePropertyList::Remove(const tKovBaseProperty *pItem)
{
    // An item is held once. The search starts at the end: what goes first is mostly what
    // came last (a block is freed last child first, a watcher list is emptied from its end),
    // so that emptying a long list stays linear.
    for (auto it = fItems.end(); it != fItems.begin();)
        if (*--it == pItem) {
            fItems.erase(it);
            return;
        }
}

QString KovDemangledName(const char *pMangled)
{
    int status = 0;
    // The returned buffer comes from malloc and belongs to the caller, hence the free below. When
    // demangling fails, the mangled name is used as it is.
    char *name = abi::__cxa_demangle(pMangled, nullptr, nullptr, &status);
    QString result = QString::fromLatin1(status == 0 && name ? name : pMangled);
    std::free(name);
    return result;
}

// ---------------------------------------------------------------------------------

tKovBaseProperty::tKovBaseProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : fPropertyName(&SharedTexts::Caption(pPropertyName.trimmed())), fOwner(pOwner)
{
    // The derived part does not exist yet at this point, so a virtual call made on the object
    // while it is being added reaches the base version.
    if (fOwner)
        fOwner->Children()->Add(this, undoAdd);
}

tKovBaseProperty::tKovBaseProperty(const QString &pPropertyName, const QString &pIndex,
                                   tKovCompoundProperty *pOwner)
    : tKovBaseProperty(pPropertyName, pOwner)
{
    SetIndex(pIndex);
    // Set again because SetIndex clears it for an empty text. An object made with this constructor
    // counts as indexed even when its index is empty.
    fIndexed = true;
}

tKovBaseProperty::~tKovBaseProperty()
{
    // Also covers an object deleted without Free. Children that go along with their owner see the
    // flag through Destroying() and do not take themselves out of its list.
    fDestroying = true;
    // (A watched object in the derived part's own place was let go of by its destructor.)
    if (fExtras) {
        // The target's fExtras needs no check: a registration is held on both sides, so a watched
        // object has an InterestedParties list with this object in it.
        for (tKovBaseProperty *target : fExtras->Watching)
            target->fExtras->InterestedParties.Remove(this);
        // ForgetWatched changes just the watcher's side, so the list walked here stays as it is.
        for (tKovBaseProperty *watcher : fExtras->InterestedParties)
            watcher->ForgetWatched(this);
    }
    // When the list itself frees the object, or the owner is going too, the list must not be
    // touched from here.
    if (fOwner && !fOwner->Destroying() && !fFreedByList)
        fOwner->Children()->Release(this);
}

// Must run after the whole object is constructed, since Clear is virtual. fCreating is still true
// during Clear, so SetValue records no undo step for it; it is lowered last.
void tKovBaseProperty::AfterConstruction()
{
    Clear();
    SetIsDirty(fSaveWithFile);
    fCreating = false;
}

void tKovBaseProperty::BeforeDestruction()
{
    // A second call ends here, so the watchers are not told twice about the same destruction.
    if (fDestroying)
        return;
    fDestroying = true;
    PropertyChanges::Note();
    OnDestroy();
}

void tKovBaseProperty::Free(tKovBaseProperty *pProperty)
{
    if (!pProperty)
        return;
    // OnDestroy has to run while the derived part is still intact; inside the destructor its
    // overrides would no longer be reached.
    pProperty->BeforeDestruction();
    delete pProperty;
}

void tKovBaseProperty::SetPropertyNameInternal(const QString &pName)
{
    fPropertyName = &SharedTexts::Caption(pName.trimmed());
}

const QString &tKovBaseProperty::Index() const
{
    // The index has three states: a number from 0 up, whose text is shared; cIndexText, with the
    // text kept in fExtras; and otherwise no index, which reads as empty.
    if (fIndexNumber >= 0)
        return SharedTexts::NumberText(fIndexNumber);
    if (fIndexNumber == cIndexText)
        return fExtras->IndexText;
    return SharedTexts::Empty();
}

void tKovBaseProperty::SetIndex(const QString &pIndex)
{
    PropertyChanges::Note();
    int number = 0;
    if (fIndexNumber == cIndexText)
        fExtras->IndexText = QString();
    // A text that reads as a number is kept as that number without a string of its own. Any other
    // non-empty text goes to fExtras, which therefore exists whenever fIndexNumber is cIndexText.
    if (SharedTexts::ReadNumber(pIndex, number)) {
        fIndexNumber = number;
    } else if (pIndex.isEmpty()) {
        fIndexNumber = cNoIndex;
    } else {
        EnsureExtras().IndexText = pIndex;
        fIndexNumber = cIndexText;
    }
    fIndexed = !pIndex.isEmpty();
}

TObject *tKovBaseProperty::Data() const
{
    return fExtras ? fExtras->Data : nullptr;
}

void tKovBaseProperty::SetData(TObject *pData)
{
    // Setting nullptr on an object without Extras changes nothing, so no block is made for it.
    // StoreComment treats an empty comment the same way.
    if (pData || fExtras)
        EnsureExtras().Data = pData;
}

const QString &tKovBaseProperty::StoredComment() const
{
    return fExtras ? fExtras->Comment : SharedTexts::Empty();
}

void tKovBaseProperty::StoreComment(const QString &pComment)
{
    if (!pComment.isEmpty() || fExtras)
        EnsureExtras().Comment = pComment;
}

void tKovBaseProperty::MarkOwnersChildDirty()
{
    // Stops at the first owner that is marked already. This relies on the rule that the owners
    // above a marked one are marked too; a mark cleared in the middle of the chain alone would
    // hide later changes from the owners above it.
    for (tKovBaseProperty *owner = fOwner; owner && !owner->fChildDirty; owner = owner->fOwner)
        owner->fChildDirty = true;
}

void tKovBaseProperty::SetIsDirty(bool pState)
{
    // Also a change that finds the object dirty already.
    if (pState)
        PropertyChanges::Note();
    if (pState == fIsDirty)
        return;
    // An object that is not saved cannot become dirty, and its owners are not marked on its
    // account.
    if (pState && !fSaveWithFile)
        return;
    fIsDirty = pState;
    if (pState) {
        // Done apart from the call below, because an owner that is not saved refuses to become
        // dirty and ends that chain, while the child-dirty marks still reach the owners above it.
        MarkOwnersChildDirty();
        if (fOwner)
            fOwner->SetIsDirty(true);
    }
    // Called last, when this object and its owners already show the new state. Cleaning an object
    // reaches this handler too, but leaves the owners as they are.
    if (Hooks *hooks = HooksIfAny(); hooks && hooks->OnDirtyChange)
        hooks->OnDirtyChange(this, pState);
}

QString tKovBaseProperty::Value() const
{
    return fValue;
}

void tKovBaseProperty::SetValue(const QString &pValue)
{
    // An equal value leaves no trace: no record, no dirty mark, no notice.
    if (pValue == fValue)
        return;
    // A copy, since the records and the bracket need the old text after fValue has been replaced.
    const QString oldValue = fValue;
    // Recorded unless the document loads, the object is being made, or it lies in an object
    // made by the undo capture that runs now (as far up as ExecuteUndoableAction walks: to
    // the first handler of records), which has nothing to record nor a step to bracket (an
    // import sets mostly what it made). One walk up for the three and the root, whose
    // nestings tell an undo or a redo.
    bool recording = true;
    bool belowHandler = true;
    const tKovBaseProperty *root = this;
    // An object under construction anywhere up to the root stops recording. One made in the
    // capture counts only up to and including the first object with a record handler, just as
    // ExecuteUndoableAction tests fMadeInCapture before it looks at the handler.
    for (;; root = root->fOwner) {
        if (root->fCreating || (belowHandler && root->fMadeInCapture))
            recording = false;
        if (belowHandler)
            if (const Hooks *hooks = root->HooksIfAny(); hooks && hooks->OnUndoableAction)
                belowHandler = false;
        if (!root->fOwner)
            break;
    }
    recording = recording && !root->fLoadingFromFile;
    // Asked afresh at each use, because handlers called during the change may raise or lower a
    // nesting, or cause the root's Extras to be made.
    const auto undoing = [root] { return root->fExtras && root->fExtras->Undoing > 0; };
    const auto redoing = [root] { return root->fExtras && root->fExtras->Redoing > 0; };
    const bool replaying = undoing();
    // During an undo the old value becomes a redo record instead of an undo record. Example: "a"
    // was changed to "b" and the undo record holds "a". Undoing sets "a" and reports "b" for redo;
    // redoing sets "b" and records "a" for undo again.
    if (replaying)
        ExecuteRedoableAction(this, undoValue, oldValue);
    // Inactive during an undo or when nothing is recorded. If anything below raises, the bracket's
    // destructor closes the step with the old value, so no step stays open.
    tKovUndoBracket bracket(this, undoValue, oldValue, !replaying && recording);
    if (bracket.Active())
        ExecuteUndoableAction(this, undoValue, oldValue);
    PropertyChanges::Note();
    // Stored before the dirty mark, the editor refresh and the notices, since all of these may
    // read Value() and must find the new text.
    fValue = pValue;
    if (fSaveWithFile)
        SetIsDirty(true);
    RefreshEditor();
    NotifyChange(this, undoing(), redoing());
    bracket.Complete(pValue);
    // Sent after the step is closed, so that changes made by its handler do not fall into this
    // step.
    DoNotify(this);
}

void tKovBaseProperty::SetEnabled(bool pEnabled)
{
    fEnabled = pEnabled;
    RefreshEditor();
}

QLabel *tKovBaseProperty::GUILabel() const
{
    return fExtras ? fExtras->Label.data() : nullptr;
}

void tKovBaseProperty::SetGUILabel(QLabel *pLabel)
{
    EnsureExtras().Label = pLabel;
    if (pLabel)
        pLabel->setEnabled(fEnabled);
}

bool tKovBaseProperty::Visible() const
{
    // The handler's answer replaces both the object's own flag and the state of its owners.
    if (Hooks *hooks = HooksIfAny(); hooks && hooks->OnGetVisible)
        return hooks->OnGetVisible(const_cast<tKovBaseProperty *>(this));
    if (fOwner)
        return fVisible && fOwner->Visible();
    // A root without a handler counts as invisible, and so does everything below it that has no
    // handler on the way up.
    return false;
}

void tKovBaseProperty::SetVisible(bool pVisible)
{
    if (pVisible == fVisible)
        return;
    fVisible = pVisible;
    RefreshEditor();
}

tKovBaseProperty::Extras &tKovBaseProperty::EnsureExtras()
{
    if (!fExtras)
        fExtras = std::make_unique<Extras>();
    return *fExtras;
}

tKovBaseProperty::Hooks &tKovBaseProperty::EnsureHooks()
{
    Extras &extras = EnsureExtras();
    if (!extras.Events)
        extras.Events = std::make_unique<Hooks>();
    return *extras.Events;
}

// The getter's reference points into Hooks or to the shared empty handler, so it should not be
// kept across a later assignment. The setter allocates Hooks even for an empty handler.
#define KOV_HOOK_ACCESSORS(Type, Name)                                                                     \
    const Type &tKovBaseProperty::Name() const                                                             \
    {                                                                                                      \
        const Hooks *hooks = HooksIfAny();                                                                 \
        return hooks ? hooks->Name : EmptyHandler<Type>();                                                 \
    }                                                                                                      \
    void tKovBaseProperty::Set##Name(Type pHandler) { EnsureHooks().Name = std::move(pHandler); }

// OnChange is missing from this list because its setter also calls the new handler, so it is
// written out by hand below.
KOV_HOOK_ACCESSORS(tKovOnDirtyChange, OnDirtyChange)
KOV_HOOK_ACCESSORS(tKovOnUndoableAction, OnUndoableAction)
KOV_HOOK_ACCESSORS(tKovOnUndoableAction, OnRedoableAction)
KOV_HOOK_ACCESSORS(tKovOnUndoableAction, OnPrepareUndoableAction)
KOV_HOOK_ACCESSORS(tKovOnUndoableAction, OnCompleteUndoableAction)
KOV_HOOK_ACCESSORS(tTranslateValue, OnTranslateValue)
KOV_HOOK_ACCESSORS(TNotifyEvent, OnEditorChange)
KOV_HOOK_ACCESSORS(TNotifyEvent, OnEditorExit)
KOV_HOOK_ACCESSORS(tOnGetBoolean, OnGetVisible)
KOV_HOOK_ACCESSORS(tOnKovLoadLine, OnLoadLine)
KOV_HOOK_ACCESSORS(tKovOnChange, OnNotify)
#undef KOV_HOOK_ACCESSORS

const tKovOnChange &tKovBaseProperty::OnChange() const
{
    const Hooks *hooks = HooksIfAny();
    return hooks ? hooks->OnChange : EmptyHandler<tKovOnChange>();
}

void tKovBaseProperty::SetOnChange(tKovOnChange pHandler)
{
    // A std::function cannot be compared: any assignment counts as a new handler, and
    // an assigned one is called at once so that it sees the current state.
    if (!pHandler && !OnChange())
        return;
    Hooks &hooks = EnsureHooks();
    hooks.OnChange = std::move(pHandler);
    if (hooks.OnChange)
        hooks.OnChange(this);
}

void tKovBaseProperty::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    PropertyChanges::Note();
    const tKovNesting nesting(this, pUndoing, pRedoing);
    // Each level with a handler is called, from the changed object up to the root, and
    // pChangedObject stays the object where the change began. The nesting above lasts until the
    // owners have been told as well.
    if (Hooks *hooks = HooksIfAny(); hooks && hooks->OnChange)
        hooks->OnChange(pChangedObject);
    if (fOwner)
        fOwner->NotifyChange(pChangedObject, pUndoing, pRedoing);
}

void tKovBaseProperty::RefreshEditor()
{
    if (QLabel *label = GUILabel())
        label->setEnabled(fEnabled);
}

void tKovBaseProperty::UndoPerformed(tKovBaseProperty *pChangedObject, tKovFileUndoAction pUndoAction,
                                     const QString &pUndoString)
{
    if (fOwner)
        fOwner->UndoPerformed(pChangedObject, pUndoAction, pUndoString);
}

void tKovBaseProperty::RedoPerformed(tKovBaseProperty *pChangedObject, tKovFileUndoAction pUndoAction,
                                     const QString &pUndoString)
{
    if (fOwner)
        fOwner->RedoPerformed(pChangedObject, pUndoAction, pUndoString);
}

void tKovBaseProperty::OnDestroy()
{
    PropertyChanges::Note();
    RemoveInterest();
}

void tKovBaseProperty::OnUnDestroy()
{
    PropertyChanges::Note();
    ReinstateInterest();
}

void tKovBaseProperty::Assign(tKovBaseProperty *pFrom, bool AllowUndo)
{
    if (!pFrom)
        return;
    if (AllowUndo)
        SetValue(pFrom->Value());
    else {
        // Without undo the text is replaced silently: no record, no dirty mark, no editor refresh
        // and no notice. Only the change count tells of it.
        PropertyChanges::Note();
        fValue = pFrom->Value();
    }
}

bool tKovBaseProperty::CanDestroy()
{
    bool result = true;
    if (!fExtras)
        return result;
    // Every watcher is asked, also after one refused, so that all reasons get listed.
    const std::vector<tKovBaseProperty *> watchers(fExtras->InterestedParties.begin(),
                                                   fExtras->InterestedParties.end());
    // Walks a copy, so the loop stays valid if a watcher changes its registration while it is
    // asked.
    for (tKovBaseProperty *watcher : watchers)
        if (!watcher->InterestCanDestroy(this))
            result = false;
    return result;
}

void tKovBaseProperty::OnCompleteUndo()
{
    if (fOwner)
        fOwner->OnCompleteUndo();
}

void tKovBaseProperty::OnCompleteRedo()
{
    if (fOwner)
        fOwner->OnCompleteRedo();
}

void tKovBaseProperty::Clear()
{
    // Goes through SetValue, so clearing a finished object is recorded and announced like any
    // other change.
    SetValue(QString());
}

void tKovBaseProperty::ExecutePrepareUndoableAction(tKovBaseProperty *pChangedObject,
                                                    tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    // Prepare and complete reports reach the handlers on all levels, while a record goes to the
    // nearest handler alone.
    if (Hooks *hooks = HooksIfAny(); hooks && hooks->OnPrepareUndoableAction)
        hooks->OnPrepareUndoableAction(pChangedObject, pUndoAction, pUndoString);
    if (fOwner)
        fOwner->ExecutePrepareUndoableAction(pChangedObject, pUndoAction, pUndoString);
}

void tKovBaseProperty::ExecuteUndoableAction(tKovBaseProperty *pChangedObject, tKovFileUndoAction pUndoAction,
                                             const QString &pUndoString)
{
    // An object made during the capture that runs now goes whole with the record of its
    // making: the changes in it and below it need none of their own.
    if (fMadeInCapture)
        return;
    // Nothing is recorded while the document loads or throws its history away. The flags
    // are the root's, the same on every step of the walk up: they are asked where the walk
    // would end (a handler or the root), not on every step, which made each record cost the
    // square of the depth.
    Hooks *hooks = HooksIfAny();
    const bool handled = hooks && hooks->OnUndoableAction;
    if ((handled || !fOwner) && KeepsNoHistory())
        return;
    // The first handler takes the record and ends the walk, so an inner handler keeps records from
    // reaching an outer one.
    if (handled)
        hooks->OnUndoableAction(pChangedObject, pUndoAction, pUndoString);
    else if (fOwner)
        fOwner->ExecuteUndoableAction(pChangedObject, pUndoAction, pUndoString);
}

void tKovBaseProperty::ExecuteCompleteUndoableAction(tKovBaseProperty *pChangedObject,
                                                     tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    if (Hooks *hooks = HooksIfAny(); hooks && hooks->OnCompleteUndoableAction)
        hooks->OnCompleteUndoableAction(pChangedObject, pUndoAction, pUndoString);
    if (fOwner)
        fOwner->ExecuteCompleteUndoableAction(pChangedObject, pUndoAction, pUndoString);
}

void tKovBaseProperty::ExecuteRedoableAction(tKovBaseProperty *pChangedObject, tKovFileUndoAction pUndoAction,
                                             const QString &pUndoString)
{
    // Also ends at the nearest handler, but asks neither fMadeInCapture nor KeepsNoHistory: an
    // undo in progress must be able to store its counterpart.
    if (Hooks *hooks = HooksIfAny(); hooks && hooks->OnRedoableAction)
        hooks->OnRedoableAction(pChangedObject, pUndoAction, pUndoString);
    else if (fOwner)
        fOwner->ExecuteRedoableAction(pChangedObject, pUndoAction, pUndoString);
}

bool tKovBaseProperty::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                            tErrorList *pErrors)
{
    PropertyChanges::Note();
    // Reports progress and consumes nothing: pLine comes back unchanged, so reading lines is up to
    // the derived classes.
    DoLoadLine(pLine, int(pFile.size()));
    if (!pAllowUndo && fOwner) {
        // While a document is read only this level is tidied: the read itself discards
        // the whole tree's history once at its end, which keeps reading linear.
        if (LoadingFromFile())
            fOwner->Children()->DiscardParked();
        else
            fOwner->Children()->ClearUndoList(true);
    }
    SetIsDirty(pIsDirty);
    return true;
}

bool tKovBaseProperty::PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors)
{
    SetIsDirty(false);
    return true;
}

void tKovBaseProperty::RemoveInterest()
{
    // Every object that goes asks; mostly no document waits for any entry, and then the
    // walk up to the document is spared.
    if (tKovFileProperty::AfterLoadEntriesWaiting())
        Swallowing([this] {
            if (tKovFileProperty *file = OwnerFile())
                file->UnRegisterAfterLoadEntry(this);
        });
    if (fExtras) {
        // Runs from the end because a watcher may unregister while it is told. Removing entry i
        // then moves only entries already visited, and if more of them go, GetItem returns nullptr
        // for the missing ones.
        for (int i = fExtras->InterestedParties.Count() - 1; i >= 0; --i) {
            tKovBaseProperty *watcher = fExtras->InterestedParties.GetItem(i);
            if (watcher)
                Swallowing([&] { watcher->InterestRemoved(this); });
        }
    }
    // Each part is guarded separately, so the editors are released even if a watcher raised
    // before.
    Swallowing([this] { ReleaseEditors(); });
}

void tKovBaseProperty::ReinstateInterest()
{
    if (fExtras) {
        // Tells the watchers still registered, in the order of their registration. The count is
        // read anew on each pass, as the list may change meanwhile.
        for (int i = 0; i < fExtras->InterestedParties.Count(); ++i) {
            tKovBaseProperty *watcher = fExtras->InterestedParties.GetItem(i);
            if (watcher)
                Swallowing([&] { watcher->InterestReinstated(this); });
        }
    }
    Swallowing([this] { RestoreEditors(); });
}

void tKovBaseProperty::Save(QStringList &pSaveFile, bool pShortFormat, int pIndent)
{
    // Writes no line itself; the base part of saving just marks the object clean.
    SetIsDirty(false);
}

void tKovBaseProperty::Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    // Raised before SetValue, which thereby reports the replaced value for redo instead of
    // recording a new undo step. It lasts until the owners have been told.
    const tKovNesting undoing(this, true);
    if (pUndoAction == undoValue)
        SetValue(pUndoString);
    UndoPerformed(this, pUndoAction, pUndoString);
}

void tKovBaseProperty::Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    if (pUndoAction != undoValue)
        return;
    // No nesting is raised here, so notices show a redo when the caller has raised it. SetValue
    // records the replaced value for undo as usual.
    SetValue(pUndoString);
    RedoPerformed(this, pUndoAction, pUndoString);
}

QString RefusedValueText(const tKovBaseProperty *pTranslator, const QString &pKey, const QString &pValue,
                         const QString &pCaption)
{
    // Example: a translated key of Bad value, the value x and the caption Size give: Bad value "x"
    // - Size.
    return pTranslator->Translate(pKey) + QStringLiteral(" \"") + pValue + QStringLiteral("\" - ") + pCaption;
}

QString tKovBaseProperty::Translate(const QString &pVal) const
{
    // The file is excluded from asking itself, since this base version would otherwise call itself
    // without end.
    if (tKovFileProperty *file = OwnerFile(); file && file != this)
        return file->Translate(pVal);
    return pVal;
}

void tKovBaseProperty::ListIfDirty(QStringList &pStrings, int pIndent) const
{
    if (!fIsDirty)
        return;
    // A secret value is masked, so its text does not reach the list. Example: indent 2, name
    // Width, no index and value 5 give two spaces and then: Width() = 5 // followed by the class
    // name.
    const QString shown = IsSecret() ? QStringLiteral("****") : Value();
    pStrings.append(QString(pIndent, QLatin1Char(' ')) + PropertyName() + QLatin1Char('(') + Index() +
                    QStringLiteral(") = ") + shown + QStringLiteral(" // ") + ClassName());
}

QString tKovBaseProperty::ClassName() const
{
    // typeid on the object gives its most derived class, so this must not be relied on in
    // constructors or destructors, where it names the class whose body is running.
    return KovDemangledName(typeid(*this).name());
}

bool tKovBaseProperty::IsMe(const QString &pName, const QString &pIndex) const
{
    if (fIndexed) {
        int number = 0;
        // A numeric index is compared as a number, so pIndex has to read as the same number; a
        // text index must match exactly. An object without index matches only an empty pIndex.
        if (fIndexNumber >= 0 ? !SharedTexts::ReadNumber(pIndex, number) || number != fIndexNumber : pIndex != Index())
            return false;
    } else if (!pIndex.isEmpty()) {
        return false;
    }
    // Letter case is folded one UTF-16 unit at a time, so only texts of one length match.
    const QString &caption = PropertyName();
    if (SameName(pName, caption))
        return true;
    // "<keyword> <caption>", compared in place.
    const qsizetype keywordLength = pName.size() - caption.size() - 1;
    // Example: the name "Object Wall" (11 characters) and the caption "Wall" (4) give 11 - 4 - 1 =
    // 6. Position 6 must be the space, the rest from 7 must be the caption, and the first 6 must
    // be the class keyword. A name too short gives a negative length and is refused before at()
    // could read outside it.
    if (keywordLength < 0 || pName.at(keywordLength) != QLatin1Char(' ') ||
        !SameName(QStringView(pName).sliced(keywordLength + 1), caption))
        return false;
    return SameName(QStringView(pName).left(keywordLength), ClassType());
}

void tKovBaseProperty::RegisterInterest(tKovBaseProperty *pKovObject)
{
    // pKovObject is the watcher and this object the watched one. Registering nothing, or the
    // object itself, is ignored.
    if (!pKovObject || pKovObject == this)
        return;
    tKovBaseProperty **place = pKovObject->OwnWatchedPlace();
    if (place && *place == this)
        return;
    Extras &extras = EnsureExtras();
    // A registration is held on both sides, so the shorter list tells whether it is there: a
    // zone or a node has thousands of watchers, a reference watches one object (in its own
    // place, asked above).
    const tKovBasePropertyList *watching = pKovObject->fExtras ? &pKovObject->fExtras->Watching : nullptr;
    // Example: a watcher that watches 1 object, asking a target with 3000 watchers, needs one
    // comparison instead of up to 3000. Without a Watching list the count is 0, and the watcher is
    // unknown as soon as the target has other watchers.
    const bool known = (watching ? watching->Count() : 0) < extras.InterestedParties.Count()
                           ? watching && watching->IndexOf(this) >= 0
                           : extras.InterestedParties.IndexOf(pKovObject) >= 0;
    if (known)
        return;
    extras.InterestedParties.Add(pKovObject);
    // The watcher's own place is taken while it is free, which spares it a list; further targets
    // go to Watching. Either way both sides are entered in the same call, as the destructor
    // requires.
    if (place && !*place)
        *place = this;
    else
        pKovObject->EnsureExtras().Watching.Add(this);
}

void tKovBaseProperty::UnregisterInterest(tKovBaseProperty *pKovObject)
{
    // Also while this object is freed: a watcher that lets go as it is told is then not
    // visited again by the destructor (a site's nodes have thousands of watchers each).
    if (!fExtras || !pKovObject)
        return;
    // Both sides are undone together. Removing an entry that is not there does nothing, so
    // unregistering twice does no harm.
    fExtras->InterestedParties.Remove(pKovObject);
    pKovObject->ForgetWatched(this);
}

// Clears the watcher's side only. The caller has to deal with the target's list, or is about to
// destroy it.
void tKovBaseProperty::ForgetWatched(tKovBaseProperty *pTarget)
{
    if (tKovBaseProperty **place = OwnWatchedPlace(); place && *place == pTarget)
        *place = nullptr;
    else if (fExtras)
        fExtras->Watching.Remove(pTarget);
}

void tKovBaseProperty::LetGoOfWatched(tKovBaseProperty *&pPlace)
{
    if (!pPlace)
        return;
    // For a derived destructor whose member is the place: it must let go before that member
    // vanishes, since the base destructor can no longer reach it. A filled place implies that the
    // target has Extras.
    pPlace->fExtras->InterestedParties.Remove(this);
    pPlace = nullptr;
}

const tKovBasePropertyList &tKovBaseProperty::InterestedParties() const
{
    static const tKovBasePropertyList empty;
    return fExtras ? fExtras->InterestedParties : empty;
}

tKovFileProperty *tKovBaseProperty::OwnerFile() const
{
    // Starts at the object itself, so a file is its own owner file. Outside a document the result
    // is nullptr.
    for (tKovBaseProperty *p = const_cast<tKovBaseProperty *>(this); p; p = p->fOwner)
        if (tKovFileProperty *file = p->AsFile())
            return file;
    return nullptr;
}

tKovCompoundProperty *tKovBaseProperty::AsCompound() const
{
    // The flag replaces a dynamic_cast, so it must be true for real compounds alone; otherwise the
    // static_cast would give an invalid pointer.
    return fIsCompound ? static_cast<tKovCompoundProperty *>(const_cast<tKovBaseProperty *>(this)) : nullptr;
}

tKovBaseProperty *tKovBaseProperty::GetOwnerOfType(const tKovBasePropertyClass &pType) const
{
    // Starts at the owner, so the object's own class does not count, and the nearest match wins.
    for (tKovBaseProperty *owner = fOwner; owner; owner = owner->fOwner)
        if (pType.IsInstance(owner))
            return owner;
    return nullptr;
}

bool tKovBaseProperty::IamActiveChild() const
{
    return fOwner && fOwner->ActiveChildObjectIs(this);
}

bool tKovBaseProperty::Creating() const
{
    // An object counts as being made as long as any of its owners is.
    for (const tKovBaseProperty *p = this; p; p = p->fOwner)
        if (p->fCreating)
            return true;
    return false;
}

tKovBaseProperty *tKovBaseProperty::Root() const
{
    const tKovBaseProperty *p = this;
    while (p->fOwner)
        p = p->fOwner;
    return const_cast<tKovBaseProperty *>(p);
}

bool tKovBaseProperty::InTree() const
{
    // A set fOwner does not prove membership, so each level is looked up in its owner's child
    // list. This costs a search among the siblings per level. A root counts as in the tree.
    for (const tKovBaseProperty *p = this; p->fOwner; p = p->fOwner)
        if (p->fOwner->Children()->IndexOf(p) < 0)
            return false;
    return true;
}

tKovBaseProperty *tKovBaseProperty::OwnerProperty() const
{
    return fOwner;
}

bool tKovBaseProperty::AmUndoing() const
{
    const tKovBaseProperty *root = Root();
    return root->fExtras && root->fExtras->Undoing > 0;
}

void tKovBaseProperty::SetAmUndoing(bool pRaise)
{
    tKovBaseProperty *root = Root();
    if (pRaise) {
        ++root->EnsureExtras().Undoing;
    } else if (root->fExtras && root->fExtras->Undoing > 0) {
        // CompleteUndoing runs when the outermost nesting ends, while the count is still 1, so
        // AmUndoing() stays true for it. Example: going from 2 to 1 completes nothing; going from
        // 1 to 0 completes first and then lowers. Lowering at 0 is ignored.
        LowerOnExit lower{root->fExtras->Undoing}; // also when the completion raises
        if (root->fExtras->Undoing == 1)
            root->CompleteUndoing();
    }
}

bool tKovBaseProperty::AmRedoing() const
{
    const tKovBaseProperty *root = Root();
    return root->fExtras && root->fExtras->Redoing > 0;
}

void tKovBaseProperty::SetAmRedoing(bool pRaise)
{
    tKovBaseProperty *root = Root();
    if (pRaise) {
        ++root->EnsureExtras().Redoing;
    } else if (root->fExtras && root->fExtras->Redoing > 0) {
        // Same order as for undoing: the completion still sees the redo as running, and the count
        // falls even if it raises.
        LowerOnExit lower{root->fExtras->Redoing};
        if (root->fExtras->Redoing == 1)
            root->CompleteRedoing();
    }
}

bool tKovBaseProperty::LoadingFromFile() const
{
    return Root()->fLoadingFromFile;
}

void tKovBaseProperty::SetLoadingFromFile(bool pLoading)
{
    PropertyChanges::Note();
    // Kept at the root, so a call on any node switches the whole tree.
    Root()->fLoadingFromFile = pLoading;
}

bool tKovBaseProperty::LoadingFromTemplate() const
{
    return Root()->fLoadingFromTemplate;
}

void tKovBaseProperty::SetLoadingFromTemplate(bool pLoading)
{
    Root()->fLoadingFromTemplate = pLoading;
}

bool tKovBaseProperty::DiscardingHistory() const
{
    return Root()->fDiscardingHistory;
}

void tKovBaseProperty::SetDiscardingHistory(bool pDiscarding)
{
    Root()->fDiscardingHistory = pDiscarding;
}

bool tKovBaseProperty::KeepsNoHistory() const
{
    const tKovBaseProperty *root = Root();
    // Finds the root once for both flags instead of walking up for each.
    return root->fLoadingFromFile || root->fDiscardingHistory;
}

void tKovBaseProperty::DoAfterLoad()
{
    // The guard below lowers the flag even when AfterLoad raises, so the object does not stay
    // marked as executing it.
    fExecutingAfterLoad = true;
    struct Reset {
        tKovBaseProperty *self;
        ~Reset() { self->fExecutingAfterLoad = false; }
    } reset{this};
    AfterLoad();
}

QString tKovBaseProperty::TranslateValue(const QString &Value) const
{
    const Hooks *hooks = HooksIfAny();
    return hooks && hooks->OnTranslateValue ? hooks->OnTranslateValue(Value) : Value;
}

void tKovBaseProperty::DoLoadLine(int pLine, int pLineCount)
{
    // The nearest object up the owner chain that has a handler takes the report.
    for (tKovBaseProperty *p = this; p; p = p->fOwner)
        if (Hooks *hooks = p->HooksIfAny(); hooks && hooks->OnLoadLine) {
            hooks->OnLoadLine(pLine, pLineCount);
            return;
        }
}

void tKovBaseProperty::DoNotify(tKovBaseProperty *pChangedObject)
{
    // The nearest handler takes the notice and ends the walk, unlike NotifyChange, which calls
    // OnChange on each level.
    for (tKovBaseProperty *p = this; p; p = p->fOwner)
        if (Hooks *hooks = p->HooksIfAny(); hooks && hooks->OnNotify) {
            hooks->OnNotify(pChangedObject);
            return;
        }
}

QString tKovBaseProperty::IndexPart() const
{
    // Example: index 3 gives "( 3 )", and an object without index gives an empty text. An object
    // that is indexed with an empty text still gets the brackets.
    return fIndexed ? QStringLiteral("( ") + Index() + QStringLiteral(" )") : QString();
}

// ---------------------------------------------------------------------------------

tKovUndoBracket::tKovUndoBracket(tKovBaseProperty *pObject, tKovFileUndoAction pUndoAction,
                                 const QString &pUndoString, bool pActive)
    : fObject(pObject), fUndoAction(pUndoAction), fUndoString(pUndoString), fOpen(false)
{
    if (!pActive)
        return;
    // If this raises, the constructor fails and no destructor runs, so no completion is reported
    // for a step that was never opened.
    fObject->ExecutePrepareUndoableAction(fObject, fUndoAction, fUndoString);
    fOpen = true;
}

tKovUndoBracket::~tKovUndoBracket()
{
    // Closes a step left open by an early exit, with the text given at the start. Errors are
    // dropped because the destructor may run while another exception is under way, where a second
    // one would end the program.
    Swallowing([this] { Complete(fUndoString); });
}

void tKovUndoBracket::Complete(const QString &pUndoString)
{
    if (!fOpen)
        return;
    // Cleared before the report, so a completion that raises is not repeated by the destructor.
    fOpen = false;
    fObject->ExecuteCompleteUndoableAction(fObject, fUndoAction, pUndoString);
}
