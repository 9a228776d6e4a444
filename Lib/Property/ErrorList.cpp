/*
 * Collects problem entries for a document and turns them into text. Each Add overload builds a
 * tError pointing back to its list and hands it to Append, which takes ownership, notes the object
 * concerned and counts the entry under its severity. The entry uses that back pointer to translate
 * its words and to move its count when its severity changes. Clear and Delete keep the counters in
 * step but leave the table of named objects as it is.
 */
#include "Lib/Property/ErrorList.h"

#include <QPlainTextEdit>

tError::tError(tErrorList *pOwner, int pErrorLine, int pErrPos, const QString &pErrorText)
    : tError(pOwner, es_Default, pErrorLine, pErrPos, pErrorText)
{
}

tError::tError(tErrorList *pOwner, int pErrorLine, const QString &pErrorText)
    : tError(pOwner, es_Default, pErrorLine, 0, pErrorText)
{
}

// The other constructors end here, a missing position becoming 0, which the text methods read as
// none. Storing pOwner does not put the entry in that list; Append does that.
tError::tError(tErrorList *pOwner, tErrorSeverity pSeverity, int pErrorLine, int pErrPos,
               const QString &pErrorText)
    : fErrorLine(pErrorLine), fErrorPos(pErrPos), fErrorText(pErrorText), fSeverity(pSeverity),
      fErrorList(pOwner)
{
}

tError::tError(tErrorList *pOwner, tErrorSeverity pSeverity, int pErrorLine, const QString &pErrorText)
    : tError(pOwner, pSeverity, pErrorLine, 0, pErrorText)
{
}

QString tError::Translated(const QString &pText) const
{
    return fErrorList ? fErrorList->Translate(pText) : pText;
}

QString tError::SeverityWord(tErrorSeverity pSeverity) const
{
    switch (pSeverity) {
    // No severity gives an empty word, so DetailedErrorText starts straight with the line.
    case es_Default: break;
    case es_Error: return Translated(QStringLiteral("Error"));
    case es_Warning: return Translated(QStringLiteral("Warning"));
    case es_Hint: return Translated(QStringLiteral("Hint"));
    }
    return QString();
}

QString tError::DetailedErrorText() const
{
    QString head = SeverityWord(fSeverity);
    if (!head.isEmpty())
        head += QStringLiteral(" - ");
    if (fErrorLine != 0)
        head += Translated(QStringLiteral("Line")) + QLatin1Char(' ') + QString::number(fErrorLine);
    if (fErrorPos != 0) {
        if (fErrorLine != 0)
            head += QStringLiteral(", ");
        head += QString::number(fErrorPos);
    }
    // Without line and position there is nothing to align, so colon and padding are left out.
    if (fErrorLine == 0 && fErrorPos == 0)
        return head + fErrorText;
    const int padding = head.size() < 18 ? int(18 - head.size()) : 0;
    return head + QLatin1Char(':') + QString(padding, QLatin1Char(' ')) + fErrorText;
}

QString tError::ListedText() const
{
    QString text = SeverityWord(fSeverity == es_Default ? es_Error : fSeverity);
    if (fErrorLine != 0)
        text += QStringLiteral(" - ") + Translated(QStringLiteral("Line")) + QLatin1Char(' ') +
                QString::number(fErrorLine);
    return text + QStringLiteral(": ") + fErrorText;
}

int tErrorObjects::Add(TObject *pObject)
{
    // A living object already listed keeps its index, and the handler is not called again.
    const int existing = IndexOf(pObject);
    if (existing >= 0)
        return existing;
    fObjects.emplace_back(pObject);
    if (pObject)
        fIndexOf[pObject] = Count() - 1;
    // Called after entry and index are stored, so the handler can already look the object up.
    if (fOnNewAdd)
        fOnNewAdd(pObject);
    return Count() - 1;
}

int tErrorObjects::IndexOf(const TObject *pObject) const
{
    if (pObject) {
        const auto found = fIndexOf.find(pObject);
        // A reused address fails the comparison and gives -1; Add then appends a new entry and
        // points the map at it, while the old slot stays, so earlier indexes do not shift.
        return found != fIndexOf.end() && fObjects[size_t(found->second)].Get() == pObject ? found->second : -1;
    }
    // The first entry whose object has gone.
    for (int i = 0; i < Count(); ++i)
        if (fObjects[size_t(i)].Get() == pObject)
            return i;
    return -1;
}

