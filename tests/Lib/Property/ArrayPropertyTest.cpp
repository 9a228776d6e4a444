// Arrays and object arrays: Max against the children after a read, lines that a typed
// array cannot take, inserting with its undo, the order of a Max change's events, and the
// two array kinds behaving alike.
#include "Lib/Property/EnumMap.h"
#include "Lib/Property/UndoRedo.h"
#include "TestModel.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

using TestSupport::Joined;
using TestSupport::Lines;

namespace {

// A document with both array kinds side by side, so one text can put the same lines to each. The
// simple property serves to show that reading went on after the arrays.
class tArrayDocument : public tKovFileProperty {
public:
    tArrayDocument() : tKovFileProperty(QStringLiteral("Test"))
    {
        Values = NewChild<tKovArrayProperty>(QStringLiteral("Values"), this);
        Entries = NewChild<tTestEntries>(QStringLiteral("Entries"), this);
        Name = NewChild<tKovSimpleProperty>(QStringLiteral("Name"), this);
    }
    tKovArrayProperty *Values;
    tTestEntries *Entries;
    tKovSimpleProperty *Name;
};

// The texts keep the order of the error list, so a test can compare number, order and wording at
// once.
QStringList ErrorTexts(tKovFileProperty *pDocument)
{
    QStringList texts;
    for (int i = 0; i < pDocument->ErrorList()->Count(); ++i)
        texts.append(pDocument->ErrorList()->GetError(i)->ErrorText());
    return texts;
}

// What is written reads back into the same arrays, and the text no longer changes.
void ExpectStableRoundTrip(tArrayDocument *pDocument)
{
    QStringList written = pDocument->WriteToLines();
    // Two rounds, because the first text may still change: round 0 reads the document's text and
    // writes it anew, and round 1 must write exactly what it read. Each round reads into a fresh
    // document, so nothing left from the round before can hide a loss.
    for (int generation = 0; generation < 2; ++generation) {
        auto copy = NewRoot<tArrayDocument>();
        copy->ReadLines(written);
        EXPECT_EQ(copy->ErrorList()->Count(), 0) << Joined(written).toStdString();
        EXPECT_EQ(copy->Values->Max(), pDocument->Values->Max());
        EXPECT_EQ(copy->Entries->Max(), pDocument->Entries->Max());
        const QStringList again = copy->WriteToLines();
        if (generation == 1) {
            EXPECT_EQ(again, written);
        }
        written = again;
    }
}

// ---------------------------------------------------------------------------------
// Max agrees with the children after a read

struct MaxCase {
    // Becomes the test's name through the generator below, so it must be unique and hold only
    // letters, digits and underscores.
    const char *name;
    const char *body; // the lines between the document's first and last line
    // The highest index expected after the read, -1 for an array that stays empty.
    int valuesMax;
    int entriesMax;
    // The complete list in the order reported; an error not named here fails the case.
    std::vector<const char *> errors;
};

class ArrayRead : public ::testing::TestWithParam<MaxCase> {};

// Whatever a Max line says, the array must end with Max one below its number of children and with
// the children numbered from 0 without gaps.
TEST_P(ArrayRead, MaxAgreesWithTheChildrenAndTheTextIsStable)
{
    const MaxCase &c = GetParam();
    auto doc = NewRoot<tArrayDocument>();
    doc->ReadLines(Lines(QStringLiteral("File Test\n") + QString::fromUtf8(c.body) + QStringLiteral("End File\n")));
    QStringList expected;
    for (const char *text : c.errors)
        expected.append(QString::fromUtf8(text));
    EXPECT_EQ(ErrorTexts(doc.get()), expected);
    EXPECT_EQ(doc->Values->Max(), c.valuesMax);
    EXPECT_EQ(doc->Values->Count(), c.valuesMax + 1);
    EXPECT_EQ(doc->Entries->Max(), c.entriesMax);
    EXPECT_EQ(doc->Entries->Count(), c.entriesMax + 1);
    // Checked apart from the count, since an item keeps its index as text: Item( 5 ) read after
    // Item( 0 ) must become "1".
    for (int i = 0; i < doc->Entries->Count(); ++i)
        EXPECT_EQ(doc->Entries->GetItem(i)->Index(), QString::number(i));
    // The last line of each body; it is lost if an array's reading stops too early or runs past
    // its end.
    EXPECT_EQ(doc->Name->Value(), QStringLiteral("after"));
    ExpectStableRoundTrip(doc.get());

    // The next change of the count keeps what was read.
    doc->Entries->SetMax(doc->Entries->Max() + 1);
    // Growing by one must add exactly one child. If Max had disagreed with the children, this step
    // would add too many or drop some.
    EXPECT_EQ(doc->Entries->Count(), c.entriesMax + 2);
}

// An unusable Max ("abc", -5) gives one error per array, and the items that follow decide: two
// items make Max 1. An item beyond Max is appended, so items 0 and 5 also end at Max 1. Of several
// Max lines the last one counts: 10, -1, 10, 1 leaves 1. Max = -1 is a valid way to say empty and
// gives no error. A stray object is skipped with everything nested in it and reported once;
// comments are passed over without an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrayRead,
    ::testing::Values(
        MaxCase{"MaxNotANumber",
                "  Array Values\n    Max = abc\n    Item( 0 ) = a\n    Item( 1 ) = b\n  End Array\n"
                "  ObjectArray Entries\n    Max = abc\n    Object Item( 0 )\n      Value = a\n    End Object\n"
                "    Object Item( 1 )\n    End Object\n  End ObjectArray\n  Name = after\n",
                1, 1, {"Syntax error", "Syntax error"}},
        MaxCase{"MaxNegative",
                "  Array Values\n    Max = -5\n    Item( 0 ) = a\n  End Array\n"
                "  ObjectArray Entries\n    Max = -5\n    Object Item( 0 )\n    End Object\n  End ObjectArray\n"
                "  Name = after\n",
                0, 0, {"Syntax error", "Syntax error"}},
        MaxCase{"ItemBeyondMax",
                "  ObjectArray Entries\n    Max = 0\n    Object Item( 0 )\n    End Object\n"
                "    Object Item( 5 )\n      Value = five\n    End Object\n  End ObjectArray\n  Name = after\n",
                -1, 1, {}},
        MaxCase{"CommentAmongTheSettings",
                "  ObjectArray Entries\n    // written by hand\n    Max = 0\n    Object Item( 0 )\n    End Object\n"
                "  End ObjectArray\n  Array Values\n    // a note\n    Max = 0\n    Item( 0 ) = a\n    // a note\n"
                "  End Array\n  Name = after\n",
                0, 0, {}},
        MaxCase{"OtherLinesInATypedArray",
                "  ObjectArray Entries\n    Max = 0\n    Object Item( 0 )\n      Value = a\n    End Object\n"
                "    Object Stray\n      Object Nested\n      End Object\n      X = 1\n    End Object\n"
                "    Foo = 3\n  End ObjectArray\n  Name = after\n",
                -1, 0, {"Unexpected \"Object Stray\"", "Unexpected \"Foo\""}},
        MaxCase{"LargeMaxThenSmall",
                "  ObjectArray Entries\n    Max = 10\n    Max = -1\n    Max = 10\n    Max = 1\n  End ObjectArray\n"
                "  Array Values\n    Max = 50\n    Max = 0\n  End Array\n  Name = after\n",
                0, 1, {}}),
    [](const ::testing::TestParamInfo<MaxCase> &info) { return std::string(info.param.name); });

