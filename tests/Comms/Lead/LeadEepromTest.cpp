// The USB-serial lead's EEPROM against a stand-in for libftdi1 (StandIn/FakeFtdi.cpp), loaded
// by the lead in the library's place: a blank chip is programmed only when AutoProgram is set,
// a programmed chip is never rewritten, the user area is read and written, and each failure
// is reported with its message.
#include "Comms/USBPanel.h"
#include "common/TestSupport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// The stand-in's own controls, looked up in the loaded library.
struct tStandIn {
    void (*Reset)() = nullptr;
    int (*Plug)(int, int, const char *, const char *, const char *, int) = nullptr;
    void (*Fail)(const char *, int) = nullptr;
    int (*Writes)(int) = nullptr;
    int (*Opens)(int) = nullptr;
    void (*Eeprom)(int, unsigned char *) = nullptr;
};

class LeadEeprom : public ::testing::Test {
protected:
    void SetUp() override
    {
        fHandle = dlopen(BRELM_FAKE_FTDI, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(fHandle, nullptr) << dlerror();
        Resolve(fStandIn.Reset, "fakeftdi_reset");
        Resolve(fStandIn.Plug, "fakeftdi_plug");
        Resolve(fStandIn.Fail, "fakeftdi_fail");
        Resolve(fStandIn.Writes, "fakeftdi_writes");
        Resolve(fStandIn.Opens, "fakeftdi_opens");
        Resolve(fStandIn.Eeprom, "fakeftdi_eeprom");
        fStandIn.Reset();
        TUSBPanel::SetLibraryFileName(QStringLiteral(BRELM_FAKE_FTDI));
        fDongle = std::make_unique<TFormDongleInterface>();
        fLead = fDongle->USBPanel();
        ASSERT_TRUE(fLead->DLLIsLoaded());
        fLead->SetOnErr([this](TUSBPanel *, int, const QString &pText, bool &) { fErrors.append(pText); });
        fLead->SetOnBlankEEProm([this](TUSBPanel *) { fEvents.append(QStringLiteral("blank")); });
        fLead->SetOnProgram([this](TUSBPanel *) { fEvents.append(QStringLiteral("programmed")); });
    }
    void TearDown() override
    {
        fDongle.reset();
        TUSBPanel::SetLibraryFileName(fLibrary);
        if (fHandle)
            dlclose(fHandle);
    }
    template <class F>
    void Resolve(F &pEntry, const char *pName)
    {
        pEntry = reinterpret_cast<F>(dlsym(fHandle, pName));
        ASSERT_NE(pEntry, nullptr) << pName;
    }

    // The panels' lead, programmed; a chip of the factory identification, programmed as
    // another device; a blank chip.
    int PlugLead() { return fStandIn.Plug(0x0403, 0xDBC0, "Drovik", "USB HS Serial Connector", "QX000001", 0); }
    int PlugOtherDevice() { return fStandIn.Plug(0x0403, 0x6001, "FTDI", "FT232R USB UART", "A5XK3RJT", 0); }
    int PlugBlankChip() { return fStandIn.Plug(0x0403, 0x6001, "FTDI", "FT232R USB UART", "A5XK3RJU", 1); }
    QByteArray EepromOf(int pChip) const
    {
        QByteArray image(128, 0);
        fStandIn.Eeprom(pChip, reinterpret_cast<unsigned char *>(image.data()));
        return image;
    }

    const QString fLibrary = TUSBPanel::LibraryFileName();
    void *fHandle = nullptr;
    tStandIn fStandIn;
    std::unique_ptr<TFormDongleInterface> fDongle;
    TUSBPanel *fLead = nullptr;
    QStringList fErrors;
    QStringList fEvents;
};

// A blank chip becomes the lead only when the caller asks for it; a chip that is programmed
// (as another device or as the lead) is never written.
TEST_F(LeadEeprom, OnlyABlankChipWithAutoProgramIsProgrammed)
{
    const struct {
        const char *name;
        bool autoProgram;
        bool blank;
        bool opened;
        int opens;
        int writes;
        QStringList events;
        QStringList errors;
    } cases[] = {
        // Without AutoProgram no other FTDI device is even opened.
        {"blank, AutoProgram off", false, true, false, 0, 0, {}, {}},
        {"blank, AutoProgram on", true, true, true, 1, 1, {"blank", "programmed"}, {}},
        {"another device, AutoProgram on", true, false, false, 1, 0, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fStandIn.Reset();
        fErrors.clear();
        fEvents.clear();
        const int chip = c.blank ? PlugBlankChip() : PlugOtherDevice();
        const QByteArray before = EepromOf(chip);
        fLead->SetAutoProgram(c.autoProgram);
        fLead->Open_USB();
        EXPECT_EQ(fLead->Open(), c.opened);
        EXPECT_EQ(fStandIn.Opens(chip), c.opens);
        EXPECT_EQ(fStandIn.Writes(chip), c.writes);
        EXPECT_EQ(fEvents, c.events);
        EXPECT_EQ(fErrors, c.errors);
        if (c.writes == 0)
            EXPECT_EQ(EepromOf(chip), before);
        if (c.opened) {
            // What was written reads back as the lead's identification.
            EXPECT_EQ(fLead->VendorID(), QStringLiteral("0403"));
            EXPECT_EQ(fLead->ProductID(), QStringLiteral("DBC0"));
            EXPECT_EQ(fLead->Manufacturer(), QStringLiteral("Drovik"));
            EXPECT_EQ(fLead->Description(), QStringLiteral("USB HS Serial Connector"));
            EXPECT_EQ(fLead->SerialNo(), QStringLiteral("QX000001"));
            EXPECT_EQ(fLead->USBVersion(), QStringLiteral("0200"));
            EXPECT_EQ(fLead->MaxPower(), 44);
            EXPECT_TRUE(fLead->PnP());
            EXPECT_TRUE(fLead->RemoteWakeup());
            EXPECT_TRUE(fLead->SerNumEnable());
        }
        fLead->Close_USB();
    }
}

TEST_F(LeadEeprom, AutoProgramIsOffAfterCreationAndTheProgrammedLeadIsNotRewritten)
{
    EXPECT_FALSE(fLead->AutoProgram());
    const int lead = PlugLead();
    fLead->SetAutoProgram(true);
    fLead->Open_USB();
    ASSERT_TRUE(fLead->Open());
    ASSERT_TRUE(fLead->Read_Device());
    EXPECT_EQ(fLead->SerialNo(), QStringLiteral("QX000001"));
    EXPECT_EQ(fStandIn.Writes(lead), 0);
    EXPECT_EQ(fEvents, QStringList());
    EXPECT_EQ(fErrors, QStringList());
}

TEST_F(LeadEeprom, TheUserAreaIsTheRoomTheStringsLeave)
{
    const int lead = PlugLead();
    fLead->Open_USB();
    ASSERT_TRUE(fLead->Open());
    // 128 bytes less the header, the closing checksum, eight reserved bytes and the strings.
    const int room = 126 - 16 - 8 - 2 * int(QByteArray("DrovikUSB HS Serial ConnectorQX000001").size());
    EXPECT_EQ(fLead->Get_User_Area_Size(), room);

    const QByteArray data("site 42");
    ASSERT_TRUE(fLead->WriteUserArea(reinterpret_cast<const quint8 *>(data.constData()), int(data.size())));
    EXPECT_EQ(fStandIn.Writes(lead), 1);
    QByteArray read(room + 10, '\x7f');
    int count = -1;
    ASSERT_TRUE(fLead->ReadUserArea(reinterpret_cast<quint8 *>(read.data()), int(read.size()), count));
    EXPECT_EQ(count, room) << "no more than the area holds";
    EXPECT_EQ(read.left(data.size()), data);
    EXPECT_EQ(read.mid(data.size(), room - data.size()), QByteArray(room - data.size(), '\0'));
    // The identification is untouched: the lead reads back as itself.
    ASSERT_TRUE(fLead->Read_Device());
    EXPECT_EQ(fLead->SerialNo(), QStringLiteral("QX000001"));
    EXPECT_EQ(fLead->ProductID(), QStringLiteral("DBC0"));

    // A block longer than the area is refused and nothing is written.
    const QByteArray tooLong(room + 1, 'x');
    EXPECT_FALSE(fLead->WriteUserArea(reinterpret_cast<const quint8 *>(tooLong.constData()), int(tooLong.size())));
    EXPECT_EQ(fErrors, QStringList{"Error writing to USB device EEPROM user area - Invalid Parameter ..."});
    EXPECT_EQ(fStandIn.Writes(lead), 1);
}

// Each operation names itself when the library fails it.
TEST_F(LeadEeprom, EachFailureIsReportedWithItsAction)
{
    enum tOperation { opReadDevice, opProgram, opSize, opRead, opWrite };
    const struct {
        const char *entry; // the library entry that fails (nullptr: none)
        bool blank;
        tOperation operation;
        const char *message;
    } cases[] = {
        {"ftdi_read_eeprom", false, opReadDevice, "Error reading USB device EEPROM - General IO Error..."},
        {"ftdi_eeprom_decode", false, opReadDevice, "Error reading USB device EEPROM - General IO Error..."},
        {nullptr, true, opReadDevice, "Error reading USB device EEPROM - Unformatted device..."},
        {"ftdi_write_eeprom", false, opProgram, "Error programming USB device - General IO Error..."},
        {"ftdi_eeprom_build", false, opProgram, "Error programming USB device - General IO Error..."},
        {"ftdi_eeprom_initdefaults", false, opProgram, "Error programming USB device - General IO Error..."},
        {"ftdi_read_eeprom", false, opSize, "Error getting EEPROM user area size - General IO Error..."},
        {nullptr, true, opSize, "Error getting EEPROM user area size - Unformatted device..."},
        {"ftdi_eeprom_build", false, opSize, "Error getting EEPROM user area size - General IO Error..."},
        {"ftdi_read_eeprom", false, opRead, "Error reading USB device EEPROM user area - General IO Error..."},
        {"ftdi_eeprom_decode", false, opRead, "Error reading USB device EEPROM user area - General IO Error..."},
        {nullptr, true, opRead, "Error reading USB device EEPROM user area - Unformatted device..."},
        {"ftdi_write_eeprom", false, opWrite, "Error writing to USB device EEPROM user area - General IO Error..."},
        {"ftdi_set_eeprom_user_data", false, opWrite,
         "Error writing to USB device EEPROM user area - General IO Error..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.entry ? c.entry : "blank") + " " + c.message);
        fStandIn.Reset();
        fErrors.clear();
        // The lead is opened by its descriptors, which a blank chip's EEPROM does not back.
        const int lead = c.blank ? fStandIn.Plug(0x0403, 0xDBC0, "Drovik", "USB HS Serial Connector", "QX000001", 1)
                                 : PlugLead();
        fLead->Open_USB();
        ASSERT_TRUE(fLead->Open());
        const QByteArray before = EepromOf(lead);
        if (c.entry)
            fStandIn.Fail(c.entry, -1);
        quint8 buffer[16] = {};
        int count = 0;
        bool done = true;
        switch (c.operation) {
        case opReadDevice: done = fLead->Read_Device(); break;
        case opProgram: done = fLead->Program_Device(); break;
        case opSize: done = fLead->Get_User_Area_Size() > 0; break;
        case opRead: done = fLead->ReadUserArea(buffer, int(sizeof buffer), count); break;
        case opWrite: done = fLead->WriteUserArea(buffer, 4); break;
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(fErrors, QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(EepromOf(lead), before) << "nothing written";
        fLead->Close_USB();
    }
}

} // namespace
