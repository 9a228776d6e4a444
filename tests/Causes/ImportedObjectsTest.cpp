// What record imports and documents may make, on the fixture site with the site's own lists
// (nodes at addresses 1, 3, 7 and 12): an object made for a number the site lacks is valid
// only on the nodes that sent it, a trigger read back keeps its object, IDs outside a list's
// legal range make nothing, no list grows past what it can hold, and what a node's set
// would name of an object that node does not hold is reported. The fixture's zone "Stair
// core" (ID 2, addresses 1, 3 and 7) is disabled by "Smoke detectors", input group 1, which
// the three have; "Plant interlock", input group 3, only address 7 has.
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

#include "Causes/CauseAndEffects.h"
#include "Causes/Groups.h"
#include "Causes/Zones.h"
#include "Site/RecordLines.h"

#include <QRegularExpression>

namespace {

class ImportedObjects : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        LoadFixture();
    }
    tBrelmGlobalArray *List(tSiteMemberSlot pSlot) const { return dynamic_cast<tBrelmGlobalArray *>(site->Member(pSlot)); }
    QStringList Import(const QStringList &pLines)
    {
        tErrorList errors;
        site->ImportRecordSets(pLines, &errors, nullptr);
        return ErrorTexts(&errors);
    }
    QStringList Export(int pRecord, int pAddress)
    {
        QStringList lines;
        EXPECT_TRUE(site->ExportRecordSet(pRecord, Nodes()->NodeWithID(pAddress), lines, nullptr));
        return lines;
    }
    // The entries of the export of set pRecord for pAddress.
    QStringList ExportEntries(int pRecord, int pAddress)
    {
        QStringList lines;
        tErrorList errors;
        EXPECT_TRUE(site->ExportRecordSet(pRecord, Nodes()->NodeWithID(pAddress), lines, &errors));
        return ErrorTexts(&errors);
    }
    // The entries of the site's check, in order.
    QStringList CheckEntries()
    {
        tErrorList errors;
        int errorCount = 0, warnings = 0, hints = 0;
        site->CheckErrors(errorCount, warnings, hints, &errors);
        EXPECT_EQ(errorCount, errors.Count());
        QStringList entries = ErrorTexts(&errors);
        entries.sort();
        return entries;
    }
    static QList<int> Addresses(const tBrelmGlobalObject *pObject)
    {
        QList<int> addresses;
        for (int i = 0; i <= pObject->NodesWhereUsed()->Max(); ++i)
            addresses.append(pObject->NodesWhereUsed()->GetNode(i)->ID());
        std::sort(addresses.begin(), addresses.end());
        return addresses;
    }
    // Every object of the site-wide lists that records fill.
    int Objects() const
    {
        int count = 0;
        for (tSiteMemberSlot slot : {sm_ZoneList, sm_ModeList, sm_InputGroups, sm_OutputGroups, sm_SuperGroupList,
                                     sm_InputSuperGroupList, sm_Sequences, sm_PulsePatterns, sm_GroupActionList})
            count += List(slot)->Count();
        return count;
    }
};

TEST_F(ImportedObjects, AnObjectMadeForAnUnknownNumberIsValidOnlyOnTheNodesThatSentIt)
{
    const struct {
        QStringList Lines;
        tSiteMemberSlot Slot;
        int ID;
        QList<int> Addresses;
        QStringList Entries;
    } cases[] = {
        // A zone's disablement trigger the node lacks.
        {{"100,BEGIN,3", "100,2,\"Stair core\",9,1,2,3", "100,END,3"}, sm_InputGroups, 9, {3}, {}},
        // The same from two nodes in one import: made once, on both.
        {{"100,BEGIN,1", "100,2,\"Stair core\",8,1,2,3", "100,END,1", "100,BEGIN,7", "100,2,\"Stair core\",8,1,2,3",
          "100,END,7"},
         sm_InputGroups, 8, {1, 7}, {}},
        // A sequence line's pulse pattern.
        {{"40,BEGIN,12", "40,4,240,0,7,5,120,16,0", "40,END,12"}, sm_PulsePatterns, 5, {12}, {}},
        // An output group that a configuration set names: its share set names it.
        {{"15,BEGIN,7", "15,9,1,1,0", "15,END,7"},
         sm_OutputGroups,
         9,
         {7},
         {"Output groups not in the site yet: 9 - read the node's shares file next \"OG Shares\""}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Import(c.Lines), c.Entries) << c.Lines.join(' ').toStdString();
        const tBrelmGlobalObject *made = List(c.Slot)->ObjectWithID(c.ID);
        ASSERT_NE(made, nullptr) << c.Lines.join(' ').toStdString();
        EXPECT_EQ(Addresses(made), c.Addresses) << c.Lines.join(' ').toStdString();
    }
    const QStringList toAddress1 = Export(br_InputGroupShares, 1);
    EXPECT_FALSE(toAddress1.join('\n').contains("17,9,")) << "address 1 is not sent what address 3 has";
}

