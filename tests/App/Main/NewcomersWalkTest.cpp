// A newcomer's day with the window, by mouse and keys only: the model is read to check what
// the window did, never driven. Dialogs are answered as a person answers them, when they
// show: a file name typed into the file dialog, a button of a message box clicked.
#include "App/DevicePage/FrameLoopDevices.h"
#include "Frames/FormBlockAddition.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Frames/FrameErrorList.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Transfer/FormLogIn.h"
#include "App/Main/FrameGlobalDevices.h"
#include "App/Main/NetworkGrid.h"
#include "Definitions/Protocols.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/Zones.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Printer/PrevForm.h"
#include "Lib/Printer/PrevPrinter.h"
#include "Lib/Property/TextFile.h"
#include "Platform/RadioGroup.h"
#include "Site/LoopDevice.h"
#include "Site/LoopDevices.h"
#include "Site/Loops.h"
#include "CauseAndEffectsPage.h"
#include "PanelFixture.h"
#include "common/PdfText.h"
#include "common/WindowUser.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using namespace WindowUser;

class NewcomersWalk : public MainWindowWithPanel {
protected:
    // --- the hands

    void Page(const QString &pPage) { EXPECT_TRUE(ClickTab(window->PageControlMain(), pPage)) << pPage.toStdString(); }
    void Sheet(const QString &pSheet)
    {
        EXPECT_TRUE(ClickTab(window->PageControlPanelView(), pSheet)) << pSheet.toStdString();
    }
    static QString Caption(const tBrelmNode *pNode)
    {
        return QStringLiteral("[%1]%2").arg(pNode->ID()).arg(pNode->Name()->Value());
    }
    void NodeTab(int pAddress)
    {
        const tBrelmNode *node = Nodes()->NodeWithID(pAddress);
        ASSERT_NE(node, nullptr) << pAddress;
        ASSERT_TRUE(ClickTab(window->TabControlPanels(), Caption(node)));
    }
    // The tool bar's button of that action clicked.
    void Tool(QAction *pAction) { ClickTool(window.get(), pAction); }
    // The item of a menu of the menu bar clicked (captions without their "&").
    void Menu(const QString &pMenu, const QString &pItem) { ClickMenu(window.get(), pMenu, pItem); }
    // The main window active again, as a click on it makes it (keys and the grids' live
    // controls go to the active window only).
    void Activate()
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Settle();
    }
    // Waits for the dialog's answer to be given (the dialog runs its own loop meanwhile).
    // Then the main window is active again.
    bool Answered(const DialogAnswer &pAnswer)
    {
        const bool answered = QTest::qWaitFor([&] { return pAnswer.Answered(); });
        Activate();
        return answered;
    }

    // A file dialog answered with the file's full name typed into its name field.
    static DialogAnswer FileAnswer(const QString &pFile)
    {
        return DialogAnswer([pFile](QWidget *pDialog) {
            auto *dialog = qobject_cast<QFileDialog *>(pDialog);
            ASSERT_NE(dialog, nullptr) << pDialog->metaObject()->className();
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(OnScreen(name));
            QTest::mouseClick(name, Qt::LeftButton);
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, pFile);
            Settle();
            // The name's completion list may be open: the dialog's Save or Open button is clicked.
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            QAbstractButton *accept = buttons->button(QDialogButtonBox::Save);
            Click(accept ? accept : buttons->button(QDialogButtonBox::Open));
        }, "QFileDialog");
    }
    // A dialog answered by a click on its button of that caption.
    static DialogAnswer ButtonAnswer(const QString &pCaption, const char *pKind)
    {
        return DialogAnswer([pCaption](QWidget *pDialog) { Click(ShownButton(pDialog, pCaption)); }, pKind);
    }
    // The Advanced edit mode chosen on the Configuration page (shown by its short cut): it
    // offers "Import..." and sends to files for review.
    void AdvancedMode()
    {
        if (window->ActionImport()->isVisible())
            return;
        QTest::keyClick(window.get(), Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
        Page(QStringLiteral("Configuration"));
        ASSERT_TRUE(Click(window->RadioGroupEditMode()->Button(1)));
        ASSERT_TRUE(window->ActionImport()->isVisible());
    }
    // "Tools > Import..." of a record file.
    void Import(const QString &pFile)
    {
        AdvancedMode();
        DialogAnswer answer = FileAnswer(pFile);
        Menu(QStringLiteral("Tools"), QStringLiteral("Import..."));
        ASSERT_TRUE(Answered(answer)) << pFile.toStdString();
    }

    // The node-type palette's button of that type clicked (its class's tab first).
    void ChooseNodeType(const QString &pType)
    {
        QTabBar *classes = window->TabControlNodeClasses();
        for (int tab = 0; tab < classes->count(); ++tab) {
            ASSERT_TRUE(ClickTab(classes, classes->tabText(tab)));
            for (QAbstractButton *button : window->NodeTypeButtons()->buttons())
                if (button->text() == pType) {
                    ASSERT_TRUE(Click(button));
                    return;
                }
        }
        FAIL() << "no palette button " << pType.toStdString();
    }
    void SweepAddresses(int pFrom, int pTo)
    {
        TNodeGrid *grid = window->NodeGrid();
        SweepCells(grid, grid->CellOf(pFrom), grid->CellOf(pTo));
    }
    // The site-wide list's sheet of the Network View, its frame returned.
    TFrameGlobalObjectEditor *ListSheet(const QString &pSheet, tSiteMemberSlot pList)
    {
        Page(QStringLiteral("Network View"));
        EXPECT_TRUE(ClickTab(window->PageControlNetworkView(), pSheet)) << pSheet.toStdString();
        return window->ListEditorFrame(pList);
    }
    // "Block Add..." of the list's frame: pTemplate ("<n>" typed as Ctrl+N) numbered 1 to pCount.
    void BlockAdd(TFrameGlobalObjectEditor *pFrame, const QString &pTemplate, int pCount)
    {
        DialogAnswer answer([&](QWidget *pDialog) {
            auto *form = qobject_cast<TFormBlockAddition *>(pDialog);
            ASSERT_NE(form, nullptr) << pDialog->metaObject()->className();
            QTest::mouseClick(form->EditName(), Qt::LeftButton);
            QTest::keyClicks(form->EditName(), pTemplate);
            QTest::keyClick(form->EditName(), Qt::Key_N, Qt::ControlModifier);
            Type(form->KovSpinEditFrom(), QStringLiteral("1"), false);
            Type(form->KovSpinEditTo(), QString::number(pCount), false);
            Click(form->BitBtnOK());
        });
        ASSERT_TRUE(Click(pFrame->BitBtnBlockAdd()));
        ASSERT_TRUE(Answered(answer));
    }
    // The print preview of the report of the page shown: its window's size and pages.
    void Preview(const QString &pReport)
    {
        SCOPED_TRACE(pReport.toStdString());
        QSize size;
        int pages = 0;
        DialogAnswer answer([&](QWidget *pDialog) {
            auto *form = qobject_cast<TPreviewForm *>(pDialog);
            ASSERT_NE(form, nullptr) << pDialog->metaObject()->className();
            Settle();
            size = form->size();
            pages = window->PreviewPrinterMain()->PageNumber();
            Click(Shown<QAbstractButton>(form, QStringLiteral("CloseBut")));
        });
        Tool(window->ActionPrintPreview());
        ASSERT_TRUE(Answered(answer));
        EXPECT_GE(pages, 1);
        // Large enough to read a page: at least half the screen each way.
        const QSize screen = window->screen()->availableGeometry().size();
        EXPECT_GE(size.width(), screen.width() / 2);
        EXPECT_GE(size.height(), screen.height() / 2);
    }

    // "Send All Data" of the node in the Advanced mode: the code keyed in, and the node's
    // record sets written beside the site as files, which the transfer window lists for
    // review, left with "Done (Exit)" before anything is sent. False when the window did
    // not show (the send was refused).
    bool SendToFiles(int pAddress)
    {
        AdvancedMode();
        Page(QStringLiteral("Node View"));
        NodeTab(pAddress);
        Sheet(QStringLiteral("Global Properties"));
        DialogAnswer code([](QWidget *pDialog) {
            auto *form = qobject_cast<TFormLogIn *>(pDialog);
            ASSERT_NE(form, nullptr) << pDialog->metaObject()->className();
            for (const int digit : {1, 2, 3, 4})
                Click(form->DigitButton(digit));
            Click(form->ButtonOK());
        }, "TFormLogIn");
        // The review window lies on the screen, its "Transfer" page's start button and its
        // exit button in reach; it is left with the exit button.
        DialogAnswer review(
            [](QWidget *pDialog) {
                const QRect screen = pDialog->screen()->availableGeometry();
                EXPECT_TRUE(screen.contains(pDialog->frameGeometry()))
                    << pDialog->frameGeometry().width() << "x" << pDialog->frameGeometry().height() << " on "
                    << screen.width() << "x" << screen.height();
                auto *pages = pDialog->findChild<QTabWidget *>(QStringLiteral("PageControl"));
                ASSERT_NE(pages, nullptr);
                ClickTab(pages, QStringLiteral("Transfer"));
                for (const QString &caption : {QStringLiteral("Start Transfer to Device"), QStringLiteral("Done (Exit)")}) {
                    if (QAbstractButton *button = ShownButton(pDialog, caption)) {
                        EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint()), button->size())))
                            << caption.toStdString();
                    }
                }
                ClickTab(pages, QStringLiteral("Edit"));
                Click(ShownButton(pDialog, QStringLiteral("Done (Exit)")));
            },
            "TFormASCIITransfer");
        EXPECT_TRUE(Click(window->SpeedButtonSendAllToPanel()));
        EXPECT_TRUE(code.Answered());
        Activate();
        return review.Answered();
    }
    // The set files of the node beside the site, by set name.
    QMap<QString, QString> SetFiles(int pAddress) const
    {
        QMap<QString, QString> files;
        const QFileInfo site(Site()->FileName());
        const QString prefix = site.completeBaseName() + QStringLiteral("(%1)").arg(pAddress);
        for (const QFileInfo &file : site.dir().entryInfoList({prefix + QStringLiteral("*.csv")}, QDir::Files))
            files.insert(file.completeBaseName().mid(prefix.size()), file.filePath());
        return files;
    }

    tLoopDevices *Devices(int pAddress, int pLoop) const
    {
        return Nodes()->NodeWithID(pAddress)->LoopList()->LoopAtAddress(pLoop)->LoopDevices();
    }
};

