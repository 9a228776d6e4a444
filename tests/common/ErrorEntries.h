#pragma once
// The entries of an error list as plain values, so that a test compares them in one go and
// a failure prints them readably.
#include "Lib/Property/ErrorList.h"

#include <QStringList>

#include <ostream>
#include <vector>

struct tEntry {
    tErrorSeverity Severity;
    int Line;
    int Position;
    QString Text;
    bool operator==(const tEntry &) const = default;
};

inline void PrintTo(const tEntry &pEntry, std::ostream *pOut)
{
    *pOut << "{" << pEntry.Severity << ", line " << pEntry.Line << ", pos " << pEntry.Position << ", \""
          << pEntry.Text.toStdString() << "\"}";
}

inline std::vector<tEntry> Entries(const tErrorList &pErrors)
{
    std::vector<tEntry> entries;
    for (int i = 0; i < pErrors.Count(); ++i) {
        const tError *error = pErrors.GetError(i);
        entries.push_back({error->Severity(), error->ErrorLine(), error->ErrorPos(), error->ErrorText()});
    }
    return entries;
}

// The entries that are no hints, each as "line: text".
inline QStringList Problems(const tErrorList *pErrors)
{
    QStringList problems;
    for (int i = 0; i < pErrors->Count(); ++i)
        if (const tError *error = pErrors->GetError(i); error->Severity() != es_Hint)
            problems.append(QStringLiteral("%1: %2").arg(error->ErrorLine()).arg(error->ErrorText()));
    return problems;
}
