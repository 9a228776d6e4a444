#pragma once
// Compounds whose children form a numbered sequence: every child is named "Item" and
// indexed by its position, and Max is the highest index.
#include "Lib/Property/CompoundProperty.h"

#include <functional>
#include <memory>

class QWidget;
class TKovGeneralGrid;
class TKovSpinEdit;
struct tKovObjectArrayEditors;
// Frees the editor links of an object array (defined with them, in ArrayEditors.cpp).
struct tKovObjectArrayEditorsDeleter {
    void operator()(tKovObjectArrayEditors *pEditors) const;
};

// The record grid's select-cell event (Sender: the grid).
using tKovSelectCellEvent = std::function<void(TObject *Sender, int ACol, int ARow, bool &CanSelect)>;

// What the generic array and the object array share: children named "Item" whose index
// is their position, Max = Count - 1, a Max change that deletes or adds children as one
// undo step, and the settings lines "Active Child" and "Max" of the block.
class tKovArrayBase : public tKovCompoundProperty {
public:
    const tOnArrayChildAddRemove &OnAddChild() const { return EventOf(&Events::OnAddChild); }
    void SetOnAddChild(tOnArrayChildAddRemove p) { EnsureEvents().OnAddChild = std::move(p); }
    bool ClearRemovesChildren() const { return fClearRemovesChildren; }
    void SetClearRemovesChildren(bool p) { fClearRemovesChildren = p; }

    // Appends a new item, which becomes active; raises "Unable to create child" when none
    // could be made.
    virtual tKovBaseProperty *AddNewChild();
    // Makes a new item at AtLoc, recorded as one insertion, and renumbers.
    virtual void InsertNewChild(int AtLoc);
    // Child i gets the index text i.
    virtual void Reindex();
    // Empties the list controls and gives them every child's text again.
    void RedisplayStringControlList();

    void SetMax(int M) override;
    void Delete(int pIndex, tKovFileUndoAction pUndoAction) override;
    void UnDelete(int pIndex, tKovFileUndoAction pUndoAction) override;
    void Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString) override;
    void Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString) override;
    void Clear() override;
    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override;
    bool ChildMustExist() const override { return false; }
    bool IndicesArePositions() const override { return true; }
    void SaveOthers(QStringList &pSaveFile, int pIndent) override;
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    bool PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors) override;

