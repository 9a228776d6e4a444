// Site-wide objects and their lists: IDs, names, look-ups, selection, the disablement
// trigger and the references that refuse a deletion.
#include "CausesFixture.h"

#include "Frames/DialogAnswers.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Lib/Property/UndoRedo.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

class GlobalObjects : public CausesTest {
protected:
    // The zones' names in list order, each with its index.
    QStringList ZonesInOrder() const
    {
        QStringList list;
        for (int i = 0; i < zones->Count(); ++i)
            list.append(zones->GetGlobalObject(i)->Name() + QLatin1Char('@') + zones->GetGlobalObject(i)->Index());
        return list;
    }
};

TEST_F(GlobalObjects, NewObjectsTakeTheLowestFreeLegalIDAndTheKindsDefaultName)
{
    modes->Clear(); // the fixture's modes
    for (int id : {1, 2, 4})
        Add(zones, QStringLiteral("Z%1").arg(id), id, {0});
    EXPECT_EQ(zones->NextFreeID(), 3);
    tBrelmGlobalObject *added = zones->GetGlobalObject(zones->AddObject(QString(), true));
    EXPECT_EQ(added->IDValue(), 3);
    EXPECT_EQ(added->Name(), QStringLiteral("Zone <3>")) << "the kind's word and the position from 0";
    for (int i = 0; i < Nodes()->NodeCount(); ++i)
        EXPECT_TRUE(added->ValidOnPanel(Node(i))) << "an added object is valid on every panel";

    // A full one-based list has no free ID: 0, which lies outside the legal range.
    for (int id = 5; id <= 20; ++id)
        Add(zones, QString(), id, {});
    EXPECT_EQ(zones->NextFreeID(), 0);
    EXPECT_FALSE(zones->FreeIDLeft());

    // Zero-based lists count from 0.
    EXPECT_EQ(modes->GetGlobalObject(modes->AddObject(QString(), true))->IDValue(), 0);
    EXPECT_EQ(modes->NextFreeID(), 1);
}

TEST_F(GlobalObjects, ZeroBasedListsShowIDsCountedFromOne)
{
    tBrelmGlobalObject *mode = Add(modes, QStringLiteral("Day"), 0, {0});
    EXPECT_EQ(mode->VisibleID(), 1);
    mode->SetVisibleID(4);
    EXPECT_EQ(mode->IDValue(), 3);
    EXPECT_FALSE(modes->IllegalID(mode));
    mode->SetVisibleID(5);
    EXPECT_TRUE(modes->IllegalID(mode));
    tBrelmGlobalObject *zone = Add(zones, QStringLiteral("Hall"), 7, {0});
    EXPECT_EQ(zone->VisibleID(), 7);
    EXPECT_EQ(zone->NameWithID(), QStringLiteral("7 - Hall"));
    EXPECT_EQ(zone->ListName(), QStringLiteral("Hall"));
    zone->SetListNameIncludesID(true);
    EXPECT_EQ(zone->ListName(), QStringLiteral("7 - Hall"));
    EXPECT_EQ(zone->ExpandedPagerText(), QStringLiteral("Hall"));
    zone->PagerText()->SetValue(QStringLiteral("Call hall"));
    EXPECT_EQ(zone->ExpandedPagerText(), QStringLiteral("Call hall"));
}

