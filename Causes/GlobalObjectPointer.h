#pragma once
// References to site-wide objects (zones, groups, modes, ...). Such a reference is saved as
// its target's name and index and resolved after the whole document is read, watches its
// target, and refuses the target's deletion while it is valid: each refusal adds
// "Cannot Delete", the target's name and a reason to the site's error list, which the
// deleting command then shows. The reason depends on what holds the reference.
#include "Lib/Property/PointerProperty.h"

class tBrelmFile;
class tBrelmGlobalObject;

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

// A reference into the site's input groups.
class tInputGroupPointer : public tGlobalObjectPointer {
public:
    tInputGroupPointer(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tInputGroupPointer(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
};
