// The window's edits one after another: any bytes read as a sequence of edits on the fixture
// site, each made through the model calls the window's command makes, in the window's undo
// steps. After every step the site must give back what it holds:
// - a command that changes the saved lines is one undo step, Undo gives the saved lines of
//   the step it goes back to and Redo those of the step it goes forward to (the lines that
//   say which child of a list is active, and a device page's selection, follow the window's
//   selection, which no step undoes: they are left out of these comparisons);
// - the saved lines read back and saved again are the same lines, and the site read back
//   sends every node the sets the edited site sends;
// - the sets written within runs of sets (the lines a run keeps for the runs after it) are the
//   sets written afresh;
// - what the window shows is the site as it stands: the cause-and-effect tree view (every
//   entry's text, picture and entries below it) and the rows of "Selected Item" are what the
//   same site opened afresh from its saved lines shows with the same entry chosen, and the
//   entries are the tree's nodes, and an entry with entries below it is open as there; the
//   chosen pulse pattern's eight step pictures show its pattern and cycle index.
// A failed check aborts with the check and the step it failed at.
//
// One byte picks the kind of edit, the bytes after it its arguments (taken modulo what there
// is to choose from), so that most byte strings are sequences of edits; the dialogs a command
// opens take their answers from the bytes too. With BRELM_EDIT_SEQUENCE_TRACE set each step is
// listed with the place of its first byte and what it did, to read a failing input by.
//
// A document read back is read once: the checks keep what the reading of each document gave,
// by the hash of its lines, so that the steps sequences share cost one reading.
#include "fuzz/FuzzTarget.h"

#include "Causes/CETree.h"
#include "Causes/CETreeImages.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/GlobalObject.h"
#include "Causes/Groups.h"
#include "Causes/PulsePatterns.h"
#include "Causes/Supergroups.h"
#include "Definitions/NodalInfo.h"
#include "Definitions/PgmCfg.h"
#include "Definitions/Protocols.h"
#include "Definitions/SubDevices.h"
#include "Frames/FormDissociation.h"
#include "Frames/FormLoadErrors.h"
#include "Frames/FormReplace.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovImage.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/ErrorList.h"
#include "Lib/Property/ExpertModes.h"
#include "Lib/Property/RangeList.h"
#include "Lib/Property/TextFile.h"
#include "Lib/Property/TypingSteps.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ImageList.h"
#include "Platform/KovError.h"
#include "Platform/ModalExec.h"
#include "Site/BrelmFile.h"
#include "Site/BrelmNode.h"
#include "Site/BrelmNodeList.h"
#include "Site/LoopDevice.h"
#include "Site/LoopDevices.h"
#include "Site/LoopSubDevice.h"
#include "Site/Loops.h"
#include "Site/ReferredList.h"
#include "Site/NetworkProperties.h"
#include "Site/PanelSettings.h"
#include "Site/RecordLines.h"
#include "common/SavedLines.h"
#include "common/SentSets.h"

#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------
// The input

using Fuzz::tInput;

// Whether each step is listed as it runs.
bool Tracing()
{
    static const bool trace = qEnvironmentVariableIsSet("BRELM_EDIT_SEQUENCE_TRACE");
    return trace;
}

// The input that the dialogs answer from while a sequence runs.
tInput *gAnswers = nullptr;

int Answer(int pCount)
{
    return gAnswers ? gAnswers->Pick(pCount) : 0;
}

// Every dialog a command opens is answered from the input, as a person answers it.
int AnswerDialog(QDialog *pDialog)
{
    if (auto *select = dynamic_cast<TFormSelectGlobalObject *>(pDialog)) {
        // A tab, then an entry, "None" or Cancel.
        if (const int tabs = select->TabControlObjects()->count(); tabs > 1)
            select->TabControlObjects()->setCurrentIndex(Answer(tabs));
        const int entries = select->ListBoxIG()->count();
        const int choice = Answer(entries + 2);
        if (choice < entries) {
            select->ListBoxIG()->clearSelection();
            select->ListBoxIG()->setCurrentRow(choice);
            return TFormSelectGlobalObject::saOK;
        }
        return choice == entries ? int(TFormSelectGlobalObject::saNone) : int(TFormSelectGlobalObject::saCancel);
    }
    if (auto *box = dynamic_cast<QMessageBox *>(pDialog)) {
        if (box->standardButtons() & QMessageBox::Yes)
            return Answer(2) == 0 ? QMessageBox::Yes : QMessageBox::No;
        return QMessageBox::Ok;
    }
    if (dynamic_cast<TFormReplace *>(pDialog) || dynamic_cast<TFormLoadErrors *>(pDialog) ||
        dynamic_cast<TFormDissociation *>(pDialog))
        return Answer(4) == 0 ? QDialog::Rejected : QDialog::Accepted;
    return QDialog::Rejected;
}

// ---------------------------------------------------------------------------------
// Failing

QString gStepText;

[[noreturn]] void Fail(const char *pCheck, const QString &pDetail)
{
    std::fprintf(stderr, "\nEditSequence: %s failed at %s\n%s\n", pCheck, qPrintable(gStepText), qPrintable(pDetail));
    std::abort();
}

// The first lines where pExpected and pActual differ, for the message.
QString Differences(const QStringList &pExpected, const QStringList &pActual)
{
    QString text;
    int shown = 0;
    for (qsizetype i = 0; i < std::max(pExpected.size(), pActual.size()) && shown < 12; ++i) {
        const QString a = pExpected.value(i, QStringLiteral("<none>"));
        const QString b = pActual.value(i, QStringLiteral("<none>"));
        if (a == b)
            continue;
        text += QStringLiteral("line %1: expected %2\n         got %3\n").arg(i + 1).arg(a.trimmed(), b.trimmed());
        ++shown;
    }
    return text + QStringLiteral("(%1 lines expected, %2 lines got)").arg(pExpected.size()).arg(pActual.size());
}

// ---------------------------------------------------------------------------------
// What every node is sent

QStringList SetLines(const QList<tSentSet> &pSets)
{
    QStringList lines;
    for (const tSentSet &set : pSets)
        lines += set.lines;
    return lines;
}

// Every node's sets, each set written on its own, outside any run.
QStringList SentAfresh(tBrelmFile *pSite)
{
    FixClock(pSite);
    QStringList lines;
    for (int n = 0; n < pSite->NodeList()->NodeCount(); ++n)
        for (const tBrelmRecord record : NodeSendOrder()) {
            QStringList set;
            tErrorList errors;
            if (pSite->ExportRecordSet(record, pSite->NodeList()->GetNode(n), set, &errors))
                lines += set;
        }
    return lines;
}

// ---------------------------------------------------------------------------------
// The cause-and-effect page

// The page of a site's tree as the window shows it: the tree view with the window's pictures and
// the rows of "Selected Item", bound to the site's tree while it is bound.
class tTreePage {
public:
    tTreePage() : fImages(cIconSize, cIconSize)
    {
        FillCETreeImages(fImages);
        fView.setIconSize(QSize(cIconSize, cIconSize));
    }
    ~tTreePage() { Bind(nullptr); }
    tTreePage(const tTreePage &) = delete;
    tTreePage &operator=(const tTreePage &) = delete;

    QTreeWidget &View() { return fView; }
    TKovVariableEditorList &Rows() { return fRows; }
    void Bind(tBrelmFile *pSite)
    {
        if (tBrelmFile *site = std::exchange(fSite, pSite)) {
            site->CauseAndEffects()->SetCEVariableEditor(nullptr);
            site->CauseAndEffects()->SetTreeView1(nullptr);
            site->CauseAndEffects()->SetCEImageList(nullptr);
        }
        if (!pSite)
            return;
        pSite->CauseAndEffects()->SetCEImageList(&fImages);
        pSite->CauseAndEffects()->SetTreeView1(&fView);
        pSite->CauseAndEffects()->SetCEVariableEditor(&fRows);
    }

