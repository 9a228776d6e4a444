/*
 * Makes a property tree a document: it reads and writes the tree as a file, handles templates,
 * offers to save before changes are lost, and serves the window caption, menus and save dialog.
 * With a dialog attached, commands go through it and its handlers call back ReadFile and
 * WriteFile; without one those two are called directly. ReadFile empties the tree, parses the
 * lines under the loading flag and then runs the after-load entries. WriteFile takes over the new
 * name only after the file has been written. File name and dirty flag are shared by these paths
 * and passed on to dialog and caption.
 */
#include "Lib/Property/FileProperty.h"

#include "Lib/Property/SharedTexts.h"

#include "Lib/Controls/FileNotSaved.h"
#include "Lib/Controls/SaveDialog.h"
#include "Lib/Property/Finally.h"
#include "Lib/Property/KovParse.h"
#include "Lib/Property/ObjectPool.h"
#include "Lib/Property/SaveTextCheck.h"
#include "Lib/Property/TextFile.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ModalExec.h"

#include <QCloseEvent>
#include <QScopeGuard>
#include <utility>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QUrl>
#include <QWidget>
#include <algorithm>

// Watches the window that edits a document: a close request asks the document first.
class tKovEditorWatch : public QObject {
public:
    explicit tKovEditorWatch(tKovFileProperty *pDocument) : fDocument(pDocument) {}

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        if (pEvent->type() != QEvent::Close || pWatched != fDocument->Editor())
            return false;
        // A failure while asking keeps the window open: nothing is lost that way.
        bool canClose = false;
        ExceptionBoundary::Guarded([&] { canClose = fDocument->CloseQuery(); });
        if (canClose)
            return false;
        // The request is refused and stopped here, so the window does not get to handle it and
        // stays open.
        pEvent->ignore();
        return true;
    }

private:
    // The document owns this watch and drops it in ReleaseEditor, so the plain pointer does not
    // outlive its target.
    tKovFileProperty *fDocument;
};

namespace {

// The objects of the tree that are dirty now (a dirty object's owners are dirty as well,
// so clean blocks are not entered).
void CollectDirty(tKovBaseProperty *pObject, std::vector<tKovBaseProperty *> &pDirty)
{
    if (!pObject->IsDirty())
        return;
    // These are plain pointers, so the list holds good only as long as no object of the tree is
    // freed.
    pDirty.push_back(pObject);
    if (tKovCompoundProperty *compound = pObject->AsCompound())
        for (const auto &child : *compound->Children())
            CollectDirty(child.get(), pDirty);
}

QString &HelpFileOfTheProcess()
{
    // Built on first use and shared by the documents of the process.
    static QString helpFile;
    return helpFile;
}

} // namespace

tKovFileProperty::tKovFileProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
}

tKovFileProperty::tKovFileProperty(const QString &pPropertyName, const QString &pIndex,
                                   tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
}

tKovFileProperty::~tKovFileProperty()
{
    // Nothing outside may call back into a document that is going.
    ReleaseSaveDialog();
    // The watch on the window points to this document, so it has to come off before the document
    // goes.
    ReleaseEditor();
    RemoveMenus();
    // The children still ask for their document while they go.
    fAfterLoadList.clear();
    ForgetAfterLoadPlaces();
    // Done here and not left to the base class: by the time that destructor runs, the members of
    // this class, the after-load places among them, are gone.
    Children()->FreeAll();
}

void tKovFileProperty::SetFileName(const QString &pFileName)
{
    fFileName = pFileName;
    SyncDialog();
    UpdateCaption();
}

void tKovFileProperty::SetTemplateIndex(int pIndex)
{
    fTemplateIndex = pIndex;
    UpdateMenuStates();
}

bool tKovFileProperty::IsTemplate() const
{
    // Once a template extension is set, the file name alone decides and fIsTemplate is not looked
    // at. With "tpl", "hall.TPL" is a template and "hall.cfg" is not. The extension is held
    // without its dot.
    if (!fTemplateExtension.isEmpty())
        return QFileInfo(fFileName).suffix().compare(fTemplateExtension, Qt::CaseInsensitive) == 0;
    return fIsTemplate;
}

// ---------------------------------------------------------------------------------
// Errors and after-load work

tErrorList *tKovFileProperty::ErrorList()
{
    // Made on first request. The translation handler may hold this document plainly, since the
    // document owns the list.
    if (!fErrorList) {
        fErrorList = std::make_unique<tErrorList>();
        fErrorList->SetOnTranslate([this](const QString &pText) { return Translate(pText); });
    }
    return fErrorList.get();
}

void tKovFileProperty::ClearErrorList()
{
    // A list that was never asked for is not made just to be emptied; the handler is told in
    // either case.
    if (fErrorList)
        fErrorList->Clear();
    if (fOnClearErrorList)
        fOnClearErrorList(this);
}

tError *tKovFileProperty::AddError(int pRow, int pCol, const QString &pErrorText, TObject *pObject)
{
    return ErrorList()->Add(pRow, pCol, pErrorText, pObject);
}

tError *tKovFileProperty::AddError(tErrorSeverity pSeverity, int pRow, int pCol, const QString &pErrorText,
                                   TObject *pObject)
{
    return ErrorList()->Add(pSeverity, pRow, pCol, pErrorText, pObject);
}

void tKovFileProperty::CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *)
{
    // The checks themselves are the model's: its classes run their own and pass the call
    // on where they have children to check (Children()->CheckErrors).
    ClearErrorList();
    pErrorCount = pWarningCount = pHintCount = 0;
}

