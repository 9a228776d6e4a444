/*
 * Holds the cause and effects tree as nested properties and mirrors it in a tree widget. A change
 * is made in the model first and then shown: a node is created under its parent, and ShowChild
 * gives it and its branch their view items. Each node keeps a pointer to its own item and each
 * item a pointer back, and the two must be cleared together. The top node holds what is shared,
 * the view, the images, the page's buttons and the editor rows, and the other nodes reach it
 * through Top(). BindNode ties the buttons and rows to one node at a time.
 */
#include "Causes/CETree.h"

#include "Frames/BrelmErrorObjects.h"
#include "Causes/GlobalObject.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/ErrorList.h"
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/Finally.h"
#include "Lib/Property/KovParse.h"
#include "Lib/Property/TypingSteps.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ImageList.h"
#include "Platform/KovError.h"
#include "Site/BrelmFile.h"

#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The second column is more than a caption: MakeNode uses it as the property name, and a
// document's block is recognised by "CETree " in front of it, so "CETree Mode Set" is read as
// ck_ModeSet. Changing one of these texts changes which documents can be read.
const tCETreeNodeClass cClasses[] = {
    {ck_Top, "Tree View", "", 0},
    {ck_Block, "C & E Block", "Cause and Effects Block", 0},
    {ck_Input, "Input Group", "Input Object", vfInputPresent},
    {ck_State, "Input Group State", "State", vfInputStatePresent},
    {ck_Output, "Output Object", "Output Object", vfOutputPresent},
    {ck_ModeSet, "Mode Set", "Mode", 0},
    {ck_Action, "Action", "Action Sequence", vfActionPresent},
};

// The view node's data roles: the model node and its image.
constexpr int cNodeRole = Qt::UserRole;
constexpr int cImageRole = Qt::UserRole + 1;

// Gives nullptr for ck_Top and ck_None; CreateNextValidChild turns that into an error.
tCETreeProperty *MakeNode(tCETreeKind pKind, const QString &pIndex, tKovCompoundProperty *pOwner)
{
    const QString caption = QLatin1String(CETreeClass(pKind).ClassName);
    switch (pKind) {
    case ck_Block: return NewChild<tCETreeRoot>(caption, pIndex, pOwner);
    case ck_Input: return NewChild<tCETreeInputGroup>(caption, pIndex, pOwner);
    case ck_State: return NewChild<tCEInputGroupState>(caption, pIndex, pOwner);
    case ck_ModeSet: return NewChild<tCETreeModeSet>(caption, pIndex, pOwner);
    case ck_Action: return NewChild<tCETreeAction>(caption, pIndex, pOwner);
    case ck_Output: return NewChild<tCETreeOutputObject>(caption, pIndex, pOwner);
    default: return nullptr;
    }
}

// Runs a button's work inside one undo step of the site.
template <class F>
void AsOneStep(tUndoRedo *pUndo, F &&pWork)
{
    const tUndoGroup step(pUndo);
    pWork();
}

} // namespace

// An unlisted kind gets a row of empty texts, so callers can use the texts without a check.
const tCETreeNodeClass &CETreeClass(tCETreeKind pKind)
{
    static const tCETreeNodeClass none{ck_None, "", "", 0};
    for (const tCETreeNodeClass &cls : cClasses)
        if (cls.Kind == pKind)
            return cls;
    return none;
}

// Matches ck_Top's name as well, so a caller that makes nodes has to refuse that kind itself, as
// CreateChild does.
tCETreeKind CETreeKindOfBlock(const QString &pName)
{
    for (const tCETreeNodeClass &cls : cClasses)
        if (pName.compare(QStringLiteral("CETree ") + QLatin1String(cls.ClassName), Qt::CaseInsensitive) == 0)
            return cls.Kind;
    return ck_None;
}

tCETreeKind CETreeKindOfClassName(const QString &pName)
{
    for (const tCETreeNodeClass &cls : cClasses)
        if (pName.compare(QLatin1String(cls.ClassName), Qt::CaseInsensitive) == 0)
            return cls.Kind;
    return ck_None;
}

// ---------------------------------------------------------------------------------
// tCETreeButtonProperty

tCETreeButtonProperty::tCETreeButtonProperty(tCETreeProperty *pOwner, tCETreeButtonAction pAction,
                                             tCETreeKind pAssociatedClass)
    : fOwner(pOwner), fAction(pAction), fAssociatedClass(pAssociatedClass)
{
    // The words are translated one by one and then joined: ba_InsertBefore for ck_State gives
    // "Insert State Before".
    const QString text = pOwner->Translate(QLatin1String(CETreeClass(pAssociatedClass).ButtonText));
    switch (pAction) {
    case ba_AddChild: fCaption = pOwner->Translate(QStringLiteral("Add")) + QLatin1Char(' ') + text; break;
    case ba_InsertBefore:
        fCaption = pOwner->Translate(QStringLiteral("Insert")) + QLatin1Char(' ') + text + QLatin1Char(' ') +
                   pOwner->Translate(QStringLiteral("Before"));
        break;
    case ba_InsertAfter:
        fCaption = pOwner->Translate(QStringLiteral("Insert")) + QLatin1Char(' ') + text + QLatin1Char(' ') +
                   pOwner->Translate(QStringLiteral("After"));
        break;
    default: break; // the page's own captions stay
    }
}

// The click handler captures this binding, and Qt ends the connection by itself only when the
// button goes, so it has to be cut here.
tCETreeButtonProperty::~tCETreeButtonProperty()
{
    SetButton(nullptr);
}

void tCETreeButtonProperty::SetEnabled(bool pEnabled)
{
    fEnabled = pEnabled;
    if (fButton)
        fButton->setEnabled(pEnabled);
}

// The old connection is cut before the new button is taken; otherwise a click on the old one would
// still act on this node. The new button at once takes over the visibility, the enabled state and,
// where there is one, the caption.
void tCETreeButtonProperty::SetButton(QPushButton *pButton)
{
    if (fButton)
        QObject::disconnect(fConnection);
    fButton = pButton;
    if (!pButton)
        return;
    pButton->setVisible(Visible());
    pButton->setEnabled(fEnabled);
    if (!fCaption.isEmpty())
        pButton->setText(fCaption);
    fConnection = QObject::connect(pButton, &QPushButton::clicked, pButton, [this] {
        ExceptionBoundary::Guarded([this] { Click(); });
    });
}

void tCETreeButtonProperty::Click()
{
    tCETreeProperty *node = fOwner;
    tCETreeProperty *parent = node->Parent();
    // The node may go during the work (delete, cut): nothing of this binding is used after.
    AsOneStep(node->UndoManager(), [&] {
        switch (fAction) {
        case ba_AddChild: node->AddNextValidChild(fAssociatedClass, true); break;
        case ba_InsertBefore:
            if (parent)
                node->InsertSiblingBefore(fAssociatedClass);
            break;
        case ba_InsertAfter:
            if (parent)
                node->InsertSiblingAfter(fAssociatedClass, true);
            break;
        case ba_Cut: node->CutToClipboard(); break;
        case ba_Copy: node->CopyToClipboard(); break;
        case ba_Paste: {
            bool listEnd = false;
            node->PasteFromOurClipboard(0, false, false, nullptr, listEnd, true);
            break;
        }
        case ba_PasteSpecial: node->PasteSpecialFromOurClipboard(); break;
        case ba_Delete: node->DeleteNode(); break;
        case ba_None: break;
        }
    });
}