    // The entry at pPlace (positions from the top), nullptr for none.
    QTreeWidgetItem *EntryAt(const std::vector<int> &pPlace)
    {
        QTreeWidgetItem *item = fView.invisibleRootItem();
        for (const int at : pPlace)
            item = item ? item->child(at) : nullptr;
        return item == fView.invisibleRootItem() ? nullptr : item;
    }
    static std::vector<int> PlaceOf(QTreeWidgetItem *pItem)
    {
        std::vector<int> place;
        for (QTreeWidgetItem *item = pItem; item; item = item->parent()) {
            QTreeWidgetItem *above = item->parent() ? item->parent() : item->treeWidget()->invisibleRootItem();
            place.insert(place.begin(), above->indexOfChild(item));
        }
        return place;
    }

    // What the page shows: each entry of the view (by depth) with its text, the picture of the
    // tree's images it shows and whether it is open, the place of the chosen entry, and each row of "Selected
    // Item" that shows, with its caption, kind and text.
    QStringList Lines() const
    {
        const tCETreeEmptyView *top = fSite->CauseAndEffects()->CETree();
        QStringList lines;
        const std::function<void(const QTreeWidgetItem *, int)> entry = [&](const QTreeWidgetItem *pItem, int pDepth) {
            int picture = -1;
            for (int i = 0; i < ci_Count && picture < 0; ++i)
                if (!pItem->icon(0).isNull() && pItem->icon(0).cacheKey() == top->NodeIcon(i).cacheKey())
                    picture = i;
            QString line = QString(pDepth, QLatin1Char(' ')) + pItem->text(0) + QStringLiteral(" [picture %1]").arg(picture);
            if (pItem->childCount() > 0)
                line += pItem->isExpanded() ? QStringLiteral(" [open]") : QStringLiteral(" [closed]");
            lines.append(line);
            for (int i = 0; i < pItem->childCount(); ++i)
                entry(pItem->child(i), pDepth + 1);
        };
        for (int i = 0; i < fView.topLevelItemCount(); ++i)
            entry(fView.topLevelItem(i), 0);
        QStringList place;
        for (const int at : PlaceOf(fView.currentItem()))
            place.append(QString::number(at));
        lines.append(QStringLiteral("chosen: ") + place.join(QLatin1Char('.')));
        // The rows a person sees (a hidden row keeps what it last showed).
        for (int i = 0; i < fRows.Count(); ++i)
            if (const TKovVariableEditor *row = fRows.GetEditor(i); row->Visible())
                lines.append(QStringLiteral("row %1 (kind %2): %3 = %4")
                                 .arg(i)
                                 .arg(int(row->EditorStyle()))
                                 .arg(row->LabelText(), row->EditorStyle() == vesNone ? QString() : row->Text()));
        return lines;
    }

private:
    static constexpr int cIconSize = 24;
    TImageList fImages;
    QTreeWidget fView;
    TKovVariableEditorList fRows;
    tBrelmFile *fSite = nullptr;
};

// ---------------------------------------------------------------------------------
// The process's controls: what the window binds the lists and the tree page to

struct tControls {
    std::vector<std::unique_ptr<TKovGeneralGrid>> Grids{sm_Count};
    tTreePage Tree;
    // The pulse pattern sheet: the frame whose property page shows the chosen pattern's steps.
    TFrameGlobalObjectEditor Patterns;
    // The supergroup sheet's grids of the member groups and member supergroups.
    TKovGeneralGrid MemberGroups;
    TKovGeneralGrid MemberSupergroups;
    QTemporaryDir Folder;
};

tControls &Controls()
{
    static tControls *controls = [] {
        auto *made = new tControls;
        for (auto &grid : made->Grids)
            grid = std::make_unique<TKovGeneralGrid>();
        return made;
    }();
    return *controls;
}

// The site-wide lists that the window edits in a grid, in the order of its sheets.
const tSiteMemberSlot cListSlots[] = {sm_ModeList,         sm_ZoneList,        sm_InputGroups,
                                      sm_InputSuperGroupList, sm_OutputGroups, sm_SuperGroupList,
                                      sm_Sequences,        sm_PulsePatterns,   sm_GroupActionList};

// The grid's columns (GlobalArrayEditor.cpp).
constexpr int cNameCol = 1;
constexpr int cIDCol = 2;
constexpr int cFirstPanelCol = 3;

// ---------------------------------------------------------------------------------
// The edits

enum tEditKind {
    // site-wide lists
    ek_ListAdd,
    ek_ListDelete,
    ek_ListRename,
    ek_ListID,
    ek_ListPanelCell,
    ek_ListPanelTitle,
    ek_ListSortByName,
    ek_ListSortByID,
    ek_ListSelect,
    ek_PulseStep,
    ek_SupergroupMembers,
    // nodes
    ek_NodeAdd,
    ek_NodeDelete,
    ek_NodeSwap,
    ek_NodeAddress,
    // loops and devices
    ek_LoopsFitted,
    ek_LoopProtocol,
    ek_DevicePlace,
    ek_DeviceClear,
    ek_DeviceSwap,
    ek_ChannelObject,
    ek_UnlockSystemDevices,
    // the cause-and-effect tree
    ek_TreeSelect,
    ek_TreeAdd,
    ek_TreeDelete,
    ek_TreeObject,
    ek_TreeMode,
    ek_TreeSequence,
    ek_TreeState,
    ek_TreePanels,
    ek_TreeCopy,
    ek_TreeCut,
    ek_TreePaste,
    // a node's own sets read back; the site as last saved opened
    ek_Import,
    ek_Open,
    // the history
    ek_Undo,
    ek_Redo,
    // File > New; the sets a node of the fixture was sent, read into the site as it is; an
    // input group's trigger mode picked on its sheet (after the history, so that the bytes of
    // the kept inputs keep their meaning)
    ek_New,
    ek_ImportSent,
    ek_GroupStyle,
    ek_Count
};

const char *const cEditNames[ek_Count] = {
    "list add",       "list delete",      "list rename",     "list ID",          "list panel cell",
    "list panel title", "list sort by name", "list sort by ID", "list select",     "pulse step",
    "supergroup members", "node add",     "node delete",     "node swap",        "node address",
    "loops fitted",   "loop protocol",    "device place",    "device clear",     "device swap",
    "channel object", "unlock system devices", "tree select", "tree add",        "tree delete",
    "tree object",    "tree mode",        "tree sequence",   "tree state",       "tree panels",
    "tree copy",      "tree cut",         "tree paste",      "import",           "open",
    "undo",           "redo",             "new",             "import sent",      "group style"};

class tEditRun {
public:
    tEditRun(const uint8_t *pData, size_t pSize);
    ~tEditRun();
    void Run();

private:
    // --- the history as the checks know it: the saved lines of each step of the undo
    // history, the step the site stands at, and the lines it was last saved with
    void Record(const char *pWhat);
    void CheckReplay(int pSteps);
    int UndoSteps() const;
    int RedoSteps() const;
    QStringList Saved() { return fSite->WriteToLines(); }
    void CheckSite();
    void CheckReopened(const QStringList &pSaved, const QStringList &pSent);
    // What the window shows: the tree page against the site opened afresh, the pulse pattern
    // sheet against the chosen pattern.
    void CheckPages();
    void CheckTreePage();
    void CheckPatternSteps();

