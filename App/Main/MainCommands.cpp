// The main window's commands: the tool bar's document buttons, the Tools menu, the node
// page's transfer and copy buttons, and the error frames that show transfer and site errors
// with the way from an entry to what it names.
#include "App/Main/FormMain.h"

#include "App/DevicePage/FrameLoopDevices.h"
#include "Frames/BrelmErrorObjects.h"
#include "Frames/FormLoadErrors.h"
#include "Frames/FrameErrorList.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "App/Main/NetworkGrid.h"
#include "App/Main/SmallWindows.h"
#include "Causes/GlobalObject.h"
#include "Transfer/FormASCIITransfer.h"
#include "Transfer/FormTransferDialogs.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Property/Finally.h"
#include "Platform/ExceptionBoundary.h"
#include "Site/BrelmNodeList.h"
#include "Site/LogReports.h"
#include "Site/LoopDevice.h"
#include "Site/LoopSubDevice.h"
#include "Site/Loops.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The node list's copy operations, each under the first of the settings it copies.
struct tCopyButton {
    // The key that CopyToAllButton searches by; each row has a different one, so a lookup finds
    // one button at most.
    tNodeEditor Editor;
    // Used three ways by BuildCopyButtons: as the form's row label and, with its blanks removed,
    // as the tail of the button's object name. "Print Options" gives
    // "SpeedButtonCopyPrintOptions", so a changed caption also changes the name the button is
    // found by.
    const char *Caption;
    // A member pointer of the node list, called on whatever list fKovFile holds at the moment of
    // the click.
    void (tBrelmNodeList::*Copy)();
};
const tCopyButton cCopyButtons[] = {
    {ne_VerificationDetEditor, "Verification Times", &tBrelmNodeList::CopyCurrentVerificationTimesToAll},
    {ne_PanelRecalTimeEditor, "Recalibration Time", &tBrelmNodeList::CopyCurrentRecalTimeToAll},
    {ne_LCDDimmingEditor, "Panel Operation", &tBrelmNodeList::CopyCurrentPanelOpToAll},
    {ne_MaintenanceStringEditor, "Maintenance Data", &tBrelmNodeList::CopyCurrentMaintenanceDataToAll},
    {ne_MaintenanceDateEditor, "Maintenance Date", &tBrelmNodeList::CopyCurrentMaintenanceDateToAll},
    {ne_AL2CodeEditor, "Security", &tBrelmNodeList::CopyCurrentSecurityToAll},
    {ne_PrintOptionsEditor, "Print Options", &tBrelmNodeList::CopyCurrentPrintOptionsToAll},
};

// Connects a button or action to a command that runs inside the exception boundary.
template <class Sender, class Signal, class F>
void OnCommand(Sender *pSender, Signal pSignal, QObject *pContext, F pWork)
{
    // The work is captured by value because the connection outlives this call. The signal's own
    // arguments are dropped, and the connection ends with pContext. Commands below rethrow after
    // showing their errors; running them inside Guarded keeps such an exception from passing
    // through Qt's signal delivery, which does not support it.
    QObject::connect(pSender, pSignal, pContext, [pWork] { ExceptionBoundary::Guarded(pWork); });
}

// Whether an error entry's object is one the site still holds: one deleted since (kept only
// for an undo) is led to nowhere, so that nothing shows or edits it.
bool StillInSite(TObject *pObject)
{
    // Only properties can have left the tree. Null and objects of other classes give a null cast
    // and count as held, so a caller that needs an object tests for null itself.
    const auto *property = dynamic_cast<const tKovBaseProperty *>(pObject);
    return !property || property->InTree();
}

} // namespace

// ---------------------------------------------------------------------------------
// Building