TEST_F(ImportedObjects, AZonesRecordReadBackKeepsItsTriggerWhereverThatIsValid)
{
    tBrelmGlobalObject *stairs = site->ZoneList()->GetGlobalObject(1);
    tBrelmGlobalObject *plant = List(sm_InputGroups)->ObjectWithName("Plant interlock");
    ASSERT_NE(plant, nullptr);
    // A trigger that only one of the zone's nodes holds (which the check reports).
    stairs->DisablementTrigger()->SetGlobalObject(plant);
    const int inputs = List(sm_InputGroups)->Count();
    for (int address : {1, 3, 7})
        EXPECT_EQ(Import(Export(br_PanelZones, address)), QStringList()) << address;
    EXPECT_EQ(stairs->DisablementTrigger()->GlobalObject(), plant);
    EXPECT_EQ(List(sm_InputGroups)->Count(), inputs) << "no \"<Disablement>\" group";
    EXPECT_EQ(Export(br_InputGroupShares, 7).filter(QRegularExpression("^17,3,")).size(), 1);
}

// A shared zone or sequence read from one node may name an object that only the importing
// node holds: the nodes that share it would be sent a number they are never sent the
// object of. The site's check and the export for each such node say so (and an entry
// refuses the send).
TEST_F(ImportedObjects, ASharedObjectNamingWhatOnlyOneOfItsNodesHoldsIsReported)
{
    EXPECT_EQ(CheckEntries(), QStringList()) << "the fixture names what its nodes hold";
    EXPECT_EQ(Import({"100,BEGIN,3", "100,2,\"Stair core\",9,1,2,3", "100,END,3", "40,BEGIN,12",
                      "40,4,240,0,7,5,120,16,0", "40,END,12"}),
              QStringList());
    const QString zone = "\"Stair core\" names \"<Disablement>\", which panel %1 does not hold";
    const QString sequence = "\"Pulse east\" names \"<UnKnown>\", which panel %1 does not hold";
    EXPECT_EQ(ExportEntries(br_PanelZones, 1), QStringList{zone.arg(1)});
    EXPECT_EQ(ExportEntries(br_PanelZones, 3), QStringList());
    EXPECT_EQ(ExportEntries(br_PanelZones, 7), QStringList{zone.arg(7)});
    EXPECT_EQ(ExportEntries(br_Sequences, 7), QStringList{sequence.arg(7)});
    EXPECT_EQ(ExportEntries(br_Sequences, 12), QStringList());
    EXPECT_EQ(CheckEntries(), (QStringList{sequence.arg(7), zone.arg(1), zone.arg(7)})) << "sorted";

    // Once the nodes hold what is named, nothing is reported.
    List(sm_InputGroups)->ObjectWithID(9)->RegisterAllNodes();
    List(sm_PulsePatterns)->ObjectWithID(5)->RegisterAllNodes();
    EXPECT_EQ(CheckEntries(), QStringList());
}

TEST_F(ImportedObjects, IDsOutsideALegalRangeAreReportedAndMakeNothing)
{
    const int before = Objects();
    const struct {
        QStringList Lines;
        QStringList Texts;
    } cases[] = {
        {{"18,BEGIN,1", "18,0,\"Zero\",0,1", "18,END,1"}, {"Illegal ID \"0\""}},
        {{"15,BEGIN,1", "15,0,1,1,0", "15,END,1"}, {"Illegal ID \"0\""}},
        {{"17,BEGIN,1", "17,256,\"Big\",0,1", "17,END,1"}, {"Illegal ID \"256\""}},
        // Numbers near the integer limits, less the supergroups' 640.
        {{"19,BEGIN,1", "19,-2147483648,\"Low\",0,1", "19,END,1"}, {"Illegal ID \"-2147483648\""}},
        {{"151,BEGIN,1", "151,2147483647,\"High\",0,1", "151,END,1"}, {"Illegal ID \"2147483647\""}},
        {{"16,BEGIN,1", "16,-2147483648", "16,END,1"}, {"Item not found"}},
        // A disablement or a parameter outside its list's range.
        {{"100,BEGIN,1", "100,2,\"Stair core\",300,1,2,3", "100,END,1"}, {"Illegal ID \"300\""}},
        {{"40,BEGIN,1", "40,3,250,0,7,99", "40,END,1"}, {"Illegal ID \"99\""}},
    };
    // Each is an error: its set is not read.
    for (const auto &c : cases)
        EXPECT_EQ(Import(c.Lines), c.Texts + QStringList{"Errors found - set not read"})
            << c.Lines.join(' ').toStdString();
    EXPECT_EQ(Objects(), before);
    EXPECT_EQ(site->ZoneList()->GetGlobalObject(1)->DisablementTrigger()->GlobalObject()->Name(), "Smoke detectors");

    // A share set of many numbers, each twice, makes at most one object for each legal ID.
    QStringList many{"17,BEGIN,1"};
    for (int pass = 0; pass < 2; ++pass)
        for (int id = 1; id <= 255; ++id)
            many.append(QStringLiteral("17,%1,\"Group %1\",0,1").arg(id));
    many.append("17,END,1");
    EXPECT_EQ(Import(many), QStringList());
    const tBrelmGlobalArray *inputs = List(sm_InputGroups);
    EXPECT_LE(inputs->Count(), 4 + 255);
    int onAddress1 = 0;
    for (int i = 0; i < inputs->Count(); ++i)
        onAddress1 += inputs->GetGlobalObject(i)->ValidOnPanel(Nodes()->NodeWithID(1)) ? 1 : 0;
    EXPECT_EQ(onAddress1, 255);
}

