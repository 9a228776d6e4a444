// Change and dirty propagation, undo records, watchers, and the structural changes of
// compounds with their undo.
#include "Platform/KovError.h"
#include "TestModel.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Record = tTestRecorder::Record;

class PropertyTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Building the document may leave marks and records behind, so it is marked clean and the
        // recorder comes last. Each test then starts from a clean tree and an empty record list.
        doc = NewRoot<tTestDocument>();
        doc->SetIsDirty(false);
        recorder = std::make_unique<tTestRecorder>(doc.get());
    }
    tKovPtr<tTestDocument> doc;
    std::unique_ptr<tTestRecorder> recorder;
};

TEST_F(PropertyTree, ValueChangeRecordsNotifiesUpwardsAndDirtiesTheChain)
{
    std::vector<tKovBaseProperty *> seenByInner, seenByDoc;
    doc->Inner->SetOnChange([&](tKovBaseProperty *p) { seenByInner.push_back(p); });
    doc->SetOnChange([&](tKovBaseProperty *p) { seenByDoc.push_back(p); });
    seenByInner.clear(); // assigning a handler calls it once at once
    seenByDoc.clear();
    tKovBaseProperty *changedChildSeen = nullptr;
    // This replaces the first handler and also notes ChangedChild, which is set only while the
    // notification runs; after SetValue has returned it is null again.
    doc->Inner->SetOnChange([&](tKovBaseProperty *p) {
        seenByInner.push_back(p);
        changedChildSeen = doc->Inner->ChangedChild();
    });
    seenByInner.clear();

    doc->Inner->Deep->X->SetValue(QStringLiteral("new"));
    // Every owner up to the document is told once and is handed the value that changed, not the
    // block between them.
    EXPECT_EQ(seenByInner, std::vector<tKovBaseProperty *>{doc->Inner->Deep->X});
    EXPECT_EQ(seenByDoc, std::vector<tKovBaseProperty *>{doc->Inner->Deep->X});
    EXPECT_EQ(changedChildSeen, doc->Inner->Deep->X);
    EXPECT_EQ(doc->Inner->ChangedChild(), nullptr);
    EXPECT_TRUE(doc->Inner->Deep->IsDirty());
    EXPECT_TRUE(doc->IsDirty());
    EXPECT_FALSE(doc->Name->IsDirty());
    ASSERT_EQ(recorder->UndoRecords.size(), 1u);
    // The text is the old value, empty here because X had none. The new value is not in the
    // record; an undo reads it from the object when it makes the redo record.
    EXPECT_EQ(recorder->UndoRecords[0], (Record{doc->Inner->Deep->X, undoValue, QString()}));
    // A single change made outside any undo is its own step, framed by one prepare and one
    // complete call.
    EXPECT_EQ(recorder->Prepares, 1);
    EXPECT_EQ(recorder->Completes, 1);

    // The same value again: nothing at all.
    doc->SetIsDirty(false);
    doc->Inner->Deep->X->SetValue(QStringLiteral("new"));
    EXPECT_EQ(recorder->UndoRecords.size(), 1u);
    EXPECT_FALSE(doc->IsDirty());
    EXPECT_EQ(seenByDoc.size(), 1u);
}

// Marking a document clean passes over the blocks with nothing dirty below; a block that
// was marked clean on its own, and a dirty child that an undo brings back into a clean
// block, are still reached.
TEST_F(PropertyTree, MarkingCleanReachesEveryDirtyObject)
{
    tKovSimpleProperty *x = doc->Inner->Deep->X;
    x->SetValue(QStringLiteral("a"));
    // Only the inner block is marked clean, not the document. The next change to x has to mark the
    // chain again from x upwards, or the walk from the document would pass over the block and
    // leave x dirty.
    doc->Inner->SetIsDirty(false);
    EXPECT_FALSE(x->IsDirty());
    x->SetValue(QStringLiteral("b"));
    doc->SetIsDirty(false);
    EXPECT_FALSE(x->IsDirty());
    EXPECT_FALSE(doc->Inner->Deep->IsDirty());

    // Max is the highest index and not the count, so this makes the entries 0 and 1.
    doc->Entries->SetMax(1);
    auto *entry = static_cast<tTestEntry *>(doc->Entries->GetItem(1));
    entry->Value->SetValue(QStringLiteral("kept"));
    doc->Entries->Delete(1, undoDelete2);
    doc->SetIsDirty(false); // the parked entry keeps its mark
    doc->Entries->UnDelete(1, undoUndelete2);
    ASSERT_EQ(doc->Entries->GetItem(1), entry);
    // Guards the test itself: unless the entry comes back dirty, the last two checks would prove
    // nothing.
    ASSERT_TRUE(entry->Value->IsDirty());
    doc->SetIsDirty(false);
    EXPECT_FALSE(entry->Value->IsDirty());
    EXPECT_FALSE(entry->IsDirty());
}

