/*
 * Formats single-line values as text lines, and keeps a multi-line text in step with a bound text
 * control, the undo records and the block form in files. The memo's list of lines is the master
 * copy: typing flows from the control through EditChange into AssignFrom, while changes made by
 * code flow back to the control through LinesChanged. The changing state and fEditing keep these
 * two directions from feeding each other. An edit leaves selection records and a text record
 * behind, which Replay later applies one at a time.
 */
#include "Lib/Property/UndoNesting.h"
#include "Lib/Property/SimpleProperty.h"

#include "Lib/Controls/ValueLineGuard.h"
#include "Lib/Property/TypingSteps.h"
#include "Lib/Property/KovParse.h"
#include "Lib/Property/SaveTextCheck.h"
#include "Lib/Property/TextFile.h"

#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextCursor>

tKovSimpleProperty::tKovSimpleProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovBaseProperty(pPropertyName, pOwner)
{
}

tKovSimpleProperty::tKovSimpleProperty(const QString &pPropertyName, const QString &pIndex,
                                       tKovCompoundProperty *pOwner)
    : tKovBaseProperty(pPropertyName, pIndex, pOwner)
{
}

void tKovSimpleProperty::AppendValueLine(QStringList &pTarget, int pIndent) const
{
    // Must outlive the Append calls below, because the view returned by ValueAsRead may point into
    // it.
    QString mended;
    const QStringView value = ValueAsRead(StoredValue(), mended);
    const QString comment = Comment();
    // Without a comment the mark is empty too, so the line does not end in a bare "// ".
    const QStringView mark = comment.isEmpty() ? QStringView() : QStringView(u"// ");
    if (Indexed())
        TextFile::tLineWriter::Append(pTarget, pIndent, {PropertyName(), u"( ", Index(), u" ) = ", value, mark, comment});
    else
        TextFile::tLineWriter::Append(pTarget, pIndent, {PropertyName(), u" = ", value, mark, comment});
}

void tKovSimpleProperty::Save(QStringList &pSaveFile, bool pShortFormat, int pIndent)
{
    if (!SaveWithFile())
        return;
    // The check gets the stored value itself, not the form ValueAsRead makes of it for the line.
    if (tSaveTextCheck *check = tSaveTextCheck::Current())
        check->Check(this, StoredValue(), true);
    AppendValueLine(pSaveFile, pIndent);
    // Reached only once the line is written: a value kept out of the file returned above and stays
    // as dirty as it was.
    SetIsDirty(false);
}

void tKovSimpleProperty::CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent)
{
    // Unlike Save, this also copies a value that is not saved with the file, and leaves the dirty
    // state alone because the file has not received anything.
    AppendValueLine(pClipboard, pIndent);
}

// ---------------------------------------------------------------------------------

tMemoProperty::tMemoProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovBaseProperty(pPropertyName, pOwner)
{
}