void tKovFileProperty::RegisterAfterLoadEntry(tKovBaseProperty *pObject)
{
    // The place is the index that push_back is about to fill, so it is taken before it. An object
    // may register more than once and then has one place for each registration.
    fAfterLoadPlaces.emplace(pObject, fAfterLoadList.size());
    ++sAfterLoadPlaces;
    fAfterLoadList.push_back(pObject);
}

void tKovFileProperty::ForgetAfterLoadPlaces()
{
    sAfterLoadPlaces -= fAfterLoadPlaces.size();
    fAfterLoadPlaces.clear();
}

namespace {

// Takes pObject's places out of pPlaces, each slot of pEntries it held emptied; returns how many.
size_t TakeOffPlaces(std::unordered_multimap<const tKovBaseProperty *, size_t> &pPlaces,
                     std::vector<tKovBaseProperty *> &pEntries, const tKovBaseProperty *pObject)
{
    // Slots are emptied and not erased, because erasing would shift the indexes that pPlaces holds
    // for later entries. With entries A, B, A, taking off A leaves null, B, null and returns 2.
    const auto [first, last] = pPlaces.equal_range(pObject);
    size_t taken = 0;
    for (auto place = first; place != last; ++place, ++taken)
        pEntries[place->second] = nullptr;
    pPlaces.erase(first, last);
    return taken;
}

} // namespace

void tKovFileProperty::UnRegisterAfterLoadEntry(tKovBaseProperty *pObject)
{
    // Every object that goes asks: most were never registered.
    if (!fAfterLoadPlaces.empty())
        sAfterLoadPlaces -= TakeOffPlaces(fAfterLoadPlaces, fAfterLoadList, pObject);
    // While entries run, their batch is no longer in fAfterLoadList. An object freed by an earlier
    // entry of the batch must be taken out of the running one too, or it would be called after its
    // end.
    if (fAfterLoadRunningPlaces && !fAfterLoadRunningPlaces->empty())
        sAfterLoadPlaces -= TakeOffPlaces(*fAfterLoadRunningPlaces, *fAfterLoadRunning, pObject);
}

void tKovFileProperty::KeepChangedAfterRead(tKovBaseProperty *pObject)
{
    if (!pObject)
        return;
    // The end of a read clears the dirty flags, so a flag set now would be lost. The object is
    // noted and marked by RaiseChangedByRead once the clearing is done.
    if (LoadingFromFile())
        fChangedByRead.emplace_back(pObject);
    else
        pObject->SetIsDirty(true);
}

void tKovFileProperty::SetAfterLoadEntries(std::vector<tKovBaseProperty *> pEntries)
{
    fAfterLoadList = std::move(pEntries);
    // The old places come off the running total before the new ones are counted. Null entries keep
    // their slots but get no place.
    ForgetAfterLoadPlaces();
    for (size_t i = 0; i < fAfterLoadList.size(); ++i)
        if (fAfterLoadList[i]) {
            fAfterLoadPlaces.emplace(fAfterLoadList[i], i);
            ++sAfterLoadPlaces;
        }
}

void tKovFileProperty::RaiseChangedByRead()
{
    // The list is moved out first, so that marking an object cannot alter the vector being walked.
    // Objects freed since they were noted are passed over.
    for (const TWeakRef<tKovBaseProperty> &changed : std::exchange(fChangedByRead, {}))
        if (tKovBaseProperty *object = changed.Get())
            object->SetIsDirty(true);
}

// Suppose A and B wait, and A frees B and registers C: the first round calls A and passes over B's
// emptied slot, the second calls C. The loop ends when a round registers nothing new, so an entry
// that registers itself again must stop doing so at some point.
void tKovFileProperty::ExecuteAfterLoadActions()
{
    // Entries may register or unregister others while they run; each registration runs once.
    // Those registered while the entries run, run after them: an entry that needs every
    // reference of the read found registers itself again. An entry freed by one that ran
    // before it keeps its place until then, so that it is passed over, not called.
    while (!fAfterLoadList.empty()) {
        std::vector<tKovBaseProperty *> pending;
        pending.swap(fAfterLoadList);
        std::unordered_multimap<const tKovBaseProperty *, size_t> places;
        places.swap(fAfterLoadPlaces);
        // The former values are kept because an entry may itself start a run; the outer batch is
        // in force again when the inner one ends.
        auto *const outerRunning = std::exchange(fAfterLoadRunning, &pending);
        auto *const outerPlaces = std::exchange(fAfterLoadRunningPlaces, &places);
        // Runs also when an entry throws. The two members point at locals of this round and must
        // not outlive them, and the places still held have to leave the total.
        const auto done = qScopeGuard([&] {
            sAfterLoadPlaces -= places.size();
            fAfterLoadRunning = outerRunning;
            fAfterLoadRunningPlaces = outerPlaces;
        });
        // The slot is read afresh at each step, since an entry called before may have emptied it.
        for (size_t i = 0; i < pending.size(); ++i)
            if (tKovBaseProperty *entry = pending[i])
                entry->DoAfterLoad();
    }
    ForgetAfterLoadPlaces();
}

// ---------------------------------------------------------------------------------
// Reader and writer

