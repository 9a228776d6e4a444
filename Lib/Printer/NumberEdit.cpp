/*
 * Converts between a number and its text in two notations, the user's locale for display and
 * typing and the C locale for storage, with Value and SetValue as the path between them.
 */
#include "Lib/Printer/NumberEdit.h"

#include <QLocale>

namespace {

QLocale PlainLocale()
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return c;
}

} // namespace

TNumberEdit::TNumberEdit(QWidget *pParent, int pDecimals) : QLineEdit(pParent), fDecimals(pDecimals)
{
}

double TNumberEdit::Value(bool *pOk) const
{
    const QString text = this->text().trimmed();
    bool ok = false;
    double value = QLocale().toDouble(text, &ok);
    // The user's locale comes first, so it decides a text that both notations can read.
    if (!ok)
        value = PlainLocale().toDouble(text, &ok);
    if (pOk)
        *pOk = ok;
    return ok ? value : 0.0;
}

void TNumberEdit::SetValue(double pValue)
{
    setText(QLocale().toString(pValue, 'f', fDecimals));
}

QString TNumberEdit::StoredText() const
{
    bool ok = false;
    const double value = Value(&ok);
    // What is stored is the number shown: with three decimals, 0.12345 is displayed and stored as
    // 0.123.
    return ok ? PlainLocale().toString(value, 'g', 15) : QString();
}

bool TNumberEdit::SetStoredText(const QString &pText)
{
    bool ok = false;
    const double value = PlainLocale().toDouble(pText.trimmed(), &ok);
    if (ok)
        SetValue(value);
    return ok;
}
