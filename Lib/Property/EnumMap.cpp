/*
 * Keeps a table of entries, each with a number, a name and a visible flag, and lets other
 * properties hold one of its values by name or number. SetEditor binds a three-column grid whose
 * events edit the entries and then pass on to the handlers the grid had before. Mapped enums
 * register as listeners, and NotifyChange refreshes them after dropping the name index. That index
 * is built on demand, checked at each use, and backed by a scan of the entries. In each mapped
 * enum, the editor's items run parallel to a list of entries, through which a pick finds its
 * number.
 */
#include "Lib/Property/EnumMap.h"

#include "Lib/Controls/KovGridEditor.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ImageList.h"

#include <QHash>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

// ---------------------------------------------------------------------------------
// tKovEnumMap

tKovEnumMap::tKovEnumMap(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    Construct();
}

tKovEnumMap::tKovEnumMap(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    Construct();
}

void tKovEnumMap::Construct()
{
    fEnum = NewChild<tKovIntegerProperty>(QStringLiteral("Value"), this);
    fEnumName = NewChild<tKovTextProperty>(QStringLiteral("Name"), this);
    fVisible = NewChild<tKovBooleanProperty>(QStringLiteral("Visible"), this);
}

void tKovEnumMap::Clear()
{
    tKovCompoundProperty::Clear();
    // The child is null until Construct() has made it, so an earlier Clear() passes it by. A
    // cleared entry counts as visible.
    if (fVisible)
        fVisible->SetValueAsBool(true);
}

// ---------------------------------------------------------------------------------
// tKovEnumMapList

tKovEnumMapList::tKovEnumMapList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovEnumMapList(pPropertyName, pOwner, &KovClassOf<tKovEnumMap>())
{
}

// Sort() casts the array's children to tKovEnumMap unchecked, so pArrayClass has to be that class
// or one derived from it.
tKovEnumMapList::tKovEnumMapList(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                                 const tKovBasePropertyClass *pArrayClass)
    : tKovObjectList(pPropertyName, pOwner, pArrayClass)
{
    Construct();
}

tKovEnumMapList::tKovEnumMapList(const QString &pPropertyName, const QString &pIndex,
                                 tKovCompoundProperty *pOwner)
    : tKovObjectList(pPropertyName, pIndex, pOwner, &KovClassOf<tKovEnumMap>())
{
    Construct();
}

void tKovEnumMapList::Construct()
{
    fVisibleColHeader = NewChild<tKovTextProperty>(QStringLiteral("Visible Column Header"), this);
    fIDColHeader = NewChild<tKovTextProperty>(QStringLiteral("ID Column Header"), this);
    fNameColHeader = NewChild<tKovTextProperty>(QStringLiteral("Name Column Header"), this);
    // Not forced, so a change that comes from typing in the grid leaves the cell being typed in
    // alone.
    ChildArray()->SetOnChange([this](tKovBaseProperty *) { RefreshEditor(false); });
    ChildArray()->SetClearRemovesChildren(true);
}

tKovEnumMapList::~tKovEnumMapList()
{
    ReleaseGrid();
}

tKovEnumMap *tKovEnumMapList::GetMap(int i) const
{
    // An entry whose children are still being made is not there yet for anyone.
    auto *map = dynamic_cast<tKovEnumMap *>(ChildArray()->GetItem(i));
    // Callers must test for null even when the index is below ItemCount().
    return map && map->Complete() ? map : nullptr;
}

// Each name as it is spelled, with the first entry whose name equals it with letter case
// ignored. A text spelled otherwise is looked for entry by entry.
struct tKovEnumMapList::tNameIndex {
    // The number of entries the index was built from; a different ItemCount() shows that it is out
    // of date.
    int Count = 0;
    QHash<QString, int> Spelled;
};

