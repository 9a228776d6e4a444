/*
 * Turns lines of the indented text format into fields and puts fields together as lines. One scan
 * cuts a line into views of its characters, which become strings before they are handed out. A
 * layer above it trims the line and decides from the operator found whether the line is
 * acceptable. The block readers build on that: they walk a list of lines by an index that the
 * caller owns and that moves forward as lines are consumed. The rest mends text to what a later
 * read would give, and compares two documents by the key paths found in them.
 */
#include "Lib/Property/KovParse.h"

#include "Lib/Property/ErrorList.h"
#include "Lib/Property/SharedTexts.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {

bool IsBlank(QChar c)
{
    const ushort u = c.unicode();
    return u == 7 || u == 10 || u == 13 || u == 32;
}

// The result points into the characters of pText, so these must outlive it. For text of blanks
// alone the first loop runs up to last, the second does nothing, and the view is empty.
QStringView TrimmedView(QStringView pText)
{
    qsizetype first = 0, last = pText.size();
    while (first < last && IsBlank(pText[first]))
        ++first;
    while (last > first && IsBlank(pText[last - 1]))
        --last;
    return pText.sliced(first, last - first);
}

// The fields of a line as parts of it. A field loses the blanks at either end and keeps
// those inside; the index leaves out the parenthesis that closes it (at IndexGap).
struct tLineParts {
    QStringView Name;
    QStringView Index;
    // An offset into Index, not into the line; -1 as long as no parenthesis has closed the index.
    qsizetype IndexGap = -1;
    QStringView Value;
    QStringView Comment;
};

bool IsOperatorStart(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>');
}

// i must lie within the line; the character after it may not exist, hence the size test before it
// is read.
bool IsCommentStart(QStringView pLine, qsizetype i)
{
    return pLine[i] == QLatin1Char('/') && i + 1 < pLine.size() && pLine[i + 1] == QLatin1Char('/');
}

