#pragma once
// The one process-wide list of bindings that keep controls and property objects in step:
// an edit box with a simple value, a grid with the children of a compound (one row per
// child, one column per named child value), a string list or a tab bar with the children
// of a compound, a variable-editor list with named children, or a callback with a
// compound's active child. The list takes over the objects' and controls' change events
// and routes every notification to the bindings concerned; a notification that arrives
// while one is being handled waits in the list's pending actions and runs afterwards.
// Each event is taken over once (through a link, Platform/EventLink.h) for all the
// bindings that need it: the handler that was there runs after the list's, and gets the
// event back when the last of those bindings goes.
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/ArrayProperty.h"
#include "Lib/Property/PendingActions.h"
#include "Platform/EventLink.h"

#include <QPointer>
#include <exception>
#include <memory>
#include <vector>

class QTabBar;
class TKovGeneralGrid;
class TStringList;
class tKovFileBindingObjectList;

// An active-child callback with a comparable identity: the same routine of the same
// object is the same callback.
class tKovActiveChildAction {
public:
    tKovActiveChildAction() = default;
    template <class C>
    tKovActiveChildAction(void (C::*pRoutine)(tKovCompoundProperty *, int), C *pInstance)
        : fRoutine(std::make_shared<tRoutineOf<decltype(pRoutine)>>(pRoutine)), fInstance(pInstance),
          fCall([pRoutine, pInstance](tKovCompoundProperty *pSender, int pNewChild) {
              (pInstance->*pRoutine)(pSender, pNewChild);
          })
    {
    }
    // Any callable, identified by pKey.
    tKovActiveChildAction(const void *pKey, tKovOnActiveChildChange pCall)
        : fRoutine(std::make_shared<tRoutineOf<const void *>>(pKey)), fCall(std::move(pCall))
    {
    }

    explicit operator bool() const { return bool(fCall); }
    void operator()(tKovCompoundProperty *pSender, int pNewChild) const { fCall(pSender, pNewChild); }
    bool Same(const tKovActiveChildAction &pOther) const
    {
        return fInstance == pOther.fInstance && fRoutine && pOther.fRoutine && fRoutine->Equals(*pOther.fRoutine);
    }

private:
    struct tRoutine {
        virtual ~tRoutine() = default;
        virtual bool Equals(const tRoutine &pOther) const = 0;
    };
    template <class R>
    struct tRoutineOf final : tRoutine {
        explicit tRoutineOf(R pRoutine) : fRoutine(pRoutine) {}
        bool Equals(const tRoutine &pOther) const override
        {
            const auto *other = dynamic_cast<const tRoutineOf *>(&pOther);
            return other && other->fRoutine == fRoutine;
        }
        R fRoutine;
    };
    std::shared_ptr<const tRoutine> fRoutine;
    const void *fInstance = nullptr;
    tKovOnActiveChildChange fCall;
};

// One binding; the calls it does not care about do nothing.
class tKovBaseBindingObject : public TObject {
public:
    explicit tKovBaseBindingObject(tKovFileBindingObjectList *pOwner) : fOwner(pOwner) {}

    tKovFileBindingObjectList *Owner() const { return fOwner; }
    // The property object and the control it ties (nullptr where it has none).
    virtual tKovBaseProperty *BoundObject() const = 0;
    virtual QObject *BoundComponent() const { return nullptr; }
    virtual const TStringList *BoundList() const { return nullptr; }
    // Whether it still refers to pObject in any way (also through its lines or rows).
    virtual bool RefersTo(const tKovBaseProperty *pObject) const { return BoundObject() == pObject; }
    // Its object or control is gone: it only waits to be removed.
    virtual bool Dead() const;

    virtual void Notify(tKovBaseProperty *pChangedObject) {}
    virtual void ActiveChildChange(tKovCompoundProperty *pSender, int pNewChild) {}
    virtual void MaxChange(tKovBaseProperty *pSender, int pNewVal) {}
    virtual void ComponentChange(QObject *pSender) {}
    virtual void CellEditChange(int pCol, int pRow, const QString &pValue) {}
    virtual void RowChange(int pNewRow) {}
    virtual void CellEditClick(int pCol, int pRow, bool &CanSelect) {}

    bool Removing() const { return fRemoving; }
    void SetRemoving() { fRemoving = true; }

    // A taken-over event that the binding needs (shared with the other bindings that need
    // it); given back when the last of them goes.
    void KeepHook(std::shared_ptr<void> pHook)
    {
        if (pHook)
            fHooks.push_back(std::move(pHook));
    }

private:
    tKovFileBindingObjectList *fOwner;
    bool fRemoving = false;
    std::vector<std::shared_ptr<void>> fHooks;
};

class tKovFileBindingObjectList : public TObject {
public:
    tKovFileBindingObjectList();
    ~tKovFileBindingObjectList() override;
    tKovFileBindingObjectList(const tKovFileBindingObjectList &) = delete;
    tKovFileBindingObjectList &operator=(const tKovFileBindingObjectList &) = delete;

    // The process-wide list.
    static tKovFileBindingObjectList &Instance();

    // An edit box (QLineEdit) or spin edit and a simple value; any other control raises
    // "Unhandled Component type - Binding Error 010". Former bindings of the control go.
    int Add(tKovBaseProperty *pKovfileObject, QWidget *pComponent);
    // A grid and the children of a compound; the same pair again keeps its binding.
    int Add(tKovCompoundProperty *pKovfileObject, TKovGeneralGrid *pComponent);
    // A list of lines, one per child, showing each child's value pName.
    int Add(tKovCompoundProperty *pKovfileObject, const QString &pName, TStringList *pList);
    // A tab bar (or the tab bar of a QTabWidget), one tab per child, following and setting
    // the active child; any other control raises "Component type not supported".
    int Add(tKovCompoundProperty *pKovfileObject, const QString &pName, QWidget *pComponent);
    // A callback of the compound's active-child changes; the same pair again keeps one.
    int Add(tKovCompoundProperty *pKovfileObject, const tKovActiveChildAction &pAction);
    // A variable-editor list showing named children of the compound, row by row.
    int Add(tKovCompoundProperty *pKovfileObject, TKovVariableEditorList *pComponent);