// The index holds positions as well as names, so a reorder or a replaced entry calls for this just
// as a rename does. The raised generation tells holders of earlier answers that these may no
// longer hold.
void tKovEnumMapList::NamesChanged() const
{
    fNameIndex.reset();
    ++fGeneration;
}

quint64 tKovEnumMapList::Generation() const
{
    // An entry count changed behind the list's back is a change too.
    (void)NameIndex();
    return fGeneration;
}

const tKovEnumMapList::tNameIndex *tKovEnumMapList::NameIndex() const
{
    if (fNameIndex && fNameIndex->Count == ItemCount())
        return fNameIndex.get();
    // Only an index being replaced counts as a new change. If it is already gone, NamesChanged()
    // has raised the generation, and building it anew must not raise it again.
    if (fNameIndex)
        NamesChanged();
    auto index = std::make_unique<tNameIndex>();
    index->Count = ItemCount();
    // Makes the index agree with a scan that ignores letter case. With "Red" at 0 and "RED" at 1,
    // both spellings lead to 0, the entry a scan would meet first.
    QHash<QString, int> folded;
    for (int i = 0; i < index->Count; ++i) {
        const tKovEnumMap *map = GetMap(i);
        if (!map)
            return nullptr; // an entry still being made: no index until it is complete
        const QString &name = map->EnumName()->Value();
        auto first = folded.find(name.toCaseFolded());
        if (first == folded.end())
            first = folded.insert(name.toCaseFolded(), i);
        if (!index->Spelled.contains(name))
            index->Spelled.insert(name, *first);
    }
    fNameIndex = std::move(index);
    return fNameIndex.get();
}

namespace {

// Whether the text has a letter, so that a text of other letter case may equal it.
bool HasCasedLetter(const QString &pText)
{
    return std::any_of(pText.cbegin(), pText.cend(),
                       [](QChar c) { return c.toCaseFolded() != c || c.toUpper() != c; });
}

} // namespace

// Tries the exact spelling in the index first. A text that is not there and has no cased letter,
// such as "12", cannot match in another letter case, so the answer is null at once. Otherwise, as
// for "red" when the entry is spelled "Red", or when no index can be built yet, the entries are
// scanned and the first match wins.
tKovEnumMap *tKovEnumMapList::MapWithText(const QString &pText) const
{
    if (const tNameIndex *index = NameIndex()) {
        const auto spelled = index->Spelled.constFind(pText);
        if (spelled == index->Spelled.cend() && !HasCasedLetter(pText))
            return nullptr;
        if (spelled != index->Spelled.cend()) {
            // The hit is checked against the entry's present name, because a rename that never
            // reached NotifyChange() leaves the index unaware.
            tKovEnumMap *map = GetMap(*spelled);
            if (map && map->EnumName()->Value().compare(pText, Qt::CaseInsensitive) == 0)
                return map;
            NamesChanged(); // renamed unheard: looked for entry by entry
        }
    }
    for (int i = 0; i < ItemCount(); ++i)
        if (tKovEnumMap *map = GetMap(i); map && map->EnumName()->Value().compare(pText, Qt::CaseInsensitive) == 0)
            return map;
    return nullptr;
}

// The first entry with the number wins. One whose number cannot be read is passed over.
tKovEnumMap *tKovEnumMapList::MapWithValue(int pValue) const
{
    int value = 0;
    for (int i = 0; i < ItemCount(); ++i)
        if (tKovEnumMap *map = GetMap(i); map && map->Enum()->ReadValue(value) && value == pValue)
            return map;
    return nullptr;
}

// Hidden entries are left out, so a position in the list is not an entry index; the entry is
// attached to its name for that reason.
void tKovEnumMapList::BuildVisibleStrings(TStringList &pStrings) const
{
    pStrings.Clear();
    for (int i = 0; i < ItemCount(); ++i)
        if (tKovEnumMap *map = GetMap(i); map && map->EnumVisible()->ValueAsBool())
            pStrings.Add(map->EnumName()->Value(), map);
}

