/*
 * Describes the bit layout of a device type's record and works out what each sub-device position
 * can hold. A sub-device entry has fields, each given by first bit and length, and may be limited
 * to a range of positions. Entry 0 stands apart: the position queries start at entry 1, and the
 * field check labels entry 0 with the device's name alone. That check hands one ownership table
 * through all entries, so overlaps are found across entries as well as within one.
 */
#include "Definitions/SubDevices.h"

#include "Definitions/DefinitionValues.h"

#include <limits>

namespace {

// The value of a decimal text; pFallback when it is none.
int DecimalOr(const QString &pText, int pFallback)
{
    bool ok = false;
    // Surrounding blanks are allowed, so " 12 " gives 12; an empty text, "12a" or a number too
    // large for int gives the fallback.
    const int value = pText.trimmed().toInt(&ok);
    return ok ? value : pFallback;
}

const tKovBasePropertyClass &DeviceFieldClass();

} // namespace

// ---------------------------------------------------------------------------------
// TDeviceField

TDeviceField::TDeviceField(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    fName = NewChild<tKovTextProperty>(QStringLiteral("Name"), this);
    fFieldType = NewChild<tKovEnum<tDeviceFieldType>>(QStringLiteral("Field Type"), this);
    fLocation = NewChild<tKovIntegerProperty>(QStringLiteral("Location"), this);
    fLength = NewChild<tDeviceLenProperty>(QStringLiteral("Length"), this);
    fEditorStyle = NewChild<tKovEnum<tFieldEditorStyle>>(QStringLiteral("Editor Style"), this);
    fMapList = NewChild<tKovEnumMapList>(QStringLiteral("Map List"), this);
    fMinVal = NewChild<tKovIntegerProperty>(QStringLiteral("Min Value"), this);
    fMaxVal = NewChild<tKovIntegerProperty>(QStringLiteral("Max Value"), this);
    // Kept as text; ImpliedType reads it as a decimal number.
    fDefaultValue = NewChild<tKovTextProperty>(QStringLiteral("Default Value"), this);
    fDisabledExceptInTemplate = NewChild<tKovBooleanProperty>(QStringLiteral("Disabled Except in Template"), this);
}

tDeviceFieldType TDeviceField::DeviceFieldType() const
{
    // A type that names no identifier takes its width from "Length".
    return EnumOr(fFieldType, df_BITFIELD);
}

tFieldEditorStyle TDeviceField::DeviceFieldEditorStyle() const
{
    // A style that names no identifier is not edited.
    return EnumOr(fEditorStyle, es_None);
}

int TDeviceField::Location() const
{
    return IntegerOf(fLocation);
}

int TDeviceField::Length() const
{
    return IntegerOf(fLength);
}

int TDeviceField::MinVal() const
{
    return IntegerOf(fMinVal);
}

int TDeviceField::MaxVal() const
{
    return IntegerOf(fMaxVal);
}

// ---------------------------------------------------------------------------------
// tDeviceFieldList

namespace {

// New fields start after the last one, so that a field added by hand does not overlap.
const tKovBasePropertyClass &DeviceFieldClass()
{
    // Built once, on first use, as a copy of the ordinary field class with only Create replaced.
    // It is static because the lists are handed its address and need it to stay valid.
    static const tKovBasePropertyClass cls = [] {
        tKovBasePropertyClass fieldClass = KovClassOf<TDeviceField>();
        fieldClass.Create = [](const QString &pName, const QString &pIndex,
                               tKovCompoundProperty *pOwner) -> tKovBaseProperty * {
            auto *field = NewChild<TDeviceField>(pName, pIndex, pOwner);
            // The owner is the list's element array.
            if (auto *list = dynamic_cast<tDeviceFieldList *>(pOwner ? pOwner->Owner() : nullptr))
                field->SetLocation(list->GetNextPos());
            return field;
        };
        return fieldClass;
    }();
    return cls;
}

} // namespace

tDeviceFieldList::tDeviceFieldList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectList(pPropertyName, pOwner, &DeviceFieldClass())
{
}

TDeviceField *tDeviceFieldList::GetDeviceField(int i) const
{
    return dynamic_cast<TDeviceField *>(GetItem(i));
}

int tDeviceFieldList::GetNextPos() const
{
    // Both numbers come from the document: the sum is taken wide, and a field that ends past
    // the integer range gives the last position (the field check reports such a field).
    qint64 next = 1;
    // Takes the furthest end, not that of the last field, so the order of the fields does not
    // matter. Fields at 1 with length 8 and at 9 with length 4 end at 9 and 13, which gives 13; an
    // empty list gives 1.
    for (int i = 0; i < FieldCount(); ++i)
        if (const TDeviceField *field = GetDeviceField(i))
            next = std::max(next, qint64(field->Location()) + field->Length());
    return int(std::min<qint64>(next, std::numeric_limits<int>::max()));
}

