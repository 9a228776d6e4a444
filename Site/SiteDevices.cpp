// The site's work on the devices of zones and groups: the device page of the zone editor,
// "Move Devices to..." and the question before a node leaves an object whose devices it has.
#include "Frames/FormDissociation.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/Zones.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/BrelmFile.h"

#include <QTabWidget>

namespace {

// The words of the question and of its entries for each kind of object.
struct tDisassociationWords {
    // Goes to the dissociation dialog as the name of what the devices are still placed in.
    const char *Kind;
    // Closes each error line, after the word for device and the quoted device name.
    const char *DefinedIn;
};

// Every kind other than input and output gets the zone words, so a new kind with a page of its own
// needs a case here. The returned pointers are to string literals and stay valid.
tDisassociationWords DisassociationWords(tLoopFieldPointerTypeEnum pKind)
{
    switch (pKind) {
    case lf_Input:
        return {"input group", "defined in input group"};
    case lf_Output:
        return {"output group", "defined in Output Group"};
    default:
        return {"zone", "defined in zone"};
    }
}

// Finds the node by walking up the owners of the sub-device, then asks it for its placement. The
// result is null for an object that is no property, that no node owns, or whose node has no
// placement, so callers must test it.
tBrelmDevicePlacement *PlacementOf(const TObject *pSubDevice)
{
    const auto *property = dynamic_cast<const tKovBaseProperty *>(pSubDevice);
    const tBrelmNode *node = property ? property->GetOwnerOfType<tBrelmNode>() : nullptr;
    return node ? node->DevicePlacement() : nullptr;
}

} // namespace

// Without a zone list or with an editor frame of another type the cast gives null, and
// ShowPlacedDevices then returns at once.
void tBrelmFile::ShowZoneDevices(tBrelmZone *pZone)
{
    ShowPlacedDevices(qobject_cast<TFrameZoneEditor *>(fZoneList ? fZoneList->EditorFrame() : nullptr), pZone, lf_Zone);
}

namespace {

// The include button of pFrame's device page moves the picked sub-devices through pObject.
void IncludeThrough(TFrameDeviceGroupEditor *pFrame, tBrelmGlobalObject *pObject)
{
    // The frame keeps the handler after this call, so it holds the object weakly: once the object
    // is deleted, the button does nothing. Without an object the handler is emptied, or the button
    // would go on moving devices into the one shown before.
    if (pObject)
        pFrame->SetOnIncludeSelectionIn(
            [object = TWeakRef<tBrelmGlobalObject>(pObject)](const std::vector<TObject *> &pObjects) {
                if (tBrelmGlobalObject *target = object.Get())
                    target->IncludeDevicesIn(pObjects);
            });
    else
        pFrame->SetOnIncludeSelectionIn({});
}

} // namespace

// Rows come out in node list order, and within a node in the order pDevices returns them. The
// callback alone decides which devices count, so the zone, fault and disablement pages share this
// walk.
void tBrelmFile::AddDevicesOfNodes(TFrameDeviceGroupEditor *pFrame,
                                   const std::function<QList<tPlacedSubDevice>(const tBrelmNode *)> &pDevices) const
{
    for (int i = 0; i < fNodeList->NodeCount(); ++i) {
        const tBrelmNode *node = fNodeList->GetNode(i);
        for (const tPlacedSubDevice &device : pDevices(node))
            pFrame->AddDevice(node->ID(), device.Loop, device.Address, device.Index, device.ImageIndex, device.Name,
                              device.SubDevice);
    }
}

void tBrelmFile::ShowPlacedDevices(TFrameDeviceGroupEditor *pFrame, tBrelmGlobalObject *pObject,
                                   tLoopFieldPointerTypeEnum pKind)
{
    // The walk over all nodes is made just for the page in front. While another page is in front,
    // the rows and the include handler stay as they were until a later call finds the device page
    // current.
    if (!pFrame || pFrame->PageControlProperties()->currentWidget() != pFrame->TabSheetDevices())
        return;
    IncludeThrough(pFrame, pObject);
    // Clearing comes before the test of pObject, so a null object leaves an empty page instead of
    // the previous object's rows.
    pFrame->ClearDevices();
    if (pObject)
        AddDevicesOfNodes(pFrame, [&](const tBrelmNode *pNode) { return pNode->SubDevicesPlacedIn(pObject, pKind); });
}

