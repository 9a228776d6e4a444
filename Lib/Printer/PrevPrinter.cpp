/*
 * Records a report as one QPicture per sheet and later replays those pictures in a preview window
 * or on a QPrinter. BeginDoc opens the first page, drawing goes through Canvas, NewPage starts
 * further pages and EndDoc closes the recording; previewing and printing are refused in between.
 * DrawStringList and DrawRichText run that whole sequence themselves and leave the finished pages
 * in fPages. Positions are pixels measured from the corner of the physical paper, at the
 * resolution that TakePageParameters last stored, so printing has to shift and scale them to the
 * printer's own origin and resolution.
 */
#include "Lib/Printer/PrevPrinter.h"

#include "Lib/Printer/PageSetupDlg.h"
#include "Lib/Printer/PrevForm.h"
#include "Lib/Printer/PrintAssert.h"
#include "Platform/KovError.h"
#include "Platform/ModalExec.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

const char *const cModule = "Lib\\Printer\\PrevPrinter";

// The hourglass for a long operation, restored however the operation ends.
class TWaitCursor {
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Override cursors form a stack in Qt, so each push needs exactly one pop. A copy would pop a
    // second time and remove a cursor set by someone else.
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

int ScreenPixelsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? int(std::lround(screen->logicalDotsPerInchY())) : 96;
}

} // namespace

// Plain text replacement, not printf formatting: each "%d" becomes the number, other percent signs
// stay, and a format without "%d" comes back unchanged. "Page %d" with 3 gives "Page 3".
QString FormatPageNumber(const QString &pFormat, int pPageNum)
{
    QString text = pFormat;
    return text.replace(QStringLiteral("%d"), QString::number(pPageNum));
}

// ---------------------------------------------------------------------------------------

TTextOptions::TTextOptions()
    : fBodyFont(QStringLiteral("Arial"), 10), fHeaderFont(QStringLiteral("Times New Roman"), 18, QFont::Bold),
      fFooterFont(QStringLiteral("Times New Roman"), 10), fPageNumText(QStringLiteral("Page %d"))
{
    fFooterFont.setItalic(true);
    fPageNumFont = fFooterFont;
}

// ---------------------------------------------------------------------------------------

TVuskMetaFileCanvas::TVuskMetaFileCanvas(QPicture *pPicture) : fPainter(pPicture)
{
    // Runs the initial font through the same point-to-pixel conversion as later ones, so text
    // drawn before the first SetFont call also has the right size.
    SetFont(fFont);
}

TVuskMetaFileCanvas::~TVuskMetaFileCanvas()
{
    fPainter.end();
}

// The painter's font is sized in pixels for one resolution, so a new resolution means converting
// the font again.
void TVuskMetaFileCanvas::SetPPI(int pPPI)
{
    fPPI = pPPI;
    SetFont(fFont);
}

// fFont keeps the font as the caller gave it and only the painter gets the pixel-sized version.
// Later SetPPI calls therefore convert from the original and rounding does not build up.
void TVuskMetaFileCanvas::SetFont(const QFont &pFont)
{
    fFont = pFont;
    fPainter.setFont(TPreviewPrinter::RestoreFont(pFont, fPPI));
}

int TVuskMetaFileCanvas::TextWidth(const QString &pText) const
{
    return fPainter.fontMetrics().horizontalAdvance(pText);
}

int TVuskMetaFileCanvas::TextHeight(const QString &pText) const
{
    return fPainter.fontMetrics().height();
}

// pY is the top of the text, while QPainter draws from the baseline, hence the added ascent. The
// pen moves to the right end of the text, still at its top, and a following LineTo starts there.
void TVuskMetaFileCanvas::TextOut(int pX, int pY, const QString &pText)
{
    fPainter.drawText(pX, pY + fPainter.fontMetrics().ascent(), pText);
    fPenPos = QPoint(pX + TextWidth(pText), pY);
}

// Intersecting keeps a clip that is already set in force, and save and restore limit the new clip
// to this one text. Unlike TextOut, the pen position is left alone.
void TVuskMetaFileCanvas::TextRect(const QRect &pRect, int pX, int pY, const QString &pText)
{
    fPainter.save();
    fPainter.setClipRect(pRect, Qt::IntersectClip);
    fPainter.drawText(pX, pY + fPainter.fontMetrics().ascent(), pText);
    fPainter.restore();
}

void TVuskMetaFileCanvas::LineTo(int pX, int pY)
{
    fPainter.drawLine(fPenPos, QPoint(pX, pY));
    fPenPos = QPoint(pX, pY);
}