// A newcomer's first session: the fixture opened from the tool bar, a node renamed, its
// configuration sent to the panel, the rename undone and the site saved, after a look at the
// site report's print preview.
TEST_F(NewcomersWalk, OpenRenameSendUndoAndSave)
{
    Start();
    answers.files = {site};
    window->ActionOpen()->trigger();
    ASSERT_EQ(Site()->FileName(), site);
    int previewPages = 0;
    {
        ModalExec::TScopedHook hook([&](QDialog *pDialog) {
            if (qobject_cast<TPreviewForm *>(pDialog))
                previewPages = window->PreviewPrinterMain()->PageNumber();
            return int(QDialog::Rejected);
        });
        window->ActionPrintPreview()->trigger();
    }
    EXPECT_GT(previewPages, Nodes()->NodeCount()) << "a page per node and more";
    window->PageControlMain()->setCurrentIndex(TFormMain::mpNodeView);
    window->PageControlPanelView()->setCurrentIndex(TFormMain::npGlobalProperties);
    const int tab = Nodes()->IndexOfNodeWithID(3);
    window->TabControlPanels()->setCurrentIndex(tab);
    const QString name = Nodes()->NodeWithID(3)->Name()->Value();
    window->EditPanelName()->selectAll();
    QTest::keyClicks(window->EditPanelName(), QStringLiteral("Boiler House"));
    ASSERT_EQ(Nodes()->NodeWithID(3)->Name()->Value(), QStringLiteral("Boiler House"));

    {
        tTransferDriver driver(FormASCIITransfer());
        window->SpeedButtonSendAllToPanel()->click();
        EXPECT_EQ(driver.Messages, QStringList());
    }
    EXPECT_EQ(panel.ReceivedRecords().last(), QStringLiteral("9998,BEGIN,3"));
    EXPECT_TRUE(TestSupport::Joined(panel.ReceivedRecords()).contains(QStringLiteral("Boiler House")));

    while (window->ActionUndo()->isEnabled())
        window->ActionUndo()->trigger();
    EXPECT_EQ(Nodes()->NodeWithID(3)->Name()->Value(), name);
    EXPECT_EQ(window->EditPanelName()->text(), name);
    window->ActionSave()->trigger();
    EXPECT_FALSE(Site()->IsDirty());
    EXPECT_FALSE(MainWindowFixture::Bytes(site).contains("Boiler House"));
    EXPECT_TRUE(MainWindowFixture::Bytes(site).contains("Name = " + name.toLatin1()));
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// A day's work from nothing: three panels placed on the network grid (a repeater tried and
// taken away again), each node's tab, two loops fitted, devices of three types placed from
// the palette, zones and input groups added in blocks, the devices named and zoned on the
// summary, a cause-and-effect block; a refused deletion followed from its error to the
// device it names; the site saved through the save dialog, each report previewed, the site
// closed and opened again as it was; a node's records sent to files, refused first for the
// unfinished block, and read into a new site one file at a time, the names first; a send
// refused for an empty block leaves the files of the send before as they were.
TEST_F(NewcomersWalk, BuildsASiteFromNothingByMouseAndKeys)
{
    Start();
    closer.Stop(); // every dialog is answered here, as it shows
    UnexpectedDialogs unexpected;
    window->SaveDialog()->SetChooser(&TKovDialogChooser::Modal());
    window->OpenRecordsDialog().SetChooser(&TKovDialogChooser::Modal());
    window->SaveRecordsDialog().SetChooser(&TKovDialogChooser::Modal());
    window->showMaximized();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Settle();
    ASSERT_EQ(Nodes()->NodeCount(), 1) << "a new site has its first panel";
    const QString panelType = Nodes()->GetNode(0)->NodalType()->TypeDescription();

    // Morning: two more panels swept onto the network grid; a repeater tried at 4 and
    // taken away again with the empty space.
    Page(QStringLiteral("Network View"));
    ChooseNodeType(panelType);
    SweepAddresses(2, 3);
    ChooseNodeType(QStringLiteral("BR-1 Network Repeater"));
    SweepAddresses(4, 4);
    ASSERT_NE(Nodes()->NodeWithID(4), nullptr);
    EXPECT_EQ(Nodes()->NodeWithID(4)->NodalType()->TypeDescription(), QStringLiteral("BR-1 Network Repeater"));
    ChooseNodeType(QStringLiteral("Empty Space"));
    SweepAddresses(4, 4);
    ChooseNodeType(QStringLiteral("Empty Space")); // let go of the type
    ASSERT_EQ(Nodes()->NodeCount(), 3);
    for (int address = 1; address <= 3; ++address)
        EXPECT_EQ(Nodes()->NodeWithID(address)->NodalType()->TypeDescription(), panelType) << address;

    // Each node's tab, and its sheets.
    Page(QStringLiteral("Node View"));
    EXPECT_EQ(window->TabControlPanels()->count(), 3);
    for (int address = 1; address <= 3; ++address) {
        NodeTab(address);
        EXPECT_EQ(window->VisibleNode(), Nodes()->NodeWithID(address));
    }

    // Two loops on panel 1, devices of three palette types on them.
    NodeTab(1);
    Sheet(QStringLiteral("Panel Loops"));
    Type(Shown(window.get(), QStringLiteral("SpinEditLoopsFitted")), QStringLiteral("2"));
    ASSERT_EQ(Nodes()->NodeWithID(1)->NormalLoopCount(), 2);
    Sheet(QStringLiteral("Loops"));
    TFrameLoopDevices *loopPage = window->FrameLoopDevices();
    const QList<QToolButton *> types = loopPage->PanelComponentPalette()->findChildren<QToolButton *>();
    ASSERT_GE(types.size(), 3);
    // The palette's first three types (the first of all among them), as the loop offers them.
    std::vector<tDeviceButton> offered;
    Devices(1, 1)->Loop()->FillDeviceButtons(nullptr, offered);
    ASSERT_GE(offered.size(), 3u);
    ASSERT_EQ(offered.front().ImageIndex, 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(types.at(i)->text(), offered[size_t(i)].Caption);
    // The palette is made anew for each loop shown: its button is looked up each time.
    auto place = [&](int pType, int pFrom, int pTo) {
        QAbstractButton *type = ShownButton(loopPage->PanelComponentPalette(), offered[size_t(pType)].Caption);
        TDeviceGrid *grid = loopPage->DeviceGrid();
        ASSERT_TRUE(Click(type));
        Sweep(grid->viewport(), grid->CellRectOf(pFrom).center(), grid->CellRectOf(pTo).center());
        ASSERT_TRUE(Click(type)); // the palette lets the type go
    };
    ASSERT_TRUE(ClickTab(window->TabControlLoops(), QStringLiteral("Loop 1")));
    place(0, 1, 2);
    place(1, 3, 3);
    ASSERT_TRUE(ClickTab(window->TabControlLoops(), QStringLiteral("Loop 2")));
    place(2, 1, 1);
    EXPECT_EQ(Devices(1, 1)->LoopDevice(0)->Device(), offered[0].Device);
    EXPECT_EQ(Devices(1, 1)->LoopDevice(1)->Device(), offered[0].Device);
    EXPECT_EQ(Devices(1, 1)->LoopDevice(2)->Device(), offered[1].Device);
    EXPECT_EQ(Devices(1, 2)->LoopDevice(0)->Device(), offered[2].Device);

    // Zones and input groups in blocks on the Network View.
    BlockAdd(ListSheet(QStringLiteral("Global Zoning"), sm_ZoneList), QStringLiteral("Floor "), 3);
    ASSERT_GE(Site()->ZoneList()->Count(), 3);
    BlockAdd(ListSheet(QStringLiteral("Input Groups"), sm_InputGroups), QStringLiteral("Detectors "), 2);

    // The devices named and zoned on the device summary.
    Page(QStringLiteral("Node View"));
    NodeTab(1);
    Sheet(QStringLiteral("Device Summary"));
    TKovGeneralGrid *summary = window->FrameGlobalDevices()->DeviceSummary();
    ASSERT_TRUE(OnScreen(summary));
    // The rows of the four placed devices (the panel's own devices are listed too).
    const tLoopDevice *placed[] = {Devices(1, 1)->LoopDevice(0), Devices(1, 1)->LoopDevice(1),
                                   Devices(1, 1)->LoopDevice(2), Devices(1, 2)->LoopDevice(0)};
    std::vector<int> rows;
    for (const tLoopDevice *device : placed)
        for (int row = summary->FixedRows(); row < summary->RowCount(); ++row)
            if (summary->CellObject(TFrameGlobalDevices::dsName, row) == device)
                rows.push_back(row);
    ASSERT_EQ(rows.size(), 4u);
    const QString names[] = {QStringLiteral("Lobby"), QStringLiteral("Stair"), QStringLiteral("Plant"),
                             QStringLiteral("Roof")};
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = rows[i];
        TypeInCell(summary, TFrameGlobalDevices::dsName, row, names[i]);
        QString zoneChosen;
        DialogAnswer zone([&](QWidget *pDialog) {
            auto *form = qobject_cast<TFormSelectGlobalObject *>(pDialog);
            ASSERT_NE(form, nullptr) << pDialog->metaObject()->className();
            QListWidget *list = form->ListBoxIG();
            const QList<QListWidgetItem *> items = list->findItems(QStringLiteral("Floor 2"), Qt::MatchContains);
            ASSERT_FALSE(items.isEmpty());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
            zoneChosen = items.first()->text();
            Click(form->BitBtnOK());
        });
        ClickCell(summary, TFrameGlobalDevices::dsZone, row);
        EXPECT_TRUE(Answered(zone)) << row;
        EXPECT_EQ(summary->Cell(TFrameGlobalDevices::dsZone, row), QStringLiteral("Floor 2")) << row;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const tLoopDevice *device = placed[i];
        EXPECT_EQ(device->Name(), names[i]);
        ASSERT_NE(device->FirstZone(), nullptr);
        EXPECT_EQ(dynamic_cast<tBrelmGlobalObject *>(device->FirstZone())->Name(), QStringLiteral("Floor 2"));
    }

    // A small cause-and-effect block: an input object, its state, an action and an output.
    Page(QStringLiteral("Cause and Effects"));
    auto *add = Shown<QPushButton>(window.get(), QStringLiteral("SpeedButtonAddChild1"));
    ASSERT_NE(add, nullptr);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Click(add));
    tCETreeEmptyView *tree = Site()->CauseAndEffects()->CETree();
    ASSERT_EQ(tree->TreeChildCount(), 1);
    EXPECT_EQ(tree->TreeChild(0)->TreeChildCount(), 1);

    // The action given SEQ_0, and under it a second output object given a group made in the
    // selection dialog, "Strobes": three steps, undone and redone. After each the tree and
    // "Selected Item" show what the site opened afresh shows with the same entry chosen.
    {
        using namespace CauseAndEffectsPage;
        auto *view = Shown<QTreeWidget>(window.get(), QStringLiteral("TreeView1"));
        auto *rows = Shown<TKovVariableEditorList>(window.get(), QStringLiteral("CEVariableEditor"));
        ASSERT_TRUE(view && rows);
        tCETreeProperty *action = tree->TreeChild(0)->TreeChild(0)->TreeChild(0)->TreeChild(0);
        ASSERT_EQ(action->Kind(), ck_Action);
        // The button of the chosen entry's row; the dialog it opens answered with pAnswer.
        auto choose = [&](const std::function<void(TFormSelectGlobalObject *)> &pAnswer) {
            DialogAnswer answer([&](QWidget *pDialog) {
                auto *form = qobject_cast<TFormSelectGlobalObject *>(pDialog);
                ASSERT_NE(form, nullptr) << pDialog->metaObject()->className();
                pAnswer(form);
                Click(form->BitBtnOK());
            });
            ASSERT_GT(rows->Count(), 1);
            ASSERT_TRUE(Click(rows->GetEditor(1)->EditorAsButton()));
            ASSERT_TRUE(Answered(answer));
        };
        ClickEntry(view, action->TreeNode1());
        choose([](TFormSelectGlobalObject *pForm) {
            QListWidget *list = pForm->ListBoxIG();
            const QList<QListWidgetItem *> items = list->findItems(QStringLiteral("SEQ_0"), Qt::MatchContains);
            ASSERT_FALSE(items.isEmpty());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        });
        ASSERT_EQ(action->TreeText(), QStringLiteral("SEQ_0"));
        const int steps = window->UndoRedo()->UndoCountStack().Count();
        ASSERT_TRUE(Click(ShownButton(window.get(), QStringLiteral("Add Output Object"))));
        choose([](TFormSelectGlobalObject *pForm) {
            QTest::mouseClick(pForm->EditNewObject(), Qt::LeftButton);
            QTest::keyClicks(pForm->EditNewObject(), QStringLiteral("Strobes"));
            Click(pForm->SpeedButtonAddIG());
        });
        ASSERT_EQ(action->TreeChildCount(), 2);
        ASSERT_EQ(action->TreeChild(1)->TreeText(), QStringLiteral("Strobes"));
        const QStringList chosen = PageLines(view, rows);
        EXPECT_EQ(chosen, PageAfresh(Site(), view));
        ASSERT_EQ(window->UndoRedo()->UndoCountStack().Count() - steps, 3)
            << "the output, its new group and the choice of it";
        for (QAction *replay : {window->ActionUndo(), window->ActionRedo()})
            for (int step = 1; step <= 3; ++step) {
                Tool(replay);
                EXPECT_EQ(PageLines(view, rows), PageAfresh(Site(), view)) << replay->text().toStdString() << " " << step;
            }
        ClickEntry(view, action->TreeChild(1)->TreeNode1());
        EXPECT_EQ(PageLines(view, rows), chosen);
    }

    // A zone the devices use cannot be deleted: the refusals are listed, and the first one,
    // double-clicked, shows the device that holds the zone.
    TFrameGlobalObjectEditor *zonesFrame = ListSheet(QStringLiteral("Global Zoning"), sm_ZoneList);
    TKovGeneralGrid *zonesGrid = zonesFrame->KovGeneralGridGlobal();
    int floor2 = -1;
    for (int row = zonesGrid->FixedRows(); row < zonesGrid->RowCount() && floor2 < 0; ++row)
        if (zonesGrid->Cell(1, row) == QStringLiteral("Floor 2"))
            floor2 = row;
    ASSERT_GT(floor2, 0);
    ClickCell(zonesGrid, 0, floor2);
    {
        DialogAnswer refusals = ButtonAnswer(QStringLiteral("Continue"), "QDialog");
        ASSERT_TRUE(Click(zonesFrame->BitBtnDeleteSelected()));
        ASSERT_TRUE(Answered(refusals));
    }
    ASSERT_NE(Site()->ZoneList()->ObjectWithName(QStringLiteral("Floor 2")), nullptr) << "the zone stays";
    TFrameErrorList *refused = zonesFrame->FrameErrorList();
    ASSERT_TRUE(OnScreen(refused));
    ASSERT_GE(refused->ErrorList()->Count(), 4) << "one refusal for each device in the zone";
    const auto *named = dynamic_cast<const tKovBaseProperty *>(refused->ErrorList()->GetError(0)->ErrorObject());
    ASSERT_NE(named, nullptr);
    const tLoopDevice *holder = named->GetOwnerOfType<tLoopDevice>();
    ASSERT_NE(holder, nullptr);
    TKovGeneralGrid *errors = refused->KovGeneralGridErrors();
    QTest::mouseDClick(errors->viewport(), Qt::LeftButton, {}, CellCentre(errors, 1, errors->FixedRows()));
    Settle();
    EXPECT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpNodeView);
    EXPECT_EQ(window->PageControlPanelView()->currentIndex(), TFormMain::npLoops);
    EXPECT_EQ(window->VisibleNode(), Nodes()->NodeWithID(1));
    EXPECT_EQ(window->FrameLoopDevices()->LoopDevices(), holder->Devices());
    EXPECT_EQ(holder->Devices()->SelectedDevices(), QList<tLoopDevice *>{const_cast<tLoopDevice *>(holder)});
    EXPECT_EQ(window->FrameLoopDevices()->SubDeviceNameEditor()->text(), holder->Name());
    EXPECT_TRUE(OnScreen(window->FrameLoopDevices()->SubDeviceNameEditor()));

    // Evening: the site saved under a name of its own, through the save dialog.
    const QString saved = folder.filePath(QStringLiteral("Walk.brelm"));
    {
        DialogAnswer answer = FileAnswer(saved);
        Tool(window->ActionSaveAs());
        ASSERT_TRUE(Answered(answer));
    }
    ASSERT_EQ(Site()->FileName(), saved);
    EXPECT_FALSE(Site()->IsDirty());
    const QByteArray savedBytes = MainWindowFixture::Bytes(saved);
    ASSERT_FALSE(savedBytes.isEmpty());
    const QStringList built = Site()->WriteToLines();

    // Each report looked at in its print preview; the site report printed, to a PDF file
    // (the one printer of a fresh machine), through the print dialog.
    Page(QStringLiteral("Site Details"));
    Preview(QStringLiteral("site report"));
    const QString printed = folder.filePath(QStringLiteral("Walk.pdf"));
    {
        DialogAnswer answer(
            [&](QWidget *pDialog) {
                auto *file = pDialog->findChild<QLineEdit *>(QStringLiteral("filename"));
                ASSERT_TRUE(OnScreen(file) && file->isEnabled());
                QTest::mouseClick(file, Qt::LeftButton);
                QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(file, printed);
                auto *buttons = pDialog->findChild<QDialogButtonBox *>();
                ASSERT_NE(buttons, nullptr);
                Click(buttons->button(QDialogButtonBox::Ok));
            },
            "QPrintDialog");
        Tool(window->ActionPrint());
        ASSERT_TRUE(Answered(answer));
    }
    const int printedPages = PdfText::PageCount(printed);
    EXPECT_GE(printedPages, 1) << "the site report printed";
    EXPECT_TRUE(PdfText::PageText(printed, 1).contains(QStringLiteral("Page 1 of %1").arg(printedPages)));
    Page(QStringLiteral("Node View"));
    NodeTab(1);
    Sheet(QStringLiteral("Device Summary"));
    Preview(QStringLiteral("device report"));
    Sheet(QStringLiteral("Event Logs"));
    Preview(QStringLiteral("event log"));
    Page(QStringLiteral("Cause and Effects"));
    Preview(QStringLiteral("cause-and-effect tree"));

    // Closed, and opened again from the File menu: the site is the one built.
    Menu(QStringLiteral("File"), QStringLiteral("New"));
    EXPECT_TRUE(Site()->FileName().isEmpty());
    EXPECT_EQ(Nodes()->NodeCount(), 1);
    {
        DialogAnswer answer = FileAnswer(saved);
        Menu(QStringLiteral("File"), QStringLiteral("Open"));
        ASSERT_TRUE(Answered(answer));
    }
    ASSERT_EQ(Site()->FileName(), saved);
    EXPECT_EQ(Nodes()->NodeCount(), 3);
    EXPECT_EQ(Site()->WriteToLines(), built);
    const QString again = folder.filePath(QStringLiteral("Walk again.brelm"));
    {
        DialogAnswer answer = FileAnswer(again);
        Tool(window->ActionSaveAs());
        ASSERT_TRUE(Answered(answer));
    }
    EXPECT_EQ(MainWindowFixture::Bytes(again), savedBytes);

    // Node 1's records sent to files for review: refused while the tree's block has no
    // input object, and the window shows the entry that the first error names. The
    // unfinished block is deleted and the records are sent again.
    EXPECT_FALSE(SendToFiles(1));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Errors found - transfer aborted")});
    messages.clear();
    ASSERT_GE(window->GetErrors()->Count(), 1);
    EXPECT_TRUE(window->GetErrors()->GetError(0)->ErrorText().contains(QStringLiteral("Input Object")));
    EXPECT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpCauseAndEffects);
    EXPECT_TRUE(OnScreen(window->FrameErrorListCETree()));
    auto *treeView = Shown<QTreeWidget>(window.get(), QStringLiteral("TreeView1"));
    ASSERT_NE(treeView, nullptr);
    ASSERT_NE(treeView->currentItem(), nullptr) << "the entry named is chosen";
    QTreeWidgetItem *block = treeView->topLevelItem(0);
    ASSERT_NE(block, nullptr);
    QTest::mouseClick(treeView->viewport(), Qt::LeftButton, {}, treeView->visualItemRect(block).center());
    Settle();
    const tCETreeProperty *unfinished = tree->TreeChild(0);
    ASSERT_TRUE(Click(Shown<QPushButton>(window.get(), QStringLiteral("SpeedButtonDelete"))));
    EXPECT_EQ(Site()->CauseAndEffects()->CETree()->TreeChildCount(), 0);
    // Its refusal, still listed, leads nowhere now: the deleted block is neither shown nor
    // given to "Selected Item" to edit.
    {
        TFrameErrorList *treeErrors = window->FrameErrorListCETree();
        ASSERT_TRUE(OnScreen(treeErrors));
        TKovGeneralGrid *entries = treeErrors->KovGeneralGridErrors();
        QTest::mouseDClick(entries->viewport(), Qt::LeftButton, {}, CellCentre(entries, 1, entries->FixedRows()));
        Settle();
        EXPECT_NE(tree->BoundNode(), unfinished);
        EXPECT_EQ(Site()->CauseAndEffects()->CETree()->TreeChildCount(), 0);
    }
    ASSERT_TRUE(SendToFiles(1));
    const QMap<QString, QString> sent = SetFiles(1);

    // Read into a new site, with the other two panels placed first, one file at a time in
    // the order the files were listed: the names before the devices they name are refused,
    // and so are the device fields before the panel's settings, which say its type; the
    // Errors page says what to read first. Read again after the settings, the device fields
    // place the devices, and the names then name them. The sets read give the same records
    // again.
    const QStringList listed{QStringLiteral("Names"),         QStringLiteral("Device Fields"),
                             QStringLiteral("Zones"),         QStringLiteral("Input Groups"),
                             QStringLiteral("Output Groups"), QStringLiteral("Panel Config"),
                             QStringLiteral("Tree File"),     QStringLiteral("IG Shares")};
    const QStringList sets{QStringLiteral("Zones"), QStringLiteral("Input Groups"), QStringLiteral("IG Shares"),
                           QStringLiteral("Device Fields"), QStringLiteral("Names")};
    for (const QString &set : listed)
        ASSERT_TRUE(sent.contains(set)) << set.toStdString() << " of " << sent.keys().join(u',').toStdString();
    {
        // The site changed since it was saved: it is saved on the way.
        DialogAnswer keep = ButtonAnswer(QStringLiteral("&Yes"), "QDialog");
        Menu(QStringLiteral("File"), QStringLiteral("New"));
        EXPECT_TRUE(keep.Answered());
    }
    ASSERT_TRUE(Site()->FileName().isEmpty());
    Page(QStringLiteral("Network View"));
    ChooseNodeType(panelType);
    SweepAddresses(2, 3);
    ChooseNodeType(panelType); // let go of the type
    // The entries the Errors page shows for the file just read.
    auto shownEntries = [&] {
        QStringList shown;
        TFrameErrorList *frame = window->FrameErrorListOverview();
        if (!OnScreen(frame))
            return shown;
        TKovGeneralGrid *grid = frame->KovGeneralGridErrors();
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
            shown.append(grid->Cell(1, row));
        return shown;
    };
    for (const QString &set : listed) {
        Import(sent.value(set));
        const bool names = set == QStringLiteral("Names");
        if (!names && set != QStringLiteral("Device Fields"))
            continue;
        EXPECT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpErrors);
        const QStringList refused = shownEntries();
        EXPECT_EQ(refused
                      .filter(names ? QStringLiteral("read the node's \"Device Fields\" first")
                                    : QStringLiteral("read the node's \"Panel Config\" first"))
                      .size(),
                  1)
            << TestSupport::Joined(refused).toStdString();
        if (names) {
            EXPECT_EQ(refused.filter(QStringLiteral("Loop 1: 1-3")).size(), 1) << TestSupport::Joined(refused).toStdString();
        }
    }
    for (const QString &set : {QStringLiteral("Device Fields"), QStringLiteral("Names")}) {
        Import(sent.value(set));
        EXPECT_TRUE(shownEntries().filter(QStringLiteral("set not read")).isEmpty())
            << set.toStdString() << ":\n" << TestSupport::Joined(shownEntries()).toStdString();
    }
    EXPECT_EQ(Nodes()->NodeCount(), 3);
    // The names on the Device Summary, as they were typed.
    Page(QStringLiteral("Node View"));
    NodeTab(1);
    Sheet(QStringLiteral("Device Summary"));
    ASSERT_TRUE(OnScreen(summary));
    const tLoopDevice *read[] = {Devices(1, 1)->LoopDevice(0), Devices(1, 1)->LoopDevice(1),
                                 Devices(1, 1)->LoopDevice(2), Devices(1, 2)->LoopDevice(0)};
    for (size_t i = 0; i < std::size(read); ++i) {
        int row = -1;
        for (int r = summary->FixedRows(); r < summary->RowCount() && row < 0; ++r)
            if (read[i] && summary->CellObject(TFrameGlobalDevices::dsName, r) == read[i])
                row = r;
        ASSERT_GE(row, 0) << names[i].toStdString();
        EXPECT_EQ(summary->Cell(TFrameGlobalDevices::dsName, row), names[i]);
        EXPECT_EQ(summary->Cell(TFrameGlobalDevices::dsZone, row), QStringLiteral("Floor 2")) << names[i].toStdString();
    }
    const QString imported = folder.filePath(QStringLiteral("Imported.brelm"));
    {
        DialogAnswer answer = FileAnswer(imported);
        Tool(window->ActionSaveAs());
        ASSERT_TRUE(Answered(answer));
    }
    ASSERT_TRUE(SendToFiles(1));
    const QMap<QString, QString> resent = SetFiles(1);
    for (const QString &set : sets)
        EXPECT_EQ(MainWindowFixture::Bytes(resent.value(set)), MainWindowFixture::Bytes(sent.value(set)))
            << set.toStdString();

    // An empty block added to the tree refuses the next send: the files of the send before
    // keep their bytes and times, and none is added.
    auto filesBeside = [&] {
        QMap<QString, QPair<QByteArray, QDateTime>> found;
        for (const QFileInfo &file : QFileInfo(imported).dir().entryInfoList(QDir::Files))
            found.insert(file.fileName(), {MainWindowFixture::Bytes(file.filePath()), file.lastModified()});
        return found;
    };
    const auto before = filesBeside();
    QTest::qWait(20); // a file written again would carry a later time
    Page(QStringLiteral("Cause and Effects"));
    const int blocks = Site()->CauseAndEffects()->CETree()->TreeChildCount();
    ASSERT_TRUE(Click(Shown<QPushButton>(window.get(), QStringLiteral("SpeedButtonAddChild1"))));
    ASSERT_EQ(Site()->CauseAndEffects()->CETree()->TreeChildCount(), blocks + 1);
    EXPECT_FALSE(SendToFiles(1));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Errors found - transfer aborted")});
    messages.clear();
    const auto after = filesBeside();
    EXPECT_EQ(after.keys(), before.keys());
    for (auto file = before.cbegin(); file != before.cend(); ++file) {
        EXPECT_EQ(after.value(file.key()).first, file.value().first) << file.key().toStdString();
        EXPECT_EQ(after.value(file.key()).second, file.value().second) << file.key().toStdString();
    }

    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// The long Global Properties page scrolled with the wheel, the pointer resting over its spin
