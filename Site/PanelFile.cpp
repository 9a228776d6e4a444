/*
 * Moves a node's blocks to and from comma separated record sets. Export walks the children in
 * order and writes one line for a line child and one for each memo line, between BEGIN and END
 * lines that carry the panel address. Import checks that the set is whole and meant for this
 * block, empties the memos, then offers each line to the special-line hook and to the children.
 * Double quotes would break the quoted memo fields, so memo edits strip newly entered ones and the
 * error check reports those that remain. tRecordFieldGuard restricts single-line edits with a
 * validator.
 */
#include "Site/PanelFile.h"

#include "Site/BrelmNode.h"

#include "Lib/Controls/ValueLineGuard.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QTextCursor>

// ---------------------------------------------------------------------------------
// tBrelmPanelFile

tBrelmNode *tBrelmPanelFile::BrelmNode() const
{
    return GetOwnerOfType<tBrelmNode>();
}

QString tBrelmPanelFile::PanelAddress() const
{
    const tBrelmNode *node = BrelmNode();
    // A block outside a node answers "0", which then stands in its BEGIN, END and REQUEST lines.
    return node ? node->AddressText() : QStringLiteral("0");
}

QString tBrelmPanelFile::ImportRequest() const
{
    return ExportPrefix() + QStringLiteral(",REQUEST,") + PanelAddress();
}

// Replaces the contents of pFile. A child that is neither a line nor a memo is left out, as is a
// line without data. In a block with prefix 120, a line child with prefix 1 and data "2,5" gives
// "120,1,2,5".
void tBrelmPanelFile::ExportFile(QStringList &pFile) const
{
    const QString prefix = ExportPrefix();
    pFile.clear();
    pFile.append(prefix + QStringLiteral(",BEGIN,") + PanelAddress());
    for (const auto &child : *Children()) {
        if (const auto *line = dynamic_cast<const tBrelmPanelFileLine *>(child.get())) {
            const QString data = line->DataAsList();
            if (!data.isEmpty())
                pFile.append(prefix + QLatin1Char(',') + line->ExportPrefix() + QLatin1Char(',') + data);
        } else if (const auto *memo = dynamic_cast<const tBrelmPanelFileMemo *>(child.get())) {
            // A memo's own prefix adds a column and so moves the text from column 2 to column 3;
            // ImportFile picks its start column by the same test.
            const QString memoPrefix = memo->ExportPrefix().isEmpty() ? QString() : memo->ExportPrefix() + QLatin1Char(',');
            for (int i = 0; i < memo->LineCount(); ++i) {
                const QString data = memo->DataAsList(i);
                if (!data.isEmpty() || memo->TransmitBlankLines())
                    pFile.append(prefix + QLatin1Char(',') + memoPrefix + data);
            }
        }
    }
    // Added before the END line so that the extra lines lie inside the set.
    AddSpecialLines(pFile);
    pFile.append(prefix + QStringLiteral(",END,") + PanelAddress());
}

void tBrelmPanelFile::ExportChecked(QStringList &pFile, tErrorList *pErrors)
{
    ExportFile(pFile);
    // The counts are only there for the call and are dropped; what the caller gets is the entries
    // in pErrors. The file is complete even when errors are found.
    int errors = 0, warnings = 0, hints = 0;
    CheckErrors(errors, warnings, hints, pErrors);
}

