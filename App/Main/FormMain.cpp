#include "App/Main/FormMain.h"
#include "App/DevicePage/FrameLoopDevices.h"

#include "Frames/BrelmErrorObjects.h"
#include "Frames/ErrorObjects.h"
#include "Frames/FrameErrorList.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Frames/FrameLogFiles.h"
#include "App/IconEditor/FrameIconEditor.h"
#include "App/IconEditor/NewIconGroupName.h"
#include "App/IconEditor/ShortNameAndIconEditor.h"
#include "App/Main/FrameGlobalDevices.h"
#include "App/Main/NetworkGrid.h"
#include "App/Main/NodeChangeProblems.h"
#include "App/Main/SmallWindows.h"
#include "App/Reports/Report.h"
#include "Lib/Printer/PrevPrinter.h"
#include "Lib/Printer/PrintColumns.h"
#include "Causes/GlobalObject.h"
#include "Comms/BrelmDiskFile.h"
#include "Comms/Comm32.h"
#include "Transfer/FormASCIITransfer.h"
#include "Transfer/FormTransferDialogs.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/InputRules.h"
#include "Lib/Controls/ScreenFit.h"
#include "Lib/Controls/ScrollBarLook.h"
#include "Lib/Controls/KovImage.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Controls/PaletteButton.h"
#include "Lib/Controls/TabOrder.h"
#include "Lib/Property/ExpertModes.h"
#include "Lib/Property/Finally.h"
#include "Lib/Property/TextFile.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ImageList.h"
#include "Platform/ModalExec.h"
#include "Platform/RadioGroup.h"
#include "Platform/TabBars.h"
#include "Site/BrelmNodeList.h"
#include "Site/Loops.h"
#include "Site/RecordLines.h"

#include <QAction>
#include <QButtonGroup>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// The expert option bits with a check box on the Configuration page, in the page's order,
// and whether the edit mode greys the box out (the two first-class options stay usable).
struct tExpertBox {
    tExpertMode Bit;
    const char *Caption;
    bool FollowsEditMode;
};
const tExpertBox cExpertBoxes[] = {
    {em_Allow_Cfg_from_remote_panels, "Allow cfg of remote panels", false},
    {em_Show_Advanced_Send_Rcv, "Full Xfer Options", true},
    {em_Use_Threading, "Use Threading", true},
    {em_Check_USB_Status, "Check USB Status", true},
    {em_Use_Full_Dictionaries, "Use full dictionaries (requires restart)", true},
    {em_View_Log_as_Table, "View logs as tables", false},
    {em_Unlock_System_Devices, "Unlock System Devices (this session only)", false},
    {em_Allow_File_Transfer, "Allow File Transfers to Panel", true},
    {em_Show_Import_Export, "Enable Import/Export", true},
};

// The option bits kept in the settings, with their value names and defaults; the others
// last for the run only.
struct tStoredOption {
    tExpertMode Bit;
    const char *Name;
    bool Default;
};
const tStoredOption cStoredOptions[] = {
    {em_Show_Advanced_Send_Rcv, "em_Show_Advanced_Send_Rcv", false},
    {em_Use_Full_Dictionaries, "em_Use_Full_Dictionaries", false},
    {em_Allow_Cfg_from_remote_panels, "em_Allow_Cfg_from_remote_panels", true},
    {em_View_Log_as_Table, "em_View_Log_as_Table", true},
    {em_Show_Import_Export, "em_Show_Import_Export", false},
    {em_Allow_File_Transfer, "em_Allow_File_Transfer", false},
};

// The sheets of the site-wide lists on the Network View, in the page's order.
struct tListSheet {
    tSiteMemberSlot Slot;
    const char *Caption;
    TFrameGlobalObjectEditor *(*NewFrame)();
};
template <class F>
TFrameGlobalObjectEditor *NewFrameOf()
{
    return new F;
}
const tListSheet cListSheets[] = {
    {sm_ModeList, "Modes", NewFrameOf<TFrameGlobalObjectEditor>},
    {sm_ZoneList, "Global Zoning", NewFrameOf<TFrameZoneEditor>},
    {sm_InputGroups, "Input Groups", NewFrameOf<TFrameInputGroupEditor>},
    {sm_InputSuperGroupList, "Input Supergroups", NewFrameOf<TFrameSupergroupEditor>},
    {sm_OutputGroups, "Output Groups", NewFrameOf<TFrameOutputGroupEditor>},
    {sm_SuperGroupList, "Supergroups", NewFrameOf<TFrameSupergroupEditor>},
    {sm_Sequences, "Sequences", NewFrameOf<TFrameSequenceEditor>},
    {sm_PulsePatterns, "Pulse Patterns", NewFrameOf<TFrameGlobalObjectEditor>},
    {sm_GroupActionList, "Group Actions", NewFrameOf<TFrameGlobalObjectEditor>},
};

// The controls of the panel settings on the Global Properties sheet, in its order.
struct tSettingsControl {
    tNodeEditor Editor;
    const char *Name;
    const char *Caption;
    QWidget *(*New)(QWidget *pParent, const QString &pCaption);
};
template <class W>
QWidget *NewControl(QWidget *pParent, const QString &)
{
    return new W(pParent);
}
QWidget *NewCheckBox(QWidget *pParent, const QString &pCaption)
{
    return new QCheckBox(pCaption, pParent);
}
const tSettingsControl cSettingsControls[] = {
    {ne_PanelRecalTimeEditor, "ComboBoxRecalTime", "Recalibration Time", NewControl<QComboBox>},
    {ne_MaintenanceDateEditor, "CalendarMaintenanceDate", "Maintenance Date", NewControl<QCalendarWidget>},
    {ne_MaintenanceStringEditor, "EditMaintenanceString", "Maintenance String", NewControl<QLineEdit>},
    {ne_VerificationDetEditor, "SpinEditVerificationDet", "Verification Time - Detectors", NewControl<TKovSpinEdit>},
    {ne_VerificationMCPEditor, "SpinEditVerificationMCP", "Verification Time - Manual Call Points",
     NewControl<TKovSpinEdit>},
    {ne_VerificationIOEditor, "SpinEditVerificationIO", "Verification Time - I/O", NewControl<TKovSpinEdit>},
    {ne_VerificationFaultsEditor, "SpinEditVerificationFaults", "Verification Time - Faults", NewControl<TKovSpinEdit>},
    {ne_LoopProtocolEditor, "ComboBoxLoopProtocol", "Loop Protocol", NewControl<QComboBox>},
    {ne_LCDDimmingEditor, "SpinEditLCDDimming", "LCD Dimming", NewControl<TKovSpinEdit>},
    {ne_AL2CodeEditor, "EditAL2Code", "Access Level 2 Code", NewControl<QLineEdit>},
    {ne_AL3CodeEditor, "EditAL3Code", "Access Level 3 Code", NewControl<QLineEdit>},
    {ne_MainBoardVersionEditor, "EditMainBoardVersion", "Main Board Version", NewControl<QLineEdit>},
    {ne_LoopDriver1VersionEditor, "EditLoopDriver1Version", "Display Board Version", NewControl<QLineEdit>},
    {ne_LoopDriver2VersionEditor, "EditLoopDriver2Version", "Loop Driver Version", NewControl<QLineEdit>},
    {ne_UseGlobalDefaultLanguageEditor, "CheckBoxUseGlobalLanguage", "Use Global Default Language", NewCheckBox},
    {ne_LanguageEditor, "ComboBoxLanguage", "Language", NewControl<QComboBox>},
    {ne_KeyswitchEntryEditor, "CheckBoxKeyswitch", "Keyswitch Entry", NewCheckBox},
    {ne_SynchroniseToPCDateTimeEditor, "CheckBoxSynchronise", "Synchronise to PC Date/Time", NewCheckBox},
    {ne_UseGlobalDefaultPrintOptionsEditor, "CheckBoxUseGlobalPrintOptions", "Use Global Default Print Options",
     NewCheckBox},
    {ne_PrintOptionsEditor, "ListPrintOptions", "Print Options", NewControl<QListWidget>},
};

const QString cShowConfigTab = QStringLiteral("Show Config Tab");
// Off unless the user asks: reports with it print the panels' access codes.
const QString cSecurityInfoInReports = QStringLiteral("Security Info In Reports");
const QString cRecordFilesFilter = QStringLiteral("Text Files|*.csv;*.txt");