// ---------------------------------------------------------------------------------------

TPreviewPrinter::TPreviewPrinter() : fPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    TakePageParameters();
}

TPreviewPrinter::~TPreviewPrinter() = default;

void TPreviewPrinter::Loaded()
{
    TPageSetupForm form(this);
    form.GetDefaults();
}

// An output file name is enough by itself, since printing to a file needs no device. Otherwise a
// named printer in native format is required. The page measurements depend on this answer.
bool TPreviewPrinter::PrinterAvailable() const
{
    if (!fPrinter->outputFileName().isEmpty())
        return true;
    return fPrinter->outputFormat() == QPrinter::NativeFormat && !fPrinter->printerName().isEmpty();
}

QPageLayout::Orientation TPreviewPrinter::Orientation() const
{
    return fUsePrinterOrientation ? fPrinter->pageLayout().orientation() : fOrient;
}

void TPreviewPrinter::SetOrientation(QPageLayout::Orientation pValue)
{
    fOrient = pValue;
    // Following the printer means a chosen orientation is the printer's.
    if (fUsePrinterOrientation)
        fPrinter->setPageOrientation(pValue);
}

// Resolutions are per inch, so fConvFac is the number of chosen units in an inch. Values already
// held in the old unit are not converted here.
void TPreviewPrinter::SetUnits(TUnits pUnits)
{
    fUnits = pUnits;
    fConvFac = pUnits == unCentimeters ? 2.54 : 1.0;
}

int TPreviewPrinter::PrintableWidth() const
{
    return PrinterAvailable() ? fPrinter->width() : fPageWidth;
}

int TPreviewPrinter::PrintableHeight() const
{
    return PrinterAvailable() ? fPrinter->height() : fPageHeight;
}

// The part of the sheet that is both printable and inside the margins. The -1 terms are there
// because QRect's two-corner constructor includes its bottom right point: a page 850 wide with
// margins of 100 spans 100 to 749, a width of 650. Margins that leave no area give the whole
// printable rectangle.
QRect TPreviewPrinter::ReportArea() const
{
    const QRect printable(fOffsetX, fOffsetY, PrintableWidth(), PrintableHeight());
    const QRect margins(QPoint(UnitToX(fTextOptions.MarginLeft()), UnitToY(fTextOptions.MarginTop())),
                        QPoint(fPageWidth - UnitToX(fTextOptions.MarginRight()) - 1,
                               fPageHeight - UnitToY(fTextOptions.MarginBottom()) - 1));
    const QRect area = printable & margins;
    return area.width() > 0 && area.height() > 0 ? area : printable;
}

// Asking for the canvas is what marks the page as used, whether or not anything is then drawn.
// EndDoc relies on this to decide if the last page stays. The pointer is valid only until the next
// NewPage, BeginDoc or EndDoc, which replace or destroy the canvas.
TVuskMetaFileCanvas *TPreviewPrinter::Canvas()
{
    PrintAssert(fPrinting && fCanvas, QStringLiteral("Canvas is not available before BeginDoc"), cModule);
    fUsedPage = true;
    return fCanvas.get();
}

QFont TPreviewPrinter::CanvasFont() const
{
    return fCanvas ? fCanvas->Font() : QFont(QStringLiteral("Arial"), 10);
}

// With centimetres, 2.54 at 600 pixels per inch gives 600 * 2.54 / 2.54 = 600 pixels. Results are
// rounded to the nearest pixel, so converting back with XToUnit can differ slightly.
int TPreviewPrinter::UnitToX(double pX) const
{
    return int(std::lround(fPixelsPerInchX * pX / fConvFac));
}

int TPreviewPrinter::UnitToY(double pY) const
{
    return int(std::lround(fPixelsPerInchY * pY / fConvFac));
}

double TPreviewPrinter::XToUnit(int pX) const
{
    return double(pX) / fPixelsPerInchX * fConvFac;
}

double TPreviewPrinter::YToUnit(int pY) const
{
    return double(pY) / fPixelsPerInchY * fConvFac;
}

