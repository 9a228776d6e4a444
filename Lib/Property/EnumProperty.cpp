/*
 * Turns a list of identifiers into choices that are stored as text or as a bit mask and shown in a
 * combo box, radio group or check list. Editor positions skip hidden values, so MapItemToValue and
 * MapValueToItem translate between a row and an ordinal in both directions. A user's pick goes
 * from the control through that mapping into the stored value, and RefreshEditor carries the
 * value, visibility and enabled state back to the control. Refreshes can run while a pick is still
 * being handled, so both editors keep their existing items when the texts have not changed.
 */
#include "Lib/Property/EnumProperty.h"

#include "Lib/Property/RecordLine.h"
#include "Lib/Property/UndoNesting.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"
#include "Platform/RadioGroup.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

// Splits the comma-separated names, so an identifier's place in the list becomes its ordinal.
// Blanks around a name are trimmed, and "A::b_On" is kept as "b_On".
tKovEnumTable::tKovEnumTable(const char *pNames, int pCount)
{
    const QStringList listed = QString::fromLatin1(pNames).split(QLatin1Char(','));
    for (const QString &name : listed) {
        QString identifier = name.trimmed();
        // A scoped value is written with its type: the identifier is its own name.
        const int scope = identifier.lastIndexOf(QLatin1String("::"));
        if (scope >= 0)
            identifier = identifier.mid(scope + 2);
        fIdentifiers.append(identifier);
    }
    Q_ASSERT(fIdentifiers.size() == pCount);
    // Notes for each identifier the first one that equals it apart from letter case. The inner
    // loop needs no bound, since entry i matches itself at the latest. For "x_On,x_Off,x_ON" the
    // result is 0, 1, 0.
    for (int i = 0; i < Count(); ++i) {
        int first = 0;
        while (fIdentifiers[first].compare(fIdentifiers[i], Qt::CaseInsensitive) != 0)
            ++first;
        fFirstAlike.push_back(first);
    }
}

