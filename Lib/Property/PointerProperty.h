#pragma once
// A reference to another object of the same document (a zone, a group, a node...): one
// line naming the target by caption and index in the file, the target object itself in
// memory. The reference watches its target, so that a valid reference forbids the
// target's deletion and a target that goes anyway is dropped (undoably).
#include "Lib/Property/BaseProperty.h"
#include "Lib/Property/OnDemand.h"

class tKovPointer;
class tKovPropertyList;

// The owner may declare a reference invalid although it has a target.
using tCheckPointerValid = std::function<void(tKovPointer *Sender, bool &Valid)>;

class tKovPointer : public tKovBaseProperty {
public:
    tKovPointer(const QString &pPropertyName, tKovCompoundProperty *pOwner, tKovPropertyList *pDestinationList);
    tKovPointer(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                tKovPropertyList *pDestinationList);
    ~tKovPointer() override;

    // The target; nullptr when the reference points nowhere or its target has been freed.
    tKovBaseProperty *DestinationObject() const { return fDestinationObject.Get(); }
    // Asks the processor to fetch what DestinationObject reads (a hint only, for walks over
    // many references).
    void FetchAhead() const { __builtin_prefetch(&fDestinationObject); }
    // Records undoPointer with the former target's position in the destination list and
    // marks the reference dirty; sends no change notification.
    void SetDestinationObject(tKovBaseProperty *N);
    // The child list in which targets are looked up; nullptr once its owner is gone. A kind
    // made without a list finds its own.
    virtual tKovPropertyList *DestinationList() const;

    const tCheckPointerValid &OnCheckPointerValid() const;
    void SetOnCheckPointerValid(tCheckPointerValid pHandler);
    bool IsCurrentlyValid();

    void InterestRemoved(tKovBaseProperty *pKovObject) override;
    bool InterestCanDestroy(tKovBaseProperty *pKovObject) override;
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    bool PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors) override;
    void RemoveInterest() override;
    void ReinstateInterest() override;
    // Resolves the stored name against the destination list.
    void AfterLoad() override;
    void Save(QStringList &pSaveFile, bool pShortFormat, int pIndent) override;
    void CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent) override;
    void Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString) override;
    void Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString) override;
    QString ClassType() const override { return QString(); }
    QString PrintStructureString() const override { return PropertyName(); }

protected:
    // Whether the owner holds the reference valid (pValid: whether it has a target): asks
    // OnCheckPointerValid. A kind whose owner always judges it answers here instead, and its
    // references need no handler each.
    virtual void CheckValid(bool &pValid);
    tKovBaseProperty **OwnWatchedPlace() override { return &fWatched; }

private:
    // The destination list and the handler, which the many references that find their list
    // themselves and are judged by an override never make.
    struct Side;
    struct SideDeleter {
        void operator()(Side *pSide) const;
    };

    void PlaceList(tKovPropertyList *pList);
    // The target's name as written: caption, then "( index )" for an indexed target.
    void StoreTargetName();
    // Appends the line of the stored name: indent, name, index part, " = ", value.
    void AppendValueLine(QStringList &pTarget, int pIndent) const;
    void ReplayPointer(const QString &pUndoString);
    // True while this reference or its tree is being freed: targets then go silently.
    bool TearingDown() const;

    TWeakRef<tKovBaseProperty> fDestinationObject;
    tKovOnDemand<Side, SideDeleter> fSide;
    // The first object this reference watches (while it watches its target: the target).
    tKovBaseProperty *fWatched = nullptr;
};
