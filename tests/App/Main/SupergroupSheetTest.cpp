// The supergroup sheets of the Network View: the "Component Groups" page shows the active
// supergroup's children, and a click on a mark adds a child; a member's trigger mode changed
// there or on the group's own sheet gives the tree's state behind the supergroup alike.
#include "MainWindowFixture.h"

#include "Causes/CauseAndEffects.h"
#include "Causes/CETree.h"
#include "Causes/Groups.h"
#include "Causes/Sequences.h"
#include "Causes/Supergroups.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/BrelmNode.h"
#include "common/WindowUser.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTest>

namespace {

TEST_F(MainWindow, TheSupergroupSheetsShowTheActiveSupergroupsChildren)
{
    Start(site);
    // The fixture's active supergroups hold the third group and the first supergroup.
    const struct {
        tSiteMemberSlot slot;
        tBrelmGlobalArray *groups;
    } sheets[] = {{sm_SuperGroupList, Site()->CauseAndEffects()->OutputGroups()},
                  {sm_InputSuperGroupList, Site()->CauseAndEffects()->InputGroups()}};
    for (const auto &sheet : sheets) {
        SCOPED_TRACE(int(sheet.slot));
        auto *frame = qobject_cast<TFrameSupergroupEditor *>(window->ListEditorFrame(sheet.slot));
        ASSERT_NE(frame, nullptr);
        window->PageControlMain()->setCurrentIndex(TFormMain::mpNetworkView);
        window->PageControlNetworkView()->setCurrentWidget(frame);
        frame->PageControlProperties()->setCurrentWidget(frame->TabSheetComponentGroups());
        QCoreApplication::processEvents();

        TKovGeneralGrid *groups = frame->KovGeneralGridGroups();
        TKovGeneralGrid *supergroups = frame->KovGeneralGridSupergroups();
        ASSERT_EQ(groups->RowCount(), sheet.groups->Count() + 1);
        ASSERT_GE(groups->RowCount(), 4);
        EXPECT_EQ(groups->Cell(0, 1), sheet.groups->GetGlobalObject(0)->Name());
        EXPECT_EQ(groups->Cell(1, 1) + groups->Cell(1, 3), "01");
        ASSERT_EQ(supergroups->RowCount(), 3);
        EXPECT_EQ(supergroups->Cell(1, 1) + supergroups->Cell(1, 2), "13") << "it cannot hold itself";

        const QRect cell = groups->CellRect(1, 1);
        ASSERT_FALSE(cell.isEmpty());
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(groups->Cell(1, 1), "1");
        auto *list = dynamic_cast<tBrelmGlobalArray *>(Site()->Member(sheet.slot));
        const auto *active = dynamic_cast<tSupergroupMembers *>(list->ActiveChildObject());
        ASSERT_NE(active, nullptr);
        EXPECT_TRUE(active->GroupChildren()->HasGroup(sheet.groups->GetGlobalObject(0)));
        window->UndoRedo()->Undo();
        EXPECT_EQ(groups->Cell(1, 1), "0");
        EXPECT_FALSE(active->GroupChildren()->HasGroup(sheet.groups->GetGlobalObject(0)));
    }
}

// A state behind the input supergroup "Fire inputs" while its members differ in trigger
// mode ("Smoke detectors" Classic, "Manual call points" Switch): it shows its Classic number,
// 0, and holds 1 as its Switch number from before. "Smoke detectors" made a Switch group on
// its sheet, or the same members reached through the supergroup's members grid ("Manual call
// points" taken out, "Smoke detectors" made Switch, "Manual call points" put back): both ways
// the number of the mode in force before becomes the Switch number, and the panels are sent
// the same lines.
TEST_F(MainWindow, AMembersTriggerModeOnItsSheetOrThroughTheMembersGridGivesTheSameState)
{
    using namespace WindowUser;
    const QString stateLine = QStringLiteral("150,21,2,\"Released\",\"Input Group State\",0");
    QStringList sent[2];
    for (const bool throughMembers : {false, true}) {
        SCOPED_TRACE(throughMembers ? "through the members grid" : "on the group's sheet");
        Start(site);
        // Active, with the combo box's list left open for the test's keys.
        closer.Stop();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Settle();
        tCauseAndEffects *causes = Site()->CauseAndEffects();
        tCETreeProperty *block = causes->CETree()->TreeChild(0);
        auto *input = static_cast<tCETreeInputGroup *>(block->AddNextValidChild(ck_Input, false));
        input->SetCurrentObject(Site()->InputSuperGroupList()->GetGlobalObject(0));
        auto *state = static_cast<tCEInputGroupState *>(input->AddNextValidChild(ck_State, false));
        state->StateOfStyle(igs_Switch)->SetValueAsInt(1);
        state->SetState(0);
        auto *action = static_cast<tCETreeAction *>(state->AddNextValidChild(ck_Action, false));
        action->Seq()->SetGlobalObject(Site()->Sequences()->GetGlobalObject(3));
        static_cast<tCETreeOutputObject *>(action->AddNextValidChild(ck_Output, false))
            ->SetCurrentObject(lf_Output, causes->OutputGroups()->GetGlobalObject(0));
        ASSERT_EQ(input->IGStyle(), int(igs_Classic)) << "the members differ";
        ASSERT_EQ(state->TreeText(), QStringLiteral("Normal"));

        auto *groupsFrame = qobject_cast<TFrameInputGroupEditor *>(window->ListEditorFrame(sm_InputGroups));
        auto *supersFrame = qobject_cast<TFrameSupergroupEditor *>(window->ListEditorFrame(sm_InputSuperGroupList));
        ASSERT_TRUE(groupsFrame && supersFrame);
        ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Network View")));
        // "Fire inputs" shown on its sheet: a click on a member's mark takes it out or puts it in.
        auto clickMember = [&](int pRow, const QString &pName) {
            ASSERT_TRUE(ClickTab(window->PageControlNetworkView(), QStringLiteral("Input Supergroups")));
            ClickCell(supersFrame->KovGeneralGridGlobal(), 1, 1);
            ASSERT_EQ(Site()->InputSuperGroupList()->ActiveChildObject(), input->CurrentObject());
            ASSERT_TRUE(ClickTab(supersFrame->PageControlProperties(), QStringLiteral("Component Groups")));
            TKovGeneralGrid *members = supersFrame->KovGeneralGridGroups();
            ASSERT_EQ(members->Cell(0, pRow), pName);
            ClickCell(members, 1, pRow);
        };
        if (throughMembers) {
            clickMember(2, QStringLiteral("Manual call points"));
            ASSERT_EQ(input->TriggerModes(nullptr, 0).size(), 1) << "one member left";
        }
        // "Smoke detectors" made a Switch group on the Input Groups sheet.
        ASSERT_TRUE(ClickTab(window->PageControlNetworkView(), QStringLiteral("Input Groups")));
        ClickCell(groupsFrame->KovGeneralGridGlobal(), 1, 1);
        tInputGroup *smoke = causes->InputGroups()->GetInputGroup(0);
        ASSERT_EQ(causes->InputGroups()->ActiveChildObject(), smoke);
        ASSERT_TRUE(ClickTab(groupsFrame->PageControlProperties(), QStringLiteral("Properties")));
        TKovVariableEditor *style = RowLabelled(groupsFrame->KovVariableEditorListProperties(), QStringLiteral("Style"));
        ASSERT_NE(style, nullptr);
        Pick(style->EditorAsComboBox(), QStringLiteral("Switch (On, Off)"));
        ASSERT_EQ(smoke->IGStyle(), igs_Switch);
        if (throughMembers)
            clickMember(2, QStringLiteral("Manual call points"));
        ASSERT_EQ(input->IGStyle(), int(igs_Switch)) << "the members agree";

        tErrorList errors;
        for (const tBrelmRecord record : {br_CETree, br_InputSuperGroups, br_Causes}) {
            QStringList lines;
            EXPECT_TRUE(Site()->ExportRecordSet(record, Nodes()->NodeWithID(1), lines, &errors));
            sent[throughMembers] += lines;
        }
        EXPECT_EQ(errors.ErrorCount(), 0);
        EXPECT_TRUE(sent[throughMembers].contains(stateLine)) << sent[throughMembers].join('\n').toStdString();
        EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
        window.reset();
    }
    EXPECT_EQ(sent[0].join('\n').toStdString(), sent[1].join('\n').toStdString());
}

} // namespace
