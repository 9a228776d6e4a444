// A set that is refused or cut short changes nothing at all: not the saved document, not the
// nodes of the site. A node made for such a set goes with it, and a names set goes with the
// device-field set that was to make the devices it names. A line that only looks like a set's
// boundary never ends a set early.
#include "common/SentSets.h"
#include "common/SiteFixture.h"

#include "Causes/CETree.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/GlobalObject.h"

#include <QRegularExpression>

namespace {

const QString cNotRead = QStringLiteral("Errors found - set not read");
const QString cCut = QStringLiteral("EOF before \"END\" found - set not read");
const QString cNoDeviceFields = QStringLiteral("Device fields not read - set not read");
const QString cZeros = QStringLiteral(",0").repeated(30);

class RefusedSets : public SiteTest {
protected:
    // Reads pLines into the site; its entries that are no hints, each as "line: text".
    QStringList Import(const QStringList &pLines)
    {
        tErrorList errors;
        site->ImportRecordSets(pLines, &errors, nullptr);
        QStringList problems;
        for (int i = 0; i < errors.Count(); ++i)
            if (const tError *error = errors.GetError(i); error->Severity() != es_Hint)
                problems.append(QStringLiteral("%1: %2").arg(error->ErrorLine()).arg(error->ErrorText()));
        return problems;
    }

    // The document's lines as a save writes them.
    QStringList Document() const { return site->WriteToLines(); }

    // The numbers the tree's entries wait for, in the tree's order.
    QList<int> AwaitedIDs() const
    {
        QList<int> awaited;
        std::function<void(const tCETreeProperty *)> walk = [&](const tCETreeProperty *pNode) {
            if (pNode->AwaitedID() >= 0)
                awaited.append(pNode->AwaitedID());
            pNode->ForEachTreeChild(walk);
        };
        walk(site->CauseAndEffects()->CETree());
        return awaited;
    }

    // The first line where pAfter differs from pBefore, for a readable failure.
    static std::string FirstDifference(const QStringList &pBefore, const QStringList &pAfter)
    {
        for (qsizetype i = 0; i < std::max(pBefore.size(), pAfter.size()); ++i)
            if (pBefore.value(i) != pAfter.value(i))
                return QStringLiteral("line %1: \"%2\" -> \"%3\"")
                    .arg(i + 1)
                    .arg(pBefore.value(i), pAfter.value(i))
                    .toStdString();
        return std::string();
    }

    // The set's lines with its opening and closing lines naming pAddress.
    static QStringList AtAddress(QStringList pSet, int pAddress)
    {
        static const QRegularExpression control(QStringLiteral("^(\\d+),(BEGIN|END),\\d+$"));
        for (QString &line : pSet)
            line.replace(control, QStringLiteral("\\1,\\2,") + QString::number(pAddress));
        return pSet;
    }
};

// A set whose reader reports an error, for an address the site lacks, makes no node: no
// other node's network record or share set comes to name it.
TEST_F(RefusedSets, ARefusedSetForAnAddressTheSiteLacksMakesNoNode)
{
    LoadFixture();
    ASSERT_EQ(Nodes()->NodeWithID(5), nullptr);
    const QStringList document = Document();
    const int nodes = Nodes()->NodeCount();
    const QList<QStringList> refused{
        {"80,BEGIN,5", "80,1,31,2,2024", "80,END,5"},
        {"90,BEGIN,5", "90,0,\"Plant room\"", "2,1,4,0,Lab", "90,END,5"},
        {"2,BEGIN,5", "2,1,1,0,Lobby", "2,END,5"},
        {"20,BEGIN,5", "20,1,0,17" + cZeros, "20,END,5"},
        {"120,BEGIN,5", "120,1,1,5", "120,25,1,3,x", "120,END,5"},
    };
    for (const QStringList &lines : refused) {
        SCOPED_TRACE(lines.join(QLatin1Char('|')).toStdString());
        const QStringList problems = Import(lines);
        EXPECT_TRUE(problems.contains("0: " + cNotRead)) << problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Nodes()->NodeCount(), nodes);
        EXPECT_EQ(Nodes()->NodeWithID(5), nullptr);
        EXPECT_EQ(FirstDifference(document, Document()), "");
    }
    // Sound, such a set makes its node.
    EXPECT_EQ(Import({"90,BEGIN,5", "90,0,\"Plant room\"", "90,END,5"}), QStringList());
    EXPECT_NE(Nodes()->NodeWithID(5), nullptr);
}

