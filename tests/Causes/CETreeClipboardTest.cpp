// The tree's clipboard: copy, cut and paste of branches with the view following, and the
// special paste that moves the copies' inputs or outputs along their lists.
#include "CETreeFixture.h"

#include "Frames/FormPasteSpecial.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/ModalExec.h"
#include "Platform/RadioGroup.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

using CETreeClipboard = CETreeTest;

// The names shown by the tree children of pNode (their objects, or "<Unknown>").
QStringList ChildTexts(const tCETreeProperty *pNode)
{
    QStringList texts;
    for (const tCETreeProperty *child : pNode->TreeChildren())
        texts.append(child->TreeText());
    return texts;
}

TEST_F(CETreeClipboard, ABranchPastesAsChildOrAsNextSiblingAndTheViewFollowsCutAndUndo)
{
    QTreeWidget view;
    causes->SetTreeView1(&view);
    tCETreeOutputObject *output = Branch(Input(0), 2, 1, Output(0));
    auto *block = static_cast<tCETreeRoot *>(tree->TreeChild(0));
    tCETreeRoot *second = Block();
    EXPECT_FALSE(block->CanPasteFromClipboard()) << "nothing copied yet";

    block->CopyToClipboard();
    EXPECT_TRUE(second->CanPasteFromClipboard());
    EXPECT_TRUE(block->CanPasteSpecialFromClipboard()) << "the branch refers to objects";
    bool listEnd = false;
    tCETreeProperty *pasted = block->PasteFromOurClipboard(0, false, false, nullptr, listEnd, true);
    ASSERT_EQ(tree->TreeChildCount(), 3);
    EXPECT_EQ(tree->TreeChild(1), pasted) << "a block pasted on a block goes in after it";
    EXPECT_EQ(pasted->Index(), "3");
    QStringList lines;
    tree->ExportTreeLines(lines);
    // Without the line numbers the copy's lines are the original's.
    for (QString &line : lines)
        line = line.section(QLatin1Char(','), 2);
    EXPECT_EQ(lines.mid(5, 5), lines.mid(0, 5)) << "the copy refers to the same objects";
    EXPECT_EQ(view.topLevelItem(1), pasted->TreeNode1());
    EXPECT_EQ(view.currentItem(), pasted->TreeNode1());
    EXPECT_EQ(pasted->TreeChild(0)->TreeNode1()->text(0), "Smoke detectors");
    tree->PasteFromOurClipboard(0, false, false, nullptr, listEnd, false);
    EXPECT_EQ(tree->TreeChildCount(), 4) << "on the top it is the last block";

    // A cut output goes under another action; undo brings it back at its place.
    tCETreeProperty *action = output->Parent();
    {
        const tUndoGroup step(&undo);
        output->CutToClipboard();
    }
    EXPECT_EQ(action->TreeChildCount(), 0);
    EXPECT_EQ(action->TreeNode1()->childCount(), 0);
    EXPECT_FALSE(block->CanPasteFromClipboard());
    EXPECT_THROW(block->PasteFromOurClipboard(0, false, false, nullptr, listEnd, false), EKovError);
    tCETreeProperty *again = action->PasteFromOurClipboard(0, false, false, nullptr, listEnd, false);
    EXPECT_EQ(again->TreeText(), "Sounders");
    undo.Undo();
    undo.Undo();
    ASSERT_EQ(action->TreeChildCount(), 1);
    EXPECT_EQ(action->TreeChild(0), output) << "the very node is back";
    ASSERT_EQ(action->TreeNode1()->childCount(), 1);
    EXPECT_EQ(action->TreeNode1()->child(0), output->TreeNode1());
    causes->SetTreeView1(nullptr);
}

// A special paste of a copied node on itself: the dialog's choices and what the copies
// refer to, in order after the copied node.
struct Special {
    const char *name;
    bool output;       // the copied node is the output of a branch, else its input object
    int copiedObject;  // its list position
    TFormPasteSpecial::tRepeat repeat;
    int count;
    bool incInputs, incOutputs;
    int stopAt;        // list position of the stop object, -1 for none
    QStringList after; // the copied node's siblings from it on
};

