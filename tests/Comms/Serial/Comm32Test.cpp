// The serial-port component against pseudo-terminals: the component opens the terminal's
// device, the test plays the far end on the master side.
#include "Comms/Comm32.h"
#include "Comms/Serial/LineProbe.h"
#include "Lib/Property/TextFile.h"
#include "common/TestSupport.h"

#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int cWaitMilliseconds = 20000; // only a bound for a failing test

// A pseudo-terminal: the component opens SlaveName(), the test talks through the master.
class tPseudoTerminal {
public:
    tPseudoTerminal()
    {
        // Non-blocking mode makes a full buffer show up as EAGAIN in Send() instead of stalling
        // the test; O_NOCTTY keeps the terminal from becoming the process's controlling terminal.
        fMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        char name[128] = {};
        // The slave can be opened only after grantpt and unlockpt. ADD_FAILURE is used because the
        // ASSERT macros return, which a constructor does not allow.
        if (fMaster < 0 || ::grantpt(fMaster) != 0 || ::unlockpt(fMaster) != 0 ||
            ::ptsname_r(fMaster, name, sizeof name) != 0)
            ADD_FAILURE() << "no pseudo-terminal";
        fSlaveName = QString::fromLocal8Bit(name);
    }
    ~tPseudoTerminal() { CloseMaster(); }

    const QString &SlaveName() const { return fSlaveName; }
    int Master() const { return fMaster; }
    // Closing the master hangs up the slave side. Resetting to -1 lets the destructor call this
    // again without closing a descriptor number that has since been reused.
    void CloseMaster()
    {
        if (fMaster >= 0)
            ::close(fMaster);
        fMaster = -1;
    }

    // Writes everything, waiting while the terminal's buffer is full.
    void Send(const QByteArray &pBytes) const
    {
        qsizetype done = 0;
        while (done < pBytes.size()) {
            const ssize_t count = ::write(fMaster, pBytes.constData() + done, size_t(pBytes.size() - done));
            if (count > 0) {
                done += count;
                continue;
            }
            // Any error but a full buffer ends the send. An ASSERT here leaves only Send(), so the
            // calling test runs on with the failure recorded.
            ASSERT_EQ(errno, EAGAIN);
            pollfd out{fMaster, POLLOUT, 0};
            ASSERT_GT(::poll(&out, 1, cWaitMilliseconds), 0) << "the far end does not read";
            // Lets events queued for this thread be delivered while a long send waits.
            QCoreApplication::processEvents();
        }
    }
    // Reads until pCount bytes have arrived (or nothing more comes).
    QByteArray Receive(qsizetype pCount) const
    {
        QByteArray bytes;
        char buffer[4096];
        // Each round gets the full wait again. A timeout or hang-up returns what has arrived so
        // far, so the caller's comparison fails on a short result; a last read may also bring more
        // than pCount.
        while (bytes.size() < pCount) {
            pollfd in{fMaster, POLLIN, 0};
            if (::poll(&in, 1, cWaitMilliseconds) <= 0)
                break;
            const ssize_t count = ::read(fMaster, buffer, sizeof buffer);
            if (count <= 0)
                break;
            bytes.append(buffer, count);
        }
        return bytes;
    }

private:
    int fMaster = -1;
    QString fSlaveName;
};

// The component with what its events delivered.
class SerialPort : public ::testing::Test {
protected:
    SerialPort()
    {
        fComm.SetCommPort(fTerminal.SlaveName());
        fComm.SetOnReceiveData([this](const QByteArray &pBuffer) {
            fChunks.push_back(pBuffer);
            fReceived += pBuffer;
        });
        fComm.SetOnRequestHangup([this](TObject *pSender) {
            EXPECT_EQ(pSender, &fComm);
            ++fHangups;
        });
    }

    bool ReceivedAtLeast(qsizetype pCount)
    {
        // qWaitFor runs the event loop between checks, which is what lets the receive handler fill
        // fReceived.
        return QTest::qWaitFor([&] { return fReceived.size() >= pCount; }, cWaitMilliseconds);
    }

