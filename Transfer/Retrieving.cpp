// Retrieving: which requests each retrieve operation queues, in which order and under which
// conditions, and how the lines of the record sets that come back are acknowledged and kept.
// The engine does not interpret the sets and writes no file of them: the caller reads them
// from RcvStrings (or, after a failure, the sets that reached their END).
#include "Comms/BrelmDiskFile.h"
#include "Transfer/FormASCIITransfer.h"
#include "Transfer/FormLogIn.h"
#include "Transfer/FormTransferDialogs.h"
#include "Lib/Property/ExpertModes.h"
#include "Platform/RadioGroup.h"
#include "Site/BrelmNode.h"
#include "Site/LogReports.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// The panel file name that the logo is fetched under.
const QString &LogoPanelFileName()
{
    static const QString name = QStringLiteral("\\images\\logo.gif");
    return name;
}

bool FetchesFiles(const tDrovikVersion &pVersion)
{
    return pVersion >= tDrovikVersion(QLatin1String(TFormASCIITransfer::cTextFilesVersion));
}

} // namespace

const QList<tSendSet> &TFormASCIITransfer::NodeRetrieveSets()
{
    static const QList<tSendSet> sets = [] {
        static const struct {
            tBrelmRecord Record;
            const char *Name;
        } names[] = {
            {br_Network, "Network File"},
            {br_PanelSettings, "Panel Config"},
            {br_InputGroupShares, "Shared Input Groups"},
            {br_OutputGroupShares, "Shared Output Groups"},
            {br_SuperGroupShares, "Shared Output Supergroups"},
            {br_ModeShares, "Shared Modes"},
            {br_PanelNotes, "Comments"},
            {br_PanelZones, "Zones"},
            {br_InputSuperGroupShares, "Shared Input Supergroups"},
            {br_SequenceShares, "Shared Sequences"},
            {br_PulsePatternShares, "Shared Pulse Patterns"},
            {br_GroupActionShares, "Shared Group Actions"},
            {br_DeviceFields, "Device Fields"},
            {br_InputGroups, "Input Groups"},
            {br_OutputGroups, "Output Groups"},
            {br_SuperGroups, "Supergroups"},
            {br_Sequences, "Sequences"},
            {br_PulsePatterns, "Pulse Seq"},
            {br_GroupActions, "Group Action"},
            {br_InputSuperGroups, "Input Supergroups"},
            {br_Names, "Device Names"},
            {br_CETree, "CE Tree"},
        };
        QList<tSendSet> list;
        for (const auto &entry : names)
            list.append({ssk_Config, entry.Record, stf_Client, QLatin1String(entry.Name)});
        list.append({ssk_Logo, br_BinaryFile, stf_Client, QStringLiteral("Logo")});
        list.append({ssk_TextFile, br_TextFile, stf_Client, QStringLiteral("Client")});
        list.append({ssk_TextFile, br_TextFile, stf_Installer, QStringLiteral("Installer")});
        list.append({ssk_TextFile, br_TextFile, stf_SiteNotes, QStringLiteral("SiteNotes")});
        return list;
    }();
    return sets;
}

QString TFormASCIITransfer::RetrieveRequest(const tSendSet &pSet, tBrelmNode *pNode)
{
    switch (pSet.Kind) {
    case ssk_Logo: return pNode->BrelmFile()->Logo()->ImportFileRequest(pNode->ID(), LogoPanelFileName());
    case ssk_TextFile: {
        tBrelmTempTextFile file;
        file.SetFileName(tBrelmFile::TextFileName(pSet.TextFile));
        return file.ImportFileRequest(pNode->ID());
    }
    default: return pNode->ImportRequest(pSet.Record);
    }
}

// ---------------------------------------------------------------------------------
// The entry operations

