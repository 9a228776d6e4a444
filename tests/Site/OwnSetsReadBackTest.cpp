// A panel's own sets read back change nothing the panel did not change: every node's sets, as
// a retrieve brings them, read back into the fixture leave the saved document byte for byte
// as it was; the sets of a new site read in any order of the retrieve make the same site, and
// give a node the tree states it was sent.
#include "common/ErrorEntries.h"
#include "common/SentSets.h"
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

#include "Causes/CETree.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/GlobalObject.h"
#include "Causes/Groups.h"
#include "Causes/Sequences.h"
#include "Causes/Supergroups.h"
#include "Causes/Zones.h"
#include "Site/LoopDevices.h"
#include "Site/LoopSubDevice.h"
#include "Site/Loops.h"

#include <QRegularExpression>

namespace {

class OwnSetsReadBack : public SiteTest {
protected:
    // A new site document with its own undo manager.
    struct tNewSite {
        tUndoRedo undo;
        tKovPtr<tBrelmFile> site;
        tNewSite() : site(NewBrelmFile(&undo)) { undo.Attach(site.get()); }
    };

    QByteArray Save(tBrelmFile *pSite, const QString &pName)
    {
        const QString file = folder.filePath(pName);
        EXPECT_TRUE(pSite->SaveAs(file, false));
        return SiteFixture::FileBytes(file);
    }

