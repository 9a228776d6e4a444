/*
 * Checks how a list of reported problems words, counts, copies and drops its entries, and how it
 * keeps track of the objects they concern. Entries go in through the Add() overloads or AddCopy()
 * and are read back by index, while the counters per severity have to follow each change. Beside
 * the entries the list keeps ErrorObjects(), a register that takes an object once and is not
 * emptied by Clear(). Both sides must let go of an object when it is freed, which several tests
 * bring about on purpose.
 */
#include "Lib/Property/ErrorList.h"
#include "common/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <new>

namespace {

// One row of the table below. A line or position of 0 means there is none, and that part is left
// out of the text.
struct DetailCase {
    tErrorSeverity severity;
    int line;
    int pos;
    const char *expected;
};

class ErrorListDetail : public ::testing::TestWithParam<DetailCase> {};

TEST_P(ErrorListDetail, PadsTheHeadToEighteenCharacters)
{
    const DetailCase &c = GetParam();
    tErrorList list;
    list.Add(c.severity, c.line, c.pos, QStringLiteral("text"));
    EXPECT_EQ(list.GetError(0)->DetailedErrorText(), QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorListDetail,
    ::testing::Values(DetailCase{es_Error, 12, 0, "Error - Line 12:   text"},
                      DetailCase{es_Hint, 3, 7, "Hint - Line 3, 7:  text"},
                      DetailCase{es_Error, 0, 5, "Error - 5:         text"},
                      DetailCase{es_Default, 0, 0, "text"},
                      DetailCase{es_Warning, 0, 0, "Warning - text"},
                      DetailCase{es_Default, 123456, 98765, "Line 123456, 98765:text"}));

// A list of a document's problems shows every entry in one form: the severity word (an entry
// of none an error), the line where there is one, the text.
TEST(ErrorList, ListedTextIsOneFormForEverySeverity)
{
    tErrorList list;
    // The position 3 does not appear in the listed form, unlike in DetailedErrorText().
    list.Add(es_Default, 4210, 3, QStringLiteral("Unexpected \"x\""));
    list.Add(es_Error, 7, QStringLiteral("a"));
    list.Add(es_Warning, 123456, QStringLiteral("b"));
    list.Add(es_Hint, 0, QStringLiteral("c"));
    QStringList listed;
    for (int i = 0; i < list.Count(); ++i)
        listed.append(list.GetError(i)->ListedText());
    EXPECT_EQ(listed, (QStringList{"Error - Line 4210: Unexpected \"x\"", "Error - Line 7: a",
                                   "Warning - Line 123456: b", "Hint: c"}));
}

TEST(ErrorList, CountsPerSeverityAndClearResetsThem)
{
    tErrorList list;
    // An entry added without a severity has a counter of its own and is not counted as an error.
    list.Add(1, QStringLiteral("a"));
    list.Add(es_Error, 2, QStringLiteral("b"));
    list.Add(es_Warning, 3, 4, QStringLiteral("c"));
    list.Add(es_Hint, 3, 7, QStringLiteral("d"));
    list.Add(es_Hint, 0, QStringLiteral("e"));
    EXPECT_EQ(list.DefaultCount(), 1);
    EXPECT_EQ(list.ErrorCount(), 1);
    EXPECT_EQ(list.WarningCount(), 1);
    EXPECT_EQ(list.HintCount(), 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.DefaultCount() + list.ErrorCount() + list.WarningCount() + list.HintCount(), 0);
}

TEST(ErrorList, ASeverityChangedAfterAddingMovesItsCount)
{
    tErrorList list;
    // Add() returns the new entry, still owned by the list. Changing its severity has to take one
    // from the hints and give one to the errors.
    list.Add(es_Hint, 1, QStringLiteral("a"))->SetSeverity(es_Error);
    list.Add(es_Warning, 2, QStringLiteral("b"));
    EXPECT_EQ(list.HintCount(), 0);
    EXPECT_EQ(list.ErrorCount(), 1);
    // Deleting the first entry moves the second to index 0, so the same call removes both. Each
    // must lower the counter of its present severity; going by the one it was added with would
    // leave an error behind and the hints at -1.
    list.Delete(0);
    list.Delete(0);
    EXPECT_EQ(list.ErrorCount(), 0);
    EXPECT_EQ(list.WarningCount(), 0);
    EXPECT_EQ(list.HintCount(), 0);
}

TEST(ErrorList, RegistersEachObjectOnceAndForgetsFreedOnes)
{
    tErrorList list;
    int newAdds = 0;
    // Called only when an object is new to the register, so the counter tells registrations from
    // mere additions.
    list.ErrorObjects().SetOnNewAdd([&](TObject *) { ++newAdds; });
    auto object = std::make_unique<tErrorList>(); // any TObject will do
    list.Add(1, QStringLiteral("a"), object.get());
    list.Add(2, QStringLiteral("b"), object.get());
    EXPECT_EQ(newAdds, 1);
    EXPECT_EQ(list.ErrorObjects().Count(), 1);
    list.Clear();
    EXPECT_EQ(list.ErrorObjects().Count(), 1); // registered objects stay
    list.Add(3, QStringLiteral("c"), object.get());
    object.reset();
    EXPECT_EQ(list.GetError(0)->ErrorObject(), nullptr);
    // The freed object's slot stays in the register but holds null, so the positions of the others
    // do not shift.
    EXPECT_EQ(list.ErrorObjects().Items(0), nullptr);
}

// An object made where a freed one was is a new object: it is registered again, and the
// freed one's entry stays empty.
TEST(ErrorList, AnObjectAtAFreedObjectsAddressIsRegisteredAnew)
{
    tErrorList list;
    int newAdds = 0;
    list.ErrorObjects().SetOnNewAdd([&](TObject *) { ++newAdds; });
    tErrorList other;
    // Raw storage with the right alignment lets two objects be built one after the other at
    // exactly the same address.
    alignas(tErrorList) unsigned char place[sizeof(tErrorList)];
    auto *first = new (place) tErrorList; // any TObject will do
    list.Add(1, QStringLiteral("a"), &other);
    list.Add(2, QStringLiteral("b"), first);
    // Ends the object without releasing the storage, which is needed for the second one.
    first->~tErrorList();
    const auto destroy = [](tErrorList *pObject) { pObject->~tErrorList(); };
    // The storage is on the stack, so the pointer gets a deleter that runs the destructor and
    // frees nothing.
    const std::unique_ptr<tErrorList, decltype(destroy)> second(new (place) tErrorList, destroy);
    list.Add(3, QStringLiteral("c"), second.get());
    list.Add(4, QStringLiteral("d"), second.get());
    list.Add(5, QStringLiteral("e"), &other);
    // The three are other, first and second. Going by address alone would take second for first
    // and give 2.
    EXPECT_EQ(newAdds, 3);
    ASSERT_EQ(list.ErrorObjects().Count(), 3);
    EXPECT_EQ(list.ErrorObjects().Items(1), nullptr);
    EXPECT_EQ(list.ErrorObjects().Items(2), second.get());
    EXPECT_EQ(list.ErrorObjects().IndexOf(second.get()), 2);
    EXPECT_EQ(list.ErrorObjects().IndexOf(&other), 0);
    EXPECT_EQ(list.ErrorObjects().IndexOf(nullptr), 1); // the first whose object went
    EXPECT_EQ(list.GetError(1)->ErrorObject(), nullptr);
    EXPECT_EQ(list.GetError(2)->ErrorObject(), second.get());
}

TEST(ErrorList, ACopiedEntryKeepsItsFieldsAndObjectAndIsCountedAndRegistered)
{
    tErrorList from;
    auto object = std::make_unique<tErrorList>(); // any TObject will do
    auto gone = std::make_unique<tErrorList>();
    from.Add(es_Warning, 3, 7, QStringLiteral("a"), object.get());
    from.Add(es_Hint, 4, 0, QStringLiteral("b"), gone.get());
    from.Add(es_Error, 0, 2, QStringLiteral("c"));
    // Freed before the copying, so its entry is copied with a null object, which must not be
    // registered.
    gone.reset();
    tErrorList to;
    int newAdds = 0;
    to.ErrorObjects().SetOnNewAdd([&](TObject *) { ++newAdds; });
    tErrorList other;
    to.Add(es_Error, 1, QStringLiteral("own"), &other);
    for (int i = 0; i < from.Count(); ++i) {
        const tError *added = to.AddCopy(*from.GetError(i));
        EXPECT_EQ(added, to.GetError(to.Count() - 1));
    }
    ASSERT_EQ(to.Count(), 4);
    for (int i = 0; i < from.Count(); ++i) {
        // The target already holds an entry of its own at index 0, so copy i is at i + 1.
        const tError *copy = to.GetError(i + 1);
        EXPECT_EQ(copy->DetailedErrorText(), from.GetError(i)->DetailedErrorText()) << i;
        EXPECT_EQ(copy->ErrorObject(), from.GetError(i)->ErrorObject()) << i;
        EXPECT_EQ(copy->ErrorList(), &to) << i;
    }
    // The target's own error and the copied one.
    EXPECT_EQ(to.ErrorCount(), 2);
    EXPECT_EQ(to.WarningCount(), 1);
    EXPECT_EQ(to.HintCount(), 1);
    // One call for other and one for object; the copies without an object add none.
    EXPECT_EQ(newAdds, 2);
    EXPECT_EQ(to.ErrorObjects().Count(), 2);
    EXPECT_EQ(to.ErrorObjects().IndexOf(object.get()), 1);
    object.reset();
    EXPECT_EQ(to.GetError(1)->ErrorObject(), nullptr) << "the copy lets go when the object goes";
}

TEST(ErrorList, TranslatesTheFixedWordsAndAssignsLinesWithEntries)
{
    tErrorList list;
    // Only "Line" is translated, so the result shows that the word is looked up by itself and not
    // as part of the whole text.
    list.SetOnTranslate([](const QString &t) { return t == QLatin1String("Line") ? QStringLiteral("Zeile") : t; });
    list.Add(es_Default, 4, QStringLiteral("x"));
    TStringList lines;
    lines.Add(QStringLiteral("old"));
    // Assign() replaces what the target held, so "old" is gone, and each line carries its entry as
    // its object.
    list.Assign(lines);
    ASSERT_EQ(lines.Count(), 1);
    // The padding is worked out after translation: "Zeile 4" has 7 characters, and the text still
    // starts after 19.
    EXPECT_EQ(lines.Strings(0), QStringLiteral("Zeile 4:           x"));
    EXPECT_EQ(lines.Objects(0), list.GetError(0));
    EXPECT_THROW(list.GetError(1), std::out_of_range);
}

} // namespace
