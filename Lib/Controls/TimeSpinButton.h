#pragma once
// A spin edit for a duration in whole seconds, shown as hours, minutes and seconds in one of
// six formats, with an infinity state shown as a text. Typed text is checked on Enter and
// when the control is left; until then text that is not a valid duration stays as typed,
// in the error font.
#include "Lib/Controls/DurationText.h"
#include "Lib/Controls/SpinEditBase.h"

class TTimeSpinButton : public TKovSpinEditBase {
    Q_OBJECT
public:
    explicit TTimeSpinButton(QWidget *pParent = nullptr);

    // Infinity() in the infinity state, else hours x 3600 + minutes x 60 + seconds.
    int Value() const;
    // The Infinity() number sets the infinity state; a negative duration raises "Range Error ".
    void SetValue(int pValue);
    void LoadValue(int pValue) { SetValue(pValue); }

    int Hours() const { return fHour; }
    int Minutes() const { return fMin; }
    int Seconds() const { return fSec; }
    // Each leaves the part below an hour (minute) to itself and passes the rest up.
    void SetHours(int pHours);
    void SetMinutes(int pMinutes);
    void SetSeconds(int pSeconds);

    int Infinity() const { return fInfinity; }
    void SetInfinity(int pInfinity) { fInfinity = pInfinity; }
    bool IsInfinity() const { return fIsInfinity; }
    void SetIsInfinity(bool pIsInfinity);
    bool IsInfinityAllowed() const { return fIsInfinityAllowed; }
    void SetIsInfinityAllowed(bool pAllowed);
    const QString &InfinityText() const { return fInfinityText; }
    void SetInfinityText(const QString &pText);

    // The limits as duration texts ("Illegal Value" when one does not read).
    const QString &MaxValue() const { return fMaxText; }
    void SetMaxValue(const QString &pText);
    const QString &MinValue() const { return fMinText; }
    void SetMinValue(const QString &pText);

    tTimeSpinButtonFormat Format() const { return fFormat; }
    void SetFormat(tTimeSpinButtonFormat pFormat);

    static int DecodeText(const QString &pText) { return DecodeDurationText(pText); }
    static QString EncodeText(tTimeSpinButtonFormat pFormat, int pSeconds)
    {
        return EncodeDurationText(pFormat, pSeconds);
    }

    // The infinity text while infinity is allowed, or a duration within the limits.
    bool IsValid() const override;
    // Takes the typed text as the value: the infinity text sets the infinity state, a
    // duration within the limits becomes the value and is shown in the format. Raises
    // "Illegal Value" or "Range Error " and leaves the text as typed.
    void ValidateText();

    // Up: from infinity to the minimum, past the maximum to infinity (when allowed, else to
    // the minimum); Down likewise the other way.
    void stepBy(int pSteps) override;

protected:
    void Change() override;
    bool IsAcceptedChar(QChar pChar) const override;
    QString WidestText() const override;
    void keyPressEvent(QKeyEvent *pEvent) override;
    void focusOutEvent(QFocusEvent *pEvent) override;

private:
    bool IsInfinityWord(const QString &pText) const;
    void UpdateText();

    int fHour = 0;
    int fMin = 0;
    int fSec = 0;
    int fInfinity = -1;
    bool fIsInfinity = false;
    int fMaxVal = 60;
    int fMinVal = 0;
    QString fMaxText = QStringLiteral("01:00");
    QString fMinText = QStringLiteral("0");
    tTimeSpinButtonFormat fFormat = tsbMM_SS;
    QString fInfinityText = QStringLiteral("--");
    bool fIsInfinityAllowed = true;
};