// Nothing in the block changes until both the whole-set check and the header check have passed.
// After that, bad lines are reported one by one and the rest of the set is still read.
void tBrelmPanelFile::ImportFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject)
{
    const int opening = pIndex;
    tRecordSetReader reader(pFile, pIndex, pErrors, pErrorObject, this);
    // A set cut short is not read at all: the block would be left with part of it.
    if (!reader.CheckWhole())
        return;
    if (!reader.CheckHeader(ExportPrefix().toInt(), PanelAddress(), QString(), hm_Panel)) {
        // Another panel's set, or none at all, says nothing about this block.
        pIndex = opening;
        if (pIndex < pFile.size())
            SkipRecordSet(pFile, pIndex);
        return;
    }
    // Restores the flag however the function is left, by an exception too, and covers both the
    // BeforeImport and the AfterImport hook.
    const QScopedValueRollback<bool> importing(fImporting, true);
    BeforeImport();
    // A set carries a memo whole; a line only when the set has it: a line the set lacks (or
    // one whose value could not be read) keeps what the block held.
    for (const auto &child : *Children())
        if (auto *memo = dynamic_cast<tBrelmPanelFileMemo *>(child.get()))
            memo->Clear();
    auto addError = [&](tErrorSeverity pSeverity, const QString &pText) {
        // Reported against the block itself, whereas the children report against pErrorObject.
        if (pErrors)
            pErrors->Add(pSeverity, reader.Line(), 1, pText, this);
    };
    while (reader.NextDataLine()) {
        const tInfiniteStringList &fields = reader.Fields();
        const QString subNumber = reader.Field(1);
        // A line of another record is reported and passed over.
        if (subNumber == QLatin1String("BEGIN") || !reader.CheckRecordField(ExportPrefix().toInt()))
            continue;
        // Comes before the children, so a block can claim a subtype that would otherwise go to a
        // memo or be reported as unrecognised.
        if (ImportSpecialLines(fields, reader.Line(), pErrors, pErrorObject))
            continue;
        bool taken = false;
        // A line child takes only its own subtype and ends the search. A memo takes whatever
        // reaches it, without comparing the subtype, and the search goes on; the order of the
        // children therefore decides who gets a line.
        for (const auto &child : *Children()) {
            if (auto *line = dynamic_cast<tBrelmPanelFileLine *>(child.get())) {
                if (line->ExportPrefix() != subNumber)
                    continue;
                line->ListToData(fields, reader.Line(), 2, pErrors, pErrorObject);
                taken = true;
                break;
            }
            if (auto *memo = dynamic_cast<tBrelmPanelFileMemo *>(child.get())) {
                memo->ListToData(fields, memo->ExportPrefix().isEmpty() ? 2 : 3);
                taken = true;
                continue;
            }
            addError(es_Default, QStringLiteral("Internal Error - Unexpected Child Type - ignored"));
        }
        if (!taken)
            addError(es_Warning, Translate(QStringLiteral("Unrecognised Record subtype (") + subNumber +
                                           QStringLiteral(") ") + Translate(QStringLiteral("ignored"))));
    }
    AfterImport(pErrors, pErrorObject);
}

void tBrelmPanelFile::CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors)
{
    // The counters are passed by reference and added to along the way: block to lines, lines to
    // their fields.
    Children()->CheckErrors(pErrorCount, pWarningCount, pHintCount, pErrors);
}

// ---------------------------------------------------------------------------------
// tBrelmPanelFileLine

tBrelmPanelFile *tBrelmPanelFileLine::PanelFile() const
{
    return GetOwnerOfType<tBrelmPanelFile>();
}

tBrelmNode *tBrelmPanelFileLine::BrelmNode() const
{
    return GetOwnerOfType<tBrelmNode>();
}

void tBrelmPanelFileLine::CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors)
{
    Children()->CheckErrors(pErrorCount, pWarningCount, pHintCount, pErrors);
}

void tBrelmPanelFileLine::AddError(tErrorList *pErrors, tErrorSeverity pSeverity, int pLine, int pPosition,
                                   const QString &pText, TObject *pErrorObject) const
{
    if (pErrors)
        pErrors->Add(pSeverity, pLine, pPosition, pText, pErrorObject);
}

bool tBrelmPanelFileLine::ReadInteger(const tInfiniteStringList &pList, int pColumn, int &pValue, int pLine,
                                      tErrorList *pErrors, TObject *pErrorObject, tErrorSeverity pSeverity) const
{
    bool ok = false;
    // On failure pValue is 0, so it counts only when the result is true. The caller picks the
    // severity, as a bad number is not equally serious in every line.
    pValue = pList.Strings(pColumn).toInt(&ok);
    if (!ok)
        AddError(pErrors, pSeverity, pLine, pColumn, Translate(QStringLiteral("Syntax Error")), pErrorObject);
    return ok;
}

// ---------------------------------------------------------------------------------
// tBrelmPanelFileMemo

QString tBrelmPanelFileMemo::DataAsList(int pLine) const
{
    const QString text = GetStrings(pLine);
    // The empty result tells ExportFile to leave the line out. A blank line that is to be sent
    // still gets its number and an empty quoted field.
    if (text.isEmpty() && !TransmitBlankLines())
        return QString();
    return QString::number(pLine) + QLatin1Char(',') + QuotedString(text);
}

