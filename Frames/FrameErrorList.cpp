/*
 * Shows the entries of an error list in a two-column grid, a severity picture and a text, and lets
 * the user step through them, open them or remove them. Entry i of the list stands in grid row i +
 * 1, below the title row. Mouse clicks, shortcuts and the popup menu all work on fCurrentRow,
 * while fHighlighted is the row drawn in bold; both are row numbers, checked against the grid
 * before an entry is fetched. The list is referenced weakly and not owned, and going to an entry
 * is left to the double-click handler.
 */
#include "Frames/FrameErrorList.h"

#include "Frames/FrameImages.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ImageList.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int cStatusCol = 0;
constexpr int cTextCol = 1;
// The text column starts at this width; Fill then sets it to the widest entry, but not below
// cMinTextWidth.
constexpr int cDesignTextWidth = 600;
constexpr int cMinTextWidth = 60;

} // namespace

TFrameErrorList::TFrameErrorList(QWidget *pParent)
    : QFrame(pParent),
      fGrid(new TKovGeneralGrid(this)),
      fImageListStatus(new TImageList(FrameImages::SmallSize(), FrameImages::SmallSize(), this)),
      fEditorStatus(new TKovGridEditor(this)),
      fEditorErrorText(new TKovGridEditor(this)),
      fPopupMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("FrameErrorList"));
    fGrid->setObjectName(QStringLiteral("KovGeneralGridErrors"));
    fEditorStatus->setObjectName(QStringLiteral("tKovGridEditorStatus"));
    fEditorErrorText->setObjectName(QStringLiteral("tKovGridEditorErrorText"));
    fPopupMenu->setObjectName(QStringLiteral("PopupMenu"));

    // The order has to agree with the numbers of tErrorSeverity: Fill writes a severity's number
    // into the status cell, and that column's editor takes its pictures from this list.
    for (tErrorSeverity severity : {es_Default, es_Error, es_Warning, es_Hint})
        fImageListStatus->Add(FrameImages::Severity(severity, fImageListStatus->Width()));

    QFont normal(QStringLiteral("Tahoma"));
    normal.setPointSize(8);
    QFont bold = normal;
    bold.setBold(true);
    fGrid->setFont(normal);
    fGrid->SetNormalFont(normal);
    // The grid's error look serves here as the highlight: MarkRow sets the error flag on the one
    // row to be shown in bold.
    fGrid->SetErrorFont(bold);
    // The mark is bold only; the text keeps its colour.
    fGrid->SetErrorColor(palette().text().color());
    fGrid->SetColCount(2);
    fGrid->SetFixedCols(0);
    fGrid->SetFixedRows(1);
    // Row 0 holds the titles, so a row count of 1 means an empty list.
    fGrid->SetRowCount(1);
    fGrid->SetGridLineWidth(0);
    // Rows fit the taller of picture and bold text: 16 and 13 pixels give 16.
    fGrid->SetDefaultRowHeight(std::max(fImageListStatus->Height(), QFontMetrics(bold).height()));
    fGrid->SetColWidths(cStatusCol, fImageListStatus->Width());
    fGrid->SetColWidths(cTextCol, cDesignTextWidth);

    fEditorStatus->SetKovGrid(fGrid);
    fEditorStatus->SetColumn(cStatusCol);
    fEditorStatus->SetImages(fImageListStatus);
    fEditorStatus->SetStyle(esImageList);
    fEditorStatus->SetColWidth(fImageListStatus->Width());
    fEditorStatus->SetParentColWidth(false);
    fEditorErrorText->SetKovGrid(fGrid);
    fEditorErrorText->SetColumn(cTextCol);
    fEditorErrorText->SetTitles({QStringLiteral("Error/Warning Description")});
    fEditorErrorText->SetColWidth(cDesignTextWidth);
    fEditorErrorText->SetParentColWidth(false);

    // Makes one menu command that calls a member function, with an optional shortcut.
    auto addCommand = [this](const char *pName, const QString &pText, const QKeySequence &pKey,
                             void (TFrameErrorList::*pCommand)()) {
        QAction *action = fPopupMenu->addAction(pText);
        action->setObjectName(QLatin1String(pName));
        if (!pKey.isEmpty()) {
            action->setShortcut(pKey);
            // The key works while the frame or one of its children has the focus. That is judged
            // by the widget the action belongs to, so it must be added to the frame as well as to
            // the menu.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
        connect(action, &QAction::triggered, this,
                [this, pCommand] { ExceptionBoundary::Guarded([&] { (this->*pCommand)(); }); });
        return action;
    };
    fPrev = addCommand("Prev1", QStringLiteral("Prev"), QKeySequence(Qt::ALT | Qt::Key_P), &TFrameErrorList::Prev);
    fNext = addCommand("Next1", QStringLiteral("Next"), QKeySequence(Qt::ALT | Qt::Key_N), &TFrameErrorList::Next);
    fGoTo = addCommand("Goto1", QStringLiteral("Go to"), QKeySequence(), &TFrameErrorList::GoTo);
    fRemove = addCommand("Remove1", QStringLiteral("Remove"), QKeySequence(Qt::ALT | Qt::Key_X),
                         &TFrameErrorList::Remove);
    fPopupMenu->addSeparator();
    fClose = addCommand("Close1", QStringLiteral("Close"), QKeySequence(), &TFrameErrorList::Close);
    connect(fPopupMenu, &QMenu::aboutToShow, this, &TFrameErrorList::UpdateMenu);
    fGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pAt) { fPopupMenu->popup(fGrid->mapToGlobal(pAt)); });
    // In a scroll area the mouse events go to the viewport, not to the grid itself.
    fGrid->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fGrid);
    UpdateMenu();
}

