// Range texts ("1-5,8,10-12"): any text is read or refused with its message; a list that was
// read gives a text that reads back to the same list.
#include "fuzz/FuzzTarget.h"

#include "Lib/Property/RangeList.h"

#include <cstdlib>

BRELM_FUZZ_TARGET(RangeText)
{
    const QString text = Fuzz::InputText(pData, pSize);
    tRVXList list;
    try {
        InRangeList(text, int(pSize % 10001));
        list = tRVXList::FromText(text);
    } catch (const ERVXListError &) {
        return 0;
    }
    if (tRVXList::FromText(list.Text()) != list)
        std::abort();
    return 0;
}
