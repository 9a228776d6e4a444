// References: the line they are saved as, resolution after the whole document was read,
// the veto on deleting a target, and undo by position.
#include "Lib/Property/KovParse.h"
#include "Lib/Property/PointerProperty.h"
#include "TestModel.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Record = tTestRecorder::Record;

class tRefDocument : public tKovFileProperty {
public:
    tRefDocument() : tKovFileProperty(QStringLiteral("Refs"))
    {
        Zones = NewChild<tTestEntries>(QStringLiteral("Zones"), this);
        Holder = NewChild<tKovCompoundProperty>(QStringLiteral("Holder"), this);
        Ref = NewChild<tKovPointer>(QStringLiteral("Zone"), Holder, Zones->Children());
        Other = NewChild<tKovPointer>(QStringLiteral("Other"), QStringLiteral("2"), Holder, Zones->Children());
    }
    tTestEntries *Zones;
    tKovCompoundProperty *Holder;
    tKovPointer *Ref;
    tKovPointer *Other;
};

class Pointer : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = NewRoot<tRefDocument>();
        doc->Zones->SetMax(4);
        doc->SetIsDirty(false);
        recorder = std::make_unique<tTestRecorder>(doc.get());
    }
    tKovBaseProperty *Zone(int i) const { return doc->Zones->GetItem(i); }
    tKovPtr<tRefDocument> doc;
    std::unique_ptr<tTestRecorder> recorder;
};

TEST_F(Pointer, IsSavedAsTheTargetsNameAndResolvedAfterTheRead)
{
    doc->Ref->SetDestinationObject(Zone(3));
    QStringList line;
    doc->Ref->Save(line, false, 0);
    EXPECT_EQ(line, QStringList{QStringLiteral("Zone = Item( 3 )")});
    line.clear();
    doc->Other->CopyToClipboard(line, false, 0);
    EXPECT_TRUE(line.isEmpty()); // no target, no line
    doc->Other->SetDestinationObject(Zone(1));
    doc->Other->CopyToClipboard(line, false, 2);
    EXPECT_EQ(line, QStringList{QStringLiteral("  Other( 2 ) = Item( 1 )")});

    // The references come before their targets in this text: they resolve once all is read.
    auto read = NewRoot<tRefDocument>();
    EXPECT_TRUE(read->ReadLines(TestSupport::Lines(QStringLiteral("File Refs\n"
                                                                  "  Object Holder\n"
                                                                  "    Zone = Item( 3 )\n"
                                                                  "    Other( 2 ) = Item( 9 )\n"
                                                                  "  End Object\n"
                                                                  "  ObjectArray Zones\n"
                                                                  "    Max = 4\n"
                                                                  "  End ObjectArray\n"
                                                                  "End File\n"))));
    EXPECT_EQ(read->ErrorList()->Count(), 0);
    EXPECT_EQ(read->Ref->DestinationObject(), read->Zones->GetItem(3));
    EXPECT_EQ(read->Other->DestinationObject(), nullptr); // no such target
    EXPECT_FALSE(read->IsDirty());
    EXPECT_FALSE(read->Zones->GetItem(3)->CanDestroy());

    // Written back: the reference without target writes nothing.
    const QStringList written = read->WriteToLines();
    EXPECT_TRUE(written.contains(QStringLiteral("    Zone = Item( 3 )")));
    EXPECT_FALSE(written.filter(QStringLiteral("Other")).size());
}

TEST_F(Pointer, EachSaveNamesTheTargetAsItIsThen)
{
    // What the last save wrote is kept in the reference: a target that moved, or another
    // target, is written anew.
    const auto saved = [&] {
        QStringList line;
        doc->Ref->Save(line, false, 0);
        return line.value(0);
    };
    doc->Ref->SetDestinationObject(Zone(3));
    EXPECT_EQ(saved(), QStringLiteral("Zone = Item( 3 )"));
    for (const char *index : {"30", "4", "1", "13", "13"}) {
        Zone(3)->SetIndex(QString::fromLatin1(index));
        EXPECT_EQ(saved(), QStringLiteral("Zone = Item( %1 )").arg(QLatin1String(index)));
    }
    doc->Ref->SetDestinationObject(Zone(2));
    EXPECT_EQ(saved(), QStringLiteral("Zone = Item( 2 )"));
    for (tKovBaseProperty *target : {static_cast<tKovBaseProperty *>(doc->Zones), static_cast<tKovBaseProperty *>(doc->Holder)}) {
        doc->Ref->SetDestinationObject(target);
        EXPECT_EQ(saved(), QStringLiteral("Zone = ") + target->PropertyName());
    }
}

