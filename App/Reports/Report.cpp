/*
 * Lays a report out through the same code twice: Calculate finds the page total and Draw records
 * the pages, with Pages doing both in that order. StartPass opens the document, puts the column
 * layout back to a known starting state and then calls the derived report's LayOut, so both passes
 * begin alike. The helpers below print at the column layout's current print position and move it
 * on, which makes the order of their calls the order on the page. Drawing() tells them which pass
 * is running.
 */
#include "App/Reports/Report.h"

#include "Lib/Printer/PrevPrinter.h"
#include "Lib/Printer/PrintColumns.h"
#include "Lib/Property/Finally.h"
#include "Site/BrelmFile.h"
#include "Site/SiteDetails.h"

#include <QLocale>

namespace {

// The layout's body font for the length of one paragraph.
class TBodyFont {
public:
    // Saves the layout's font before replacing it; the destructor puts it back when the scope
    // ends, also when printing raises.
    TBodyFont(TPrintColumns *pColumns, const QFont &pFont) : fColumns(pColumns), fSaved(pColumns->Font())
    {
        fColumns->SetFont(pFont);
    }
    ~TBodyFont() { fColumns->SetFont(fSaved); }
    TBodyFont(const TBodyFont &) = delete;
    TBodyFont &operator=(const TBodyFont &) = delete;

private:
    TPrintColumns *fColumns;
    QFont fSaved;
};

} // namespace

TBrelmReport::TBrelmReport(TPreviewPrinter *pPrinter, TPrintColumns *pColumns, tBrelmFile *pSite)
    : fPrinter(pPrinter), fColumns(pColumns), fSite(pSite)
{
}

TBrelmReport::~TBrelmReport() = default;

// CheckPrintable comes first, so when it raises, the total of the last counting pass is still
// there.
int TBrelmReport::Calculate()
{
    CheckPrintable();
    fColumns->SetPageCount(0);
    StartPass(true);
    return fColumns->PageCount();
}

void TBrelmReport::Draw()
{
    CheckPrintable();
    StartPass(false);
}

void TBrelmReport::Pages()
{
    Calculate();
    Draw();
}

void TBrelmReport::StartPass(bool pCalculating)
{
    fPrinter->BeginDoc();
    KovWithFinish(
        [&] {
            // The page is measured once the document has begun: the printer may have
            // changed since the last report.
            fColumns->SetPrinter(fPrinter);
            fColumns->SetFont(fPrinter->CanvasFont());
            const QRect area = fPrinter->ReportArea();
            fColumns->SetPageLeft(area.left());
            fColumns->SetPageRight(area.left() + area.width());
            // The page edges are set before the columns, because SetColumns reads each column's
            // left and right edge for its hanging indent.
            fColumns->SetColumnCount(0);
            SetColumns(1);
            fColumns->SetCurrPageNo(0);
            fColumns->SetCalculatingPageCount(pCalculating);
            QFont footer = fColumns->Font();
            footer.setBold(true);
            fColumns->SetFooterFont(footer);
            // The footer starts three text heights above the bottom of the area: with a top of
            // 100, a height of 3000 and text 40 high it is at 100 + 3000 - 120 = 2980.
            fColumns->SetFooterTop(area.top() + area.height() - 3 * fColumns->TextHeight(QStringLiteral("XX")));
            LayOut();
        },
        [&] { fPrinter->EndDoc(); });
    fPrinter->EndDoc();
    fColumns->SetCalculatingPageCount(false);
}

QString TBrelmReport::Translate(const QString &pText) const
{
    return fColumns->Translate(pText);
}

// True outside a pass as well, once a pass has completed, because StartPass then ends by switching
// the counting off.
bool TBrelmReport::Drawing() const
{
    return !fColumns->CalculatingPageCount();
}

QFont TBrelmReport::BodyFont(int pNum, int pDen) const
{
    return HeadingFont(fColumns->Font(), pNum, pDen);
}

void TBrelmReport::SetColumns(int pCount)
{
    fColumns->SetColumnCount(pCount);
    for (int i = 0; i < fColumns->ColumnCount(); ++i) {
        TPrintColumn *column = fColumns->GetColumn(i);
        column->SetWrap(true);
        column->SetHangingIndent((column->Right() - column->Left()) / 6);
    }
}

// Only the output depends on the pass. The height is measured and the position moved in both, so a
// caller gets the same print position whether counting or drawing.
void TBrelmReport::PrintCentred(const QFont &pFont, const QString &pText, int pAdvance)
{
    TVuskMetaFileCanvas *canvas = fPrinter->Canvas();
    const QFont saved = canvas->Font();
    canvas->SetFont(pFont);
    const int height = canvas->TextHeight(pText);
    if (Drawing())
        canvas->TextOut(fPrinter->PageWidth() / 2 - canvas->TextWidth(pText) / 2, fColumns->PrintPos(), pText);
    canvas->SetFont(saved);
    fColumns->SetPrintPos(fColumns->PrintPos() + pAdvance * height);
}

