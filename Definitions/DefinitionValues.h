#pragma once
// Typed reads of catalogue values that never raise: the definition document is prepared
// by hand, and a value that is no number must not stop the look-ups that the site model
// makes while it draws or exports.
#include "Lib/Property/EnumMap.h"

inline int IntegerOf(const tKovBaseIntegerProperty *pProperty, int pFallback = 0)
{
    int value = pFallback;
    return pProperty && pProperty->ReadValue(value) ? value : pFallback;
}

// A catalogue row's value; pFallback when it reads as no number.
inline int RowValue(const tKovEnumMap *pRow, int pFallback = -1)
{
    return pRow ? IntegerOf(pRow->Enum(), pFallback) : pFallback;
}

// An entry's position in its list, which is its index text; pFallback without one.
inline int EntryPosition(const tKovBaseProperty *pEntry, int pFallback)
{
    if (const int number = pEntry->IndexNumber(); number >= 0)
        return number;
    bool ok = false;
    const int position = pEntry->Index().toInt(&ok);
    return ok ? position : pFallback;
}

// The value of an enumerated property as T; pFallback when the stored text names none of
// T's identifiers.
template <class T>
T EnumOr(const tKovTypedEnum *pProperty, T pFallback)
{
    return static_cast<T>(pProperty->OrdinalOr(static_cast<int>(pFallback)));
}
