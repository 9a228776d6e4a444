// The kinds of cause-and-effect tree node: their settings, references, first texts,
// editor rows and checks.
#include "Causes/CETree.h"

#include "Frames/BrelmErrorObjects.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Causes/GlobalObject.h"
#include "Causes/Groups.h"
#include "Causes/ModeList.h"
#include "Causes/Sequences.h"
#include "Causes/Supergroups.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/KovError.h"
#include "Site/BrelmFile.h"

#include <QComboBox>
#include <QPointer>
#include <QSet>
#include <unordered_set>

namespace {

QString Unknown()
{
    return TranslatePlaceholder(QStringLiteral("Unknown"));
}

QString SelectCaption(const tBrelmGlobalObject *pObject)
{
    return pObject ? pObject->ListName() : TranslatePlaceholder(QStringLiteral("Select"));
}

// A button row showing pObject's list name; a click runs pChoose.
void ObjectRow(TKovVariableEditor *pRow, tCETreeProperty *pNode, const tBrelmGlobalObject *pObject,
               const std::function<void(tCETreeProperty *)> &pChoose)
{
    pRow->SetText(SelectCaption(pObject));
    // The row can outlast the node it was made for. The handler holds the node weakly, and a click
    // after the node is gone does nothing.
    const TWeakRef<tCETreeProperty> self(pNode);
    pRow->SetOnChange([self, pChoose](TObject *) {
        if (tCETreeProperty *node = self.Get())
            pChoose(node);
    });
}

// A rename of pObject, which pNode names, shows at once as the node's text, in its "Name:" row
// and on the button pRow of the node's page.
// pCurrent gives the object the node names now.
void FollowName(tCETreeProperty *pNode, tBrelmGlobalObject *pObject, TKovVariableEditor *pRow,
                const std::function<const tBrelmGlobalObject *(const tCETreeProperty *)> &pCurrent)
{
    if (!pObject)
        return;
    // The page lets go of the object when it shows something else.
    if (tCETreeEmptyView *top = pNode->Top())
        top->ShowObjectRows(pObject);
    // The handler is kept by the named object, which may outlive both the node and the page, so
    // neither is held by a plain pointer.
    const TWeakRef<tCETreeProperty> self(pNode);
    const QPointer<TKovVariableEditor> row(pRow);
    pObject->SetOnNameEditorChange([self, row, pCurrent](TObject *) {
        tCETreeProperty *node = self.Get();
        if (!node)
            return;
        node->RefreshTreeText();
        // The object is asked for again instead of being captured, since the node may name another
        // one by the time the rename comes.
        if (row)
            row->SetText(SelectCaption(pCurrent(node)));
    });
}

// The button row of a node that refers to an input or output object, and the object's own
// rows after it; a rename of the object shows at once as the node's text and button.
template <class N>
void ChosenObjectRows(N *pNode, TKovVariableEditor *pRow, TKovVariableEditorList *pList, int &pIndex)
{
    // The node's own class comes in as N, which makes the casts below sound: ObjectRow and
    // FollowName hand back the very node they were given.
    tBrelmGlobalObject *object = pNode->CurrentObject();
    ObjectRow(pRow, pNode, object, [](tCETreeProperty *pChosen) { static_cast<N *>(pChosen)->ChooseObject(); });
    if (!object)
        return;
    object->AddOrUpdateExtraFields2(pList, pIndex);
    FollowName(pNode, object, pRow,
               [](const tCETreeProperty *pChosen) { return static_cast<const N *>(pChosen)->CurrentObject(); });
}

// The picture of an input group by its trigger mode (Classic without a group).
int InputGroupImage(const tBrelmGlobalObject *pGroup)
{
    // Anything that is not an input group, null included, counts as Classic and gets the plain
    // circle.
    const auto *group = dynamic_cast<const tBaseInputGroup *>(pGroup);
    switch (group ? group->IGStyle() : igs_Classic) {
    case igs_Switch: return ci_SwitchGroup;
    case igs_AND: return ci_ANDGroup;
    default: return ci_InputGroup;
    }
}

// The input-state value lists of the definition document, by trigger mode.
tKovEnumMapList *StateList(int pStyle)
{
    // Without a definition document there are no lists, and callers get null. A mode other than
    // Switch or AND gets the list of the Classic groups.
    tSkelt4PgmCfg *cfg = PgmCfg();
    if (!cfg)
        return nullptr;
    switch (pStyle) {
    case igs_Switch: return cfg->TriggerStates();
    case igs_AND: return cfg->ANDGroupStates();
    default: return cfg->InputGroupStates();
    }
}

// A state: a number (a state of another list is followed to the trigger mode's own when the
// document is read whole), or the name of an entry of its list.
using tCEStateValue = tKovOpenMappedEnum;

// The kind of object a node names: one of the kinds that node may name.
class tCETreeKindValue : public tLoopFieldPointerType {
public:
    tCETreeKindValue(const QString &pPropertyName, tKovCompoundProperty *pOwner, tLoopFieldPointerTypeEnums pKinds)
        : tLoopFieldPointerType(pPropertyName, pOwner), fKinds(pKinds)
    {
    }

    bool TakesText(const QString &pText) const override
    {
        // Text that names a kind outside fKinds is refused, so a node cannot be given a kind for
        // which it has no use.
        return fKinds.ContainsOrdinal(Table().Ordinal(pText));
    }

private:
    tLoopFieldPointerTypeEnums fKinds;
};

} // namespace

// ---------------------------------------------------------------------------------
// Block