TEST_F(PropertyTree, ObjectsNotSavedWithTheFileNeverBecomeDirty)
{
    doc->Name->SetSaveWithFile(false);
    doc->Name->SetValue(QStringLiteral("x"));
    // The value does change, but with saving switched off it marks neither itself nor its owner.
    EXPECT_FALSE(doc->Name->IsDirty());
    EXPECT_FALSE(doc->IsDirty());
}

TEST_F(PropertyTree, ReadingRecordsNothingButStillMarksAndNotifies)
{
    int notified = 0;
    doc->SetOnChange([&](tKovBaseProperty *) { ++notified; });
    // Takes away the call that assigning the handler made, so that the count of 1 below comes from
    // SetValue alone.
    notified = 0;
    doc->SetLoadingFromFile(true);
    doc->Name->SetValue(QStringLiteral("read"));
    doc->SetLoadingFromFile(false);
    EXPECT_TRUE(recorder->UndoRecords.empty());
    EXPECT_EQ(recorder->Prepares, 0);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(doc->Name->IsDirty());
}

TEST_F(PropertyTree, CreatingAChildRecordsAnAddUnlessReading)
{
    NewChild<tKovSimpleProperty>(QStringLiteral("Extra"), doc->Inner->Deep);
    ASSERT_EQ(recorder->UndoRecords.size(), 1u);
    // The add is recorded on the block that received the child, not on the child, since it is the
    // block that must take it out again.
    EXPECT_EQ(recorder->UndoRecords[0], (Record{doc->Inner->Deep, undoAdd, QStringLiteral("1")}));
    EXPECT_TRUE(doc->IsDirty());

    doc->SetLoadingFromFile(true);
    // While the document is loading the child is still created but leaves no record, so the count
    // stays at 1.
    NewChild<tKovSimpleProperty>(QStringLiteral("Extra2"), doc->Inner->Deep);
    doc->SetLoadingFromFile(false);
    EXPECT_EQ(recorder->UndoRecords.size(), 1u);
}

TEST_F(PropertyTree, UndoReplaysValuesNewestFirstAndRedoGoesForward)
{
    doc->Name->SetValue(QStringLiteral("one"));
    doc->Name->SetValue(QStringLiteral("two"));
    doc->Port->SetValue(QStringLiteral("COM9"));
    // The three changes above made their own prepare and complete calls; zeroed here, the sum
    // below counts only what the undo does.
    recorder->Prepares = recorder->Completes = 0;
    // Newest first: Port goes from COM9 to empty, then Name from two to one and from one to empty.
    // Each step stores the value it replaces, so the redo records are COM9, two, one, and the redo
    // has to start from the last of them for Name to end at two.
    recorder->UndoSince(0);
    EXPECT_EQ(doc->Name->Value(), QString());
    EXPECT_EQ(doc->Port->Value(), QString());
    // While undoing, each change made a redo record and no prepare/complete call.
    EXPECT_EQ(recorder->Prepares + recorder->Completes, 0);
    ASSERT_EQ(recorder->RedoRecords.size(), 3u);
    EXPECT_EQ(recorder->RedoRecords[0], (Record{doc->Port, undoValue, QStringLiteral("COM9")}));
    // The undoing state ends with the undo; if it stayed on, later changes would be taken for undo
    // steps.
    EXPECT_FALSE(doc->AmUndoing());

    recorder->RedoAll();
    EXPECT_EQ(doc->Name->Value(), QStringLiteral("two"));
    EXPECT_EQ(doc->Port->Value(), QStringLiteral("COM9"));
}

