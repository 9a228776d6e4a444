// A module with several channels on a loop whose device is one device fields line (record
// 20): every channel's zone reaches the panel and comes back from it, none is lost to
// another channel writing the same bits.
#include "common/SiteFixture.h"

#include "Definitions/Protocols.h"
#include "Site/LoopDevice.h"
#include "Site/LoopDevices.h"
#include "Site/LoopSubDevice.h"
#include "Site/Loops.h"

namespace {

constexpr int cModuleTypeOnLoop = 66;

class MultiChannelModule : public SiteTest {};

TEST_F(MultiChannelModule, EachChannelKeepsItsZoneThroughTheDeviceFieldsRecord)
{
    LoadFixture();
    // The fixture's module: node 3, loop 1, address 8, a zone number on each of its four
    // channels.
    tBrelmNode *node = Nodes()->NodeWithID(3);
    ASSERT_NE(node, nullptr);
    tLoop *loop = node->LoopList()->LoopAtAddress(1);
    ASSERT_NE(loop, nullptr);
    const auto moduleOnLoop = [loop] { return loop->LoopDevices()->GetLoopDevice(7); };
    tLoopDevice *module = moduleOnLoop();
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(module->Device(), loop->Protocol()->DeviceOfTypeOnLoop(cModuleTypeOnLoop));
    ASSERT_EQ(module->SubDeviceCount(), 4);
    const auto zoneField = [&moduleOnLoop](int pChannel) { return moduleOnLoop()->GetSubDevice(pChannel)->GetField(0); };
    std::vector<int> zones;
    for (int channel = 1; channel <= 4; ++channel) {
        zones.push_back(zoneField(channel)->NumberValue());
        ASSERT_NE(zones.back(), 0) << "channel " << channel;
    }
    for (size_t i = 1; i < zones.size(); ++i)
        ASSERT_NE(zones[i], zones[i - 1]) << "each channel has a zone of its own";

    QStringList sent;
    tErrorList errors;
    ASSERT_TRUE(site->ExportRecordSet(20, node, sent, &errors));
    ASSERT_EQ(errors.Count(), 0);

    // What the panel holds comes back into a module whose channels were cleared.
    for (int channel = 1; channel <= 4; ++channel)
        zoneField(channel)->SetValue(QStringLiteral("0"));
    ASSERT_TRUE(site->ImportRecordSets(sent, &errors, nullptr));
    // Only hints: the fixture holds none of the zones and groups that the node's devices name
    // by number.
    EXPECT_EQ(errors.Count(), errors.HintCount()) << ErrorTexts(&errors).join(QLatin1Char('\n')).toStdString();
    for (int channel = 1; channel <= 4; ++channel)
        EXPECT_EQ(zoneField(channel)->NumberValue(), zones[size_t(channel - 1)]) << "channel " << channel;
}

} // namespace
