#pragma once
// Single-line values (the base of text, Boolean, integer, date and file values) and the
// memo, a multi-line text block.
#include "Lib/Property/BaseProperty.h"

class tKovSimpleProperty : public tKovBaseProperty {
public:
    tKovSimpleProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovSimpleProperty(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    virtual QString Comment() const { return fComment; }
    void SetComment(const QString &pComment) { fComment = pComment; }

    QString ClassType() const override { return QString(); }
    QString PrintStructureString() const override { return PropertyName(); }
    void Save(QStringList &pSaveFile, bool pShortFormat, int pIndent) override;
    void CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent) override;

protected:
    // The value line: indent, name, index part, " = ", value, then "// " and the comment.
    QString ValueLine(int pIndent) const;

private:
    QString fComment;
};

class tMemoProperty : public tKovBaseProperty {
public:
    tMemoProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tMemoProperty(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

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
    // Called after the lines changed (an edit, a load, an undo) so that a bound memo
    // control can follow; nothing here.
    virtual void LinesChanged() {}
    // Replaces the lines from undo or redo replay (the text joined with line feeds).
    virtual void ReplayText(const QString &pText);

private:
    bool ReadLines(const QStringList &pFile, int &pLine, tErrorList *pErrors);
    void WriteLines(QStringList &pTarget, bool pShortFormat, int pIndent) const;
    static QStringList SplitText(const QString &pText);

    QStringList fStrings;
};
