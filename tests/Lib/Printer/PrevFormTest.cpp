/*
 * Tests the print preview window, from its static zoom and layout arithmetic to mouse tools on a
 * window that is really shown. Most tests record a few sheets on a screen printer, build a
 * TPreviewForm on it, press its buttons and read back labels, button states and panel sizes. Page
 * indexes are zero-based in the form's interface and one-based in what the user sees. Dialogs
 * opened on the way are answered by a ModalExec hook, while the tests that need painted pixels or
 * scrolling first wait until the window is exposed.
 */
#include "Lib/Printer/GoPage.h"
#include "Lib/Printer/PrevForm.h"
#include "PrinterFixtures.h"
#include "Platform/ModalExec.h"
#include "common/TestSupport.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Records pCount pages, each holding one numbered text. The form is given a plain pointer to this
// printer, so the caller keeps the printer alive for as long as the form.
std::unique_ptr<TPreviewPrinter> PrinterWithPages(int pCount)
{
    auto printer = ScreenPrinter();
    QStringList texts;
    for (int i = 0; i < pCount; ++i)
        texts << QStringLiteral("Sheet %1").arg(i + 1);
    RecordPages(*printer, texts);
    return printer;
}

// Shown as the preview printer shows it, the window covers most of the screen and the page
// is fitted at a size that can be read, also where no window manager maximises it.
TEST(PreviewForm, OpensOverMostOfTheScreenWithThePageReadable)
{
    auto printer = PrinterWithPages(2);
    QWidget owner;
    owner.show();
    std::unique_ptr<TPreviewForm> form = printer->GetPreviewForm(&owner);
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    // Leaves the maximised state, so the sizes below are the window's own normal ones and do not
    // depend on a window manager.
    form->setWindowState(Qt::WindowNoState);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QSize screen = form->screen()->availableGeometry().size();
    EXPECT_GE(form->width(), screen.width() * 3 / 4);
    EXPECT_GE(form->height(), screen.height() * 3 / 4);
    // Fitted to the page: the whole page height shows in the scroll box.
    EXPECT_GE(form->PagePanel()->height(), form->ScrollBox()->viewport()->height() - 21);
    // A window that opened too small would still fit the page, only at a tiny scale; this lower
    // bound catches that.
    EXPECT_GE(form->Zoom(), 0.25);
}

// ---- navigation -----------------------------------------------------------------------------

struct NavigationCase {
    // Number of recorded pages. The page to show, further down, is a zero-based index into them.
    int pages;
    bool twoPages;
    int page;
    bool next;
    bool previous;
    bool pageNumber;
    // Zero-based page expected in the second panel, or -1 when that panel has nothing to show.
    int secondPanel;
    const char *label;
};

class PreviewNavigation : public ::testing::TestWithParam<NavigationCase> {};

// One expected flag covers a group of buttons: next and last go together, and so do previous and
// first. Print, zoom and grid stay enabled in all the cases, whichever page is showing.
TEST_P(PreviewNavigation, EnablesTheButtonsThatLeadSomewhere)
{
    const NavigationCase &c = GetParam();
    auto printer = PrinterWithPages(c.pages);
    TPreviewForm form(printer.get());
    if (c.twoPages)
        form.TwoPageBut()->click();
    form.ShowPage(c.page);

    EXPECT_EQ(form.CurPageLabel()->text(), QString::fromLatin1(c.label));
    EXPECT_EQ(form.NextPageBut()->isEnabled(), c.next);
    EXPECT_EQ(form.NextPageSpeed()->isEnabled(), c.next);
    EXPECT_EQ(form.LastPageSpeed()->isEnabled(), c.next);
    EXPECT_EQ(form.PrevPageBut()->isEnabled(), c.previous);
    EXPECT_EQ(form.PrevPageSpeed()->isEnabled(), c.previous);
    EXPECT_EQ(form.FirstPageSpeed()->isEnabled(), c.previous);
    EXPECT_EQ(form.PageNumSpeed()->isEnabled(), c.pageNumber);
    EXPECT_EQ(form.PanelPage(1), c.page);
    EXPECT_EQ(form.PanelPage(2), c.secondPanel);
    // The form is not shown in this test, so the panel's own hidden flag is read instead of its
    // visibility.
    EXPECT_EQ(!form.PagePanel2()->isHidden(), c.twoPages);
    EXPECT_TRUE(form.PrintBut()->isEnabled());
    EXPECT_TRUE(form.ZoomBox()->isEnabled());
    EXPECT_TRUE(form.GridBut()->isEnabled());
}

