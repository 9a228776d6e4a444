#pragma once
// Run-time tables of choices held in a document (value, name, visible flag), edited in a
// three-column grid, and the values that pick one entry of such a table. The definition
// document keeps its catalogues (loop protocols, device classes, languages...) this way,
// and site objects refer to their entries through mapped values.
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Property/EnumProperty.h"
#include "Lib/Property/OnDemand.h"
#include "Platform/ImageList.h"

#include <vector>

class TKovGridEditor;
class tKovMappedEnum;

// One entry of a table: "Value" (its ID), "Name" (its display text), "Visible" (whether
// editors offer it).
class tKovEnumMap : public tKovCompoundProperty {
public:
    tKovEnumMap(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovEnumMap(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tKovIntegerProperty *Enum() const { return fEnum; }
    tKovTextProperty *EnumName() const { return fEnumName; }
    // The entry's visible flag (the object's own Visible() is the tree's).
    tKovBooleanProperty *EnumVisible() const { return fVisible; }

    // The children emptied (value 0, no name), then visible.
    void Clear() override;
    // All three children are made (they are not while the entry is being constructed).
    bool Complete() const { return fEnum && fEnumName && fVisible; }

private:
    void Construct();

    tKovIntegerProperty *fEnum = nullptr;
    tKovTextProperty *fEnumName = nullptr;
    tKovBooleanProperty *fVisible = nullptr;
};

// A table of entries, kept in ascending order of their values after every read and paste.
// Its grid editor shows a title row, one row per entry (visible flag, ID, name) and an
// empty row at the bottom in which typing appends an entry.
class tKovEnumMapList : public tKovObjectList {
public:
    tKovEnumMapList(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovEnumMapList(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                    const tKovBasePropertyClass *pArrayClass);
    tKovEnumMapList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    ~tKovEnumMapList() override;

    tKovTextProperty *VisibleColHeader() const { return fVisibleColHeader; }
    tKovTextProperty *IDColHeader() const { return fIDColHeader; }
    tKovTextProperty *NameColHeader() const { return fNameColHeader; }

    // Entry i, nullptr outside the entries (and while it is being made).
    tKovEnumMap *GetMap(int i) const;
    // The first entry whose name equals pText (letter case ignored), hidden ones included.
    // Answered through an index of the names (mapped values look their entry up by the
    // stored text each time they are read): it is dropped by every change the list hears
    // of, and by a change of the entry count.
    tKovEnumMap *MapWithText(const QString &pText) const;
    // Counts the changes that may have given a stored text another entry: look-ups built on
    // the list are valid while it stays.
    quint64 Generation() const;
    tKovEnumMap *MapWithValue(int pValue) const;
    // The names of the visible entries, each line carrying its entry.
    void BuildVisibleStrings(TStringList &pStrings) const;
    // The names of the visible entries; returns the position of the last one named
    // MatchString (letter case ignored), else of the last one whose value is MatchString,
    // else -1.
    int BuildVisibleStrings(QStringList &pStrings, const QString &MatchString) const;

    // Orders the entries by value (undoable).
    virtual void Sort();

    void Clear() override;
    // After the handler of OnChange, every mapped value built on the list refreshes.
    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override;
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    bool PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors) override;
    void RefreshEditor() override { RefreshEditor(false); }
    // Refills the grid's cells (all of them, or only those that changed, leaving the
    // cell the user is typing in alone) and selects the active entry's row.
    virtual void RefreshEditor(bool ForceRedraw);

    // The grid editor (not owned): its draw-cell, select-cell and cell-edit handlers are
    // taken over while it is bound; the ID and name columns get a text editor.
    TKovGeneralGrid *Editor() const { return fEditor; }
    void SetEditor(TKovGeneralGrid *pGrid);
    // Images of the visible column: 0 unticked, 1 ticked, 2 (when present) for its title.
    TImageList *ImageListCheckBox() const { return fImageListCheckBox; }
    void SetImageListCheckBox(TImageList *pImages);
    // Columns, widths and titles of the grid.
    void SetupEditor();

private:
    friend class tKovMappedEnum;
    void Construct();
    // Mapped values built on this list, refreshed in the order they joined.
    void AddListener(tKovMappedEnum *pListener);
    void RemoveListener(tKovMappedEnum *pListener);
    void GridDrawCell(TObject *Sender, int ACol, int ARow, const QRect &ARect, TGridDrawState AState);
    void GridSelectCell(TObject *Sender, int ACol, int ARow, bool &CanSelect);
    void GridSetEditText(TObject *Sender, int ACol, int ARow, const QString &Value);
    void ReleaseGrid();
    // Puts the current cell on the active entry's row (the bottom row without one).
    void SelectActiveRow();
    void SetGridCell(int ACol, int ARow, const QString &pText, bool pForce);
    QString VisibleText(const tKovEnumMap *pEntry) const;

    QPointer<TKovGeneralGrid> fEditor;
    QPointer<TImageList> fImageListCheckBox;
    std::unique_ptr<TKovGridEditor> fTextEditor;
    TEventLink<TDrawCellEvent> fDrawCellLink;
    TEventLink<TSelectCellEvent> fSelectCellLink;
    TEventLink<TOnCellChange> fSetEditTextLink;
    tKovTextProperty *fVisibleColHeader = nullptr;
    tKovTextProperty *fIDColHeader = nullptr;
    tKovTextProperty *fNameColHeader = nullptr;
    std::vector<tKovMappedEnum *> fListeners;
    struct tNameIndex;
    // Drops the name index and counts a generation.
    void NamesChanged() const;
    // The index of the names, made when missing or when the entry count changed.
    const tNameIndex *NameIndex() const;
    mutable std::unique_ptr<tNameIndex> fNameIndex;
    mutable quint64 fGeneration = 0;
};

// A value chosen from a map list: stored as the decimal value of the entry (a stored name
// of an entry is understood as well).
class tKovMappedEnum : public tKovBaseEnumProperty {
public:
    tKovMappedEnum(const QString &pPropertyName, tKovCompoundProperty *pOwner, tKovEnumMapList *pMap);
    tKovMappedEnum(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                   tKovEnumMapList *pMap);
    ~tKovMappedEnum() override;

    // The table (not owned); nullptr without one or once it has been freed.
    tKovEnumMapList *Map() const { return fMap.Get(); }

    // A combo box or radio group listing the visible entries (HiddenEditor: every entry).
    QWidget *Editor() const;
    void SetEditor(QWidget *pControl);
    QWidget *HiddenEditor() const;
    void SetHiddenEditor(QWidget *pControl);
    // Called after the user picked an entry in the editor.
    const TNotifyEvent &OnEditorPick() const;
    void SetOnEditorPick(TNotifyEvent pHandler);
    // Asked with the value of an entry the user picked in the editor, before it is stored:
    // false keeps the stored value, and the editor shows it again.
    using tEditorPickQuery = std::function<bool(int pValue)>;
    const tEditorPickQuery &OnEditorPicking() const;
    void SetOnEditorPicking(tEditorPickQuery pHandler);
    // The visible flag of the entry of the value; false without one.
    bool VisibleMap() const;

    // A document may give the value of an entry of the map or the name of one (any number
    // while there is no map; anything while the map is of the same document).
    bool TakesText(const QString &pText) const override;
    // The value of the entry named by the stored text, else the decimal reading.
    int ValueAsInt() const override;
    QString ValueToText(int pValue) const override;
    // Positions count every entry of the map, hidden ones included.
    int MapItemToValue(int Item) const override;
    int MapValueToItem(int pValue) const override;

    void RefreshEditor() override;
    void SetEnabled(bool pEnabled) override;
    bool PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors) override;

private:
    void Attach(tKovEnumMapList *pMap);
    void Bind(QWidget *pControl, bool pShowsHidden);
    void EditorChange(TObject *Sender);
    // ValueAsInt without raising; -1 when the value reads as no number.
    int CurrentValue() const;

    TWeakRef<tKovEnumMapList> fMap;
    std::unique_ptr<tSelectableEdit> fEdit;
    std::vector<TWeakRef<tKovEnumMap>> fItemEntries;
    // The pick handlers, which few values have (every device holds a mapped value).
    struct tPickHandlers;
    struct tPickHandlersDeleter {
        void operator()(tPickHandlers *pHandlers) const;
    };
    tKovOnDemand<tPickHandlers, tPickHandlersDeleter> fPickHandlers;
    bool fEditorShowsHidden = false;
};

// A mapped value that a document may give any number (one the map lacks is kept and shown as
// the number), or the name of an entry.
class tKovOpenMappedEnum : public tKovMappedEnum {
public:
    using tKovMappedEnum::tKovMappedEnum;
    bool TakesText(const QString &pText) const override;
};
