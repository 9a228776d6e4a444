// The panel settings record (80): each line read back from a panel's set with its checks,
// the set's opening and closing lines, the loop count applied once, the texts that cannot
// travel, the access codes as secrets, and the node page's controls.
#include "Lib/Controls/KovSpinEdit.h"
#include "common/SiteFixture.h"
#include "common/ErrorEntries.h"
#include "common/SentSets.h"
#include "common/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>

namespace {

// The fixture site is loaded anew for each test, so a test may change any node's settings without
// putting them back.
class PanelSettings : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        LoadFixture();
    }

    tBrelmNode *Node(int pAddress) const { return Nodes()->NodeWithID(pAddress); }
    // Node 3, the default, starts as an eight loop panel named East Wing with six loops fitted.
    // Most expected values below are measured against that state.
    tBrelmPanelGeneralProperties *Settings(int pAddress = 3) const { return Node(pAddress)->GeneralProperties(); }

    // Reads the data lines pBody as a set for the node at pAddress; the entries it made.
    std::vector<tEntry> Import(const QStringList &pBody, int pAddress = 3)
    {
        const QString address = QString::number(pAddress);
        const QStringList lines = QStringList{"80,BEGIN," + address} + pBody + QStringList{"80,END," + address};
        tErrorList errors;
        int index = 0;
        // Calls the node's own reader and not the site's import, so the entries are those of the
        // block alone and no other node can receive the set.
        Settings(pAddress)->ImportFile(lines, index, &errors, nullptr);
        EXPECT_EQ(index, lines.size() - 1) << "ends on the closing line";
        return Entries(errors);
    }

    // The set carries the site's time to the second: two exports compared stand at one time.
    void StopClock() { site->SetClock([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); }); }

    // Without pErrors the texts that cannot travel are written and nobody is told, which suits
    // tests that only compare lines.
    QStringList Exported(int pAddress = 3, tErrorList *pErrors = nullptr)
    {
        QStringList lines;
        site->ExportRecordSet(br_PanelSettings, Node(pAddress), lines, pErrors);
        return lines;
    }
};

// --- one line at a time

struct LineCase {
    const char *name;
    QStringList body;
    std::vector<tEntry> entries;
    // Runs after the import on the settings and the node, and compares what was stored.
    std::function<void(tBrelmPanelGeneralProperties *, tBrelmNode *)> check;
};

