// The advanced send (the ticked user transfer sets for the ticked nodes, the connected
// panel's own configuration last) and retrieve, the single-file send, and the expert layout's send from
// set files, with the access code kept out of every file and listing.
#include "common/GifFiles.h"
#include "Comms/BrelmDiskFile.h"
#include "Transfer/TransferDriver.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/CETree.h"
#include "Platform/RadioGroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

// Ticks the named nodes and sets of the selector and presses pButton.
class tSelectorAnswer {
public:
    tSelectorAnswer(QStringList pNodes, QStringList pSets, bool pSend = true)
        : fHook([this, pNodes, pSets, pSend](QDialog *pDialog) {
              auto *selector = qobject_cast<TFormAdvancedTransferSelector *>(pDialog);
              EXPECT_NE(selector, nullptr);
              if (!selector)
                  return int(QDialog::Rejected);
              Tick(selector->CheckListBoxAMNodes(), pNodes);
              Tick(selector->CheckListBoxAMFileSets(), pSets);
              QPushButton *button = pSend ? selector->ButtonSendData() : selector->ButtonRetrieveData();
              Enabled = button->isEnabled();
              if (!Enabled)
                  return int(QDialog::Rejected); // the user can only cancel
              button->click();
              return selector->result();
          })
    {
    }
    bool Enabled = false;

private:
    static void Tick(QListWidget *pList, const QStringList &pNames)
    {
        for (const QString &name : pNames) {
            const QList<QListWidgetItem *> found = pList->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            found.first()->setCheckState(Qt::Checked);
        }
    }
    ModalExec::TScopedHook fHook;
};

class AdvancedSend : public PanelTransferTest {
protected:
    int Select(const QStringList &pNodes, const QStringList &pSets)
    {
        tSelectorAnswer answer(pNodes, pSets);
        return FormAdvancedTransferSelector().Execute(site.get(), Cfg());
    }

    // What a node gets of the ticked sets: the sets they name in the send order, and the
    // closing record that their update kind asks for.
    QStringList NodePart(int pAddress, const QString &pVersion, const QString &pClosing) const
    {
        const TFormAdvancedTransferSelector &selector = FormAdvancedTransferSelector();
        QStringList lines;
        QStringList set;
        tErrorList problems;
        for (const tSendSet &sendSet : TFormASCIITransfer::NodeSendSets()) {
            const bool wanted =
                sendSet.Kind == ssk_Config ? selector.HasRecType(sendSet.Record, true)
                : sendSet.Kind == ssk_Logo ? selector.HasType(at_Logo, true) && !pVersion.isEmpty() &&
                                                 !site->LogoData()->Lines().isEmpty()
                                           : selector.HasType(sendSet.TextFile == stf_Client      ? at_Client
                                                              : sendSet.TextFile == stf_Installer ? at_Installer
                                                                                                  : at_Site_Notes,
                                                              true) &&
                                                 pVersion >= QLatin1String("9A28");
            if (wanted && TFormASCIITransfer::ExportSendSet(sendSet, Node(pAddress), set, &problems))
                lines += set;
        }
        if (!pClosing.isEmpty())
            lines.append(pClosing.arg(pAddress));
        return lines;
    }
};

TEST_F(AdvancedSend, SendsTheTickedSetsOfEachTickedNodeThroughTheConnectedPanelLast)
{
    ASSERT_EQ(Select({"Main Panel", "East Wing", "Plant Room"}, {"Devices and Names"}),
              TFormAdvancedTransferSelector::mrSendData);
    tTransferDriver driver(*form);
    form->AdvancedSendData(&errors);

    const QString partial = QStringLiteral("9999,BEGIN,%1");
    EXPECT_EQ(panel.ReceivedRecords(), QStringList{TFormASCIITransfer::WhoAreYouRecord(QStringLiteral("1234"))} +
                                           NodePart(1, "9A28", partial) + NodePart(7, "9A28", partial) +
                                           NodePart(3, "9A28", partial));
    EXPECT_TRUE(panel.ReceivedRecords().contains(QStringLiteral("20,BEGIN,7")));
    EXPECT_FALSE(panel.ReceivedRecords().contains(QStringLiteral("301,BEGIN,1")));
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
    EXPECT_EQ(Texts(errors), QStringList());
}