TEST(ArrayReading, ItemsDroppedWhileReadingAreNotKeptForUndo)
{
    auto doc = NewRoot<tArrayDocument>();
    // Starts at -1, so the check below also fails when the handler never ran.
    int parkedSeen = -1;
    // Name stands after both arrays in the text, so this runs in the middle of the read, when
    // their items have already been dropped. A look after the read could miss items that were held
    // until then.
    doc->Name->SetOnChange([&](tKovBaseProperty *) {
        parkedSeen = doc->Entries->Children()->DeletedCount() + doc->Values->Children()->DeletedCount();
    });
    doc->ReadLines(Lines(QStringLiteral("File Test\n"
                                        "  ObjectArray Entries\n    Max = 10\n    Max = -1\n  End ObjectArray\n"
                                        "  Array Values\n    Max = 10\n    Max = 2\n  End Array\n"
                                        "  Name = read\nEnd File\n")));
    EXPECT_EQ(parkedSeen, 0);
    // Max = 2 leaves items 0 to 2 of the eleven that Max = 10 had made.
    EXPECT_EQ(doc->Values->Count(), 3);

    // Ten large arrays made and dropped again in one small file.
    QString text = QStringLiteral("File Test\n  Array Values\n");
    for (int i = 0; i < 10; ++i)
        text += QStringLiteral("    Max = 10000\n    Max = -1\n");
    doc->ReadLines(Lines(text + QStringLiteral("  End Array\nEnd File\n")));
    EXPECT_EQ(doc->Values->Count(), 0);
    EXPECT_EQ(doc->Values->Children()->DeletedCount(), 0);
    // Exactly ten: the Max = -1 lines add no error, and neither does the read before.
    EXPECT_EQ(doc->ErrorList()->Count(), 10); // each "Max = 10000" is above the limit
}

