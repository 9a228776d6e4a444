#include "Lib/Controls/InputRules.h"

#include "Lib/Property/TypingSteps.h"
#include "Lib/Property/UndoRedo.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWheelEvent>

namespace InputRules {

namespace {

bool IsValueControl(const QWidget *pWidget)
{
    return qobject_cast<const QAbstractSpinBox *>(pWidget) || qobject_cast<const QComboBox *>(pWidget) ||
           qobject_cast<const QCalendarWidget *>(pWidget);
}

bool HasFocusWithin(const QWidget *pWidget)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == pWidget || pWidget->isAncestorOf(focus));
}

void Settle(QWidget *pWidget)
{
    // The wheel gives no control the focus: a click or Tab does.
    if (pWidget->focusPolicy() == Qt::WheelFocus)
        pWidget->setFocusPolicy(Qt::StrongFocus);
    if (auto *memo = qobject_cast<QPlainTextEdit *>(pWidget); memo && !memo->tabChangesFocus())
        memo->setTabChangesFocus(true);
    else if (auto *rich = qobject_cast<QTextEdit *>(pWidget); rich && !rich->tabChangesFocus())
        rich->setTabChangesFocus(true);
}

class tInputRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        switch (pEvent->type()) {
        case QEvent::Polish:
        case QEvent::Show:
            if (pWatched->isWidgetType())
                Settle(static_cast<QWidget *>(pWatched));
            break;
        case QEvent::Wheel:
            if (pWatched->isWidgetType()) {
                QWidget *control = ValueControlAt(static_cast<QWidget *>(pWatched));
                if (control && !HasFocusWithin(control)) {
                    // Not delivered, and not taken: the application hands the wheel on to
                    // the parents, up to the scroll area that holds the control.
                    pEvent->ignore();
                    return true;
                }
            }
            break;
        case QEvent::FocusIn: EndTyping(); break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(pEvent)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                EndTyping();
            break;
        }
        default: break;
        }
        return false;
    }

};

} // namespace

void Install()
{
    static QPointer<tInputRules> installed;
    if (installed || !qApp)
        return;
    installed = new tInputRules(qApp);
    qApp->installEventFilter(installed);
    // The windows made before now follow the rules too.
    for (QWidget *widget : QApplication::allWidgets())
        Settle(widget);
}

QWidget *ValueControlAt(QWidget *pWidget)
{
    // A spin edit's line, a calendar's table and its viewport are parts of their control;
    // the search stops at the window (a combo's list is a window of its own).
    for (QWidget *w = pWidget; w; w = w->parentWidget()) {
        if (IsValueControl(w))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace InputRules
