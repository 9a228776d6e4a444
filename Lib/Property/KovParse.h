#pragma once
// The line grammar of the indented text format: name, optional "( index )", an operator,
// the value and an optional "// comment".
#include <QString>
#include <QStringList>
#include <initializer_list>

class tErrorList;

// Operator codes of SplitPropertyLine.
enum tKovOperator {
    kopNone = 0,
    kopEquals = 1,
    kopUnbalanced = 2,
    kopGreater = 3,
    kopLess = 4,
    kopGreaterEqual = 5,
    kopLessEqual = 6,
    kopNotEqual = 7,
};

// One left-to-right scan of pLine into its fields; returns the operator code.
int SplitPropertyLine(const QString &pLine, QString &Name, QString &Index, QString &Value, QString &Comment);

// " = ", " > ", " < ", " >= ", " <= ", " <> " for the codes 1 and 3 to 7; empty otherwise.
QString OperatorToText(int pCode);

// The line without the format's blanks (characters 7, 10, 13 and 32) at either end; other
// white space, such as a tab or a no-break space, is text.
QString TrimBlanks(const QString &pLine);

// What a document read back gives of pText written as a value: the text before its first
// "//" (a comment starts there), without the format's blanks at either end, and with each line
// break inside as a blank (a line of the document ends at one). Writers write a value as this,
// so that a saved document read and saved again gives the same bytes. A view of pText when it
// is so already; else of pMended, which holds the mended text.
QStringView ValueAsRead(const QString &pText, QString &pMended);
// The same for a line of a memo, which is written as a comment: a comment keeps "//" and the
// blanks at its start, and loses those at its end.
QStringView MemoLineAsRead(const QString &pText, QString &pMended);

// A line of the format: pIndent blanks, then the parts, made at its size in one piece.
QString FormatLine(int pIndent, std::initializer_list<QStringView> pParts);

// True when the texts are equal but for letter case (as Qt folds it); names and keywords
// of the format compare this way. Plain ASCII is compared without Qt's folding tables.
bool SameName(QStringView pLeft, QStringView pRight);

// A line with neither name, index nor value (a comment, or nothing at all): readers pass
// over it.
inline bool CarriesNothing(const QString &Name, const QString &Index, const QString &Value)
{
    return Name.isEmpty() && Index.isEmpty() && Value.isEmpty();
}

// Splits a trimmed line; False when it does not parse. A comparison operator without an
// index makes the whole line a name (see the format's rules).
bool ParsePropertyLine(const QString &Line, QString &Name, QString &Index, QString &Value, QString &Comment);


// The keys that pWritten holds and pRead lacks, each named by its path of blocks joined by
// " / " (an index shown as "(index)"): what a document of an older program leaves to the
// defaults. A missing block is named once, not with each of its keys. Blocks nest by
// indentation; comments and "End" lines are passed over.
QStringList KeysMissingFrom(const QStringList &pRead, const QStringList &pWritten);

// Skips the rest of a block: consumes lines up to the one named pTerminator at nesting
// depth 0, where a line whose name begins with pNestedKeyword and a blank opens a nested
// block of the same kind (no nesting when pNestedKeyword is empty). Lines that do not
// parse are passed over. False when the lines ran out first.
bool SkipBlock(const QStringList &pFile, int &pLine, const QString &pTerminator, const QString &pNestedKeyword);

// The number a person's editor shows for the line at pIndex of a document's lines: the one
// every entry about a document's line gives (0 stays the entry of no line).
constexpr int EditorLine(int pIndex) { return pIndex + 1; }

// Reads the next non-empty line of a block into its fields and moves past it. A line that
// does not parse is recorded as "Syntax error" at its line, clears pOk and is skipped.
// False when the lines ran out.
bool NextBlockLine(const QStringList &pFile, int &pLine, tErrorList *pErrors, bool &pOk, QString &Name,
                   QString &Index, QString &Value, QString &Comment);