TEST_F(GlobalObjects, AFullZeroBasedListRefusesANewObjectInsteadOfRepeatingID0)
{
    modes->Clear(); // the fixture's modes
    for (int id = 0; id <= 3; ++id)
        Add(modes, QStringLiteral("M%1").arg(id), id, {0, 1, 2, 3});
    ASSERT_FALSE(modes->FreeIDLeft());
    EXPECT_EQ(modes->NextFreeID(), 0) << "the figure itself names no free ID";
    TObject *made = nullptr;
    try {
        modes->AddNewObject(QStringLiteral("Night"), made);
        ADD_FAILURE() << "a fifth mode was added";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No free ID left in the list"));
    }
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(modes->Count(), 4);
    EXPECT_THROW(modes->CheckRoomFor(1), EKovError);

    // One-based lists keep the illegal ID 0, which their grid marks.
    for (int id = 1; id <= 20; ++id)
        Add(zones, QString(), id, {});
    EXPECT_TRUE(zones->AddNewObject(QStringLiteral("One more"), made));
    EXPECT_EQ(static_cast<tBrelmGlobalObject *>(made)->IDValue(), 0);
    EXPECT_TRUE(zones->IllegalID(static_cast<tBrelmGlobalObject *>(made)));
}

TEST_F(GlobalObjects, DuplicateNamesIgnoreTheCaseOfAToZOnly)
{
    const struct {
        const char *First;
        const char *Second;
        bool Duplicate;
    } cases[] = {
        {"Stairs", "STAIRS", true},
        {"", "", true},
        {"", "Stairs", false},
        {"Caf\xc3\xa9", "CAF\xc3\x89", false}, // only A to Z fold
        {"Stairs", "Stairs 2", false},
    };
    for (const auto &c : cases) {
        auto *list = NewChild<tTestList>(QStringLiteral("Case List"), site.get(), CausesFixture::cZoneKind);
        tBrelmGlobalObject *first = Add(list, QString::fromUtf8(c.First), 1, {0});
        tBrelmGlobalObject *second = Add(list, QString::fromUtf8(c.Second), 2, {0});
        first->SetName(QString::fromUtf8(c.First)); // "" leaves the default name in AddObject
        second->SetName(QString::fromUtf8(c.Second));
        EXPECT_EQ(list->DuplicateName(first), c.Duplicate) << c.First << " / " << c.Second;
        EXPECT_EQ(list->DuplicateName(second), c.Duplicate);
        tKovBaseProperty::Free(list);
    }
}

TEST_F(GlobalObjects, DuplicateIDsCountOnlyOnSharedPanels)
{
    tBrelmGlobalObject *east = Add(zones, QStringLiteral("East"), 5, {0, 1});
    tBrelmGlobalObject *west = Add(zones, QStringLiteral("West"), 5, {2, 3});
    EXPECT_FALSE(zones->DuplicateID(east));
    EXPECT_FALSE(zones->DuplicateID(west));
    west->RegisterNode(Node(1));
    EXPECT_TRUE(zones->DuplicateID(east));
    EXPECT_TRUE(zones->DuplicateID(west));
}

TEST_F(GlobalObjects, LookUps)
{
    tBrelmGlobalObject *first = Add(zones, QStringLiteral("Stairs"), 4, {2});
    tBrelmGlobalObject *second = Add(zones, QStringLiteral("Roof"), 4, {0, 1});
    EXPECT_EQ(zones->ObjectWithID(4), first) << "panels are not considered";
    EXPECT_EQ(zones->ObjectWithID(9), nullptr);
    EXPECT_EQ(zones->ObjectWithName(QStringLiteral("Roof")), second);
    EXPECT_EQ(zones->ObjectWithName(QStringLiteral("ROOF")), nullptr);
    EXPECT_EQ(site->Member(sm_ZoneList)->SiteObjectWithID(4), first);

    // Find or create by the node that uses it.
    EXPECT_EQ(zones->FindOrCreate(4, QStringLiteral("Roof top"), false, Node(1)), second);
    EXPECT_EQ(second->Name(), QStringLiteral("Roof"));
    EXPECT_EQ(zones->FindOrCreate(4, QStringLiteral("Roof top"), true, Node(1)), second);
    EXPECT_EQ(second->Name(), QStringLiteral("Roof top"));
    EXPECT_EQ(zones->FindOrCreate(4, QString(), true, Node(1))->Name(), QStringLiteral("Roof top"));
    tBrelmGlobalObject *made = zones->FindOrCreate(4, QStringLiteral("Basement"), false, Node(3));
    EXPECT_EQ(zones->Count(), 3);
    EXPECT_EQ(made->IDValue(), 4);
    EXPECT_EQ(made->Name(), QStringLiteral("Basement"));
    // By panel addresses of a record's fields.
    EXPECT_EQ(zones->FindOrCreate(4, QString(), false, QStringList{"19", "4", "x", "7"}, 2), first);
}

