#pragma once
// The main window, "Brelm Programming Tools": it makes the definition document and the site
// document for the run, shows the site's pages (Site Details, Network View, Node View,
// Cause and Effects, Configuration), keeps the expert options and its placement in the
// settings, reads panel record lines into the site, and asks before a changed site is left.
#include "Lib/Controls/FileDialog.h"
#include "Lib/Controls/Registry.h"
#include "Lib/Controls/SaveDialog.h"
#include "Lib/Property/ErrorList.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/EventLink.h"
#include "Site/BrelmFile.h"

#include <QMainWindow>
#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class TKovGeneralGrid;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QTabBar;
class QTabWidget;
class QToolBar;
class QPushButton;
class QTreeWidget;
class TAboutBox;
class TComm32;
class TKovVariableEditorList;
class TFormChangeDefaultLogo;
class TFormLoadFile;
class TFormNewIconGroupName;
class TFormShortNameAndIconEditor;
class TFrameErrorList;
class TFrameGlobalDevices;
class TFrameLoopDevices;
class TFrameGlobalObjectEditor;
class TFrameLogFiles;
class TFormNodeChangeProblems;
class TImageList;
class TKovImage;
class TNodeGrid;
class QButtonGroup;
class tNodalType;
class TKovSpinEdit;
class TRadioGroup;
class tSkelt4PgmCfg;
class tErrorObject;
class TBrelmReport;
class TPreviewPrinter;
class TPrintColumns;
class tBrelmGlobalObject;
class tLoopDevice;
class tLoopSubDevice;

// How the program was started: the definition document (empty: the program's own file
// with the extension ".cfg") and the site document named on the command line (empty: a new
// site).
struct tMainWindowStart {
    QString DefinitionFile;
    QString SiteFile;
};

// The device page of the Node View: the device grid frame of the active node's active loop
// is set into it.
class TDevicePage {
public:
    virtual ~TDevicePage() = default;
    // The widget that takes the device grid frame.
    virtual QWidget *DeviceGridPlace() const = 0;
};

class TFormMain : public QMainWindow, public TDevicePage {
    Q_OBJECT
public:
    // Edit modes of the Configuration page and the option words they set.
    enum { emSimple = 33, emAdvanced = 675 };
    // The main pages, in order.
    enum tMainPage { mpSiteDetails, mpNetworkView, mpNodeView, mpCauseAndEffects, mpConfiguration, mpDebug, mpErrors };
    // The Node View's sheets, in order.
    enum tNodePage {
        npGlobalProperties,
        npBasicConfiguration,
        npPanelNotes,
        npLoops,
        npPanelLoops,
        npNetworkFilters,
        npDeviceSummary,
        npEventLogs
    };

    explicit TFormMain(const tMainWindowStart &pStart = {}, QWidget *pParent = nullptr);
    ~TFormMain() override;

    // --- the documents of the run
    tSkelt4PgmCfg *Definitions() const { return fDefinitions.get(); }
    // Whether the definition document was read from its file at start-up.
    bool DefinitionsLoaded() const { return fDefinitionsLoaded; }
    tBrelmFile *KovFile() const { return fKovFile.get(); }
    tUndoRedo *UndoRedo() const { return fUndoRedo.get(); }
    // The transfer and import errors, made on first use.
    tErrorList *GetErrors();
    TKovSaveDialog *SaveDialog() const { return fSaveDialog.get(); }
    TKovRegistry &Registry() { return fRegistry; }

    // --- expert options
    void ShowExpertModes();
    void ShowExpertCheckBoxes(bool pEnabled);
    void RadioGroupEditModeClick();
    void ShowExpertMenuItems();
    TRadioGroup *RadioGroupEditMode() const { return fRadioGroupEditMode; }
    // The check box of an option bit; nullptr for a bit without one.
    QCheckBox *ExpertCheckBox(quint16 pBit) const;
    QCheckBox *CheckBoxSecurityInfo() const { return fCheckBoxSecurityInfo; }

