// Bad lines in the names (2) and device fields (20) records of a node: each is reported at
// its line and the set is not read (the node stays as it was); without it the set is read.
#include "Causes/GlobalObject.h"
#include "common/SiteFixture.h"
#include "common/TestSupport.h"
#include "Site/LoopDevices.h"
#include "Site/Loops.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <QRegularExpression>

namespace {

const QString cZeros = QStringLiteral(",0").repeated(30);
// The first A-Bus unit of node 1 with A-Bus numbers 1 and 2 (link address 1, count 2).
const QString cUnit = QStringLiteral("20,10,1,21,1,2") + cZeros.mid(4);

// The entry of a device fields set that takes away devices of node 1 that hold a zone or a
// group (the fixture's first devices of the System, A-Bus and first loops do).
QString AllocationsCleared(const QString &pDevices)
{
    return QStringLiteral("Device type changed or device removed - zone and group allocations cleared: ") + pDevices;
}

// The entry that names the devices of node 1 that a device fields set of one or two lines
// takes away or gives another type.
QString DevicesGone(const QString &pDevices)
{
    return QStringLiteral("Devices removed or replaced: ") + pDevices;
}
const QString cNode1DevicesGone = DevicesGone(QStringLiteral("Loop 1: 1-7,9; Loop 2: 5; Loop 10: 1-4"));

// The hint that the devices name objects of a kind (pKind: "Zones", "Input groups", "Output
// groups") the site does not hold, and the share set that brings them.
QString NotInTheSiteYet(const QString &pKind, const QString &pNumbers, const QString &pSharesFile)
{
    return pKind + QStringLiteral(" not in the site yet: ") + pNumbers +
           QStringLiteral(" - read the node's shares file next \"") + pSharesFile + QLatin1Char('"');
}

struct BadLine {
    const char *name;
    QStringList lines; // the set's data lines, the bad one last
    QStringList errors;
};

void PrintTo(const BadLine &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class LoopRecordLines : public SiteTest, public ::testing::WithParamInterface<BadLine> {
protected:
    // Reads pLines as node 1's set of their record and returns what the import reported.
    QStringList Import(const QStringList &pLines)
    {
        const QString record = pLines.first().section(QLatin1Char(','), 0, 0);
        tErrorList errors;
        const bool read = site->ImportRecordSets(QStringList{record + QStringLiteral(",BEGIN,1")} + pLines +
                                                     QStringList{record + QStringLiteral(",END,1")},
                                                 &errors, nullptr);
        EXPECT_EQ(read, errors.ErrorCount() == 0) << "a set is read unless it is refused";
        return ErrorTexts(&errors);
    }

    tLoopList *Loops() const { return Nodes()->NodeWithID(1)->LoopList(); }
    tLoopDevice *Device(int pLoop, int pAddress) const
    {
        const tLoop *loop = Loops()->LoopAtAddress(pLoop);
        return loop ? loop->LoopDevices()->LoopDevice(pAddress - 1) : nullptr;
    }
};

TEST_P(LoopRecordLines, AreReportedAndTheSetIsNotRead)
{
    const BadLine &c = GetParam();
    LoadFixture();
    const QStringList document = site->WriteToLines();
    const bool names = c.lines.first().startsWith(QLatin1String("2,"));
    const QStringList good{names ? QStringLiteral("2,1,3,0,After") : "20,1,3,4" + cZeros};
    EXPECT_EQ(Import(good + c.lines), c.errors + QStringList{"Errors found - set not read"});
    EXPECT_TRUE(site->WriteToLines() == document) << "nothing of the set was read";

    QStringList lost{AllocationsCleared(c.lines.first() == cUnit ? QStringLiteral("Loop 9: 1; Loop 1: 1")
                                                                 : QStringLiteral("Loop 9: 1; Loop 10: 1; Loop 1: 1"))};
    // The unit's channels name zones and input groups that the fixture does not hold.
    if (c.lines.first() == cUnit)
        lost += QStringList{NotInTheSiteYet(QStringLiteral("Zones"), QStringLiteral("13-19"), QStringLiteral("Zones")),
                            NotInTheSiteYet(QStringLiteral("Input groups"), QStringLiteral("22-29"),
                                            QStringLiteral("IG Shares")),
                            DevicesGone(QStringLiteral("Loop 1: 1-7,9; Loop 2: 5; Loop 10: 2-4"))};
    else
        lost.append(cNode1DevicesGone);
    EXPECT_EQ(Import(good + c.lines.mid(0, c.lines.size() - 1)), names ? QStringList() : lost)
        << "the set without its bad line";
    const tLoopDevice *after = Device(1, 3);
    ASSERT_NE(after, nullptr);
    if (names)
        EXPECT_EQ(after->Name(), QStringLiteral("After"));
    else
        EXPECT_EQ(after->Device()->TypeIDonLoop(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoopRecordLines,
    ::testing::Values(
        BadLine{"FieldsNotANumber", {"20,1,2,17,x" + cZeros.mid(2)}, {"Syntax Error"}},
        BadLine{"FieldsLoopNotANumber", {"20,one,2,4" + cZeros}, {"Syntax Error"}},
        BadLine{"FieldsAddressZero", {"20,1,0,4" + cZeros}, {"Illegal Device Address \"0\""}},
        BadLine{"FieldsAddressNegative", {"20,1,-3,4" + cZeros}, {"Illegal Device Address \"-3\""}},
        BadLine{"FieldsAddressPastTheLoop", {"20,1,100000,4" + cZeros}, {"Illegal Device Address \"100000\""}},
        BadLine{"FieldsUnknownType", {"20,1,2,9999" + cZeros}, {"Unknown Device Type \"9999\""}},
        BadLine{"FieldsLoopZero", {"20,0,2,4" + cZeros}, {"Unexpected Loop \"0\""}},
        BadLine{"FieldsLoopPastTheSubLoop", {"20,12,2,4" + cZeros}, {"Unexpected Loop \"12\""}},
        BadLine{"FieldsShortLine", {"20,1,2,4"}, {"Syntax Error"}},
        BadLine{"FieldsSubDeviceOfNoUnit", {cUnit, "20,11,99,21" + cZeros}, {"Cannot find Device associated with this subdevice"}},
        BadLine{"FieldsLinkCountPastTheLastSubDevice", {cUnit, "20,11,1,21,0,0,0,200" + cZeros.mid(8)},
                {"Link Count beyond last sub-device \"201\""}},
        BadLine{"NamesLoopUnknown", {"2,12,1,0,Nowhere"}, {"Unexpected Loop \"12\""}},
        BadLine{"NamesAddressZero", {"2,1,0,0,Nobody"}, {"Illegal Device Address \"0\""}},
        BadLine{"NamesAddressNotANumber", {"2,1,x,0,Nobody"}, {"Syntax Error"}},
        BadLine{"NamesPositionPastTheLastSubDevice", {"2,1,3,9,Nobody"},
                {"Attempting to name non-existant sub-device"}},
        BadLine{"NamesSubDeviceOfNoUnit", {"2,11,99,0,Nobody"}, {"Cannot find Device associated with this subdevice"}}),
    [](const ::testing::TestParamInfo<BadLine> &pInfo) { return std::string(pInfo.param.name); });

class LoopRecords : public LoopRecordLines {};

TEST_F(LoopRecords, ALoopAddedByTheDeviceFieldsGetsBothAddresses)
{
    LoadFixture();
    ASSERT_EQ(Loops()->LoopAtAddress(4), nullptr);
    EXPECT_EQ(Import({"20,4,2,4" + cZeros}),
              (QStringList{AllocationsCleared("Loop 9: 1; Loop 10: 1; Loop 1: 1"), cNode1DevicesGone}));
    const tLoop *loop = Loops()->LoopAtAddress(4);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->SubLoopAddress(), 4);
    EXPECT_EQ(Loops()->LoopAtSubLoopAddress(4), loop);
    EXPECT_EQ(Device(4, 2)->Device()->TypeIDonLoop(), 4);
}

// A field holds the number its bits make, also one above the numbers whose text is shared.
TEST_F(LoopRecords, EveryFieldHoldsTheNumberOfItsBits)
{
    LoadFixture();
    const QString line = QStringLiteral("20,4,2,4") + QStringLiteral(",255").repeated(30);
    ASSERT_EQ(Import({line}), (QStringList{AllocationsCleared("Loop 9: 1; Loop 10: 1; Loop 1: 1"),
                                           NotInTheSiteYet(QStringLiteral("Input groups"), QStringLiteral("255"),
                                                           QStringLiteral("IG Shares")),
                                           cNode1DevicesGone}));
    const tLoopDevice *device = Device(4, 2);
    ASSERT_NE(device, nullptr);
    int large = 0;
    for (int s = 0; s <= device->SubDeviceCount(); ++s)
        for (int f = 0; f < device->GetSubDevice(s)->FieldCount(); ++f) {
            const tLoopSubDeviceField *field = device->GetSubDevice(s)->GetField(f);
            const TDeviceField *descriptor = field->FieldDescriptor();
            ASSERT_NE(descriptor, nullptr);
            // The styles whose value is the number itself (no zone or group has it here).
            const tFieldEditorStyle style = descriptor->DeviceFieldEditorStyle();
            if (style != es_Mask_Edit && style != es_Spin_Edit && style != es_Zone && style != es_Isolation_Group &&
                style != es_Fault_Group && !(style == es_IO_Group && descriptor->Length() <= 14))
                continue;
            const int bits = (1 << std::min(descriptor->Length(), 16)) - 1;
            EXPECT_EQ(field->Value(), QString::number(bits)) << s << "." << f;
            large += bits > 9999;
        }
    EXPECT_GT(large, 0) << "a field wider than the shared numbers";
}

// A device fields line is the device's record written out in plain decimals: the loop and
// device addresses, the type, then the record's bytes from the third on (as many as the
// device's fields keep of the bytes read).
TEST_F(LoopRecords, ADeviceFieldsLineWritesItsRecordInDecimals)
{
    LoadFixture();
    const tLoopDevices *devices = Loops()->LoopAtAddress(1)->LoopDevices();
    const tLoopDevice *device = nullptr;
    for (int d = 0; d < devices->DeviceCount() && !device; ++d)
        if (const tLoopDevice *candidate = devices->LoopDevice(d); candidate && candidate->Fitted())
            device = candidate;
    ASSERT_NE(device, nullptr);
    const QString start =
        QStringLiteral("20,1,%1,%2").arg(device->LoopAddress()).arg(device->Device()->TypeIDonLoop());
    const int bytes[] = {0, 7, 10, 42, 99, 100, 128, 255};
    QString line = start;
    for (int k = 0; k < 30; ++k)
        line += QLatin1Char(',') + QString::number(bytes[k % std::size(bytes)]);
    const int address = device->LoopAddress();
    ASSERT_EQ(Import({line}),
              (QStringList{AllocationsCleared("Loop 9: 1; Loop 10: 1"),
                           NotInTheSiteYet(QStringLiteral("Zones"), QStringLiteral("1792"), QStringLiteral("Zones")),
                           NotInTheSiteYet(QStringLiteral("Input groups"), QStringLiteral("99-100"),
                                           QStringLiteral("IG Shares")),
                           DevicesGone(QStringLiteral("Loop 1: 2-7,9; Loop 2: 5; Loop 10: 1-4"))}));
    device = Device(1, address);
    tFieldArray record;
    for (int s = 0; s < device->SubDevices()->Count(); ++s)
        device->GetSubDevice(s)->ExportDeviceFieldsFile2(record);
    QStringList expected = start.split(QLatin1Char(','));
    std::set<qsizetype> digits;
    for (int k = 2; k < tFieldArray::cByteCount; ++k) {
        expected.append(QString::number(record.GetByte(k)));
        digits.insert(expected.last().size());
    }
    ASSERT_TRUE(digits.count(1) && digits.count(2)) << "bytes of one and two digits";

    QStringList set;
    ASSERT_TRUE(site->ExportRecordSet(br_DeviceFields, Nodes()->NodeWithID(1), set, nullptr));
    EXPECT_EQ(set.filter(QRegularExpression(QLatin1Char('^') + start + QLatin1Char(','))),
              QStringList{expected.join(',')});
}

// What an export finds out about a loop's devices is found again by the next one: a device
// given another type between two exports writes the new type's line and names.
TEST_F(LoopRecords, ADeviceOfAnotherTypeSinceTheLastExportWritesItsNewType)
{
    LoadFixture();
    tLoopDevices *devices = Loops()->LoopAtAddress(1)->LoopDevices();
    tLoopDevice *changed = nullptr;
    tDevice *other = nullptr;
    for (int d = 0; d < devices->DeviceCount() && !other; ++d)
        if (tLoopDevice *device = devices->LoopDevice(d); device && device->Fitted()) {
            if (!changed)
                changed = device;
            else if (device->Device() != changed->Device())
                other = device->Device();
        }
    ASSERT_NE(other, nullptr) << "loop 1 holds two types";
    const auto lines = [&](tBrelmRecord pRecord) {
        QStringList set;
        EXPECT_TRUE(site->ExportRecordSet(pRecord, Nodes()->NodeWithID(1), set, nullptr));
        return set.filter(QRegularExpression(QStringLiteral("^%1,1,%2,").arg(int(pRecord)).arg(changed->LoopAddress())));
    };
    const auto type = [&] { return lines(br_DeviceFields).value(0).section(QLatin1Char(','), 3, 3); };
    EXPECT_EQ(type(), QString::number(changed->Device()->TypeIDonLoop()));
    lines(br_Names);

    changed->SetDevice(other);
    changed->GetSubDevice(0)->SetName(QStringLiteral("Changed"));
    EXPECT_EQ(type(), QString::number(other->TypeIDonLoop()));
    EXPECT_EQ(lines(br_Names).value(0), QStringLiteral("2,1,%1,0,Changed").arg(changed->LoopAddress()));
}

TEST_F(LoopRecords, SystemNamesAreReadByTheSystemLoopOnly)
{
    // The System loop's sub-loop address is its own address: its lines name its devices.
    LoadFixture();
    const tLoop *system = Loops()->LoopAtAddress(MaxLoopsPerPanel() + 1);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->SubLoopAddress(), system->LoopAddress());
    EXPECT_EQ(Import({QStringLiteral("2,%1,1,0,Main Sounders").arg(MaxLoopsPerPanel() + 1)}), QStringList());
    EXPECT_EQ(system->LoopDevices()->LoopDevice(0)->Name(), QStringLiteral("Main Sounders"));
}

TEST_F(LoopRecords, NamesThatBreakTheLineAreWarnedOfOnExport)
{
    LoadFixture();
    Device(1, 1)->GetSubDevice(0)->SetName(QStringLiteral("Hall, East"));
    QStringList set;
    tErrorList errors;
    EXPECT_TRUE(site->ExportRecordSet(2, Nodes()->NodeWithID(1), set, &errors));
    EXPECT_EQ(ErrorTexts(&errors), QStringList{"Names may not contain a comma or begin with a quote \"Hall, East\""});
    EXPECT_EQ(errors.GetError(0)->Severity(), es_Warning);
    EXPECT_TRUE(set.contains(QStringLiteral("2,1,1,0,Hall, East"))) << "the format stays";
}

// A name's bracketed part belongs to the sub-devices: it is left out of the device's own
// name (sub-device 0) and its brackets are dropped in the others'; placeholders take the
// sub-device's position and the device's address.
TEST_F(LoopRecords, NamesLeaveTheirBracketedPartToTheSubDevicesAndExpandTheirPlaceholders)
{
    LoadFixture();
    tLoopDevice *unit = Device(10, 1); // the A-Bus unit, with sub-devices
    ASSERT_NE(unit, nullptr);
    ASSERT_GT(unit->SubDevices()->Count(), 1);
    const struct {
        int position;
        const char *name;
        const char *expanded;
    } cases[] = {
        {0, "Hall", "Hall"},
        {0, "Hall[ East]", "Hall"},
        {1, "Hall[ East]", "Hall East"},
        {1, "Pump <s> of <d>", "Pump 1 of 1"},
        {0, "Pump[ <S>]", "Pump"},
        {1, "]Hall[", "]Hall["}, // no bracketed part
    };
    for (const auto &c : cases) {
        tLoopSubDevice *sub = unit->GetSubDevice(c.position);
        sub->SetName(QString::fromLatin1(c.name));
        EXPECT_EQ(sub->ExpandedName(), QString::fromLatin1(c.expanded)) << c.name;
    }
}

TEST_F(LoopRecords, TheABusNumbersOfAllocatedSubDevicesRunOnFromUnitToUnit)
{
    // Node 1's A-Bus loop 10: a unit like the one at address 1 joins at address 2, and
    // inputs of both join a group.
    LoadFixture();
    Device(10, 2)->SetDevice(Device(10, 1)->Device());
    tKovBaseProperty *group = site->InputObjectWithID(3);
    ASSERT_NE(group, nullptr);
    QStringList names;
    for (const auto &[address, position] : {std::pair{1, 1}, {1, 3}, {2, 1}}) {
        tLoopSubDevice *sub = Device(10, address)->GetSubDevice(position);
        ASSERT_NE(sub, nullptr) << address << "/" << position;
        ASSERT_EQ(sub->IOType(), sdt_Input) << address << "/" << position;
        sub->SetInputGroup(group);
        // Numbered from 1 on the sub-loop, in the loop's order.
        names.append(QStringLiteral("2,11,%1,0,").arg(names.size() + 1) + sub->ExpandedName());
    }
    ASSERT_EQ(Device(10, 2)->ABusAddress(), 3) << "the numbers of unit 1 come first";

    const auto subLoopLines = [&](tBrelmRecord pRecord) {
        QStringList set;
        EXPECT_TRUE(site->ExportRecordSet(pRecord, Nodes()->NodeWithID(1), set, nullptr));
        return set.filter(QRegularExpression(QStringLiteral("^%1,11,").arg(int(pRecord))));
    };
    EXPECT_EQ(subLoopLines(br_Names), names);
    QStringList numbers;
    for (const QString &line : subLoopLines(br_DeviceFields))
        numbers.append(line.section(QLatin1Char(','), 2, 2));
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3"}));
}

TEST_F(LoopRecords, EveryDeviceOfALongLoopIsWrittenOnceInAddressOrder)
{
    // Loop 1 of node 1 gets a run of devices of the fixture's fitted types (one with
    // sub-devices among them), with gaps, well past the devices written ahead of the one
    // being written; each device's lines are those it writes on its own, in address order.
    LoadFixture();
    tLoopDevices *devices = Loops()->LoopAtAddress(1)->LoopDevices();
    std::vector<tDevice *> types;
    for (int d = 0; d < devices->DeviceCount(); ++d)
        if (const tLoopDevice *device = devices->LoopDevice(d); device && device->Fitted())
            if (std::find(types.begin(), types.end(), device->Device()) == types.end())
                types.push_back(device->Device());
    ASSERT_GE(types.size(), 2u);
    const int last = 45;
    for (int address = 1; address <= last; ++address) {
        tLoopDevice *device = devices->GetLoopDevice(address - 1);
        ASSERT_NE(device, nullptr) << address;
        device->SetDevice(address % 7 == 0 ? nullptr : types[size_t(address) % types.size()]);
        if (device->Fitted())
            device->SetName(QStringLiteral("Device %1").arg(address));
    }
    QStringList names;
    QStringList fields;
    int fitted = 0;
    for (int d = 0; d < devices->DeviceCount(); ++d) {
        const tLoopDevice *device = devices->LoopDevice(d);
        tLoopExport alone(devices);
        device->ExportNamesFile(names, nullptr, alone);
        device->ExportDeviceFieldsFile(fields, alone);
        fitted += device->Fitted() ? 1 : 0;
    }
    ASSERT_GT(fitted, 30);
    ASSERT_EQ(fields.size(), fitted);

    const auto loopLines = [&](tBrelmRecord pRecord) {
        QStringList set;
        EXPECT_TRUE(site->ExportRecordSet(pRecord, Nodes()->NodeWithID(1), set, nullptr));
        return set.filter(QRegularExpression(QStringLiteral("^%1,1,").arg(int(pRecord)))).join('\n').toStdString();
    };
    EXPECT_EQ(loopLines(br_Names), names.join('\n').toStdString());
    EXPECT_EQ(loopLines(br_DeviceFields), fields.join('\n').toStdString());
}

// A zone field writes the number its zone has at the time of the export: the zone of a device
// of node 1 renumbered (and back) between exports, each export writes the number of the moment.
TEST_F(LoopRecords, AZoneFieldWritesItsZonesNumberOfTheMoment)
{
    LoadFixture();
    const tLoopDevices *devices = Loops()->LoopAtAddress(1)->LoopDevices();
    const tLoopDevice *device = nullptr;
    tSubDeviceObjects objects;
    for (int d = 0; d < devices->DeviceCount() && !device; ++d)
        if (const tLoopDevice *candidate = devices->LoopDevice(d); candidate && candidate->Fitted())
            if (objects = candidate->GetSubDevice(0)->Objects(); objects.Object[so_Zone] && objects.ZoneField)
                device = candidate;
    ASSERT_NE(device, nullptr) << "a device of loop 1 with a zone";
    auto *zone = dynamic_cast<tBrelmGlobalObject *>(objects.Object[so_Zone]);
    ASSERT_NE(zone, nullptr);
    const TDeviceField *definition = objects.ZoneField->FieldDescriptor();
    ASSERT_NE(definition, nullptr);
    int unused = zone->IDValue() + 1;
    while (objects.ZoneField->ZonePointer()->ObjectWithID(unused))
        ++unused;
    ASSERT_LT(unused, 1 << definition->Length());

    // The zone's number in the device's line of the device fields set.
    const auto exported = [&] {
        QStringList set;
        EXPECT_TRUE(site->ExportRecordSet(br_DeviceFields, Nodes()->NodeWithID(1), set, nullptr));
        const QString start = QStringLiteral("20,1,%1,").arg(device->LoopAddress());
        const QStringList lines = set.filter(QRegularExpression(QLatin1Char('^') + start));
        EXPECT_EQ(lines.size(), 1);
        const QStringList fields = lines.value(0).split(QLatin1Char(','));
        tFieldArray record;
        for (int k = 4; k < fields.size(); ++k)
            record.SetByte(k - 2, fields[k].toInt());
        return record.GetBits(definition->Location(), definition->Length());
    };
    const int before = zone->IDValue();
    EXPECT_EQ(exported(), before);
    zone->ID()->SetValueAsInt(unused);
    EXPECT_EQ(exported(), unused);
    zone->ID()->SetValueAsInt(before);
    EXPECT_EQ(exported(), before);
}

} // namespace

namespace {

// A document may name a device type that the definition document does not carry (written
// by a newer catalogue): the device is kept as it was read, written back as it is, and
// reported; it is not fitted, so no panel is sent it.
class LoopDocument : public SiteTest {};

TEST_F(LoopDocument, ADeviceOfATypeTheDefinitionsLackIsKeptAndReported)
{
    LoadFixture();
    QStringList lines = site->WriteToLines();
    // Node 1's first A-Bus unit (its unit 1 in zone 2) and node 3's device at loop 1, address 4.
    const struct {
        const char *name;
        const char *location;
    } devices[] = {{"Unit <d>", "Main Panel, Loop 10, Address 1"}, {"Lab <d>[/<s>]", "East Wing, Loop 1, Address 4"}};
    QStringList expected;
    for (const auto &d : devices) {
        const int name = int(lines.indexOf(QRegularExpression(QStringLiteral("^ *Name = ") +
                                                              QRegularExpression::escape(QLatin1String(d.name)) + "$")));
        ASSERT_GT(name, 0) << d.name;
        const int map = int(lines.lastIndexOf(QRegularExpression(QStringLiteral(" *Device Map = .*")), name));
        ASSERT_GT(map, 0) << d.name;
        lines[map] = lines[map].section(QLatin1Char('='), 0, 0) + QStringLiteral("= 99");
        expected.append(QStringLiteral("Unknown Device Type \"99\" - device kept as read, not sent to the panel (%1)")
                            .arg(QLatin1String(d.location)));
    }
    tUndoRedo undo2;
    auto other = NewBrelmFile(&undo2);
    ASSERT_TRUE(other->ReadLines(lines));
    EXPECT_EQ(ErrorTexts(other->ErrorList()), expected);
    EXPECT_EQ(other->WriteToLines(), lines) << "every sub-device, its name, fields and zone, written back";
    QStringList set;
    other->ExportRecordSet(br_DeviceFields, other->NodeList()->NodeWithID(3), set, nullptr);
    for (const QString &line : set)
        EXPECT_FALSE(line.startsWith(QLatin1String("20,1,4,"))) << "not sent: " << line.toStdString();
}

} // namespace
