#pragma once
// A node's network data filters: thirteen fixed filters, each holding the panels whose
// events of one kind the node accepts (the last: whose panel name it hides in events).
// The node's network record carries them. A new node joins every filter of every node.
#include "Causes/GlobalObject.h"
#include "Site/NetworkProperties.h"

class tDataFilter : public tBrelmGlobalObject {
public:
    using tBrelmGlobalObject::tBrelmGlobalObject;
};

// The filters, by their index in the list.
enum tDataFilterIndex {
    df_RcvZoneAlarm,
    df_RcvDeviceAlarm,
    df_RcvFaults,
    df_RcvDisablements,
    df_RcvSelections,
    df_RcvTestConditions,
    df_RcvSupervisoryAlarms,
    df_RcvSilenceAction,
    df_RcvMuteAction,
    df_RcvReset,
    df_RcvAcks,
    df_RcvModes,
    df_HidePanelNameOfEvents,
    df_Count,
};

class tDataFilters : public tBrelmGlobalArray, public tBrelmNetworkFilters {
public:
    static const tBrelmGlobalListKind cKind;

    // Makes the thirteen filters, IDs 0 to 12 in the order of tDataFilterIndex.
    tDataFilters(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tDataFilter *GetDataFilter(int i) const;
    // Whether filter k holds the node at node-list position n (counted from 0).
    bool GetRcvFilter(int k, int n) const;
    // Filter k takes (true) or lets go of the node with the node number n (position + 1).
    void SetRcvFilter(int k, int n, bool pValue);
    // The node at position pIndex joins every filter.
    void OnAddNode(int pIndex);

    bool GetRcvZoneAlarm(int n) const { return GetRcvFilter(df_RcvZoneAlarm, n); }
    void SetRcvZoneAlarm(int n, bool p) { SetRcvFilter(df_RcvZoneAlarm, n, p); }
    bool GetRcvDeviceAlarm(int n) const { return GetRcvFilter(df_RcvDeviceAlarm, n); }
    void SetRcvDeviceAlarm(int n, bool p) { SetRcvFilter(df_RcvDeviceAlarm, n, p); }
    bool GetRcvFaults(int n) const { return GetRcvFilter(df_RcvFaults, n); }
    void SetRcvFaults(int n, bool p) { SetRcvFilter(df_RcvFaults, n, p); }
    bool GetRcvDisablements(int n) const { return GetRcvFilter(df_RcvDisablements, n); }
    void SetRcvDisablements(int n, bool p) { SetRcvFilter(df_RcvDisablements, n, p); }
    bool GetRcvSelections(int n) const { return GetRcvFilter(df_RcvSelections, n); }
    void SetRcvSelections(int n, bool p) { SetRcvFilter(df_RcvSelections, n, p); }
    bool GetRcvTestConditions(int n) const { return GetRcvFilter(df_RcvTestConditions, n); }
    void SetRcvTestConditions(int n, bool p) { SetRcvFilter(df_RcvTestConditions, n, p); }
    bool GetRcvSupervisoryAlarms(int n) const { return GetRcvFilter(df_RcvSupervisoryAlarms, n); }
    void SetRcvSupervisoryAlarms(int n, bool p) { SetRcvFilter(df_RcvSupervisoryAlarms, n, p); }
    bool GetRcvSilenceAction(int n) const { return GetRcvFilter(df_RcvSilenceAction, n); }
    void SetRcvSilenceAction(int n, bool p) { SetRcvFilter(df_RcvSilenceAction, n, p); }
    bool GetRcvMuteAction(int n) const { return GetRcvFilter(df_RcvMuteAction, n); }
    void SetRcvMuteAction(int n, bool p) { SetRcvFilter(df_RcvMuteAction, n, p); }
    bool GetRcvReset(int n) const { return GetRcvFilter(df_RcvReset, n); }
    void SetRcvReset(int n, bool p) { SetRcvFilter(df_RcvReset, n, p); }
    bool GetRcvAcks(int n) const { return GetRcvFilter(df_RcvAcks, n); }
    void SetRcvAcks(int n, bool p) { SetRcvFilter(df_RcvAcks, n, p); }
    bool GetRcvModes(int n) const { return GetRcvFilter(df_RcvModes, n); }
    void SetRcvModes(int n, bool p) { SetRcvFilter(df_RcvModes, n, p); }
    bool GetHidePanelNameOfEvents(int n) const { return GetRcvFilter(df_HidePanelNameOfEvents, n); }
    void SetHidePanelNameOfEvents(int n, bool p) { SetRcvFilter(df_HidePanelNameOfEvents, n, p); }

    // --- as the network record carries them
    int FilterCount() const override { return Count(); }
    QString FilterName(int pFilter) const override;
    bool FilterHolds(int pFilter, const tBrelmNode *pNode) const override;
    void SetFilterHolds(int pFilter, tBrelmNode *pNode, bool pHolds) override;

    // The grid has a row per filter and no blank row for adding.
    void UpdateEditors() override;
    void CheckErrors() override;
    using tBrelmGlobalArray::CheckErrors;

private:
    tBrelmNode *NodeAt(int pPosition) const;
    // The grid's rows: the title and one per filter.
    void FitFilterRows();
};
