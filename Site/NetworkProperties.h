#pragma once
// A node's place on the site network: its panel address and network segment, kept in the
// node's "Network Properties" block, the two spin edits and the label of the node page that
// show them, and the node's network record (120), which the site writes and the node reads.
#include "Site/PanelFile.h"

#include <QLabel>
#include <QPointer>
#include <memory>
#include <optional>

class TKovSpinEdit;
class tBrelmSegmentError;

// A panel address: 1 to the definition document's "Max Panels In System", one node's only.
class tPanelID : public tKovIntegerProperty {
public:
    using tKovIntegerProperty::tKovIntegerProperty;
    // Whether pAddress lies within the limits.
    bool IsPanelAddress(int pAddress) const { return pAddress >= MinVal() && pAddress <= MaxVal(); }
    // An address outside the limits is reported at its line ("Panel Address not valid");
    // the value stays as read.
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    // The document line the address was read from (-1: not read).
    int LoadedAtLine() const { return fLoadedAtLine; }
    // The spin edit offers an address another node of the site has: refused with "Panel
    // Address already in use" and the address, and the edit shows the node's own again.
    void SpinChange(TObject *Sender) override;

private:
    int fLoadedAtLine = -1;
};

// The node's network data filters as its network record carries them: each filter holds
// the panels whose events of one kind the node accepts (or whose name it hides). The filters
// themselves are the node's "Data Filters List", which takes its place in the network block
// where the node makes it (tPanelNetworkFile::SetDataFilters).
class tBrelmNetworkFilters {
public:
    virtual ~tBrelmNetworkFilters() = default;

    virtual int FilterCount() const = 0;
    virtual QString FilterName(int pFilter) const = 0;
    virtual bool FilterHolds(int pFilter, const tBrelmNode *pNode) const = 0;
    virtual void SetFilterHolds(int pFilter, tBrelmNode *pNode, bool pHolds) = 0;
};

// Line 1 of the network record: the segment (0 to 255) and the panel address.
class tPanelAddress : public tBrelmPanelFileLine {
public:
    tPanelAddress(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tKovIntegerProperty *Segment() const { return fSegment; }
    tPanelID *Address() const { return fAddress; }

    QString ExportPrefix() const override { return QStringLiteral("1"); }
    QString DataAsList() const override;
    // The segment is stored when it lies within its limits; the address is never changed
    // here (another one is warned of).
    void ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                    TObject *pErrorObject) override;

private:
    tKovIntegerProperty *fSegment = nullptr;
    tPanelID *fAddress = nullptr;
};

class tPanelNetworkFile : public tBrelmPanelFile {
public:
    tPanelNetworkFile(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    ~tPanelNetworkFile() override;

    tPanelAddress *PanelAddress() const { return fPanelAddress; }
    QString ExportPrefix() const override { return QStringLiteral("120"); }

    // The node's data filters (not owned); nullptr: the record carries no filter flags.
    tBrelmNetworkFilters *DataFilters() const { return fDataFilters; }
    void SetDataFilters(tBrelmNetworkFilters *pFilters) { fDataFilters = pFilters; }

    // Record 120 of the node, appended to pStrings (emptied first with pClearFirst): the
    // segment and address, the segment and tethered-to address, one line of filter flags per
    // node of the site, and the addresses of all nodes (a lone 0 in a site of one node). A
    // segment 0 in a site of several nodes is reported as "Invalid segment address".
    void ExportNetworkCfgFile(QStringList &pStrings, tErrorList *pErrors, bool pClearFirst) const;
    // Reads record 120 into the node from its opening line at pIndex, which ends on the
    // closing line. A set whose opening line is not this node's is passed over with nothing
    // applied. Line 1 may change the segment, never the address; line 2 is checked only;
    // each line 20 sets the filter flags for the node of its address once the whole set is
    // read (its node may come with line 25); line 25 adds a node for each listed address
    // (1 to the most panels of a site) that the site does not have, within the node type's
    // limits. The block is not cleared first.
    void ImportNetworkFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject);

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
    // A line 20 as read: the address it describes (0 when it names none) and the flag of
    // each filter that the line set.
    struct tFilterLine {
        int Address = 0;
        QList<std::optional<bool>> Flags;
    };
    void ApplyFilterLines(const QList<tFilterLine> &pLines);

    tPanelAddress *fPanelAddress = nullptr;
    QPointer<QLabel> fSegmentEditorLabel;
    tBrelmNetworkFilters *fDataFilters = nullptr;
    // Names the segment in the export's error entry.
    std::unique_ptr<tBrelmSegmentError> fSegmentError;
};
