// The tree's own clipboard: cut, copy, paste, and the special paste that stamps a branch
// out again for the following input or output objects of their lists.
#include "Causes/CETree.h"

#include "Frames/FormPasteSpecial.h"
#include "Causes/GlobalObject.h"
#include "Lib/Property/KovParse.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/KovError.h"
#include "Site/BrelmFile.h"

namespace {

// The place of the list that a kind's references point into.
tSiteMemberSlot SlotOfKind(tLoopFieldPointerTypeEnum pKind)
{
    // A kind with no case here gives sm_Count, which is none of the lists above.
    // PasteSpecialFromOurClipboard finds the longest list of the copied kinds through this table,
    // so a list left out would not count towards the length of a run.
    switch (pKind) {
    case lf_Zone: return sm_ZoneList;
    case lf_Input: return sm_InputGroups;
    case lf_InputSupergroup: return sm_InputSuperGroupList;
    case lf_Output: return sm_OutputGroups;
    case lf_OutputSuperGroup: return sm_SuperGroupList;
    case lf_Mode: return sm_ModeList;
    case lf_AccessLevel: return sm_AccessLevels;
    default: return sm_Count;
    }
}

// The kind of node that the clipboard's first line names; ck_None when none.
tCETreeKind ClipboardKind(const tCETreeClipboard *pClipboard)
{
    // The first line is the head of the copied branch and the rest is its contents, so a single
    // line holds nothing to paste.
    if (!pClipboard || pClipboard->Lines.size() < 2)
        return ck_None;
    QString name, index, value, comment;
    SplitPropertyLine(pClipboard->Lines.first().trimmed(), name, index, value, comment);
    return CETreeKindOfBlock(name);
}

} // namespace

// The current object is looked up by identity in the list the reference points into, and the
// object pOffset places on replaces it. With five objects and the reference at position 2, an
// offset of 2 gives position 4 and sets pListEnd because that is the last one; an offset of 3
// would give position 5, so the reference is emptied and both flags are set.
void MoveAlongList(tGlobalObjectPointer *pPointer, int pOffset, const tBrelmGlobalObject *pStop, bool &pListEnd,
                   bool &pEmptied)
{
    const tKovPropertyList *list = pPointer->DestinationList();
    const auto *array = list ? dynamic_cast<const tBrelmGlobalArray *>(list->Owner()) : nullptr;
    tBrelmGlobalObject *current = pPointer->GlobalObject();
    int position = -1;
    for (int i = 0; array && current && i < array->Count(); ++i)
        if (array->GetGlobalObject(i) == current)
            position = i;
    if (position < 0 || position + pOffset >= array->Count() || position + pOffset < 0) {
        // A reference that was empty or not in its list does not end the run, since other
        // references in the same branch may still have places to go.
        if (position >= 0)
            pListEnd = true;
        pPointer->SetGlobalObject(nullptr);
        pEmptied = true;
        return;
    }
    tBrelmGlobalObject *target = array->GetGlobalObject(position + pOffset);
    pPointer->SetGlobalObject(target);
    // The flag is set but never cleared here, so one reference that reaches its end or pStop
    // speaks for the whole branch, in whatever order the nodes are visited.
    if (position + pOffset == array->Count() - 1 || (pStop && target == pStop))
        pListEnd = true;
}

tCETreeClipboard *tCETreeProperty::ClipBoard() const
{
    tCETreeEmptyView *top = Top();
    return top ? &top->Clipboard() : nullptr;
}

// This form only goes on to the children. The input and output nodes override it to add their own
// kind and call it for the nodes below.
void tCETreeProperty::SetPasteSpecialParms(tCETreeClipboard &pClipboard)
{
    for (tCETreeProperty *child : TreeChildren())
        child->SetPasteSpecialParms(pClipboard);
}

// The offset counts from the object named in the clipboard, not from the copy before, because each
// paste loads the same text again.
void tCETreeProperty::AutoIncInputs(int pOffset, const tBrelmGlobalObject *pStop, bool &pListEnd)
{
    for (tCETreeProperty *child : TreeChildren())
        child->AutoIncInputs(pOffset, pStop, pListEnd);
}