TFrameErrorList::~TFrameErrorList()
{
    // The grid is a child and is destroyed only after this body, so the filter comes off before
    // the frame is half gone.
    fGrid->viewport()->removeEventFilter(this);
}

namespace {

// Entries in view at the frame's natural height, and at least.
constexpr int cRowsShown = 6;
constexpr int cRowsAtLeast = 4;

} // namespace

// Adds the title row, the entries, the frame's two edges and room for a horizontal scroll bar.
// With a title of 20, rows of 16, an edge of 1 and a bar of 14 pixels, six rows need 20 + 96 + 16
// = 132.
int TFrameErrorList::HeightForRows(int pRows) const
{
    const int chrome = 2 * fGrid->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return fGrid->RowHeights(0) + pRows * fGrid->DefaultRowHeight() + chrome;
}

QSize TFrameErrorList::sizeHint() const
{
    return {QFrame::sizeHint().width(), HeightForRows(cRowsShown)};
}

QSize TFrameErrorList::minimumSizeHint() const
{
    return {QFrame::minimumSizeHint().width(), HeightForRows(cRowsAtLeast)};
}

QString TFrameErrorList::Translate(const QString &s) const
{
    const tErrorList *list = ErrorList();
    return list ? list->Translate(s) : s;
}

// Three entries give a row count of 4 and data rows 1 to 3. With an empty list LastDataRow() is 0
// and no row passes.
bool TFrameErrorList::IsDataRow(int pRow) const
{
    return pRow >= 1 && pRow <= LastDataRow();
}

int TFrameErrorList::LastDataRow() const
{
    return fGrid->RowCount() - 1;
}

// Gives nullptr for the title row, for rows outside the grid and for a cell that carries no
// tError.
tError *TFrameErrorList::EntryOfRow(int pRow) const
{
    if (!IsDataRow(pRow))
        return nullptr;
    return dynamic_cast<tError *>(fGrid->CellObject(cTextCol, pRow));
}

// A missing or empty list hides the frame, any other shows it through Fill. fCurrentRow and
// fHighlighted keep their numbers.
void TFrameErrorList::SetErrorList(tErrorList *pList)
{
    fErrorList = TWeakRef<tErrorList>(pList);
    if (!pList || pList->Count() == 0) {
        Empty();
        hide();
    } else {
        Fill();
    }
    UpdateMenu();
}

void TFrameErrorList::SetOnErrorDblClick(tErrorDblClick p)
{
    fOnErrorDblClick = std::move(p);
    // "Go to" is available only with a handler, so the menu follows the change.
    UpdateMenu();
}

void TFrameErrorList::Empty()
{
    fGrid->ClearCells();
    fGrid->SetRowCount(1);
}

// Needs a list: both callers have checked for one. Builds all rows anew.
void TFrameErrorList::Fill()
{
    const tErrorList *list = ErrorList();
    show();
    fGrid->ClearCells();
    fGrid->SetRowCount(list->Count() + 1);
    const QFontMetrics bold(fGrid->ErrorFont());
    int width = cMinTextWidth;
    for (int i = 0; i < list->Count(); ++i) {
        tError *entry = list->GetError(i);
        const QString text = entry->DetailedErrorText();
        fGrid->SetCell(cStatusCol, i + 1, QString::number(int(entry->Severity())));
        fGrid->SetCell(cTextCol, i + 1, text);
        fGrid->SetCellObject(cTextCol, i + 1, entry);
        // Measured in bold, so a text still fits when its row is highlighted; the extra W leaves a
        // margin.
        width = std::max(width, bold.horizontalAdvance(text + QLatin1Char('W')));
    }
    fGrid->SetColWidths(cTextCol, width);
    fEditorErrorText->SetColWidth(width);
    // The cells were made afresh: the mark goes back onto its row.
    if (IsDataRow(fHighlighted))
        MarkRow(fHighlighted, true);
}

