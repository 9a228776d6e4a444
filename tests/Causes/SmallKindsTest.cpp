// Modes, access levels, a node's data filters and group actions: what each kind adds to a
// site-wide list, and group actions' record 161 and page.
#include "CausesFixture.h"

#include "Frames/FrameGlobalObjectEditor.h"
#include "Causes/DataFilters.h"
#include "Causes/GroupActions.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/EnumMap.h"
#include "Lib/Property/RecordLine.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/BrelmNode.h"
#include "Site/PanelSettings.h"

#include <QComboBox>

namespace {

// Counts what the input groups hear of the modes.
class tModesListener : public tBrelmSiteMember {
public:
    // Keeps only a tally, so the tests compare the count before and after a change; which mode
    // changed, or how, isn't recorded.
    void SiteModesChanged() override { ++Heard; }
    int Heard = 0;
};

class SmallKinds : public CausesTest {
protected:
    tGroupActionList *Actions() const { return site->GroupActionList(); }
    // Adds an action that is valid on the first node only, then sets its sound and volume as plain
    // integers. The cast is unchecked, so Add must return an object of the group action list here.
    // The ID also goes into the name: ID 4 gives "Action 4".
    tGroupAction *AddAction(int pID, int pSound, int pVolume)
    {
        auto *action = static_cast<tGroupAction *>(Add(Actions(), QStringLiteral("Action %1").arg(pID), pID, {0}));
        action->Sound()->SetValueAsInt(pSound);
        action->Volume()->SetValueAsInt(pVolume);
        return action;
    }
    static QStringList Fields(const QString &pLine)
    {
        TStringList fields;
        SplitListLine(pLine, fields, false);
        QStringList texts;
        for (int i = 0; i < fields.Count(); ++i)
            texts.append(fields.Strings(i));
        return texts;
    }
};

TEST_F(SmallKinds, ModesStartEmptyCountFromZeroAndTellTheInputGroupsOfChanges)
{
    // A new site has no modes; the first one takes ID 0, shown as 1, and its default name.
    tUndoRedo undo2;
    // A second site keeps the fixture's modes out of the count. undo2 is declared first because
    // locals are destroyed in reverse order, so it outlives whatever fresh holds.
    auto fresh = NewBrelmFile(&undo2);
    tBrelmModeList *freshModes = fresh->ModeList();
    EXPECT_EQ(freshModes->Count(), 0);
    TObject *made = nullptr;
    ASSERT_TRUE(freshModes->AddNewObject(QString(), made));
    EXPECT_EQ(freshModes->GetMode(0)->IDValue(), 0);
    EXPECT_EQ(freshModes->GetMode(0)->VisibleID(), 1);
    // Clear gives the mode its default name, which is built from the stored ID 0 and not from the
    // visible ID 1.
    freshModes->GetMode(0)->Clear();
    EXPECT_EQ(freshModes->GetMode(0)->Name(), QStringLiteral("Mode <0>"));

    // The fixture's modes: Day (0) everywhere, Night (1) on nodes 1 and 7, Holiday (3) on 3.
    ASSERT_EQ(modes->Count(), 3);
    // GetMode takes a position, FindMode an ID. Night has 1 for both, but Holiday has ID 3 at
    // position 2, so the two must not be mixed up.
    const tBrelmMode *night = modes->GetMode(1);
    EXPECT_EQ(modes->FindMode(1, Node(2)), night);
    EXPECT_EQ(modes->FindMode(1, Node(1)), nullptr);
    // The second argument is a node's number here, where the calls above pass the node itself.
    // Holiday is found on node 3 and is missing on node 1.
    EXPECT_EQ(modes->FindMode(3, 3), modes->GetMode(2));
    EXPECT_EQ(modes->FindMode(3, 1), nullptr);
    EXPECT_EQ(site->Member(sm_ModeList)->SiteObjectNameOnNode(1, Node(0)), QStringLiteral("Night"));
    EXPECT_EQ(site->Member(sm_ModeList)->SiteObjectNameOnNode(1, Node(1)), QString());
    TStringList list;
    // SetList fills names and objects in step: the entry at a position carries the mode whose name
    // stands there.
    modes->SetList(list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Strings(2), QStringLiteral("Holiday"));
    EXPECT_EQ(list.Objects(1), static_cast<const TObject *>(night));

    // Adding, renaming and deleting modes tells the input groups.
    tModesListener listener;
    // The listener takes the place of the input groups in the site's slot. It is a local object,
    // so the real list has to go back into the slot before the test ends.
    site->SetMember(sm_InputGroups, &listener);
    ASSERT_TRUE(modes->AddNewObject(QStringLiteral("Weekend"), made));
    // IDs 0, 1 and 3 are taken, so the new mode fills the gap with 2, although it is appended at
    // position 3.
    EXPECT_EQ(modes->GetMode(3)->IDValue(), 2) << "the free ID";
    EXPECT_GE(listener.Heard, 1);
    int heard = listener.Heard;
    modes->GetMode(3)->SetName(QStringLiteral("Weekends"));
    // A rename must tell the groups exactly once, while adding and deleting are only required to
    // tell them at least once.
    EXPECT_EQ(listener.Heard, heard + 1);
    heard = listener.Heard;
    TFrameGlobalObjectEditor frame;
    modes->SetEditorFrame(&frame);
    // DeleteSelected takes no argument and works on the active object, so the new mode is made
    // active first.
    modes->SetActiveChildObject(modes->GetMode(3));
    modes->DeleteSelected();
    EXPECT_EQ(modes->Count(), 3);
    EXPECT_GT(listener.Heard, heard);
    // The frame is local and the list lives on, so the list must let go of it before it is
    // destroyed.
    modes->SetEditorFrame(nullptr);
    site->SetMember(sm_InputGroups, inputs);
}

TEST_F(SmallKinds, TheThreeAccessLevelsAreLegalOnEveryPanelAndNeverSaved)
{
    ASSERT_EQ(levels->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const tAccessLevel *level = levels->GetAccessLevel(i);
        // The list keeps the order of cLevels, and each name carries its level's ID, so a change
        // to cLevels changes both.
        EXPECT_EQ(level->IDValue(), tAccessLevelList::cLevels[i]);
        EXPECT_EQ(level->Name(), QStringLiteral("Access Level %1").arg(tAccessLevelList::cLevels[i]));
        EXPECT_FALSE(levels->IllegalID(level)) << "created within the legal range";
        for (int n = 0; n < Nodes()->NodeCount(); ++n)
            EXPECT_TRUE(level->ValidOnPanel(Node(n))) << i << " on node " << n;
    }
    TFrameGlobalObjectEditor frame;
    levels->SetEditorFrame(&frame);
    // Row 0 belongs to the titles, so the three levels stand in rows 1 to 3.
    for (int row = 1; row <= 3; ++row)
        EXPECT_FALSE(frame.KovGeneralGridGlobal()->Error(2, row)) << row;
    levels->SetEditorFrame(nullptr);

    // A node added to the site takes every level.
    tBrelmNode *added = Nodes()->CreateNode(20, Type(0, 1));
    // Nothing is called on the levels after the node is made: creating the node must be enough to
    // extend them.
    ASSERT_NE(added, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(levels->GetGlobalObject(i)->ValidOnPanel(added));

    const QString file = folder.filePath(QStringLiteral("Levels.brelm"));
    ASSERT_TRUE(site->SaveAs(file, false));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The raw bytes are searched for the array's heading. Since the levels are not in the file,
    // the three found after the reload must come from the program itself.
    EXPECT_FALSE(saved.readAll().contains("ObjectArray Access Levels"));
    SaveAndReload();
    EXPECT_EQ(levels->Count(), 3);
    EXPECT_TRUE(levels->GetGlobalObject(2)->ValidOnPanel(Node(3)));
}

TEST_F(SmallKinds, EachNodeHasThirteenDataFiltersHoldingEveryPanel)
{
    tDataFilters *filters = Node(1)->DataFilters();
    ASSERT_EQ(filters->Count(), df_Count);
    EXPECT_EQ(filters->GetDataFilter(0)->Name(), QStringLiteral("Accept Zone Alarms From"));
    EXPECT_EQ(filters->GetDataFilter(12)->Name(), QStringLiteral("Hide Panel Name in Events from"));
    // As with modes, the visible number is one above the ID: the last of the thirteen filters has
    // ID 12 and shows 13.
    EXPECT_EQ(filters->GetDataFilter(12)->IDValue(), 12);
    EXPECT_EQ(filters->GetDataFilter(12)->VisibleID(), 13);

    // Position 0 reads the first node; number 1 writes it.
    filters->SetRcvFaults(1, false);
    // The getter counts nodes from 0 and the setter from 1. A filter keeps its answer as the
    // panels it is valid on, so ValidOnPanel for the first node turns false as well, while the
    // second node is untouched.
    EXPECT_FALSE(filters->GetRcvFaults(0));
    EXPECT_FALSE(filters->GetDataFilter(df_RcvFaults)->ValidOnPanel(Node(0)));
    EXPECT_TRUE(filters->GetRcvFaults(1));
    // The general setter takes the filter kind as an argument and counts nodes from 1 like the
    // named ones, so this undoes the change above.
    filters->SetRcvFilter(df_RcvFaults, 1, true);
    EXPECT_TRUE(filters->GetRcvFaults(0));

    // A new node joins every filter of every node.
    tBrelmNode *added = Nodes()->CreateNode(20, Type(0, 1));
    ASSERT_NE(added, nullptr);
    // GetRcvFilter wants a position, not the node number 20, so the position is looked up.
    // NodeCount is read after the node was added, so the new node's own filters are checked too.
    const int position = Nodes()->IndexOf(added);
    for (int n = 0; n < Nodes()->NodeCount(); ++n)
        for (int k = 0; k < df_Count; ++k)
            EXPECT_TRUE(Node(n)->DataFilters()->GetRcvFilter(k, position)) << n << "," << k;

    // The grid: one row per filter, none for adding.
    TFrameGlobalObjectEditor frame;
    filters->SetEditorFrame(&frame);
    EXPECT_EQ(frame.KovGeneralGridGlobal()->RowCount(), df_Count + 1);
    // Moving to a cell must not make the grid grow: it stays at the title row plus df_Count filter
    // rows.
    frame.KovGeneralGridGlobal()->SetCurrent(3, 2);
    EXPECT_EQ(frame.KovGeneralGridGlobal()->RowCount(), df_Count + 1);
    filters->SetEditorFrame(nullptr);

    // The filters' panels survive a save; their names and count are the program's.
    filters->SetRcvModes(2, false);
    SaveAndReload();
    // The filters are fetched again, as the pointer taken before the reload need not belong to the
    // node that is there now. Number 2 was written above, which the getter reads at position 1.
    filters = Node(1)->DataFilters();
    ASSERT_EQ(filters->Count(), df_Count);
    EXPECT_FALSE(filters->GetRcvModes(1));
    EXPECT_TRUE(filters->GetRcvModes(0));
}

TEST_F(SmallKinds, GroupActionsWriteAndReadRecord161)
{
    tGroupAction *action = AddAction(4, 2, 7);
    QStringList lines;
    // The record holds the ID, the sound and the volume after its number. The ID goes out as it
    // is, without an offset: ID 4, sound 2 and volume 7 give "161,4,2,7".
    action->ExportConfigFile(Node(0), lines);
    EXPECT_EQ(lines, QStringList{QStringLiteral("161,4,2,7")});

    tGroupAction *fresh = static_cast<tGroupAction *>(Add(Actions(), QStringLiteral("New"), 5, {0}));
    // A new action starts with sound 1 and volume 5. The import below has to replace the first and
    // keep the second.
    EXPECT_EQ(fresh->SoundValue(), 1);
    EXPECT_EQ(fresh->VolumeValue(), 5);
    tErrorList errors;
    const QStringList file{QStringLiteral("161,5,3,x")};
    int index = 0;
    tInfiniteStringList fields;
    SplitListLine(file[0], fields, false);
    // ImportFile gets the line already split, together with the whole file and the index in it.
    // Field 2 is a valid sound and is taken; field 3 is "x", so the volume is left alone and the
    // error gives position 3, counted from 0.
    fresh->ImportFile(file, index, Node(0), fields, &errors, nullptr);
    EXPECT_EQ(fresh->SoundValue(), 3);
    EXPECT_EQ(fresh->VolumeValue(), 5) << "the value stays";
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.GetError(0)->ErrorText(), QStringLiteral("Syntax Error"));
    EXPECT_EQ(errors.GetError(0)->ErrorPos(), 3);
}

TEST_F(SmallKinds, GroupActionsNeedMainBoardVersion9A10)
{
    struct tCase {
        const char *version;
        bool valid;
    };
    // The leading number counts as a number: as plain text "10A00" would sort before "9A10" and be
    // refused. An empty or unreadable version is not valid.
    for (const tCase &c : {tCase{"9A09", false}, tCase{"9A10", true}, tCase{"9B00", true}, tCase{"10A00", true},
                           tCase{"", false}, tCase{"junk", false}}) {
        Node(0)->GeneralProperties()->MainBoardVersion()->SetValue(QString::fromLatin1(c.version));
        EXPECT_EQ(Actions()->ValidWithCurrentVersion(Node(0)), c.valid) << c.version;
    }
}

TEST_F(SmallKinds, TheGroupActionPageCopiesToneAndVolumeToTheSelection)
{
    Actions()->Clear();
    tGroupAction *first = AddAction(1, 1, 5);
    tGroupAction *second = AddAction(2, 2, 9);
    AddAction(3, 1, 5);
    // The history is emptied after the setup, so the Undo further down can only meet the steps
    // made by the label clicks.
    undo.Clear();
    TFrameGlobalObjectEditor frame;
    Actions()->SetEditorFrame(&frame);
    Actions()->SetActiveChildObject(first);
    // Row 2 joins the active first action in the selection, and the third action stays out. Tone
    // (1 against 2) and volume (5 against 9) differ between the two, so their labels are to turn
    // bold.
    Actions()->SelectRow(2);
    Actions()->MarkSelectionDifferences();
    TKovVariableEditorList *page = frame.KovVariableEditorListProperties();
    ASSERT_EQ(page->Count(), 3);
    TKovVariableEditor *tone = page->GetEditor(1);
    TKovVariableEditor *volume = page->GetEditor(2);
    EXPECT_EQ(tone->LabelText(), QStringLiteral("Tone/Message"));
    EXPECT_EQ(volume->LabelText(), QStringLiteral("Volume"));
    EXPECT_EQ(volume->Text(), QStringLiteral("5"));
    EXPECT_EQ(frame.KovGeneralGridGlobal()->Cell(0, 2), QStringLiteral("2"));
    EXPECT_TRUE(tone->LabelFont().bold());
    EXPECT_FALSE(page->GetEditor(0)->LabelFont().bold()) << "the triggers agree";

    // The click handler is called directly with its own editor as the sender. It copies the active
    // action's value to the rest of the selection, so the second action goes from 9 to 5.
    volume->OnLabelClick()(volume);
    EXPECT_EQ(second->VolumeValue(), 5);
    EXPECT_EQ(second->SoundValue(), 2) << "only the clicked setting";
    EXPECT_EQ(frame.KovGeneralGridGlobal()->Cell(0, 2), QStringLiteral("2"));
    tone->OnLabelClick()(tone);
    EXPECT_EQ(second->SoundValue(), 1);
    EXPECT_EQ(frame.KovGeneralGridGlobal()->Cell(0, 2), QStringLiteral("1"));
    EXPECT_FALSE(tone->LabelFont().bold());
    // Each label click is a step of its own: one Undo brings back tone 2 but leaves the copied
    // volume at 5.
    undo.Undo();
    EXPECT_EQ(second->SoundValue(), 2);
    EXPECT_EQ(second->VolumeValue(), 5);

    // A tone chosen on the page sets the sound through the map.
    const tKovEnumMapList *map = first->Sound()->Map();
    ASSERT_NE(map, nullptr);
    ASSERT_GT(tone->EditorAsComboBox()->count(), 1);
    tone->EditorAsComboBox()->setCurrentIndex(1);
    // The expected sound is looked up in the map by the text of the chosen entry, so the test
    // holds whatever order or numbers the map has.
    EXPECT_EQ(first->SoundValue(), map->MapWithText(tone->EditorAsComboBox()->itemText(1))->Enum()->ValueAsInt());
    Actions()->SetEditorFrame(nullptr);
}

} // namespace
