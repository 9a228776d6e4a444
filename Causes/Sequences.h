#pragma once
// Action sequences: what an output does when a cause fires, a priority and up to eight
// timed lines, each a delay and an action of the definition document's action list with,
// for sounder-pattern and group actions, a pulse pattern or group action as parameter. A
// panel receives the sequences valid on it as record 40 and the sharing between panels as
// record 152. Every site has three default sequences that the user cannot change; they stay
// locked whatever the order of the list.
#include "Causes/GlobalObject.h"
#include "Definitions/Actions.h"

#include <QPointer>

class TKovGridEditor;
class tKovMappedEnum;
class tSequence;
class tSequenceList;

class tSequenceLine : public tKovCompoundProperty {
public:
    tSequenceLine(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tSequenceLine(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tKovIntegerProperty *Predelay() const { return fPredelay; }
    // The value of an entry of the definition document's "Action List".
    tKovMappedEnum *Action() const { return fAction; }
    tPulsePatternPointer *PulsePattern() const { return fPulsePattern; }
    tGroupActionPointer *GroupAction() const { return fGroupAction; }
    tSequence *OwnerSequence() const;

    int PredelayValue() const;
    int ActionValue() const;
    // The action list's name of the action; empty when the list lacks the value.
    QString ActionName() const;
    // The editor style of the action (og_None when the list lacks the value).
    tOGSeqEditorStyle ActionStyle() const;
    // Sets the action by name or value; a text that names no action changes nothing. A
    // parameter that the new action does not take is let go.
    void SetActionText(const QString &pText);
    // The chosen pattern or group action, as the action's style takes one; nullptr else.
    tBrelmGlobalObject *Parameter() const;
    // The name shown in the steps grid: the parameter's, or "<Select>" when the action
    // takes one and none is chosen.
    QString ParameterText() const;

    // ",predelay,action,parameter" of record 40.
    QString EffectsColumns() const;
    // The parameter ID read from record 40 on pNode, resolved in the after-load pass.
    void SetPending(int pID, tBrelmNode *pNode);
    int PendingID() const { return fPendingID; }

    void Clear() override;
    void AfterLoad() override;

private:
    void Setup();

    tKovIntegerProperty *fPredelay = nullptr;
    tKovMappedEnum *fAction = nullptr;
    tPulsePatternPointer *fPulsePattern = nullptr;
    tGroupActionPointer *fGroupAction = nullptr;
    // -1: nothing pending.
    int fPendingID = -1;
    TWeakRef<tBrelmNode> fPendingNode;
};

class tSequenceLinesList : public tKovObjectArray {
public:
    tSequenceLinesList(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tSequenceLinesList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tSequenceLine *GetLine(int i) const;
    // The columns of place i (0 .. 7) of record 40: ",0,0,0" for a place without a line.
    QString AppendEffectsColumns(int i) const;
    // Exactly pCount lines.
    void SetLineCount(int pCount);
};

class tSequence : public tBrelmGlobalObject {
public:
    // Record 40 has eight places for lines.
    static constexpr int cMaxLines = 8;
    static constexpr int cMaxPredelay = 600;
    // The steps grid's columns.
    enum tStepColumn { sc_Seq, sc_Predelay, sc_Action, sc_Parameter };

    tSequence(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tSequence(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tKovIntegerProperty *Priority() const { return fPriority; }
    tOGSeqStyle *SeqStyle() const { return fSeqStyle; }
    tSequenceLinesList *SequenceLines() const { return fSequenceLines; }
    int PriorityValue() const;
    tOGSeqEditorStyle Style() const;
    void SetStyle(tOGSeqEditorStyle pStyle);
    tSequenceLine *GetSequenceLine(int i) const;
    int LineCount() const;
    tSequenceList *OwnerAsSequenceList() const;

    // "40", the ID, the priority and the columns of the eight places.
    void ExportConfigFile(const tBrelmNode *pPanel, QStringList &pStrings) const override;
    bool SameConfigOnEveryPanel() const override { return true; }
    // Record 40 names each written line's pulse pattern or group action.
    void RecordReferences(tListRecordKind pKind, std::vector<const tBrelmGlobalObject *> &pTargets) const override;
    // Priority, then a line per three fields; the sequence's style follows the first
    // action that acts on an object.
    void ImportFile(const QStringList &pFile, int &pIndex, tBrelmNode *pNode, const tInfiniteStringList &pList,
                    tErrorList *pErrors, TObject *pErrorObject) override;
    // Whether pList (a record-40 line) is the line the sequence sends pNode.
    bool SendsLine(const tBrelmNode *pNode, const tInfiniteStringList &pList) const;
    // Whether the sequence can act on pObject, by its style; nullptr always.
    bool ValidWithObject(const tBrelmGlobalObject *pObject) const override;

    // --- editors
    // After the common rows: "Priority (255 = Highest)" and "Acts On"; a click on either
    // label, or a change, copies the setting to the other selected sequences.
    void AddOrUpdateExtraEditors2(TKovVariableEditorList *pToEditor, int &pIndex) override;
    bool MarkDifferences(tBrelmGlobalObject *pActive) override;
    void ClearToEditors() override;
    void ClearFieldEditors() override;
    void RefreshEditors() override;
    // The steps grid (not owned) that shows the lines; nullptr lets go of it.
    TKovGeneralGrid *SequenceLinesEditor() const { return fSequenceLinesEditor; }
    void SetSequenceLinesEditor(TKovGeneralGrid *pGrid);
    // Fills the steps grid.
    void ShowEditors();
    // The action column offers the actions that fit the sequence's style.
    void LimitSeqLineEditor();
    // The user's edit of a steps cell (row 1 is the first line); a row past the lines adds
    // lines up to it.
    void EditStep(int pCol, int pRow, const QString &pValue);
    // The user selected row pRow of the steps grid: its line becomes the active one.
    void SelectStep(int pRow);
    int ActiveLine() const { return fActiveLine; }
    // The parameter button of the active line: the pattern or group action chooser.
    void ChooseParameter();

    // The first three are the defaults: locked, one line each.
    void Clear() override;

private:
    void Setup();
    bool ParameterCellEnabled(const tSequenceLine *pLine) const;
    // The steps grid of the site's list, through which the copies to the selection run.
    void CopyToSelection(const std::function<void(tSequence *pTarget, const tSequence *pActive)> &pCopy);

    tKovIntegerProperty *fPriority = nullptr;
    tOGSeqStyle *fSeqStyle = nullptr;
    tSequenceLinesList *fSequenceLines = nullptr;
    QPointer<TKovGeneralGrid> fSequenceLinesEditor;
    int fActiveLine = -1;
    QPointer<TKovVariableEditor> fPriorityEditors[2];
    QPointer<TKovVariableEditor> fSeqStyleEditors[2];
};

class tSequenceList : public tBrelmGlobalArray {
public:
    static const tBrelmGlobalListKind cKind;
    // The default sequences at the top of the list.
    static constexpr int cDefaultCount = 3;

    tSequenceList(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tSequenceList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tSequence *GetSequence(int i) const;
    tSequence *ActiveSequence() const;
    TKovGeneralGrid *SequenceLinesEditor() const { return fSequenceLinesEditor; }

    // The three default sequences, the first active.
    void Clear() override;
    // The locked sequences are valid on every node, the new one included.
    void SiteNodeAdded(int pNode) override;
    // A sequence made for a selection acts on the kind of the object it is chosen for.
    bool AddNewObject(const QString &pNewName, TObject *&pNewObject) override;
    // The sequence editor frame's steps grid shows the active sequence's lines.
    void SetEditorFrame(TFrameGlobalObjectEditor *pFrame) override;
    void ApplyActiveChild(int pIndex) override;

private:
    void SetSequenceLinesEditor(TKovGeneralGrid *pGrid);
    void ShowActiveSteps();

    QPointer<TKovGeneralGrid> fSequenceLinesEditor;
    TWeakRef<tSequence> fShownSequence;
    TEventLink<std::function<void(TObject *, int, int, const QString &)>> fStepEditLink;
    TEventLink<std::function<void(TObject *, int, int, bool &)>> fStepSelectLink;
    TEventLink<TNotifyEvent> fParameterClickLink;
};