void TFormASCIITransfer::RcvAllData(tBrelmNode *pPanel, tErrorList *pErrors)
{
    if (!PrepareLogIn(pPanel, pErrors, false))
        return;
    if (!ExpertModeSet(em_Show_Advanced_Send_Rcv)) {
        SetAbortButtonVisible(false);
        ShowRunningLabels(false);
        StartHandshake(Stage(&TFormASCIITransfer::RcvAllData2));
    } else {
        // The requests are named after the document.
        if (!EnsureDocumentNamed(pPanel->BrelmFile())) {
            FormLogIn().TakePassword();
            return;
        }
        fASCIIRequests.Clear();
        fPages->setCurrentWidget(fTabRetrieve);
        const QString base = pPanel->BrelmFile()->FileName();
        fWHORUFile = QStringList{WhoAreYouRecord(FormLogIn().TakePassword())};
        ImportASCIIFile(base, pPanel->ID(), fWHORUFile.first(), QStringLiteral("WHORU"));
        for (const tSendSet &set : NodeRetrieveSets())
            ImportASCIIFile(base, pPanel->ID(), RetrieveRequest(set, pPanel), set.Name);
        SetupCheckboxesRetrieveASCIIFiles(true);
    }
    RunWindow();
}

void TFormASCIITransfer::AdvancedRcvData(tErrorList *pErrors)
{
    if (!LogInAnyPanel(pErrors))
        return;
    StartHandshake(Stage(&TFormASCIITransfer::AdvancedRcvData2));
    RunWindow();
}

void TFormASCIITransfer::RcvDeviceData(tBrelmNode *pPanel, tErrorList *pErrors)
{
    fASCIIRequests.Clear();
    fReceived.Clear();
    if (!PrepareLogIn(pPanel, pErrors, true))
        return;
    fExitOnCompletion = true;
    SetAbortButtonVisible(false);
    ShowRunningLabels(false);
    StartHandshake(Stage(&TFormASCIITransfer::RcvDeviceData2));
    RunWindow();
}

void TFormASCIITransfer::RcvLogFile(tBrelmNode *pPanel, tLogReport *pLog, tErrorList *pErrors)
{
    fASCIIRequests.Clear();
    fReceived.Clear();
    if (!PrepareLogIn(pPanel, pErrors, true))
        return;
    fLog = pLog;
    fExitOnCompletion = true;
    SetAbortButtonVisible(false);
    ShowRunningLabels(false);
    StartHandshake(Stage(&TFormASCIITransfer::RcvLogFile2));
    RunWindow();
}

void TFormASCIITransfer::GetFile(const QString &pPCFileName, const QString &pPanelFileName, tErrorList *pErrors)
{
    if (!LogInAnyPanel(pErrors))
        return;
    fPCFileName = pPCFileName;
    fPanelFileName = pPanelFileName;
    StartHandshake(Stage(&TFormASCIITransfer::GetFile3));
    RunWindow();
}

// ---------------------------------------------------------------------------------
// The second stages

tDrovikVersion TFormASCIITransfer::PanelVersion(const QString &pText)
{
    try {
        return tDrovikVersion(pText);
    } catch (const EKovError &) {
        // A panel whose version cannot be read cannot be told what to send.
        EndTransfer(QStringLiteral("Illegal Version"));
    }
}

bool TFormASCIITransfer::RetrieveStageOK(const QString &pVersion, tDrovikVersion &pRead, const tWhoAreYouAction &pAgain)
{
    pRead = PanelVersion(pVersion);
    if (!LogInStateOK(pAgain))
        return false;
    fASCIIRequests.Clear();
    return true;
}

void TFormASCIITransfer::RcvAllData2(int /*pPanel*/, const QString &pVersion)
{
    tDrovikVersion version;
    if (!RetrieveStageOK(pVersion, version, Stage(&TFormASCIITransfer::RcvAllData2)))
        return;
    tBrelmNode *node = fCurrPanel.Get();
    if (!node)
        EndTransfer(QStringLiteral("Internal Transfer Error 001 - Transfer aborted"));
    AppendNodeRequests(node, version, [](const tSendSet &) { return true; }, true);
    StartRetrieving();
}

void TFormASCIITransfer::AdvancedRcvData2(int /*pPanel*/, const QString &pVersion)
{
    tDrovikVersion version;
    if (!RetrieveStageOK(pVersion, version, Stage(&TFormASCIITransfer::AdvancedRcvData2)))
        return;
    bool first = true;
    for (tBrelmNode *node : FormAdvancedTransferSelector().TickedNodes()) {
        fCurrPanel = node;
        fPanel = node->ID();
        // The site's files are the same for every node: they are asked for once.
        AppendNodeRequests(node, version, [](const tSendSet &pSet) { return SelectorWants(pSet, false); }, first);
        first = false;
    }
    StartRetrieving();
}

