// The undo manager on a document: steps, grouping, replay order, the redo history and what
// an exception during a change or a replay leaves behind.
#include "Lib/Property/UndoRedo.h"
#include "Platform/KovError.h"
#include "TestModel.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Counts the completion calls that reach it from the objects below.
class tCountingBlock : public tKovCompoundProperty {
public:
    using tKovCompoundProperty::tKovCompoundProperty;
    void OnCompleteUndo() override
    {
        ++CompletedUndos;
        tKovCompoundProperty::OnCompleteUndo();
    }
    void OnCompleteRedo() override
    {
        ++CompletedRedos;
        tKovCompoundProperty::OnCompleteRedo();
    }
    int CompletedUndos = 0;
    int CompletedRedos = 0;
};

// Counts the completions of a replayed step that enter it; with AwaitsReplays a replayed
// change below it makes it wait for the step's end (as a grid that catches up then does).
class tCompletedBlock : public tKovCompoundProperty {
public:
    using tKovCompoundProperty::tKovCompoundProperty;
    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override
    {
        if (AwaitsReplays && (AmUndoing() || AmRedoing()))
            AwaitUndoCompletion();
        tKovCompoundProperty::NotifyChange(pChangedObject, pUndoing, pRedoing);
    }
    void CompleteUndoing() override
    {
        ++Entered;
        tKovCompoundProperty::CompleteUndoing();
    }
    void CompleteRedoing() override
    {
        ++Entered;
        tKovCompoundProperty::CompleteRedoing();
    }
    int Entered = 0;
    bool AwaitsReplays = false;
};

// A value whose replay goes wrong: while undone it records an undo record (where it had
// to record a redo record), and its redo raises.
class tFaultyValue : public tKovSimpleProperty {
public:
    using tKovSimpleProperty::tKovSimpleProperty;
    void Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString) override
    {
        ExecuteUndoableAction(this, undoValue, pUndoString);
    }
    void Redo(tKovFileUndoAction, const QString &) override { throw EKovError(QStringLiteral("redo failed")); }
};

// A value that can be set without a record, as a save once wrote a tree entry's shown text.
class tSilentValue : public tKovSimpleProperty {
public:
    using tKovSimpleProperty::tKovSimpleProperty;
    using tKovBaseProperty::SetValueSilently;
};

class UndoManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = NewRoot<tTestDocument>();
        first = NewChild<tCountingBlock>(QStringLiteral("First"), doc.get());
        a = NewChild<tKovSimpleProperty>(QStringLiteral("A"), first);
        later = NewChild<tCountingBlock>(QStringLiteral("Later"), doc.get());
        b = NewChild<tKovSimpleProperty>(QStringLiteral("B"), later);
        c = NewChild<tKovSimpleProperty>(QStringLiteral("C"), later);
        doc->SetIsDirty(false);
        undo.Attach(doc.get());
        undo.SetOnUndoChange([this](bool p) { undoChanges.push_back(p); });
        undo.SetOnRedoChange([this](bool p) { redoChanges.push_back(p); });
        undoChanges.clear();
        redoChanges.clear();
    }

    // Nothing of a replay or a grouping may stay open.
    void ExpectNothingOpen() const
    {
        EXPECT_FALSE(undo.UndoActive());
        EXPECT_FALSE(undo.RedoActive());
        EXPECT_FALSE(undo.GroupUndoActive());
        EXPECT_FALSE(undo.GroupRedoActive());
        EXPECT_FALSE(doc->AmUndoing());
        EXPECT_FALSE(doc->AmRedoing());
    }

    int TopUndoStep() const { return undo.UndoCountStack().Peek().Count; }

    tKovPtr<tTestDocument> doc;
    tCountingBlock *first = nullptr;
    tCountingBlock *later = nullptr;
    tKovSimpleProperty *a = nullptr;
    tKovSimpleProperty *b = nullptr;
    tKovSimpleProperty *c = nullptr;
    tUndoRedo undo;
    std::vector<bool> undoChanges;
    std::vector<bool> redoChanges;
};

