#pragma once
// The common ground of the printed reports: a report lays its pages out twice through the
// column layout on the preview printer's canvas, first counting (nothing drawn, the page
// total left in PageCount) and then drawing, so that every footer shows "Page n of m".
// Every report opens with a title page and the site's summary (client, installer, notes).
#include <QFont>
#include <QString>

class tAddressDetails;
class tBrelmFile;
class TPreviewPrinter;
class TPrintColumns;

class TBrelmReport {
public:
    TBrelmReport(TPreviewPrinter *pPrinter, TPrintColumns *pColumns, tBrelmFile *pSite);
    virtual ~TBrelmReport();
    TBrelmReport(const TBrelmReport &) = delete;
    TBrelmReport &operator=(const TBrelmReport &) = delete;

    // The counting pass: the page total, nothing kept on the printer.
    int Calculate();
    // The drawing pass: the pages recorded on the printer, each footer with the total of
    // the last counting pass.
    void Draw();
    // Both passes, ready for the preview or the printer.
    void Pages();

    TPreviewPrinter *Printer() const { return fPrinter; }
    TPrintColumns *Columns() const { return fColumns; }
    tBrelmFile *Site() const { return fSite; }

protected:
    // The report's pages, from the title page on; runs in both passes.
    virtual void LayOut() = 0;
    // Raised before a pass starts when there is nothing to lay out.
    virtual void CheckPrintable() const {}

    QString Translate(const QString &pText) const;
    bool Drawing() const;

    // The title page (pFor, when given, names what the report is for) and the summary.
    void PrintTitleAndSummary(const QString &pFor = QString());
    void PrintClientDetails();
    void PrintInstallerDetails();
    // A caption and the details, at pX from the column's left; nothing without a name or
    // an address line.
    void PrintAddressDetails(int pX, const QString &pCaption, const tAddressDetails *pDetails);
    // pCount columns, each wrapping with a hanging indent of a sixth of its width.
    void SetColumns(int pCount);
    // A paragraph in the body font made bold and / or underlined.
    void TextOutStyled(int pX, const QString &pText, int pSkipCount, bool pBold, bool pUnderline);
    // A caption in bold and its value on the same line, at pX from the column's left.
    void PrintCaptionedLine(int pX, const QString &pCaption, const QString &pValue);
    // A line of text in pFont centred on the page at the print position; the position goes
    // down by pAdvance text heights.
    void PrintCentred(const QFont &pFont, const QString &pText, int pAdvance);
    // The body font at pNum / pDen of its size, bold.
    QFont BodyFont(int pNum, int pDen) const;

private:
    void StartPass(bool pCalculating);

    TPreviewPrinter *fPrinter;
    TPrintColumns *fColumns;
    tBrelmFile *fSite;
};