void TFormASCIITransfer::RcvDeviceData2(int /*pPanel*/, const QString &pVersion)
{
    tDrovikVersion version;
    if (!RetrieveStageOK(pVersion, version, Stage(&TFormASCIITransfer::RcvDeviceData2)))
        return;
    tBrelmNode *node = fCurrPanel.Get();
    if (!node)
        EndTransfer(QStringLiteral("Internal Transfer Error 001 - Transfer aborted"));
    for (const tBrelmRecord record : {br_Network, br_PanelSettings, br_DeviceFields, br_Names})
        fASCIIRequests.AppendString(node->ImportRequest(record));
    StartRetrieving();
}

void TFormASCIITransfer::RcvLogFile2(int /*pPanel*/, const QString &pVersion)
{
    tDrovikVersion version;
    if (!RetrieveStageOK(pVersion, version, Stage(&TFormASCIITransfer::RcvLogFile2)))
        return;
    tBrelmNode *node = fCurrPanel.Get();
    const tLogReport *log = fLog.Get();
    if (!node || !log)
        EndTransfer(QStringLiteral("Internal Transfer Error 001 - Transfer aborted"));
    QStringList requests;
    log->BuildRequestList(requests, QStringLiteral(",REQUEST,") + node->AddressText());
    fASCIIRequests.AppendStrings(requests);
    StartRetrieving();
}

void TFormASCIITransfer::GetFile3(int pPanel, const QString &pVersion)
{
    tDrovikVersion version;
    if (!RetrieveStageOK(pVersion, version, Stage(&TFormASCIITransfer::GetFile3)))
        return;
    if (FetchesFiles(version)) {
        const auto file = NewRoot<tBrelmDiskFile>(QStringLiteral("File"), nullptr);
        fASCIIRequests.AppendString(file->ImportFileRequest(pPanel, fPanelFileName));
    }
    StartRetrieving();
}

void TFormASCIITransfer::AppendNodeRequests(tBrelmNode *pNode, const tDrovikVersion &pVersion,
                                            const std::function<bool(const tSendSet &)> &pWanted, bool pFiles)
{
    const QList<tSendSet> &sets = NodeRetrieveSets();
    for (const tSendSet &set : sets)
        if (set.Kind == ssk_Config && pWanted(set))
            fASCIIRequests.AppendString(RetrieveRequest(set, pNode));
    if (!pFiles || !FetchesFiles(pVersion))
        return;
    // The text files, then the logo, then the modes' shares once more.
    for (const tSendSetKind kind : {ssk_TextFile, ssk_Logo})
        for (const tSendSet &set : sets)
            if (set.Kind == kind && pWanted(set))
                fASCIIRequests.AppendString(RetrieveRequest(set, pNode));
    for (const tSendSet &set : sets)
        if (set.Record == br_ModeShares && pWanted(set))
            fASCIIRequests.AppendString(RetrieveRequest(set, pNode));
}

// ---------------------------------------------------------------------------------
// Fetching the list

void TFormASCIITransfer::StartRetrieving()
{
    fReceived.Clear();
    fBeginReceived = false;
    fASCIISend.SetProgressLabel(nullptr);
    // A log retrieve shows no progress.
    fASCIIRequests.SetProgressLabel(fLog ? nullptr : fLabelProgress);
    if (fLog)
        fLabelProgress->hide();
    // Nothing to ask for (an older panel, nothing ticked): done at once, nothing sent.
    if (fASCIIRequests.ToTransferCount() == 0) {
        CompleteTransfer(fLabelRetrieveResult, false);
        return;
    }
    fASCIIExtraInfo->SetOnRcvRec(
        [this](const QString &pRec, tASCIIXIRxObject *pStatus) { OnRetrieveRcvRec(pRec, pStatus); });
    SendRequest(fASCIIRequests.FirstString());
    fTimerRetrieve.start();
    fTimerCommon.start();
    ShowSimplePanel();
}

void TFormASCIITransfer::StartTransferFromDevice()
{
    if (fRunning)
        return;
    RequirePanelsFound();
    fASCIIRequests.ClearStrings();
    for (int i = 0; i < fASCIIRequests.Count() && i < fCheckListBoxToRetrieve->count(); ++i) {
        const QString request = fASCIIRequests.GetASCIIRequest(i)->RequestString();
        if (fCheckListBoxToRetrieve->item(i)->checkState() == Qt::Checked && !request.isEmpty())
            fASCIIRequests.AppendString(request);
    }
    fLog = nullptr;
    StartListTransfer(fASCIIRequests, fTimerRetrieve, &TFormASCIITransfer::OnRetrieveRcvRec,
                      &TFormASCIITransfer::SendRequest);
}

