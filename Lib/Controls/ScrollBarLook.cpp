/*
 * Paints a thumb of its own on top of the scroll bar that the underlying style has already drawn,
 * in colours from the bar's palette. Install puts this style on the application, wrapped around a
 * fresh instance of the current one.
 */
#include "Lib/Controls/ScrollBarLook.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace ScrollBarLook {

namespace {

class tScrollBarStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl pControl, const QStyleOptionComplex *pOption, QPainter *pPainter,
                            const QWidget *pWidget) const override
    {
        QProxyStyle::drawComplexControl(pControl, pOption, pPainter, pWidget);
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(pOption);
        // Without a range (maximum not above minimum) there is nothing to scroll, so no thumb is
        // painted over the base drawing.
        if (pControl != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarSlider) ||
            bar->maximum <= bar->minimum)
            return;
        QRect thumb = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, pWidget);
        if (thumb.isEmpty())
            return;
        // Narrower than the groove, which shows beside it.
        thumb = bar->orientation == Qt::Horizontal ? thumb.adjusted(0, 2, 0, -2) : thumb.adjusted(2, 0, -2, 0);
        // True while the pointer is over the thumb or presses it, not elsewhere on the bar; the
        // fill then turns from Mid to Dark.
        const bool held = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
        const QPalette::ColorGroup group = bar->state & State_Enabled ? QPalette::Active : QPalette::Disabled;
        pPainter->save();
        pPainter->setRenderHint(QPainter::Antialiasing);
        pPainter->setPen(bar->palette.color(group, QPalette::Dark));
        pPainter->setBrush(bar->palette.color(group, held ? QPalette::Dark : QPalette::Mid));
        // The half-pixel inset puts the one-pixel outline on pixel centres, so antialiasing does
        // not smear it over two rows.
        pPainter->drawRoundedRect(QRectF(thumb).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        pPainter->restore();
    }
};

} // namespace

void Install()
{
    // A second wrapper would paint the thumb twice.
    if (dynamic_cast<const tScrollBarStyle *>(QApplication::style()))
        return;
    // Over a style of its own of the platform's kind, which it owns.
    QApplication::setStyle(new tScrollBarStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace ScrollBarLook
