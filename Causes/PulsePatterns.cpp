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
    if (cycle < 1)
        cycle = cSteps + 1;
    if (pStep < cycle)
        return GetPulseState(pStep) ? si_On : si_Off;
    return pStep == cycle ? si_Repeat : si_NotPlayed;
}

void tPulsePattern::SetCycle(int pCycle)
{
    fCycleIndex->SetValueAsInt(pCycle);
    UpdateStepRows();
}

void tPulsePattern::ClickStep(int pStep)
{
    if (pStep < 1 || pStep > cSteps)
        return;
    const tUndoGroup step(SiteUndoStep(this));
    switch (StepImage(pStep)) {
    case si_Off:
        SetPulseState(pStep, true);
        break;
    case si_On:
        fLastCycleindex = CycleIndexValue();
        SetCycle(pStep);
        break;
    case si_Repeat:
        SetPulseState(pStep, false);
        SetCycle(pStep == fLastChangeIndex ? fLastCycleindex : 0);
        break;
    case si_NotPlayed:
        break;
    }
    fLastChangeIndex = pStep;
    UpdateStepRows();
}

void tPulsePattern::ShowStepRows(TKovVariableEditorList *pList, TImageList *pImages)
{
    ReleaseStepRows();
    fStepRowList = pList;
    if (!pList)
        return;
    for (int s = 1; s <= cSteps; ++s) {
        TKovVariableEditor *row = pList->Add(vesImage);
        row->SetImageList(pImages);
        row->SetLabelText(Translate(QStringLiteral("Interval")) + QLatin1Char(' ') + QString::number(s) +
                          QStringLiteral("   (") + Translate(QStringLiteral("0.25 secs")) + QLatin1Char(')'));
        row->SetOnChange([this, s](TObject *) { ClickStep(s); });
        fStepRows[size_t(s - 1)] = row;
    }
    UpdateStepRows();
}

void tPulsePattern::ReleaseStepRows()
{
    for (QPointer<TKovVariableEditor> &row : fStepRows) {
        if (row && fStepRowList)
            fStepRowList->Remove(row);
        row = nullptr;
    }
    fStepRowList = nullptr;
}

void tPulsePattern::UpdateStepRows()
{
    for (int s = 1; s <= cSteps; ++s)
        if (TKovVariableEditor *row = fStepRows[size_t(s - 1)])
            row->SetText(QString::number(StepImage(s)));
}

void tPulsePattern::ReleaseEditors()
{
    ReleaseStepRows();
    tVerbDetail::ReleaseEditors();
}

void tPulsePattern::ExportConfigFile(const tBrelmNode *, QStringList &pStrings) const
{
    QString line = ExportPrefix() + QLatin1Char(',') + QString::number(IDValue() + ClassIDOffset());
    const int cycle = CycleIndexValue();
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
        const int value = pList.Strings(s + 1).toInt(&ok);
        if (!ok) {
            if (pErrors)
                pErrors->Add(es_Error, pIndex, s + 1, syntaxError, pErrorObject);
        } else if (value == cRepeatField) {
            fCycleIndex->SetValueAsInt(s);
            UpdateStepRows();
            return;
        } else if (value != 0 && value != 1) {
            if (pErrors)
                pErrors->Add(es_Error, pIndex, s + 1, syntaxError, pErrorObject);
        }
        SetPulseState(s, ok && value == 1);
    }
    fCycleIndex->SetValueAsInt(0);
    UpdateStepRows();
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
    SetMax(0);
    GetPulsePattern(0)->SetName(Translate(QStringLiteral("Default")));
}

void tPulsePatternList::SiteNodeAdded(int pNode)
{
    if (tPulsePattern *first = GetPulsePattern(0))
        first->RegisterNode(pNode + 1);
}

void tPulsePatternList::SetEditorFrame(TFrameGlobalObjectEditor *pFrame)
{
    tVerbDetailList::SetEditorFrame(pFrame);
    ShowActiveStepRows();
}

void tPulsePatternList::ApplyActiveChild(int pIndex)
{
    tVerbDetailList::ApplyActiveChild(pIndex);
    ShowActiveStepRows();
}

void tPulsePatternList::ShowActiveStepRows()
{
    if (tPulsePattern *shown = fShownPattern.Get())
        shown->ReleaseStepRows();
    fShownPattern = {};
    tPulsePattern *active = ActivePattern();
    const TFrameGlobalObjectEditor *frame = EditorFrame();
    if (!active || !frame)
        return;
    active->ShowStepRows(frame->KovVariableEditorListProperties(), frame->ImageListPulseSteps());
    fShownPattern = active;
}
