#pragma once
// Panel modes: the up to four operating modes a panel can be switched into. Causes and the
// input groups' modal operation depend on them; a panel learns its modes from share
// record 81. The list is zero-based: stored IDs 0 to 3 are shown as 1 to 4.
#include "Causes/GlobalObject.h"

class tBrelmModeList;

class tBrelmMode : public tBrelmGlobalObject {
public:
    using tBrelmGlobalObject::tBrelmGlobalObject;

    tBrelmModeList *OwnerAsModeList() const;

protected:
    // The input groups' modal pages show the new name.
    void NameChanged() override;
};

class tBrelmModeList : public tBrelmGlobalArray {
public:
    static const tBrelmGlobalListKind cKind;

    tBrelmModeList(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tBrelmMode *GetMode(int i) const;
    // The first mode with that stored ID used by pNode, or by the node with that panel
    // address; nullptr when none.
    tBrelmMode *FindMode(int pID, const tBrelmNode *pNode) const;
    tBrelmMode *FindMode(int pID, int pPanelAddress) const;
    // pStrings becomes the names of the modes in list order, each with its mode.
    void SetList(TStringList &pStrings) const;

    // The input groups hear of every change of the modes.
    void ModesChanged();
    void DeleteSelected() override;
    // An undone or redone change of the modes is one too.
    void OnCompleteUndo() override;
    void OnCompleteRedo() override;
    QString SiteObjectNameOnNode(int pID, const tBrelmNode *pNode) const override;

protected:
    void CountChanged() override;
};