tCETreeRoot::tCETreeRoot(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tCETreeProperty(pPropertyName, pIndex, pOwner)
{
    fPanelList = NewChild<tKovTextProperty>(QStringLiteral("Panel List"), this);
}

void tCETreeRoot::Clear()
{
    tCETreeProperty::Clear();
    const tSkelt4PgmCfg *cfg = PgmCfg();
    // A new block applies to all panels of the system: with a maximum of 8 the list reads "1-8".
    // Without a definition document 64 is taken as the maximum.
    fPanelList->SetValue(QStringLiteral("1-") + QString::number(cfg ? cfg->MaxPanelsInSystem() : 64));
}

QString tCETreeRoot::AppliesToPanels() const
{
    // A blank list means that the block sets no panels of its own, and the inherited answer
    // counts.
    if (!fPanelList->Value().trimmed().isEmpty())
        return fPanelList->Value();
    return tCETreeProperty::AppliesToPanels();
}

// A new mode set is numbered, as in "Mode(3)". The other children have no name until an object is
// chosen for them.
QString tCETreeRoot::NewChildText(tCETreeKind pKind, int pIndex) const
{
    return pKind == ck_ModeSet ? Translate(QStringLiteral("Mode(")) + QString::number(pIndex) + QLatin1Char(')')
                               : Unknown();
}

void tCETreeRoot::SetupEditors(int &pRow)
{
    TKovVariableEditor *row = EditorRow(pRow, vesMaskEdit, Translate(QStringLiteral("Relates to Panels")));
    row->SetText(fPanelList->Value());
    const TWeakRef<tCETreeRoot> self(this);
    // The handler belongs to the row, so the row is there when it runs, but the node may not be.
    // Equal text is not written back, which keeps an unchanged list from counting as an edit.
    row->SetOnChange([self, row](TObject *) {
        if (tCETreeRoot *node = self.Get(); node && node->fPanelList->Value() != row->Text())
            node->fPanelList->SetValue(row->Text());
    });
}

// ---------------------------------------------------------------------------------
// Input object

tCETreeInputGroup::tCETreeInputGroup(const QString &pPropertyName, const QString &pIndex,
                                     tKovCompoundProperty *pOwner)
    : tCETreeProperty(pPropertyName, pIndex, pOwner)
{
    // Both references exist at all times and the kind tells which one is in force. The other may
    // be left from an earlier choice and must not be read without asking the kind.
    fInputGroupPointer = NewChild<tInputGroupPointer>(QStringLiteral("Input Group Pointer"), this, SiteList(sm_InputGroups));
    fInputSuperGroupPointer = NewChild<tInputSupergroupPointer>(QStringLiteral("Input Supergroup Pointer"), this, SiteList(sm_InputSuperGroupList));
    fPointerType = NewChild<tCETreeKindValue>(QStringLiteral("Pointer Type"), this, cKinds);
    // Only the reference that the kind selects holds its target.
    const TWeakRef<tCETreeInputGroup> self(this);
    fInputGroupPointer->SetOnCheckPointerValid([self](tKovPointer *, bool &pValid) {
        pValid = self.Get() && self.Get()->PointerType() == lf_Input;
    });
    fInputSuperGroupPointer->SetOnCheckPointerValid([self](tKovPointer *, bool &pValid) {
        pValid = self.Get() && self.Get()->PointerType() == lf_InputSupergroup;
    });
}

void tCETreeInputGroup::Clear()
{
    tCETreeProperty::Clear();
    // A new node is of the input group kind but names no group yet, so it reads as unknown and
    // CheckOwnSettings reports it until one is chosen.
    fPointerType->SetPointerType(lf_Input);
}

bool tCETreeInputGroup::CanCreateChildOfType(tCETreeKind pKind) const
{
    // Mode sets do not nest: once one stands above on the way to the root, this node takes states
    // only.
    return pKind == ck_State || (pKind == ck_ModeSet && !ModeSetAbove());
}

tBrelmGlobalObject *tCETreeInputGroup::CurrentObject() const
{
    // With no kind the answer is null, whatever the two references may still hold.
    switch (PointerType()) {
    case lf_Input: return fInputGroupPointer->GlobalObject();
    case lf_InputSupergroup: return fInputSuperGroupPointer->GlobalObject();
    default: return nullptr;
    }
}

// The class of the object decides which reference and kind are used. Null only sets the kind to
// none and leaves the references alone; an object that is neither an input group nor an input
// supergroup throws before anything is changed.
void tCETreeInputGroup::SetCurrentObject(tBrelmGlobalObject *pObject)
{
    const tUndoGroup step(SiteUndoStep(this));
    if (!pObject) {
        fPointerType->SetPointerType(lf_None);
    } else if (dynamic_cast<tInputGroup *>(pObject)) {
        // The reference is filled before the kind selects it, so the kind never points to a
        // reference that still names an earlier object.
        fInputGroupPointer->SetGlobalObject(pObject);
        fPointerType->SetPointerType(lf_Input);
    } else if (dynamic_cast<tInputSuperGroup *>(pObject)) {
        fInputSuperGroupPointer->SetGlobalObject(pObject);
        fPointerType->SetPointerType(lf_InputSupergroup);
    } else {
        throw EKovError(Translate(QStringLiteral("Unexpected input object")));
    }
    RefreshTreeText();
    SetImages();
    // The states below ask this node for its trigger mode, so they are told only after kind and
    // reference are both in place.
    InputObjectChanged();
}

namespace {

// The trigger modes of the member groups of an input supergroup (of its member supergroups
// too, each once); pChanged counts with pStyle in place of its own.
void MemberStyles(const tBrelmGlobalObject *pObject, const tBrelmGlobalObject *pChanged, int pStyle,
                  QSet<int> &pStyles, std::unordered_set<const void *> &pVisited)
{
    // The visited set does two things: a group reached by two ways is counted once, and
    // supergroups that contain one another do not recurse without end.
    if (!pObject || !pVisited.insert(pObject).second)
        return;
    if (const auto *group = dynamic_cast<const tBaseInputGroup *>(pObject)) {
        // With pChanged given, the answer is what the modes would be if that one group had the
        // mode pStyle. This is how the mode in force before a change is worked out after the group
        // has already changed.
        pStyles.insert(pObject == pChanged ? pStyle : int(group->IGStyle()));
        return;
    }
    if (const auto *super = dynamic_cast<const tInputSuperGroup *>(pObject)) {
        for (int i = 0; i < super->GroupChildren()->Count(); ++i)
            MemberStyles(super->GroupChildren()->GetGroup<tBrelmGlobalObject>(i), pChanged, pStyle, pStyles,
                         pVisited);
        for (int i = 0; i < super->SupergroupChildren()->Count(); ++i)
            MemberStyles(super->SupergroupChildren()->GetGroup<tBrelmGlobalObject>(i), pChanged, pStyle, pStyles,
                         pVisited);
    }
}

} // namespace

// The set is empty when the node names nothing or a supergroup without member groups, has one
// entry when the members agree, and more when they differ.
QSet<int> tCETreeInputGroup::TriggerModes(const tBrelmGlobalObject *pChanged, int pStyle) const
{
    QSet<int> styles;
    std::unordered_set<const void *> visited;
    MemberStyles(CurrentObject(), pChanged, pStyle, styles, visited);
    return styles;
}

int tCETreeInputGroup::IGStyle() const
{
    // Null matches no member, so the 0 is not used and the groups count with their own modes.
    return IGStyleWith(nullptr, 0);
}

int tCETreeInputGroup::IGStyleWith(const tBrelmGlobalObject *pChanged, int pStyle) const
{
    const QSet<int> styles = TriggerModes(pChanged, pStyle);
    // Members that are all Switch give Switch; Switch together with AND gives Classic, and so does
    // an empty set.
    return styles.size() == 1 ? *styles.begin() : igs_Classic;
}

bool tCETreeInputGroup::TriggerModeKnown() const
{
    // An empty set counts as known, because Classic is then the plain answer. Only members that
    // differ leave the mode open.
    return TriggerModes(nullptr, 0).size() <= 1;
}

int tCETreeInputGroup::ImageIndex() const
{
    return PointerType() == lf_InputSupergroup ? ci_InputSupergroup : InputGroupImage(CurrentObject());
}

QString tCETreeInputGroup::TreeText() const
{
    const tLoopFieldPointerTypeEnum kind = PointerType();
    // Without a kind the stored text is shown, not the unknown text. Code that empties the node
    // must therefore set that text itself, as ChooseObject and AutoIncInputs do.
    if (kind != lf_Input && kind != lf_InputSupergroup)
        return tCETreeProperty::TreeText();
    const tBrelmGlobalObject *object = CurrentObject();
    return object ? object->Name() : Unknown();
}

const tBrelmGlobalObject *tCETreeInputGroup::NamedObject() const
{
    return CurrentObject();
}

// Use counts in both directions. A node naming a group also uses a supergroup that contains the
// group, and a node naming a supergroup also uses its member groups and member supergroups.
bool tCETreeInputGroup::UsesGlobalObject(const tBrelmGlobalObject *pObject) const
{
    const tBrelmGlobalObject *current = CurrentObject();
    if (!current || !pObject)
        return false;
    if (current == pObject)
        return true;
    if (const auto *super = dynamic_cast<const tInputSuperGroup *>(pObject); super && PointerType() == lf_Input)
        return super->ContainsObject(current);
    if (const auto *mine = dynamic_cast<const tInputSuperGroup *>(current))
        return mine->ContainsObject(pObject) || mine->ContainsSupergroup(pObject);
    return false;
}

// The group must already have its new mode when this is called, since IGStyle() is read as the
// mode now. If one of two Switch members becomes AND, the mode before was Switch and the mode now
// is Classic because they differ, so the states below carry their number from the Switch list to
// the Classic one.
void tCETreeInputGroup::UpdateIGStyle(const tBrelmGlobalObject *pGroup, int pOldStyle)
{
    if (PointerType() == lf_Input && CurrentObject() == pGroup) {
        tCETreeProperty::UpdateIGStyle(pOldStyle, IGStyle());
        // The picture of a single group depends on its mode. The picture of a supergroup does not,
        // so the branch below leaves it alone.
        SetImages();
    } else if (dynamic_cast<const tBaseInputGroup *>(pGroup) && PointerType() == lf_InputSupergroup &&
               UsesGlobalObject(pGroup)) {
        // The number held for the mode in force before (the members' one mode, Classic while
        // they differ) becomes the number of the mode in force now, as when the members
        // themselves change: two ways to the same members give the same state.
        tCETreeProperty::UpdateIGStyle(IGStyleWith(pGroup, pOldStyle), IGStyle());
    }
    // An output further down may show the group as well.
    tCETreeProperty::UpdateIGStyle(pGroup, pOldStyle);
}

bool tCETreeInputGroup::CheckOwnSettings(tErrorList *pErrors)
{
    if (CurrentObject())
        return true;
    // Reported here once for the input object; the states below do not repeat it.
    AddTreeError(pErrors, QStringLiteral("Unspecified Input Object. Check C&E tree and retry."));
    return false;
}

QString tCETreeInputGroup::NewChildText(tCETreeKind pKind, int pIndex) const
{
    if (pKind == ck_ModeSet)
        return Translate(QStringLiteral("Mode(")) + QString::number(pIndex) + QLatin1Char(')');
    // A state's text is its value's name, which the state knows once made.
    return QString();
}

void tCETreeInputGroup::SetupEditors(int &pRow)
{
    const QString label = Translate(QLatin1String(PointerType() == lf_InputSupergroup ? "Input Super Group"
                                                                                       : "Input Group"));
    ChosenObjectRows(this, EditorRow(pRow, vesButton, label), fEditorList, pRow);
}

void tCETreeInputGroup::ChooseObject()
{
    tBrelmFile *site = BrelmFile();
    if (!site)
        return;
    // A node without a kind opens the dialog on the input groups.
    tLoopFieldPointerTypeEnum page = PointerType() == lf_InputSupergroup ? lf_InputSupergroup : lf_Input;
    tBrelmGlobalObject *current = CurrentObject();
    auto *choice = dynamic_cast<tBrelmGlobalObject *>(site->SelectFromList(
        Translate(QStringLiteral("Select Input")), true, current, {lf_Input, lf_InputSupergroup}, page,
        AppliesToPanels()));
    // The same answer changes nothing and leaves no undo step. This also covers a node that named
    // nothing and still does.
    if (choice == current)
        return;
    const tUndoGroup step(SiteUndoStep(this));
    SetCurrentObject(choice);
    // Without an object the node falls back to its stored text, which would still be the old name.
    if (!choice)
        SetTreeText(Unknown());
    RebuildEditorRows();
}

// The kind of each input reference becomes a page on which the object to stop at can be picked,
// and the flag lets the dialog offer to move inputs.
void tCETreeInputGroup::SetPasteSpecialParms(tCETreeClipboard &pClipboard)
{
    if (PointerType() != lf_None) {
        pClipboard.AddPage(PointerType());
        pClipboard.HasInputs = true;
    }
    tCETreeProperty::SetPasteSpecialParms(pClipboard);
}

void tCETreeInputGroup::AutoIncInputs(int pOffset, const tBrelmGlobalObject *pStop, bool &pListEnd)
{
    tCETreeProperty::AutoIncInputs(pOffset, pStop, pListEnd);
    // Only the reference in force is moved. A node without a kind has none, stays as it is and has
    // no say in when the run ends.
    tGlobalObjectPointer *pointer = nullptr;
    if (PointerType() == lf_Input)
        pointer = fInputGroupPointer;
    else if (PointerType() == lf_InputSupergroup)
        pointer = fInputSuperGroupPointer;
    if (!pointer)
        return;
    bool emptied = false;
    MoveAlongList(pointer, pOffset, pStop, pListEnd, emptied);
    if (emptied) {
        // The copy refers to nothing: its text says so rather than naming the original.
        fPointerType->SetPointerType(lf_None);
        fTreeText->SetValue(Unknown());
    }
}

QString tCETreeInputGroup::ExportTreeData() const
{
    const tBrelmGlobalObject *object = CurrentObject();
    // The kind is written even when no object is named, and the number of the object follows only
    // if there is one: with an object numbered 12 the text ends in ",12".
    return QLatin1Char(',') + QString::number(int(PointerType())) +
           (object ? QLatin1Char(',') + QString::number(object->IDValue()) : QString());
}

// ---------------------------------------------------------------------------------
// Input state

tCEInputGroupState::tCEInputGroupState(const QString &pPropertyName, const QString &pIndex,
                                       tKovCompoundProperty *pOwner)
    : tCETreeProperty(pPropertyName, pIndex, pOwner)
{
    static const char *const cCaptions[] = {"State", "Switch State", "AND State"};
    // The place in fStates is the number of the trigger mode, so the captions and StateList must
    // keep the same order.
    for (int style = 0; style < 3; ++style)
        fStates[size_t(style)] = NewChild<tCEStateValue>(QLatin1String(cCaptions[style]), this, StateList(style));
}

namespace {
// The number of each mode's list in a state made afresh.
constexpr int cFreshState = 2;
} // namespace

void tCEInputGroupState::Clear()
{
    tCETreeProperty::Clear();
    // All three numbers are set, not just the one in force, so a later change to an input object
    // of another mode finds a usable state there.
    for (tKovMappedEnum *state : fStates)
        if (state)
            state->SetValueAsInt(cFreshState);
}

bool tCEInputGroupState::CanCreateChildOfType(tCETreeKind pKind) const
{
    return pKind == ck_Action || pKind == ck_Output || (pKind == ck_ModeSet && !ModeSetAbove());
}

const tCETreeInputGroup *tCEInputGroupState::InputObject() const
{
    // The walk passes over mode sets only. From a state in a mode set under an input it finds the
    // input; any other kind of node on the way ends the search with null.
    for (const tCETreeProperty *node = Parent(); node; node = node->Parent()) {
        if (const auto *input = dynamic_cast<const tCETreeInputGroup *>(node))
            return input;
        if (node->Kind() != ck_ModeSet)
            break;
    }
    return nullptr;
}

// A state with no input object above it is treated as Classic, so there is always a list to read.
int tCEInputGroupState::IGStyle() const
{
    const tCETreeInputGroup *input = InputObject();
    return input ? input->IGStyle() : igs_Classic;
}

bool tCEInputGroupState::CheckOwnSettings(tErrorList *pErrors)
{
    const tCETreeInputGroup *input = InputObject();
    // Only differing members are an error here. An input node that names nothing passes, because
    // that node reports itself.
    if (!input || input->TriggerModeKnown())
        return true;
    AddTreeError(pErrors,
                 QStringLiteral("Members of the input supergroup differ in trigger mode: the state cannot be told. "
                                "Check C&E tree and retry."));
    return false;
}

tKovMappedEnum *tCEInputGroupState::StateOfStyle(int pStyle) const
{
    // The clamp keeps an unexpected mode within the three places: 5 would give the last list and
    // -1 the first.
    return fStates[size_t(std::clamp(pStyle, 0, 2))];
}

tKovMappedEnum *tCEInputGroupState::StateProperty() const
{
    return StateOfStyle(IGStyle());
}

int tCEInputGroupState::State() const
{
    return StateProperty()->ValueAsInt();
}

// The number goes into the list of the mode in force, and the Classic number is then brought along
// where the state stands behind a mode set. The text comes last because it is made from the number
// just set.
void tCEInputGroupState::SetState(int pState)
{
    const tUndoGroup step(SiteUndoStep(this));
    StateProperty()->SetValueAsInt(pState);
    KeepClassicInStep();
    RefreshTreeText();
}

bool tCEInputGroupState::TakesOwnListBehindModeSet() const
{
    const tCETreeInputGroup *input = InputObject();
    // Three things must hold: a mode set stands between state and input, the members agree on a
    // mode, and that mode is not Classic. A state directly under its input never qualifies.
    return input && input != Parent() && input->TriggerModeKnown() && input->IGStyle() != igs_Classic;
}

void tCEInputGroupState::KeepClassicInStep()
{
    // The number is copied, not the name: with 1 in the Switch list the Classic entry becomes 1
    // too, whatever the two lists call it.
    if (TakesOwnListBehindModeSet())
        StateOfStyle(igs_Classic)->SetValueAsInt(State());
}

bool tCEInputGroupState::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                              tErrorList *pErrors)
{
    // The line is noted before the base class reads the block, since reading moves pLine on.
    // AfterLoad needs the starting line for its warning.
    const int line = pLine;
    const bool result = tCETreeProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    // The input object's references are found when the whole document is read.
    if (tKovFileProperty *file = OwnerFile(); file && LoadingFromFile()) {
        // Only a read from a file sets the line, so a branch pasted from the clipboard gives no
        // warning about its states.
        fReadLine = line;
        file->RegisterAfterLoadEntry(this);
    }
    return result;
}

