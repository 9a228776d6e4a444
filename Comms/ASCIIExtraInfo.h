#pragma once
// The framed record transport: carries panel record lines between the program and one
// panel over the active connection. Each record travels as one frame
//   01 01 <length hi> <length lo> <characters> <checksum hi> <checksum lo> 04
// whose checksum is the byte sum from the first 01 through the last character, modulo
// 65536. Received bytes are assembled into frames by a receive state machine; each frame
// becomes a received record with its two checksums. The transport decides nothing about
// what is sent or how an answer is treated: the transfer engine does.
#include "Comms/PanelConnection.h"
#include "Platform/KovError.h"
#include "Platform/KovObject.h"
#include "Platform/StringList.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class tASCIIExtraInfo;
class tUSBBulkTransferList;
class TUSBPanel;

// A record that a frame cannot carry (too long, or a character code below 8 or above 255).
class ERecordNotCarried : public EKovError {
public:
    using EKovError::EKovError;
};

// The status of one sent record.
class tASCIIXITxObject : public TObject {
public:
    // Windows-style code of the last write of this record or of a notification sent after
    // it: 0 success, 6 no open connection.
    quint32 Status() const { return fStatus; }
    void SetStatus(quint32 pValue) { fStatus = pValue; }
    // How often the record was written again or answered by a notification.
    int RetryCount() const { return fRetryCount; }
    void SetRetryCount(int pValue) { fRetryCount = pValue; }
    quint32 Checksum() const { return fChecksum; }
    void SetChecksum(quint32 pValue) { fChecksum = pValue; }
    quint32 BytesToSend() const { return fBytesToSend; }
    void SetBytesToSend(quint32 pValue) { fBytesToSend = pValue; }
    // The byte count that the last write reported.
    quint32 BytesSent() const { return fBytesSent; }
    void SetBytesSent(quint32 pValue) { fBytesSent = pValue; }

private:
    quint32 fStatus = 0;
    int fRetryCount = 0;
    quint32 fChecksum = 0;
    quint32 fBytesToSend = 0;
    quint32 fBytesSent = 0;
};

// The checksums of one received frame. A frame with a wrong checksum is still delivered;
// the listener decides.
class tASCIIXIRxObject : public TObject {
public:
    tASCIIXIRxObject(quint32 pCalcChecksum, quint32 pRcvChecksum)
        : fCalcChecksum(pCalcChecksum), fRcvChecksum(pRcvChecksum) {}

    quint32 CalcChecksum() const { return fCalcChecksum; }
    quint32 RcvChecksum() const { return fRcvChecksum; }
    bool ChecksumOK() const { return fCalcChecksum == fRcvChecksum; }

private:
    quint32 fCalcChecksum;
    quint32 fRcvChecksum;
};

// The optional reader: takes bytes from the active connection through the receive state
// machine and queues the finished records; the user-interface thread's poll delivers them.
// Created suspended; can be started again after it has ended.
class tASCIITransferThread {
public:
    explicit tASCIITransferThread(tASCIIExtraInfo *pOwner) : fOwner(pOwner) {}
    tASCIITransferThread(const tASCIITransferThread &) = delete;
    tASCIITransferThread &operator=(const tASCIITransferThread &) = delete;
    // Tells the thread to end and waits for it.
    ~tASCIITransferThread();

    tASCIIExtraInfo *Owner() const { return fOwner; }

    void Start();
    // Tells the thread to end; does not wait.
    void Terminate() { fTerminated = true; }
    void WaitFor();
    bool Terminated() const { return fTerminated; }
    // Started and not yet joined.
    bool Running() const { return fThread.joinable(); }

private:
    void Execute();

    tASCIIExtraInfo *fOwner;
    std::thread fThread;
    std::atomic<bool> fTerminated{false};
};

class tASCIIExtraInfo {
public:
    using tOnRcvRec = std::function<void(const QString &pRec, tASCIIXIRxObject *pStatus)>;
    using tOnFail = std::function<void(quint32 pReasonCode)>;

