// The USB-serial lead's EEPROM against a stand-in for libftdi1 (StandIn/FakeFtdi.cpp), loaded
// by the lead in the library's place: a blank chip is programmed only when AutoProgram is set,
// a programmed chip is never rewritten, the user area is read and written without touching
// the chip's own bytes, the values shown are what the chip holds, and each failure is
// reported with its message. The stand-in keeps the user data's pointer as the library does,
// so a lead that lets those bytes go before the next build reads freed memory (which
// AddressSanitizer, on in the test build, stops).
#include "Comms/USBPanel.h"
#include "common/TestSupport.h"

#include <dlfcn.h>
#include <ftdi.h>
#include <gtest/gtest.h>

namespace {

// The stand-in's own controls, looked up in the loaded library.
struct tStandIn {
    void (*Reset)() = nullptr;
    int (*Plug)(int, int, const char *, const char *, const char *, int, int) = nullptr;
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

    // The panels' lead, programmed (on a single-channel chip unless told); a chip of the
    // factory identification, programmed as another device; a blank chip.
    int PlugLead(int pType = TYPE_R)
    {
        return fStandIn.Plug(0x0403, 0xDBC0, "Drovik", "USB HS Serial Connector", "QX000001", 0, pType);
    }
    int PlugOtherDevice() { return fStandIn.Plug(0x0403, 0x6001, "FTDI", "FT232R USB UART", "A5XK3RJT", 0, TYPE_R); }
    int PlugBlankChip(int pType = TYPE_R)
    {
        return fStandIn.Plug(0x0403, pType == TYPE_R ? 0x6001 : 0x6010, "FTDI", "FT232R USB UART", "A5XK3RJU", 1,
                             pType);
    }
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
        int type;
        bool opened;
        int opens;
        int writes;
        QStringList events;
        QStringList errors;
    } cases[] = {
        // Without AutoProgram no other FTDI device is even opened.
        {"blank, AutoProgram off", false, true, TYPE_R, false, 0, 0, {}, {}},
        // A single-channel chip reads as bytes 0xFF with its full size; another chip's blank
        // EEPROM has no size.
        {"blank, AutoProgram on", true, true, TYPE_R, true, 1, 1, {"blank", "programmed"}, {}},
        {"blank dual-channel, AutoProgram on", true, true, TYPE_2232C, true, 1, 1, {"blank", "programmed"}, {}},
        {"another device, AutoProgram on", true, false, TYPE_R, false, 1, 0, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fStandIn.Reset();
        fErrors.clear();
        fEvents.clear();
        const int chip = c.blank ? PlugBlankChip(c.type) : PlugOtherDevice();
        const QByteArray before = EepromOf(chip);
        fLead->SetAutoProgram(c.autoProgram);
        fLead->Open_USB();
        EXPECT_EQ(fLead->Open(), c.opened);
        EXPECT_EQ(fStandIn.Opens(chip), c.opens);
        EXPECT_EQ(fStandIn.Writes(chip), c.writes);
        EXPECT_EQ(fEvents, c.events);
        EXPECT_EQ(fErrors, c.errors);
        if (c.writes == 0) {
            EXPECT_EQ(EepromOf(chip), before);
        }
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

// The user area is what lies after the strings and the chip's own three bytes (02 03, then
// the plug-and-play flag) and before the checksum word: written whole, it leaves every byte
// before it as it was, and it is read back from where it was written.
TEST_F(LeadEeprom, TheUserAreaIsWrittenWholeAndLeavesTheChipsOwnBytes)
{
    // The lead's strings take 80 bytes of descriptors: from 0x18 on a single-channel chip,
    // from 0x16 on a dual-channel one.
    const struct {
        const char *name;
        int type;
        int address;
    } cases[] = {
        {"single-channel", TYPE_R, 0x18 + 80 + 3},
        {"dual-channel", TYPE_2232C, 0x16 + 80 + 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fStandIn.Reset();
        fErrors.clear();
        const int lead = PlugLead(c.type);
        fLead->Open_USB();
        ASSERT_TRUE(fLead->Open());
        const QByteArray before = EepromOf(lead);
        ASSERT_EQ(before.mid(c.address - 3, 3), QByteArray("\x02\x03\x00", 3)) << "the chip's own bytes";
        const int room = 126 - c.address;
        EXPECT_EQ(fLead->Get_User_Area_Size(), room);

        QByteArray data(room, '\0');
        for (int i = 0; i < room; ++i)
            data[i] = char(0xA0 + i);
        ASSERT_TRUE(fLead->WriteUserArea(reinterpret_cast<const quint8 *>(data.constData()), int(data.size())));
        EXPECT_EQ(fStandIn.Writes(lead), 1);
        const QByteArray after = EepromOf(lead);
        EXPECT_EQ(after.left(c.address), before.left(c.address)) << "nothing before the area changed";
        EXPECT_EQ(after.mid(c.address, room), data);
        QByteArray read(room + 10, '\x7f');
        int count = -1;
        ASSERT_TRUE(fLead->ReadUserArea(reinterpret_cast<quint8 *>(read.data()), int(read.size()), count));
        EXPECT_EQ(count, room) << "no more than the area holds";
        EXPECT_EQ(read.left(room), data);
        // The checksum holds and the lead reads back as itself.
        ASSERT_TRUE(fLead->Read_Device());
        EXPECT_EQ(fLead->SerialNo(), QStringLiteral("QX000001"));
        EXPECT_EQ(fLead->ProductID(), QStringLiteral("DBC0"));
        EXPECT_TRUE(fLead->PnP());

        // A shorter block is read back where it was written, the rest of the area cleared.
        const QByteArray shorter("site 42");
        ASSERT_TRUE(fLead->WriteUserArea(reinterpret_cast<const quint8 *>(shorter.constData()), int(shorter.size())));
        ASSERT_TRUE(fLead->ReadUserArea(reinterpret_cast<quint8 *>(read.data()), int(read.size()), count));
        EXPECT_EQ(read.left(room), shorter + QByteArray(room - shorter.size(), '\0'));

        // A block longer than the area is refused and nothing is written.
        const QByteArray tooLong(room + 1, 'x');
        EXPECT_FALSE(fLead->WriteUserArea(reinterpret_cast<const quint8 *>(tooLong.constData()), int(tooLong.size())));
        EXPECT_EQ(fErrors, QStringList{"Error writing to USB device EEPROM user area - Invalid Parameter ..."});
        EXPECT_EQ(fStandIn.Writes(lead), 2);
        fLead->Close_USB();
    }
}

// The library reads the user data from the caller's bytes at every later build: the bytes a
// write was given go when the write returns, and the next size query, read, write or
// programming must not reach for them.
TEST_F(LeadEeprom, TheUserDataIsNotReadAfterTheWriteThatGaveIt)
{
    const int lead = PlugLead();
    fLead->Open_USB();
    ASSERT_TRUE(fLead->Open());
    {
        const auto data = std::make_unique<std::vector<quint8>>(std::vector<quint8>{1, 2, 3, 4, 5});
        ASSERT_TRUE(fLead->WriteUserArea(data->data(), int(data->size())));
    }
    const int room = fLead->Get_User_Area_Size();
    EXPECT_EQ(room, 19);
    quint8 read[8] = {};
    int count = 0;
    ASSERT_TRUE(fLead->ReadUserArea(read, int(sizeof read), count));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(read), 5), QByteArray("\x01\x02\x03\x04\x05", 5));
    {
        const auto data = std::make_unique<std::vector<quint8>>(std::vector<quint8>{9, 8});
        ASSERT_TRUE(fLead->WriteUserArea(data->data(), int(data->size())));
    }
    ASSERT_TRUE(fLead->Program_Device());
    ASSERT_TRUE(fLead->ReadUserArea(read, int(sizeof read), count));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(read), 2), QByteArray(2, '\0'))
        << "programming writes no user data";
    EXPECT_EQ(fStandIn.Writes(lead), 3);
    EXPECT_EQ(fErrors, QStringList());
}

