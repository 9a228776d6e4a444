#pragma once
// The kinds of site-wide list that a sub-device field, a tree output node or a selection
// refers to.
#include "Lib/Property/EnumProperty.h"
#include "Lib/Property/EnumTable.h"

#include <QtGlobal>
#include <initializer_list>

enum tLoopFieldPointerTypeEnum {
    lf_None,
    lf_Zone,
    lf_Input,
    lf_InputSupergroup,
    lf_Output,
    lf_OutputSuperGroup,
    lf_Mode,
    lf_AccessLevel,
    lf_Seq,
};
KOV_ENUM_IDENTIFIERS(tLoopFieldPointerTypeEnum, lf_None, lf_Zone, lf_Input, lf_InputSupergroup, lf_Output,
                     lf_OutputSuperGroup, lf_Mode, lf_AccessLevel, lf_Seq)

// A set of kinds.
class tLoopFieldPointerTypeEnums {
public:
    constexpr tLoopFieldPointerTypeEnums() = default;
    constexpr tLoopFieldPointerTypeEnums(std::initializer_list<tLoopFieldPointerTypeEnum> pKinds)
    {
        for (tLoopFieldPointerTypeEnum kind : pKinds)
            fBits |= Bit(kind);
    }
    constexpr bool Contains(tLoopFieldPointerTypeEnum pKind) const { return (fBits & Bit(pKind)) != 0; }
    // The same for a number read from outside, which may name no kind at all.
    constexpr bool ContainsOrdinal(int pOrdinal) const
    {
        return pOrdinal >= 0 && pOrdinal <= int(lf_Seq) && Contains(tLoopFieldPointerTypeEnum(pOrdinal));
    }
    constexpr void Add(tLoopFieldPointerTypeEnum pKind) { fBits |= Bit(pKind); }

private:
    static constexpr quint32 Bit(tLoopFieldPointerTypeEnum pKind) { return quint32(1) << int(pKind); }
    quint32 fBits = 0;
};

// Which kind of site-wide list a sub-device field or a tree output node refers to.
class tLoopFieldPointerType : public tKovEnum<tLoopFieldPointerTypeEnum> {
public:
    using tKovEnum::tKovEnum;

    // A text that names no kind reads as no kind.
    tLoopFieldPointerTypeEnum PointerType() const { return ValueAsEnum(lf_None); }
    void SetPointerType(tLoopFieldPointerTypeEnum pKind) { SetValueAsEnum(pKind); }
    // The label of the kind, translated: "Zone", "Input Group", ...; "Output" for no kind
    // and for sequences.
    QString LabelText() const;
    // The untranslated label of a kind.
    static const char *Label(tLoopFieldPointerTypeEnum pKind);
};
