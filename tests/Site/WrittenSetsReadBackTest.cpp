// What a record import leaves in a site, the site writes as sets that read back to the same
// site: written as a send writes them and read into an empty site they give the same lines
// again, and the site saved, reopened and saved gives the same document. What the sets could
// not carry is an error at the export (the send is refused), or the set that would cause it
// is refused when it is read and leaves the site as it was.
#include "common/ErrorEntries.h"
#include "common/SentSets.h"
#include "common/SiteFixture.h"

#include "Causes/CETree.h"
#include "Causes/CauseAndEffects.h"
#include "Site/Loops.h"
#include "Site/NetworkProperties.h"
#include "Site/PanelSettings.h"

#include <QRegularExpression>

#include <optional>

namespace {

const QString cZeros = QStringLiteral(",0").repeated(30);
const QString cNotRead = QStringLiteral("Errors found - set not read");

class WrittenSetsReadBack : public SiteTest {
protected:
    // A new site document with its own undo manager.
    struct tNewSite {
        tUndoRedo undo;
        tKovPtr<tBrelmFile> site;
        tNewSite() : site(NewBrelmFile(&undo)) { undo.Attach(site.get()); }
    };

    static QStringList Import(tBrelmFile *pSite, const QStringList &pLines)
    {
        tErrorList errors;
        pSite->ImportRecordSets(pLines, &errors, nullptr);
        return Problems(&errors);
    }

    // The errors of reading pLines into pSite (warnings let a set stand), one a line.
    static std::string ImportErrors(tBrelmFile *pSite, const QStringList &pLines)
    {
        tErrorList errors;
        pSite->ImportRecordSets(pLines, &errors, nullptr);
        QStringList texts;
        for (int i = 0; i < errors.Count(); ++i)
            if (const tError *error = errors.GetError(i); error->Severity() == es_Error || error->Severity() == es_Default)
                texts.append(QStringLiteral("%1: %2").arg(error->ErrorLine()).arg(error->ErrorText()));
        return texts.join('\n').toStdString();
    }

    // The errors of the export of pSite's tree set for its first node.
    static QStringList TreeSetProblems(tBrelmFile *pSite)
    {
        QStringList lines;
        tErrorList errors;
        EXPECT_TRUE(pSite->ExportRecordSet(br_CETree, pSite->NodeList()->GetNode(0), lines, &errors));
        QStringList problems;
        for (int i = 0; i < errors.Count(); ++i)
            if (errors.GetError(i)->Severity() == es_Error)
                problems.append(errors.GetError(i)->ErrorText());
        return problems;
    }

    // pSite's sets read into an empty site give the same sets, with no error; pSite saved,
    // reopened and saved gives the same document.
    static void ExpectReadsBack(tBrelmFile *pSite)
    {
        tErrorList exported;
        const QStringList sent = SentLinesByRecord(pSite, exported);
        ASSERT_EQ(exported.ErrorCount(), 0) << Problems(&exported).join('\n').toStdString();
        tNewSite empty;
        EXPECT_EQ(ImportErrors(empty.site.get(), sent), "");
        tErrorList again;
        EXPECT_EQ(SentLinesByRecord(empty.site.get(), again).join('\n').toStdString(), sent.join('\n').toStdString());
        const QStringList saved = pSite->WriteToLines();
        tNewSite reopened;
        reopened.site->ReadLines(saved);
        EXPECT_EQ(reopened.site->WriteToLines().join('\n').toStdString(), saved.join('\n').toStdString());
    }

    // A case's site: the fixture read from a copy of its own, or the fixture's sets read into
    // an empty site (which is then the fixture as its sets carry it).
    void MakeCaseSite(tBrelmFile *pSite, bool pFromSets)
    {
        tNewSite fixture;
        tBrelmFile *read = pFromSets ? fixture.site.get() : pSite;
        const QString copy = folder.filePath(QStringLiteral("Case%1.brelm").arg(++fCases));
        ASSERT_TRUE(QFile::copy(SiteFixture::FixtureSiteFile(), copy));
        ASSERT_TRUE(read->Load(copy));
        if (!pFromSets)
            return;
        tErrorList exported;
        ASSERT_EQ(ImportErrors(pSite, SentLinesByRecord(read, exported)), "");
    }

    static int LoopsSent(tBrelmFile *pSite, int pAddress)
    {
        for (const tSentSet &set : SentSets(pSite, {br_PanelSettings}))
            if (set.address == pAddress)
                for (const QString &line : set.lines)
                    if (line.startsWith(QLatin1String("80,8,")))
                        return line.section(u',', 2, 2).toInt();
        return -1;
    }

