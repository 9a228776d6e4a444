/*
 * Writes a node's zone record and limits the ID column of the grid that shows the zones. The zone
 * list belongs to the site's file and is reached through the node, so without a node there is
 * nothing to write.
 */
#include "Site/PanelZones.h"

#include "Causes/Zones.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Site/BrelmFile.h"

QString tBrelmPanelZoneFile::ExportPrefix() const
{
    return QString::number(br_PanelZones);
}

tBrelmGlobalArray *tBrelmPanelZoneFile::GlobalArray() const
{
    const tBrelmNode *node = BrelmNode();
    const tBrelmFile *site = node ? node->BrelmFile() : nullptr;
    return site ? site->ZoneList() : nullptr;
}

void tBrelmPanelZoneFile::SetEditor(TKovGeneralGrid *pGrid)
{
    tBrelmPanelGlobalObject::SetEditor(pGrid);
    TKovGridEditor *ids = pGrid ? pGrid->Editor(1) : nullptr;
    if (ids && PgmCfg()) {
        // Both limits need column 1's editor and a configuration; without either, the column keeps
        // what the inherited call set up.
        ids->SetMinVal(1);
        ids->SetMaxVal(PgmCfg()->MaxZones());
    }
}

void tBrelmPanelZoneFile::AddSpecialLines(QStringList &pFile) const
{
    const tBrelmGlobalArray *zones = GlobalArray();
    const tBrelmNode *node = BrelmNode();
    if (!zones || !node)
        return;
    // Zone shares go out first, even when no configuration supplies system zones.
    zones->ExportShareLines(node, pFile);
    const tSkelt4PgmCfg *cfg = PgmCfg();
    const tKovEnumMapList *systemZones = cfg ? cfg->SystemZones() : nullptr;
    for (int i = 0; systemZones && i < systemZones->ItemCount(); ++i)
        if (const tKovEnumMap *entry = systemZones->GetMap(i))
            pFile.append(ExportPrefix() + QLatin1Char(',') + entry->Enum()->Value() + QLatin1Char(',') +
                         entry->EnumName()->Value());
}
