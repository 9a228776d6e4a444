#pragma once
// The transfer window and the engine that drives a transfer ("ASCII Transfer"): it chooses
// the connection, logs in to the panel (WHORU answered by IAM, with the access code of the
// log-in keypad), sends the queued records one at a time and waits for each acknowledgement,
// or requests record sets one at a time and acknowledges each line that comes back, counts
// retries, times out, and records every failure in the error list of the caller. It also
// writes a node's record sets as set files (beside the site document, or for an SD card).
//
// All of it runs on the user-interface thread, driven by the window's timers: a 5 ms poll of
// the transport in which every received record is handled, and 100 ms ticks that count the
// time-outs down. Failures during a transfer stop the timers and the connection, are added
// to the error list where the convention says so, and are raised; a failure inside a tick
// is shown by the exception boundary and the window stays open until "Done (Exit)".
#include "Comms/ASCIIExtraInfo.h"
#include "Comms/DrovikVersion.h"
#include "Transfer/ASCIIRequest.h"
#include "Transfer/ReceivedSets.h"
#include "Lib/Property/ErrorList.h"
#include "Lib/Property/TextFile.h"
#include "Site/BrelmFile.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TKovFileDialog;
class TKovSpinEdit;
class TRadioGroup;
class TUSBPanel;
class tBrelmNode;
class tLogReport;

// The state of the log-in.
enum tWHORUState { wru_Pending, wru_Timeout, wru_Blank, wru_WrongPIN, wru_CorrectPIN };

// One set of a node's whole configuration as it is sent or fetched: what writes it and its
// name in the expert layout (which also ends the name of its set file or request).
enum tSendSetKind { ssk_Config, ssk_Logo, ssk_TextFile };
struct tSendSet {
    tSendSetKind Kind;
    tBrelmRecord Record;
    tSiteTextFile TextFile; // for ssk_TextFile
    QString Name;
};

class TFormASCIITransfer : public QDialog {
    Q_OBJECT
public:
    // The second stage of an operation, run with the panel number and software version of
    // the panel's IAM answer.
    using tWhoAreYouAction = std::function<void(int pPanel, const QString &pVersion)>;

    static constexpr int cPollInterval = 5;
    static constexpr int cTickInterval = 100;
    static constexpr int cEnableAbortInterval = 1000;
    // Each record is written again at most this often, whatever the reason.
    static constexpr int cMaxRetries = 3;
    // Sends carry the client's, installer's and site-notes files to panels whose version
    // text is at or after this one in plain character order; retrieves ask panels of this
    // version and later (compared as versions) for those files and the logo.
    static constexpr const char *cTextFilesVersion = "9A28";

    explicit TFormASCIITransfer(QWidget *pParent = nullptr);
    ~TFormASCIITransfer() override;

    // --- sending. Each takes the caller's error list (emptied first; nullptr: the window's
    // own), raises the failures that the log-in start or the set export meet, and returns
    // when the window has closed, or at once when the log-in keypad was cancelled.
    // Every record set of one node.
    void SendAllData(tBrelmNode *pPanel, tErrorList *pErrors);
    // The sets of the ticked user transfer sets for the ticked nodes of the transfer selector.
    void AdvancedSendData(tErrorList *pErrors);
    // One file of the PC under a file name on the panel (any panel may answer).
    void SendFile(const QString &pPCFileName, const QString &pPanelFileName, tErrorList *pErrors);

    // The sets of a node's whole configuration, in the order of the send.
    static const QList<tSendSet> &NodeSendSets();
    // Writes a set of pNode into pLines (emptied first); false when the site has no writer
    // for it yet. Problems of the export go into pErrors.
    static bool ExportSendSet(const tSendSet &pSet, tBrelmNode *pNode, QStringList &pLines, tErrorList *pErrors);
    // The log-in record: "200,WHORU,0," then the code and the program's version numbers.
    static QString WhoAreYouRecord(const QString &pCode);

