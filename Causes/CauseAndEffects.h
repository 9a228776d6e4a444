#pragma once
// The cause-and-effect block of the site document: the input and output group lists and the
// cause-and-effect tree. It takes the controls of the main window's cause-and-effect page
// and hands them to the lists and the tree, and writes a node's tree record (150).
#include "Causes/CETree.h"
#include "Site/SiteMembers.h"

#include <QHash>

#include <functional>
#include <vector>

class TFrameGlobalObjectEditor;
class tInputGroups;
class tOutputGroups;

class tCauseAndEffects : public tKovCompoundProperty, public tBrelmSiteMember, public tBrelmErrorFamily {
public:
    tCauseAndEffects(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tCauseAndEffects(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tOutputGroups *OutputGroups() const { return fOutputGroups; }
    tInputGroups *InputGroups() const { return fInputGroups; }
    tCETreeEmptyView *CETree() const { return fCETree; }

    // --- the page's controls (not owned): each new one is handed on
    TFrameGlobalObjectEditor *InputGroupEditorFrame() const;
    void SetInputGroupEditorFrame(TFrameGlobalObjectEditor *pFrame);
    QTreeWidget *TreeView1() const;
    void SetTreeView1(QTreeWidget *pView);
    QPushButton *CEButton(tCETreeButtonSlot pSlot) const;
    void SetCEButton(tCETreeButtonSlot pSlot, QPushButton *pButton);
    QPushButton *GetCEAddChildButton(int i) const { return CEButton(tCETreeButtonSlot(bs_AddChild1 + i - 1)); }
    void SetCEAddChildButton(int i, QPushButton *pButton) { SetCEButton(tCETreeButtonSlot(bs_AddChild1 + i - 1), pButton); }
    TImageList *CEImageList() const { return fCETree->ImageList(); }
    void SetCEImageList(TImageList *pImages) { fCETree->SetImageList(pImages); }
    TKovVariableEditorList *CEVariableEditor() const;
    void SetCEVariableEditor(TKovVariableEditorList *pList);
    TKovVariableEditorList *IGVariableEditor() const { return fIGVariableEditor; }
    void SetIGVariableEditor(TKovVariableEditorList *pList) { fIGVariableEditor = pList; }

    void RebuildEditors();
    void RefreshEditors();
    // The node leaves every input and output group (no question is asked here).
    void UnregisterNode(tBrelmNode *pNode);
    // Record 150 of pPanel: "150,BEGIN,<address>", the tree's lines, "150,END,<address>";
    // pStrings is emptied first with pClearFirst. A node whose line cannot carry what it
    // names is an error in pErrors (tCETreeProperty::ReportObjectsNotCarried).
    void ExportTreeFile(const tBrelmNode *pPanel, QStringList &pStrings, bool pClearFirst,
                        tErrorList *pErrors = nullptr) const;
    // A record-150 set from its opening line at pIndex (where it ends on the closing line):
    // read into the tree only when the whole set reads without a problem.
    void ImportTreeFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject);
    // The warnings of the last tree set read (a line that names an ID no object has) into
    // pErrors, once: every node's set carries the whole tree, and a later one, read after
    // the share sets that make the objects, replaces what an earlier one could not name.
    void ReportTreeWarnings(tErrorList *pErrors);
    // The tree's nodes whose line named an object the site did not hold when the tree was
    // read take it up now that a set has brought it (one of pBrought; their states keep their
    // numbers in the object's trigger mode); the warnings held for them go. Every node's
    // caption in the view then shows the name its object has now.
    void TakeUpWaitingObjects(const tBroughtObjects &pBrought);
    // A read gives pObject a new name (tBrelmGlobalObject::TakeSentName): the tree's nodes that
    // name it store the name when the read ends (TakeUpWaitingObjects), as they show it.
    void NoteNameGivenAnew(const tBrelmGlobalObject *pObject);
    // Runs pChange, which may change the trigger mode of input objects (a supergroup's
    // members): each input node of the tree whose mode it changes carries its states' numbers
    // to the new mode, as when a group's own trigger mode changes.
    void ChangeInputModes(const std::function<void()> &pChange);

    // --- site member
    void SiteRebuildEditors() override { RebuildEditors(); }
    void SiteRefreshEditors() override { RefreshEditors(); }
    void SiteUnregisterNode(tBrelmNode *pNode) override { UnregisterNode(pNode); }
    void SiteBuildWhereUsed(const tKovBaseProperty *pObject, QTreeWidget *pView) override;
    void SiteRefreshTreeView() override;
    void SiteUpdateIGStyle(const tKovBaseProperty *pGroup, int pOldStyle) override;
    TFrameErrorList *FamilyErrorFrame(tBrelmFile *pSite) const override;

private:
    void Setup();

    tOutputGroups *fOutputGroups = nullptr;
    tInputGroups *fInputGroups = nullptr;
    tCETreeEmptyView *fCETree = nullptr;
    // ReportTreeWarnings.
    struct tHeldEntry {
        int Line;
        int Position;
        QString Text;
        TObject *Object;
    };
    std::vector<tHeldEntry> fTreeWarnings;
    // NoteNameGivenAnew: the name each object had before the read.
    QHash<const tBrelmGlobalObject *, QString> fNamesBeforeRead;
    QPointer<TFrameGlobalObjectEditor> fInputGroupEditorFrame;
    QPointer<TKovVariableEditorList> fIGVariableEditor;
};