    // --- record lines
    // Reads every record set of pLines into the site; problems go into pErrors (the
    // transfer error list when nullptr). The undo history is emptied: an import cannot be
    // undone.
    void ImportLines(const QStringList &pLines, tErrorList *pErrors);
    // "Import...": a record file the user chooses, read with the error lists emptied first.
    // What the import met is shown on the Errors page beside the file's lines.
    void Import1Click();
    // The shown event log's lines; empty unless the Node View shows an event-log tab.
    void ExportLines(QStringList &pLines);
    // "Export...": the shown event log saved as a record file the user names.
    void Export1Click();
    TKovFileDialog &OpenRecordsDialog() { return fOpenRecordsDialog; }

    // --- single files ("Allow File Transfers to Panel")
    // "Send File to Panel": the chosen PC file goes to the panel under the chosen name.
    void SendFileToPanel();
    // "Get File From Panel": the panel's file of the chosen name is fetched and written to
    // the chosen PC file.
    void GetFileFromPanel();
    QAction *ActionGetFileFromPanel() const { return fActionGetFile; }
    QAction *ActionSendFileToPanel() const { return fActionSendFile; }
    TKovFileDialog &SaveRecordsDialog() { return fSaveRecordsDialog; }

    // --- the tool bar's document commands; on the Node View's event-log sheet New erases
    // the shown log, Open imports a record file, Save and Save As export the shown log.
    void NewClick();
    void OpenClick();
    void SaveClick();
    void SaveAsClick();
    // The print commands choose the report by the page shown.
    void PrintClick();
    void PrintPreviewClick();
    void PrintSetupClick();
    QAction *ActionNew() const { return fActionNew; }
    QAction *ActionOpen() const { return fActionOpen; }
    QAction *ActionSave() const { return fActionSave; }
    QAction *ActionSaveAs() const { return fActionSaveAs; }
    QAction *ActionPrint() const { return fActionPrint; }
    QAction *ActionPrintPreview() const { return fActionPrintPreview; }
    QAction *ActionPrintSetup() const { return fActionPrintSetup; }
    // The preview printer and column layout of the reports (PrintCommands.cpp), made on
    // first use.
    TPreviewPrinter *PreviewPrinterMain();
    TPrintColumns *PrintCols();
    // The report of the page shown: a node's devices on the device summary sheet, the shown
    // event log on the log sheet, the cause-and-effect tree on its page, else the site.
    std::unique_ptr<TBrelmReport> ReportForPageShown();

    // --- transfers (always with the transfer error list)
    // The node at position pNode; nothing happens without one.
    void SendAllData(int pNode);
    // The received lines are read into the site only when the transfer completed.
    void RetrieveAllData(int pNode);
    // The sets that came whole are read also after a failure; a set cut short is listed as
    // an error and left out.
    void RetrieveDeviceData(int pNode);
    // The active node's shown log is replaced by the panel's.
    void RetrieveLog();
    void AdvancedTransfer1Click();
    // The node whose set files go to an SD card: the only one, else the selected tab's
    // while the Node View shows.
    void BuildSDCardfiles1Click();
    void BuildSDCardFiles(tBrelmNode *pNode);
    // The default logo that new sites start with.
    void ChangeDefaultLogo1Click();
    // Shows or hides the Configuration page's tab.
    void ShowConfigPage1Click();
    QAction *ActionAdvancedTransfer() const { return fActionAdvancedTransfer; }
    QAction *ActionShowConfigPage() const { return fActionShowConfigPage; }
    QAction *ActionChangeDefaultLogo() const { return fActionChangeDefaultLogo; }
    QAction *ActionBuildSDCardFiles() const { return fActionBuildSDCard; }
    // The node page's transfer buttons and the "Copy to all panels" button of a setting
    // (nullptr for none).
    QPushButton *SpeedButtonSendAllToPanel() const { return fButtonSendAll; }
    QPushButton *SpeedButtonRetrieveAllData() const { return fButtonRetrieveAll; }
    QPushButton *SpeedButtonRetrieveDeviceData() const { return fButtonRetrieveDevices; }
    QPushButton *CopyToAllButton(tNodeEditor pEditor) const;

