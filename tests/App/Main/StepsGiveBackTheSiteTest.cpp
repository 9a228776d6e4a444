// A person's single steps on the fixture site, each through the window's own controls: Undo
// gives back the document as it was before the step, Redo the document after it, and the
// site saved and opened again saves the same lines and sends every node what it sent. The
// steps: a node's new address on its page, System devices dragged to each other's address,
// a state pasted under another input object, an input object given another group, a member
// given to the input supergroup of an input object, a device's type from the palette, and
// two sorts of a list by its column titles.
#include "SiteByHand.h"

#include "App/DevicePage/FrameLoopDevices.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/CETree.h"
#include "Causes/Groups.h"
#include "Causes/Supergroups.h"
#include "Causes/Zones.h"
#include "Definitions/Protocols.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/RangeList.h"
#include "Site/LoopDevice.h"
#include "Site/LoopDevices.h"
#include "Site/Loops.h"
#include "common/SentSets.h"
#include "common/WindowUser.h"

#include <QButtonGroup>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace WindowUser;
using TestSupport::FirstDifference;

class StepsGiveBackTheSite : public SiteByHand {
protected:
    int Steps() const { return window->UndoRedo()->UndoCountStack().Count(); }

    // pStep made (one undo step); then Undo, Redo, and the site saved and opened again.
    void StepGivesBackTheSite(const std::function<void()> &pStep)
    {
        const QStringList before = Document();
        const int steps = Steps();
        pStep();
        if (HasFatalFailure())
            return;
        const QStringList after = Document();
        ASSERT_NE(FirstDifference(before, after), "") << "the step changed nothing";
        EXPECT_EQ(Steps(), steps + 1) << "one step";
        ClickTool(window.get(), window->ActionUndo());
        EXPECT_EQ(FirstDifference(before, Document()), "") << "undone";
        ClickTool(window.get(), window->ActionRedo());
        EXPECT_EQ(FirstDifference(after, Document()), "") << "redone";

        const QStringList sent = EverySet();
        const QStringList written = SaveAndReopen();
        EXPECT_EQ(TestSupport::Joined(ErrorTexts()), QString()) << "the reopened document reads without an entry";
        EXPECT_EQ(FirstDifference(written, Document()), "") << "saved again";
        EXPECT_EQ(FirstDifference(sent, EverySet()), "") << "sent after reopening";
        EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
    }
    QStringList ErrorTexts() const
    {
        QStringList texts;
        for (int i = 0; i < Site()->ErrorList()->Count(); ++i)
            texts.append(Site()->ErrorList()->GetError(i)->ErrorText());
        return texts;
    }
};

// Node 1 given address 11 on its page: the address and the nodes' new order are one step.
TEST_F(StepsGiveBackTheSite, ANodesNewAddress)
{
    NodeSheet(1, QStringLiteral("Global Properties"));
    tBrelmNode *node = Nodes()->NodeWithID(1);
    StepGivesBackTheSite([&] {
        Type(Shown<TKovSpinEdit>(window.get(), QStringLiteral("SpinEditAddress")), QStringLiteral("11"));
        Settle();
        ASSERT_EQ(node->ID(), 11);
        for (int i = 1; i < Nodes()->NodeCount(); ++i)
            ASSERT_LT(Nodes()->GetNode(i - 1)->ID(), Nodes()->GetNode(i)->ID());
    });
}

// The fixed devices of a System loop are the panel's own at their addresses: a drag to
// another address is refused and leaves the site as it was.
TEST_F(StepsGiveBackTheSite, FixedSystemDevicesStayWhereTheyAre)
{
    tLoopDevices *devices = ShowLoop(1, QStringLiteral("System"));
    ASSERT_TRUE(devices && devices->LoopDevice(0)->Locked() && devices->LoopDevice(4)->Locked());
    const QStringList before = Document();
    Drag(1, 5);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Locked devices cannot be moved")});
    EXPECT_EQ(FirstDifference(before, Document()), "");
    EXPECT_EQ(devices->Selection().Text(), QStringLiteral("1"));
}

// Unlocked for the session, the System devices at address 1 and 5, or 1 and 3, exchanged.
class UnlockedSystemDevices : public StepsGiveBackTheSite, public ::testing::WithParamInterface<int> {};

TEST_P(UnlockedSystemDevices, ExchangedByDragging)
{
    SetExpertModes(em_Unlock_System_Devices);
    tLoopDevices *devices = ShowLoop(1, QStringLiteral("System"));
    ASSERT_NE(devices, nullptr);
    const tDevice *moved = devices->LoopDevice(0)->Device();
    StepGivesBackTheSite([&] {
        Drag(1, GetParam());
        ASSERT_EQ(devices->LoopDevice(GetParam() - 1)->Device(), moved);
    });
}