// Reads the operator that starts at pLine[i] ("=", "<", ">"); leaves i on its last character.
int ReadOperator(QStringView pLine, qsizetype &i)
{
    const QChar c = pLine[i];
    // At the end of the line this is the null character, which matches no second half, so the
    // operator is taken as a single one.
    const QChar next = i + 1 < pLine.size() ? pLine[i + 1] : QChar();
    // Two-character operators are accepted in either order: "=<" gives the code of "<=", "=>" that
    // of ">=", and further down "><" that of "<>".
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

void ReadComment(QStringView pLine, qsizetype i, tLineParts &pParts)
{
    // i is on the second '/'; one blank after it is skipped unless it is the last character.
    qsizetype start = i + 1;
    if (start < pLine.size() - 1 && pLine[start] == QLatin1Char(' '))
        ++start;
    pParts.Comment = start < pLine.size() ? pLine.sliced(start) : QStringView();
}

void ReadValue(QStringView pLine, qsizetype i, tLineParts &pParts)
{
    const qsizetype start = i;
    for (; i < pLine.size(); ++i) {
        if (IsCommentStart(pLine, i)) {
            ReadComment(pLine, i + 1, pParts);
            break;
        }
    }
    pParts.Value = TrimmedView(pLine.sliced(start, i - start));
}

// One left-to-right scan of the line into its parts; returns the operator code.
int SplitParts(QStringView pLine, tLineParts &pParts)
{
    const qsizetype length = pLine.size();
    qsizetype i = 0;
    while (i < length && IsBlank(pLine[i]))
        ++i;
    const qsizetype nameStart = i;
    const auto endName = [&](qsizetype pEnd) { pParts.Name = TrimmedView(pLine.sliced(nameStart, pEnd - nameStart)); };
    bool inIndex = false;
    // Whichever comes first decides how the line is read: in "A = f(x)" the operator is met before
    // the parenthesis, so "f(x)" is plain value text and there is no index.
    for (; i < length; ++i) {
        const QChar c = pLine[i];
        if (c == QLatin1Char('(')) {
            endName(i);
            inIndex = true;
            ++i;
            break;
        }
        if (IsCommentStart(pLine, i)) {
            endName(i);
            ReadComment(pLine, i + 1, pParts);
            return kopNone;
        }
        if (IsOperatorStart(c)) {
            endName(i);
            const int op = ReadOperator(pLine, i);
            ReadValue(pLine, i + 1, pParts);
            return op;
        }
    }
    if (!inIndex) {
        endName(length);
        return kopNone;
    }

    // The index.
    while (i < length && IsBlank(pLine[i]))
        ++i;
    if (i >= length)
        return kopUnbalanced;
    const qsizetype indexStart = i;
    qsizetype gap = -1; // the first closing parenthesis
    // gap is captured by reference, so its value at the time of the call counts. It is turned from
    // a position in the line into one within Index.
    const auto endIndex = [&](qsizetype pEnd) {
        pParts.Index = pLine.sliced(indexStart, pEnd - indexStart);
        pParts.IndexGap = gap < 0 ? -1 : gap - indexStart;
    };
    int depth = 1;
    // Traced for "A(b(c)) = 1": depth goes 1, 2, 1, 0, and the last parenthesis sets gap. The "="
    // then ends the index, so Index is "b(c)) " with IndexGap 4, from which IndexText makes
    // "b(c)".
    for (; i < length; ++i) {
        const QChar c = pLine[i];
        const bool open = depth > 0;
        if (c == QLatin1Char('(')) {
            // After the index has closed, another parenthesis opens it again (depth 0 to 1), so
            // operators are judged as inside it once more. gap keeps the first closing position.
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (depth > 1) {
                --depth;
            } else if (depth == 1) {
                depth = 0;
                if (gap < 0)
                    gap = i;
            }
        } else if (IsCommentStart(pLine, i)) {
            endIndex(i);
            ReadComment(pLine, i + 1, pParts);
            return kopNone;
        } else if (c == QLatin1Char('/')) {
            // A single "/" is ordinary text inside the parentheses, but after they have closed it
            // makes the line unbalanced.
            if (!open) {
                endIndex(i);
                return kopUnbalanced;
            }
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
            endIndex(i);
            if (open)
                return kopUnbalanced;
            const int op = ReadOperator(pLine, i);
            ReadValue(pLine, i + 1, pParts);
            return op;
        } else if (c == QLatin1Char('=')) {
            if (open) {
                // Inside the parentheses "=" is index text as long as a ")" follows somewhere:
                // "A(b=c) = 1" has the index "b=c". Without one, as in "A(b = 1", the line is
                // unbalanced.
                if (pLine.indexOf(QLatin1Char(')'), i + 1) < 0) {
                    endIndex(i);
                    return kopUnbalanced;
                }
            } else {
                endIndex(i);
                const int op = ReadOperator(pLine, i);
                ReadValue(pLine, i + 1, pParts);
                return op;
            }
        }
    }
    endIndex(length);
    // Reached when no operator or comment followed. An index still open is accepted here: "A(b"
    // gives the index "b" and kopNone.
    return kopNone;
}

// The index text: its part without the parentheses that close it, without blanks at
// either end.
QString IndexText(const tLineParts &pParts)
{
    if (pParts.IndexGap < 0)
        return SharedTexts::Share(TrimmedView(pParts.Index));
    if (TrimmedView(pParts.Index.sliced(pParts.IndexGap + 1)).isEmpty())
        return SharedTexts::Share(TrimmedView(pParts.Index.first(pParts.IndexGap)));
    // Text after the closing parenthesis (rare): the index is every character but the
    // parentheses that bring the depth back to 0.
    QString text;
    // For "A(b) c = 1" Index is "b) c " and the loop drops the parenthesis, which leaves "b c"
    // once trimmed. A ")" met at depth 0 closes nothing and stays in the text.
    int depth = 1;
    for (const QChar c : pParts.Index) {
        if (c == QLatin1Char(')') && depth == 1) {
            depth = 0;
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && depth > 1)
            --depth;
        text += c;
    }
    return SharedTexts::Share(TrimmedView(text));
}

// A field as text (empty parts give the null text, as an untouched field).
QString FieldText(QStringView pPart)
{
    return pPart.isEmpty() ? QString() : pPart.toString();
}

// The parts are views into pLine while Name is already being assigned, so pLine must not view one
// of the output strings.
int SplitInto(QStringView pLine, QString &Name, QString &Index, QString &Value, QString &Comment)
{
    tLineParts parts;
    const int op = SplitParts(pLine, parts);
    Name = FieldText(parts.Name);
    Index = parts.Index.isEmpty() ? QString() : IndexText(parts);
    Value = SharedTexts::Share(parts.Value);
    Comment = FieldText(parts.Comment);
    return op;
}

// The fields are filled even when the result is False, so a caller must look at the result before
// using them.
bool ParseView(QStringView pLine, QString &Name, QString &Index, QString &Value, QString &Comment)
{
    const QStringView trimmed = TrimmedView(pLine);
    const int op = SplitInto(trimmed, Name, Index, Value, Comment);
    if (op == kopNone || op == kopEquals)
        return true;
    if (op == kopUnbalanced)
        return false;
    // With an index, a comparison can't be read as part of a name, so the line is refused.
    if (!Index.isEmpty())
        return false;
    // Without a comment the name is the line as typed: "a<b" stays "a<b". With one, the name is
    // put together from the parts to leave the comment out, so "a<b // c" gives "a < b", with the
    // operator in its standard spelling.
    if (Comment.isEmpty())
        Name = trimmed.toString();
    else
        Name = Name + OperatorToText(op) + Value;
    Value.clear();
    return true;
}

} // namespace