void TPreviewPrinter::TakePageParameters()
{
    if (PrinterAvailable()) {
        const QRect paper = fPrinter->paperRect(QPrinter::DevicePixel).toRect();
        const QRect printable = fPrinter->pageRect(QPrinter::DevicePixel).toRect();
        fPixelsPerInchX = fPrinter->logicalDpiX();
        fPixelsPerInchY = fPrinter->logicalDpiY();
        fPageWidth = paper.width();
        fPageHeight = paper.height();
        // The offsets are the unprintable strip at the left and top of the sheet. ReportArea uses
        // them to place the printable area on the paper.
        fOffsetX = printable.left() - paper.left();
        fOffsetY = printable.top() - paper.top();
        // A printer that reports an empty sheet falls through to the screen-based page below,
        // which overwrites all the values just taken.
        if (fPageWidth > 0)
            return;
    }
    // No printer: a US Letter page at screen resolution.
    const int ppi = ScreenPixelsPerInch();
    fPixelsPerInchX = ppi;
    fPixelsPerInchY = ppi;
    fPageWidth = int(std::lround(ppi * 8.5));
    fPageHeight = ppi * 11;
    fOffsetX = 0;
    fOffsetY = 0;
}

void TPreviewPrinter::Status(const QString &pMessage, int pPageNum, TStatusType pType)
{
    if (fOnStatus)
        fOnStatus(this, pMessage, pPageNum, pType);
}

void TPreviewPrinter::BeginDoc()
{
    fPrinting = true;
    // The canvas paints into a picture owned by fPages, so it has to be closed before the pages
    // are destroyed. Having no canvas also makes NewPage start with the default style instead of
    // carrying over that of the last document.
    fCanvas.reset();
    fPages.clear();
    NewPage();
}

void TPreviewPrinter::NewPage()
{
    PrintAssert(fPrinting, QStringLiteral("NewPage is not available before BeginDoc"), cModule);
    fPages.push_back(std::make_unique<QPicture>());
    // The orientation has to be set before the measurements are taken, because turning the sheet
    // swaps its width and height.
    if (PrinterAvailable() && !fUsePrinterOrientation)
        fPrinter->setPageOrientation(fOrient);
    TakePageParameters();

    // The picture is held by pointer, so its address stays valid when fPages grows. The previous
    // canvas lives on until the move below, as its style is still to be copied.
    auto canvas = std::make_unique<TVuskMetaFileCanvas>(fPages.back().get());
    canvas->SetPPI(fPixelsPerInchY);
    if (fCanvas) {
        // Drawing goes on in the style of the previous page.
        canvas->SetFont(fCanvas->Font());
        canvas->SetBrush(fCanvas->Brush());
        canvas->SetPen(fCanvas->Pen());
    } else {
        canvas->SetFont(QFont(QStringLiteral("Arial"), 10));
        canvas->SetBrush(Qt::NoBrush);
    }
    fCanvas = std::move(canvas);
    fUsedPage = false;
    Status(QStringLiteral("Paginating page %1").arg(PageNumber()), PageNumber(), stPaginating);
}

void TPreviewPrinter::EndDoc()
{
    if (!fPrinting)
        return;
    fPrinting = false;
    // Destroying the canvas ends its painter, which completes the recording. It also has to happen
    // before the pop below, which may destroy the picture being painted.
    fCanvas.reset();
    // Drops a last page whose canvas was never requested, such as one from a trailing NewPage. A
    // document with nothing drawn ends with no pages at all.
    if (!fUsedPage && !fPages.empty())
        fPages.pop_back();
    Status(QStringLiteral("Pagination Complete"), -1, stPaginationFinished);
}

void TPreviewPrinter::Preview(QWidget *pParent)
{
    std::unique_ptr<TPreviewForm> form = GetPreviewForm(pParent);
    ModalExec::Exec(form.get());
}

// The caller owns the form, but the form keeps a plain pointer to this printer, so the printer
// must outlive it.
std::unique_ptr<TPreviewForm> TPreviewPrinter::GetPreviewForm(QWidget *pParent)
{
    PrintAssert(!fPrinting, QStringLiteral("The preview is not available while printing"), cModule);
    auto form = std::make_unique<TPreviewForm>(this, pParent);
    form->GridBut()->setChecked(fShowGrid);
    switch (fZoomOption) {
    case zoFitToPage: form->SetZoomEntry(TPreviewForm::zeFitToPage); break;
    case zoFitToWidth: form->SetZoomEntry(TPreviewForm::zeFitToWidth); break;
    case zoCustom: form->SetZoomEntry(TPreviewForm::ze400); break;
    case zoTwoPages: form->TwoPageBut()->setChecked(true); break;
    }
    // Runs after the grid, zoom and two-page choices are set, so that the first layout reflects
    // them.
    form->FormatPages();
    return form;
}

