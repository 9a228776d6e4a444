/*
 * Fills the fixed list of access levels and keeps its levels registered on the site's nodes. Clear
 * rebuilds the list from cLevels, and both node notifications end in OnAddNode.
 */
#include "Causes/AccessLevels.h"

#include "Site/BrelmFile.h"

const tBrelmGlobalListKind tAccessLevelList::cKind{.MinLegalAddress = 0,
                                                   .MaxLegalAddress = 3,
                                                   .SelectFromListCaption = "Select Access Level",
                                                   .UserCanAddObjects = false};

tAccessLevelList *tAccessLevel::OwnerAsAccessLevelList() const
{
    return dynamic_cast<tAccessLevelList *>(Owner());
}

tAccessLevelList::tAccessLevelList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmGlobalArray(pPropertyName, pOwner, &KovClassOf<tAccessLevel>(), cKind)
{
    SetSaveWithFile(false);
}

tAccessLevel *tAccessLevelList::GetAccessLevel(int i) const
{
    return dynamic_cast<tAccessLevel *>(GetGlobalObject(i));
}

// The ID is set after AddObject, so the stored numbers are 0, 2 and 3 whatever the list gave; the
// third level is named "Access Level 3".
void tAccessLevelList::Clear()
{
    tBrelmGlobalArray::Clear();
    SetSaveWithFile(false);
    for (int id : cLevels) {
        tBrelmGlobalObject *level = GetGlobalObject(AddObject(QString(), true));
        level->ID()->SetValueAsInt(id);
        level->SetName(TranslateText(QStringLiteral("Access Level")) + QLatin1Char(' ') + QString::number(id));
    }
}

// The node passed in is not used: each level registers on all nodes, which is why SiteNodeAdded
// can pass nullptr.
void tAccessLevelList::OnAddNode(tBrelmNode *)
{
    // A document read makes its nodes in one go and tells of the last one only.
    for (int i = 0; i < Count(); ++i)
        GetGlobalObject(i)->RegisterAllNodes();
}

void tAccessLevelList::SiteNodeAdded(int)
{
    OnAddNode(nullptr);
}
