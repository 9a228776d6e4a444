/*
 * Turns a kind of list into its label, untranslated from Label or translated from LabelText.
 */
#include "Causes/LoopFieldPointerType.h"

const char *tLoopFieldPointerType::Label(tLoopFieldPointerTypeEnum pKind)
{
    switch (pKind) {
    case lf_Zone:
        return "Zone";
    case lf_Input:
        return "Input Group";
    case lf_InputSupergroup:
        return "Input Supergroup";
    case lf_Output:
        return "Output Group";
    case lf_OutputSuperGroup:
        return "Output Supergroup";
    case lf_Mode:
        return "Mode";
    case lf_AccessLevel:
        return "Access Level";
    // Naming both kinds instead of using a default lets compilers warn about a new kind without a
    // case.
    case lf_None:
    case lf_Seq:
        break;
    }
    return "Output";
}

QString tLoopFieldPointerType::LabelText() const
{
    return Translate(QString::fromLatin1(Label(PointerType())));
}