// Keeps failure messages to the case's name; GoogleTest would otherwise print the struct as bytes.
void PrintTo(const LineCase &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class PanelSettingsLines : public PanelSettings, public ::testing::WithParamInterface<LineCase> {};

TEST_P(PanelSettingsLines, AreReadWithTheirChecks)
{
    const LineCase &c = GetParam();
    // The entries are compared with an expectation that does not stop the test, so the stored
    // values are checked even when the entries differ.
    EXPECT_EQ(Import(c.body), c.entries);
    c.check(Settings(), Node(3));
}

QDate DateOf(const tBrelmPanelGeneralProperties *pSettings)
{
    return pSettings->PanelMaintenanceDate()->MaintenanceDate()->ValueAsDate();
}

QList<int> TimesOf(const tBrelmPanelGeneralProperties *pSettings)
{
    const tBrelmAlarmVerificationTimes *times = pSettings->AlarmVerificationTimes();
    return {times->Detectors()->ValueAsInt(), times->ManualCallPoints()->ValueAsInt(), times->IO()->ValueAsInt(),
            times->Faults()->ValueAsInt()};
}

QStringList VersionsOf(const tBrelmPanelGeneralProperties *pSettings)
{
    return {pSettings->MainBoardVersion()->Value(), pSettings->LoopDriver1Version()->Value(),
            pSettings->LoopDriver2Version()->Value()};
}

// Takes the two numbers that follow the count in a loops-fitted line: "80,8,4,0,1" means four
// loops on class 0, type 1, the BP-4.
tNodalType *CatalogueType(int pClass, int pType)
{
    return PgmCfg()->NodalInfo()->NodalType(pClass, pType);
}

// One unknown sub-number yields this text three times before the warning that the line is ignored,
// so the case below lists it three times.
const QString cUnexpectedChild = QStringLiteral("Internal Error - Unexpected Child Type - ignored");

// Entries give severity, line and field as in the record, both counted from 0. A value that cannot
// be read mostly leaves the fixture's own: hour 24 keeps 4:00, and 31 February keeps 1 January
// 2099. A year of two digits is put into this century, so 24 becomes 2024, while 1999 is taken as
// written.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelSettingsLines,
    ::testing::Values(
        LineCase{"RecalTime", {"80,0,13"}, {},
                 [](auto *s, auto *) { EXPECT_EQ(s->RecalTime()->RecalTime()->ValueAsEnum(), rt_13_00); }},
        LineCase{"RecalTimeNotANumber", {"80,0,x"}, {{es_Error, 1, 2, "Illegal Calibration Time - x"}},
                 [](auto *s, auto *) { EXPECT_EQ(s->RecalTime()->RecalTime()->ValueAsEnum(), rt_4_00); }},
        LineCase{"RecalTimePastTheLastHour", {"80,0,24"}, {{es_Error, 1, 2, "Syntax Error"}},
                 [](auto *s, auto *) { EXPECT_EQ(s->RecalTime()->RecalTime()->ValueAsEnum(), rt_4_00); }},
        LineCase{"TwoDigitYear", {"80,1,15,6,24"}, {},
                 [](auto *s, auto *) { EXPECT_EQ(DateOf(s), QDate(2024, 6, 15)); }},
        LineCase{"FourDigitYearBefore2000", {"80,1,15,6,1999"}, {},
                 [](auto *s, auto *) { EXPECT_EQ(DateOf(s), QDate(1999, 6, 15)); }},
        LineCase{"IllegalDate", {"80,1,31,2,2025"}, {{es_Error, 1, 2, "Illegal Date"}},
                 [](auto *s, auto *) { EXPECT_EQ(DateOf(s), QDate(2099, 1, 1)); }},
        LineCase{"DateFieldNotANumber", {"80,1,15,x,2025"}, {{es_Error, 1, 3, "Syntax Error"}},
                 [](auto *s, auto *) { EXPECT_EQ(DateOf(s), QDate(2099, 1, 1)); }},
        LineCase{"VerificationTimesAllFour", {"80,2,10,20,30,40,0"}, {},
                 [](auto *s, auto *) { EXPECT_EQ(TimesOf(s), (QList<int>{10, 20, 30, 40})); }},
        LineCase{"VerificationTimesOutOfRange",
                 {"80,2,121,-1,30,61,0"},
                 {{es_Warning, 1, 2, "Verification Time out of range \"121\""},
                  {es_Warning, 1, 3, "Verification Time out of range \"-1\""},
                  {es_Warning, 1, 5, "Verification Time out of range \"61\""}},
                 // Kept as the panel has them: a send after a retrieve changes nothing.
                 [](auto *s, auto *) {
                     // Two limits show here: 121 is too high for the first field, and 61 already
                     // is for the last. A warning does not stop the value from being stored.
                     EXPECT_EQ(TimesOf(s), (QList<int>{121, -1, 30, 61}));
                     QStringList set;
                     s->ExportFile(set);
                     EXPECT_TRUE(set.contains(QStringLiteral("80,2,121,-1,30,61,0"))) << TestSupport::Joined(set).toStdString();
                 }},
        LineCase{"VerificationTimeNotANumber", {"80,2,15,x,30,40,0"}, {{es_Error, 1, 3, "Syntax Error"}},
                 [](auto *s, auto *) { EXPECT_EQ(TimesOf(s), (QList<int>{15, 0, 30, 40})); }},
        LineCase{"MaintenanceStringNotSet", {"80,3,\"\""}, {{es_Warning, 1, 2, "Maintenance string not set"}},
                 [](auto *s, auto *) { EXPECT_EQ(s->MaintenanceString()->MaintenanceString()->Value(), QString()); }},
        LineCase{"BlankNameKeepsTheName", {"80,4,\"\""}, {{es_Error, 1, 2, "Name Cannot be blank - Name not overwritten"}},
                 [](auto *, auto *n) { EXPECT_EQ(n->Name()->Value(), QStringLiteral("East Wing")); }},
        LineCase{"Name", {"80,4,\"East Wing, Level 2\""}, {},
                 [](auto *, auto *n) { EXPECT_EQ(n->Name()->Value(), QStringLiteral("East Wing, Level 2")); }},
        LineCase{"PanelModesAreNoLongerRead", {"80,5,1,\"Day\"", "80,5,2,\"Night\""},
                 {{es_Hint, 1, 2, "Record type no longer used"}, {es_Hint, 2, 2, "Record type no longer used"}},
                 [](auto *, auto *) {}},
        LineCase{"LanguageBecomesTheNodesOwn", {"80,9,3"}, {},
                 [](auto *s, auto *) {
                     EXPECT_FALSE(s->Language()->UseGlobalDefault()->ValueAsBool());
                     EXPECT_EQ(s->Language()->Language()->ValueAsInt(), 3);
                     EXPECT_TRUE(s->Language()->Language()->Enabled());
                 }},
        LineCase{"LanguageNotANumber", {"80,9,x"}, {{es_Warning, 1, 2, "Syntax Error"}},
                 [](auto *s, auto *) { EXPECT_TRUE(s->Language()->UseGlobalDefault()->ValueAsBool()); }},
        LineCase{"KeyswitchEntryOnly", {"80,6,1"}, {},
                 [](auto *s, auto *) { EXPECT_TRUE(s->KeyswitchEntryVersion()->KeyswitchEntryOnly()->ValueAsBool()); }},
        LineCase{"RegisterCountInThreeFields", {"80,7,4"}, {},
                 [](auto *s, auto *) {
                     EXPECT_EQ(s->HC595RegistersFitted()->HC595RegistersFitted()->ValueAsInt(), 4);
                     EXPECT_EQ(VersionsOf(s), (QStringList{"Not Known", "Not Fitted", "Not Fitted"}));
                 }},
        LineCase{"BoardVersionsInFiveFields", {"80,7,9A28,0-00,2-01"}, {},
                 [](auto *s, auto *) {
                     // The text "0-00" stands for no version. It reads as Not Fitted for a loop
                     // driver but as Not Known for the main board, which the case after next
                     // covers.
                     EXPECT_EQ(VersionsOf(s), (QStringList{"9A28", "Not Fitted", "2-01"}));
                     EXPECT_EQ(s->HC595RegistersFitted()->HC595RegistersFitted()->ValueAsInt(), 0);
                 }},
        LineCase{"NoMainBoardVersion", {"80,7,0-00,1-10,0-00"}, {},
                 [](auto *s, auto *) { EXPECT_EQ(VersionsOf(s), (QStringList{"Not Known", "1-10", "Not Fitted"})); }},
        LineCase{"PrintOptions", {"80,10,9"}, {},
                 [](auto *s, auto *) {
                     // The node's options are stored although it goes on using the site's, unlike
                     // the language line, which switches the node to its own.
                     EXPECT_EQ(s->PrintOptions()->PrintOptions()->ValueAsInt(), 9);
                     EXPECT_TRUE(s->PrintOptions()->UseGlobalPrintOptions()->ValueAsBool());
                 }},
        LineCase{"LoopProtocolNotANumber", {"80,11,Analogue"}, {{es_Warning, 1, 2, "Syntax Error"}},
                 [](auto *s, auto *) { EXPECT_EQ(s->LoopProtocol()->LoopProtocol()->ValueAsInt(), 0); }},
        LineCase{"AccessCodes", {"80,12,1357,24680"}, {},
                 [](auto *s, auto *) {
                     EXPECT_EQ(s->ALCodes()->AL2Code()->Value(), QStringLiteral("1357"));
                     EXPECT_EQ(s->ALCodes()->AL3Code()->Value(), QStringLiteral("24680"));
                 }},
        LineCase{"ClockIsNotRead", {"80,13,2025,1,2,3,4,5"}, {},
                 [](auto *s, auto *) { EXPECT_TRUE(s->SynchroniseToPCDateTime()->Synchronise()->ValueAsBool()); }},
        LineCase{"DaylightSavingIsTheSites", {"80,14,1"}, {},
                 [](auto *s, auto *) {
                     // The flag lands in the defaults of the whole site, so a set for one panel
                     // changes it for every node that uses them.
                     EXPECT_TRUE(s->BrelmFile()->GlobalDefaults()->DefaultAutoAdjustDST()->ValueAsBool());
                 }},
        LineCase{"LCDDimmingNotANumber", {"80,15,"}, {{es_Warning, 1, 2, "Syntax Error"}},
                 [](auto *s, auto *) { EXPECT_EQ(s->LCDDimming()->LCDDimming()->ValueAsInt(), 10) << "the node's"; }},
        LineCase{"LoopCountOfTheTypeTheLineNames", {"80,8,4,0,1"},
                 {{es_Warning, 1, 3,
                   "Node type changed from \"BP-8 Eight Loop Panel\" to \"BP-4 Four Loop Panel\" - the System loop "
                   "holds the new type's devices"}},
                 [](auto *s, auto *n) {
                     // The devices on loop 4 and on the A-Bus loop still have a place on the BP-4,
                     // so this change is accepted with a warning. The next case offers a type with
                     // two loops and is refused.
                     EXPECT_EQ(s->LoopsFitted()->LoopsFitted()->ValueAsInt(), 4);
                     EXPECT_EQ(n->NodalType(), CatalogueType(0, 1));
                 }},
        // The node would lose the devices of loop 4 and of its A-Bus loop.
        LineCase{"TypeThatLacksLoopsWithDevices", {"80,8,2,0,0"},
                 {{es_Error, 1, 3,
                   "Node type change from \"BP-8 Eight Loop Panel\" to \"BP-2 Two Loop Panel\" refused - Has "
                   "Populated Normal Loops: 4, Has A Bus Devices - change the node's type on the Network View first"}},
                 [](auto *s, auto *n) {
                     // The refusal covers the whole line: the count of 2 is not stored either.
                     EXPECT_EQ(s->LoopsFitted()->LoopsFitted()->ValueAsInt(), 6);
                     EXPECT_EQ(n->NodalType(), CatalogueType(0, 2));
                 }},
        LineCase{"LoopCountBeyondTheTypesLoops", {"80,8,3,0,0"}, {{es_Warning, 1, 2, "Illegal Loop Count"}},
                 [](auto *s, auto *n) {
                     // Type 0,0 has two loops, so a count of 3 cannot fit it. The only entry
                     // concerns the count, and the type the line names is not taken.
                     EXPECT_EQ(s->LoopsFitted()->LoopsFitted()->ValueAsInt(), 6) << "the node's count stays";
                     EXPECT_EQ(n->NodalType(), CatalogueType(0, 2));
                 }},
        LineCase{"LoopCountNotANumber", {"80,8,x,0,2"}, {{es_Warning, 1, 2, "Syntax Error"}},
                 [](auto *s, auto *) { EXPECT_EQ(s->LoopsFitted()->LoopsFitted()->ValueAsInt(), 6); }},
        LineCase{"UnknownSubNumber",
                 {"80,99,1"},
                 {{es_Default, 1, 1, cUnexpectedChild},
                  {es_Default, 1, 1, cUnexpectedChild},
                  {es_Default, 1, 1, cUnexpectedChild},
                  {es_Warning, 1, 1, "Unrecognised Record subtype (99) ignored"}},
                 [](auto *, auto *) {}},
        LineCase{"LoopNames",
                 {"80,16,1,\"\"", "80,16,2,\"Ground Floor\"", "80,16,11,\"Unit bus\"", "80,16,7,\"Spare\"",
                  "80,16,x,\"\"", "80,16,8,\"\""},
                 {{es_Error, 1, 3, "Blank Loop Name not allowed"},
                  {es_Warning, 4, 2, "Loop Name given to loop not fitted"},
                  {es_Warning, 5, 2, "Syntax Error"}},
                 [](auto *, auto *n) {
                     // Of the six lines only this one names a loop. Loop 7 lies beyond the six
                     // fitted and is warned about, while the blank name for loop 8 gives no entry.
                     EXPECT_EQ(n->LoopList()->LoopAtAddress(2)->LoopName(), QStringLiteral("Ground Floor"));
                     // The refused blank name leaves loop 1 with its default name.
                     EXPECT_EQ(n->LoopList()->LoopAtAddress(1)->VisibleName(), QStringLiteral("Loop 1"));
                     EXPECT_EQ(n->LoopList()->ABusLoop()->LoopName(), QString()) << "its sub-loop line names nothing";
                 }}),
    [](const ::testing::TestParamInfo<LineCase> &pInfo) { return std::string(pInfo.param.name); });

