#pragma once
// A node keeps several of its panel records as blocks of their own, one block per record
// number: the block's children are the record's lines, in the order they are written and in
// which an incoming line looks for its owner. A block writes itself as a record set (opening
// line, one line per child, its special lines, closing line), reads such a set back line by
// line into its children, and builds the request line that asks a panel for the set.
#include "Lib/Property/RecordLine.h"
#include "Site/RecordLines.h"
#include "Site/SiteDetails.h"

#include <QPointer>

class QLineEdit;
class QValidator;
class tBrelmNode;

// One record set of one node.
class tBrelmPanelFile : public tBrelmCompoundProperty {
public:
    using tBrelmCompoundProperty::tBrelmCompoundProperty;

    // The owning node, nullptr outside one.
    tBrelmNode *BrelmNode() const;
    // The panel address that the set's opening, closing and request lines carry.
    QString PanelAddress() const;

    // The record number as text.
    virtual QString ExportPrefix() const = 0;
    // Lines that are no children, written after the child lines.
    virtual void AddSpecialLines(QStringList &pFile) const {}
    // Offered every incoming data line (already split) before the children; true when the
    // line was taken.
    virtual bool ImportSpecialLines(const tInfiniteStringList &pFields, int pLine, tErrorList *pErrors,
                                    TObject *pErrorObject)
    {
        return false;
    }

    // Empties pFile, then writes the whole set into it.
    void ExportFile(QStringList &pFile) const;
    // The same, and what the set cannot carry is reported into pErrors (the block's check).
    void ExportChecked(QStringList &pFile, tErrorList *pErrors);
    // Reads the set whose opening line is pFile[pIndex]; pIndex ends on its closing line.
    // An opening line that is not this node's set changes nothing (the set is passed over).
    // Otherwise its memos are emptied and every data line goes to the child whose sub
    // number it carries; a line the set does not carry keeps its values. A set that the next opening line or the end of the lines
    // cuts short is reported and changes nothing (CheckWholeSet).
    void ImportFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject);
    // The record number, ",REQUEST," and the panel address.
    QString ImportRequest() const;

    // True while a set is read: the lines apply what they read themselves, so the values'
    // own links to the rest of the node keep still.
    bool Importing() const { return fImporting; }

    // The lines check what they carry.
    void CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors) override;

protected:
    // Around the reading of a sound set: before the first line, and after the last line
    // was read (still importing; what it changes further is reported into pErrors).
    virtual void BeforeImport() {}
    virtual void AfterImport(tErrorList *pErrors, TObject *pErrorObject) {}

private:
    bool fImporting = false;
};

// One numbered line of a record set; its children hold the line's values.
class tBrelmPanelFileLine : public tBrelmCompoundProperty {
public:
    using tBrelmCompoundProperty::tBrelmCompoundProperty;

    tBrelmPanelFile *PanelFile() const;
    tBrelmNode *BrelmNode() const;

    // The line's sub number (its second field).
    virtual QString ExportPrefix() const = 0;
    // The fields after the sub number, joined by ","; empty: the line is not written.
    virtual QString DataAsList() const = 0;
    // Stores the fields of an incoming line from column pStartCol on (column 0 is the
    // record number); problems go into pErrors at line pLine, the column concerned as
    // position, with pErrorObject.
    virtual void ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                            TObject *pErrorObject) = 0;

    void CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors) override;

protected:
    // An entry of pSeverity with the finished text.
    void AddError(tErrorList *pErrors, tErrorSeverity pSeverity, int pLine, int pPosition, const QString &pText,
                  TObject *pErrorObject) const;
    // Column pColumn as an integer; "Syntax Error" of pSeverity at that column when it
    // is none.
    bool ReadInteger(const tInfiniteStringList &pList, int pColumn, int &pValue, int pLine, tErrorList *pErrors,
                     TObject *pErrorObject, tErrorSeverity pSeverity) const;
};

// Free text whose every text line becomes one record line.
class tBrelmPanelFileMemo : public tMemoProperty {
public:
    using tMemoProperty::tMemoProperty;

    virtual int LineCount() const { return int(Lines().size()); }
    // A sub number written before each line's number; empty: none.
    virtual QString ExportPrefix() const = 0;
    // Text line pLine (empty past the last) as the fields of its record line: its number,
    // ",", the quoted text; empty for a blank line unless blank lines are sent.
    virtual QString DataAsList(int pLine) const;
    // Appends column pStartCol, unquoted, as a new text line (undoable).
    virtual void ListToData(const tInfiniteStringList &pList, int pStartCol);
    virtual bool TransmitBlankLines() const = 0;

    // Each line travels as a quoted field, which escapes nothing: what the user types or
    // pastes into the bound control loses its double quotes before it becomes the text.
    // Quotes that the text brought from elsewhere (a document, an import, an undo) are left
    // as they are; the check reports them.
    void EditChange(TObject *Sender) override;
    // A line with a double quote is an error, named by the owning node.
    void CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors) override;

private:
    bool fRefusing = false; // the control's double quotes are being taken out
};

// A line edit of a text that travels in a record field refuses the characters that the field
// cannot carry: the wire format escapes nothing.
class tRecordFieldGuard {
public:
    ~tRecordFieldGuard();
    // pEdit refuses every character of pRefused from now on; the edit guarded before is let
    // go. nullptr only lets go.
    void Guard(QLineEdit *pEdit, const QString &pRefused);
    // The same for a field with a rule of its own: pEdit takes only texts that match the
    // regular expression pAllowed as a whole.
    void GuardPattern(QLineEdit *pEdit, const QString &pAllowed);

private:
    void Release();

    QPointer<QLineEdit> fEdit;
    QPointer<QValidator> fValidator;
};