bool tKovFileProperty::ReadLines(const QStringList &pLines)
{
    tErrorList *errors = ErrorList();
    // True when the call comes from within a read already under way, as through RunRead; the outer
    // read then finishes the work on changed objects.
    const bool wasLoading = LoadingFromFile();
    SetLoadingFromFile(true);
    struct EndRead {
        tKovFileProperty *self;
        bool wasLoading;
        // Runs on each way out, early returns and exceptions included. The objects noted as
        // changed are marked last, because the clearing just before would wipe their flags.
        ~EndRead()
        {
            self->SetLoadingFromFile(wasLoading);
            self->SetIsDirty(false);
            if (!wasLoading)
                self->RaiseChangedByRead();
        }
    } endRead{this, wasLoading};
    // The values of a document are mostly a few words: each is kept once.
    const SharedTexts::tRepeatedTexts repeatedValues;

    if (pLines.isEmpty()) {
        errors->Add(0, 0, QStringLiteral("Empty File"));
        return false;
    }
    // An unreadable heading or the short form is listed but does not stop the read or make it
    // fail. A wrong file returns early, and a failed Load turns the result false.
    bool result = true;
    QString name, index, value, comment;
    if (!ParsePropertyLine(pLines.first(), name, index, value, comment)) {
        errors->Add(EditorLine(0), 0, QStringLiteral("Syntax Error"));
    } else {
        const QString fileWord = QStringLiteral("File ");
        // A document named "Site" takes "File Site" silently, "Site" with a warning, and refuses
        // "File Other". One without a name takes it from the heading: "File Hall" names it "Hall".
        // Letter case is ignored throughout.
        if (PropertyName().isEmpty() && name.startsWith(fileWord, Qt::CaseInsensitive)) {
            SetPropertyNameInternal(name.mid(fileWord.size()));
        } else if (name.compare(fileWord + PropertyName(), Qt::CaseInsensitive) != 0) {
            if (name.compare(PropertyName(), Qt::CaseInsensitive) == 0) {
                errors->Add(EditorLine(0), 0, QStringLiteral("Warning - Short format. May not be backwards compatible"));
            } else {
                errors->Add(EditorLine(0), 0, QStringLiteral("Error - wrong file"));
                return false;
            }
        }
    }
    int line = 1;
    if (!Load(pLines, line, false, false, errors))
        result = false;
    Children()->ClearUndoList(false);
    // Runs even when Load reported a failure, so that the registrations of this read are not left
    // waiting for the next one.
    ExecuteAfterLoadActions();
    return result;
}

QStringList tKovFileProperty::WriteToLines()
{
    QStringList lines;
    Save(lines, fShortFormat, 0);
    return lines;
}

void tKovFileProperty::ReadFile(TObject *pSender, bool &pSuccess, const QString &pFileName)
{
    // The user may refuse here. The old contents are then untouched and fReadDone stays false, by
    // which RunRead knows to leave name and flags alone.
    if (!NewInternal()) {
        pSuccess = false;
        return;
    }
    // The list holds the problems of this read only: an earlier read's would be offered
    // again with it (and named objects that are gone).
    ClearErrorList();
    // Set before the reading itself: the old tree has already been cleared, so the document has
    // changed even if the read fails.
    fReadDone = true;
    bool read = false;
    QScopedValueRollback<QString> fileInHand(fFileInHand, pFileName);
    KovWithFinish(
        [&] {
            QStringList lines;
            TextFile::ReadDocumentLines(pFileName, lines);
            read = ReadLines(lines);
        },
        // Records taken before or during the read may name objects it freed.
        [&] { AnnounceUndoHistoryCleared(); });
    fReadSucceeded = read;
    // A half-read file must not become the target of the next Save.
    const bool named = read && !LoadingFromTemplate();
    if (named)
        fFileName = pFileName;
    // Also false for a template that was read well, because the document does not become that
    // file; fReadSucceeded keeps the plain outcome.
    pSuccess = pSuccess && named;
    UpdateCaption();
    if (fOnLoad)
        fOnLoad(pSender, pSuccess, fFileName);
}

void tKovFileProperty::WriteFile(TObject *pSender, bool &pSuccess, const QString &pFileName)
{
    const QString target = pFileName.isEmpty() ? fFileName : pFileName;
    if (target.isEmpty()) { // nowhere to write: nothing counts as saved
        pSuccess = false;
        return;
    }
    // The handler runs before anything is written and can stop the save by clearing pSuccess.
    if (fOnSave) {
        fOnSave(pSender, pSuccess, target);
        if (!pSuccess)
            return;
    }
    // On failure the document keeps its former name, so a later Save does not go to the target
    // that failed.
    if (!WriteTree(target, false)) {
        pSuccess = false;
        return;
    }
    fFileName = target;
    fIsTemplate = false; // the document is that file now, so a later Save goes there
    UpdateCaption();
}

bool tKovFileProperty::SaveCopy(const QString &pFileName)
{
    return WriteTree(pFileName, true);
}

bool tKovFileProperty::WriteTree(const QString &pTarget, bool pKeepDirty)
{
    // The writer clears the dirty flags on its way; they are raised again when nothing
    // reached the disk, or when the file written is not the document's own.
    std::vector<tKovBaseProperty *> dirty;
    // Gathered before Save runs, since afterwards the flags no longer tell what had changed.
    CollectDirty(this, dirty);
    auto raiseAgain = [&] {
        for (tKovBaseProperty *object : dirty)
            object->SetIsDirty(true);
    };
    QStringList lines;
    QScopedValueRollback<QString> fileInHand(fFileInHand, pTarget);
    tSaveTextCheck textCheck;
    // The lines go to the file as they are made (a large site would otherwise hold millions
    // of them at once); the target is replaced only once all are written.
    TextFile::tLineWriter writer(pTarget, lines);
    try {
        Save(lines, fShortFormat, 0);
    } catch (...) {
        // Save may have cleared part of the flags before it failed. Commit is not reached this
        // way, so the target is not replaced.
        raiseAgain();
        throw;
    }
    QString reason;
    const bool written = writer.Commit(&reason);
    // A copy leaves the document as changed as it was, because its own file still lacks the
    // changes.
    if (!written || pKeepDirty)
        raiseAgain();
    if (!written)
        ReportWriteFailure(pTarget, reason);
    else if (!textCheck.Problems().empty())
        ReportTextProblems(textCheck);
    return written;
}

