#include "Site/BrelmNode.h"

#include "Frames/FrameGlobalObjectEditor.h"
#include "Causes/DataFilters.h"
#include "Causes/GlobalObject.h"
#include "Definitions/DefinitionValues.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovImage.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Property/Finally.h"
#include "Lib/Property/RangeList.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/BrelmFile.h"
#include "Site/BrelmNodeList.h"
#include "Site/RecordLines.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>

namespace {

// "Loop 1: 2,5-7": pDevices on the loop at pLoopAddress, as the readers' entries name them.
QString LoopDevicesText(const tBrelmNode &pNode, int pLoopAddress, const QString &pDevices)
{
    return pNode.Translate(QStringLiteral("Loop")) + QLatin1Char(' ') + QString::number(pLoopAddress) +
           QStringLiteral(": ") + pDevices;
}

// What the devices that went held of zones and groups is gone, and an import cannot be
// undone: pLost names them ("Loop 1: 2,5-7").
void ReportAllocationsCleared(const tBrelmNode &pNode, tErrorList *pErrors, int pLine, TObject *pErrorObject,
                              const QStringList &pLost)
{
    if (pErrors && !pLost.isEmpty())
        pErrors->Add(es_Warning, pLine, 0,
                     pNode.Translate(QStringLiteral("Device type changed or device removed - zone and group "
                                                    "allocations cleared")) +
                         QStringLiteral(": ") + pLost.join(QStringLiteral("; ")),
                     pErrorObject);
}

// The fitted devices of pNode, each by its loop's and its own address, with its device type's
// number (a protocol's catalogue gives the same number its own type); the System loop's only
// where the node's type and devices are known: an assumed type's fixed devices are no one's
// word.
using tHeldDevices = QMap<std::pair<int, int>, int>;
tHeldDevices HeldDevices(const tBrelmNode &pNode)
{
    tHeldDevices held;
    const tLoopList *loops = pNode.LoopList();
    for (int i = 0; i < loops->LoopCount(); ++i) {
        const tLoop *loop = loops->GetLoop(i);
        if (!loop || (loop->LoopType() == ltSystem && (pNode.TypeAssumed() || pNode.DevicesAssumed())))
            continue;
        const tLoopDevices *devices = loop->LoopDevices();
        for (int d = 0; d < devices->DeviceCount(); ++d)
            if (const tLoopDevice *device = devices->LoopDevice(d); device && device->Fitted())
                held.insert({loop->LoopAddress(), device->LoopAddress()}, IntegerOf(device->DeviceMap(), -1));
    }
    return held;
}

// A set that takes devices away, or puts devices of another type in their place, is the
// panel's word; every device that went is named, since an import cannot be undone.
void ReportDevicesGone(const tBrelmNode &pNode, const tHeldDevices &pBefore, tErrorList *pErrors, int pLine,
                       TObject *pErrorObject)
{
    if (!pErrors || pBefore.isEmpty())
        return;
    const tHeldDevices after = HeldDevices(pNode);
    QMap<int, tRVXList> gone;
    for (auto device = pBefore.cbegin(); device != pBefore.cend(); ++device)
        if (after.value(device.key(), -1) != device.value())
            gone[device.key().first].Include(device.key().second);
    QStringList loops;
    for (auto loop = gone.cbegin(); loop != gone.cend(); ++loop)
        loops.append(LoopDevicesText(pNode, loop.key(), loop.value().Text()));
    if (!loops.isEmpty())
        pErrors->Add(es_Warning, pLine, 0,
                     pNode.Translate(QStringLiteral("Devices removed or replaced")) + QStringLiteral(": ") +
                         loops.join(QStringLiteral("; ")),
                     pErrorObject);
}

// The addresses of the loop's fitted devices.
tRVXList FittedAddresses(const tLoopDevices &pDevices)
{
    tRVXList fitted;
    for (int d = 0; d < pDevices.DeviceCount(); ++d)
        if (const tLoopDevice *device = pDevices.LoopDevice(d); device && device->Fitted())
            fitted.Include(device->LoopAddress());
    return fitted;
}

// A control of the panel settings goes to the node's settings block.
template <class C, void (tBrelmPanelGeneralProperties::*Set)(C *)>
void HandToSettings(tBrelmNode &pNode, QWidget *pControl)
{
    (pNode.GeneralProperties()->*Set)(qobject_cast<C *>(pControl));
}

// Which child edits each control of the node pages.
struct tEditorHandOver {
    tNodeEditor Editor;
    void (*Hand)(tBrelmNode &pNode, QWidget *pControl);
};

const tEditorHandOver cEditorHandOver[] = {
    {ne_NodeNameEditor, [](tBrelmNode &n, QWidget *c) { n.SetNameEditorMain(qobject_cast<QLineEdit *>(c)); }},
    {ne_AddressEditor,
     [](tBrelmNode &n, QWidget *c) { n.NetworkFile()->SetAddressEditor(qobject_cast<TKovSpinEdit *>(c)); }},
    {ne_SegmentEditor,
     [](tBrelmNode &n, QWidget *c) { n.NetworkFile()->SetSegmentEditor(qobject_cast<TKovSpinEdit *>(c)); }},
    {ne_SegmentEditorLabel,
     [](tBrelmNode &n, QWidget *c) { n.NetworkFile()->SetSegmentEditorLabel(qobject_cast<QLabel *>(c)); }},
    {ne_PanelImageEditor, [](tBrelmNode &n, QWidget *c) { n.SetPanelImageEditor(qobject_cast<TKovImage *>(c)); }},
    {ne_PanelNotesEditor,
     [](tBrelmNode &n, QWidget *c) { n.PanelNotes()->SetPanelNotesEditor(qobject_cast<QPlainTextEdit *>(c)); }},
    {ne_PanelRecalTimeEditor, HandToSettings<QComboBox, &tBrelmPanelGeneralProperties::SetPanelRecalTimeEditor>},
    {ne_MaintenanceDateEditor,
     HandToSettings<QCalendarWidget, &tBrelmPanelGeneralProperties::SetMaintenanceDateEditor>},
    {ne_VerificationDetEditor, HandToSettings<TKovSpinEdit, &tBrelmPanelGeneralProperties::SetVerificationDetEditor>},
    {ne_VerificationMCPEditor, HandToSettings<TKovSpinEdit, &tBrelmPanelGeneralProperties::SetVerificationMCPEditor>},
    {ne_VerificationIOEditor, HandToSettings<TKovSpinEdit, &tBrelmPanelGeneralProperties::SetVerificationIOEditor>},
    {ne_VerificationFaultsEditor,
     HandToSettings<TKovSpinEdit, &tBrelmPanelGeneralProperties::SetVerificationFaultsEditor>},
    {ne_LoopsFittedEditor, HandToSettings<TKovSpinEdit, &tBrelmPanelGeneralProperties::SetLoopsFittedEditor>},
    {ne_LoopsFittedTabSheet, [](tBrelmNode &n, QWidget *) { n.ShowLoopsFittedTabSheet(); }},
    {ne_LCDDimmingEditor, HandToSettings<TKovSpinEdit, &tBrelmPanelGeneralProperties::SetLCDDimmingEditor>},
    {ne_MaintenanceStringEditor,
     HandToSettings<QLineEdit, &tBrelmPanelGeneralProperties::SetMaintenanceStringEditor>},
    {ne_AL2CodeEditor, HandToSettings<QLineEdit, &tBrelmPanelGeneralProperties::SetAL2CodeEditor>},
    {ne_AL3CodeEditor, HandToSettings<QLineEdit, &tBrelmPanelGeneralProperties::SetAL3CodeEditor>},
    {ne_MainBoardVersionEditor, HandToSettings<QLineEdit, &tBrelmPanelGeneralProperties::SetMainBoardVersionEditor>},
    {ne_LoopDriver1VersionEditor,
     HandToSettings<QLineEdit, &tBrelmPanelGeneralProperties::SetLoopDriver1VersionEditor>},
    {ne_LoopDriver2VersionEditor,
     HandToSettings<QLineEdit, &tBrelmPanelGeneralProperties::SetLoopDriver2VersionEditor>},
    {ne_UseGlobalDefaultLanguageEditor,
     HandToSettings<QCheckBox, &tBrelmPanelGeneralProperties::SetUseGlobalDefaultLanguageEditor>},
    {ne_KeyswitchEntryEditor, HandToSettings<QCheckBox, &tBrelmPanelGeneralProperties::SetKeyswitchEntryEditor>},
    {ne_UseGlobalDefaultPrintOptionsEditor,
     HandToSettings<QCheckBox, &tBrelmPanelGeneralProperties::SetUseGlobalDefaultPrintOptionsEditor>},
    {ne_SynchroniseToPCDateTimeEditor,
     HandToSettings<QCheckBox, &tBrelmPanelGeneralProperties::SetSynchroniseToPCDateTimeEditor>},
    {ne_LanguageEditor, HandToSettings<QWidget, &tBrelmPanelGeneralProperties::SetLanguageEditor>},
    {ne_LoopProtocolEditor, HandToSettings<QWidget, &tBrelmPanelGeneralProperties::SetLoopProtocolEditor>},
    {ne_PrintOptionsEditor, HandToSettings<QListWidget, &tBrelmPanelGeneralProperties::SetPrintOptionsEditor>},
    {ne_PanelZoneEditor,
     [](tBrelmNode &n, QWidget *c) { n.PanelZones()->SetEditor(qobject_cast<TKovGeneralGrid *>(c)); }},
    {ne_FilterEditorFrame,
     [](tBrelmNode &n, QWidget *c) { n.DataFilters()->SetEditorFrame(qobject_cast<TFrameGlobalObjectEditor *>(c)); }},
    {ne_LogFileFrame,
     [](tBrelmNode &n, QWidget *c) { n.LogReportsCfgFile()->SetEditorFrame(qobject_cast<TFrameLogFiles *>(c)); }},
    {ne_LoopListEditor, [](tBrelmNode &n, QWidget *c) { n.LoopList()->SetLoopTabs(qobject_cast<QTabBar *>(c)); }},
    {ne_LoopDetailsEditor,
     [](tBrelmNode &n, QWidget *c) { n.LoopList()->SetLoopDetailsEditor(qobject_cast<TKovGeneralGrid *>(c)); }},
};

} // namespace

