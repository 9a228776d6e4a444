/*
 * Runs a serial port with two threads and brings their results to the owning object's thread. The
 * reader polls the port together with a close event, reads what has arrived and compares the
 * driver's error totals; the writer drains a locked queue of blocks into the non-blocking port.
 * Neither thread calls a handler itself: they post queued calls stamped with the session number,
 * and the call is dropped if that number has changed by then. Threads borrow the port, the close
 * event and the component, so closing down signals and joins them before it releases these.
 */
#include "Comms/Comm32.h"

#include "Lib/Property/TextFile.h"
#include "Platform/ExceptionBoundary.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <deque>
#include <future>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

// ---- small pieces shared by the component and its threads ----------------------------------

// An event that stays set until reset, which threads wait on in poll() beside the port.
class tCommEvent {
public:
    tCommEvent() : fFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~tCommEvent()
    {
        if (fFd >= 0)
            ::close(fFd);
    }
    tCommEvent(const tCommEvent &) = delete;
    tCommEvent &operator=(const tCommEvent &) = delete;

    bool Valid() const { return fFd >= 0; }
    int Fd() const { return fFd; }
    void Set() const
    {
        const quint64 one = 1;
        // eventfd adds each 8-byte write to its counter, so several calls before a Reset merge
        // into one wake-up.
        [[maybe_unused]] const ssize_t written = ::write(fFd, &one, sizeof one);
    }
    void Reset() const
    {
        quint64 count = 0;
        [[maybe_unused]] const ssize_t read = ::read(fFd, &count, sizeof count);
    }

private:
    int fFd;
};

// The log file: one line per message, written by the component and both threads.
class tCommLog {
public:
    void Open(const QString &pFileName)
    {
        std::lock_guard lock(fLock);
        fFile.setFileName(pFileName);
        fFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    void Close()
    {
        std::lock_guard lock(fLock);
        fFile.close();
    }
    void Write(const QString &pLine)
    {
        std::lock_guard lock(fLock);
        if (!fFile.isOpen())
            return;
        fFile.write(TextFile::Encode({pLine}));
        fFile.flush();
    }
    // A failure of the system: the message and the system's reason.
    void WriteFailure(const QString &pMessage, int pErrno)
    {
        Write(pMessage + QStringLiteral("GetLastError returned: \"") + SerialLine::ErrorText(pErrno) +
              QLatin1Char('"'));
    }

private:
    std::mutex fLock;
    QFile fFile;
};

namespace {
const QString cInvalidHandleText =
    QStringLiteral("ERROR_INVALID_HANDLE, Likely that the Service Provider has closed the port.");
}

// ---- the threads ------------------------------------------------------------------------------

// What both threads share: the port, the close event, the component to post to and the log.
class tCommThread {
public:
    tCommThread(TComm32 *pComm, int pCommFile, const tCommEvent &pCloseEvent, quint32 pSession,
                std::shared_ptr<tCommLog> pLog)
        : hComm32Window(pComm), hCommFile(pCommFile), hCloseEvent(pCloseEvent), fSession(pSession),
          fLog(std::move(pLog))
    {
    }
    // Joins only as a backstop: by now the derived part is gone, so a thread still running would
    // use destroyed members and overrides. Each derived destructor therefore calls WaitFor first,
    // and a new subclass must do the same.
    virtual ~tCommThread() { WaitFor(); }
    tCommThread(const tCommThread &) = delete;
    tCommThread &operator=(const tCommThread &) = delete;

    // Starts the thread; the future is ready once it has set itself up.
    std::future<void> Start()
    {
        std::future<void> created = fCreated.get_future();
        fThread = std::thread([this] {
            SetUp();
            fCreated.set_value();
            Execute();
        });
        return created;
    }
    void WaitFor()
    {
        // False for a thread that was never started or is already joined, which lets the derived
        // and the base destructor both call this.
        if (fThread.joinable())
            fThread.join();
    }

protected:
    virtual void SetUp() {}
    virtual void Execute() = 0;