// Fills the page in front and leaves the others untouched. Devices are picked by placement on the
// device page, but by which group activates their fault or disablement on the other two.
void tBrelmFile::ShowInputGroupDevices(TFrameInputGroupEditor *pFrame, tBrelmGlobalObject *pGroup)
{
    if (!pFrame)
        return;
    // The objects show the pictures of the cause-and-effect tree.
    if (pFrame->ObjectsImageList() != fCauseAndEffects->CEImageList())
        pFrame->SetObjectsImageList(fCauseAndEffects->CEImageList());
    QWidget *page = pFrame->PageControlProperties()->currentWidget();
    if (page == pFrame->TabSheetDevices()) {
        IncludeThrough(pFrame, pGroup);
        pFrame->ClearDevices(pFrame->KovNETStringGridDevices());
        if (pGroup)
            AddDevicesOfNodes(pFrame,
                              [&](const tBrelmNode *pNode) { return pNode->SubDevicesPlacedIn(pGroup, lf_Input); });
    } else if (page == pFrame->TabSheetFaults()) {
        pFrame->ClearDevices(pFrame->KovNETStringGridFaultDevices());
        if (pGroup)
            AddDevicesOfNodes(pFrame,
                              [&](const tBrelmNode *pNode) { return pNode->SubDevicesActivatedBy(pGroup, ag_Fault); });
    } else if (page == pFrame->TabSheetDisablement()) {
        // The disablement page has pages of its own: one lists whole objects that this group
        // disables, the other single sub-devices.
        if (pFrame->PageControlDisablement()->currentWidget() == pFrame->KovNETStringGridDisablementOthers()) {
            pFrame->ClearObjects(pFrame->KovNETStringGridDisablementOthers());
            if (!pGroup)
                return;
            // Each kind with its picture in the cause-and-effect image list.
            const std::pair<tSiteMemberSlot, int> kinds[] = {
                {sm_ModeList, ci_Mode}, {sm_ZoneList, ci_Zone}, {sm_InputGroups, ci_InputGroup},
                {sm_OutputGroups, ci_OutputGroup}};
            // A slot whose list is absent or is no global array fails the cast and is passed over.
            // The rows are therefore grouped by kind in the order of the table, each group in list
            // order.
            for (const auto &[slot, image] : kinds)
                if (const auto *list = dynamic_cast<const tBrelmGlobalArray *>(fMembers[slot]))
                    for (int i = 0; i < list->Count(); ++i)
                        if (tBrelmGlobalObject *object = list->GetGlobalObject(i);
                            object && object->DisablementTrigger()->GlobalObject() == pGroup)
                            pFrame->AddObject(image, object->Name(), object->VisibleID(), object);
        } else {
            pFrame->ClearDevices(pFrame->KovNETStringGridDisablementDevices());
            if (pGroup)
                AddDevicesOfNodes(pFrame, [&](const tBrelmNode *pNode) {
                    return pNode->SubDevicesActivatedBy(pGroup, ag_Disablement);
                });
        }
    }
}

