/*
 * Checks how TPrintColumns divides the page width into columns and moves a print position down
 * them, wrapping paragraphs and going on to the next column, then to a new page, when the footer
 * is reached. The geometry tests need no printer; the others attach a TPreviewPrinter with an open
 * document and look at the recorded page once the document is ended. Expected positions are mostly
 * given in measured text heights and widths, so they hold for whatever font is installed. The last
 * part lays out one report twice, first counting pages and then drawing, and both passes must
 * break at the same places.
 */
#include "Lib/Printer/PrintColumns.h"
#include "PageRecorder.h"
#include "PrinterFixtures.h"
#include "common/TestSupport.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

// ---- geometry ------------------------------------------------------------------------------

struct GeometryCase {
    int pageLeft;
    int pageRight;
    int count;
    // Outer edges of the columns, before their margins are taken off. The page's right edge is
    // exclusive: with 0 to 1000 in three columns, the last one ends at 999.
    std::vector<int> lefts;
    std::vector<int> rights;
};

class ColumnGeometry : public ::testing::TestWithParam<GeometryCase> {};

// Column i starts at the page's left edge plus i times the width divided by the count, rounded
// down, and ends one pixel before the next. For 100 to 107 in four columns the starts are 100,
// 101, 103 and 105, so widths may differ by a pixel.
TEST_P(ColumnGeometry, SplitsThePageIntoEqualColumns)
{
    const GeometryCase &c = GetParam();
    TPrintColumns columns;
    columns.SetPageLeft(c.pageLeft);
    columns.SetPageRight(c.pageRight);
    columns.SetColumnCount(c.count);
    ASSERT_EQ(columns.ColumnCount(), c.count);
    for (int i = 0; i < c.count; ++i) {
        const TPrintColumn *column = columns.GetColumn(i);
        const int width = c.rights[size_t(i)] - c.lefts[size_t(i)];
        // The default margin is a fiftieth of the column's width, rounded to the nearest pixel. A
        // width of 332 gives 357 / 50 = 7, and very narrow columns get 0.
        const int margin = (width + 25) / 50;
        EXPECT_EQ(column->Left(), c.lefts[size_t(i)] + margin) << "column " << i;
        EXPECT_EQ(column->Right(), c.rights[size_t(i)] - margin) << "column " << i;
        EXPECT_FALSE(column->Wrap());
        EXPECT_EQ(column->HangingIndent(), 0);
    }
    EXPECT_EQ(columns.CurrCol(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnGeometry,
                         ::testing::Values(GeometryCase{0, 1000, 3, {0, 333, 666}, {332, 665, 999}},
                                           GeometryCase{0, 1000, 1, {0}, {999}},
                                           GeometryCase{50, 850, 2, {50, 450}, {449, 849}},
                                           GeometryCase{100, 107, 4, {100, 101, 103, 105}, {100, 102, 104, 106}}));

TEST(PrintColumns, FixedMarginsReplaceTheDefault)
{
    TPrintColumns columns;
    columns.SetPageRight(1000);
    columns.SetColumnCount(3);
    TPrintColumn *column = columns.GetColumn(0);
    EXPECT_EQ(column->LeftMargin(), 7);
    column->SetLeftMargin(20);
    column->SetRightMargin(30);
    EXPECT_EQ(column->Left(), 20);
    // The first column covers 0 to 332, so a right margin of 30 puts the text edge at 302.
    EXPECT_EQ(column->Right(), 302);
    // Two columns over 1000 pixels give a first column of 0 to 499, with a default margin of (499
    // + 25) / 50 = 10.
    columns.SetColumnCount(2); // rebuilt: no fixed margins any more
    EXPECT_EQ(columns.GetColumn(0)->LeftMargin(), 10);
}

// ---- layout on a page --------------------------------------------------------------------------

// A column layout on a printer without a printer (816 x 1056 pixels), inside a document.
class ColumnLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        fPrinter = ScreenPrinter();
        fPrinter->BeginDoc();
        fColumns.SetPrinter(fPrinter.get());
        fColumns.SetColumnCount(1);
        fColumns.SetFooterTop(900);
        // Measured, not assumed: the tests express line distances in this height so that they do
        // not depend on the installed font.
        fHeight = fColumns.TextHeight(QStringLiteral("X"));
    }

    void TearDown() override
    {
        // Page() may already have ended the document, so it is closed here only if it is still
        // open.
        if (fPrinter->Printing())
            fPrinter->EndDoc();
    }

    // Gives the single column exactly pWidth pixels for text, starting at pLeft.
    void SetTextWidth(int pLeft, int pWidth)
    {
        // Both margins are fixed at 1 and the page edges widened to match. For a start of 100 and
        // a width of 600 the page runs from 99 to 702, the column from 99 to 701 and the text from
        // 100 to 700. A failing ASSERT leaves only this helper, not the test that called it.
        fColumns.SetPageLeft(pLeft - 1);
        fColumns.SetPageRight(pLeft + pWidth + 1 + 1);
        fColumns.GetColumn(0)->SetLeftMargin(1);
        fColumns.GetColumn(0)->SetRightMargin(1);
        ASSERT_EQ(fColumns.CurrWidth(), pWidth);
    }

    TDrawnPage Page(int pIndex)
    {
        // A page is replayed only after the document is ended, so a test must finish its drawing
        // before the first call.
        if (fPrinter->Printing())
            fPrinter->EndDoc();
        return PlayPage(*fPrinter->GetMetaFile(pIndex));
    }

    // Declared before fColumns, which holds a plain pointer to it: members are destroyed in
    // reverse order, so the columns go first.
    std::unique_ptr<TPreviewPrinter> fPrinter;
    TPrintColumns fColumns;
    int fHeight = 0;
};

