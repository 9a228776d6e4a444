/*
 * Shows the recorded pages of a TPreviewPrinter on one or two white panels inside a scroll area,
 * with tools for paging, zooming and panning. Two paths drive it: ShowPage changes the page
 * number, and FormatPages works out the zoom and places the panels. Neither draws; they request a
 * repaint, and the paint boxes call back into PaintPage, which looks up page and grid state at
 * that moment. The zoom box entry, the checked tool and view buttons and fZoom are the shared
 * state. fPrinter is used throughout, so it must outlive the form.
 */
#include "Lib/Printer/PrevForm.h"

#include "Lib/Printer/GoPage.h"
#include "Lib/Printer/PrevPrinter.h"
#include "Lib/Controls/ScreenFit.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ModalExec.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// In the same order as the percentage items of the zoom box, because ZoomFor indexes by the
// distance from ze25: three entries further on gives 1.0, or 100%.
const double cZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

// A magnifying glass, the cursor of the zoom tool.
QCursor ZoomCursor()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(255, 255, 255, 160));
    painter.drawEllipse(QPointF(12, 12), 8, 8);
    painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(18, 18), QPointF(28, 28));
    // The painter has to let go of the pixmap before the cursor copies it.
    painter.end();
    // The hot spot (12, 12) is the centre of the lens, so a click zooms at the point seen through
    // it.
    return QCursor(pixmap, 12, 12);
}

} // namespace

// The drawing itself is delegated to OnPaint; with none set, nothing is drawn. The painter lives
// inside the guarded block, so it is closed even when OnPaint throws.
void TPreviewPaintBox::paintEvent(QPaintEvent *)
{
    ExceptionBoundary::Guarded([&] {
        QPainter painter(this);
        if (OnPaint)
            OnPaint(painter);
    });
}

namespace {
// Common path of the three mouse events: an unset handler is skipped, and the handler runs within
// the exception boundary.
void Forward(const TPreviewPaintBox::tMouse &pHandler, QMouseEvent *pEvent)
{
    ExceptionBoundary::Guarded([&] {
        if (pHandler)
            pHandler(pEvent);
    });
}
} // namespace

// The base class is not called, as it would ignore the event and let it travel on to the panel
// behind the box.
void TPreviewPaintBox::mousePressEvent(QMouseEvent *pEvent)
{
    Forward(OnMouseDown, pEvent);
}

void TPreviewPaintBox::mouseMoveEvent(QMouseEvent *pEvent)
{
    Forward(OnMouseMove, pEvent);
}

void TPreviewPaintBox::mouseReleaseEvent(QMouseEvent *pEvent)
{
    Forward(OnMouseUp, pEvent);
}

// ---------------------------------------------------------------------------------------

