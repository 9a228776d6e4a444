/*
 * Drives a list of delayed calls tick by tick and checks when each handler runs. Add queues a
 * routine with an object and a delay, or merges it into a waiting action for the same pair as the
 * duplicate policy says, and returns the action's index. ExecuteTick runs what is due and tells
 * whether actions remain. The handlers write to counters and tick logs owned by each test, and the
 * expectations compare these with the ticks counted by RunUntilEmpty.
 */
#include "Lib/Property/PendingActions.h"
#include "Platform/KovError.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct Target : TObject {};

// Handlers as member routines, as the grid and the bindings use them.
struct Handlers {
    std::vector<int> *ticksRun = nullptr; // the tick number of every call
    int *tick = nullptr;
    std::function<void(TObject *, int &)> body;

    // The tick is logged before the body runs, so a body that throws has still been recorded. With
    // ticksRun set, tick must be set too, as it is read without a check.
    void Run(TObject *pObject, int &pNewDelay)
    {
        if (ticksRun)
            ticksRun->push_back(*tick);
        if (body)
            body(pObject, pNewDelay);
    }
    // Does the same as Run under another member address, which is what makes it a different
    // routine to the list.
    void Other(TObject *pObject, int &pNewDelay) { Run(pObject, pNewDelay); }
};

// The instance is passed by address, so it has to outlive the actions queued with it.
tKovPendingActionEvent RunOf(Handlers &pHandlers)
{
    return {&Handlers::Run, &pHandlers};
}
tKovPendingActionEvent OtherOf(Handlers &pHandlers)
{
    return {&Handlers::Other, &pHandlers};
}

// Ticks the list until it is empty (at most 20 times), counting ticks from 1.
void RunUntilEmpty(tKovPendingActionList &pList, int &pTick)
{
    // Counts in the caller's own variable, because the handlers read it through their tick pointer
    // while the tick runs. On return it holds the number of the tick that emptied the list, or 21
    // if none did.
    for (pTick = 1; pTick <= 20; ++pTick)
        if (!pList.ExecuteTick())
            return;
}

struct PolicyCase {
    tDuplicateAction policy;
    std::vector<int> indexes;  // the result of each Add of the sequence
    std::vector<int> timeLeft; // the delay of the action each Add returned, just after it
};

class DuplicatePolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(DuplicatePolicy, MergesRepeatedRequestsForTheSameRoutineAndObject)
{
    const PolicyCase &c = GetParam();
    Handlers first, second; // the same routine bound to two instances is one handler
    Target object, otherObject;
    tKovPendingActionList list;
    list.SetDuplicateAction(c.policy);

    std::vector<int> indexes, timeLeft;
    // The delay is read right after each Add, since a later request for the same pair may change
    // it.
    auto add = [&](const tKovPendingActionEvent &pEvent, TObject *pObject, int pDelay) {
        indexes.push_back(list.Add(pEvent, pObject, pDelay));
        timeLeft.push_back(list.GetPendingAction(indexes.back())->TimeLeft());
    };
    add(RunOf(first), &object, 5);
    add(RunOf(second), &object, 3);
    add(RunOf(first), &otherObject, 1); // another object
    add(OtherOf(first), &object, 1);    // another routine
    add(RunOf(first), &object, 8);
    add(RunOf(second), &object, 6);

    EXPECT_EQ(indexes, c.indexes);
    EXPECT_EQ(timeLeft, c.timeLeft);
}

