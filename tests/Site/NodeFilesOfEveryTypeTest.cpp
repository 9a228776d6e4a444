// A node's files read one at a time into a new site, as a person reads the files of a send,
// give the site that the send order gives whatever the node's panel type: a node made by an
// import (or a new site's first) is of an assumed type until its settings set names its type,
// and the sets that describe its devices wait for that set and the device-field set. The fixture's nodes are given System devices that their type does not give them
// (a name, a device type), so that a type's defaults cannot pass for what was sent.
#include "common/ErrorEntries.h"
#include "common/FilesOneAtATime.h"
#include "common/SavedLines.h"
#include "common/SentSets.h"
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

#include "Causes/GlobalObject.h"
#include "Definitions/Protocols.h"
#include "Lib/Property/ExpertModes.h"
#include "Site/LoopDevice.h"
#include "Site/LoopDevices.h"
#include "Site/Loops.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace {

struct tNodeFilesCase {
    const char *Name;
    int Address;
    // The node's devices taken away first but for its System loop's (which a new site's
    // first node, of another assumed type, takes by their device types).
    bool OnlySystemDevices = false;
};

void PrintTo(const tNodeFilesCase &pCase, std::ostream *pOut)
{
    *pOut << pCase.Name;
}

class NodeFiles : public SiteTest {
protected:
    static int TypeOnLoop(const tLoopDevice *pDevice)
    {
        return pDevice && pDevice->Device() ? pDevice->Device()->TypeIDonLoop() : -1;
    }

    // pSet of the node at pAddress with the line of System device 1 given by pLine.
    QStringList WithSystemDeviceLine(tBrelmRecord pRecord, int pAddress, const QString &pLine)
    {
        QStringList lines;
        tErrorList errors;
        EXPECT_TRUE(site->ExportRecordSet(pRecord, Nodes()->NodeWithID(pAddress), lines, &errors));
        const QString prefix = QStringLiteral("%1,%2,1,").arg(int(pRecord)).arg(SystemLoopAddress());
        for (QString &line : lines)
            if (line.startsWith(prefix))
                line = pLine;
        return lines;
    }

    // System device 1 of the node at pAddress becomes "Lobby Sounders", of a device type its
    // node type does not place there.
    void GiveSystemDeviceOneAnotherTypeAndName(int pAddress)
    {
        const tLoop *system = Nodes()->NodeWithID(pAddress)->LoopList()->SystemLoop();
        const int type = TypeOnLoop(system->LoopDevices()->LoopDevice(0)) == 3 ? 1 : 3;
        QStringList fields = WithSystemDeviceLine(br_DeviceFields, pAddress, QString())
                                 .filter(QRegularExpression(QStringLiteral("^20,%1,2,").arg(SystemLoopAddress())))
                                 .value(0)
                                 .split(u',');
        ASSERT_GT(fields.size(), 4);
        fields[2] = QStringLiteral("1");
        fields[3] = QString::number(type);
        const QString system9 = QString::number(SystemLoopAddress());
        for (const QStringList &set :
             {WithSystemDeviceLine(br_DeviceFields, pAddress, fields.join(u',')),
              WithSystemDeviceLine(br_Names, pAddress, QStringLiteral("2,%1,1,0,Lobby Sounders").arg(system9))}) {
            tErrorList errors;
            site->ImportRecordSets(set, &errors, nullptr);
            ASSERT_EQ(errors.ErrorCount(), 0) << Problems(&errors).join(u'\n').toStdString();
        }
        const tLoopDevice *first = system->LoopDevices()->LoopDevice(0);
        ASSERT_EQ(TypeOnLoop(first), type);
        ASSERT_EQ(first->Name(), QStringLiteral("Lobby Sounders"));
    }

    // The saved block of the node at pAddress (its loops and devices, locks included).
    static QStringList SavedNode(tBrelmFile *pSite, int pAddress)
    {
        const QStringList lines = pSite->WriteToLines();
        const QString opening = QStringLiteral("    Object Item( %1 )").arg(pSite->NodeList()->IndexOf(
            pSite->NodeList()->NodeWithID(pAddress)));
        const qsizetype from = lines.indexOf(opening);
        const qsizetype to = lines.indexOf(QStringLiteral("    End Object"), from);
        return from < 0 || to < 0 ? QStringList() : lines.mid(from, to - from);
    }