    static QList<int> LoopAddresses(tBrelmFile *pSite, int pAddress)
    {
        QList<int> addresses;
        const tLoopList *loops = pSite->NodeList()->NodeWithID(pAddress)->LoopList();
        for (int i = 2; i < loops->LoopCount(); ++i)
            addresses.append(loops->GetLoop(i)->LoopAddress());
        return addresses;
    }

    int fCases = 0;
};

TEST_F(WrittenSetsReadBack, TheFixtureAndANewSiteReadBack)
{
    LoadFixture();
    ExpectReadsBack(site.get());
    tNewSite empty;
    ExpectReadsBack(empty.site.get());
}

// A panel on its own writes segment 0 in its first network line: it keeps the segment its
// second line carries.
TEST_F(WrittenSetsReadBack, APanelOnItsOwnKeepsItsSegment)
{
    Nodes()->GetNode(0)->NetworkFile()->PanelAddress()->Segment()->SetValueAsInt(5);
    ExpectReadsBack(site.get());
    tNewSite empty;
    EXPECT_EQ(ImportErrors(empty.site.get(), SentLines(site.get())), "");
    EXPECT_EQ(empty.site->NodeList()->GetNode(0)->NetworkFile()->PanelAddress()->Segment()->ValueAsInt(), 5);
}

// A share set that takes the tree's object off its only panel: no set of the site would carry
// the object, so the tree's set is refused at the export with an error naming the node.
TEST_F(WrittenSetsReadBack, AShareSetThatLeavesATreeObjectOnNoPanelRefusesTheTreesExport)
{
    struct tCase {
        const char *name;
        QStringList lines;
        QString object;
    };
    const tCase cases[] = {
        {"sequence", {"152,BEGIN,3", "152,END,3"}, "Isolate zone"},
        {"input group", {"17,BEGIN,12", "17,END,12"}, "Reception inputs"},
    };
    for (const tCase &c : cases)
        for (const bool intoEmpty : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (intoEmpty ? ", into an empty site" : ", into the fixture"));
            tNewSite caseSite;
            tBrelmFile *target = caseSite.site.get();
            MakeCaseSite(target, intoEmpty);
            EXPECT_EQ(TreeSetProblems(target), QStringList());
            EXPECT_EQ(Import(target, c.lines), QStringList());
            const QStringList problems = TreeSetProblems(target);
            ASSERT_FALSE(problems.isEmpty());
            for (const QString &problem : problems)
                EXPECT_TRUE(problem.startsWith("Object not used on any panel \"" + c.object + "\" in "))
                    << problem.toStdString();
            // The node is named where it stands.
            EXPECT_TRUE(problems.first().contains(QStringLiteral(" > "))) << problems.first().toStdString();
        }
}

// A tree line whose object is not there keeps a node of that kind without its object; its
// line would carry no object and read back as naming no kind: the tree's export refuses it.
TEST_F(WrittenSetsReadBack, ATreeNodeWithoutItsObjectRefusesTheTreesExport)
{
    LoadFixture();
    QStringList tree;
    for (const tSentSet &set : SentSets(site.get(), {br_CETree}))
        if (set.address == 1)
            tree = set.lines;
    // Each kind of node that names a kind of object: an input object and an output object.
    const QList<QRegularExpression> kinds{QRegularExpression("^(150,\\d+,\\d+,\"[^\"]*\",\"Input Group\",2),\\d+$"),
                                          QRegularExpression("^(150,\\d+,\\d+,\"[^\"]*\",\"Output Object\",\\d),\\d+$")};
    for (const QRegularExpression &kind : kinds)
        for (const bool intoEmpty : {false, true}) {
            SCOPED_TRACE(kind.pattern().toStdString() + (intoEmpty ? ", into an empty site" : ", into the fixture"));
            QStringList changed = tree;
            const qsizetype at = changed.indexOf(kind);
            ASSERT_GE(at, 0);
            changed[at] = kind.match(changed[at]).captured(1) + QStringLiteral(",99");
            tNewSite caseSite;
            tBrelmFile *target = caseSite.site.get();
            MakeCaseSite(target, intoEmpty);
            EXPECT_EQ(Import(target, changed), QStringList{QStringLiteral("%1: Item not found \"99\"").arg(at)});
            const QStringList problems = TreeSetProblems(target);
            ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
            EXPECT_TRUE(problems[0].startsWith(QLatin1String("Object not found in "))) << problems[0].toStdString();
        }
}