void TFrameErrorList::MarkRow(int pRow, bool pMarked)
{
    fGrid->SetError(cTextCol, pRow, pMarked);
}

// Moves the mark: from 2 to 5, row 2 loses it and row 5 gets it. A row that holds no entry, such
// as 0, just leaves nothing marked. The same row again does nothing, which is why Fill has to
// restore the mark itself.
void TFrameErrorList::SetHighlighted(int pRow)
{
    if (pRow == fHighlighted)
        return;
    if (IsDataRow(fHighlighted))
        MarkRow(fHighlighted, false);
    fHighlighted = pRow;
    if (IsDataRow(pRow)) {
        MarkRow(pRow, true);
        fGrid->SetRowVisible(pRow, true);
    }
}

bool TFrameErrorList::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if ((pEvent->type() == QEvent::MouseButtonPress || pEvent->type() == QEvent::MouseButtonDblClick)
        && pWatched == fGrid->viewport()) {
        auto *mouse = static_cast<QMouseEvent *>(pEvent);
        // Just the left button picks a row, so a right click opens the menu for the row picked
        // before.
        if (mouse->button() == Qt::LeftButton)
            ExceptionBoundary::Guarded([&] {
                MouseOnGrid(mouse->position().toPoint(), pEvent->type() == QEvent::MouseButtonDblClick);
            });
    }
    // The event is not consumed, so the grid still handles the click itself.
    return QFrame::eventFilter(pWatched, pEvent);
}

void TFrameErrorList::MouseOnGrid(const QPoint &pAt, bool pDouble)
{
    if (!fOnErrorDblClick || !ErrorList())
        return;
    int col = -1;
    int row = -1;
    fGrid->MouseToCell(pAt.x(), pAt.y(), col, row);
    // Set even for a click off the entries: on the title row it becomes 0, which disables Prev,
    // Next and Remove, while the highlight stays where it was.
    fCurrentRow = row;
    if (IsDataRow(row)) {
        SetHighlighted(row);
        if (pDouble)
            if (tError *entry = EntryOfRow(row))
                fOnErrorDblClick(this, entry);
    }
    UpdateMenu();
}

// Stops at row 1, and then still goes to that entry. Remove relies on this method when the last
// row has been deleted.
void TFrameErrorList::Prev()
{
    if (fCurrentRow > 1)
        --fCurrentRow;
    SetHighlighted(fCurrentRow);
    UpdateMenu();
    GoTo();
}

void TFrameErrorList::Next()
{
    // Steps while there is a row below; on the last row it stays there.
    if (fCurrentRow < LastDataRow())
        ++fCurrentRow;
    SetHighlighted(fCurrentRow);
    UpdateMenu();
    GoTo();
}

void TFrameErrorList::GoTo()
{
    if (!fOnErrorDblClick || !IsDataRow(fCurrentRow))
        return;
    if (tError *entry = EntryOfRow(fCurrentRow))
        fOnErrorDblClick(this, entry);
}

void TFrameErrorList::Remove()
{
    tErrorList *list = ErrorList();
    if (!list || !IsDataRow(fCurrentRow))
        return;
    tError *entry = EntryOfRow(fCurrentRow);
    // The entry is found by its pointer, not by its row number, so the right one goes even if the
    // list has changed since the grid was filled. It is not used again after Delete.
    for (int i = 0; entry && i < list->Count(); ++i)
        if (list->GetError(i) == entry) {
            list->Delete(i);
            break;
        }
    if (list->Count() == 0) {
        // Nothing is left to show, whatever the close handler does with the frame.
        fHighlighted = 0;
        Empty();
        UpdateMenu();
        Close();
        return;
    }
    Fill();
    UpdateMenu();
    // Removing row 2 of 3 moves the next entry up into row 2, which is then opened. Removing row 3
    // of 3 leaves fCurrentRow beyond the last row 2, so Prev steps back to 2 and opens that.
    if (fCurrentRow <= LastDataRow())
        GoTo();
    else
        Prev();
}

// With no close handler the frame lets go of the list, which empties and hides it.
void TFrameErrorList::Close()
{
    if (fOnClose)
        fOnClose(this);
    else
        SetErrorList(nullptr);
}

// With three entries, row 1 allows Next but not Prev, and row 3 the reverse. A disabled action
// ignores its shortcut too, so this has to run after each change of row or list, not just when the
// menu opens.
void TFrameErrorList::UpdateMenu()
{
    const int row = fCurrentRow;
    fPrev->setEnabled(row >= 2 && row <= LastDataRow());
    fNext->setEnabled(row >= 1 && row < LastDataRow());
    fGoTo->setEnabled(fOnErrorDblClick && row >= 1);
    fRemove->setEnabled(IsDataRow(row));
}
