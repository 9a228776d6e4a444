/*
 * Compiles the cause-and-effect tree for one panel into text lines that join an input and its
 * state to outputs and the sequences they start. ExportCausesFile checks the tree and then walks
 * it: the nodes set cursor values on a shared tCELines, pass the walk to their children inside a
 * scope, and the scope's end puts the value back to -1. A line or an entry is made as soon as the
 * cursor values it needs are set. During a run of exports the check is shared, and finished walks
 * serve again for panels that would give the same result.
 */
#include "Causes/CompiledCauses.h"

#include "Causes/CETree.h"

#include "Frames/BrelmErrorObjects.h"
#include "Causes/Groups.h"
#include "Causes/Supergroups.h"
#include "Lib/Property/ErrorList.h"
#include "Platform/KovError.h"
#include "Site/BrelmFile.h"
#include "Site/BrelmNode.h"

#include <algorithm>
#include <unordered_set>

// ---------------------------------------------------------------------------------
// Entries and lines

void tOPSequence::Record(int pMode, int pSequence)
{
    // Modes 0 to 3 have a slot each. A negative mode means that no mode is set, so the sequence
    // becomes the default for the slots left empty. A mode of 4 or more matches neither branch and
    // leaves the entry as it was.
    if (pMode >= 0 && pMode < int(ModalSequence.size()))
        ModalSequence[size_t(pMode)] = pSequence;
    else if (pMode < 0)
        DefaultSeq = pSequence;
}

QString tOPSequence::Text() const
{
    QString text = QLatin1Char(',') + QString::number(OPGroup);
    for (int sequence : ModalSequence) {
        // An empty slot falls back to the default, and the dash appears when both are unset.
        // Sequence 7 for output 12, recorded in mode 1 alone, gives ",12,-,7,-,-"; recorded
        // without a mode it gives ",12,7,7,7,7".
        const int shown = sequence >= 0 ? sequence : DefaultSeq;
        text += shown >= 0 ? QLatin1Char(',') + QString::number(shown) : QStringLiteral(",-");
    }
    return text;
}

// Moves the line's cursor and records the sequence once a sequence and an output are both set. An
// entry is found by that pair and not by the mode: one sequence started in modes 0 and 2 fills two
// slots of one entry, while two sequences for the same output make two entries.
void tOPSequences::Update(int pModeSeq, int pMode, int pOPGroup)
{
    if (pModeSeq == fCurrModeSeq && pMode == fCurrMode && pOPGroup == fOPGroup)
        return;
    fCurrModeSeq = pModeSeq;
    fCurrMode = pMode;
    fOPGroup = pOPGroup;
    // The mode is left out of this test because a change of mode alone only fills another slot of
    // the same entry.
    if (fCurrSeq && (fCurrSeq->Sequence != fCurrModeSeq || fCurrSeq->OPGroup != fOPGroup))
        fCurrSeq = nullptr;
    if (fCurrModeSeq < 0 || fOPGroup < 0)
        return;
    if (!fCurrSeq) {
        for (const auto &entry : fItems)
            if (entry->Sequence == fCurrModeSeq && entry->OPGroup == fOPGroup) {
                fCurrSeq = entry.get();
                break;
            }
        if (!fCurrSeq) {
            // The entries are held by unique_ptr so that fCurrSeq keeps pointing to the same
            // object when the vector grows.
            fItems.push_back(std::make_unique<tOPSequence>());
            fCurrSeq = fItems.back().get();
            fCurrSeq->Sequence = fCurrModeSeq;
            fCurrSeq->OPGroup = fOPGroup;
        }
    }
    fCurrSeq->Record(fCurrMode, fCurrModeSeq);
}

QString tOPSequences::Text() const
{
    QString text;
    for (const auto &entry : fItems)
        text += entry->Text();
    return text;
}

QString tCELine::Text() const
{
    return QStringLiteral("30,") + QString::number(IPGroup) + QLatin1Char(',') + QString::number(IPGroupState) +
           OPSequences.Text();
}

void tCELines::SetCurrInputGroup(int p)
{
    if (fCurrInputGroup == p)
        return;
    fCurrInputGroup = p;
    AddNewLine();
}