// ---------------------------------------------------------------------------------
// tNodeNameEdit

void tNodeNameEdit::Bind(QLineEdit *pEdit, tKovTextProperty *pName)
{
    Release();
    if (!pEdit)
        return;
    fEdit = pEdit;
    pEdit->setMaxLength(pName->MaxLen() > 0 ? pName->MaxLen() : 32767);
    // Names go into panel records between double quotes, which the records cannot escape.
    fGuard.Guard(pEdit, QStringLiteral("\""));
    Show(pName->Value());
    fChangeLink.Take(TControlEvents::Slot(pEdit, ceChange), [this, pName](TObject *pSender) {
        if (fEdit && fEdit->text() != pName->Value())
            pName->SetValue(fEdit->text());
        fChangeLink.CallKept(pSender);
    });
}

void tNodeNameEdit::Show(const QString &pName)
{
    if (fEdit && fEdit->text() != pName)
        fEdit->setText(pName);
}

void tNodeNameEdit::Release()
{
    if (fEdit)
        fChangeLink.GiveBack();
    fGuard.Guard(nullptr, QString());
    fEdit = nullptr;
}

// ---------------------------------------------------------------------------------
// tBrelmNode

tBrelmNode::tBrelmNode(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    fName1 = NewChild<tKovTextProperty>(QStringLiteral("Name"), this);
    if (cfg)
        fName1->SetMaxLen(cfg->MaxNodeNameLen());
    fName1->SetOnChange([this](tKovBaseProperty *) { NameChanged(); });
    fNodeType = NewChild<tKovEnum<tBrelmNodeType>>(QStringLiteral("Node Type"), this);
    fNodeType->SetSaveWithFile(false);
    fNodeType->SetOnChange([this](tKovBaseProperty *) { NodeTypeChanged(); });
    fNodalMap = NewChild<tNodalMapping>(QStringLiteral("Nodal Map"), this);
    // Before the settings whose loop count it keeps.
    fLoopList = NewChild<tLoopList>(QStringLiteral("Loop List"), this);
    SetDevicePlacement(fLoopList);
    fGeneralProperties = NewChild<tBrelmPanelGeneralProperties>(QStringLiteral("General Properties"), this);
    fDataFilters = NewChild<tDataFilters>(QStringLiteral("Data Filters List"), this);
    fPanelNotes = NewChild<tBrelmPanelNotesFile>(QStringLiteral("Panel Notes"), this);
    fNetworkFile = NewChild<tPanelNetworkFile>(QStringLiteral("Network Properties"), this);
    fNetworkFile->SetDataFilters(fDataFilters);
    fPanelZones = NewChild<tBrelmPanelZoneFile>(QStringLiteral("Panel Zones"), this);
    fLogReportsCfgFile = NewChild<tLogReportsCfgFile>(QStringLiteral("Log Files Cfg"), this);
}

