#pragma once
// The recording print component: a report draws its pages once on canvases that record
// into pictures (one per page); the pages can then be previewed, printed whole or as a
// range, with the page size and resolution of the current printer (or, without one, a US
// Letter page at screen resolution). It also keeps the page layout options that the page
// set-up dialog edits, and lays out lists of lines and rich text with header, footer and
// page number.
#include "Platform/KovObject.h"

#include <QBrush>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPicture>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QTextDocument;
class QWidget;
class TPreviewForm;

enum TUnits { unInches, unCentimeters };
enum TZoomOption { zoFitToPage, zoFitToWidth, zoTwoPages, zoCustom };
enum TDrawStyle { dsStandard, dsOwnerDrawFixed, dsOwnerDrawVariable };
enum TPrintPageNumber { pnBottom, pnTop, pnNone };
enum TStatusType { stPaginating, stPrinting, stPaginationFinished, stPrintFinished };

// The page text with every "%d" replaced by the number; the text is typed by the user, so
// any other "%" stays as it is.
QString FormatPageNumber(const QString &pFormat, int pPageNum);

// Page layout options (margins and header / footer distances in the printer's units).
class TTextOptions {
public:
    TTextOptions();

    TDrawStyle DrawStyle() const { return fDrawStyle; }
    void SetDrawStyle(TDrawStyle pValue) { fDrawStyle = pValue; }
    double MarginLeft() const { return fMarginLeft; }
    void SetMarginLeft(double pValue) { fMarginLeft = pValue; }
    double MarginTop() const { return fMarginTop; }
    void SetMarginTop(double pValue) { fMarginTop = pValue; }
    double MarginRight() const { return fMarginRight; }
    void SetMarginRight(double pValue) { fMarginRight = pValue; }
    double MarginBottom() const { return fMarginBottom; }
    void SetMarginBottom(double pValue) { fMarginBottom = pValue; }
    const QFont &BodyFont() const { return fBodyFont; }
    void SetBodyFont(const QFont &pFont) { fBodyFont = pFont; }
    const QFont &HeaderFont() const { return fHeaderFont; }
    void SetHeaderFont(const QFont &pFont) { fHeaderFont = pFont; }
    const QFont &FooterFont() const { return fFooterFont; }
    void SetFooterFont(const QFont &pFont) { fFooterFont = pFont; }
    const QFont &PageNumFont() const { return fPageNumFont; }
    void SetPageNumFont(const QFont &pFont) { fPageNumFont = pFont; }
    const QString &Header() const { return fHeader; }
    void SetHeader(const QString &pText) { fHeader = pText; }
    const QString &Footer() const { return fFooter; }
    void SetFooter(const QString &pText) { fFooter = pText; }
    double HeaderMargin() const { return fHeaderMargin; }
    void SetHeaderMargin(double pValue) { fHeaderMargin = pValue; }
    double FooterMargin() const { return fFooterMargin; }
    void SetFooterMargin(double pValue) { fFooterMargin = pValue; }
    Qt::AlignmentFlag HeaderAlign() const { return fHeaderAlign; }
    void SetHeaderAlign(Qt::AlignmentFlag pValue) { fHeaderAlign = pValue; }
    Qt::AlignmentFlag FooterAlign() const { return fFooterAlign; }
    void SetFooterAlign(Qt::AlignmentFlag pValue) { fFooterAlign = pValue; }
    TPrintPageNumber PrintPageNumber() const { return fPrintPageNumber; }
    void SetPrintPageNumber(TPrintPageNumber pValue) { fPrintPageNumber = pValue; }
    Qt::AlignmentFlag PageNumAlign() const { return fPageNumAlign; }
    void SetPageNumAlign(Qt::AlignmentFlag pValue) { fPageNumAlign = pValue; }
    // A format with one "%d" for the page number.
    const QString &PageNumText() const { return fPageNumText; }
    void SetPageNumText(const QString &pText) { fPageNumText = pText; }

private:
    TDrawStyle fDrawStyle = dsStandard;
    double fMarginLeft = 1.0;
    double fMarginTop = 1.0;
    double fMarginRight = 1.0;
    double fMarginBottom = 1.0;
    QFont fBodyFont;
    QFont fHeaderFont;
    QFont fFooterFont;
    QFont fPageNumFont;
    QString fHeader;
    QString fFooter;
    double fHeaderMargin = 0.5;
    double fFooterMargin = 0.75;
    Qt::AlignmentFlag fHeaderAlign = Qt::AlignHCenter;
    Qt::AlignmentFlag fFooterAlign = Qt::AlignHCenter;
    TPrintPageNumber fPrintPageNumber = pnBottom;
    Qt::AlignmentFlag fPageNumAlign = Qt::AlignRight;
    QString fPageNumText;
};

