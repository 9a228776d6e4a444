// The input group editor: the style and flag rows and the default operation's rows with
// their copy to the selected groups and the marks of differences, the style's reach into the
// cause-and-effect tree, the modal-overrides page (a tab per mode), the device pages and the
// mirroring into output groups. The site's modes are replaced by four, IDs 0 to 3, valid on
// every node but mode 2, which only the first node has.
#include "CETreeFixture.h"

#include "Frames/DialogAnswers.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovVariableEditor.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Sub-devices of a node placed in input groups, or activated by them.
class tInputPlacement : public tBrelmDevicePlacement {
public:
    // The three references are independent, so a device can be gathered by one group while another
    // takes its fault or disablement. A reference left empty keeps the device off that group's
    // list.
    struct tDevice {
        TObject *SubDevice;
        QString Name;
        TWeakRef<tKovBaseProperty> Group, Disablement, Fault;
    };
    // Kinds other than lf_Input match no device and give an empty list.
    QList<tPlacedSubDevice> SubDevicesPlacedIn(const tKovBaseProperty *pObject,
                                               tLoopFieldPointerTypeEnum pKind) const override
    {
        return Where([&](const tDevice &pDevice) { return pKind == lf_Input && pDevice.Group.Get() == pObject; });
    }
    // ag_Fault is matched against the fault reference; every other activation group falls to the
    // disablement reference.
    QList<tPlacedSubDevice> SubDevicesActivatedBy(const tKovBaseProperty *pObject, tActivationGroup pGroup) const override
    {
        return Where([&](const tDevice &pDevice) {
            return (pGroup == ag_Fault ? pDevice.Fault : pDevice.Disablement).Get() == pObject;
        });
    }
    // Moves the device by replacing its gathering group; its fault and disablement references
    // stay. The result tells whether the kind is handled, not whether the device was found:
    // lf_Input gives true even for a sub-device that is not in fDevices.
    bool PlaceSubDevice(TObject *pSubDevice, tKovBaseProperty *pObject, tLoopFieldPointerTypeEnum pKind) override
    {
        for (tDevice &device : fDevices)
            if (device.SubDevice == pSubDevice && pKind == lf_Input)
                device.Group = TWeakRef<tKovBaseProperty>(pObject);
        return pKind == lf_Input;
    }
    QString SubDeviceName(const TObject *) const override { return QStringLiteral("Detector"); }

    // The number given to a device is its place in fDevices plus one, not its place in the result.
    // "Call Point", added third, therefore carries 3 in every list, whichever test let it through.
    QList<tPlacedSubDevice> Where(const std::function<bool(const tDevice &)> &pTest) const
    {
        QList<tPlacedSubDevice> placed;
        for (int i = 0; i < int(fDevices.size()); ++i)
            if (pTest(fDevices[size_t(i)]))
                placed.append({fDevices[size_t(i)].SubDevice, 1, i + 1, 0, -1, fDevices[size_t(i)].Name});
        return placed;
    }
    std::vector<tDevice> fDevices;
};