// Without pages the range is 0 to -1, which PrintPages rejects by returning false.
bool TPreviewPrinter::Print()
{
    return PrintRange(0, PageNumber() - 1);
}

bool TPreviewPrinter::PrintDialog(QWidget *pParent)
{
    const int count = PageNumber();
    if (count == 0)
        return false;
    QPrintDialog dialog(fPrinter.get(), pParent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, count);
    dialog.setFromTo(1, count);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    if (ModalExec::Exec(&dialog) != QDialog::Accepted)
        return false;

    int first = 0;
    int last = count - 1;
    // The dialog counts pages from 1 and fPages from 0, so a choice of 2 to 4 becomes 1 to 3. A
    // "from" page of 0 means no range was given and leaves the full document selected.
    if (fPrinter->printRange() == QPrinter::PageRange && fPrinter->fromPage() > 0) {
        first = fPrinter->fromPage() - 1;
        last = fPrinter->toPage() > 0 ? fPrinter->toPage() - 1 : count - 1;
    }
    // Copies come from the printer where it makes them, else from printing the range
    // repeatedly; never from both.
    int repeats = 1;
    const int copies = fPrinter->copyCount();
    if (!fPrinter->supportsMultipleCopies() && copies > 1) {
        repeats = copies;
        // For 3 copies of pages 1 and 2 the sheets come out as 1 2 1 2 1 2. The printer's own
        // count is put back afterwards, so the user's setting survives the job.
        fPrinter->setCopyCount(1);
    }
    PrintPages(first, last, repeats);
    if (repeats > 1)
        fPrinter->setCopyCount(copies);
    return true;
}

bool TPreviewPrinter::PrintRange(int pStartPage, int pStopPage)
{
    return PrintPages(pStartPage, pStopPage, 1);
}

// Both page numbers are zero-based and inclusive, and are clamped to the recorded pages. Returns
// false if nothing remains or recording is still going on, and throws if the job cannot start.
bool TPreviewPrinter::PrintPages(int pStartPage, int pStopPage, int pRepeats)
{
    const int count = PageNumber();
    const int first = std::max(pStartPage, 0);
    const int last = std::min(pStopPage, count - 1);
    if (fPrinting || first > last)
        return false;

    TWaitCursor wait;
    // Orientation and document name are set before the painter begins, since that starts the job
    // with the settings in force.
    if (!fUsePrinterOrientation)
        fPrinter->setPageOrientation(fOrient);
    fPrinter->setDocName(fTitle);
    QPainter painter;
    if (!painter.begin(fPrinter.get()))
        throw EKovError(QStringLiteral("The printer could not start the print job"));
    for (int repeat = 0; repeat < pRepeats; ++repeat) {
        for (int page = first; page <= last; ++page) {
            Status(QStringLiteral("Printing page %1").arg(page), page, stPrinting);
            DrawPageOnPrinter(painter, page);
            // Breaks go between sheets only; one after the last would eject a blank sheet. Three
            // pages printed twice need five breaks for six sheets.
            if (page < last || repeat + 1 < pRepeats)
                fPrinter->newPage();
        }
    }
    painter.end();
    Status(QStringLiteral("Print Job Complete"), -1, stPrintFinished);
    return true;
}

void TPreviewPrinter::DrawPageOnPrinter(QPainter &pPainter, int pIndex)
{
    // The recorded physical page lands on the printable area; pages recorded at another
    // resolution (before a printer was chosen) are scaled to the printer's.
    const QRectF paper = fPrinter->paperRect(QPrinter::DevicePixel);
    const QRectF printable = fPrinter->pageRect(QPrinter::DevicePixel);
    pPainter.save();
    // The painter's origin is the corner of the printable area, but recorded positions start at
    // the paper's edge. With a 25 pixel unprintable strip the shift is -25, so a point recorded at
    // 100 lands 75 into the printable area. Shifting before scaling keeps the shift in printer
    // pixels.
    pPainter.translate(paper.left() - printable.left(), paper.top() - printable.top());
    pPainter.scale(double(fPrinter->logicalDpiX()) / fPixelsPerInchX,
                   double(fPrinter->logicalDpiY()) / fPixelsPerInchY);
    DrawMetaFile(pPainter, *fPages[size_t(pIndex)]);
    pPainter.restore();
}

int TPreviewPrinter::PageSetupDlg(QWidget *pParent)
{
    TPageSetupForm form(this, pParent);
    return form.Execute();
}

