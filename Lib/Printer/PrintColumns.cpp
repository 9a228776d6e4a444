/*
 * Lays text down the page by moving one shared print position and breaking to the next column or
 * page when a line would pass fFooterTop. The paragraph and row methods select a font, measure,
 * ask MakeRoom for space, draw, then advance the position. Drawing is skipped while pages are
 * counted but the position still moves, so page breaks can be found without output. A page break
 * is PrintFooter and then PrintHeader: the first opens the page and resets the position, the
 * second moves it below the heading. Paragraphs need a printer with an open document, a footer top
 * and at least one column.
 */
#include "Lib/Printer/PrintColumns.h"

#include "Lib/Printer/PrevPrinter.h"

QFont HeadingFont(const QFont &pFont, int pNum, int pDen)
{
    QFont font = pFont;
    // Qt returns -1 as the point size of a font set in pixels, so such a font is scaled by its
    // pixel size. With integer division, 11 points at 3/2 become 16.
    if (font.pointSize() > 0)
        font.setPointSize(font.pointSize() * pNum / pDen);
    else
        font.setPixelSize(font.pixelSize() * pNum / pDen);
    font.setBold(true);
    return font;
}

// Selects a font on the printer canvas for one operation and puts the previous one back.
// The canvas is looked up on every use: a page break in between replaces it.
class TPrintColumns::TFontSelection {
public:
    // Measuring needs a canvas too, so the document must be open even while pages are only
    // counted.
    TFontSelection(TPrintColumns &pColumns, const QFont &pFont)
        : fPrinter(pColumns.fPrinter), fSaveFont(fPrinter->Canvas()->Font())
    {
        fPrinter->Canvas()->SetFont(pFont);
    }
    ~TFontSelection() { fPrinter->Canvas()->SetFont(fSaveFont); }
    TFontSelection(const TFontSelection &) = delete;
    TFontSelection &operator=(const TFontSelection &) = delete;

    TVuskMetaFileCanvas *Canvas() const { return fPrinter->Canvas(); }

private:
    TPreviewPrinter *fPrinter;
    QFont fSaveFont;
};

TPrintColumns::TPrintColumns() = default;
TPrintColumns::~TPrintColumns() = default;

void TPrintColumns::SetColumnCount(int pValue)
{
    // An unchanged count keeps the existing columns along with their wrap, indent and margin
    // settings, which RecalcCols would discard.
    if (pValue == fColumnCount)
        return;
    fColumnCount = pValue;
    RecalcCols();
}

void TPrintColumns::SetPageLeft(int pValue)
{
    if (pValue == fPageLeft)
        return;
    fPageLeft = pValue;
    RecalcCols();
}

void TPrintColumns::SetPageRight(int pValue)
{
    if (pValue == fPageRight)
        return;
    fPageRight = pValue;
    RecalcCols();
}

void TPrintColumns::SetPrinter(TPreviewPrinter *pPrinter)
{
    if (pPrinter == fPrinter)
        return;
    fPrinter = pPrinter;
    if (!fPrinter)
        return;
    const QRect area = fPrinter->ReportArea();
    // The right edge is exclusive, one more than QRect::right(); RecalcCols takes the 1 off again.
    fPageLeft = area.left();
    fPageRight = area.left() + area.width();
    fFont = fPrinter->CanvasFont();
    fFooterFont = fFont;
    RecalcCols();
}

// Replaces every column, so pointers from GetColumn become invalid and column settings return to
// their defaults. Each left edge is computed from the full width, so rounding does not add up: a
// page from 0 to 100 in three columns gives 0-32, 33-65 and 66-99.
void TPrintColumns::RecalcCols()
{
    fColumns.clear();
    const int width = fPageRight - fPageLeft;
    for (int i = 0; i < fColumnCount; ++i) {
        const int left = fPageLeft + i * width / fColumnCount;
        const int nextLeft = i + 1 < fColumnCount ? fPageLeft + (i + 1) * width / fColumnCount : fPageRight;
        fColumns.push_back(std::make_unique<TPrintColumn>(left, nextLeft - 1));
    }
    fCurrCol = 0;
}