TEST_F(ImportedObjects, ADocumentListsIllegalIDsAndMakesNoMoreObjectsThanAListCanHold)
{
    tBrelmGlobalArray *outputs = List(sm_OutputGroups);
    tBrelmGlobalObject *zero = outputs->GetGlobalObject(outputs->AddObject(QStringLiteral("Nothing"), true));
    zero->ID()->SetValueAsInt(0);
    const QString file = folder.filePath(QStringLiteral("Zero.brelm"));
    ASSERT_TRUE(site->SaveAs(file, false));
    ASSERT_TRUE(site->Load(file));
    EXPECT_EQ(ErrorTexts(site->ErrorList()), QStringList{"Illegal ID 0 - Nothing"});
    EXPECT_EQ(site->OutputObjectWithID(0), nullptr) << "a field's 0 names no group";
    EXPECT_EQ(site->InputObjectWithID(0), nullptr);

    // "Max = 9999" for the modes.
    QString text = QString::fromLatin1(SiteFixture::FileBytes(file));
    const qsizetype at = text.indexOf("ObjectArray Mode List");
    ASSERT_GE(at, 0);
    text.replace(text.indexOf("Max = 2", at), 7, "Max = 9999");
    QFile big(folder.filePath(QStringLiteral("Big.brelm")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(text.toLatin1());
    big.close();
    ASSERT_TRUE(site->Load(big.fileName()));
    const tBrelmModeList *modes = site->ModeList();
    EXPECT_EQ(modes->Count(), modes->ObjectCap());
    EXPECT_LT(modes->ObjectCap(), 9999);
    EXPECT_TRUE(ErrorTexts(site->ErrorList()).contains(QStringLiteral("Too many objects \"Mode List\" - 10000 > %1")
                                                           .arg(modes->ObjectCap())));
}

// What an import may make stays within what a document can hold: a list whose IDs on every
// panel would number more than a "Max" line may name takes no more, and the site saved
// after such an import reads back whole.
TEST_F(ImportedObjects, AnImportMakesNoMoreObjectsThanADocumentCanHold)
{
    for (tSiteMemberSlot slot : {sm_ZoneList, sm_ModeList, sm_InputGroups, sm_OutputGroups, sm_SuperGroupList,
                                 sm_InputSuperGroupList, sm_Sequences, sm_PulsePatterns, sm_GroupActionList})
        EXPECT_LE(List(slot)->ObjectCap(), 10000) << List(slot)->PropertyName().toStdString();
    // Every input group number on each of 40 panels that share none of them.
    QStringList lines;
    for (int address = 1; address <= 40; ++address) {
        lines.append(QStringLiteral("17,BEGIN,%1").arg(address));
        for (int id = 1; id <= 255; ++id)
            lines.append(QStringLiteral("17,%1,\"Group %1\",0,%2").arg(id).arg(address));
        lines.append(QStringLiteral("17,END,%1").arg(address));
    }
    const QStringList problems = Import(lines);
    EXPECT_TRUE(problems.contains(QStringLiteral("Too many objects"))) << problems.join('\n').toStdString();
    EXPECT_LE(List(sm_InputGroups)->Count(), 10000);
    EXPECT_GT(List(sm_InputGroups)->Count(), 9000);
    const QString file = folder.filePath(QStringLiteral("Many.brelm"));
    ASSERT_TRUE(site->SaveAs(file, false));
    ASSERT_TRUE(site->Load(file));
    EXPECT_EQ(ErrorTexts(site->ErrorList()), QStringList());
}

} // namespace
