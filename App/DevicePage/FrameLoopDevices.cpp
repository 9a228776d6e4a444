/*
 * Shows the devices of a loop as numbered grid cells, between a palette of device types and a
 * panel of editors. The grid turns a mouse press, move and release into a selection, a swap of two
 * devices or the placing of the palette type, then calls back so that the frame rebuilds its
 * editors. Edits go the other way: EditAll applies them to the edited items in one undo group and
 * queues a refresh. Both sides read selection and mode from the shared tLoopDevices. Tabs are
 * built before the item editors, because the current tab decides which items are edited.
 */
#include "App/DevicePage/FrameLoopDevices.h"

#include "Frames/FormReplace.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Causes/GlobalObject.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/PaletteButton.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/ExceptionBoundary.h"
#include "Site/BrelmFile.h"
#include "Site/Loops.h"
#include "Site/ReferredList.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The history of the site that holds pDevices (nullptr outside a site).
tUndoRedo *UndoRedoOf(const tLoopDevices *pDevices)
{
    const tBrelmFile *site = pDevices ? pDevices->BrelmFile() : nullptr;
    return site ? site->UndoRedo() : nullptr;
}

// The grid keeps this many columns even when the viewport is too narrow to show them.
constexpr int cMinColumns = 8;
// Rows of blank cells drawn while there are no devices or their edit mode is demNotDefined.
constexpr int cRowsWithoutCells = 17;

const QColor cSilver(192, 192, 192);
const QColor cDragStart(0, 128, 0);

// Gives nullptr without a program configuration; callers then count the picture as 0 by 0 pixels
// or leave it out.
TImageList *DeviceImages()
{
    tSkelt4PgmCfg *cfg = PgmCfg();
    return cfg ? cfg->ImageListComponentPalette() : nullptr;
}

// A differing value among the selection is shown red, bold and italic.
void MarkDiffers(QWidget *pEditor, bool pDiffers, bool pBold = false)
{
    QFont font = pEditor->font();
    font.setBold(pDiffers || pBold);
    font.setItalic(pDiffers);
    pEditor->setFont(font);
    QPalette palette = pEditor->palette();
    // The normal colour is taken from the style's palette, not the editor's own, which may still
    // hold the red of an earlier call.
    palette.setColor(QPalette::Text, pDiffers ? QColor(Qt::red) : pEditor->style()->standardPalette().color(QPalette::Text));
    pEditor->setPalette(palette);
}

// A field that is only read shows its text whole and from its start: it asks its layout for
// the room the text needs (in its font as marked).
void ShowWhole(QLineEdit *pField, const QString &pText)
{
    pField->setText(pText);
    pField->setCursorPosition(0);
    QStyleOptionFrame option;
    option.initFrom(pField);
    // initFrom does not fill in the line width, and without it the style would leave the frame out
    // of the size worked out below.
    option.lineWidth = pField->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, pField);
    const QMargins margins = pField->textMargins();
    // The line keeps two pixels clear each side of its text.
    const QSize text(pField->fontMetrics().horizontalAdvance(pText) + margins.left() + margins.right() + 4,
                     pField->fontMetrics().height());
    pField->setMinimumWidth(pField->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, pField).width());
}

} // namespace

// ---------------------------------------------------------------------------------
// TDeviceGrid

TDeviceGrid::TDeviceGrid(QWidget *pParent) : TDrawGrid(pParent)
{
    // No fixed cells and no line width, so every column and row belongs to devices, and DrawCell
    // paints the whole cell because default drawing is off.
    SetFixedCols(0);
    SetFixedRows(0);
    SetGridLineWidth(0);
    SetDefaultDrawing(false);
    // Without tracking, move events arrive only while a button is held, which is when
    // mouseMoveEvent has something to do.
    setMouseTracking(false);
}

// Holds the devices through a weak reference, so the methods fetch them again through
// LoopDevices() and test for nullptr. A press or drag begun on the former devices is dropped,
// since its cell numbers mean nothing on the new ones; -1 stands for no cell.
void TDeviceGrid::SetLoopDevices(tLoopDevices *pDevices)
{
    fDevices = TWeakRef<tLoopDevices>(pDevices);
    fPending = tRVXRange(-1, -1);
    fDragStart = fDragEnd = -1;
    fMouseIsDown = fDragging = false;
    ResizeDeviceGrid();
}

// At least 1, because the cell arithmetic divides by it.
int TDeviceGrid::Columns() const
{
    return std::max(1, ColCount());
}

// Cells are numbered from 1, row by row. With 8 columns, cell 10 gives (10 - 1) % 8 = column 1 and
// (10 - 1) / 8 = row 1. A number below 1 gives an empty rectangle.
QRect TDeviceGrid::CellRectOf(int n) const
{
    return n >= 1 ? CellRect((n - 1) % Columns(), (n - 1) / Columns()) : QRect();
}

// The reverse of CellRectOf, with 0 for a point on no cell of the loop. With 8 columns, column 1
// of row 1 gives 1 * 8 + 1 + 1 = 10. The last row can have places beyond CellCount(); these answer
// 0 too, so callers test for n < 1.
int TDeviceGrid::CellAt(const QPoint &pPoint) const
{
    int col = -1;
    int row = -1;
    MouseToCell(pPoint.x(), pPoint.y(), col, row);
    const tLoopDevices *devices = LoopDevices();
    if (col < 0 || row < 0 || !devices)
        return 0;
    const int n = row * Columns() + col + 1;
    return n <= devices->CellCount() ? n : 0;
}

