// Retrieving from the simulated panel in the same process: the requests of each retrieve and
// their order, the version gate, what is accepted as received (each line once, only inside
// its set), the expert list, and the faults on the line, each of which ends in its outcome with
// no line accepted twice and no hang.
#include "common/GifFiles.h"
#include "Comms/BrelmDiskFile.h"
#include "Site/RecordSetBound.h"
#include "Transfer/TransferDriver.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

class Retrieve : public PanelTransferTest {
protected:
    void SetUp() override
    {
        PanelTransferTest::SetUp();
        site->LogoData()->AssignFrom(tBrelmDiskFile::RecordLines(0, QStringLiteral("\\Images\\Logo.gif"), GifFiles::Gif(2, 2)));
        held.Hold(panel, Node(3));
    }

    // The record numbers of the requests the panel was sent, in order.
    QStringList RequestedRecords() const
    {
        QStringList numbers;
        for (const QString &request : tHeldSets::Requests(panel))
            numbers.append(request.section(u',', 0, 0));
        return numbers;
    }

    tHeldSets held;
};

// A table case's own panel (node 3, code "1234", version 9A28, holding pNode's sets when
// given) on a line paced like the fixture's, with a transfer window of its own on it; the
// window goes with the case.
class tCasePanel {
public:
    tCasePanel(std::unique_ptr<TFormASCIITransfer> &pForm, tBrelmNode *pNode) : fForm(pForm)
    {
        Panel.SetAccessCode(QStringLiteral("1234"));
        Panel.SetIdentity(3, QStringLiteral("9A28"), QString());
        if (pNode)
            Held.Hold(Panel, pNode);
        Line.fPaced = true;
        fForm = std::make_unique<TFormASCIITransfer>();
        fForm->ASCIIExtraInfo().AttachConnection(&Line);
    }
    ~tCasePanel() { fForm.reset(); }
    tCasePanel(const tCasePanel &) = delete;
    tCasePanel &operator=(const tCasePanel &) = delete;

    tSimulatedPanel Panel;
    tSimulatedConnection Line{&Panel};
    tHeldSets Held;

private:
    std::unique_ptr<TFormASCIITransfer> &fForm;
};

const QStringList cConfigurationRecords{"120", "80", "17", "18",  "19",  "81",  "90", "100", "151", "152", "153",
                                        "160", "20", "14", "15", "16", "40", "60", "161", "154", "2",   "150"};
// Then the client's, installer's and site-notes files, the logo and the modes' shares again.
const QStringList cFileRecords{"301", "301", "301", "300", "81"};

TEST_F(Retrieve, AWholeNodeIsAskedForSetBySetAndEachLineAcceptedOnce)
{
    tTransferDriver driver(*form);
    int ticks = -1;
    driver.OnShown = [&] { ticks = form->TimeOut(); };
    form->RcvAllData(Node(3), &errors);

    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
    EXPECT_TRUE(form->Completed());
    EXPECT_EQ(Texts(errors), QStringList());
    EXPECT_EQ(driver.Messages, QStringList());
    EXPECT_EQ(RequestedRecords(), cConfigurationRecords + cFileRecords);
    EXPECT_TRUE(tHeldSets::Requests(panel).contains(QStringLiteral("301,REQUEST,3,\"\\Installr.txt\"")));
    EXPECT_TRUE(tHeldSets::Requests(panel).contains(QStringLiteral("300,REQUEST,3,\\images\\logo.gif")));
    const QStringList expected = held.Expected(panel);
    EXPECT_EQ(form->RcvStrings(), expected);
    EXPECT_EQ(form->CompleteRcvStrings(), expected);
    EXPECT_EQ(form->RcvSets().size(), size_t(tHeldSets::Requests(panel).size()));
    EXPECT_EQ(form->MemoRetrieve()->toPlainText().split(u'\n').mid(0, 2), expected.mid(0, 2));
    EXPECT_EQ(form->RetryCount(), 0);
    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(connection.fOpen);
}

// ---- the version gate: the site's files and the logo from "9A28" on, compared as versions.

struct RetrieveVersionCase {
    const char *name;
    const char *version;
    bool files;
    bool fails;
};

