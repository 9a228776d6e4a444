/*
 * Turns a panel style into an alignment and a bevel, calling the base setters because this class's
 * own ones reset the style to psDefault.
 */
#include "Lib/Controls/KovPanel.h"

TKovPanel::TKovPanel(QWidget *pParent) : TPanel(pParent)
{
    SetShowCaption(false);
    SetParentBackground(false);
    SetParentColor(false);
    TPanel::SetBevelOuter(bvLowered);
}

void TKovPanel::SetPanelStyle(TKovPanelStyle pStyle)
{
    fPanelStyle = pStyle;
    if (pStyle == psDefault)
        return;
    if (pStyle == psBase) {
        TPanel::SetBevelOuter(bvLowered);
        TPanel::SetAlign(alClient);
        return;
    }
    // The parent's bevel is read only now, so outer panels need their style first: a lowered base
    // gives a raised child and a lowered grandchild. Without a parent panel the result is lowered.
    const auto *parentPanel = qobject_cast<const TPanel *>(parentWidget());
    TPanel::SetBevelOuter(parentPanel && parentPanel->BevelOuter() == bvLowered ? bvRaised : bvLowered);
    switch (pStyle) {
    case psChildTop: TPanel::SetAlign(alTop); break;
    case psChildBottom: TPanel::SetAlign(alBottom); break;
    case psChildFill: TPanel::SetAlign(alClient); break;
    case psChildLeft: TPanel::SetAlign(alLeft); break;
    case psChildRight: TPanel::SetAlign(alRight); break;
    default: break;
    }
}

void TKovPanel::SetAlign(TAlign pAlign)
{
    TPanel::SetAlign(pAlign);
    fPanelStyle = psDefault;
}

void TKovPanel::SetBevelOuter(TBevelCut pBevel)
{
    TPanel::SetBevelOuter(pBevel);
    fPanelStyle = psDefault;
}