    // The component's log, kept in a temporary folder.
    void KeepLog() { fComm.SetCommsLogFileName(fFolder.filePath(QStringLiteral("comm.log"))); }
    QStringList LogLines() const
    {
        QStringList lines;
        TextFile::ReadLines(fComm.CommsLogFileName(), lines);
        return lines;
    }
    bool Logged(const QString &pLine)
    {
        // Rereads the file on every check and runs the event loop meanwhile, so waiting deliveries
        // reach the handlers as a side effect.
        return QTest::qWaitFor([&] { return LogLines().contains(pLine); }, cWaitMilliseconds);
    }

    // Folder and terminal are declared before fComm and so are destroyed after it: the log's
    // folder and the far end outlast the component.
    QTemporaryDir fFolder;

    tPseudoTerminal fTerminal;
    TComm32 fComm;
    QByteArray fReceived;
    std::vector<QByteArray> fChunks;
    int fHangups = 0;
};

// Turns an ECommsError into its message so that tests can compare text; a call that raises nothing
// yields a text no real message matches. Other exception types pass through.
QString Raised(const std::function<void()> &pWork)
{
    try {
        pWork();
    } catch (const ECommsError &e) {
        return e.Message();
    }
    return QStringLiteral("(nothing raised)");
}

TEST(CommPortNames, WindowsNamesMapToLinuxSerialDevices)
{
    // Windows counts ports from 1 and Linux from 0, so com12 becomes ttyS11, whatever the letter
    // case. COM0 has no counterpart and is treated like any bare name, which just gets /dev/ in
    // front; a full path stays as it is.
    const struct {
        const char *fPort;
        const char *fDevice;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},     {"COM2", "/dev/ttyS1"},     {"com12", "/dev/ttyS11"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"ttyACM1", "/dev/ttyACM1"}, {"COM0", "/dev/COM0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TComm32::DeviceFileName(QString::fromLatin1(c.fPort)), QString::fromLatin1(c.fDevice)) << c.fPort;

    TComm32 comm;
    EXPECT_EQ(comm.CommPort(), QStringLiteral("COM2"));
    EXPECT_EQ(comm.BaudRate(), 9600u);
    EXPECT_EQ(comm.ByteSize(), 8);
    EXPECT_EQ(comm.Parity(), pNone);
    EXPECT_EQ(comm.StopBits(), sb1_0);
    EXPECT_FALSE(comm.IsOpen());
}

TEST(CommEvents, ErrorBitsAreNamed)
{
    using namespace CommError;
    // Names come in a fixed order and the mask is printed in decimal: 8 + 2 + 4 gives 14. CE_BREAK
    // has no name of its own, so 16 + 2 gives the overrun name followed by the unknown text.
    const struct {
        quint32 fErrors;
        const char *fText;
    } cases[] = {
        {0, "Comm Event: NULL Error, EvtMask = 0"},
        {CE_FRAME, "Comm Event: CE_FRAME, EvtMask = 8"},
        {CE_RXPARITY | CE_OVERRUN | CE_FRAME, "Comm Event: CE_FRAME and CE_OVERRUN and CE_RXPARITY, EvtMask = 14"},
        {CE_BREAK | CE_OVERRUN, "Comm Event: CE_OVERRUN and EV_ERR Unknown EvtMask, EvtMask = 18"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TComm32::CommEventText(c.fErrors), QString::fromLatin1(c.fText));
}

TEST_F(SerialPort, LineSettingsAreApplied)
{
    // Mark and space parity are both CMSPAR with PARENB, told apart by PARODD. One and a half stop
    // bits share CSTOPB with two.
    const struct {
        quint32 fBaud;
        quint8 fByteSize;
        TParity fParity;
        TStopBits fStopBits;
        tcflag_t fRateCode; // 0: a rate outside the fixed list
        tcflag_t fFlags;
    } cases[] = {
        {9600, 8, pNone, sb1_0, B9600, CS8},
        {19200, 7, pEven, sb2_0, B19200, CS7 | PARENB | CSTOPB},
        {115200, 7, pOdd, sb1_0, B115200, CS7 | PARENB | PARODD},
        {1200, 5, pMark, sb1_5, B1200, CS5 | PARENB | PARODD | CMSPAR | CSTOPB},
        {2400, 6, pSpace, sb1_0, B2400, CS6 | PARENB | CMSPAR},
        {250000, 8, pNone, sb1_0, 0, CS8},
    };
    const tcflag_t lineBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
    // A pseudo-terminal forces 8 bits without parity; the rest of the settings it keeps.
    const tcflag_t keptBits = PARODD | CMSPAR | CSTOPB;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fBaud);
        fComm.SetBaudRate(c.fBaud);
        fComm.SetByteSize(c.fByteSize);
        fComm.SetParity(c.fParity);
        fComm.SetStopBits(c.fStopBits);
        const SerialLine::tLineSettings asked{c.fBaud, c.fByteSize, c.fParity, c.fStopBits};
        // The computed flags are checked first, in full, because the pseudo-terminal cannot
        // confirm character size or parity being enabled.
        EXPECT_EQ(SerialLine::ControlFlags(asked) & lineBits, c.fFlags);
        // CRTSCTS is in the mask but not in the expected value, so this also demands that hardware
        // flow control is off.
        EXPECT_EQ(SerialLine::ControlFlags(asked) & (CREAD | CLOCAL | CRTSCTS), tcflag_t(CREAD | CLOCAL));

        ASSERT_TRUE(fComm.StartComm());
        tProbedLine line;
        ASSERT_TRUE(ProbeLine(fTerminal.Master(), line)); // the master shows its terminal's settings
        EXPECT_EQ(line.cflag & keptBits, c.fFlags & keptBits);
        // 250000 has no code of its own, so the kernel must hold BOTHER, with the rate itself in
        // ospeed.
        EXPECT_EQ(line.baudBits, c.fRateCode ? c.fRateCode : line.other);
        EXPECT_EQ(line.ospeed, c.fBaud);
        // Canonical mode would hold input back until a line ends, ECHO would send it back, and
        // ISIG would turn control characters into signals.
        EXPECT_EQ(line.lflag & (ICANON | ECHO | ISIG), 0u) << "raw";
        EXPECT_EQ(line.oflag & OPOST, 0u);
        // ICRNL would change carriage returns into newlines, and IXON would swallow the XON and
        // XOFF bytes.
        EXPECT_EQ(line.iflag & (ICRNL | IXON), 0u);
        // Needed in every round: a start on an open port raises an error.
        fComm.StopComm();
    }
}

