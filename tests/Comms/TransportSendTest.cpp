// Frames sent by the transport, checked against the simulated panel's own codec, and the
// transport's bookkeeping of what it sent.
#include "Comms/ASCIIExtraInfo.h"
#include "Comms/SimulatedConnection.h"
#include "Comms/SimulatedPanel.h"
#include "Comms/WinCodes.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Takes ints so that values such as 0xFF can be listed without a narrowing error, and keeps zero
// bytes that would end a string literal.
QByteArray Bytes(std::initializer_list<int> pValues)
{
    QByteArray bytes;
    for (int value : pValues)
        bytes.append(char(value));
    return bytes;
}

class TransportSend : public ::testing::Test {
protected:
    TransportSend() : fConnection(&fPanel)
    {
        fTransport.UseConnection(&fConnection);
        fTransport.SetOnSendFail([this](quint32 pCode) { fSendFailures.append(pCode); });
        EXPECT_TRUE(fTransport.Start());
    }

    // A frame from the panel whose checksum field is pChecksum (the record itself says nothing).
    void ReceiveFrameWithChecksum(quint16 pChecksum)
    {
        // The connection asks the panel for output only when its own line is empty. Without this
        // poll the injected frame would be read first and the panel's answer after it, and the
        // next notification would quote the answer's checksum.
        fTransport.Execute(); // whatever the panel said comes first
        QByteArray frame = SimCodec::Encode("1,X");
        // Overwrites the checksum field, high byte first: 4660 goes in as 12 34. The frame no
        // longer matches its own sum, but the transport still has to remember the number it
        // received.
        frame[frame.size() - 3] = char(pChecksum >> 8);
        frame[frame.size() - 2] = char(pChecksum & 0xFF);
        fConnection.Inject(frame);
        fTransport.Execute();
    }

    // Declared before fConnection, whose constructor takes its address, and so destroyed after it.
    tSimulatedPanel fPanel;
    tSimulatedConnection fConnection;
    tASCIIExtraInfo fTransport;
    QList<quint32> fSendFailures;
};

TEST_F(TransportSend, FramesMatchThePanelsCodec)
{
    const QString longest(tASCIIExtraInfo::cMaxRecordLength, QChar(0xFF)); // byte sum far above 65535
    // These sit at the edges of what a frame carries: no characters at all, the lowest permitted
    // character 8, the highest byte FF, a length of 256 that needs the high byte (01 00), and the
    // longest record.
    const QString records[] = {
        QString(),
        QStringLiteral("80,REQUEST,5"),
        QStringLiteral("30,1,\"Zone A\",0,1"),
        QString(QChar(8)) + QStringLiteral("edge") + QChar(0xFF),
        QString(256, u'x'), // length high byte 1
        longest,
    };
    for (const QString &record : records) {
        SCOPED_TRACE(record.left(30).toStdString());
        fConnection.fWritten.clear();
        ASSERT_TRUE(fTransport.SendString(record));
        // Latin-1 is enough here because these characters have the same bytes in Windows-1252.
        // That does not hold for 0x80 to 0x9F, which the next test covers.
        const QByteArray expected = SimCodec::Encode(record.toLatin1());
        EXPECT_EQ(fConnection.fWritten, expected);
        const tASCIIXITxObject *status = fTransport.CurrentSendStatus();
        EXPECT_EQ(status->Checksum(), SimCodec::Checksum(record.toLatin1()));
        // A frame adds 7 bytes to its record: four of head, two of checksum and the terminator.
        EXPECT_EQ(status->BytesToSend(), quint32(record.size() + 7));
        EXPECT_EQ(status->BytesSent(), quint32(record.size() + 7));
        EXPECT_EQ(status->Status(), 0u);
        // Stops the test before last() is called on an empty list.
        ASSERT_FALSE(fPanel.Received().isEmpty());
        EXPECT_EQ(fPanel.Received().last().fRecord, record);
        EXPECT_TRUE(fPanel.Received().last().fChecksumGood);
    }
    EXPECT_TRUE(fSendFailures.isEmpty());
}

// The wire speaks Windows-1252, as documents and record files do: what a site holds a
// panel is sent byte for byte.
TEST_F(TransportSend, TextsGoOutInTheCodePageOfDocuments)
{
    const QString record = QStringLiteral("2,1,Stair\u2019s \u20ac \u201cA\u201d \u2013 \u2026 caf\u00e9");
    ASSERT_TRUE(fTransport.SendString(record));
    // The literal is split after \x93 because the A that follows is a hex digit and would be read
    // as part of the escape.
    const QByteArray bytes("2,1,Stair\x92s \x80 \x93" "A\x94 \x96 \x85 caf\xe9");
    EXPECT_EQ(fConnection.fWritten, SimCodec::Encode(bytes));
    EXPECT_EQ(fTransport.CurrentSendStatus()->Checksum(), SimCodec::Checksum(bytes));
    EXPECT_EQ(fTransport.SendHistory().Strings(0), record);
    EXPECT_TRUE(tASCIIExtraInfo::NotCarriedReason(record).isEmpty());
}

