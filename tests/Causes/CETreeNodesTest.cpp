// The tree's output node: the kinds its selection dialog offers follow the sequence of the
// action above it.
#include "CETreeFixture.h"

#include "Frames/DialogAnswers.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Causes/Sequences.h"

#include <QListWidget>
#include <QTabBar>

namespace {

// What the dialog showed when it opened.
struct Shown {
    QStringList tabs;
    QString page;
    TObject *firstEntry = nullptr;
    QString caption;
    // -2 means the dialog never opened, -1 that it opened with nothing selected; otherwise this is
    // the row of the selected entry.
    int selected = -2;
};

class CETreeOutput : public CETreeTest {
protected:
    void SetUp() override
    {
        CETreeTest::SetUp();
        // The actions here need sequences with a style: the site's own list.
        site->SetMember(sm_Sequences, site->Sequences());
    }

    // The base class's Sequence() still looks in the test list, so actions here take their
    // sequence from this helper.
    tSequence *Styled(tOGSeqEditorStyle pStyle)
    {
        tSequenceList *list = site->Sequences();
        tSequence *sequence = list->GetSequence(list->AddObject(QStringLiteral("Styled"), true));
        sequence->SetStyle(pStyle);
        return sequence;
    }
    // An output node holding pObject of pKind under an action of pStyle's sequence.
    tCETreeOutputObject *UnderAction(tOGSeqEditorStyle pStyle, tLoopFieldPointerTypeEnum pKind,
                                     tBrelmGlobalObject *pObject)
    {
        tCETreeAction *action = ActionNode(StateNode(InputNode(Block(), Input(0)), 2), Styled(pStyle));
        // The object is set directly, not through the dialog, so a test can give the node a kind
        // that the style does not offer.
        return OutputNode(action, pKind, pObject);
    }