TPreviewForm::TPreviewForm(TPreviewPrinter *pPrinter, QWidget *pParent) : QDialog(pParent), fPrinter(pPrinter)
{
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("Preview Form"));
    // A window manager maximises the window; where none does, it would open at its layout's
    // least size with the page fitted into a sliver. Its normal size covers most of its screen.
    ScreenFit::CoverMost(this, pParent ? pParent->screen() : QGuiApplication::primaryScreen());
    setWindowState(Qt::WindowMaximized);
    setSizeGripEnabled(true);

    auto *toolBar = new QWidget(this);
    // The bar needs its layout before the first AddButton call, which adds the button to
    // pBar->layout().
    auto *toolLayout = new QHBoxLayout(toolBar);
    toolLayout->setContentsMargins(2, 2, 2, 2);
    fPrintBut = AddButton(toolBar, "PrintBut", QStringLiteral("&Print..."), QStringLiteral("Print the Current Document"));
    fPrevPageBut = AddButton(toolBar, "PrevPageBut", QStringLiteral("Pre&v"),
                             QStringLiteral("Move to Previous Page in Document"));
    fNextPageBut = AddButton(toolBar, "NextPageBut", QStringLiteral("&Next"),
                             QStringLiteral("Advance to Next Page in Document"));
    fZoomBox = new QComboBox(toolBar);
    fZoomBox->setObjectName(QStringLiteral("ZoomBox"));
    // The item order is part of the logic: ZoomEntry returns the item's index, which is compared
    // with the ze constants.
    fZoomBox->addItems({QStringLiteral("Fit To Page"), QStringLiteral("Fit To Width"), QStringLiteral("Custom"),
                        QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                        QStringLiteral("125%"), QStringLiteral("150%"), QStringLiteral("200%"),
                        QStringLiteral("300%"), QStringLiteral("400%")});
    toolLayout->addWidget(fZoomBox);
    fFitPageBut = AddButton(toolBar, "FitPageBut", QStringLiteral("Fit Page"), QStringLiteral("Fit to Page"));
    fFitWidthBut = AddButton(toolBar, "FitWidthBut", QStringLiteral("Fit Width"), QStringLiteral("Fit to Width"));
    fGridBut = AddButton(toolBar, "GridBut", QStringLiteral("Grid"), QStringLiteral("Turns Grid On/Off"));
    fZoomCursorBut = AddButton(toolBar, "ZoomCursorBut", QStringLiteral("Zoom"),
                               QStringLiteral("Selects the Zoom Tool to zoom in or out"));
    fHandCursorBut = AddButton(toolBar, "HandCursorBut", QStringLiteral("Hand"),
                               QStringLiteral("Selects the Hand Tool to pan across the Page"));
    fOnePageBut = AddButton(toolBar, "OnePageBut", QStringLiteral("&1"), QStringLiteral("Display One page at a time"));
    fTwoPageBut = AddButton(toolBar, "TwoPageBut", QStringLiteral("&2"), QStringLiteral("Display Two pages side by side"));
    fAboutBut = AddButton(toolBar, "AboutBut", QString(), QString());
    fAboutBut->hide();
    fCloseBut = AddButton(toolBar, "CloseBut", QStringLiteral("&Close"), QStringLiteral("Close the Print Preview window"));
    toolLayout->addStretch();

    for (QToolButton *button : {fFitPageBut, fFitWidthBut, fGridBut, fZoomCursorBut, fHandCursorBut, fOnePageBut,
                                fTwoPageBut})
        button->setCheckable(true);
    // Button groups are exclusive by default, so one tool and one view are checked at a time. The
    // fit and grid buttons stay outside: the grid toggles freely, and FormatPages sets the fit
    // buttons from the zoom entry.
    auto *tools = new QButtonGroup(this);
    tools->addButton(fZoomCursorBut);
    tools->addButton(fHandCursorBut);
    auto *views = new QButtonGroup(this);
    views->addButton(fOnePageBut);
    views->addButton(fTwoPageBut);
    fOnePageBut->setChecked(true);
    fZoomCursorBut->setIcon(QIcon(ZoomCursor().pixmap()));

    fScrollBox = new QScrollArea(this);
    fScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // FormatPages sizes the panel itself; a resizable widget would be stretched by the scroll area
    // instead.
    fScrollBox->setWidgetResizable(false);
    fContainPanel = new QWidget;
    fContainPanel->setObjectName(QStringLiteral("ContainPanel"));
    fContainPanel->setAutoFillBackground(true);
    fContainPanel->setBackgroundRole(QPalette::Dark);
    fScrollBox->setWidget(fContainPanel);
    // The viewport, not the window, is watched, because its size also changes when scroll bars
    // come and go.
    fScrollBox->viewport()->installEventFilter(this);

    const QString pageHint =
        QStringLiteral("Page View.  With Zoom Tool, left or right click to zoom in/out.  Click & drag with Hand Tool to pan.");
    auto makePage = [&](const char *pPanelName, const char *pBoxName, QFrame *&pPanel, TPreviewPaintBox *&pBox) {
        pPanel = new QFrame(fContainPanel);
        pPanel->setObjectName(QString::fromLatin1(pPanelName));
        pPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
        pPanel->setLineWidth(1);
        pPanel->setAutoFillBackground(true);
        pPanel->setBackgroundRole(QPalette::Base);
        QPalette palette = pPanel->palette();
        // The paper stays white under a dark colour scheme too.
        palette.setColor(QPalette::Base, Qt::white);
        pPanel->setPalette(palette);
        pBox = new TPreviewPaintBox(pPanel);
        pBox->setObjectName(QString::fromLatin1(pBoxName));
        pBox->setToolTip(pageHint);
        pBox->setStatusTip(pageHint);
        auto *layout = new QVBoxLayout(pPanel);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(pBox);
    };
    makePage("PagePanel", "PB1", fPagePanel, fPB1);
    makePage("PagePanel2", "PB2", fPagePanel2, fPB2);
    // The page is looked up on every paint, so turning a page takes no more than a repaint.
    fPB1->OnPaint = [this](QPainter &pPainter) { PaintPage(pPainter, fPB1, PanelPage(1)); };
    fPB2->OnPaint = [this](QPainter &pPainter) { PaintPage(pPainter, fPB2, PanelPage(2)); };
    fPB1->OnMouseDown = [this](QMouseEvent *pEvent) { PageMouseDown(pEvent); };
    // The second page answers the hand tool only, since zooming measures the click against the
    // first page.
    fPB2->OnMouseDown = [this](QMouseEvent *pEvent) {
        if (fHandCursorBut->isChecked())
            PageMouseDown(pEvent);
    };
    for (TPreviewPaintBox *box : {fPB1, fPB2}) {
        box->OnMouseMove = [this](QMouseEvent *pEvent) { PageMouseMove(pEvent); };
        box->OnMouseUp = [this](QMouseEvent *) { fMoving = false; };
    }

    auto *statusBar = new QWidget(this);
    auto *statusLayout = new QHBoxLayout(statusBar);
    statusLayout->setContentsMargins(2, 2, 2, 2);
    fFirstPageSpeed = AddButton(statusBar, "FirstPageSpeed", QStringLiteral("|<"),
                                QStringLiteral("Go to First Page in Document"));
    fPrevPageSpeed = AddButton(statusBar, "PrevPageSpeed", QStringLiteral("<"),
                               QStringLiteral("Move to Previous Page in Document"));
    fNextPageSpeed = AddButton(statusBar, "NextPageSpeed", QStringLiteral(">"),
                               QStringLiteral("Advance to Next Page in Document"));
    fLastPageSpeed = AddButton(statusBar, "LastPageSpeed", QStringLiteral(">|"),
                               QStringLiteral("Go to Last Page in Document"));
    fPageNumSpeed = AddButton(statusBar, "PageNumSpeed", QStringLiteral("#"), QStringLiteral("Go to Page by Page Number"));
    auto addLabel = [&](const char *pName, const QString &pHint, int pStretch) {
        auto *label = new QLabel(statusBar);
        label->setObjectName(QString::fromLatin1(pName));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setToolTip(pHint);
        label->setStatusTip(pHint);
        statusLayout->addWidget(label, pStretch);
        return label;
    };
    fCurPageLabel = addLabel("CurPageLabel", QStringLiteral("Displays the Current Page of the Document"), 0);
    fZoomLabel = addLabel("ZoomLabel", QStringLiteral("Displays the Current Zoom Level (100% = normal)"), 0);
    fHintLabel = addLabel("HintLabel", QStringLiteral("Displays Help for the object beneath the mouse"), 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(fScrollBox, 1);
    layout->addWidget(statusBar);

    // Qt does not support exceptions leaving a slot, so the work that opens dialogs or prints runs
    // inside the boundary.
    auto guarded = [](auto pWork) { return [pWork] { ExceptionBoundary::Guarded(pWork); }; };
    connect(fPrintBut, &QToolButton::clicked, this, guarded([this] { fPrinter->PrintDialog(this); }));
    // There is no range check here or in ShowPage; UpdateNavigation disables the buttons at either
    // end instead.
    auto next = [this] { ShowPage(fCurPage + 1); };
    auto previous = [this] { ShowPage(fCurPage - 1); };
    connect(fNextPageBut, &QToolButton::clicked, this, next);
    connect(fNextPageSpeed, &QToolButton::clicked, this, next);
    connect(fPrevPageBut, &QToolButton::clicked, this, previous);
    connect(fPrevPageSpeed, &QToolButton::clicked, this, previous);
    connect(fFirstPageSpeed, &QToolButton::clicked, this, [this] { ShowPage(0); });
    connect(fLastPageSpeed, &QToolButton::clicked, this, [this] { ShowPage(fPrinter->PageNumber() - 1); });
    connect(fPageNumSpeed, &QToolButton::clicked, this, guarded([this] { GoToPageNumber(); }));
    // The button has already toggled by now, and PaintPage reads its state.
    connect(fGridBut, &QToolButton::clicked, this, [this] {
        fPB1->update();
        fPB2->update();
    });
    connect(fZoomCursorBut, &QToolButton::clicked, this, [this] { SetPageCursor(); });
    connect(fHandCursorBut, &QToolButton::clicked, this, [this] { SetPageCursor(); });
    // The fit-to-page entry must be set before FormatPages runs: with any other entry FormatPages
    // goes back to one page, and the two-page button would be undone at once.
    auto fitPage = [this] {
        SetZoomEntry(zeFitToPage);
        FormatPages();
    };
    connect(fOnePageBut, &QToolButton::clicked, this, fitPage);
    connect(fOnePageBut, &QToolButton::released, this, fitPage);
    connect(fTwoPageBut, &QToolButton::clicked, this, fitPage);
    connect(fFitPageBut, &QToolButton::clicked, this, fitPage);
    connect(fFitWidthBut, &QToolButton::clicked, this, [this] {
        SetZoomEntry(zeFitToWidth);
        FormatPages();
    });
    connect(fZoomBox, &QComboBox::activated, this, [this] { ZoomEntryChosen(); });
    connect(fCloseBut, &QToolButton::clicked, this, &QDialog::reject);

    // The zoom entry and the tool are set before the first layout and cursor. The viewport has no
    // final size yet, so showEvent repeats the last two calls.
    SetZoomEntry(zeFitToPage);
    fZoomCursorBut->setChecked(true);
    SetPageCursor();
    ShowPage(0);
    FormatPages();
}

