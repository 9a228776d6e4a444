#include "Lib/Controls/TabOrder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLayout>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <tuple>
#include <utility>

namespace TabOrder {

namespace {

class tCollector {
public:
    QList<QWidget *> Stops;

    void Widget(QWidget *pWidget)
    {
        if (!pWidget || pWidget->isWindow() || fSeen.contains(pWidget))
            return;
        fSeen.insert(pWidget);
        if (auto *tabs = qobject_cast<QTabWidget *>(pWidget)) {
            Stop(tabs->tabBar());
            for (int i = 0; i < tabs->count(); ++i)
                Widget(tabs->widget(i));
            return;
        }
        if (auto *stack = qobject_cast<QStackedWidget *>(pWidget)) {
            for (int i = 0; i < stack->count(); ++i)
                Widget(stack->widget(i));
            return;
        }
        if (auto *area = qobject_cast<QScrollArea *>(pWidget)) {
            // A scroll box that takes the focus (to scroll by keys) comes before what it shows.
            if (area->focusPolicy() & Qt::TabFocus)
                Stop(area);
            Widget(area->widget());
            return;
        }
        auto *box = qobject_cast<QGroupBox *>(pWidget);
        const bool container = box || (pWidget->focusPolicy() == Qt::NoFocus && !pWidget->focusProxy());
        if (!container || (box && box->isCheckable())) {
            // A control (with the parts it is made of, which keep their own order).
            Stop(pWidget);
            if (!box)
                return;
        }
        if (QLayout *layout = pWidget->layout())
            Layout(layout);
        // The rest as they are placed by hand: by row, then from the left (a control remade
        // in its row, such as an editor of another kind, keeps its place).
        QList<QWidget *> children;
        for (QObject *child : pWidget->children())
            if (child->isWidgetType())
                children << static_cast<QWidget *>(child);
        std::stable_sort(children.begin(), children.end(), [](const QWidget *a, const QWidget *b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        for (QWidget *child : children)
            Widget(child);
    }

private:
    void Stop(QWidget *pWidget)
    {
        fSeen.insert(pWidget);
        Stops << pWidget;
    }

    void Layout(QLayout *pLayout)
    {
        // The items as they are laid out: a grid's by row, then column; a form's by row,
        // label before field; a box's in its order.
        QList<std::tuple<int, int, QLayoutItem *>> items;
        for (int i = 0; i < pLayout->count(); ++i) {
            int row = i;
            int column = 0;
            if (auto *grid = qobject_cast<QGridLayout *>(pLayout)) {
                int rowSpan = 0;
                int columnSpan = 0;
                grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            } else if (auto *form = qobject_cast<QFormLayout *>(pLayout)) {
                QFormLayout::ItemRole role = QFormLayout::LabelRole;
                form->getItemPosition(i, &row, &role);
                column = int(role);
            }
            items << std::make_tuple(row, column, pLayout->itemAt(i));
        }
        std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
            return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
        });
        for (const auto &item : items) {
            QLayoutItem *layoutItem = std::get<2>(item);
            if (QWidget *widget = layoutItem->widget())
                Widget(widget);
            else if (QLayout *inner = layoutItem->layout())
                Layout(inner);
        }
    }

    QSet<QWidget *> fSeen;
};

// Watches the whole run for controls added below its root (a child is added to its parent,
// not to the window) and orders the root again once for each burst of them.
class tKeeper : public QObject {
public:
    explicit tKeeper(QWidget *pRoot) : QObject(pRoot), fRoot(pRoot) { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::ChildAdded && !fPending && pWatched->isWidgetType() &&
            static_cast<QChildEvent *>(pEvent)->child()->isWidgetType()) {
            auto *parent = static_cast<QWidget *>(pWatched);
            if (parent == fRoot || fRoot->isAncestorOf(parent)) {
                fPending = true;
                QTimer::singleShot(0, this, [this] {
                    fPending = false;
                    FollowLayout(fRoot);
                });
            }
        }
        return false;
    }

private:
    QWidget *fRoot;
    bool fPending = false;
};

} // namespace

void KeepFollowingLayout(QWidget *pRoot)
{
    if (!pRoot)
        return;
    FollowLayout(pRoot);
    new tKeeper(pRoot);
}

void FollowLayout(QWidget *pRoot)
{
    if (!pRoot)
        return;
    tCollector collector;
    collector.Widget(pRoot);
    const QList<QWidget *> &stops = collector.Stops;
    for (int i = 1; i < stops.size(); ++i)
        if (stops[i - 1]->window() == stops[i]->window())
            QWidget::setTabOrder(stops[i - 1], stops[i]);
}

} // namespace TabOrder