// The line is split as it stands: blanks at the end of a comment are kept unless the caller trims
// first. Unlike ParsePropertyLine it hands out the operator code and leaves comparisons split.
int SplitPropertyLine(const QString &pLine, QString &Name, QString &Index, QString &Value, QString &Comment)
{
    return SplitInto(pLine, Name, Index, Value, Comment);
}

QString FormatLine(int pIndent, std::initializer_list<QStringView> pParts)
{
    // A negative indent counts as 0, here and in the fill below. The two must agree, because the
    // string starts uninitialized and its size has to match exactly what is written.
    qsizetype size = std::max(pIndent, 0);
    for (const QStringView part : pParts)
        size += part.size();
    QString line(size, Qt::Uninitialized);
    QChar *out = line.data();
    out = std::fill_n(out, std::max(pIndent, 0), QLatin1Char(' '));
    for (const QStringView part : pParts)
        out = std::copy(part.begin(), part.end(), out);
    return line;
}

bool SameName(QStringView pLeft, QStringView pRight)
{
    const qsizetype length = pLeft.size();
    if (length != pRight.size())
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        char16_t a = pLeft[i].unicode(), b = pRight[i].unicode();
        if (a == b)
            continue;
        // One side beyond ASCII is enough to hand over, since folding can join the two ranges: the
        // Kelvin sign (U+212A) folds to "k". What lies before i has already been found equal.
        if (a >= 0x80 || b >= 0x80) // beyond ASCII the rest is Qt's
            return pLeft.sliced(i).compare(pRight.sliced(i), Qt::CaseInsensitive) == 0;
        if (a >= u'A' && a <= u'Z')
            a += u'a' - u'A';
        if (b >= u'A' && b <= u'Z')
            b += u'a' - u'A';
        if (a != b)
            return false;
    }
    return true;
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
    const QStringView trimmed = TrimmedView(pLine);
    // An untouched line is returned as the same string, which shares its characters instead of
    // allocating a copy.
    return trimmed.size() == pLine.size() ? pLine : trimmed.toString();
}

bool ParsePropertyLine(const QString &Line, QString &Name, QString &Index, QString &Value, QString &Comment)
{
    return ParseView(Line, Name, Index, Value, Comment);
}