tError *tErrorList::Append(std::unique_ptr<tError> pEntry, TObject *pErrorObject)
{
    // Taken before the move, which leaves pEntry null.
    tError *entry = pEntry.get();
    fEntries.push_back(std::move(pEntry));
    if (pErrorObject) {
        entry->SetErrorObject(pErrorObject);
        fErrorObjects.Add(pErrorObject);
    }
    ++CountOf(entry->Severity());
    return entry;
}

// Returns the counter itself, so that callers can raise or lower it in place.
int &tErrorList::CountOf(tErrorSeverity pSeverity)
{
    switch (pSeverity) {
    case es_Error: return fErrorCount;
    case es_Warning: return fWarningCount;
    case es_Hint: return fHintCount;
    case es_Default: break;
    }
    return fDefaultCount;
}

void tError::SetSeverity(tErrorSeverity pSeverity)
{
    // Entries held by a list are counted there; an entry made outside one keeps no count.
    if (fErrorList)
        for (const auto &entry : fErrorList->fEntries)
            if (entry.get() == this) {
                --fErrorList->CountOf(fSeverity);
                ++fErrorList->CountOf(pSeverity);
                break;
            }
    // Changed last, because the loop needs the old severity to find the counter to lower.
    fSeverity = pSeverity;
}

tError *tErrorList::Add(int pErrorLine, int pErrorPos, const QString &pErrorText, TObject *pErrorObject)
{
    return Append(std::make_unique<tError>(this, pErrorLine, pErrorPos, pErrorText), pErrorObject);
}

tError *tErrorList::Add(int pErrorLine, const QString &pErrorText, TObject *pErrorObject)
{
    return Append(std::make_unique<tError>(this, pErrorLine, pErrorText), pErrorObject);
}

tError *tErrorList::Add(tErrorSeverity pSeverity, int pErrorLine, int pErrorPos,
                        const QString &pErrorText, TObject *pErrorObject)
{
    return Append(std::make_unique<tError>(this, pSeverity, pErrorLine, pErrorPos, pErrorText),
                  pErrorObject);
}

tError *tErrorList::Add(tErrorSeverity pSeverity, int pErrorLine, const QString &pErrorText,
                        TObject *pErrorObject)
{
    return Append(std::make_unique<tError>(this, pSeverity, pErrorLine, pErrorText), pErrorObject);
}

tError *tErrorList::AddCopy(const tError &pEntry)
{
    auto made = std::make_unique<tError>(this, pEntry.fSeverity, pEntry.fErrorLine, pEntry.fErrorPos, pEntry.fErrorText);
    // The reference is copied: asking the object for a new one would visit it.
    made->fErrorObject = pEntry.fErrorObject;
    made->fNamedObject = pEntry.fNamedObject;
    // Append gets no object, so it leaves the copied reference and fNamedObject alone; an object
    // still alive is entered in the table below.
    tError *entry = Append(std::move(made), nullptr);
    if (TObject *object = entry->ErrorObject())
        fErrorObjects.Add(object);
    return entry;
}

void tErrorList::Clear()
{
    fEntries.clear();
    fErrorCount = fHintCount = fWarningCount = fDefaultCount = 0;
}

void tErrorList::Delete(int pIndex)
{
    // Comes before the erase, which frees the entry. A bad index throws here, with neither counter
    // nor list changed.
    --CountOf(GetError(pIndex)->Severity());
    fEntries.erase(fEntries.begin() + pIndex);
}

void tErrorList::Assign(TStringList &pStrings) const
{
    pStrings.Clear();
    // The lines carry plain pointers to the list's own entries, good until Delete or Clear frees
    // them.
    for (const auto &entry : fEntries)
        pStrings.Add(entry->DetailedErrorText(), entry.get());
}

void tErrorList::Assign(QPlainTextEdit *pMemo) const
{
    if (fEntries.empty()) {
        pMemo->hide();
        return;
    }
    pMemo->show();
    QStringList lines;
    for (const auto &entry : fEntries)
        lines.append(entry->DetailedErrorText());
    pMemo->setPlainText(lines.join(QLatin1Char('\n')));
}

QString tErrorList::Translate(const QString &pText) const
{
    return fOnTranslate ? fOnTranslate(pText) : pText;
}