void PrintTo(const Special &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class CETreePasteSpecial : public CETreeTest, public ::testing::WithParamInterface<Special> {};

TEST_P(CETreePasteSpecial, MakesTheCopiesTheChoicesAsk)
{
    const Special &c = GetParam();
    tCETreeOutputObject *output =
        Branch(c.output ? Input(0) : Input(c.copiedObject), 2, 1, Output(c.output ? c.copiedObject : 0));
    tCETreeProperty *copied = c.output ? static_cast<tCETreeProperty *>(output)
                                       : output->Parent()->Parent()->Parent();
    copied->CopyToClipboard();
    tBrelmGlobalArray *list = c.output ? static_cast<tBrelmGlobalArray *>(Outputs()) : Inputs();
    const ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        auto *form = static_cast<TFormPasteSpecial *>(pDialog);
        EXPECT_EQ(form->CheckBoxAutoIncInput()->isEnabled(), !c.output);
        EXPECT_EQ(form->CheckBoxAutoIncOutput()->isEnabled(), true);
        form->KovSpinEditFixedTimes()->SetValue(c.count);
        if (form->CheckBoxAutoIncInput()->isChecked() != c.incInputs)
            form->CheckBoxAutoIncInput()->click();
        if (form->CheckBoxAutoIncOutput()->isChecked() != c.incOutputs)
            form->CheckBoxAutoIncOutput()->click();
        if (c.stopAt >= 0) {
            form->SetOnSelectLimit([&](QString &pText, TObject *&pObject) {
                pObject = list->GetGlobalObject(c.stopAt);
                pText = list->GetGlobalObject(c.stopAt)->Name();
            });
            form->BitBtnObject()->click();
        } else if (c.repeat != TFormPasteSpecial::rpFixedTimes) {
            form->RadioGroupRepeat()->Button(c.repeat)->click();
        }
        EXPECT_EQ(form->Repeat(), c.repeat);
        return int(QDialog::Accepted);
    });
    const int stepsBefore = undo.UndoCountStack().Count();
    copied->PasteSpecialFromOurClipboard();
    const QStringList siblings = ChildTexts(copied->Parent());
    EXPECT_EQ(siblings.mid(int(siblings.indexOf(copied->TreeText()))), c.after);
    undo.Undo();
    EXPECT_EQ(copied->Parent()->TreeChildCount(), 1) << "the whole run is one undo step";
    // Redone, the run is again one step, which one more undo takes back.
    undo.Redo();
    EXPECT_EQ(ChildTexts(copied->Parent()), siblings);
    EXPECT_EQ(undo.UndoCountStack().Count(), stepsBefore + 1);
    undo.Undo();
    EXPECT_EQ(copied->Parent()->TreeChildCount(), 1) << "the redone run is one undo step";
}

const QString cNone = QStringLiteral("<Unknown>");

INSTANTIATE_TEST_SUITE_P(
    Table, CETreePasteSpecial,
    ::testing::Values(
        Special{"UntilTheInputListIsExhausted", false, 0, TFormPasteSpecial::rpUntilListExhausted, 1, true, false, -1,
                {"Smoke detectors", "Manual call points", "Plant interlock", "Reception inputs"}},
        Special{"UntilTheStopObject", false, 0, TFormPasteSpecial::rpUntilObjectFound, 1, true, false, 2,
                {"Smoke detectors", "Manual call points", "Plant interlock"}},
        Special{"AFixedCountFromTheLastOutputEmptiesEachCopy", true, 2, TFormPasteSpecial::rpFixedTimes, 3, false,
                true, -1, {"Plant shutdown", cNone, cNone, cNone}},
        Special{"AFixedCountIsCappedAtTheListLength", false, 1, TFormPasteSpecial::rpFixedTimes, 40, true, false, -1,
                {"Manual call points", "Plant interlock", "Reception inputs", cNone, cNone}},
        Special{"AFixedCountWithoutIncrementCopiesAsIs", false, 3, TFormPasteSpecial::rpFixedTimes, 2, false, false,
                -1, {"Reception inputs", "Reception inputs", "Reception inputs"}}),
    [](const ::testing::TestParamInfo<Special> &pInfo) { return std::string(pInfo.param.name); });

} // namespace
