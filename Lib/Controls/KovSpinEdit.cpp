/*
 * Turns the text of a spin edit into an integer and back, looking in the table of special values
 * before reading the text as a number. The setters of the limits and of the table leave the text
 * alone and call ShowValidity() instead. Stepping goes through Value() and SetValue(), so a
 * special word steps from its number.
 */
#include "Lib/Controls/KovSpinEdit.h"

#include "Platform/ExceptionBoundary.h"

#include <algorithm>
#include <climits>

TKovSpinEdit::TKovSpinEdit(QWidget *pParent) : TKovSpinEditBase(pParent)
{
    SetText(QStringLiteral("0"));
}

void TKovSpinEdit::SetMinValue(int pMinValue)
{
    fMinValue = pMinValue;
    ShowValidity();
}

void TKovSpinEdit::SetMaxValue(int pMaxValue)
{
    fMaxValue = pMaxValue;
    ShowValidity();
}

int TKovSpinEdit::Value() const
{
    const QString text = Text();
    if (fSpecialValues.IsValid(text))
        return fSpecialValues.ValueToInt(text);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fMinValue;
}

void TKovSpinEdit::SetValue(int pValue)
{
    SetText(fSpecialValues.IsValid(pValue) ? fSpecialValues.IntToValue(pValue) : QString::number(pValue));
}

bool TKovSpinEdit::IsValid() const
{
    const QString text = Text();
    if (fSpecialValues.IsValid(text))
        return true;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return false; // also the empty text
    return !LimitsApply() || (value >= fMinValue && value <= fMaxValue);
}

void TKovSpinEdit::SetSpecialValues(const QStringList &pLines)
{
    tSpecialValuesList table(pLines);
    // Checked while still a local, so that a throw leaves the table in use untouched.
    table.CheckValid();
    fSpecialValues = std::move(table);
    ShowValidity();
}

void TKovSpinEdit::stepBy(int pSteps)
{
    ExceptionBoundary::Guarded([this, pSteps] {
        // Computed in long long, since a value near INT_MAX plus a step would overflow an int.
        long long value = (long long)Value() + (long long)pSteps * Increment();
        // std::clamp needs an upper bound not below the lower one: with limits 5 and 0 both bounds
        // become 5.
        if (LimitsApply())
            value = std::clamp<long long>(value, fMinValue, std::max(fMinValue, fMaxValue));
        SetValue(int(std::clamp<long long>(value, INT_MIN, INT_MAX)));
    });
}

bool TKovSpinEdit::IsAcceptedChar(QChar pChar) const
{
    if (fSpecialValues.Count() > 0)
        return true;
    return (pChar >= u'0' && pChar <= u'9') || pChar == u'+' || pChar == u'-';
}

QString TKovSpinEdit::WidestText() const
{
    QStringList texts{QString::number(fMinValue), QString::number(fMaxValue)};
    if (!LimitsApply())
        texts << QStringLiteral("-99999");
    // Only the word before the equals sign counts towards the width.
    for (const QString &line : fSpecialValues.Lines())
        texts << line.section(QLatin1Char('='), 0, 0).trimmed();
    return *std::max_element(texts.begin(), texts.end(),
                             [](const QString &a, const QString &b) { return a.size() < b.size(); });
}
