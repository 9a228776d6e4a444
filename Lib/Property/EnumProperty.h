#pragma once
// Integer values whose value is one of a closed set of choices, each with a display text,
// edited through a combo box, a radio group or a check list. Values can be hidden: a
// hidden value is left out of the editor, and editor positions map to values through the
// visible ones only.
#include "Lib/Controls/SelectableEdit.h"
#include "Lib/Property/EnumTable.h"
#include "Lib/Property/OnDemand.h"
#include "Lib/Property/TypedProperties.h"

#include <QMetaObject>
#include <QPointer>
#include <memory>

class QComboBox;
class QListWidget;
class TRadioGroup;

class tKovBaseEnumProperty : public tKovBaseIntegerProperty {
public:
    using tKovBaseIntegerProperty::tKovBaseIntegerProperty;
    using tKovBaseIntegerProperty::SetVisible;

    // Value v is visible when bit v (modulo 32) is set; all are visible at first.
    bool GetVisible(int Index) const;
    void SetVisible(int Index, bool Value);
    void SetAllVisible(bool Value);

    // The value at editor position Item (counting visible values from MinVal); an Item
    // below 0 gives the first visible value. Raises "Index out of bounds for " + caption
    // past the last visible value.
    virtual int MapItemToValue(int Item) const;
    // The editor position of pValue: -1 below MinVal, else the number of visible values
    // from MinVal to pValue, less one (a hidden value gives the visible one below it).
    virtual int MapValueToItem(int pValue) const;

    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override;
    void Clear() override;

private:
    quint32 fVisible = 0xFFFFFFFFu;
};

// The common part of single values and sets of an enumeration: its identifier table, the
// limits taken from it (0 .. last value) and the display texts ("sdt_Not_Fitted" is shown
// "Not Fitted": the prefix up to the first "_" dropped, the other "_" turned into blanks,
// then passed through TranslateValue).
class tKovTableEnumProperty : public tKovBaseEnumProperty {
public:
    tKovTableEnumProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner, const tKovEnumTable &pTable);
    tKovTableEnumProperty(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                          const tKovEnumTable &pTable);

    const tKovEnumTable &Table() const { return fTable; }
    // The display text of a value; its decimal text when it has no identifier.
    QString ValueToText(int pValue) const override;
    void SetMinVal(int pMinVal) override;
    void SetMaxVal(int pMaxVal) override;
    // The limits first, so that a model that narrowed them can still clear to 0.
    void Clear() override;

protected:
    void ResetLimits();

private:
    const tKovEnumTable &fTable;
};

// One value of an enumeration, stored as the value's identifier ("sdt_Not_Fitted") and
// shown as its display text.
class tKovTypedEnum : public tKovTableEnumProperty {
public:
    tKovTypedEnum(const QString &pPropertyName, tKovCompoundProperty *pOwner, const tKovEnumTable &pTable);
    tKovTypedEnum(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                  const tKovEnumTable &pTable);
    ~tKovTypedEnum() override;

    // The edit that a bound control works through (made on first use).
    tSelectableEdit *Editor() const;
    QComboBox *ComboBox() const;
    void SetComboBox(QComboBox *pControl);
    TRadioGroup *RadioGroup() const;
    void SetRadioGroup(TRadioGroup *pControl);

    // The ordinal that the stored identifier names (letter case ignored); -1 when none.
    int ValueAsInt() const override;
    // A document may give one of the identifiers (letter case ignored), nothing else.
    bool TakesText(const QString &pText) const override { return StrToInt(pText) >= 0; }
    // The same, but pFallback when the stored text names no identifier (a document may hold
    // any text here): what a value of the enumeration type is made from.
    int OrdinalOr(int pFallback) const
    {
        const int value = ValueAsInt();
        return value >= 0 && value < Table().Count() ? value : pFallback;
    }
    // Stores the identifier of v; raises "Illegal value - " + v for a value outside
    // MinVal .. MaxVal, above 255 or without identifier (nothing changes then).
    void SetValueAsInt(int v) override;
    // The first value from MinVal whose display text matches (letter case ignored);
    // raises "Illegal Value" when none does.
    int TextToValue(const QString &pText) const override;
    // The ordinal of an identifier (letter case ignored), -1 when none.
    int StrToInt(const QString &pName) const { return Table().Ordinal(pName); }
    // The display texts of the visible values from MinVal to MaxVal.
    void AssignItemList(QStringList &pList) const;
    // The value lies within MinVal .. MaxVal and is visible.
    bool IsConsistent() const;

