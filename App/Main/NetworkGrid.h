#pragma once
// The network overview's grid of panel addresses: each cell is one address, showing the
// image of the node there. The user sweeps addresses with the mouse to select them (Ctrl
// adds to or removes from the selection) and, with a node type chosen in the palette, gives
// every swept address that type; Alt-dragging a node onto another address moves it there
// (or exchanges two nodes). The cells of the last row past the system's most panels are
// blank: a click there does nothing, a sweep into them ends at the last address.
#include "Platform/DrawGrid.h"

#include <QSet>
#include <functional>

class TFormNodeChangeProblems;
class TImageList;
class tBrelmFile;
class tNodalType;

class TNodeGrid : public TDrawGrid {
    Q_OBJECT
public:
    static constexpr int cColumns = 10;

    explicit TNodeGrid(QWidget *pParent = nullptr);

    // The site (not owned); the grid shows its most panels.
    void SetSite(tBrelmFile *pSite);
    void SetImageList(TImageList *pImages) { fImages = pImages; }
    void SetNodeChangeProblems(TFormNodeChangeProblems *pForm) { fNodeChangeProblems = pForm; }
    // The node type chosen in the palette; nullptr when none is.
    void SetOnChosenType(std::function<tNodalType *()> pHandler) { fChosenType = std::move(pHandler); }
    // Nodes were added, removed, retyped or moved.
    void SetOnNodesChanged(std::function<void()> pHandler) { fNodesChanged = std::move(pHandler); }

    // The panel address of a cell, and the cell of an address.
    int Address(int pCol, int pRow) const { return pRow * ColCount() + pCol + 1; }
    QPoint CellOf(int pAddress) const { return {(pAddress - 1) % ColCount(), (pAddress - 1) / ColCount()}; }
    // The selected addresses.
    const QSet<int> &Selection() const { return fNodeEditCurrent; }
    // No address selected, swept or dragged: another site is shown.
    void ClearSelection();
    int DragStart() const { return fDragStart; }
    int DragEnd() const { return fDragEnd; }

protected:
    void DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState) override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;

private:
    // The address under pAt, -1 for none; with pClamp a cell past the last address gives
    // the last address.
    int AddressAt(const QPoint &pAt, bool pClamp = false) const;
    bool InPending(int pAddress) const;
    // The swept range's addresses, lowest first.
    QList<int> PendingRange() const;
    void EndSweep(bool pCtrl);
    void EndDrag();
    // Every address of the swept range takes the chosen type.
    void ApplyChosenType();

    tBrelmFile *fSite = nullptr;
    TImageList *fImages = nullptr;
    TFormNodeChangeProblems *fNodeChangeProblems = nullptr;
    std::function<tNodalType *()> fChosenType;
    std::function<void()> fNodesChanged;
    int fDragStart = -1;
    int fDragEnd = -1;
    // The swept range: its moving end and its anchor (-1 when none).
    int fPendingEnd = -1;
    int fPendingAnchor = -1;
    bool fNodeEditRemoving = false;
    QSet<int> fNodeEditCurrent;
    bool fMouseIsDown = false;
    bool fDragging = false;
};