    bool CloseSignalled() const
    {
        pollfd close{hCloseEvent.Fd(), POLLIN, 0};
        return ::poll(&close, 1, 0) > 0;
    }
    void Log(const QString &pLine) const { fLog->Write(pLine); }
    void LogFailure(const QString &pMessage, int pErrno) const { fLog->WriteFailure(pMessage, pErrno); }
    void RequestHangup() const { hComm32Window->PostHangup(fSession); }

    TComm32 *const hComm32Window;
    const int hCommFile;
    // Owned by the component and must outlive the thread; it stays set after the close, so both
    // threads see it.
    const tCommEvent &hCloseEvent;
    const quint32 fSession;

private:
    std::shared_ptr<tCommLog> fLog;
    std::promise<void> fCreated;
    std::thread fThread;
};

class TReadThread : public tCommThread {
public:
    using tCommThread::tCommThread;
    ~TReadThread() override { WaitFor(); }

protected:
    // Takes the error totals from before the start, which are not reported.
    void SetUp() override;
    void Execute() override;

private:
    // Reads what has arrived and passes it on; False when the port can no longer be read.
    bool ReadWaiting();
    // Posts the errors counted since the last look.
    void CheckErrors();

    SerialLine::tErrorCounts fCounts;
    bool fHasCounts = false;
};

class TWriteThread : public tCommThread {
public:
    using tCommThread::tCommThread;
    ~TWriteThread() override { WaitFor(); }

    // Queues a block for writing; False once the thread has ended after a failed write.
    bool WriteComm(QByteArray pBlock);

protected:
    void Execute() override;

private:
    // Writes every byte; False when the close event came first or the write failed.
    bool WriteBlock(const QByteArray &pBlock);

    tCommEvent fWake; // set when a block is queued
    std::mutex fLock;
    std::deque<QByteArray> fQueue;
    std::atomic<bool> fEnded{false};
};

void TReadThread::SetUp()
{
    // Runs before StartComm returns, since that waits for the future of Start, so the baseline is
    // fixed by then. With no totals here, CheckErrors stays silent for the whole session.
    fHasCounts = hComm32Window->ReadErrorCounts(hCommFile, fCounts);
}

void TReadThread::Execute()
{
    Log(QStringLiteral("Waiting for data from comm connection."));
    for (;;) {
        pollfd waits[2] = {{hCloseEvent.Fd(), POLLIN, 0}, {hCommFile, POLLIN, 0}};
        const int result = ::poll(waits, 2, TComm32::cErrorCheckMilliseconds);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            LogFailure(QStringLiteral("Unexpected Wait return value %1 ").arg(result), errno);
            RequestHangup();
            break;
        }
        if (waits[0].revents)
            break;
        // Comes before the read, so an error is posted ahead of the bytes fetched in the same
        // pass.
        CheckErrors();
        if (waits[1].revents & POLLNVAL) {
            Log(cInvalidHandleText);
            RequestHangup();
            break;
        }
        // Any event counts, not just POLLIN: on POLLHUP or POLLERR the read then tells whether
        // there are bytes, a hang-up or an error.
        if (waits[1].revents && !ReadWaiting()) {
            RequestHangup();
            break;
        }
    }
    Log(QStringLiteral("Read thread shutting down"));
    SerialLine::PurgeReceive(hCommFile);
}

bool TReadThread::ReadWaiting()
{
    char buffer[TComm32::cReadBufferSize];
    const ssize_t count = ::read(hCommFile, buffer, sizeof buffer);
    if (count > 0) {
        Log(QStringLiteral("Got something from Comm port!!!"));
        hComm32Window->PostReceived(fSession, QByteArray(buffer, int(count)));
        return true;
    }
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    if (count == 0) { // a terminal reads as ended once its line has hung up
        Log(QStringLiteral("Unexpected ReadFile error: the line has hung up"));
    } else if (errno == EBADF) {
        Log(cInvalidHandleText);
    } else {
        LogFailure(QStringLiteral("Unexpected ReadFile error: "), errno);
    }
    return false;
}