// The recording canvas of one page. Coordinates are device pixels of the physical page;
// fonts are given in points and resolved at the page's resolution (PPI), so that text has
// the same size in the preview and on paper.
class TVuskMetaFileCanvas {
public:
    explicit TVuskMetaFileCanvas(QPicture *pPicture);
    // Ends the recording, which completes the picture.
    ~TVuskMetaFileCanvas();
    TVuskMetaFileCanvas(const TVuskMetaFileCanvas &) = delete;
    TVuskMetaFileCanvas &operator=(const TVuskMetaFileCanvas &) = delete;

    QPainter *Painter() { return &fPainter; }

    int PPI() const { return fPPI; }
    void SetPPI(int pPPI);
    // The font as given (in points); the painter holds it resolved at PPI.
    const QFont &Font() const { return fFont; }
    void SetFont(const QFont &pFont);
    QPen Pen() const { return fPainter.pen(); }
    void SetPen(const QPen &pPen) { fPainter.setPen(pPen); }
    QBrush Brush() const { return fPainter.brush(); }
    void SetBrush(const QBrush &pBrush) { fPainter.setBrush(pBrush); }

    QFontMetrics Metrics() const { return fPainter.fontMetrics(); }
    int TextWidth(const QString &pText) const;
    int TextHeight(const QString &pText) const;
    // Text drawn with its cell's top left corner at (x, y).
    void TextOut(int pX, int pY, const QString &pText);
    // The same, clipped to pRect.
    void TextRect(const QRect &pRect, int pX, int pY, const QString &pText);
    void MoveTo(int pX, int pY) { fPenPos = QPoint(pX, pY); }
    void LineTo(int pX, int pY);

private:
    QPainter fPainter;
    QFont fFont;
    int fPPI = 96;
    QPoint fPenPos;
};

class TPreviewPrinter : public TObject {
public:
    using TOwnerHeightProc =
        std::function<void(TObject *pSender, int pLine, int &pHeight, bool &pForceNewPage)>;
    using TOwnerDrawProc = std::function<void(TObject *pSender, int pPage, int pLine, const QRect &pRect,
                                              TVuskMetaFileCanvas *pCanvas)>;
    using TNewPageProc = std::function<void(TObject *pSender, int pPage)>;
    using TStatusProc = std::function<void(TObject *pSender, const QString &pStatMsg, int pPageNum,
                                           TStatusType pStatusType)>;

    TPreviewPrinter();
    ~TPreviewPrinter() override;

    // Applies the page layout that the user stored as default in the page set-up dialog;
    // called once the component has been set up by its owner.
    void Loaded();

    // The platform printer that pages are measured on and printed to.
    QPrinter *Printer() const { return fPrinter.get(); }
    // True when there is a printer to print to: a system printer, or output to a file.
    bool PrinterAvailable() const;

    bool UsePrinterOrientation() const { return fUsePrinterOrientation; }
    void SetUsePrinterOrientation(bool pValue) { fUsePrinterOrientation = pValue; }
    QPageLayout::Orientation Orientation() const;
    void SetOrientation(QPageLayout::Orientation pValue);
    bool Printing() const { return fPrinting; }
    const QString &Title() const { return fTitle; }
    void SetTitle(const QString &pTitle) { fTitle = pTitle; }

    TUnits Units() const { return fUnits; }
    void SetUnits(TUnits pUnits);
    // Units per inch: 1.0 for inches, 2.54 for centimetres.
    double ConvFac() const { return fConvFac; }
    bool ShowGrid() const { return fShowGrid; }
    void SetShowGrid(bool pValue) { fShowGrid = pValue; }
    TZoomOption ZoomOption() const { return fZoomOption; }
    void SetZoomOption(TZoomOption pValue) { fZoomOption = pValue; }
    TTextOptions &TextOptions() { return fTextOptions; }

    // Page parameters of the recorded pages, in device pixels.
    int PixelsPerInchX() const { return fPixelsPerInchX; }
    int PixelsPerInchY() const { return fPixelsPerInchY; }
    int PageWidth() const { return fPageWidth; }
    int PageHeight() const { return fPageHeight; }
    int OffsetX() const { return fOffsetX; }
    int OffsetY() const { return fOffsetY; }
    // The printable area of the printer (the whole page without one).
    int PrintableWidth() const;
    int PrintableHeight() const;
    // Where a report draws, in page pixels: the printable area within the page set-up's
    // four margins (a PDF "printer" prints nearly to the paper's edge, so its own area gives
    // no margin); the printable area alone when they leave no room.
    QRect ReportArea() const;

