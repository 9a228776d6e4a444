#pragma once
// A list of strings in which every line may carry an object it refers to (not owns).
#include "Platform/KovObject.h"

#include <QList>
#include <QString>
#include <QStringList>

// A TObject so that others can refer to a list weakly; copies are new lists.
class TStringList : public TObject {
public:
    TStringList() = default;
    TStringList(const TStringList &pOther) : TObject(), fStrings(pOther.fStrings), fObjects(pOther.fObjects) {}
    TStringList &operator=(const TStringList &pOther)
    {
        fStrings = pOther.fStrings;
        fObjects = pOther.fObjects;
        return *this;
    }

    int Count() const { return int(fStrings.size()); }
    int Add(const QString &pText, TObject *pObject = nullptr);
    void Insert(int pIndex, const QString &pText, TObject *pObject = nullptr);
    void Delete(int pIndex);
    void Clear();

    const QString &Strings(int pIndex) const { return fStrings.at(pIndex); }
    void SetStrings(int pIndex, const QString &pText) { fStrings[pIndex] = pText; }
    TObject *Objects(int pIndex) const { return fObjects.at(pIndex).Get(); }
    void SetObjects(int pIndex, TObject *pObject) { fObjects[pIndex] = TWeakRef<TObject>(pObject); }

    int IndexOf(const QString &pText) const { return int(fStrings.indexOf(pText)); }
    int IndexOfObject(const TObject *pObject) const;

    const QStringList &Lines() const { return fStrings; }
    QString Text() const;

    // The lines as one comma-separated text: a line holding a blank, a comma, a double
    // quote or a control character is written between double quotes with inner quotes
    // doubled.
    QString CommaText() const { return CommaText(fStrings); }
    static QString CommaText(const QStringList &pFields);
    // Splits a comma-separated text: commas and unquoted blanks separate fields, quoted
    // fields keep what they hold ("" stands for one quote). Objects are dropped.
    void SetCommaText(const QString &pText);
    static QStringList SplitCommaText(const QString &pText);

private:
    QStringList fStrings;
    QList<TWeakRef<TObject>> fObjects;
};
