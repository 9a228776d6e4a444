#pragma once
// Texts that a save writes but a read would not give back as they are: a single-line value
// holding "//" (the format starts a comment there) and characters that Windows-1252 lacks
// (written as "?"). While a check is in scope, the values and memos being written report
// such texts to it; the document lists them once the file is written.
#include <QString>
#include <QStringView>
#include <vector>

#include "Platform/KovObject.h"

class tKovBaseProperty;

class tSaveTextCheck {
public:
    struct tProblem {
        TWeakRef<tKovBaseProperty> Object;
        QString Where;  // the object's place in its document, for the message
        QString Reason; // what happens to its text
    };

    tSaveTextCheck();
    ~tSaveTextCheck();
    tSaveTextCheck(const tSaveTextCheck &) = delete;
    tSaveTextCheck &operator=(const tSaveTextCheck &) = delete;

    // The check of the save under way, nullptr when none is.
    static tSaveTextCheck *Current() { return fCurrent; }

    // pText is what pObject writes; pSingleLine: it is written as a value (a memo's lines
    // are comments, which may hold "//").
    void Check(tKovBaseProperty *pObject, QStringView pText, bool pSingleLine);
    const std::vector<tProblem> &Problems() const { return fProblems; }
    // One message listing the problems (at most a screenful of them).
    QString Message() const;

private:
    static inline tSaveTextCheck *fCurrent = nullptr;
    tSaveTextCheck *fOuter;
    std::vector<tProblem> fProblems;
};