    // --- retrieving. Each takes the caller's error list (emptied first; nullptr: the
    // window's own), raises the failures that the log-in start meets, and returns when the
    // window has closed, or at once when the log-in keypad was cancelled. What the panel sent
    // is in RcvStrings afterwards; the engine writes no file of it.
    // Every set of one node (in the expert layout: listed to be started from the window).
    void RcvAllData(tBrelmNode *pPanel, tErrorList *pErrors);
    // The sets of the ticked user transfer sets for the ticked nodes of the transfer selector.
    void AdvancedRcvData(tErrorList *pErrors);
    // The network, panel settings, device fields and names of one node; the window closes
    // when they are in.
    void RcvDeviceData(tBrelmNode *pPanel, tErrorList *pErrors);
    // The log records that pLog asks for, from the node's panel.
    void RcvLogFile(tBrelmNode *pPanel, tLogReport *pLog, tErrorList *pErrors);
    // One file of the panel by its panel file name (any panel may answer); the caller writes
    // the received record-300 lines to pPCFileName.
    void GetFile(const QString &pPCFileName, const QString &pPanelFileName, tErrorList *pErrors);

    // The sets of a node that a whole retrieve asks for, in the order of the expert list
    // (the log-in record, which heads that list, left out).
    static const QList<tSendSet> &NodeRetrieveSets();
    // The request record of a set of pNode.
    static QString RetrieveRequest(const tSendSet &pSet, tBrelmNode *pNode);

    // --- set files
    // Writes the node's sets as the set files of an SD card: the user chooses where a copy of
    // the site document ("d.brt") goes, the files go into the folder "SD Card" beside it
    // ("d(<address>)<set name>.csv"), and the window lists them. The site document keeps its
    // own name. Nothing happens without a node or when the user cancels.
    void BuildSDCardFiles(tBrelmNode *pPanel, tErrorList *pErrors);

    // --- after the window closed: Accepted when the transfer completed, else Rejected.
    int ModalResult() const { return result(); }
    // The lines of the record sets that the last retrieve accepted (every frame, as it came,
    // stays in the transport's receive history).
    const QStringList &RcvStrings() const { return fReceived.Lines(); }
    // The sets those lines form; a retrieve that failed leaves its last set incomplete.
    const std::vector<tReceivedSet> &RcvSets() const { return fReceived.Sets(); }
    // The lines of the sets that reached their closing line.
    QStringList CompleteRcvStrings() const { return fReceived.CompleteLines(); }
    int RetryCount() const { return fRetryCount; }
    void SetRetryCount(int pValue);
    // The most lines one request may bring (its set, or a set the panel starts again): the
    // largest set a node of the definitions can hold (LargestNodeRecordSet), so a panel that
    // never ends its set fails the retrieve within minutes ("Record set too long - transfer
    // aborted"). A log and a file (records 300 and 301) say nothing of their length in the
    // definitions: they are held to this many, and Send File sends no file whose set is
    // longer, so that what is put on a panel comes back.
    static constexpr int cMaxSetLines = 1000000;
    // The limit of the request in hand.
    int SetLineLimit() const { return fSetLineLimit; }
    // The limit of a log's or a file's set.
    int FileSetLineLimit() const { return fFixedSetLineLimit > 0 ? fFixedSetLineLimit : cMaxSetLines; }
    // A limit of the test's own in place of the derived one and the fixed one (0: none).
    void SetSetLineLimit(int pLines) { fFixedSetLineLimit = pLines; }
    bool AbortButtonVisible() const { return fAbortButtonVisible; }
    void SetAbortButtonVisible(bool pValue);

    // --- the engine's state
    // From the start of a transfer until it completes, fails, is aborted or the window closes.
    bool Running() const { return fRunning; }
    // The last transfer sent its last record.
    bool Completed() const { return fCompleted; }
    tWHORUState WHORUState() const { return fWHORUState; }
    // The panel address being transferred, 0 for any panel.
    int Panel() const { return fPanel; }
    // Ticks left before the current wait times out.
    int TimeOut() const { return fTimeOut; }
    tErrorList *Errors() const;
    tASCIIExtraInfo &ASCIIExtraInfo() const { return *fASCIIExtraInfo; }
    tASCIIRequestList &ASCIISend() { return fASCIISend; }
    tASCIIRequestList &ASCIIRequests() { return fASCIIRequests; }
    // The USB-serial lead listed after the connections (not owned).
    void SetLead(TUSBPanel *pLead);