TEST_F(PropertyTree, VisibilityNeedsAnOwnerOrAHandler)
{
    // An object with neither an owner nor a handler has nothing to make it visible.
    auto loose = NewRoot<tKovSimpleProperty>(QStringLiteral("Loose"), nullptr);
    EXPECT_FALSE(loose->Visible());
    loose->SetOnGetVisible([](tKovBaseProperty *) { return true; });
    EXPECT_TRUE(loose->Visible());
    // The document has no owner either, so its own handler has to answer before anything below it
    // can be visible.
    doc->SetOnGetVisible([](tKovBaseProperty *) { return true; });
    EXPECT_TRUE(doc->Inner->Level->Visible());
    doc->Inner->SetVisible(false);
    // Level was not changed itself: hiding a block hides what lies below it.
    EXPECT_FALSE(doc->Inner->Level->Visible());
}

TEST_F(PropertyTree, IsMeMatchesCaptionKeywordAndIndex)
{
    // The name matches in any letter case, bare or behind the keyword of the object's kind, so
    // Memo fits Notes and Object does not. The index must agree exactly: Port has 3, so both 4 and
    // an empty index fail, and so does 1 for Inner, which has none.
    struct Case {
        tKovBaseProperty *object;
        const char *name;
        const char *index;
        bool expected;
    } cases[] = {{doc->Inner, "inner", "", true},        {doc->Inner, "OBJECT Inner", "", true},
                 {doc->Inner, "Object Inner", "1", false}, {doc->Port, "Port", "", false},
                 {doc->Port, "Port", "3", true},           {doc->Port, "port", "4", false},
                 {doc->Notes, "Memo Notes", "", true},     {doc->Notes, "Object Notes", "", false}};
    for (const Case &c : cases)
        EXPECT_EQ(c.object->IsMe(QString::fromUtf8(c.name), QString::fromUtf8(c.index)), c.expected)
            << c.name << "/" << c.index;
}

// An index in the plain number form is kept as the number, which the positions of list
// entries are read from; any other index keeps its text, which Index() gives unchanged.
TEST_F(PropertyTree, AnIndexIsANumberOnlyInItsPlainForm)
{
    // Plain form means digits only, with no leading zero, blank or sign. 9999 is still kept as a
    // number and 10000 is not; everything else gives -1, so -1 means there is no number and is
    // never a position.
    const struct {
        const char *index;
        int number;
    } cases[] = {{"0", 0}, {"3", 3}, {"9999", 9999}, {"10000", -1}, {"007", -1}, {" 5", -1}, {"-1", -1}, {"", -1}};
    for (const auto &c : cases) {
        doc->Port->SetIndex(QString::fromUtf8(c.index));
        EXPECT_EQ(doc->Port->IndexNumber(), c.number) << c.index;
        EXPECT_EQ(doc->Port->Index(), QString::fromUtf8(c.index));
    }
}

TEST_F(PropertyTree, OwnerLookupsAndTranslation)
{
    EXPECT_EQ(doc->Inner->Deep->X->OwnerFile(), doc.get());
    EXPECT_EQ(doc->Inner->Deep->X->GetOwnerOfType<tTestInner>(), doc->Inner);
    // The search starts at the owner and not at the object itself, so asking Inner for its own
    // class finds nothing.
    EXPECT_EQ(doc->Inner->GetOwnerOfType<tTestInner>(), nullptr);
    doc->Entries->SetMax(0);
    auto *entry = static_cast<tTestEntry *>(doc->Entries->GetItem(0));
    // The same search with the class given as a run-time value instead of a template argument.
    EXPECT_EQ(entry->Value->GetOwnerOfType(KovClassOf<tTestEntry>()), entry);
    EXPECT_EQ(doc->Name->GetOwnerOfType(KovClassOf<tTestEntry>()), nullptr);
    EXPECT_EQ(doc->Inner->Deep->X->Root(), doc.get());
    // Active is a position in the block, and Deep is the child at position 1.
    doc->Inner->SetActiveChild(1);
    EXPECT_TRUE(doc->Inner->Deep->IamActiveChild());
    EXPECT_FALSE(doc->Inner->Level->IamActiveChild());
}

