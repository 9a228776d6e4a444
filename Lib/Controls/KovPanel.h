#pragma once
// A panel whose style sets its alignment and bevel from its parent panel, so that nested
// panels alternate between raised and lowered.
#include "Platform/Panel.h"

enum TKovPanelStyle { psDefault, psBase, psChildTop, psChildBottom, psChildFill, psChildLeft, psChildRight };

class TKovPanel : public TPanel {
    Q_OBJECT
public:
    explicit TKovPanel(QWidget *pParent = nullptr);

    TKovPanelStyle PanelStyle() const { return fPanelStyle; }
    void SetPanelStyle(TKovPanelStyle pStyle);

    // An explicit alignment or bevel leaves the style behind (psDefault).
    void SetAlign(TAlign pAlign) override;
    void SetBevelOuter(TBevelCut pBevel) override;

private:
    TKovPanelStyle fPanelStyle = psDefault;
};
