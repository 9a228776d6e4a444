#pragma once
// The transfer engine's two request lists: the record sets to send and the sets to fetch.
// Each request names a set (its file name, or its name when the set is kept in memory) and
// carries a request record; the list also holds the record lines that go out one by one,
// with the index of the line in hand, and shows how far it has come.
#include "Platform/KovObject.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QLabel;

class tASCIIRequest : public TObject {
public:
    tASCIIRequest(const QString &pFileName, const QString &pRequestString)
        : fFileName(pFileName), fRequestString(pRequestString) {}

    const QString &FileName() const { return fFileName; }
    void SetFileName(const QString &pValue) { fFileName = pValue; }
    const QString &RequestString() const { return fRequestString; }
    void SetRequestString(const QString &pValue) { fRequestString = pValue; }

    // A set kept in memory in place of a file (the log-in record, which carries the access
    // code and is never written to a file).
    bool InMemory() const { return fInMemory; }
    const QStringList &Lines() const { return fLines; }
    void SetLines(const QStringList &pLines)
    {
        fLines = pLines;
        fInMemory = true;
    }
    // Forgets the lines kept in memory.
    void ForgetLines() { fLines.clear(); }

private:
    QString fFileName;
    QString fRequestString;
    QStringList fLines;
    bool fInMemory = false;
};

class tASCIIRequestList {
public:
    tASCIIRequestList() = default;
    tASCIIRequestList(const tASCIIRequestList &) = delete;
    tASCIIRequestList &operator=(const tASCIIRequestList &) = delete;

    // Appends a request; returns its index.
    int Add(const QString &pFileName, const QString &pRequest);
    tASCIIRequest *GetASCIIRequest(int i) const { return fRequests.at(size_t(i)).get(); }
    int Count() const { return int(fRequests.size()); }
    // Every request and every line goes.
    void Clear();
    // Empties the lines; the line in hand becomes the first.
    void ClearStrings();

    const QStringList &TransferStrings() const { return fTransferStrings; }
    void AppendString(const QString &pLine) { fTransferStrings.append(pLine); }
    void AppendStrings(const QStringList &pLines) { fTransferStrings.append(pLines); }
    // Takes out every line that satisfies pDrop (the line in hand stays the same index).
    template <class P>
    void RemoveStrings(P pDrop)
    {
        fTransferStrings.removeIf(pDrop);
    }

    // The first line (the count goes back to 0), the next one, the one in hand; empty when
    // there is none. Each shows the progress.
    QString FirstString();
    QString NextString();
    QString CurrentString();
    int TransferredCount() const { return fTransferredCount; }

    // The number of lines, or without lines the number of requests.
    int ToTransferCount() const;
    // The line in hand is the last.
    bool TransferComplete() const { return ToTransferCount() == fTransferredCount + 1; }

    QLabel *ProgressLabel() const { return fProgressLabel; }
    void SetProgressLabel(QLabel *pLabel) { fProgressLabel = pLabel; }
    // "<done * 100 / all>%" in the progress label, when there is one.
    void ShowProgress() const;

private:
    std::vector<std::unique_ptr<tASCIIRequest>> fRequests;
    QStringList fTransferStrings;
    int fTransferredCount = 0;
    QPointer<QLabel> fProgressLabel;
};
