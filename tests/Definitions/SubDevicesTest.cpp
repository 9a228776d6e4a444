// Sub-device definitions: which entries apply at a sub-device position, what they allow
// there, the sub-unit type, the numbered names, and the check that no two fields of a
// device type share a bit.
#include "DefinitionsFixture.h"
#include "common/TestSupport.h"

namespace {

// A device type's sub-device definitions outside any protocol.
class tEntriesDocument : public tKovFileProperty {
public:
    tEntriesDocument() : tKovFileProperty(QStringLiteral("Entries"))
    {
        Entries = NewChild<tSubDeviceList>(QStringLiteral("Sub Devices"), this);
    }
    tSubDeviceList *Entries;
};

class SubDeviceEntries : public ::testing::Test {
protected:
    // doc is declared before list because list is read out of it while the fixture is built.
    tKovPtr<tEntriesDocument> doc = NewRoot<tEntriesDocument>();
    tSubDeviceList *list = doc->Entries;
};

// No sub-device count is set here, so an entry's index is itself the position it stands for.
// Entries 0 to 3 make position 3 valid and position 4 not. IOTypeAt stays at sdt_Not_Fitted for
// each position tried, even where an entry exists.
TEST_F(SubDeviceEntries, WithoutCountEachEntryIsOneSubDevice)
{
    for (int i = 0; i <= 3; ++i)
        AddEntry(list, i == 0 ? sdt_Other : sdt_Input);
    bool rebuild = true;
    int input = -1, output = -1, ref = -1;
    EXPECT_EQ(list->MaxSubdevicesValidAt(3, rebuild, input, output, ref), 1);
    EXPECT_FALSE(rebuild);
    EXPECT_EQ(list->MaxSubdevicesValidAt(4, rebuild, input, output, ref), 0);
    EXPECT_EQ(input, 0);
    EXPECT_EQ(output, 0);
    EXPECT_EQ(ref, 0);
    for (int pos = 0; pos <= 5; ++pos)
        EXPECT_EQ(list->IOTypeAt(pos), sdt_Not_Fitted) << pos;
}

// One position with the results expected from IOTypeAt and MaxSubdevicesValidAt. The three refs
// are entry indexes, with 0 where no entry is named.
struct tValidCase {
    int Position;
    tSubDeviceType IOType;
    int Valid;
    bool Rebuild;
    int InputRef;
    int OutputRef;
    int Ref;
};

// With a count of 8, an entry is a template for the positions in its range. Position 3 lies only
// in 1-8, so entry 1 is the single match. Position 6 lies in 1-8 and 5-8, yet the input and output
// together count as one selectable sub-device, giving 1 and not 2. Position 9 is past the count
// and gets nothing.
TEST_F(SubDeviceEntries, TemplatesApplyAtThePositionsOfTheirRanges)
{
    list->ActualSubdeviceCountProperty()->SetValueAsInt(8);
    AddEntry(list, sdt_Other, QStringLiteral("Module"));
    AddEntry(list, sdt_Input, QStringLiteral("Input"), QStringLiteral("1-8"));
    AddEntry(list, sdt_Output, QStringLiteral("Output"), QStringLiteral("5-8"));
    const tValidCase cases[] = {
        {3, sdt_Input, 1, false, 1, 0, 1},
        {6, sdt_User_Selectable, 1, true, 1, 2, 0},
        {8, sdt_User_Selectable, 1, true, 1, 2, 0},
        {9, sdt_Not_Fitted, 0, false, 0, 0, 0},
    };
    for (const tValidCase &c : cases) {
        // Seeded with the opposite of the expected value, so a call that leaves rebuild alone
        // fails.
        bool rebuild = !c.Rebuild;
        int input = -1, output = -1, ref = -1;
        EXPECT_EQ(list->MaxSubdevicesValidAt(c.Position, rebuild, input, output, ref), c.Valid) << c.Position;
        EXPECT_EQ(rebuild, c.Rebuild) << c.Position;
        EXPECT_EQ(input, c.InputRef) << c.Position;
        EXPECT_EQ(output, c.OutputRef) << c.Position;
        EXPECT_EQ(ref, c.Ref) << c.Position;
        EXPECT_EQ(list->IOTypeAt(c.Position), c.IOType) << c.Position;
    }
}

// Entry 0 adds nothing to the counts: position 1 gets 2 from entries 1 and 2, and position 2 gets
// 3 because entry 3 has the range 2.
TEST_F(SubDeviceEntries, EntriesWithoutRangeApplyEverywhereAndOtherWins)
{
    list->ActualSubdeviceCountProperty()->SetValueAsInt(4);
    AddEntry(list, sdt_Other);
    AddEntry(list, sdt_Input);
    AddEntry(list, sdt_Input);
    AddEntry(list, sdt_Other, QString(), QStringLiteral("2"));
    bool rebuild = true;
    int input = 0, output = 0, ref = -1;
    // Two inputs without range: two entries, neither of them the single ranged one.
    EXPECT_EQ(list->MaxSubdevicesValidAt(1, rebuild, input, output, ref), 2);
    // Of two matching inputs the ref keeps the later one, entry 2.
    EXPECT_EQ(input, 2);
    EXPECT_EQ(ref, 0);
    EXPECT_EQ(list->IOTypeAt(1), sdt_Input);
    EXPECT_EQ(list->MaxSubdevicesValidAt(2, rebuild, input, output, ref), 3);
    EXPECT_EQ(list->IOTypeAt(2), sdt_Other);
}

// Input and output in either order become user selectable, sdt_Other wins wherever it stands in
// the row, and sdt_Not_Fitted leaves the earlier type as it was.
TEST_F(SubDeviceEntries, IOTypeFollowsTheTableOfTransitions)
{
    const struct {
        std::vector<tSubDeviceType> Types;
        tSubDeviceType Expected;
    } cases[] = {
        {{sdt_Output}, sdt_Output},
        {{sdt_Input, sdt_Output}, sdt_User_Selectable},
        {{sdt_Output, sdt_Input}, sdt_User_Selectable},
        {{sdt_User_Selectable}, sdt_User_Selectable},
        {{sdt_Input, sdt_User_Selectable}, sdt_User_Selectable},
        {{sdt_Other, sdt_Input}, sdt_Other},
        {{sdt_Input, sdt_Other, sdt_Output}, sdt_Other},
        {{sdt_Input, sdt_Not_Fitted}, sdt_Input},
    };
    for (const auto &c : cases) {
        auto local = NewRoot<tEntriesDocument>();
        local->Entries->ActualSubdeviceCountProperty()->SetValueAsInt(2);
        // Entry 0 is sdt_Other in each row, yet a lone output still gives sdt_Output, so this
        // entry has to stay out of the result.
        AddEntry(local->Entries, sdt_Other);
        for (tSubDeviceType type : c.Types)
            AddEntry(local->Entries, type);
        EXPECT_EQ(local->Entries->IOTypeAt(1), c.Expected) << c.Types.size();
    }
}

// The field is found by place and width, not by name: only location 0 with length 16 counts.
// Default 12 there gives 12, while text that is no number, a length of 8 or a location of 16 gives
// 0.
TEST_F(SubDeviceEntries, ImpliedTypeIsTheDefaultOfTheSixteenBitFieldAtBitZero)
{
    const struct {
        int Location;
        int Length;
        const char *Default;
        int Expected;
    } cases[] = {{0, 16, "12", 12}, {0, 16, "x", 0}, {0, 8, "12", 0}, {16, 16, "12", 0}};
    for (const auto &c : cases) {
        auto local = NewRoot<tEntriesDocument>();
        tSubDevice *entry = AddEntry(local->Entries, sdt_Input);
        AddField(entry, QStringLiteral("Other"), 40, 8, es_Spin_Edit, QStringLiteral("7"));
        AddField(entry, QStringLiteral("Unit Type"), c.Location, c.Length, es_None, QString::fromLatin1(c.Default));
        EXPECT_EQ(entry->ImpliedType(), c.Expected) << c.Default << " at " << c.Location;
    }
    tSubDevice *first = AddEntry(list, sdt_Other);
    tSubDevice *input = AddEntry(list, sdt_Input);
    tSubDevice *output = AddEntry(list, sdt_Output);
    AddField(first, QStringLiteral("Link"), 16, 8);
    AddField(input, QStringLiteral("Type"), 0, 16, es_None, QStringLiteral("121"));
    AddField(output, QStringLiteral("Type"), 0, 16, es_None, QStringLiteral("122"));
    // SubunitOfType turns an implied type back into an entry index. Type 5 is implied by no entry
    // and gives 0, the same number as the index of the first entry.
    EXPECT_EQ(list->SubunitOfType(122), 2);
    EXPECT_EQ(list->SubunitOfType(121), 1);
    EXPECT_EQ(list->SubunitOfType(5), 0);
}

// The number in the name is the position's rank in the range, counted from 1: in 3-6, position 4
// is second. A position outside the range gets an empty name.
TEST_F(SubDeviceEntries, VariableNameCountsTheRangeMembers)
{
    tSubDevice *entry = AddEntry(list, sdt_Input, QStringLiteral("Input"), QStringLiteral("3-6"));
    EXPECT_EQ(entry->GetVariableSubDeviceName(4), QStringLiteral("Input 2"));
    EXPECT_EQ(entry->GetVariableSubDeviceName(3), QStringLiteral("Input 1"));
    EXPECT_EQ(entry->GetVariableSubDeviceName(7), QString());
    entry->ValidOnSubdevices()->SetValue(QStringLiteral("5-12"));
    EXPECT_EQ(entry->GetVariableSubDeviceName(9), QStringLiteral("Input 5"));
    // In a list with gaps the rank is not the distance from the first member: 9 is third in 1,4,9,
    // while 9 - 1 + 1 would give 9.
    entry->ValidOnSubdevices()->SetValue(QStringLiteral("1,4,9"));
    EXPECT_EQ(entry->GetVariableSubDeviceName(9), QStringLiteral("Input 3"));
}

// The next position is the highest end among the fields, whatever order they were added in. A ends
// at 16 + 8 = 24 and B at 4 + 2 = 6, so 24 stands although B came last. An empty list gives 1, not
// 0.
TEST_F(SubDeviceEntries, NewFieldsStartAfterTheLastOne)
{
    tSubDevice *entry = AddEntry(list, sdt_Input);
    EXPECT_EQ(entry->FieldList()->GetNextPos(), 1);
    AddField(entry, QStringLiteral("A"), 16, 8);
    AddField(entry, QStringLiteral("B"), 4, 2);
    EXPECT_EQ(entry->FieldList()->GetNextPos(), 24);
    auto *added = dynamic_cast<TDeviceField *>(entry->FieldList()->AddNewChild());
    EXPECT_EQ(added->Location(), 24);
    // A field that ends past the integer range leaves the next one at the last position.
    AddField(entry, QStringLiteral("Top"), 2147483647, 8);
    added = dynamic_cast<TDeviceField *>(entry->FieldList()->AddNewChild());
    EXPECT_EQ(added->Location(), 2147483647);
}

// --- the field check

struct tFieldPlace {
    int Entry;
    const char *Name;
    int Location;
    int Length;
};

struct tVerifyCase {
    // Also becomes the test's name, so it must be unique among the cases.
    const char *Title;
    std::vector<tFieldPlace> Fields;
    QStringList Expected;
};

class FieldCheck : public ::testing::TestWithParam<tVerifyCase> {};

// Neighbouring bits shared with the same owner give one message: A on 0-7 and B on 4-11 share four
// bits and are reported once. A change of owner starts a new message, so C on 0-5 over A, B and A
// again gives three.
TEST_P(FieldCheck, ReportsEverySharedBitOnce)
{
    const tVerifyCase &c = GetParam();
    auto doc = NewRoot<tEntriesDocument>();
    for (int i = 0; i <= 2; ++i)
        AddEntry(doc->Entries, i == 0 ? sdt_Other : sdt_Input);
    for (const tFieldPlace &f : c.Fields)
        AddField(doc->Entries->GetSubDevice(f.Entry), QString::fromLatin1(f.Name), f.Location, f.Length);
    QStringList errors;
    tFieldBitOwners owners;
    EXPECT_EQ(doc->Entries->VerifyFields(QStringLiteral("P  Smoke"), errors, owners), c.Expected.isEmpty());
    EXPECT_EQ(errors, c.Expected);
}

// A at 248 with length 8 ends on bit 255 and passes. At 250 it runs to 257 and is reported, but it
// still owns 250 to 255, so B on 255 overlaps it. Location 2147483647 with length 16 has an end
// that does not fit an int and must be reported, not wrap round. A length of 0 takes no bit, so it
// overlaps nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldCheck,
    ::testing::Values(
        tVerifyCase{"apart", {{0, "A", 0, 8}, {0, "B", 8, 8}, {1, "C", 16, 1}}, {}},
        tVerifyCase{"overlapping",
                    {{0, "A", 0, 8}, {0, "B", 4, 8}},
                    {"P  Smoke Field \"A\" overlaps P  Smoke Field \"B\""}},
        tVerifyCase{"across entries",
                    {{0, "Zone", 16, 16}, {2, "Group", 24, 14}},
                    {"P  Smoke Field \"Zone\" overlaps P  Smoke Subdevice[2] Field \"Group\""}},
        tVerifyCase{"two owners",
                    {{0, "A", 0, 4}, {0, "B", 4, 4}, {1, "C", 2, 4}},
                    {"P  Smoke Field \"A\" overlaps P  Smoke Subdevice[1] Field \"C\"",
                     "P  Smoke Field \"B\" overlaps P  Smoke Subdevice[1] Field \"C\""}},
        tVerifyCase{"owner again after another",
                    {{0, "A", 0, 2}, {0, "B", 2, 2}, {0, "A", 4, 2}, {1, "C", 0, 6}},
                    {"P  Smoke Field \"A\" overlaps P  Smoke Subdevice[1] Field \"C\"",
                     "P  Smoke Field \"B\" overlaps P  Smoke Subdevice[1] Field \"C\"",
                     "P  Smoke Field \"A\" overlaps P  Smoke Subdevice[1] Field \"C\""}},
        tVerifyCase{"last bit", {{0, "A", 248, 8}}, {}},
        tVerifyCase{"past the record",
                    {{0, "A", 250, 8}, {1, "B", 255, 1}},
                    {"P  Smoke Field \"A\" lies outside bits 0 to 255",
                     "P  Smoke Field \"A\" overlaps P  Smoke Subdevice[1] Field \"B\""}},
        tVerifyCase{"far past", {{0, "A", 2147483647, 16}}, {"P  Smoke Field \"A\" lies outside bits 0 to 255"}},
        tVerifyCase{"before the record", {{0, "A", -4, 8}}, {"P  Smoke Field \"A\" lies outside bits 0 to 255"}},
        tVerifyCase{"no width", {{0, "A", 0, 0}, {0, "B", 0, 8}}, {}}),
    [](const ::testing::TestParamInfo<tVerifyCase> &pInfo) {
        // Spaces become underscores because GoogleTest accepts only letters, digits and
        // underscores in a parameter name.
        std::string name = pInfo.param.Title;
        for (char &c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

} // namespace
