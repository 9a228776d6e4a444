#pragma once
// The node's panel zone record (100): the zones valid on the node, each as its share line
// with the sharing nodes named by their positions in the node list from 1, then the
// definition document's system zones. The zone list reads the record back as its share
// record; this block only writes it and shows the zones in the node's grid.
#include "Site/PanelGlobalObject.h"

class tBrelmPanelZoneFile : public tBrelmPanelGlobalObject {
public:
    using tBrelmPanelGlobalObject::tBrelmPanelGlobalObject;

    QString ExportPrefix() const override;
    // The site's zone list.
    tBrelmGlobalArray *GlobalArray() const override;
    // The grid's ID column takes the zones' legal IDs.
    void SetEditor(TKovGeneralGrid *pGrid) override;
    // The zone lines and the system-zone lines ("100", the zone's number, its name unquoted).
    void AddSpecialLines(QStringList &pFile) const override;
};
