// Record sets of the site: every set that exists, exported from the fixture and imported
// into an empty site, gives the same lines again; the import hands each set to the node of
// its address; the node's share readers.
#include <array>
#include <optional>

#include <QMap>
#include <QRegularExpression>

#include "Comms/BrelmDiskFile.h"
#include "common/ErrorEntries.h"
#include "common/SentSets.h"
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

namespace {

class RecordSets : public SiteTest {
protected:
    // Every set that the site writes for each of its nodes ("record/address" → lines), and
    // the site's text files, as a send would carry them.
    static QMap<QString, QStringList> EverySet(tBrelmFile *pSite, const QList<tBrelmRecord> &pRecords = NodeSendOrder())
    {
        QMap<QString, QStringList> sets;
        for (const tSentSet &set : SentSets(pSite, pRecords))
            sets[QStringLiteral("%1/%2").arg(int(set.record)).arg(set.address)] = set.lines;
        for (tKovBaseProperty *text : {static_cast<tKovBaseProperty *>(pSite->Client()),
                                       static_cast<tKovBaseProperty *>(pSite->Installer()),
                                       static_cast<tKovBaseProperty *>(pSite->SiteNotes())}) {
            QStringList lines;
            text->CopyToClipboard(lines, false, 0);
            sets[QStringLiteral("301/") + text->PropertyName()] = lines;
        }
        return sets;
    }

    // The keys of the sets that differ, each with the lines of both.
    static QStringList ChangedSets(const QMap<QString, QStringList> &pBefore, const QMap<QString, QStringList> &pAfter)
    {
        QStringList changed;
        QStringList keys = pBefore.keys() + pAfter.keys();
        keys.removeDuplicates();
        for (const QString &key : keys)
            if (pBefore.value(key) != pAfter.value(key))
                changed.append(key + QStringLiteral(": ") + pBefore.value(key).join(QLatin1Char('|')) +
                               QStringLiteral(" -> ") + pAfter.value(key).join(QLatin1Char('|')));
        return changed;
    }

    // The names sets of every node, in node order.
    static QStringList NamesFile(const QMap<QString, QStringList> &pSets, const tBrelmNodeList *pNodes)
    {
        QStringList names;
        for (int i = 0; i < pNodes->NodeCount(); ++i)
            names += pSets.value(QStringLiteral("%1/%2").arg(int(br_Names)).arg(pNodes->GetNode(i)->ID()));
        return names;
    }


    // The lines of set pRecord of every node of pSite, in node order.
    static QStringList ExportAll(tBrelmFile *pSite, int pRecord)
    {
        // Sets that carry the time carry this one.
        pSite->SetClock([] { return QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)); });
        QStringList all;
        for (int i = 0; i < pSite->NodeList()->NodeCount(); ++i) {
            QStringList set;
            tErrorList errors;
            EXPECT_TRUE(pSite->ExportRecordSet(pRecord, pSite->NodeList()->GetNode(i), set, &errors)) << pRecord;
            EXPECT_EQ(errors.Count(), 0) << pRecord;
            all += set;
        }
        return all;
    }
};

// One row per record set that the site writes and reads; a set joins the check when its
// writer and reader are built.
struct RoundTrip {
    tBrelmRecord record;
    QStringList fixtureLines; // what the fixture's nodes write (all of it, or lines of it in order)
    QStringList importHints;  // what reading them back points out
    // The lines name the nodes' modes, which the empty site takes from the fixture.
    bool namesModes = false;
    // A configuration set refers to the objects its share set makes: that set is read first.
    std::optional<tBrelmRecord> sharesFirst = std::nullopt;
    // The sets the empty site reads first (as a panel sends them): the loops' protocols and
    // the devices that the set names.
    QList<tBrelmRecord> before = {};
    bool complete = true; // fixtureLines is the whole set
};

// What the fixture's device-field sets, read into an empty site, point out: the zones and
// groups their devices name by number, which the site holds only once its share sets are read,
// and those after the node's network set, which brings the panels they name.
QStringList FixtureDevicesNameObjectsNotHeld()
{
    const auto notHeld = [](const QString &pKind, const QString &pNumbers, const QString &pSharesFile) {
        return pKind + QStringLiteral(" not in the site yet: ") + pNumbers +
               QStringLiteral(" - read the node's \"Network File\" next, then its shares file \"") + pSharesFile +
               QLatin1Char('"');
    };
    const QString zones = QStringLiteral("Zones"), inputs = QStringLiteral("Input groups"),
                  outputs = QStringLiteral("Output groups");
    const QString zoneShares = QStringLiteral("Zones"), inputShares = QStringLiteral("IG Shares"),
                  outputShares = QStringLiteral("OG Shares");
    return {notHeld(zones, QStringLiteral("12,22-24,27,41,50"), zoneShares),
            notHeld(inputs, QStringLiteral("3-7,13-20,31-34,42-43,51,60"), inputShares),
            notHeld(outputs, QStringLiteral("21,35-37"), outputShares),
            notHeld(zones, QStringLiteral("71-75,78-82"), zoneShares),
            notHeld(inputs, QStringLiteral("53,63-73,81-85,88-92"), inputShares),
            notHeld(outputs, QStringLiteral("85-86,89"), outputShares),
            notHeld(zones, QStringLiteral("90"), zoneShares),
            notHeld(inputs, QStringLiteral("82-84,100"), inputShares),
            notHeld(outputs, QStringLiteral("101"), outputShares)};
}

void PrintTo(const RoundTrip &pCase, std::ostream *pOut)
{
    *pOut << "record " << int(pCase.record);
}

// The panel zone set of the fixture's node at pPanel: its zone lines, then the system zones.
QStringList FixtureZoneSet(int pPanel, const QStringList &pZones)
{
    const QString panel = QString::number(pPanel);
    return QStringList{"100,BEGIN," + panel} + pZones +
           QStringList{"100,501,Panel Internal", "100,502,Power Supply", "100,503,Network", "100,END," + panel};
}

// The fixture's logo as sent to a panel.
QStringList FixtureLogoSet(int pPanel)
{
    const QString panel = QString::number(pPanel);
    return QStringList{"300,BEGIN," + panel, "300,1,\"\\Images\\Logo.gif\""} +
           QStringList{"300,2,0,48,71,73,70,56,57,97,1,0,1,0,128,0,0,255,255,255,0,0,0,33,249,4,1,0,0,0,0,44,0,0,0,0,1,0,1,0,0,2,2,68,1,0,33,254,53,65,66,67",
                       "300,2,48,48,68,69,70,71,72,73,74,75,76,77,78,79,80,81,82,83,84,85,86,87,88,89,90,65,66,67,68,69,70,71,72,73,74,75,76,77,78,79,80,81,82,83,84,85,86,87,88,89",
                       "300,2,96,4,90,65,0,59",
                       "300,3,6218"} +
           QStringList{"300,END," + panel};
}

// The fixture's network record of one node: its segment, the flags of its thirteen data
// filters for each of the site's four nodes (set but for the filter:address pairs of
// pNotHeld), then the four nodes.
QStringList FixtureNetworkSet(int pPanel, int pSegment, const QStringList &pNotHeld)
{
    const QString panel = QString::number(pPanel);
    const QString segment = QString::number(pSegment);
    QStringList lines{"120,BEGIN," + panel, "120,1," + segment + "," + panel, "120,2," + segment + "," + panel};
    for (const int address : {1, 3, 7, 12}) {
        QString flags = "120,20," + QString::number(address);
        for (int filter = 0; filter < 13; ++filter)
            flags += pNotHeld.contains(QStringLiteral("%1:%2").arg(filter).arg(address)) ? ",0" : ",1";
        lines.append(flags);
    }
    return lines + QStringList{"120,25,1,3,7,12", "120,END," + panel};
}

// The fixture's sequence set of one node: record 40 lines of the sequences with the stored
// IDs given (the three defaults first), each with its eight places.
QStringList FixtureSequenceSet(int pPanel, std::initializer_list<int> pIDs)
{
    const QMap<int, QString> lines{
        {0, "255,0,20,0"},   {1, "240,0,10,0"},        {2, "240,0,40,0"},
        {3, "250,0,1,0,0,7,1,5,4,0,0,5,0,30,2,0,0,9,0,0,13,0,10,14,0"},
        {4, "240,0,7,3,120,16,0"}, {5, "245,0,3,0,60,15,0"}, {6, "200,0,6,0"},
        {7, "180,15,8,0"},  {8, "180,0,10,0"},        {9, "100,0,11,0"},
        {10, "230,0,12,4,600,4,0"}, {11, "230,0,12,9"}};
    const QString panel = QString::number(pPanel);
    QStringList set{"40,BEGIN," + panel};
    for (const int id : pIDs) {
        QString line = "40," + QString::number(id) + "," + lines.value(id);
        while (line.count(QLatin1Char(',')) < 26)
            line += QStringLiteral(",0");
        set.append(line);
    }
    return set + QStringList{"40,END," + panel};
}

