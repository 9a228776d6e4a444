// The receive state machine fed byte streams, delivered one byte per poll and all at once;
// and the record parser.
#include "Comms/ASCIIExtraInfo.h"
#include "Comms/SimulatedConnection.h"
#include "Comms/SimulatedPanel.h"
#include "Comms/WinCodes.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

QByteArray Frame(const QByteArray &pRecord)
{
    return SimCodec::Encode(pRecord);
}

// The defaulted comparison lets EXPECT_EQ compare whole vectors of deliveries.
struct tDelivered {
    QString fText;
    bool fChecksumOK;
    bool operator==(const tDelivered &) const = default;
};

// GoogleTest finds this by its name and parameter type when a comparison fails. Cutting the text
// at 40 characters keeps the longest records from flooding the output.
void PrintTo(const tDelivered &pValue, std::ostream *pOut)
{
    *pOut << '"' << pValue.fText.left(40).toStdString() << "\" " << (pValue.fChecksumOK ? "ok" : "bad");
}

struct tStreamCase {
    const char *fName;
    QByteArray fBytes;
    std::vector<tDelivered> fExpected;
};

// Apart from the deliberate damage, the frames come from the panel's codec, so the transport is
// checked against a second implementation. Most cases end with a good frame, which shows that the
// receiver found its way back after the bad bytes.
std::vector<tStreamCase> StreamCases()
{
    const QByteArray good = Frame("12,ACK,3");
    const tDelivered goodRecord{"12,ACK,3", true};
    QByteArray badChecksum = Frame("7,NAK,1");
    // The last byte is the terminator, so size - 2 is the low checksum byte. For "7,NAK,1" the sum
    // is 419, sent as 01 A3, and this makes it 01 A4.
    badChecksum[badChecksum.size() - 2] = char(badChecksum[badChecksum.size() - 2] + 1);
    QByteArray wrongEnd = Frame("1,END,2");
    wrongEnd[wrongEnd.size() - 1] = 0x03;
    // 300 times 255 is 76500, and the head 01 01 01 2C adds 47. Of 76547 only the low 16 bits,
    // 11011, go into the frame.
    const QByteArray heavy(300, char(0xFF)); // byte sum above 65535
    const QByteArray longest(tASCIIExtraInfo::cMaxRecordLength, 'L');
    // One more than the 2041 that the panel's decoder accepts.
    QByteArray tooLong = QByteArray("\x01\x01", 2) + char(0x07) + char(0xFA); // 2042
    tooLong += QByteArray(2100, 'z');
    // Claims 65535 bytes but brings 3000. A receiver that believed the length would swallow the
    // good frame behind it and go on waiting.
    QByteArray huge = QByteArray("\x01\x01\xFF\xFF", 4) + QByteArray(3000, 'q');

    // In the cases with left(7), the cut keeps the four head bytes and "99,", so the frame breaks
    // off inside its record.
    return {
        {"one frame", good, {goodRecord}},
        {"garbage before a frame", QByteArray("xyz\x04\x02\x01z", 7) + good, {goodRecord}},
        {"two frames back to back", Frame("1,BEGIN,1") + good, {{"1,BEGIN,1", true}, goodRecord}},
        {"01 inside a frame starts a new one", Frame("99,DROPPED").left(7) + good, {goodRecord}},
        {"low byte inside a frame drops it", Frame("99,DROPPED").left(7) + char(0x05) + good, {goodRecord}},
        {"wrong terminator drops the frame", wrongEnd + good, {goodRecord}},
        {"zero length", Frame(QByteArray()), {{"", true}}},
        {"checksum sum above 65535", Frame(heavy), {{QString::fromLatin1(heavy), true}}},
        {"longest frame", Frame(longest), {{QString::fromLatin1(longest), true}}},
        // A panel's text is Windows-1252, the code page of documents.
        {"texts in the code page of documents", Frame("100,2,\"Caf\xe9 \x92\x80 Lobby\""),
         {{QStringLiteral("100,2,\"Caf\u00e9 \u2019\u20ac Lobby\""), true}}},
        {"length over the limit is dropped", tooLong + good, {goodRecord}},
        {"length FFFF is dropped", huge + good, {goodRecord}},
        {"bad checksum delivered with its flag", badChecksum + good, {{"7,NAK,1", false}, goodRecord}},
        // The next frame's first 01 is taken for the missing terminator: that frame is lost too.
        {"missing terminator", good.chopped(1) + good + Frame("2,ACK,9"), {{"2,ACK,9", true}}},
    };
}