class InputGroupPage : public CETreeTest {
protected:
    // The order matters: the modes are replaced before the new groups exist, and the undo list is
    // emptied after both, so that undoing everything in a test ends at this state. The frame is
    // attached last and opens on the first new group.
    void SetUp() override
    {
        CETreeTest::SetUp();
        modes = Site()->ModeList();
        CausesFixture::MakeFourModes(Site());
        // Taken before the groups are added, so it is the list index of "Hall"; Group() and Row()
        // count from it, whatever groups the base fixture made.
        first = Inputs()->Count();
        for (const char *name : {"Hall", "Stairs", "Plant"})
            Add(Inputs(), QString::fromLatin1(name), 200 + Inputs()->Count(), {0, 1});
        undo.Clear();
        Inputs()->SetEditorFrame(&frame);
        Inputs()->SetActiveChildObject(Group(0));
    }
    // The frame is detached while both it and the list still exist. A placement set by a test was
    // a local of that test and is gone by now, so the node's pointer to it is dropped before the
    // base class tears the site down.
    void TearDown() override
    {
        Inputs()->SetEditorFrame(nullptr);
        Nodes()->GetNode(1)->SetDevicePlacement(nullptr);
        CETreeTest::TearDown();
    }
    // 0 is "Hall", the active group after SetUp, 1 is "Stairs" and 2 is "Plant".
    tInputGroup *Group(int i) const { return Inputs()->GetInputGroup(first + i); }
    // Grid rows run one ahead of list indexes, as row 0 is not a group's.
    int Row(int i) const { return first + i + 1; }
    // A hidden row is passed over even if its label matches, so a null result also tells that the
    // page does not offer the setting at present. Tests use this to check which rows a style
    // shows.
    static TKovVariableEditor *RowOf(const TKovVariableEditorList *pRows, const QString &pLabel)
    {
        for (int i = 0; i < pRows->Count(); ++i)
            if (pRows->GetEditor(i)->LabelText() == pLabel && pRows->GetEditor(i)->Visible())
                return pRows->GetEditor(i);
        return nullptr;
    }
    TKovVariableEditor *Property(const char *pLabel) const
    {
        return RowOf(frame.KovVariableEditorListProperties(), QString::fromLatin1(pLabel));
    }
    // "Operating Mode" stands both here and among the default operation's rows, so the two lists
    // are searched apart.
    TKovVariableEditor *Override(const char *pLabel) const
    {
        return RowOf(frame.KovVariableEditorListModes(), QString::fromLatin1(pLabel));
    }
    // The user picks item pIndex of a combo row, ticks a box or types a number.
    static void Choose(TKovVariableEditor *pRow, int pIndex)
    {
        // A fatal assertion leaves this helper but not the calling test, which goes on with its
        // next line.
        ASSERT_NE(pRow, nullptr);
        // The enum values of styles and operations are passed as item indexes, so the combo's
        // items must keep the enum's order. Qt signals a change of index only if it differs from
        // the current one: choosing the item already shown does nothing.
        pRow->EditorAsComboBox()->setCurrentIndex(pIndex);
    }
    static void Type(TKovVariableEditor *pRow, const QString &pText)
    {
        ASSERT_NE(pRow, nullptr);
        pRow->SetText(pText);
        // The handler is called by hand with the row itself, which is how the page learns of the
        // new text.
        pRow->OnChange()(pRow);
    }
    bool ModalSheetShown() const
    {
        // A hidden tab keeps its index in a QTabWidget, so the sheet can still be found and asked
        // about while it is not shown.
        const QTabWidget *pages = frame.PageControlProperties();
        return pages->isTabVisible(pages->indexOf(frame.TabSheetModalOperation()));
    }
    QColor LabelColor(const char *pLabel) const { return Property(pLabel)->LabelColor(); }

    tBrelmModeList *modes = nullptr;
    int first = 0;
    // Constructed before SetUp and destroyed after TearDown, so it exists for as long as the list
    // points to it.
    TFrameInputGroupEditor frame;
};

