#include "Lib/Controls/TabOrder.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLayout>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <tuple>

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
        for (QObject *child : pWidget->children())
            if (child->isWidgetType())
                Widget(static_cast<QWidget *>(child));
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

} // namespace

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