void tKovFileProperty::ReportTextProblems(const tSaveTextCheck &pCheck)
{
    // Listed where errors are listed, each naming its object, and told at once.
    for (const tSaveTextCheck::tProblem &problem : pCheck.Problems())
        ErrorList()->Add(es_Warning, 0, 0, problem.Where + QStringLiteral(": ") + problem.Reason,
                         problem.Object.Get());
    ExceptionBoundary::ShowWarning(pCheck.Message());
}

void tKovFileProperty::ReportWriteFailure(const QString &pFileName, const QString &pReason)
{
    ExceptionBoundary::ShowError(Translate(QStringLiteral("Cannot save file")) + QStringLiteral(" \"") + pFileName +
                                 QStringLiteral("\": ") + pReason);
}

// A handler set on the document itself comes first, then the owner; with neither, nothing is sent.
void tKovFileProperty::AnnounceUndoHistoryCleared()
{
    // Sent past the reading flag (which holds records back while a file is read).
    if (OnUndoableAction())
        OnUndoableAction()(this, undoClearUndoList, QString());
    else if (Owner())
        OwnerProperty()->ExecuteUndoableAction(this, undoClearUndoList, QString());
}

// ---------------------------------------------------------------------------------
// File commands

bool tKovFileProperty::NewInternal()
{
    // A refusal ends the command before anything is cleared.
    if (!SaveIfDirty(fShortFormat))
        return false;
    if (fOnNew)
        fOnNew(this);
    {
        // The history is emptied below, so nothing of the clear is kept for an undo: what
        // it takes out is freed at once (a site's parts taken apart and parked one by one,
        // then freed, cost several times the freeing alone).
        const bool wasDiscarding = DiscardingHistory();
        SetDiscardingHistory(true);
        KovWithFinish([this] { Clear(); }, [&] { SetDiscardingHistory(wasDiscarding); });
    }
    fFileName.clear();
    fIsTemplate = false;
    Children()->ClearUndoList(true);
    SetIsDirty(false);
    // Comes after name and flag are settled, because the dialog is given both.
    SyncDialog();
    UpdateCaption();
    return true;
}

// The frame around each read command: pWork reaches ReadFile, directly or through the dialog, and
// the second block then settles flags, name and caption. What happened inside comes back through
// fReadDone and fReadSucceeded, which ReadFile sets.
template <class W>
bool tKovFileProperty::RunRead(bool pFromTemplate, W &&pWork)
{
    // A document read lies together in memory, and the next one after it is freed again.
    ObjectPool::tArenaScope arena;
    // Kept so that a command run inside another read gives the outer one its flags back.
    const bool wasLoading = LoadingFromFile();
    const bool wasTemplate = LoadingFromTemplate();
    SetLoadingFromFile(true);
    SetLoadingFromTemplate(pFromTemplate);
    fReadDone = false;
    fReadSucceeded = false;
    bool result = false;
    KovWithFinish([&] { result = pWork(); },
                  [&] {
                      DoLoadLine(100, 100);
                      SetLoadingFromFile(wasLoading);
                      SetLoadingFromTemplate(wasTemplate);
                      // A cancelled command changed nothing, so it leaves the dirty flag alone.
                      if (fReadDone) {
                          // A document made from a template has no file of its own yet. Unless a
                          // template extension is set, fIsTemplate makes the next Save go through
                          // SaveAs.
                          if (pFromTemplate)
                              fFileName.clear();
                          fIsTemplate = pFromTemplate;
                          SetIsDirty(false);
                      }
                      // Has to follow the clearing above, which would otherwise take the flags off
                      // again.
                      if (!wasLoading)
                          RaiseChangedByRead();
                      SyncDialog();
                      UpdateCaption();
                  });
    return result;
}

bool tKovFileProperty::ReadWithDialogOrDirectly(const QString &pFileName, int pIndex)
{
    if (TKovSaveDialog *dialog = SaveDialog()) {
        // The dialog reaches ReadFile through the handler that SetSaveDialog gave it, so both ways
        // end in the same reader.
        dialog->SetFilterIndex(pIndex);
        return pFileName.isEmpty() ? dialog->Load() : dialog->Load(pFileName);
    }
    if (pFileName.isEmpty()) // nobody to ask for a file: the document stays as it is
        return false;
    // Starts true because ReadFile joins its own outcome to the value passed in.
    bool ok = true;
    ReadFile(this, ok, pFileName);
    return ok;
}

bool tKovFileProperty::Load(const QString &pFileName, int pIndex)
{
    return RunRead(false, [&] { return ReadWithDialogOrDirectly(pFileName, pIndex); });
}

bool tKovFileProperty::LoadFromTemplate(const QString &pFileName)
{
    RunRead(true, [&] { return ReadWithDialogOrDirectly(pFileName, fTemplateIndex); });
    // The result of RunRead is of no use here, as ReadFile reports false for templates.
    return fReadSucceeded;
}