// --- the set as a whole

// A set changes only the lines it carries: the others keep what the node holds (a partial
// set from a panel or a file resets nothing).
TEST_F(PanelSettings, ASetKeepsWhatItDoesNotCarry)
{
    StopClock();
    // The written set serves as a picture of the node's settings; comparing it again after the
    // import covers every line the export writes.
    const QStringList before = Exported();
    const QStringList versions = VersionsOf(Settings());
    EXPECT_EQ(Import({"80,15,30"}), std::vector<tEntry>{});
    const tBrelmPanelGeneralProperties *s = Settings();
    EXPECT_EQ(s->LCDDimming()->LCDDimming()->ValueAsInt(), 30);
    QStringList expected = before;
    expected.replaceInStrings(QRegularExpression("^80,15,.*"), QStringLiteral("80,15,30"));
    EXPECT_EQ(Exported(), expected);
    EXPECT_EQ(VersionsOf(s), versions);
    EXPECT_EQ(s->LoopsFitted()->LoopsFitted()->ValueAsInt(), 6) << "a set without a count keeps the node's";
}

TEST_F(PanelSettings, AnotherPanelsSetChangesNothing)
{
    StopClock();
    const QStringList before = Exported();
    const QStringList lines{"80,BEGIN,5", "80,15,30", "80,END,5", "80,BEGIN,3"};
    tErrorList errors;
    int index = 0;
    Settings()->ImportFile(lines, index, &errors, nullptr);
    // The entry counts lines from 0, while the number in its text counts from 1. Both mean the
    // opening line.
    EXPECT_EQ(Entries(errors), (std::vector<tEntry>{{es_Error, 0, 2, "Wrong Panel \"5\" in line 1"}}));
    // Index 2 is the closing line of the foreign set. Going further would swallow the opening line
    // of the set for node 3 behind it.
    EXPECT_EQ(index, 2) << "the set is passed over";
    EXPECT_EQ(Exported(), before);
}