// ---------------------------------------------------------------------------------
// tSubDevice

tSubDevice::tSubDevice(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    fSubDeviceType = NewChild<tKovEnum<tSubDeviceType>>(QStringLiteral("Type"), this);
    fSubDeviceName = NewChild<tKovTextProperty>(QStringLiteral("Name"), this);
    fValidOnSubdevices = NewChild<tKovFileRVXList>(QStringLiteral("Valid on Subdevices"), this);
    fFieldList = NewChild<tDeviceFieldList>(QStringLiteral("Field List"), this);
}

tSubDeviceType tSubDevice::SubDeviceTypeVal() const
{
    // A type that names no identifier fits nothing.
    return EnumOr(fSubDeviceType, sdt_Not_Fitted);
}

void tSubDevice::SetSubDeviceTypeVal(tSubDeviceType pType)
{
    fSubDeviceType->SetValueAsInt(pType);
}

bool tSubDevice::AppliesAt(int pPos) const
{
    // An empty range means every position, not none.
    return fValidOnSubdevices->Value().isEmpty() || fValidOnSubdevices->RVXList().Contains(pPos);
}

// Looks for the field that fills bits 0 to 15 and reads its default value as the type number, so a
// default of "300" gives 300. The first such field decides even when its text is not a number. The
// result 0 therefore covers no such field, an unreadable default and a real 0.
int tSubDevice::ImpliedType() const
{
    for (int i = 0; i < fFieldList->FieldCount(); ++i) {
        const TDeviceField *field = fFieldList->GetDeviceField(i);
        if (field && field->Location() == 0 && field->Length() == 16)
            return DecimalOr(field->DefaultValue(), 0);
    }
    return 0;
}

QString tSubDevice::GetVariableSubDeviceName(int pSubdevice) const
{
    // Numbers the sub-device by its place within the range, counted from 1: an index of 1 gives a
    // name ending in 2. An entry without a range has no places to count, so it yields an empty
    // name here although AppliesAt accepts the position.
    const int below = fValidOnSubdevices->RVXList().IndexOf(pSubdevice);
    if (below < 0)
        return QString();
    return Translate(SubDeviceName()) + QLatin1Char(' ') + QString::number(below + 1);
}

bool tSubDevice::VerifyFields(const QString &pPrefix, QStringList &pErrors, tFieldBitOwners &pOwners) const
{
    bool passed = true;
    for (int i = 0; i < fFieldList->FieldCount(); ++i) {
        const TDeviceField *field = fFieldList->GetDeviceField(i);
        if (!field)
            continue;
        const QString label = pPrefix + QStringLiteral(" Field \"") + field->Name() + QLatin1Char('"');
        // Both numbers come from the document: the sum is taken wide.
        const qint64 first = field->Location();
        // The last bit is inclusive: location 8 with length 4 covers bits 8 to 11. A length of 0
        // puts it before the first bit, so such a field claims nothing and is not reported as
        // outside.
        const qint64 last = first + field->Length() - 1;
        if (field->Length() > 0 && (first < 0 || last > tFieldBitOwners::cHighestBit)) {
            // Outside the record there is no bit to own; the rest of the field is still checked.
            pErrors.append(label + QStringLiteral(" lies outside bits 0 to ") +
                           QString::number(tFieldBitOwners::cHighestBit));
            passed = false;
        }
        // The owner named last, so that a run of bits shared with one field gives one message
        // instead of one for each bit.
        QString reported;
        // Clipping both ends keeps the index within the table and bounds the loop even for a huge
        // length from the document.
        const qint64 highest = std::min<qint64>(last, tFieldBitOwners::cHighestBit);
        for (qint64 bit = std::max<qint64>(first, 0); bit <= highest; ++bit) {
            QString &owner = pOwners.Owners[size_t(bit)];
            if (owner.isEmpty()) {
                // The first field to claim a bit keeps it. With A on bits 0 to 7 and B on 4 to 11,
                // B owns only 8 to 11, and the message "A overlaps B" is added once.
                owner = label;
            } else if (owner != label && owner != reported) {
                pErrors.append(owner + QStringLiteral(" overlaps ") + label);
                reported = owner;
                passed = false;
            }
        }
    }
    return passed;
}

// ---------------------------------------------------------------------------------
// tSubDeviceList

