// A node's loops as the zone and group editors see them: the fitted sub-devices placed in an
// object, moving one into another, and the names the editors show.
#include "common/SiteFixture.h"
#include "Causes/GlobalObject.h"
#include "Causes/Zones.h"
#include "Definitions/DefinitionValues.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/Loops.h"

namespace {

class DevicePlacement : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        LoadFixture();
        undo.Clear();
    }
    tBrelmNode *Node1() const { return Nodes()->NodeWithID(1); }
    tBrelmZone *Zone(int i) const { return site->ZoneList()->GetZone(i); }
    // The fixture's A-Bus unit at address 1 of loop 10, whose first input is in "Plant".
    tLoopDevice *Unit() const { return Node1()->LoopList()->LoopAtAddress(10)->LoopDevices()->LoopDevice(0); }
    // The detector at address 1 of loop 1, in "Plant" itself (its sub-device 0).
    tLoopDevice *Detector() const { return Node1()->LoopList()->LoopAtAddress(1)->LoopDevices()->LoopDevice(0); }
    // pVisit with every device of every node's loops.
    template <class V>
    void ForEachDevice(V pVisit) const
    {
        for (int n = 0; n < Nodes()->NodeCount(); ++n) {
            const tLoopList *loops = Nodes()->GetNode(n)->LoopList();
            for (int l = 0; l < loops->LoopCount(); ++l) {
                const tLoopDevices *devices = loops->GetLoop(l)->LoopDevices();
                for (int d = 0; d < devices->DeviceCount(); ++d)
                    pVisit(devices->LoopDevice(d));
            }
        }
    }
};

TEST_F(DevicePlacement, TheNodeListsItsSubDevicesPlacedInAZone)
{
    ASSERT_EQ(Node1()->DevicePlacement(), Node1()->LoopList());
    const QList<tPlacedSubDevice> placed = Node1()->SubDevicesPlacedIn(Zone(2), lf_Zone);
    ASSERT_EQ(placed.size(), 2);
    EXPECT_EQ(placed[0].SubDevice, Unit()->GetSubDevice(1));
    EXPECT_EQ(placed[0].Loop, 10);
    EXPECT_EQ(placed[0].Address, 1);
    EXPECT_EQ(placed[0].Index, 1);
    EXPECT_EQ(placed[0].Name, Unit()->GetSubDevice(1)->ExpandedName());
    EXPECT_EQ(placed[1].SubDevice, Detector()->GetSubDevice(0));
    EXPECT_EQ(placed[1].Loop, 1);
    EXPECT_EQ(placed[1].Address, 1);
    EXPECT_EQ(placed[1].Index, 0);
    EXPECT_EQ(Zone(2)->DevicesUsing(Node1()), (QStringList{placed[0].Name, placed[1].Name}));
    EXPECT_TRUE(Node1()->SubDevicesPlacedIn(Zone(1), lf_Zone).isEmpty());
    EXPECT_TRUE(Nodes()->NodeWithID(3)->SubDevicesPlacedIn(Zone(2), lf_Zone).isEmpty());

    // An unfitted device's sub-devices are no longer placed anywhere.
    Unit()->SetDevice(nullptr);
    EXPECT_EQ(Node1()->SubDevicesPlacedIn(Zone(2), lf_Zone).size(), 1);
    Detector()->SetDevice(nullptr);
    EXPECT_TRUE(Node1()->SubDevicesPlacedIn(Zone(2), lf_Zone).isEmpty());
}

TEST_F(DevicePlacement, MovingASubDeviceIsOneUndoStep)
{
    tLoopSubDevice *input = Unit()->GetSubDevice(1);
    tBrelmDevicePlacement *placement = Node1()->DevicePlacement();
    {
        const tUndoGroup step(&undo);
        EXPECT_TRUE(placement->PlaceSubDevice(input, Zone(1), lf_Zone));
    }
    EXPECT_EQ(input->Zone(), Zone(1));
    EXPECT_EQ(Node1()->SubDevicesPlacedIn(Zone(1), lf_Zone).size(), 1);
    EXPECT_EQ(Zone(2)->DevicesUsing(Node1()).size(), 1) << "the detector stays";
    undo.Undo();
    EXPECT_EQ(input->Zone(), Zone(2));
    EXPECT_EQ(Zone(2)->DevicesUsing(Node1()).size(), 2);
}

