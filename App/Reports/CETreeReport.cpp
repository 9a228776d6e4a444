/*
 * Flattens the view's tree into rows in depth-first order and prints them one under another, with
 * connecting lines worked out from the rows' levels alone. The constructor gathers the rows and
 * the sizes in screen pixels. LayOut then measures the one factor that takes these to the page,
 * prints the title and summary, and places the nodes, starting a page when a row would run past
 * the footer. The print position moves on whether or not a pass draws, so both kinds of pass break
 * pages alike.
 */
#include "App/Reports/CETreeReport.h"

#include "Lib/Printer/PrevPrinter.h"
#include "Lib/Printer/PrintColumns.h"
#include "Platform/ImageList.h"
#include "Platform/KovError.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest pixel: 24 at a scale of 2.52 is 60.48 and gives 60.
int Scaled(int pValue, double pScale)
{
    return int(std::lround(pValue * pScale));
}

} // namespace

TCETreeReport::TCETreeReport(TPreviewPrinter *pPrinter, TPrintColumns *pColumns, tBrelmFile *pSite,
                             const QTreeView *pView, const TImageList *pImages, tImageIndexOf pImageIndexOf)
    : TBrelmReport(pPrinter, pColumns, pSite), fView(pView), fImages(pImages), fImageIndexOf(std::move(pImageIndexOf))
{
    // The rows hold plain model indexes, so the model must keep its structure until the report is
    // printed. Without a view or model the list stays empty.
    if (fView && fView->model())
        CollectRows(fView->rootIndex(), 0);
    // The image list's size goes before the view's icon size. A view with no icon size set returns
    // an invalid one, and the style's small icon size takes its place.
    QSize image = fImages ? QSize(fImages->Width(), fImages->Height()) : fView ? fView->iconSize() : QSize();
    if (!image.isValid()) {
        const int side = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
        image = QSize(side, side);
    }
    fImageWidth = image.width();
    fImageHeight = image.height();
    fIndent = fView ? fView->indentation() : fImageWidth;
    // With images 16 high a row is 24, which leaves 8 below the image for the line down to the
    // children.
    fRowHeight = fImageHeight * 3 / 2;
    fTextIndent = fIndent + fImageWidth;
}

// A parent is stored before its children and they before its next sibling; MoreChildrenAtLevel and
// the joining lines depend on this order.
void TCETreeReport::CollectRows(const QModelIndex &pParent, int pLevel)
{
    const QAbstractItemModel *model = fView->model();
    for (int row = 0; row < model->rowCount(pParent); ++row) {
        const QModelIndex index = model->index(row, 0, pParent);
        fRows.push_back({index, pLevel});
        CollectRows(index, pLevel + 1);
    }
}

void TCETreeReport::CheckPrintable() const
{
    // This must pass before Measure, which uses the view unchecked: rows exist only if there was a
    // view with a model.
    if (fRows.empty())
        throw EKovError(Translate(QStringLiteral("Nothing to print")));
}

int TCETreeReport::PrintFindCETreeLogicalWidth() const
{
    const QFontMetrics metrics(fView->font());
    int width = 0;
    // With an indent of 20 and images 16 wide, a text of 100 at level 2 needs 100 + 40 + 36 = 176.
    for (const tRow &row : fRows)
        width = std::max(width, metrics.horizontalAdvance(row.Index.data().toString()) + row.Level * fIndent +
                                    fTextIndent);
    return width;
}

bool TCETreeReport::MoreChildrenAtLevel(int pLevel, int pIndex) const
{
    // For levels 0, 1, 2, 1, 0, a search for level 1 from index 1 skips the deeper row and finds
    // index 3; from index 3 it meets level 0 first and fails.
    for (size_t i = size_t(pIndex) + 1; i < fRows.size(); ++i) {
        if (fRows[i].Level == pLevel)
            return true;
        if (fRows[i].Level < pLevel)
            return false;
    }
    return false;
}

void TCETreeReport::Measure()
{
    TVuskMetaFileCanvas *canvas = Printer()->Canvas();
    const QFont saved = canvas->Font();
    canvas->SetFont(fView->font());
    const double fontRatio =
        double(canvas->TextHeight(QStringLiteral("XX"))) / std::max(1, QFontMetrics(fView->font()).height());
    canvas->SetFont(saved);
    // With 4800 across the page, a widest row of 1200 and a font ratio of 6, the scale is 4 and a
    // 10 point font becomes 10 * 4 / 6, about 6.7 points.
    const double pageRatio = double(Printer()->ReportArea().width()) / std::max(1, PrintFindCETreeLogicalWidth());
    // A tree wider than the page is drawn smaller, text included, rather than cut off.
    fScale = std::min(pageRatio, fontRatio);
    fFont = fView->font();
    // Qt gives a point size of -1 for a font set in pixels. Such a size does not grow with the
    // printer's resolution, so it takes the whole scale, while a point size takes only the
    // reduction below the font ratio.
    if (fFont.pointSizeF() <= 0)
        fFont.setPixelSize(std::max(1, Scaled(fFont.pixelSize(), fScale)));
    else if (fScale < fontRatio)
        fFont.setPointSizeF(fFont.pointSizeF() * fScale / fontRatio);
}