tMemoProperty::tMemoProperty(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovBaseProperty(pPropertyName, pIndex, pOwner)
{
}

tMemoProperty::~tMemoProperty()
{
    // The handler put into the control captures this memo, so it has to be given back before the
    // memo is gone.
    Unbind();
}

void tMemoProperty::SetEditor(QPlainTextEdit *pEditor)
{
    // RebindEditor runs this before it stores the new control, so fEdit still means the former
    // one. Disabling comes first because Unbind clears the pointer.
    const auto disableFormer = [this] {
        if (fEdit)
            fEdit->setEnabled(false);
        Unbind();
    };
    // False for the control already bound, where nothing changes, and for nullptr, where the
    // former one has been let go and there is nothing to set up.
    if (!RebindEditor(fEdit, pEditor, disableFormer))
        return;
    // Filled before the change handler is taken, so that this first fill does not come back
    // through EditChange.
    LinesChanged();
    fChangeLink.Take(TControlEvents::Slot(pEditor, ceChange), [this](TObject *pSender) { EditChange(pSender); });
    fEdit->setEnabled(Enabled());
}

void tMemoProperty::Unbind()
{
    fChangeLink.GiveBack();
    fEdit = nullptr;
}

void tMemoProperty::ReleaseEditors()
{
    if (fEdit)
        fEdit->setEnabled(false);
    Unbind();
}

void tMemoProperty::RefreshEditor()
{
    tKovBaseProperty::RefreshEditor();
    if (fEdit)
        fEdit->setEnabled(Enabled());
}

void tMemoProperty::EditChange(TObject *Sender)
{
    // While LinesChanged fills the control the changing state is set; a change reported then is
    // only the memo's own text coming back.
    if (Changing() || !fEdit)
        return;
    const QStringList lines = SplitText(fEdit->toPlainText());
    if (lines == fStrings)
        return;
    ValueLine::WarnOutsideCodePage(fEdit, fEdit->toPlainText());
    {
        // Keeps LinesChanged, called by AssignFrom, from refilling the control being typed in:
        // setPlainText would throw the cursor to the start and drop the control's own undo
        // history.
        QScopedValueRollback<bool> editing(fEditing, true);
        TypedChange(this, [&] { AssignFrom(lines); });
    }
    SetIsDirty(true);
    // The handler the control had before runs last, so it finds the memo already holding the new
    // lines.
    fChangeLink.CallKept(Sender);
}

void tMemoProperty::LinesChanged()
{
    if (!fEdit || fEditing || fEdit->toPlainText() == Text())
        return;
    // The earlier state is put back rather than false, since a caller may already have been
    // changing the memo.
    const bool wasChanging = Changing();
    SetChanging(true);
    fEdit->setPlainText(Text());
    SetChanging(wasChanging);
}

void tMemoProperty::RecordSelection(bool pAsRedo)
{
    if (!fEdit)
        return;
    const QTextCursor cursor = fEdit->textCursor();
    const int start = cursor.selectionStart();
    const int length = cursor.selectionEnd() - start;
    // A selection from 5 to 8 is recorded as length 3, then start 5. Replayed newest first, the
    // start is set before the length; the other way round, setting the start would collapse the
    // selection just made.
    for (const auto &[action, number] : {std::pair{undoSelLen, length}, std::pair{undoSelPos, start}}) {
        if (pAsRedo)
            ExecuteRedoableAction(this, action, QString::number(number));
        else
            ExecuteUndoableAction(this, action, QString::number(number));
    }
}

void tMemoProperty::SetSelectionStart(int pStart)
{
    if (!fEdit)
        return;
    QTextCursor cursor = fEdit->textCursor();
    // characterCount includes the closing paragraph mark, so the last valid position is one less:
    // "abc" counts 4 and allows 0 to 3, an empty document only 0.
    cursor.setPosition(std::clamp(pStart, 0, fEdit->document()->characterCount() - 1));
    fEdit->setTextCursor(cursor);
}

void tMemoProperty::SetSelectionLength(int pLength)
{
    if (!fEdit)
        return;
    QTextCursor cursor = fEdit->textCursor();
    const int start = cursor.selectionStart();
    // Moving without KeepAnchor drops the old selection and puts the anchor at its start; the next
    // move then extends from there. Start 5 with length 3 gives anchor 5 and position 8.
    cursor.setPosition(start);
    cursor.setPosition(std::clamp(start + pLength, 0, fEdit->document()->characterCount() - 1),
                       QTextCursor::KeepAnchor);
    fEdit->setTextCursor(cursor);
}

QStringList tMemoProperty::SplitText(const QString &pText)
{
    // Splitting an empty text would give one empty line, so it is turned into no lines. A closing
    // line feed does count: "a\n" becomes "a" and an empty line.
    return pText.isEmpty() ? QStringList() : pText.split(QLatin1Char('\n'));
}

int tMemoProperty::Add(const QString &pValue)
{
    // Recorded before the append, because the record must hold the text to go back to.
    ExecuteUndoableAction(this, undoValue, Text());
    fStrings.append(pValue);
    LinesChanged();
    SetIsDirty(true);
    return int(fStrings.size()) - 1;
}

void tMemoProperty::AssignFrom(const QStringList &pFrom)
{
    if (pFrom == fStrings)
        return;
    const QString former = Text();
    // Lines set while the object is being created or loaded are no user edit and get no undo
    // records.
    const bool recording = !Creating() && !LoadingFromFile();
    const bool undoing = AmUndoing();
    // During an undo the former text goes to the redo side, and the bracket below is told not to
    // record. A redo takes the ordinary path, so its change can be undone again.
    if (undoing)
        ExecuteRedoableAction(this, undoValue, former);
    tKovUndoBracket bracket(this, undoValue, former, !undoing && recording);
    if (bracket.Active()) {
        // A replayed text comes with the selection records of its step.
        if (!fReplaying)
            RecordSelection(false);
        // Comes after the selection records, so that a replay, newest first, restores the text
        // before a selection is set in it.
        ExecuteUndoableAction(this, undoValue, former);
    }
    fStrings = pFrom;
    LinesChanged();
    SetIsDirty(true);
    NotifyChange(this, AmUndoing(), AmRedoing());
    bracket.Complete(Text());
}

void tMemoProperty::AssignTo(QStringList &pTo)
{
    const bool wasChanging = Changing();
    SetChanging(true);
    pTo = fStrings;
    SetChanging(wasChanging);
}

void tMemoProperty::SetStrings(int i, const QString &pValue)
{
    // An index out of range or an unchanged line leaves no undo record and does not make the memo
    // dirty.
    if (i < 0 || i >= fStrings.size() || fStrings[i] == pValue)
        return;
    ExecuteUndoableAction(this, undoValue, Text());
    fStrings[i] = pValue;
    LinesChanged();
    SetIsDirty(true);
}

void tMemoProperty::Clear()
{
    // Besides its lines the memo has a value of its own, which WriteLines puts on the header line;
    // it is emptied as well.
    SetValue(QString());
    // The lines go as one change that an undo brings back (a replay clears nothing).
    if (!fStrings.isEmpty() && !AmUndoing() && !AmRedoing())
        ExecuteUndoableAction(this, undoValue, Text());
    fStrings.clear();
    LinesChanged();
    SetIsDirty(true);
}

void tMemoProperty::ReplayText(const QString &pText)
{
    const QStringList lines = SplitText(pText);
    if (fEdit) {
        // Covers the change handler that setPlainText sets off, whose AssignFrom must not record
        // the selection a second time.
        QScopedValueRollback<bool> replaying(fReplaying, true);
        fEdit->setPlainText(pText);
        // The control's change writes the lines; should it not, they are written here.
        if (fStrings != lines)
            AssignFrom(lines);
    } else {
        AssignFrom(lines);
    }
}

void tMemoProperty::Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    if (pUndoAction != undoValue && pUndoAction != undoSelPos && pUndoAction != undoSelLen) {
        tKovBaseProperty::Undo(pUndoAction, pUndoString);
        return;
    }
    const tKovNesting undoing(this, true);
    Replay(pUndoAction, pUndoString, true);
    UndoPerformed(this, pUndoAction, pUndoString);
}

