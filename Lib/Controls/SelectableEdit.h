#pragma once
// Lets an enumerated value be edited through either a combo box or a radio group.
#include "Platform/EventLink.h"
#include "Platform/Events.h"

#include <QMetaObject>
#include <QPointer>
#include <QStringList>

class QComboBox;
class QWidget;
class TRadioGroup;

class tSelectableEdit : public TObject {
public:
    tSelectableEdit() = default;
    ~tSelectableEdit() override;
    tSelectableEdit(const tSelectableEdit &) = delete;
    tSelectableEdit &operator=(const tSelectableEdit &) = delete;

    // The combo box or radio group, nullptr without one.
    QWidget *GUI() const;
    // A combo box (made a drop-down list) or a radio group; nullptr lets go. Any other
    // control raises "Illegal GUI Type" and leaves none bound.
    void SetGUI(QWidget *pControl);

    // The items of the control (empty without one).
    QStringList Items() const;
    void SetItems(const QStringList &pItems);
    int ItemIndex() const { return fItemIndex; }
    // Selects as code does (OnChange does not fire).
    void SetItemIndex(int pIndex);
    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool p);
    bool Visible() const { return fVisible; }
    void SetVisible(bool p);

    // The user chose an item (Sender: this edit); the radio group's own click handler, taken
    // over while the group is bound, runs after it.
    const TNotifyEvent &OnChange() const { return fOnChange; }
    void SetOnChange(TNotifyEvent p) { fOnChange = std::move(p); }

private:
    void Unhook();
    void Chosen(int pIndex);

    QPointer<QComboBox> fComboBox;
    QPointer<TRadioGroup> fRadioGroup;
    QMetaObject::Connection fComboConnection;
    TNotifyEvent fOnChange;
    TEventLink<TNotifyEvent> fRadioLink;
    int fItemIndex = -1;
    bool fEnabled = true;
    bool fVisible = false;
};
