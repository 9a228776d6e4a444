#pragma once
// Pulse patterns: the on/off rhythm of up to eight quarter-second steps that a sounder
// pattern action of a sequence line plays. A panel receives the patterns valid on it as
// record 60 and the sharing between panels as record 153. Each pattern is edited as eight
// step rows whose images the user clicks through off, on and repeat point.
#include "Causes/GroupActions.h"
#include "Lib/Property/RangeListProperty.h"

#include "Lib/Controls/KovVariableEditor.h"

#include <QPointer>
#include <array>

class tPulsePatternList;

class tPulsePattern : public tVerbDetail {
public:
    // The images of the step rows (indexes of the step image list).
    enum tStepImage { si_Off = 0, si_On = 1, si_NotPlayed = 3, si_Repeat = 5 };
    static constexpr int cSteps = 8;

    tPulsePattern(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tPulsePattern(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tKovFileRVXList *Pattern() const { return fPattern; }
    tKovIntegerProperty *CycleIndex() const { return fCycleIndex; }
    int CycleIndexValue() const;
    tPulsePatternList *OwnerAsPatternList() const;

    // Whether step pStep (1 .. 8) is on.
    bool GetPulseState(int pStep) const;
    // Through the pattern's value, so that change notification and undo apply.
    void SetPulseState(int pStep, bool pOn);

    // The image that step pStep shows.
    tStepImage StepImage(int pStep) const;
    // A click on the row of step pStep: off turns on, on becomes the repeat point, the
    // repeat point turns off (giving back the repeat point it replaced when it was the
    // step clicked last); a step that is not played does nothing.
    void ClickStep(int pStep);

    // After the common rows, the eight step rows, showing the pictures of the list's step
    // images; they follow every change of the pattern and its cycle index (an undo and a
    // redo as well).
    void AddOrUpdateExtraEditors2(TKovVariableEditorList *pToEditor, int &pIndex) override;
    void ClearToEditors() override;
    void ClearFieldEditors() override;
    // Redraws the rows by the pattern.
    void UpdateStepRows();

    // "60", the number, then the step states up to the repeat point (",255" for it).
    void ExportConfigFile(const tBrelmNode *pPanel, QStringList &pStrings) const override;
    bool SameConfigOnEveryPanel() const override { return true; }
    void ImportFile(const QStringList &pFile, int &pIndex, tBrelmNode *pNode, const tInfiniteStringList &pList,
                    tErrorList *pErrors, TObject *pErrorObject) override;

private:
    void Setup();
    // The step rows leave the list they were shown in when the pattern stops being shown
    // there.
    void GiveBackStepRows(TKovVariableEditorList *pList, int pSlot);

    tKovFileRVXList *fPattern = nullptr;
    tKovIntegerProperty *fCycleIndex = nullptr;
    // The step rows of each of the two editor lists (nullptr where none), the cycle index
    // before the last change and the step clicked last.
    std::array<std::array<QPointer<TKovVariableEditor>, 2>, cSteps> fStepRows;
    int fLastCycleindex = 0;
    int fLastChangeIndex = 0;
};

class tPulsePatternList : public tVerbDetailList {
public:
    static const tBrelmGlobalListKind cKind;

    tPulsePatternList(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tPulsePatternList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tPulsePattern *GetPulsePattern(int i) const;
    tPulsePattern *ActivePattern() const;

    // A new site starts with the one pattern "Default".
    void Clear() override;
    // The first pattern becomes valid on a node added later.
    void SiteNodeAdded(int pNode) override;
    // The step pictures (the editor frame's; nullptr without one).
    TImageList *StepImages() const { return fStepImages; }
    // The frame's step pictures are taken before its rows are filled.
    void SetEditorFrame(TFrameGlobalObjectEditor *pFrame) override;

private:
    QPointer<TImageList> fStepImages;
};