    static constexpr int cFrameBufferSize = 2048;
    static constexpr int cFrameOverhead = 7;
    static constexpr int cMaxRecordLength = cFrameBufferSize - cFrameOverhead; // 2041
    // A notification is not sent again once its record has been retried this often.
    static constexpr int cMaxNotificationRetries = 3;

    tASCIIExtraInfo();
    tASCIIExtraInfo(const tASCIIExtraInfo &) = delete;
    tASCIIExtraInfo &operator=(const tASCIIExtraInfo &) = delete;
    ~tASCIIExtraInfo();

    // One line per record sent with SendString (its status object attached); notifications
    // are not listed. The access code of a log-in record is masked.
    const TStringList &SendHistory() const { return fSendHistory; }
    // One line per frame received (its checksums attached).
    const TStringList &RcvHistory() const { return fRcvHistory; }
    int SendIndex() const { return fSendIndex; }
    int RcvIndex() const { return fRcvIndex; }

    // The connection that frames are written to and read from; nullptr for none.
    tPanelConnection *ActivePort() const { return fActivePort.Get(); }
    int ActivePortIndex() const { return fActivePortIndex; }
    // Chooses connection pIndex: a USB bulk device below their number, then the attached
    // connections, the USB-serial lead after them (raises "Connection index out of bounds"
    // when the lead does not open; the lead carries no frames), none below 0.
    void SetActivePortIndex(int pIndex);
    // Makes a connection that is not on the USB device list active (not owned).
    void UseConnection(tPanelConnection *pPort);
    // Connections that are not on the USB bus (a panel in the same process), listed after the
    // USB bulk devices by CheckForDevices; not owned, forgotten when they go.
    void AttachConnection(tPanelConnection *pPort);
    void DetachConnection(tPanelConnection *pPort);

    tUSBBulkTransferList &USBBulkTransferList() { return *fUSBBulkTransferList; }

    // The USB-serial lead that is offered after the bulk devices (not owned).
    void SetLead(TUSBPanel *pLead);
    TUSBPanel *Lead() const;

    const tOnRcvRec &OnRcvRec() const { return fOnRcvRec; }
    void SetOnRcvRec(tOnRcvRec pHandler) { fOnRcvRec = std::move(pHandler); }
    const tOnFail &OnRcvFail() const { return fOnFail; }
    void SetOnRcvFail(tOnFail pHandler) { fOnFail = std::move(pHandler); }
    const tOnFail &OnSendFail() const { return fOnSendFail; }
    void SetOnSendFail(tOnFail pHandler) { fOnSendFail = std::move(pHandler); }

    bool UseWaitForSingleObject() const { return fUseWaitForSingleObject; }
    void SetUseWaitForSingleObject(bool pValue);
    bool UseThreading() const { return fUseThreading; }
    void SetUseThreading(bool pValue);
    tASCIITransferThread *ASCIITransferThread() const { return fASCIITransferThread.get(); }

    void Clear();
    // Empties the receive history only.
    void ClearRcvHistory();
    // Enumerates the USB bulk devices again and returns how many connections there are
    // (plus 1 when the USB-serial lead is present).
    int CheckForDevices();
    QString GetConnectionName(int pIndex) const;

    // Opens the active connection when it is closed; True when there is none or it is open.
    bool Start();
    void Stop();

    // Frames and writes one record. Raises ERecordNotCarried before anything is sent when the
    // record cannot be carried. True when the whole frame was written.
    bool SendString(const QString &pString);
    // Writes the last frame built (record or notification) again.
    bool ResendLastRec();
    // Answers the panel with "<identifier of the last record sent>,<pReason>,<checksum of the
    // last frame received, or 0>". False after 3 retries of that record or on a failed write.
    bool SendNotification(const QString &pReason);

    // One poll: every byte that has arrived goes through the receive state machine; with the
    // reader thread running, delivers what it has received instead of reading. Returns the
    // number of bytes handled.
    int Execute();
    // One step of the receive state machine.
    void RcvByte(quint8 pValue);
    void HandleError(quint32 pError);
    bool CheckSendErrorStatus(quint32 pStatus);