QLineEdit *AddLineEdit(QFormLayout *pForm, const QString &pCaption, const QString &pName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(pName);
    pForm->addRow(pCaption, edit);
    return edit;
}

// The entries an import added from pFirst on, ordered for a person to read: first those
// about a set as a whole (at its opening or closing line, or past the last line, where a set
// cut short ends): what became of it and what to read before or after it, refusals first,
// then the hints of what to read next, then the rest; below them the entries about single
// lines. Each part goes down the lines; entries of one line keep the order they were made in,
// so a reader's own summary stays before the refusal that follows it.
void OrderImportEntries(const QStringList &pLines, tErrorList *pErrors, int pFirst)
{
    const auto aboutWholeSet = [&](const tError &pEntry) {
        const int line = pEntry.ErrorLine();
        if (line < 0 || line >= pLines.size())
            return true;
        tInfiniteStringList fields;
        SplitRecordLine(pLines[line], fields);
        return IsOpeningLine(fields) || IsClosingLine(fields);
    };
    const auto severityRank = [](const tError &pEntry) {
        switch (pEntry.Severity()) {
        case es_Hint: return 1;
        case es_Warning: return 2;
        default: return 0;
        }
    };
    const auto key = [&](const tError &pEntry) {
        const bool wholeSet = aboutWholeSet(pEntry);
        return std::make_tuple(wholeSet ? 0 : 1, wholeSet ? severityRank(pEntry) : 0, pEntry.ErrorLine());
    };
    if (pFirst >= pErrors->Count())
        return;
    // The entries are taken out and put back in their order.
    tErrorList made;
    std::vector<std::pair<std::tuple<int, int, int>, tError *>> order;
    for (int i = pFirst; i < pErrors->Count(); ++i) {
        tError *entry = made.AddCopy(*pErrors->GetError(i));
        order.emplace_back(key(*entry), entry);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &pLeft, const auto &pRight) { return pLeft.first < pRight.first; });
    while (pErrors->Count() > pFirst)
        pErrors->Delete(pErrors->Count() - 1);
    for (const auto &entry : order)
        pErrors->AddCopy(*entry.second);
}

} // namespace

TFormMain::TFormMain(const tMainWindowStart &pStart, QWidget *pParent)
    : QMainWindow(pParent), fStart(pStart), fOpenRecordsDialog(false, this), fSaveRecordsDialog(true, this),
      fOpenPictureDialogLogo(false, this)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Brelm Programming Tools"));
    // The wheel, Tab and typing rules of every control of the program's windows, and the
    // look of their scroll bars.
    InputRules::Install();
    ScrollBarLook::Install();

    fUndoRedo = std::make_unique<tUndoRedo>();
    ReadOptions();

    // The definition document: a missing or unreadable file leaves the defaults, and the
    // first showing reports it.
    fDefinitions = NewRoot<tSkelt4PgmCfg>();
    fDefinitions->SetCondensed(!ExpertModeSet(em_Use_Full_Dictionaries));
    fDefinitionFile = QFileInfo(fStart.DefinitionFile.isEmpty() ? fDefinitions->DefaultFileName()
                                                                 : fStart.DefinitionFile)
                          .absoluteFilePath();
    if (QFileInfo(fDefinitionFile).isFile())
        fDefinitions->Load(fDefinitionFile);
    else
        fDefinitions->SetFileName(fDefinitionFile);
    fDefinitionsLoaded = fDefinitions->LoadedFromFile();

    fKovFile = NewBrelmFile(fUndoRedo.get());
    fKovFile->SetOnClearErrorList([this](TObject *) { OnClearErrorLists(); });
    fUndoRedo->Attach(fKovFile.get());

    fRegistry.SetKey(QStringLiteral("Drovik\\Brelm PC Tools"));
    fSaveDialog = std::make_unique<TKovSaveDialog>(this);
    fSaveDialog->SetFilter(QStringLiteral("Brelm Files (*.brelm) |*.brelm|Templates(*.brt)|*.brt"));
    fSaveDialog->SetDefaultExt(QStringLiteral("brelm"));
    fSaveDialog->SetKovRegistry(&fRegistry);
    for (TKovFileDialog *dialog : {&fOpenRecordsDialog, &fSaveRecordsDialog}) {
        dialog->SetFilter(cRecordFilesFilter);
        dialog->SetDefaultExt(QStringLiteral("csv"));
    }
    fOpenPictureDialogLogo.SetFilter(QStringLiteral("GIF Image (*.gif)|*.gif"));
    fOpenPictureDialogLogo.SetDefaultExt(QStringLiteral("gif"));

    // The windows of the run, in the order the program has always made them.
    fAboutBox = new TAboutBox(this);
    fFormShortNameAndIconEditor = new TFormShortNameAndIconEditor(this);
    fFormNewIconGroupName = new TFormNewIconGroupName(this);
    fFormShortNameAndIconEditor->FrameIconEditor()->SetFormNewIconGroupName(fFormNewIconGroupName);
    fFormShortNameAndIconEditor->FrameIconEditor()->SetRootDir(
        QFileInfo(fDefinitionFile).absoluteDir().filePath(QStringLiteral("Images")));
    fFormLoadFile = new TFormLoadFile(this);
    fFormChangeDefaultLogo = new TFormChangeDefaultLogo(this);
    fComm321 = new TComm32(this);
    fComm321->setObjectName(QStringLiteral("Comm321"));
    fFormNodeChangeProblems = new TFormNodeChangeProblems(this);
    // The node and device images of the definition document's palette.
    const int icon = fontMetrics().height() * 2;
    fImageListComponentPalette = new TImageList(icon, icon, this);

    BuildPages();
    BuildMenusAndTools();
    // Tab goes down each page as it is laid out, not in the order its parts were made, also
    // through the rows and buttons made later for what is chosen.
    TabOrder::KeepFollowingLayout(centralWidget());
    // The stored placement gives the bounds only on a second monitor: elsewhere the window
    // opens over most of its screen, not at its layout's least size.
    ScreenFit::CoverMost(this, QGuiApplication::primaryScreen());
    fUndoRedo->SetOnUndoChange([this](bool pAvailable) { SetUndoEnabled(pAvailable); });
    fUndoRedo->SetOnRedoChange([this](bool pAvailable) { SetRedoEnabled(pAvailable); });
}

TFormMain::~TFormMain()
{
    // A start that ended at the definition document set none of the stored values up.
    if (fShown && !fAborted)
        WriteOptions();
    // The site lets go of the window and its controls before they go.
    fUndoRedo->SetOnUndoChange({});
    fUndoRedo->SetOnRedoChange({});
    if (fKovFile) {
        BindListFrames(false);
        fKovFile->NodeList()->SetActiveNode(nullptr);
        fKovFile->SetEditor(nullptr);
        fKovFile->SetSaveDialog(nullptr);
        fKovFile.reset();
    }
    // A definition document that was not read, or that the user keeps read-only, is never
    // written: the file stays as it was.
    const QFileInfo definitions(fDefinitionFile);
    if (fDefinitionsLoaded && definitions.isWritable() && definitions.permissions().testFlag(QFile::WriteOwner))
        fDefinitions->SaveIfChanged();
    fDefinitions.reset();
    fImportErrorObject.reset();
    // The process's list of imported files outlives the window.
    if (ErrorObjectList().ObjectTabList() == fTabControlImportedFiles) {
        ErrorObjectList().SetObjectTabList(nullptr);
        ErrorObjectList().SetSourceStrings(nullptr);
    }
    fErrors.reset();
}

// ---------------------------------------------------------------------------------
// Building the window

namespace {

// A page that scrolls up and down when the window is too short for it, never sideways: the
// window is as wide as its widest page needs, and only as tall as its menus and tabs need.
class TPageScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    QSize minimumSizeHint() const override
    {
        QSize least = QScrollArea::minimumSizeHint();
        if (const QWidget *page = widget())
            least.setWidth(page->minimumSizeHint().expandedTo(page->minimumSize()).width() +
                           verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
        return least;
    }
};

} // namespace

