#include "Causes/Supergroups.h"

#include "Definitions/PgmCfg.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/BrelmFile.h"
#include "Site/RecordLines.h"

namespace {

// Supergroup numbers in panel records lie above this.
constexpr int cSupergroupOffset = 640;

tBrelmGlobalArray *SiteList(const tBrelmGlobalObject *pObject, tSiteMemberSlot pSlot)
{
    const tBrelmFile *site = pObject->BrelmFile();
    return site ? dynamic_cast<tBrelmGlobalArray *>(site->Member(pSlot)) : nullptr;
}

const tSupergroupMembers *MembersOf(const tBrelmGlobalObject *pObject)
{
    return dynamic_cast<const tSupergroupMembers *>(pObject);
}

} // namespace

// ---------------------------------------------------------------------------------
// tSupergroupMembers

bool tSupergroupMembers::Reaches(const tSupergroupMembers *pFrom, const tBrelmGlobalObject *pTarget,
                                 std::unordered_set<const tSupergroupMembers *> &pVisited)
{
    if (!pFrom || !pVisited.insert(pFrom).second)
        return false;
    if (pFrom->Self() == pTarget)
        return true;
    const tGroupPointerList *children = pFrom->SupergroupChildren();
    for (int i = 0; i < children->Count(); ++i)
        if (Reaches(MembersOf(children->GetGroup<tBrelmGlobalObject>(i)), pTarget, pVisited))
            return true;
    return false;
}

bool tSupergroupMembers::HoldsObject(const tSupergroupMembers *pFrom, const tBrelmGlobalObject *pObject,
                                     std::unordered_set<const tSupergroupMembers *> &pVisited)
{
    if (!pFrom || !pVisited.insert(pFrom).second)
        return false;
    if (pFrom->GroupChildren()->HasGroup(pObject))
        return true;
    const tGroupPointerList *children = pFrom->SupergroupChildren();
    for (int i = 0; i < children->Count(); ++i)
        if (HoldsObject(MembersOf(children->GetGroup<tBrelmGlobalObject>(i)), pObject, pVisited))
            return true;
    return false;
}

bool tSupergroupMembers::ContainsSupergroup(const tBrelmGlobalObject *pSupergroup) const
{
    std::unordered_set<const tSupergroupMembers *> visited;
    return Reaches(this, pSupergroup, visited);
}

bool tSupergroupMembers::ContainsObject(const tBrelmGlobalObject *pObject) const
{
    std::unordered_set<const tSupergroupMembers *> visited;
    return HoldsObject(this, pObject, visited);
}

bool tSupergroupMembers::CanAddSupergroup(const tBrelmGlobalObject *pSupergroup) const
{
    const tSupergroupMembers *candidate = MembersOf(pSupergroup);
    return candidate && pSupergroup != Self() && !candidate->ContainsSupergroup(Self());
}

bool tSupergroupMembers::AddSupergroup(tBrelmGlobalObject *pSupergroup)
{
    if (!CanAddSupergroup(pSupergroup))
        return false;
    SupergroupChildren()->AddGroup(pSupergroup);
    return true;
}

void tSupergroupMembers::AddAllGroups()
{
    const tBrelmGlobalArray *groups = GroupList();
    const tUndoGroup step(SiteUndoStep(Self()));
    for (int i = 0; groups && i < groups->Count(); ++i)
        GroupChildren()->AddGroup(groups->GetGlobalObject(i));
}

void tSupergroupMembers::AddAllSupergroups()
{
    const tBrelmGlobalArray *supergroups = SupergroupList();
    const tUndoGroup step(SiteUndoStep(Self()));
    for (int i = 0; supergroups && i < supergroups->Count(); ++i)
        AddSupergroup(supergroups->GetGlobalObject(i));
}

void tSupergroupMembers::ClearAllGroups()
{
    const tUndoGroup step(SiteUndoStep(Self()));
    GroupChildren()->SetMax(-1);
}

