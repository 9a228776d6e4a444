// The input group editor: the style and flag rows, the rows of the default operation and of
// the modal overrides (a tab per mode of the site), the device pages and the mirroring of
// input groups into output groups.
#include "Causes/Groups.h"

#include "Frames/BrelmErrorObjects.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/TabBars.h"
#include "Site/BrelmFile.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

namespace {

// What a data row of an operation edits.
enum tDataRowKind {
    dk_SameInputGroup, // bit 0 of "Data 2"
    dk_Data2,
    dk_InhibitTime, // "Data 2" divided by 2; bit 0 stays
    dk_Data1,
    dk_PartialCount,
    dk_FullCount,
};

// The position of an entry in the vector from DataRows is also the index into tOperationRows::Data
// and the pData that the row handlers carry. Showing, storing and copying a value must therefore
// all ask DataRows with the style and op mode in force, and a list longer than cDataRows would not
// be shown in full.
struct tDataRow {
    tDataRowKind Kind;
    const char *Label;
    int Min;
    int Max;
};

// The data rows of an operation of pOpMode in a group of pStyle (the counts take their
// ranges from their properties).
std::vector<tDataRow> DataRows(tInputGroupStyle pStyle, tInputGroupOperatingMode pOpMode)
{
    // In an AND group the op mode plays no part in the choice of rows. The zeros are placeholders,
    // since RangeOf reads the limits of counts from the properties.
    if (pStyle == igs_AND)
        return {{dk_PartialCount, "Count for Partial ON", 0, 0}, {dk_FullCount, "Count for Full ON", 0, 0}};
    if (pStyle != igs_Classic)
        return {};
    switch (pOpMode) {
    case opm_2_Devices:
        return {{dk_SameInputGroup, "Same Input Group", 0, 1}, {dk_Data1, "Timeout (s)", 0, 600}};
    case opm_Dependency_A:
        return {{dk_Data2, "Detector Confirmation Time (s)", 0, 60}, {dk_Data1, "Alarm Reset Time (min)", 1, 30}};
    case opm_Dependency_B:
        // The first two rows share "Data 2": a value of 7 shows as a ticked box (bit 0) and an
        // inhibit time of 3 (7 / 2).
        return {{dk_SameInputGroup, "Same Input Group", 0, 1},
                {dk_InhibitTime, "Detector Inhibit Time (1 .. 5 min)", 0, 5},
                {dk_Data1, "Alarm Reset Time (min)", 1, 30}};
    case opm_Investigation:
        return {{dk_Data2, "Input Delay (s)", 0, 300}, {dk_Data1, "Investigation Delay (min)", 1, 10}};
    default:
        return {};
    }
}

// Every kind other than dk_PartialCount yields the full count, so callers must have sorted out the
// "Data 1" and "Data 2" kinds first, as the switches below do before their default branch.
tKovIntegerProperty *CountOf(const tInputGroupModalOperation *pOperation, tDataRowKind pKind)
{
    return pKind == dk_PartialCount ? pOperation->PartialCount() : pOperation->FullCount();
}

// The values a row takes: the counts' own limits, else the row's range.
std::pair<int, int> RangeOf(const tInputGroupModalOperation *pOperation, const tDataRow &pRow)
{
    if (pRow.Kind == dk_PartialCount || pRow.Kind == dk_FullCount) {
        const tKovIntegerProperty *count = CountOf(pOperation, pRow.Kind);
        return {count->MinVal(), count->MaxVal()};
    }
    return {pRow.Min, pRow.Max};
}

// The value is given as the row shows it, not as it is stored: the check box becomes 0 or 1 and
// the inhibit time is already halved. SetDataValue is the inverse.
int DataValue(const tInputGroupModalOperation *pOperation, tDataRowKind pKind)
{
    switch (pKind) {
    case dk_SameInputGroup: return pOperation->SameInputGroup() ? 1 : 0;
    case dk_Data2: return pOperation->Data2()->ValueAsInt();
    case dk_InhibitTime: return pOperation->DetectorInhibitTime();
    case dk_Data1: return pOperation->Data1()->ValueAsInt();
    default: return CountOf(pOperation, pKind)->ValueAsInt();
    }
}

// No range is checked here; OperationRowChanged holds the value against RangeOf before it calls
// this.
void SetDataValue(tInputGroupModalOperation *pOperation, tDataRowKind pKind, int pValue)
{
    const int data2 = pOperation->Data2()->ValueAsInt();
    switch (pKind) {
    // Only bit 0 changes, so that the inhibit time sharing the value survives: with 6 stored,
    // ticking the box gives 7 and the time stays 3.
    case dk_SameInputGroup: pOperation->Data2()->SetValueAsInt((data2 & ~1) | (pValue ? 1 : 0)); break;
    case dk_Data2: pOperation->Data2()->SetValueAsInt(pValue); break;
    // The reverse case keeps bit 0: a time of 4 entered over a stored 7 gives 4 * 2 + 1 = 9, and
    // the box stays ticked.
    case dk_InhibitTime: pOperation->Data2()->SetValueAsInt(pValue * 2 + (data2 & 1)); break;
    case dk_Data1: pOperation->Data1()->SetValueAsInt(pValue); break;
    default: CountOf(pOperation, pKind)->SetValueAsInt(pValue); break;
    }
}

// The value a data row of this kind copies to the selection and marks: 2 for "Data 2",
// 1 for "Data 1", 0 for none (the counts).
int CopiedData(tDataRowKind pKind)
{
    // Both rows that hold a part of "Data 2" answer 2, so copying or comparing either of them
    // takes the whole value, the check box and the inhibit time together.
    switch (pKind) {
    case dk_SameInputGroup:
    case dk_Data2:
    case dk_InhibitTime: return 2;
    case dk_Data1: return 1;
    default: return 0;
    }
}

// Which value of the default operation a row stands for.
constexpr int cSilenceRow = -1;
// Both constants are negative so that they cannot clash with the data rows, which count from 0.
constexpr int cOpModeRow = -2;

// OperationRowChanged compares the text of a check-box row with "TRUE", so these spellings must
// match there and must not be translated.
QString CheckText(bool pValue)
{
    return pValue ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// The combo box of pRow holds pItems (filled again only when they differ) and shows pIndex.
void ShowChoice(TKovVariableEditor *pRow, const QStringList &pItems, int pIndex)
{
    QComboBox *combo = pRow ? pRow->EditorAsComboBox() : nullptr;
    if (!combo)
        return;
    // Filling the box or setting its index would make it signal a change, which must not pass for
    // a choice by the user.
    const QSignalBlocker quiet(combo);
    QStringList present;
    for (int i = 0; i < combo->count(); ++i)
        present.append(combo->itemText(i));
    if (present != pItems) {
        combo->clear();
        combo->addItems(pItems);
    }
    combo->setCurrentIndex(pIndex);
}

int ChosenIndex(const TKovVariableEditor *pRow)
{
    // A row without a combo box and a box with nothing chosen both give -1, which the callers'
    // range checks reject.
    const QComboBox *combo = pRow ? pRow->EditorAsComboBox() : nullptr;
    return combo ? combo->currentIndex() : -1;
}

// The rows of an operation let go of their group.
void ForgetOperationRows(tOperationRows &pRows)
{
    // The pointer is emptied along with the handlers. OperationRows binds a row only when the
    // pointer differs, so a pointer left behind would keep the row without handlers when it is
    // shown again.
    for (QPointer<TKovVariableEditor> *row : {&pRows.Silence, &pRows.OpMode, &pRows.Data[0], &pRows.Data[1], &pRows.Data[2]})
        if (TKovVariableEditor *editor = std::exchange(*row, nullptr)) {
            editor->SetOnChange({});
            editor->SetOnLabelClick({});
            // ShowOperation hides the data rows it has no use for; a row given up must not stay
            // hidden for its next use.
            editor->SetEnabled(true);
            editor->SetVisible(true);
        }
}

} // namespace

// ---------------------------------------------------------------------------------
// tBaseInputGroup: style and flags

void tBaseInputGroup::AddOrUpdateExtraEditors2(TKovVariableEditorList *pToEditor, int &pIndex)
{
    tGroup::AddOrUpdateExtraEditors2(pToEditor, pIndex);
    if (!pToEditor)
        return;
    // Slot 0 is the list that ClearToEditors lets go of, slot 1 the one of ClearFieldEditors. The
    // same group can be shown in both, so its rows are kept per slot.
    const int slot = EditorSlot(pToEditor);
    TKovVariableEditor *style = EditorRow(pToEditor, pIndex, vesComboBox, Translate(QStringLiteral("Style")));
    if (fStyleEditors[slot] != style) {
        // A row keeps its handlers while it shows this group: a refresh from inside a
        // handler must not replace the handler that runs.
        fStyleEditors[slot] = style;
        // The handlers are kept by the row and may outlive the group, so they hold a weak
        // reference and do nothing once it is empty.
        const TWeakRef<tBaseInputGroup> self(this);
        const auto copy = [self](TObject *) {
            tBaseInputGroup *group = self.Get();
            if (tBrelmGlobalArray *list = group ? group->OwnerAsBrelmGlobalArray() : nullptr)
                list->CopyToSelection([](tBrelmGlobalObject *pTarget, tBrelmGlobalObject *pActive) {
                    auto *target = dynamic_cast<tBaseInputGroup *>(pTarget);
                    auto *active = dynamic_cast<tBaseInputGroup *>(pActive);
                    if (target && active)
                        target->SetIGStyle(active->IGStyle());
                });
        };
        style->SetOnChange([self, copy](TObject *pSender) {
            tBaseInputGroup *group = self.Get();
            const int index = ChosenIndex(static_cast<TKovVariableEditor *>(pSender));
            // An index of -1 fails the first comparison. The style already in force is ignored
            // too, so showing it again neither converts input states nor copies anything to the
            // selection.
            if (!group || index < igs_Classic || index > igs_AND || index == group->IGStyle())
                return;
            // The group takes the style first, since the copy reads it from the active group
            // rather than from the row.
            group->SetIGStyle(tInputGroupStyle(index));
            group->StyleEdited();
            copy(pSender);
        });
        style->SetOnLabelClick(copy);
    }
    // The texts stand in the order of tInputGroupStyle, because the change handler casts the index
    // straight to the style: entry 2 is igs_AND.
    ShowChoice(style,
               {Translate(QStringLiteral("Classic (1st Stage, Activated)")),
                Translate(QStringLiteral("Switch (On, Off)")), Translate(QStringLiteral("AND (Combinatorial)"))},
               IGStyle());
    for (const tFlagPage &flag : FlagPages())
        FlagRow(pToEditor, pIndex, Translate(QString::fromLatin1(flag.Label)), flag.Flag, this->*flag.Rows);
}

// Showing, marking and letting go of the flag rows all walk this one table, so a flag added here
// is covered by all three. The order of the entries is the order of the rows.
const std::array<tBaseInputGroup::tFlagPage, 4> &tBaseInputGroup::FlagPages()
{
    // The member pointers name private fields, which is why the table is built inside a member
    // function; it is made once, on the first call.
    static const std::array<tFlagPage, 4> flags{{
        {"Auto Clear On Panel Reset", FlagOf<&tBaseInputGroup::fAutoClearOnPanelReset>,
         &tBaseInputGroup::fAutoClearEditors},
        {"Output Delays Apply To MCPs", FlagOf<&tBaseInputGroup::fOutputDelaysApplyToMCPs>,
         &tBaseInputGroup::fDelaysToMCPsEditors},
        {"Output Delays Apply To Detectors", FlagOf<&tBaseInputGroup::fOutputDelaysApplyToDetectors>,
         &tBaseInputGroup::fDelaysToDetectorsEditors},
        {"MCP Qualifies Dependencies", FlagOf<&tBaseInputGroup::fMCPQualifiesDependencies>,
         &tBaseInputGroup::fMCPQualifiesEditors},
    }};
    return flags;
}

// Runs on a group that is compared with pActive. The labels marked are those of pActive, whose
// rows are on the pages, and the result tells whether anything differed.
bool tBaseInputGroup::MarkDifferences(tBrelmGlobalObject *pActive)
{
    bool differs = tGroup::MarkDifferences(pActive);
    auto *active = dynamic_cast<tBaseInputGroup *>(pActive);
    if (!active)
        return differs;
    if (IGStyle() != active->IGStyle()) {
        MarkLabel(active->fStyleEditors[0]);
        MarkLabel(active->fStyleEditors[1]);
        differs = true;
    }
    // With |= MarkFlag runs for each flag even after a difference was found; a short-circuiting ||
    // would leave the later labels unmarked.
    for (const tFlagPage &flag : FlagPages())
        differs |= MarkFlag(active, flag.Flag, active->*flag.Rows);
    return differs;
}

void tBaseInputGroup::ForgetOwnRows(int pSlot)
{
    ForgetRows({fStyleEditors}, pSlot);
    for (const tFlagPage &flag : FlagPages())
        ForgetRows({this->*flag.Rows}, pSlot);
}

void tBaseInputGroup::ClearToEditors()
{
    ForgetOwnRows(0);
    tGroup::ClearToEditors();
}

void tBaseInputGroup::ClearFieldEditors()
{
    ForgetOwnRows(1);
    tGroup::ClearFieldEditors();
}

// ---------------------------------------------------------------------------------
// tInputGroup: the operations

void tInputGroup::AddOrUpdateExtraEditors2(TKovVariableEditorList *pToEditor, int &pIndex)
{
    tBaseInputGroup::AddOrUpdateExtraEditors2(pToEditor, pIndex);
    // The rows of the operation follow those of the base, which moves pIndex on past its own rows.
    if (pToEditor)
        OperationRows(pToEditor, pIndex, false, fDefaultRows[EditorSlot(pToEditor)]);
}

// For an override the result is nullptr when no mode is shown, when the mode is gone or when it
// has no operation yet. ShowOperation then falls back on the default operation, and
// OperationRowChanged makes an operation.
tInputGroupModalOperation *tInputGroup::EditedOperation(bool pOverride) const
{
    if (!pOverride)
        return fDefaultModalOperation;
    const tBrelmGlobalObject *mode = fOverrideMode.Get();
    return mode ? fModalOperations->GetInputGroupModalOperationForPanelMode(mode) : nullptr;
}

void tInputGroup::OperationRows(TKovVariableEditorList *pList, int &pIndex, bool pOverride, tOperationRows &pRows)
{
    const TWeakRef<tInputGroup> self(this);
    // Binds a row the first time it shows this group (see the style row).
    const auto bind = [&](QPointer<TKovVariableEditor> &pRow, TKovVariableEditor *pEditor, int pValue) {
        // A row already bound keeps its handlers. They carry only pOverride and the position, and
        // look up the operation when they run, so they stay right when the mode shown or the kind
        // of data changes.
        if (pRow == pEditor)
            return;
        pRow = pEditor;
        pEditor->SetOnChange([self, pOverride, pValue](TObject *pSender) {
            if (tInputGroup *group = self.Get())
                group->OperationRowChanged(pOverride, pValue, static_cast<TKovVariableEditor *>(pSender));
        });
        // Override values are not copied to other groups, so their labels do nothing; an empty
        // handler also replaces one left from an earlier use of the row.
        if (pOverride)
            pEditor->SetOnLabelClick({});
        else
            pEditor->SetOnLabelClick([self, pValue](TObject *) {
                if (tInputGroup *group = self.Get())
                    group->CopyOperationValue(pValue);
            });
    };
    // An override needs three states, so its silence is a combo box with an entry for falling
    // back; the default operation has only yes and no.
    bind(pRows.Silence,
         EditorRow(pList, pIndex, pOverride ? vesComboBox : vesCheckbox,
                   Translate(QStringLiteral("Cancel Delays on Silence")) + QLatin1Char('?')),
         cSilenceRow);
    bind(pRows.OpMode, EditorRow(pList, pIndex, vesComboBox, Translate(QStringLiteral("Operating Mode"))),
         cOpModeRow);
    // All three data rows are claimed even if the op mode needs none, so a change of op mode can
    // show or hide them in place without shifting the rows after them. ShowOperation gives them
    // their control and label.
    for (int d = 0; d < tOperationRows::cDataRows; ++d)
        bind(pRows.Data[d], EditorRow(pList, pIndex, vesNone, QString()), d);
    ShowOperation(pOverride);
}

void tInputGroup::ShowOperation(bool pOverride)
{
    // A mode without an operation of its own shows the default ("Default" and the default
    // silence) until the user changes it.
    const tInputGroupModalOperation *operation = EditedOperation(pOverride);
    const auto show = [&](tOperationRows &pRows) {
        // A set without an op mode row is not on a page now, as when the default operation is
        // shown in only one of the two lists.
        if (!pRows.OpMode)
            return;
        const tKovDefaultableBooleanProperty *silence = operation ? operation->Silence() : nullptr;
        // The first entry tells what falling back means at present: if the default operation
        // cancels delays on silence, a mode without an operation shows "Default(True)". The
        // entries follow tDefaultableBool, to which the handler casts the index.
        if (pOverride) {
            const bool fallback = silence ? silence->DefaultValue() : fDefaultModalOperation->Silence()->ValueAsBool();
            ShowChoice(pRows.Silence,
                       {fallback ? QStringLiteral("Default(True)") : QStringLiteral("Default(False)"),
                        QStringLiteral("False"), QStringLiteral("True")},
                       silence ? silence->ValueAsDefaultableBool() : db_Default);
        } else if (pRows.Silence) {
            pRows.Silence->SetText(CheckText(silence->ValueAsBool()));
        }
        // Entry 0 stands for opm_NA in both cases but reads "Default" on an override, where it
        // leaves the default operation in force. The other entries follow the enum, so that index
        // and op mode are the same number.
        QStringList modes{pOverride ? Translate(QStringLiteral("Default")) : Translate(QStringLiteral("NA"))};
        for (int m = opm_Single; m <= opm_Investigation; ++m)
            modes.append(fDefaultModalOperation->OpModeProperty()->ValueToText(m));
        ShowChoice(pRows.OpMode, modes, operation ? operation->OpModeProperty()->ValueAsInt() : opm_NA);
        const std::vector<tDataRow> data = operation ? DataRows(IGStyle(), operation->OpMode()) : std::vector<tDataRow>();
        for (int d = 0; d < tOperationRows::cDataRows; ++d) {
            TKovVariableEditor *row = pRows.Data[d];
            if (!row)
                continue;
            if (d >= int(data.size())) {
                // Hidden rows have no control.
                row->SetEditorStyle(vesNone);
                row->SetLabelText(QString());
                row->SetVisible(false);
                continue;
            }
            const tDataRow &dataRow = data[size_t(d)];
            // The style comes first because it decides which control the row has, and the control
            // is asked for just below.
            row->SetEditorStyle(dataRow.Kind == dk_SameInputGroup ? vesCheckbox : vesSpinEdit);
            row->SetLabelText(Translate(QString::fromLatin1(dataRow.Label)));
            row->SetVisible(true);
            if (TKovSpinEdit *spin = row->EditorAsSpinEdit()) {
                // The limits are set before the value, as the row may still have those of another
                // op mode: 300 s of input delay would not fit the 0 to 60 of a confirmation time.
                const auto [low, high] = RangeOf(operation, dataRow);
                spin->SetMinValue(low);
                spin->SetMaxValue(high);
                row->SetText(QString::number(DataValue(operation, dataRow.Kind)));
            } else {
                row->SetText(CheckText(DataValue(operation, dataRow.Kind) != 0));
            }
        }
    };
    if (pOverride)
        show(fOverrideRows);
    else
        for (tOperationRows &rows : fDefaultRows)
            show(rows);
}

// Stores what the user entered in one row. The operation is found or made, the value is checked
// and stored, both sets of rows are shown again, and a change to the default operation goes on to
// the selection. An unusable or unchanged value ends the method early.
void tInputGroup::OperationRowChanged(bool pOverride, int pData, TKovVariableEditor *pRow)
{
    // The step lasts until the method returns, so a new override operation, the change itself and
    // the copies to other groups are undone together.
    const tUndoGroup step(SiteUndoStep(this));
    tInputGroupModalOperation *operation = EditedOperation(pOverride);
    // The mode shown has no operation of its own yet, so one is made to take the value.
    if (!operation && pOverride && fOverrideMode.Get())
        operation = fModalOperations->SetActiveChildByMode(fOverrideMode.Get());
    if (!operation)
        return;
    if (pData == cSilenceRow) {
        if (pOverride) {
            const int index = ChosenIndex(pRow);
            if (index < db_Default || index > db_TRUE)
                return;
            operation->Silence()->SetValueAsDefaultableBool(tDefaultableBool(index));
        } else {
            operation->Silence()->SetValueAsBool(pRow->Text() == QLatin1String("TRUE"));
        }
    } else if (pData == cOpModeRow) {
        const int index = ChosenIndex(pRow);
        // Choosing the op mode already set must stop here, since SetOperation would put the
        // starting values over data the user has entered.
        if (index < opm_NA || index > opm_Investigation || index == operation->OpModeProperty()->ValueAsInt())
            return;
        // The data must change with the op mode because its meaning does: "Data 1" is a timeout in
        // seconds for 2 Devices but a reset time in minutes for Dependency A, where 600 would be
        // out of range.
        operation->SetOperation(tInputGroupOperatingMode(index));
    } else {
        // The position is turned into a kind only now, with the style and op mode in force: row 0
        // is "Same Input Group" for 2 Devices but the confirmation time for Dependency A.
        const std::vector<tDataRow> data = DataRows(IGStyle(), operation->OpMode());
        if (pData < 0 || pData >= int(data.size()))
            return;
        const tDataRow &dataRow = data[size_t(pData)];
        int value = 0;
        if (dataRow.Kind == dk_SameInputGroup) {
            value = pRow->Text() == QLatin1String("TRUE") ? 1 : 0;
        } else {
            bool ok = false;
            // Empty or half-typed text fails the conversion and leaves the stored value alone, as
            // does a number out of range: a timeout of 700 is ignored because the row ends at 600.
            value = pRow->Text().trimmed().toInt(&ok);
            const auto [low, high] = RangeOf(operation, dataRow);
            if (!ok || value < low || value > high)
                return;
        }
        if (value == DataValue(operation, dataRow.Kind))
            return;
        SetDataValue(operation, dataRow.Kind, value);
    }
    // Both sets are shown again, since the override page depends on the default operation too: the
    // text of its "Default(...)" entry comes from there.
    ShowOperation(false);
    ShowOperation(true);
    if (!pOverride)
        CopyOperationValue(pData);
}

// Copies one value of the default operation to the other selected groups, after a change or a
// click on a label. A data row is first turned into the property behind it, because its position
// alone means nothing to a group with another op mode.
void tInputGroup::CopyOperationValue(int pData)
{
    tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray();
    if (!list)
        return;
    int copied = pData;
    if (pData >= 0) {
        const std::vector<tDataRow> data = DataRows(IGStyle(), fDefaultModalOperation->OpMode());
        // Counts give 0 and are not copied, so in an AND group this ends the method. Row 1 of
        // Dependency B, the inhibit time, gives 2 and copies "Data 2" whole.
        if (pData >= int(data.size()) || !(copied = CopiedData(data[size_t(pData)].Kind)))
            return;
    }
    // The function takes only the number by value and finds the operations through its arguments,
    // so it does not depend on this group.
    list->CopyToSelection([copied](tBrelmGlobalObject *pTarget, tBrelmGlobalObject *pActive) {
        auto *target = dynamic_cast<tInputGroup *>(pTarget);
        auto *active = dynamic_cast<tInputGroup *>(pActive);
        if (!target || !active)
            return;
        const tInputGroupModalOperation *from = active->fDefaultModalOperation;
        tInputGroupModalOperation *to = target->fDefaultModalOperation;
        switch (copied) {
        case cSilenceRow: to->Silence()->SetValue(from->Silence()->Value()); break;
        // The op mode comes with the data it starts with, as it did on the active group.
        case cOpModeRow: to->SetOperation(from->OpMode()); break;
        case 2: to->Data2()->SetValueAsInt(from->Data2()->ValueAsInt()); break;
        default: to->Data1()->SetValueAsInt(from->Data1()->ValueAsInt()); break;
        }
    });
}

// Only the default operations are compared; differences between overrides for panel modes are not
// marked.
bool tInputGroup::MarkDifferences(tBrelmGlobalObject *pActive)
{
    bool differs = tBaseInputGroup::MarkDifferences(pActive);
    auto *active = dynamic_cast<tInputGroup *>(pActive);
    if (!active)
        return differs;
    const tInputGroupModalOperation *mine = fDefaultModalOperation;
    const tInputGroupModalOperation *theirs = active->fDefaultModalOperation;
    // pRowOf picks the same row out of each of the two sets, so a difference is marked on both
    // pages.
    const auto mark = [&](bool pDiffers, auto pRowOf) {
        if (!pDiffers)
            return;
        differs = true;
        for (tOperationRows &rows : active->fDefaultRows)
            MarkLabel(pRowOf(rows));
    };
    mark(mine->Silence()->ValueAsBool() != theirs->Silence()->ValueAsBool(),
         [](tOperationRows &pRows) { return pRows.Silence.data(); });
    mark(mine->OpMode() != theirs->OpMode(), [](tOperationRows &pRows) { return pRows.OpMode.data(); });
    // The style and op mode of the active group decide what each position means, since the labels
    // to mark are its own.
    const std::vector<tDataRow> data = DataRows(active->IGStyle(), theirs->OpMode());
    for (int d = 0; d < int(data.size()) && d < tOperationRows::cDataRows; ++d) {
        const int copied = CopiedData(data[size_t(d)].Kind);
        // Rows are compared by the stored value, just as they are copied. In Dependency B, "Data
        // 2" of 7 against 5 marks both of its rows, though only the inhibit time (3 against 2)
        // differs.
        const bool differ = (copied == 2 && mine->Data2()->ValueAsInt() != theirs->Data2()->ValueAsInt()) ||
                            (copied == 1 && mine->Data1()->ValueAsInt() != theirs->Data1()->ValueAsInt());
        mark(differ, [d](tOperationRows &pRows) { return pRows.Data[d].data(); });
    }
    return differs;
}

void tInputGroup::ClearToEditors()
{
    ForgetOperationRows(fDefaultRows[0]);
    // The override rows are given up with this list; ClearFieldEditors leaves them alone.
    ShowModalOverride(nullptr, nullptr);
    tBaseInputGroup::ClearToEditors();
}

void tInputGroup::ClearFieldEditors()
{
    ForgetOperationRows(fDefaultRows[1]);
    tBaseInputGroup::ClearFieldEditors();
}

void tInputGroup::ShowModalOverride(TKovVariableEditorList *pList, tBrelmGlobalObject *pMode)
{
    // With the same list the rows stay bound and only the mode changes, because the handlers look
    // up fOverrideMode when they run. A different list, or none, needs its old rows released
    // first.
    if (fOverrideList != pList)
        ForgetOperationRows(fOverrideRows);
    fOverrideList = pList;
    // The reference is weak, so deleting the mode leaves no dangling pointer; EditedOperation then
    // finds no operation.
    fOverrideMode = TWeakRef<tBrelmGlobalObject>(pList ? pMode : nullptr);
    if (!pList)
        return;
    // The operation of the mode shown is the active one (no undo step: nothing is changed).
    if (const tInputGroupModalOperation *operation = EditedOperation(true))
        for (int i = 0; i < fModalOperations->Count(); ++i)
            if (fModalOperations->GetInputGroupModalOperation(i) == operation)
                fModalOperations->SetActiveChild(i);
    // The operation's rows start at the top of this list, and whatever was left below them from
    // before is cleared.
    int index = 0;
    OperationRows(pList, index, true, fOverrideRows);
    pList->ClearFromIndex(index);
}

void tInputGroup::StyleEdited()
{
    tBaseInputGroup::StyleEdited();
    // The modal-overrides page exists only for the Classic style, so a change of style can make it
    // appear or vanish.
    if (auto *list = dynamic_cast<tInputGroups *>(OwnerAsBrelmGlobalArray()))
        list->ShowModalOverrides();
}

void tInputGroup::RefreshEditor()
{
    tBaseInputGroup::RefreshEditor();
    auto *list = dynamic_cast<tInputGroups *>(OwnerAsBrelmGlobalArray());
    // The pages belong to the active group, so refreshing another group must leave them as they
    // are.
    if (LoadingFromFile() || !list || list->ActiveInputGroup() != this)
        return;
    list->ShowModalOverrides();
    list->ShowInputGroupDevices();
}

// ---------------------------------------------------------------------------------
// tInputGroups: the modal-overrides page

tInputGroup *tInputGroups::ActiveInputGroup() const
{
    return dynamic_cast<tInputGroup *>(ActiveChildObject());
}

TFrameInputGroupEditor *tInputGroups::InputGroupFrame() const
{
    return qobject_cast<TFrameInputGroupEditor *>(EditorFrame());
}

// Brings the whole page in line with the site and the active group: first the number and names of
// the tabs, then whether the page is seen, then the tab and its rows. It can be called at any
// time, and does nothing without an input group frame.
void tInputGroups::ShowModalOverrides()
{
    TFrameInputGroupEditor *frame = InputGroupFrame();
    if (!frame)
        return;
    tInputGroup *group = ActiveInputGroup();
    const tBrelmFile *site = BrelmFile();
    const auto *modes = site ? dynamic_cast<const tBrelmGlobalArray *>(site->Member(sm_ModeList)) : nullptr;
    QTabBar *tabs = frame->TabControlModes();
    {
        // Adding or removing tabs can change the current one, and the signal would run
        // ModeTabChanged while the tabs and modes do not match yet.
        const QSignalBlocker quiet(tabs);
        const int count = modes ? modes->Count() : 0;
        // Surplus tabs go from the end and the rest are reused, so that tab m stands for mode m,
        // which ModeTabChanged relies on.
        while (tabs->count() > count)
            tabs->removeTab(tabs->count() - 1);
        for (int m = 0; m < count; ++m) {
            if (m >= tabs->count())
                tabs->addTab(QString());
            tabs->setTabText(m, modes->GetGlobalObject(m)->Name());
        }
    }
    TabBars::TabsChanged(tabs);
    const bool visible = group && group->IGStyle() == igs_Classic && modes && modes->Count() >= 2;
    QTabWidget *pages = frame->PageControlProperties();
    pages->setTabVisible(pages->indexOf(frame->TabSheetModalOperation()), visible);
    if (!visible) {
        // The group lets go of its rows before the list is cleared, so no handler of the group
        // stays on them.
        if (group)
            group->ShowModalOverride(nullptr, nullptr);
        frame->KovVariableEditorListModes()->Clear();
        return;
    }
    // The tab of the active operation's mode, else the first.
    const tInputGroupModalOperation *active = group->ModalOperations()->ActiveOperation();
    int tab = 0;
    // An active operation that names no mode, or no active operation, leaves the first tab chosen;
    // it exists, as there are at least two modes here.
    if (const tBrelmGlobalObject *mode = active ? active->PanelMode()->GlobalObject() : nullptr)
        for (int m = 0; m < modes->Count(); ++m)
            if (modes->GetGlobalObject(m) == mode)
                tab = m;
    {
        // The rows are shown by the direct call that follows; the signal would only do the same a
        // second time.
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(tab);
    }
    group->ShowModalOverride(frame->KovVariableEditorListModes(), modes->GetGlobalObject(tab));
}

void tInputGroups::ModeTabChanged(int pTab)
{
    tInputGroup *group = ActiveInputGroup();
    const tBrelmFile *site = BrelmFile();
    const auto *modes = site ? dynamic_cast<const tBrelmGlobalArray *>(site->Member(sm_ModeList)) : nullptr;
    TFrameInputGroupEditor *frame = InputGroupFrame();
    // Qt reports -1 when the last tab goes, and a tab may briefly have no mode behind it, so the
    // index is checked at both ends.
    if (group && modes && frame && pTab >= 0 && pTab < modes->Count())
        group->ShowModalOverride(frame->KovVariableEditorListModes(), modes->GetGlobalObject(pTab));
}

void tInputGroups::SiteModesChanged()
{
    // A group needs no operation to show a mode: the first change makes it.
    if (!LoadingFromFile())
        ShowModalOverrides();
}

tInputGroups::~tInputGroups()
{
    // The connections have the frame as their context but capture this list, so they would not end
    // with the list and could call into a destroyed object.
    QObject::disconnect(fModeTabChange);
    QObject::disconnect(fDisablementPageChange);
    if (TFrameInputGroupEditor *frame = InputGroupFrame())
        frame->SetOnMirrorToOGs({});
}

void tInputGroups::SetEditorFrame(TFrameGlobalObjectEditor *pFrame)
{
    // The old frame is released before the base call, while InputGroupFrame still returns it: its
    // connections, its mirror handler and the override rows all lead back to this list.
    if (TFrameInputGroupEditor *old = InputGroupFrame()) {
        QObject::disconnect(fModeTabChange);
        QObject::disconnect(fDisablementPageChange);
        old->SetOnMirrorToOGs({});
        if (tInputGroup *group = ActiveInputGroup())
            group->ShowModalOverride(nullptr, nullptr);
    }
    fPageChangeLink.GiveBack();
    tBaseInputGroups::SetEditorFrame(pFrame);
    // Asked again after the base call, which sets the new frame; nullptr when there is none or it
    // is of another kind.
    TFrameInputGroupEditor *frame = InputGroupFrame();
    if (frame) {
        fModeTabChange = QObject::connect(frame->TabControlModes(), &QTabBar::currentChanged, frame, [this](int pTab) {
            // Exceptions must not travel through Qt's signal delivery, so the slot body runs
            // inside a guard.
            ExceptionBoundary::Guarded([&] { ModeTabChanged(pTab); });
        });
        fDisablementPageChange =
            QObject::connect(frame->PageControlDisablement(), &QTabWidget::currentChanged, frame,
                             [this](int) { ExceptionBoundary::Guarded([&] { ShowInputGroupDevices(); }); });
        frame->SetOnMirrorToOGs([this](TObject *pSender) { OnMirrorToOGs(pSender); });
    }
    ShowModalOverrides();
    FollowPropertiesPage(fPageChangeLink, frame != nullptr, [this] { ShowInputGroupDevices(); });
}

void tInputGroups::ApplyActiveChild(int pIndex)
{
    // The base call comes first, because both pages are filled for the group that ActiveInputGroup
    // returns afterwards.
    tBaseInputGroups::ApplyActiveChild(pIndex);
    ShowModalOverrides();
    ShowInputGroupDevices();
}

// ---------------------------------------------------------------------------------
// The device pages

bool tInputGroup::IncludeDevicesIn(const std::vector<TObject *> &pObjects)
{
    auto *list = dynamic_cast<tInputGroups *>(OwnerAsBrelmGlobalArray());
    // Without an input group list nothing is moved and the answer is false. The function passed
    // last shows the device pages again once devices have moved.
    return list && MoveDevicesHere(pObjects, {lf_Zone, lf_Input}, lf_Input, [list] { list->ShowInputGroupDevices(); });
}

void tInputGroup::OnDeviceIncludeInDoubleClick(TObject *, TObject *pErrorObject)
{
    const auto *list = dynamic_cast<tInputGroups *>(OwnerAsBrelmGlobalArray());
    SelectErrorSubdevice(list ? list->InputGroupFrame() : nullptr, pErrorObject);
}

void tInputGroups::ShowInputGroupDevices()
{
    if (tBrelmFile *site = BrelmFile())
        site->ShowInputGroupDevices(InputGroupFrame(), ActiveInputGroup());
}

// ---------------------------------------------------------------------------------
// Mirroring into output groups

void tInputGroups::OnMirrorToOGs(TObject *Sender)
{
    tBrelmFile *site = BrelmFile();
    auto *outputs = site ? dynamic_cast<tBrelmGlobalArray *>(site->Member(sm_OutputGroups)) : nullptr;
    if (!outputs)
        return;
    {
        // The inner block closes the undo step before the output group tab is shown, so that only
        // the new groups belong to it.
        const tUndoGroup step(SiteUndoStep(this));
        // Rows count from 1 and the list's objects from 0: row 1 is object 0.
        for (int row = 1; row <= Count(); ++row) {
            const tBrelmGlobalObject *group = RowSelected(row) ? GetGlobalObject(row - 1) : nullptr;
            if (!group)
                continue;
            // A new group each time, even where one of the name exists.
            tBrelmGlobalObject *mirror = outputs->GetGlobalObject(outputs->AddObject(group->Name(), true));
            // The mirror takes over the input group's panels; its flags are left as a new output
            // group has them.
            mirror->NodesWhereUsed()->SetValue(group->NodesWhereUsed()->Value());
        }
    }
    // Showing the tab is a function that may not be set. When it runs, the undo navigation is told
    // to check its state afterwards.
    if (site->ShowOGTab()) {
        site->ShowOGTab()(Sender);
        site->UndoRedoNavigationHelper()->CheckStatus();
    }
}