TEST_F(InputGroupPage, AStyleChangedOnThePageConvertsTheTreeStatesInOneUndoStep)
{
    // The state hangs under "Stairs", which is selected but not active, so only the copy to the
    // selected groups can convert it.
    tCEInputGroupState *state = StateNode(InputNode(Block(), Group(1)), 3);
    Inputs()->SelectRow(Row(1));
    // From here the undo list holds just the style change and its copy. The first Undo below takes
    // back the copy together with the tree state it converted, the second the active group's own
    // style.
    undo.Clear();

    TKovVariableEditor *style = Property("Style");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->EditorAsComboBox()->itemText(0), "Classic (1st Stage, Activated)");
    Choose(style, igs_AND);
    EXPECT_EQ(Group(0)->IGStyle(), igs_AND);
    EXPECT_EQ(Group(1)->IGStyle(), igs_AND) << "copied to the selected group";
    EXPECT_EQ(Group(2)->IGStyle(), igs_Classic);
    EXPECT_EQ(state->StateOfStyle(igs_AND)->ValueAsInt(), 3) << "the state under the copied group follows";
    EXPECT_TRUE(Property("Count for Partial ON")) << "an AND group edits its counts";
    EXPECT_FALSE(ModalSheetShown());

    undo.Undo();
    EXPECT_EQ(Group(1)->IGStyle(), igs_Classic);
    EXPECT_NE(state->StateOfStyle(igs_AND)->ValueAsInt(), 3);
    EXPECT_EQ(Group(0)->IGStyle(), igs_AND) << "the copy is a step of its own";
    undo.Undo();
    EXPECT_EQ(Group(0)->IGStyle(), igs_Classic);

    // A style read from a panel reaches the tree too. The set tells the number of the mode in
    // force only: the number moves, and the mode left holds that of a state made afresh.
    Group(1)->SetIGStyle(igs_Switch);
    const int switchState = state->StateOfStyle(igs_Switch)->ValueAsInt();
    // Guards the last check of this test: if the number were 2 already, finding 2 after the import
    // would not show that it had moved away.
    ASSERT_NE(switchState, 2);
    CausesFixture::ImportConfigLine(Group(1), "14,201,1,0,0,1,0,0,1,0,0,1,0,0,0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,2,0",
                                    nullptr);
    EXPECT_EQ(Group(1)->IGStyle(), igs_AND);
    EXPECT_EQ(state->StateOfStyle(igs_AND)->ValueAsInt(), switchState);
    EXPECT_EQ(state->StateOfStyle(igs_Switch)->ValueAsInt(), 2);
}

TEST_F(InputGroupPage, SettingsReachTheSelectedGroupsAndDifferencesAreMarked)
{
    // "Plant" is selected and "Stairs" is not, so each edit below must reach the first and pass by
    // the second.
    Inputs()->SelectRow(Row(2));

    Type(Property("Auto Clear On Panel Reset"), QStringLiteral("FALSE"));
    EXPECT_FALSE(Group(2)->AutoClearOnPanelReset()->ValueAsBool());
    EXPECT_TRUE(Group(1)->AutoClearOnPanelReset()->ValueAsBool()) << "not selected";

    // Choosing the operation also brings its own numbers, 30 and 5. The 7 typed next replaces the
    // last one, while 61 is refused and leaves the 30, which gives 3,30,7 on both groups.
    Choose(Property("Operating Mode"), opm_Dependency_A);
    for (int g : {0, 2})
        EXPECT_EQ(Group(g)->DefaultModalOperation()->ExportTriple(), "3,30,5") << g;
    Type(Property("Alarm Reset Time (min)"), QStringLiteral("7"));
    Type(Property("Detector Confirmation Time (s)"), QStringLiteral("61")); // out of range
    EXPECT_EQ(Group(2)->DefaultModalOperation()->ExportTriple(), "3,30,7");
    Type(Property("Cancel Delays on Silence?"), QStringLiteral("TRUE"));
    EXPECT_TRUE(Group(2)->DefaultModalOperation()->Silence()->ValueAsBool());

    // A setting of a selected group that differs marks the active group's label.
    Group(2)->DefaultModalOperation()->Data2()->SetValueAsInt(45);
    // Like the 45 above, this is written straight into the selected group. An edit on the page
    // would be copied and leave no difference to mark.
    Group(2)->MCPQualifiesDependencies()->SetValueAsBool(false);
    Inputs()->MarkSelectionDifferences();
    // The first column of the group's row reads 2 while its settings differ from the active
    // group's, and 1 once both marked labels have been clicked.
    EXPECT_EQ(frame.KovGeneralGridGlobal()->Cell(0, Row(2)), "2");
    EXPECT_EQ(LabelColor("Detector Confirmation Time (s)"), QColor(Qt::red));
    EXPECT_EQ(LabelColor("MCP Qualifies Dependencies"), QColor(Qt::red));
    for (const char *same : {"Style", "Operating Mode", "Alarm Reset Time (min)", "Auto Clear On Panel Reset"})
        EXPECT_NE(LabelColor(same), QColor(Qt::red)) << same;
    for (const char *label : {"Detector Confirmation Time (s)", "MCP Qualifies Dependencies"})
        Property(label)->OnLabelClick()(Property(label));
    // A click on a marked label copies the active group's value to the selected group: its 45
    // gives way to the 30 of "Hall", not the other way round.
    EXPECT_EQ(Group(2)->DefaultModalOperation()->Data2()->ValueAsInt(), 30);
    EXPECT_EQ(frame.KovGeneralGridGlobal()->Cell(0, Row(2)), "1");
}