TPreviewForm::~TPreviewForm() = default;

// Creates a button and appends it to the bar, which must already have a layout. The hint serves as
// tool tip and also as status tip, which event shows in the hint label.
QToolButton *TPreviewForm::AddButton(QWidget *pBar, const char *pName, const QString &pCaption, const QString &pHint)
{
    auto *button = new QToolButton(pBar);
    button->setObjectName(QString::fromLatin1(pName));
    button->setText(pCaption);
    button->setToolTip(pHint);
    button->setStatusTip(pHint);
    button->setAutoRaise(true);
    pBar->layout()->addWidget(button);
    return button;
}

// Returns the zoom factor for an entry, where 1.0 shows the page at its physical size by the
// screen's logical resolution. It works from its arguments alone; an entry outside the known range
// keeps the current zoom.
double TPreviewForm::ZoomFor(int pEntry, QSize pClient, int pScreenPpi, int pPageWidth, int pPageHeight, int pPpiX,
                             int pPpiY, double pCurrentZoom)
{
    switch (pEntry) {
    case zeFitToPage:
        // Screen inches available divided by page inches, less a 10-pixel border on both sides. A
        // viewport 1076 high at 96 ppi offers 1056 / 96 = 11 inches; a page of 6600 pixels at 600
        // ppi is 11 inches, so the zoom is 1.0.
        return (pClient.height() - 20) / double(pScreenPpi) / (double(pPageHeight) / pPpiY);
    case zeFitToWidth:
        return (pClient.width() - 20) / double(pScreenPpi) / (double(pPageWidth) / pPpiX);
    case zeCustom: return pCurrentZoom;
    default:
        if (pEntry >= ze25 && pEntry <= ze400)
            return cZoomSteps[pEntry - ze25];
        return pCurrentZoom;
    }
}