class TransportReceive : public ::testing::Test {
protected:
    TransportReceive()
    {
        // This connection has no panel behind it, so the transport reads only what a test injects.
        fTransport.UseConnection(&fConnection);
        fTransport.SetOnRcvRec([this](const QString &pRec, tASCIIXIRxObject *pStatus) {
            fDelivered.push_back({pRec, pStatus->ChecksumOK()});
        });
        fTransport.SetOnRcvFail([this](quint32 pCode) { fFailures.append(pCode); });
        EXPECT_TRUE(fTransport.Start());
    }

    // Declared before fTransport and so destroyed after it, as the transport was given its
    // address.
    tSimulatedConnection fConnection;
    tASCIIExtraInfo fTransport;
    std::vector<tDelivered> fDelivered;
    QList<quint32> fFailures;
};

TEST_F(TransportReceive, StreamsDeliveredAllAtOnce)
{
    for (const tStreamCase &c : StreamCases()) {
        SCOPED_TRACE(c.fName);
        fDelivered.clear();
        fTransport.Start(); // back to waiting for 01 01
        fConnection.Inject(c.fBytes);
        // Execute returns the number of bytes it read, so one poll must drain the line, dropped
        // bytes included.
        EXPECT_EQ(fTransport.Execute(), c.fBytes.size());
        EXPECT_EQ(fDelivered, c.fExpected);
    }
    // Each poll ends with a read that finds nothing, and that must not count as a failure.
    EXPECT_TRUE(fFailures.isEmpty());
}

TEST_F(TransportReceive, StreamsDeliveredByteByByte)
{
    for (const tStreamCase &c : StreamCases()) {
        SCOPED_TRACE(c.fName);
        fDelivered.clear();
        fTransport.Start();
        // One byte per poll means that the receiver has to keep its place in the frame between
        // calls to Execute.
        for (const char byte : c.fBytes) {
            fConnection.Inject(QByteArray(1, byte));
            EXPECT_EQ(fTransport.Execute(), 1);
        }
        // The line is empty now, and an extra poll must neither read nor deliver anything.
        EXPECT_EQ(fTransport.Execute(), 0);
        EXPECT_EQ(fDelivered, c.fExpected);
    }
}

TEST_F(TransportReceive, ReceivedRecordsKeepBothChecksums)
{
    QByteArray frame = Frame("5,TIMEOUT,300");
    const quint16 right = SimCodec::Checksum("5,TIMEOUT,300");
    // The two bytes before the terminator hold the checksum, high byte first. 0x1234 is 4660, far
    // more than 13 characters of plain text can add up to, so it cannot match by chance.
    frame[frame.size() - 3] = 0x12;
    frame[frame.size() - 2] = 0x34;
    fConnection.Inject(frame);
    fTransport.Execute();
    const tASCIIXIRxObject *status = fTransport.CurrentRcvStatus();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->RcvChecksum(), 0x1234u);
    EXPECT_EQ(status->CalcChecksum(), right);
    EXPECT_FALSE(status->ChecksumOK());
    // A record with a bad checksum is listed all the same, and its history entry carries the very
    // object that CurrentRcvStatus returns.
    EXPECT_EQ(fTransport.RcvHistory().Count(), 1);
    EXPECT_EQ(fTransport.RcvHistory().Strings(0), QStringLiteral("5,TIMEOUT,300"));
    EXPECT_EQ(fTransport.RcvHistory().Objects(0), status);
}