namespace {

// A node's stored "Tree Text", which a save brings to the text the node shows without an undo
// step, a notification or the dirty mark.
class tCETreeTextValue : public tKovTextProperty {
public:
    using tKovTextProperty::tKovTextProperty;
    void TakeShownText(const QString &pText) { SetValueSilently(pText); }
};

} // namespace

// ---------------------------------------------------------------------------------
// tCETreeProperty

tCETreeProperty::tCETreeProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    // Made as a tCETreeTextValue and not as a plain text property, because Save casts it back to
    // that type.
    fTreeText = NewChild<tCETreeTextValue>(QStringLiteral("Tree Text"), this);
}

tCETreeProperty::tCETreeProperty(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    fTreeText = NewChild<tCETreeTextValue>(QStringLiteral("Tree Text"), this);
}

tCETreeProperty::~tCETreeProperty()
{
    delete fTreeNode1;
}

void tCETreeProperty::OnDestroy()
{
    // The view node goes with the node (a deleted node is parked for undo).
    ZeroTreeNodes();
    tKovCompoundProperty::OnDestroy();
}

tCETreeProperty *tCETreeProperty::Parent() const
{
    return dynamic_cast<tCETreeProperty *>(OwnerProperty());
}

// The owner chain is tried first; a tree that does not stand inside a site falls back on the site
// its top node was given.
tBrelmFile *tCETreeProperty::BrelmFile() const
{
    if (tBrelmFile *site = GetOwnerOfType<tBrelmFile>())
        return site;
    const tCETreeEmptyView *top = Top();
    return top ? top->fSite : nullptr;
}

// Gives nullptr without a site or when the member in that slot is not a compound property, so
// callers have to check.
tKovPropertyList *tCETreeProperty::SiteList(tSiteMemberSlot pSlot) const
{
    const tBrelmFile *site = BrelmFile();
    const auto *list = site ? dynamic_cast<const tKovCompoundProperty *>(site->Member(pSlot)) : nullptr;
    return list ? list->Children() : nullptr;
}

// Climbs to the node without a tree parent. The result is nullptr when that node is not a
// tCETreeEmptyView, for example in a branch that stands by itself.
tCETreeEmptyView *tCETreeProperty::Top() const
{
    const tCETreeProperty *node = this;
    while (tCETreeProperty *parent = node->Parent())
        node = parent;
    return dynamic_cast<tCETreeEmptyView *>(const_cast<tCETreeProperty *>(node));
}

tUndoRedo *tCETreeProperty::UndoManager() const
{
    return SiteUndoStep(this);
}

int tCETreeProperty::TreeChildCount() const
{
    int count = 0;
    ForEachTreeChild([&count](tCETreeProperty *) { ++count; });
    return count;
}

// i counts tree nodes only, as it goes down just for children that are nodes. With a text and two
// blocks as children, i = 1 passes over the text, drops to 0 at the first block and returns the
// second.
tCETreeProperty *tCETreeProperty::TreeChild(int i) const
{
    for (const auto &child : *Children())
        if (auto *node = AsTreeNode(child.get()); node && i-- == 0)
            return node;
    return nullptr;
}

QList<tCETreeProperty *> tCETreeProperty::TreeChildren() const
{
    QList<tCETreeProperty *> result;
    ForEachTreeChild([&result](tCETreeProperty *pChild) { result.append(pChild); });
    return result;
}

// The node itself counts too, so a mode set answers true.
bool tCETreeProperty::ModeSetAbove() const
{
    for (const tCETreeProperty *node = this; node; node = node->Parent())
        if (node->Kind() == ck_ModeSet)
            return true;
    return false;
}

namespace {

// The index a child of the kind holds that counts for the next free one, or 0.
int KindIndex(const tKovBaseProperty *pChild, tCETreeKind pKind)
{
    // An index text that is not a number converts to 0, which the callers ignore because indices
    // start at 1.
    if (const auto *node = dynamic_cast<const tCETreeProperty *>(pChild); node && node->Kind() == pKind)
        return node->Index().toInt();
    return 0;
}

} // namespace

// Marks the children from pFrom up to, but not including, pTo. The table grows to the highest
// index met, and indices outside 1 to 9999 are passed over.
void tCETreeAppendRun::tKind::Mark(const tKovPropertyList &pChildren, int pFrom, int pTo, tCETreeKind pKind)
{
    for (int i = pFrom; i < pTo; ++i)
        if (const int index = KindIndex(pChildren.GetItem(i), pKind); index >= 1 && index <= 9999) {
            if (size_t(index) >= Taken.size())
                Taken.resize(size_t(index) + 1, false);
            Taken[size_t(index)] = true;
        }
}

// Remembers per node how many children it has seen, so that a long run of additions looks at each
// new child once for each kind's table instead of scanning all the children again. With 1, 2 and 4
// taken and Lowest at 1 the answer is 3; once a child 3 is added, only that child is marked and
// Lowest moves on to 5.
int tCETreeAppendRun::NextFreeIndex(const tCETreeProperty &pNode, tCETreeKind pKind)
{
    const tKovPropertyList &children = *pNode.Children();
    const int count = children.Count();
    tNode &node = fNodes[&pNode];
    // Children taken away or put in between since: the node's children are marked anew.
    if (count < node.Seen || (node.Seen > 0 && children.GetItem(node.Seen - 1) != node.Last))
        node = tNode();
    // Each kind's table marks the children added since, of whatever kind; a kind asked for
    // the first time marks them all.
    for (auto &[kind, marks] : node.Kinds)
        marks.Mark(children, node.Seen, count, tCETreeKind(kind));
    auto [at, made] = node.Kinds.try_emplace(int(pKind));
    tKind &marks = at->second;
    if (made)
        marks.Mark(children, 0, count, pKind);
    node.Seen = count;
    node.Last = count > 0 ? children.GetItem(count - 1) : nullptr;
    // Lowest never has to go back, since a table only gains marks; when children go, the whole
    // entry is started anew. With all of 1 to 9999 taken the result is 10000.
    while (marks.Lowest <= 9999 && size_t(marks.Lowest) < marks.Taken.size() && marks.Taken[size_t(marks.Lowest)])
        ++marks.Lowest;
    return marks.Lowest;
}

int tCETreeProperty::NextFreeIndex(tCETreeKind pKind) const
{
    if (tCETreeAppendRun *run = tCETreeAppendRun::Innermost())
        return run->NextFreeIndex(*this, pKind);

    // The indices taken, marked in a table: with n children the first free one is at most
    // n + 1, and a search of a list for each candidate made large trees quadratic.
    const int count = Children()->Count();
    // An index too large for the table cannot affect the answer. For four children, the text and
    // nodes 1, 2 and 50, the table has 6 slots, 50 falls outside it and 3 is returned.
    std::vector<bool> taken(size_t(std::min(count, 9999)) + 2, false);
    for (const auto &child : *Children())
        if (const int index = KindIndex(child.get(), pKind); index >= 1 && size_t(index) < taken.size())
            taken[size_t(index)] = true;
    for (int i = 1; i <= 9999; ++i)
        if (size_t(i) >= taken.size() || !taken[size_t(i)])
            return i;
    return 10000;
}

