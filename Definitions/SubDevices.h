#pragma once
// The sub-device definitions of a device type: entry 0 describes the device itself, entries
// 1 onwards its inputs, outputs and other channels. Each entry lists the parameter fields
// that the panel keeps for it in the 32-byte parameter record: where each lies, how wide it
// is, how it is edited and which values it may take.
#include "Lib/Property/ArrayProperty.h"
#include "Lib/Property/EnumMap.h"
#include "Lib/Property/RangeListProperty.h"
#include "Lib/Property/TypedProperties.h"

#include <QStringList>
#include <vector>

enum tSubDeviceType { sdt_Input, sdt_Output, sdt_User_Selectable, sdt_Other, sdt_Not_Fitted };
KOV_ENUM_IDENTIFIERS(tSubDeviceType, sdt_Input, sdt_Output, sdt_User_Selectable, sdt_Other, sdt_Not_Fitted)

enum tDeviceFieldType { df_BYTE, df_WORD, df_BIT, df_BITFIELD, df_FLAG, df_MAP };
KOV_ENUM_IDENTIFIERS(tDeviceFieldType, df_BYTE, df_WORD, df_BIT, df_BITFIELD, df_FLAG, df_MAP)

enum tFieldEditorStyle {
    es_None,
    es_Mask_Edit,
    es_Drop_Down,
    es_Drop_Down_List,
    es_Image_List,
    es_Spin_Edit,
    es_Drop_Down_Image_List,
    es_Zone,
    es_IO_Group,
    es_Isolation_Group,
    es_Fault_Group,
    es_Link_Address,
    es_Link_Count,
};
KOV_ENUM_IDENTIFIERS(tFieldEditorStyle, es_None, es_Mask_Edit, es_Drop_Down, es_Drop_Down_List, es_Image_List,
                     es_Spin_Edit, es_Drop_Down_Image_List, es_Zone, es_IO_Group, es_Isolation_Group, es_Fault_Group,
                     es_Link_Address, es_Link_Count)

// The width of a parameter field in bits.
class tDeviceLenProperty : public tKovIntegerProperty {
public:
    using tKovIntegerProperty::tKovIntegerProperty;
};

