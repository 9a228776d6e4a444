// The print and print-preview commands: the report follows the page shown, the print dialog
// decides whether anything is printed, and the preview shows the laid-out pages.
#include "App/Main/FrameGlobalDevices.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Causes/CauseAndEffects.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Printer/PrevForm.h"
#include "Lib/Printer/PrevPrinter.h"
#include "Lib/Property/TextFile.h"
#include "Site/LogReports.h"
#include "MainWindowFixture.h"
#include "Definitions/Protocols.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Printer/PrinterFixtures.h"
#include "Site/LoopDevice.h"
#include "Site/Loops.h"
#include "common/PdfText.h"
#include "common/WindowUser.h"

#include <QCheckBox>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Drives the window's print commands and judges them by the PDF they write, the dialogs they open
// or the pages the preview lays out. StartPrinting opens the site and points the window's printer
// at a file, so it comes before ShowPage, which picks the report, and before Print, which triggers
// the command while a hook answers the dialogs. PrintedPages then reads the file back as text for
// the tests to search. The path in pdf and the collected messages are the state they share.
class PrintCommands : public MainWindow {
protected:
    // The window on the fixture site, its printer writing a PDF at 300 dpi.
    void StartPrinting()
    {
        Start(site);
        pdf = folder.filePath(QStringLiteral("printed.pdf"));
        QPrinter *printer = window->PreviewPrinterMain()->Printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setResolution(300);
        printer->setPageSize(QPageSize(QPageSize::Letter));
    }

    // Tabs are set by index rather than clicked. A pNodeSheet of -1 leaves the node's sheet as it
    // is, for main pages that have none.
    void ShowPage(int pMain, int pNodeSheet = -1)
    {
        window->PageControlMain()->setCurrentIndex(pMain);
        // The cases name the first node; the fixture opens on its saved active node.
        window->TabControlPanels()->setCurrentIndex(0);
        if (pNodeSheet >= 0)
            window->PageControlPanelView()->setCurrentIndex(pNodeSheet);
    }

    // Print with the print dialog answered pAccept; the dialogs that opened.
    QStringList Print(bool pAccept)
    {
        // Declared before the hook, which refers to it, so the hook is gone before the list is.
        QStringList dialogs;
        ModalExec::TScopedHook hook([&](QDialog *pDialog) {
            // The class name is noted before the dialog is answered, message boxes included, so
            // comparing the returned list exactly also rules out an unexpected box.
            dialogs.append(QString::fromLatin1(pDialog->metaObject()->className()));
            if (auto *box = qobject_cast<QMessageBox *>(pDialog)) {
                messages.append(box->text());
                return int(QMessageBox::Ok);
            }
            // Only the print dialog can be accepted. A preview form that opens after it is
            // rejected even when pAccept is true, which closes it without holding up the test.
            return int(pAccept && qobject_cast<QPrintDialog *>(pDialog) ? QDialog::Accepted : QDialog::Rejected);
        });
        window->ActionPrint()->trigger();
        return dialogs;
    }

    // Page n of the PDF becomes entry n - 1 of the list. Runs of white space and line breaks
    // shrink to one blank, so expected texts must be written with single blanks.
    QStringList PrintedPages() const
    {
        QStringList pages;
        for (int page = 1, count = PdfText::PageCount(pdf); page <= count; ++page)
            pages.append(PdfText::PageText(pdf, page).simplified());
        return pages;
    }

    // Full path of the printed file, empty until StartPrinting sets it. The tests take the file's
    // presence as the sign that something was printed.
    QString pdf;
};

// One page of the window and what its report must contain. The name becomes part of the test's
// name, so it has to be unique and made of letters and digits. An empty heading stands for the
// name of the current log report, which is known only once the site is open.
struct PageCase {
    const char *name;
    int main;
    int nodeSheet;
    int zonalSheet; // the device summary frame's sheet, -1 to leave it
    const char *heading; // on the third page, after title and summary
    const char *row;     // a row of the report's table, "" for none
};