TEST_F(UndoManager, SingleChangeIsOneStepThatUndoesAndRedoes)
{
    EXPECT_EQ(undo.Undo(), -1); // nothing recorded yet
    EXPECT_EQ(undo.Redo(), -1);
    undo.SetTag(7);
    a->SetValue(QStringLiteral("x"));
    EXPECT_EQ(undoChanges, std::vector<bool>{true});
    ASSERT_EQ(undo.UndoCountStack().Count(), 1);
    EXPECT_EQ(TopUndoStep(), 1);

    EXPECT_EQ(undo.Undo(), 7);
    EXPECT_EQ(a->Value(), QString());
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_TRUE(undo.CanRedo());
    EXPECT_EQ(undoChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(first->CompletedUndos, 1);

    EXPECT_EQ(undo.Redo(), 7);
    EXPECT_EQ(a->Value(), QStringLiteral("x"));
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(first->CompletedRedos, 1);
    EXPECT_EQ(redoChanges.back(), false);
    ExpectNothingOpen();
}

TEST_F(UndoManager, GroupedChangesReplayNewestFirstAsOneStep)
{
    {
        tUndoGroup group(&undo);
        a->SetValue(QStringLiteral("1"));
        b->SetValue(QStringLiteral("2"));
        b->SetValue(QStringLiteral("3"));
    }
    ASSERT_EQ(undo.UndoCountStack().Count(), 1);
    EXPECT_EQ(TopUndoStep(), 3);

    undo.Undo();
    // Newest first: "3" goes back to "2" and then to "", never the other way round.
    EXPECT_EQ(b->Value(), QString());
    EXPECT_EQ(a->Value(), QString());
    // The completion goes to the object of the step's first record.
    EXPECT_EQ(first->CompletedUndos, 1);
    EXPECT_EQ(later->CompletedUndos, 0);
    ASSERT_EQ(undo.RedoCountStack().Count(), 1);
    EXPECT_EQ(undo.RedoCountStack().Peek().Count, 3);

    undo.Redo();
    EXPECT_EQ(a->Value(), QStringLiteral("1"));
    EXPECT_EQ(b->Value(), QStringLiteral("3"));
    EXPECT_EQ(TopUndoStep(), 3);

    // After a grouped redo the next change is a step of its own.
    c->SetValue(QStringLiteral("own"));
    EXPECT_EQ(undo.UndoCountStack().Count(), 2);
    EXPECT_EQ(TopUndoStep(), 1);
    ExpectNothingOpen();
}

TEST_F(UndoManager, EmptyStepsArePassedOver)
{
    a->SetValue(QStringLiteral("kept"));
    b->SetValue(QStringLiteral("undone"));
    { tUndoGroup nothing(&undo); }
    undo.PrepareUndoableActionTag(nullptr, undoValue, QString());
    undo.CompleteUndoableActionTag(nullptr, undoValue, QString());
    EXPECT_EQ(undo.UndoCountStack().Count(), 4);

    undo.Undo();
    EXPECT_EQ(b->Value(), QString());
    EXPECT_EQ(a->Value(), QStringLiteral("kept"));
    EXPECT_EQ(undo.UndoCountStack().Count(), 1);
}

TEST_F(UndoManager, NewChangeEndsTheRedoHistory)
{
    {
        tUndoGroup group(&undo);
        a->SetValue(QStringLiteral("1"));
        b->SetValue(QStringLiteral("1"));
    }
    {
        tUndoGroup group(&undo);
        a->SetValue(QStringLiteral("2"));
        c->SetValue(QStringLiteral("2"));
    }
    undo.Undo();
    undo.Undo();
    EXPECT_EQ(undo.RedoCountStack().Count(), 2);

    // One redo brings back only the step undone last (the first one made).
    undo.Redo();
    EXPECT_EQ(a->Value(), QStringLiteral("1"));
    EXPECT_EQ(b->Value(), QStringLiteral("1"));
    EXPECT_EQ(c->Value(), QString());
    EXPECT_TRUE(undo.CanRedo());

    redoChanges.clear();
    c->SetValue(QStringLiteral("new"));
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(redoChanges, std::vector<bool>{false});
    EXPECT_EQ(undo.Redo(), -1);
}

// A step whose changes all leave their values holding what they held changes nothing: it is
// taken out as it closes, and the redo history and the document's clean flag are those it
// found. A step that changes anything stays; so does a redo's step.
TEST_F(UndoManager, AStepThatChangesNothingLeavesNoStepAndKeepsTheRedoHistoryAndTheCleanFlag)
{
    a->SetValue(QStringLiteral("x"));
    undo.Undo();
    ASSERT_TRUE(undo.CanRedo());
    doc->SetIsDirty(false);
    undoChanges.clear();
    redoChanges.clear();
    {
        tUndoGroup group(&undo);
        a->SetValue(QStringLiteral("1"));
        b->SetValue(QStringLiteral("2"));
        b->SetValue(QString());
        a->SetValue(QString());
    }
    EXPECT_EQ(undo.UndoCountStack().Count(), 0);
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(undoChanges, (std::vector<bool>{true, false}));
    ASSERT_TRUE(undo.CanRedo());
    EXPECT_EQ(redoChanges.back(), true);
    EXPECT_FALSE(doc->IsDirty());
    EXPECT_EQ(undo.Redo(), 0);
    EXPECT_EQ(a->Value(), QStringLiteral("x"));

    {
        tUndoGroup group(&undo);
        b->SetValue(QStringLiteral("2"));
        a->SetValue(QString());
        b->SetValue(QString());
    }
    EXPECT_EQ(undo.UndoCountStack().Count(), 2);
    EXPECT_EQ(TopUndoStep(), 3);
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_TRUE(doc->IsDirty());
    ExpectNothingOpen();
}

// A capture whose changes leave every value as it found it (a memo emptied and given its lines
// again, as a set read back does) leaves the document's clean flag as it was.
TEST_F(UndoManager, ACaptureThatChangesNothingLeavesTheDocumentClean)
{
    doc->Notes->AssignFrom({QStringLiteral("one"), QStringLiteral("two")});
    doc->SetIsDirty(false);
    {
        tUndoCapture capture(doc.get());
        doc->Notes->Clear();
        doc->Notes->Add(QStringLiteral("one"));
        doc->Notes->Add(QStringLiteral("two"));
    }
    EXPECT_FALSE(doc->IsDirty());
    {
        tUndoCapture capture(doc.get());
        doc->Notes->Clear();
        doc->Notes->Add(QStringLiteral("one"));
    }
    EXPECT_TRUE(doc->IsDirty());
}

// A value set without a record since its step holds already what the undo gives back: the
// undone step still becomes a redo step, so two undos leave two redos, which give the steps
// back in their order.
TEST_F(UndoManager, AStepWhoseValueHoldsAlreadyStillBecomesARedoStep)
{
    auto *silent = NewChild<tSilentValue>(QStringLiteral("Silent"), first);
    undo.Clear();
    silent->SetValue(QStringLiteral("typed"));
    b->SetValue(QStringLiteral("switch"));
    silent->SetValueSilently(QString());
    undo.Undo();
    undo.Undo();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(undo.RedoCountStack().Count(), 2);
    EXPECT_EQ(b->Value(), QString());
    undo.Redo();
    EXPECT_EQ(b->Value(), QString()) << "the first redo gives the first step";
    undo.Redo();
    EXPECT_EQ(b->Value(), QStringLiteral("switch"));
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(undo.UndoCountStack().Count(), 2);
    ExpectNothingOpen();
}

TEST_F(UndoManager, DiscardedHistoryEmptiesTheManager)
{
    a->SetValue(QStringLiteral("1"));
    b->SetValue(QStringLiteral("2"));
    undo.Undo();
    undoChanges.clear();
    redoChanges.clear();
    doc->Children()->ClearUndoList(true); // records undoClearUndoList
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(undoChanges, std::vector<bool>{false});
    EXPECT_EQ(redoChanges, std::vector<bool>{false});
}

TEST_F(UndoManager, ExceptionDuringAChangeLeavesNoStepOpen)
{
    bool armed = false; // a new handler is called at once
    b->SetOnChange([&](tKovBaseProperty *) {
        if (armed)
            throw EKovError(QStringLiteral("refused"));
    });
    armed = true;
    EXPECT_THROW(b->SetValue(QStringLiteral("x")), EKovError);
    ExpectNothingOpen();
    a->SetValue(QStringLiteral("y"));
    EXPECT_EQ(undo.UndoCountStack().Count(), 2);
    EXPECT_EQ(TopUndoStep(), 1); // not joined to the failed change's step
}

TEST_F(UndoManager, ExceptionDuringUndoLeavesNothingOpenAndKeepsTheRestAsAStep)
{
    auto *faulty = NewChild<tFaultyValue>(QStringLiteral("Faulty"), doc.get());
    undo.Clear();
    {
        tUndoGroup group(&undo);
        a->SetValue(QStringLiteral("1"));
        faulty->SetValue(QStringLiteral("2"));
        b->SetValue(QStringLiteral("3"));
    }
    try {
        undo.Undo();
        FAIL() << "the faulty replay must raise";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Internal Error when undoing"));
    }
    ExpectNothingOpen();
    EXPECT_EQ(b->Value(), QString()); // replayed before the fault
    EXPECT_EQ(a->Value(), QStringLiteral("1"));
    // The record not reached is still a step; the replayed one is on the redo side.
    ASSERT_TRUE(undo.CanUndo());
    EXPECT_EQ(undo.UndoStack().Count(), 1);
    EXPECT_EQ(TopUndoStep(), 1);
    EXPECT_EQ(undo.RedoStack().Count(), undo.RedoCountStack().Peek().Count);
    undo.Undo();
    EXPECT_EQ(a->Value(), QString());
    ExpectNothingOpen();
}

TEST_F(UndoManager, ExceptionDuringRedoLeavesNothingOpen)
{
    auto *faulty = NewChild<tFaultyValue>(QStringLiteral("Faulty"), doc.get());
    undo.Clear();
    {
        tUndoGroup group(&undo);
        faulty->SetValue(QStringLiteral("1"));
        b->SetValue(QStringLiteral("2"));
    }
    // Undone by hand into one redo step (the faulty object cannot undo itself); b is the
    // newest redo record, so it is redone before the fault.
    undo.SetGroupRedoActive(true);
    doc->SetAmUndoing(true);
    faulty->SetValue(QString());
    b->SetValue(QString());
    doc->SetAmUndoing(false);
    undo.SetGroupRedoActive(false);
    ASSERT_EQ(undo.RedoCountStack().Peek().Count, 2);

    EXPECT_THROW(undo.Redo(), EKovError);
    ExpectNothingOpen();
    EXPECT_EQ(b->Value(), QStringLiteral("2"));
    EXPECT_EQ(later->CompletedRedos, 1); // the first record replayed is still completed
    a->SetValue(QStringLiteral("after"));
    EXPECT_EQ(TopUndoStep(), 1);
}

// The changes one edit sends (each key typed) are one step, which undoes to the value
// before the edit and redoes to the last; another target, the end of the edit, or anything
// entering the history in between starts a new step.
TEST_F(UndoManager, TheChangesOfOneEditAreOneStep)
{
    tUndoEditSteps edit;
    for (const char *typed : {"x", "xy", "xyz"})
        edit.Change(&undo, a, [&] { a->SetValue(QString::fromLatin1(typed)); });
    ASSERT_EQ(undo.UndoCountStack().Count(), 1);
    undo.Undo();
    EXPECT_EQ(a->Value(), QString());
    EXPECT_FALSE(undo.CanUndo());
    undo.Redo();
    EXPECT_EQ(a->Value(), QStringLiteral("xyz"));

    const auto steps = [this] { return undo.UndoCountStack().Count(); };
    edit.Change(&undo, a, [&] { a->SetValue(QStringLiteral("xyz!")); });
    EXPECT_EQ(steps(), 1) << "the history is as the edit left it";
    edit.Change(&undo, b, [&] { b->SetValue(QStringLiteral("b")); });
    EXPECT_EQ(steps(), 2) << "another target";
    edit.End();
    edit.Change(&undo, b, [&] { b->SetValue(QStringLiteral("bb")); });
    EXPECT_EQ(steps(), 3) << "after the end of the edit";
    c->SetValue(QStringLiteral("c"));
    edit.Change(&undo, b, [&] { b->SetValue(QStringLiteral("bbb")); });
    EXPECT_EQ(steps(), 5) << "another change came in between";
    edit.Change(&undo, b, [&] { b->SetValue(QStringLiteral("bbb")); });
    edit.Change(&undo, b, [&] { b->SetValue(QStringLiteral("bbbb")); });
    EXPECT_EQ(steps(), 5) << "an unchanged value records nothing and the edit goes on";
    undo.Undo();
    undo.Undo();
    edit.Change(&undo, b, [&] { b->SetValue(QStringLiteral("new")); });
    EXPECT_EQ(steps(), 4) << "after an undo the edit starts a new step";
    undo.Undo();
    EXPECT_EQ(b->Value(), QStringLiteral("bb"));
    EXPECT_EQ(c->Value(), QString());
    ExpectNothingOpen();
}

// A capture takes back what it made and changed, also the changes inside what it made (which
// it does not record), and leaves no mark behind: once it ends, an edit of an object it made
// is recorded in the document's history as any other.
TEST_F(UndoManager, ACaptureTakesBackWhatItMadeAndLeavesItsObjectsRecordedAfterwards)
{
    a->SetValue(QStringLiteral("before"));
    const int steps = undo.UndoCountStack().Count();
    auto entry = [this](int i) { return dynamic_cast<tTestEntry *>(doc->Entries->GetItem(i)); };
    {
        tUndoCapture capture(doc.get());
        doc->Entries->SetMax(1);
        entry(0)->Value->SetValue(QStringLiteral("inside"));
        entry(1)->Value->SetValue(QStringLiteral("inside"));
        doc->Entries->SetMax(0);
        a->SetValue(QStringLiteral("changed"));
        capture.TakeBack();
        EXPECT_EQ(doc->Entries->Count(), 0);
        EXPECT_EQ(a->Value(), QStringLiteral("before"));

        doc->Entries->SetMax(0);
        entry(0)->Value->SetValue(QStringLiteral("kept"));
    }
    EXPECT_EQ(undo.UndoCountStack().Count(), steps) << "the capture's changes stay out of the history";
    ASSERT_EQ(doc->Entries->Count(), 1);
    entry(0)->Value->SetValue(QStringLiteral("edited"));
    ASSERT_EQ(undo.UndoCountStack().Count(), steps + 1);
    undo.Undo();
    EXPECT_EQ(entry(0)->Value->Value(), QStringLiteral("kept"));
    ExpectNothingOpen();
}

// What a capture made goes unrecorded as far up as records travel: a block inside it that
// keeps a history of its own (a handler of records) still gets the changes below it, and the
// capture's step is as balanced as before.
TEST_F(UndoManager, ABlockWithItsOwnHistoryInsideWhatACaptureMadeStillRecords)
{
    const int steps = undo.UndoCountStack().Count();
    std::vector<QString> recorded;
    {
        tUndoCapture capture(doc.get());
        tTestInner *made = NewChild<tTestInner>(QStringLiteral("Made"), doc->Inner);
        made->Deep->SetOnUndoableAction(
            [&](tKovBaseProperty *pObject, tKovFileUndoAction pAction, const QString &pText) {
                if (pObject == made->Deep->X && pAction == undoValue)
                    recorded.push_back(pText);
            });
        made->Level->SetValue(QStringLiteral("unrecorded"));
        made->Deep->X->SetValue(QStringLiteral("one"));
        made->Deep->X->SetValue(QStringLiteral("two"));
        EXPECT_EQ(recorded, (std::vector<QString>{QString(), QStringLiteral("one")}));
        a->SetValue(QStringLiteral("changed"));
        capture.TakeBack();
        EXPECT_EQ(doc->Inner->Children()->Count(), 2) << "what it made is gone";
        EXPECT_EQ(a->Value(), QString());
    }
    EXPECT_EQ(undo.UndoCountStack().Count(), steps);
    ExpectNothingOpen();
}

// A capture started within another records what it changes in the objects the outer one
// made, so taking the inner one back restores them; the outer one still takes back whole.
TEST_F(UndoManager, ACaptureWithinAnotherTakesBackItsChangesInWhatTheOuterMade)
{
    auto entry = [this](int i) { return dynamic_cast<tTestEntry *>(doc->Entries->GetItem(i)); };
    tUndoCapture outer(doc.get());
    doc->Entries->SetMax(0);
    entry(0)->Value->SetValue(QStringLiteral("outer"));
    {
        tUndoCapture inner(doc.get());
        entry(0)->Value->SetValue(QStringLiteral("inner"));
        doc->Entries->SetMax(1);
        entry(1)->Value->SetValue(QStringLiteral("inner"));
        inner.TakeBack();
    }
    ASSERT_EQ(doc->Entries->Count(), 1);
    EXPECT_EQ(entry(0)->Value->Value(), QStringLiteral("outer"));
    entry(0)->Value->SetValue(QStringLiteral("outer again"));
    outer.TakeBack();
    EXPECT_EQ(doc->Entries->Count(), 0);
}

// The end of a replayed step goes only into the blocks that wait for it, however large the
// rest of the document: undo and redo alike.
TEST_F(UndoManager, TheEndOfAReplayEntersOnlyTheBlocksThatWaitForIt)
{
    auto *untouched = NewChild<tCompletedBlock>(QStringLiteral("Untouched"), later);
    auto *waiting = NewChild<tCompletedBlock>(QStringLiteral("Waiting"), doc.get());
    tKovSimpleProperty *p = NewChild<tKovSimpleProperty>(QStringLiteral("P"), waiting);
    waiting->AwaitsReplays = true;
    undo.Clear();
    for (tKovSimpleProperty *changed : {a, p}) {
        const bool waits = changed == p;
        SCOPED_TRACE(waits ? "a change below the waiting block" : "a change elsewhere");
        untouched->Entered = waiting->Entered = 0;
        {
            const tUndoGroup step(&undo);
            changed->SetValue(QStringLiteral("changed"));
        }
        undo.Undo();
        EXPECT_EQ(untouched->Entered, 0) << "undo";
        EXPECT_EQ(waiting->Entered, waits ? 1 : 0) << "undo";
        EXPECT_EQ(changed->Value(), QString());
        undo.Redo();
        EXPECT_EQ(untouched->Entered, 0) << "redo";
        EXPECT_EQ(waiting->Entered, waits ? 2 : 0) << "redo";
        EXPECT_EQ(changed->Value(), QStringLiteral("changed"));
        changed->SetValue(QString());
        undo.Clear();
        ExpectNothingOpen();
    }
}

} // namespace
