// What a person does that changes nothing leaves no undo step: the site saves and sends what
// it did, the title keeps no "*", and Undo and Redo are as they were. An entry of the cause-
// and-effect tree whose text comes from its state or object shows its "Name:" row read-only,
// and Undo and Redo then give back every step of a day's work in order.
#include "App/Main/NetworkGrid.h"
#include "Causes/Groups.h"
#include "Definitions/NodalInfo.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "SiteByHand.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>

namespace {

using namespace WindowUser;
using TestSupport::FirstDifference;

class StepsThatChangeNothing : public SiteByHand {
protected:
    // What a step that changes nothing must leave as it was.
    struct tState {
        QStringList Saved;
        QStringList Sent;
        QString Title;
        int UndoSteps;
        int RedoSteps;
        bool CanUndo;
        bool CanRedo;
    };
    tState State() const
    {
        return {Document(), EverySet(), window->windowTitle(), UndoSteps(), RedoSteps(),
                window->ActionUndo()->isEnabled(), window->ActionRedo()->isEnabled()};
    }
    void ExpectState(const tState &pBefore) const
    {
        const tState now = State();
        EXPECT_EQ(FirstDifference(pBefore.Saved, now.Saved), "") << "saved";
        EXPECT_EQ(FirstDifference(pBefore.Sent, now.Sent), "") << "sent";
        EXPECT_EQ(now.Title, pBefore.Title);
        EXPECT_EQ(now.UndoSteps, pBefore.UndoSteps) << "undo steps";
        EXPECT_EQ(now.RedoSteps, pBefore.RedoSteps) << "redo steps";
        EXPECT_EQ(now.CanUndo, pBefore.CanUndo) << "Undo";
        EXPECT_EQ(now.CanRedo, pBefore.CanRedo) << "Redo";
    }
    // The steps that hold a change (Undo passes over an empty one).
    static int Steps(const tUndoCountStack &pSteps)
    {
        int steps = 0;
        for (int i = 0; i < pSteps.Count(); ++i)
            steps += pSteps.At(i).Count > 0 ? 1 : 0;
        return steps;
    }
    int UndoSteps() const { return Steps(window->UndoRedo()->UndoCountStack()); }
    int RedoSteps() const { return Steps(window->UndoRedo()->RedoCountStack()); }

    // The list sheet of the Network View with that caption, and its object grid.
    TKovGeneralGrid *ListSheet(const QString &pCaption, tSiteMemberSlot pSlot)
    {
        Page(TFormMain::mpNetworkView);
        EXPECT_TRUE(ClickTab(window->PageControlNetworkView(), pCaption));
        TKovGeneralGrid *grid = window->ListEditorFrame(pSlot)->KovGeneralGridGlobal();
        EXPECT_TRUE(OnScreen(grid));
        return grid;
    }

    // --- the cause-and-effect page
    // The entry clicked on the Cause and Effects page.
    void ClickEntry(const tCETreeProperty *pNode)
    {
        Page(TFormMain::mpCauseAndEffects);
        ClickNode(pNode);
    }
    // The control of the chosen entry's row of "Selected Item" with that label.
    QWidget *EntryRow(const QString &pLabel)
    {
        auto *rows = Shown<TKovVariableEditorList>(window.get(), QStringLiteral("CEVariableEditor"));
        TKovVariableEditor *row = rows ? RowLabelled(rows, pLabel) : nullptr;
        EXPECT_TRUE(row && OnScreen(row->Editor())) << pLabel.toStdString();
        return row ? row->Editor() : nullptr;
    }