void TFormASCIITransfer::RetrieveNextFile()
{
    HideGauge();
    if (!fASCIIRequests.TransferComplete())
        SendRequest(fASCIIRequests.NextString());
    else
        CompleteTransfer(fLabelRetrieveResult, false);
}

bool TFormASCIITransfer::AnswersLastFrame(int pNumber) const
{
    return AnswersLastRecord(pNumber) || (pNumber >= 0 && quint32(pNumber) == fASCIIExtraInfo->LastFrameChecksum());
}

void TFormASCIITransfer::AcknowledgeLine(bool pNewLine)
{
    tASCIIXITxObject *status = fASCIIExtraInfo->CurrentSendStatus();
    const int retries = status ? status->RetryCount() : 0;
    // The acknowledgement is no retry: it goes out whatever the count stands at.
    if (status)
        status->SetRetryCount(0);
    fASCIIExtraInfo->SendNotification(QStringLiteral("ACK"));
    // A new line answers the request, so its retries start again; a line sent again answers
    // nothing new (a panel that answers each TIMEOUT with its last line must still time out).
    if (status)
        status->SetRetryCount(pNewLine ? 0 : retries);
    fTimeOut = fRepeatTimeOut;
}

void TFormASCIITransfer::CountAcceptedLine()
{
    // A set that never ends (or keeps starting again) ends the retrieve once it holds more
    // than any set can, its closing line counted: a line before the closing one that would
    // be the limit's is one too many.
    if (++fLinesForRequest >= fSetLineLimit)
        EndTransfer(QStringLiteral("Record set too long - transfer aborted"));
}

void TFormASCIITransfer::OnRetrieveRcvRec(const QString &pRec, tASCIIXIRxObject *pStatus)
{
    if (!fRunning)
        return;
    if (!pStatus->ChecksumOK()) {
        // Asked for again: the frame stays in the receive history only.
        const tASCIIXITxObject *status = fASCIIExtraInfo->CurrentSendStatus();
        if (!status || status->RetryCount() >= cMaxRetries)
            EndTransfer(QStringLiteral("Retry Count Exceeded"));
        fASCIIExtraInfo->SendNotification(QStringLiteral("CSFAIL"));
        SetRetryCount(fRetryCount + 1);
        return;
    }
    int number = -1;
    const tTransferRecordType type = ParseRecord(pRec, number);
    switch (type) {
    case rrt_NAK:
    case rrt_CSFAIL:
    case rrt_TIMEOUT:
        // The panel refuses what it was sent last: a request, or an answer to one of its lines.
        if (AnswersLastFrame(number))
            RetryLastRecord();
        return;
    case rrt_WAIT: StartWait(number); return;
    case rrt_IAM:
        if (!fBeginReceived)
            RetrieveIAm(pRec);
        return;
    case rrt_ACK:
    case rrt_REQUEST: return; // the protocol's own words carry no data
    case rrt_END:
        // An END that comes again after its set was closed is answered by the next request.
        if (!fBeginReceived)
            return;
        // An END of another record, or one where the set's earlier start went on, closes
        // nothing: the set would be read cut short.
        if (fReceived.Fit(pRec, false, true) == slf_Misfit)
            FailOpenSet(pRec);
        fMemoRetrieve->appendPlainText(pRec);
        fReceived.End(pRec);
        fBeginReceived = false;
        ++fRecCount;
        if (tASCIIXITxObject *status = fASCIIExtraInfo->CurrentSendStatus())
            status->SetRetryCount(0);
        fTimeOut = fRepeatTimeOut;
        // The END is not acknowledged: the next request (or the end) answers it.
        RetrieveNextFile();
        return;
    case rrt_BEGIN:
        if (!fBeginReceived) {
            CountAcceptedLine();
            fReceived.Begin(pRec, fASCIIRequests.CurrentString());
            fBeginReceived = true;
            AcceptLine(pRec, true);
            return;
        }
        if (fReceived.IsRepeat(pRec)) {
            AcknowledgeLine(false); // sent again: the panel waits for the answer once more
            return;
        }
        // The open set's own opening line: the panel starts it again. That gives the request
        // none of its retries back, or a panel that starts again at every TIMEOUT would never
        // let the retrieve end. Another set's opening line has no place here.
        if (fReceived.Fit(pRec, true, false) == slf_Misfit)
            FailOpenSet(pRec);
        CountAcceptedLine();
        fReceived.Restart(pRec);
        AcceptLine(pRec, false);
        return;
    default: {
        // A line outside a set is not part of what was asked for.
        if (!fBeginReceived)
            return;
        if (fReceived.IsRepeat(pRec)) {
            AcknowledgeLine(false);
            return;
        }
        // After a start again, the lines its earlier start brought are no news.
        const tSetLineFit fit = fReceived.Fit(pRec, false, false);
        if (fit == slf_Misfit)
            FailOpenSet(pRec);
        CountAcceptedLine();
        fReceived.Add(pRec);
        AcceptLine(pRec, fit == slf_New);
        return;
    }
    }
}

