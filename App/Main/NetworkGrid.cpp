/*
 * Turns mouse gestures on a grid of panel addresses into a selection, into node type changes and
 * into node moves. A press starts either a drag or a pending range, mouse moves only shift its
 * end, and the release carries it out through EndDrag or EndSweep, which goes on to
 * ApplyChosenType. DrawCell reads the same fields, so a gesture is visible before it takes effect.
 * Addresses count from 1, and -1 stands for none in the drag and pending fields. SetSite measures
 * the cells from the image list, so SetImageList has to be called before it.
 */
#include "App/Main/NetworkGrid.h"

#include "App/Main/NodeChangeProblems.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ImageList.h"
#include "Site/BrelmFile.h"
#include "Site/BrelmNodeList.h"

#include <QMouseEvent>
#include <QScopeGuard>
#include <QPainter>

TNodeGrid::TNodeGrid(QWidget *pParent) : TDrawGrid(pParent)
{
    setObjectName(QStringLiteral("KovNETStringGridNodes"));
    SetFixedCols(0);
    SetFixedRows(0);
    SetColCount(cColumns);
    SetRowCount(1);
    // DrawCell paints the whole cell itself, background included.
    SetDefaultDrawing(false);
    viewport()->setMouseTracking(false);
}

void TNodeGrid::SetSite(tBrelmFile *pSite)
{
    fSite = pSite;
    const tSkelt4PgmCfg *cfg = PgmCfg();
    const int panels = cfg ? qMax(1, cfg->MaxPanelsInSystem()) : 1;
    // Rounds up, so that a part-filled last row still gets its row: 126 panels in 10 columns give
    // (126 + 9) / 10 = 13 rows, with 4 cells left over. Without a configuration one panel is
    // assumed, which keeps the grid at one row.
    SetRowCount((panels + cColumns - 1) / cColumns);
    // Room for an image and the address below it.
    const int text = fontMetrics().height();
    const int image = fImages ? fImages->Height() : 2 * text;
    SetDefaultRowHeight(image + text + 4);
    SetDefaultColWidth(qMax(fImages ? fImages->Width() : 0, fontMetrics().horizontalAdvance(QStringLiteral("0000"))) + 8);
    InvalidateGrid();
}

int TNodeGrid::AddressAt(const QPoint &pAt, bool pClamp) const
{
    int col = -1, row = -1;
    MouseToCell(pAt.x(), pAt.y(), col, row);
    if (col < 0 || row < 0)
        return -1;
    // The last row's cells past the system's panels are no address; a sweep that runs
    // into them ends at the last one.
    const int address = Address(col, row);
    // Column 3 of row 2 is address 2 * 10 + 3 + 1 = 24. Column and row are checked for -1 before
    // this, as they would otherwise work out to a wrong address.
    if (tBrelmNodeList::IsPanelAddress(address))
        return address;
    const tSkelt4PgmCfg *cfg = PgmCfg();
    return pClamp && cfg ? cfg->MaxPanelsInSystem() : -1;
}

bool TNodeGrid::InPending(int pAddress) const
{
    // The sweep may run either way from its anchor, hence the minimum and maximum: anchor 15 and
    // end 12 cover 12 to 15.
    return fPendingEnd >= 0 && pAddress >= qMin(fPendingEnd, fPendingAnchor) &&
           pAddress <= qMax(fPendingEnd, fPendingAnchor);
}

QList<int> TNodeGrid::PendingRange() const
{
    QList<int> range;
    if (fPendingEnd >= 0)
        for (int a = qMin(fPendingEnd, fPendingAnchor); a <= qMax(fPendingEnd, fPendingAnchor); ++a)
            range.append(a);
    return range;
}

void TNodeGrid::DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState)
{
    QPainter *canvas = Canvas();
    if (!canvas || !fSite)
        return;
    // The cell is painted in two parts, the image above and the address below. An address that has
    // no image is white, while an image number the list can't supply gives a grey area, so the two
    // cases can be told apart.
    const int address = Address(ACol, ARow);
    if (!tBrelmNodeList::IsPanelAddress(address)) {
        canvas->fillRect(ARect, palette().color(QPalette::Window));
        return;
    }
    const int image = fSite->NodeImage(address);
    const int textHeight = fontMetrics().height() + 2;
    const QRect imageArea(ARect.left(), ARect.top(), ARect.width(), ARect.height() - textHeight);
    if (image < 0) {
        canvas->fillRect(ARect, Qt::white);
    } else if (!fImages || image >= fImages->Count()) {
        canvas->fillRect(imageArea, QColor(0xC0, 0xC0, 0xC0));
    } else {
        canvas->fillRect(imageArea, Qt::white);
        fImages->Draw(*canvas, ARect.left() + (ARect.width() - fImages->Width()) / 2, ARect.top(), image);
    }
    QColor background = Qt::white;
    QColor text = Qt::black;
    // The first match wins: drag source, drag target, pending range, then selection. The pending
    // range comes before the selection so that a sweep that removes shows its addresses as already
    // unselected, although fNodeEditCurrent changes only on release.
    if (address == fDragStart) {
        background = QColor(0x00, 0x80, 0x00);
        text = Qt::white;
    } else if (address == fDragEnd) {
        background = Qt::blue;
        text = Qt::white;
    } else if (InPending(address)) {
        background = fNodeEditRemoving ? Qt::white : Qt::black;
        text = fNodeEditRemoving ? Qt::black : Qt::white;
    } else if (fNodeEditCurrent.contains(address)) {
        background = Qt::black;
        text = Qt::white;
    }
    // QRect::bottom() is top + height - 1, so the + 1 makes this area start just where imageArea
    // ends. With top 0, height 50 and textHeight 16 the image takes rows 0 to 33 and the text 34
    // to 49.
    const QRect textArea(ARect.left(), ARect.bottom() - textHeight + 1, ARect.width(), textHeight);
    canvas->fillRect(textArea, background);
    canvas->setPen(text);
    canvas->drawText(textArea, Qt::AlignCenter, QString::number(address));
}

