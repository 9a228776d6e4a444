#pragma once
// The transfer window and the engine that drives a transfer ("ASCII Transfer"): it chooses
// the connection, logs in to the panel (WHORU answered by IAM, with the access code of the
// log-in keypad), sends the queued records one at a time and waits for each acknowledgement,
// counts retries, times out, and records every failure in the error list of the caller.
//
// All of it runs on the user-interface thread, driven by the window's timers: a 5 ms poll of
// the transport in which every received record is handled, and 100 ms ticks that count the
// time-outs down. Failures during a transfer stop the timers and the connection, are added
// to the error list where the convention says so, and are raised; a failure inside a tick
// is shown by the exception boundary and the window stays open until "Done (Exit)".
#include "Comms/ASCIIExtraInfo.h"
#include "Comms/Transfer/ASCIIRequest.h"
#include "Lib/Property/ErrorList.h"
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

// The state of the log-in.
enum tWHORUState { wru_Pending, wru_Timeout, wru_Blank, wru_WrongPIN, wru_CorrectPIN };

// One set of a node's whole configuration as it is sent: what writes it and its name in the
// expert layout (which also ends the name of its set file).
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
    // text is at or after this one in plain character order.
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

    // --- after the window closed: Accepted when the transfer completed, else Rejected.
    int ModalResult() const { return result(); }
    // The lines received in the last transfer.
    const TStringList &RcvStrings() const { return fASCIIExtraInfo->RcvHistory(); }
    int RetryCount() const { return fRetryCount; }
    void SetRetryCount(int pValue);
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
    void StopTimers();
    QString Translate(const QString &pText) const;
    // Writes one set file beside pFileBase ("<base without extension>(<pID>)<pSetName>.csv")
    // and lists it in the send list. A file that cannot be written raises.
    void ExportASCIIFile(const QString &pFileBase, int pID, const QStringList &pLines, const QString &pSetName);
    // The expert layout's set lists from the send list: all ticked, the first chosen.
    void SetupRadioGroupASCIIFiles();
    // The open and save dialogs of the "Edit" tab (not owned; tests put in choosers).
    TKovFileDialog &OpenDialog() const { return *fOpenDialog; }
    TKovFileDialog &SaveDialog() const { return *fSaveDialog; }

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
    [[noreturn]] void TransferFailed(const QString &pEnglish, quint32 pCode);
    void CloseWithCancel();
    // Opens the connection; a connection that does not open fails the transfer.
    void StartTransport(const QString &pFailText);
    void ForgetAccessCode();
    void ShowSimplePanel();
    void ShowRunningLabels(bool pVisible);
    void HideGauge();
    void StartWait(int pMilliseconds);
    int SendTimeOutTicks() const;
    // Sends a line and arms the time-out, whether or not the write succeeded.
    void SendLine(const QString &pLine);
    void RetryLastRecord();
    bool LastSentIsWhoAreYou() const;
    // Reads the IAM record in fList into the log-in state; returns the panel number.
    int ReadIAm(QString &pVersion);
    bool PanelAccepted(int pPanel) const;

    // --- the log-in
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
    void HandleFailure(quint32 pCode, const tFailTexts &pTexts);
    void InstallHandshakeHandlers();
    void InstallSendHandlers();
    tTransferRecordType ParseRecord(const QString &pRec, int &pNumber);

    // --- sending
    // The first steps of an operation that any panel may answer: the error list, the
    // connection, the transport options, the simple layout and the log-in keypad. False
    // when the keypad was cancelled.
    bool LogInAnyPanel(tErrorList *pErrors);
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
    // Every line that a frame cannot carry is an error.
    void CheckCarried();

    // --- timers
    // Runs a tick's work inside the exception boundary; a failure stops the transfer.
    void RunTick(const std::function<void()> &pWork);
    void TimerCommonTimer();
    void TimerGetWhoAMITimer();
    void TimerTransferTimer();
    // Counts one 100 ms tick; true when the wait has run out.
    bool CountTick();
    // The last frame again after a time-out, or "Timed out" after the last retry.
    void ResendAfterTimeOut();

    void ShowASCIIFile(int pIndex);

    // --- state
    int fTimeOut = 0;
    int fRepeatTimeOut = 0;
    bool fBeginReceived = false;
    QElapsedTimer fStartTime;
    tASCIIRequestList fASCIIRequests;
    tASCIIRequestList fASCIISend;
    int fPanel = 0;
    TWeakRef<tBrelmNode> fCurrPanel;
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

    QTimer fTimerCommon;
    QTimer fTimerGetWhoAMI;
    QTimer fTimerTransfer;
    QTimer fTimerRetrieve; // counts the retrieve's time-out once retrieving is offered
    QTimer fTimerEnableAbort;
};

// The process's transfer window.
TFormASCIITransfer &FormASCIITransfer();