QString tCETreeProperty::NewChildText(tCETreeKind, int) const
{
    return QString();
}

// Makes the node in the model only; the caller shows it. The node takes the lowest free index of
// its kind, which need not match its place among its siblings.
tCETreeProperty *tCETreeProperty::CreateNextValidChild(tCETreeKind pKind)
{
    const auto kinds = AddChildKinds();
    // ck_None is refused by name because AddChildKinds uses it to fill its unused places, so the
    // search alone would find it.
    if (pKind == ck_None || std::find(kinds.begin(), kinds.end(), pKind) == kinds.end())
        throw EKovError(Translate(QStringLiteral("Unable to create this item here")));
    const int index = NextFreeIndex(pKind);
    tCETreeProperty *child = MakeNode(pKind, QString::number(index), this);
    if (!child)
        throw EKovError(Translate(QStringLiteral("Unable to create this item here")));
    child->fTreeText->SetValue(NewChildText(pKind, index));
    return child;
}

// Puts pChild's item before pBefore, or last when pBefore is nullptr or does not stand under this
// node. A node without an item of its own adds at the top level, which is right for the top node
// only. BuildTree calls back here for each child, so one call shows the whole branch.
void tCETreeProperty::ShowChild(tCETreeProperty *pChild, QTreeWidgetItem *pBefore, bool pAutoSelect)
{
    QTreeWidget *view = TreeView();
    if (!view)
        return;
    auto *item = new QTreeWidgetItem;
    QTreeWidgetItem *parentItem = fTreeNode1;
    if (parentItem) {
        const int at = pBefore ? parentItem->indexOfChild(pBefore) : -1;
        if (at >= 0)
            parentItem->insertChild(at, item);
        else
            parentItem->addChild(item);
    } else {
        const int at = pBefore ? view->indexOfTopLevelItem(pBefore) : -1;
        if (at >= 0)
            view->insertTopLevelItem(at, item);
        else
            view->addTopLevelItem(item);
    }
    // The item has to be known to the child before the next steps: BuildTree hangs the
    // grandchildren under it, and selecting it finds the node only when both pointers agree.
    pChild->SetTreeNode1(item);
    pChild->SetImages();
    pChild->BuildTree();
    if (parentItem)
        parentItem->setExpanded(true);
    if (pAutoSelect)
        pChild->Select();
}

tCETreeProperty *tCETreeProperty::AddNextValidChild(tCETreeKind pKind, bool pAutoSelect)
{
    if (!CanCreateChildOfType(pKind))
        throw EKovError(Translate(QStringLiteral("Cannot Create this child here")));
    tCETreeProperty *child = CreateNextValidChild(pKind);
    if (!child)
        return nullptr;
    ShowChild(child, nullptr, pAutoSelect);
    // The new child may have taken the last place its kind allows. If this node is still the bound
    // one, its buttons are checked again; if the child was selected, BindNode has already dealt
    // with the child's own.
    if (tCETreeEmptyView *top = Top(); top && top->BoundNode() == this)
        CheckButtonsStatus();
    return child;
}

// The new node stands before pCurrent but is numbered by the next free index: before block 1 of
// blocks 1 and 2 it becomes block 3 in first place.
tCETreeProperty *tCETreeProperty::InsertNextValidChildBefore(tCETreeProperty *pCurrent, tCETreeKind pKind)
{
    const int at = Children()->IndexOf(pCurrent);
    if (at < 0)
        throw EKovError(Translate(QStringLiteral("Internal Error locating current Cause and Effects Object")));
    if (!CanCreateChildOfType(pKind))
        throw EKovError(Translate(QStringLiteral("Cannot Create this child here")));
    auto *child = static_cast<tCETreeProperty *>(
        Children()->MakeAt(at, [&] { return static_cast<tKovBaseProperty *>(CreateNextValidChild(pKind)); }));
    ShowChild(child, pCurrent->TreeNode1(), true);
    return child;
}

tCETreeProperty *tCETreeProperty::InsertNextValidChildAfter(tCETreeProperty *pCurrent, tCETreeKind pKind,
                                                            bool pAutoSelect)
{
    const int at = Children()->IndexOf(pCurrent);
    if (at < 0)
        throw EKovError(Translate(QStringLiteral("Internal Error locating current Cause and Effects Object")));
    if (!CanCreateChildOfType(pKind))
        throw EKovError(Translate(QStringLiteral("Cannot Create this child here")));
    // Two different positions are in use: at counts all the children, pos only the tree nodes. For
    // the first node after the stored text at is 1 and pos 0. The sibling that follows is looked
    // up before the new node is made, as afterwards the new node would be the one that follows.
    const QList<tCETreeProperty *> siblings = TreeChildren();
    const int pos = int(siblings.indexOf(pCurrent));
    tCETreeProperty *next = pos + 1 < siblings.size() ? siblings[pos + 1] : nullptr;
    auto *child = static_cast<tCETreeProperty *>(
        Children()->MakeAt(at + 1, [&] { return static_cast<tKovBaseProperty *>(CreateNextValidChild(pKind)); }));
    ShowChild(child, next ? next->TreeNode1() : nullptr, pAutoSelect);
    return child;
}

tCETreeProperty *tCETreeProperty::InsertSiblingBefore(tCETreeKind pKind)
{
    tCETreeProperty *parent = Parent();
    return parent ? parent->InsertNextValidChildBefore(this, pKind) : nullptr;
}

tCETreeProperty *tCETreeProperty::InsertSiblingAfter(tCETreeKind pKind, bool pAutoSelect)
{
    tCETreeProperty *parent = Parent();
    return parent ? parent->InsertNextValidChildAfter(this, pKind, pAutoSelect) : nullptr;
}

void tCETreeProperty::DeleteNode()
{
    auto *owner = dynamic_cast<tKovCompoundProperty *>(OwnerProperty());
    if (!owner)
        return;
    // Looked up before the removal, while this node still stands in the tree.
    tCETreeEmptyView *top = Top();
    const tUndoGroup step(UndoManager());
    owner->Remove(this, undoDelete2);
    // With nothing bound any more the page goes back to the top node, which BindNode takes for
    // nullptr.
    if (top && !top->BoundNode())
        top->BindNode(nullptr);
}

// ---------------------------------------------------------------------------------
// Texts

QString tCETreeProperty::TreeText() const
{
    return fTreeText->Value();
}

// Builds the path from the outermost block down to this node, joined by " > ". The top node is
// left out, unless it is the node asked about, and a node without a text is named by its class.
QString tCETreeProperty::PlaceText() const
{
    QStringList texts;
    for (const tCETreeProperty *node = this; node && (node == this || node->Parent()); node = node->Parent()) {
        const QString text = node->TreeText();
        texts.prepend(text.isEmpty() ? node->ClassName() : text);
    }
    return texts.join(QStringLiteral(" > "));
}

// An unchanged text is not stored again, so it makes no change to undo.
void tCETreeProperty::SetTreeText(const QString &pText)
{
    if (fTreeText->Value() != pText)
        fTreeText->SetValue(pText);
    if (fTreeNode1)
        fTreeNode1->setText(0, TreeText());
}

