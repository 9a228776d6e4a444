#pragma once
// Raises the root's undo and redo nestings for the length of a scope, so that the work
// inside it is taken for part of an undo or redo (records go to the other list, pending
// active children wait); lowering the last level runs the root's completion.
#include "Lib/Property/BaseProperty.h"

class tKovNesting {
public:
    tKovNesting(tKovBaseProperty *pObject, bool pUndoing, bool pRedoing = false)
        : fObject(pObject), fUndoing(pUndoing), fRedoing(pRedoing)
    {
        if (fUndoing)
            fObject->SetAmUndoing(true);
        if (fRedoing)
            fObject->SetAmRedoing(true);
    }
    ~tKovNesting()
    {
        if (fUndoing)
            fObject->SetAmUndoing(false);
        if (fRedoing)
            fObject->SetAmRedoing(false);
    }
    tKovNesting(const tKovNesting &) = delete;
    tKovNesting &operator=(const tKovNesting &) = delete;

private:
    tKovBaseProperty *fObject;
    bool fUndoing;
    bool fRedoing;
};
