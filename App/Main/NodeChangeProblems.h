#pragma once
// The check before a node of the network changes its node type: what the new type could not
// take is listed, and the user decides whether to go on.
#include "Lib/Property/EnumTable.h"
#include "Site/BrelmNode.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class tNodalType;

enum tNodeTypeIncompatibility {
    nti_Has_Populated_Normal_Loops,
    nti_Has_A_Bus_Devices,
    nti_Max_Devices_of_this_type_aready_fitted,
};
KOV_ENUM_IDENTIFIERS(tNodeTypeIncompatibility, nti_Has_Populated_Normal_Loops, nti_Has_A_Bus_Devices,
                     nti_Max_Devices_of_this_type_aready_fitted)
// A set of them. The values count from 0, so they are positions of bits, not flags.
class tNodeTypeIncompatibilities {
public:
    constexpr tNodeTypeIncompatibilities() = default;
    constexpr tNodeTypeIncompatibilities(tNodeTypeIncompatibility p) : fBits(Bit(p)) {}
    constexpr bool testFlag(tNodeTypeIncompatibility p) const { return (fBits & Bit(p)) != 0; }
    constexpr explicit operator bool() const { return fBits != 0; }
    constexpr bool operator!() const { return fBits == 0; }
    constexpr tNodeTypeIncompatibilities &operator|=(tNodeTypeIncompatibilities p)
    {
        fBits |= p.fBits;
        return *this;
    }
    constexpr tNodeTypeIncompatibilities operator|(tNodeTypeIncompatibilities p) const { return p |= *this; }
    constexpr bool operator==(const tNodeTypeIncompatibilities &) const = default;

private:
    static constexpr unsigned Bit(tNodeTypeIncompatibility p) { return 1u << unsigned(p); }
    unsigned fBits = 0;
};

class TFormNodeChangeProblems : public QDialog {
    Q_OBJECT
public:
    explicit TFormNodeChangeProblems(QWidget *pParent = nullptr);

    // What stops pFrom from becoming pToType: a normal loop with devices at an address
    // beyond the new type's "Max Standard Loops", A-Bus devices when the new type shows
    // no A-Bus (each unless ignored), and a site that holds the most nodes of the new type
    // already (always). Nothing when the type stays.
    tNodeTypeIncompatibilities CanChangeNodeType(const tBrelmNode *pFrom, const tNodalType *pToType) const;
    // True when the type may change: nothing found, or the user chose "Proceed Anyway".
    bool Execute(const tBrelmNode *pNode, const tNodalType *pNewType);

    void ClearIgnoredIncompatibilities() { fIgnored = {}; }
    // A value beyond the enumeration changes nothing.
    void IgnoreIncompatibility(int pIncompatibility);
    bool IgnoringIncompatibilty(tNodeTypeIncompatibility pIncompatibility) const
    {
        return fIgnored.testFlag(pIncompatibility);
    }

    QPlainTextEdit *MemoProblemsDetected() const { return fMemo; }
    QLabel *LabelFollowingProblemsDetected() const { return fPlural; }
    QLabel *LabelFollowingProblemDetected() const { return fSingular; }
    QLineEdit *EditAddress() const { return fEditAddress; }
    QLineEdit *EditCurrentType() const { return fEditCurrentType; }
    QLineEdit *EditNewType() const { return fEditNewType; }
    QPushButton *BitBtnProceedAnyway() const { return fProceed; }
    QCheckBox *CheckBoxIgnoreSimilarProblems() const { return fIgnoreSimilar; }

private:
    tNodeTypeIncompatibilities fIgnored;
    QLineEdit *fEditAddress;
    QLineEdit *fEditCurrentType;
    QLineEdit *fEditNewType;
    QLabel *fPlural;
    QLabel *fSingular;
    QPlainTextEdit *fMemo;
    QPushButton *fProceed;
    QCheckBox *fIgnoreSimilar;
};
