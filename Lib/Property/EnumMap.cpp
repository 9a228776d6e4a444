#include "Lib/Property/EnumMap.h"

#include "Platform/ExceptionBoundary.h"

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
    if (fVisible)
        fVisible->SetValueAsBool(true);
}

// ---------------------------------------------------------------------------------
// tKovEnumMapList

tKovEnumMapList::tKovEnumMapList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovEnumMapList(pPropertyName, pOwner, &KovClassOf<tKovEnumMap>())
{
}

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
    ChildArray()->SetOnChange([this](tKovBaseProperty *) { RefreshEditor(false); });
    ChildArray()->SetClearRemovesChildren(true);
}

tKovEnumMapList::~tKovEnumMapList() = default;

tKovEnumMap *tKovEnumMapList::GetMap(int i) const
{
    return dynamic_cast<tKovEnumMap *>(ChildArray()->GetItem(i));
}

tKovEnumMap *tKovEnumMapList::MapWithText(const QString &pText) const
{
    for (int i = 0; i < ItemCount(); ++i)
        if (tKovEnumMap *map = GetMap(i); map && map->EnumName()->Value().compare(pText, Qt::CaseInsensitive) == 0)
            return map;
    return nullptr;
}

tKovEnumMap *tKovEnumMapList::MapWithValue(int pValue) const
{
    int value = 0;
    for (int i = 0; i < ItemCount(); ++i)
        if (tKovEnumMap *map = GetMap(i); map && map->Enum()->ReadValue(value) && value == pValue)
            return map;
    return nullptr;
}

void tKovEnumMapList::BuildVisibleStrings(TStringList &pStrings) const
{
    pStrings.Clear();
    for (int i = 0; i < ItemCount(); ++i)
        if (tKovEnumMap *map = GetMap(i); map && map->EnumVisible()->ValueAsBool())
            pStrings.Add(map->EnumName()->Value(), map);
}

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
    ChildArray()->Reindex();
    RefreshEditor(true);
}

void tKovEnumMapList::Clear()
{
    tKovObjectList::Clear();
    if (!fVisibleColHeader)
        return;
    fVisibleColHeader->SetValue(QStringLiteral("Visible"));
    fIDColHeader->SetValue(QStringLiteral("ID"));
    fNameColHeader->SetValue(QStringLiteral("Name"));
    RefreshEditor(true);
}

bool tKovEnumMapList::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                           tErrorList *pErrors)
{
    const bool result = tKovObjectList::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    Sort();
    return result;
}

bool tKovEnumMapList::PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors)
{
    const bool result = tKovObjectList::PasteFromClipboard(pClipboard, pLine, pErrors);
    Sort();
    return result;
}

void tKovEnumMapList::RefreshEditor(bool ForceRedraw)
{
    tKovObjectList::RefreshEditor();
}

void tKovEnumMapList::AddListener(tKovMappedEnum *pListener)
{
    fListeners.push_back(pListener);
    if (fListeners.size() == 1) {
        // The handler found here runs first, then every mapped value refreshes.
        fChainedOnChange = OnChange();
        SetOnChange([this](tKovBaseProperty *pChangedObject) { MapChanged(pChangedObject); });
    } else {
        pListener->RefreshEditor();
    }
}

void tKovEnumMapList::RemoveListener(tKovMappedEnum *pListener)
{
    fListeners.erase(std::remove(fListeners.begin(), fListeners.end(), pListener), fListeners.end());
}

void tKovEnumMapList::MapChanged(tKovBaseProperty *pChangedObject)
{
    if (fChainedOnChange)
        fChainedOnChange(pChangedObject);
    // A listener may leave while the others refresh.
    const std::vector<tKovMappedEnum *> listeners = fListeners;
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

void tKovMappedEnum::Bind(QWidget *pControl, bool pShowsHidden)
{
    fEditorShowsHidden = pShowsHidden;
    if (!fEdit)
        fEdit = std::make_unique<tSelectableEdit>();
    fEdit->SetGUI(pControl);
    fEdit->SetOnChange([this](TObject *Sender) { EditorChange(Sender); });
    RefreshEditor();
}

void tKovMappedEnum::EditorChange(TObject *Sender)
{
    const int item = fEdit->ItemIndex();
    if (item >= 0 && item < int(fItemEntries.size()))
        if (tKovEnumMap *entry = fItemEntries[size_t(item)].Get())
            SetValueAsInt(entry->Enum()->ValueAsInt());
    if (fOnEditorPick)
        fOnEditorPick(Sender);
}

int tKovMappedEnum::ValueAsInt() const
{
    if (tKovEnumMapList *map = Map())
        if (tKovEnumMap *entry = map->MapWithText(Value()))
            return entry->Enum()->ValueAsInt();
    return tKovBaseEnumProperty::ValueAsInt();
}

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
    RefreshEditor();
    return result;
}
