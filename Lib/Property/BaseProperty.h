#pragma once
// The root class of every configuration object: a caption, an optional index, a value
// held as text, an owner, flags, change and dirty propagation to the root, undo hooks
// and the watchers that veto and follow deletions.
#include "Lib/Property/ErrorList.h"
#include "Lib/Property/ObjectPool.h"
#include "Platform/KovObject.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>


class QLabel;
class tKovBaseProperty;
class tKovCompoundProperty;
class tKovFileProperty;

// The kind of an undo record; the order is fixed (records are compared by ordinal).
enum tKovFileUndoAction {
    undoClear,
    undoUnClear,
    undoClearUndoList,
    undoValue,
    undoChangeMax,
    undoAdd,
    undoInsert2,
    undoDelete2,
    undoUndelete2,
    undoSelPos,
    undoSelLen,
    undoChangeActiveChild,
    undoMove,
    undoSwap2,
    undoPointer,
    undoSort,
    undoUnSort,
};

using TNotifyEvent = std::function<void(TObject *Sender)>;
using tKovOnChange = std::function<void(tKovBaseProperty *pChangedObject)>;
using tKovOnDirtyChange = std::function<void(tKovBaseProperty *pChangedObject, bool NewState)>;
using tKovOnUndoableAction =
    std::function<void(tKovBaseProperty *pObject, tKovFileUndoAction pUndoAction, const QString &pUndoString)>;
using tTranslateValue = std::function<QString(const QString &Value)>;
using tOnGetBoolean = std::function<bool(tKovBaseProperty *pProperty)>;
using tOnKovLoadLine = std::function<void(int pLine, int pLineCount)>;

// Frees a property the way its owner would: the soft delete first (watchers told,
// editors released), then the object itself.
struct tKovPropertyDeleter {
    void operator()(tKovBaseProperty *pProperty) const;
};
template <class T>
using tKovPtr = std::unique_ptr<T, tKovPropertyDeleter>;

// A list of properties that refers to them and does not own them (watcher lists).
class tKovBasePropertyList {
public:
    int Count() const { return int(fItems.size()); }
    // The item at pIndex, nullptr outside 0 .. Count() - 1.
    tKovBaseProperty *GetItem(int pIndex) const;
    int IndexOf(const tKovBaseProperty *pItem) const;
    void Add(tKovBaseProperty *pItem) { fItems.push_back(pItem); }
    void Remove(const tKovBaseProperty *pItem);
    void Clear() { fItems.clear(); }
    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }

private:
    std::vector<tKovBaseProperty *, ObjectPool::tAllocator<tKovBaseProperty *>> fItems;
};

// A class reference: what typed arrays need to make their elements and to check types.
struct tKovBasePropertyClass {
    QString ClassName;
    std::function<tKovBaseProperty *(const QString &pName, const QString &pIndex, tKovCompoundProperty *pOwner)> Create;
    std::function<bool(const tKovBaseProperty *pObject)> IsInstance;
    // The block keyword of the class ("Object", "Memo", empty for single-line values).
    std::function<QString()> Keyword;
};

