#pragma once
// Common ground of the spin edits: an edit box with up/down buttons whose text is never
// clamped or fixed by the control. Text that is not a valid value stays as typed and is
// shown in the error font; read-only hides the buttons. Built on QAbstractSpinBox because
// Qt's own spin boxes replace invalid text.
#include "Platform/KovObject.h"

#include <QAbstractSpinBox>
#include <QColor>
#include <QFont>
#include <functional>

class TKovSpinEditBase : public QAbstractSpinBox, public TObject {
    Q_OBJECT
public:
    using tNotifyEvent = std::function<void(TObject *pSender)>;

    explicit TKovSpinEditBase(QWidget *pParent = nullptr);

    QString Text() const;
    // Sets the text as code does: the change handling runs (OnChange fires) and its
    // exceptions reach the caller. Nothing happens when the text is the same.
    void SetText(const QString &pText);

    const QFont &NormalFont() const { return fNormalFont; }
    const QFont &ErrorFont() const { return fErrorFont; }
    // Copy the given font, or the control's own font when given nullptr.
    void SetNormalFont(const QFont *pFont);
    void SetErrorFont(const QFont *pFont);
    // The text colour that goes with the error font (a QFont carries no colour).
    const QColor &ErrorColor() const { return fErrorColor; }
    void SetErrorColor(const QColor &pColor);

    bool ReadOnly() const { return isReadOnly(); }
    // Read-only also hides the up/down buttons.
    void SetReadOnly(bool pReadOnly);
    // The step of the buttons and of the Up and Down keys.
    int Increment() const { return fIncrement; }
    void SetIncrement(int pIncrement) { fIncrement = pIncrement; }
    // The longest text the user may type; 0 means no limit.
    int MaxLength() const { return fMaxLength; }
    void SetMaxLength(int pMaxLength);

    // Fires whenever the text changes, by the user or by code.
    const tNotifyEvent &OnChange() const { return fOnChange; }
    void SetOnChange(tNotifyEvent pHandler) { fOnChange = std::move(pHandler); }
    // For a value that only makes sense whole (an address checked against the others):
    // text the user types fires OnChange once, when the edit is finished (Return, or the
    // control left), not at each key; steps and changes made by code fire at once.
    bool ChangeWhenFinished() const { return fChangeWhenFinished; }
    void SetChangeWhenFinished(bool pWhenFinished) { fChangeWhenFinished = pWhenFinished; }

    // Whether the shown text is a valid value.
    virtual bool IsValid() const = 0;

    // Every text may stand; validity is shown, never enforced.
    QValidator::State validate(QString &pInput, int &pPos) const override;
    QSize sizeHint() const override;

protected:
    // The text changed: fires OnChange, then shows whether the text is valid.
    virtual void Change();
    void FireOnChange();
    // NormalFont while the text is valid, else ErrorFont in ErrorColor.
    void ShowValidity();
    // The character filter for typed text (control characters always pass).
    virtual bool IsAcceptedChar(QChar pChar) const = 0;
    // The widest text the control should have room for.
    virtual QString WidestText() const = 0;

    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *pEvent) override;

private:
    QFont fNormalFont;
    QFont fErrorFont;
    QColor fErrorColor = Qt::red;
    int fIncrement = 1;
    int fMaxLength = 0;
    bool fSettingText = false;
    bool fChangeWhenFinished = false;
    bool fTypedUnfinished = false; // typed since OnChange last fired, in that mode
    tNotifyEvent fOnChange;
};