// For a state read from a file this runs twice. The first call only notes that it was made and
// registers again; the second, after the other entries have had their turn, does the work.
void tCEInputGroupState::AfterLoad()
{
    // A supergroup's members are found after the tree (the lists follow it in the document):
    // the state is told once every reference of the read is found.
    if (fReadLine >= 0 && !fMembersFound) {
        fMembersFound = true;
        if (tKovFileProperty *file = OwnerFile()) {
            file->RegisterAfterLoadEntry(this);
            return;
        }
    }
    // The marks are taken back so that a later read of the same node starts from the beginning.
    fMembersFound = false;
    tCETreeProperty::AfterLoad();
    const int line = std::exchange(fReadLine, -1);
    const tKovMappedEnum *classic = StateOfStyle(igs_Classic);
    // There is nothing to tell when the node was not read from a file, when Classic is in force or
    // the state has no mode set above it, or when the two numbers already agree.
    if (line < 0 || !TakesOwnListBehindModeSet() || classic->ValueAsInt() == State())
        return;
    tKovFileProperty *file = OwnerFile();
    if (!file)
        return;
    // The warning must be made before KeepClassicInStep, which overwrites the Classic number that
    // the message shows as the state before.
    file->ErrorList()->Add(es_Warning, line, 0,
                               Translate(QStringLiteral("State behind a mode set now follows the trigger mode of its "
                                                        "input group")) +
                                   QStringLiteral(": \"") + classic->ValueToText(classic->ValueAsInt()) +
                                   QStringLiteral("\" -> \"") + TreeText() + QStringLiteral("\". ") +
                                   Translate(QStringLiteral("Check C&E tree.")),
                               ErrorPayload());
    // The document now holds the number in force; saving it ends the report.
    KeepClassicInStep();
    file->KeepChangedAfterRead(StateOfStyle(igs_Classic));
}

