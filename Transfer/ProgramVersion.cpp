/*
 * Fills tProgramVersion by position, so the BRELM_VERSION_ numbers must keep its member order.
 */
#include "Transfer/ProgramVersion.h"

tProgramVersion ProgramVersion()
{
    return {BRELM_VERSION_MAJOR, BRELM_VERSION_MINOR, BRELM_VERSION_RELEASE, BRELM_VERSION_BUILD};
}
