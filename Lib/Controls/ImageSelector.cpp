/*
 * Shows the entries of an image list as a grid of icons and works in two modes that share the grid
 * and its handlers. In select mode a click on a filled cell stores its entry and closes the
 * window, and Execute turns the entry into a file name. In edit mode a press marks an entry in
 * fSelIndex; releasing over another cell moves it there, and the pop-up menu inserts or deletes
 * around it. After an insertion or deletion the icons are rebuilt before the grid is sized and
 * repainted. The list is held weakly, so each operation fetches it anew and checks for null.
 */
#include "Lib/Controls/ImageSelector.h"

#include "Lib/Controls/FileDialog.h"
#include "Lib/Controls/KovImageList.h"
#include "Platform/DrawGrid.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ImageList.h"
#include "Platform/KovError.h"
#include "Platform/ModalExec.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The images of the user image list are this size; the cells take it.
constexpr int ImageSize = 32;
// RefreshGrid and ShowEntry divide by this constant while CellEntry multiplies by the grid's own
// column count, so the two must stay equal.
constexpr int Columns = 8;
} // namespace

TFormImageSelector::TFormImageSelector(QWidget *pParent)
    : QDialog(pParent),
      fGrid(new TDrawGrid(this)),
      fButton(new QPushButton(this)),
      fImages(new TImageList(ImageSize, ImageSize, this)),
      fPopupMenu(new QMenu(this)),
      fPictureDialog(std::make_unique<TKovFileDialog>(false, this))
{
    setWindowTitle(QStringLiteral("Image Selector"));
    fGrid->setObjectName(QStringLiteral("GridImages"));
    fGrid->SetFixedRows(0);
    fGrid->SetFixedCols(0);
    fGrid->SetColCount(Columns);
    fGrid->SetRowCount(1);
    fGrid->SetDefaultColWidth(ImageSize);
    fGrid->SetDefaultRowHeight(ImageSize);
    fGrid->SetOnDrawCell([this](TObject *, int ACol, int ARow, const QRect &ARect, TGridDrawState) {
        DrawCell(ACol, ARow, ARect);
    });
    fGrid->SetOnSelectCell([this](TObject *, int ACol, int ARow, bool &CanSelect) {
        ExceptionBoundary::Guarded([&] { SelectCell(ACol, ARow, CanSelect); });
    });
    // A scroll area gets its mouse events on the viewport, so the filter has to sit there and not
    // on the grid itself.
    fGrid->viewport()->installEventFilter(this);
    fGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pAt) { fPopupMenu->popup(fGrid->mapToGlobal(pAt)); });

    fPictureDialog->SetFilter(QStringLiteral("Bitmaps (*.bmp)|*.bmp"));
    fPictureDialog->SetDefaultExt(QStringLiteral("bmp"));
    auto guarded = [](auto pWork) { return [pWork] { ExceptionBoundary::Guarded(pWork); }; };
    // The menu actions read fSelIndex when they are triggered, so they work on the cell pressed
    // last.
    fPopupMenu->addAction(QStringLiteral("Insert &Before"), this, guarded([this] { InsertImage(fSelIndex); }));
    fPopupMenu->addAction(QStringLiteral("Insert &After"), this, guarded([this] { InsertImage(fSelIndex + 1); }));
    fPopupMenu->addAction(QStringLiteral("&Delete"), this, guarded([this] { DeleteImage(); }));
    fPopupMenu->addAction(QStringLiteral("Append"), this, guarded([this] { InsertImage(-1); }));

    connect(fButton, &QPushButton::clicked, this, [this] {
        if (fEditMode)
            accept();
        else
            reject();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fGrid);
    layout->addWidget(fButton, 0, Qt::AlignRight);
    SetEditMode(false);
}

TFormImageSelector::~TFormImageSelector() = default;

int TFormImageSelector::CellEntry(int pCol, int pRow) const
{
    return pRow * fGrid->ColCount() + pCol;
}

void TFormImageSelector::SetImageList(tKovFileImageList *pImageList)
{
    fImageList = TWeakRef<tKovFileImageList>(pImageList);
    if (pImageList)
        pImageList->SetImageList(fImages);
    RefreshGrid();
}

void TFormImageSelector::SetImageIndex(int pIndex)
{
    fImageIndex = pIndex;
    ShowEntry(pIndex);
}

void TFormImageSelector::SetEditMode(bool pEditMode)
{
    fEditMode = pEditMode;
    fButton->setText(pEditMode ? QStringLiteral("OK") : QStringLiteral("Cancel"));
}

void TFormImageSelector::RefreshGrid()
{
    const tKovFileImageList *list = ImageList();
    const int count = list ? list->ItemCount() : 0;
    // Rounds up to whole rows: 17 entries give (17 + 7) / 8 = 3 rows. An empty or missing list
    // still keeps one row.
    fGrid->SetRowCount(std::max(1, (count + Columns - 1) / Columns));
    fGrid->InvalidateGrid();
}

void TFormImageSelector::ShowEntry(int pEntry)
{
    if (pEntry < 0)
        return;
    // Moving the current cell asks SelectCell, which must not take it for a pick.
    fPositioning = true;
    // Inverse of CellEntry: entry 10 lies in column 2 of row 1.
    fGrid->SetCurrent(pEntry % Columns, pEntry / Columns);
    fPositioning = false;
}

