/*
 * Prints the site, device, log and tree reports to PDF files and checks the text and layout of the
 * pages. A test prepares its data, builds a report on the fixture's printer, columns and site, and
 * calls Print; page numbers based on first are worked out after that call, because Print sets it.
 * FillGrid and tPictureColumn supply the grids, and WordRect turns a word's place into pixels so
 * that a rendered page can be measured around it. Two parameterised fixtures run one body over a
 * table: security options, and kinds of report on A4.
 */
#include "App/Reports/CETreeReport.h"
#include "App/Reports/DeviceReport.h"
#include "App/Reports/LogFileReport.h"
#include "App/Reports/SiteReport.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Platform/ImageList.h"
#include "Site/BrelmNode.h"
#include "Site/BrelmNodeList.h"
#include "Site/LogReports.h"
#include "ReportsFixture.h"

#include <QImage>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

TEST_F(Reports, SiteReportHasTitleSummaryAPagePerNodeAndTheSystemView)
{
    site->SetClock([] { return QDateTime(QDate(2026, 3, 9), QTime(10, 0)); });
    TSiteReport report(printer.get(), &columns, site.get());
    const QStringList pages = Print(report);

    // Title and summary take the pages before first; then comes one page for each node and a last
    // one for the system view. With 3 nodes and first = 2 that makes 6.
    ASSERT_EQ(pages.size(), first + Nodes()->NodeCount() + 1);
    ExpectFooters(pages);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Drovik Corvane network")));
    EXPECT_TRUE(Simplified(pages[0]).contains(QStringLiteral("Printed: ") + Date(2026, 3, 9)));

    const QString summary = SummaryText(pages);
    for (const char *text : {"Summary", "Client", "Harbour View Hotel", "12 Quay Street", "Portwell",
                             "Post Code: PW1 4QS", "Telephone: 01632 960123", "Installer", "Northgate Fire Systems",
                             "Unit 7, Mill Lane", "Post Code: EB3 9NL", "Site Notes", "Commissioned in two phases.",
                             "Plant room panel feeds the east wing sounders."})
        EXPECT_TRUE(summary.contains(QString::fromUtf8(text))) << text << "\n" << summary.toStdString();

    for (int i = 0; i < Nodes()->NodeCount(); ++i) {
        // Node i prints on page first + i, while its heading counts from 1.
        const QString page = Simplified(pages[first + i]);
        const tBrelmNode *node = Nodes()->GetNode(i);
        EXPECT_TRUE(page.contains(QStringLiteral("Details for Node %1").arg(i + 1))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Name : ") + node->Name()->Value())) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Device Type : ") + node->NodalType()->TypeDescription()))
            << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Address: %1").arg(node->ID()))) << page.toStdString();
    }
    const QString mainPanel = Simplified(pages[first]);
    EXPECT_TRUE(mainPanel.contains(QStringLiteral("Network Properties Segment: 1 Address: 1")))
        << mainPanel.toStdString();
    // Date uses the system locale's short format, so the expected text changes with the machine
    // and the report has to use the same format.
    EXPECT_TRUE(mainPanel.contains(QStringLiteral("Panel Maintenance Maintenance Date: ") + Date(2026, 6, 15)));
    EXPECT_TRUE(mainPanel.contains(QStringLiteral("Maintenance String: Service by Northgate 960456")));
    // A node without a date prints its text only.
    EXPECT_FALSE(Simplified(pages[first + 1]).contains(QStringLiteral("Maintenance Date")));
    EXPECT_TRUE(Simplified(pages[first + 1]).contains(QStringLiteral("Maintenance String: Annual test due June")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("System View")));
}

// One row of the table below: two report options, and the texts that the first node's page must
// and must not contain. The name becomes the last part of the test's name.
struct SecurityCase {
    const char *name;
    bool securityInfo;
    bool mask;
    std::vector<const char *> present;
    std::vector<const char *> absent;
};

