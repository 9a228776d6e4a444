// The device catalogue: protocols bound to the "Loop Protocols" map, device look-ups, the
// palette's class filter and buttons, and the repair of device mappings.
#include "DefinitionsFixture.h"
#include "Platform/StringList.h"
#include "common/TestSupport.h"

namespace {

// Works on an empty definition document with three protocol rows. Their values 4, 7 and 9 differ
// from their positions 0, 1 and 2, so a look-up that confused value with position would fail. The
// protocols themselves are not added by the tests: they come from the rows.
class DeviceCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddRow(cfg->LoopProtocols(), 4, QStringLiteral("Digital"));
        AddRow(cfg->LoopProtocols(), 7, QStringLiteral("Analogue"));
        AddRow(cfg->LoopProtocols(), 9, QStringLiteral("System"));
    }
    tProtocol *Protocol(int i) const { return cfg->ProtocolList()->GetProtocol(i); }
    // A device type of protocol pProtocol: map row, device entry and type ID.
    tDevice *AddDevice(tProtocol *pProtocol, int pValue, const QString &pName, int pClass, int pTypeID,
                       bool pVisible = true)
    {
        // The row comes first, so that the value given to the device type below already has a name
        // in the map.
        AddRow(pProtocol->DeviceMapList(), pValue, pName, pVisible);
        auto *device = dynamic_cast<tDevice *>(pProtocol->DeviceList()->AddNewChild());
        // A new device type may start with a value taken from the map, so the wanted one is set
        // explicitly.
        device->DeviceMap()->SetValueAsInt(pValue);
        device->DeviceClass()->SetValueAsInt(pClass);
        device->TypeIDonLoopProperty()->SetValueAsInt(pTypeID);
        return device;
    }

    tKovPtr<tSkelt4PgmCfg> cfg = NewRoot<tSkelt4PgmCfg>();
};

TEST_F(DeviceCatalogue, ProtocolListFollowsTheLoopProtocolsMap)
{
    tProtocolList *list = cfg->ProtocolList();
    ASSERT_EQ(list->ProtocolCount(), 3);
    EXPECT_EQ(list->GetName(1), QStringLiteral("Analogue"));
    // A new protocol defines the protocol of the row at its own position.
    EXPECT_EQ(Protocol(2)->ProtocolMap()->ValueAsInt(), 9);
    // The name is changed in the map row alone, and the protocol list must show it at once.
    cfg->LoopProtocols()->GetMap(1)->EnumName()->SetValue(QStringLiteral("Classic"));
    EXPECT_EQ(list->GetName(1), QStringLiteral("Classic"));
    AddRow(cfg->LoopProtocols(), 12, QStringLiteral("A-Bus"));
    EXPECT_EQ(list->ProtocolCount(), 4);

    // Without a definition document there is no map to name the protocols, so the name falls back
    // to "Protocol " and the position. SetMax(1) gives two entries, 0 and 1.
    auto unbound = NewRoot<tProtocolList>(QStringLiteral("Protocol Entries"), nullptr);
    unbound->SetMax(1);
    EXPECT_EQ(unbound->GetName(0), QStringLiteral("Protocol 0"));
    EXPECT_EQ(unbound->GetName(1), QStringLiteral("Protocol 1"));
}

TEST_F(DeviceCatalogue, LoopProtocolByMappedValue)
{
    // 7 is the value of the second row, hence Protocol(1). 8 has no row, and the result is then
    // null, not a default protocol.
    cfg->DefaultLoopProtocol()->SetValueAsInt(7);
    EXPECT_EQ(cfg->ProtocolList()->GetLoopProtocol(cfg->DefaultLoopProtocol()), Protocol(1));
    cfg->DefaultLoopProtocol()->SetValueAsInt(8);
    EXPECT_EQ(cfg->ProtocolList()->GetLoopProtocol(cfg->DefaultLoopProtocol()), nullptr);
    EXPECT_EQ(cfg->ProtocolList()->GetLoopProtocol(nullptr), nullptr);
}