// Writes the named objects' current names into the stored texts of the whole branch, as a change
// of the document. ShowTreeTexts is the counterpart that only brings the view up to date.
void tCETreeProperty::RefreshTreeText()
{
    StoreObjectName();
    if (fTreeNode1)
        fTreeNode1->setText(0, TreeText());
    // The "Name:" row of the node shown follows too.
    if (TKovVariableEditor *name = TreeTextEditor(); name && name->Text() != TreeText())
        name->SetText(TreeText());
    for (tCETreeProperty *child : TreeChildren())
        child->RefreshTreeText();
}

// A node that names no object keeps the text it has.
void tCETreeProperty::StoreObjectName()
{
    if (const tBrelmGlobalObject *object = NamedObject(); object && fTreeText->Value() != object->ListName())
        fTreeText->SetValue(object->ListName());
}

bool tCETreeProperty::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors)
{
    // The base class moves pLine past the block, so the start is kept for going over the same
    // lines again below.
    const int first = pLine;
    const bool result = tKovCompoundProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    tKovFileProperty *file = LoadingFromFile() ? OwnerFile() : nullptr;
    if (!file)
        return result;
    // The node's own lines come before its first child's block.
    fAwaitedReadLine = -1;
    fReferencesRead.clear();
    QString name, index, value, comment;
    // Notes the lines where this node's waiting number and references stand. Whether they can be
    // met is not known until the rest is loaded, so AfterLoad judges them and uses these lines to
    // place its errors. Children are not looked at here, as each goes over its own lines in its
    // own Load.
    for (int line = first; line < pLine && line < pFile.size(); ++line) {
        if (pFile[line].trimmed().startsWith(QLatin1String("CETree ")))
            break;
        if (!ParsePropertyLine(pFile[line], name, index, value, comment))
            continue;
        if (name.compare(QLatin1String("Awaited ID"), Qt::CaseInsensitive) == 0)
            fAwaitedReadLine = line;
        else if (auto *reference = dynamic_cast<tKovPointer *>(Children()->FindChild(name, index, false)))
            fReferencesRead.append(std::pair(reference, line));
    }
    if (fAwaitedReadLine >= 0 || !fReferencesRead.isEmpty())
        file->RegisterAfterLoadEntry(this);
    return result;
}

void tCETreeProperty::AfterLoad()
{
    tKovCompoundProperty::AfterLoad();
    // Once the references are found: a number the node cannot wait for (it names no object,
    // or names its object) would be dropped by the next save.
    const int line = std::exchange(fAwaitedReadLine, -1);
    // Both notes are emptied as they are taken, so a later AfterLoad does not report them a second
    // time.
    const QList<std::pair<tKovPointer *, int>> references = std::exchange(fReferencesRead, {});
    tKovFileProperty *file = OwnerFile();
    if (!file)
        return;
    // Reports only a number that was read from a line and is still held although the node does not
    // count as waiting for it.
    if (line >= 0 && fWaitingID >= 0 && AwaitedID() < 0)
        file->ErrorList()->Add(es_Error, EditorLine(line), 0,
                               RefusedValueText(this, QStringLiteral("Illegal value"), QString::number(fWaitingID),
                                                QStringLiteral("Awaited ID")),
                               this);
    // A reference whose line names what its list does not hold shows "<Unknown>" and is
    // left out of the next save.
    QString name, index, value, comment;
    for (const auto &[reference, referenceLine] : references)
        if (!reference->DestinationObject() && ParsePropertyLine(reference->Value(), name, index, value, comment) &&
            !name.isEmpty())
            file->ErrorList()->Add(es_Error, EditorLine(referenceLine), 0,
                                   RefusedValueText(this, QStringLiteral("Item not found"), reference->Value(),
                                                    reference->PropertyName()),
                                   this);
}

// A node still waiting for its object keeps the stored text. Otherwise the object's current name
// goes to the file, even when the stored text has fallen behind it.
QString tCETreeProperty::TextToSave() const
{
    if (AwaitedID() >= 0)
        return fTreeText->Value();
    if (const tBrelmGlobalObject *object = NamedObject())
        return object->ListName();
    return TreeText();
}

void tCETreeProperty::Save(QStringList &pSaveFile, bool pShortFormat, int pIndent)
{
    // Only here, where the save's own walk meets the node: no walk of its own.
    const QString stored = fTreeText->Value();
    // A node that is not saved with the file keeps its stored text, so it takes the plain path
    // below.
    const QString text = SaveWithFile() ? TextToSave() : stored;
    if (text == stored) {
        tKovCompoundProperty::Save(pSaveFile, pShortFormat, pIndent);
        return;
    }
    auto *value = static_cast<tCETreeTextValue *>(fTreeText);
    // The base class writes the stored value, so the shown text is put there for the length of the
    // save. The old one comes back afterwards, also when the save fails, which leaves the document
    // unchanged by being saved.
    value->TakeShownText(text);
    KovWithFinish([&] { tKovCompoundProperty::Save(pSaveFile, pShortFormat, pIndent); },
                  [&] { value->TakeShownText(stored); });
}

void tCETreeProperty::StoreNamesGivenAnew(const QHash<const tBrelmGlobalObject *, QString> &pNamesBefore)
{
    // A name taken back with a set that was not read is the name before: the node stays.
    if (const tBrelmGlobalObject *object = NamedObject()) {
        // An object missing from pNamesBefore has no earlier name to compare with, so its node is
        // left alone.
        const auto before = pNamesBefore.constFind(object);
        if (before != pNamesBefore.cend() && *before != object->Name())
            StoreObjectName();
    }
    ForEachTreeChild([&](tCETreeProperty *pChild) { pChild->StoreNamesGivenAnew(pNamesBefore); });
}

// The question goes up the branch, so a node gets its parent's answer. At the root it is the whole
// system, "1-64" when there is no panel configuration.
QString tCETreeProperty::AppliesToPanels() const
{
    if (const tCETreeProperty *parent = Parent())
        return parent->AppliesToPanels();
    const tSkelt4PgmCfg *cfg = PgmCfg();
    return QStringLiteral("1-") + QString::number(cfg ? cfg->MaxPanelsInSystem() : 64);
}

bool tCETreeProperty::BranchUsesGlobalObject(const tBrelmGlobalObject *pObject) const
{
    if (UsesGlobalObject(pObject))
        return true;
    for (const tCETreeProperty *child : TreeChildren())
        if (child->BranchUsesGlobalObject(pObject))
            return true;
    return false;
}

// Here the change is only handed on down the branch, as it is in the overload below and in
// InputObjectChanged.
void tCETreeProperty::UpdateIGStyle(const tBrelmGlobalObject *pGroup, int pOldStyle)
{
    for (tCETreeProperty *child : TreeChildren())
        child->UpdateIGStyle(pGroup, pOldStyle);
}

void tCETreeProperty::UpdateIGStyle(int pOldStyle, int pNewStyle)
{
    for (tCETreeProperty *child : TreeChildren())
        child->UpdateIGStyle(pOldStyle, pNewStyle);
}

void tCETreeProperty::InputObjectChanged()
{
    for (tCETreeProperty *child : TreeChildren())
        child->InputObjectChanged();
}

// ---------------------------------------------------------------------------------
// Checks

tBrelmCandEError *tCETreeProperty::ErrorPayload()
{
    // Made on first use and then shared by all of this node's errors. The node owns it, and the
    // error list is given the bare pointer.
    if (!fErrorPayload)
        fErrorPayload = std::make_unique<tBrelmCandEError>(this);
    return fErrorPayload.get();
}

