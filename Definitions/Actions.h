#pragma once
// The actions that a line of an action sequence may perform, and how each action's
// parameter is edited.
#include "Lib/Property/EnumMap.h"
#include "Lib/Property/TypedProperties.h"

class tActionList;

enum tOGSeqEditorStyle {
    og_None,
    og_Mode,
    og_Spin_Edit,
    og_Map,
    og_Output_Group,
    og_Supergroup,
    og_Trigger,
    og_Sounder_Pattern,
    og_Input_Group,
    og_Timer,
    og_Zone,
    og_Access_Level,
    og_Group_Action,
};
KOV_ENUM_IDENTIFIERS(tOGSeqEditorStyle, og_None, og_Mode, og_Spin_Edit, og_Map, og_Output_Group, og_Supergroup,
                     og_Trigger, og_Sounder_Pattern, og_Input_Group, og_Timer, og_Zone, og_Access_Level,
                     og_Group_Action)

// How an action's parameter is edited.
class tOGSeqStyle : public tKovEnum<tOGSeqEditorStyle> {
public:
    using tKovEnum<tOGSeqEditorStyle>::tKovEnum;

    tOGSeqEditorStyle ValueAsOGSeqStyle() const;
    // Taken modulo 128.
    void SetValueAsOGSeqStyle(int pStyle);
};

// Which actions an engineer can pick for the steps of a sequence. A sequence is given one of
// the offered styles (the others, og_Trigger among them, arrive only by import); its steps
// then offer the actions without parameter, the actions on objects of the sequence's own
// style, sounder patterns in output-group sequences, and never the styles whose parameter
// no sequence line carries (og_Spin_Edit, og_Map, og_Timer).
bool SequenceStyleOffered(tOGSeqEditorStyle pSequenceStyle);
bool ActionStyleOffered(tOGSeqEditorStyle pActionStyle, tOGSeqEditorStyle pSequenceStyle);

class tAction : public tKovEnumMap {
public:
    tAction(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tOGSeqStyle *EditorStyle() const { return fEditorStyle; }
    QString EditorLabel() const { return fEditorLabel->Value(); }
    tKovTextProperty *EditorLabelProperty() const { return fEditorLabel; }
    // The parameter's values for the style og_Map.
    tKovEnumMapList *EditorValues() const { return fEditorValues; }

    tActionList *OwnerAsActionList() const;

private:
    tOGSeqStyle *fEditorStyle;
    tKovTextProperty *fEditorLabel;
    tKovEnumMapList *fEditorValues;
};

class tActionList : public tKovEnumMapList {
public:
    tActionList(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    // The tones a group action may use.
    tKovEnumMapList *GroupActionValues() const { return fGroupActionValues; }

    tAction *GetAction(int i) const;
    int ActionCount() const { return ItemCount(); }
    // The row whose value is pValue; nullptr when none.
    tAction *ActionWithValue(int pValue) const;
    // The row named pValue (letter case ignored); else, for a whole number from 0 to 65000,
    // the row with that value; else nullptr. Sequence lines store their action this way.
    tAction *ActionWithValue(const QString &pValue) const;

private:
    tKovEnumMapList *fGroupActionValues;
};
