/*
 * Keeps groups of groups: an object holds a list of groups and a list of further supergroups, in
 * one class for outputs and one for inputs. The shared methods walk this graph, refuse a child
 * that would close a cycle, fill the two children grids and answer their clicks, and write and
 * read a supergroup's panel record line. A click in a grid or on a button reaches the shown
 * supergroup through the frame binding and runs inside ChangeChildren. Import does not use that
 * wrapper and adds to the lists directly. The concrete classes supply the child lists, the site's
 * lists and the record number.
 */
#include "Causes/Supergroups.h"

#include "Causes/CauseAndEffects.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/ExceptionBoundary.h"
#include "Site/BrelmFile.h"
#include "Site/RecordLines.h"

#include <QPushButton>

#include <optional>

namespace {

// Supergroup numbers in panel records lie above this.
constexpr int cSupergroupOffset = 640;

// The columns of a children grid and the marks of its present column.
constexpr int cNameCol = 0;
constexpr int cPresentCol = 1;
// These marks are more than display: ChildrenSelectCell reads the cell's text to choose between
// adding and removing. "0" leads to adding, "1" to removing, and another text such as "3" makes
// the click do nothing, so the filling and the click code must agree on them.
const QString cAbsent = QStringLiteral("0");
const QString cPresent = QStringLiteral("1");
const QString cCannotAdd = QStringLiteral("3");

// Gives nullptr when the object has no site or the slot holds no global array, so users of
// GroupList and SupergroupList have to test the result.
tBrelmGlobalArray *SiteList(const tBrelmGlobalObject *pObject, tSiteMemberSlot pSlot)
{
    const tBrelmFile *site = pObject->BrelmFile();
    return site ? dynamic_cast<tBrelmGlobalArray *>(site->Member(pSlot)) : nullptr;
}

// A plain group, or nullptr, gives nullptr here, which Reaches and HoldsObject take as a dead end.
const tSupergroupMembers *MembersOf(const tBrelmGlobalObject *pObject)
{
    return dynamic_cast<const tSupergroupMembers *>(pObject);
}

} // namespace

// ---------------------------------------------------------------------------------
// tSupergroupMembers

bool tSupergroupMembers::Reaches(const tSupergroupMembers *pFrom, const tBrelmGlobalObject *pTarget,
                                 std::unordered_set<const tSupergroupMembers *> &pVisited)
{
    // The visited set ends the walk even if the data holds a cycle, and a supergroup reached by
    // two paths is searched once. Answering false on the second arrival loses nothing, because the
    // first visit covers the same children and passes its own result up.
    if (!pFrom || !pVisited.insert(pFrom).second)
        return false;
    // The start itself counts as reached, so ContainsSupergroup answers true for the supergroup it
    // is called on.
    if (pFrom->Self() == pTarget)
        return true;
    const tGroupPointerList *children = pFrom->SupergroupChildren();
    for (int i = 0; i < children->Count(); ++i)
        if (Reaches(MembersOf(children->GetGroup<tBrelmGlobalObject>(i)), pTarget, pVisited))
            return true;
    return false;
}

// Walks depth first like Reaches, but matches against the group lists, not against the supergroups
// passed on the way. If A holds supergroup B and B holds group 5, the test on A's own groups
// fails, the walk goes on into B and finds group 5 there.
bool tSupergroupMembers::HoldsObject(const tSupergroupMembers *pFrom, const tBrelmGlobalObject *pObject,
                                     std::unordered_set<const tSupergroupMembers *> &pVisited)
{
    if (!pFrom || !pVisited.insert(pFrom).second)
        return false;
    if (pFrom->GroupChildren()->HasGroup(pObject))
        return true;
    const tGroupPointerList *children = pFrom->SupergroupChildren();
    for (int i = 0; i < children->Count(); ++i)
        if (HoldsObject(MembersOf(children->GetGroup<tBrelmGlobalObject>(i)), pObject, pVisited))
            return true;
    return false;
}

