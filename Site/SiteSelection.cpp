// The site document's selection of site-wide objects through the one "Select Group" dialog.
#include "Frames/FormSelectGlobalObject.h"
#include "Definitions/PgmCfg.h"
#include "Site/BrelmFile.h"

#include <QListWidget>
#include <QTabBar>

namespace {

// The tabs the dialog may offer, in their order, and the list behind each.
struct tSelectTab {
    // Also the index into fSelectTab, where the tab number of this kind is kept while the dialog
    // is in use.
    tLoopFieldPointerTypeEnum Kind;
    const char *Text;
    tSiteMemberSlot List;
};

// The order here is the order of the tabs on screen. A kind missing from this table can never be
// offered, even if a caller asks for it in Pages.
constexpr tSelectTab cSelectTabs[] = {
    {lf_Input, "Input Groups", sm_InputGroups},
    {lf_InputSupergroup, "Input Supergroups", sm_InputSuperGroupList},
    {lf_Output, "Output Groups", sm_OutputGroups},
    {lf_OutputSuperGroup, "Output Supergroups", sm_SuperGroupList},
    {lf_Zone, "Zones", sm_ZoneList},
    {lf_Mode, "Modes", sm_ModeList},
    {lf_AccessLevel, "Access Level", sm_AccessLevels},
};

// The order in which the current object's kind is looked for.
constexpr tLoopFieldPointerTypeEnum cCurrentKindOrder[] = {lf_OutputSuperGroup, lf_InputSupergroup, lf_Output,
                                                          lf_Input,            lf_Zone,            lf_Mode,
                                                          lf_AccessLevel};

} // namespace

// The site holds its members under another interface, so the cast finds out whether the one in
// this slot can serve the dialog. The result is null for a kind without a tab, an empty slot or a
// member that is no select list.
tBrelmSelectList *tBrelmFile::SelectList(tLoopFieldPointerTypeEnum pKind) const
{
    for (const tSelectTab &tab : cSelectTabs)
        if (tab.Kind == pKind)
            return dynamic_cast<tBrelmSelectList *>(fMembers[tab.List]);
    return nullptr;
}

// The reverse of fSelectTab: from a tab number back to its kind.
tLoopFieldPointerTypeEnum tBrelmFile::SelectTabKind(int pTab) const
{
    // Kinds that are not offered hold -1, and a tab bar without tabs also reports -1. Without the
    // test for pTab >= 0 the two would match and give the first kind not offered.
    for (const tSelectTab &tab : cSelectTabs)
        if (pTab >= 0 && fSelectTab[tab.Kind] == pTab)
            return tab.Kind;
    return lf_None;
}

// All selections end here. The method sets up the shared dialog, picks the opening tab, runs it
// and reports the tab it closed on through DefaultPage. The allowed creation and the restriction
// are kept in members, because FillSelectTab needs them whenever the tab changes.
tKovBaseProperty *tBrelmFile::SelectFromPages(const QString &pCaption, bool pAllowCreate, tKovBaseProperty *CurrObject,
                                              tLoopFieldPointerTypeEnums Pages, tLoopFieldPointerTypeEnum &DefaultPage,
                                              const tSelectRestriction &pRestriction)
{
    TFormSelectGlobalObject &dialog = FormSelectGlobalObject();
    fAllowCreate = pAllowCreate;
    fRestriction = pRestriction;
    // Forgets the tab numbers of the previous run; -1 marks a kind as not offered.
    fSelectTab.fill(-1);
    // The handlers refer to this site and its lists, while the dialog is shared and stays. Its
    // destructor runs after the result is worked out, and on an exception too.
    struct tDone { // the dialog lets go of this site on every path
        tBrelmFile *site;
        TFormSelectGlobalObject &dialog;
        ~tDone()
        {
            dialog.SetOnChangeTab({});
            dialog.SetOnAddObject({});
            site->fRestriction = {};
        }
    } done{this, dialog};
    // Old handlers go first, so that emptying the tabs cannot call one.
    dialog.SetOnChangeTab({});
    dialog.SetOnAddObject({});
    dialog.ClearTabs();
    dialog.Clear();
    // A kind gets a tab if the caller asks for it and its list is there. With Pages {lf_Output,
    // lf_OutputSuperGroup} and both lists present, the output groups get tab 0, the supergroups
    // tab 1, and the rest stay at -1.
    for (const tSelectTab &tab : cSelectTabs)
        if (tBrelmSelectList *list = Pages.Contains(tab.Kind) ? SelectList(tab.Kind) : nullptr)
            fSelectTab[tab.Kind] =
                dialog.AddTab(QString::fromLatin1(tab.Text), dynamic_cast<TObject *>(list), list->MaxNameLength());

    // The opening tab is the one whose list holds the current object, else the default page, else
    // the first tab.
    int first = -1;
    // A tab number of 0 or more proves that SelectList found a list for that kind, so its result
    // needs no test here.
    if (CurrObject)
        for (tLoopFieldPointerTypeEnum kind : cCurrentKindOrder)
            if (fSelectTab[kind] >= 0 && SelectList(kind)->HoldsObject(CurrObject)) {
                first = fSelectTab[kind];
                break;
            }
    // The range test protects the array index, as callers may pass a kind outside it. A default
    // page that is not offered yields -1 and falls through to the first tab.
    if (first < 0 && DefaultPage >= 0 && DefaultPage < int(fSelectTab.size()))
        first = fSelectTab[DefaultPage];
    if (first < 0 && dialog.TabControlObjects()->count() > 0)
        first = 0;
    // Set once all tabs are in, so that adding them fills nothing, and before SetTab, so that the
    // opening tab can be filled.
    dialog.SetOnChangeTab([this](int pTab, TObject *) { FillSelectTab(pTab); });
    if (first >= 0)
        dialog.SetTab(first);

    TObject *chosen = dialog.Execute(CurrObject, pCaption);
    // The tab is read back even when nothing was chosen, so DefaultPage can change on a cancelled
    // dialog. Without a tab it keeps its value.
    if (const tLoopFieldPointerTypeEnum shown = SelectTabKind(dialog.TabControlObjects()->currentIndex());
        shown != lf_None)
        DefaultPage = shown;
    return dynamic_cast<tKovBaseProperty *>(chosen);
}