// boxes, combo boxes and calendar on the way: the page moves under the pointer, and no value
// changes.
TEST_F(NewcomersWalk, ScrollsALongPageWithTheWheelAndChangesNothing)
{
    Start(site);
    window->showMaximized();
    Activate();
    Page(QStringLiteral("Node View"));
    NodeTab(1);
    Sheet(QStringLiteral("Global Properties"));
    auto *area = window->PageControlPanelView()->currentWidget()->findChild<QScrollArea *>();
    ASSERT_TRUE(area && OnScreen(area));
    QScrollBar *bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page is longer than the window";
    const QStringList before = Site()->WriteToLines();
    for (const char *name : {"SpinEditLCDDimming", "ComboBoxLoopProtocol", "CalendarMaintenanceDate",
                             "ComboBoxRecalTime", "SpinEditVerificationDet"}) {
        SCOPED_TRACE(name);
        QWidget *control = Shown(window.get(), QString::fromLatin1(name));
        ASSERT_NE(control, nullptr);
        area->ensureWidgetVisible(control);
        Settle();
        // The pointer moved onto the control and left there while the wheel turns: each notch
        // goes to whatever lies under it then, as the window system hands it on.
        const QPoint at = control->mapTo(window.get(), control->rect().center());
        QTest::mouseMove(window.get(), at);
        Settle();
        const QWidget *under = window->childAt(at);
        ASSERT_TRUE(under == control || control->isAncestorOf(under)) << "the pointer rests over the control";
        const int start = bar->value();
        // Down the page, or up where it goes no further down.
        const int notches = start < bar->maximum() ? -1 : 1;
        for (int notch = 0; notch < 3; ++notch)
            Wheel(window.get(), notches, at);
        EXPECT_NE(bar->value(), start) << "the page scrolls";
        EXPECT_EQ(Site()->WriteToLines(), before);
    }
}