void tCELines::SetIPGroupState(int p)
{
    if (fIPGroupState == p)
        return;
    fIPGroupState = p;
    AddNewLine();
}

void tCELines::SetOPGroup(int p)
{
    if (fOPGroup == p)
        return;
    fOPGroup = p;
    AddNewLine();
}

void tCELines::SetCurrModeSeq(int p)
{
    if (fCurrModeSeq == p)
        return;
    fCurrModeSeq = p;
    AddNewLine();
}

void tCELines::SetCurrMode(int p)
{
    // The mode is no part of the key of a line or of an entry, so no line is looked for; the
    // current line just gets the new cursor.
    fCurrMode = p;
    HandCursor();
}

void tCELines::HandCursor()
{
    if (fCurrentCELine)
        fCurrentCELine->OPSequences.Update(fCurrModeSeq, fCurrMode, fOPGroup);
}

void tCELines::AddNewLine()
{
    // The line is let go before the test for unset values. Once a scope has put the input or the
    // state back to -1, later cursor changes must not reach the old line.
    if (fCurrentCELine &&
        (fCurrentCELine->IPGroup != fCurrInputGroup || fCurrentCELine->IPGroupState != fIPGroupState))
        fCurrentCELine = nullptr;
    if (fCurrInputGroup < 0 || fIPGroupState < 0)
        return;
    if (!fCurrentCELine) {
        // An input met again in another branch adds to the line it has: input 5 in state 2 under
        // two branches gives one line starting "30,5,2".
        for (const auto &line : fLines)
            if (line->IPGroup == fCurrInputGroup && line->IPGroupState == fIPGroupState) {
                fCurrentCELine = line.get();
                break;
            }
        if (!fCurrentCELine) {
            fLines.push_back(std::make_unique<tCELine>());
            fCurrentCELine = fLines.back().get();
            fCurrentCELine->IPGroup = fCurrInputGroup;
            fCurrentCELine->IPGroupState = fIPGroupState;
        }
    }
    // A line just found or made has not seen values set while another line, or none, was current.
    // Handing over the whole cursor lets a sequence or output set higher in the tree than the
    // input still count.
    HandCursor();
}

void tCELines::AddCELines(QStringList &pStrings) const
{
    for (const auto &line : fLines)
        pStrings.append(line->Text());
}

bool tCELines::ValidOnPanel(const tBrelmGlobalObject *pObject, const tBrelmNode *pPanel)
{
    // The walk has to ask about input objects here and not on the object itself. An answer that
    // was not noted would be missing from the comparison in tCausesWalks::Matching, and a panel
    // could then get the lines of a different one.
    const bool valid = pObject->ValidOnPanel(pPanel);
    if (fAnswers)
        fAnswers->emplace_back(pObject, valid);
    return valid;
}

// ---------------------------------------------------------------------------------
// The walk of the tree

void tCETreeProperty::ExportLines(const tBrelmNode *pPanel, tCELines &pLines, tErrorList *pErrors)
{
    // A node type without its own ExportLines sets no cursor value and passes the walk straight on
    // to its children.
    ExportChildrenLines(pPanel, pLines, pErrors);
}

void tCETreeProperty::ExportChildrenLines(const tBrelmNode *pPanel, tCELines &pLines, tErrorList *pErrors)
{
    ForEachTreeChild([&](tCETreeProperty *pChild) { pChild->ExportLines(pPanel, pLines, pErrors); });
}

