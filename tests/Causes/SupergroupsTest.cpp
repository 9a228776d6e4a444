// Supergroups: records 16 and 154 with the offset 640, the import that only adds, and the
// refusal of every child that would make a cycle (by hand, by "Add All" and by import).
// Output groups 1 to 8 and input groups 1 to 3 serve as children.
#include "CausesFixture.h"

#include "Causes/Supergroups.h"

namespace {

// Works with lists of its own, joined to the site in the slots for groups and supergroups, instead
// of an editor page. The tests judge the children mainly by the exported record.
class Supergroups : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        outputs = Join<tOutputGroups>("Test Output Groups", sm_OutputGroups);
        inputs = Join<tInputGroups>("Test Input Groups", sm_InputGroups);
        supers = Join<tBrelmSuperGroupList>("Test Supergroup List", sm_SuperGroupList);
        inputSupers = Join<tInputSuperGroupList>("Test Input Supergroup List", sm_InputSuperGroupList);
        LoadFixture(true);
        for (int id = 1; id <= 8; ++id)
            outputs->AddObject(QString("Output %1").arg(id), true);
        for (int id = 1; id <= 3; ++id)
            inputs->AddObject(QString("Input %1").arg(id), true);
        // The objects are added in the order of their IDs, so ID n stands at position n - 1. Super
        // and InputSuper rely on that.
        for (int id = 1; id <= 4; ++id) {
            supers->AddObject(QString("Super %1").arg(id), true);
            inputSupers->AddObject(QString("Input super %1").arg(id), true);
        }
        undo.Clear();
    }
    // Creates the list under the site and puts it into the given slot, so that the site finds it
    // there, and returns it with its own type.
    template <class L>
    L *Join(const char *pCaption, tSiteMemberSlot pSlot)
    {
        auto *list = NewChild<L>(QString::fromLatin1(pCaption), site.get());
        site->SetMember(pSlot, list);
        return list;
    }
    tBrelmSuperGroup *Super(int pID) const { return supers->GetSuperGroup(pID - 1); }
    tInputSuperGroup *InputSuper(int pID) const { return inputSupers->GetInputSuperGroup(pID - 1); }
    // Gives the first exported line, or an empty string if there is none. No node is passed, so
    // the record must not depend on one.
    static QString Line(const tBrelmGlobalObject *pObject)
    {
        QStringList lines;
        pObject->ExportConfigFile(nullptr, lines);
        return lines.value(0);
    }
    static void Import(tBrelmGlobalObject *pObject, const QString &pLine, tErrorList *pErrors)
    {
        CausesFixture::ImportConfigLine(pObject, pLine, pErrors);
    }

    tOutputGroups *outputs = nullptr;
    tInputGroups *inputs = nullptr;
    tBrelmSuperGroupList *supers = nullptr;
    tInputSuperGroupList *inputSupers = nullptr;
};

TEST_F(Supergroups, ChildrenAreWrittenWithTheOffsetOfSupergroupsAndTheImportOnlyAdds)
{
    // Positions 4 and 6 are the outputs with IDs 5 and 7, written as they are. Supergroup 1 is
    // written as 640 + 1 = 641, and the record's own ID 2 as 642.
    Super(2)->GroupChildren()->AddGroup(outputs->GetGlobalObject(4));
    Super(2)->GroupChildren()->AddGroup(outputs->GetGlobalObject(6));
    ASSERT_TRUE(Super(2)->AddSupergroup(Super(1)));
    EXPECT_EQ(Line(Super(2)), "16,642,5,7,641");

    tErrorList errors;
    // Child 5 is there already and is not doubled; 0 and the empty field are passed over silently.
    // "x" is a syntax error, and 9999 is unknown and reported at field 6, counted from 0. The bad
    // fields don't stop the import, so 643 is still added.
    Import(Super(2), "16,642,5,0,,x,9999,643", &errors);
    EXPECT_EQ(ErrorTexts(&errors), (QStringList{"Syntax Error", "Item not found"}));
    EXPECT_EQ(errors.GetError(1)->ErrorPos(), 6);
    // 7 and 641 were not in the imported line but remain, because the import never takes a child
    // away.
    EXPECT_EQ(Line(Super(2)), "16,642,5,7,641,643");

    // The input kind uses the same offset with record 154. Position 2 is input 3, and the imported
    // 1 goes behind it, so children keep the order in which they were added.
    InputSuper(1)->GroupChildren()->AddGroup(inputs->GetGlobalObject(2));
    Import(InputSuper(1), "154,641,1,642", &errors);
    EXPECT_EQ(Line(InputSuper(1)), "154,641,3,1,642");
    EXPECT_TRUE(InputSuper(1)->ContainsObject(inputs->GetGlobalObject(0)));
}