bool tSupergroupMembers::ContainsSupergroup(const tBrelmGlobalObject *pSupergroup) const
{
    // The set must start empty for each question: an entry left from another walk would make
    // Reaches answer false for a supergroup it has not searched.
    std::unordered_set<const tSupergroupMembers *> visited;
    return Reaches(this, pSupergroup, visited);
}

bool tSupergroupMembers::ContainsObject(const tBrelmGlobalObject *pObject) const
{
    std::unordered_set<const tSupergroupMembers *> visited;
    return HoldsObject(this, pObject, visited);
}

// A candidate is refused when it is no supergroup, is this object, or already leads to this object
// at some depth. If A holds B and B holds C, then C cannot take A, since A reaches C. A supergroup
// that is already a child is not refused on that ground, so true does not mean that it is absent.
bool tSupergroupMembers::CanAddSupergroup(const tBrelmGlobalObject *pSupergroup) const
{
    const tSupergroupMembers *candidate = MembersOf(pSupergroup);
    return candidate && pSupergroup != Self() && !candidate->ContainsSupergroup(Self());
}

// Supergroup children should be added through here, because AddGroup on the list alone would skip
// the cycle test. No undo step is opened here: the grid click and AddAllSupergroups call it inside
// ChangeChildren.
bool tSupergroupMembers::AddSupergroup(tBrelmGlobalObject *pSupergroup)
{
    if (!CanAddSupergroup(pSupergroup))
        return false;
    SupergroupChildren()->AddGroup(pSupergroup);
    return true;
}

void CarryTreeStates(const tBrelmFile *pSite, const std::function<void()> &pChange, bool pRead)
{
    // Declared outside the if, so that when pRead is set the object lives until the function
    // returns and thus spans the whole change below.
    std::optional<tStatesAsRead> read;
    if (pRead)
        read.emplace();
    // With a cause and effects object the change is handed to it to run; without a site or such an
    // object it runs directly, so the lists are changed either way.
    if (tCauseAndEffects *causes = pSite ? pSite->CauseAndEffects() : nullptr)
        causes->ChangeInputModes(pChange);
    else
        pChange();
}

// The way for the user's edits to the child lists. The undo group lives until the function
// returns, so a change of many children, as by the add-all buttons, falls within a single group.
void tSupergroupMembers::ChangeChildren(const std::function<void()> &pChange)
{
    const tUndoGroup step(SiteUndoStep(Self()));
    CarryTreeStates(Self()->BrelmFile(), pChange);
}

void tSupergroupMembers::AddAllGroups()
{
    ChangeChildren([this] {
        const tBrelmGlobalArray *groups = GroupList();
        // The null test stands in the loop condition, so a missing site list simply adds nothing.
        for (int i = 0; groups && i < groups->Count(); ++i)
            GroupChildren()->AddGroup(groups->GetGlobalObject(i));
    });
    ShowEditors();
}

void tSupergroupMembers::AddAllSupergroups()
{
    ChangeChildren([this] {
        const tBrelmGlobalArray *supergroups = SupergroupList();
        // The result of AddSupergroup is ignored on purpose of the loop: this supergroup itself
        // and those that already lead to it are skipped, and the rest are added. If 1 holds 2 and
        // 3 is unrelated, running this on 2 adds 3 but neither 1 nor 2.
        for (int i = 0; supergroups && i < supergroups->Count(); ++i)
            AddSupergroup(supergroups->GetGlobalObject(i));
    });
    ShowEditors();
}

// Works on the group list alone; the supergroup children stay. The grids are refilled after the
// change has finished, so they show the final state.
void tSupergroupMembers::ClearAllGroups()
{
    ChangeChildren([this] { GroupChildren()->SetMax(-1); });
    ShowEditors();
}

void tSupergroupMembers::ClearAllSupergroups()
{
    ChangeChildren([this] { SupergroupChildren()->SetMax(-1); });
    ShowEditors();
}

// Refuses whatever the state of the supergroup, and pReason receives the text that explains the
// refusal.
bool tSupergroupMembers::ReferenceAllowsDeletion(QString &pReason) const
{
    pReason = QStringLiteral("Object in Supergroup");
    return false;
}

// --- the children grids