QString tCEInputGroupState::TreeText() const
{
    // Drawing never raises: a text that reads as no number is shown as it stands.
    const tKovMappedEnum *state = StateProperty();
    int value = 0;
    return state->ReadValue(value) ? state->ValueToText(value) : state->Value();
}

// A change of mode on the same input object carries the number across: 1 in the Classic list
// becomes 1 in the AND list, and the state then takes the name the AND list has for 1. With equal
// modes only the Classic number, the text and the rows are brought up to date.
void tCEInputGroupState::UpdateIGStyle(int pOldStyle, int pNewStyle)
{
    if (pOldStyle != pNewStyle) {
        StateOfStyle(pNewStyle)->SetValueAsInt(StateOfStyle(pOldStyle)->ValueAsInt());
        // While a tStatesAsRead is in effect, the number left behind in the old list goes back to
        // the fresh one.
        if (tStatesAsRead::Innermost())
            StateOfStyle(pOldStyle)->SetValueAsInt(cFreshState);
    }
    KeepClassicInStep();
    RefreshTreeText();
    // The State row offers the list of the mode now in force, wherever the mode changed.
    RebuildEditorRows();
}

// Nothing is carried across here, unlike in UpdateIGStyle. A state with 1 in its Classic list and
// 2 in its Switch list shows 2 once the node above names a Switch group.
void tCEInputGroupState::InputObjectChanged()
{
    // The number of the new mode's list is the one in force; behind a mode set the Classic
    // number follows it, as the document read back expects.
    KeepClassicInStep();
    RefreshTreeText();
    RebuildEditorRows();
    tCETreeProperty::InputObjectChanged();
}