namespace {

// An input group acts when it is valid on the panel; an input supergroup lets each member
// act, groups first, then member supergroups (each supergroup once).
void ExportInputObject(tCETreeProperty *pNode, const tBrelmGlobalObject *pObject, const tBrelmNode *pPanel,
                       tCELines &pLines, tErrorList *pErrors, std::unordered_set<const void *> &pVisited)
{
    // The set is shared by the whole descent from one tree node: a group reached through two
    // supergroups acts once, and supergroups that contain each other do not recurse without end. A
    // null object also ends here, so its node's children are not walked.
    if (!pObject || !pVisited.insert(pObject).second)
        return;
    if (const auto *super = dynamic_cast<const tInputSuperGroup *>(pObject)) {
        for (int i = 0; i < super->GroupChildren()->Count(); ++i)
            ExportInputObject(pNode, super->GroupChildren()->GetGroup<tBrelmGlobalObject>(i), pPanel, pLines,
                              pErrors, pVisited);
        for (int i = 0; i < super->SupergroupChildren()->Count(); ++i)
            ExportInputObject(pNode, super->SupergroupChildren()->GetGroup<tBrelmGlobalObject>(i), pPanel, pLines,
                              pErrors, pVisited);
        return;
    }
    if (!pLines.ValidOnPanel(pObject, pPanel))
        return;
    const auto *group = dynamic_cast<const tBaseInputGroup *>(pObject);
    const int outerStyle = pLines.InputStyle();
    // The style must be set before the children are walked, since a state node below reads it to
    // choose its number. An object that is no tBaseInputGroup gives -1, and the state then uses
    // its own State().
    pLines.SetInputStyle(group ? int(group->IGStyle()) : -1);
    {
        const tCECursorScope input(pLines, &tCELines::SetCurrInputGroup,
                                   pObject->IDValue() + pObject->ClassIDOffset());
        pNode->ExportChildrenLines(pPanel, pLines, pErrors);
    }
    pLines.SetInputStyle(outerStyle);
}

} // namespace

void tCETreeInputGroup::ExportLines(const tBrelmNode *pPanel, tCELines &pLines, tErrorList *pErrors)
{
    // The set is new for each tree node, so a group named by two nodes acts under both, each time
    // with that node's children.
    std::unordered_set<const void *> visited;
    ExportInputObject(this, CurrentObject(), pPanel, pLines, pErrors, visited);
}

void tCEInputGroupState::ExportLines(const tBrelmNode *pPanel, tCELines &pLines, tErrorList *pErrors)
{
    // Each group of a supergroup takes the number of its own trigger mode.
    const int number = pLines.InputStyle() >= 0 ? StateOfStyle(pLines.InputStyle())->ValueAsInt() : State();
    const tCECursorScope state(pLines, &tCELines::SetIPGroupState, number);
    ExportChildrenLines(pPanel, pLines, pErrors);
}

void tCETreeModeSet::ExportLines(const tBrelmNode *pPanel, tCELines &pLines, tErrorList *pErrors)
{
    const tBrelmGlobalObject *mode = fModePointer->GlobalObject();
    // The whole branch is dropped. Walking the children without a mode would store their sequences
    // as the default for every mode.
    if (!mode || !ActsOnPanel(mode))
        return; // the check reports it
    const tCECursorScope scope(pLines, &tCELines::SetCurrMode, mode->IDValue());
    ExportChildrenLines(pPanel, pLines, pErrors);
}

void tCETreeAction::ExportLines(const tBrelmNode *pPanel, tCELines &pLines, tErrorList *pErrors)
{
    const tBrelmGlobalObject *sequence = fSeq->GlobalObject();
    if (!sequence) {
        AddTreeError(pErrors, QStringLiteral("Sequence not defined"));
        return;
    }
    const tCECursorScope scope(pLines, &tCELines::SetCurrModeSeq, sequence->IDValue());
    ExportChildrenLines(pPanel, pLines, pErrors);
}

void tCETreeOutputObject::ExportLines(const tBrelmNode *pPanel, tCELines &pLines, tErrorList *pErrors)
{
    if (!CurrentObject()) {
        // For lf_None and lf_Seq the message names no type. For the other kinds the identifier is
        // shown without its first three characters, the "lf_" prefix.
        const tLoopFieldPointerTypeEnum kind = PointerType();
        const QString text =
            kind == lf_None || kind == lf_Seq
                ? Translate(QStringLiteral("Unspecified Output Object. Check C&E tree and retry."))
                : Translate(QStringLiteral("Unspecified Output Object of type ")) +
                      KovEnumTable<tLoopFieldPointerTypeEnum>().Identifier(kind).mid(3) +
                      Translate(QStringLiteral(". Check C&E tree and retry."));
        // Without a list to hold the message the walk stops here by throwing; with one, only this
        // branch is left out and the walk goes on.
        if (!pErrors)
            throw EKovError(text);
        pErrors->Add(es_Error, 0, 0, text, ErrorPayload());
        return;
    }
    const tCECursorScope scope(pLines, &tCELines::SetOPGroup, OutputNumber());
    ExportChildrenLines(pPanel, pLines, pErrors);
}