// With four pages in two-page view, index 2 shows sheets 3 and 4, yet next stays enabled because
// it moves by a single page. At index 3 the second panel is empty (-1). A single page leaves
// nowhere to go, so the page number button is off as well.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewNavigation,
                         ::testing::Values(NavigationCase{1, false, 0, false, false, false, -1, "Page 1 of 1"},
                                           NavigationCase{1, true, 0, false, false, false, -1, "Page 1 of 1"},
                                           NavigationCase{4, false, 0, true, false, true, -1, "Page 1 of 4"},
                                           NavigationCase{4, false, 3, false, true, true, -1, "Page 4 of 4"},
                                           NavigationCase{4, true, 2, true, true, true, 3, "Page 3 of 4"},
                                           NavigationCase{4, true, 3, false, true, true, -1, "Page 4 of 4"}));

TEST(PreviewForm, ButtonsMoveOnePageAlsoInTwoPageView)
{
    auto printer = PrinterWithPages(4);
    TPreviewForm form(printer.get());
    form.TwoPageBut()->click();
    // Starting from index 0, three steps lead to 1, 2 and 3. Moving by a whole spread would
    // already give 2 after the first click.
    form.NextPageBut()->click();
    EXPECT_EQ(form.CurPage(), 1);
    form.NextPageSpeed()->click();
    form.NextPageBut()->click();
    EXPECT_EQ(form.CurPage(), 3);
    EXPECT_EQ(form.PanelPage(2), -1);
    form.FirstPageSpeed()->click();
    EXPECT_EQ(form.CurPage(), 0);
    form.LastPageSpeed()->click();
    EXPECT_EQ(form.CurPage(), 3);
    form.PrevPageBut()->click();
    EXPECT_EQ(form.CurPage(), 2);
}

TEST(PreviewForm, GoToPageDialogKeepsTheNumberInRange)
{
    auto printer = PrinterWithPages(4);
    TPreviewForm form(printer.get());
    form.ShowPage(1);
    int answer = QDialog::Accepted;
    // The dialog counts from one: page index 1, shown above, must appear as 2.
    int shownValue = 2;
    ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        auto *dialog = qobject_cast<TGoPageForm *>(pDialog);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Go to Page Number"));
        EXPECT_EQ(dialog->PageNum()->value(), shownValue);
        EXPECT_EQ(dialog->PageNum()->minimum(), 1);
        EXPECT_EQ(dialog->PageNum()->maximum(), 4);
        // The spin box limits the value to its maximum, so 99 becomes 4. The number finally chosen
        // is 3, which is index 2 in the form.
        dialog->PageNum()->setValue(99);
        EXPECT_EQ(dialog->PageNum()->value(), 4);
        dialog->PageNum()->setValue(3);
        return answer;
    });
    form.PageNumSpeed()->click();
    EXPECT_EQ(form.CurPage(), 2);
    // The hook reads both variables by reference, so this sets up the second round: the dialog
    // opens with 1 for index 0, is changed to 3 and then cancelled, and the page must not move.
    answer = QDialog::Rejected;
    shownValue = 1;
    form.ShowPage(0);
    form.PageNumSpeed()->click();
    EXPECT_EQ(form.CurPage(), 0);
}

// ---- zoom ----------------------------------------------------------------------------------------

struct ZoomCase {
    // The zoom box entry under test. Client size is in screen pixels, page size in the printer's
    // pixels, and ppi ties the latter to inches.
    int entry;
    QSize client;
    int pageWidth;
    int pageHeight;
    int ppi;
    double zoom;
};

class PreviewZoom : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(PreviewZoom, FollowsTheZoomEntry)
{
    const ZoomCase &c = GetParam();
    // The 96 is the screen's resolution, and 1.3 is the custom zoom, which only the zeCustom case
    // may return.
    EXPECT_NEAR(TPreviewForm::ZoomFor(c.entry, c.client, 96, c.pageWidth, c.pageHeight, c.ppi, c.ppi, 1.3), c.zoom,
                1e-9);
}