void TFormMain::AddMainPage(QWidget *pPage, const QString &pCaption)
{
    // A page scrolls when the screen is too short for all it holds, so that the window fits
    // a small screen with every control within reach.
    auto *area = new TPageScroll;
    area->setObjectName(pPage->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setWidget(pPage);
    fPageControlMain->addTab(area, pCaption);
}

void TFormMain::BuildPages()
{
    fPageControlMain = new QTabWidget(this);
    fPageControlMain->setObjectName(QStringLiteral("PageControlMain"));
    setCentralWidget(fPageControlMain);

    AddMainPage(BuildSiteDetailsPage(), QStringLiteral("Site Details"));

    fPageControlNetworkView = new QTabWidget;
    fPageControlNetworkView->setObjectName(QStringLiteral("PageControlNetworkView"));
    fPageControlNetworkView->addTab(BuildNetworkOverview(), QStringLiteral("Network Overview"));
    BuildListSheets();
    AddMainPage(fPageControlNetworkView, QStringLiteral("Network View"));

    AddMainPage(BuildNodeViewPage(), QStringLiteral("Node View"));

    AddMainPage(BuildCauseAndEffectsPage(), QStringLiteral("Cause and Effects"));

    AddMainPage(BuildConfigurationPage(), QStringLiteral("Configuration"));

    AddMainPage(new QWidget, QStringLiteral("Debug"));
    auto *errorsPage = new QWidget;
    auto *errorsLayout = new QVBoxLayout(errorsPage);
    fFrameErrors = new TFrameErrorList(errorsPage);
    errorsLayout->addWidget(fFrameErrors);
    // The imported files with problems, a tab each, and the source of the one chosen.
    fTabControlImportedFiles = new QTabBar(errorsPage);
    fTabControlImportedFiles->setObjectName(QStringLiteral("TabControlImportedFiles"));
    fTabControlImportedFiles->setExpanding(false);
    errorsLayout->addWidget(fTabControlImportedFiles);
    fMemoImportedFile = new QPlainTextEdit(errorsPage);
    fMemoImportedFile->setObjectName(QStringLiteral("MemoImportedFile"));
    fMemoImportedFile->setReadOnly(true);
    fMemoImportedFile->setLineWrapMode(QPlainTextEdit::NoWrap);
    errorsLayout->addWidget(fMemoImportedFile, 1);
    AddMainPage(errorsPage, QStringLiteral("Errors"));

    connect(fPageControlMain, &QTabWidget::currentChanged, this,
            [this] { ExceptionBoundary::Guarded([this] { PageControlMainChange(); }); });
    connect(fPageControlPanelView, &QTabWidget::currentChanged, this,
            [this] { ExceptionBoundary::Guarded([this] { PageControlPanelViewChange(); }); });
    connect(fPageControlNetworkView, &QTabWidget::currentChanged, this,
            [this] { ExceptionBoundary::Guarded([this] { PageControlNetworkViewChange(); }); });
    connect(fTabControlPanels, &QTabBar::currentChanged, this,
            [this] { ExceptionBoundary::Guarded([this] { TabControlPanelsChange(); }); });
}

QWidget *TFormMain::BuildSiteDetailsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetSiteDetails"));
    auto *layout = new QGridLayout(page);
    auto addressBox = [&](const QString &pTitle, const QString &pPrefix, QLineEdit *&pName, QPlainTextEdit *&pAddress,
                          QLineEdit *&pPostCode, QLineEdit *&pTelNo) {
        auto *box = new QGroupBox(pTitle, page);
        auto *form = new QFormLayout(box);
        pName = AddLineEdit(form, QStringLiteral("Name"), pPrefix + QStringLiteral("Name"));
        pAddress = new QPlainTextEdit(box);
        pAddress->setObjectName(pPrefix + QStringLiteral("Address"));
        form->addRow(QStringLiteral("Address"), pAddress);
        pPostCode = AddLineEdit(form, QStringLiteral("Post Code"), pPrefix + QStringLiteral("PostCode"));
        pTelNo = AddLineEdit(form, QStringLiteral("Telephone"), pPrefix + QStringLiteral("TelNo"));
        return box;
    };
    layout->addWidget(addressBox(QStringLiteral("Client"), QStringLiteral("EditClient"), fClientName, fClientAddress,
                                 fClientPostCode, fClientTelNo),
                      0, 0);
    layout->addWidget(addressBox(QStringLiteral("Installer"), QStringLiteral("EditInstaller"), fInstallerName,
                                 fInstallerAddress, fInstallerPostCode, fInstallerTelNo),
                      0, 1);
    auto *logoBox = new QGroupBox(QStringLiteral("Logo"), page);
    auto *logoLayout = new QVBoxLayout(logoBox);
    fImageLogo = new QLabel(logoBox);
    fImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    fImageLogo->setFixedSize(tLogoFile::cMaxSide, tLogoFile::cMaxSide);
    fImageLogo->setAlignment(Qt::AlignCenter);
    fImageLogo->setFrameShape(QFrame::Box);
    fImageLogo->setToolTip(QStringLiteral("Click to choose the site's logo"));
    fImageLogo->installEventFilter(this);
    logoLayout->addWidget(fImageLogo);
    layout->addWidget(logoBox, 0, 2);

    auto *general = new QGroupBox(QStringLiteral("General"), page);
    auto *generalLayout = new QVBoxLayout(general);
    fCheckBoxDaylightSaving = new QCheckBox(QStringLiteral("Automatically adjust for daylight saving"), general);
    fCheckBoxDaylightSaving->setObjectName(QStringLiteral("CheckBoxDaylightSaving"));
    generalLayout->addWidget(fCheckBoxDaylightSaving);
    layout->addWidget(general, 1, 0, 1, 3);

    auto *notes = new QGroupBox(QStringLiteral("Site Notes"), page);
    auto *notesLayout = new QVBoxLayout(notes);
    fMemoSiteNotes = new QPlainTextEdit(notes);
    fMemoSiteNotes->setObjectName(QStringLiteral("MemoSiteNotes"));
    notesLayout->addWidget(fMemoSiteNotes);
    layout->addWidget(notes, 2, 0, 1, 3);
    layout->setRowStretch(2, 1);
    return page;
}

QWidget *TFormMain::BuildNetworkOverview()
{
    auto *overview = new QWidget;
    overview->setObjectName(QStringLiteral("TabSheetNetworkOverview"));
    auto *layout = new QVBoxLayout(overview);
    fTabControlNodeClasses = new QTabBar(overview);
    fTabControlNodeClasses->setObjectName(QStringLiteral("TabControlNodeClasses"));
    fTabControlNodeClasses->setExpanding(false);
    layout->addWidget(fTabControlNodeClasses);
    fPanelNodeTypes = new QWidget(overview);
    new QHBoxLayout(fPanelNodeTypes);
    layout->addWidget(fPanelNodeTypes);
    fNodeTypeButtons = new QButtonGroup(this);
    // At most one type is chosen, and a second click on it chooses none.
    fNodeTypeButtons->setExclusive(false);
    connect(fNodeTypeButtons, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *pButton, bool pChecked) {
        if (!pChecked)
            return;
        for (QAbstractButton *other : fNodeTypeButtons->buttons())
            if (other != pButton)
                other->setChecked(false);
    });
    fNodeGrid = new TNodeGrid(overview);
    fNodeGrid->SetImageList(fImageListComponentPalette);
    fNodeGrid->SetNodeChangeProblems(fFormNodeChangeProblems);
    fNodeGrid->SetOnChosenType([this] { return ChosenNodeType(); });
    fNodeGrid->SetOnNodesChanged([this] { UpdatePanelTabs(); });
    layout->addWidget(fNodeGrid, 1);
    connect(fTabControlNodeClasses, &QTabBar::currentChanged, this,
            [this](int pTab) { ExceptionBoundary::Guarded([&] { BuildNodeTypePalette(pTab); }); });
    return overview;
}

void TFormMain::BuildListSheets()
{
    for (const tListSheet &sheet : cListSheets) {
        TFrameGlobalObjectEditor *frame = sheet.NewFrame();
        frame->setObjectName(QStringLiteral("Frame") + QString::fromLatin1(sheet.Caption).remove(QLatin1Char(' ')));
        const int tab = fPageControlNetworkView->addTab(frame, QString::fromLatin1(sheet.Caption));
        fPageControlNetworkView->setTabVisible(tab, false);
        fListFrames.append({sheet.Slot, frame});
    }
}

TFrameGlobalObjectEditor *TFormMain::ListEditorFrame(tSiteMemberSlot pSlot) const
{
    for (const auto &frame : fListFrames)
        if (frame.first == pSlot)
            return frame.second;
    return nullptr;
}