// The fixture's cause-and-effect tree as every node receives it: two blocks that use every
// kind of node, objects of several panels, supergroups of both kinds, modes, and a Switch and
// an AND group behind a mode set, whose states are their own modes' (Released, Any Active).
QStringList FixtureTreeSet(int pPanel)
{
    const QString panel = QString::number(pPanel);
    QStringList set{"150,BEGIN," + panel};
    int number = 0;
    for (const char *line : {"0,\"Fire alarm\",\"C & E Block\"",
                             "1,\"Smoke detectors\",\"Input Group\",2,1",
                             "2,\"Fire\",\"Input Group State\",2",
                             "3,\"Evacuate all\",\"Action\",3",
                             "4,\"Sounders\",\"Output Object\",4,1",
                             "4,\"All alarms\",\"Output Object\",5,1",
                             "3,\"Stair core\",\"Output Object\",1,2",
                             "4,\"Isolate zone\",\"Action\",8",
                             "1,\"Manual call points\",\"Input Group\",2,2",
                             "2,\"Day\",\"Mode Set\",0",
                             "3,\"Released\",\"Input Group State\",0",
                             "4,\"Night mode\",\"Action\",6",
                             "5,\"Night\",\"Output Object\",6,1",
                             "4,\"Voice message\",\"Action\",10",
                             "5,\"Door releases\",\"Output Object\",4,2",
                             "1,\"Plant interlock\",\"Input Group\",2,3",
                             "2,\"Night\",\"Mode Set\",1",
                             "3,\"Any Active\",\"Input Group State\",1",
                             "4,\"Supergroup alert\",\"Action\",5",
                             "5,\"Door releases\",\"Output Object\",4,2",
                             "0,\"Night working\",\"C & E Block\"",
                             "1,\"Night\",\"Mode Set\",1",
                             "2,\"Manual call points\",\"Input Group\",2,2",
                             "3,\"Operated\",\"Input Group State\",1",
                             "4,\"Reception inputs\",\"Output Object\",2,4",
                             "5,\"Isolate inputs\",\"Action\",7",
                             "4,\"Engineer access\",\"Action\",9",
                             "5,\"Access Level 2\",\"Output Object\",7,2",
                             "1,\"Plant interlock\",\"Input Group\",2,3",
                             "2,\"All Active\",\"Input Group State\",2",
                             "3,\"Holiday\",\"Mode Set\",3",
                             "4,\"Supergroup alert\",\"Action\",5",
                             "5,\"Site wide\",\"Output Object\",5,2",
                             "4,\"Isolate inputs\",\"Action\",7",
                             "5,\"All inputs\",\"Output Object\",3,2",
                             "1,\"Reception inputs\",\"Input Group\",2,4",
                             "2,\"Pre-Alarm\",\"Input Group State\",1",
                             "3,\"Pulse east\",\"Action\",4",
                             "4,\"Plant shutdown\",\"Output Object\",4,5"})
        set.append(QStringLiteral("150,") + QString::number(number++) + QLatin1Char(',') + QLatin1String(line));
    return set + QStringList{"150,END," + panel};
}

class RecordSetRoundTrip : public RecordSets, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(RecordSetRoundTrip, ExportedFromTheFixtureAndImportedIntoAnEmptySiteGivesTheSameLines)
{
    const RoundTrip &c = GetParam();
    LoadFixture();
    const QStringList exported = ExportAll(site.get(), c.record);
    if (c.complete) {
        EXPECT_EQ(exported, c.fixtureLines);
    } else {
        int at = 0;
        for (const QString &line : c.fixtureLines) {
            at = int(exported.indexOf(line, at));
            EXPECT_GE(at, 0) << line.toStdString();
        }
    }

    tUndoRedo undo2;
    auto empty = NewBrelmFile(&undo2);
    if (RecordSetInfo(c.record)->Reader == rk_Site) {
        // A set of the whole site makes no nodes: the site has the fixture's.
        for (int i = 0; i < Nodes()->NodeCount(); ++i)
            empty->NodeList()->CreateNode(Nodes()->GetNode(i)->ID(), Nodes()->GetNode(i)->NodalType());
    }
    QStringList lines;
    for (tBrelmRecord first : c.before)
        lines += ExportAll(site.get(), first);
    tErrorList errors;
    if (c.sharesFirst) {
        EXPECT_TRUE(empty->ImportRecordSets(ExportAll(site.get(), *c.sharesFirst), &errors, nullptr));
        EXPECT_EQ(ErrorTexts(&errors), QStringList());
    }
    EXPECT_TRUE(empty->ImportRecordSets(lines + exported, &errors, nullptr));
    EXPECT_EQ(ErrorTexts(&errors), c.importHints);
    EXPECT_EQ(errors.HintCount(), errors.Count());
    EXPECT_EQ(empty->NodeList()->NodeCount(), site->NodeList()->NodeCount());
    if (c.namesModes)
        SiteFixture::CopyModes(site.get(), empty.get());
    EXPECT_EQ(ExportAll(empty.get(), c.record), exported);
}