TEST_F(TransportSend, KnownFramesByteForByte)
{
    fTransport.SendString(QStringLiteral("80,REQUEST,5"));
    // Built by hand, without the panel's codec, so that an error common to both sides would show.
    // 0x0C is the record's 12 characters.
    QByteArray expected = Bytes({0x01, 0x01, 0x00, 0x0C}) + QByteArray("80,REQUEST,5");
    quint32 sum = 0;
    for (char c : expected)
        sum += quint8(c);
    // The head adds 14 and the record 798, which makes 812, sent as 03 2C.
    expected += Bytes({int(sum >> 8), int(sum & 0xFF), 0x04});
    EXPECT_EQ(fConnection.fWritten, expected);
    EXPECT_EQ(expected.size(), 19);

    fConnection.fWritten.clear();
    fTransport.SendString(QString());
    // With no record only the two start bytes count, so the checksum is 00 02.
    EXPECT_EQ(fConnection.fWritten, Bytes({0x01, 0x01, 0x00, 0x00, 0x00, 0x02, 0x04}));
}

// Nothing is truncated or altered: a record a frame cannot carry is refused before any byte goes out.
TEST_F(TransportSend, RecordsThatCannotBeCarriedAreRefused)
{
    // One good record goes first, so that the refusals can be seen to leave the history and the
    // last frame untouched.
    fTransport.SendString(QStringLiteral("12,BEGIN,1"));
    const QByteArray lastFrame = fConnection.fWritten;
    // One record is a character too long, two hold characters below 8, and two hold characters
    // that Windows-1252 has no byte for.
    const QString records[] = {
        QString(tASCIIExtraInfo::cMaxRecordLength + 1, u'a'),
        QStringLiteral("12,") + QChar(7) + QStringLiteral("bell"),
        QStringLiteral("12,") + QChar(0) + QStringLiteral("nul"),
        QStringLiteral("12,arrow ") + QChar(0x2192), // no byte of the code page stands for it
        QStringLiteral("12,") + QChar(0x100),
    };
    for (const QString &record : records) {
        SCOPED_TRACE(record.left(12).toStdString());
        fConnection.fWritten.clear();
        EXPECT_THROW(fTransport.SendString(record), ERecordNotCarried);
        EXPECT_TRUE(fConnection.fWritten.isEmpty());
        EXPECT_EQ(fTransport.SendHistory().Count(), 1);
    }
    // The last frame built is still the last record sent.
    fConnection.fWritten.clear();
    // If a refused record had replaced the stored frame, the resend would differ from lastFrame.
    EXPECT_TRUE(fTransport.ResendLastRec());
    EXPECT_EQ(fConnection.fWritten, lastFrame);
    EXPECT_THROW(fTransport.SendNotification(QStringLiteral("A") + QChar(3)), ERecordNotCarried);
}

TEST_F(TransportSend, NotificationTexts)
{
    fTransport.SendString(QStringLiteral("80,REQUEST,5"));
    EXPECT_TRUE(fTransport.SendNotification(QStringLiteral("ACK")));
    // The panel has already replied to the request, but no poll has read that reply, so the
    // checksum quoted is still 0.
    EXPECT_EQ(fPanel.ReceivedRecords().last(), QStringLiteral("80,ACK,0")); // nothing received yet

    ReceiveFrameWithChecksum(4660);
    EXPECT_TRUE(fTransport.SendNotification(QStringLiteral("ACK")));
    // A notification is made of the identifier of the last record sent, the text, and the checksum
    // field of the last frame received, in decimal.
    EXPECT_EQ(fPanel.ReceivedRecords().last(), QStringLiteral("80,ACK,4660"));
    EXPECT_TRUE(fTransport.SendNotification(QStringLiteral("CSFAIL")));
    EXPECT_EQ(fPanel.ReceivedRecords().last(), QStringLiteral("80,CSFAIL,4660"));
    // Notifications are not listed; they count as retries of the record they follow.
    EXPECT_EQ(fTransport.SendHistory().Count(), 1);
    // Two ACKs and one CSFAIL make three.
    EXPECT_EQ(fTransport.CurrentSendStatus()->RetryCount(), 3);

    const int writes = fConnection.fWrites;
    // With three retries counted, the next notification is refused and nothing is written.
    EXPECT_FALSE(fTransport.SendNotification(QStringLiteral("ACK")));
    EXPECT_EQ(fConnection.fWrites, writes);

    // "HELLO" has no identifier to answer with. The call still returns true, but nothing reaches
    // the panel, so its last record remains HELLO.
    fTransport.SendString(QStringLiteral("HELLO"));
    EXPECT_TRUE(fTransport.SendNotification(QStringLiteral("ACK")));
    EXPECT_EQ(fPanel.ReceivedRecords().last(), QStringLiteral("HELLO"));
}