class tKovBaseProperty : public TObject {
public:
    tKovBaseProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovBaseProperty(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    ~tKovBaseProperty() override;

    // Property objects come from the object pool (ObjectPool.h), except in builds that check
    // memory, where each is a heap block of its own so that a use after freeing is caught.
    static void *operator new(std::size_t pSize);
    static void operator delete(void *pBlock, std::size_t pSize) noexcept;

    // Runs once the constructors of the whole class chain are done (NewChild / NewRoot
    // call it): clears the value through the virtual Clear and sets the dirty flag.
    virtual void AfterConstruction();
    // Destruction in two steps, so that the soft delete still sees the whole object.
    void BeforeDestruction();
    static void Free(tKovBaseProperty *pProperty);

    // --- fields as properties
    const QString &PropertyName() const { return *fPropertyName; }
    bool Indexed() const { return fIndexed; }
    const QString &Index() const;
    // The index when it is a number kept as such (see SharedTexts: 0 .. 9999); -1 otherwise
    // (none, or a text of another form, which Index() gives).
    int IndexNumber() const { return fIndexNumber >= 0 ? fIndexNumber : -1; }
    void SetIndex(const QString &pIndex);
    bool IsDirty() const { return fIsDirty; }
    virtual void SetIsDirty(bool pState);
    virtual QString Value() const;
    virtual void SetValue(const QString &pValue);
    // Whether a document's (or the clipboard's) line may give this value pText: a typed value
    // refuses a text it cannot hold (no number, a number outside its range, no choice of its
    // list). The reader reports a refused text at its line (RefusedValueText) and the value
    // keeps what it held. Asked of every value line read: no allocation on the way to yes.
    virtual bool TakesText(const QString &pText) const { return true; }
    // Asks the processor to fetch the stored value, for walks that read it of many objects: in
    // step 0 the member, in step 1 (the member at hand) its text. A hint only.
    void FetchValueAhead(int pStep) const
    {
        if (pStep == 0) {
            __builtin_prefetch(&fValue);
            __builtin_prefetch(reinterpret_cast<const char *>(&fValue + 1) - 1);
        } else {
            __builtin_prefetch(fValue.constData());
        }
    }
    TObject *Data() const;
    virtual void SetData(TObject *pData);
    bool Enabled() const { return fEnabled; }
    virtual void SetEnabled(bool pEnabled);
    QLabel *GUILabel() const;
    void SetGUILabel(QLabel *pLabel);
    bool SaveWithFile() const { return fSaveWithFile; }
    void SetSaveWithFile(bool pSave) { fSaveWithFile = pSave; }
    bool Loadable() const { return fLoadable; }
    void SetLoadable(bool pLoadable) { fLoadable = pLoadable; }
    bool UpdateOnEditorChange() const { return fUpdateOnEditorChange; }
    void SetUpdateOnEditorChange(bool p) { fUpdateOnEditorChange = p; }
    bool UpdateOnEditorExit() const { return fUpdateOnEditorExit; }
    void SetUpdateOnEditorExit(bool p) { fUpdateOnEditorExit = p; }
    virtual bool Visible() const;
    void SetVisible(bool pVisible);
    bool OwnVisibleFlag() const { return fVisible; }
    tKovCompoundProperty *Owner() const { return fOwner; }
    bool Destroying() const { return fDestroying; }
    bool ExecutingAfterLoad() const { return fExecutingAfterLoad; }
    bool Changing() const { return fChanging; }
    void SetChanging(bool pChanging) { fChanging = pChanging; }

    // --- events (kept in a side block that is made on first use)
    const tKovOnChange &OnChange() const;
    void SetOnChange(tKovOnChange pHandler);
    const tKovOnDirtyChange &OnDirtyChange() const;
    void SetOnDirtyChange(tKovOnDirtyChange pHandler);
    const tKovOnUndoableAction &OnUndoableAction() const;
    void SetOnUndoableAction(tKovOnUndoableAction pHandler);
    const tKovOnUndoableAction &OnRedoableAction() const;
    void SetOnRedoableAction(tKovOnUndoableAction pHandler);
    const tKovOnUndoableAction &OnPrepareUndoableAction() const;
    void SetOnPrepareUndoableAction(tKovOnUndoableAction pHandler);
    const tKovOnUndoableAction &OnCompleteUndoableAction() const;
    void SetOnCompleteUndoableAction(tKovOnUndoableAction pHandler);
    const tTranslateValue &OnTranslateValue() const;
    void SetOnTranslateValue(tTranslateValue pHandler);
    const TNotifyEvent &OnEditorChange() const;
    void SetOnEditorChange(TNotifyEvent pHandler);
    const TNotifyEvent &OnEditorExit() const;
    void SetOnEditorExit(TNotifyEvent pHandler);
    const tOnGetBoolean &OnGetVisible() const;
    void SetOnGetVisible(tOnGetBoolean pHandler);
    const tOnKovLoadLine &OnLoadLine() const;
    void SetOnLoadLine(tOnKovLoadLine pHandler);
    const tKovOnChange &OnNotify() const;
    void SetOnNotify(tKovOnChange pHandler);

    // --- virtual operations
    virtual void CompleteUndoing() {}
    virtual void CompleteRedoing() {}
    virtual QString StringListText() const { return Value(); }
    virtual void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing);
    virtual void ReleaseEditors() {}
    virtual void RestoreEditors() {}
    virtual void InterestRemoved(tKovBaseProperty *pKovObject) {}
    virtual void InterestReinstated(tKovBaseProperty *pKovObject) {}
    virtual bool InterestCanDestroy(tKovBaseProperty *pKovObject) { return true; }
    virtual void RefreshEditor();
    virtual void UndoPerformed(tKovBaseProperty *pChangedObject, tKovFileUndoAction pUndoAction,
                               const QString &pUndoString);
    virtual void RedoPerformed(tKovBaseProperty *pChangedObject, tKovFileUndoAction pUndoAction,
                               const QString &pUndoString);
    virtual void OnDestroy();
    virtual void OnUnDestroy();
    virtual void Assign(tKovBaseProperty *pFrom, bool AllowUndo);
    virtual bool CanDestroy();
    virtual void OnCompleteUndo();
    virtual void OnCompleteRedo();
    virtual void Clear();
    virtual void ExecutePrepareUndoableAction(tKovBaseProperty *pChangedObject, tKovFileUndoAction pUndoAction,
                                              const QString &pUndoString);
    virtual void ExecuteUndoableAction(tKovBaseProperty *pChangedObject, tKovFileUndoAction pUndoAction,
                                       const QString &pUndoString);
    virtual void ExecuteCompleteUndoableAction(tKovBaseProperty *pChangedObject, tKovFileUndoAction pUndoAction,
                                               const QString &pUndoString);
    virtual void ExecuteRedoableAction(tKovBaseProperty *pChangedObject, tKovFileUndoAction pUndoAction,
                                       const QString &pUndoString);
    virtual bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors);
    virtual bool PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors);
    virtual void AbortLoad(const QStringList &pFile, int &pLine, tErrorList *pErrors) {}
    virtual void RemoveInterest();
    virtual void ReinstateInterest();
    virtual void AfterLoad() {}
    virtual bool Errors(tErrorList *pErrorList) { return false; }
    virtual void CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors) {}
    virtual void Save(QStringList &pSaveFile, bool pShortFormat, int pIndent);
    virtual void CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent) {}
    virtual void Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString);
    virtual void Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString);
    virtual QString Translate(const QString &pVal) const;
    virtual bool ObjectAffectsStringListText(const tKovBaseProperty *pChangedObject) const
    {
        return pChangedObject == this;
    }
    virtual QString ClassType() const = 0;
    QString TerminationString() const { return QStringLiteral("End ") + ClassType(); }
    virtual QString PrintStructureString() const = 0;
    virtual void ListIfDirty(QStringList &pStrings, int pIndent) const;
    // True for values that must never appear in a listing (codes typed into a password edit).
    virtual bool IsSecret() const { return false; }
    // The class name as the program's own type system knows it, for listings.
    QString ClassName() const;

    // --- other operations
    bool IsMe(const QString &pName, const QString &pIndex) const;
    void RegisterInterest(tKovBaseProperty *pKovObject);
    void UnregisterInterest(tKovBaseProperty *pKovObject);
    const tKovBasePropertyList &InterestedParties() const;
    tKovFileProperty *OwnerFile() const;
    // The object as a document, nullptr for every other kind (cheaper than a cast on
    // every step of an owner walk).
    virtual tKovFileProperty *AsFile() { return nullptr; }
    // The object as a block (a compound and everything derived from it), nullptr for a
    // single value; cheaper than a cast, which matters on walks over a whole tree.
    tKovCompoundProperty *AsCompound() const;
    tKovBaseProperty *GetOwnerOfType(const tKovBasePropertyClass &pType) const;
    template <class T>
    T *GetOwnerOfType() const;
    bool IamActiveChild() const;
    bool Creating() const;
    bool AmUndoing() const;
    bool Undoing() const { return AmUndoing(); }
    void SetAmUndoing(bool pRaise);
    bool AmRedoing() const;
    void SetAmRedoing(bool pRaise);
    bool LoadingFromFile() const;
    void SetLoadingFromFile(bool pLoading);
    bool LoadingFromTemplate() const;
    void SetLoadingFromTemplate(bool pLoading);
    // True while the document is read or its history is being thrown away (New clears it
    // and empties the history after): nothing is recorded for an undo, and what a list
    // takes out is freed at once instead of being kept for one.
    bool KeepsNoHistory() const;
    void DoAfterLoad();
    QString TranslateValue(const QString &Value) const;
    void DoLoadLine(int pLine, int pLineCount);
    void DoNotify(tKovBaseProperty *pChangedObject);
    // The top of the owner chain (the object itself when it has no owner).
    tKovBaseProperty *Root() const;
    // Whether the object and every owner up to the root stand in their owners' child lists:
    // false once a deletion parked it (or an owner of it) for an undo.
    bool InTree() const;
    // The owner seen as a property (nullptr at the root).
    tKovBaseProperty *OwnerProperty() const;

