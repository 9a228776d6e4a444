// Sending a node's whole configuration to the simulated panel in the same process, over a
// connection paced like a line: the records and their order, the version gate, the refusal
// before any configuration record, the log-in, and a table of faults on the line, each of
// which ends in its outcome with no record sent twice as new data and no hang.
#include "common/GifFiles.h"
#include "Comms/BrelmDiskFile.h"
#include "Transfer/TransferDriver.h"

#include <QListWidget>
#include <QProgressBar>

namespace {

class SendAllData : public PanelTransferTest {
protected:
    static QStringList SetIds(const QStringList &pRecords)
    {
        QStringList ids;
        for (const QString &record : pRecords)
            if (record.section(u',', 1, 1) == QLatin1String("BEGIN"))
                ids.append(record.section(u',', 0, 0));
        return ids;
    }
};

TEST_F(SendAllData, SendsTheNodesSetsInOrderEachAcknowledged)
{
    tTransferDriver driver(*form);
    int ticks = -1;
    driver.OnShown = [&] { ticks = form->TimeOut(); };
    form->SendAllData(Node(3), &errors);
    EXPECT_EQ(ticks, 10) << "the 1000 ms time-out counts ten ticks of 100 ms";

    const QStringList expected = ExpectedSend(Node(3), QStringLiteral("9A28"));
    EXPECT_EQ(panel.ReceivedRecords(), expected);
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
    EXPECT_TRUE(form->Completed());
    EXPECT_EQ(Texts(errors), QStringList());
    EXPECT_EQ(driver.Messages, QStringList());
    EXPECT_FALSE(driver.LeftWithDone);
    // The IAM answered the log-in; every other record was acknowledged.
    EXPECT_EQ(panel.FramesMade(), expected.size());
    EXPECT_EQ(form->ASCIIExtraInfo().RcvHistory().Count(), expected.size() - 1);
    EXPECT_EQ(form->RetryCount(), 0);
    // The access code went to the panel, never into the history.
    EXPECT_EQ(History(), Masked(expected));
    EXPECT_FALSE(History().join(u'\n').contains(QStringLiteral("1234")));
    EXPECT_FALSE(connection.fOpen) << "the connection is closed after the transfer";
}

// The transport options of the expert word change how bytes are read, not what is sent: with
// the reader thread the records are still handled in the poll, and with the USB status check
// a read that has not completed is no failure.
class TransportOptions : public SendAllData, public ::testing::WithParamInterface<tExpertMode> {};

TEST_P(TransportOptions, LeaveTheSendAsItIs)
{
    SetExpertModes(GetParam());
    tTransferDriver driver(*form);
    form->SendAllData(Node(3), &errors);
    EXPECT_EQ(panel.ReceivedRecords(), ExpectedSend(Node(3), QStringLiteral("9A28")));
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
    EXPECT_EQ(Texts(errors), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Options, TransportOptions, ::testing::Values(em_Use_Threading, em_Check_USB_Status));

TEST_F(SendAllData, ACancelledLogInShowsNothingAndSendsNothing)
{
    tTransferDriver driver(*form);
    driver.Codes = {QString()};
    form->SendAllData(Node(3), &errors);
    EXPECT_FALSE(driver.WindowShown);
    EXPECT_EQ(form->ModalResult(), QDialog::Rejected);
    EXPECT_TRUE(panel.ReceivedRecords().isEmpty());
}

TEST_F(SendAllData, WithoutAConnectionNoPanelsAreFound)
{
    form->ASCIIExtraInfo().DetachConnection(&connection);
    tTransferDriver driver(*form);
    try {
        form->SendAllData(Node(3), &errors);
        ADD_FAILURE() << "the send started";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No Panels Found"));
    }
    EXPECT_FALSE(driver.WindowShown);
    EXPECT_FALSE(form->Running());
}

// ---- the version gate: the logo needs a version text, the site's text files a version at or
// after "9A28" compared as text.

struct VersionCase {
    const char *version;
    bool logo;
    bool textFiles;
};

class VersionGate : public SendAllData, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionGate, DecidesTheLogoAndTheTextFiles)
{
    const VersionCase &c = GetParam();
    site->LogoData()->AssignFrom(tBrelmDiskFile::RecordLines(0, QStringLiteral("\\Images\\Logo.gif"), GifFiles::Gif(2, 2)));
    panel.SetIdentity(3, QLatin1String(c.version), QString());
    tTransferDriver driver(*form);
    form->SendAllData(Node(3), &errors);
    ASSERT_EQ(form->ModalResult(), QDialog::Accepted);

