// A node's files read one at a time into a new site, as a person reads the files of a send,
// give the site that the send order gives whatever the node's panel type: a node made by an
// import (or a new site's first) is of an assumed type until its settings set names its type,
// and the sets that describe its devices wait for that set and the device-field set. The fixture's nodes are given System devices that their type does not give them
// (a name, a device type), so that a type's defaults cannot pass for what was sent.
#include "common/ErrorEntries.h"
#include "common/FilesOneAtATime.h"
#include "common/SentSets.h"
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

#include "Definitions/Protocols.h"
#include "Site/LoopDevice.h"
#include "Site/LoopDevices.h"
#include "Site/Loops.h"

#include <QRegularExpression>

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

class NodeFilesOfEveryType : public SiteTest, public ::testing::WithParamInterface<tNodeFilesCase> {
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
};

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
    tBrelmNode *sent = Nodes()->NodeWithID(address);
    QList<tSentSet> files;
    for (const tSentSet &set : SentSets(site.get()))
        if (set.address == address)
            files.append(set);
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
        tBrelmNode *node = read.site->NodeList()->NodeWithID(address);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->NodalType(), sent->NodalType());
        EXPECT_EQ(TestSupport::FirstDifference(sentSets, NodeOwnSets(read.site.get(), node)), "");
        const QStringList saved = SavedNode(read.site.get(), address);
        ASSERT_FALSE(saved.isEmpty());
        if (sendOrderNode.isEmpty())
            sendOrderNode = saved;
        else
            EXPECT_EQ(TestSupport::FirstDifference(sendOrderNode, saved), "");
    }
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

} // namespace