void tSupergroupMembers::ClearAllSupergroups()
{
    const tUndoGroup step(SiteUndoStep(Self()));
    SupergroupChildren()->SetMax(-1);
}

QString tSupergroupMembers::ConfigLine(const QString &pPrefix) const
{
    QString line = pPrefix + QLatin1Char(',') + QString::number(Self()->IDValue() + cSupergroupOffset);
    for (const tGroupPointerList *children : {GroupChildren(), SupergroupChildren()})
        for (int i = 0; i < children->Count(); ++i)
            if (const tBrelmGlobalObject *child = children->GetGroup<tBrelmGlobalObject>(i))
                line += QLatin1Char(',') + QString::number(child->IDValue() + child->ClassIDOffset());
    return line;
}

void tSupergroupMembers::ImportChildren(const tInfiniteStringList &pList, int pLine, const tBrelmNode *pNode,
                                        tErrorList *pErrors, TObject *pErrorObject)
{
    for (int field = 2; field < pList.Count(); ++field) {
        const QString text = pList.Strings(field);
        if (text.isEmpty())
            continue;
        bool ok = false;
        const int number = text.toInt(&ok);
        if (!ok) {
            if (pErrors)
                pErrors->Add(es_Error, pLine, field, TranslateText(QStringLiteral("Syntax Error")), pErrorObject);
            continue;
        }
        if (number <= 0)
            continue;
        const bool supergroup = number > cSupergroupOffset;
        const tBrelmGlobalArray *list = supergroup ? SupergroupList() : GroupList();
        tBrelmGlobalObject *child =
            list ? list->ObjectWithIDOn(supergroup ? number - cSupergroupOffset : number, pNode) : nullptr;
        if (!child) {
            if (pErrors)
                pErrors->Add(es_Error, pLine, field, TranslateText(QStringLiteral("Item not found")), pErrorObject);
        } else if (supergroup) {
            AddSupergroup(child); // a child that would make a cycle is passed over
        } else {
            GroupChildren()->AddGroup(child);
        }
    }
}

// ---------------------------------------------------------------------------------
// tBrelmSuperGroup

