/*
 * Ties each record that a site-wide list writes for a node to the slot of that list and to its
 * kind, share or configuration. ListRecordOf searches this one table, so a new record set needs
 * just a row here.
 */
#include "Site/SiteMembers.h"

namespace {

// Modes and zones have a share row alone; the other lists have both kinds. Each record may stand
// here once, since the search stops at the first match.
const tListRecord cListRecords[] = {
    {br_InputGroups, sm_InputGroups, lr_Config, false},
    {br_OutputGroups, sm_OutputGroups, lr_Config, false},
    {br_SuperGroups, sm_SuperGroupList, lr_Config, true},
    {br_InputGroupShares, sm_InputGroups, lr_Share, true},
    {br_OutputGroupShares, sm_OutputGroups, lr_Share, true},
    {br_SuperGroupShares, sm_SuperGroupList, lr_Share, true},
    {br_Sequences, sm_Sequences, lr_Config, true},
    {br_PulsePatterns, sm_PulsePatterns, lr_Config, true},
    {br_ModeShares, sm_ModeList, lr_Share, true},
    // The node's panel zone block writes it; the zone list reads it.
    {br_PanelZones, sm_ZoneList, lr_Share, true},
    {br_InputSuperGroupShares, sm_InputSuperGroupList, lr_Share, true},
    {br_SequenceShares, sm_Sequences, lr_Share, true},
    {br_PulsePatternShares, sm_PulsePatterns, lr_Share, true},
    {br_InputSuperGroups, sm_InputSuperGroupList, lr_Config, true},
    {br_GroupActionShares, sm_GroupActionList, lr_Share, true},
    {br_GroupActions, sm_GroupActionList, lr_Config, true},
};

} // namespace

const tListRecord *ListRecordOf(int pRecord)
{
    for (const tListRecord &entry : cListRecords)
        if (entry.Record == pRecord)
            return &entry;
    return nullptr;
}