// Computes page size, container size and page positions from its arguments alone, touching no
// widget.
TPreviewLayout TPreviewForm::LayoutFor(double pZoom, bool pTwoPages, QSize pClient, int pScreenPpi, int pPageWidth,
                                       int pPageHeight, int pPpiX, int pPpiY)
{
    TPreviewLayout layout;
    // Printer pixels become screen pixels: at zoom 0.5 and 96 ppi, a page of 5100 by 6600 at 600
    // ppi becomes 408 by 528.
    const int pageHeight = int(pScreenPpi * pZoom * pPageHeight / pPpiY);
    const int pageWidth = int(pScreenPpi * pZoom * pPageWidth / pPpiX);
    layout.fPageSize = QSize(pageWidth, pageHeight);
    int totalWidth = pageWidth + 20;
    if (pTwoPages)
        totalWidth += pageWidth + 20;
    const int totalHeight = pageHeight + 20;
    // The container fills the viewport less one pixel, so that a page that fits calls up no scroll
    // bars; a larger page makes it grow beyond the viewport.
    layout.fContainSize = QSize(std::max(totalWidth, pClient.width() - 1), std::max(totalHeight, pClient.height() - 1));
    const int top = layout.fContainSize.height() > pageHeight + 20 ? (layout.fContainSize.height() - pageHeight) / 2 : 10;
    // Centres the pages when there is room, else leaves 10 pixels. Two 408-pixel pages need 856;
    // in a container of 999, left is (999 - 836) / 2 = 81 and the second page starts at 81 + 408 +
    // 20 = 509.
    const int left = totalWidth < layout.fContainSize.width() ? (layout.fContainSize.width() - (totalWidth - 20)) / 2 : 10;
    layout.fPage1Pos = QPoint(left, top);
    layout.fPage2Pos = QPoint(left + pageWidth + 20, top);
    return layout;
}