namespace {

// pText as a read gives it back: cut at "//" when pCutAtComment, without its leading blanks
// when pTrimStart and always without its trailing ones, line breaks inside as blanks.
QStringView AsRead(const QString &pText, bool pCutAtComment, bool pTrimStart, QString &pMended)
{
    const QChar *data = pText.constData();
    const qsizetype size = pText.size();
    qsizetype end = size;
    bool breaks = false;
    // Nearly every value is short and plain: one pass tells.
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        // The scan stops at the cut, so line breaks inside the dropped comment don't cause a copy.
        if (c == u'/' && pCutAtComment && i + 1 < size && data[i + 1] == u'/') {
            end = i;
            break;
        }
        if (c == u'\r' || c == u'\n')
            breaks = true;
    }
    QStringView text(data, end);
    if (breaks) {
        pMended = text.toString();
        for (QChar &c : pMended)
            if (c == u'\r' || c == u'\n')
                c = u' ';
        // From here the view points into pMended, so that string must live as long as the result
        // and stay unchanged. Each break character becomes one blank: "a\r\nb // c" gives "a", two
        // blanks and "b".
        text = pMended;
    }
    qsizetype first = 0, last = text.size();
    while (pTrimStart && first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

} // namespace

QStringView ValueAsRead(const QString &pText, QString &pMended)
{
    return AsRead(pText, true, true, pMended);
}

QStringView MemoLineAsRead(const QString &pText, QString &pMended)
{
    return AsRead(pText, false, false, pMended);
}

namespace {

// Longest first, so that "Object " does not take the start of "ObjectList ".
const QLatin1String cBlockKeywords[] = {QLatin1String("ObjectArray "), QLatin1String("ObjectList "),
                                        QLatin1String("Object "),      QLatin1String("Array "),
                                        QLatin1String("Memo "),        QLatin1String("File ")};

// The key path of every line that names something, in order. A line without an operator
// opens a block and "End …" closes it; indentation is not relied on.
QStringList KeyPaths(const QStringList &pLines)
{
    QStringList paths;
    QStringList open; // the paths of the enclosing blocks
    QString name, index, value, comment;
    for (const QString &line : pLines) {
        // The split that returns the operator code is needed here, because kopNone is what tells a
        // block's opening line from a key with a value.
        const int code = SplitPropertyLine(TrimBlanks(line), name, index, value, comment);
        if (CarriesNothing(name, index, value))
            continue;
        const bool opensBlock = code == kopNone;
        if (opensBlock && name.startsWith(QLatin1String("End "), Qt::CaseInsensitive)) {
            // An "End" line with no block open is passed over. Which block it names isn't compared
            // with the one it closes.
            if (!open.isEmpty())
                open.removeLast();
            continue;
        }
        // A block's keyword says how it is stored, not what it is.
        for (const QLatin1String keyword : cBlockKeywords) {
            // The name must be longer than the keyword, so that something is left to serve as the
            // key.
            if (name.size() > keyword.size() && name.startsWith(keyword, Qt::CaseInsensitive)) {
                name = name.mid(keyword.size());
                break;
            }
        }
        const QString key = index.isEmpty() ? name : name + QLatin1Char('(') + index + QLatin1Char(')');
        // "Object Site" followed by "Name(1) = x" gives the paths "Site" and "Site / Name(1)".
        QString path = open.isEmpty() ? key : open.last() + QStringLiteral(" / ") + key;
        paths.append(path);
        if (opensBlock)
            open.append(std::move(path));
    }
    return paths;
}

} // namespace

QStringList KeysMissingFrom(const QStringList &pRead, const QStringList &pWritten)
{
    const QStringList read = KeyPaths(pRead);
    const QSet<QString> present(read.cbegin(), read.cend());
    QStringList missing;
    for (const QString &path : KeyPaths(pWritten)) {
        if (present.contains(path))
            continue;
        // Looking at the last entry is enough, because a block's keys follow its own path
        // directly. The separator in the test keeps "A / Bc" from counting as inside "A / B".
        if (!missing.isEmpty() && path.startsWith(missing.last() + QStringLiteral(" / ")))
            continue; // inside a block already named
        missing.append(path);
    }
    return missing;
}

// pLine must already be past the line that opened the block; otherwise that line could itself
// count as a nested one and take the terminator. On True pLine is just after the terminator, on
// False at the end of the lines.
bool SkipBlock(const QStringList &pFile, int &pLine, const QString &pTerminator, const QString &pNestedKeyword)
{
    int depth = 0;
    QString name, index, value, comment;
    while (pLine < pFile.size()) {
        const bool parsed = ParsePropertyLine(pFile[pLine], name, index, value, comment);
        ++pLine;
        if (!parsed)
            continue;
        // Just the name is compared, so an index, value or comment on the terminator line doesn't
        // matter. With one nested block, depth goes 0, 1, 0, and the second terminator ends the
        // skip.
        if (SameName(name, pTerminator)) {
            if (depth == 0)
                return true;
            --depth;
        } else if (!pNestedKeyword.isEmpty() && name.startsWith(pNestedKeyword + QLatin1Char(' '), Qt::CaseInsensitive)) {
            ++depth;
        }
    }
    return false;
}

// A line holding just a comment is returned too, with Name, Index and Value empty; CarriesNothing
// tells such a line.
bool NextBlockLine(const QStringList &pFile, int &pLine, tErrorList *pErrors, bool &pOk, QString &Name,
                   QString &Index, QString &Value, QString &Comment)
{
    while (pLine < pFile.size()) {
        const QStringView line = TrimmedView(pFile[pLine]);
        if (line.isEmpty()) {
            ++pLine;
            continue;
        }
        if (!ParseView(line, Name, Index, Value, Comment)) {
            if (pErrors)
                pErrors->Add(EditorLine(pLine), QStringLiteral("Syntax error"));
            // pOk is cleared here but never set to True, so the caller sets it once beforehand and
            // can read a whole block before testing it.
            pOk = false;
            ++pLine;
            continue;
        }
        ++pLine;
        return true;
    }
    return false;
}
