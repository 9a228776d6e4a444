// The cause-and-effect tree: which node may stand under which, the completeness check,
// indexes and texts of new nodes, the panels a block is drawn for, the speed buttons and the
// tree view following the model.
#include "CETreeFixture.h"

#include "Frames/BrelmErrorObjects.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/UndoRedo.h"

#include <QPushButton>
#include <QTreeWidget>
#include <optional>

namespace {

using CETree = CETreeTest;

// A parent made by a path of kinds from the top; the kinds it may then take.
struct Grammar {
    // Serves twice, as the failure printout and as the last part of the generated test name, so it
    // must be unique in the table and hold only letters, digits or underscores.
    const char *name;
    // Kinds from the top downwards, without ck_Top itself. An empty path stands for the top.
    std::vector<tCETreeKind> path;
    // The complete set: each kind left out here is expected to be refused, so a new allowed place
    // needs an entry as well.
    std::vector<tCETreeKind> takes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Grammar.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Grammar &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class CETreeGrammar : public CETreeTest, public ::testing::WithParamInterface<Grammar> {};

// Walks down the path, adding one node per kind, then asks the last node about every kind in both
// directions. For the row "Input" the node is an input under a block: ck_State and ck_ModeSet must
// be allowed, the other five not, and four of those five are also tried and must throw.
TEST_P(CETreeGrammar, TakesExactlyTheKindsItsPlaceAllows)
{
    tCETreeProperty *node = tree;
    for (tCETreeKind kind : GetParam().path)
        node = node->AddNextValidChild(kind, false);
    for (tCETreeKind kind : {ck_Top, ck_Block, ck_Input, ck_State, ck_Output, ck_ModeSet, ck_Action}) {
        const bool takes = std::find(GetParam().takes.begin(), GetParam().takes.end(), kind) != GetParam().takes.end();
        EXPECT_EQ(node->CanCreateChildOfType(kind), takes) << CETreeClass(kind).ClassName;
        // Only refused kinds are really added, so no successful add changes the node between two
        // checks. ck_Top is merely asked about, never added.
        if (!takes && kind != ck_Top) {
            EXPECT_THROW(node->AddNextValidChild(kind, false), EKovError) << CETreeClass(kind).ClassName;
        }
    }
}

// Two limits show only when rows are compared. A mode set may stand once on a path: "State" takes
// one, "StateBelowMode" does not. Outputs and actions may follow each other once below a state, in
// either order, and the second of them takes nothing more.
INSTANTIATE_TEST_SUITE_P(
    Table, CETreeGrammar,
    ::testing::Values(
        Grammar{"Top", {}, {ck_Block}}, Grammar{"Block", {ck_Block}, {ck_Input, ck_ModeSet}},
        Grammar{"Input", {ck_Block, ck_Input}, {ck_State, ck_ModeSet}},
        Grammar{"State", {ck_Block, ck_Input, ck_State}, {ck_Action, ck_Output, ck_ModeSet}},
        Grammar{"ModeUnderBlock", {ck_Block, ck_ModeSet}, {ck_Input}},
        Grammar{"ModeUnderInput", {ck_Block, ck_Input, ck_ModeSet}, {ck_State}},
        Grammar{"ModeUnderState", {ck_Block, ck_Input, ck_State, ck_ModeSet}, {ck_Action}},
        Grammar{"InputBelowMode", {ck_Block, ck_ModeSet, ck_Input}, {ck_State}},
        Grammar{"StateBelowMode", {ck_Block, ck_Input, ck_ModeSet, ck_State}, {ck_Action, ck_Output}},
        Grammar{"ActionUnderState", {ck_Block, ck_Input, ck_State, ck_Action}, {ck_Output}},
        Grammar{"OutputUnderAction", {ck_Block, ck_Input, ck_State, ck_Action, ck_Output}, {}},
        Grammar{"OutputUnderState", {ck_Block, ck_Input, ck_State, ck_Output}, {ck_Action}},
        Grammar{"ActionUnderOutput", {ck_Block, ck_Input, ck_State, ck_Output, ck_Action}, {}}),
    [](const ::testing::TestParamInfo<Grammar> &pInfo) { return std::string(pInfo.param.name); });

// Checks that every error points at the given leaf and returns the bare texts, so a test can
// compare them with a plain list. The expectations are non-fatal: a wrong error is reported and
// the rest are still collected.
QStringList LeafErrors(tErrorList &pErrors, const tCETreeProperty *pLeaf)
{
    QStringList texts;
    for (int i = 0; i < pErrors.Count(); ++i) {
        // The cast gives null for an error without this kind of payload, and the expectation below
        // then fails before the pointer is used.
        const auto *payload = dynamic_cast<tBrelmCandEError *>(pErrors.GetError(i)->ErrorObject());
        EXPECT_TRUE(payload && payload->CETreeProperty<tCETreeProperty>() == pLeaf);
        // A branch's missing part is named with the branch.
        const QString text = pErrors.GetError(i)->ErrorText();
        const QString place = QStringLiteral(" in ") + pLeaf->PlaceText();
        // Only the texts about a missing part must end with the place. Others, such as the one for
        // an unspecified input object, may come without it.
        if (text.startsWith(QLatin1String("No "))) {
            EXPECT_TRUE(text.endsWith(place)) << text.toStdString();
        }
        // Cuts the place off where it is present; chopping 0 characters leaves the text as it is.
        texts.append(text.chopped(text.endsWith(place) ? place.size() : 0));
    }
    return texts;
}

// Shortens a branch step by step and looks at which node gets the blame. The lists are compared in
// order, so the order in which the check reports missing parts is tested too.
TEST_F(CETree, EachLeafNamesWhatItsBranchLacks)
{
    const QStringList all{"No Input found", "No Input State found", "No Action Sequence found", "No Output found"};
    tErrorList errors;
    EXPECT_FALSE(tree->CheckValid(&errors, 0));
    // With no block at all the tree itself is the leaf, and it lacks everything.
    EXPECT_EQ(LeafErrors(errors, tree), all) << "an empty tree";

    tCETreeRoot *block = Block();
    errors.Clear();
    EXPECT_FALSE(tree->CheckValid(&errors, 0));
    EXPECT_EQ(LeafErrors(errors, block), all);

    errors.Clear();
    // The empty block has to go first, as it would go on reporting its four missing parts beside
    // the complete branch.
    tCETreeProperty::Free(block);
    tCETreeProperty *output = Branch(Input(0), 2, 1, Output(0));
    EXPECT_TRUE(tree->CheckValid(&errors, 0));
    EXPECT_EQ(errors.Count(), 0);

    // The parent is fetched while the output still exists. Once the output is freed the action is
    // the leaf, and the output is all its branch lacks.
    tCETreeProperty *action = output->Parent();
    tCETreeProperty::Free(output);
    EXPECT_FALSE(tree->CheckValid(&errors, 0));
    EXPECT_EQ(LeafErrors(errors, action), QStringList{"No Output found"});
}

TEST_F(CETree, AnInputWithoutObjectOrAModeSetWithoutModeIsAnError)
{
    tCETreeOutputObject *output = Branch(Input(0), 2, 1, Output(0));
    // Three steps up from the output: action, state, input. The static cast relies on the branch
    // having this shape with no mode set in between.
    auto *input = static_cast<tCETreeInputGroup *>(output->Parent()->Parent()->Parent());
    input->SetCurrentObject(nullptr);
    tErrorList errors;
    EXPECT_FALSE(tree->CheckValid(&errors, 0));
    EXPECT_EQ(LeafErrors(errors, input), QStringList{"Unspecified Input Object. Check C&E tree and retry."});

    input->SetCurrentObject(Input(0));
    // The input's parent is the block, so the mode set becomes a second branch beside the complete
    // one.
    tCETreeModeSet *mode = ModeNode(input->Parent(), nullptr);
    errors.Clear();
    EXPECT_FALSE(tree->CheckValid(&errors, 0));
    // Looks for this one text among the errors instead of comparing the whole list, since the new
    // mode set has nothing beneath it and its branch is incomplete as well.
    EXPECT_TRUE(ErrorTexts(&errors).contains("Mode not defined"));
    mode->ModePointer()->SetGlobalObject(Mode(0));
    errors.Clear();
    // The result is deliberately not tested: the mode set still has no input below it, and only
    // the disappearance of the mode error matters.
    tree->CheckValid(&errors, 0);
    EXPECT_FALSE(ErrorTexts(&errors).contains("Mode not defined"));
}

// Also while a tree's lines are read, when the indices children hold are kept from one
// child to the next.
class CETreeNewIndex : public CETreeTest, public ::testing::WithParamInterface<bool> {};

// Runs once without and once with an append run alive, and expects the same indexes and texts from
// both.
TEST_P(CETreeNewIndex, NewNodesTakeTheLowestFreeIndexOfTheirKindAndTheirFirstTexts)
{
    // An optional, so that the run begins only for the true parameter and then lasts until the
    // test ends. Its mere existence is what counts; nothing is called on it.
    std::optional<tCETreeAppendRun> run;
    if (GetParam())
        run.emplace();
    tCETreeRoot *block = Block();
    EXPECT_EQ(block->TreeText(), "Cause and Effects 1");
    tCETreeProperty *first = InputNode(block, nullptr);
    tCETreeProperty *second = InputNode(block, nullptr);
    InputNode(block, nullptr);
    EXPECT_EQ(second->Index(), "2");
    EXPECT_EQ(first->TreeText(), "<Unknown>");
    // The inputs hold 1, 2 and 3. Freeing the second leaves a gap, and the next input must take 2,
    // not 4.
    tCETreeProperty::Free(second);
    EXPECT_EQ(InputNode(block, nullptr)->Index(), "2");
    EXPECT_EQ(ModeNode(block, nullptr)->Index(), "1") << "each kind counts its own";

    tCEInputGroupState *state = StateNode(first, 1);
    // The same kind gets a different first text by its parent: "Action Sequence 1" below a state,
    // "Action(1)" below an output. Each number is 1, because kinds are counted separately and
    // within their own parent.
    EXPECT_EQ(AddChild(state, ck_Action)->StoredTreeText()->Value(), "Action Sequence 1");
    EXPECT_EQ(AddChild(state, ck_ModeSet)->StoredTreeText()->Value(), "Modes(1)");
    tCETreeProperty *output = AddChild(state, ck_Output);
    EXPECT_EQ(output->StoredTreeText()->Value(), "Output Object(1)");
    EXPECT_EQ(AddChild(output, ck_Action)->StoredTreeText()->Value(), "Action(1)");
}

INSTANTIATE_TEST_SUITE_P(InARead, CETreeNewIndex, ::testing::Bool());

// The state has no list of its own in this test: it answers with the list of the block above it,
// through the input in between.
TEST_F(CETree, ABlockRelatesToItsPanelListOrToEveryPanel)
{
    tCETreeRoot *block = Block();
    tCETreeProperty *state = StateNode(InputNode(block, Input(0)), 2);
    const QString every = "1-" + QString::number(Cfg()->MaxPanelsInSystem());
    EXPECT_EQ(block->PanelList()->Value(), every);
    block->PanelList()->SetValue(QStringLiteral("3,7"));
    EXPECT_EQ(state->AppliesToPanels(), "3,7");
    // An emptied list does not mean no panel; it falls back to the full range the block started
    // with.
    block->PanelList()->SetValue(QString());
    EXPECT_EQ(state->AppliesToPanels(), every);
}

// A state keeps a separate value for each trigger mode, so a change of the group's mode must carry
// the number from the old mode's value to the new one's.
TEST_F(CETree, AStateHoldsItsNumberForTheTriggerModeOfItsGroup)
{
    auto *group = static_cast<tInputGroup *>(Input(0));
    tCEInputGroupState *state = StateNode(InputNode(Block(), group), 3);
    EXPECT_EQ(state->StateOfStyle(igs_Classic)->ValueAsInt(), 3);
    // Read before the group changes, because the tree needs the old mode to know where the number
    // is to be taken from.
    const int old = group->IGStyle();
    group->SetIGStyle(igs_AND);
    tree->UpdateIGStyle(group, old);
    EXPECT_EQ(state->StateOfStyle(igs_AND)->ValueAsInt(), 3) << "the number moves to the AND state";
    EXPECT_EQ(state->State(), 3);
    EXPECT_EQ(state->TreeText(), state->StateOfStyle(igs_AND)->ValueToText(3));
}

TEST_F(CETree, AStateTakesTheTriggerModeOfItsInputObjectAlsoBehindAModeSet)
{
    auto *mcp = static_cast<tInputGroup *>(Input(1));
    // The old mode is passed as a constant further down, so the test stops here if the fixture's
    // group starts in another one.
    ASSERT_EQ(mcp->IGStyle(), igs_Switch);
    tCEInputGroupState *state = StateNode(ModeNode(InputNode(Block(), mcp), Mode(0)), 1);
    EXPECT_EQ(state->StateOfStyle(igs_Switch)->ValueAsInt(), 1);
    EXPECT_EQ(state->TreeText(), state->StateOfStyle(igs_Switch)->ValueToText(1));
    mcp->SetIGStyle(igs_AND);
    tree->UpdateIGStyle(mcp, igs_Switch);
    EXPECT_EQ(state->StateOfStyle(igs_AND)->ValueAsInt(), 1) << "the number moves through the mode set";
    EXPECT_EQ(state->State(), 1);

    // A supergroup's state takes its members' one mode; members that differ leave it unknown.
    auto *smoke = static_cast<tInputGroup *>(Input(0));
    // Puts this group into the same mode as the other one before the supergroup's state is made,
    // so that the members agree at the start.
    mcp->SetIGStyle(igs_Classic);
    tCEInputGroupState *fireState = StateNode(InputNode(Block(), Site()->InputSuperGroupList()->GetGlobalObject(0)), 4);
    // Both states get an action and an output, so that the check passes now and a later error can
    // come only from the trigger modes.
    OutputNode(ActionNode(fireState, Sequence(1)), lf_Output, Output(0));
    OutputNode(ActionNode(state, Sequence(1)), lf_Output, Output(0));
    tErrorList errors;
    EXPECT_TRUE(tree->CheckValid(&errors, 0)) << ErrorTexts(&errors).join('\n').toStdString();
    // One member is now in switch mode and the other still classic, so the supergroup has no
    // single mode and its state is the node to blame.
    mcp->SetIGStyle(igs_Switch);
    tree->UpdateIGStyle(mcp, igs_Classic);
    EXPECT_FALSE(tree->CheckValid(&errors, 0));
    EXPECT_EQ(LeafErrors(errors, fireState), QStringList{"Members of the input supergroup differ in trigger mode: the "
                                                         "state cannot be told. Check C&E tree and retry."});
    // The second member follows, both are in switch mode, and the state can be told again with its
    // number 4 intact.
    smoke->SetIGStyle(igs_Switch);
    tree->UpdateIGStyle(smoke, igs_Classic);
    EXPECT_EQ(fireState->IGStyle(), igs_Switch);
    EXPECT_EQ(fireState->State(), 4) << "the number came along while the members agreed";
    errors.Clear();
    EXPECT_TRUE(tree->CheckValid(&errors, 0)) << ErrorTexts(&errors).join('\n').toStdString();
}

// Every kind of object the tree refers to: its deletion is refused for the tree's sake.
TEST_F(CETree, AnObjectTheTreeUsesCannotBeDeletedAndTheTreeSaysSo)
{
    BuildSampleTree();
    const QList<tBrelmGlobalObject *> used{
        Input(0),  site->InputSuperGroupList()->GetGlobalObject(0), Output(0), site->SuperGroupList()->GetGlobalObject(1),
        site->ZoneList()->GetGlobalObject(1), Mode(3),  Sequence(2)};
    for (tBrelmGlobalObject *object : used) {
        // Emptied for each object, so that the text found below belongs to this object and not to
        // an earlier one.
        site->ErrorList()->Clear();
        // Asking is also what writes the refusal into the site's error list, so the question must
        // come before the list is read.
        EXPECT_FALSE(object->CanDestroy()) << object->Name().toStdString();
        EXPECT_TRUE(ErrorTexts(site->ErrorList())
                        .contains("Cannot Delete " + object->Name() + " - Object in use by Cause and Effects Tree"))
            << ErrorTexts(site->ErrorList()).join('\n').toStdString();
    }
    site->ErrorList()->Clear();
}

// Nothing but SetName is called on the object; the view item and the shown button must both follow
// without a refresh from the test.
TEST_F(CETree, RenamingTheObjectOfTheSelectedNodeRenamesTheNodeAtOnce)
{
    tCETreeOutputObject *output = Branch(Input(0), 2, 1, Output(0));
    tCETreeProperty *action = output->Parent();
    tCETreeProperty *input = output->Parent()->Parent()->Parent();
    tCETreeModeSet *modeSet = ModeNode(tree->TreeChild(0), Mode(0));
    QTreeWidget view;
    causes->SetTreeView1(&view);
    TKovVariableEditorList editors;
    causes->SetCEVariableEditor(&editors);
    // The node of each kind that names an object, with its object.
    for (const auto &[node, object] : {std::pair<tCETreeProperty *, tBrelmGlobalObject *>{input, Input(0)},
                                       std::pair<tCETreeProperty *, tBrelmGlobalObject *>{output, Output(0)},
                                       std::pair<tCETreeProperty *, tBrelmGlobalObject *>{action, Sequence(1)},
                                       std::pair<tCETreeProperty *, tBrelmGlobalObject *>{modeSet, Mode(0)}}) {
        // Selecting the item refills the editor list for this node, so the button has to be
        // searched anew in each round.
        view.setCurrentItem(node->TreeNode1());
        // The button that shows the object (after the row of the node's own text).
        int button = -1;
        // Searches from the last row upwards, so that the object's button is found even if the
        // node's own text in an earlier row reads the same.
        for (int row = editors.Count() - 1; row >= 0 && button < 0; --row)
            if (editors.GetEditor(row)->Text() == object->ListName())
                button = row;
        // Stops the test before a row of -1 would be used.
        ASSERT_GE(button, 0) << object->Name().toStdString();
        object->SetName(object->Name() + QStringLiteral(" renamed"));
        EXPECT_EQ(node->TreeNode1()->text(0), object->Name()) << object->Name().toStdString();
        EXPECT_EQ(editors.GetEditor(button)->Text(), object->ListName()) << object->Name().toStdString();
    }
    // The editors and the view are locals that end with this function, while the tree lives on, so
    // both are detached first.
    causes->SetCEVariableEditor(nullptr);
    causes->SetTreeView1(nullptr);
}

// Drives the tree only through its buttons, as a user would. What a button does depends on the
// selected node, so the order of the clicks matters.
TEST_F(CETree, TheViewFollowsAddingDeletingAndUndo)
{
    QTreeWidget view;
    causes->SetTreeView1(&view);
    std::array<QPushButton, bs_Count> buttons;
    for (int i = 0; i < bs_Count; ++i)
        causes->SetCEButton(tCETreeButtonSlot(i), &buttons[size_t(i)]);
    TKovVariableEditorList editors;
    causes->SetCEVariableEditor(&editors);

    EXPECT_EQ(buttons[bs_AddChild1].text(), "Add Cause and Effects Block");
    EXPECT_TRUE(buttons[bs_Cut].isHidden());
    buttons[bs_AddChild1].click();
    ASSERT_EQ(view.topLevelItemCount(), 1);
    EXPECT_EQ(view.currentItem(), tree->TreeChild(0)->TreeNode1()) << "the new block is selected";
    EXPECT_EQ(buttons[bs_AddChild1].text(), "Add Input Object");
    EXPECT_EQ(buttons[bs_AddChild2].text(), "Add Mode");
    EXPECT_EQ(buttons[bs_Sibling1Before].text(), "Insert Cause and Effects Block Before");
    EXPECT_FALSE(buttons[bs_Paste].isEnabled());
    EXPECT_EQ(editors.Count(), 2);
    EXPECT_EQ(editors.GetEditor(0)->Text(), "Cause and Effects 1");

    // The same button that added the block now adds an input, as the selection has moved to the
    // new block.
    buttons[bs_AddChild1].click();
    QTreeWidgetItem *input = view.topLevelItem(0)->child(0);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->text(0), "<Unknown>");
    EXPECT_EQ(editors.GetEditor(1)->Text(), "<Select>");
    buttons[bs_Sibling1Before].click();
    EXPECT_EQ(view.topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree->TreeChild(0)->TreeChild(0)->TreeNode1(), view.topLevelItem(0)->child(0));
    // Place and index are independent: the new input stands first, but index 1 is taken by the
    // older one, so it gets 2.
    EXPECT_EQ(tree->TreeChild(0)->TreeChild(0)->Index(), "2") << "inserted before, index 2";