// Returns a position among the visible names, or -1. A match by name beats one by number: for "2",
// an entry named "2" is preferred to one numbered 2. When several entries match in the same way,
// the last one counts.
int tKovEnumMapList::BuildVisibleStrings(QStringList &pStrings, const QString &MatchString) const
{
    pStrings.clear();
    int byName = -1;
    int byValue = -1;
    for (int i = 0; i < ItemCount(); ++i) {
        tKovEnumMap *map = GetMap(i);
        if (!map || !map->EnumVisible()->ValueAsBool())
            continue;
        const QString name = map->EnumName()->Value();
        if (name.compare(MatchString, Qt::CaseInsensitive) == 0)
            byName = int(pStrings.size());
        if (map->Enum()->Value() == MatchString)
            byValue = int(pStrings.size());
        pStrings.append(name);
    }
    return byName >= 0 ? byName : byValue;
}

void tKovEnumMapList::Sort()
{
    ChildArray()->Children()->Sort([](const tKovBaseProperty *pLeft, const tKovBaseProperty *pRight) {
        int left = 0, right = 0;
        static_cast<const tKovEnumMap *>(pLeft)->Enum()->ReadValue(left);
        static_cast<const tKovEnumMap *>(pRight)->Enum()->ReadValue(right);
        return left < right;
    });
    // The entries have moved, so their indexes are renumbered before anything reads them by
    // position.
    ChildArray()->Reindex();
    // Needed although no name changed: the index holds positions, and the count check in
    // NameIndex() cannot notice a reorder.
    NamesChanged();
    RefreshEditor(true);
}

void tKovEnumMapList::Clear()
{
    tKovObjectList::Clear();
    NamesChanged();
    // The header children do not exist until Construct() has run, so a Clear() before that ends
    // here.
    if (!fVisibleColHeader)
        return;
    fVisibleColHeader->SetValue(QStringLiteral("Visible"));
    fIDColHeader->SetValue(QStringLiteral("ID"));
    fNameColHeader->SetValue(QStringLiteral("Name"));
    if (fEditor) {
        // The grid's state is no reason to stop clearing the table.
        try {
            RefreshEditor(true);
            fEditor->SetCol(1);
        } catch (...) {
        }
    }
}

bool tKovEnumMapList::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                           tErrorList *pErrors)
{
    const bool result = tKovObjectList::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    NamesChanged();
    // Runs whatever the result, so entries read before a failure are put in order too.
    Sort();
    return result;
}

bool tKovEnumMapList::PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors)
{
    const bool result = tKovObjectList::PasteFromClipboard(pClipboard, pLine, pErrors);
    NamesChanged();
    Sort();
    return result;
}

// With an image list the cell stays without text, because GridDrawCell() paints the state there.
QString tKovEnumMapList::VisibleText(const tKovEnumMap *pEntry) const
{
    return fImageListCheckBox ? QString() : pEntry->EnumVisible()->Value();
}

// Needs a bound grid. With pForce even the cell being edited is overwritten; otherwise it is
// skipped while its control is visible.
void tKovEnumMapList::SetGridCell(int ACol, int ARow, const QString &pText, bool pForce)
{
    TKovGeneralGrid *grid = fEditor;
    // The cell under the user's live control keeps what is being typed.
    const QWidget *live = fTextEditor ? fTextEditor->Editor() : nullptr;
    if (!pForce && live && live->isVisible() && grid->ColBeingEdited() == ACol && grid->RowBeingEdited() == ARow)
        return;
    if (grid->Cell(ACol, ARow) != pText)
        grid->SetCell(ACol, ARow, pText);
}

