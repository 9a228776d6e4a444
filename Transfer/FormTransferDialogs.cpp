/*
 * Lets the user choose what a transfer moves, in two modal dialogs. The selector fills two tick
 * lists and keeps beside each a vector of weak references in the same row order; ticks are read
 * from the rows and turned into objects through those vectors, and the ticked sets decide which
 * direction buttons are enabled. The file dialog holds one path both in fInitialFile and in its
 * edit box: a change of the box updates fInitialFile and rebuilds the panel names on offer.
 * Callers read the choices after Execute has returned.
 */
#include "Transfer/FormTransferDialogs.h"

#include "Lib/Controls/DialogParts.h"
#include "Lib/Controls/ProcessForm.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/FileDialog.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ModalExec.h"
#include "Platform/RadioGroup.h"
#include "Site/BrelmFile.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TFormAdvancedTransferSelector &FormAdvancedTransferSelector()
{
    return ProcessForm<TFormAdvancedTransferSelector>();
}

TFormFileTransfer &FormFileTransfer()
{
    return ProcessForm<TFormFileTransfer>();
}

namespace {

QListWidget *NewCheckList(QWidget *pParent, const char *pName)
{
    auto *list = new QListWidget(pParent);
    list->setObjectName(QLatin1String(pName));
    return list;
}

// The constructor appends the item to pList, which then owns it. The check state has to be set as
// well as the flag, since Qt draws no box for an item without a state.
void AddCheckItem(QListWidget *pList, const QString &pText)
{
    auto *item = new QListWidgetItem(pText, pList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

// Adding pContent to the layout makes box its parent, whatever parent it was created with. The
// stretch of 1 gives spare height to the content, not to the heading.
QWidget *Headed(QWidget *pParent, const QString &pHeading, QWidget *pContent)
{
    auto *box = new QWidget(pParent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(pHeading, box));
    layout->addWidget(pContent, 1);
    return box;
}

// The file name and the containing folder's own name of a path with "\" or "/" separators.
void SplitPath(const QString &pPath, QString &pFolder, QString &pFile)
{
    // lastIndexOf gives -1 for a missing separator, so the larger result is the last separator of
    // either kind. "C:\Jobs\A\site.txt" yields the file "site.txt" and the folder "A"; a path that
    // ends in a separator yields an empty file name.
    const qsizetype cut = std::max(pPath.lastIndexOf(u'\\'), pPath.lastIndexOf(u'/'));
    pFile = pPath.mid(cut + 1);
    pFolder.clear();
    // No separator (-1), or only one at the very start (0), leaves no folder to name.
    if (cut <= 0)
        return;
    const QString folderPath = pPath.left(cut);
    const qsizetype folderCut = std::max(folderPath.lastIndexOf(u'\\'), folderPath.lastIndexOf(u'/'));
    pFolder = folderPath.mid(folderCut + 1);
    // A drive ("C:") is no folder of its own.
    if (pFolder.endsWith(u':'))
        pFolder.clear();
}

} // namespace

// ---- the advanced transfer selector ------------------------------------------------------

TFormAdvancedTransferSelector::TFormAdvancedTransferSelector(QWidget *pParent)
    : QDialog(pParent),
      fUsage(new QPlainTextEdit(this)),
      fNodes(NewCheckList(this, "CheckListBoxAMNodes")),
      fFileSets(NewCheckList(this, "CheckListBoxAMFileSets")),
      fButtonSend(DialogParts::NewButton(this, "ButtonSendData", PgmCfgTranslate(QStringLiteral("Send Data")),
                                         QStyle::SP_ArrowUp)),
      fButtonRetrieve(DialogParts::NewButton(this, "ButtonRetrieveData",
                                             PgmCfgTranslate(QStringLiteral("Retrieve Data")), QStyle::SP_ArrowDown)),
      fButtonCancel(DialogParts::NewButton(this, "ButtonCancel", PgmCfgTranslate(QStringLiteral("Cancel")),
                                           QStyle::SP_DialogCancelButton))
{
    setObjectName(QStringLiteral("FormAdvancedTransferSelector"));
    setWindowTitle(PgmCfgTranslate(QStringLiteral("Advanced Transfer")));
    fUsage->setObjectName(QStringLiteral("MemoAdvancedTransferUsage"));
    fUsage->setReadOnly(true);
    fUsage->setPlainText(QStringList{"How to use", "=======", "", "1. Select nodes to Transfer to or from",
                                     "2. Select Data to be transferred", "3. Select Transfer To or Transfer From", "",
                                     "IMPORTANT: This may be a very long running process"}
                             .join(u'\n'));
    // 255 and 254 stay clear of QDialog's own Accepted (1) and Rejected (0), so the result alone
    // tells the direction.
    connect(fButtonSend, &QPushButton::clicked, this, [this] { done(mrSendData); });
    connect(fButtonRetrieve, &QPushButton::clicked, this, [this] { done(mrRetrieveData); });
    connect(fButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only the sets carry send and retrieve permissions, so a ticked node does not affect the
    // buttons.
    connect(fFileSets, &QListWidget::itemChanged, this, [this] { UpdateButtons(); });

    // The node list takes half of the width.
    auto *lists = new QHBoxLayout;
    lists->addWidget(Headed(this, PgmCfgTranslate(QStringLiteral("Nodes")), fNodes), 1);
    lists->addWidget(Headed(this, PgmCfgTranslate(QStringLiteral("Files")), fFileSets), 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fUsage);
    layout->addLayout(lists, 1);
    layout->addLayout(DialogParts::ButtonRow({fButtonSend, fButtonRetrieve, fButtonCancel}));
}

int TFormAdvancedTransferSelector::Execute(tBrelmFile *pFile, tSkelt4PgmCfg *pCfgFile)
{
    {
        // Each added item would otherwise raise itemChanged and run UpdateButtons while fFileSets
        // and fSetObjects are out of step. The block ends before the dialog runs, so the user's
        // ticks are signalled again.
        const QSignalBlocker blockSets(fFileSets);
        fNodes->clear();
        fFileSets->clear();
        // Row i of a list belongs to entry i of its vector, so lists and vectors must be emptied
        // and filled together and in the same order.
        fNodeObjects.clear();
        fSetObjects.clear();
        tBrelmNodeList *nodes = pFile ? pFile->NodeList() : nullptr;
        for (int i = 0; nodes && i < nodes->NodeCount(); ++i) {
            tBrelmNode *node = nodes->GetNode(i);
            AddCheckItem(fNodes, node->Name()->Value());
            fNodeObjects.emplace_back(node);
        }
        tAdvancedTransferList *sets = pCfgFile ? pCfgFile->UserTransferObjects() : nullptr;
        for (int i = 0; sets && i < sets->TransferCount(); ++i) {
            tAdvancedTransfer *set = sets->GetAdvancedTransfer(i);
            AddCheckItem(fFileSets, set->Name());
            fSetObjects.emplace_back(set);
        }
    }
    // Nothing is ticked yet, so both directions come out enabled.
    UpdateButtons();
    // Without this, result() could still give an earlier run's direction after the early return
    // below.
    setResult(QDialog::Rejected);
    if (fNodeObjects.empty() || fSetObjects.empty())
        return QDialog::Rejected;
    const int result = ModalExec::Exec(this);
    // Any other way of closing, Accepted included, counts as Rejected.
    return result == mrSendData || result == mrRetrieveData ? result : int(QDialog::Rejected);
}

// Looks up entry i for each ticked row i. A reference whose object is gone yields null and is
// skipped, so the result can be shorter than the number of ticks.
std::vector<tBrelmNode *> TFormAdvancedTransferSelector::TickedNodes() const
{
    std::vector<tBrelmNode *> ticked;
    for (int i = 0; i < fNodes->count(); ++i)
        if (fNodes->item(i)->checkState() == Qt::Checked)
            if (tBrelmNode *node = fNodeObjects.at(size_t(i)).Get())
                ticked.push_back(node);
    return ticked;
}

std::vector<tAdvancedTransfer *> TFormAdvancedTransferSelector::TickedSets() const
{
    std::vector<tAdvancedTransfer *> ticked;
    for (int i = 0; i < fFileSets->count(); ++i)
        if (fFileSets->item(i)->checkState() == Qt::Checked)
            if (tAdvancedTransfer *set = fSetObjects.at(size_t(i)).Get())
                ticked.push_back(set);
    return ticked;
}

// Starts from all ticked sets and drops those that do not allow the direction; a set that allows
// both appears in both results.
std::vector<tAdvancedTransfer *> TFormAdvancedTransferSelector::TickedSets(bool pSending) const
{
    std::vector<tAdvancedTransfer *> ticked = TickedSets();
    std::erase_if(ticked, [pSending](const tAdvancedTransfer *pSet) {
        return pSending ? !pSet->AllowSend() : !pSet->AllowRetrieve();
    });
    return ticked;
}

// A ticked set that forbids the direction is dropped before the search, so its record types do not
// count. With nothing ticked the answer is false.
bool TFormAdvancedTransferSelector::HasRecType(int pRecType, bool pSending) const
{
    for (const tAdvancedTransfer *set : TickedSets(pSending))
        if (set->HasRecordType(pRecType))
            return true;
    return false;
}

bool TFormAdvancedTransferSelector::HasType(tAdvancedTransferType pType, bool pSending) const
{
    for (const tAdvancedTransfer *set : TickedSets(pSending))
        if (set->HasTransferType(pType))
            return true;
    return false;
}

// The filter only removes sets, so equal sizes mean that none was removed. With three sets ticked,
// one of them not sendable, Send compares 2 with 3 and is disabled, while Retrieve stays enabled
// if all three allow it.
void TFormAdvancedTransferSelector::UpdateButtons()
{
    const std::vector<tAdvancedTransfer *> ticked = TickedSets();
    fButtonSend->setEnabled(TickedSets(true).size() == ticked.size());
    fButtonRetrieve->setEnabled(TickedSets(false).size() == ticked.size());
}

// ---- the file transfer dialog ------------------------------------------------------------

TFormFileTransfer::TFormFileTransfer(QWidget *pParent)
    : QDialog(pParent),
      fEdit(new QLineEdit(this)),
      fChoices(new TRadioGroup(this)),
      fDialog(std::make_unique<TKovFileDialog>(false, this))
{
    setObjectName(QStringLiteral("FormFileTransfer"));
    fEdit->setObjectName(QStringLiteral("EditFileNameOnPC"));
    fChoices->setObjectName(QStringLiteral("RadioGroupFileNameOnPanel"));
    fChoices->setTitle(PgmCfgTranslate(QStringLiteral("File Name On Panel")));
    fDialog->SetFilter(QStringLiteral("All Files (*.*)|*.*"));

    auto *pcGroup = new QGroupBox(PgmCfgTranslate(QStringLiteral("File Name On PC")), this);
    auto *browse = DialogParts::NewButton(pcGroup, "ButtonBrowse", PgmCfgTranslate(QStringLiteral("Browse...")),
                                          QStyle::SP_DirOpenIcon);
    auto *pcRow = new QHBoxLayout(pcGroup);
    pcRow->addWidget(fEdit, 1);
    pcRow->addWidget(browse);
    auto *ok = DialogParts::NewButton(this, "BitBtnOK", PgmCfgTranslate(QStringLiteral("OK")), QStyle::SP_DialogOkButton);
    auto *cancel = DialogParts::NewButton(this, "BitBtnCancel", PgmCfgTranslate(QStringLiteral("Cancel")),
                                          QStyle::SP_DialogCancelButton);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Qt does not support an exception leaving a slot, so Browse runs inside
    // ExceptionBoundary::Guarded.
    connect(browse, &QPushButton::clicked, this, [this] { ExceptionBoundary::Guarded([this] { Browse(); }); });
    // textChanged fires for typing and for setText alike, so this one slot keeps fInitialFile and
    // the choices in step with the box.
    connect(fEdit, &QLineEdit::textChanged, this, [this](const QString &pText) {
        fInitialFile = pText;
        BuildDestChoices();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcGroup);
    layout->addWidget(fChoices);
    layout->addLayout(DialogParts::ButtonRow({ok, cancel}));
}

// Defaulted here and not in the header, because the unique_ptr needs the complete TKovFileDialog
// to delete it and the header only declares that class.
TFormFileTransfer::~TFormFileTransfer() = default;

bool TFormFileTransfer::Execute(const QString &pCaption)
{
    setWindowTitle(pCaption);
    fEdit->setText(fInitialFile);
    // setText raises no textChanged when the text is the same as before, so the choices are
    // rebuilt explicitly.
    BuildDestChoices();
    return ModalExec::Exec(this) == QDialog::Accepted;
}

void TFormFileTransfer::SetInitialFile(const QString &pFileName)
{
    fInitialFile = pFileName;
    // An equal text is left alone: the choices already match it, and setText would move the cursor
    // to the end.
    if (fEdit->text() != pFileName)
        fEdit->setText(pFileName); // rebuilds the choices
}

QString TFormFileTransfer::PanelFileName() const
{
    const int index = fChoices->ItemIndex();
    return index >= 0 ? fChoices->Items().value(index) : QString();
}

void TFormFileTransfer::BuildDestChoices()
{
    // Read before SetItems replaces the items. It is the position that is remembered, not the
    // text.
    const int remembered = fChoices->ItemIndex();
    QString folder, file;
    SplitPath(fEdit->text(), folder, file);
    QStringList choices;
    if (!file.isEmpty()) {
        choices.append(file);
        if (!folder.isEmpty())
            choices.append(folder + u'\\' + file);
    }
    fChoices->SetItems(choices);
    // With position 1 chosen, going from "C:\Jobs\a.txt" to "D:\New\b.txt" keeps 1 and so selects
    // "New\b.txt". Going to "C:\b.txt" leaves a single choice, 1 < 1 fails, and the selection
    // falls back to 0.
    if (!choices.isEmpty())
        fChoices->SetItemIndex(remembered >= 0 && remembered < choices.size() ? remembered : 0);
}

void TFormFileTransfer::Browse()
{
    // A relative path is resolved against the current directory by absolutePath; an empty one is
    // tested separately, so that it passes no folder at all.
    const QFileInfo current(fInitialFile);
    fDialog->SetInitialDir(fInitialFile.isEmpty() ? QString() : current.absolutePath());
    fDialog->SetFileName(current.fileName());
    // The chosen file goes through SetInitialFile, which also updates the edit box and the
    // choices. A cancelled dialog changes nothing.
    if (fDialog->Execute())
        SetInitialFile(fDialog->FileName());
}
