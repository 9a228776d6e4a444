// Zones: the list a site starts with, "<z>" in names, the panel zone record, the question
// before a node leaves a zone that its devices use, the zone editor's device page and the
// refused deletion of a zone that is referred to. The fixture site's zones:
//   0 "Ground floor <z>" ID 1 on the nodes at addresses 1 and 3
//   1 "Stair core" ID 2 on 1, 3 and 7
//   2 "Plant <Z>" ID 12 on 7 and 1 (pager text "Plant room zone <z>")
//   3 "East wing" ID 3 on 3;  4 "Boiler house" ID 5 on 7;  5 "Reception" ID 5 on 12
#include "CausesFixture.h"

#include "Frames/DialogAnswers.h"
#include "Frames/FormDissociation.h"
#include "Frames/FormLoadErrors.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Frames/FrameErrorList.h"
#include "Causes/Zones.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Platform/RadioGroup.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// A sub-device as the tests lay it in a node: its errors show in the device error frame.
class tTestSubDevice : public tKovCompoundProperty, public tBrelmErrorFamily {
public:
    using tKovCompoundProperty::tKovCompoundProperty;
    TFrameErrorList *FamilyErrorFrame(tBrelmFile *pSite) const override { return pSite->DeviceErrorFrame(); }
    QString fName;
    // PlaceSubDevice() below rewrites this reference, and the tests read it to see in which zone a
    // device ended up.
    TWeakRef<tKovBaseProperty> fZone;
};

// A node's loops as far as the zones ask them.
class tTestPlacement : public tBrelmDevicePlacement {
public:
    // Answers for zones only; other kinds of object get an empty list. A device counts as placed
    // when its reference is to the very object asked about, and the entries keep the order of
    // fDevices, which is the order the tests expect in error lists.
    QList<tPlacedSubDevice> SubDevicesPlacedIn(const tKovBaseProperty *pObject,
                                               tLoopFieldPointerTypeEnum pKind) const override
    {
        QList<tPlacedSubDevice> placed;
        for (int i = 0; i < int(fDevices.size()); ++i)
            if (pKind == lf_Zone && fDevices[i]->fZone.Get() == pObject)
                placed.append({fDevices[i], 1, i + 1, 0, -1, fDevices[i]->fName});
        return placed;
    }
    // The kind is logged before the decision, so refused attempts show in placings too. Only a
    // zone is accepted; for another kind the false is what leads to the warnings about input
    // groups. The object must be a tTestSubDevice, since the cast is not checked.
    bool PlaceSubDevice(TObject *pSubDevice, tKovBaseProperty *pObject, tLoopFieldPointerTypeEnum pKind) override
    {
        placings.append(pKind);
        if (pKind == lf_Zone)
            static_cast<tTestSubDevice *>(pSubDevice)->fZone = TWeakRef<tKovBaseProperty>(pObject);
        return pKind == lf_Zone;
    }
    QString SubDeviceName(const TObject *pSubDevice) const override
    {
        return static_cast<const tTestSubDevice *>(pSubDevice)->fName;
    }
    // Plain pointers that are not deleted here; the devices are made as children of a node.
    std::vector<tTestSubDevice *> fDevices;
    QList<tLoopFieldPointerTypeEnum> placings;
};

