// The USB bulk connection through the real libusb code path, against fake panels on a fake
// bus: enumeration and naming, open, frames both ways, unplugging, and the USB-serial lead.
#include "Comms/ASCIIExtraInfo.h"
#include "Comms/USBBulkTransfer.h"
#include "Comms/USBPanel.h"
#include "Comms/Usb/FakeUsbBus.h"
#include "Comms/WinCodes.h"
#include "Platform/KovError.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Drives a transport by plugging fake devices into a bus, having the transport enumerate them, and
// comparing the records and failure codes that come back. Tests that carry frames keep one order:
// plug in, CheckForDevices, SetActivePortIndex, Start, send, then PollUntil, which calls Execute
// until the expected result is there. The UsbBulk fixture holds the bus, the transport and the
// lists its callbacks fill. UsbLead builds on the fixture for the lead, which sits at the index
// behind the last bulk port.
QStringList Names(tUSBBulkTransferList &pList)
{
    QStringList names;
    for (int i = 0; i < pList.NoDevices(); ++i)
        names.append(pList.GetEntry(i)->Name());
    return names;
}

// Polls until pDone holds; the bound only keeps a broken build from hanging.
bool PollUntil(tASCIIExtraInfo &pTransport, const std::function<bool()> &pDone)
{
    // The steady clock does not jump when the system time is set, so the ten seconds are real
    // waiting time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pDone()) {
        // The time is looked at only after pDone has failed, so a result from the last round still
        // counts.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // A condition that already holds on entry returns true without a single Execute. The
        // threaded test polls through here as well.
        pTransport.Execute();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Whatever is not passed keeps the tFakeDeviceSetup defaults: bulk pair on interface 0, endpoints
// 0x81 and 0x01, 64-byte packets.
tFakeDeviceSetup Panel(int pPort, quint16 pVendorID = 0x283D, quint16 pProductID = 0x1234)
{
    tFakeDeviceSetup setup;
    setup.fPort = pPort;
    setup.fVendorID = pVendorID;
    setup.fProductID = pProductID;
    return setup;
}

class UsbBulk : public ::testing::Test {
protected:
    UsbBulk()
    {
        // A record with a bad checksum fails whichever test received it, so the tests compare only
        // the record texts.
        fTransport.SetOnRcvRec([this](const QString &pRec, tASCIIXIRxObject *pStatus) {
            fRecords.append(pRec);
            EXPECT_TRUE(pStatus->ChecksumOK()) << pRec.toStdString();
        });
        fTransport.SetOnRcvFail([this](quint32 pCode) { fRcvFailures.append(pCode); });
        fTransport.SetOnSendFail([this](quint32 pCode) { fSendFailures.append(pCode); });
    }

    // Declared first: the fake bus exists before libusb starts and outlives it.
    tFakeUsbBus fBus;
    tASCIIExtraInfo fTransport;
    QStringList fRecords;
    QList<quint32> fRcvFailures;
    QList<quint32> fSendFailures;
};

TEST_F(UsbBulk, AcceptsOnlyPanelsAndNamesThemInBusOrder)
{
    // Port 2 is plugged in before port 1, so a list in plugging order would give the names the
    // wrong way round.
    fBus.Plug(Panel(2));
    fBus.Plug(Panel(1, 0x8765, 0x1234)); // the development identifiers
    // This device and the next each match a panel in one identifier only: the product here, the
    // vendor there. Accepting either half alone would raise the count above 2.
    fBus.Plug(Panel(3, 0x1366, 0x1234));
    fBus.Plug(Panel(4, 0x283D, 0x9999));
    EXPECT_EQ(fTransport.CheckForDevices(), 2);
    tUSBBulkTransferList &list = fTransport.USBBulkTransferList();
    EXPECT_EQ(Names(list), QStringList({"USB Port 1", "USB Port 2"}));
    EXPECT_EQ(list.GetEntry(0)->DeviceName(), QStringLiteral("usb:1-1"));
    EXPECT_EQ(list.GetEntry(1)->DeviceName(), QStringLiteral("usb:1-2"));
    EXPECT_EQ(fTransport.GetConnectionName(1), QStringLiteral("USB Port 2"));
    // The look-up goes by the device name with the bus path, not by the name shown to the user.
    EXPECT_EQ(list.GetEntryByName(QStringLiteral("usb:1-2")), list.GetEntry(1));

    // This list takes 283D:1234 only, so the device on port 1 drops out and the one on port 2
    // becomes entry 0.
    tUSBBulkTransferList mainOnly; // without AllowDev
    EXPECT_EQ(mainOnly.CheckInfo(), 1);
    EXPECT_EQ(mainOnly.GetEntry(0)->DeviceName(), QStringLiteral("usb:1-2"));
}

TEST_F(UsbBulk, NamesStayWithTheirPanelsAcrossPlugging)
{
    tFakeUsbDevice &first = fBus.Plug(Panel(1));
    fBus.Plug(Panel(2));
    // The reference is kept through the whole test; each CheckInfo brings the same list up to
    // date.
    tUSBBulkTransferList &list = fTransport.USBBulkTransferList();
    EXPECT_EQ(list.CheckInfo(), 2);
    EXPECT_EQ(Names(list), QStringList({"USB Port 1", "USB Port 2"}));

    fBus.Unplug(first);
    EXPECT_EQ(list.CheckInfo(), 1);
    // The remaining panel moves from entry 1 to entry 0 but stays "USB Port 2", so a name must not
    // be worked out from the list position.
    EXPECT_EQ(Names(list), QStringList({"USB Port 2"}));
    EXPECT_EQ(list.GetEntry(0)->DeviceName(), QStringLiteral("usb:1-2"));

    tFakeUsbDevice &third = fBus.Plug(Panel(3));
    EXPECT_EQ(list.CheckInfo(), 2);
    // The device on hub port 3 takes the freed name "USB Port 1" and goes behind the entry already
    // there. The number in a name is therefore neither the hub port nor the index.
    EXPECT_EQ(Names(list), QStringList({"USB Port 2", "USB Port 1"}));

    fBus.Unplug(third);
    EXPECT_EQ(list.CheckInfo(), 1);
}

TEST_F(UsbBulk, EmptyBusGivesNoConnections)
{
    EXPECT_EQ(fTransport.CheckForDevices(), 0);
    // With no bulk ports, index 0 is already the place behind the last one, and that place answers
    // with the lead's name although this test sets no lead.
    EXPECT_EQ(fTransport.GetConnectionName(0), QStringLiteral("USB HS Serial Interface"));
    // Index -1 means no connection and is accepted without an exception.
    fTransport.SetActivePortIndex(-1);
    EXPECT_EQ(fTransport.ActivePort(), nullptr);
}

// The bulk pair is found in the configuration descriptor: here on interface 1, behind an
// interrupt endpoint, with 96-byte packets (whole packets up to the frame limit: 2016).
TEST_F(UsbBulk, LogsInAndRetrievesASetOverTheBulkEndpoints)
{
    // Interface, endpoints and packet size all differ from the defaults, so code that assumed
    // fixed values would fail here. With 96-byte packets the transfer size is 21 * 96 = 2016.
    tFakeDeviceSetup setup = Panel(1);
    setup.fBulkInterface = 1;
    setup.fInEndpoint = 0x82;
    setup.fOutEndpoint = 0x03;
    setup.fPacketSize = 96;
    tFakeUsbDevice &device = fBus.Plug(setup);
    // The third record is 1507 characters long, more than fifteen 96-byte packets, and must still
    // arrive as one record.
    const QStringList set{"80,BEGIN,3", "80,1,2,3,4", QStringLiteral("80,2,\"%1\"").arg(QString(1500, u'n')),
                          "80,END,3"};
    device.Panel().SetIdentity(3, QStringLiteral("9A28"), QStringLiteral("1"));
    device.Panel().StoreRecordSet(80, set);

    ASSERT_EQ(fTransport.CheckForDevices(), 1);
    fTransport.SetActivePortIndex(0);
    ASSERT_TRUE(fTransport.Start());
    // The cast holds because the only connection found is a bulk port.
    auto *port = static_cast<tUSBBulkTransfer *>(fTransport.ActivePort());
    EXPECT_TRUE(port->IsOpen());
    EXPECT_EQ(device.Claimed(), std::vector<int>{1});
    EXPECT_EQ(port->ReadMaxTransferSize(), 2016);
    EXPECT_EQ(port->WriteMaxTransferSize(), 2016);

    ASSERT_TRUE(fTransport.SendString(QStringLiteral("200,WHORU,0,1234,1,0,0,5")));
    ASSERT_TRUE(PollUntil(fTransport, [&] { return !fRecords.isEmpty(); }));
    EXPECT_EQ(fRecords, QStringList{"200,IAM,3,9A28,1"});
    EXPECT_EQ(device.Panel().ReceivedRecords(), QStringList{"200,WHORU,0,1234,1,0,0,5"});

    // The login answer is removed so that the list can be compared with the whole set afterwards.
    fRecords.clear();
    ASSERT_TRUE(fTransport.SendString(QStringLiteral("80,REQUEST,3")));
    // Counts the records already answered. One Execute may deliver several, so the inner loop
    // catches up and sends exactly one ACK for each.
    int acknowledged = 0;
    ASSERT_TRUE(PollUntil(fTransport, [&] {
        while (acknowledged < fRecords.size()) {
            ++acknowledged;
            fTransport.SendNotification(QStringLiteral("ACK"));
            fTransport.CurrentSendStatus()->SetRetryCount(0);
        }
        return fRecords.endsWith(QStringLiteral("80,END,3"));
    }));
    // Polling ended on the last record; this comparison also shows that none was lost, repeated or
    // out of order.
    EXPECT_EQ(fRecords, set);
    EXPECT_TRUE(fRcvFailures.isEmpty());
    EXPECT_TRUE(fSendFailures.isEmpty());
    // A bulk read whose buffer is not a multiple of the packet size can end in an overflow, so
    // every read must ask for whole packets.
    for (int length : device.InLengths())
        EXPECT_EQ(length, 2016);

    fTransport.Stop();
    EXPECT_FALSE(port->IsOpen());
}

// A read that has not completed says so without blocking: pending, then incomplete, or with
// the wait option the time-out code.
TEST_F(UsbBulk, AReadWithNothingToReadDoesNotBlock)
{
    fBus.Plug(Panel(1));
    tUSBBulkTransferList &list = fTransport.USBBulkTransferList();
    ASSERT_EQ(list.CheckInfo(), 1);
    tUSBBulkTransfer *port = list.GetEntry(0);
    ASSERT_TRUE(port->Open());
    // The order of the three reads matters. Without the wait option the first call starts a read
    // and reports it pending, and the second finds it still unfinished. With the option on, the
    // third waits and times out.
    port->SetUseWaitForSingleObject(false);
    quint8 value = 0;
    EXPECT_FALSE(port->GetByte(value));
    EXPECT_EQ(port->ByteReadError(), WinCode::IoPending);
    EXPECT_FALSE(port->GetByte(value));
    EXPECT_EQ(port->ByteReadError(), WinCode::IoIncomplete);
    port->SetUseWaitForSingleObject(true);
    EXPECT_FALSE(port->GetByte(value));
    EXPECT_EQ(port->ByteReadError(), WinCode::WaitTimeout);
    port->Close();
    // Reading after Close fails as an ordinary false result.
    EXPECT_FALSE(port->GetByte(value));
}

TEST_F(UsbBulk, UnpluggedPanelIsReportedAndKeptUntilClosed)
{
    tFakeUsbDevice &device = fBus.Plug(Panel(1));
    ASSERT_EQ(fTransport.CheckForDevices(), 1);
    fTransport.SetActivePortIndex(0);
    ASSERT_TRUE(fTransport.Start());
    tPanelConnection *port = fTransport.ActivePort();

    fBus.Unplug(device);
    // Nothing has been sent yet, so the failure comes from the receiving side alone.
    ASSERT_TRUE(PollUntil(fTransport, [&] { return !fRcvFailures.isEmpty(); }));
    EXPECT_EQ(fRcvFailures.first(), WinCode::BadCommand);
    EXPECT_FALSE(fTransport.SendString(QStringLiteral("1,BEGIN,1")));
    EXPECT_EQ(fTransport.CurrentSendStatus()->Status(), WinCode::BadCommand);
    // The failed send is reported once, with the same code the reader got.
    EXPECT_EQ(fSendFailures, QList<quint32>{WinCode::BadCommand});

    // A device check while the connection is open leaves it in place.
    EXPECT_EQ(fTransport.CheckForDevices(), 1);
    EXPECT_EQ(fTransport.ActivePort(), port);
    EXPECT_EQ(fTransport.ActivePortIndex(), 0);

    // Only after Stop may the next check drop the port, which also sets the active index back to
    // -1.
    fTransport.Stop();
    EXPECT_EQ(fTransport.CheckForDevices(), 0);
    EXPECT_EQ(fTransport.ActivePort(), nullptr);
    EXPECT_EQ(fTransport.ActivePortIndex(), -1);
    EXPECT_TRUE(fTransport.Start()); // nothing to open
    EXPECT_FALSE(fTransport.SendString(QStringLiteral("1,BEGIN,1")));
    // InvalidHandle means there is no port at all, unlike BadCommand above for a port whose device
    // has gone.
    EXPECT_EQ(fTransport.CurrentSendStatus()->Status(), WinCode::InvalidHandle);
}

TEST_F(UsbBulk, AShortWriteIsAFailure)
{
    tFakeUsbDevice &device = fBus.Plug(Panel(1));
    device.SetShortWrites(true);
    ASSERT_EQ(fTransport.CheckForDevices(), 1);
    fTransport.SetActivePortIndex(0);
    ASSERT_TRUE(fTransport.Start());
    EXPECT_FALSE(fTransport.SendString(QStringLiteral("12,BEGIN,1")));
    const tASCIIXITxObject *status = fTransport.CurrentSendStatus();
    EXPECT_EQ(status->Status(), WinCode::GeneralFailure);
    // "12,BEGIN,1" has 10 characters and its frame adds 7 bytes, so 17 are to be sent. The fake
    // device confirms one fewer, 16, and the send must not pass as complete.
    EXPECT_EQ(status->BytesToSend(), 17u);
    EXPECT_EQ(status->BytesSent(), 16u);
    EXPECT_EQ(fSendFailures, QList<quint32>{WinCode::GeneralFailure});
    fTransport.Stop();
}

TEST_F(UsbBulk, ReaderThreadCarriesFramesOverUsb)
{
    tFakeUsbDevice &device = fBus.Plug(Panel(1));
    device.Panel().SetIdentity(7, QStringLiteral("9B01"), QStringLiteral("0"));
    ASSERT_EQ(fTransport.CheckForDevices(), 1);
    fTransport.SetActivePortIndex(0);
    // The mode is chosen before Start, while no connection is running.
    fTransport.SetUseThreading(true);
    ASSERT_TRUE(fTransport.Start());
    ASSERT_TRUE(fTransport.SendString(QStringLiteral("200,WHORU,0,1,1,0,0,5")));
    ASSERT_TRUE(PollUntil(fTransport, [&] { return !fRecords.isEmpty(); }));
    EXPECT_EQ(fRecords, QStringList{"200,IAM,7,9B01,0"});
    fTransport.Stop();
}

// ---- the USB-serial lead ----

class UsbLead : public UsbBulk {
protected:
    // The library name is one setting for the whole process. Without putting it back, the tests
    // that follow would look for the missing library too.
    ~UsbLead() override { TUSBPanel::SetLibraryFileName(fLibrary); }
    const QString fLibrary = TUSBPanel::LibraryFileName();
};

TEST_F(UsbLead, WithoutItsLibraryTheLeadIsNeverFound)
{
    fBus.Plug(Panel(1));
    // Set before the dongle is built, so that its panel looks for a library that does not exist.
    TUSBPanel::SetLibraryFileName(QStringLiteral("libno-such-ftdi.so.9"));
    TFormDongleInterface dongle;
    TUSBPanel *lead = dongle.USBPanel();
    fTransport.SetLead(lead);
    EXPECT_FALSE(lead->DLLIsLoaded());
    EXPECT_EQ(fTransport.CheckForDevices(), 1);
    // The name at the lead's index is given even when no lead was found; only choosing that index
    // fails.
    EXPECT_EQ(fTransport.GetConnectionName(1), QStringLiteral("USB HS Serial Interface"));
    // A try block instead of EXPECT_THROW, so that the message can be checked as well. ADD_FAILURE
    // is reached only if nothing was thrown.
    try {
        fTransport.SetActivePortIndex(1);
        ADD_FAILURE() << "the lead was chosen";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Connection index out of bounds"));
    }
    EXPECT_EQ(fTransport.ActivePort(), nullptr);

    // Every lead operation does nothing, whatever its error style.
    lead->SetErrorStyle(esThrowErrors);
    lead->Open_USB();
    EXPECT_FALSE(lead->Open());
    EXPECT_EQ(lead->GetFTDeviceCount(), 0);
    EXPECT_EQ(lead->GetFTDeviceDescription(0), QString());
    lead->SetText(QStringLiteral("abc"));
    EXPECT_EQ(lead->Text(), QString());
    lead->Purge(3);
    // Twice the number of ticks between device checks, so that a periodic check falls within the
    // loop.
    for (int tick = 0; tick < 2 * TUSBPanel::cDeviceCheckTicks; ++tick)
        lead->TimerTick();
    EXPECT_FALSE(lead->Open());
}

TEST_F(UsbLead, TheLeadIsFoundBySerialNumberAndCarriesNoFrames)
{
    fBus.Plug(Panel(1));
    // The two leads share identifiers and texts and differ only in port and serial number, so the
    // serial number alone tells them apart.
    auto lead = [](int pPort, const char *pSerial) {
        tFakeDeviceSetup setup = Panel(pPort, 0x0403, 0xDBC0);
        setup.fInEndpoint = 0x81;
        setup.fOutEndpoint = 0x02;
        setup.fManufacturer = QStringLiteral("Drovik");
        setup.fProduct = QStringLiteral("USB HS Serial Connector");
        setup.fSerialNumber = QString::fromLatin1(pSerial);
        return setup;
    };
    fBus.Plug(lead(4, "QX000002"));
    // The lead that is wanted comes second and on the higher port; taking the first one found
    // would give QX000002.
    fBus.Plug(lead(5, "QX000001"));
    TFormDongleInterface dongle; // after the bus: the lead library starts libusb
    TUSBPanel *panel = dongle.USBPanel();
    ASSERT_TRUE(panel->DLLIsLoaded());
    fTransport.SetLead(panel);

    // One bulk panel plus the lead. The two lead devices count as one connection here, while
    // DetectedDeviceCount below gives both.
    EXPECT_EQ(fTransport.CheckForDevices(), 2);
    EXPECT_FALSE(panel->Open()); // looked for, then closed again
    EXPECT_EQ(fTransport.GetConnectionName(1), QStringLiteral("USB HS Serial Interface"));

    // Index 1 is the place behind the single bulk port. Choosing it opens the lead, but ActivePort
    // stays null because the lead is no bulk port, and so a send ends with InvalidHandle.
    fTransport.SetActivePortIndex(1);
    EXPECT_TRUE(panel->Open());
    EXPECT_EQ(panel->SerialNo(), QStringLiteral("QX000001"));
    EXPECT_EQ(panel->Description(), QStringLiteral("USB HS Serial Connector"));
    EXPECT_EQ(panel->DetectedDeviceCount(), 2);
    EXPECT_EQ(fTransport.ActivePort(), nullptr);
    EXPECT_TRUE(fTransport.Start());
    EXPECT_FALSE(fTransport.SendString(QStringLiteral("1,BEGIN,1")));
    EXPECT_EQ(fSendFailures, QList<quint32>{WinCode::InvalidHandle});
    panel->TimerTick(); // a poll of the open lead reads its (empty) queue
    EXPECT_TRUE(panel->Open());
    panel->Close_USB();
}

// Each failure reason is reported once until the next open.
TEST_F(UsbLead, AFailureIsReportedOncePerOpen)
{
    fBus.Plug(Panel(1));
    TUSBPanel lead; // the library's own defaults: no such device on this bus
    QStringList errors;
    lead.SetOnErr([&](TUSBPanel *, int pErrNo, const QString &pText, bool &pHandled) {
        errors.append(QStringLiteral("%1 %2").arg(pErrNo).arg(pText));
        // Marking the error as handled keeps it from being thrown.
        pHandled = true;
    });
    lead.SetOpenMethod(omByDevice);
    lead.SetDeviceNo(3);
    lead.Open_USB();
    EXPECT_FALSE(lead.Open());
    EXPECT_EQ(lead.GetFTDeviceDescription(3), QString());
    // The description request for the same missing device adds no second line.
    EXPECT_EQ(errors, QStringList{"2 Error Opening USB - Device Not Found..."});
    lead.Open_USB();
    // A new open allows the same reason to be reported again, which makes two.
    EXPECT_EQ(errors.size(), 2);

    lead.SetOnErr(nullptr);
    EXPECT_THROW(lead.Open_USB(), EKovError); // unhandled, thrown in the default style
}

} // namespace