    // The lines of pAfter that differ from pBefore's, each with its line number (the first
    // few only).
    static std::string Differences(const QByteArray &pBefore, const QByteArray &pAfter)
    {
        const QList<QByteArray> before = pBefore.split('\n');
        const QList<QByteArray> after = pAfter.split('\n');
        std::string out;
        int shown = 0;
        for (qsizetype i = 0; i < std::max(before.size(), after.size()) && shown < 20; ++i) {
            const QByteArray a = before.value(i);
            const QByteArray b = after.value(i);
            if (a == b)
                continue;
            out += std::to_string(i + 1) + ": " + a.trimmed().toStdString() + "  ->  " + b.trimmed().toStdString() +
                   "\n";
            ++shown;
        }
        return out;
    }

};

// The order in which a retrieve asks a panel for its sets.
const QList<tBrelmRecord> &RetrieveOrder()
{
    static const QList<tBrelmRecord> order{
        br_Network,          br_PanelSettings,        br_InputGroupShares,   br_OutputGroupShares,
        br_SuperGroupShares, br_ModeShares,           br_PanelNotes,         br_PanelZones,
        br_InputSuperGroupShares, br_SequenceShares,  br_PulsePatternShares, br_GroupActionShares,
        br_DeviceFields,     br_InputGroups,          br_OutputGroups,       br_SuperGroups,
        br_Sequences,        br_PulsePatterns,        br_GroupActions,       br_InputSuperGroups,
        br_Names,            br_CETree,               br_BinaryFile,         br_TextFile,
    };
    return order;
}

// Every node's own sets read back into the fixture, node by node: the saved document is the
// fixture's, byte for byte (name templates stay templates, each object's panels keep their
// order, a sequence keeps its style, the logo keeps its stored lines).
TEST_F(OwnSetsReadBack, EveryNodesOwnSetsLeaveTheSavedBytesUnchanged)
{
    for (const QList<tBrelmRecord> *order : {&NodeSendOrder(), &RetrieveOrder()}) {
        LoadFixture();
        const QByteArray before = Save(site.get(), QStringLiteral("Before.brelm"));
        for (const tSentSet &set : SentSets(site.get(), *order)) {
            tErrorList errors;
            site->ImportRecordSets(set.lines, &errors, nullptr);
            EXPECT_EQ(Problems(&errors), QStringList()) << int(set.record) << "/" << set.address;
        }
        const QByteArray after = Save(site.get(), QStringLiteral("After.brelm"));
        EXPECT_TRUE(after == before) << Differences(before, after);
    }
}

// The fixture's sets read into a new site in the orders a retrieve or a person brings them:
// a send's (the order of exported set files) and a retrieve's (device fields before the zones
// they name) in one import, and a retrieve's again one set at a time, as files imported one by
// one. Each makes the same site, whose saved document reads back and saves the same again
// (every field bound where its object is). Other orders are not the same site by design: a
// configuration set before the share set that makes its objects finds no objects, device
// fields before their node's settings read under another loop protocol, and names imported
// before their devices are entries.
TEST_F(OwnSetsReadBack, TheSetsOfANewSiteReadInTheOrdersTheyComeInGiveTheSameSite)
{
    LoadFixture();
    const QList<QList<tBrelmRecord>> orders{NodeSendOrder(), RetrieveOrder(), RetrieveOrder()};
    const qsizetype fileByFile = orders.size() - 1;
    QList<QByteArray> saved;
    for (const QList<tBrelmRecord> &order : orders) {
        // Each record's sets of every node, then the next record's.
        QStringList lines;
        const QList<tSentSet> sets = SentSets(site.get(), order);
        for (const tBrelmRecord record : order)
            for (const tSentSet &set : sets)
                if (set.record == record)
                    lines += set.lines;
        tNewSite newSite;
        tBrelmFile *empty = newSite.site.get();
        tErrorList errors;
        if (saved.size() == fileByFile) {
            for (const tBrelmRecord record : order)
                for (const tSentSet &set : sets)
                    if (set.record == record) {
                        EXPECT_TRUE(empty->ImportRecordSets(set.lines, &errors, nullptr));
                    }
        } else {
            EXPECT_TRUE(empty->ImportRecordSets(lines, &errors, nullptr));
        }
        EXPECT_EQ(Problems(&errors).join('\n').toStdString(), "") << "order " << saved.size();
        const QString name = QStringLiteral("Order%1.brelm").arg(saved.size());
        saved.append(Save(empty, name));
        tUndoRedo undo3;
        auto reopened = NewBrelmFile(&undo3);
        undo3.Attach(reopened.get());
        ASSERT_TRUE(reopened->Load(folder.filePath(name)));
        const QByteArray again = Save(reopened.get(), QStringLiteral("Again.brelm"));
        EXPECT_TRUE(again == saved.last()) << "order " << saved.size() << "\n" << Differences(saved.last(), again);
    }
    for (qsizetype i = 1; i < saved.size(); ++i)
        EXPECT_TRUE(saved[i] == saved[0]) << "order " << i << "\n" << Differences(saved[0], saved[i]);
}

// A zone field read before its zone exists takes the zone up when the zone is made with that
// number, as a reopened document would.
TEST_F(OwnSetsReadBack, ANewObjectTakesTheDevicesThatHoldItsNumber)
{
    LoadFixture();
    QStringList deviceFields;
    for (const tSentSet &set : SentSets(site.get(), {br_PanelSettings, br_DeviceFields}))
        if (set.address == 1)
            deviceFields += set.lines;
    tNewSite newSite;
    tBrelmFile *empty = newSite.site.get();
    tErrorList errors;
    ASSERT_TRUE(empty->ImportRecordSets(deviceFields, &errors, nullptr));
    ASSERT_EQ(Problems(&errors), QStringList());
    // The zone fields that hold a number.
    std::vector<tLoopSubDeviceField *> fields;
    const tLoopList *loops = empty->NodeList()->NodeWithID(1)->LoopList();
    for (int l = 0; l < loops->LoopCount(); ++l) {
        const tLoopDevices *devices = loops->GetLoop(l)->LoopDevices();
        for (int d = 0; d < devices->DeviceCount(); ++d)
            for (int s = 0; s < devices->LoopDevice(d)->SubDevices()->Count(); ++s) {
                const tLoopSubDevice *sub = devices->LoopDevice(d)->GetSubDevice(s);
                for (int f = 0; f < sub->FieldCount(); ++f)
                    if (sub->GetField(f)->EditorStyle() == es_Zone && sub->GetField(f)->NumberValue() > 0)
                        fields.push_back(sub->GetField(f));
            }
    }
    ASSERT_FALSE(fields.empty());
    const int number = fields.front()->NumberValue();
    EXPECT_EQ(fields.front()->Zone(), nullptr) << "no zone yet";
    tBrelmGlobalObject *zone =
        empty->ZoneList()->GetGlobalObject(empty->ZoneList()->AddObject(QStringLiteral("Late zone"), true));
    zone->ID()->SetValueAsInt(number);
    for (const tLoopSubDeviceField *field : fields) {
        if (field->NumberValue() == number) {
            EXPECT_EQ(field->Zone(), zone);
        }
    }
}

// A node's names set read before its device-field set (files imported one at a time) has no
// devices to go to: the set is refused, naming the devices and the set to read first (which
// may place devices of other types where the names go); in the other order the names land
// on their devices.
TEST_F(OwnSetsReadBack, NamesBeforeTheirDevicesAreEntriesNotALoss)
{
    LoadFixture();
    QStringList names, deviceFields, settings;
    for (const tSentSet &set : SentSets(site.get(), {br_Names, br_DeviceFields, br_PanelSettings}))
        if (set.address == 1)
            (set.record == br_Names ? names : set.record == br_DeviceFields ? deviceFields : settings) = set.lines;
    tNewSite newSite;
    tBrelmFile *empty = newSite.site.get();
    tErrorList errors;
    // The node's type and loops first, as a panel sends them.
    empty->ImportRecordSets(settings, &errors, nullptr);
    errors.Clear();
    empty->ImportRecordSets(names, &errors, nullptr);
    const QStringList problems = Problems(&errors);
    EXPECT_EQ(problems, (QStringList{"0: Devices not found - read the node's \"Device Fields\" first: Loop 1: 1-7,9; "
                                     "Loop 2: 5; Loop 9: 1-9; Loop 10: 1-4",
                                     "0: Errors found - set not read"}));
    errors.Clear();
    empty->ImportRecordSets(deviceFields, &errors, nullptr);
    empty->ImportRecordSets(names, &errors, nullptr);
    EXPECT_EQ(Problems(&errors), QStringList());
    QStringList written;
    for (const tSentSet &set : SentSets(empty, {br_Names}))
        if (set.address == 1)
            written = set.lines;
    EXPECT_EQ(written, names);
}

// A settings set that carries another loop protocol: the devices of the normal loops are
// made again, and the line says which. A set that carries only a line changes nothing else.
TEST_F(OwnSetsReadBack, ASettingsSetReportsAProtocolChangeAndKeepsWhatItDoesNotCarry)
{
    LoadFixture();
    const QList<tBrelmRecord> reached{br_Names, br_PanelSettings, br_DeviceFields};
    QStringList before;
    for (const tSentSet &set : SentSets(site.get(), reached))
        before.append(set.lines.join('|'));
    tErrorList errors;
    site->ImportRecordSets({"80,BEGIN,1", "80,4,\"Main Panel\"", "80,END,1"}, &errors, nullptr);
    EXPECT_EQ(Problems(&errors), QStringList());
    QStringList after;
    for (const tSentSet &set : SentSets(site.get(), reached))
        after.append(set.lines.join('|'));
    EXPECT_EQ(after, before);

    const int protocol = site->NodeList()->NodeWithID(1)->GeneralProperties()->LoopProtocol()->LoopProtocol()->ValueAsInt();
    errors.Clear();
    site->ImportRecordSets({"80,BEGIN,1", QStringLiteral("80,11,%1").arg(protocol == 0 ? 1 : 0), "80,END,1"}, &errors,
                           nullptr);
    const QStringList problems = Problems(&errors);
    ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems[0].startsWith("1: Loop Protocol changed - device fields cleared: Loop 1: "))
        << problems[0].toStdString();
}