    // A site read from saved lines, with a tree page of its own (which lets go of it first).
    // The last few read in this sequence are kept (an undo and a redo go back to them), latest
    // last.
    struct tAfresh {
        size_t Key = 0;
        tUndoRedo Undo;
        tKovPtr<tBrelmFile> Site;
        std::unique_ptr<tTreePage> Page;
    };
    tAfresh &Afresh(const QStringList &pSaved);
    std::vector<std::unique_ptr<tAfresh>> fAfresh;

    // --- choices
    tBrelmGlobalArray *List(int pSlot) const;
    tBrelmGlobalArray *PickList();
    tBrelmNode *PickNode();
    tLoop *PickLoop(tBrelmNode *pNode);
    std::vector<tCETreeProperty *> TreeNodes() const;
    tCETreeProperty *PickTreeNode();
    QString PickName(tBrelmGlobalArray *pList);

    // --- the commands
    void Edit(tEditKind pKind);
    void ListEdit(tEditKind pKind);
    void SupergroupEdit();
    void NodeEdit(tEditKind pKind);
    void DeviceEdit(tEditKind pKind);
    void TreeEdit(tEditKind pKind);
    void PulseStep();
    void Import();
    void ImportSent();
    void ReadSets(const QStringList &pLines);
    void New();
    void GroupStyle();
    void Open();
    void Replay(bool pUndo);
    // The node chosen in the tree view, as a click on its entry chooses it (the top: no
    // entry chosen).
    void Choose(tCETreeProperty *pNode);
    // The tree page's row pRow of the node chosen on it.
    TKovVariableEditor *TreeRow(tCETreeProperty *pNode, int pRow);
    // The step rows of the pulse pattern sheet's property page, from the top.
    std::vector<TKovVariableEditor *> StepRows() const;
    // The history starts again at the site as it is (after an import or an open).
    void StartHistory();

    tInput fInput;
    tUndoRedo fUndo;
    tKovPtr<tBrelmFile> fSite;
    std::vector<QStringList> fHistory;
    int fAt = 0;
    // The lines last saved, and those that the history compares (WithoutSelection).
    QStringList fSaved;
    QStringList fKept;
    // What the step did, for the trace.
    QString fDid;
    int fStep = 0;
};

tEditRun::tEditRun(const uint8_t *pData, size_t pSize) : fInput(pData, pSize)
{
    // "Unlock System Devices" holds for the session: every sequence starts without it.
    SetExpertModes(quint16(ExpertModes() & ~em_Unlock_System_Devices));
    fSite = NewBrelmFile(&fUndo);
    fUndo.Attach(fSite.get());
    static const QString fixture = [] {
        const QString copy = Controls().Folder.filePath(QStringLiteral("FixtureSite.brelm"));
        TextFile::WriteLines(copy, Fuzz::FixtureSiteLines());
        return copy;
    }();
    if (!fSite->Load(fixture))
        Fail("opening the fixture", QString());
    // The window binds every list's grid (the pulse patterns' sheet whole) and the tree page;
    // the device page works in the devices mode, where palette types are placed and devices
    // dragged.
    for (const int slot : cListSlots)
        if (tBrelmGlobalArray *list = List(slot))
            slot == sm_PulsePatterns ? list->SetEditorFrame(&Controls().Patterns)
                                     : list->SetEditor(Controls().Grids[size_t(slot)].get());
    Controls().Tree.Bind(fSite.get());
    fSite->SetDeviceEditMode(demDevices);
    StartHistory();
}

void tEditRun::StartHistory()
{
    fUndo.Clear();
    fSaved = Saved();
    fKept = WithoutSelection(fSaved);
    fHistory = {fKept};
    fAt = 0;
}

tEditRun::~tEditRun()
{
    for (const int slot : cListSlots)
        if (tBrelmGlobalArray *list = List(slot))
            slot == sm_PulsePatterns ? list->SetEditorFrame(nullptr) : list->SetEditor(nullptr);
    Controls().Tree.Bind(nullptr);
    fAfresh.clear();
    EndTyping();
    SetExpertModes(quint16(ExpertModes() & ~em_Unlock_System_Devices));
}

void tEditRun::Run()
{
    const ModalExec::TScopedHook dialogs(&AnswerDialog);
    gAnswers = &fInput;
    CheckSite();
    while (!fInput.AtEnd()) {
        // Undo and Redo come up more often than any one command: every step they replay is
        // checked.
        const size_t at = fInput.At();
        const int pick = fInput.Pick(ek_Count + 8);
        const auto kind = pick < ek_Count ? tEditKind(pick) : pick % 2 == 0 ? ek_Undo : ek_Redo;
        ++fStep;
        gStepText = QStringLiteral("step %1 at byte %2 (%3)").arg(fStep).arg(at).arg(QLatin1String(cEditNames[kind]));
        const int stepsBefore = UndoSteps();
        Edit(kind);
        if (Tracing())
            std::fprintf(stderr, "%s %s: undo steps %d -> %d\n", qPrintable(gStepText), qPrintable(fDid), stepsBefore,
                         UndoSteps());
        fDid.clear();
        CheckSite();
    }
    gAnswers = nullptr;
}

// ---------------------------------------------------------------------------------
// The history

namespace {

// Whether a record changes only a device page's selection: the page keeps it in the
// document and its steps come and go with the devices, but it is not saved.
bool SelectionRecord(const tUndoRedoRec &pRecord)
{
    const tKovBaseProperty *object = pRecord.UndoObject();
    const auto *devices = object ? dynamic_cast<const tLoopDevices *>(object->Owner()) : nullptr;
    return devices && devices->DeviceList() == object;
}

// The steps of a history that change more than a selection.
int StepsOf(const tUndoRedoStack &pRecords, const tUndoCountStack &pSteps)
{
    int steps = 0;
    int record = 0;
    for (int i = 0; i < pSteps.Count(); ++i) {
        bool changes = false;
        for (int r = 0; r < pSteps.At(i).Count && record < pRecords.Count(); ++r, ++record)
            changes = changes || !SelectionRecord(pRecords.At(record));
        if (changes)
            ++steps;
    }
    return steps;
}

} // namespace

int tEditRun::UndoSteps() const
{
    return StepsOf(fUndo.UndoStack(), fUndo.UndoCountStack());
}

int tEditRun::RedoSteps() const
{
    return StepsOf(fUndo.RedoStack(), fUndo.RedoCountStack());
}

// After one command of the window (or the part of one that the window runs as a step of its
// own): the saved lines of the step it made join the history.
void tEditRun::Record(const char *pWhat)
{
    const QStringList saved = Saved();
    const QStringList kept = WithoutSelection(saved);
    fSaved = saved;
    const int steps = UndoSteps();
    if (steps < fAt)
        Fail("the undo history", QStringLiteral("%1 left %2 undo steps of %3").arg(QLatin1String(pWhat)).arg(steps).arg(fAt));
    if (steps == fAt) {
        // No step: nothing may have changed. A step of a selection alone ends the redo
        // history as any step does.
        if (kept != fKept)
            Fail("a change without an undo step", QString::fromLatin1(pWhat) + QLatin1Char('\n') + Differences(fKept, kept));
        if (RedoSteps() != int(fHistory.size()) - 1 - fAt) {
            if (RedoSteps() != 0)
                Fail("the redo history", QStringLiteral("%1 kept %2 redo steps").arg(QLatin1String(pWhat)).arg(RedoSteps()));
            fHistory.resize(size_t(fAt) + 1);
        }
        return;
    }
    fHistory.resize(size_t(fAt) + 1);
    // Steps that a command made at once: the lines between them are not known.
    while (fAt + 1 < steps) {
        fHistory.emplace_back();
        ++fAt;
    }
    fHistory.push_back(kept);
    fKept = kept;
    ++fAt;
    if (RedoSteps() != 0)
        Fail("the redo history", QStringLiteral("%1 kept %2 redo steps").arg(QLatin1String(pWhat)).arg(RedoSteps()));
}