    // --- building blocks
    // Lists the connections; the first one listed becomes the transport's active one.
    void CheckForDevices();
    // The expert layout with ExpertModes' "full transfer options", else the simple one.
    void SetupVisualInterface();
    // The expert layout without the send and retrieve tabs and the retry count.
    void SetupVisualSDCardPrep();
    void StopTimers();
    QString Translate(const QString &pText) const;
    // Writes one set file beside pFileBase ("<base without extension>(<pID>)<pSetName>.csv")
    // and lists it in the send list. A file that cannot be written raises.
    void ExportASCIIFile(const QString &pFileBase, int pID, const QStringList &pLines, const QString &pSetName);
    // Writes the set files whole, all or none (TextFile::WriteFilesWhole), and lists them in
    // the send list. A file that cannot be written raises.
    void WriteSetFiles(const QList<TextFile::tFileLines> &pFiles);
    // "<base without extension><pOpening><pID>)<pSetName>.csv" in the base's folder.
    static QString SetFileName(const QString &pFileBase, const QString &pOpening, int pID, const QString &pSetName);
    // The expert layout's set lists from the send list: all ticked, the first chosen.
    void SetupRadioGroupASCIIFiles();
    // Lists a request in the fetch list under "<base without extension> Rcv(<pID>)<pSetName>.csv"
    // (no name without a base); the name only labels the request, no file is written.
    void ImportASCIIFile(const QString &pFileBase, int pID, const QString &pRequest, const QString &pSetName);
    // The "Retrieve Data" check list from the fetch list, every item ticked or none.
    void SetupCheckboxesRetrieveASCIIFiles(bool pChecked);
    // The open and save dialogs of the "Edit" tab, and the dialog that places the SD-card
    // files (tests put in choosers).
    TKovFileDialog &OpenDialog() const { return *fOpenDialog; }
    TKovFileDialog &SaveDialog() const { return *fSaveDialog; }
    TKovFileDialog &SDCardDialog() const { return *fSDCardDialog; }

    // --- controls
    TRadioGroup *RadioGroupDevices() const { return fRadioGroupDevices; }
    QPushButton *ButtonCheckForDevices() const { return fButtonCheckForDevices; }
    QLabel *LabelNoDevices() const { return fLabelNoDevices; }
    QWidget *PanelXFerSimpleMode() const { return fPanelSimple; }
    QWidget *PanelXferExpertMode() const { return fPanelExpert; }
    QLabel *LabelProgress() const { return fLabelProgress; }
    QLabel *LabelRecords() const { return fLabelRecords; }
    QLabel *LabelRetryCount() const { return fLabelRetryCount; }
    QProgressBar *GaugeWait() const { return fGaugeWait; }
    QLabel *LabelWaiting() const { return fLabelWaiting; }
    QPushButton *ButtonAbort() const { return fButtonAbort; }
    QPushButton *ButtonDone() const { return fButtonDone; }
    QTabWidget *PageControl() const { return fPages; }
    QPlainTextEdit *MemoData() const { return fMemoData; }
    TRadioGroup *RadioGroupASCIIFiles() const { return fRadioGroupASCIIFiles; }
    QListWidget *CheckListBoxToSend() const { return fCheckListBoxToSend; }
    QListWidget *CheckListBoxToRetrieve() const { return fCheckListBoxToRetrieve; }
    QLabel *LabelTransferResult() const { return fLabelTransferResult; }
    QLabel *LabelRetrieveResult() const { return fLabelRetrieveResult; }
    QPlainTextEdit *MemoRetrieve() const { return fMemoRetrieve; }
    QPushButton *ButtonStartRetrieve() const { return fButtonStartRetrieve; }
    TKovSpinEdit *KovSpinEditTimeOut() const { return fSpinEditTimeOut; }
    TKovSpinEdit *KovSpinEditRetrieveTimeout() const { return fSpinEditRetrieveTimeout; }
    QLineEdit *EditDebug() const { return fEditDebug; }
    TRadioGroup *RadioGroupDebugResult() const { return fRadioGroupDebugResult; }
    QPlainTextEdit *MemoDebug() const { return fMemoDebug; }

