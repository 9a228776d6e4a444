#pragma once
// Run-time tables of choices held in a document (value, name, visible flag), edited in a
// three-column grid, and the values that pick one entry of such a table. The definition
// document keeps its catalogues (loop protocols, device classes, languages...) this way,
// and site objects refer to their entries through mapped values.
#include "Lib/Property/EnumProperty.h"

#include <vector>

class TImageList;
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

private:
    void Construct();

    tKovIntegerProperty *fEnum = nullptr;
    tKovTextProperty *fEnumName = nullptr;
    tKovBooleanProperty *fVisible = nullptr;
};

// A table of entries, kept in ascending order of their values after every read and paste.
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

    // Entry i, nullptr outside the entries.
    tKovEnumMap *GetMap(int i) const;
    // The first entry whose name equals pText (letter case ignored), hidden ones included.
    tKovEnumMap *MapWithText(const QString &pText) const;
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
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    bool PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors) override;
    void RefreshEditor() override { RefreshEditor(false); }
    virtual void RefreshEditor(bool ForceRedraw);

private:
    friend class tKovMappedEnum;
    void Construct();
    // Mapped values built on this list, refreshed (in the order they joined) after the
    // handler the list had before the first of them.
    void AddListener(tKovMappedEnum *pListener);
    void RemoveListener(tKovMappedEnum *pListener);
    void MapChanged(tKovBaseProperty *pChangedObject);

    tKovTextProperty *fVisibleColHeader = nullptr;
    tKovTextProperty *fIDColHeader = nullptr;
    tKovTextProperty *fNameColHeader = nullptr;
    std::vector<tKovMappedEnum *> fListeners;
    tKovOnChange fChainedOnChange;
    bool fDispatching = false;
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
    const TNotifyEvent &OnEditorPick() const { return fOnEditorPick; }
    void SetOnEditorPick(TNotifyEvent pHandler) { fOnEditorPick = std::move(pHandler); }
    // The visible flag of the entry of the value; false without one.
    bool VisibleMap() const;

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
    TNotifyEvent fOnEditorPick;
    bool fEditorShowsHidden = false;
};
