// The compiled causes (record 30), worked out by hand for small trees over the fixture's
// objects: input groups 1 to 4 (3 only on panel 7, 4 only on panel 12; 2 of trigger mode
// Switch, 3 AND, the others Classic), output groups 1, 2 and 5, output supergroups 641 and
// 642, input supergroups 1 {groups 1, 2} and 2 {group 3, input supergroup 1}, modes 0, 1
// and 3, and the test sequences 0 to 3.
#include "CETreeFixture.h"

#include "Causes/AccessLevels.h"
#include "Causes/Zones.h"

namespace {

struct Compiled {
    const char *name;
    int panel;
    std::function<void(CETreeTest &)> build;
    QStringList lines;  // between the opening and closing lines
    QStringList errors = {};
};

void PrintTo(const Compiled &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class CompiledCausesTable : public CETreeTest, public ::testing::WithParamInterface<Compiled> {};

TEST_P(CompiledCausesTable, GivesTheHandWorkedLines)
{
    const Compiled &c = GetParam();
    c.build(*this);
    QStringList lines;
    tErrorList errors;
    ASSERT_TRUE(site->ExportRecordSet(br_Causes, Nodes()->NodeWithID(c.panel), lines, &errors));
    const QString panel = QString::number(c.panel);
    EXPECT_EQ(lines, QStringList{"30,BEGIN," + panel} + c.lines + QStringList{"30,END," + panel});
    // The messages, without the branch each names.
    QStringList messages = ErrorTexts(&errors);
    for (QString &message : messages)
        if (message.startsWith(QLatin1String("No ")))
            message = message.section(QStringLiteral(" in "), 0, 0);
    EXPECT_EQ(messages, c.errors);
}

using T = CETreeTest;

// A state under pParent holding pClassic for a Classic group and pSwitch for a Switch group.
tCEInputGroupState *TwoModeState(tCETreeProperty *pParent, int pClassic, int pSwitch)
{
    auto *state = T::AddChild<tCEInputGroupState>(pParent, ck_State);
    state->StateOfStyle(igs_Classic)->SetValueAsInt(pClassic);
    state->StateOfStyle(igs_Switch)->SetValueAsInt(pSwitch);
    return state;
}

const QString cMixedModes = QStringLiteral(
    "Members of the input supergroup differ in trigger mode: the state cannot be told. Check C&E tree and retry.");


INSTANTIATE_TEST_SUITE_P(
    Table, CompiledCausesTable,
    ::testing::Values(
        Compiled{"AStateWithoutAction", 1,
                 [](T &t) { t.StateNode(t.InputNode(t.Block(), t.Input(0)), 1); }, {"30,1,1"},
                 {"No Action Sequence found", "No Output found"}},
        Compiled{"OneBranchInEveryMode", 1, [](T &t) { t.Branch(t.Input(0), 1, 3, t.Output(1)); },
                 {"30,1,1,2,3,3,3,3"}},
        Compiled{"AModeSetUnderTheState", 3,
                 [](T &t) {
                     auto *state = t.StateNode(t.InputNode(t.Block(), t.Input(0)), 1);
                     t.OutputNode(t.ActionNode(t.ModeNode(state, t.Mode(3)), t.Sequence(3)), lf_Output,
                                     t.Output(1));
                 },
                 {"30,1,1,2,-,-,-,3"}},
        Compiled{"AModeSetUnderTheBlock", 1,
                 [](T &t) {
                     auto *input = t.InputNode(t.ModeNode(t.Block(), t.Mode(1)), t.Input(0));
                     t.OutputNode(t.ActionNode(t.StateNode(input, 1), t.Sequence(2)), lf_Output,
                                     t.Output(0));
                 },
                 {"30,1,1,1,-,2,-,-"}},
        // One entry per sequence and output: the modes of one sequence share it; the
        // default fills the modes that have none of their own.
        Compiled{"EntriesPerSequenceAndOutput", 1,
                 [](T &t) {
                     auto *state = t.StateNode(t.InputNode(t.Block(), t.Input(0)), 1);
                     for (int mode : {0, 1})
                         t.OutputNode(t.ActionNode(t.ModeNode(state, t.Mode(mode)), t.Sequence(1)),
                                         lf_Output, t.Output(0));
                     t.OutputNode(t.ActionNode(t.ModeNode(state, t.Mode(3)), t.Sequence(2)),
                                     lf_Output, t.Output(0));
                     t.OutputNode(t.ActionNode(state, t.Sequence(0)), lf_Output, t.Output(1));
                     t.OutputNode(t.ActionNode(t.ModeNode(state, t.Mode(0)), t.Sequence(3)),
                                     lf_Output, t.Output(1));
                 },
                 {"30,1,1,1,1,1,-,-,1,-,-,-,2,2,0,0,0,0,2,3,-,-,-"}},
        Compiled{"AnOutputBeforeItsAction", 1,
                 [](T &t) {
                     auto *state = t.StateNode(t.InputNode(t.Block(), t.Input(1)), 1);
                     t.ActionNode(t.OutputNode(state, lf_Output, t.Output(1)), t.Sequence(0));
                 },
                 {"30,2,1,2,0,0,0,0"}},
        Compiled{"AGroupNotOnThePanelGivesNothing", 1,
                 [](T &t) { t.Branch(t.Input(2), 1, 1, t.Output(0)); }, {}},
        // Members first, then member supergroups; group 3 is only on panel 7.
        Compiled{"AnInputSupergroupOnPanel1", 1,
                 [](T &t) {
                     t.Branch(t.Site()->InputSuperGroupList()->GetGlobalObject(1), 2, 0, t.Output(0));
                 },
                 {"30,1,2,1,0,0,0,0", "30,2,2,1,0,0,0,0"},
                 {cMixedModes}},
        Compiled{"AnInputSupergroupOnPanel7", 7,
                 [](T &t) {
                     t.Branch(t.Site()->InputSuperGroupList()->GetGlobalObject(1), 2, 0, t.Output(0));
                 },
                 {"30,3,2,1,0,0,0,0", "30,1,2,1,0,0,0,0", "30,2,2,1,0,0,0,0"},
                 {cMixedModes}},
        // A state takes the list of its group's trigger mode also behind a mode set.
        Compiled{"ASwitchGroupBehindAModeSet", 1,
                 [](T &t) {
                     auto *state = TwoModeState(t.ModeNode(t.InputNode(t.Block(), t.Input(1)), t.Mode(1)), 4, 0);
                     t.OutputNode(t.ActionNode(state, t.Sequence(1)), lf_Output, t.Output(0));
                 },
                 {"30,2,0,1,-,1,-,-"}},
        // Each member takes the number of its own mode; which one the user meant cannot be told.
        Compiled{"AnInputSupergroupOfMixedTriggerModes", 1,
                 [](T &t) {
                     auto *state = TwoModeState(t.InputNode(t.Block(), t.Site()->InputSuperGroupList()->GetGlobalObject(0)), 4, 1);
                     t.OutputNode(t.ActionNode(state, t.Sequence(1)), lf_Output, t.Output(0));
                 },
                 {"30,1,4,1,1,1,1,1", "30,2,1,1,1,1,1,1"},
                 {cMixedModes}},
        // A panel has modes 0 to 3 only: an entry for another would never act.
        Compiled{"AModeOutsideThePanelsFour", 1,
                 [](T &t) {
                     tBrelmGlobalObject *drill = t.Add(t.Site()->ModeList(), QStringLiteral("Drill"), 5, {0});
                     auto *state = t.StateNode(t.InputNode(t.Block(), t.Input(0)), 1);
                     t.OutputNode(t.ActionNode(t.ModeNode(state, drill), t.Sequence(1)), lf_Output, t.Output(0));
                 },
                 {"30,1,1"},
                 {"Mode ID outside 0 to 3. Check C&E tree and retry."}},
        // Input group 4 + 32768, output supergroup 2 + 640, input supergroup 1 + 640, zone 2,
        // mode 1, access level 3.
        Compiled{"EachKindOfOutputByItsNumber", 1,
                 [](T &t) {
                     auto *action = t.ActionNode(
                         t.StateNode(t.InputNode(t.Block(), t.Input(0)), 2), t.Sequence(1));
                     tBrelmGlobalObject *level = t.Add(t.Site()->AccessLevelList(), QStringLiteral("Engineer"), 3, {0});
                     t.OutputNode(action, lf_Input, t.Input(3));
                     t.OutputNode(action, lf_OutputSuperGroup, t.Site()->SuperGroupList()->GetGlobalObject(1));
                     t.OutputNode(action, lf_InputSupergroup, t.Site()->InputSuperGroupList()->GetGlobalObject(0));
                     t.OutputNode(action, lf_Zone, t.Site()->ZoneList()->ObjectWithID(2));
                     t.OutputNode(action, lf_Mode, t.Mode(1));
                     t.OutputNode(action, lf_AccessLevel, level);
                 },
                 {"30,1,2,32772,1,1,1,1,642,1,1,1,1,641,1,1,1,1,2,1,1,1,1,1,1,1,1,1,3,1,1,1,1"}},
        Compiled{"OneInputAndStateUnderTwoBlocks", 1,
                 [](T &t) {
                     t.Branch(t.Input(0), 1, 1, t.Output(0));
                     t.Branch(t.Input(1), 1, 1, t.Output(0));
                     t.Branch(t.Input(0), 1, 2, t.Output(1));
                 },
                 {"30,1,1,1,1,1,1,1,2,2,2,2,2", "30,2,1,1,1,1,1,1"}},
        Compiled{"UnsetSequencesAndOutputsAreListed", 1,
                 [](T &t) {
                     auto *state = t.StateNode(t.InputNode(t.Block(), t.Input(0)), 1);
                     t.OutputNode(t.ActionNode(state, nullptr), lf_Output, t.Output(0));
                     t.OutputNode(t.ActionNode(state, t.Sequence(1)), lf_Output, nullptr);
                     auto *kindOnly = T::AddChild<tCETreeOutputObject>(
                         t.ActionNode(state, t.Sequence(2)), ck_Output);
                     kindOnly->SetCurrentObject(lf_Zone, t.Site()->ZoneList()->ObjectWithID(2));
                     kindOnly->ActivePointer()->SetGlobalObject(nullptr);
                 },
                 {"30,1,1"},
                 {"Sequence not defined", "Unspecified Output Object. Check C&E tree and retry.",
                  "Unspecified Output Object of type Zone. Check C&E tree and retry."}}),
    [](const ::testing::TestParamInfo<Compiled> &pInfo) { return std::string(pInfo.param.name); });

// The fixture site's own tree, sent to each of its panels: groups valid elsewhere drop out,
// an input supergroup stands for its member groups and modes fill their own columns.
using CompiledCauses = SiteTest;

TEST_F(CompiledCauses, TheFixturesTreeCompilesForEachOfItsPanels)
{
    LoadFixture();
    // The Switch group behind the day mode gives its Switch state (0), the AND group behind
    // the night mode its AND state (1).
    const QStringList firstPanels{"30,1,2,1,3,3,3,3,641,3,3,3,3,2,8,8,8,8", "30,2,0,1,6,-,-,-,2,10,-,-,-",
                                  "30,2,1,32772,-,7,-,-,2,-,9,-,-"};
    const QMap<int, QStringList> causes{
        {1, firstPanels},
        {3, firstPanels},
        {7,
         {"30,1,2,1,3,3,3,3,641,3,3,3,3,2,8,8,8,8", "30,2,0,1,6,-,-,-,2,10,-,-,-", "30,3,1,2,-,5,-,-",
          "30,2,1,32772,-,7,-,-,2,-,9,-,-", "30,3,2,642,-,-,-,5,642,-,-,-,7"}},
        {12, {"30,4,1,5,4,4,4,4"}}};
    for (auto it = causes.begin(); it != causes.end(); ++it) {
        QStringList lines;
        tErrorList errors;
        ASSERT_TRUE(site->ExportRecordSet(br_Causes, Nodes()->NodeWithID(it.key()), lines, &errors));
        const QString panel = QString::number(it.key());
        EXPECT_EQ(lines, QStringList{"30,BEGIN," + panel} + it.value() + QStringList{"30,END," + panel}) << it.key();
        EXPECT_EQ(ErrorTexts(&errors), QStringList()) << it.key();
    }
}

} // namespace
