// The pictures of the cause-and-effect image list: one simple glyph per kind of node, drawn
// at the list's size, and each again on a highlight for the selected node.
#include "Causes/CETreeImages.h"

#include "Platform/ImageList.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace {

// Glyphs are drawn on a 24 by 24 grid and scaled to the list's size.
constexpr qreal cGrid = 24;

// The supergroup pictures use the same two colours, darkened for the shape at the back, so a node
// reads as input or output by colour alone.
const QColor cInput(46, 158, 62);
const QColor cOutput(217, 52, 43);

// Pen and brush stay set on the painter, so the shapes drawn next share them until another call
// changes them.
void Outlined(QPainter &pPainter, const QColor &pFill)
{
    pPainter.setPen(QPen(pFill.darker(170), 1.2));
    pPainter.setBrush(pFill);
}

// The circle of an input group.
void InputCircle(QPainter &pPainter, const QRectF &pRect, const QColor &pFill)
{
    Outlined(pPainter, pFill);
    pPainter.drawEllipse(pRect);
}

// The brush is taken away as well: a circle drawn next would otherwise be filled with the group's
// colour and its own outline would be all that changed.
void WhitePen(QPainter &pPainter)
{
    pPainter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    pPainter.setBrush(Qt::NoBrush);
}

// The painter arrives already scaled, so all places and line widths are in grid units. A case sets
// pen and brush before it draws, because the highlight may have left its own behind.
void DrawGlyph(QPainter &p, int pImage)
{
    switch (pImage) {
    case ci_Block: {
        Outlined(p, QColor(207, 224, 255));
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 3, 3);
        p.setPen(QPen(QColor(30, 60, 140), 1.6));
        p.drawLine(QPointF(8, 7), QPointF(8, 17));
        // Three branches leave the upright line at its top, middle and bottom.
        for (qreal y : {8.0, 12.5, 17.0})
            p.drawLine(QPointF(8, y), QPointF(17, y));
        break;
    }
    case ci_InputGroup:
        InputCircle(p, QRectF(4, 4, 16, 16), cInput);
        // Without a pen the white dot keeps its radius of 3 and gets no dark edge.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    case ci_State: {
        Outlined(p, QColor(242, 194, 0));
        p.drawPolygon(QPolygonF({QPointF(12, 2.5), QPointF(21.5, 12), QPointF(12, 21.5), QPointF(2.5, 12)}));
        break;
    }
    case ci_Mode:
        Outlined(p, QColor(123, 79, 201));
        p.drawEllipse(QRectF(3, 3, 18, 18));
        WhitePen(p);
        p.drawLine(QPointF(12, 12), QPointF(12, 6.5));
        p.drawLine(QPointF(12, 12), QPointF(16, 14.5));
        break;
    case ci_Action:
        Outlined(p, QColor(230, 126, 34));
        p.drawPolygon(QPolygonF({QPointF(6, 3.5), QPointF(20.5, 12), QPointF(6, 20.5)}));
        break;
    case ci_OutputGroup:
        Outlined(p, cOutput);
        p.drawRoundedRect(QRectF(4, 4, 16, 16), 2.5, 2.5);
        WhitePen(p);
        p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
        break;
    case ci_OutputSupergroup:
        // The darker square goes first so that the front one covers the corner where they overlap,
        // from 8.5 to 15.5 on both axes.
        Outlined(p, cOutput.darker(130));
        p.drawRoundedRect(QRectF(2.5, 2.5, 13, 13), 2, 2);
        Outlined(p, cOutput);
        p.drawRoundedRect(QRectF(8.5, 8.5, 13, 13), 2, 2);
        break;
    case ci_Zone:
        Outlined(p, QColor(26, 156, 156));
        p.drawPolygon(QPolygonF(
            {QPointF(12, 3), QPointF(21, 10.5), QPointF(21, 21), QPointF(3, 21), QPointF(3, 10.5)}));
        break;
    case ci_AccessLevel: {
        const QColor metal(176, 132, 40);
        p.setPen(QPen(metal.darker(150), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(7.5, 12), 4.2, 4.2);
        // The shaft starts where the ring ends: centre 7.5 plus radius 4.2 is 11.7. The two short
        // lines below it are the teeth of the key.
        p.drawLine(QPointF(11.7, 12), QPointF(21, 12));
        p.drawLine(QPointF(17.5, 12), QPointF(17.5, 16));
        p.drawLine(QPointF(20.5, 12), QPointF(20.5, 15));
        break;
    }
    case ci_InputSupergroup:
        InputCircle(p, QRectF(2.5, 2.5, 13, 13), cInput.darker(130));
        InputCircle(p, QRectF(8.5, 8.5, 13, 13), cInput);
        break;
    case ci_ANDGroup:
        InputCircle(p, QRectF(4, 4, 16, 16), cInput);
        WhitePen(p);
        p.drawPolyline(QPolygonF({QPointF(8, 15.5), QPointF(12, 8), QPointF(16, 15.5)}));
        break;
    case ci_SwitchGroup:
        InputCircle(p, QRectF(4, 4, 16, 16), cInput);
        WhitePen(p);
        p.drawLine(QPointF(7.5, 15), QPointF(15.5, 9));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 15), 1.2, 1.2);
        break;
    default: break; // ci_Unused
    }
}

QPixmap Picture(int pSide, int pImage, bool pSelected)
{
    QPixmap picture(pSide, pSide);
    // A new pixmap has undefined contents, so it must be cleared before anything is drawn on it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // At a side of 16 the factor is 16 / 24, about 0.67, and line widths shrink with the shapes.
    painter.scale(pSide / cGrid, pSide / cGrid);
    if (pSelected) {
        // The selected node stands on a highlight of its own, whatever the view's colours.
        const QColor highlight(51, 153, 255);
        painter.setPen(QPen(highlight.darker(140), 1));
        // The fill is partly see-through, with an alpha of 110 out of 255, and lies under the
        // glyph because DrawGlyph comes later.
        painter.setBrush(QColor(highlight.red(), highlight.green(), highlight.blue(), 110));
        painter.drawRoundedRect(QRectF(0.5, 0.5, cGrid - 1, cGrid - 1), 4, 4);
    }
    DrawGlyph(painter, pImage);
    return picture;
}

} // namespace

// The order of adding makes the index: ci_State is 2, and with 13 values before ci_Count its
// selected form is at 15. The image without a node is added too, as an empty picture, or all later
// ones would move down by one.
void FillCETreeImages(TImageList &pImages)
{
    pImages.Clear();
    // The glyphs are square, so the smaller measure of the list decides.
    const int side = std::min(pImages.Width(), pImages.Height());
    for (bool selected : {false, true})
        for (int image = 0; image < ci_Count; ++image)
            pImages.Add(Picture(side, image, selected));
}
