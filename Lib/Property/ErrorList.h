#pragma once
// Problems found while reading, checking, importing or transferring: entries with a
// severity, line, position, text and the object concerned. Entries are data; the work
// that found them goes on.
#include "Platform/KovObject.h"
#include "Platform/StringList.h"

#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QPlainTextEdit;
class tErrorList;

enum tErrorSeverity { es_Default, es_Error, es_Warning, es_Hint };

class tError : public TObject {
public:
    tError(tErrorList *pOwner, int pErrorLine, int pErrPos, const QString &pErrorText);
    tError(tErrorList *pOwner, int pErrorLine, const QString &pErrorText);
    tError(tErrorList *pOwner, tErrorSeverity pSeverity, int pErrorLine, int pErrPos,
           const QString &pErrorText);
    tError(tErrorList *pOwner, tErrorSeverity pSeverity, int pErrorLine, const QString &pErrorText);

    int ErrorLine() const { return fErrorLine; }
    int ErrorPos() const { return fErrorPos; }
    const QString &ErrorText() const { return fErrorText; }
    // The object the entry is about; nullptr once that object has been freed.
    TObject *ErrorObject() const { return fErrorObject.Get(); }
    void SetErrorObject(TObject *pObject)
    {
        fErrorObject = TWeakRef<TObject>(pObject);
        fNamedObject = pObject != nullptr;
    }
    // The entry was made about an object (which may have gone since).
    bool NamedObject() const { return fNamedObject; }
    tErrorSeverity Severity() const { return fSeverity; }
    // Moves the entry's count in its list to the new severity.
    void SetSeverity(tErrorSeverity pSeverity);
    tErrorList *ErrorList() const { return fErrorList; }

    // Severity word, line and position padded to 18 characters, then the text.
    QString DetailedErrorText() const;
    // The entry as a list of a document's problems shows each, all in one form: the severity
    // word (an entry of none is an error), " - Line " and the line when it has one, ": " and
    // the text.
    QString ListedText() const;

private:
    QString Translated(const QString &pText) const;
    QString SeverityWord(tErrorSeverity pSeverity) const;

    int fErrorLine = 0;
    int fErrorPos = 0;
    QString fErrorText;
    TWeakRef<TObject> fErrorObject;
    tErrorSeverity fSeverity = es_Default;
    bool fNamedObject = false;
    tErrorList *fErrorList = nullptr;
    friend class tErrorList;
};

// The distinct objects that entries have named, in the order first named.
class tErrorObjects {
public:
    using tNotifyEvent = std::function<void(TObject *pSender)>;

    int Add(TObject *pObject);
    int Count() const { return int(fObjects.size()); }
    TObject *Items(int pIndex) const { return fObjects.at(pIndex).Get(); }
    int IndexOf(const TObject *pObject) const;

    const tNotifyEvent &OnNewAdd() const { return fOnNewAdd; }
    void SetOnNewAdd(tNotifyEvent pHandler) { fOnNewAdd = std::move(pHandler); }

private:
    std::vector<TWeakRef<TObject>> fObjects;
    // The entry last added for each address: a send names thousands of objects, each
    // looked for at every entry. An address whose object has gone may be taken by a new
    // object, so an entry found here counts only while its object is alive.
    std::unordered_map<const TObject *, int> fIndexOf;
    tNotifyEvent fOnNewAdd;
};

class tErrorList : public TObject {
public:
    using tOnTranslate = std::function<QString(const QString &pText)>;

    tErrorList() = default;

    tError *Add(int pErrorLine, int pErrorPos, const QString &pErrorText, TObject *pErrorObject = nullptr);
    tError *Add(int pErrorLine, const QString &pErrorText, TObject *pErrorObject = nullptr);
    tError *Add(tErrorSeverity pSeverity, int pErrorLine, int pErrorPos, const QString &pErrorText,
                TObject *pErrorObject = nullptr);
    tError *Add(tErrorSeverity pSeverity, int pErrorLine, const QString &pErrorText,
                TObject *pErrorObject = nullptr);
    // An entry like pEntry (of another list): its severity, line, position, text and object
    // (none once that object has gone).
    tError *AddCopy(const tError &pEntry);

    int Count() const { return int(fEntries.size()); }
    // Raises std::out_of_range outside 0 .. Count() - 1.
    tError *GetError(int pIndex) const { return fEntries.at(size_t(pIndex)).get(); }
    void Clear();
    // Frees the entry at pIndex and counts it off its severity; raises std::out_of_range
    // outside 0 .. Count() - 1.
    void Delete(int pIndex);

    // One line per entry (its DetailedErrorText), each carrying its entry as object.
    void Assign(TStringList &pStrings) const;
    // Fills and shows the memo, or hides it when there are no entries.
    void Assign(QPlainTextEdit *pMemo) const;

    QString Translate(const QString &pText) const;

    int ErrorCount() const { return fErrorCount; }
    int HintCount() const { return fHintCount; }
    int WarningCount() const { return fWarningCount; }
    int DefaultCount() const { return fDefaultCount; }

    const tOnTranslate &OnTranslate() const { return fOnTranslate; }
    void SetOnTranslate(tOnTranslate pHandler) { fOnTranslate = std::move(pHandler); }
    tErrorObjects &ErrorObjects() { return fErrorObjects; }

private:
    friend class tError;
    tError *Append(std::unique_ptr<tError> pEntry, TObject *pErrorObject);
    // The count of entries of pSeverity.
    int &CountOf(tErrorSeverity pSeverity);

    tOnTranslate fOnTranslate;
    int fErrorCount = 0;
    int fHintCount = 0;
    int fWarningCount = 0;
    int fDefaultCount = 0;
    tErrorObjects fErrorObjects;
    std::vector<std::unique_ptr<tError>> fEntries;
};
