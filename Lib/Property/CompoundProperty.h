#pragma once
// The block node of the property tree: an owning child list with parked (deleted)
// children for undo, an active child, a maximum index for array-like descendants, and the
// undo records of every structural change.
#include "Lib/Property/BaseProperty.h"

#include <functional>
#include <vector>

class tKovCompoundProperty;

// A list or tab control that shows a compound's children and follows its active child;
// the control bindings implement it.
class tKovListControlLink {
public:
    virtual ~tKovListControlLink() = default;
    virtual void SelectIndex(int pIndex) = 0;
    virtual void SetItemText(int pIndex, const QString &pText) = 0;
    virtual void Refill(const QStringList &pItems, int pActive) = 0;
};

using tKovOnActiveChildChange = std::function<void(tKovCompoundProperty *Sender, int pNewChild)>;
using tOnArrayChildAddRemove = std::function<void(tKovBaseProperty *pChild)>;
using tOnArrayChildDeleteUndelete = std::function<void(int pIndex, tKovBaseProperty *pChild)>;
using tOnArrayChildMove = std::function<void(int pFrom, int pTo)>;
using tKovOnIntegerChange = std::function<void(tKovBaseProperty *Sender, int NewVal)>;
using tKovSorter = std::function<bool(const tKovBaseProperty *pLeft, const tKovBaseProperty *pRight)>;

// The children of a compound, which it owns; deleted children are parked so that an
// undo can put the very same objects back.
class tKovPropertyList {
public:
    // Owning lists of children; their blocks come from the object pool as the children do.
    using tItems = std::vector<tKovPtr<tKovBaseProperty>, ObjectPool::tAllocator<tKovPtr<tKovBaseProperty>>>;

    explicit tKovPropertyList(tKovCompoundProperty *pOwner);
    ~tKovPropertyList();
    tKovPropertyList(const tKovPropertyList &) = delete;
    tKovPropertyList &operator=(const tKovPropertyList &) = delete;

    tKovCompoundProperty *Owner() const { return fOwner; }
    int Count() const { return int(fItems.size()); }
    tKovBaseProperty *GetItem(int pIndex) const;
    int IndexOf(const tKovBaseProperty *pItem) const;
    int DeletedCount() const;
    bool IsDirty() const;
    void SetIsDirty(bool pState);
    bool Undoing() const;

    int Add(tKovBaseProperty *Value, tKovFileUndoAction pUndoAction);
    // Makes a child through pMake (whose construction appends it, as every construction
    // with an owner does) and puts it at pIndex: one undoInsert2 record, and no move.
    tKovBaseProperty *MakeAt(int pIndex, const std::function<tKovBaseProperty *()> &pMake);
    void Insert(int Index, tKovBaseProperty *AObject, tKovFileUndoAction pUndoAction);
    // Parks the child for an undo; while the document is read it is freed at once.
    void Delete(int Index, tKovFileUndoAction pUndoAction);
    void UnDelete(int Index, tKovFileUndoAction pUndoAction);
    void UnInsert(int Index, tKovFileUndoAction pUndoAction);
    // Takes the object out of the list without parking and without record; the caller
    // owns it from now on. Returns its former index or -1.
    int Remove(tKovBaseProperty *AObject);
    // Forgets an object that is being destroyed, wherever the list holds it.
    void Release(tKovBaseProperty *AObject);
    void Move(int CurIndex, int NewIndex);
    void Swap(int pIndex1, int pIndex2);
    void Sort(const tKovSorter &pSorter);
    void Clear();
    void UnClear(int pCount, tKovFileUndoAction pUndoAction);
    void UnSort(int pCount);
    void ClearUndoList(bool SendMessage);
    // Frees the parked children and the sort history of this level only.
    void DiscardParked();
    void ClearRedoList();
    void Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString);
    void Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString);
    // Frees every child (live and parked) at once, without records.
    void FreeAll();
    // Gives back the room the list grew for (once a block is made or read).
    void Squeeze() { fItems.shrink_to_fit(); }

    void CompleteUndoing();
    void CompleteRedoing();
    void ReleaseEditors();
    void RemoveInterest();
    void ReinstateInterest();
    void CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors);
    bool Errors(tErrorList *pErrorList);
    void Save(QStringList &pSaveFile, bool pShortFormat, int pIndent);
    void CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent);
    void ListIfDirty(QStringList &pStrings, int pIndent) const;

    // The block loop of the reader: children lines up to the owner's end line.
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors);
    bool PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors);
    tKovBaseProperty *CreateChild(const QString &pPropertyText, const QString &pIndexText, const QString &pValue,
                                  const QString &pComment, tErrorList *pErrors, int pErrorLine, int pErrorPos);
    // The first child that IsMe(name, index); with Iterate also inside compound children.
    tKovBaseProperty *FindChild(const QString &pPropertyText, const QString &pIndexText, bool Iterate) const;

    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }

