// Sending: which records each send operation queues, in which order and under which
// conditions, how a send is closed and when it is refused.
#include "Comms/BrelmDiskFile.h"
#include "Transfer/FormASCIITransfer.h"
#include "Transfer/FormLogIn.h"
#include "Transfer/FormTransferDialogs.h"
#include "Lib/Property/ExpertModes.h"
#include "Lib/Property/TextFile.h"
#include "Platform/ModalExec.h"
#include "Site/BrelmNode.h"

#include <QLabel>
#include <algorithm>
#include <QTabWidget>
#include <QTime>

namespace {

// The closing record of a node's sets: a whole configuration, or part of one.
QString ClosingRecord(bool pFull, const tBrelmNode *pNode)
{
    // A part update closes with the record number right after br_SendEnd; the rest of the line is
    // built the same way for both.
    return BeginLine(pFull ? br_SendEnd : br_SendEnd + 1, pNode->AddressText());
}

// A logo set carries a logo when it has more than its opening and closing lines.
bool LogoHasData(const QStringList &pLines)
{
    return pLines.size() > 2;
}

bool SendsTextFiles(const QString &pVersion)
{
    // Compared as text, character by character: "10A00" comes before "9A28".
    return pVersion >= QLatin1String(TFormASCIITransfer::cTextFilesVersion);
}

} // namespace

// The list is built on the first call and kept for the life of the program, so the reference stays
// good. Logo and configuration sets carry stf_Client merely to fill the field: ExportSendSet and
// SelectorWants read TextFile for ssk_TextFile sets alone.
const QList<tSendSet> &TFormASCIITransfer::NodeSendSets()
{
    static const QList<tSendSet> sets = [] {
        QList<tSendSet> list;
        // The order is the site's send order; the site's text files are three sets of one
        // record number.
        for (const tBrelmRecord record : NodeSendOrder()) {
            if (record == br_TextFile) {
                list.append({ssk_TextFile, record, stf_Client, QStringLiteral("Client")});
                list.append({ssk_TextFile, record, stf_Installer, QStringLiteral("Installer")});
                list.append({ssk_TextFile, record, stf_SiteNotes, QStringLiteral("SiteNotes")});
                continue;
            }
            list.append({record == br_BinaryFile ? ssk_Logo : ssk_Config, record, stf_Client, RecordSetName(record)});
        }
        return list;
    }();
    return sets;
}

// pLines is emptied before anything else, so a caller can use one list for set after set and a
// refused set leaves no lines of the one before. False means that there is nothing to use: no
// node, no site, or a record set that the site did not export. A text file set reports true
// whatever came of it, and an empty list then simply adds nothing to the queue.
bool TFormASCIITransfer::ExportSendSet(const tSendSet &pSet, tBrelmNode *pNode, QStringList &pLines,
                                       tErrorList *pErrors)
{
    pLines.clear();
    tBrelmFile *site = pNode ? pNode->BrelmFile() : nullptr;
    if (!site)
        return false;
    if (pSet.Kind == ssk_TextFile) {
        site->ExportTextFile(pSet.TextFile, pNode->ID(), pLines);
        return true;
    }
    return site->ExportRecordSet(pSet.Record, pNode, pLines, pErrors);
}

// ---------------------------------------------------------------------------------
// The entry operations

void TFormASCIITransfer::SendAllData(tBrelmNode *pPanel, tErrorList *pErrors)
{
    // Without the expert mode, the handshake leads on to SendAllData2, which fills the queue. In
    // the expert mode nothing is queued by a second stage: PrepareExpertSend makes the sets and
    // their files at once, and the window opens on them.
    if (!PrepareLogIn(pPanel, pErrors, false))
        return;
    if (!ExpertModeSet(em_Show_Advanced_Send_Rcv)) {
        SetAbortButtonVisible(false);
        ShowRunningLabels(false);
        StartHandshake(Stage(&TFormASCIITransfer::SendAllData2));
    } else {
        fPages->setCurrentWidget(fTabTransfer);
        // The set files are written beside the document: it needs a name first.
        if (!EnsureDocumentNamed(pPanel->BrelmFile())) {
            // The password is taken here too, although it is not used, just as RunWindow does when
            // it refuses. The return skips RunWindow, so no window opens.
            FormLogIn().TakePassword();
            return;
        }
        PrepareExpertSend(pPanel);
    }
    RunWindow();
}