// A field's reference kind ("Pointer Type") is read once and kept: every way it changes
// (an edit, its undo and redo, a copy that is not recorded) is seen by the next read.
TEST_F(DevicePlacement, AFieldsReferenceKindFollowsEveryChange)
{
    tLoopSubDeviceField *field = Detector()->GetSubDevice(0)->FirstFieldOfStyle(es_Zone);
    ASSERT_NE(field, nullptr);
    auto kindStored = [&] { return EnumOr(field->PointerTypeProperty(), lf_None); };
    ASSERT_EQ(field->PointerType(), lf_Zone);
    ASSERT_EQ(field->Zone(), Zone(2));

    {
        const tUndoGroup step(&undo);
        field->SetZone(nullptr);
    }
    EXPECT_EQ(field->PointerType(), lf_None);
    EXPECT_EQ(field->Zone(), nullptr);
    undo.Undo();
    EXPECT_EQ(field->PointerType(), lf_Zone);
    EXPECT_EQ(field->Zone(), Zone(2));
    undo.Redo();
    EXPECT_EQ(field->PointerType(), lf_None);
    undo.Undo();
    EXPECT_EQ(field->PointerType(), lf_Zone);

    // A copy without undo writes the kind as it is.
    tLoopSubDeviceField *plain = nullptr;
    for (int i = 0; !plain && i < Detector()->GetSubDevice(0)->FieldCount(); ++i)
        if (tLoopSubDeviceField *other = Detector()->GetSubDevice(0)->GetField(i); other->PointerType() == lf_None)
            plain = other;
    ASSERT_NE(plain, nullptr);
    field->Assign(plain, false);
    EXPECT_EQ(kindStored(), lf_None);
    EXPECT_EQ(field->PointerType(), lf_None);
    EXPECT_EQ(field->Zone(), nullptr);
}

// A field's references look their targets up in the site's lists, and only the one in force
// by "Pointer Type" holds its target (a valid reference refuses the target's deletion).
TEST_F(DevicePlacement, OnlyTheReferenceInForceOfAFieldHoldsItsTarget)
{
    tLoopSubDeviceField *field = Detector()->GetSubDevice(0)->FirstFieldOfStyle(es_Zone);
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->Zone(), Zone(2));
    EXPECT_EQ(field->ZonePointer()->DestinationList(), site->ZoneList()->Children());
    EXPECT_EQ(field->InputGroupPointer()->DestinationList(), site->MemberChildren(sm_InputGroups));
    EXPECT_EQ(field->OutputGroupPointer()->DestinationList(), site->MemberChildren(sm_OutputGroups));
    EXPECT_NE(site->MemberChildren(sm_InputGroups), nullptr);
    EXPECT_TRUE(field->ZonePointer()->IsCurrentlyValid());

    // The zone reference keeps its target but is no longer the one in force.
    field->PointerTypeProperty()->SetValueAsEnum(lf_Input);
    EXPECT_EQ(field->ZonePointer()->DestinationObject(), Zone(2));
    EXPECT_FALSE(field->ZonePointer()->IsCurrentlyValid());
    EXPECT_FALSE(field->InputGroupPointer()->IsCurrentlyValid()) << "in force, without a target";
    field->PointerTypeProperty()->SetValueAsEnum(lf_Zone);
    EXPECT_TRUE(field->ZonePointer()->IsCurrentlyValid());

    // A handler of the owner's is asked as well.
    field->ZonePointer()->SetOnCheckPointerValid([](tKovPointer *, bool &pValid) { pValid = false; });
    EXPECT_FALSE(field->ZonePointer()->IsCurrentlyValid());
    field->ZonePointer()->SetOnCheckPointerValid({});
    EXPECT_TRUE(field->ZonePointer()->IsCurrentlyValid());

    // Outside a site there is no list to look in.
    auto loose = NewRoot<tLoopSubDeviceField>(QStringLiteral("Field"), QStringLiteral("0"), nullptr);
    EXPECT_EQ(loose->ZonePointer()->DestinationList(), nullptr);
}

TEST_F(DevicePlacement, AGroupOfTheWrongDirectionIsRefused)
{
    tLoopSubDevice *input = Unit()->GetSubDevice(1);
    ASSERT_EQ(input->IOType(), sdt_Input);
    tBrelmDevicePlacement *placement = Node1()->DevicePlacement();
    EXPECT_FALSE(placement->PlaceSubDevice(input, Zone(1), lf_Output));
    EXPECT_FALSE(placement->PlaceSubDevice(Zone(1), Zone(1), lf_Zone));
    EXPECT_EQ(input->Zone(), Zone(2));
    EXPECT_EQ(placement->SubDeviceName(input), input->ExpandedName());
}