void TPrintColumns::SetPrintPos(int pValue)
{
    fPrintPos = pValue;
    if (fPrintPos > fFooterTop) {
        PrintFooter();
        PrintHeader(fHeaderText);
    }
}

void TPrintColumns::SetCurrPageNo(int pValue)
{
    // The count only grows here. If the page number is set back to 0 for the drawing pass, the
    // total found by counting stays for the footers.
    fPageNo = pValue;
    if (fPageNo > fPageCount)
        fPageCount = fPageNo;
}

QString TPrintColumns::Translate(const QString &pText) const
{
    return fOnTranslate ? fOnTranslate(pText) : pText;
}

void TPrintColumns::Draw(int pX, int pY, const QString &pText)
{
    if (!fCalculatingPageCount)
        fPrinter->Canvas()->TextOut(pX, pY, pText);
}

void TPrintColumns::DrawCentred(int pY, const QString &pText)
{
    if (!fCalculatingPageCount)
        Draw(fPrinter->PageWidth() / 2 - fPrinter->Canvas()->TextWidth(pText) / 2, pY, pText);
}

void TPrintColumns::MakeRoom(int pHeight)
{
    // Text that ends exactly at fFooterTop still fits. The move happens at most once, so text
    // taller than a page cannot cause endless breaks.
    if (fPrintPos + pHeight <= fFooterTop)
        return;
    if (fCurrCol + 1 < int(fColumns.size())) {
        ++fCurrCol;
        fPrintPos = fHeaderBottom;
        return;
    }
    PrintFooter();
    PrintHeader(fHeaderText);
}

void TPrintColumns::PrintFooter()
{
    SetCurrPageNo(fPageNo + 1);
    if (!fCalculatingPageCount) {
        // Page 1 is drawn on the canvas that is already open. NewPage has to precede the font
        // selection, because it replaces the canvas the font is set on.
        if (fPageNo > 1)
            fPrinter->NewPage();
        TFontSelection selection(*this, fFooterFont);
        const QString text = Translate(QStringLiteral("Page")) + QLatin1Char(' ') + QString::number(fPageNo) +
                             QLatin1Char(' ') + Translate(QStringLiteral("of")) + QLatin1Char(' ') +
                             QString::number(fPageCount);
        DrawCentred(fFooterTop + selection.Canvas()->TextHeight(text), text);
    }
    fPrintPos = fPrinter->ReportArea().top();
    // A new page starts in its first column; text that moves on to another column
    // continues under the page's header.
    fCurrCol = 0;
    fHeaderBottom = fPrintPos;
}

void TPrintColumns::PrintHeader(const QString &pText)
{
    if (!pText.isEmpty())
        fHeaderText = pText;
    TFontSelection selection(*this, HeadingFont(fFont, 2, 1));
    const int height = selection.Canvas()->TextHeight(fHeaderText);
    DrawCentred(fPrintPos, fHeaderText);
    // The heading takes three text heights in all: with a height of 40, the rule lies 80 below the
    // heading's top and text starts at 120.
    fPrintPos += 2 * height;
    if (!fCalculatingPageCount) {
        // The rule spans the page between its margins (the page's right is the first pixel
        // beyond them).
        selection.Canvas()->MoveTo(fPageLeft, fPrintPos);
        selection.Canvas()->LineTo(fPageRight - 1, fPrintPos);
    }
    fPrintPos += height;
    fHeaderBottom = fPrintPos;
}

void TPrintColumns::PrintSubHeader(const QString &pText)
{
    fSubHeaderText = pText;
    TFontSelection selection(*this, HeadingFont(fFont, 3, 2));
    DrawCentred(fPrintPos, pText);
    fPrintPos += 2 * selection.Canvas()->TextHeight(pText);
    // Later columns on this page start below the subheading too. A page break repeats only the
    // header.
    fHeaderBottom = fPrintPos;
}

void TPrintColumns::TextOut(const QString &pText)
{
    TextOut(0, pText, -1);
}

