#pragma once
// Access levels: the fixed user levels that an action or a tree node may name. The list
// always holds the same three levels, valid on every panel; it is neither saved nor
// exported, and the user adds none.
#include "Causes/GlobalObject.h"

class tAccessLevelList;

class tAccessLevel : public tBrelmGlobalObject {
public:
    using tBrelmGlobalObject::tBrelmGlobalObject;

    tAccessLevelList *OwnerAsAccessLevelList() const;
};

class tAccessLevelList : public tBrelmGlobalArray {
public:
    // Level 0 stands with levels 2 and 3, so the legal IDs run from 0.
    static const tBrelmGlobalListKind cKind;
    // The stored IDs of the levels, in list order.
    static constexpr int cLevels[] = {0, 2, 3};

    tAccessLevelList(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tAccessLevel *GetAccessLevel(int i) const;
    // A node was added: every level on every node.
    void OnAddNode(tBrelmNode *pNode);

    // The three levels, named "Access Level" and their digit, on every node.
    void Clear() override;
    void SiteNodeAdded(int pNode) override;
    void SiteRegisterNode(tBrelmNode *pNode) override { OnAddNode(pNode); }
};
