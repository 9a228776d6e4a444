#pragma once
// Preview printers set up for the tests: one without any printer (pages at screen
// resolution) and one that prints to a PDF file.
#include "Lib/Printer/PrevPrinter.h"

#include <QPrinter>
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
