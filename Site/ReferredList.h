#pragma once
// The site-wide list that a reference field of a loop device's item refers into, and the
// caption of the selection that offers its objects: the device page's choice and whatever
// makes the same choice as the page does. Also what such a field names, as the device page
// and the device summary show it, and the choice given to a field.
#include "Causes/LoopFieldPointerType.h"
#include "Definitions/SubDevices.h"

#include <QString>

#include <optional>

class tKovBaseProperty;
class tLoopSubDeviceField;

struct tReferredList {
    tLoopFieldPointerTypeEnum Kind;
    const char *Caption;
};

// A zone field refers into the zones, an IO group field into the input or output groups by
// pIOType (the item's), an isolation or fault group field into the input groups; none for
// another field, or for an IO group field of an item that is neither input nor output.
std::optional<tReferredList> ReferredList(const tLoopSubDeviceField &pField, tSubDeviceType pIOType);

// What a reference field names: an object, or a number that names no object of the site
// (read from a panel or a record file before the object's own set, say), which records
// carry all the same; neither when the field holds 0.
struct tReferredObject {
    tKovBaseProperty *Object = nullptr;
    int Waiting = 0;
    // The field names pObject; for none (nullptr), no number either.
    bool Is(const tKovBaseProperty *pObject) const { return Object == pObject && (pObject || Waiting == 0); }
};

// The object of the field's reference in force, else the object of its list with the
// field's number (looked up, not bound), for an item of IO type pIOType.
tReferredObject ReferredObject(const tLoopSubDeviceField &pField, tSubDeviceType pIOType);

// The object's name; "<Unknown>" for a number that names no object; else pNone.
QString ReferredObjectText(const tKovBaseProperty *pObject, int pWaiting, const QString &pNone);

// The field takes pObject (nullptr: none) as the choice of the list of kind pKind: that
// reference refers to it and the value is its number, 0 for none, as records carry it.
void Refer(tLoopSubDeviceField &pField, tLoopFieldPointerTypeEnum pKind, tKovBaseProperty *pObject);
