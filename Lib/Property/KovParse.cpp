#include "Lib/Property/KovParse.h"

#include "Lib/Property/ErrorList.h"

#include <QStringList>

namespace {

bool IsBlank(QChar c)
{
    const ushort u = c.unicode();
    return u == 7 || u == 10 || u == 13 || u == 32;
}

// Collects a field, holding blanks back until a non-blank follows, so that a field keeps
// its inner blanks and loses its trailing ones.
class FieldBuilder {
public:
    explicit FieldBuilder(QString &pTarget) : fTarget(pTarget) {}
    void Add(QChar c)
    {
        if (IsBlank(c)) {
            if (!fTarget.isEmpty())
                fHeld += c;
            return;
        }
        fTarget += fHeld;
        fHeld.clear();
        fTarget += c;
    }

private:
    QString &fTarget;
    QString fHeld;
};

// Reads the operator that starts at pLine[i] ("=", "<", ">"); leaves i on its last character.
int ReadOperator(const QString &pLine, int &i)
{
    const QChar c = pLine[i];
    const QChar next = i + 1 < pLine.size() ? pLine[i + 1] : QChar();
    if (c == QLatin1Char('=')) {
        if (next == QLatin1Char('<')) { ++i; return kopLessEqual; }
        if (next == QLatin1Char('>')) { ++i; return kopGreaterEqual; }
        return kopEquals;
    }
    if (c == QLatin1Char('<')) {
        if (next == QLatin1Char('=')) { ++i; return kopLessEqual; }
        if (next == QLatin1Char('>')) { ++i; return kopNotEqual; }
        return kopLess;
    }
    // '>'
    if (next == QLatin1Char('=')) { ++i; return kopGreaterEqual; }
    if (next == QLatin1Char('<')) { ++i; return kopNotEqual; }
    return kopGreater;
}

bool IsOperatorStart(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>');
}

bool IsCommentStart(const QString &pLine, int i)
{
    return pLine[i] == QLatin1Char('/') && i + 1 < pLine.size() && pLine[i + 1] == QLatin1Char('/');
}

void ReadComment(const QString &pLine, int i, QString &Comment)
{
    // i is on the second '/'; one blank after it is skipped unless it is the last character.
    int start = i + 1;
    if (start < pLine.size() - 1 && pLine[start] == QLatin1Char(' '))
        ++start;
    Comment = start < pLine.size() ? pLine.mid(start) : QString();
}

void ReadValue(const QString &pLine, int i, QString &Value, QString &Comment)
{
    while (i < pLine.size() && IsBlank(pLine[i]))
        ++i;
    FieldBuilder value(Value);
    for (; i < pLine.size(); ++i) {
        if (IsCommentStart(pLine, i)) {
            ReadComment(pLine, i + 1, Comment);
            return;
        }
        value.Add(pLine[i]);
    }
}

} // namespace