class PrintByPage : public PrintCommands, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PrintByPage, PrintsTheReportOfThePageShown)
{
    const PageCase &c = GetParam();
    StartPrinting();
    ShowPage(c.main, c.nodeSheet);
    if (c.zonalSheet >= 0)
        window->FrameGlobalDevices()->PageControl()->setCurrentIndex(c.zonalSheet);
    // The log report's name is looked up here, after the site is open and the page shown, because
    // the parameter table is built before any window exists.
    QString heading = QString::fromUtf8(c.heading);
    if (heading.isEmpty()) {
        ASSERT_NE(Site()->CurrentLogReport(), nullptr);
        heading = Site()->CurrentLogReport()->Name();
    }
    EXPECT_EQ(Print(true), QStringList{QStringLiteral("QPrintDialog")});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QStringList pages = PrintedPages();
    // The summary may run over several pages, so the report's first page is searched for instead
    // of assumed. The size check below keeps pages[first] in range.
    const int first = PdfText::FirstPageAfterSummary(pages);
    ASSERT_GE(pages.size(), first + 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Drovik Corvane network")));
    EXPECT_TRUE(pages[first].contains(heading)) << pages[first].toStdString();
    // An empty row is found in any text, so the EventLog case is in effect checked by its heading
    // alone.
    EXPECT_TRUE(pages[first].contains(QString::fromUtf8(c.row))) << pages[first].toStdString();
    // Every page carries its number and the total: of 4 pages, entry 0 must say "Page 1 of 4" and
    // entry 3 "Page 4 of 4".
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size())));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PrintByPage,
    ::testing::Values(PageCase{"SiteDetails", TFormMain::mpSiteDetails, -1, -1, "Details for Node 1", "Name : Main Panel"},
                      PageCase{"NodeSettings", TFormMain::mpNodeView, TFormMain::npGlobalProperties, -1,
                               "Details for Node 1", "Address: 1"},
                      PageCase{"DeviceSummary", TFormMain::mpNodeView, TFormMain::npDeviceSummary, 0,
                               "Device Details For [1]Main Panel", "Lobby Sounders"},
                      PageCase{"ZonalSummary", TFormMain::mpNodeView, TFormMain::npDeviceSummary, 1,
                               "Devices by Zone For [1]Main Panel", "Plant 12 12 A-Bus"},
                      PageCase{"EventLog", TFormMain::mpNodeView, TFormMain::npEventLogs, -1, "", ""}),
    [](const ::testing::TestParamInfo<PageCase> &pInfo) { return pInfo.param.name; });

// The palette's name of the device type of the summary's first data row (the row the
// report prints first).
QString FirstTypeName(const TKovGeneralGrid *pGrid, int pNameColumn)
{
    // The cast gives null when row 2 holds no loop device. The empty name returned then stops the
    // calling test at its ASSERT_FALSE, since an empty text would be found on any page.
    const auto *device = dynamic_cast<const tLoopDevice *>(pGrid->CellObject(pNameColumn, 2));
    if (!device)
        return {};
    // The palette comes from the device's own loop, and the first button with the same device
    // value gives the caption.
    std::vector<tDeviceButton> palette;
    device->Loop()->FillDeviceButtons(nullptr, palette);
    for (const tDeviceButton &button : palette)
        if (button.Device == device->Device())
            return button.Caption;
    return {};
}

// Sheet 0 is the device summary and 1 the zonal summary. The test picks both the grid and its name
// column by it.
struct SummaryCase {
    const char *Name;
    int Sheet; // of the device summary frame
    QPageLayout::Orientation Orientation;
};

class PrintSummaryOnA4 : public PrintCommands, public ::testing::WithParamInterface<SummaryCase> {};

// Both summaries, their types shown by name, print on A4 upright and on its side from a
// laptop's window, every page within the page set-up's four margins, the types by name.
TEST_P(PrintSummaryOnA4, PrintsTheTypesByNameWithinTheMargins)
{
    const SummaryCase &c = GetParam();
    StartPrinting();
    window->resize(1366, 768);
    TPreviewPrinter *printer = window->PreviewPrinterMain();
    // Replaces the Letter size that StartPrinting set, so it has to come after that call.
    printer->Printer()->setPageSize(QPageSize(QPageSize::A4));
    printer->SetOrientation(c.Orientation);
    ShowPage(TFormMain::mpNodeView, TFormMain::npDeviceSummary);
    TFrameGlobalDevices *frame = window->FrameGlobalDevices();
    ASSERT_TRUE(WindowUser::ClickTab(frame->PageControl(), frame->PageControl()->tabText(c.Sheet)));
    WindowUser::Settle();
    TKovGeneralGrid *grid = c.Sheet == 0 ? frame->DeviceSummary() : frame->ZonalSummary();
    // The expected name is read from the grid before printing, so the test follows the fixture's
    // first device instead of a fixed text.
    const QString type =
        FirstTypeName(grid, c.Sheet == 0 ? int(TFrameGlobalDevices::dsName) : int(TFrameGlobalDevices::zsName));
    ASSERT_FALSE(type.isEmpty());
    EXPECT_EQ(Print(true), QStringList{QStringLiteral("QPrintDialog")});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QStringList pages = PrintedPages();
    const int first = PdfText::FirstPageAfterSummary(pages);
    ASSERT_GE(pages.size(), first + 1);
    EXPECT_TRUE(pages[first].contains(type)) << type.toStdString() << "\n" << pages[first].toStdString();
    PdfText::ExpectNoInkOutside(pdf, MarginRect(*printer));
}

