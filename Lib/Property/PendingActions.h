#pragma once
// Deferred callbacks counted in ticks: an action is a (handler, object) pair with a delay,
// and the owner of the list decides what a tick is (a timer, or a loop until the list is
// empty). A repeated request for a pair that is still waiting is merged by the list's
// duplicate policy.
#include "Platform/KovObject.h"

#include <functional>
#include <memory>
#include <vector>

// The handler of an action: a routine called with the action's object and its delay, which
// it may set to 0 or more to run again after that many further ticks. Requests are matched
// by routine, not by the instance a member routine is bound to, so the handler keeps a
// comparable key beside the call.
class tKovPendingActionEvent {
public:
    using tCall = std::function<void(TObject *pObject, int &pNewDelay)>;

    tKovPendingActionEvent() = default;

    template <class C>
    tKovPendingActionEvent(void (C::*pRoutine)(TObject *, int &), C *pInstance)
        : fKey(std::make_shared<tKeyOf<decltype(pRoutine)>>(pRoutine)),
          fCall([pRoutine, pInstance](TObject *pObject, int &pNewDelay) { (pInstance->*pRoutine)(pObject, pNewDelay); })
    {
    }

    tKovPendingActionEvent(void (*pRoutine)(TObject *, int &))
        : fKey(pRoutine ? std::make_shared<tKeyOf<decltype(pRoutine)>>(pRoutine) : nullptr),
          fCall(pRoutine)
    {
    }

    // Any callable, matched by the address pRoutineKey stands for (the same key for the same
    // routine).
    tKovPendingActionEvent(const void *pRoutineKey, tCall pCall)
        : fKey(std::make_shared<tKeyOf<const void *>>(pRoutineKey)), fCall(std::move(pCall))
    {
    }

    explicit operator bool() const { return bool(fCall); }
    void operator()(TObject *pObject, int &pNewDelay) const { fCall(pObject, pNewDelay); }

    // The same routine (two empty handlers are the same).
    bool SameRoutine(const tKovPendingActionEvent &pOther) const;

private:
    struct tKey {
        virtual ~tKey() = default;
        virtual bool Equals(const tKey &pOther) const = 0;
    };
    template <class R>
    struct tKeyOf final : tKey {
        explicit tKeyOf(R pRoutine) : fRoutine(pRoutine) {}
        bool Equals(const tKey &pOther) const override
        {
            const auto *other = dynamic_cast<const tKeyOf *>(&pOther);
            return other && other->fRoutine == fRoutine;
        }
        R fRoutine;
    };

    std::shared_ptr<const tKey> fKey;
    tCall fCall;
};

enum tDuplicateAction { da_Allow_Duplicates, da_Keep_First, da_Keep_Last, da_Keep_Earliest, da_Keep_Latest };

class tKovPendingActionList;

class tKovPendingAction {
public:
    tKovPendingAction(tKovPendingActionList *pOwner, int pDelay, TObject *pObject,
                      tKovPendingActionEvent pPendingActionEvent);

    // The remaining delay in ticks; below 0 the action is done.
    int TimeLeft() const { return fTimeLeft; }
    void SetTimeLeft(int pTimeLeft) { fTimeLeft = pTimeLeft; }
    tKovPendingActionList *Owner() const { return fOwner; }
    const tKovPendingActionEvent &PendingActionEvent() const { return fPendingActionEvent; }
    // The object the action is for (not owned); nullptr once it has been freed.
    TObject *PendingObject() const { return fPendingObject.Get(); }
    bool CanDelete() const { return fTimeLeft < 0; }

    // Counts one tick down and, once the delay has run out, calls the handler, which may
    // renew the delay. An action whose object has been freed is done without a call.
    // Returns whether the action is done.
    bool Execute();
    // The same object and the same routine; an action whose object has been freed matches
    // nothing.
    bool Matches(const TObject *pObject, const tKovPendingActionEvent &pPendingActionEvent) const;

private:
    bool ObjectGone() const { return fHadObject && !fPendingObject; }

    int fTimeLeft;
    tKovPendingActionList *fOwner;
    tKovPendingActionEvent fPendingActionEvent;
    TWeakRef<TObject> fPendingObject;
    bool fHadObject;
};

class tKovPendingActionList {
public:
    tKovPendingActionList() = default;
    tKovPendingActionList(const tKovPendingActionList &) = delete;
    tKovPendingActionList &operator=(const tKovPendingActionList &) = delete;

    // Queues a request or merges it into the matching waiting action; returns the index of
    // the new or the matching action. A request for the action whose handler is running is
    // dropped (the handler renews itself through its delay).
    int Add(const tKovPendingActionEvent &pPendingActionEvent, TObject *pObject, int pDelay);
    int Add(const tKovPendingActionEvent &pPendingActionEvent, int pDelay)
    {
        return Add(pPendingActionEvent, nullptr, pDelay);
    }

    // The first action, in list order, that is waiting (or running) for that object and
    // routine; nullptr and -1 when none. An action that has run and is done for good is no
    // match, so a request made after it ran in the same tick is not lost.
    void GetMatchingAction(const tKovPendingActionEvent &pPendingActionEvent, const TObject *pPendingObject,
                           tKovPendingAction *&pPendingAction, int &pIndex) const;

    // One tick: the actions present when it began run in list order; the done ones are
    // removed. Returns whether actions remain; False at once when called from a handler. A
    // handler's exception reaches the caller; the actions that did not run stay queued.
    bool ExecuteTick();

    int Count() const { return int(fActions.size()); }
    tKovPendingAction *GetPendingAction(int pIndex) const { return fActions.at(size_t(pIndex)).get(); }

    tDuplicateAction DuplicateAction() const { return fDuplicateAction; }
    void SetDuplicateAction(tDuplicateAction pDuplicateAction) { fDuplicateAction = pDuplicateAction; }
    // The action whose handler is running, nullptr otherwise.
    tKovPendingAction *ActionExecuting() const { return fActionExecuting; }

private:
    void DeleteDoneActions();

    std::vector<std::unique_ptr<tKovPendingAction>> fActions;
    tDuplicateAction fDuplicateAction = da_Keep_Last;
    tKovPendingAction *fActionExecuting = nullptr;
};
