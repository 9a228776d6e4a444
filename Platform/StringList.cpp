#include "Platform/StringList.h"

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
    for (int i = 0; i < Count(); ++i)
        if (fObjects.at(i).Get() == pObject)
            return i;
    return -1;
}

QString TStringList::Text() const
{
    QString text;
    for (const QString &line : fStrings)
        text += line + QLatin1Char('\n');
    return text;
}
