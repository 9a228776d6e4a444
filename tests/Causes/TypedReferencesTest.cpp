// References to site-wide objects by kind: the list each kind points into, the reason a
// refused deletion gives, lists of group references and the kind labels.
#include "CausesFixture.h"

#include "Causes/CauseAndEffects.h"
#include "Causes/Groups.h"

#include "Causes/LoopFieldPointerType.h"
#include "Causes/Sequences.h"

#include <functional>

namespace {

// What holds references inside an object, and what its references say of a deletion: an
// empty reason lets the target go.
class tTestHolder : public tKovCompoundProperty, public tBrelmReferenceHolder {
public:
    using tKovCompoundProperty::tKovCompoundProperty;
    // The reason is written only on a refusal; when the target may go, the caller's text stays as
    // it was.
    bool ReferenceAllowsDeletion(QString &pReason) const override
    {
        if (fReason.isEmpty())
            return true;
        pReason = fReason;
        return false;
    }
    QString fReason;
};

class TypedReferences : public CausesTest {
protected:
    void SetUp() override
    {
        CausesTest::SetUp();
        // References live inside an input group, whose list shows their errors.
        owner = Add(inputs, QStringLiteral("Owner"), 9, {0});
    }
    // The owner can be another holder, which lets a test nest them. An empty pReason makes a
    // holder that allows the deletion.
    tTestHolder *Holder(tKovCompoundProperty *pOwner, const char *pReason)
    {
        auto *holder = NewChild<tTestHolder>(QStringLiteral("Holder"), pOwner);
        holder->fReason = QString::fromLatin1(pReason);
        return holder;
    }

