// A site-wide list in its editor frame: the object grid with its marks, typing into it,
// block addition and deletion that references refuse. Dialogs are answered by the tests.
#include "CausesFixture.h"

#include "App/Frames/DialogAnswers.h"
#include "App/Frames/FormBlockAddition.h"
#include "App/Frames/FormLoadErrors.h"
#include "App/Frames/FrameErrorList.h"
#include "App/Frames/FrameGlobalObjectEditor.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Platform/ExceptionBoundary.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class ListEditor : public CausesTest {
protected:
    void TearDown() override
    {
        ExceptionBoundary::SetMessageSink({});
        CausesTest::TearDown();
    }

    TKovGeneralGrid *Bind(tTestList *pList)
    {
        pList->SetEditorFrame(&frame);
        return frame.KovGeneralGridGlobal();
    }
    TKovGeneralGrid *Grid() const { return frame.KovGeneralGridGlobal(); }
    QStringList Row(int pRow) const
    {
        QStringList cells;
        for (int col = 0; col < Grid()->ColCount(); ++col)
            cells.append(Grid()->Cell(col, pRow));
        return cells;
    }
    QStringList Names(const tTestList *pList) const
    {
        QStringList names;
        for (int i = 0; i < pList->Count(); ++i)
            names.append(pList->GetGlobalObject(i)->Name());
        return names;
    }
    // A user's click on a cell.
    void Click(int pCol, int pRow) { Grid()->SetCurrent(pCol, pRow); }

    TFrameGlobalObjectEditor frame;
};

TEST_F(ListEditor, TheGridShowsOneRowPerObjectAndOneColumnPerPanel)
{
    Add(zones, QStringLiteral("East"), 5, {0, 1});
    Add(zones, QStringLiteral("West"), 5, {2, 3});
    Add(zones, QStringLiteral("EAST"), 21, {2});
    Bind(zones);
    EXPECT_EQ(Grid()->ColCount(), 3 + 4);
    EXPECT_EQ(Grid()->RowCount(), 3 + 2);
    EXPECT_EQ(Row(0).mid(3), (QStringList{"N1", "N3", "N7", "N12"}));
    EXPECT_EQ(Row(1).mid(1), (QStringList{"East", "5", "1", "1", "0", "0"}));
    EXPECT_EQ(Row(4).mid(1), (QStringList{"", "", "0", "0", "0", "0"})) << "the blank row for adding";
    EXPECT_EQ(Grid()->ErrorText(1, 1), QStringLiteral("Duplicate Name"));
    EXPECT_EQ(Grid()->ErrorText(1, 2), QString());
    EXPECT_EQ(Grid()->ErrorText(2, 1), QString()) << "the same ID on disjoint panels";
    EXPECT_EQ(Grid()->ErrorText(2, 3), QStringLiteral("Illegal ID"));
    EXPECT_TRUE(Grid()->Error(2, 3));

    // Clicking West's cell of panel N3 registers it there: both fives now share a panel.
    Click(4, 2);
    EXPECT_EQ(zones->ActiveChildObject(), zones->GetGlobalObject(1));
    EXPECT_TRUE(zones->GetGlobalObject(1)->ValidOnPanel(Node(1)));
    EXPECT_EQ(Grid()->Cell(4, 2), QStringLiteral("1"));
    EXPECT_EQ(Grid()->ErrorText(2, 1), QStringLiteral("Duplicate ID"));
    EXPECT_EQ(Grid()->ErrorText(2, 2), QStringLiteral("Duplicate ID"));
    // Again: it leaves the panel.
    Click(4, 2);
    EXPECT_FALSE(zones->GetGlobalObject(1)->ValidOnPanel(Node(1)));
    EXPECT_EQ(Grid()->ErrorText(2, 1), QString());

    // A renamed object changes the marks of the rows it matched.
    zones->GetGlobalObject(2)->SetName(QStringLiteral("North"));
    EXPECT_EQ(Grid()->Cell(1, 3), QStringLiteral("North"));
    EXPECT_EQ(Grid()->ErrorText(1, 1), QString());
    EXPECT_FALSE(Grid()->Error(1, 1));

    // A name read with a double quote, which no panel record can carry, is marked.
    zones->GetGlobalObject(1)->SetName(QStringLiteral("West \"B\""));
    EXPECT_EQ(Grid()->ErrorText(1, 2), QStringLiteral("Double quote not allowed in name"));

    // The panel grid lists the nodes.
    const TKovGeneralGrid *panels = frame.KovGeneralGridGlobalPanelList();
    EXPECT_EQ(panels->RowCount(), 5);
    EXPECT_EQ(panels->Cell(0, 4), QStringLiteral("N12"));
    EXPECT_EQ(panels->Cell(1, 4), QStringLiteral("Reception Repeater"));
}