// A null list means that only the result is wanted, so nothing is recorded.
void tCETreeProperty::AddTreeError(tErrorList *pErrors, const QString &pText)
{
    if (pErrors)
        pErrors->Add(es_Error, 0, 0, Translate(pText), ErrorPayload());
}

// Gathers flags on the way down and judges them at the leaves, so each path needs an input, a
// state, an action and an output somewhere along it. If a block, an input and a state carry the
// flags listed in cClasses and the state is the leaf, it reports a missing action sequence and a
// missing output. The walk goes on after a failure, so one call finds the problems of all
// branches.
bool tCETreeProperty::CheckValid(tErrorList *pErrors, tCETreeValidFlags pInherited)
{
    const tCETreeValidFlags flags = pInherited | ValidFlags();
    // A branch whose input object or mode is unset would silently drop out of the panel's
    // causes: it is reported like a missing output.
    bool result = CheckOwnSettings(pErrors);
    bool leaf = true;
    ForEachTreeChild([&](tCETreeProperty *pChild) {
        leaf = false;
        if (!pChild->CheckValid(pErrors, flags))
            result = false;
    });
    if (!leaf)
        return result;
    static const std::pair<tCETreeValidFlag, const char *> cMissing[] = {
        {vfInputPresent, "No Input found"},
        {vfInputStatePresent, "No Input State found"},
        {vfActionPresent, "No Action Sequence found"},
        {vfOutputPresent, "No Output found"},
    };
    // The entry names the branch it is about: a site's blocks all lack the same things.
    for (const auto &[flag, text] : cMissing)
        if (!(flags & flag)) {
            if (pErrors)
                pErrors->Add(es_Error, 0, 0, Translate(QLatin1String(text)) + QStringLiteral(" in ") + PlaceText(),
                             ErrorPayload());
            result = false;
        }
    return result;
}

// ---------------------------------------------------------------------------------
// The view

QTreeWidget *tCETreeProperty::TreeView() const
{
    const tCETreeEmptyView *top = Top();
    return top ? top->TreeView1() : nullptr;
}

// The node owns its item: the old one is deleted, and in Qt an item takes the items below it
// along. Children that still point at such items must have let go of them before.
void tCETreeProperty::SetTreeNode1(QTreeWidgetItem *pItem)
{
    if (fTreeNode1 == pItem)
        return;
    delete fTreeNode1;
    fTreeNode1 = pItem;
    if (pItem) {
        pItem->setData(0, cNodeRole, QVariant::fromValue(quintptr(this)));
        pItem->setText(0, TreeText());
    }
}

void tCETreeProperty::SetImages()
{
    if (!fTreeNode1)
        return;
    // The image number is kept beside the icon so that ShowChildrenAsTheyStand can tell whether
    // the picture is out of date.
    fTreeNode1->setData(0, cImageRole, ImageIndex());
    const tCETreeEmptyView *top = Top();
    fTreeNode1->setIcon(0, top ? top->NodeIcon(ImageIndex()) : QIcon());
}

void tCETreeProperty::BuildTree()
{
    for (tCETreeProperty *child : TreeChildren())
        ShowChild(child, nullptr, false);
}

// Brings the items below this node in line with the model while keeping those that still fit, so
// an undo or redo need not build the view anew. Items are rearranged only if their number or order
// differs; texts, pictures and deeper levels are gone through either way.
void tCETreeProperty::ShowChildrenAsTheyStand()
{
    QTreeWidget *view = TreeView();
    QTreeWidgetItem *parentItem = fTreeNode1;
    // The top node has no item, so the view's invisible root stands in for it.
    if (!parentItem && Kind() == ck_Top && view)
        parentItem = view->invisibleRootItem();
    if (!parentItem)
        return;
    const QList<tCETreeProperty *> children = TreeChildren();
    bool same = parentItem->childCount() == children.size();
    for (int i = 0; same && i < children.size(); ++i)
        same = children[i]->fTreeNode1 == parentItem->child(i);
    if (!same) {
        // takeChildren removes the items without deleting them. From here each one is either added
        // back in the model's order or deleted by the last loop.
        const QList<QTreeWidgetItem *> taken = parentItem->takeChildren();
        QSet<QTreeWidgetItem *> kept;
        for (tCETreeProperty *child : children) {
            QTreeWidgetItem *item = child->fTreeNode1;
            if (!item) {
                item = new QTreeWidgetItem;
                parentItem->addChild(item);
                // The item is already under its parent here, so BuildTree can hang the child's own
                // branch below it.
                child->SetTreeNode1(item);
                child->SetImages();
                child->BuildTree();
                continue;
            }
            if (!taken.contains(item)) {
                // Shown under another node: it moves here with its branch.
                if (QTreeWidgetItem *above = item->parent())
                    above->removeChild(item);
                else if (QTreeWidget *shown = item->treeWidget())
                    shown->takeTopLevelItem(shown->indexOfTopLevelItem(item));
            }
            parentItem->addChild(item);
            kept.insert(item);
        }
        // The view nodes left over showed nodes that are gone from here (parked for an undo):
        // they go with the nodes' branches.
        for (QTreeWidgetItem *item : taken) {
            if (kept.contains(item))
                continue;
            auto *node = reinterpret_cast<tCETreeProperty *>(item->data(0, cNodeRole).value<quintptr>());
            // The item is deleted through its node if that node still points to it, which also
            // clears the pointers further down the branch. Otherwise nothing refers to it and it
            // is deleted directly.
            if (node && node->fTreeNode1 == item)
                node->ZeroTreeNodes();
            else
                delete item;
        }
    }
    for (tCETreeProperty *child : children) {
        // Not null here: either the check above matched each child with an existing item, or the
        // loop has just given it one.
        QTreeWidgetItem *item = child->fTreeNode1;
        if (item->text(0) != child->TreeText())
            item->setText(0, child->TreeText());
        if (item->data(0, cImageRole).toInt() != child->ImageIndex())
            child->SetImages();
        child->ShowChildrenAsTheyStand();
    }
}

// Forgets the items without deleting them, for use when something else deletes them.
void tCETreeProperty::ClearTreeNodeReferences()
{
    fTreeNode1 = nullptr;
    for (tCETreeProperty *child : TreeChildren())
        child->ClearTreeNodeReferences();
}

void tCETreeProperty::ZeroChildTreeNodes()
{
    // The children's view nodes are under this node's (the top's are the view's top-level
    // ones): they leave the view in one step and go with their branches. A view follows
    // each node it loses on its own, which made emptying a large tree slow.
    QTreeWidgetItem *parent = fTreeNode1;
    if (!parent && Kind() == ck_Top)
        if (QTreeWidget *view = TreeView())
            parent = view->invisibleRootItem();
    if (!parent) {
        // With no common parent item to empty, each child's branch is taken down separately.
        for (tCETreeProperty *child : TreeChildren())
            child->ZeroTreeNodes();
        return;
    }
    const QList<QTreeWidgetItem *> branches = parent->takeChildren();
    // The pointers are cleared before the items are deleted, so no node is left holding a deleted
    // one. Deleting a branch's item deletes the items below it.
    for (tCETreeProperty *child : TreeChildren())
        child->ClearTreeNodeReferences();
    qDeleteAll(branches);
}