INSTANTIATE_TEST_SUITE_P(
    Summaries, PrintSummaryOnA4,
    ::testing::Values(SummaryCase{"DevicesPortrait", 0, QPageLayout::Portrait},
                      SummaryCase{"DevicesLandscape", 0, QPageLayout::Landscape},
                      SummaryCase{"ZonesPortrait", 1, QPageLayout::Portrait},
                      SummaryCase{"ZonesLandscape", 1, QPageLayout::Landscape}),
    [](const ::testing::TestParamInfo<SummaryCase> &pInfo) { return pInfo.param.Name; });

// Without any printer the pages are laid out at the screen's resolution, a few hundred
// pixels between the margins: both summaries still preview, fitted between them.
TEST_F(PrintCommands, WithoutAPrinterBothSummariesPreviewFittedBetweenTheMargins)
{
    // StartPrinting is left out on purpose: its 300 dpi and its output file must not apply here.
    Start(site);
    window->resize(1366, 768);
    TPreviewPrinter *printer = window->PreviewPrinterMain();
    printer->Printer()->setOutputFormat(QPrinter::PdfFormat);
    printer->Printer()->setOutputFileName(QString());
    printer->Printer()->setPageSize(QPageSize(QPageSize::A4));
    ShowPage(TFormMain::mpNodeView, TFormMain::npDeviceSummary);
    TFrameGlobalDevices *frame = window->FrameGlobalDevices();
    for (int sheet : {0, 1}) {
        SCOPED_TRACE(sheet);
        ASSERT_TRUE(WindowUser::ClickTab(frame->PageControl(), frame->PageControl()->tabText(sheet)));
        WindowUser::Settle();
        // Reset for each sheet. If no preview opens it stays -1 and the check for at least 3 pages
        // fails, instead of the last sheet's count being used again.
        int shownPages = -1;
        {
            ModalExec::TScopedHook hook([&](QDialog *pDialog) {
                if (qobject_cast<TPreviewForm *>(pDialog))
                    shownPages = printer->PageNumber();
                return int(QDialog::Rejected);
            });
            window->ActionPrintPreview()->trigger();
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        // Emptied so that a message from the first sheet is not reported again for the second.
        messages.clear();
        ASSERT_GE(shownPages, 3);
        const QRect inside = MarginPixels(*printer);
        // Pages count from 0 here, and the failure text adds 1. An empty rectangle means nothing
        // was drawn outside the margins.
        for (int page = 0; page < shownPages; ++page) {
            const QRect ink = InkOutside(*printer, page, inside);
            EXPECT_TRUE(ink.isEmpty()) << "page " << page + 1 << " draws from (" << ink.left() << ", " << ink.top()
                                       << ") to (" << ink.right() << ", " << ink.bottom() << ")";
        }
    }
}

TEST_F(PrintCommands, CancellingThePrintDialogPrintsNothing)
{
    StartPrinting();
    EXPECT_EQ(Print(false), QStringList{QStringLiteral("QPrintDialog")});
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PrintCommands, TheSiteReportPrintsAccessCodesOnlyWithTheSecurityOptionMaskedAsTheDefinitionsSay)
{
    // The mask setting and the tick box act together: unticked, even the label "AL2 Code" is
    // missing; ticked, the codes appear as asterisks with TRUE and as digits with FALSE.
    struct Case {
        const char *mask; // "Mask Access Codes" of the definition document
        bool security;
        const char *present;
        const char *absent;
    };
    const Case cases[] = {
        {"TRUE", false, "Network Properties", "AL2 Code"},
        {"TRUE", true, "AL2 Code: **** AL3 Code: ****", "2468"},
        {"FALSE", true, "AL2 Code: 2468 AL3 Code: 97531", "****"},
    };
    QStringList cfg;
    ASSERT_TRUE(TextFile::ReadLines(definitions, cfg));
    // c must stay a reference: the check of the box's first state compares its address with the
    // start of the array, which is true on the first pass only.
    for (const Case &c : cases) {
        // The old window goes before the definitions are rewritten, and StartPrinting opens a new
        // one on the changed document.
        window.reset();
        QStringList lines = cfg;
        lines.replaceInStrings(QRegularExpression(QStringLiteral("Mask Access Codes = \\w+")),
                               QStringLiteral("Mask Access Codes = ") + QString::fromLatin1(c.mask));
        ASSERT_TRUE(TextFile::WriteLines(definitions, lines));
        StartPrinting();
        // Ticked on the first showing; then as the window before left it (unticked below).
        EXPECT_EQ(window->CheckBoxSecurityInfo()->isChecked(), &c == cases) << c.mask << c.security;
        window->CheckBoxSecurityInfo()->setChecked(c.security);
        Print(true);
        const QStringList pages = PrintedPages();
        // value() gives an empty text when the page is missing, so the search for the present text
        // fails instead of reading past the list.
        const QString node = pages.value(PdfText::FirstPageAfterSummary(pages));
        EXPECT_TRUE(node.contains(QString::fromLatin1(c.present))) << c.mask << c.security << node.toStdString();
        EXPECT_FALSE(node.contains(QString::fromLatin1(c.absent))) << c.mask << c.security << node.toStdString();
        // The box's state carries over to the next window. Without this the third pass would open
        // with the box still ticked from the second, and its check for an unticked box would fail.
        window->CheckBoxSecurityInfo()->setChecked(false);
    }
}

TEST_F(PrintCommands, PreviewShowsTheLaidOutPagesOfTheReport)
{
    StartPrinting();
    // Filled inside the hook, while the preview form is open. It stays -1 when no preview appears.
    int shownPages = -1;
    {
        ModalExec::TScopedHook hook([&](QDialog *pDialog) {
            if (qobject_cast<TPreviewForm *>(pDialog))
                shownPages = window->PreviewPrinterMain()->PageNumber();
            return int(QDialog::Rejected);
        });
        window->ActionPrintPreview()->trigger();
    }
    // The title, the fixture's summary (two pages between Letter's 1 inch margins), a page
    // per node and the system view.
    EXPECT_EQ(shownPages, 3 + Nodes()->NodeCount() + 1);
    // Previewing lays out the pages but must not write the printer's output file.
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintCommands, TheCauseAndEffectsPagePrintsItsTreeAndShowsIt)
{
    StartPrinting();
    ShowPage(TFormMain::mpCauseAndEffects);
    tCauseAndEffects *causes = Site()->CauseAndEffects();
    causes->CETree()->Clear();
    causes->CETree()->ClearTree();
    // With nothing in the tree the command stops before the print dialog and leaves only its
    // message.
    EXPECT_TRUE(Print(true).isEmpty()) << "an empty tree";
    EXPECT_EQ(messages, QStringList{QStringLiteral("Nothing to print")});
    messages.clear();

    // A local widget that the causes object is given to show its tree in. It is detached at the
    // end of the test, before it is destroyed.
    QTreeWidget tree;
    causes->SetTreeView1(&tree);
    tCETreeProperty *cause = causes->CETree()->AddNextValidChild(ck_Block, false);
    cause->AddNextValidChild(ck_Input, false);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    // The block's text and its input's, joined by one blank, must stand next to each other in the
    // print, parent before child.
    const QString texts = tree.topLevelItem(0)->text(0) + QLatin1Char(' ') + tree.topLevelItem(0)->child(0)->text(0);
    // The accepted print dialog is followed by the preview form, in that order. The extra
    // parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(Print(true), (QStringList{QStringLiteral("QPrintDialog"), QStringLiteral("TPreviewForm")}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QStringList pages = PrintedPages();
    const int first = PdfText::FirstPageAfterSummary(pages);
    // Exact, not a minimum: the tree takes a single page after the title and summary.
    ASSERT_EQ(pages.size(), first + 1);
    EXPECT_TRUE(pages[first].contains(texts.simplified())) << texts.toStdString() << "\n" << pages[first].toStdString();
    causes->SetTreeView1(nullptr);
}

TEST_F(PrintCommands, PrintSetupOpensThePageSetupOfTheReportsPrinter)
{
    StartPrinting();
    QPrinter *shown = nullptr;
    {
        ModalExec::TScopedHook hook([&](QDialog *pDialog) {
            if (auto *setup = qobject_cast<QPageSetupDialog *>(pDialog))
                shown = setup->printer();
            return int(QDialog::Rejected);
        });
        window->ActionPrintSetup()->trigger();
    }
    // Compares pointers: the dialog must work on the very printer the reports use, not on a copy,
    // or its settings would not reach them.
    EXPECT_EQ(shown, window->PreviewPrinterMain()->Printer());
}

TEST_F(PrintCommands, TheDocumentsFileMenuPrintsThroughTheWindow)
{
    StartPrinting();
    QAction *print = nullptr;
    // The action is found by its menu text, with the mnemonic's ampersand. If several match, the
    // last one found is used.
    for (QAction *action : window->findChildren<QAction *>())
        if (action->text() == QStringLiteral("&Print..."))
            print = action;
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isVisible());
    // Every dialog is accepted here, so the PDF's presence alone shows that the menu entry led to
    // a print.
    ModalExec::TScopedHook hook([](QDialog *) { return int(QDialog::Accepted); });
    print->trigger();
    EXPECT_TRUE(QFile::exists(pdf));
}

} // namespace