tBrelmNode::~tBrelmNode() = default;

int tBrelmNode::ID() const
{
    return fNetworkFile ? IntegerOf(fNetworkFile->PanelAddress()->Address(), 0) : 0;
}

void tBrelmNode::SetID(int pID)
{
    fNetworkFile->PanelAddress()->Address()->SetValueAsInt(pID);
}

QString tBrelmNode::AddressText() const
{
    return fNetworkFile ? fNetworkFile->PanelAddress()->Address()->Value() : QStringLiteral("0");
}

tNodalType *tBrelmNode::NodalType() const
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    return cfg && fNodalMap ? cfg->NodalInfo()->NodalType(fNodalMap) : nullptr;
}

void tBrelmNode::SetNodalType(tNodalType *pType)
{
    // The type it has, chosen by the person: its loops and devices stay as they are.
    if (pType && pType == NodalType() && !fTypeAssumed) {
        fTypeReadFromSettings = false;
        return;
    }
    tBrelmFile *site = BrelmFile();
    const tUndoGroup group(site ? site->UndoRedo() : nullptr);
    const tSkelt4PgmCfg *cfg = PgmCfg();
    if (cfg && pType && cfg->NodalInfo()->IsEmptyNode(pType)) {
        if (tBrelmNodeList *list = OwnerList())
            list->Delete(list->IndexOf(this), undoDelete2);
        return;
    }
    int nodeClass = -1;
    int nodeType = -1;
    if (!cfg || !pType || !cfg->NodalInfo()->NodalClassList()->FindNodalType(pType, nodeClass, nodeType))
        throw EKovError(QStringLiteral("Internal error 002"));
    SetNodalMapTo(nodeClass, nodeType);
    fTypeAssumed = false;
    fTypeReadFromSettings = false;
    ShowLoopsFittedTabSheet();
    // The loops follow the type: normal loops beyond its standard loops go, and every loop
    // starts again with the type's fixed devices.
    const int maxLoops = pType->MaxLoops();
    if (maxLoops < fLoopList->LoopCount() - 2) {
        fGeneralProperties->LoopsFitted()->LoopsFitted()->SetValueAsInt(maxLoops);
        fLoopList->SetNormalLoopCount(maxLoops);
    } else {
        fLoopList->SetupTabs();
    }
    fLoopList->ClearDevices();
}

tFittedDevices FittedDevices(const tBrelmNode *pNode)
{
    tFittedDevices fitted;
    const tLoopList *loops = pNode ? pNode->LoopList() : nullptr;
    for (int i = 0; loops && i < loops->LoopCount(); ++i) {
        const tLoop *loop = loops->GetLoop(i);
        if (!loop || loop->LoopDevices()->VisibleDeviceCount() == 0)
            continue;
        if (loop->LoopType() == ltA_Bus)
            fitted.ABusDevices = true;
        else if (loop->LoopType() == ltNormal)
            fitted.PopulatedNormalLoops.append(loop->LoopAddress());
    }
    return fitted;
}

tBrelmNodeList *tBrelmNode::OwnerList() const
{
    return dynamic_cast<tBrelmNodeList *>(Owner());
}

tBrelmFile *tBrelmNode::BrelmFile() const
{
    return GetOwnerOfType<tBrelmFile>();
}

QString tBrelmNode::GetExpandedName(const QString &pText) const
{
    return ExpandPlaceholder(pText, 'n', Index());
}

void tBrelmNode::OnAddNode(int pNode)
{
    fDataFilters->OnAddNode(pNode);
}