// The block's reader called on its own keeps the rule of the import: a set that the end of
// the lines or the next set cuts short changes nothing.
TEST_F(PanelSettings, ASetWithoutClosingLineChangesNothing)
{
    StopClock();
    const QStringList before = Exported();
    // The first set is cut short by the end of the lines, the second by another opening line. In
    // both, "80,15,30" has been passed by the time this shows.
    for (const QStringList &lines : {QStringList{"80,BEGIN,3", "80,15,30", "80,3,\"Halfway\""},
                                     QStringList{"80,BEGIN,3", "80,15,30", "80,BEGIN,3", "80,3,\"Halfway\""}}) {
        tErrorList errors;
        int index = 0;
        Settings()->ImportFile(lines, index, &errors, nullptr);
        // The entry names the place where the set broke off: 3, one past the end, for the three
        // lines, and 2, the second opening line, for the four.
        EXPECT_EQ(Entries(errors),
                  (std::vector<tEntry>{{es_Error, lines.size() == 3 ? 3 : 2, 0,
                                        "EOF before \"END\" found - set not read"}}));
        EXPECT_EQ(Exported(), before);
        // In the longer list the index stops before the second opening line, so a caller that
        // moves on by one line meets it and can read that set.
        EXPECT_EQ(index, lines.size() == 3 ? 2 : 1) << "the set's last line";
    }
}

TEST_F(PanelSettings, TheImportHandsTheSetToTheNodeOfItsAddress)
{
    tErrorList errors;
    // The site's import finds the node by the address in the opening line. The settings of node 7
    // change and those of node 3 keep their 10.
    EXPECT_TRUE(site->ImportRecordSets({"80,BEGIN,7", "80,15,25", "80,END,7"}, &errors, nullptr));
    EXPECT_EQ(errors.Count(), 0);
    EXPECT_EQ(Settings(7)->LCDDimming()->LCDDimming()->ValueAsInt(), 25);
    EXPECT_EQ(Settings(3)->LCDDimming()->LCDDimming()->ValueAsInt(), 10);
    EXPECT_EQ(Settings(7)->ImportRequest(), QStringLiteral("80,REQUEST,7"));
}

// The loops-fitted line of a panel's settings names the panel's type. A node of another type
// takes it with that type's System loop (the devices a panel acts on), and says so; a node
// that would lose devices by it (on loops the type lacks, on an A-Bus it does not show) keeps
// its type, and the set is refused whole with an entry that names both types. Either way the
// site holds no mix of two types: its sets, read into an empty site, give the same sets.
struct PanelTypeCase {
    const char *name;
    int address;
    // The whole record line, with its fields in the order count, class, type. The test puts it
    // between the opening and closing lines.
    const char *loopsFitted;
    std::pair<int, int> type; // the node's class and type after the set
    QStringList problems;     // "line: text"
};