void TFormMain::BuildDocumentTools(QToolBar *pTools)
{
    // The outer lambda may capture by reference because it is used only within this function; the
    // inner one runs on later clicks and so takes pCommand by value.
    const auto add = [&](const char *pHint, const char *pName, void (TFormMain::*pCommand)()) {
        QAction *action = pTools->addAction(QString::fromLatin1(pHint));
        action->setObjectName(QString::fromLatin1(pName));
        OnCommand(action, &QAction::triggered, this, [this, pCommand] { (this->*pCommand)(); });
        return action;
    };
    pTools->addSeparator();
    fActionPrint = add("Print...", "SpeedButtonPrint", &TFormMain::PrintClick);
    fActionPrintPreview = add("Print Preview", "SpeedButtonPrintPreview", &TFormMain::PrintPreviewClick);
    fActionPrintSetup = add("Print Setup...", "SpeedButtonPrintSetup", &TFormMain::PrintSetupClick);
    pTools->addSeparator();
    fActionNew = add("New", "SpeedButtonNew", &TFormMain::NewClick);
    fActionOpen = add("Open", "SpeedButtonOpen", &TFormMain::OpenClick);
    fActionSave = add("Save", "SpeedButtonSave", &TFormMain::SaveClick);
    fActionSaveAs = add("...", "SpeedButtonSaveAs", &TFormMain::SaveAsClick);
    // A tool bar button shows an action's text without its "...": given as the button's
    // own text, the caption stays.
    fActionSaveAs->setIconText(QStringLiteral("..."));
    // Without a tool tip of its own the action would show one derived from its text, which here is
    // nothing but dots.
    fActionSaveAs->setToolTip(QStringLiteral("Save"));
}

void TFormMain::BuildNodeButtons(QVBoxLayout *pLayout)
{
    // The row has no parent until addLayout hands it to pLayout; the buttons added before then get
    // their parent widget through the layout.
    auto *row = new QHBoxLayout;
    const auto add = [&](const char *pCaption, const char *pName) {
        auto *button = new QPushButton(QString::fromLatin1(pCaption));
        button->setObjectName(QString::fromLatin1(pName));
        row->addWidget(button);
        return button;
    };
    fButtonSendAll = add("Send All Data", "SpeedButtonSendAllToPanel");
    fButtonRetrieveAll = add("Retrieve All Data", "SpeedButtonRetrieveAllData");
    fButtonRetrieveDevices = add("Retrieve Device Data", "SpeedButtonRetrieveDeviceData");
    row->addStretch();
    pLayout->addLayout(row);
    // The tab index is read at each click, not when the button is built. With no tabs it is -1,
    // which NodeAt turns into null, and the transfer then does nothing.
    OnCommand(fButtonSendAll, &QPushButton::clicked, this,
              [this] { SendAllData(fTabControlPanels->currentIndex()); });
    // On the event-log sheet the retrieve button fetches the shown log.
    OnCommand(fButtonRetrieveAll, &QPushButton::clicked, this, [this] {
        // The same test as in UpdateNodeButtons, which sets the caption: the two must stay alike,
        // or the button would do something other than it says.
        if (LogPageVisible() != -1)
            RetrieveLog();
        else
            RetrieveAllData(fTabControlPanels->currentIndex());
    });
    OnCommand(fButtonRetrieveDevices, &QPushButton::clicked, this,
              [this] { RetrieveDeviceData(fTabControlPanels->currentIndex()); });
}

QWidget *TFormMain::BuildCopyButtons(QWidget *pParent)
{
    auto *box = new QGroupBox(QStringLiteral("Copy to all panels"), pParent);
    auto *form = new QFormLayout(box);
    for (const tCopyButton &copy : cCopyButtons) {
        auto *button = new QPushButton(QStringLiteral("Copy to all panels"), box);
        button->setObjectName(QStringLiteral("SpeedButtonCopy") + QString::fromLatin1(copy.Caption).remove(u' '));
        form->addRow(QString::fromLatin1(copy.Caption), button);
        fCopyButtons.append({copy.Editor, button});
        // The member pointer is copied out of the table row so that the click handler carries it
        // by itself after the loop has moved on.
        const auto operation = copy.Copy;
        OnCommand(button, &QPushButton::clicked, this, [this, operation] {
            // These operations copy from the current node, so nothing is done while no panel tab
            // is selected.
            if (fTabControlPanels->currentIndex() >= 0)
                (fKovFile->NodeList()->*operation)();
        });
    }
    return box;
}