QString tCEInputGroupState::NewChildText(tCETreeKind pKind, int pIndex) const
{
    switch (pKind) {
    case ck_Action:
        return Translate(QStringLiteral("Action Sequence")) + QLatin1Char(' ') + QString::number(pIndex);
    case ck_ModeSet: return Translate(QStringLiteral("Modes(")) + QString::number(pIndex) + QLatin1Char(')');
    case ck_Output: return Translate(QStringLiteral("Output Object(")) + QString::number(pIndex) + QLatin1Char(')');
    default: return QString();
    }
}

void tCEInputGroupState::SetupEditors(int &pRow)
{
    TKovVariableEditor *row = EditorRow(pRow, vesComboBox, Translate(QStringLiteral("State")) + QLatin1Char(':'));
    // The visible states of the list of the trigger mode in force.
    QStringList items;
    // Without a list the box stays empty, and the row still shows the current text.
    if (const tKovEnumMapList *map = StateProperty()->Map())
        map->BuildVisibleStrings(items, QString());
    if (QComboBox *combo = row->EditorAsComboBox()) {
        // Emptying and filling the box would otherwise count as changes by the user and could set
        // a state.
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItems(items);
    }
    // The text is set before the handler is attached, so showing the present state does not call
    // the handler below.
    row->SetText(TreeText());
    const TWeakRef<tCEInputGroupState> self(this);
    row->SetOnChange([self, row](TObject *) {
        tCEInputGroupState *node = self.Get();
        if (!node || row->Text() == node->TreeText())
            return;
        // The list is fetched again at the time of the change, because the trigger mode may have
        // changed since the row was filled.
        const tKovEnumMapList *map = node->StateProperty()->Map();
        const tKovEnumMap *entry = map ? map->MapWithText(row->Text()) : nullptr;
        int value = 0;
        // The state changes only for an entry that exists, is visible and has a readable number.
        // Text typed or left over that matches none leaves the state alone.
        if (entry && entry->EnumVisible()->ValueAsBool() && entry->Enum()->ReadValue(value))
            node->SetState(value);
    });
}

QString tCEInputGroupState::ExportTreeData() const
{
    return QLatin1Char(',') + QString::number(State());
}

// ---------------------------------------------------------------------------------
// Mode set