    // --- commands of the window (their buttons call them inside the exception boundary)
    void AbortTransfer();
    void DoneExit();
    void LoadASCII();
    void SaveASCII();
    void ClearList();
    void StartTransferToDevice();
    void StartTransferFromDevice();
    void DebugTest();

public slots:
    void done(int pResult) override;

protected:
    void showEvent(QShowEvent *pEvent) override;
    void hideEvent(QHideEvent *pEvent) override;

private:
    struct tFailTexts; // the texts of one failure handler

    // --- building the window
    void BuildWindow();
    QWidget *BuildSimplePanel();
    QWidget *BuildExpertPanel();

    // --- running
    void BindErrors(tErrorList *pErrors);
    void SetTransportOptions();
    void BeginRun();
    void EndRun();
    // Stops the timers and the transport and hides the abort button: the start of every
    // failure.
    void Abandon();
    [[noreturn]] void RaiseOnly(const QString &pEnglish);
    [[noreturn]] void EndTransfer(const QString &pEnglish);
    // The same with a finished message.
    [[noreturn]] void EndTransferWith(const QString &pMessage);
    [[noreturn]] void TransferFailed(const QString &pEnglish, quint32 pCode);
    void CloseWithCancel();
    // Raises "No Panels Found" when no connection is listed.
    void RequirePanelsFound() const;
    // Opens the connection; a connection that does not open fails the transfer.
    void StartTransport(const QString &pFailText);
    void ForgetAccessCode();
    void ShowSimplePanel();
    void ShowRunningLabels(bool pVisible);
    void HideGauge();
    void StartWait(int pMilliseconds);
    int SendTimeOutTicks() const;
    int RetrieveTimeOutTicks() const;
    // Sends a line and arms the time-out, whether or not the write succeeded.
    void SendLine(const QString &pLine);
    // The same with the retrieve's time-out.
    void SendRequest(const QString &pLine);
    void RetryLastRecord();
    // The line in hand of pList is the log-in record.
    static bool InHandIsWhoAreYou(const tASCIIRequestList &pList);
    bool LastSentIsWhoAreYou() const { return InHandIsWhoAreYou(fASCIISend); }
    // Reads the IAM record in fList into the log-in state; returns the panel number.
    int ReadIAm(QString &pVersion);
    bool PanelAccepted(int pPanel) const;

    // --- the log-in
    // The second stage that runs pStage.
    tWhoAreYouAction Stage(void (TFormASCIITransfer::*pStage)(int, const QString &));
    // The first steps of an operation: the error list, the node (nullptr: any panel may
    // answer), the connection, the transport options, the layout (the simple one, or the one
    // the expert options choose) and the log-in keypad. False when the keypad was cancelled.
    bool PrepareLogIn(tBrelmNode *pNode, tErrorList *pErrors, bool pSimpleLayout);
    void AskWhoAreYou();
    void StartHandshake(const tWhoAreYouAction &pAction);
    // The second stage's common first step; false when the operation does not go on.
    bool LogInStateOK(const tWhoAreYouAction &pAction);
    // The number of a notification is the checksum of the last record sent.
    bool AnswersLastRecord(int pNumber) const;
    // What every record handler does first: a bad checksum or a refusal of the last record
    // writes it again, a WAIT holds the time-out. True when the record was handled.
    bool HandleCommonRecord(tTransferRecordType pType, int pNumber, bool pChecksumOK);
    void OnWhoAreYouRcvRec(const QString &pRec, tASCIIXIRxObject *pStatus);
    void OnSendRcvRec(const QString &pRec, tASCIIXIRxObject *pStatus);
    void OnRetrieveRcvRec(const QString &pRec, tASCIIXIRxObject *pStatus);
    void HandleFailure(quint32 pCode, const tFailTexts &pTexts);
    // The record handler and the failure handlers of the handshake or of a transfer.
    enum tFailTextSet { fts_Handshake, fts_Transfer };
    void InstallHandlers(void (TFormASCIITransfer::*pOnRcvRec)(const QString &, tASCIIXIRxObject *),
                         tFailTextSet pTexts);
    tTransferRecordType ParseRecord(const QString &pRec, int &pNumber);

