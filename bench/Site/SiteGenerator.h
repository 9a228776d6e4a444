#pragma once
// The largest site the definition document allows, and fractions of it, built through the
// site model as a user's edits would build it: 64 nodes, the even addresses eight-loop
// panels and the odd ones four-loop panels, every normal loop full of named devices whose
// fields name zones and groups, every A-Bus loop full, each site-wide list filled in
// proportion to the nodes, and a cause-and-effect block per input group.
#include "Site/BrelmFile.h"

#include <QStringList>

namespace SiteGenerator {

// The nodes of the largest site.
constexpr int cLargestNodes = 64;

// Builds a site of pNodes nodes (1 to 64) into the empty site pSite; the site-wide lists are
// filled to pNodes / 64 of their legal size (at least one object each).
void Build(tBrelmFile *pSite, int pNodes);

// Every record set that a node's send carries, for every node, in the send order (the
// site's clock fixed, so that two exports of one site are the same lines).
QStringList ExportAll(tBrelmFile *pSite);
// The same lines, each node's sets written on their own, as a send of one node writes them.
QStringList ExportNodeByNode(tBrelmFile *pSite);

// The share sets of a site whose panels were programmed one by one: each of pPanels panels
// (addresses 1 on) holds its own output group of every ID from 1 to pIDs, valid on that panel
// alone, so that every ID repeats on every panel.
QStringList PerPanelShares(int pPanels, int pIDs);

} // namespace SiteGenerator
