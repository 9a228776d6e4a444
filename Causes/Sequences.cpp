/*
 * Holds the sequences of a site, each a priority, a style and up to cMaxLines steps, and moves
 * them between the panel record, the property tree and the editor. An import fills the steps but
 * leaves each accepted parameter as a bare number, which the step turns into an object in
 * AfterLoad; an export writes the record from the steps again. A step's action decides, through
 * its catalogue style, whether the step has a parameter and from which site list it comes. One
 * steps grid serves the whole list: the list owns the event hooks and lends the grid to the active
 * sequence, taking it from the one shown before.
 */
#include "Causes/Sequences.h"

#include "Frames/FrameGlobalObjectEditor.h"
#include "Causes/AccessLevels.h"
#include "Causes/GroupActions.h"
#include "Causes/Groups.h"
#include "Causes/ModeList.h"
#include "Causes/PulsePatterns.h"
#include "Causes/Supergroups.h"
#include "Causes/Zones.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Property/EnumMap.h"
#include "Lib/Property/RecordLine.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/KovError.h"
#include "Site/BrelmFile.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

// The upper end of the priority editor, whose label names 255 as the highest. New sequences start
// at 240, which leaves room above them.
constexpr int cHighestPriority = 255;
constexpr int cDefaultPriority = 240;

// The default sequences: ID (their position), name, priority, the action of their line.
struct tDefaultSequence {
    const char *Name;
    int Priority;
    int Action;
};
// The list's Clear reads this table by index, so moving an entry changes its ID. Entry 2, for
// instance, becomes ID 2, named SEQ_2, with priority 240 and a single step holding action 40.
constexpr tDefaultSequence cDefaults[tSequenceList::cDefaultCount] = {
    {"SEQ_0", cHighestPriority, 20},
    {"SEQ_1", cDefaultPriority, 10},
    {"SEQ_2", cDefaultPriority, 40},
};

// Gives nullptr while there is no program configuration; callers have to test for it.
tActionList *Actions()
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    return cfg ? cfg->ActionList() : nullptr;
}

// A number that the catalogue does not list gets og_None, so a step with such an action has no
// parameter and has no say in the style of an imported sequence.
tOGSeqEditorStyle StyleOfAction(int pValue)
{
    const tActionList *actions = Actions();
    const tAction *action = actions ? actions->ActionWithValue(pValue) : nullptr;
    return action ? action->EditorStyle()->ValueAsOGSeqStyle() : og_None;
}

// The actions whose object kind gives a read sequence its style: those that a sequence of
// their own style offers, apart from the ones that act on nothing.
bool StyleDecides(tOGSeqEditorStyle pStyle)
{
    return pStyle != og_None && ActionStyleOffered(pStyle, pStyle);
}

// These two styles are also the cases of Parameter, AfterLoad and the list choice in ImportFile. A
// further style with a parameter has to be added in all of them, or its object would be shown but
// not exported or loaded.
bool TakesParameter(tOGSeqEditorStyle pStyle)
{
    return pStyle == og_Sounder_Pattern || pStyle == og_Group_Action;
}

// A null object is of no kind, since dynamic_cast on nullptr gives nullptr.
template <class T>
bool Is(const tBrelmGlobalObject *pObject)
{
    return dynamic_cast<const T *>(pObject) != nullptr;
}

// The list in the site's place pSlot, nullptr outside a site.
tBrelmGlobalArray *SiteList(const tKovBaseProperty *pObject, tSiteMemberSlot pSlot)
{
    // The cast also gives nullptr when the slot holds something other than a global list, so
    // callers need one test for both cases.
    const auto *site = pObject->GetOwnerOfType<tBrelmFile>();
    return site ? dynamic_cast<tBrelmGlobalArray *>(site->Member(pSlot)) : nullptr;
}

// Blanks around the number are accepted: " 12 " reads as 12. An empty text, "1x" or a number too
// large for int gives pDefault, and pRead tells the caller that this was no real value.
int NumberOr(const QString &pText, int pDefault, bool *pRead = nullptr)
{
    bool ok = false;
    const int value = pText.trimmed().toInt(&ok);
    if (pRead)
        *pRead = ok;
    return ok ? value : pDefault;
}

} // namespace

// ---------------------------------------------------------------------------------
// tSequenceLine

tSequenceLine::tSequenceLine(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    Setup();
}

tSequenceLine::tSequenceLine(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    Setup();
}

// Run by both constructors, so that a step has the same four children however it is made. The
// action catalogue is fetched at this moment, when the step is constructed.
void tSequenceLine::Setup()
{
    fPredelay = NewChild<tKovIntegerProperty>(QStringLiteral("Predelay"), this);
    // The default sequences' steps hold actions that the catalogue need not list.
    fAction = NewChild<tKovOpenMappedEnum>(QStringLiteral("Action"), this, Actions());
    fPulsePattern = NewChild<tPulsePatternPointer>(QStringLiteral("Pulse Pattern"), this);
    fGroupAction = NewChild<tGroupActionPointer>(QStringLiteral("Group Action"), this);
}

// Zero is also what PredelayValue and ActionValue report for a value that cannot be read, and what
// the record carries in an empty place.
void tSequenceLine::Clear()
{
    tKovCompoundProperty::Clear();
    fPredelay->SetValueAsInt(0);
    fAction->SetValueAsInt(0);
}