    // Made anew for each test, so the references under it don't carry over from one test to
    // another.
    tBrelmGlobalObject *owner = nullptr;
};

TEST_F(TypedReferences, EachKindPointsIntoItsListOfTheSite)
{
    using tMake = std::function<tGlobalObjectPointer *(tKovCompoundProperty *)>;
    const struct {
        const char *Kind;
        // The reference classes differ in type and in constructor arguments, so each case brings a
        // function that makes its own and returns it as the common base.
        tMake Make;
        tBrelmGlobalArray *List;
    } cases[] = {
        {"zone", [](tKovCompoundProperty *o) { return NewChild<tZonePointer>(QStringLiteral("Zone"), o); }, zones},
        {"mode", [](tKovCompoundProperty *o) { return NewChild<tModePointer>(QStringLiteral("Mode"), o); }, modes},
        {"input group",
         [](tKovCompoundProperty *o) { return NewChild<tInputGroupPointer>(QStringLiteral("Input"), o); }, inputs},
        {"supergroup",
         [](tKovCompoundProperty *o) { return NewChild<tSuperGroupPointer>(QStringLiteral("Super"), o); }, supers},
        {"access level",
         [](tKovCompoundProperty *o) { return NewChild<tAccessLevelPointer>(QStringLiteral("Level"), o); }, levels},
        {"output group",
         [](tKovCompoundProperty *o) { return NewChild<tOutputGroupPointer>(QStringLiteral("Output"), o); },
         site->CauseAndEffects()->OutputGroups()},
        {"sequence",
         [](tKovCompoundProperty *o) { return NewChild<tSequencePointer>(QStringLiteral("Sequence"), o); },
         site->Sequences()},
        {"group in the creator's list",
         [this](tKovCompoundProperty *o) {
             // This kind has no fixed list: its creator passes in the one to point into, here the
             // children of the supergroups' list.
             return NewChild<tGroupPointer>(QStringLiteral("Group"), o, supers->Children());
         },
         supers},
        {"pulse pattern in the creator's list",
         [this](tKovCompoundProperty *o) {
             // A list of modes is enough here, since only the destination is compared and no
             // target is set.
             return NewChild<tPulsePatternPointer>(QStringLiteral("Pattern"), o, modes->Children());
         },
         modes},
    };
    for (const auto &c : cases) {
        tGlobalObjectPointer *reference = c.Make(owner);
        // A reference points into the list's children, not at the list object. A new one has no
        // target and is exported as "0".
        EXPECT_EQ(reference->DestinationList(), c.List ? c.List->Children() : nullptr) << c.Kind;
        EXPECT_EQ(reference->GlobalObject(), nullptr) << c.Kind;
        EXPECT_EQ(reference->ExportLine(), QStringLiteral("0")) << c.Kind;
    }

    auto *super = NewChild<tSuperGroupPointer>(QStringLiteral("Super"), owner);
    tBrelmGlobalObject *three = Add(supers, QStringLiteral("Three"), 3, {0});
    super->SetGlobalObject(three);
    // A supergroup reference adds the offset 640, so ID 3 is written as 643.
    EXPECT_EQ(super->ExportLine(), QStringLiteral("643"));
    EXPECT_EQ(super->GlobalObjectAs<tBrelmGlobalObject>(), three);
}

TEST_F(TypedReferences, ARefusalGivesTheReasonOfTheNearestHolder)
{
    tBrelmGlobalObject *hall = Add(zones, QStringLiteral("Hall"), 4, {0});
    tTestHolder *tree = Holder(owner, "Object in use by Cause and Effects Tree");
    // The device holder sits inside the tree holder, so a reference in it has two holders above
    // it, and the inner one must give the reason.
    tTestHolder *device = Holder(tree, "Object needed by device");
    NewChild<tZonePointer>(QStringLiteral("Zone"), device)->SetGlobalObject(hall);
    NewChild<tZonePointer>(QStringLiteral("Zone"), tree)->SetGlobalObject(hall);
    // No holder stands between this reference and the owner, so the general reason "Object in use"
    // applies.
    NewChild<tZonePointer>(QStringLiteral("Zone"), owner)->SetGlobalObject(hall);
    NewChild<tZonePointer>(QStringLiteral("Zone"), owner); // no target: no say
    // The check must not stop at the first refusal: the three references with a target add an
    // error each, in the order in which they were made.
    EXPECT_FALSE(hall->CanDestroy());
    EXPECT_EQ(ErrorTexts(site->ErrorList()),
              (QStringList{"Cannot Delete Hall - Object needed by device",
                           "Cannot Delete Hall - Object in use by Cause and Effects Tree",
                           "Cannot Delete Hall - Object in use"}))
        << "every refusing reference reports";
}

TEST_F(TypedReferences, AHolderMayLetTheTargetGo)
{
    tBrelmGlobalObject *day = Add(modes, QStringLiteral("Day"), 0, {0});
    auto *mode = NewChild<tModePointer>(QStringLiteral("Panel Mode"), Holder(owner, ""));
    mode->SetGlobalObject(day);
    // A reference alone does not block the deletion if its holder agrees, and no error may be left
    // behind.
    EXPECT_TRUE(day->CanDestroy());
    EXPECT_EQ(site->ErrorList()->Count(), 0);
    {
        // Groups the removal of the mode and the emptying of the reference into one step. The
        // group closes at the end of the block, so the single Undo below restores both.
        const tUndoGroup step(&undo);
        modes->Delete(modes->IndexOf(day));
    }
    EXPECT_EQ(mode->GlobalObject(), nullptr);
    undo.Undo();
    // The mode is looked up in the list again and not compared with day, as that pointer may not
    // be valid after the deletion. Day was added last, so it returns to the last position.
    EXPECT_EQ(mode->GlobalObject(), modes->GetGlobalObject(modes->Count() - 1));
}

TEST_F(TypedReferences, AGroupListHoldsEachGroupOnce)
{
    tBrelmGlobalObject *east = Add(supers, QStringLiteral("East"), 1, {0});
    tBrelmGlobalObject *west = Add(supers, QStringLiteral("West"), 2, {0});
    auto *groups = NewChild<tSuperGroupPointerList>(QStringLiteral("Children"), owner);
    groups->AddGroup(east);
    groups->AddGroup(west);
    // "East" is already in the list, so this call adds nothing and "West" stays at position 1.
    groups->AddGroup(east);
    ASSERT_EQ(groups->Count(), 2);
    EXPECT_EQ(groups->GetSuperGroup<tBrelmGlobalObject>(1), west);
    EXPECT_TRUE(groups->HasGroup(east));
    EXPECT_FALSE(east->CanDestroy());
    undo.Clear();

    // Removing the first entry moves "West" up to position 0. The second call must not record
    // anything, or the single Undo below would not bring "East" back.
    groups->RemoveGroup(east);
    groups->RemoveGroup(east); // gone already: nothing happens
    ASSERT_EQ(groups->Count(), 1);
    EXPECT_EQ(groups->GetSuperGroupPointer(0)->GlobalObject(), west);
    EXPECT_TRUE(east->CanDestroy()) << "the reference let go before it went";
    undo.Undo();
    ASSERT_EQ(groups->Count(), 2) << "one undo step";
    // Undo returns the entry to its old place at the front and sets its target again, not just the
    // length of the list.
    EXPECT_EQ(groups->GetGroupPointer(0)->GlobalObject(), east);

    auto *inputSupers = NewChild<tInputSuperGroupPointerList>(QStringLiteral("Members"), owner);
    // A highest index of 0 makes one entry. The cast then shows that this list creates references
    // of the input kind, as it would give null for others.
    inputSupers->SetMax(0);
    EXPECT_NE(dynamic_cast<tInputSupergroupPointer *>(inputSupers->GetSuperGroupPointer(0)), nullptr);
}

TEST_F(TypedReferences, EachKindHasALabel)
{
    auto kind = NewRoot<tLoopFieldPointerType>(QStringLiteral("Pointer Type"), QString(), nullptr);
    QStringList labels;
    // Walks the values from the first to the last by counting up, so they must have no gaps.
    // lf_None and lf_Seq have no label of their own and both show "Output".
    for (int value = lf_None; value <= lf_Seq; ++value) {
        kind->SetPointerType(tLoopFieldPointerTypeEnum(value));
        labels.append(kind->LabelText());
    }
    EXPECT_EQ(labels, (QStringList{"Output", "Zone", "Input Group", "Input Supergroup", "Output Group",
                                   "Output Supergroup", "Mode", "Access Level", "Output"}));
    // The table must have an entry for every value up to lf_Seq, so a new kind needs one there as
    // well as a label.
    EXPECT_EQ(KovEnumTable<tLoopFieldPointerTypeEnum>().Count(), lf_Seq + 1);
}

} // namespace
