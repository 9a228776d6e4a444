/*
 * Edits, shows, exports and imports pulse patterns made of on/off steps and an optional repeat
 * point. fPattern lists the numbers of the steps that are on, fCycleIndex holds the repeat step,
 * and StepImage combines the two into one picture per step. A click on a row goes through
 * ClickStep into these properties, whose change callbacks redraw the rows through UpdateStepRows.
 * The pattern list supplies the pictures from its editor frame.
 */
#include "Causes/PulsePatterns.h"

#include "Frames/FrameGlobalObjectEditor.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/BrelmFile.h"
#include "Site/RecordLines.h"

// ---------------------------------------------------------------------------------
// tPulsePattern

namespace {

// The step rows' value marking the repeat point in record 60.
constexpr int cRepeatField = 255;

} // namespace

tPulsePattern::tPulsePattern(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tVerbDetail(pPropertyName, pOwner)
{
    Setup();
}

tPulsePattern::tPulsePattern(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tVerbDetail(pPropertyName, pIndex, pOwner)
{
    Setup();
}

void tPulsePattern::Setup()
{
    fPattern = NewChild<tKovFileRVXList>(QStringLiteral("Pattern"), this);
    fCycleIndex = NewChild<tKovIntegerProperty>(QStringLiteral("Cycle Index"), this);
    fPattern->SetOnListChange([this](const QString &) { UpdateStepRows(); });
    // Undone and redone too: the pictures show the cycle index the pattern holds.
    fCycleIndex->SetOnChange([this](tKovBaseProperty *) { UpdateStepRows(); });
}

tPulsePatternList *tPulsePattern::OwnerAsPatternList() const
{
    return dynamic_cast<tPulsePatternList *>(Owner());
}

int tPulsePattern::CycleIndexValue() const
{
    return fCycleIndex->ValueAsInt();
}

bool tPulsePattern::GetPulseState(int pStep) const
{
    return fPattern->RVXList().Contains(pStep);
}

void tPulsePattern::SetPulseState(int pStep, bool pOn)
{
    if (GetPulseState(pStep) == pOn)
        return;
    tRVXList steps = fPattern->RVXList();
    if (pOn)
        steps.Include(pStep);
    else
        steps.Exclude(pStep);
    fPattern->SetValue(steps.Text());
}

tPulsePattern::tStepImage tPulsePattern::StepImage(int pStep) const
{
    int cycle = CycleIndexValue();
    // Without a repeat point the cycle ends one past the last step, so every step shows on or off.
    // With cycle index 4, steps 1 to 3 show their state, 4 the repeat mark, and later ones count
    // as not played.
    if (cycle < 1)
        cycle = cSteps + 1;
    if (pStep < cycle)
        return GetPulseState(pStep) ? si_On : si_Off;
    return pStep == cycle ? si_Repeat : si_NotPlayed;
}

void tPulsePattern::ClickStep(int pStep)
{
    if (pStep < 1 || pStep > cSteps)
        return;
    // One click can write both the pattern and the cycle index; the group lasts until return and
    // makes them a single undo step.
    const tUndoGroup step(SiteUndoStep(this));
    switch (StepImage(pStep)) {
    case si_Off:
        SetPulseState(pStep, true);
        break;
    case si_On:
        fLastCycleindex = CycleIndexValue();
        fCycleIndex->SetValueAsInt(pStep);
        break;
    case si_Repeat:
        // Clicks take a step from off to on to repeat and back to off, so a state still set under
        // the repeat mark is cleared. With cycle index 8 and step 3 on, one click moves the repeat
        // point to 3 and the next restores 8; after a click on another step in between, it becomes
        // 0, no repeat point.
        SetPulseState(pStep, false);
        fCycleIndex->SetValueAsInt(pStep == fLastChangeIndex ? fLastCycleindex : 0);
        break;
    case si_NotPlayed:
        break;
    }
    // Also set by a click on a step that is not played, which therefore rules out restoring the
    // old repeat point.
    fLastChangeIndex = pStep;
}

void tPulsePattern::AddOrUpdateExtraEditors2(TKovVariableEditorList *pToEditor, int &pIndex)
{
    tVerbDetail::AddOrUpdateExtraEditors2(pToEditor, pIndex);
    if (!pToEditor)
        return;
    const int slot = EditorSlot(pToEditor);
    const tPulsePatternList *list = OwnerAsPatternList();
    // The row handlers hold a weak reference, so a click arriving after the pattern is gone does
    // nothing.
    const TWeakRef<tPulsePattern> self(this);
    for (int s = 1; s <= cSteps; ++s) {
        TKovVariableEditor *row = EditorRow(pToEditor, pIndex, vesImage,
                                            Translate(QStringLiteral("Interval")) + QLatin1Char(' ') + QString::number(s) +
                                                QStringLiteral("   (") + Translate(QStringLiteral("0.25 secs")) +
                                                QLatin1Char(')'));
        row->SetImageList(list ? list->StepImages() : nullptr);
        row->SetText(QString::number(StepImage(s)));
        row->SetOnChange([self, s](TObject *) {
            if (tPulsePattern *pattern = self.Get())
                pattern->ClickStep(s);
        });
        fStepRows[size_t(s - 1)][size_t(slot)] = row;
    }
}

void tPulsePattern::GiveBackStepRows(TKovVariableEditorList *pList, int pSlot)
{
    // Each pointer is nulled before its row is removed, so UpdateStepRows cannot reach a removed
    // row. Slot 0 belongs to ToEditor, slot 1 to FieldEditor.
    for (auto &rows : fStepRows)
        if (TKovVariableEditor *row = std::exchange(rows[size_t(pSlot)], nullptr); row && pList)
            pList->Remove(row);
}

void tPulsePattern::ClearToEditors()
{
    GiveBackStepRows(ToEditor(), 0);
    tVerbDetail::ClearToEditors();
}

void tPulsePattern::ClearFieldEditors()
{
    GiveBackStepRows(FieldEditor(), 1);
    tVerbDetail::ClearFieldEditors();
}

void tPulsePattern::UpdateStepRows()
{
    for (int s = 1; s <= cSteps; ++s)
        for (TKovVariableEditor *row : fStepRows[size_t(s - 1)])
            if (row)
                row->SetText(QString::number(StepImage(s)));
}

void tPulsePattern::ExportConfigFile(const tBrelmNode *, QStringList &pStrings) const
{
    QString line = ExportPrefix() + QLatin1Char(',') + QString::number(IDValue() + ClassIDOffset());
    const int cycle = CycleIndexValue();
    // The line ends at the repeat point: steps 1 and 3 on with cycle index 4 give 1,0,1,255 after
    // the ID.
    for (int s = 1; s <= cSteps; ++s) {
        if (s == cycle) {
            line += QLatin1Char(',') + QString::number(cRepeatField);
            break;
        }
        line += GetPulseState(s) ? QStringLiteral(",1") : QStringLiteral(",0");
    }
    pStrings.append(line);
}

void tPulsePattern::ImportFile(const QStringList &, int &pIndex, tBrelmNode *, const tInfiniteStringList &pList,
                               tErrorList *pErrors, TObject *pErrorObject)
{
    const QString syntaxError = Translate(QStringLiteral("Syntax Error"));
    for (int s = 1; s <= cSteps; ++s) {
        bool ok = false;
        // Fields 0 and 1 are the prefix and the ID, so step 1 is in field 2.
        const int value = pList.Strings(s + 1).toInt(&ok);
        if (!ok) {
            if (pErrors)
                pErrors->Add(es_Error, pIndex, s + 1, syntaxError, pErrorObject);
        } else if (value == cRepeatField) {
            fCycleIndex->SetValueAsInt(s);
            return;
        } else if (value != 0 && value != 1) {
            if (pErrors)
                pErrors->Add(es_Error, pIndex, s + 1, syntaxError, pErrorObject);
        }
        // A field other than 0, 1 or the repeat mark reads as off, and the import goes on with the
        // next step.
        SetPulseState(s, ok && value == 1);
    }
    // No repeat field was found, so an earlier repeat point is dropped.
    fCycleIndex->SetValueAsInt(0);
}

// ---------------------------------------------------------------------------------
// tPulsePatternList

const tBrelmGlobalListKind tPulsePatternList::cKind{.MinLegalAddress = 1,
                                                    .MaxLegalAddress = 16,
                                                    .ExportPrefix = br_PulsePatterns,
                                                    .ExportSharePrefix = br_PulsePatternShares,
                                                    .SelectFromListCaption = "Select Pattern",
                                                    .MissingText = "Pulse patterns not found"};

tPulsePatternList::tPulsePatternList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tVerbDetailList(pPropertyName, pOwner, &KovClassOf<tPulsePattern>(), cKind)
{
}

tPulsePatternList::tPulsePatternList(const QString &pPropertyName, const QString &pIndex,
                                     tKovCompoundProperty *pOwner)
    : tVerbDetailList(pPropertyName, pIndex, pOwner, &KovClassOf<tPulsePattern>(), cKind)
{
}

tPulsePattern *tPulsePatternList::GetPulsePattern(int i) const
{
    return dynamic_cast<tPulsePattern *>(GetItem(i));
}

tPulsePattern *tPulsePatternList::ActivePattern() const
{
    return dynamic_cast<tPulsePattern *>(ActiveChildObject());
}

void tPulsePatternList::Clear()
{
    tVerbDetailList::Clear();
    // Has to come before the naming, which relies on a pattern at index 0.
    SetMax(0);
    GetPulsePattern(0)->SetName(Translate(QStringLiteral("Default")));
}

void tPulsePatternList::SiteNodeAdded(int pNode)
{
    // Node numbers start at 0 here but are registered from 1: node 0 is registered as 1, on the
    // first pattern.
    if (tPulsePattern *first = GetPulsePattern(0))
        first->RegisterNode(pNode + 1);
}

void tPulsePatternList::SetEditorFrame(TFrameGlobalObjectEditor *pFrame)
{
    // Set before the base class gets the frame, so rows built during that call already find their
    // pictures.
    fStepImages = pFrame ? pFrame->ImageListPulseSteps() : nullptr;
    tVerbDetailList::SetEditorFrame(pFrame);
}
