/*
 * Draws and prints the cells of one grid column and opens a live control over the selected cell:
 * an edit box, combo, spin edit, date picker or button, by style. An edit starts from painting:
 * DrawCell queues BringUp, which marks the cell in the grid, loads its text and shows the control.
 * The control's changes go through a handler chosen per style into WriteBack, which stores the
 * text and reports it as the user's change. fLoading keeps texts loaded by code out of that path.
 * The edited column and row are kept in the grid, so they must be read before EditorExit resets
 * them.
 */
#include "Lib/Controls/KovGridEditor.h"

#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Property/KovFileBindings.h"
#include "Lib/Property/TypingSteps.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"

#include <QScopedValueRollback>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

namespace {

// The first match wins: of two entries that differ only in case, such as "Red" and "RED", the
// second is never found.
int IndexIgnoringCase(const TStringList &pList, const QString &pText)
{
    for (int i = 0; i < pList.Count(); ++i)
        if (pList.Strings(i).compare(pText, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool ComboDroppedDown(const QComboBox *pCombo)
{
    return pCombo->view() && pCombo->view()->isVisible();
}

} // namespace

TKovGridEditor::TKovGridEditor(QObject *pOwner) : QObject(pOwner)
{
    // Ten average characters of the application font, until SetColWidth or FitColumnToTexts puts
    // another width in its place.
    fColWidth = QFontMetrics(QApplication::font()).averageCharWidth() * 10;
}

TKovGridEditor::~TKovGridEditor()
{
    // The grid's editor list holds plain pointers, so this editor must be off the list before it
    // goes. With fKovGrid cleared, nothing that runs while the control is freed can reach the
    // grid.
    if (fKovGrid) {
        fKovGrid->UnregisterEditor(this);
        fKovGrid->InvalidateGrid();
        fKovGrid = nullptr;
    }
    FreeControl();
}

// ---------------------------------------------------------------------------------
// settings

void TKovGridEditor::Repaint() const
{
    if (fKovGrid)
        fKovGrid->InvalidateGrid();
}

// For settings that can change what DesiredRowHeight returns or which editor serves a column: the
// row heights are brought up to date before the repaint.
void TKovGridEditor::RowsChanged() const
{
    if (fKovGrid) {
        fKovGrid->UpdateRowHeight();
        fKovGrid->InvalidateGrid();
    }
}

void TKovGridEditor::SetKovGrid(TKovGeneralGrid *pGrid)
{
    if (pGrid == fKovGrid)
        return;
    if (fKovGrid) {
        // An open edit must end while fKovGrid is still the old grid, because EditorExit repaints
        // the edited cell there and resets its edited position.
        HideEditor();
        fKovGrid->UnregisterEditor(this);
        fKovGrid->InvalidateGrid();
    }
    fKovGrid = pGrid;
    // The control is a child of the grid's viewport, so it has to move along with the editor.
    // Without a new grid it waits hidden and without a parent.
    if (fEditor) {
        fEditor->hide();
        fEditor->setParent(fKovGrid ? fKovGrid->viewport() : nullptr);
        fEditor->hide();
    }
    if (fKovGrid) {
        fKovGrid->RegisterEditor(this);
        fKovGrid->InvalidateGrid();
    }
}

// Runs while the grid is being destroyed, so unlike SetKovGrid(nullptr) it makes no call on the
// grid.
void TKovGridEditor::GridGone()
{
    fEdit.reset();
    fKovGrid = nullptr;
    // Qt deletes child widgets with their parent. Taken off the viewport, the control outlives the
    // grid and can serve the next one.
    if (fEditor) {
        fEditor->hide();
        fEditor->setParent(nullptr);
    }
}

void TKovGridEditor::SetStyle(TKovEditorStyle pStyle)
{
    // The same style again is no work, unless it is a style with a control and the control does
    // not exist yet; then it is built.
    if (pStyle == fStyle && (fEditor || !IsControlStyle()))
        return;
    FreeControl();
    fStyle = pStyle;
    CreateControl();
    // The column takes the picture width at once. If the column has a fixed width, FitColumnWidth
    // puts fColWidth back at the next draw.
    if ((fStyle == esImageList || fStyle == esDropDownImageList) && fImages && fKovGrid)
        fKovGrid->SetColWidths(fColumn, fImages->Width());
    if (fEditor && fKovGrid) {
        fKovGrid->UpdateRowHeight();
        fEditor->hide();
    }
    Repaint();
}

void TKovGridEditor::SetColumn(int pColumn)
{
    fColumn = pColumn;
    RowsChanged();
}

void TKovGridEditor::SetImages(TImageList *pImages)
{
    // Of the combos only the picture drop-down shows images in its items, so only that one is
    // refilled.
    fImages = pImages;
    if (auto *combo = EditorAsComboBox(); combo && fStyle == esDropDownImageList)
        FillCombo();
    RowsChanged();
}

void TKovGridEditor::SetAllowUseToRight(bool p)
{
    fAllowUseToRight = p;
    RowsChanged();
}

void TKovGridEditor::SetTitles(const QStringList &pTitles)
{
    fTitles = pTitles;
    Repaint();
}

void TKovGridEditor::SetColWidth(int p)
{
    fColWidth = p;
    Repaint();
}

void TKovGridEditor::SetParentAutoSizeColumn(bool p)
{
    if (p == fParentAutoSizeColumn)
        return;
    fParentAutoSizeColumn = p;
    Repaint();
}

void TKovGridEditor::SetAutoSizeColumn(bool p)
{
    if (p == fAutoSizeColumn)
        return;
    // A choice made for this column ends its dependence on the grid's auto-size setting and on the
    // width the grid gives it.
    fAutoSizeColumn = p;
    fParentAutoSizeColumn = false;
    fParentColWidth = false;
    Repaint();
}

void TKovGridEditor::SetParentColWidth(bool p)
{
    // Turning this off applies fColWidth to the column immediately, which SetColWidth alone does
    // not do. While it is on, FitColumnWidth changes the width only if the grid's auto-sizing is
    // followed and switched on.
    fParentColWidth = p;
    if (p) {
        fAutoSizeColumn = false;
        if (fKovGrid)
            fKovGrid->InvalidateGrid();
    } else if (fKovGrid) {
        fKovGrid->SetColWidths(fColumn, fColWidth);
    }
}

void TKovGridEditor::SetItemsList(const TStringList *pItems)
{
    // The editor keeps its own copy, so entries the caller adds later are not seen here until the
    // list is set again. Null gives an empty list.
    fItemsList = pItems ? *pItems : TStringList();
    if (EditorAsComboBox())
        FillCombo();
}

void TKovGridEditor::SetVisible(bool p)
{
    fVisible = p;
    if (!p && fEditor)
        fEditor->hide();
}

void TKovGridEditor::SetMaxLength(int p)
{
    fMaxLength = p;
    // 0 means no limit here; Qt's line edits take 0 as "nothing may be typed".
    const int qtLength = p > 0 ? p : 32767;
    // A combo has a line edit only when it is editable, so a pure drop-down list has nothing to
    // limit. The spin edit receives p itself, 0 included, not the Qt length.
    if (auto *edit = EditorAsMaskEdit())
        edit->setMaxLength(qtLength);
    else if (auto *combo = EditorAsComboBox(); combo && combo->lineEdit())
        combo->lineEdit()->setMaxLength(qtLength);
    else if (auto *spin = EditorAsSpinEdit())
        spin->SetMaxLength(p);
}

void TKovGridEditor::SetMaxVal(int p)
{
    fMaxVal = p;
    if (auto *spin = EditorAsSpinEdit())
        spin->SetMaxValue(p);
}

void TKovGridEditor::SetMinVal(int p)
{
    fMinVal = p;
    if (auto *spin = EditorAsSpinEdit())
        spin->SetMinValue(p);
}

int TKovGridEditor::CellRowBeingEdited() const
{
    // -1 is also the grid's own value for "no cell is being edited", so callers need not tell the
    // two cases apart.
    return fKovGrid ? fKovGrid->RowBeingEdited() : -1;
}

void TKovGridEditor::SetCellRowBeingEdited(int pRow)
{
    if (fKovGrid)
        fKovGrid->SetRowBeingEdited(pRow);
}

int TKovGridEditor::CellColBeingEdited() const
{
    return fKovGrid ? fKovGrid->ColBeingEdited() : -1;
}

void TKovGridEditor::SetCellColBeingEdited(int pCol)
{
    if (fKovGrid)
        fKovGrid->SetColBeingEdited(pCol);
}

// Picture styles ask for the picture height only. With a text height of 16 and a control that
// wants 22, the other control styles ask for 22; esNone asks for nothing.
int TKovGridEditor::DesiredRowHeight(int DefaultTextHeight) const
{
    switch (fStyle) {
    case esNone: return 0;
    case esImageList:
    case esDropDownImageList: return fImages ? fImages->Height() : 0;
    default:
        // A control must fit into the row it opens over.
        return fEditor ? std::max(DefaultTextHeight, fEditor->sizeHint().height()) : DefaultTextHeight;
    }
}

bool TKovGridEditor::AutoSizeCol() const
{
    // The grid's setting takes precedence over the column's own flag while it is followed; without
    // a grid the answer is then false.
    if (fParentAutoSizeColumn)
        return fKovGrid && fKovGrid->AutoSizeCols();
    return fAutoSizeColumn;
}

int TKovGridEditor::ScrollBarWidth()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// An unknown value raises an error instead of returning null, so a null result means that the
// entry exists and has no object.
TObject *TKovGridEditor::GetObjects(const QString &pVal) const
{
    const int index = IndexIgnoringCase(fItemsList, pVal);
    if (index < 0)
        throw EKovError(QLatin1Char('"') + pVal + QStringLiteral("\" not found in Items List"));
    return fItemsList.Objects(index);
}

void TKovGridEditor::SetObjects(const QString &pVal, TObject *pObject)
{
    // Only the editor's list changes. Cells that already store an object keep the one they were
    // given.
    const int index = IndexIgnoringCase(fItemsList, pVal);
    if (index < 0)
        throw EKovError(QLatin1Char('"') + pVal + QStringLiteral("\" not found in Items List"));
    fItemsList.SetObjects(index, pObject);
}

// ---------------------------------------------------------------------------------
// the live control

bool TKovGridEditor::IsControlStyle() const
{
    // Must name the same styles for which CreateControl builds a control. A style listed here but
    // not built there would make SetStyle start over at every call with that style.
    switch (fStyle) {
    case esMaskEdit:
    case esDropDown:
    case esDropDownList:
    case esSpinEdit:
    case esDropDownImageList:
    case esButton:
    case esDatePicker: return true;
    default: return false;
    }
}

bool TKovGridEditor::ControlVisible() const
{
    return fEditor && fEditor->isVisible();
}

bool TKovGridEditor::IsCellBeingEdited(int pCol, int pRow) const
{
    // Compares positions only. The control over that cell may be hidden, which is why callers also
    // ask ControlVisible.
    return fKovGrid && fKovGrid->ColBeingEdited() == pCol && fKovGrid->RowBeingEdited() == pRow;
}

void TKovGridEditor::FreeControl()
{
    // The record for taking back the edit is worth nothing without its control. The event filter
    // comes off before the control goes, so that losing the focus on the way out does not run
    // EditorExit.
    fEdit.reset();
    if (fEditor)
        fEditor->removeEventFilter(this);
    FreeEditor();
}

void TKovGridEditor::CreateControl()
{
    // The kind of control and the handler of its changes, per style.
    struct tStyleControl {
        tLiveControlKind Kind;
        void (TKovGridEditor::*Changed)();
    };
    // Styles without a control, esNone and esImageList, leave through the default branch, and
    // fEditor stays null for them.
    tStyleControl control{lcNone, nullptr};
    switch (fStyle) {
    case esMaskEdit: control = {lcMaskEdit, &TKovGridEditor::MaskChange}; break;
    case esDropDown: control = {lcComboBox, &TKovGridEditor::ComboChange}; break;
    case esDropDownList: control = {lcDropDownList, &TKovGridEditor::ComboChange}; break;
    case esSpinEdit: control = {lcSpinEdit, &TKovGridEditor::SpinChange}; break;
    case esDropDownImageList: control = {lcDropDownList, &TKovGridEditor::ImageComboChange}; break;
    case esButton: control = {lcButton, &TKovGridEditor::ButtonClick}; break;
    case esDatePicker: control = {lcDatePicker, &TKovGridEditor::DateChange}; break;
    default: return;
    }
    // While fLoading is set the change came from FillCombo or LoadText and must not be written
    // back. The guard is there because the handler runs inside Qt's event processing, which
    // exceptions must not pass through.
    CreateEditor(control.Kind, fKovGrid ? fKovGrid->viewport() : nullptr, this, [this, changed = control.Changed] {
        if (!fLoading)
            ExceptionBoundary::Guarded([&] { (this->*changed)(); });
    });
    // Limits and length may have been set before there was a control, or for an earlier one, so
    // the stored values are applied to each new control.
    if (auto *spin = EditorAsSpinEdit()) {
        spin->SetMinValue(fMinVal);
        spin->SetMaxValue(fMaxVal);
    }
    SetMaxLength(fMaxLength);
    if (EditorAsComboBox())
        FillCombo();
    // From here on eventFilter sees the control's focus and key events. The control stays hidden
    // until BringUp places it over a cell.
    fEditor->installEventFilter(this);
    fEditor->hide();
}

void TKovGridEditor::FillCombo()
{
    QComboBox *combo = EditorAsComboBox();
    if (!combo)
        return;
    // Clearing and refilling changes the current item. Without the flag and the blocked signals
    // that would look like a choice of the user and overwrite the cell.
    const QScopedValueRollback<bool> guard(fLoading, true);
    const QSignalBlocker blocker(combo);
    const QString shown = combo->currentText();
    const int shownIndex = combo->currentIndex();
    // Picture items carry no text, so the selection can only be kept by position. With item 4
    // selected and three items left, nothing is selected afterwards.
    if (fStyle == esDropDownImageList) {
        if (fItemsList.Count() == 0)
            return;
        combo->clear();
        if (fImages)
            combo->setIconSize(QSize(fImages->Width(), fImages->Height()));
        // The items show their image only.
        for (int i = 0; i < fItemsList.Count(); ++i)
            combo->addItem(fImages ? QIcon(fImages->Image(i)) : QIcon(), QString());
        combo->setCurrentIndex(shownIndex < combo->count() ? shownIndex : -1);
        return;
    }
    combo->clear();
    combo->addItems(fItemsList.Lines());
    // An editable combo gets its text back even if the list no longer has it. A fixed list finds
    // the text regardless of case, or ends with no selection.
    if (combo->isEditable())
        combo->setEditText(shown);
    else
        combo->setCurrentIndex(combo->findText(shown, Qt::MatchFixedString));
}

void TKovGridEditor::LoadText(const QString &pValue)
{
    if (!fEditor)
        return;
    // Showing a stored text is not an edit: flag and blocker keep it from coming back through
    // WriteBack.
    const QScopedValueRollback<bool> guard(fLoading, true);
    const QSignalBlocker blocker(fEditor);
    switch (fStyle) {
    case esDropDown:
        // Each typed key stores its text, and the grid then offers that text to the live control
        // again. Setting an equal text would throw the cursor to the end in the middle of typing.
        if (EditorAsComboBox()->currentText() != pValue)
            EditorAsComboBox()->setEditText(pValue);
        break;
    case esDropDownList: {
        // A text that is not in the list leaves the combo without a selection; the cell itself
        // keeps its text.
        QComboBox *combo = EditorAsComboBox();
        if (combo->currentText().compare(pValue, Qt::CaseInsensitive) != 0)
            combo->setCurrentIndex(combo->findText(pValue, Qt::MatchFixedString));
        break;
    }
    case esSpinEdit: {
        TKovSpinEdit *spin = EditorAsSpinEdit();
        if (spin->Text() == pValue)
            break;
        // Spaces around the number do not matter: " 7 " sets the value 7. An empty text fails the
        // conversion and takes the other branch.
        bool ok = false;
        const int value = pValue.trimmed().toInt(&ok);
        // A text that is no number is shown as it is, in the error font.
        if (ok)
            spin->SetValue(value);
        else
            ShowText(pValue);
        break;
    }
    // The combo's items have no texts to search, so the position comes from fItemsList, in whose
    // order FillCombo added them.
    case esDropDownImageList: EditorAsComboBox()->setCurrentIndex(IndexIgnoringCase(fItemsList, pValue)); break;
    default: ShowText(pValue); break;
    }
}

void TKovGridEditor::ResetText(int pCol, int pRow, const QString &pNewVal)
{
    // A text stored in any other cell, or while the control is hidden, needs nothing here, because
    // BringUp loads the cell's text when it opens.
    if (!IsCellBeingEdited(pCol, pRow) || !ControlVisible())
        return;
    if (fStyle == esDropDownImageList)
        return;
    if (fStyle == esDropDownList) {
        QComboBox *combo = EditorAsComboBox();
        if (combo->currentText() != pNewVal) {
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(combo->findText(pNewVal, Qt::MatchFixedString));
        }
        return;
    }
    LoadText(pNewVal);
}

void TKovGridEditor::HideEditor()
{
    if (ControlVisible())
        EditorExit();
}

void TKovGridEditor::EditorExit()
{
    // Nothing needs saving on the way out, since every accepted change was stored when it was
    // made. Dropping the record means Escape can no longer take this edit back.
    fEdit.reset();
    if (fEditor)
        fEditor->hide();
    if (!fKovGrid)
        return;
    // The repaint must come before the two resets, as the position is lost with them.
    fKovGrid->InvalidateCell(fKovGrid->ColBeingEdited(), fKovGrid->RowBeingEdited());
    SetCellRowBeingEdited(-1);
    SetCellColBeingEdited(-1);
}

void TKovGridEditor::FollowGrid()
{
    if (!ControlVisible() || !fKovGrid)
        return;
    const int col = fKovGrid->ColBeingEdited();
    const int row = fKovGrid->RowBeingEdited();
    // The grid holds one edited cell for all its columns; an editor that does not serve that
    // column leaves its control alone.
    if (fKovGrid->Editor(col) != this)
        return;
    // A cell with no rectangle left, for instance after scrolling, ends the edit. Otherwise the
    // control moves and resizes with its cell.
    const QRect rect = fKovGrid->CellRect(col, row);
    if (rect.isEmpty())
        HideEditor();
    else if (fEditor->geometry() != rect)
        fEditor->setGeometry(rect);
}

void TKovGridEditor::QueueBringUp(int pCol, int pRow)
{
    // Several paints can arrive before the queued call runs; one call is enough. As this object is
    // the call's context, Qt drops the call if the editor is destroyed first.
    if (fBringUpQueued)
        return;
    fBringUpQueued = true;
    // The control comes up after the paint, not inside it.
    QMetaObject::invokeMethod(
        this,
        [this, pCol, pRow] {
            // Cleared before BringUp, so that a paint caused by it can queue the next call.
            fBringUpQueued = false;
            ExceptionBoundary::Guarded([&] { BringUp(pCol, pRow); });
        },
        Qt::QueuedConnection);
}

void TKovGridEditor::BringUp(int pCol, int pRow)
{
    TKovGeneralGrid *grid = fKovGrid;
    if (!grid || !fEditor)
        return;
    // Selection, focus and enabled state may have changed since the paint that queued this call,
    // so all conditions are tested again. JustClicked is among them: merely moving the selection
    // onto a cell opens no control.
    if (grid->Col() != pCol || grid->Row() != pRow || !grid->Focused() || !grid->JustClicked() ||
        !grid->isEnabled() || !grid->CellEnabled(pCol, pRow) || grid->Editor(pCol) != this)
        return;
    // Opening again would reload the text and start a new take-back record in the middle of an
    // edit.
    if (IsCellBeingEdited(pCol, pRow) && ControlVisible())
        return;
    const QRect rect = grid->CellRect(pCol, pRow);
    if (rect.isEmpty())
        return;
    // The cell edited until now is repainted while the grid still knows its position; the next two
    // calls overwrite it.
    grid->InvalidateCell(grid->ColBeingEdited(), grid->RowBeingEdited());
    SetCellRowBeingEdited(pRow);
    SetCellColBeingEdited(pCol);
    // The handlers of the selection events may have moved or refilled the grid.
    if (!fKovGrid || !fEditor || grid->Col() != pCol || grid->Row() != pRow)
        return;
    // Read only after the selection events, whose handlers may have stored other texts. For the
    // same reason the rectangle is fetched again below.
    const QString text = grid->Cell(pCol, pRow);
    const QString errorText = grid->ErrorText(pCol, pRow);
    fEditor->setGeometry(grid->CellRect(pCol, pRow));
    fEditor->setToolTip(errorText);
    // The items must be there before LoadText, which can select only an entry that the combo
    // already has.
    if (EditorAsComboBox())
        FillCombo();
    if (auto *spin = EditorAsSpinEdit()) {
        spin->SetNormalFont(&grid->NormalFont());
        spin->SetErrorFont(&grid->ErrorFont());
        spin->SetErrorColor(grid->ErrorColor());
    }
    LoadText(text);
    // Each opening starts its own record, and fTextBefore keeps the text that Escape returns to.
    fEdit = std::make_unique<tEditTakeBack>();
    fTextBefore = text;
    fEditor->show();
    fEditor->raise();
    fEditor->setFocus(Qt::OtherFocusReason);
    if (auto *edit = EditorAsMaskEdit())
        edit->selectAll();
    if (!fInstantAction)
        return;
    // A popup that is already open must not be opened a second time.
    bool instant = false;
    if (EditorAsButton())
        instant = true;
    else if (auto *picker = EditorAsDatePicker())
        instant = !(picker->calendarWidget() && picker->calendarWidget()->isVisible());
    else if (auto *combo = EditorAsComboBox())
        instant = !ComboDroppedDown(combo);
    // With delay 0 the action still waits for the grid's timer, so the popup or click handler does
    // not run inside BringUp.
    if (instant)
        grid->AddDelayedAction(tKovPendingActionEvent(&TKovGridEditor::DoInstantAction, this), this, 0);
}

void TKovGridEditor::DoInstantAction(TObject *, int &)
{
    if (!fInstantAction || !fKovGrid || !fKovGrid->JustClicked())
        return;
    // Cleared before acting, so one click leads to one popup or one button click even if the grid
    // is painted again meanwhile.
    fKovGrid->SetJustClicked(false);
    if (auto *combo = EditorAsComboBox()) {
        if (ControlVisible() && !ComboDroppedDown(combo))
            combo->showPopup();
    } else if (EditorAsButton() && ControlVisible()) {
        ButtonClick();
    }
}

bool TKovGridEditor::OwnsWidget(const QWidget *pWidget) const
{
    // Also across windows: a combo's list and a picker's calendar are popups of their own
    // whose parent is the control.
    for (const QWidget *w = pWidget; w; w = w->parentWidget())
        if (w == fEditor)
            return true;
    return false;
}

bool TKovGridEditor::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // In this filter, returning true keeps the event from the control and false lets it through.
    if (pWatched != fEditor)
        return QObject::eventFilter(pWatched, pEvent);
    if (pEvent->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(pEvent)->reason();
        // The control's own popup (a combo's list, a date picker's calendar) and a switch
        // to another window do not end the edit.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            !OwnsWidget(QApplication::focusWidget()) && fEditor->isVisible())
            EditorExit();
        return false;
    }
    if (pEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(pEvent);
        // Up and Down mean nothing to an edit box or a button: they move in the grid.
        if ((EditorAsMaskEdit() || EditorAsButton()) && fKovGrid &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::NoModifier) {
            // Moving the focus sends the control a FocusOut, which ends the edit through the
            // branch above. Only then does the grid receive the key and move its selection.
            TKovGeneralGrid *grid = fKovGrid;
            grid->setFocus(Qt::OtherFocusReason);
            QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers());
            QCoreApplication::sendEvent(grid, &forwarded);
            return true;
        }
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && fKovGrid) {
            ExceptionBoundary::Guarded([&] { TakeBackEdit(); });
            return true;
        }
        // Enter keeps what was typed (each key wrote it), ends the edit and carries editing
        // to the same column of the next row, as far as the last; a bound list's last row,
        // which makes a new item as soon as it is edited, is not entered.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && fKovGrid &&
            (fStyle == esMaskEdit || fStyle == esSpinEdit || fStyle == esDropDown)) {
            TKovGeneralGrid *grid = fKovGrid;
            // Both are read before the focus moves, because ending the edit resets them to -1. If
            // no cell was being edited, the tests of col and next below stop the move.
            const int col = grid->ColBeingEdited();
            const int next = grid->RowBeingEdited() + 1;
            grid->setFocus(Qt::OtherFocusReason);
            HideEditor();
            const bool lastRowAdds = tKovFileBindingObjectList::LastRowAdds(grid);
            // With 10 rows and a last row that adds, next may be at most 8: Enter on row 8 closes
            // the edit and goes no further. Without such a row, row 9 can be reached.
            if (col >= 0 && next > 0 && next < grid->RowCount() - (lastRowAdds ? 1 : 0)) {
                grid->SetCurrent(col, next);
                // Handlers of the selection change may have moved the grid elsewhere or detached
                // this editor.
                if (fKovGrid && grid->Col() == col && grid->Row() == next) {
                    // As on a click, but no combo drops down.
                    grid->SetJustClicked(true);
                    BringUp(col, next);
                    // BringUp demands JustClicked and may have queued the instant action. With the
                    // flag cleared again, DoInstantAction finds it false and does nothing.
                    grid->SetJustClicked(false);
                }
            }
            return true;
        }
        const bool takesKeys = fStyle == esMaskEdit || fStyle == esDropDown || fStyle == esDropDownList ||
                               fStyle == esSpinEdit || fStyle == esButton;
        // The handler swallows the key by setting the character to null. Replacing it with another
        // character has no effect, since the control receives the original event.
        if (takesKeys && fOnKeyPress && key->text().size() == 1) {
            QChar typed = key->text().at(0);
            ExceptionBoundary::Guarded([&] { fOnKeyPress(this, typed); });
            if (typed.isNull())
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------
// writing back

void TKovGridEditor::WriteBack(const QString &pText, bool pWithObject, bool pFitWidth)
{
    TKovGeneralGrid *grid = fKovGrid;
    if (!grid)
        return;
    const int col = grid->ColBeingEdited();
    const int row = grid->RowBeingEdited();
    // An equal text ends here. That also stops the circle of storing a text, showing it in the
    // control and being told of a change.
    if (col < 0 || row < 0 || pText == grid->Cell(col, row))
        return;
    const auto write = [&] {
        grid->SetCell(col, row, pText);
        if (pWithObject) {
            // An editable combo can keep its index while other text is typed. With "Red" at index
            // 0 and "Redd" typed, the item's text differs, so the index becomes -1 and the cell
            // gets no object.
            QComboBox *combo = EditorAsComboBox();
            int index = combo ? combo->currentIndex() : -1;
            if (combo && combo->isEditable() && index >= 0 && combo->itemText(index) != pText)
                index = -1;
            grid->SetCellObject(col, row,
                                index >= 0 && index < fItemsList.Count() ? fItemsList.Objects(index) : nullptr);
        }
        // Comes after the text and object are stored, so a handler that reads the cell finds both.
        // SetCell alone does not report a change as the user's.
        grid->DoCellEditChange(col, row, pText);
    };
    // What the change does to the model stays one the edit can take back.
    if (fEdit)
        fEdit->Change(write);
    else
        write();
    if (pFitWidth)
        FitColumnWidth(col, pText);
}

void TKovGridEditor::TakeBackEdit()
{
    TKovGeneralGrid *grid = fKovGrid;
    const int col = grid->ColBeingEdited();
    const int row = grid->RowBeingEdited();
    // Taken out of the fields first, because HideEditor resets fEdit along with the edited
    // position.
    const std::unique_ptr<tEditTakeBack> edit = std::move(fEdit);
    const QString before = fTextBefore;
    // The control closes and stays closed, the grid keeping the focus.
    grid->SetJustClicked(false);
    grid->setFocus(Qt::OtherFocusReason);
    HideEditor();
    EndTyping();
    if (col < 0 || row < 0)
        return;
    // After a successful take-back the text is stored without DoCellEditChange, as the model
    // already has its old state and a report would change it again. The other branch does report,
    // so that the model follows the cell.
    if (edit && edit->Recorded() && edit->TakeBack()) {
        // The documents hold what they did; the cell shows it again.
        if (grid->Cell(col, row) != before)
            grid->SetCell(col, row, before);
    } else if (grid->Cell(col, row) != before) {
        // A change that no history holds, or that other steps follow now, is made again the
        // other way, as if typed.
        grid->SetCell(col, row, before);
        grid->DoCellEditChange(col, row, before);
    }
}

void TKovGridEditor::MaskChange()
{
    WriteBack(EditorAsMaskEdit()->text(), false, true);
}

void TKovGridEditor::ComboChange()
{
    WriteBack(EditorAsComboBox()->currentText(), true, true);
}

void TKovGridEditor::ImageComboChange()
{
    // The items have no text, so the chosen position is translated into the entry of fItemsList.
    // No selection writes an empty text.
    const int index = EditorAsComboBox()->currentIndex();
    WriteBack(index >= 0 && index < fItemsList.Count() ? fItemsList.Strings(index) : QString(), false, false);
}

void TKovGridEditor::SpinChange()
{
    TKovSpinEdit *spin = EditorAsSpinEdit();
    // An invalid entry stays in the control only; the cell keeps the last valid number.
    if (spin->IsValid())
        WriteBack(spin->Text(), false, true);
}

void TKovGridEditor::DateChange()
{
    WriteBack(DateText(EditorAsDatePicker()->date()), false, true);
}

void TKovGridEditor::ButtonClick()
{
    // The handler may have changed the cell, so the caption is read from it afterwards. It may
    // also have removed the grid or the button, hence the test that follows.
    if (fOnClick)
        fOnClick(this);
    if (fKovGrid && EditorAsButton())
        EditorAsButton()->setText(fKovGrid->Cell(fKovGrid->ColBeingEdited(), fKovGrid->RowBeingEdited()));
}

// ---------------------------------------------------------------------------------
// drawing and printing

void TKovGridEditor::FitColumnWidth(int pCol, const QString &pText)
{
    if (!fKovGrid)
        return;
    // DrawCell calls this for each cell it draws, so a fixed width wins back any other width the
    // column was given.
    if (!fParentColWidth && !AutoSizeCol()) {
        fKovGrid->SetColWidths(pCol, fColWidth);
        return;
    }
    if (!AutoSizeCol())
        return;
    // The column only grows here: at width 80 a text needing 95 widens it to 95, and a later one
    // needing 40 leaves it there.
    const int wanted = WidthToShowWhole(pText);
    if (wanted > fKovGrid->ColWidths(pCol))
        fKovGrid->SetColWidths(pCol, wanted);
}

int TKovGridEditor::WidthToShowWhole(const QString &pText) const
{
    // Needs a grid; both callers return before this point when there is none.
    const QFontMetrics metrics(fKovGrid->NormalFont());
    switch (fStyle) {
    case esNone:
    case esMaskEdit:
    case esButton: return metrics.horizontalAdvance(pText + QStringLiteral("XX"));
    case esDropDown:
    case esDropDownList:
    case esSpinEdit:
    case esDatePicker: return metrics.horizontalAdvance(pText + QStringLiteral("XX")) + ScrollBarWidth();
    default: return 0; // a picture column takes its width where it is drawn (ImageColumnWidth)
    }
}

void TKovGridEditor::FitColumnToTexts(const QStringList &pTexts)
{
    if (!fKovGrid)
        return;
    // With fColWidth 60, a column at 80 and a widest text of 95, both widths end at 95. A column
    // that is already wider is never narrowed.
    int wanted = std::max(fColWidth, fKovGrid->ColWidths(fColumn));
    for (const QString &text : pTexts)
        wanted = std::max(wanted, WidthToShowWhole(text));
    // The fixed width too, which the column takes again whenever its cells are drawn.
    fColWidth = wanted;
    if (wanted > fKovGrid->ColWidths(fColumn))
        fKovGrid->SetColWidths(fColumn, wanted);
}

int TKovGridEditor::ImageIndexFor(int pCol, int pRow, TGridDrawState pState, const QString &pText) const
{
    // A handler decides alone. Otherwise an empty text means picture 0, "3" means picture 3, and
    // "abc" gives -1, which makes the callers draw the text instead.
    if (fOnGetImageIndex)
        return fOnGetImageIndex(fKovGrid, pCol, pRow, pState, pText);
    if (pText.isEmpty())
        return 0;
    bool ok = false;
    const int index = pText.toInt(&ok);
    return ok ? index : -1;
}

void TKovGridEditor::DrawString(QPainter *pCanvas, const QRect &ARect, const QString &Value)
{
    pCanvas->drawText(ARect.adjusted(2, 2, -1, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Value);
}

namespace {

// An auto-sized picture column: as wide as a picture and as each title row's text in full
// (a title such as "N65" is wider than a tick).
int ImageColumnWidth(const TKovGridEditor &pEditor, int pCol)
{
    const TKovGeneralGrid *grid = pEditor.KovGrid();
    const TImageList *images = pEditor.Images();
    int width = images ? images->Width() : 0;
    const QFontMetrics metrics(grid->NormalFont());
    // Only the fixed rows count, so the texts of ordinary cells do not widen a picture column.
    for (int row = 0; row < grid->FixedRows(); ++row) {
        QString text = grid->Cell(pCol, row);
        if (text.isEmpty() && row < pEditor.Titles().size())
            text = pEditor.Titles().at(row);
        if (text.isEmpty())
            continue;
        bool number = false;
        int index = text.toInt(&number);
        if (pEditor.OnGetImageIndex())
            index = pEditor.OnGetImageIndex()(const_cast<TKovGeneralGrid *>(grid), pCol, row, 0, text);
        else if (!number)
            index = -1;
        // A title that is drawn as a picture needs no room for its text. With pictures 16 wide, a
        // title measuring 24 makes the column 28.
        if (!images || index < 0 || index >= images->Count())
            width = std::max(width, metrics.horizontalAdvance(text) + 4);
    }
    return width;
}

} // namespace

void TKovGridEditor::DrawCell(QPainter *pCanvas, int ACol, int ARow, const QRect &ARect, TGridDrawState AState,
                              TKovGeneralGridCell *pCell, bool OwnerEnabled, bool OwnerFocused, bool CellEnabled,
                              const QString &ErrorText)
{
    // Setting a column width below can bring on another draw. One that starts while this runs ends
    // here instead of recursing.
    if (fEditorEntered)
        return;
    const QScopedValueRollback<bool> guard(fEditorEntered, true);

    QString text = pCell ? pCell->Text() : QString();
    // A title stands in for an empty cell only: with one title, row 0 shows it until it has a text
    // of its own.
    if (text.isEmpty() && ARow < fTitles.size())
        text = fTitles.at(ARow);
    FitColumnWidth(ACol, text);

    switch (fStyle) {
    case esNone: DrawString(pCanvas, ARect, text); return;
    case esImageList:
    case esDropDownImageList: {
        if (!fImages) {
            DrawString(pCanvas, ARect, text);
            return;
        }
        const int index = ImageIndexFor(ACol, ARow, AState, text);
        if (index >= 0 && index < fImages->Count())
            fImages->Draw(*pCanvas, ARect.left(), ARect.top(), index, true);
        else
            DrawString(pCanvas, ARect, text);
        // Sets the exact width, so unlike FitColumnWidth this can also narrow the column.
        if (AutoSizeCol() && fKovGrid)
            fKovGrid->SetColWidths(ACol, ImageColumnWidth(*this, ACol));
        return;
    }
    default: break;
    }

    // Only a selected cell that is enabled, in an enabled grid, can have a control; all others
    // show plain text.
    if (!(AState & gdSelected) || !OwnerEnabled || !CellEnabled) {
        DrawString(pCanvas, ARect, text);
        return;
    }
    const bool beingEdited = IsCellBeingEdited(ACol, ARow);
    if (OwnerFocused) {
        // A visible control covers the cell, so nothing is drawn beneath it. Until it is up the
        // text is drawn, and only a click queues the control.
        if (!(beingEdited && ControlVisible())) {
            DrawString(pCanvas, ARect, text);
            if (fKovGrid && fKovGrid->JustClicked() && fEditor)
                QueueBringUp(ACol, ARow);
        }
    } else if (!(beingEdited && ControlVisible())) {
        // A hidden control never blocks drawing; a visible one keeps what the user typed.
        DrawString(pCanvas, ARect, text);
    }
    // The control shows the grid's normal or error font; a spin edit switches between the
    // two by its own validity.
    if (fEditor && (EditorAsMaskEdit() || EditorAsButton()) && fEditor->font() != pCanvas->font())
        fEditor->setFont(pCanvas->font());
}

void TKovGridEditor::PrintCell(QPainter *pCanvas, int ACol, int ARow, const QRect &ARect, const QString &Value)
{
    QString text = Value;
    if (text.isEmpty() && ARow < fTitles.size())
        text = fTitles.at(ARow);
    if ((fStyle == esImageList || fStyle == esDropDownImageList) && fImages) {
        const int index = ImageIndexFor(ACol, ARow, 0, text);
        if (index >= 0 && index < fImages->Count()) {
            // The picture as large as the cell allows, in its own proportions, centred.
            const QPixmap picture = fImages->Image(index);
            // A 16 by 16 picture in a cell of 100 by 40 is printed at 40 by 40, in the middle of
            // the cell.
            QRect target(QPoint(0, 0), picture.size().scaled(ARect.size(), Qt::KeepAspectRatio));
            target.moveCenter(ARect.center());
            pCanvas->save();
            pCanvas->setRenderHint(QPainter::SmoothPixmapTransform);
            pCanvas->drawPixmap(target, picture);
            pCanvas->restore();
            return;
        }
    }
    // Reached also by picture columns when no picture fits the index, so the text is printed
    // rather than nothing.
    DrawString(pCanvas, ARect, text);
}

TKovGridEditor *NewGridEditor(QObject *pOwner, TKovGeneralGrid *pGrid, int pColumn, TKovEditorStyle pStyle,
                              const QStringList &pTitles, int pWidth)
{
    auto *editor = new TKovGridEditor(pOwner);
    // The order matters: the control created by SetStyle needs the grid's viewport as parent, and
    // the column must be known before SetStyle sets a width on it.
    editor->SetKovGrid(pGrid);
    editor->SetColumn(pColumn);
    editor->SetStyle(pStyle);
    editor->SetTitles(pTitles);
    // SetColWidth only stores the width; SetParentColWidth(false) applies it to the column. A
    // width of 0 or less keeps the defaults.
    if (pWidth > 0) {
        editor->SetColWidth(pWidth);
        editor->SetParentColWidth(false);
    }
    return editor;
}
