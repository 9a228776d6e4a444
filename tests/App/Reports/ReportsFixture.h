#pragma once
// The report tests' ground: the fixture site printed through the preview printer to a PDF
// file at 300 dpi and read back page by page.
#include "App/Reports/Report.h"
#include "Lib/Printer/PrintColumns.h"
#include "Lib/Printer/PrinterFixtures.h"
#include "Platform/KovError.h"
#include "common/PdfText.h"
#include "common/SiteFixture.h"

#include <QLocale>

class Reports : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        LoadFixture();
        pdf = folder.filePath(QStringLiteral("report.pdf"));
        printer = PdfPrinter(pdf, 300);
    }

    // Both passes, then every page printed; the text of each page.
    QStringList Print(TBrelmReport &pReport)
    {
        pReport.Pages();
        EXPECT_TRUE(printer->Print());
        QStringList pages;
        const int count = PdfText::PageCount(pdf);
        for (int page = 1; page <= count; ++page)
            pages.append(PdfText::PageText(pdf, page));
        // The fixture's summary is longer than Letter between the default 1 inch margins.
        first = PdfText::FirstPageAfterSummary(pages);
        return pages;
    }

    // The summary's pages as one text.
    QString SummaryText(const QStringList &pPages) const
    {
        return Simplified(pPages.mid(1, first - 1).join(QLatin1Char(' ')));
    }

    // The first page that holds pText, -1 when none does.
    static int PageWith(const QStringList &pPages, const QString &pText)
    {
        for (int i = 0; i < pPages.size(); ++i)
            if (pPages[i].simplified().contains(pText))
                return i;
        return -1;
    }

    static void ExpectFooters(const QStringList &pPages)
    {
        for (int i = 0; i < pPages.size(); ++i)
            EXPECT_TRUE(pPages[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pPages.size())))
                << "page " << i + 1 << ":\n"
                << pPages[i].toStdString();
    }

    // The counting pass raises pMessage and leaves the printer idle.
    void ExpectCountingStops(TBrelmReport &pReport, const QString &pMessage)
    {
        try {
            pReport.Calculate();
            ADD_FAILURE() << "no error";
        } catch (const EKovError &error) {
            EXPECT_EQ(error.Message(), pMessage);
        }
        EXPECT_FALSE(printer->Printing());
    }

    static QString Date(int pYear, int pMonth, int pDay)
    {
        return QLocale::system().toString(QDate(pYear, pMonth, pDay), QLocale::ShortFormat);
    }

    // Every word of the printed PDF lies within the page set-up's left and right margins of
    // the Letter page (in points), not at the paper's edge.
    void ExpectWithinMargins()
    {
        const double left = 72.0 * printer->TextOptions().MarginLeft();
        const double right = 8.5 * 72.0 - 72.0 * printer->TextOptions().MarginRight();
        const QStringList words = PdfText::WordBoxes(pdf);
        ASSERT_FALSE(words.isEmpty());
        for (const QString &word : words) {
            EXPECT_GE(PdfText::BoxAttribute(word, "xMin"), left - 1.0) << word.toStdString();
            EXPECT_LE(PdfText::BoxAttribute(word, "xMax"), right + 1.0) << word.toStdString();
        }
    }

    // Every printed page keeps the page set-up's four margins: nothing, headings, rules and
    // footers included, is printed outside them.
    void ExpectNothingOutsideTheMargins() { PdfText::ExpectNoInkOutside(pdf, MarginRect(*printer)); }

    // The page's text with every run of blanks made one.
    static QString Simplified(const QString &pPage) { return pPage.simplified(); }

    QString pdf;
    // The index of the first page after the title and the summary, once printed.
    int first = 2;
    std::unique_ptr<TPreviewPrinter> printer;
    TPrintColumns columns;
};