void tBrelmPanelFileMemo::ListToData(const tInfiniteStringList &pList, int pStartCol)
{
    // The line number in the column before the text is not read: lines are appended as they
    // arrive, which is why ImportFile clears the memo first.
    Add(UnquotedString(pList.Strings(pStartCol)));
}

void tBrelmPanelFileMemo::EditChange(TObject *Sender)
{
    // Removing quotes changes the control and can call this method again; such inner calls return
    // at once, and the outer one stores the final text.
    if (fRefusing)
        return;
    QPlainTextEdit *edit = Editor();
    if (edit && !Changing() && !AmUndoing() && !AmRedoing()) {
        // The control showed the lines until this change: what differs from them between the
        // unchanged beginning and end is what the user typed or pasted.
        const QString before = Text();
        const QString after = edit->toPlainText();
        qsizetype first = 0;
        while (first < before.size() && first < after.size() && before[first] == after[first])
            ++first;
        qsizetype end = after.size();
        // Stops at first so that beginning and end never overlap. With ab before and a"b after,
        // first is 1 and end becomes 2, which leaves just the new quote. Quotes outside that range
        // stay.
        for (qsizetype old = before.size(); old > first && end > first && before[old - 1] == after[end - 1]; --old)
            --end;
        const QScopedValueRollback<bool> refusing(fRefusing, true);
        QTextCursor cursor(edit->document());
        bool editing = false;
        // Runs backwards, since each removal shifts the characters behind it and the positions
        // still to be visited must stay right.
        for (qsizetype i = end - 1; i >= first; --i) {
            if (after[i] != QLatin1Char('"'))
                continue;
            if (!editing) {
                // One step of the control's own undo.
                cursor.beginEditBlock();
                editing = true;
            }
            cursor.setPosition(int(i));
            cursor.setPosition(int(i) + 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        if (editing)
            cursor.endEditBlock();
    }
    // Runs after the quotes are gone, so the property takes over the cleaned text.
    tMemoProperty::EditChange(Sender);
}

void tBrelmPanelFileMemo::CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors)
{
    // Quotes can also come in by ways other than typing, such as loading, so the lines are checked
    // again here. The count goes up even without an error list.
    tMemoProperty::CheckErrors(pErrorCount, pWarningCount, pHintCount, pErrors);
    for (const QString &line : Lines()) {
        if (FitsQuotedField(line))
            continue;
        ++pErrorCount;
        if (pErrors)
            pErrors->Add(es_Error, 0, 0,
                         Translate(QStringLiteral("Double quote not allowed in")) + QLatin1Char(' ') +
                             Translate(PropertyName()) + QStringLiteral(": ") + line,
                         GetOwnerOfType<tBrelmNode>());
    }
}

// ---------------------------------------------------------------------------------
// tRecordFieldGuard

tRecordFieldGuard::~tRecordFieldGuard()
{
    Release();
}

void tRecordFieldGuard::Guard(QLineEdit *pEdit, const QString &pRefused)
{
    // Escaping keeps characters such as ] or ^ from acting as part of the pattern. pRefused must
    // name at least one character, as an empty one would leave the class unclosed.
    GuardPattern(pEdit, QStringLiteral("[^%1]*").arg(QRegularExpression::escape(pRefused)));
}

void tRecordFieldGuard::GuardPattern(QLineEdit *pEdit, const QString &pAllowed)
{
    // A guard serves one edit at a time: the previous one is let go first, and a null pEdit does
    // no more than that.
    Release();
    if (!pEdit)
        return;
    fEdit = pEdit;
    fValidator = new QRegularExpressionValidator(QRegularExpression(pAllowed), pEdit);
    ValueLine::SetInner(pEdit, fValidator);
}

void tRecordFieldGuard::Release()
{
    // Takes the validator out only if it is still the one set here, so one installed by someone
    // else since then survives. This must come before the delete, or the edit would keep a pointer
    // to a destroyed validator.
    if (fEdit && ValueLine::Inner(fEdit) == fValidator)
        ValueLine::SetInner(fEdit, nullptr);
    delete fValidator;
    fEdit = nullptr;
}