int SplitPropertyLine(const QString &pLine, QString &Name, QString &Index, QString &Value, QString &Comment)
{
    Name.clear();
    Index.clear();
    Value.clear();
    Comment.clear();
    const int length = int(pLine.size());
    int i = 0;
    while (i < length && IsBlank(pLine[i]))
        ++i;

    FieldBuilder name(Name);
    bool inIndex = false;
    for (; i < length; ++i) {
        const QChar c = pLine[i];
        if (c == QLatin1Char('(')) {
            inIndex = true;
            ++i;
            break;
        }
        if (IsCommentStart(pLine, i)) {
            ReadComment(pLine, i + 1, Comment);
            return kopNone;
        }
        if (IsOperatorStart(c)) {
            const int op = ReadOperator(pLine, i);
            ReadValue(pLine, i + 1, Value, Comment);
            return op;
        }
        name.Add(c);
    }
    if (!inIndex)
        return kopNone;

    // The index.
    while (i < length && IsBlank(pLine[i]))
        ++i;
    if (i >= length)
        return kopUnbalanced;
    FieldBuilder index(Index);
    int depth = 1;
    for (; i < length; ++i) {
        const QChar c = pLine[i];
        const bool open = depth > 0;
        if (c == QLatin1Char('(')) {
            ++depth;
            index.Add(c);
        } else if (c == QLatin1Char(')')) {
            if (depth > 1) {
                --depth;
                index.Add(c);
            } else if (depth == 1) {
                depth = 0;
            } else {
                index.Add(c);
            }
        } else if (IsCommentStart(pLine, i)) {
            ReadComment(pLine, i + 1, Comment);
            return kopNone;
        } else if (c == QLatin1Char('/')) {
            if (!open)
                return kopUnbalanced;
            index.Add(c);
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
            if (open)
                return kopUnbalanced;
            const int op = ReadOperator(pLine, i);
            ReadValue(pLine, i + 1, Value, Comment);
            return op;
        } else if (c == QLatin1Char('=')) {
            if (open) {
                if (pLine.indexOf(QLatin1Char(')'), i + 1) < 0)
                    return kopUnbalanced;
                index.Add(c);
            } else {
                const int op = ReadOperator(pLine, i);
                ReadValue(pLine, i + 1, Value, Comment);
                return op;
            }
        } else {
            index.Add(c);
        }
    }
    return kopNone;
}

QString OperatorToText(int pCode)
{
    switch (pCode) {
    case kopEquals: return QStringLiteral(" = ");
    case kopGreater: return QStringLiteral(" > ");
    case kopLess: return QStringLiteral(" < ");
    case kopGreaterEqual: return QStringLiteral(" >= ");
    case kopLessEqual: return QStringLiteral(" <= ");
    case kopNotEqual: return QStringLiteral(" <> ");
    default: return QString();
    }
}

QString TrimBlanks(const QString &pLine)
{
    qsizetype first = 0, last = pLine.size();
    while (first < last && IsBlank(pLine[first]))
        ++first;
    while (last > first && IsBlank(pLine[last - 1]))
        --last;
    return first == 0 && last == pLine.size() ? pLine : pLine.mid(first, last - first);
}

bool ParsePropertyLine(const QString &Line, QString &Name, QString &Index, QString &Value, QString &Comment)
{
    const QString trimmed = TrimBlanks(Line);
    const int op = SplitPropertyLine(trimmed, Name, Index, Value, Comment);
    if (op == kopNone || op == kopEquals)
        return true;
    if (op == kopUnbalanced)
        return false;
    if (!Index.isEmpty())
        return false;
    if (Comment.isEmpty())
        Name = trimmed;
    else
        Name = Name + OperatorToText(op) + Value;
    Value.clear();
    return true;
}

bool SkipBlock(const QStringList &pFile, int &pLine, const QString &pTerminator, const QString &pNestedKeyword)
{
    int depth = 0;
    QString name, index, value, comment;
    while (pLine < pFile.size()) {
        const bool parsed = ParsePropertyLine(pFile[pLine], name, index, value, comment);
        ++pLine;
        if (!parsed)
            continue;
        if (name.compare(pTerminator, Qt::CaseInsensitive) == 0) {
            if (depth == 0)
                return true;
            --depth;
        } else if (!pNestedKeyword.isEmpty() && name.startsWith(pNestedKeyword + QLatin1Char(' '), Qt::CaseInsensitive)) {
            ++depth;
        }
    }
    return false;
}

bool NextBlockLine(const QStringList &pFile, int &pLine, tErrorList *pErrors, bool &pOk, QString &Name,
                   QString &Index, QString &Value, QString &Comment)
{
    while (pLine < pFile.size()) {
        const QString line = TrimBlanks(pFile[pLine]);
        if (line.isEmpty()) {
            ++pLine;
            continue;
        }
        if (!ParsePropertyLine(line, Name, Index, Value, Comment)) {
            if (pErrors)
                pErrors->Add(pLine, QStringLiteral("Syntax error"));
            pOk = false;
            ++pLine;
            continue;
        }
        ++pLine;
        return true;
    }
    return false;
}