// The look-ups by ID and name and the free-ID search keep up with every change of the list:
// IDs and names changed, objects deleted and brought back by undo, a sort, objects added.
TEST_F(GlobalObjects, LookUpsAndFreeIDsFollowEveryChangeOfTheList)
{
    tBrelmGlobalObject *a = Add(zones, QStringLiteral("A"), 1, {0});
    tBrelmGlobalObject *b = Add(zones, QStringLiteral("B"), 2, {0});
    tBrelmGlobalObject *c = Add(zones, QStringLiteral("C"), 3, {0});
    const auto expect = [&](int pID, tBrelmGlobalObject *pObject, int pNextFree, const char *pAfter) {
        SCOPED_TRACE(pAfter);
        EXPECT_EQ(zones->ObjectWithID(pID), pObject);
        EXPECT_EQ(zones->NextFreeID(), pNextFree);
    };
    expect(2, b, 4, "three added");
    b->ID()->SetValueAsInt(7);
    expect(2, nullptr, 2, "an ID changed: the one given up is free again");
    EXPECT_EQ(zones->ObjectWithID(7), b);
    c->ID()->SetValueAsInt(1);
    expect(1, a, 2, "two objects of one ID: the first");
    EXPECT_EQ(zones->IDCount(1), 2);
    EXPECT_TRUE(zones->DuplicateID(c));
    {
        const tUndoGroup step(&undo);
        zones->Delete(0, undoDelete2);
    }
    expect(1, c, 2, "the first deleted");
    EXPECT_FALSE(zones->DuplicateID(c));
    undo.Undo();
    expect(1, a, 2, "its deletion undone");
    zones->SortByID();
    expect(1, a, 2, "sorted");
    EXPECT_EQ(zones->GetGlobalObject(2), b);
    tBrelmGlobalObject *d = zones->GetGlobalObject(zones->AddObject(QStringLiteral("D"), true));
    expect(2, d, 3, "one added takes the lowest free ID");

    // Names compare without regard to the case of A to Z, through every change.
    EXPECT_FALSE(zones->DuplicateName(d));
    b->SetName(QStringLiteral("d"));
    EXPECT_TRUE(zones->DuplicateName(d));
    EXPECT_TRUE(zones->DuplicateName(b));
    undo.Undo();
    EXPECT_FALSE(zones->DuplicateName(d)) << "the rename undone";
    {
        const tUndoGroup step(&undo);
        zones->Delete(zones->IndexOf(d), undoDelete2);
    }
    b->SetName(QStringLiteral("D"));
    EXPECT_FALSE(zones->DuplicateName(b)) << "the other one is deleted";

    // A read frees the whole list without a word to it and makes its objects anew (one may
    // take a freed one's place in memory): the look-ups answer for the objects read.
    c->ID()->SetValueAsInt(9);
    expect(9, c, 2, "before the read");
    SaveAndReload();
    ASSERT_EQ(zones->Count(), 3);
    expect(9, zones->GetGlobalObject(1), 2, "after the read");
    EXPECT_EQ(zones->ObjectWithID(7), zones->GetGlobalObject(2));
    EXPECT_EQ(zones->ObjectWithID(3), nullptr);
    EXPECT_FALSE(zones->DuplicateName(zones->GetGlobalObject(2)));
}

