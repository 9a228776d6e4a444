/*
 * Works out which site list a loop device's reference field points into, what it names now, and
 * how a choice is written back. A lookup prefers the bound object and falls back on the field's
 * number, and the text is made from that pair. A choice sets both reference and number.
 */
#include "Site/ReferredList.h"

#include "Causes/GlobalObject.h"
#include "Site/BrelmFile.h"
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

tReferredObject ReferredObject(const tLoopSubDeviceField &pField, tSubDeviceType pIOType)
{
    const tLoopFieldReference *reference = pField.ReferenceFor(pIOType);
    if (!reference)
        return {};
    // The bound object counts only while its reference is the one for this IO type, so a pointer
    // left from another kind is not shown.
    if (reference == pField.CurrentPointer())
        if (tKovBaseProperty *target = reference->DestinationObject())
            return {target, 0};
    const int number = pField.NumberValue();
    if (number == 0)
        return {};
    tKovBaseProperty *object = reference->ObjectWithID(number);
    // Number 12 gives {object, 0} when the list has it and {nullptr, 12} when not, so both are
    // never set.
    return {object, object ? 0 : number};
}

QString ReferredObjectText(const tKovBaseProperty *pObject, int pWaiting, const QString &pNone)
{
    if (const auto *named = dynamic_cast<const tBrelmGlobalObject *>(pObject))
        return named->Name();
    return pWaiting != 0 ? TranslatePlaceholder(QStringLiteral("Unknown")) : pNone;
}

void Refer(tLoopSubDeviceField &pField, tLoopFieldPointerTypeEnum pKind, tKovBaseProperty *pObject)
{
    switch (pKind) {
    case lf_Zone: pField.SetZone(pObject); break;
    case lf_Output: pField.SetOutputGroup1(pObject); break;
    default: pField.SetInputGroup1(pObject); break;
    }
    // The cast gives nullptr for a null pObject, which writes 0.
    const auto *object = dynamic_cast<const tBrelmGlobalObject *>(pObject);
    pField.SetValue(QString::number(object ? object->IDValue() : 0));
}
