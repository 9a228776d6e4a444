/*
 * Runs the choice of a file from settings to answer. Execute packs the settings into a tFileChoice
 * and passes it to the chooser in force, which writes the answer into the same record; only an
 * accepted answer reaches the dialog object's own fields. The modal chooser does this with Qt's
 * dialog: PrepareFileDialog fills it before it runs and TakeFileDialogAnswer reads it afterwards.
 * Filter texts are first rewritten into Qt's form.
 */
#include "Lib/Controls/FileDialog.h"

#include "Lib/Controls/FileNotSaved.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QShowEvent>

namespace {

// Qt's file dialog, whose file list shows the rows the user selected, not those its name
// field completes. Qt's own selects each folder that a typed path passes through as it
// completes it and prefers the selected rows to the typed name: a whole path typed and
// confirmed then only opened one of those folders (or found "File not found").
class TTypedNameFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void showEvent(QShowEvent *pEvent) override
    {
        auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // Without Qt's own name field there is nothing to adjust. The flag keeps a second showing
        // from connecting the handler again.
        if (name && !fPrepared) {
            fPrepared = true;
            // The slot is internal to Qt, so it can only be named by its text signature.
            QObject::disconnect(name, SIGNAL(textChanged(QString)), this, SLOT(_q_autoCompleteFileName(QString)));
            // A name typed by the user takes over from a row clicked before it.
            if (auto *files = findChild<QAbstractItemView *>(QStringLiteral("listView")))
                connect(name, &QLineEdit::textEdited, files, [files] {
                    // A view has no selection model until it is given a model.
                    if (files->selectionModel())
                        files->selectionModel()->clearSelection();
                });
        }
        QFileDialog::showEvent(pEvent);
    }

private:
    bool fPrepared = false;
};

class TModalDialogChooser : public TKovDialogChooser {
public:
    bool ChooseFile(tFileChoice &pChoice) override
    {
        TTypedNameFileDialog dialog(pChoice.Parent);
        PrepareFileDialog(dialog, pChoice);
        // The answer is read only after acceptance, and while the dialog still exists.
        return dialog.exec() == QDialog::Accepted && TakeFileDialogAnswer(dialog, pChoice);
    }

    tNotSavedAnswer AskNotSaved(TFormFileNotSaved &pForm) override
    {
        return TFormFileNotSaved::AnswerOf(pForm.exec());
    }
};

} // namespace

void PrepareFileDialog(QFileDialog &pDialog, const tFileChoice &pChoice)
{
    pDialog.setAcceptMode(pChoice.Saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    pDialog.setFileMode(pChoice.Saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!pChoice.NameFilters.isEmpty()) {
        pDialog.setNameFilters(pChoice.NameFilters);
        // FilterIndex counts from 1, the list from 0.
        pDialog.selectNameFilter(pChoice.NameFilters.value(pChoice.FilterIndex - 1));
    }
    pDialog.setDefaultSuffix(pChoice.DefaultExt);
    // The folder comes before the file, because selecting a file by its full path moves the dialog
    // to that file's folder.
    if (!pChoice.InitialDir.isEmpty())
        pDialog.setDirectory(pChoice.InitialDir);
    if (!pChoice.FileName.isEmpty())
        pDialog.selectFile(pChoice.FileName);
}

bool TakeFileDialogAnswer(const QFileDialog &pDialog, tFileChoice &pChoice)
{
    const QStringList files = pDialog.selectedFiles();
    if (files.isEmpty())
        return false;
    pChoice.FileName = files.constFirst();
    // A filter that is not in the list gives -1 + 1 = 0, which Execute takes as no answer and
    // keeps its earlier index.
    pChoice.FilterIndex = int(pDialog.nameFilters().indexOf(pDialog.selectedNameFilter())) + 1;
    return true;
}

TKovDialogChooser &TKovDialogChooser::Modal()
{
    static TModalDialogChooser chooser;
    return chooser;
}

QStringList NameFiltersFromFilterText(const QString &pFilter)
{
    // Matches a closing bracket that holds wildcards, since the patterns are appended again below:
    // "Text (*.txt)|*.txt" becomes "Text (*.txt)", not a doubled list. A bracket without
    // wildcards, as in "Report (old)", stays.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*[*?][^()]*\\)\\s*$"));
    QStringList filters;
    const QStringList parts = pFilter.split(QLatin1Char('|'));
    // Descriptions and patterns alternate. A last description without a partner reads an empty
    // pattern text and ends up with "*".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts.at(i);
        description.remove(trailingPatterns);
        description = description.trimmed();
        QStringList patterns;
        for (const QString &pattern : parts.value(i + 1).split(QLatin1Char(';')))
            if (!pattern.trimmed().isEmpty())
                patterns.append(pattern.trimmed());
        // Drops an empty pair, such as the one that a "|" at the end of the text leaves behind.
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        // Qt separates patterns by blanks: "*.jpg;*.png" becomes "*.jpg *.png".
        const QString list = patterns.join(QLatin1Char(' '));
        filters.append(description.isEmpty() ? QStringLiteral("(%1)").arg(list)
                                             : QStringLiteral("%1 (%2)").arg(description, list));
    }
    return filters;
}

TKovFileDialog::TKovFileDialog(bool pSaving, QWidget *pOwner) : fSaving(pSaving), fOwner(pOwner)
{
}

TKovDialogChooser &TKovFileDialog::Chooser() const
{
    TKovDialogChooser *chooser = fChooser.Get();
    return chooser ? *chooser : TKovDialogChooser::Modal();
}

bool TKovFileDialog::Execute()
{
    tFileChoice choice;
    choice.Saving = fSaving;
    choice.Parent = fOwner;
    choice.InitialDir = fInitialDir;
    choice.FileName = fFileName;
    choice.NameFilters = NameFiltersFromFilterText(fFilter);
    // Index 0 and indexes past the last filter select the first one.
    const int count = int(choice.NameFilters.size());
    choice.FilterIndex = fFilterIndex >= 1 && fFilterIndex <= count ? fFilterIndex : 1;
    // Accepts "txt" and ".txt" alike; the dot is put back when the name is completed below.
    choice.DefaultExt = fDefaultExt.startsWith(QLatin1Char('.')) ? fDefaultExt.mid(1) : fDefaultExt;
    // Leaving here keeps the file name and filter index of the previous run.
    if (!Chooser().ChooseFile(choice) || choice.FileName.isEmpty())
        return false;
    QString chosen = choice.FileName;
    // Completes the name when the chooser has not: "report" becomes "report.txt", while
    // "report.old" keeps its ending.
    if (fSaving && !choice.DefaultExt.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + choice.DefaultExt;
    fFileName = chosen;
    if (choice.FilterIndex >= 1)
        fFilterIndex = choice.FilterIndex;
    return true;
}
