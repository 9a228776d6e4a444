#pragma once
// A node's place on the site network: its panel address and network segment, kept in the
// node's "Network Properties" block, and the two spin edits and the label of the node page
// that show them.
#include "Site/SiteDetails.h"

#include <QLabel>
#include <QPointer>

class TKovSpinEdit;

// A panel address: 1 to the definition document's "Max Panels In System".
class tPanelID : public tKovIntegerProperty {
public:
    using tKovIntegerProperty::tKovIntegerProperty;
};

// Line 1 of the network record: the segment (0 to 255) and the panel address.
class tPanelAddress : public tBrelmCompoundProperty {
public:
    tPanelAddress(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tKovIntegerProperty *Segment() const { return fSegment; }
    tPanelID *Address() const { return fAddress; }

private:
    tKovIntegerProperty *fSegment = nullptr;
    tPanelID *fAddress = nullptr;
};

class tPanelNetworkFile : public tBrelmCompoundProperty {
public:
    tPanelNetworkFile(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tPanelAddress *PanelAddress() const { return fPanelAddress; }

    // The spin edits are bound to "Segment" and "Address"; nullptr lets go.
    TKovSpinEdit *SegmentEditor() const;
    void SetSegmentEditor(TKovSpinEdit *pEditor);
    TKovSpinEdit *AddressEditor() const;
    void SetAddressEditor(TKovSpinEdit *pEditor);
    QLabel *SegmentEditorLabel() const { return fSegmentEditorLabel; }
    void SetSegmentEditorLabel(QLabel *pLabel);
    // The segment label warns (red, bold, italic) of segment 0 in a site of several nodes.
    void RefreshEditors();

    // Segment 1; the address is the block's index read as a number (1 without one).
    void Clear() override;
    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override;

private:
    tPanelAddress *fPanelAddress = nullptr;
    QPointer<QLabel> fSegmentEditorLabel;
};