INSTANTIATE_TEST_SUITE_P(Addresses, UnlockedSystemDevices, ::testing::Values(5, 3));

// The state behind the mode set of "Manual call points" (a Switch group) copied and pasted
// on the mode set of "Plant interlock" (an AND group).
TEST_F(StepsGiveBackTheSite, AStatePastedUnderAnotherInputObject)
{
    Page(TFormMain::mpCauseAndEffects);
    ClickNode(TreeNode({0, 1, 0, 0}));
    ClickTreeButton("SpeedButtonCopy");
    tCETreeProperty *modeSet = TreeNode({0, 2, 0});
    ClickNode(modeSet);
    StepGivesBackTheSite([&] {
        ClickTreeButton("SpeedButtonPaste");
        ASSERT_EQ(modeSet->TreeChildCount(), 2);
    });
}

// The input object of "Plant interlock" given "Manual call points" through its button.
TEST_F(StepsGiveBackTheSite, AnInputObjectGivenAGroupOfAnotherTriggerMode)
{
    Page(TFormMain::mpCauseAndEffects);
    auto *input = dynamic_cast<tCETreeInputGroup *>(TreeNode({0, 2}));
    ASSERT_NE(input, nullptr);
    ClickNode(input);
    const tBrelmGlobalObject *calls = Site()->CauseAndEffects()->InputGroups()->GetGlobalObject(1);
    auto *editors = Shown<TKovVariableEditorList>(window.get(), QStringLiteral("CEVariableEditor"));
    ASSERT_TRUE(editors && editors->Count() > 1);
    StepGivesBackTheSite([&] {
        const ModalExec::TScopedHook hook([&](QDialog *pDialog) {
            auto *form = qobject_cast<TFormSelectGlobalObject *>(pDialog);
            if (!form)
                return int(QDialog::Rejected);
            form->ListBoxIG()->setCurrentRow(form->FindObjectIndex(calls));
            return int(TFormSelectGlobalObject::saOK);
        });
        ASSERT_TRUE(Click(editors->GetEditor(1)->EditorAsButton()));
        ASSERT_EQ(input->CurrentObject(), calls);
    });
}

// A new input supergroup, "Panel inputs", chosen for the input object behind the mode set of
// "Plant interlock" (no member: Classic), and then given "Manual call points" on its sheet:
// its one member's trigger mode, Switch, is now the state's.
TEST_F(StepsGiveBackTheSite, AMemberGivenToAnInputSupergroupOfTheTree)
{
    tBrelmGlobalArray *supergroups = Site()->InputSuperGroupList();
    auto *frame = qobject_cast<TFrameSupergroupEditor *>(window->ListEditorFrame(sm_InputSuperGroupList));
    ASSERT_NE(frame, nullptr);
    TKovGeneralGrid *list = frame->KovGeneralGridGlobal();
    const auto showSheet = [&] {
        Page(TFormMain::mpNetworkView);
        ASSERT_TRUE(ClickTab(window->PageControlNetworkView(), QStringLiteral("Input Supergroups")));
    };
    auto *input = dynamic_cast<tCETreeInputGroup *>(TreeNode({0, 2}));
    ASSERT_NE(input, nullptr);
    showSheet();
    TypeInCell(list, 1, supergroups->Count() + 1, QStringLiteral("Panel inputs"));
    tBrelmGlobalObject *made = supergroups->GetGlobalObject(supergroups->Count() - 1);
    ASSERT_EQ(made->Name(), QStringLiteral("Panel inputs"));
    // On the panels of the tree's block, where the input object may be chosen.
    const QString panels = input->AppliesToPanels();
    for (int node = 0; node < Nodes()->NodeCount(); ++node) {
        const bool wanted = InRangeList(panels, Nodes()->GetNode(node)->ID());
        if (made->ValidOnPanel(node) != wanted)
            ClickCell(list, 3 + node, supergroups->Count());
        ASSERT_EQ(made->ValidOnPanel(node), wanted);
    }

    Page(TFormMain::mpCauseAndEffects);
    ClickNode(input);
    {
        const ModalExec::TScopedHook hook([&](QDialog *pDialog) {
            auto *form = qobject_cast<TFormSelectGlobalObject *>(pDialog);
            if (!form)
                return int(QDialog::Rejected);
            for (int tab = 0; tab < form->TabControlObjects()->count() && form->FindObjectIndex(made) < 0; ++tab)
                form->TabControlObjects()->setCurrentIndex(tab);
            form->ListBoxIG()->setCurrentRow(form->FindObjectIndex(made));
            return int(TFormSelectGlobalObject::saOK);
        });
        auto *editors = Shown<TKovVariableEditorList>(window.get(), QStringLiteral("CEVariableEditor"));
        ASSERT_TRUE(editors && editors->Count() > 1);
        ASSERT_TRUE(Click(editors->GetEditor(1)->EditorAsButton()));
    }
    ASSERT_EQ(input->CurrentObject(), made);
    ASSERT_EQ(input->IGStyle(), int(igs_Classic));

    showSheet();
    ClickCell(list, 1, supergroups->Count());
    ASSERT_EQ(supergroups->ActiveChildObject(), made);
    ASSERT_TRUE(ClickTab(frame->PageControlProperties(), QStringLiteral("Component Groups")));
    TKovGeneralGrid *members = frame->KovGeneralGridGroups();
    ASSERT_EQ(members->Cell(0, 2), QStringLiteral("Manual call points"));
    ASSERT_EQ(members->Cell(1, 2), QStringLiteral("0"));
    StepGivesBackTheSite([&] {
        ClickCell(members, 1, 2);
        ASSERT_EQ(members->Cell(1, 2), QStringLiteral("1"));
        ASSERT_EQ(input->IGStyle(), int(igs_Switch));
    });
}