TEST_F(Pointer, TargetChangesRecordPositionsAndUndo)
{
    doc->Ref->SetDestinationObject(Zone(1));
    doc->Ref->SetDestinationObject(Zone(4));
    EXPECT_EQ(recorder->UndoRecords,
              (std::vector<Record>{{doc->Ref, undoPointer, "-1"}, {doc->Ref, undoPointer, "1"}}));
    EXPECT_EQ(recorder->Prepares, 0); // the records join whatever step is open
    EXPECT_TRUE(doc->IsDirty());

    doc->SetIsDirty(false);
    doc->Ref->SetDestinationObject(Zone(4));
    EXPECT_EQ(recorder->UndoRecords.size(), 2u);
    EXPECT_FALSE(doc->IsDirty());

    recorder->UndoSince(1);
    EXPECT_EQ(doc->Ref->DestinationObject(), Zone(1));
    EXPECT_EQ(recorder->RedoRecords, (std::vector<Record>{{doc->Ref, undoPointer, "4"}}));
    EXPECT_EQ(Zone(4)->InterestedParties().Count(), 0);
    EXPECT_EQ(Zone(1)->InterestedParties().Count(), 1);
    recorder->RedoAll();
    EXPECT_EQ(doc->Ref->DestinationObject(), Zone(4));
}

TEST_F(Pointer, AValidReferenceRefusesTheDeletionOfItsTarget)
{
    doc->Ref->SetDestinationObject(Zone(2));
    EXPECT_FALSE(Zone(2)->CanDestroy());
    EXPECT_FALSE(doc->Zones->CanDelete(2));
    EXPECT_TRUE(Zone(1)->CanDestroy());

    bool valid = true;
    doc->Ref->SetOnCheckPointerValid([&](tKovPointer *, bool &pValid) { pValid = pValid && valid; });
    valid = false;
    EXPECT_TRUE(doc->Zones->CanDelete(2));

    // The deletion empties the reference; undoing the step brings back both.
    tKovBaseProperty *target = Zone(2);
    const size_t before = recorder->UndoRecords.size();
    doc->Zones->Delete(2);
    EXPECT_EQ(doc->Ref->DestinationObject(), nullptr);
    ASSERT_EQ(recorder->UndoRecords.size(), before + 2);
    EXPECT_EQ(recorder->UndoRecords[before], (Record{doc->Ref, undoPointer, "2"})); // before the deletion
    EXPECT_EQ(recorder->UndoRecords[before + 1].Action, undoDelete2);

    recorder->UndoSince(before);
    EXPECT_EQ(Zone(2), target);
    EXPECT_EQ(doc->Ref->DestinationObject(), target);
    EXPECT_EQ(target->InterestedParties().Count(), 1);
}

TEST_F(Pointer, AFreedReferenceLeavesNothingBehind)
{
    doc->Ref->SetDestinationObject(Zone(0));
    doc->Other->SetDestinationObject(Zone(0));
    ASSERT_EQ(Zone(0)->InterestedParties().Count(), 2);

    // Deleting the reference itself (parked) lets the target go; undeleting links again.
    doc->Holder->Delete(0, undoDelete2);
    EXPECT_EQ(Zone(0)->InterestedParties().Count(), 1);
    doc->Holder->UnDelete(0, undoUndelete2);
    EXPECT_EQ(Zone(0)->InterestedParties().Count(), 2);

    tKovPointer *ref = doc->Ref;
    tKovBaseProperty::Free(ref);
    EXPECT_EQ(Zone(0)->InterestedParties().Count(), 1);
    tKovBaseProperty::Free(doc->Other);
    EXPECT_EQ(Zone(0)->InterestedParties().Count(), 0);
    EXPECT_TRUE(Zone(0)->CanDestroy());
    doc->Zones->Delete(0);
}

