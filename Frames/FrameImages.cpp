/*
 * Draws the small pictures in code at the moment they are asked for; nothing is cached, so each
 * call paints afresh. Mark and Severity hand back one picture of the wanted size, while Fill and
 * FillPulseSteps replace the content of an image list with pictures fitted to that list. Callers
 * then refer to the pictures by position, so the order of adding is part of the contract. Severity
 * and SmallSize ask the application's style, so they need a running QApplication.
 */
#include "Frames/FrameImages.h"

#include "Platform/ImageList.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <functional>

namespace FrameImages {

namespace {

QPixmap Blank(int pSize)
{
    // A new pixmap starts with undefined content; without the fill, whatever the drawing leaves
    // uncovered would show garbage.
    QPixmap picture(pSize, pSize);
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace

int SmallSize()
{
    return QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
}

QPixmap Mark(tMark pMark, int pSize)
{
    QPixmap picture = Blank(pSize);
    if (pMark == mkBlank)
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // All points below are fractions of the side, so a mark keeps its shape at any size.
    const qreal s = pSize;
    QPen pen;
    pen.setWidthF(std::max(1.5, s / 8));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    switch (pMark) {
    case mkTick: {
        pen.setColor(QColor(0, 128, 0));
        painter.setPen(pen);
        QPainterPath tick;
        tick.moveTo(s * 0.2, s * 0.55);
        tick.lineTo(s * 0.42, s * 0.78);
        tick.lineTo(s * 0.82, s * 0.22);
        painter.drawPath(tick);
        break;
    }
    case mkSelected:
    case mkDiffers: {
        // A pointer to the row; a row that differs from the active one is shown in red.
        painter.setPen(Qt::NoPen);
        painter.setBrush(pMark == mkSelected ? QColor(0, 0, 160) : QColor(200, 0, 0));
        const QPointF arrow[] = {{s * 0.25, s * 0.2}, {s * 0.8, s * 0.5}, {s * 0.25, s * 0.8}};
        painter.drawPolygon(arrow, 3);
        break;
    }
    case mkUnavailable: {
        pen.setColor(QColor(128, 128, 128));
        painter.setPen(pen);
        painter.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
        painter.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
        break;
    }
    case mkBlank: break;
    }
    return picture;
}

QPixmap Severity(tErrorSeverity pSeverity, int pSize)
{
    QStyle::StandardPixmap symbol;
    switch (pSeverity) {
    case es_Error: symbol = QStyle::SP_MessageBoxCritical; break;
    case es_Warning: symbol = QStyle::SP_MessageBoxWarning; break;
    case es_Hint: symbol = QStyle::SP_MessageBoxInformation; break;
    case es_Default:
    // Leaves before the symbol is used, as it has no value in this case.
    default: return Blank(pSize);
    }
    return QApplication::style()->standardIcon(symbol).pixmap(pSize, pSize);
}

void Fill(TImageList &pList, std::initializer_list<tMark> pMarks)
{
    pList.Clear();
    // A mark's place in pMarks becomes its index in the list. Marks are square, with the list's
    // width as their side.
    for (tMark mark : pMarks)
        pList.Add(Mark(mark, pList.Width()));
}

void FillPulseSteps(TImageList &pList)
{
    // The inset leaves room for the outline, half of which falls outside the box: in a 16 pixel
    // list the box runs from 1.5 to 14.5, and a 1.5 wide pen reaches from 0.75 to 15.25.
    const QRectF box(1.5, 1.5, pList.Width() - 3, pList.Height() - 3);
    // Each step gets a pixmap and a painter of its own, so a pen or brush set for one step does
    // not carry over to the next.
    const auto picture = [&](const std::function<void(QPainter &)> &pDraw) {
        QPixmap step(pList.Width(), pList.Height());
        step.fill(Qt::transparent);
        QPainter painter(&step);
        painter.setRenderHint(QPainter::Antialiasing);
        pDraw(painter);
        return step;
    };
    const QPen outline(QColor(64, 64, 64), 1.5);
    // Off: an empty box; on: the box filled, as a sounder sounding.
    const QPixmap off = picture([&](QPainter &p) {
        p.setPen(outline);
        p.setBrush(Qt::white);
        p.drawRect(box);
    });
    const QPixmap on = picture([&](QPainter &p) {
        p.setPen(outline);
        p.setBrush(QColor(200, 0, 0));
        p.drawRect(box);
    });
    // Not played: the box greyed and crossed through.
    const QPixmap notPlayed = picture([&](QPainter &p) {
        p.setPen(QPen(QColor(160, 160, 160), 1.5));
        p.setBrush(QColor(224, 224, 224));
        p.drawRect(box);
        p.drawLine(box.bottomLeft(), box.topRight());
    });
    // The repeat point: an arrow turning back to the first step.
    const QPixmap repeat = picture([&](QPainter &p) {
        p.setPen(outline);
        p.setBrush(Qt::white);
        p.drawRect(box);
        QPen arrow(QColor(0, 0, 160), std::max(1.5, box.height() / 8));
        arrow.setCapStyle(Qt::RoundCap);
        p.setPen(arrow);
        const qreal y = box.center().y(), h = box.height();
        // In a 16 pixel list h is 13, so the shaft runs from 6.05 to 9.95. The two strokes of the
        // head start at its left end and finish at 9.95 too, 3.25 above and below it.
        const qreal left = box.left() + h * 0.35, right = box.right() - h * 0.35;
        p.drawLine(QPointF(left, y), QPointF(right, y));
        p.drawLine(QPointF(left, y), QPointF(left + h * 0.3, y - h * 0.25));
        p.drawLine(QPointF(left, y), QPointF(left + h * 0.3, y + h * 0.25));
    });
    const QPixmap blank = picture([](QPainter &) {});
    pList.Clear();
    // The blank is added twice to hold places 2 and 4; without it the later pictures would move to
    // other indexes.
    for (const QPixmap &step : {off, on, blank, notPlayed, blank, repeat})
        pList.Add(step);
}

} // namespace FrameImages
