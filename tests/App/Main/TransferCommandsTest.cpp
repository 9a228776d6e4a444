// The node page's transfer buttons and the Tools menu's transfers against the simulated
// panel: a send, a retrieve read into the site, a retrieve cut short (only the sets that
// came whole are read, the cut one is named), the advanced selector's send with its errors
// shown, and the SD-card files of the node the page shows.
#include "Causes/CauseAndEffects.h"
#include "Causes/CETree.h"
#include "Frames/FrameErrorList.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Platform/RadioGroup.h"
#include "Site/LogReports.h"
#include "Site/LoopDevice.h"
#include "Site/LoopDevices.h"
#include "Site/Loops.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QLineEdit>
#include <QTest>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "CauseAndEffectsPage.h"
#include "PanelFixture.h"
#include "common/WindowUser.h"

namespace {

class TransferCommands : public MainWindowWithPanel {
protected:
    void SetUp() override
    {
        MainWindowWithPanel::SetUp();
        Start(site);
        FormASCIITransfer().SDCardDialog().SetChooser(&answers);
        // Faults that wait for a time-out cost two ticks each.
        window->Definitions()->TransferTimeout()->SetValueAsInt(200);
        window->Definitions()->TranferReadTimeout()->SetValueAsInt(200);
    }
    tBrelmNode *Node3() const { return Nodes()->NodeWithID(3); }
    int TabOf(int pAddress) const { return Nodes()->IndexOfNodeWithID(pAddress); }
    // Node View with the tab of the node at pAddress chosen.
    void ShowNode(int pAddress, TFormMain::tNodePage pSheet = TFormMain::npGlobalProperties)
    {
        window->PageControlMain()->setCurrentIndex(TFormMain::mpNodeView);
        window->PageControlPanelView()->setCurrentIndex(pSheet);
        window->TabControlPanels()->setCurrentIndex(TabOf(pAddress));
    }
    static QString &MaintenanceOf(tBrelmNode *pNode, QString &pText)
    {
        pText = pNode->GeneralProperties()->MaintenanceString()->MaintenanceString()->Value();
        return pText;
    }
    static void SetMaintenance(tBrelmNode *pNode, const QString &pText)
    {
        pNode->GeneralProperties()->MaintenanceString()->MaintenanceString()->SetValue(pText);
    }
    // The panel holds node 3's sets with the maintenance text "From Panel", while the site
    // keeps its own, which is returned.
    QString HoldFromPanel(tHeldSets &pHeld)
    {
        QString text;
        const QString before = MaintenanceOf(Node3(), text);
        SetMaintenance(Node3(), QStringLiteral("From Panel"));
        pHeld.Hold(panel, Node3());
        SetMaintenance(Node3(), before);
        return before;
    }
    // The lines of one of the node's configuration sets as the site writes them.
    static QStringList SetLines(tBrelmNode *pNode, tBrelmRecord pRecord)
    {
        QStringList lines;
        tErrorList errors;
        for (const tSendSet &set : TFormASCIITransfer::NodeSendSets())
            if (set.Kind == ssk_Config && set.Record == pRecord)
                TFormASCIITransfer::ExportSendSet(set, pNode, lines, &errors);
        return lines;
    }
    QStringList ErrorTexts() const
    {
        QStringList texts;
        for (int i = 0; i < window->GetErrors()->Count(); ++i)
            if (window->GetErrors()->GetError(i)->Severity() == es_Error) // hints pass
                texts.append(window->GetErrors()->GetError(i)->ErrorText());
        return texts;
    }
};

TEST_F(TransferCommands, SendAllDataSendsTheShownNodeAndNothingWithoutATab)
{
    {
        tTransferDriver driver(FormASCIITransfer());
        window->SendAllData(-1);
        EXPECT_FALSE(driver.WindowShown);
    }
    EXPECT_TRUE(panel.ReceivedRecords().isEmpty());

    ShowNode(3);
    tTransferDriver driver(FormASCIITransfer());
    window->SpeedButtonSendAllToPanel()->click();
    EXPECT_TRUE(driver.WindowShown);
    EXPECT_EQ(driver.Messages, QStringList());
    EXPECT_EQ(ErrorTexts(), QStringList());
    const QStringList stored = StoredLines(panel);
    EXPECT_TRUE(stored.contains(SetLines(Node3(), br_PanelSettings).value(1)));
    EXPECT_EQ(panel.ReceivedRecords().last(), QStringLiteral("9998,BEGIN,3"));
    EXPECT_FALSE(window->FrameErrorListCETree()->isVisibleTo(window.get())) << "no errors, no frame";
}

// A send refused for an unfinished block shows the tree's errors in a frame that names the
// block of each entry and is tall enough to read several of them, on a laptop's screen.
TEST_F(TransferCommands, TheTreesErrorsNameTheirBlockInAFrameOfSeveralRows)
{
    window->resize(1366, 768);
    tCETreeEmptyView *tree = Site()->CauseAndEffects()->CETree();
    tCETreeProperty *block = tree->AddNextValidChild(ck_Block, false);
    ASSERT_NE(block, nullptr);
    block->SetTreeText(QStringLiteral("Unfinished Block"));
    ShowNode(3);
    {
        tTransferDriver driver(FormASCIITransfer());
        window->SpeedButtonSendAllToPanel()->click();
    }
    WindowUser::Settle();
    const QStringList texts = ErrorTexts();
    ASSERT_GE(texts.size(), 2);
    for (const char *missing : {"No Input found", "No Input State found"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(missing) + QStringLiteral(" in Unfinished Block")))
            << texts.join(QLatin1Char('|')).toStdString();

    TFrameErrorList *frame = window->FrameErrorListCETree();
    ASSERT_TRUE(WindowUser::OnScreen(frame));
    TKovGeneralGrid *grid = frame->KovGeneralGridErrors();
    // The frame shows the entries' texts as written, block names included.
    bool named = false;
    for (int row = 1; row < grid->RowCount(); ++row)
        named = named || grid->Cell(1, row).endsWith(QStringLiteral(" in Unfinished Block"));
    EXPECT_TRUE(named);
    // The title row and at least four entries are in view at once.
    EXPECT_GE(grid->viewport()->height(), grid->RowHeights(0) + 4 * grid->DefaultRowHeight());
}

// A send refused for an input object left without a group lists the entries about it; Undo
// takes the object away and its entries with it, and Redo brings back the object only.
TEST_F(TransferCommands, TheTreesErrorsGoWithTheEntryThatUndoTakesAway)
{
    using namespace WindowUser;
    window->resize(1366, 768);
    window->activateWindow();
    Settle();
    const QByteArray saved = Site()->WriteToLines().join(QLatin1Char('\n')).toUtf8();
    ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Cause and Effects")));
    auto *view = Shown<QTreeWidget>(window.get(), QStringLiteral("TreeView1"));
    ASSERT_TRUE(view && view->topLevelItemCount() > 0);
    CauseAndEffectsPage::ClickEntry(view, view->topLevelItem(0));
    ASSERT_TRUE(Click(ShownButton(window.get(), QStringLiteral("Add Input Object"))));
    {
        tTransferDriver driver(FormASCIITransfer());
        ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Node View")));
        ASSERT_TRUE(Click(window->SpeedButtonSendAllToPanel()));
        EXPECT_EQ(driver.Messages, QStringList{"Errors found - transfer aborted"});
    }
    Settle();
    TFrameErrorList *frame = window->FrameErrorListCETree();
    ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Cause and Effects")));
    ASSERT_TRUE(OnScreen(frame));
    ASSERT_GT(frame->KovGeneralGridErrors()->RowCount(), 1);

    ClickTool(window.get(), window->ActionUndo());
    Settle();
    EXPECT_EQ(Site()->WriteToLines().join(QLatin1Char('\n')).toUtf8(), saved);
    QStringList listed;
    for (int i = 0; i < window->GetErrors()->Count(); ++i)
        listed.append(window->GetErrors()->GetError(i)->ErrorText());
    EXPECT_EQ(listed, QStringList()) << "entries about the entry Undo took away";
    EXPECT_FALSE(frame->isVisibleTo(window.get()));

    ClickTool(window.get(), window->ActionRedo());
    Settle();
    EXPECT_EQ(window->GetErrors()->Count(), 0);
    EXPECT_FALSE(frame->isVisibleTo(window.get()));
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// In the Advanced mode Send All Data writes the node's sets beside the site for review. A
// send refused for an empty block added since writes none of them: the files of the send
// before keep their bytes and times, and no other file appears.
TEST_F(TransferCommands, ARefusedSendInTheAdvancedModeLeavesTheFilesOfTheSendBefore)
{
    using namespace WindowUser;
    window->activateWindow();
    Settle();
    // The Advanced edit mode, on the Configuration page that its short cut shows.
    QTest::keyClick(window.get(), Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Configuration")));
    ASSERT_TRUE(Click(window->RadioGroupEditMode()->Button(1)));
    const auto sendAll = [&] {
        EXPECT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Node View")));
        EXPECT_TRUE(ClickTab(window->TabControlPanels(), QStringLiteral("[3]") + Node3()->Name()->Value()));
        EXPECT_TRUE(Click(window->SpeedButtonSendAllToPanel()));
    };
    // Every file beside the site: its bytes and the time it was written.
    const auto files = [&] {
        QMap<QString, QPair<QByteArray, QDateTime>> found;
        for (const QFileInfo &info : QFileInfo(site).dir().entryInfoList(QDir::Files | QDir::Hidden))
            found.insert(info.fileName(), {MainWindowFixture::Bytes(info.filePath()), info.lastModified()});
        return found;
    };
    {
        tTransferDriver driver(FormASCIITransfer());
        sendAll();
        ASSERT_TRUE(driver.WindowShown);
        EXPECT_EQ(driver.Messages, QStringList());
    }
    const auto before = files();
    ASSERT_TRUE(before.contains(QStringLiteral("FixtureSite(3)Tree File.csv")));
    // A file written again would carry a later time.
    QThread::msleep(20);

    ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Cause and Effects")));
    const int blocks = Site()->CauseAndEffects()->CETree()->TreeChildCount();
    ASSERT_TRUE(Click(Shown<QPushButton>(window.get(), QStringLiteral("SpeedButtonAddChild1"))));
    ASSERT_EQ(Site()->CauseAndEffects()->CETree()->TreeChildCount(), blocks + 1);
    {
        tTransferDriver driver(FormASCIITransfer());
        sendAll();
        EXPECT_FALSE(driver.WindowShown);
        EXPECT_EQ(driver.Messages, QStringList{"Errors found - transfer aborted"});
    }
    const auto after = files();
    EXPECT_EQ(after.keys(), before.keys());
    for (auto file = before.cbegin(); file != before.cend(); ++file) {
        EXPECT_EQ(after.value(file.key()).first, file.value().first) << file.key().toStdString();
        EXPECT_EQ(after.value(file.key()).second.toString(Qt::ISODateWithMs),
                  file.value().second.toString(Qt::ISODateWithMs))
            << file.key().toStdString();
    }
}

TEST_F(TransferCommands, RetrieveAllDataReadsWhatCameAndACancelledOneChangesNothing)
{
    QString text;
    tHeldSets held;
    const QString before = HoldFromPanel(held);
    ShowNode(3);

    {
        tTransferDriver driver(FormASCIITransfer());
        driver.Codes = {QString()}; // the keypad is cancelled
        window->SpeedButtonRetrieveAllData()->click();
    }
    EXPECT_EQ(MaintenanceOf(Node3(), text), before);

    tTransferDriver driver(FormASCIITransfer());
    window->SpeedButtonRetrieveAllData()->click();
    EXPECT_EQ(FormASCIITransfer().ModalResult(), QDialog::Accepted);
    EXPECT_EQ(driver.Messages, QStringList());
    EXPECT_EQ(MaintenanceOf(Node3(), text), QStringLiteral("From Panel"));
    EXPECT_FALSE(window->UndoRedo()->CanUndo()) << "a retrieve cannot be undone";
}

// The panel starts the client's details file again after its first lines: the abandoned start
// stays among the received lines, and only the sets that came whole are read (the start read
// as well would nest a second client object in the details).
TEST_F(TransferCommands, AFileThePanelStartedAgainIsReadOnceWhole)
{
    const auto clientFile = [this] {
        QStringList lines;
        tErrorList errors;
        for (const tSendSet &set : TFormASCIITransfer::NodeSendSets())
            if (set.Kind == ssk_TextFile && set.TextFile == stf_Client)
                TFormASCIITransfer::ExportSendSet(set, Node3(), lines, &errors);
        return lines;
    };
    const QStringList client = clientFile();
    ASSERT_GT(client.size(), 4);
    tHeldSets held;
    held.Hold(panel, Node3());
    panel.RestartSetAfter(br_TextFile, 2);
    ShowNode(3);

    tTransferDriver driver(FormASCIITransfer());
    window->SpeedButtonRetrieveAllData()->click();
    ASSERT_EQ(FormASCIITransfer().ModalResult(), QDialog::Accepted);
    ASSERT_EQ(FormASCIITransfer().RcvStrings().count(client.at(1)), 2) << "the client's file was started twice";
    EXPECT_EQ(driver.Messages, QStringList());
    EXPECT_EQ(ErrorTexts(), QStringList());
    EXPECT_EQ(clientFile(), client);
}

// A retrieve that the user aborts reads nothing into the site, not even the sets that came
// whole before the abort.
TEST_F(TransferCommands, AnAbortedRetrieveReadsNothing)
{
    QString text;
    tHeldSets held;
    const QString before = HoldFromPanel(held);
    // The panel falls silent after the network and panel settings sets; the time-out is long,
    // so the user aborts first.
    window->Definitions()->TranferReadTimeout()->SetValueAsInt(30000);
    const int sets = int(SetLines(Node3(), br_Network).size() + SetLines(Node3(), br_PanelSettings).size());
    for (int frame = 1 + sets; frame < 1 + sets + 5; ++frame)
        panel.DropFrame(frame);
    ShowNode(3);

    tTransferDriver driver(FormASCIITransfer());
    bool aborted = false;
    driver.WhileRunning = [&] {
        TFormASCIITransfer &transfer = FormASCIITransfer();
        if (aborted || !transfer.ButtonAbort()->isEnabled() || transfer.CompleteRcvStrings().size() < sets)
            return;
        aborted = true;
        transfer.ButtonAbort()->click();
    };
    window->SpeedButtonRetrieveAllData()->click();
    ASSERT_TRUE(aborted);
    EXPECT_EQ(driver.Messages, QStringList{"Transfer Aborted by user"});
    EXPECT_EQ(FormASCIITransfer().ModalResult(), QDialog::Rejected);
    EXPECT_EQ(FormASCIITransfer().CompleteRcvStrings().size(), sets) << "two sets had come whole";
    EXPECT_EQ(MaintenanceOf(Node3(), text), before);
    EXPECT_EQ(ErrorTexts(), QStringList());
}

TEST_F(TransferCommands, ARetrieveCutShortReadsOnlyTheSetsThatCameWholeAndNamesTheOther)
{
    QString text;
    const QStringList devices = SetLines(Node3(), br_DeviceFields);
    ASSERT_GT(devices.size(), 3);
    tHeldSets held;
    HoldFromPanel(held);
    // Device data asks for the network, the panel settings, the device fields and the
    // names. Frames are counted from the IAM: the panel falls silent after the device
    // fields' opening line and two of their lines.
    const int network = int(SetLines(Node3(), br_Network).size());
    const int settings = int(SetLines(Node3(), br_PanelSettings).size());
    ASSERT_GT(network, 0);
    ASSERT_GT(settings, 0);
    for (int frame = 1 + network + settings + 3; frame < 1 + network + settings + 40; ++frame)
        panel.DropFrame(frame);
    ShowNode(3);

    tTransferDriver driver(FormASCIITransfer());
    window->SpeedButtonRetrieveDeviceData()->click();
    EXPECT_EQ(driver.Messages, QStringList{"Timed out"});
    EXPECT_EQ(MaintenanceOf(Node3(), text), QStringLiteral("From Panel")) << "the panel settings came whole";
    EXPECT_EQ(SetLines(Node3(), br_DeviceFields), devices) << "the cut set was not read";
    EXPECT_EQ(ErrorTexts(),
              QStringList{QStringLiteral("Record set incomplete, not imported: ") + devices.first()});
    EXPECT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpCauseAndEffects);
    EXPECT_EQ(window->FrameErrorListCETree()->ErrorList(), window->GetErrors());
    EXPECT_TRUE(window->FrameErrorListCETree()->isVisibleTo(window.get()));
}

TEST_F(TransferCommands, AnAdvancedRetrieveReadsTheTickedSetsIntoTheSite)
{
    // A fitted device of a loop after the system and A-Bus loops, found again by its place
    // after the read.
    int loop = -1, device = -1;
    for (int l = 2; l < Node3()->LoopList()->LoopCount() && device < 0; ++l) {
        tLoopDevices *devices = Node3()->LoopList()->GetLoop(l)->LoopDevices();
        for (int d = 0; d < devices->DeviceCount() && device < 0; ++d)
            if (devices->LoopDevice(d)->Fitted()) {
                loop = l;
                device = d;
            }
    }
    ASSERT_GE(device, 0);
    const auto named = [&] { return Node3()->LoopList()->GetLoop(loop)->LoopDevices()->LoopDevice(device); };
    const QString before = named()->Name();
    named()->SetName(QStringLiteral("From Panel"));
    tHeldSets held;
    held.Hold(panel, Node3());
    named()->SetName(before);

    tTransferDriver driver(FormASCIITransfer());
    driver.OtherDialog = [&](QDialog *pDialog) {
        auto *selector = qobject_cast<TFormAdvancedTransferSelector *>(pDialog);
        if (!selector)
            return int(QDialog::Rejected);
        for (const auto &[list, name] : {std::pair{selector->CheckListBoxAMNodes(), QStringLiteral("East Wing")},
                                         std::pair{selector->CheckListBoxAMFileSets(), QStringLiteral("Devices and Names")}})
            list->findItems(name, Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
        selector->ButtonRetrieveData()->click();
        return selector->result();
    };
    window->ActionAdvancedTransfer()->trigger();
    EXPECT_EQ(driver.Messages, QStringList());
    EXPECT_EQ(ErrorTexts(), QStringList());
    EXPECT_EQ(named()->Name(), QStringLiteral("From Panel"));
}

TEST_F(TransferCommands, AnAdvancedSendWithErrorsShowsThemInBothFramesWithTheFirstMarked)
{
    Site()->LogoOversized()->SetValueAsBool(true);
    tTransferDriver driver(FormASCIITransfer());
    int asked = 0;
    driver.OtherDialog = [&](QDialog *pDialog) {
        auto *selector = qobject_cast<TFormAdvancedTransferSelector *>(pDialog);
        if (!selector)
            return int(QDialog::Rejected);
        ++asked;
        selector->CheckListBoxAMNodes()->findItems(QStringLiteral("East Wing"), Qt::MatchExactly)
            .value(0)
            ->setCheckState(Qt::Checked);
        selector->CheckListBoxAMFileSets()->findItems(QStringLiteral("Site Logo"), Qt::MatchExactly)
            .value(0)
            ->setCheckState(Qt::Checked);
        selector->ButtonSendData()->click();
        return selector->result();
    };
    window->ActionAdvancedTransfer()->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ErrorTexts(), QStringList{"Logo Oversized - not sent to panel East Wing"});
    for (TFrameErrorList *frame : {window->FrameErrorListCETree(), window->FrameErrorListGeneralProperties()}) {
        EXPECT_EQ(frame->ErrorList(), window->GetErrors());
        EXPECT_EQ(frame->Highlighted(), 1);
        EXPECT_TRUE(frame->OnErrorDblClick() != nullptr);
    }
}

TEST_F(TransferCommands, OnTheEventLogSheetTheRetrieveButtonReplacesTheShownLog)
{
    ShowNode(3, TFormMain::npEventLogs);
    tLogReport *report = Site()->CurrentLogReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(window->SpeedButtonRetrieveAllData()->text(), QStringLiteral("Retrieve Log"));
    QStringList requests;
    report->BuildRequestList(requests, QStringLiteral(",REQUEST,3"));
    ASSERT_FALSE(requests.isEmpty());
    const QString record = requests.first().section(u',', 0, 0);
    const QStringList log{record + QStringLiteral(",BEGIN,3"), record + QStringLiteral(",1,Fire Zone 1"),
                          record + QStringLiteral(",END,3")};
    for (const QString &request : requests)
        panel.StoreAnswer(request, request == requests.first() ? log : QStringList{});
    report->CopyLog({QStringLiteral("old line")}, true);

    tTransferDriver driver(FormASCIITransfer());
    window->SpeedButtonRetrieveAllData()->click();
    EXPECT_EQ(driver.Messages, QStringList());
    EXPECT_EQ(report->Log().mid(0, 3), log);
    EXPECT_FALSE(report->Log().contains(QStringLiteral("old line")));
}

TEST_F(TransferCommands, SDCardFilesAreBuiltForTheShownNodeOnlyOnTheNodeView)
{
    ASSERT_GT(Nodes()->NodeCount(), 1);
    const QString base = folder.filePath(QStringLiteral("Card.brt"));
    answers.files = {base};
    window->PageControlMain()->setCurrentIndex(TFormMain::mpSiteDetails);
    window->ActionBuildSDCardFiles()->trigger();
    EXPECT_EQ(answers.files.size(), 1) << "no node: nothing is asked";

    tTransferDriver driver(FormASCIITransfer());
    ShowNode(3);
    window->ActionBuildSDCardFiles()->trigger();
    EXPECT_TRUE(answers.files.isEmpty());
    // The set files take the name the engine gives them, with the node's address.
    const QStringList files = QDir(folder.filePath(QStringLiteral("SD Card"))).entryList(QDir::Files);
    EXPECT_FALSE(files.isEmpty());
    for (const QString &file : files)
        EXPECT_TRUE(file.startsWith(QStringLiteral("d(3)"))) << file.toStdString();
    EXPECT_EQ(Site()->FileName(), site);
}

} // namespace
