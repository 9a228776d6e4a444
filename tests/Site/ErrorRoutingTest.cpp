// The site's error routing: an entry about an object of a family queues that family's
// error frame; an entry about any other object of the site is a fault of the program.
#include "Causes/CETree.h"
#include "Causes/CauseAndEffects.h"
#include "Frames/BrelmErrorObjects.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "common/SiteFixture.h"

namespace {

// A family as the site-wide lists, loop sub-devices and tree nodes are one.
class tTestFamily : public tKovCompoundProperty, public tBrelmErrorFamily {
public:
    // Builds the chain Family, Member, Value. Value is owned by Member and not by the family
    // itself, so an entry about it finds the family only by going up more than one owner.
    tTestFamily(const QString &pPropertyName, tKovCompoundProperty *pOwner) : tKovCompoundProperty(pPropertyName, pOwner)
    {
        Member = NewChild<tKovCompoundProperty>(QStringLiteral("Member"), this);
        Value = NewChild<tKovTextProperty>(QStringLiteral("Value"), Member);
    }
    // Read at the time of the call, so a test can set or clear Frame between entries. Null stands
    // for a family that has no frame.
    TFrameErrorList *FamilyErrorFrame(tBrelmFile *) const override { return Frame; }

    tKovCompoundProperty *Member = nullptr;
    tKovTextProperty *Value = nullptr;
    // Not owned: the test that sets it holds the frame and decides when it goes.
    TFrameErrorList *Frame = nullptr;
};

class ErrorRouting : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        family = NewChild<tTestFamily>(QStringLiteral("Family"), site.get());
    }
    tTestFamily *family = nullptr;
};

TEST_F(ErrorRouting, AnObjectInsideAFamilyIsRoutedToIt)
{
    // The three entries start two levels below the family, one level below it and at the family
    // itself.
    EXPECT_NE(site->AddError(es_Error, 3, 1, QStringLiteral("inside"), family->Value), nullptr);
    EXPECT_NE(site->AddError(es_Warning, 4, 0, QStringLiteral("member"), family->Member), nullptr);
    EXPECT_NE(site->AddError(es_Hint, 5, 0, QStringLiteral("family"), family), nullptr);
    EXPECT_EQ(site->ErrorList()->Count(), 3);
    EXPECT_EQ(site->PendingErrorFrames().Count(), 0) << "a family without a frame queues none";
}

TEST_F(ErrorRouting, EachFamilysFrameIsQueuedOnceAndShownWithTheSiteErrors)
{
    TFrameErrorList listFrame, deviceFrame;
    auto *devices = NewChild<tTestFamily>(QStringLiteral("Devices"), site.get());
    family->Frame = &listFrame;
    devices->Frame = &deviceFrame;
    // The family's frame is asked for twice, by the first and the third entry, with the other
    // family's between them. Three entries must give two queued frames, in the order in which each
    // was first needed.
    site->AddError(es_Error, 1, 0, QStringLiteral("first"), family->Value);
    site->AddError(es_Error, 2, 0, QStringLiteral("device"), devices->Member);
    site->AddError(es_Warning, 3, 0, QStringLiteral("second"), family->Member);
    ASSERT_EQ(site->PendingErrorFrames().Count(), 2);
    EXPECT_EQ(site->PendingErrorFrames().GetFrame(0), &listFrame);
    EXPECT_EQ(site->PendingErrorFrames().GetFrame(1), &deviceFrame);

    tError *clicked = nullptr;
    // The handler writes through a reference to the local, so it has to be set before Next() is
    // called below.
    site->SetOnErrorDblClick([&](TFrameErrorList *, tError *pError) { clicked = pError; });
    site->ShowErrorFrames();
    // Both frames get the site's own list, not a selection: deviceFrame shows all three entries
    // although only one is about its family.
    EXPECT_EQ(listFrame.ErrorList(), site->ErrorList());
    EXPECT_EQ(deviceFrame.ErrorList(), site->ErrorList());
    EXPECT_FALSE(listFrame.isHidden());
    site->SetHighlightedErrors(2);
    EXPECT_EQ(listFrame.Highlighted(), 2);
    EXPECT_EQ(deviceFrame.Highlighted(), 2);
    // With nothing chosen before, Next() goes to entry 0 and reports it through the handler given
    // to the site.
    listFrame.Next();
    EXPECT_EQ(clicked, site->ErrorList()->GetError(0));

    site->ClearErrorList();
    EXPECT_EQ(site->ErrorList()->Count(), 0);
    EXPECT_EQ(site->PendingErrorFrames().Count(), 0);
    EXPECT_TRUE(listFrame.isHidden());
    EXPECT_TRUE(deviceFrame.isHidden());
}