    void SetEnabled(bool pEnabled) override;
    void OnDestroy() override;
    // Fills the editor with the visible values and selects the value; no item at all hides
    // the control and its label. A failure disables the control and is reported.
    void RefreshEditor() override;

private:
    void Bind(QWidget *pControl);
    void EditChange(TObject *Sender);

    // The selectable edit and its OnChange, taken over while a control is bound; made on
    // first use (few of a document's values are ever bound).
    struct Binding;
    struct BindingDeleter {
        void operator()(Binding *pBinding) const;
    };
    tSelectableEdit *EditIfAny() const;
    mutable tKovOnDemand<Binding, BindingDeleter> fBinding;
};

template <class T>
class tKovEnum : public tKovTypedEnum {
public:
    tKovEnum(const QString &pPropertyName, tKovCompoundProperty *pOwner)
        : tKovTypedEnum(pPropertyName, pOwner, KovEnumTable<T>())
    {
    }
    tKovEnum(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
        : tKovTypedEnum(pPropertyName, pIndex, pOwner, KovEnumTable<T>())
    {
    }

    // The value as T; pFallback (the first value unless given) when the stored text names
    // none of T's identifiers, so that no number outside T becomes a T.
    T ValueAsEnum(T pFallback = T{}) const { return static_cast<T>(OrdinalOr(static_cast<int>(pFallback))); }
    void SetValueAsEnum(T pValue) { SetValueAsInt(static_cast<int>(pValue)); }
};

// A set of values of an enumeration (members 0 to 15), stored as the decimal bit mask.
// A value whose inverted bit is set shows its check mark reversed.
class tKovTypedEnumSet : public tKovTableEnumProperty {
public:
    tKovTypedEnumSet(const QString &pPropertyName, tKovCompoundProperty *pOwner, const tKovEnumTable &pTable);
    tKovTypedEnumSet(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                     const tKovEnumTable &pTable);
    ~tKovTypedEnumSet() override;

    // The check list (a QListWidget of checkable items).
    QListWidget *Editor() const;
    void SetEditor(QListWidget *pList);

    // A document may give a mask of the 16 members.
    bool TakesNumber(int pValue) const override { return pValue >= 0 && pValue <= 0xFFFF; }

    bool GetChecked(int index) const;
    // Sets or clears bit index of the low 16 bits (16 and above address nothing); the
    // higher bits of the value are dropped.
    void SetChecked(int index, bool Value);
    bool GetInverted(int Index) const;
    void SetInverted(int Index, bool Value);

    void SetEnabled(bool pEnabled) override;
    void OnDestroy() override;
    void RefreshEditor() override;

private:
    void CheckClicked();
    void Unbind();

    QPointer<QListWidget> fEdit;
    QMetaObject::Connection fEditConnection;
    quint16 fInverted = 0;
    bool fFilling = false;
};

template <class T>
class tKovEnumSet : public tKovTypedEnumSet {
public:
    tKovEnumSet(const QString &pPropertyName, tKovCompoundProperty *pOwner)
        : tKovTypedEnumSet(pPropertyName, pOwner, KovEnumTable<T>())
    {
    }
    tKovEnumSet(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
        : tKovTypedEnumSet(pPropertyName, pIndex, pOwner, KovEnumTable<T>())
    {
    }

    bool Contains(T pValue) const { return GetChecked(static_cast<int>(pValue)); }
    void Include(T pValue, bool pMember = true) { SetChecked(static_cast<int>(pValue), pMember); }
};

// The display text of an identifier: the part up to and including the first "_" dropped,
// the other "_" turned into blanks.
QString KovEnumDisplayText(const QString &pIdentifier);
