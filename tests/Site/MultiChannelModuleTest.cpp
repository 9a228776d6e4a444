// A module with several channels on a loop whose device is one device fields line (record
// 20): every channel's zone reaches the panel and comes back from it, none is lost to
// another channel writing the same bits.
#include "common/SiteFixture.h"

#include "Causes/Zones.h"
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
    // The first free address of a normal loop whose protocol has the module.
    tBrelmNode *node = nullptr;
    tLoopDevice *module = nullptr;
    for (int n = 0; n < Nodes()->NodeCount() && !module; ++n) {
        tLoopList *loops = Nodes()->GetNode(n)->LoopList();
        const tLoop *loop = loops ? loops->LoopAtAddress(1) : nullptr;
        tDevice *type = loop && loop->Protocol() ? loop->Protocol()->DeviceOfTypeOnLoop(cModuleTypeOnLoop) : nullptr;
        if (!type)
            continue;
        for (int a = 0; !module; ++a) {
            tLoopDevice *device = loop->LoopDevices()->GetLoopDevice(a);
            if (!device)
                break;
            if (device->IOType() != sdt_Not_Fitted)
                continue;
            device->SetDevice(type);
            node = Nodes()->GetNode(n);
            module = device;
        }
    }
    ASSERT_NE(module, nullptr) << "the fixture has a normal loop of the module's protocol with a free address";
    ASSERT_EQ(module->SubDeviceCount(), 4);

    // Four zones valid on the node, one a channel.
    std::vector<tKovBaseProperty *> zones;
    for (int i = 0; i < site->ZoneList()->Count() && zones.size() < 4; ++i)
        if (tBrelmGlobalObject *zone = site->ZoneList()->GetGlobalObject(i); zone && zone->ValidOnPanel(node))
            zones.push_back(zone);
    ASSERT_EQ(zones.size(), 4u);
    for (int channel = 1; channel <= 4; ++channel) {
        module->GetSubDevice(channel)->SetIOType(sdt_Input);
        module->GetSubDevice(channel)->SetZone(zones[size_t(channel - 1)]);
    }

    QStringList sent;
    tErrorList errors;
    ASSERT_TRUE(site->ExportRecordSet(20, node, sent, &errors));
    ASSERT_EQ(errors.Count(), 0);

    // What the panel holds comes back into a module whose channels were cleared.
    for (int channel = 1; channel <= 4; ++channel)
        module->GetSubDevice(channel)->SetZone(nullptr);
    ASSERT_TRUE(site->ImportRecordSets(sent, &errors, nullptr));
    EXPECT_EQ(errors.Count(), 0) << ErrorTexts(&errors).join(QLatin1Char('\n')).toStdString();
    for (int channel = 1; channel <= 4; ++channel)
        EXPECT_EQ(module->GetSubDevice(channel)->Zone(), zones[size_t(channel - 1)]) << "channel " << channel;
}

} // namespace
