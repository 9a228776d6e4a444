// A node's record sets written as the set files of a panel's SD card, for review in the
// window's "Edit" tab.
#include "Transfer/FormASCIITransfer.h"
#include "Lib/Controls/FileDialog.h"
#include "Site/BrelmNode.h"

#include <QDir>
#include <QFileInfo>
#include <QTabWidget>

void TFormASCIITransfer::BuildSDCardFiles(tBrelmNode *pPanel, tErrorList *pErrors)
{
    if (!pPanel)
        return;
    BindErrors(pErrors);
    fPanel = pPanel->ID();
    fCurrPanel = pPanel;
    fRecCount = 0;
    setResult(QDialog::Rejected);
    SetupVisualSDCardPrep();
    fPages->setCurrentWidget(fTabEdit);

    // The user places a copy of the site document; the site keeps its own name (and its
    // changes unsaved), so that the next save still goes where the user expects.
    tBrelmFile *site = pPanel->BrelmFile();
    const QFileInfo document(site->FileName());
    fSDCardDialog->SetInitialDir(site->FileName().isEmpty() ? QString() : document.absolutePath());
    fSDCardDialog->SetFileName(QStringLiteral("d.brt"));
    if (!fSDCardDialog->Execute() || !site->SaveCopy(fSDCardDialog->FileName()))
        return;
    const QString folder = QFileInfo(fSDCardDialog->FileName()).dir().filePath(QStringLiteral("SD Card"));
    if (!QDir().mkpath(folder))
        throw EKovError(Translate(QStringLiteral("Cannot create folder")) + QStringLiteral(" \"") + folder +
                        QLatin1Char('"'));
    const QString base = QDir(folder).filePath(QStringLiteral("d"));

    // The whole configuration without the log-in record, the logo and the closing record.
    fASCIISend.Clear();
    QStringList lines;
    for (const tSendSet &set : NodeSendSets())
        if (set.Kind != ssk_Logo && ExportSendSet(set, pPanel, lines, Errors()))
            ExportASCIIFile(base, pPanel->ID(), lines, set.Name);
    SetupRadioGroupASCIIFiles();
    RunWindow();
}