// A stray line inside a typed list's elements never reaches code that expects elements.
TEST(ArrayReading, AStrayLineInAMapListIsNotTakenForAnEntry)
{
    class tMapDocument : public tKovFileProperty {
    public:
        tMapDocument() : tKovFileProperty(QStringLiteral("Maps"))
        {
            States = NewChild<tKovEnumMapList>(QStringLiteral("Trigger States"), this);
        }
        tKovEnumMapList *States;
    };
    auto doc = NewRoot<tMapDocument>();
    // The text breaks off after the stray line, without any End line, so the list must also come
    // through an unfinished read.
    doc->ReadLines(Lines(QStringLiteral("File Maps\n ObjectList Trigger States\n  ObjectArray Trigger States\n"
                                        "   Max = 0\n   X\n")));
    // Max = 0 promises one entry. The X must neither count as a second one nor take the place of
    // the first.
    EXPECT_EQ(doc->States->ItemCount(), 1);
    EXPECT_NE(doc->States->GetMap(0), nullptr);
    // No check follows; it is enough that sorting, which works on the list's elements, gets
    // through.
    doc->States->Sort();
}

// Item i of pList as a T, as ItemAs gives it; a view of the whole list gives the same.
template <class T>
T *ItemOf(const tKovObjectList *pList, int i)
{
    // Also called with an index below 0 or past the end, where the item and the view must both
    // give nullptr.
    T *item = pList->ItemAs<T>(i);
    EXPECT_EQ(pList->ItemsAs<T>()[i], item) << i;
    return item;
}

// An object list gives its items as the class asked for: without a cast where the list is of
// that class, and only items of that class (or below it) where it is of another.
TEST(ObjectListItems, AreGivenAsTheClassAskedForAndOnlyWhenTheyAreOfIt)
{
    // Adds nothing to its base, so that only the class itself can tell the two kinds of entry
    // apart.
    class tNamedEntry : public tTestEntry {
    public:
        using tTestEntry::tTestEntry;
    };
    class tListDocument : public tKovFileProperty {
    public:
        tListDocument() : tKovFileProperty(QStringLiteral("Lists"))
        {
            // The last argument names the class of the list's elements, which AddNewChild then
            // makes.
            Entries = NewChild<tKovObjectList>(QStringLiteral("Entries"), this, &KovClassOf<tTestEntry>());
            Named = NewChild<tKovObjectList>(QStringLiteral("Named"), this, &KovClassOf<tNamedEntry>());
        }
        tKovObjectList *Entries;
        tKovObjectList *Named;
    };
    auto doc = NewRoot<tListDocument>();
    tKovBaseProperty *entry = doc->Entries->AddNewChild();
    tKovBaseProperty *named = doc->Named->AddNewChild();

    EXPECT_EQ(ItemOf<tTestEntry>(doc->Entries, 0), entry);
    EXPECT_EQ(ItemOf<tNamedEntry>(doc->Entries, 0), nullptr); // a plain entry is no named one
    EXPECT_EQ(ItemOf<tNamedEntry>(doc->Named, 0), named);
    // Asking for the base class succeeds, since a named entry is also a plain one; the other way
    // round gave nullptr above.
    EXPECT_EQ(ItemOf<tTestEntry>(doc->Named, 0), named);
    EXPECT_EQ(ItemOf<tKovSimpleProperty>(doc->Named, 0), nullptr);
    EXPECT_EQ(ItemOf<tTestEntry>(doc->Entries, 1), nullptr);
    EXPECT_EQ(ItemOf<tTestEntry>(doc->Entries, -1), nullptr);
    // The view counts the list's items, not the matching ones: its single item is a plain entry
    // and reads as nullptr, yet the count is 1.
    EXPECT_EQ(doc->Entries->ItemsAs<tNamedEntry>().Count(), 1);
}