// Adds the entries of the tab's list under the current restriction and sets whether new objects
// may be made there.
void tBrelmFile::FillSelectTab(int pTab)
{
    TFormSelectGlobalObject &dialog = FormSelectGlobalObject();
    const tLoopFieldPointerTypeEnum kind = SelectTabKind(pTab);
    tBrelmSelectList *list = SelectList(kind);
    // Covers lf_None as well, which SelectTabKind gives for an unknown tab and which has no list.
    if (!list)
        return;
    TStringList entries;
    // A given node wins over the range text. The "<New>" entry is left out in both cases, since
    // creation goes through the add handler.
    if (fRestriction.Panel)
        list->BuildList(entries, false, fRestriction.Panel, nullptr);
    else
        list->BuildList(entries, false, fRestriction.Panels, nullptr);
    for (int i = 0; i < entries.Count(); ++i)
        dialog.AddObject(entries.Strings(i), entries.Objects(i));
    // Under a node restriction the list itself decides; under a range every kind but access levels
    // may grow. Neither counts unless the caller allowed creation.
    const bool canAdd =
        fAllowCreate && (fRestriction.Panel ? list->UserCanAddObjects() : kind != lf_AccessLevel);
    // The handler is bound to this tab's list, so it must be replaced or emptied on each change of
    // tab, or a new object would land in the list of the tab before.
    if (canAdd)
        dialog.SetOnAddObject(
            [list](const QString &pNewName, TObject *&pNewObject) { return list->AddNewObject(pNewName, pNewObject); });
    else
        dialog.SetOnAddObject({});
}

tKovBaseProperty *tBrelmFile::SelectFromList(const QString &pCaption, bool pAllowCreate, tKovBaseProperty *CurrObject,
                                             tLoopFieldPointerTypeEnums Pages, tLoopFieldPointerTypeEnum &DefaultPage,
                                             const QString &RestrictToPanels)
{
    return SelectFromPages(pCaption, pAllowCreate, CurrObject, Pages, DefaultPage, {RestrictToPanels, nullptr});
}

tKovBaseProperty *tBrelmFile::SelectFromList(const QString &pCaption, bool pAllowCreate, tKovBaseProperty *CurrObject,
                                             tLoopFieldPointerTypeEnums Pages, tLoopFieldPointerTypeEnum &DefaultPage,
                                             tBrelmNode *RestrictToPanel)
{
    return SelectFromPages(pCaption, pAllowCreate, CurrObject, Pages, DefaultPage, {QString(), RestrictToPanel});
}