void TBrelmReport::TextOutStyled(int pX, const QString &pText, int pSkipCount, bool pBold, bool pUnderline)
{
    QFont font = fColumns->Font();
    font.setBold(pBold);
    font.setUnderline(pUnderline);
    TBodyFont body(fColumns, font);
    fColumns->TextOut(pX, pText, pSkipCount);
}

// The caption is placed at an absolute position on the page and the value at one relative to the
// column, which is why only the first adds CurrLeft.
void TBrelmReport::PrintCaptionedLine(int pX, const QString &pCaption, const QString &pValue)
{
    QFont bold = fColumns->Font();
    bold.setBold(true);
    int captionWidth;
    {
        TBodyFont body(fColumns, bold);
        // Measured while the bold font is in force, since the value starts where the bold caption
        // ends.
        captionWidth = fColumns->TextWidth(pCaption);
        // The line must fit where the caption goes: a position past the footer moves on.
        if (fColumns->PrintPos() + fColumns->TextHeight(pCaption) > fColumns->FooterTop())
            fColumns->SetPrintPos(fColumns->FooterTop() + 1);
        fColumns->TextOut(fColumns->CurrLeft() + pX, fColumns->PrintPos(), pCaption);
    }
    fColumns->TextOut(pX + captionWidth, pValue, -1);
}

void TBrelmReport::PrintTitleAndSummary(const QString &pFor)
{
    fColumns->PrintFooter();
    if (Drawing()) {
        // A third of the sum of the print position and the footer's top: 100 and 2900 put the
        // title at 1000.
        fColumns->SetPrintPos((fColumns->PrintPos() + fColumns->FooterTop()) / 3);
        // An advance of 2 leaves one blank text height below the title; the 5 after the date
        // leaves four.
        PrintCentred(BodyFont(2, 1), Translate(QStringLiteral("Drovik Corvane network")), 2);
        const QString date = QLocale::system().toString(fSite->Now().date(), QLocale::ShortFormat);
        PrintCentred(BodyFont(1, 1), Translate(QStringLiteral("Printed")) + QStringLiteral(": ") + date, 5);
        if (!pFor.isEmpty())
            PrintCentred(BodyFont(1, 1), pFor, 1);
    }

    fColumns->PrintFooter();
    fColumns->PrintHeader(Translate(QStringLiteral("Summary")));
    PrintClientDetails();
    PrintInstallerDetails();
    fColumns->SkipHalfLine(1);
    const QStringList &notes = fSite->SiteNotes()->Lines();
    if (!notes.isEmpty()) {
        TextOutStyled(0, Translate(QStringLiteral("Site Notes")), -1, false, true);
        for (const QString &line : notes)
            fColumns->TextOut(line);
    }
}

void TBrelmReport::PrintClientDetails()
{
    PrintAddressDetails(fPrinter->OffsetX(), Translate(QStringLiteral("Client")), fSite->Client());
}

void TBrelmReport::PrintInstallerDetails()
{
    PrintAddressDetails(fPrinter->OffsetX(), Translate(QStringLiteral("Installer")), fSite->Installer());
}

// A post code or telephone number alone does not bring the block out, and the early return leaves
// the columns as they were.
void TBrelmReport::PrintAddressDetails(int pX, const QString &pCaption, const tAddressDetails *pDetails)
{
    const QString name = pDetails->Name()->Value();
    const QStringList &address = pDetails->Address()->Lines();
    if (name.isEmpty() && address.isEmpty())
        return;
    SetColumns(1);
    int x = pX;
    {
        TBodyFont caption(fColumns, BodyFont(3, 2));
        fColumns->TextOut(x, pCaption, -1);
        // Three X's in the caption's larger bold font, so this has to be measured before the scope
        // gives the body font back.
        x += fColumns->TextWidth(QStringLiteral("XXX"));
    }
    fColumns->SkipHalfLine(1);
    if (!name.isEmpty())
        fColumns->TextOut(x, name, -1);
    for (const QString &line : address)
        fColumns->TextOut(x, line, -1);
    // The space added to the caption is measured with it and is what separates it from the value.
    if (const QString postCode = pDetails->PostCode()->Value(); !postCode.isEmpty())
        PrintCaptionedLine(x, Translate(QStringLiteral("Post Code:")) + QLatin1Char(' '), postCode);
    if (const QString telNo = pDetails->TelNo()->Value(); !telNo.isEmpty())
        PrintCaptionedLine(x, Translate(QStringLiteral("Telephone:")) + QLatin1Char(' '), telNo);
    fColumns->SkipHalfLine(2);
}