bool tKovFileProperty::New()
{
    if (!fTemplateFile.isEmpty() && QFileInfo(fTemplateFile).isFile()) {
        LoadFromTemplate(fTemplateFile);
        // Tells whether the old document was replaced, not whether the template was read without
        // fault; a cancelled command gives false.
        return fReadDone;
    }
    return NewInternal();
}

bool tKovFileProperty::Save(bool pShortFormat)
{
    // Kept in a member because the write may come back through the dialog's handler, which has no
    // argument for the format.
    fShortFormat = pShortFormat;
    if (IsTemplate())
        return SaveAs(QString(), pShortFormat);
    bool ok = true;
    if (TKovSaveDialog *dialog = SaveDialog()) {
        // Ordinary documents use filter 1, templates the one at fTemplateIndex.
        dialog->SetFilterIndex(1);
        ok = dialog->Save(fFileName);
        // Done after a failed save as well, so that the dialog again shows the name and flag the
        // document really has.
        SyncDialog();
        return ok;
    }
    WriteFile(this, ok, fFileName);
    return ok;
}

bool tKovFileProperty::SaveAs(const QString &pFileName, bool pShortFormat)
{
    fShortFormat = pShortFormat;
    const QString name = pFileName.isEmpty() ? fFileName : pFileName;
    bool ok = true;
    if (TKovSaveDialog *dialog = SaveDialog()) {
        dialog->SetFilterIndex(1);
        if (!fDefaultExtension.isEmpty())
            dialog->SetDefaultExt(fDefaultExtension);
        ok = dialog->SaveAs(name);
        SyncDialog();
        return ok;
    }
    WriteFile(this, ok, name);
    return ok;
}

bool tKovFileProperty::SaveAsTemplate(const QString &pFileName, bool pShortFormat)
{
    fShortFormat = pShortFormat;
    QString name = pFileName;
    // "hall.cfg" with the extension "tpl" becomes "hall.tpl". An empty name is passed on empty;
    // unlike in SaveAs, the document's own name is not put in for the dialog.
    if (!name.isEmpty() && !fTemplateExtension.isEmpty())
        name = ChangeFileExt(name, QLatin1Char('.') + fTemplateExtension);
    bool ok = true;
    if (TKovSaveDialog *dialog = SaveDialog()) {
        dialog->SetFilterIndex(fTemplateIndex);
        if (!fTemplateExtension.isEmpty())
            dialog->SetDefaultExt(fTemplateExtension);
        ok = dialog->SaveAs(name);
        SyncDialog();
        return ok;
    }
    WriteFile(this, ok, name);
    return ok;
}

bool tKovFileProperty::SaveIfDirty(bool pShortFormat)
{
    // True lets the caller go on and drop the contents; an unchanged document needs no question.
    if (!IsDirty())
        return true;
    fShortFormat = pShortFormat;
    if (TKovSaveDialog *dialog = SaveDialog()) {
        const bool ok = dialog->SaveIfDirty();
        if (ok && !dialog->Dirty()) // saved, or the user gave the changes up
            SetIsDirty(false);
        SyncDialog();
        return ok;
    }
    Save(pShortFormat);
    return true;
}

// pExtension brings its own dot. In "a.b/c" the last dot (1) lies before the slash (3) and belongs
// to the folder, so ".cfg" is appended: "a.b/c.cfg". In "c.txt" the dot (1) lies after the missing
// slash (-1), which gives "c.cfg". With neither, -1 is not above -1 and the name is kept whole.
QString tKovFileProperty::ChangeFileExt(const QString &pFileName, const QString &pExtension)
{
    const qsizetype slash = pFileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = pFileName.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? pFileName.left(dot) : pFileName) + pExtension;
}

QString tKovFileProperty::ProgramFile() const
{
    return QCoreApplication::applicationFilePath();
}

// ---------------------------------------------------------------------------------
// Save dialog

TKovSaveDialog *tKovFileProperty::SaveDialog() const
{
    // The dialog is not owned here. Once it has been freed this gives null, and the commands take
    // their way without a dialog.
    return fKovSaveDialog.Get();
}

void tKovFileProperty::SetSaveDialog(TKovSaveDialog *pDialog)
{
    // The former dialog must get its handlers back first, since the members that keep them are
    // filled anew below.
    ReleaseSaveDialog();
    fKovSaveDialog = TWeakRef<TKovSaveDialog>(pDialog);
    if (pDialog) {
        // Kept aside for ReleaseSaveDialog to give back. The handlers set below hold this document
        // by plain pointer, so they must be off the dialog before the document goes.
        fDialogOnSave = pDialog->OnSave();
        fDialogOnLoad = pDialog->OnLoad();
        fDialogOnHistoryChange = pDialog->OnHistoryChange();
        // The dialog's own save handler still runs, before the tree is written.
        if (fDialogOnSave)
            fOnSave = fDialogOnSave;
        pDialog->SetOnSave([this](TObject *pSender, bool &pOK, const QString &pFileName) {
            WriteFile(pSender, pOK, pFileName);
        });
        pDialog->SetOnLoad([this](TObject *pSender, bool &pOK, const QString &pFileName) {
            ReadFile(pSender, pOK, pFileName);
        });
        pDialog->SetOnHistoryChange([this](TObject *) { RefreshHistoryMenu(); });
        SyncDialog();
    }
    // Also needed when the dialog was taken away: the history entries are then hidden.
    RefreshHistoryMenu();
}

