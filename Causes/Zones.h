#pragma once
// Zones: the site-wide grouping of field devices by area. Sub-devices are placed in a zone,
// the cause-and-effect tree uses zones as inputs, and each panel learns its zones from the
// panel zone record (100), which the node's zone block writes and the zone list reads back
// as its share record. A zone's name and pager text may hold "<z>" for its ID.
#include "Causes/GlobalObject.h"

class TFrameZoneEditor;
class TKovNETStringGrid;
class tBrelmZoneList;

class tBrelmZone : public tBrelmGlobalObject {
public:
    tBrelmZone(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tBrelmZone(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tBrelmZoneList *OwnerAsZoneList() const;
    // "Move Devices to..." for the sub-devices with this zone as the current object,
    // offering zones, input groups and output groups; when devices moved the zone becomes
    // the active one and its devices are shown again.
    bool IncludeDevicesIn(const std::vector<TObject *> &pObjects) override;

    // Every "<z>", then every "<Z>", stands for the zone's ID.
    QString ExpandText(const QString &pText) const override;
    // While devices of the node are placed in the zone, the user decides (the site's
    // disassociation question).
    bool CanUnregisterNode(tBrelmNode *pNode) override;
    // The node's sub-devices placed in the zone, by name.
    QStringList DevicesUsing(const tBrelmNode *pNode) const override;
    // The zone editor selects the sub-device that an error entry names.
    void OnDeviceIncludeInDoubleClick(TObject *Sender, TObject *pErrorObject) override;

private:
    void Setup();
};

class tBrelmZoneList : public tBrelmGlobalArray {
public:
    static const tBrelmGlobalListKind cKind;

    tBrelmZoneList(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tBrelmZoneList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    ~tBrelmZoneList() override;

    tBrelmZone *GetZone(int i) const;
    tBrelmZone *ActiveZone() const;
    // The zone editor frame's device grid; nullptr unless a zone editor frame is bound.
    TKovNETStringGrid *KovNETStringGridDevices() const;
    // The device page shows the sub-devices placed in the active zone.
    void ShowDevices();
    // The zone editor frame selects that sub-device.
    void OnDeviceIncludeInDoubleClick(TObject *pSubdevice);

    // A zone editor frame's device page follows the active zone.
    void SetEditorFrame(TFrameGlobalObjectEditor *pFrame) override;
    void ApplyActiveChild(int pIndex) override;
    // A new site starts with two zones.
    void Clear() override;
    // The system-zone lines of the panel zone record name no zone of the site: they are
    // passed over.
    void ImportShareData(tBrelmNode *pNode, const tInfiniteStringList &pData, int pLine, tErrorList *pErrors,
                         TObject *pErrorObject) override;
    // Whether a line of the panel zone record is one of its system-zone lines (the
    // definition document's "System Zones", written without disablement or panels).
    static bool SystemZoneLine(const tInfiniteStringList &pData);

private:
    TFrameZoneEditor *ZoneFrame() const;

    TEventLink<TNotifyEvent> fPageChangeLink;
};