    // --- the network overview
    // The palette's node type with that description chosen, the node at pAddress clicked (the
    // network overview shown).
    void GiveNodeType(int pAddress, const QString &pType)
    {
        QAbstractButton *chosen = nullptr;
        for (int tab = 0; tab < window->TabControlNodeClasses()->count() && !chosen; ++tab) {
            ASSERT_TRUE(ClickTab(window->TabControlNodeClasses(), window->TabControlNodeClasses()->tabText(tab)));
            for (QAbstractButton *button : window->NodeTypeButtons()->buttons())
                if (button->text() == pType)
                    chosen = button;
        }
        ASSERT_TRUE(Click(chosen));
        TNodeGrid *grid = window->NodeGrid();
        const QPoint cell = grid->CellOf(pAddress);
        ClickCell(grid, cell.x(), cell.y());
    }
};

// The Name row of the state "Fire" under "Smoke detectors" shows its state's name and takes
// no typing; the block's Name row takes a name, which the site keeps through save and reopen.
// With a save and a trigger-mode change between, two Undos take both steps back and two
// Redos give them again, in order.
TEST_F(StepsThatChangeNothing, AStateEntrysNameRowTakesNoTypingAndEveryStepComesBack)
{
    // "Smoke detectors" chosen on its sheet first (a choice no undo takes back).
    tInputGroups *inputGroups = Site()->CauseAndEffects()->InputGroups();
    auto *smoke = dynamic_cast<tInputGroup *>(inputGroups->ObjectWithName(QStringLiteral("Smoke detectors")));
    ASSERT_NE(smoke, nullptr);
    ClickCell(ListSheet(QStringLiteral("Input Groups"), sm_InputGroups), 0, inputGroups->IndexOf(smoke) + 1);
    ASSERT_EQ(inputGroups->ActiveChildObject(), smoke);
    const QStringList opened = Site()->WriteToLines();
    tCETreeProperty *block = TreeNode({0});
    tCETreeProperty *fire = TreeNode({0, 0, 0});
    ASSERT_EQ(fire->TreeText(), QStringLiteral("Fire"));

    ClickEntry(block);
    Type(EntryRow(QStringLiteral("Name:")), QStringLiteral("Fire alarms"));
    ASSERT_EQ(block->TreeText(), QStringLiteral("Fire alarms"));
    const QStringList renamed = Site()->WriteToLines();

    ClickEntry(fire);
    auto *name = qobject_cast<QLineEdit *>(EntryRow(QStringLiteral("Name:")));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isReadOnly());
    const tState before = State();
    Type(name, QStringLiteral("Alpha"));
    EXPECT_EQ(name->text(), QStringLiteral("Fire"));
    EXPECT_EQ(fire->TreeNode1()->text(0), QStringLiteral("Fire"));
    ExpectState(before);

    // Saved; "Smoke detectors" given the Switch trigger mode on its sheet.
    ClickTool(window.get(), window->ActionSave());
    ListSheet(QStringLiteral("Input Groups"), sm_InputGroups);
    TKovVariableEditor *style =
        RowLabelled(window->ListEditorFrame(sm_InputGroups)->KovVariableEditorListProperties(), QStringLiteral("Style"));
    ASSERT_TRUE(style && style->EditorAsComboBox());
    Pick(style->EditorAsComboBox(), style->EditorAsComboBox()->itemText(igs_Switch));
    ASSERT_EQ(smoke->IGStyle(), igs_Switch);
    const QStringList switched = Site()->WriteToLines();

    ClickTool(window.get(), window->ActionUndo());
    ClickTool(window.get(), window->ActionUndo());
    EXPECT_EQ(FirstDifference(opened, Site()->WriteToLines()), "") << "both steps undone";
    EXPECT_EQ(RedoSteps(), 2);
    EXPECT_FALSE(window->ActionUndo()->isEnabled());
    ClickTool(window.get(), window->ActionRedo());
    EXPECT_EQ(FirstDifference(renamed, Site()->WriteToLines()), "") << "the name typed";
    ClickTool(window.get(), window->ActionRedo());
    EXPECT_EQ(FirstDifference(switched, Site()->WriteToLines()), "") << "the trigger mode";
    EXPECT_FALSE(window->ActionRedo()->isEnabled());