int TPreviewForm::ZoomEntry() const
{
    return fZoomBox->currentIndex();
}

void TPreviewForm::SetZoomEntry(int pEntry)
{
    // Signals are held back so that an entry set by code is not mistaken for a choice by the user.
    const QSignalBlocker blocker(fZoomBox);
    fZoomBox->setCurrentIndex(pEntry);
}

// pPage counts from 0 and the label from 1. A number outside the document is accepted: PanelPage
// then yields -1 and the paper stays blank.
void TPreviewForm::ShowPage(int pPage)
{
    fCurPage = pPage;
    fCurPageLabel->setText(QStringLiteral("Page %1 of %2").arg(pPage + 1).arg(fPrinter->PageNumber()));
    fPB1->update();
    fPB2->update();
    UpdateNavigation();
}

void TPreviewForm::UpdateNavigation()
{
    const int count = fPrinter->PageNumber();
    // With three pages and fCurPage at 2, 3 > 3 fails and "next" is off; the buttons of the lower
    // bar copy the state of the upper ones.
    fNextPageBut->setEnabled(count > fCurPage + 1);
    fPrevPageBut->setEnabled(fCurPage >= 1);
    fNextPageSpeed->setEnabled(fNextPageBut->isEnabled());
    fLastPageSpeed->setEnabled(fNextPageBut->isEnabled());
    fPrevPageSpeed->setEnabled(fPrevPageBut->isEnabled());
    fFirstPageSpeed->setEnabled(fPrevPageBut->isEnabled());
    fPageNumSpeed->setEnabled(count > 1);
}

// Gives the page a panel has to show, or -1 for blank paper: panel 2 follows the current page, and
// is blank in one-page view or past the last page.
int TPreviewForm::PanelPage(int pPanel) const
{
    const int page = pPanel == 1 ? fCurPage : fCurPage + 1;
    if (pPanel == 2 && !fTwoPageBut->isChecked())
        return -1;
    return page >= 0 && page < fPrinter->PageNumber() ? page : -1;
}