class TDeviceField : public tKovCompoundProperty {
public:
    TDeviceField(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    QString Name() const { return fName->Value(); }
    tDeviceFieldType DeviceFieldType() const;
    tFieldEditorStyle DeviceFieldEditorStyle() const;
    // First bit of the field in the record (bit 0 is the lowest bit of byte 0).
    int Location() const;
    void SetLocation(int pLocation) { fLocation->SetValueAsInt(pLocation); }
    // Width in bits.
    int Length() const;
    tKovEnumMapList *MapList() const { return fMapList; }
    int MinVal() const;
    int MaxVal() const;
    QString DefaultValue() const { return fDefaultValue->Value(); }
    bool DisabledExceptInTemplate() const { return fDisabledExceptInTemplate->ValueAsBool(); }

    tKovTextProperty *NameProperty() const { return fName; }
    tKovEnum<tDeviceFieldType> *FieldType() const { return fFieldType; }
    tKovIntegerProperty *LocationProperty() const { return fLocation; }
    tDeviceLenProperty *LengthProperty() const { return fLength; }
    tKovEnum<tFieldEditorStyle> *EditorStyle() const { return fEditorStyle; }
    tKovIntegerProperty *MinValProperty() const { return fMinVal; }
    tKovIntegerProperty *MaxValProperty() const { return fMaxVal; }
    tKovTextProperty *DefaultValueProperty() const { return fDefaultValue; }
    tKovBooleanProperty *DisabledExceptInTemplateProperty() const { return fDisabledExceptInTemplate; }

private:
    tKovTextProperty *fName;
    tKovEnum<tDeviceFieldType> *fFieldType;
    tKovIntegerProperty *fLocation;
    tDeviceLenProperty *fLength;
    tKovEnum<tFieldEditorStyle> *fEditorStyle;
    tKovEnumMapList *fMapList;
    tKovIntegerProperty *fMinVal;
    tKovIntegerProperty *fMaxVal;
    tKovTextProperty *fDefaultValue;
    tKovBooleanProperty *fDisabledExceptInTemplate;
};

class tDeviceFieldList : public tKovObjectList {
public:
    tDeviceFieldList(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    TDeviceField *GetDeviceField(int i) const;
    int FieldCount() const { return ItemCount(); }
    // The first free bit after the fields: the highest Location + Length, at least 1 and at
    // most the largest integer.
    int GetNextPos() const;
};

// Who owns each bit of a device type's parameter record while its fields are checked.
struct tFieldBitOwners {
    static constexpr int cHighestBit = 255;
    std::vector<QString> Owners = std::vector<QString>(cHighestBit + 1);
};

class tSubDevice : public tKovCompoundProperty {
public:
    tSubDevice(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tSubDeviceType SubDeviceTypeVal() const;
    void SetSubDeviceTypeVal(tSubDeviceType pType);
    QString SubDeviceName() const { return fSubDeviceName->Value(); }
    // The range text of the positions (from 1) this entry applies to; empty: every one.
    QString ValidOnSubdevicesText() const { return fValidOnSubdevices->Value(); }
    // Whether the entry applies at position pPos: an empty range applies everywhere.
    bool AppliesAt(int pPos) const;
    tDeviceFieldList *FieldList() const { return fFieldList; }

    tKovEnum<tSubDeviceType> *SubDeviceType() const { return fSubDeviceType; }
    tKovTextProperty *SubDeviceNameProperty() const { return fSubDeviceName; }
    tKovFileRVXList *ValidOnSubdevices() const { return fValidOnSubdevices; }

    // The "Default Value" of the 16-bit field at bit 0 (the sub-unit's own type number on
    // the A-Bus); 0 without such a field or when the value is no number.
    int ImpliedType() const;
    // The translated name and the rank of pSubdevice among the range's members ("Input 2"
    // for position 4 of "3-6"); empty when pSubdevice is no member.
    QString GetVariableSubDeviceName(int pSubdevice) const;

    // Marks the bits of every field in pOwners; each clash adds "<owner> overlaps <field>"
    // to pErrors, a field reaching past the record adds a line of its own. False when a
    // field failed.
    bool VerifyFields(const QString &pPrefix, QStringList &pErrors, tFieldBitOwners &pOwners) const;

private:
    tKovEnum<tSubDeviceType> *fSubDeviceType;
    tKovTextProperty *fSubDeviceName;
    tKovFileRVXList *fValidOnSubdevices;
    tDeviceFieldList *fFieldList;
};

class tSubDeviceList : public tKovObjectList {
public:
    tSubDeviceList(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tSubDevice *GetSubDevice(int i) const;
    int SubDeviceCount() const { return ItemCount(); }
    // 0: one sub-device per entry 1, 2, ...; otherwise the number of sub-devices, which
    // entries 1 onwards describe as templates for the positions of their ranges.
    int ActualSubdeviceCount() const;
    tKovIntegerProperty *ActualSubdeviceCountProperty() const { return fActualSubdeviceCount; }

    // What the valid entries allow at sub-device position pPos.
    tSubDeviceType IOTypeAt(int pPos) const;
    // The number of entries valid at pPos; one input and one output entry count as one
    // sub-device whose editor follows its chosen IO type (pIORequiresEditorRebuild).
    // pInputRef and pOutputRef receive the last valid input and output entries, pRef the
    // ranged entry when exactly one entry is valid.
    int MaxSubdevicesValidAt(int pPos, bool &pIORequiresEditorRebuild, int &pInputRef, int &pOutputRef,
                             int &pRef) const;
    // The first entry whose implied type is pType; 0 when none.
    int SubunitOfType(int pType) const;
    // Checks every entry's fields against one table of bit owners: entry 0 under pPrefix,
    // entry i under pPrefix + " Subdevice[i]".
    bool VerifyFields(const QString &pPrefix, QStringList &pErrors, tFieldBitOwners &pOwners) const;

private:
    tKovIntegerProperty *fActualSubdeviceCount;
};