TEST_F(Supergroups, NoChildMakesACycle)
{
    // 1 holds 2, which holds 3.
    ASSERT_TRUE(Super(1)->AddSupergroup(Super(2)));
    ASSERT_TRUE(Super(2)->AddSupergroup(Super(3)));
    Super(3)->GroupChildren()->AddGroup(outputs->GetGlobalObject(7));
    // Three refusals: a supergroup in itself, one that contains it through another, and one that
    // holds it directly.
    EXPECT_FALSE(Super(1)->CanAddSupergroup(Super(1)));
    EXPECT_FALSE(Super(3)->CanAddSupergroup(Super(1)));
    EXPECT_FALSE(Super(3)->AddSupergroup(Super(2)));
    EXPECT_TRUE(Super(1)->CanAddSupergroup(Super(3))) << "reached already, but no cycle";
    // The search goes down through all levels: output 8 lies in 3, which 1 reaches only by way of
    // 2. It doesn't go up, so 3 does not contain 1.
    EXPECT_TRUE(Super(1)->ContainsObject(outputs->GetGlobalObject(7)));
    EXPECT_TRUE(Super(1)->ContainsSupergroup(Super(3)));
    EXPECT_FALSE(Super(3)->ContainsSupergroup(Super(1)));

    // "Add All" takes only what makes no cycle, and nothing twice.
    Super(3)->AddAllSupergroups();
    // 1 and 2 contain 3, and 3 is itself, so only 644 is left to add.
    EXPECT_EQ(Line(Super(3)), "16,643,8,644");
    Super(1)->AddAllSupergroups();
    // 642 was a child before and is not repeated. 643 is taken though 2 already holds it, as a
    // second path to a child is no cycle.
    EXPECT_EQ(Line(Super(1)), "16,641,642,643,644");
    EXPECT_EQ(Super(4)->ContainsObject(outputs->GetGlobalObject(0)), false);
    Super(1)->AddAllGroups();
    Super(1)->AddAllGroups();
    EXPECT_EQ(Super(1)->GroupChildren()->Count(), 8);

    // An import that would close a cycle passes the child over.
    tErrorList errors;
    Import(Super(4), "16,644,641", &errors);
    // The passed-over child is no error, unlike an unknown ID.
    EXPECT_EQ(errors.Count(), 0);
    EXPECT_EQ(Line(Super(4)), "16,644");

    // The input kind alike.
    ASSERT_TRUE(InputSuper(1)->AddSupergroup(InputSuper(2)));
    InputSuper(2)->AddAllSupergroups();
    EXPECT_EQ(Line(InputSuper(2)), "154,642,643,644");
    // Input supergroup 3 was just added to 2, which 1 holds, so both 641 and 642 would close a
    // cycle and neither is taken.
    Import(InputSuper(3), "154,643,641,642", &errors);
    EXPECT_EQ(Line(InputSuper(3)), "154,643");

    // One undo step each.
    Super(1)->ClearAllSupergroups();
    EXPECT_EQ(Line(Super(1)), "16,641,1,2,3,4,5,6,7,8");
    // All three supergroups return with one Undo, in their old order, and the groups were never
    // touched.
    undo.Undo();
    EXPECT_EQ(Line(Super(1)), "16,641,1,2,3,4,5,6,7,8,642,643,644");
}

TEST_F(Supergroups, TheRecordSetsOfANodeTravelToAnEmptyList)
{
    Super(2)->GroupChildren()->AddGroup(outputs->GetGlobalObject(4));
    Super(2)->AddSupergroup(Super(1));
    InputSuper(3)->GroupChildren()->AddGroup(inputs->GetGlobalObject(1));
    InputSuper(3)->AddSupergroup(InputSuper(4));
    // The share records, with each supergroup's name and nodes, stand before the records of
    // children, which refer to supergroups by ID.
    const int records[] = {br_SuperGroupShares, br_InputSuperGroupShares, br_SuperGroups, br_InputSuperGroups};
    auto exportAll = [&] {
        QStringList lines;
        for (int record : records)
            for (int i = 0; i < Nodes()->NodeCount(); ++i) {
                QStringList set;
                EXPECT_TRUE(site->ExportRecordSet(record, Nodes()->GetNode(i), set, nullptr));
                lines += set;
            }
        return lines;
    };
    const QStringList lines = exportAll();
    EXPECT_TRUE(lines.contains("19,641,\"Super 1\",0,1,3,7,12"));
    EXPECT_TRUE(lines.contains("16,642,5,641"));
    EXPECT_TRUE(lines.contains("154,643,2,644"));
    // Only the supergroups are emptied. The output and input groups stay, so child IDs such as 5
    // and 2 can still be found by the import.
    supers->SetMax(-1);
    inputSupers->SetMax(-1);
    tErrorList errors;
    ASSERT_TRUE(site->ImportRecordSets(lines, &errors, nullptr));
    EXPECT_EQ(ErrorTexts(&errors), QStringList());
    // A second export must match the first line for line, which covers names, nodes, children and
    // their order at once.
    EXPECT_EQ(exportAll(), lines);
}

} // namespace