// The active child chosen through an object list stays chosen when a later, unrelated
// change is undone: the element that growing the list made active is not brought back at
// the end of the undo, nor a request held back while its Max changed.
TEST(ArrayEditingUndo, AnUndoLeavesTheActiveChildrenAsChosen)
{
    class tListDocument : public tKovFileProperty {
    public:
        tListDocument() : tKovFileProperty(QStringLiteral("Lists"))
        {
            States = NewChild<tKovEnumMapList>(QStringLiteral("States"), this);
            Entries = NewChild<tTestEntries>(QStringLiteral("Entries"), this);
            Name = NewChild<tKovSimpleProperty>(QStringLiteral("Name"), this);
        }
        tKovEnumMapList *States;
        tTestEntries *Entries;
        tKovSimpleProperty *Name;
    };
    auto doc = NewRoot<tListDocument>();
    doc->States->SetMax(2);
    // Growing the list has just made an element active, so this choice replaces it. The undo below
    // must not bring that element back.
    doc->States->SetActiveChild(0);
    doc->Entries->SetMax(2);
    doc->Entries->SetActiveChild(1);
    const QStringList chosen = doc->WriteToLines();
    tUndoRedo undo;
    // Attached after the choices, so the change of Name is the one step there is to undo.
    undo.Attach(doc.get());
    doc->Name->SetValue(QStringLiteral("changed"));
    undo.Undo();
    EXPECT_EQ(doc->States->ActiveChild(), 0);
    // The list and the array inside it each report an active child, and the two must agree.
    EXPECT_EQ(doc->States->ChildArray()->ActiveChild(), 0);
    EXPECT_EQ(doc->Entries->ActiveChild(), 1);
    // Comparing the whole text also shows that Name has its old value again.
    EXPECT_EQ(doc->WriteToLines(), chosen);
}

// ---------------------------------------------------------------------------------
// Inserting, and the events of a Max change

class ArrayEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = NewRoot<tArrayDocument>();
        doc->Entries->SetMax(2);
        doc->Values->SetMax(2);
        for (int i = 0; i <= 2; ++i) {
            Entry(i)->Value->SetValue(QStringLiteral("e%1").arg(i));
            doc->Values->Children()->GetItem(i)->SetValue(QStringLiteral("v%1").arg(i));
        }
        // The document starts unchanged and the undo stack is attached last, so the tests can
        // count steps from zero and tell whose change made the document dirty.
        doc->SetIsDirty(false);
        undo.Attach(doc.get());
    }
    // The cast is unchecked: i must be an existing index.
    tTestEntry *Entry(int i) const { return static_cast<tTestEntry *>(doc->Entries->GetItem(i)); }
    // Index and value together, as in "1=e1", so that a child in the right place with a wrong
    // number shows as well.
    QStringList EntryValues() const
    {
        QStringList values;
        for (int i = 0; i < doc->Entries->Count(); ++i)
            values.append(Entry(i)->Index() + QLatin1Char('=') + Entry(i)->Value->Value());
        return values;
    }
    QStringList ValueTexts() const
    {
        QStringList values;
        for (int i = 0; i < doc->Values->Count(); ++i)
            values.append(doc->Values->Children()->GetItem(i)->Index() + QLatin1Char('=') +
                          doc->Values->Children()->GetItem(i)->Value());
        return values;
    }
    // Declared before the undo stack and therefore destroyed after it, so the stack does not
    // outlive the document it is attached to.
    tKovPtr<tArrayDocument> doc;
    tUndoRedo undo;
};