void tBrelmNode::RefreshLog()
{
    fLogReportsCfgFile->RefreshLog();
}

tLogReport *tBrelmNode::CurrentLogReport() const
{
    return fLogReportsCfgFile->CurrentLogReport();
}

void tBrelmNode::RefreshEditors()
{
    fGeneralProperties->RefreshEditors();
    fLoopList->RefreshEditor();
    fPanelZones->ShowEditor();
    // A node added since shows as a column of the filters.
    fDataFilters->UpdateEditors();
    fNetworkFile->RefreshEditors();
}

int tBrelmNode::NormalLoopCount() const
{
    return fLoopList->NormalLoopCount();
}

void tBrelmNode::SetNormalLoopCount(int pCount)
{
    fLoopList->SetNormalLoopCount(pCount);
}

bool tBrelmNode::IsNodeKind(int pClass, int pType) const
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    if (!cfg)
        return false;
    const tNodalType *type = cfg->NodalInfo()->NodalType(pClass, pType);
    return type && !cfg->NodalInfo()->IsEmptyNode(type);
}

void tBrelmNode::SetNodalMapTo(int pClass, int pType)
{
    fNodalMap->SetNodeClass(pClass);
    fNodalMap->SetNodeType(pType);
}

bool tBrelmNode::LoopCountRecKind(bool pIsPanel, const QString &pClass, const QString &pType, int &pNodeClass,
                                  int &pNodeType) const
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    pNodeClass = pNodeType = -1;
    if (!pClass.isEmpty()) {
        bool classOk = false;
        bool typeOk = false;
        pNodeClass = pClass.toInt(&classOk);
        pNodeType = pType.toInt(&typeOk);
        if (!classOk || !typeOk)
            pNodeClass = pNodeType = -1;
    } else if (cfg) {
        const tNodalMapping *map = pIsPanel ? cfg->NodalInfo()->PanelMap() : cfg->NodalInfo()->RepeaterMap();
        pNodeClass = map->NodeClass();
        pNodeType = map->NodeType();
    }
    return IsNodeKind(pNodeClass, pNodeType);
}

tNodalType *tBrelmNode::LoopCountRecType(bool pIsPanel, const QString &pClass, const QString &pType) const
{
    int nodeClass = -1;
    int nodeType = -1;
    if (!LoopCountRecKind(pIsPanel, pClass, pType, nodeClass, nodeType))
        return nullptr;
    return PgmCfg()->NodalInfo()->NodalType(nodeClass, nodeType);
}

bool tBrelmNode::ImportLoopCountRec(bool pIsPanel, const QString &pClass, const QString &pType,
                                    tErrorList *pErrors, int pLine, TObject *pErrorObject)
{
    int nodeClass = -1;
    int nodeType = -1;
    if (!LoopCountRecKind(pIsPanel, pClass, pType, nodeClass, nodeType)) {
        if (pErrors)
            pErrors->Add(es_Warning, pLine, 3,
                         Translate(QStringLiteral("Unknown node type")) + QStringLiteral(" \"") + pClass +
                             QLatin1Char(',') + pType + QStringLiteral("\" - ") +
                             Translate(QStringLiteral("node type not changed")),
                         pErrorObject ? pErrorObject : this);
        return false;
    }
    const tNodalType *before = NodalType();
    SetNodalMapTo(nodeClass, nodeType);
    if (const tNodalType *after = NodalType(); after != before) {
        // The panel is of another type than the node: the System loop is that type's, where
        // a panel acts on it; the other loops' devices come with the device-field set.
        TObject *errorObject = pErrorObject ? pErrorObject : this;
        const QString gone = fLoopList->SystemLoop()->TakeUpFixedDevices();
        fLoopList->SetupTabs();
        if (pErrors && before && !fTypeAssumed)
            pErrors->Add(es_Warning, pLine, 3,
                         Translate(QStringLiteral("Node type changed from")) + QLatin1Char(' ') +
                             QuotedString(before ? before->TypeDescription() : QString()) + QLatin1Char(' ') +
                             Translate(QStringLiteral("to")) + QLatin1Char(' ') + QuotedString(after->TypeDescription()) +
                             QStringLiteral(" - ") +
                             Translate(QStringLiteral("the System loop holds the new type's devices")),
                         errorObject);
        if (!gone.isEmpty())
            ReportAllocationsCleared(*this, pErrors, pLine, errorObject,
                                     {LoopDevicesText(*this, SystemLoopAddress(), gone)});
    }
    fLoopList->SetActiveLoop(fLoopList->GetLoop(0));
    return true;
}

bool tBrelmNode::MayTakePanelType(const tNodalType *pType, tErrorList *pErrors, int pLine, int pPosition,
                                  TObject *pErrorObject) const
{
    const tNodalType *current = NodalType();
    if (!pType || pType == current)
        return true;
    // What a change of type on the network grid asks about, which a set cannot ask.
    QStringList problems;
    const tFittedDevices fitted = FittedDevices(this);
    tRVXList beyond;
    for (const int address : fitted.PopulatedNormalLoops)
        if (address < 1 || address > pType->MaxLoops())
            beyond.Include(address);
    if (beyond.Count() > 0)
        problems.append(Translate(QStringLiteral("Has Populated Normal Loops")) + QStringLiteral(": ") + beyond.Text());
    if (fitted.ABusDevices && !pType->ShowA_Bus())
        problems.append(Translate(QStringLiteral("Has A Bus Devices")));
    if (const tBrelmNodeList *nodes = OwnerList();
        nodes && nodes->NodeCountOfType(pType) >= nodes->MaxNodeCountOfType(pType))
        problems.append(Translate(QStringLiteral("Max Devices of this type aready fitted")));
    if (problems.isEmpty())
        return true;
    if (pErrors)
        pErrors->Add(es_Error, pLine, pPosition,
                     Translate(QStringLiteral("Node type change from")) + QLatin1Char(' ') +
                         QuotedString(current ? current->TypeDescription() : QString()) + QLatin1Char(' ') +
                         Translate(QStringLiteral("to")) + QLatin1Char(' ') + QuotedString(pType->TypeDescription()) +
                         QLatin1Char(' ') + Translate(QStringLiteral("refused")) + QStringLiteral(" - ") +
                         problems.join(QStringLiteral(", ")) + QStringLiteral(" - ") +
                         Translate(QStringLiteral("change the node's type on the Network View first")),
                     pErrorObject ? pErrorObject : const_cast<tBrelmNode *>(this));
    return false;
}

