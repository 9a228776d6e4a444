#pragma once
// The print-preview window: the recorded pages of a TPreviewPrinter, one page or two side
// by side, fitted to the page or the width or at a fixed zoom, with an optional one-inch
// grid, page navigation, a zoom tool and a hand tool, and printing through the print
// dialog.
#include <QDialog>
#include <QPoint>
#include <QSize>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;
class TPreviewPrinter;

// A page of the preview: painting and mouse handling are its form's.
class TPreviewPaintBox : public QWidget {
    Q_OBJECT
public:
    using tPaint = std::function<void(QPainter &pPainter)>;
    using tMouse = std::function<void(QMouseEvent *pEvent)>;

    explicit TPreviewPaintBox(QWidget *pParent) : QWidget(pParent) {}

    tPaint OnPaint;
    tMouse OnMouseDown;
    tMouse OnMouseMove;
    tMouse OnMouseUp;

protected:
    void paintEvent(QPaintEvent *pEvent) override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
};

// Where the pages sit in the scrolled area for a zoom.
struct TPreviewLayout {
    QSize fPageSize;    // each page panel
    QSize fContainSize; // the panel that holds them
    QPoint fPage1Pos;
    QPoint fPage2Pos;
};

class TPreviewForm : public QDialog {
    Q_OBJECT
public:
    // The entries of the zoom box, in their order.
    enum TZoomEntry { zeFitToPage, zeFitToWidth, zeCustom, ze25, ze50, ze75, ze100, ze125, ze150, ze200, ze300, ze400 };

    TPreviewForm(TPreviewPrinter *pPrinter, QWidget *pParent = nullptr);
    ~TPreviewForm() override;

    // Zoom of an entry (1.0 = true size) for the scroll box's client size and the
    // window's pixels per inch; "Custom" keeps the current zoom.
    static double ZoomFor(int pEntry, QSize pClient, int pScreenPpi, int pPageWidth, int pPageHeight, int pPpiX,
                          int pPpiY, double pCurrentZoom);
    static TPreviewLayout LayoutFor(double pZoom, bool pTwoPages, QSize pClient, int pScreenPpi, int pPageWidth,
                                    int pPageHeight, int pPpiX, int pPpiY);

    int CurPage() const { return fCurPage; }
    double Zoom() const { return fZoom; }
    int ZoomEntry() const;
    void SetZoomEntry(int pEntry);

    void ShowPage(int pPage);
    // Arranges the pages for the chosen zoom entry and view.
    void FormatPages();
    void UpdateNavigation();
    // The page that panel 1 or 2 shows, -1 for none.
    int PanelPage(int pPanel) const;
    // The zoom tool: zooms in (or out) around a point given as fractions of the page.
    void ZoomAt(double pFractionX, double pFractionY, bool pZoomIn);
    // The go-to dialog, and the page it chose.
    void GoToPageNumber();

    QToolButton *PrintBut() const { return fPrintBut; }
    QToolButton *PrevPageBut() const { return fPrevPageBut; }
    QToolButton *NextPageBut() const { return fNextPageBut; }
    QComboBox *ZoomBox() const { return fZoomBox; }
    QToolButton *FitPageBut() const { return fFitPageBut; }
    QToolButton *FitWidthBut() const { return fFitWidthBut; }
    QToolButton *GridBut() const { return fGridBut; }
    QToolButton *ZoomCursorBut() const { return fZoomCursorBut; }
    QToolButton *HandCursorBut() const { return fHandCursorBut; }
    QToolButton *OnePageBut() const { return fOnePageBut; }
    QToolButton *TwoPageBut() const { return fTwoPageBut; }
    QToolButton *CloseBut() const { return fCloseBut; }
    QToolButton *FirstPageSpeed() const { return fFirstPageSpeed; }
    QToolButton *PrevPageSpeed() const { return fPrevPageSpeed; }
    QToolButton *NextPageSpeed() const { return fNextPageSpeed; }
    QToolButton *LastPageSpeed() const { return fLastPageSpeed; }
    QToolButton *PageNumSpeed() const { return fPageNumSpeed; }
    QLabel *CurPageLabel() const { return fCurPageLabel; }
    QLabel *ZoomLabel() const { return fZoomLabel; }
    QLabel *HintLabel() const { return fHintLabel; }
    QScrollArea *ScrollBox() const { return fScrollBox; }
    QFrame *PagePanel() const { return fPagePanel; }
    QFrame *PagePanel2() const { return fPagePanel2; }
    TPreviewPaintBox *PB1() const { return fPB1; }
    TPreviewPaintBox *PB2() const { return fPB2; }

protected:
    bool event(QEvent *pEvent) override;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;

private:
    QToolButton *AddButton(QWidget *pBar, const char *pName, const QString &pCaption, const QString &pHint);
    void PaintPage(QPainter &pPainter, TPreviewPaintBox *pBox, int pPage);
    void PageMouseDown(QMouseEvent *pEvent);
    void PageMouseMove(QMouseEvent *pEvent);
    void ZoomEntryChosen();
    void SetPageCursor();

    TPreviewPrinter *fPrinter;
    int fCurPage = 0;
    QPoint fDown;
    bool fMoving = false;
    double fZoom = 1.0;
    bool fFormatting = false;

    QToolButton *fPrintBut;
    QToolButton *fPrevPageBut;
    QToolButton *fNextPageBut;
    QComboBox *fZoomBox;
    QToolButton *fFitPageBut;
    QToolButton *fFitWidthBut;
    QToolButton *fGridBut;
    QToolButton *fZoomCursorBut;
    QToolButton *fHandCursorBut;
    QToolButton *fOnePageBut;
    QToolButton *fTwoPageBut;
    QToolButton *fAboutBut;
    QToolButton *fCloseBut;
    QToolButton *fFirstPageSpeed;
    QToolButton *fPrevPageSpeed;
    QToolButton *fNextPageSpeed;
    QToolButton *fLastPageSpeed;
    QToolButton *fPageNumSpeed;
    QLabel *fCurPageLabel;
    QLabel *fZoomLabel;
    QLabel *fHintLabel;
    QScrollArea *fScrollBox;
    QWidget *fContainPanel;
    QFrame *fPagePanel;
    QFrame *fPagePanel2;
    TPreviewPaintBox *fPB1;
    TPreviewPaintBox *fPB2;
};