class RetrieveVersions : public Retrieve, public ::testing::WithParamInterface<RetrieveVersionCase> {};

TEST_P(RetrieveVersions, DecideTheFilesAndTheLogo)
{
    const RetrieveVersionCase &c = GetParam();
    panel.SetIdentity(3, QLatin1String(c.version), QString());
    tTransferDriver driver(*form);
    form->RcvAllData(Node(3), &errors);
    if (c.fails) {
        // The version decides what is asked for: a text that is none fails the transfer.
        EXPECT_EQ(Texts(errors), QStringList{"Illegal Version"});
        EXPECT_EQ(driver.Messages, QStringList{"Illegal Version"});
        EXPECT_EQ(form->ModalResult(), QDialog::Rejected);
        EXPECT_EQ(RequestedRecords(), QStringList());
        EXPECT_FALSE(connection.fOpen);
        return;
    }
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
    EXPECT_EQ(RequestedRecords(),
              c.files ? cConfigurationRecords + cFileRecords : cConfigurationRecords);
    EXPECT_EQ(form->RcvStrings(), held.Expected(panel));
}

INSTANTIATE_TEST_SUITE_P(Versions, RetrieveVersions,
                         ::testing::Values(RetrieveVersionCase{"Empty", "", false, false},
                                           RetrieveVersionCase{"V9A27", "9A27", false, false},
                                           RetrieveVersionCase{"V9A28", "9A28", true, false},
                                           RetrieveVersionCase{"V10A00", "10A00", true, false},
                                           RetrieveVersionCase{"ThreeCharacters", "9A2", false, true}),
                         [](const ::testing::TestParamInfo<RetrieveVersionCase> &pInfo) {
                             return std::string(pInfo.param.name);
                         });

TEST_F(Retrieve, DeviceDataIsTheNetworkSettingsFieldsAndNames)
{
    tTransferDriver driver(*form);
    form->RcvDeviceData(Node(3), &errors);
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
    EXPECT_EQ(RequestedRecords(), (QStringList{"120", "80", "20", "2"}));
    EXPECT_EQ(form->RcvStrings(), held.Expected(panel));
    EXPECT_FALSE(driver.LeftWithDone);
}

TEST_F(Retrieve, AnEmptyFetchListFinishesAtOnce)
{
    // A panel before "9A28" is asked for no file: nothing goes out after the log-in.
    panel.SetIdentity(3, QStringLiteral("9A27"), QString());
    tTransferDriver driver(*form);
    form->GetFile(QStringLiteral("unused.txt"), QStringLiteral("\\Client.txt"), &errors);
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
    EXPECT_TRUE(form->Completed());
    EXPECT_EQ(panel.ReceivedRecords(), QStringList{TFormASCIITransfer::WhoAreYouRecord(QStringLiteral("1234"))});
    EXPECT_EQ(form->RcvStrings(), QStringList());
    EXPECT_EQ(driver.Messages, QStringList());
}

TEST_F(Retrieve, AFileIsAskedForByItsPanelName)
{
    tTransferDriver driver(*form);
    form->GetFile(QStringLiteral("unused.gif"), QStringLiteral("\\images\\logo.gif"), &errors);
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
    EXPECT_EQ(tHeldSets::Requests(panel), QStringList{"300,REQUEST,3,\\images\\logo.gif"});
    EXPECT_EQ(form->RcvStrings(), held.Expected(panel));
}

// A file of the panel is no node's set: one larger than any node's set comes back whole, as
// a log does (held to the fixed limit only).
TEST_F(Retrieve, AFileLargerThanAnyNodeSetComesBackWhole)
{
    connection.fPaced = false;
    const QString name = QStringLiteral("\\Data\\Big.bin");
    const QStringList lines = tBrelmDiskFile::RecordLines(3, name, QByteArray(60000 * 48, 0));
    ASSERT_GT(lines.size(), LargestNodeRecordSet(*Cfg()));
    panel.StoreAnswer(QStringLiteral("300,REQUEST,3,") + name, lines);
    tTransferDriver driver(*form);
    form->GetFile(QStringLiteral("unused.bin"), name, &errors);
    EXPECT_EQ(driver.Messages, QStringList());
    EXPECT_EQ(Texts(errors), QStringList());
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
    EXPECT_EQ(form->SetLineLimit(), TFormASCIITransfer::cMaxSetLines);
    EXPECT_TRUE(form->CompleteRcvStrings() == lines) << form->CompleteRcvStrings().size() << " lines";
}