// Both passes give the same answer for identifiers that differ only in case: the exact pass goes
// through fFirstAlike, and the second stops at the first match anyway. With "x_On,x_Off,x_ON", the
// text "x_ON" matches entry 2 exactly but yields 0, as "X_on" does in the second pass.
int tKovEnumTable::Ordinal(const QString &pIdentifier) const
{
    if (pIdentifier.isEmpty())
        return -1;
    // Stored values almost always spell the identifier as listed: an exact match costs a
    // length test for most entries.
    for (int i = 0; i < Count(); ++i)
        if (fIdentifiers[i] == pIdentifier)
            return fFirstAlike[size_t(i)];
    for (int i = 0; i < Count(); ++i)
        if (fIdentifiers[i].compare(pIdentifier, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString KovEnumDisplayText(const QString &pIdentifier)
{
    // Without a "_" the identifier is shown whole; with one, even a leading "_" counts as the end
    // of the prefix, so "_A_B" becomes "A B".
    const int prefix = pIdentifier.indexOf(QLatin1Char('_'));
    QString text = prefix >= 0 ? pIdentifier.mid(prefix + 1) : pIdentifier;
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    return text;
}

// ---------------------------------------------------------------------------------
// tKovBaseEnumProperty

bool tKovBaseEnumProperty::GetVisible(int Index) const
{
    return IsBitSet32(fVisible, Index);
}

void tKovBaseEnumProperty::SetVisible(int Index, bool Value)
{
    SetBit32(fVisible, Index, Value);
    RefreshEditor();
}

void tKovBaseEnumProperty::SetAllVisible(bool Value)
{
    fVisible = Value ? 0xFFFFFFFFu : 0u;
    RefreshEditor();
}

int tKovBaseEnumProperty::MapItemToValue(int Item) const
{
    for (int v = MinVal(); v <= MaxVal(); ++v) {
        // Item is counted down on visible values only, because the test on visibility comes first.
        // With values 0 to 3 and 1 hidden, Item 1 drops to 0 at value 0, skips value 1 and falls
        // below 0 at value 2, which is returned.
        if (GetVisible(v) && --Item < 0)
            return v;
    }
    throw EKovError(Translate(QStringLiteral("Index out of bounds for")) + QLatin1Char(' ') + PropertyName());
}

int tKovBaseEnumProperty::MapValueToItem(int pValue) const
{
    if (pValue < MinVal())
        return -1;
    // With values 0 to 3 and 1 hidden, value 2 counts two visible values and gives position 1,
    // while the hidden value 1 gives position 0. A hidden value with no visible one below it gives
    // -1. MaxVal is not consulted here.
    int visible = 0;
    for (int v = MinVal(); v <= pValue; ++v)
        if (GetVisible(v))
            ++visible;
    return visible - 1;
}

void tKovBaseEnumProperty::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    const tKovNesting nesting(this, pUndoing, pRedoing);
    tKovBaseIntegerProperty::NotifyChange(pChangedObject, pUndoing, pRedoing);
    RefreshEditor();
}

void tKovBaseEnumProperty::Clear()
{
    tKovBaseIntegerProperty::Clear();
    // Hidden values become visible again, which changes the editor's item list, so the refresh has
    // to follow this line.
    fVisible = 0xFFFFFFFFu;
    RefreshEditor();
}

// ---------------------------------------------------------------------------------
// tKovTableEnumProperty

tKovTableEnumProperty::tKovTableEnumProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                                             const tKovEnumTable &pTable)
    : tKovBaseEnumProperty(pPropertyName, pOwner), fTable(pTable)
{
    ResetLimits();
}

tKovTableEnumProperty::tKovTableEnumProperty(const QString &pPropertyName, const QString &pIndex,
                                             tKovCompoundProperty *pOwner, const tKovEnumTable &pTable)
    : tKovBaseEnumProperty(pPropertyName, pIndex, pOwner), fTable(pTable)
{
    ResetLimits();
}

// Calls the base setters by qualified name, passing over the overrides in this class that refresh
// the editor. The constructors can thus set limits without touching an editor, and Clear refreshes
// after the value and visibility are reset too.
void tKovTableEnumProperty::ResetLimits()
{
    tKovBaseEnumProperty::SetMinVal(0);
    tKovBaseEnumProperty::SetMaxVal(fTable.Count() - 1);
}

QString tKovTableEnumProperty::ValueToText(int pValue) const
{
    const QString identifier = fTable.Identifier(pValue);
    if (identifier.isEmpty())
        return QString::number(pValue);
    return TranslateValue(KovEnumDisplayText(identifier));
}

void tKovTableEnumProperty::SetMinVal(int pMinVal)
{
    tKovBaseEnumProperty::SetMinVal(pMinVal);
    RefreshEditor();
}

void tKovTableEnumProperty::SetMaxVal(int pMaxVal)
{
    tKovBaseEnumProperty::SetMaxVal(pMaxVal);
    RefreshEditor();
}

void tKovTableEnumProperty::Clear()
{
    ResetLimits();
    tKovBaseEnumProperty::Clear();
}

// ---------------------------------------------------------------------------------
// tKovTypedEnum

struct tKovTypedEnum::Binding {
    tSelectableEdit Edit;
    // Declared after Edit and therefore destroyed before it: the link works on a handler that
    // belongs to Edit.
    TEventLink<TNotifyEvent> EditLink;
};

void tKovTypedEnum::BindingDeleter::operator()(Binding *pBinding) const
{
    // The header only declares Binding, so the delete has to stand here, where the type is
    // complete.
    delete pBinding;
}

tKovTypedEnum::tKovTypedEnum(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                             const tKovEnumTable &pTable)
    : tKovTableEnumProperty(pPropertyName, pOwner, pTable)
{
}

tKovTypedEnum::tKovTypedEnum(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                             const tKovEnumTable &pTable)
    : tKovTableEnumProperty(pPropertyName, pIndex, pOwner, pTable)
{
}

tKovTypedEnum::~tKovTypedEnum() = default;

tSelectableEdit *tKovTypedEnum::Editor() const
{
    return &fBinding.Make().Edit;
}

tSelectableEdit *tKovTypedEnum::EditIfAny() const
{
    // Looks without creating, so that asking for a control or refreshing does not make a binding
    // for a value that was never bound.
    return fBinding ? &fBinding->Edit : nullptr;
}

QComboBox *tKovTypedEnum::ComboBox() const
{
    const tSelectableEdit *edit = EditIfAny();
    return edit ? qobject_cast<QComboBox *>(edit->GUI()) : nullptr;
}

TRadioGroup *tKovTypedEnum::RadioGroup() const
{
    const tSelectableEdit *edit = EditIfAny();
    return edit ? qobject_cast<TRadioGroup *>(edit->GUI()) : nullptr;
}

void tKovTypedEnum::SetComboBox(QComboBox *pControl)
{
    Bind(pControl);
}

void tKovTypedEnum::SetRadioGroup(TRadioGroup *pControl)
{
    Bind(pControl);
}

void tKovTypedEnum::Bind(QWidget *pControl)
{
    // The edit fires only with a control, so it carries the property's handler only then.
    if (!pControl && !fBinding)
        return;
    Binding &binding = fBinding.Make();
    // The handler is returned before the control changes, so rebinding never stacks this
    // property's handler on top of itself. Binding to null ends with the edit still there but
    // without control or handler.
    binding.EditLink.GiveBack();
    binding.Edit.SetGUI(pControl);
    if (!pControl)
        return;
    binding.EditLink.Take(EventSlot(&binding.Edit, &tSelectableEdit::OnChange, &tSelectableEdit::SetOnChange),
                          [this](TObject *Sender) { EditChange(Sender); });
    RefreshEditor();
}

// The pick is stored before the handler that OnChange held earlier is called, so that handler
// already reads the new value. The position counts visible values only: with value 1 hidden,
// picking the second item (position 1) stores the identifier of value 2.
void tKovTypedEnum::EditChange(TObject *Sender)
{
    SetValueAsInt(MapItemToValue(fBinding->Edit.ItemIndex()));
    fBinding->EditLink.CallKept(Sender);
}

int tKovTypedEnum::ValueAsInt() const
{
    // Read in place: every look-up of a style or a kind asks, and a copy costs its count.
    return Table().Ordinal(StoredValue());
}

void tKovTypedEnum::SetValueAsInt(int v)
{
    const QString identifier = Table().Identifier(v);
    // All tests come before SetValue, so a refused value leaves the stored text alone. Visibility
    // is not among them: a hidden value can be stored from code. If the limits were narrowed to
    // 1..3, value 4 is refused even though it has an identifier.
    if (v < MinVal() || v > MaxVal() || v > 255 || identifier.isEmpty())
        throw EKovError(Translate(QStringLiteral("Illegal value -")) + QLatin1Char(' ') + QString::number(v));
    SetValue(identifier);
}

int tKovTypedEnum::TextToValue(const QString &pText) const
{
    // Hidden values are searched too, and the comparison is with the translated display text, not
    // with the stored identifier.
    for (int v = MinVal(); v <= MaxVal(); ++v)
        if (ValueToText(v).compare(pText, Qt::CaseInsensitive) == 0)
            return v;
    throw EKovError(Translate(QStringLiteral("Illegal Value")));
}

void tKovTypedEnum::AssignItemList(QStringList &pList) const
{
    pList.clear();
    for (int v = MinVal(); v <= MaxVal(); ++v)
        if (GetVisible(v))
            pList.append(ValueToText(v));
}

bool tKovTypedEnum::IsConsistent() const
{
    const int value = ValueAsInt();
    // Stored text that names no identifier reads as -1 and fails the lower limit while MinVal is 0
    // or more, so the visibility bit is not asked for it.
    return value >= MinVal() && value <= MaxVal() && GetVisible(value);
}

void tKovTypedEnum::SetEnabled(bool pEnabled)
{
    tKovTableEnumProperty::SetEnabled(pEnabled);
    // A new edit is enabled: it need not be made to be so.
    if (fBinding || !pEnabled)
        Editor()->SetEnabled(pEnabled);
}

void tKovTypedEnum::OnDestroy()
{
    // The handler captures this property, so it is withdrawn before the base class goes on with
    // the destruction.
    if (fBinding)
        fBinding->EditLink.GiveBack();
    tKovTableEnumProperty::OnDestroy();
}

void tKovTypedEnum::RefreshEditor()
{
    tKovTableEnumProperty::RefreshEditor();
    tSelectableEdit *edit = EditIfAny();
    if (!edit || !edit->GUI())
        return;
    try {
        QStringList items;
        AssignItemList(items);
        // Unchanged items are kept: a refresh made while the user's pick is handled must
        // not free the button that reported it.
        if (edit->Items() != items)
            edit->SetItems(items);
        const bool any = !items.isEmpty();
        edit->SetVisible(any);
        if (QLabel *label = GUILabel())
            label->setVisible(any);
        // The selection follows the items, since a position only has meaning in the list just
        // filled. An unknown stored text gives -1, and a hidden value selects the visible one
        // below it.
        if (any)
            edit->SetItemIndex(MapValueToItem(ValueAsInt()));
        // Also enables the control again after an earlier refresh had failed and disabled it.
        edit->SetEnabled(Enabled());
    } catch (const std::exception &e) {
        // The control would show something else than the value: it is disabled, and the
        // fault is shown rather than left unnoticed.
        edit->SetEnabled(false);
        const QString message =
            dynamic_cast<const EKovError *>(&e) ? static_cast<const EKovError &>(e).Message() : QString::fromUtf8(e.what());
        ExceptionBoundary::ShowError(PropertyName() + QStringLiteral(": ") + message);
    }
}

// ---------------------------------------------------------------------------------
// tKovTypedEnumSet

tKovTypedEnumSet::tKovTypedEnumSet(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                                   const tKovEnumTable &pTable)
    : tKovTableEnumProperty(pPropertyName, pOwner, pTable)
{
}

tKovTypedEnumSet::tKovTypedEnumSet(const QString &pPropertyName, const QString &pIndex,
                                   tKovCompoundProperty *pOwner, const tKovEnumTable &pTable)
    : tKovTableEnumProperty(pPropertyName, pIndex, pOwner, pTable)
{
}

tKovTypedEnumSet::~tKovTypedEnumSet()
{
    // The connection's context is the list widget, not this property, so it would outlive the
    // property and call into freed memory unless cut here.
    Unbind();
}

QListWidget *tKovTypedEnumSet::Editor() const
{
    return fEdit;
}

void tKovTypedEnumSet::Unbind()
{
    QObject::disconnect(fEditConnection);
    fEdit = nullptr;
}

void tKovTypedEnumSet::SetEditor(QListWidget *pList)
{
    Unbind();
    fEdit = pList;
    if (pList)
        fEditConnection = QObject::connect(pList, &QListWidget::itemChanged, pList, [this](QListWidgetItem *) {
            // Ticks set by RefreshEditor are not user input and must not be written back. The
            // guard keeps exceptions from passing through Qt's signal delivery, which does not
            // support them.
            if (!fFilling)
                ExceptionBoundary::Guarded([this] { CheckClicked(); });
        });
    RefreshEditor();
}

bool tKovTypedEnumSet::GetChecked(int index) const
{
    int value = 0;
    // A value that cannot be read counts as the empty set.
    return ReadValue(value) && IsBitSet32(quint32(value), index);
}

void tKovTypedEnumSet::SetChecked(int index, bool Value)
{
    int value = 0;
    ReadValue(value);
    // Works on the low 16 bits: a stored 65541 (0x10005) is cut to 5, and setting bit 1 then
    // stores 7.
    quint16 set = quint16(value & 0xFFFF);
    SetBit16(set, index, Value);
    SetValueAsInt(set);
    if (fEdit)
        RefreshEditor();
}

bool tKovTypedEnumSet::GetInverted(int Index) const
{
    return IsBitSet16(fInverted, Index);
}

void tKovTypedEnumSet::SetInverted(int Index, bool Value)
{
    // Affects only how the tick is shown and read; the stored mask stays as it is.
    SetBit16(fInverted, Index, Value);
    RefreshEditor();
}

void tKovTypedEnumSet::SetEnabled(bool pEnabled)
{
    tKovTableEnumProperty::SetEnabled(pEnabled);
    if (fEdit)
        fEdit->setEnabled(pEnabled);
}

void tKovTypedEnumSet::OnDestroy()
{
    Unbind();
    tKovTableEnumProperty::OnDestroy();
}

void tKovTypedEnumSet::RefreshEditor()
{
    tKovTableEnumProperty::RefreshEditor();
    if (!fEdit)
        return;
    fFilling = true;
    // Resets the flag on every way out, including an exception; left set, it would make the list
    // ignore the user's ticks from then on.
    struct EndFill {
        bool &flag;
        ~EndFill() { flag = false; }
    } endFill{fFilling};
    const QSignalBlocker blocker(fEdit.data());
    // The two lists run in parallel: row i shows texts[i] and stands for values[i], which differs
    // from i once a value is hidden.
    QStringList texts;
    std::vector<int> values;
    for (int v = MinVal(); v <= MaxVal(); ++v) {
        if (GetVisible(v)) {
            texts.append(ValueToText(v));
            values.push_back(v);
        }
    }
    // The same items are updated in place: a refresh made while a tick is being handled
    // must not free the item that reported it.
    bool same = fEdit->count() == texts.size();
    for (int i = 0; same && i < fEdit->count(); ++i)
        same = fEdit->item(i)->text() == texts[i];
    if (!same) {
        fEdit->clear();
        for (const QString &text : texts) {
            auto *item = new QListWidgetItem(text, fEdit);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < fEdit->count(); ++i) {
        const int v = values[size_t(i)];
        // The tick is the membership reversed for inverted values: a member with its inverted bit
        // set is shown unticked, a non-member with that bit ticked.
        fEdit->item(i)->setCheckState(GetChecked(v) != GetInverted(v) ? Qt::Checked : Qt::Unchecked);
    }
    const int count = fEdit->count();
    fEdit->setVisible(count > 0);
    if (count > 0) {
        // The items share the box's height between them.
        const int height = std::max(fEdit->fontMetrics().height(), fEdit->viewport()->height() / count);
        for (int i = 0; i < count; ++i)
            fEdit->item(i)->setSizeHint(QSize(fEdit->viewport()->width(), height));
    }
    fEdit->setEnabled(Enabled());
}

// Rebuilds the mask from all listed items rather than from the one that changed. Rows map to
// values in the same visible order that RefreshEditor used to fill them.
void tKovTypedEnumSet::CheckClicked()
{
    if (!fEdit)
        return;
    int mask = 0;
    for (int i = 0; i < fEdit->count(); ++i) {
        const int v = MapItemToValue(i);
        const bool ticked = fEdit->item(i)->checkState() == Qt::Checked;
        // Undoes the reversal made for display. With values 0 to 2 and 1 inverted, a tick on 0
        // alone gives bits 0 and 1, so 3 is stored; ticking 1 as well leaves 1. The range test
        // keeps the shift defined, as 1u has 32 bits.
        if (ticked != GetInverted(v) && v >= 0 && v < 32)
            mask |= int(1u << v);
    }
    SetValueAsInt(mask);
}