INSTANTIATE_TEST_SUITE_P(
    EverySet, RecordSetRoundTrip,
    ::testing::Values(
        RoundTrip{br_PanelSettings,
                  {"80,BEGIN,1",
                   "80,0,2",
                   "80,1,15,6,2026",
                   "80,2,20,5,10,15,0",
                   "80,3,\"Service by Northgate 960456\"",
                   "80,4,\"Main Panel\"",
                   "80,5,0,\"Day\"",
                   "80,5,1,\"Night\"",
                   "80,5,2,\"\"",
                   "80,5,3,\"\"",
                   "80,9,2",
                   "80,6,1",
                   "80,8,3,0,1",
                   "80,7,2",
                   "80,10,5",
                   "80,11,1",
                   "80,12,2468,97531",
                   "80,13,2025,3,4,5,6,7",
                   "80,14,0",
                   "80,15,90",
                   "80,16,9,\"System\"",
                   "80,16,10,\"A-Bus\"",
                   "80,16,11,\"A-Bus\"",
                   "80,16,1,\"Loop 1\"",
                   "80,16,2,\"Ground Floor\"",
                   "80,16,3,\"Loop 3\"",
                   "80,END,1",
                   "80,BEGIN,3",
                   "80,0,4",
                   "80,1,1,1,2099",
                   "80,2,10,0,0,5,0",
                   "80,3,\"Annual test due June\"",
                   "80,4,\"East Wing\"",
                   "80,5,0,\"Day\"",
                   "80,5,1,\"\"",
                   "80,5,2,\"\"",
                   "80,5,3,\"Holiday\"",
                   "80,9,1",
                   "80,6,0",
                   "80,8,6,0,2",
                   "80,7,0",
                   "80,10,0",
                   "80,11,0",
                   "80,12,5816,7049",
                   "80,13,2025,3,4,5,6,7",
                   "80,14,0",
                   "80,15,10",
                   "80,16,9,\"System\"",
                   "80,16,10,\"A-Bus\"",
                   "80,16,11,\"A-Bus\"",
                   "80,16,1,\"Loop 1\"",
                   "80,16,2,\"Loop 2\"",
                   "80,16,3,\"Loop 3\"",
                   "80,16,4,\"Loop 4\"",
                   "80,16,5,\"Loop 5\"",
                   "80,16,6,\"Loop 6\"",
                   "80,END,3",
                   "80,BEGIN,7",
                   "80,0,0",
                   "80,1,1,12,2030",
                   "80,2,120,0,0,60,0",
                   "80,3,\"Boiler contractor on site\"",
                   "80,4,\"Plant Room\"",
                   "80,5,0,\"Day\"",
                   "80,5,1,\"Night\"",
                   "80,5,2,\"\"",
                   "80,5,3,\"\"",
                   "80,9,1",
                   "80,6,0",
                   "80,8,1,1,0",
                   "80,7,0",
                   "80,10,63",
                   "80,11,0",
                   "80,12,5816,7049",
                   "80,13,2025,3,4,5,6,7",
                   "80,14,0",
                   "80,15,60",
                   "80,16,9,\"System\"",
                   "80,16,10,\"A-Bus\"",
                   "80,16,11,\"A-Bus\"",
                   "80,16,1,\"Loop 1\"",
                   "80,END,7",
                   "80,BEGIN,12",
                   "80,0,23",
                   "80,1,1,1,2099",
                   "80,2,10,0,0,5,0",
                   "80,3,\"Front desk ext. 201\"",
                   "80,4,\"Reception Repeater\"",
                   "80,5,0,\"Day\"",
                   "80,5,1,\"\"",
                   "80,5,2,\"\"",
                   "80,5,3,\"\"",
                   "80,9,1",
                   "80,6,1",
                   "80,8,0,1,1",
                   "80,7,0",
                   "80,10,0",
                   "80,11,0",
                   "80,12,1111,2222",
                   "80,13,2025,3,4,5,6,7",
                   "80,14,0",
                   "80,15,120",
                   "80,16,9,\"System\"",
                   "80,END,12"},
                  // The mode lines are written for older panels and no longer read.
                  QStringList(16, QStringLiteral("Record type no longer used")), true},
        // Zone names expanded, the sharing nodes by their positions from 1.
        RoundTrip{br_PanelZones,
                  FixtureZoneSet(1, {"100,1,\"Ground floor 1\",0,1,2", "100,2,\"Stair core\",1,1,2,3",
                                     "100,12,\"Plant 12\",0,1,3"}) +
                      FixtureZoneSet(3, {"100,1,\"Ground floor 1\",0,1,2", "100,2,\"Stair core\",1,1,2,3",
                                         "100,3,\"East wing\",0,2"}) +
                      FixtureZoneSet(7, {"100,2,\"Stair core\",1,1,2,3", "100,12,\"Plant 12\",0,1,3",
                                         "100,5,\"Boiler house\",0,3"}) +
                      FixtureZoneSet(12, {"100,5,\"Reception\",0,4"}),
                  {}},
        RoundTrip{br_PulsePatterns,
                  {"60,BEGIN,1", "60,1,0,0,0,0,0,0,0,0", "60,2,1,1,0,0,0,0,0,0", "60,END,1",
                   "60,BEGIN,3", "60,1,0,0,0,0,0,0,0,0", "60,2,1,1,0,0,0,0,0,0", "60,END,3",
                   "60,BEGIN,7", "60,1,0,0,0,0,0,0,0,0", "60,3,1,0,1,255", "60,END,7",
                   "60,BEGIN,12", "60,1,0,0,0,0,0,0,0,0", "60,3,1,0,1,255", "60,END,12"},
                  {},
                  false,
                  br_PulsePatternShares},
        RoundTrip{br_PulsePatternShares,
                  {"153,BEGIN,1", "153,1,\"Default\",0,1,3,7,12", "153,2,\"Slow pulse\",0,1,3", "153,END,1",
                   "153,BEGIN,3", "153,1,\"Default\",0,1,3,7,12", "153,2,\"Slow pulse\",0,1,3", "153,END,3",
                   "153,BEGIN,7", "153,1,\"Default\",0,1,3,7,12", "153,3,\"Short beat\",0,7,12", "153,END,7",
                   "153,BEGIN,12", "153,1,\"Default\",0,1,3,7,12", "153,3,\"Short beat\",0,7,12",
                   "153,END,12"},
                  {}},
        RoundTrip{br_PanelNotes,
                  {"90,BEGIN,1",
                   "90,0,\"Key safe by the main entrance, code with the site manager.\"",
                   "90,1,\"\"",
                   "90,2,\"Sounders on circuits 1-4 tested 12/05/2025.\"",
                   "90,END,1",
                   "90,BEGIN,3",
                   "90,0,\"East wing: floors 1 to 3, stairwells A and B.\"",
                   "90,END,3",
                   "90,BEGIN,7",
                   "90,END,7",
                   "90,BEGIN,12",
                   "90,0,\"\"",
                   "90,1,\"Repeater only: silence and reset from the desk.\"",
                   "90,END,12"},
                  {}},
        // The nodes of the site are listed by address; the first set adds the others.
        RoundTrip{br_Network,
                  FixtureNetworkSet(1, 1, {"12:1", "12:3", "12:12"}) +
                      FixtureNetworkSet(3, 1, {"2:1", "12:1", "12:3", "12:7", "12:12"}) +
                      FixtureNetworkSet(7, 2, {"0:3"}) + FixtureNetworkSet(12, 3, {"11:1", "11:3", "11:7"}),
                  {}},
        // Each node's modes with the nodes sharing them, by address.
        RoundTrip{br_ModeShares,
                  {"81,BEGIN,1", "81,0,\"Day\",0,1,3,7,12", "81,1,\"Night\",0,1,7", "81,END,1", "81,BEGIN,3",
                   "81,0,\"Day\",0,1,3,7,12", "81,3,\"Holiday\",0,3", "81,END,3", "81,BEGIN,7",
                   "81,0,\"Day\",0,1,3,7,12", "81,1,\"Night\",0,1,7", "81,END,7", "81,BEGIN,12",
                   "81,0,\"Day\",0,1,3,7,12", "81,END,12"},
                  {}},
        RoundTrip{br_GroupActionShares,
                  {"160,BEGIN,1", "160,4,\"Evacuate Message\",0,1,3,12", "160,END,1", "160,BEGIN,3",
                   "160,4,\"Evacuate Message\",0,1,3,12", "160,END,3", "160,BEGIN,7", "160,9,\"Alert Tone\",0,7",
                   "160,END,7", "160,BEGIN,12", "160,4,\"Evacuate Message\",0,1,3,12", "160,END,12"},
                  {}},
        RoundTrip{br_GroupActions,
                  {"161,BEGIN,1", "161,4,2,7", "161,END,1", "161,BEGIN,3", "161,4,2,7", "161,END,3", "161,BEGIN,7",
                   "161,9,1,200", "161,END,7", "161,BEGIN,12", "161,4,2,7", "161,END,12"},
                  {},
                  false,
                  br_GroupActionShares},
        // The groups, supergroups (the second holds the first) and their shares.
        RoundTrip{br_InputGroupShares,
                  {"17,BEGIN,1", "17,1,\"Smoke detectors\",0,1,3,7", "17,2,\"Manual call points\",0,1,3,7",
                   "17,END,1", "17,BEGIN,3", "17,1,\"Smoke detectors\",0,1,3,7",
                   "17,2,\"Manual call points\",0,1,3,7", "17,END,3", "17,BEGIN,7",
                   "17,1,\"Smoke detectors\",0,1,3,7", "17,2,\"Manual call points\",0,1,3,7",
                   "17,3,\"Plant interlock\",0,7", "17,END,7", "17,BEGIN,12", "17,4,\"Reception inputs\",0,12",
                   "17,END,12"},
                  {}},
        RoundTrip{br_OutputGroupShares,
                  {"18,BEGIN,1", "18,1,\"Sounders\",0,1,3,7", "18,2,\"Door releases\",0,1,3,7", "18,END,1",
                   "18,BEGIN,3", "18,1,\"Sounders\",0,1,3,7", "18,2,\"Door releases\",0,1,3,7", "18,END,3",
                   "18,BEGIN,7", "18,1,\"Sounders\",0,1,3,7", "18,2,\"Door releases\",0,1,3,7",
                   "18,5,\"Plant shutdown\",0,7", "18,END,7", "18,BEGIN,12", "18,END,12"},
                  {}},
        RoundTrip{br_SuperGroupShares,
                  {"19,BEGIN,1", "19,641,\"All alarms\",0,1,3,7", "19,END,1", "19,BEGIN,3",
                   "19,641,\"All alarms\",0,1,3,7", "19,END,3", "19,BEGIN,7", "19,641,\"All alarms\",0,1,3,7",
                   "19,642,\"Site wide\",0,7", "19,END,7", "19,BEGIN,12", "19,END,12"},
                  {}},
        RoundTrip{br_InputSuperGroupShares,
                  {"151,BEGIN,1", "151,641,\"Fire inputs\",0,1,3,7", "151,END,1", "151,BEGIN,3",
                   "151,641,\"Fire inputs\",0,1,3,7", "151,END,3", "151,BEGIN,7",
                   "151,641,\"Fire inputs\",0,1,3,7", "151,642,\"All inputs\",0,7", "151,END,7", "151,BEGIN,12",
                   "151,END,12"},
                  {}},
        RoundTrip{br_OutputGroups,
                  {"15,BEGIN,1", "15,1,1,1,0", "15,2,0,1,0", "15,END,1", "15,BEGIN,3", "15,1,1,1,0",
                   "15,2,0,1,0", "15,END,3", "15,BEGIN,7", "15,1,1,1,0", "15,2,0,1,0", "15,5,1,1,0", "15,END,7",
                   "15,BEGIN,12", "15,END,12"},
                  {},
                  false,
                  br_OutputGroupShares},
        // A supergroup names its groups (made by their shares) and supergroups by number.
        RoundTrip{br_SuperGroups,
                  {"16,BEGIN,1", "16,641,1,2", "16,END,1", "16,BEGIN,3", "16,641,1,2", "16,END,3", "16,BEGIN,7",
                   "16,641,1,2", "16,642,5,641", "16,END,7", "16,BEGIN,12", "16,END,12"},
                  {},
                  false,
                  br_SuperGroupShares,
                  {br_OutputGroupShares}},
        RoundTrip{br_InputSuperGroups,
                  {"154,BEGIN,1", "154,641,1,2", "154,END,1", "154,BEGIN,3", "154,641,1,2", "154,END,3",
                   "154,BEGIN,7", "154,641,1,2", "154,642,3,641", "154,END,7", "154,BEGIN,12", "154,END,12"},
                  {},
                  false,
                  br_InputSuperGroupShares,
                  {br_InputGroupShares}},
        RoundTrip{br_InputGroups,
                  {"14,BEGIN,1", "14,1,1,0,0,5,60,0,1,0,0,1,0,0,0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,0,0",
                   "14,2,1,0,0,1,0,0,1,0,0,1,0,0,0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,1,0", "14,END,1", "14,BEGIN,3",
                   "14,1,1,0,0,1,0,0,1,0,0,4,45,2,0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,0,0",
                   "14,2,1,0,0,1,0,0,1,0,0,1,0,0,0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,1,0", "14,END,3", "14,BEGIN,7",
                   "14,1,1,0,0,5,60,0,1,0,0,1,0,0,0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,0,0",
                   "14,2,1,0,0,1,0,0,1,0,0,1,0,0,0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,1,0",
                   "14,3,1,0,2,1,0,2,1,0,2,1,0,2,0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,2,0", "14,END,7", "14,BEGIN,12",
                   "14,4,1,0,0,1,0,0,1,0,0,1,0,0,0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,0,0", "14,END,12"},
                  {},
                  false,
                  br_InputGroupShares,
                  // A panel's overrides go to its modes, which come with their shares first.
                  {br_ModeShares}},
        // The tree's lines name the groups, supergroups, zones and sequences that the panel
        // shares, and its state texts follow the input groups' trigger modes.
        RoundTrip{br_CETree,
                  FixtureTreeSet(1) + FixtureTreeSet(3) + FixtureTreeSet(7) + FixtureTreeSet(12),
                  {},
                  true,
                  std::nullopt,
                  {br_ModeShares, br_PanelZones, br_InputGroupShares, br_InputGroups, br_OutputGroupShares, br_SuperGroupShares,
                   br_InputSuperGroupShares, br_SequenceShares}},
        RoundTrip{br_Sequences,
                  FixtureSequenceSet(1, {0, 1, 2, 3, 5, 6, 7, 9, 10}) +
                      FixtureSequenceSet(3, {0, 1, 2, 3, 5, 7, 9, 10, 8}) +
                      FixtureSequenceSet(7, {0, 1, 2, 3, 6, 9, 4, 11}) +
                      FixtureSequenceSet(12, {0, 1, 2, 3, 7, 9, 10, 4}),
                  {},
                  false,
                  br_SequenceShares,
                  // The patterns and group actions that the lines name, on the nodes that
                  // hold them (else a node would be sent a number it does not hold).
                  {br_PulsePatternShares, br_GroupActionShares}},
        RoundTrip{br_SequenceShares,
                  {"152,BEGIN,1",
                   "152,0,\"SEQ_0\",0,1,3,7,12",
                   "152,1,\"SEQ_1\",0,1,3,7,12",
                   "152,2,\"SEQ_2\",0,1,3,7,12",
                   "152,3,\"Evacuate all\",0,1,3,7,12",
                   "152,5,\"Supergroup alert\",0,1,3",
                   "152,6,\"Night mode\",0,1,7",
                   "152,7,\"Isolate inputs\",0,1,3,12",
                   "152,9,\"Engineer access\",0,1,3,7,12",
                   "152,10,\"Voice message\",0,1,3,12",
                   "152,END,1",
                   "152,BEGIN,3",
                   "152,0,\"SEQ_0\",0,1,3,7,12",
                   "152,1,\"SEQ_1\",0,1,3,7,12",
                   "152,2,\"SEQ_2\",0,1,3,7,12",
                   "152,3,\"Evacuate all\",0,1,3,7,12",
                   "152,5,\"Supergroup alert\",0,1,3",
                   "152,7,\"Isolate inputs\",0,1,3,12",
                   "152,9,\"Engineer access\",0,1,3,7,12",
                   "152,10,\"Voice message\",0,1,3,12",
                   "152,8,\"Isolate zone\",0,3",
                   "152,END,3",
                   "152,BEGIN,7",
                   "152,0,\"SEQ_0\",0,1,3,7,12",
                   "152,1,\"SEQ_1\",0,1,3,7,12",
                   "152,2,\"SEQ_2\",0,1,3,7,12",
                   "152,3,\"Evacuate all\",0,1,3,7,12",
                   "152,6,\"Night mode\",0,1,7",
                   "152,9,\"Engineer access\",0,1,3,7,12",
                   "152,4,\"Pulse east\",0,7,12",
                   "152,11,\"Alert tone\",0,7",
                   "152,END,7",
                   "152,BEGIN,12",
                   "152,0,\"SEQ_0\",0,1,3,7,12",
                   "152,1,\"SEQ_1\",0,1,3,7,12",
                   "152,2,\"SEQ_2\",0,1,3,7,12",
                   "152,3,\"Evacuate all\",0,1,3,7,12",
                   "152,7,\"Isolate inputs\",0,1,3,12",
                   "152,9,\"Engineer access\",0,1,3,7,12",
                   "152,10,\"Voice message\",0,1,3,12",
                   "152,4,\"Pulse east\",0,7,12",
                   "152,END,12"},
                  {}},
        RoundTrip{br_BinaryFile, FixtureLogoSet(1) + FixtureLogoSet(3) + FixtureLogoSet(7) + FixtureLogoSet(12), {}},
        // Five names per device on the System and normal loops, placeholders expanded (the
        // bracketed part dropped from the device's own name); one per A-Bus unit.
        RoundTrip{br_Names,
                  {"2,BEGIN,1", "2,9,1,0,Lobby Sounders", "2,9,1,1,", "2,9,1,4,", "2,9,2,0,Sounders B",
                   "2,10,1,0,Unit 1", "2,10,4,0,Unit 4", "2,1,1,0,Reception 1.1", "2,2,5,0,Stair 5", "2,END,1",
                   "2,BEGIN,3", "2,1,4,0,Lab 4", "2,1,4,1,Lab 4/1", "2,1,7,1,Plant I/O", "2,1,7,2,Plant relay",
                   QStringLiteral("2,4,5,0,Store \u2019s \u20ac"), "2,END,3", "2,BEGIN,12", "2,9,2,0,Power Supply", "2,END,12"},
                  QStringList(16, QStringLiteral("Record type no longer used")) + FixtureDevicesNameObjectsNotHeld(),
                  false,
                  std::nullopt,
                  {br_PanelSettings, br_DeviceFields},
                  false},
        // The type ID and bytes 2 to 31 of the parameter record: all sub-devices of a device
        // in one record, an output group's flag, the A-Bus unit's own line with its type in
        // bytes 0 and 1 and its link address.
        RoundTrip{br_DeviceFields,
                  {"20,BEGIN,1",
                   "20,9,1,1,0,0,21,64,3,4,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                   "20,9,9,5,0,0,0,0,0,5,63,58,33,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                   "20,10,1,21,1,0,4,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                   "20,10,4,24,1,0,7,0,7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                   "20,1,1,4,12,0,31,0,13,14,3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                   "20,1,7,15,27,0,37,64,19,20,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                   "20,1,9,15,41,0,51,0,33,34,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                   "20,2,5,5,50,0,60,0,42,43,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                   "20,END,1",
                   "20,BEGIN,3",
                   "20,1,4,20,74,0,84,0,66,67,0,59,0,0,85,64,145,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                   "20,1,8,66,79,0,89,0,70,71,0,0,0,0,0,80,0,90,0,81,0,91,0,82,0,92,0,0,0,0,0,0,0,0",
                   "20,4,5,17,80,0,90,0,72,73,2,59,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                   "20,END,3",
                   "20,BEGIN,12",
                   "20,9,1,3,0,0,0,64,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                   "20,9,2,5,0,0,0,0,0,0,12,30,33,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                   "20,END,12"},
                  QStringList(16, QStringLiteral("Record type no longer used")) + FixtureDevicesNameObjectsNotHeld(),
                  false,
                  std::nullopt,
                  {br_PanelSettings},
                  false}),
    [](const ::testing::TestParamInfo<RoundTrip> &pInfo) {
        return std::string("Record") + std::to_string(int(pInfo.param.record));
    });