// Works from the leaves up, because deleting an item also deletes the items under it and the
// children would be left with dangling pointers. The own pointer is cleared before the delete, as
// the view may choose another entry and call back while the item goes.
void tCETreeProperty::ZeroTreeNodes()
{
    for (tCETreeProperty *child : TreeChildren())
        child->ZeroTreeNodes();
    if (fTreeNode1) {
        QTreeWidgetItem *item = fTreeNode1;
        fTreeNode1 = nullptr;
        delete item;
    }
}

void tCETreeProperty::Select()
{
    // A deleted entry waits for an undo: it is not shown, nor edited.
    if (!InTree())
        return;
    // With a view the choice goes the long way round: setCurrentItem makes the view report the
    // change, and CurrentItemChanged binds the node. Without an item to choose the node is bound
    // directly.
    if (QTreeWidget *view = TreeView(); view && fTreeNode1)
        view->setCurrentItem(fTreeNode1);
    else if (tCETreeEmptyView *top = Top())
        top->BindNode(this);
}

// ---------------------------------------------------------------------------------
// Buttons and editors

void tCETreeProperty::MakeButtons()
{
    // The bindings are made once per node; a filled first slot means that all the others are there
    // too.
    if (fButtons[0])
        return;
    const auto kinds = AddChildKinds();
    for (int i = 0; i < 3; ++i)
        fButtons[i] = std::make_unique<tCETreeButtonProperty>(this, kinds[i] == ck_None ? ba_None : ba_AddChild,
                                                              kinds[i]);
    // Blocks, input objects, states, modes, actions and outputs insert their own kind.
    const bool siblings = Kind() != ck_Top;
    const tCETreeButtonAction before = siblings ? ba_InsertBefore : ba_None;
    const tCETreeButtonAction after = siblings ? ba_InsertAfter : ba_None;
    fButtons[bs_Sibling1Before] = std::make_unique<tCETreeButtonProperty>(this, before, Kind());
    fButtons[bs_Sibling1After] = std::make_unique<tCETreeButtonProperty>(this, after, Kind());
    fButtons[bs_Sibling2Before] = std::make_unique<tCETreeButtonProperty>(this, ba_None, Kind());
    fButtons[bs_Sibling2After] = std::make_unique<tCETreeButtonProperty>(this, ba_None, Kind());
    static const tCETreeButtonAction cEditing[] = {ba_Cut, ba_Copy, ba_Paste, ba_PasteSpecial, ba_Delete};
    // Relies on the slots from bs_Cut on standing in the same order as cEditing: cut, copy, paste,
    // paste special, delete.
    for (int i = 0; i < 5; ++i)
        fButtons[bs_Cut + i] = std::make_unique<tCETreeButtonProperty>(this, siblings ? cEditing[i] : ba_None, Kind());
}

void tCETreeProperty::CheckButtonsStatus()
{
    MakeButtons();
    const tCETreeProperty *parent = Parent();
    for (int i = 0; i < bs_Count; ++i) {
        tCETreeButtonProperty *button = fButtons[i].get();
        switch (button->Action()) {
        case ba_AddChild: button->SetEnabled(CanCreateChildOfType(button->AssociatedClass())); break;
        case ba_InsertBefore:
        case ba_InsertAfter:
            // A sibling is a child of the parent, so the parent decides whether there is room for
            // one.
            button->SetEnabled(parent && parent->CanCreateChildOfType(button->AssociatedClass()));
            break;
        case ba_Paste: button->SetEnabled(CanPasteFromClipboard()); break;
        case ba_PasteSpecial: button->SetEnabled(CanPasteSpecialFromClipboard()); break;
        default: button->SetEnabled(true); break;
        }
    }
}

// Uses the row at pRow again if there is one and adds one otherwise. The old change handler is
// removed because it would write into the node that had the row before. pRow moves on with each
// call, so after the last one it is the number of rows in use.
TKovVariableEditor *tCETreeProperty::EditorRow(int &pRow, int pStyle, const QString &pLabel)
{
    TKovVariableEditor *row = pRow < fEditorList->Count() ? fEditorList->GetEditor(pRow)
                                                          : fEditorList->Add(tKovVariableEditorStyle(pStyle));
    row->SetEditorStyle(tKovVariableEditorStyle(pStyle));
    row->SetReadOnly(false);
    row->SetLabelText(pLabel);
    row->SetOnChange({});
    ++pRow;
    return row;
}

// A different list that was in use before is emptied first, so it does not go on showing rows of
// this node.
void tCETreeProperty::SetEditorList(TKovVariableEditorList *pList)
{
    if (fEditorList && fEditorList != pList)
        fEditorList->Clear();
    fEditorList = pList;
    RebuildEditorRows();
}

// Builds the rows again from the first: the name row for every node but the top, then whatever
// SetupEditors adds. Rows left over from a node that needed more are cleared at the end.
void tCETreeProperty::RebuildEditorRows()
{
    if (!fEditorList)
        return;
    if (tCETreeEmptyView *top = Top())
        top->ForgetObjectRows();
    int row = 0;
    if (Kind() != ck_Top) {
        TKovVariableEditor *name = EditorRow(row, vesMaskEdit, Translate(QStringLiteral("Name:")));
        fTreeTextEditor = name;
        name->SetText(TreeText());
        name->SetReadOnly(!ShowsStoredText());
        // The row belongs to the page and may outlive the node, so the handler holds the node
        // weakly and does nothing once it is gone.
        const TWeakRef<tCETreeProperty> self(this);
        name->SetOnChange([self, name](TObject *) {
            // A text equal to the stored one is ignored, so only a real edit becomes a typed
            // change.
            if (tCETreeProperty *node = self.Get();
                node && node->ShowsStoredText() && node->StoredTreeText()->Value() != name->Text())
                TypedChange(node, [&] { node->SetTreeText(name->Text()); });
        });
    }
    SetupEditors(row);
    fEditorList->ClearFromIndex(row);
}

void tCETreeProperty::SetupEditors(int &) {}

// ---------------------------------------------------------------------------------
// Class library

tKovBaseProperty *tCETreeProperty::CreateChild(const QString &pPropertyText, const QString &pIndexText,
                                               const QString &pValue, const QString &pComment, tErrorList *pErrors,
                                               int pErrorLine, int pErrorPos)
{
    // A node stands only where the grammar lets its kind stand, which also bounds how deep
    // a document's tree can nest; anything else is reported and skipped whole.
    const tCETreeKind kind = CETreeKindOfBlock(pPropertyText);
    // ck_Top is refused separately, because its name is in the class table and would otherwise be
    // recognised.
    if (kind == ck_None || kind == ck_Top || !CanCreateChildOfType(kind))
        return nullptr;
    return MakeNode(kind, pIndexText, this);
}

void tCETreeProperty::Clear()
{
    // With the view items gone first, the deletions below have none left to take out of the view
    // one by one.
    ZeroChildTreeNodes();
    // TreeChildren gives a list of its own, so deleting does not disturb the loop; the position is
    // looked up each time because the remaining children move up.
    for (tCETreeProperty *child : TreeChildren())
        Children()->Delete(Children()->IndexOf(child), undoDelete2);
    tKovCompoundProperty::Clear();
}

// The branch leaves the view while the child can still be reached at pIndex. UnDelete builds its
// items anew.
void tCETreeProperty::Delete(int pIndex, tKovFileUndoAction pUndoAction)
{
    if (auto *child = dynamic_cast<tCETreeProperty *>(Children()->GetItem(pIndex)))
        child->ZeroTreeNodes();
    tKovCompoundProperty::Delete(pIndex, pUndoAction);
}

