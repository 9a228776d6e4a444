/*
 * Keeps a node's data filters as global objects, where a panel's registration in a filter is the
 * yes or no of that filter for the panel. The constructor makes the filters from a table of names.
 * Access by index goes through FilterHolds and SetFilterHolds, where a missing filter or node
 * reads as false and is not written.
 */
#include "Causes/DataFilters.h"

#include "Lib/Controls/KovGeneralGrid.h"
#include "Site/BrelmFile.h"

namespace {

// The position ties a name to its tDataFilterIndex value, and through the constructor's loop to
// its place in the list, so table and enum must change together.
const char *const cFilterNames[df_Count] = {
    "Accept Zone Alarms From",       "Accept Device Alarms From",       "Accept Faults From",
    "Accept Disablements From",      "Accept Selections From",          "Accept Test Conditions From",
    "Accept Supervisory Actions From", "Accept Silence Action From",    "Accept Mute Action From",
    "Accept Reset From",             "Accept Investigation Acks From",  "Accept Modes From",
    "Hide Panel Name in Events from",
};

} // namespace

const tBrelmGlobalListKind tDataFilters::cKind{.MinLegalAddress = 0,
                                               .MaxLegalAddress = 255,
                                               .ZeroBased = true,
                                               .SelectFromListCaption = "Filters"};

tDataFilters::tDataFilters(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmGlobalArray(pPropertyName, pOwner, &KovClassOf<tDataFilter>(), cKind)
{
    // The filters are fixed: the document keeps their panels, not their count.
    SetClearRemovesChildren(false);
    SetSaveMax(false);
    for (const char *name : cFilterNames)
        AddObject(QString::fromLatin1(name), false);
}

tDataFilter *tDataFilters::GetDataFilter(int i) const
{
    return dynamic_cast<tDataFilter *>(GetGlobalObject(i));
}

tBrelmNode *tDataFilters::NodeAt(int pPosition) const
{
    const tBrelmFile *site = BrelmFile();
    return site ? site->NodeList()->GetNode(pPosition) : nullptr;
}

bool tDataFilters::GetRcvFilter(int k, int n) const
{
    return FilterHolds(k, NodeAt(n));
}

void tDataFilters::SetRcvFilter(int k, int n, bool pValue)
{
    SetFilterHolds(k, NodeAt(n - 1), pValue);
}

QString tDataFilters::FilterName(int pFilter) const
{
    const tDataFilter *filter = GetDataFilter(pFilter);
    return filter ? filter->Name() : QString();
}

bool tDataFilters::FilterHolds(int pFilter, const tBrelmNode *pNode) const
{
    const tDataFilter *filter = GetDataFilter(pFilter);
    return filter && pNode && filter->ValidOnPanel(pNode);
}

void tDataFilters::SetFilterHolds(int pFilter, tBrelmNode *pNode, bool pHolds)
{
    tDataFilter *filter = GetDataFilter(pFilter);
    if (!filter || !pNode)
        return;
    if (pHolds)
        filter->RegisterNode(pNode);
    else
        filter->UnregisterNode(pNode);
}

void tDataFilters::OnAddNode(int pIndex)
{
    if (tBrelmNode *node = NodeAt(pIndex))
        for (int k = 0; k < Count(); ++k)
            GetGlobalObject(k)->RegisterNode(node);
}

void tDataFilters::FitFilterRows()
{
    TKovGeneralGrid *grid = Editor();
    // The base list keeps a blank row for adding: for 13 filters it sets 15 rows, and this brings
    // them down to 14. It has to run after the base calls, because FitRows there puts the blank
    // row back. A grid of one or two rows is left alone.
    if (grid && grid->RowCount() > 2) {
        grid->SetRowCount(Count() + 1);
        grid->SetFixedRows(1);
    }
}

void tDataFilters::UpdateEditors()
{
    tBrelmGlobalArray::UpdateEditors();
    FitFilterRows();
}

void tDataFilters::CheckErrors()
{
    tBrelmGlobalArray::CheckErrors();
    FitFilterRows();
}
