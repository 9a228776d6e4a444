/*
 * Drives TPreviewPrinter through its cycle of BeginDoc, drawing and EndDoc, then replays a
 * recorded page with PlayPage to check texts, positions and fonts. Tests on ScreenPrinter measure
 * against a Letter page of 816 x 1056 pixels; those on PdfPrinter take another resolution and,
 * where they print, read the PDF back through PdfText. Print dialogs are answered by a hook in
 * ModalExec, so no user is needed. GetMetaFile counts pages from 0, while PageNumber and the page
 * texts count from 1.
 */
#include "Lib/Printer/PrevForm.h"
#include "Lib/Printer/PrevPrinter.h"
#include "Lib/Printer/PrintAssert.h"
#include "PageRecorder.h"
#include "PrinterFixtures.h"
#include "common/PdfText.h"
#include "common/TestSupport.h"

#include <QPrintDialog>
#include <QFontMetricsF>
#include <QProcess>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "Platform/ModalExec.h"

namespace {

// ---- page parameters and units --------------------------------------------------------

struct UnitCase {
    int ppi; // 0: no printer
    TUnits units;
    double value;
    // Expected on both axes: the value in inches times the resolution, rounded. One centimetre at
    // 96 ppi is 96 / 2.54 = 37.8, so 38; at 600 ppi it is 236.2, so 236.
    int pixels;
};

class UnitConversion : public ::testing::TestWithParam<UnitCase> {};

TEST_P(UnitConversion, ConvertsBothWays)
{
    const UnitCase &c = GetParam();
    QTemporaryDir dir;
    auto printer = c.ppi ? PdfPrinter(dir.filePath("u.pdf"), c.ppi) : ScreenPrinter();
    printer->SetUnits(c.units);
    // The conversions are read after a complete, empty document, not from a freshly made printer.
    printer->BeginDoc();
    printer->EndDoc();
    EXPECT_EQ(printer->UnitToX(c.value), c.pixels);
    EXPECT_EQ(printer->UnitToY(c.value), c.pixels);
    // The size of one pixel in the chosen unit, used as the tolerance because the pixel count was
    // rounded. 38 pixels at 96 ppi come back as 1.005 cm instead of 1 cm, well within the 0.026 cm
    // of one pixel.
    const double perPixel = (c.units == unCentimeters ? 2.54 : 1.0) / (c.ppi ? c.ppi : 96);
    EXPECT_NEAR(printer->XToUnit(c.pixels), c.value, perPixel);
    EXPECT_NEAR(printer->YToUnit(c.pixels), c.value, perPixel);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnitConversion,
                         ::testing::Values(UnitCase{0, unInches, 1.0, 96}, UnitCase{0, unCentimeters, 1.0, 38},
                                           UnitCase{0, unInches, 0.75, 72}, UnitCase{0, unCentimeters, 2.54, 96},
                                           UnitCase{600, unInches, 1.0, 600}, UnitCase{600, unCentimeters, 1.0, 236},
                                           UnitCase{600, unCentimeters, 2.54, 600},
                                           UnitCase{600, unInches, 0.5, 300}));

// ConvFac is the number of units in an inch. Switching back to inches at the end shows that the
// factor is replaced by each choice, not multiplied up.
TEST(PreviewPrinter, UnitsSetTheConversionFactor)
{
    TPreviewPrinter printer;
    EXPECT_EQ(printer.Units(), unInches);
    EXPECT_DOUBLE_EQ(printer.ConvFac(), 1.0);
    printer.SetUnits(unCentimeters);
    EXPECT_DOUBLE_EQ(printer.ConvFac(), 2.54);
    printer.SetUnits(unInches);
    EXPECT_DOUBLE_EQ(printer.ConvFac(), 1.0);
}

// Letter is 8.5 x 11 inches, which at 96 pixels per inch gives 816 x 1056. Without a printer there
// is no unprintable border, so the offsets are 0 and the printable height is that of the whole
// page.
TEST(PreviewPrinter, WithoutPrinterPagesAreLetterAtScreenResolution)
{
    auto printer = ScreenPrinter();
    EXPECT_FALSE(printer->PrinterAvailable());
    printer->BeginDoc();
    printer->EndDoc();
    EXPECT_EQ(printer->PixelsPerInchX(), 96);
    EXPECT_EQ(printer->PixelsPerInchY(), 96);
    EXPECT_EQ(printer->PageWidth(), 816);
    EXPECT_EQ(printer->PageHeight(), 1056);
    EXPECT_EQ(printer->OffsetX(), 0);
    EXPECT_EQ(printer->OffsetY(), 0);
    EXPECT_EQ(printer->PrintableHeight(), 1056);
}

TEST(PreviewPrinter, PrinterGivesPageSizeOrientationAndOffsets)
{
    QTemporaryDir dir;
    auto printer = PdfPrinter(dir.filePath("p.pdf"), 300);
    printer->Printer()->setPageMargins(QMarginsF(10, 20, 10, 20), QPageLayout::Millimeter);
    ASSERT_TRUE(printer->PrinterAvailable());
    printer->BeginDoc();
    // Letter at 300 dpi: 8.5 * 300 = 2550 and 11 * 300 = 3300. The page size covers the whole
    // sheet; the printer's margins show up only in the offsets.
    EXPECT_EQ(printer->PageWidth(), 2550);
    EXPECT_EQ(printer->PageHeight(), 3300);
    EXPECT_NEAR(printer->OffsetX(), 118, 2); // 10 mm at 300 dpi
    EXPECT_NEAR(printer->OffsetY(), 236, 2);
    // The orientation changes in the middle of a document, and the swapped width and height are
    // checked on the page begun after the change.
    printer->SetOrientation(QPageLayout::Landscape);
    printer->NewPage();
    EXPECT_EQ(printer->PageWidth(), 3300);
    EXPECT_EQ(printer->PageHeight(), 2550);
    printer->EndDoc();
}

// With SetUsePrinterOrientation on, the orientation is shared both ways: setting it here reaches
// the QPrinter's layout, and a change made on the QPrinter is what Orientation returns.
TEST(PreviewPrinter, FollowingThePrinterAChosenOrientationIsThePrinters)
{
    TPreviewPrinter printer;
    printer.SetUsePrinterOrientation(true);
    printer.SetOrientation(QPageLayout::Landscape);
    EXPECT_EQ(printer.Printer()->pageLayout().orientation(), QPageLayout::Landscape);
    printer.Printer()->setPageOrientation(QPageLayout::Portrait);
    EXPECT_EQ(printer.Orientation(), QPageLayout::Portrait);
}

// ---- recording --------------------------------------------------------------------------

TEST(PreviewPrinter, AnUnusedLastPageIsDropped)
{
    auto printer = ScreenPrinter();
    QStringList status;
    // Text and page number are joined into one string, so a single list comparison checks the
    // messages, their numbers and their order.
    printer->SetOnStatus([&](TObject *, const QString &pMessage, int pPage, TStatusType) {
        status << pMessage + QLatin1Char('/') + QString::number(pPage);
    });
    printer->BeginDoc();
    printer->Canvas()->TextOut(10, 10, QStringLiteral("x"));
    // Opens a second page on which nothing is drawn. EndDoc removes it again, but its status
    // message has been sent by then, which is why the list still holds "Paginating page 2/2" while
    // PageNumber is 1. The closing message carries -1 in place of a page.
    printer->NewPage();
    printer->EndDoc();
    EXPECT_EQ(printer->PageNumber(), 1);
    EXPECT_EQ(status, QStringList({"Paginating page 1/1", "Paginating page 2/2", "Pagination Complete/-1"}));
    EXPECT_TRUE(PlayPage(*printer->GetMetaFile(0)).Has(QStringLiteral("x")));
}

TEST(PreviewPrinter, BeginDocDiscardsThePreviousDocument)
{
    auto printer = ScreenPrinter();
    RecordPages(*printer, {"a", "b", "c"});
    EXPECT_EQ(printer->PageNumber(), 3);
    // The second recording replaces the first: the count falls from 3 to 1, and index 0 now holds
    // the new page, so pages are not appended across documents.
    RecordPages(*printer, {"d"});
    EXPECT_EQ(printer->PageNumber(), 1);
    EXPECT_TRUE(PlayPage(*printer->GetMetaFile(0)).Has(QStringLiteral("d")));
}

TEST(PreviewPrinter, NextPageKeepsTheDrawingStyle)
{
    auto printer = ScreenPrinter();
    printer->BeginDoc();
    const QFont big(QStringLiteral("Times New Roman"), 24, QFont::Bold);
    printer->Canvas()->SetFont(big);
    printer->Canvas()->SetPen(QPen(Qt::red));
    // Font and pen were set on the first page only. The checks after this call also look at the
    // painter's own font, since that is what text is drawn with, and not just at the value the
    // canvas reports.
    printer->NewPage();
    EXPECT_EQ(printer->Canvas()->Font(), big);
    EXPECT_EQ(printer->Canvas()->Pen().color(), QColor(Qt::red));
    // 24 pt at 96 pixels per inch
    EXPECT_EQ(printer->Canvas()->Painter()->font().pixelSize(), 32);
    printer->EndDoc();
}

TEST(PreviewPrinter, CallsOutsideADocumentAreRefused)
{
    auto printer = ScreenPrinter();
    try {
        printer->Canvas();
        // FAIL records the failure and returns from the test, so it is reached only when Canvas
        // raised nothing.
        FAIL() << "no assertion";
    } catch (const EAssertionFailed &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Canvas is not available before BeginDoc (Lib\\Printer\\PrevPrinter)"));
    }
    EXPECT_THROW(printer->NewPage(), EAssertionFailed);
    printer->BeginDoc();
    // The preview form has the opposite rule to Canvas and NewPage: it is refused while a document
    // is still open.
    EXPECT_THROW(printer->GetPreviewForm(), EAssertionFailed);
    printer->EndDoc();
}

// ---- header, footer and page number ------------------------------------------------------

enum TPlace { plHeader, plFooter, plPageBottom, plPageTop };

struct PlaceCase {
    TPlace place;
    Qt::AlignmentFlag align;
};

class HeaderFooterPlace : public ::testing::TestWithParam<PlaceCase> {};

// Draws header, footer and page number onto one page and then looks up just the text that the case
// is about. The expected position is worked out from the margins in pixels: 0.5 inch on the left
// is 48, and 1.25 inches on the right are 120.
TEST_P(HeaderFooterPlace, IsAlignedBetweenTheMarginsOnItsLine)
{
    const PlaceCase &c = GetParam();
    auto printer = ScreenPrinter();
    TTextOptions &options = printer->TextOptions();
    options.SetHeader(QStringLiteral("Head text"));
    options.SetFooter(QStringLiteral("Foot text"));
    options.SetMarginLeft(0.5);
    options.SetMarginRight(1.25);
    // The number goes to the bottom for header and footer cases too, so it is drawn in every case,
    // and the text under test has to be found by its words, not by its index.
    options.SetPrintPageNumber(c.place == plPageTop ? pnTop : pnBottom);
    QString text;
    switch (c.place) {
    case plHeader: options.SetHeaderAlign(c.align); text = QStringLiteral("Head text"); break;
    case plFooter: options.SetFooterAlign(c.align); text = QStringLiteral("Foot text"); break;
    case plPageBottom:
    case plPageTop:
        options.SetPageNumAlign(c.align);
        options.SetPageNumText(QStringLiteral("p. %d"));
        text = QStringLiteral("p. 7");
        break;
    }
    printer->BeginDoc();
    // The number passed in is what gets printed, whatever the count of recorded pages: this is the
    // document's first page, yet the text reads "p. 7".
    printer->DrawHdrFtrPage(7);
    printer->EndDoc();

    const TDrawnPage page = PlayPage(*printer->GetMetaFile(0));
    const TDrawnText &drawn = page.Text(text);
    const int width = int(std::lround(drawn.fWidth));
    // Right alignment ends the text at 816 - 120 = 696. Centred text sits about the middle of the
    // whole page, 408, and not midway between the unequal margins, which would be (48 + 696) / 2 =
    // 372.
    const int expectedX = c.align == Qt::AlignLeft    ? 48
                          : c.align == Qt::AlignRight ? 816 - 120 - width
                                                      : 408 - width / 2;
    // Header and top page number share the line at 48, footer and bottom page number the line at
    // 1056 - 72 = 984.
    const int expectedY = c.place == plHeader || c.place == plPageTop ? 48 : 1056 - 72;
    EXPECT_NEAR(drawn.fTopLeft.x(), expectedX, 1.0);
    EXPECT_NEAR(drawn.fTopLeft.y(), expectedY, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderFooterPlace,
    ::testing::Values(PlaceCase{plHeader, Qt::AlignLeft}, PlaceCase{plHeader, Qt::AlignHCenter},
                      PlaceCase{plHeader, Qt::AlignRight}, PlaceCase{plFooter, Qt::AlignLeft},
                      PlaceCase{plFooter, Qt::AlignHCenter}, PlaceCase{plFooter, Qt::AlignRight},
                      PlaceCase{plPageBottom, Qt::AlignLeft}, PlaceCase{plPageBottom, Qt::AlignHCenter},
                      PlaceCase{plPageBottom, Qt::AlignRight}, PlaceCase{plPageTop, Qt::AlignLeft},
                      PlaceCase{plPageTop, Qt::AlignHCenter}, PlaceCase{plPageTop, Qt::AlignRight}));

TEST(PreviewPrinter, HeaderAndFooterUseTheirFontsAndPageNumberCanBeOff)
{
    auto printer = ScreenPrinter();
    TTextOptions &options = printer->TextOptions();
    options.SetHeader(QStringLiteral("H"));
    options.SetFooter(QStringLiteral("F"));
    options.SetPrintPageNumber(pnNone);
    printer->BeginDoc();
    printer->DrawHdrFtrPage(1);
    printer->EndDoc();
    const TDrawnPage page = PlayPage(*printer->GetMetaFile(0));
    // Comparing the whole list proves two things: with pnNone no number is drawn at all, and the
    // header is drawn before the footer.
    EXPECT_EQ(page.Texts(), QStringList({"H", "F"}));
    EXPECT_TRUE(page.Text("H").fFont.bold());
    EXPECT_EQ(page.Text("H").fFont.pixelSize(), 24); // 18 pt
    EXPECT_TRUE(page.Text("F").fFont.italic());
}

struct PageTextCase {
    const char *format;
    int page;
    const char *expected;
};

class PageNumberText : public ::testing::TestWithParam<PageTextCase> {};

// The text is not treated as a printf format: each "%d" becomes the page number, and any other
// percent sign stays as it is. In "50%%d" the first percent sign is kept and the second forms the
// placeholder, giving "50%1".
TEST_P(PageNumberText, ReplacesOnlyThePagePlaceholder)
{
    const PageTextCase &c = GetParam();
    EXPECT_EQ(FormatPageNumber(QString::fromUtf8(c.format), c.page), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, PageNumberText,
                         ::testing::Values(PageTextCase{"Page %d", 3, "Page 3"},
                                           PageTextCase{"%d / 100%", 12, "12 / 100%"},
                                           PageTextCase{"%s %n %x %d", 2, "%s %n %x 2"},
                                           PageTextCase{"No number", 5, "No number"},
                                           PageTextCase{"%d-%d", 4, "4-4"}, PageTextCase{"50%%d", 1, "50%1"}));

// ---- string lists ---------------------------------------------------------------------------

struct ListCase {
    int lines;
    // The height in pixels that the OnOwnerHeight handler reports for each line of the case.
    int height;
    int pages;
};

class StringListPagination : public ::testing::TestWithParam<ListCase> {};

TEST_P(StringListPagination, FillsPagesBetweenTheMargins)
{
    const ListCase &c = GetParam();
    auto printer = ScreenPrinter();
    // In this style DrawStringList takes each line's height from OnOwnerHeight and leaves the
    // drawing to OnOwnerDraw, so the callbacks see the whole layout.
    printer->TextOptions().SetDrawStyle(dsOwnerDrawVariable);
    printer->SetOnOwnerHeight([&](TObject *, int, int &pHeight, bool &) { pHeight = c.height; });
    std::vector<std::pair<int, int>> drawn; // page, top
    printer->SetOnOwnerDraw([&](TObject *, int pPage, int pLine, const QRect &pRect, TVuskMetaFileCanvas *) {
        // The number of lines seen so far is also the index expected next, so a skipped, repeated
        // or reordered line fails here.
        EXPECT_EQ(pLine, int(drawn.size()));
        EXPECT_EQ(pRect.left(), 96);
        // QRect::right() is the last column inside the rectangle, hence the + 1. The rectangle
        // reaches one pixel past the right margin, to 721, and is likewise one pixel taller than
        // the line. Since the next line starts only c.height lower, neighbouring rectangles share
        // a row of pixels.
        EXPECT_EQ(pRect.right() + 1, 816 - 96 + 1);
        EXPECT_EQ(pRect.height(), c.height + 1);
        drawn.emplace_back(pPage, pRect.top());
    });
    QStringList lines;
    for (int i = 0; i < c.lines; ++i)
        lines << QString::number(i);
    printer->DrawStringList(lines);

    EXPECT_EQ(printer->PageNumber(), c.pages);
    ASSERT_EQ(int(drawn.size()), c.lines);
    EXPECT_EQ(drawn.back().first, c.pages);
    // Within a page the tops grow by exactly the line height; a change of page number sends the
    // top back to the margin.
    for (size_t i = 0; i < drawn.size(); ++i)
        if (i == 0 || drawn[i].first != drawn[i - 1].first) {
            EXPECT_EQ(drawn[i].second, 96) << "first line of a page starts at the top margin";
        } else {
            EXPECT_EQ(drawn[i].second, drawn[i - 1].second + c.height);
        }
}

// A 96-ppi Letter page with 1-inch margins has 864 pixels between them.
INSTANTIATE_TEST_SUITE_P(Cases, StringListPagination,
                         ::testing::Values(ListCase{1, 16, 1}, ListCase{54, 16, 1}, ListCase{55, 16, 2},
                                           ListCase{108, 16, 2}, ListCase{109, 16, 3}, ListCase{100, 86, 10},
                                           ListCase{3, 0, 1}));

TEST(PreviewPrinter, StringListPagesCarryHeaderFooterAndPageNumber)
{
    auto printer = ScreenPrinter();
    TTextOptions &options = printer->TextOptions();
    options.SetHeader(QStringLiteral("Report"));
    options.SetFooter(QStringLiteral("Site"));
    options.SetDrawStyle(dsOwnerDrawVariable);
    printer->SetOnOwnerHeight([](TObject *, int, int &pHeight, bool &) { pHeight = 86; });
    std::vector<int> newPages;
    // The handler is also called for the first page, so the list starts with 1 and not with 2.
    printer->SetOnNewPage([&](TObject *, int pPage) { newPages.push_back(pPage); });
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    printer->DrawStringList(lines);

    ASSERT_EQ(printer->PageNumber(), 10);
    EXPECT_EQ(newPages, std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    for (int i = 0; i < 10; ++i) {
        const TDrawnPage page = PlayPage(*printer->GetMetaFile(i));
        EXPECT_TRUE(page.Has(QStringLiteral("Report")));
        EXPECT_TRUE(page.Has(QStringLiteral("Site")));
        // No page number text or alignment is set, so this checks the defaults: "Page" and the
        // number, ending at the right margin of 720 on the footer's line.
        const TDrawnText &number = page.Text(QStringLiteral("Page %1").arg(i + 1));
        EXPECT_NEAR(number.fTopLeft.x() + number.fWidth, 816 - 96, 1.0);
        EXPECT_NEAR(number.fTopLeft.y(), 1056 - 72, 1.0);
    }
}

TEST(PreviewPrinter, StandardListDrawsTheLinesAndHonoursNewPageRequests)
{
    auto printer = ScreenPrinter();
    // Leaves the height alone and asks for a new page before the line with index 2. The flag is
    // written for each line, so it is false again for "three", which therefore stays on the second
    // page.
    printer->SetOnOwnerHeight([](TObject *, int pLine, int &, bool &pForceNewPage) { pForceNewPage = pLine == 2; });
    printer->DrawStringList({"zero", "one", "two", "three"});
    ASSERT_EQ(printer->PageNumber(), 2);
    const TDrawnPage first = PlayPage(*printer->GetMetaFile(0));
    const TDrawnPage second = PlayPage(*printer->GetMetaFile(1));
    EXPECT_TRUE(first.Has("zero") && first.Has("one") && !first.Has("two"));
    EXPECT_NEAR(first.Text("zero").fTopLeft.x(), 96, 0.5);
    EXPECT_NEAR(first.Text("zero").fTopLeft.y(), 96, 0.5);
    // Only the order is compared, because the distance between lines depends on the font.
    EXPECT_GT(first.Text("one").fTopLeft.y(), first.Text("zero").fTopLeft.y());
    EXPECT_NEAR(second.Text("two").fTopLeft.y(), 96, 0.5);
    EXPECT_EQ(second.Text("two").fFont.family(), QFont(QStringLiteral("Arial")).family());
}

TEST(PreviewPrinter, VariableHeightsNeedAnOwnerHeightHandler)
{
    auto printer = ScreenPrinter();
    printer->TextOptions().SetDrawStyle(dsOwnerDrawVariable);
    try {
        printer->DrawStringList({"a"});
        FAIL() << "no error";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("OnOwnerHeight Event returned an invalid height!"));
    }
    // DrawStringList opens the document itself, so it must also close it when the error passes
    // through; otherwise the printer would still count as printing.
    EXPECT_FALSE(printer->Printing());
}

// ---- rich text -------------------------------------------------------------------------------

TEST(PreviewPrinter, RichTextFlowsOverPagesInsideTheMargins)
{
    auto printer = ScreenPrinter();
    printer->TextOptions().SetHeader(QStringLiteral("Notes"));
    QTextDocument document;
    QString html;
    // Enough paragraphs for more than one page. How many pages they take depends on the fonts, so
    // the test asks for at least two and checks the numbering for whatever number results.
    for (int i = 0; i < 80; ++i)
        html += QStringLiteral("<p>Paragraph %1</p>").arg(i);
    document.setHtml(html);
    printer->DrawRichText(&document);

    ASSERT_GE(printer->PageNumber(), 2);
    QStringList all;
    for (int i = 0; i < printer->PageNumber(); ++i) {
        const TDrawnPage page = PlayPage(*printer->GetMetaFile(i));
        EXPECT_TRUE(page.Has(QStringLiteral("Notes")));
        EXPECT_TRUE(page.Has(QStringLiteral("Page %1").arg(i + 1)));
        for (const TDrawnText &text : page.fTexts) {
            // The page's clip hides the lines of neighbouring pages that touch it.
            const bool onPage = text.fTopLeft.y() >= 96 - 0.5 && text.fTopLeft.y() <= 1056 - 96;
            // Header and page number are left out as well, so that the list holds nothing but the
            // document's own lines.
            if (!text.fText.startsWith(QLatin1String("Paragraph")) || !onPage)
                continue;
            all << text.fText;
            EXPECT_GE(text.fTopLeft.x(), 96 - 0.5);
            // The whole line has to end above the bottom margin at 960, not just begin there; a
            // line that does not fit belongs on the next page.
            EXPECT_LE(text.fTopLeft.y() + QFontMetricsF(text.fFont).height(), 1056 - 96 + 0.5);
        }
    }
    // Exactly 80, in order: no line is lost at a page break, and none is counted on two pages.
    ASSERT_EQ(all.size(), 80) << TestSupport::Joined(all).toStdString();
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(all[i], QStringLiteral("Paragraph %1").arg(i));
}

TEST(PreviewPrinter, RichTextMarginsFollowTheUnits)
{
    auto printer = ScreenPrinter();
    printer->SetUnits(unCentimeters);
    // With centimetres as the unit, 2.54 is one inch or 96 pixels, and 5.08 below is two inches or
    // 192 pixels.
    printer->TextOptions().SetMarginLeft(2.54);
    printer->TextOptions().SetMarginTop(5.08);
    QTextDocument document;
    document.setPlainText(QStringLiteral("Only"));
    printer->DrawRichText(&document);
    const TDrawnPage page = PlayPage(*printer->GetMetaFile(0));
    const TDrawnText &text = page.Text(QStringLiteral("Only"));
    EXPECT_NEAR(text.fTopLeft.x(), 96, 1.0);
    EXPECT_NEAR(text.fTopLeft.y(), 192, 4.0);
}

// ---- printing ----------------------------------------------------------------------------------

TEST(PreviewPrinterPdf, PrintsEveryRecordedPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    auto printer = PdfPrinter(path, 300);
    printer->SetTitle(QStringLiteral("Site report"));
    printer->TextOptions().SetHeader(QStringLiteral("Brelm site"));
    QStringList status;
    printer->SetOnStatus([&](TObject *, const QString &pMessage, int, TStatusType pType) {
        // Recording sends status messages to the same handler, so the pagination ones are filtered
        // out here.
        if (pType == stPrinting || pType == stPrintFinished)
            status << pMessage;
    });
    printer->BeginDoc();
    for (int page = 1; page <= 3; ++page) {
        // BeginDoc has already opened the first page, so NewPage is needed only from the second
        // page on.
        if (page > 1)
            printer->NewPage();
        printer->DrawHdrFtrPage(page);
        printer->Canvas()->TextOut(printer->UnitToX(1.0), printer->UnitToY(2.0), QStringLiteral("Body of sheet %1").arg(page));
    }
    printer->EndDoc();
    ASSERT_TRUE(printer->Print());

    // The messages count pages from 0, while the PDF pages read below count from 1.
    EXPECT_EQ(status, QStringList({"Printing page 0", "Printing page 1", "Printing page 2", "Print Job Complete"}));
    ASSERT_EQ(PdfText::PageCount(path), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString text = PdfText::PageText(path, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Brelm site"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Body of sheet %1").arg(page))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(page))) << text.toStdString();
    }
    // The title is looked for in the PDF's document information, not in a page's text, so this
    // check depends on the pdfinfo tool.
    EXPECT_TRUE(PdfText::RunTool(QStringLiteral("pdfinfo"), {path}).contains(QStringLiteral("Site report")));
}

