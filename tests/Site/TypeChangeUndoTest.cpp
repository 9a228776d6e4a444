// A device of the fixture site given each type its loop offers, the step undone and redone:
// the undo gives back the document as it was, channels with their values and references,
// and the redo the document of the changed type.
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

#include "Definitions/Protocols.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/LoopDevice.h"
#include "Site/LoopDevices.h"
#include "Site/Loops.h"

namespace {

struct TypedDevice {
    const char *name;
    int node;
    int loop;
    int address;
};

void PrintTo(const TypedDevice &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class TypeChangeUndo : public SiteTest, public ::testing::WithParamInterface<TypedDevice> {
protected:
    tLoopDevice *Device() const
    {
        const TypedDevice &at = GetParam();
        return Nodes()->NodeWithID(at.node)->LoopList()->LoopAtAddress(at.loop)->LoopDevices()->LoopDevice(at.address - 1);
    }
};

TEST_P(TypeChangeUndo, GivesBackTheChannelsWithTheirValues)
{
    LoadFixture();
    const tDeviceList *types = Device()->Protocol()->DeviceList();
    ASSERT_GT(types->DeviceCount(), 1);
    const QStringList fixture = site->WriteToLines();
    for (int t = 0; t < types->DeviceCount(); ++t) {
        tDevice *type = types->GetDevice(t);
        if (type == Device()->Device())
            continue;
        {
            const tUndoGroup step(&undo);
            Device()->SetDevice(type);
        }
        const QStringList changed = site->WriteToLines();
        ASSERT_NE(TestSupport::FirstDifference(fixture, changed), "") << type->TypeName().toStdString();
        undo.Undo();
        EXPECT_EQ(TestSupport::FirstDifference(fixture, site->WriteToLines()), "")
            << "undone: " << type->TypeName().toStdString();
        undo.Redo();
        EXPECT_EQ(TestSupport::FirstDifference(changed, site->WriteToLines()), "")
            << "redone: " << type->TypeName().toStdString();
        undo.Undo();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TypeChangeUndo,
                         ::testing::Values(
                             // Node 1's A-Bus unit: its channels in zones and input groups.
                             TypedDevice{"ABusUnit", 1, 10, 1},
                             // Node 3's device at address 1 of loop 1, its fields set.
                             TypedDevice{"NormalLoopModule", 3, 1, 1}),
                         [](const ::testing::TestParamInfo<TypedDevice> &pInfo) { return std::string(pInfo.param.name); });

} // namespace