    buttons[bs_Delete].click();
    EXPECT_EQ(view.topLevelItem(0)->childCount(), 1);
    undo.Undo();
    // Fatal, because the next line reads the child that undo must have restored.
    ASSERT_EQ(view.topLevelItem(0)->childCount(), 2) << "undo brings the node back with its view node";
    EXPECT_EQ(tree->TreeChild(0)->TreeChild(0)->TreeNode1(), view.topLevelItem(0)->child(0));

    // The last block deleted: the top's own buttons come back.
    view.setCurrentItem(view.topLevelItem(0));
    buttons[bs_Delete].click();
    EXPECT_EQ(view.topLevelItemCount(), 0);
    EXPECT_EQ(buttons[bs_AddChild1].text(), "Add Cause and Effects Block");
    EXPECT_TRUE(buttons[bs_Delete].isHidden());
    causes->SetTreeView1(nullptr);
}

// A QTreeWidget deletes its items when it is destroyed, so the nodes must drop their item pointers
// at that moment.
TEST_F(CETree, AViewClosedBeforeTheTreeTakesItsItemsAlong)
{
    // The window's view goes before the document when the program closes.
    BuildSampleTree();
    auto view = std::make_unique<QTreeWidget>();
    causes->SetTreeView1(view.get());
    ASSERT_EQ(view->topLevelItemCount(), 2);
    view.reset();
    EXPECT_EQ(tree->TreeChild(0)->TreeNode1(), nullptr);

    // Deleting a node and a new view afterwards touch no freed item.
    tree->TreeChild(1)->DeleteNode();
    QTreeWidget another;
    causes->SetTreeView1(&another);
    EXPECT_EQ(another.topLevelItemCount(), 1);
    causes->SetTreeView1(nullptr);
}

} // namespace
