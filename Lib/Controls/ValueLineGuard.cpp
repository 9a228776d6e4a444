/*
 * Puts a validator on a line edit that refuses "//" and shows a tool tip for characters
 * Windows-1252 lacks. Guard wraps the validator the edit already has, and SetInner and Inner reach
 * that wrapped one later. Refusal runs through validate on each edit, while the warning hangs on
 * the textEdited signal and blocks nothing.
 */
#include "Lib/Controls/ValueLineGuard.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringEncoder>
#include <QToolTip>

namespace ValueLine {

namespace {
// Windows-1252 holds every character below 0x80 and from 0xA0 to 0xFF; of 0x80 to 0x9F and
// above 0xFF only what the encoder takes.
bool InCodePage(QChar pChar)
{
    const char16_t c = pChar.unicode();
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    if (c >= 0x80 && c <= 0x9F) // C1 controls: 1252 puts printable characters there instead
        return false;
    QStringEncoder encoder("windows-1252", QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(QStringView(&pChar, 1));
    // A "?" here can only be a replacement, because a real one is below 0x80 and was accepted
    // above.
    return !encoder.hasError() && bytes.size() == 1 && bytes.at(0) != '?';
}
} // namespace

bool Cuts(QStringView pText)
{
    return pText.contains(u"//");
}

QString OutsideCodePage(QStringView pText)
{
    QString found;
    for (qsizetype i = 0; i < pText.size(); ++i) {
        QChar c = pText.at(i);
        if (c.unicode() < 0x80)
            continue;
        // A character beyond the basic plane is a pair; it is never in the code page.
        if (c.isHighSurrogate() && i + 1 < pText.size() && pText.at(i + 1).isLowSurrogate()) {
            // Both halves are searched for and added together, so the result never holds half a
            // character.
            const QStringView pair = pText.mid(i, 2);
            if (!found.contains(pair))
                found += pair;
            ++i;
            continue;
        }
        if (!InCodePage(c) && !found.contains(c))
            found += c;
    }
    return found;
}

QString OutsideCodePageWarning(const QString &pCharacters)
{
    return QStringLiteral("These characters are saved as \"?\": ") + pCharacters;
}

void WarnOutsideCodePage(QWidget *pWidget, QStringView pText)
{
    const QString outside = OutsideCodePage(pText);
    // Hiding the tip here makes the warning go away once the last such character is deleted.
    if (outside.isEmpty() || !pWidget) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(pWidget->mapToGlobal(QPoint(0, pWidget->height())), OutsideCodePageWarning(outside), pWidget);
}

namespace {
TValueLineValidator *GuardOf(const QLineEdit *pEdit)
{
    return qobject_cast<TValueLineValidator *>(const_cast<QValidator *>(pEdit->validator()));
}
} // namespace

void Guard(QLineEdit *pEdit)
{
    if (!pEdit || GuardOf(pEdit))
        return;
    auto *guard = new TValueLineValidator(pEdit);
    // The old validator must be read before setValidator replaces it; afterwards the guard would
    // wrap itself and validate would recurse without end.
    guard->SetInner(pEdit->validator());
    pEdit->setValidator(guard);
    // textEdited fires for the user's edits only, so text set by code brings up no tip.
    QObject::connect(pEdit, &QLineEdit::textEdited, pEdit,
                     [pEdit](const QString &pText) { WarnOutsideCodePage(pEdit, pText); });
}

void SetInner(QLineEdit *pEdit, const QValidator *pInner)
{
    if (!pEdit)
        return;
    // Makes sure there is a guard, so the GuardOf result below is not null.
    Guard(pEdit);
    GuardOf(pEdit)->SetInner(pInner);
}

const QValidator *Inner(const QLineEdit *pEdit)
{
    const TValueLineValidator *guard = pEdit ? GuardOf(pEdit) : nullptr;
    // An edit without a guard answers with its own validator.
    return guard ? guard->Inner() : (pEdit ? pEdit->validator() : nullptr);
}

} // namespace ValueLine

QValidator::State TValueLineValidator::validate(QString &pInput, int &pPos) const
{
    // Invalid makes the line edit reject the change, where Intermediate would let it stand.
    if (ValueLine::Cuts(pInput))
        return Invalid;
    // fInner turns null when the wrapped validator is destroyed; the guard then accepts all text
    // without "//".
    return fInner ? fInner->validate(pInput, pPos) : Acceptable;
}

void TValueLineValidator::fixup(QString &pInput) const
{
    if (fInner)
        fInner->fixup(pInput);
}