// Node 3's device at address 1 of loop 1 given the type "Device Type" 6 from the palette:
// the undo gives back its channels with their values. (The palette does not offer a type of
// the same picture, such as the A-Bus unit's others: the replacement question refuses them
// without asking; the model's tests take those.)
TEST_F(StepsGiveBackTheSite, ADevicesTypeFromThePalette)
{
    tLoopDevices *devices = ShowLoop(3, QStringLiteral("Loop 1"));
    ASSERT_NE(devices, nullptr);
    tLoopDevice *device = devices->LoopDevice(0);
    const tDevice *type = device->Protocol()->DeviceList()->GetDeviceWithMapping(6);
    ASSERT_TRUE(type && type != device->Device());
    std::vector<tDeviceButton> types;
    devices->Loop()->FillDeviceButtons(nullptr, types);
    QString caption;
    for (const tDeviceButton &button : types)
        if (button.Device == type)
            caption = button.Caption;
    QAbstractButton *palette = nullptr;
    for (QAbstractButton *button : window->FrameLoopDevices()->Palette()->buttons())
        if (!caption.isEmpty() && button->text() == caption)
            palette = button;
    ASSERT_TRUE(Click(palette));
    StepGivesBackTheSite([&] {
        // The replacement question answered Yes.
        const ModalExec::TScopedHook hook([](QDialog *) { return int(QDialog::Accepted); });
        QTest::mouseClick(DeviceGrid()->viewport(), Qt::LeftButton, {}, CellCentre(1));
        Settle();
        ASSERT_EQ(device->Device(), type);
    });
}

// The zones sorted by name and then by ID with the grid's column titles, both sorts undone
// and redone: each replay gives the order of its step, and the history keeps both steps.
TEST_F(StepsGiveBackTheSite, TwoSortsUndoneAndRedone)
{
    Page(TFormMain::mpNetworkView);
    ASSERT_TRUE(ClickTab(window->PageControlNetworkView(), QStringLiteral("Global Zoning")));
    TKovGeneralGrid *grid = window->ListEditorFrame(sm_ZoneList)->KovGeneralGridGlobal();
    ASSERT_TRUE(OnScreen(grid));
    const auto order = [this] {
        QStringList names;
        for (int i = 0; i < Site()->ZoneList()->Count(); ++i)
            names.append(Site()->ZoneList()->GetGlobalObject(i)->Name());
        return names;
    };
    const QStringList unsorted = order();
    const QStringList before = Document();
    ClickCell(grid, 1, 0);
    const QStringList byName = order();
    const QStringList named = Document();
    ClickCell(grid, 2, 0);
    const QStringList byID = order();
    ASSERT_NE(byName, unsorted) << "the fixture's zones stand in another order by name";
    ASSERT_NE(byID, byName) << "and in another by ID";
    const QStringList sorted = Document();
    const int steps = Steps();

    ClickTool(window.get(), window->ActionUndo());
    EXPECT_EQ(order(), byName);
    ClickTool(window.get(), window->ActionUndo());
    EXPECT_EQ(order(), unsorted);
    EXPECT_EQ(FirstDifference(before, Document()), "");
    ClickTool(window.get(), window->ActionRedo());
    EXPECT_EQ(order(), byName);
    EXPECT_EQ(FirstDifference(named, Document()), "");
    ClickTool(window.get(), window->ActionRedo());
    EXPECT_EQ(order(), byID);
    EXPECT_EQ(FirstDifference(sorted, Document()), "");
    EXPECT_EQ(Steps(), steps) << "the history keeps both sorts";
    for (int row = 1; row <= Site()->ZoneList()->Count(); ++row)
        EXPECT_EQ(grid->Cell(1, row), byID[row - 1]) << "the grid shows the order";
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

} // namespace
