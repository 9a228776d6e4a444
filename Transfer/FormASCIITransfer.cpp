/*
 * Runs the exchange of text records with a panel from a dialog, in a simple or an expert layout.
 * StartHandshake sends a log-in record and hands the panel's answer to a stored action;
 * StartListTransfer sends a list of records or requests. Both install record and failure handlers,
 * mark the run as begun, open the transport, send the first line and start two timers. The poll
 * timer feeds received records to the handler, which moves on, resends or ends the run, while the
 * tick timer counts fTimeOut down and resends when it expires. fRunning gates the handlers and
 * timers, and the fatal endings go through Abandon and leave by exception, which Guard or RunTick
 * receives.
 */
#include "Transfer/FormASCIITransfer.h"

#include "Lib/Controls/DialogParts.h"
#include "Lib/Controls/ProcessForm.h"
#include "Lib/Controls/ScreenFit.h"
#include "Comms/DecimalText.h"
#include "Transfer/FormLogIn.h"
#include "Transfer/ProgramVersion.h"
#include "Comms/USBPanel.h"
#include "Comms/WinCodes.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/FileDialog.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Property/ExpertModes.h"
#include "Lib/Property/TextFile.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ModalExec.h"
#include "Platform/RadioGroup.h"
#include "Site/RecordSetBound.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>

// The texts of one failure handler of the transport.
struct TFormASCIITransfer::tFailTexts {
    const char *AccessDenied; // code 5 after the retries
    const char *BadCommand;   // code 22 after the retries
    const char *Other;        // any other code
    bool Receiving;           // reads: 0, 996 and an outstanding read (258) are no failures
};

namespace {

// The characters of a record line of the usual length, which the retrieve's log shows whole.
constexpr int cLogLineLength = 40;

// The reason that follows a failure text.
QString ReasonOfCode(quint32 pCode)
{
    switch (pCode) {
    case WinCode::AccessDenied: return PgmCfgTranslate(QStringLiteral("USB Access Denied"));
    case WinCode::InvalidHandle: return PgmCfgTranslate(QStringLiteral("Invalid Handle"));
    case WinCode::BadCommand: return PgmCfgTranslate(QStringLiteral("Bad Command"));
    case WinCode::GeneralFailure: return PgmCfgTranslate(QStringLiteral("General Failure"));
    case WinCode::InvalidParameter: return PgmCfgTranslate(QStringLiteral("ReadFile Invalid Parameter"));
    case WinCode::WaitTimeout: return PgmCfgTranslate(QStringLiteral("USB Timeout"));
    case WinCode::IoIncomplete: return PgmCfgTranslate(QStringLiteral("USB IO Incomplete"));
    // A code without a text of its own is shown as its number, so an unusual failure can still be
    // told from the others.
    default: return QString::number(pCode);
    }
}

// The English text is translated here, whereas NamedLabel takes its text as it stands and leaves
// translating to the caller.
QPushButton *CommandButton(QWidget *pParent, const char *pName, const QString &pText)
{
    auto *button = new QPushButton(PgmCfgTranslate(pText), pParent);
    button->setObjectName(QLatin1String(pName));
    // Push buttons in a QDialog are auto-default unless told otherwise, and the Enter key in an
    // edit field would then press one of them and could start a transfer.
    button->setAutoDefault(false);
    return button;
}

QLabel *NamedLabel(QWidget *pParent, const char *pName, const QString &pText)
{
    auto *label = new QLabel(pText, pParent);
    label->setObjectName(QLatin1String(pName));
    return label;
}

// The layouts around a widget measure it afresh: they would learn of its new size only when
// the window is next laid out.
void Remeasure(QWidget *pWidget)
{
    // The walk starts at the parent and goes up to the window. Each level caches its own size
    // hint, so stopping at the nearest layout would leave the outer ones with the old measure.
    for (QWidget *holder = pWidget->parentWidget(); holder; holder = holder->parentWidget()) {
        holder->updateGeometry();
        if (QLayout *layout = holder->layout())
            layout->invalidate();
    }
}

// The entries of a check list are file names, read whole: the list is at least as wide as the
// widest, so that the window, made once for the run, widens when a later transfer's names are
// longer. It is no wider than leaves the window, with what stands beside the list, within its
// screen: a name longer than that is read by scrolling the list sideways.
void FitListWidth(QListWidget *pList)
{
    Remeasure(pList);
    const QWidget *window = pList->window();
    // What everything but the list needs is the window's minimum width less the list's present
    // minimum. With a window hint of 700, a list minimum of 200 and a screen room of 1200, beside
    // is 500 and the list may grow to 700; names that need 300 give it 300. The Remeasure call
    // above keeps a stale hint out of this sum.
    const int beside = window->minimumSizeHint().width() - pList->minimumWidth();
    const int width = std::min(pList->sizeHintForColumn(0) + 2 * pList->frameWidth() +
                                   pList->verticalScrollBar()->sizeHint().width(),
                               ScreenFit::Room(window).width() - beside);
    // On a narrow screen the room left can be small or even negative, so the list's own minimum
    // hint is the floor.
    pList->setMinimumWidth(std::max(width, pList->minimumSizeHint().width()));
    Remeasure(pList);
}

QListWidget *CheckList(QWidget *pParent, const char *pName)
{
    auto *list = new QListWidget(pParent);
    list->setObjectName(QLatin1String(pName));
    // The width follows the rows by itself, so code that fills a list need not call FitListWidth.
    // The list is also the context object, which ends both connections when it is destroyed.
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, [list] { FitListWidth(list); });
    QObject::connect(list->model(), &QAbstractItemModel::rowsRemoved, list, [list] { FitListWidth(list); });
    return list;
}

void CheckAll(QListWidget *pList, bool pChecked)
{
    for (int i = 0; i < pList->count(); ++i)
        pList->item(i)->setCheckState(pChecked ? Qt::Checked : Qt::Unchecked);
}

// A check list of a tab with "Select All" and "Clear All" under it; the buttons are named
// after the list's purpose ("Send", "Retrieve").
QWidget *CheckListWithButtons(QWidget *pTab, QListWidget *pList, const QString &pPurpose)
{
    auto *box = new QWidget(pTab);
    auto *selectAll = new QPushButton(PgmCfgTranslate(QStringLiteral("Select All")), box);
    auto *clearAll = new QPushButton(PgmCfgTranslate(QStringLiteral("Clear All")), box);
    selectAll->setObjectName(QStringLiteral("ButtonSelectAll") + pPurpose);
    clearAll->setObjectName(QStringLiteral("ButtonClearAll") + pPurpose);
    QObject::connect(selectAll, &QPushButton::clicked, pList, [pList] { CheckAll(pList, true); });
    QObject::connect(clearAll, &QPushButton::clicked, pList, [pList] { CheckAll(pList, false); });
    auto *layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pList, 0, 0, 1, 2);
    layout->addWidget(selectAll, 1, 0);
    layout->addWidget(clearAll, 1, 1);
    return box;
}

TKovSpinEdit *TimeOutEdit(QWidget *pParent, const char *pName)
{
    auto *edit = new TKovSpinEdit(pParent);
    edit->setObjectName(QLatin1String(pName));
    edit->SetMinValue(tSkelt4PgmCfg::cMinTransferTimeout);
    edit->SetMaxValue(tSkelt4PgmCfg::cMaxTransferTimeout);
    edit->SetValue(tSkelt4PgmCfg::cDefaultTransferTimeout);
    return edit;
}

// Runs a command of the window inside the exception boundary.
template <class F>
void Guard(F &&pWork)
{
    ExceptionBoundary::Guarded(std::forward<F>(pWork));
}

} // namespace

// The same window serves one transfer after another, so the fields still hold what the last one
// left. PrepareLogIn, StartHandshake and StartListTransfer therefore reset the counts, the log-in
// state and the received data before they go on.
TFormASCIITransfer &FormASCIITransfer()
{
    return ProcessForm<TFormASCIITransfer>();
}

// ---------------------------------------------------------------------------------
// The window

