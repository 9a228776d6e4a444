// The transport talking to the simulated panel in-process: log-in, a streamed record set,
// the panel's scripted faults, and the reader thread.
#include "Comms/ASCIIExtraInfo.h"
#include "Comms/DrovikVersion.h"
#include "Comms/SimulatedConnection.h"
#include "Comms/SimulatedPanel.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

namespace {

// Runs the transport against a simulated panel inside the test process and checks the records that
// come back. The fixture joins panel, connection and transport, and a callback collects what the
// transport receives in fRecords. A test starts the transport, sends a string and then polls with
// Execute, since answers reach the callback through that call. Scripted faults (a corrupted,
// dropped or delayed frame, a NAK, a WAIT) are set on the panel before the send they affect. The
// threaded test swaps in a connection that notes its reading threads.
struct tRecord {
    QString fText;
    bool fChecksumOK;
};

class TransportSession : public ::testing::Test {
protected:
    TransportSession() : fConnection(&fPanel)
    {
        fTransport.UseConnection(&fConnection);
        // The handler copies the text and the checksum verdict, so a test does not need the status
        // pointer after the callback returns.
        fTransport.SetOnRcvRec([this](const QString &pRec, tASCIIXIRxObject *pStatus) {
            fRecords.push_back({pRec, pStatus->ChecksumOK()});
            fHandlerThreads.insert(std::this_thread::get_id());
        });
        // These three values come back in the log-in answer as "200,IAM,3,9A28,1".
        fPanel.SetIdentity(3, QStringLiteral("9A28"), QStringLiteral("1"));
    }

    // The records that one poll brings.
    std::vector<tRecord> Poll()
    {
        // Clearing first means the result holds this poll alone. It is returned as a copy, so a
        // later poll does not change an answer already taken.
        fRecords.clear();
        fTransport.Execute();
        return fRecords;
    }