tSequence *tSequenceLine::OwnerSequence() const
{
    return GetOwnerOfType<tSequence>();
}

int tSequenceLine::PredelayValue() const
{
    // A predelay that cannot be read counts as 0, so the record has a number in this field in any
    // case.
    int value = 0;
    return fPredelay->ReadValue(value) ? value : 0;
}

int tSequenceLine::ActionValue() const
{
    // The grid and the export both come through here, so an action without a usable number is
    // turned into 0 instead of letting the exception end a redraw or an export.
    try {
        return fAction->ValueAsInt();
    } catch (const EKovError &) {
        return 0;
    }
}

// The name comes from the catalogue, not from the step. An action the catalogue does not list
// therefore shows as an empty cell, while its number stays in the step and is still exported.
QString tSequenceLine::ActionName() const
{
    const tActionList *actions = Actions();
    const tAction *action = actions ? actions->ActionWithValue(ActionValue()) : nullptr;
    return action ? action->EnumName()->Value() : QString();
}

tOGSeqEditorStyle tSequenceLine::ActionStyle() const
{
    return StyleOfAction(ActionValue());
}

// Looks the action up by the text shown in the grid. A text that matches no action leaves both the
// action and the parameters as they were.
void tSequenceLine::SetActionText(const QString &pText)
{
    const tActionList *actions = Actions();
    const tAction *action = actions ? actions->ActionWithValue(pText) : nullptr;
    if (!action)
        return;
    // The number has to be stored before the style is asked for, because ActionStyle reads it back
    // from fAction.
    fAction->SetValueAsInt(action->Enum()->ValueAsInt());
    // A parameter the action does not show would still hold its object.
    const tOGSeqEditorStyle style = ActionStyle();
    if (style != og_Sounder_Pattern)
        fPulsePattern->SetGlobalObject(nullptr);
    if (style != og_Group_Action)
        fGroupAction->SetGlobalObject(nullptr);
}

// The action selects which of the two pointers counts; the other is ignored even if it holds an
// object. The result is nullptr both for an action without a parameter and for a parameter not
// chosen yet.
tBrelmGlobalObject *tSequenceLine::Parameter() const
{
    switch (ActionStyle()) {
    case og_Sounder_Pattern: return fPulsePattern->GlobalObject();
    case og_Group_Action: return fGroupAction->GlobalObject();
    default: return nullptr;
    }
}

// Separates the two cases that Parameter reports alike: a parameter still to be chosen shows the
// "Select" placeholder, an action without one shows an empty cell.
QString tSequenceLine::ParameterText() const
{
    if (const tBrelmGlobalObject *parameter = Parameter())
        return parameter->Name();
    return TakesParameter(ActionStyle()) ? TranslatePlaceholder(QStringLiteral("Select")) : QString();
}

// The three fields of one place in the record, with a leading comma because they are appended to
// the line. Predelay 5 and action 20 without a parameter give ",5,20,0". ImportFile reads the
// fields back in this order.
QString tSequenceLine::EffectsColumns() const
{
    const tBrelmGlobalObject *parameter = Parameter();
    return QLatin1Char(',') + QString::number(PredelayValue()) + QLatin1Char(',') + QString::number(ActionValue()) +
           QLatin1Char(',') + QString::number(parameter ? parameter->IDValue() : 0);
}

// Keeps the parameter as a number until AfterLoad, when it is looked up in the site's list. The
// node is held weakly, as the step does not own it.
void tSequenceLine::SetPending(int pID, tBrelmNode *pNode)
{
    fPendingID = pID;
    fPendingNode = TWeakRef<tBrelmNode>(pNode);
    if (tKovFileProperty *file = OwnerFile()) {
        // Taking the entry out first keeps the step registered once, even when two records set it
        // in the same load; the number set last is the one resolved.
        file->UnRegisterAfterLoadEntry(this);
        file->RegisterAfterLoadEntry(this);
    }
}