// A block of class N of a family of otherwise equal classes; Nested<N> makes blocks of N,
// N-1, ..., 0 each inside the one before and gives the last.
template <int N>
class tTestLevel : public tKovCompoundProperty {
public:
    tTestLevel(const QString &pName, tKovCompoundProperty *pOwner) : tKovCompoundProperty(pName, pOwner) {}
};

// Adds nothing but a class of its own, so that a search by the base class can be told from one by
// the exact class.
class tTestInnerKind : public tTestInner {
public:
    using tTestInner::tTestInner;
};

// Nested<2> makes Level 2, Level 1 inside it and Level 0 inside that, and returns Level 0. The if
// constexpr is needed to end the recursion: with a plain if the compiler would go on to
// instantiate N = -1, -2 and so on.
template <int N>
tKovCompoundProperty *Nested(tKovCompoundProperty *pOwner)
{
    auto *level = NewChild<tTestLevel<N>>(QStringLiteral("Level %1").arg(N), pOwner);
    if constexpr (N > 0)
        return Nested<N - 1>(level);
    else
        return level;
}

// Owners are found by class on walks past many classes, asked in turn from objects of other
// classes, and a class derived from the one asked for is taken as it.
TEST_F(PropertyTree, AnOwnerIsFoundByItsClassOrAClassDerivedFromIt)
{
    // The chain upwards from the value is Level 0 to Level 15, then Deep, then Derived, then the
    // document, so a search for tTestInner has to pass sixteen classes that do not match.
    auto *derived = NewChild<tTestInnerKind>(QStringLiteral("Derived"), doc.get());
    auto *outer = NewChild<tTestLevel<15>>(QStringLiteral("Level 15"), derived->Deep);
    tKovCompoundProperty *deepest = Nested<14>(outer);
    auto *value = NewChild<tKovSimpleProperty>(QStringLiteral("Value"), deepest);
    // The second round asks the same questions after all the others have been answered, so
    // anything remembered from an earlier search must not change a result.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(value->GetOwnerOfType<tTestInner>(), derived);
        EXPECT_EQ(value->GetOwnerOfType<tTestInnerKind>(), derived);
        EXPECT_EQ(value->GetOwnerOfType<tTestDeep>(), derived->Deep);
        EXPECT_EQ(value->GetOwnerOfType<tTestLevel<15>>(), outer);
        EXPECT_EQ(value->GetOwnerOfType<tTestLevel<0>>(), deepest);
        EXPECT_EQ(value->GetOwnerOfType<tTestEntry>(), nullptr);
        // The match goes one way only: doc->Inner is a plain tTestInner and is not taken for the
        // class derived from it.
        EXPECT_EQ(doc->Inner->Deep->X->GetOwnerOfType<tTestInnerKind>(), nullptr);
        EXPECT_EQ(doc->Inner->Deep->X->GetOwnerOfType<tTestInner>(), doc->Inner);
        // Level lies beside Deep and not below it, so the way up from it never meets Level 15.
        EXPECT_EQ(derived->Level->GetOwnerOfType<tTestLevel<15>>(), nullptr);
    }
}

TEST_F(PropertyTree, ListIfDirtyShowsDirtyObjectsAndMasksSecrets)
{
    class tSecret : public tKovSimpleProperty {
    public:
        using tKovSimpleProperty::tKovSimpleProperty;
        bool IsSecret() const override { return true; }
    };
    // Creating and setting the value marks it and the blocks above it dirty, which puts them all
    // in the listing. Name is marked clean below so that its absence can be checked.
    auto *code = NewChild<tSecret>(QStringLiteral("Code"), doc->Inner->Deep);
    code->SetValue(QStringLiteral("4321"));
    doc->Name->SetIsDirty(false);
    QStringList listing;
    doc->ListIfDirty(listing, 0);
    const QString text = listing.join('\n');
    // Two blanks per level: the document at 0, Inner at 2, Deep at 4 and Code at 6. The class name
    // follows the slashes, and a secret shows four asterisks whatever its value is.
    EXPECT_TRUE(text.contains(QStringLiteral("      Code() = **** // ")));
    EXPECT_FALSE(text.contains(QStringLiteral("4321")));
    EXPECT_TRUE(text.contains(QStringLiteral("    Deep() =  // tTestDeep")));
    EXPECT_FALSE(text.contains(QStringLiteral("Name(")));
}