TEST_F(AdvancedSend, ARetrieveAsksEachTickedNodeForTheTickedSetsInTheRetrieveOrder)
{
    tHeldSets held;
    held.Hold(panel, Node(1));
    held.Hold(panel, Node(3));
    {
        tSelectorAnswer answer({"Main Panel", "East Wing"}, {"Devices and Names"}, false);
        ASSERT_EQ(FormAdvancedTransferSelector().Execute(site.get(), Cfg()),
                  TFormAdvancedTransferSelector::mrRetrieveData);
    }
    tTransferDriver driver(*form);
    form->AdvancedRcvData(&errors);

    const TFormAdvancedTransferSelector &selector = FormAdvancedTransferSelector();
    QStringList expected;
    for (const int address : {1, 3})
        for (const tSendSet &set : TFormASCIITransfer::NodeRetrieveSets())
            if (set.Kind == ssk_Config && selector.HasRecType(set.Record, false))
                expected.append(TFormASCIITransfer::RetrieveRequest(set, Node(address)));
    EXPECT_TRUE(expected.contains(QStringLiteral("20,REQUEST,1")));
    EXPECT_TRUE(expected.contains(QStringLiteral("2,REQUEST,3")));
    EXPECT_EQ(tHeldSets::Requests(panel), expected);
    EXPECT_EQ(form->RcvStrings(), held.Expected(panel));
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
    EXPECT_EQ(Texts(errors), QStringList());
}

TEST_F(AdvancedSend, AFullUpdateWinsAndTheFilesFollowTheVersion)
{
    site->LogoData()->AssignFrom(tBrelmDiskFile::RecordLines(0, QStringLiteral("\\Images\\Logo.gif"), GifFiles::Gif(2, 2)));
    ASSERT_EQ(Select({"East Wing"}, {"Site Text Files", "Site Logo", "Complete Configuration"}),
              TFormAdvancedTransferSelector::mrSendData);
    panel.SetIdentity(3, QStringLiteral("10A00"), QString());
    tTransferDriver driver(*form);
    form->AdvancedSendData(&errors);

    const QStringList received = panel.ReceivedRecords();
    EXPECT_EQ(received.mid(1), NodePart(3, "10A00", QStringLiteral("9998,BEGIN,%1")));
    EXPECT_TRUE(received.contains(QStringLiteral("300,BEGIN,3")));
    EXPECT_FALSE(received.contains(QStringLiteral("301,BEGIN,3"))) << "10A00 comes before 9A28 as text";
}

TEST_F(AdvancedSend, AnOversizedLogoIsNamedWithTheNode)
{
    site->LogoOversized()->SetValueAsBool(true);
    ASSERT_EQ(Select({"East Wing"}, {"Site Logo"}), TFormAdvancedTransferSelector::mrSendData);
    tTransferDriver driver(*form);
    form->AdvancedSendData(&errors);
    EXPECT_EQ(Texts(errors), QStringList{"Logo Oversized - not sent to panel East Wing"});
    EXPECT_EQ(driver.Messages, QStringList{"Errors found - transfer aborted"});
    EXPECT_EQ(panel.ReceivedRecords().size(), 1);
}

TEST_F(AdvancedSend, TheSelectorOffersOnlyTheDirectionsTheTickedSetsAllow)
{
    // "Site Logo" may be sent but not retrieved.
    tSelectorAnswer retrieve({"East Wing"}, {"Devices and Names", "Site Logo"}, false);
    EXPECT_EQ(FormAdvancedTransferSelector().Execute(site.get(), Cfg()), QDialog::Rejected);
    EXPECT_FALSE(retrieve.Enabled);
    EXPECT_TRUE(FormAdvancedTransferSelector().ButtonSendData()->isEnabled());
    EXPECT_FALSE(FormAdvancedTransferSelector().HasType(at_Logo, false));
    EXPECT_TRUE(FormAdvancedTransferSelector().HasType(at_Logo, true));
}