struct PlacementCase {
    int recordDpi; // 0: recorded before a printer was chosen
    int printDpi;
};

class PdfPlacement : public ::testing::TestWithParam<PlacementCase> {};

// Records at one resolution and prints at another, so the recorded pixels must be scaled to the
// paper. A point one inch in is pixel 600 when recorded at 600 dpi and has to land on pixel 150 at
// 150 dpi.
TEST_P(PdfPlacement, RecordedPageLandsOnThePhysicalPage)
{
    const PlacementCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("placed.pdf"));
    auto printer = c.recordDpi ? PdfPrinter(path, c.recordDpi) : ScreenPrinter();
    // 12 mm are about 34 points, far more than the tolerances below, so an offset that was left
    // out or applied twice would be noticed.
    printer->Printer()->setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    RecordPages(*printer, {"Marker"});
    // With recordDpi 0 the file, resolution and paper are chosen only here, when the page has
    // already been recorded.
    printer->Printer()->setOutputFileName(path);
    printer->Printer()->setResolution(c.printDpi);
    printer->Printer()->setPageSize(QPageSize(QPageSize::Letter));
    ASSERT_TRUE(printer->Print());
    // One inch from the page's corner, whatever the printable area's offset.
    const QPointF at = PdfText::WordPosition(path, QStringLiteral("Marker"));
    // PDF positions are in points, 72 to the inch.
    EXPECT_NEAR(at.x(), 72, 3);
    EXPECT_NEAR(at.y(), 72, 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfPlacement,
                         ::testing::Values(PlacementCase{300, 300}, PlacementCase{0, 1200}, PlacementCase{600, 150}));