void TFormMain::BindListFrames(bool pBind)
{
    for (const auto &frame : fListFrames) {
        auto *list = fKovFile ? dynamic_cast<tBrelmGlobalArray *>(fKovFile->Member(frame.first)) : nullptr;
        if (list)
            list->SetEditorFrame(pBind ? frame.second : nullptr);
        fPageControlNetworkView->setTabVisible(fPageControlNetworkView->indexOf(frame.second), pBind && list);
    }
}

void TFormMain::BuildNodeTypePalette(int pTab)
{
    for (QAbstractButton *button : fNodeTypeButtons->buttons()) {
        fNodeTypeButtons->removeButton(button);
        delete button;
    }
    fPaletteTypes.clear();
    const tNodalClassList *classes = fDefinitions->NodalInfo()->NodalClassList();
    if (pTab < 0 || pTab >= classes->NodalClassCount()) {
        fPanelNodeTypes->hide();
        return;
    }
    const tNodalClass *nodalClass = classes->GetNodalClass(pTab);
    for (int i = 0; i < nodalClass->NodeTypeCount(); ++i) {
        tNodalType *type = nodalClass->GetNodeType(i);
        if (type->ImageIndex() < 0)
            continue;
        auto *button = new TPaletteButton(fPanelNodeTypes);
        button->setText(type->TypeDescription());
        button->setIcon(fImageListComponentPalette->Image(type->ImageIndex()));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        fPanelNodeTypes->layout()->addWidget(button);
        fNodeTypeButtons->addButton(button, int(fPaletteTypes.size()));
        fPaletteTypes.append(type);
    }
    fPanelNodeTypes->show();
}

tNodalType *TFormMain::ChosenNodeType() const
{
    QAbstractButton *chosen = fNodeTypeButtons->checkedButton();
    return chosen ? fPaletteTypes.value(fNodeTypeButtons->id(chosen)) : nullptr;
}

void TFormMain::RefreshNodeGrid()
{
    if (fPageControlMain->currentIndex() == mpNetworkView && fPageControlNetworkView->currentIndex() == 0)
        fNodeGrid->InvalidateGrid();
}

QWidget *TFormMain::BuildNodeViewPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetPanelView"));
    auto *layout = new QVBoxLayout(page);
    fTabControlPanels = new QTabBar(page);
    fTabControlPanels->setObjectName(QStringLiteral("TabControlPanels"));
    fTabControlPanels->setExpanding(false);
    layout->addWidget(fTabControlPanels);
    BuildNodeButtons(layout);
    fPageControlPanelView = new QTabWidget(page);
    fPageControlPanelView->setObjectName(QStringLiteral("PageControlPanelView"));
    layout->addWidget(fPageControlPanelView, 1);

    // Global properties: the node's name, address, segment, image and settings.
    auto *global = new QWidget;
    global->setObjectName(QStringLiteral("TabSheetGlobalProperties"));
    // One column, so that the sheet fits the window's width and scrolls only downwards: the
    // node's own fields and its settings in one form (one column of captions) beside its
    // picture, then the copy buttons.
    auto *globalLayout = new QGridLayout(global);
    auto *form = new QFormLayout;
    fEditPanelName = AddLineEdit(form, QStringLiteral("Name"), QStringLiteral("EditPanelName"));
    fSpinEditAddress = new TKovSpinEdit(global);
    fSpinEditAddress->setObjectName(QStringLiteral("SpinEditAddress"));
    // A node's address is checked against the other nodes' (and moves its tab) once it is
    // typed whole: "12" must not stop at node 1.
    fSpinEditAddress->SetChangeWhenFinished(true);
    form->addRow(QStringLiteral("Address"), fSpinEditAddress);
    fLabelSegment = new QLabel(QStringLiteral("Segment"), global);
    fSpinEditSegment = new TKovSpinEdit(global);
    fSpinEditSegment->setObjectName(QStringLiteral("SpinEditSegment"));
    form->addRow(fLabelSegment, fSpinEditSegment);
    QFormLayout *settings = form;
    for (const tSettingsControl &control : cSettingsControls) {
        QWidget *widget = control.New(global, QString::fromLatin1(control.Caption));
        widget->setObjectName(QString::fromLatin1(control.Name));
        if (qobject_cast<QCheckBox *>(widget))
            settings->addRow(widget);
        else
            settings->addRow(QString::fromLatin1(control.Caption), widget);
        fSettingsEditors[control.Editor] = widget;
    }
    BuildMaintenanceDateEditors(settings);
    globalLayout->addLayout(form, 0, 0);
    fImagePanel = new TKovImage(global);
    fImagePanel->setObjectName(QStringLiteral("ImagePanel"));
    globalLayout->addWidget(fImagePanel, 0, 1, Qt::AlignTop | Qt::AlignRight);
    globalLayout->addWidget(BuildCopyButtons(global), 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    globalLayout->setRowStretch(2, 1);
    auto *globalScroll = new QScrollArea;
    globalScroll->setWidgetResizable(true);
    globalScroll->setWidget(global);
    fPageControlPanelView->addTab(WithGeneralErrors(globalScroll), QStringLiteral("Global Properties"));
    fPageControlPanelView->addTab(BuildBasicConfigurationSheet(), QStringLiteral("Basic Configuration"));

    auto *notes = new QWidget;
    auto *notesLayout = new QVBoxLayout(notes);
    fMemoPanelNotes = new QPlainTextEdit(notes);
    fMemoPanelNotes->setObjectName(QStringLiteral("MemoPanelNotes"));
    notesLayout->addWidget(fMemoPanelNotes);
    fPageControlPanelView->addTab(notes, QStringLiteral("Panel Notes"));

    // The loops: the device grid frame is set into its place here; the device errors show
    // below it.
    auto *loops = new QWidget;
    loops->setObjectName(QStringLiteral("TabSheetLoops"));
    auto *loopsLayout = new QVBoxLayout(loops);
    fTabControlLoops = new QTabBar(loops);
    fTabControlLoops->setObjectName(QStringLiteral("TabControlLoops"));
    loopsLayout->addWidget(fTabControlLoops);
    loopsLayout->addWidget(BuildDeviceModeButtons(loops));
    fDeviceGridPlace = new QWidget(loops);
    fDeviceGridPlace->setObjectName(QStringLiteral("DeviceGridPlace"));
    auto *placeLayout = new QVBoxLayout(fDeviceGridPlace);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    fFrameLoopDevices = new TFrameLoopDevices(fDeviceGridPlace);
    fFrameLoopDevices->setObjectName(QStringLiteral("FrameLoopDevices"));
    placeLayout->addWidget(fFrameLoopDevices);
    loopsLayout->addWidget(fDeviceGridPlace, 1);
    fFrameDeviceErrors = new TFrameErrorList(loops);
    loopsLayout->addWidget(fFrameDeviceErrors);
    fPageControlPanelView->addTab(loops, QStringLiteral("Loops"));
    fPageControlPanelView->addTab(BuildPanelLoopsSheet(), QStringLiteral("Panel Loops"));
    fPageControlPanelView->addTab(BuildNetworkFiltersSheet(), QStringLiteral("Network Filters"));

    fFrameGlobalDevices = new TFrameGlobalDevices;
    fFrameGlobalDevices->SetDeviceImageList(fImageListComponentPalette);
    fPageControlPanelView->addTab(fFrameGlobalDevices, QStringLiteral("Device Summary"));

    auto *logs = new QWidget;
    logs->setObjectName(QStringLiteral("TabSheetPanelLogs"));
    auto *logsLayout = new QVBoxLayout(logs);
    fFrameLogFiles = new TFrameLogFiles(logs);
    logsLayout->addWidget(fFrameLogFiles);
    fPageControlPanelView->addTab(logs, QStringLiteral("Event Logs"));
    return page;
}

QWidget *TFormMain::BuildConfigurationPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetConfiguration"));
    auto *layout = new QVBoxLayout(page);
    fRadioGroupEditMode = new TRadioGroup(page);
    fRadioGroupEditMode->setObjectName(QStringLiteral("RadioGroupEditMode"));
    fRadioGroupEditMode->setTitle(QStringLiteral("Edit Mode"));
    fRadioGroupEditMode->SetItems({QStringLiteral("Simple"), QStringLiteral("Advanced"), QStringLiteral("Custom")});
    fRadioGroupEditMode->SetOnClick(
        [this](TObject *) { ExceptionBoundary::Guarded([this] { RadioGroupEditModeClick(); }); });
    layout->addWidget(fRadioGroupEditMode);
    for (const tExpertBox &box : cExpertBoxes) {
        auto *check = new QCheckBox(QString::fromLatin1(box.Caption), page);
        const quint16 bit = box.Bit;
        connect(check, &QCheckBox::clicked, this, [this, bit](bool pChecked) {
            ExceptionBoundary::Guarded([&] { ExpertCheckBoxClick(bit, pChecked); });
        });
        fExpertCheckBoxes.append({bit, check});
        layout->addWidget(check);
    }
    fCheckBoxSecurityInfo = new QCheckBox(QStringLiteral("Reports Include Security Information"), page);
    fCheckBoxSecurityInfo->setObjectName(QStringLiteral("CheckBoxSecurityInfo"));
    layout->addWidget(fCheckBoxSecurityInfo);
    layout->addStretch();
    return page;
}