    // The files of the node at pAddress, as a send writes them, read one at a time into a new
    // site in each of several orders (refused ones again) give the node's own sets as sent,
    // and in every order the node's saved block (locks included) of the send order.
    void ExpectEveryOrderGivesTheNodeSent(int pAddress)
    {
        tBrelmNode *sent = Nodes()->NodeWithID(pAddress);
        ASSERT_NE(sent, nullptr);
        const QList<tSentSet> files = NodeFilesSent(pAddress);
        const QStringList sentSets = NodeOwnSets(site.get(), sent);
        const tReadOrder orders[] = {
            {"the send order", {}},
            {"names, settings, device fields, the rest", {br_Names, br_PanelSettings, br_DeviceFields}},
            {"device fields, settings, the rest", {br_DeviceFields, br_PanelSettings}},
            {"settings last", {}, {br_PanelSettings}},
        };
        QStringList sendOrderNode;
        for (const tReadOrder &order : orders) {
            SCOPED_TRACE(order.Name);
            tNewSite read;
            ASSERT_NO_FATAL_FAILURE(ReadOneAtATime(read.site.get(), files, order));
            tBrelmNode *node = read.site->NodeList()->NodeWithID(pAddress);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->NodalType(), sent->NodalType());
            EXPECT_EQ(TestSupport::FirstDifference(sentSets, NodeOwnSets(read.site.get(), node)), "");
            const QStringList saved = SavedNode(read.site.get(), pAddress);
            ASSERT_FALSE(saved.isEmpty());
            if (sendOrderNode.isEmpty())
                sendOrderNode = saved;
            else
                EXPECT_EQ(TestSupport::FirstDifference(sendOrderNode, saved), "");
        }
    }

    // The files that the node at pAddress is sent, in the send order.
    QList<tSentSet> NodeFilesSent(int pAddress) { return NodeSetsSent(site.get(), pAddress); }

};

class NodeFilesOfEveryType : public NodeFiles, public ::testing::WithParamInterface<tNodeFilesCase> {};

