// Taking over an event: the link installs its handler, keeps the one that was there for its
// owner to call and gives it back, in whatever order the links on one event let go.
#include "Platform/EventLink.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using tTraceEvent = std::function<void(std::string &pTrace)>;

// An object with one event, whose setter (like a property's OnChange) may run a new handler
// at once.
class tSource : public TObject {
public:
    const tTraceEvent &OnEvent() const { return fOnEvent; }
    void SetOnEvent(tTraceEvent pHandler)
    {
        fOnEvent = std::move(pHandler);
        if (fRunsAtOnce && fOnEvent) {
            std::string trace;
            fOnEvent(trace);
            ranAtOnce.push_back(trace);
        }
    }
    std::string Fire() const
    {
        std::string trace;
        if (fOnEvent)
            fOnEvent(trace);
        return trace;
    }
    TEventSlot<tTraceEvent> Slot() { return EventSlot(this, &tSource::OnEvent, &tSource::SetOnEvent); }

    bool fRunsAtOnce = false;
    std::vector<std::string> ranAtOnce;

private:
    tTraceEvent fOnEvent;
};

// A link whose handling writes its name and then calls the kept handler.
struct tTracer {
    explicit tTracer(char pName) : fName(pName) {}
    void Take(tSource &pSource)
    {
        fLink.Take(pSource.Slot(), [this](std::string &pTrace) {
            pTrace += fName;
            fLink.CallKept(pTrace);
        });
    }
    char fName;
    TEventLink<tTraceEvent> fLink;
};

// The object's own handler.
struct tOriginal {
    void operator()(std::string &pTrace) const { pTrace += 'o'; }
};

class EventLinkTest : public ::testing::Test {
protected:
    void SetUp() override { source.SetOnEvent(tOriginal()); }
    tSource source;
};

TEST_F(EventLinkTest, TakesOverKeepsAndGivesBack)
{
    {
        tTracer a('a');
        a.Take(source);
        EXPECT_TRUE(a.fLink.Linked());
        EXPECT_EQ(source.Fire(), "ao");
        std::string kept;
        a.fLink.CallKept(kept);
        EXPECT_EQ(kept, "o");
    }
    EXPECT_EQ(source.Fire(), "o"); // destroyed: the handler is back

    tTracer b('b');
    b.Take(source);
    b.fLink.GiveBack();
    EXPECT_FALSE(b.fLink.Linked());
    EXPECT_EQ(source.Fire(), "o");
    b.fLink.GiveBack(); // once is enough

    source.SetOnEvent(nullptr);
    b.Take(source);
    EXPECT_EQ(source.Fire(), "b"); // nothing was kept
    b.fLink.GiveBack();
    EXPECT_FALSE(source.OnEvent());
}

// Three links on one event let go in every order: after each release the event runs the
// remaining links, latest first, and then the original handler.
class EventLinkOrder : public EventLinkTest, public ::testing::WithParamInterface<std::array<int, 3>> {};

TEST_P(EventLinkOrder, TheChainStaysWholeWhateverLetsGoFirst)
{
    std::array<tTracer, 3> links{tTracer('a'), tTracer('b'), tTracer('c')};
    for (tTracer &link : links)
        link.Take(source);
    std::string remaining = "cba";
    ASSERT_EQ(source.Fire(), remaining + 'o');
    for (const int released : GetParam()) {
        links[size_t(released)].fLink.GiveBack();
        remaining.erase(remaining.find(links[size_t(released)].fName), 1);
        EXPECT_EQ(source.Fire(), remaining + 'o') << "after releasing " << links[size_t(released)].fName;
    }
    // Nothing of the links is left behind.
    EXPECT_NE(source.OnEvent().target<tOriginal>(), nullptr);
    tTracer d('d');
    d.Take(source);
    std::string kept;
    d.fLink.CallKept(kept);
    EXPECT_EQ(kept, "o");
}

INSTANTIATE_TEST_SUITE_P(Orders, EventLinkOrder,
                         ::testing::Values(std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 1},
                                           std::array<int, 3>{1, 0, 2}, std::array<int, 3>{1, 2, 0},
                                           std::array<int, 3>{2, 0, 1}, std::array<int, 3>{2, 1, 0}));

TEST_F(EventLinkTest, AHandlerThatCapturedTheLinksKeepsPassingOn)
{
    tTracer a('a');
    a.Take(source);
    // Someone else takes the event over by hand, calling what was there.
    const tTraceEvent captured = source.OnEvent();
    source.SetOnEvent([captured](std::string &pTrace) {
        pTrace += 'x';
        captured(pTrace);
    });
    a.fLink.GiveBack();
    EXPECT_EQ(source.Fire(), "xo"); // the link's part is gone, the chain is not
}

TEST_F(EventLinkTest, AnObjectThatGoesFirstIsLeftAlone)
{
    auto gone = std::make_unique<tSource>();
    tTracer a('a');
    a.Take(*gone);
    gone.reset();
    a.fLink.GiveBack(); // nothing to give back to

    tSource other;
    TEventSlot<tTraceEvent> slot = other.Slot();
    {
        tSource brief;
        slot = brief.Slot();
    }
    EXPECT_FALSE(slot.Exists());
    EXPECT_FALSE(slot.Get());
    TEventLink<tTraceEvent> never(slot, [](std::string &) {});
    EXPECT_FALSE(never.Linked());
}

TEST_F(EventLinkTest, AHandlerMayLetGoOfItsOwnLinkWhileItRuns)
{
    TEventLink<tTraceEvent> link;
    link.Take(source.Slot(), [&link](std::string &pTrace) {
        pTrace += 'a';
        link.CallKept(pTrace);
        link.GiveBack();
        pTrace += '!';
    });
    EXPECT_EQ(source.Fire(), "ao!");
    EXPECT_EQ(source.Fire(), "o");
}

TEST_F(EventLinkTest, ASetterThatRunsTheHandlerAtOnceFindsTheKeptOne)
{
    source.fRunsAtOnce = true;
    tTracer a('a');
    a.Take(source);
    ASSERT_EQ(source.ranAtOnce.size(), 1u);
    EXPECT_EQ(source.ranAtOnce[0], "ao");
}

TEST_F(EventLinkTest, AMovedLinkKeepsTheEventAndTheOtherLetsGoOfNothing)
{
    std::string trace;
    TEventLink<tTraceEvent> first(source.Slot(), [&](std::string &pTrace) { pTrace += 'm'; });
    TEventLink<tTraceEvent> second(std::move(first));
    EXPECT_FALSE(first.Linked());
    first.GiveBack();
    EXPECT_EQ(source.Fire(), "m");
    TEventLink<tTraceEvent> third;
    third = std::move(second);
    EXPECT_EQ(source.Fire(), "m");
    third = TEventLink<tTraceEvent>();
    EXPECT_EQ(source.Fire(), "o");
}

} // namespace