TEST_F(InputGroupPage, AModeTabEditsTheOperationOfThatModeWhichRecord14Carries)
{
    ASSERT_TRUE(ModalSheetShown());
    QTabBar *tabs = frame.TabControlModes();
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(2), "Mode 2");
    // Item 0 has another text in each list: for a mode it stands for following the default
    // operation, for the default itself it is plain "NA".
    EXPECT_EQ(Override("Operating Mode")->EditorAsComboBox()->itemText(0), "Default");
    EXPECT_EQ(Property("Operating Mode")->EditorAsComboBox()->itemText(0), "NA");

    tabs->setCurrentIndex(2);
    Choose(Override("Operating Mode"), opm_Investigation);
    Type(Override("Input Delay (s)"), QStringLiteral("60"));
    Type(Override("Investigation Delay (min)"), QStringLiteral("3"));
    const tInputGroupModalOperation *operation =
        Group(0)->ModalOperations()->GetInputGroupModalOperationForPanelMode(Mode(2));
    // The group had no override for this mode, so finding one shows that the edits on the tab made
    // it.
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->ExportTriple(), "5,60,3");
    EXPECT_EQ(Group(0)->DefaultModalOperation()->ExportTriple(), "1,0,0");
    EXPECT_EQ(Group(1)->ModalOperations()->Count(), 0) << "overrides are not copied";

    QStringList lines;
    Group(0)->ExportConfigFile(Nodes()->GetNode(0), lines);
    // mid(2, 12) skips the record number and the group's number and takes four triples, one for
    // each mode ID in order. Mode 2 has the third, at fields 2 + 3 * 2 = 8 to 10, hence mid(8, 3)
    // for the other node.
    EXPECT_EQ(lines.value(0).split(',').mid(2, 12).join(','), "1,0,0,1,0,0,5,60,3,1,0,0");
    // Emptied so that value(0) below cannot be the first node's line. value() gives an empty
    // string if nothing was exported, so the check then fails instead of reading past the end.
    lines.clear();
    Group(0)->ExportConfigFile(Nodes()->GetNode(1), lines);
    EXPECT_EQ(lines.value(0).split(',').mid(8, 3).join(','), "1,0,0") << "mode 2 is not on this node";

    // Another mode's tab shows its own operation; back on mode 2 the edit is still there.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(Override("Operating Mode")->EditorAsComboBox()->currentIndex(), opm_NA);
    tabs->setCurrentIndex(2);
    EXPECT_EQ(Override("Input Delay (s)")->Text(), "60");
}