TEST_F(RecordSets, RequestLinesNameTheNodesAddress)
{
    LoadFixture();
    const tBrelmNode *node = Nodes()->NodeWithID(12);
    EXPECT_EQ(node->ImportNamesFileRequest(), QStringLiteral("2,REQUEST,12"));
    EXPECT_EQ(node->ImportNetworkCfgRequest(), QStringLiteral("120,REQUEST,12"));
    EXPECT_EQ(node->ImportGroupActionFileRequest(), QStringLiteral("161,REQUEST,12"));
    EXPECT_EQ(site->ImportCETreeRequest(12), QStringLiteral("150,REQUEST,12"));
}

TEST_F(RecordSets, TheImportMakesNodesForTheAddressesOfNodeSets)
{
    const QStringList lines{"stray line before any set", "",
                            "2,BEGIN,1",                 "2,END,1",
                            "20,BEGIN,4",                "20,END,4",
                            "150,BEGIN,9",               "150,END,9"};
    tErrorList errors;
    EXPECT_TRUE(site->ImportRecordSets(lines, &errors, nullptr));
    EXPECT_EQ(ErrorTexts(&errors), QStringList());
    ASSERT_EQ(Nodes()->NodeCount(), 2) << "a site set makes no node";
    EXPECT_EQ(Nodes()->GetNode(1)->ID(), 4);
    EXPECT_EQ(Nodes()->GetNode(1)->NodalType(), Cfg()->NodalInfo()->NodalType(Cfg()->NodalInfo()->PanelMap()));
}