    // A grid column showing the children's value pName; pChild is a grid binding's index.
    int AddColumn(int pChild, int pCol, const QString &pName);
    // The grid column that marks the active child's row with "1".
    void SetSelectionColumn(int pChild, int pCol);
    // A row of a variable-editor-list binding showing the child value pName.
    int AddRow(int pChild, const QString &pName, tKovVariableEditorStyle pEditorStyle, const QString &pCaption);
    // A row with a button (or other control) that calls pCallBack.
    int AddRow(int pChild, tKovVariableEditorStyle pEditorStyle, const QString &pCaption, const QString &pButtonText,
               TNotifyEvent pCallBack);

    // The grid bindings of the compound and the edit bindings of the object.
    void Remove(tKovBaseProperty *pKovfileObject);
    // Every binding of the control.
    void Remove(QObject *pComponent);
    // The string-list bindings of the list.
    void Remove(const TStringList *pList);
    // The first grid, edit or tab binding of the control; -1.
    int Find(const QObject *pComponent) const;
    // Whether a list of the process binds pGrid to the children of a compound, so that its
    // last row makes a new child as soon as it is edited.
    static bool LastRowAdds(const QObject *pGrid);
    void Clear();

    int Count() const { return int(fBindings.size()); }
    tKovBaseBindingObject *Items(int pIndex) const;
    bool Updating() const { return fUpdating; }
    tKovPendingActionList &PendingActions() { return fPendingActionList; }

    // --- dispatchers (hooked into the objects' and controls' events)
    void Notify(tKovBaseProperty *pChangedObject);
    void OnActiveChildChange(tKovCompoundProperty *Sender, int pNewChild);
    void OnMaxChange(tKovBaseProperty *Sender, int NewVal);
    void ComponentChange(QObject *Sender);
    void OnCellEditChange(TObject *Sender, int pCol, int pRow, const QString &pValue);
    void OnRowChange(TObject *pSender, int pNewRow);
    void OnCellEditClick(TObject *Sender, int pCol, int pRow, bool &CanSelect);

    // --- used by the bindings
    // Queues a notification of pObject for after the running dispatch (or the next drain).
    void QueueNotify(tKovBaseProperty *pObject);
    // Takes over the events of an object or control that pBinding needs.
    void HookProperty(tKovBaseBindingObject &pBinding, tKovBaseProperty *pObject);
    void HookCompound(tKovBaseBindingObject &pBinding, tKovCompoundProperty *pCompound,
                      tKovCompoundProperty *pMaxSource);
    void HookControl(tKovBaseBindingObject &pBinding, QObject *pControl);
    void HookGrid(tKovBaseBindingObject &pBinding, TKovGeneralGrid *pGrid);
    void HookVariableEditor(tKovBaseBindingObject &pBinding, TKovVariableEditor *pEditor);

private:
    class tWatcher;
    enum tHookedEvent { heNotify, heActiveChild, heMaxChange, heSpinChange, heCellEditChange, heRowChange,
                        heSelectCell, heEditorChange };
    // One taken-over event; the link lives as long as a binding needs it.
    struct tHook {
        TWeakRef<TObject> Object;
        tHookedEvent Event;
        std::weak_ptr<void> Link;
    };
    // The link on the event of pSlot, made (with pHandler before the kept handler) when
    // there is none yet.
    template <class F, class H>
    std::shared_ptr<void> Hook(TEventSlot<F> pSlot, tHookedEvent pEvent, H pHandler);
    template <class W>
    void Dispatch(W &&pWork);
    int AddBinding(std::unique_ptr<tKovBaseBindingObject> pBinding);
    // Removes the bindings that pMatch picks: at once outside a dispatch, else queued.
    template <class M>
    void RemoveWhere(M &&pMatch);
    void RemoveNow(tKovBaseBindingObject *pBinding);
    void Watch(tKovBaseProperty *pObject);
    void ForgetIfUnused(tKovBaseProperty *pObject);
    void ObjectDestroyed(tKovBaseProperty *pObject);
    // Runs the pending actions until none is left; the first exception a handler raised is
    // raised again once all have run.
    void Drain();
    void DrainUnlessUpdating();
    TObject *KeepPayload(std::unique_ptr<TObject> pPayload);
    std::unique_ptr<TObject> TakePayload(TObject *pPayload);

    // queued calls
    void RunNotify(TObject *pObject, int &pNewDelay);
    void RunActiveChildChange(TObject *pObject, int &pNewDelay);
    void RunMaxChange(TObject *pObject, int &pNewDelay);
    void RunComponentChange(TObject *pObject, int &pNewDelay);
    void RunCellEditChange(TObject *pObject, int &pNewDelay);
    void RunRowChange(TObject *pObject, int &pNewDelay);
    void RunRemove(TObject *pObject, int &pNewDelay);

    std::vector<std::unique_ptr<tKovBaseBindingObject>> fBindings;
    std::vector<std::unique_ptr<TObject>> fPayloads;
    std::vector<tHook> fHooks;
    tKovPendingActionList fPendingActionList;
    tKovPtr<tWatcher> fWatcher;
    bool fUpdating = false;
};