TEST_F(ErrorRouting, AQueuedFrameThatGoesIsPassedOver)
{
    // Held by pointer so that it can be destroyed while it is still queued.
    auto frame = std::make_unique<TFrameErrorList>();
    family->Frame = frame.get();
    site->AddError(es_Error, 1, 0, QStringLiteral("entry"), family->Value);
    // The family lets go of the frame first, so that only the site's queue still refers to it when
    // it is destroyed.
    family->Frame = nullptr;
    frame.reset();
    // Showing, highlighting and clearing each have to cope with the queued frame being gone, so
    // all three are called before the queue is checked.
    site->ShowErrorFrames();
    site->SetHighlightedErrors(1);
    site->ClearErrorList();
    EXPECT_EQ(site->PendingErrorFrames().Count(), 0);
}

TEST_F(ErrorRouting, TheDeviceErrorFrameIsHiddenWhenGiven)
{
    TFrameErrorList frame;
    // Shown first, because a frame that was never shown is hidden anyway and the check below would
    // prove nothing.
    frame.show();
    site->SetDeviceErrorFrame(&frame);
    EXPECT_TRUE(frame.isHidden());
    EXPECT_EQ(site->DeviceErrorFrame(), &frame);
}

TEST_F(ErrorRouting, EntriesWithoutASiteObjectAreOnlyListed)
{
    // An object outside the site's own kinds, so it needs no family and AddError does not throw
    // for it.
    TObject payload;
    site->AddError(es_Error, 1, 0, QStringLiteral("no object"), nullptr);
    site->AddError(es_Error, 2, 0, QStringLiteral("payload"), &payload);
    EXPECT_EQ(site->ErrorList()->Count(), 2);
}

// The site's entries follow Undo and Redo: those about what a replayed step took out of the
// site go, also when a payload names it, and the frame showing them shows what is left.
TEST_F(ErrorRouting, EntriesAboutWhatAReplayedStepTookAwayGo)
{
    LoadFixture();
    tCETreeEmptyView *tree = site->CauseAndEffects()->CETree();
    tCETreeProperty *kept = tree->TreeChild(0);
    ASSERT_NE(kept, nullptr);
    tCETreeProperty *added = nullptr;
    {
        // The group ends with this block, so the addition is a complete step of its own before the
        // entries are made and Undo is called.
        const tUndoGroup step(&undo);
        added = tree->AddNextValidChild(ck_Block, false);
    }
    ASSERT_NE(added, nullptr);
    TFrameErrorList frame;
    site->SetCETreeErrorFrame(&frame);
    // These are not in the tree themselves but name a node that is. An entry about aboutAdded
    // therefore has to go when the added node does, although its object still exists.
    tBrelmCandEError aboutAdded(added), aboutKept(kept);
    site->AddError(es_Error, 0, 0, QStringLiteral("added"), added);
    site->AddError(es_Error, 0, 0, QStringLiteral("kept"), kept);
    site->AddError(es_Error, 0, 0, QStringLiteral("no object"), nullptr);
    site->AddError(es_Error, 0, 0, QStringLiteral("payload of added"), &aboutAdded);
    site->AddError(es_Error, 0, 0, QStringLiteral("payload of kept"), &aboutKept);
    site->ShowErrorFrames();
    // The grid has one row more than there are entries: 5 + 1 = 6 here, and 3 + 1 = 4 after Undo.
    ASSERT_EQ(frame.KovGeneralGridErrors()->RowCount(), 6);
    // Reads the list anew at each call, so the same lambda serves after Undo and after Redo.
    const auto texts = [&] {
        QStringList listed;
        for (int i = 0; i < site->ErrorList()->Count(); ++i)
            listed.append(site->ErrorList()->GetError(i)->ErrorText());
        return listed;
    };
    // The entry without an object stays because it refers to nothing the step removed. The order
    // of those left is unchanged.
    const QStringList left{"kept", "no object", "payload of kept"};

    undo.Undo();
    EXPECT_EQ(texts(), left);
    EXPECT_EQ(frame.KovGeneralGridErrors()->RowCount(), 4) << "the frame shows what is left";
    undo.Redo();
    EXPECT_EQ(texts(), left) << "Redo brings back the entry, not what was said of it";
    // The frame is a local and goes at the end of this test, while the site belongs to the fixture
    // and lives longer, so the site must let go of it here.
    site->SetCETreeErrorFrame(nullptr);
}

TEST_F(ErrorRouting, AnObjectOfNoFamilyIsInternalError001)
{
    // Each is an object of the site with no family at or above it, unlike the plain payload of the
    // test before.
    const struct {
        const char *what;
        TObject *object;
    } cases[] = {
        {"node", Nodes()->GetNode(0)},
        {"node name", Nodes()->GetNode(0)->Name()},
        {"client", site->Client()},
        {"site", site.get()},
    };
    for (const auto &c : cases) {
        // Starts each case with an empty list, so the count of 1 below is this case's entry alone.
        site->ClearErrorList();
        try {
            site->AddError(es_Error, 1, 0, QStringLiteral("stray"), c.object);
            // Reached only when AddError did not throw. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << " was routed";
        } catch (const EKovError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Internal Error 001")) << c.what;
        }
        // AddError lists the entry before it looks for the family, so the entry remains although
        // the call ended in an exception.
        EXPECT_EQ(site->ErrorList()->Count(), 1) << "the entry is listed first: " << c.what;
    }
}

} // namespace
