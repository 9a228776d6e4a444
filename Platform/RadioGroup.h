#pragma once
// A framed group of radio buttons, one per item, of which at most one is chosen.
#include "Platform/Events.h"

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox, public TObject {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget *pParent = nullptr);

    // The texts of the buttons; setting them leaves no button chosen.
    QStringList Items() const { return fItems; }
    void SetItems(const QStringList &pItems);
    // The chosen button, -1 for none.
    int ItemIndex() const;
    // Chooses a button as code does: OnClick does not fire.
    void SetItemIndex(int pIndex);
    QRadioButton *Button(int pIndex) const;

    // The user chose a button.
    const TNotifyEvent &OnClick() const { return fOnClick; }
    void SetOnClick(TNotifyEvent p) { fOnClick = std::move(p); }

private:
    QStringList fItems;
    QButtonGroup *fButtons;
    TNotifyEvent fOnClick;
};
