#pragma once
// The integer spin edit of the editors and grid columns: text that is not a valid value is
// kept and shown in the error font, and a table of special values shows words in place of
// certain numbers.
#include "Lib/Controls/SpecialValues.h"
#include "Lib/Controls/SpinEditBase.h"

class TKovSpinEdit : public TKovSpinEditBase {
    Q_OBJECT
public:
    explicit TKovSpinEdit(QWidget *pParent = nullptr);

    // Both 0: any integer is valid.
    int MinValue() const { return fMinValue; }
    void SetMinValue(int pMinValue);
    int MaxValue() const { return fMaxValue; }
    void SetMaxValue(int pMaxValue);

    // The number of the special value whose text is shown, else the text as an integer
    // (MinValue when it is not one).
    int Value() const;
    // A special number shows its word; any other number is shown as it is, also outside the
    // limits (then in the error font).
    void SetValue(int pValue);

    // A special value's text, or an integer within the limits.
    bool IsValid() const override;

    const tSpecialValuesList &SpecialValues() const { return fSpecialValues; }
    // Takes the lines when they all parse; a malformed table is refused and the old one stays.
    void SetSpecialValues(const QStringList &pLines);

    void stepBy(int pSteps) override;

protected:
    bool IsAcceptedChar(QChar pChar) const override;
    QString WidestText() const override;

private:
    bool LimitsApply() const { return fMinValue != 0 || fMaxValue != 0; }

    int fMinValue = 0;
    int fMaxValue = 0;
    tSpecialValuesList fSpecialValues;
};
