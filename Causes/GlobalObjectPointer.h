#pragma once
// References to site-wide objects (zones, groups, modes, ...). Such a reference is saved as
// its target's name and index and resolved after the whole document is read, watches its
// target, and refuses the target's deletion while it is valid: each refusal adds
// "Cannot Delete", the target's name and a reason to the site's error list, which the
// deleting command then shows. The reason depends on what holds the reference.
//
// Each kind of reference points into one site-wide list: the list in a place of the site
// that owns the reference (the zone list, the mode list, ...), or a list its creator names.
// The typed accessors (Zone(), Mode(), ...) name the kind's object class, which need only
// be complete where an accessor is used.
#include "Lib/Property/ArrayProperty.h"
#include "Lib/Property/PointerProperty.h"
#include "Site/SiteMembers.h"

class tAccessLevel;
class tBaseSupergroup;
class tBrelmFile;
class tBrelmGlobalObject;
class tBrelmMode;
class tBrelmSuperGroup;
class tBrelmZone;
class tGroup;
class tGroupAction;
class tInputGroup;
class tInputSuperGroup;
class tOutputGroup;
class tPulsePattern;
class tSequence;

// An object that may hold references to site-wide objects and tells what its references
// say when their target is to be deleted. A refusing reference walks up its owners to the
// first one that is a holder; without one the reason is "Object in use".
class tBrelmReferenceHolder {
public:
    virtual ~tBrelmReferenceHolder() = default;

    // Whether a reference inside this object lets its target be deleted; when not,
    // pReason receives the (untranslated) reason the refusal reports.
    virtual bool ReferenceAllowsDeletion(QString &pReason) const = 0;
};

class tGlobalObjectPointer : public tKovPointer {
public:
    tGlobalObjectPointer(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                         tKovPropertyList *pDestinationList);
    tGlobalObjectPointer(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                         tKovPropertyList *pDestinationList);

    // The target; nullptr when none.
    tBrelmGlobalObject *GlobalObject() const;
    // The target as a T; nullptr when there is none or it is no T.
    template <class T>
    T *GlobalObjectAs() const
    {
        return dynamic_cast<T *>(DestinationObject());
    }
    // Through the target setter: one undo record.
    void SetGlobalObject(tBrelmGlobalObject *pObject);
    tBrelmFile *BrelmFile() const;
    // The target's stored ID plus its class offset, "0" without a target.
    QString ExportLine() const;

    // A valid reference refuses and reports why (see tBrelmReferenceHolder).
    bool InterestCanDestroy(tKovBaseProperty *pKovObject) override;

    // The children of the site-wide list in place pSlot of the site that owns pOwner;
    // nullptr while there is none (the reference then points nowhere).
    static tKovPropertyList *SiteListDestination(const tKovCompoundProperty *pOwner, int pSlot);
};

// A reference of kind Base into the list in place Slot of the owner's site.
template <tSiteMemberSlot Slot, class Base = tGlobalObjectPointer>
class tSiteListPointer : public Base {
public:
    tSiteListPointer(const QString &pPropertyName, tKovCompoundProperty *pOwner)
        : Base(pPropertyName, pOwner, tGlobalObjectPointer::SiteListDestination(pOwner, Slot))
    {
    }
    tSiteListPointer(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
        : Base(pPropertyName, pIndex, pOwner, tGlobalObjectPointer::SiteListDestination(pOwner, Slot))
    {
    }
    // Into a list the creator names.
    using Base::Base;
};

class tZonePointer : public tSiteListPointer<sm_ZoneList> {
public:
    using tSiteListPointer::tSiteListPointer;
    template <class T = tBrelmZone>
    T *Zone() const
    {
        return GlobalObjectAs<T>();
    }
    template <class T = tBrelmZone>
    void SetZone(T *pZone)
    {
        SetGlobalObject(pZone);
    }
};

class tModePointer : public tSiteListPointer<sm_ModeList> {
public:
    using tSiteListPointer::tSiteListPointer;
    template <class T = tBrelmMode>
    T *Mode() const
    {
        return GlobalObjectAs<T>();
    }
    template <class T = tBrelmMode>
    void SetMode(T *pMode)
    {
        SetGlobalObject(pMode);
    }
};

// A reference to a group (input, output, supergroup) of a list its creator names.
class tGroupPointer : public tGlobalObjectPointer {
public:
    using tGlobalObjectPointer::tGlobalObjectPointer;
    template <class T = tGroup>
    T *Group() const
    {
        return GlobalObjectAs<T>();
    }
    template <class T = tGroup>
    void SetGroup(T *pGroup)
    {
        SetGlobalObject(pGroup);
    }
};

// Into the input groups of the cause-and-effect container.
class tInputGroupPointer : public tSiteListPointer<sm_InputGroups, tGroupPointer> {
public:
    using tSiteListPointer::tSiteListPointer;
    template <class T = tInputGroup>
    T *InputGroup() const
    {
        return GlobalObjectAs<T>();
    }
};

// Into the output groups of the cause-and-effect container.
class tOutputGroupPointer : public tSiteListPointer<sm_OutputGroups, tGroupPointer> {
public:
    using tSiteListPointer::tSiteListPointer;
    template <class T = tOutputGroup>
    T *OutputGroup() const
    {
        return GlobalObjectAs<T>();
    }
};

// Into the output supergroups.
class tSuperGroupPointer : public tSiteListPointer<sm_SuperGroupList, tGroupPointer> {
public:
    using tSiteListPointer::tSiteListPointer;
    template <class T = tBrelmSuperGroup>
    T *SuperGroup() const
    {
        return GlobalObjectAs<T>();
    }
};

// A reference to a supergroup of either kind, into a list its creator names.
class tBaseSuperGroupPointer : public tGroupPointer {
public:
    using tGroupPointer::tGroupPointer;
    template <class T = tBaseSupergroup>
    T *SuperGroup() const
    {
        return GlobalObjectAs<T>();
    }
};

// Into the input supergroups (or a list its creator names).
class tInputSupergroupPointer : public tSiteListPointer<sm_InputSuperGroupList, tBaseSuperGroupPointer> {
public:
    using tSiteListPointer::tSiteListPointer;
    template <class T = tInputSuperGroup>
    T *InputSupergroup() const
    {
        return GlobalObjectAs<T>();
    }
};

class tSequencePointer : public tSiteListPointer<sm_Sequences> {
public:
    using tSiteListPointer::tSiteListPointer;
    template <class T = tSequence>
    T *Sequence() const
    {
        return GlobalObjectAs<T>();
    }
};

class tAccessLevelPointer : public tSiteListPointer<sm_AccessLevels> {
public:
    using tSiteListPointer::tSiteListPointer;
    template <class T = tAccessLevel>
    T *AccessLevel() const
    {
        return GlobalObjectAs<T>();
    }
};

// The detail of a tree verb (a group action or a pulse pattern), into a list its creator
// names.
class tVerbDetailPointer : public tGlobalObjectPointer {
public:
    using tGlobalObjectPointer::tGlobalObjectPointer;
};

// Into the group actions (or a list its creator names).
class tGroupActionPointer : public tSiteListPointer<sm_GroupActionList, tVerbDetailPointer> {
public:
    using tSiteListPointer::tSiteListPointer;
    template <class T = tGroupAction>
    T *GroupAction() const
    {
        return GlobalObjectAs<T>();
    }
};

// Into the pulse patterns (or a list its creator names).
class tPulsePatternPointer : public tSiteListPointer<sm_PulsePatterns, tVerbDetailPointer> {
public:
    using tSiteListPointer::tSiteListPointer;
    template <class T = tPulsePattern>
    T *PulsePattern() const
    {
        return GlobalObjectAs<T>();
    }
};

// ---------------------------------------------------------------------------------
// Lists of group references: each group at most once.

class tGroupPointerList : public tKovObjectArray {
public:
    // pArrayClass: a tGroupPointer kind.
    tGroupPointerList(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                      const tKovBasePropertyClass *pArrayClass);
    tGroupPointerList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                      const tKovBasePropertyClass *pArrayClass);

