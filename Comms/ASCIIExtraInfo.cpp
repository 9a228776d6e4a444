/*
 * Turns record lines into checksummed byte frames for one active connection and turns arriving
 * bytes back into records for a listener. Sending builds the frame in a single buffer, which stays
 * there so that it can be written again. Receiving runs byte by byte through a state machine,
 * driven either by the caller's poll or by an optional reader thread. The thread never calls the
 * listener: it queues records and read failures under a lock, and the poll delivers them. The
 * receive buffer has no lock, so the reader must be stopped before another thread touches the
 * receive state or changes the port.
 */
#include "Comms/ASCIIExtraInfo.h"

#include "Comms/DecimalText.h"
#include "Comms/USBBulkTransfer.h"
#include "Comms/USBPanel.h"
#include "Comms/WinCodes.h"
#include "Lib/Property/TextFile.h"

#include <algorithm>
#include <chrono>

namespace {

// The transport whose reader thread is running on this thread, if any.
thread_local tASCIIExtraInfo *tl_ReaderOwner = nullptr;

const QString cLeadConnectionName = QStringLiteral("USB HS Serial Interface");
const QString cMaskedCode = QStringLiteral("****");

// ASCII-only case-insensitive comparison, as the panel's record words are compared.
bool SameWord(QStringView pText, QLatin1StringView pWord)
{
    if (pText.size() != pWord.size())
        return false;
    for (qsizetype i = 0; i < pText.size(); ++i) {
        char16_t c = pText[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (c != char16_t(pWord[i].unicode()))
            return false;
    }
    return true;
}

// The first field of a record, shortened, for messages about it.
QString RecordLabel(const QString &pRecord)
{
    QString id = pRecord.section(u',', 0, 0).left(16);
    for (QChar &c : id)
        if (c.unicode() < 32 || c.unicode() > 126)
            c = u'?';
    return id;
}

} // namespace

// ---- tASCIITransferThread ----------------------------------------------------------------

tASCIITransferThread::~tASCIITransferThread()
{
    Terminate();
    WaitFor();
}

// fTerminated may be reset only after the old thread is joined; reset earlier, that thread could
// miss the request to end and keep reading.
void tASCIITransferThread::Start()
{
    if (fThread.joinable()) {
        if (!fTerminated)
            return; // already reading
        WaitFor();  // told to end: let it finish, then start afresh
    }
    fTerminated = false;
    fThread = std::thread([this] { Execute(); });
}

void tASCIITransferThread::WaitFor()
{
    // A thread cannot join itself, so a call from the reader thread returns at once.
    if (fThread.joinable() && fThread.get_id() != std::this_thread::get_id())
        fThread.join();
}

void tASCIITransferThread::Execute()
{
    // Marks this thread as the owner's reader, which makes HandleRcvRec() queue finished records
    // instead of calling the listener here.
    tl_ReaderOwner = fOwner;
    while (!fTerminated) {
        // Nothing has arrived: give the processor back rather than spinning.
        if (!fOwner->ReaderStep())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    tl_ReaderOwner = nullptr;
}

// ---- tASCIIExtraInfo ---------------------------------------------------------------------

tASCIIExtraInfo::tASCIIExtraInfo() : fUSBBulkTransferList(std::make_unique<tUSBBulkTransferList>())
{
    fUSBBulkTransferList->SetAllowDev(true);
}

tASCIIExtraInfo::~tASCIIExtraInfo()
{
    // The reader must be gone before the connections it reads.
    StopReader();
    fASCIITransferThread.reset();
}

void tASCIIExtraInfo::SetActivePortIndex(int pIndex)
{
    // The reader uses a plain pointer to the old port, so it has to end before the port changes.
    StopReader();
    fActivePortIndex = pIndex;
    fActivePort = nullptr;
    fLeadChosen = false;
    if (pIndex < 0)
        return;
    const int devices = fUSBBulkTransferList->NoDevices();
    const std::vector<tPanelConnection *> attached = Attached();
    tPanelConnection *port = nullptr;
    // With 2 bulk devices and 1 attached connection, indexes 0 and 1 are the devices, 2 is the
    // attached one, and 3 or more falls through to the lead.
    if (pIndex < devices)
        port = fUSBBulkTransferList->GetEntry(pIndex);
    else if (pIndex - devices < int(attached.size()))
        port = attached[size_t(pIndex - devices)];
    if (port) {
        fActivePort = port;
        port->SetUseWaitForSingleObject(fUseWaitForSingleObject);
        return;
    }
    // The lead is listed but carries no frames: the active port stays none.
    fLeadChosen = true;
    TUSBPanel *lead = Lead();
    if (lead)
        lead->Open_USB();
    if (!lead || !lead->Open())
        throw EKovError(QStringLiteral("Connection index out of bounds"));
}

// The index becomes -1 because this connection need not be in a list; CheckForDevices() fills it
// in if it finds the connection there.
void tASCIIExtraInfo::UseConnection(tPanelConnection *pPort)
{
    StopReader();
    fActivePort = pPort;
    fActivePortIndex = -1;
    fLeadChosen = false;
    if (pPort)
        pPort->SetUseWaitForSingleObject(fUseWaitForSingleObject);
}

void tASCIIExtraInfo::AttachConnection(tPanelConnection *pPort)
{
    // Detaching first prevents a double entry; a connection attached again moves to the end of the
    // list.
    DetachConnection(pPort);
    fAttached.emplace_back(pPort);
}

void tASCIIExtraInfo::DetachConnection(tPanelConnection *pPort)
{
    // Entries whose connection no longer exists are dropped along the way.
    std::erase_if(fAttached, [pPort](const TWeakRef<tPanelConnection> &pEntry) {
        return !pEntry.Get() || pEntry.Get() == pPort;
    });
}

std::vector<tPanelConnection *> tASCIIExtraInfo::Attached() const
{
    std::vector<tPanelConnection *> ports;
    for (const TWeakRef<tPanelConnection> &entry : fAttached)
        if (tPanelConnection *port = entry.Get())
            ports.push_back(port);
    return ports;
}

void tASCIIExtraInfo::SetLead(TUSBPanel *pLead)
{
    fLead = pLead;
}

TUSBPanel *tASCIIExtraInfo::Lead() const
{
    return fLead.data();
}

void tASCIIExtraInfo::SetUseWaitForSingleObject(bool pValue)
{
    // Remembered as well as passed on, so that a port chosen later gets the same setting.
    fUseWaitForSingleObject = pValue;
    if (tPanelConnection *port = ActivePort())
        port->SetUseWaitForSingleObject(pValue);
}

// Switching on only creates the thread object; reading by thread begins at the next Start().
// Switching off ends the reader, and what it had queued is delivered by the next Execute().
void tASCIIExtraInfo::SetUseThreading(bool pValue)
{
    if (pValue == fUseThreading)
        return;
    fUseThreading = pValue;
    if (pValue) {
        fASCIITransferThread = std::make_unique<tASCIITransferThread>(this);
    } else {
        StopReader();
        fASCIITransferThread.reset();
    }
}

void tASCIIExtraInfo::Clear()
{
    // The histories carry pointers to the status objects, so they are emptied before the objects
    // are freed. fTxObject points to one of them too; once it is null, ResendLastRec() refuses
    // until another record is sent.
    fSendHistory.Clear();
    fRcvHistory.Clear();
    fTxObject = nullptr;
    fSendObjects.clear();
    fRcvObjects.clear();
    fSendIndex = 0;
    fRcvIndex = 0;
}

// Afterwards CurrentRcvStatus() is null, so a notification reports checksum 0 until another frame
// arrives.
void tASCIIExtraInfo::ClearRcvHistory()
{
    fRcvHistory.Clear();
    fRcvObjects.clear();
    fRcvIndex = 0;
}

int tASCIIExtraInfo::CheckForDevices()
{
    int count = fUSBBulkTransferList->CheckInfo();
    const std::vector<tPanelConnection *> attached = Attached();
    // Entries whose device has gone were freed (never an open one); keep the index in step.
    if (tPanelConnection *port = ActivePort()) {
        int index = fUSBBulkTransferList->IndexOf(port);
        // Not a bulk device, so the port is sought among the attached ones. If the bulk devices
        // drop from 3 to 1, the second attached connection moves from index 4 to 2.
        if (index < 0) {
            const auto found = std::find(attached.begin(), attached.end(), port);
            if (found != attached.end())
                index = count + int(found - attached.begin());
        }
        if (index >= 0)
            fActivePortIndex = index;
    } else if (fLeadChosen) {
        fActivePortIndex = count + int(attached.size());
    } else if (fActivePortIndex >= 0) {
        // The chosen connection no longer exists, so the index goes back to none.
        fActivePortIndex = -1;
    }
    count += int(attached.size());
    if (TUSBPanel *lead = Lead()) {
        // Opening is the test for presence; a lead that opens is closed again and counted.
        lead->Open_USB();
        if (lead->Open()) {
            lead->Close_USB();
            ++count;
        }
    }
    return count;
}

QString tASCIIExtraInfo::GetConnectionName(int pIndex) const
{
    const int devices = fUSBBulkTransferList->NoDevices();
    if (pIndex >= 0 && pIndex < devices)
        return fUSBBulkTransferList->GetEntry(pIndex)->Name();
    const std::vector<tPanelConnection *> attached = Attached();
    if (pIndex >= devices && pIndex - devices < int(attached.size()))
        return attached[size_t(pIndex - devices)]->Name();
    // Any index outside both lists gets the lead's name, negative ones included.
    return cLeadConnectionName;
}

bool tASCIIExtraInfo::Start()
{
    tPanelConnection *port = ActivePort();
    if (!port)
        return true;
    // The reader must have ended before the receive state is reset below. The reset keeps half a
    // frame from the earlier session from being joined to new bytes.
    StopReader();
    if (!port->IsOpen() && !port->Open())
        return false;
    fRcvPointer = 0;
    {
        std::lock_guard lock(fPendingLock);
        fPending.clear();
    }
    if (fUseThreading)
        StartReader();
    return true;
}

void tASCIIExtraInfo::Stop()
{
    // Counted first, so that a delivery loop in Execute() or DeliverQueued() ends when a handler
    // called from it stops the transport.
    ++fStopCount;
    StopReader();
    {
        std::lock_guard lock(fPendingLock);
        fPending.clear();
    }
    if (tPanelConnection *port = ActivePort())
        port->Close();
}

// Each character becomes one byte, so the length limit counts characters: 2041 plus 7 bytes of
// framing fill the 2048-byte buffer. Codes below 8 are refused because the receive state machine
// takes them inside a record as a broken frame.
QString tASCIIExtraInfo::NotCarriedReason(const QString &pRecord)
{
    const QString prefix = QStringLiteral("Record %1 cannot be sent to the panel: ").arg(RecordLabel(pRecord));
    if (pRecord.size() > cMaxRecordLength)
        return prefix + QStringLiteral("it is %1 characters long, at most %2 fit in a frame")
                            .arg(pRecord.size())
                            .arg(cMaxRecordLength);
    for (qsizetype i = 0; i < pRecord.size(); ++i) {
        const char16_t code = pRecord.at(i).unicode();
        // The wire speaks the code page of documents and record files.
        char byte = 0;
        if (code < 8 || !TextFile::Windows1252Byte(pRecord.at(i), byte))
            return prefix + QStringLiteral("character %1 (code %2) cannot be carried")
                                .arg(i + 1)
                                .arg(int(code));
    }
    return {};
}

// "5,WHORU,1,1234" becomes "5,WHORU,1,****". The word is compared without regard to case, and an
// empty code field stays empty.
QString tASCIIExtraInfo::HistoryText(const QString &pRecord)
{
    // A log-in record is "<id>,WHORU,<n>,<access code>,...": never keep the code.
    QStringList fields = pRecord.split(u',');
    if (fields.size() > 3 && SameWord(fields.at(1), QLatin1StringView("WHORU")) && !fields.at(3).isEmpty()) {
        fields[3] = cMaskedCode;
        return fields.join(u',');
    }
    return pRecord;
}

void tASCIIExtraInfo::StartFrame()
{
    fSendChecksum = 0;
    fSendPointer = 0;
    AddSendByte(0x01);
    AddSendByte(0x01);
}

// Does not check the buffer's end; NotCarriedReason() has to pass the record before it is framed.
void tASCIIExtraInfo::AddSendByte(quint8 pValue)
{
    fSendBuffer[fSendPointer] = pValue;
    ++fSendPointer;
    fSendChecksum += pValue;
}

// For the record "A" the bytes are 01 01 00 01 41, which sum to 68, so 00 44 04 follows and the
// frame is 8 bytes long.
quint32 tASCIIExtraInfo::BuildFrame(const QString &pRecord)
{
    const int n = int(pRecord.size());
    StartFrame();
    AddSendByte(quint8(n / 256));
    AddSendByte(quint8(n % 256));
    for (const QChar c : pRecord) {
        char byte = '?'; // a record that cannot be carried is refused before it is framed
        TextFile::Windows1252Byte(c, byte);
        AddSendByte(quint8(byte));
    }
    // Taken before the checksum bytes are added, because AddSendByte() goes on summing them into
    // fSendChecksum.
    const quint32 checksum = fSendChecksum % 65536;
    fLastFrameChecksum = checksum;
    AddSendByte(quint8(checksum / 256));
    AddSendByte(quint8(checksum % 256));
    AddSendByte(0x04);
    return checksum;
}

quint32 tASCIIExtraInfo::WriteSendBuffer(quint32 &pBytesWritten)
{
    pBytesWritten = 0;
    tPanelConnection *port = ActivePort();
    if (!port || !port->IsOpen())
        return WinCode::InvalidHandle;
    const quint32 count = quint32(fSendPointer);
    if (port->Write(fSendBuffer, count, pBytesWritten) && pBytesWritten == count)
        return WinCode::Success;
    // Only a frame that went out whole counts.
    const quint32 error = port->LastError();
    // A short write may leave no error behind; the general code keeps it from passing as success.
    return error != WinCode::Success ? error : WinCode::GeneralFailure;
}

bool tASCIIExtraInfo::SendString(const QString &pString)
{
    const QString reason = NotCarriedReason(pString);
    if (!reason.isEmpty())
        throw ERecordNotCarried(reason);
    auto tx = std::make_unique<tASCIIXITxObject>();
    fTxObject = tx.get();
    tx->SetChecksum(BuildFrame(pString));
    tx->SetBytesToSend(quint32(fSendPointer));
    quint32 written = 0;
    tx->SetStatus(WriteSendBuffer(written));
    tx->SetBytesSent(written);
    // Filed whether or not the write succeeded, and before the failure handler runs, so the
    // handler finds this record as the current one.
    fSendHistory.Add(HistoryText(pString), tx.get());
    fSendObjects.push_back(std::move(tx));
    return CheckSendErrorStatus(fTxObject->Status());
}

// Writes whatever the send buffer holds and sets no limit on retries; the caller has to count
// them. Without an open port the retry count stays as it was.
bool tASCIIExtraInfo::ResendLastRec()
{
    if (!fTxObject || fSendPointer == 0)
        return false; // nothing has been sent yet
    tPanelConnection *port = ActivePort();
    if (port && port->IsOpen()) {
        fTxObject->SetRetryCount(fTxObject->RetryCount() + 1);
        quint32 written = 0;
        fTxObject->SetStatus(WriteSendBuffer(written));
        fTxObject->SetBytesSent(written);
    } else {
        fTxObject->SetStatus(WinCode::InvalidHandle);
    }
    return CheckSendErrorStatus(fTxObject->Status());
}

// After "12,BEGIN,3" and a received checksum of 68, the reason "ACK" gives "12,ACK,68". A last
// record without a comma is repeated as it is. The retry count is shared with ResendLastRec(), so
// resends use up the same three tries. A failed write shows in the result and does not call the
// send failure handler.
bool tASCIIExtraInfo::SendNotification(const QString &pReason)
{
    tASCIIXITxObject *status = CurrentSendStatus();
    if (!status || status->RetryCount() >= cMaxNotificationRetries)
        return false;
    const QString last = CurrentSendString();
    const qsizetype comma = last.indexOf(u',');
    QString text = last;
    if (comma >= 0) {
        const tASCIIXIRxObject *received = CurrentRcvStatus();
        text = last.left(comma + 1) + pReason + u','
               + (received ? QString::number(received->RcvChecksum()) : QStringLiteral("0"));
    }
    const QString reason = NotCarriedReason(text);
    if (!reason.isEmpty())
        throw ERecordNotCarried(reason);
    status->SetRetryCount(status->RetryCount() + 1);
    BuildFrame(text);
    quint32 written = 0;
    status->SetStatus(WriteSendBuffer(written));
    return status->Status() == WinCode::Success;
}

int tASCIIExtraInfo::Execute()
{
    // While the reader runs, the receive state belongs to its thread, so this thread must not read
    // bytes itself.
    if (ReaderRunning())
        return DeliverQueued();
    // Whatever a reader that has since ended left behind comes first.
    int count = DeliverQueued();
    tPanelConnection *port = ActivePort();
    if (!port || !port->IsOpen())
        return count;
    const quint64 stops = fStopCount;
    quint8 value = 0;
    // A record handler may stop the transport or change the connection: re-check each time.
    while (stops == fStopCount && port == ActivePort() && port->IsOpen() && port->GetByte(value)) {
        RcvByte(value);
        ++count;
    }
    // After a stop or a change of port in a handler, the error code would no longer describe the
    // connection just read.
    if (stops != fStopCount || port != ActivePort() || !port->IsOpen())
        return count;
    const quint32 error = port->ByteReadError();
    // These codes are not reported as failures when a read brings no byte.
    if (error != WinCode::AccessDenied && error != WinCode::IoIncomplete && error != WinCode::IoPending)
        HandleError(error);
    return count;
}

// fRcvPointer is both the state and the place of the next byte in the buffer. States 0 to 3 take
// the two start bytes and the length; later states depend on that length. For a record of 3
// characters, 4 to 6 are characters, 7 and 8 the checksum and 9 the terminator.
void tASCIIExtraInfo::RcvByte(quint8 pValue)
{
    const int state = fRcvPointer;
    fRcvBuffer[state] = pValue;
    switch (state) {
    case 0:
        fRcvPointer = pValue == 0x01 ? 1 : 0;
        return;
    case 1:
        fRcvPointer = pValue == 0x01 ? 2 : 0;
        return;
    case 2:
        fRcvPointer = 3;
        return;
    case 3:
        // High byte first: 01 02 means 258 characters.
        fRcvRecLength = quint32(fRcvBuffer[2]) * 256 + pValue;
        // A length that the buffer cannot hold drops the frame.
        fRcvPointer = fRcvRecLength <= quint32(cMaxRecordLength) ? 4 : 0;
        return;
    default:
        break;
    }
    const quint32 position = quint32(state);
    if (position < fRcvRecLength + 4) { // a character
        if (pValue >= 8) {
            fRcvPointer = state + 1;
        } else if (pValue == 0x01) {
            // A 01 cannot occur inside a record, so it is read as the start of the next frame;
            // this finds the frame that follows a cut-off one.
            fRcvBuffer[0] = 0x01; // the first 01 of a new frame
            fRcvPointer = 1;
        } else {
            fRcvPointer = 0;
        }
    } else if (position < fRcvRecLength + 6) { // a checksum byte
        // Checksum bytes may have any value, so a 01 here does not restart the frame.
        fRcvPointer = state + 1;
    } else { // the terminator
        // Reset before the record is handed on, because its handler may poll again and feed new
        // bytes. A frame with a wrong terminator is dropped without a report.
        fRcvPointer = 0;
        if (pValue == 0x04)
            HandleRcvRec();
    }
}

void tASCIIExtraInfo::HandleRcvRec()
{
    const quint32 length = fRcvRecLength;
    const quint32 received = quint32(fRcvBuffer[length + 4]) * 256 + fRcvBuffer[length + 5];
    quint32 sum = 0;
    // The sum covers both start bytes, the two length bytes and the characters, as in
    // BuildFrame().
    for (quint32 i = 0; i < length + 4; ++i)
        sum += fRcvBuffer[i];
    auto status = std::make_unique<tASCIIXIRxObject>(sum % 65536, received);
    QString text(qsizetype(length), Qt::Uninitialized);
    for (quint32 i = 0; i < length; ++i)
        text[qsizetype(i)] = TextFile::Windows1252Char(fRcvBuffer[4 + i]);
    if (tl_ReaderOwner == this)
        QueueEvent({std::move(text), std::move(status), 0});
    else
        DeliverRecord(text, std::move(status));
}

// The listener gets the full text while the history keeps the masked one. The status object
// belongs to fRcvObjects and stays valid until the receive history is cleared.
void tASCIIExtraInfo::DeliverRecord(const QString &pText, std::unique_ptr<tASCIIXIRxObject> pStatus)
{
    tASCIIXIRxObject *status = pStatus.get();
    fRcvHistory.Add(HistoryText(pText), status);
    fRcvObjects.push_back(std::move(pStatus));
    // The listener may put another in its place while it handles the record.
    if (const tOnRcvRec handler = fOnRcvRec)
        handler(pText, status);
}

void tASCIIExtraInfo::HandleError(quint32 pError)
{
    if (pError != 0 && fOnFail)
        fOnFail(pError);
}

// Calls the failure handler for any code but 0 and returns whether the send succeeded.
bool tASCIIExtraInfo::CheckSendErrorStatus(quint32 pStatus)
{
    if (pStatus != 0 && fOnSendFail)
        fOnSendFail(pStatus);
    return pStatus == 0;
}

tASCIIXITxObject *tASCIIExtraInfo::CurrentSendStatus() const
{
    // The cast holds because SendString() alone adds to this list, and it adds only this type.
    return fSendObjects.empty() ? nullptr : static_cast<tASCIIXITxObject *>(fSendObjects.back().get());
}

tASCIIXIRxObject *tASCIIExtraInfo::CurrentRcvStatus() const
{
    return fRcvObjects.empty() ? nullptr : static_cast<tASCIIXIRxObject *>(fRcvObjects.back().get());
}

QString tASCIIExtraInfo::CurrentSendString() const
{
    return fSendHistory.Count() == 0 ? QString() : fSendHistory.Strings(fSendHistory.Count() - 1);
}

// ---- the reader thread's side ------------------------------------------------------------

bool tASCIIExtraInfo::ReaderStep()
{
    // Used without a null check: StartReader() sets it before the thread starts, and StopReader()
    // clears it after the thread has ended.
    tPanelConnection *port = fReaderPort;
    quint8 value = 0;
    if (port->GetByte(value)) {
        RcvByte(value);
        ++fReaderBytes;
        return true;
    }
    const quint32 error = port->ByteReadError();
    if (error != WinCode::Success && error != WinCode::IoIncomplete && error != WinCode::IoPending)
        QueueEvent({QString(), nullptr, error});
    return false;
}

// Only the newest entry is compared, so the same failure is queued again once a record or another
// error lies between.
void tASCIIExtraInfo::QueueEvent(tPendingEvent pEvent)
{
    std::lock_guard lock(fPendingLock);
    // A failure that repeats before the poll has seen it is reported once.
    if (!pEvent.fStatus && !fPending.empty() && !fPending.back().fStatus
        && fPending.back().fError == pEvent.fError)
        return;
    fPending.push_back(std::move(pEvent));
}

int tASCIIExtraInfo::DeliverQueued()
{
    // Reading and zeroing in one step counts each byte once, even while the reader goes on adding.
    const int bytes = fReaderBytes.exchange(0);
    const quint64 stops = fStopCount;
    while (stops == fStopCount) {
        tPendingEvent event;
        {
            // The lock is held only to take one event. Held during a handler it would block the
            // reader, and a handler that calls Stop() would lock the same mutex twice.
            std::lock_guard lock(fPendingLock);
            if (fPending.empty())
                break;
            event = std::move(fPending.front());
            fPending.pop_front();
        }
        if (event.fStatus)
            DeliverRecord(event.fText, std::move(event.fStatus));
        else
            HandleError(event.fError);
    }
    return bytes;
}

void tASCIIExtraInfo::StartReader()
{
    tPanelConnection *port = ActivePort();
    if (!fASCIITransferThread || !port || !port->IsOpen())
        return;
    fReaderPort = port;
    fASCIITransferThread->Start();
}

void tASCIIExtraInfo::StopReader()
{
    if (fASCIITransferThread) {
        fASCIITransferThread->Terminate();
        // Waiting is essential: once this returns, the caller may reset the receive state, close
        // the port or replace it.
        fASCIITransferThread->WaitFor();
    }
    fReaderPort = nullptr;
}

bool tASCIIExtraInfo::ReaderRunning() const
{
    return fASCIITransferThread && fASCIITransferThread->Running();
}

// ---- ParseTransferRecord ------------------------------------------------------------------

tTransferRecordType ParseTransferRecord(const QString &pRec, QStringList &pList, int &pID, int &pPanel,
                                        int &pNumber)
{
    static const struct {
        QLatin1StringView fWord;
        tTransferRecordType fType;
    } cWords[] = {
        {QLatin1StringView("BEGIN"), rrt_BEGIN},     {QLatin1StringView("END"), rrt_END},
        {QLatin1StringView("REQUEST"), rrt_REQUEST}, {QLatin1StringView("ACK"), rrt_ACK},
        {QLatin1StringView("NAK"), rrt_NAK},         {QLatin1StringView("CSFAIL"), rrt_CSFAIL},
        {QLatin1StringView("TIMEOUT"), rrt_TIMEOUT}, {QLatin1StringView("IAM"), rrt_IAM},
        {QLatin1StringView("WAIT"), rrt_WAIT},
    };
    pID = -1;
    pNumber = -1;
    pList = pRec.split(u',');
    // Splitting gives at least one field even for an empty record, so the first one can be read
    // without a check.
    pID = DecimalText::ToIntDef(pList.at(0), -1);
    if (pList.size() == 1)
        return rrt_Error;
    tTransferRecordType type = rrt_Other;
    for (const auto &word : cWords)
        if (SameWord(pList.at(1), word.fWord)) {
            type = word.fType;
            break;
        }
    // "7,begin,3" gives ID 7, type BEGIN and panel 3. With only two fields pPanel keeps the
    // caller's value, but "7,BEGIN,x" sets it to -1.
    if (pList.size() > 2) {
        const int third = DecimalText::ToIntDef(pList.at(2), -1);
        switch (type) {
        case rrt_BEGIN:
        case rrt_END:
        case rrt_REQUEST: pPanel = third; break;
        case rrt_ACK:
        case rrt_NAK:
        case rrt_CSFAIL:
        case rrt_TIMEOUT:
        case rrt_WAIT: pNumber = third; break;
        default: break;
        }
    }
    return type;
}