    // --- errors
    // Empties the site's error list; the frames and the transfer errors follow.
    void ClearErrorLists();
    // The transfer errors in the cause-and-effect page's frame and the general properties'
    // frame, and the first entry's object shown.
    void ShowTransferErrors(bool pHighlight);
    // Shows what a transfer error names: a cause-and-effect tree entry or a node setting.
    void TransferErrorDblClick(TFrameErrorList *pSender, tError *pError);
    // Shows what a site error names (one undo step): its node, loop and device, or its
    // site-wide object on its list's sheet. Raises "Internal Error 002" for an object that
    // belongs to none of them.
    void ErrorListDblClick(TFrameErrorList *pSender, tError *pError);
    // Selects the cause-and-effect tree's entry for pObject; false when pObject is none.
    using tShowCETreeEntry = std::function<bool(TObject *pObject)>;
    void SetOnShowCETreeEntry(tShowCETreeEntry pHandler) { fOnShowCETreeEntry = std::move(pHandler); }
    TFrameErrorList *FrameErrorListCETree() const { return fFrameCETreeErrors; }
    TFrameErrorList *FrameErrorListGeneralProperties() const { return fFrameGeneralErrors; }
    TFrameErrorList *FrameErrorListDevices() const { return fFrameDeviceErrors; }
    TFrameErrorList *FrameErrorListOverview() const { return fFrameErrors; }

    // --- pages
    QTabWidget *PageControlMain() const { return fPageControlMain; }
    QTabWidget *PageControlPanelView() const { return fPageControlPanelView; }
    QTabBar *TabControlPanels() const { return fTabControlPanels; }
    tBrelmNode *VisibleNode() const { return fVisibleNode.Get(); }
    void SetVisibleNode(tBrelmNode *pNode);
    // The nodes in address order again after pNode's address changed, as one undo step
    // with the address; the shown node's tab selected and every tab captioned anew.
    void PutNodeInPlace(tBrelmNode *pNode);
    // The device page shows the visible node's active loop (nothing without one).
    void ShowActiveLoop();
    void UpdatePanelTabs();
    void UpdatePanelTabCaptions();
    void TabControlPanelsChange();
    // The index of the event-log tab shown, -1 unless the Node View shows its log sheet.
    int LogPageVisible() const;
    // Shows the loops of node pPanel, loop pLoop (by loop or sub-loop address).
    void LocateDevices(int pPanel, int pLoop);
    void ShowLogo();
    // The Node View's event-log sheet of pNode, with its report shown.
    void ShowNodeLog(tBrelmNode *pNode);
    QWidget *DeviceGridPlace() const override { return fDeviceGridPlace; }
    // The loop tabs above the device page, and the device page of the visible node's active
    // loop, which follows the node and loop shown.
    QTabBar *TabControlLoops() const { return fTabControlLoops; }
    TFrameLoopDevices *FrameLoopDevices() const { return fFrameLoopDevices; }
    TFrameGlobalDevices *FrameGlobalDevices() const { return fFrameGlobalDevices; }
    TFrameLogFiles *FrameLogFiles() const { return fFrameLogFiles; }
    // The device and zonal summaries of the node of the selected tab. They list the node's
    // fitted devices; without a node, or without devices, the grids are hidden.
    void ShowDeviceSummaries();
    // The network overview: the node grid and the node-type palette (a tab per node class,
    // a button per node type with an image; the checked button is the chosen type).
    TNodeGrid *NodeGrid() const { return fNodeGrid; }
    QTabBar *TabControlNodeClasses() const { return fTabControlNodeClasses; }
    QButtonGroup *NodeTypeButtons() const { return fNodeTypeButtons; }
    void BuildNodeTypePalette(int pTab);
    tNodalType *ChosenNodeType() const;
    void RefreshNodeGrid();
    TFormNodeChangeProblems *FormNodeChangeProblems() const { return fFormNodeChangeProblems; }
    QTabWidget *PageControlNetworkView() const { return fPageControlNetworkView; }
    // The editor frame of a site-wide list's sheet of the Network View; the sheet shows
    // while the site has that list.
    TFrameGlobalObjectEditor *ListEditorFrame(tSiteMemberSlot pSlot) const;