    const QStringList written = SaveAndReopen();
    EXPECT_EQ(FirstDifference(written, Site()->WriteToLines()), "");
    EXPECT_EQ(TreeNode({0})->TreeText(), QStringLiteral("Fire alarms"));
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// Each command done where a person does it, on the site as opened: none changes what the site
// saves or sends, so none makes an undo step, marks the title or touches Undo and Redo.
class ACommandThatChangesNothing;
struct tNothingCase {
    const char *Name;
    std::function<void(ACommandThatChangesNothing &)> Do;
    // What the person does first, which may make a step of its own.
    std::function<void(ACommandThatChangesNothing &)> Before = {};
};

class ACommandThatChangesNothing : public StepsThatChangeNothing,
                                   public ::testing::WithParamInterface<tNothingCase> {
public:
    using StepsThatChangeNothing::ClickEntry;
    using StepsThatChangeNothing::EntryRow;
    using StepsThatChangeNothing::GiveNodeType;
    using StepsThatChangeNothing::ListSheet;
    using StepsThatChangeNothing::NodeSheet;
    using StepsThatChangeNothing::Site;
    using StepsThatChangeNothing::TreeNode;
    using StepsThatChangeNothing::window;
    using StepsThatChangeNothing::Page;

    void ShowNetwork()
    {
        Page(TFormMain::mpNetworkView);
        ASSERT_TRUE(ClickTab(window->PageControlNetworkView(), window->PageControlNetworkView()->tabText(0)));
    }
};

TEST_P(ACommandThatChangesNothing, MakesNoStep)
{
    if (GetParam().Before) {
        GetParam().Before(*this);
        if (HasFatalFailure())
            return;
        // As opened: the title keeps no "*".
        ClickTool(window.get(), window->ActionSave());
    }
    const tState before = State();
    ASSERT_FALSE(before.Title.endsWith(QLatin1Char('*')));
    GetParam().Do(*this);
    if (HasFatalFailure())
        return;
    ExpectState(before);
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ACommandThatChangesNothing,
    ::testing::Values(
        // The modes stand in ID order: a click on the ID title of their sheet.
        tNothingCase{"ModesSortedByIDInIDOrder",
                     [](ACommandThatChangesNothing &test) {
                         ClickCell(test.window->ListEditorFrame(sm_ModeList)->KovGeneralGridGlobal(), 2, 0);
                     },
                     [](ACommandThatChangesNothing &test) { test.ListSheet(QStringLiteral("Modes"), sm_ModeList); }},
        // Node 1, a panel with devices on its loops, and the repeater at address 12, each
        // given its own type from the node-type palette.
        tNothingCase{"APanelGivenItsOwnType",
                     [](ACommandThatChangesNothing &test) {
                         test.GiveNodeType(1, test.Site()->NodeList()->NodeWithID(1)->NodalType()->TypeDescription());
                     },
                     [](ACommandThatChangesNothing &test) { test.ShowNetwork(); }},
        tNothingCase{"TheRepeaterGivenItsOwnType",
                     [](ACommandThatChangesNothing &test) {
                         test.GiveNodeType(12, test.Site()->NodeList()->NodeWithID(12)->NodalType()->TypeDescription());
                     },
                     [](ACommandThatChangesNothing &test) { test.ShowNetwork(); }},
        // Plant Room's LCD dimming, 60, typed again over itself.
        tNothingCase{"ASpinBoxsOwnValueTypedAgain",
                     [](ACommandThatChangesNothing &test) {
                         auto *dimming = Shown<TKovSpinEdit>(test.window.get(), QStringLiteral("SpinEditLCDDimming"));
                         ASSERT_TRUE(dimming && dimming->Value() == 60);
                         Type(dimming, QStringLiteral("60"));
                     },
                     [](ACommandThatChangesNothing &test) { test.NodeSheet(7, QStringLiteral("Global Properties")); }},
        // The state "Fire" under "Smoke detectors": its own name typed into its Name row.
        tNothingCase{"AStateEntrysOwnNameRetyped",
                     [](ACommandThatChangesNothing &test) {
                         Type(test.EntryRow(QStringLiteral("Name:")), QStringLiteral("Fire"));
                     },
                     [](ACommandThatChangesNothing &test) { test.ClickEntry(test.TreeNode({0, 0, 0})); }}),
    [](const ::testing::TestParamInfo<tNothingCase> &pInfo) { return std::string(pInfo.param.Name); });

} // namespace