// A reference keeps the watch on its destination itself and may watch other objects as any
// object does: whichever goes first, no watcher list keeps a freed reference and no
// reference a freed target (builds that check memory see any use of a freed one).
TEST(PointerWatch, AReferenceAndWhatItWatchesMayGoInAnyOrder)
{
    struct tCase {
        const char *Name;
        std::function<void(tRefDocument &)> Run;
    };
    const auto zone = [](tRefDocument &pDoc, int pIndex) { return pDoc.Zones->GetItem(pIndex); };
    const tCase cases[] = {
        {"the reference first",
         [&](tRefDocument &pDoc) {
             pDoc.Ref->SetDestinationObject(zone(pDoc, 0));
             zone(pDoc, 1)->RegisterInterest(pDoc.Ref);
             tKovBaseProperty::Free(pDoc.Ref);
             EXPECT_EQ(zone(pDoc, 0)->InterestedParties().Count(), 0);
             EXPECT_EQ(zone(pDoc, 1)->InterestedParties().Count(), 0);
         }},
        {"another watched object first",
         [&](tRefDocument &pDoc) {
             pDoc.Ref->SetDestinationObject(zone(pDoc, 0));
             zone(pDoc, 1)->RegisterInterest(pDoc.Ref);
             tKovBaseProperty::Free(zone(pDoc, 1));
             EXPECT_EQ(pDoc.Ref->DestinationObject(), zone(pDoc, 0));
             EXPECT_EQ(zone(pDoc, 0)->InterestedParties().Count(), 1);
             tKovBaseProperty::Free(pDoc.Ref);
             EXPECT_EQ(zone(pDoc, 0)->InterestedParties().Count(), 0);
         }},
        {"the destination first, then another one",
         [&](tRefDocument &pDoc) {
             pDoc.Ref->SetDestinationObject(zone(pDoc, 0));
             tKovBaseProperty::Free(zone(pDoc, 0));
             EXPECT_EQ(pDoc.Ref->DestinationObject(), nullptr);
             pDoc.Ref->SetDestinationObject(zone(pDoc, 1));
             EXPECT_EQ(zone(pDoc, 1)->InterestedParties().Count(), 1);
             tKovBaseProperty::Free(pDoc.Ref);
             EXPECT_EQ(zone(pDoc, 1)->InterestedParties().Count(), 0);
         }},
        {"registered again while the destination has other watchers",
         [&](tRefDocument &pDoc) {
             pDoc.Ref->SetDestinationObject(zone(pDoc, 0));
             pDoc.Other->SetDestinationObject(zone(pDoc, 0));
             zone(pDoc, 0)->RegisterInterest(pDoc.Ref);
             pDoc.Ref->SetDestinationObject(zone(pDoc, 0));
             EXPECT_EQ(zone(pDoc, 0)->InterestedParties().Count(), 2);
             tKovBaseProperty::Free(pDoc.Ref);
             EXPECT_EQ(zone(pDoc, 0)->InterestedParties().Count(), 1);
         }},
        {"the destination in the reference's own place, another object in the side block",
         [&](tRefDocument &pDoc) {
             pDoc.Ref->SetDestinationObject(zone(pDoc, 0));
             zone(pDoc, 1)->RegisterInterest(pDoc.Ref);
             // Asked again from either side, each registration stays one.
             zone(pDoc, 0)->RegisterInterest(pDoc.Ref);
             zone(pDoc, 1)->RegisterInterest(pDoc.Ref);
             EXPECT_EQ(zone(pDoc, 0)->InterestedParties().Count(), 1);
             EXPECT_EQ(zone(pDoc, 1)->InterestedParties().Count(), 1);
             // The destination goes; the next one takes the freed place.
             tKovBaseProperty::Free(zone(pDoc, 0));
             EXPECT_EQ(zone(pDoc, 0)->InterestedParties().Count(), 1); // the former zone 1
             pDoc.Ref->SetDestinationObject(zone(pDoc, 1));
             EXPECT_EQ(zone(pDoc, 1)->InterestedParties().Count(), 1);
             // The object it watched already becomes the destination: still one registration.
             pDoc.Ref->SetDestinationObject(zone(pDoc, 0));
             EXPECT_EQ(zone(pDoc, 0)->InterestedParties().Count(), 1);
             EXPECT_EQ(zone(pDoc, 1)->InterestedParties().Count(), 0);
             tKovBaseProperty::Free(pDoc.Ref);
             EXPECT_EQ(zone(pDoc, 0)->InterestedParties().Count(), 0);
             EXPECT_EQ(zone(pDoc, 1)->InterestedParties().Count(), 0);
         }},
        {"the object in the side block is the destination, the place another's",
         [&](tRefDocument &pDoc) {
             zone(pDoc, 1)->RegisterInterest(pDoc.Ref);
             pDoc.Ref->SetDestinationObject(zone(pDoc, 0));
             pDoc.Ref->SetDestinationObject(zone(pDoc, 2));
             EXPECT_EQ(zone(pDoc, 0)->InterestedParties().Count(), 0);
             tKovBaseProperty::Free(zone(pDoc, 1));
             EXPECT_EQ(pDoc.Ref->DestinationObject(), zone(pDoc, 1)); // the former zone 2
             EXPECT_FALSE(zone(pDoc, 1)->CanDestroy());
             tKovBaseProperty::Free(zone(pDoc, 1));
             EXPECT_EQ(pDoc.Ref->DestinationObject(), nullptr);
             EXPECT_EQ(zone(pDoc, 0)->InterestedParties().Count(), 0);
         }},
        {"the destination is the reference's own block, freed with it",
         [&](tRefDocument &pDoc) {
             pDoc.Ref->SetDestinationObject(pDoc.Holder);
             tKovBaseProperty::Free(pDoc.Holder);
         }},
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto doc = NewRoot<tRefDocument>();
        doc->Zones->SetMax(3);
        c.Run(*doc);
    }
}

