/*
 * Looks numbers and words up in the table by parsing its lines afresh on each query, with no
 * cache. All lookups run through Find, so they share its order and its errors: the first match
 * wins, and lines after it are not parsed.
 */
#include "Lib/Controls/SpecialValues.h"

namespace {

bool SameText(const QString &pTableText, const QString &pText)
{
    // Only pText needs trimming here, as ParseSpecialValue has already trimmed the table's side.
    return pTableText.compare(pText.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

tSpecialValue ParseSpecialValue(const QString &pLine, const QString &pProblem)
{
    // Splits at the first "=": " None = 0" gives "None" and 0, while "a=b=3" leaves "b=3" as the
    // number and raises the conversion error, as does "None=" with its empty number.
    const qsizetype equals = pLine.indexOf(QLatin1Char('='));
    if (equals < 0)
        throw ExceptionSpecialValuesList(pProblem + QStringLiteral(" \"") + pLine +
                                         QStringLiteral("\" in Special values table"));
    const QString numberText = pLine.mid(equals + 1).trimmed();
    bool ok = false;
    const int number = numberText.toInt(&ok);
    if (!ok)
        throw EKovError(QStringLiteral("'%1' is not a valid integer value").arg(numberText));
    return {pLine.left(equals).trimmed(), number};
}

void tSpecialValuesList::CheckValid() const
{
    for (const QString &line : fLines)
        ParseSpecialValue(line, QStringLiteral("Invalid String"));
}

template <class F>
bool tSpecialValuesList::Find(F pMatch, tSpecialValue &pFound) const
{
    // With "None=0" before "Off=0", the number 0 finds "None". When nothing matches, pFound holds
    // the last line parsed, so use it only after true.
    for (const QString &line : fLines) {
        pFound = ParseSpecialValue(line, QStringLiteral("Invalid Value"));
        if (pMatch(pFound))
            return true;
    }
    return false;
}

bool tSpecialValuesList::IsValid(int pValue) const
{
    tSpecialValue found;
    return Find([pValue](const tSpecialValue &p) { return p.Number == pValue; }, found);
}

bool tSpecialValuesList::IsValid(const QString &pText) const
{
    tSpecialValue found;
    return Find([&pText](const tSpecialValue &p) { return SameText(p.Text, pText); }, found);
}

QString tSpecialValuesList::IntToValue(int pValue) const
{
    tSpecialValue found;
    if (!Find([pValue](const tSpecialValue &p) { return p.Number == pValue; }, found))
        throw ExceptionSpecialValuesList(QStringLiteral("Special Value not found"));
    return found.Text;
}

int tSpecialValuesList::ValueToInt(const QString &pText) const
{
    tSpecialValue found;
    if (!Find([&pText](const tSpecialValue &p) { return SameText(p.Text, pText); }, found))
        throw ExceptionSpecialValuesList(QStringLiteral("Special Value not found"));
    return found.Number;
}
