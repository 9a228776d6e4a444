/*
 * Keeps a parsed number set beside the text of a property. SetValue and Assign parse the text
 * before they hand it to the base class. ParseKept is the tolerant route: it catches the parse
 * error, and the message it leaves in fUnreadableText is what Load adds to the error list after
 * the base class has read the lines.
 */
#include "Lib/Property/RangeListProperty.h"

#include "Lib/Property/KovParse.h"

tKovFileRVXList::tKovFileRVXList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovSimpleProperty(pPropertyName, pOwner)
{
}

tKovFileRVXList::tKovFileRVXList(const QString &pPropertyName, const QString &pIndex,
                                 tKovCompoundProperty *pOwner)
    : tKovSimpleProperty(pPropertyName, pIndex, pOwner)
{
}

tRVXList tKovFileRVXList::ParseKept(const QString &pText)
{
    fUnreadableText.clear();
    try {
        return tRVXList::FromText(pText);
    } catch (const ERVXListError &e) {
        // The message quotes the whole text, while the exception's own list text begins only at
        // the range that failed.
        fUnreadableText = Translate(e.FixedText()) + ERVXListError::Compose(QString(), pText);
        return tRVXList();
    }
}

void tKovFileRVXList::SetValue(const QString &pValue)
{
    if (pValue == Value())
        return;
    if (LoadingFromFile() || AmUndoing()) {
        fRVXList = ParseKept(pValue);
    } else {
        fRVXList = tRVXList::FromText(pValue);
        // Reached only when the parse succeeded; an exception above leaves the text, the set and a
        // kept message untouched.
        fUnreadableText.clear();
    }
    tKovSimpleProperty::SetValue(pValue);
    if (fOnChange)
        fOnChange(pValue);
}

void tKovFileRVXList::Assign(tKovBaseProperty *pFrom, bool AllowUndo)
{
    if (!pFrom)
        return;
    if (AllowUndo) {
        SetValue(pFrom->Value());
        return;
    }
    fRVXList = ParseKept(pFrom->Value());
    tKovSimpleProperty::Assign(pFrom, false);
}

bool tKovFileRVXList::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                           tErrorList *pErrors)
{
    const bool result = tKovSimpleProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    if (!fUnreadableText.isEmpty() && pErrors)
        pErrors->Add(es_Error, EditorLine(pLine - 1), fUnreadableText, this);
    return result;
}
