#pragma once
// Single-line values (the base of text, Boolean, integer, date and file values) and the
// memo, a multi-line text block.
#include "Lib/Controls/ControlEvents.h"
#include "Lib/Property/BaseProperty.h"

#include <QPlainTextEdit>
#include <QPointer>

// Binding a value's editor control: lets go of the bound one (pUnbind) when pNew is
// another, and keeps pNew. True when pNew is a control to set up now.
template <class W, class U>
bool RebindEditor(QPointer<W> &pBound, W *pNew, U &&pUnbind)
{
    if (pNew == pBound)
        return false;
    pUnbind();
    pBound = pNew;
    return pNew != nullptr;
}

class tKovSimpleProperty : public tKovBaseProperty {
public:
    tKovSimpleProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovSimpleProperty(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    virtual QString Comment() const { return StoredComment(); }
    void SetComment(const QString &pComment) { StoreComment(pComment); }

    QString ClassType() const override { return QString(); }
    QString PrintStructureString() const override { return PropertyName(); }
    void Save(QStringList &pSaveFile, bool pShortFormat, int pIndent) override;
    void CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent) override;

protected:
    // Appends the value line: indent, name, index part, " = ", value, then "// " and the
    // comment.
    void AppendValueLine(QStringList &pTarget, int pIndent) const;
};

class tMemoProperty : public tKovBaseProperty {
public:
    tMemoProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tMemoProperty(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    ~tMemoProperty() override;

    // The bound memo control shows the lines and its edits become the lines (one undo
    // step each, with the control's selection). Binding another control disables the
    // former one and gives it its change handler back; nullptr only lets go.
    QPlainTextEdit *Editor() const { return fEdit; }
    void SetEditor(QPlainTextEdit *pEditor);
    // The control's text changed: its lines become the memo's, then the kept handler runs.
    virtual void EditChange(TObject *Sender);
    // A deleted memo disables its control and lets go of it.
    void ReleaseEditors() override;
    void RefreshEditor() override;

    const QStringList &Lines() const { return fStrings; }
    int Add(const QString &pValue);
    void AssignFrom(const QStringList &pFrom);
    void AssignTo(QStringList &pTo);
    QString GetStrings(int i) const { return fStrings.value(i); }
    void SetStrings(int i, const QString &pValue);
    QString Text() const { return fStrings.join(QLatin1Char('\n')); }

    void Clear() override;
    void Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString) override;
    void Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString) override;
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    bool PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors) override;
    void AbortLoad(const QStringList &pFile, int &pLine, tErrorList *pErrors) override;
    void Save(QStringList &pSaveFile, bool pShortFormat, int pIndent) override;
    void CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent) override;
    QString ClassType() const override { return QStringLiteral("Memo"); }
    QString PrintStructureString() const override { return QStringLiteral("Memo ") + PropertyName(); }

protected:
    // Called after the lines changed (an edit, a load, an undo): the bound control is
    // refilled unless the change came from it.
    virtual void LinesChanged();
    // Replaces the lines from undo or redo replay (the text joined with line feeds); with a
    // control bound, through the control, whose change writes the lines.
    virtual void ReplayText(const QString &pText);

private:
    bool ReadLines(const QStringList &pFile, int &pLine, tErrorList *pErrors);
    void WriteLines(QStringList &pTarget, bool pShortFormat, int pIndent) const;
    static QStringList SplitText(const QString &pText);
    void Unbind();
    // The control's selection as undo records (length first, so that a replay, newest
    // first, sets the start before the length).
    void RecordSelection(bool pAsRedo);
    // Undo and redo of the text and selection records (pUndoing: an undo runs).
    void Replay(tKovFileUndoAction pUndoAction, const QString &pUndoString, bool pUndoing);
    void SetSelectionStart(int pStart);
    void SetSelectionLength(int pLength);

    QStringList fStrings;
    QPointer<QPlainTextEdit> fEdit;
    TEventLink<tControlNotifyEvent> fChangeLink;
    bool fEditing = false;   // the lines are being taken from the control
    bool fReplaying = false; // an undo or redo sets the control's text
};
