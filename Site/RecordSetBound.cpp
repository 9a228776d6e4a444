#include "Site/RecordSetBound.h"

#include "Causes/AccessLevels.h"
#include "Causes/GroupActions.h"
#include "Causes/Groups.h"
#include "Causes/ModeList.h"
#include "Causes/PulsePatterns.h"
#include "Causes/Sequences.h"
#include "Causes/Supergroups.h"
#include "Causes/Zones.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Property/RangeList.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace {

// The opening and the closing line of a set.
constexpr qint64 cFrameLines = 2;
// Record 2 gives every device on a System or normal loop one line per sub-device place.
constexpr qint64 cNameLinesPerDevice = 5;
// A whole branch of the tree: block, input object, state, mode set, action, output object.
constexpr qint64 cBranchLines = 6;
// A tree holds at most this many blocks: a new sibling takes the lowest free index up to it.
constexpr qint64 cMostTreeBlocks = 9999;

qint64 LegalIDs(const tBrelmGlobalListKind &pKind, const tSkelt4PgmCfg &pCfg)
{
    int upper = pKind.MaxLegalFromDefinitions ? (pCfg.*pKind.MaxLegalFromDefinitions)() : pKind.MaxLegalAddress;
    if (upper <= 0)
        upper = tRVXList::MaxMember;
    return std::max<qint64>(qint64(upper) - std::max(pKind.MinLegalAddress, 0) + 1, 0);
}

qint64 MostSubDevices(const tProtocol &pProtocol)
{
    qint64 most = 0;
    const tDeviceList *types = pProtocol.DeviceList();
    for (int d = 0; d < types->DeviceCount(); ++d) {
        const tSubDeviceList *entries = types->GetDevice(d)->SubDevices();
        most = std::max<qint64>({most, entries->SubDeviceCount(), entries->ActualSubdeviceCount()});
    }
    return most;
}

qint64 LoopSetLines(const tSkelt4PgmCfg &pCfg)
{
    const tProtocolList *protocols = pCfg.ProtocolList();
    if (!protocols)
        return cFrameLines;
    const tProtocol *system = protocols->GetLoopProtocol(pCfg.SystemDevicesLoopProtocol());
    const tProtocol *aBus = protocols->GetLoopProtocol(pCfg.ABusDevicesLoopProtocol());
    qint64 normalDevices = 0, allDevices = 0, allSubDevices = 0;
    for (int p = 0; p < protocols->ProtocolCount(); ++p) {
        const tProtocol *protocol = protocols->GetProtocol(p);
        allDevices = std::max<qint64>(allDevices, protocol->MaxDevicesOnLoop());
        allSubDevices = std::max(allSubDevices, MostSubDevices(*protocol));
        if (protocol != system && protocol != aBus)
            normalDevices = std::max<qint64>(normalDevices, protocol->MaxDevicesOnLoop());
    }
    // A loop whose protocol the definitions do not name is taken at the most any allows.
    const qint64 systemDevices = system ? system->MaxDevicesOnLoop() : allDevices;
    const qint64 aBusDevices = aBus ? aBus->MaxDevicesOnLoop() : allDevices;
    const qint64 aBusLines = 1 + (aBus ? MostSubDevices(*aBus) : allSubDevices);
    const qint64 normalLoops = std::max(pCfg.MaxLoopsPerPanel(), 0);
    return cFrameLines + (normalLoops * normalDevices + systemDevices) * cNameLinesPerDevice +
           aBusDevices * std::max(cNameLinesPerDevice, aBusLines);
}

} // namespace

int LargestNodeRecordSet(const tSkelt4PgmCfg &pCfg)
{
    qint64 largest = LoopSetLines(pCfg);

    // The lists whose objects have sets of their own, one line an object.
    for (const tBrelmGlobalListKind *kind :
         {&tBrelmZoneList::cKind, &tBrelmModeList::cKind, &tAccessLevelList::cKind, &tGroupActionList::cKind,
          &tInputGroups::cKind, &tOutputGroups::cKind, &tBrelmSuperGroupList::cKind, &tInputSuperGroupList::cKind,
          &tSequenceList::cKind, &tPulsePatternList::cKind})
        largest = std::max(largest, cFrameLines + LegalIDs(*kind, pCfg));
    const qint64 systemZones = pCfg.SystemZones() ? pCfg.SystemZones()->ItemCount() : 0;
    largest = std::max(largest, cFrameLines + LegalIDs(tBrelmZoneList::cKind, pCfg) + systemZones);
    largest = std::max(largest, cFrameLines + pCfg.MaxPanelsInSystem());

    // Everything an output object can name.
    qint64 outputs = 0;
    for (const tBrelmGlobalListKind *kind :
         {&tBrelmZoneList::cKind, &tInputGroups::cKind, &tInputSuperGroupList::cKind, &tOutputGroups::cKind,
          &tBrelmSuperGroupList::cKind, &tBrelmModeList::cKind, &tAccessLevelList::cKind})
        outputs += LegalIDs(*kind, pCfg);
    // The tree names an object in as many branches as it likes, so the definitions bound it
    // only through its blocks: a whole branch for each block the tree can hold, or for each
    // object an output can name, whichever is more.
    largest = std::max(largest, cFrameLines + cBranchLines * std::max(outputs, cMostTreeBlocks));

    return int(std::min<qint64>(largest, std::numeric_limits<int>::max()));
}