void tEditRun::CheckReplay(int pSteps)
{
    fSaved = Saved();
    const QStringList saved = WithoutSelection(fSaved);
    fKept = saved;
    if (UndoSteps() != fAt || RedoSteps() != int(fHistory.size()) - 1 - fAt)
        Fail("the undo history", QStringLiteral("%1 steps replayed: %2 undo and %3 redo steps, expected %4 and %5")
                                     .arg(pSteps)
                                     .arg(UndoSteps())
                                     .arg(RedoSteps())
                                     .arg(fAt)
                                     .arg(int(fHistory.size()) - 1 - fAt));
    const QStringList &expected = fHistory[size_t(fAt)];
    if (!expected.isEmpty() && saved != expected)
        Fail("Undo and Redo give back the saved lines", Differences(expected, saved));
    CheckPages();
}

void tEditRun::Replay(bool pUndo)
{
    const int steps = 1 + fInput.Pick(3);
    int replayed = 0;
    for (int i = 0; i < steps; ++i) {
        if (pUndo ? !fUndo.CanUndo() : !fUndo.CanRedo())
            break;
        // What the window's Undo and Redo buttons do (TFormMain::UndoClick, RedoClick); an
        // exception is a fault of the replay, not a refused command.
        try {
            pUndo ? fUndo.Undo() : fUndo.Redo();
        } catch (const EKovError &e) {
            Fail(pUndo ? "Undo" : "Redo", e.Message());
        }
        fSite->RefreshEditors();
        // A step of a selection alone goes back or forward with nothing else.
        const int at = UndoSteps();
        if (at != fAt && at != fAt + (pUndo ? -1 : 1))
            Fail("the undo history", QStringLiteral("one step replayed went from step %1 to step %2").arg(fAt).arg(at));
        fAt = at;
        if (fAt < 0 || fAt >= int(fHistory.size()))
            Fail("the undo history", QStringLiteral("a step replayed beyond the steps made"));
        ++replayed;
        CheckReplay(replayed);
    }
}

// ---------------------------------------------------------------------------------
// The checks after every step

void tEditRun::CheckSite()
{
    const QStringList saved = fSaved;
    // Sets written in a run of all the nodes, where the runs before it kept what they could.
    QStringList kept;
    {
        FixClock(fSite.get());
        const tRecordExportRun run(fSite.get());
        for (int n = 0; n < fSite->NodeList()->NodeCount(); ++n) {
            QList<tSentSet> sets;
            AppendNodeSets(fSite.get(), fSite->NodeList()->GetNode(n), NodeSendOrder(), sets);
            kept += SetLines(sets);
        }
    }
    const QStringList fresh = SentAfresh(fSite.get());
    if (kept != fresh)
        Fail("the sets of a run are the sets written afresh", Differences(fresh, kept));
    CheckReopened(saved, fresh);
    CheckPages();
}

// Save -> reopen -> save gives the same lines, and the site read back sends pSent. A document
// read back gives the same whatever site it came from: each one is read once.
void tEditRun::CheckReopened(const QStringList &pSaved, const QStringList &pSent)
{
    // Documents read back already, by the hash of their lines: the hash of the sets the site
    // read back sends. A fixed table, so that the checks make no allocation that outlives the
    // input (libFuzzer runs an input again when they do, to look for leaks).
    struct tReadBack {
        size_t Saved = 0;
        size_t Sent = 0;
    };
    static std::vector<tReadBack> readBack(size_t(1) << 20);
    const size_t key = qHash(pSaved) | 1;
    tReadBack &slot = readBack[key % readBack.size()];
    if (slot.Saved != key) {
        tBrelmFile *reopened = Afresh(pSaved).Site.get();
        const QStringList again = reopened->WriteToLines();
        if (again != pSaved)
            Fail("save, reopen, save gives the same lines", Differences(pSaved, again));
        const QStringList sent = SentAfresh(reopened);
        if (sent != pSent)
            Fail("the reopened site sends what the site sent", Differences(pSent, sent));
        // A slot taken by another document is taken over.
        slot = {key, qHash(sent)};
        return;
    }
    if (slot.Sent != qHash(pSent))
        Fail("the reopened site sends what the site sent",
             QStringLiteral("a document read back before sends other sets than this site"));
}

tEditRun::tAfresh &tEditRun::Afresh(const QStringList &pSaved)
{
    const size_t key = qHash(pSaved);
    for (auto it = fAfresh.begin(); it != fAfresh.end(); ++it)
        if ((*it)->Key == key) {
            std::rotate(it, it + 1, fAfresh.end());
            return *fAfresh.back();
        }
    if (fAfresh.size() >= 3)
        fAfresh.erase(fAfresh.begin());
    auto afresh = std::make_unique<tAfresh>();
    afresh->Key = key;
    afresh->Site = NewBrelmFile(&afresh->Undo);
    afresh->Undo.Attach(afresh->Site.get());
    afresh->Page = std::make_unique<tTreePage>();
    afresh->Page->Bind(afresh->Site.get());
    const QString file = Controls().Folder.filePath(QStringLiteral("Saved.brelm"));
    QString error;
    if (!TextFile::WriteLines(file, pSaved, &error))
        Fail("saving", error);
    afresh->Site->Load(file);
    // As the window shows a document it opened (TFormMain::AfterFileLoad).
    afresh->Site->RebuildEditors();
    fAfresh.push_back(std::move(afresh));
    return *fAfresh.back();
}

void tEditRun::CheckPages()
{
    CheckTreePage();
    CheckPatternSteps();
}

// The view's entries are the tree's nodes, in order, and the chosen entry's node is the one
// "Selected Item" shows; what the page shows is what the site opened afresh shows with the
// entry at the same place chosen.
void tEditRun::CheckTreePage()
{
    tTreePage &page = Controls().Tree;
    tCETreeEmptyView *top = fSite->CauseAndEffects()->CETree();
    const std::function<void(tCETreeProperty *, QTreeWidgetItem *)> entries = [&](tCETreeProperty *pNode,
                                                                                  QTreeWidgetItem *pItem) {
        const QList<tCETreeProperty *> children = pNode->TreeChildren();
        if (pItem->childCount() != children.size())
            Fail("the view shows the tree", QStringLiteral("%1 entries under %2, which has %3 nodes")
                                                .arg(pItem->childCount())
                                                .arg(pNode->PlaceText())
                                                .arg(children.size()));
        for (int i = 0; i < children.size(); ++i) {
            if (top->NodeOfItem(pItem->child(i)) != children[i])
                Fail("the view shows the tree", QStringLiteral("entry %1 under %2 is not its node %3")
                                                    .arg(i)
                                                    .arg(pNode->PlaceText(), children[i]->PlaceText()));
            entries(children[i], pItem->child(i));
        }
    };
    entries(top, page.View().invisibleRootItem());
    tCETreeProperty *shown = top->BoundNode();
    tCETreeProperty *chosen = top->NodeOfItem(page.View().currentItem());
    if (shown != (chosen ? chosen : top))
        Fail("Selected Item shows the chosen entry",
             QStringLiteral("it shows %1, the view has chosen %2")
                 .arg(shown ? shown->PlaceText() : QStringLiteral("nothing"),
                      chosen ? chosen->PlaceText() : QStringLiteral("no entry")));

    // What the site opened afresh showed, by the hash of its lines and the place chosen: the
    // hash of the page's lines. A fixed table, as the documents read back are kept.
    struct tShown {
        size_t Key = 0;
        size_t Lines = 0;
    };
    static std::vector<tShown> shownAfresh(size_t(1) << 20);
    const std::vector<int> place = tTreePage::PlaceOf(page.View().currentItem());
    const size_t key = qHashMulti(0, fSaved, QList<int>(place.begin(), place.end())) | 1;
    tShown &slot = shownAfresh[key % shownAfresh.size()];
    const QStringList lines = page.Lines();
    if (slot.Key == key && slot.Lines == qHash(lines))
        return;
    tTreePage &afresh = *Afresh(fSaved).Page;
    afresh.View().setCurrentItem(afresh.EntryAt(place));
    const QStringList expected = afresh.Lines();
    if (lines != expected)
        Fail("the tree page shows what the site opened afresh shows", Differences(expected, lines));
    slot = {key, qHash(lines)};
}