void tKovFileProperty::ReleaseSaveDialog()
{
    if (TKovSaveDialog *dialog = SaveDialog()) {
        dialog->SetOnSave(std::move(fDialogOnSave));
        dialog->SetOnLoad(std::move(fDialogOnLoad));
        dialog->SetOnHistoryChange(std::move(fDialogOnHistoryChange));
    }
    // A moved-from std::function may still hold something, so each is emptied outright; this also
    // covers a dialog that went first.
    fDialogOnSave = {};
    fDialogOnLoad = {};
    fDialogOnHistoryChange = {};
    fKovSaveDialog = TWeakRef<TKovSaveDialog>();
}

void tKovFileProperty::SyncDialog()
{
    // Copying goes one way, from the document to the dialog.
    TKovSaveDialog *dialog = SaveDialog();
    if (!dialog)
        return;
    if (dialog->FullFileName() != fFileName)
        dialog->SetFullFileName(fFileName);
    dialog->SetDirty(IsDirty());
}

void tKovFileProperty::SetIsDirty(bool pState)
{
    // The base class goes first, because UpdateCaption asks IsDirty() for the star.
    tKovCompoundProperty::SetIsDirty(pState);
    if (TKovSaveDialog *dialog = SaveDialog())
        dialog->SetDirty(pState);
    UpdateCaption();
}

// ---------------------------------------------------------------------------------
// Window

void tKovFileProperty::SetEditor(QWidget *pWindow, tKovCloseQuery pWindowCloseQuery)
{
    // Gives the former window its own caption back before fBaseCaption is overwritten.
    ReleaseEditor();
    if (!pWindow)
        return;
    fEdit = pWindow;
    fFormSaveCanClose = std::move(pWindowCloseQuery);
    // The caption without a file name. UpdateCaption builds on it each time, so names do not pile
    // up in the title.
    fBaseCaption = pWindow->windowTitle();
    fEditorWatch = std::make_unique<tKovEditorWatch>(this);
    pWindow->installEventFilter(fEditorWatch.get());
    UpdateCaption();
}

void tKovFileProperty::ReleaseEditor()
{
    if (fEdit) {
        fEdit->removeEventFilter(fEditorWatch.get());
        fEdit->setWindowTitle(fBaseCaption);
    }
    fEditorWatch.reset();
    fEdit = nullptr;
    fFormSaveCanClose = {};
}

void tKovFileProperty::UpdateCaption()
{
    if (!fEdit)
        return;
    // With the base "Editor", a changed "/data/hall.cfg" gives "Editor - hall.cfg *", and an
    // unnamed clean document gives "Editor - <No Name>", its words translated.
    const QString shown = fFileName.isEmpty()
                              ? QLatin1Char('<') + TranslateValue(QStringLiteral("No Name")) + QLatin1Char('>')
                              : QFileInfo(fFileName).fileName();
    fEdit->setWindowTitle(fBaseCaption + QStringLiteral(" - ") + shown + (IsDirty() ? QStringLiteral(" *") : QString()));
}

// The window's own query comes first, then the offer to save. A refusal skips what follows, so the
// window's parameters are stored only when it may really close.
bool tKovFileProperty::CloseQuery()
{
    bool canClose = true;
    if (fFormSaveCanClose)
        fFormSaveCanClose(canClose);
    TKovSaveDialog *dialog = SaveDialog();
    if (canClose && dialog)
        canClose = SaveIfDirty(fShortFormat);
    if (canClose && fSaveFormStateOnExit && dialog && dialog->KovRegistry())
        dialog->KovRegistry()->StoreMainWindowParms(fEdit);
    return canClose;
}

// ---------------------------------------------------------------------------------
// Menus

QWidget *tKovFileProperty::Editor() const
{
    return fEdit;
}

QMenuBar *tKovFileProperty::MainMenu() const
{
    return fMainMenu;
}

QMenu *tKovFileProperty::FileMenu() const
{
    return fFileMenu;
}

QMenu *tKovFileProperty::EditMenu() const
{
    return fEditMenu;
}

QMenu *tKovFileProperty::HelpMenu() const
{
    return fHelpMenu;
}

QDialog *tKovFileProperty::AboutForm() const
{
    return fAboutForm;
}

void tKovFileProperty::SetMainMenu(QMenuBar *pMainMenu)
{
    RemoveMenus();
    fMainMenu = pMainMenu;
    BuildFileMenu();
    BuildEditMenu();
    BuildHelpMenu();
    // Both calls work on the items just built, so they come last.
    RefreshHistoryMenu();
    UpdateMenuStates();
}

void tKovFileProperty::RemoveMenus()
{
    // Deleting a menu frees the actions it owns, the F1 action included, so the pointers to them
    // are cleared right after. Deleting a null pointer does nothing, which makes a first call
    // harmless.
    delete fFileMenu.data();
    delete fEditMenu.data();
    delete fHelpMenu.data();
    fFileLoadFromTemplate = fFileSaveAsTemplate = fFilePrint = fFilePrintPreview = fFilePrinterSetup = nullptr;
    fFileLine2 = fEditUndo = fEditRedo = fHelpContents = fHelpContext = fHelpAbout = nullptr;
    std::fill(std::begin(fFileHistory), std::end(fFileHistory), nullptr);
}