void TPrintColumns::TextOut(int pX, const QString &pText, int pSkipCount)
{
    TFontSelection selection(*this, fFont);
    const int height = selection.Canvas()->TextHeight(pText);
    // Making room comes before the wrap test because it can change the current column, whose own
    // setting then applies.
    MakeRoom(height);
    if (!CurrentColumn()->Wrap()) {
        Draw(CurrLeft() + pX, fPrintPos, pText);
        fPrintPos += LineAdvance(height);
    } else {
        QString rest = pText;
        int indent = 0;
        do {
            // Checked for each line, so a paragraph can run on into another column or page; the
            // room is measured afterwards, as the new column may differ in margins.
            MakeRoom(height);
            const int room = CurrWidth() - pX - indent;
            QString line = rest;
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            if (selection.Canvas()->TextWidth(line) <= room) {
                rest.clear();
            } else {
                // The longest beginning that ends before a blank and fits; a word longer
                // than the column stands alone on its line.
                int cut = -1;
                int firstCut = -1;
                // Only the first blank of a run counts as a break. In "aaa bbb ccc" the candidates
                // are 3 and 7; if "aaa bbb" fits, the cut is 7 and "ccc" is left for the next
                // line.
                for (int i = 1; i < rest.size(); ++i) {
                    if (rest[i] != QLatin1Char(' ') || rest[i - 1] == QLatin1Char(' '))
                        continue;
                    if (firstCut < 0)
                        firstCut = i;
                    if (selection.Canvas()->TextWidth(rest.left(i)) > room)
                        break;
                    cut = i;
                }
                if (cut < 0)
                    cut = firstCut;
                // With no blank to break at, the whole remainder is drawn as one line, even beyond
                // the column's right edge.
                if (cut < 0) {
                    rest.clear();
                } else {
                    line = rest.left(cut);
                    rest = rest.mid(cut).trimmed();
                }
            }
            Draw(CurrLeft() + pX + indent, fPrintPos, line);
            fPrintPos += LineAdvance(height);
            // The first line starts at pX; the lines after it are shifted by the hanging indent
            // and have that much less room.
            indent = CurrentColumn()->HangingIndent();
        } while (!rest.isEmpty());
    }
    // Space after the paragraph, on top of the last line's advance. At a height of 40 and the
    // default spacing of 3 half lines, -1 adds 60, 1 adds 20 and 0 adds nothing.
    fPrintPos += pSkipCount == -1 ? LineAdvance(height) : height * pSkipCount / 2;
}

void TPrintColumns::TextOut(int pX, int pY, const QString &pText)
{
    TFontSelection selection(*this, fFont);
    Draw(pX, pY, pText);
}

void TPrintColumns::TextOut(const QStringList &pTexts)
{
    TFontSelection selection(*this, fFont);
    // Measuring the joined cells gives one height for the whole row. Cells are neither wrapped nor
    // clipped, and an empty list still advances the position.
    const int height = selection.Canvas()->TextHeight(pTexts.join(QLatin1Char(' ')));
    MakeRoom(height);
    const int count = int(pTexts.size());
    for (int i = 0; i < count; ++i)
        Draw(CurrLeft() + i * CurrWidth() / count, fPrintPos, pTexts[i]);
    fPrintPos += LineAdvance(height);
}

void TPrintColumns::SkipHalfLine(int pCount)
{
    TFontSelection selection(*this, fFont);
    // Multiplying before halving keeps odd heights accurate: 3 half lines of height 15 give 22,
    // not 21. The footer is not checked here; the next MakeRoom does that.
    fPrintPos += selection.Canvas()->TextHeight(QStringLiteral("X")) * pCount / 2;
}

int TPrintColumns::TextWidth(const QString &pText)
{
    TFontSelection selection(*this, fFont);
    return selection.Canvas()->TextWidth(pText);
}

int TPrintColumns::TextHeight(const QString &pText)
{
    TFontSelection selection(*this, fFont);
    return selection.Canvas()->TextHeight(pText);
}
