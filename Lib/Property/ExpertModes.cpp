/*
 * Holds the expert option word, which is zero until set.
 */
#include "Lib/Property/ExpertModes.h"

namespace {
quint16 gExpertModes = 0;
}

quint16 ExpertModes()
{
    return gExpertModes;
}

void SetExpertModes(quint16 pModes)
{
    gExpertModes = pModes;
}