// ---------------------------------------------------------------------------------
// Editors

void tBrelmNode::SetEditor(tNodeEditor pEditor, QWidget *pControl)
{
    fEditors[pEditor] = pControl;
    for (const tEditorHandOver &handOver : cEditorHandOver)
        if (handOver.Editor == pEditor)
            handOver.Hand(*this, pControl);
}

void tBrelmNode::SetNameEditorMain(QLineEdit *pEdit)
{
    fNameEditorMain.Bind(pEdit, fName1);
}

void tBrelmNode::SetNameEditorNetwork(QLineEdit *pEdit)
{
    fNameEditorNetwork.Bind(pEdit, fName1);
}

TKovImage *tBrelmNode::PanelImageEditor() const
{
    return qobject_cast<TKovImage *>(fEditors[ne_PanelImageEditor]);
}

void tBrelmNode::SetPanelImageEditor(TKovImage *pImage)
{
    fEditors[ne_PanelImageEditor] = pImage;
    ShowNodeImage();
}

void tBrelmNode::ShowLoopsFittedTabSheet()
{
    QWidget *sheet = fEditors[ne_LoopsFittedTabSheet];
    if (!sheet)
        return;
    const tNodalType *type = NodalType();
    const bool loops = type && type->MaxLoops() >= 1;
    // A sheet of a tab widget shows by its tab.
    for (QWidget *parent = sheet->parentWidget(); parent; parent = parent->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(parent)) {
            tabs->setTabVisible(tabs->indexOf(sheet), loops);
            return;
        }
    sheet->setVisible(loops);
}

void tBrelmNode::ShowNodeImage()
{
    TKovImage *image = PanelImageEditor();
    const tNodalType *type = NodalType();
    if (image && type)
        image->SetImageIndex(type->ImageIndex());
}

void tBrelmNode::NameChanged()
{
    fNameEditorMain.Show(fName1->Value());
    fNameEditorNetwork.Show(fName1->Value());
    if (tBrelmNodeList *list = OwnerList(); list && list->OnNodeNameChange())
        list->OnNodeNameChange()(this);
}

void tBrelmNode::NodeTypeChanged()
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    if (!fNodalMap || !cfg)
        return;
    const tNodalMapping *map =
        fNodeType->ValueAsInt() == brelm_Repeater ? cfg->NodalInfo()->RepeaterMap() : cfg->NodalInfo()->PanelMap();
    SetNodalMapTo(map->NodeClass(), map->NodeType());
}

// ---------------------------------------------------------------------------------
// Record sets

void tBrelmNode::ExportNamesFile(QStringList &pFile, tErrorList *pErrors) const
{
    pFile.clear();
    pFile.append(BeginLine(br_Names, AddressText()));
    fLoopList->ExportNamesFile(pFile, pErrors);
    pFile.append(EndLine(br_Names, AddressText()));
}

void tBrelmNode::ExportDeviceFieldsFile(QStringList &pFile) const
{
    pFile.clear();
    pFile.append(BeginLine(br_DeviceFields, AddressText()));
    fLoopList->ExportDeviceFieldsFile(pFile);
    pFile.append(EndLine(br_DeviceFields, AddressText()));
}

bool tBrelmNode::WaitsForNodeSet(int pRecord, const QStringList &pFile, int pOpening, tErrorList *pErrors,
                                 TObject *pErrorObject) const
{
    const bool names = pRecord == br_Names;
    if (names && !fDevicesAssumed)
        return false;
    const int systemLoop = SystemLoopAddress();
    // The devices that lines of pRecord from pFrom on describe, by loop (the System loop's
    // only, for the device fields; lines of any loop count as the System loop's with
    // pAsSystem, as a type's fixed devices are written).
    const auto described = [&](const QStringList &pLines, int pFrom, bool pAsSystem = false) {
        QMap<int, tRVXList> devices;
        tInfiniteStringList fields;
        const QString record = QString::number(pRecord);
        for (int i = pFrom; i < pLines.size(); ++i) {
            SplitRecordLine(pLines[i], fields);
            if (IsClosingLine(fields))
                break;
            bool loopOk = false, addressOk = false;
            const int loop = fields.Strings(1).toInt(&loopOk);
            const int address = fields.Strings(2).toInt(&addressOk);
            if (fields.Strings(0) == record && loopOk && addressOk && (names || pAsSystem || loop == systemLoop))
                devices[pAsSystem ? systemLoop : loop].Include(address);
        }
        return devices;
    };
    const QMap<int, tRVXList> devices = described(pFile, pOpening + 1);
    if (devices.isEmpty())
        return false;
    QString what;
    if (names) {
        what = QStringLiteral("Devices not found");
    } else if (fTypeAssumed) {
        what = QStringLiteral("Node type not known");
    } else if (fTypeReadFromSettings) {
        return false;
    } else {
        // The System loop of a panel holds its type's fixed devices, and the places a person
        // added after them: another set of them is another type's, which the panel's
        // settings name.
        const tNodalType *type = NodalType();
        const QString given = devices.value(systemLoop).Text();
        if (!type || described(type->FixedDeviceParameters()->Lines(), 0, true).value(systemLoop).Text() == given ||
            FittedAddresses(*fLoopList->SystemLoop()->LoopDevices()).Text() == given)
            return false;
        what = QStringLiteral("System devices of another node type");
    }
    QStringList text;
    for (auto loop = devices.cbegin(); loop != devices.cend(); ++loop)
        text.append(LoopDevicesText(*this, loop.key(), loop.value().Text()));
    AddReadFirst(pErrors, pOpening, pErrorObject, this, what, names ? br_DeviceFields : br_PanelSettings,
                 text.join(QStringLiteral("; ")));
    return true;
}