class Zones : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The list is fetched after loading, so it is the loaded site's, and the undo list is
        // emptied last, so a test starts without steps behind it.
        LoadFixture();
        zones = site->ZoneList();
        undo.Clear();
    }
    void TearDown() override
    {
        // The nodes may hold the address of placement, a member of this fixture. It is taken back
        // from each of them while the site still stands, so that none can call it once the fixture
        // is gone.
        for (int i = 0; i < Nodes()->NodeCount(); ++i)
            Nodes()->GetNode(i)->SetDevicePlacement(nullptr);
        SiteTest::TearDown();
    }
    tBrelmNode *Node(int pPosition) const { return Nodes()->GetNode(pPosition); }
    tBrelmZone *Zone(int i) const { return zones->GetZone(i); }
    // Two sub-devices of the node at address 3 placed in "Ground floor".
    void PlaceDevices()
    {
        // The order of the names fixes the order of the devices in fDevices and so in the lists
        // and errors the tests compare: "Smoke 1" is index 0, "Call point 2" index 1.
        for (const char *name : {"Smoke 1", "Call point 2"}) {
            auto *device = NewChild<tTestSubDevice>(QStringLiteral("Sub Device"), Node(1));
            device->fName = QString::fromLatin1(name);
            device->fZone = TWeakRef<tKovBaseProperty>(Zone(0));
            placement.fDevices.push_back(device);
        }
        Node(1)->SetDevicePlacement(&placement);
    }
    // Answers the disassociation question with corrective action pAction; then a selection
    // dialog, if one opens, with the entry pChoice.
    ModalExec::tHook Answer(int pAction, const char *pChoice = nullptr)
    {
        // The hook runs for each dialog that opens, and shown keeps their titles in order, so a
        // test can tell which questions were asked. The choice is held as a pointer and must
        // outlive the hook, which a string literal does.
        return [this, pAction, pChoice](QDialog *pDialog) {
            shown.append(pDialog->windowTitle());
            if (auto *question = qobject_cast<TFormDissociation *>(pDialog))
                question->RadioGroupCorrection()->SetItemIndex(pAction);
            if (pChoice) {
                const QList<QListWidgetItem *> items =
                    FormSelectGlobalObject().ListBoxIG()->findItems(QString::fromLatin1(pChoice), Qt::MatchExactly);
                // With a choice given, this also runs while the question itself is open, when the
                // selection list need not hold the entry yet. Without a match the selection stays
                // as it is, and OK is pressed all the same.
                if (!items.isEmpty())
                    FormSelectGlobalObject().ListBoxIG()->setCurrentItem(items.first());
            }
            return DialogAnswers::Press("BitBtnOK")(pDialog);
        };
    }
    QList<int> Addresses(const tBrelmGlobalObject *pObject) const
    {
        QList<int> addresses;
        for (int i = 0; i <= pObject->NodesWhereUsed()->Max(); ++i)
            addresses.append(pObject->NodesWhereUsed()->GetNode(i)->ID());
        return addresses;
    }

    tBrelmZoneList *zones = nullptr;
    tTestPlacement placement;
    QStringList shown;
};

TEST_F(Zones, ANewSiteStartsWithTwoZonesNamedByPosition)
{
    // The second file gets an undo list of its own, kept apart from the fixture's. It is declared
    // before the file and so destroyed after it.
    tUndoRedo undo2;
    auto fresh = NewBrelmFile(&undo2);
    tBrelmZoneList *list = fresh->ZoneList();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->GetZone(0)->IDValue(), 1);
    EXPECT_EQ(list->GetZone(1)->IDValue(), 2);
    EXPECT_EQ(list->GetZone(1)->Name(), QStringLiteral("Zone <1>"));
    EXPECT_EQ(fresh->Member(sm_ZoneList), list);

    // A third zone is named from its position, whatever its ID.
    list->GetZone(0)->ID()->SetValueAsInt(3);
    tBrelmGlobalObject *third = list->GetGlobalObject(list->AddObject(QString(), true));
    EXPECT_EQ(third->IDValue(), 1);
    EXPECT_EQ(third->Name(), QStringLiteral("Zone <2>"));

    EXPECT_EQ(list->MaxLegalAddress(), Cfg()->MaxZones());
    EXPECT_EQ(list->MaxNameLength(), Cfg()->MaxZoneDescriptionLen());
    EXPECT_EQ(list->SelectFromListCaption(), QStringLiteral("Select Zone"));
    EXPECT_EQ(list->GetZone(0)->ID()->MaxVal(), 200) << "an editor bound to the ID; the grid takes the list's range";
}

