/*
 * Keeps a site's input and output groups, writes them as comma-separated configuration lines and
 * reads such lines back. An input group holds one default operation and a list of overrides tied
 * to panel modes; its style decides whether an export draws on the overrides, on the default's
 * counts or on fixed values. An import takes the flags, then the operations in the form the style
 * calls for, then the style itself, and last finds a mode for overrides that name none. An
 * override's silence falls back on the default operation's, so that link is set again whenever
 * operations are added, loaded or cleared. Output groups carry three flags, edited in paired rows
 * that are kept in step, and their list refreshes the device display when the selection or the
 * editor frame changes.
 */
#include "Causes/Groups.h"

#include "Causes/CETree.h"

#include "Frames/BrelmErrorObjects.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/BrelmFile.h"
#include "Site/RecordLines.h"

#include <array>

namespace {

// Record 14 carries the operations of the panel modes with these IDs.
constexpr int cRecordModes = 4;
// The fields of a complete record-14 line.
constexpr int cInputGroupFields = 29;

// The position reported is the index of the field in the line. Without an error list the problem
// passes silently, and the callers still go on with their fallback value.
void AddSyntaxError(tErrorList *pErrors, int pLine, int pPosition, TObject *pErrorObject)
{
    if (pErrors)
        pErrors->Add(es_Error, pLine, pPosition, TranslateText(QStringLiteral("Syntax Error")), pErrorObject);
}

// Field pField as a number; a text that is no number gives pOtherwise and "Syntax Error".
int NumberField(const tInfiniteStringList &pList, int pField, int pOtherwise, int pLine, tErrorList *pErrors,
                TObject *pErrorObject)
{
    bool ok = false;
    const int value = pList.Strings(pField).toInt(&ok);
    if (ok)
        return value;
    AddSyntaxError(pErrors, pLine, pField, pErrorObject);
    return pOtherwise;
}

// Field pField as one of pCount enumeration values; a number outside them is reported as a
// text that is no number would be, so a bad line cannot stop the import of its set.
int EnumField(const tInfiniteStringList &pList, int pField, int pCount, int pOtherwise, int pLine,
              tErrorList *pErrors, TObject *pErrorObject)
{
    // A text that is no number comes back as pOtherwise and is reported once, provided pOtherwise
    // is itself in range; an out-of-range pOtherwise would be reported a second time below. With
    // pCount 5, "7" passes as a number, fails the range test and gives pOtherwise.
    const int value = NumberField(pList, pField, pOtherwise, pLine, pErrors, pErrorObject);
    if (value >= 0 && value < pCount)
        return value;
    AddSyntaxError(pErrors, pLine, pField, pErrorObject);
    return pOtherwise;
}

// The import of both kinds of group takes a flag as set only at 1, so these two texts must stay as
// they are.
QString Flag(const tKovBooleanProperty *pFlag)
{
    return pFlag->ValueAsBool() ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// ---------------------------------------------------------------------------------
// tGroup

QString tGroup::ExpandText(const QString &pText) const
{
    return ExpandIDPlaceholders(pText, 'g', IDValue(), 255);
}

// A group without a device kind, or outside a site, has no devices to consult and lets the node go
// at once. Otherwise the site decides for this group's kind of device.
bool tGroup::CanUnregisterNode(tBrelmNode *pNode)
{
    tBrelmFile *site = BrelmFile();
    return DeviceKind() == lf_None || !site || site->CanDisassociate(pNode, this, DeviceKind());
}

namespace {

// The change handler in FlagRow compares the row's text with "TRUE" letter for letter, so the
// texts here and there must change together.
QString CheckText(bool pValue)
{
    return pValue ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

// Builds one checkbox row for a flag. pRows must have two entries, one for each editor list, and
// must belong to this group: the handlers keep the bare pointer and rely on the group being alive
// for it to be valid. pFlag gets the property from whatever group it is handed, so the same
// function serves this group and the other selected ones.
void tGroup::FlagRow(TKovVariableEditorList *pList, int &pIndex, const QString &pLabel, tFlagOf pFlag,
                     QPointer<TKovVariableEditor> *pRows)
{
    const int slot = EditorSlot(pList);
    TKovVariableEditor *row = EditorRow(pList, pIndex, vesCheckbox, pLabel);
    pRows[slot] = row;
    row->SetText(CheckText(pFlag(this)->ValueAsBool()));
    // The handlers may outlive the group, so they hold a weak reference and do nothing once it is
    // gone.
    const TWeakRef<tGroup> self(this);
    const auto copy = [self, pFlag](TObject *) {
        tGroup *group = self.Get();
        if (tBrelmGlobalArray *list = group ? group->OwnerAsBrelmGlobalArray() : nullptr)
            list->CopyToSelection([pFlag](tBrelmGlobalObject *pTarget, tBrelmGlobalObject *pActive) {
                pFlag(static_cast<tGroup *>(pTarget))->SetValueAsBool(pFlag(static_cast<tGroup *>(pActive))->ValueAsBool());
            });
    };
    // The order matters: the flag is stored first, then the row in the other list takes the same
    // text, and only then is the value copied to the selection, since the copy reads it from the
    // active group's property and not from the row.
    row->SetOnChange([self, pFlag, pRows, slot, copy](TObject *pSender) {
        if (!self.Get())
            return;
        const QString text = static_cast<TKovVariableEditor *>(pSender)->Text();
        pFlag(self.Get())->SetValueAsBool(text == QLatin1String("TRUE"));
        if (TKovVariableEditor *twin = pRows[1 - slot])
            twin->SetText(text);
        copy(pSender);
    });
    // A click on the label copies the current value to the selection without changing it here.
    row->SetOnLabelClick(copy);
}

// The labels marked are those of the active group, as its rows are the ones on display; this group
// only supplies the value compared. Both slots are marked, for the flag may be shown in two lists
// at once.
bool tGroup::MarkFlag(const tGroup *pActive, tFlagOf pFlag, QPointer<TKovVariableEditor> *pActiveRows) const
{
    if (pFlag(this)->ValueAsBool() == pFlag(pActive)->ValueAsBool())
        return false;
    MarkLabel(pActiveRows[0]);
    MarkLabel(pActiveRows[1]);
    return true;
}

// ---------------------------------------------------------------------------------
// tPanelModePointer

void tPanelModePointer::InterestRemoved(tKovBaseProperty *pKovObject)
{
    // Decided before the inherited call, which may let go of the destination and would then make
    // the comparison fail.
    const bool targetGoes = pKovObject && pKovObject == DestinationObject();
    tModePointer::InterestRemoved(pKovObject);
    // An undo or redo replays the override's own records; a tree that is freed or read
    // keeps nothing to undo.
    if (!targetGoes || AmUndoing() || AmRedoing() || LoadingFromFile())
        return;
    // When the override or something above it is already being destroyed, it goes with its owner,
    // and deleting it from the list here would interfere with that.
    for (const tKovBaseProperty *p = this; p; p = p->OwnerProperty())
        if (p->Destroying())
            return;
    // A pointer that does not sit in an operation of an override list, such as the one in the
    // default operation, finds no list here and deletes nothing. The deletion takes the operation
    // that owns this pointer, so no member may be used after it.
    auto *operation = dynamic_cast<tInputGroupModalOperation *>(OwnerProperty());
    auto *operations = operation ? dynamic_cast<tInputGroupModalOperations *>(operation->OwnerProperty()) : nullptr;
    if (operations)
        operations->Delete(operations->IndexOf(operation), undoDelete2);
}

// ---------------------------------------------------------------------------------
// tInputGroupModalOperation

tInputGroupModalOperation::tInputGroupModalOperation(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    Setup();
}

tInputGroupModalOperation::tInputGroupModalOperation(const QString &pPropertyName, const QString &pIndex,
                                                     tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    Setup();
}

void tInputGroupModalOperation::Setup()
{
    // The property names of the two data fields run crosswise to the members: fData2 is named
    // "Data 1" and fData1 is named "Data 2". Code that looks a value up by name must allow for
    // this; the accessors and the exported triple go by the member.
    fPanelMode = NewChild<tPanelModePointer>(QStringLiteral("Panel Mode"), this);
    fCancelDelaysOnSilence = NewChild<tKovDefaultableBooleanProperty>(QStringLiteral("Silence"), this);
    fOpMode = NewChild<tKovEnum<tInputGroupOperatingMode>>(QStringLiteral("Op Mode"), this);
    fData2 = NewChild<tKovIntegerProperty>(QStringLiteral("Data 1"), this);
    fData1 = NewChild<tKovIntegerProperty>(QStringLiteral("Data 2"), this);
    fANDPartialCount = NewChild<tKovIntegerProperty>(QStringLiteral("AND Partial Activation Count"), this);
    fANDPartialCount->SetMaxVal(65000);
    fANDFullCount = NewChild<tKovIntegerProperty>(QStringLiteral("AND Full Activation Count"), this);
    // The full count starts at 2, so Clear has to set a value explicitly to stay inside this
    // range.
    fANDFullCount->SetMinVal(2);
    fANDFullCount->SetMaxVal(65000);
}

void tInputGroupModalOperation::Clear()
{
    tKovCompoundProperty::Clear();
    // Comes after the inherited clear, which would otherwise have the last word, and puts the
    // count at its lower limit.
    fANDFullCount->SetValueAsInt(2);
}

// An op mode that cannot be read counts as opm_NA, which the lookups treat as "no operation of its
// own".
tInputGroupOperatingMode tInputGroupModalOperation::OpMode() const
{
    return fOpMode->ValueAsEnum(opm_NA);
}

void tInputGroupModalOperation::SetOpMode(tInputGroupOperatingMode pMode)
{
    fOpMode->SetValueAsEnum(pMode);
}

// Sets the op mode together with its starting data, overwriting what was there; SetOpMode alone
// leaves the data as they are. opm_Dependency_A gives 30 and 5, opm_Dependency_B 0 and 5,
// opm_Investigation 120 and 0. Modes not listed, opm_NA among them, get 0 and 0, which is how an
// import empties an override.
void tInputGroupModalOperation::SetOperation(tInputGroupOperatingMode pMode)
{
    // The data values each op mode starts with ("Data 2", "Data 1").
    int data2 = 0;
    int data1 = 0;
    switch (pMode) {
    case opm_Dependency_A:
        data2 = 30;
        data1 = 5;
        break;
    case opm_Dependency_B:
        data1 = 5;
        break;
    case opm_Investigation:
        data2 = 120;
        break;
    default:
        break;
    }
    SetOpMode(pMode);
    Data2()->SetValueAsInt(data2);
    Data1()->SetValueAsInt(data1);
}

// The order is op mode, Data2, Data1, and ImportModeTriples reads the fields in that same order.
// After SetOperation(opm_Dependency_A) the text ends in ",30,5".
QString tInputGroupModalOperation::ExportTriple() const
{
    return QString::number(fOpMode->ValueAsInt()) + QLatin1Char(',') + Data2()->Value() + QLatin1Char(',') +
           Data1()->Value();
}

// Silence and the AND counts are not compared, as they are not part of the triple.
bool tInputGroupModalOperation::SameTriple(const tInputGroupModalOperation *pOther) const
{
    return fOpMode->ValueAsInt() == pOther->fOpMode->ValueAsInt() &&
           Data2()->ValueAsInt() == pOther->Data2()->ValueAsInt() &&
           Data1()->ValueAsInt() == pOther->Data1()->ValueAsInt();
}

// Panel mode, silence and the AND counts stay as they are; a caller that wants the silence too
// must copy it separately.
void tInputGroupModalOperation::CopyTriple(const tInputGroupModalOperation *pFrom)
{
    fOpMode->SetValueAsInt(pFrom->fOpMode->ValueAsInt());
    Data2()->SetValueAsInt(pFrom->Data2()->ValueAsInt());
    Data1()->SetValueAsInt(pFrom->Data1()->ValueAsInt());
}

// ---------------------------------------------------------------------------------
// tInputGroupModalOperations

tInputGroupModalOperations::tInputGroupModalOperations(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectArray(pPropertyName, pOwner, &KovClassOf<tInputGroupModalOperation>())
{
    // Clearing the list drops its overrides instead of keeping emptied ones, which would still
    // take up places.
    SetClearRemovesChildren(true);
}

tInputGroupModalOperations::tInputGroupModalOperations(const QString &pPropertyName, const QString &pIndex,
                                                       tKovCompoundProperty *pOwner)
    : tKovObjectArray(pPropertyName, pIndex, pOwner, &KovClassOf<tInputGroupModalOperation>())
{
    SetClearRemovesChildren(true);
}

tInputGroupModalOperation *tInputGroupModalOperations::GetInputGroupModalOperation(int i) const
{
    return dynamic_cast<tInputGroupModalOperation *>(GetItem(i));
}

// Modes are compared by object and not by ID, because two panels may each have a mode with the
// same ID. The first match wins, and a null mode finds nothing, so operations that name no mode
// are not returned by accident.
tInputGroupModalOperation *
tInputGroupModalOperations::GetInputGroupModalOperationForPanelMode(const tBrelmGlobalObject *pMode) const
{
    for (int i = 0; i < Count(); ++i)
        if (tInputGroupModalOperation *operation = GetInputGroupModalOperation(i);
            operation && pMode && operation->PanelMode()->GlobalObject() == pMode)
            return operation;
    return nullptr;
}

QString tInputGroupModalOperations::GetExportLine(int i) const
{
    const tInputGroupModalOperation *operation = GetInputGroupModalOperation(i);
    return operation ? operation->ExportTriple() : QString();
}

// The property is remembered as well as handed to the present operations, because
// SetOperationCount needs it for those made later.
void tInputGroupModalOperations::SetDefaultSilenceProperty(tKovSimpleProperty *pProperty)
{
    fDefaultSilence = pProperty;
    for (int i = 0; i < Count(); ++i)
        GetInputGroupModalOperation(i)->Silence()->SetDefaultProperty(pProperty);
}

// SetMax takes the highest index and not a count, so 3 operations need SetMax(2) and 0 need
// SetMax(-1). New operations do not know the default silence yet, so the link is set again for the
// whole list; growing the list by another way would leave them without it.
void tInputGroupModalOperations::SetOperationCount(int pCount)
{
    SetMax(pCount - 1);
    for (int i = 0; i < Count(); ++i)
        GetInputGroupModalOperation(i)->Silence()->SetDefaultProperty(fDefaultSilence.Get());
}

// The active index may be negative when none is shown, hence the range test before the lookup.
tInputGroupModalOperation *tInputGroupModalOperations::ActiveOperation() const
{
    const int active = ActiveChild();
    return active >= 0 && active < Count() ? GetInputGroupModalOperation(active) : nullptr;
}

// Shows the override of a mode and makes one if there is none. An active operation that names no
// mode yet is used up first; only when the active one is taken, or none is active, does the list
// grow. A null mode makes nothing and leaves the selection alone.
tInputGroupModalOperation *tInputGroupModalOperations::SetActiveChildByMode(tBrelmGlobalObject *pMode)
{
    tInputGroupModalOperation *operation = GetInputGroupModalOperationForPanelMode(pMode);
    if (!operation && pMode) {
        operation = ActiveOperation();
        if (!operation || operation->PanelMode()->GlobalObject()) {
            SetOperationCount(Count() + 1);
            operation = GetInputGroupModalOperation(Count() - 1);
        }
        operation->PanelMode()->SetGlobalObject(pMode);
    }
    // The selection is set only when it really changes, so choosing the mode already shown
    // triggers no needless activation.
    for (int i = 0; i < Count(); ++i)
        if (GetInputGroupModalOperation(i) == operation && ActiveChild() != i)
            SetActiveChild(i);
    return operation;
}

// ---------------------------------------------------------------------------------
// tBaseInputGroup

tBaseInputGroup::tBaseInputGroup(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tGroup(pPropertyName, pOwner)
{
    Setup();
}

tBaseInputGroup::tBaseInputGroup(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tGroup(pPropertyName, pIndex, pOwner)
{
    Setup();
}

void tBaseInputGroup::Setup()
{
    fAutoClearOnPanelReset = NewChild<tKovBooleanProperty>(QStringLiteral("Auto Clear on Panel Reset"), this);
    fOutputDelaysApplyToMCPs = NewChild<tKovBooleanProperty>(QStringLiteral("Output Delays Apply to MCPs"), this);
    fOutputDelaysApplyToDetectors =
        NewChild<tKovBooleanProperty>(QStringLiteral("Output Delays Apply to Detectors"), this);
    fMCPQualifiesDependencies = NewChild<tKovBooleanProperty>(QStringLiteral("MCP Qualifies Dependencies"), this);
    fIGStyle2 = NewChild<tKovEnum<tInputGroupStyle>>(QStringLiteral("Trigger Mode"), this);
}

// A style that cannot be read counts as Classic, the same fallback that the import uses.
tInputGroupStyle tBaseInputGroup::IGStyle() const
{
    return fIGStyle2->ValueAsEnum(igs_Classic);
}

// An unchanged style returns before the undo step is opened, so no empty step is recorded. The
// step stays open to the end of the method, so one undo takes back the style and the changes to
// the cause-and-effect tree together.
void tBaseInputGroup::SetIGStyle(tInputGroupStyle pStyle)
{
    const tInputGroupStyle old = IGStyle();
    if (pStyle == old)
        return;
    const tUndoGroup step(SiteUndoStep(this));
    fIGStyle2->SetValueAsEnum(pStyle);
    StyleChanged(old);
}

// Must be called after the property has its new value, with the old style as argument: it compares
// the two and does nothing when they agree.
void tBaseInputGroup::StyleChanged(tInputGroupStyle pOld)
{
    if (tBrelmFile *site = BrelmFile(); site && IGStyle() != pOld)
        site->UpdateIGStyleInCETree(this, pOld);
}

void tBaseInputGroup::Clear()
{
    tGroup::Clear();
    fOutputDelaysApplyToDetectors->SetValueAsBool(true);
    fMCPQualifiesDependencies->SetValueAsBool(true);
    fAutoClearOnPanelReset->SetValueAsBool(true);
    fOutputDelaysApplyToMCPs->SetValueAsBool(false);
    fIGStyle2->SetValueAsEnum(igs_Classic);
}

// Reads the four flags from fields 17 to 20. A short line is reported but still gives what it has:
// with 19 fields the first two flags are set and the other two keep their values. Only the number
// 1 sets a flag; a text that is no number is reported and clears it.
void tBaseInputGroup::ImportFlags(const tInfiniteStringList &pList, int pLine, tErrorList *pErrors,
                                  TObject *pErrorObject)
{
    if (pList.Count() < cInputGroupFields) {
        if (pErrors)
            pErrors->Add(es_Error, pLine, cInputGroupFields, Translate(QStringLiteral("Incomplete Record")),
                         pErrorObject);
    }
    tKovBooleanProperty *const flags[] = {fAutoClearOnPanelReset, fOutputDelaysApplyToMCPs,
                                          fOutputDelaysApplyToDetectors, fMCPQualifiesDependencies};
    for (int i = 0; i < 4; ++i)
        if (pList.Count() > 17 + i)
            flags[i]->SetValueAsBool(NumberField(pList, 17 + i, 0, pLine, pErrors, pErrorObject) == 1);
}

// ---------------------------------------------------------------------------------
// tInputGroup

tInputGroup::tInputGroup(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBaseInputGroup(pPropertyName, pOwner)
{
    Setup();
}

tInputGroup::tInputGroup(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tBaseInputGroup(pPropertyName, pIndex, pOwner)
{
    Setup();
}

void tInputGroup::Setup()
{
    fModalOperations = NewChild<tInputGroupModalOperations>(QStringLiteral("Modal Operations"), this);
    fGroupDependencies =
        NewChild<tKovObjectArray>(QStringLiteral("Group Dependencies"), this, &KovClassOf<tInputGroupPointer>());
    // The highest index, not a count: the group has dependencies 0 to 3.
    fGroupDependencies->SetMax(3);
    fDefaultModalOperation = NewChild<tInputGroupModalOperation>(QStringLiteral("Default Operating Mode"), this);
    // Needs both children to exist, so it stands after their creation.
    fModalOperations->SetDefaultSilenceProperty(fDefaultModalOperation->Silence());
}

void tInputGroup::Clear()
{
    tBaseInputGroup::Clear();
    // SetOperation also puts both data values at 0, the start for opm_Single.
    fDefaultModalOperation->SetOperation(opm_Single);
    fDefaultModalOperation->Silence()->SetValueAsBool(false);
    fModalOperations->SetDefaultSilenceProperty(fDefaultModalOperation->Silence());
}

bool tInputGroup::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors)
{
    const bool result = tBaseInputGroup::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    // Set again after the read, so that operations the document has brought in also fall back on
    // this group's default silence. Matching overrides to modes is left to AfterLoad, since the
    // modes may not have been read at this point.
    fModalOperations->SetDefaultSilenceProperty(fDefaultModalOperation->Silence());
    if (tKovFileProperty *file = OwnerFile())
        file->RegisterAfterLoadEntry(this);
    return result;
}

void tInputGroup::AfterLoad()
{
    tBaseInputGroup::AfterLoad();
    // Reading a document again changes nothing of what it says: only overrides that an
    // older document kept by place find their mode, and the document then asks to be saved.
    if (FixModalOverrides(true))
        if (tKovFileProperty *file = OwnerFile())
            file->KeepChangedAfterRead(this);
}

// Null for a group outside a site; the callers treat this as having no modes.
tBrelmGlobalArray *tInputGroup::ModeList() const
{
    const tBrelmFile *site = BrelmFile();
    return site ? dynamic_cast<tBrelmGlobalArray *>(site->Member(sm_ModeList)) : nullptr;
}

// The full form, which makes an override for each mode that shares a node with the group and has
// none, even when there is nothing to carry over.
void tInputGroup::FixModalOverrides()
{
    FixModalOverrides(false);
}

// Returns whether an override was added. Only Classic groups are handled, as the other styles do
// not export by mode. With pCarriedOnly a mode gets an override only if an operation without a
// mode stands at the place of its ID and says something: an op mode or a silence of its own.
bool tInputGroup::FixModalOverrides(bool pCarriedOnly)
{
    const tBrelmGlobalArray *modes = ModeList();
    if (!modes || IGStyle() != igs_Classic)
        return false;
    bool added = false;
    for (int m = 0; m < modes->Count(); ++m) {
        tBrelmGlobalObject *mode = modes->GetGlobalObject(m);
        if (!mode->NodesWhereUsed()->SharesNodes(NodesWhereUsed()) ||
            fModalOperations->GetInputGroupModalOperationForPanelMode(mode))
            continue;
        // Operations are made when a mode's override is first edited, so their places say
        // nothing of the modes: only an operation that names no mode stands, by its place,
        // for the mode of that ID (as older documents kept them).
        const tInputGroupModalOperation *from = fModalOperations->GetInputGroupModalOperation(mode->IDValue());
        // An operation that names a mode belongs to that mode, whatever its place. This also rules
        // out overrides appended earlier in this loop, which may by now stand at the place of a
        // later mode's ID.
        if (from && from->PanelMode()->GlobalObject())
            from = nullptr;
        if (pCarriedOnly && (!from || (from->OpMode() == opm_NA && from->Silence()->ValueAsDefaultableBool() == db_Default)))
            continue;
        // The new override goes to the end and the one it copies stays where it is. With two
        // operations that name no mode, a mode of ID 1 takes its values from place 1 and gets its
        // own override at place 2.
        fModalOperations->SetOperationCount(fModalOperations->Count() + 1);
        tInputGroupModalOperation *operation =
            fModalOperations->GetInputGroupModalOperation(fModalOperations->Count() - 1);
        operation->PanelMode()->SetGlobalObject(mode);
        added = true;
        if (from) {
            // The silence is copied through its stored value and not as a bool, since a bool
            // cannot tell "follow the default" from an explicit setting.
            operation->CopyTriple(from);
            operation->Silence()->SetValue(from->Silence()->Value());
        }
    }
    return added;
}

// The operation in force for a mode ID on one panel. The panel test matters because several modes
// can share an ID. An override with opm_NA is passed over altogether, so a silence set on it has
// no effect either, and the default operation is returned. The result is not null.
const tInputGroupModalOperation *tInputGroup::OperationFor(int pModeID, const tBrelmNode *pPanel) const
{
    for (int i = 0; i < fModalOperations->Count(); ++i) {
        const tInputGroupModalOperation *operation = fModalOperations->GetInputGroupModalOperation(i);
        const tBrelmGlobalObject *mode = operation->PanelMode()->GlobalObject();
        if (mode && mode->ValidOnPanel(pPanel) && mode->IDValue() == pModeID && operation->OpMode() != opm_NA)
            return operation;
    }
    return fDefaultModalOperation;
}

// Tells whether ExportConfigFile would write the same line whatever panel it is given. Switch and
// AND do not ask for a mode's operation at all; otherwise a single effective override is enough to
// say no, even if its mode is valid on few panels.
bool tInputGroup::SameConfigOnEveryPanel() const
{
    const tInputGroupStyle style = IGStyle();
    if (style == igs_Switch || style == igs_AND)
        return true;
    // As OperationFor: an operation stands only for a mode and when it sets an op mode.
    for (int i = 0; i < fModalOperations->Count(); ++i)
        if (const tInputGroupModalOperation *operation = fModalOperations->GetInputGroupModalOperation(i);
            operation->PanelMode()->GlobalObject() && operation->OpMode() != opm_NA)
            return false;
    return true;
}

// Writes 31 fields that the import reads by position: prefix and ID in 0 and 1, four triples in 2
// to 13, zeros in 14 to 16, flags in 17 to 20, zeros in 21 to 24, four silences in 25 to 28, the
// style in 29 and a closing zero. Adding or dropping a field shifts everything after it, and the
// numbers in ImportFlags, ImportFile and ImportModeTriples must then follow.
void tInputGroup::ExportConfigFile(const tBrelmNode *pPanel, QStringList &pStrings) const
{
    QString line = ExportPrefix() + QLatin1Char(',') + QString::number(qint64(IDValue()) + ClassIDOffset());
    QStringList silence;
    // Silences are collected in the same loop as the triples but joined on later, because their
    // fields come after the flags.
    const QString defaultSilence = fDefaultModalOperation->Silence()->ValueAsBool() ? "1" : "0";
    for (int m = 0; m < cRecordModes; ++m) {
        switch (IGStyle()) {
        // A Switch group has no settings for its triples, so fixed values fill the places and the
        // later fields keep their positions.
        case igs_Switch:
            line += QStringLiteral(",1,0,0");
            silence.append(QStringLiteral("0"));
            break;
        // The triple takes another meaning here: op mode, partial count and full count of the
        // default operation, repeated for each of the four modes. The import therefore needs to
        // read only the first one.
        case igs_AND:
            line += QLatin1Char(',') + QString::number(fDefaultModalOperation->OpModeProperty()->ValueAsInt()) +
                    QLatin1Char(',') + fDefaultModalOperation->PartialCount()->Value() + QLatin1Char(',') +
                    fDefaultModalOperation->FullCount()->Value();
            silence.append(defaultSilence);
            break;
        default: {
            const tInputGroupModalOperation *operation = OperationFor(m, pPanel);
            line += QLatin1Char(',') + operation->ExportTriple();
            silence.append(operation->Silence()->ValueAsBool() ? "1" : "0");
        }
        }
    }
    line += QStringLiteral(",0,0,0,") + Flag(AutoClearOnPanelReset()) + QLatin1Char(',') +
            Flag(OutputDelaysApplyToMCPs()) + QLatin1Char(',') + Flag(OutputDelaysApplyToDetectors()) +
            QLatin1Char(',') + Flag(MCPQualifiesDependencies()) + QStringLiteral(",0,0,0,0,") +
            silence.join(QLatin1Char(',')) + QLatin1Char(',') + QString::number(IGStyleProperty()->ValueAsInt()) +
            QStringLiteral(",0");
    pStrings.append(line);
}

// With a node, only a mode valid on it will do; without one, the first mode with the ID is taken.
// Null when there is none or no mode list.
tBrelmGlobalObject *tInputGroup::ModeOfID(int pModeID, const tBrelmNode *pNode) const
{
    const tBrelmGlobalArray *modes = ModeList();
    for (int m = 0; modes && m < modes->Count(); ++m)
        if (tBrelmGlobalObject *mode = modes->GetGlobalObject(m);
            mode->IDValue() == pModeID && (!pNode || mode->ValidOnPanel(pNode)))
            return mode;
    return nullptr;
}

// The record comes ready split in pList; pIndex serves only as the line number in messages and is
// not advanced. The parts are independent: a line too short for the triples still sets flags and
// style.
void tInputGroup::ImportFile(const QStringList &, int &pIndex, tBrelmNode *pNode, const tInfiniteStringList &pList,
                             tErrorList *pErrors, TObject *pErrorObject)
{
    const int line = pIndex;
    // The override shown is a selection, which the document saves but no history holds: a
    // panel's line that makes an operation leaves it as it was (and a set taken back then
    // leaves the document as it was).
    const int shown = fModalOperations->ActiveChild();
    ImportFlags(pList, line, pErrors, pErrorObject);
    // The trigger mode says what the triples carry. Missing or no number: Classic, as a line
    // of an older panel has it.
    bool ok = false;
    int style = pList.Strings(29).toInt(&ok);
    if (!ok) {
        style = igs_Classic;
    } else if (style < igs_Classic || style > igs_AND) {
        AddSyntaxError(pErrors, line, 29, pErrorObject);
        style = igs_Classic;
    }
    // 29 fields reach up to field 28, the last silence. A shorter line says nothing about silence,
    // so the present settings are not overwritten with zeros.
    const bool silences = pList.Count() >= cInputGroupFields;
    // 14 fields are the least that hold all four triples, as the last one ends at field 13. The
    // bound for the op mode makes opm_Investigation the highest value accepted; a mode added after
    // it would be refused until this bound is raised.
    if (pList.Count() >= 14 && style == igs_AND) {
        // The default operation's op mode and counts, the same for every mode.
        fDefaultModalOperation->SetOpMode(tInputGroupOperatingMode(
            EnumField(pList, 2, opm_Investigation + 1, opm_2_Devices, line, pErrors, pErrorObject)));
        fDefaultModalOperation->PartialCount()->SetValueAsInt(NumberField(pList, 3, 0, line, pErrors, pErrorObject));
        fDefaultModalOperation->FullCount()->SetValueAsInt(NumberField(pList, 4, 2, line, pErrors, pErrorObject));
        if (silences)
            fDefaultModalOperation->Silence()->SetValueAsBool(NumberField(pList, 25, 0, line, pErrors, pErrorObject) ==
                                                              1);
    } else if (pList.Count() >= 14 && style == igs_Classic) {
        ImportModeTriples(pNode, pList, line, silences, pErrors, pErrorObject);
    }
    // A Switch group's triples are always the same and carry nothing.
    const tInputGroupStyle old = IGStyle();
    // Written straight to the property and not through SetIGStyle, which would open an undo step
    // of its own. The old style is taken just before, since StyleChanged compares it with the new
    // one. FixModalOverrides further down also depends on this line, because it acts only on a
    // Classic group.
    IGStyleProperty()->SetValueAsInt(style);
    {
        const tStatesAsRead read;
        StyleChanged(old);
    }
    // As a document read: only overrides kept by place find their mode (no operation is
    // made for a mode that the line leaves at the default).
    FixModalOverrides(true);
    // With none shown, the document saved would read back with the last operation shown (an
    // array read makes its last child the active one): that one is shown now.
    fModalOperations->SetActiveChild(shown >= 0 ? shown : fModalOperations->Count() - 1);
}

// Works in two passes: all four triples are read and matched to the panel's modes first, and only
// then are the overrides changed. The first pass is needed because each triple is judged against
// the default, which the line itself may change, and because one differing triple affects how all
// modes are treated.
void tInputGroup::ImportModeTriples(const tBrelmNode *pNode, const tInfiniteStringList &pList, int pLine,
                                    bool pSilences, tErrorList *pErrors, TObject *pErrorObject)
{
    struct tTriple {
        int OpMode = 0;
        int Data2 = 0;
        int Data1 = 0;
        bool Silence = false;
    };
    std::array<tTriple, cRecordModes> triples;
    std::array<tBrelmGlobalObject *, cRecordModes> modes{};
    for (int m = 0; m < cRecordModes; ++m) {
        tTriple &triple = triples[size_t(m)];
        // Triples start at field 2 with three fields each, so mode 2 has its op mode in field 8,
        // its data in 9 and 10, and its silence in field 27.
        const int first = 3 * m + 2;
        triple.OpMode = EnumField(pList, first, opm_Investigation + 1, opm_2_Devices, pLine, pErrors, pErrorObject);
        triple.Data2 = NumberField(pList, first + 1, 0, pLine, pErrors, pErrorObject);
        triple.Data1 = NumberField(pList, first + 2, 0, pLine, pErrors, pErrorObject);
        if (pSilences)
            triple.Silence = NumberField(pList, 25 + m, 0, pLine, pErrors, pErrorObject) == 1;
        // The panel's own mode of that ID: the record speaks of no other.
        modes[size_t(m)] = ModeOfID(m, pNode);
    }
    // The first triple is the default operation's, unless the panel has a mode of ID 0 whose
    // operation it is: then the default, which other panels use too, stays.
    tInputGroupModalOperation *defaults = fDefaultModalOperation;
    // Without a node there is no panel whose mode could own the first triple, so it goes to the
    // default in that case as well.
    if (!pNode || !modes[0]) {
        defaults->SetOpMode(tInputGroupOperatingMode(triples[0].OpMode));
        defaults->Data2()->SetValueAsInt(triples[0].Data2);
        defaults->Data1()->SetValueAsInt(triples[0].Data1);
        if (pSilences)
            defaults->Silence()->SetValueAsBool(triples[0].Silence);
    }
    // Read after the default may have taken over the first triple, so that the comparisons below
    // are made with the new default.
    const bool defaultSilence = defaults->Silence()->ValueAsBool();
    const auto sameTriple = [](const tTriple &pTriple, const tInputGroupModalOperation *pOperation) {
        return pTriple.OpMode == pOperation->OpModeProperty()->ValueAsInt() &&
               pTriple.Data2 == pOperation->Data2()->ValueAsInt() && pTriple.Data1 == pOperation->Data1()->ValueAsInt();
    };
    const auto likeDefault = [&](const tTriple &pTriple) {
        return sameTriple(pTriple, defaults) && (!pSilences || pTriple.Silence == defaultSilence);
    };
    // Only modes that the panel has are counted; a differing triple for a mode it lacks is
    // reported below and does not bear on the others.
    bool allDefault = true;
    for (int m = 0; m < cRecordModes; ++m)
        if (modes[size_t(m)] && !likeDefault(triples[size_t(m)]))
            allDefault = false;
    for (int m = 0; m < cRecordModes; ++m) {
        const tTriple &triple = triples[size_t(m)];
        tBrelmGlobalObject *mode = modes[size_t(m)];
        if (!mode) {
            // An override for a mode the panel lacks has nowhere to go: its mode comes with the
            // node's mode shares.
            if (!likeDefault(triple)) {
                if (pErrors)
                    pErrors->Add(es_Error, pLine, 3 * m + 2, Translate(QStringLiteral("Item not found")), pErrorObject);
                if (const tBrelmGlobalArray *modes = ModeList())
                    modes->NoteMissing(m);
            }
            continue;
        }
        // The override is looked up by the mode object, so an override that another panel's mode
        // of the same ID has is left alone.
        tInputGroupModalOperation *operation = fModalOperations->GetInputGroupModalOperationForPanelMode(mode);
        if (allDefault) {
            // No override differs from the default: the panel's modes have none.
            if (operation && operation->OpMode() != opm_NA)
                operation->SetOperation(opm_NA);
            if (operation && operation->Silence()->ValueAsDefaultableBool() != db_Default)
                operation->Silence()->SetValueAsDefaultableBool(db_Default);
            continue;
        }
        // A triple equal to the default follows the default (as when no override differs):
        // a later change of the default then reaches this mode too. A silence of its own
        // travels only with an operation of its own.
        const bool silenceIsDefault = !pSilences || triple.Silence == defaultSilence;
        // Say the default is op mode 1, data 0 and 0, not silenced. A triple 1,0,0 with silence 0
        // is the default and needs no override. The same triple with silence 1 is not: the
        // override then gets 1,0,0 as its own, because OperationFor would skip it at opm_NA and
        // its silence would be lost.
        const bool tripleIsDefault = silenceIsDefault && sameTriple(triple, defaults);
        if (!operation && tripleIsDefault)
            continue;
        // The operation is added through SetOperationCount, which also links its silence to the
        // default; the mode must be named at once, or the next lookup for this mode would not find
        // it.
        if (!operation) {
            fModalOperations->SetOperationCount(fModalOperations->Count() + 1);
            operation = fModalOperations->GetInputGroupModalOperation(fModalOperations->Count() - 1);
            operation->PanelMode()->SetGlobalObject(mode);
        }
        // SetOpMode and not SetOperation, as the data come from the line and not from the starting
        // values of the op mode.
        if (!tripleIsDefault) {
            operation->SetOpMode(tInputGroupOperatingMode(triple.OpMode));
            operation->Data2()->SetValueAsInt(triple.Data2);
            operation->Data1()->SetValueAsInt(triple.Data1);
        } else if (operation->OpMode() != opm_NA) {
            // Puts the data at 0 too and makes OperationFor fall through to the default. The
            // override itself stays in the list, still tied to its mode.
            operation->SetOperation(opm_NA);
        }
        if (!pSilences)
            continue;
        tKovDefaultableBooleanProperty *silence = operation->Silence();
        // The silence is written only where it differs from what is stored, so reading the same
        // line again leaves it untouched.
        if (silenceIsDefault) {
            if (silence->ValueAsDefaultableBool() != db_Default)
                silence->SetValueAsDefaultableBool(db_Default);
        } else if (silence->ValueAsDefaultableBool() == db_Default || silence->ValueAsBool() != triple.Silence) {
            silence->SetValueAsBool(triple.Silence);
        }
    }
}

// ---------------------------------------------------------------------------------
// tOutputGroup

tOutputGroup::tOutputGroup(const QString &pPropertyName, tKovCompoundProperty *pOwner) : tGroup(pPropertyName, pOwner)
{
    Setup();
}

tOutputGroup::tOutputGroup(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tGroup(pPropertyName, pIndex, pOwner)
{
    Setup();
}

void tOutputGroup::Setup()
{
    fSilenceable = NewChild<tKovBooleanProperty>(QStringLiteral("Silenceable"), this);
    fNormOnReset = NewChild<tKovBooleanProperty>(QStringLiteral("Norm on Reset"), this);
    fSendToKESH = NewChild<tKovBooleanProperty>(QStringLiteral("Send to KESH"), this);
}

void tOutputGroup::Clear()
{
    tGroup::Clear();
    fSilenceable->SetValueAsBool(true);
    fNormOnReset->SetValueAsBool(true);
    fSendToKESH->SetValueAsBool(false);
}

// The fields are prefix, ID, silenceable, norm on reset and send to KESH, at positions 0 to 4;
// ImportFile relies on this order.
void tOutputGroup::ExportConfigFile(const tBrelmNode *, QStringList &pStrings) const
{
    pStrings.append(QString::number(br_OutputGroups) + QLatin1Char(',') +
                    QString::number(qint64(IDValue()) + ClassIDOffset()) + QLatin1Char(',') + Flag(fSilenceable) +
                    QLatin1Char(',') + Flag(fNormOnReset) + QLatin1Char(',') + Flag(fSendToKESH));
}

// A wrong record type is reported, but the flags are read all the same. They are compared as text,
// so anything but exactly "1" clears a flag without a message: "01" gives false here, while the
// input groups, which read numbers, would take it as set.
void tOutputGroup::ImportFile(const QStringList &, int &pIndex, tBrelmNode *, const tInfiniteStringList &pList,
                              tErrorList *pErrors, TObject *pErrorObject)
{
    if (pList.Strings(0) != QString::number(br_OutputGroups) && pErrors)
        pErrors->Add(es_Error, pIndex, 0,
                     Translate(QStringLiteral("incorrect record type")) + QStringLiteral(" \"") + pList.Strings(0) +
                         QLatin1Char('"'),
                     pErrorObject);
    fSilenceable->SetValueAsBool(pList.Strings(2) == QLatin1String("1"));
    fNormOnReset->SetValueAsBool(pList.Strings(3) == QLatin1String("1"));
    fSendToKESH->SetValueAsBool(pList.Strings(4) == QLatin1String("1"));
}

void tOutputGroup::AddOrUpdateExtraEditors2(TKovVariableEditorList *pToEditor, int &pIndex)
{
    tGroup::AddOrUpdateExtraEditors2(pToEditor, pIndex);
    if (!pToEditor)
        return;
    // Rows are added in a fixed order after the inherited ones, with pIndex carried on from call
    // to call.
    const QString ask = QStringLiteral(" ?");
    FlagRow(pToEditor, pIndex, Translate(QStringLiteral("Silenceable")) + ask,
            [](const tGroup *g) { return static_cast<const tOutputGroup *>(g)->fSilenceable; }, fSilenceableEditors);
    FlagRow(pToEditor, pIndex, Translate(QStringLiteral("Normalise on reset")) + ask,
            [](const tGroup *g) { return static_cast<const tOutputGroup *>(g)->fNormOnReset; }, fNormOnResetEditors);
    FlagRow(pToEditor, pIndex, Translate(QStringLiteral("Send to KESH")) + ask,
            [](const tGroup *g) { return static_cast<const tOutputGroup *>(g)->fSendToKESH; }, fSendToKESHEditors);
}

// Marks the rows of the active group where this group differs. The results are joined with |= and
// not with ||, which would stop at the first difference and leave later rows unmarked. An active
// object that is no output group leaves only the inherited comparison.
bool tOutputGroup::MarkDifferences(tBrelmGlobalObject *pActive)
{
    bool differs = tGroup::MarkDifferences(pActive);
    auto *active = dynamic_cast<tOutputGroup *>(pActive);
    if (!active)
        return differs;
    differs |= MarkFlag(
        active, [](const tGroup *g) { return static_cast<const tOutputGroup *>(g)->fSilenceable; },
        active->fSilenceableEditors);
    differs |= MarkFlag(
        active, [](const tGroup *g) { return static_cast<const tOutputGroup *>(g)->fNormOnReset; },
        active->fNormOnResetEditors);
    differs |= MarkFlag(
        active, [](const tGroup *g) { return static_cast<const tOutputGroup *>(g)->fSendToKESH; },
        active->fSendToKESHEditors);
    return differs;
}

// Slot 0 holds the rows of this list and slot 1 those of the field editors. Each of the two
// clearing methods must forget its own slot only, as the other list may still be on display and
// FlagRow still keeps its row in step.
void tOutputGroup::ClearToEditors()
{
    ForgetRows({fSilenceableEditors, fNormOnResetEditors, fSendToKESHEditors}, 0);
    tGroup::ClearToEditors();
}

void tOutputGroup::ClearFieldEditors()
{
    ForgetRows({fSilenceableEditors, fNormOnResetEditors, fSendToKESHEditors}, 1);
    tGroup::ClearFieldEditors();
}

// Does nothing and returns false when the group is not in a list of output groups, as the device
// display to refresh belongs to that list.
bool tOutputGroup::IncludeDevicesIn(const std::vector<TObject *> &pObjects)
{
    auto *list = dynamic_cast<tOutputGroups *>(OwnerAsBrelmGlobalArray());
    return list && MoveDevicesHere(pObjects, {lf_Zone, lf_Output}, lf_Output, [list] { list->ShowOutputGroupDevices(); });
}

void tOutputGroup::OnDeviceIncludeInDoubleClick(TObject *, TObject *pErrorObject)
{
    const auto *list = dynamic_cast<tOutputGroups *>(OwnerAsBrelmGlobalArray());
    SelectErrorSubdevice(list ? list->OutputGroupFrame() : nullptr, pErrorObject);
}

// ---------------------------------------------------------------------------------
// The lists

tGroup *tGroups::GetGroup(int i) const
{
    return dynamic_cast<tGroup *>(GetItem(i));
}

tGroup *tGroups::GroupWithID(int pID) const
{
    return dynamic_cast<tGroup *>(ObjectWithID(pID));
}

// An index outside the list gives null instead of being passed on to GetItem.
tBaseInputGroup *tBaseInputGroups::GetBaseInputGroup(int i) const
{
    return i >= 0 && i < Count() ? dynamic_cast<tBaseInputGroup *>(GetItem(i)) : nullptr;
}

tBaseInputGroup *tBaseInputGroups::BaseInputGroupWithID(int pID) const
{
    return dynamic_cast<tBaseInputGroup *>(ObjectWithID(pID));
}

// Legal IDs run from 1 to 255. The kind is static because the constructors below hand it on by
// reference. Designated initialisers must keep the order in which the struct declares its members.
const tBrelmGlobalListKind tInputGroups::cKind{.MinLegalAddress = 1,
                                               .MaxLegalAddress = 255,
                                               .ExportPrefix = br_InputGroups,
                                               .ExportSharePrefix = br_InputGroupShares,
                                               .TreeIDOffset = 32768,
                                               .SelectFromListCaption = "Select Input Group",
                                               .MaxNameLength = &tSkelt4PgmCfg::MaxGroupDescriptionLen,
                                               .MissingText = "Input groups not found"};

tInputGroups::tInputGroups(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBaseInputGroups(pPropertyName, pOwner, &KovClassOf<tInputGroup>(), cKind)
{
}

tInputGroups::tInputGroups(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tBaseInputGroups(pPropertyName, pIndex, pOwner, &KovClassOf<tInputGroup>(), cKind)
{
}

tInputGroup *tInputGroups::GetInputGroup(int i) const
{
    return dynamic_cast<tInputGroup *>(GetItem(i));
}

// Allows IDs up to 600 and leaves out TreeIDOffset, which then takes the default given by the
// struct.
const tBrelmGlobalListKind tOutputGroups::cKind{.MinLegalAddress = 1,
                                                .MaxLegalAddress = 600,
                                                .ExportPrefix = br_OutputGroups,
                                                .ExportSharePrefix = br_OutputGroupShares,
                                                .SelectFromListCaption = "Select Output Group",
                                                .MaxNameLength = &tSkelt4PgmCfg::MaxGroupDescriptionLen,
                                                .MissingText = "Output groups not found"};

tOutputGroups::tOutputGroups(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tGroups(pPropertyName, pOwner, &KovClassOf<tOutputGroup>(), cKind)
{
}

tOutputGroups::tOutputGroups(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tGroups(pPropertyName, pIndex, pOwner, &KovClassOf<tOutputGroup>(), cKind)
{
}

// This pair of constructors lets a caller supply another element class and kind. The class must
// derive from tOutputGroup, or GetOutputGroup and ActiveOutputGroup will return null for its
// elements.
tOutputGroups::tOutputGroups(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                             const tKovBasePropertyClass *pClass, const tBrelmGlobalListKind &pKind)
    : tGroups(pPropertyName, pOwner, pClass, pKind)
{
}

tOutputGroups::tOutputGroups(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                             const tKovBasePropertyClass *pClass, const tBrelmGlobalListKind &pKind)
    : tGroups(pPropertyName, pIndex, pOwner, pClass, pKind)
{
}

tOutputGroup *tOutputGroups::GetOutputGroup(int i) const
{
    return dynamic_cast<tOutputGroup *>(GetItem(i));
}

tOutputGroup *tOutputGroups::ActiveOutputGroup() const
{
    return dynamic_cast<tOutputGroup *>(ActiveChildObject());
}

// Null when no frame is set or when the frame is of another type, so callers must allow for that.
TFrameOutputGroupEditor *tOutputGroups::OutputGroupFrame() const
{
    return qobject_cast<TFrameOutputGroupEditor *>(EditorFrame());
}

void tOutputGroups::ShowOutputGroupDevices()
{
    if (tBrelmFile *site = BrelmFile())
        site->ShowPlacedDevices(OutputGroupFrame(), ActiveOutputGroup(), lf_Output);
}

void tOutputGroups::SetEditorFrame(TFrameGlobalObjectEditor *pFrame)
{
    // The link to the old frame's page change is given up before the frame is replaced. The new
    // link can be made only after the inherited call, because OutputGroupFrame reads the frame
    // that this call stores; with no suitable frame nothing is there to follow.
    fPageChangeLink.GiveBack();
    tGroups::SetEditorFrame(pFrame);
    FollowPropertiesPage(fPageChangeLink, OutputGroupFrame() != nullptr, [this] { ShowOutputGroupDevices(); });
}

void tOutputGroups::ApplyActiveChild(int pIndex)
{
    // The inherited call comes first, so that ActiveOutputGroup already gives the newly chosen
    // group when its devices are shown.
    tGroups::ApplyActiveChild(pIndex);
    ShowOutputGroupDevices();
}