private:
    // The parked children and the sort history, which only edits make.
    struct Parked;
    Parked &EnsureParked();
    // Sorts by entry pEntry of the sort history (there is one), which becomes its cursor.
    void SortAt(int pEntry);
    // The owner's active child (as the changes so far left it); nullptr for none. A new order
    // keeps the same child active, as an exchange does.
    const tKovBaseProperty *ActiveItem() const;
    void KeepActive(const tKovBaseProperty *pActive);
    void Record(tKovFileUndoAction pUndoAction, const QString &pText);
    // A child came (back) into the list: its dirty state shows in the owners.
    void Adopted(tKovBaseProperty *pChild);
    // The child that the reader's line names: the child after pAfter (children are
    // mostly read in their order), else the first that IsMe.
    tKovBaseProperty *FindChildFrom(int pAfter, const QString &pPropertyText, const QString &pIndexText,
                                    int &pFound) const;
    // Frees a child that is no longer in either list.
    void FreeTaken(tKovPtr<tKovBaseProperty> pChild);
    // The child the reader's keyword rules make for a line ("Object …" a compound, any
    // other name a single value, …); nullptr for a block of a model's own keyword.
    tKovBaseProperty *MakeGeneric(const QString &pPropertyText, const QString &pIndexText);
    // Reads past a line that this block cannot take (its nested block too) without
    // keeping anything of it.
    void SkipStranger(const QString &pName, const QStringList &pFile, int &pLine, tErrorList *pErrors);
    // Passes an operation on to every live child, in list order.
    template <class M, class... A>
    void ForEachChild(M pMember, A &&...pArgs) const
    {
        for (const auto &child : fItems)
            (child.get()->*pMember)(std::forward<A>(pArgs)...);
    }
    bool LoadOrPaste(const QStringList &pFile, int &pLine, bool pPasting, bool pAllowUndo, bool pIsDirty,
                     tErrorList *pErrors);
    tKovPtr<tKovBaseProperty> TakeAt(int pIndex);

    tKovCompoundProperty *fOwner;
    tItems fItems;
    std::unique_ptr<Parked> fParked;
    // The stack a child taken out now goes on, and the one a child brought back comes from
    // (outside a replay: the last deleted one); null when nothing was ever parked.
    tItems &ParkStack();
    tItems *UnparkStack() const;
    bool Redoing() const;
};