TEST_F(Zones, ZTakesTheZonesIDInNamesAndPagerTexts)
{
    const tBrelmZone *plant = Zone(2);
    EXPECT_EQ(plant->ExpandedName(), QStringLiteral("Plant 12"));
    // The ID in front of the expanded name is also the form in which the selection dialogs list a
    // zone, as in "2 - Stair core", so the answers in the tests below depend on it.
    EXPECT_EQ(plant->ListName(), QStringLiteral("12 - Plant 12"));
    EXPECT_EQ(plant->ExpandedPagerText(), QStringLiteral("Plant room zone 12"));
    // Each occurrence is replaced, in either letter case: with ID 1 the text becomes 1, 1, a
    // hyphen and 1.
    EXPECT_EQ(Zone(0)->ExpandText(QStringLiteral("<z><Z>-<z>")), QStringLiteral("11-1"));
    EXPECT_EQ(Zone(3)->ExpandedPagerText(), QStringLiteral("East wing"));
}

TEST_F(Zones, SystemZoneLinesOfThePanelZoneRecordMakeNoZones)
{
    QStringList lines;
    // The record is written for the panel at address 12 and read straight back, so the zones must
    // be the same afterwards. The three system zones in it are the lines that could add something
    // new.
    ASSERT_TRUE(site->ExportRecordSet(br_PanelZones, Node(3), lines, nullptr));
    ASSERT_EQ(lines.mid(2, 3), (QStringList{"100,501,Panel Internal", "100,502,Power Supply", "100,503,Network"}));
    tErrorList errors;
    site->ImportRecordSets(lines, &errors, nullptr);
    EXPECT_EQ(ErrorTexts(&errors), QStringList());
    EXPECT_EQ(zones->Count(), 6);
    EXPECT_EQ(zones->ObjectWithID(501), nullptr);
    // Two zones share ID 5, so the ID in the record does not settle which is meant. Reception,
    // which is on panel 12 already, has to keep it, and Boiler house must not gain it.
    EXPECT_EQ(Addresses(Zone(5)), (QList<int>{12}));
    EXPECT_EQ(Addresses(Zone(4)), (QList<int>{7})) << "the other zone 5 keeps its panel";

    // A zone line that names no panels is no system-zone line.
    tInfiniteStringList fields;
    // The ID is that of a system zone above, but a further field follows the name, so the ID alone
    // does not make a system-zone line.
    SplitRecordLine(QStringLiteral("100,501,\"Lobby\",0"), fields);
    EXPECT_FALSE(tBrelmZoneList::SystemZoneLine(fields));
}

TEST_F(Zones, ANodeLeavesAZoneItsDevicesUseOnlyWhenTheUserSaysSo)
{
    PlaceDevices();
    TKovGeneralGrid grid;
    auto *ids = new TKovGridEditor(&grid);
    ids->SetColumn(1);
    ids->SetKovGrid(&grid);
    Node(1)->PanelZones()->SetEditor(&grid);
    ASSERT_EQ(grid.Cell(2, 1), QStringLiteral("1"));
    EXPECT_EQ(ids->MinVal(), 1) << "the ID column takes the zones' legal IDs";
    EXPECT_EQ(ids->MaxVal(), Cfg()->MaxZones());
    {
        const ModalExec::TScopedHook hook(Answer(2)); // abort
        grid.SetCurrent(2, 1);
        // On this cell a click would take the node out of Ground floor, where both devices are,
        // and so the question opens before anything changes.
        grid.OnClick()(&grid);
    }
    EXPECT_EQ(shown, QStringList{"Disassociation"});
    EXPECT_EQ(grid.Cell(2, 1), QStringLiteral("1")) << "a refusal leaves the cell";
    EXPECT_TRUE(Zone(0)->ValidOnPanel(Node(1)));
    // The devices in the way are listed even though the user aborted, in the order in which the
    // placement gives them.
    EXPECT_EQ(ErrorTexts(site->ErrorList()),
              (QStringList{"Device \"Smoke 1\" defined in zone", "Device \"Call point 2\" defined in zone"}));

    // Showing the errors keeps the node too, and queues the device error frame.
    TFrameErrorList deviceErrors;
    site->SetDeviceErrorFrame(&deviceErrors);
    {
        const ModalExec::TScopedHook hook(Answer(1));
        EXPECT_FALSE(Zone(0)->CanUnregisterNode(Node(1)));
    }
    // It is the frame that FamilyErrorFrame() of the sub-devices gives: the errors' family picks
    // the frame, not the zone.
    EXPECT_EQ(site->PendingErrorFrames().GetFrame(0), &deviceErrors);
    EXPECT_EQ(deviceErrors.ErrorList(), site->ErrorList());
    // No hook is in place any more, so this must answer without opening a dialog.
    EXPECT_EQ(Zone(1)->CanUnregisterNode(Node(1)), true) << "no device of the node is in that zone";
    EXPECT_EQ(Zone(0)->DevicesUsing(Node(1)), (QStringList{"Smoke 1", "Call point 2"}));
    // PlaceDevices() gives a placement to the node at address 3 only. A node without one has no
    // devices to report.
    EXPECT_EQ(Zone(0)->DevicesUsing(Node(0)), QStringList());
}