TEST_F(DeviceCatalogue, DeviceLookUps)
{
    // Smoke and Twin share type ID 17 but have the mapped values 1 and 3, so only the mapped value
    // tells them apart.
    tDevice *smoke = AddDevice(Protocol(0), 1, QStringLiteral("Smoke"), 0, 17);
    tDevice *heat = AddDevice(Protocol(0), 2, QStringLiteral("Heat"), 0, 18);
    tDevice *twin = AddDevice(Protocol(0), 3, QStringLiteral("Twin"), 0, 17);
    tDevice *sounder = AddDevice(Protocol(1), 5, QStringLiteral("Sounder"), 2, 40);
    const tDeviceList *devices = Protocol(0)->DeviceList();

    // The result is a position in the device list: value 2 is Heat, at index 1. Value 5 belongs to
    // the other protocol and gives -1 here.
    EXPECT_EQ(devices->ChildWithMapping(2), 1);
    EXPECT_EQ(devices->ChildWithMapping(5), -1);
    EXPECT_EQ(devices->DeviceOfTypeOnLoop(17), smoke) << "the first of two with one type ID";
    EXPECT_NE(devices->DeviceOfTypeOnLoop(17), twin);
    EXPECT_EQ(Protocol(0)->DeviceOfTypeOnLoop(18), heat);
    EXPECT_EQ(Protocol(0)->DeviceOfTypeOnLoop(40), nullptr);
    EXPECT_EQ(Protocol(0)->TypeName(3), QStringLiteral("Twin"));
    // Value 5 has a row in the second protocol's map only, so this protocol gives an empty name.
    EXPECT_EQ(Protocol(0)->TypeName(5), QString());
    EXPECT_EQ(sounder->Protocol(), Protocol(1));
    EXPECT_EQ(Protocol(1)->PgmCfg(), cfg.get());

    // The protocols are searched in order.
    cfg->DefaultLoopProtocol()->SetValueAsInt(5);
    // DefaultLoopProtocol serves here merely as a property that carries a number. Value 5 is not
    // in the first protocol, so the search has to go on to the second.
    EXPECT_EQ(cfg->ProtocolList()->GetDeviceWithMapping(cfg->DefaultLoopProtocol()), sounder);
    cfg->DefaultLoopProtocol()->SetValueAsInt(2);
    EXPECT_EQ(cfg->ProtocolList()->GetDeviceWithMapping(cfg->DefaultLoopProtocol()), heat);
    cfg->DefaultLoopProtocol()->SetValueAsInt(99);
    EXPECT_EQ(cfg->ProtocolList()->GetDeviceWithMapping(cfg->DefaultLoopProtocol()), nullptr);
}

// Every loop device finds its type by its mapped value through an index of the device list:
// the index follows a type given another value, a type added, and a row of the map table
// given another value.
TEST_F(DeviceCatalogue, DeviceByMappedValueFollowsChanges)
{
    tDevice *smoke = AddDevice(Protocol(0), 1, QStringLiteral("Smoke"), 0, 17);
    tDevice *heat = AddDevice(Protocol(0), 2, QStringLiteral("Heat"), 0, 18);
    const tDeviceList *devices = Protocol(0)->DeviceList();
    // These look-ups, a hit and a miss, come before the changes on purpose: an index that kept
    // either answer would fail the checks below.
    ASSERT_EQ(devices->ChildWithMapping(2), 1);
    ASSERT_EQ(devices->ChildWithMapping(4), -1);

    // Both sides matter: the new value 4 must be found, and the old value 2 must no longer lead to
    // the device type.
    heat->DeviceMap()->SetValueAsInt(4);
    EXPECT_EQ(devices->ChildWithMapping(4), 1);
    EXPECT_EQ(devices->ChildWithMapping(2), -1);

    tDevice *optical = AddDevice(Protocol(0), 6, QStringLiteral("Optical"), 0, 19);
    EXPECT_EQ(devices->GetDeviceWithMapping(6), optical);

    // A device type stored by the name of its row takes the row's new value.
    smoke->DeviceMap()->SetValue(QStringLiteral("Smoke"));
    ASSERT_EQ(devices->GetDeviceWithMapping(1), smoke);
    // Only the row changes, from 1 to 9; the device type is not touched. Its stored name now
    // stands for 9, so the index must notice changes in the map table as well as in the device
    // list.
    Protocol(0)->DeviceMapList()->GetMap(0)->Enum()->SetValueAsInt(9);
    EXPECT_EQ(devices->GetDeviceWithMapping(9), smoke);
    EXPECT_EQ(devices->GetDeviceWithMapping(1), nullptr);
}

TEST_F(DeviceCatalogue, DeviceClassStringsForTheFilter)
{
    tKovEnumMapList *classes = Protocol(0)->DeviceClassList();
    AddRow(classes, 0, QStringLiteral("Detectors"));
    AddRow(classes, 1, QStringLiteral("Internal"), false);
    AddRow(classes, 2, QStringLiteral("Sounders"));
    TStringList strings;
    // This line must be gone after the fill, which shows that the list is replaced and not
    // extended.
    strings.Add(QStringLiteral("old"));
    // With true the list starts with "All" and leaves out hidden rows; with false it holds every
    // row and no "All".
    Protocol(0)->FillDeviceClassStrings(strings, true);
    EXPECT_EQ(strings.Lines(), (QStringList{"All", "Detectors", "Sounders"}));
    EXPECT_EQ(strings.Objects(0), nullptr);
    // String 2 is row 2 only because "All" adds one place and the hidden "Internal" takes one
    // away. Callers should use the attached object, not the string's index, to find the row.
    EXPECT_EQ(strings.Objects(2), classes->GetMap(2));
    Protocol(0)->FillDeviceClassStrings(strings, false);
    EXPECT_EQ(strings.Lines(), (QStringList{"Detectors", "Internal", "Sounders"}));
}

