#pragma once
// The network of a site: its nodes, kept in ascending order of panel address. The list
// makes nodes within the per-type limits of the definition document, knows the active node
// (the one whose pages the main window shows), holds the editor controls of the node pages
// and hands them to whichever node becomes active, copies groups of settings from the
// active node to all others, and forwards editor work to the active node.
#include "Site/BrelmNode.h"

#include <QAbstractButton>
#include <QMetaObject>

class tUndoRedo;

class tBrelmNodeList : public tKovObjectArray {
public:
    tBrelmNodeList(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    ~tBrelmNodeList() override;

    tBrelmNode *GetNode(int i) const;
    int NodeCount() const { return Children()->Count(); }
    // The first node with that panel address, nullptr when none.
    tBrelmNode *NodeWithID(int pID) const;
    int IndexOfNodeWithID(int pID) const;
    // The node with that address gets pType (see tBrelmNode::SetNodalType); without one a
    // node is added at that address, unless the address is none a panel can have ("Panel
    // Address not valid" and the address) or the site holds the most nodes of that type
    // already ("Max nodes of this type already added"); both translated, nothing changes.
    tBrelmNode *CreateNode(int pID, tNodalType *pType);
    // Whether a node may have that address: 1 to the system's "Max Panels In System".
    static bool IsPanelAddress(int pID);
    // A node at that address of the definition document's panel type (a record that names
    // an address the site does not have adds one so); its type is assumed until its panel's
    // settings are read.
    tBrelmNode *CreatePanelNode(int pID);
    int NodeCountOfType(const tNodalType *pType) const;
    // The type's most nodes per site; without a type, the most nodes of all types.
    int MaxNodeCountOfType(const tNodalType *pType) const;
    // Whether another node has node pNode's name (letter case ignored).
    bool DuplicateName(int pNode) const;

    // Orders the nodes by ascending address as one undo step.
    void Sort();
    // Arguments are panel addresses: two nodes exchange their addresses and places; a node
    // whose address no other node has takes the other address and moves to its place.
    void Swap(int pID1, int pID2) override;

    tBrelmNode *ActiveNode() const;
    // A node not in the list leaves no node active.
    void SetActiveNode(tBrelmNode *pNode);
    tDeviceEditMode DeviceEditMode() const;
    void SetDeviceEditMode(tDeviceEditMode pMode);
    // Every node's sub-devices.
    int SubDeviceCount() const;
    tBrelmFile *OwnerAsBrelmFile() const;

    // Each node's.
    void OnAddNode(int pNode);
    void PurgeABusSubLoops();
    // The active node's; nothing without one.
    void RefreshEditors();
    void RefreshLog();
    // The active node's log report shown; nullptr without one.
    tLogReport *CurrentLogReport() const;
    void ResetSelectedDevice();
    void ResizeDeviceGrid();
    int MaxDevicesOnCurrentLoop() const;
    void AdjustRangeToExcludeEmptyDevices(bool pUndoing);
    void AdjustRangeToIncludeEmptyDevices(bool pUndoing);
    void ContractRange(bool pUndoing);
    void ExpandRange(bool pUndoing);

    // Copy groups of settings from the active node into every other node, each value
    // through its own setter (dirty and undoable as one step); nothing without an active
    // node.
    void CopyCurrentMaintenanceDataToAll();
    void CopyCurrentMaintenanceDateToAll();
    void CopyCurrentPanelOpToAll();
    void CopyCurrentPrintOptionsToAll();
    void CopyCurrentRecalTimeToAll();
    void CopyCurrentSecurityToAll();
    void CopyCurrentVerificationTimesToAll();
    // The values named by caption paths below each node, copied from the active node to
    // every other node that has them.
    void CopyActiveValuesToAll(const QList<QStringList> &pPaths);

    // --- editor controls of the node pages (not owned), handed to the active node
    QWidget *Editor(tNodeEditor pEditor) const { return fEditors[pEditor]; }
    void SetEditor(tNodeEditor pEditor, QWidget *pControl);
    void SetNodeNameEditor(QLineEdit *pEdit);
    void SetAddressEditor(TKovSpinEdit *pEdit);
    void SetSegmentEditor(TKovSpinEdit *pEdit);
    void SetSegmentEditorLabel(QLabel *pLabel);
    void SetPanelImageEditor(TKovImage *pImage);
    void SetLogFileFrame(TFrameLogFiles *pFrame);

    // The device edit mode's buttons and panels: the edit button moves the mode forward,
    // the palette button back; the palette panel shows in demDevices only, the device
    // properties panel in the entry modes only. The click handlers the buttons had run
    // after the list's.
    QAbstractButton *SpeedButtonEditDevices() const { return fSpeedButtonEditDevices; }
    void SetSpeedButtonEditDevices(QAbstractButton *pButton);
    QAbstractButton *SpeedButtonShowComponentPalette() const { return fSpeedButtonShowComponentPalette; }
    void SetSpeedButtonShowComponentPalette(QAbstractButton *pButton);
    QWidget *PanelComponentPalette() const { return fPanelComponentPalette; }
    void SetPanelComponentPalette(QWidget *pPanel);
    QWidget *PanelDeviceProperties() const { return fPanelDeviceProperties; }
    void SetPanelDeviceProperties(QWidget *pPanel);
    // The buttons and panels take the states of pMode.
    void ShowDeviceEditMode(tDeviceEditMode pMode);

    // Called with the node whose name changed.
    const TNotifyEvent &OnNodeNameChange() const { return fOnNodeChange; }
    void SetOnNodeNameChange(TNotifyEvent pHandler) { fOnNodeChange = std::move(pHandler); }
    // Called with the node whose address the user changed on its page; the nodes are then
    // out of address order until they are sorted again.
    const TNotifyEvent &OnNodeAddressChange() const { return fOnNodeAddressChange; }
    void SetOnNodeAddressChange(TNotifyEvent pHandler) { fOnNodeAddressChange = std::move(pHandler); }

    void Clear() override;
    void CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors) override;
    // Two nodes with one address are reported at the second one's address line (each
    // address outside the system's range is reported where it is read). While a document is
    // read the nodes keep the order they were written in until it is read whole (what
    // follows them names nodes by that order); then AfterLoad orders them by address.
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    void AfterLoad() override;
    // The site is told of the new last node.
    void SetMax(int M) override;
    // A document never holds more nodes than the system has panels: a larger "Max" is
    // capped on reading (every node makes every other node's data filters grow).
    int MaxLimit() const override;
    // The editor controls move from the node that was active to the new one.
    void ApplyActiveChild(int pIndex) override;
    // A node that leaves or comes back may change the active node.
    void Delete(int pIndex, tKovFileUndoAction pUndoAction) override;
    void UnDelete(int pIndex, tKovFileUndoAction pUndoAction) override;
    using tKovObjectArray::Delete;

private:
    tUndoRedo *UndoRedo() const;
    // The node that holds the controls gives them to the active node.
    void HandEditorsToActiveNode();
    // Exchanges the nodes at two positions (one undo record).
    void SwapPositions(int pFrom, int pTo);
    void EditDevicesClick();
    void ShowComponentPaletteClick();
    // The button's clicks run pHandler (before the handlers the button had) until the
    // button is let go.
    void TakeOverClick(QPointer<QAbstractButton> &pHeld, QMetaObject::Connection &pConnection,
                       QAbstractButton *pButton, void (tBrelmNodeList::*pHandler)());
    template <class M, class... A>
    void ForActiveNode(M pMember, A... pArgs)
    {
        if (tBrelmNode *node = ActiveNode())
            (node->*pMember)(pArgs...);
    }

    std::array<QPointer<QWidget>, ne_Count> fEditors;
    // The node the controls were handed to.
    TWeakRef<tBrelmNode> fEditorsHolder;
    QPointer<QAbstractButton> fSpeedButtonEditDevices;
    QPointer<QAbstractButton> fSpeedButtonShowComponentPalette;
    QMetaObject::Connection fSpeedButtonEditDevicesClick;
    QMetaObject::Connection fSpeedButtonShowComponentPaletteClick;
    QPointer<QWidget> fPanelComponentPalette;
    QPointer<QWidget> fPanelDeviceProperties;
    TNotifyEvent fOnNodeChange;
    TNotifyEvent fOnNodeAddressChange;
};
