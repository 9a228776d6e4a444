#include "Definitions/Actions.h"

#include "Definitions/DefinitionValues.h"

namespace {

constexpr int cStyleModulus = 128;
constexpr int cHighestActionValue = 65000;

} // namespace

tOGSeqEditorStyle tOGSeqStyle::ValueAsOGSeqStyle() const
{
    return EnumOr(this, og_None);
}

void tOGSeqStyle::SetValueAsOGSeqStyle(int pStyle)
{
    // The remainder of a negative number stays negative: the style is then refused like
    // any other value outside the enumeration.
    SetValueAsInt(pStyle % cStyleModulus);
}

// ---------------------------------------------------------------------------------
// tAction

tAction::tAction(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovEnumMap(pPropertyName, pIndex, pOwner)
{
    fEditorStyle = NewChild<tOGSeqStyle>(QStringLiteral("Editor Style"), this);
    fEditorLabel = NewChild<tKovTextProperty>(QStringLiteral("Label"), this);
    fEditorValues = NewChild<tKovEnumMapList>(QStringLiteral("Editor Values"), this);
}

tActionList *tAction::OwnerAsActionList() const
{
    return GetOwnerOfType<tActionList>();
}

// ---------------------------------------------------------------------------------
// tActionList

tActionList::tActionList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovEnumMapList(pPropertyName, pOwner, &KovClassOf<tAction>())
{
    fGroupActionValues = NewChild<tKovEnumMapList>(QStringLiteral("Group Action Tones"), this);
}

tAction *tActionList::GetAction(int i) const
{
    return dynamic_cast<tAction *>(GetItem(i));
}

tAction *tActionList::ActionWithValue(int pValue) const
{
    return dynamic_cast<tAction *>(MapWithValue(pValue));
}

tAction *tActionList::ActionWithValue(const QString &pValue) const
{
    if (auto *named = dynamic_cast<tAction *>(MapWithText(pValue)))
        return named;
    bool ok = false;
    const int value = pValue.toInt(&ok);
    if (!ok || value < 0 || value > cHighestActionValue)
        return nullptr;
    return ActionWithValue(value);
}
