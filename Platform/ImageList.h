#pragma once
// A list of pictures of one fixed size, referred to by index (tree node icons, device
// images, check marks in grid columns).
#include "Platform/KovObject.h"

#include <QObject>
#include <QPixmap>
#include <QVector>

class QPainter;

class TImageList : public QObject, public TObject {
    Q_OBJECT
public:
    // pWidth and pHeight are the size of every image.
    TImageList(int pWidth, int pHeight, QObject *pParent = nullptr);

    int Width() const { return fWidth; }
    int Height() const { return fHeight; }
    // Changing the size empties the list.
    void SetSize(int pWidth, int pHeight);
    int Count() const { return int(fImages.size()); }

    // Adds the picture, scaled to the list's size when it has another; returns its index.
    int Add(const QPixmap &pImage);
    void Delete(int pIndex);
    void Clear();
    // The image at pIndex; a null pixmap outside 0 .. Count() - 1.
    QPixmap Image(int pIndex) const;

    // Draws image pIndex with its top-left corner at (X, Y), greyed when not enabled;
    // nothing for an index outside the list.
    void Draw(QPainter &pPainter, int X, int Y, int pIndex, bool pEnabled = true) const;

signals:
    void Changed();

private:
    int fWidth;
    int fHeight;
    QVector<QPixmap> fImages;
};