protected:
    // A document without a name takes the one its file gives.
    void SetPropertyNameInternal(const QString &pName);
    // (Documents) What the document now takes out is never undone: see KeepsNoHistory. The
    // flag is the root's, as the loading flag is.
    bool DiscardingHistory() const;
    void SetDiscardingHistory(bool pDiscarding);
    // Writes the value field without undo, notification or dirtying.
    void SetValueSilently(const QString &pValue) { fValue = pValue; }
    const QString &StoredValue() const { return fValue; }
    // (Typed values) A document's value must lie within the value's limits (kept here, among
    // the flags, so that no value grows for it).
    bool LimitsHold() const { return fLimitsHold; }
    void SetLimitsHold(bool pHold) { fLimitsHold = pHold; }
    QString IndexPart() const;
    // The comment of a single-line value (kept out of line: few values have one).
    const QString &StoredComment() const;
    void StoreComment(const QString &pComment);
    // A watcher that mostly watches one object (a reference: its target) keeps the first
    // object it watches in a place of its own instead of the side block, which millions of
    // references then never need; nullptr for every other kind. The place belongs to the
    // derived part: its destructor lets go of what the place holds (LetGoOfWatched).
    virtual tKovBaseProperty **OwnWatchedPlace() { return nullptr; }
    // The watcher's own place lets go of pTarget, which forgets this watcher.
    void LetGoOfWatched(tKovBaseProperty *&pPlace);

