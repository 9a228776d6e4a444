/*
 * Holds the table of sequence actions and the rules for which of them can be picked. Each action
 * row carries an editor style; SequenceStyleOffered limits the styles a sequence can be given, and
 * ActionStyleOffered compares a row's style with the sequence's. The list finds rows by position,
 * value or stored text.
 */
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

// Only the remainder is stored, so 129 becomes 1 (og_Mode), while -3 stays -3.
void tOGSeqStyle::SetValueAsOGSeqStyle(int pStyle)
{
    // The remainder of a negative number stays negative: the style is then refused like
    // any other value outside the enumeration.
    SetValueAsInt(pStyle % cStyleModulus);
}

bool SequenceStyleOffered(tOGSeqEditorStyle pSequenceStyle)
{
    // With no default label the compiler can warn when a new style is not handled here; the final
    // return covers numbers outside the enumeration.
    switch (pSequenceStyle) {
    case og_Mode:
    case og_Output_Group:
    case og_Supergroup:
    case og_Input_Group:
    case og_Zone:
    case og_Access_Level:
    case og_Group_Action: return true;
    case og_None:
    case og_Spin_Edit:
    case og_Map:
    case og_Trigger:
    case og_Sounder_Pattern:
    case og_Timer: return false;
    }
    return false;
}

bool ActionStyleOffered(tOGSeqEditorStyle pActionStyle, tOGSeqEditorStyle pSequenceStyle)
{
    switch (pActionStyle) {
    case og_None: return true;
    case og_Sounder_Pattern: return pSequenceStyle == og_Output_Group;
    case og_Spin_Edit:
    case og_Map:
    case og_Timer: return false;
    case og_Mode:
    case og_Output_Group:
    case og_Supergroup:
    case og_Trigger:
    case og_Input_Group:
    case og_Zone:
    case og_Access_Level:
    // og_Trigger belongs here although no sequence is offered that style: an imported trigger
    // sequence still gets its trigger actions.
    case og_Group_Action: return pActionStyle == pSequenceStyle;
    }
    return false;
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
    // Gives nullptr when there is no row or the row is not a tAction.
    return dynamic_cast<tAction *>(GetItem(i));
}

tAction *tActionList::ActionWithValue(int pValue) const
{
    return dynamic_cast<tAction *>(MapWithValue(pValue));
}

tAction *tActionList::ActionWithValue(const QString &pValue) const
{
    // The name is tried first, so a row named "12" wins over a row whose value is 12.
    if (auto *named = dynamic_cast<tAction *>(MapWithText(pValue)))
        return named;
    bool ok = false;
    const int value = pValue.toInt(&ok);
    // Text that is not a number, including empty text, ends here, as do "-1" and "65001".
    if (!ok || value < 0 || value > cHighestActionValue)
        return nullptr;
    return ActionWithValue(value);
}
