#pragma once
// The change, exit and click events of Qt's stock edit controls as handler slots, the way
// the program's own controls carry their events: one std::function per event, set by code
// and taken over by bindings through a TEventLink (Platform/EventLink.h).
//
// Stock widgets get their slots from a small object attached to them on first use:
//   TControlEvents::Of(edit)->SetOnChange(handler);
//   fChangeLink.Take(TControlEvents::Slot(edit, ceChange), handler);
// Handlers run inside the exception boundary and receive the attached object as Sender
// (its Control() is the widget).
#include "Platform/EventLink.h"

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
    // One event of pControl, for taking it over (empty for no control).
    static TEventSlot<tControlNotifyEvent> Slot(QWidget *pControl, tControlEvent pEvent);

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