void tCETreeProperty::AutoIncOutputs(int pOffset, const tBrelmGlobalObject *pStop, bool &pListEnd)
{
    for (tCETreeProperty *child : TreeChildren())
        child->AutoIncOutputs(pOffset, pStop, pListEnd);
}

void tCETreeProperty::CopyToClipboard()
{
    tCETreeClipboard *clipboard = ClipBoard();
    if (!clipboard)
        return;
    // SetPasteSpecialParms adds pages and raises flags without lowering them, so what an earlier
    // copy left has to go first.
    clipboard->Clear();
    tKovCompoundProperty::CopyToClipboard(clipboard->Lines, false, 0);
    SetPasteSpecialParms(*clipboard);
    if (tCETreeEmptyView *top = Top(); top && top->BoundNode())
        top->BoundNode()->CheckButtonsStatus();
}

void tCETreeProperty::CutToClipboard()
{
    // The text is taken from the node while it still stands in the tree, so the copy comes before
    // the deletion.
    const tUndoGroup step(UndoManager());
    CopyToClipboard();
    DeleteNode();
}

bool tCETreeProperty::CanPasteFromClipboard() const
{
    const tCETreeKind kind = ClipboardKind(ClipBoard());
    if (kind == ck_None || kind == ck_Top)
        return false;
    // Either place is enough: beside this node under its parent, or inside this node.
    // PasteFromOurClipboard chooses between the same two.
    const tCETreeProperty *parent = Parent();
    return (parent && parent->CanCreateChildOfType(kind)) || CanCreateChildOfType(kind);
}

bool tCETreeProperty::HasPasteSpecialObjects() const
{
    const tCETreeClipboard *clipboard = ClipBoard();
    return clipboard && !clipboard->Pages.isEmpty();
}

bool tCETreeProperty::CanPasteSpecialFromClipboard() const
{
    return CanPasteFromClipboard() && HasPasteSpecialObjects();
}

tCETreeProperty *tCETreeProperty::PasteFromOurClipboard(int pOffset, bool pIncInputs, bool pIncOutputs,
                                                        const tBrelmGlobalObject *pStop, bool &pListEnd,
                                                        bool pAutoSelect)
{
    const tCETreeClipboard *clipboard = ClipBoard();
    const tCETreeKind kind = ClipboardKind(clipboard);
    if (kind == ck_None)
        return nullptr;
    const tUndoGroup step(UndoManager());
    tCETreeProperty *pasted = nullptr;
    tCETreeProperty *parent = Parent();
    // Going inside wins over going beside. An output pasted on a state becomes its child, while an
    // action pasted on an action of a state cannot go inside and is put after it.
    if (CanCreateChildOfType(kind)) {
        pasted = AddNextValidChild(kind, false);
    } else if (parent && parent->CanCreateChildOfType(kind)) {
        // In a run, a copy goes behind the copy before it; if all went directly after this node,
        // copies 1, 2 and 3 would stand as 3, 2, 1. A last copy that is gone or stands under
        // another parent is passed over.
        tCETreeProperty *after = fLastPastedChild.Get();
        if (!after || after->Parent() != parent)
            after = this;
        pasted = parent->InsertNextValidChildAfter(after, kind, false);
    } else {
        throw EKovError(Translate(QStringLiteral("Cannot Paste here")));
    }
    if (!pasted)
        return nullptr;
    // The head stays as made: the new node keeps its caption and index.
    const QStringList lines = clipboard->Lines;
    int line = 1;
    pasted->ZeroTreeNodes();
    pasted->Load(lines, line, true, true, nullptr);
    // The moves below start from the objects that the references hold, so the work put off until
    // after the load is done first.
    if (tBrelmFile *site = BrelmFile())
        site->ExecuteAfterLoadActions();
    if (pIncInputs)
        pasted->AutoIncInputs(pOffset, pStop, pListEnd);
    if (pIncOutputs)
        pasted->AutoIncOutputs(pOffset, pStop, pListEnd);
    // The states of the copy stand under another input object now.
    pasted->InputObjectChanged();
    // The view shows the branch as it now is.
    tCETreeProperty *owner = pasted->Parent();
    const QList<tCETreeProperty *> siblings = owner->TreeChildren();
    const int pos = int(siblings.indexOf(pasted));
    tCETreeProperty *next = pos + 1 < siblings.size() ? siblings[pos + 1] : nullptr;
    owner->ShowChild(pasted, next ? next->TreeNode1() : nullptr, pAutoSelect);
    pasted->RefreshTreeText();
    return pasted;
}