// ---------------------------------------------------------------------------------
// Watchers

class tTestWatcher : public tKovSimpleProperty {
public:
    using tKovSimpleProperty::tKovSimpleProperty;
    // The veto: while one watcher answers false here, the target's CanDestroy is false.
    bool InterestCanDestroy(tKovBaseProperty *) override { return AllowDestroy; }
    void InterestRemoved(tKovBaseProperty *p) override
    {
        // Noted before the throw, so that the test can see that the failing watcher was told.
        Removed.push_back(p);
        if (Throw)
            throw std::runtime_error("watcher failed");
    }
    void InterestReinstated(tKovBaseProperty *p) override { Reinstated.push_back(p); }
    bool AllowDestroy = true;
    bool Throw = false;
    std::vector<tKovBaseProperty *> Removed, Reinstated;
};

TEST_F(PropertyTree, WatchersVetoAndFollowDeletionAndUndelete)
{
    auto *first = NewChild<tTestWatcher>(QStringLiteral("W1"), doc.get());
    auto *second = NewChild<tTestWatcher>(QStringLiteral("W2"), doc.get());
    tKovBaseProperty *target = doc->Inner;
    target->RegisterInterest(first);
    target->RegisterInterest(second);
    // Registering the same watcher again changes nothing, which keeps the count at 2 and makes
    // sure it is told only once.
    target->RegisterInterest(first);
    EXPECT_EQ(target->InterestedParties().Count(), 2);

    first->AllowDestroy = false;
    EXPECT_FALSE(target->CanDestroy());
    first->AllowDestroy = true;
    EXPECT_TRUE(target->CanDestroy());

    second->Throw = true; // a failing watcher does not stop the deletion
    // Taken before the deletion, because a parked object has no position any more and UnDelete
    // needs the old one to put it back in place.
    const int index = doc->Children()->IndexOf(target);
    doc->Delete(index, undoDelete2);
    EXPECT_EQ(doc->Children()->IndexOf(target), -1);
    EXPECT_EQ(first->Removed, std::vector<tKovBaseProperty *>{target});
    // The watcher that threw was told, and neither the other watcher nor the deletion was held up
    // by it.
    EXPECT_EQ(second->Removed, std::vector<tKovBaseProperty *>{target});

    // The same object returns to its old place, and a watcher that stayed registered hears that it
    // is back.
    doc->UnDelete(index, undoUndelete2);
    EXPECT_EQ(doc->Children()->IndexOf(target), index);
    EXPECT_EQ(first->Reinstated, std::vector<tKovBaseProperty *>{target});
}

TEST_F(PropertyTree, WatcherAndTargetMayGoInEitherOrder)
{
    auto *watcher = NewChild<tTestWatcher>(QStringLiteral("W"), doc.get());
    auto *target = NewChild<tKovSimpleProperty>(QStringLiteral("T"), doc.get());
    target->RegisterInterest(watcher);
    // A freed watcher takes itself off the target's list; left there, the target would later call
    // a freed object.
    tKovBaseProperty::Free(watcher);
    EXPECT_EQ(target->InterestedParties().Count(), 0);
    EXPECT_TRUE(target->CanDestroy());

    auto *watcher2 = NewChild<tTestWatcher>(QStringLiteral("W2"), doc.get());
    target->RegisterInterest(watcher2);
    // The other order: the target goes first, tells its watcher once and also leaves its owner's
    // children.
    tKovBaseProperty::Free(target);
    EXPECT_EQ(watcher2->Removed.size(), 1u);
    EXPECT_EQ(doc->Children()->FindChild(QStringLiteral("T"), QString(), false), nullptr);
}

