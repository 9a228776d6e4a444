#pragma once
// A serial (COM) port as a component: StartComm opens the port with the component's line
// settings and starts a reader and a writer thread; what arrives, the line errors the
// driver counts and a hang-up reach the user-interface thread as events. The threads wait
// on the port and on a close event together, so StopComm ends them cooperatively and
// joins them. Events of a session arrive only while that session is open.
//
// Port names keep the Windows form of the stored settings: "COMn" is the Linux serial
// device /dev/ttyS(n-1); an absolute path is used as it is; any other name is a device in
// /dev (DeviceFileName).
#include "Comms/SerialLine.h"
#include "Platform/Events.h"
#include "Platform/KovError.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class ECommsError : public EKovError {
public:
    using EKovError::EKovError;
};

// Line error bits as the component reports them.
namespace CommError {
constexpr quint32 CE_RXOVER = 0x0001; // the driver's receive buffer overflowed
constexpr quint32 CE_OVERRUN = 0x0002;
constexpr quint32 CE_RXPARITY = 0x0004;
constexpr quint32 CE_FRAME = 0x0008;
constexpr quint32 CE_BREAK = 0x0010;
} // namespace CommError

class tCommEvent;
class tCommThread;
class tCommLog;
class TReadThread;
class TWriteThread;

class TComm32 : public QObject, public TObject {
    Q_OBJECT
public:
    // The bytes that arrived (at most cReadBufferSize at a time).
    using TReceiveDataEvent = std::function<void(const QByteArray &Buffer)>;
    // Line errors (CommError bits) with their text "Comm Event: ... , EvtMask = n".
    using TCommErrorEvent = std::function<void(TObject *Sender, quint32 Errors, const QString &Text)>;

    static constexpr int cReadBufferSize = 2048;
    // How often the reader looks at the driver's error counters while the line is quiet.
    static constexpr int cErrorCheckMilliseconds = 250;

    explicit TComm32(QObject *pParent = nullptr);
    // Stops the port when it is open.
    ~TComm32() override;

    // Opens the port and starts both threads; True once both run. Raises ECommsError
    // "Already have a comm file open", "Error opening com port", "File handle is not a comm
    // handle. " or "Error setting up com port" (the driver refused the line settings).
    bool StartComm();
    // When open: stops and joins both threads, closes the port and the log.
    void StopComm();
    bool IsOpen() const { return fCommFile >= 0; }
    // Hands a copy of the bytes to the writer; False (and logged) without a running writer.
    bool WriteCommData(const char *pDataToWrite, quint16 dwSizeofDataToWrite);

    // Line settings, applied by the next StartComm.
    quint32 BaudRate() const { return fSettings.BaudRate; }
    void SetBaudRate(quint32 pValue) { fSettings.BaudRate = pValue; }
    quint8 ByteSize() const { return fSettings.ByteSize; }
    void SetByteSize(quint8 pValue) { fSettings.ByteSize = pValue; }
    TParity Parity() const { return fSettings.Parity; }
    void SetParity(TParity pValue) { fSettings.Parity = pValue; }
    TStopBits StopBits() const { return fSettings.StopBits; }
    void SetStopBits(TStopBits pValue) { fSettings.StopBits = pValue; }
    const QString &CommPort() const { return fCommPort; }
    void SetCommPort(const QString &pValue) { fCommPort = pValue; }
    // The log written while the port is open (created empty by StartComm); empty for none.
    const QString &CommsLogFileName() const { return fCommsLogFileName; }
    void SetCommsLogFileName(const QString &pValue) { fCommsLogFileName = pValue; }

    const TReceiveDataEvent &OnReceiveData() const { return fOnReceiveData; }
    void SetOnReceiveData(TReceiveDataEvent pHandler) { fOnReceiveData = std::move(pHandler); }
    // The port can no longer be used (the line hung up, reading or writing failed); fires
    // once per session. The handler usually calls StopComm.
    const TNotifyEvent &OnRequestHangup() const { return fOnRequestHangup; }
    void SetOnRequestHangup(TNotifyEvent pHandler) { fOnRequestHangup = std::move(pHandler); }
    const TCommErrorEvent &OnCommError() const { return fOnCommError; }
    void SetOnCommError(TCommErrorEvent pHandler) { fOnCommError = std::move(pHandler); }

    // The Linux device of a port name (see above).
    static QString DeviceFileName(const QString &pCommPort);
    // "Comm Event: " + the names of the error bits joined with " and " ("NULL Error" for
    // none) + ", EvtMask = " + the bits in decimal.
    static QString CommEventText(quint32 pErrors);

protected:
    // The driver's line-error totals; False when it keeps none. Runs on the reader thread,
    // so a class that overrides it stops the port in its own destructor.
    virtual bool ReadErrorCounts(int pCommFile, SerialLine::tErrorCounts &pCounts);

private:
    friend class tCommThread;
    friend class TReadThread;
    friend class TWriteThread;

    // Called by the threads; the events run later on this object's thread.
    void PostReceived(quint32 pSession, QByteArray pData);
    void PostHangup(quint32 pSession);
    void PostCommError(quint32 pSession, quint32 pErrors, const QString &pText);
    // Joins the threads that exist and closes the close event, the port and the log.
    void CloseDown();

    std::unique_ptr<TReadThread> ReadThread;
    std::unique_ptr<TWriteThread> WriteThread;
    std::unique_ptr<tCommEvent> hCloseEvent;
    std::shared_ptr<tCommLog> fLog;
    int fCommFile = -1;
    // Counts the opens and closes, so that events posted by an earlier session are dropped.
    quint32 fSession = 0;
    bool fHangupReported = false;

    QString fCommsLogFileName;
    QString fCommPort = QStringLiteral("COM2");
    SerialLine::tLineSettings fSettings;

    TReceiveDataEvent fOnReceiveData;
    TNotifyEvent fOnRequestHangup;
    TCommErrorEvent fOnCommError;
};