TEST_P(NodeFilesOfEveryType, ReadOneAtATimeInAnyOrderGiveTheSiteOfTheSendOrder)
{
    const int address = GetParam().Address;
    LoadFixture();
    if (GetParam().OnlySystemDevices) {
        tErrorList errors;
        QStringList deviceFields;
        ASSERT_TRUE(site->ExportRecordSet(br_DeviceFields, Nodes()->NodeWithID(address), deviceFields, &errors));
        // The opening line, the System loop's lines and the closing line.
        const QString system = QStringLiteral("20,%1,").arg(SystemLoopAddress());
        site->ImportRecordSets(QStringList{deviceFields.first()} + deviceFields.filter(QRegularExpression(u'^' + system)) +
                                   QStringList{deviceFields.last()},
                               &errors, nullptr);
        ASSERT_EQ(errors.ErrorCount(), 0) << Problems(&errors).join(u'\n').toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(GiveSystemDeviceOneAnotherTypeAndName(address));
    ExpectEveryOrderGivesTheNodeSent(address);
}

INSTANTIATE_TEST_SUITE_P(Table, NodeFilesOfEveryType,
                         ::testing::Values(tNodeFilesCase{"FourLoopPanelTheSiteAssumes", 1},
                                           tNodeFilesCase{"FourLoopPanelWithOnlyItsSystemDevices", 1, true},
                                           tNodeFilesCase{"EightLoopPanel", 3},
                                           tNodeFilesCase{"CompactController", 7},
                                           tNodeFilesCase{"NetworkRepeater", 12}),
                         [](const ::testing::TestParamInfo<tNodeFilesCase> &pInfo) {
                             return std::string(pInfo.param.Name);
                         });

// The device page adds places to a System loop past its type's fixed devices, and with the
// System devices unlocked gives them device types: the panel's device-field set then gives
// more System devices than its type's fixed ones, and is still the node's own once its
// settings set has said its type.
class SystemPlacesPastTheFixedDevices : public NodeFiles {
protected:
    static constexpr int cAddress = 1;

    // Node 1's System loop of 13 places, "not fitted" ones at 12-13, and device type 1 at 10.
    void AddSystemPlaces()
    {
        LoadFixture();
        tLoop *system = Nodes()->NodeWithID(cAddress)->LoopList()->SystemLoop();
        tLoopDevices *devices = system->LoopDevices();
        ASSERT_LT(devices->DeviceCount(), 10);
        // The System loop's device types: "Not Fitted" holds a place and is sent to no panel.
        const tDeviceList *types = system->Protocol()->DeviceList();
        const tDevice *notFitted = types->GetDeviceWithMapping(0);
        const tDevice *typeOne = types->DeviceOfTypeOnLoop(1);
        ASSERT_NE(notFitted, nullptr);
        ASSERT_NE(typeOne, nullptr);
        const quint16 modes = ExpertModes();
        SetExpertModes(quint16(modes | em_Unlock_System_Devices));
        const auto untick = qScopeGuard([modes] { SetExpertModes(modes); });
        const auto yes = [](tLoopDevice *) { return true; };
        ASSERT_EQ(devices->PlaceDeviceType(12, 13, const_cast<tDevice *>(notFitted), yes), 2);
        ASSERT_EQ(devices->PlaceDeviceType(10, 10, const_cast<tDevice *>(typeOne), yes), 1);
        ASSERT_EQ(devices->DeviceCount(), 13);
    }
};

TEST_F(SystemPlacesPastTheFixedDevices, TheNodesFilesReadOneAtATimeInAnyOrderGiveTheNodeSent)
{
    ASSERT_NO_FATAL_FAILURE(AddSystemPlaces());
    ExpectEveryOrderGivesTheNodeSent(cAddress);
}

TEST_F(SystemPlacesPastTheFixedDevices, TheNodesFilesReadWholeGiveTheNodeSentInANewSiteAndInItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(AddSystemPlaces());
    QStringList all;
    for (const tSentSet &file : NodeFilesSent(cAddress))
        all += file.lines;
    const QStringList sentSets = NodeOwnSets(site.get(), Nodes()->NodeWithID(cAddress));
    const QStringList document = WithoutSelection(site->WriteToLines());
    tNewSite read;
    for (tBrelmFile *into : {read.site.get(), site.get()}) {
        SCOPED_TRACE(into == site.get() ? "the site they came from" : "a new site");
        tErrorList errors;
        into->ImportRecordSets(all, &errors, nullptr);
        EXPECT_EQ(errors.ErrorCount(), 0) << Problems(&errors).join(u'\n').toStdString();
        EXPECT_EQ(TestSupport::FirstDifference(sentSets, NodeOwnSets(into, into->NodeList()->NodeWithID(cAddress))),
                  "");
    }
    EXPECT_EQ(TestSupport::FirstDifference(document, WithoutSelection(site->WriteToLines())), "");
    // Its device-field set alone: the System devices the node holds.
    for (const tSentSet &file : NodeFilesSent(cAddress))
        if (file.record == br_DeviceFields) {
            tErrorList errors;
            site->ImportRecordSets(file.lines, &errors, nullptr);
            EXPECT_EQ(errors.ErrorCount(), 0) << Problems(&errors).join(u'\n').toStdString();
        }
    EXPECT_EQ(TestSupport::FirstDifference(document, WithoutSelection(site->WriteToLines())), "");
}

// A new site's own objects are on its first node (address 1) only because a new site puts
// them there: a panel's share line that names the object and leaves that node out takes it
// off, while the node's own word (its share set, or the person's) keeps it there.
struct tOwnDefaultCase {
    const char *Name;
    tSiteMemberSlot List;
    const char *Object;
    tBrelmRecord Shares;
};

void PrintTo(const tOwnDefaultCase &pCase, std::ostream *pOut)
{
    *pOut << pCase.Name;
}

class NewSitesOwnObjects : public NodeFiles, public ::testing::WithParamInterface<tOwnDefaultCase> {
protected:
    static constexpr int cSender = 3;

    tBrelmGlobalObject *Object(tBrelmFile *pSite) const
    {
        const auto *list = dynamic_cast<const tBrelmGlobalArray *>(pSite->Member(GetParam().List));
        return list ? list->ObjectWithName(QString::fromLatin1(GetParam().Object)) : nullptr;
    }

    // The fixture with the object taken off node 1.
    void TakeOffNodeOne()
    {
        LoadFixture();
        tBrelmGlobalObject *object = Object(site.get());
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->ValidOnPanel(Nodes()->NodeWithID(1)));
        object->UnregisterNode(Nodes()->NodeWithID(1));
    }

    static void Read(tBrelmFile *pSite, const QStringList &pLines)
    {
        tErrorList errors;
        pSite->ImportRecordSets(pLines, &errors, nullptr);
        ASSERT_EQ(errors.ErrorCount(), 0) << Problems(&errors).join(u'\n').toStdString();
    }

    // The node's network set (which names the panels its share lines name) and its share set
    // of the list.
    QStringList SharesOfNode(int pAddress)
    {
        QStringList lines;
        for (const tBrelmRecord record : {br_Network, GetParam().Shares})
            for (const tSentSet &file : NodeFilesSent(pAddress))
                if (file.record == record)
                    lines += file.lines;
        return lines;
    }
};

