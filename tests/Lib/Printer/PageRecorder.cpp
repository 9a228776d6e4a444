/*
 * Replays a recorded picture into a paint device that draws nothing and notes each text and line
 * with its place on the page. PlayPage runs a painter over the device, the painter calls the
 * engine, and the engine appends to the page it was given by reference. Tests then look up texts
 * on the returned page by their exact wording. Pixmaps, rectangles and paths are dropped.
 */
#include "PageRecorder.h"

#include "common/TestSupport.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QTransform>
#include <gtest/gtest.h>

namespace {

// Claims all paint features, so that the painter hands over transforms as state instead of working
// around them.
class TRecordingEngine : public QPaintEngine {
public:
    explicit TRecordingEngine(TDrawnPage &pPage) : QPaintEngine(QPaintEngine::AllFeatures), fPage(pPage) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &pState) override
    {
        // The transform is the one piece of state kept, since every position recorded later is
        // mapped through it.
        if (pState.state() & QPaintEngine::DirtyTransform)
            fTransform = pState.transform();
    }
    void drawTextItem(const QPointF &pBaseline, const QTextItem &pItem) override
    {
        const QFontMetricsF metrics(pItem.font());
        // Text arrives at its baseline, so the ascent is taken off before mapping: a baseline at y
        // 50 with an ascent of 12 gives a top at 38, which the transform then moves. The width
        // recorded below is not transformed.
        const QPointF topLeft = fTransform.map(pBaseline - QPointF(0, metrics.ascent()));
        fPage.fTexts.push_back({pItem.text(), topLeft, pItem.font(), metrics.horizontalAdvance(pItem.text())});
    }
    void drawLines(const QLineF *pLines, int pCount) override
    {
        for (int i = 0; i < pCount; ++i)
            fPage.fLines.push_back(fTransform.map(pLines[i]));
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    // A recorded line comes back as a polyline.
    void drawPolygon(const QPointF *pPoints, int pCount, PolygonDrawMode pMode) override
    {
        // Filled and closed shapes are left out, as only open polylines stand for lines.
        if (pMode != PolylineMode)
            return;
        // Each pair of neighbouring points gives one line, so four points give three and a single
        // point none.
        for (int i = 0; i + 1 < pCount; ++i)
            fPage.fLines.push_back(fTransform.map(QLineF(pPoints[i], pPoints[i + 1])));
    }
    void drawRects(const QRectF *, int) override {}
    void drawPath(const QPainterPath &) override {}

private:
    TDrawnPage &fPage;
    QTransform fTransform;
};

class TRecordingDevice : public QPaintDevice {
public:
    explicit TRecordingDevice(TDrawnPage &pPage) : fEngine(pPage) {}
    QPaintEngine *paintEngine() const override { return &fEngine; }

protected:
    int metric(PaintDeviceMetric pMetric) const override
    {
        switch (pMetric) {
        case PdmWidth:
        case PdmHeight: return 100000;
        case PdmWidthMM:
        // Matches the pixel size at 96 dots per inch: 100000 / 96 * 25.4 is about 26458 mm.
        case PdmHeightMM: return 26458;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // Mutable because paintEngine() is const but has to return a pointer through which the engine
    // can be changed.
    mutable TRecordingEngine fEngine;
};

} // namespace

// Gives the first text that matches exactly, so a repeated text always leads to its earliest
// drawing.
const TDrawnText &TDrawnPage::Text(const QString &pText) const
{
    for (const TDrawnText &text : fTexts)
        if (text.fText == pText)
            return text;
    ADD_FAILURE() << "no text " << pText.toStdString() << " among " << Texts().join(" | ").toStdString();
    // A miss fails the test but lets it run on; the static empty entry keeps the returned
    // reference valid.
    static const TDrawnText none{};
    return none;
}

bool TDrawnPage::Has(const QString &pText) const
{
    for (const TDrawnText &text : fTexts)
        if (text.fText == pText)
            return true;
    return false;
}

QStringList TDrawnPage::Texts() const
{
    QStringList texts;
    for (const TDrawnText &text : fTexts)
        texts.append(text.fText);
    return texts;
}

TDrawnPage PlayPage(const QPicture &pPicture)
{
    TDrawnPage page;
    // The engine holds a reference to the page, so the page is declared first and outlives the
    // device.
    TRecordingDevice device(page);
    QPainter painter(&device);
    painter.drawPicture(0, 0, pPicture);
    // Ends painting before the page is returned, while the device is still alive.
    painter.end();
    return page;
}
