#pragma once
// The change, exit and click events of Qt's stock edit controls as handler slots, the way
// the program's own controls carry their events: one std::function per event, set by code
// and taken over by bindings (a binding keeps the handler that was there, calls it after
// its own handling and gives it back when it lets go).
//
// Stock widgets get their slots from a small object attached to them on first use:
//   TControlEvents::Of(edit)->SetOnChange(handler);
// Handlers run inside the exception boundary and receive the attached object as Sender
// (its Control() is the widget).
#include "Platform/KovObject.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

using tControlNotifyEvent = std::function<void(TObject *pSender)>;

enum tControlEvent {
    // The text changed (QLineEdit, QPlainTextEdit; also when code sets it), or the
    // selected date of a QCalendarWidget changed.
    ceChange,
    // The control lost the focus (not to a popup of its own).
    ceExit,
    // The user clicked a QCheckBox; code that sets the state does not fire it.
    ceClick,
};

class TControlEvents : public QObject, public TObject {
    Q_OBJECT
public:
    // The event slots of pControl, attached to it (as a Qt child) on first request.
    static TControlEvents *Of(QWidget *pControl);

    QWidget *Control() const { return fControl; }
    const tControlNotifyEvent &Handler(tControlEvent pEvent) const { return fHandlers[pEvent]; }
    void SetHandler(tControlEvent pEvent, tControlNotifyEvent pHandler) { fHandlers[pEvent] = std::move(pHandler); }

    const tControlNotifyEvent &OnChange() const { return Handler(ceChange); }
    void SetOnChange(tControlNotifyEvent pHandler) { SetHandler(ceChange, std::move(pHandler)); }
    const tControlNotifyEvent &OnExit() const { return Handler(ceExit); }
    void SetOnExit(tControlNotifyEvent pHandler) { SetHandler(ceExit, std::move(pHandler)); }
    const tControlNotifyEvent &OnClick() const { return Handler(ceClick); }
    void SetOnClick(tControlNotifyEvent pHandler) { SetHandler(ceClick, std::move(pHandler)); }

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    explicit TControlEvents(QWidget *pControl);
    void Fire(tControlEvent pEvent);

    QWidget *fControl;
    // The class the control had when attached: while the control is destroyed its
    // meta-object falls back to a base class, and then nothing fires any more.
    const QMetaObject *fControlClass;
    tControlNotifyEvent fHandlers[3];
};

// One event slot of a control, for taking it over: a stock widget's change, exit or click
// slot, or the OnChange of a control of the program's own (spin edits). The control is
// watched: once it is gone the slot reads empty and ignores writes.
class TControlEventSlot {
public:
    TControlEventSlot() = default;
    TControlEventSlot(QWidget *pControl, tControlEvent pEvent);
    // The OnChange()/SetOnChange() pair of one of the program's own controls.
    template <class C>
    static TControlEventSlot OnChangeOf(C *pControl);

    QObject *Control() const { return fControl; }
    // The installed handler (empty once the control is gone).
    tControlNotifyEvent Handler() const { return fControl ? fGet() : tControlNotifyEvent(); }
    // Installs pHandler and returns the handler that was there.
    tControlNotifyEvent Exchange(tControlNotifyEvent pHandler) const;
    // Gives pKept back to the control (when it is still there) and forgets the control;
    // false when the slot had none, so that the taker knows whether it kept anything.
    bool GiveBack(const tControlNotifyEvent &pKept);

private:
    QPointer<QObject> fControl;
    std::function<tControlNotifyEvent()> fGet;
    std::function<void(tControlNotifyEvent)> fSet;
};

template <class C>
TControlEventSlot TControlEventSlot::OnChangeOf(C *pControl)
{
    TControlEventSlot slot;
    if (!pControl)
        return slot;
    slot.fControl = pControl;
    slot.fGet = [pControl] { return pControl->OnChange(); };
    slot.fSet = [pControl](tControlNotifyEvent pHandler) { pControl->SetOnChange(std::move(pHandler)); };
    return slot;
}