// A registration is held once whichever of its two sides has the longer list: a target
// with many watchers, a watcher of many targets, and each asked again after a letting go.
TEST_F(PropertyTree, InterestIsRegisteredOnceFromEitherSide)
{
    std::vector<tTestWatcher *> watchers;
    std::vector<tKovBaseProperty *> targets;
    for (int i = 0; i < 4; ++i) {
        watchers.push_back(NewChild<tTestWatcher>(QStringLiteral("W%1").arg(i), doc.get()));
        targets.push_back(NewChild<tKovSimpleProperty>(QStringLiteral("T%1").arg(i), doc.get()));
    }
    // Target 0 gathers every watcher before watcher 0 watches anything else, so that both
    // lists are in turn the shorter one.
    for (tTestWatcher *watcher : watchers)
        targets[0]->RegisterInterest(watcher);
    // Both rounds together ask for 32 registrations, yet each of the four targets ends with four
    // watchers.
    for (int round = 0; round < 2; ++round)
        for (tKovBaseProperty *target : targets)
            for (tTestWatcher *watcher : watchers)
                target->RegisterInterest(watcher);
    for (tKovBaseProperty *target : targets)
        EXPECT_EQ(target->InterestedParties().Count(), 4);

    targets[0]->UnregisterInterest(watchers[0]);
    targets[0]->RegisterInterest(watchers[0]);
    targets[0]->RegisterInterest(watchers[0]);
    EXPECT_EQ(targets[0]->InterestedParties().Count(), 4);
    EXPECT_EQ(targets[0]->InterestedParties().GetItem(3), watchers[0]); // registered again, last

    // Each registration is told once when its target goes.
    tKovBaseProperty::Free(targets[1]);
    for (tTestWatcher *watcher : watchers)
        EXPECT_EQ(watcher->Removed, std::vector<tKovBaseProperty *>{targets[1]});
}

// A model class that checks itself and then its children, as model classes do.
class tCheckedBlock : public tKovCompoundProperty {
public:
    using tKovCompoundProperty::tKovCompoundProperty;
    // Adds to the counters it is given and does not reset them, so a block's count joins those of
    // its owner and siblings. The error list is used unchecked and must not be null.
    void CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors) override
    {
        ++pErrorCount;
        pErrors->Add(es_Error, 0, PropertyName() + QStringLiteral(" is wrong"));
        Children()->CheckErrors(pErrorCount, pWarningCount, pHintCount, pErrors);
    }
};

// Outer holds Plain and Inner, and Plain holds Hidden. Three blocks would each report an error,
// but only those reached by forwarding do.
class tCheckedDocument : public tKovFileProperty {
public:
    tCheckedDocument() : tKovFileProperty(QStringLiteral("Checked"))
    {
        auto *outer = NewChild<tCheckedBlock>(QStringLiteral("Outer"), this);
        auto *plain = NewChild<tKovCompoundProperty>(QStringLiteral("Plain"), outer);
        NewChild<tCheckedBlock>(QStringLiteral("Hidden"), plain); // a plain compound does not pass it on
        NewChild<tCheckedBlock>(QStringLiteral("Inner"), outer);
    }
    void CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors) override
    {
        // The base call comes first because it restarts the counters and empties the error list;
        // made after the children, it would wipe what they reported.
        tKovFileProperty::CheckErrors(pErrorCount, pWarningCount, pHintCount, pErrors);
        // The document's own list is passed on in place of pErrors, which may be null as in the
        // test below.
        Children()->CheckErrors(pErrorCount, pWarningCount, pHintCount, ErrorList());
    }
};

TEST(PropertyChecks, EachCheckRunsOnceWhereTheModelForwardsIt)
{
    auto doc = NewRoot<tCheckedDocument>();
    doc->AddError(0, 0, QStringLiteral("left over"));
    // Values other than 0 show that the counters restart: the 2 below is Outer and Inner alone,
    // without the 5 and without Hidden. The left over error is gone as well.
    int errors = 5, warnings = 5, hints = 5;
    doc->CheckErrors(errors, warnings, hints, nullptr);
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(hints, 0);
    ASSERT_EQ(doc->ErrorList()->Count(), 2);
    EXPECT_EQ(doc->ErrorList()->GetError(0)->ErrorText(), QStringLiteral("Outer is wrong"));
    EXPECT_EQ(doc->ErrorList()->GetError(1)->ErrorText(), QStringLiteral("Inner is wrong"));
}

// ---------------------------------------------------------------------------------
// Structural changes