// For operations that are not tied to one node: the log-in is prepared with a null panel. After
// false the caller must return at once, with no handshake started and no window run.
bool TFormASCIITransfer::LogInAnyPanel(tErrorList *pErrors)
{
    if (!PrepareLogIn(nullptr, pErrors, true))
        return false;
    SetAbortButtonVisible(false);
    ShowRunningLabels(false);
    return true;
}

// A document that has a name is not saved here. One without a name is saved, and its name is
// looked at again afterwards, so that true means that set files can be named after it.
bool TFormASCIITransfer::EnsureDocumentNamed(tBrelmFile *pSite)
{
    return !pSite->FileName().isEmpty() || (pSite->Save(false) && !pSite->FileName().isEmpty());
}

void TFormASCIITransfer::AdvancedSendData(tErrorList *pErrors)
{
    if (!LogInAnyPanel(pErrors))
        return;
    StartHandshake(Stage(&TFormASCIITransfer::AdvancedSendData2));
    RunWindow();
}

void TFormASCIITransfer::SendFile(const QString &pPCFileName, const QString &pPanelFileName, tErrorList *pErrors)
{
    if (!LogInAnyPanel(pErrors))
        return;
    // The names are kept in fields because SendFile3 needs them, and a stage is handed nothing but
    // the panel number and its version.
    fPCFileName = pPCFileName;
    fPanelFileName = pPanelFileName;
    StartHandshake(Stage(&TFormASCIITransfer::SendFile3));
    RunWindow();
}

// Errors found while the operation was prepared, such as those of PrepareExpertSend, stop it here
// before the window runs. The password and the access code are dropped first, since nothing after
// the throw would do it.
void TFormASCIITransfer::RunWindow()
{
    if (Errors()->Count() > 0) {
        FormLogIn().TakePassword();
        ForgetAccessCode();
        throw EKovError(Translate(QStringLiteral("Errors found - transfer aborted")));
    }
    ModalExec::Exec(this);
}

// ---------------------------------------------------------------------------------
// The second stages

void TFormASCIITransfer::SendAllData2(int /*pPanel*/, const QString &pVersion)
{
    if (!LogInStateOK(Stage(&TFormASCIITransfer::SendAllData2)))
        return;
    fASCIISend.Clear();
    tBrelmNode *node = fCurrPanel.Get();
    // EndTransfer does not come back, so node is not null in the lines below.
    if (!node)
        EndTransfer(QStringLiteral("Internal Transfer Error 001 - Transfer aborted"));
    AppendNodeSets(node, pVersion, [](const tSendSet &) { return true; }, QString());
    fASCIISend.AppendString(ClosingRecord(true, node));
    StartSending();
}

void TFormASCIITransfer::AdvancedSendData2(int pPanel, const QString &pVersion)
{
    if (!LogInStateOK(Stage(&TFormASCIITransfer::AdvancedSendData2)))
        return;
    // Makes CompleteTransfer close the window even in the expert mode.
    fExitOnCompletion = true;
    fASCIISend.Clear();
    const TFormAdvancedTransferSelector &selector = FormAdvancedTransferSelector();
    const auto wanted = [](const tSendSet &pSet) { return SelectorWants(pSet, true); };
    // The panel that answered passes the other nodes' records on over the network, so its
    // own configuration goes last.
    std::vector<tBrelmNode *> nodes = selector.TickedNodes();
    // The other nodes keep their order: with 1, 2, 3, 4 ticked and panel 2 answering, the order
    // becomes 1, 3, 4, 2. If the answering panel is not ticked, nothing moves.
    std::stable_partition(nodes.begin(), nodes.end(), [pPanel](const tBrelmNode *pNode) { return pNode->ID() != pPanel; });
    // What is the same in every node's sets is written once for them all.
    const tRecordExportRun run(nodes.empty() ? nullptr : nodes.front()->BrelmFile());
    for (tBrelmNode *node : nodes) {
        fCurrPanel = node;
        fPanel = node->ID();
        AppendNodeSets(node, pVersion, wanted, QLatin1Char(' ') + node->Name()->Value());
        // A full update wins over a part one when both are ticked. No closing record is added only
        // when "no update" is ticked alone; with none of the three ticked, the node is closed as
        // after a full update.
        if (selector.HasType(at_Full_Update, true))
            fASCIISend.AppendString(ClosingRecord(true, node));
        else if (selector.HasType(at_Partial_Update, true))
            fASCIISend.AppendString(ClosingRecord(false, node));
        else if (!selector.HasType(at_No_Update, true))
            fASCIISend.AppendString(ClosingRecord(true, node));
    }
    StartSending();
}