QAction *tKovFileProperty::AddItem(QMenu *pMenu, const char *pCaption, const char *pShortCut,
                                   std::function<void()> pWork)
{
    QAction *action = pMenu->addAction(TranslateValue(QString::fromLatin1(pCaption)));
    // A null shortcut means the item has none.
    if (pShortCut)
        action->setShortcut(QKeySequence(QString::fromLatin1(pShortCut)));
    // The menu is the context of the connection, which therefore ends with it. The guard keeps a
    // command's exception from passing through Qt's event handling.
    QObject::connect(action, &QAction::triggered, pMenu,
                     [work = std::move(pWork)] { ExceptionBoundary::Guarded([&] { work(); }); });
    return action;
}

void tKovFileProperty::BuildFileMenu()
{
    if (!fMainMenu)
        throw EKovError(QStringLiteral("Cannot create File menu - Main Menu not defined"));
    fFileMenu = new QMenu(TranslateValue(QStringLiteral("&File")), fMainMenu);
    const QList<QAction *> present = fMainMenu->actions();
    // File goes before whatever the bar already holds; with a null position Qt appends it.
    fMainMenu->insertMenu(present.isEmpty() ? nullptr : present.first(), fFileMenu);
    QMenu *menu = fFileMenu;
    AddItem(menu, "&New", "Ctrl+N", [this] { New(); });
    AddItem(menu, "&Open", "Ctrl+O", [this] { Load(QString(), 1); });
    fFileLoadFromTemplate = AddItem(menu, "Load &Template", nullptr, [this] { LoadFromTemplate(QString()); });
    AddItem(menu, "&Save", "Ctrl+S", [this] { Save(false); });
    AddItem(menu, "Save &As", nullptr, [this] { SaveAs(QString(), false); });
    fFileSaveAsTemplate = AddItem(menu, "Save As Template", nullptr, [this] { SaveAsTemplate(QString(), false); });
    menu->addSeparator();
    fFilePrint = AddItem(menu, "&Print...", "Ctrl+P", [this] {
        // The handler is looked up at the click, so it can be set or changed after the menu was
        // built.
        if (fOnPrint)
            fOnPrint(this);
    });
    fFilePrintPreview = AddItem(menu, "P&rint Preview", nullptr, [this] {
        if (fOnPrintPreview)
            fOnPrintPreview(this);
    });
    fFilePrinterSetup = AddItem(menu, "P&rinter Setup...", nullptr, [this] {
        if (fOnPrinterSetup)
            fOnPrinterSetup(this);
    });
    menu->addSeparator();
    AddItem(menu, "E&xit", "Ctrl+Alt+F4", [this] {
        // Closing the window sends it a close event, so leaving by the menu passes through the
        // editor watch and CloseQuery as well.
        if (QWidget *window = fEdit ? fEdit.data() : fMainMenu ? fMainMenu->window() : nullptr)
            window->close();
    });
    fFileLine2 = menu->addSeparator();
    // Made without captions; RefreshHistoryMenu fills and shows them. The name is fetched at the
    // click, so the item follows the dialog's present history.
    for (int i = 0; i < cHistoryCount; ++i)
        fFileHistory[i] = AddItem(menu, "", nullptr, [this, i] {
            if (TKovSaveDialog *dialog = SaveDialog())
                if (const QString name = dialog->GetHistory(i); !name.isEmpty())
                    Load(name, 1); // the reader offers to save a changed document first
        });
}

void tKovFileProperty::BuildEditMenu()
{
    if (!fUsesEditMenu)
        return;
    if (!fMainMenu)
        throw EKovError(QStringLiteral("Cannot create Edit menu - Main Menu not defined"));
    fEditMenu = new QMenu(TranslateValue(QStringLiteral("&Edit")), fMainMenu);
    const QList<QAction *> present = fMainMenu->actions();
    // File already stands first, so a bar of File, View becomes File, Edit, View.
    fMainMenu->insertMenu(present.size() > 1 ? present.at(1) : nullptr, fEditMenu);
    // The Edit menu may stand without these two items, which is why UpdateMenuStates tests
    // fEditUndo too.
    if (!fUsesUndoRedoMenu)
        return;
    fEditUndo = AddItem(fEditMenu, "&Undo", "Alt+Backspace", [this] {
        if (fOnUndoClick)
            fOnUndoClick(this);
    });
    fEditRedo = AddItem(fEditMenu, "&Redo", "Shift+Alt+Backspace", [this] {
        if (fOnRedoClick)
            fOnRedoClick(this);
    });
}

void tKovFileProperty::BuildHelpMenu()
{
    fHelpMenu = fMainMenu->addMenu(TranslateValue(QStringLiteral("&Help")));
    // A help file already set is kept. Otherwise one named like the program, beside it, is taken
    // if it exists; else the name stays empty and Contents is hidden.
    if (ApplicationHelpFile().isEmpty()) {
        const QString helpFile = ChangeFileExt(ProgramFile(), QStringLiteral(".chm"));
        if (QFileInfo(helpFile).isFile())
            SetApplicationHelpFile(helpFile);
    }
    auto showHelp = [this] {
        const QString helpFile = ApplicationHelpFile();
        // Without a help file the command does nothing. The exception ends at the guard around
        // each of the two actions that use this.
        if (!helpFile.isEmpty() && !OpenHelpFile(helpFile))
            throw EKovError(Translate(QStringLiteral("Cannot open help file")) + QStringLiteral(" \"") + helpFile +
                            QLatin1Char('"'));
    };
    fHelpContents = AddItem(fHelpMenu, "&Contents", "Shift+F1", showHelp);
    // F1 is kept on the window, as a hidden menu item would not fire. The help file has no
    // addressable topics, so F1 opens it as well.
    fHelpContext = new QAction(fHelpMenu);
    fHelpContext->setShortcut(QKeySequence(Qt::Key_F1));
    QObject::connect(fHelpContext, &QAction::triggered, fHelpMenu,
                     [showHelp] { ExceptionBoundary::Guarded(showHelp); });
    fMainMenu->window()->addAction(fHelpContext);
    fHelpAbout = AddItem(fHelpMenu, "&About...", nullptr, [this] {
        if (fAboutForm)
            ModalExec::Exec(fAboutForm);
    });
}