// A device-field set that names a loop above the node's loops fits the loops up to it, so
// that the count of loops the node sends names the loops it holds.
TEST_F(WrittenSetsReadBack, ADeviceOnALoopAboveTheNodesLoopsFitsTheLoopsUpToIt)
{
    tNewSite empty;
    tBrelmFile *fresh = empty.site.get();
    EXPECT_EQ(Import(fresh, {"20,BEGIN,3", "20,4,5,17,80,0,90,0,72,73,2,59" + QStringLiteral(",0").repeated(22),
                             "20,END,3"}),
              QStringList());
    EXPECT_EQ(LoopAddresses(fresh, 3), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(LoopsSent(fresh, 3), 4);
    ExpectReadsBack(fresh);

    // Node 3 of the fixture (a type of eight loops) with its own set and a device on loop 8.
    LoadFixture();
    QStringList set;
    for (const tSentSet &sent : SentSets(site.get(), {br_DeviceFields}))
        if (sent.address == 3)
            set = sent.lines;
    const int before = LoopsSent(site.get(), 3);
    ASSERT_LT(before, 8);
    set.insert(set.size() - 1, "20,8,5,17,80,0,90,0,72,73,2,59" + QStringLiteral(",0").repeated(22));
    EXPECT_EQ(Import(site.get(), set), QStringList());
    EXPECT_EQ(LoopsSent(site.get(), 3), 8);
    EXPECT_EQ(LoopAddresses(site.get(), 3), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    ExpectReadsBack(site.get());
}

// A device-field line for a loop that the node's type does not have (a normal loop past its
// loops, the A-Bus loop of a type without one) would never be sent: the set is refused, saying
// that the node's settings, which give its type, are read first, and the site is as it was.
TEST_F(WrittenSetsReadBack, ADeviceOnALoopTheNodesTypeLacksRefusesTheSet)
{
    const QString device = QStringLiteral(",5,17,80,0,90,0,72,73,2,59") + QStringLiteral(",0").repeated(22);
    struct tCase {
        const char *name;
        int address;
        int loop;
        bool intoEmpty;
    };
    // A new node's type has four loops and the A-Bus loop; the fixture's node 1 the same,
    // its node 7 two loops and no A-Bus loop.
    const tCase cases[] = {
        {"loop 5 of a new node", 3, 5, true},
        {"loop 5 of node 1", 1, 5, false},
        {"loop 3 of node 7", 7, 3, false},
        {"A-Bus loop of node 7", 7, 10, false},
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(c.name);
        tNewSite caseSite;
        tBrelmFile *target = caseSite.site.get();
        if (!c.intoEmpty)
            MakeCaseSite(target, false);
        const QStringList document = target->WriteToLines();
        const int nodes = target->NodeList()->NodeCount();
        EXPECT_EQ(Import(target, {QStringLiteral("20,BEGIN,%1").arg(c.address),
                                  QStringLiteral("20,%1,1").arg(c.loop) + device,
                                  QStringLiteral("20,END,%1").arg(c.address)}),
                  (QStringList{QStringLiteral("1: Unexpected Loop \"%1\"").arg(c.loop),
                               QStringLiteral("0: Loops or device types the node's type lacks - read the node's "
                                              "\"Panel Config\" first: %1")
                                   .arg(c.loop),
                               "0: " + cNotRead}));
        EXPECT_EQ(target->NodeList()->NodeCount(), nodes);
        EXPECT_EQ(target->WriteToLines().join('\n').toStdString(), document.join('\n').toStdString());
    }
}

// A set that another record's closing line ends is refused with an entry at that line, and
// nothing of it is read (no node is made for it), as a retrieve fails it; the set after it is
// read.
TEST_F(WrittenSetsReadBack, ASetClosedByAnotherRecordsEndIsNotRead)
{
    for (const bool intoEmpty : {false, true}) {
        SCOPED_TRACE(intoEmpty ? "into an empty site" : "into the fixture");
        tNewSite caseSite;
        tBrelmFile *target = caseSite.site.get();
        if (!intoEmpty)
            MakeCaseSite(target, false);
        const int address = intoEmpty ? 5 : 1;
        const QStringList closedByNames{QStringLiteral("20,BEGIN,%1").arg(address), "20,1,3,17" + cZeros,
                                        QStringLiteral("2,END,%1").arg(address)};
        const QStringList notes{QStringLiteral("90,BEGIN,%1").arg(address), "90,0,\"Read\"",
                                QStringLiteral("90,END,%1").arg(address)};
        const QStringList document = target->WriteToLines();
        const int nodes = target->NodeList()->NodeCount();
        EXPECT_EQ(Import(target, closedByNames), QStringList{"2: Unexpected line in record set - set not read"});
        EXPECT_EQ(target->NodeList()->NodeCount(), nodes);
        EXPECT_EQ(target->WriteToLines().join('\n').toStdString(), document.join('\n').toStdString());

        EXPECT_EQ(Import(target, closedByNames + notes), QStringList{"2: Unexpected line in record set - set not read"});
        QStringList read;
        for (const tSentSet &set : SentSets(target, {br_PanelNotes}))
            if (set.address == address)
                read = set.lines;
        EXPECT_EQ(read, notes);
    }
}

} // namespace