void TPreviewForm::FormatPages()
{
    // Resizing the container can show or hide scroll bars, which resizes the viewport and comes
    // back here through eventFilter. Such a nested call is dropped.
    if (fFormatting)
        return;
    fFormatting = true;
    // A combo box without a selection reports -1.
    if (ZoomEntry() < 0)
        SetZoomEntry(zeFitToPage);
    fFitPageBut->setChecked(ZoomEntry() == zeFitToPage);
    fFitWidthBut->setChecked(ZoomEntry() == zeFitToWidth);

    const QSize client = fScrollBox->viewport()->size();
    const int screenPpi = logicalDpiY();
    const double zoom = ZoomFor(ZoomEntry(), client, screenPpi, fPrinter->PageWidth(), fPrinter->PageHeight(),
                                fPrinter->PixelsPerInchX(), fPrinter->PixelsPerInchY(), fZoom);
    // Two pages are shown only with fit to page. Checking the one-page button releases the other
    // through their group, so this has to come before twoPages is read.
    if (ZoomEntry() != zeFitToPage)
        fOnePageBut->setChecked(true);
    const bool twoPages = fTwoPageBut->isChecked();
    const TPreviewLayout layout = LayoutFor(zoom, twoPages, client, screenPpi, fPrinter->PageWidth(),
                                            fPrinter->PageHeight(), fPrinter->PixelsPerInchX(),
                                            fPrinter->PixelsPerInchY());
    fPagePanel->setGeometry(QRect(layout.fPage1Pos, layout.fPageSize));
    fPagePanel2->setGeometry(QRect(layout.fPage2Pos, layout.fPageSize));
    fPagePanel2->setVisible(twoPages);
    fContainPanel->resize(layout.fContainSize);

    // Remembered as the starting point for ZoomAt and for the custom entry, which keeps the zoom
    // last in use.
    fZoom = zoom;
    fZoomLabel->setText(QLocale().toString(zoom * 100, 'f', 0) + QLatin1Char('%'));
    fPB1->update();
    fPB2->update();
    fFormatting = false;
}

void TPreviewForm::ZoomEntryChosen()
{
    // Twice, so that the scroll bars settle.
    FormatPages();
    // The first run may have changed the scroll bars, and the resize it caused was dropped by
    // fFormatting; this run measures the viewport as it is now.
    FormatPages();
}

void TPreviewForm::PaintPage(QPainter &pPainter, TPreviewPaintBox *pBox, int pPage)
{
    // The paper is white whether or not there is a page to show.
    pPainter.fillRect(pBox->rect(), Qt::white);
    if (pPage < 0)
        return;
    const int pageWidth = fPrinter->PageWidth();
    const int pageHeight = fPrinter->PageHeight();
    pPainter.setRenderHint(QPainter::Antialiasing);
    pPainter.setRenderHint(QPainter::TextAntialiasing);
    // Maps page pixels onto the box, so the recorded page and the grid are drawn in printer
    // coordinates and the painter does the scaling.
    pPainter.setWindow(0, 0, pageWidth, pageHeight);
    pPainter.setViewport(0, 0, pBox->width(), pBox->height());
    TPreviewPrinter::DrawMetaFile(pPainter, *fPrinter->GetMetaFile(pPage));
    if (!fGridBut->isChecked())
        return;
    // A cosmetic pen stays one screen pixel wide at any zoom, and without antialiasing the grid
    // lines are not blurred.
    pPainter.setRenderHint(QPainter::Antialiasing, false);
    QPen grid(QColor(0xC0, 0xC0, 0xC0));
    grid.setCosmetic(true);
    pPainter.setPen(grid);
    const int ppiX = fPrinter->PixelsPerInchX();
    const int ppiY = fPrinter->PixelsPerInchY();
    // One line per inch: a page 5100 wide at 600 ppi gets eight vertical lines, and the remaining
    // half inch has none.
    for (int k = 1; k <= pageWidth / ppiX; ++k)
        pPainter.drawLine(k * ppiX, 0, k * ppiX, pageHeight);
    for (int k = 1; k <= pageHeight / ppiY; ++k)
        pPainter.drawLine(0, k * ppiY, pageWidth, k * ppiY);
}

