#pragma once
// A single-line value whose text is a range text, with the parsed set kept beside it.
#include "Lib/Property/RangeList.h"
#include "Lib/Property/SimpleProperty.h"

#include <functional>

using tOnRVXListChange = std::function<void(const QString &pText)>;

class tKovFileRVXList : public tKovSimpleProperty {
public:
    tKovFileRVXList(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovFileRVXList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    const tRVXList &RVXList() const { return fRVXList; }
    int Count() const { return fRVXList.Count(); }
    int First() { return fRVXList.First(); }
    int Next() { return fRVXList.Next(); }

    // Called with the new text after every change of the value.
    const tOnRVXListChange &OnListChange() const { return fOnChange; }
    void SetOnListChange(tOnRVXListChange pHandler) { fOnChange = std::move(pHandler); }

    // Parses first: a text that is no range text raises ERVXListError and changes nothing.
    // A text read from a document or put back by an undo is kept as it stands (with an
    // empty set) so that nothing of the document is lost; the read reports it.
    void SetValue(const QString &pValue) override;
    void Assign(tKovBaseProperty *pFrom, bool AllowUndo) override;
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;

private:
    // The set of pText; an unreadable text gives the empty set and its message in
    // fUnreadableText.
    tRVXList ParseKept(const QString &pText);

    tRVXList fRVXList;
    tOnRVXListChange fOnChange;
    QString fUnreadableText;
};