class tKovCompoundProperty : public tKovBaseProperty {
public:
    tKovCompoundProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovCompoundProperty(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    ~tKovCompoundProperty() override;

    void AfterConstruction() override;

    tKovPropertyList *Children() const { return &fChildren; }
    tKovBaseProperty *ChangedChild() const { return fChangedChild; }
    bool SaveActiveChild() const { return fSaveActiveChild; }
    void SetSaveActiveChild(bool p) { fSaveActiveChild = p; }
    bool SaveMax() const { return fSaveMax; }
    virtual void SetSaveMax(bool p) { fSaveMax = p; }
    bool ChangingMax() const { return fChangingMax; }
    virtual void SetChangingMax(bool B);
    virtual int Max() const { return fMax; }
    virtual void SetMax(int pMax) { fMax = pMax; }
    virtual const tKovOnIntegerChange &OnMaxChange() const;
    virtual void SetOnMaxChange(tKovOnIntegerChange p);
    virtual int ActiveChild() const { return fActiveChild; }
    void SetActiveChild(int A);
    int PendingActiveChild() const { return fPendingActiveChild; }
    // The active child as the changes so far left it: while a step is replayed or Max
    // changes, the one held back for the end.
    int ActiveChildInForce() const;
    int Count() const { return fChildren.Count(); }
    virtual tKovBaseProperty *GetEntry(int i) const { return fChildren.GetItem(i); }

    // (The events of a compound are kept in a block made when the first is set.)
    const tKovOnActiveChildChange &OnActiveChildChange() const;
    void SetOnActiveChildChange(tKovOnActiveChildChange p);
    const tOnArrayChildAddRemove &OnRemoveChild() const;
    void SetOnRemoveChild(tOnArrayChildAddRemove p);
    const tOnArrayChildDeleteUndelete &OnDelete() const;
    void SetOnDelete(tOnArrayChildDeleteUndelete p);
    const tOnArrayChildDeleteUndelete &OnUnDelete() const;
    void SetOnUnDelete(tOnArrayChildDeleteUndelete p);
    const tOnArrayChildMove &OnMoveChild() const;
    void SetOnMoveChild(tOnArrayChildMove p);
    const tOnArrayChildMove &OnSwapChild() const;
    void SetOnSwapChild(tOnArrayChildMove p);

    // The list and tab controls that show the children (not owned).
    const std::vector<tKovListControlLink *> &StringListControlList() const;
    void AddStringListControl(tKovListControlLink *pLink);
    void RemoveStringListControl(tKovListControlLink *pLink);

    virtual void ApplyActiveChild(int pIndex);
    virtual tKovBaseProperty *CreateChild(const QString &pPropertyText, const QString &pIndexText,
                                          const QString &pValue, const QString &pComment, tErrorList *pErrors,
                                          int pErrorLine, int pErrorPos);
    virtual tKovBaseProperty *CreateChild(const QString &pPropertyText, int pIndex, const QString &pValue,
                                          const QString &pComment, tErrorList *pErrors, int pErrorLine,
                                          int pErrorPos);
    virtual void SaveOthers(QStringList &pSaveFile, int pIndent);
    virtual void Delete(int pIndex, tKovFileUndoAction pUndoAction);
    virtual bool CanDelete(int pIndex);
    virtual void UnDelete(int pIndex, tKovFileUndoAction pUndoAction);
    virtual int Remove(tKovBaseProperty *pObject, tKovFileUndoAction pUndoAction);
    virtual void Move(int pFrom, int pTo);
    virtual void Swap(int pFrom, int pTo);
    virtual bool ChildMustExist() const { return true; }
    // Whether a line that CreateChild does not take gets a generic child made by the
    // reader's keyword rules; a typed array takes only its own element type.
    virtual bool MakesGenericChildren() const { return true; }
    // True where every child's index is its position (arrays renumber their children),
    // which lets a look-up by index go straight to the child.
    virtual bool IndicesArePositions() const { return false; }
    virtual bool ActiveChildObjectIs(const tKovBaseProperty *pObject) const;
    bool ChangeActiveChild(tKovBaseProperty *NewVal);

    // The highest index that a "Max = n" line may set; larger values are capped with an
    // error entry (a file never decides how much is allocated).
    virtual int MaxLimit() const { return 9999; }

    // Applies the active child held back during the step, and goes on into the children
    // only where something below waits for the step's end (AwaitUndoCompletion), so that
    // completing an undo costs what the step touched, not the size of the document.
    void CompleteUndoing() override;
    // Something of this block (its held-back active child, a replayed type, a grid behind)
    // waits for the end of an undo: the completion passes through its owners to it.
    void AwaitUndoCompletion();
    void CompleteRedoing() override;
    void SetIsDirty(bool pState) override;
    void SetEnabled(bool pEnabled) override;
    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override;
    void ReleaseEditors() override;
    void Assign(tKovBaseProperty *pFrom, bool AllowUndo) override;
    void Clear() override;
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    bool PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors) override;
    void AbortLoad(const QStringList &pFile, int &pLine, tErrorList *pErrors) override;
    void RemoveInterest() override;
    void ReinstateInterest() override;
    void Save(QStringList &pSaveFile, bool pShortFormat, int pIndent) override;
    void CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent) override;
    void Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString) override;
    void Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString) override;
    QString ClassType() const override { return QStringLiteral("Object"); }
    QString PrintStructureString() const override { return ClassType() + QLatin1Char(' ') + PropertyName(); }
    void ListIfDirty(QStringList &pStrings, int pIndent) const override;