TEST_F(TransportSend, FailedWritesAreReportedWithTheirCode)
{
    // The connection stays open and only its writes fail, so the code must come from the write
    // itself.
    fConnection.fWriteFailure = WinCode::BadCommand;
    EXPECT_FALSE(fTransport.SendString(QStringLiteral("1,ACK,3")));
    EXPECT_EQ(fTransport.CurrentSendStatus()->Status(), WinCode::BadCommand);
    EXPECT_FALSE(fTransport.ResendLastRec());
    EXPECT_EQ(fTransport.CurrentSendStatus()->RetryCount(), 1);
    // A notification's failure is its result only.
    EXPECT_FALSE(fTransport.SendNotification(QStringLiteral("ACK")));
    // One entry is from SendString and one from ResendLastRec.
    EXPECT_EQ(fSendFailures, QList<quint32>({WinCode::BadCommand, WinCode::BadCommand}));

    fTransport.Stop();
    EXPECT_FALSE(fTransport.SendString(QStringLiteral("2,ACK,3")));
    EXPECT_EQ(fTransport.CurrentSendStatus()->Status(), WinCode::InvalidHandle);
    EXPECT_FALSE(fTransport.ResendLastRec());
    EXPECT_EQ(fTransport.CurrentSendStatus()->RetryCount(), 0); // not raised without a connection
    EXPECT_FALSE(fTransport.SendNotification(QStringLiteral("ACK")));
    // The two failures before Stop and the two after it; again the notification adds none.
    EXPECT_EQ(fSendFailures.size(), 4);
    EXPECT_EQ(fSendFailures.last(), WinCode::InvalidHandle);
    // Records whose write failed are listed too.
    EXPECT_EQ(fTransport.SendHistory().Count(), 2);
}

TEST_F(TransportSend, ResendWritesTheLastFrameBuilt)
{
    fTransport.SendString(QStringLiteral("20,1,2,3"));
    const QByteArray record = fConnection.fWritten;
    fConnection.fWritten.clear();
    EXPECT_TRUE(fTransport.ResendLastRec());
    EXPECT_EQ(fConnection.fWritten, record);
    EXPECT_EQ(fTransport.CurrentSendStatus()->RetryCount(), 1);

    fTransport.SendNotification(QStringLiteral("NAK"));
    // The buffer was cleared before the resend, so it now holds the repeated record followed by
    // the notification; mid skips the first.
    const QByteArray notification = fConnection.fWritten.mid(record.size());
    fConnection.fWritten.clear();
    EXPECT_TRUE(fTransport.ResendLastRec());
    // A notification replaces the stored frame, so a resend repeats it and not the record before
    // it.
    EXPECT_EQ(fConnection.fWritten, notification);
}

// The access code of a log-in record goes to the panel but is never kept or shown.
TEST_F(TransportSend, HistoriesMaskTheAccessCode)
{
    fTransport.SendString(QStringLiteral("200,WHORU,0,4321,1,0,0,5"));
    // The mask applies only to what the transport keeps; the panel must get the real code or the
    // log-in would fail.
    EXPECT_EQ(fPanel.Received().first().fRecord, QStringLiteral("200,WHORU,0,4321,1,0,0,5"));
    EXPECT_EQ(fTransport.SendHistory().Strings(0), QStringLiteral("200,WHORU,0,****,1,0,0,5"));
    EXPECT_EQ(fTransport.CurrentSendString(), QStringLiteral("200,WHORU,0,****,1,0,0,5"));

    // The notification still answers with the log-in record's identifier.
    fTransport.SendNotification(QStringLiteral("ACK"));
    EXPECT_EQ(fPanel.ReceivedRecords().last(), QStringLiteral("200,ACK,0"));

    fTransport.Execute(); // the panel's answer
    // Injected only after the panel's own answer has been read, so that this record is the last
    // entry in the history. The lower-case word must be masked as well.
    fConnection.Inject(SimCodec::Encode("200,whoru,0,9876"));
    fTransport.Execute();
    EXPECT_EQ(fTransport.RcvHistory().Strings(fTransport.RcvHistory().Count() - 1), QStringLiteral("200,whoru,0,****"));

    // An empty code stays empty instead of turning into asterisks.
    EXPECT_EQ(tASCIIExtraInfo::HistoryText(QStringLiteral("200,WHORU,0,")), QStringLiteral("200,WHORU,0,"));
    // The fourth field is hidden only in WHORU records.
    EXPECT_EQ(tASCIIExtraInfo::HistoryText(QStringLiteral("80,BEGIN,1,1234")), QStringLiteral("80,BEGIN,1,1234"));
}

TEST_F(TransportSend, ClearEmptiesBothHistories)
{
    fTransport.SendString(QStringLiteral("1,BEGIN,1"));
    fConnection.Inject(SimCodec::Encode("1,ACK,3"));
    fTransport.Execute();
    // Without a received record, the zero expected after Clear would prove nothing.
    ASSERT_GT(fTransport.RcvHistory().Count(), 0);
    fTransport.Clear();
    EXPECT_EQ(fTransport.SendHistory().Count(), 0);
    EXPECT_EQ(fTransport.RcvHistory().Count(), 0);
    EXPECT_EQ(fTransport.CurrentSendStatus(), nullptr);
    EXPECT_EQ(fTransport.CurrentRcvStatus(), nullptr);
    // After Clear there is no sent record left for a notification to refer to.
    EXPECT_FALSE(fTransport.SendNotification(QStringLiteral("ACK")));
}

} // namespace