void tSequenceLine::AfterLoad()
{
    tKovCompoundProperty::AfterLoad();
    // A negative number means that nothing is pending, so a load that did not come through
    // SetPending leaves the parameters alone. Zero is a pending value: it means "no parameter".
    if (fPendingID < 0)
        return;
    // Taking the number out and putting -1 back makes each pending number count once; a later
    // AfterLoad would otherwise overwrite a parameter chosen in the meantime.
    const int id = std::exchange(fPendingID, -1);
    tBrelmNode *node = std::exchange(fPendingNode, {}).Get();
    // The parameter a panel was sent comes back with its number and stays, whatever panels
    // it is valid on; another is found on the node, or made there.
    const auto resolve = [&](tSiteMemberSlot pSlot, const tGlobalObjectPointer *pCurrent) -> tBrelmGlobalObject * {
        if (tBrelmGlobalObject *current = pCurrent->GlobalObject(); current && id > 0 && current->IDValue() == id)
            return current;
        // With 3 pending, a current object with ID 3 has been returned above, while one with ID 5
        // is replaced by what the list finds or makes for 3. With 0 pending, or outside a site,
        // the result is nullptr and empties the pointer.
        tBrelmGlobalArray *list = SiteList(this, pSlot);
        return list && id > 0
                   ? list->FindOrCreate(id, TranslatePlaceholder(QStringLiteral("UnKnown")), false, node)
                   : nullptr;
    };
    // The action is read now, so it decides which list the number belongs to: the same number can
    // name a pulse pattern or a group action. The pointer of the other kind is emptied, so that
    // one parameter remains.
    switch (ActionStyle()) {
    case og_Sounder_Pattern:
        fPulsePattern->SetGlobalObject(resolve(sm_PulsePatterns, fPulsePattern));
        fGroupAction->SetGlobalObject(nullptr);
        break;
    case og_Group_Action:
        fGroupAction->SetGlobalObject(resolve(sm_GroupActionList, fGroupAction));
        fPulsePattern->SetGlobalObject(nullptr);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------
// tSequenceLinesList

tSequenceLinesList::tSequenceLinesList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectArray(pPropertyName, pOwner, &KovClassOf<tSequenceLine>())
{
    SetClearRemovesChildren(true);
}

tSequenceLinesList::tSequenceLinesList(const QString &pPropertyName, const QString &pIndex,
                                       tKovCompoundProperty *pOwner)
    : tKovObjectArray(pPropertyName, pIndex, pOwner, &KovClassOf<tSequenceLine>())
{
    SetClearRemovesChildren(true);
}

// Gives nullptr for a place without a step. The export and RecordReferences depend on this, as
// they ask for all cMaxLines places whatever the count is.
tSequenceLine *tSequenceLinesList::GetLine(int i) const
{
    return dynamic_cast<tSequenceLine *>(GetItem(i));
}

// A place without a step still yields its three fields, which keeps the record at one length for
// any number of steps.
QString tSequenceLinesList::AppendEffectsColumns(int i) const
{
    const tSequenceLine *line = GetLine(i);
    return line ? line->EffectsColumns() : QStringLiteral(",0,0,0");
}

// SetMax takes the highest index, not the count: eight steps are SetMax(7) and none are
// SetMax(-1). Steps are added or dropped at the end, so those that remain keep their places.
void tSequenceLinesList::SetLineCount(int pCount)
{
    if (pCount != Count())
        SetMax(pCount - 1);
}

// ---------------------------------------------------------------------------------
// tSequence

tSequence::tSequence(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmGlobalObject(pPropertyName, pOwner)
{
    Setup();
}

tSequence::tSequence(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tBrelmGlobalObject(pPropertyName, pIndex, pOwner)
{
    Setup();
}

void tSequence::Setup()
{
    fPriority = NewChild<tKovIntegerProperty>(QStringLiteral("Priority"), this);
    fSeqStyle = NewChild<tOGSeqStyle>(QStringLiteral("Style"), this);
    // Hides the styles that a sequence cannot have. The loop turns the counter into a style, so it
    // depends on the enum's values running from 0 without gaps.
    for (int style = 0; style < KovEnumTable<tOGSeqEditorStyle>().Count(); ++style)
        fSeqStyle->SetVisible(style, SequenceStyleOffered(tOGSeqEditorStyle(style)));
    fSequenceLines = NewChild<tSequenceLinesList>(QStringLiteral("Lines"), this);
    SetCanBeDisabled(false);
}

void tSequence::Clear()
{
    tBrelmGlobalObject::Clear();
    fPriority->SetValueAsInt(cDefaultPriority);
    fSeqStyle->SetValueAsEnum(og_Output_Group);
    // Goes by the place in the list, not by the ID: places 0 to 2 hold the default sequences and
    // are fixed, place 3 is the first one that can be edited. The step editing, the change
    // handlers and CopyToSelection all check this flag.
    SetEditable(Index().toInt() >= tSequenceList::cDefaultCount);
}

int tSequence::PriorityValue() const
{
    int value = 0;
    return fPriority->ReadValue(value) ? value : 0;
}

tOGSeqEditorStyle tSequence::Style() const
{
    return fSeqStyle->ValueAsOGSeqStyle();
}

void tSequence::SetStyle(tOGSeqEditorStyle pStyle)
{
    fSeqStyle->SetValueAsEnum(pStyle);
}

tSequenceLine *tSequence::GetSequenceLine(int i) const
{
    return fSequenceLines->GetLine(i);
}

int tSequence::LineCount() const
{
    return fSequenceLines->Count();
}

tSequenceList *tSequence::OwnerAsSequenceList() const
{
    return dynamic_cast<tSequenceList *>(Owner());
}

// The line is the same for whichever node it is asked for: prefix, number and priority, then three
// fields per place, which makes 3 + 3 * 8 = 27 fields. SendsLine compares against this very
// output, so a change of format here also changes what an import regards as unchanged.
void tSequence::ExportConfigFile(const tBrelmNode *, QStringList &pStrings) const
{
    QString line = ExportPrefix() + QLatin1Char(',') + QString::number(IDValue() + ClassIDOffset()) +
                   QLatin1Char(',') + QString::number(PriorityValue());
    for (int place = 0; place < cMaxLines; ++place)
        line += fSequenceLines->AppendEffectsColumns(place);
    pStrings.append(line);
}

void tSequence::RecordReferences(tListRecordKind pKind, std::vector<const tBrelmGlobalObject *> &pTargets) const
{
    tBrelmGlobalObject::RecordReferences(pKind, pTargets);
    // Parameters are named in the configuration record, so for other kinds of record the
    // references of the base class are all there is. An object used by two steps is entered twice.
    if (pKind != lr_Config)
        return;
    for (int place = 0; place < cMaxLines; ++place)
        if (const tSequenceLine *line = fSequenceLines->GetLine(place))
            if (const tBrelmGlobalObject *parameter = line->Parameter())
                pTargets.push_back(parameter);
}

void tSequence::ImportFile(const QStringList &, int &pIndex, tBrelmNode *pNode, const tInfiniteStringList &pList,
                           tErrorList *pErrors, TObject *pErrorObject)
{
    const int fields = pList.Count();
    // The prefix, the number and the priority are the least a line needs. A shorter one is
    // reported and leaves the sequence untouched.
    if (fields < 3) {
        if (pErrors)
            pErrors->Add(es_Error, pIndex, 0, Translate(QStringLiteral("Syntax Error")), pErrorObject);
        return;
    }
    // A line the sequence sends already changes nothing: its style, which no panel is sent,
    // stays as chosen.
    if (SendsLine(pNode, pList))
        return;
    const QString syntaxError = Translate(QStringLiteral("Syntax Error"));
    // A field that is not a number is reported with its position and counts as 0, so that the rest
    // of the line is still imported.
    const auto number = [&](int pField) {
        bool ok = false;
        const int value = NumberOr(pList.Strings(pField), 0, &ok);
        if (!ok && pErrors)
            pErrors->Add(es_Error, pIndex, pField, syntaxError, pErrorObject);
        return value;
    };
    fPriority->SetValueAsInt(number(2));
    // Record 40 has places for eight lines: more fields than that carry nothing.
    int count = std::min(fields / 3 - 1, int(cMaxLines));
    // The record fills the places after the last line with nothing (0,0,0): such places
    // beyond the lines the sequence has make no lines.
    const auto emptyPlace = [&](int pPlace) {
        // Place 0 covers fields 3 to 5, place 1 fields 6 to 8, and so on. The texts are compared,
        // not the numbers, so "00" does not count as empty.
        for (int field = 3 + 3 * pPlace; field < 6 + 3 * pPlace; ++field)
            if (pList.Strings(field).trimmed() != QLatin1String("0"))
                return false;
        return true;
    };
    // The count so far is the number of whole triples after the three leading fields: 27 / 3 - 1 =
    // 8. If three places are filled, a sequence with one step goes down to 3 and gets three steps.
    // A sequence that has four keeps the fourth, which is then overwritten with zeros.
    while (count > LineCount() && emptyPlace(count - 1))
        --count;
    // Has to come before the loop, which uses each step up to count without testing for nullptr.
    fSequenceLines->SetLineCount(count);
    bool styleFound = false;
    for (int i = 0; i < count; ++i) {
        tSequenceLine *line = GetSequenceLine(i);
        const int first = 3 + 3 * i;
        line->Predelay()->SetValueAsInt(number(first));
        // The action goes in before the parameter is looked at, because ActionStyle, read just
        // below, selects the list that the parameter is checked against.
        line->Action()->SetValueAsInt(number(first + 1));
        // A parameter outside its list's legal range names nothing and makes nothing.
        const int parameter = number(first + 2);
        const tOGSeqEditorStyle parameterStyle = line->ActionStyle();
        const tBrelmGlobalArray *parameters =
            parameterStyle == og_Sounder_Pattern ? SiteList(this, sm_PulsePatterns)
            : parameterStyle == og_Group_Action  ? SiteList(this, sm_GroupActionList)
                                                 : nullptr;
        if (parameter != 0 && parameters && !parameters->LegalID(parameter)) {
            if (pErrors)
                pErrors->Add(es_Error, pIndex, first + 2,
                             Translate(QStringLiteral("Illegal ID")) + QStringLiteral(" \"") +
                                 pList.Strings(first + 2) + QLatin1Char('"'),
                             pErrorObject);
        } else {
            // A 0 is handed on as well, so that AfterLoad empties a parameter the step had before.
            line->SetPending(parameter, pNode);
        }
        // The record does not carry the style, so it is derived from the first step whose action
        // settles it. If step 1 has an action of style og_None and step 2 one that decides for
        // og_Zone, the sequence becomes og_Zone and later steps are not asked.
        if (const tOGSeqEditorStyle style = line->ActionStyle(); !styleFound && StyleDecides(style)) {
            SetStyle(style);
            styleFound = true;
        }
    }
    // The same style that Clear gives a new sequence.
    if (!styleFound)
        SetStyle(og_Output_Group);
}

// Exports the sequence and compares field by field with the line read. Comparing with the real
// export means that the two cannot drift apart when the format changes.
bool tSequence::SendsLine(const tBrelmNode *pNode, const tInfiniteStringList &pList) const
{
    QStringList sent;
    ExportConfigFile(pNode, sent);
    tInfiniteStringList fields;
    SplitListLine(sent.value(0), fields, true);
    // Places past the end of a line read are empty ones (0,0,0).
    if (pList.Count() > fields.Count())
        return false;
    // A line read may stop early. If it ends after the first step's fields and the sequence has
    // that one step, the remaining fields sent are all "0" and the lines count as equal. If the
    // sequence sends a 5 there, they differ.
    for (int i = 0; i < fields.Count(); ++i)
        if (pList.Strings(i) != fields.Strings(i) && !(i >= pList.Count() && fields.Strings(i) == QLatin1String("0")))
            return false;
    return true;
}

bool tSequence::ValidWithObject(const tBrelmGlobalObject *pObject) const
{
    // No object means no restriction, so every sequence fits.
    if (!pObject)
        return true;
    switch (Style()) {
    case og_Mode: return Is<tBrelmMode>(pObject);
    case og_Output_Group:
    case og_Trigger: return Is<tOutputGroup>(pObject);
    case og_Supergroup: return Is<tBrelmSuperGroup>(pObject);
    case og_Input_Group: return Is<tBaseInputGroup>(pObject) || Is<tInputSuperGroup>(pObject);
    case og_Zone: return Is<tBrelmZone>(pObject);
    case og_Access_Level: return Is<tAccessLevel>(pObject);
    case og_Group_Action: return Is<tGroupAction>(pObject);
    default: return true;
    }
}

// --- editors

void tSequence::CopyToSelection(const std::function<void(tSequence *pTarget, const tSequence *pActive)> &pCopy)
{
    tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray();
    if (!list)
        return;
    // The casts rest on the list creating its children as tSequence. Fixed sequences in the
    // selection are passed over, so a copy cannot change the defaults.
    list->CopyToSelection([&pCopy](tBrelmGlobalObject *pTarget, tBrelmGlobalObject *pActive) {
        auto *target = static_cast<tSequence *>(pTarget);
        if (target->Editable())
            pCopy(target, static_cast<const tSequence *>(pActive));
    });
    RefreshEditors();
}

void tSequence::AddOrUpdateExtraEditors2(TKovVariableEditorList *pToEditor, int &pIndex)
{
    tBrelmGlobalObject::AddOrUpdateExtraEditors2(pToEditor, pIndex);
    if (!pToEditor)
        return;
    // The sequence can be shown in two editor lists at once; the slot keeps their rows apart, so
    // that closing one leaves the rows of the other known.
    const int slot = EditorSlot(pToEditor);
    // The handlers stay with the editor rows and may be called when the sequence is gone, so they
    // hold it weakly and test it on each call.
    const TWeakRef<tSequence> self(this);
    const auto copyPriority = [self](TObject *) {
        if (tSequence *sequence = self.Get())
            sequence->CopyToSelection([](tSequence *pTarget, const tSequence *pActive) {
                pTarget->fPriority->SetValueAsInt(pActive->PriorityValue());
            });
    };
    const auto copyStyle = [self](TObject *) {
        if (tSequence *sequence = self.Get())
            sequence->CopyToSelection([](tSequence *pTarget, const tSequence *pActive) {
                pTarget->SetStyle(pActive->Style());
            });
    };

    TKovVariableEditor *priority = EditorRow(pToEditor, pIndex, vesSpinEdit,
                                             Translate(QStringLiteral("Priority (255 = ")) +
                                                 Translate(QStringLiteral("Highest")) + QLatin1Char(')'));
    fPriorityEditors[slot] = priority;
    if (TKovSpinEdit *spin = priority->EditorAsSpinEdit()) {
        spin->SetMinValue(0);
        spin->SetMaxValue(cHighestPriority);
    }
    priority->SetText(QString::number(PriorityValue()));
    priority->SetEnabled(Editable());
    // Runs while the user types, so unfinished or unusable text such as an empty field or "300" is
    // passed over without a message and the stored priority stays.
    priority->SetOnChange([self, copyPriority](TObject *pSender) {
        tSequence *sequence = self.Get();
        bool ok = false;
        const int value = NumberOr(static_cast<TKovVariableEditor *>(pSender)->Text(), 0, &ok);
        if (!sequence || !sequence->Editable() || !ok || value < 0 || value > cHighestPriority ||
            value == sequence->PriorityValue())
            return;
        // The value is stored before the row in the other editor list is updated. Should that
        // SetText call this handler again, it finds the value equal to the stored one and stops
        // there.
        sequence->fPriority->SetValueAsInt(value);
        for (TKovVariableEditor *row : sequence->fPriorityEditors)
            if (row && row != pSender)
                row->SetText(QString::number(value));
        copyPriority(pSender);
    });
    priority->SetOnLabelClick(copyPriority);

    TKovVariableEditor *style = EditorRow(pToEditor, pIndex, vesComboBox, Translate(QStringLiteral("Acts On")));
    fSeqStyleEditors[slot] = style;
    if (QComboBox *combo = style->EditorAsComboBox()) {
        // Clearing and refilling a combo box emits change signals, which must not be taken for a
        // choice by the user.
        const QSignalBlocker blocker(combo);
        QStringList items;
        fSeqStyle->AssignItemList(items);
        combo->clear();
        combo->addItems(items);
    }
    style->SetText(fSeqStyle->ValueAsText());
    style->SetEnabled(Editable());
    style->SetOnChange([self, copyStyle](TObject *pSender) {
        tSequence *sequence = self.Get();
        if (!sequence || !sequence->Editable())
            return;
        const QString text = static_cast<TKovVariableEditor *>(pSender)->Text();
        int value = -1;
        // TextToValue throws for a text that is no style; the sequence then keeps the style it
        // has.
        try {
            value = sequence->fSeqStyle->TextToValue(text);
        } catch (const EKovError &) {
            return;
        }
        if (value == int(sequence->Style()))
            return;
        sequence->SetStyle(tOGSeqEditorStyle(value));
        for (TKovVariableEditor *row : sequence->fSeqStyleEditors)
            if (row && row != pSender)
                row->SetText(text);
        // The choice of actions depends on the style, so it is renewed with it. Steps already
        // present keep their actions, including those that the new style no longer offers.
        sequence->LimitSeqLineEditor();
        copyStyle(pSender);
        sequence->ShowEditors();
    });
    style->SetOnLabelClick(copyStyle);
}

// Compares this sequence with the active one but marks the labels of the active one, since its
// rows are those on screen. With 255 here and 240 there, the priority label is marked in both
// editor lists.
bool tSequence::MarkDifferences(tBrelmGlobalObject *pActive)
{
    bool differs = tBrelmGlobalObject::MarkDifferences(pActive);
    const auto *active = dynamic_cast<tSequence *>(pActive);
    if (!active)
        return differs;
    if (PriorityValue() != active->PriorityValue()) {
        for (TKovVariableEditor *row : active->fPriorityEditors)
            MarkLabel(row);
        differs = true;
    }
    if (Style() != active->Style()) {
        for (TKovVariableEditor *row : active->fSeqStyleEditors)
            MarkLabel(row);
        differs = true;
    }
    return differs;
}

// Forgets the rows of slot 0; ClearFieldEditors does the same for slot 1. Without this, a later
// change would still try to update rows of a list that no longer shows the sequence.
void tSequence::ClearToEditors()
{
    ForgetRows({fPriorityEditors, fSeqStyleEditors}, 0);
    tBrelmGlobalObject::ClearToEditors();
}

void tSequence::ClearFieldEditors()
{
    ForgetRows({fPriorityEditors, fSeqStyleEditors}, 1);
    tBrelmGlobalObject::ClearFieldEditors();
}

void tSequence::RefreshEditors()
{
    tBrelmGlobalObject::RefreshEditors();
    ShowEditors();
}

// --- the steps grid

void tSequence::SetSequenceLinesEditor(TKovGeneralGrid *pGrid)
{
    // Also called with nullptr, to take the grid away; the two calls below then return at once.
    // The selected step is dropped because it belonged to the grid shown before.
    fSequenceLinesEditor = pGrid;
    fActiveLine = -1;
    LimitSeqLineEditor();
    ShowEditors();
}

// The row for a new step has no step yet and comes in as nullptr: its action must be chosen before
// a parameter can be.
bool tSequence::ParameterCellEnabled(const tSequenceLine *pLine) const
{
    return Editable() && pLine && TakesParameter(pLine->ActionStyle());
}

void tSequence::ShowEditors()
{
    TKovGeneralGrid *grid = fSequenceLinesEditor;
    if (!grid)
        return;
    const int lines = LineCount();
    // An editable sequence has a row for a new line while the record has a place for it.
    const int rows = 1 + lines + (Editable() && lines < cMaxLines ? 1 : 0);
    // The heading takes one row. An editable sequence with two steps has 1 + 2 + 1 = 4 rows, one
    // with all eight has 9, and a fixed sequence with one step has 2.
    grid->SetRowCount(rows);
    grid->SetFixedRows(rows > 1 ? 1 : 0);
    grid->SetCell(sc_Seq, 0, Translate(QStringLiteral("Seq")));
    // Grid row n shows step n - 1, as row 0 is the heading. The row for a new step has no step
    // behind it and stays blank but for its number.
    for (int row = 1; row < rows; ++row) {
        const tSequenceLine *line = row <= lines ? GetSequenceLine(row - 1) : nullptr;
        grid->SetCell(sc_Seq, row, QString::number(row));
        grid->SetCell(sc_Predelay, row, line ? QString::number(line->PredelayValue()) : QString());
        grid->SetCell(sc_Action, row, line ? line->ActionName() : QString());
        grid->SetCell(sc_Parameter, row, line ? line->ParameterText() : QString());
        grid->SetCellEnabled(sc_Predelay, row, Editable());
        grid->SetCellEnabled(sc_Action, row, Editable());
        grid->SetCellEnabled(sc_Parameter, row, ParameterCellEnabled(line));
    }
}

// Fills the action column's choices for the current style. The grid is shared, so this has to run
// again whenever another sequence takes it over or the style changes; otherwise the choices would
// be those of the earlier one.
void tSequence::LimitSeqLineEditor()
{
    TKovGeneralGrid *grid = fSequenceLinesEditor;
    TKovGridEditor *editor = grid ? grid->Editor(sc_Action) : nullptr;
    const tActionList *actions = Actions();
    if (!editor || !actions || !Editable())
        return;
    TStringList choices;
    for (int i = 0; i < actions->ActionCount(); ++i) {
        const tAction *action = actions->GetAction(i);
        if (ActionStyleOffered(action->EditorStyle()->ValueAsOGSeqStyle(), Style()))
            choices.Add(action->EnumName()->Value());
    }
    editor->SetItemsList(&choices);
}

void tSequence::EditStep(int pCol, int pRow, const QString &pValue)
{
    if (!Editable() || pRow < 1 || pRow > cMaxLines || (pCol != sc_Predelay && pCol != sc_Action))
        return;
    {
        // Adding the step and setting its value form one group, so a single undo takes back both.
        const tUndoGroup step(SiteUndoStep(this));
        // An entry in the row after the last step creates that step: with two steps, row 3 sets
        // the count to 3.
        if (pRow > LineCount())
            fSequenceLines->SetLineCount(pRow);
        tSequenceLine *line = GetSequenceLine(pRow - 1);
        if (pCol == sc_Predelay) {
            bool ok = false;
            const int value = NumberOr(pValue, 0, &ok);
            // A predelay out of range leaves the stored one as it is, and the redraw at the end
            // puts the old number back into the cell.
            if (ok && value >= 0 && value <= cMaxPredelay)
                line->Predelay()->SetValueAsInt(value);
        } else {
            line->SetActionText(pValue);
        }
    }
    ShowEditors();
}

void tSequence::SelectStep(int pRow)
{
    // Turns the grid row into a step index: row 3 becomes 2. The heading and the row for a new
    // step give -1, meaning that no step is selected.
    fActiveLine = pRow >= 1 && pRow <= LineCount() ? pRow - 1 : -1;
}

void tSequence::ChooseParameter()
{
    // With no step selected the index is -1 and the result nullptr, which ParameterCellEnabled
    // refuses.
    tSequenceLine *line = GetSequenceLine(fActiveLine);
    if (!ParameterCellEnabled(line))
        return;
    const bool pattern = line->ActionStyle() == og_Sounder_Pattern;
    tBrelmGlobalArray *list = SiteList(this, pattern ? sm_PulsePatterns : sm_GroupActionList);
    if (!list)
        return;
    // Both pointers are cast to their common base because the conditional operator needs one type;
    // from here on the two kinds are handled alike.
    tGlobalObjectPointer *parameter = pattern ? static_cast<tGlobalObjectPointer *>(line->PulsePattern())
                                              : static_cast<tGlobalObjectPointer *>(line->GroupAction());
    tBrelmGlobalObject *choice = list->SelectFromList(true, parameter->GlobalObject(), AllPanelsRange(), nullptr);
    if (choice && choice != parameter->GlobalObject()) {
        // Opened after the dialog has returned a different object, so that cancelling or choosing
        // the same one again adds no undo step.
        const tUndoGroup step(SiteUndoStep(this));
        parameter->SetGlobalObject(choice);
    }
    ShowEditors();
}

// ---------------------------------------------------------------------------------
// tSequenceList

const tBrelmGlobalListKind tSequenceList::cKind{.MinLegalAddress = 0,
                                                .MaxLegalAddress = 127,
                                                .ZeroBased = true,
                                                .ExportPrefix = br_Sequences,
                                                .ExportSharePrefix = br_SequenceShares,
                                                .SelectFromListCaption = "Select Sequence",
                                                .MissingText = "Sequences not found"};

tSequenceList::tSequenceList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmGlobalArray(pPropertyName, pOwner, &KovClassOf<tSequence>(), cKind)
{
    SetClearRemovesChildren(true);
}

tSequenceList::tSequenceList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tBrelmGlobalArray(pPropertyName, pIndex, pOwner, &KovClassOf<tSequence>(), cKind)
{
    SetClearRemovesChildren(true);
}

tSequence *tSequenceList::GetSequence(int i) const
{
    return dynamic_cast<tSequence *>(GetGlobalObject(i));
}

tSequence *tSequenceList::ActiveSequence() const
{
    return dynamic_cast<tSequence *>(ActiveChildObject());
}

void tSequenceList::Clear()
{
    tBrelmGlobalArray::Clear();
    // Creates the places of the default sequences, so that GetSequence gives an object for each
    // index in the loop below.
    SetMax(cDefaultCount - 1);
    for (int i = 0; i < cDefaultCount; ++i) {
        tSequence *sequence = GetSequence(i);
        sequence->ID()->SetValueAsInt(i);
        sequence->SetName(Translate(QString::fromLatin1(cDefaults[i].Name)));
        sequence->Priority()->SetValueAsInt(cDefaults[i].Priority);
        sequence->SequenceLines()->SetLineCount(1);
        sequence->GetSequenceLine(0)->Action()->SetValueAsInt(cDefaults[i].Action);
        // The defaults are valid on every node present now; SiteNodeAdded does the same for nodes
        // that come later.
        sequence->RegisterAllNodes();
    }
    SetActiveChild(0);
}

// Sequences that cannot be edited are the defaults, and they have to be valid on the new node too.
// Those made by the user keep the nodes they have. The node's number is not needed, as all nodes
// are registered again.
void tSequenceList::SiteNodeAdded(int)
{
    for (int i = 0; i < Count(); ++i)
        if (tSequence *sequence = GetSequence(i); !sequence->Editable())
            sequence->RegisterAllNodes();
}

bool tSequenceList::AddNewObject(const QString &pNewName, TObject *&pNewObject)
{
    if (!tBrelmGlobalArray::AddNewObject(pNewName, pNewObject))
        return false;
    auto *sequence = dynamic_cast<tSequence *>(pNewObject);
    // While the list is restricted to an object, a new sequence gets a style that suits it. With a
    // zone as restriction it becomes og_Zone, which ValidWithObject accepts, whereas the
    // og_Output_Group set by Clear would not fit. Without a restriction the style stays as it is.
    const tBrelmGlobalObject *restriction = RestrictionObject();
    if (!sequence || !restriction)
        return true;
    if (Is<tBrelmMode>(restriction))
        sequence->SetStyle(og_Mode);
    else if (Is<tOutputGroup>(restriction))
        sequence->SetStyle(og_Output_Group);
    else if (Is<tPulsePattern>(restriction))
        sequence->SetStyle(og_Sounder_Pattern);
    else if (Is<tBaseInputGroup>(restriction) || Is<tInputSuperGroup>(restriction))
        sequence->SetStyle(og_Input_Group);
    else if (Is<tBrelmZone>(restriction))
        sequence->SetStyle(og_Zone);
    else if (Is<tGroupAction>(restriction))
        sequence->SetStyle(og_Group_Action);
    else if (Is<tAccessLevel>(restriction))
        sequence->SetStyle(og_Access_Level);
    return true;
}

void tSequenceList::SetEditorFrame(TFrameGlobalObjectEditor *pFrame)
{
    tBrelmGlobalArray::SetEditorFrame(pFrame);
    // Any other kind of frame, or none, gives no steps grid, and the call below then detaches the
    // former one.
    const auto *frame = dynamic_cast<TFrameSequenceEditor *>(pFrame);
    SetSequenceLinesEditor(frame ? frame->KovGeneralGridSequenceSteps() : nullptr);
}

void tSequenceList::SetSequenceLinesEditor(TKovGeneralGrid *pGrid)
{
    // The links still hold events of the former grid, so these go back before the new grid's
    // events are taken.
    fStepEditLink.GiveBack();
    fStepSelectLink.GiveBack();
    fParameterClickLink.GiveBack();
    fSequenceLinesEditor = pGrid;
    if (pGrid) {
        // The same limits that EditStep checks, so the cell editor and the stored value agree on
        // the range.
        if (TKovGridEditor *predelay = pGrid->Editor(tSequence::sc_Predelay)) {
            predelay->SetMinVal(0);
            predelay->SetMaxVal(tSequence::cMaxPredelay);
        }
        // Every action's name shows whole, on one line, whichever a step holds.
        if (TKovGridEditor *action = pGrid->Editor(tSequence::sc_Action); action && Actions()) {
            QStringList names;
            for (int i = 0; i < Actions()->ActionCount(); ++i)
                names.append(Actions()->GetAction(i)->EnumName()->Value());
            action->FitColumnToTexts(names);
        }
        // The active sequence is looked up on each call, so the hooks can stay in place when
        // another sequence becomes active. The handler that was there before is called afterwards.
        fStepEditLink.Take(EventSlot(pGrid, &TKovGeneralGrid::OnCellEditChange, &TKovGeneralGrid::SetOnCellEditChange),
                           [this](TObject *Sender, int Col, int Row, const QString &Value) {
                               if (tSequence *sequence = ActiveSequence())
                                   sequence->EditStep(Col, Row, Value);
                               fStepEditLink.CallKept(Sender, Col, Row, Value);
                           });
        fStepSelectLink.Take(EventSlot(pGrid, &TKovGeneralGrid::OnSelectCell, &TKovGeneralGrid::SetOnSelectCell),
                             [this](TObject *Sender, int Col, int Row, bool &CanSelect) {
                                 if (tSequence *sequence = ActiveSequence())
                                     sequence->SelectStep(Row);
                                 fStepSelectLink.CallKept(Sender, Col, Row, CanSelect);
                             });
        // A click acts on the step that SelectStep stored last, so this hook depends on the
        // selection hook above.
        if (TKovGridEditor *parameter = pGrid->Editor(tSequence::sc_Parameter))
            fParameterClickLink.Take(EventSlot(parameter, &TKovGridEditor::OnClick, &TKovGridEditor::SetOnClick),
                                     [this](TObject *Sender) {
                                         if (tSequence *sequence = ActiveSequence())
                                             sequence->ChooseParameter();
                                         fParameterClickLink.CallKept(Sender);
                                     });
    }
    ShowActiveSteps();
}

void tSequenceList::ApplyActiveChild(int pIndex)
{
    // The base class comes first, because ShowActiveSteps asks for the active sequence and must
    // find the new one.
    tBrelmGlobalArray::ApplyActiveChild(pIndex);
    ShowActiveSteps();
}

void tSequenceList::ShowActiveSteps()
{
    tSequence *active = ActiveSequence();
    // Held weakly, as the sequence shown last may have been deleted since.
    tSequence *shown = fShownSequence.Get();
    // The former sequence has to let go of the grid first. If it kept it, its next ShowEditors
    // would draw its steps over those of the active one.
    if (shown && shown != active)
        shown->SetSequenceLinesEditor(nullptr);
    fShownSequence = TWeakRef<tSequence>(active);
    // Without an active sequence just the heading row is left, so no steps of a former one stay
    // visible.
    if (TKovGeneralGrid *grid = fSequenceLinesEditor; grid && !active)
        grid->SetRowCount(1);
    // Done even when the active sequence has not changed, since the grid itself may be a new one.
    if (active)
        active->SetSequenceLinesEditor(fSequenceLinesEditor);
}