protected:
    // The events of the compound family (the arrays' too) and the list controls.
    struct Events : ObjectPool::tPooled {
        tKovOnActiveChildChange OnActiveChildChange;
        tOnArrayChildAddRemove OnRemoveChild;
        tOnArrayChildDeleteUndelete OnDelete;
        tOnArrayChildDeleteUndelete OnUnDelete;
        tOnArrayChildMove OnMoveChild;
        tOnArrayChildMove OnSwapChild;
        tKovOnIntegerChange OnMaxChange;
        tOnArrayChildAddRemove OnAddChild;
        tKovOnIntegerChange OnCountChange;
        std::vector<tKovListControlLink *> StringListControls;
    };
    Events &EnsureEvents();
    // The event of the block, or an empty one when none was set.
    template <class F>
    const F &EventOf(F Events::*pEvent) const
    {
        static const F none;
        return fEvents ? (*fEvents).*pEvent : none;
    }

    // The settings lines ("Active Child", "Max") before the children; returns False when
    // the lines ran out. pActive receives the last "Active Child" value (-2 when none).
    virtual bool ReadSettings(const QStringList &pFile, int &pLine, bool pPasting, int &pActive,
                              tErrorList *pErrors);
    // Appends the block header line (keyword in long format, name, index, value).
    void AppendHeaderLine(QStringList &pTarget, bool pShortFormat, int pIndent) const;
    void WriteBlock(QStringList &pTarget, bool pShortFormat, int pIndent, bool pClipboard);
    // The block body: settings lines, then the children.
    virtual void WriteBody(QStringList &pTarget, bool pShortFormat, int pIndent, bool pClipboard);
    // After a block: applies the kept "Active Child" (-2: none was read).
    virtual void ApplyLoadedActiveChild(int pActive);
    // Records "Unexpected end of file" (translated, es_Error) at pLine.
    void UnexpectedEnd(tErrorList *pErrors, int pLine) const;
    // Writes the active-child field without any of the setter's work.
    void StoreActiveChild(int pIndex) { fActiveChild = pIndex; }
    // Takes over an active child applied elsewhere (an object list's element array): the
    // pending one follows, so that no earlier request is applied later.
    void FollowActiveChild(int pIndex) { fActiveChild = fPendingActiveChild = pIndex; }
    // Reads an "Active Child" setting value into pActive; text that is not a number is a
    // "Syntax error" entry and changes nothing.
    void ReadActiveChildValue(const QString &pValue, int pLine, int &pActive, tErrorList *pErrors) const;
    // Reads a "Max" setting value, capped at MaxLimit() with an entry; false when the
    // text is not a number (an entry is made).
    bool ReadMaxValue(const QString &pValue, int pLine, int &pMax, tErrorList *pErrors) const;

private:
    bool fSaveActiveChild : 1 = true;
    bool fSaveMax : 1 = true;
    bool fChangingMax : 1 = false;
    bool fCompletionBelow : 1 = false; // a child waits for the end of an undo
    int fMax = 0;
    int fActiveChild = -1;
    int fPendingActiveChild = -1;
    tKovBaseProperty *fChangedChild = nullptr;
    std::unique_ptr<Events> fEvents;
    mutable tKovPropertyList fChildren;
};
