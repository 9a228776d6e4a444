/*
 * Prints a log report as a table whose font and rules are fitted to the printer. The rule width is
 * settled first, because the font is then reduced until the columns, rules included, fit the page.
 * After the title and summary, the log report itself fills page after page until it says that it
 * is done.
 */
#include "App/Reports/LogFileReport.h"

#include "Lib/Printer/PrevPrinter.h"
#include "Lib/Printer/PrintColumns.h"
#include "Platform/DrawGrid.h"
#include "Site/LogReports.h"

#include <QApplication>
#include <QImage>

#include <algorithm>

// Only the grid's font and line width are copied, so the grid is not needed afterwards; without
// one, the application's font and a width of 1 serve.
TLogFileReport::TLogFileReport(TPreviewPrinter *pPrinter, TPrintColumns *pColumns, tBrelmFile *pSite,
                               tLogReport *pReport, const TDrawGrid *pGrid)
    : TBrelmReport(pPrinter, pColumns, pSite), fReport(pReport),
      fGridFont(pGrid ? pGrid->font() : QApplication::font()), fGridLineWidth(pGrid ? pGrid->GridLineWidth() : 1)
{
}

int TLogFileReport::PrinterRuleWidth()
{
    // One pixel is enough, as the image only lends its screen resolution to the measuring.
    QImage screen(1, 1, QImage::Format_ARGB32);
    QPainter painter(&screen);
    painter.setFont(fGridFont);
    const int screenWidth = fReport->PrintFindLogFileLogicalWidth(&painter, fGridLineWidth);
    TVuskMetaFileCanvas *canvas = Printer()->Canvas();
    canvas->SetFont(fGridFont);
    const int printerWidth = fReport->PrintFindLogFileLogicalWidth(canvas->Painter(), fGridLineWidth);
    // A grid without rules keeps none, and a zero screen width never reaches the division.
    // Otherwise columns 800 wide on screen and 4800 on the printer turn a rule of 1 into 6.
    if (fGridLineWidth <= 0 || screenWidth <= 0)
        return fGridLineWidth;
    return std::max(1, fGridLineWidth * printerWidth / screenWidth);
}

QFont TLogFileReport::FittedFont(int pRuleWidth)
{
    TVuskMetaFileCanvas *canvas = Printer()->Canvas();
    const int room = Printer()->ReportArea().width();
    QFont font = fGridFont;
    // The columns as wide as they print in the font at the printer's rule width; text does
    // not shrink exactly in proportion to its size, so a few steps may be needed.
    for (int step = 0;; ++step) {
        canvas->SetFont(font);
        const int width = fReport->PrintFindLogFileLogicalWidth(canvas->Painter(), pRuleWidth);
        if (width <= room || step == 8)
            return font;
        // The 2% margin helps the next try to fit: with room for 4800 and a width of 6000 the
        // ratio is 0.784, and 10 points become 7.84. After eight reductions the font is taken as
        // it is.
        const double ratio = 0.98 * room / width;
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * ratio);
        else
            font.setPixelSize(std::max(1, int(font.pixelSize() * ratio)));
    }
}

void TLogFileReport::LayOut()
{
    const int ruleWidth = PrinterRuleWidth();
    TPrintColumns *columns = Columns();
    TPreviewPrinter *printer = Printer();
    const QFont font = FittedFont(ruleWidth);
    // The measuring above leaves its own font on the canvas, so the columns' font is put back
    // before the title is printed.
    printer->Canvas()->SetFont(columns->Font());
    PrintTitleAndSummary();
    int line = 0;
    bool done = false;
    while (!done) {
        columns->PrintFooter();
        columns->PrintHeader(fReport->Name());
        TVuskMetaFileCanvas *canvas = printer->Canvas();
        canvas->SetFont(font);
        const QRect page = printer->ReportArea();
        // The area is worked out after the header, because its top is the print position the
        // header leaves.
        const QRect area(QPoint(page.left(), columns->PrintPos()), QPoint(page.left() + page.width(), columns->FooterTop()));
        done = fReport->PrintPrepareLogFilePages(canvas->Painter(), area, ruleWidth, line,
                                                 columns->CalculatingPageCount());
    }
}