TEST_F(ListEditor, TypingIntoTheBlankRowAddsAnObjectOnEveryPanel)
{
    Add(zones, QStringLiteral("East"), 1, {0});
    Bind(zones);
    Grid()->DoCellEditChange(1, 2, QStringLiteral("Kitchen"));
    ASSERT_EQ(zones->Count(), 2);
    const tBrelmGlobalObject *kitchen = zones->GetGlobalObject(1);
    EXPECT_EQ(kitchen->Name(), QStringLiteral("Kitchen"));
    EXPECT_EQ(kitchen->IDValue(), 2);
    EXPECT_EQ(zones->ActiveChildObject(), kitchen);
    EXPECT_EQ(Row(2), (QStringList{"1", "Kitchen", "2", "1", "1", "1", "1"}));
    EXPECT_EQ(Grid()->RowCount(), 4);
    EXPECT_EQ(Row(3).mid(1, 2), (QStringList{"", ""}));
    EXPECT_EQ(Grid()->Cell(0, 1), QStringLiteral("0")) << "only the new row is marked";

    undo.Undo();
    EXPECT_EQ(zones->Count(), 1) << "one undo step";

    // A name with a double quote is refused and the cell shows the name again.
    EXPECT_THROW(Grid()->DoCellEditChange(1, 1, QStringLiteral("Say \"hi\"")), EKovError);
    EXPECT_EQ(zones->GetGlobalObject(0)->Name(), QStringLiteral("East"));
    EXPECT_EQ(Grid()->Cell(1, 1), QStringLiteral("East"));
}

TEST_F(ListEditor, ZeroBasedListsAreEditedInIDsFromOne)
{
    Add(modes, QStringLiteral("Day"), 0, {0});
    Bind(modes);
    EXPECT_EQ(Grid()->Cell(2, 1), QStringLiteral("1"));
    EXPECT_EQ(frame.KovGridEditorID()->MinVal(), 1);
    EXPECT_EQ(frame.KovGridEditorID()->MaxVal(), 4);
    Grid()->DoCellEditChange(2, 1, QStringLiteral("4"));
    EXPECT_EQ(modes->GetGlobalObject(0)->IDValue(), 3);
    EXPECT_EQ(Grid()->Cell(2, 1), QStringLiteral("4"));

    // With every ID taken the blank row takes no new mode.
    for (int id = 0; id <= 2; ++id)
        Add(modes, QStringLiteral("M%1").arg(id), id, {0});
    modes->ShowEditors();
    EXPECT_THROW(Grid()->DoCellEditChange(1, 5, QStringLiteral("Night")), EKovError);
    EXPECT_EQ(modes->Count(), 4);
    EXPECT_EQ(Grid()->Cell(1, 5), QString());
}

TEST_F(ListEditor, BlockAdditionNamesObjectsFromATemplateInOneUndoStep)
{
    Bind(zones);
    const auto answer = [](const char *pTemplate, int pFrom, int pTo) {
        return DialogAnswers::Press("BitBtnOK", [=](QDialog *) {
            FormBlockAddition().EditName()->setText(QString::fromLatin1(pTemplate));
            FormBlockAddition().KovSpinEditFrom()->SetValue(pFrom);
            FormBlockAddition().KovSpinEditTo()->SetValue(pTo);
        });
    };
    {
        const ModalExec::TScopedHook hook(answer("P<n>S<n>", 3, 1));
        frame.BitBtnBlockAdd()->click();
    }
    EXPECT_EQ(Names(zones), (QStringList{"P3S<n>", "P2S<n>", "P1S<n>"}));
    EXPECT_EQ(Grid()->RowCount(), 5);
    EXPECT_FALSE(zones->BlockAddActive());
    undo.Undo();
    EXPECT_EQ(zones->Count(), 0);

    // Without "<n>" nothing is made.
    QStringList messages;
    ExceptionBoundary::SetMessageSink([&](const QString &pMessage) { messages.append(pMessage); });
    {
        const ModalExec::TScopedHook hook(answer("Zone", 1, 2));
        frame.BitBtnBlockAdd()->click();
    }
    EXPECT_EQ(messages, (QStringList{"Substitution string (<n>) not found. Unable to create block."}));
    EXPECT_EQ(zones->Count(), 0);
    EXPECT_FALSE(zones->BlockAddActive());

    // Cancel makes nothing either; a block larger than the free IDs of a zero-based list
    // is refused as a whole.
    {
        const ModalExec::TScopedHook hook(DialogAnswers::Press("BitBtnCancel"));
        zones->BlockAdd();
    }
    EXPECT_EQ(zones->Count(), 0);
    modes->SetEditorFrame(&frame);
    {
        const ModalExec::TScopedHook hook(answer("Mode <n>", 1, 5));
        EXPECT_THROW(modes->BlockAdd(), EKovError);
    }
    EXPECT_EQ(modes->Count(), 0);
}