class ChildList : public PropertyTree {
protected:
    // The base set-up has to run first, as the block needs its document. Creating the block and
    // its five children is recorded too; clearing those records lets UndoSince(0) undo only what
    // the test does, not the children themselves.
    void SetUp() override
    {
        PropertyTree::SetUp();
        block = NewChild<tKovCompoundProperty>(QStringLiteral("Block"), doc.get());
        for (int i = 0; i < 5; ++i)
            kids.push_back(NewChild<tKovSimpleProperty>(QStringLiteral("C%1").arg(i), block));
        recorder->UndoRecords.clear();
    }
    // Gives the children as they stand now; comparing it with kids checks both the order and that
    // they are the very same objects.
    std::vector<tKovBaseProperty *> Order() const
    {
        std::vector<tKovBaseProperty *> order;
        for (int i = 0; i < block->Children()->Count(); ++i)
            order.push_back(block->Children()->GetItem(i));
        return order;
    }
    tKovCompoundProperty *block = nullptr;
    std::vector<tKovBaseProperty *> kids;
};

TEST_F(ChildList, DeleteTwoAndOneUndoRestoresTheSameObjectsInPlace)
{
    block->Delete(2, undoDelete2);
    block->Delete(3, undoDelete2); // C4 (now at 3)
    EXPECT_EQ(Order(), (std::vector<tKovBaseProperty *>{kids[0], kids[1], kids[3]}));
    EXPECT_EQ(block->Children()->DeletedCount(), 2);
    ASSERT_EQ(recorder->UndoRecords.size(), 2u);
    EXPECT_EQ(recorder->UndoRecords[0], (Record{block, undoDelete2, QStringLiteral("2")}));

    // Newest first matters: C4 goes back to 3, giving C0 C1 C3 C4, then C2 to 2. The other way
    // round, C4 at 3 would land before C3.
    recorder->UndoSince(0);
    EXPECT_EQ(Order(), kids);
    EXPECT_EQ(block->Children()->DeletedCount(), 0);
    recorder->RedoAll();
    EXPECT_EQ(Order(), (std::vector<tKovBaseProperty *>{kids[0], kids[1], kids[3]}));
}

TEST_F(ChildList, MoveAndSwapAreUndoneAndKeepTheActiveObject)
{
    block->SetActiveChild(1);
    // The swap gives C0 C4 C2 C3 C1, and the active index follows C1 from 1 to 4.
    block->Swap(1, 4);
    EXPECT_EQ(block->ActiveChild(), 4);
    EXPECT_TRUE(kids[1]->IamActiveChild());
    // Takes C0 out and puts it in at 3. Only the positions 0 to 3 shift, so C1 stays at 4 and the
    // unchanged active index still points to it.
    block->Move(0, 3);
    EXPECT_EQ(Order(), (std::vector<tKovBaseProperty *>{kids[4], kids[2], kids[3], kids[0], kids[1]}));
    EXPECT_EQ(block->ActiveChild(), 4); // a move does not adjust the active index
    recorder->UndoSince(0);
    EXPECT_EQ(Order(), kids);
}

TEST_F(ChildList, ClearAndSortCanBeUndoneWithTheSameObjects)
{
    // Sorts downwards by name, so that C4 comes first and the order is sure to change.
    block->Children()->Sort([](const tKovBaseProperty *a, const tKovBaseProperty *b) {
        return a->PropertyName() > b->PropertyName();
    });
    EXPECT_EQ(Order().front(), kids[4]);
    // The cleared children are parked and not freed, which is why the undo can bring back the same
    // pointers.
    block->Children()->Clear();
    EXPECT_EQ(block->Count(), 0);
    block->Delete(0, undoDelete2); // nothing there: nothing happens
    // Undoes the clear and then the sort. The deletion in the empty block must have left no
    // record, or it would be replayed here as well.
    recorder->UndoSince(0);
    EXPECT_EQ(Order(), kids);
    recorder->RedoAll();
    EXPECT_EQ(block->Count(), 0);
}