// Asks for a target object and moves the sub-devices there, collecting a warning for each refused
// one. True means that another object was chosen on the page pDefaultPage names; it does not say
// that every device was moved.
bool tBrelmFile::IncludeDevicesIn(const std::vector<TObject *> &pObjects, tBrelmGlobalObject *pCurrObject,
                                  tLoopFieldPointerTypeEnums pPages, tLoopFieldPointerTypeEnum pDefaultPage,
                                  TFrameErrorList *pErrorFrame)
{
    bool result = false;
    {
        // The group opens before the dialog, so an object created there falls into the same undo
        // step as the moves. The inner block closes it before the error frame is filled.
        const tUndoGroup step(fUndoRedo);
        ClearErrorList();
        tLoopFieldPointerTypeEnum page = pDefaultPage;
        auto *chosen = dynamic_cast<tBrelmGlobalObject *>(
            SelectFromAnyPanel(Translate(QStringLiteral("Move Devices to...")), true, pCurrObject, pPages, page));
        if (chosen && chosen != pCurrObject) {
            // The dialog writes the page it ended on into page. Starting from lf_Input and
            // choosing a zone moves the devices, yet the result is false.
            result = page == pDefaultPage;
            for (int i = 0; i < int(pObjects.size()); ++i) {
                tBrelmDevicePlacement *placement = PlacementOf(pObjects[i]);
                // A refusal is reported just for input and output groups; on any other page, or
                // for an object without a placement, the loop goes on without a warning.
                if (!placement || placement->PlaceSubDevice(pObjects[i], chosen, page) ||
                    (page != lf_Input && page != lf_Output))
                    continue;
                const bool input = page == lf_Input;
                AddError(es_Warning, i, 0,
                         Translate(QStringLiteral("Attempting to assign subdevice")) + QLatin1Char(' ') +
                             QuotedString(placement->SubDeviceName(pObjects[i])) + QLatin1Char(' ') +
                             Translate(QString::fromLatin1(input ? "to input group. " : "to output group. ") +
                                       Translate(QString::fromLatin1(input ? "This is not an input subdevice."
                                                                           : "This is not an output subdevice."))),
                         pObjects[i]);
            }
        }
    }
    // This also runs after a cancelled dialog, when the frame gets the list as cleared above.
    if (pErrorFrame) {
        pErrorFrame->SetErrorList(ErrorList());
        // The double click goes to the object the devices were moved from, not to the chosen one.
        // The weak reference covers its deletion while the frame still shows the errors.
        pErrorFrame->SetOnErrorDblClick(
            [current = TWeakRef<tBrelmGlobalObject>(pCurrObject)](TFrameErrorList *pSender, tError *pError) {
                if (tBrelmGlobalObject *object = current.Get())
                    object->OnDeviceIncludeInDoubleClick(pSender, pError ? pError->ErrorObject() : nullptr);
            });
    }
    return result;
}

// True lets the node leave: either it has no device in the object, or the user has sent them to
// another one. Any other answer returns false.
bool tBrelmFile::CanDisassociate(tBrelmNode *pNode, tBrelmGlobalObject *pObject, tLoopFieldPointerTypeEnum pKind)
{
    const QList<tPlacedSubDevice> placed = pNode ? pNode->SubDevicesPlacedIn(pObject, pKind) : QList<tPlacedSubDevice>();
    if (placed.isEmpty())
        return true;
    const tDisassociationWords words = DisassociationWords(pKind);
    // The entries are made before the question is asked, so that they are ready if the user wants
    // to see the errors.
    for (const tPlacedSubDevice &device : placed)
        AddError(es_Error, 0, 0,
                 Translate(QStringLiteral("Device ") + QuotedString(device.Name) + QLatin1Char(' ') +
                           Translate(QString::fromLatin1(words.DefinedIn))),
                 device.SubDevice);
    tBrelmGlobalArray *list = pObject->OwnerAsBrelmGlobalArray();
    switch (FormDissociation().Execute(Translate(QString::fromLatin1(words.Kind)))) {
    case drMoveToNewZone: {
        tBrelmGlobalObject *chosen = list ? list->SelectFromList(true, pObject, pNode) : nullptr;
        tBrelmDevicePlacement *placement = pNode->DevicePlacement();
        // Cancelling, or choosing the same object again, would leave the devices where they are,
        // so the node may not leave.
        if (!chosen || chosen == pObject || !placement)
            return false;
        // Opened after the choice, so that all the moves form one group and a cancelled choice
        // opens none.
        const tUndoGroup step(fUndoRedo);
        for (const tPlacedSubDevice &device : placed)
            placement->PlaceSubDevice(device.SubDevice, chosen, pKind);
        return true;
    }
    case drShowErrors:
        // Both frames are queued first and then shown together; the node stays in the object
        // meanwhile.
        QueueErrorFrame(list ? list->ErrorFrame() : nullptr);
        QueueErrorFrame(fDeviceErrorFrame);
        ShowErrorFrames();
        return false;
    case drAbort:
        break;
    }
    return false;
}