// Works out cell size, columns and rows from the pictures, the font, the viewport and the number
// of cells. Each setter is called only when its value differs; the grid is repainted in any case.
void TDeviceGrid::ResizeDeviceGrid()
{
    // A cell holds a device picture above a band for its text ("9999" or a location).
    const TImageList *images = DeviceImages();
    const int imageWidth = images ? images->Width() : 0;
    const int imageHeight = images ? images->Height() : 0;
    const QFontMetrics metrics(font());
    const int width = std::max(imageWidth, metrics.horizontalAdvance(QStringLiteral("99.99")) + 4);
    const int height = imageHeight + metrics.height() + 2;
    if (DefaultColWidth() != width)
        SetDefaultColWidth(width);
    if (DefaultRowHeight() != height)
        SetDefaultRowHeight(height);
    // As many whole columns as fit, but not fewer than the minimum. With cells 40 wide and no grid
    // lines, a viewport of 500 holds 12 columns, while one of 300 would hold 7 and gets 8.
    const int columns = std::max(cMinColumns, (viewport()->width() - GridLineWidth()) / (width + GridLineWidth()));
    const tLoopDevices *devices = LoopDevices();
    const int cells = devices ? devices->CellCount() : 0;
    const bool defined = devices && devices->DeviceEditMode() != demNotDefined;
    // Division rounded up, so that a part-filled last row counts: 20 cells in 8 columns give (20 +
    // 7) / 8 = 3 rows. A defined loop without cells gets 0 rows.
    const int rows = defined ? (cells + columns - 1) / columns : cRowsWithoutCells;
    if (ColCount() != columns)
        SetColCount(columns);
    if (RowCount() != rows)
        SetRowCount(rows);
    InvalidateGrid();
}

// Uses the same column formula as ResizeDeviceGrid, so once the count fits the width the test
// fails and the resize is not repeated. The two formulas must stay alike.
void TDeviceGrid::LayoutChanged()
{
    TDrawGrid::LayoutChanged();
    // A new width may hold another number of columns.
    const int width = DefaultColWidth() + GridLineWidth();
    // The test for a positive width comes first, as it guards the division.
    if (width > 0 && ColCount() != std::max(cMinColumns, (viewport()->width() - GridLineWidth()) / width))
        ResizeDeviceGrid();
}

// Paints one cell: the device picture, then over its lower part a band with the text, whose
// colours tell the cell's state. A place beyond the last cell, or without devices, gets icon -1.
void TDeviceGrid::DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState)
{
    Q_UNUSED(AState);
    QPainter *canvas = Canvas();
    const tLoopDevices *devices = LoopDevices();
    if (!canvas)
        return;
    const int n = ARow * Columns() + ACol + 1;
    const int icon = devices && n <= devices->CellCount() ? devices->GetCellIcon(n) : -1;
    // A free address shows no device picture, only its number.
    const bool free = devices && devices->GetCellFree(n);
    canvas->save();
    // Past this point devices is not null, as both an icon of 0 or more and a free cell require
    // it; the calls below rely on that.
    if (icon < 0 && !free) {
        canvas->fillRect(ARect, Qt::white);
        canvas->restore();
        return;
    }
    const TImageList *images = DeviceImages();
    // Silver takes the place of a picture that the image list does not hold.
    if (free)
        canvas->fillRect(ARect, Qt::white);
    else if (!images || icon >= images->Count())
        canvas->fillRect(ARect, cSilver);
    else
        images->Draw(*canvas, ARect.left(), ARect.top(), icon);
    // The band starts below the picture. Without an image list it covers the whole cell.
    QRect band = ARect;
    band.setTop(ARect.top() + (images ? images->Height() : 0));
    QColor back = Qt::white;
    QColor text = Qt::black;
    // A lower end of at least 1 rules out the resting range of -1 to -1.
    const bool pending = fPending.Low() >= 1 && n <= fPending;
    // The first state that holds wins: locked, drag start, drag target, range being drawn,
    // selected. A locked cell therefore stays silver even when it is selected.
    if (devices->GetCellLocked(n)) {
        back = cSilver;
    } else if (n == fDragStart) {
        back = cDragStart;
        text = Qt::white;
    } else if (n == fDragEnd) {
        back = Qt::blue;
        text = Qt::white;
    } else if (pending) {
        // Shows in advance what the release will do: cells about to leave the selection turn
        // white, cells about to join it turn black.
        back = fRemoving ? QColor(Qt::white) : QColor(Qt::black);
        text = fRemoving ? QColor(Qt::black) : QColor(Qt::white);
    } else if (devices->Selection().Contains(n)) {
        back = Qt::black;
        text = Qt::white;
    }
    canvas->fillRect(band, back);
    canvas->setPen(text);
    canvas->drawText(band, Qt::AlignCenter, devices->GetCellText(n));
    canvas->restore();
}

// Dragging is limited to the two modes whose cells stand for whole devices, the ones EndDrag can
// translate into device indexes. Without devices the answer is false.
bool TDeviceGrid::DragsDevices() const
{
    const tLoopDevices *devices = LoopDevices();
    const tDeviceEditMode mode = devices ? devices->DeviceEditMode() : demNotDefined;
    return mode == demDevices || mode == demDeviceEntries;
}

// Starts either a drag of a device or a range of cells. The rest is done by mouseMoveEvent and
// mouseReleaseEvent, which tell the two apart by fDragging and fMouseIsDown.
void TDeviceGrid::mousePressEvent(QMouseEvent *pEvent)
{
    ExceptionBoundary::Guarded([&] {
        tLoopDevices *devices = LoopDevices();
        const int n = CellAt(pEvent->position().toPoint());
        if (!devices || n < 1)
            return;
        setFocus(Qt::MouseFocusReason);
        const Qt::KeyboardModifiers keys = pEvent->modifiers();
        // Alt as the panel's engineers know it; Shift where the window manager takes Alt.
        const bool dragKeys = keys == Qt::AltModifier || keys == Qt::ShiftModifier;
        // The modifiers are compared for equality, so Alt or Shift together with Ctrl starts a
        // range and not a drag.
        if (pEvent->button() == Qt::LeftButton && dragKeys && DragsDevices()) {
            fDragStart = n;
            fDragEnd = -1;
            fDragging = true;
            setCursor(Qt::SizeHorCursor);
            InvalidateGrid();
            return;
        }
        // The range begins as the single cell pressed; fFinish then follows the mouse.
        fPending = tRVXRange(n, n);
        // Closes the steps of the previous click before this one makes its first change.
        fClickSteps.End();
        // With Ctrl the selection stays as it is until the release, and the pressed cell decides
        // the direction: a selected one makes the whole range a removal, another one an addition.
        // Without Ctrl the old selection is cleared at once, as part of this click's undo step.
        if (keys & Qt::ControlModifier)
            fRemoving = devices->Selection().Contains(n);
        else if (devices->Selection().Count() > 0)
            fClickSteps.Change(UndoRedoOf(devices), this, [devices] { devices->SetSelection(tRVXList()); });
        fMouseIsDown = true;
        InvalidateGrid();
    });
}