TEST_F(RecordSets, SetsThatCannotBeReadAreReportedAndPassedOver)
{
    TObject importedFile;
    const QStringList lines{"999,BEGIN,1", "999,5", "999,END,1", // no log report takes it
                            "2,BEGIN,0",   "2,END,0",            // no such panel address
                            "2,BEGIN,x",   "2,END,x",
                            "2,BEGIN,65",  "2,END,65",
                            "x2,BEGIN,1",  "20,BEGIN,2",         "20,END,2"};
    tErrorList errors;
    EXPECT_TRUE(site->ImportRecordSets(lines, &errors, &importedFile));
    EXPECT_EQ(ErrorTexts(&errors),
              (QStringList{"Unrecognised Record Type \"999\"", "Panel Address not valid \"0\"",
                           "Panel Address not valid \"x\"", "Panel Address not valid \"65\"",
                           "Unrecognised Record Type \"x2\""}));
    EXPECT_EQ(errors.GetError(0)->ErrorLine(), 0);
    EXPECT_EQ(errors.GetError(3)->ErrorLine(), 7);
    EXPECT_EQ(errors.GetError(0)->ErrorObject(), &importedFile);
    EXPECT_EQ(Nodes()->NodeCount(), 2) << "the set after the bad ones is read";
}

// Every field of every line the fixture's nodes write, in turn, made a number out of any
// range, a negative one, a text or empty: each reader lists what it cannot take and the
// import goes on (one bad line must never end the reading of a panel's file).
TEST_F(RecordSets, NoFieldValueEndsAnImport)
{
    LoadFixture();
    for (int n = 0; n < Nodes()->NodeCount(); ++n) {
        for (const tRecordSetInfo &info : RecordSetTable()) {
            QStringList set;
            tErrorList exportErrors;
            if (!site->ExportRecordSet(info.Record, Nodes()->GetNode(n), set, &exportErrors) || set.size() < 3)
                continue;
            QStringList mutated{set.first()};
            for (const QString &line : set.mid(1, set.size() - 2)) {
                const QStringList fields = line.split(QLatin1Char(','));
                for (qsizetype f = 1; f < fields.size(); ++f)
                    for (const char *value : {"99999", "-1", "x", ""}) {
                        QStringList changed = fields;
                        changed[f] = QLatin1String(value);
                        mutated.append(changed.join(QLatin1Char(',')));
                    }
            }
            mutated.append(set.last());
            tErrorList errors;
            EXPECT_NO_THROW(site->ImportRecordSets(mutated, &errors, nullptr))
                << "record " << int(info.Record) << " of node " << n;
        }
    }
}

// The site's text files as a send writes them: the block of the object as the document
// writes it, carried as record 301 under the object's panel file name.
QStringList TextFileSet(tKovBaseProperty *pObject, const char *pFileName, int pPanel)
{
    QStringList text;
    pObject->CopyToClipboard(text, false, 0);
    tBrelmTempTextFile file;
    file.SetFileName(QString::fromLatin1(pFileName));
    for (const QString &line : text)
        file.Add(line);
    QStringList lines;
    file.ExportFile(pPanel, lines, false, true);
    return lines;
}

QStringList Written(tKovBaseProperty *pObject)
{
    QStringList text;
    pObject->CopyToClipboard(text, false, 0);
    return text;
}

TEST_F(RecordSets, TextFilesCarryTheClientInstallerAndSiteNotes)
{
    LoadFixture();
    site->SiteNotes()->Add(QString(150, QLatin1Char('x')) + QStringLiteral(" and ") + QString(80, QLatin1Char('y')));
    const QStringList lines = TextFileSet(site->Client(), "\\Client.txt", 3) +
                              TextFileSet(site->Installer(), "\\INSTALLR.TXT", 3) +
                              TextFileSet(site->SiteNotes(), "\\SNotes.txt", 3) +
                              TextFileSet(site->Client(), "\\Other.txt", 3);

    tUndoRedo undo2;
    auto empty = NewBrelmFile(&undo2);
    tErrorList errors;
    EXPECT_TRUE(empty->ImportRecordSets(lines, &errors, nullptr));
    EXPECT_EQ(ErrorTexts(&errors), QStringList());
    EXPECT_EQ(Written(empty->Client()), Written(site->Client()));
    EXPECT_EQ(Written(empty->Installer()), Written(site->Installer()));
    EXPECT_EQ(Written(empty->SiteNotes()), Written(site->SiteNotes()));
    EXPECT_EQ(empty->NodeList()->NodeCount(), 1) << "the site's sets make no node";
}

TEST_F(RecordSets, ATextFileThatIsNotTheObjectsBlockChangesNothing)
{
    tBrelmTempTextFile file;
    file.SetFileName(QStringLiteral("\\Client.txt"));
    file.Add(QStringLiteral("Name = Somebody"));
    QStringList lines;
    file.ExportFile(1, lines, false, true);
    tErrorList errors;
    site->ImportRecordSets(lines, &errors, nullptr);
    EXPECT_EQ(ErrorTexts(&errors), (QStringList{"Unexpected \"Name = Somebody\"", "Errors found - set not read"}));
    EXPECT_EQ(site->Client()->Name()->Value(), QString());
}

TEST_F(RecordSets, ANodesNamesAreReadAfterItsDeviceFields)
{
    // Reading the device fields clears the devices that carry the names, so the names set
    // of a node waits for the device-field set that follows it.
    const QString zeros = QStringLiteral(",0").repeated(30);
    const QStringList lines{"2,BEGIN,1",       "2,1,3,0,Lobby", "2,END,1", "20,BEGIN,1",
                            "20,1,3,17" + zeros, "20,END,1"};
    tErrorList errors;
    site->ImportRecordSets(lines, &errors, nullptr);
    EXPECT_EQ(ErrorTexts(&errors), QStringList());
    const tLoopDevice *device = Nodes()->NodeWithID(1)->LoopList()->LoopAtAddress(1)->LoopDevices()->LoopDevice(2);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->Device()->TypeIDonLoop(), 17);
    EXPECT_EQ(device->Name(), QStringLiteral("Lobby"));
}

const QString cNotRead = QStringLiteral("EOF before \"END\" found - set not read");
const QString cZeros = QStringLiteral(",0").repeated(30);

// The fixture's settings set of node 12 with its first line (the calibration time) pLine.
QStringList Node12Settings(const QString &pLine)
{
    return {"80,BEGIN,12",  pLine,          "80,1,1,1,2099", "80,2,10,0,0,5,0", "80,3,\"Front desk ext. 201\"",
            "80,4,\"Reception Repeater\"",  "80,9,1",        "80,6,1",          "80,8,0,1,1",
            "80,7,0",       "80,10,0",       "80,11,0",       "80,12,1111,2222", "80,13,2025,3,4,5,6,7",
            "80,14,0",      "80,15,120",     "80,16,9,\"System\"", "80,END,12"};
}

// A record file that holds a set without its closing line.
struct CutSet {
    const char *name;
    QStringList lines;
    QStringList problems; // "line: text"
    // The sets that change: "record/address", a line of the fixture's set and the lines
    // ("\n" between them) that take its place.
    std::vector<std::array<QString, 3>> changes = {};
};

