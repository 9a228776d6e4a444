// A panel's own sets read back change nothing the panel did not change: every node's sets, as
// a retrieve brings them, read back into the fixture leave the saved document byte for byte
// as it was; the sets of a new site read in any order of the retrieve make the same site.
#include "common/ErrorEntries.h"
#include "common/SentSets.h"
#include "common/SiteFixture.h"

#include "Causes/CETree.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/Zones.h"
#include "Site/LoopDevices.h"
#include "Site/LoopSubDevice.h"
#include "Site/Loops.h"

#include <QRegularExpression>

namespace {

class OwnSetsReadBack : public SiteTest {
protected:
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
        tUndoRedo undo2;
        auto empty = NewBrelmFile(&undo2);
        undo2.Attach(empty.get());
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
        saved.append(Save(empty.get(), name));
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
    tUndoRedo undo2;
    auto empty = NewBrelmFile(&undo2);
    undo2.Attach(empty.get());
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
    for (const tLoopSubDeviceField *field : fields)
        if (field->NumberValue() == number)
            EXPECT_EQ(field->Zone(), zone);
}

// A node's names set read before its device-field set (files imported one at a time) has no
// devices to go to: each name is an entry and nothing is read; in the other order the names
// land on their devices.
TEST_F(OwnSetsReadBack, NamesBeforeTheirDevicesAreEntriesNotALoss)
{
    LoadFixture();
    QStringList names, deviceFields, settings;
    for (const tSentSet &set : SentSets(site.get(), {br_Names, br_DeviceFields, br_PanelSettings}))
        if (set.address == 1)
            (set.record == br_Names ? names : set.record == br_DeviceFields ? deviceFields : settings) = set.lines;
    tUndoRedo undo2;
    auto empty = NewBrelmFile(&undo2);
    undo2.Attach(empty.get());
    tErrorList errors;
    // The node's type and loops first, as a panel sends them.
    empty->ImportRecordSets(settings, &errors, nullptr);
    errors.Clear();
    empty->ImportRecordSets(names, &errors, nullptr);
    const QStringList problems = Problems(&errors);
    EXPECT_TRUE(problems.filter("Attempting to name non-existant device").size() > 0) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems.contains("0: Errors found - set not read")) << problems.join('\n').toStdString();
    errors.Clear();
    empty->ImportRecordSets(deviceFields, &errors, nullptr);
    empty->ImportRecordSets(names, &errors, nullptr);
    EXPECT_EQ(Problems(&errors), QStringList());
    QStringList written;
    for (const tSentSet &set : SentSets(empty.get(), {br_Names}))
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

} // namespace
