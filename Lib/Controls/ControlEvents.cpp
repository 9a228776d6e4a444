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
    if (auto *events = pControl->findChild<TControlEvents *>(QString(), Qt::FindDirectChildrenOnly))
        return events;
    return new TControlEvents(pControl);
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

// ---------------------------------------------------------------------------------

TControlEventSlot::TControlEventSlot(QWidget *pControl, tControlEvent pEvent) : fControl(pControl)
{
    if (!pControl)
        return;
    fGet = [pControl, pEvent] { return TControlEvents::Of(pControl)->Handler(pEvent); };
    fSet = [pControl, pEvent](tControlNotifyEvent pHandler) {
        TControlEvents::Of(pControl)->SetHandler(pEvent, std::move(pHandler));
    };
}

tControlNotifyEvent TControlEventSlot::Exchange(tControlNotifyEvent pHandler) const
{
    if (!fControl)
        return {};
    tControlNotifyEvent former = fGet();
    fSet(std::move(pHandler));
    return former;
}

bool TControlEventSlot::GiveBack(const tControlNotifyEvent &pKept)
{
    if (!fSet)
        return false;
    Exchange(pKept);
    *this = TControlEventSlot();
    return true;
}
