#pragma once
// A panel with an outer bevel that can be aligned to a side of its parent or fill what
// the other aligned panels leave, as the original platform's panels could.
#include "Platform/KovObject.h"

#include <QFrame>

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TPanel : public QFrame, public TObject {
    Q_OBJECT
public:
    explicit TPanel(QWidget *pParent = nullptr);

    TBevelCut BevelOuter() const { return fBevelOuter; }
    virtual void SetBevelOuter(TBevelCut pBevel);
    TAlign Align() const { return fAlign; }
    virtual void SetAlign(TAlign pAlign);
    QString Caption() const { return fCaption; }
    void SetCaption(const QString &pCaption);
    bool ShowCaption() const { return fShowCaption; }
    void SetShowCaption(bool pShow);
    // Whether the panel takes its parent's background (or colour) instead of its own.
    bool ParentBackground() const { return fParentBackground; }
    void SetParentBackground(bool pParent);
    bool ParentColor() const { return fParentColor; }
    void SetParentColor(bool pParent);

    // Places the aligned panels among pParent's children: top and bottom ones across the
    // whole width in creation order, then left and right ones, then the client ones in
    // what is left.
    static void ArrangeAligned(QWidget *pParent);

protected:
    void paintEvent(QPaintEvent *pEvent) override;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void changeEvent(QEvent *pEvent) override;

private:
    // The bevel's width and the room aligned children leave.
    int BevelWidth() const { return fBevelOuter == bvNone ? 0 : 1; }
    void WatchParent();
    void UpdateBackground();

    TBevelCut fBevelOuter = bvRaised;
    TAlign fAlign = alNone;
    QString fCaption;
    bool fShowCaption = true;
    bool fParentBackground = true;
    bool fParentColor = false;
    QWidget *fWatchedParent = nullptr;
};
