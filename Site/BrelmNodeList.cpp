/*
 * Keeps the nodes of a site in one array ordered by panel address, so a node's index changes as
 * others come and go while its address identifies it. CreateNode looks an address up, checks the
 * limits, appends through SetMax and then sorts; Load puts the sorting off to AfterLoad while a
 * whole document is being read. The active node is the one that holds the page's editor controls,
 * and a weak reference remembers which node has them, so that they can be taken back before
 * another node gets them. The device edit mode belongs to the owning site file; the list turns
 * button clicks into mode changes and shows the mode on its buttons and panels.
 */
#include "Site/BrelmNodeList.h"

#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovImage.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/ExceptionBoundary.h"
#include "Site/BrelmFile.h"
#include "Site/RecordLines.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {

// A value of the node's panel settings, as the caption path below the node.
QStringList Setting(const char *pLine, const char *pValue)
{
    return {QStringLiteral("General Properties"), QString::fromLatin1(pLine), QString::fromLatin1(pValue)};
}

// Follows the captions down from pFrom, one level for each. The result is null for an empty path,
// for a caption that is not found, and for a path that goes on below a property without children.
tKovBaseProperty *FindPath(const tKovCompoundProperty *pFrom, const QStringList &pPath)
{
    const tKovCompoundProperty *level = pFrom;
    tKovBaseProperty *found = nullptr;
    for (const QString &caption : pPath) {
        if (!level)
            return nullptr;
        found = level->Children()->FindChild(caption, QString(), false);
        // The last caption may name a plain value, for which this cast gives null. The loop ends
        // before that null is tested, so the value is still returned; only a further caption would
        // run into it.
        level = dynamic_cast<const tKovCompoundProperty *>(found);
    }
    return found;
}

} // namespace

tBrelmNodeList::tBrelmNodeList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectArray(pPropertyName, pOwner, &KovClassOf<tBrelmNode>())
{
    // A cleared site has no nodes, so clearing takes the children out of the array.
    SetClearRemovesChildren(true);
}

tBrelmNodeList::~tBrelmNodeList()
{
    // The connections have the buttons as their context and capture this list. A button can
    // outlive the list, and a later click would then call into a destroyed object.
    QObject::disconnect(fSpeedButtonEditDevicesClick);
    QObject::disconnect(fSpeedButtonShowComponentPaletteClick);
}

tBrelmNode *tBrelmNodeList::GetNode(int i) const
{
    // Gives null for a child that is not a tBrelmNode. NodeWithID passes on the index -1 of an
    // unknown address and counts on getting null for it, as CreateNode does in turn.
    return dynamic_cast<tBrelmNode *>(Children()->GetItem(i));
}

tBrelmNode *tBrelmNodeList::NodeWithID(int pID) const
{
    return GetNode(IndexOfNodeWithID(pID));
}

int tBrelmNodeList::IndexOfNodeWithID(int pID) const
{
    // The search takes the first match, which matters after a load: two nodes may then share an
    // address, and the later one cannot be reached by it.
    for (int i = 0; i < NodeCount(); ++i)
        if (GetNode(i)->ID() == pID)
            return i;
    return -1;
}

tBrelmNode *tBrelmNodeList::CreateNode(int pID, tNodalType *pType)
{
    // An address already in use only changes that node's type. Neither the address range nor the
    // limit for the type is checked on this path.
    tBrelmNode *node = NodeWithID(pID);
    if (!node) {
        if (!IsPanelAddress(pID))
            throw EKovError(Translate(QStringLiteral("Panel Address not valid")) + QLatin1Char(' ') +
                            QuotedString(QString::number(pID)));
        // The count is taken before the node is added, so a limit of 4 lets the fourth node in and
        // refuses the fifth.
        if (NodeCountOfType(pType) >= MaxNodeCountOfType(pType))
            throw EKovError(Translate(QStringLiteral("Max nodes of this type already added")));
        // Max is the last index, so raising it by one appends a node. With the addresses 1, 2, 5
        // and a new address 3, Max goes from 2 to 3, the node at index 3 gets address 3, and Sort
        // exchanges it with the 5 at index 2.
        SetMax(Max() + 1);
        node = GetNode(Max());
        node->SetID(pID);
        Sort();
    }
    // The node is addressed by pointer from here on, because Sort may have moved it away from
    // index Max.
    node->SetNodalType(pType);
    return node;
}