TEST_F(DeviceCatalogue, DeviceButtonsInMapOrderFilteredByClass)
{
    tProtocol *protocol = Protocol(0);
    AddRow(protocol->DeviceClassList(), 0, QStringLiteral("Detectors"));
    AddRow(protocol->DeviceClassList(), 2, QStringLiteral("Sounders"));
    // The device types are listed in another order than the map rows.
    tDevice *sounder = AddDevice(protocol, 6, QStringLiteral("Sounder"), 2, 49);
    tDevice *heat = AddDevice(protocol, 2, QStringLiteral("Heat"), 0, 18);
    AddDevice(protocol, 0, QStringLiteral("Not Fitted"), 0, 0, false);
    tDevice *smoke = AddDevice(protocol, 1, QStringLiteral("Smoke"), 0, 17);
    heat->SetImageIndex(4);
    // The rows were added with the values 6, 2, 0, 1 and now stand as 0, 1, 2, 6. The device list
    // keeps its own order, so the buttons below can only get theirs from the map.
    protocol->DeviceMapList()->Sort();

    std::vector<tDeviceButton> buttons;
    // "Not Fitted" is of class 0 too, but its row is hidden, so two buttons remain: Smoke with
    // value 1 and Heat with value 2.
    protocol->FillDeviceButtons(protocol->DeviceClassList()->GetMap(0), buttons);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].Device, smoke);
    EXPECT_EQ(buttons[1].Device, heat);
    EXPECT_EQ(buttons[1].Caption, QStringLiteral("Heat"));
    EXPECT_EQ(buttons[1].ImageIndex, 4);
    // A null class means no filter, which fits the null object attached to "All". The size is 3
    // and not 5 because the vector is emptied first.
    protocol->FillDeviceButtons(nullptr, buttons);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[2].Device, sounder);
}

TEST_F(DeviceCatalogue, MappingCheckGivesUncarriedRowsToSpareDeviceTypes)
{
    tProtocol *protocol = Protocol(0);
    AddRow(protocol->DeviceMapList(), 5, QStringLiteral("Five"));
    AddRow(protocol->DeviceMapList(), 7, QStringLiteral("Seven"));
    auto *only = dynamic_cast<tDevice *>(protocol->DeviceList()->AddNewChild());
    // The single device type carries the second row's value, which leaves 5 without a device type.
    // The check must add one for it and leave this one as it is.
    only->DeviceMap()->SetValueAsInt(7);
    protocol->CheckDeviceMappings();
    ASSERT_EQ(protocol->DeviceList()->DeviceCount(), 2);
    EXPECT_EQ(protocol->DeviceList()->GetDevice(0), only);
    EXPECT_EQ(only->DeviceMap()->ValueAsInt(), 7);
    EXPECT_EQ(protocol->DeviceList()->GetDevice(1)->DeviceMap()->ValueAsInt(), 5);

    // With a row gone the last device type goes, and the one left takes the row that
    // nothing carries.
    protocol->DeviceMapList()->Delete(1);
    // The deleted row had the value 7, carried by the first device type. The second one, which
    // carried 5, is dropped, so 5 becomes free and passes to the first.
    protocol->CheckDeviceMappings();
    ASSERT_EQ(protocol->DeviceList()->DeviceCount(), 1);
    EXPECT_EQ(protocol->DeviceList()->GetDevice(0)->DeviceMap()->ValueAsInt(), 5);
}

TEST_F(DeviceCatalogue, NewDeviceTypeStartsWithItsOwnEntry)
{
    tProtocol *protocol = Protocol(0);
    AddRow(protocol->DeviceMapList(), 3, QStringLiteral("Three"));
    auto *device = dynamic_cast<tDevice *>(protocol->DeviceList()->AddNewChild());
    // The value comes from the row in the map, since the test sets none on the device type.
    EXPECT_EQ(device->DeviceMap()->ValueAsInt(), 3);
    EXPECT_EQ(device->SubDevices()->SubDeviceCount(), 1);
    EXPECT_EQ(device->TypeIDonLoopProperty()->MaxVal(), 1023);
    EXPECT_EQ(protocol->MaxDevicesOnLoop(), 255);
}

} // namespace
