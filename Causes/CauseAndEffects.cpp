/*
 * Owns one input group list, one output group list and one cause-and-effect tree, and passes page
 * controls, editor refreshes and site events on to them. Export wraps the tree's lines in a record
 * set for one node. Import reads such a set back, sending errors straight to the caller but
 * holding warnings. Those warnings wait for TakeUpWaitingObjects, which drops the ones settled by
 * objects that arrived later, so it has to run before ReportTreeWarnings hands out the rest. Names
 * noted through NoteNameGivenAnew during a read are likewise kept until TakeUpWaitingObjects uses
 * them.
 */
#include "Causes/CauseAndEffects.h"

#include "Frames/FrameGlobalObjectEditor.h"
#include "Causes/Groups.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/ErrorList.h"
#include "Site/BrelmFile.h"
#include "Site/BrelmNode.h"
#include "Site/BrelmNodeList.h"
#include "Site/RecordLines.h"

#include <utility>

tCauseAndEffects::tCauseAndEffects(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    Setup();
}

tCauseAndEffects::tCauseAndEffects(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    Setup();
}

void tCauseAndEffects::Setup()
{
    fOutputGroups = NewChild<tOutputGroups>(QStringLiteral("Logical Output Groups"), this);
    fInputGroups = NewChild<tInputGroups>(QStringLiteral("Logical Input Groups"), this);
    fCETree = NewChild<tCETreeEmptyView>(QStringLiteral("Cause and Effects Tree"), this);
}

TFrameGlobalObjectEditor *tCauseAndEffects::InputGroupEditorFrame() const
{
    return fInputGroupEditorFrame;
}

void tCauseAndEffects::SetInputGroupEditorFrame(TFrameGlobalObjectEditor *pFrame)
{
    // The stored pointer is a QPointer and turns null once its frame is destroyed, so passing null
    // after that counts as no change and the input groups are not told.
    if (fInputGroupEditorFrame == pFrame)
        return;
    fInputGroupEditorFrame = pFrame;
    fInputGroups->SetEditorFrame(pFrame);
}

QTreeWidget *tCauseAndEffects::TreeView1() const
{
    return fCETree->TreeView1();
}

void tCauseAndEffects::SetTreeView1(QTreeWidget *pView)
{
    fCETree->SetTreeView1(pView);
}

QPushButton *tCauseAndEffects::CEButton(tCETreeButtonSlot pSlot) const
{
    return fCETree->SpeedButton(pSlot);
}

void tCauseAndEffects::SetCEButton(tCETreeButtonSlot pSlot, QPushButton *pButton)
{
    fCETree->SetSpeedButton(pSlot, pButton);
}

TKovVariableEditorList *tCauseAndEffects::CEVariableEditor() const
{
    return fCETree->PageEditorList();
}

void tCauseAndEffects::SetCEVariableEditor(TKovVariableEditorList *pList)
{
    fCETree->SetPageEditorList(pList);
}

void tCauseAndEffects::RebuildEditors()
{
    fInputGroups->RebuildEditors();
    fOutputGroups->RebuildEditors();
    fCETree->RebuildEditors();
}

void tCauseAndEffects::RefreshEditors()
{
    // Unlike RebuildEditors, this leaves the tree out; the tree's views are redone through
    // RebuildEditors or SiteRefreshTreeView.
    fInputGroups->UpdateEditors();
    fOutputGroups->UpdateEditors();
}

void tCauseAndEffects::UnregisterNode(tBrelmNode *pNode)
{
    fInputGroups->UnregisterNode(pNode);
    fOutputGroups->UnregisterNode(pNode);
}

namespace {

// The tree's nodes whose lines cannot carry what they name: the same entries in every node's
// tree set, so a run of sets looks for them once.
struct tObjectsNotCarried : tBrelmFile::tRunEntry {
    // Tells a list that was filled and came out empty from one not filled yet; the count of
    // Entries alone could not.
    bool Made = false;
    tErrorList Entries;
};

} // namespace

void tCauseAndEffects::ExportTreeFile(const tBrelmNode *pPanel, QStringList &pStrings, bool pClearFirst,
                                      tErrorList *pErrors) const
{
    // Without the clearing, sets of several nodes can be appended one after another to the same
    // list.
    if (pClearFirst)
        pStrings.clear();
    const QString panel = QString::number(pPanel->ID());
    pStrings.append(BeginLine(br_CETree, panel));
    fCETree->ExportTreeLines(pStrings);
    pStrings.append(EndLine(br_CETree, panel));
    const tBrelmFile *site = fCETree->BrelmFile();
    // The entry is keyed by this object, and is asked for only when there is a site and a list to
    // report into.
    tObjectsNotCarried *kept = site && pErrors ? site->RunEntry<tObjectsNotCarried>(this) : nullptr;
    // With no entry to share, the tree is searched afresh for this one set.
    if (!kept) {
        fCETree->ReportObjectsNotCarried(pErrors);
        return;
    }
    if (!kept->Made)
        fCETree->ReportObjectsNotCarried(&kept->Entries);
    kept->Made = true;
    // Copies go out because the kept entries must serve the next node's set in the same run as
    // well.
    for (int i = 0; i < kept->Entries.Count(); ++i)
        pErrors->AddCopy(*kept->Entries.GetError(i));
}