bool TFormImageSelector::Execute(QString &pFileName)
{
    tKovFileImageList *list = ImageList();
    if (!list)
        throw EKovError(QStringLiteral("No images allocated"));
    SetEditMode(false);
    // The icons and rows must be up to date before ShowEntry makes the file's cell current.
    list->BuildImageList();
    RefreshGrid();
    fImageIndex = list->FileToIndex(pFileName);
    ShowEntry(fImageIndex);
    // On Cancel the caller's pFileName stays untouched.
    if (ModalExec::Exec(this) != QDialog::Accepted)
        return false;
    pFileName = list->IndexToFile(fImageIndex);
    return true;
}

void TFormImageSelector::Edit()
{
    SetEditMode(true);
    fImageIndex = -1;
    RefreshGrid();
    ModalExec::Exec(this);
}

void TFormImageSelector::DrawCell(int ACol, int ARow, const QRect &ARect)
{
    QPainter *canvas = fGrid->Canvas();
    if (!canvas)
        return;
    canvas->fillRect(ARect, Qt::white);
    const tKovFileImageList *list = ImageList();
    const tKovFileImage *image = list ? list->GetImage(CellEntry(ACol, ARow)) : nullptr;
    // An entry without an icon shows as a blank white cell.
    if (image && image->IconIndex() >= 0)
        fImages->Draw(*canvas, ARect.left(), ARect.top(), image->IconIndex());
}

void TFormImageSelector::SelectCell(int ACol, int ARow, bool &CanSelect)
{
    const int entry = CellEntry(ACol, ARow);
    // Recorded in both modes and also while ShowEntry positions the grid, so fSelIndex follows the
    // current cell.
    fSelIndex = entry;
    if (fEditMode || fPositioning)
        return;
    const tKovFileImageList *list = ImageList();
    const tKovFileImage *image = list ? list->GetImage(entry) : nullptr;
    if (!image || image->IconIndex() < 0) {
        // An empty cell, or one whose picture has no icon, can't be picked: the move is refused
        // and the window stays open.
        CanSelect = false;
        return;
    }
    fImageIndex = entry;
    accept();
}

bool TFormImageSelector::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == fGrid->viewport()) {
        const QEvent::Type type = pEvent->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
            const QPoint at = static_cast<QMouseEvent *>(pEvent)->position().toPoint();
            int col = -1, row = -1;
            fGrid->MouseToCell(at.x(), at.y(), col, row);
            if (type == QEvent::MouseButtonPress) {
                // Any mouse button counts, so the right click that opens the menu also marks its
                // cell. A press outside the cells keeps the earlier mark.
                if (col >= 0 && row >= 0)
                    fSelIndex = CellEntry(col, row);
            } else {
                ExceptionBoundary::Guarded([&] { MouseReleased(at); });
            }
        }
    }
    // The event is only watched here; the grid still handles it as usual.
    return QDialog::eventFilter(pWatched, pEvent);
}

void TFormImageSelector::MouseReleased(const QPoint &pAt)
{
    tKovFileImageList *list = ImageList();
    if (!fEditMode || !list || fSelIndex < 0 || fSelIndex >= list->ItemCount())
        return;
    int col = -1, row = -1;
    fGrid->MouseToCell(pAt.x(), pAt.y(), col, row);
    if (col < 0 || row < 0)
        return;
    // A drop on the blank cells after the last entry moves to the end: with 5 entries, cell 7
    // becomes target 4.
    const int target = std::min(CellEntry(col, row), list->ItemCount() - 1);
    if (target == fSelIndex)
        return;
    list->MoveChild(fSelIndex, target);
    fSelIndex = target;
    fGrid->InvalidateGrid();
}

void TFormImageSelector::InsertImage(int pAt)
{
    tKovFileImageList *list = ImageList();
    // "Insert After" with no marked cell arrives as -1 + 1 = 0, a valid position, so fSelIndex has
    // to be tested as well as pAt.
    if (!list || (pAt >= 0 && fSelIndex < 0))
        return;
    if (!fPictureDialog->Execute())
        return;
    tKovBaseProperty *made = nullptr;
    // Inserting after the last of 5 entries gives pAt 5, which is past the end and therefore
    // becomes an append.
    if (pAt < 0 || pAt >= list->ItemCount()) {
        made = list->AddNewChild();
    } else {
        list->InsertNewChild(pAt);
        made = list->GetItem(pAt);
    }
    if (auto *image = dynamic_cast<tKovFileImage *>(made))
        image->FileName()->SetValue(fPictureDialog->FileName());
    // Must follow the setting of the file name, so that the new entry's picture is among the
    // rebuilt icons.
    list->BuildImageList();
    RefreshGrid();
}

void TFormImageSelector::DeleteImage()
{
    tKovFileImageList *list = ImageList();
    if (!list || fSelIndex < 0 || fSelIndex >= list->ItemCount())
        return;
    list->Delete(fSelIndex);
    // The index now belongs to the following entry or to none, so the mark is dropped before the
    // grid is refreshed.
    fSelIndex = -1;
    list->BuildImageList();
    RefreshGrid();
}