    static TFormSelectGlobalObject &Dialog() { return FormSelectGlobalObject(); }
    // Notes what the dialog shows, then selects entry pEntry (-1: none) and presses pButton.
    static ModalExec::tHook Answer(Shown &pShown, const char *pButton, int pEntry = -1)
    {
        // The lambda runs while the dialog is open and before the button is pressed. It holds
        // pShown by reference, so the Shown must outlive the hook.
        return DialogAnswers::Press(pButton, [&pShown, pEntry](QDialog *pDialog) {
            QTabBar *tabs = Dialog().TabControlObjects();
            // One Shown can serve several openings, so the tabs of the last one are dropped first.
            pShown.tabs.clear();
            for (int i = 0; i < tabs->count(); ++i)
                pShown.tabs.append(tabs->tabText(i));
            // With no tabs the current index is -1 and the text is empty.
            pShown.page = tabs->tabText(tabs->currentIndex());
            pShown.firstEntry = Dialog().EntryObject(0);
            pShown.caption = pDialog->windowTitle();
            const QList<QListWidgetItem *> selected = Dialog().ListBoxIG()->selectedItems();
            pShown.selected = selected.isEmpty() ? -1 : Dialog().ListBoxIG()->row(selected.first());
            // The row is changed after the selection is noted, so selected tells what the dialog
            // opened with and not the answer.
            if (pEntry >= 0)
                Dialog().ListBoxIG()->setCurrentRow(pEntry);
        });
    }
};

// The tabs are compared in order as well as by text, so this list follows the order of the dialog.
const QStringList cEveryKind{"Input Groups", "Input Supergroups", "Output Groups", "Output Supergroups",
                             "Zones",        "Modes",             "Access Level"};

// style -1: the output node stands under a state, with no action above it. A single kind
// shows no tabs: the list shown tells the page.
struct Offer {
    // Also the suffix of the test's name, so it must be unique and hold letters, digits or
    // underscores only.
    const char *name;
    int style;
    QStringList tabs;
    tSiteMemberSlot page;
    QString caption;
};

void PrintTo(const Offer &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class CETreeOutputOffer : public CETreeOutput, public ::testing::WithParamInterface<Offer> {};

TEST_P(CETreeOutputOffer, OffersTheKindsTheActionsSequenceActsOn)
{
    const Offer &c = GetParam();
    tCETreeOutputObject *output =
        c.style < 0 ? OutputNode(StateNode(InputNode(Block(), Input(0)), 2), lf_None, nullptr)
                    : UnderAction(tOGSeqEditorStyle(c.style), lf_None, nullptr);
    Shown shown;
    {
        // The hook is bound to this block, so it answers the one ChooseObject call below.
        const ModalExec::TScopedHook hook(Answer(shown, "BitBtnCancel"));
        output->ChooseObject();
    }
    EXPECT_EQ(shown.tabs, c.tabs);
    const auto *page = dynamic_cast<tBrelmSelectList *>(site->Member(c.page));
    // A fatal check, because the next line dereferences page.
    ASSERT_TRUE(page && shown.firstEntry);
    EXPECT_TRUE(page->HoldsObject(shown.firstEntry)) << "a node with no kind opens on the style's kind";
    EXPECT_EQ(shown.caption, c.caption);
    EXPECT_EQ(output->PointerType(), lf_None);
}

// Where several kinds are offered, page is the list the dialog opens on, which need not be the
// first tab: the last three rows offer all seven kinds and open on the output groups, the third of
// them.
INSTANTIATE_TEST_SUITE_P(
    Table, CETreeOutputOffer,
    ::testing::Values(
        Offer{"Mode", og_Mode, {}, sm_ModeList, "Select Mode"},
        Offer{"OutputGroup", og_Output_Group, {"Output Groups", "Output Supergroups"}, sm_OutputGroups,
              "Select Output"},
        Offer{"Supergroup", og_Supergroup, {}, sm_SuperGroupList, "Select Output"},
        Offer{"Trigger", og_Trigger, {"Input Groups", "Input Supergroups"}, sm_InputGroups, "Select Input"},
        Offer{"InputGroup", og_Input_Group, {"Input Groups", "Input Supergroups"}, sm_InputGroups, "Select Input"},
        Offer{"Zone", og_Zone, {}, sm_ZoneList, "Select Zone"},
        Offer{"AccessLevel", og_Access_Level, {}, sm_AccessLevels, "Select Access Level"},
        Offer{"GroupAction", og_Group_Action, cEveryKind, sm_OutputGroups, "Select"},
        Offer{"NoStyle", og_None, cEveryKind, sm_OutputGroups, "Select"},
        Offer{"NoAction", -1, cEveryKind, sm_OutputGroups, "Select"}),
    [](const ::testing::TestParamInfo<Offer> &pInfo) { return std::string(pInfo.param.name); });

TEST_F(CETreeOutput, AnObjectTheSequenceCannotActOnIsNotTheCurrentOne)
{
    tBrelmGlobalObject *zone = site->ZoneList()->GetGlobalObject(1);
    tCETreeOutputObject *output = UnderAction(og_Output_Group, lf_Zone, zone);
    // The count is taken after the branch is built, so equality below shows that Cancel added no
    // undo step.
    const int steps = undo.UndoCountStack().Count();
    Shown shown;
    {
        const ModalExec::TScopedHook hook(Answer(shown, "BitBtnCancel"));
        output->ChooseObject();
    }
    EXPECT_EQ(shown.page, "Output Groups");
    EXPECT_EQ(shown.selected, -1) << "no current object";
    EXPECT_EQ(output->CurrentObject(), zone) << "Cancel keeps the node's object";
    EXPECT_EQ(output->PointerType(), lf_Zone);
    EXPECT_EQ(undo.UndoCountStack().Count(), steps);

    {
        // Row 1 is the second output group, so OK replaces both the kind and the object: lf_Zone
        // with the zone becomes lf_Output with Output(1).
        const ModalExec::TScopedHook hook(Answer(shown, "BitBtnOK", 1));
        output->ChooseObject();
    }
    EXPECT_EQ(output->PointerType(), lf_Output);
    EXPECT_EQ(output->CurrentObject(), Output(1));

    {
        const ModalExec::TScopedHook hook(Answer(shown, "BitBtnCancel"));
        output->ChooseObject();
    }
    EXPECT_EQ(shown.selected, 1) << "an offered kind shows its object as the current one";

    {
        // None counts as a choice, unlike Cancel: it clears the node, and the single Undo below
        // has to bring Output(1) back.
        const ModalExec::TScopedHook hook(Answer(shown, "BitBtnNone"));
        output->ChooseObject();
    }
    EXPECT_EQ(output->PointerType(), lf_None);
    EXPECT_EQ(output->TreeText(), "<Unknown>");
    undo.Undo();
    EXPECT_EQ(output->CurrentObject(), Output(1)) << "each choice is one undo step";
}

} // namespace