void TFormASCIITransfer::AcceptLine(const QString &pRec, bool pNewLine)
{
    fMemoRetrieve->appendPlainText(pRec);
    AcknowledgeLine(pNewLine);
    ++fRecCount;
}

void TFormASCIITransfer::FailOpenSet(const QString &pRec)
{
    // The open set stays incomplete, so nothing of it is read.
    EndTransferWith(Translate(QStringLiteral("Unexpected line in record set - transfer aborted")) +
                    QStringLiteral(": ") + pRec);
}

void TFormASCIITransfer::RetrieveIAm(const QString &pRec)
{
    // An IAM answers the log-in record only: a repeated one acknowledges no request.
    if (!InHandIsWhoAreYou(fASCIIRequests))
        return;
    fMemoRetrieve->appendPlainText(pRec);
    QString version;
    const int panel = ReadIAm(version);
    if (fWHORUState == wru_WrongPIN) {
        CloseWithCancel();
        RaiseOnly(QStringLiteral("Wrong PIN - Transfer aborted"));
    }
    if (!PanelAccepted(panel))
        EndTransferWith(Translate(QStringLiteral("Wrong panel")) + QStringLiteral(" (") + fList.value(2) +
                        QStringLiteral(") ") + Translate(QStringLiteral("Detected")));
    if (tASCIIXITxObject *status = fASCIIExtraInfo->CurrentSendStatus())
        status->SetRetryCount(0);
    ++fRecCount;
    fTimeOut = fRepeatTimeOut;
    RetrieveNextFile();
}

void TFormASCIITransfer::TimerRetrieveTimer()
{
    if (!fRunning) {
        StopTimers();
        return;
    }
    if (!CountTick())
        return;
    if (!fBeginReceived) {
        // The request went unanswered: it goes again.
        ResendAfterTimeOut();
        return;
    }
    // Inside a set the panel is told that its line did not come.
    const tASCIIXITxObject *status = fASCIIExtraInfo->CurrentSendStatus();
    if (!status || status->RetryCount() >= cMaxRetries)
        RaiseOnly(QStringLiteral("Timed out"));
    SetRetryCount(fRetryCount + 1);
    if (!fASCIIExtraInfo->SendNotification(QStringLiteral("TIMEOUT")))
        RaiseOnly(QStringLiteral("Timed out"));
    fTimeOut = fRepeatTimeOut;
}

// ---------------------------------------------------------------------------------
// The expert list

void TFormASCIITransfer::ImportASCIIFile(const QString &pFileBase, int pID, const QString &pRequest,
                                         const QString &pSetName)
{
    fASCIIRequests.Add(pFileBase.isEmpty() ? QString() : SetFileName(pFileBase, QStringLiteral(" Rcv("), pID, pSetName),
                       pRequest);
}

void TFormASCIITransfer::SetupCheckboxesRetrieveASCIIFiles(bool pChecked)
{
    fCheckListBoxToRetrieve->clear();
    for (int i = 0; i < fASCIIRequests.Count(); ++i) {
        auto *item = new QListWidgetItem(QFileInfo(fASCIIRequests.GetASCIIRequest(i)->FileName()).fileName(),
                                         fCheckListBoxToRetrieve);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(pChecked ? Qt::Checked : Qt::Unchecked);
    }
    fRadioGroupASCIIFiles->SetItems({});
    fMemoRetrieve->clear();
}
