#pragma once
// The layout engine under the reports: the current print position on the preview
// printer's canvas, equal columns, wrapped paragraphs with a hanging indent, page headers
// and "Page n of m" footers. A report runs twice: a counting pass (nothing drawn, every
// position and page break as in drawing) that leaves PageCount at the total, then the
// drawing pass.
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TPreviewPrinter;

using TTabs = QList<int>;

// The font at pNum / pDen of its size (rounded toward zero), bold: the headings' fonts.
QFont HeadingFont(const QFont &pFont, int pNum, int pDen);

class TPrintColumn {
public:
    TPrintColumn(int pLeft, int pRight) : fRight(pRight), fLeft(pLeft) {}

    int Width() const { return fRight - fLeft; }
    // The fixed margin, or 2 % of the width when none is fixed.
    int LeftMargin() const { return fLeftMargin != 0 ? fLeftMargin : (Width() + 25) / 50; }
    void SetLeftMargin(int pValue) { fLeftMargin = pValue; }
    int RightMargin() const { return fRightMargin != 0 ? fRightMargin : (Width() + 25) / 50; }
    void SetRightMargin(int pValue) { fRightMargin = pValue; }
    // Where text starts and ends.
    int Left() const { return fLeft + LeftMargin(); }
    int Right() const { return fRight - RightMargin(); }
    TTabs &Tabs() { return fTabs; }
    bool Wrap() const { return fWrap; }
    void SetWrap(bool pValue) { fWrap = pValue; }
    int HangingIndent() const { return fHangingIndent; }
    void SetHangingIndent(int pValue) { fHangingIndent = pValue; }

private:
    int fRight;
    int fLeft;
    TTabs fTabs;
    bool fWrap = false;
    int fHangingIndent = 0;
    int fLeftMargin = 0;
    int fRightMargin = 0;
};

class TPrintColumns {
public:
    using tOnTranslate = std::function<QString(const QString &pText)>;

    TPrintColumns();
    ~TPrintColumns();
    TPrintColumns(const TPrintColumns &) = delete;
    TPrintColumns &operator=(const TPrintColumns &) = delete;

    int ColumnCount() const { return fColumnCount; }
    void SetColumnCount(int pValue);
    int PageLeft() const { return fPageLeft; }
    void SetPageLeft(int pValue);
    int PageRight() const { return fPageRight; }
    void SetPageRight(int pValue);
    TPreviewPrinter *Printer() const { return fPrinter; }
    // A new printer sets the page extent from its page and takes its canvas font.
    void SetPrinter(TPreviewPrinter *pPrinter);
    const QFont &Font() const { return fFont; }
    void SetFont(const QFont &pFont) { fFont = pFont; }
    const QFont &FooterFont() const { return fFooterFont; }
    void SetFooterFont(const QFont &pFont) { fFooterFont = pFont; }
    int CurrCol() const { return fCurrCol; }
    void SetCurrCol(int pValue) { fCurrCol = pValue; }
    bool CalculatingPageCount() const { return fCalculatingPageCount; }
    void SetCalculatingPageCount(bool pValue) { fCalculatingPageCount = pValue; }
    int PrintPos() const { return fPrintPos; }
    // A position below FooterTop starts a new page (footer, then the stored header).
    void SetPrintPos(int pValue);
    int HalfLineSpacing() const { return fHalfLineSpacing; }
    void SetHalfLineSpacing(int pValue) { fHalfLineSpacing = pValue; }
    int CurrPageNo() const { return fPageNo; }
    void SetCurrPageNo(int pValue);
    int PageCount() const { return fPageCount; }
    void SetPageCount(int pValue) { fPageCount = pValue; }
    int FooterTop() const { return fFooterTop; }
    void SetFooterTop(int pValue) { fFooterTop = pValue; }
    int HeaderBottom() const { return fHeaderBottom; }
    void SetHeaderBottom(int pValue) { fHeaderBottom = pValue; }
    const tOnTranslate &OnTranslate() const { return fOnTranslate; }
    void SetOnTranslate(tOnTranslate pHandler) { fOnTranslate = std::move(pHandler); }

    void RecalcCols();
    TPrintColumn *GetColumn(int pIndex) const { return fColumns.at(size_t(pIndex)).get(); }

    // Empty text repeats the last header.
    void PrintHeader(const QString &pText = QString());
    void PrintSubHeader(const QString &pText);
    // Starts the next page and draws its footer.
    void PrintFooter();

    // A paragraph at the column's left.
    void TextOut(const QString &pText);
    // A paragraph at the column's left + pX, followed by pSkipCount half lines (-1: the
    // line spacing).
    void TextOut(int pX, const QString &pText, int pSkipCount);
    // Text at a point; the position does not change.
    void TextOut(int pX, int pY, const QString &pText);
    // One row of equal cells across the column.
    void TextOut(const QStringList &pTexts);

    void SkipHalfLine(int pCount);
    int TextWidth(const QString &pText);
    int TextHeight(const QString &pText);
    QString Translate(const QString &pText) const;

    int CurrLeft() const { return CurrentColumn()->Left(); }
    int CurrWidth() const { return CurrentColumn()->Right() - CurrentColumn()->Left(); }
    bool WrapText() const { return CurrentColumn()->Wrap(); }
    int HangingIndent() const { return CurrentColumn()->HangingIndent(); }

private:
    class TFontSelection;

    TPrintColumn *CurrentColumn() const { return GetColumn(fCurrCol); }
    // Moves on to the next column or page when pHeight does not fit above FooterTop.
    void MakeRoom(int pHeight);
    void Draw(int pX, int pY, const QString &pText);
    void DrawCentred(int pY, const QString &pText);
    int LineAdvance(int pHeight) const { return pHeight * fHalfLineSpacing / 2; }

    std::vector<std::unique_ptr<TPrintColumn>> fColumns;
    int fColumnCount = 0;
    int fPageLeft = 0;
    int fPageRight = 0;
    TPreviewPrinter *fPrinter = nullptr;
    QFont fFont;
    QFont fFooterFont;
    int fCurrCol = 0;
    bool fCalculatingPageCount = false;
    int fPrintPos = 0;
    int fHalfLineSpacing = 3;
    int fPageNo = 0;
    int fPageCount = 0;
    int fFooterTop = 0;
    QString fHeaderText;
    QString fSubHeaderText;
    int fHeaderBottom = 0;
    tOnTranslate fOnTranslate;
};
