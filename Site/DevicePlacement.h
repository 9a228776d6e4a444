#pragma once
// What the zone and group editors ask of a node's loops: the sub-devices placed in a
// site-wide object (a sub-device's zone, input group or output group), and moving a
// sub-device into another object. The node's loop list answers once the node has loops
// (tBrelmNode::SetDevicePlacement); until then a node has no sub-devices to offer.
#include "Causes/LoopFieldPointerType.h"

#include <QList>
#include <QString>

class TObject;
class tKovBaseProperty;

// A sub-device as the editors list it.
struct tPlacedSubDevice {
    TObject *SubDevice = nullptr;
    int Loop = 0;        // the loop's number
    int Address = 0;     // the device's address (its index + 1)
    int Index = 0;       // the sub-device's own index
    int ImageIndex = -1; // the device's picture in the component palette
    QString Name;
};

// The input groups of a sub-device besides its own: the one whose activation disables it
// and the one whose activation reports its fault.
enum tActivationGroup { ag_Disablement, ag_Fault };

class tBrelmDevicePlacement {
public:
    virtual ~tBrelmDevicePlacement() = default;

    // The visible sub-devices of every loop whose reference of pKind (lf_Zone, lf_Input or
    // lf_Output) is pObject, in loop and device order.
    virtual QList<tPlacedSubDevice> SubDevicesPlacedIn(const tKovBaseProperty *pObject,
                                                       tLoopFieldPointerTypeEnum pKind) const = 0;
    // pSubDevice takes pObject as its reference of pKind; false when it cannot (an input
    // group for a sub-device that is no input, an output group for one that is no output).
    virtual bool PlaceSubDevice(TObject *pSubDevice, tKovBaseProperty *pObject, tLoopFieldPointerTypeEnum pKind) = 0;
    // The sub-device's name as the editors show it.
    virtual QString SubDeviceName(const TObject *pSubDevice) const = 0;
    // The visible sub-devices whose activation group pGroup is pObject, in loop and device
    // order; none where the loops hold no such groups.
    virtual QList<tPlacedSubDevice> SubDevicesActivatedBy(const tKovBaseProperty *pObject,
                                                          tActivationGroup pGroup) const
    {
        return {};
    }
};