TEST_F(Zones, TheDevicesMayMoveToAnotherZoneOfTheNode)
{
    PlaceDevices();
    {
        // Action 0 moves the devices, and the second dialog asks where to. Stair core is offered
        // as it is on address 3 too, and a single choice carries both devices over.
        const ModalExec::TScopedHook hook(Answer(0, "2 - Stair core"));
        EXPECT_TRUE(Zone(0)->CanUnregisterNode(Node(1)));
    }
    EXPECT_EQ(shown, (QStringList{"Disassociation", "Select Zone"}));
    EXPECT_EQ(placement.fDevices[0]->fZone.Get(), Zone(1));
    EXPECT_EQ(placement.fDevices[1]->fZone.Get(), Zone(1));

    // Choosing the same zone again moves nothing.
    shown.clear();
    {
        const ModalExec::TScopedHook hook(Answer(0, "2 - Stair core"));
        // Both devices are in Stair core by now, and the target chosen is that same zone. They
        // would still be in the way, so the node may not leave.
        EXPECT_FALSE(Zone(1)->CanUnregisterNode(Node(1)));
    }
    EXPECT_EQ(placement.fDevices[0]->fZone.Get(), Zone(1));
}

TEST_F(Zones, TheDevicePageShowsTheActiveZonesDevicesAndMovesThem)
{
    PlaceDevices();
    TFrameZoneEditor frame;
    zones->SetEditorFrame(&frame);
    zones->SetActiveChildObject(Zone(0));
    tDeviceEditorHelper *devices = frame.DeviceSelector();
    EXPECT_EQ(devices->DataRowCount(), 0) << "filled while the device page is shown";
    frame.PageControlProperties()->setCurrentWidget(frame.TabSheetDevices());
    ASSERT_EQ(devices->DataRowCount(), 2);
    EXPECT_EQ(devices->RowObject(0), placement.fDevices[0]);
    // The column comes first in Cells(), and row 0 is above the data, so the second device is in
    // row 2.
    EXPECT_EQ(frame.KovNETStringGridDevices()->Cells(1, 2), QStringLiteral("3")) << "the node's address";
    EXPECT_EQ(frame.KovNETStringGridDevices()->Cells(6, 2), QStringLiteral("Call point 2"));
    zones->SetActiveChildObject(Zone(1));
    EXPECT_EQ(devices->DataRowCount(), 0);

    // "Include Selected Devices In..." from the first zone's page moves them on.
    zones->SetActiveChildObject(Zone(0));
    // Data rows count from 0 here, so row 1 is "Call point 2", the device shown in grid row 2.
    devices->ClickRow(1, Qt::NoModifier);
    {
        const ModalExec::TScopedHook hook(Answer(0, "12 - Plant 12"));
        frame.SpeedButtonIncludeSelectionIn()->click();
    }
    EXPECT_EQ(shown, QStringList{"Move Devices to..."});
    EXPECT_EQ(placement.fDevices[1]->fZone.Get(), Zone(2));
    EXPECT_EQ(placement.fDevices[0]->fZone.Get(), Zone(0));
    EXPECT_EQ(zones->ActiveZone(), Zone(0));
    EXPECT_EQ(devices->DataRowCount(), 1) << "the page shows the zone's devices again";
    // The frame is a local and goes before the list does, so the list has to let go of it first.
    zones->SetEditorFrame(nullptr);
}