    // --- controls of the pages
    QLineEdit *EditPanelName() const { return fEditPanelName; }
    // The control of a panel setting on the Global Properties sheet; nullptr for none.
    QWidget *SettingsEditor(tNodeEditor pEditor) const { return fSettingsEditors[pEditor]; }
    QLabel *ImageLogo() const { return fImageLogo; }
    // A click on the Site Details logo: the user picks the site's logo picture.
    void ImageLogoClick();
    TKovFileDialog &OpenPictureDialogLogo() { return fOpenPictureDialogLogo; }
    QAction *ActionImport() const { return fActionImport; }
    QAction *ActionExport() const { return fActionExport; }
    QAction *ActionUndo() const { return fActionUndo; }
    QAction *ActionRedo() const { return fActionRedo; }

    // --- the small windows of the run
    TAboutBox *AboutBox() const { return fAboutBox; }
    TFormLoadFile *FormLoadFile() const { return fFormLoadFile; }
    TFormChangeDefaultLogo *FormChangeDefaultLogo() const { return fFormChangeDefaultLogo; }
    TComm32 *Comm321() const { return fComm321; }

protected:
    void showEvent(QShowEvent *pEvent) override;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    void BuildPages();
    void AddMainPage(QWidget *pPage, const QString &pCaption);
    QWidget *BuildSiteDetailsPage();
    QWidget *BuildNodeViewPage();
    QWidget *BuildNetworkOverview();
    void BuildListSheets();
    // The site-wide lists take their frames (nullptr: they let go).
    void BindListFrames(bool pBind);
    QWidget *BuildConfigurationPage();
    // The Node View's sheets of the node's zones, loops and network filters, the device
    // edit mode's buttons, the maintenance date's month and year, and their binding to the
    // node list (FormMainNodeSheets.cpp).
    QWidget *BuildBasicConfigurationSheet();
    QWidget *BuildPanelLoopsSheet();
    QWidget *BuildNetworkFiltersSheet();
    QWidget *BuildDeviceModeButtons(QWidget *pParent);
    void BuildMaintenanceDateEditors(QFormLayout *pSettings);
    void SetNodeSheetEditors();
    // The "Cause and Effects" page (FormMainCauses.cpp) and its binding to the site's
    // cause-and-effect block (false: the block lets go).
    QWidget *BuildCauseAndEffectsPage();
    void BindCauseAndEffects(bool pBind);
    void BuildMenusAndTools();
    // The tool bar's document and print buttons, the node page's transfer buttons, the
    // settings' copy buttons and the general properties' error frame (MainCommands.cpp).
    void BuildDocumentTools(QToolBar *pTools);
    void BuildNodeButtons(QVBoxLayout *pLayout);
    QWidget *BuildCopyButtons(QWidget *pParent);
    QWidget *WithGeneralErrors(QWidget *pSheet);
    // Captions and visibility of the node buttons follow the sheet shown.
    void UpdateNodeButtons();
    // The node at tab position pNode; nullptr for none.
    tBrelmNode *NodeAt(int pNode) const;
    // The errors of a failed transfer (the exception raised again) or of a failed
    // SD-card build, shown on the cause-and-effect page.
    void ShowCETransferErrors();
    // The frame shows the transfer error list, a double-click leading to an entry's object.
    void ShowTransferErrorsIn(TFrameErrorList *pFrame);
    // The entries of an import, when it left any, on the Errors page (its tab shown, and the
    // page brought forward for a set refused).
    void ShowImportErrors();
    // The Loops sheet of the device's node with its loop and the device selected (and the
    // sub-device's tab shown).
    void ShowLoopDevice(tLoopDevice *pDevice, tLoopSubDevice *pSubDevice);
    // The sheet of the object's list with the object made active.
    void ShowGlobalObject(tBrelmGlobalObject *pObject);
    void FormShow();
    // Tells the user which settings the definition document lacked (an older version's).
    void ReportMissingDefinitions();
    void ReadOptions();
    void WriteOptions();
    // Binds the controls to the site once (after the site exists).
    void SetEditors();
    void SetUndoEnabled(bool pEnabled);
    void SetRedoEnabled(bool pEnabled);
    void UndoClick();
    void RedoClick();
    // The pages after an undo or redo step.
    void AfterReplay();
    void AfterFileLoad();
    // The document was made new (pLoading: as the first step of a read): the pages go back
    // to their first sheets; a plain New also shows the new site's nodes and logo.
    void AfterFileNew(bool pLoading);
    // The problems of the read in the load-errors dialog; false when the user stops there.
    bool AcceptLoadErrors();
    void OnClearErrorLists();
    void PageControlMainChange();
    void PageControlPanelViewChange();
    // The zone and input group sheets follow the model; the list sheet shown fills again.
    void PageControlNetworkViewChange();
    void RefreshEditorsGuarded();
    void ExpertCheckBoxClick(quint16 pBit, bool pChecked);
    // The definition document could not be used: the message, then the window closes.
    void AbortStart(const QString &pMessage);

