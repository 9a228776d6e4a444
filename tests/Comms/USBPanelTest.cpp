// The USB-serial lead's settings and messages, without its library (the lead itself is
// exercised on the fake bus in Usb/).
#include "Comms/USBPanel.h"
#include "Platform/KovError.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks the settings and status messages of the USB-serial lead while its library cannot be
// loaded. The fixture points the lead class at a library name that does not exist and restores the
// old name afterwards, because that name is shared by the whole class. The tests then read
// defaults, try values outside the accepted ones and compare message texts.
class LeadSettings : public ::testing::Test {
protected:
    LeadSettings() { TUSBPanel::SetLibraryFileName(QStringLiteral("libno-such-ftdi.so.9")); }
    ~LeadSettings() override { TUSBPanel::SetLibraryFileName(fLibrary); }

    // Member initialisers run before the constructor body, so this saves the old name before the
    // body replaces it.
    const QString fLibrary = TUSBPanel::LibraryFileName();
};

TEST_F(LeadSettings, DefaultsAndTheDongleIdentification)
{
    TUSBPanel lead;
    EXPECT_FALSE(lead.DLLIsLoaded());
    EXPECT_EQ(lead.BaudRate(), br__9600);
    EXPECT_EQ(lead.DataBits(), dl8Bits);
    EXPECT_EQ(lead.StopBits(), sb1Bit);
    EXPECT_EQ(lead.Parity(), pNone);
    EXPECT_EQ(lead.FlowControl(), fcNone);
    EXPECT_EQ(lead.VendorID(), QStringLiteral("0403"));
    EXPECT_EQ(lead.ProductID(), QStringLiteral("6001"));
    EXPECT_EQ(lead.SerialNo(), QStringLiteral("FT000001"));
    EXPECT_EQ(lead.TimeOut(), 300);
    EXPECT_EQ(lead.TickInterval(), 10);
    EXPECT_EQ(lead.OpenMethod(), omBySerialNo);

    // The dongle form owns a lead with its own identification, so its product ID and serial number
    // differ from the plain defaults above.
    TFormDongleInterface dongle;
    TUSBPanel *panel = dongle.USBPanel();
    EXPECT_EQ(panel->VendorID(), QStringLiteral("0403"));
    EXPECT_EQ(panel->ProductID(), QStringLiteral("DBC0"));
    EXPECT_EQ(panel->Manufacturer(), QStringLiteral("Drovik"));
    EXPECT_EQ(panel->ManufacturerID(), QStringLiteral("QX"));
    EXPECT_EQ(panel->Description(), QStringLiteral("USB HS Serial Connector"));
    EXPECT_EQ(panel->SerialNo(), QStringLiteral("QX000001"));
    EXPECT_EQ(panel->USBVersion(), QStringLiteral("0200"));
    EXPECT_EQ(panel->ErrorStyle(), esHideErrors);
}

TEST_F(LeadSettings, UnknownBaudRateReadsAs9600AndMaxPowerIsChecked)
{
    TUSBPanel lead;
    lead.SetBaudRate(br115200);
    EXPECT_EQ(lead.BaudRate(), br115200);
    // A value outside the named rates reads back as 9600, not as the 115200 set just before.
    lead.SetBaudRate(TFTBaudRate(12345));
    EXPECT_EQ(lead.BaudRate(), br__9600);

    lead.SetMaxPower(500);
    EXPECT_EQ(lead.MaxPower(), 500);
    // 0 and 501 lie just outside the two ends of the range 1-500.
    for (int power : {0, 501}) {
        try {
            lead.SetMaxPower(power);
            // This failure does not stop the test, so 501 is still tried if 0 is accepted.
            ADD_FAILURE() << power << " accepted";
        } catch (const EKovError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("USB Max power must lie in range 1-500"));
        }
    }
    // A refused value leaves the earlier setting in place.
    EXPECT_EQ(lead.MaxPower(), 500);
}

TEST(LeadStatus, MessagesNameTheActionAndTheReason)
{
    // Texts are compared whole, including the space before the dots for status 6. Status 42 has no
    // text of its own and shows the fallback, which puts the number in the message.
    const struct {
        int fStatus;
        const char *fMessage;
    } cases[] = {
        {1, "Error Opening USB - Invalid Handle..."},
        {2, "Error Opening USB - Device Not Found..."},
        {3, "Error Opening USB - Device Not Opened..."},
        {4, "Error Opening USB - General IO Error..."},
        {5, "Error Opening USB - Insufficient Resources..."},
        {6, "Error Opening USB - Invalid Parameter ..."},
        {15, "Error Opening USB - Unformatted device..."},
        {42, "Error Opening USB - Undefined Error 42"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TUSBPanel::StatusMessage(c.fStatus, QStringLiteral("Opening USB")), QString::fromLatin1(c.fMessage));
}

} // namespace