    // Members are destroyed in reverse order, so the transport goes before the connection it uses,
    // and the connection before the panel it points to. Keep this order.
    tSimulatedPanel fPanel;
    tSimulatedConnection fConnection;
    tASCIIExtraInfo fTransport;
    std::vector<tRecord> fRecords;
    std::set<std::thread::id> fHandlerThreads;
};

TEST_F(TransportSession, LogsInAndRetrievesAStreamedSet)
{
    const QStringList set{"80,BEGIN,3", "80,1,2,3,4", "80,2,\"Main hall\"", "80,3,1", "80,END,3"};
    fPanel.StoreRecordSet(80, set);
    ASSERT_TRUE(fTransport.Start());
    ASSERT_TRUE(fTransport.SendString(QStringLiteral("200,WHORU,0,1234,1,0,0,5")));

    std::vector<tRecord> answer = Poll();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_TRUE(answer[0].fChecksumOK);
    QStringList fields;
    int id = 0, panel = 0, number = 0;
    // "200,IAM,3,9A28,1" splits into five fields counted from 0, so field 2 is the panel number
    // "3" and field 3 the version "9A28".
    ASSERT_EQ(ParseTransferRecord(answer[0].fText, fields, id, panel, number), rrt_IAM);
    EXPECT_EQ(fields.value(2), QStringLiteral("3"));
    EXPECT_TRUE(tDrovikVersion(fields.value(3)) >= QStringLiteral("9A28"));

    // Each line is acknowledged as the engine does it, and the next one follows.
    ASSERT_TRUE(fTransport.SendString(QStringLiteral("80,REQUEST,3")));
    QStringList lines;
    // Five lines need far fewer than 20 polls. If the stream stalls, the loop still ends and the
    // comparison with the set fails instead of the test hanging.
    for (int poll = 0; poll < 20 && !lines.endsWith(QStringLiteral("80,END,3")); ++poll)
        for (const tRecord &record : Poll()) {
            EXPECT_TRUE(record.fChecksumOK);
            lines.append(record.fText);
            ASSERT_TRUE(fTransport.SendNotification(QStringLiteral("ACK")));
            fTransport.CurrentSendStatus()->SetRetryCount(0);
        }
    EXPECT_EQ(lines, set);
    // The test passes just "ACK" to SendNotification; the record id 80 and the checksum of the
    // line being answered are added on the way to the panel.
    EXPECT_EQ(fPanel.ReceivedRecords().last(),
              QStringLiteral("80,ACK,%1").arg(SimCodec::Checksum("80,END,3")));
    // The history holds received records in order, the log-in answer and then the five lines,
    // without the strings that were sent.
    EXPECT_EQ(fTransport.RcvHistory().Lines(), QStringList{"200,IAM,3,9A28,1"} + set);
}

TEST_F(TransportSession, ACorruptedLineIsAnsweredAndSentAgain)
{
    fPanel.StoreRecordSet(14, {"14,BEGIN,3", "14,1,7", "14,END,3"});
    fPanel.CorruptFrame(1);
    fTransport.Start();
    fTransport.SendString(QStringLiteral("14,REQUEST,3"));
    QStringList good;
    int bad = 0;
    for (int poll = 0; poll < 20 && !good.endsWith(QStringLiteral("14,END,3")); ++poll)
        for (const tRecord &record : Poll()) {
            // A damaged record still reaches the handler, marked by its checksum verdict.
            // Answering CSFAIL brings the same line again, so four records arrive for three lines:
            // one bad and three good.
            if (record.fChecksumOK) {
                good.append(record.fText);
                fTransport.SendNotification(QStringLiteral("ACK"));
            } else {
                ++bad;
                fTransport.SendNotification(QStringLiteral("CSFAIL"));
            }
        }
    EXPECT_EQ(bad, 1);
    EXPECT_EQ(good, QStringList({"14,BEGIN,3", "14,1,7", "14,END,3"}));
}

TEST_F(TransportSession, NakWaitAndResend)
{
    fTransport.Start();
    fPanel.NakNext(2);
    fTransport.SendString(QStringLiteral("30,1,2,3"));
    // Read after the send, because it belongs to the record just sent; the panel quotes it in its
    // NAK and ACK.
    const quint32 checksum = fTransport.CurrentSendStatus()->Checksum();
    // Each pass takes one NAK and resends. The second resend uses up the scripted refusals, so the
    // next poll brings the ACK and the retry count stands at 2.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<tRecord> answer = Poll();
        ASSERT_EQ(answer.size(), 1u);
        EXPECT_EQ(answer[0].fText, QStringLiteral("30,NAK,%1").arg(checksum));
        ASSERT_TRUE(fTransport.ResendLastRec());
    }
    std::vector<tRecord> answer = Poll();
    ASSERT_EQ(answer.size(), 1u);
    QStringList fields;
    int id = 0, panel = 0, number = 0;
    EXPECT_EQ(ParseTransferRecord(answer[0].fText, fields, id, panel, number), rrt_ACK);
    // The parser returns the number as an int while the checksum is unsigned 32-bit, hence the
    // cast before comparing.
    EXPECT_EQ(quint32(number), checksum);
    EXPECT_EQ(fTransport.CurrentSendStatus()->RetryCount(), 2);

    fPanel.SendWaitNext(500);
    fTransport.SendString(QStringLiteral("31,1"));
    answer = Poll();
    ASSERT_EQ(answer.size(), 1u);
    // For a WAIT the same number output carries the delay given to the panel, here 500, instead of
    // a checksum.
    EXPECT_EQ(ParseTransferRecord(answer[0].fText, fields, id, panel, number), rrt_WAIT);
    EXPECT_EQ(number, 500);
}

TEST_F(TransportSession, DroppedDelayedAndStrayBytes)
{
    fTransport.Start();
    fPanel.DropFrame(0);
    fTransport.SendString(QStringLiteral("40,1"));
    EXPECT_TRUE(Poll().empty());
    fTransport.ResendLastRec(); // as after the engine's time-out
    std::vector<tRecord> answer = Poll();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_TRUE(answer[0].fText.startsWith(QStringLiteral("40,ACK,")));

    // Frames count from 0 over the whole session: the lost answer to 40 was 0, its repeat 1, so
    // the answer to 41 is 2.
    fPanel.DelayFrame(2);
    fTransport.SendString(QStringLiteral("41,1"));
    EXPECT_TRUE(Poll().empty());
    fPanel.ReleaseDelayed();
    answer = Poll();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_TRUE(answer[0].fText.startsWith(QStringLiteral("41,ACK,")));

    // The length is given because the first byte is zero; without it the array would end there and
    // be empty.
    fPanel.PutStrayBytes(QByteArray("\x00\x7f\x01junk\x04", 8));
    fTransport.SendString(QStringLiteral("42,1"));
    answer = Poll();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_TRUE(answer[0].fChecksumOK);
    EXPECT_TRUE(answer[0].fText.startsWith(QStringLiteral("42,ACK,")));
}