private:
    friend class tKovPropertyList;
    friend class tKovCompoundProperty;
    friend class tUndoCapture;
    // Members that few objects use, made on first use, so that an object of a large
    // document stays small; the events have a block of their own within.
    struct Hooks;
    struct Extras;
    Extras &EnsureExtras();
    Hooks &EnsureHooks();
    Hooks *HooksIfAny() const;
    void ForgetWatched(tKovBaseProperty *pTarget);
    // This object's owners learn that something below them may be dirty.
    void MarkOwnersChildDirty();

    // The index: a number whose text is shared (>= 0), none (-1), or a text kept in the
    // extras (-2).
    static constexpr int cNoIndex = -1;
    static constexpr int cIndexText = -2;

    // The caption, shared by every object that has it.
    const QString *fPropertyName;
    QString fValue;
    tKovCompoundProperty *fOwner = nullptr;
    std::unique_ptr<Extras> fExtras;
    int fIndexNumber = cNoIndex;
    bool fIndexed : 1 = false;
    bool fIsDirty : 1 = false;
    bool fEnabled : 1 = true;
    bool fSaveWithFile : 1 = true;
    bool fLoadingFromFile : 1 = false;
    bool fLoadingFromTemplate : 1 = false;
    bool fVisible : 1 = true;
    bool fLoadable : 1 = true;
    bool fUpdateOnEditorChange : 1 = true;
    bool fUpdateOnEditorExit : 1 = false;
    bool fCreating : 1 = true;
    bool fChanging : 1 = false;
    bool fDestroying : 1 = false;
    bool fExecutingAfterLoad : 1 = false;
    // (Compounds) a child may be dirty: clearing the dirty flags passes over the blocks
    // below that have nothing dirty. Every owner of a dirty object has it set.
    bool fChildDirty : 1 = false;
    // Being freed by its owner's child list, which need not look for it.
    bool fFreedByList : 1 = false;
    // (Compounds) the soft delete is releasing this level's own editors only; the
    // children release theirs as their own interest is removed.
    bool fOwnEditorsOnly : 1 = false;
    // (Compounds) a child is being made in place: its append is not recorded.
    bool fMakingChild : 1 = false;
    bool fIsCompound : 1 = false;
    // Made during the undo capture that runs now (tUndoCapture): taking the capture back
    // removes it whole, so nothing that changes in it or below it is recorded.
    bool fMadeInCapture : 1 = false;
    // (Roots) The history is being thrown away: see KeepsNoHistory.
    bool fDiscardingHistory : 1 = false;
    bool fLimitsHold : 1 = false;
};