void tSupergroupMembers::SetChildrenEditors(TKovGeneralGrid *pGroups, TKovGeneralGrid *pSupergroups)
{
    // Two null pointers detach the supergroup from its grids: ShowEditors then finds no grid to
    // fill and leaves the cells as they were.
    fGroupChildrenEditor = pGroups;
    fSuperGroupChildrenEditor = pSupergroups;
    ShowEditors();
}

void tSupergroupMembers::ShowEditors()
{
    ShowChildrenGrid(fGroupChildrenEditor, GroupList(), false);
    ShowChildrenGrid(fSuperGroupChildrenEditor, SupergroupList(), true);
}

void tSupergroupMembers::ShowChildrenGrid(TKovGeneralGrid *pGrid, const tBrelmGlobalArray *pList,
                                          bool pSupergroups) const
{
    if (!pGrid)
        return;
    const int count = pList ? pList->Count() : 0;
    // One title row plus at least one more: three objects give 4 rows, and an empty list gives 2,
    // of which the second is blanked below.
    pGrid->SetRowCount(1 + std::max(count, 1));
    pGrid->SetFixedRows(1);
    // The title row shows the column editors' titles.
    pGrid->SetCell(cNameCol, 0, QString());
    pGrid->SetCell(cPresentCol, 0, QString());
    if (count == 0) {
        pGrid->SetCell(cNameCol, 1, QString());
        pGrid->SetCell(cPresentCol, 1, QString());
        // Without an object in the cell, a click on the blank row ends early in
        // ChildrenSelectCell.
        pGrid->SetCellObject(cNameCol, 1, nullptr);
        ShowCellMark(pGrid, cNameCol, 1, nullptr);
        return;
    }
    const tGroupPointerList *children = pSupergroups ? SupergroupChildren() : GroupChildren();
    for (int row = 1; row <= count; ++row) {
        tBrelmGlobalObject *object = pList->GetGlobalObject(row - 1);
        pGrid->SetCell(cNameCol, row, object->Name());
        pGrid->SetCellObject(cNameCol, row, object);
        ShowCellMark(pGrid, cNameCol, row, pList->DuplicateName(object) ? "Duplicate Name" : nullptr);
        // For supergroups the cycle test comes before the membership test, so "3" wins over "1".
        // The supergroup's own row therefore shows "3", as do the rows of those that contain it.
        // Groups skip the test and show "1" or "0".
        const QString &mark = pSupergroups && !CanAddSupergroup(object) ? cCannotAdd
                              : children->HasGroup(object)              ? cPresent
                                                                        : cAbsent;
        pGrid->SetCell(cPresentCol, row, mark);
    }
}

void tSupergroupMembers::GroupChildrenSelectCell(int pCol, int pRow)
{
    ChildrenSelectCell(fGroupChildrenEditor, false, pCol, pRow);
}

void tSupergroupMembers::SupergroupChildrenSelectCell(int pCol, int pRow)
{
    ChildrenSelectCell(fSuperGroupChildrenEditor, true, pCol, pRow);
}

void tSupergroupMembers::ChildrenSelectCell(TKovGeneralGrid *pGrid, bool pSupergroups, int pCol, int pRow)
{
    // A click counts in the mark column alone and below the title row; the upper bound keeps the
    // row within the grid as it is now.
    if (!pGrid || pCol != cPresentCol || pRow < 1 || pRow >= pGrid->RowCount())
        return;
    // The row's object as the grid showed it: one deleted since then is passed over.
    auto *object = dynamic_cast<tBrelmGlobalObject *>(pGrid->CellObject(cNameCol, pRow));
    // The mark is copied before the change, so the branch follows what the user saw, even if the
    // lists have moved on since the grid was filled.
    const QString mark = pGrid->Cell(cPresentCol, pRow);
    if (!object)
        return;
    tGroupPointerList *children = pSupergroups ? SupergroupChildren() : GroupChildren();
    if (mark == cPresent) {
        ChangeChildren([&] { children->RemoveGroup(object); });
    } else if (mark == cAbsent) {
        bool refused = false;
        // The lambda captures locals by reference and sets refused, which is read straight
        // afterwards. The change must therefore have run by the time ChangeChildren returns; it
        // cannot be put off.
        ChangeChildren([&] {
            if (!pSupergroups)
                children->AddGroup(object);
            else
                refused = !AddSupergroup(object);
        });
        if (refused) {
            ShowEditors(); // the grid was behind: it now shows "3"
            return;
        }
    } else {
        return;
    }
    // Rewriting the clicked row is enough. The change touches links that lead out of this
    // supergroup, and these cannot alter whether another supergroup leads to it, so the "3" marks
    // of the other rows still hold. The mark is read back from the list, not assumed from the
    // click.
    pGrid->SetCell(cPresentCol, pRow, children->HasGroup(object) ? cPresent : cAbsent);
}