void tMemoProperty::Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    if (pUndoAction != undoValue && pUndoAction != undoSelPos && pUndoAction != undoSelLen) {
        tKovBaseProperty::Redo(pUndoAction, pUndoString);
        return;
    }
    Replay(pUndoAction, pUndoString, false);
    RedoPerformed(this, pUndoAction, pUndoString);
}

void tMemoProperty::Replay(tKovFileUndoAction pUndoAction, const QString &pUndoString, bool pUndoing)
{
    // Selection records only move the control's selection and record nothing in return; the text
    // record of the same step, replayed before them, has already done so.
    if (pUndoAction == undoSelPos) {
        SetSelectionStart(pUndoString.toInt());
    } else if (pUndoAction == undoSelLen) {
        SetSelectionLength(pUndoString.toInt());
    } else {
        // The selection before the replay goes into the opposite record list.
        RecordSelection(pUndoing);
        ReplayText(pUndoString);
    }
}

// The terminator is looked for in the name part, while the text itself is the comment part, as
// WriteLines puts each line behind "// ". The lines are set directly, without undo records or a
// dirty mark. If the file ends first, the lines read so far stay and the result is false.
bool tMemoProperty::ReadLines(const QStringList &pFile, int &pLine, tErrorList *pErrors)
{
    fStrings.clear();
    bool result = true;
    const QString terminator = TerminationString();
    QString name, index, value, comment;
    while (NextBlockLine(pFile, pLine, pErrors, result, name, index, value, comment)) {
        if (name.compare(terminator, Qt::CaseInsensitive) == 0) {
            LinesChanged();
            // EditChange ignores the refill made by LinesChanged, so the control's former handler
            // is called here to hear of the new text.
            fChangeLink.CallKept(this);
            return result;
        }
        fStrings.append(comment);
    }
    if (pErrors)
        pErrors->Add(es_Error, pLine, Translate(QStringLiteral("Unexpected end of file")));
    LinesChanged();
    return false;
}

