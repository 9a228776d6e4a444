#pragma once
// Taking over an event: the one way code hooks its own handling into another object's
// std::function event (a control's change handler, a grid's cell events, a property's
// notification). A TEventLink installs its handler when it takes the event over, keeps the
// handler that was there for its owner to call as part of the new handling, and gives it
// back when it is destroyed or lets go.
//
//   fChangeLink.Take(EventSlot(spin, &TKovSpinEdit::OnChange, &TKovSpinEdit::SetOnChange),
//                    [this](TObject *pSender) { SpinChange(pSender); });
//   ... in SpinChange: fChangeLink.CallKept(pSender);
//
// Links on one event may let go in any order: a link that has been taken over again since
// hands what it kept to the later link, so that the chain stays whole.
#include "Platform/KovObject.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// One event of an object: its getter and setter. The object is watched: once it is gone
// the slot reads empty and ignores writes.
template <class F>
class TEventSlot {
public:
    TEventSlot() = default;
    TEventSlot(TObject *pObject, std::function<F()> pGet, std::function<void(F)> pSet)
        : fObject(pObject), fGet(std::move(pGet)), fSet(std::move(pSet))
    {
    }

    bool Exists() const { return fObject.Get() != nullptr; }
    TObject *Object() const { return fObject.Get(); }
    F Get() const { return Exists() ? fGet() : F(); }
    void Set(F pHandler) const
    {
        if (Exists())
            fSet(std::move(pHandler));
    }

private:
    TWeakRef<TObject> fObject;
    std::function<F()> fGet;
    std::function<void(F)> fSet;
};

// The event of pObject read by the member pGet and written by the member pSet, e.g.
// EventSlot(grid, &TKovGeneralGrid::OnSelectCell, &TKovGeneralGrid::SetOnSelectCell).
template <class O, class G, class S>
auto EventSlot(O *pObject, G pGet, S pSet)
{
    using F = std::decay_t<std::invoke_result_t<G, O *>>;
    if (!pObject)
        return TEventSlot<F>();
    return TEventSlot<F>(
        pObject, [pObject, pGet] { return F(std::invoke(pGet, pObject)); },
        [pObject, pSet](F pHandler) { std::invoke(pSet, pObject, std::move(pHandler)); });
}

template <class F>
class TEventLink;

template <class R, class... A>
class TEventLink<std::function<R(A...)>> {
public:
    using tHandler = std::function<R(A...)>;

    TEventLink() = default;
    TEventLink(TEventSlot<tHandler> pSlot, tHandler pOwn) { Take(std::move(pSlot), std::move(pOwn)); }
    ~TEventLink() { GiveBack(); }
    TEventLink(TEventLink &&pOther) noexcept
        : fSlot(std::exchange(pOther.fSlot, {})), fState(std::exchange(pOther.fState, nullptr))
    {
    }
    TEventLink &operator=(TEventLink &&pOther) noexcept
    {
        if (this != &pOther) {
            GiveBack();
            fSlot = std::exchange(pOther.fSlot, {});
            fState = std::exchange(pOther.fState, nullptr);
        }
        return *this;
    }

    // Lets go of the event held so far, then takes pSlot over: pOwn is installed and the
    // handler that was there is kept. A slot whose object is gone is not taken.
    void Take(TEventSlot<tHandler> pSlot, tHandler pOwn)
    {
        GiveBack();
        if (!pSlot.Exists())
            return;
        auto state = std::make_shared<tState>();
        state->Own = std::move(pOwn);
        state->Kept = pSlot.Get();
        if (const std::shared_ptr<tState> below = StateOf(state->Kept))
            below->Above = state;
        // Set before installing: a setter may run the new handler at once.
        fSlot = std::move(pSlot);
        fState = state;
        fSlot.Set(tInstalled{state});
    }

    // Gives the kept handler back (when the object is still there) and lets go.
    void GiveBack()
    {
        const std::shared_ptr<tState> state = std::exchange(fState, nullptr);
        const TEventSlot<tHandler> slot = std::exchange(fSlot, {});
        if (!state)
            return;
        state->Own = nullptr;
        const std::shared_ptr<tState> below = StateOf(state->Kept);
        if (const std::shared_ptr<tState> above = state->Above.lock()) {
            // Taken over again since: the later link keeps what this one kept.
            above->Kept = state->Kept;
            if (below)
                below->Above = above;
        } else if (StateOf(slot.Get()) == state) {
            if (below)
                below->Above.reset();
            slot.Set(state->Kept);
        }
        // Otherwise a handler of someone else's holds this link's: it only passes on.
    }

    bool Linked() const { return fState != nullptr; }
    // The handler that was there when the event was taken over (empty when none was).
    tHandler Kept() const { return fState ? fState->Kept : tHandler(); }
    // Calls the kept handler when there is one (through a copy: it may let go of the link).
    template <class... P>
    R CallKept(P &&...pArgs) const
    {
        if (const tHandler kept = Kept())
            return kept(std::forward<P>(pArgs)...);
        return R();
    }

private:
    struct tState {
        tHandler Own;
        tHandler Kept;
        // The link that took the event over after this one, while it holds it.
        std::weak_ptr<tState> Above;
    };
    // The handler a link installs.
    struct tInstalled {
        std::shared_ptr<tState> State;
        R operator()(A... pArgs) const
        {
            // Copies: a handler may let go of its link while it runs.
            const std::shared_ptr<tState> state = State;
            if (const tHandler own = state->Own)
                return own(std::forward<A>(pArgs)...);
            if (const tHandler kept = state->Kept)
                return kept(std::forward<A>(pArgs)...);
            return R();
        }
    };
    static std::shared_ptr<tState> StateOf(const tHandler &pHandler)
    {
        const tInstalled *installed = pHandler.template target<tInstalled>();
        return installed ? installed->State : nullptr;
    }

    TEventSlot<tHandler> fSlot;
    std::shared_ptr<tState> fState;
};
