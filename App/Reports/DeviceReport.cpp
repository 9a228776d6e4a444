#include "App/Reports/DeviceReport.h"

#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Printer/PrevPrinter.h"
#include "Lib/Printer/PrintColumns.h"
#include "Platform/KovError.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The smallest part of its size a grid is printed at: its text at half the size it has on
// the screen's scale is still read.
constexpr double cLeastShrink = 0.5;

} // namespace

TDeviceReport::TDeviceReport(TPreviewPrinter *pPrinter, TPrintColumns *pColumns, tBrelmFile *pSite,
                             TKovGeneralGrid *pGrid, const QString &pHeader, const QString &pNodeCaption)
    : TBrelmReport(pPrinter, pColumns, pSite), fGrid(pGrid), fHeader(pHeader), fNodeCaption(pNodeCaption)
{
}

void TDeviceReport::LayOut()
{
    const QString forNode = Translate(QStringLiteral("For")) + QLatin1Char(' ') + fNodeCaption;
    PrintTitleAndSummary(forNode);

    TPreviewPrinter *printer = Printer();
    TPrintColumns *columns = Columns();
    const QRect area = printer->ReportArea();
    const QRect page(area.left(), area.top(), area.width(), columns->FooterTop() - area.top());
    // A grid wider than the page between the page set-up's margins is printed smaller, to fit
    // between them, down to half its size; one wider still stops the report with the grid's
    // own message.
    fShrink = 1.0;
    try {
        fGrid->GetPrintParms(printer->Canvas()->Painter(), page, fScale, fLeft);
    } catch (const EKovError &) {
        fScale = 1;
        // A little short of the page: the outer rules are drawn half outside the table.
        const int table = std::max(fGrid->TableWidth(), 1);
        fShrink = 0.99 * page.width() / table;
        if (fShrink < cLeastShrink)
            throw;
        fLeft = int((page.width() - table * fShrink) / 2);
    }
    fLeft += page.left();
    bool first = true;
    for (int row = fGrid->FixedRows(); row < fGrid->RowCount(); ++row) {
        // An empty grid keeps one blank data row, which no summary wrote.
        if (BlankRow(row))
            continue;
        const int height = RowHeight(row);
        if (first || columns->PrintPos() + height > columns->FooterTop())
            NewGridPage(forNode);
        first = false;
        PrintRow(row);
    }
}

bool TDeviceReport::BlankRow(int pRow) const
{
    for (int col = 0; col < fGrid->ColCount(); ++col)
        if (!fGrid->Cell(col, pRow).isEmpty())
            return false;
    return true;
}

void TDeviceReport::NewGridPage(const QString &pFor)
{
    TPrintColumns *columns = Columns();
    columns->PrintFooter();
    columns->PrintHeader(Translate(fHeader));
    columns->PrintSubHeader(pFor);
    Printer()->Canvas()->SetFont(PrintFont());
    for (int row = 0; row < fGrid->FixedRows(); ++row)
        PrintRow(row);
}

QFont TDeviceReport::PrintFont() const
{
    // The grid's font at the grid's scale, so that the text keeps to its cells.
    QFont font = fGrid->font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * fScale * fGrid->logicalDpiY() / Printer()->PixelsPerInchY());
    else
        font.setPixelSize(font.pixelSize() * fScale);
    return font;
}

int TDeviceReport::CellsHeight(int pRow) const
{
    QPainter *painter = Printer()->Canvas()->Painter();
    painter->save();
    painter->setFont(PrintFont());
    const int text = painter->fontMetrics().height();
    painter->restore();
    // The cell is shrunk by the rule on each side and the text drawn 2 pixels in, 1 pixel
    // short of the bottom.
    const int penWidth = fGrid->GridLineWidth() * fScale;
    return std::max(fGrid->PrintLineHeight(pRow, painter, fScale), text + 3 * penWidth + 3);
}

int TDeviceReport::RowHeight(int pRow) const
{
    return int(std::ceil(CellsHeight(pRow) * fShrink));
}

void TDeviceReport::PrintRow(int pRow)
{
    TPrintColumns *columns = Columns();
    QPainter *painter = Printer()->Canvas()->Painter();
    if (Drawing()) {
        const int height = CellsHeight(pRow);
        const int penWidth = fGrid->GridLineWidth() * fScale;
        const bool fixedRow = pRow < fGrid->FixedRows();
        painter->save();
        // The row is laid out at the grid's scale and drawn shrunk to the page's width.
        painter->translate(fLeft, columns->PrintPos());
        painter->scale(fShrink, fShrink);
        int x = 0;
        for (int col = 0; col < fGrid->ColCount(); ++col) {
            const int width = fGrid->PrintColWidth(col, painter, fScale);
            painter->setPen(QPen(Qt::black, penWidth));
            painter->setBrush(fixedRow ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white));
            const QRect cell(x, 0, width - penWidth, height - penWidth);
            painter->drawRect(cell);
            painter->setPen(Qt::black);
            fGrid->EditorList()->PrintCell(painter, col, pRow,
                                           cell.adjusted(penWidth, penWidth, -penWidth, -penWidth),
                                           fGrid->Cell(col, pRow));
            // Neighbouring cells share their rule.
            x += width - penWidth;
        }
        painter->restore();
    }
    columns->SetPrintPos(columns->PrintPos() + RowHeight(pRow));
}