bool tBrelmNodeList::IsPanelAddress(int pID)
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    // Without a definition document there is no upper bound, and every address from 1 up passes.
    return pID >= 1 && (!cfg || pID <= cfg->MaxPanelsInSystem());
}

tBrelmNode *tBrelmNodeList::CreatePanelNode(int pID)
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    // A node already at that address is returned as well; it is set to the panel type and, below,
    // marked as assumed like a new one.
    tBrelmNode *node = CreateNode(pID, cfg ? cfg->NodalInfo()->NodalType(cfg->NodalInfo()->PanelMap()) : nullptr);
    // Its panel's settings set says its type, its network set the panels of its network,
    // its device-field set its devices.
    if (node)
        node->AssumeUntilRead();
    return node;
}

int tBrelmNodeList::NodeCountOfType(const tNodalType *pType) const
{
    int count = 0;
    // Types are compared by pointer, so a null pType counts the nodes that have no type yet.
    for (int i = 0; i < NodeCount(); ++i)
        if (GetNode(i)->NodalType() == pType)
            ++count;
    return count;
}

int tBrelmNodeList::MaxNodeCountOfType(const tNodalType *pType) const
{
    if (pType)
        return pType->MaxEntriesInSystem();
    const tSkelt4PgmCfg *cfg = PgmCfg();
    // Without a type and without a definition document the limit is 0, so CreateNode then refuses
    // every new node.
    return cfg ? cfg->NodalInfo()->MaxNodesInSystem() : 0;
}