// An empty version queues nothing, and StartSending then abandons the run without an error.
// Whatever goes wrong with the file itself is put among the errors instead, so that StartSending
// refuses the send and gives a reason.
void TFormASCIITransfer::SendFile3(int pPanel, const QString &pVersion)
{
    if (!LogInStateOK(Stage(&TFormASCIITransfer::SendFile3)))
        return;
    fASCIISend.Clear();
    if (!pVersion.isEmpty()) {
        auto file = NewRoot<tBrelmDiskFile>(QStringLiteral("File"), nullptr);
        file->SetValue(fPCFileName);
        if (file->FileExists()) {
            QStringList lines;
            try {
                file->ExportFile(pPanel, lines, fPanelFileName, true);
            } catch (const EKovError &e) {
                // The exception ends here as a listed error. Lines that were made before it may
                // still be queued below, but StartSending raises before any of them goes out.
                Errors()->Add(es_Error, 0, 0, e.Message());
            }
            // A file that a fetch could not take whole is not put on the panel.
            if (lines.size() > FileSetLineLimit()) {
                Errors()->Add(es_Error, 0, 0, Translate(QStringLiteral("File too large - not sent to panel")));
                lines.clear();
            }
            fASCIISend.AppendStrings(lines);
        } else {
            Errors()->Add(es_Error, 0, 0, Translate(QStringLiteral("File not found - not sent to panel")));
        }
    }
    StartSending();
}

// Shared by both directions: AdvancedRcvData2 asks with pSending false, and the selector is then
// asked about the retrieve choices.
bool TFormASCIITransfer::SelectorWants(const tSendSet &pSet, bool pSending)
{
    const TFormAdvancedTransferSelector &selector = FormAdvancedTransferSelector();
    switch (pSet.Kind) {
    case ssk_Logo: return selector.HasType(at_Logo, pSending);
    case ssk_TextFile: {
        // Indexed by the set's TextFile, so the entries must stand in the order of the stf_
        // values.
        static const tAdvancedTransferType types[stf_Count] = {at_Client, at_Installer, at_Site_Notes};
        return selector.HasType(types[pSet.TextFile], pSending);
    }
    default: return selector.HasRecType(pSet.Record, pSending);
    }
}

// Queues the wanted sets in the order of NodeSendSets and adds no closing record; that is left to
// the caller. A set that cannot be exported is passed over. pOversizedSuffix tells which node a
// refused logo belongs to when several are sent.
void TFormASCIITransfer::AppendNodeSets(tBrelmNode *pNode, const QString &pVersion,
                                        const std::function<bool(const tSendSet &)> &pWanted,
                                        const QString &pOversizedSuffix)
{
    tBrelmFile *site = pNode->BrelmFile();
    const tRecordExportRun run(site);
    QStringList lines;
    for (const tSendSet &set : NodeSendSets()) {
        if (!pWanted(set))
            continue;
        switch (set.Kind) {
        case ssk_Config:
            if (ExportSendSet(set, pNode, lines, Errors()))
                fASCIISend.AppendStrings(lines);
            break;
        case ssk_Logo:
            if (pVersion.isEmpty())
                break;
            if (site && site->LogoRefused()) {
                // The loop goes on after this error, so that problems in later sets are listed
                // too. StartSending then refuses the whole queue, not just the logo.
                Errors()->Add(es_Error, 0, 0,
                              Translate(QStringLiteral("Logo Oversized - not sent to panel")) + pOversizedSuffix);
                break;
            }
            // A site without a logo sends none.
            if (ExportSendSet(set, pNode, lines, Errors()) && LogoHasData(lines))
                fASCIISend.AppendStrings(lines);
            break;
        case ssk_TextFile:
            if (SendsTextFiles(pVersion) && ExportSendSet(set, pNode, lines, Errors()))
                fASCIISend.AppendStrings(lines);
            break;
        }
    }
}

