#include "Site/ReferredList.h"

#include "Site/LoopSubDevice.h"

std::optional<tReferredList> ReferredList(const tLoopSubDeviceField &pField, tSubDeviceType pIOType)
{
    switch (pField.EditorStyle()) {
    case es_Zone: return tReferredList{lf_Zone, "Select Zone"};
    case es_IO_Group:
        if (pIOType == sdt_Output)
            return tReferredList{lf_Output, "Select Output Group"};
        if (pIOType != sdt_Input)
            return std::nullopt;
        return tReferredList{lf_Input, "Select Input Group"};
    case es_Isolation_Group:
    case es_Fault_Group: return tReferredList{lf_Input, "Select Input Group"};
    default: return std::nullopt;
    }
}