TEST(PreviewPrinterPdf, PrintDialogPrintsTheChosenRangeAsOftenAsAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("range.pdf"));
    auto printer = PdfPrinter(path, 150);
    RecordPages(*printer, {"First", "Second", "Third", "Fourth"});
    int minPage = 0;
    int maxPage = 0;
    // Takes the place of the user: it gets the dialog that PrintDialog would show, and its return
    // value is the dialog's result. It stays in force until the end of the test.
    ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        auto *dialog = qobject_cast<QPrintDialog *>(pDialog);
        EXPECT_NE(dialog, nullptr);
        // An ASSERT macro returns without a value and cannot be used in a lambda that returns int,
        // so the null pointer is caught by hand before it is used.
        if (!dialog)
            return int(QDialog::Rejected);
        minPage = dialog->minPage();
        maxPage = dialog->maxPage();
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_EQ(dialog->printRange(), QAbstractPrintDialog::AllPages);
        // Chooses pages 2 to 3 in two copies on the dialog's printer, as accepting the dialog with
        // these entries would.
        dialog->printer()->setPrintRange(QPrinter::PageRange);
        dialog->printer()->setFromTo(2, 3);
        dialog->printer()->setCopyCount(2);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(printer->PrintDialog());
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, 4);
    ASSERT_EQ(PdfText::PageCount(path), 4);
    // The copies are collated: the range is printed whole and then again, 2, 3, 2, 3 and not 2, 2,
    // 3, 3. Two pages in two copies make the four pages counted above.
    const char *expected[] = {"Second", "Third", "Second", "Third"};
    for (int page = 1; page <= 4; ++page)
        EXPECT_EQ(PdfText::PageText(path, page), QString::fromLatin1(expected[page - 1]));
    EXPECT_EQ(printer->Printer()->copyCount(), 2) << "the chosen copy count stays the printer's";
}

TEST(PreviewPrinterPdf, CancelledDialogAndEmptyDocumentPrintNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.pdf"));
    auto printer = PdfPrinter(path, 150);
    int dialogs = 0;
    // Counts the dialogs and cancels each, which tells a cancelled dialog from one that was never
    // shown.
    ModalExec::TScopedHook hook([&](QDialog *) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    // At this point no document has been started at all; further down, one is opened and closed
    // without drawing. Both count as having no pages.
    EXPECT_FALSE(printer->Print());
    EXPECT_FALSE(printer->PrintDialog());
    EXPECT_EQ(dialogs, 0) << "no dialog without pages";
    printer->BeginDoc();
    printer->EndDoc();
    EXPECT_EQ(printer->PageNumber(), 0);
    EXPECT_FALSE(printer->PrintRange(0, 0));
    RecordPages(*printer, {"Only"});
    EXPECT_FALSE(printer->PrintDialog());
    EXPECT_EQ(dialogs, 1);
    // The document has a single page, so the range lies wholly beyond its end and nothing is
    // printed.
    EXPECT_FALSE(printer->PrintRange(3, 5));
    // Checked last, since none of the refused or cancelled calls above may leave even an empty
    // file behind.
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