// The lines of the set pRecord that pSite writes for its node at pAddress.
QStringList NodeSet(tBrelmFile *pSite, tBrelmRecord pRecord, int pAddress)
{
    for (const tSentSet &set : SentSets(pSite, {pRecord}))
        if (set.address == pAddress)
            return set.lines;
    return {};
}

// The saved document without the block of the device at pPosition on the first loop whose
// loop address is pLoopAddress (the fixture's node 1 comes first).
QByteArray WithoutDevice(const QByteArray &pSaved, int pLoopAddress, int pPosition)
{
    QList<QByteArray> lines = pSaved.split('\n');
    const QByteArray loop = "Loop Address = " + QByteArray::number(pLoopAddress);
    qsizetype at = 0;
    while (at < lines.size() && lines[at].trimmed() != loop)
        ++at;
    while (at < lines.size() && !lines[at].trimmed().startsWith("ObjectArray Loop Devices"))
        ++at;
    if (at == lines.size())
        return {};
    const QByteArray indent(lines[at].indexOf('O') + 2, ' ');
    const QByteArray begin = indent + "Object Item( " + QByteArray::number(pPosition) + " )";
    auto is = [&lines](qsizetype pAt, const QByteArray &pLine) {
        return lines[pAt].chopped(lines[pAt].endsWith('\r') ? 1 : 0) == pLine;
    };
    while (at < lines.size() && !is(at, begin))
        ++at;
    qsizetype end = at;
    while (end < lines.size() && !is(end, indent + "End Object"))
        ++end;
    if (end == lines.size())
        return {};
    lines.remove(at, end - at + 1);
    return lines.join('\n');
}