void tCauseAndEffects::ImportTreeFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                                      TObject *pErrorObject)
{
    tRecordSetReader reader(pFile, pIndex, pErrors, pErrorObject, this);
    if (!reader.CheckHeader(br_CETree, QString())) {
        // A refused header leaves the tree and the warnings held from an earlier set untouched;
        // only pIndex moves on.
        SkipRecordSet(pFile, pIndex);
        return;
    }
    // The set is the node's of the opening line's address.
    bool ok = false;
    // Fields count from zero: in "150,BEGIN,12" field 2 is 12. An address that is no number leaves
    // panel null, and the set is still read.
    const int address = reader.Field(2).toInt(&ok);
    const tBrelmFile *site = fCETree->BrelmFile();
    const tBrelmNode *panel = ok && site ? site->NodeList()->NodeWithID(address) : nullptr;
    // A local list takes everything first, so that warnings can be parted from the other entries.
    // Warnings are held even when pErrors is null; the others are then dropped.
    tErrorList read;
    fCETree->ImportTreeLines(pFile, pIndex, &read, pErrorObject, panel);
    fTreeWarnings.clear();
    for (int i = 0; i < read.Count(); ++i) {
        const tError *entry = read.GetError(i);
        if (entry->Severity() == es_Warning)
            fTreeWarnings.push_back({entry->ErrorLine(), entry->ErrorPos(), entry->ErrorText(), pErrorObject});
        else if (pErrors)
            pErrors->Add(entry->Severity(), entry->ErrorLine(), entry->ErrorPos(), entry->ErrorText(), pErrorObject);
    }
    // pIndex rests on the closing line, or past the last line when there was none.
    if (pIndex >= pFile.size())
        pIndex = int(pFile.size()) - 1;
}

void tCauseAndEffects::ReportTreeWarnings(tErrorList *pErrors)
{
    // The exchange empties the member before the loop, so a second call reports nothing. A null
    // pErrors still uses the held warnings up.
    for (const tHeldEntry &entry : std::exchange(fTreeWarnings, {}))
        if (pErrors)
            pErrors->Add(es_Warning, entry.Line, entry.Position, entry.Text, entry.Object);
}

void tCauseAndEffects::TakeUpWaitingObjects(const tBroughtObjects &pBrought)
{
    QSet<int> taken;
    // A state read while its input object had no group was told by the Classic list.
    {
        // Lives only to the end of this block, so it covers the taking up and the mode changes but
        // not the storing of names after it.
        const tStatesAsRead read;
        ChangeInputModes([&] { fCETree->TakeUpWaitingObjects(pBrought, taken); });
    }
    // A set read after the tree may have named the objects its nodes show: they store the names
    // they show, as the tree's set read now would give them.
    if (!fNamesBeforeRead.isEmpty())
        fCETree->StoreNamesGivenAnew(std::exchange(fNamesBeforeRead, {}));
    // Comes after the names are stored, so that the captions are built from the final state.
    fCETree->ShowTreeTexts();
    if (!taken.isEmpty())
        std::erase_if(fTreeWarnings, [&](const tHeldEntry &pEntry) { return taken.contains(pEntry.Line); });
}

void tCauseAndEffects::NoteNameGivenAnew(const tBrelmGlobalObject *pObject)
{
    // Has to be called while pObject still carries its old name. The first call wins: for an
    // object going from A to B to C within one read, A stays recorded.
    if (!fNamesBeforeRead.contains(pObject))
        fNamesBeforeRead.insert(pObject, pObject->Name());
}

void tCauseAndEffects::SiteBuildWhereUsed(const tKovBaseProperty *pObject, QTreeWidget *pView)
{
    fCETree->BuildWhereUsedTree(pView, dynamic_cast<const tBrelmGlobalObject *>(pObject));
}

void tCauseAndEffects::SiteRefreshTreeView()
{
    fCETree->RebuildEditors();
}

// Works by comparison: it notes the mode of each input node, runs pChange, then updates the nodes
// whose mode differs. The raw node pointers are held across the call, so pChange must not delete
// or replace tree nodes.
void tCauseAndEffects::ChangeInputModes(const std::function<void()> &pChange)
{
    // The members of supergroups change, never the tree: its input nodes stay while it runs.
    std::vector<std::pair<tCETreeInputGroup *, int>> modes;
    // An explicit stack walks the tree from its root, without recursion, so a deep tree does not
    // use up the call stack.
    std::vector<tCETreeProperty *> waiting{fCETree};
    while (!waiting.empty()) {
        tCETreeProperty *node = waiting.back();
        waiting.pop_back();
        if (auto *input = dynamic_cast<tCETreeInputGroup *>(node))
            modes.emplace_back(input, input->IGStyle());
        node->ForEachTreeChild([&](tCETreeProperty *pChild) { waiting.push_back(pChild); });
    }
    pChange();
    // A node that had mode 1 and now has 2 gets UpdateIGStyle(1, 2); one still at 1 is passed
    // over. The qualified call picks the tCETreeProperty version directly, whatever
    // tCETreeInputGroup declares under that name.
    for (const auto &[input, before] : modes)
        if (const int now = input->IGStyle(); now != before)
            input->tCETreeProperty::UpdateIGStyle(before, now);
}

void tCauseAndEffects::SiteUpdateIGStyle(const tKovBaseProperty *pGroup, int pOldStyle)
{
    // A property that is not a global object, or a null one, fails the cast and changes nothing in
    // the tree.
    if (const auto *group = dynamic_cast<const tBrelmGlobalObject *>(pGroup))
        fCETree->UpdateIGStyle(group, pOldStyle);
}

TFrameErrorList *tCauseAndEffects::FamilyErrorFrame(tBrelmFile *pSite) const
{
    return pSite ? pSite->CETreeErrorFrame() : nullptr;
}
