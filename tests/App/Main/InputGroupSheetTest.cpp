// The Input Groups sheet of the Network View: the window's input group frame edits the
// active group of the site's list, and mirroring the selection into output groups shows the
// Output Groups sheet.
#include "MainWindowFixture.h"

#include "Causes/CauseAndEffects.h"
#include "Causes/Groups.h"
#include "Causes/ModeList.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/UndoRedo.h"
#include "Lib/Controls/KovNETStringGrid.h"
#include "Site/BrelmNode.h"
#include "Site/LoopDevice.h"
#include "Site/LoopDevices.h"
#include "Site/Loops.h"
#include "common/WindowUser.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Drives the input group editor frame inside a started main window and compares what its controls
// show with the site's own objects. Each test starts the window on the fixture's site, fetches the
// frame by its sheet id and makes it the current page of the Network View before reading what is
// on screen. The group under test is chosen on the site's list with SetActiveChildObject, and the
// frame is expected to follow. Each test ends by requiring the fixture's message list to be empty.
TEST_F(MainWindow, TheInputGroupsSheetEditsTheActiveGroupAndMirrorsIt)
{
    Start(site);
    auto *frame = qobject_cast<TFrameInputGroupEditor *>(window->ListEditorFrame(sm_InputGroups));
    ASSERT_NE(frame, nullptr);
    tInputGroups *groups = Site()->CauseAndEffects()->InputGroups();
    // The selection below goes through the list while the checks read the window's frame, so both
    // must refer to the same object.
    ASSERT_EQ(groups->EditorFrame(), frame);
    window->PageControlMain()->setCurrentIndex(TFormMain::mpNetworkView);
    window->PageControlNetworkView()->setCurrentWidget(frame);
    tInputGroup *group = groups->GetInputGroup(0);
    groups->SetActiveChildObject(group);

    // The style row of the active group; a Classic group of a site with three modes has
    // the modal page with a tab per mode.
    TKovVariableEditor *style =
        WindowUser::RowLabelled(frame->KovVariableEditorListProperties(), QStringLiteral("Style"));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(frame->TabControlModes()->count(), Site()->ModeList()->Count());
    QTabWidget *pages = frame->PageControlProperties();
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(frame->TabSheetModalOperation())));
    // The enumerator serves as the row index, so the combo's entries must stand in the order of
    // the style values. Setting the index in code emits currentIndexChanged but not activated, so
    // the editor has to commit on the former.
    style->EditorAsComboBox()->setCurrentIndex(igs_Switch);
    EXPECT_EQ(group->IGStyle(), igs_Switch);
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(frame->TabSheetModalOperation())));
    // A single Undo must take back the whole style change, which also makes the group Classic
    // again before it is mirrored.
    Site()->UndoRedo()->Undo();
    EXPECT_EQ(group->IGStyle(), igs_Classic);

    tOutputGroups *outputs = Site()->CauseAndEffects()->OutputGroups();
    // The old count doubles as the index of the appended group: with 4 output groups before, the
    // new one is number 4 and the count becomes 5. Asserting the count first keeps that lookup in
    // range.
    const int before = outputs->Count();
    frame->BitBtnMirrorToOGs()->click();
    ASSERT_EQ(outputs->Count(), before + 1);
    EXPECT_EQ(outputs->GetOutputGroup(before)->Name(), group->Name());
    EXPECT_EQ(window->PageControlNetworkView()->currentWidget(), window->ListEditorFrame(sm_OutputGroups));
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// The "Devices" page shows "No devices in this group" only while the group lists no device.
TEST_F(MainWindow, TheInputGroupsDevicesPageShowsTheEmptyCaptionOnlyWhenEmpty)
{
    Start(site);
    window->resize(1366, 768);
    auto *frame = qobject_cast<TFrameInputGroupEditor *>(window->ListEditorFrame(sm_InputGroups));
    ASSERT_NE(frame, nullptr);
    tInputGroups *groups = Site()->CauseAndEffects()->InputGroups();
    ASSERT_GE(groups->Count(), 2);
    // Group 0 holds a device's inputs, group 1 none.
    tLoopDevice *device = nullptr;
    // Testing device in all three loop conditions ends the whole search at the first match, not
    // just the innermost loop.
    for (int n = 0; n < Nodes()->NodeCount() && !device; ++n) {
        tLoopList *loops = Nodes()->GetNode(n)->LoopList();
        for (int l = 0; l < loops->LoopCount() && !device; ++l) {
            tLoopDevices *devices = loops->GetLoop(l)->LoopDevices();
            for (int d = 0; d < devices->DeviceCount() && !device; ++d)
                if (devices->LoopDevice(d)->Fitted() && devices->LoopDevice(d)->SupportsInputGroups() &&
                    !devices->LoopDevice(d)->HasMultipleInputGroups())
                    device = devices->LoopDevice(d);
        }
    }
    ASSERT_NE(device, nullptr);
    device->SetFirstInputGroup(groups->GetInputGroup(0));
    window->PageControlMain()->setCurrentIndex(TFormMain::mpNetworkView);
    window->PageControlNetworkView()->setCurrentWidget(frame);
    WindowUser::Settle();
    ASSERT_TRUE(WindowUser::ClickTab(frame->PageControlProperties(), QStringLiteral("Devices")));
    // These flags prove that both states occurred. Without them the comparison in the loop would
    // also pass if no group listed a device.
    bool sawFull = false;
    bool sawEmpty = false;
    for (int i = 0; i < groups->Count(); ++i) {
        groups->SetActiveChildObject(groups->GetInputGroup(i));
        WindowUser::Settle();
        TKovNETStringGrid *grid = frame->KovNETStringGridDevices();
        // A hidden grid counts as listing nothing, whatever its rows. With one fixed row, a
        // RowCount of 1 is empty and 2 means one device.
        const bool listed = WindowUser::OnScreen(grid) && grid->RowCount() > grid->FixedRows();
        EXPECT_EQ(WindowUser::OnScreen(frame->LabelNoDevices()), !listed) << i;
        (listed ? sawFull : sawEmpty) = true;
    }
    EXPECT_TRUE(sawFull);
    EXPECT_TRUE(sawEmpty);
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// The activation pages of a group that nothing activates show their grids with the column
// titles, at a desktop's size and at a laptop's.
TEST_F(MainWindow, TheInputGroupsActivationPagesShowTheirGridsTitlesWhenEmpty)
{
    Start(site);
    auto *frame = qobject_cast<TFrameInputGroupEditor *>(window->ListEditorFrame(sm_InputGroups));
    ASSERT_NE(frame, nullptr);
    tInputGroups *groups = Site()->CauseAndEffects()->InputGroups();
    ASSERT_GE(groups->Count(), 1);
    struct Page {
        const char *page;
        const char *subPage; // of the disablement page; none on the others
        TKovNETStringGrid *grid;
        const char *lastTitle;
    };
    const Page cases[] = {
        {"Disablement Activations", "Devices", frame->KovNETStringGridDisablementDevices(), "Name"},
        {"Disablement Activations", "Others", frame->KovNETStringGridDisablementOthers(), "Addr"},
        {"Fault Activations", nullptr, frame->KovNETStringGridFaultDevices(), "Name"},
    };
    for (const QSize size : {QSize(1600, 1000), QSize(1366, 768)}) {
        window->resize(size);
        window->PageControlMain()->setCurrentIndex(TFormMain::mpNetworkView);
        window->PageControlNetworkView()->setCurrentWidget(frame);
        for (const Page &c : cases) {
            // The two strings fill %1 and %2 in one call, then the numbers take %3 and %4. A null
            // subPage becomes empty text, as in "Fault Activations  at 1366x768".
            SCOPED_TRACE(QStringLiteral("%1 %2 at %3x%4")
                             .arg(QLatin1String(c.page), QLatin1String(c.subPage ? c.subPage : ""))
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            ASSERT_TRUE(WindowUser::ClickTab(frame->PageControlProperties(), QLatin1String(c.page)));
            // The outer page has to be opened first, since the inner tabs lie on it.
            if (c.subPage) {
                ASSERT_TRUE(WindowUser::ClickTab(frame->PageControlDisablement(), QLatin1String(c.subPage)));
            }
            // A group that lists nothing on this page.
            bool empty = false;
            // The search runs from the last group down and stops with the empty group still
            // active. With three groups where only the last lists something, group 1 stays
            // selected for the checks below.
            for (int i = groups->Count() - 1; i >= 0 && !empty; --i) {
                groups->SetActiveChildObject(groups->GetInputGroup(i));
                WindowUser::Settle();
                empty = c.grid->RowCount() == c.grid->FixedRows();
            }
            // If no group qualified, group 0 would be left active with its rows filled, and the
            // checks below would not cover the empty state.
            ASSERT_TRUE(empty) << "every group lists something on this page";
            EXPECT_TRUE(WindowUser::OnScreen(c.grid));
            EXPECT_GT(c.grid->height(), c.grid->RowHeights(0)) << "the title row is cut";
            // Cells takes the column before the row, so this reads the title row's last column.
            EXPECT_EQ(c.grid->Cells(c.grid->ColCount() - 1, 0), QLatin1String(c.lastTitle));
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

} // namespace