    int PageNumber() const { return int(fPages.size()); }
    int LastAvailPage() const { return int(fPages.size()); }
    bool UsedPage() const { return fUsedPage; }
    // The current page's canvas; only between BeginDoc and EndDoc. Marks the page as used.
    TVuskMetaFileCanvas *Canvas();
    // The font the next drawing would use, without marking the page as used.
    QFont CanvasFont() const;

    int UnitToX(double pX) const;
    int UnitToY(double pY) const;
    double XToUnit(int pX) const;
    double YToUnit(int pY) const;

    void BeginDoc();
    void NewPage();
    void EndDoc();
    // Page pIndex, from 0.
    const QPicture *GetMetaFile(int pIndex) const { return fPages.at(size_t(pIndex)).get(); }

    void Preview(QWidget *pParent = nullptr);
    std::unique_ptr<TPreviewForm> GetPreviewForm(QWidget *pParent = nullptr);
    // Print, PrintDialog and PrintRange do nothing and return false when there are no pages.
    bool Print();
    bool PrintDialog(QWidget *pParent = nullptr);
    bool PrintRange(int pStartPage, int pStopPage);
    int PageSetupDlg(QWidget *pParent = nullptr);

    void DrawHdrFtrPage(int pPageNum);
    // Text at the top y, aligned between the margins (centred on the page).
    void DrawAlignText(int pY, Qt::AlignmentFlag pAlign, const QString &pText, const QFont *pFont = nullptr);
    void DrawStringList(const QStringList &pStrings);
    // Lays the document out on as many pages as it needs, inside the margins or, when
    // pPageRect (in screen pixels) is not empty, inside that rectangle.
    void DrawRichText(const QTextDocument *pDocument, const QRect &pPageRect = QRect());

    // The font resolved at pPPI pixels per inch, keeping its point size.
    static QFont RestoreFont(const QFont &pFont, int pPPI);
    // Replays a recorded page with its pixels as the painter's units. (Qt scales a picture
    // by the target's resolution over its own; this takes that back.)
    static void DrawMetaFile(QPainter &pPainter, const QPicture &pPage);

    const TOwnerHeightProc &OnOwnerHeight() const { return fOnOwnerHeight; }
    void SetOnOwnerHeight(TOwnerHeightProc pHandler) { fOnOwnerHeight = std::move(pHandler); }
    const TOwnerDrawProc &OnOwnerDraw() const { return fOnOwnerDraw; }
    void SetOnOwnerDraw(TOwnerDrawProc pHandler) { fOnOwnerDraw = std::move(pHandler); }
    const TNewPageProc &OnNewPage() const { return fOnNewPage; }
    void SetOnNewPage(TNewPageProc pHandler) { fOnNewPage = std::move(pHandler); }
    const TStatusProc &OnStatus() const { return fOnStatus; }
    void SetOnStatus(TStatusProc pHandler) { fOnStatus = std::move(pHandler); }

private:
    void Status(const QString &pMessage, int pPageNum, TStatusType pType);
    void TakePageParameters();
    bool PrintPages(int pStartPage, int pStopPage, int pRepeats);
    void DrawPageOnPrinter(QPainter &pPainter, int pIndex);

    std::unique_ptr<QPrinter> fPrinter;
    bool fUsePrinterOrientation = false;
    QPageLayout::Orientation fOrient = QPageLayout::Portrait;
    bool fPrinting = false;
    QString fTitle;
    std::vector<std::unique_ptr<QPicture>> fPages;
    std::unique_ptr<TVuskMetaFileCanvas> fCanvas;
    int fPixelsPerInchX = 96;
    int fPixelsPerInchY = 96;
    int fPageWidth = 0;
    int fPageHeight = 0;
    int fOffsetX = 0;
    int fOffsetY = 0;
    bool fUsedPage = false;
    TTextOptions fTextOptions;
    TUnits fUnits = unInches;
    double fConvFac = 1.0;
    bool fShowGrid = false;
    TZoomOption fZoomOption = zoFitToPage;
    TOwnerHeightProc fOnOwnerHeight;
    TOwnerDrawProc fOnOwnerDraw;
    TNewPageProc fOnNewPage;
    TStatusProc fOnStatus;
};