// Every object of a repeated ID is found, in list order, whichever of them changes its ID:
// the first one is the one a look-up by ID means.
TEST_F(GlobalObjects, AllObjectsOfAnIDComeInListOrderThroughIDChanges)
{
    tBrelmGlobalObject *a = Add(zones, QStringLiteral("A"), 5, {0});
    tBrelmGlobalObject *b = Add(zones, QStringLiteral("B"), 3, {1});
    tBrelmGlobalObject *c = Add(zones, QStringLiteral("C"), 5, {2});
    tBrelmGlobalObject *d = Add(zones, QStringLiteral("D"), 3, {3});
    using tObjects = std::vector<tBrelmGlobalObject *>;
    EXPECT_EQ(zones->ObjectsWithID(5), (tObjects{a, c}));
    b->ID()->SetValueAsInt(5);
    EXPECT_EQ(zones->ObjectsWithID(5), (tObjects{a, b, c})) << "joins between the two";
    EXPECT_EQ(zones->ObjectsWithID(3), (tObjects{d}));
    a->ID()->SetValueAsInt(3);
    EXPECT_EQ(zones->ObjectsWithID(3), (tObjects{a, d})) << "joins before the one there";
    EXPECT_EQ(zones->ObjectWithID(5), b);
    tBrelmGlobalObject *e = zones->GetGlobalObject(zones->AddObject(QStringLiteral("E"), true));
    e->ID()->SetValueAsInt(5);
    d->ID()->SetValueAsInt(5);
    EXPECT_EQ(zones->ObjectsWithID(5), (tObjects{b, c, d, e}));
    EXPECT_EQ(zones->IDCount(5), 4);
    EXPECT_EQ(zones->IDCount(3), 1);
    c->ID()->SetValueAsInt(3);
    c->ID()->SetValueAsInt(5);
    EXPECT_EQ(zones->ObjectsWithID(5), (tObjects{b, c, d, e})) << "back to its place";
    EXPECT_EQ(zones->ObjectsWithID(3), (tObjects{a}));
}

TEST_F(GlobalObjects, SortingByNameOrIDIsUndoable)
{
    Add(zones, QStringLiteral("stairs"), 3, {0});
    Add(zones, QStringLiteral("Attic"), 1, {0});
    Add(zones, QStringLiteral("Boiler"), 2, {0});
    zones->SortByName();
    EXPECT_EQ(ZonesInOrder(), (QStringList{"Attic@0", "Boiler@1", "stairs@2"}));
    zones->GetGlobalObject(0)->ID()->SetValueAsInt(9);
    zones->SortByID();
    EXPECT_EQ(ZonesInOrder(), (QStringList{"Boiler@0", "stairs@1", "Attic@2"}));
    undo.Undo();
    undo.Undo();
    undo.Undo();
    EXPECT_EQ(ZonesInOrder(), (QStringList{"stairs@0", "Attic@1", "Boiler@2"}));
}

// Two sorts, each undone and then each redone: every replay gives the order of its step, and
// the history keeps the two steps it had.
TEST_F(GlobalObjects, TwoSortsUndoneAndRedoneGiveBackEachOrderAsTwoSteps)
{
    Add(zones, QStringLiteral("stairs"), 1, {0});
    Add(zones, QStringLiteral("Attic"), 3, {0});
    Add(zones, QStringLiteral("Boiler"), 2, {0});
    undo.Clear();
    const QStringList added = ZonesInOrder();
    zones->SortByName();
    const QStringList byName = ZonesInOrder();
    zones->SortByID();
    const QStringList byID = ZonesInOrder();
    ASSERT_EQ(byName, (QStringList{"Attic@0", "Boiler@1", "stairs@2"}));
    ASSERT_EQ(byID, (QStringList{"stairs@0", "Boiler@1", "Attic@2"}));
    undo.Undo();
    EXPECT_EQ(ZonesInOrder(), byName);
    undo.Undo();
    EXPECT_EQ(ZonesInOrder(), added);
    undo.Redo();
    EXPECT_EQ(ZonesInOrder(), byName);
    undo.Redo();
    EXPECT_EQ(ZonesInOrder(), byID);
    EXPECT_EQ(undo.UndoCountStack().Count(), 2);
    EXPECT_FALSE(undo.CanRedo());
    undo.Undo();
    EXPECT_EQ(ZonesInOrder(), byName);
    undo.Undo();
    EXPECT_EQ(ZonesInOrder(), added);
}