TEST_F(TransportReceive, ReadFailuresReachTheHandlerExceptNoDataAndAccessDenied)
{
    // The line stays empty, so the first read of each poll fails with fReadFailure. The codes
    // marked false must be swallowed, and the others must reach the handler exactly once per poll.
    const struct {
        quint32 fCode;
        bool fReported;
    } cases[] = {
        {WinCode::AccessDenied, false}, {WinCode::IoIncomplete, false}, {WinCode::IoPending, false},
        {WinCode::BadCommand, true},    {WinCode::GeneralFailure, true}, {WinCode::WaitTimeout, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fCode);
        fFailures.clear();
        fConnection.fReadFailure = c.fCode;
        fTransport.Execute();
        EXPECT_EQ(fFailures, c.fReported ? QList<quint32>{c.fCode} : QList<quint32>{});
    }
}

TEST_F(TransportReceive, NothingIsReadWithoutAnOpenConnection)
{
    // A whole frame is waiting on the line, yet after Stop the poll must return 0 and deliver
    // nothing.
    fTransport.Stop();
    fConnection.Inject(Frame("1,ACK,2"));
    EXPECT_EQ(fTransport.Execute(), 0);
    EXPECT_TRUE(fDelivered.empty());

    // Starting without a connection succeeds; there is just nothing to read.
    tASCIIExtraInfo unconnected;
    EXPECT_TRUE(unconnected.Start());
    EXPECT_EQ(unconnected.Execute(), 0);
}

// ---- ParseTransferRecord ----

TEST(ParseTransferRecord, ClassifiesAndSplitsRecords)
{
    // The type word is matched whole and in any case: "ack" is an ACK, "ACKNOWLEDGE" is not. BEGIN
    // and REQUEST put their third field in the panel, and ACK, NAK, CSFAIL, TIMEOUT and WAIT put
    // it in the number. A field that is missing or not numeric gives -1, and a record without a
    // second field is an error even if its identifier can be read.
    const struct {
        const char *fRecord;
        tTransferRecordType fType;
        int fID;
        int fPanel; // 77: left as the caller set it
        int fNumber;
        QStringList fFields;
    } cases[] = {
        {"12,ack,3", rrt_ACK, 12, 77, 3, {"12", "ack", "3"}},
        {"12,END", rrt_END, 12, 77, -1, {"12", "END"}},
        {"12,IAM", rrt_IAM, 12, 77, -1, {"12", "IAM"}},
        {"hello", rrt_Error, -1, 77, -1, {"hello"}},
        {"42", rrt_Error, 42, 77, -1, {"42"}},
        {"x,FOO,7", rrt_Other, -1, 77, -1, {"x", "FOO", "7"}},
        {"5,TIMEOUT,300", rrt_TIMEOUT, 5, 77, 300, {"5", "TIMEOUT", "300"}},
        {"80,BEGIN,3", rrt_BEGIN, 80, 3, -1, {"80", "BEGIN", "3"}},
        {"80,Request,x", rrt_REQUEST, 80, -1, -1, {"80", "Request", "x"}},
        {"80,WAIT,500,9", rrt_WAIT, 80, 77, 500, {"80", "WAIT", "500", "9"}},
        {"200,IAM,3,9A28,1", rrt_IAM, 200, 77, -1, {"200", "IAM", "3", "9A28", "1"}},
        {"7,NAK,,", rrt_NAK, 7, 77, -1, {"7", "NAK", "", ""}},
        {"1,CsFail,65535", rrt_CSFAIL, 1, 77, 65535, {"1", "CsFail", "65535"}},
        {",BEGIN,", rrt_BEGIN, -1, -1, -1, {"", "BEGIN", ""}},
        {"9,ACKNOWLEDGE,1", rrt_Other, 9, 77, -1, {"9", "ACKNOWLEDGE", "1"}},
        {"", rrt_Error, -1, 77, -1, {""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fRecord);
        // Starting from stale values shows what the parser overwrites: the list, identifier and
        // number are replaced each time, while the panel keeps 77 unless the type sets it.
        QStringList list{"stale"};
        int id = 5, panel = 77, number = 5;
        EXPECT_EQ(ParseTransferRecord(QString::fromLatin1(c.fRecord), list, id, panel, number), c.fType);
        EXPECT_EQ(id, c.fID);
        EXPECT_EQ(panel, c.fPanel);
        EXPECT_EQ(number, c.fNumber);
        EXPECT_EQ(list, c.fFields);
    }
}

} // namespace