void tKovEnumMapList::SelectActiveRow()
{
    TKovGeneralGrid *grid = fEditor;
    const int active = ActiveChild();
    // Row 0 holds the headings, so entry 1 sits in row 2. Without a valid active entry the blank
    // bottom row is taken: with 3 entries there are 5 rows, and that is row 4.
    const int row = active >= 0 && active < ItemCount() ? active + 1 : grid->RowCount() - 1;
    // Only the row is taken: the user may be typing in another column of it.
    if (grid->Row() != row)
        grid->SetCurrent(1, row);
}

void tKovEnumMapList::RefreshEditor(bool ForceRedraw)
{
    tKovObjectList::RefreshEditor();
    if (!fEditor)
        return;
    const int count = ItemCount();
    // One row for the headings and one blank row for appending, besides the entries.
    if (fEditor->RowCount() != count + 2)
        fEditor->SetRowCount(count + 2);
    for (int r = 1; r <= count; ++r) {
        const tKovEnumMap *entry = GetMap(r - 1);
        if (!entry)
            continue;
        SetGridCell(0, r, VisibleText(entry), ForceRedraw);
        SetGridCell(1, r, entry->Enum()->Value(), ForceRedraw);
        SetGridCell(2, r, entry->EnumName()->Value(), ForceRedraw);
    }
    // After a removal the bottom row may still show an old entry. Going from 3 entries to 2, row 3
    // turns from the third entry into the blank row.
    for (int c = 0; c < 3; ++c)
        SetGridCell(c, count + 1, QString(), ForceRedraw);
    SelectActiveRow();
    fEditor->InvalidateGrid();
}

// The grid's handlers taken in SetEditor() capture this list, so they must go back before the list
// dies; the destructor calls this for that reason.
void tKovEnumMapList::ReleaseGrid()
{
    fTextEditor.reset();
    fDrawCellLink.GiveBack();
    fSelectCellLink.GiveBack();
    fSetEditTextLink.GiveBack();
    fEditor = nullptr;
}

void tKovEnumMapList::SetEditor(TKovGeneralGrid *pGrid)
{
    if (pGrid == fEditor)
        return;
    ReleaseGrid();
    fEditor = pGrid;
    if (!pGrid)
        return;
    fDrawCellLink.Take(EventSlot(pGrid, &TKovGeneralGrid::OnDrawCell, &TKovGeneralGrid::SetOnDrawCell),
                       [this](TObject *Sender, int ACol, int ARow, const QRect &ARect, TGridDrawState AState) {
                           GridDrawCell(Sender, ACol, ARow, ARect, AState);
                       });
    fSelectCellLink.Take(EventSlot(pGrid, &TKovGeneralGrid::OnSelectCell, &TKovGeneralGrid::SetOnSelectCell),
                         [this](TObject *Sender, int ACol, int ARow, bool &CanSelect) {
                             ExceptionBoundary::Guarded([&] { GridSelectCell(Sender, ACol, ARow, CanSelect); });
                         });
    fSetEditTextLink.Take(EventSlot(pGrid, &TKovGeneralGrid::OnCellEditChange, &TKovGeneralGrid::SetOnCellEditChange),
                          [this](TObject *Sender, int ACol, int ARow, const QString &Value) {
                              ExceptionBoundary::Guarded([&] { GridSetEditText(Sender, ACol, ARow, Value); });
                          });
    fTextEditor = std::make_unique<TKovGridEditor>();
    fTextEditor->SetStyle(esMaskEdit);
    fTextEditor->SetColumn(1);
    fTextEditor->SetAllowUseToRight(true);
    fTextEditor->SetKovGrid(pGrid);
    // Comes last because it reads fEditor and ends in a forced refresh, which fills the new grid.
    SetupEditor();
}

void tKovEnumMapList::SetImageListCheckBox(TImageList *pImages)
{
    fImageListCheckBox = pImages;
    if (pImages)
        SetupEditor();
}