    // --- sending
    // The first steps of an operation that any panel may answer, in the simple layout; the
    // running labels stay hidden until the handshake starts. False when the keypad was
    // cancelled.
    bool LogInAnyPanel(tErrorList *pErrors);
    // A document without a name is saved first (set files and requests are named after
    // it); false when it still has none.
    static bool EnsureDocumentNamed(tBrelmFile *pSite);
    // Whether the ticked sets of the transfer selector name the set (to send or to fetch).
    static bool SelectorWants(const tSendSet &pSet, bool pSending);
    void SendAllData2(int pPanel, const QString &pVersion);
    void AdvancedSendData2(int pPanel, const QString &pVersion);
    void SendFile3(int pPanel, const QString &pVersion);
    // The sets of pNode that pWanted accepts (sets 2 to 24 and the gated logo and files).
    void AppendNodeSets(tBrelmNode *pNode, const QString &pVersion, const std::function<bool(const tSendSet &)> &pWanted,
                        const QString &pOversizedSuffix);
    // Steps common to the sends once the list is built: handlers, error check, start.
    void StartSending();
    void SendNextRecord();
    void PrepareExpertSend(tBrelmNode *pNode);
    // Shows the window modally unless the error list has entries ("Errors found").
    void RunWindow();
    // The end of a transfer whose last record was answered: the result label shows the time
    // taken, the transport stops, and the window closes with OK in the simple layout (or when
    // told to, or with pAnyPanel for a transfer that any panel could answer).
    void CompleteTransfer(QLabel *pResultLabel, bool pAnyPanel);
    // Starts the expert layout's transfer of the lines of pList (the send or fetch list).
    void StartListTransfer(tASCIIRequestList &pList, QTimer &pTimer,
                           void (TFormASCIITransfer::*pOnRcvRec)(const QString &, tASCIIXIRxObject *),
                           void (TFormASCIITransfer::*pSend)(const QString &));

    // --- retrieving
    // The panel's version; a text that is none fails the transfer with "Illegal Version".
    tDrovikVersion PanelVersion(const QString &pText);
    // The first steps of a retrieve's second stage: the version read, the log-in state, the
    // fetch list emptied. False when the operation does not go on.
    bool RetrieveStageOK(const QString &pVersion, tDrovikVersion &pRead, const tWhoAreYouAction &pAgain);
    void RcvAllData2(int pPanel, const QString &pVersion);
    void AdvancedRcvData2(int pPanel, const QString &pVersion);
    void RcvDeviceData2(int pPanel, const QString &pVersion);
    void RcvLogFile2(int pPanel, const QString &pVersion);
    void GetFile3(int pPanel, const QString &pVersion);
    // Appends the requests of pNode's configuration sets that pWanted accepts; with pFiles
    // and a panel of cTextFilesVersion or later, then those of the site's text files, the
    // logo and the modes' shares once more.
    void AppendNodeRequests(tBrelmNode *pNode, const tDrovikVersion &pVersion,
                            const std::function<bool(const tSendSet &)> &pWanted, bool pFiles);
    // Step common to the retrieves once the fetch list is built: the first request goes out
    // (an empty list finishes at once).
    void StartRetrieving();
    void RetrieveNextFile();
    // An IAM while no set is open: the answer to the expert list's log-in record.
    void RetrieveIAm(const QString &pRec);
    // Acknowledges the line in hand; a new line counts as the panel's answer, so the request's
    // retries start again, while a line sent again leaves them as they are.
    void AcknowledgeLine(bool pNewLine);
    // Counts a line accepted for the request in hand; past the limit the transfer fails.
    void CountAcceptedLine();
    // A line of the open set accepted: shown, acknowledged (a line that is no news gives the
    // request none of its retries back) and counted.
    void AcceptLine(const QString &pRec, bool pNewLine);
    // A line that fits no set in hand fails the open set and the retrieve (never returns).
    [[noreturn]] void FailOpenSet(const QString &pRec);
    // The number of a refusal is the checksum of the last frame written (a request or a
    // notification).
    bool AnswersLastFrame(int pNumber) const;
    // Every line that a frame cannot carry is an error.
    void CheckCarried();

    // --- timers
    // Runs a tick's work inside the exception boundary; a failure stops the transfer.
    void RunTick(const std::function<void()> &pWork);
    void TimerCommonTimer();
    void TimerGetWhoAMITimer();
    void TimerTransferTimer();
    void TimerRetrieveTimer();
    // Counts one 100 ms tick; true when the wait has run out.
    bool CountTick();
    // The last frame again after a time-out, or "Timed out" after the last retry.
    void ResendAfterTimeOut();