// The chosen pattern's eight steps show its pattern and cycle index: with c the cycle index (9
// below 1), a step before c on or off, c the repeat point, a step after c not played.
void tEditRun::CheckPatternSteps()
{
    const tPulsePattern *pattern = fSite->PulsePatterns()->ActivePattern();
    if (!pattern)
        return;
    const std::vector<TKovVariableEditor *> rows = StepRows();
    if (int(rows.size()) != tPulsePattern::cSteps)
        Fail("the chosen pulse pattern shows its steps",
             QStringLiteral("%1 shows %2 step rows").arg(pattern->Name()).arg(rows.size()));
    const int cycle = pattern->CycleIndex()->ValueAsInt() < 1 ? tPulsePattern::cSteps + 1
                                                               : pattern->CycleIndex()->ValueAsInt();
    const tRVXList on = tRVXList::FromText(pattern->Pattern()->Value());
    QStringList expected, shown;
    for (int s = 1; s <= tPulsePattern::cSteps; ++s) {
        const int image = s < cycle ? (on.Contains(s) ? tPulsePattern::si_On : tPulsePattern::si_Off)
                          : s == cycle ? tPulsePattern::si_Repeat
                                       : tPulsePattern::si_NotPlayed;
        expected.append(QStringLiteral("step %1: picture %2 of the step pictures").arg(s).arg(image));
        const TKovImage *picture = rows[size_t(s - 1)]->EditorAsImage();
        shown.append(QStringLiteral("step %1: picture %2 of %3")
                         .arg(s)
                         .arg(picture ? picture->ImageIndex() : -1)
                         .arg(picture && picture->ImageList() == Controls().Patterns.ImageListPulseSteps()
                                  ? QStringLiteral("the step pictures")
                                  : QStringLiteral("no pictures")));
    }
    if (shown != expected)
        Fail("the chosen pulse pattern shows its steps",
             QStringLiteral("%1: Pattern = %2, Cycle Index = %3\n")
                     .arg(pattern->Name(), pattern->Pattern()->Value(), pattern->CycleIndex()->Value()) +
                 Differences(expected, shown));
}

std::vector<TKovVariableEditor *> tEditRun::StepRows() const
{
    std::vector<TKovVariableEditor *> rows;
    const TKovVariableEditorList *list = Controls().Patterns.KovVariableEditorListProperties();
    for (int i = 0; i < list->Count(); ++i)
        if (TKovVariableEditor *row = list->GetEditor(i); row->EditorStyle() == vesImage)
            rows.push_back(row);
    return rows;
}

// ---------------------------------------------------------------------------------
// Choices

tBrelmGlobalArray *tEditRun::List(int pSlot) const
{
    return dynamic_cast<tBrelmGlobalArray *>(fSite->Member(tSiteMemberSlot(pSlot)));
}

tBrelmGlobalArray *tEditRun::PickList()
{
    return List(cListSlots[fInput.Pick(int(std::size(cListSlots)))]);
}

tBrelmNode *tEditRun::PickNode()
{
    const tBrelmNodeList *nodes = fSite->NodeList();
    return nodes->NodeCount() > 0 ? nodes->GetNode(fInput.Pick(nodes->NodeCount())) : nullptr;
}

tLoop *tEditRun::PickLoop(tBrelmNode *pNode)
{
    std::vector<tLoop *> shown;
    for (int i = 0; pNode && i < pNode->LoopList()->LoopCount(); ++i)
        if (tLoop *loop = pNode->LoopList()->GetLoop(i); loop && loop->Shown())
            shown.push_back(loop);
    return fInput.PickOf(shown);
}

std::vector<tCETreeProperty *> tEditRun::TreeNodes() const
{
    std::vector<tCETreeProperty *> nodes;
    std::vector<tCETreeProperty *> waiting{fSite->CauseAndEffects()->CETree()};
    while (!waiting.empty()) {
        tCETreeProperty *node = waiting.back();
        waiting.pop_back();
        nodes.push_back(node);
        node->ForEachTreeChild([&](tCETreeProperty *pChild) { waiting.push_back(pChild); });
    }
    return nodes;
}

tCETreeProperty *tEditRun::PickTreeNode()
{
    return fInput.PickOf(TreeNodes());
}

QString tEditRun::PickName(tBrelmGlobalArray *pList)
{
    static const QString cNames[] = {QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("Zone <z>"),
                                     QStringLiteral("Plant"), QStringLiteral("Night"), QStringLiteral("B 2"),
                                     QStringLiteral("")};
    const int choice = fInput.Pick(int(std::size(cNames)) + 1);
    // The last choice: the name of another object of the list.
    if (choice == int(std::size(cNames)))
        return pList->Count() > 0 ? pList->GetGlobalObject(fInput.Pick(pList->Count()))->Name() : QString();
    return cNames[choice];
}

// ---------------------------------------------------------------------------------
// The commands

void tEditRun::Edit(tEditKind pKind)
{
    switch (pKind) {
    case ek_Undo: Replay(true); return;
    case ek_Redo: Replay(false); return;
    case ek_Import: Import(); return;
    case ek_ImportSent: ImportSent(); return;
    case ek_New: New(); return;
    case ek_Open: Open(); return;
    default: break;
    }
    const int stepsBefore = UndoSteps();
    // A command runs inside the window's exception boundary: a refused command shows its
    // message and leaves what it did.
    ExceptionBoundary::Guarded([&] {
        if (pKind == ek_SupergroupMembers)
            SupergroupEdit();
        else if (pKind == ek_PulseStep)
            PulseStep();
        else if (pKind == ek_GroupStyle)
            GroupStyle();
        else if (pKind == ek_UnlockSystemDevices)
            // The Configuration page's check box "Unlock System Devices (this session only)".
            SetExpertModes(quint16(ExpertModes() ^ em_Unlock_System_Devices));
        else if (pKind <= ek_ListSelect)
            ListEdit(pKind);
        else if (pKind <= ek_NodeAddress)
            NodeEdit(pKind);
        else if (pKind <= ek_ChannelObject)
            DeviceEdit(pKind);
        else
            TreeEdit(pKind);
    });
    // The typed edit ends with the command (Enter, or the focus moving on).
    EndTyping();
    Record(cEditNames[pKind]);
    // What the user did once, one Undo takes back.
    if (const int made = UndoSteps() - stepsBefore; made > 1)
        Fail("a command is one undo step", QStringLiteral("the command made %1 undo steps").arg(made));
}