// Lays out the visible, ID and name columns under one heading row. Widths come from the grid's
// font, with the width of two letters X to spare, so a changed font or heading needs another call.
void tKovEnumMapList::SetupEditor()
{
    TKovGeneralGrid *grid = fEditor;
    if (!grid)
        return;
    grid->SetColCount(3);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const QFontMetrics metrics = grid->fontMetrics();
    const int spare = metrics.horizontalAdvance(QStringLiteral("XX"));
    const QString visibleTitle = fVisibleColHeader->Value();
    if (TImageList *images = fImageListCheckBox) {
        grid->SetDefaultRowHeight(images->Height());
        grid->SetColWidths(0, images->Width());
        // From three images on, GridDrawCell() paints image 2 as the heading, so the text gives
        // way to it.
        grid->SetCell(0, 0, images->Count() < 3 ? visibleTitle : QString());
    } else {
        grid->SetColWidths(0, std::max(metrics.horizontalAdvance(visibleTitle),
                                       metrics.horizontalAdvance(QStringLiteral("FALSE"))) + spare);
        grid->SetCell(0, 0, visibleTitle);
    }
    grid->SetColWidths(1, std::max(metrics.horizontalAdvance(QStringLiteral("65000")),
                                   metrics.horizontalAdvance(fIDColHeader->Value())) + spare);
    grid->SetCell(1, 0, fIDColHeader->Value());
    // The name column takes what is left beside the vertical scroll bar.
    const int rest = grid->viewport()->width() - 2 * grid->GridLineWidth() - grid->ColWidths(0) - grid->ColWidths(1) -
                     grid->verticalScrollBar()->sizeHint().width();
    // With a viewport of 300, grid lines of 1, columns of 50 and 60 and a scroll bar of 16, 172 is
    // left. In a narrow grid the rest can even be negative, and then the heading's width is the
    // lower limit.
    grid->SetColWidths(2, std::max(rest, metrics.horizontalAdvance(fNameColHeader->Value()) + spare));
    grid->SetCell(2, 0, fNameColHeader->Value());
    RefreshEditor(true);
}

// Paints only the first column, and only with an image list: image 1 for a visible entry, 0 for a
// hidden one, grey for the blank bottom row. The kept handler runs for every cell, after this
// painting, so it can draw over it.
void tKovEnumMapList::GridDrawCell(TObject *Sender, int ACol, int ARow, const QRect &ARect, TGridDrawState AState)
{
    TImageList *images = fImageListCheckBox;
    QPainter *canvas = fEditor ? fEditor->Canvas() : nullptr;
    if (ACol == 0 && images && canvas) {
        if (ARow == 0) {
            if (images->Count() >= 3)
                images->Draw(*canvas, ARect.left(), ARect.top(), 2);
        } else if (ARow > ItemCount()) {
            canvas->fillRect(ARect, QColor(0xC0, 0xC0, 0xC0));
        } else if (const tKovEnumMap *entry = GetMap(ARow - 1)) {
            images->Draw(*canvas, ARect.left(), ARect.top(), entry->EnumVisible()->ValueAsBool() ? 1 : 0);
        }
    }
    fDrawCellLink.CallKept(Sender, ACol, ARow, ARect, AState);
}

// A click in the first column flips the entry's visible flag and refuses the selection, so the
// current cell stays where it is. In the other columns it makes the row's entry the active one.
// Headings cannot be selected.
void tKovEnumMapList::GridSelectCell(TObject *Sender, int ACol, int ARow, bool &CanSelect)
{
    tKovEnumMap *entry = ARow >= 1 ? GetMap(ARow - 1) : nullptr;
    if (ARow < 1) {
        CanSelect = false;
    } else if (ACol == 0) {
        CanSelect = false;
        if (entry) {
            entry->EnumVisible()->SetValueAsBool(!entry->EnumVisible()->ValueAsBool());
            SetGridCell(0, ARow, VisibleText(entry), true);
        }
    } else if (entry && ActiveChild() != ARow - 1) {
        SetActiveChild(ARow - 1);
    }
    fSelectCellLink.CallKept(Sender, ACol, ARow, CanSelect);
    // Tested again, as the kept handler may have unbound the grid.
    if (ACol == 0 && entry && fEditor)
        fEditor->InvalidateGrid();
}

