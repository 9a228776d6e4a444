/*
 * Keeps pixmaps at one common size by scaling them on entry, and emits Changed after the list is
 * altered so that views can repaint.
 */
#include "Platform/ImageList.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>

TImageList::TImageList(int pWidth, int pHeight, QObject *pParent)
    : QObject(pParent), fWidth(std::max(pWidth, 0)), fHeight(std::max(pHeight, 0))
{
}

void TImageList::SetSize(int pWidth, int pHeight)
{
    if (pWidth == fWidth && pHeight == fHeight)
        return;
    fWidth = std::max(pWidth, 0);
    fHeight = std::max(pHeight, 0);
    fImages.clear();
    emit Changed();
}

int TImageList::Add(const QPixmap &pImage)
{
    // A null pixmap is stored as it is and still takes an index. In a 16 by 16 list a 32 by 16
    // picture is squeezed to 16 by 16, losing its proportions.
    if (pImage.size() == QSize(fWidth, fHeight) || pImage.isNull())
        fImages.append(pImage);
    else
        fImages.append(pImage.scaled(fWidth, fHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    emit Changed();
    return Count() - 1;
}

void TImageList::Delete(int pIndex)
{
    if (pIndex < 0 || pIndex >= Count())
        return;
    // Later images move down by one: after deleting 1, the former image 2 answers to 1.
    fImages.removeAt(pIndex);
    emit Changed();
}

void TImageList::Clear()
{
    if (fImages.isEmpty())
        return;
    fImages.clear();
    emit Changed();
}

QPixmap TImageList::Image(int pIndex) const
{
    return pIndex >= 0 && pIndex < Count() ? fImages.at(pIndex) : QPixmap();
}

void TImageList::Draw(QPainter &pPainter, int X, int Y, int pIndex, bool pEnabled) const
{
    if (pIndex < 0 || pIndex >= Count())
        return;
    if (pEnabled) {
        pPainter.drawPixmap(X, Y, fImages.at(pIndex));
        return;
    }
    // The list holds normal pictures only, so QIcon generates the greyed one at each call.
    const QIcon icon(fImages.at(pIndex));
    pPainter.drawPixmap(X, Y, icon.pixmap(QSize(fWidth, fHeight), QIcon::Disabled));
}