void tCETreeProperty::PasteSpecialFromOurClipboard()
{
    tCETreeClipboard *clipboard = ClipBoard();
    tBrelmFile *site = BrelmFile();
    if (!clipboard || !site)
        return;
    TFormPasteSpecial &dialog = FormPasteSpecial();
    const QString panels = AppliesToPanels();
    dialog.SetOnSelectLimit([site, clipboard, panels](QString &pText, TObject *&pObject) {
        tLoopFieldPointerTypeEnums pages;
        for (tLoopFieldPointerTypeEnum kind : clipboard->Pages)
            pages.Add(kind);
        tLoopFieldPointerTypeEnum page = clipboard->DefaultPage;
        auto *choice = dynamic_cast<tBrelmGlobalObject *>(
            site->SelectFromList(TranslateText(QStringLiteral("Select item to stop at")), false,
                                 dynamic_cast<tKovBaseProperty *>(pObject), pages, page, panels));
        // Without a choice the object is cleared but the text stays as it was.
        pObject = choice;
        if (choice)
            pText = choice->ListName();
    });
    dialog.SetEnableInputInc(clipboard->HasInputs);
    dialog.SetEnableOutputInc(clipboard->HasOutputs);
    if (!dialog.Execute())
        return;
    const bool incInputs = dialog.AutoIncInput() && clipboard->HasInputs;
    const bool incOutputs = dialog.AutoIncOutput() && clipboard->HasOutputs;
    // No run goes on past the longest list that a moved reference walks along.
    int longest = 0;
    for (tLoopFieldPointerTypeEnum kind : clipboard->Pages)
        if (const auto *list = dynamic_cast<const tBrelmGlobalArray *>(site->Member(SlotOfKind(kind))))
            longest = std::max(longest, list->Count());
    const bool moving = incInputs || incOutputs;
    const TFormPasteSpecial::tRepeat repeat = dialog.Repeat();
    // With ten fixed times and a longest list of six, a run that moves references makes six copies
    // and one that moves none makes ten. With nothing moving, no list end or stop object can be
    // reached, so the other two ways of repeating make no copies.
    int count = repeat == TFormPasteSpecial::rpFixedTimes ? dialog.FixedTimes() : longest;
    if (moving)
        count = std::min(count, longest);
    else if (repeat != TFormPasteSpecial::rpFixedTimes)
        count = 0;
    const auto *stop = repeat == TFormPasteSpecial::rpUntilObjectFound
                           ? dynamic_cast<const tBrelmGlobalObject *>(dialog.SelectObject())
                           : nullptr;
    const tUndoGroup step(UndoManager());
    // The last copy is forgotten on the way out, also when a paste throws; otherwise a later
    // single paste on this node would go behind the run instead of next to the node.
    struct Forget {
        tCETreeProperty *node;
        ~Forget() { node->fLastPastedChild = TWeakRef<tCETreeProperty>(); }
    } forget{this};
    for (int copy = 1; copy <= count; ++copy) {
        bool listEnd = false;
        // The copy's number is its offset, so copy 3 names the objects three places on from the
        // original ones. Only the first copy asks to be selected.
        tCETreeProperty *pasted =
            PasteFromOurClipboard(copy, incInputs, incOutputs, stop, listEnd, copy == 1);
        fLastPastedChild = TWeakRef<tCETreeProperty>(pasted);
        // The copy that met the end or the stop object is kept; the run ends after it. A fixed
        // number of times takes no notice of the flag.
        if (repeat != TFormPasteSpecial::rpFixedTimes && listEnd)
            break;
    }
}