// The pair of the first request is asked for with delays 5, 3, 8 and 6. By the delays expected
// here, da_Keep_First holds on to the shortest (5, 3, 3, 3), da_Keep_Last to the longest (5, 5, 8,
// 8), da_Keep_Earliest to that of the first request (5 throughout), and da_Keep_Latest takes that
// of the newest (5, 3, 8, 6). The other object and the other routine get actions of their own, at
// indexes 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicatePolicy,
    ::testing::Values(PolicyCase{da_Allow_Duplicates, {0, 1, 2, 3, 4, 5}, {5, 3, 1, 1, 8, 6}},
                      PolicyCase{da_Keep_First, {0, 0, 1, 2, 0, 0}, {5, 3, 1, 1, 3, 3}},
                      PolicyCase{da_Keep_Last, {0, 0, 1, 2, 0, 0}, {5, 5, 1, 1, 8, 8}},
                      PolicyCase{da_Keep_Earliest, {0, 0, 1, 2, 0, 0}, {5, 5, 1, 1, 5, 5}},
                      PolicyCase{da_Keep_Latest, {0, 0, 1, 2, 0, 0}, {5, 3, 1, 1, 8, 6}}));

TEST(PendingActions, DefaultsToKeepLastAndMatchesFreeRoutinesAndKeyedCallables)
{
    tKovPendingActionList list;
    EXPECT_EQ(list.DuplicateAction(), da_Keep_Last);
    // Free routines cannot capture: they count in a static, set afresh for every run.
    static int calls;
    calls = 0;
    void (*routine)(TObject *, int &) = [](TObject *, int &) { ++calls; };
    EXPECT_EQ(list.Add(routine, 2), 0);
    EXPECT_EQ(list.Add(routine, 4), 0);
    // Only the addresses of the keys matter; both hold the same value and still name two handlers.
    static const char keyA = 0, keyB = 0;
    EXPECT_EQ(list.Add({&keyA, [](TObject *, int &) { ++calls; }}, 0), 1);
    // Merged by its key into the action above, which keeps its first callable: had this one run,
    // calls would pass 100.
    EXPECT_EQ(list.Add({&keyA, [](TObject *, int &) { calls += 100; }}, 0), 1);
    EXPECT_EQ(list.Add({&keyB, [](TObject *, int &) { ++calls; }}, 0), 2);
    EXPECT_EQ(list.Add(tKovPendingActionEvent(), 0), 3); // an action without a handler
    EXPECT_EQ(list.Add(tKovPendingActionEvent(), 1), 3);
    EXPECT_EQ(list.GetPendingAction(0)->TimeLeft(), 4);
    int tick = 0;
    RunUntilEmpty(list, tick);
    // One call each for the free routine, keyA and keyB; the action without a handler passes
    // silently. The free routine's delay of 4 makes tick 5 the last.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(tick, 5);
}

TEST(PendingActions, DelayDRunsOnTickDPlusOneAndAHandlerCanRenewItself)
{
    Handlers handlers;
    std::vector<int> ticksRun;
    int tick = 0;
    handlers.ticksRun = &ticksRun;
    handlers.tick = &tick;
    int renewals = 1;
    handlers.body = [&](TObject *, int &pNewDelay) {
        // The delay comes in as -1, and an action whose handler leaves it so is finished.
        EXPECT_EQ(pNewDelay, -1);
        if (renewals-- > 0)
            pNewDelay = 2;
    };
    tKovPendingActionList list;
    EXPECT_FALSE(list.ExecuteTick());
    list.Add(RunOf(handlers), 0);
    RunUntilEmpty(list, tick);
    // Delay 0 runs on tick 1. The renewal with delay 2 made there runs on tick 1 + 2 + 1 = 4.
    EXPECT_EQ(ticksRun, (std::vector<int>{1, 4}));
    EXPECT_EQ(tick, 4);
    EXPECT_EQ(list.Count(), 0);
}