    tGroupPointer *GetGroupPointer(int i) const;
    template <class T = tGroup>
    T *GetGroup(int i) const
    {
        const tGroupPointer *pointer = GetGroupPointer(i);
        return pointer ? pointer->Group<T>() : nullptr;
    }
    // A group not yet present joins at the end.
    void AddGroup(tBrelmGlobalObject *pGroup);
    bool HasGroup(const tBrelmGlobalObject *pGroup) const;
    // One undo step: the first reference to the group lets go of it and is deleted.
    void RemoveGroup(const tBrelmGlobalObject *pGroup);
};

// A list of references of kind P.
template <class P>
class tGroupPointerListOf : public tGroupPointerList {
public:
    tGroupPointerListOf(const QString &pPropertyName, tKovCompoundProperty *pOwner)
        : tGroupPointerList(pPropertyName, pOwner, &KovClassOf<P>())
    {
    }
    tGroupPointerListOf(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
        : tGroupPointerList(pPropertyName, pIndex, pOwner, &KovClassOf<P>())
    {
    }
    P *GetPointer(int i) const { return static_cast<P *>(GetGroupPointer(i)); }
};

class tOutputGroupPointerList : public tGroupPointerListOf<tOutputGroupPointer> {
public:
    using tGroupPointerListOf::tGroupPointerListOf;
    tOutputGroupPointer *GetOutputGroupPointer(int i) const { return GetPointer(i); }
    template <class T = tOutputGroup>
    T *GetOutputGroup(int i) const
    {
        return GetGroup<T>(i);
    }
};

class tSuperGroupPointerList : public tGroupPointerListOf<tSuperGroupPointer> {
public:
    using tGroupPointerListOf::tGroupPointerListOf;
    tSuperGroupPointer *GetSuperGroupPointer(int i) const { return GetPointer(i); }
    template <class T = tBrelmSuperGroup>
    T *GetSuperGroup(int i) const
    {
        return GetGroup<T>(i);
    }
};

class tInputGroupPointerList : public tGroupPointerListOf<tInputGroupPointer> {
public:
    using tGroupPointerListOf::tGroupPointerListOf;
};

// Supergroups of the kind's reference class.
class tBaseSuperGroupPointerList : public tGroupPointerList {
public:
    using tGroupPointerList::tGroupPointerList;
    tBaseSuperGroupPointer *GetSuperGroupPointer(int i) const
    {
        return static_cast<tBaseSuperGroupPointer *>(GetGroupPointer(i));
    }
    template <class T = tBaseSupergroup>
    T *GetSuperGroup(int i) const
    {
        return GetGroup<T>(i);
    }
};

class tInputSuperGroupPointerList : public tBaseSuperGroupPointerList {
public:
    tInputSuperGroupPointerList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
        : tBaseSuperGroupPointerList(pPropertyName, pOwner, &KovClassOf<tInputSupergroupPointer>())
    {
    }
    tInputSuperGroupPointerList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
        : tBaseSuperGroupPointerList(pPropertyName, pIndex, pOwner, &KovClassOf<tInputSupergroupPointer>())
    {
    }
};