// A connection that notes which threads read it.
class tWatchedConnection : public tSimulatedConnection {
public:
    using tSimulatedConnection::tSimulatedConnection;
    bool GetByte(quint8 &pValue) override
    {
        {
            // The lock covers just the set and is released before the real read, so Readers can be
            // called while a read is in progress.
            std::lock_guard lock(fThreadsLock);
            fReaders.insert(std::this_thread::get_id());
        }
        return tSimulatedConnection::GetByte(pValue);
    }
    std::set<std::thread::id> Readers()
    {
        std::lock_guard lock(fThreadsLock);
        return fReaders;
    }
    void ForgetReaders()
    {
        std::lock_guard lock(fThreadsLock);
        fReaders.clear();
    }

private:
    std::mutex fThreadsLock;
    std::set<std::thread::id> fReaders;
};

// With threading on, only the reader thread reads; records reach the handler on the polling
// thread; the reader serves a second transfer after Stop.
TEST_F(TransportSession, ReaderThreadHandsRecordsToThePollingThread)
{
    // This connection dies with the test body, before the fixture's transport, so the fixture's
    // own connection is put back at the end.
    tWatchedConnection connection(&fPanel);
    fTransport.UseConnection(&connection);
    fTransport.SetUseThreading(true);
    // Polls until enough records have arrived and returns the sum of the byte counts from Execute.
    auto pollUntil = [this](size_t pCount) {
        // A generous bound only keeps a broken build from hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int bytes = 0;
        while (fRecords.size() < pCount && std::chrono::steady_clock::now() < deadline) {
            bytes += fTransport.Execute();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return bytes;
    };

    for (int transfer = 0; transfer < 2; ++transfer) {
        SCOPED_TRACE(transfer);
        fRecords.clear();
        // Forgetting the readers lets each transfer be checked alone: exactly one thread read, and
        // it was not this one.
        connection.ForgetReaders();
        ASSERT_TRUE(fTransport.Start());
        ASSERT_TRUE(fTransport.ASCIITransferThread()->Running());
        fTransport.SendString(QStringLiteral("200,WHORU,0,1234,1,0,0,5"));
        const int bytes = pollUntil(1);
        ASSERT_EQ(fRecords.size(), 1u);
        EXPECT_EQ(fRecords[0].fText, QStringLiteral("200,IAM,3,9A28,1"));
        // The byte count covers the whole encoded frame, not just the record text.
        EXPECT_EQ(bytes, SimCodec::Encode("200,IAM,3,9A28,1").size());
        fTransport.Stop();
        EXPECT_FALSE(fTransport.ASCIITransferThread()->Running());
        const std::set<std::thread::id> readers = connection.Readers();
        ASSERT_EQ(readers.size(), 1u);
        EXPECT_NE(*readers.begin(), std::this_thread::get_id());
    }
    // Over both transfers the handler ran on this thread alone, although another thread did the
    // reading.
    EXPECT_EQ(fHandlerThreads, std::set<std::thread::id>{std::this_thread::get_id()});

    fTransport.SetUseThreading(false);
    EXPECT_EQ(fTransport.ASCIITransferThread(), nullptr);
    fTransport.UseConnection(&fConnection);
}

TEST_F(TransportSession, StartReportsAConnectionThatDoesNotOpen)
{
    fConnection.fOpenable = false;
    EXPECT_FALSE(fTransport.Start());
    // After the failed start a send is refused too, and the send status tells the reason.
    EXPECT_FALSE(fTransport.SendString(QStringLiteral("1,BEGIN,1")));
    EXPECT_EQ(fTransport.CurrentSendStatus()->Status(), WinCode::InvalidHandle);
}

} // namespace