// The line of pSet for the device at pAddress on the loop at pLoopAddress takes the type of
// the device at pFrom; its index, -1 when the set has no such lines or the types are alike.
qsizetype GiveTypeOf(QStringList &pSet, int pLoopAddress, int pAddress, int pFrom)
{
    const QString prefix = QStringLiteral("^20,%1,").arg(pLoopAddress);
    const qsizetype changed = pSet.indexOf(QRegularExpression(prefix + QString::number(pAddress) + ",.*"));
    const qsizetype from = pSet.indexOf(QRegularExpression(prefix + QString::number(pFrom) + ",.*"));
    if (changed < 0 || from < 0)
        return -1;
    QStringList fields = pSet[changed].split(',');
    const QString type = pSet[from].section(',', 3, 3);
    if (fields[3] == type)
        return -1;
    fields[3] = type;
    pSet[changed] = fields.join(',');
    return changed;
}

// A device-field set that changes one device of a loop (its type, at the panel) changes that
// device only: the loop's other devices keep what the site holds of them and the record does
// not carry (name templates, pager and short texts, the A-Bus units' input zones), the
// document differs only in the changed device's block, and the site's sets read into a new
// site give the same sets again.
TEST_F(OwnSetsReadBack, ADeviceFieldSetThatChangesALoopKeepsTheSitesOwnDataOfItsOtherDevices)
{
    struct Case {
        const char *loop;
        int loopAddress;
        int changed;  // the address whose type changes...
        int typeFrom; // ...to the type of this address
        QStringList kept; // saved lines of the loop's other devices
        QStringList problems = {};
    };
    const Case cases[] = {
        // The device replaced is named.
        {"normal", 1, 2, 3, {"Name = Reception <l>.<d>", "Pager Text = Fire at reception", "Short Text = RCP<d>",
                             "Name = Door contact"},
         {"0: Devices removed or replaced: Loop 1: 2"}},
        {"A-Bus", 10, 4, 3, {"Name = Unit <d>", "Name = Kitchen door", "Zone = Item( 2 )"},
         {"0: Devices removed or replaced: Loop 10: 4"}},
        // The device that goes held a zone: an entry names it.
        {"normal, a zone lost", 1, 1, 3, {"Name = Door contact"},
         {"0: Device type changed or device removed - zone and group allocations cleared: Loop 1: 1",
          "0: Devices removed or replaced: Loop 1: 1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.loop);
        LoadFixture();
        const QByteArray before = Save(site.get(), QStringLiteral("Before.brelm"));
        QStringList set = NodeSet(site.get(), br_DeviceFields, 1);
        const qsizetype changed = GiveTypeOf(set, c.loopAddress, c.changed, c.typeFrom);
        ASSERT_GE(changed, 0);

        tErrorList errors;
        site->ImportRecordSets(set, &errors, nullptr);
        EXPECT_EQ(Problems(&errors), c.problems);
        // The set is what the node writes now; the changed device writes the bytes that its
        // new type has fields for.
        QStringList written = NodeSet(site.get(), br_DeviceFields, 1);
        ASSERT_EQ(written.size(), set.size());
        EXPECT_EQ(written[changed].section(',', 0, 3), set[changed].section(',', 0, 3));
        written[changed] = set[changed];
        EXPECT_EQ(written.join('\n').toStdString(), set.join('\n').toStdString());
        const QByteArray after = Save(site.get(), QStringLiteral("After.brelm"));
        for (const QString &line : c.kept)
            EXPECT_TRUE(after.contains(line.toUtf8())) << line.toStdString();
        const QByteArray untouchedBefore = WithoutDevice(before, c.loopAddress, c.changed - 1);
        const QByteArray untouchedAfter = WithoutDevice(after, c.loopAddress, c.changed - 1);
        ASSERT_FALSE(untouchedBefore.isEmpty());
        EXPECT_TRUE(untouchedAfter == untouchedBefore) << Differences(untouchedBefore, untouchedAfter);
        EXPECT_FALSE(after == before);

        // Export, import into an empty site, export: the same sets.
        QStringList lines;
        for (const tSentSet &sent : SentSets(site.get()))
            lines += sent.lines;
        tNewSite newSite;
        tBrelmFile *empty = newSite.site.get();
        tErrorList emptyErrors;
        EXPECT_TRUE(empty->ImportRecordSets(lines, &emptyErrors, nullptr));
        EXPECT_EQ(Problems(&emptyErrors), QStringList());
        for (const tBrelmRecord record : {br_DeviceFields, br_Names})
            for (int n = 0; n < Nodes()->NodeCount(); ++n) {
                const int address = Nodes()->GetNode(n)->ID();
                EXPECT_EQ(NodeSet(empty, record, address).join('\n').toStdString(),
                          NodeSet(site.get(), record, address).join('\n').toStdString())
                    << int(record) << "/" << address;
            }
    }
}

// A set that takes devices away (a settings set that fits fewer loops, a device-field set
// without a loop's lines) is the panel's word and is read, and each device that went is named
// by its loop and address, allocations or not.
struct DevicesTakenCase {
    const char *name;
    QStringList (*set)(tBrelmFile *pSite);
    QStringList problems;
};

void PrintTo(const DevicesTakenCase &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class DevicesTakenAway : public OwnSetsReadBack, public ::testing::WithParamInterface<DevicesTakenCase> {};

TEST_P(DevicesTakenAway, AreNamedEachByLoopAndAddress)
{
    const DevicesTakenCase &c = GetParam();
    LoadFixture();
    const tLoop *loop4 = Nodes()->NodeWithID(3)->LoopList()->GetLoopWithAddress(4);
    ASSERT_NE(loop4, nullptr);
    ASSERT_TRUE(loop4->LoopDevices()->LoopDevice(4)->Fitted());
    tErrorList errors;
    site->ImportRecordSets(c.set(site.get()), &errors, nullptr);
    EXPECT_EQ(Problems(&errors), c.problems);
    // The panel's word stands.
    loop4 = Nodes()->NodeWithID(3)->LoopList()->GetLoopWithAddress(4);
    EXPECT_TRUE(!loop4 || !loop4->LoopDevices()->LoopDevice(4) || !loop4->LoopDevices()->LoopDevice(4)->Fitted());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DevicesTakenAway,
    ::testing::Values(
        DevicesTakenCase{"TwoLoopsFittedOfSix",
                         [](tBrelmFile *) { return QStringList{"80,BEGIN,3", "80,8,2,0,2", "80,END,3"}; },
                         {"0: Devices removed or replaced: Loop 4: 5"}},
        // The System loop takes the four-loop panel's devices.
        DevicesTakenCase{"TwoLoopsFittedOfAnotherType",
                         [](tBrelmFile *) { return QStringList{"80,BEGIN,3", "80,8,2,0,1", "80,END,3"}; },
                         {"1: Node type changed from \"BP-8 Eight Loop Panel\" to \"BP-4 Four Loop Panel\" - the "
                          "System loop holds the new type's devices",
                          "0: Devices removed or replaced: Loop 4: 5; Loop 9: 9-12"}},
        DevicesTakenCase{"ADeviceFieldSetWithoutLoop4",
                         [](tBrelmFile *pSite) {
                             QStringList set = NodeSet(pSite, br_DeviceFields, 3);
                             set.removeIf([](const QString &pLine) { return pLine.startsWith(QLatin1String("20,4,")); });
                             return set;
                         },
                         {"0: Devices removed or replaced: Loop 4: 5"}}),
    [](const ::testing::TestParamInfo<DevicesTakenCase> &pInfo) { return std::string(pInfo.param.name); });

// The same set refused (a line that cannot be read) changes nothing: the devices kept and the
// ones made afresh are all as they were.
TEST_F(OwnSetsReadBack, ARefusedDeviceFieldSetThatChangesALoopChangesNothing)
{
    LoadFixture();
    const QByteArray before = Save(site.get(), QStringLiteral("Before.brelm"));
    QStringList set = NodeSet(site.get(), br_DeviceFields, 1);
    ASSERT_GE(GiveTypeOf(set, 1, 1, 3), 0);
    set.insert(set.size() - 1, QStringLiteral("20,1,4,x"));
    tErrorList errors;
    site->ImportRecordSets(set, &errors, nullptr);
    EXPECT_TRUE(Problems(&errors).contains("0: Errors found - set not read")) << Problems(&errors).join('\n').toStdString();
    const QByteArray after = Save(site.get(), QStringLiteral("After.brelm"));
    EXPECT_TRUE(after == before) << Differences(before, after);
}

// A unit's channel that the set puts in no group (it has no line of its own) leaves its group,
// and keeps what else the site holds of it (its zone).
TEST_F(OwnSetsReadBack, AnABusChannelTheSetPutsInNoGroupLeavesIt)
{
    LoadFixture();
    QStringList set = NodeSet(site.get(), br_DeviceFields, 1);
    // Another unit changed too, so that the loop is not the one the site writes.
    const qsizetype changed = GiveTypeOf(set, 10, 4, 3);
    ASSERT_GE(changed, 0);
    const tLoopDevices *units = Nodes()->NodeWithID(1)->LoopList()->LoopAtAddress(10)->LoopDevices();
    auto channel = [units] { return units->LoopDevice(0)->GetSubDevice(1); };
    auto *groups = dynamic_cast<tBrelmGlobalArray *>(site->Member(sm_InputGroups));
    ASSERT_NE(groups, nullptr);
    channel()->SetInputGroup(groups->GetGlobalObject(0));
    ASSERT_TRUE(channel()->AllocatedToGroup());
    ASSERT_NE(channel()->Zone(), nullptr);
    const tKovBaseProperty *zone = channel()->Zone();

    tErrorList errors;
    site->ImportRecordSets(set, &errors, nullptr);
    EXPECT_EQ(Problems(&errors), QStringList{"0: Devices removed or replaced: Loop 10: 4"});
    EXPECT_FALSE(channel()->AllocatedToGroup());
    EXPECT_EQ(channel()->Zone(), zone);
    QStringList written = NodeSet(site.get(), br_DeviceFields, 1);
    ASSERT_EQ(written.size(), set.size());
    written[changed] = set[changed];
    EXPECT_EQ(written.join('\n').toStdString(), set.join('\n').toStdString());
}

// Record 150 read back: each block keeps the panels it is drawn for.
TEST_F(OwnSetsReadBack, TheTreeReadBackKeepsEachBlocksPanelList)
{
    LoadFixture();
    tCETreeEmptyView *tree = site->CauseAndEffects()->CETree();
    auto *block = dynamic_cast<tCETreeRoot *>(tree->TreeChild(0));
    ASSERT_NE(block, nullptr);
    block->PanelList()->SetValue(QStringLiteral("3,7"));
    // The tree as a panel sends it, with the block's text changed there (a tree that is the
    // site's already is not read again).
    QStringList set;
    for (const tSentSet &sent : SentSets(site.get(), {br_CETree}))
        if (sent.address == 1)
            set = sent.lines;
    set.replaceInStrings(QStringLiteral("\"Fire alarm\""), QStringLiteral("\"Fire alarms\""));
    tErrorList errors;
    site->ImportRecordSets(set, &errors, nullptr);
    EXPECT_EQ(Problems(&errors), QStringList());
    block = dynamic_cast<tCETreeRoot *>(tree->TreeChild(0));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->PanelList()->Value(), "3,7");
}

// A panel's own state behind an input supergroup: node 1's sets, read into a new site, give
// node 1 the state it was sent. The tree (150) comes before the supergroup's members (154),
// so the state is read while the supergroup has no member (Classic) and must follow the
// trigger mode that the members bring.
TEST_F(OwnSetsReadBack, AStateBehindAnInputSupergroupReadsBackAsItWasSent)
{
    LoadFixture();
    // Block 1 given an input node for "Fire inputs" (Smoke detectors and Manual call points),
    // whose members agree once "Smoke detectors" is a Switch group; the state "Operated".
    tCETreeProperty *block = site->CauseAndEffects()->CETree()->TreeChild(0);
    auto *input = static_cast<tCETreeInputGroup *>(block->AddNextValidChild(ck_Input, false));
    input->SetCurrentObject(site->InputSuperGroupList()->GetGlobalObject(0));
    ASSERT_EQ(input->CurrentObject()->Name(), QStringLiteral("Fire inputs"));
    site->CauseAndEffects()->InputGroups()->GetInputGroup(0)->SetIGStyle(igs_Switch);
    auto *state = static_cast<tCEInputGroupState *>(input->AddNextValidChild(ck_State, false));
    state->SetState(1);
    auto *action = static_cast<tCETreeAction *>(state->AddNextValidChild(ck_Action, false));
    action->Seq()->SetGlobalObject(site->Sequences()->GetGlobalObject(3));
    static_cast<tCETreeOutputObject *>(action->AddNextValidChild(ck_Output, false))
        ->SetCurrentObject(lf_Output, site->CauseAndEffects()->OutputGroups()->GetGlobalObject(0));

    QStringList sent;
    QMap<tBrelmRecord, QStringList> sentSets;
    for (const tSentSet &set : SentSets(site.get()))
        if (set.address == 1) {
            sent += set.lines;
            sentSets[set.record] = set.lines;
        }
    const QString stateLine = QStringLiteral("150,21,2,\"Operated\",\"Input Group State\",1");
    ASSERT_TRUE(sentSets[br_CETree].contains(stateLine)) << sentSets[br_CETree].join('\n').toStdString();

    tNewSite newSite;
    tBrelmFile *empty = newSite.site.get();
    tErrorList errors;
    empty->ImportRecordSets(sent, &errors, nullptr);
    QMap<tBrelmRecord, QStringList> readSets;
    for (const tSentSet &set : SentSets(empty, {br_CETree, br_Causes}))
        if (set.address == 1)
            readSets[set.record] = set.lines;
    EXPECT_TRUE(readSets[br_CETree].contains(stateLine)) << readSets[br_CETree].join('\n').toStdString();
    // The cause lines of the members (input groups 1 and 2) in that state begin with the
    // supergroup's output, group 1 under sequence 3, as they were sent.
    for (const QString &start : {QStringLiteral("30,1,1,1,3,3,3,3"), QStringLiteral("30,2,1,1,3,3,3,3")}) {
        const auto begins = [&](const QString &pLine) { return pLine.startsWith(start); };
        ASSERT_TRUE(std::any_of(sentSets[br_Causes].cbegin(), sentSets[br_Causes].cend(), begins));
        EXPECT_TRUE(std::any_of(readSets[br_Causes].cbegin(), readSets[br_Causes].cend(), begins))
            << start.toStdString() << "\n" << readSets[br_Causes].join('\n').toStdString();
    }
}

} // namespace
