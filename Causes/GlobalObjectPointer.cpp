/*
 * Ties references to the site-wide objects they name and manages lists of references to groups. A
 * reference asked about its target's deletion agrees when it is not valid or when the nearest
 * holder among its owners allows it; otherwise it refuses and logs the reason with the site. The
 * group lists compare targets, not items, so adding first searches for the group and removing
 * clears a reference before deleting it.
 */
#include "Causes/GlobalObjectPointer.h"

#include "Causes/GlobalObject.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/BrelmFile.h"

tGlobalObjectPointer::tGlobalObjectPointer(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                                           tKovPropertyList *pDestinationList)
    : tKovPointer(pPropertyName, pOwner, pDestinationList)
{
}

tGlobalObjectPointer::tGlobalObjectPointer(const QString &pPropertyName, const QString &pIndex,
                                           tKovCompoundProperty *pOwner, tKovPropertyList *pDestinationList)
    : tKovPointer(pPropertyName, pIndex, pOwner, pDestinationList)
{
}

tBrelmGlobalObject *tGlobalObjectPointer::GlobalObject() const
{
    return dynamic_cast<tBrelmGlobalObject *>(DestinationObject());
}

void tGlobalObjectPointer::SetGlobalObject(tBrelmGlobalObject *pObject)
{
    SetDestinationObject(pObject);
}

tBrelmFile *tGlobalObjectPointer::BrelmFile() const
{
    return GetOwnerOfType<tBrelmFile>();
}

QString tGlobalObjectPointer::ExportLine() const
{
    const tBrelmGlobalObject *target = GlobalObject();
    // The sum is made in 64 bits, so a large ID plus the offset cannot overflow an int: ID 5 with
    // offset 1000 gives "1005".
    return target ? QString::number(qint64(target->ID()->ValueAsInt()) + target->ClassIDOffset()) : QStringLiteral("0");
}

bool tGlobalObjectPointer::InterestCanDestroy(tKovBaseProperty *pKovObject)
{
    if (!IsCurrentlyValid())
        return true;
    QString reason = QStringLiteral("Object in use");
    for (const tKovBaseProperty *owner = OwnerProperty(); owner; owner = owner->OwnerProperty())
        if (const auto *holder = dynamic_cast<const tBrelmReferenceHolder *>(owner)) {
            // The holder may replace the default reason, which stays untranslated until the error
            // text is built below.
            if (holder->ReferenceAllowsDeletion(reason))
                return true;
            // Only the nearest holder decides; one further out is not asked, even if it would
            // allow the deletion.
            break;
        }
    // Without a site the deletion is still refused, but nothing is reported.
    if (tBrelmFile *site = BrelmFile()) {
        const tBrelmGlobalObject *target = GlobalObject();
        const QString name = target ? target->Name() : pKovObject ? pKovObject->PropertyName() : QString();
        site->AddError(es_Error, 0, 0,
                       site->Translate(QStringLiteral("Cannot Delete")) + QLatin1Char(' ') + name +
                           QStringLiteral(" - ") + site->Translate(reason),
                       this);
    }
    return false;
}

// The site list templates call this while constructing their base, so the owner must already be
// reachable from its site by then.
tKovPropertyList *tGlobalObjectPointer::SiteListDestination(const tKovCompoundProperty *pOwner, int pSlot)
{
    if (!pOwner)
        return nullptr;
    const tBrelmFile *site = dynamic_cast<const tBrelmFile *>(const_cast<tKovCompoundProperty *>(pOwner)->AsFile());
    if (!site)
        site = pOwner->GetOwnerOfType<tBrelmFile>();
    return site ? site->MemberChildren(tSiteMemberSlot(pSlot)) : nullptr;
}

// ---------------------------------------------------------------------------------
// tGroupPointerList

tGroupPointerList::tGroupPointerList(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                                     const tKovBasePropertyClass *pArrayClass)
    : tKovObjectArray(pPropertyName, pOwner, pArrayClass)
{
    SetClearRemovesChildren(true);
}

tGroupPointerList::tGroupPointerList(const QString &pPropertyName, const QString &pIndex,
                                     tKovCompoundProperty *pOwner, const tKovBasePropertyClass *pArrayClass)
    : tKovObjectArray(pPropertyName, pIndex, pOwner, pArrayClass)
{
    SetClearRemovesChildren(true);
}

tGroupPointer *tGroupPointerList::GetGroupPointer(int i) const
{
    // Null for an item of another class, which is why the searches test the pointer before reading
    // its target.
    return dynamic_cast<tGroupPointer *>(GetItem(i));
}

bool tGroupPointerList::HasGroup(const tBrelmGlobalObject *pGroup) const
{
    for (int i = 0; i < Count(); ++i)
        if (const tGroupPointer *pointer = GetGroupPointer(i); pointer && pointer->GlobalObject() == pGroup)
            return true;
    return false;
}

void tGroupPointerList::AddGroup(tBrelmGlobalObject *pGroup)
{
    if (HasGroup(pGroup))
        return;
    // Max() is the last index, so raising it from 2 to 3 makes room for a fourth reference at
    // index 3.
    SetMax(Max() + 1);
    GetGroupPointer(Max())->SetGlobalObject(pGroup);
}

void tGroupPointerList::RemoveGroup(const tBrelmGlobalObject *pGroup)
{
    for (int i = 0; i < Count(); ++i)
        if (tGroupPointer *pointer = GetGroupPointer(i); pointer && pointer->GlobalObject() == pGroup) {
            // Lives to the end of this block, so clearing and deleting are undone together.
            const tUndoGroup step(SiteUndoStep(this));
            // Let go first, so that the reference does not hold its target while it goes.
            pointer->SetGlobalObject(nullptr);
            Delete(i, undoDelete2);
            return;
        }
}