// What the lead shows while open is what its chip holds, after opening and after
// programming, not the values it was meant to be given.
TEST_F(LeadEeprom, TheValuesShownAreWhatTheChipHolds)
{
    PlugLead(); // holds 90 mA
    fLead->Open_USB();
    ASSERT_TRUE(fLead->Open());
    EXPECT_EQ(fLead->MaxPower(), 90);
    ASSERT_TRUE(fLead->Read_Device());
    EXPECT_EQ(fLead->MaxPower(), 90);

    // The chip keeps the power in steps of 2 mA.
    fLead->SetMaxPower(201);
    fLead->SetUSBVersion(QStringLiteral("0110"));
    ASSERT_TRUE(fLead->Program_Device());
    EXPECT_EQ(fLead->MaxPower(), 200);
    EXPECT_EQ(fLead->USBVersion(), QStringLiteral("0110"));
    EXPECT_EQ(fLead->SerialNo(), QStringLiteral("QX000001"));
    fLead->Close_USB();
    EXPECT_EQ(fLead->MaxPower(), 201) << "closed, the values it must be given";
    EXPECT_EQ(fErrors, QStringList());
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
        {"ftdi_get_eeprom_buf", false, opSize, "Error getting EEPROM user area size - General IO Error..."},
        {"ftdi_read_eeprom", false, opRead, "Error reading USB device EEPROM user area - General IO Error..."},
        {"ftdi_eeprom_decode", false, opRead, "Error reading USB device EEPROM user area - General IO Error..."},
        {nullptr, true, opRead, "Error reading USB device EEPROM user area - Unformatted device..."},
        {"ftdi_write_eeprom", false, opWrite, "Error writing to USB device EEPROM user area - General IO Error..."},
        {"ftdi_set_eeprom_user_data", false, opWrite,
         "Error writing to USB device EEPROM user area - General IO Error..."},
        {"ftdi_eeprom_build", false, opWrite, "Error writing to USB device EEPROM user area - General IO Error..."},
        {"ftdi_eeprom_decode", false, opWrite, "Error writing to USB device EEPROM user area - General IO Error..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.entry ? c.entry : "blank") + " " + c.message);
        fStandIn.Reset();
        fErrors.clear();
        // The lead is opened by its descriptors, which a blank chip's EEPROM does not back.
        const int lead = c.blank ? fStandIn.Plug(0x0403, 0xDBC0, "Drovik", "USB HS Serial Connector", "QX000001", 1,
                                                 TYPE_R)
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
