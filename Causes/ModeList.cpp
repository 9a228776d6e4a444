/*
 * Holds the panel modes, finds them by ID and node, and reports their changes to the site file. A
 * rename reaches the list through the mode's owner, while changes of count, deletions, undo and
 * redo start in the list; both routes meet in ModesChanged. The list's change handlers run the
 * base class first, so the site is told once the list is up to date.
 */
#include "Causes/ModeList.h"

#include "Definitions/PgmCfg.h"
#include "Platform/StringList.h"
#include "Site/BrelmFile.h"

const tBrelmGlobalListKind tBrelmModeList::cKind{.MinLegalAddress = 0,
                                                 .MaxLegalAddress = 3,
                                                 .ZeroBased = true,
                                                 .ExportPrefix = 81,
                                                 .ExportSharePrefix = 81,
                                                 .SelectFromListCaption = "Select Mode",
                                                 .MaxNameLength = &tSkelt4PgmCfg::MaxModeDescriptionLen,
                                                 .DefaultNameWord = "Mode",
                                                 .MissingText = "Modes not found"};

tBrelmModeList *tBrelmMode::OwnerAsModeList() const
{
    return dynamic_cast<tBrelmModeList *>(Owner());
}

void tBrelmMode::NameChanged()
{
    if (tBrelmModeList *list = OwnerAsModeList())
        list->ModesChanged();
}

tBrelmModeList::tBrelmModeList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmGlobalArray(pPropertyName, pOwner, &KovClassOf<tBrelmMode>(), cKind)
{
}

tBrelmMode *tBrelmModeList::GetMode(int i) const
{
    return dynamic_cast<tBrelmMode *>(GetGlobalObject(i));
}

// The ID alone does not settle the mode: of two modes with ID 2, each valid on a different panel,
// pNode picks the right one. If several match, the lowest index wins.
tBrelmMode *tBrelmModeList::FindMode(int pID, const tBrelmNode *pNode) const
{
    for (int i = 0; i < Count(); ++i)
        if (tBrelmMode *mode = GetMode(i); mode && mode->IDValue() == pID && mode->ValidOnPanel(pNode))
            return mode;
    return nullptr;
}

tBrelmMode *tBrelmModeList::FindMode(int pID, int pPanelAddress) const
{
    for (int i = 0; i < Count(); ++i)
        if (tBrelmMode *mode = GetMode(i);
            mode && mode->IDValue() == pID && mode->NodesWhereUsed()->UsedByNode(pPanelAddress))
            return mode;
    return nullptr;
}

void tBrelmModeList::SetList(TStringList &pStrings) const
{
    pStrings.Clear();
    for (int i = 0; i < Count(); ++i)
        pStrings.Add(GetMode(i)->Name(), GetMode(i));
}

void tBrelmModeList::ModesChanged()
{
    // A load can change names and counts many times; returning here keeps the site from being
    // notified about a half-read list.
    if (LoadingFromFile())
        return;
    if (tBrelmFile *site = BrelmFile())
        site->ModesChanged();
}

void tBrelmModeList::CountChanged()
{
    tBrelmGlobalArray::CountChanged();
    ModesChanged();
}

void tBrelmModeList::DeleteSelected()
{
    tBrelmGlobalArray::DeleteSelected();
    ModesChanged();
}

void tBrelmModeList::OnCompleteUndo()
{
    tBrelmGlobalArray::OnCompleteUndo();
    ModesChanged();
}

void tBrelmModeList::OnCompleteRedo()
{
    tBrelmGlobalArray::OnCompleteRedo();
    ModesChanged();
}

QString tBrelmModeList::SiteObjectNameOnNode(int pID, const tBrelmNode *pNode) const
{
    // An empty name means that no mode with this ID is valid on the node.
    const tBrelmMode *mode = FindMode(pID, pNode);
    return mode ? mode->Name() : QString();
}