TEST_F(Retrieve, ALineOutsideASetIsNeitherAcknowledgedNorAccepted)
{
    // A data line comes after the first request went out, before its set opens.
    const QByteArray stray = SimCodec::Encode("120,1,stray");
    bool put = false;
    tTransferDriver driver(*form);
    driver.WhileRunning = [&] {
        if (!put && !panel.ReceivedRecords().isEmpty()) {
            put = true;
            panel.PutStrayBytes(stray);
        }
    };
    form->RcvDeviceData(Node(3), &errors);
    ASSERT_TRUE(put);
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
    EXPECT_EQ(form->RcvStrings(), held.Expected(panel));
    EXPECT_FALSE(panel.ReceivedRecords().contains(QStringLiteral("120,ACK,%1").arg(SimCodec::Checksum("120,1,stray"))));
    EXPECT_TRUE(form->ASCIIExtraInfo().RcvHistory().Lines().contains(QStringLiteral("120,1,stray")))
        << "every frame stays in the receive history";
}

// ---- the expert list

TEST_F(Retrieve, TheExpertListNamesEachRequestAfterTheDocumentAndStartsWithTheLogIn)
{
    SetExpertModes(em_Show_Advanced_Send_Rcv);
    tTransferDriver driver(*form);
    QStringList names;
    driver.OnShown = [&] {
        for (int i = 0; i < form->CheckListBoxToRetrieve()->count(); ++i) {
            names.append(form->CheckListBoxToRetrieve()->item(i)->text());
            // The log-in record with the code stays off the list's view.
            if (i > 1)
                form->CheckListBoxToRetrieve()->item(i)->setCheckState(Qt::Unchecked);
        }
        form->ButtonStartRetrieve()->click();
    };
    form->RcvAllData(Node(3), &errors);

    ASSERT_EQ(names.size(), 27);
    EXPECT_EQ(names.first(), QStringLiteral("FixtureSite Rcv(3)WHORU.csv"));
    EXPECT_EQ(names.at(1), QStringLiteral("FixtureSite Rcv(3)Network File.csv"));
    EXPECT_EQ(names.last(), QStringLiteral("FixtureSite Rcv(3)SiteNotes.csv"));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("FixtureSite Rcv(3)Network File.csv"))))
        << "the name only labels the request";
    // The log-in was answered by the IAM; then the one ticked set came.
    EXPECT_EQ(tHeldSets::Requests(panel), QStringList{Node(3)->ImportRequest(br_Network)});
    EXPECT_EQ(form->RcvStrings(), held.Expected(panel));
    EXPECT_TRUE(form->Completed());
    EXPECT_EQ(Texts(errors), QStringList());
    EXPECT_TRUE(driver.LeftWithDone) << "the expert layout stays open";
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
}

TEST_F(Retrieve, AnotherPanelAnsweringTheExpertListIsNamed)
{
    SetExpertModes(em_Show_Advanced_Send_Rcv);
    tTransferDriver driver(*form);
    driver.OnShown = [&] {
        // The panel that answers the list's log-in is another one.
        panel.SetIdentity(5, QStringLiteral("9A28"), QString());
        form->ButtonStartRetrieve()->click();
    };
    form->RcvAllData(Node(3), &errors);
    EXPECT_EQ(Texts(errors), QStringList{"Wrong panel (5) Detected"});
    EXPECT_EQ(driver.Messages, QStringList{"Wrong panel (5) Detected"});
    EXPECT_EQ(tHeldSets::Requests(panel), QStringList());
    EXPECT_EQ(form->ModalResult(), QDialog::Rejected);
}

// ---- faults on the line

struct RetrieveFault {
    const char *name;
    std::function<void(tSimulatedPanel &, tTransferDriver &)> script;
    bool completes;
    QStringList errors; // the error list afterwards
    QString message = {}; // what the exception boundary showed, if anything
};

void PrintTo(const RetrieveFault &pFault, std::ostream *pOut)
{
    *pOut << pFault.name;
}

