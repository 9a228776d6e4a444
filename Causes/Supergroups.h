#pragma once
// Supergroups: groups of groups, and of other supergroups, under one number. Output
// supergroups gather output groups and output supergroups (records 16 and 19); input
// supergroups gather input groups and input supergroups (records 154 and 151). Their
// numbers in panel records carry the offset 640. Children never form a cycle: a
// supergroup is refused as a child when it is the parent or contains the parent, and
// every walk through the children keeps the supergroups it has visited.
#include "Causes/GlobalObjectPointer.h"
#include "Causes/Groups.h"
#include "Platform/DrawGrid.h"
#include "Platform/EventLink.h"

#include <QPointer>
#include <functional>
#include <unordered_set>
#include <vector>

class TFrameSupergroupEditor;
class TKovGeneralGrid;

// The children of a supergroup and the operations on them that both kinds share. A
// reference among them (or anywhere in the supergroup) refuses its target's deletion with
// "Object in Supergroup".
class tSupergroupMembers : public tBrelmReferenceHolder {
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
    // (none twice). Each is one undo step and shows the children grids again.
    void AddAllGroups();
    void AddAllSupergroups();
    void ClearAllGroups();
    void ClearAllSupergroups();

    bool ReferenceAllowsDeletion(QString &pReason) const override;

    // --- the children grids of the editor frame (not owned)
    TKovGeneralGrid *GroupChildrenEditor() const { return fGroupChildrenEditor; }
    TKovGeneralGrid *SuperGroupChildrenEditor() const { return fSuperGroupChildrenEditor; }
    // Binds both grids (nullptr lets go) and fills them.
    void SetChildrenEditors(TKovGeneralGrid *pGroups, TKovGeneralGrid *pSupergroups);
    // One row per group (supergroup) of the site from row 1, an empty row when there is
    // none: the name with its list's duplicate mark, and "1" for a child, "0" for none,
    // "3" for a supergroup that cannot be added (this one, or one that contains it).
    void ShowEditors();
    // A click in a grid: on column 1, "1" removes the row's child and "0" adds it (one undo
    // step each); "3" does nothing.
    void GroupChildrenSelectCell(int pCol, int pRow);
    void SupergroupChildrenSelectCell(int pCol, int pRow);

protected:
    // The record line: prefix, number, the groups' numbers, then the supergroups' numbers.
    QString ConfigLine(const QString &pPrefix) const;
    // Numbers up to 640 name groups, larger ones supergroups; the import only adds.
    void ImportChildren(const tInfiniteStringList &pList, int pLine, const tBrelmNode *pNode, tErrorList *pErrors,
                        TObject *pErrorObject);

private:
    // Runs pChange of the children as one undo step, in which the cause-and-effect tree's
    // states follow the trigger modes it changes.
    void ChangeChildren(const std::function<void()> &pChange);
    void ShowChildrenGrid(TKovGeneralGrid *pGrid, const tBrelmGlobalArray *pList, bool pSupergroups) const;
    void ChildrenSelectCell(TKovGeneralGrid *pGrid, bool pSupergroups, int pCol, int pRow);

    QPointer<TKovGeneralGrid> fGroupChildrenEditor;
    QPointer<TKovGeneralGrid> fSuperGroupChildrenEditor;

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

    // The property page, then the children grids.
    void RefreshEditors() override;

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
    bool SameConfigOnEveryPanel() const override { return true; }
    void ImportFile(const QStringList &pFile, int &pIndex, tBrelmNode *pNode, const tInfiniteStringList &pList,
                    tErrorList *pErrors, TObject *pErrorObject) override;

    // The property page, then the children grids.
    void RefreshEditors() override;

private:
    void Setup();

    tInputGroupPointerList *fGroupChildren = nullptr;
    tInputSuperGroupPointerList *fSuperGroupChildren = nullptr;
};

// A supergroup list's side of its editor frame: the children grids and the four buttons
// serve the list's active supergroup and move with it.
class tSupergroupFrameBinding {
public:
    tSupergroupFrameBinding() = default;
    tSupergroupFrameBinding(const tSupergroupFrameBinding &) = delete;
    tSupergroupFrameBinding &operator=(const tSupergroupFrameBinding &) = delete;
    ~tSupergroupFrameBinding();

    // Binds the grids and buttons of pFrame (nullptr, or another kind of frame, lets go)
    // to pActive.
    void SetFrame(TFrameGlobalObjectEditor *pFrame, tBrelmGlobalObject *pActive);
    // The grids show pActive's children (nothing for nullptr); the one shown before lets go.
    void SetActive(tBrelmGlobalObject *pActive);

private:
    tSupergroupMembers *Shown() const;
    // Runs pWork on the supergroup shown, inside the exception boundary.
    void OnShown(void (tSupergroupMembers::*pWork)());

    QPointer<TFrameSupergroupEditor> fFrame;
    TWeakRef<tBrelmGlobalObject> fShown;
    TEventLink<TSelectCellEvent> fGroupSelectLink;
    TEventLink<TSelectCellEvent> fSupergroupSelectLink;
    std::vector<QMetaObject::Connection> fButtonClicks;
};

// Runs pChange of supergroups' children: the states of pSite's cause-and-effect tree follow
// the trigger modes it changes (as a read gives them, tStatesAsRead, when pRead).
void CarryTreeStates(const tBrelmFile *pSite, const std::function<void()> &pChange, bool pRead = false);

// A list of supergroups of either kind: a supergroup editor frame's children grids and
// buttons serve its active supergroup.
template <class Base>
class tSupergroupList : public Base {
public:
    using Base::Base;

    // A node's sets carry the tree (150) before the input supergroups' children (154): the
    // states read for a supergroup without members follow the trigger mode that the members
    // bring, as they do when members are given on the sheet. One pass over the tree per set.
    void ImportFile(const QStringList &pFile, int &pIndex, tBrelmNode *pNode, tErrorList *pErrors,
                    TObject *pErrorObject) override
    {
        CarryTreeStates(
            this->BrelmFile(), [&] { Base::ImportFile(pFile, pIndex, pNode, pErrors, pErrorObject); }, true);
    }

    void SetEditorFrame(TFrameGlobalObjectEditor *pFrame) override
    {
        Base::SetEditorFrame(pFrame);
        fFrameBinding.SetFrame(pFrame, this->ActiveChildObject());
    }
    void ApplyActiveChild(int pIndex) override
    {
        Base::ApplyActiveChild(pIndex);
        fFrameBinding.SetActive(this->ActiveChildObject());
    }
    void AfterLoad() override
    {
        Base::AfterLoad();
        fFrameBinding.SetActive(this->ActiveChildObject());
    }

private:
    tSupergroupFrameBinding fFrameBinding;
};

class tBrelmSuperGroupList : public tSupergroupList<tOutputGroups> {
public:
    static const tBrelmGlobalListKind cKind;
    tBrelmSuperGroupList(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tBrelmSuperGroupList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    tBrelmSuperGroup *GetSuperGroup(int i) const;
};

class tBaseSuperGroupList : public tSupergroupList<tGroups> {
public:
    using tSupergroupList::tSupergroupList;
    tBaseSupergroup *GetSupergroup(int i) const;
};

class tInputSuperGroupList : public tBaseSuperGroupList {
public:
    static const tBrelmGlobalListKind cKind;
    tInputSuperGroupList(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tInputSuperGroupList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    tInputSuperGroup *GetInputSuperGroup(int i) const;
};