void TCETreeReport::LayOut()
{
    Measure();
    PrintTitleAndSummary();
    SetColumns(1);
    NewTreePage();
    for (int i = 0; i < int(fRows.size()); ++i) {
        if (Columns()->PrintPos() + Scaled(fRowHeight, fScale) > Columns()->FooterTop())
            NewTreePage();
        PrintNode(i);
    }
}

QPixmap TCETreeReport::NodeImage(const QModelIndex &pNode) const
{
    if (fImages) {
        // An image list without an index function gives no images; the view's decoration is not
        // used instead.
        const int index = fImageIndexOf ? fImageIndexOf(pNode) : -1;
        return index >= 0 && index < fImages->Count() ? fImages->Image(index) : QPixmap();
    }
    const QVariant decoration = pNode.data(Qt::DecorationRole);
    const QIcon icon = decoration.typeId() == QMetaType::QPixmap ? QIcon(decoration.value<QPixmap>())
                                                                 : decoration.value<QIcon>();
    return icon.isNull() ? QPixmap() : icon.pixmap(QSize(fImageWidth, fImageHeight));
}

void TCETreeReport::NewTreePage()
{
    Columns()->PrintFooter();
    Columns()->PrintHeader(Translate(QStringLiteral("Cause and Effects Tree")));
}

void TCETreeReport::PrintNode(int pIndex)
{
    TPrintColumns *columns = Columns();
    const int rowHeight = Scaled(fRowHeight, fScale);
    const int y = columns->PrintPos();
    if (Drawing()) {
        const tRow &row = fRows[size_t(pIndex)];
        TVuskMetaFileCanvas *canvas = Printer()->Canvas();
        QPainter *painter = canvas->Painter();
        const int pen = std::max(1, int(std::lround(fScale)));
        const int imageWidth = Scaled(fImageWidth, fScale);
        const int imageHeight = Scaled(fImageHeight, fScale);
        const int indent = Scaled(fIndent, fScale);
        const int left = Printer()->ReportArea().left();
        // The x of the vertical line under the image of a node at level pLevel.
        const auto lineX = [&](int pLevel) { return left + pLevel * indent + imageWidth / 2 - pen / 2; };
        painter->save();
        painter->setPen(QPen(Qt::black, pen));
        // Lines of higher ancestors pass through this row only while they have siblings to come: a
        // node at level 3 tests levels 1 and 2 for columns 0 and 1.
        for (int j = 0; j <= row.Level - 2; ++j)
            if (MoreChildrenAtLevel(j + 1, pIndex))
                painter->drawLine(lineX(j), y, lineX(j), y + rowHeight);
        if (row.Level > 0) {
            const int x = lineX(row.Level - 1);
            const bool more = MoreChildrenAtLevel(row.Level, pIndex);
            // A last child's line stops at the middle of its image, forming a corner; otherwise it
            // runs the full row to meet the next row's line.
            painter->drawLine(x, y, x, more ? y + rowHeight : y + imageHeight / 2);
            painter->drawLine(x, y + imageHeight / 2, x + indent - imageHeight / 2, y + imageHeight / 2);
        }
        const int imageLeft = left + row.Level * indent;
        const QPixmap image = NodeImage(row.Index);
        if (!image.isNull()) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawPixmap(QRect(imageLeft, y, imageWidth, imageHeight), image);
        }
        if (fView->model()->hasChildren(row.Index))
            painter->drawLine(imageLeft + (imageWidth - pen) / 2, y + imageHeight, imageLeft + (imageWidth - pen) / 2,
                              y + rowHeight);
        painter->restore();
        // The text also without an image: a node whose image is missing is still named.
        const QFont saved = canvas->Font();
        canvas->SetFont(fFont);
        const QString text = row.Index.data().toString();
        canvas->TextOut(imageLeft + Scaled(fTextIndent, fScale), y + (imageHeight - canvas->TextHeight(text)) / 2,
                        text);
        canvas->SetFont(saved);
    }
    // This stays outside the drawing block, so that a pass that draws nothing still advances by
    // the same height and reaches the same page breaks.
    columns->SetPrintPos(y + rowHeight);
}
