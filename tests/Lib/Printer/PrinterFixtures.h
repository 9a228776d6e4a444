#pragma once
// Preview printers set up for the tests: one without any printer (pages at screen
// resolution) and one that prints to a PDF file.
#include "Lib/Printer/PrevPrinter.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QRectF>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A component with no printer to print to, whatever the machine has installed.
inline std::unique_ptr<TPreviewPrinter> ScreenPrinter()
{
    auto printer = std::make_unique<TPreviewPrinter>();
    printer->Printer()->setOutputFormat(QPrinter::PdfFormat);
    printer->Printer()->setOutputFileName(QString());
    return printer;
}

// A component printing to pPath at pDpi, on US Letter.
inline std::unique_ptr<TPreviewPrinter> PdfPrinter(const QString &pPath, int pDpi)
{
    auto printer = std::make_unique<TPreviewPrinter>();
    printer->Printer()->setOutputFormat(QPrinter::PdfFormat);
    printer->Printer()->setOutputFileName(pPath);
    printer->Printer()->setResolution(pDpi);
    printer->Printer()->setPageSize(QPageSize(QPageSize::Letter));
    return printer;
}

// Records one page per text, each text at 1 inch from the top left corner.
inline void RecordPages(TPreviewPrinter &pPrinter, const QStringList &pTexts)
{
    pPrinter.BeginDoc();
    for (int i = 0; i < pTexts.size(); ++i) {
        if (i > 0)
            pPrinter.NewPage();
        pPrinter.Canvas()->TextOut(pPrinter.UnitToX(1.0), pPrinter.UnitToY(1.0), pTexts[i]);
    }
    pPrinter.EndDoc();
}

// The page set-up's margins on the printer's paper (of its orientation), in points.
inline QRectF MarginRect(TPreviewPrinter &pPrinter)
{
    // From inches: the layout's points are whole (A4 is 595.28 points wide).
    const QRectF inches = pPrinter.Printer()->pageLayout().fullRect(QPageLayout::Inch);
    const QRectF paper(inches.topLeft() * 72.0, inches.size() * 72.0);
    const auto points = [&](double pUnits) { return 72.0 * pPrinter.UnitToX(pUnits) / pPrinter.PixelsPerInchX(); };
    const TTextOptions &options = pPrinter.TextOptions();
    return paper.adjusted(points(options.MarginLeft()), points(options.MarginTop()), -points(options.MarginRight()),
                          -points(options.MarginBottom()));
}

// The page set-up's margins on the recorded pages, in page pixels.
inline QRect MarginPixels(TPreviewPrinter &pPrinter)
{
    const TTextOptions &options = pPrinter.TextOptions();
    return QRect(QPoint(pPrinter.UnitToX(options.MarginLeft()), pPrinter.UnitToY(options.MarginTop())),
                 QPoint(pPrinter.PageWidth() - pPrinter.UnitToX(options.MarginRight()) - 1,
                        pPrinter.PageHeight() - pPrinter.UnitToY(options.MarginBottom()) - 1));
}

// The box of everything recorded page pPage (from 0) draws outside pInside (in page
// pixels); empty when it draws nothing there.
inline QRect InkOutside(const TPreviewPrinter &pPrinter, int pPage, const QRect &pInside)
{
    QImage page(pPrinter.PageWidth(), pPrinter.PageHeight(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.drawPicture(0, 0, *pPrinter.GetMetaFile(pPage));
    }
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (!pInside.contains(x, y) && qGray(page.pixel(x, y)) <= 250)
                ink |= QRect(x, y, 1, 1);
    return ink;
}