TEST_F(GlobalObjects, ClassOffsetsOfPanelRecords)
{
    tBrelmGlobalObject *super = Add(supers, QStringLiteral("All sounders"), 5, {0});
    tBrelmGlobalObject *input = Add(inputs, QStringLiteral("Smoke"), 7, {0});
    EXPECT_EQ(super->ClassIDOffset(), 640);
    EXPECT_EQ(input->ClassIDOffset(), 0);
    EXPECT_EQ(input->TreeIDOffset(), 32768);
    EXPECT_EQ(supers->ExportPrefix(), QStringLiteral("16"));
    EXPECT_EQ(supers->ExportSharePrefix(), QStringLiteral("19"));

    // A reference writes its target's number in panel records.
    tBrelmGlobalObject *zone = Add(zones, QStringLiteral("Hall"), 1, {0});
    auto reference = NewRoot<tGlobalObjectPointer>(QStringLiteral("Target"), nullptr, supers->Children());
    EXPECT_EQ(reference->ExportLine(), QStringLiteral("0"));
    reference->SetGlobalObject(super);
    EXPECT_EQ(reference->ExportLine(), QStringLiteral("645"));
    zone->DisablementTrigger()->SetGlobalObject(input);
    EXPECT_EQ(zone->DisablementTrigger()->ExportLine(), QStringLiteral("7"));
}

TEST_F(GlobalObjects, BuildListOffersTheObjectsValidOnThePanels)
{
    Add(zones, QStringLiteral("Front"), 1, {0, 1}); // addresses 1 and 3
    Add(zones, QStringLiteral("Back"), 2, {2});     // 7
    Add(zones, QStringLiteral("Spare"), 3, {});     // nowhere
    TStringList list;
    zones->BuildList(list, true, QStringLiteral("1-4"), nullptr);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Strings(0), QStringLiteral("<New>"));
    EXPECT_EQ(list.Objects(0), nullptr);
    EXPECT_EQ(list.Strings(1), QStringLiteral("Front"));
    EXPECT_EQ(list.Strings(2), QStringLiteral("Spare")) << "an object on no panel is offered for every range";

    zones->BuildList(list, false, Node(2), nullptr);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Strings(0), QStringLiteral("Back"));
}

TEST_F(GlobalObjects, TheSelectionDialogPicksOrCreatesAnObject)
{
    Add(zones, QStringLiteral("Front"), 1, {0});
    tBrelmGlobalObject *back = Add(zones, QStringLiteral("Back"), 2, {0});
    QStringList entries;
    {
        const ModalExec::TScopedHook hook(DialogAnswers::Press("BitBtnOK", [&](QDialog *) {
            for (int i = 0; i < FormSelectGlobalObject().ListBoxIG()->count(); ++i)
                entries.append(FormSelectGlobalObject().ListBoxIG()->item(i)->text());
            FormSelectGlobalObject().ListBoxIG()->setCurrentRow(1);
        }));
        EXPECT_EQ(zones->SelectFromList(false, nullptr, QStringLiteral("1-2"), nullptr), back);
    }
    EXPECT_EQ(entries, (QStringList{"Front", "Back"}));
    EXPECT_EQ(FormSelectGlobalObject().windowTitle(), QStringLiteral("Select Zone"));
    EXPECT_EQ(zones->RestrictionObject(), nullptr) << "held only while the dialog runs";

    // A new name typed into the dialog makes an object of the list.
    {
        const ModalExec::TScopedHook hook(DialogAnswers::Press("BitBtnOK", [&](QDialog *) {
            FormSelectGlobalObject().EditNewObject()->setText(QStringLiteral("Plant"));
            FormSelectGlobalObject().SpeedButtonAddIG()->click();
        }));
        tBrelmGlobalObject *made = zones->SelectFromList(true, nullptr, Node(0));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Name(), QStringLiteral("Plant"));
        EXPECT_EQ(zones->IndexOf(made), 2);
    }

    // A list whose user adds nothing makes nothing.
    TObject *made = reinterpret_cast<TObject *>(1);
    EXPECT_FALSE(levels->AddNewObject(QStringLiteral("Level 4"), made));
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(levels->Count(), 3) << "the fixed levels only";
}