// The base class puts the node back first, so that its next sibling can be found and its branch
// shown before that one's item.
void tCETreeProperty::UnDelete(int pIndex, tKovFileUndoAction pUndoAction)
{
    tKovCompoundProperty::UnDelete(pIndex, pUndoAction);
    auto *child = dynamic_cast<tCETreeProperty *>(Children()->GetItem(pIndex));
    // Below the top, a parent without an item of its own shows no children, and ShowChild would
    // put the child at the view's top level.
    if (!child || !TreeView() || (Kind() != ck_Top && !fTreeNode1))
        return;
    const QList<tCETreeProperty *> siblings = TreeChildren();
    const int pos = int(siblings.indexOf(child));
    tCETreeProperty *next = pos + 1 < siblings.size() ? siblings[pos + 1] : nullptr;
    ShowChild(child, next ? next->TreeNode1() : nullptr, false);
}

// Changes the view only and leaves the stored texts alone, so it can run after an undo without
// making a new change.
void tCETreeProperty::ShowTreeTexts() const
{
    if (fTreeNode1)
        fTreeNode1->setText(0, TreeText());
    for (const tCETreeProperty *child : TreeChildren())
        child->ShowTreeTexts();
}

void tCETreeProperty::OnCompleteUndo()
{
    // The stored texts come back with their own records: the view shows them, and a text
    // that an object's name has outgrown stays as it was stored.
    ShowTreeTexts();
    // An undone choice of object may change the picture as well.
    SetImages();
    RebuildEditorRows();
    tKovCompoundProperty::OnCompleteUndo();
}

void tCETreeProperty::OnCompleteRedo()
{
    ShowTreeTexts();
    SetImages();
    RebuildEditorRows();
    tKovCompoundProperty::OnCompleteRedo();
}

// ---------------------------------------------------------------------------------
// tCETreeEmptyView