TEST_P(NewSitesOwnObjects, LeaveItsFirstNodeWhenAPanelsShareLineLeavesItOut)
{
    ASSERT_NO_FATAL_FAILURE(TakeOffNodeOne());
    const QStringList sentSets = NodeOwnSets(site.get(), Nodes()->NodeWithID(cSender));
    for (const tReadOrder &order : {tReadOrder{"the send order", {}}, tReadOrder{"shares first", {GetParam().Shares}}}) {
        SCOPED_TRACE(order.Name);
        tNewSite read;
        ASSERT_NO_FATAL_FAILURE(ReadOneAtATime(read.site.get(), NodeFilesSent(cSender), order));
        EXPECT_EQ(TestSupport::FirstDifference(
                      sentSets, NodeOwnSets(read.site.get(), read.site->NodeList()->NodeWithID(cSender))),
                  "");
        EXPECT_FALSE(Object(read.site.get())->ValidOnPanel(read.site->NodeList()->NodeWithID(1)));
    }
}

TEST_P(NewSitesOwnObjects, StayOnItsFirstNodeByItsOwnSharesOrThePersonsWord)
{
    ASSERT_NO_FATAL_FAILURE(LoadFixture());
    const QStringList nodeOneShares = SharesOfNode(1);
    ASSERT_NO_FATAL_FAILURE(TakeOffNodeOne());
    const QStringList senderShares = SharesOfNode(cSender);
    ASSERT_FALSE(senderShares.isEmpty());
    {
        SCOPED_TRACE("node 1's own share set read first");
        tNewSite read;
        ASSERT_NO_FATAL_FAILURE(Read(read.site.get(), nodeOneShares));
        ASSERT_NO_FATAL_FAILURE(Read(read.site.get(), senderShares));
        EXPECT_TRUE(Object(read.site.get())->ValidOnPanel(read.site->NodeList()->NodeWithID(1)));
    }
    {
        SCOPED_TRACE("the person puts the object on node 1 again");
        tNewSite read;
        ASSERT_NO_FATAL_FAILURE(Read(read.site.get(), senderShares));
        tBrelmNode *first = read.site->NodeList()->NodeWithID(1);
        ASSERT_FALSE(Object(read.site.get())->ValidOnPanel(first));
        Object(read.site.get())->RegisterNode(first);
        ASSERT_NO_FATAL_FAILURE(Read(read.site.get(), senderShares));
        EXPECT_TRUE(Object(read.site.get())->ValidOnPanel(first));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NewSitesOwnObjects,
                         ::testing::Values(tOwnDefaultCase{"PulsePatternDefault", sm_PulsePatterns, "Default",
                                                           br_PulsePatternShares},
                                           tOwnDefaultCase{"SequenceSEQ_0", sm_Sequences, "SEQ_0", br_SequenceShares}),
                         [](const ::testing::TestParamInfo<tOwnDefaultCase> &pInfo) {
                             return std::string(pInfo.param.Name);
                         });

} // namespace