// What a reader reports of a value it cannot take: pKey (translated by pTranslator), the
// value in double quotes, " - " and the value's caption.
QString RefusedValueText(const tKovBaseProperty *pTranslator, const QString &pKey, const QString &pValue,
                         const QString &pCaption);

// Brackets the records of one change with the prepare and complete hooks. The completion
// is sent on every path out of the scope (with the prepare text when Complete was not
// reached), so that an exception cannot leave an undo step open.
class tKovUndoBracket {
public:
    // Sends the prepare call at once when pActive.
    tKovUndoBracket(tKovBaseProperty *pObject, tKovFileUndoAction pUndoAction, const QString &pUndoString,
                    bool pActive);
    ~tKovUndoBracket();
    tKovUndoBracket(const tKovUndoBracket &) = delete;
    tKovUndoBracket &operator=(const tKovUndoBracket &) = delete;

    bool Active() const { return fOpen; }
    // Sends the completion carrying pUndoString (nothing when not active or done already).
    void Complete(const QString &pUndoString);

private:
    tKovBaseProperty *fObject;
    tKovFileUndoAction fUndoAction;
    QString fUndoString;
    bool fOpen;
};

// Whether pObject is a T. The answer is found by a cast once for each class met and kept:
// owner walks ask it of every block on their way, many thousand times in a read or an export,
// and a cast that fails compares class names at every level of the object's class tree. A
// class is known by its type_info; should one class have two, it is cast once for each.
template <class T>
bool IsOfKind(const tKovBaseProperty *pObject)
{
    struct tAnswer {
        const std::type_info *Class = nullptr;
        bool Is = false;
    };
    static thread_local std::array<tAnswer, 12> answers;
    static thread_local size_t known = 0;
    const std::type_info *objectClass = &typeid(*pObject);
    for (size_t i = 0; i < known; ++i)
        if (answers[i].Class == objectClass)
            return answers[i].Is;
    const bool is = dynamic_cast<const T *>(pObject) != nullptr;
    if (known < answers.size())
        answers[known++] = {objectClass, is};
    return is;
}

template <class T>
T *tKovBaseProperty::GetOwnerOfType() const
{
    // A document is looked for from deep inside a large tree (every reference made asks for
    // its site): only the documents on the way are cast.
    if constexpr (std::is_base_of_v<tKovFileProperty, T>) {
        for (tKovBaseProperty *owner = OwnerProperty(); owner; owner = owner->OwnerProperty())
            if (auto *file = owner->AsFile())
                if (auto *typed = dynamic_cast<T *>(file))
                    return typed;
    } else {
        for (tKovBaseProperty *owner = OwnerProperty(); owner; owner = owner->OwnerProperty())
            if (IsOfKind<T>(owner)) {
                if constexpr (std::is_base_of_v<tKovBaseProperty, T>)
                    return static_cast<T *>(owner);
                else
                    return dynamic_cast<T *>(owner);
            }
    }
    return nullptr;
}

// Makes a property under its owner (the owner's child list takes it) and finishes its
// construction; every property with an owner is made this way.
template <class T, class... A>
T *NewChild(A &&...pArgs)
{
    auto *child = new T(std::forward<A>(pArgs)...);
    child->AfterConstruction();
    return child;
}

// Makes a property without owner (a document root); the caller owns it.
template <class T, class... A>
tKovPtr<T> NewRoot(A &&...pArgs)
{
    tKovPtr<T> root(new T(std::forward<A>(pArgs)...));
    root->AfterConstruction();
    return root;
}

// The class reference of T, for typed arrays: T must be constructible from
// (caption, index, owner).
template <class T>
const tKovBasePropertyClass &KovClassOf();
QString KovDemangledName(const char *pMangled);

template <class T>
const tKovBasePropertyClass &KovClassOf()
{
    static const tKovBasePropertyClass cls{
        KovDemangledName(typeid(T).name()),
        [](const QString &pName, const QString &pIndex, tKovCompoundProperty *pOwner) -> tKovBaseProperty * {
            return NewChild<T>(pName, pIndex, pOwner);
        },
        [](const tKovBaseProperty *pObject) { return dynamic_cast<const T *>(pObject) != nullptr; },
        []() {
            static const QString keyword = [] {
                auto sample = NewRoot<T>(QStringLiteral("Item"), QString(), nullptr);
                return sample->ClassType();
            }();
            return keyword;
        }};
    return cls;
}