QWidget *TFormMain::WithGeneralErrors(QWidget *pSheet)
{
    // Returned without a parent: the caller places it. Adding pSheet to the layout makes the
    // holder its parent, so the caller inserts the holder in the sheet's stead and not the sheet
    // itself.
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives spare height to the sheet; the error frame below has none.
    layout->addWidget(pSheet, 1);
    fFrameGeneralErrors = new TFrameErrorList(holder);
    fFrameGeneralErrors->setObjectName(QStringLiteral("FrameErrorListGeneralProperties"));
    // The frame starts with no list; ShowTransferErrorsIn attaches one when a transfer has
    // something to report. ShowTransferErrors uses this frame unchecked, so the sheet has to be
    // built before the first transfer.
    fFrameGeneralErrors->SetErrorList(nullptr);
    layout->addWidget(fFrameGeneralErrors);
    return holder;
}

QPushButton *TFormMain::CopyToAllButton(tNodeEditor pEditor) const
{
    for (const auto &button : fCopyButtons)
        if (button.first == pEditor)
            return button.second;
    // Most settings editors may have no copy operation, so callers must expect null.
    return nullptr;
}

void TFormMain::UpdateNodeButtons()
{
    // Caption and visibility follow the sheet shown at this moment; nothing here watches for a
    // change, so this has to be called again whenever the visible sheet changes.
    const bool logs = LogPageVisible() != -1;
    fButtonRetrieveAll->setText(PgmCfgTranslate(QString::fromLatin1(logs ? "Retrieve Log" : "Retrieve All Data")));
    fButtonSendAll->setVisible(!logs);
    fButtonRetrieveDevices->setVisible(!logs);
}

tBrelmNode *TFormMain::NodeAt(int pNode) const
{
    const tBrelmNodeList *nodes = fKovFile->NodeList();
    // The tab index serves as the node index. With three nodes 0 to 2 are valid, while -1 (no tab)
    // and 3 give null, so callers can pass currentIndex() unchecked and test only the result.
    return pNode >= 0 && pNode < nodes->NodeCount() ? nodes->GetNode(pNode) : nullptr;
}

// ---------------------------------------------------------------------------------
// Tool bar

void TFormMain::NewClick()
{
    if (LogPageVisible() != -1) {
        // On a log sheet "New" hands the shown report an empty set of lines, by the same call with
        // which RetrieveLog hands over received ones. The return below stands outside this test,
        // so that even without a report the click never starts a new site.
        if (tLogReport *report = fKovFile->CurrentLogReport())
            report->CopyLog({}, true);
        return;
    }
    fKovFile->New();
}

void TFormMain::OpenClick()
{
    if (LogPageVisible() != -1) {
        Import1Click();
        return;
    }
    fKovFile->Load(QString());
    fFormLoadFile->OnLoadLine(100, 100);
}

void TFormMain::SaveClick()
{
    if (LogPageVisible() != -1)
        Export1Click();
    else
        fKovFile->Save(false);
}

void TFormMain::SaveAsClick()
{
    // On a log sheet both save buttons lead to the same export; they differ only for the site
    // file.
    if (LogPageVisible() != -1)
        Export1Click();
    else
        fKovFile->SaveAs(QString(), false);
}

// ---------------------------------------------------------------------------------
// Documents

bool TFormMain::AcceptLoadErrors()
{
    tErrorList *errors = fKovFile->ErrorList();
    // An empty list counts as accepted without asking; otherwise the dialog's result is the
    // answer.
    if (errors->Count() == 0)
        return true;
    QStringList lines;
    for (int i = 0; i < errors->Count(); ++i)
        lines.append(errors->GetError(i)->ListedText());
    TFormLoadErrors &dialog = FormLoadErrors();
    dialog.MemoLoadErrors()->setPlainText(lines.join(u'\n'));
    return dialog.Execute(PgmCfgTranslate(QStringLiteral("Load Errors")),
                          PgmCfgTranslate(QStringLiteral("The following error(s) were found when loading file:")));
}