// Joins the printing fixture with a SecurityCase, so each row gets its own freshly set-up printer.
class SecurityBlock : public Reports, public ::testing::WithParamInterface<SecurityCase> {};

TEST_P(SecurityBlock, PrintsAccessCodesOnlyWhenAskedAndMasksThemWhenTheDefinitionsSaySo)
{
    const SecurityCase &c = GetParam();
    TSiteReport report(printer.get(), &columns, site.get());
    report.SetSecurityInfo(c.securityInfo);
    report.SetMaskAccessCodes(c.mask);
    const QStringList pages = Print(report);
    // value() gives an empty string for an index past the last page, so a report that came out too
    // short cannot be indexed out of range here.
    const QString mainPanel = Simplified(pages.value(first));
    for (const char *text : c.present)
        EXPECT_TRUE(mainPanel.contains(QString::fromUtf8(text))) << text << "\n" << mainPanel.toStdString();
    for (const char *text : c.absent)
        EXPECT_FALSE(mainPanel.contains(QString::fromUtf8(text))) << text << "\n" << mainPanel.toStdString();
}

// Off forbids the block's heading and labels as well as a code. Clear expects the codes in digits
// and no stars. Masked keeps the labels, expects stars after them and forbids both codes anywhere
// on the page.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecurityBlock,
    ::testing::Values(
        SecurityCase{"Off", false, false, {}, {"Security", "Keyswitch", "AL2 Code", "2468", "Recalibration Time"}},
        SecurityCase{"Clear",
                     true,
                     false,
                     {"Security Keyswitch Entry Only AL2 Code: 2468 AL3 Code: 97531", "Recalibration Time: 2:00"},
                     {"****"}},
        SecurityCase{"Masked", true, true, {"AL2 Code: **** AL3 Code: ****"}, {"2468", "97531"}}),
    [](const ::testing::TestParamInfo<SecurityCase> &pInfo) { return pInfo.param.name; });

TEST_F(Reports, NodeWithoutMaintenanceDateOrTextPrintsNoMaintenanceBlock)
{
    // The second node has no maintenance date in the fixture site, as the site report test shows,
    // so clearing its text leaves nothing to print there. The first node still prints its block,
    // which proves that the heading is missing for lack of data and not altogether.
    Nodes()->GetNode(1)->GeneralProperties()->MaintenanceString()->MaintenanceString()->SetValue(QString());
    TSiteReport report(printer.get(), &columns, site.get());
    const QStringList pages = Print(report);
    EXPECT_FALSE(pages.value(first + 1).contains(QStringLiteral("Panel Maintenance"))) << pages.value(first + 1).toStdString();
    EXPECT_TRUE(pages.value(first).contains(QStringLiteral("Panel Maintenance")));
}