void TReadThread::CheckErrors()
{
    SerialLine::tErrorCounts now;
    // A failed look leaves fCounts as it was, so the next successful one still finds the
    // difference.
    if (!fHasCounts || !hComm32Window->ReadErrorCounts(hCommFile, now))
        return;
    quint32 errors = 0;
    // Tests for inequality rather than growth, so a total that wraps past its 32-bit limit still
    // counts as changed. The bits say which kinds of error occurred, not how many: Frame going
    // from 3 to 5 sets CE_FRAME once.
    if (now.Frame != fCounts.Frame)
        errors |= CommError::CE_FRAME;
    if (now.Overrun != fCounts.Overrun)
        errors |= CommError::CE_OVERRUN;
    if (now.Parity != fCounts.Parity)
        errors |= CommError::CE_RXPARITY;
    if (now.Break != fCounts.Break)
        errors |= CommError::CE_BREAK;
    if (now.BufOverrun != fCounts.BufOverrun)
        errors |= CommError::CE_RXOVER;
    fCounts = now;
    if (!errors)
        return;
    const QString text = TComm32::CommEventText(errors);
    Log(text);
    hComm32Window->PostCommError(fSession, errors, text);
}

bool TWriteThread::WriteComm(QByteArray pBlock)
{
    // True means queued, not written; the result says nothing about whether the bytes reach the
    // port.
    if (fEnded)
        return false;
    {
        std::lock_guard lock(fLock);
        fQueue.push_back(std::move(pBlock));
    }
    fWake.Set();
    return true;
}