TEST_F(ArrayEditing, InsertIsOneStepThatOneUndoTakesBackWhole)
{
    std::vector<std::pair<int, int>> moves;
    // Inserting at 1 shifts e1 and e2 up by one. That must not be reported as moves, so the list
    // has to stay empty.
    doc->Entries->SetOnMoveChild([&](int pFrom, int pTo) { moves.emplace_back(pFrom, pTo); });
    doc->Entries->InsertNewChild(1);
    doc->Values->InsertNewChild(0);
    EXPECT_TRUE(moves.empty());
    // One step for each of the two insertions, although each also changes Max and renumbers the
    // children behind it.
    ASSERT_EQ(undo.UndoStack().Count(), 2);
    EXPECT_EQ(undo.UndoStack().At(0).UndoAction(), undoInsert2);
    // The step keeps the index inserted at.
    EXPECT_EQ(undo.UndoStack().At(0).UndoString(), QStringLiteral("1"));
    EXPECT_EQ(EntryValues(), (QStringList{"0=e0", "1=", "2=e1", "3=e2"}));
    EXPECT_EQ(doc->Entries->ActiveChild(), 1);
    // The kinds differ here: the object array makes the inserted child active, while the plain
    // array ends with none chosen.
    EXPECT_EQ(doc->Values->ActiveChild(), -1);
    tTestEntry *inserted = Entry(1);

    // Steps come back newest first: this one takes back the insertion into Values, the next the
    // one into Entries.
    undo.Undo();
    EXPECT_EQ(ValueTexts(), (QStringList{"0=v0", "1=v1", "2=v2"}));
    undo.Undo();
    EXPECT_EQ(EntryValues(), (QStringList{"0=e0", "1=e1", "2=e2"}));
    EXPECT_EQ(doc->Entries->Max(), 2);
    EXPECT_FALSE(undo.CanUndo());

    // The step undone last is redone first, so this repeats the insertion into Entries.
    undo.Redo();
    // The same object must return, not a new one like it; pointers held elsewhere and later steps
    // may depend on it.
    EXPECT_EQ(Entry(1), inserted);
    EXPECT_EQ(inserted->Count(), 1); // the element came back whole
    EXPECT_EQ(EntryValues(), (QStringList{"0=e0", "1=", "2=e1", "3=e2"}));
    EXPECT_EQ(doc->Entries->Max(), 3);
}

// Adding makes the child, fills it with its own property and raises Max. If these were separate
// steps, one undo would leave a half-built element.
TEST_F(ArrayEditing, AddingIsOneStepAndKeepsTheElementWhole)
{
    tKovBaseProperty *added = doc->Entries->AddNewChild();
    EXPECT_EQ(undo.UndoStack().Count(), 1);
    undo.Undo();
    EXPECT_EQ(doc->Entries->Count(), 3);
    undo.Redo();
    // An ASSERT, because the next line goes on to use the element.
    ASSERT_EQ(doc->Entries->GetItem(3), added);
    EXPECT_EQ(static_cast<tKovCompoundProperty *>(added)->Count(), 1);
}

TEST_F(ArrayEditing, MaxChangeReportsMaxBeforeCount)
{
    std::vector<std::string> events;
    doc->Entries->SetOnMaxChange([&](tKovBaseProperty *, int pMax) { events.push_back("max " + std::to_string(pMax)); });
    doc->Entries->SetOnCountChange(
        [&](tKovBaseProperty *, int pCount) { events.push_back("count " + std::to_string(pCount)); });
    doc->Entries->SetMax(4);
    // Each event comes once for the whole change, though SetMax(4) adds two children to the three
    // there were. Max comes first, with the index 4, then the count of 5.
    EXPECT_EQ(events, (std::vector<std::string>{"max 4", "count 5"}));
}