// Follows the mouse for the drag or the range. Over a place without a cell nothing changes, so a
// range keeps its last finish.
void TDeviceGrid::mouseMoveEvent(QMouseEvent *pEvent)
{
    const int n = CellAt(pEvent->position().toPoint());
    if (n < 1)
        return;
    if (fDragging) {
        const tLoopDevices *devices = LoopDevices();
        // A drop target must be another cell than the start and must have a picture; otherwise it
        // is -1 and no cell is marked blue.
        const int target = devices && n != fDragStart && devices->GetCellIcon(n) >= 0 ? n : -1;
        if (target != fDragEnd) {
            fDragEnd = target;
            InvalidateGrid();
        }
    } else if (fMouseIsDown && n != fPending.fFinish) {
        fPending.fFinish = n;
        InvalidateGrid();
    }
}

// A drag takes its target from the point of release, while a range ends at the last cell
// mouseMoveEvent saw. Ctrl is read as it stands at the release.
void TDeviceGrid::mouseReleaseEvent(QMouseEvent *pEvent)
{
    ExceptionBoundary::Guarded([&] {
        if (fDragging)
            EndDrag(CellAt(pEvent->position().toPoint()));
        else if (fMouseIsDown)
            EndRange(pEvent->modifiers() & Qt::ControlModifier);
    });
}

// Ends the drag by swapping the start and target devices and selecting the target. A drop on the
// start, on no cell or on a cell without a picture swaps nothing and selects the start again.
void TDeviceGrid::EndDrag(int pCell)
{
    tLoopDevices *devices = LoopDevices();
    // The drag state and the cursor are put back first, before anything that can throw.
    fDragging = false;
    unsetCursor();
    if (devices && pCell >= 1 && pCell != fDragStart && devices->GetCellIcon(pCell) >= 0)
        fDragEnd = pCell;
    else
        fDragEnd = -1;
    // The exchange and the selection of the address the device went to are one undo step.
    const tUndoGroup step(UndoRedoOf(devices));
    // Runs on success and on failure alike, while the undo group is still open. The cell to select
    // comes in by value, so resetting fDragStart and fDragEnd here does not disturb it.
    const auto finish = [&](int pSelected) {
        if (devices)
            devices->SetSelection(tRVXList(pSelected));
        fDragStart = fDragEnd = -1;
        Changed();
    };
    try {
        if (devices && fDragStart >= 1 && fDragEnd >= 1) {
            // SwapDevices takes indexes from 0, cells count from 1. In demDevices cell 5 is simply
            // index 4; in demDeviceEntries the cells number just the visible devices, so the
            // position has to be looked up, and a negative answer makes no swap.
            const bool entries = devices->DeviceEditMode() == demDeviceEntries;
            const int from = entries ? devices->GetVisibleLoopDeviceIndex(fDragStart - 1) : fDragStart - 1;
            const int to = entries ? devices->GetVisibleLoopDeviceIndex(fDragEnd - 1) : fDragEnd - 1;
            if (from >= 0 && to >= 0)
                devices->SwapDevices(from, to);
        }
    } catch (...) {
        // Refused (a locked device stays): the drag ends as one dropped nowhere.
        finish(fDragStart);
        // Passed on to the guard in mouseReleaseEvent, after the grid is back at rest.
        throw;
    }
    finish(fDragEnd >= 1 ? fDragEnd : fDragStart);
}