TEST_F(AdvancedSend, TheSelectorIsNotShownWithoutNodesOrSets)
{
    auto bare = NewRoot<tSkelt4PgmCfg>();
    ModalExec::TScopedHook noDialog([](QDialog *) {
        ADD_FAILURE() << "the selector was shown";
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(FormAdvancedTransferSelector().Execute(site.get(), bare.get()), QDialog::Rejected);
    EXPECT_EQ(FormAdvancedTransferSelector().Execute(nullptr, Cfg()), QDialog::Rejected);
}

// ---- one file

class SendFile : public PanelTransferTest {};

TEST_F(SendFile, SendsTheFileToAnyPanelWithoutClosingRecord)
{
    const QString fileName = folder.filePath(QStringLiteral("Logo.gif"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray bytes(130, 'g');
    file.write(bytes);
    file.close();
    panel.SetIdentity(9, QStringLiteral("9A28"), QString());
    tTransferDriver driver(*form);
    form->SendFile(fileName, QStringLiteral("Data\\Logo.gif"), &errors);
    EXPECT_EQ(panel.ReceivedRecords(), QStringList{TFormASCIITransfer::WhoAreYouRecord(QStringLiteral("1234"))} +
                                           tBrelmDiskFile::RecordLines(9, QStringLiteral("Data\\Logo.gif"), bytes));
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
}

TEST_F(SendFile, AFileThatIsNotThereIsReportedAndNothingIsSent)
{
    tTransferDriver driver(*form);
    form->SendFile(folder.filePath(QStringLiteral("None.gif")), QStringLiteral("None.gif"), &errors);
    EXPECT_EQ(Texts(errors), QStringList{"File not found - not sent to panel"});
    EXPECT_EQ(driver.Messages, QStringList{"Errors found - transfer aborted"});
    EXPECT_EQ(panel.ReceivedRecords().size(), 1);
    EXPECT_EQ(form->ModalResult(), QDialog::Rejected);
}

// A file whose set a fetch would not take whole (the limit of a file's set, twenty lines here)
// is refused before anything is sent; one at the limit is sent.
TEST_F(SendFile, AFileTooLargeToComeBackIsNotSent)
{
    form->SetSetLineLimit(20);
    const QString fileName = folder.filePath(QStringLiteral("Data.bin"));
    for (const int dataLines : {16, 17}) {
        SCOPED_TRACE(dataLines);
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray bytes(dataLines * 48, 'd');
        file.write(bytes);
        file.close();
        const QStringList lines = tBrelmDiskFile::RecordLines(3, QStringLiteral("Data.bin"), bytes);
        const qsizetype before = panel.ReceivedRecords().size();
        tTransferDriver driver(*form);
        form->SendFile(fileName, QStringLiteral("Data.bin"), &errors);
        // After the log-in record.
        const QStringList sent = panel.ReceivedRecords().mid(before + 1);
        if (lines.size() <= 20) {
            EXPECT_EQ(Texts(errors), QStringList());
            EXPECT_EQ(sent, lines);
            EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
        } else {
            EXPECT_EQ(Texts(errors), QStringList{"File too large - not sent to panel"});
            EXPECT_EQ(driver.Messages, QStringList{"Errors found - transfer aborted"});
            EXPECT_EQ(sent, QStringList());
            EXPECT_EQ(form->ModalResult(), QDialog::Rejected);
        }
    }
}

// ---- the expert layout

class ExpertSend : public PanelTransferTest {
protected:
    void SetUp() override
    {
        PanelTransferTest::SetUp();
        SetExpertModes(em_Show_Advanced_Send_Rcv);
        panel.SetAccessCode(QStringLiteral("7391"));
    }
};

TEST_F(ExpertSend, WritesTheSetFilesKeepsTheLogInInMemoryAndSendsFromThem)
{
    tTransferDriver driver(*form);
    driver.Codes = {"7391"};
    QStringList listed;
    QString memo;
    driver.OnShown = [&] {
        listed = form->RadioGroupASCIIFiles()->Items();
        memo = form->MemoData()->toPlainText();
        form->findChild<QPushButton *>(QStringLiteral("ButtonStartTransferToDevice"))->click();
    };
    form->SendAllData(Node(3), &errors);

    EXPECT_EQ(Texts(errors), QStringList());
    EXPECT_EQ(driver.Messages, QStringList());
    EXPECT_EQ(panel.ReceivedRecords(), ExpectedSend(Node(3), QStringLiteral("9A28"), QStringLiteral("7391")));
    // A complete expert send of a node stays open; leaving it then reports the success.
    EXPECT_TRUE(driver.LeftWithDone);
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);

    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.first(), QStringLiteral("WHORU"));
    EXPECT_TRUE(listed.contains(QStringLiteral("FixtureSite(3)Names.csv")));
    EXPECT_TRUE(listed.contains(QStringLiteral("FixtureSite(3)SiteNotes.csv")));
    EXPECT_EQ(listed.last(), QStringLiteral("FixtureSite(3)Complete Checksum.csv"));
    EXPECT_TRUE(memo.startsWith(QStringLiteral("200,WHORU,0,****,")));
    QStringList closing;
    ASSERT_TRUE(TextFile::ReadLines(folder.filePath(QStringLiteral("FixtureSite(3)Complete Checksum.csv")), closing));
    EXPECT_EQ(closing, QStringList{"9998,BEGIN,3"});

    // The code is in no file, and gone from memory once the window has closed.
    for (const QFileInfo &info : QDir(folder.path()).entryInfoList(QDir::Files))
        EXPECT_FALSE(SiteFixture::FileBytes(info.filePath()).contains("7391")) << info.fileName().toStdString();
    EXPECT_TRUE(form->ASCIISend().GetASCIIRequest(0)->Lines().isEmpty());
    EXPECT_FALSE(History().join(u'\n').contains(QStringLiteral("7391")));
}

// Every file beside the document: its bytes and the time it was written, by name.
struct tFolderFiles {
    QMap<QString, QByteArray> Bytes;
    QMap<QString, QDateTime> Times;
    bool operator==(const tFolderFiles &) const = default;
};

tFolderFiles FilesIn(const QString &pFolder)
{
    tFolderFiles files;
    for (const QFileInfo &info : QDir(pFolder).entryInfoList(QDir::Files | QDir::Hidden)) {
        files.Bytes.insert(info.fileName(), SiteFixture::FileBytes(info.filePath()));
        files.Times.insert(info.fileName(), info.lastModified());
    }
    return files;
}

// A send refused for what its sets hold (here an unfinished block of the tree) writes none
// of them: the files of the send before keep their bytes and times, and nothing is added.
TEST_F(ExpertSend, ASendRefusedForWhatItsSetsHoldWritesNoFile)
{
    {
        tTransferDriver driver(*form);
        driver.Codes = {"7391"};
        form->SendAllData(Node(3), &errors);
        ASSERT_TRUE(driver.WindowShown);
    }
    const tFolderFiles before = FilesIn(folder.path());
    ASSERT_TRUE(before.Bytes.contains(QStringLiteral("FixtureSite(3)Tree File.csv")));
    // A file written again would carry a later time.
    QThread::msleep(20);

    ASSERT_NE(site->CauseAndEffects()->CETree()->AddNextValidChild(ck_Block, false), nullptr);
    tTransferDriver driver(*form);
    driver.Codes = {"7391"};
    EXPECT_THROW(form->SendAllData(Node(3), &errors), EKovError);
    EXPECT_FALSE(driver.WindowShown);
    EXPECT_GT(errors.ErrorCount(), 0);
    const tFolderFiles after = FilesIn(folder.path());
    EXPECT_EQ(after.Bytes.keys(), before.Bytes.keys());
    EXPECT_TRUE(after == before);
}

// A file that cannot be written stops the send before any file is replaced: each file of
// the send before keeps its bytes, though the site changed since, and no part of a file is
// left beside them.
TEST_F(ExpertSend, AFileThatCannotBeWrittenLeavesEveryFileOfTheSendBefore)
{
    {
        tTransferDriver driver(*form);
        driver.Codes = {"7391"};
        form->SendAllData(Node(3), &errors);
        ASSERT_TRUE(driver.WindowShown);
    }
    // The zones' file is a folder now: it cannot be written. The node's name, in an earlier
    // set, is changed.
    const QString zones = folder.filePath(QStringLiteral("FixtureSite(3)Zones.csv"));
    ASSERT_TRUE(QFile::remove(zones));
    ASSERT_TRUE(QDir().mkdir(zones));
    const tFolderFiles before = FilesIn(folder.path());
    ASSERT_TRUE(before.Bytes.contains(QStringLiteral("FixtureSite(3)Panel Config.csv")));
    Node(3)->Name()->SetValue(QStringLiteral("Boiler House"));

    tTransferDriver driver(*form);
    driver.Codes = {"7391"};
    try {
        form->SendAllData(Node(3), &errors);
        ADD_FAILURE() << "the send went on";
    } catch (const EKovError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot write file \"") + zones)) << e.Message().toStdString();
    }
    EXPECT_FALSE(driver.WindowShown);
    EXPECT_EQ(FilesIn(folder.path()).Bytes, before.Bytes);
}

// The set files go beside the document: a document without a name that cannot be saved
// ends the send before anything is written or shown.
TEST_F(ExpertSend, AnUnnamedDocumentThatIsNotSavedEndsTheSend)
{
    tUndoRedo undo2;
    auto unnamed = NewBrelmFile(&undo2);
    tErrorList loadErrors;
    ASSERT_TRUE(unnamed->ImportRecordSets({"2,BEGIN,3", "2,END,3"}, &loadErrors, nullptr));
    tTransferDriver driver(*form);
    form->SendAllData(unnamed->NodeList()->NodeWithID(3), &errors);
    EXPECT_FALSE(driver.WindowShown);
    EXPECT_TRUE(panel.ReceivedRecords().isEmpty());
    EXPECT_EQ(form->ModalResult(), QDialog::Rejected);
}

} // namespace