// Builds prefix, own number and child numbers, separated by commas. A supergroup with ID 5 is
// written as 645, and a child supergroup with ID 7 and a class offset of 640 as 647.
QString tSupergroupMembers::ConfigLine(const QString &pPrefix) const
{
    QString line = pPrefix + QLatin1Char(',') + QString::number(Self()->IDValue() + cSupergroupOffset);
    // Groups are written before supergroups, but the reader goes by the size of the number and not
    // by its place. A list entry that yields no object is left out and leaves no empty field.
    for (const tGroupPointerList *children : {GroupChildren(), SupergroupChildren()})
        for (int i = 0; i < children->Count(); ++i)
            if (const tBrelmGlobalObject *child = children->GetGroup<tBrelmGlobalObject>(i))
                line += QLatin1Char(',') + QString::number(qint64(child->IDValue()) + child->ClassIDOffset());
    return line;
}

// Adds the children named on one record line to the lists, without clearing them first. A bad
// field is reported if there is an error list and then passed over, so the fields after it are
// still read.
void tSupergroupMembers::ImportChildren(const tInfiniteStringList &pList, int pLine, const tBrelmNode *pNode,
                                        tErrorList *pErrors, TObject *pErrorObject)
{
    // Fields 0 and 1 are the record prefix and the supergroup's own number, as ConfigLine writes
    // them.
    for (int field = 2; field < pList.Count(); ++field) {
        const QString text = pList.Strings(field);
        if (text.isEmpty())
            continue;
        bool ok = false;
        const int number = text.toInt(&ok);
        if (!ok) {
            if (pErrors)
                pErrors->Add(es_Error, pLine, field, TranslateText(QStringLiteral("Syntax Error")), pErrorObject);
            continue;
        }
        // Zero and negative numbers name no child and are skipped without a message.
        if (number <= 0)
            continue;
        // Reverses the offset that ConfigLine adds: 640 is still looked up as a group, while 641
        // is supergroup 1 and 672 is supergroup 32. The ID of a supergroup is thus at least 1
        // here.
        const bool supergroup = number > cSupergroupOffset;
        const tBrelmGlobalArray *list = supergroup ? SupergroupList() : GroupList();
        const int id = supergroup ? number - cSupergroupOffset : number;
        tBrelmGlobalObject *child = list ? list->ObjectWithIDOn(id, pNode) : nullptr;
        if (!child) {
            // NoteMissing is called before the test of pErrors, so that the missing ID is noted
            // even when nobody collects messages. Its answer also decides between the warning, for
            // a legal ID on a given node that is not waited for, and the error.
            const bool waits = list && list->NoteMissing(id, pNode);
            if (!pErrors)
                continue;
            if (!waits && list && pNode && list->LegalID(id))
                // The node's share set stood and brought no such member: no set of the node
                // brings it, and the rest of the set is read.
                pErrors->Add(es_Warning, pLine, field,
                             TranslateText(QStringLiteral("Member not on this panel - left out")) + QStringLiteral(" \"") +
                                 text + QLatin1Char('"'),
                             pErrorObject);
            else
                pErrors->Add(es_Error, pLine, field, TranslateText(QStringLiteral("Item not found")), pErrorObject);
        } else if (supergroup) {
            AddSupergroup(child); // a child that would make a cycle is passed over
        } else {
            GroupChildren()->AddGroup(child);
        }
    }
}

// ---------------------------------------------------------------------------------
// tBrelmSuperGroup