// Deleting three selected inputs of which the middle one is a zone's disablement trigger.
class Deletion : public ListEditor {
protected:
    void SetUp() override
    {
        ListEditor::SetUp();
        for (const char *name : {"Top", "Middle", "Bottom"})
            Add(inputs, QString::fromLatin1(name), inputs->Count() + 1, {0});
        tBrelmGlobalObject *zone = Add(zones, QStringLiteral("Hall"), 1, {0});
        zone->DisablementTrigger()->SetGlobalObject(inputs->GetGlobalObject(1));
        undo.Clear();
        Bind(inputs);
        for (int row = 1; row <= 3; ++row)
            inputs->SelectRow(row);
    }

    // Answers the "Deletion Errors" dialog and keeps what it showed.
    ModalExec::tHook Answer(const char *pButton)
    {
        return DialogAnswers::Press(pButton, [this](QDialog *pDialog) {
            shown.append(pDialog->windowTitle());
            shown.append(FormLoadErrors().LabelMsg()->text());
            shown.append(FormLoadErrors().MemoLoadErrors()->toPlainText());
        });
    }

    QStringList shown;
};

TEST_F(Deletion, AReferenceRefusesAndTheUserGoesOnWithTheOthers)
{
    {
        const ModalExec::TScopedHook hook(Answer("BitBtnContinue"));
        frame.BitBtnDeleteSelected()->click();
    }
    EXPECT_EQ(Names(inputs), (QStringList{"Middle"}));
    EXPECT_EQ(shown, (QStringList{"Deletion Errors", "Cannot Delete \"Middle\", - Object in use",
                                  "Cannot Delete Middle - Object in use"}));
    ASSERT_EQ(site->ErrorList()->Count(), 1);
    EXPECT_EQ(site->ErrorList()->GetError(0)->ErrorObject(),
              static_cast<TObject *>(zones->GetGlobalObject(0)->DisablementTrigger()));
    EXPECT_EQ(site->PendingErrorFrames().GetFrame(0), frame.FrameErrorList()) << "the list's frame shows them";
    EXPECT_EQ(frame.FrameErrorList()->ErrorList(), site->ErrorList());
    EXPECT_EQ(Grid()->RowCount(), 3);
    EXPECT_FALSE(inputs->RowSelected(1));

    undo.Undo();
    EXPECT_EQ(Names(inputs), (QStringList{"Top", "Middle", "Bottom"})) << "one undo step";
}

TEST_F(Deletion, AbortStopsAndKeepsWhatWasDeleted)
{
    {
        const ModalExec::TScopedHook hook(Answer("BitBtnAbort"));
        inputs->DeleteSelected();
    }
    EXPECT_EQ(Names(inputs), (QStringList{"Top", "Middle"}));
    undo.Undo();
    EXPECT_EQ(Names(inputs), (QStringList{"Top", "Middle", "Bottom"}));
}

TEST_F(Deletion, AnObjectThatIsNotEditableStays)
{
    zones->GetGlobalObject(0)->DisablementTrigger()->SetGlobalObject(nullptr);
    inputs->GetGlobalObject(0)->SetEditable(false);
    {
        const ModalExec::TScopedHook hook(Answer("BitBtnContinue"));
        inputs->DeleteSelected();
    }
    EXPECT_EQ(Names(inputs), (QStringList{"Top"}));
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1], QStringLiteral("Cannot Delete \"Top\", - Object is not editable"));
}

} // namespace