void tKovEnumMapList::GridSetEditText(TObject *Sender, int ACol, int ARow, const QString &Value)
{
    if (ARow >= 1 && (ACol == 1 || ACol == 2)) {
        // An empty text does not append, so merely passing through the blank row adds nothing.
        // With 3 entries, typing in row 4 adds a fourth; the lookup of index 3 below then finds it
        // and gives it the text.
        if (ARow > ItemCount() && !Value.isEmpty()) {
            // Typing into the bottom row appends an entry.
            SetMax(Max() + 1);
            if (fEditor)
                fEditor->SetRowCount(ItemCount() + 2);
        }
        if (tKovEnumMap *entry = GetMap(ARow - 1)) {
            if (ACol == 1) {
                bool ok = false;
                const int value = Value.trimmed().toInt(&ok);
                // Text that is not yet a number, such as a lone "-" or an emptied cell, leaves the
                // entry's number as it was.
                if (ok)
                    entry->Enum()->SetValueAsInt(value);
            } else {
                entry->EnumName()->SetValue(Value);
            }
        }
    }
    fSetEditTextLink.CallKept(Sender, ACol, ARow, Value);
}

// The list keeps a bare pointer, so a listener has to call RemoveListener() before it is
// destroyed, as the destructor of tKovMappedEnum does.
void tKovEnumMapList::AddListener(tKovMappedEnum *pListener)
{
    fListeners.push_back(pListener);
    pListener->RefreshEditor();
}

void tKovEnumMapList::RemoveListener(tKovMappedEnum *pListener)
{
    fListeners.erase(std::remove(fListeners.begin(), fListeners.end(), pListener), fListeners.end());
}

void tKovEnumMapList::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    // Comes before the inherited call, so that anything it sets off looks names up afresh.
    NamesChanged();
    tKovObjectList::NotifyChange(pChangedObject, pUndoing, pRedoing);
    // A listener may leave while the others refresh.
    const std::vector<tKovMappedEnum *> listeners = fListeners;
    // Walks a copy, because the list may change under the loop. A listener that has left is only
    // compared by address, not called.
    for (tKovMappedEnum *listener : listeners)
        if (std::find(fListeners.begin(), fListeners.end(), listener) != fListeners.end())
            listener->RefreshEditor();
}

// ---------------------------------------------------------------------------------
// tKovMappedEnum

tKovMappedEnum::tKovMappedEnum(const QString &pPropertyName, tKovCompoundProperty *pOwner, tKovEnumMapList *pMap)
    : tKovBaseEnumProperty(pPropertyName, pOwner)
{
    Attach(pMap);
}

tKovMappedEnum::tKovMappedEnum(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                               tKovEnumMapList *pMap)
    : tKovBaseEnumProperty(pPropertyName, pIndex, pOwner)
{
    Attach(pMap);
}

tKovMappedEnum::~tKovMappedEnum()
{
    if (tKovEnumMapList *map = Map())
        map->RemoveListener(this);
}

void tKovMappedEnum::Attach(tKovEnumMapList *pMap)
{
    fMap = TWeakRef<tKovEnumMapList>(pMap);
    // Both constructors come through here, so AddListener() calls back into an object still being
    // built. At that time fEdit is empty and RefreshEditor() stops early.
    if (pMap)
        pMap->AddListener(this);
}

QWidget *tKovMappedEnum::Editor() const
{
    return fEdit && !fEditorShowsHidden ? fEdit->GUI() : nullptr;
}

QWidget *tKovMappedEnum::HiddenEditor() const
{
    return fEdit && fEditorShowsHidden ? fEdit->GUI() : nullptr;
}

void tKovMappedEnum::SetEditor(QWidget *pControl)
{
    Bind(pControl, false);
}