    tMainWindowStart fStart;
    std::unique_ptr<tErrorList> fErrors;
    std::unique_ptr<tUndoRedo> fUndoRedo;
    // A node's address change and the nodes' new order.
    tUndoEditSteps fAddressSteps;
    tKovPtr<tSkelt4PgmCfg> fDefinitions;
    QString fDefinitionFile;
    bool fDefinitionsLoaded = false;
    tKovPtr<tBrelmFile> fKovFile;
    TWeakRef<tBrelmNode> fVisibleNode;
    bool fHandleEditorsByPageActive = false;
    bool fShown = false;
    bool fAborted = false;
    // The error object of the last import; freed when the errors are next emptied.
    std::unique_ptr<tErrorObject> fImportErrorObject;
    // The main page shown last before the Errors page, shown again when that page goes.
    int fPageBeforeErrors = mpSiteDetails;

    TKovRegistry fRegistry;
    std::unique_ptr<TKovSaveDialog> fSaveDialog;
    TKovFileDialog fOpenRecordsDialog;
    TKovFileDialog fSaveRecordsDialog;
    TKovFileDialog fOpenPictureDialogLogo;

    TAboutBox *fAboutBox;
    TFormLoadFile *fFormLoadFile;
    TFormChangeDefaultLogo *fFormChangeDefaultLogo;
    TFormShortNameAndIconEditor *fFormShortNameAndIconEditor;
    TFormNewIconGroupName *fFormNewIconGroupName;
    TComm32 *fComm321;
    TFormNodeChangeProblems *fFormNodeChangeProblems;
    TImageList *fImageListComponentPalette;

    QTabWidget *fPageControlMain = nullptr;
    QTabWidget *fPageControlNetworkView = nullptr;
    QTabWidget *fPageControlPanelView = nullptr;
    QTabBar *fTabControlPanels = nullptr;
    TNodeGrid *fNodeGrid = nullptr;
    QTabBar *fTabControlNodeClasses = nullptr;
    QWidget *fPanelNodeTypes = nullptr;
    QButtonGroup *fNodeTypeButtons = nullptr;
    QList<tNodalType *> fPaletteTypes;
    // The Network View's sheets of the site-wide lists, by place.
    QList<QPair<tSiteMemberSlot, TFrameGlobalObjectEditor *>> fListFrames;
    QWidget *fDeviceGridPlace = nullptr;
    QTabBar *fTabControlLoops = nullptr;
    TFrameLoopDevices *fFrameLoopDevices = nullptr;
    // The visible node's choice of loop, which the device page follows.
    TEventLink<tKovOnActiveChildChange> fActiveLoopLink;
    TFrameErrorList *fFrameDeviceErrors = nullptr;
    TFrameErrorList *fFrameCETreeErrors = nullptr;
    QTreeWidget *fTreeViewCE = nullptr;
    TKovVariableEditorList *fCEVariableEditor = nullptr;
    std::array<QPushButton *, 12> fCEButtons{};
    TImageList *fImageListCE = nullptr;
    TFrameErrorList *fFrameErrors = nullptr;
    QTabBar *fTabControlImportedFiles = nullptr;
    QPlainTextEdit *fMemoImportedFile = nullptr;
    TFrameLogFiles *fFrameLogFiles = nullptr;
    TFrameGlobalDevices *fFrameGlobalDevices = nullptr;

