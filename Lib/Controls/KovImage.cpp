/*
 * Shows the picture at an index of an image list, redraws when the index or the list changes, and
 * passes on a left click only when it falls on the drawn picture.
 */
#include "Lib/Controls/KovImage.h"

#include "Platform/ExceptionBoundary.h"

#include <QMouseEvent>
#include <QStyle>

TKovImage::TKovImage(QWidget *pParent) : QLabel(pParent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetTransparent(true);
}

void TKovImage::SetImageIndex(int pIndex)
{
    fImageIndex = pIndex;
    Redraw();
}

void TKovImage::SetImageList(TImageList *pList)
{
    if (pList == fImageList)
        return;
    // Otherwise changes of the former list would still redraw this control.
    if (fImageList)
        disconnect(fImageList, nullptr, this, nullptr);
    fImageList = pList;
    if (fImageList) {
        resize(fImageList->Width(), fImageList->Height());
        connect(fImageList, &TImageList::Changed, this, [this] { Redraw(); });
    }
    Redraw();
}

void TKovImage::SetTransparent(bool pTransparent)
{
    fTransparent = pTransparent;
    setAutoFillBackground(!pTransparent);
}

void TKovImage::Redraw()
{
    // An index outside the list leaves the shown picture as it was.
    if (!fImageList || fImageIndex < 0 || fImageIndex >= fImageList->Count())
        return;
    setPixmap(fImageList->Image(fImageIndex));
    update();
}

QRect TKovImage::PictureRect() const
{
    const QPixmap shown = pixmap();
    if (shown.isNull())
        return {};
    // A 64 by 64 pixmap with a device pixel ratio of 2 covers 32 by 32 here.
    return QStyle::alignedRect(layoutDirection(), alignment(), shown.deviceIndependentSize().toSize(), contentsRect());
}

void TKovImage::mouseReleaseEvent(QMouseEvent *pEvent)
{
    QLabel::mouseReleaseEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton && PictureRect().contains(pEvent->position().toPoint()) && fOnClick)
        ExceptionBoundary::Guarded([this] { fOnClick(this); });
}