TEST_F(ArrayEditing, BothArrayKindsTreatMaxAndAddingAlike)
{
    for (tKovArrayBase *array : std::vector<tKovArrayBase *>{doc->Values, doc->Entries}) {
        SCOPED_TRACE(array->PropertyName().toStdString());
        array->SetMax(-1);
        doc->SetIsDirty(false);
        // Values below -1 are held at -1. The array is empty already, so nothing changes and the
        // document must not become dirty.
        array->SetMax(-5);
        EXPECT_EQ(array->Max(), -1);
        EXPECT_FALSE(doc->IsDirty());

        std::vector<int> maxes;
        array->SetOnMaxChange([&](tKovBaseProperty *, int pMax) { maxes.push_back(pMax); });
        // Counted here because emptying the array above is recorded too, and because both passes
        // of the loop share one undo stack.
        const int steps = undo.UndoStack().Count();
        array->SetMax(1);
        EXPECT_EQ(maxes, std::vector<int>{1});
        EXPECT_TRUE(array->IsDirty());
        // Cleared again, so that the next check shows what adding does and not what SetMax left
        // behind.
        doc->SetIsDirty(false);

        array->AddNewChild();
        EXPECT_TRUE(array->IsDirty());
        EXPECT_EQ(array->Max(), 2);
        EXPECT_EQ(array->ActiveChild(), 2);

        // One undo takes back the addition, the next the whole Max change.
        undo.Undo();
        EXPECT_EQ(array->Count(), 2);
        undo.Undo();
        EXPECT_EQ(array->Count(), 0);
        // Back at the count taken before, so SetMax and the addition were one step each.
        EXPECT_EQ(undo.UndoStack().Count(), steps);
        // The handler refers to a vector that ends with this pass, so it must go before the array
        // can change again.
        array->SetOnMaxChange({});
    }
}

// Undoing and redoing the paste of a large array gives back exactly what was there.
TEST_F(ArrayEditing, UndoOfALargePasteRestoresTheArray)
{
    const QStringList clip{QStringLiteral("Array Values"), QStringLiteral("  Max = 9999"), QStringLiteral("End Array")};
    std::vector<tKovBaseProperty *> before;
    for (int i = 0; i < doc->Values->Count(); ++i)
        before.push_back(doc->Values->Children()->GetItem(i));
    {
        // Joins all that the paste records into one step. The block ends the group before Undo is
        // called.
        tUndoGroup group(&undo);
        int line = 1;
        doc->Values->PasteFromClipboard(clip, line, nullptr);
    }
    EXPECT_EQ(doc->Values->Max(), 9999);
    undo.Undo();
    EXPECT_EQ(ValueTexts(), (QStringList{"0=v0", "1=v1", "2=v2"}));
    // Equal texts would not be enough: the children must be the very objects from before the
    // paste.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(doc->Values->Children()->GetItem(i), before[size_t(i)]);
    undo.Redo();
    ASSERT_EQ(doc->Values->Max(), 9999);
    // A sample of ten, from 0 to 9999 in steps of 1111, that takes in both ends.
    for (int i = 0; i <= 9999; i += 1111)
        EXPECT_EQ(doc->Values->Children()->GetItem(i)->Index(), QString::number(i));
}

} // namespace


TEST_F(ArrayEditing, UndoingAnAddDoesNotStandInForAnEarlierDeletedChild)
{
    tTestEntry *first = Entry(0);
    // Leaves e1 and e2 as items 0 and 1, with e0 kept for undo, so the child added next becomes
    // item 2.
    doc->Entries->Delete(0, undoDelete2);
    tKovBaseProperty *added = doc->Entries->AddNewChild();
    // Takes the added child out, so two removed children are now kept. The second undo must bring
    // back e0 and not the one removed last.
    undo.Undo();
    undo.Undo();
    EXPECT_EQ(Entry(0), first);
    EXPECT_EQ(EntryValues(), (QStringList{"0=e0", "1=e1", "2=e2"}));
    undo.Redo();
    undo.Redo();
    // Redone in the original order: the deletion first, then the addition, which puts the empty
    // child back at index 2.
    EXPECT_EQ(EntryValues(), (QStringList{"0=e1", "1=e2", "2="}));
    EXPECT_EQ(doc->Entries->GetItem(2), added);
}