TEST_F(Zones, MovingDevicesToAGroupWarnsOfEachThatCannotGo)
{
    PlaceDevices();
    auto *inputs = NewChild<CausesFixture::tTestList>(QStringLiteral("Test Input Groups"), site.get(),
                                                      CausesFixture::cInputKind);
    site->SetMember(sm_InputGroups, inputs);
    inputs->AddObject(QStringLiteral("Smoke detectors"), true);
    const std::vector<TObject *> picked{placement.fDevices[0], placement.fDevices[1]};
    TFrameErrorList errorFrame;
    {
        const ModalExec::TScopedHook hook(Answer(0, "Smoke detectors"));
        // True although both placings are refused. False comes back further down, where the
        // devices are in the chosen zone already and no placing is tried.
        EXPECT_TRUE(site->IncludeDevicesIn(picked, Zone(0), {lf_Input}, lf_Input, &errorFrame));
    }
    EXPECT_EQ(ErrorTexts(site->ErrorList()),
              (QStringList{"Attempting to assign subdevice \"Smoke 1\" to input group. This is not an input subdevice.",
                           "Attempting to assign subdevice \"Call point 2\" to input group. This is not an input "
                           "subdevice."}));
    // The line of a warning counts the devices from 0, so the second one has 1.
    EXPECT_EQ(site->ErrorList()->GetError(1)->ErrorLine(), 1);
    EXPECT_EQ(errorFrame.ErrorList(), site->ErrorList());

    // Onto the zone they are in already: nothing moves.
    {
        const ModalExec::TScopedHook hook(Answer(0, "1 - Ground floor 1"));
        EXPECT_FALSE(site->IncludeDevicesIn(picked, Zone(0), {lf_Zone}, lf_Zone, nullptr));
    }
    // Just the two refused attempts are logged. Had the choice of the same zone tried to place
    // something, lf_Zone would follow.
    EXPECT_EQ(placement.placings, (QList<tLoopFieldPointerTypeEnum>{lf_Input, lf_Input}));
    site->SetMember(sm_InputGroups, nullptr);
}

// What holds references to zones in these tests: a device's.
class tDeviceHolder : public tKovCompoundProperty, public tBrelmReferenceHolder {
public:
    using tKovCompoundProperty::tKovCompoundProperty;
    // A false here keeps the zone from being deleted, and the reason becomes the second half of
    // the message the user sees, after the zone's name.
    bool ReferenceAllowsDeletion(QString &pReason) const override
    {
        pReason = QStringLiteral("Object needed by device");
        return false;
    }
};

TEST_F(Zones, AZoneThatIsReferredToIsNotDeleted)
{
    // The device is made under Reception, which is not selected for deletion, so the device and
    // its reference last through the test.
    auto *device = NewChild<tDeviceHolder>(QStringLiteral("Device"), Zone(5));
    auto *reference = NewChild<tZonePointer>(QStringLiteral("Zone"), device);
    reference->SetZone(Zone(3));
    EXPECT_EQ(reference->Zone(), Zone(3));
    TFrameGlobalObjectEditor frame;
    zones->SetEditorFrame(&frame);
    zones->SetActiveChildObject(Zone(3)); // selects its row only
    // Row 5 is the zone at index 4, Boiler house, and the row of East wing stays selected with it.
    // Two zones are therefore up for deletion, and one of them is refused.
    zones->SelectRow(5);
    QStringList messages;
    {
        const ModalExec::TScopedHook hook(DialogAnswers::Press("BitBtnContinue", [&](QDialog *) {
            messages.append(FormLoadErrors().MemoLoadErrors()->toPlainText());
        }));
        zones->DeleteSelected();
    }
    EXPECT_EQ(messages, QStringList{"Cannot Delete East wing - Object needed by device"});
    // The refusal does not stop the rest: Boiler house is gone, and Reception has moved up from
    // index 5 to 4.
    ASSERT_EQ(zones->Count(), 5);
    EXPECT_EQ(zones->GetZone(2), Zone(2));
    EXPECT_EQ(zones->GetZone(3)->Name(), QStringLiteral("East wing")) << "the referred one stays";
    EXPECT_EQ(zones->GetZone(4)->Name(), QStringLiteral("Reception"));
    zones->SetEditorFrame(nullptr);
}

} // namespace
