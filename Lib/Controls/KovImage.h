#pragma once
// A control that shows one image of an image list and reports clicks.
#include "Platform/Events.h"
#include "Platform/ImageList.h"

#include <QLabel>
#include <QPointer>

class TKovImage : public QLabel, public TObject {
    Q_OBJECT
public:
    explicit TKovImage(QWidget *pParent = nullptr);

    int ImageIndex() const { return fImageIndex; }
    void SetImageIndex(int pIndex);
    TImageList *ImageList() const { return fImageList; }
    // Takes the list's image size as its own.
    void SetImageList(TImageList *pList);
    // Whether the parent shows through where the image is transparent.
    bool Transparent() const { return fTransparent; }
    void SetTransparent(bool pTransparent);

    // Where the picture is drawn within the control (empty while it shows none).
    QRect PictureRect() const;

    // A left click on the picture; the rest of the control is blank and takes no click.
    const TNotifyEvent &OnClick() const { return fOnClick; }
    void SetOnClick(TNotifyEvent p) { fOnClick = std::move(p); }

protected:
    void mouseReleaseEvent(QMouseEvent *pEvent) override;

private:
    void Redraw();

    int fImageIndex = 0;
    QPointer<TImageList> fImageList;
    bool fTransparent = true;
    TNotifyEvent fOnClick;
};