TEST_F(SerialPort, OpeningFailuresAreRaisedAndLeaveThePortClosed)
{
    QTemporaryDir folder;
    const QString plainFile = folder.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(TextFile::WriteLines(plainFile, {QStringLiteral("x")}));

    EXPECT_FALSE(fComm.WriteCommData("x", 1)) << "no writer yet";
    // The three failures come at successive steps: opening the device, recognising it as a
    // terminal, and applying the settings.
    fComm.SetCommPort(folder.filePath(QStringLiteral("no-such-port")));
    EXPECT_EQ(Raised([&] { fComm.StartComm(); }), QStringLiteral("Error opening com port"));
    fComm.SetCommPort(plainFile);
    EXPECT_EQ(Raised([&] { fComm.StartComm(); }), QStringLiteral("File handle is not a comm handle. "));
    fComm.SetCommPort(fTerminal.SlaveName());
    fComm.SetByteSize(9);
    EXPECT_EQ(Raised([&] { fComm.StartComm(); }), QStringLiteral("Error setting up com port"));
    EXPECT_FALSE(fComm.IsOpen());

    fComm.SetByteSize(8);
    // Succeeds only if the failed starts before it left nothing open.
    ASSERT_TRUE(fComm.StartComm());
    // A refused second start must not disturb the port that is already running, hence the IsOpen()
    // check after it.
    EXPECT_EQ(Raised([&] { fComm.StartComm(); }), QStringLiteral("Already have a comm file open"));
    EXPECT_TRUE(fComm.IsOpen());
}

