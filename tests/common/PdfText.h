#pragma once
// What a printed PDF holds, read back with poppler's tools (pdfinfo, pdftotext, pdftoppm).
#include <QImage>
#include <QPointF>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace PdfText {

// The tool's standard output; a failing or missing tool fails the test.
inline QString RunTool(const QString &pProgram, const QStringList &pArguments)
{
    QProcess process;
    process.start(pProgram, pArguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        ADD_FAILURE() << pProgram.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int PageCount(const QString &pPath)
{
    for (const QString &line : RunTool(QStringLiteral("pdfinfo"), {pPath}).split('\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// The text of page pPage (from 1), laid out as on the page.
inline QString PageText(const QString &pPath, int pPage)
{
    return RunTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), QString::number(pPage), QStringLiteral("-l"), QString::number(pPage),
                    QStringLiteral("-layout"), pPath, QStringLiteral("-")})
        .replace(QChar(0xFB00), QStringLiteral("ff")) // the ligatures a font may print
        .replace(QChar(0xFB01), QStringLiteral("fi"))
        .replace(QChar(0xFB02), QStringLiteral("fl"))
        .trimmed();
}

// The words of the document (of page pPage from 1, when given) with their boxes, one per
// line as pdftotext -bbox gives them.
inline QStringList WordBoxes(const QString &pPath, int pPage = 0)
{
    QStringList arguments{QStringLiteral("-bbox")};
    if (pPage > 0)
        arguments << QStringLiteral("-f") << QString::number(pPage) << QStringLiteral("-l") << QString::number(pPage);
    arguments << pPath << QStringLiteral("-");
    const QString html = RunTool(QStringLiteral("pdftotext"), arguments);
    QStringList words;
    for (const QString &line : html.split('\n'))
        if (line.trimmed().startsWith(QLatin1String("<word")))
            words.append(line);
    return words;
}

// An attribute ("xMin", "yMin", ...) of a word's box line.
inline double BoxAttribute(const QString &pWordLine, const char *pName)
{
    const QString key = QString::fromLatin1(pName) + QStringLiteral("=\"");
    const qsizetype at = pWordLine.indexOf(key) + key.size();
    return pWordLine.mid(at, pWordLine.indexOf(QLatin1Char('"'), at) - at).toDouble();
}

// Left and top of the first such word in points.
inline QPointF WordPosition(const QString &pPath, const QString &pWord)
{
    for (const QString &line : WordBoxes(pPath))
        if (line.contains(QLatin1Char('>') + pWord + QLatin1Char('<')))
            return QPointF(BoxAttribute(line, "xMin"), BoxAttribute(line, "yMin"));
    ADD_FAILURE() << "word not in PDF: " << pWord.toStdString();
    return {};
}

// Page pPage (from 1) of the PDF drawn at pDpi.
inline QImage PageImage(const QString &pPath, int pPage, int pDpi)
{
    const QString stem = pPath + QStringLiteral(".page");
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(pDpi), QStringLiteral("-f"),
                                         QString::number(pPage), QStringLiteral("-l"), QString::number(pPage),
                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), pPath, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The box of everything printed on pPage (from 1) outside pInside (in points), drawn at
// pDpi; empty when the page prints nothing there.
inline QRectF InkOutside(const QString &pPath, int pPage, const QRectF &pInside, int pDpi = 72)
{
    const QImage page = PageImage(pPath, pPage, pDpi);
    EXPECT_FALSE(page.isNull()) << "page " << pPage;
    const double toPoints = 72.0 / pDpi;
    QRectF ink;
    for (int y = 0; y < page.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(line[x]) > 250)
                continue;
            const QRectF pixel(x * toPoints, y * toPoints, toPoints, toPoints);
            // A pixel the inside's edge runs through belongs to it.
            if (!pInside.intersects(pixel))
                ink |= pixel;
        }
    }
    return ink;
}

// Every page of the PDF prints nothing outside pInside (in points).
inline void ExpectNoInkOutside(const QString &pPath, const QRectF &pInside)
{
    const int count = PageCount(pPath);
    ASSERT_GT(count, 0);
    for (int page = 1; page <= count; ++page) {
        const QRectF ink = InkOutside(pPath, page, pInside);
        EXPECT_TRUE(ink.isEmpty()) << "page " << page << " prints from (" << ink.left() << ", " << ink.top()
                                   << ") to (" << ink.right() << ", " << ink.bottom() << ") pt outside ("
                                   << pInside.left() << ", " << pInside.top() << ") to (" << pInside.right() << ", "
                                   << pInside.bottom() << ")";
    }
}

// The index of the first page of a report's own after its title page and its summary,
// which goes on over pages headed "Summary" when it is long.
inline int FirstPageAfterSummary(const QStringList &pPages)
{
    int first = 1;
    while (first < pPages.size() && pPages[first].startsWith(QStringLiteral("Summary")))
        ++first;
    return first;
}

} // namespace PdfText