namespace {

// The tree's check, the same for every node's set: a run of sets checks the tree once and
// gives each set the entries it found.
struct tTreeCheck : tBrelmFile::tRunEntry {
    bool Made = false;
    tErrorList Entries;
};

// The walks of the tree made in a run of sets. A walk asks only whether input objects are
// valid on the panel, so a panel that gives each of a walk's answers again gets that walk's
// lines and entries. The last few walks are kept (nodes mostly have the same objects).
struct tCausesWalks : tBrelmFile::tRunEntry {
    struct tWalk {
        tCELines::tAnswers Answers;
        QStringList Lines;
        tErrorList Entries;
    };
    static constexpr size_t cKept = 4;

    const tWalk *Matching(const tBrelmNode *pPanel) const
    {
        // The answers alone decide a walk's path, so equal answers mean the same questions and the
        // same result. A walk that asked nothing matches every panel, as all_of is true for an
        // empty list.
        for (const auto &walk : Walks)
            if (std::all_of(walk->Answers.cbegin(), walk->Answers.cend(), [pPanel](const auto &pAnswer) {
                    return pAnswer.first->ValidOnPanel(pPanel) == pAnswer.second;
                }))
                return walk.get();
        return nullptr;
    }
    void Keep(std::unique_ptr<tWalk> pWalk)
    {
        // The oldest walk goes first, however often it was matched: with walks 1 to 4 kept, a
        // fifth pushes out walk 1. A pointer got from Matching must not be used after that.
        if (Walks.size() == cKept)
            Walks.erase(Walks.begin());
        Walks.push_back(std::move(pWalk));
    }

    std::vector<std::unique_ptr<tWalk>> Walks;
};

void AddEntries(const tErrorList &pFrom, tErrorList *pTo)
{
    // A null target ends the loop at once. The entries are copied because the source list is kept
    // to serve further nodes.
    for (int i = 0; pTo && i < pFrom.Count(); ++i)
        pTo->AddCopy(*pFrom.GetError(i));
}

} // namespace

void tCETreeEmptyView::ExportCausesFile(const tBrelmNode *pPanel, QStringList &pLines, tErrorList *pErrors)
{
    const tBrelmFile *site = BrelmFile();
    // A site without any block has no causes to compile: its panels get an empty record.
    if (TreeChildCount() > 0) {
        // The entries of the check go to the caller before those of the walk. When there is no run
        // entry, the tree is checked afresh straight into pErrors.
        if (tTreeCheck *check = site ? site->RunEntry<tTreeCheck>(this) : nullptr) {
            if (!check->Made)
                CheckValid(&check->Entries, 0);
            check->Made = true;
            AddEntries(check->Entries, pErrors);
        } else {
            CheckValid(pErrors, 0);
        }
    }
    // Without a list of entries a branch without output throws: such a walk is not kept.
    tCausesWalks *walks = site && pErrors ? site->RunEntry<tCausesWalks>(this) : nullptr;
    if (!walks) {
        tCELines lines;
        ExportChildrenLines(pPanel, lines, pErrors);
        lines.AddCELines(pLines);
        return;
    }
    if (const tCausesWalks::tWalk *same = walks->Matching(pPanel)) {
        pLines += same->Lines;
        AddEntries(same->Entries, pErrors);
        return;
    }
    // The walk fills lists of its own, as the caller's may already hold other lines and entries
    // that must not be kept with it.
    auto walk = std::make_unique<tCausesWalks::tWalk>();
    tCELines lines;
    lines.NoteAnswers(&walk->Answers);
    try {
        ExportChildrenLines(pPanel, lines, &walk->Entries);
    } catch (...) {
        // Entries found before the exception still reach the caller, but the unfinished walk is
        // not kept and adds nothing to pLines.
        AddEntries(walk->Entries, pErrors);
        throw;
    }
    lines.AddCELines(walk->Lines);
    pLines += walk->Lines;
    AddEntries(walk->Entries, pErrors);
    walks->Keep(std::move(walk));
}