void TNodeGrid::mousePressEvent(QMouseEvent *pEvent)
{
    const int address = AddressAt(pEvent->position().toPoint());
    if (pEvent->button() != Qt::LeftButton || address < 0) {
        TDrawGrid::mousePressEvent(pEvent);
        return;
    }
    pEvent->accept();
    // Alt has to be the only modifier; Alt together with Ctrl starts a sweep instead.
    if (pEvent->modifiers() == Qt::AltModifier) {
        fDragStart = address;
        fDragEnd = -1;
        fDragging = true;
        InvalidateGrid();
        return;
    }
    fPendingEnd = fPendingAnchor = address;
    if (pEvent->modifiers() & Qt::ControlModifier) {
        // The address pressed first decides for the whole sweep: if it is selected, the sweep
        // removes, otherwise it adds.
        fNodeEditRemoving = fNodeEditCurrent.contains(address);
    } else {
        fNodeEditCurrent.clear();
        fNodeEditRemoving = false;
    }
    fMouseIsDown = true;
    InvalidateGrid();
}

void TNodeGrid::mouseMoveEvent(QMouseEvent *pEvent)
{
    // Only a sweep is clamped to the last address. A drag over a blank cell gets -1 and keeps the
    // target it had.
    const int address = AddressAt(pEvent->position().toPoint(), !fDragging);
    if (address < 0)
        return;
    if (fDragging) {
        const int end = address == fDragStart ? -1 : address;
        if (end != fDragEnd) {
            fDragEnd = end;
            InvalidateGrid();
        }
    } else if (fMouseIsDown && address != fPendingEnd) {
        fPendingEnd = address;
        InvalidateGrid();
    }
}

void TNodeGrid::mouseReleaseEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() != Qt::LeftButton || (!fDragging && !fMouseIsDown))
        return;
    const int address = AddressAt(pEvent->position().toPoint(), !fDragging);
    const bool ctrl = pEvent->modifiers() & Qt::ControlModifier;
    ExceptionBoundary::Guarded([&] {
        // The group spans the whole gesture, so it has to be made before EndDrag or EndSweep
        // touches a node.
        const tUndoGroup group(fSite ? fSite->UndoRedo() : nullptr);
        if (fDragging) {
            // A drop on the source or on a blank cell leaves -1 here, and EndDrag then moves
            // nothing.
            fDragEnd = address == fDragStart ? -1 : address;
            EndDrag();
        } else {
            if (address >= 0)
                fPendingEnd = address;
            EndSweep(ctrl);
        }
    });
    fMouseIsDown = false;
    fDragging = false;
    // EndSweep and ApplyChosenType both read the pending range, so it may be cleared only after
    // them.
    fPendingEnd = fPendingAnchor = -1;
    InvalidateGrid();
}

void TNodeGrid::EndSweep(bool pCtrl)
{
    const QList<int> range = PendingRange();
    if (pCtrl) {
        // The casts to void give both branches one type, which the conditional operator needs:
        // remove and insert return different ones.
        for (int a : range)
            fNodeEditRemoving ? void(fNodeEditCurrent.remove(a)) : void(fNodeEditCurrent.insert(a));
    } else {
        fNodeEditCurrent = QSet<int>(range.begin(), range.end());
    }
    ApplyChosenType();
}

void TNodeGrid::ApplyChosenType()
{
    tNodalType *type = fChosenType ? fChosenType() : nullptr;
    if (!type || !fSite)
        return;
    const tSkelt4PgmCfg *cfg = PgmCfg();
    const bool empty = cfg && cfg->NodalInfo()->IsEmptyNode(type);
    tBrelmNodeList *nodes = fSite->NodeList();
    // What the user chose to ignore holds for one sweep only; the next one asks again.
    if (fNodeChangeProblems)
        fNodeChangeProblems->ClearIgnoredIncompatibilities();
    bool changed = false;
    // Whatever was done stays done (and is one undo step) when an address fails.
    const auto notify = qScopeGuard([&] {
        if (changed && fNodesChanged)
            fNodesChanged();
    });
    // A node already there is retyped once the problems form agrees; a refusal ends the loop,
    // leaving the remaining addresses untouched. A free address gets a new node, unless the chosen
    // type is the empty one, for which there is nothing to create.
    for (int address : PendingRange()) {
        if (tBrelmNode *node = nodes->NodeWithID(address)) {
            if (fNodeChangeProblems && !fNodeChangeProblems->Execute(node, type))
                break;
            node->SetNodalType(type);
            changed = true;
        } else if (!empty) {
            tBrelmNode *added = nodes->CreateNode(address, type);
            fSite->OnAddNodeFull(added);
            changed = true;
        }
    }
}

void TNodeGrid::ClearSelection()
{
    fNodeEditCurrent.clear();
    fNodeEditRemoving = false;
    fMouseIsDown = fDragging = false;
    fPendingEnd = fPendingAnchor = fDragStart = fDragEnd = -1;
    InvalidateGrid();
}

void TNodeGrid::EndDrag()
{
    if (fSite && fDragStart > 0 && fDragEnd > 0 && fDragStart != fDragEnd) {
        fSite->NodeList()->Swap(fDragStart, fDragEnd);
        if (fNodesChanged)
            fNodesChanged();
    }
    // The selection follows the node to its new address, or falls on the source when there was no
    // target. It has to be set before both ends are reset.
    fNodeEditCurrent = {fDragEnd > 0 ? fDragEnd : fDragStart};
    fDragStart = fDragEnd = -1;
}