// Fitting leaves 20 pixels free, then divides screen inches by page inches. For a height of 600
// that is 580 / 96 / 11, about 0.55; for a width of 428 it is 408 / 96 / 11, as 6600 pixels at 600
// ppi make 11 inches. Fit to page looks at the height alone: the second case gives 1.0 although
// 800 pixels are too narrow for that page.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewZoom,
    ::testing::Values(ZoomCase{TPreviewForm::zeFitToPage, {800, 600}, 816, 1056, 96, 580.0 / 96 / 11},
                      ZoomCase{TPreviewForm::zeFitToPage, {800, 1076}, 5100, 6600, 600, 1.0},
                      ZoomCase{TPreviewForm::zeFitToWidth, {836, 600}, 816, 1056, 96, 1.0},
                      ZoomCase{TPreviewForm::zeFitToWidth, {428, 600}, 6600, 5100, 600, 408.0 / 96 / 11},
                      ZoomCase{TPreviewForm::zeCustom, {800, 600}, 816, 1056, 96, 1.3},
                      ZoomCase{TPreviewForm::ze25, {800, 600}, 816, 1056, 96, 0.25},
                      ZoomCase{TPreviewForm::ze75, {800, 600}, 816, 1056, 96, 0.75},
                      ZoomCase{TPreviewForm::ze125, {800, 600}, 816, 1056, 96, 1.25},
                      ZoomCase{TPreviewForm::ze200, {800, 600}, 816, 1056, 96, 2.0},
                      ZoomCase{TPreviewForm::ze400, {800, 600}, 816, 1056, 96, 4.0}));

struct LayoutCase {
    // Inputs come first, then the expected geometry. The second position is compared only in
    // two-page cases and is left empty in the others.
    double zoom;
    bool twoPages;
    QSize page;
    QSize contain;
    QPoint first;
    QPoint second;
};

class PreviewLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PreviewLayout, CentresSmallPagesAndScrollsLargeOnes)
{
    const LayoutCase &c = GetParam();
    // All the cases share an 800 by 600 client area and a page of 816 by 1056 pixels at 96 ppi, so
    // only zoom and page count vary.
    const TPreviewLayout layout = TPreviewForm::LayoutFor(c.zoom, c.twoPages, QSize(800, 600), 96, 816, 1056, 96, 96);
    EXPECT_EQ(layout.fPageSize, c.page);
    EXPECT_EQ(layout.fContainSize, c.contain);
    EXPECT_EQ(layout.fPage1Pos, c.first);
    if (c.twoPages) {
        EXPECT_EQ(layout.fPage2Pos, c.second);
    }
}

// A page that fits is centred in an area one pixel smaller than the client: at 0.5, (799 - 408) /
// 2 gives 195 and (599 - 528) / 2 gives 35. Larger content gets a 10 pixel border and a 20 pixel
// gap between pages, so two pages need 10 + 408 + 20 + 408 + 10 = 856 and the second starts at
// 438. At 2.0 the area grows to 1632 + 20 by 2112 + 20 and scrolls.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewLayout,
                         ::testing::Values(LayoutCase{0.5, false, {408, 528}, {799, 599}, {195, 35}, {}},
                                           LayoutCase{0.5, true, {408, 528}, {856, 599}, {10, 35}, {438, 35}},
                                           LayoutCase{0.25, true, {204, 264}, {799, 599}, {185, 167}, {409, 167}},
                                           LayoutCase{2.0, false, {1632, 2112}, {1652, 2132}, {10, 10}, {}}));

TEST(PreviewForm, ZoomToolScalesByOneAndAHalf)
{
    auto printer = PrinterWithPages(1);
    TPreviewForm form(printer.get());
    form.SetZoomEntry(TPreviewForm::ze100);
    // Applies the entry just set, so the zoom tool starts from 100%.
    form.FormatPages();
    form.ZoomAt(0.5, 0.5, true);
    form.ZoomAt(0.5, 0.5, true);
    // Two steps of 1.5 give 2.25, which makes the 816 by 1056 page 1836 by 2376. Zooming out
    // divides by the same factor and comes back to 1.5.
    EXPECT_DOUBLE_EQ(form.Zoom(), 2.25);
    EXPECT_EQ(form.ZoomLabel()->text(), QStringLiteral("225%"));
    EXPECT_EQ(form.ZoomEntry(), TPreviewForm::zeCustom);
    EXPECT_EQ(form.PagePanel()->size(), QSize(1836, 2376));
    form.ZoomAt(0.5, 0.5, false);
    EXPECT_DOUBLE_EQ(form.Zoom(), 1.5);
}