tBrelmSuperGroup::tBrelmSuperGroup(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tOutputGroup(pPropertyName, pOwner)
{
    Setup();
}

tBrelmSuperGroup::tBrelmSuperGroup(const QString &pPropertyName, const QString &pIndex,
                                   tKovCompoundProperty *pOwner)
    : tOutputGroup(pPropertyName, pIndex, pOwner)
{
    Setup();
}

// Both constructors come through here. The shared methods use the two child lists without a null
// test, so the lists have to exist from construction on.
void tBrelmSuperGroup::Setup()
{
    fGroupChildren = NewChild<tOutputGroupPointerList>(QStringLiteral("Group Children"), this);
    fSuperGroupChildren = NewChild<tSuperGroupPointerList>(QStringLiteral("Supergroup Children"), this);
}

tBrelmGlobalArray *tBrelmSuperGroup::GroupList() const
{
    return SiteList(this, sm_OutputGroups);
}

tBrelmGlobalArray *tBrelmSuperGroup::SupergroupList() const
{
    return SiteList(this, sm_SuperGroupList);
}

void tBrelmSuperGroup::RefreshEditors()
{
    tOutputGroup::RefreshEditors();
    ShowEditors();
}

// The panel is not used: the line depends on the supergroup and its children alone, and one line
// is appended.
void tBrelmSuperGroup::ExportConfigFile(const tBrelmNode *, QStringList &pStrings) const
{
    pStrings.append(ConfigLine(QString::number(br_SuperGroups)));
}

// The whole record stands on one line, so pIndex is passed on just as the line number for messages
// and is not moved forward.
void tBrelmSuperGroup::ImportFile(const QStringList &, int &pIndex, tBrelmNode *pNode,
                                  const tInfiniteStringList &pList, tErrorList *pErrors, TObject *pErrorObject)
{
    ImportChildren(pList, pIndex, pNode, pErrors, pErrorObject);
}

// ---------------------------------------------------------------------------------
// tInputSuperGroup

tInputSuperGroup::tInputSuperGroup(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBaseSupergroup(pPropertyName, pOwner)
{
    Setup();
}

tInputSuperGroup::tInputSuperGroup(const QString &pPropertyName, const QString &pIndex,
                                   tKovCompoundProperty *pOwner)
    : tBaseSupergroup(pPropertyName, pIndex, pOwner)
{
    Setup();
}

// Creates the input kinds of the pointer lists under the same property names as in the output
// class; the shared methods see both through the common list type.
void tInputSuperGroup::Setup()
{
    fGroupChildren = NewChild<tInputGroupPointerList>(QStringLiteral("Group Children"), this);
    fSuperGroupChildren = NewChild<tInputSuperGroupPointerList>(QStringLiteral("Supergroup Children"), this);
}

tBrelmGlobalArray *tInputSuperGroup::GroupList() const
{
    return SiteList(this, sm_InputGroups);
}

tBrelmGlobalArray *tInputSuperGroup::SupergroupList() const
{
    return SiteList(this, sm_InputSuperGroupList);
}

// The inherited editors are refreshed first, then the two children grids, which ShowEditors skips
// when none are attached.
void tInputSuperGroup::RefreshEditors()
{
    tBaseSupergroup::RefreshEditors();
    ShowEditors();
}

void tInputSuperGroup::ExportConfigFile(const tBrelmNode *, QStringList &pStrings) const
{
    pStrings.append(ConfigLine(QString::number(br_InputSuperGroups)));
}

void tInputSuperGroup::ImportFile(const QStringList &, int &pIndex, tBrelmNode *pNode,
                                  const tInfiniteStringList &pList, tErrorList *pErrors, TObject *pErrorObject)
{
    ImportChildren(pList, pIndex, pNode, pErrors, pErrorObject);
}

// ---------------------------------------------------------------------------------
// tSupergroupFrameBinding

tSupergroupFrameBinding::~tSupergroupFrameBinding()
{
    // The clicks reach this binding; the links give the grids' events back themselves.
    for (const QMetaObject::Connection &click : fButtonClicks)
        QObject::disconnect(click);
}

// Looks the object up anew on each use instead of keeping a plain pointer. The result is nullptr
// when no supergroup is shown, so callers test it.
tSupergroupMembers *tSupergroupFrameBinding::Shown() const
{
    return dynamic_cast<tSupergroupMembers *>(fShown.Get());
}

// The supergroup is looked up when the click arrives, so the button connections stay valid when
// another supergroup becomes active. Without one the click does nothing.
void tSupergroupFrameBinding::OnShown(void (tSupergroupMembers::*pWork)())
{
    ExceptionBoundary::Guarded([this, pWork] {
        if (tSupergroupMembers *shown = Shown())
            (shown->*pWork)();
    });
}

// The order matters. The shown supergroup lets go of the old grids while fFrame still names their
// frame, then the old links and clicks are cut, and then the new frame is taken. With nullptr or
// another kind of frame the binding ends up detached. The new active object comes last, because
// SetActive needs fFrame to reach the grids.
void tSupergroupFrameBinding::SetFrame(TFrameGlobalObjectEditor *pFrame, tBrelmGlobalObject *pActive)
{
    SetActive(nullptr);
    fGroupSelectLink.GiveBack();
    fSupergroupSelectLink.GiveBack();
    for (const QMetaObject::Connection &click : fButtonClicks)
        QObject::disconnect(click);
    fButtonClicks.clear();
    fFrame = qobject_cast<TFrameSupergroupEditor *>(pFrame);
    TFrameSupergroupEditor *frame = fFrame;
    if (!frame)
        return;
    fGroupSelectLink.Take(
        EventSlot(frame->KovGeneralGridGroups(), &TKovGeneralGrid::OnSelectCell, &TKovGeneralGrid::SetOnSelectCell),
        [this](TObject *Sender, int Col, int Row, bool &CanSelect) {
            if (tSupergroupMembers *shown = Shown())
                shown->GroupChildrenSelectCell(Col, Row);
            // The handler that the grid had before is called after the child change, and CanSelect
            // goes through to it untouched by this binding.
            fGroupSelectLink.CallKept(Sender, Col, Row, CanSelect);
        });
    fSupergroupSelectLink.Take(EventSlot(frame->KovGeneralGridSupergroups(), &TKovGeneralGrid::OnSelectCell,
                                         &TKovGeneralGrid::SetOnSelectCell),
                               [this](TObject *Sender, int Col, int Row, bool &CanSelect) {
                                   if (tSupergroupMembers *shown = Shown())
                                       shown->SupergroupChildrenSelectCell(Col, Row);
                                   fSupergroupSelectLink.CallKept(Sender, Col, Row, CanSelect);
                               });
    const std::pair<QPushButton *, void (tSupergroupMembers::*)()> buttons[] = {
        {frame->BitBtnAddAllGroups(), &tSupergroupMembers::AddAllGroups},
        {frame->BitBtnRemoveAllGroups(), &tSupergroupMembers::ClearAllGroups},
        {frame->BitBtnAddAllSupergroups(), &tSupergroupMembers::AddAllSupergroups},
        {frame->BitBtnRemoveAllSupergroups(), &tSupergroupMembers::ClearAllSupergroups}};
    // These connections have no context object, so Qt does not end them when the binding is
    // destroyed. The handles are kept for that reason, and the destructor and SetFrame disconnect
    // them. The work is copied into the lambda because the loop variable is gone by the time of a
    // click.
    for (const auto &button : buttons)
        fButtonClicks.push_back(QObject::connect(button.first, &QPushButton::clicked,
                                                 [this, work = button.second] { OnShown(work); }));
    SetActive(pActive);
}

void tSupergroupFrameBinding::SetActive(tBrelmGlobalObject *pActive)
{
    // The previous supergroup must give up the grids first, or two objects would write into the
    // same cells. When the same object is set again, it keeps them and is merely refilled below.
    if (tSupergroupMembers *shown = Shown(); shown && shown->Self() != pActive)
        shown->SetChildrenEditors(nullptr, nullptr);
    TFrameSupergroupEditor *frame = fFrame;
    auto *active = dynamic_cast<tSupergroupMembers *>(pActive);
    // An object that is no supergroup is stored as nullptr, so later clicks find nothing to act
    // on. The reference is to the global object, hence the cast back in Shown.
    fShown = TWeakRef<tBrelmGlobalObject>(active ? pActive : nullptr);
    if (active && frame) {
        active->SetChildrenEditors(frame->KovGeneralGridGroups(), frame->KovGeneralGridSupergroups());
    } else if (frame) {
        // No supergroup is active: the grids show their titles over an empty row.
        for (TKovGeneralGrid *grid : {frame->KovGeneralGridGroups(), frame->KovGeneralGridSupergroups()}) {
            grid->SetRowCount(2);
            for (int col = 0; col < grid->ColCount(); ++col) {
                grid->SetCell(col, 1, QString());
                grid->SetCellObject(col, 1, nullptr);
                ShowCellMark(grid, col, 1, nullptr);
            }
        }
    }
}

// ---------------------------------------------------------------------------------
// The lists

const tBrelmGlobalListKind tBrelmSuperGroupList::cKind{.MinLegalAddress = 1,
                                                       .MaxLegalAddress = 32,
                                                       .ExportPrefix = br_SuperGroups,
                                                       .ExportSharePrefix = br_SuperGroupShares,
                                                       .ClassIDOffset = cSupergroupOffset,
                                                       .SelectFromListCaption = "Select Output Supergroup",
                                                       .MaxNameLength = &tSkelt4PgmCfg::MaxGroupDescriptionLen,
                                                       .DefaultNameWord = "Supergroup",
                                                       .MissingText = "Output supergroups not found"};

// The kind limits output supergroups to IDs 1 to 32, which its offset turns into the record
// numbers 641 to 672.
tBrelmSuperGroupList::tBrelmSuperGroupList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tSupergroupList(pPropertyName, pOwner, &KovClassOf<tBrelmSuperGroup>(), cKind)
{
}

tBrelmSuperGroupList::tBrelmSuperGroupList(const QString &pPropertyName, const QString &pIndex,
                                           tKovCompoundProperty *pOwner)
    : tSupergroupList(pPropertyName, pIndex, pOwner, &KovClassOf<tBrelmSuperGroup>(), cKind)
{
}

tBrelmSuperGroup *tBrelmSuperGroupList::GetSuperGroup(int i) const
{
    return dynamic_cast<tBrelmSuperGroup *>(GetItem(i));
}

// Gives nullptr when the item is not of the expected class, as the other typed getters here do.
tBaseSupergroup *tBaseSuperGroupList::GetSupergroup(int i) const
{
    return dynamic_cast<tBaseSupergroup *>(GetItem(i));
}

// IDs 1 to 255 become the record numbers 641 to 895. The offset has to stay the same constant that
// ConfigLine adds and ImportChildren subtracts, or exported children would be read back as other
// objects. No default name word is set here, unlike in the output kind.
const tBrelmGlobalListKind tInputSuperGroupList::cKind{.MinLegalAddress = 1,
                                                       .MaxLegalAddress = 255,
                                                       .ExportPrefix = br_InputSuperGroups,
                                                       .ExportSharePrefix = br_InputSuperGroupShares,
                                                       .ClassIDOffset = cSupergroupOffset,
                                                       .SelectFromListCaption = "Select Input Supergroups",
                                                       .MaxNameLength = &tSkelt4PgmCfg::MaxGroupDescriptionLen,
                                                       .MissingText = "Input supergroups not found"};

tInputSuperGroupList::tInputSuperGroupList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBaseSuperGroupList(pPropertyName, pOwner, &KovClassOf<tInputSuperGroup>(), cKind)
{
}

tInputSuperGroupList::tInputSuperGroupList(const QString &pPropertyName, const QString &pIndex,
                                           tKovCompoundProperty *pOwner)
    : tBaseSuperGroupList(pPropertyName, pIndex, pOwner, &KovClassOf<tInputSuperGroup>(), cKind)
{
}

tInputSuperGroup *tInputSuperGroupList::GetInputSuperGroup(int i) const
{
    return dynamic_cast<tInputSuperGroup *>(GetItem(i));
}