// The input groups that disable a sub-device or report its fault list it on those pages.
TEST_F(DevicePlacement, TheNodeListsTheSubDevicesAnInputGroupDisablesOrReports)
{
    auto *groups = dynamic_cast<tBrelmGlobalArray *>(site->Member(sm_InputGroups));
    ASSERT_NE(groups, nullptr);
    tKovBaseProperty *group = groups->GetGlobalObject(0);
    tLoopSubDevice *disabled = nullptr;
    tLoopSubDevice *reported = nullptr;
    const tLoopList *loops = Node1()->LoopList();
    for (int l = 0; l < loops->LoopCount(); ++l)
        for (int d = 0; d < loops->GetLoop(l)->LoopDevices()->DeviceCount(); ++d) {
            const tLoopDevice *device = loops->GetLoop(l)->LoopDevices()->LoopDevice(d);
            for (int i = 0; device && device->Fitted() && i < device->SubDevices()->Count(); ++i) {
                tLoopSubDevice *sub = device->GetSubDevice(i);
                if (!disabled && sub->SupportsDisablementGroups())
                    disabled = sub;
                else if (!reported && sub->SupportsFaultGroups())
                    reported = sub;
            }
        }
    ASSERT_TRUE(disabled && reported);
    disabled->SetDisablementGroup(group);
    reported->SetFaultGroup(group);
    const QList<tPlacedSubDevice> disables = Node1()->SubDevicesActivatedBy(group, ag_Disablement);
    ASSERT_EQ(disables.size(), 1);
    EXPECT_EQ(disables[0].SubDevice, disabled);
    const QList<tPlacedSubDevice> reports = Node1()->SubDevicesActivatedBy(group, ag_Fault);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].SubDevice, reported);
    EXPECT_TRUE(Node1()->SubDevicesActivatedBy(groups->GetGlobalObject(1), ag_Fault).isEmpty());
}

// Every device of the fixture site finds the objects of each kind in one pass as the single
// look-ups find them: the first, whether there are several, and each sub-device's own. The
// unit's first two inputs are placed in two zones, so that its sub-devices use several.
TEST_F(DevicePlacement, OnePassOverTheSubDevicesFindsWhatTheSingleLookUpsFind)
{
    Unit()->GetSubDevice(2)->SetZone(Zone(1));
    // Every input and output that can take a group takes one, the second of each device
    // another than the first.
    const auto *inputs = dynamic_cast<tBrelmGlobalArray *>(site->Member(sm_InputGroups));
    const auto *outputs = dynamic_cast<tBrelmGlobalArray *>(site->Member(sm_OutputGroups));
    ForEachDevice([&](tLoopDevice *pDevice) {
        for (int s = 0; s < pDevice->SubDevices()->Count(); ++s) {
            tLoopSubDevice *sub = pDevice->GetSubDevice(s);
            sub->SetInputGroup(inputs->GetGlobalObject(s % 2));
            sub->SetOutputGroup(outputs->GetGlobalObject(s % 2));
        }
    });
    using tFirst = tKovBaseProperty *(tLoopDevice::*)() const;
    using tSeveral = bool (tLoopDevice::*)() const;
    using tOwn = tKovBaseProperty *(tLoopSubDevice::*)() const;
    struct tKind {
        tSubDeviceObjectKind Kind;
        tFirst First;
        tSeveral Several;
        tOwn Own;
    };
    const tKind kinds[] = {
        {so_Zone, &tLoopDevice::FirstZone, &tLoopDevice::HasMultipleZones, &tLoopSubDevice::Zone},
        {so_InputGroup, &tLoopDevice::FirstInputGroup, &tLoopDevice::HasMultipleInputGroups,
         &tLoopSubDevice::InputGroup},
        {so_OutputGroup, &tLoopDevice::FirstOutputGroup, &tLoopDevice::HasMultipleOutputGroups,
         &tLoopSubDevice::OutputGroup},
        {so_DisablementGroup, &tLoopDevice::FirstDisablementGroup, &tLoopDevice::HasMultipleDisablementGroups,
         &tLoopSubDevice::DisablementGroup},
        {so_FaultGroup, &tLoopDevice::FirstFaultGroup, &tLoopDevice::HasMultipleFaultGroups,
         &tLoopSubDevice::FaultGroup},
    };
    ForEachDevice([&](const tLoopDevice *pDevice) {
        const QString where = pDevice->ExpandedName();
        const tLoopDevice::tObjects objects = pDevice->Objects();
        ASSERT_EQ(objects.Each.size(), pDevice->SubDevices()->Count()) << where.toStdString();
        for (const tKind &kind : kinds) {
            const size_t k = kind.Kind;
            EXPECT_EQ(objects.First[k], (pDevice->*kind.First)()) << where.toStdString() << " kind " << k;
            EXPECT_EQ(objects.Several[k], (pDevice->*kind.Several)()) << where.toStdString() << " kind " << k;
            for (int s = 0; s < int(objects.Each.size()); ++s)
                EXPECT_EQ(objects.Each[s].Object[k], (pDevice->GetSubDevice(s)->*kind.Own)())
                    << where.toStdString() << " sub-device " << s << " kind " << k;
        }
        for (int s = 0; s < int(objects.Each.size()); ++s)
            EXPECT_EQ(objects.Each[s].ZoneField, pDevice->GetSubDevice(s)->FirstFieldOfStyle(es_Zone));
    });
}

} // namespace