// The list's grid as the window's sheet shows it (GlobalArrayEditor.cpp): a name typed into
// the blank last row adds an object, into an object's row renames it; an ID typed; a panel
// cell clicked; a title clicked (the name and ID titles sort, the panel titles and the
// corner put every object on or off those panels); a row clicked and "Delete Selected".
void tEditRun::ListEdit(tEditKind pKind)
{
    tBrelmGlobalArray *list = PickList();
    TKovGeneralGrid *grid = list ? list->Editor() : nullptr;
    if (!grid)
        return;
    const int row = 1 + fInput.Pick(list->Count());
    fDid = list->SelectFromListCaption() + QStringLiteral(" row %1").arg(row);
    // A text typed into a cell: the grid reports the cell's text at every key.
    const auto type = [&](int pCol, int pRow, const QString &pText) {
        for (qsizetype typed = pText.isEmpty() ? 0 : 1; typed <= pText.size(); ++typed)
            list->EditorCellEditChange(grid, pCol, pRow, pText.left(typed));
    };
    switch (pKind) {
    case ek_ListAdd: type(cNameCol, list->Count() + 1, PickName(list)); break;
    case ek_ListRename:
        if (list->Count() > 0)
            type(cNameCol, row, PickName(list));
        break;
    case ek_ListID: {
        // The ID column's spin edit keeps to the list's legal IDs as the user sees them.
        static const int cIDs[] = {0, 1, 2, 3, 4, 5, 8, 12, 21, 64, 250, 255, 256, 640, 9999, 10000};
        const int shift = list->ZeroBased() ? 1 : 0;
        const int id = std::clamp(cIDs[fInput.Pick(int(std::size(cIDs)))], list->MinLegalAddress() + shift,
                                  list->UpperLegalAddress() + shift);
        if (list->Count() > 0)
            type(cIDCol, row, QString::number(id));
        break;
    }
    case ek_ListPanelCell: {
        const int col = cFirstPanelCol + fInput.Pick(fSite->NodeList()->NodeCount());
        bool canSelect = true;
        if (list->Count() > 0 && col < grid->ColCount())
            list->EditorSelectCell(grid, col, row, canSelect);
        break;
    }
    case ek_ListPanelTitle: {
        // The corner or a panel's title.
        const int col = fInput.Pick(fSite->NodeList()->NodeCount() + 1);
        list->EditorTitleClick(grid, col == 0 ? 0 : cFirstPanelCol + col - 1, 0);
        break;
    }
    case ek_ListSelect: {
        // A click on the row's name: its object shows on the property page.
        bool canSelect = true;
        if (list->Count() > 0)
            list->EditorSelectCell(grid, cNameCol, row, canSelect);
        break;
    }
    case ek_ListSortByName: list->EditorTitleClick(grid, cNameCol, 0); break;
    case ek_ListSortByID: list->EditorTitleClick(grid, cIDCol, 0); break;
    case ek_ListDelete:
        if (list->Count() > 0) {
            // A plain click on the row selects it alone.
            list->SetActiveChildObject(list->GetGlobalObject(row - 1));
            list->DeleteSelected();
        }
        break;
    default: break;
    }
}

// The supergroup sheets (Supergroups.cpp): a supergroup's row clicked shows its members in
// the grids of member groups and member supergroups; a click in a grid's second column adds
// or takes away the row's object, or one of the four buttons adds or takes away them all.
void tEditRun::SupergroupEdit()
{
    tBrelmGlobalArray *list = List(fInput.Pick(2) == 0 ? sm_InputSuperGroupList : sm_SuperGroupList);
    if (!list || list->Count() == 0)
        return;
    tBrelmGlobalObject *supergroup = list->GetGlobalObject(fInput.Pick(list->Count()));
    auto *members = dynamic_cast<tSupergroupMembers *>(supergroup);
    if (!members)
        return;
    list->SetActiveChildObject(supergroup);
    tControls &controls = Controls();
    members->SetChildrenEditors(&controls.MemberGroups, &controls.MemberSupergroups);
    const int choice = fInput.Pick(6);
    fDid = supergroup->Name();
    try {
        switch (choice) {
        case 0:
        case 1: {
            TKovGeneralGrid *grid = choice == 0 ? &controls.MemberGroups : &controls.MemberSupergroups;
            const int row = 1 + fInput.Pick(grid->RowCount() - 1);
            fDid += QStringLiteral(" %1 row %2").arg(choice == 0 ? "groups" : "supergroups").arg(row);
            choice == 0 ? members->GroupChildrenSelectCell(1, row) : members->SupergroupChildrenSelectCell(1, row);
            break;
        }
        case 2: members->AddAllGroups(); break;
        case 3: members->ClearAllGroups(); break;
        case 4: members->AddAllSupergroups(); break;
        default: members->ClearAllSupergroups(); break;
        }
    } catch (...) {
        members->SetChildrenEditors(nullptr, nullptr);
        throw;
    }
    members->SetChildrenEditors(nullptr, nullptr);
}

namespace {

// The network grid's empty place, which takes a node away.
tNodalType *EmptyNodeType()
{
    const tNodalInfo *info = PgmCfg()->NodalInfo();
    return info->NodalType(info->EmptySpaceMap());
}

int FieldIndex(const tLoopSubDevice *pItem, const tLoopSubDeviceField *pField)
{
    for (int i = 0; i < pItem->FieldCount(); ++i)
        if (pItem->GetField(i) == pField)
            return i;
    return -1;
}

// A palette type that fits nothing: placing it clears the addresses.
bool NotFitted(const tDevice *pType)
{
    const tSubDevice *own = pType->SubDevices()->SubDeviceCount() > 0 ? pType->SubDevices()->GetSubDevice(0) : nullptr;
    return !own || own->SubDeviceTypeVal() == sdt_Not_Fitted;
}

} // namespace

// The network grid (NetworkGrid.cpp: a type placed on an address, the empty place on a node,
// Alt+drag of one address onto another, each one undo step) and the node page's address.
void tEditRun::NodeEdit(tEditKind pKind)
{
    tBrelmNodeList *nodes = fSite->NodeList();
    const int maxAddress = PgmCfg()->MaxPanelsInSystem();
    // Mostly the addresses near those the fixture uses.
    const auto pickAddress = [&] { return 1 + fInput.Pick(fInput.Pick(4) == 0 ? maxAddress : 12); };
    switch (pKind) {
    case ek_NodeAdd: {
        const int address = pickAddress();
        tNodalType *type = fInput.PickOf(Fuzz::NodeTypes());
        if (nodes->NodeWithID(address) || !type)
            return;
        fDid = QStringLiteral("address %1 type %2").arg(address).arg(type->TypeDescription());
        const tUndoGroup group(fSite->UndoRedo());
        tBrelmNode *added = nodes->CreateNode(address, type);
        fSite->OnAddNodeFull(added);
        break;
    }
    case ek_NodeDelete: {
        tBrelmNode *node = PickNode();
        if (!node || !EmptyNodeType())
            return;
        fDid = QStringLiteral("node %1").arg(node->ID());
        const tUndoGroup group(fSite->UndoRedo());
        node->SetNodalType(EmptyNodeType());
        break;
    }
    case ek_NodeSwap: {
        tBrelmNode *node = PickNode();
        const int to = pickAddress();
        if (!node || node->ID() == to)
            return;
        fDid = QStringLiteral("node %1 onto %2").arg(node->ID()).arg(to);
        const tUndoGroup group(fSite->UndoRedo());
        nodes->Swap(node->ID(), to);
        break;
    }
    case ek_NodeAddress: {
        // The Address field of the node page (tPanelID::SpinChange): an address another node
        // holds is refused; the new value is a step, and the window then puts the nodes in
        // order joined to it (TFormMain::PutNodeInPlace).
        tBrelmNode *node = PickNode();
        const int address = pickAddress();
        if (!node || node->ID() == address)
            return;
        fDid = QStringLiteral("node %1 to %2").arg(node->ID()).arg(address);
        if (nodes->NodeWithID(address))
            throw EKovError(QStringLiteral("Panel Address already in use"));
        node->NetworkFile()->PanelAddress()->Address()->SetValueAsInt(address);
        tUndoEditSteps steps;
        steps.Began(&fUndo, node);
        steps.Change(&fUndo, node, [nodes] { nodes->Sort(); });
        break;
    }
    default: break;
    }
}

