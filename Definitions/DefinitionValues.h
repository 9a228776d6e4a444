#pragma once
// Typed reads of catalogue values that never raise: the definition document is prepared
// by hand, and a value that is no number must not stop the look-ups that the site model
// makes while it draws or exports.
#include "Lib/Property/TypedProperties.h"

inline int IntegerOf(const tKovBaseIntegerProperty *pProperty, int pFallback = 0)
{
    int value = pFallback;
    return pProperty && pProperty->ReadValue(value) ? value : pFallback;
}