TEST_F(InputGroupPage, TheModalSheetIsShownForClassicGroupsOfSitesWithTwoModes)
{
    struct tCase {
        tInputGroupStyle Style;
        int Modes;
        bool Shown;
    };
    // The cases run on one page, each starting from what the one before left. The last two probe
    // the limit: one mode hides the sheet, and growing the list to two shows it again.
    for (const tCase &c : {tCase{igs_Classic, 4, true}, tCase{igs_Switch, 4, false}, tCase{igs_AND, 4, false},
                           tCase{igs_Classic, 1, false}, tCase{igs_Classic, 2, true}}) {
        Choose(Property("Style"), c.Style);
        // SetMax takes the highest mode ID, not a count, and IDs start at 0: four modes need 3, a
        // single one 0.
        modes->SetMax(c.Modes - 1);
        EXPECT_EQ(ModalSheetShown(), c.Shown) << c.Style << " " << c.Modes;
        // The tabs follow the modes even while the sheet is hidden: a Switch group with four modes
        // still has four tabs.
        EXPECT_EQ(frame.TabControlModes()->count(), c.Modes);
    }
    // Undoing the mode changes gives the groups no operations of their own.
    while (undo.CanUndo())
        undo.Undo();
    // SetUp emptied the undo list after making its four modes, so undoing everything stops there
    // and not at the fixture's own modes.
    EXPECT_EQ(modes->Count(), 4);
    EXPECT_EQ(frame.TabControlModes()->count(), 4);
    EXPECT_EQ(Group(0)->IGStyle(), igs_Classic);
}

TEST_F(InputGroupPage, TheDevicePagesListWhatTheGroupGathersDisablesAndReports)
{
    // The node keeps a pointer to this local, so it must last through every page change below;
    // TearDown takes the pointer back.
    tInputPlacement placement;
    for (const char *name : {"Smoke 1", "Smoke 2", "Call Point"})
        placement.fDevices.push_back({NewChild<tKovCompoundProperty>(QStringLiteral("Sub Device"),
                                                                     Nodes()->GetNode(1)),
                                      QString::fromLatin1(name), TWeakRef<tKovBaseProperty>(Group(0)), {}, {}});
    // The three relations are set crosswise so that no two pages expect the same list: "Hall"
    // gathers both smoke detectors, disables "Smoke 2" and takes the fault of "Call Point", which
    // "Stairs" gathers.
    placement.fDevices[1].Disablement = TWeakRef<tKovBaseProperty>(Group(0));
    placement.fDevices[2].Group = TWeakRef<tKovBaseProperty>(Group(1));
    placement.fDevices[2].Fault = TWeakRef<tKovBaseProperty>(Group(0));
    Nodes()->GetNode(1)->SetDevicePlacement(&placement);
    Mode(1)->DisablementTrigger()->SetGlobalObject(Group(0));
    Outputs()->GetGlobalObject(Outputs()->AddObject(QStringLiteral("Bells"), true))
        ->DisablementTrigger()
        ->SetGlobalObject(Group(0));

    // One helper serves all the device grids, and its row count is that of the page in front. The
    // lambda below therefore has to be given the grid of the current page.
    tDeviceEditorHelper *devices = frame.DeviceSelector();
    // The names listed for the node of the fake placement (the fixture's own loops place
    // devices on the others).
    const auto listed = [devices](const TKovNETStringGrid *pGrid) {
        QStringList names;
        for (int r = 1; r <= devices->DataRowCount(); ++r)
            if (pGrid->Cells(1, r) == QLatin1String("3"))
                names.append(pGrid->Cells(6, r));
        return names;
    };
    QTabWidget *pages = frame.PageControlProperties();
    pages->setCurrentWidget(frame.TabSheetDevices());
    EXPECT_EQ(listed(frame.KovNETStringGridDevices()), QStringList({"Smoke 1", "Smoke 2"}));
    pages->setCurrentWidget(frame.TabSheetFaults());
    EXPECT_EQ(listed(frame.KovNETStringGridFaultDevices()), QStringList{"Call Point"});
    pages->setCurrentWidget(frame.TabSheetDisablement());
    frame.PageControlDisablement()->setCurrentIndex(0);
    EXPECT_EQ(listed(frame.KovNETStringGridDisablementDevices()), QStringList{"Smoke 2"});
    TImageList pictures(16, 16);
    causes->SetCEImageList(&pictures);
    frame.PageControlDisablement()->setCurrentIndex(1);
    EXPECT_EQ(frame.ObjectsImageList(), &pictures) << "the objects show the tree's pictures";
    // The picture list is a local, while the frame and the tree outlive this test, so both let go
    // of it here.
    frame.SetObjectsImageList(nullptr);
    causes->SetCEImageList(nullptr);
    ASSERT_EQ(frame.ObjectSelector()->DataRowCount(), 2);
    EXPECT_EQ(frame.KovNETStringGridDisablementOthers()->Cells(2, 1), "Mode 1") << "modes first";
    EXPECT_EQ(frame.KovNETStringGridDisablementOthers()->Cells(2, 2), "Bells");
    Inputs()->SetActiveChildObject(Group(1));
    EXPECT_EQ(frame.ObjectSelector()->DataRowCount(), 0) << "the page follows the active group";

    // "Move Devices to..." from the devices page.
    pages->setCurrentWidget(frame.TabSheetDevices());
    ASSERT_EQ(listed(frame.KovNETStringGridDevices()), QStringList{"Call Point"});
    // Grid rows count from 1 below the heading, but ClickRow takes a data row counted from 0,
    // hence r - 1.
    for (int r = 1; r <= devices->DataRowCount(); ++r)
        if (frame.KovNETStringGridDevices()->Cells(1, r) == QLatin1String("3"))
            devices->ClickRow(r - 1, Qt::NoModifier);
    {
        // The hook answers the dialog in place of a user, and its result becomes the dialog's. It
        // must still be in scope when the button is clicked, as the dialog runs inside click().
        const ModalExec::TScopedHook hook([](QDialog *pDialog) {
            QListWidget *choices = FormSelectGlobalObject().ListBoxIG();
            choices->setCurrentItem(choices->findItems(QStringLiteral("Plant"), Qt::MatchExactly).value(0));
            return DialogAnswers::Press("BitBtnOK")(pDialog);
        });
        frame.SpeedButtonIncludeSelectionIn()->click();
    }
    // The move went through PlaceSubDevice of the placement, so the device itself now names
    // "Plant", while the page still shows "Stairs".
    EXPECT_EQ(placement.fDevices[2].Group.Get(), Group(2));
    EXPECT_TRUE(listed(frame.KovNETStringGridDevices()).isEmpty()) << "the page shows the group's devices again";
}