bool tMemoProperty::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors)
{
    tKovBaseProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    return ReadLines(pFile, pLine, pErrors);
}

bool tMemoProperty::PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors)
{
    tKovBaseProperty::PasteFromClipboard(pClipboard, pLine, pErrors);
    const QStringList before = fStrings;
    const bool result = ReadLines(pClipboard, pLine, pErrors);
    // A paste is a user edit: it goes through AssignFrom so that it can be undone.
    const QStringList pasted = fStrings;
    // ReadLines has overwritten the lines. With the former ones back in place AssignFrom sees a
    // difference and records them; otherwise it would compare the pasted lines with themselves and
    // return.
    fStrings = before;
    AssignFrom(pasted);
    LinesChanged();
    return result;
}

void tMemoProperty::AbortLoad(const QStringList &pFile, int &pLine, tErrorList *pErrors)
{
    // Passes over the block without touching the memo's lines; only a missing terminator is
    // reported.
    if (SkipBlock(pFile, pLine, TerminationString(), QString()))
        return;
    if (pErrors)
        pErrors->Add(es_Error, pLine, Translate(QStringLiteral("Unexpected end of file")));
}

void tMemoProperty::WriteLines(QStringList &pTarget, bool pShortFormat, int pIndent) const
{
    // With indent 2 the header and the terminator start at column 2 and the text lines at column
    // 4. The short format only leaves out the class word before the name.
    QString header = QString(pIndent, QLatin1Char(' '));
    if (!pShortFormat)
        header += ClassType() + QLatin1Char(' ');
    header += PropertyName() + IndexPart();
    QString mended;
    if (const QStringView value = ValueAsRead(Value(), mended); !value.isEmpty())
        header += QStringLiteral(" = ") + value.toString();
    pTarget.append(header);
    for (const QString &line : fStrings)
        pTarget.append(FormatLine(pIndent + 2, {u"// ", MemoLineAsRead(line, mended)}));
    pTarget.append(QString(pIndent, QLatin1Char(' ')) + TerminationString());
}

void tMemoProperty::Save(QStringList &pSaveFile, bool pShortFormat, int pIndent)
{
    if (!SaveWithFile())
        return;
    // Each line is checked on its own and as stored, before MemoLineAsRead shapes it for the file.
    if (tSaveTextCheck *check = tSaveTextCheck::Current())
        for (const QString &line : fStrings)
            check->Check(this, line, false);
    WriteLines(pSaveFile, pShortFormat, pIndent);
    SetIsDirty(false);
}

void tMemoProperty::CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent)
{
    WriteLines(pClipboard, pShortFormat, pIndent);
}