TEST_F(SerialPort, DataTravelsBothWaysThroughTheThreads)
{
    ASSERT_TRUE(fComm.StartComm());

    // Zero bytes and every other value arrive as they are; reads come in pieces of at
    // most the read buffer.
    QByteArray incoming;
    // The 17 bytes beyond three full buffers force at least four reads.
    for (int i = 0; i < 3 * TComm32::cReadBufferSize + 17; ++i)
        incoming.append(char(i % 256));
    fTerminal.Send(incoming);
    ASSERT_TRUE(ReceivedAtLeast(incoming.size()));
    EXPECT_EQ(fReceived, incoming);
    for (const QByteArray &chunk : fChunks)
        EXPECT_LE(chunk.size(), TComm32::cReadBufferSize);

    // More than the terminal buffers, so the writer has to wait for the far end.
    QByteArray outgoing;
    // Eight blocks make 480000 bytes, each block within the 65535 that quint16 can hold. The
    // leading zero byte would expose any handling as C text, and the changing letter any mix-up in
    // order.
    for (int block = 0; block < 8; ++block) {
        QByteArray bytes(60000, char('a' + block));
        bytes[0] = '\0';
        outgoing += bytes;
        ASSERT_TRUE(fComm.WriteCommData(bytes.constData(), quint16(bytes.size())));
    }
    // Reading starts only after all eight calls have returned, so WriteCommData must queue the
    // data rather than wait for the far end.
    EXPECT_EQ(fTerminal.Receive(outgoing.size()), outgoing);
    EXPECT_EQ(fHangups, 0);
}

TEST_F(SerialPort, AHangUpIsReportedOnceAndThePortStopsAndRestarts)
{
    KeepLog();
    ASSERT_TRUE(fComm.StartComm());
    fTerminal.CloseMaster();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fHangups > 0; }, cWaitMilliseconds));
    EXPECT_TRUE(fComm.IsOpen()) << "stopping is the handler's decision";

    // The writer finds the line gone too; its report is not a second hang-up.
    ASSERT_TRUE(fComm.WriteCommData("late", 4));
    ASSERT_TRUE(Logged(QStringLiteral("Write thread shutting down")));
    // Gives a second hang-up report the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(fHangups, 1);
    // With the write thread ended, a write is refused and logged, unlike the one above, which was
    // still accepted.
    EXPECT_FALSE(fComm.WriteCommData("later", 5));
    EXPECT_TRUE(LogLines().contains(QStringLiteral("Failed to Post to Write thread. ")));
    fComm.StopComm();
    EXPECT_FALSE(fComm.IsOpen());

    // The first terminal's master is closed for good, so the restart needs a new one; the same
    // component must work on it.
    tPseudoTerminal next;
    fComm.SetCommPort(next.SlaveName());
    ASSERT_TRUE(fComm.StartComm());
    next.Send("again");
    ASSERT_TRUE(ReceivedAtLeast(5));
    EXPECT_EQ(fReceived, QByteArray("again"));
    EXPECT_EQ(fHangups, 1);
}

TEST_F(SerialPort, RepeatedStartsAndStopsLeaveNothingBehind)
{
    for (int round = 0; round < 25; ++round) {
        ASSERT_TRUE(fComm.StartComm()) << round;
        const QByteArray text = QByteArray("round ") + QByteArray::number(round);
        ASSERT_TRUE(fComm.WriteCommData(text.constData(), quint16(text.size())));
        // Read before the stop, so the check does not depend on what a stop does with unwritten
        // data.
        EXPECT_EQ(fTerminal.Receive(text.size()), text);
        fComm.StopComm();
        EXPECT_FALSE(fComm.WriteCommData("x", 1)) << "the writer has gone";
    }

    // A writer held up by a far end that does not read still stops.
    ASSERT_TRUE(fComm.StartComm());
    // Four blocks queue 240000 bytes that nobody reads, so StopComm() has to end a writer in the
    // middle of its wait.
    const QByteArray block(60000, 'z');
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(fComm.WriteCommData(block.constData(), quint16(block.size())));
    fComm.StopComm();
    EXPECT_FALSE(fComm.IsOpen());
    EXPECT_EQ(fHangups, 0);
}