void TFormMain::BuildMenusAndTools()
{
    QToolBar *tools = addToolBar(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("ToolBar"));
    fActionUndo = tools->addAction(QStringLiteral("Undo"), this, [this] { ExceptionBoundary::Guarded([this] { UndoClick(); }); });
    fActionRedo = tools->addAction(QStringLiteral("Redo"), this, [this] { ExceptionBoundary::Guarded([this] { RedoClick(); }); });
    fActionUndo->setEnabled(false);
    fActionRedo->setEnabled(false);
    fActionUndo->setObjectName(QStringLiteral("SpeedButtonUndo"));
    fActionRedo->setObjectName(QStringLiteral("SpeedButtonRedo"));
    BuildDocumentTools(tools);

    QMenu *toolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    fActionAdvancedTransfer = toolsMenu->addAction(
        QStringLiteral("&Advanced Transfer"), QKeySequence(Qt::Key_F8), this,
        [this] { ExceptionBoundary::Guarded([this] { AdvancedTransfer1Click(); }); });
    toolsMenu->addSeparator();
    fActionExport = toolsMenu->addAction(QStringLiteral("&Export..."), this,
                                         [this] { ExceptionBoundary::Guarded([this] { Export1Click(); }); });
    fActionImport = toolsMenu->addAction(QStringLiteral("Import..."), this,
                                         [this] { ExceptionBoundary::Guarded([this] { Import1Click(); }); });
    fActionGetFile = toolsMenu->addAction(QStringLiteral("Get File From Panel"), this,
                                          [this] { ExceptionBoundary::Guarded([this] { GetFileFromPanel(); }); });
    fActionSendFile = toolsMenu->addAction(QStringLiteral("Send File to Panel"), this,
                                           [this] { ExceptionBoundary::Guarded([this] { SendFileToPanel(); }); });
    toolsMenu->addSeparator();
    fActionChangeDefaultLogo = toolsMenu->addAction(
        QStringLiteral("Change Default Logo"), this,
        [this] { ExceptionBoundary::Guarded([this] { ChangeDefaultLogo1Click(); }); });
    toolsMenu->addSeparator();
    // Not listed in the menu; only their short cuts reach them (the window holds them, as
    // a hidden menu item's short cut does not work).
    fActionShowConfigPage = new QAction(QStringLiteral("Show Config Page"), this);
    fActionShowConfigPage->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F5));
    connect(fActionShowConfigPage, &QAction::triggered, this,
            [this] { ExceptionBoundary::Guarded([this] { ShowConfigPage1Click(); }); });
    fActionBuildSDCard = new QAction(QStringLiteral("Build SD Card files"), this);
    fActionBuildSDCard->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    connect(fActionBuildSDCard, &QAction::triggered, this,
            [this] { ExceptionBoundary::Guarded([this] { BuildSDCardfiles1Click(); }); });
    addActions({fActionShowConfigPage, fActionBuildSDCard});
    ShowExpertMenuItems();
}

// ---------------------------------------------------------------------------------
// First showing

void TFormMain::showEvent(QShowEvent *pEvent)
{
    QMainWindow::showEvent(pEvent);
    if (!fShown) {
        fShown = true;
        // The frame is known now: the window that covers a small screen whole lies within it.
        ScreenFit::Fit(this);
        ExceptionBoundary::Guarded([this] { FormShow(); });
    }
}

