// The main window's tool bar and Tools menu: each command triggered once with its effect
// checked, the short cuts of the items the menu does not list, the event-log sheet's own use
// of the document buttons, and the undo step that a navigation or a node sweep opens being
// closed also when it fails.
#include "Frames/FormLoadErrors.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "App/Main/NetworkGrid.h"
#include "App/Main/SmallWindows.h"
#include "Definitions/NodalInfo.h"
#include "Lib/Property/TextFile.h"
#include "Site/LogReports.h"
#include "common/GifFiles.h"
#include "MainWindowFixture.h"
#include "common/WindowUser.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include "Platform/RadioGroup.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// The helpers read the menu bar afresh at each call, so a test can change an option and ask again.
// The window, the site file, the canned file answers and the collected messages come from the base
// fixture, and a test calls Start before it uses the window.
class Commands : public MainWindow {
protected:
    // Found by its caption with the ampersand, so a changed mnemonic makes this return null. The
    // two list helpers below use the result unchecked, which is why a test asserts it first.
    QMenu *ToolsMenu() const
    {
        for (QAction *action : window->menuBar()->actions())
            if (action->text() == QStringLiteral("&Tools"))
                return action->menu();
        return nullptr;
    }
    // The menu's items as they are listed ("-" for a separator), visible or not.
    QStringList MenuItems() const
    {
        QStringList items;
        for (QAction *action : ToolsMenu()->actions())
            items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return items;
    }
    // Leaves out the separators altogether, so an expected list names just the items and needs no
    // "-" entries.
    QStringList VisibleMenuItems() const
    {
        QStringList items;
        for (QAction *action : ToolsMenu()->actions())
            if (action->isVisible() && !action->isSeparator())
                items.append(action->text());
        return items;
    }
    // The sheet index belongs to the inner page control, so the node page is chosen first and the
    // sheet within it second.
    void ShowNodeSheet(TFormMain::tNodePage pSheet)
    {
        window->PageControlMain()->setCurrentIndex(TFormMain::mpNodeView);
        window->PageControlPanelView()->setCurrentIndex(pSheet);
    }
};