// A reference that notes whether the target it is told about still lists it.
class tTellingPointer : public tKovPointer {
public:
    using tKovPointer::tKovPointer;
    void InterestRemoved(tKovBaseProperty *pKovObject) override
    {
        tKovPointer::InterestRemoved(pKovObject);
        ListedAfterwards.push_back(pKovObject->InterestedParties().IndexOf(this) >= 0);
    }
    std::vector<bool> ListedAfterwards;
};

// A target that is freed tells its watchers from the last; a reference lets go at once, so
// that the target need not visit it again as it goes (a node of a site has thousands), while
// a watcher that keeps its registration is still told once and forgotten.
TEST_F(Pointer, AFreedTargetIsLetGoOfByEachReferenceAsItTellsIt)
{
    auto *first = NewChild<tTellingPointer>(QStringLiteral("First"), doc->Holder, doc->Zones->Children());
    auto *last = NewChild<tTellingPointer>(QStringLiteral("Last"), doc->Holder, doc->Zones->Children());
    first->SetDestinationObject(Zone(2));
    doc->Ref->SetDestinationObject(Zone(2));
    last->SetDestinationObject(Zone(2));
    doc->Other->SetDestinationObject(Zone(3));
    Zone(2)->RegisterInterest(doc->Other); // watches a second object, and keeps it
    ASSERT_EQ(Zone(2)->InterestedParties().Count(), 4);

    tKovBaseProperty::Free(Zone(2));
    EXPECT_EQ(first->ListedAfterwards, std::vector<bool>{false});
    EXPECT_EQ(last->ListedAfterwards, std::vector<bool>{false});
    for (tKovPointer *pointer : {static_cast<tKovPointer *>(first), doc->Ref, static_cast<tKovPointer *>(last)})
        EXPECT_EQ(pointer->DestinationObject(), nullptr);
    EXPECT_EQ(doc->Other->DestinationObject(), Zone(2)); // the former zone 3
    EXPECT_EQ(Zone(2)->InterestedParties().Count(), 1);

    // Each may take a new target and go in any order.
    first->SetDestinationObject(Zone(0));
    tKovBaseProperty::Free(doc->Other);
    tKovBaseProperty::Free(first);
    EXPECT_EQ(Zone(0)->InterestedParties().Count(), 0);
    EXPECT_EQ(Zone(2)->InterestedParties().Count(), 0);
}