protected:
    tKovArrayBase(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovArrayBase(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    // Makes an item with the index text pIndex (its construction appends it); nullptr
    // when none could be made.
    virtual tKovBaseProperty *MakeItem(const QString &pIndex) = 0;
    // Whether a "Max" line read into the block sets Max, and whether one is written.
    virtual bool TakesMaxLine() const = 0;
    virtual bool WritesMaxLine() const = 0;
    // After a Max change: the controls that show the count and the children follow.
    virtual void CountChanged();
    // The editors bound to the array follow a change of the children.
    virtual void RefreshBoundEditors() {}

    bool ReadSettings(const QStringList &pFile, int &pLine, bool pPasting, int &pActive,
                      tErrorList *pErrors) override;
    // The settings lines, then exactly the children 0 to Max.
    void WriteBody(QStringList &pTarget, bool pShortFormat, int pIndent, bool pClipboard) override;
    // Max := Count - 1 without deleting or adding children.
    void FollowCount();
    // Child i gets the index text i, from pFirst on (the children before it kept theirs).
    void RenumberFrom(int pFirst);
    // Whether the block just read had a "Max" line.
    bool MaxLineSeen() const { return fMaxLineSeen; }

private:
    // After a read or a paste Max follows the children, which are numbered by position.
    void AgreeWithChildren();

    bool fClearRemovesChildren = false;
    bool fMaxLineSeen = false;
};

// The generic array: its children are made by the child list's CreateChild.
class tKovArrayProperty : public tKovArrayBase {
public:
    tKovArrayProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovArrayProperty(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    // Renumbering also leaves no child active.
    void Reindex() override;
    void Delete(int pIndex, tKovFileUndoAction pUndoAction) override;
    QString ClassType() const override { return QStringLiteral("Array"); }

protected:
    tKovBaseProperty *MakeItem(const QString &pIndex) override;
    bool TakesMaxLine() const override { return true; }
    bool WritesMaxLine() const override { return true; }
    void ApplyLoadedActiveChild(int pActive) override;
};

// An array of children of one given class.
class tKovObjectArray : public tKovArrayBase {
public:
    tKovObjectArray(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                    const tKovBasePropertyClass *pArrayClass);
    tKovObjectArray(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                    const tKovBasePropertyClass *pArrayClass);
    ~tKovObjectArray() override;

    const tKovBasePropertyClass *ArrayClass() const { return fArrayClass; }
    const tKovOnIntegerChange &OnCountChange() const { return EventOf(&Events::OnCountChange); }
    void SetOnCountChange(tKovOnIntegerChange p) { EnsureEvents().OnCountChange = std::move(p); }
    int RecSelCol() const { return fRecSelCol; }
    void SetRecSelCol(int p) { fRecSelCol = p; }
    bool MultiRecSelect() const { return fMultiRecSelect; }
    void SetMultiRecSelect(bool p) { fMultiRecSelect = p; }
    bool AllowRecCreate() const { return fAllowRecCreate; }
    void SetAllowRecCreate(bool p) { fAllowRecCreate = p; }

    void Add(tKovBaseProperty *NewVal);
    void Delete(int pIndex) { Delete(pIndex, undoDelete2); }
    tKovBaseProperty *GetItem(int i) const { return Children()->GetItem(i); }
    int IndexOf(const tKovBaseProperty *pObject) const { return Children()->IndexOf(pObject); }

    int ActiveChild() const override;
    bool ActiveChildObjectIs(const tKovBaseProperty *pObject) const override;
    void Delete(int pIndex, tKovFileUndoAction pUndoAction) override;
    void CompleteUndoing() override;
    void CompleteRedoing() override;
    tKovBaseProperty *CreateChild(const QString &pPropertyText, const QString &pIndexText, const QString &pValue,
                                  const QString &pComment, tErrorList *pErrors, int pErrorLine,
                                  int pErrorPos) override;
    bool MakesGenericChildren() const override { return false; }
    QString ClassType() const override { return QStringLiteral("ObjectArray"); }
    void SaveOthers(QStringList &pSaveFile, int pIndent) override;
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    void CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent) override;

    // --- editors (ArrayEditors.cpp)
    // A spin edit that shows and sets Max; its own change handler is kept and called.
    TKovSpinEdit *MaxEditor() const;
    void SetMaxEditor(TKovSpinEdit *pEditor);
    // A spin edit that shows and sets the number of children.
    TKovSpinEdit *CountEditor() const;
    void SetCountEditor(TKovSpinEdit *pEditor);
    virtual void MaxEditorChange(TObject *Sender);
    virtual void CountEditorChange(TObject *Sender);
    // The record grid: one row per child below the fixed rows (and one creating row with
    // AllowRecCreate); its own select-cell handler is kept and called.
    TKovGeneralGrid *RecEditor() const;
    virtual void SetRecEditor(TKovGeneralGrid *pGrid);
    virtual void SetRecRow(int pRow, tKovBaseProperty *pChild);
    virtual void SetRecCell(int pCol, int pRow, tKovBaseProperty *pChild);
    virtual void RefreshRecEditor();
    void ClearRecSel();
    int RecCellCount() const;
    const tKovSelectCellEvent &OnChildSelRecCell() const;
    void SetOnChildSelRecCell(tKovSelectCellEvent p);
    // A QListWidget or QTabBar that selects the active child; any other control raises
    // its class name + " not supported as String List control".
    QWidget *StringListControl() const;
    void SetStringListControl(QWidget *pControl);

    void SetEnabled(bool pEnabled) override;
    void RefreshEditor() override;
    void ReleaseEditors() override;

protected:
    tKovBaseProperty *MakeItem(const QString &pIndex) override;
    bool TakesMaxLine() const override { return SaveMax() && fArrayClass; }
    bool WritesMaxLine() const override { return SaveMax(); }
    void CountChanged() override;
    // The spin edits, record grid and list control bound to the array; while Max changes
    // or a step is replayed they are refreshed once when it is complete.
    void RefreshBoundEditors() override;

private:
    const tKovBasePropertyClass *fArrayClass;
    int fRecSelCol = -1;
    bool fMultiRecSelect = false;
    bool fAllowRecCreate = false;
    bool fCopying = false;
    bool fEditorsBehind = false;
    void RefreshEditorsNow();
    std::unique_ptr<tKovObjectArrayEditors, tKovObjectArrayEditorsDeleter> fEditors;
    tKovObjectArrayEditors &Editors();
};

// The element array inside an object list.
class tKovObjectArrayHidden : public tKovObjectArray {
public:
    using tKovObjectArray::tKovObjectArray;
    void ApplyActiveChild(int pIndex) override;
    // The array's own row and cell filling, then the owning list's.
    void SetRecRow(int pRow, tKovBaseProperty *pChild) override;
    void SetRecCell(int pCol, int pRow, tKovBaseProperty *pChild) override;
};

// The items of a list as T's, for a walk over the whole list: whether the list's class makes
// T's is asked once, where ItemAs asks at every item. Valid while the list is not changed.
template <class T>
class tKovItemsAs {
public:
    tKovItemsAs() = default;
    tKovItemsAs(const tKovPropertyList *pItems, bool pOfT)
        : fItems(pItems ? std::to_address(pItems->begin()) : nullptr), fCount(pItems ? pItems->Count() : 0),
          fOfT(pOfT)
    {
    }
    int Count() const { return fCount; }
    // Item i as a T; nullptr beyond the last, or when it is no T.
    T *operator[](int i) const
    {
        if (i < 0 || i >= fCount)
            return nullptr;
        tKovBaseProperty *item = fItems[i].get();
        return fOfT ? static_cast<T *>(item) : dynamic_cast<T *>(item);
    }

private:
    const tKovPtr<tKovBaseProperty> *fItems = nullptr;
    int fCount = 0;
    bool fOfT = false;
};

// A list that keeps its elements in a hidden object array (its first child) and may have
// further children of its own.
class tKovObjectList : public tKovCompoundProperty {
public:
    // Without element class: a list read from a file that nothing knows.
    tKovObjectList(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovObjectList(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                   const tKovBasePropertyClass *pArrayClass);
    tKovObjectList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                   const tKovBasePropertyClass *pArrayClass);

    tKovObjectArrayHidden *ChildArray() const { return fChildArray; }
    const tKovBasePropertyClass *ArrayClass() const;
    int Max() const override;
    void SetMax(int M) override;
    int ActiveChild() const override;
    tKovBaseProperty *GetItem(int i) const;
    // Item i as a T; nullptr beyond the last, or when it is no T. The items of a list of T's
    // class are T's (the class makes them, and an item added is checked), so they need no
    // cast through the type information, which costs on walks over a large document.
    template <class T>
    T *ItemAs(int i) const
    {
        tKovBaseProperty *item = GetItem(i);
        return ArrayClass() == &KovClassOf<T>() ? static_cast<T *>(item) : dynamic_cast<T *>(item);
    }
    template <class T>
    tKovItemsAs<T> ItemsAs() const
    {
        return {fChildArray ? fChildArray->Children() : nullptr, ArrayClass() == &KovClassOf<T>()};
    }
    int ItemCount() const;
    virtual tKovBaseProperty *AddNewChild();
    virtual void InsertNewChild(int AtLoc);
    void MoveChild(int pFrom, int pTo);
    void SwapChild(int pFrom, int pTo);
    void Delete(int pIndex) { Delete(pIndex, undoDelete2); }
    void Delete(int pIndex, tKovFileUndoAction pUndoAction) override;
    void SetSaveMax(bool p) override;
    void ApplyActiveChild(int pIndex) override;
    void Clear() override;
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    QString ClassType() const override { return QStringLiteral("ObjectList"); }

    // --- editors, forwarded to the element array (ArrayEditors.cpp)
    TKovSpinEdit *MaxEditor() const;
    void SetMaxEditor(TKovSpinEdit *pEditor);
    TKovSpinEdit *CountEditor() const;
    void SetCountEditor(TKovSpinEdit *pEditor);
    TKovGeneralGrid *RecEditor() const;
    virtual void SetRecEditor(TKovGeneralGrid *pGrid);
    // Hooks for lists that fill the record grid with their elements' fields.
    virtual void SetRecRow(int pRow, tKovBaseProperty *pChild) {}
    virtual void SetRecCell(int pCol, int pRow, tKovBaseProperty *pChild) {}
    virtual void RefreshRecEditor();
    int RecSelCol() const;
    void SetRecSelCol(int p);
    bool AllowRecCreate() const;
    void SetAllowRecCreate(bool p);

private:
    friend class tKovObjectArrayHidden;
    // The element array's active child changed: the list follows it.
    void ElementActiveChildChanged(int pActive);

    tKovObjectArrayHidden *fChildArray = nullptr;
};