// Header and footer margins are measured from the paper's edges, and both results are the top of
// the text, so the footer margin has to leave room for the text's height. Every call goes through
// Canvas and marks the page as used, even when the texts are empty.
void TPreviewPrinter::DrawHdrFtrPage(int pPageNum)
{
    const int headerY = UnitToY(fTextOptions.HeaderMargin());
    const int footerY = fPageHeight - UnitToY(fTextOptions.FooterMargin());
    DrawAlignText(headerY, fTextOptions.HeaderAlign(), fTextOptions.Header(), &fTextOptions.HeaderFont());
    DrawAlignText(footerY, fTextOptions.FooterAlign(), fTextOptions.Footer(), &fTextOptions.FooterFont());
    const QString pageText = FormatPageNumber(fTextOptions.PageNumText(), pPageNum);
    switch (fTextOptions.PrintPageNumber()) {
    case pnBottom:
        DrawAlignText(footerY, fTextOptions.PageNumAlign(), pageText, &fTextOptions.PageNumFont());
        break;
    case pnTop:
        DrawAlignText(headerY, fTextOptions.PageNumAlign(), pageText, &fTextOptions.PageNumFont());
        break;
    case pnNone: break;
    }
}

void TPreviewPrinter::DrawAlignText(int pY, Qt::AlignmentFlag pAlign, const QString &pText, const QFont *pFont)
{
    TVuskMetaFileCanvas *canvas = Canvas();
    const QFont saved = canvas->Font();
    if (pFont)
        canvas->SetFont(*pFont);
    // Measured only after the font is set, because right and centred placement depend on the width
    // in that font. Centring is on the paper, not between the margins: text 100 wide on a page of
    // 850 starts at 375.
    const int width = canvas->TextWidth(pText);
    int x;
    if (pAlign == Qt::AlignLeft)
        x = UnitToX(fTextOptions.MarginLeft());
    else if (pAlign == Qt::AlignRight)
        x = fPageWidth - UnitToX(fTextOptions.MarginRight()) - width;
    else
        x = fPageWidth / 2 - width / 2;
    canvas->TextOut(x, pY, pText);
    canvas->SetFont(saved);
}

// Draws one line per string and starts a page when the next line would not fit. An empty list
// leaves no pages, since no canvas is requested. An exception, including one from a handler, still
// closes the document before it is passed on.
void TPreviewPrinter::DrawStringList(const QStringList &pStrings)
{
    TWaitCursor wait;
    BeginDoc();
    try {
        int page = 0;
        int y = 0;
        const int left = UnitToX(fTextOptions.MarginLeft());
        for (int i = 0; i < pStrings.size(); ++i) {
            TVuskMetaFileCanvas *canvas = Canvas();
            canvas->SetFont(fTextOptions.BodyFont());
            // The -1 makes a missing or silent height handler detectable in the owner-variable
            // style. The other styles overwrite any height it returns, but its request for a new
            // page still counts.
            int height = -1;
            bool newPageRequest = false;
            if (fOnOwnerHeight)
                fOnOwnerHeight(this, i, height, newPageRequest);
            if (fTextOptions.DrawStyle() != dsOwnerDrawVariable) {
                const QFontMetrics metrics = canvas->Metrics();
                // Internal leading is the font height beyond its pixel size. A height of 92 for an
                // 83 pixel font gives 9, so the line takes 92 + 9 = 101 pixels plus any external
                // leading.
                const int internalLeading = std::max(0, metrics.height() - canvas->Painter()->font().pixelSize());
                height = canvas->TextHeight(QStringLiteral("f")) + internalLeading + std::max(0, metrics.leading());
            }
            if (height < 0)
                throw EKovError(QStringLiteral("OnOwnerHeight Event returned an invalid height!"));

            const int bottom = UnitToY(YToUnit(fPageHeight) - fTextOptions.MarginBottom());
            // The first string always enters here to get its header, although BeginDoc has already
            // made that page. A line that ends exactly at the bottom still fits. One taller than
            // the page is drawn on a fresh page anyway, so the loop always advances.
            if (page == 0 || newPageRequest || y + height > bottom) {
                ++page;
                if (fOnNewPage)
                    fOnNewPage(this, page);
                if (page > 1)
                    NewPage();
                y = UnitToY(fTextOptions.MarginTop());
                DrawHdrFtrPage(page);
                // NewPage has replaced the canvas, so the pointer fetched at the top of the loop
                // may no longer be valid.
                canvas = Canvas();
                canvas->SetFont(fTextOptions.BodyFont());
            }
            const int right = fPageWidth - UnitToX(fTextOptions.MarginRight()) + 1;
            const QRect rect(left, y, right - left, height + 1);
            if (fTextOptions.DrawStyle() == dsStandard)
                canvas->TextRect(rect, left, y, pStrings[i]);
            else if (fOnOwnerDraw)
                fOnOwnerDraw(this, page, i, rect, canvas);
            y += height;
        }
    } catch (...) {
        EndDoc();
        throw;
    }
    EndDoc();
}