void tKovMappedEnum::SetHiddenEditor(QWidget *pControl)
{
    Bind(pControl, true);
}

// SetEditor() and SetHiddenEditor() share one edit, so binding through either replaces the other's
// control. The flag is set first because RefreshEditor() reads it to decide whether hidden entries
// are listed.
void tKovMappedEnum::Bind(QWidget *pControl, bool pShowsHidden)
{
    fEditorShowsHidden = pShowsHidden;
    if (!fEdit)
        fEdit = std::make_unique<tSelectableEdit>();
    fEdit->SetGUI(pControl);
    fEdit->SetOnChange([this](TObject *Sender) { EditorChange(Sender); });
    RefreshEditor();
}

// Made only once a handler is set, so a property without handlers carries just an empty pointer.
struct tKovMappedEnum::tPickHandlers {
    TNotifyEvent Pick;
    tEditorPickQuery Picking;
};

// Deleting needs the complete type, which is known only after the definition above.
void tKovMappedEnum::tPickHandlersDeleter::operator()(tPickHandlers *pHandlers) const
{
    delete pHandlers;
}

const TNotifyEvent &tKovMappedEnum::OnEditorPick() const
{
    // Returned by reference, so the empty handler has to outlive the call.
    static const TNotifyEvent none;
    return fPickHandlers ? fPickHandlers->Pick : none;
}

void tKovMappedEnum::SetOnEditorPick(TNotifyEvent pHandler)
{
    // Clearing a handler when none was ever set makes no holder.
    if (pHandler || fPickHandlers)
        fPickHandlers.Make().Pick = std::move(pHandler);
}

const tKovMappedEnum::tEditorPickQuery &tKovMappedEnum::OnEditorPicking() const
{
    static const tEditorPickQuery none;
    return fPickHandlers ? fPickHandlers->Picking : none;
}

void tKovMappedEnum::SetOnEditorPicking(tEditorPickQuery pHandler)
{
    if (pHandler || fPickHandlers)
        fPickHandlers.Make().Picking = std::move(pHandler);
}

void tKovMappedEnum::EditorChange(TObject *Sender)
{
    const int item = fEdit->ItemIndex();
    // An index outside the list or an entry that is gone leaves the value alone, yet the pick is
    // still reported below.
    if (item >= 0 && item < int(fItemEntries.size()))
        if (tKovEnumMap *entry = fItemEntries[size_t(item)].Get()) {
            const int value = entry->Enum()->ValueAsInt();
            // The question is asked only when the value would change. On a refusal the refresh
            // puts the former item back, and OnEditorPick is not called.
            if (const tEditorPickQuery &ask = OnEditorPicking(); value != CurrentValue() && ask && !ask(value)) {
                RefreshEditor();
                return;
            }
            SetValueAsInt(value);
        }
    if (const TNotifyEvent &picked = OnEditorPick())
        picked(Sender);
}

// The stored text is tried as a name before it is read as a number: if an entry named "5" has the
// number 9, a stored "5" gives 9.
int tKovMappedEnum::ValueAsInt() const
{
    if (tKovEnumMapList *map = Map())
        if (tKovEnumMap *entry = map->MapWithText(StoredValue())) // in place: asked of every device
            return entry->Enum()->ValueAsInt();
    return tKovBaseEnumProperty::ValueAsInt();
}

bool tKovMappedEnum::TakesText(const QString &pText) const
{
    const tKovEnumMapList *map = Map();
    // A map of the value's own document may come later in it: nothing to judge by yet.
    if (map && map->Root() == Root())
        return true;
    // With a map, a number has to belong to one of its entries; without one, any integer will do.
    // Given a single entry 1 "Red", both "1" and "red" pass and "2" does not.
    if (int value = 0; ReadsAsInteger(pText, value))
        return !map || map->MapWithValue(value);
    return map && map->MapWithText(pText);
}