TEST(PendingActions, AddingOrTickingFromARunningHandlerHasNoEffect)
{
    Handlers handlers, otherInstance;
    Target object;
    tKovPendingActionList list;
    int ticks = 0;
    int calls = 0;
    handlers.body = [&](TObject *pObject, int &) {
        ++calls;
        EXPECT_EQ(pObject, &object);
        EXPECT_EQ(list.ActionExecuting(), list.GetPendingAction(0));
        // Another instance of the same routine matches the running action, so its index 0 comes
        // back, but the delay of 7 is not taken over: the time left stays -1 and the action ends
        // with this call.
        EXPECT_EQ(list.Add(RunOf(otherInstance), &object, 7), 0);
        EXPECT_EQ(list.GetPendingAction(0)->TimeLeft(), -1);
        // A nested tick returns false at once and calls no handler, or calls would exceed 1.
        EXPECT_FALSE(list.ExecuteTick());
    };
    list.Add(RunOf(handlers), &object, 0);
    RunUntilEmpty(list, ticks);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ActionExecuting(), nullptr);
}

TEST(PendingActions, ARequestAfterThePairRanInTheSameTickIsQueuedUnderEveryPolicy)
{
    for (tDuplicateAction policy : {da_Keep_First, da_Keep_Last, da_Keep_Earliest, da_Keep_Latest}) {
        Handlers refresh, notify;
        Target object;
        tKovPendingActionList list;
        list.SetDuplicateAction(policy);
        std::vector<int> ticksRun;
        int tick = 0;
        refresh.ticksRun = &ticksRun;
        refresh.tick = &tick;
        bool asked = false;
        notify.body = [&](TObject *, int &) {
            if (!asked) {
                asked = true;
                list.Add(RunOf(refresh), &object, 0);
            }
        };
        // The refresh is queued ahead of the notification, so it has already run when the
        // notification asks for it again. That request must not be merged into the finished
        // action: it waits for the next tick, giving runs on ticks 1 and 2.
        list.Add(RunOf(refresh), &object, 0);
        list.Add(OtherOf(notify), &object, 0);
        RunUntilEmpty(list, tick);
        EXPECT_EQ(ticksRun, (std::vector<int>{1, 2})) << policy;
    }
}

TEST(PendingActions, AHandlerThatRaisesLeavesTheTickAndTheRestRunLater)
{
    Handlers raising, later;
    std::vector<int> ticksRun;
    int tick = 1;
    later.ticksRun = &ticksRun;
    later.tick = &tick;
    int raised = 0;
    raising.body = [&](TObject *, int &) {
        ++raised;
        throw EKovError(QStringLiteral("Cannot Paste here"));
    };
    tKovPendingActionList list;
    list.Add(RunOf(raising), 0);
    list.Add(OtherOf(later), 0);
    // The exception passes out of ExecuteTick, so the second action, though due, is not reached in
    // this tick.
    EXPECT_THROW(list.ExecuteTick(), EKovError);
    EXPECT_EQ(list.ActionExecuting(), nullptr);
    ASSERT_EQ(list.Count(), 1); // the action that raised is done
    // The remaining action still has delay 0 and is therefore run by the next tick.
    EXPECT_EQ(list.GetPendingAction(0)->TimeLeft(), 0);
    EXPECT_TRUE(ticksRun.empty());
    tick = 2;
    EXPECT_FALSE(list.ExecuteTick());
    EXPECT_EQ(ticksRun, std::vector<int>{2});
    EXPECT_EQ(raised, 1);
}

TEST(PendingActions, AnActionWhoseObjectWasFreedIsDroppedWithoutACall)
{
    Handlers handlers;
    int calls = 0;
    handlers.body = [&](TObject *, int &) { ++calls; };
    tKovPendingActionList list;
    auto object = std::make_unique<Target>();
    list.Add(RunOf(handlers), object.get(), 1);
    object.reset();
    // The action notices that its object is gone and reports null. It still does not match a
    // request made without an object, which gets index 1.
    EXPECT_EQ(list.GetPendingAction(0)->PendingObject(), nullptr);
    EXPECT_EQ(list.Add(RunOf(handlers), nullptr, 3), 1); // no match for a freed object
    int ticks = 0;
    RunUntilEmpty(list, ticks);
    EXPECT_EQ(calls, 1); // only the request without an object
    // The request without an object has delay 3 and runs on tick 4, which empties the list.
    EXPECT_EQ(ticks, 4);
}

} // namespace