void tBrelmNode::ImportNamesFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject)
{
    const int opening = pIndex;
    tRecordSetReader reader(pFile, pIndex, pErrors, pErrorObject, this);
    if (!reader.CheckWhole() || !reader.CheckHeader(br_Names, AddressText()) ||
        WaitsForNodeSet(br_Names, pFile, opening, pErrors, pErrorObject))
        return;
    bool ok = true;
    QMap<int, tRVXList> missing;
    while (reader.NextDataLine())
        fLoopList->ImportNamesLine(reader, ok, missing);
    // The devices a names set names are placed by the device-field set: one read later
    // makes them, and the names set read then names them.
    if (!pErrors || missing.isEmpty())
        return;
    QStringList devices;
    for (auto loop = missing.cbegin(); loop != missing.cend(); ++loop)
        devices.append(LoopDevicesText(*this, loop.key(), loop.value().Text()));
    AddReadFirst(pErrors, opening, pErrorObject, this, QStringLiteral("Devices not found"), br_DeviceFields,
                 devices.join(QStringLiteral("; ")));
}

void tBrelmNode::ImportDeviceFieldsFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                                        TObject *pErrorObject)
{
    const int opening = pIndex;
    const int firstError = pErrors ? pErrors->Count() : 0;
    tRecordSetReader reader(pFile, pIndex, pErrors, pErrorObject ? pErrorObject : this, this);
    // A set cut short would leave the node without the devices it does not name.
    if (!reader.CheckWhole() ||
        !reader.CheckHeader(br_DeviceFields, AddressText(), Translate(QStringLiteral("EOF before \"BEGIN\" "))))
        return;
    if (WaitsForNodeSet(br_DeviceFields, pFile, opening, pErrors, pErrorObject ? pErrorObject : this))
        return;
    const tDeviceFieldsSetLines set(pFile, opening);
    // A loop that the set carries as the node writes it stays as it is; on every other loop
    // a device the set gives the same type keeps what the set does not carry, and the other
    // devices are replaced by what the set says of them.
    const QSet<int> alike = fLoopList->LoopsWrittenAlike(set);
    // Loops and device types that the node's type lacks come with its settings set.
    const tSetNeeds needs;
    QSet<int> keptAddresses;
    QStringList lost;
    for (int i = 0; i < fLoopList->LoopCount(); ++i) {
        tLoop *loop = fLoopList->GetLoop(i);
        if (!loop)
            continue;
        if (alike.contains(loop->LoopAddress())) {
            keptAddresses.insert(loop->LoopAddress());
            keptAddresses.insert(loop->SubLoopAddress());
        } else if (const QString gone = loop->ClearDevicesNotKeptBy(set); !gone.isEmpty()) {
            lost.append(LoopDevicesText(*this, loop->LoopAddress(), gone));
        }
    }
    while (reader.NextDataLine()) {
        bool ok = false;
        const int address = reader.Field(1).toInt(&ok);
        if (ok && keptAddresses.contains(address) && reader.Field(0) == QString::number(int(br_DeviceFields)))
            continue;
        fLoopList->ImportDeviceFieldsLine(reader);
    }
    TObject *errorObject = pErrorObject ? pErrorObject : static_cast<TObject *>(this);
    needs.Report(pErrors, opening, errorObject, this);
    // A set with an error is not read at all.
    if (!pErrors || HasErrorsFrom(pErrors, firstError))
        return;
    ReportAllocationsCleared(*this, pErrors, opening, errorObject, lost);
    // The devices name zones and groups by number: those the site does not hold yet come with
    // the node's share sets, and the devices take them up when one is read.
    static const struct {
        tSiteMemberSlot List;
        const char *Missing;
        tBrelmRecord Shares;
    } cSharedBy[] = {
        {sm_ZoneList, "Zones not in the site yet", br_PanelZones},
        {sm_InputGroups, "Input groups not in the site yet", br_InputGroupShares},
        {sm_OutputGroups, "Output groups not in the site yet", br_OutputGroupShares},
    };
    const QMap<tSiteMemberSlot, tRVXList> waiting = fLoopList->WaitingNumbers();
    for (const auto &kind : cSharedBy)
        if (const auto numbers = waiting.constFind(kind.List); numbers != waiting.cend())
            AddReadNext(pErrors, opening, errorObject, this, QString::fromLatin1(kind.Missing), kind.Shares,
                        numbers->Text(), SharesNeedFirst());
}

int tBrelmNode::SharesNeedFirst() const
{
    return fNetworkAssumed && !tImportedSets::Holds(br_Network, ID()) ? int(br_Network) : 0;
}