TEST_F(SerialPort, DataReadBeforeAStopIsNotDeliveredAfterIt)
{
    KeepLog();
    ASSERT_TRUE(fComm.StartComm());
    fTerminal.Send("stale");
    // The reader has taken the bytes once it says so in the log; waiting for that without
    // running the event loop leaves their event waiting.
    const QString got = QStringLiteral("Got something from Comm port!!!");
    // Logged() would not do here: its qWaitFor runs the event loop and would deliver the bytes
    // before the stop.
    for (int wait = 0; wait < cWaitMilliseconds && !LogLines().contains(got); ++wait)
        QThread::msleep(1);
    ASSERT_TRUE(LogLines().contains(got));
    fComm.StopComm();
    // Runs whatever is still queued; nothing may reach the receive handler once the port has
    // stopped.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fReceived.isEmpty());

    // The log tells the stop (one close event ends both threads, in either order), and a
    // new start begins it afresh.
    const QStringList lines = LogLines();
    // indexOf gives -1 for a missing line, so once this one is known to be present, the
    // comparisons below also fail if a later line is absent.
    const qsizetype stopping = lines.indexOf(QStringLiteral("Stopping the Comm"));
    EXPECT_GE(stopping, 0) << TestSupport::Joined(lines).toStdString();
    EXPECT_LT(stopping, lines.indexOf(QStringLiteral("Closing Read Thread ")));
    EXPECT_LT(lines.indexOf(QStringLiteral("Closing Read Thread ")), lines.indexOf(QStringLiteral("Closing Write Thread")));
    for (const char *line : {"Read thread shutting down", "Write thread shutting down"})
        EXPECT_GT(lines.indexOf(QString::fromLatin1(line)), stopping) << line;
    ASSERT_TRUE(fComm.StartComm());
    fComm.StopComm();
    EXPECT_FALSE(LogLines().contains(QStringLiteral("Got something from Comm port!!!")));
}

// A port whose driver counts line errors as the test says.
class TCountingComm32 : public TComm32 {
public:
    // Stops the threads while the counters and the override still exist; when the base destructor
    // runs, this part of the object is already gone.
    ~TCountingComm32() override { StopComm(); }
    // Atomic because the test changes the counts while the port's threads are running.
    std::atomic<quint32> fFrames{0};
    std::atomic<quint32> fOverruns{0};

protected:
    // Supplies running totals, not new errors; the component has to work out the difference
    // itself.
    bool ReadErrorCounts(int, SerialLine::tErrorCounts &pCounts) override
    {
        pCounts.Frame = fFrames;
        pCounts.Overrun = fOverruns;
        return true;
    }
};

TEST(SerialLineErrors, ArriveAsTheirOwnEventNotAsData)
{
    tPseudoTerminal terminal;
    TCountingComm32 comm;
    comm.SetCommPort(terminal.SlaveName());
    QByteArray received;
    std::vector<std::pair<quint32, QString>> errors;
    comm.SetOnReceiveData([&](const QByteArray &pBuffer) { received += pBuffer; });
    comm.SetOnCommError([&](TObject *pSender, quint32 pErrors, const QString &pText) {
        EXPECT_EQ(pSender, &comm);
        errors.emplace_back(pErrors, pText);
    });
    comm.fOverruns = 5; // counted before the port was ours: not reported
    ASSERT_TRUE(comm.StartComm());
    // Raised before the byte is sent, so the new count is in place when the byte arrives. Only the
    // frame count has grown since the start, giving mask 8; reporting the old overruns too would
    // give 10.
    comm.fFrames = 1;
    terminal.Send("x");
    // Waits for both events, so the test does not rely on which comes first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.empty() && received.size() == 1; }, cWaitMilliseconds));
    EXPECT_EQ(received, QByteArray("x"));
    EXPECT_EQ(errors.front().first, CommError::CE_FRAME);
    EXPECT_EQ(errors.front().second, QStringLiteral("Comm Event: CE_FRAME, EvtMask = 8"));
    EXPECT_EQ(errors.size(), 1u);
}

} // namespace