// The node page's loop settings and the device page of a loop (FrameLoopDevices.cpp): a
// palette type placed on a range of addresses (the selection set first), a device dragged
// onto another address, and a zone or group chosen for a channel.
void tEditRun::DeviceEdit(tEditKind pKind)
{
    tBrelmNode *node = PickNode();
    if (!node)
        return;
    tBrelmPanelGeneralProperties *settings = node->GeneralProperties();
    switch (pKind) {
    case ek_LoopsFitted:
        settings->LoopsFitted()->LoopsFitted()->SetValueAsInt(fInput.Pick(settings->LoopsFitted()->LoopsFitted()->MaxVal() + 1));
        return;
    case ek_LoopProtocol: {
        tKovMappedEnum *protocol = settings->LoopProtocol()->LoopProtocol();
        const int items = protocol->Map() ? protocol->Map()->Count() : 0;
        if (items > 0)
            protocol->SetValueAsInt(protocol->MapItemToValue(fInput.Pick(items)));
        return;
    }
    default: break;
    }
    tLoop *loop = PickLoop(node);
    tLoopDevices *devices = loop ? loop->LoopDevices() : nullptr;
    if (!devices)
        return;
    fDid = QStringLiteral("node %1 loop %2").arg(node->ID()).arg(loop->LoopAddress());
    const int cells = devices->CellCount();
    if (cells < 1)
        return;
    switch (pKind) {
    case ek_DevicePlace:
    case ek_DeviceClear: {
        std::vector<tDeviceButton> buttons;
        loop->FillDeviceButtons(nullptr, buttons);
        std::vector<tDevice *> types;
        for (const tDeviceButton &button : buttons)
            if ((pKind == ek_DeviceClear) == NotFitted(button.Device))
                types.push_back(button.Device);
        tDevice *type = fInput.PickOf(types);
        const int first = 1 + fInput.Pick(cells);
        const int last = fInput.Pick(2) == 0 ? first : 1 + fInput.Pick(cells);
        if (!type)
            return;
        fDid += QStringLiteral(" addresses %1-%2 type %3").arg(first).arg(last).arg(type->TypeName());
        // The press on the first address clears the selection, the release on the last
        // selects the range and places the type there: one undo step (TDeviceGrid::EndRange).
        tUndoEditSteps click;
        if (devices->Selection().Count() > 0)
            click.Change(&fUndo, devices, [devices] { devices->SetSelection(tRVXList()); });
        click.Change(&fUndo, devices, [&] {
            const tUndoGroup group(&fUndo);
            if (const tRVXList range(tRVXRange(first, last)); devices->Selection() != range)
                devices->SetSelection(range);
            // The replacement question (TDeviceGrid::PlacePaletteDevice): an address where
            // nothing is fitted takes the type without asking, the same picture is no
            // replacement.
            devices->PlaceDeviceType(first, last, type, [type](tLoopDevice *pTarget) {
                if (!pTarget->Device() || !pTarget->Fitted())
                    return true;
                return pTarget->Device() != type && Answer(4) != 0;
            });
        });
        return;
    }
    case ek_DeviceSwap: {
        const int from = 1 + fInput.Pick(cells);
        const int to = 1 + fInput.Pick(cells);
        // The window drops only on a cell that shows a picture, which every address does
        // there (an empty one too); this process loads no pictures.
        const bool onto = from != to;
        fDid += QStringLiteral(" address %1 onto %2").arg(from).arg(to);
        // The exchange and the new selection are one step; a refused exchange (a locked
        // device) selects where the drag began (TDeviceGrid::EndDrag).
        const tUndoGroup step(&fUndo);
        try {
            if (onto)
                devices->SwapDevices(from - 1, to - 1);
        } catch (...) {
            devices->SetSelection(tRVXList(from));
            throw;
        }
        devices->SetSelection(tRVXList(onto ? to : from));
        return;
    }
    case ek_ChannelObject: {
        // A reference field of one item: its button opens the selection of the node's zones
        // or groups (TFrameLoopDevices::ReferenceEdited).
        tLoopDevice *device = devices->LoopDevice(fInput.Pick(devices->DeviceCount()));
        if (!device || !device->Fitted())
            return;
        tLoopSubDevice *item = device->GetSubDevice(fInput.Pick(device->SubDeviceCount() + 1));
        std::vector<tLoopSubDeviceField *> fields;
        for (int i = 0; item && i < item->FieldCount(); ++i)
            if (tLoopSubDeviceField *field = item->GetField(i))
                switch (field->EditorStyle()) {
                case es_Zone:
                case es_IO_Group:
                case es_Isolation_Group:
                case es_Fault_Group: fields.push_back(field); break;
                default: break;
                }
        tLoopSubDeviceField *field = fInput.PickOf(fields);
        if (!field)
            return;
        const std::optional<tReferredList> list = ReferredList(*field, item->IOType());
        if (!list)
            return;
        const tLoopFieldPointerTypeEnum kind = list->Kind;
        const tReferredObject shown = ReferredObject(*field, item->IOType());
        tLoopFieldPointerTypeEnum page = kind;
        tKovBaseProperty *chosen = fSite->SelectFromList(QString::fromLatin1(list->Caption), false, shown.Object,
                                                         {kind}, page, devices->OwnerNode());
        if (FormSelectGlobalObject().LastAnswer() == TFormSelectGlobalObject::saCancel || shown.Is(chosen))
            return;
        const auto *object = dynamic_cast<const tBrelmGlobalObject *>(chosen);
        fDid += QStringLiteral(" address %1 item %2 field %3: %4")
                    .arg(device->LoopAddress())
                    .arg(item->Position())
                    .arg(FieldIndex(item, field))
                    .arg(object ? object->Name() : QStringLiteral("none"));
        const tUndoGroup group(fSite->UndoRedo());
        Refer(*field, kind, chosen);
        return;
    }
    default: break;
    }
}

void tEditRun::Choose(tCETreeProperty *pNode)
{
    QTreeWidget &view = Controls().Tree.View();
    if (pNode->Kind() == ck_Top) {
        view.setCurrentItem(nullptr);
        return;
    }
    if (!pNode->TreeNode1())
        Fail("the view shows the tree", QStringLiteral("no entry shows %1").arg(pNode->PlaceText()));
    view.setCurrentItem(pNode->TreeNode1());
}

TKovVariableEditor *tEditRun::TreeRow(tCETreeProperty *pNode, int pRow)
{
    // The node chosen in the tree view: the page's buttons and rows are its own.
    Choose(pNode);
    TKovVariableEditorList &rows = Controls().Tree.Rows();
    return pRow < rows.Count() ? rows.GetEditor(pRow) : nullptr;
}

