#pragma once
// A table of special values: lines of a text, "=" and a number, so that a spin edit can show
// a word in place of a number (for example "None=0").
#include "Platform/KovError.h"

#include <QString>
#include <QStringList>

// Raised when a table is malformed or a special value is not in it.
class ExceptionSpecialValuesList : public EKovError {
public:
    using EKovError::EKovError;
};

struct tSpecialValue {
    QString Text; // the part before the first "=", trimmed
    int Number = 0;
};

// Splits one line. A line without "=" raises ExceptionSpecialValuesList
// <pProblem> "<line>" in Special values table; a number part that is not an integer raises
// the conversion error.
tSpecialValue ParseSpecialValue(const QString &pLine, const QString &pProblem);

class tSpecialValuesList {
public:
    tSpecialValuesList() = default;
    explicit tSpecialValuesList(QStringList pLines) : fLines(std::move(pLines)) {}

    const QStringList &Lines() const { return fLines; }
    int Count() const { return int(fLines.size()); }

    // Every line must parse ("Invalid String" for a line without "=").
    void CheckValid() const;

    bool IsValid(int pValue) const;
    // Some line has that text (both trimmed, letter case ignored).
    bool IsValid(const QString &pText) const;
    // The text of the first line with that number / the number of the first line with that
    // text; "Special Value not found" when there is none.
    QString IntToValue(int pValue) const;
    int ValueToInt(const QString &pText) const;

private:
    // The first line that pMatch accepts; a malformed line before it raises "Invalid Value".
    template <class F>
    bool Find(F pMatch, tSpecialValue &pFound) const;

    QStringList fLines;
};