TEST(PreviewForm, ChoosingAPercentageLeavesTwoPageView)
{
    auto printer = PrinterWithPages(3);
    TPreviewForm form(printer.get());
    form.TwoPageBut()->click();
    EXPECT_TRUE(form.TwoPageBut()->isChecked());
    EXPECT_TRUE(form.FitPageBut()->isChecked());
    // Changing the index in code does not emit activated(), which QComboBox sends only for a
    // choice by the user. The test therefore emits it itself on the next line.
    form.ZoomBox()->setCurrentIndex(TPreviewForm::ze50);
    emit form.ZoomBox()->activated(TPreviewForm::ze50);
    EXPECT_TRUE(form.OnePageBut()->isChecked());
    EXPECT_TRUE(form.PagePanel2()->isHidden());
    EXPECT_FALSE(form.FitPageBut()->isChecked());
    EXPECT_EQ(form.PagePanel()->size(), QSize(408, 528));
    EXPECT_EQ(form.ZoomLabel()->text(), QStringLiteral("50%"));
    form.FitWidthBut()->click();
    EXPECT_EQ(form.ZoomEntry(), TPreviewForm::zeFitToWidth);
    EXPECT_TRUE(form.FitWidthBut()->isChecked());
}

// ---- the printer's side -------------------------------------------------------------------------

struct OpeningCase {
    bool showGrid;
    TZoomOption zoom;
    // The expected zoom box entry. It does not map one to one to the printer's option, since two
    // pages also open as fit to page.
    int entry;
    bool twoPages;
};

class PreviewOpening : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(PreviewOpening, FollowsThePrintersViewOptions)
{
    const OpeningCase &c = GetParam();
    auto printer = PrinterWithPages(2);
    // The view options are set before the form is requested, because the form is expected to come
    // back already set up from them.
    printer->SetShowGrid(c.showGrid);
    printer->SetZoomOption(c.zoom);
    std::unique_ptr<TPreviewForm> form = printer->GetPreviewForm();
    EXPECT_EQ(form->GridBut()->isChecked(), c.showGrid);
    EXPECT_EQ(form->ZoomEntry(), c.entry);
    EXPECT_EQ(form->TwoPageBut()->isChecked(), c.twoPages);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preview Form"));
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
}

// zoCustom is expected to open at 400% without this test setting a percentage. zoTwoPages differs
// from zoFitToPage only in the two-page button.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewOpening,
                         ::testing::Values(OpeningCase{false, zoFitToPage, TPreviewForm::zeFitToPage, false},
                                           OpeningCase{true, zoFitToWidth, TPreviewForm::zeFitToWidth, false},
                                           OpeningCase{false, zoCustom, TPreviewForm::ze400, false},
                                           OpeningCase{true, zoTwoPages, TPreviewForm::zeFitToPage, true}));

TEST(PreviewForm, PreviewRunsTheWindowModallyAndFreesIt)
{
    auto printer = PrinterWithPages(2);
    // A QPointer turns null when its dialog is destroyed, so it can be checked after Preview()
    // returns without touching freed memory.
    QPointer<QDialog> shown;
    ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        shown = pDialog;
        EXPECT_NE(qobject_cast<TPreviewForm *>(pDialog), nullptr);
        return int(QDialog::Rejected);
    });
    printer->Preview();
    EXPECT_TRUE(shown.isNull()) << "freed after closing";
}

TEST(PreviewForm, PrintButtonOpensThePrintDialogAndHintsShowInTheStatusBar)
{
    auto printer = PrinterWithPages(2);
    TPreviewForm form(printer.get());
    int printDialogs = 0;
    ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        // Counts only real print dialogs, so some other dialog opening in its place leaves the
        // count at 0.
        printDialogs += qobject_cast<QPrintDialog *>(pDialog) != nullptr;
        return int(QDialog::Rejected);
    });
    form.PrintBut()->click();
    EXPECT_EQ(printDialogs, 1);

    QEvent enter(QEvent::Enter);
    // The event is sent straight to the widget, so the hint appears without a shown window or a
    // real pointer.
    QCoreApplication::sendEvent(form.PrintBut(), &enter);
    EXPECT_EQ(form.HintLabel()->text(), QStringLiteral("Print the Current Document"));
    QCoreApplication::sendEvent(form.PB1(), &enter);
    EXPECT_EQ(form.HintLabel()->text(),
              QStringLiteral("Page View.  With Zoom Tool, left or right click to zoom in/out.  Click & drag with Hand "
                             "Tool to pan."));
}

// ---- on screen -----------------------------------------------------------------------------------