tSubDeviceList::tSubDeviceList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectList(pPropertyName, pOwner, &KovClassOf<tSubDevice>())
{
    fActualSubdeviceCount = NewChild<tKovIntegerProperty>(QStringLiteral("Actual Subdevice Count"), this);
}

tSubDevice *tSubDeviceList::GetSubDevice(int i) const
{
    return dynamic_cast<tSubDevice *>(GetItem(i));
}

int tSubDeviceList::ActualSubdeviceCount() const
{
    return IntegerOf(fActualSubdeviceCount);
}

// Merges the types of the entries that apply at the position. An input and an output together
// become user selectable, in either order.
tSubDeviceType tSubDeviceList::IOTypeAt(int pPos) const
{
    tSubDeviceType result = sdt_Not_Fitted;
    if (ActualSubdeviceCount() == 0)
        return result;
    // Entry 0 is left out, so it has no say in the type of a position.
    for (int i = 1; i < SubDeviceCount(); ++i) {
        const tSubDevice *entry = GetSubDevice(i);
        if (!entry || !entry->AppliesAt(pPos))
            continue;
        switch (entry->SubDeviceTypeVal()) {
        case sdt_Input:
            if (result == sdt_Not_Fitted)
                result = sdt_Input;
            else if (result == sdt_Output)
                result = sdt_User_Selectable;
            break;
        case sdt_Output:
            if (result == sdt_Not_Fitted)
                result = sdt_Output;
            else if (result == sdt_Input)
                result = sdt_User_Selectable;
            break;
        case sdt_User_Selectable:
            if (result == sdt_Input || result == sdt_Output || result == sdt_Not_Fitted)
                result = sdt_User_Selectable;
            break;
        // Final once set: none of the other cases replaces it, whatever entries follow.
        case sdt_Other: result = sdt_Other; break;
        case sdt_Not_Fitted: break;
        }
    }
    return result;
}

// Counts the choices at a position and reports through the references which entries they are. All
// four outputs are reset before the first return, so callers never see old values.
int tSubDeviceList::MaxSubdevicesValidAt(int pPos, bool &pIORequiresEditorRebuild, int &pInputRef,
                                         int &pOutputRef, int &pRef) const
{
    pIORequiresEditorRebuild = false;
    pInputRef = 0;
    pOutputRef = 0;
    pRef = 0;
    if (ActualSubdeviceCount() == 0)
        return pPos <= SubDeviceCount() - 1 ? 1 : 0;
    int valid = 0, inputs = 0, outputs = 0, ranged = 0;
    for (int i = 1; i < SubDeviceCount(); ++i) {
        const tSubDevice *entry = GetSubDevice(i);
        if (!entry || !entry->AppliesAt(pPos))
            continue;
        ++valid;
        // Remembers the entry only if it names its positions; one that applies everywhere leaves
        // this at 0, and so pRef too.
        if (!entry->ValidOnSubdevicesText().isEmpty())
            ranged = i;
        if (entry->SubDeviceTypeVal() == sdt_Input) {
            ++inputs;
            pInputRef = i;
        } else if (entry->SubDeviceTypeVal() == sdt_Output) {
            ++outputs;
            pOutputRef = i;
        }
    }
    if (valid == 1)
        pRef = ranged;
    // One input and one output count as a single choice whose direction can change. With entry 1
    // an input and entry 2 an output, the result is 1, the flag is set, and the references are 1
    // and 2.
    if (valid == 2 && inputs == 1 && outputs == 1) {
        pIORequiresEditorRebuild = true;
        return 1;
    }
    return valid;
}

// Entry 0 takes part here, and 0 is also the answer when nothing matches, so callers cannot tell
// the two apart. A pType of 0 matches the first entry that implies no type.
int tSubDeviceList::SubunitOfType(int pType) const
{
    for (int i = 0; i < SubDeviceCount(); ++i)
        if (const tSubDevice *entry = GetSubDevice(i); entry && entry->ImpliedType() == pType)
            return i;
    return 0;
}

bool tSubDeviceList::VerifyFields(const QString &pPrefix, QStringList &pErrors, tFieldBitOwners &pOwners) const
{
    bool passed = true;
    for (int i = 0; i < SubDeviceCount(); ++i) {
        const tSubDevice *entry = GetSubDevice(i);
        if (!entry)
            continue;
        const QString prefix =
            i == 0 ? pPrefix : pPrefix + QStringLiteral(" Subdevice[") + QString::number(i) + QLatin1Char(']');
        // The same table goes to each entry, so a sub-device field that reuses a bit of entry 0 is
        // reported. The call stands left of the && so that later entries are still checked after a
        // failure.
        passed = entry->VerifyFields(prefix, pErrors, pOwners) && passed;
    }
    return passed;
}
