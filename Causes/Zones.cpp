/*
 * Keeps the zones of a site, ties them to the sub-devices placed in them and keeps the editor's
 * device grid in step with the active zone. A zone asks the node or the site file about its
 * devices, and hands work that needs the editor to the list that owns it. The list reaches the
 * grid through the bound editor frame and refreshes it when the active zone or the frame's page
 * changes. Owner, frame and site file are looked up at the time of use, and the code copes with
 * their absence.
 */
#include "Causes/Zones.h"

#include "Frames/BrelmErrorObjects.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Definitions/PgmCfg.h"
#include "Site/BrelmFile.h"

#include <QTabWidget>

// ---------------------------------------------------------------------------------
// tBrelmZone

tBrelmZone::tBrelmZone(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmGlobalObject(pPropertyName, pOwner)
{
    Setup();
}

tBrelmZone::tBrelmZone(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tBrelmGlobalObject(pPropertyName, pIndex, pOwner)
{
    Setup();
}

void tBrelmZone::Setup()
{
    SetListNameIncludesID(true);
    // Limits only an editor bound to the ID; the list's grid takes the list's range.
    ID()->SetMaxVal(200);
}

// Null when the owner is not a zone list, so callers test the result before they use it.
tBrelmZoneList *tBrelmZone::OwnerAsZoneList() const
{
    return dynamic_cast<tBrelmZoneList *>(Owner());
}

QString tBrelmZone::ExpandText(const QString &pText) const
{
    return ExpandIDPlaceholders(pText, 'z', IDValue(), 0);
}

// Without a site file there is nobody to ask, and the node may be unregistered.
bool tBrelmZone::CanUnregisterNode(tBrelmNode *pNode)
{
    tBrelmFile *site = BrelmFile();
    return !site || site->CanDisassociate(pNode, this, lf_Zone);
}

// pNode is used unchecked and must not be null. Equal device names are not merged here.
QStringList tBrelmZone::DevicesUsing(const tBrelmNode *pNode) const
{
    QStringList names;
    for (const tPlacedSubDevice &device : pNode->SubDevicesPlacedIn(this, lf_Zone))
        names.append(device.Name);
    return names;
}

// A zone outside a zone list moves nothing and returns false.
bool tBrelmZone::IncludeDevicesIn(const std::vector<TObject *> &pObjects)
{
    tBrelmZoneList *list = OwnerAsZoneList();
    return list && MoveDevicesHere(pObjects, {lf_Zone, lf_Input, lf_Output}, lf_Zone, [list] { list->ShowDevices(); });
}

void tBrelmZone::OnDeviceIncludeInDoubleClick(TObject *, TObject *pErrorObject)
{
    // An entry may name the sub-device through a payload.
    if (const auto *payload = dynamic_cast<const tBrelmErrorObject *>(pErrorObject))
        pErrorObject = payload->ErrorObject();
    if (tBrelmZoneList *list = OwnerAsZoneList())
        list->OnDeviceIncludeInDoubleClick(pErrorObject);
}

// ---------------------------------------------------------------------------------
// tBrelmZoneList

const tBrelmGlobalListKind tBrelmZoneList::cKind{.MinLegalAddress = 1,
                                                 .MaxLegalFromDefinitions = &tSkelt4PgmCfg::MaxZones,
                                                 .ExportPrefix = br_PanelZones,
                                                 .ExportSharePrefix = br_PanelZones,
                                                 .SelectFromListCaption = "Select Zone",
                                                 .MaxNameLength = &tSkelt4PgmCfg::MaxZoneDescriptionLen,
                                                 .DefaultNameWord = "Zone",
                                                 .SharePanels = sp_Position,
                                                 .MissingText = "Zones not found"};

tBrelmZoneList::tBrelmZoneList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmGlobalArray(pPropertyName, pOwner, &KovClassOf<tBrelmZone>(), cKind)
{
}

tBrelmZoneList::tBrelmZoneList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tBrelmGlobalArray(pPropertyName, pIndex, pOwner, &KovClassOf<tBrelmZone>(), cKind)
{
}

tBrelmZoneList::~tBrelmZoneList() = default;

tBrelmZone *tBrelmZoneList::GetZone(int i) const
{
    return dynamic_cast<tBrelmZone *>(GetItem(i));
}

tBrelmZone *tBrelmZoneList::ActiveZone() const
{
    return dynamic_cast<tBrelmZone *>(ActiveChildObject());
}

// Null when no frame is bound or when the bound frame edits another kind of object; the grid and
// selection methods rely on this test.
TFrameZoneEditor *tBrelmZoneList::ZoneFrame() const
{
    return qobject_cast<TFrameZoneEditor *>(EditorFrame());
}

TKovNETStringGrid *tBrelmZoneList::KovNETStringGridDevices() const
{
    const TFrameZoneEditor *frame = ZoneFrame();
    return frame ? frame->KovNETStringGridDevices() : nullptr;
}

// Does nothing without a zone grid, so callers need not check whether an editor is open.
void tBrelmZoneList::ShowDevices()
{
    if (!KovNETStringGridDevices())
        return;
    if (tBrelmFile *site = BrelmFile())
        site->ShowZoneDevices(ActiveZone());
}

void tBrelmZoneList::OnDeviceIncludeInDoubleClick(TObject *pSubdevice)
{
    if (TFrameZoneEditor *frame = ZoneFrame())
        frame->SelectSubdevice(pSubdevice);
}

void tBrelmZoneList::SetEditorFrame(TFrameGlobalObjectEditor *pFrame)
{
    // The link to the old frame's page is given up before the base class replaces the frame.
    // ZoneFrame() is asked after that call, so it judges the new frame.
    fPageChangeLink.GiveBack();
    tBrelmGlobalArray::SetEditorFrame(pFrame);
    FollowPropertiesPage(fPageChangeLink, ZoneFrame() != nullptr, [this] { ShowDevices(); });
}

void tBrelmZoneList::ApplyActiveChild(int pIndex)
{
    // The base class must switch first, because ShowDevices() reads the active zone and would
    // otherwise fill the grid for the previous one.
    tBrelmGlobalArray::ApplyActiveChild(pIndex);
    ShowDevices();
}

void tBrelmZoneList::Clear()
{
    tBrelmGlobalArray::Clear();
    // The argument is the highest index, not a count: 1 gives the zones at 0 and 1.
    SetMax(1);
}

// The number is the second field, and a line with four or more fields is taken as a zone of the
// site even if its number is a system zone's. Without a definition document, or when the number
// cannot be read, the answer is false and the line is imported normally.
bool tBrelmZoneList::SystemZoneLine(const tInfiniteStringList &pData)
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    bool ok = false;
    const int number = pData.Strings(1).toInt(&ok);
    return cfg && ok && pData.Count() < 4 && cfg->SystemZones()->MapWithValue(number);
}

void tBrelmZoneList::ImportShareData(tBrelmNode *pNode, const tInfiniteStringList &pData, int pLine,
                                     tErrorList *pErrors, TObject *pErrorObject)
{
    if (!SystemZoneLine(pData))
        tBrelmGlobalArray::ImportShareData(pNode, pData, pLine, pErrors, pErrorObject);
}