void PrintTo(const CutSet &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class CutSets : public RecordSets, public ::testing::WithParamInterface<CutSet> {};

// A set ends at its closing line; one that another set follows first, or the end of the
// lines, is reported and changes nothing: it neither swallows the next set nor leaves the
// node with part of it.
TEST_P(CutSets, ASetWithoutItsClosingLineChangesNothingAndTheNextSetIsRead)
{
    const CutSet &c = GetParam();
    LoadFixture();
    QMap<QString, QStringList> expected = EverySet(site.get());
    for (const auto &[key, from, to] : c.changes) {
        QStringList &set = expected[key];
        const qsizetype at = set.indexOf(from);
        ASSERT_GE(at, 0) << key.toStdString() << ": " << from.toStdString();
        set.removeAt(at);
        const QStringList lines = to.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i)
            set.insert(at + i, lines[i]);
    }
    const int nodes = Nodes()->NodeCount();
    tErrorList errors;
    site->ImportRecordSets(c.lines, &errors, nullptr);
    EXPECT_EQ(Problems(&errors).join(QLatin1Char('\n')).toStdString(), c.problems.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(Nodes()->NodeCount(), nodes);
    EXPECT_EQ(ChangedSets(expected, EverySet(site.get())).join(QLatin1Char('\n')).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, CutSets,
    ::testing::Values(
        CutSet{"NotesFollowedByAnotherNodesNotes",
               {"90,BEGIN,1", "90,0,\"first\"", "90,BEGIN,3", "90,0,\"for node 3\"", "90,END,3"},
               {"2: " + cNotRead},
               {{"90/3", "90,0,\"East wing: floors 1 to 3, stairwells A and B.\"", "90,0,\"for node 3\""}}},
        CutSet{"DeviceFieldsFollowedBySettings",
               QStringList{"20,BEGIN,1", "20,5,1,17" + cZeros} + Node12Settings("80,0,22"),
               {"2: " + cNotRead},
               {{"80/12", "80,0,23", "80,0,22"}}},
        CutSet{"TextFileFollowedByNotes",
               {"301,BEGIN,1", "301,1,\"\\Client.txt\"", "301,2,0,3,\"abc\"", "90,BEGIN,7", "90,0,\"new\"",
                "90,END,7"},
               {"3: " + cNotRead},
               {{"90/7", "90,BEGIN,7", "90,BEGIN,7\n90,0,\"new\""}}},
        CutSet{"LogoFollowedByNotes",
               {"300,BEGIN,1", "300,1,\"\\Images\\Logo.gif\"", "300,2,0,1,71", "300,3,70", "90,BEGIN,7",
                "90,0,\"new\"", "90,END,7"},
               {"4: " + cNotRead},
               {{"90/7", "90,BEGIN,7", "90,BEGIN,7\n90,0,\"new\""}}},
        CutSet{"TruncatedDeviceFields", {"20,BEGIN,3", "20,1,1,17,0,0"}, {"2: " + cNotRead}},
        CutSet{"ALoneSettingsOpeningLine", {"80,BEGIN,1"}, {"1: " + cNotRead}},
        CutSet{"TruncatedShares", {"17,BEGIN,7", "17,3,\"Plant interlock\",0,7"}, {"2: " + cNotRead}},
        CutSet{"TruncatedSetOfANewAddressMakesNoNode", {"90,BEGIN,5", "90,0,\"x\""}, {"2: " + cNotRead}}),
    [](const ::testing::TestParamInfo<CutSet> &pInfo) { return std::string(pInfo.param.name); });

// The node's reader of pRecord called on its own, as the node's import hands it a set.
void ReadDirectly(tBrelmFile *pSite, tBrelmNode *pNode, int pRecord, const QStringList &pLines, int &pIndex,
                  tErrorList *pErrors)
{
    switch (pRecord) {
    case br_Names: pNode->ImportNamesFile(pLines, pIndex, pErrors, nullptr); return;
    case br_DeviceFields: pNode->ImportDeviceFieldsFile(pLines, pIndex, pErrors, nullptr); return;
    case br_PanelSettings: pNode->GeneralProperties()->ImportFile(pLines, pIndex, pErrors, nullptr); return;
    case br_PanelNotes: pNode->PanelNotes()->ImportFile(pLines, pIndex, pErrors, nullptr); return;
    case br_Network: pNode->ImportNetworkFile(pLines, pIndex, pErrors, nullptr); return;
    case br_OutputGroups:
        pNode->ImportOutputGroups(dynamic_cast<tBrelmGlobalArray *>(pSite->Member(sm_OutputGroups)), pLines, pIndex,
                                  pErrors, nullptr);
        return;
    default: break;
    }
    const tListRecord *entry = ListRecordOf(pRecord);
    ASSERT_NE(entry, nullptr) << pRecord;
    auto *list = dynamic_cast<tBrelmRecordList *>(pSite->Member(entry->List));
    ASSERT_NE(list, nullptr) << pRecord;
    if (entry->Kind == lr_Share)
        pNode->ImportShares(pRecord, list, pLines, pIndex, pErrors, nullptr);
    else
        list->ImportFile(pLines, pIndex, pNode, pErrors, nullptr);
}

// A set without its closing line whose lines, read, would change the fixture's node.
struct DirectCut {
    const char *name;
    tBrelmRecord record;
    int address;
    QStringList lines;
};

void PrintTo(const DirectCut &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class DirectReaders : public RecordSets, public ::testing::WithParamInterface<DirectCut> {};

// Each reader of a node's set, called on its own, reads a set only whole: one that the end of
// the lines or the next set cuts short is reported and changes nothing, and the next set is
// left to be read.
TEST_P(DirectReaders, ASetCutShortChangesNothingAndTheNextSetIsLeftToBeRead)
{
    const DirectCut &c = GetParam();
    LoadFixture();
    const QMap<QString, QStringList> before = EverySet(site.get());
    const QString address = QString::number(c.address);
    const QStringList next{"90,BEGIN," + address, "90,0,\"next\"", "90,END," + address};
    for (const QStringList &lines : {c.lines, c.lines + next}) {
        SCOPED_TRACE(lines.join(QLatin1Char('|')).toStdString());
        tErrorList errors;
        int index = 0;
        ReadDirectly(site.get(), Nodes()->NodeWithID(c.address), c.record, lines, index, &errors);
        EXPECT_EQ(Problems(&errors), QStringList{QStringLiteral("%1: ").arg(c.lines.size()) + cNotRead});
        EXPECT_EQ(index, c.lines.size() - 1) << "on the cut set's last line";
        EXPECT_EQ(Nodes()->NodeCount(), 4);
        EXPECT_EQ(ChangedSets(before, EverySet(site.get())).join(QLatin1Char('\n')).toStdString(), "");
    }
    // Whole, the same lines change the node.
    tErrorList errors;
    int index = 0;
    ReadDirectly(site.get(), Nodes()->NodeWithID(c.address), c.record, c.lines + QStringList{EndLine(c.record, address)},
                 index, &errors);
    EXPECT_EQ(index, c.lines.size());
    EXPECT_NE(ChangedSets(before, EverySet(site.get())), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DirectReaders,
    ::testing::Values(
        DirectCut{"Names", br_Names, 1, {"2,BEGIN,1", "2,2,5,0,Stairs"}},
        DirectCut{"DeviceFields", br_DeviceFields, 3, {"20,BEGIN,3", "20,1,1,17" + cZeros}},
        DirectCut{"InputGroups", br_InputGroups, 1,
                  {"14,BEGIN,1", "14,1,1,0,0,5,30,0,1,0,0,1,0,0,0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,0,0"}},
        DirectCut{"OutputGroups", br_OutputGroups, 1, {"15,BEGIN,1", "15,2,1,1,0"}},
        DirectCut{"SuperGroups", br_SuperGroups, 7, {"16,BEGIN,7", "16,642,5,641,2"}},
        DirectCut{"InputSuperGroups", br_InputSuperGroups, 7, {"154,BEGIN,7", "154,642,3,641,1"}},
        DirectCut{"InputGroupShares", br_InputGroupShares, 7, {"17,BEGIN,7", "17,3,\"Plant interlock\",0,7"}},
        DirectCut{"ModeShares", br_ModeShares, 7, {"81,BEGIN,7", "81,0,\"Day\",0,1,3,7,12"}},
        DirectCut{"PanelZones", br_PanelZones, 1, {"100,BEGIN,1", "100,2,\"Stair core\",1,1,2,3"}},
        DirectCut{"Settings", br_PanelSettings, 1, {"80,BEGIN,1", "80,15,30"}},
        DirectCut{"Notes", br_PanelNotes, 1, {"90,BEGIN,1", "90,0,\"first\""}},
        DirectCut{"Network", br_Network, 3, {"120,BEGIN,3", "120,1,5,3", "120,25,1,3,7,12,20"}}),
    [](const ::testing::TestParamInfo<DirectCut> &pInfo) { return std::string(pInfo.param.name); });

// A data line of another record inside a set is an error: it is reported and the set is not
// read.
TEST_F(RecordSets, ALineOfAnotherRecordInsideASetIsReportedAndTheSetIsNotRead)
{
    LoadFixture();
    const QMap<QString, QStringList> before = EverySet(site.get());
    for (const tBrelmRecord record : {br_PanelSettings, br_DeviceFields, br_PanelNotes}) {
        QStringList lines = before.value(QStringLiteral("%1/3").arg(int(record)));
        // Read, the set would leave the node without its devices, notes or settings.
        lines = QStringList{lines.first(), lines.last()};
        lines.insert(lines.size() - 1, QStringLiteral("2,1,4,0,Lab"));
        lines.insert(lines.size() - 1, QStringLiteral("100,8,3,\"Zone\",0,3"));
        tErrorList errors;
        site->ImportRecordSets(lines, &errors, nullptr);
        const int second = int(lines.size()) - 2;
        EXPECT_EQ(Problems(&errors), (QStringList{QStringLiteral("%1: Incorrect record type \"2\"").arg(second - 1),
                                                  QStringLiteral("%1: Incorrect record type \"100\"").arg(second),
                                                  "0: Errors found - set not read"}))
            << int(record);
        EXPECT_EQ(ChangedSets(before, EverySet(site.get())).join(QLatin1Char('\n')).toStdString(), "") << int(record);
    }
}

// Every node's whole configuration, as a send carries it, read into an empty site gives
// the same sets again.
TEST_F(RecordSets, EveryNodesWholeConfigurationReadsBackIntoAnEmptySite)
{
    LoadFixture();
    const QMap<QString, QStringList> sets = EverySet(site.get());
    QStringList lines;
    for (int i = 0; i < Nodes()->NodeCount(); ++i)
        for (const tBrelmRecord record : NodeSendOrder())
            lines += sets.value(QStringLiteral("%1/%2").arg(int(record)).arg(Nodes()->GetNode(i)->ID()));
    tUndoRedo undo2;
    auto empty = NewBrelmFile(&undo2);
    tErrorList errors;
    EXPECT_TRUE(empty->ImportRecordSets(lines, &errors, nullptr));
    EXPECT_EQ(Problems(&errors), QStringList());
    QMap<QString, QStringList> read = EverySet(empty.get());
    for (const char *text : {"301/Client", "301/Installer", "301/Site Notes"})
        read[QLatin1String(text)] = sets.value(QLatin1String(text)); // the site's, not a node's
    EXPECT_EQ(ChangedSets(sets, read).join(QLatin1Char('\n')).toStdString(), "");
}

// Each record's sets of every node, cut after each line and read back into the fixture:
// a set that came whole is the node's own again, one cut short changes nothing. (The sets
// that a record's reader can reach are compared: its own, and the devices and their names
// that the settings' loop count and protocol shape.)
TEST_F(RecordSets, ARecordFileCutAtAnyLineLeavesTheSiteAsItWas)
{
    LoadFixture();
    const QMap<QString, QStringList> all = EverySet(site.get());
    const QStringList names = NamesFile(all, Nodes());
    for (const tBrelmRecord record : NodeSendOrder()) {
        QList<tBrelmRecord> reached{record};
        if (record == br_PanelSettings || record == br_DeviceFields)
            reached += {br_Names, br_DeviceFields, br_PanelSettings};
        if (record == br_Network)
            reached += NodeSendOrder(); // it may add nodes
        const QMap<QString, QStringList> before = EverySet(site.get(), reached);
        QStringList file;
        for (int i = 0; i < Nodes()->NodeCount(); ++i)
            file += all.value(QStringLiteral("%1/%2").arg(int(record)).arg(Nodes()->GetNode(i)->ID()));
        for (int cut = 1; cut <= file.size(); ++cut) {
            const QStringList lines = file.mid(0, cut);
            tErrorList errors;
            site->ImportRecordSets(lines, &errors, nullptr);
            const bool whole = RecordSetExtent(lines, int(lines.lastIndexOf(QRegularExpression(".*,BEGIN,.*")))).Whole;
            EXPECT_EQ(Problems(&errors), whole ? QStringList() : QStringList{QStringLiteral("%1: ").arg(cut) + cNotRead})
                << "record " << int(record) << " cut after line " << cut;
            // A device-field set makes the node's devices again: their names follow it.
            if (record == br_DeviceFields)
                site->ImportRecordSets(names, &errors, nullptr);
            EXPECT_EQ(ChangedSets(before, EverySet(site.get(), reached)).join(QLatin1Char('\n')).toStdString(), "")
                << "record " << int(record) << " cut after line " << cut;
            if (HasFailure())
                return;
        }
    }
    EXPECT_EQ(ChangedSets(all, EverySet(site.get())).join(QLatin1Char('\n')).toStdString(), "");
}

// The site's text files (record 301, the client, installer and site notes of another site),
// cut after each line and read into the fixture: each object whose set came whole takes the
// text, the others keep theirs, and a set cut short is reported.
TEST_F(RecordSets, TheSitesTextFilesCutAtAnyLineAreReadWholeOrNotAtAll)
{
    LoadFixture();
    tUndoRedo undo2;
    auto other = NewBrelmFile(&undo2);
    ASSERT_TRUE(other->ReadLines(site->WriteToLines()));
    other->Client()->Name()->SetValue(QStringLiteral("Another client"));
    other->Installer()->Name()->SetValue(QStringLiteral("Another installer"));
    other->SiteNotes()->Add(QStringLiteral("Another line of notes"));
    auto texts = [](tBrelmFile *pSite) {
        return QList<QStringList>{Written(pSite->Client()), Written(pSite->Installer()), Written(pSite->SiteNotes())};
    };
    const QList<QStringList> before = texts(site.get());
    const QList<QStringList> sent = texts(other.get());
    QStringList file;
    QList<int> closing; // the closing line of each object's set
    for (const tSiteTextFile text : {stf_Client, stf_Installer, stf_SiteNotes}) {
        QStringList set;
        other->ExportTextFile(text, 3, set);
        file += set;
        closing.append(int(file.size()) - 1);
    }
    for (int cut = 1; cut <= file.size(); ++cut) {
        const QStringList lines = file.mid(0, cut);
        tErrorList errors;
        site->ImportRecordSets(lines, &errors, nullptr);
        const bool whole = RecordSetExtent(lines, int(lines.lastIndexOf(QRegularExpression(".*,BEGIN,.*")))).Whole;
        EXPECT_EQ(Problems(&errors), whole ? QStringList() : QStringList{QStringLiteral("%1: ").arg(cut) + cNotRead})
            << "cut after line " << cut;
        const QList<QStringList> now = texts(site.get());
        for (int i = 0; i < closing.size(); ++i)
            EXPECT_EQ(now[i], closing[i] < cut ? sent[i] : before[i]) << "text " << i << ", cut after line " << cut;
        if (HasFailure())
            return;
    }
}

// A panel or a file may carry control characters in a text, which would break the line of
// the saved document: each becomes a blank, the line is reported, and the document that
// holds the texts reads back.
TEST_F(RecordSets, AControlCharacterInATextBecomesABlankAndTheSavedDocumentReadsBack)
{
    LoadFixture();
    const QStringList lines{"2,BEGIN,3", QStringLiteral("2,1,4,0,Lab\r4"), "2,END,3", "90,BEGIN,7",
                            QStringLiteral("90,0,\"Key\x01safe\",\"\n\""), "90,END,7"};
    tErrorList errors;
    site->ImportRecordSets(lines, &errors, nullptr);
    EXPECT_EQ(Problems(&errors), (QStringList{"1: Control character replaced by a blank",
                                              "4: Control character replaced by a blank"}));
    const tLoopDevice *lab = Nodes()->NodeWithID(3)->LoopList()->LoopAtAddress(1)->LoopDevices()->LoopDevice(3);
    EXPECT_EQ(lab->ExpandedName(), QStringLiteral("Lab 4")) << "the name the device writes already: its own stays";
    EXPECT_EQ(Nodes()->NodeWithID(7)->PanelNotes()->PanelNotes()->Lines(), QStringList{"Key safe"});

    const QString saved = folder.filePath(QStringLiteral("Saved.brelm"));
    bool ok = true;
    site->WriteFile(nullptr, ok, saved);
    ASSERT_TRUE(ok);
    tUndoRedo undo2;
    auto again = NewBrelmFile(&undo2);
    ASSERT_TRUE(again->Load(saved));
    EXPECT_EQ(ErrorTexts(again->ErrorList()), QStringList());
    EXPECT_EQ(ChangedSets(EverySet(site.get()), EverySet(again.get())).join(QLatin1Char('\n')).toStdString(), "");
}

// A whole set with a bad line: the fixture's own set of a node with one line changed (which
// would change the node) and one line the reader reports as an error.
struct BadLineSet {
    const char *name;
    tBrelmRecord record;
    int address;
    QString changedFrom; // a line of the set and the line that takes its place
    QString changedTo;
    QString badFrom; // a line of the set that the bad line replaces; empty: it goes before END
    QString bad;
    QString problem; // the entry at the bad line
};

void PrintTo(const BadLineSet &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class BadLineSets : public RecordSets, public ::testing::WithParamInterface<BadLineSet> {
protected:
    // The set of the case with its changed line (and the bad one when pBad); the line of
    // the bad one in pAt.
    QStringList CaseSet(const QMap<QString, QStringList> &pSets, bool pBad, int &pAt) const
    {
        const BadLineSet &c = GetParam();
        QStringList set = pSets.value(QStringLiteral("%1/%2").arg(int(c.record)).arg(c.address));
        const qsizetype changed = set.indexOf(c.changedFrom);
        EXPECT_GE(changed, 0) << c.changedFrom.toStdString();
        if (changed >= 0)
            set[changed] = c.changedTo;
        pAt = int(c.badFrom.isEmpty() ? set.size() - 1 : set.indexOf(c.badFrom));
        EXPECT_GE(pAt, 0) << c.badFrom.toStdString();
        if (pBad && c.badFrom.isEmpty())
            set.insert(pAt, c.bad);
        else if (pBad && pAt >= 0)
            set[pAt] = c.bad;
        return set;
    }
    QStringList Document() const { return site->WriteToLines(); }
};

// A set is read all or nothing: one with a line its reader reports as an error leaves the
// site as it was (the document and every set it writes), with the line's entry and one that
// the set was not read; without the bad line the same set changes the node.
TEST_P(BadLineSets, ASetWithAnErrorChangesNothingAndNamesTheLine)
{
    const BadLineSet &c = GetParam();
    LoadFixture();
    const QMap<QString, QStringList> before = EverySet(site.get());
    const QStringList document = Document();
    int at = -1;
    const QStringList lines = CaseSet(before, true, at);
    tErrorList errors;
    site->ImportRecordSets(lines, &errors, nullptr);
    EXPECT_EQ(Problems(&errors).join(QLatin1Char('\n')).toStdString(),
              (QStringList{QStringLiteral("%1: ").arg(at) + c.problem, "0: Errors found - set not read"})
                  .join(QLatin1Char('\n'))
                  .toStdString());
    EXPECT_EQ(ChangedSets(before, EverySet(site.get())).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_TRUE(Document() == document) << "the saved document is the same";

    // The set without its bad line is read: the test's change shows.
    tErrorList sound;
    site->ImportRecordSets(CaseSet(before, false, at), &sound, nullptr);
    EXPECT_EQ(Problems(&sound), QStringList());
    EXPECT_TRUE(EverySet(site.get()).value(QStringLiteral("%1/%2").arg(int(c.record)).arg(c.address)).contains(c.changedTo));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadLineSets,
    ::testing::Values(
        BadLineSet{"Settings", br_PanelSettings, 1, "80,15,90", "80,15,30", "80,0,2", "80,0,x",
                   "Illegal Calibration Time - x"},
        BadLineSet{"Notes", br_PanelNotes, 1, "90,0,\"Key safe by the main entrance, code with the site manager.\"",
                   "90,0,\"Changed\"", "", "2,1,4,0,Lab", "Incorrect record type \"2\""},
        BadLineSet{"DeviceFields", br_DeviceFields, 1,
                   "20,2,5,5,50,0,60,0,42,43,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                   "20,2,5,5,50,0,60,0,42,44,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "", "20,1,0,17" + cZeros,
                   "Illegal Device Address \"0\""},
        BadLineSet{"Names", br_Names, 1, "2,2,5,0,Stair 5", "2,2,5,0,Stairs", "", "2,99,1,0,Lost", "Unexpected Loop \"99\""},
        BadLineSet{"InputGroups", br_InputGroups, 1, "14,1,1,0,0,5,60,0,1,0,0,1,0,0,0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,0,0",
                   "14,1,1,0,0,5,30,0,1,0,0,1,0,0,0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,0,0", "",
                   "14,2,1,0,0,1,0,0,1,0,0,1,0,0,0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,7,0", "Syntax Error"},
        BadLineSet{"OutputGroups", br_OutputGroups, 1, "15,2,0,1,0", "15,2,1,1,0", "", "15,x,1,1,0", "illegal input group \"x\" "},
        BadLineSet{"InputGroupShares", br_InputGroupShares, 1, "17,2,\"Manual call points\",0,1,3,7",
                   "17,2,\"Call points\",0,1,3,7", "", "17,x,\"Bad\",0,1", "Syntax Error"},
        BadLineSet{"PanelZones", br_PanelZones, 1, "100,2,\"Stair core\",1,1,2,3", "100,2,\"Stair core\",2,1,2,3", "", "100,x,\"Bad\",0,1", "Syntax Error"}),
    [](const ::testing::TestParamInfo<BadLineSet> &pInfo) { return std::string(pInfo.param.name); });

// A set whose reader reports warnings only stands: verification times beyond their limits
// are kept as read.
TEST_F(RecordSets, ASetWithWarningsOnlyIsRead)
{
    LoadFixture();
    QStringList lines = EverySet(site.get()).value(QStringLiteral("80/1"));
    const qsizetype at = lines.indexOf(QStringLiteral("80,2,20,5,10,15,0"));
    ASSERT_GE(at, 0);
    lines[at] = QStringLiteral("80,2,121,-1,30,61,0");
    lines[lines.indexOf(QStringLiteral("80,15,90"))] = QStringLiteral("80,15,30");
    tErrorList errors;
    site->ImportRecordSets(lines, &errors, nullptr);
    EXPECT_EQ(errors.ErrorCount(), 0);
    EXPECT_GT(errors.WarningCount(), 0);
    const QStringList read = EverySet(site.get()).value(QStringLiteral("80/1"));
    EXPECT_TRUE(read.contains(QStringLiteral("80,2,121,-1,30,61,0")));
    EXPECT_TRUE(read.contains(QStringLiteral("80,15,30")));
}

// A site-wide list stand-in that records what a node's share reader asks of it.
class tShareListSpy : public tBrelmSiteMember, public tBrelmRecordList {
public:
    void ExportShareFile(const tBrelmNode *, QStringList &) const override {}
    void ExportConfigFile(const tBrelmNode *, QStringList &) const override {}
    void BeginShareImport(tBrelmNode *pNode) override { calls.append(QStringLiteral("unregister %1").arg(pNode->ID())); }
    void ImportShareData(tBrelmNode *pNode, const tInfiniteStringList &pData, int pLine, tErrorList *,
                         TObject *) override
    {
        calls.append(QStringLiteral("line %1: %2").arg(pLine).arg(pData.Lines().join(QLatin1Char('|'))));
    }
    void SharesImported() override { calls.append(QStringLiteral("done")); }
    void ImportFile(const QStringList &pFile, int &pIndex, tBrelmNode *pNode, tErrorList *, TObject *) override
    {
        calls.append(QStringLiteral("config %1").arg(pNode->ID()));
        SkipRecordSet(pFile, pIndex);
    }
    QStringList calls;
};

class ShareRecords : public RecordSets {
protected:
    void SetUp() override
    {
        RecordSets::SetUp();
        site->SetMember(sm_ZoneList, &zones);
    }
    void TearDown() override { site->SetMember(sm_ZoneList, nullptr); }
    tShareListSpy zones;
};

TEST_F(ShareRecords, ASoundSetReplacesTheNodesShares)
{
    const QStringList lines{"100,BEGIN,1", "100,1,\"Lobby\",0,1", "100,BEGIN,1", "100,1,\"Lobby\",0,1",
                            "100,END,1"};
    tErrorList errors;
    site->ImportRecordSets(lines, &errors, nullptr);
    EXPECT_EQ(zones.calls, (QStringList{"unregister 1", "line 3: 100|1|Lobby|0|1", "done"}))
        << "the set cut short by the next is not read";
    EXPECT_EQ(ErrorTexts(&errors), (QStringList{cNotRead}));
}

struct BadHeader {
    const char *name;
    QStringList lines;
    QString error;
};

void PrintTo(const BadHeader &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class ShareHeaders : public ShareRecords, public ::testing::WithParamInterface<BadHeader> {};

TEST_P(ShareHeaders, ASetThatIsNotSoundLeavesTheNodesSharesAlone)
{
    const BadHeader &c = GetParam();
    tErrorList errors;
    int index = 0;
    Nodes()->GetNode(0)->ImportShares(br_PanelZones, &zones, c.lines, index, &errors, nullptr);
    EXPECT_EQ(zones.calls, QStringList());
    EXPECT_EQ(ErrorTexts(&errors), QStringList{c.error});
    EXPECT_EQ(index, 2) << "the set is passed over to its closing line";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShareHeaders,
    ::testing::Values(BadHeader{"WrongPanel", {"100,BEGIN,2", "100,1,\"Lobby\",0,1", "100,END,2"}, "Wrong Panel \"2\""},
                      BadHeader{"MissingBegin", {"100,START,1", "100,1,\"Lobby\",0,1", "100,END,1"},
                                "Missing \"BEGIN\""}),
    [](const ::testing::TestParamInfo<BadHeader> &pInfo) { return std::string(pInfo.param.name); });

TEST_F(ShareRecords, AListReadsItsConfigurationSetsAndAbsentListsArePassedOver)
{
    site->SetMember(sm_Sequences, &zones);
    // The site's own lists of these sets stand aside.
    tBrelmSiteMember *const inputSupers = site->Member(sm_InputSuperGroupList);
    tBrelmSiteMember *const outputs = site->Member(sm_OutputGroups);
    site->SetMember(sm_InputSuperGroupList, nullptr);
    site->SetMember(sm_OutputGroups, nullptr);
    const QStringList lines{"40,BEGIN,1", "40,1,2,3", "40,END,1", "154,BEGIN,1", "154,1", "154,END,1",
                            "18,BEGIN,1", "18,1",     "18,END,1"};
    tErrorList errors;
    EXPECT_TRUE(site->ImportRecordSets(lines, &errors, nullptr));
    EXPECT_EQ(zones.calls, QStringList{"config 1"});
    EXPECT_EQ(errors.Count(), 0);
    site->SetMember(sm_Sequences, nullptr);
    site->SetMember(sm_InputSuperGroupList, inputSupers);
    site->SetMember(sm_OutputGroups, outputs);
}

} // namespace