// Every set that the fixture's nodes are sent, cut short or with a line its reader refuses,
// at its own node's address and at an address the site lacks, leaves the saved document as
// it was and the site with the nodes it had.
TEST_F(RefusedSets, EverySetCutOrRefusedLeavesTheDocumentAndTheNodes)
{
    LoadFixture();
    const QStringList document = Document();
    const int nodes = Nodes()->NodeCount();
    int checked = 0;
    for (const tSentSet &set : SentSets(site.get())) {
        // The compiled causes are never read: the tree makes them again.
        if (set.record == br_Causes)
            continue;
        QStringList refused = set.lines;
        refused.insert(refused.size() - 1, set.record == br_Names ? QStringLiteral("100,8,3,\"Zone\",0,3")
                                                                  : QStringLiteral("2,1,4,0,Lab"));
        const QStringList cut = set.lines.mid(0, set.lines.size() - 1);
        for (const QStringList &lines : {cut, refused, AtAddress(cut, 5), AtAddress(refused, 5)}) {
            SCOPED_TRACE(QStringLiteral("record %1 of node %2: %3")
                             .arg(int(set.record))
                             .arg(set.address)
                             .arg(lines.mid(0, 3).join(QLatin1Char('|')))
                             .toStdString());
            tErrorList errors;
            site->ImportRecordSets(lines, &errors, nullptr);
            EXPECT_GT(errors.ErrorCount(), 0);
            EXPECT_EQ(Nodes()->NodeCount(), nodes);
            EXPECT_EQ(FirstDifference(document, Document()), "");
            ++checked;
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(checked, 4 * 20);
}

// A refused set binds no tree entry: an entry that waits for an object (its line named a
// number the site does not hold) takes up only an object that a later read brings, not one
// the user added with that number meanwhile; and the site saved waits as the live one does.
TEST_F(RefusedSets, ARefusedSetBindsNoTreeEntryThatWaitsAndTheSavedSiteWaitsAlike)
{
    LoadFixture();
    QStringList node3;
    QStringList sequenceShares;
    for (const tSentSet &set : SentSets(site.get())) {
        if (set.address == 3)
            node3 += set.lines;
        if (set.address == 1 && set.record == br_SequenceShares)
            sequenceShares = set.lines;
    }
    auto *sequences = dynamic_cast<tBrelmGlobalArray *>(site->Member(sm_Sequences));
    ASSERT_NE(sequences, nullptr);
    tBrelmGlobalObject *nightMode = sequences->ObjectWithName(QStringLiteral("Night mode"));
    ASSERT_NE(nightMode, nullptr);
    ASSERT_EQ(nightMode->IDValue(), 6);
    nightMode->ID()->SetValueAsInt(-1);
    tErrorList read;
    site->ImportRecordSets(node3, &read, nullptr);
    ASSERT_EQ(read.ErrorCount(), 0) << ErrorTexts(&read).join(u'\n').toStdString();
    ASSERT_EQ(AwaitedIDs(), QList<int>{6});
    TObject *added = nullptr;
    ASSERT_TRUE(sequences->AddNewObject(QStringLiteral("Alpha"), added));
    ASSERT_EQ(dynamic_cast<tBrelmGlobalObject *>(added)->IDValue(), 6);

    const QStringList document = Document();
    tErrorList unused;
    const QStringList sent = SentLinesByRecord(site.get(), unused);
    const QStringList problems = Import({"80,BEGIN,1", "80,8,2,0,0", "80,END,1"});
    EXPECT_TRUE(problems.contains("0: " + cNotRead)) << problems.join(u'\n').toStdString();
    EXPECT_EQ(FirstDifference(document, Document()), "");
    EXPECT_EQ(FirstDifference(sent, SentLinesByRecord(site.get(), unused)), "");
    EXPECT_EQ(AwaitedIDs(), QList<int>{6});

    // Saved and opened again, the site waits for the same number: a set that brings the
    // sequence gives both the same sets.
    const QString file = folder.filePath(QStringLiteral("Waiting.brelm"));
    ASSERT_TRUE(site->SaveAs(file, false));
    tUndoRedo undo2;
    auto reopened = NewBrelmFile(&undo2);
    undo2.Attach(reopened.get());
    ASSERT_TRUE(reopened->Load(file));
    EXPECT_EQ(FirstDifference(document, reopened->WriteToLines()), "");
    for (tBrelmFile *each : {site.get(), reopened.get()}) {
        tErrorList errors;
        each->ImportRecordSets(sequenceShares, &errors, nullptr);
        EXPECT_EQ(errors.ErrorCount(), 0) << ErrorTexts(&errors).join(u'\n').toStdString();
    }
    EXPECT_EQ(AwaitedIDs(), QList<int>());
    EXPECT_EQ(FirstDifference(SentLinesByRecord(site.get(), unused), SentLinesByRecord(reopened.get(), unused)), "");
}

// A device-field set whose System devices are not those of its node's type comes from a
// panel of another type: it waits for the panel's settings, which give the node that type
// (or are refused), rather than leave a System loop of two types.
TEST_F(RefusedSets, ADeviceFieldSetOfAnotherTypesSystemLoopWaitsForTheSettings)
{
    LoadFixture();
    QStringList fourLoops;
    for (const tSentSet &set : SentSets(site.get(), {br_DeviceFields}))
        if (set.address == 1)
            fourLoops = AtAddress(set.lines, 7);
    const QStringList document = Document();
    EXPECT_EQ(Import(fourLoops), (QStringList{"0: System devices of another node type - read the node's \"Panel "
                                              "Config\" first: Loop 9: 1-9",
                                              "0: Errors found - set not read"}));
    EXPECT_EQ(FirstDifference(document, Document()), "");
    // The node's own set, of its type, is read.
    for (const tSentSet &set : SentSets(site.get(), {br_DeviceFields}))
        if (set.address == 7) {
            EXPECT_EQ(Import(set.lines), QStringList());
        }
}

// A tree set whose last line lies deeper than a child of the line before is refused: the
// line is reported once, and the tree and its texts are as they were.
TEST_F(RefusedSets, ATreeSetWithABadLastLineIsReportedOnceAndChangesNothing)
{
    LoadFixture();
    const QStringList document = Document();
    QStringList lines;
    for (const tSentSet &set : SentSets(site.get(), {br_CETree}))
        if (set.address == 1)
            lines = set.lines;
    ASSERT_GT(lines.size(), 2);
    const QString last = lines[lines.size() - 2];
    ASSERT_TRUE(last.startsWith(QStringLiteral("150,38,4,"))) << last.toStdString();
    lines.insert(lines.size() - 1, QStringLiteral("150,39,6,\"Deep\",\"Output Object\",4,5"));
    EXPECT_EQ(Import(lines), QStringList{QStringLiteral("%1: Missing or illegal value \"6\"").arg(lines.size() - 2)});
    EXPECT_EQ(FirstDifference(document, Document()), "");
}

// The names of a node wait for its device-field set, which makes the devices anew; when
// that set is refused or cut short, the names are not read either (they would sit on the
// devices that were there), whether they come before or after it.
TEST_F(RefusedSets, NamesGoWithADeviceFieldSetThatIsNotRead)
{
    LoadFixture();
    const QStringList document = Document();
    const QStringList names{"2,BEGIN,1", "2,1,3,0,Lobby", "2,END,1"};
    const QStringList refusedFields{"20,BEGIN,1", "20,1,0,17" + cZeros, "20,END,1"};
    const QStringList cutFields{"20,BEGIN,1", "20,1,3,17" + cZeros};
    struct tCase {
        QStringList lines;
        QStringList problems;
    };
    const QList<tCase> cases{
        {names + refusedFields, {"4: Illegal Device Address \"0\"", "3: " + cNotRead, "0: " + cNoDeviceFields}},
        {refusedFields + names, {"1: Illegal Device Address \"0\"", "0: " + cNotRead, "3: " + cNoDeviceFields}},
        {names + cutFields, {"5: " + cCut, "0: " + cNoDeviceFields}},
        {cutFields + names, {"2: " + cCut, "2: " + cNoDeviceFields}},
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(c.lines.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(Import(c.lines).join(QLatin1Char('\n')).toStdString(), c.problems.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(FirstDifference(document, Document()), "");
    }
}

// A names line for an address where no device is fitted names nothing: the set is refused
// with an entry at that line, and no device is made up to that address.
TEST_F(RefusedSets, ANamesLineForAnAddressWithoutDeviceRefusesTheSet)
{
    LoadFixture();
    const QStringList document = Document();
    const tLoopDevices *loop = Nodes()->NodeWithID(1)->LoopList()->LoopAtAddress(1)->LoopDevices();
    const int devices = loop->DeviceCount();
    ASSERT_LT(devices, 99);
    EXPECT_EQ(Import({"2,BEGIN,1", "2,1,3,0,Lobby", "2,1,99,0,Lost", "2,END,1"}),
              (QStringList{"2: Attempting to name non-existant device \"99\"",
                           "0: Devices not found - read the node's \"Device Fields\" first: Loop 1: 99", "0: " + cNotRead}));
    EXPECT_EQ(loop->DeviceCount(), devices);
    EXPECT_EQ(FirstDifference(document, Document()), "");
}

// A line that looks like a set's boundary but is none by the rule that finds a set whole
// (a closing line is "END" in capitals; an opening line has a panel) never ends a set early.
// Put into a set that node 1 is sent, read with node 1's other sets into a new site, it is
// refused with an entry at that line, or the set is read on past it: the site is then neither
// the one that the set cut at that line gives, nor the one without the set.
class SetBoundaryLookAlike : public RefusedSets {
protected:
    // pLines read into a new site; the sets it then writes for node 1, by record, and the
    // entries of the read.
    static QMap<tBrelmRecord, QStringList> ReadIntoNewSite(const QStringList &pLines, tErrorList &pErrors)
    {
        tUndoRedo newUndo;
        auto newSite = NewBrelmFile(&newUndo);
        newUndo.Attach(newSite.get());
        newSite->ImportRecordSets(pLines, &pErrors, nullptr);
        QMap<tBrelmRecord, QStringList> written;
        for (const tSentSet &set : SentSets(newSite.get()))
            if (set.address == 1)
                written[set.record] = set.lines;
        return written;
    }
    static QStringList Read(const QStringList &pLines, tBrelmRecord pRecord)
    {
        tErrorList errors;
        return ReadIntoNewSite(pLines, errors).value(pRecord);
    }
};

TEST_F(SetBoundaryLookAlike, NeverEndsASetEarly)
{
    LoadFixture();
    QList<tSentSet> sets;
    for (const tSentSet &set : SentSets(site.get()))
        if (set.address == 1 && set.record != br_Causes)
            sets.append(set);
    QStringList lines;
    for (const tSentSet &set : sets)
        lines += set.lines;
    tErrorList cleanErrors;
    const QMap<tBrelmRecord, QStringList> clean = ReadIntoNewSite(lines, cleanErrors);
    const QStringList lookAlikes{QStringLiteral("%1,end,1"), QStringLiteral("%1,End,1"), QStringLiteral("%1,BEGIN"),
                                 QStringLiteral("%1,begin")};
    int checked = 0;
    for (qsizetype s = 0, opening = 0; s < sets.size(); opening += sets[s].lines.size(), ++s) {
        const tSentSet &set = sets[s];
        const int at = int(std::min<qsizetype>(3, set.lines.size() - 1));
        // The set cut at that line, and no set at all.
        QStringList cutLines = lines;
        cutLines.remove(opening + at, set.lines.size() - 1 - at);
        QStringList noLines = lines;
        noLines.remove(opening, set.lines.size());
        const QStringList cut = Read(cutLines, set.record);
        const QStringList none = Read(noLines, set.record);
        for (const QString &lookAlike : lookAlikes) {
            const QString odd = lookAlike.arg(int(set.record));
            QStringList withOdd = lines;
            withOdd.insert(opening + at, odd);
            SCOPED_TRACE(QStringLiteral("record %1, line %2: %3").arg(int(set.record)).arg(opening + at).arg(odd).toStdString());
            tErrorList errors;
            const QStringList read = ReadIntoNewSite(withOdd, errors).value(set.record);
            // An entry that refuses a set (neither warning nor hint) at that line.
            bool refusedThere = false;
            for (int i = 0; i < errors.Count(); ++i) {
                const tError *error = errors.GetError(i);
                refusedThere = refusedThere || (error->Severity() != es_Warning && error->Severity() != es_Hint &&
                                                error->ErrorLine() == int(opening + at));
            }
            ++checked;
            if (refusedThere)
                continue;
            EXPECT_TRUE(read != cut || cut == clean[set.record])
                << "read up to that line: " << read.join('\n').toStdString();
            EXPECT_TRUE(read != none || none == clean[set.record])
                << "not read, without an entry at that line: " << ErrorTexts(&errors).join('\n').toStdString();
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(checked, 4 * 20);
}

} // namespace
