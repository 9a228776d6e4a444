#pragma once
// Supergroups: groups of groups, and of other supergroups, under one number. Output
// supergroups gather output groups and output supergroups (records 16 and 19); input
// supergroups gather input groups and input supergroups (records 154 and 151). Their
// numbers in panel records carry the offset 640. Children never form a cycle: a
// supergroup is refused as a child when it is the parent or contains the parent, and
// every walk through the children keeps the supergroups it has visited.
#include "Causes/Groups.h"

#include <unordered_set>

// The children of a supergroup and the operations on them that both kinds share.
class tSupergroupMembers {
public:
    virtual ~tSupergroupMembers() = default;

    virtual tGroupPointerList *GroupChildren() const = 0;
    virtual tGroupPointerList *SupergroupChildren() const = 0;
    // The site's lists of the kind's groups and supergroups (nullptr outside a site).
    virtual tBrelmGlobalArray *GroupList() const = 0;
    virtual tBrelmGlobalArray *SupergroupList() const = 0;
    virtual tBrelmGlobalObject *Self() = 0;
    const tBrelmGlobalObject *Self() const { return const_cast<tSupergroupMembers *>(this)->Self(); }

    // Whether pSupergroup may become a child: not this supergroup, nor one that contains it.
    bool CanAddSupergroup(const tBrelmGlobalObject *pSupergroup) const;
    // pSupergroup is this one or lies, at any depth, among its child supergroups.
    bool ContainsSupergroup(const tBrelmGlobalObject *pSupergroup) const;
    // pObject is a group child here or, at any depth, of a child supergroup.
    bool ContainsObject(const tBrelmGlobalObject *pObject) const;
    // Adds pSupergroup unless that would make a cycle; false when refused.
    bool AddSupergroup(tBrelmGlobalObject *pSupergroup);

    // Every group, and every supergroup that can be added, of the site becomes a child
    // (none twice).
    void AddAllGroups();
    void AddAllSupergroups();
    void ClearAllGroups();
    void ClearAllSupergroups();

protected:
    // The record line: prefix, number, the groups' numbers, then the supergroups' numbers.
    QString ConfigLine(const QString &pPrefix) const;
    // Numbers up to 640 name groups, larger ones supergroups; the import only adds.
    void ImportChildren(const tInfiniteStringList &pList, int pLine, const tBrelmNode *pNode, tErrorList *pErrors,
                        TObject *pErrorObject);

private:
    static bool Reaches(const tSupergroupMembers *pFrom, const tBrelmGlobalObject *pTarget,
                        std::unordered_set<const tSupergroupMembers *> &pVisited);
    static bool HoldsObject(const tSupergroupMembers *pFrom, const tBrelmGlobalObject *pObject,
                            std::unordered_set<const tSupergroupMembers *> &pVisited);
};

class tBrelmSuperGroup : public tOutputGroup, public tSupergroupMembers {
public:
    tBrelmSuperGroup(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tBrelmSuperGroup(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tGroupPointerList *GroupChildren() const override { return fGroupChildren; }
    tGroupPointerList *SupergroupChildren() const override { return fSuperGroupChildren; }
    tBrelmGlobalArray *GroupList() const override;
    tBrelmGlobalArray *SupergroupList() const override;
    tBrelmGlobalObject *Self() override { return this; }

    void ExportConfigFile(const tBrelmNode *pPanel, QStringList &pStrings) const override;
    void ImportFile(const QStringList &pFile, int &pIndex, tBrelmNode *pNode, const tInfiniteStringList &pList,
                    tErrorList *pErrors, TObject *pErrorObject) override;

private:
    void Setup();

    tOutputGroupPointerList *fGroupChildren = nullptr;
    tSuperGroupPointerList *fSuperGroupChildren = nullptr;
};

class tBaseSupergroup : public tGroup, public tSupergroupMembers {
public:
    using tGroup::tGroup;
    tBrelmGlobalObject *Self() override { return this; }
};

class tInputSuperGroup : public tBaseSupergroup {
public:
    tInputSuperGroup(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tInputSuperGroup(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tGroupPointerList *GroupChildren() const override { return fGroupChildren; }
    tGroupPointerList *SupergroupChildren() const override { return fSuperGroupChildren; }
    tBrelmGlobalArray *GroupList() const override;
    tBrelmGlobalArray *SupergroupList() const override;

    void ExportConfigFile(const tBrelmNode *pPanel, QStringList &pStrings) const override;
    void ImportFile(const QStringList &pFile, int &pIndex, tBrelmNode *pNode, const tInfiniteStringList &pList,
                    tErrorList *pErrors, TObject *pErrorObject) override;

private:
    void Setup();

    tInputGroupPointerList *fGroupChildren = nullptr;
    tInputSuperGroupPointerList *fSuperGroupChildren = nullptr;
};

class tBrelmSuperGroupList : public tOutputGroups {
public:
    static const tBrelmGlobalListKind cKind;
    tBrelmSuperGroupList(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tBrelmSuperGroupList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    tBrelmSuperGroup *GetSuperGroup(int i) const;
};

class tBaseSuperGroupList : public tGroups {
public:
    using tGroups::tGroups;
    tBaseSupergroup *GetSupergroup(int i) const;
};

class tInputSuperGroupList : public tBaseSuperGroupList {
public:
    static const tBrelmGlobalListKind cKind;
    tInputSuperGroupList(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tInputSuperGroupList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    tInputSuperGroup *GetInputSuperGroup(int i) const;
};