TEST_F(GlobalObjects, NamesWithADoubleQuoteAreRefused)
{
    TObject *made = nullptr;
    try {
        zones->AddNewObject(QStringLiteral("The \"big\" hall"), made);
        ADD_FAILURE() << "the name was taken";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Double quote not allowed in name: The \"big\" hall"));
    }
    EXPECT_EQ(zones->Count(), 0);
}

// The disablement trigger: a reference into the input groups, kept through a save and a
// read; a share import's pending disablement is resolved once, after the import.
TEST_F(GlobalObjects, TheDisablementTriggerSurvivesAReadAndAPendingOneIsResolvedOnce)
{
    tBrelmGlobalObject *smoke = Add(inputs, QStringLiteral("Smoke"), 5, {0, 1});
    tBrelmGlobalObject *zone = Add(zones, QStringLiteral("Hall"), 1, {0});
    zone->DisablementTrigger()->SetGlobalObject(smoke);
    SaveAndReload();
    zone = zones->GetGlobalObject(0);
    smoke = inputs->GetGlobalObject(0);
    EXPECT_EQ(zone->DisablementTrigger()->GlobalObject(), smoke);

    // An after-load pass with nothing pending leaves the trigger alone.
    zone->DoAfterLoad();
    EXPECT_EQ(zone->DisablementTrigger()->GlobalObject(), smoke);

    // Pending input group 5 of node 1 (position 1): the one used there.
    zone->SetPendingDisablement(5, Node(1));
    EXPECT_EQ(zone->DisablementTrigger()->GlobalObject(), smoke) << "resolved only after the import";
    site->ExecuteAfterLoadActions();
    EXPECT_EQ(zone->DisablementTrigger()->GlobalObject(), smoke);
    EXPECT_EQ(zone->PendingDisablementID(), 0) << "the pending value is used once";

    // Pending input group 5 of node 3, where there is none: the trigger the zone has carries
    // that number (the panel was sent it) and stays.
    zone->SetPendingDisablement(5, Node(3));
    site->ExecuteAfterLoadActions();
    EXPECT_EQ(zone->DisablementTrigger()->GlobalObject(), smoke);
    EXPECT_EQ(inputs->Count(), 1);
    // Without that trigger one is made, valid on node 3 only.
    zone->DisablementTrigger()->SetGlobalObject(nullptr);
    zone->SetPendingDisablement(5, Node(3));
    site->ExecuteAfterLoadActions();
    tBrelmGlobalObject *made = zone->DisablementTrigger()->GlobalObject();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, smoke);
    EXPECT_EQ(made->Name(), QStringLiteral("<Disablement>"));
    EXPECT_EQ(made->IDValue(), 5);
    EXPECT_EQ(inputs->Count(), 2);
    EXPECT_TRUE(made->ValidOnPanel(Node(3)));
    EXPECT_FALSE(made->ValidOnPanel(Node(0)));
    zone->DoAfterLoad();
    EXPECT_EQ(zone->DisablementTrigger()->GlobalObject(), made);

    // 0 clears the trigger at once.
    zone->SetPendingDisablement(0, Node(0));
    EXPECT_EQ(zone->DisablementTrigger()->GlobalObject(), nullptr);
}

} // namespace