void TFormMain::AfterFileNew(bool pLoading)
{
    // The addresses marked belonged to the site that went.
    fNodeGrid->ClearSelection();
    fPageControlMain->setCurrentIndex(mpSiteDetails);
    fPageControlPanelView->setCurrentIndex(npGlobalProperties);
    fPageControlNetworkView->setCurrentIndex(0);
    // A list frame may have no property sheets, in which case there is nothing to put back to the
    // first one.
    for (const auto &sheet : fListFrames)
        if (QTabWidget *sheets = sheet.second->PageControlProperties())
            sheets->setCurrentIndex(0);
    // While loading, only the page selection is reset; the tabs, grid, summaries and logo are not
    // refreshed here.
    if (!pLoading) {
        UpdatePanelTabs();
        fKovFile->ResizeDeviceGrid();
        ShowDeviceSummaries();
        ShowLogo();
    }
    // Last, because the helper reads the page state, which the lines above have just changed.
    fKovFile->UndoRedoNavigationHelper()->CheckStatus();
}

// ---------------------------------------------------------------------------------
// Tools menu

void TFormMain::ShowConfigPage1Click()
{
    fPageControlMain->setTabVisible(mpConfiguration, !fPageControlMain->isTabVisible(mpConfiguration));
}

void TFormMain::ChangeDefaultLogo1Click()
{
    if (!fFormChangeDefaultLogo->Execute())
        return;
    // The throw skips ShowLogo, so the window keeps its present logo when the file could not be
    // written.
    if (!fFormChangeDefaultLogo->SaveDefaultLogo())
        throw EKovError(PgmCfgTranslate(QStringLiteral("Cannot write file")) + QLatin1Char(' ') +
                        TFormChangeDefaultLogo::DefaultLogoFile());
    ShowLogo();
}

void TFormMain::AdvancedTransfer1Click()
{
    TFormASCIITransfer &transfer = FormASCIITransfer();
    switch (FormAdvancedTransferSelector().Execute(fKovFile.get(), fDefinitions.get())) {
    case TFormAdvancedTransferSelector::mrRetrieveData:
        transfer.AdvancedRcvData(GetErrors());
        // Lines are imported only from a transfer that ended as accepted; after any other end the
        // site stays as it was.
        if (transfer.ModalResult() == QDialog::Accepted)
            ImportLines(transfer.CompleteRcvStrings(), GetErrors());
        break;
    case TFormAdvancedTransferSelector::mrSendData:
        try {
            transfer.AdvancedSendData(GetErrors());
        } catch (...) {
            // The errors are shown before the exception goes on, since nothing after the rethrow
            // would show them. The highlight is left to the path that finished.
            ShowTransferErrors(false);
            throw;
        }
        ShowTransferErrors(true);
        break;
    default:
        break;
    }
}

void TFormMain::BuildSDCardfiles1Click()
{
    tBrelmNode *node = nullptr;
    // With a single panel the node is clear whichever page is shown. With several, the selected
    // tab decides, but only while the node view is in front; otherwise the node stays null and
    // BuildSDCardFiles returns at once.
    if (fTabControlPanels->count() == 1)
        node = NodeAt(0);
    else if (fPageControlMain->currentIndex() == mpNodeView)
        node = NodeAt(fTabControlPanels->currentIndex());
    BuildSDCardFiles(node);
}

void TFormMain::BuildSDCardFiles(tBrelmNode *pNode)
{
    if (!pNode)
        return;
    try {
        FormASCIITransfer().BuildSDCardFiles(pNode, GetErrors());
    } catch (...) {
        // Shown on both ways out: here before the exception goes on, and below after a normal end.
        ShowCETransferErrors();
        throw;
    }
    ShowCETransferErrors();
}