TEST(PreviewFormShown, PageAreaShowsTheRecordedDrawing)
{
    auto printer = ScreenPrinter();
    // The painter on the canvas belongs to the page being recorded, so the drawing has to happen
    // between BeginDoc and EndDoc.
    printer->BeginDoc();
    // The top left quarter of the page black, the rest left white.
    QPainter *painter = printer->Canvas()->Painter();
    // Sized from the page itself, so the black area ends at the middle of the preview whatever the
    // printer's resolution.
    painter->fillRect(QRect(0, 0, printer->PageWidth() / 2, printer->PageHeight() / 2), Qt::black);
    printer->EndDoc();

    std::unique_ptr<TPreviewForm> form = printer->GetPreviewForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();

    const QSize panel = form->PagePanel()->size();
    ASSERT_GT(panel.height(), 100);
    // A page of 8.5 by 11 inches has a ratio of about 0.773; the tolerance allows for rounding to
    // whole pixels.
    EXPECT_NEAR(double(panel.width()) / panel.height(), 8.5 / 11, 0.01);
    EXPECT_LE(panel.height(), form->ScrollBox()->viewport()->height()) << "fit to page";

    const QImage image = form->PB1()->grab().toImage();
    const int w = image.width();
    const int h = image.height();
    EXPECT_LT(qGray(image.pixel(w / 4, h / 4)), 40);
    // Three pixels to either side of the centre, the picture must change from black to white. This
    // catches a slightly wrong scale or offset, which the samples at the quarter points would
    // miss.
    EXPECT_LT(qGray(image.pixel(w / 2 - 3, h / 2 - 3)), 40);
    EXPECT_GT(qGray(image.pixel(w / 2 + 3, h / 2 + 3)), 240);
    EXPECT_GT(qGray(image.pixel(3 * w / 4, h / 4)), 240);
    EXPECT_GT(qGray(image.pixel(w / 4, 3 * h / 4)), 240);

    // The grid: silver lines at every whole inch of the page.
    form->GridBut()->click();
    const QImage grid = form->PB1()->grab().toImage();
    // Six of 8.5 inches is about 0.71 of the width, well right of the black area that ends at
    // 4.25. The row sampled below lies at 8.25 inches, away from the horizontal line at 8.
    const int inch = int(double(w) / 8.5 * 6); // the line at 6 inches, in the white half
    // Rounding may shift the line by a pixel, so the darkest of three neighbouring columns is
    // taken.
    int darkest = 255;
    for (int x = inch - 1; x <= inch + 1; ++x)
        darkest = std::min(darkest, qGray(grid.pixel(x, 3 * h / 4)));
    // The two limits tell a silver line, about 192, from plain white paper and from a black line.
    EXPECT_LT(darkest, 230);
    EXPECT_GT(darkest, 150);
    form->close();
}

TEST(PreviewFormShown, ZoomAndHandToolsFollowTheMouse)
{
    auto printer = PrinterWithPages(1);
    std::unique_ptr<TPreviewForm> form = printer->GetPreviewForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const double fitted = form->Zoom();
    // The centre is worked out anew for each click, because the previous one has resized the page
    // area.
    QTest::mouseClick(form->PB1(), Qt::LeftButton, {}, form->PB1()->rect().center());
    EXPECT_NEAR(form->Zoom(), fitted * 1.5, 1e-9);
    QTest::mouseClick(form->PB1(), Qt::LeftButton, {}, form->PB1()->rect().center());
    // Left and right clicks cancel each other out, so the zoom is back at one step above the
    // fitted size.
    QTest::mouseClick(form->PB1(), Qt::RightButton, {}, form->PB1()->rect().center());
    EXPECT_NEAR(form->Zoom(), fitted * 1.5, 1e-9);
    EXPECT_EQ(form->ZoomBox()->currentText(), QStringLiteral("Custom"));

    // At 400% the page is far larger than the window, which gives both scroll bars room to move.
    form->SetZoomEntry(TPreviewForm::ze400);
    form->FormatPages();
    form->HandCursorBut()->click();
    EXPECT_EQ(form->PB1()->cursor().shape(), Qt::PointingHandCursor);
    QScrollBar *horizontal = form->ScrollBox()->horizontalScrollBar();
    QScrollBar *vertical = form->ScrollBox()->verticalScrollBar();
    horizontal->setValue(100);
    vertical->setValue(100);
    QTest::mousePress(form->PB1(), Qt::LeftButton, {}, QPoint(300, 300));
    // Built by hand to state that the left button is held during the move: the first button
    // argument names what caused the event, which for a move is none, and the second names what is
    // down.
    QMouseEvent move(QEvent::MouseMove, QPointF(260, 270), form->PB1()->mapToGlobal(QPointF(260, 270)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->PB1(), &move);
    // The paper follows the hand: dragging 40 pixels left and 30 up from (300, 300) raises the
    // scroll values from 100 to 140 and 130.
    EXPECT_EQ(horizontal->value(), 140);
    EXPECT_EQ(vertical->value(), 130);
    QTest::mouseRelease(form->PB1(), Qt::LeftButton, {}, QPoint(260, 270));
    form->close();
}

} // namespace