TEST_F(ChildList, ActiveChildIsClampedAndHeldBackDuringUndo)
{
    // A position past the end becomes the last one, 4 of the five children; -1 is kept and means
    // that no child is active.
    block->SetActiveChild(7);
    EXPECT_EQ(block->ActiveChild(), 4);
    block->SetActiveChild(-1);
    EXPECT_EQ(block->ActiveChild(), -1);

    // During an undo the children may not be back yet, so the wish for 2 is only kept. Clearing
    // the state applies it.
    doc->SetAmUndoing(true);
    block->SetActiveChild(2);
    EXPECT_EQ(block->ActiveChild(), -1);
    doc->SetAmUndoing(false);
    EXPECT_EQ(block->ActiveChild(), 2);

    // Remove gives back the old position and hands the object to the caller: it is not parked, so
    // the test has to free it. As it was the active child, none is active afterwards.
    const int removed = block->Children()->Remove(kids[2]);
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(block->ActiveChild(), -1);
    tKovBaseProperty::Free(kids[2]);
}

TEST_F(ChildList, AssignCopiesOnlyUnindexedChildrenByCaption)
{
    auto other = NewRoot<tTestDocument>();
    other->Name->SetValue(QStringLiteral("copied"));
    other->Port->SetValue(QStringLiteral("not copied"));
    other->Inner->Deep->X->SetValue(QStringLiteral("deep"));
    // Works down through the blocks to X. Port is left out because it has an index.
    doc->Assign(other.get(), true);
    EXPECT_EQ(doc->Name->Value(), QStringLiteral("copied"));
    EXPECT_EQ(doc->Port->Value(), QString());
    EXPECT_EQ(doc->Inner->Deep->X->Value(), QStringLiteral("deep"));
}

TEST_F(ChildList, ClearUndoListRefusesDuringUndoAndFreesParkedChildren)
{
    block->Delete(0, undoDelete2);
    doc->SetAmUndoing(true);
    // An undo may still need the parked children, so letting them go is refused while one runs.
    EXPECT_THROW(block->Children()->ClearUndoList(true), EKovError);
    doc->SetAmUndoing(false);
    block->Children()->ClearUndoList(true);
    EXPECT_EQ(block->Children()->DeletedCount(), 0);
    // The clearing is itself recorded on the block, with no text.
    EXPECT_EQ(recorder->UndoRecords.back(), (Record{block, undoClearUndoList, QString()}));
}

TEST_F(ChildList, ObjectArrayMaxShrinkIsOneUndoStepThatBringsItemsBack)
{
    tTestEntries *entries = doc->Entries;
    entries->SetMax(4);
    std::vector<tKovBaseProperty *> items;
    for (int i = 0; i <= 4; ++i)
        items.push_back(entries->GetItem(i));
    // Marks the end of the records made by growing the array, so that the undo below takes back
    // only the shrinking.
    const size_t mark = recorder->UndoRecords.size();
    entries->SetMax(1);
    EXPECT_EQ(entries->Children()->Count(), 2);
    std::vector<QString> deleted;
    // Picks out the deletions, as the step may hold records of other kinds too. They run from the
    // end, 4, 3, 2, so that no index still to be deleted shifts.
    for (size_t i = mark; i < recorder->UndoRecords.size(); ++i)
        if (recorder->UndoRecords[i].Action == undoDelete2)
            deleted.push_back(recorder->UndoRecords[i].Text);
    EXPECT_EQ(deleted, (std::vector<QString>{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2")}));
    recorder->UndoSince(mark);
    // Checked as an assertion because the loop below reads items up to index 4.
    ASSERT_EQ(entries->Max(), 4);
    for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(entries->GetItem(i), items[size_t(i)]);
        EXPECT_EQ(entries->GetItem(i)->Index(), QString::number(i));
    }
}

TEST_F(ChildList, DeletingAnArrayItemRenumbers)
{
    doc->Entries->SetMax(3);
    // Entries 0 to 3 lose the second one, so Max drops from 3 to 2 and the former 2 and 3 are
    // renumbered to 1 and 2, with no gap left.
    doc->Entries->Delete(1);
    EXPECT_EQ(doc->Entries->Max(), 2);
    for (int i = 0; i <= 2; ++i)
        EXPECT_EQ(doc->Entries->GetItem(i)->Index(), QString::number(i));
}

} // namespace