// ---------------------------------------------------------------------------------
// Node page transfers

void TFormMain::SendAllData(int pNode)
{
    tBrelmNode *node = NodeAt(pNode);
    if (!node)
        return;
    try {
        FormASCIITransfer().SendAllData(node, GetErrors());
    } catch (...) {
        ShowTransferErrors(false);
        throw;
    }
    ShowTransferErrors(true);
}

void TFormMain::RetrieveAllData(int pNode)
{
    tBrelmNode *node = NodeAt(pNode);
    if (!node)
        return;
    TFormASCIITransfer &transfer = FormASCIITransfer();
    // An exception from the transfer leaves this method before the import, so a failed reception
    // changes nothing here. RetrieveDeviceData differs: it still imports the sets that came whole.
    transfer.RcvAllData(node, GetErrors());
    // A set that the panel started again left its abandoned start among the lines: only the
    // sets that reached their closing line are read.
    if (transfer.ModalResult() == QDialog::Accepted)
        ImportLines(transfer.CompleteRcvStrings(), GetErrors());
}

void TFormMain::RetrieveDeviceData(int pNode)
{
    tBrelmNode *node = NodeAt(pNode);
    if (!node)
        return;
    TFormASCIITransfer &transfer = FormASCIITransfer();
    tErrorList *errors = GetErrors();
    // Whatever came whole is read, also when the transfer failed; a set that the failure
    // cut short would clear what the site holds of it, so it is only named.
    const auto importReceived = [&] {
        // With sets A and C complete and B cut short, B is added to the list as an error naming
        // its opening line, and the lines of A and C go to the import.
        for (const tReceivedSet &set : transfer.RcvSets())
            if (!set.Complete)
                errors->Add(es_Error, 0, 0,
                                 PgmCfgTranslate(QStringLiteral("Record set incomplete, not imported:")) +
                                     QLatin1Char(' ') + set.Begin,
                                 nullptr);
        // The import empties neither the list nor what the transfer reported.
        const QStringList complete = transfer.CompleteRcvStrings();
        // When no set came whole the import is not started at all, and only the errors added above
        // remain to be shown.
        if (!complete.isEmpty())
            ImportLines(complete, errors);
    };
    try {
        transfer.RcvDeviceData(node, errors);
    } catch (...) {
        // The import itself may throw, so showing the errors is passed as the finishing step
        // rather than written after it. The throw below then passes on the transfer's own
        // exception.
        KovWithFinish(importReceived, [&] { ShowCETransferErrors(); });
        throw;
    }
    importReceived();
    ShowCETransferErrors();
}

void TFormMain::RetrieveLog()
{
    tBrelmNode *node = fKovFile->ActiveNode();
    // The report is asked for only when a node is active, so one null test covers both cases.
    tLogReport *report = node ? fKovFile->CurrentLogReport() : nullptr;
    if (!report)
        return;
    TFormASCIITransfer &transfer = FormASCIITransfer();
    transfer.RcvLogFile(node, report, GetErrors());
    report->CopyLog(transfer.CompleteRcvStrings(), true);
}

// ---------------------------------------------------------------------------------
// Errors

void TFormMain::ClearErrorLists()
{
    fKovFile->ClearErrorList();
}

void TFormMain::ShowTransferErrors(bool pHighlight)
{
    tErrorList *errors = GetErrors();
    // Without errors neither the frames nor the current page are touched, so a clean transfer
    // leaves the user where they were.
    if (errors->Count() == 0)
        return;
    for (TFrameErrorList *frame : {fFrameCETreeErrors, fFrameGeneralErrors}) {
        ShowTransferErrorsIn(frame);
        if (pHighlight)
            frame->SetHighlighted(1);
    }
    // The first entry is treated as if it had been double-clicked, which brings forward the page
    // it belongs to. An entry that names neither a cause-and-effect object nor an integer setting
    // changes no page.
    TransferErrorDblClick(fFrameCETreeErrors, errors->GetError(0));
}

