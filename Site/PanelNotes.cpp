/*
 * Builds the notes block around a single memo child and hands the editor straight to it, so the
 * block keeps no editor itself.
 */
#include "Site/PanelNotes.h"

tBrelmPanelNotesFile::tBrelmPanelNotesFile(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmPanelFile(pPropertyName, pOwner)
{
    fPanelNotes = NewChild<tBrelmPanelNotes>(QStringLiteral("Panel Notes"), this);
}

QPlainTextEdit *tBrelmPanelNotesFile::PanelNotesEditor() const
{
    return fPanelNotes->Editor();
}

void tBrelmPanelNotesFile::SetPanelNotesEditor(QPlainTextEdit *pEditor)
{
    fPanelNotes->SetEditor(pEditor);
}
