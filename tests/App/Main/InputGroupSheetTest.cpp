// The Input Groups sheet of the Network View: the window's input group frame edits the
// active group of the site's list, and mirroring the selection into output groups shows the
// Output Groups sheet.
#include "MainWindowFixture.h"

#include "Causes/CauseAndEffects.h"
#include "Causes/Groups.h"
#include "Causes/ModeList.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/UndoRedo.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

TEST_F(MainWindow, TheInputGroupsSheetEditsTheActiveGroupAndMirrorsIt)
{
    Start(site);
    auto *frame = qobject_cast<TFrameInputGroupEditor *>(window->ListEditorFrame(sm_InputGroups));
    ASSERT_NE(frame, nullptr);
    tInputGroups *groups = Site()->CauseAndEffects()->InputGroups();
    ASSERT_EQ(groups->EditorFrame(), frame);
    window->PageControlMain()->setCurrentIndex(TFormMain::mpNetworkView);
    window->PageControlNetworkView()->setCurrentWidget(frame);
    tInputGroup *group = groups->GetInputGroup(0);
    groups->SetActiveChildObject(group);

    // The style row of the active group; a Classic group of a site with three modes has
    // the modal page with a tab per mode.
    TKovVariableEditorList *rows = frame->KovVariableEditorListProperties();
    TKovVariableEditor *style = nullptr;
    for (int i = 0; i < rows->Count(); ++i)
        if (rows->GetEditor(i)->LabelText() == QLatin1String("Style"))
            style = rows->GetEditor(i);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(frame->TabControlModes()->count(), Site()->ModeList()->Count());
    QTabWidget *pages = frame->PageControlProperties();
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(frame->TabSheetModalOperation())));
    style->EditorAsComboBox()->setCurrentIndex(igs_Switch);
    EXPECT_EQ(group->IGStyle(), igs_Switch);
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(frame->TabSheetModalOperation())));
    Site()->UndoRedo()->Undo();
    EXPECT_EQ(group->IGStyle(), igs_Classic);

    tOutputGroups *outputs = Site()->CauseAndEffects()->OutputGroups();
    const int before = outputs->Count();
    frame->BitBtnMirrorToOGs()->click();
    ASSERT_EQ(outputs->Count(), before + 1);
    EXPECT_EQ(outputs->GetOutputGroup(before)->Name(), group->Name());
    EXPECT_EQ(window->PageControlNetworkView()->currentWidget(), window->ListEditorFrame(sm_OutputGroups));
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

} // namespace