TFormASCIITransfer::TFormASCIITransfer(QWidget *pParent)
    : QDialog(pParent),
      fASCIIExtraInfo(std::make_unique<tASCIIExtraInfo>()),
      fOpenDialog(std::make_unique<TKovFileDialog>(false, this)),
      fSaveDialog(std::make_unique<TKovFileDialog>(true, this)),
      fSDCardDialog(std::make_unique<TKovFileDialog>(true, this))
{
    setObjectName(QStringLiteral("FormASCIITransfer"));
    setWindowTitle(Translate(QStringLiteral("ASCII Transfer")));
    // The widgets have to exist first: the timer handlers connected below and SetupVisualInterface
    // use them without testing for null.
    BuildWindow();
    for (TKovFileDialog *dialog : {fOpenDialog.get(), fSaveDialog.get()}) {
        dialog->SetFilter(QStringLiteral("Comma Separated Values, Text|*.csv;*.txt"));
        dialog->SetDefaultExt(QStringLiteral("txt"));
    }
    // The SD-card files go beside a copy of the site document, offered as a template.
    fSDCardDialog->SetFilter(QStringLiteral("Brelm Files (*.brelm) |*.brelm|Templates(*.brt)|*.brt"));
    fSDCardDialog->SetFilterIndex(2);
    fSDCardDialog->SetDefaultExt(QStringLiteral("brt"));

    fTimerCommon.setInterval(cPollInterval);
    for (QTimer *timer : {&fTimerGetWhoAMI, &fTimerTransfer, &fTimerRetrieve})
        timer->setInterval(cTickInterval);
    // The abort button appears disabled and this single shot enables it after a delay.
    // SetAbortButtonVisible starts the timer each time it shows the button.
    fTimerEnableAbort.setInterval(cEnableAbortInterval);
    fTimerEnableAbort.setSingleShot(true);
    // Unlike the tick timers, the poll is not wrapped in RunTick here: TimerCommonTimer does that
    // itself, after it has tested fRunning and fInPoll.
    connect(&fTimerCommon, &QTimer::timeout, this, [this] { TimerCommonTimer(); });
    connect(&fTimerGetWhoAMI, &QTimer::timeout, this, [this] { RunTick([this] { TimerGetWhoAMITimer(); }); });
    connect(&fTimerTransfer, &QTimer::timeout, this, [this] { RunTick([this] { TimerTransferTimer(); }); });
    connect(&fTimerRetrieve, &QTimer::timeout, this, [this] { RunTick([this] { TimerRetrieveTimer(); }); });
    connect(&fTimerEnableAbort, &QTimer::timeout, this, [this] { fButtonAbort->setEnabled(true); });
    SetupVisualInterface();
}

// The handlers are taken off before Stop, so that nothing the transport reports while it closes
// can reach a form whose destruction has begun.
TFormASCIITransfer::~TFormASCIITransfer()
{
    StopTimers();
    fASCIIExtraInfo->SetOnRcvRec(nullptr);
    fASCIIExtraInfo->SetOnSendFail(nullptr);
    fASCIIExtraInfo->SetOnRcvFail(nullptr);
    fASCIIExtraInfo->Stop();
}

