#include "Frames/BrelmErrorObjects.h"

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
