/*
 * Turns a three-way text value into a bool and keeps an editor row in step with it. The stored
 * text is the value's only state: reads map it to the enum, and for DEFAULT they go on to the
 * linked property, which may itself be on DEFAULT. RefreshEditor carries the value to the row, and
 * EditorChange carries the user's choice back. While the first one runs, fRefreshing keeps the
 * second from answering the changes it causes.
 */
#include "Lib/Property/DefaultableBoolean.h"

#include "Lib/Property/TypedProperties.h"
#include "Lib/Controls/KovImage.h"

#include <QScopedValueRollback>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

tDefaultableBool tKovDefaultableBooleanProperty::ValueAsDefaultableBool() const
{
    const QString value = Value();
    if (value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        return db_TRUE;
    if (value.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        return db_FALSE;
    return db_Default;
}

void tKovDefaultableBooleanProperty::SetValueAsDefaultableBool(tDefaultableBool pValue)
{
    switch (pValue) {
    case db_TRUE: SetValue(QStringLiteral("TRUE")); break;
    case db_FALSE: SetValue(QStringLiteral("FALSE")); break;
    default: SetValue(QStringLiteral("DEFAULT")); break;
    }
}

bool tKovDefaultableBooleanProperty::ValueAsBool() const
{
    std::vector<const tKovBaseProperty *> visited;
    return ValueAsBoolVisiting(visited);
}

// Takes turns with DefaultValueVisiting, handing on the same list, so the whole chain is tracked.
// If A is on DEFAULT and points to B, which holds TRUE, A is listed, and B answers true without
// going further.
bool tKovDefaultableBooleanProperty::ValueAsBoolVisiting(std::vector<const tKovBaseProperty *> &pVisited) const
{
    switch (ValueAsDefaultableBool()) {
    case db_TRUE: return true;
    case db_FALSE: return false;
    default: return DefaultValueVisiting(pVisited);
    }
}

void tKovDefaultableBooleanProperty::SetValueAsBool(bool pValue)
{
    SetValue(pValue ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

bool tKovDefaultableBooleanProperty::DefaultValue() const
{
    std::vector<const tKovBaseProperty *> visited;
    return DefaultValueVisiting(visited);
}

bool tKovDefaultableBooleanProperty::DefaultValueVisiting(std::vector<const tKovBaseProperty *> &pVisited) const
{
    // Defaults that refer to each other in a ring would ask for ever.
    if (std::find(pVisited.begin(), pVisited.end(), this) != pVisited.end())
        return false;
    // Must be listed before the default is asked; otherwise a ring from A to B and back to A would
    // find nothing to stop it.
    pVisited.push_back(this);
    tKovSimpleProperty *defaultProperty = fDefaultProperty.Get();
    // Another property of this class gets the list, since the chain may go on there; a plain
    // Boolean ends it. With no default property both casts give null and the answer is false.
    if (auto *defaultable = dynamic_cast<tKovDefaultableBooleanProperty *>(defaultProperty))
        return defaultable->ValueAsBoolVisiting(pVisited);
    if (auto *boolean = dynamic_cast<tKovBooleanProperty *>(defaultProperty))
        return boolean->ValueAsBool();
    return false;
}

void tKovDefaultableBooleanProperty::SetDefaultProperty(tKovSimpleProperty *pProperty)
{
    fDefaultProperty = TWeakRef<tKovSimpleProperty>(pProperty);
    RefreshEditor();
}

void tKovDefaultableBooleanProperty::SetImageList(TImageList *pList)
{
    fImageList = pList;
    RefreshEditor();
}

void tKovDefaultableBooleanProperty::SetEditor(TKovVariableEditor *pEditor)
{
    if (pEditor == fEditor)
        return;
    // One link serves whichever row is bound, so the old row's handler goes back before the new
    // row's event is taken.
    fEditorLink.GiveBack();
    fEditor = pEditor;
    if (pEditor)
        fEditorLink.Take(EventSlot(pEditor, &TKovVariableEditor::OnChange, &TKovVariableEditor::SetOnChange),
                         [this](TObject *pSender) { EditorChange(pSender); });
    RefreshEditor();
}

void tKovDefaultableBooleanProperty::ReleaseEditors()
{
    tKovSimpleProperty::ReleaseEditors();
    SetEditor(nullptr);
}

void tKovDefaultableBooleanProperty::RefreshEditor()
{
    tKovSimpleProperty::RefreshEditor();
    if (!fEditor || fRefreshing)
        return;
    // Filling the row may raise its change event. The flag makes EditorChange return at once, so
    // showing a value neither writes it back nor runs the row's own handler.
    const QScopedValueRollback<bool> guard(fRefreshing, true);
    const tDefaultableBool value = ValueAsDefaultableBool();
    if (fImageList) {
        fEditor->SetImageList(fImageList);
        fEditor->SetEditorStyle(vesImage);
        // Images 0 and 1 stand for False and True. With a default property, DEFAULT has its own
        // pair: 2 when the default is true, 3 when it is false.
        int index = ValueAsBool() ? 1 : 0;
        if (fDefaultProperty.Get()) {
            switch (value) {
            case db_FALSE: index = 0; break;
            case db_TRUE: index = 1; break;
            default: index = DefaultValue() ? 2 : 3; break;
            }
        }
        fEditor->SetText(QString::number(index));
    } else if (fDefaultProperty.Get()) {
        fEditor->SetEditorStyle(vesComboBox);
        QComboBox *combo = fEditor->EditorAsComboBox();
        const QSignalBlocker blocker(combo);
        combo->setEditable(false);
        combo->clear();
        // The items must stay in the order of tDefaultableBool (0 default, 1 False, 2 True),
        // because the enum is used as the index here and EditorChange casts the index back.
        combo->addItems({DefaultValue() ? QStringLiteral("Default(True)") : QStringLiteral("Default(False)"),
                         QStringLiteral("False"), QStringLiteral("True")});
        combo->setCurrentIndex(int(value));
    } else {
        fEditor->SetEditorStyle(vesCheckbox);
        fEditor->SetText(ValueAsBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    }
}

void tKovDefaultableBooleanProperty::EditorChange(TObject *Sender)
{
    if (!fEditor || fRefreshing)
        return;
    if (QComboBox *combo = fEditor->EditorAsComboBox()) {
        const int index = combo->currentIndex();
        // A combo box without a selection reports -1, which the range test drops.
        if (index >= db_Default && index <= db_TRUE)
            SetValueAsDefaultableBool(tDefaultableBool(index));
    } else if (QCheckBox *box = fEditor->EditorAsCheckBox()) {
        // Written only on a real difference, so a DEFAULT that already reads as the box shows is
        // not replaced by an explicit TRUE or FALSE.
        if (box->isChecked() != ValueAsBool())
            SetValueAsBool(box->isChecked());
    } else if (fEditor->EditorAsImage()) {
        // An image has no state of its own to read, so each change steps the value on: default,
        // False, True, then default again.
        switch (ValueAsDefaultableBool()) {
        case db_Default: SetValueAsDefaultableBool(db_FALSE); break;
        case db_FALSE: SetValueAsDefaultableBool(db_TRUE); break;
        default: SetValueAsDefaultableBool(db_Default); break;
        }
    }
    fEditorLink.CallKept(Sender);
}