void TPreviewForm::ZoomAt(double pFractionX, double pFractionY, bool pZoomIn)
{
    // fZoom has to change before FormatPages, because the custom entry makes ZoomFor return it as
    // it stands. A step in and a step out cancel each other: 1.0, 1.5, 1.0.
    fZoom = pZoomIn ? fZoom * 1.5 : fZoom / 1.5;
    SetZoomEntry(zeCustom);
    FormatPages();
    // Brings the clicked point near the middle. On a page now 1200 wide, a click at 0.5 in a
    // scroll box 800 wide gives 600 - 400 = 200; the scroll bar limits values outside its range.
    fScrollBox->horizontalScrollBar()->setValue(int(fPagePanel->width() * pFractionX) - fScrollBox->width() / 2);
    fScrollBox->verticalScrollBar()->setValue(int(fPagePanel->height() * pFractionY) - fScrollBox->height() / 2);
}

// With the zoom tool, left zooms in, right zooms out and other buttons do nothing. With the hand
// tool, a press of any button starts a drag that lasts until a release.
void TPreviewForm::PageMouseDown(QMouseEvent *pEvent)
{
    if (fZoomCursorBut->isChecked()) {
        if (pEvent->button() != Qt::LeftButton && pEvent->button() != Qt::RightButton)
            return;
        const QPointF point = pEvent->position();
        // The click is passed on as a fraction of the page, which still holds after the page has
        // changed size. The lower bound of 1 prevents a division by zero.
        ZoomAt(point.x() / std::max(1, fPB1->width()), point.y() / std::max(1, fPB1->height()),
               pEvent->button() == Qt::LeftButton);
    } else {
        fDown = pEvent->position().toPoint();
        fMoving = true;
    }
}

void TPreviewForm::PageMouseMove(QMouseEvent *pEvent)
{
    if (!fMoving)
        return;
    // The page follows the mouse: the point grabbed stays under it.
    const QPoint shift = fDown - pEvent->position().toPoint();
    QScrollBar *horizontal = fScrollBox->horizontalScrollBar();
    QScrollBar *vertical = fScrollBox->verticalScrollBar();
    // Positions are relative to the box, which moves along, so fDown stays fixed during the drag.
    // Grabbed at x = 100 and moved to 130, the shift is -30; the page slides 30 to the right and
    // the mouse is over 100 again.
    horizontal->setValue(horizontal->value() + shift.x());
    vertical->setValue(vertical->value() + shift.y());
}

void TPreviewForm::SetPageCursor()
{
    // Whenever the zoom tool is not checked, the hand tool is taken to be active.
    const QCursor cursor = fZoomCursorBut->isChecked() ? ZoomCursor() : QCursor(Qt::PointingHandCursor);
    fPB1->setCursor(cursor);
    fPB2->setCursor(cursor);
}

void TPreviewForm::GoToPageNumber()
{
    TGoPageForm dialog(this);
    // The maximum goes first: a spin box cuts values to its range, and its initial maximum of 99
    // would turn page 150 into 99.
    dialog.PageNum()->setMaximum(fPrinter->PageNumber());
    dialog.PageNum()->setValue(fCurPage + 1);
    if (ModalExec::Exec(&dialog) == QDialog::Accepted)
        ShowPage(dialog.PageNum()->value() - 1);
}

bool TPreviewForm::event(QEvent *pEvent)
{
    // Qt passes a status tip event up the parents until one handles it, so the tips of all
    // controls in the form arrive here. Leaving a control sends an empty tip, which clears the
    // label.
    if (pEvent->type() == QEvent::StatusTip) {
        fHintLabel->setText(static_cast<QStatusTipEvent *>(pEvent)->tip());
        return true;
    }
    return QDialog::event(pEvent);
}

bool TPreviewForm::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == fScrollBox->viewport() && pEvent->type() == QEvent::Resize)
        FormatPages();
    // The event is passed on, since the scroll area still has to handle its own resize.
    return QDialog::eventFilter(pWatched, pEvent);
}

void TPreviewForm::showEvent(QShowEvent *pEvent)
{
    QDialog::showEvent(pEvent);
    // Showing the form goes back to the first page and reads the page count afresh; the layout is
    // redone now that the window is being shown.
    ShowPage(0);
    FormatPages();
}