tBrelmSuperGroup::tBrelmSuperGroup(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tOutputGroup(pPropertyName, pOwner)
{
    Setup();
}

tBrelmSuperGroup::tBrelmSuperGroup(const QString &pPropertyName, const QString &pIndex,
                                   tKovCompoundProperty *pOwner)
    : tOutputGroup(pPropertyName, pIndex, pOwner)
{
    Setup();
}

void tBrelmSuperGroup::Setup()
{
    fGroupChildren = NewChild<tOutputGroupPointerList>(QStringLiteral("Group Children"), this);
    fSuperGroupChildren = NewChild<tSuperGroupPointerList>(QStringLiteral("Supergroup Children"), this);
}

tBrelmGlobalArray *tBrelmSuperGroup::GroupList() const
{
    return SiteList(this, sm_OutputGroups);
}

tBrelmGlobalArray *tBrelmSuperGroup::SupergroupList() const
{
    return SiteList(this, sm_SuperGroupList);
}

void tBrelmSuperGroup::ExportConfigFile(const tBrelmNode *, QStringList &pStrings) const
{
    pStrings.append(ConfigLine(QString::number(br_SuperGroups)));
}

void tBrelmSuperGroup::ImportFile(const QStringList &, int &pIndex, tBrelmNode *pNode,
                                  const tInfiniteStringList &pList, tErrorList *pErrors, TObject *pErrorObject)
{
    ImportChildren(pList, pIndex, pNode, pErrors, pErrorObject);
}

// ---------------------------------------------------------------------------------
// tInputSuperGroup

tInputSuperGroup::tInputSuperGroup(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBaseSupergroup(pPropertyName, pOwner)
{
    Setup();
}

tInputSuperGroup::tInputSuperGroup(const QString &pPropertyName, const QString &pIndex,
                                   tKovCompoundProperty *pOwner)
    : tBaseSupergroup(pPropertyName, pIndex, pOwner)
{
    Setup();
}

void tInputSuperGroup::Setup()
{
    fGroupChildren = NewChild<tInputGroupPointerList>(QStringLiteral("Group Children"), this);
    fSuperGroupChildren = NewChild<tInputSuperGroupPointerList>(QStringLiteral("Supergroup Children"), this);
}

tBrelmGlobalArray *tInputSuperGroup::GroupList() const
{
    return SiteList(this, sm_InputGroups);
}

tBrelmGlobalArray *tInputSuperGroup::SupergroupList() const
{
    return SiteList(this, sm_InputSuperGroupList);
}

void tInputSuperGroup::ExportConfigFile(const tBrelmNode *, QStringList &pStrings) const
{
    pStrings.append(ConfigLine(QString::number(br_InputSuperGroups)));
}

void tInputSuperGroup::ImportFile(const QStringList &, int &pIndex, tBrelmNode *pNode,
                                  const tInfiniteStringList &pList, tErrorList *pErrors, TObject *pErrorObject)
{
    ImportChildren(pList, pIndex, pNode, pErrors, pErrorObject);
}

// ---------------------------------------------------------------------------------
// The lists

const tBrelmGlobalListKind tBrelmSuperGroupList::cKind{.MinLegalAddress = 1,
                                                       .MaxLegalAddress = 32,
                                                       .ExportPrefix = br_SuperGroups,
                                                       .ExportSharePrefix = br_SuperGroupShares,
                                                       .ClassIDOffset = cSupergroupOffset,
                                                       .SelectFromListCaption = "Select Output Supergroup",
                                                       .MaxNameLength = &tSkelt4PgmCfg::MaxGroupDescriptionLen,
                                                       .DefaultNameWord = "Supergroup"};

tBrelmSuperGroupList::tBrelmSuperGroupList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tOutputGroups(pPropertyName, pOwner, &KovClassOf<tBrelmSuperGroup>(), cKind)
{
}

tBrelmSuperGroupList::tBrelmSuperGroupList(const QString &pPropertyName, const QString &pIndex,
                                           tKovCompoundProperty *pOwner)
    : tOutputGroups(pPropertyName, pIndex, pOwner, &KovClassOf<tBrelmSuperGroup>(), cKind)
{
}

tBrelmSuperGroup *tBrelmSuperGroupList::GetSuperGroup(int i) const
{
    return dynamic_cast<tBrelmSuperGroup *>(GetItem(i));
}

tBaseSupergroup *tBaseSuperGroupList::GetSupergroup(int i) const
{
    return dynamic_cast<tBaseSupergroup *>(GetItem(i));
}

const tBrelmGlobalListKind tInputSuperGroupList::cKind{.MinLegalAddress = 1,
                                                       .MaxLegalAddress = 255,
                                                       .ExportPrefix = br_InputSuperGroups,
                                                       .ExportSharePrefix = br_InputSuperGroupShares,
                                                       .ClassIDOffset = cSupergroupOffset,
                                                       .SelectFromListCaption = "Select Input Supergroups",
                                                       .MaxNameLength = &tSkelt4PgmCfg::MaxGroupDescriptionLen};

tInputSuperGroupList::tInputSuperGroupList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBaseSuperGroupList(pPropertyName, pOwner, &KovClassOf<tInputSuperGroup>(), cKind)
{
}

tInputSuperGroupList::tInputSuperGroupList(const QString &pPropertyName, const QString &pIndex,
                                           tKovCompoundProperty *pOwner)
    : tBaseSuperGroupList(pPropertyName, pIndex, pOwner, &KovClassOf<tInputSuperGroup>(), cKind)
{
}

tInputSuperGroup *tInputSuperGroupList::GetInputSuperGroup(int i) const
{
    return dynamic_cast<tInputSuperGroup *>(GetItem(i));
}
