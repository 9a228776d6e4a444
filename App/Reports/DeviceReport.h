#pragma once
// A node's device report: the title page (for the node) and summary, then the rows of the
// device summary grid shown on the node page, the grid's title rows repeated on every page.
// Rows without any text are not printed.
#include "App/Reports/Report.h"

class TKovGeneralGrid;

class TDeviceReport : public TBrelmReport {
public:
    // pGrid: the summary grid to print under pHeader; pNodeCaption names the node (its tab's
    // caption).
    TDeviceReport(TPreviewPrinter *pPrinter, TPrintColumns *pColumns, tBrelmFile *pSite, TKovGeneralGrid *pGrid,
                  const QString &pHeader, const QString &pNodeCaption);

protected:
    void LayOut() override;

private:
    void NewGridPage(const QString &pFor);
    void PrintRow(int pRow);
    bool BlankRow(int pRow) const;
    // The grid's font at the grid's scale on the printer.
    QFont PrintFont() const;
    // A row's height at the grid's scale: the grid's, and at least a line of the printed
    // font inside the cell's rules and margins (the title rows are only a line of screen
    // text high).
    int CellsHeight(int pRow) const;
    // A row's height on the page: the cells' height shrunk as the grid is.
    int RowHeight(int pRow) const;

    TKovGeneralGrid *fGrid;
    QString fHeader;
    QString fNodeCaption;
    int fScale = 1;
    // Below 1 for a grid wider than the page, which is drawn smaller to fit.
    double fShrink = 1.0;
    int fLeft = 0;
};