tCETreeModeSet::tCETreeModeSet(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tCETreeProperty(pPropertyName, pIndex, pOwner)
{
    fModePointer = NewChild<tModePointer>(QStringLiteral("Mode"), this, SiteList(sm_ModeList));
}

bool tCETreeModeSet::CanCreateChildOfType(tCETreeKind pKind) const
{
    // A mode set takes one kind of child, the first that AddChildKinds names. ck_None is ruled out
    // first, since a mode set without a fitting parent has ck_None in that place and would seem to
    // accept it.
    return pKind != ck_None && AddChildKinds()[0] == pKind;
}

std::array<tCETreeKind, 3> tCETreeModeSet::AddChildKinds() const
{
    const tCETreeProperty *parent = Parent();
    // A mode set takes the children that its parent would take at that level: inputs under a
    // block, states under an input, actions under a state. It can so be put between two levels
    // without changing what stands below.
    const tCETreeKind kind = !parent                        ? ck_None
                             : parent->Kind() == ck_Block   ? ck_Input
                             : parent->Kind() == ck_Input   ? ck_State
                             : parent->Kind() == ck_State   ? ck_Action
                                                            : ck_None;
    return {kind, ck_None, ck_None};
}

QString tCETreeModeSet::NewChildText(tCETreeKind pKind, int pIndex) const
{
    // Actions are numbered, as in "Action Sequence(2)", and inputs start as unknown. A state gets
    // no text here, as it makes its own from its value.
    if (pKind == ck_Action)
        return Translate(QStringLiteral("Action Sequence")) + QStringLiteral("(") + QString::number(pIndex) +
               QLatin1Char(')');
    return pKind == ck_Input ? Unknown() : QString();
}

QString tCETreeModeSet::TreeText() const
{
    const tBrelmGlobalObject *mode = fModePointer->GlobalObject();
    return mode ? mode->Name() : Unknown();
}

const tBrelmGlobalObject *tCETreeModeSet::NamedObject() const
{
    return fModePointer->GlobalObject();
}

bool tCETreeModeSet::UsesGlobalObject(const tBrelmGlobalObject *pObject) const
{
    return pObject && fModePointer->GlobalObject() == pObject;
}

void tCETreeModeSet::SetupEditors(int &pRow)
{
    TKovVariableEditor *row = EditorRow(pRow, vesButton, Translate(QStringLiteral("Mode")));
    // The mode is read from the node at the time of the rename, so the button shows the mode
    // chosen last.
    FollowName(this, fModePointer->GlobalObject(), row, [](const tCETreeProperty *pNode) {
        return static_cast<const tCETreeModeSet *>(pNode)->fModePointer->GlobalObject();
    });
    ObjectRow(row, this, fModePointer->GlobalObject(),
              [](tCETreeProperty *pNode) {
                  auto *node = static_cast<tCETreeModeSet *>(pNode);
                  tBrelmFile *site = node->BrelmFile();
                  if (!site)
                      return;
                  tBrelmGlobalObject *current = node->fModePointer->GlobalObject();
                  tBrelmGlobalObject *choice =
                      site->ModeList()->SelectFromList(true, current, node->AppliesToPanels(), nullptr);
                  // Choosing the same mode again must not leave an empty undo step.
                  if (choice == current)
                      return;
                  const tUndoGroup step(SiteUndoStep(node));
                  node->fModePointer->SetGlobalObject(choice);
                  node->RefreshTreeText();
                  // The rows are built again so that the rename handler is attached to the newly
                  // chosen mode.
                  node->RebuildEditorRows();
              });
}

bool tCETreeModeSet::CheckOwnSettings(tErrorList *pErrors)
{
    const tBrelmGlobalObject *mode = fModePointer->GlobalObject();
    // This test comes first because ActsOnPanel reads the number of the mode without a check for
    // null.
    if (!mode) {
        AddTreeError(pErrors, QStringLiteral("Mode not defined"));
        return false;
    }
    // A panel has four modes: an entry for any other would never act.
    if (!ActsOnPanel(mode)) {
        AddTreeError(pErrors, QStringLiteral("Mode ID outside 0 to 3. Check C&E tree and retry."));
        return false;
    }
    return true;
}

bool tCETreeModeSet::ActsOnPanel(const tBrelmGlobalObject *pMode)
{
    // Both ends matter: 0 and 3 pass, while -1 and 4 do not. The caller must not pass null.
    return pMode->IDValue() >= 0 && pMode->IDValue() < cPanelModes;
}

QString tCETreeModeSet::ExportTreeData() const
{
    const tBrelmGlobalObject *mode = fModePointer->GlobalObject();
    // Without a mode nothing is added, not even the comma.
    return mode ? QLatin1Char(',') + QString::number(mode->IDValue()) : QString();
}

// ---------------------------------------------------------------------------------
// Action

tCETreeAction::tCETreeAction(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tCETreeProperty(pPropertyName, pIndex, pOwner)
{
    fSeq = NewChild<tSequencePointer>(QStringLiteral("Sequence"), this, SiteList(sm_Sequences));
}

bool tCETreeAction::CanCreateChildOfType(tCETreeKind pKind) const
{
    const tCETreeProperty *parent = Parent();
    // Together with the same rule in the output node this limits the depth. Under a state, action
    // then output is allowed, and so is output then action, but neither goes on to a third level.
    return pKind == ck_Output && !(parent && parent->Kind() == ck_Output);
}

tCETreeProperty *tCETreeAction::CreateNextValidChild(tCETreeKind pKind)
{
    // Anything else, or an output under an action under an output, is not made.
    if (!CanCreateChildOfType(pKind))
        return nullptr;
    return tCETreeProperty::CreateNextValidChild(pKind);
}

QString tCETreeAction::NewChildText(tCETreeKind, int pIndex) const
{
    // The kind is not looked at, because outputs are the only children an action can have.
    return Translate(QStringLiteral("Output")) + QLatin1Char(' ') + QString::number(pIndex);
}

QString tCETreeAction::TreeText() const
{
    const tBrelmGlobalObject *sequence = fSeq->GlobalObject();
    return sequence ? sequence->Name() : Unknown();
}

const tBrelmGlobalObject *tCETreeAction::NamedObject() const
{
    return fSeq->GlobalObject();
}

bool tCETreeAction::UsesGlobalObject(const tBrelmGlobalObject *pObject) const
{
    return pObject && fSeq->GlobalObject() == pObject;
}

void tCETreeAction::SetupEditors(int &pRow)
{
    TKovVariableEditor *row = EditorRow(pRow, vesButton, Translate(QStringLiteral("Sequence")));
    FollowName(this, fSeq->GlobalObject(), row, [](const tCETreeProperty *pNode) {
        return static_cast<const tCETreeAction *>(pNode)->fSeq->GlobalObject();
    });
    ObjectRow(row, this, fSeq->GlobalObject(),
              [](tCETreeProperty *pNode) {
                  auto *node = static_cast<tCETreeAction *>(pNode);
                  tBrelmFile *site = node->BrelmFile();
                  // A site without this list, or no site at all, leaves the click without effect.
                  auto *list = site ? dynamic_cast<tBrelmGlobalArray *>(site->Member(sm_Sequences)) : nullptr;
                  if (!list)
                      return;
                  tBrelmGlobalObject *current = node->fSeq->GlobalObject();
                  // When the action stands under an output, the object of that output goes along
                  // to the selection. Under a state or a mode set there is none and null is
                  // passed.
                  const auto *output = dynamic_cast<const tCETreeOutputObject *>(node->Parent());
                  // The panels are asked for with the class named, which takes the base class's
                  // answer directly and passes by any override.
                  tBrelmGlobalObject *choice = list->SelectFromList(
                      true, current, node->tCETreeProperty::AppliesToPanels(),
                      output ? output->CurrentObject() : nullptr);
                  if (choice == current)
                      return;
                  const tUndoGroup step(SiteUndoStep(node));
                  node->fSeq->SetGlobalObject(choice);
                  node->RefreshTreeText();
                  node->RebuildEditorRows();
              });
}

QString tCETreeAction::ExportTreeData() const
{
    // The number of the sequence is written only when one is chosen.
    const tBrelmGlobalObject *sequence = fSeq->GlobalObject();
    return sequence ? QLatin1Char(',') + QString::number(sequence->IDValue()) : QString();
}

// ---------------------------------------------------------------------------------
// Output object

tCETreeOutputObject::tCETreeOutputObject(const QString &pPropertyName, const QString &pIndex,
                                         tKovCompoundProperty *pOwner)
    : tCETreeProperty(pPropertyName, pIndex, pOwner)
{
    fPointerType = NewChild<tCETreeKindValue>(QStringLiteral("Output Type"), this, cKinds);
    // The references are stored at the number of their kind, which lets PointerOfKind look them up
    // directly. The place of lf_None has no reference.
    fPointers[lf_Output] = NewChild<tOutputGroupPointer>(QStringLiteral("Output Group"), this, SiteList(sm_OutputGroups));
    fPointers[lf_OutputSuperGroup] = NewChild<tSuperGroupPointer>(QStringLiteral("Supergroup"), this, SiteList(sm_SuperGroupList));
    fPointers[lf_InputSupergroup] = NewChild<tInputSupergroupPointer>(QStringLiteral("Input Supergroup"), this, SiteList(sm_InputSuperGroupList));
    fPointers[lf_Zone] = NewChild<tZonePointer>(QStringLiteral("Zone"), this, SiteList(sm_ZoneList));
    fPointers[lf_Mode] = NewChild<tModePointer>(QStringLiteral("Mode"), this, SiteList(sm_ModeList));
    fPointers[lf_Input] = NewChild<tInputGroupPointer>(QStringLiteral("Input Group"), this, SiteList(sm_InputGroups));
    fPointers[lf_AccessLevel] = NewChild<tAccessLevelPointer>(QStringLiteral("Access Level"), this, SiteList(sm_AccessLevels));
    const TWeakRef<tCETreeOutputObject> self(this);
    // The loop needs the kinds from lf_Zone to lf_AccessLevel to follow one another without a gap,
    // and a reference made above for each. The kind is captured by value, so each handler compares
    // with its own.
    for (int kind = lf_Zone; kind <= lf_AccessLevel; ++kind)
        fPointers[size_t(kind)]->SetOnCheckPointerValid([self, kind](tKovPointer *, bool &pValid) {
            pValid = self.Get() && int(self.Get()->PointerType()) == kind;
        });
}

tGlobalObjectPointer *tCETreeOutputObject::PointerOfKind(tLoopFieldPointerTypeEnum pKind) const
{
    // The range is tested before the array is read, so lf_None and numbers beyond the last kind
    // give null.
    return pKind > lf_None && pKind <= lf_AccessLevel ? fPointers[size_t(pKind)] : nullptr;
}

tBrelmGlobalObject *tCETreeOutputObject::CurrentObject() const
{
    const tGlobalObjectPointer *pointer = ActivePointer();
    return pointer ? pointer->GlobalObject() : nullptr;
}

// The caller names the kind, and it must fit the object, since the class is not tested here. Null,
// or a kind without a reference, leaves the node without a kind; the references themselves are not
// cleared.
void tCETreeOutputObject::SetCurrentObject(tLoopFieldPointerTypeEnum pKind, tBrelmGlobalObject *pObject)
{
    const tUndoGroup step(SiteUndoStep(this));
    if (!pObject || !PointerOfKind(pKind)) {
        fPointerType->SetPointerType(lf_None);
    } else {
        PointerOfKind(pKind)->SetGlobalObject(pObject);
        fPointerType->SetPointerType(pKind);
    }
    RefreshTreeText();
    SetImages();
}

int tCETreeOutputObject::OutputNumber() const
{
    const tBrelmGlobalObject *object = CurrentObject();
    // The two offsets set objects of different classes apart although their own numbers may be
    // equal: number 3 with offsets of 100 and 20 gives 123. A node without an object gives -1.
    return object ? object->IDValue() + object->ClassIDOffset() + object->TreeIDOffset() : -1;
}

int tCETreeOutputObject::ImageIndex() const
{
    // A node without a kind gets the picture of an output group, like one that names an output
    // group.
    switch (PointerType()) {
    case lf_Zone: return ci_Zone;
    case lf_Input: return InputGroupImage(CurrentObject());
    case lf_InputSupergroup: return ci_InputSupergroup;
    case lf_OutputSuperGroup: return ci_OutputSupergroup;
    case lf_Mode: return ci_Mode;
    case lf_AccessLevel: return ci_AccessLevel;
    default: return ci_OutputGroup;
    }
}

void tCETreeOutputObject::UpdateIGStyle(const tBrelmGlobalObject *pGroup, int pOldStyle)
{
    // An output holds no state that depends on the trigger mode, so only its picture has to
    // follow.
    if (PointerType() == lf_Input && CurrentObject() == pGroup)
        SetImages();
    tCETreeProperty::UpdateIGStyle(pGroup, pOldStyle);
}

bool tCETreeOutputObject::CanCreateChildOfType(tCETreeKind pKind) const
{
    const tCETreeProperty *parent = Parent();
    // An output directly under a state or mode set takes actions, while one that stands under an
    // action is the end of its branch.
    return pKind == ck_Action && !(parent && parent->Kind() == ck_Action);
}

QString tCETreeOutputObject::NewChildText(tCETreeKind, int pIndex) const
{
    return Translate(QStringLiteral("Action(")) + QString::number(pIndex) + QLatin1Char(')');
}

QString tCETreeOutputObject::TreeText() const
{
    const tBrelmGlobalObject *object = CurrentObject();
    // Unlike the input node, this one reads as unknown as soon as it names nothing, so emptying it
    // needs no text of its own.
    return object ? object->Name() : Unknown();
}

const tBrelmGlobalObject *tCETreeOutputObject::NamedObject() const
{
    return CurrentObject();
}

bool tCETreeOutputObject::UsesGlobalObject(const tBrelmGlobalObject *pObject) const
{
    const tBrelmGlobalObject *current = CurrentObject();
    if (!current || !pObject)
        return false;
    if (current == pObject)
        return true;
    // A group is also used by a supergroup that contains it, and a supergroup also uses its
    // members. Zones, modes and access levels match only themselves.
    switch (PointerType()) {
    case lf_Input:
        if (const auto *super = dynamic_cast<const tInputSuperGroup *>(pObject))
            return super->ContainsObject(current);
        return false;
    case lf_Output:
        if (const auto *super = dynamic_cast<const tBrelmSuperGroup *>(pObject))
            return super->ContainsObject(current);
        return false;
    // Both kinds of supergroup keep their members in the same way, so one cast serves for the two.
    case lf_InputSupergroup:
    case lf_OutputSuperGroup:
        if (const auto *mine = dynamic_cast<const tSupergroupMembers *>(current))
            return mine->ContainsObject(pObject) || mine->ContainsSupergroup(pObject);
        return false;
    default: return false;
    }
}

void tCETreeOutputObject::SetupEditors(int &pRow)
{
    ChosenObjectRows(this, EditorRow(pRow, vesButton, fPointerType->LabelText()), fEditorList, pRow);
}

tOGSeqEditorStyle tCETreeOutputObject::ParentSequenceStyle() const
{
    const auto *action = dynamic_cast<const tCETreeAction *>(Parent());
    const auto *sequence = action ? dynamic_cast<const tSequence *>(action->Seq()->GlobalObject()) : nullptr;
    // A missing action, or an action without a sequence, gives og_None. CETreeOutputChoice has no
    // case for it and then offers all seven kinds.
    return sequence ? sequence->Style() : og_None;
}

tCETreeOutputChoice CETreeOutputChoice(tOGSeqEditorStyle pStyle)
{
    // The style of the sequence limits what its output may be. The second value is the page opened
    // when the present object is of another kind, and it must be one of the kinds in the first.
    switch (pStyle) {
    case og_Mode: return {{lf_Mode}, lf_Mode, "Select Mode"};
    case og_Output_Group: return {{lf_Output, lf_OutputSuperGroup}, lf_Output, "Select Output"};
    case og_Supergroup: return {{lf_OutputSuperGroup}, lf_OutputSuperGroup, "Select Output"};
    case og_Trigger:
    case og_Input_Group: return {{lf_Input, lf_InputSupergroup}, lf_Input, "Select Input"};
    case og_Zone: return {{lf_Zone}, lf_Zone, "Select Zone"};
    case og_Access_Level: return {{lf_AccessLevel}, lf_AccessLevel, "Select Access Level"};
    default:
        return {{lf_Zone, lf_Input, lf_InputSupergroup, lf_Output, lf_OutputSuperGroup, lf_Mode, lf_AccessLevel},
                lf_Output,
                "Select"};
    }
}

void tCETreeOutputObject::ChooseObject()
{
    tBrelmFile *site = BrelmFile();
    if (!site)
        return;
    // The offer depends on the action above, so a change of its sequence can make the present
    // object one that is no longer offered.
    const tCETreeOutputChoice offer = CETreeOutputChoice(ParentSequenceStyle());
    tLoopFieldPointerTypeEnum page = PointerType();
    tBrelmGlobalObject *current = CurrentObject();
    tBrelmGlobalObject *shown = current;
    // An object of a kind the action cannot act on is not offered as the current one.
    if (!offer.Kinds.Contains(page)) {
        page = offer.Page;
        shown = nullptr;
    }
    auto *choice = dynamic_cast<tBrelmGlobalObject *>(site->SelectFromList(
        QLatin1String(offer.Caption), true, shown, offer.Kinds, page, AppliesToPanels()));
    // Without a current object Cancel also answers nothing: it must not clear the node.
    if (choice == current || FormSelectGlobalObject().LastAnswer() == TFormSelectGlobalObject::saCancel)
        return;
    const tUndoGroup step(SiteUndoStep(this));
    // The page tells by now where the choice came from: an output node opened on the output groups
    // may come back with a supergroup, and the kind must match that object.
    SetCurrentObject(choice ? page : lf_None, choice);
    RebuildEditorRows();
}

void tCETreeOutputObject::SetPasteSpecialParms(tCETreeClipboard &pClipboard)
{
    tCETreeProperty::SetPasteSpecialParms(pClipboard);
    // Input groups and supergroups named by an output node count as outputs here too, because they
    // are moved by AutoIncOutputs and not by AutoIncInputs.
    if (PointerType() != lf_None) {
        pClipboard.AddPage(PointerType());
        pClipboard.HasOutputs = true;
    }
}

void tCETreeOutputObject::AutoIncOutputs(int pOffset, const tBrelmGlobalObject *pStop, bool &pListEnd)
{
    tCETreeProperty::AutoIncOutputs(pOffset, pStop, pListEnd);
    // The kind is read once for the test below. A node without a kind has no active reference and
    // is left out in the same way.
    const tLoopFieldPointerTypeEnum kind = PointerType();
    // Modes and access levels stay.
    if (kind == lf_Mode || kind == lf_AccessLevel || !ActivePointer())
        return;
    bool emptied = false;
    MoveAlongList(ActivePointer(), pOffset, pStop, pListEnd, emptied);
    // Setting the kind to none is enough, since the text then reads as unknown by itself.
    if (emptied)
        fPointerType->SetPointerType(lf_None);
}

QString tCETreeOutputObject::ExportTreeData() const
{
    const tBrelmGlobalObject *object = CurrentObject();
    // The form is that of the input node, so a reader can take the two alike: kind first, then the
    // number of the object if there is one.
    return QLatin1Char(',') + QString::number(int(PointerType())) +
           (object ? QLatin1Char(',') + QString::number(object->IDValue()) : QString());
}