tCETreeEmptyView::tCETreeEmptyView(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tCETreeProperty(pPropertyName, pOwner)
{
}

tCETreeEmptyView::tCETreeEmptyView(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tCETreeProperty(pPropertyName, pIndex, pOwner)
{
}

// The connections to the image list and the view capture this object, so both are let go before it
// is destroyed.
tCETreeEmptyView::~tCETreeEmptyView()
{
    SetImageList(nullptr);
    SetTreeView1(nullptr);
    for (auto &button : fButtons)
        if (button)
            button->SetButton(nullptr);
}

tCETreeProperty *tCETreeEmptyView::CreateNextValidChild(tCETreeKind pKind)
{
    if (pKind != ck_Block)
        throw EKovError(Translate(QStringLiteral("Unable to create this item here")));
    return tCETreeProperty::CreateNextValidChild(pKind);
}

QString tCETreeEmptyView::NewChildText(tCETreeKind, int pIndex) const
{
    // The third block is named "Cause and Effects 3".
    return Translate(QStringLiteral("Cause and Effects")) + QLatin1Char(' ') + QString::number(pIndex);
}

tCETreeProperty *tCETreeEmptyView::NodeOfItem(QTreeWidgetItem *pItem) const
{
    if (!pItem)
        return nullptr;
    // Only the items of the bound view carry nodes; each is freed with its node.
    auto *node = reinterpret_cast<tCETreeProperty *>(pItem->data(0, cNodeRole).value<quintptr>());
    // The item must also be the one its node points to. An item without a node, such as those
    // BuildWhereUsedTree makes, holds no pointer and gives nullptr.
    return node && node->TreeNode1() == pItem ? node : nullptr;
}

void tCETreeEmptyView::SetTreeView1(QTreeWidget *pView)
{
    if (fTreeView1 == pView)
        return;
    // The old view is disconnected before it is emptied; otherwise each change of its current
    // entry on the way would bind another node.
    if (fTreeView1) {
        QObject::disconnect(fViewConnection);
        QObject::disconnect(fViewDestroyedConnection);
        ZeroTreeNodes();
        fTreeView1->clear();
    }
    fTreeView1 = pView;
    if (!pView)
        return;
    pView->setRootIsDecorated(true);
    pView->setHeaderHidden(true);
    if (fImageList)
        pView->setIconSize(QSize(fImageList->Width(), fImageList->Height()));
    fViewConnection = QObject::connect(pView, &QTreeWidget::currentItemChanged, pView,
                                       [this](QTreeWidgetItem *pCurrent, QTreeWidgetItem *) {
                                           ExceptionBoundary::Guarded([&] { CurrentItemChanged(pCurrent); });
                                       });
    // A view that goes first (its window closes before the document) takes its items along;
    // the nodes then only forget them.
    fViewDestroyedConnection = QObject::connect(pView, &QObject::destroyed, [this] {
        QObject::disconnect(fViewConnection);
        ClearTreeNodeReferences();
    });
    // The new view starts empty, is filled from the model and has the top node bound, since
    // nothing is chosen yet.
    ClearTree();
    BuildTree();
    BindNode(nullptr);
}

void tCETreeEmptyView::SetImageList(TImageList *pImages)
{
    if (fImageList == pImages)
        return;
    QObject::disconnect(fImagesConnection);
    fImageList = pImages;
    if (pImages)
        fImagesConnection = QObject::connect(pImages, &TImageList::Changed, pImages, [this] { ResetImages(); });
    ResetImages();
}

// The image list holds two sets, the selected pictures ci_Count places after the normal ones: with
// a ci_Count of 10, image 3 would need pictures 3 and 13. A list too short for the second gives an
// empty icon. The icons are kept in ci_Count slots, so pImage has to be below that.
QIcon tCETreeEmptyView::NodeIcon(int pImage) const
{
    if (!fImageList || pImage < 0 || pImage + ci_Count >= fImageList->Count())
        return QIcon();
    if (fIcons.isEmpty())
        fIcons.resize(ci_Count);
    QIcon &icon = fIcons[pImage];
    if (icon.isNull()) {
        icon.addPixmap(fImageList->Image(pImage), QIcon::Normal);
        icon.addPixmap(fImageList->Image(pImage + ci_Count), QIcon::Selected);
    }
    return icon;
}

void tCETreeEmptyView::ResetImages()
{
    // The kept icons go before the nodes ask for theirs, or they would get the old pictures again.
    fIcons.clear();
    if (fTreeView1 && fImageList)
        fTreeView1->setIconSize(QSize(fImageList->Width(), fImageList->Height()));
    const std::function<void(tCETreeProperty *)> reset = [&reset](tCETreeProperty *pNode) {
        pNode->SetImages();
        for (tCETreeProperty *child : pNode->TreeChildren())
            reset(child);
    };
    reset(this);
}

void tCETreeEmptyView::CurrentItemChanged(QTreeWidgetItem *pItem)
{
    BindNode(NodeOfItem(pItem));
}

void tCETreeEmptyView::SetSpeedButton(tCETreeButtonSlot pSlot, QPushButton *pButton)
{
    if (fSpeedButtons[pSlot] == pButton)
        return;
    fSpeedButtons[pSlot] = pButton;
    BindNode(BoundNode());
}

void tCETreeEmptyView::SetPageEditorList(TKovVariableEditorList *pList)
{
    if (fPageEditorList == pList)
        return;
    fPageEditorList = pList;
    BindNode(BoundNode());
}

// Makes pNode the one node the page's buttons and rows act on; nullptr stands for the top node.
// Binding the bound node again is allowed, and is how a new button or editor list reaches it.
void tCETreeEmptyView::BindNode(tCETreeProperty *pNode)
{
    tCETreeProperty *node = pNode ? pNode : this;
    tCETreeProperty *previous = fBoundNode.Get();
    if (previous && previous != node) {
        // The previous node lets go of the buttons before the new one takes them, or a click would
        // run for both nodes.
        for (auto &button : previous->fButtons)
            if (button)
                button->SetButton(nullptr);
        // Without its list the node's RebuildEditorRows does nothing, so a later undo there cannot
        // write over the rows of the node now shown.
        previous->fEditorList = nullptr;
        ForgetObjectRows();
    }
    fBoundNode = TWeakRef<tCETreeProperty>(node);
    // Also makes the node's bindings if it was never bound before, which the loop below depends
    // on.
    node->CheckButtonsStatus();
    for (int i = 0; i < bs_Count; ++i)
        if (fSpeedButtons[i])
            node->fButtons[i]->SetButton(fSpeedButtons[i]);
    if (fPageEditorList)
        node->SetEditorList(fPageEditorList);
}

void tCETreeEmptyView::ShowObjectRows(tBrelmGlobalObject *pObject)
{
    // The rows of one object at a time are tracked, so another object's are released before this
    // one takes their place.
    if (pObject != fRowsObject.Get())
        ForgetObjectRows();
    fRowsObject = TWeakRef<tBrelmGlobalObject>(pObject);
}

void tCETreeEmptyView::ForgetObjectRows()
{
    tBrelmGlobalObject *object = fRowsObject.Get();
    // Emptied before the object is called, so a call back into this method finds nothing left to
    // do.
    fRowsObject = {};
    if (!object)
        return;
    object->ClearFieldEditors();
    object->SetOnNameEditorChange({});
}

void tCETreeEmptyView::ClearTree()
{
    ZeroTreeNodes();
    if (fTreeView1)
        fTreeView1->clear();
}

// Brings the view and the page up to date after the model has changed underneath, keeping the
// chosen node, the closed entries and the scroll position's target where they still exist.
// RebuildEditors, in contrast, builds everything anew and goes back to the top node.
void tCETreeEmptyView::ShowAsItStands()
{
    tCETreeProperty *chosen = BoundNode();
    // A node that was taken out of the tree cannot stay chosen.
    if (chosen && chosen != this && !chosen->InTree())
        chosen = nullptr;
    if (fTreeView1) {
        // The view's own choice follows only what a person does; the chosen node is told
        // below.
        const QSignalBlocker quiet(fTreeView1);
        // The view forgets whether an entry was open once it has left the view: an entry the
        // person closed stays closed, every other entry with entries below is open, as in a
        // tree shown afresh.
        QSet<const tCETreeProperty *> closed;
        // Noted by node and not by item, because the rearranging below may take items out and put
        // them back.
        for (QTreeWidgetItemIterator item(fTreeView1); *item; ++item)
            if ((*item)->childCount() > 0 && !(*item)->isExpanded())
                closed.insert(NodeOfItem(*item));
        ShowChildrenAsTheyStand();
        for (QTreeWidgetItemIterator item(fTreeView1); *item; ++item)
            if ((*item)->childCount() > 0)
                (*item)->setExpanded(!closed.contains(NodeOfItem(*item)));
        // Without a usable choice the entry the view now holds as current is taken, which may
        // again be none.
        if (!chosen || (chosen != this && !chosen->TreeNode1()))
            chosen = NodeOfItem(fTreeView1->currentItem());
        QTreeWidgetItem *chosenItem = chosen && chosen != this ? chosen->TreeNode1() : nullptr;
        fTreeView1->setCurrentItem(chosenItem);
        // The chosen entry is scrolled into view, unless the person closed an entry above it
        // (scrolling would open that).
        bool open = chosenItem != nullptr;
        for (QTreeWidgetItem *above = chosenItem ? chosenItem->parent() : nullptr; above && open; above = above->parent())
            open = above->isExpanded();
        if (open)
            fTreeView1->scrollToItem(chosenItem);
    }
    // If the same node is still bound, only its rows are filled again. Any other outcome goes
    // through BindNode, since the signals were blocked and the view has not reported the new
    // choice.
    if (chosen == BoundNode() && chosen)
        chosen->RebuildEditorRows();
    else
        BindNode(chosen);
}

void tCETreeEmptyView::ShowTexts()
{
    if (fTreeView1)
        ShowTreeTexts();
}

void tCETreeEmptyView::RebuildEditors()
{
    if (!fTreeView1)
        return;
    ClearTree();
    BuildTree();
    BindNode(nullptr);
}

bool tCETreeEmptyView::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                            tErrorList *pErrors)
{
    // The items go before the nodes are read. Reading does not show the new nodes; AfterLoad
    // builds the view in one go, once the references have been found.
    ClearTree();
    const bool result = tCETreeProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    if (tKovFileProperty *file = GetOwnerOfType<tKovFileProperty>())
        file->RegisterAfterLoadEntry(this);
    return result;
}

void tCETreeEmptyView::AfterLoad()
{
    tCETreeProperty::AfterLoad();
    if (fTreeView1) {
        ClearTree();
        BuildTree();
        BindNode(nullptr);
    }
}

bool tCETreeEmptyView::PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors)
{
    ClearTree();
    const bool result = tCETreeProperty::PasteFromClipboard(pClipboard, pLine, pErrors);
    // Built again whatever the result, because the view was emptied before the paste.
    BuildTree();
    return result;
}

// Shows only the paths that lead to a use of pObject. For a block with two inputs of which one
// uses the object, the block appears as the way there, the using input appears with everything
// below it, and the other input is left out. The items belong to pView alone and do not point back
// to the nodes.
void tCETreeEmptyView::BuildWhereUsedTree(QTreeWidget *pView, const tBrelmGlobalObject *pObject)
{
    if (!pView)
        return;
    if (fImageList)
        pView->setIconSize(QSize(fImageList->Width(), fImageList->Height()));
    pView->clear();
    // Adds pNode (and, when it uses the object itself, its whole subtree) under pParent.
    std::function<void(tCETreeProperty *, QTreeWidgetItem *, bool)> add =
        [&](tCETreeProperty *pNode, QTreeWidgetItem *pParent, bool pWhole) {
            if (!pWhole && !pNode->BranchUsesGlobalObject(pObject))
                return;
            auto *item = new QTreeWidgetItem;
            item->setText(0, pNode->TreeText());
            item->setData(0, cImageRole, pNode->ImageIndex());
            item->setIcon(0, NodeIcon(pNode->ImageIndex()));
            if (pParent)
                pParent->addChild(item);
            else
                pView->addTopLevelItem(item);
            // From the node that uses the object on downwards the search is off, so its children
            // are added without being asked.
            const bool whole = pWhole || pNode->UsesGlobalObject(pObject);
            for (tCETreeProperty *child : pNode->TreeChildren())
                add(child, item, whole);
            item->setExpanded(true);
        };
    for (tCETreeProperty *block : TreeChildren())
        add(block, nullptr, false);
}
