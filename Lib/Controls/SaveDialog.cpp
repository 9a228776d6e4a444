/*
 * Saves and loads go out through the fOnSave and fOnLoad callbacks; this code decides when they
 * run and what name they get. Save and SaveAs call each other: an empty name goes to SaveAs, which
 * comes back with the chosen one. Loading by question first passes SaveIfDirty, then the paired
 * open dialog. SetFullFileName keeps both dialogs on the same name and folder.
 */
#include "Lib/Controls/SaveDialog.h"

#include "Lib/Controls/FileNotSaved.h"

#include <QLabel>
#include <QPushButton>

namespace {

QString OrDefault(const QString &pText, const char *pDefault)
{
    return pText.isEmpty() ? QString::fromLatin1(pDefault) : pText;
}

} // namespace

TKovSaveDialog::TKovSaveDialog(QWidget *pOwner)
    : TKovFileDialog(true, pOwner), fOpenDialog(std::make_unique<TKovFileDialog>(false, pOwner))
{
}

TKovSaveDialog::~TKovSaveDialog()
{
    // When the owner window went first it deleted the form and the QPointer reads null, so this
    // delete then does nothing.
    delete fFormFileNotSaved.data();
}

void TKovSaveDialog::SetPromptText(QString &pField, const QString &pText)
{
    pField = pText;
    ApplyPromptTexts();
}

void TKovSaveDialog::ApplyPromptTexts()
{
    TFormFileNotSaved *form = fFormFileNotSaved;
    if (!form)
        return;
    form->setWindowTitle(OrDefault(fNotSavedCaption, "File Not Saved"));
    form->LabelNotSavedWarning()->setText(OrDefault(fNotSavedLabel, "The file has not been save. Save Now?"));
    form->BitBtnYes()->setText(OrDefault(fYes, "&Yes"));
    form->BitBtnNo()->setText(OrDefault(fNo, "&No"));
    form->BitBtnCancel()->setText(OrDefault(fCancel, "Cancel"));
}

void TKovSaveDialog::SetFullFileName(const QString &pFileName)
{
    fFullFileName = pFileName;
    // "/data/a.txt" has its last slash at 5 and gives "a.txt" and "/data"; "/a.txt" gives "a.txt"
    // and "/"; "a.txt" gives slash -1, so the whole name and no folder.
    const qsizetype slash = pFileName.lastIndexOf(QLatin1Char('/'));
    const QString name = pFileName.mid(slash + 1);
    const QString folder = slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : pFileName.left(slash);
    for (TKovFileDialog *dialog : {static_cast<TKovFileDialog *>(this), fOpenDialog.get()}) {
        dialog->SetFileName(name);
        if (!folder.isEmpty())
            dialog->SetInitialDir(folder);
    }
}

void TKovSaveDialog::SetFilterIndex(int pFilterIndex)
{
    TKovFileDialog::SetFilterIndex(pFilterIndex);
    fOpenDialog->SetFilterIndex(pFilterIndex);
}

void TKovSaveDialog::SetChooser(TKovDialogChooser *pChooser)
{
    TKovFileDialog::SetChooser(pChooser);
    fOpenDialog->SetChooser(pChooser);
}

TKovFileDialog &TKovSaveDialog::OpenDialog()
{
    // Unlike the filter index and the chooser, these two are not passed on when set, so they are
    // copied at each use.
    fOpenDialog->SetDefaultExt(DefaultExt());
    fOpenDialog->SetFilter(Filter());
    return *fOpenDialog;
}

bool TKovSaveDialog::Save(const QString &pFileName)
{
    if (pFileName.isEmpty())
        return SaveAs(pFileName);
    // Without a handler this stays true, and the name still enters the history.
    bool ok = true;
    if (fOnSave)
        fOnSave(this, ok, pFileName);
    if (ok)
        SetHistory(pFileName);
    return ok;
}

bool TKovSaveDialog::SaveAs(const QString &pFileName)
{
    // Must be a copy: Save() without a name passes fFullFileName itself, which the next call
    // overwrites.
    const QString previous = fFullFileName;
    SetFullFileName(pFileName);
    if (!Execute()) {
        // A cancelled choice must not re-point later saves at the proposed name.
        SetFullFileName(previous);
        return false;
    }
    // Taken before SetFullFileName, which cuts the dialog's own file name down to the part after
    // the last slash.
    const QString chosen = FileName();
    SetFullFileName(chosen);
    return Save(chosen);
}

bool TKovSaveDialog::Load(const QString &pFileName)
{
    bool ok = true;
    if (fOnLoad)
        fOnLoad(this, ok, pFileName);
    if (ok)
        SetHistory(pFileName);
    // Comes after the handler, because the read can empty the name on its way.
    SetFullFileName(pFileName);
    return ok;
}

bool TKovSaveDialog::Load()
{
    if (!SaveIfDirty())
        return false;
    TKovFileDialog &open = OpenDialog();
    if (!open.Execute())
        return false;
    // A copy: the read makes the document new, which points both dialogs at its empty name.
    const QString fileName = open.FileName();
    return Load(fileName);
}

bool TKovSaveDialog::SaveIfDirty()
{
    if (!fDirty)
        return true;
    for (;;) {
        if (!fFormFileNotSaved) { // first use, or its owner window has gone
            fFormFileNotSaved = new TFormFileNotSaved(Owner());
            // Texts set before the form existed were only stored, so they are applied now.
            ApplyPromptTexts();
        }
        switch (Chooser().AskNotSaved(*fFormFileNotSaved)) {
        case nsa_Cancel:
            return false;
        case nsa_Yes:
            // A successful save leaves fDirty as the OnSave handler set it; only the No answer
            // clears it here.
            if (Save())
                return true;
            break; // not saved: ask again
        case nsa_No:
            fDirty = false;
            return true;
        case nsa_None:
            break;
        }
    }
}

void TKovSaveDialog::SetHistory(const QString &pNewVal)
{
    TKovRegistry *registry = KovRegistry();
    if (!registry)
        return;
    registry->SetHistory(pNewVal);
    if (fOnHistoryChange)
        fOnHistoryChange(this);
}

QString TKovSaveDialog::GetHistory(int pIndex) const
{
    TKovRegistry *registry = KovRegistry();
    return registry ? registry->History(pIndex) : QString();
}