void TFormASCIITransfer::PrepareExpertSend(tBrelmNode *pNode)
{
    tBrelmFile *site = pNode->BrelmFile();
    fASCIISend.Clear();
    // The log-in record carries the access code: it stays in memory, never in a file.
    fWHORUFile = QStringList{WhoAreYouRecord(FormLogIn().TakePassword())};
    fASCIISend.GetASCIIRequest(fASCIISend.Add(QStringLiteral("WHORU"), QString()))->SetLines(fWHORUFile);
    const QString base = site->FileName();
    // Every set is made before a file is written: a send that what the sets hold refuses
    // writes none, and the files of an earlier send stay as they were.
    QList<TextFile::tFileLines> files;
    QStringList lines;
    for (const tSendSet &set : NodeSendSets()) {
        if (set.Kind == ssk_Logo) {
            if (site->LogoRefused()) {
                Errors()->Add(es_Error, 0, 0, Translate(QStringLiteral("Logo Oversized - not sent to panel")));
                continue;
            }
            // A site without a logo has no logo set to write.
            if (!ExportSendSet(set, pNode, lines, Errors()) || !LogoHasData(lines))
                continue;
        } else if (!ExportSendSet(set, pNode, lines, Errors())) {
            continue;
        }
        // Each set takes a copy of lines, because the next export empties the list.
        files.append({SetFileName(base, QStringLiteral("("), pNode->ID(), set.Name), lines});
    }
    files.append({SetFileName(base, QStringLiteral("("), pNode->ID(), QStringLiteral("Complete Checksum")),
                  {ClosingRecord(true, pNode)}});
    // One error of any set holds back all the files, the closing record's included. RunWindow,
    // called next by SendAllData, then throws.
    if (Errors()->Count() == 0)
        WriteSetFiles(files);
    SetupRadioGroupASCIIFiles();
}

// ---------------------------------------------------------------------------------
// Sending the list

void TFormASCIITransfer::CheckCarried()
{
    // The whole queue is gone through, so that every line that cannot be carried is reported and
    // not just the first.
    for (const QString &line : fASCIISend.TransferStrings()) {
        const QString reason = tASCIIExtraInfo::NotCarriedReason(line);
        if (!reason.isEmpty())
            Errors()->Add(es_Error, 0, 0, reason);
    }
}

// The checks stand before StartTransport, so a refused send puts no line on the transport. Errors
// are looked at before the empty queue: a file that was not found leaves both, and must be
// reported rather than quietly abandoned.
void TFormASCIITransfer::StartSending()
{
    InstallHandlers(&TFormASCIITransfer::OnSendRcvRec, fts_Transfer);
    fASCIIExtraInfo->ClearRcvHistory();
    CheckCarried();
    // Nothing of the configuration goes out when its export found problems.
    if (Errors()->Count() > 0)
        RaiseOnly(QStringLiteral("Errors found - transfer aborted"));
    if (fASCIISend.TransferStrings().isEmpty()) {
        Abandon();
        return;
    }
    StartTransport(QStringLiteral("Send Failed"));
    // CompleteTransfer reads the duration from this clock.
    fStartTime.start();
    SetAbortButtonVisible(true);
    ShowRunningLabels(true);
    fASCIISend.SetProgressLabel(fLabelProgress);
    SendLine(fASCIISend.FirstString());
    fTimerTransfer.start();
    fTimerCommon.start();
    ShowSimplePanel();
}

void TFormASCIITransfer::SendNextRecord()
{
    HideGauge();
    if (!fASCIISend.TransferComplete())
        SendLine(fASCIISend.NextString());
    else
        CompleteTransfer(fLabelTransferResult, true);
}

// Also ends a retrieve, even one that had nothing to ask for; retrieves pass pAnyPanel as false.
void TFormASCIITransfer::CompleteTransfer(QLabel *pResultLabel, bool pAnyPanel)
{
    StopTimers();
    // The elapsed milliseconds are added to midnight and written as a time: 65250 ms gives
    // "1:05.250".
    pResultLabel->setText(Translate(QStringLiteral("Transfer complete in ")) +
                          QTime(0, 0).addMSecs(int(fStartTime.elapsed())).toString(QStringLiteral("m:ss.zzz")) +
                          Translate(QStringLiteral(" seconds")));
    SetupVisualInterface();
    fASCIIExtraInfo->Stop();
    SetAbortButtonVisible(false);
    fLabelProgress->setText(Translate(QStringLiteral("Complete")));
    fLabelRecords->hide();
    fCompleted = true;
    EndRun();
    // In the expert mode the window stays open for another transfer, unless a send ran with panel
    // number 0 or the operation asked for the window to close. That wish is cleared here, so that
    // it does not carry over to the next operation.
    if (!ExpertModeSet(em_Show_Advanced_Send_Rcv) || (pAnyPanel && fPanel == 0) || fExitOnCompletion) {
        fExitOnCompletion = false;
        done(QDialog::Accepted);
    }
}
