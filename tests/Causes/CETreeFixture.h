/*
 * Tests grow a cause-and-effect tree by nesting the node helpers: a helper creates one child
 * through AddNextValidChild, sets what it refers to and returns it as the parent for the next
 * call. SetUp has to run first, because the helpers work on the pointers it fills. Branch and
 * BuildSampleTree combine them into whole trees, and Record30 and Record150 turn the result into
 * text lines for comparison.
 */
#pragma once
// The fixture site with an empty cause-and-effect tree over a sequence list made for the
// tests (four sequences valid on every node) and helpers that build branches.
#include "CausesFixture.h"

#include "Causes/CauseAndEffects.h"
#include "Causes/Groups.h"
#include "Causes/Supergroups.h"
#include "Causes/Zones.h"

class CETreeTest : public SiteTest {
public:
    void SetUp() override
    {
        SiteTest::SetUp();
        sequences = NewChild<CausesFixture::tTestList>(QStringLiteral("Test Sequences"), site.get(), cSequenceKind);
        // The test list takes the sequence slot before LoadFixture, so the site is loaded with it
        // in place. The sequences follow after the load with IDs 0 to 3, so Sequence(2) returns
        // the one named "Sequence 2".
        site->SetMember(sm_Sequences, sequences);
        LoadFixture(true);
        for (int id = 0; id < 4; ++id)
            Add(sequences, QStringLiteral("Sequence %1").arg(id), id, {0, 1, 2, 3});
        causes = site->CauseAndEffects();
        tree = causes->CETree();
        tree->Clear();
        tree->ClearTree();
        // The undo stack is emptied last, so a test's Undo cannot reach back into this setup.
        undo.Clear();
    }

    static inline const tBrelmGlobalListKind cSequenceKind{.MinLegalAddress = 0,
                                                           .MaxLegalAddress = 127,
                                                           .ZeroBased = true,
                                                           .ExportPrefix = 40,
                                                           .ExportSharePrefix = 152,
                                                           .SelectFromListCaption = "Select Sequence"};

    tBrelmGlobalObject *Add(tBrelmGlobalArray *pList, const QString &pName, int pID, std::initializer_list<int> pPositions)
    {
        tBrelmGlobalObject *object = pList->GetGlobalObject(pList->AddObject(pName, true));
        object->ID()->SetValueAsInt(pID);
        // Registrations are dropped first, so the object ends up on the given nodes and no others;
        // an empty list leaves it on none. Positions index the node list and are not panel
        // numbers: position 2 is panel 7.
        object->UnregisterAllNodes();
        for (int position : pPositions)
            object->RegisterNode(Nodes()->GetNode(position));
        return object;
    }

    tBrelmFile *Site() const { return site.get(); }
    tInputGroups *Inputs() const { return causes->InputGroups(); }
    tOutputGroups *Outputs() const { return causes->OutputGroups(); }
    // Input and Output take a position in the list, while Sequence and Mode below take an ID. The
    // two differ: Input(2) is the group with number 3.
    tBrelmGlobalObject *Input(int i) const { return Inputs()->GetGlobalObject(i); }
    tBrelmGlobalObject *Output(int i) const { return Outputs()->GetGlobalObject(i); }
    tBrelmGlobalObject *Sequence(int pID) const { return sequences->ObjectWithID(pID); }
    tBrelmGlobalObject *Mode(int pID) const { return site->ModeList()->ObjectWithID(pID); }