void TFormMain::AbortStart(const QString &pMessage)
{
    fAborted = true;
    QMessageBox box(QMessageBox::Critical, windowTitle(), pMessage, QMessageBox::Abort, this);
    ModalExec::Exec(&box);
    // The window closes once the event loop runs again, which ends the program.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFormMain::ReportMissingDefinitions()
{
    // A document of an older version is used with the defaults in place of what it lacks;
    // the engineer is told which, so that a value the site depends on can be checked.
    const QStringList &missing = fDefinitions->MissingKeys();
    if (missing.isEmpty())
        return;
    constexpr qsizetype cShown = 20;
    QStringList shown = missing.mid(0, cShown);
    if (missing.size() > cShown)
        shown.append(QStringLiteral("... and %1 more").arg(missing.size() - cShown));
    QMessageBox box(QMessageBox::Information, windowTitle(),
                    fDefinitionFile + QStringLiteral(" lacks these settings; their defaults are used:\n") +
                        shown.join(QLatin1Char('\n')),
                    QMessageBox::Ok, this);
    ModalExec::Exec(&box);
}

void TFormMain::FormShow()
{
    // Without its definitions the program cannot describe a panel: say so and end. Nothing
    // else is set up, so nothing is saved over the file on the way out.
    if (!fDefinitionsLoaded) {
        AbortStart(QFileInfo(fDefinitionFile).isFile()
                       ? fDefinitionFile + QStringLiteral(" could not be read. Program aborted.")
                       : fDefinitionFile + QStringLiteral(" not found. Program aborted."));
        return;
    }
    ReportMissingDefinitions();

    fPageControlMain->setTabVisible(mpDebug, false);
    fPageControlMain->setTabVisible(mpErrors, false);
    fPageControlMain->setTabVisible(mpConfiguration, fRegistry.ReadBoolean(cShowConfigTab, false));
    // Ticked until the user unticks it (the access codes print masked when the definitions
    // say so).
    fCheckBoxSecurityInfo->setChecked(fRegistry.ReadBoolean(cSecurityInfoInReports, true));
    ShowExpertModes();
    // The small windows are the main window's children, so they are translated with it.
    fDefinitions->KovTranslation()->TranslateWinComponent(this);
    fDefinitions->SetImageListComponentPalette(fImageListComponentPalette);
    fNodeGrid->SetSite(fKovFile.get());
    {
        QSignalBlocker block(fTabControlNodeClasses);
        const tNodalClassList *classes = fDefinitions->NodalInfo()->NodalClassList();
        for (int i = 0; i < classes->NodalClassCount(); ++i)
            fTabControlNodeClasses->addTab(classes->GetNodalClass(i)->ClassDescription());
        TabBars::TabsChanged(fTabControlNodeClasses);
    }
    BuildNodeTypePalette(fTabControlNodeClasses->currentIndex());
    fRegistry.RestoreMainWindowParms(this);

    tBrelmFile *site = fKovFile.get();
    site->SetEditor(this, [this](bool &) { fRegistry.StoreMainWindowParms(this); });
    site->SetSaveDialog(fSaveDialog.get());
    site->SetAboutForm(fAboutBox);
    site->SetMainMenu(menuBar());
    UsePrinter();
    // The Tools menu follows the document's File and Edit menus.
    if (QMenu *help = site->HelpMenu())
        for (QAction *action : menuBar()->actions())
            if (action->text() == QStringLiteral("Tools"))
                menuBar()->insertAction(help->menuAction(), action);
    site->SetOnUndoClick([this](TObject *) { UndoClick(); });
    site->SetOnRedoClick([this](TObject *) { RedoClick(); });
    site->SetOnLoadLine([this](int pLine, int pCount) { fFormLoadFile->OnLoadLine(pLine, pCount); });
    site->SetCETreeErrorFrame(fFrameCETreeErrors);
    site->SetOnErrorDblClick([this](TFrameErrorList *pSender, tError *pError) { ErrorListDblClick(pSender, pError); });
    site->SetShowOGTab([this](TObject *) {
        fPageControlMain->setCurrentIndex(mpNetworkView);
        if (TFrameGlobalObjectEditor *outputs = ListEditorFrame(sm_OutputGroups))
            fPageControlNetworkView->setCurrentWidget(outputs);
    });
    site->SetIsDirty(false);
    site->SetOnLoad([this](TObject *, bool &, const QString &) { AfterFileLoad(); });
    // New clears the tree after this handler: the pages follow once it is done.
    site->SetOnNew([this](TObject *) {
        const bool loading = fKovFile->LoadingFromFile();
        QMetaObject::invokeMethod(
            this, [this, loading] { ExceptionBoundary::Guarded([&] { AfterFileNew(loading); }); },
            Qt::QueuedConnection);
    });

    if (!fStart.SiteFile.isEmpty())
        site->Load(fStart.SiteFile);
    else
        site->New();
    SetEditors();
    fUndoRedo->Clear();
    site->SetDeviceErrorFrame(fFrameDeviceErrors);
    ErrorObjectList().SetObjectTabList(fTabControlImportedFiles);
    ErrorObjectList().SetSourceStrings(fMemoImportedFile);
    fFrameErrors->SetErrorList(nullptr);
    fFrameCETreeErrors->hide();
    UpdatePanelTabs();
    PageControlPanelViewChange();
    site->RebuildEditors();
}

void TFormMain::ReadOptions()
{
    SetExpertModes(0);
    quint16 modes = 0;
    for (const tStoredOption &option : cStoredOptions)
        if (fRegistry.ReadBoolean(QString::fromLatin1(option.Name), option.Default))
            modes |= option.Bit;
    SetExpertModes(modes);
}

void TFormMain::WriteOptions()
{
    fRegistry.WriteBoolean(cSecurityInfoInReports, fCheckBoxSecurityInfo->isChecked());
    fRegistry.WriteBoolean(cShowConfigTab, fPageControlMain->isTabVisible(mpConfiguration));
    for (const tStoredOption &option : cStoredOptions)
        fRegistry.WriteBoolean(QString::fromLatin1(option.Name), ExpertModeSet(option.Bit));
}

void TFormMain::SetEditors()
{
    tBrelmFile *site = fKovFile.get();
    site->Client()->Name()->SetEditor(fClientName);
    site->Client()->Address()->SetEditor(fClientAddress);
    site->Client()->PostCode()->SetEditor(fClientPostCode);
    site->Client()->TelNo()->SetEditor(fClientTelNo);
    site->Installer()->Name()->SetEditor(fInstallerName);
    site->Installer()->Address()->SetEditor(fInstallerAddress);
    site->Installer()->PostCode()->SetEditor(fInstallerPostCode);
    site->Installer()->TelNo()->SetEditor(fInstallerTelNo);
    site->GlobalDefaults()->DefaultAutoAdjustDST()->SetEditor(fCheckBoxDaylightSaving);
    site->SiteNotes()->SetEditor(fMemoSiteNotes);

    tBrelmNodeList *nodes = site->NodeList();
    if (const int length = fDefinitions->MaxMaintenanceStringLen(); length > 0)
        static_cast<QLineEdit *>(fSettingsEditors[ne_MaintenanceStringEditor])->setMaxLength(length);
    if (const int length = fDefinitions->MaxNodeNameLen(); length > 0)
        fEditPanelName->setMaxLength(length);
    fFrameGlobalDevices->SetMaxDevNameLen(fDefinitions->MaxDeviceDescriptionLen());
    nodes->SetNodeNameEditor(fEditPanelName);
    nodes->SetAddressEditor(fSpinEditAddress);
    nodes->SetSegmentEditor(fSpinEditSegment);
    nodes->SetSegmentEditorLabel(fLabelSegment);
    nodes->SetPanelImageEditor(fImagePanel);
    nodes->SetEditor(ne_PanelNotesEditor, fMemoPanelNotes);
    nodes->SetEditor(ne_LoopListEditor, fTabControlLoops);
    for (const tSettingsControl &control : cSettingsControls)
        nodes->SetEditor(control.Editor, fSettingsEditors[control.Editor]);
    SetNodeSheetEditors();
    nodes->SetLogFileFrame(fFrameLogFiles);
    BindCauseAndEffects(true);
    nodes->SetOnNodeNameChange([this](TObject *) { UpdatePanelTabCaptions(); });
    // The address spin edit is still in its change handler, and sorting hands the node
    // pages' controls from node to node: the nodes are put in order once it is done.
    nodes->SetOnNodeAddressChange([this](TObject *pNode) {
        fAddressSteps.Began(fUndoRedo.get(), pNode);
        QMetaObject::invokeMethod(
            this,
            [this, node = TWeakRef<tBrelmNode>(dynamic_cast<tBrelmNode *>(pNode))] {
                ExceptionBoundary::Guarded([this, &node] { PutNodeInPlace(node.Get()); });
            },
            Qt::QueuedConnection);
    });
    BindListFrames(true);
    ShowLogo();
}

// ---------------------------------------------------------------------------------
// Undo, documents, errors

void TFormMain::SetUndoEnabled(bool pEnabled)
{
    fActionUndo->setEnabled(pEnabled);
    if (fKovFile)
        fKovFile->SetUndoEnabled(pEnabled);
}

void TFormMain::SetRedoEnabled(bool pEnabled)
{
    fActionRedo->setEnabled(pEnabled);
    if (fKovFile)
        fKovFile->SetRedoEnabled(pEnabled);
}

void TFormMain::UndoClick()
{
    fUndoRedo->Undo();
    AfterReplay();
}

void TFormMain::RedoClick()
{
    fUndoRedo->Redo();
    AfterReplay();
}

void TFormMain::AfterReplay()
{
    // A transfer's entries about what the step took away lead nowhere: they go with it
    // (the site's own list follows the step by itself).
    if (tErrorList *errors = GetErrors(); ForgetEntriesOfObjectsGone(errors))
        for (TFrameErrorList *frame : {fFrameErrors, fFrameCETreeErrors, fFrameDeviceErrors, fFrameGeneralErrors})
            if (frame->ErrorList() == errors)
                frame->SetErrorList(errors);
    RefreshEditorsGuarded();
    UpdatePanelTabs();
    // A step may bring back or take away devices and what they use: the summaries in view
    // show the node as it is now.
    ShowDeviceSummaries();
}

void TFormMain::AfterFileLoad()
{
    const bool withProblems = fKovFile->ErrorList()->Count() > 0;
    if (!AcceptLoadErrors()) {
        // The read is still finishing: the new document follows once it is done (the
        // progress window may run this while the read ends, so the pages follow it here).
        QMetaObject::invokeMethod(
            this,
            [this] {
                ExceptionBoundary::Guarded([this] {
                    if (fKovFile->New())
                        AfterFileNew(false);
                });
            },
            Qt::QueuedConnection);
        return;
    }
    // The user chose to go on with the file read with problems: it stays the document's
    // file, which Save writes again.
    if (withProblems && fKovFile->FileName().isEmpty() && !fKovFile->LoadingFromTemplate())
        fKovFile->SetFileName(fKovFile->FileInHand());
    fKovFile->PurgeABusSubLoops();
    // A read document opens on the node it was saved with, not on the tab that the document
    // before it had selected.
    const int saved = fKovFile->NodeList()->ActiveChild();
    UpdatePanelTabs();
    if (saved >= 0 && saved < fTabControlPanels->count())
        fTabControlPanels->setCurrentIndex(saved);
    fKovFile->ResizeDeviceGrid();
    fKovFile->RebuildEditors();
    ShowDeviceSummaries();
    ShowLogo();
    fFormLoadFile->OnLoadLine(100, 100);
}

tErrorList *TFormMain::GetErrors()
{
    if (!fErrors) {
        fErrors = std::make_unique<tErrorList>();
        fErrors->SetOnTranslate([](const QString &pText) { return PgmCfgTranslate(pText); });
    }
    return fErrors.get();
}

void TFormMain::OnClearErrorLists()
{
    GetErrors()->Clear();
    // The last import's entries are gone: so is the object they named.
    fImportErrorObject.reset();
    fFrameErrors->SetErrorList(nullptr);
    fFrameCETreeErrors->SetErrorList(nullptr);
    fFrameDeviceErrors->SetErrorList(nullptr);
    fFrameGeneralErrors->SetErrorList(nullptr);
    // The Errors page shows an import's entries only. Hidden while in front, it gives back
    // the page the person was on before it.
    if (fPageControlMain->currentIndex() == mpErrors && fPageControlMain->isTabVisible(fPageBeforeErrors))
        fPageControlMain->setCurrentIndex(fPageBeforeErrors);
    fPageControlMain->setTabVisible(mpErrors, false);
}

// ---------------------------------------------------------------------------------
// Expert options

QCheckBox *TFormMain::ExpertCheckBox(quint16 pBit) const
{
    for (const auto &box : fExpertCheckBoxes)
        if (box.first == pBit)
            return box.second;
    return nullptr;
}

void TFormMain::ShowExpertModes()
{
    const quint16 modes = ExpertModes();
    const int item = modes == emSimple ? 0 : modes == emAdvanced ? 1 : 2;
    fRadioGroupEditMode->SetItemIndex(item);
    ShowExpertCheckBoxes(item == 2);
    ShowExpertMenuItems();
}

void TFormMain::ShowExpertCheckBoxes(bool pEnabled)
{
    for (const tExpertBox &box : cExpertBoxes) {
        if (box.Bit == em_Unlock_System_Devices)
            continue; // for this session only, whatever the mode
        QCheckBox *check = ExpertCheckBox(box.Bit);
        check->setChecked(ExpertModeSet(box.Bit));
        if (box.FollowsEditMode)
            check->setEnabled(pEnabled);
    }
}

void TFormMain::RadioGroupEditModeClick()
{
    switch (fRadioGroupEditMode->ItemIndex()) {
    case 0:
        SetExpertModes(emSimple);
        ShowExpertCheckBoxes(false);
        break;
    case 1:
        SetExpertModes(emAdvanced);
        ShowExpertCheckBoxes(false);
        break;
    case 2:
        ShowExpertCheckBoxes(true);
        break;
    default:
        break;
    }
    ShowExpertMenuItems();
}

void TFormMain::ExpertCheckBoxClick(quint16 pBit, bool pChecked)
{
    SetExpertModes(pChecked ? quint16(ExpertModes() | pBit) : quint16(ExpertModes() & ~pBit));
    ShowExpertMenuItems();
    if (pBit == em_View_Log_as_Table && fKovFile)
        fKovFile->RefreshLog();
}

void TFormMain::ShowExpertMenuItems()
{
    const bool importExport = ExpertModeSet(em_Show_Import_Export);
    fActionImport->setVisible(importExport);
    fActionExport->setVisible(importExport);
    const bool fileTransfer = ExpertModeSet(em_Allow_File_Transfer);
    fActionGetFile->setVisible(fileTransfer);
    fActionSendFile->setVisible(fileTransfer);
}

// ---------------------------------------------------------------------------------
// Record lines

void TFormMain::ImportLines(const QStringList &pLines, tErrorList *pErrors)
{
    tErrorList *errors = pErrors ? pErrors : GetErrors();
    // What a transfer reported before stays where it is.
    const int firstEntry = errors->Count();
    // Every problem of this import names the file it came from.
    auto errorObject = std::make_unique<tErrorObject>();
    errorObject->SetFileName(fOpenRecordsDialog.FileName());
    errorObject->SetErrorList(errors);
    tErrorObject *object = errorObject.get();
    fImportErrorObject = std::move(errorObject);

    // The site reports each line it reaches to the load-progress window.
    TWeakRef<tBrelmNode> logNode;
    // Whether a set was read; an import that ends early may have read one.
    bool read = true;
    KovWithFinish(
        [&] {
            read = fKovFile->ImportRecordSets(pLines, errors, object,
                                              [&](tBrelmNode *pNode) { logNode = TWeakRef<tBrelmNode>(pNode); });
            UpdatePanelTabs();
            // A log the panel kept is shown where its node's logs are.
            if (tBrelmNode *node = logNode.Get())
                ShowNodeLog(node);
        },
        [&] {
            OrderImportEntries(pLines, errors, firstEntry);
            fFormLoadFile->OnLoadLine(100, 100);
            if (errors->Count() == 0)
                fImportErrorObject.reset();
            // The rows named devices that the import may have replaced.
            ShowDeviceSummaries();
            ShowLogo();
            // An import cannot be undone; one that read nothing changed nothing, and the steps
            // before it can still be undone.
            if (read)
                fUndoRedo->Clear();
        });
}

void TFormMain::Import1Click()
{
    if (!fOpenRecordsDialog.Execute() || !QFileInfo(fOpenRecordsDialog.FileName()).isFile())
        return;
    OnClearErrorLists();
    QStringList lines;
    if (!TextFile::ReadLines(fOpenRecordsDialog.FileName(), lines))
        throw EKovError(fKovFile->Translate(QStringLiteral("Cannot read file")) + QLatin1Char(' ') +
                        fOpenRecordsDialog.FileName());
    GetErrors()->Clear();
    ImportLines(lines, GetErrors());
    ShowImportErrors();
}

// ---------------------------------------------------------------------------------
// Single files

void TFormMain::SendFileToPanel()
{
    TFormFileTransfer &dialog = FormFileTransfer();
    if (!dialog.Execute(PgmCfgTranslate(QStringLiteral("Send File To Panel"))))
        return;
    OnClearErrorLists();
    FormASCIITransfer().SendFile(dialog.PCFileName(), dialog.PanelFileName(), GetErrors());
}

void TFormMain::GetFileFromPanel()
{
    TFormFileTransfer &dialog = FormFileTransfer();
    if (!dialog.Execute(PgmCfgTranslate(QStringLiteral("Get File From Panel"))))
        return;
    OnClearErrorLists();
    TFormASCIITransfer &transfer = FormASCIITransfer();
    transfer.GetFile(dialog.PCFileName(), dialog.PanelFileName(), GetErrors());
    // Only a completed fetch replaces the PC file; a failed check leaves it as it was.
    const QStringList received = transfer.CompleteRcvStrings();
    if (transfer.ModalResult() != QDialog::Accepted || received.isEmpty())
        return;
    const auto file = NewRoot<tBrelmDiskFile>(QStringLiteral("File"), nullptr);
    file->SaveDataFileAs(dialog.PCFileName(), received, false);
}

void TFormMain::ExportLines(QStringList &pLines)
{
    pLines.clear();
    if (fPageControlMain->currentIndex() != mpNodeView || LogPageVisible() == -1)
        return;
    if (const tLogReport *report = fKovFile->CurrentLogReport())
        report->ExportFile(pLines);
}

void TFormMain::Export1Click()
{
    QStringList lines;
    ExportLines(lines);
    if (lines.isEmpty()) {
        // Nothing to write: the user is told why rather than left with a command that did
        // nothing.
        const bool logShown = fPageControlMain->currentIndex() == mpNodeView && LogPageVisible() != -1;
        QMessageBox box(QMessageBox::Information, windowTitle(),
                        PgmCfgTranslate(logShown ? QStringLiteral("The event log shown holds no lines: retrieve it "
                                                                  "from the panel or import a log file first.")
                                                 : QStringLiteral("Export writes the event log shown on the Event "
                                                                  "Logs sheet of Node View: show a log there first.")),
                        QMessageBox::Ok, this);
        ModalExec::Exec(&box);
        return;
    }
    if (!fSaveRecordsDialog.Execute())
        return;
    QString error;
    if (!TextFile::WriteLines(fSaveRecordsDialog.FileName(), lines, &error))
        throw EKovError(error);
}

// ---------------------------------------------------------------------------------
// Pages and node tabs

void TFormMain::SetVisibleNode(tBrelmNode *pNode)
{
    fVisibleNode = TWeakRef<tBrelmNode>(pNode);
    fKovFile->NodeList()->SetActiveNode(pNode);
    fActiveLoopLink.GiveBack();
    if (tLoopList *loops = pNode ? pNode->LoopList() : nullptr)
        fActiveLoopLink.Take(EventSlot(static_cast<tKovCompoundProperty *>(loops),
                                       &tKovCompoundProperty::OnActiveChildChange,
                                       &tKovCompoundProperty::SetOnActiveChildChange),
                             [this](tKovCompoundProperty *pSender, int pNewChild) {
                                 fActiveLoopLink.CallKept(pSender, pNewChild);
                                 ShowActiveLoop();
                             });
    ShowActiveLoop();
}

void TFormMain::ShowActiveLoop()
{
    const tBrelmNode *node = VisibleNode();
    const tLoop *loop = node ? node->ActiveLoop() : nullptr;
    tLoopDevices *devices = loop ? loop->LoopDevices() : nullptr;
    // Without devices the page is emptied again: those it showed may have gone with their
    // site, unseen by it.
    if (fFrameLoopDevices->LoopDevices() != devices || !devices)
        fFrameLoopDevices->SetLoopDevices(devices);
}

void TFormMain::UpdatePanelTabs()
{
    tBrelmNodeList *nodes = fKovFile->NodeList();
    QSignalBlocker block(fTabControlPanels);
    // The shown node stays shown wherever it went (a sort, an undone address); a node that
    // left leaves its tab's place.
    const int shown = VisibleNode() ? nodes->IndexOf(VisibleNode()) : -1;
    int kept = shown >= 0 ? shown : fTabControlPanels->currentIndex();
    if (fTabControlPanels->count() > nodes->NodeCount())
        while (fTabControlPanels->count() > 0)
            fTabControlPanels->removeTab(0);
    for (int i = 0; i < nodes->NodeCount(); ++i) {
        const tBrelmNode *node = nodes->GetNode(i);
        const QString caption = QStringLiteral("[%1]%2").arg(node->ID()).arg(node->Name()->Value());
        if (i < fTabControlPanels->count())
            fTabControlPanels->setTabText(i, caption);
        else
            fTabControlPanels->addTab(caption);
    }
    if (fTabControlPanels->count() > 0) {
        fTabControlPanels->show();
        if (kept < 0 || kept >= fTabControlPanels->count())
            kept = 0;
        fTabControlPanels->setCurrentIndex(kept);
        SetVisibleNode(nodes->GetNode(kept));
    } else {
        fTabControlPanels->hide();
        SetVisibleNode(nullptr);
    }
    // A tab bar on a page not shown does not tell its layout that its height changed: the
    // page would open with the tabs squeezed to nothing.
    fTabControlPanels->updateGeometry();
    RefreshNodeGrid();
    RefreshEditorsGuarded();
}

void TFormMain::PutNodeInPlace(tBrelmNode *pNode)
{
    // The sort joins the address's step unless something came between them.
    fAddressSteps.Change(fUndoRedo.get(), pNode, [this] { fKovFile->NodeList()->Sort(); });
    fAddressSteps.End();
    UpdatePanelTabs();
}

void TFormMain::UpdatePanelTabCaptions()
{
    tBrelmNodeList *nodes = fKovFile->NodeList();
    if (fTabControlPanels->count() != nodes->NodeCount())
        return;
    for (int i = 0; i < nodes->NodeCount(); ++i) {
        const tBrelmNode *node = nodes->GetNode(i);
        fTabControlPanels->setTabText(i, QStringLiteral("[%1]%2").arg(node->ID()).arg(node->Name()->Value()));
    }
}

void TFormMain::TabControlPanelsChange()
{
    const int tab = fTabControlPanels->currentIndex();
    tBrelmNodeList *nodes = fKovFile->NodeList();
    SetVisibleNode(tab >= 0 && tab < nodes->NodeCount() ? nodes->GetNode(tab) : nullptr);
    ShowDeviceSummaries();
}

void TFormMain::ShowDeviceSummaries()
{
    fFrameGlobalDevices->Clear();
    // Built only where they can be seen: a read or an import would build them for nothing,
    // and the pages' changes build them when they come into view.
    if (fPageControlMain->currentIndex() != mpNodeView || fPageControlPanelView->currentIndex() != npDeviceSummary)
        return;
    const int tab = fTabControlPanels->currentIndex();
    if (tab < 0)
        return;
    tBrelmNodeList *nodes = fKovFile->NodeList();
    if (tab >= nodes->NodeCount()) {
        // The tabs are out of step with the nodes: build them again and look once more.
        UpdatePanelTabs();
        if (fTabControlPanels->currentIndex() < 0 || fTabControlPanels->currentIndex() >= nodes->NodeCount())
            return;
    }
    const tBrelmNode *node = nodes->GetNode(fTabControlPanels->currentIndex());
    fFrameGlobalDevices->ShowSummaries(node, fKovFile->ZoneList());
}

void TFormMain::RefreshEditorsGuarded()
{
    if (fHandleEditorsByPageActive)
        return;
    QScopedValueRollback<bool> guard(fHandleEditorsByPageActive, true);
    fKovFile->RefreshEditors();
}

void TFormMain::PageControlMainChange()
{
    if (fPageControlMain->currentIndex() != mpErrors)
        fPageBeforeErrors = fPageControlMain->currentIndex();
    if (fPageControlMain->currentIndex() == mpNodeView) {
        if (fTabControlPanels->count() != fKovFile->NodeList()->NodeCount())
            UpdatePanelTabs();
        else if (fTabControlPanels->currentIndex() < 0)
            fEditPanelName->clear();
        if (fPageControlPanelView->currentIndex() == npDeviceSummary)
            ShowDeviceSummaries();
        fKovFile->ResetSelectedDevice();
    }
    if (fPageControlMain->currentIndex() == mpNetworkView)
        PageControlNetworkViewChange();
    UpdateNodeButtons();
    RefreshEditorsGuarded();
}

void TFormMain::PageControlNetworkViewChange()
{
    // Zones and input groups are edited on other pages too (the node's panel zones, the
    // device pages): their sheets follow at every change.
    for (const tSiteMemberSlot slot : {sm_ZoneList, sm_InputGroups})
        if (auto *list = dynamic_cast<tBrelmGlobalArray *>(fKovFile->Member(slot)))
            list->UpdateEditors();
    // The sheet shown fills again: node names and addresses may have changed meanwhile.
    for (const auto &frame : fListFrames)
        if (frame.second == fPageControlNetworkView->currentWidget())
            if (auto *list = dynamic_cast<tBrelmGlobalArray *>(fKovFile->Member(frame.first)))
                list->ShowEditors();
}

void TFormMain::PageControlPanelViewChange()
{
    UpdateNodeButtons();
    switch (fPageControlPanelView->currentIndex()) {
    case npLoops:
        fKovFile->ResetSelectedDevice();
        fKovFile->NodeList()->RefreshEditors();
        break;
    case npGlobalProperties:
        fKovFile->NodeList()->RefreshEditors();
        break;
    case npDeviceSummary:
        ShowDeviceSummaries();
        break;
    case npEventLogs:
        fKovFile->RefreshLog();
        break;
    default:
        break;
    }
}

int TFormMain::LogPageVisible() const
{
    if (fPageControlMain->currentIndex() != mpNodeView || fPageControlPanelView->currentIndex() != npEventLogs)
        return -1;
    return fFrameLogFiles->TabControlLogs()->currentIndex();
}

void TFormMain::LocateDevices(int pPanel, int pLoop)
{
    fPageControlMain->setCurrentIndex(mpNodeView);
    fPageControlPanelView->setCurrentIndex(npLoops);
    fKovFile->SetDeviceEditMode(demDeviceEntries);
    tBrelmNodeList *nodes = fKovFile->NodeList();
    const int index = nodes->IndexOfNodeWithID(pPanel);
    tBrelmNode *node = index >= 0 ? nodes->GetNode(index) : nullptr;
    SetVisibleNode(node);
    if (index >= 0 && index < fTabControlPanels->count()) {
        QSignalBlocker block(fTabControlPanels);
        fTabControlPanels->setCurrentIndex(index);
    }
    if (tLoop *loop = node ? node->LoopList()->GetLoopWithAddress(pLoop) : nullptr) {
        node->LoopList()->SetActiveLoop(loop);
        node->LoopList()->SetupTabs();
    }
    ShowActiveLoop();
}

void TFormMain::ShowNodeLog(tBrelmNode *pNode)
{
    const int tab = fKovFile->NodeList()->IndexOf(pNode);
    if (tab >= 0 && tab < fTabControlPanels->count())
        fTabControlPanels->setCurrentIndex(tab);
    fPageControlMain->setCurrentIndex(mpNodeView);
    fPageControlPanelView->setCurrentIndex(npEventLogs);
}

void TFormMain::ShowLogo()
{
    QImage picture;
    fKovFile->Logo()->ShowLogo(picture);
    fImageLogo->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

void TFormMain::ImageLogoClick()
{
    const QFileInfo current(fKovFile->Logo()->Value());
    fOpenPictureDialogLogo.SetInitialDir(current.absolutePath());
    fOpenPictureDialogLogo.SetFileName(current.fileName());
    if (!fOpenPictureDialogLogo.Execute())
        return;
    // The logo stays loaded and shown also when it is too large for a panel.
    KovWithFinish([&] { fKovFile->LoadLogo(fOpenPictureDialogLogo.FileName()); }, [&] { ShowLogo(); });
}

bool TFormMain::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == fImageLogo && pEvent->type() == QEvent::MouseButtonRelease) {
        ExceptionBoundary::Guarded([this] { ImageLogoClick(); });
        return true;
    }
    return QMainWindow::eventFilter(pWatched, pEvent);
}