// Any integer passes here, whether or not an entry has it; a name still needs an entry.
bool tKovOpenMappedEnum::TakesText(const QString &pText) const
{
    const tKovEnumMapList *map = Map();
    int value = 0;
    return ReadsAsInteger(pText, value) || (map && map->MapWithText(pText));
}

// For callers that must go on with an unreadable value, such as RefreshEditor(). The -1 cannot be
// told from a real value of -1.
int tKovMappedEnum::CurrentValue() const
{
    try {
        return ValueAsInt();
    } catch (const EKovError &) {
        return -1;
    }
}

QString tKovMappedEnum::ValueToText(int pValue) const
{
    if (tKovEnumMapList *map = Map())
        if (tKovEnumMap *entry = map->MapWithValue(pValue))
            return entry->EnumName()->Value();
    return QString::number(pValue);
}

// Item counts all entries of the map, hidden ones too, so it is not a position in an editor that
// leaves those out. A missing entry or an unreadable number gives -1.
int tKovMappedEnum::MapItemToValue(int Item) const
{
    tKovEnumMapList *map = Map();
    tKovEnumMap *entry = map ? map->GetMap(Item) : nullptr;
    int value = -1;
    if (entry && !entry->Enum()->ReadValue(value))
        value = -1;
    return entry ? value : -1;
}

int tKovMappedEnum::MapValueToItem(int pValue) const
{
    tKovEnumMapList *map = Map();
    if (!map)
        return -1;
    int value = 0;
    for (int i = 0; i < map->ItemCount(); ++i)
        if (tKovEnumMap *entry = map->GetMap(i); entry && entry->Enum()->ReadValue(value) && value == pValue)
            return i;
    return -1;
}

// False as well when no entry has the current value.
bool tKovMappedEnum::VisibleMap() const
{
    tKovEnumMapList *map = Map();
    tKovEnumMap *entry = map ? map->MapWithValue(CurrentValue()) : nullptr;
    return entry && entry->EnumVisible()->ValueAsBool();
}

void tKovMappedEnum::RefreshEditor()
{
    tKovBaseEnumProperty::RefreshEditor();
    if (!fEdit)
        return;
    if (fEdit->GUI()) {
        QStringList items;
        // Refilled in step with the items, since EditorChange() uses an item's position to find
        // its entry. With Red 1, Green 2 (hidden) and Blue 3, the items are Red and Blue, and the
        // value 3 selects item 1; an editor showing hidden entries would select item 2.
        fItemEntries.clear();
        int selected = -1;
        const int current = CurrentValue();
        int value = 0;
        if (tKovEnumMapList *map = Map()) {
            for (int i = 0; i < map->ItemCount(); ++i) {
                tKovEnumMap *entry = map->GetMap(i);
                if (!entry || (!fEditorShowsHidden && !entry->EnumVisible()->ValueAsBool()))
                    continue;
                if (entry->Enum()->ReadValue(value) && value == current)
                    selected = int(items.size());
                items.append(entry->EnumName()->Value());
                fItemEntries.emplace_back(entry);
            }
        }
        if (fEdit->Items() != items) // a pick being handled keeps its item
            fEdit->SetItems(items);
        // Stays -1, no selection, when the value has no entry or its entry is hidden from this
        // editor.
        fEdit->SetItemIndex(selected);
    }
    fEdit->SetEnabled(Enabled());
}

void tKovMappedEnum::SetEnabled(bool pEnabled)
{
    tKovBaseEnumProperty::SetEnabled(pEnabled);
    if (fEdit)
        fEdit->SetEnabled(pEnabled);
}

bool tKovMappedEnum::PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors)
{
    const bool result = tKovBaseEnumProperty::PasteFromClipboard(pClipboard, pLine, pErrors);
    // Done even after a failed paste, so the editor shows whatever value the property now holds.
    RefreshEditor();
    return result;
}