    template <class T = tCETreeProperty>
    static T *AddChild(tCETreeProperty *pParent, tCETreeKind pKind)
    {
        // The cast is unchecked, so T must fit the class that pKind creates. The helpers use the
        // result without a null test, so pKind must be a kind that pParent accepts.
        return static_cast<T *>(pParent->AddNextValidChild(pKind, false));
    }
    tCETreeRoot *Block() { return AddChild<tCETreeRoot>(tree, ck_Block); }
    static tCETreeInputGroup *InputNode(tCETreeProperty *pParent, tBrelmGlobalObject *pObject)
    {
        auto *node = AddChild<tCETreeInputGroup>(pParent, ck_Input);
        node->SetCurrentObject(pObject);
        return node;
    }
    static tCEInputGroupState *StateNode(tCETreeProperty *pParent, int pState)
    {
        auto *node = AddChild<tCEInputGroupState>(pParent, ck_State);
        node->SetState(pState);
        return node;
    }
    static tCETreeModeSet *ModeNode(tCETreeProperty *pParent, tBrelmGlobalObject *pMode)
    {
        auto *node = AddChild<tCETreeModeSet>(pParent, ck_ModeSet);
        // pMode may be null: the node then shows "<Unknown>" and its record line ends after the
        // class name, with no number.
        node->ModePointer()->SetGlobalObject(pMode);
        return node;
    }
    static tCETreeAction *ActionNode(tCETreeProperty *pParent, tBrelmGlobalObject *pSequence)
    {
        auto *node = AddChild<tCETreeAction>(pParent, ck_Action);
        node->Seq()->SetGlobalObject(pSequence);
        return node;
    }
    static tCETreeOutputObject *OutputNode(tCETreeProperty *pParent, tLoopFieldPointerTypeEnum pKind,
                                           tBrelmGlobalObject *pObject)
    {
        auto *node = AddChild<tCETreeOutputObject>(pParent, ck_Output);
        node->SetCurrentObject(pKind, pObject);
        return node;
    }
    // Block, input group, state, action with a sequence, output group.
    tCETreeOutputObject *Branch(tBrelmGlobalObject *pInput, int pState, int pSequence, tBrelmGlobalObject *pOutput)
    {
        // The innermost call runs first, since a parent must exist before its child. The deepest
        // node is returned, so four Parent() calls lead back to the block.
        return OutputNode(ActionNode(StateNode(InputNode(Block(), pInput), pState), Sequence(pSequence)), lf_Output,
                          pOutput);
    }

    // A tree that uses every kind of node, objects valid on several panels, supergroups of
    // both kinds, modes at each of the three places a mode set may stand, the states of an
    // AND group behind one, and a text with quotes and a comma.
    void BuildSampleTree()
    {
        tBrelmGlobalObject *smoke = Input(0), *mcp = Input(1), *plant = Input(2), *reception = Input(3);
        tBrelmGlobalObject *wide = site->SuperGroupList()->GetGlobalObject(1);
        tBrelmGlobalObject *fire = site->InputSuperGroupList()->GetGlobalObject(0);

        tCETreeRoot *fireAlarm = Block();
        fireAlarm->SetTreeText(QStringLiteral("Fire alarm"));
        fireAlarm->PanelList()->SetValue(QStringLiteral("1-7"));
        tCEInputGroupState *smokeFire = StateNode(InputNode(fireAlarm, smoke), 2);
        tCETreeAction *evacuate = ActionNode(smokeFire, Sequence(1));
        OutputNode(evacuate, lf_Output, Output(0));
        OutputNode(evacuate, lf_OutputSuperGroup, wide);
        ActionNode(OutputNode(smokeFire, lf_Zone, site->ZoneList()->GetGlobalObject(1)), Sequence(2));
        // This mode set stands between an input group and its state; in the night block one stands
        // between the block and its input group and another between a state and its action.
        tCEInputGroupState *plantDay = StateNode(ModeNode(InputNode(fireAlarm, plant), Mode(0)), 1);
        OutputNode(ActionNode(plantDay, Sequence(0)), lf_Mode, Mode(1));

        tCETreeRoot *night = Block();
        night->SetTreeText(QStringLiteral("Night \"late\" working, plant"));
        tCEInputGroupState *mcpOn = StateNode(InputNode(ModeNode(night, Mode(1)), mcp), 1);
        ActionNode(OutputNode(mcpOn, lf_Input, reception), Sequence(3));
        tCEInputGroupState *plantState = StateNode(InputNode(night, plant), 2);
        tCETreeAction *holiday = ActionNode(ModeNode(plantState, Mode(3)), Sequence(1));
        OutputNode(holiday, lf_InputSupergroup, fire);
        // This output must stay the last child: the where-used test follows the last child from
        // the night block through plant group, state, mode and action down to it, six nodes in
        // all.
        OutputNode(holiday, lf_Output, Output(1));
    }

    QStringList Record30(int pPanel, QStringList *pErrors = nullptr)
    {
        QStringList lines;
        tErrorList errors;
        // pPanel is a panel number, not a position. Without pErrors, an error entry fails the
        // test, though the lines are still returned.
        tree->ExportCausesFile(Nodes()->NodeWithID(pPanel), lines, &errors);
        if (pErrors)
            *pErrors = ErrorTexts(&errors);
        else
            EXPECT_EQ(ErrorTexts(&errors), QStringList());
        return lines;
    }
    QStringList Record150()
    {
        QStringList lines;
        tree->ExportTreeLines(lines);
        return lines;
    }

    CausesFixture::tTestList *sequences = nullptr;
    tCauseAndEffects *causes = nullptr;
    tCETreeEmptyView *tree = nullptr;
};