TEST_F(Commands, TheToolsMenuListsItsItemsInOrderAndShowsTheExpertOnesByOption)
{
    Start(site);
    // Has to stay ahead of the list checks, as these would dereference a null menu.
    ASSERT_NE(ToolsMenu(), nullptr);
    EXPECT_EQ(MenuItems(), (QStringList{"&Advanced Transfer", "-", "&Export...", "Import...", "Get File From Panel",
                                        "Send File to Panel", "-", "Change Default Logo", "-"}));
    EXPECT_EQ(window->ActionAdvancedTransfer()->shortcut(), QKeySequence(Qt::Key_F8));
    // With no expert option ticked, two of the six named items show; the others are in the menu
    // but hidden.
    EXPECT_EQ(VisibleMenuItems(), (QStringList{"&Advanced Transfer", "Change Default Logo"}));

    struct Case {
        quint16 bit;
        QStringList shown;
    };
    // Each pass starts from the two items that always show and puts the case's items between them,
    // as in the menu. For the import/export bit the expected list is Advanced Transfer, Export,
    // Import, Change Default Logo.
    for (const Case &c : {Case{em_Show_Import_Export, {"&Export...", "Import..."}},
                          Case{em_Allow_File_Transfer, {"Get File From Panel", "Send File to Panel"}}}) {
        window->RadioGroupEditMode()->Button(2)->click(); // Custom: every box may be ticked
        window->ExpertCheckBox(c.bit)->click();
        EXPECT_EQ(VisibleMenuItems(), QStringList{"&Advanced Transfer"} + c.shown + QStringList{"Change Default Logo"});
        // The second click unticks the box, so that the next case does not see this one's items as
        // well.
        window->ExpertCheckBox(c.bit)->click();
    }

    // The two items that only their short cuts reach are the window's, not the menu's.
    EXPECT_FALSE(ToolsMenu()->actions().contains(window->ActionShowConfigPage()));
    // Qt fires an action's short cut once the action is added to a widget; being in the window's
    // own list is what lets the keys work without a menu item.
    EXPECT_TRUE(window->actions().contains(window->ActionShowConfigPage()));
    EXPECT_TRUE(window->actions().contains(window->ActionBuildSDCardFiles()));
    EXPECT_EQ(window->ActionBuildSDCardFiles()->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
}

TEST_F(Commands, ShiftCtrlF5TogglesTheConfigurationTabThoughNoMenuItemShows)
{
    Start(site);
    window->activateWindow();
    // Short cuts are matched against the active window, so a key sent before activation could be
    // lost and the tab would seem not to toggle.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTabWidget *pages = window->PageControlMain();
    ASSERT_FALSE(pages->isTabVisible(TFormMain::mpConfiguration));
    QTest::keyClick(window.get(), Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(pages->isTabVisible(TFormMain::mpConfiguration));
    // The same keys again must hide the tab, which shows a toggle and not just a way to open it.
    QTest::keyClick(window.get(), Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(pages->isTabVisible(TFormMain::mpConfiguration));
}

TEST_F(Commands, TheDocumentButtonsSaveSaveAsNewAndOpenTheSite)
{
    Start(site);
    EXPECT_EQ(window->ActionSaveAs()->text(), QStringLiteral("..."));
    EXPECT_EQ(window->ActionSaveAs()->toolTip(), QStringLiteral("Save"));
    const int nodes = Nodes()->NodeCount();
    // At least two nodes are needed to tell this site from a new one, which has a single node.
    ASSERT_GE(nodes, 2);
    // Gives the site an unsaved change and a text that can be looked for in the written file's
    // bytes.
    Nodes()->GetNode(0)->Name()->SetValue(QStringLiteral("Saved By Button"));

    window->ActionSave()->trigger();
    EXPECT_FALSE(Site()->IsDirty());
    EXPECT_TRUE(MainWindowFixture::Bytes(site).contains("Saved By Button"));

    const QString copy = folder.filePath(QStringLiteral("Copy.brelm"));
    // The file name the save dialog will give back, so no real dialog has to be worked.
    answers.files = {copy};
    window->ActionSaveAs()->trigger();
    // Saving under another name makes that name the site's own; the first file stays on disk and
    // is opened again below.
    EXPECT_EQ(Site()->FileName(), copy);
    EXPECT_TRUE(MainWindowFixture::Bytes(copy).contains("Saved By Button"));

    window->ActionNew()->trigger();
    QCoreApplication::processEvents(); // the pages follow a new site once it is made
    EXPECT_EQ(Nodes()->NodeCount(), 1);
    EXPECT_TRUE(Site()->FileName().isEmpty());
    EXPECT_EQ(window->TabControlPanels()->count(), 1);

    answers.files = {site};
    window->ActionOpen()->trigger();
    EXPECT_EQ(Site()->FileName(), site);
    EXPECT_EQ(Nodes()->NodeCount(), nodes);
    // One tab for each node, so the tabs must have been rebuilt from the opened site and not left
    // at the single one of the new site.
    EXPECT_EQ(window->TabControlPanels()->count(), nodes);
    EXPECT_EQ(window->FormLoadFile()->ProgressBarLoad()->value(), window->FormLoadFile()->ProgressBarLoad()->maximum());
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

TEST_F(Commands, OnTheEventLogSheetTheDocumentButtonsWorkOnTheShownLog)
{
    Start(site);
    ShowNodeSheet(TFormMain::npEventLogs);
    tLogReport *report = Site()->CurrentLogReport();
    ASSERT_NE(report, nullptr);
    ASSERT_NE(window->LogPageVisible(), -1);
    EXPECT_EQ(window->SpeedButtonRetrieveAllData()->text(), QStringLiteral("Retrieve Log"));
    EXPECT_FALSE(window->SpeedButtonSendAllToPanel()->isVisibleTo(window.get()));
    // Plain lines that must come back from the exported file unchanged and in the same order.
    const QStringList log{QStringLiteral("70,BEGIN,1"), QStringLiteral("70,1,Fire"), QStringLiteral("70,END,1")};
    report->CopyLog(log, true);

    // Both save buttons export the log here. The file is named after the action, so the second
    // pass cannot succeed by reading what the first one wrote.
    for (QAction *save : {window->ActionSave(), window->ActionSaveAs()}) {
        const QString exported = folder.filePath(save->objectName() + QStringLiteral(".csv"));
        answers.files = {exported};
        save->trigger();
        QStringList lines;
        EXPECT_TRUE(TextFile::ReadLines(exported, lines));
        EXPECT_EQ(lines, log) << save->objectName().toStdString();
    }
    EXPECT_EQ(Site()->FileName(), site); // the site was not saved under the log's name

    // Taken before New is triggered, to prove that the nodes survive it.
    const int nodes = Nodes()->NodeCount();
    window->ActionNew()->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(report->Log().isEmpty());
    EXPECT_EQ(Nodes()->NodeCount(), nodes) << "only the log is erased";
    EXPECT_EQ(Site()->FileName(), site);
}

TEST_F(Commands, UndoAndRedoButtonsFollowTheHistoryWithTheEditMenu)
{
    Start(site);
    tBrelmNode *node = Nodes()->GetNode(0);
    // Kept before the change, since the undo below is compared with it.
    const QString name = node->Name()->Value();
    EXPECT_FALSE(window->ActionUndo()->isEnabled());
    EXPECT_FALSE(Site()->UndoEnabled());
    node->Name()->SetValue(QStringLiteral("Changed"));
    EXPECT_TRUE(window->ActionUndo()->isEnabled());
    EXPECT_TRUE(Site()->UndoEnabled());
    window->ActionUndo()->trigger();
    EXPECT_EQ(node->Name()->Value(), name);
    // The tab caption must follow the undo as well as the value does. A node with ID 1 named Lobby
    // would read "[1]Lobby".
    EXPECT_EQ(window->TabControlPanels()->tabText(0), QStringLiteral("[%1]%2").arg(node->ID()).arg(name));
    EXPECT_TRUE(window->ActionRedo()->isEnabled());
    EXPECT_TRUE(Site()->RedoEnabled());
    window->ActionRedo()->trigger();
    EXPECT_EQ(node->Name()->Value(), QStringLiteral("Changed"));
    EXPECT_FALSE(window->ActionRedo()->isEnabled());
    EXPECT_FALSE(Site()->RedoEnabled());
}

TEST_F(Commands, TheCopyButtonsCopyTheShownNodesSettingToEveryNode)
{
    Start(site);
    ShowNodeSheet(TFormMain::npGlobalProperties);
    // The text is typed on the second node and looked for on the first, so it can only arrive
    // there through the copy.
    window->TabControlPanels()->setCurrentIndex(1);
    auto *maintenance = qobject_cast<QLineEdit *>(window->SettingsEditor(ne_MaintenanceStringEditor));
    ASSERT_NE(maintenance, nullptr);
    // Selecting the old text makes the typed keys replace it instead of adding to it.
    maintenance->selectAll();
    QTest::keyClicks(maintenance, QStringLiteral("Call 0100"));
    // All seven settings must have a copy button, though just the maintenance text's is clicked
    // below.
    for (tNodeEditor editor : {ne_VerificationDetEditor, ne_PanelRecalTimeEditor, ne_LCDDimmingEditor,
                               ne_MaintenanceStringEditor, ne_MaintenanceDateEditor, ne_AL2CodeEditor,
                               ne_PrintOptionsEditor})
        ASSERT_NE(window->CopyToAllButton(editor), nullptr) << editor;
    EXPECT_EQ(window->CopyToAllButton(ne_MaintenanceStringEditor)->text(), QStringLiteral("Copy to all panels"));
    window->CopyToAllButton(ne_MaintenanceStringEditor)->click();
    window->TabControlPanels()->setCurrentIndex(0);
    EXPECT_EQ(maintenance->text(), QStringLiteral("Call 0100"));
    // Triggered once, with the first node still shown: a single undo must take the copied text off
    // it.
    window->ActionUndo()->trigger();
    EXPECT_NE(maintenance->text(), QStringLiteral("Call 0100")) << "the copy is one undo step";
}

TEST_F(Commands, ChangeDefaultLogoKeepsTheAcceptedPictureAndDrawsTheLogoAgain)
{
    const QString oldCurrent = QDir::currentPath();
    // The current directory belongs to the whole process. It is moved to the test's folder, and
    // Images is made there, before the window starts.
    QDir::setCurrent(folder.path());
    // Restores the directory on each way out, including the early return of a failed ASSERT, so
    // that later tests are not run from this folder.
    const auto back = qScopeGuard([&] { QDir::setCurrent(oldCurrent); });
    QDir().mkpath(QStringLiteral("Images"));
    Start();
    const QString picture = folder.filePath(QStringLiteral("New.gif"));
    const QByteArray bytes = GifFiles::Gif(40, 30);
    ASSERT_TRUE(GifFiles::Write(picture, bytes));
    // The picture dialog takes a pointer to this chooser, so it has to outlive the trigger below.
    MainWindowFixture::tFileAnswers chooser;
    chooser.files = {picture};
    TFormChangeDefaultLogo *dialog = window->FormChangeDefaultLogo();
    dialog->OpenPictureDialogLogo().SetChooser(&chooser);
    {
        // Stands in for the user while the dialog is modal: a click on the image picks the
        // picture, then the dialog counts as accepted. The braces end the hook before the results
        // are checked.
        ModalExec::TScopedHook hook([&](QDialog *) {
            dialog->ImageLogoClick();
            return int(QDialog::Accepted);
        });
        window->ActionChangeDefaultLogo()->trigger();
    }
    // The whole content is compared, so the picture must be stored byte for byte.
    EXPECT_EQ(MainWindowFixture::Bytes(TFormChangeDefaultLogo::DefaultLogoFile()), bytes);
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

TEST_F(Commands, AnErrorNamingNoKnownObjectRaisesInternalError002AndClosesItsUndoStep)
{
    Start(site);
    tErrorList errors;
    tError *error = errors.Add(es_Error, 0, QStringLiteral("Client"), Site()->Client()->Name());
    try {
        window->ErrorListDblClick(nullptr, error);
        // Does not end the test, so the undo group is still checked when no exception came.
        ADD_FAILURE() << "no exception";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Internal Error 002"));
    }
    // The exception left the handler halfway; a group left open would take in later edits that do
    // not belong to it.
    EXPECT_FALSE(window->UndoRedo()->GroupUndoActive());
    // An entry without an object only reads the page state again.
    window->ErrorListDblClick(nullptr, errors.Add(es_Error, 0, QStringLiteral("none")));
    EXPECT_FALSE(window->UndoRedo()->GroupUndoActive());
}

TEST_F(Commands, ANodeSweepStoppedAtTheTypesLimitKeepsWhatItAddedAsOneClosedUndoStep)
{
    Start(site);
    window->resize(1600, 1200);
    window->PageControlMain()->setCurrentIndex(TFormMain::mpNetworkView);
    // Lets the resized window and the new page lay themselves out before cell positions are used
    // for the mouse.
    QCoreApplication::processEvents();
    tNodalType *type = nullptr;
    // The type's button may be on any class tab, so the tabs are shown in turn. The inner break
    // leaves the buttons, and the test on type ends the outer loop.
    for (int tab = 0; tab < window->TabControlNodeClasses()->count() && !type; ++tab) {
        window->TabControlNodeClasses()->setCurrentIndex(tab);
        for (QAbstractButton *button : window->NodeTypeButtons()->buttons())
            if (button->text() == QStringLiteral("BP-4 Four Loop Panel")) {
                button->setChecked(true);
                type = window->ChosenNodeType();
                break;
            }
    }
    ASSERT_NE(type, nullptr);
    // IDs 40 and 41 must be free beforehand, or finding them later would prove nothing about the
    // sweep.
    ASSERT_EQ(Nodes()->NodeWithID(40), nullptr);
    ASSERT_EQ(Nodes()->NodeWithID(41), nullptr);
    const int count = Nodes()->NodeCount();
    // Leaves room for exactly one more. With two nodes of the type present the limit becomes 3, so
    // the sweep over 40 to 42 adds 40 and is refused at 41.
    type->Keys().MaxEntriesInSystem->SetValueAsInt(Nodes()->NodeCountOfType(type) + 1);

    TNodeGrid *grid = window->NodeGrid();
    WindowUser::SweepCells(grid, grid->CellOf(40), grid->CellOf(42));

    // One message and not two shows that the sweep stops at the first refusal and does not go on
    // to 42.
    EXPECT_EQ(messages, QStringList{"Max nodes of this type already added"});
    EXPECT_NE(Nodes()->NodeWithID(40), nullptr);
    EXPECT_EQ(Nodes()->NodeWithID(41), nullptr);
    EXPECT_FALSE(window->UndoRedo()->GroupUndoActive());
    // A single undo brings the old count back, so the node added before the stop was kept in a
    // step that can be undone.
    window->ActionUndo()->trigger();
    EXPECT_EQ(Nodes()->NodeCount(), count);
}

// A site read with problems lists them; Abort leaves a new site, Continue the one read.
TEST_F(Commands, ASiteReadWithProblemsListsThemAndAbortGivesANewSite)
{
    Start(site);
    QStringList lines;
    ASSERT_TRUE(TextFile::ReadLines(site, lines));
    // Goes in as the fourth line, a setting name that the reader does not know; the rest of the
    // file stays valid.
    lines.insert(3, QStringLiteral("    Unheard Of = 7"));
    const QString broken = folder.filePath(QStringLiteral("Broken.brelm"));
    ASSERT_TRUE(TextFile::WriteLines(broken, lines));

    // Abort comes first and Continue second, with the same file opened again in each pass.
    for (const bool carryOn : {false, true}) {
        SCOPED_TRACE(carryOn ? "Continue" : "Abort");
        QStringList shown;
        {
            ModalExec::TScopedHook hook([&](QDialog *pDialog) {
                auto *dialog = qobject_cast<TFormLoadErrors *>(pDialog);
                // Any other dialog is turned down, which leaves the list empty and lets the size
                // check below report it.
                if (!dialog)
                    return int(QDialog::Rejected);
                // The texts are read before the click, while the dialog is still open.
                shown = {dialog->windowTitle(), dialog->LabelMsg()->text(), dialog->MemoLoadErrors()->toPlainText()};
                (carryOn ? dialog->BitBtnContinue() : dialog->BitBtnAbort())->click();
                // The clicked button has set the result, and the hook passes it on as the answer
                // of the modal call.
                return dialog->result();
            });
            answers.files = {broken};
            window->ActionOpen()->trigger();
            // The new site after an Abort is made once the read has finished.
            for (int pass = 0; pass < 3; ++pass)
                QCoreApplication::processEvents();
        }
        EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
        // Guards the indexing that follows: three texts are there only if the load errors dialog
        // came up.
        ASSERT_EQ(shown.size(), 3);
        EXPECT_EQ(shown.mid(0, 2), (QStringList{"Load Errors", "The following error(s) were found when loading file:"}));
        EXPECT_TRUE(shown[2].contains(QStringLiteral("Unheard Of"))) << shown[2].toStdString();
        // Both sides are booleans. After Abort the new site's one node gives false, and after
        // Continue the several nodes read give true.
        EXPECT_EQ(Nodes()->NodeCount() > 1, carryOn);
        EXPECT_EQ(window->TabControlPanels()->count(), Nodes()->NodeCount());
    }
}

TEST_F(Commands, ANewSiteTakesEveryPageBackToItsFirstSheet)
{
    Start(site);
    // The main, network and panel page controls are each moved off their first sheet, so that New
    // has something to take back in all three.
    window->PageControlMain()->setCurrentIndex(TFormMain::mpNetworkView);
    window->PageControlNetworkView()->setCurrentWidget(window->ListEditorFrame(sm_ZoneList));
    // Set while the network page is in front, so the reset must also reach a page control that is
    // not showing.
    window->PageControlPanelView()->setCurrentIndex(TFormMain::npLoops);
    window->ActionNew()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpSiteDetails);
    EXPECT_EQ(window->PageControlNetworkView()->currentIndex(), 0);
    EXPECT_EQ(window->PageControlPanelView()->currentIndex(), TFormMain::npGlobalProperties);
    EXPECT_EQ(window->TabControlPanels()->count(), 1);
}

} // namespace
