#pragma once
// The cause-and-effect tree: which input objects in which states, in which panel modes,
// start which action sequences on which output objects. Every node is a compound of the
// site document; the kinds of node, which kind may stand under which, the completeness
// check, the link to the page's tree view, the twelve speed buttons of the page, the tree's
// own clipboard, the tree record (150) and the compiled causes (30) are here.
#include "Causes/CETreeImages.h"
#include "Causes/GlobalObjectPointer.h"
#include "Causes/LoopFieldPointerType.h"
#include "Definitions/Actions.h"
#include "Lib/Property/CompoundProperty.h"
#include "Lib/Property/EnumMap.h"
#include "Lib/Property/ThreadScope.h"
#include "Lib/Property/TypedProperties.h"
#include "Platform/EventLink.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TKovVariableEditor;
class TKovVariableEditorList;
class tBrelmCandEError;
class tBrelmFile;
class tBrelmGlobalObject;
class tBrelmNode;
class tBroughtObjects;
class tCELines;
class tCETreeProperty;
class tErrorList;
class tInfiniteStringList;
class tUndoRedo;

// The kinds of node, in the order in which a document block name is matched.
enum tCETreeKind { ck_Top, ck_Block, ck_Input, ck_State, ck_Output, ck_ModeSet, ck_Action, ck_None };

// What a branch holds (bits).
enum tCETreeValidFlag { vfInputPresent = 1, vfInputStatePresent = 2, vfActionPresent = 4, vfOutputPresent = 8 };
using tCETreeValidFlags = int;

// The class-level facts of a node kind.
struct tCETreeNodeClass {
    tCETreeKind Kind;
    const char *ClassName;  // the block name after "CETree " and the record-150 class field
    const char *ButtonText; // shown on the buttons that make one ("Add " + text)
    tCETreeValidFlags Flags;
};
const tCETreeNodeClass &CETreeClass(tCETreeKind pKind);
// The kind whose block name ("CETree " + class name) is pName, regardless of case;
// ck_None when none.
tCETreeKind CETreeKindOfBlock(const QString &pName);
// The kind whose class name is pName, regardless of case; ck_None when none.
tCETreeKind CETreeKindOfClassName(const QString &pName);

// The clipboard of a tree: a copied branch in the indented document format and what the
// special paste needs to know of it.
class tCETreeClipboard {
public:
    QStringList Lines;
    tLoopFieldPointerTypeEnum DefaultPage = lf_None;
    QList<tLoopFieldPointerTypeEnum> Pages;
    bool HasInputs = false;
    bool HasOutputs = false;

    void Clear()
    {
        Lines.clear();
        DefaultPage = lf_None;
        Pages.clear();
        HasInputs = HasOutputs = false;
    }
    void AddPage(tLoopFieldPointerTypeEnum pKind)
    {
        if (!Pages.contains(pKind))
            Pages.append(pKind);
        if (DefaultPage == lf_None)
            DefaultPage = pKind;
    }
};

// The slots of the page's twelve speed buttons, in order.
enum tCETreeButtonSlot {
    bs_AddChild1,
    bs_AddChild2,
    bs_AddChild3,
    bs_Sibling1Before,
    bs_Sibling1After,
    bs_Sibling2Before,
    bs_Sibling2After,
    bs_Cut,
    bs_Copy,
    bs_Paste,
    bs_PasteSpecial,
    bs_Delete,
    bs_Count
};

// What a node's button binding does when its speed button is clicked.
enum tCETreeButtonAction {
    ba_None,
    ba_AddChild,
    ba_InsertBefore,
    ba_InsertAfter,
    ba_Cut,
    ba_Copy,
    ba_Paste,
    ba_PasteSpecial,
    ba_Delete
};

// Binds one speed button to one node: its caption, whether it shows, whether it is
// enabled and what a click does. Changing a value updates a bound button at once.
class tCETreeButtonProperty {
public:
    tCETreeButtonProperty(tCETreeProperty *pOwner, tCETreeButtonAction pAction, tCETreeKind pAssociatedClass);
    ~tCETreeButtonProperty();

    tCETreeButtonAction Action() const { return fAction; }
    tCETreeKind AssociatedClass() const { return fAssociatedClass; }
    QString Caption() const { return fCaption; }
    bool Visible() const { return fAction != ba_None; }
    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool pEnabled);
    QPushButton *Button() const { return fButton; }
    // Shows or hides, enables and captions the button and points its click here
    // (nullptr: lets go of the bound one).
    void SetButton(QPushButton *pButton);
    void Click();

private:
    tCETreeProperty *fOwner;
    tCETreeButtonAction fAction;
    tCETreeKind fAssociatedClass;
    QString fCaption;
    bool fEnabled = true;
    QPointer<QPushButton> fButton;
    QMetaObject::Connection fConnection;
};