    // Site Details
    QLineEdit *fClientName = nullptr, *fClientPostCode = nullptr, *fClientTelNo = nullptr;
    QPlainTextEdit *fClientAddress = nullptr;
    QLineEdit *fInstallerName = nullptr, *fInstallerPostCode = nullptr, *fInstallerTelNo = nullptr;
    QPlainTextEdit *fInstallerAddress = nullptr;
    QCheckBox *fCheckBoxDaylightSaving = nullptr;
    QPlainTextEdit *fMemoSiteNotes = nullptr;
    QLabel *fImageLogo = nullptr;

    // Node View
    QLineEdit *fEditPanelName = nullptr;
    TKovSpinEdit *fSpinEditAddress = nullptr;
    TKovSpinEdit *fSpinEditSegment = nullptr;
    QLabel *fLabelSegment = nullptr;
    TKovImage *fImagePanel = nullptr;
    QPlainTextEdit *fMemoPanelNotes = nullptr;
    // The panel settings' controls, by the editor each is handed to the nodes as.
    std::array<QWidget *, ne_Count> fSettingsEditors{};
    // The maintenance date's month and year, in step with its calendar.
    QComboBox *fComboMaintenanceMonth = nullptr;
    TKovSpinEdit *fSpinEditMaintenanceYear = nullptr;
    TKovGeneralGrid *fGridPanelZones = nullptr;
    TKovGeneralGrid *fGridLoopDetails = nullptr;
    TFrameGlobalObjectEditor *fFrameNetworkFilters = nullptr;
    QPushButton *fSpeedButtonEditDevices = nullptr;
    QPushButton *fSpeedButtonShowComponentPalette = nullptr;

    // Configuration
    TRadioGroup *fRadioGroupEditMode = nullptr;
    QList<QPair<quint16, QCheckBox *>> fExpertCheckBoxes;
    QCheckBox *fCheckBoxSecurityInfo = nullptr;

    // The document's print commands are the window's.
    void UsePrinter();
    std::unique_ptr<TPreviewPrinter> fPreviewPrinterMain;
    std::unique_ptr<TPrintColumns> fPrintCols;
    // Commands (MainCommands.cpp)
    QAction *fActionNew = nullptr;
    QAction *fActionOpen = nullptr;
    QAction *fActionSave = nullptr;
    QAction *fActionSaveAs = nullptr;
    QAction *fActionPrint = nullptr;
    QAction *fActionPrintPreview = nullptr;
    QAction *fActionPrintSetup = nullptr;
    QAction *fActionAdvancedTransfer = nullptr;
    QAction *fActionShowConfigPage = nullptr;
    QAction *fActionChangeDefaultLogo = nullptr;
    QAction *fActionBuildSDCard = nullptr;
    QPushButton *fButtonSendAll = nullptr;
    QPushButton *fButtonRetrieveAll = nullptr;
    QPushButton *fButtonRetrieveDevices = nullptr;
    QList<QPair<tNodeEditor, QPushButton *>> fCopyButtons;
    TFrameErrorList *fFrameGeneralErrors = nullptr;
    tShowCETreeEntry fOnShowCETreeEntry;
    QAction *fActionUndo = nullptr;
    QAction *fActionRedo = nullptr;
    QAction *fActionImport = nullptr;
    QAction *fActionExport = nullptr;
    QAction *fActionGetFile = nullptr;
    QAction *fActionSendFile = nullptr;
};
