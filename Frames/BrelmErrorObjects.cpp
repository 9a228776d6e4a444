/*
 * Resolves what an error entry names, looking through a payload to its target, and drops the
 * entries whose target has gone.
 */
#include "Frames/BrelmErrorObjects.h"

#include "Lib/Property/BaseProperty.h"
#include "Lib/Property/ErrorList.h"
#include "Lib/Property/TypedProperties.h"

tBrelmIntegerError::tBrelmIntegerError(tKovIntegerProperty *pObject) : tBrelmErrorObject(pObject) {}

tKovIntegerProperty *tBrelmIntegerError::IntegerProperty() const
{
    return ErrorObjectAs<tKovIntegerProperty>();
}

int tBrelmIntegerError::Value() const
{
    int value = 0;
    if (const tKovIntegerProperty *property = IntegerProperty(); property && property->ReadValue(value))
        return value;
    return 0;
}

bool NamesObjectGone(const tError &pEntry)
{
    // An entry that never named an object is not stale.
    if (!pEntry.NamedObject())
        return false;
    TObject *object = pEntry.ErrorObject();
    if (const auto *payload = dynamic_cast<const tBrelmErrorObject *>(object))
        object = payload->ErrorObject();
    if (!object)
        return true;
    const auto *property = dynamic_cast<const tKovBaseProperty *>(object);
    // A live property outside the tree counts as gone; a live object of another kind does not.
    return property && !property->InTree();
}

bool ForgetEntriesOfObjectsGone(tErrorList *pList)
{
    bool forgot = false;
    // Backwards, so that a deletion does not shift entries still to be checked.
    for (int i = pList->Count() - 1; i >= 0; --i)
        if (NamesObjectGone(*pList->GetError(i))) {
            pList->Delete(i);
            forgot = true;
        }
    return forgot;
}
