/*
 * Text changes reach Change by two paths: SetText calls it directly, and typing arrives through
 * the line edit's textChanged signal, at once or held back until editing finishes. Change notifies
 * first and then shows validity, so a handler can still alter what counts as valid. Derived
 * classes supply the validity test, the character filter and the widest text.
 */
#include "Lib/Controls/SpinEditBase.h"

#include "Platform/ExceptionBoundary.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

TKovSpinEditBase::TKovSpinEditBase(QWidget *pParent) : QAbstractSpinBox(pParent)
{
    // Changes made by code run Change() directly (see SetText); this is the user's path,
    // and nothing may throw back into Qt from it.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        // SetText calls Change itself; going on here would fire OnChange twice and keep its
        // exceptions from the caller.
        if (fSettingText)
            return;
        if (fChangeWhenFinished) {
            fTypedUnfinished = true;
            ShowValidity();
            return;
        }
        ExceptionBoundary::Guarded([this] { Change(); });
    });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        // Editing can finish twice for one entry, by Return and then by leaving the control; the
        // exchange lets only the first fire.
        if (std::exchange(fTypedUnfinished, false))
            ExceptionBoundary::Guarded([this] { Change(); });
    });
}

QString TKovSpinEditBase::Text() const
{
    return lineEdit()->text();
}

void TKovSpinEditBase::SetText(const QString &pText)
{
    if (lineEdit()->text() == pText)
        return;
    fSettingText = true;
    lineEdit()->setText(pText);
    // Lowered before Change, so an exception from a handler cannot leave the typing path switched
    // off.
    fSettingText = false;
    Change();
}

void TKovSpinEditBase::SetNormalFont(const QFont *pFont)
{
    fNormalFont = pFont ? *pFont : font();
    ShowValidity();
}

void TKovSpinEditBase::SetErrorFont(const QFont *pFont)
{
    fErrorFont = pFont ? *pFont : font();
    ShowValidity();
}

void TKovSpinEditBase::SetErrorColor(const QColor &pColor)
{
    fErrorColor = pColor;
    ShowValidity();
}

void TKovSpinEditBase::SetReadOnly(bool pReadOnly)
{
    setReadOnly(pReadOnly);
    setButtonSymbols(pReadOnly ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
}

void TKovSpinEditBase::SetMaxLength(int pMaxLength)
{
    fMaxLength = pMaxLength;
    lineEdit()->setMaxLength(pMaxLength > 0 ? pMaxLength : 32767); // Qt's 0 would allow nothing
}

QValidator::State TKovSpinEditBase::validate(QString &, int &) const
{
    // Invalid would make Qt refuse the keystroke.
    return QValidator::Intermediate;
}

QSize TKovSpinEditBase::sizeHint() const
{
    QSize hint = QAbstractSpinBox::sizeHint();
    hint.rwidth() += QFontMetrics(lineEdit()->font()).horizontalAdvance(WidestText());
    return hint;
}

void TKovSpinEditBase::Change()
{
    // A step or a change by code also reports text typed before it, so finishing the edit need not
    // fire again.
    fTypedUnfinished = false;
    FireOnChange();
    ShowValidity();
}

void TKovSpinEditBase::FireOnChange()
{
    if (fOnChange)
        fOnChange(this);
}

void TKovSpinEditBase::ShowValidity()
{
    const bool valid = IsValid();
    lineEdit()->setFont(valid ? fNormalFont : fErrorFont);
    // Starts from the control's own palette each time, which drops the error colour once the text
    // is valid again.
    QPalette colours = palette();
    if (!valid && fErrorColor.isValid())
        colours.setColor(QPalette::Text, fErrorColor);
    lineEdit()->setPalette(colours);
}

QAbstractSpinBox::StepEnabled TKovSpinEditBase::stepEnabled() const
{
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void TKovSpinEditBase::keyPressEvent(QKeyEvent *pEvent)
{
    const bool shortcut = pEvent->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!shortcut && !isReadOnly()) {
        // One refused character drops the whole key event. Backspace and Return carry control
        // characters and pass; text pasted with Ctrl+V skips this filter and is judged by IsValid
        // alone.
        for (const QChar ch : pEvent->text()) {
            const bool control = ch.unicode() < 0x20 || ch.unicode() == 0x7F;
            if (!control && !IsAcceptedChar(ch)) {
                pEvent->accept(); // refused: swallowed, not handed on
                return;
            }
        }
    }
    QAbstractSpinBox::keyPressEvent(pEvent);
}