void TWriteThread::Execute()
{
    bool failed = false;
    while (!failed) {
        pollfd waits[2] = {{hCloseEvent.Fd(), POLLIN, 0}, {fWake.Fd(), POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 && errno != EINTR) {
            LogFailure(QStringLiteral("Unexpected Wait return value -1 "), errno);
            RequestHangup();
            break;
        }
        if (waits[0].revents)
            break;
        // Cleared before the queue is taken. A block queued in between is picked up by the swap,
        // and one queued after it sets the event again; clearing afterwards could erase the signal
        // for a block still in the queue.
        fWake.Reset();
        std::deque<QByteArray> blocks;
        {
            std::lock_guard lock(fLock);
            blocks.swap(fQueue);
        }
        for (const QByteArray &block : blocks) {
            // Checked before each block, so a close does not have to wait for a long queue; the
            // blocks left over are dropped.
            if (CloseSignalled() || !WriteBlock(block)) {
                failed = true;
                break;
            }
        }
    }
    fEnded = true;
    Log(QStringLiteral("Write thread shutting down"));
    SerialLine::PurgeTransmit(hCommFile);
}

bool TWriteThread::WriteBlock(const QByteArray &pBlock)
{
    Log(QStringLiteral("Writing to comm port"));
    qsizetype done = 0;
    while (done < pBlock.size()) {
        // The non-blocking port may take only part: of 5000 bytes the first call may accept 4000,
        // and the next then offers the 1000 from offset 4000.
        const ssize_t count = ::write(hCommFile, pBlock.constData() + done, size_t(pBlock.size() - done));
        if (count >= 0) {
            done += count;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EBADF) {
            Log(cInvalidHandleText);
            return false;
        }
        if (errno != EAGAIN) {
            LogFailure(QStringLiteral("Error to writing to CommFile"), errno);
            Log(QStringLiteral("Closing TAPI"));
            RequestHangup();
            return false;
        }
        // The driver's buffer is full: wait until it takes more, or until told to close.
        pollfd waits[2] = {{hCloseEvent.Fd(), POLLIN, 0}, {hCommFile, POLLOUT, 0}};
        if (::poll(waits, 2, -1) < 0 && errno != EINTR) {
            LogFailure(QStringLiteral("Error writing to CommFile while waiting"), errno);
            Log(QStringLiteral("Closing TAPI"));
            RequestHangup();
            return false;
        }
        if (waits[0].revents)
            return false;
        if (waits[1].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            Log(QStringLiteral("Error writing to CommFile while waiting"));
            Log(QStringLiteral("Closing TAPI"));
            RequestHangup();
            return false;
        }
    }
    return true;
}

// ---- TComm32 ----------------------------------------------------------------------------------

TComm32::TComm32(QObject *pParent) : QObject(pParent), fLog(std::make_shared<tCommLog>()) {}

TComm32::~TComm32()
{
    // Must run before the members are destroyed: hCloseEvent is declared after the threads and
    // would go first, leaving their joins waiting for a close that was never signalled.
    StopComm();
}

QString TComm32::DeviceFileName(const QString &pCommPort)
{
    static const QRegularExpression comPort(QStringLiteral("^COM([0-9]+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comPort.match(pCommPort);
    if (match.hasMatch()) {
        bool ok = false;
        const int number = match.captured(1).toInt(&ok);
        // COM2 becomes /dev/ttyS1. COM0, or a number too large for int, does not pass and falls
        // through to the plain rule, giving /dev/COM0.
        if (ok && number >= 1)
            return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    }
    if (pCommPort.startsWith(QLatin1Char('/')))
        return pCommPort;
    return QStringLiteral("/dev/") + pCommPort;
}

QString TComm32::CommEventText(quint32 pErrors)
{
    QStringList names;
    if (pErrors & CommError::CE_FRAME)
        names << QStringLiteral("CE_FRAME");
    if (pErrors & CommError::CE_OVERRUN)
        names << QStringLiteral("CE_OVERRUN");
    if (pErrors & CommError::CE_RXPARITY)
        names << QStringLiteral("CE_RXPARITY");
    // CE_RXOVER and CE_BREAK have no names of their own and share this one: frame and parity
    // errors together give "CE_FRAME and CE_RXPARITY, EvtMask = 12", a break alone gives "EV_ERR
    // Unknown EvtMask, EvtMask = 16".
    if (pErrors & ~(CommError::CE_FRAME | CommError::CE_OVERRUN | CommError::CE_RXPARITY))
        names << QStringLiteral("EV_ERR Unknown EvtMask");
    const QString what = names.isEmpty() ? QStringLiteral("NULL Error") : names.join(QStringLiteral(" and "));
    return QStringLiteral("Comm Event: ") + what + QStringLiteral(", EvtMask = ") + QString::number(pErrors);
}

bool TComm32::ReadErrorCounts(int pCommFile, SerialLine::tErrorCounts &pCounts)
{
    return SerialLine::ErrorCounts(pCommFile, pCounts);
}

bool TComm32::StartComm()
{
    if (IsOpen())
        throw ECommsError(QStringLiteral("Already have a comm file open"));
    if (!fCommsLogFileName.isEmpty())
        fLog->Open(fCommsLogFileName);

    int error = 0;
    const int file = SerialLine::Open(DeviceFileName(fCommPort), error);
    // Holds error by reference, so it logs the code of whichever step failed last. It always
    // throws, so no step after a refusal runs, and it is usable only until fCommFile takes over
    // the descriptor.
    auto refuse = [&](const QString &pMessage) {
        fLog->WriteFailure(pMessage, error);
        if (file >= 0)
            ::close(file);
        fLog->Close();
        throw ECommsError(pMessage);
    };
    if (file < 0)
        refuse(QStringLiteral("Error opening com port"));
    if (!SerialLine::IsCommDevice(file)) {
        error = ENOTTY;
        refuse(QStringLiteral("File handle is not a comm handle. "));
    }
    SerialLine::SetExclusive(file, true);
    if (!SerialLine::Apply(file, fSettings, error))
        refuse(QStringLiteral("Error setting up com port"));
    // From here IsOpen is true, and the failures handled below go through CloseDown and return
    // False instead of throwing.
    fCommFile = file;
    // The first open makes this 1 and its close 2, so a call stamped 1 no longer matches after the
    // close, nor in the next session, 3.
    ++fSession;
    fHangupReported = false;

    hCloseEvent = std::make_unique<tCommEvent>();
    if (!hCloseEvent->Valid()) {
        fLog->WriteFailure(QStringLiteral("Unable to CreateEvent: "), errno);
        CloseDown();
        return false;
    }
    try {
        ReadThread = std::make_unique<TReadThread>(this, fCommFile, *hCloseEvent, fSession, fLog);
        std::future<void> readerRuns = ReadThread->Start();
        WriteThread = std::make_unique<TWriteThread>(this, fCommFile, *hCloseEvent, fSession, fLog);
        std::future<void> writerRuns = WriteThread->Start();
        readerRuns.wait();
        writerRuns.wait();
    } catch (const std::system_error &e) {
        fLog->WriteFailure(QStringLiteral("Unable to create a comm thread: "), e.code().value());
        CloseDown();
        return false;
    }
    return true;
}

void TComm32::StopComm()
{
    if (!IsOpen())
        return;
    fLog->Write(QStringLiteral("Stopping the Comm"));
    CloseDown();
}

void TComm32::CloseDown()
{
    // Either thread may be missing after a failed start. Both must be joined before the event and
    // the descriptor go, because they still poll them; a closed descriptor number could be given
    // to another file.
    if (ReadThread) {
        fLog->Write(QStringLiteral("Closing Read Thread "));
        hCloseEvent->Set();
        SerialLine::PurgeReceive(fCommFile);
        ReadThread.reset(); // joins
    }
    if (WriteThread) {
        fLog->Write(QStringLiteral("Closing Write Thread"));
        hCloseEvent->Set();
        SerialLine::PurgeTransmit(fCommFile);
        WriteThread.reset();
    }
    hCloseEvent.reset();
    SerialLine::SetExclusive(fCommFile, false);
    ::close(fCommFile);
    fCommFile = -1;
    ++fSession; // what the threads posted and is not delivered yet is dropped
    fLog->Close();
}

bool TComm32::WriteCommData(const char *pDataToWrite, quint16 dwSizeofDataToWrite)
{
    if (!WriteThread) {
        fLog->Write(QStringLiteral("Write thread not created"));
        return false;
    }
    // Copies the bytes, so the caller may reuse its buffer at once; the 16-bit size limits a block
    // to 65535 bytes.
    if (!WriteThread->WriteComm(QByteArray(pDataToWrite, dwSizeofDataToWrite))) {
        fLog->Write(QStringLiteral("Failed to Post to Write thread. "));
        return false;
    }
    return true;
}

void TComm32::PostReceived(quint32 pSession, QByteArray pData)
{
    // The closure owns the bytes, since the reader's buffer is gone by the time it runs. With this
    // object as the context, Qt discards calls still pending when the object is destroyed.
    QMetaObject::invokeMethod(
        this,
        [this, pSession, data = std::move(pData)] {
            if (pSession == fSession && fOnReceiveData)
                ExceptionBoundary::Guarded([&] { fOnReceiveData(data); });
        },
        Qt::QueuedConnection);
}

void TComm32::PostHangup(quint32 pSession)
{
    // The handler can call StopComm because it runs on the object's thread; on the reader or
    // writer itself, StopComm would wait for its own thread to end.
    QMetaObject::invokeMethod(
        this,
        [this, pSession] {
            // Reader and writer may both ask within one session; only the first request gets
            // through. The flag is set before the handler runs, so a request delivered during a
            // nested event loop is ignored too.
            if (pSession != fSession || fHangupReported)
                return;
            fHangupReported = true;
            if (fOnRequestHangup)
                ExceptionBoundary::Guarded([&] { fOnRequestHangup(this); });
        },
        Qt::QueuedConnection);
}

void TComm32::PostCommError(quint32 pSession, quint32 pErrors, const QString &pText)
{
    QMetaObject::invokeMethod(
        this,
        [this, pSession, pErrors, pText] {
            if (pSession == fSession && fOnCommError)
                ExceptionBoundary::Guarded([&] { fOnCommError(this, pErrors, pText); });
        },
        Qt::QueuedConnection);
}
