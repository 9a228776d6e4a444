/*
 * Keeps a duration as hours, minutes and seconds plus an infinity flag, and the shown text in step
 * with them. Code that sets a value stores the parts and rewrites the text through UpdateText.
 * Typing goes the other way: Change reads the text into the same parts and leaves the text alone.
 * Enter and leaving the control run ValidateText, which applies the limits and raises an exception
 * for text it refuses. Steps go through stepBy, which passes through infinity at a limit or wraps
 * to the other one.
 */
#include "Lib/Controls/TimeSpinButton.h"

#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <algorithm>
#include <climits>

namespace {

const QString cInfinityTyped = QStringLiteral("--");

void RefuseNegative(int pValue)
{
    if (pValue < 0)
        throw EKovError(QStringLiteral("Range Error "));
}

} // namespace

TTimeSpinButton::TTimeSpinButton(QWidget *pParent) : TKovSpinEditBase(pParent)
{
    UpdateText();
}

int TTimeSpinButton::Value() const
{
    if (fIsInfinity)
        return fInfinity;
    const long long seconds = (long long)fHour * 3600 + fMin * 60 + fSec;
    // Summed in 64 bits and capped, since a large hour count would overflow an int.
    return int(std::min<long long>(seconds, INT_MAX));
}

void TTimeSpinButton::SetValue(int pValue)
{
    // Returns without touching the text, so a caller that needs the text rewritten must call
    // UpdateText itself.
    if (pValue == Value())
        return;
    // Must come before RefuseNegative: the infinity number is -1 by default.
    if (pValue == fInfinity) {
        SetIsInfinity(true);
        return;
    }
    RefuseNegative(pValue);
    // SetSeconds passes up only what reaches a minute, so old hours and minutes would survive a
    // small value. 3725 leaves 5 seconds and passes on 62 minutes, which leave 2 and pass on 1
    // hour.
    fHour = 0;
    fMin = 0;
    SetSeconds(pValue);
}

void TTimeSpinButton::SetSeconds(int pSeconds)
{
    RefuseNegative(pSeconds);
    fIsInfinity = false;
    fSec = pSeconds % 60;
    if (pSeconds < 60)
        UpdateText();
    else
        SetMinutes(pSeconds / 60);
}

void TTimeSpinButton::SetMinutes(int pMinutes)
{
    RefuseNegative(pMinutes);
    fMin = pMinutes % 60;
    if (pMinutes < 60)
        UpdateText();
    else
        SetHours(pMinutes / 60);
}

void TTimeSpinButton::SetHours(int pHours)
{
    RefuseNegative(pHours);
    fHour = pHours;
    UpdateText();
}

void TTimeSpinButton::SetIsInfinity(bool pIsInfinity)
{
    fIsInfinity = pIsInfinity;
    UpdateText();
}

void TTimeSpinButton::SetIsInfinityAllowed(bool pAllowed)
{
    fIsInfinityAllowed = pAllowed;
    ShowValidity();
}

void TTimeSpinButton::SetInfinityText(const QString &pText)
{
    fInfinityText = pText;
    UpdateText();
}

void TTimeSpinButton::SetMaxValue(const QString &pText)
{
    // Decoding comes first: if it raises, the old limit and its text both stay. The current value
    // is not moved into the new limits, only its validity is shown afresh.
    fMaxVal = DecodeText(pText);
    fMaxText = pText;
    ShowValidity();
}

void TTimeSpinButton::SetMinValue(const QString &pText)
{
    fMinVal = DecodeText(pText);
    fMinText = pText;
    ShowValidity();
}

void TTimeSpinButton::SetFormat(tTimeSpinButtonFormat pFormat)
{
    if (pFormat == fFormat)
        return;
    fFormat = pFormat;
    UpdateText();
}

bool TTimeSpinButton::IsInfinityWord(const QString &pText) const
{
    // "--" is accepted whatever the infinity text has been set to.
    return pText == cInfinityTyped || pText.compare(fInfinityText, Qt::CaseInsensitive) == 0;
}

void TTimeSpinButton::UpdateText()
{
    SetText(fIsInfinity ? fInfinityText : EncodeText(fFormat, Value()));
}