TEST_F(Reports, NodeDetailsMovingToTheSecondColumnContinueUnderTheHeader)
{
    // A page so low that a node's details fill the first column.
    printer->Printer()->setPageSize(QPageSize(QSizeF(6, 4), QPageSize::Inch));
    printer->Printer()->setPageMargins(QMarginsF(0, 0, 0, 0));
    TSiteReport report(printer.get(), &columns, site.get());
    report.SetSecurityInfo(true);
    const QStringList pages = Print(report);
    const int nodePage = PageWith(pages, QStringLiteral("Details for Node 1"));
    ASSERT_GE(nodePage, 0);

    double headerTop = -1;
    double headerBottom = 0;
    // 1e9 lies below any word on the page, so the first word met in a column replaces it, and a
    // column still at 1e9 after the loop is empty.
    double firstLeft = 1e9;
    double firstRight = 1e9;
    const QStringList words = PdfText::WordBoxes(pdf, nodePage + 1);
    for (const QString &word : words)
        if (word.contains(QStringLiteral(">Details<"))) {
            // In these boxes y grows down the page, so yMin is a word's top and the smallest yMin
            // in a column marks its first line.
            headerTop = PdfText::BoxAttribute(word, "yMin");
            headerBottom = PdfText::BoxAttribute(word, "yMax");
        }
    // Six inches of 72 points make 432, so the columns part at 216 points.
    const double middle = 6 * 72 / 2.0;
    for (const QString &word : words) {
        const double top = PdfText::BoxAttribute(word, "yMin");
        // Leaves out the header's own words and the footer.
        const bool header = top >= headerTop && top < headerBottom &&
                            QRegularExpression(QStringLiteral(">(Details|for|Node|1)<")).match(word).hasMatch();
        // Words such as "for" and "1" may also occur in the details, so a word counts as header
        // only if it also stands in the header's own band.
        if (header || word.contains(QStringLiteral(">Page<")))
            continue;
        // This first refers to one column's running minimum and hides the fixture's page index
        // inside the loop.
        double &first = PdfText::BoxAttribute(word, "xMin") < middle ? firstLeft : firstRight;
        first = std::min(first, top);
    }
    ASSERT_LT(firstRight, 1e9) << "nothing in the second column:\n" << pages[nodePage].toStdString();
    // The first column starts below the header and the second level with it to within a point, so
    // continued details do not run up beside the heading.
    EXPECT_GT(firstLeft, headerBottom);
    EXPECT_NEAR(firstRight, firstLeft, 1.0);
}

// ---- the device report ---------------------------------------------------------------------

// A grid of two title rows and pRows numbered rows.
void FillGrid(TKovGeneralGrid &pGrid, int pRows, int pColWidth)
{
    pGrid.SetColCount(3);
    pGrid.SetRowCount(2 + pRows);
    pGrid.SetFixedRows(2);
    pGrid.SetFixedCols(0);
    for (int c = 0; c < 3; ++c) {
        pGrid.SetColWidths(c, pColWidth);
        pGrid.SetCell(c, 0, QStringLiteral("Title%1").arg(c));
        pGrid.SetCell(c, 1, QStringLiteral("Sub%1").arg(c));
    }
    // Data row r fills grid row 2 + r and is numbered from 1: r = 0 puts Row1 and Loop0 in grid
    // row 2. Column 2 stays empty, free for the pictures of tPictureColumn.
    for (int r = 0; r < pRows; ++r) {
        pGrid.SetCell(0, 2 + r, QStringLiteral("Row%1").arg(r + 1));
        pGrid.SetCell(1, 2 + r, QStringLiteral("Loop%1").arg(r % 4));
    }
}

// Column 2 of a grid drawn as pictures: a list holding one square picture of one colour.
struct tPictureColumn {
    // The editor is given pointers to the grid and to the Images member, so the grid has to
    // outlive this object, and the object must stay where it was built.
    tPictureColumn(TKovGeneralGrid &pGrid, QColor pColour)
    {
        QPixmap picture(16, 16);
        picture.fill(pColour);
        Images.Add(picture);
        Pictures.SetKovGrid(&pGrid);
        Pictures.SetColumn(2);
        Pictures.SetStyle(esImageList);
        Pictures.SetImages(&Images);
    }
    // Declared before Pictures, so it is built first and destroyed last, and the editor's pointer
    // to it holds for the editor's whole life.
    TImageList Images{16, 16};
    TKovGridEditor Pictures;
};

