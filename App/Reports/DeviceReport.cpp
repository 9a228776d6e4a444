#include "App/Reports/DeviceReport.h"

#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Printer/PrevPrinter.h"
#include "Lib/Printer/PrintColumns.h"
#include "Platform/KovError.h"

#include <QPainter>

#include <algorithm>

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
    QRect page(area.left(), area.top(), area.width(), columns->FooterTop() - area.top());
    // A grid that fits the paper but not between the page set-up's margins is printed over
    // the margins rather than refused; one too wide for the paper stops the report with the
    // grid's own message.
    try {
        fGrid->GetPrintParms(printer->Canvas()->Painter(), page, fScale, fLeft);
    } catch (const EKovError &) {
        page.setLeft(printer->OffsetX());
        page.setWidth(printer->PrintableWidth());
        fGrid->GetPrintParms(printer->Canvas()->Painter(), page, fScale, fLeft);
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

int TDeviceReport::RowHeight(int pRow) const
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

void TDeviceReport::PrintRow(int pRow)
{
    TPrintColumns *columns = Columns();
    QPainter *painter = Printer()->Canvas()->Painter();
    const int height = RowHeight(pRow);
    if (Drawing()) {
        const int penWidth = fGrid->GridLineWidth() * fScale;
        const bool fixedRow = pRow < fGrid->FixedRows();
        int x = fLeft;
        painter->save();
        for (int col = 0; col < fGrid->ColCount(); ++col) {
            const int width = fGrid->PrintColWidth(col, painter, fScale);
            painter->setPen(QPen(Qt::black, penWidth));
            painter->setBrush(fixedRow ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white));
            const QRect cell(x, columns->PrintPos(), width - penWidth, height - penWidth);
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
    columns->SetPrintPos(columns->PrintPos() + height);
}
