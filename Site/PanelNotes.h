#pragma once
// A node's panel notes, record 90: free text that the panel shows, one record line per text
// line (blank lines too, so that the panel keeps the layout), and the memo of the node page
// that edits it.
#include "Site/PanelFile.h"

class QPlainTextEdit;

// The text: every line, blank ones included, is one record line, its number then the
// quoted text.
class tBrelmPanelNotes : public tBrelmPanelFileMemo {
public:
    using tBrelmPanelFileMemo::tBrelmPanelFileMemo;
    QString ExportPrefix() const override { return QString(); }
    bool TransmitBlankLines() const override { return true; }
};

class tBrelmPanelNotesFile : public tBrelmPanelFile {
public:
    tBrelmPanelNotesFile(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tBrelmPanelNotes *PanelNotes() const { return fPanelNotes; }
    QString ExportPrefix() const override { return QStringLiteral("90"); }

    // The node page's memo (not owned); nullptr lets go.
    QPlainTextEdit *PanelNotesEditor() const;
    void SetPanelNotesEditor(QPlainTextEdit *pEditor);

private:
    tBrelmPanelNotes *fPanelNotes = nullptr;
};
