/*
 * Paints a bevelled panel with a centred caption and docks it in its parent. Each panel filters
 * its parent's events, and a resize or layout request there runs ArrangeAligned, which places all
 * aligned siblings that are not hidden, whichever panel asked. The bevel's width is kept as
 * contents margins, so a panel that is itself a parent offers its aligned children only the room
 * inside the bevel.
 */
#include "Platform/Panel.h"

#include <QEvent>
#include <QPainter>

TPanel::TPanel(QWidget *pParent) : QFrame(pParent)
{
    setContentsMargins(BevelWidth(), BevelWidth(), BevelWidth(), BevelWidth());
    WatchParent();
    UpdateBackground();
}

void TPanel::SetBevelOuter(TBevelCut pBevel)
{
    if (pBevel == fBevelOuter)
        return;
    fBevelOuter = pBevel;
    // bvSpace paints no lines but still keeps the one-pixel margin; only bvNone gives it up.
    setContentsMargins(BevelWidth(), BevelWidth(), BevelWidth(), BevelWidth());
    update();
}

void TPanel::SetAlign(TAlign pAlign)
{
    if (pAlign == fAlign)
        return;
    fAlign = pAlign;
    WatchParent();
    if (parentWidget())
        ArrangeAligned(parentWidget());
}

void TPanel::SetCaption(const QString &pCaption)
{
    fCaption = pCaption;
    update();
}

void TPanel::SetShowCaption(bool pShow)
{
    fShowCaption = pShow;
    update();
}

void TPanel::SetParentBackground(bool pParent)
{
    fParentBackground = pParent;
    UpdateBackground();
}

void TPanel::SetParentColor(bool pParent)
{
    fParentColor = pParent;
    UpdateBackground();
}

void TPanel::UpdateBackground()
{
    // A panel with its own background paints it; otherwise the parent's shows through.
    setAutoFillBackground(!fParentBackground);
    setBackgroundRole(fParentColor && parentWidget() ? parentWidget()->backgroundRole() : QPalette::Window);
}

void TPanel::WatchParent()
{
    QWidget *parent = parentWidget();
    if (parent == fWatchedParent)
        return;
    // The filter moves along with the panel; left installed, the old parent's events would still
    // be delivered here.
    if (fWatchedParent)
        fWatchedParent->removeEventFilter(this);
    fWatchedParent = parent;
    if (fWatchedParent)
        fWatchedParent->installEventFilter(this);
}

void TPanel::changeEvent(QEvent *pEvent)
{
    QFrame::changeEvent(pEvent);
    if (pEvent->type() == QEvent::ParentChange) {
        // The watch must move first, or later resizes of the new parent would not reach
        // eventFilter.
        WatchParent();
        if (parentWidget() && fAlign != alNone)
            ArrangeAligned(parentWidget());
    }
}

bool TPanel::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == fWatchedParent && fAlign != alNone &&
        (pEvent->type() == QEvent::Resize || pEvent->type() == QEvent::LayoutRequest))
        ArrangeAligned(fWatchedParent);
    return QFrame::eventFilter(pWatched, pEvent);
}

void TPanel::ArrangeAligned(QWidget *pParent)
{
    QRect room = pParent->contentsRect();
    std::vector<TPanel *> panels;
    for (QObject *child : pParent->children())
        if (auto *panel = qobject_cast<TPanel *>(child); panel && panel->fAlign != alNone && !panel->isHidden())
            panels.push_back(panel);
    // One pass per side, each cutting its panels off the room that is left. In a room of 100 x 80
    // a top panel 20 high gets 0,0 100 x 20, a left one 30 wide then gets 0,20 30 x 60, and the
    // client gets 30,20 70 x 60.
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TPanel *panel : panels) {
            if (panel->fAlign != pass)
                continue;
            switch (pass) {
            case alTop:
                panel->setGeometry(room.left(), room.top(), room.width(), panel->height());
                room.setTop(room.top() + panel->height());
                break;
            case alBottom:
                // QRect::bottom() is the last row inside, hence the + 1: with bottom 79 and a
                // height of 10 the panel starts at row 70 and the room then ends at row 69.
                panel->setGeometry(room.left(), room.bottom() + 1 - panel->height(), room.width(), panel->height());
                room.setBottom(room.bottom() - panel->height());
                break;
            case alLeft:
                panel->setGeometry(room.left(), room.top(), panel->width(), room.height());
                room.setLeft(room.left() + panel->width());
                break;
            case alRight:
                panel->setGeometry(room.right() + 1 - panel->width(), room.top(), panel->width(), room.height());
                room.setRight(room.right() - panel->width());
                break;
            // The client pass does not shrink the room, so several client panels lie on top of
            // each other.
            default: panel->setGeometry(room); break;
            }
        }
    }
}

void TPanel::paintEvent(QPaintEvent *pEvent)
{
    QFrame::paintEvent(pEvent);
    QPainter painter(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    if (fBevelOuter == bvLowered || fBevelOuter == bvRaised) {
        const QColor topLeft = palette().color(fBevelOuter == bvRaised ? QPalette::Light : QPalette::Dark);
        const QColor bottomRight = palette().color(fBevelOuter == bvRaised ? QPalette::Dark : QPalette::Light);
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    if (fShowCaption && !fCaption.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(contentsRect(), Qt::AlignCenter, fCaption);
    }
}
