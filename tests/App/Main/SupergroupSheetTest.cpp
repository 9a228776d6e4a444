// The supergroup sheets of the Network View: the "Component Groups" page shows the active
// supergroup's children, and a click on a mark adds a child.
#include "MainWindowFixture.h"

#include "Causes/CauseAndEffects.h"
#include "Causes/Supergroups.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Property/UndoRedo.h"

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

} // namespace