TEST_F(Pointer, ATargetFreedWhileTheReferenceIsParkedIsDropped)
{
    doc->Ref->SetDestinationObject(Zone(4));
    doc->Holder->Delete(0, undoDelete2);
    doc->Zones->Delete(4);
    doc->Zones->Children()->DiscardParked(); // the target is freed
    doc->Holder->UnDelete(0, undoUndelete2);
    EXPECT_EQ(doc->Ref->DestinationObject(), nullptr);
}

TEST_F(Pointer, PasteResolvesWithARecord)
{
    doc->Ref->SetDestinationObject(Zone(3));
    QStringList clip;
    doc->Ref->CopyToClipboard(clip, false, 0);
    int line = 0;
    QString name, index, value, comment;
    ASSERT_TRUE(ParsePropertyLine(clip.first(), name, index, value, comment));
    doc->Other->SetValue(value);
    ++line;
    EXPECT_TRUE(doc->Other->PasteFromClipboard(clip, line, nullptr));
    const size_t before = recorder->UndoRecords.size();
    doc->ExecuteAfterLoadActions();
    EXPECT_EQ(doc->Other->DestinationObject(), Zone(3));
    ASSERT_EQ(recorder->UndoRecords.size(), before + 1);
    EXPECT_EQ(recorder->UndoRecords.back(), (Record{doc->Other, undoPointer, "-1"}));
}

// An entry that needs every reference of the read found: it registers again while the pass
// runs, and runs once more after the entries registered before it.
class tLateEntry : public tKovCompoundProperty {
public:
    using tKovCompoundProperty::tKovCompoundProperty;
    void AfterLoad() override
    {
        ++Runs;
        if (Runs == 1) {
            OwnerFile()->RegisterAfterLoadEntry(this);
            return;
        }
        Seen = Ref->DestinationObject();
    }
    tKovPointer *Ref = nullptr;
    int Runs = 0;
    tKovBaseProperty *Seen = nullptr;
};

TEST_F(Pointer, AnEntryRegisteredWhileThePassRunsRunsAfterTheEntriesBeforeIt)
{
    auto *late = NewChild<tLateEntry>(QStringLiteral("Late"), doc->Holder);
    late->Ref = doc->Ref;
    doc->RegisterAfterLoadEntry(late);
    doc->Ref->SetValue(QStringLiteral("Item( 3 )"));
    doc->RegisterAfterLoadEntry(doc->Ref); // a reference read after the entry
    doc->ExecuteAfterLoadActions();
    EXPECT_EQ(late->Runs, 2);
    EXPECT_EQ(late->Seen, Zone(3)) << "the reference was found first";
    EXPECT_TRUE(doc->AfterLoadEntries().empty());
}

// An entry that frees another entry of the same pass (a read's end taking away what it found
// no place for): the freed one is passed over, never called.
class tFreeingEntry : public tKovCompoundProperty {
public:
    using tKovCompoundProperty::tKovCompoundProperty;
    void AfterLoad() override
    {
        ++Runs;
        if (Victim)
            tKovBaseProperty::Free(std::exchange(Victim, nullptr));
    }
    tKovBaseProperty *Victim = nullptr;
    int Runs = 0;
};

TEST_F(Pointer, AnEntryFreedByOneBeforeItInThePassIsPassedOver)
{
    auto *freeing = NewChild<tFreeingEntry>(QStringLiteral("Freeing"), doc->Holder);
    auto *freed = NewChild<tFreeingEntry>(QStringLiteral("Freed"), doc->Holder);
    auto *after = NewChild<tFreeingEntry>(QStringLiteral("After"), doc->Holder);
    freeing->Victim = freed;
    doc->RegisterAfterLoadEntry(freeing);
    doc->RegisterAfterLoadEntry(freed);
    doc->RegisterAfterLoadEntry(after);
    doc->ExecuteAfterLoadActions();
    EXPECT_EQ(freeing->Runs, 1);
    EXPECT_EQ(after->Runs, 1);
    EXPECT_TRUE(doc->AfterLoadEntries().empty());
    EXPECT_FALSE(tKovFileProperty::AfterLoadEntriesWaiting());
}

} // namespace