// Three devices named on the Device Summary by typing each name and Enter.
TEST_F(NewcomersWalk, NamesThreeDevicesWithEnter)
{
    Start(site);
    window->showMaximized();
    Activate();
    Page(QStringLiteral("Node View"));
    NodeTab(1);
    Sheet(QStringLiteral("Device Summary"));
    TKovGeneralGrid *summary = window->FrameGlobalDevices()->DeviceSummary();
    ASSERT_TRUE(OnScreen(summary));
    const int first = summary->FixedRows();
    ASSERT_GE(summary->RowCount(), first + 3);
    ClickCell(summary, TFrameGlobalDevices::dsName, first);
    const QString names[] = {QStringLiteral("Lobby"), QStringLiteral("Stair"), QStringLiteral("Kitchen")};
    for (const QString &name : names) {
        QWidget *typing = QApplication::focusWidget();
        ASSERT_NE(typing, nullptr);
        QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(typing, name);
        QTest::keyClick(typing, Qt::Key_Return);
        Settle();
    }
    for (int i = 0; i < 3; ++i) {
        const auto *device = dynamic_cast<const tLoopDevice *>(summary->CellObject(TFrameGlobalDevices::dsName, first + i));
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->Name(), names[i]) << i;
    }
}

// Site Details filled in from Client Name onwards with Tab: focus goes on from the address
// memo, and no tab character is typed into it.
TEST_F(NewcomersWalk, TabsThroughSiteDetails)
{
    Start();
    window->showMaximized();
    Activate();
    Page(QStringLiteral("Site Details"));
    Type(Shown(window.get(), QStringLiteral("EditClientName")), QStringLiteral("Harbour Trust"), false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Settle();
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("EditClientAddress"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1 Quay Street"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Settle();
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("EditClientPostCode"));
    EXPECT_FALSE(TestSupport::Joined(Site()->WriteToLines()).contains(QLatin1Char('\t')));
}

} // namespace