void PrintTo(const PanelTypeCase &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class PanelOfAnotherType : public PanelSettings, public ::testing::WithParamInterface<PanelTypeCase> {};

// The System loop's devices in device-field lines, each as "address:type number".
QStringList SystemDevices(const QStringList &pLines)
{
    QStringList devices;
    // Only lines of record 20 on this loop are kept. Reading a field that a short line lacks
    // yields an empty string, so such a line is passed over without an out-of-range access.
    const QString system = QString::number(SystemLoopAddress());
    for (const QString &line : pLines)
        if (const QStringList fields = line.split(u','); fields.value(0) == QLatin1String("20") && fields.value(1) == system)
            devices.append(fields.value(2) + QLatin1Char(':') + fields.value(3));
    return devices;
}

TEST_P(PanelOfAnotherType, GivesTheNodeThatTypesSystemLoopOrIsRefused)
{
    const PanelTypeCase &c = GetParam();
    tErrorList unused;
    // Every set the site would send is taken before the import, so that a refused set can be shown
    // to leave no trace on any node.
    const QStringList before = SentLinesByRecord(site.get(), unused);
    // Kept because the node's type may be replaced by the import; comparing the two later tells a
    // refusal from a change.
    const tNodalType *was = Node(c.address)->NodalType();
    const QString address = QString::number(c.address);
    tErrorList errors;
    site->ImportRecordSets({"80,BEGIN," + address, QLatin1String(c.loopsFitted), "80,END," + address}, &errors,
                           nullptr);
    EXPECT_EQ(Problems(&errors), c.problems) << TestSupport::Joined(Problems(&errors)).toStdString();

    const tNodalType *type = CatalogueType(c.type.first, c.type.second);
    // The type is dereferenced below, so a wrong pair of numbers in the table must stop the test
    // here.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(Node(c.address)->NodalType(), type);
    QStringList deviceFields;
    Node(c.address)->ExportDeviceFieldsFile(deviceFields);
    // The node's devices are held against the lines the catalogue gives for the expected type.
    // Both go through the same helper, so only address and type number count and other fields may
    // differ.
    EXPECT_EQ(SystemDevices(deviceFields), SystemDevices(type->FixedDeviceParameters()->Lines()));

    tErrorList sentProblems;
    const QStringList sent = SentLinesByRecord(site.get(), sentProblems);
    EXPECT_EQ(Problems(&sentProblems), QStringList());
    // In this table an unchanged type always means a refusal, since the accepted cases all start
    // from the compact controller and end on a panel.
    if (type == was) {
        EXPECT_EQ(TestSupport::FirstDifference(before, sent), "") << "a refused set changes nothing";
    }
    tUndoRedo undo2;
    // The new site has its own undo history, declared first so that it outlives the site.
    auto empty = NewBrelmFile(&undo2);
    tErrorList readProblems;
    // Reading the sent sets must give no problems, and sending them again must give the same
    // lines. A node with the loops of one type and the System devices of another would show up
    // here.
    EXPECT_TRUE(empty->ImportRecordSets(sent, &readProblems, nullptr));
    EXPECT_EQ(Problems(&readProblems), QStringList());
    tErrorList againProblems;
    // An empty result means that the two lists are equal.
    EXPECT_EQ(TestSupport::FirstDifference(sent, SentLinesByRecord(empty.get(), againProblems)), "");
}

QString TypeChanged(const char *pFrom, const char *pTo)
{
    return QStringLiteral("1: Node type changed from \"%1\" to \"%2\" - the System loop holds the new type's devices")
        .arg(QLatin1String(pFrom), QLatin1String(pTo));
}

// The compact controller's System devices 2 to 4 are of other types than a panel's.
const QString cSystemDevicesReplaced = QStringLiteral("0: Devices removed or replaced: Loop 9: 2-4");

// pProblems lists what the node would lose. Only loops the new type lacks are named, so devices on
// loops 1 and 2 give "2" when the new type has a single loop.
QString TypeChangeRefused(const char *pFrom, const char *pTo, const char *pProblems)
{
    return QStringLiteral("1: Node type change from \"%1\" to \"%2\" refused - %3 - change the node's type on the "
                          "Network View first")
        .arg(QLatin1String(pFrom), QLatin1String(pTo), QLatin1String(pProblems));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PanelOfAnotherType,
    ::testing::Values(
        PanelTypeCase{"TwoLoopPanel", 7, "80,8,2,0,0", {0, 0},
                      {TypeChanged("BC-1 Compact Controller", "BP-2 Two Loop Panel"), cSystemDevicesReplaced}},
        PanelTypeCase{"FourLoopPanel", 7, "80,8,4,0,1", {0, 1},
                      {TypeChanged("BC-1 Compact Controller", "BP-4 Four Loop Panel"), cSystemDevicesReplaced}},
        PanelTypeCase{"EightLoopPanel", 7, "80,8,8,0,2", {0, 2},
                      {TypeChanged("BC-1 Compact Controller", "BP-8 Eight Loop Panel"), cSystemDevicesReplaced}},
        // Devices on loops 1 and 2, and on the A-Bus loop.
        PanelTypeCase{"CompactControllerForAPanelWithDevicesOnTwoLoops", 1, "80,8,1,1,0", {0, 1},
                      {TypeChangeRefused("BP-4 Four Loop Panel", "BC-1 Compact Controller",
                                         "Has Populated Normal Loops: 2, Has A Bus Devices"),
                       QStringLiteral("0: Errors found - set not read")}},
        // Devices on loop 4 and on the A-Bus loop.
        PanelTypeCase{"TwoLoopPanelForAnEightLoopPanel", 3, "80,8,2,0,0", {0, 2},
                      {TypeChangeRefused("BP-8 Eight Loop Panel", "BP-2 Two Loop Panel",
                                         "Has Populated Normal Loops: 4, Has A Bus Devices"),
                       QStringLiteral("0: Errors found - set not read")}}),
    [](const ::testing::TestParamInfo<PanelTypeCase> &pInfo) { return std::string(pInfo.param.name); });

// A node that counts what its loops are told.
class tCountingNode : public tBrelmNode {
public:
    using tBrelmNode::tBrelmNode;
    // Notes the count and passes it on, so the node behaves as usual while each call leaves a
    // trace, repeated values included.
    void SetNormalLoopCount(int pCount) override
    {
        counts.append(pCount);
        tBrelmNode::SetNormalLoopCount(pCount);
    }
    QList<int> counts;
};

TEST_F(PanelSettings, TheLoopCountOfASetIsAppliedOnceAndNotClearedOnTheWay)
{
    // The node stands alone without a site, so nothing but the settings block under test calls its
    // loops.
    auto node = NewRoot<tCountingNode>(QStringLiteral("Item"), QStringLiteral("2"), nullptr);
    tBrelmPanelGeneralProperties *settings = node->GeneralProperties();
    settings->LoopsFitted()->LoopsFitted()->SetValueAsInt(4);
    EXPECT_EQ(node->counts, QList<int>{4}) << "an edit of the count reaches the loops";
    // The edit above has left its own call in the list; without clearing it the import's calls
    // could not be counted.
    node->counts.clear();

    auto import = [&](const QStringList &pBody) {
        const QStringList lines = QStringList{"80,BEGIN,3"} + pBody + QStringList{"80,END,3"};
        tErrorList errors;
        int index = 0;
        settings->ImportFile(lines, index, &errors, nullptr);
        return ErrorTexts(&errors);
    };
    EXPECT_EQ(import({"80,15,30", "80,8,3,0,2"}),
              QStringList{"Node type changed from \"BP-2 Two Loop Panel\" to \"BP-8 Eight Loop Panel\" - the System "
                          "loop holds the new type's devices"});
    // Exactly one call is expected: a second entry, such as a 0 from resetting the block before
    // reading, would mean that loops were cut down and built up again on the way.
    EXPECT_EQ(node->counts, QList<int>{3}) << "the cleared block's count never reached the loops";
    EXPECT_EQ(node->NodalType(), Type(0, 2));

    node->counts.clear();
    EXPECT_EQ(import({"80,15,30"}), QStringList());
    EXPECT_TRUE(node->counts.isEmpty()) << node->counts.size();
    EXPECT_EQ(settings->LoopsFitted()->LoopsFitted()->ValueAsInt(), 3);
    // Nine loops are too many even for the eight loop type, so the node keeps its 3 and its loops
    // are not called.
    EXPECT_EQ(import({"80,8,9,0,2"}), QStringList{"Illegal Loop Count"});
    EXPECT_TRUE(node->counts.isEmpty()) << node->counts.size();
    EXPECT_EQ(settings->LoopsFitted()->LoopsFitted()->ValueAsInt(), 3);
}

// The loop protocol names the catalogue the devices of the node's loops are of: when it
// changes, by an edit or by the line of a set (a set without the line keeps it), the
// devices follow at once, so that record 20 and the document hold what a reload makes of
// them; an edit is one undo step.
TEST_F(PanelSettings, TheDevicesFollowAChangeOfTheLoopProtocolAtOnce)
{
    const struct {
        const char *name;
        QStringList set; // none: the edit
    } cases[] = {
        {"Edit", {}},
        {"Line11", {"80,BEGIN,1", "80,8,3,0,1", "80,11,0", "80,END,1"}},
    };
    auto deviceFields = [](tBrelmFile *pSite) {
        QStringList lines;
        pSite->ExportRecordSet(br_DeviceFields, pSite->NodeList()->NodeWithID(1), lines, nullptr);
        return lines;
    };
    for (const auto &c : cases) {
        // The fixture is loaded again for each case, because the first one leaves its site changed
        // and its undo history used.
        LoadFixture();
        const QStringList document = site->WriteToLines();
        const QStringList fields = deviceFields(site.get());
        if (c.set.isEmpty()) {
            Settings(1)->LoopProtocol()->LoopProtocol()->SetValueAsInt(0);
        } else {
            tErrorList errors;
            site->ImportRecordSets(c.set, &errors, nullptr);
        }
        // The rest means something only if the protocol has changed, so the test stops here
        // otherwise.
        ASSERT_EQ(Settings(1)->LoopProtocol()->LoopProtocol()->ValueAsInt(), 0) << c.name;
        const QStringList changed = deviceFields(site.get());
        // If both protocols led to the same device lines, the comparisons below would pass without
        // any device having followed.
        EXPECT_NE(changed, fields) << c.name << ": the catalogues differ";

        tUndoRedo undo2;
        auto reread = NewBrelmFile(&undo2);
        // A reload builds the devices from the stored protocol. Equal documents and equal record
        // 20 lines then show that the live site already held what the reload makes.
        ASSERT_TRUE(reread->ReadLines(site->WriteToLines())) << c.name;
        EXPECT_EQ(ErrorTexts(reread->ErrorList()), QStringList()) << c.name;
        EXPECT_EQ(TestSupport::Joined(reread->WriteToLines()), TestSupport::Joined(site->WriteToLines())) << c.name;
        EXPECT_EQ(TestSupport::Joined(deviceFields(reread.get())), TestSupport::Joined(changed)) << c.name;

        if (c.set.isEmpty()) {
            undo.Undo();
            // No step may be left after one undo: the protocol and the devices that followed it
            // have to be a single step.
            EXPECT_FALSE(undo.CanUndo()) << "one step";
            EXPECT_EQ(TestSupport::Joined(site->WriteToLines()).toStdString(), TestSupport::Joined(document).toStdString());
            EXPECT_EQ(TestSupport::Joined(deviceFields(site.get())).toStdString(), TestSupport::Joined(fields).toStdString());
        }
    }
}

// --- writing

TEST_F(PanelSettings, TheClockLineFollowsTheStoredChoiceWithOrWithoutItsCheckBox)
{
    site->SetClock([] { return QDateTime(QDate(2026, 11, 30), QTime(23, 59, 8)); });
    // The parts are written as plain numbers without leading zeros, so 8 seconds gives "8" and not
    // "08".
    EXPECT_TRUE(Exported().contains(QStringLiteral("80,13,2026,11,30,23,59,8")));

    QCheckBox box;
    Nodes()->SetActiveNode(Node(3));
    Nodes()->SetEditor(ne_SynchroniseToPCDateTimeEditor, &box);
    EXPECT_TRUE(box.isChecked());
    box.click();
    EXPECT_FALSE(Settings()->SynchroniseToPCDateTime()->Synchronise()->ValueAsBool());
    // The check box is a local, so it is unbound before it goes. The export that follows then has
    // only the stored choice to go by.
    Nodes()->SetEditor(ne_SynchroniseToPCDateTimeEditor, nullptr);
    // With the choice off the line is left out altogether; it is not written with some neutral
    // time.
    EXPECT_FALSE(Exported().join(QLatin1Char('\n')).contains(QStringLiteral("80,13,")));
}

TEST_F(PanelSettings, TheModeLinesNameTheSitesModesValidOnTheNode)
{
    // Stands in for the site's list of modes and knows one: mode 1, and only on node 3. An empty
    // name means that the mode is not valid on that node.
    class tModes : public tBrelmSiteMember {
    public:
        QString SiteObjectNameOnNode(int pID, const tBrelmNode *pNode) const override
        {
            return pID == 1 && pNode->ID() == 3 ? QStringLiteral("Night") : QString();
        }
    } modes;
    site->SetMember(sm_ModeList, &modes);
    const QStringList lines = Exported();
    // The local object is taken out of the site again before the checks, since the site outlives
    // it.
    site->SetMember(sm_ModeList, nullptr);
    // A mode without a name still gets its line, with an empty text, so the numbers of the others
    // do not shift.
    EXPECT_TRUE(lines.contains(QStringLiteral("80,5,0,\"\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("80,5,1,\"Night\"")));
}

TEST_F(PanelSettings, TextsWithADoubleQuoteAreRefusedInTheEditAndReportedOnExport)
{
    QLineEdit edit;
    Nodes()->SetActiveNode(Node(3));
    Nodes()->SetEditor(ne_MaintenanceStringEditor, &edit);
    edit.setFocus();
    // Moves the cursor to the end without selecting, so the keys add to the text and do not
    // replace it.
    edit.end(false);
    QTest::keyClicks(&edit, QStringLiteral(" \"2\""));
    // The two quotes typed around the 2 are dropped one by one, while the space and the digit
    // arrive.
    EXPECT_EQ(Settings()->MaintenanceString()->MaintenanceString()->Value(), QStringLiteral("Annual test due June 2"));
    Nodes()->SetEditor(ne_MaintenanceStringEditor, nullptr);

    // Texts that came another way are written as they are, and the export reports them.
    Settings()->MaintenanceString()->MaintenanceString()->SetValue(QStringLiteral("See \"Log\""));
    Node(3)->Name()->SetValue(QStringLiteral("The \"Annexe\""));
    tErrorList errors;
    const QStringList lines = Exported(3, &errors);
    // The text is not escaped, so its inner quotes stand next to the enclosing ones. That is why
    // the export has to report it.
    EXPECT_TRUE(lines.contains(QStringLiteral("80,3,\"See \"Log\"\"")));
    EXPECT_EQ(ErrorTexts(&errors), (QStringList{"Double quote not allowed in maintenance string: See \"Log\"",
                                                "Double quote not allowed in name: The \"Annexe\""}));
    // The name belongs to the node and not to the settings block, so its error points to the node.
    EXPECT_EQ(errors.GetError(1)->ErrorObject(), Node(3));
    int errorCount = 0, warnings = 0, hints = 0;
    site->CheckErrors(errorCount, warnings, hints, nullptr);
    EXPECT_EQ(errorCount, 2);
}

// --- access codes

TEST_F(PanelSettings, AccessCodesAreSecretsThatOnlyTheRecordAndTheDocumentCarry)
{
    tBrelmPanelAccessCodes *codes = Settings()->ALCodes();
    codes->AL2Code()->SetValue(QStringLiteral("4242"));
    QStringList listing;
    // The codes must have been changed before this call, because the listing covers what is dirty.
    site->ListIfDirty(listing, 0);
    const QString listed = listing.join(QLatin1Char('\n'));
    EXPECT_TRUE(listed.contains(QStringLiteral("AL2 Code() = ****"))) << listed.toStdString();
    EXPECT_FALSE(listed.contains(QStringLiteral("4242")));

    // The record needs the real codes, so here the new AL2 code stands in clear beside the AL3
    // code of the fixture.
    EXPECT_TRUE(Exported().contains(QStringLiteral("80,12,4242,7049")));
    EXPECT_TRUE(site->WriteToLines().contains(QStringLiteral("          AL2 Code = 4242")));

    // A code that would break the record line is reported without being shown.
    codes->AL3Code()->SetValue(QStringLiteral("70,49"));
    tErrorList errors;
    Exported(3, &errors);
    // The entry names the property and gives the rule, but not the value, since an error list may
    // be shown or saved.
    EXPECT_EQ(ErrorTexts(&errors), QStringList{"AL3 Code: An access code cannot hold a comma or a double quote"});
}

TEST_F(PanelSettings, AccessCodeEditsAreMaskedAndTakeDigitsOnly)
{
    QLineEdit al2, al3;
    Nodes()->SetActiveNode(Node(1));
    Nodes()->SetEditor(ne_AL2CodeEditor, &al2);
    Nodes()->SetEditor(ne_AL3CodeEditor, &al3);
    EXPECT_EQ(al2.echoMode(), QLineEdit::Password);
    // The masking is only in the display: the control's text still holds the real code.
    EXPECT_EQ(al2.text(), QStringLiteral("2468"));
    al3.setFocus();
    // Selecting everything makes the typed digits replace the old code, so the expected value
    // holds nothing of it.
    al3.selectAll();
    QTest::keyClicks(&al3, QStringLiteral("12,\"34"));
    // Of the six keys the comma and the quote are ignored, which leaves 1234.
    EXPECT_EQ(Settings(1)->ALCodes()->AL3Code()->Value(), QStringLiteral("1234"));
    Nodes()->SetEditor(ne_AL2CodeEditor, nullptr);
    Nodes()->SetEditor(ne_AL3CodeEditor, nullptr);
}

TEST_F(PanelSettings, NewNodesTakeTheDefinitionDocumentsCodes)
{
    auto *key = dynamic_cast<tKovTextProperty *>(
        Cfg()->Children()->FindChild(QStringLiteral("Default AL2 Code"), QString(), false));
    // The key is found by its name in the definition document and used at once, so the test stops
    // if it is not there.
    ASSERT_NE(key, nullptr);
    const QString shipped = key->Value();
    key->SetValue(QStringLiteral("1357"));
    // The new node copies the default while it is being created. The key can therefore be put back
    // on the next line without changing the node.
    tBrelmNode *node = Nodes()->CreateNode(20, Type(0, 1));
    key->SetValue(shipped);
    // The two edits of the key would otherwise leave the shared configuration marked as changed.
    Cfg()->SetIsDirty(false);
    EXPECT_EQ(node->GeneralProperties()->ALCodes()->AL2Code()->Value(), QStringLiteral("1357"));
    EXPECT_EQ(node->GeneralProperties()->ALCodes()->AL3Code()->Value(), Cfg()->DefaultAL3Code());
}

// --- the node page's controls

TEST_F(PanelSettings, TheControlsShowTheActiveNodesSettingsAndFollowIt)
{
    QComboBox recal, language;
    QCheckBox useGlobalLanguage;
    TKovSpinEdit loops, faults;
    QListWidget printOptions;
    QLineEdit mainBoard;
    // The controls are bound first and filled when a node becomes active, so one binding serves
    // both nodes below.
    Nodes()->SetEditor(ne_PanelRecalTimeEditor, &recal);
    Nodes()->SetEditor(ne_LanguageEditor, &language);
    Nodes()->SetEditor(ne_UseGlobalDefaultLanguageEditor, &useGlobalLanguage);
    Nodes()->SetEditor(ne_LoopsFittedEditor, &loops);
    Nodes()->SetEditor(ne_VerificationFaultsEditor, &faults);
    Nodes()->SetEditor(ne_PrintOptionsEditor, &printOptions);
    Nodes()->SetEditor(ne_MainBoardVersionEditor, &mainBoard);

    Nodes()->SetActiveNode(Node(1));
    // One item for each hour, with the hour as its index: 0 is Midnight, 12 is Noon, and the
    // fixture's 2 shows as 2:00.
    EXPECT_EQ(recal.count(), 24);
    EXPECT_EQ(recal.itemText(0), QStringLiteral("Midnight"));
    EXPECT_EQ(recal.itemText(12), QStringLiteral("Noon"));
    EXPECT_EQ(recal.currentText(), QStringLiteral("2:00"));
    EXPECT_EQ(loops.Value(), 3);
    EXPECT_EQ(faults.Value(), 15);
    EXPECT_EQ(mainBoard.text(), QStringLiteral("9A28"));
    // The version text is split into number, letter and number: "9A28" gives 9, A and 28.
    EXPECT_EQ(Settings(1)->MainBoardVersion()->ValueAsDrovikVersion(), tDrovikVersion(9, u'A', 28));
    EXPECT_FALSE(useGlobalLanguage.isChecked());
    // The node has a language of its own, so its combo box can be used. The click further down
    // turns this round.
    EXPECT_TRUE(language.isEnabled());
    // Print options 5: the first and third options set, shown unticked.
    ASSERT_EQ(printOptions.count(), 6);
    EXPECT_EQ(printOptions.item(1)->text(), QStringLiteral("Pre-Alarm"));
    EXPECT_EQ(printOptions.item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(printOptions.item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(printOptions.item(2)->checkState(), Qt::Unchecked);

    // Taking the site's language disables the node's own and shows the site's.
    useGlobalLanguage.click();
    EXPECT_FALSE(language.isEnabled());
    // The value changes with the choice: the node's own 2 gives way to the site's 1.
    EXPECT_EQ(Settings(1)->Language()->Language()->ValueAsInt(), 1);
    // One undo must bring back both the choice and the node's own language, which is 2 again, and
    // enable the control.
    undo.Undo();
    EXPECT_FALSE(Settings(1)->Language()->UseGlobalDefault()->ValueAsBool());
    EXPECT_EQ(Settings(1)->Language()->Language()->ValueAsInt(), 2);
    EXPECT_TRUE(language.isEnabled());

    Nodes()->SetActiveNode(Node(3));
    EXPECT_EQ(loops.Value(), 6);
    EXPECT_EQ(recal.currentText(), QStringLiteral("4:00"));
    // The same control was bound while node 1 was active. The edit has to go to node 3, the active
    // node now, and leave the 15 of node 1 alone.
    faults.SetValue(20);
    EXPECT_EQ(Settings(3)->AlarmVerificationTimes()->Faults()->ValueAsInt(), 20);
    EXPECT_EQ(Settings(1)->AlarmVerificationTimes()->Faults()->ValueAsInt(), 15);
    Nodes()->SetActiveNode(nullptr);
}

// --- the generic block: memo lines

class tNotesMemo : public tBrelmPanelFileMemo {
public:
    using tBrelmPanelFileMemo::tBrelmPanelFileMemo;
    // An empty prefix puts the line number straight after the record number, as in "90,0". A
    // prefix of 1 adds a sub-number before it, as in "90,1,0".
    QString ExportPrefix() const override { return fPrefix; }
    // Can be switched during a test, because the two exports below need both settings.
    bool TransmitBlankLines() const override { return fBlankLines; }
    QString fPrefix;
    bool fBlankLines = false;
};

class tNotesFile : public tBrelmPanelFile {
public:
    tNotesFile(const QString &pPropertyName, tKovCompoundProperty *pOwner) : tBrelmPanelFile(pPropertyName, pOwner)
    {
        // The memo is created as a child of the block, which is how the block's export and import
        // reach its lines.
        Notes = NewChild<tNotesMemo>(QStringLiteral("Notes"), this);
    }
    QString ExportPrefix() const override { return QStringLiteral("90"); }
    tNotesMemo *Notes = nullptr;
};

TEST_F(PanelSettings, MemoLinesTravelOneRecordLineEach)
{
    // The block hangs under node 7 and takes the address in its opening and closing lines from
    // there.
    auto *file = NewChild<tNotesFile>(QStringLiteral("Notes File"), Node(7));
    file->Notes->AssignFrom({"Key at reception", "", "Plant room, \"B\" block"});
    QStringList lines;
    file->ExportFile(lines);
    // The blank second note is left out, but the third keeps its number 2: the number is the
    // position in the memo, not a count of the lines written.
    EXPECT_EQ(lines, (QStringList{"90,BEGIN,7", "90,0,\"Key at reception\"", "90,2,\"Plant room, \"B\" block\"",
                                  "90,END,7"}));
    file->Notes->fBlankLines = true;
    file->Notes->fPrefix = QStringLiteral("1");
    // The same list is passed again and must be started anew: index 2 now holds the blank note,
    // where the first export had the line for the plant room.
    file->ExportFile(lines);
    EXPECT_EQ(lines.at(2), QStringLiteral("90,1,1,\"\""));

    tErrorList errors;
    int index = 0;
    // The lines carry the sub-number 1 because the prefix set above also applies to reading.
    file->ImportFile({"90,BEGIN,7", "90,1,0,\"First\"", "90,1,1,\"\"", "90,END,7"}, index, &errors, nullptr);
    EXPECT_EQ(errors.Count(), 0);
    // The two lines read replace all three earlier notes, and the blank one is kept as a line of
    // its own.
    EXPECT_EQ(file->Notes->Lines(), (QStringList{"First", ""}));
    EXPECT_EQ(UnquotedString(QStringLiteral("\"x\"")), QStringLiteral("x"));
    // A single quote cannot both open and close a text, so it comes back as it is.
    EXPECT_EQ(UnquotedString(QStringLiteral("\"")), QStringLiteral("\""));
}

} // namespace