void TFormASCIITransfer::BuildWindow()
{
    auto *devices = new QGroupBox(Translate(QStringLiteral("Devices Connected")), this);
    devices->setObjectName(QStringLiteral("GroupBoxDevices"));
    fRadioGroupDevices = new TRadioGroup(devices);
    fRadioGroupDevices->setObjectName(QStringLiteral("RadioGroupDevices"));
    fButtonCheckForDevices = CommandButton(devices, "ButtonCheckForDevices", QStringLiteral("Check For  Devices Connected"));
    fLabelNoDevices = NamedLabel(devices, "LabelNoDevices", Translate(QStringLiteral("No Devices Found")));
    fLabelNoDevices->hide();
    auto *devicesLayout = new QHBoxLayout(devices);
    devicesLayout->addWidget(fRadioGroupDevices, 1);
    auto *devicesSide = new QVBoxLayout;
    devicesSide->addWidget(fButtonCheckForDevices);
    devicesSide->addWidget(fLabelNoDevices);
    devicesSide->addStretch();
    devicesLayout->addLayout(devicesSide);
    // Commands that can throw are run through Guard, because an exception must not travel through
    // Qt's event loop.
    connect(fButtonCheckForDevices, &QPushButton::clicked, this, [this] { Guard([this] { CheckForDevices(); }); });

    // Both panels share one place in the layout with equal stretch. SetupVisualInterface,
    // SetupVisualSDCardPrep and ShowSimplePanel choose which of them is visible.
    fPanelSimple = BuildSimplePanel();
    fPanelExpert = BuildExpertPanel();
    fButtonDone = DialogParts::NewButton(this, "ButtonDone", Translate(QStringLiteral("Done (Exit)")),
                                         QStyle::SP_DialogCloseButton);
    connect(fButtonDone, &QPushButton::clicked, this, [this] { DoneExit(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(devices);
    layout->addWidget(fPanelSimple, 1);
    layout->addWidget(fPanelExpert, 1);
    layout->addLayout(DialogParts::ButtonRow({fButtonDone}));
}

// This panel is also what an expert sees during a run, since StartHandshake and StartListTransfer
// both end with ShowSimplePanel. That is why the progress labels, the gauge, the retry count and
// the abort button have no counterpart on the expert panel.
QWidget *TFormASCIITransfer::BuildSimplePanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelXFerSimpleMode"));
    fLabelProgress = NamedLabel(panel, "LabelProgress", QString());
    fLabelTicks = NamedLabel(panel, "LabelTicks", Translate(QStringLiteral("Ticks")));
    fLabelChars = NamedLabel(panel, "LabelChars", Translate(QStringLiteral("Chars")));
    fLabelRecords = NamedLabel(panel, "LabelRecords", Translate(QStringLiteral("Records")));
    fLabelTicks->hide();
    fLabelChars->hide();
    fGaugeWait = new QProgressBar(panel);
    fGaugeWait->setObjectName(QStringLiteral("GaugeWait"));
    fGaugeWait->setTextVisible(false);
    fLabelWaiting = NamedLabel(panel, "LabelWaiting", Translate(QStringLiteral("Waiting for Panel")));
    fGaugeWait->hide();
    fLabelWaiting->hide();
    fLabelRetryCaption = NamedLabel(panel, "LabelRetryCaption", Translate(QStringLiteral("Retry Count")));
    fLabelRetryCount = NamedLabel(panel, "LabelRetryCount", QStringLiteral("0"));
    // The simple layout's start button has no action of its own: every start comes from an
    // entry operation.
    fButtonStartTransfer = CommandButton(panel, "ButtonStartTransfer", QStringLiteral("Start Transfer"));
    fButtonAbort = CommandButton(panel, "ButtonAbort", QStringLiteral("Abort Transfer"));
    fButtonAbort->hide();
    connect(fButtonAbort, &QPushButton::clicked, this, [this] { Guard([this] { AbortTransfer(); }); });

    auto *layout = new QGridLayout(panel);
    layout->addWidget(fLabelProgress, 0, 0, 1, 2);
    layout->addWidget(fLabelTicks, 1, 0);
    layout->addWidget(fLabelChars, 1, 1);
    layout->addWidget(fLabelRecords, 2, 0, 1, 2);
    layout->addWidget(fLabelWaiting, 3, 0);
    layout->addWidget(fGaugeWait, 3, 1);
    layout->addWidget(fLabelRetryCaption, 4, 0);
    layout->addWidget(fLabelRetryCount, 4, 1);
    layout->addWidget(fButtonStartTransfer, 5, 0);
    layout->addWidget(fButtonAbort, 5, 1);
    layout->setRowStretch(6, 1);
    return panel;
}

QWidget *TFormASCIITransfer::BuildExpertPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelXferExpertMode"));
    fPages = new QTabWidget(panel);
    fPages->setObjectName(QStringLiteral("PageControl"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(fPages);

    // "Edit": the set files of the send list.
    fTabEdit = new QWidget(fPages);
    auto *loadASCII = CommandButton(fTabEdit, "ButtonLoadASCII", QStringLiteral("Load ASCII"));
    auto *saveASCII = CommandButton(fTabEdit, "ButtonSaveASCII", QStringLiteral("Save ASCII"));
    auto *clearList = CommandButton(fTabEdit, "ButtonClearList", QStringLiteral("Clear List"));
    fMemoData = new QPlainTextEdit(fTabEdit);
    fMemoData->setObjectName(QStringLiteral("MemoData"));
    fRadioGroupASCIIFiles = new TRadioGroup(fTabEdit);
    fRadioGroupASCIIFiles->setObjectName(QStringLiteral("RadioGroupASCIIFiles"));
    fRadioGroupASCIIFiles->setTitle(Translate(QStringLiteral("ASCII Files")));
    // The index of the clicked radio button is used directly as an index into fASCIISend, so the
    // captions must stay in the order of that list.
    fRadioGroupASCIIFiles->SetOnClick(
        [this](TObject *) { Guard([this] { ShowASCIIFile(fRadioGroupASCIIFiles->ItemIndex()); }); });
    connect(loadASCII, &QPushButton::clicked, this, [this] { Guard([this] { LoadASCII(); }); });
    connect(saveASCII, &QPushButton::clicked, this, [this] { Guard([this] { SaveASCII(); }); });
    connect(clearList, &QPushButton::clicked, this, [this] { Guard([this] { ClearList(); }); });
    auto *editLayout = new QGridLayout(fTabEdit);
    auto *editButtons = new QHBoxLayout;
    editButtons->addWidget(loadASCII);
    editButtons->addWidget(saveASCII);
    editButtons->addWidget(clearList);
    editButtons->addStretch();
    editLayout->addLayout(editButtons, 0, 0, 1, 2);
    editLayout->addWidget(fMemoData, 1, 0);
    // A node has many sets: their list scrolls, so that the window fits a laptop's screen.
    auto *files = new QScrollArea(fTabEdit);
    files->setObjectName(QStringLiteral("ScrollBoxASCIIFiles"));
    // The radio group takes the width of the scroll area, and with the horizontal bar switched off
    // it scrolls up and down only.
    files->setWidgetResizable(true);
    files->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    files->setFrameShape(QFrame::NoFrame);
    files->setWidget(fRadioGroupASCIIFiles);
    editLayout->addWidget(files, 1, 1);
    editLayout->setColumnStretch(0, 1);
    fPages->addTab(fTabEdit, Translate(QStringLiteral("Edit")));

    // "Transfer": the sets to send.
    fTabTransfer = new QWidget(fPages);
    fSpinEditTimeOut = TimeOutEdit(fTabTransfer, "KovSpinEditTimeOut");
    fCheckListBoxToSend = CheckList(fTabTransfer, "CheckListBoxToSend");
    auto *startSend = CommandButton(fTabTransfer, "ButtonStartTransferToDevice", QStringLiteral("Start Transfer to Device"));
    fLabelTransferResult = NamedLabel(fTabTransfer, "LabelTransferResult", QString());
    connect(startSend, &QPushButton::clicked, this, [this] { Guard([this] { StartTransferToDevice(); }); });
    auto *sendLayout = new QGridLayout(fTabTransfer);
    sendLayout->addWidget(new QLabel(Translate(QStringLiteral("Send Time Out (ms)")), fTabTransfer), 0, 0);
    sendLayout->addWidget(fSpinEditTimeOut, 0, 1);
    sendLayout->addWidget(new QLabel(Translate(QStringLiteral("Select Files")), fTabTransfer), 1, 0, 1, 2);
    sendLayout->addWidget(CheckListWithButtons(fTabTransfer, fCheckListBoxToSend, QStringLiteral("Send")), 2, 0, 1, 2);
    sendLayout->addWidget(startSend, 3, 0, 1, 2);
    sendLayout->addWidget(fLabelTransferResult, 4, 0, 1, 2);
    fPages->addTab(fTabTransfer, Translate(QStringLiteral("Transfer")));

    // "Retrieve Data": the requests to fetch.
    fTabRetrieve = new QWidget(fPages);
    fSpinEditRetrieveTimeout = TimeOutEdit(fTabRetrieve, "KovSpinEditRetrieveTimeout");
    fCheckListBoxToRetrieve = CheckList(fTabRetrieve, "CheckListBoxToRetrieve");
    fButtonStartRetrieve =
        CommandButton(fTabRetrieve, "ButtonStartTransferFromDevice", QStringLiteral("Start Transfer from Device"));
    connect(fButtonStartRetrieve, &QPushButton::clicked, this, [this] { Guard([this] { StartTransferFromDevice(); }); });
    fMemoRetrieve = new QPlainTextEdit(fTabRetrieve);
    fMemoRetrieve->setObjectName(QStringLiteral("MemoRetrieve"));
    // The lines the panel sends read whole beside the list, however wide its file names make it.
    fMemoRetrieve->setMinimumWidth(fMemoRetrieve->fontMetrics().horizontalAdvance(QString(cLogLineLength, u'0')) +
                                   2 * fMemoRetrieve->frameWidth() +
                                   fMemoRetrieve->verticalScrollBar()->sizeHint().width() +
                                   2 * int(fMemoRetrieve->document()->documentMargin()));
    fLabelRetrieveResult = NamedLabel(fTabRetrieve, "LabelRetrieveResult", QString());
    auto *retrieveLayout = new QGridLayout(fTabRetrieve);
    retrieveLayout->addWidget(new QLabel(Translate(QStringLiteral("Time Out (ms)")), fTabRetrieve), 0, 0);
    retrieveLayout->addWidget(fSpinEditRetrieveTimeout, 0, 1);
    retrieveLayout->addWidget(
        CheckListWithButtons(fTabRetrieve, fCheckListBoxToRetrieve, QStringLiteral("Retrieve")), 1, 0, 1, 2);
    retrieveLayout->addWidget(fButtonStartRetrieve, 2, 0, 1, 2);
    retrieveLayout->addWidget(fLabelRetrieveResult, 3, 0, 1, 2);
    retrieveLayout->addWidget(fMemoRetrieve, 1, 2, 3, 1);
    retrieveLayout->setColumnStretch(2, 1);
    fPages->addTab(fTabRetrieve, Translate(QStringLiteral("Retrieve Data")));

    // "Debug": a record typed in is parsed as a received one.
    auto *tabDebug = new QWidget(fPages);
    fEditDebug = new QLineEdit(tabDebug);
    fEditDebug->setObjectName(QStringLiteral("EditDebug"));
    auto *test = CommandButton(tabDebug, "ButtonTest", QStringLiteral("Test"));
    fRadioGroupDebugResult = new TRadioGroup(tabDebug);
    fRadioGroupDebugResult->setObjectName(QStringLiteral("RadioGroupDebugResult"));
    fRadioGroupDebugResult->setTitle(Translate(QStringLiteral("Debug Result")));
    // DebugTest uses the numeric value of the record type as the index into these captions, so
    // their order has to follow those values. The last caption, at index 9, stands for that value
    // and all higher ones.
    fRadioGroupDebugResult->SetItems({"rrt_Other", "rrt_BEGIN", "rrt_END", "rrt_REQUEST", "rrt_ACK", "rrt_NAK",
                                      "rrt_CSFAIL", "rrt_TIMEOUT", "rrt_Error", "Something Else!"});
    fMemoDebug = new QPlainTextEdit(tabDebug);
    fMemoDebug->setObjectName(QStringLiteral("MemoDebug"));
    fEditID = new QLineEdit(tabDebug);
    fEditCS = new QLineEdit(tabDebug);
    fEditPanel = new QLineEdit(tabDebug);
    fEditID->setObjectName(QStringLiteral("EditID"));
    fEditCS->setObjectName(QStringLiteral("EditCS"));
    fEditPanel->setObjectName(QStringLiteral("EditPanel"));
    for (QLineEdit *edit : {fEditID, fEditCS, fEditPanel})
        edit->setReadOnly(true);
    connect(test, &QPushButton::clicked, this, [this] { Guard([this] { DebugTest(); }); });
    auto *debugLayout = new QGridLayout(tabDebug);
    debugLayout->addWidget(fEditDebug, 0, 0, 1, 2);
    debugLayout->addWidget(test, 0, 2);
    debugLayout->addWidget(fRadioGroupDebugResult, 1, 0, 3, 1);
    debugLayout->addWidget(fMemoDebug, 1, 1, 3, 1);
    const char *captions[] = {"ID", "CS", "Panel"};
    QLineEdit *boxes[] = {fEditID, fEditCS, fEditPanel};
    for (int i = 0; i < 3; ++i) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(QLatin1String(captions[i]), tabDebug));
        box->addWidget(boxes[i]);
        debugLayout->addLayout(box, 1 + i, 2);
    }
    debugLayout->setColumnStretch(1, 1);
    fPages->addTab(tabDebug, Translate(QStringLiteral("Debug")));
    return panel;
}

// The expert mode is read afresh at each call, so a changed setting takes effect the next time a
// transfer is prepared. The call also undoes what ShowSimplePanel and SetupVisualSDCardPrep did to
// the panels and tabs.
void TFormASCIITransfer::SetupVisualInterface()
{
    const bool expert = ExpertModeSet(em_Show_Advanced_Send_Rcv);
    fPanelSimple->setVisible(!expert);
    fPanelExpert->setVisible(expert);
    fLabelRetryCaption->setVisible(expert);
    fLabelRetryCount->setVisible(expert);
    fPages->setTabVisible(fPages->indexOf(fTabTransfer), expert);
    fPages->setTabVisible(fPages->indexOf(fTabRetrieve), expert);
}

// This shows the expert panel whatever the mode, with the two tabs that talk to a panel taken
// away, because preparing files for a card needs no connection. It lasts until
// SetupVisualInterface is called again.
void TFormASCIITransfer::SetupVisualSDCardPrep()
{
    fPanelSimple->hide();
    fPanelExpert->show();
    fLabelRetryCaption->hide();
    fLabelRetryCount->hide();
    fPages->setTabVisible(fPages->indexOf(fTabTransfer), false);
    fPages->setTabVisible(fPages->indexOf(fTabRetrieve), false);
}

void TFormASCIITransfer::ShowSimplePanel()
{
    fPanelExpert->hide();
    fPanelSimple->show();
}

void TFormASCIITransfer::ShowRunningLabels(bool pVisible)
{
    fLabelProgress->setVisible(pVisible);
    fLabelRecords->setVisible(pVisible);
}

// This is the total of the run, kept for display. The limit cMaxRetries is tested against the
// count in the transport's current send status, which is a separate number.
void TFormASCIITransfer::SetRetryCount(int pValue)
{
    fRetryCount = pValue;
    fLabelRetryCount->setText(QString::number(pValue));
}

// Hiding the button also stops the poll and tick timers, so a caller that wants to go on has to
// start them again, as LogInStateOK does through StartHandshake. A call that changes nothing
// returns at once and therefore neither disables a button already in use nor touches the timers.
void TFormASCIITransfer::SetAbortButtonVisible(bool pValue)
{
    if (pValue == fAbortButtonVisible)
        return;
    fAbortButtonVisible = pValue;
    if (pValue) {
        fButtonAbort->setEnabled(false);
        fButtonAbort->show();
        fTimerEnableAbort.start();
    } else {
        fButtonAbort->hide();
        StopTimers();
    }
}

void TFormASCIITransfer::SetLead(TUSBPanel *pLead)
{
    fASCIIExtraInfo->SetLead(pLead);
}

// Without a bound list the messages go to the form's own one, so callers can use the result
// without a null test. The cast is needed because a const method hands out its own member for
// writing.
tErrorList *TFormASCIITransfer::Errors() const
{
    tErrorList *errors = fErrors.Get();
    return errors ? errors : const_cast<tErrorList *>(&fOwnErrors);
}

QString TFormASCIITransfer::Translate(const QString &pText) const
{
    return PgmCfgTranslate(pText);
}

// fTimerEnableAbort is left running; all it does is enable the button, and showing the button
// again disables it and restarts the delay.
void TFormASCIITransfer::StopTimers()
{
    fTimerTransfer.stop();
    fTimerRetrieve.stop();
    fTimerCommon.stop();
    fTimerGetWhoAMI.stop();
}

// The outcome is left in the radio group rather than returned: RequirePanelsFound looks at its
// items, and the active port is -1 when nothing was found. It must not run during a normal
// transfer, which would lose its connection; HandleFailure calls it mid-run after stopping the
// transport.
void TFormASCIITransfer::CheckForDevices()
{
    QStringList names;
    const int count = fASCIIExtraInfo->CheckForDevices();
    for (int i = 0; i < count; ++i)
        names.append(fASCIIExtraInfo->GetConnectionName(i));
    fRadioGroupDevices->SetItems(names);
    fLabelNoDevices->setVisible(names.isEmpty());
    // The list only shows what there is: the first connection is the one used.
    fRadioGroupDevices->SetItemIndex(names.isEmpty() ? -1 : 0);
    fASCIIExtraInfo->SetActivePortIndex(fRadioGroupDevices->ItemIndex());
}

void TFormASCIITransfer::showEvent(QShowEvent *pEvent)
{
    QDialog::showEvent(pEvent);
    // The lists filled before the window first showed measured their room without its frame.
    FitListWidth(fCheckListBoxToSend);
    FitListWidth(fCheckListBoxToRetrieve);
    // The window is fitted after the lists, whose minimum widths may just have changed.
    ScreenFit::Fit(this);
    // A running transfer keeps the connection it started on.
    if (!fRunning)
        Guard([this] { CheckForDevices(); });
}

void TFormASCIITransfer::hideEvent(QHideEvent *pEvent)
{
    QDialog::hideEvent(pEvent);
    StopTimers();
    fASCIIExtraInfo->Stop();
    EndRun();
}

// The transport is shut down and the access code dropped before QDialog::done hides the window,
// which brings hideEvent and the same shutdown a second time. Hiding the window without done goes
// through hideEvent alone, and the code is then kept.
void TFormASCIITransfer::done(int pResult)
{
    StopTimers();
    fASCIIExtraInfo->Stop();
    EndRun();
    ForgetAccessCode();
    QDialog::done(pResult);
}

void TFormASCIITransfer::DoneExit()
{
    // Leaving reports success only for a transfer that completed.
    done(fCompleted ? QDialog::Accepted : QDialog::Rejected);
}

// ---------------------------------------------------------------------------------
// Running a transfer

void TFormASCIITransfer::BindErrors(tErrorList *pErrors)
{
    // The pointer is set first, so that Errors() already resolves to the new list and that list is
    // the one cleared. A null argument selects the form's own list.
    fErrors = pErrors;
    Errors()->Clear();
}

void TFormASCIITransfer::SetTransportOptions()
{
    fASCIIExtraInfo->SetUseWaitForSingleObject(ExpertModeSet(em_Check_USB_Status));
    fASCIIExtraInfo->SetUseThreading(ExpertModeSet(em_Use_Threading));
}

// This has to come before StartTransport: the handlers ignore records and failures while fRunning
// is false. Clearing fCompleted here means that leaving a run before it completes is reported as
// rejected.
void TFormASCIITransfer::BeginRun()
{
    fRunning = true;
    fCompleted = false;
    fBeginReceived = false;
    fTicks = 0;
    fChars = 0;
    // A device check now could take the open connection away.
    fButtonCheckForDevices->setEnabled(false);
    fButtonDone->show();
}

void TFormASCIITransfer::EndRun()
{
    fRunning = false;
    fHandshaking = false;
    fButtonCheckForDevices->setEnabled(true);
}

void TFormASCIITransfer::Abandon()
{
    // SetAbortButtonVisible(false) stops the timers only if the button was showing, so they are
    // stopped here in any case. A connection that fails to open gets here before the button
    // appears.
    StopTimers();
    HideGauge();
    fASCIIExtraInfo->Stop();
    SetAbortButtonVisible(false);
    EndRun();
}

// The text is thrown without an entry in the error list; EndTransfer and TransferFailed add one.
// None of the three returns, and callers rely on that by placing no return after them.
void TFormASCIITransfer::RaiseOnly(const QString &pEnglish)
{
    Abandon();
    throw EKovError(Translate(pEnglish));
}

void TFormASCIITransfer::EndTransfer(const QString &pEnglish)
{
    EndTransferWith(Translate(pEnglish));
}

void TFormASCIITransfer::EndTransferWith(const QString &pMessage)
{
    Abandon();
    Errors()->Add(es_Error, 0, 0, pMessage);
    throw EKovError(pMessage);
}

// The message joins the failure text and the reason. In English, "Send Failed" with the code
// WaitTimeout reads "Send Failed - USB Timeout", and with a code that has no text, say 1234, "Send
// Failed - 1234".
void TFormASCIITransfer::TransferFailed(const QString &pEnglish, quint32 pCode)
{
    Abandon();
    const QString message = Translate(pEnglish) + QStringLiteral(" - ") + ReasonOfCode(pCode);
    Errors()->Add(es_Error, 0, 0, message);
    throw EKovError(message);
}

void TFormASCIITransfer::CloseWithCancel()
{
    StopTimers();
    done(QDialog::Rejected);
}

// No new search is made: the test rests on the result of the last CheckForDevices, so that has to
// have run before.
void TFormASCIITransfer::RequirePanelsFound() const
{
    if (fRadioGroupDevices->Items().isEmpty())
        throw EKovError(Translate(QStringLiteral("No Panels Found")));
}

void TFormASCIITransfer::StartTransport(const QString &pFailText)
{
    if (fASCIIExtraInfo->Start())
        return;
    // A connection that does not open would leave the window waiting for nothing.
    const tPanelConnection *port = fASCIIExtraInfo->ActivePort();
    // The port may be missing, or may have failed to start without setting an error. A general
    // failure is reported then, so that the message does not give success as its reason.
    const quint32 code = port && port->LastError() != WinCode::Success ? port->LastError() : WinCode::GeneralFailure;
    TransferFailed(pFailText, code);
}

void TFormASCIITransfer::ForgetAccessCode()
{
    // The log-in record carries the access code: it is kept only while a transfer may still
    // send it.
    fWHORUFile.clear();
    // HistoryText masks the access code and changes no other line, so a line that differs from its
    // masked form is taken for a log-in record.
    const auto isLogIn = [](const QString &pLine) {
        return tASCIIExtraInfo::HistoryText(pLine) != pLine;
    };
    fASCIISend.RemoveStrings(isLogIn);
    fASCIIRequests.RemoveStrings(isLogIn);
    // Requests held in memory carry their own copy of the lines, which removing the strings from
    // the lists does not reach.
    for (int i = 0; i < fASCIISend.Count(); ++i)
        if (fASCIISend.GetASCIIRequest(i)->InMemory())
            fASCIISend.GetASCIIRequest(i)->ForgetLines();
    // The expert retrieve list's first request is the log-in record.
    for (int i = 0; i < fASCIIRequests.Count(); ++i)
        if (isLogIn(fASCIIRequests.GetASCIIRequest(i)->RequestString()))
            fASCIIRequests.GetASCIIRequest(i)->SetRequestString(QString());
}

void TFormASCIITransfer::HideGauge()
{
    fGaugeWait->hide();
    fLabelWaiting->hide();
}

// A wait asked for by the panel replaces the running time-out but leaves fRepeatTimeOut alone, so
// a resend after the wait goes back to the usual time. If a tick were 100 ms, a wait of 2500 would
// give 25 ticks.
void TFormASCIITransfer::StartWait(int pMilliseconds)
{
    fTimeOut = pMilliseconds / cTickInterval;
    // The maximum is at least 1, because a QProgressBar with both ends at 0 shows a busy animation
    // instead of a level. A wait shorter than one tick gives 0 ticks.
    fGaugeWait->setMaximum(std::max(fTimeOut, 1));
    fGaugeWait->setValue(std::max(fTimeOut, 0));
    fGaugeWait->show();
    fLabelWaiting->show();
}

// The configuration holds milliseconds and the timers count ticks; the division drops a remainder.
// The default stands in while no configuration is loaded.
int TFormASCIITransfer::SendTimeOutTicks() const
{
    const int milliseconds = PgmCfg() ? PgmCfg()->TransferTimeoutMs() : tSkelt4PgmCfg::cDefaultTransferTimeout;
    return milliseconds / cTickInterval;
}

int TFormASCIITransfer::RetrieveTimeOutTicks() const
{
    const int milliseconds = PgmCfg() ? PgmCfg()->TransferReadTimeoutMs() : tSkelt4PgmCfg::cDefaultTransferTimeout;
    return milliseconds / cTickInterval;
}

void TFormASCIITransfer::SendLine(const QString &pLine)
{
    fASCIIExtraInfo->SendString(pLine);
    // The time-out is armed after the line has gone out, and the same value is remembered for each
    // resend of that line.
    fTimeOut = fRepeatTimeOut = SendTimeOutTicks();
}

void TFormASCIITransfer::SendRequest(const QString &pLine)
{
    // The line count starts again with each request, so the limit chosen below applies to one
    // answer and not to the whole retrieve.
    fLinesForRequest = 0;
    // A log and a file say nothing of their length in the definitions: they are held to the
    // fixed limit (or the test's own) only.
    const int record = pLine.section(u',', 0, 0).trimmed().toInt();
    // The record number is the first field of the request, 200 for "200,WHORU,...", and 0 if the
    // field is not a number. For other records a fixed limit above 0 comes first, and otherwise
    // the largest set the loaded configuration allows is used.
    if (fLog || record == br_BinaryFile || record == br_TextFile || !PgmCfg())
        fSetLineLimit = FileSetLineLimit();
    else
        fSetLineLimit = fFixedSetLineLimit > 0 ? fFixedSetLineLimit : LargestNodeRecordSet(*PgmCfg());
    fASCIIExtraInfo->SendString(pLine);
    fTimeOut = fRepeatTimeOut = RetrieveTimeOutTicks();
}

// This serves a refused or damaged record, while ResendAfterTimeOut serves silence. EndTransfer
// throws, so the resend below is reached only with a send status at hand and a retry left.
void TFormASCIITransfer::RetryLastRecord()
{
    const tASCIIXITxObject *status = fASCIIExtraInfo->CurrentSendStatus();
    if (!status || status->RetryCount() >= cMaxRetries)
        EndTransfer(QStringLiteral("Retry Count Exceeded"));
    SetRetryCount(fRetryCount + 1);
    fASCIIExtraInfo->ResendLastRec();
    fTimeOut = fRepeatTimeOut;
}

// The number of lines already transferred is also the index of the one in hand. Past the end,
// value() yields an empty string, which has no second field and so compares unequal.
bool TFormASCIITransfer::InHandIsWhoAreYou(const tASCIIRequestList &pList)
{
    const QString line = pList.TransferStrings().value(pList.TransferredCount());
    return line.section(u',', 1, 1).compare(QLatin1String("WHORU"), Qt::CaseInsensitive) == 0;
}

// The fields go into fList, where ReadIAm expects them. The panel number is passed as a local
// copy, so that a received record cannot change the panel this transfer is meant for.
tTransferRecordType TFormASCIITransfer::ParseRecord(const QString &pRec, int &pNumber)
{
    int id = 0;
    int panel = fPanel;
    return ParseTransferRecord(pRec, fList, id, panel, pNumber);
}

// ParseRecord must have filled fList with the same record just before. Fields of 7, 2.1 and 1 from
// index 2 on give panel 7, version 2.1 and a correct PIN. A missing last field reads as empty and
// sets wru_Blank, any other value sets wru_WrongPIN, and a panel that is no number becomes -1.
int TFormASCIITransfer::ReadIAm(QString &pVersion)
{
    const int panel = DecimalText::ToIntDef(fList.value(2), -1);
    pVersion = fList.value(3);
    const QString result = fList.value(4);
    if (result == QLatin1String("1"))
        fWHORUState = wru_CorrectPIN;
    else if (result.isEmpty())
        fWHORUState = wru_Blank;
    else
        fWHORUState = wru_WrongPIN;
    return panel;
}

// With fPanel 0 no particular node was chosen and any panel will do. Otherwise a transfer for node
// 5 that is answered by panel 7 is refused, unless the expert mode for remote panels is on.
bool TFormASCIITransfer::PanelAccepted(int pPanel) const
{
    return fPanel == 0 || pPanel == fPanel || ExpertModeSet(em_Allow_Cfg_from_remote_panels);
}

QString TFormASCIITransfer::WhoAreYouRecord(const QString &pCode)
{
    const tProgramVersion version = ProgramVersion();
    return QStringLiteral("200,WHORU,0,%1,%2,%3,%4,%5")
        .arg(pCode)
        .arg(version.Major)
        .arg(version.Minor)
        .arg(version.Release)
        .arg(version.Build);
}

// ---------------------------------------------------------------------------------
// The log-in

TFormASCIITransfer::tWhoAreYouAction TFormASCIITransfer::Stage(void (TFormASCIITransfer::*pStage)(int, const QString &))
{
    // The member function is wrapped as an action, which OnWhoAreYouRcvRec calls with the panel
    // and its version once the log-in record is answered.
    return [this, pStage](int pPanel, const QString &pVersion) { (this->*pStage)(pPanel, pVersion); };
}

// This is the step before StartHandshake, and it returns what the log-in dialog returned. A null
// node sets fPanel to 0, which PanelAccepted takes as any panel. The dialog result is set back to
// rejected, so that an earlier success is not read as the outcome if this log-in goes no further.
bool TFormASCIITransfer::PrepareLogIn(tBrelmNode *pNode, tErrorList *pErrors, bool pSimpleLayout)
{
    SetRetryCount(0);
    BindErrors(pErrors);
    fPanel = pNode ? pNode->ID() : 0;
    fCurrPanel = pNode;
    fLog = nullptr;
    fExitOnCompletion = false;
    CheckForDevices();
    SetTransportOptions();
    fRecCount = 0;
    if (pSimpleLayout)
        ShowSimplePanel();
    else
        SetupVisualInterface();
    setResult(QDialog::Rejected);
    return FormLogIn().Execute(false);
}

// The send list is emptied and then holds the log-in record alone. Files and records for the
// transfer itself must therefore be added later, by the action that runs after the answer.
void TFormASCIITransfer::AskWhoAreYou()
{
    SetRetryCount(0);
    Errors()->Clear();
    fRecCount = 0;
    SetTransportOptions();
    fASCIISend.Clear();
    fWHORUFile = QStringList{WhoAreYouRecord(FormLogIn().TakePassword())};
    fASCIISend.AppendStrings(fWHORUFile);
}

// The order matters: the panel check comes before a code is taken from the log-in form, and the
// handlers and fRunning are in place before the transport opens, so that a failure on opening is
// reported properly. The timers start after the first line is sent, so no time-out counts before
// there is something to wait for.
void TFormASCIITransfer::StartHandshake(const tWhoAreYouAction &pAction)
{
    RequirePanelsFound();
    AskWhoAreYou();
    fWhoAreYouAction = pAction;
    fWHORUState = wru_Pending;
    InstallHandlers(&TFormASCIITransfer::OnWhoAreYouRcvRec, fts_Handshake);
    fASCIIExtraInfo->Clear();
    fReceived.Clear();
    fMemoRetrieve->clear();
    BeginRun();
    // TimerGetWhoAMITimer reads this after its notice closes, to see whether the answer came while
    // the notice was open.
    fHandshaking = true;
    StartTransport(QStringLiteral("Who Are You Request Failed"));
    fStartTime.start();
    SetAbortButtonVisible(true);
    ShowRunningLabels(true);
    fASCIISend.SetProgressLabel(fLabelProgress);
    fASCIIRequests.SetProgressLabel(nullptr);
    SendLine(fASCIISend.FirstString());
    fTimerGetWhoAMI.start();
    fTimerCommon.start();
    ShowSimplePanel();
}

// An action calls this first and goes on only if it returns true, which covers a correct PIN and a
// blank result. After a wrong PIN and a new code, the whole handshake starts again with the same
// action, so the present call must stop: the action will be run anew by the next answer.
bool TFormASCIITransfer::LogInStateOK(const tWhoAreYouAction &pAction)
{
    switch (fWHORUState) {
    case wru_Pending:
    case wru_Timeout:
        Errors()->Add(es_Error, 0, 0, Translate(QStringLiteral("Internal Transfer Error 001 - Transfer aborted")));
        CloseWithCancel();
        return false;
    case wru_WrongPIN:
        if (FormLogIn().Execute(true)) {
            // Hiding the button stops the old timers and lets StartHandshake show it afresh,
            // disabled for the usual delay.
            SetAbortButtonVisible(false);
            ShowRunningLabels(false);
            StartHandshake(pAction);
        } else {
            CloseWithCancel();
        }
        return false;
    default: return true;
    }
}

void TFormASCIITransfer::InstallHandlers(void (TFormASCIITransfer::*pOnRcvRec)(const QString &, tASCIIXIRxObject *),
                                         tFailTextSet pTexts)
{
    // The tables are static because the failure handlers below keep a pointer to them and run long
    // after this method has returned. Entry 0 holds the texts for sending and entry 1 those for
    // receiving.
    static const tFailTexts handshake[2] = {
        {"Who Are You Request Failed", "Who Are You Request Failed", "Send Failed", false},
        {"WHO Are You Failed", "Who Are You Rcv Failed", "Who Are You Rcv Failed", true}};
    static const tFailTexts transfer[2] = {{"Send Failed", "Send Failed", "Send Failed", false},
                                           {"Rcv Failed", "Rcv Failed", "Rcv Failed", true}};
    const tFailTexts *texts = pTexts == fts_Handshake ? handshake : transfer;
    fASCIIExtraInfo->SetOnRcvRec(
        [this, pOnRcvRec](const QString &pRec, tASCIIXIRxObject *pStatus) { (this->*pOnRcvRec)(pRec, pStatus); });
    fASCIIExtraInfo->SetOnSendFail([this, texts](quint32 pCode) { HandleFailure(pCode, texts[0]); });
    fASCIIExtraInfo->SetOnRcvFail([this, texts](quint32 pCode) { HandleFailure(pCode, texts[1]); });
}

// A return means that the failure was ignored or counted as a retry; the record is not resent from
// here. If the run cannot go on, TransferFailed throws.
void TFormASCIITransfer::HandleFailure(quint32 pCode, const tFailTexts &pTexts)
{
    if (!fRunning)
        return;
    // An outstanding read reports the wait code with the USB status check: nothing has
    // arrived yet, which the time-out covers.
    if (pTexts.Receiving &&
        (pCode == WinCode::Success || pCode == WinCode::IoIncomplete || pCode == WinCode::WaitTimeout))
        return;
    tASCIIXITxObject *status = fASCIIExtraInfo->CurrentSendStatus();
    const bool retriesLeft = status && status->RetryCount() < cMaxRetries;
    switch (pCode) {
    case WinCode::AccessDenied:
        // A missing send status counts as no retries left. Since TransferFailed does not return,
        // status is not null on the lines after this test.
        if (!retriesLeft)
            TransferFailed(QLatin1String(pTexts.AccessDenied), pCode);
        status->SetRetryCount(status->RetryCount() + 1);
        SetRetryCount(fRetryCount + 1);
        return;
    case WinCode::BadCommand:
        if (!retriesLeft)
            TransferFailed(QLatin1String(pTexts.BadCommand), pCode);
        // The device went away: look for it again and reopen it.
        fASCIIExtraInfo->Stop();
        CheckForDevices();
        if (!fASCIIExtraInfo->ActivePort() || !fASCIIExtraInfo->Start())
            TransferFailed(QLatin1String(pTexts.BadCommand), pCode);
        // The status is fetched again, and tested again for null, because the transport has been
        // stopped and started since it was first read.
        status = fASCIIExtraInfo->CurrentSendStatus();
        if (status)
            status->SetRetryCount(status->RetryCount() + 1);
        SetRetryCount(fRetryCount + 1);
        return;
    default: TransferFailed(QLatin1String(pTexts.Other), pCode);
    }
}

// An answer names the record it belongs to by that record's checksum: if the last record had 4660,
// an answer with 4660 is for it and any other number is late or foreign. Negative numbers are
// turned away before the cast, which would make 4294967295 of -1.
bool TFormASCIITransfer::AnswersLastRecord(int pNumber) const
{
    const tASCIIXITxObject *status = fASCIIExtraInfo->CurrentSendStatus();
    return status && pNumber >= 0 && quint32(pNumber) == status->Checksum();
}

// True means that the record is dealt with and the caller has to leave it alone; false hands it
// back for the caller's own types.
bool TFormASCIITransfer::HandleCommonRecord(tTransferRecordType pType, int pNumber, bool pChecksumOK)
{
    // The checksum is judged before the type, because in a damaged record neither the type nor the
    // number can be relied on.
    if (!pChecksumOK) {
        RetryLastRecord();
        return true;
    }
    switch (pType) {
    case rrt_NAK:
    case rrt_CSFAIL:
    case rrt_TIMEOUT:
        // A refusal of another record than the last changes nothing.
        if (AnswersLastRecord(pNumber))
            RetryLastRecord();
        return true;
    case rrt_WAIT: StartWait(pNumber); return true;
    default: return false;
    }
}

void TFormASCIITransfer::OnWhoAreYouRcvRec(const QString &pRec, tASCIIXIRxObject *pStatus)
{
    if (!fRunning)
        return;
    int number = -1;
    const tTransferRecordType type = ParseRecord(pRec, number);
    // The common handling runs first, so an IAM with a bad checksum leads to a resend and is not
    // read as a log-in result.
    if (HandleCommonRecord(type, number, pStatus->ChecksumOK()) || type != rrt_IAM)
        return;
    QString version;
    const int panel = ReadIAm(version);
    if (!PanelAccepted(panel))
        EndTransfer(QStringLiteral("Attempting to send data over network - aborted"));
    ++fRecCount;
    fTimerGetWhoAMI.stop();
    fHandshaking = false;
    if (!fWhoAreYouAction)
        EndTransfer(QStringLiteral("Unexpected internal WHORU record handled - aborted"));
    // The notice runs its own event loop inside TimerGetWhoAMITimer, and this record came in
    // through it. Closing the notice lets that method return, and fHandshaking, cleared above,
    // tells it that there is nothing left to do.
    if (fNoticeOpen)
        FormRemoteLoginNotSupported().done(QDialog::Accepted);
    // A copy is called, because the action may start a new handshake, which assigns
    // fWhoAreYouAction while the action is still executing. Unless the PIN was wrong, the member
    // is emptied first, so that a second IAM during the same run ends it as unexpected.
    const tWhoAreYouAction action = fWhoAreYouAction;
    if (fWHORUState != wru_WrongPIN)
        fWhoAreYouAction = nullptr;
    action(panel, version);
}

// Each acknowledgement of the last record releases the next one, so one record at a time is
// outstanding. An ACK that carries another checksum is dropped, which keeps a repeated answer from
// skipping a record.
void TFormASCIITransfer::OnSendRcvRec(const QString &pRec, tASCIIXIRxObject *pStatus)
{
    if (!fRunning)
        return;
    int number = -1;
    const tTransferRecordType type = ParseRecord(pRec, number);
    if (HandleCommonRecord(type, number, pStatus->ChecksumOK()))
        return;
    if (type == rrt_ACK) {
        if (AnswersLastRecord(number)) {
            SendNextRecord();
            ++fRecCount;
        }
        return;
    }
    // An IAM answers the log-in record only: a repeated one acknowledges nothing else.
    if (type != rrt_IAM || fBeginReceived || !LastSentIsWhoAreYou())
        return;
    QString version;
    const int panel = ReadIAm(version);
    // Here a wrong PIN is final, unlike in the handshake, where LogInStateOK asks again. The
    // dialog is closed first because RaiseOnly throws.
    if (fWHORUState == wru_WrongPIN) {
        CloseWithCancel();
        RaiseOnly(QStringLiteral("Wrong PIN - Transfer aborted"));
    }
    if (!PanelAccepted(panel))
        EndTransfer(QStringLiteral("Attempting to send data over network - aborted"));
    SendNextRecord();
    ++fRecCount;
}

// ---------------------------------------------------------------------------------
// Timers

void TFormASCIITransfer::RunTick(const std::function<void()> &pWork)
{
    Guard([&] {
        try {
            pWork();
        } catch (...) {
            // Whatever stops a tick stops the transfer: nothing more is sent or read.
            if (fRunning)
                Abandon();
            // The exception is passed on to the surrounding Guard. The endings that throw have
            // already called Abandon and cleared fRunning, which is why it is tested before
            // abandoning here.
            throw;
        }
    });
}

void TFormASCIITransfer::TimerCommonTimer()
{
    if (!fRunning) {
        StopTimers();
        return;
    }
    // A dialog opened by a record handler runs its own loop, in which this timer goes on:
    // the poll that opened it is still in hand.
    if (fInPoll)
        return;
    fInPoll = true;
    // The flag is cleared after this call, so exceptions have to end inside RunTick: if one got
    // past it, fInPoll would stay set and nothing more would be read.
    RunTick([this] { fChars += fASCIIExtraInfo->Execute(); });
    fInPoll = false;
}

// The result is true once the time-out has run down: a value of 3 gives false at 2 and at 1, and
// true at 0 on the third tick. The counter goes on below 0, so a caller has to arm it again or
// stop its timer, or each later tick counts as expired.
bool TFormASCIITransfer::CountTick()
{
    ++fTicks;
    fLabelTicks->setText(QStringLiteral("%1 ticks").arg(fTicks));
    fLabelChars->setText(QStringLiteral("%1 chars").arg(fChars));
    fLabelRecords->setText(QStringLiteral("%1 records").arg(fRecCount));
    --fTimeOut;
    if (fTimeOut >= 1) {
        if (fGaugeWait->isVisible())
            fGaugeWait->setValue(fTimeOut);
        return false;
    }
    HideGauge();
    return true;
}

void TFormASCIITransfer::TimerGetWhoAMITimer()
{
    if (!fRunning) {
        StopTimers();
        return;
    }
    if (!CountTick())
        return;
    // The first expiry opens the notice and the later ones resend; wru_Timeout marks that the
    // notice has been shown. Going on after the notice resends nothing yet but waits one more full
    // time-out, and if that passes too, ResendAfterTimeOut takes over.
    if (fWHORUState != wru_Timeout) {
        // The panel did not answer: its code may have to be entered on the panel itself.
        fWHORUState = wru_Timeout;
        fTimerGetWhoAMI.stop();
        // The tick timer is stopped while the notice is open, but the poll timer runs on, so an
        // answer given meanwhile still arrives. This flag lets OnWhoAreYouRcvRec close the notice
        // then.
        fNoticeOpen = true;
        const bool goOn = FormRemoteLoginNotSupported().Execute();
        fNoticeOpen = false;
        if (!fRunning || !fHandshaking)
            return; // ended meanwhile, or the panel answered while the notice was open
        if (goOn) {
            fTimeOut = fRepeatTimeOut;
            fTimerGetWhoAMI.start();
            fTimerCommon.start();
        } else {
            CloseWithCancel();
        }
        return;
    }
    ResendAfterTimeOut();
}

void TFormASCIITransfer::TimerTransferTimer()
{
    if (!fRunning) {
        StopTimers();
        return;
    }
    if (CountTick())
        ResendAfterTimeOut();
}

void TFormASCIITransfer::ResendAfterTimeOut()
{
    const tASCIIXITxObject *status = fASCIIExtraInfo->CurrentSendStatus();
    // The count tested belongs to the transport's send status, not to the total on display.
    // RaiseOnly throws and leaves no entry in the error list.
    if (!status || status->RetryCount() >= cMaxRetries)
        RaiseOnly(QStringLiteral("Timed out"));
    SetRetryCount(fRetryCount + 1);
    // A failed write goes to the failure handler, which ends the transfer or counts the
    // retry; the time-out is armed again either way.
    fASCIIExtraInfo->ResendLastRec();
    fTimeOut = fRepeatTimeOut;
}

// ---------------------------------------------------------------------------------
// Commands

void TFormASCIITransfer::AbortTransfer()
{
    if (!fRunning)
        return;
    StopTimers();
    HideGauge();
    fASCIIExtraInfo->Stop();
    SetAbortButtonVisible(false);
    fLabelRecords->hide();
    fButtonDone->show();
    // The run had put the simple panel in front; this brings the expert layout back where that
    // mode is on. The dialog stays open, and the exception at the end carries the message.
    SetupVisualInterface();
    EndRun();
    throw EKovError(Translate(QStringLiteral("Transfer Aborted by user")));
}

// The caller gives the opening bracket with whatever stands before it, and the closing one is
// added here. Base "jobs/Main.brelm", opening "(", ID 12 and name "Zones" give
// "jobs/Main(12)Zones.csv". Only the last suffix of the base is dropped, so "Main.v2.brelm" keeps
// "Main.v2".
QString TFormASCIITransfer::SetFileName(const QString &pFileBase, const QString &pOpening, int pID,
                                        const QString &pSetName)
{
    const QFileInfo base(pFileBase);
    return base.dir().filePath(base.completeBaseName() + pOpening + QString::number(pID) + QLatin1Char(')') +
                               pSetName + QStringLiteral(".csv"));
}

void TFormASCIITransfer::ExportASCIIFile(const QString &pFileBase, int pID, const QStringList &pLines,
                                         const QString &pSetName)
{
    WriteSetFiles({{SetFileName(pFileBase, QStringLiteral("("), pID, pSetName), pLines}});
}

// The files join the send list only after the whole group has been written, so a failed write adds
// none of them.
void TFormASCIITransfer::WriteSetFiles(const QList<TextFile::tFileLines> &pFiles)
{
    QString error;
    if (!TextFile::WriteFilesWhole(pFiles, &error))
        throw EKovError(Translate(QStringLiteral("Cannot write file")) + QLatin1Char(' ') + error);
    for (const TextFile::tFileLines &file : pFiles)
        fASCIISend.Add(file.FileName, QString());
}

// The radio group and the check list are rebuilt together from fASCIISend, so that one index means
// the same file in all three; StartTransferToDevice depends on it. Each entry comes back checked,
// and an earlier choice is lost whenever a file is added or the list cleared.
void TFormASCIITransfer::SetupRadioGroupASCIIFiles()
{
    QStringList names;
    for (int i = 0; i < fASCIISend.Count(); ++i)
        names.append(QFileInfo(fASCIISend.GetASCIIRequest(i)->FileName()).fileName());
    fRadioGroupASCIIFiles->SetItems(names);
    fRadioGroupASCIIFiles->setVisible(!names.isEmpty());
    fCheckListBoxToSend->clear();
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(name, fCheckListBoxToSend);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    fRadioGroupASCIIFiles->SetItemIndex(names.isEmpty() ? -1 : 0);
    ShowASCIIFile(fRadioGroupASCIIFiles->ItemIndex());
}

void TFormASCIITransfer::ShowASCIIFile(int pIndex)
{
    fMemoData->clear();
    // An empty list arrives here as index -1 and leaves the text box blank.
    if (pIndex < 0 || pIndex >= fASCIISend.Count())
        return;
    const tASCIIRequest *request = fASCIISend.GetASCIIRequest(pIndex);
    QStringList lines;
    if (request->InMemory()) {
        // The log-in record is shown with its access code masked.
        for (const QString &line : request->Lines())
            lines.append(tASCIIExtraInfo::HistoryText(line));
    } else {
        TextFile::ReadLines(request->FileName(), lines);
    }
    fMemoData->setPlainText(lines.join(u'\n'));
}

void TFormASCIITransfer::LoadASCII()
{
    if (!fOpenDialog->Execute())
        return;
    fASCIISend.Add(fOpenDialog->FileName(), QString());
    SetupRadioGroupASCIIFiles();
}

// The text box is written as it stands, so a log-in record on display is saved with its code
// masked. The send list does not change: a transfer reads its files from disk, and edits reach the
// panel only through a saved file that is on the list.
void TFormASCIITransfer::SaveASCII()
{
    if (!fSaveDialog->Execute())
        return;
    QString error;
    if (!TextFile::WriteLines(fSaveDialog->FileName(), TextFile::SplitLines(fMemoData->toPlainText()), &error))
        throw EKovError(Translate(QStringLiteral("Cannot write file")) + QStringLiteral(" \"") +
                        fSaveDialog->FileName() + QStringLiteral("\": ") + error);
}

void TFormASCIITransfer::ClearList()
{
    fASCIISend.Clear();
    SetupRadioGroupASCIIFiles();
}

void TFormASCIITransfer::StartTransferToDevice()
{
    if (fRunning)
        return;
    RequirePanelsFound();
    // The records of an earlier start are dropped, or they would be sent again before the new
    // ones. The files themselves stay on the list.
    fASCIISend.ClearStrings();
    for (int i = 0; i < fASCIISend.Count() && i < fCheckListBoxToSend->count(); ++i) {
        if (fCheckListBoxToSend->item(i)->checkState() != Qt::Checked)
            continue;
        const tASCIIRequest *request = fASCIISend.GetASCIIRequest(i);
        QStringList lines;
        if (request->InMemory())
            lines = request->Lines();
        else
            TextFile::ReadLines(request->FileName(), lines);
        // A blank line of a set file is no record.
        lines.removeIf([](const QString &pLine) { return pLine.trimmed().isEmpty(); });
        fASCIISend.AppendStrings(lines);
    }
    CheckCarried();
    // The records are checked as a whole before the connection is opened, so a list with errors
    // sends nothing at all.
    if (Errors()->Count() > 0)
        throw EKovError(Translate(QStringLiteral("Errors found - transfer aborted")));
    StartListTransfer(fASCIISend, fTimerTransfer, &TFormASCIITransfer::OnSendRcvRec, &TFormASCIITransfer::SendLine);
}

// The start for a plain list without a handshake action. The caller supplies what differs between
// directions: the list, its tick timer, the record handler, and SendLine or SendRequest, which arm
// different time-outs. The handlers and fRunning are set before the transport opens, as in
// StartHandshake.
void TFormASCIITransfer::StartListTransfer(tASCIIRequestList &pList, QTimer &pTimer,
                                           void (TFormASCIITransfer::*pOnRcvRec)(const QString &, tASCIIXIRxObject *),
                                           void (TFormASCIITransfer::*pSend)(const QString &))
{
    // With nothing to send, for instance when no file is checked, the call ends silently and the
    // window stays as it is.
    if (pList.TransferStrings().isEmpty())
        return;
    SetRetryCount(0);
    fRecCount = 0;
    fWHORUState = wru_Pending;
    SetTransportOptions();
    InstallHandlers(pOnRcvRec, fts_Transfer);
    fASCIIExtraInfo->Clear();
    fReceived.Clear();
    fMemoRetrieve->clear();
    BeginRun();
    StartTransport(QStringLiteral("Send Failed"));
    SetAbortButtonVisible(true);
    ShowRunningLabels(true);
    fStartTime.start();
    // Both lists are detached from the label before one is attached, so that the list of an
    // earlier run cannot write its progress over this one's.
    fASCIISend.SetProgressLabel(nullptr);
    fASCIIRequests.SetProgressLabel(nullptr);
    pList.SetProgressLabel(fLabelProgress);
    (this->*pSend)(pList.FirstString());
    pTimer.start();
    fTimerCommon.start();
    ShowSimplePanel();
}

void TFormASCIITransfer::DebugTest()
{
    QStringList fields;
    int id = 0;
    int number = 0;
    // The fields go into a local list, so a test does not disturb fList, which a received record
    // fills.
    const tTransferRecordType type = ParseTransferRecord(fEditDebug->text(), fields, id, fPanel, number);
    fMemoDebug->setPlainText(fields.join(u'\n'));
    fEditID->setText(QString::number(id));
    fEditCS->setText(QString::number(number));
    fEditPanel->setText(QString::number(fPanel));
    // Types above 9 are cut down to the last caption: a type of 12, for example, selects index 9.
    fRadioGroupDebugResult->SetItemIndex(std::min(int(type), 9));
}