    void ShowASCIIFile(int pIndex);

    // --- state
    int fTimeOut = 0;
    int fRepeatTimeOut = 0;
    bool fBeginReceived = false;
    int fLinesForRequest = 0;
    int fSetLineLimit = cMaxSetLines;
    int fFixedSetLineLimit = 0;
    QElapsedTimer fStartTime;
    tASCIIRequestList fASCIIRequests;
    tASCIIRequestList fASCIISend;
    int fPanel = 0;
    TWeakRef<tBrelmNode> fCurrPanel;
    TWeakRef<tLogReport> fLog;
    tReceivedSets fReceived;
    QStringList fWHORUFile;
    QStringList fList;
    TWeakRef<tErrorList> fErrors;
    tErrorList fOwnErrors;
    std::unique_ptr<tASCIIExtraInfo> fASCIIExtraInfo;
    int fTicks = 0;
    int fChars = 0;
    int fRecCount = 0;
    bool fExitOnCompletion = false;
    tWhoAreYouAction fWhoAreYouAction;
    tWHORUState fWHORUState = wru_Pending;
    int fRetryCount = 0;
    QString fPCFileName;
    QString fPanelFileName;
    bool fRunning = false;
    bool fCompleted = false;
    bool fHandshaking = false; // WHORU sent, no IAM yet
    bool fInPoll = false;
    bool fNoticeOpen = false;
    bool fAbortButtonVisible = false;

    // --- controls
    TRadioGroup *fRadioGroupDevices = nullptr;
    QPushButton *fButtonCheckForDevices = nullptr;
    QLabel *fLabelNoDevices = nullptr;
    QWidget *fPanelSimple = nullptr;
    QLabel *fLabelProgress = nullptr;
    QLabel *fLabelTicks = nullptr;
    QLabel *fLabelChars = nullptr;
    QLabel *fLabelRecords = nullptr;
    QProgressBar *fGaugeWait = nullptr;
    QLabel *fLabelWaiting = nullptr;
    QLabel *fLabelRetryCaption = nullptr;
    QLabel *fLabelRetryCount = nullptr;
    QPushButton *fButtonStartTransfer = nullptr;
    QPushButton *fButtonAbort = nullptr;
    QWidget *fPanelExpert = nullptr;
    QTabWidget *fPages = nullptr;
    QWidget *fTabEdit = nullptr;
    QWidget *fTabTransfer = nullptr;
    QWidget *fTabRetrieve = nullptr;
    QPlainTextEdit *fMemoData = nullptr;
    TRadioGroup *fRadioGroupASCIIFiles = nullptr;
    TKovSpinEdit *fSpinEditTimeOut = nullptr;
    QListWidget *fCheckListBoxToSend = nullptr;
    QLabel *fLabelTransferResult = nullptr;
    TKovSpinEdit *fSpinEditRetrieveTimeout = nullptr;
    QListWidget *fCheckListBoxToRetrieve = nullptr;
    QPushButton *fButtonStartRetrieve = nullptr;
    QPlainTextEdit *fMemoRetrieve = nullptr;
    QLabel *fLabelRetrieveResult = nullptr;
    QLineEdit *fEditDebug = nullptr;
    TRadioGroup *fRadioGroupDebugResult = nullptr;
    QPlainTextEdit *fMemoDebug = nullptr;
    QLineEdit *fEditID = nullptr;
    QLineEdit *fEditCS = nullptr;
    QLineEdit *fEditPanel = nullptr;
    QPushButton *fButtonDone = nullptr;
    std::unique_ptr<TKovFileDialog> fOpenDialog;
    std::unique_ptr<TKovFileDialog> fSaveDialog;
    std::unique_ptr<TKovFileDialog> fSDCardDialog;

    QTimer fTimerCommon;
    QTimer fTimerGetWhoAMI;
    QTimer fTimerTransfer;
    QTimer fTimerRetrieve;
    QTimer fTimerEnableAbort;
};

// The process's transfer window.
TFormASCIITransfer &FormASCIITransfer();