// Turns the drawn range into the selection and, in demDevices with a palette type chosen, places
// that type on it. With pCtrl the range is added to the selection or taken from it, as the press
// decided; without it the range replaces the selection.
void TDeviceGrid::EndRange(bool pCtrl)
{
    tLoopDevices *devices = LoopDevices();
    // Cleared before the test for devices, so that the press is over even when they have gone.
    fMouseIsDown = false;
    if (!devices)
        return;
    // The new selection and the type placed on it are one undo step with the press's.
    const auto finish = [this] {
        fClickSteps.End();
        fPending = tRVXRange(-1, -1);
        fRemoving = false;
        Changed();
    };
    try {
        tUndoRedo *history = UndoRedoOf(devices);
        fClickSteps.Change(history, this, [&] {
            const tUndoGroup group(history);
            const tRVXList selection = devices->Selection();
            // The range is merged with the selection as it stands now. Without Ctrl an equal
            // selection is not set again.
            if (pCtrl)
                devices->SetSelection(fRemoving ? selection - fPending : selection + fPending);
            else if (selection != tRVXList(fPending))
                devices->SetSelection(tRVXList(fPending));
            if (devices->DeviceEditMode() == demDevices && PaletteDevice())
                PlacePaletteDevice(devices);
        });
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// Places the palette's type on the range still held in fPending. The caller has checked that a
// type is chosen. PlaceDeviceType goes through the addresses and calls back with a target, for
// which the replace form gives the answer.
void TDeviceGrid::PlacePaletteDevice(tLoopDevices *pDevices)
{
    tDevice *type = PaletteDevice();
    const tLoop *loop = pDevices->Loop();
    TFormReplace &question = FormReplace();
    question.SetImageList(DeviceImages());
    // Reset for each placement, as the form is not made anew here and its state would otherwise
    // carry over.
    question.SetRememberAnswer(false);
    // Tells the form whether one address or several are being filled.
    const bool single = fPending.Low() == fPending.High();
    pDevices->PlaceDeviceType(fPending.Low(), fPending.High(), type, [&](tLoopDevice *pTarget) {
        const QString caption = TranslateText(QStringLiteral("Loop")) + QLatin1Char(' ') +
                                QString::number(loop ? loop->LoopAddress() : 0) + QLatin1Char(' ') +
                                TranslateText(QStringLiteral("Device")) + QLatin1Char(' ') +
                                QString::number(pTarget->LoopAddress());
        // An address where nothing is fitted takes the type without asking.
        const int from = pTarget->Device() && pTarget->IOType() != sdt_Not_Fitted ? pTarget->DeviceImage()
                                                                                   : TFormReplace::cNothingFitted;
        return question.Execute(from, type->ImageIndex(), caption, single);
    });
}

// Repaints, then tells the owner. The frame sets this callback in its constructor and answers it
// with RefreshEditors.
void TDeviceGrid::Changed()
{
    InvalidateGrid();
    if (fOnChange)
        fOnChange(this);
}

// ---------------------------------------------------------------------------------
// TFrameLoopDevices

TFrameLoopDevices::TFrameLoopDevices(QWidget *pParent)
    : QWidget(pParent), fGrid(new TDeviceGrid(this)), fPalettePanel(new QWidget(this)),
      fPalette(new QButtonGroup(this)), fPanelDeviceProperties(new QWidget(this)),
      fSubDeviceEditor(new QTabBar(fPanelDeviceProperties)), fNameEditor(new QLineEdit(fPanelDeviceProperties)),
      fTypeEditor(new QLineEdit(fPanelDeviceProperties)), fIOTypeEditor(new QComboBox(fPanelDeviceProperties)),
      fBriefTextEditor(new QLineEdit(fPanelDeviceProperties)), fIconEditor(new QLabel(fPanelDeviceProperties)),
      fFieldLayout(new QFormLayout)
{
    // An exclusive group would not let a click release the checked button. The handler below keeps
    // the choice to one at most instead.
    fPalette->setExclusive(false);
    auto *paletteLayout = new QVBoxLayout(fPalettePanel);
    paletteLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch stays the last item of the layout; BuildPalette inserts its buttons before it.
    paletteLayout->addStretch();

    fTypeEditor->setReadOnly(true);
    fBriefTextEditor->setReadOnly(true);
    // The order matters: BuildNameEditor and IOTypeChosen take index 0 as sdt_Input and 1 as
    // sdt_Output.
    fIOTypeEditor->addItems({TranslateText(QStringLiteral("Input")), TranslateText(QStringLiteral("Output"))});
    // Names travel unquoted in the names record: no comma, no leading quote.
    fNameGuard.GuardPattern(fNameEditor, NamesRecordNamePattern());

    auto *properties = new QFormLayout;
    properties->addRow(TranslateText(QStringLiteral("Name")), fNameEditor);
    properties->addRow(TranslateText(QStringLiteral("Type")), fTypeEditor);
    properties->addRow(TranslateText(QStringLiteral("IO Type")), fIOTypeEditor);
    properties->addRow(TranslateText(QStringLiteral("Short Text")), fBriefTextEditor);
    auto *panelLayout = new QVBoxLayout(fPanelDeviceProperties);
    panelLayout->addWidget(fSubDeviceEditor);
    panelLayout->addWidget(fIconEditor);
    panelLayout->addLayout(properties);
    panelLayout->addLayout(fFieldLayout);
    panelLayout->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(fPalettePanel);
    layout->addWidget(fGrid, 1);
    layout->addWidget(fPanelDeviceProperties);

    // idClicked comes from a click and not from setChecked, so releasing the other buttons does
    // not call this handler again.
    QObject::connect(fPalette, &QButtonGroup::idClicked, this, [this](int pId) {
        // One type at most is chosen; choosing it again lets it go.
        for (QAbstractButton *button : fPalette->buttons())
            if (fPalette->id(button) != pId)
                button->setChecked(false);
        QAbstractButton *button = fPalette->button(pId);
        // A button's id is its index in the list BuildPalette used. The list is fetched afresh
        // here, hence the test of the id against its size.
        const std::vector<tDeviceButton> types = PaletteTypes();
        fGrid->SetPaletteDevice(button && button->isChecked() && pId < int(types.size()) ? types[size_t(pId)].Device
                                                                                         : nullptr);
    });
    fGrid->SetOnChange([this](TObject *) { RefreshEditors(); });
    // This signal also comes when code changes the tabs, so the methods that rebuild or switch
    // them block it and call BuildItemEditors themselves.
    QObject::connect(fSubDeviceEditor, &QTabBar::currentChanged, this, [this](int) {
        ExceptionBoundary::Guarded([&] { BuildItemEditors(); });
    });
    QObject::connect(fNameEditor, &QLineEdit::editingFinished, this,
                     [this] { ExceptionBoundary::Guarded([&] { NameEdited(); }); });
    // Sent for a choice by the user, not for setCurrentIndex.
    QObject::connect(fIOTypeEditor, &QComboBox::activated, this,
                     [this](int) { ExceptionBoundary::Guarded([&] { IOTypeChosen(); }); });
}

TFrameLoopDevices::~TFrameLoopDevices()
{
    // The controls go after the frame's own part: their signals must not reach it.
    for (QObject *control : std::initializer_list<QObject *>{fSubDeviceEditor, fNameEditor, fIOTypeEditor, fPalette})
        QObject::disconnect(control, nullptr, this, nullptr);
    // The handler taken in SetLoopDevices refers to this frame, so it must be withdrawn before the
    // frame goes.
    fRefreshLink.GiveBack();
    ClearFieldEditors();
}

// Moves the frame to other devices, or to none with nullptr. The former devices lose the frame's
// handler first, then the grid gets the new ones, because the palette and the editors are built
// from LoopDevices().
void TFrameLoopDevices::SetLoopDevices(tLoopDevices *pDevices)
{
    fRefreshLink.GiveBack();
    if (pDevices)
        fRefreshLink.Take(EventSlot(pDevices, &tLoopDevices::OnRefreshEditors, &tLoopDevices::SetOnRefreshEditors),
                          [this](TObject *pSender) {
                              // After the replay: the undo step may change the selection too.
                              QMetaObject::invokeMethod(this, [this] { RefreshEditors(); }, Qt::QueuedConnection);
                              fRefreshLink.CallKept(pSender);
                          });
    fGrid->SetLoopDevices(pDevices);
    BuildPalette();
    RefreshEditors();
}

// The list's order gives the palette buttons their ids. Without devices or a loop it is empty.
std::vector<tDeviceButton> TFrameLoopDevices::PaletteTypes() const
{
    std::vector<tDeviceButton> types;
    if (const tLoop *loop = LoopDevices() ? LoopDevices()->Loop() : nullptr)
        loop->FillDeviceButtons(nullptr, types);
    return types;
}

// Replaces the buttons with one for each type the loop offers. buttons() returns a list of its
// own, so removing from the group inside the loop does not upset it.
void TFrameLoopDevices::BuildPalette()
{
    for (QAbstractButton *button : fPalette->buttons()) {
        fPalette->removeButton(button);
        delete button;
    }
    // The chosen type belonged to the old buttons; with it still set, a click in the grid would
    // place a type no button shows as chosen.
    fGrid->SetPaletteDevice(nullptr);
    const std::vector<tDeviceButton> types = PaletteTypes();
    const TImageList *images = DeviceImages();
    auto *layout = static_cast<QVBoxLayout *>(fPalettePanel->layout());
    for (size_t i = 0; i < types.size(); ++i) {
        auto *button = new TPaletteButton(fPalettePanel);
        button->setText(types[i].Caption);
        button->setToolTip(types[i].Caption);
        if (images && types[i].ImageIndex >= 0 && types[i].ImageIndex < images->Count()) {
            button->setIcon(QIcon(images->Image(types[i].ImageIndex)));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        fPalette->addButton(button, int(i));
        // The index before the stretch: with two buttons in place the layout counts 3 items, so
        // the next goes in at 2, after both.
        layout->insertWidget(layout->count() - 1, button);
    }
}

// Chooses a type from code. setChecked does not send idClicked, so the grid is told directly. With
// nullptr all buttons are released.
void TFrameLoopDevices::SelectPaletteDevice(tDevice *pDevice)
{
    const std::vector<tDeviceButton> types = PaletteTypes();
    for (QAbstractButton *button : fPalette->buttons()) {
        const int id = fPalette->id(button);
        button->setChecked(pDevice && id < int(types.size()) && types[size_t(id)].Device == pDevice);
    }
    fGrid->SetPaletteDevice(pDevice);
}

// The tab index is passed on as the position: 0 for the device itself, 1 and up for its
// sub-devices. A tab bar without tabs has index -1, which is raised to 0.
QList<tLoopSubDevice *> TFrameLoopDevices::EditedSubDevices() const
{
    const tLoopDevices *devices = LoopDevices();
    return devices ? devices->EditedSubDevices(std::max(0, fSubDeviceEditor->currentIndex())) : QList<tLoopSubDevice *>();
}

// The order matters: the grid is sized first, then the tabs are built, and last the item editors,
// which read the current tab through EditedSubDevices.
void TFrameLoopDevices::RefreshEditors()
{
    fGrid->ResizeDeviceGrid();
    BuildSubDeviceEditor();
    BuildItemEditors();
}

// The part of a refresh that depends on the current tab; a change of tab runs it alone.
void TFrameLoopDevices::BuildItemEditors()
{
    BuildSubDeviceIconEditor();
    BuildNameEditor();
    BuildSubDeviceFieldEditor();
}

// Brings the given device, and its sub-device if there is one, into view by selecting its cell and
// opening its tab. When the current mode has no cell for it, the selection and the editors stay as
// they are.
void TFrameLoopDevices::SetErrorObject(tLoopDevice *pDevice, tLoopSubDevice *pSubDevice)
{
    tLoopDevices *devices = LoopDevices();
    if (!devices || !pDevice)
        return;
    // The cell as the current mode numbers it.
    int cell = -1;
    // The modes count differently. A loop address is the cell number itself, a visible index
    // starts at 0 and so needs 1 added, and a visible sub-device index is used as it comes.
    // Position 0 is the device itself, which has no cell among the sub-devices.
    switch (devices->DeviceEditMode()) {
    case demDevices: cell = pDevice->LoopAddress(); break;
    case demDeviceEntries: cell = devices->GetVisibleIndex(pDevice) + 1; break;
    case demSubDeviceEntries:
        cell = pSubDevice && pSubDevice->Position() > 0 ? devices->GetVisibleSubDeviceIndex(pSubDevice) : -1;
        break;
    default: break;
    }
    if (cell < 1)
        return;
    // Selected first, because the tabs are built from the selected devices.
    devices->SetSelection(tRVXList(cell));
    fGrid->ResizeDeviceGrid();
    BuildSubDeviceEditor();
    {
        // The item editors are built once below; an open signal would build them here as well.
        const QSignalBlocker blocker(fSubDeviceEditor);
        const int tab = pSubDevice ? pSubDevice->Position() : 0;
        fSubDeviceEditor->setCurrentIndex(tab < fSubDeviceEditor->count() ? tab : 0);
    }
    BuildItemEditors();
}

// Makes one tab for the device and one for each sub-device position, in demDeviceEntries only;
// other modes hide the tab bar and empty it.
void TFrameLoopDevices::BuildSubDeviceEditor()
{
    const tLoopDevices *devices = LoopDevices();
    const QSignalBlocker blocker(fSubDeviceEditor);
    if (!devices || devices->DeviceEditMode() != demDeviceEntries) {
        while (fSubDeviceEditor->count() > 0)
            fSubDeviceEditor->removeTab(0);
        fSubDeviceEditor->setVisible(false);
        return;
    }
    const QList<tLoopDevice *> selected = devices->SelectedDevices();
    fSubDeviceEditor->setVisible(!selected.isEmpty());
    if (selected.isEmpty() || !devices->AllSelectedDevicesSame())
        return;
    // The longest device sets the number of tabs: two devices with 2 and 4 sub-devices give the
    // device tab and four more.
    int count = 0;
    for (const tLoopDevice *device : selected)
        count = std::max(count, device->SubDeviceCount());
    // Remembered before the tabs are removed, so that a refresh after an edit returns to the same
    // tab if it still exists.
    const int current = fSubDeviceEditor->currentIndex();
    while (fSubDeviceEditor->count() > 0)
        fSubDeviceEditor->removeTab(0);
    fSubDeviceEditor->addTab(TranslateText(QStringLiteral("Device")));
    const tDevice *type = selected.first()->Device();
    const tSubDeviceList *definitions = type ? type->SubDevices() : nullptr;
    for (int p = 1; p <= count; ++p) {
        const tSubDevice *entry = definitions && p < definitions->SubDeviceCount() ? definitions->GetSubDevice(p) : nullptr;
        const QString name = entry ? entry->SubDeviceName() : QString();
        // A position without a definition or a name gets a numbered tab, for instance "Sub-device
        // 3".
        fSubDeviceEditor->addTab(name.isEmpty() ? TranslateText(QStringLiteral("Sub-device")) + QLatin1Char(' ') +
                                                      QString::number(p)
                                                : name);
    }
    fSubDeviceEditor->setCurrentIndex(current >= 0 && current < fSubDeviceEditor->count() ? current : 0);
}

// Shows the image the edited items share. If their images differ, image 1 of the special list
// takes its place; without items the index is -1 and the picture is cleared.
void TFrameLoopDevices::BuildSubDeviceIconEditor()
{
    const QList<tLoopSubDevice *> items = EditedSubDevices();
    // Looked up once: a custom image is read from its file on first use.
    const int first = items.isEmpty() ? -1 : items.first()->CustomImageIndex();
    const bool same = !items.isEmpty() && std::all_of(items.begin(), items.end(), [&](const tLoopSubDevice *pItem) {
        return pItem->CustomImageIndex() == first;
    });
    const tSkelt4PgmCfg *cfg = PgmCfg();
    fIconSpecial = !same && !items.isEmpty();
    fIconIndex = same ? first : items.isEmpty() ? -1 : 1;
    const TImageList *images = !cfg ? nullptr : fIconSpecial ? cfg->ImageListSpecial() : cfg->ImageListComponentPalette();
    fIconEditor->setPixmap(images && fIconIndex >= 0 && fIconIndex < images->Count() ? images->Image(fIconIndex)
                                                                                      : QPixmap());
}

// The index means little alone: 1 can be an image of the component palette or the sign for
// differing images in the special list. pSpecial tells which, and may be nullptr.
int TFrameLoopDevices::SubDeviceIconIndex(bool *pSpecial) const
{
    if (pSpecial)
        *pSpecial = fIconSpecial;
    return fIconIndex;
}

// Fills the name, type, IO type and short text from the first edited item and marks the fields in
// which the others differ from it. Without items the panel is hidden and emptied.
void TFrameLoopDevices::BuildNameEditor()
{
    const QList<tLoopSubDevice *> items = EditedSubDevices();
    fPanelDeviceProperties->setVisible(!items.isEmpty());
    fNameEditor->setEnabled(!items.isEmpty());
    if (items.isEmpty()) {
        // Nothing of an item shown before (of this loop or of a site since closed) stays to
        // be read or typed into.
        fNameEditorText.clear();
        {
            const QSignalBlocker blocker(fNameEditor);
            fNameEditor->clear();
        }
        fTypeEditor->clear();
        fBriefTextEditor->clear();
        {
            const QSignalBlocker blocker(fIOTypeEditor);
            fIOTypeEditor->setCurrentIndex(-1);
        }
        fIOTypeEditor->setVisible(false);
        return;
    }
    const tLoopSubDevice *first = items.first();
    const tLoopDevices *devices = LoopDevices();
    // Comparing each item with the first is enough to find out whether they all agree.
    auto differs = [&](auto pValue) {
        return std::any_of(items.begin(), items.end(), [&](const tLoopSubDevice *pItem) {
            return pValue(pItem) != pValue(first);
        });
    };
    const bool several = items.size() > 1;

    // Kept as the text last shown; NameEdited compares with it to see whether the user changed
    // anything.
    fNameEditorText = first->Name();
    {
        const QSignalBlocker blocker(fNameEditor);
        fNameEditor->setText(fNameEditorText);
    }
    QPalette palette = fNameEditor->palette();
    // Differing names show as a silver background, because red, bold and italic in this field mean
    // a name used twice.
    palette.setColor(QPalette::Base, differs([](const tLoopSubDevice *p) { return p->Name(); })
                                         ? cSilver
                                         : fNameEditor->style()->standardPalette().color(QPalette::Base));
    fNameEditor->setPalette(palette);
    // Position 0 is the device itself, whose name is checked among devices; other positions are
    // checked among sub-devices.
    const bool duplicate = first->Position() == 0 ? devices->DuplicateDeviceName(first->Device())
                                                  : devices->DuplicateSubDeviceName(first);
    MarkDiffers(fNameEditor, duplicate, several);

    const bool typesDiffer = differs([](const tLoopSubDevice *p) { return p->Device()->Device(); });
    const tDevice *type = first->Device()->Device();
    // Marked before ShowWhole, which measures the text in the font the marking leaves.
    MarkDiffers(fTypeEditor, typesDiffer);
    ShowWhole(fTypeEditor, typesDiffer ? TranslatePlaceholder(QStringLiteral("Various"))
                           : type      ? first->Device()->TypeName()
                                       : TranslatePlaceholder(QStringLiteral("Unknown")));

    // The value shown, against which IOTypeChosen compares the new choice.
    fActualIOValue = first->IOType();
    const bool permittedDiffer = differs([](const tLoopSubDevice *p) { return p->PermittedIOType(); });
    const tSubDeviceType permitted = first->PermittedIOType();
    {
        const QSignalBlocker blocker(fIOTypeEditor);
        // A type other than input or output leaves the box without a choice.
        fIOTypeEditor->setCurrentIndex(fActualIOValue == sdt_Input ? 0 : fActualIOValue == sdt_Output ? 1 : -1);
    }
    // Shown when the items agree on the permitted type and it is not sdt_Other, but open to change
    // only for sdt_User_Selectable; with a fixed type it is just read.
    fIOTypeEditor->setVisible(!permittedDiffer && permitted != sdt_Other);
    fIOTypeEditor->setEnabled(permitted == sdt_User_Selectable);
    MarkDiffers(fIOTypeEditor, differs([](const tLoopSubDevice *p) { return p->IOType(); }), several);

    const bool textsDiffer = differs([](const tLoopSubDevice *p) { return p->ShortText(); });
    MarkDiffers(fBriefTextEditor, textsDiffer);
    ShowWhole(fBriefTextEditor, first->ExpandedShortText());
}

// removeRow deletes the row's widgets too, so the pointers in fFieldEditors must go with them. For
// that reason an editor's own signal must not lead here directly; EditAll queues its refresh.
void TFrameLoopDevices::ClearFieldEditors()
{
    while (fFieldLayout->rowCount() > 0)
        fFieldLayout->removeRow(0);
    fFieldEditors.clear();
}

// Looks an editor up by field index, which can differ from its row: if field 1 has no editor,
// field 2 stands in row 1. Gives nullptr for a field without one.
QWidget *TFrameLoopDevices::FieldEditor(int pField) const
{
    for (const auto &[field, editor] : fFieldEditors)
        if (field == pField)
            return editor;
    return nullptr;
}

// Builds one row for each field of the first item that has a descriptor and a supported editor.
// The devices must all be of the same kind, since a field is matched across the items by its index
// alone.
void TFrameLoopDevices::BuildSubDeviceFieldEditor()
{
    ClearFieldEditors();
    const tLoopDevices *devices = LoopDevices();
    const QList<tLoopSubDevice *> items = EditedSubDevices();
    // Items exist only when there are devices, so the second test can use devices without checking
    // it.
    if (items.isEmpty() || !devices->AllSelectedDevicesSame())
        return;
    const tLoopSubDevice *first = items.first();
    for (int i = 0; i < first->FieldCount(); ++i) {
        const tLoopSubDeviceField *field = first->GetField(i);
        const TDeviceField *definition = field ? field->FieldDescriptor() : nullptr;
        if (!definition)
            continue;
        // An item that lacks the field counts as differing.
        const bool differs = std::any_of(items.begin(), items.end(), [&](const tLoopSubDevice *pItem) {
            const tLoopSubDeviceField *other = pItem->GetField(i);
            return !other || other->Value() != field->Value();
        });
        if (QWidget *editor = MakeFieldEditor(i, field, differs)) {
            fFieldLayout->addRow(TranslateText(definition->Name()), editor);
            fFieldEditors.emplace_back(i, editor);
        }
    }
}

// Makes the control for the descriptor's editor style, filled from the first item's field, and
// connects it to FieldEdited or ReferenceEdited by field index. A nullptr tells the caller to
// leave the row out.
QWidget *TFrameLoopDevices::MakeFieldEditor(int pIndex, const tLoopSubDeviceField *pField, bool pDiffers)
{
    const TDeviceField *definition = pField->FieldDescriptor();
    QWidget *editor = nullptr;
    switch (definition->DeviceFieldEditorStyle()) {
    case es_Mask_Edit: {
        auto *edit = new QLineEdit(pField->Value(), fPanelDeviceProperties);
        // editingFinished also comes when the focus merely leaves. Without the test for typed
        // text, passing through a field with differing values would write the first item's value
        // to all of them.
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this, edit, pIndex] {
            if (edit->isModified())
                FieldEdited(pIndex, edit->text());
        });
        editor = edit;
        break;
    }
    case es_Drop_Down:
    case es_Drop_Down_List: {
        auto *combo = new QComboBox(fPanelDeviceProperties);
        // es_Drop_Down also takes typed text, es_Drop_Down_List just the listed names.
        combo->setEditable(definition->DeviceFieldEditorStyle() == es_Drop_Down);
        for (int m = 0; m < definition->MapList()->ItemCount(); ++m)
            if (const auto *row = dynamic_cast<const tKovEnumMap *>(definition->MapList()->GetItem(m)))
                combo->addItem(row->EnumName()->Value());
        // A value not in the list gives -1, hence no choice; the editable box still shows it
        // through setEditText.
        combo->setCurrentIndex(combo->findText(pField->Value()));
        if (combo->isEditable())
            combo->setEditText(pField->Value());
        QObject::connect(combo, &QComboBox::textActivated, this,
                         [this, pIndex](const QString &pText) { FieldEdited(pIndex, pText); });
        editor = combo;
        break;
    }
    case es_Spin_Edit: {
        auto *spin = new QSpinBox(fPanelDeviceProperties);
        // The range comes before the value, because a spin box cuts a value to its current range,
        // 0 to 99 at the start: 150 set first would become 99. A maximum below the minimum is
        // raised to it.
        spin->setRange(definition->MinVal(), std::max(definition->MinVal(), definition->MaxVal()));
        spin->setValue(pField->NumberValue());
        QObject::connect(spin, &QSpinBox::editingFinished, this, [this, spin, pIndex] {
            FieldEdited(pIndex, QString::number(spin->value()));
        });
        editor = spin;
        break;
    }
    case es_Zone:
    case es_IO_Group:
    case es_Isolation_Group:
    case es_Fault_Group: {
        // The referenced object's name ("<Unknown>" for a number the site holds no object
        // of, which the panel is sent all the same); a click opens the site's selection of
        // such objects.
        const tLoopSubDevice *sub = pField->OwnerAsSubdevice();
        const tSubDeviceType ioType = sub ? sub->IOType() : sdt_Not_Fitted;
        // An IO group is offered for inputs and outputs alone; for other types the row is left
        // out.
        if (definition->DeviceFieldEditorStyle() == es_IO_Group && ioType != sdt_Input && ioType != sdt_Output)
            return nullptr;
        const tReferredObject object = ReferredObject(*pField, ioType);
        auto *button = new QToolButton(fPanelDeviceProperties);
        button->setText(
            ReferredObjectText(object.Object, object.Waiting, TranslatePlaceholder(QStringLiteral("None"))));
        // As wide as the row, so that a long name shows and the button reads as a value.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        QObject::connect(button, &QToolButton::clicked, this,
                         [this, pIndex] { ExceptionBoundary::Guarded([&] { ReferenceEdited(pIndex); }); });
        editor = button;
        break;
    }
    default: return nullptr;
    }
    MarkDiffers(editor, pDiffers);
    return editor;
}

