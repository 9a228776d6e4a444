/*
 * Keeps the texts and their weakly held objects in two lists of equal length, which every
 * insertion and removal changes together, so that one index serves both. It also turns fields into
 * comma-separated text and back by a small hand-written scanner.
 */
#include "Platform/StringList.h"

#include <algorithm>

int TStringList::Add(const QString &pText, TObject *pObject)
{
    fStrings.append(pText);
    fObjects.append(TWeakRef<TObject>(pObject));
    return Count() - 1;
}

void TStringList::Insert(int pIndex, const QString &pText, TObject *pObject)
{
    fStrings.insert(pIndex, pText);
    fObjects.insert(pIndex, TWeakRef<TObject>(pObject));
}

void TStringList::Delete(int pIndex)
{
    fStrings.removeAt(pIndex);
    fObjects.removeAt(pIndex);
}

void TStringList::Clear()
{
    fStrings.clear();
    fObjects.clear();
}

int TStringList::IndexOfObject(const TObject *pObject) const
{
    // An object that has been destroyed reads as nullptr, so a search for nullptr finds the first
    // line that has no object or whose object is gone.
    for (int i = 0; i < Count(); ++i)
        if (fObjects.at(i).Get() == pObject)
            return i;
    return -1;
}

QString TStringList::Text() const
{
    QString text;
    // The last line gets its line feed too; an empty list gives an empty text.
    for (const QString &line : fStrings)
        text += line + QLatin1Char('\n');
    return text;
}

QString TStringList::CommaText(const QStringList &pFields)
{
    QStringList quoted;
    for (const QString &field : pFields) {
        const bool needsQuotes = std::any_of(field.begin(), field.end(), [](QChar c) {
            return c <= QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('"');
        });
        if (needsQuotes) {
            QString inner = field;
            // Quotes are doubled before the outer ones go on, so a"b is written as "a""b".
            inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            quoted.append(QLatin1Char('"') + inner + QLatin1Char('"'));
        } else {
            quoted.append(field);
        }
    }
    // Empty fields are written as nothing between the commas. A single empty field thus gives an
    // empty text, which splits back into no field at all.
    return quoted.join(QLatin1Char(','));
}

QStringList TStringList::SplitCommaText(const QString &pText)
{
    QStringList fields;
    const int length = int(pText.size());
    int i = 0;
    auto skipBlanks = [&] {
        while (i < length && pText.at(i) <= QLatin1Char(' '))
            ++i;
    };
    skipBlanks();
    // Each round reads one field and at most one comma after it. The text a "b,c", gives three
    // fields: a ends at the blank, b,c comes from the quotes, and the closing comma opens an empty
    // one.
    while (i < length) {
        QString field;
        if (pText.at(i) == QLatin1Char('"')) {
            ++i;
            // Without a closing quote the field runs to the end of the text.
            while (i < length) {
                if (pText.at(i) == QLatin1Char('"')) {
                    if (i + 1 < length && pText.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += pText.at(i++);
            }
            // Text after the closing quote up to the next separator belongs to the field.
            while (i < length && pText.at(i) > QLatin1Char(' ') && pText.at(i) != QLatin1Char(','))
                field += pText.at(i++);
        } else {
            // May take nothing: in a,,b the second round stands on a comma and yields an empty
            // field. The comma is consumed below, so the scan still moves on.
            while (i < length && pText.at(i) > QLatin1Char(' ') && pText.at(i) != QLatin1Char(','))
                field += pText.at(i++);
        }
        fields.append(field);
        skipBlanks();
        if (i < length && pText.at(i) == QLatin1Char(',')) {
            ++i;
            // A comma at the very end still opens an empty last field.
            if (i == length)
                fields.append(QString());
            skipBlanks();
        }
    }
    return fields;
}

void TStringList::SetCommaText(const QString &pText)
{
    Clear();
    for (const QString &field : SplitCommaText(pText))
        Add(field);
}