tKovBaseProperty *tBrelmFile::SelectFromAnyPanel(const QString &pCaption, bool pAllowCreate,
                                                 tKovBaseProperty *CurrObject, tLoopFieldPointerTypeEnums Pages,
                                                 tLoopFieldPointerTypeEnum &DefaultPage)
{
    // The range runs from 1 to the configured maximum: 32 panels give "1-32". Without a program
    // configuration it is "1-0".
    const int panels = PgmCfg() ? PgmCfg()->MaxPanelsInSystem() : 0;
    return SelectFromList(pCaption, pAllowCreate, CurrObject, Pages, DefaultPage,
                          QStringLiteral("1-") + QString::number(panels));
}

// Takes pPage by value: the tab the dialog closed on is written to this copy and dropped, so
// callers open on the same page each time unless the current object leads elsewhere.
tKovBaseProperty *tBrelmFile::SelectOfKind(const char *pCaption, tLoopFieldPointerTypeEnum pPage,
                                           tLoopFieldPointerTypeEnums pPages, bool pAllowCreate,
                                           tKovBaseProperty *CurrObject, const tSelectRestriction &pRestriction)
{
    const QString caption = QString::fromLatin1(pCaption);
    if (pRestriction.Panel)
        return SelectFromList(caption, pAllowCreate, CurrObject, pPages, pPage, pRestriction.Panel);
    return SelectFromList(caption, pAllowCreate, CurrObject, pPages, pPage, pRestriction.Panels);
}

tKovBaseProperty *tBrelmFile::SelectAccessLevelFromList(bool pAllowCreate, tKovBaseProperty *CurrObject,
                                                        const QString &RestrictToPanels)
{
    return SelectOfKind("Select Access Level", lf_AccessLevel, {lf_AccessLevel}, pAllowCreate, CurrObject,
                        {RestrictToPanels, nullptr});
}

tKovBaseProperty *tBrelmFile::SelectAccessLevelFromList(bool pAllowCreate, tKovBaseProperty *CurrObject,
                                                        tBrelmNode *RestrictToPanel)
{
    return SelectOfKind("Select Access Level", lf_AccessLevel, {lf_AccessLevel}, pAllowCreate, CurrObject,
                        {QString(), RestrictToPanel});
}

tKovBaseProperty *tBrelmFile::SelectInputFromList(bool pAllowCreate, tKovBaseProperty *CurrObject,
                                                  const QString &RestrictToPanels)
{
    return SelectOfKind("Select Input", lf_Input, {lf_Input, lf_InputSupergroup}, pAllowCreate, CurrObject,
                        {RestrictToPanels, nullptr});
}

tKovBaseProperty *tBrelmFile::SelectInputFromList(bool pAllowCreate, tKovBaseProperty *CurrObject,
                                                  tBrelmNode *RestrictToPanel)
{
    return SelectOfKind("Select Input", lf_Input, {lf_Input, lf_InputSupergroup}, pAllowCreate, CurrObject,
                        {QString(), RestrictToPanel});
}

tKovBaseProperty *tBrelmFile::SelectOutputFromList(bool pAllowCreate, tKovBaseProperty *CurrObject,
                                                   const QString &RestrictToPanels)
{
    return SelectOfKind("Select Output", lf_Output, {lf_Output, lf_OutputSuperGroup}, pAllowCreate, CurrObject,
                        {RestrictToPanels, nullptr});
}

tKovBaseProperty *tBrelmFile::SelectOutputFromList(bool pAllowCreate, tKovBaseProperty *CurrObject,
                                                   tBrelmNode *RestrictToPanel)
{
    return SelectOfKind("Select Output", lf_Output, {lf_Output, lf_OutputSuperGroup}, pAllowCreate, CurrObject,
                        {QString(), RestrictToPanel});
}

// pObject goes in as the current object and comes out as the chosen one, null when none was
// chosen. In that case pName keeps its old text.
tKovBaseProperty *tBrelmFile::SelectFromListWithName(const QString &pCaption, QString &pName,
                                                     tLoopFieldPointerTypeEnum &DefaultPage,
                                                     tLoopFieldPointerTypeEnums Pages, tKovBaseProperty *&pObject)
{
    pObject = SelectFromAnyPanel(pCaption, false, pObject, Pages, DefaultPage);
    if (pObject) {
        // The text is read from the dialog's list box after it has closed, so it must happen
        // before the dialog is used again. It gives the name as listed.
        const TFormSelectGlobalObject &dialog = FormSelectGlobalObject();
        if (const int entry = dialog.FindObjectIndex(pObject); entry >= 0)
            pName = dialog.ListBoxIG()->item(entry)->text();
    }
    return pObject;
}