// Runs the work on each edited item inside one undo group, so a single undo takes back the change
// on all of them. The group closes with the inner block, before the refresh is queued.
void TFrameLoopDevices::EditAll(const std::function<void(tLoopSubDevice *)> &pWork)
{
    const QList<tLoopSubDevice *> items = EditedSubDevices();
    if (items.isEmpty())
        return;
    {
        const tBrelmFile *site = LoopDevices()->BrelmFile();
        const tUndoGroup group(site ? site->UndoRedo() : nullptr);
        for (tLoopSubDevice *item : items)
            pWork(item);
    }
    // The editors are rebuilt once the control's own signal has run.
    QMetaObject::invokeMethod(this, [this] { RefreshEditors(); }, Qt::QueuedConnection);
}

// The guard sits here because most field editors call this straight from their signals. An item
// without the field is passed over.
void TFrameLoopDevices::FieldEdited(int pField, const QString &pValue)
{
    ExceptionBoundary::Guarded([&] {
        EditAll([&](tLoopSubDevice *pItem) {
            if (tLoopSubDeviceField *field = pItem->GetField(pField))
                field->SetValue(pValue);
        });
    });
}

// Lets the user pick the object a reference field names, with the first item's object as the
// current choice, and writes the answer to the edited items whose field refers to the same kind of
// list.
void TFrameLoopDevices::ReferenceEdited(int pField)
{
    const QList<tLoopSubDevice *> items = EditedSubDevices();
    tLoopDevices *devices = LoopDevices();
    tBrelmFile *site = devices ? devices->BrelmFile() : nullptr;
    const tLoopSubDeviceField *first = items.isEmpty() ? nullptr : items.first()->GetField(pField);
    if (!site || !first)
        return;
    // The list depends on the field and on the item's IO type; a field that refers to no list ends
    // the edit here.
    const std::optional<tReferredList> list = ReferredList(*first, items.first()->IOType());
    if (!list)
        return;
    const tLoopFieldPointerTypeEnum kind = list->Kind;
    tKovBaseProperty *current = ReferredObject(*first, items.first()->IOType()).Object;
    tLoopFieldPointerTypeEnum page = kind;
    tKovBaseProperty *chosen = site->SelectFromList(QString::fromLatin1(list->Caption), false, current, {kind}, page,
                                                    devices->OwnerNode());
    // Cancel changes nothing (without a current object it answers nothing, as None does).
    if (FormSelectGlobalObject().LastAnswer() == TFormSelectGlobalObject::saCancel)
        return;
    // The items a choice can change: those whose field takes an object of the list chosen
    // from. A choice that every such field names already makes no step; None is not named
    // by a field that holds a number, which the panel is sent all the same.
    const auto takes = [&](const tLoopSubDevice *pItem) -> tLoopSubDeviceField * {
        tLoopSubDeviceField *field = pItem->GetField(pField);
        if (!field || field->EditorStyle() != first->EditorStyle())
            return nullptr;
        const std::optional<tReferredList> its = ReferredList(*field, pItem->IOType());
        return its && its->Kind == kind ? field : nullptr;
    };
    // With three items of which two already name the chosen object, the third is enough for a
    // step; the test looks just for one field that would change.
    if (std::none_of(items.begin(), items.end(), [&](const tLoopSubDevice *pItem) {
            const tLoopSubDeviceField *field = takes(pItem);
            return field && !ReferredObject(*field, pItem->IOType()).Is(chosen);
        }))
        return;
    EditAll([&](tLoopSubDevice *pItem) {
        if (tLoopSubDeviceField *field = takes(pItem))
            Refer(*field, kind, chosen);
    });
}

// Gives the typed name to all edited items, but only if it differs from the text shown, since
// editingFinished also comes without a change.
void TFrameLoopDevices::NameEdited()
{
    const QString name = fNameEditor->text();
    if (name == fNameEditorText)
        return;
    // Stored before the edit, so that a second signal for the same text, such as the loss of focus
    // after Return, ends at the test above.
    fNameEditorText = name;
    EditAll([&](tLoopSubDevice *pItem) { pItem->SetName(name); });
}

// Translates the box's index back to a type, 0 to sdt_Input and 1 to sdt_Output, and sets it on
// all edited items. Choosing the type already shown makes no undo step.
void TFrameLoopDevices::IOTypeChosen()
{
    const int chosen = fIOTypeEditor->currentIndex();
    const tSubDeviceType type = chosen == 0 ? sdt_Input : chosen == 1 ? sdt_Output : sdt_Other;
    if (type == fActualIOValue)
        return;
    fActualIOValue = type;
    EditAll([&](tLoopSubDevice *pItem) { pItem->SetIOType(type); });
}