void TFormMain::ShowTransferErrorsIn(TFrameErrorList *pFrame)
{
    pFrame->SetErrorList(GetErrors());
    pFrame->SetOnErrorDblClick(
        [this](TFrameErrorList *pSender, tError *pError) { TransferErrorDblClick(pSender, pError); });
}

void TFormMain::ShowCETransferErrors()
{
    tErrorList *errors = GetErrors();
    if (errors->Count() == 0)
        return;
    ShowTransferErrorsIn(fFrameCETreeErrors);
    // Unlike ShowTransferErrors, this goes to the cause-and-effect page whatever the first entry
    // names, because only the frame there was given the list.
    fPageControlMain->setCurrentIndex(mpCauseAndEffects);
}

void TFormMain::ShowImportErrors()
{
    tErrorList *errors = GetErrors();
    if (errors->Count() == 0)
        return;
    // A set refused, or read with something to point out, is said where the import's file
    // is shown; nothing else would tell that a set was not read. A refusal is brought
    // forward; warnings and hints wait behind the page's tab.
    ShowTransferErrorsIn(fFrameErrors);
    fFrameErrors->SetHighlighted(1);
    fPageControlMain->setTabVisible(mpErrors, true);
    // With three warnings and no error, Count() is 3 and ErrorCount() is 0: the tab appears, but
    // the current page stays.
    if (errors->ErrorCount() > 0)
        fPageControlMain->setCurrentIndex(mpErrors);
}

void TFormMain::TransferErrorDblClick(TFrameErrorList *, tError *pError)
{
    TObject *object = pError ? pError->ErrorObject() : nullptr;
    // The entry's object is itself a wrapper here: the object to lead to is the one inside it, and
    // that is the one tested for null and for still being in the site.
    if (auto *entry = dynamic_cast<tBrelmCandEError *>(object)) {
        if (!entry->ErrorObject() || !StillInSite(entry->ErrorObject()))
            return;
        fPageControlMain->setCurrentIndex(mpCauseAndEffects);
        // The handler is optional, and its result is not needed, since the page has already been
        // switched; ErrorListDblClick, by contrast, relies on the result.
        if (fOnShowCETreeEntry)
            fOnShowCETreeEntry(entry->ErrorObject());
    } else if (dynamic_cast<tBrelmIntegerError *>(object)) {
        // Both page levels are switched before the focus is set, so that the field receiving it is
        // in view.
        fPageControlMain->setCurrentIndex(mpNodeView);
        fPageControlPanelView->setCurrentIndex(npGlobalProperties);
        fSpinEditSegment->setFocus();
    }
}