bool tBrelmNodeList::DuplicateName(int pNode) const
{
    const tBrelmNode *node = GetNode(pNode);
    if (!node)
        return false;
    // The node is told apart from the others by its position, not its address. Two empty names
    // count as equal.
    for (int i = 0; i < NodeCount(); ++i)
        if (i != pNode && GetNode(i)->Name()->Value().compare(node->Name()->Value(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

tUndoRedo *tBrelmNodeList::UndoRedo() const
{
    const tBrelmFile *site = OwnerAsBrelmFile();
    return site ? site->UndoRedo() : nullptr;
}

void tBrelmNodeList::SwapPositions(int pFrom, int pTo)
{
    // The base class is named because Swap in this class takes panel addresses. An unqualified
    // call would read the two positions as addresses.
    tKovCompoundProperty::Swap(pFrom, pTo);
}

void tBrelmNodeList::Sort()
{
    const tUndoGroup group(UndoRedo());
    // A selection sort by exchanges: each exchange is an undo record of its own, and a
    // list in order (the usual case after a load) records nothing.
    for (int place = 0; place < NodeCount(); ++place) {
        // The addresses 5, 1, 3 become 1, 5, 3 and then 1, 3, 5: two exchanges, and so two records
        // within the group. A list of n nodes needs at most n - 1.
        int lowest = place;
        for (int i = place + 1; i < NodeCount(); ++i)
            if (GetNode(i)->ID() < GetNode(lowest)->ID())
                lowest = i;
        if (lowest != place)
            SwapPositions(place, lowest);
    }
    Reindex();
}

void tBrelmNodeList::Swap(int pID1, int pID2)
{
    const tUndoGroup group(UndoRedo());
    // Both nodes are looked up before either address changes. After the first SetID both carry
    // pID2, and a search by address could no longer tell them apart.
    tBrelmNode *first = NodeWithID(pID1);
    tBrelmNode *second = NodeWithID(pID2);
    if (first && second) {
        first->SetID(pID2);
        second->SetID(pID1);
        // Exchanging the places along with the addresses keeps an ordered list in order, so this
        // case needs no Sort.
        SwapPositions(IndexOf(first), IndexOf(second));
        Reindex();
    } else if (first || second) {
        (first ? first : second)->SetID(first ? pID2 : pID1);
        // A single node may have to pass several others. With the addresses 1, 2, 5, Swap(2, 7)
        // turns the 2 into 7 and the order becomes 1, 5, 7. When neither address is in use nothing
        // happens.
        Sort();
    }
}

tBrelmNode *tBrelmNodeList::ActiveNode() const
{
    return GetNode(ActiveChild());
}

void tBrelmNodeList::SetActiveNode(tBrelmNode *pNode)
{
    SetActiveChild(IndexOf(pNode));
}

tBrelmFile *tBrelmNodeList::OwnerAsBrelmFile() const
{
    return dynamic_cast<tBrelmFile *>(Owner());
}

tDeviceEditMode tBrelmNodeList::DeviceEditMode() const
{
    const tBrelmFile *site = OwnerAsBrelmFile();
    return site ? site->DeviceEditMode() : demNotDefined;
}

void tBrelmNodeList::SetDeviceEditMode(tDeviceEditMode pMode)
{
    // The mode is kept by the site file alone. Without a site the request is dropped, and a mode
    // that is already set is not set again.
    if (tBrelmFile *site = OwnerAsBrelmFile(); site && site->DeviceEditMode() != pMode)
        site->SetDeviceEditMode(pMode);
}

// ---------------------------------------------------------------------------------
// Forwarding

void tBrelmNodeList::OnAddNode(int pNode)
{
    // The node at pNode is among those told of its own arrival.
    for (int i = 0; i < NodeCount(); ++i)
        GetNode(i)->OnAddNode(pNode);
}

int tBrelmNodeList::SubDeviceCount() const
{
    int count = 0;
    for (int i = 0; i < NodeCount(); ++i)
        count += GetNode(i)->SubDeviceCount();
    return count;
}

void tBrelmNodeList::PurgeABusSubLoops()
{
    for (int i = 0; i < NodeCount(); ++i)
        GetNode(i)->PurgeABusSubLoops();
}

void tBrelmNodeList::RefreshEditors()
{
    ForActiveNode(&tBrelmNode::RefreshEditors);
}

void tBrelmNodeList::RefreshLog()
{
    ForActiveNode(&tBrelmNode::RefreshLog);
}

tLogReport *tBrelmNodeList::CurrentLogReport() const
{
    const tBrelmNode *node = ActiveNode();
    return node ? node->CurrentLogReport() : nullptr;
}

void tBrelmNodeList::ResetSelectedDevice()
{
    ForActiveNode(&tBrelmNode::ResetSelectedDevice);
}

void tBrelmNodeList::ResizeDeviceGrid()
{
    ForActiveNode(&tBrelmNode::ResizeDeviceGrid);
}

int tBrelmNodeList::MaxDevicesOnCurrentLoop() const
{
    const tBrelmNode *node = ActiveNode();
    return node ? node->MaxDevicesOnCurrentLoop() : 0;
}

void tBrelmNodeList::AdjustRangeToExcludeEmptyDevices(bool pUndoing)
{
    ForActiveNode(&tBrelmNode::AdjustRangeToExcludeEmptyDevices, pUndoing);
}

void tBrelmNodeList::AdjustRangeToIncludeEmptyDevices(bool pUndoing)
{
    ForActiveNode(&tBrelmNode::AdjustRangeToIncludeEmptyDevices, pUndoing);
}

void tBrelmNodeList::ContractRange(bool pUndoing)
{
    ForActiveNode(&tBrelmNode::ContractRange, pUndoing);
}

void tBrelmNodeList::ExpandRange(bool pUndoing)
{
    ForActiveNode(&tBrelmNode::ExpandRange, pUndoing);
}

// ---------------------------------------------------------------------------------
// Copy to all

void tBrelmNodeList::CopyActiveValuesToAll(const QList<QStringList> &pPaths)
{
    const tBrelmNode *active = ActiveNode();
    if (!active)
        return;
    const tUndoGroup group(UndoRedo());
    // A path the active node lacks is skipped, and so is a target node that lacks it. The
    // remaining paths and nodes are still copied, all within one undo group.
    for (const QStringList &path : pPaths) {
        const tKovBaseProperty *source = FindPath(active, path);
        if (!source)
            continue;
        for (int i = 0; i < NodeCount(); ++i)
            if (GetNode(i) != active)
                if (tKovBaseProperty *target = FindPath(GetNode(i), path))
                    target->SetValue(source->Value());
    }
}

void tBrelmNodeList::CopyCurrentMaintenanceDataToAll()
{
    // The group and the value inside it have the same caption, so the path needs it twice. With
    // one entry it would name the group.
    CopyActiveValuesToAll({Setting("Maintenance String", "Maintenance String")});
}

void tBrelmNodeList::CopyCurrentMaintenanceDateToAll()
{
    CopyActiveValuesToAll({Setting("Panel Maintenance Date", "Maintenance Date")});
}

void tBrelmNodeList::CopyCurrentPanelOpToAll()
{
    CopyActiveValuesToAll({Setting("LCD Dimming", "LCD Dimming Delay"),
                           Setting("Loop Protocol", "Loop Protocol"),
                           Setting("Keyswitch Entry Version", "Keyswitch Entry Only")});
}

void tBrelmNodeList::CopyCurrentPrintOptionsToAll()
{
    CopyActiveValuesToAll({Setting("Print Options", "Print Options")});
}

void tBrelmNodeList::CopyCurrentRecalTimeToAll()
{
    CopyActiveValuesToAll({Setting("Recalibration Time", "Recalibration Time")});
}

void tBrelmNodeList::CopyCurrentSecurityToAll()
{
    // CopyCurrentPanelOpToAll copies the keyswitch setting too, so either command carries it to
    // the other nodes.
    CopyActiveValuesToAll({Setting("Access Codes", "AL2 Code"),
                           Setting("Access Codes", "AL3 Code"),
                           Setting("Keyswitch Entry Version", "Keyswitch Entry Only")});
}

void tBrelmNodeList::CopyCurrentVerificationTimesToAll()
{
    CopyActiveValuesToAll({Setting("Alarm Verification Times", "Detectors"),
                           Setting("Alarm Verification Times", "Manual Call Points"),
                           Setting("Alarm Verification Times", "I/O"),
                           Setting("Alarm Verification Times", "Faults")});
}

// ---------------------------------------------------------------------------------
// Editors

void tBrelmNodeList::SetEditor(tNodeEditor pEditor, QWidget *pControl)
{
    // The control is remembered even when no node is active, so that HandEditorsToActiveNode can
    // pass it on later.
    fEditors[pEditor] = pControl;
    // The node that has the old control lets go of it before the new one is handed out.
    if (tBrelmNode *holder = fEditorsHolder.Get())
        holder->SetEditor(pEditor, nullptr);
    if (tBrelmNode *node = ActiveNode()) {
        node->SetEditor(pEditor, pControl);
        fEditorsHolder = TWeakRef<tBrelmNode>(node);
    }
}

void tBrelmNodeList::SetNodeNameEditor(QLineEdit *pEdit)
{
    SetEditor(ne_NodeNameEditor, pEdit);
}

void tBrelmNodeList::SetAddressEditor(TKovSpinEdit *pEdit)
{
    SetEditor(ne_AddressEditor, pEdit);
}

void tBrelmNodeList::SetSegmentEditor(TKovSpinEdit *pEdit)
{
    SetEditor(ne_SegmentEditor, pEdit);
}

void tBrelmNodeList::SetSegmentEditorLabel(QLabel *pLabel)
{
    SetEditor(ne_SegmentEditorLabel, pLabel);
}

void tBrelmNodeList::SetPanelImageEditor(TKovImage *pImage)
{
    SetEditor(ne_PanelImageEditor, pImage);
}

void tBrelmNodeList::SetLogFileFrame(TFrameLogFiles *pFrame)
{
    SetEditor(ne_LogFileFrame, pFrame);
}

void tBrelmNodeList::ApplyActiveChild(int pIndex)
{
    // The base class goes first, because the hand-over below asks for the node that is active
    // after the change.
    tKovObjectArray::ApplyActiveChild(pIndex);
    HandEditorsToActiveNode();
}

void tBrelmNodeList::HandEditorsToActiveNode()
{
    tBrelmNode *active = ActiveNode();
    tBrelmNode *holder = fEditorsHolder.Get();
    // Equal also covers the case where both are null. Delete and UnDelete can therefore call this
    // each time, and it does nothing while the active node stays the same.
    if (holder == active)
        return;
    // The former holder gives up its controls before the new node receives them, so two nodes do
    // not drive one control. If the holder has been destroyed, the weak reference is null and
    // there is nothing to take back. Entries never set, or whose control is gone, are null and
    // skipped.
    if (holder)
        for (int editor = 0; editor < ne_Count; ++editor)
            if (fEditors[editor])
                holder->SetEditor(tNodeEditor(editor), nullptr);
    fEditorsHolder = TWeakRef<tBrelmNode>(active);
    if (active)
        for (int editor = 0; editor < ne_Count; ++editor)
            if (fEditors[editor])
                active->SetEditor(tNodeEditor(editor), fEditors[editor]);
}

void tBrelmNodeList::Delete(int pIndex, tKovFileUndoAction pUndoAction)
{
    tKovObjectArray::Delete(pIndex, pUndoAction);
    HandEditorsToActiveNode();
}

void tBrelmNodeList::UnDelete(int pIndex, tKovFileUndoAction pUndoAction)
{
    tKovObjectArray::UnDelete(pIndex, pUndoAction);
    HandEditorsToActiveNode();
}

void tBrelmNodeList::TakeOverClick(QPointer<QAbstractButton> &pHeld, QMetaObject::Connection &pConnection,
                                   QAbstractButton *pButton, void (tBrelmNodeList::*pHandler)())
{
    // Dropping the former connection keeps a replaced button from still changing the mode, and
    // keeps a button that is set twice from running the handler twice per click. On a connection
    // that was never made this does nothing.
    QObject::disconnect(pConnection);
    pHeld = pButton;
    // The button is the context object, so Qt ends the connection when the button is destroyed.
    if (pButton)
        pConnection = QObject::connect(pButton, &QAbstractButton::clicked, pButton, [this, pHandler] {
            // Qt does not support exceptions passing through its signal delivery, hence the
            // guarded call around the handler.
            ExceptionBoundary::Guarded([this, pHandler] { (this->*pHandler)(); });
        });
    // A new button takes the text and enabled state of the current mode at once, without waiting
    // for the next change.
    ShowDeviceEditMode(DeviceEditMode());
}

void tBrelmNodeList::SetSpeedButtonEditDevices(QAbstractButton *pButton)
{
    TakeOverClick(fSpeedButtonEditDevices, fSpeedButtonEditDevicesClick, pButton, &tBrelmNodeList::EditDevicesClick);
}

void tBrelmNodeList::SetSpeedButtonShowComponentPalette(QAbstractButton *pButton)
{
    TakeOverClick(fSpeedButtonShowComponentPalette, fSpeedButtonShowComponentPaletteClick, pButton,
                  &tBrelmNodeList::ShowComponentPaletteClick);
}

void tBrelmNodeList::SetPanelComponentPalette(QWidget *pPanel)
{
    fPanelComponentPalette = pPanel;
    ShowDeviceEditMode(DeviceEditMode());
}

void tBrelmNodeList::SetPanelDeviceProperties(QWidget *pPanel)
{
    fPanelDeviceProperties = pPanel;
    ShowDeviceEditMode(DeviceEditMode());
}

void tBrelmNodeList::EditDevicesClick()
{
    // Each click goes one step forward: demDevices, demDeviceEntries, demSubDeviceEntries. In the
    // last mode, and in demNotDefined, a click changes nothing.
    if (DeviceEditMode() == demDevices)
        SetDeviceEditMode(demDeviceEntries);
    else if (DeviceEditMode() == demDeviceEntries)
        SetDeviceEditMode(demSubDeviceEntries);
}

void tBrelmNodeList::ShowComponentPaletteClick()
{
    // The same steps backwards, ending at demDevices.
    if (DeviceEditMode() == demDeviceEntries)
        SetDeviceEditMode(demDevices);
    else if (DeviceEditMode() == demSubDeviceEntries)
        SetDeviceEditMode(demDeviceEntries);
}

void tBrelmNodeList::ShowDeviceEditMode(tDeviceEditMode pMode)
{
    // In demNotDefined both flags are false, which disables both buttons and hides both panels. In
    // demSubDeviceEntries only the palette button is enabled, since there is no further mode to go
    // forward to.
    const bool devices = pMode == demDevices;
    const bool entries = pMode == demDeviceEntries || pMode == demSubDeviceEntries;
    // Each button names the mode it leads to, as the palette button leading back does: from
    // the devices' entries the edit button leads on to their sub-devices.
    if (fSpeedButtonEditDevices) {
        fSpeedButtonEditDevices->setText(Translate(entries ? QStringLiteral("Edit Sub-Devices")
                                                           : QStringLiteral("Edit Devices")));
        fSpeedButtonEditDevices->setEnabled(devices || pMode == demDeviceEntries);
    }
    if (fSpeedButtonShowComponentPalette) {
        fSpeedButtonShowComponentPalette->setText(Translate(pMode == demSubDeviceEntries
                                                                ? QStringLiteral("Edit Devices")
                                                                : QStringLiteral("Device Palette")));
        fSpeedButtonShowComponentPalette->setEnabled(entries);
    }
    if (fPanelComponentPalette)
        fPanelComponentPalette->setVisible(devices);
    if (fPanelDeviceProperties)
        fPanelDeviceProperties->setVisible(entries);
}

// ---------------------------------------------------------------------------------
// Overrides

void tBrelmNodeList::Clear()
{
    tKovObjectArray::Clear();
}

bool tBrelmNodeList::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors)
{
    const bool result = tKovObjectArray::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    // Two panels with one address would both answer to it; the user settles which moves.
    for (int i = 1; pErrors && i < NodeCount(); ++i) {
        tPanelID *address = GetNode(i)->NetworkFile()->PanelAddress()->Address();
        // A node is compared only with those before it, and the search stops at the first match.
        // The addresses 4, 7, 4, 4 give two errors, one each for the third and fourth node.
        // Without an error list the check is left out, and a duplicate does not change the result
        // of the load.
        for (int before = 0; before < i; ++before)
            if (GetNode(i)->ID() == GetNode(before)->ID()) {
                pErrors->Add(address->LoadedAtLine(), Translate(QStringLiteral("Panel Address already in use")) +
                                                          QLatin1Char(' ') + address->Value(), address);
                break;
            }
    }
    // The site-wide lists after the nodes name their panels by the nodes' places as they
    // were written: the nodes take their places by address once the whole document is read.
    if (tKovFileProperty *file = OwnerFile(); file && LoadingFromFile())
        file->RegisterAfterLoadEntry(this);
    else
        Sort();
    return result;
}

void tBrelmNodeList::AfterLoad()
{
    tKovObjectArray::AfterLoad();
    Sort();
}

void tBrelmNodeList::SetMax(int M)
{
    // Max is read again after the base call instead of trusting M, since the value may have been
    // capped. The site is told once, with the last index: growing from 2 to 5 reports 5 only, and
    // shrinking reports nothing.
    const int formerMax = Max();
    tKovObjectArray::SetMax(M);
    if (tBrelmFile *site = OwnerAsBrelmFile(); site && Max() > formerMax)
        site->OnAddNode(Max());
}

int tBrelmNodeList::MaxLimit() const
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    const int panels = cfg ? cfg->MaxPanelsInSystem() : 0;
    // Max is an index, so a system of 64 panels allows at most 63. Without a definition document,
    // or with no panel count in it, the limit of the base class applies alone.
    return panels > 0 ? std::min(panels - 1, tKovObjectArray::MaxLimit()) : tKovObjectArray::MaxLimit();
}

void tBrelmNodeList::CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors)
{
    // Goes straight to the nodes and does not run the base class's CheckErrors for the list
    // itself.
    Children()->CheckErrors(pErrorCount, pWarningCount, pHintCount, pErrors);
}
