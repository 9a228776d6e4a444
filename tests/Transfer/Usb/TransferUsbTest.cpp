// The transfer engine over the real libusb code path, against the simulated panel behind the
// fake USB bus: every node of the fixture site sent in turn, the panel's lines read back into
// an empty site, every node retrieved from a panel that holds the fixture's sets and read into
// an empty site, a log retrieved into a node's reports, the USB-serial lead chosen as the
// connection, and a panel unplugged halfway.
#include "common/GifFiles.h"
#include "Comms/BrelmDiskFile.h"
#include "Transfer/TransferDriver.h"
#include "Comms/USBPanel.h"
#include "Comms/Usb/FakeUsbBus.h"
#include "Comms/WinCodes.h"
#include "Platform/RadioGroup.h"

namespace {

// Each test plugs a device into the fake bus, runs one of the form's transfers with a
// tTransferDriver alive beside it, then compares the panel's records, the error list and the
// driver's messages with what the site should give. Form, error list and site come from the base
// fixture. Because the bus is a fixture member, it exists before SetUp runs and is destroyed only
// after TearDown, whatever a test body leaves open.
class TransferOverUsb : public TransferTest {
protected:
    // Made before the transfer window's transport starts libusb, freed after it.
    tFakeUsbBus bus;
};

TEST_F(TransferOverUsb, SendsEveryNodeAndThePanelsLinesGiveTheSameSite)
{
    tFakeUsbDevice &device = bus.Plug();
    tSimulatedPanel &panel = device.Panel();
    panel.SetAccessCode(QStringLiteral("1234"));
    for (int i = 0; i < Nodes()->NodeCount(); ++i) {
        tBrelmNode *node = Nodes()->GetNode(i);
        SCOPED_TRACE(node->Name()->Value().toStdString());
        // One simulated panel plays every node in turn by taking over its address. The version
        // text given here has to match the one passed to ExpectedSend below.
        panel.SetIdentity(node->ID(), QStringLiteral("9A28"), QString());
        // The panel's records and frame count run on over the whole loop, so both are noted here
        // and only this node's share is compared.
        const qsizetype before = panel.ReceivedRecords().size();
        const int framesBefore = panel.FramesMade();
        tTransferDriver driver(*form);
        form->SendAllData(node, &errors);

        const QStringList expected = ExpectedSend(node, QStringLiteral("9A28"));
        EXPECT_EQ(panel.ReceivedRecords().mid(before), expected);
        EXPECT_EQ(panel.FramesMade() - framesBefore, expected.size()) << "one answer to each record";
        EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
        EXPECT_EQ(Texts(errors), QStringList());
        EXPECT_EQ(driver.Messages, QStringList());
        EXPECT_EQ(form->RetryCount(), 0);
    }

    // By now the one panel has been sent every node, so its stored lines are those of the whole
    // site.
    ExpectReadBackEqual(StoredLines(panel), AllNodes());
}

TEST_F(TransferOverUsb, EveryNodeRetrievedAndReadIntoAnEmptySiteGivesTheSameSite)
{
    // The logo is a 2 by 2 picture, 35 bytes without padding. It is set before the sets are held,
    // so that the panel's sets and the final comparison come from the same site.
    site->LogoData()->AssignFrom(tBrelmDiskFile::RecordLines(0, QStringLiteral("\\Images\\Logo.gif"), GifFiles::Gif(2, 2)));
    tFakeUsbDevice &device = bus.Plug();
    tSimulatedPanel &panel = device.Panel();
    panel.SetAccessCode(QStringLiteral("1234"));
    tHeldSets held;
    // The sets of all nodes are held before the first retrieve, so each retrieve also has to pick
    // out its own node's sets among the others.
    for (int i = 0; i < Nodes()->NodeCount(); ++i)
        held.Hold(panel, Nodes()->GetNode(i));

    QStringList received;
    for (int i = 0; i < Nodes()->NodeCount(); ++i) {
        tBrelmNode *node = Nodes()->GetNode(i);
        SCOPED_TRACE(node->Name()->Value().toStdString());
        panel.SetIdentity(node->ID(), QStringLiteral("9A28"), QString());
        tTransferDriver driver(*form);
        form->RcvAllData(node, &errors);
        EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
        EXPECT_EQ(Texts(errors), QStringList());
        EXPECT_EQ(driver.Messages, QStringList());
        EXPECT_EQ(form->RetryCount(), 0);
        // Gathered node by node, since the comparisons after the loop are for all nodes together.
        // A line accepted twice would make the list longer than expected.
        received += form->RcvStrings();
    }
    EXPECT_EQ(received, held.Expected(panel)) << "each line accepted once";

    ExpectReadBackEqual(received, AllNodes());
}

TEST_F(TransferOverUsb, ALogRetrieveFillsTheNodesReport)
{
    tBrelmNode *node = Node(3);
    tLogReports *reports = node->LogReportsCfgFile()->LogReports();
    ASSERT_GT(reports->ReportCount(), 0);
    tLogReport *report = reports->GetLogReport(0);
    QStringList requests;
    report->BuildRequestList(requests, QStringLiteral(",REQUEST,3"));
    ASSERT_FALSE(requests.isEmpty());
    // The set number is the text before the first comma of a request; the log's lines must begin
    // with it to be imported under that number below.
    const int id = requests.first().section(u',', 0, 0).toInt();
    const QStringList log{QStringLiteral("%1,BEGIN,3").arg(id), QStringLiteral("%1,1,\"Fire\",\"Zone 1\"").arg(id),
                          QStringLiteral("%1,2,\"Reset\",\"Panel\"").arg(id), QStringLiteral("%1,END,3").arg(id)};
    tFakeUsbDevice &device = bus.Plug();
    tSimulatedPanel &panel = device.Panel();
    panel.SetIdentity(3, QStringLiteral("9A28"), QStringLiteral("1"));
    // Each requested number is answered with the same four lines, all of which carry the first
    // request's number.
    for (const QString &request : requests)
        panel.StoreRecordSet(request.section(u',', 0, 0).toInt(), log);

    tTransferDriver driver(*form);
    form->RcvLogFile(node, report, &errors);
    EXPECT_EQ(form->ModalResult(), QDialog::Accepted);
    EXPECT_EQ(Texts(errors), QStringList());
    EXPECT_EQ(tHeldSets::Requests(panel), requests);
    // Further requests would bring the same log again, so only the first four lines are compared.
    // The assertion also guarantees that the import below starts on the BEGIN line at index 0.
    ASSERT_EQ(form->RcvStrings().mid(0, log.size()), log);

    // The node's reports take what came: the report that asked for it shows it.
    int index = 0;
    tErrorList importErrors;
    EXPECT_TRUE(node->ImportLogFile(id, form->RcvStrings(), index, &importErrors, nullptr));
    EXPECT_EQ(report->Log(), log);
    EXPECT_EQ(Texts(importErrors), QStringList());
}

TEST_F(TransferOverUsb, WithTheLeadChosenTheLogInCannotBeSent)
{
    tFakeDeviceSetup lead;
    lead.fVendorID = 0x0403;
    lead.fProductID = 0xDBC0;
    lead.fOutEndpoint = 0x02;
    lead.fManufacturer = QStringLiteral("Drovik");
    lead.fProduct = QStringLiteral("USB HS Serial Connector");
    lead.fSerialNumber = QStringLiteral("QX000001");
    bus.Plug(lead);
    TFormDongleInterface dongle; // after the bus: the lead library starts libusb
    ASSERT_TRUE(dongle.USBPanel()->DLLIsLoaded());
    form->SetLead(dongle.USBPanel());

    tTransferDriver driver(*form);
    // Caught by hand so that the message can be checked and the clean-up at the end still runs.
    // ADD_FAILURE reports a send that returns normally without leaving the test.
    try {
        form->SendAllData(Node(3), &errors);
        ADD_FAILURE() << "the send started";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Send Failed - Invalid Handle"));
    }
    // The list shows the lead under a name of its own, not the product text in its descriptor,
    // which ends in "Connector".
    EXPECT_EQ(form->RadioGroupDevices()->Items(), QStringList{"USB HS Serial Interface"});
    EXPECT_EQ(Texts(errors), QStringList{"Send Failed - Invalid Handle"});
    EXPECT_FALSE(driver.WindowShown);
    EXPECT_FALSE(form->Running());
    // The form outlives the local dongle, so the lead is taken from it before the dongle is
    // destroyed.
    form->SetLead(nullptr);
    dongle.USBPanel()->Close_USB();
}

TEST_F(TransferOverUsb, APanelUnpluggedHalfwayEndsTheTransfer)
{
    tFakeUsbDevice &device = bus.Plug();
    tSimulatedPanel &panel = device.Panel();
    panel.SetIdentity(3, QStringLiteral("9A28"), QStringLiteral("1"));
    // The answer to the third record never comes: the engine waits for it when the panel goes.
    panel.DropFrame(3);
    tTransferDriver driver(*form);
    bool unplugged = false;
    driver.WhileRunning = [&] {
        // The callback may run again after the unplugging, when the count is still at least 4; the
        // flag keeps the device from being unplugged twice.
        if (!unplugged && panel.ReceivedRecords().size() >= 4) {
            unplugged = true;
            bus.Unplug(device);
        }
    };
    form->SendAllData(Node(3), &errors);

    ASSERT_TRUE(unplugged);
    EXPECT_FALSE(driver.Hung);
    EXPECT_FALSE(form->Completed());
    EXPECT_EQ(form->ModalResult(), QDialog::Rejected);
    ASSERT_EQ(errors.Count(), 1);
    const QString failure = errors.GetError(0)->ErrorText();
    // Either text is right: it depends on whether a read or a write meets the missing device
    // first.
    EXPECT_TRUE(failure == QLatin1String("Rcv Failed - Bad Command") || failure == QLatin1String("Send Failed - Bad Command"))
        << failure.toStdString();
    EXPECT_EQ(driver.Messages, QStringList{failure});
    const QStringList configuration = ExpectedSets(Node(3), QStringLiteral("9A28"));
    // The panel is still read after its device has left the bus, so Unplug must not destroy it.
    const QStringList stored = StoredLines(panel);
    // How much arrived is left open, but it must be an unbroken beginning of the configuration: a
    // skipped, repeated or surplus line fails.
    EXPECT_EQ(stored, configuration.mid(0, stored.size()));
}

} // namespace
