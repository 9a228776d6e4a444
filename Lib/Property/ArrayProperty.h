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

// The generic array: its children are made by the child list's CreateChild.
class tKovArrayProperty : public tKovCompoundProperty {
public:
    tKovArrayProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovArrayProperty(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    const tOnArrayChildAddRemove &OnAddChild() const { return fOnAddChild; }
    void SetOnAddChild(tOnArrayChildAddRemove p) { fOnAddChild = std::move(p); }
    bool ClearRemovesChildren() const { return fClearRemovesChildren; }
    void SetClearRemovesChildren(bool p) { fClearRemovesChildren = p; }

    virtual tKovBaseProperty *AddNewChild();
    virtual void InsertNewChild(int AtLoc);
    void SetMax(int M) override;
    void Reindex();
    // Empties the list controls and gives them every child's text again.
    void RedisplayStringControlList();

    void Delete(int pIndex, tKovFileUndoAction pUndoAction) override;
    void UnDelete(int pIndex, tKovFileUndoAction pUndoAction) override;
    void Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString) override;
    void Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString) override;
    void Clear() override;
    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override;
    bool ChildMustExist() const override { return false; }
    bool IndicesArePositions() const override { return true; }
    QString ClassType() const override { return QStringLiteral("Array"); }
    void SaveOthers(QStringList &pSaveFile, int pIndent) override;

protected:
    bool ReadSettings(const QStringList &pFile, int &pLine, bool pPasting, int &pActive,
                      tErrorList *pErrors) override;
    void ApplyLoadedActiveChild(int pActive) override;

private:
    tOnArrayChildAddRemove fOnAddChild;
    bool fClearRemovesChildren = false;
};

// An array of children of one given class.
class tKovObjectArray : public tKovCompoundProperty {
public:
    tKovObjectArray(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                    const tKovBasePropertyClass *pArrayClass);
    tKovObjectArray(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                    const tKovBasePropertyClass *pArrayClass);
    ~tKovObjectArray() override;

    const tKovBasePropertyClass *ArrayClass() const { return fArrayClass; }
    const tOnArrayChildAddRemove &OnAddChild() const { return fOnAddChild; }
    void SetOnAddChild(tOnArrayChildAddRemove p) { fOnAddChild = std::move(p); }
    bool ClearRemovesChildren() const { return fClearRemovesChildren; }
    void SetClearRemovesChildren(bool p) { fClearRemovesChildren = p; }
    const tKovOnIntegerChange &OnCountChange() const { return fOnCountChange; }
    void SetOnCountChange(tKovOnIntegerChange p) { fOnCountChange = std::move(p); }
    int RecSelCol() const { return fRecSelCol; }
    void SetRecSelCol(int p) { fRecSelCol = p; }
    bool MultiRecSelect() const { return fMultiRecSelect; }
    void SetMultiRecSelect(bool p) { fMultiRecSelect = p; }
    bool AllowRecCreate() const { return fAllowRecCreate; }
    void SetAllowRecCreate(bool p) { fAllowRecCreate = p; }

    void Add(tKovBaseProperty *NewVal);
    virtual tKovBaseProperty *AddNewChild();
    virtual void InsertNewChild(int AtLoc);
    void Delete(int pIndex) { Delete(pIndex, undoDelete2); }
    tKovBaseProperty *GetItem(int i) const { return Children()->GetItem(i); }
    int IndexOf(const tKovBaseProperty *pObject) const { return Children()->IndexOf(pObject); }
    void Reindex();
    void RedisplayStringControlList();

    void SetMax(int M) override;
    int ActiveChild() const override;
    bool ActiveChildObjectIs(const tKovBaseProperty *pObject) const override;
    void Delete(int pIndex, tKovFileUndoAction pUndoAction) override;
    void UnDelete(int pIndex, tKovFileUndoAction pUndoAction) override;
    void Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString) override;
    void Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString) override;
    void Clear() override;
    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override;
    bool ChildMustExist() const override { return false; }
    bool IndicesArePositions() const override { return true; }
    tKovBaseProperty *CreateChild(const QString &pPropertyText, const QString &pIndexText, const QString &pValue,
                                  const QString &pComment, tErrorList *pErrors, int pErrorLine,
                                  int pErrorPos) override;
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
    bool ReadSettings(const QStringList &pFile, int &pLine, bool pPasting, int &pActive,
                      tErrorList *pErrors) override;
    // Hooks of the editors (spin edits, record grid, list control) bound to the array;
    // called after the children or Max changed.
    virtual void RefreshBoundEditors();
    // Max := Count - 1 without deleting or adding children.
    void FollowCount();

private:
    const tKovBasePropertyClass *fArrayClass;
    tOnArrayChildAddRemove fOnAddChild;
    tKovOnIntegerChange fOnCountChange;
    int fRecSelCol = -1;
    bool fMultiRecSelect = false;
    bool fAllowRecCreate = false;
    bool fClearRemovesChildren = false;
    bool fMaxLineSeen = false;
    bool fCopying = false;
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