bool TTimeSpinButton::IsValid() const
{
    const QString text = Text();
    if (IsInfinityWord(text))
        return fIsInfinityAllowed;
    int seconds = 0;
    return TryDecodeDurationText(text, seconds) && seconds >= fMinVal && seconds <= fMaxVal;
}

void TTimeSpinButton::Change()
{
    // Text that does not read as a duration changes nothing until Enter or leaving the
    // control reports it; it is shown in the error font meanwhile.
    const QString text = Text();
    int seconds = 0;
    if (IsInfinityWord(text)) {
        // Where infinity is not allowed, its word is still taken if the control is already in that
        // state.
        if (!fIsInfinityAllowed && !fIsInfinity) {
            ShowValidity();
            return;
        }
        fIsInfinity = true;
    } else if (TryDecodeDurationText(text, seconds)) {
        fIsInfinity = false;
        // Stored directly because SetValue would rewrite the text under the user's cursor. 5025
        // gives 1 hour, 23 minutes and 45 seconds. The limits are left to IsValid and
        // ValidateText.
        fHour = seconds / 3600;
        fMin = seconds % 3600 / 60;
        fSec = seconds % 60;
    } else {
        ShowValidity();
        return;
    }
    TKovSpinEditBase::Change();
}

void TTimeSpinButton::ValidateText()
{
    const QString text = Text();
    if (IsInfinityWord(text)) {
        if (!fIsInfinityAllowed)
            throw EKovError(QStringLiteral("Illegal Value"));
        SetIsInfinity(true);
        return;
    }
    const int seconds = DecodeText(text);
    if (seconds < fMinVal || seconds > fMaxVal)
        throw EKovError(QStringLiteral("Range Error "));
    // Change has often taken this value already, and SetValue then returns early, hence the
    // UpdateText after it.
    SetValue(seconds);
    UpdateText(); // "90" reads as 1:30; show it in the format
}

void TTimeSpinButton::stepBy(int pSteps)
{
    ExceptionBoundary::Guarded([this, pSteps] {
        if (pSteps == 0)
            return;
        const bool up = pSteps > 0;
        if (fIsInfinity) {
            SetValue(up ? fMinVal : fMaxVal);
            return;
        }
        // 64 bits keep a large step from overflowing before it is compared with the limit.
        const long long value = (long long)Value() + (long long)pSteps * Increment();
        // Only the limit in the direction of the step counts. With a maximum of 60, going up by 10
        // from 55 gives 65 and so leaves the range, while 50 gives 60 and stays.
        if (up ? value > fMaxVal : value < fMinVal) {
            if (fIsInfinityAllowed)
                SetIsInfinity(true);
            else
                SetValue(up ? fMinVal : fMaxVal);
            return;
        }
        SetValue(int(value));
    });
}

bool TTimeSpinButton::IsAcceptedChar(QChar pChar) const
{
    return (pChar >= u'0' && pChar <= u'9') || pChar == u' ' || pChar == u'-' || pChar == u'.' || pChar == u':';
}

QString TTimeSpinButton::WidestText() const
{
    // A negative maximum is measured as 0. Length is compared in characters, not in drawn width.
    const QString longest = EncodeText(fFormat, std::max(fMaxVal, 0));
    return longest.size() >= fInfinityText.size() ? longest : fInfinityText;
}

void TTimeSpinButton::keyPressEvent(QKeyEvent *pEvent)
{
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) {
        if (!isReadOnly())
            ExceptionBoundary::Guarded([this] { ValidateText(); });
        pEvent->accept(); // Enter belongs to this control: no default button fires
        return;
    }
    TKovSpinEditBase::keyPressEvent(pEvent);
}

void TTimeSpinButton::focusOutEvent(QFocusEvent *pEvent)
{
    TKovSpinEditBase::focusOutEvent(pEvent);
    // A popup (context menu) or another application taking the focus is not leaving the
    // control; a hidden control is closing with its window.
    const Qt::FocusReason reason = pEvent->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || isReadOnly() || !isVisible())
        return;
    // ValidateText may raise, and Qt does not support exceptions leaving an event handler.
    ExceptionBoundary::Guarded([this] { ValidateText(); });
}
