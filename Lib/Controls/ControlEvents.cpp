/*
 * Turns the signals and focus events of a stock widget into calls of one stored handler per event.
 * The constructor connects the signals that suit the widget's class and installs an event filter
 * for the loss of focus; both ways end in Fire, which looks the handler up at that moment, so it
 * can be set or changed at any time. The attached object is a child of its widget and is deleted
 * with it.
 */
#include "Lib/Controls/ControlEvents.h"

#include "Platform/ExceptionBoundary.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

TControlEvents *TControlEvents::Of(QWidget *pControl)
{
    if (!pControl)
        return nullptr;
    // Only direct children count: a compound widget may contain inner controls with attached
    // objects of their own, which a deep search could return instead.
    if (auto *events = pControl->findChild<TControlEvents *>(QString(), Qt::FindDirectChildrenOnly))
        return events;
    return new TControlEvents(pControl);
}

TEventSlot<tControlNotifyEvent> TControlEvents::Slot(QWidget *pControl, tControlEvent pEvent)
{
    TControlEvents *events = Of(pControl);
    if (!events)
        return {};
    return TEventSlot<tControlNotifyEvent>(
        events, [events, pEvent] { return events->Handler(pEvent); },
        [events, pEvent](tControlNotifyEvent pHandler) { events->SetHandler(pEvent, std::move(pHandler)); });
}

TControlEvents::TControlEvents(QWidget *pControl)
    : QObject(pControl), fControl(pControl), fControlClass(pControl->metaObject())
{
    if (auto *edit = qobject_cast<QLineEdit *>(pControl))
        connect(edit, &QLineEdit::textChanged, this, [this] { Fire(ceChange); });
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(pControl))
        connect(memo, &QPlainTextEdit::textChanged, this, [this] { Fire(ceChange); });
    else if (auto *calendar = qobject_cast<QCalendarWidget *>(pControl))
        connect(calendar, &QCalendarWidget::selectionChanged, this, [this] { Fire(ceChange); });
    if (auto *button = qobject_cast<QAbstractButton *>(pControl))
        connect(button, &QAbstractButton::clicked, this, [this] { Fire(ceClick); });
    pControl->installEventFilter(this);
}

bool TControlEvents::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == fControl && pEvent->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent *>(pEvent)->reason() != Qt::PopupFocusReason)
        Fire(ceExit);
    // The event is only observed; returning true would keep the widget from handling its own loss
    // of focus.
    return false;
}

void TControlEvents::Fire(tControlEvent pEvent)
{
    if (fControl->metaObject() != fControlClass)
        return;
    // A copy, so that a handler may replace itself (a binding that lets go) while it runs.
    const tControlNotifyEvent handler = fHandlers[pEvent];
    if (handler)
        ExceptionBoundary::Guarded([&] { handler(this); });
}