// The cause-and-effect page (CETree.cpp, CETreeNodes.cpp): a node selected in the view, then
// one of its speed buttons or the row of its page that chooses its object, mode, sequence,
// state or panels.
void tEditRun::TreeEdit(tEditKind pKind)
{
    tCETreeProperty *node = PickTreeNode();
    if (!node)
        return;
    fDid = node->PlaceText();
    const auto click = [&](tCETreeButtonSlot pSlot) {
        TreeRow(node, 0);
        node->CheckButtonsStatus();
        tCETreeButtonProperty *button = node->ButtonBinding(pSlot);
        if (button && button->Visible() && button->Enabled())
            button->Click();
    };
    switch (pKind) {
    case ek_TreeAdd: {
        static const tCETreeButtonSlot cAdds[] = {bs_AddChild1,      bs_AddChild2,     bs_AddChild3,
                                                  bs_Sibling1Before, bs_Sibling1After, bs_Sibling2Before,
                                                  bs_Sibling2After};
        click(cAdds[fInput.Pick(int(std::size(cAdds)))]);
        return;
    }
    case ek_TreeSelect: Choose(node); return;
    case ek_TreeDelete: click(bs_Delete); return;
    case ek_TreeCopy: click(bs_Copy); return;
    case ek_TreeCut: click(bs_Cut); return;
    case ek_TreePaste: click(bs_Paste); return;
    default: break;
    }
    // The node's own row, after its "Name:" row.
    const tCETreeKind wanted = pKind == ek_TreeMode       ? ck_ModeSet
                               : pKind == ek_TreeSequence ? ck_Action
                               : pKind == ek_TreeState    ? ck_State
                               : pKind == ek_TreePanels   ? ck_Block
                                                          : ck_None;
    if (pKind == ek_TreeObject ? node->Kind() != ck_Input && node->Kind() != ck_Output : node->Kind() != wanted)
        return;
    TKovVariableEditor *row = TreeRow(node, 1);
    if (!row || !row->OnChange())
        return;
    switch (pKind) {
    case ek_TreeState: {
        QComboBox *combo = row->EditorAsComboBox();
        if (!combo || combo->count() == 0)
            return;
        row->SetText(combo->itemText(fInput.Pick(combo->count())));
        break;
    }
    case ek_TreePanels: {
        // A range of the site's addresses, or none (every panel).
        QStringList addresses;
        const int mask = fInput.Byte();
        for (int n = 0; n < fSite->NodeList()->NodeCount() && n < 8; ++n)
            if (mask & (1 << n))
                addresses.append(QString::number(fSite->NodeList()->GetNode(n)->ID()));
        row->SetText(addresses.join(QLatin1Char(',')));
        break;
    }
    default: break;
    }
    row->OnChange()(row);
}

// A click on the picture of a step of the chosen pulse pattern (PulsePatterns.cpp).
void tEditRun::PulseStep()
{
    const std::vector<TKovVariableEditor *> rows = StepRows();
    const int step = fInput.Pick(int(rows.size()));
    TKovImage *picture = rows.empty() ? nullptr : rows[size_t(step)]->EditorAsImage();
    const tPulsePattern *pattern = fSite->PulsePatterns()->ActivePattern();
    if (!picture || !picture->OnClick() || !pattern)
        return;
    fDid = QStringLiteral("%1 step %2").arg(pattern->Name()).arg(step + 1);
    picture->OnClick()(picture);
}

// Tools > Import of a file that holds sets a node was sent (TFormMain::ImportLines): every set
// of the node, or one of them. An import cannot be undone: the history is emptied.
void tEditRun::Import()
{
    tBrelmNode *node = PickNode();
    if (!node)
        return;
    const int choice = fInput.Pick(int(NodeSendOrder().size()) + 4);
    QList<tBrelmRecord> records = NodeSendOrder();
    if (choice < NodeSendOrder().size())
        records = {NodeSendOrder()[choice]};
    QList<tSentSet> sets;
    FixClock(fSite.get());
    AppendNodeSets(fSite.get(), node, records, sets);
    fDid = QStringLiteral("node %1, %2 sets").arg(node->ID()).arg(sets.size());
    ReadSets(SetLines(sets));
}

// Tools > Import of files that a node of the fixture site was sent (as Send All Data writes
// them), read into the site as it is now, a new one or another: every set of the node, or one
// of them, so that a sequence reads a node's files one at a time in any order.
void tEditRun::ImportSent()
{
    // Every node's sets, written once from the fixture.
    static const std::vector<QList<tSentSet>> sent = [] {
        std::vector<QList<tSentSet>> nodes;
        tUndoRedo undo;
        tKovPtr<tBrelmFile> fixture = NewBrelmFile(&undo);
        undo.Attach(fixture.get());
        const QString file = Controls().Folder.filePath(QStringLiteral("Sent.brelm"));
        if (!TextFile::WriteLines(file, Fuzz::FixtureSiteLines()) || !fixture->Load(file))
            Fail("opening the fixture", QString());
        FixClock(fixture.get());
        for (int n = 0; n < fixture->NodeList()->NodeCount(); ++n) {
            QList<tSentSet> sets;
            AppendNodeSets(fixture.get(), fixture->NodeList()->GetNode(n), NodeSendOrder(), sets);
            nodes.push_back(sets);
        }
        return nodes;
    }();
    if (sent.empty())
        return;
    const QList<tSentSet> &sets = sent[size_t(fInput.Pick(int(sent.size())))];
    const int choice = fInput.Pick(int(sets.size()) + 4);
    const QList<tSentSet> read = choice < sets.size() ? QList<tSentSet>{sets[choice]} : sets;
    fDid = QStringLiteral("%1 sets, the first %2").arg(read.size()).arg(read.isEmpty() ? QString() : read.first().lines.value(0));
    ReadSets(SetLines(read));
}

// The lines read as the window reads a record file (TFormMain::ImportLines). An import cannot
// be undone: the history is emptied.
void tEditRun::ReadSets(const QStringList &pLines)
{
    tErrorList errors;
    fSite->ImportRecordSets(pLines, &errors, nullptr);
    fSite->RefreshEditors();
    StartHistory();
}

// File > New (TFormMain::NewClick), the question whether to save the changes answered "No":
// every list, sheet and page stays bound. The history starts again.
void tEditRun::New()
{
    fDid = QStringLiteral("new site");
    fSite->SetIsDirty(false);
    if (!fSite->New())
        Fail("a new site", QString());
    fSite->RefreshEditors();
    StartHistory();
}

// An input group's Style picked on the Input Groups sheet (InputGroupEditors.cpp), while an
// entry of the tree is chosen: often a state, whose rows follow its group's trigger mode.
void tEditRun::GroupStyle()
{
    tBrelmGlobalArray *groups = List(sm_InputGroups);
    if (!groups || groups->Count() == 0)
        return;
    std::vector<tCETreeProperty *> states;
    for (tCETreeProperty *node : TreeNodes())
        if (node->Kind() == ck_State)
            states.push_back(node);
    if (fInput.Pick(2) == 0)
        if (tCETreeProperty *state = fInput.PickOf(states))
            Choose(state);
    auto *group = dynamic_cast<tBaseInputGroup *>(groups->GetGlobalObject(fInput.Pick(groups->Count())));
    const auto style = tInputGroupStyle(fInput.Pick(3));
    if (!group || style == group->IGStyle())
        return;
    fDid = QStringLiteral("%1 style %2").arg(group->Name()).arg(int(style));
    group->SetIGStyle(style);
}

// File > Open of the site as it was last saved (TFormMain::AfterFileLoad), with every list,
// sheet and page bound as the window has them. The history starts again.
void tEditRun::Open()
{
    const QString file = Controls().Folder.filePath(QStringLiteral("Opened.brelm"));
    QString error;
    if (!TextFile::WriteLines(file, fSaved, &error))
        Fail("saving", error);
    fDid = QStringLiteral("%1 lines").arg(fSaved.size());
    if (!fSite->Load(file))
        Fail("opening the saved site", QString());
    fSite->RebuildEditors();
    StartHistory();
}

} // namespace

BRELM_FUZZ_TARGET(EditSequence)
{
    Fuzz::EnsureApplication();
    static const bool quiet = [] {
        // A refused command's message box says nothing the checks need.
        // An internal error is a fault wherever it shows.
        ExceptionBoundary::SetMessageSink([](const QString &pMessage) {
            if (pMessage.contains(QLatin1String("Internal"), Qt::CaseInsensitive))
                Fail("a command", pMessage);
            if (Tracing())
                std::fprintf(stderr, "refused: %s\n", qPrintable(pMessage));
        });
        return true;
    }();
    (void)quiet;
    tEditRun run(pData, pSize);
    run.Run();
    return 0;
}
