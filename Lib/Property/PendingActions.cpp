/*
 * Runs queued handlers by counting ticks down. Add queues an action or merges it into a waiting
 * one; ExecuteTick has the actions present count down and call their handlers, then removes the
 * done ones. The time left is the state they share: below 0 means done, and a handler renews its
 * action by raising it.
 */
#include "Lib/Property/PendingActions.h"


bool tKovPendingActionEvent::SameRoutine(const tKovPendingActionEvent &pOther) const
{
    if (!fKey || !pOther.fKey)
        return !fKey && !pOther.fKey;
    return fKey->Equals(*pOther.fKey);
}

// fHadObject separates an action made without an object, which runs normally, from one whose
// object has been freed since; the weak reference is null in both.
tKovPendingAction::tKovPendingAction(tKovPendingActionList *pOwner, int pDelay, TObject *pObject,
                                     tKovPendingActionEvent pPendingActionEvent)
    : fTimeLeft(pDelay), fOwner(pOwner), fPendingActionEvent(std::move(pPendingActionEvent)),
      fPendingObject(pObject), fHadObject(pObject != nullptr)
{
}

bool tKovPendingAction::Execute()
{
    if (CanDelete())
        return true; // done already: never call the handler twice
    if (ObjectGone()) {
        fTimeLeft = -1;
        return true;
    }
    // A delay of 0 runs on the next tick; a delay of 2 goes 1, 0, -1 and runs on the third. The
    // handler gets fTimeLeft itself, already at -1, so an action it leaves alone is done.
    --fTimeLeft;
    if (fTimeLeft < 0 && fPendingActionEvent)
        fPendingActionEvent(PendingObject(), fTimeLeft);
    return CanDelete();
}

bool tKovPendingAction::Matches(const TObject *pObject, const tKovPendingActionEvent &pPendingActionEvent) const
{
    return !ObjectGone() && PendingObject() == pObject && fPendingActionEvent.SameRoutine(pPendingActionEvent);
}

int tKovPendingActionList::Add(const tKovPendingActionEvent &pPendingActionEvent, TObject *pObject, int pDelay)
{
    if (fDuplicateAction != da_Allow_Duplicates) {
        tKovPendingAction *match = nullptr;
        int index = -1;
        GetMatchingAction(pPendingActionEvent, pObject, match, index);
        if (match) {
            if (match == fActionExecuting)
                return index;
            // With 5 ticks left and a new delay of 2, da_Keep_First and da_Keep_Latest give 2
            // while the other two keep 5. With a new delay of 8, da_Keep_Last and da_Keep_Latest
            // give 8.
            switch (fDuplicateAction) {
            case da_Keep_First:
                if (pDelay < match->TimeLeft())
                    match->SetTimeLeft(pDelay);
                break;
            case da_Keep_Last:
                if (pDelay > match->TimeLeft())
                    match->SetTimeLeft(pDelay);
                break;
            case da_Keep_Latest:
                match->SetTimeLeft(pDelay);
                break;
            case da_Keep_Earliest:
            case da_Allow_Duplicates:
                break;
            }
            return index;
        }
    }
    fActions.push_back(std::make_unique<tKovPendingAction>(this, pDelay, pObject, pPendingActionEvent));
    return Count() - 1;
}

void tKovPendingActionList::GetMatchingAction(const tKovPendingActionEvent &pPendingActionEvent,
                                              const TObject *pPendingObject,
                                              tKovPendingAction *&pPendingAction, int &pIndex) const
{
    for (int i = 0; i < Count(); ++i) {
        tKovPendingAction *action = GetPendingAction(i);
        // The running action already stands at -1, so without the second test a request from its
        // own handler would be queued as a new action.
        const bool waiting = !action->CanDelete() || action == fActionExecuting;
        if (waiting && action->Matches(pPendingObject, pPendingActionEvent)) {
            pPendingAction = action;
            pIndex = i;
            return;
        }
    }
    pPendingAction = nullptr;
    pIndex = -1;
}

bool tKovPendingActionList::ExecuteTick()
{
    if (fActionExecuting)
        return false;
    // Also on an exception from a handler: the list must not stay marked as executing, and
    // the action that raised (and any other done one) must not run again.
    struct tTickEnd {
        tKovPendingActionList *fList;
        ~tTickEnd()
        {
            fList->fActionExecuting = nullptr;
            fList->DeleteDoneActions();
        }
    };
    {
        tTickEnd tickEnd{this};
        const int present = Count(); // actions added by handlers first run on the next tick
        // Done actions stay in place until the tick ends, so the indexes hold, and an action keeps
        // its address when a handler's Add makes the vector grow.
        for (int i = 0; i < present; ++i) {
            fActionExecuting = GetPendingAction(i);
            fActionExecuting->Execute();
        }
    }
    return Count() > 0;
}

void tKovPendingActionList::DeleteDoneActions()
{
    std::erase_if(fActions, [](const std::unique_ptr<tKovPendingAction> &pAction) { return pAction->CanDelete(); });
}