struct WrapCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores only.
    const char *name;
    const char *text;
    const char *fitting; // the column is exactly as wide as this text
    int hangingIndent;   // in widths of "M"
    // The expected lines from top to bottom, each recorded as one text without the blanks at the
    // break.
    std::vector<const char *> lines;
};

// ColumnLayout is already a test fixture, so the parameter comes in through WithParamInterface and
// not through TestWithParam, which would bring in a second Test base.
class Wrapping : public ColumnLayout, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(Wrapping, BreaksAtBlanksWithAHangingIndent)
{
    const WrapCase &c = GetParam();
    const int indent = c.hangingIndent * fColumns.TextWidth(QStringLiteral("M"));
    // The column's width is measured from sample text in the same font, which fixes the break for
    // any font. "alpha beta gam" leaves room for "alpha beta" but not for "alpha beta gamma".
    SetTextWidth(100, fColumns.TextWidth(QString::fromUtf8(c.fitting)));
    fColumns.GetColumn(0)->SetWrap(true);
    fColumns.GetColumn(0)->SetHangingIndent(indent);
    fColumns.SetPrintPos(200);
    fColumns.TextOut(QString::fromUtf8(c.text));

    const TDrawnPage page = Page(0);
    ASSERT_EQ(page.fTexts.size(), c.lines.size()) << TestSupport::Joined(page.Texts()).toStdString();
    // The default line distance is one and a half text heights.
    const int advance = fHeight * 3 / 2;
    for (size_t i = 0; i < c.lines.size(); ++i) {
        EXPECT_EQ(page.fTexts[i].fText, QString::fromUtf8(c.lines[i]));
        // The hanging indent moves every line but the first. It also takes its width from those
        // lines, which is why "four five" is broken in a column where "one two three" fits.
        EXPECT_NEAR(page.fTexts[i].fTopLeft.x(), 100 + (i == 0 ? 0 : indent), 0.5) << "line " << i;
        EXPECT_NEAR(page.fTexts[i].fTopLeft.y(), 200 + int(i) * advance, 0.5) << "line " << i;
    }
    // One advance for each line and one more as the default gap after the paragraph: two lines
    // move the position by three advances.
    EXPECT_EQ(fColumns.PrintPos(), 200 + int(c.lines.size() + 1) * advance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Wrapping,
    ::testing::Values(WrapCase{"Fits", "alpha beta", "alpha beta gamma", 0, {"alpha beta"}},
                      WrapCase{"TrailingBlanksDoNotCount", "alpha beta   ", "alpha beta", 0, {"alpha beta"}},
                      WrapCase{"BreaksAtTheLastFittingBlank", "alpha beta gamma delta", "alpha beta gam", 0,
                               {"alpha beta", "gamma delta"}},
                      WrapCase{"BlanksBetweenLinesAreDropped", "alpha    beta", "alpha  ", 0, {"alpha", "beta"}},
                      WrapCase{"OverLongWordStandsAlone", "an extraordinarily long word", "an long wo", 0,
                               {"an", "extraordinarily", "long word"}},
                      WrapCase{"OverLongFirstWord", "extraordinarily a b", "a b c", 0, {"extraordinarily", "a b"}},
                      WrapCase{"OverLongOnlyWord", "extraordinarily", "a b", 0, {"extraordinarily"}},
                      WrapCase{"HangingIndentNarrowsLaterLines", "one two three four five", "one two three", 4,
                               {"one two three", "four", "five"}}),
    [](const ::testing::TestParamInfo<WrapCase> &pInfo) { return std::string(pInfo.param.name); });

// A paragraph moves the position by its line and a skip. The skip counts half text heights, and -1
// stands for one more line distance. With a height of 16 a line is 24, so a skip of 4 gives 24 +
// 32 = 56 and -1 gives 48. Empty text advances just like any other, wrapped or not.
TEST_F(ColumnLayout, ParagraphAdvancesByTheLineAndTheSkip)
{
    const int line = fHeight * 3 / 2;
    struct Case {
        bool wrap;
        int skip;
        const char *text;
        int advance;
    };
    const Case cases[] = {{false, -1, "Text", 2 * line}, {true, -1, "Text", 2 * line}, {false, 0, "Text", line},
                          {true, 0, "Text", line}, {false, 4, "Text", line + 2 * fHeight},
                          {false, 1, "Text", line + fHeight / 2}, {true, -1, "", 2 * line}, {false, -1, "", 2 * line}};
    for (const Case &c : cases) {
        fColumns.GetColumn(0)->SetWrap(c.wrap);
        fColumns.SetPrintPos(100);
        fColumns.TextOut(0, QString::fromLatin1(c.text), c.skip);
        EXPECT_EQ(fColumns.PrintPos(), 100 + c.advance) << "wrap " << c.wrap << " skip " << c.skip << " text " << c.text;
    }
    // The line distance is now two half heights, one full height. The default skip follows it, so
    // line and gap together make 2 * fHeight.
    fColumns.SetHalfLineSpacing(2);
    fColumns.SetPrintPos(100);
    fColumns.TextOut(QStringLiteral("Text"));
    EXPECT_EQ(fColumns.PrintPos(), 100 + 2 * fHeight);
    fColumns.SkipHalfLine(3);
    EXPECT_EQ(fColumns.PrintPos(), 100 + 2 * fHeight + fHeight * 3 / 2);
}

TEST_F(ColumnLayout, RowsCellsAndFreeTextArePlacedInTheColumn)
{
    SetTextWidth(100, 600);
    fColumns.SetPrintPos(300);
    // A list is set as one row of equal cells: 600 pixels for three texts make cells of 200,
    // starting at 100, 300 and 500. The row advances by a single line with no gap after it.
    fColumns.TextOut(QStringList{"a", "b", "c"});
    EXPECT_EQ(fColumns.PrintPos(), 300 + fHeight * 3 / 2);
    // Two numbers place the text at page coordinates, outside the flow: the column's left edge is
    // not added, and the print position stays where it was.
    fColumns.TextOut(50, 60, QStringLiteral("free"));
    EXPECT_EQ(fColumns.PrintPos(), 300 + fHeight * 3 / 2);
    // A single number is an offset from the column's text edge, so 20 puts the text at 120.
    fColumns.TextOut(20, QStringLiteral("offset"), 0);

    const TDrawnPage page = Page(0);
    EXPECT_NEAR(page.Text("a").fTopLeft.x(), 100, 0.5);
    EXPECT_NEAR(page.Text("b").fTopLeft.x(), 300, 0.5);
    EXPECT_NEAR(page.Text("c").fTopLeft.x(), 500, 0.5);
    EXPECT_NEAR(page.Text("c").fTopLeft.y(), 300, 0.5);
    EXPECT_NEAR(page.Text("free").fTopLeft.x(), 50, 0.5);
    EXPECT_NEAR(page.Text("free").fTopLeft.y(), 60, 0.5);
    EXPECT_NEAR(page.Text("offset").fTopLeft.x(), 120, 0.5);
}

TEST_F(ColumnLayout, DrawingKeepsTheCanvasFontOfTheCaller)
{
    const QFont callerFont(QStringLiteral("Times New Roman"), 15);
    fPrinter->Canvas()->SetFont(callerFont);
    fColumns.SetFont(QFont(QStringLiteral("Arial"), 9));
    fColumns.GetColumn(0)->SetWrap(true);
    // Below the page set-up's top margin (96) and the header a new page starts with.
    fColumns.SetFooterTop(400);
    fColumns.SetCurrPageNo(1);
    // Only 10 pixels are left above the footer, so the text does not fit. The font is therefore
    // changed and restored across a page break, where header and footer texts come in between.
    fColumns.SetPrintPos(390); // the paragraph moves on to a new page
    fColumns.TextOut(QStringLiteral("words words words"));
    EXPECT_EQ(fPrinter->PageNumber(), 2);
    EXPECT_EQ(fPrinter->Canvas()->Font(), callerFont);
    const TDrawnPage page = Page(1);
    // 9 pt at 96 pixels per inch is 12 pixels: the text used the columns' font, although the
    // canvas kept the caller's.
    EXPECT_EQ(page.Text("words words words").fFont.pixelSize(), 12);
}

TEST_F(ColumnLayout, HeaderIsCentredWithARuleAcrossThePage)
{
    QTemporaryDir dir;
    fPrinter = PdfPrinter(dir.filePath(QStringLiteral("h.pdf")), 300);
    fPrinter->Printer()->setPageMargins(QMarginsF(5, 15, 5, 15), QPageLayout::Millimeter);
    fPrinter->BeginDoc();
    // The columns must be given the new printer before any layout call, because the one from SetUp
    // was released by the assignment above.
    fColumns.SetPrinter(fPrinter.get());
    fColumns.SetFont(QFont(QStringLiteral("Arial"), 10));
    const int offsetX = fPrinter->OffsetX();
    // The side and top margins differ, 5 mm against 15 mm, so that a mix-up of the two offsets
    // cannot go unnoticed.
    ASSERT_NE(offsetX, fPrinter->OffsetY());
    fColumns.SetPrintPos(400);
    fColumns.PrintHeader(QStringLiteral("Summary"));
    fColumns.PrintSubHeader(QStringLiteral("For Node 1"));
    const int afterHeader = fColumns.PrintPos();
    // The text below a header starts here in each column, so the value has to include the
    // subheader as well.
    EXPECT_EQ(fColumns.HeaderBottom(), afterHeader);

    const TDrawnPage page = Page(0);
    const TDrawnText &header = page.Text("Summary");
    // A QFont set in pixels reports -1 as its point size, so the size is read from whichever of
    // the two is in use.
    EXPECT_EQ(header.fFont.pointSize() > 0 ? header.fFont.pointSize() : header.fFont.pixelSize(), 83); // 20 pt
    EXPECT_TRUE(header.fFont.bold());
    // The header is centred on the whole sheet, 1275 of 2550 pixels, while the rule below it keeps
    // to the report area.
    EXPECT_NEAR(header.fTopLeft.x() + header.fWidth / 2, 2550 / 2, 1.0);
    EXPECT_NEAR(header.fTopLeft.y(), 400, 0.5);
    ASSERT_EQ(page.fLines.size(), 1u);
    const QLineF rule = page.fLines[0];
    // The rule runs between the page set-up's margins, within the printable area.
    const QRect area = fPrinter->ReportArea();
    EXPECT_GE(area.left(), offsetX);
    EXPECT_EQ(rule.x1(), area.left());
    EXPECT_EQ(rule.x2(), area.right());
    const TDrawnText &subHeader = page.Text("For Node 1");
    EXPECT_EQ(subHeader.fFont.pixelSize(), 63); // 15 pt
    EXPECT_GT(subHeader.fTopLeft.y(), rule.y1());
}

// A page starts at the page set-up's top margin, or where the printer's printable area
// starts when that is lower; the area a report draws in ends at the bottom margin, or where
// the printable area ends when that is higher.
TEST_F(ColumnLayout, APageStartsAtTheTopMarginAndTheReportAreaEndsAtTheBottomMargin)
{
    struct tCase {
        double Top;
        double Bottom;
    };
    QTemporaryDir dir;
    // At 300 dpi, 15 mm are 177 pixels. Top margins of 1 and 1.5 inches are 300 and 450 and win
    // over that; a quarter inch is only 75, so there the printable area decides.
    for (const tCase c : {tCase{1.0, 1.0}, tCase{1.5, 0.75}, tCase{0.25, 0.25}}) {
        SCOPED_TRACE(testing::Message() << c.Top << " " << c.Bottom);
        // Detaches the columns before the old printer is replaced, so they never hold a pointer to
        // a destroyed one. The first round closes the document opened in SetUp, and TearDown
        // closes the last.
        fColumns.SetPrinter(nullptr);
        fPrinter->EndDoc();
        fPrinter = PdfPrinter(dir.filePath(QStringLiteral("m.pdf")), 300);
        fPrinter->Printer()->setPageMargins(QMarginsF(5, 15, 5, 15), QPageLayout::Millimeter);
        fPrinter->TextOptions().SetMarginTop(c.Top);
        fPrinter->TextOptions().SetMarginBottom(c.Bottom);
        fPrinter->BeginDoc();
        fColumns.SetPrinter(fPrinter.get());
        const int printableTop = fPrinter->OffsetY();
        const int printableBottom = fPrinter->OffsetY() + fPrinter->PrintableHeight();
        ASSERT_GT(printableTop, fPrinter->UnitToY(0.25)); // 15 mm
        const QRect area = fPrinter->ReportArea();
        EXPECT_EQ(area.top(), std::max(printableTop, fPrinter->UnitToY(c.Top)));
        // Top plus height is the first row below the area; QRect::bottom() would be one less.
        EXPECT_EQ(area.top() + area.height(),
                  std::min(printableBottom, fPrinter->PageHeight() - fPrinter->UnitToY(c.Bottom)));
        fColumns.PrintFooter();
        EXPECT_EQ(fColumns.PrintPos(), area.top());
    }
}

TEST_F(ColumnLayout, FullColumnsContinueInTheNextColumnThenOnANewPage)
{
    fColumns.SetColumnCount(2);
    // The fourth line starts at 100 plus three line distances and ends exactly at the footer, so
    // it still fits; a fifth would not. That puts n0 to n3 in the first column, n4 to n7 in the
    // second, and n8 and n9 on the next page.
    fColumns.SetFooterTop(100 + 3 * (fHeight * 3 / 2) + fHeight); // four single lines per column
    fColumns.SetPrintPos(50);
    fColumns.PrintHeader(QStringLiteral("Nodes"));
    // Replaces the height measured by PrintHeader, so that the second column starts at the same
    // 100 as the first.
    fColumns.SetHeaderBottom(100);
    fColumns.SetCurrPageNo(1);
    fColumns.SetPrintPos(100);
    for (int i = 0; i < 10; ++i)
        fColumns.TextOut(0, QStringLiteral("n%1").arg(i), 0);
    EXPECT_EQ(fColumns.CurrPageNo(), 2);
    const TDrawnPage first = Page(0);
    const TDrawnPage second = Page(1);
    const int secondLeft = fColumns.GetColumn(1)->Left();
    EXPECT_NEAR(first.Text("n4").fTopLeft.x(), secondLeft, 0.5);
    EXPECT_NEAR(first.Text("n4").fTopLeft.y(), 100, 0.5);
    EXPECT_FALSE(first.Has("n8"));
    EXPECT_TRUE(second.Has("Nodes")) << "the header repeats on the new page";
    // Without a counting pass the page count grows as pages are begun, so the second page names
    // itself as the last.
    EXPECT_TRUE(second.Has("Page 2 of 2"));
    EXPECT_NEAR(second.Text("n8").fTopLeft.x(), fColumns.GetColumn(0)->Left(), 0.5);
}

// ---- footers and the two passes -------------------------------------------------------------

// A small report: title page, then paragraphs in two sections with headers.
std::vector<int> LayOutReport(TPrintColumns &pColumns, TPreviewPrinter &pPrinter)
{
    std::vector<int> pages; // the page on which each paragraph ended
    pColumns.SetPrinter(&pPrinter);
    pColumns.SetColumnCount(1);
    // SetColumnCount builds new columns without wrap or indent, so both are set after it, in each
    // pass anew.
    pColumns.GetColumn(0)->SetWrap(true);
    pColumns.GetColumn(0)->SetHangingIndent(pColumns.CurrWidth() / 6);
    pColumns.SetFooterTop(pPrinter.PrintableHeight() + pPrinter.OffsetY() - 3 * pColumns.TextHeight("XX"));
    // Starting from page number 0, this puts the footer on the page BeginDoc opened, the title
    // page. The call at the start of each section then moves on to a new page.
    pColumns.PrintFooter();
    for (int section = 0; section < 2; ++section) {
        pColumns.PrintFooter();
        pColumns.PrintHeader(QStringLiteral("Section %1").arg(section));
        for (int i = 0; i < 60; ++i) {
            QString text = QStringLiteral("Paragraph %1.%2").arg(section).arg(i);
            // Adds zero to six phrases, so paragraphs differ in length and page breaks fall at
            // varied places.
            for (int w = 0; w < i % 7; ++w)
                text += QStringLiteral(" with several more words to wrap");
            pColumns.TextOut(text);
            pages.push_back(pColumns.CurrPageNo());
        }
    }
    return pages;
}

TEST(PrintColumnsPasses, CountingAndDrawingBreakPagesAlike)
{
    auto printer = ScreenPrinter();
    TPrintColumns columns;
    // The footer's words pass through this handler one by one; any other text is returned
    // unchanged.
    columns.SetOnTranslate([](const QString &pText) {
        return pText == QLatin1String("Page") ? QStringLiteral("Seite") : pText == QLatin1String("of") ? QStringLiteral("von") : pText;
    });

    printer->BeginDoc();
    // While counting, the layout runs in full and page numbers advance, but nothing is drawn and
    // the printer stays on its first page.
    columns.SetCalculatingPageCount(true);
    columns.SetCurrPageNo(0);
    columns.SetPageCount(0);
    const std::vector<int> counted = LayOutReport(columns, *printer);
    printer->EndDoc();
    const int total = columns.PageCount();
    EXPECT_GT(total, 4);
    ASSERT_EQ(printer->PageNumber(), 1) << "the counting pass starts no page";
    EXPECT_TRUE(PlayPage(*printer->GetMetaFile(0)).fTexts.empty()) << "and draws nothing";

    printer->BeginDoc();
    columns.SetCalculatingPageCount(false);
    // Only the current page goes back to 0. The page count is kept from the first pass, so that
    // the first footer can already show the total.
    columns.SetCurrPageNo(0);
    const std::vector<int> drawn = LayOutReport(columns, *printer);
    printer->EndDoc();
    // Compares the page of each paragraph, which is stricter than comparing totals: a shifted
    // break shows even if the number of pages is the same.
    EXPECT_EQ(drawn, counted);
    EXPECT_EQ(columns.PageCount(), total);
    ASSERT_EQ(printer->PageNumber(), total);
    for (int i = 0; i < total; ++i) {
        const TDrawnPage page = PlayPage(*printer->GetMetaFile(i));
        const TDrawnText &footer = page.Text(QStringLiteral("Seite %1 von %2").arg(i + 1).arg(total));
        EXPECT_NEAR(footer.fTopLeft.x() + footer.fWidth / 2, 408, 1.0);
        for (const TDrawnText &text : page.fTexts) {
            // Picks body lines by their first word; the footer, which lies below FooterTop, must
            // not be measured against it.
            if (text.fText.startsWith(QLatin1String("Paragraph")) || text.fText.startsWith(QLatin1String("with"))) {
                EXPECT_LE(text.fTopLeft.y() + QFontMetricsF(text.fFont).height(), columns.FooterTop() + 0.5);
            }
        }
    }
}

TEST_F(ColumnLayout, MovingThePositionPastTheFooterStartsAPage)
{
    fColumns.SetPrintPos(100);
    fColumns.PrintHeader(QStringLiteral("Devices"));
    fColumns.SetCurrPageNo(1);
    // One pixel below the footer's top at 900. Setting the position is enough to start the new
    // page with header and footer; no text has to follow.
    fColumns.SetPrintPos(901);
    EXPECT_EQ(fColumns.CurrPageNo(), 2);
    EXPECT_EQ(fColumns.PageCount(), 2);
    EXPECT_GT(fColumns.PrintPos(), 0);
    const TDrawnPage second = Page(1);
    EXPECT_TRUE(second.Has("Devices"));
    EXPECT_TRUE(second.Has("Page 2 of 2"));
    // The page number stands one text height below the top of the footer.
    EXPECT_NEAR(second.Text("Page 2 of 2").fTopLeft.y(), 900 + QFontMetricsF(second.Text("Page 2 of 2").fFont).height(), 1.0);
}

} // namespace