void TFormMain::ErrorListDblClick(TFrameErrorList *, tError *pError)
{
    // Declared before the guard below and therefore destroyed after it: the helper's CheckStatus
    // still runs inside this undo group, on every return and on the throw.
    const tUndoGroup group(fUndoRedo.get());
    // The navigation helper reads the page state again whichever way this ends.
    const auto reread = qScopeGuard([this] { fKovFile->UndoRedoNavigationHelper()->CheckStatus(); });
    // Counted from 1: the third entry gives 3, while 0 stands for a null entry, one without a
    // list, or one not found in its list.
    int line = 0;
    if (const tErrorList *errors = pError ? pError->ErrorList() : nullptr)
        for (int i = 0; i < errors->Count() && line == 0; ++i)
            if (errors->GetError(i) == pError)
                line = i + 1;
    // Done before the object is looked at, so the line is passed on even for an entry that leads
    // nowhere.
    fKovFile->SetHighlightedErrors(line);

    TObject *object = pError ? pError->ErrorObject() : nullptr;
    if (!object)
        return;
    auto *property = dynamic_cast<tKovBaseProperty *>(object);
    if (!property || !StillInSite(property))
        return;
    // A simple property has no place of its own to show, so the search starts at its owner.
    if (!dynamic_cast<tKovCompoundProperty *>(property))
        property = property->Owner();
    // The walk goes from the inside outwards and stops at the first owner that can be shown. For a
    // setting of a sub-device, the sub-device is met before its device, so the device page opens
    // with that sub-device marked and not just the device.
    for (tKovBaseProperty *owner = property; owner; owner = owner->Owner()) {
        // The tree is asked first at each level; its handler both shows the entry and tells
        // whether it knows it. The page comes forward only on a yes, so a no leaves the other
        // kinds to be tried.
        if (fOnShowCETreeEntry && fOnShowCETreeEntry(owner)) {
            fPageControlMain->setCurrentIndex(mpCauseAndEffects);
            return;
        }
        if (auto *sub = dynamic_cast<tLoopSubDevice *>(owner)) {
            ShowLoopDevice(sub->Device(), sub);
            return;
        }
        if (auto *device = dynamic_cast<tLoopDevice *>(owner)) {
            ShowLoopDevice(device, nullptr);
            return;
        }
        if (auto *global = dynamic_cast<tBrelmGlobalObject *>(owner)) {
            ShowGlobalObject(global);
            return;
        }
    }
    // Reached when the walk has passed the outermost owner without finding anything to show.
    throw EKovError(QStringLiteral("Internal Error 002"));
}

void TFormMain::ShowLoopDevice(tLoopDevice *pDevice, tLoopSubDevice *pSubDevice)
{
    tLoop *loop = pDevice ? pDevice->Loop() : nullptr;
    tBrelmNode *node = pDevice ? pDevice->OwnerPanel() : nullptr;
    if (!loop || !node)
        return;
    fPageControlMain->setCurrentIndex(mpNodeView);
    const int tab = fKovFile->NodeList()->IndexOfNodeWithID(node->ID());
    if (tab >= 0 && tab < fTabControlPanels->count()) {
        // The tab change is kept silent so that its handlers do not run as well; SetVisibleNode
        // below is called outright, also when the tab already was the current one.
        QSignalBlocker block(fTabControlPanels);
        fTabControlPanels->setCurrentIndex(tab);
    }
    SetVisibleNode(node);
    fPageControlPanelView->setCurrentIndex(npLoops);
    // The loop is made active before the tabs are set up and the loop is shown, since both steps
    // work from the active loop.
    node->LoopList()->SetActiveLoop(loop);
    node->LoopList()->SetupTabs();
    fKovFile->SetDeviceEditMode(demDeviceEntries);
    ShowActiveLoop();
    // Comes last, when the page already shows the device's loop. A null pSubDevice means that the
    // error concerns the device itself.
    fFrameLoopDevices->SetErrorObject(pDevice, pSubDevice);
}

void TFormMain::ShowGlobalObject(tBrelmGlobalObject *pObject)
{
    tBrelmGlobalArray *list = pObject->OwnerAsBrelmGlobalArray();
    for (const auto &sheet : fListFrames) {
        // The site member is compared as a tBrelmSiteMember, so the list is cast across to that
        // base first. An object without a list, or whose list has no frame here, changes nothing.
        if (!list || fKovFile->Member(sheet.first) != dynamic_cast<tBrelmSiteMember *>(list))
            continue;
        fPageControlMain->setCurrentIndex(mpNetworkView);
        fPageControlNetworkView->setCurrentWidget(sheet.second);
        // These two kinds go back to their first property sheet; the other frames keep the one
        // they show. The sheet control is used without a null test, so both frames must have one.
        if (sheet.first == sm_InputSuperGroupList || sheet.first == sm_SuperGroupList)
            sheet.second->PageControlProperties()->setCurrentIndex(0);
        // The object is made the active one before its row is shown, because ShowActiveRow takes
        // no argument and goes by the active object.
        list->SetActiveChildObject(pObject);
        list->ShowActiveRow();
        return;
    }
}