bool tKovFileProperty::OpenHelpFile(const QString &pFileName)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(pFileName));
}

QString tKovFileProperty::ApplicationHelpFile()
{
    return HelpFileOfTheProcess();
}

void tKovFileProperty::SetApplicationHelpFile(const QString &pFileName)
{
    // Menus already built show the change at their next UpdateMenuStates.
    HelpFileOfTheProcess() = pFileName;
}

QAction *tKovFileProperty::HistoryItem(int pIndex) const
{
    return fFileMenu && pIndex >= 0 && pIndex < cHistoryCount ? fFileHistory[pIndex] : nullptr;
}

void tKovFileProperty::RefreshHistoryMenu()
{
    // The dialog may be attached before the menus are built; SetMainMenu calls this again.
    if (!fFileMenu)
        return;
    TKovSaveDialog *dialog = SaveDialog();
    bool any = false;
    for (int i = 0; i < cHistoryCount; ++i) {
        const QString entry = dialog ? dialog->GetHistory(i) : QString();
        // Only the file name is shown; a click loads the full entry.
        QString shown = QFileInfo(entry).fileName();
        shown.replace(QLatin1Char('&'), QStringLiteral("&&")); // not a mnemonic
        // For "R&D.cfg" at place 2 the text is "&2: R&&D.cfg", shown as "2: R&D.cfg" with the
        // digit as its key.
        fFileHistory[i]->setText(QLatin1Char('&') + QString::number(i) + QStringLiteral(": ") + shown);
        fFileHistory[i]->setVisible(!entry.isEmpty());
        any = any || !entry.isEmpty();
    }
    fFileLine2->setVisible(any);
}

void tKovFileProperty::SetUndoEnabled(bool pEnabled)
{
    fUndoEnabled = pEnabled;
    UpdateMenuStates();
}

void tKovFileProperty::SetRedoEnabled(bool pEnabled)
{
    fRedoEnabled = pEnabled;
    UpdateMenuStates();
}

void tKovFileProperty::SetUndoRedoImageList(const QList<QIcon> &pImages)
{
    fUndoRedoImageList = pImages;
    UpdateMenuStates();
}

void tKovFileProperty::SetOnPrint(TNotifyEvent pHandler)
{
    fOnPrint = std::move(pHandler);
    UpdateMenuStates();
}

void tKovFileProperty::SetOnPrintPreview(TNotifyEvent pHandler)
{
    fOnPrintPreview = std::move(pHandler);
    UpdateMenuStates();
}

void tKovFileProperty::SetOnPrinterSetup(TNotifyEvent pHandler)
{
    fOnPrinterSetup = std::move(pHandler);
    UpdateMenuStates();
}

void tKovFileProperty::SetAboutForm(QDialog *pForm)
{
    fAboutForm = pForm;
    UpdateMenuStates();
}

void tKovFileProperty::UpdateMenuStates()
{
    if (fFileMenu) {
        fFileLoadFromTemplate->setVisible(fTemplateIndex > 0);
        fFileSaveAsTemplate->setVisible(fTemplateIndex > 0);
        // An item whose handler is not set is hidden, here and in the two lines below.
        fFilePrint->setVisible(bool(fOnPrint));
        fFilePrintPreview->setVisible(bool(fOnPrintPreview));
        fFilePrinterSetup->setVisible(bool(fOnPrinterSetup));
    }
    if (fEditMenu && fEditUndo) {
        const auto apply = [this](QAction *pItem, bool pEnabled, int pImage) {
            pItem->setEnabled(pEnabled);
            // Images 0 and 1 are undo and redo when enabled, 2 and 3 the same when disabled. Undo
            // therefore needs three images and redo four; with fewer the icon is left as it is.
            if (fUndoRedoImageList.size() > pImage + 2)
                pItem->setIcon(fUndoRedoImageList.at(pEnabled ? pImage : pImage + 2));
        };
        apply(fEditUndo, fUndoEnabled, 0);
        apply(fEditRedo, fRedoEnabled, 1);
    }
    if (fHelpMenu) {
        const bool contents = !ApplicationHelpFile().isEmpty();
        const bool about = bool(fAboutForm);
        fHelpContents->setVisible(contents);
        fHelpAbout->setVisible(about);
        // The menu as a whole goes when neither item would show.
        fHelpMenu->menuAction()->setVisible(contents || about);
    }
}

// ---------------------------------------------------------------------------------
// tKovCfgFile

QString tKovCfgFile::DefaultFileName() const
{
    return ChangeFileExt(ProgramFile(), QStringLiteral(".cfg"));
}

bool tKovCfgFile::Load(const QString &pFileName, int pIndex)
{
    bool result = true;
    // With no name given and no default file there yet, nothing is read and the call still
    // succeeds; the contents stay as they are.
    if (pFileName.isEmpty() && !QFileInfo(DefaultFileName()).isFile())
        SetFileName(DefaultFileName()); // written there by the next Save
    else
        result = tKovFileProperty::Load(pFileName.isEmpty() ? DefaultFileName() : pFileName, pIndex);
    SetIsDirty(false);
    return result;
}