// While it lives (one read of a tree's lines, which only adds children at the end of their
// node) the indices that each node's children hold are kept from one child to the next, so
// that a node's next free index is not found by a pass over all its children each time.
class tCETreeAppendRun : public tThreadScope<tCETreeAppendRun> {
public:
    // tCETreeProperty::NextFreeIndex of pNode as the kept indices say.
    int NextFreeIndex(const tCETreeProperty &pNode, tCETreeKind pKind);

private:
    struct tKind {
        std::vector<bool> Taken; // by index, 1 to 9999
        int Lowest = 1;          // no index below it is free
        // Marks the indices of the kind among children pFrom to pTo (not included).
        void Mark(const tKovPropertyList &pChildren, int pFrom, int pTo, tCETreeKind pKind);
    };
    struct tNode {
        int Seen = 0; // the children marked, from the first
        const tKovBaseProperty *Last = nullptr;
        std::map<int, tKind> Kinds;
    };
    std::unordered_map<const tCETreeProperty *, tNode> fNodes;
};

// Tells each node of the site where its tree view, page and errors are. A node's
// references hold their targets: a site-wide object the tree uses cannot be deleted.
class tCETreeProperty : public tKovCompoundProperty, public tBrelmReferenceHolder {
public:
    tCETreeProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tCETreeProperty(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    ~tCETreeProperty() override;

    virtual tCETreeKind Kind() const = 0;
    QString ClassName() const { return QLatin1String(CETreeClass(Kind()).ClassName); }
    tCETreeValidFlags ValidFlags() const { return CETreeClass(Kind()).Flags; }
    // The index in the cause-and-effect image list (-1: none); the selected image is
    // ci_Count on.
    virtual int ImageIndex() const { return -1; }

    // --- structure
    // The owner when it is a tree node.
    tCETreeProperty *Parent() const;
    tBrelmFile *BrelmFile() const;
    class tCETreeEmptyView *Top() const;
    // The children of the site-wide list in place pSlot (nullptr while there is none).
    tKovPropertyList *SiteList(tSiteMemberSlot pSlot) const;
    int TreeChildCount() const;
    tCETreeProperty *TreeChild(int i) const;
    QList<tCETreeProperty *> TreeChildren() const;
    // A child of a tree node as a tree node; nullptr for the node's own settings.
    static tCETreeProperty *AsTreeNode(tKovBaseProperty *pChild)
    {
        // By the class type only tree nodes give: the tree is walked for every node's sets,
        // and a cast of each child (mostly settings) made the walk slow.
        return pChild && pChild->ClassType() == QLatin1String("CETree") ? static_cast<tCETreeProperty *>(pChild)
                                                                         : nullptr;
    }
    // pVisit(child) for each tree child in order; the children must stay while it runs.
    template <class tVisit>
    void ForEachTreeChild(tVisit &&pVisit) const
    {
        for (const auto &child : *Children())
            if (tCETreeProperty *node = AsTreeNode(child.get()))
                pVisit(node);
    }
    // The grammar: whether this node may hold a child of that kind.
    virtual bool CanCreateChildOfType(tCETreeKind pKind) const = 0;
    // Whether a mode set stands among the owners (this node included).
    bool ModeSetAbove() const;
    // Appends a child of that kind ("Cannot Create this child here" when refused), shows it
    // in the view (selected with pAutoSelect) and returns it.
    tCETreeProperty *AddNextValidChild(tCETreeKind pKind, bool pAutoSelect);
    // Makes the child before or after pCurrent, a tree child of this node.
    tCETreeProperty *InsertNextValidChildBefore(tCETreeProperty *pCurrent, tCETreeKind pKind);
    tCETreeProperty *InsertNextValidChildAfter(tCETreeProperty *pCurrent, tCETreeKind pKind, bool pAutoSelect);
    tCETreeProperty *InsertSiblingBefore(tCETreeKind pKind);
    tCETreeProperty *InsertSiblingAfter(tCETreeKind pKind, bool pAutoSelect);
    // The lowest index from 1 that no child of the kind has (10000 when all are taken).
    int NextFreeIndex(tCETreeKind pKind) const;
    // The node's removal from its owner as one undo step (the delete button).
    void DeleteNode();

    // --- texts and references
    // The text shown: the referenced object's name (or "<Unknown>") for kinds that refer,
    // else the stored "Tree Text".
    virtual QString TreeText() const;
    // Whether TreeText is the stored "Tree Text", which the "Name:" row then edits; a node
    // whose text comes from its state or object shows that row read-only (a name typed
    // there could not be kept).
    virtual bool ShowsStoredText() const { return true; }
    // Where the node stands, for a message: the texts of the nodes from its block down to it
    // joined by " > " (the top node's own text for the top node).
    QString PlaceText() const;
    void SetTreeText(const QString &pText);
    tKovTextProperty *StoredTreeText() const { return fTreeText; }
    // Stores the text (StoreObjectName), then shows it in the view and the "Name:" row, and
    // so does every node below.
    virtual void RefreshTreeText();
    // With an object named, the stored "Tree Text" becomes the object's list name: what the
    // node shows, as the object's list shows it.
    void StoreObjectName();
    // The "Tree Text" a save writes: what the node shows, an object's name as the object's list
    // shows it (StoreObjectName). A node that waits for its object keeps the name its line gave,
    // by which it takes the object up.
    QString TextToSave() const;
    // The node's block is written with TextToSave as its "Tree Text": an entry whose text a
    // rename or a trigger-mode change gave anew while it was not shown saves what the tree
    // shows. The stored text stays as the history knows it (a record that an undo replays
    // finds the value it left).
    void Save(QStringList &pSaveFile, bool pShortFormat, int pIndent) override;
    // The node and every node below that name an object of pNamesBefore whose name is now
    // another (a read named it anew) store the new name.
    void StoreNamesGivenAnew(const QHash<const tBrelmGlobalObject *, QString> &pNamesBefore);
    // The view's caption of the node and of every node below it shows TreeText again (the
    // stored texts stay as they are).
    void ShowTreeTexts() const;
    // The range text of the panels the branch is drawn for.
    virtual QString AppliesToPanels() const;
    virtual bool UsesGlobalObject(const tBrelmGlobalObject *pObject) const { return false; }
    // The site-wide object the node names; nullptr for none and for kinds that name none.
    virtual const tBrelmGlobalObject *NamedObject() const { return nullptr; }
    // The kind of object the node's line names (lf_None for kinds that name no kind).
    virtual tLoopFieldPointerTypeEnum NamedKind() const { return lf_None; }
    bool ReferenceAllowsDeletion(QString &pReason) const override
    {
        pReason = QStringLiteral("Object in use by Cause and Effects Tree");
        return false;
    }
    bool BranchUsesGlobalObject(const tBrelmGlobalObject *pObject) const;
    // An input group's trigger mode changed.
    virtual void UpdateIGStyle(const tBrelmGlobalObject *pGroup, int pOldStyle);
    virtual void UpdateIGStyle(int pOldStyle, int pNewStyle);
    // The branch stands under another input object, or its input object chose another
    // object: each state tells its number from the list of the trigger mode now in force.
    virtual void InputObjectChanged();

    // --- checks
    // Every leaf must have an input, a state, an action and an output above it; each
    // missing one is an es_Error entry on the leaf. False when any is missing.
    bool CheckValid(tErrorList *pErrors, tCETreeValidFlags pInherited);
    // The node's own settings that the panel needs (an input object, a mode); false with
    // an entry for one that is missing.
    virtual bool CheckOwnSettings(tErrorList *pErrors) { return true; }
    // The payload of this node's error entries.
    tBrelmCandEError *ErrorPayload();
    void AddTreeError(tErrorList *pErrors, const QString &pText);

    // --- the view
    QTreeWidgetItem *TreeNode1() const { return fTreeNode1; }
    void SetTreeNode1(QTreeWidgetItem *pItem);
    // Adds the view nodes of the tree children under this node's view node.
    void BuildTree();
    // The view nodes of the subtree show the tree children as they stand, in order, with
    // their texts and pictures: view nodes kept where they show the same node, made for a
    // node without one, and taken away with a node that is no longer there.
    void ShowChildrenAsTheyStand();
    // Forgets (and frees) the view nodes of the subtree.
    void ZeroTreeNodes();
    // The same for the children's subtrees.
    void ZeroChildTreeNodes();
    void ClearTreeNodeReferences();
    // The view node shows the node's picture (and the selected form while selected).
    void SetImages();
    QTreeWidget *TreeView() const;
    void Select();

    // --- buttons and editors
    tCETreeButtonProperty *ButtonBinding(tCETreeButtonSlot pSlot) const { return fButtons[pSlot].get(); }
    void CheckButtonsStatus();
    TKovVariableEditorList *EditorList() const { return fEditorList; }
    // The "Name:" row of the node's rows (nullptr while the node shows none).
    TKovVariableEditor *TreeTextEditor() const { return fEditorList ? fTreeTextEditor.data() : nullptr; }
    // Clears the previous list and fills the new one from row 0.
    void SetEditorList(TKovVariableEditorList *pList);
    void RebuildEditorRows();

    // --- clipboard (CETreeClipboard.cpp)
    tCETreeClipboard *ClipBoard() const;
    using tKovCompoundProperty::CopyToClipboard;
    void CopyToClipboard();
    void CutToClipboard();
    bool CanPasteFromClipboard() const;
    bool CanPasteSpecialFromClipboard() const;
    bool HasPasteSpecialObjects() const;
    // The pasted node (as a child, else as a sibling after this node or after the last
    // pasted one), nullptr with an empty clipboard; "Cannot Paste here" when neither fits.
    tCETreeProperty *PasteFromOurClipboard(int pOffset, bool pIncInputs, bool pIncOutputs,
                                           const tBrelmGlobalObject *pStop, bool &pListEnd, bool pAutoSelect);
    void PasteSpecialFromOurClipboard();
    virtual void SetPasteSpecialParms(tCETreeClipboard &pClipboard);
    virtual void AutoIncInputs(int pOffset, const tBrelmGlobalObject *pStop, bool &pListEnd);
    virtual void AutoIncOutputs(int pOffset, const tBrelmGlobalObject *pStop, bool &pListEnd);

    // --- record 150 (CETreeRecords.cpp)
    void ExportTreeFile(int &pLineNumber, int pDepth, QStringList &pLines) const;
    QString ExportTreeLine(int pLineNumber, int pDepth) const;
    // A node below this one whose line cannot carry what it names is an es_Error entry
    // naming the node: an object valid on no panel of the site (no node's share set carries
    // it, so the line names an ID that a site read from the sets does not have), and a kind
    // of object without its object (the line, which then has no ID, reads back as naming
    // no kind).
    void ReportObjectsNotCarried(tErrorList *pErrors) const;
    // Reads the lines below this node (depth pDepth; -1 for the top) from pIndex on.
    // pFailed is set once a line failed: the rest of the set is passed over.
    void ImportTreeFile(int pDepth, const QStringList &pLines, int &pIndex, tErrorList *pErrors,
                        TObject *pErrorObject, bool pAutoSelect, bool &pFailed);
    void ImportTreeLine(int pDepth, const QStringList &pLines, int &pIndex, const tInfiniteStringList &pFields,
                        tErrorList *pErrors, TObject *pErrorObject, bool pAutoSelect, bool &pFailed);
    // The reference through which the node names its object (that of its kind in force);
    // nullptr for kinds that name none.
    virtual tGlobalObjectPointer *ObjectPointer() const { return nullptr; }
    // A node below this one whose line named a number that no object had then (the share set
    // that brings it was read later) takes up the object with that number that a read has
    // brought since (one of pBrought); the lines of those that took one up go into pTaken.
    void TakeUpWaitingObjects(const tBroughtObjects &pBrought, QSet<int> &pTaken);
    // The number this node waits for: its line named it while no object had it, and the
    // reference of its kind in force names nothing still; -1 when it waits for none. The
    // document keeps it ("Awaited ID"), so that the site reopened waits as the one saved.
    int AwaitedID() const;

    // --- record 30 (CompiledCauses.cpp)
    virtual void ExportLines(const tBrelmNode *pPanel, tCELines &pLines, tErrorList *pErrors);
    void ExportChildrenLines(const tBrelmNode *pPanel, tCELines &pLines, tErrorList *pErrors);

    // --- class library
    QString ClassType() const override { return QStringLiteral("CETree"); }
    bool ChildMustExist() const override { return false; }
    // A line that names no node kind nor setting of the node is reported and dropped.
    bool MakesGenericChildren() const override { return false; }
    tKovBaseProperty *CreateChild(const QString &pPropertyText, const QString &pIndexText, const QString &pValue,
                                  const QString &pComment, tErrorList *pErrors, int pErrorLine,
                                  int pErrorPos) override;
    using tKovCompoundProperty::CreateChild;
    void Clear() override;
    void Delete(int pIndex, tKovFileUndoAction pUndoAction) override;
    void UnDelete(int pIndex, tKovFileUndoAction pUndoAction) override;
    void OnCompleteUndo() override;
    void OnCompleteRedo() override;
    void OnDestroy() override;
    // Read from a document: an "Awaited ID" that the node cannot wait for, and a reference that
    // names no object of its list, would be dropped by the next save; each is reported at its
    // line once every reference of the read is found.
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    void AfterLoad() override;

    // The record-150 fields of the kind (5 on) and their reading.
    virtual QString ExportTreeData() const { return QString(); }
    virtual void ImportTreeData(const tInfiniteStringList &pFields, int pIndex, tErrorList *pErrors,
                                TObject *pErrorObject)
    {
    }

protected:
    // Makes (appends) a child of a kind this node makes; "Unable to create this item here"
    // for one it does not.
    virtual tCETreeProperty *CreateNextValidChild(tCETreeKind pKind);
    // The first text of a child made by a button.
    virtual QString NewChildText(tCETreeKind pKind, int pIndex) const;
    // The node's rows after the "Name:" row.
    virtual void SetupEditors(int &pRow);
    // The three add-child kinds this node's buttons make (ck_None: a hidden button).
    virtual std::array<tCETreeKind, 3> AddChildKinds() const = 0;
    void MakeButtons();
    TKovVariableEditor *EditorRow(int &pRow, int pStyle, const QString &pLabel);
    // Shows a new child in the view (after pBefore's view node when given).
    void ShowChild(tCETreeProperty *pChild, QTreeWidgetItem *pBefore, bool pAutoSelect);
    tUndoRedo *UndoManager() const;

    tKovTextProperty *fTreeText = nullptr;
    QTreeWidgetItem *fTreeNode1 = nullptr;
    QPointer<TKovVariableEditorList> fEditorList;
    QPointer<TKovVariableEditor> fTreeTextEditor;
    std::array<std::unique_ptr<tCETreeButtonProperty>, bs_Count> fButtons;
    TWeakRef<tCETreeProperty> fLastPastedChild;
    std::unique_ptr<tBrelmCandEError> fErrorPayload;
    // The number the node's line named while no object had it (-1: none), the reference
    // that waits for it (one of the node's own) and the line (-1 once saved and read back).
    int fWaitingID = -1;
    int fWaitingLine = -1;
    tGlobalObjectPointer *fWaitingPointer = nullptr;
    // While a document is read: the line of the node's "Awaited ID", and each reference of
    // the node with the line that named its target.
    int fAwaitedReadLine = -1;
    QList<std::pair<tKovPointer *, int>> fReferencesRead;
    friend class tCETreeButtonProperty;
    friend class tCETreeEmptyView;

protected:
    // The "Awaited ID" line before the node's children.
    void SaveOthers(QStringList &pSaveFile, int pIndent) override;
    bool ReadSettings(const QStringList &pFile, int &pLine, bool pPasting, int &pActive, tErrorList *pErrors) override;
    // Once the children are read: the number read waits through the reference of the kind
    // the node was saved with.
    void ApplyLoadedActiveChild(int pActive) override;
    // pPointer takes the object of its list that the line at pIndex names by pID (field
    // pPosition); with none yet, the node keeps the number (TakeUpWaitingObjects).
    void TakeObjectOfLine(tGlobalObjectPointer *pPointer, int pID, const tInfiniteStringList &pFields, int pIndex,
                          int pPosition, tErrorList *pErrors, TObject *pErrorObject);
};

// The top of the tree ("Cause and Effects Tree"): owns the view binding and the clipboard.
class tCETreeEmptyView : public tCETreeProperty {
public:
    tCETreeEmptyView(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tCETreeEmptyView(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    ~tCETreeEmptyView() override;

    tCETreeKind Kind() const override { return ck_Top; }
    bool CanCreateChildOfType(tCETreeKind pKind) const override { return pKind == ck_Block; }
    tCETreeClipboard &Clipboard() { return fClipboard; }

    QTreeWidget *TreeView1() const { return fTreeView1; }
    // The view shows the tree, and its selection binds the page's buttons and editors.
    void SetTreeView1(QTreeWidget *pView);
    // The cause-and-effect image list (not owned) whose pictures the view nodes show; a
    // new list or a change of it shows at once.
    TImageList *ImageList() const { return fImageList; }
    void SetImageList(TImageList *pImages);
    // Picture pImage with its selected form; an empty icon without a list or for -1.
    QIcon NodeIcon(int pImage) const;
    QPushButton *SpeedButton(tCETreeButtonSlot pSlot) const { return fSpeedButtons[pSlot]; }
    void SetSpeedButton(tCETreeButtonSlot pSlot, QPushButton *pButton);
    TKovVariableEditorList *PageEditorList() const { return fPageEditorList; }
    void SetPageEditorList(TKovVariableEditorList *pList);
    // The node whose buttons and editors the page shows.
    tCETreeProperty *BoundNode() const { return fBoundNode.Get(); }
    // The site-wide object that the node "Selected Item" shows names: its renames reach the
    // node's text and rows, and an input or output object's own rows follow the node's. It
    // lets go of them when the rows are filled again or another node is shown, so that no
    // object the page no longer shows writes there.
    void ShowObjectRows(tBrelmGlobalObject *pObject);
    void ForgetObjectRows();
    void BindNode(tCETreeProperty *pNode);
    // The node of a view node; nullptr for none.
    tCETreeProperty *NodeOfItem(QTreeWidgetItem *pItem) const;
    void RebuildEditors();
    void ClearTree();
    // At the end of a replayed step, wherever it was: the view shows the tree as it stands
    // and "Selected Item" the rows of the chosen node filled afresh (a node the step took
    // away gives way to the one the view chooses then).
    void ShowAsItStands();
    // Every entry shows its node's text (the name of the object it names as it is now).
    void ShowTexts();

    // Record 150 body of the whole tree and its reading (the reader's BEGIN and END lines
    // are the caller's): the lines replace this tree's nodes, and a read that finds any
    // problem is taken back whole.
    void ExportTreeLines(QStringList &pLines) const;
    // pPanel: the node whose set the lines are (nullptr when the site holds no node of its
    // address); its entries take up the objects its panel holds first.
    bool ImportTreeLines(const QStringList &pLines, int &pIndex, tErrorList *pErrors, TObject *pErrorObject,
                         const tBrelmNode *pPanel = nullptr);
    // Each block's text and Panel List, in order; a read tree's blocks take them back.
    QList<std::pair<QString, QString>> BlockPanelLists() const;
    void KeepBlockPanelLists(const QList<std::pair<QString, QString>> &pLists);
    // Record 30 body for one panel.
    void ExportCausesFile(const tBrelmNode *pPanel, QStringList &pLines, tErrorList *pErrors);
    // The nodes that use pObject, with the view's images, into pView.
    void BuildWhereUsedTree(QTreeWidget *pView, const tBrelmGlobalObject *pObject);

    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    void AfterLoad() override;
    bool PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors) override;

protected:
    std::array<tCETreeKind, 3> AddChildKinds() const override { return {ck_Block, ck_None, ck_None}; }
    tCETreeProperty *CreateNextValidChild(tCETreeKind pKind) override;
    QString NewChildText(tCETreeKind pKind, int pIndex) const override;

private:
    void CurrentItemChanged(QTreeWidgetItem *pItem);
    // Every view node shows its picture again.
    void ResetImages();

    std::array<QPointer<QPushButton>, bs_Count> fSpeedButtons;
    QPointer<QTreeWidget> fTreeView1;
    QMetaObject::Connection fViewConnection;
    QMetaObject::Connection fViewDestroyedConnection;
    QPointer<TImageList> fImageList;
    QMetaObject::Connection fImagesConnection;
    // The icons made from the list, by picture; made when first asked for.
    mutable QList<QIcon> fIcons;
    QPointer<TKovVariableEditorList> fPageEditorList;
    TWeakRef<tCETreeProperty> fBoundNode;
    TWeakRef<tBrelmGlobalObject> fRowsObject;
    tCETreeClipboard fClipboard;
    // A trial tree made outside the document reads the site's lists through this.
    tBrelmFile *fSite = nullptr;
    friend class tCETreeProperty;
};

// One cause-and-effect block: the panels it is drawn for.
class tCETreeRoot : public tCETreeProperty {
public:
    tCETreeRoot(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tCETreeKind Kind() const override { return ck_Block; }
    int ImageIndex() const override { return ci_Block; }
    bool CanCreateChildOfType(tCETreeKind pKind) const override { return pKind == ck_Input || pKind == ck_ModeSet; }
    tKovTextProperty *PanelList() const { return fPanelList; }
    QString AppliesToPanels() const override;
    void Clear() override;

protected:
    std::array<tCETreeKind, 3> AddChildKinds() const override { return {ck_Input, ck_ModeSet, ck_None}; }
    QString NewChildText(tCETreeKind pKind, int pIndex) const override;
    void SetupEditors(int &pRow) override;

private:
    tKovTextProperty *fPanelList = nullptr;
};

// The input object: an input group or an input supergroup.
class tCETreeInputGroup : public tCETreeProperty {
public:
    // The kinds of object it may name, in a document and in a set alike.
    static constexpr tLoopFieldPointerTypeEnums cKinds{lf_None, lf_Input, lf_InputSupergroup};
    tCETreeInputGroup(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tCETreeKind Kind() const override { return ck_Input; }
    int ImageIndex() const override;
    bool CanCreateChildOfType(tCETreeKind pKind) const override;
    tInputGroupPointer *InputGroupPointer() const { return fInputGroupPointer; }
    tInputSupergroupPointer *InputSuperGroupPointer() const { return fInputSuperGroupPointer; }
    tLoopFieldPointerTypeEnum PointerType() const { return fPointerType->PointerType(); }
    // The object the kind selects; nullptr for none.
    tBrelmGlobalObject *CurrentObject() const;
    // An input group or supergroup (or nullptr for none) as one undo step; anything else
    // raises "Unexpected input object".
    void SetCurrentObject(tBrelmGlobalObject *pObject);
    // The trigger mode of the chosen input group, or the one mode of all member groups of
    // the chosen supergroup (Classic without one).
    int IGStyle() const;
    // The same with pChanged taken as of mode pStyle: the mode in force before pChanged took
    // the mode it has.
    int IGStyleWith(const tBrelmGlobalObject *pChanged, int pStyle) const;
    // False when the supergroup's member groups differ in trigger mode.
    bool TriggerModeKnown() const;
    // The trigger modes of the chosen group or the supergroup's members (pChanged taken as
    // of mode pStyle).
    QSet<int> TriggerModes(const tBrelmGlobalObject *pChanged, int pStyle) const;

    QString TreeText() const override;
    bool ShowsStoredText() const override
    {
        return PointerType() != lf_Input && PointerType() != lf_InputSupergroup;
    }
    bool UsesGlobalObject(const tBrelmGlobalObject *pObject) const override;
    const tBrelmGlobalObject *NamedObject() const override;
    tLoopFieldPointerTypeEnum NamedKind() const override { return PointerType(); }
    tGlobalObjectPointer *ObjectPointer() const override;
    void UpdateIGStyle(const tBrelmGlobalObject *pGroup, int pOldStyle) override;
    bool CheckOwnSettings(tErrorList *pErrors) override;
    void SetPasteSpecialParms(tCETreeClipboard &pClipboard) override;
    void AutoIncInputs(int pOffset, const tBrelmGlobalObject *pStop, bool &pListEnd) override;
    void ExportLines(const tBrelmNode *pPanel, tCELines &pLines, tErrorList *pErrors) override;
    QString ExportTreeData() const override;
    void ImportTreeData(const tInfiniteStringList &pFields, int pIndex, tErrorList *pErrors,
                        TObject *pErrorObject) override;
    void Clear() override;

protected:
    std::array<tCETreeKind, 3> AddChildKinds() const override { return {ck_State, ck_ModeSet, ck_None}; }
    QString NewChildText(tCETreeKind pKind, int pIndex) const override;
    void SetupEditors(int &pRow) override;

public:
    // The "Select Input" dialog; a new choice is one undo step.
    void ChooseObject();

private:
    tInputGroupPointer *fInputGroupPointer = nullptr;
    tInputSupergroupPointer *fInputSuperGroupPointer = nullptr;
    tLoopFieldPointerType *fPointerType = nullptr;
};

// While one lives on the thread's stack, the trigger modes that change are the ones a read
// gives (a group's or a supergroup's configuration set, a group a waiting input object takes
// up). A set says only the number of the mode in force: a state's number moves to the mode in
// force now, and the mode it leaves holds the number of a state made afresh, as when the tree
// had been read after the mode, so that the order of a node's files does not show.
class tStatesAsRead : public tThreadScope<tStatesAsRead> {
public:
    tStatesAsRead() = default;
};

// The state of the input object above.
class tCEInputGroupState : public tCETreeProperty {
public:
    tCEInputGroupState(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tCETreeKind Kind() const override { return ck_State; }
    int ImageIndex() const override { return ci_State; }
    bool CanCreateChildOfType(tCETreeKind pKind) const override;
    // The input object the state belongs to (a mode set may stand between them).
    const tCETreeInputGroup *InputObject() const;
    // Its trigger mode.
    int IGStyle() const;
    // A supergroup whose members differ in trigger mode leaves the state's list unknown.
    bool CheckOwnSettings(tErrorList *pErrors) override;
    // The value that the trigger mode selects.
    tKovMappedEnum *StateProperty() const;
    tKovMappedEnum *StateOfStyle(int pStyle) const;
    int State() const;
    // One undo step: the state, its classic copy behind a mode set, and the names its branch
    // shows again.
    void SetState(int pState);

    QString TreeText() const override;
    bool ShowsStoredText() const override { return false; }
    void UpdateIGStyle(int pOldStyle, int pNewStyle) override;
    void InputObjectChanged() override;
    void ExportLines(const tBrelmNode *pPanel, tCELines &pLines, tErrorList *pErrors) override;
    QString ExportTreeData() const override;
    void ImportTreeData(const tInfiniteStringList &pFields, int pIndex, tErrorList *pErrors,
                        TObject *pErrorObject) override;
    void Clear() override;
    // Behind a mode set a state was once told by the Classic list whatever its group's
    // trigger mode, and documents of that time hold its number there: where that number
    // differs from the one the state now compiles to, the read reports it (a warning at the
    // state's line) for the engineer to check.
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    void AfterLoad() override;

protected:
    std::array<tCETreeKind, 3> AddChildKinds() const override { return {ck_Action, ck_ModeSet, ck_Output}; }
    QString NewChildText(tCETreeKind pKind, int pIndex) const override;
    void SetupEditors(int &pRow) override;

private:
    // Behind a mode set, with a group of another trigger mode than Classic.
    bool TakesOwnListBehindModeSet() const;
    // There the Classic number follows the one in force, so that the document reads back
    // without a report.
    void KeepClassicInStep();

    std::array<tKovMappedEnum *, 3> fStates{};
    int fReadLine = -1; // the document line of the state's block while a document is read
    bool fMembersFound = false; // the read's first after-load round is over
};

// The panel mode that qualifies the branch below.
class tCETreeModeSet : public tCETreeProperty {
public:
    tCETreeModeSet(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tCETreeKind Kind() const override { return ck_ModeSet; }
    int ImageIndex() const override { return ci_Mode; }
    bool CanCreateChildOfType(tCETreeKind pKind) const override;
    tModePointer *ModePointer() const { return fModePointer; }
    tGlobalObjectPointer *ObjectPointer() const override { return fModePointer; }
    // The modes a panel knows have IDs 0 to 3.
    static constexpr int cPanelModes = 4;
    static bool ActsOnPanel(const tBrelmGlobalObject *pMode);

    QString TreeText() const override;
    bool ShowsStoredText() const override { return false; }
    bool UsesGlobalObject(const tBrelmGlobalObject *pObject) const override;
    const tBrelmGlobalObject *NamedObject() const override;
    bool CheckOwnSettings(tErrorList *pErrors) override;
    void ExportLines(const tBrelmNode *pPanel, tCELines &pLines, tErrorList *pErrors) override;
    QString ExportTreeData() const override;
    void ImportTreeData(const tInfiniteStringList &pFields, int pIndex, tErrorList *pErrors,
                        TObject *pErrorObject) override;

protected:
    std::array<tCETreeKind, 3> AddChildKinds() const override;
    QString NewChildText(tCETreeKind pKind, int pIndex) const override;
    void SetupEditors(int &pRow) override;

private:
    tModePointer *fModePointer = nullptr;
};

// The action sequence.
class tCETreeAction : public tCETreeProperty {
public:
    tCETreeAction(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tCETreeKind Kind() const override { return ck_Action; }
    int ImageIndex() const override { return ci_Action; }
    bool CanCreateChildOfType(tCETreeKind pKind) const override;
    tSequencePointer *Seq() const { return fSeq; }
    tGlobalObjectPointer *ObjectPointer() const override { return fSeq; }

    QString TreeText() const override;
    bool ShowsStoredText() const override { return false; }
    bool UsesGlobalObject(const tBrelmGlobalObject *pObject) const override;
    const tBrelmGlobalObject *NamedObject() const override;
    void ExportLines(const tBrelmNode *pPanel, tCELines &pLines, tErrorList *pErrors) override;
    QString ExportTreeData() const override;
    void ImportTreeData(const tInfiniteStringList &pFields, int pIndex, tErrorList *pErrors,
                        TObject *pErrorObject) override;

protected:
    std::array<tCETreeKind, 3> AddChildKinds() const override { return {ck_Output, ck_None, ck_None}; }
    tCETreeProperty *CreateNextValidChild(tCETreeKind pKind) override;
    QString NewChildText(tCETreeKind pKind, int pIndex) const override;
    void SetupEditors(int &pRow) override;

private:
    tSequencePointer *fSeq = nullptr;
};

// The output object: zone, input group, input supergroup, output group, output
// supergroup, mode or access level.
class tCETreeOutputObject : public tCETreeProperty {
public:
    // The kinds of object it may name, in a document and in a set alike.
    static constexpr tLoopFieldPointerTypeEnums cKinds{lf_None,   lf_Zone,             lf_Input, lf_InputSupergroup,
                                                       lf_Output, lf_OutputSuperGroup, lf_Mode,  lf_AccessLevel};
    tCETreeOutputObject(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tCETreeKind Kind() const override { return ck_Output; }
    int ImageIndex() const override;
    bool CanCreateChildOfType(tCETreeKind pKind) const override;
    tLoopFieldPointerTypeEnum PointerType() const { return fPointerType->PointerType(); }
    tGlobalObjectPointer *PointerOfKind(tLoopFieldPointerTypeEnum pKind) const;
    tGlobalObjectPointer *ActivePointer() const { return PointerOfKind(PointerType()); }
    tGlobalObjectPointer *ObjectPointer() const override { return ActivePointer(); }
    tBrelmGlobalObject *CurrentObject() const;
    // The object with the kind of its list (nullptr: kind none), as one undo step.
    void SetCurrentObject(tLoopFieldPointerTypeEnum pKind, tBrelmGlobalObject *pObject);
    // The number record 30 gives the object: ID + class offset + tree offset.
    int OutputNumber() const;

    QString TreeText() const override;
    bool ShowsStoredText() const override { return false; }
    bool UsesGlobalObject(const tBrelmGlobalObject *pObject) const override;
    const tBrelmGlobalObject *NamedObject() const override;
    tLoopFieldPointerTypeEnum NamedKind() const override { return PointerType(); }
    // An output that is the group shows the picture of its new trigger mode.
    void UpdateIGStyle(const tBrelmGlobalObject *pGroup, int pOldStyle) override;
    using tCETreeProperty::UpdateIGStyle;
    void SetPasteSpecialParms(tCETreeClipboard &pClipboard) override;
    void AutoIncOutputs(int pOffset, const tBrelmGlobalObject *pStop, bool &pListEnd) override;
    void ExportLines(const tBrelmNode *pPanel, tCELines &pLines, tErrorList *pErrors) override;
    QString ExportTreeData() const override;
    void ImportTreeData(const tInfiniteStringList &pFields, int pIndex, tErrorList *pErrors,
                        TObject *pErrorObject) override;

protected:
    std::array<tCETreeKind, 3> AddChildKinds() const override { return {ck_Action, ck_None, ck_None}; }
    QString NewChildText(tCETreeKind pKind, int pIndex) const override;
    void SetupEditors(int &pRow) override;

public:
    // The style of the parent action's sequence; og_None without one.
    tOGSeqEditorStyle ParentSequenceStyle() const;
    // The selection dialog on the kinds the parent action's sequence acts on (every kind
    // without one); a new choice is one undo step, Cancel changes nothing.
    void ChooseObject();

private:
    tLoopFieldPointerType *fPointerType = nullptr;
    std::array<tGlobalObjectPointer *, lf_AccessLevel + 1> fPointers{};
};

// What an output node's selection dialog offers under an action of a sequence style: the
// kinds, the page it opens on when the node's own kind is not offered, and its caption.
struct tCETreeOutputChoice {
    tLoopFieldPointerTypeEnums Kinds;
    tLoopFieldPointerTypeEnum Page;
    const char *Caption;
};
tCETreeOutputChoice CETreeOutputChoice(tOGSeqEditorStyle pStyle);

// Moves a reference pOffset places along its list (list order); see AutoIncInputs.
void MoveAlongList(tGlobalObjectPointer *pPointer, int pOffset, const tBrelmGlobalObject *pStop, bool &pListEnd,
                   bool &pEmptied);