void tBrelmNode::ImportShares(int pRecord, tBrelmRecordList *pList, const QStringList &pFile, int &pIndex,
                              tErrorList *pErrors, TObject *pErrorObject)
{
    const int opening = pIndex;
    tRecordSetReader reader(pFile, pIndex, pErrors, pErrorObject, this);
    // A set cut short would take the node off the objects its missing lines name.
    if (!reader.CheckWhole())
        return;
    if (!reader.CheckHeader(pRecord, AddressText())) {
        // A set for another panel, or no set at all, says nothing about this node.
        pIndex = opening;
        SkipRecordSet(pFile, pIndex);
        return;
    }
    // A panel the lines name that the site lacks yet comes with the node's network set: the
    // set is refused, saying so, rather than read without it.
    const tSetNeeds needs;
    pList->BeginShareImport(this);
    // What the list keeps for the import goes also when a line raises.
    KovWithFinish(
        [&] {
            while (reader.NextDataLine()) {
                // A line of another record is reported and dropped.
                if (reader.Field(1) == QLatin1String("BEGIN") || !reader.CheckRecordField(pRecord))
                    continue;
                pList->ImportShareData(this, reader.Fields(), reader.Line(), pErrors, pErrorObject);
            }
        },
        [&] { pList->SharesImported(); });
    needs.Report(pErrors, opening, pErrorObject, this);
}

void tBrelmNode::ImportOutputGroups(tBrelmGlobalArray *pList, const QStringList &pFile, int &pIndex,
                                    tErrorList *pErrors, TObject *pErrorObject)
{
    const int opening = pIndex;
    const int firstError = pErrors ? pErrors->Count() : 0;
    tRecordSetReader reader(pFile, pIndex, pErrors, pErrorObject, this);
    if (!reader.CheckWhole())
        return;
    const bool sound = reader.CheckHeader(br_OutputGroups, AddressText());
    // The groups made here are named by the node's share set, which says where else they are.
    tRVXList made;
    while (reader.NextDataLine()) {
        if (reader.Field(1) == QLatin1String("BEGIN"))
            continue;
        // The group names a line of another record.
        bool ok = false;
        const int id = reader.Field(1).toInt(&ok);
        if (!ok) {
            reader.AddError(1, Translate(QStringLiteral("illegal input group")) + QStringLiteral(" \"") +
                                   reader.Field(1) + QStringLiteral("\" "));
            continue;
        }
        // A group the node lacks is made on the node, with a legal ID only.
        const int groups = pList->Count();
        tBrelmGlobalObject *group =
            pList->FindOrCreate(id, TranslatePlaceholder(QStringLiteral("Unknown")), false, this);
        if (group && pList->Count() > groups)
            made.Include(id + pList->ClassIDOffset());
        if (!group) {
            reader.AddError(1, pList->LegalID(id) ? Translate(QStringLiteral("Too many objects"))
                                                  : Translate(QStringLiteral("Illegal ID")) + QStringLiteral(" \"") +
                                                        reader.Field(1) + QLatin1Char('"'));
            continue;
        }
        if (sound)
            group->ImportFile(pFile, pIndex, this, reader.Fields(), pErrors, pErrorObject);
    }
    if (made.Count() > 0 && !HasErrorsFrom(pErrors, firstError))
        AddReadNext(pErrors, opening, pErrorObject, this, QStringLiteral("Output groups not in the site yet"),
                    br_OutputGroupShares, made.Text(), SharesNeedFirst());
}

void tBrelmNode::ImportNetworkFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                                   TObject *pErrorObject)
{
    fNetworkFile->ImportNetworkFile(pFile, pIndex, pErrors, pErrorObject);
}

bool tBrelmNode::ImportRecordSet(int pRecord, const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                                 TObject *pErrorObject, bool *pStood)
{
    if (pStood)
        *pStood = false;
    const tRecordSetInfo *info = RecordSetInfo(pRecord);
    if (!info || info->Reader == rk_None || info->Reader == rk_Site)
        return false;
    if (!CheckWholeSet(pFile, pIndex, pErrors, pErrorObject, this))
        return true;
    const tWholeSetKnown whole(pFile, pIndex);
    const int opening = pIndex;
    // The sets that place devices and fit loops.
    const tHeldDevices held =
        pRecord == br_DeviceFields || pRecord == br_PanelSettings ? HeldDevices(*this) : tHeldDevices();
    // A set with an error changes nothing: what its reader did is taken back, and the loop
    // shown (a selection, outside the history) is the one shown before. A set read keeps
    // the loop shown too, while it is there.
    const TWeakRef<tLoop> shown(fLoopList->ActiveLoop());
    const bool stood = ReadSetWhole(
        BrelmFile(), pIndex, pErrors, pErrorObject, this,
        [&](tErrorList *pSetErrors) { ReadRecordSet(pRecord, pFile, pIndex, pSetErrors, pErrorObject); },
        [&] { fLoopList->SetActiveLoop(shown.Get()); });
    if (tLoop *loop = shown.Get(); loop && fLoopList->ActiveLoop() != loop)
        fLoopList->SetActiveLoop(loop);
    if (stood)
        ReportDevicesGone(*this, held, pErrors, opening, pErrorObject ? pErrorObject : this);
    // The node's settings name its panel's type, its network set the panels of its network.
    if (stood && pRecord == br_PanelSettings)
        fTypeAssumed = false, fTypeReadFromSettings = true;
    if (stood && pRecord == br_Network)
        fNetworkAssumed = false;
    if (stood && pRecord == br_DeviceFields)
        fDevicesAssumed = false;
    if (const tListRecord *list = ListRecordOf(pRecord);
        stood && list && list->Kind == lr_Share && size_t(pRecord) < fSharesRead.size())
        fSharesRead.set(size_t(pRecord));
    if (pStood)
        *pStood = stood;
    return true;
}