class RetrieveFaults : public Retrieve, public ::testing::WithParamInterface<RetrieveFault> {
protected:
    void SetUp() override
    {
        Retrieve::SetUp();
        // Faults that wait for a time-out cost two ticks each.
        Cfg()->TransferTimeout()->SetValueAsInt(200);
        Cfg()->TranferReadTimeout()->SetValueAsInt(200);
    }
};

TEST_P(RetrieveFaults, EndInTheirOutcomeWithNoLineAcceptedTwice)
{
    const RetrieveFault &c = GetParam();
    tTransferDriver driver(*form);
    c.script(panel, driver);
    form->RcvDeviceData(Node(3), &errors);

    EXPECT_FALSE(driver.Hung);
    EXPECT_EQ(form->Completed(), c.completes);
    EXPECT_EQ(form->ModalResult(), c.completes ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(Texts(errors), c.errors);
    EXPECT_EQ(driver.Messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    EXPECT_FALSE(form->Running());
    EXPECT_FALSE(connection.fOpen);

    const QStringList expected = held.Expected(panel);
    if (c.completes) {
        EXPECT_EQ(RequestedRecords(), (QStringList{"120", "80", "20", "2"}));
        EXPECT_EQ(form->RcvStrings(), expected);
    } else {
        EXPECT_EQ(form->RcvStrings(), expected.mid(0, form->RcvStrings().size()));
    }
    // The sets that reached their closing line are whole.
    const QStringList complete = form->CompleteRcvStrings();
    EXPECT_EQ(complete, expected.mid(0, complete.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Line, RetrieveFaults,
    ::testing::Values(
        // Panel frames are numbered from 0: the IAM, then the lines of the sets, one per
        // request or acknowledgement.
        RetrieveFault{"DroppedOpeningLine", [](tSimulatedPanel &p, tTransferDriver &) { p.DropFrame(1); }, true, {}},
        RetrieveFault{"DroppedDataLine", [](tSimulatedPanel &p, tTransferDriver &) { p.DropFrame(3); }, true, {}},
        RetrieveFault{"CorruptedDataLine", [](tSimulatedPanel &p, tTransferDriver &) { p.CorruptFrame(3); }, true, {}},
        RetrieveFault{"DuplicatedDataLine", [](tSimulatedPanel &p, tTransferDriver &) { p.DuplicateFrame(3); }, true, {}},
        RetrieveFault{"EveryLineTwice",
                      [](tSimulatedPanel &p, tTransferDriver &) {
                          for (int frame = 1; frame < 200; ++frame)
                              p.DuplicateFrame(frame);
                      },
                      true, {}},
        // The program's writes are numbered from 0: the log-in, the first request, then one
        // acknowledgement per line.
        RetrieveFault{"LostAcknowledgement", [](tSimulatedPanel &p, tTransferDriver &) { p.DropReceivedFrame(3); },
                      true, {}},
        RetrieveFault{"LostClosingLine", [](tSimulatedPanel &p, tTransferDriver &) { p.DropEnds(1); }, true, {}},
        // Each TIMEOUT brings the line again and each answer to it is lost: the line sent
        // again does not start the retries afresh.
        RetrieveFault{"AnAcknowledgementLostEveryTime",
                      [](tSimulatedPanel &p, tTransferDriver &) {
                          for (int write = 3; write < 40; write += 2)
                              p.DropReceivedFrame(write);
                      },
                      false, {}, "Timed out"},
        RetrieveFault{"CorruptedRequestAnsweredCSFAIL",
                      [](tSimulatedPanel &p, tTransferDriver &) { p.CorruptReceivedFrame(1); }, true, {}},
        RetrieveFault{"RepeatedIAmSkipsNothing", [](tSimulatedPanel &p, tTransferDriver &) { p.DuplicateFrame(0); },
                      true, {}},
        RetrieveFault{"ThreeNAKs", [](tSimulatedPanel &p, tTransferDriver &) { p.NakNext(3); }, true, {}},
        RetrieveFault{"FourNAKs", [](tSimulatedPanel &p, tTransferDriver &) { p.NakNext(4); }, false,
                      {"Retry Count Exceeded"}, "Retry Count Exceeded"},
        RetrieveFault{"ALineCorruptedEveryTime",
                      [](tSimulatedPanel &p, tTransferDriver &) {
                          for (int frame = 3; frame < 7; ++frame)
                              p.CorruptFrame(frame);
                      },
                      false, {"Retry Count Exceeded"}, "Retry Count Exceeded"},
        RetrieveFault{"APanelThatFallsSilentInASet",
                      [](tSimulatedPanel &p, tTransferDriver &) {
                          for (int frame = 3; frame < 20; ++frame)
                              p.DropFrame(frame);
                      },
                      false, {}, "Timed out"},
        RetrieveFault{"WrongCodeThenTheRightOne",
                      [](tSimulatedPanel &, tTransferDriver &d) { d.Codes = {"4321", "1234"}; }, true, {}},
        RetrieveFault{"AnotherPanelAnswers",
                      [](tSimulatedPanel &p, tTransferDriver &) { p.SetIdentity(5, QStringLiteral("9A28"), QString()); },
                      false, {"Attempting to send data over network - aborted"},
                      "Attempting to send data over network - aborted"}),
    [](const ::testing::TestParamInfo<RetrieveFault> &pInfo) { return std::string(pInfo.param.name); });

// A panel that answers each TIMEOUT with its last line and never sends the set's END: the
// line sent again is acknowledged but starts no retries afresh, so the retrieve times out
// after three notifications.
TEST_F(Retrieve, ASetWhoseEndNeverComesTimesOutAfterThreeNotifications)
{
    Cfg()->TranferReadTimeout()->SetValueAsInt(200);
    const QString request = Node(3)->ImportRequest(br_Network);
    panel.StoreAnswer(request, QStringList{QStringLiteral("120,BEGIN,3"), QStringLiteral("120,1,a"),
                                           QStringLiteral("120,2,b")});
    tTransferDriver driver(*form);
    form->RcvDeviceData(Node(3), &errors);

    EXPECT_FALSE(driver.Hung);
    EXPECT_EQ(driver.Messages, QStringList{"Timed out"});
    EXPECT_EQ(form->ModalResult(), QDialog::Rejected);
    QStringList notifications;
    for (const QString &record : panel.ReceivedRecords())
        if (record.startsWith(QLatin1String("120,")))
            notifications.append(record.section(u',', 1, 1));
    // Three lines acknowledged, then three times: TIMEOUT, the last line again, its answer.
    EXPECT_EQ(notifications, (QStringList{"REQUEST", "ACK", "ACK", "ACK", "TIMEOUT", "ACK", "TIMEOUT", "ACK",
                                          "TIMEOUT", "ACK"}));
    EXPECT_EQ(form->RcvStrings(), (QStringList{"120,BEGIN,3", "120,1,a", "120,2,b"}));
    EXPECT_EQ(form->CompleteRcvStrings(), QStringList());
    EXPECT_FALSE(connection.fOpen);
}

// A set that keeps sending new lines ends the retrieve once it holds more than any set can
// (twenty lines here, the closing one included).
TEST_F(Retrieve, ASetThatNeverEndsFailsOnceItOutgrowsAnySet)
{
    form->SetSetLineLimit(20);
    QStringList endless{QStringLiteral("120,BEGIN,3")};
    for (int line = 1; line < 100; ++line)
        endless.append(QStringLiteral("120,%1,x").arg(line));
    panel.StoreAnswer(Node(3)->ImportRequest(br_Network), endless);
    tTransferDriver driver(*form);
    form->RcvDeviceData(Node(3), &errors);

    EXPECT_EQ(Texts(errors), QStringList{"Record set too long - transfer aborted"});
    EXPECT_EQ(driver.Messages, QStringList{"Record set too long - transfer aborted"});
    EXPECT_EQ(form->RcvStrings(), endless.mid(0, 19));
    EXPECT_EQ(form->ModalResult(), QDialog::Rejected);
    EXPECT_FALSE(connection.fOpen);
}

// Without a limit of the test's own, the limit is the largest set a node of the definitions
// can hold: a set of that many lines comes whole, a set that goes on past it ends the
// retrieve (at the line rate of a real lead, within a few minutes) and nothing of it is
// read.
TEST_F(Retrieve, ASetThatNeverEndsFailsAtTheLargestSetTheDefinitionsAllow)
{
    const int bound = LargestNodeRecordSet(*Cfg());
    // Every set the fixture's nodes hold fits, and so does a panel full of devices.
    for (tBrelmNode *node : AllNodes())
        for (const tSendSet &set : TFormASCIITransfer::NodeSendSets()) {
            QStringList lines;
            TFormASCIITransfer::ExportSendSet(set, node, lines, &errors);
            EXPECT_LE(lines.size(), bound) << set.Name.toStdString();
        }
    EXPECT_GE(bound, Cfg()->MaxLoopsPerPanel() * 250 * 5) << "eight normal loops of 250 devices named";
    EXPECT_GE(bound, 9999 * 5) << "a tree of as many one-branch blocks as it can hold";
    EXPECT_LE(bound, 60000) << "a set that never ends fails within five minutes, at a line per 5 ms poll";

    // The lines come as fast as the engine takes them.
    connection.fPaced = false;
    const QString request = Node(3)->ImportRequest(br_Network);
    const auto setOf = [](int pLines, bool pEnded) {
        QStringList lines{QStringLiteral("120,BEGIN,3")};
        while (lines.size() < pLines - 1)
            lines.append(QStringLiteral("120,%1,x").arg(lines.size()));
        lines.append(pEnded ? QStringLiteral("120,END,3") : QStringLiteral("120,%1,x").arg(lines.size()));
        return lines;
    };
    {
        const QStringList whole = setOf(bound, true);
        panel.StoreAnswer(request, whole);
        tTransferDriver driver(*form);
        form->RcvDeviceData(Node(3), &errors);
        EXPECT_EQ(form->SetLineLimit(), bound);
        EXPECT_EQ(driver.Messages, QStringList());
        EXPECT_EQ(form->CompleteRcvStrings().mid(0, bound), whole);
        EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
    }
    const QStringList endless = setOf(bound + 100, false);
    panel.StoreAnswer(request, endless);
    tTransferDriver driver(*form);
    form->RcvDeviceData(Node(3), &errors);
    EXPECT_EQ(Texts(errors), QStringList{"Record set too long - transfer aborted"});
    EXPECT_EQ(driver.Messages, QStringList{"Record set too long - transfer aborted"});
    EXPECT_EQ(form->RcvStrings(), endless.mid(0, bound - 1));
    EXPECT_EQ(form->CompleteRcvStrings(), QStringList());
    EXPECT_EQ(form->ModalResult(), QDialog::Rejected);
}

// ---- a panel that starts its set again

// The TIMEOUT notifications a panel was sent about the set of a record.
QStringList TimeOutsAbout(const tSimulatedPanel &pPanel, int pRecord)
{
    QStringList timeOuts;
    for (const QString &record : pPanel.ReceivedRecords())
        if (record.section(u',', 0, 0).toInt() == pRecord && record.section(u',', 1, 1) == QLatin1String("TIMEOUT"))
            timeOuts.append(record);
    return timeOuts;
}

// A panel that answers each TIMEOUT with its set's opening line and then the set again: when
// the set can never come whole, the start again gives the request none of its retries back,
// and the retrieve ends "Timed out" after three notifications, as for a line sent again.
TEST_F(Retrieve, APanelThatStartsItsSetAgainAtEveryTimeOutTimesOut)
{
    const struct {
        const char *name;
        bool ended;         // the set has its END
        QString lostLine;   // a line the line always loses
    } cases[] = {
        {"the END never comes", false, {}},
        {"a line is always lost", true, QStringLiteral("120,2,b")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tCasePanel peer(form, nullptr);
        tSimulatedPanel &panel = peer.Panel;
        Cfg()->TranferReadTimeout()->SetValueAsInt(200);
        QStringList set{QStringLiteral("120,BEGIN,3"), QStringLiteral("120,1,a"), QStringLiteral("120,2,b"),
                        QStringLiteral("120,3,c")};
        if (c.ended)
            set.append(QStringLiteral("120,END,3"));
        panel.StoreAnswer(Node(3)->ImportRequest(br_Network), set);
        panel.RestartOnTimeout(true);
        if (!c.lostLine.isEmpty())
            panel.DropLine(c.lostLine);
        tTransferDriver driver(*form);
        form->RcvDeviceData(Node(3), &errors);

        EXPECT_FALSE(driver.Hung);
        EXPECT_EQ(driver.Messages, QStringList{"Timed out"});
        EXPECT_EQ(form->ModalResult(), QDialog::Rejected);
        EXPECT_EQ(TimeOutsAbout(panel, 120).size(), TFormASCIITransfer::cMaxRetries);
        EXPECT_EQ(form->RcvStrings().count(QStringLiteral("120,BEGIN,3")), TFormASCIITransfer::cMaxRetries + 1)
            << "the panel started the set again at each TIMEOUT";
        EXPECT_EQ(form->CompleteRcvStrings(), QStringList());
        EXPECT_FALSE(peer.Line.fOpen);
    }
}

// A panel that starts a set again a few times and then sends it whole: the retrieve completes
// and the set is read once; the starts it gave up are kept apart as incomplete sets.
TEST_F(Retrieve, ASetStartedAgainAndThenSentWholeIsReadOnce)
{
    const struct {
        const char *name;
        std::function<void(tSimulatedPanel &)> script;
        int timeOuts; // the notifications it took
    } cases[] = {
        {"three starts again on their own",
         [](tSimulatedPanel &p) { p.RestartSetAfter(br_Network, 1, 3); }, 0},
        // The second line after the opening one is lost three times (panel frames: the IAM,
        // then the opening line and two lines each time); the fourth start brings it.
        {"three starts again after a lost line",
         [](tSimulatedPanel &p) {
             p.RestartOnTimeout(true);
             for (const int frame : {3, 6, 9})
                 p.DropFrame(frame);
         },
         3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tCasePanel peer(form, Node(3));
        tSimulatedPanel &panel = peer.Panel;
        const tHeldSets &held = peer.Held;
        Cfg()->TranferReadTimeout()->SetValueAsInt(200);
        c.script(panel);
        tTransferDriver driver(*form);
        form->RcvDeviceData(Node(3), &errors);

        EXPECT_EQ(driver.Messages, QStringList());
        EXPECT_EQ(Texts(errors), QStringList());
        EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
        EXPECT_EQ(form->CompleteRcvStrings(), held.Expected(panel));
        const QString begin = held.Expected(panel).first();
        ASSERT_TRUE(begin.startsWith(QLatin1String("120,BEGIN")));
        EXPECT_EQ(form->RcvStrings().count(begin), 4);
        EXPECT_EQ(TimeOutsAbout(panel, 120).size(), c.timeOuts);
    }
}

// An END of another record, or a second BEGIN of the set followed by the rest of it, belongs
// to no set in hand: the set fails with an entry naming the line, and nothing of it is read,
// so the site keeps what it holds.
TEST_F(Retrieve, AStrayEndOrBeginFailsTheSetAndLeavesTheSite)
{
    QStringList network;
    ASSERT_TRUE(TFormASCIITransfer::ExportSendSet({ssk_Config, br_Network, stf_Client, QString()}, Node(3), network,
                                                  &errors));
    ASSERT_GE(network.size(), 4);
    const QStringList siteBefore = network;
    const struct {
        const char *name;
        QString stray;
        QString failsAt; // the line the entry names
    } cases[] = {
        {"an END of another record", QStringLiteral("80,END,3"), QStringLiteral("80,END,3")},
        // Taken as the set started again until the next line is not the set's first.
        {"a second BEGIN of the set", network.first(), network.at(3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tCasePanel peer(form, Node(3));
        tSimulatedPanel &panel = peer.Panel;
        // The stray line comes after the first two data lines; the rest of the set follows.
        QStringList sent = network;
        sent.insert(3, c.stray);
        panel.StoreAnswer(Node(3)->ImportRequest(br_Network), sent);
        tTransferDriver driver(*form);
        form->RcvDeviceData(Node(3), &errors);

        const QString message = QStringLiteral("Unexpected line in record set - transfer aborted: ") + c.failsAt;
        EXPECT_EQ(Texts(errors), QStringList{message});
        EXPECT_EQ(driver.Messages, QStringList{message});
        EXPECT_EQ(form->ModalResult(), QDialog::Rejected);
        EXPECT_FALSE(form->Completed());
        // The caller reads the sets that came whole: there are none.
        EXPECT_EQ(form->CompleteRcvStrings(), QStringList()) << "nothing of the set is read";
        EXPECT_FALSE(form->RcvSets().empty());
        for (const tReceivedSet &set : form->RcvSets())
            EXPECT_FALSE(set.Complete) << set.Begin.toStdString();
        QStringList after;
        TFormASCIITransfer::ExportSendSet({ssk_Config, br_Network, stf_Client, QString()}, Node(3), after, &errors);
        EXPECT_EQ(after, siteBefore);
        EXPECT_FALSE(peer.Line.fOpen);
    }
}

// The panel asks for more time with WAIT, once for the first line of the set and once inside
// the set: the wait holds the time-out, so no TIMEOUT goes out and nothing is sent again.
TEST_F(Retrieve, AWaitHoldsTheTimeOut)
{
    // Times wide enough that a loaded machine's slow lines stay within the time-out.
    Cfg()->TranferReadTimeout()->SetValueAsInt(500);
    const struct {
        const char *name;
        bool inSet; // asked after the set's opening line came, else in answer to the request
    } cases[] = {{"in answer to the request", false}, {"inside the set", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tCasePanel peer(form, Node(3));
        tSimulatedPanel &panel = peer.Panel;
        const tHeldSets &held = peer.Held;
        const QString request = Node(3)->ImportRequest(br_Network);
        if (c.inSet)
            panel.SendWaitAfterLine(0, 3000);
        else
            panel.SendWaitNext(3000);
        QElapsedTimer sinceWait;
        bool released = false;
        tTransferDriver driver(*form);
        driver.WhileRunning = [&] {
            const bool waited = form->ASCIIExtraInfo().RcvHistory().Lines().filter(QStringLiteral(",WAIT,")).size() > 0;
            if (waited && !sinceWait.isValid())
                sinceWait.start();
            // Well past the 500 ms time-out, within the 3000 ms asked for.
            if (!released && sinceWait.isValid() && sinceWait.elapsed() > 1500) {
                released = true;
                panel.ReleaseDelayed();
            }
        };
        form->RcvDeviceData(Node(3), &errors);

        EXPECT_TRUE(released);
        EXPECT_EQ(driver.Messages, QStringList());
        EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
        EXPECT_EQ(TimeOutsAbout(panel, 120), QStringList());
        EXPECT_EQ(panel.ReceivedRecords().count(request), 1) << "the request went once";
        EXPECT_EQ(form->RetryCount(), 0);
        EXPECT_EQ(form->CompleteRcvStrings(), held.Expected(panel));
        const QStringList history = form->ASCIIExtraInfo().RcvHistory().Lines();
        const qsizetype wait = history.indexOf(QRegularExpression(QStringLiteral("\\d+,WAIT,3000")));
        ASSERT_GE(wait, 0);
        const qsizetype begin = history.indexOf(QRegularExpression(QStringLiteral("120,BEGIN,.*")));
        ASSERT_GE(begin, 0);
        EXPECT_EQ(begin < wait, c.inSet) << history.mid(0, 4).join(u'|').toStdString();
    }
}

// With the reader thread ("Use Threading") the lines are read in that thread and handled in
// the poll: the retrieve is the same.
TEST_F(Retrieve, WithTheReaderThreadTheSameSetsArrive)
{
    SetExpertModes(em_Use_Threading);
    tTransferDriver driver(*form);
    bool threaded = false;
    driver.WhileRunning = [&] {
        const tASCIITransferThread *thread = form->ASCIIExtraInfo().ASCIITransferThread();
        threaded = threaded || (thread && thread->Running());
    };
    form->RcvAllData(Node(3), &errors);
    EXPECT_TRUE(threaded);
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
    EXPECT_EQ(Texts(errors), QStringList());
    EXPECT_EQ(driver.Messages, QStringList());
    EXPECT_EQ(RequestedRecords(), cConfigurationRecords + cFileRecords);
    EXPECT_EQ(form->RcvStrings(), held.Expected(panel));
    EXPECT_EQ(form->RetryCount(), 0);
}

} // namespace
