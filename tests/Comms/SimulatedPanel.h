#pragma once
// A panel on the far end of a connection, for the transport tests. It has its own frame
// codec and its own frame parser (nothing shared with the program's transport, so the two
// check each other), answers records as a panel does, streams stored record sets, and can
// be scripted to misbehave. Thread-safe: the fake USB device drives it from umockdev's
// worker thread while the test thread inspects it.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <mutex>
#include <set>

namespace SimCodec {

// 01 01, length (high byte first), the record's bytes, the 16-bit sum of everything before
// it (high byte first), 04.
QByteArray Encode(const QByteArray &pRecord);
quint16 Checksum(const QByteArray &pRecord);
// A panel's text is bytes of Windows-1252, the code page of the program's documents.
QString PanelText(const QByteArray &pBytes);
QByteArray PanelBytes(const QString &pText);

struct tDecoded {
    QByteArray fRecord;
    quint16 fSentChecksum = 0;
    bool fChecksumGood = false;
};

// Takes every complete frame off the front of pBuffer; bytes that cannot start or belong
// to a frame are discarded.
QList<tDecoded> DecodeAll(QByteArray &pBuffer);

} // namespace SimCodec

class tSimulatedPanel {
public:
    struct tReceived {
        QString fRecord;
        quint16 fChecksum = 0;
        bool fChecksumGood = false;
    };

    // Bytes the program wrote.
    void Receive(const QByteArray &pBytes);
    // Up to pMax bytes for the program (delayed frames stay back).
    QByteArray Take(int pMax);
    bool HasOutput() const;

    // The answer to "200,WHORU,...": "200,IAM,<panel>,<version>,<code result>".
    void SetIdentity(int pPanel, const QString &pVersion, const QString &pCodeResult);
    // With a code set, the code result is "1" when the log-in record carries it, else "0".
    void SetAccessCode(const QString &pCode);
    // Lines sent one by one, each after the program acknowledged the one before, when the
    // program sends "<pRecordNumber>,REQUEST,<panel>".
    void StoreRecordSet(int pRecordNumber, const QStringList &pLines);
    // The same for the request record pRequest exactly (a file's request names the file).
    void StoreAnswer(const QString &pRequest, const QStringList &pLines);
    // The next record is answered "<id>,WAIT,<pMilliseconds>"; its acknowledgement follows
    // when the test lets it (ReleaseDelayed), as a panel answers once it is ready. In a
    // retrieve the record is a request or an acknowledgement, and what the panel holds back
    // is the line it answers with.
    void SendWaitNext(int pMilliseconds);
    // The same when the line pLine (from 0) of a set is acknowledged: the panel asks for time
    // before the next line.
    void SendWaitAfterLine(int pLine, int pMilliseconds);
    // pTimes times, when the line pLine (from 0) of its set of pRecord is acknowledged, the
    // panel starts that set again from its opening line.
    void RestartSetAfter(int pRecord, int pLine, int pTimes = 1);
    // A TIMEOUT inside a set is answered with the set's opening line: the panel starts it
    // again (instead of sending its last line again).
    void RestartOnTimeout(bool pRestart);
    // Every frame carrying this record is lost on the line.
    void DropLine(const QString &pRecord);
    // The next pCount frames are answered with NAK.
    void NakNext(int pCount);

    // Scripting of the frames this panel sends, numbered from 0 in the order they are made.
    void CorruptFrame(int pIndex); // one character byte changed, checksum left as it was
    void DropFrame(int pIndex);    // never sent
    void DelayFrame(int pIndex);   // held back until ReleaseDelayed
    void ReleaseDelayed();
    void DuplicateFrame(int pIndex); // sent twice, one after the other
    // The program's writes, numbered from 0: write pIndex arrives with one character byte
    // changed (the panel answers CSFAIL).
    void CorruptReceivedFrame(int pIndex);
    // The program's write pIndex never reaches the panel.
    void DropReceivedFrame(int pIndex);
    // The next pCount closing lines ("<n>,END,...") that the panel sends are lost.
    void DropEnds(int pCount);
    // Bytes put on the line before the next frame.
    void PutStrayBytes(const QByteArray &pBytes);
    // Bytes put on the line now, as they are.
    void SendRaw(const QByteArray &pBytes);
    // A record sent unasked, framed.
    void SendRecord(const QString &pRecord);

    QList<tReceived> Received() const;
    QStringList ReceivedRecords() const;
    int FramesMade() const;
    QByteArray RawReceived() const;

private:
    void Answer(const SimCodec::tDecoded &pFrame);
    void Emit(const QString &pRecord);
    void SendLine(int pIndex);
    // A WAIT asked for by SendWaitNext, with the frame after it held back.
    void WaitIfAsked(const QString &pID);

    mutable std::mutex fLock;
    QByteArray fInput;
    QByteArray fRawInput;
    QByteArray fOutput;
    QByteArray fHeld;
    QByteArray fStray;
    QList<tReceived> fReceived;
    int fPanel = 1;
    QString fVersion = QStringLiteral("9A28");
    QString fCodeResult = QStringLiteral("1");
    QString fAccessCode;
    int fWritesReceived = 0;
    std::set<int> fCorruptReceived;
    std::set<int> fDropReceived;
    int fDropEnds = 0;
    QMap<int, QStringList> fSets;
    QMap<QString, QStringList> fAnswers;
    QStringList fStreaming; // the set being sent
    // The line in hand; after the last one was acknowledged it stays, and a TIMEOUT, NAK or
    // CSFAIL sends it again, as a panel repeats what it sent last.
    int fStreamIndex = -1;
    int fRestartRecord = -1;
    int fRestartAfter = -1;
    int fRestartTimes = 0;
    bool fRestartOnTimeout = false;
    QStringList fDropLines;
    QString fStreamChecksum; // of the line in hand, as an acknowledgement names it
    int fWaitNext = -1;
    int fWaitAfterLine = -1;
    int fWaitAfterLineTime = 0;
    int fNakNext = 0;
    int fFramesMade = 0;
    std::set<int> fCorrupt, fDrop, fDelay, fDuplicate;
};
