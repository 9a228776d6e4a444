#pragma once
// The event-log report: the title page and summary, then the log report's table page after
// page under the report's name, its columns measured on the printer in the log grid's font
// (made smaller for a table wider than the page).
#include "App/Reports/Report.h"

class TDrawGrid;
class tLogReport;

class TLogFileReport : public TBrelmReport {
public:
    // pGrid: the grid that shows the log on screen (its font and rule width), or nullptr.
    TLogFileReport(TPreviewPrinter *pPrinter, TPrintColumns *pColumns, tBrelmFile *pSite, tLogReport *pReport,
                   const TDrawGrid *pGrid);

protected:
    void LayOut() override;

private:
    // The rule width on the printer: the screen grid's, scaled as the table's width is.
    int PrinterRuleWidth();
    // The grid's font, smaller where the table needs it to fit between the page set-up's
    // margins; the table's columns measured in it.
    QFont FittedFont(int pRuleWidth);

    tLogReport *fReport;
    QFont fGridFont;
    int fGridLineWidth = 1;
};
