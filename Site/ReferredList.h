#pragma once
// The site-wide list that a reference field of a loop device's item refers into, and the
// caption of the selection that offers its objects: the device page's choice and whatever
// makes the same choice as the page does.
#include "Causes/LoopFieldPointerType.h"
#include "Definitions/SubDevices.h"

#include <optional>

class tLoopSubDeviceField;

struct tReferredList {
    tLoopFieldPointerTypeEnum Kind;
    const char *Caption;
};

// A zone field refers into the zones, an IO group field into the input or output groups by
// pIOType (the item's), an isolation or fault group field into the input groups; none for
// another field, or for an IO group field of an item that is neither input nor output.
std::optional<tReferredList> ReferredList(const tLoopSubDeviceField &pField, tSubDeviceType pIOType);