    tASCIIXITxObject *CurrentSendStatus() const;
    tASCIIXIRxObject *CurrentRcvStatus() const;
    QString CurrentSendString() const;

    // Empty when the record can be carried by one frame, else why not.
    static QString NotCarriedReason(const QString &pRecord);
    // The record as histories show it: the access code field of a log-in record masked.
    static QString HistoryText(const QString &pRecord);

private:
    friend class tASCIITransferThread;

    struct tPendingEvent {
        QString fText;
        std::unique_ptr<tASCIIXIRxObject> fStatus; // nullptr for a read failure
        quint32 fError = 0;
    };

    void StartFrame();
    void AddSendByte(quint8 pValue);
    // Builds the frame of a carriable record in the send buffer; returns its checksum.
    quint32 BuildFrame(const QString &pRecord);
    // Writes the send buffer; the connection's code, or 6 without an open connection.
    quint32 WriteSendBuffer(quint32 &pBytesWritten);
    void HandleRcvRec();
    // The attached connections that still exist.
    std::vector<tPanelConnection *> Attached() const;
    void DeliverRecord(const QString &pText, std::unique_ptr<tASCIIXIRxObject> pStatus);

    // Reader-thread side: one read step; False when nothing was read.
    bool ReaderStep();
    void QueueEvent(tPendingEvent pEvent);
    int DeliverQueued();
    void StartReader();
    void StopReader();
    bool ReaderRunning() const;

    TStringList fSendHistory;
    TStringList fRcvHistory;
    std::vector<std::unique_ptr<TObject>> fSendObjects;
    std::vector<std::unique_ptr<TObject>> fRcvObjects;
    int fSendIndex = 0;
    int fRcvIndex = 0;
    TWeakRef<tPanelConnection> fActivePort;
    int fActivePortIndex = -1;
    bool fLeadChosen = false; // the index names the USB-serial lead
    std::unique_ptr<tUSBBulkTransferList> fUSBBulkTransferList;
    std::vector<TWeakRef<tPanelConnection>> fAttached;
    std::unique_ptr<tASCIITransferThread> fASCIITransferThread;
    QPointer<TUSBPanel> fLead;

    quint8 fRcvBuffer[cFrameBufferSize] = {};
    int fRcvPointer = 0;
    quint32 fRcvRecLength = 0;
    quint8 fSendBuffer[cFrameBufferSize] = {};
    int fSendPointer = 0;
    quint32 fSendChecksum = 0;

    tOnRcvRec fOnRcvRec;
    tOnFail fOnFail;
    tASCIIXITxObject *fTxObject = nullptr; // belongs to the send history
    tOnFail fOnSendFail;
    bool fUseThreading = false;
    bool fUseWaitForSingleObject = false;

    // What the reader thread hands to the user-interface thread.
    std::mutex fPendingLock;
    std::deque<tPendingEvent> fPending;
    std::atomic<int> fReaderBytes{0};
    tPanelConnection *fReaderPort = nullptr; // the active port while the reader runs
    quint64 fStopCount = 0;                  // changes at every Stop, ends a delivery run
};

enum tTransferRecordType : quint8 {
    rrt_Other = 0,
    rrt_BEGIN = 1,
    rrt_END = 2,
    rrt_REQUEST = 3,
    rrt_ACK = 4,
    rrt_NAK = 5,
    rrt_CSFAIL = 6,
    rrt_TIMEOUT = 7,
    rrt_Error = 8, // the record has no comma
    rrt_IAM = 9,
    rrt_WAIT = 10,
};

// Splits a record into its comma-separated fields (pList) and classifies it by its second
// field. pID is the first field as a number (-1 when not one); pPanel is set from the third
// field of BEGIN, END and REQUEST records, pNumber from that of ACK, NAK, CSFAIL, TIMEOUT and
// WAIT records (-1 when not a number); pPanel is otherwise left as the caller set it.
tTransferRecordType ParseTransferRecord(const QString &pRec, QStringList &pList, int &pID, int &pPanel,
                                        int &pNumber);