TEST_F(Reports, DeviceReportRepeatsTheTitleRowsOnEveryPageOfTheGrid)
{
    TKovGeneralGrid grid;
    FillGrid(grid, 120, 80);
    TDeviceReport report(printer.get(), &columns, site.get(), &grid, QStringLiteral("Device Details"),
                         QStringLiteral("[1]Main Panel"));
    const QStringList pages = Print(report);
    ASSERT_GE(pages.size(), first + 2);
    ExpectFooters(pages);
    EXPECT_TRUE(Simplified(pages[0]).contains(QStringLiteral("For [1]Main Panel")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Summary")));
    QStringList rows;
    for (int i = first; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Device Details"))) << i;
        EXPECT_TRUE(Simplified(pages[i]).contains(QStringLiteral("For [1]Main Panel"))) << i;
        EXPECT_TRUE(Simplified(pages[i]).contains(QStringLiteral("Title0 Title1 Title2 Sub0 Sub1 Sub2"))) << i;
        const QRegularExpression row(QStringLiteral("\\bRow\\d+\\b"));
        for (auto match = row.globalMatch(pages[i]); match.hasNext();)
            rows.append(match.next().captured());
    }
    ASSERT_EQ(rows.size(), 120);
    for (int r = 0; r < 120; ++r)
        EXPECT_EQ(rows[r], QStringLiteral("Row%1").arg(r + 1));
}

// A summary without devices keeps one blank data row (with a picture column, whose empty
// cell would be picture 0): the report prints no grid for it.
TEST_F(Reports, DeviceReportOfAnEmptySummaryPrintsNoRows)
{
    TKovGeneralGrid grid;
    FillGrid(grid, 0, 80);
    // FillGrid with no rows leaves just the two title rows; the third is the blank one.
    grid.SetRowCount(3);
    const tPictureColumn pictures(grid, Qt::black);
    TDeviceReport report(printer.get(), &columns, site.get(), &grid, QStringLiteral("Devices by Zone"),
                         QStringLiteral("[1]Main Panel"));
    const QStringList pages = Print(report);
    EXPECT_EQ(pages.size(), first) << "title and summary only";
    EXPECT_EQ(PageWith(pages, QStringLiteral("Devices by Zone")), -1);
}

// The first box of pWord on pPage in pixels at 300 dpi.
QRect WordRect(const QString &pPdf, int pPage, const QString &pWord)
{
    for (const QString &box : PdfText::WordBoxes(pPdf, pPage))
        if (box.contains(QLatin1Char('>') + pWord + QLatin1Char('<'))) {
            // There are 72 points and 300 pixels to the inch, so 36 points become 150 pixels; int
            // cuts off the fraction.
            const auto px = [&](const char *pName) { return int(PdfText::BoxAttribute(box, pName) * 300.0 / 72.0); };
            return QRect(QPoint(px("xMin"), px("yMin")), QPoint(px("xMax"), px("yMax")));
        }
    ADD_FAILURE() << "no " << pWord.toStdString() << " on page " << pPage;
    return {};
}

// The summaries' title rows are a line of screen text high, their second title under the
// first; printed, each title is whole inside its grey cell (not cut to "Tvpe"), a device
// picture keeps its proportions, and the pages keep the page set-up's margins.
TEST_F(Reports, DeviceReportPrintsTitlesWholeAndPicturesInProportionWithinTheMargins)
{
    TKovGeneralGrid grid;
    FillGrid(grid, 3, 80);
    grid.SetCell(1, 1, QStringLiteral("Type"));
    for (int r = 0; r < 2; ++r)
        grid.SetRowHeights(r, grid.fontMetrics().height() + 2);
    // A square red picture in a column four times as wide as it.
    const tPictureColumn pictures(grid, Qt::red);
    // The cell's text picks the picture by its index: 0 is the red square, the only one in the
    // list.
    for (int r = 2; r < grid.RowCount(); ++r)
        grid.SetCell(2, r, QStringLiteral("0"));
    TDeviceReport report(printer.get(), &columns, site.get(), &grid, QStringLiteral("Device Details"),
                         QStringLiteral("[1]Main Panel"));
    const QStringList pages = Print(report);
    ASSERT_EQ(pages.size(), first + 1);
    ExpectWithinMargins();

    const int gridPage = first + 1;
    // Rendered at 300 dpi because WordRect counts pixels at that resolution; at another one its
    // places would miss the words.
    const QImage page = PdfText::PageImage(pdf, gridPage, 300);
    ASSERT_FALSE(page.isNull());
    const QRgb grey = QColor(0xC0, 0xC0, 0xC0).rgb();
    // Down from the middle of each title's left edge to where its grey cell ends: below the
    // title's letters.
    for (const char *title : {"Title1", "Type"}) {
        const QRect word = WordRect(pdf, gridPage, QString::fromLatin1(title));
        ASSERT_FALSE(word.isEmpty()) << title;
        // Two pixels left of the word there are no letters, so the walk down stops at the cell's
        // edge and not at a stroke of the title.
        const int x = word.left() - 2;
        int y = word.center().y();
        ASSERT_EQ(page.pixel(x, y), grey) << title << ": the title stands in a grey cell";
        while (y < page.height() && page.pixel(x, y) == grey)
            ++y;
        EXPECT_GE(y, word.bottom()) << title << " is cut off by the cell below it";
    }
    // The red picture of the first data row, measured across and down through its middle:
    // as high as wide.
    const auto isRed = [&](int pX, int pY) {
        const QColor c = page.pixelColor(pX, pY);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    // The height of Row1 on the page leads to the first data row; scanning along it from the left
    // finds the picture in column 2.
    const int y = WordRect(pdf, gridPage, QStringLiteral("Row1")).center().y();
    int left = 0;
    while (left < page.width() && !isRed(left, y))
        ++left;
    ASSERT_LT(left, page.width()) << "no picture on the first data row";
    int right = left;
    while (right + 1 < page.width() && isRed(right + 1, y))
        ++right;
    const int x = (left + right) / 2;
    int top = y;
    while (top > 0 && isRed(x, top - 1))
        --top;
    int bottom = y;
    while (bottom + 1 < page.height() && isRed(x, bottom + 1))
        ++bottom;
    // QRect takes both corners as inside, so pixels 100 to 149 make a width of 50, the number of
    // red pixels.
    const QRect red(QPoint(left, top), QPoint(right, bottom));
    // The tolerance allows for a few pixels at the edges: 50 by 46 gives 1.09 and passes, while a
    // picture stretched to twice its proper width gives 2 and fails.
    EXPECT_NEAR(double(red.width()) / red.height(), 1.0, 0.15) << red.width() << "x" << red.height();
}

TEST_F(Reports, SiteReportKeepsThePageSetUpsMargins)
{
    TSiteReport report(printer.get(), &columns, site.get());
    Print(report);
    ExpectWithinMargins();
}

// ---- every report on A4, upright and on its side ------------------------------------------

enum tReportKind { rkSite, rkDevices, rkLog, rkTree };

// Name labels the test, Kind picks the report that the body builds, and Orientation is read by the
// fixture's SetUp.
struct PaperCase {
    const char *Name;
    tReportKind Kind;
    QPageLayout::Orientation Orientation;
};

// Sets the paper after the base SetUp, which creates the printer, and before the test builds a
// report on it.
class ReportOnA4 : public Reports, public ::testing::WithParamInterface<PaperCase> {
protected:
    void SetUp() override
    {
        Reports::SetUp();
        printer->Printer()->setPageSize(QPageSize(QPageSize::A4));
        printer->SetOrientation(GetParam().Orientation);
        // The paper's size is read before the report begins.
        printer->Printer()->setPageOrientation(GetParam().Orientation);
    }
};

// Headings start at or below the top margin, footers end above the bottom one, and a
// summary grid that fits the paper but not between the margins is fitted between them.
TEST_P(ReportOnA4, PrintsNothingOutsideThePageSetUpsMargins)
{
    const PaperCase &c = GetParam();
    std::unique_ptr<TBrelmReport> report;
    // Grid and tree are declared outside the switch because the report built in a case still reads
    // them later, in Print.
    TKovGeneralGrid grid;
    QTreeWidget view;
    switch (c.Kind) {
    case rkSite:
        report = std::make_unique<TSiteReport>(printer.get(), &columns, site.get());
        break;
    case rkDevices: {
        // Nearly as wide as the paper: a quarter of an inch short of each edge.
        const double paper = printer->Printer()->pageLayout().fullRect(QPageLayout::Inch).width();
        // A4 upright is about 8.27 inches wide, so 7.77 inches at 300 dpi make some 2330 pixels;
        // the formula gives columns of 775, about 7.75 inches in all. That is wider than the space
        // between the default one-inch margins, so the report has to shrink the grid.
        FillGrid(grid, 150, (int(300 * (paper - 0.5)) - 1) / 3 - 1);
        report = std::make_unique<TDeviceReport>(printer.get(), &columns, site.get(), &grid,
                                                 QStringLiteral("Device Details"), QStringLiteral("[1]Main Panel"));
        break;
    }
    case rkLog: {
        tLogReport *log =
            Nodes()->GetNode(0)->LogReportsCfgFile()->CreateBasicLogReport(501, QStringLiteral("Alarm Log"));
        QStringList lines{QStringLiteral("501,BEGIN,1")};
        for (int i = 1; i <= 150; ++i)
            lines.append(QStringLiteral("501,%1,Event%1").arg(i));
        lines.append(QStringLiteral("501,END,1"));
        log->CopyLog(lines, true);
        report = std::make_unique<TLogFileReport>(printer.get(), &columns, site.get(), log, nullptr);
        break;
    }
    case rkTree:
        // The inner item is the cause, owned by the tree, and the outer one its output, owned by
        // the cause: 120 lines in all, so that the tree goes past one page.
        for (int i = 0; i < 60; ++i)
            new QTreeWidgetItem(new QTreeWidgetItem(&view, {QStringLiteral("Cause%1").arg(i)}),
                                {QStringLiteral("Output%1").arg(i)});
        view.expandAll();
        report = std::make_unique<TCETreeReport>(printer.get(), &columns, site.get(), &view);
        break;
    }
    const QStringList pages = Print(*report);
    ASSERT_GE(pages.size(), first + 2) << "title, summary and two pages of the report's own";
    ExpectFooters(pages);
    if (c.Kind == rkDevices) {
        // The blank after the number keeps Row1 from matching Row10 or Row150; it is there because
        // the Loop text of column 1 follows.
        for (int r : {1, 150})
            EXPECT_NE(PageWith(pages, QStringLiteral("Row%1 ").arg(r)), -1) << r;
    }
    ExpectNothingOutsideTheMargins();
}

// Each kind of report runs once upright and once on its side.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReportOnA4,
    ::testing::Values(PaperCase{"SitePortrait", rkSite, QPageLayout::Portrait},
                      PaperCase{"SiteLandscape", rkSite, QPageLayout::Landscape},
                      PaperCase{"DevicesPortrait", rkDevices, QPageLayout::Portrait},
                      PaperCase{"DevicesLandscape", rkDevices, QPageLayout::Landscape},
                      PaperCase{"LogPortrait", rkLog, QPageLayout::Portrait},
                      PaperCase{"LogLandscape", rkLog, QPageLayout::Landscape},
                      PaperCase{"TreePortrait", rkTree, QPageLayout::Portrait},
                      PaperCase{"TreeLandscape", rkTree, QPageLayout::Landscape}),
    [](const ::testing::TestParamInfo<PaperCase> &pInfo) { return pInfo.param.Name; });

TEST_F(Reports, DeviceReportOfAGridTooWideForThePageStopsWithTheGridsMessage)
{
    TKovGeneralGrid grid;
    // Three columns of 1500 pixels make 4500, or 15 inches at 300 dpi, far beyond Letter paper.
    // Such a grid is refused, whereas the slightly too wide one on A4 is fitted between the
    // margins.
    FillGrid(grid, 3, 1500);
    TDeviceReport report(printer.get(), &columns, site.get(), &grid, QStringLiteral("Device Details"),
                         QStringLiteral("[1]Main Panel"));
    ExpectCountingStops(report, QStringLiteral("Page too narrow to print table"));
}

} // namespace