void tBrelmNode::ReadRecordSet(int pRecord, const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                               TObject *pErrorObject)
{
    if (pRecord == br_Names) {
        ImportNamesFile(pFile, pIndex, pErrors, pErrorObject);
        return;
    }
    if (pRecord == br_DeviceFields) {
        ImportDeviceFieldsFile(pFile, pIndex, pErrors, pErrorObject);
        return;
    }
    if (pRecord == br_PanelSettings) {
        fGeneralProperties->ImportFile(pFile, pIndex, pErrors, pErrorObject);
        return;
    }
    if (pRecord == br_PanelNotes) {
        fPanelNotes->ImportFile(pFile, pIndex, pErrors, pErrorObject);
        return;
    }
    if (pRecord == br_Network) {
        ImportNetworkFile(pFile, pIndex, pErrors, pErrorObject);
        return;
    }
    const tBrelmFile *site = BrelmFile();
    // The group configurations: the node reads them with the group lists.
    if (auto *groups = dynamic_cast<tBrelmGlobalArray *>(
            site && (pRecord == br_InputGroups || pRecord == br_OutputGroups)
                ? site->Member(pRecord == br_InputGroups ? sm_InputGroups : sm_OutputGroups)
                : nullptr)) {
        if (pRecord == br_InputGroups)
            groups->ImportFile(pFile, pIndex, this, pErrors, pErrorObject);
        else
            ImportOutputGroups(groups, pFile, pIndex, pErrors, pErrorObject);
        return;
    }
    if (const tListRecord *entry = ListRecordOf(pRecord); entry && entry->ListReads) {
        if (auto *list = dynamic_cast<tBrelmRecordList *>(site ? site->Member(entry->List) : nullptr)) {
            if (entry->Kind == lr_Share)
                ImportShares(pRecord, list, pFile, pIndex, pErrors, pErrorObject);
            else
                list->ImportFile(pFile, pIndex, this, pErrors, pErrorObject);
            return;
        }
    }
    // A record of the node whose reader is not part of the node yet.
    SkipRecordSet(pFile, pIndex);
}

bool tBrelmNode::ImportLogFile(int pRecType, const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                               TObject *pErrorObject)
{
    return fLogReportsCfgFile->ImportLogFile(pRecType, pFile, pIndex, pErrors, pErrorObject);
}

// ---------------------------------------------------------------------------------
// Overrides

void tBrelmNode::Clear()
{
    tKovCompoundProperty::Clear();
    bool ok = false;
    const int position = Index().toInt(&ok);
    fNetworkFile->PanelAddress()->Segment()->SetValueAsInt(1);
    SetID(ok ? position + 1 : 1);
    fName1->SetValue(Translate(QStringLiteral("Node")) + QLatin1Char(' ') + AddressText());
    fLogReportsCfgFile->CreateBasicLogReports();
    // The loops agree with the settings' count from the start.
    fLoopList->SetNormalLoopCount(IntegerOf(fGeneralProperties->LoopsFitted()->LoopsFitted(), 1));
    fLoopList->SetActiveLoop(fLoopList->GetLoop(0));
}

void tBrelmNode::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    tKovCompoundProperty::NotifyChange(pChangedObject, pUndoing, pRedoing);
    if (pChangedObject == fName1) {
        if (tBrelmFile *site = BrelmFile())
            site->RefreshEditors();
    } else if (fNodalMap && (pChangedObject == fNodalMap || pChangedObject->Owner() == fNodalMap)) {
        ShowNodeImage();
        ShowLoopsFittedTabSheet();
    }
}

void tBrelmNode::OnDestroy()
{
    try {
        if (tBrelmFile *site = BrelmFile())
            site->UnregisterNode(this);
    } catch (...) {
        // The node goes in any case.
    }
    // A node that leaves the list (also for a while, until an undo) lets go of every control.
    for (int editor = 0; editor < ne_Count; ++editor)
        if (fEditors[editor])
            SetEditor(tNodeEditor(editor), nullptr);
    fNameEditorNetwork.Bind(nullptr, fName1);
    tKovCompoundProperty::OnDestroy();
}

bool tBrelmNode::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors)
{
    // A document names the node's type, its network and its devices.
    fTypeAssumed = fNetworkAssumed = fDevicesAssumed = fTypeReadFromSettings = fHoldingsAssumed = false;
    fSharesRead.reset();
    const int firstLine = pLine;
    const int oldClass = fNodalMap->NodeClass();
    const int oldType = fNodalMap->NodeType();
    const bool result = tKovCompoundProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    if (PgmCfg() && !IsNodeKind(fNodalMap->NodeClass(), fNodalMap->NodeType())) {
        if (pErrors)
            pErrors->Add(es_Warning, firstLine, 0,
                         Translate(QStringLiteral("Unknown node type")) + QStringLiteral(" \"") +
                             fNodalMap->NodeClassProperty()->Value() + QLatin1Char(',') +
                             fNodalMap->NodeTypeProperty()->Value() + QStringLiteral("\" - ") +
                             Translate(QStringLiteral("node type not changed")),
                         this);
        SetNodalMapTo(oldClass, oldType);
    }
    return result;
}

void tBrelmNode::CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors)
{
    // The name is checked with the settings record that carries it.
    Children()->CheckErrors(pErrorCount, pWarningCount, pHintCount, pErrors);
}
