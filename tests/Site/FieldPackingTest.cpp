// Sub-device fields in the 32-byte parameter record: each kind of value written at its
// position and width (within a byte, across two and three bytes, at the record's end and
// past it) and read back by a fresh field of the same definition.
#include "Definitions/PgmCfg.h"
#include "Site/LoopSubDevice.h"
#include "common/SiteFixture.h"

#include <map>

namespace {

struct tMapEntry {
    int value;
    const char *name;
};

struct PackingCase {
    const char *name;
    tFieldEditorStyle style;
    tDeviceFieldType type;
    int location;
    int length;
    QString value;
    std::map<int, int> bytes; // the record's bytes that are not 0
    QString readBack;
    tSubDeviceType permitted = sdt_Other;
    tSubDeviceType ioType = sdt_Other;
    tSubDeviceType readIOType = sdt_Other; // what a user-selectable reader becomes
    QString defaultValue = QString();
    std::vector<tMapEntry> map = {};
};

void PrintTo(const PackingCase &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

const std::vector<tMapEntry> cSwitchMap{{0, "Off"}, {1, "On"}};
const std::vector<tMapEntry> cLevelMap{{0, "Off"}, {1, "Low"}, {9, "Nine"}};

class FieldPacking : public ::testing::TestWithParam<PackingCase> {
protected:
    static void SetUpTestSuite() { Definitions() = SiteFixture::LoadShippedDefinitions(); }
    static void TearDownTestSuite() { Definitions().reset(); }

    // The definition field of the case.
    static tKovPtr<TDeviceField> Definition(const PackingCase &c)
    {
        auto field = NewRoot<TDeviceField>(QStringLiteral("Item"), QStringLiteral("0"), nullptr);
        field->FieldType()->SetValueAsEnum(c.type);
        field->SetLocation(c.location);
        field->LengthProperty()->SetValueAsInt(c.length);
        field->EditorStyle()->SetValueAsEnum(c.style);
        field->DefaultValueProperty()->SetValue(c.defaultValue.isEmpty() ? QStringLiteral("0") : c.defaultValue);
        for (const tMapEntry &entry : c.map) {
            auto *row = dynamic_cast<tKovEnumMap *>(field->MapList()->AddNewChild());
            row->Enum()->SetValueAsInt(entry.value);
            row->EnumName()->SetValue(QString::fromLatin1(entry.name));
        }
        return field;
    }

    // A sub-device of one field of that definition.
    static tKovPtr<tLoopSubDevice> SubDevice(const PackingCase &c, TDeviceField *pDefinition, tSubDeviceType pIOType)
    {
        auto sub = NewRoot<tLoopSubDevice>(QStringLiteral("Item"), QStringLiteral("1"), nullptr);
        sub->SetPermittedIOType(c.permitted);
        sub->IOTypeProperty()->SetValueAsEnum(pIOType);
        sub->Fields()->SetMax(0);
        sub->GetField(0)->SetFieldDescriptor(pDefinition);
        return sub;
    }

private:
    static tKovPtr<tSkelt4PgmCfg> &Definitions()
    {
        static tKovPtr<tSkelt4PgmCfg> definitions;
        return definitions;
    }
};

TEST_P(FieldPacking, ValuesKeepTheirBitsAndReadBack)
{
    const PackingCase &c = GetParam();
    auto definition = Definition(c);
    auto writer = SubDevice(c, definition.get(), c.ioType);
    writer->GetField(0)->SetValue(c.value);
    tFieldArray record;
    writer->ExportDeviceFieldsFile2(record);
    std::map<int, int> bytes;
    for (int i = 0; i < tFieldArray::cByteCount; ++i)
        if (record.GetByte(i) != 0)
            bytes[i] = record.GetByte(i);
    EXPECT_EQ(bytes, c.bytes);

    auto reader = SubDevice(c, definition.get(), c.permitted == sdt_User_Selectable ? sdt_Input : c.ioType);
    reader->ImportDeviceFieldsFile(record);
    EXPECT_EQ(reader->GetField(0)->Value(), c.readBack);
    EXPECT_EQ(reader->IOType(), c.readIOType);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FieldPacking,
    ::testing::Values(
        PackingCase{"SpinInAByte", es_Spin_Edit, df_BYTE, 16, 8, "200", {{2, 200}}, "200"},
        // A value wider than its field keeps the bits that fit.
        PackingCase{"SpinTooWide", es_Spin_Edit, df_BYTE, 16, 8, "300", {{2, 44}}, "44"},
        PackingCase{"MaskAcrossTwoBytes", es_Mask_Edit, df_BITFIELD, 20, 12, "4001", {{2, 16}, {3, 250}}, "4001"},
        PackingCase{"MaskNotANumberIsZero", es_Mask_Edit, df_BITFIELD, 20, 12, "abc", {}, "0"},
        PackingCase{"ZoneAcrossThreeBytes", es_Zone, df_BITFIELD, 15, 16, "40001", {{1, 128}, {2, 32}, {3, 78}},
                    "40001"},
        PackingCase{"ListByName", es_Drop_Down_List, df_MAP, 6, 4, "Nine", {{0, 64}, {1, 2}}, "Nine", sdt_Other,
                    sdt_Other, sdt_Other, "Off", cLevelMap},
        PackingCase{"ListNumberWithoutEntry", es_Drop_Down, df_MAP, 6, 4, "5", {{0, 64}, {1, 1}}, "5", sdt_Other,
                    sdt_Other, sdt_Other, "Off", cLevelMap},
        PackingCase{"FlagAtTheLastBit", es_Drop_Down, df_FLAG, 255, 1, "On", {{31, 128}}, "On", sdt_Other,
                    sdt_Other, sdt_Other, "Off", cSwitchMap},
        PackingCase{"ImagesAreNotCarried", es_Image_List, df_MAP, 40, 2, "On", {}, "Off", sdt_Other, sdt_Other,
                    sdt_Other, "Off", cSwitchMap},
        PackingCase{"NoneWritesItsDefault", es_None, df_BITFIELD, 84, 4, "9", {{10, 32}}, "2", sdt_Other, sdt_Other,
                    sdt_Other, "2"},
        PackingCase{"InputGroup", es_IO_Group, df_BITFIELD, 32, 14, "5", {{4, 5}}, "5", sdt_Input, sdt_Input,
                    sdt_Input},
        PackingCase{"OutputGroupRaisesItsFlag", es_IO_Group, df_BITFIELD, 32, 14, "5", {{4, 5}, {5, 64}}, "5",
                    sdt_Output, sdt_Output, sdt_Output},
        PackingCase{"EitherReadsAnOutputByTheFlag", es_IO_Group, df_BITFIELD, 32, 14, "5", {{4, 5}, {5, 64}}, "5",
                    sdt_User_Selectable, sdt_Output, sdt_Output},
        PackingCase{"EitherReadsAnInputWithoutIt", es_IO_Group, df_BITFIELD, 32, 14, "5", {{4, 5}}, "5",
                    sdt_User_Selectable, sdt_Input, sdt_Input},
        // A group field wide enough for its own flag: the flag is the flag, not the number.
        PackingCase{"GroupFieldHoldingItsFlag", es_IO_Group, df_WORD, 32, 16, "16389", {{4, 5}, {5, 64}}, "5",
                    sdt_User_Selectable, sdt_Output, sdt_Output},
        PackingCase{"IsolationGroupAtTheEnd", es_Isolation_Group, df_BITFIELD, 250, 6, "63", {{31, 252}}, "63"},
        // Bits past the record are neither written nor read.
        PackingCase{"FaultGroupPastTheEnd", es_Fault_Group, df_BYTE, 252, 8, "255", {{31, 240}}, "15"}),
    [](const ::testing::TestParamInfo<PackingCase> &pInfo) { return std::string(pInfo.param.name); });

// The sub-devices of one loop written one after another, their list field of one definition
// holding various texts: each writes its own entry's value (in any letter case; a number
// that names no entry as itself, other text as 0), and a loop written after the definition
// changed writes the entry's new value.
class FieldListValues : public FieldPacking {};

TEST_F(FieldListValues, EachTextWritesItsOwnEntryAndALaterLoopSeesTheEntryChanged)
{
    const PackingCase c{"List", es_Drop_Down_List, df_MAP, 6, 4, "Off", {}, "Off", sdt_Other, sdt_Other,
                        sdt_Other, "Off", cLevelMap};
    auto definition = Definition(c);
    const auto written = [&](tLoopExport &pLoop, const char *pText) {
        auto sub = SubDevice(c, definition.get(), c.ioType);
        sub->GetField(0)->SetValue(QString::fromLatin1(pText));
        tFieldArray record;
        sub->ExportDeviceFieldsFile2(record, nullptr, pLoop);
        return record.GetBits(c.location, c.length);
    };
    const struct {
        const char *text;
        int value;
    } cases[] = {{"Nine", 9}, {"Low", 1}, {"nine", 9}, {"5", 5}, {"Loud", 0}, {"Off", 0}, {"Nine", 9}, {"LOW", 1}};
    tLoopExport loop(nullptr);
    for (const auto &text : cases)
        EXPECT_EQ(written(loop, text.text), text.value) << text.text;

    definition->MapList()->GetMap(2)->Enum()->SetValueAsInt(7);
    tLoopExport later(nullptr);
    EXPECT_EQ(written(later, "Nine"), 7);
    EXPECT_EQ(written(later, "Low"), 1);
}

} // namespace

namespace {

// A sub-device the user may switch between input and output: its group number belongs to a
// group of the other kind, so a switch either way leaves the field at its default.
TEST(SubDeviceIOType, SwitchingBetweenInputAndOutputResetsTheGroupField)
{
    auto definitions = SiteFixture::LoadShippedDefinitions();
    const PackingCase c{"Either", es_IO_Group, df_BITFIELD, 32, 14, "5", {}, "5", sdt_User_Selectable};
    auto field = NewRoot<TDeviceField>(QStringLiteral("Item"), QStringLiteral("0"), nullptr);
    field->FieldType()->SetValueAsEnum(c.type);
    field->SetLocation(c.location);
    field->LengthProperty()->SetValueAsInt(c.length);
    field->EditorStyle()->SetValueAsEnum(c.style);
    field->DefaultValueProperty()->SetValue(QStringLiteral("0"));
    auto sub = NewRoot<tLoopSubDevice>(QStringLiteral("Item"), QStringLiteral("1"), nullptr);
    sub->SetPermittedIOType(sdt_User_Selectable);
    sub->IOTypeProperty()->SetValueAsEnum(sdt_Input);
    sub->Fields()->SetMax(0);
    sub->GetField(0)->SetFieldDescriptor(field.get());
    for (const tSubDeviceType to : {sdt_Output, sdt_Input}) {
        sub->GetField(0)->SetValue(QStringLiteral("5"));
        sub->SetIOType(to);
        EXPECT_EQ(sub->IOType(), to);
        EXPECT_EQ(sub->GetField(0)->Value(), QStringLiteral("0")) << int(to);
    }
    // Setting the type it already has keeps the group.
    sub->GetField(0)->SetValue(QStringLiteral("5"));
    sub->SetIOType(sdt_Input);
    EXPECT_EQ(sub->GetField(0)->Value(), QStringLiteral("5"));
}

} // namespace