void TPreviewPrinter::DrawRichText(const QTextDocument *pDocument, const QRect &pPageRect)
{
    PrintAssert(pDocument != nullptr, QStringLiteral("DrawRichText needs a document"), cModule);
    TWaitCursor wait;
    BeginDoc();
    try {
        QRect body;
        // An empty rectangle means the area inside the margins. Otherwise the rectangle is in
        // screen pixels and is converted: 96 pixels on a 96 ppi screen become 600 at 600 ppi.
        if (pPageRect.isEmpty()) {
            body.setCoords(UnitToX(fTextOptions.MarginLeft()), UnitToY(fTextOptions.MarginTop()),
                           fPageWidth - UnitToX(fTextOptions.MarginRight()),
                           fPageHeight - UnitToY(fTextOptions.MarginBottom()));
        } else {
            const double screen = ScreenPixelsPerInch();
            body = QRect(int(std::lround(pPageRect.x() * fPixelsPerInchX / screen)),
                         int(std::lround(pPageRect.y() * fPixelsPerInchY / screen)),
                         int(std::lround(pPageRect.width() * fPixelsPerInchX / screen)),
                         int(std::lround(pPageRect.height() * fPixelsPerInchY / screen)));
        }
        // The document lays itself out in screen pixels (its fonts are in points); the
        // page is painted scaled to the page's resolution.
        std::unique_ptr<QTextDocument> document(pDocument->clone());
        // The body rectangle already accounts for the margins, so the document's own margin would
        // inset the text twice. This changes the clone only, not the caller's document.
        document->setDocumentMargin(0);
        const double scaleX = fPixelsPerInchX / double(ScreenPixelsPerInch());
        const double scaleY = fPixelsPerInchY / double(ScreenPixelsPerInch());
        const QSizeF pageSize(body.width() / scaleX, body.height() / scaleY);
        document->setPageSize(pageSize);
        const int pages = document->pageCount();
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                NewPage();
            DrawHdrFtrPage(page + 1);
            QPainter *painter = Canvas()->Painter();
            painter->save();
            painter->translate(body.topLeft());
            painter->scale(scaleX, scaleY);
            // The layout is one tall strip of pages, so page n is moved up by n page heights to
            // bring it to the body's corner. The clip, in the same strip coordinates, keeps
            // neighbouring pages from showing.
            painter->translate(0, -page * pageSize.height());
            const QRectF clip(0, page * pageSize.height(), pageSize.width(), pageSize.height());
            painter->setClipRect(clip);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = clip;
            // Text without a colour of its own takes the palette's, which on a dark desktop theme
            // could be light and vanish on paper.
            context.palette.setColor(QPalette::Text, Qt::black);
            document->documentLayout()->draw(painter, context);
            painter->restore();
        }
    } catch (...) {
        EndDoc();
        throw;
    }
    EndDoc();
}

// Converts points to pixels at 72 points per inch: 10 points at 600 ppi become 83 pixels. A font
// already sized in pixels reports a point size of -1 and is returned as it is. The minimum of 1 is
// needed because Qt rejects a pixel size of 0.
QFont TPreviewPrinter::RestoreFont(const QFont &pFont, int pPPI)
{
    if (pFont.pointSizeF() <= 0)
        return pFont;
    QFont font = pFont;
    font.setPixelSize(std::max(1, int(std::lround(pFont.pointSizeF() * pPPI / 72.0))));
    return font;
}

void TPreviewPrinter::DrawMetaFile(QPainter &pPainter, const QPicture &pPage)
{
    const QPaintDevice *device = pPainter.device();
    pPainter.save();
    // Replaying a QPicture makes Qt scale it by the device's resolution over the picture's. This
    // applies the inverse first, so one recorded pixel equals one unit of the caller's transform.
    // For 96 and 600, 0.16 here cancels Qt's 6.25.
    pPainter.scale(double(pPage.logicalDpiX()) / device->logicalDpiX(),
                   double(pPage.logicalDpiY()) / device->logicalDpiY());
    pPainter.drawPicture(0, 0, pPage);
    pPainter.restore();
}