    const QStringList received = panel.ReceivedRecords();
    const QStringList ids = SetIds(received);
    EXPECT_EQ(ids.contains(QStringLiteral("300")), c.logo);
    EXPECT_EQ(ids.count(QStringLiteral("301")), c.textFiles ? 3 : 0);
    EXPECT_EQ(received, ExpectedSend(Node(3), QLatin1String(c.version)));
    if (c.logo) {
        EXPECT_TRUE(received.contains(QStringLiteral("300,1,\"\\Images\\Logo.gif\"")));
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionGate,
                         ::testing::Values(VersionCase{"", false, false}, VersionCase{"9A27", true, false},
                                           VersionCase{"9A28", true, true}, VersionCase{"9B00", true, true},
                                           VersionCase{"10A00", true, false}),
                         [](const ::testing::TestParamInfo<VersionCase> &pInfo) {
                             return std::string(*pInfo.param.version ? pInfo.param.version : "Empty");
                         });

// ---- refused before any configuration record

TEST_F(SendAllData, AnOversizedLogoRefusesTheWholeSend)
{
    site->LogoOversized()->SetValueAsBool(true);
    tTransferDriver driver(*form);
    form->SendAllData(Node(3), &errors);
    EXPECT_EQ(Texts(errors), QStringList{"Logo Oversized - not sent to panel"});
    EXPECT_EQ(driver.Messages, QStringList{"Errors found - transfer aborted"});
    EXPECT_EQ(panel.ReceivedRecords(), QStringList{TFormASCIITransfer::WhoAreYouRecord(QStringLiteral("1234"))});
    EXPECT_EQ(form->ModalResult(), QDialog::Rejected) << "leaving after a refusal is no success";
    EXPECT_FALSE(connection.fOpen);
}

TEST_F(SendAllData, ARecordThatNoFrameCanCarryRefusesTheWholeSend)
{
    site->SiteNotes()->Add(QStringLiteral("Plant room \u4E2D"));
    tTransferDriver driver(*form);
    form->SendAllData(Node(3), &errors);
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_TRUE(errors.GetError(0)->ErrorText().startsWith(QStringLiteral("Record 301 cannot be sent to the panel")));
    EXPECT_EQ(driver.Messages, QStringList{"Errors found - transfer aborted"});
    EXPECT_EQ(panel.ReceivedRecords().size(), 1);
}

// ---- faults on the line

struct FaultScript {
    const char *name;
    std::function<void(tSimulatedPanel &, tTransferDriver &)> script;
    bool completes;
    QStringList errors;   // the error list afterwards
    QString message;      // what the exception boundary showed, if anything
    int notices = 0;
    QList<bool> logIns{false};
};

void PrintTo(const FaultScript &pScript, std::ostream *pOut)
{
    *pOut << pScript.name;
}

class FaultScripts : public SendAllData, public ::testing::WithParamInterface<FaultScript> {
protected:
    void SetUp() override
    {
        SendAllData::SetUp();
        // Faults that wait for a time-out cost two ticks each.
        Cfg()->TransferTimeout()->SetValueAsInt(200);
    }
};

TEST_P(FaultScripts, EndInTheirOutcomeWithNoRecordSentTwiceAsNewData)
{
    const FaultScript &c = GetParam();
    tTransferDriver driver(*form);
    c.script(panel, driver);
    form->SendAllData(Node(3), &errors);

    EXPECT_FALSE(driver.Hung);
    EXPECT_EQ(form->Completed(), c.completes);
    EXPECT_EQ(form->ModalResult(), c.completes ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(Texts(errors), c.errors);
    EXPECT_EQ(driver.Messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    EXPECT_EQ(driver.Notices, c.notices);
    EXPECT_EQ(driver.LogInRetryShown, c.logIns);
    EXPECT_FALSE(form->Running());
    EXPECT_FALSE(connection.fOpen);

    // What the panel kept is the node's configuration (whole, or as far as it came); every
    // repeat was the same frame again.
    const QStringList configuration = ExpectedSets(Node(3), QStringLiteral("9A28"));
    const QStringList stored = StoredLines(panel);
    if (c.completes)
        EXPECT_EQ(stored, configuration);
    else
        EXPECT_EQ(stored, configuration.mid(0, stored.size()));
    // New data is what the engine sent as new records: after the last log-in, each once.
    const QStringList history = History();
    const QStringList expected = Masked(ExpectedSend(Node(3), QStringLiteral("9A28")));
    if (c.completes)
        EXPECT_EQ(history, expected);
    else
        EXPECT_EQ(history, expected.mid(0, history.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Line, FaultScripts,
    ::testing::Values(
        // Panel frames are numbered from 0: the IAM, then one acknowledgement per record.
        FaultScript{"DroppedAcknowledgement", [](tSimulatedPanel &p, tTransferDriver &) { p.DropFrame(2); }, true, {}, {}},
        FaultScript{"CorruptedAcknowledgement", [](tSimulatedPanel &p, tTransferDriver &) { p.CorruptFrame(3); }, true, {}, {}},
        FaultScript{"CorruptedRecordAnsweredCSFAIL",
                    [](tSimulatedPanel &p, tTransferDriver &) { p.CorruptReceivedFrame(2); }, true, {}, {}},
        FaultScript{"ThreeNAKs", [](tSimulatedPanel &p, tTransferDriver &) { p.NakNext(3); }, true, {}, {}},
        FaultScript{"FourNAKs", [](tSimulatedPanel &p, tTransferDriver &) { p.NakNext(4); }, false,
                    {"Retry Count Exceeded"}, "Retry Count Exceeded"},
        FaultScript{"RepeatedIAmSkipsNothing", [](tSimulatedPanel &p, tTransferDriver &) { p.DuplicateFrame(0); },
                    true, {}, {}},
        FaultScript{"NoAnswerToTheLogInThenTheCodeOnThePanel",
                    [](tSimulatedPanel &p, tTransferDriver &) { p.DropFrame(0); }, true, {}, {}, 1},
        FaultScript{"NoAnswerToTheLogInAbandoned",
                    [](tSimulatedPanel &p, tTransferDriver &d) {
                        p.DropFrame(0);
                        d.ContinueAfterNotice = false;
                    },
                    false, {}, {}, 1},
        FaultScript{"NoAnswerToTheLogInAtAll",
                    [](tSimulatedPanel &p, tTransferDriver &) {
                        for (int frame = 0; frame < 4; ++frame)
                            p.DropFrame(frame);
                    },
                    false, {}, "Timed out", 1},
        FaultScript{"WrongCodeThenTheRightOne",
                    [](tSimulatedPanel &, tTransferDriver &d) { d.Codes = {"4321", "1234"}; }, true, {}, {}, 0,
                    {false, true}},
        FaultScript{"WrongCodeThenCancelled",
                    [](tSimulatedPanel &, tTransferDriver &d) { d.Codes = {"4321", QString()}; }, false, {}, {}, 0,
                    {false, true}},
        FaultScript{"AnotherPanelAnswers",
                    [](tSimulatedPanel &p, tTransferDriver &) { p.SetIdentity(5, QStringLiteral("9A28"), QString()); },
                    false, {"Attempting to send data over network - aborted"},
                    "Attempting to send data over network - aborted"},
        FaultScript{"AnotherPanelAnswersWhereRemotePanelsAreAllowed",
                    [](tSimulatedPanel &p, tTransferDriver &) {
                        p.SetIdentity(5, QStringLiteral("9A28"), QString());
                        SetExpertModes(em_Allow_Cfg_from_remote_panels);
                    },
                    true, {}, {}}),
    [](const ::testing::TestParamInfo<FaultScript> &pInfo) { return std::string(pInfo.param.name); });

// A panel that asks for time with WAIT answers later than the send time-out: the engine
// holds its time-out for the wait, so no record is written again and none twice.
TEST_F(SendAllData, AWaitHoldsTheTimeOutSoNothingIsSentAgain)
{
    Cfg()->TransferTimeout()->SetValueAsInt(200); // two ticks
    panel.SendWaitNext(1000);                     // ten ticks
    tTransferDriver driver(*form);
    int longest = 0;
    bool gauge = false;
    driver.WhileRunning = [&] {
        // The acknowledgement comes three ticks into the wait, after the send time-out
        // would have run out.
        gauge = gauge || form->GaugeWait()->isVisible();
        longest = std::max(longest, form->TimeOut());
        if (longest >= 10 && form->TimeOut() <= 7)
            panel.ReleaseDelayed();
    };
    form->SendAllData(Node(3), &errors);

    EXPECT_TRUE(gauge) << "the wait is shown";
    EXPECT_EQ(longest, 10);
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
    EXPECT_EQ(Texts(errors), QStringList());
    EXPECT_EQ(driver.Messages, QStringList());
    EXPECT_EQ(form->RetryCount(), 0);
    EXPECT_EQ(panel.ReceivedRecords(), ExpectedSend(Node(3), QStringLiteral("9A28")))
        << "each record once: none written again";
}

TEST_F(SendAllData, AWrongCodeRestartsTheSameSendWithTheNewCode)
{
    tTransferDriver driver(*form);
    driver.Codes = {"4321", "1234"};
    form->SendAllData(Node(3), &errors);
    const QStringList received = panel.ReceivedRecords();
    ASSERT_GE(received.size(), 2);
    EXPECT_EQ(received.mid(0, 2), (QStringList{TFormASCIITransfer::WhoAreYouRecord(QStringLiteral("4321")),
                                               TFormASCIITransfer::WhoAreYouRecord(QStringLiteral("1234"))}));
    EXPECT_EQ(received.mid(1), ExpectedSend(Node(3), QStringLiteral("9A28")));
}

TEST_F(SendAllData, AbortStopsTheTransferAndLeavingIsNoSuccess)
{
    // The panel answers the log-in and then nothing: the send waits for its first record.
    Cfg()->TransferTimeout()->SetValueAsInt(30000);
    for (int frame = 1; frame < 5; ++frame)
        panel.DropFrame(frame);
    tTransferDriver driver(*form);
    bool checkedDisabled = false;
    driver.WhileRunning = [&] {
        if (form->ButtonCheckForDevices()->isEnabled() || !form->ButtonAbort()->isEnabled())
            return;
        checkedDisabled = true; // no device check while the connection is in use
        form->ButtonAbort()->click();
    };
    form->SendAllData(Node(3), &errors);
    EXPECT_TRUE(checkedDisabled);
    EXPECT_EQ(driver.Messages, QStringList{"Transfer Aborted by user"});
    EXPECT_TRUE(driver.LeftWithDone);
    EXPECT_EQ(form->ModalResult(), QDialog::Rejected);
    EXPECT_EQ(Texts(errors), QStringList());
    EXPECT_FALSE(connection.fOpen);
    EXPECT_TRUE(form->ButtonCheckForDevices()->isEnabled());
}

TEST_F(SendAllData, AConnectionThatDoesNotOpenFailsAtOnce)
{
    connection.fOpenable = false;
    tTransferDriver driver(*form);
    try {
        form->SendAllData(Node(3), &errors);
        ADD_FAILURE() << "the send started";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Who Are You Request Failed - General Failure"));
    }
    EXPECT_EQ(Texts(errors), QStringList{"Who Are You Request Failed - General Failure"});
    EXPECT_FALSE(driver.WindowShown);
    EXPECT_FALSE(form->Running());
}

TEST_F(SendAllData, AFailedLogInWriteIsRetriedByTheTimeOut)
{
    // Access denied on the first writes: the failure is counted and the armed time-out writes
    // the log-in again, until the write goes through.
    Cfg()->TransferTimeout()->SetValueAsInt(100);
    connection.fWriteFailure = WinCode::AccessDenied;
    tTransferDriver driver(*form);
    driver.WhileRunning = [&] { connection.fWriteFailure = 0; };
    form->SendAllData(Node(3), &errors);
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
    EXPECT_EQ(driver.Notices, 1) << "the unanswered log-in brings the notice first";
    EXPECT_EQ(StoredLines(panel), ExpectedSets(Node(3), QStringLiteral("9A28")));
}

} // namespace