TEST_F(InputGroupPage, MirroringMakesAnOutputGroupOfEachSelectedGroupInOneStep)
{
    // "Plant" is put on a node that "Hall" lacks, so a mirror that took its nodes from the active
    // group instead of its own would be noticed.
    Group(2)->UnregisterAllNodes();
    Group(2)->RegisterNode(Nodes()->GetNode(3));
    // An output group of the same name does not stop the mirroring: a second "Plant" is still
    // made. It is added before the count is taken, so it is not one of the two new groups.
    Add(Outputs(), QStringLiteral("Plant"), 30, {0});
    Inputs()->SelectRow(Row(2));
    const int before = Outputs()->Count();
    int shown = 0;
    Site()->SetShowOGTab([&](TObject *) { ++shown; });

    frame.BitBtnMirrorToOGs()->click();
    ASSERT_EQ(Outputs()->Count(), before + 2);
    for (int i : {0, 1}) {
        const tBrelmGlobalObject *mirror = Outputs()->GetGlobalObject(before + i);
        // Maps the new output groups to their sources: 0 to "Hall", the active group, and 1 to
        // Group(2), "Plant". "Stairs" is not selected and gets none.
        const tInputGroup *group = Group(2 * i);
        EXPECT_EQ(mirror->Name(), group->Name());
        EXPECT_EQ(mirror->NodesWhereUsed()->Value(), group->NodesWhereUsed()->Value());
    }
    // The output group tab is asked for once for the whole run, not once for each group made.
    EXPECT_EQ(shown, 1);
    undo.Undo();
    EXPECT_EQ(Outputs()->Count(), before);
}

} // namespace
