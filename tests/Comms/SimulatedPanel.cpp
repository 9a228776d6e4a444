/*
 * Plays the far end of the line: Receive takes the program's bytes, DecodeAll cuts them into
 * frames, Answer chooses a reply, and Emit frames it, applies the scripted faults and queues it
 * for Take. A stored set goes out line by line; SendLine keeps the line in hand and its checksum,
 * and a matching ACK moves it on. The public methods hold fLock, while Answer, WaitIfAsked,
 * SendLine and Emit run with it already held and must not lock it again, as std::mutex is not
 * recursive. Faults are looked up by frame or write number, so they must be scripted before that
 * frame or write happens.
 */
#include "Comms/SimulatedPanel.h"

#include "Lib/Property/TextFile.h"

namespace SimCodec {

namespace {
constexpr char cSoh = 0x01;
constexpr char cEot = 0x04;

// Adds the bytes as unsigned, so FF counts 255 and not -1, and keeps the low 16 bits.
quint16 SumOf(const QByteArray &pBytes)
{
    quint32 sum = 0;
    for (const char c : pBytes)
        sum += quint8(c);
    return quint16(sum & 0xFFFF);
}

// The length is split high byte first: 300 becomes 01 2C.
QByteArray Head(int pLength)
{
    QByteArray head;
    head.append(cSoh).append(cSoh).append(char(pLength >> 8)).append(char(pLength & 0xFF));
    return head;
}
} // namespace

QString PanelText(const QByteArray &pBytes)
{
    QString text(pBytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < pBytes.size(); ++i)
        text[i] = TextFile::Windows1252Char(uchar(pBytes[i]));
    return text;
}

QByteArray PanelBytes(const QString &pText)
{
    QByteArray bytes(pText.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < pText.size(); ++i) {
        // Gives the byte a defined value before Windows1252Byte, whose result is not checked here.
        char byte = '?';
        TextFile::Windows1252Byte(pText[i], byte);
        bytes[i] = byte;
    }
    return bytes;
}

// The sum covers the four head bytes too, so an empty record has the checksum 2 and not 0.
quint16 Checksum(const QByteArray &pRecord)
{
    return SumOf(Head(int(pRecord.size())) + pRecord);
}

QByteArray Encode(const QByteArray &pRecord)
{
    const quint16 sum = Checksum(pRecord);
    QByteArray frame = Head(int(pRecord.size())) + pRecord;
    frame.append(char(sum >> 8)).append(char(sum & 0xFF)).append(cEot);
    return frame;
}

// An incomplete frame stays in pBuffer, so the caller must pass the same buffer again with the
// next bytes appended.
QList<tDecoded> DecodeAll(QByteArray &pBuffer)
{
    QList<tDecoded> frames;
    for (;;) {
        const qsizetype start = pBuffer.indexOf(QByteArray("\x01\x01", 2));
        if (start < 0) {
            // Keep a lone trailing 01: it may be the first half of a start.
            pBuffer = pBuffer.endsWith(cSoh) ? QByteArray(1, cSoh) : QByteArray();
            return frames;
        }
        pBuffer.remove(0, start);
        if (pBuffer.size() < 4)
            return frames;
        const int length = quint8(pBuffer[2]) * 256 + quint8(pBuffer[3]);
        // A longer length cannot be genuine. Only the two start bytes go, and the search resumes
        // right behind them.
        if (length > 2041) {
            pBuffer.remove(0, 2);
            continue;
        }
        // A byte below 8 among the characters ends the frame there.
        qsizetype bad = -1;
        // Looks only at record bytes that have arrived, so a broken frame is given up without
        // waiting for its end. Checksum bytes are left out because they may well be below 8.
        for (qsizetype i = 4; i < pBuffer.size() && i < 4 + length; ++i)
            if (quint8(pBuffer[i]) < 8) {
                bad = i;
                break;
            }
        if (bad >= 0) {
            // The offending byte itself stays in the buffer: it may be the first 01 of the next
            // frame.
            pBuffer.remove(0, bad);
            continue;
        }
        // Four head bytes, two checksum bytes and the 04 make up the 7.
        if (pBuffer.size() < length + 7)
            return frames;
        if (pBuffer[length + 6] != cEot) {
            pBuffer.remove(0, 2);
            continue;
        }
        tDecoded frame;
        frame.fRecord = pBuffer.mid(4, length);
        frame.fSentChecksum = quint16(quint8(pBuffer[4 + length]) * 256 + quint8(pBuffer[5 + length]));
        // A frame with a wrong checksum is still returned, so that Answer can reply CSFAIL to it.
        frame.fChecksumGood = frame.fSentChecksum == Checksum(frame.fRecord);
        frames.append(frame);
        pBuffer.remove(0, length + 7);
    }
}

} // namespace SimCodec

void tSimulatedPanel::Receive(const QByteArray &pBytes)
{
    std::lock_guard lock(fLock);
    // Kept before any scripted fault, so RawReceived also shows writes that are dropped or
    // corrupted below.
    fRawInput += pBytes;
    QByteArray bytes = pBytes;
    // Dropped writes are counted too, so the script's indexes match the order of the program's
    // writes.
    const int write = fWritesReceived++;
    if (fDropReceived.count(write))
        return;
    // More than 7 bytes means there is at least one record character, and index 4 is the first.
    // Flipping 0x20 turns '8' (38) into 18, which is not below 8, so the frame still decodes and
    // only its checksum is wrong.
    if (fCorruptReceived.count(write) && bytes.size() > 7)
        bytes[4] = char(bytes[4] ^ 0x20);
    fInput += bytes;
    for (const SimCodec::tDecoded &frame : SimCodec::DecodeAll(fInput)) {
        fReceived.append({SimCodec::PanelText(frame.fRecord), frame.fSentChecksum, frame.fChecksumGood});
        Answer(frame);
    }
}

// The order of the checks matters: a bad checksum comes first, then scripted NAKs, then the set
// being streamed, and only then new records. Replies quote the checksum the program sent, in
// decimal.
void tSimulatedPanel::Answer(const SimCodec::tDecoded &pFrame)
{
    const QString record = SimCodec::PanelText(pFrame.fRecord);
    const QStringList fields = record.split(u',');
    const QString id = fields.value(0);
    const QString word = fields.value(1).toUpper();
    const QString checksum = QString::number(pFrame.fSentChecksum);
    if (!pFrame.fChecksumGood) {
        Emit(id + QStringLiteral(",CSFAIL,") + checksum);
        return;
    }
    // Uses up one NAK for any frame with a good checksum, acknowledgements within a set included.
    if (fNakNext > 0) {
        --fNakNext;
        Emit(id + QStringLiteral(",NAK,") + checksum);
        return;
    }
    if (fStreamIndex >= 0 && (word == u"ACK" || word == u"NAK" || word == u"CSFAIL" || word == u"TIMEOUT")) {
        // The program answers the line just sent: the next one, or the same again. An
        // acknowledgement of another line (one that came twice) moves nothing on.
        if (word != u"ACK") {
            SendLine(word == u"TIMEOUT" && fRestartOnTimeout ? 0 : fStreamIndex);
        } else if (fields.value(2) == fStreamChecksum && fStreamIndex + 1 < fStreaming.size()) {
            // Handed over to fWaitNext once and then cleared, so a repeat of the same line after a
            // restart does not wait again.
            if (fStreamIndex == fWaitAfterLine) {
                fWaitAfterLine = -1;
                fWaitNext = fWaitAfterLineTime;
            }
            WaitIfAsked(id);
            // The set is recognised by the number that opens its first line: "80,BEGIN,3" gives
            // 80.
            if (fStreamIndex == fRestartAfter && fRestartTimes > 0 &&
                fStreaming.first().section(u',', 0, 0).toInt() == fRestartRecord) {
                --fRestartTimes;
                SendLine(0);
            } else {
                SendLine(fStreamIndex + 1);
            }
        }
        return;
    }
    if (word == u"ACK" || word == u"NAK" || word == u"CSFAIL" || word == u"TIMEOUT")
        return; // notifications are not answered
    // Without an access code the configured fCodeResult is sent; otherwise the fourth field of the
    // record decides.
    if (word == u"WHORU") {
        const QString result = fAccessCode.isEmpty() ? fCodeResult
                                                     : QString::fromLatin1(fields.value(3) == fAccessCode ? "1" : "0");
        Emit(QStringLiteral("%1,IAM,%2,%3,%4").arg(id).arg(fPanel).arg(fVersion, result));
        return;
    }
    if (word == u"REQUEST") {
        const int set = id.toInt();
        // An answer stored for the exact record wins over a set stored under its number.
        if (!fAnswers.contains(record) && !fSets.contains(set)) {
            Emit(id + QStringLiteral(",NAK,") + checksum);
            return;
        }
        fStreaming = fAnswers.contains(record) ? fAnswers.value(record) : fSets.value(set);
        WaitIfAsked(id);
        SendLine(0);
        return;
    }
    WaitIfAsked(id);
    Emit(id + QStringLiteral(",ACK,") + checksum);
}

void tSimulatedPanel::WaitIfAsked(const QString &pID)
{
    if (fWaitNext < 0)
        return;
    // WAIT must be emitted before the delay is set, because Emit advances fFramesMade. If WAIT is
    // frame 4, the insert below holds back frame 5, the real answer.
    Emit(QStringLiteral("%1,WAIT,%2").arg(pID).arg(fWaitNext));
    fWaitNext = -1;
    fDelay.insert(fFramesMade);
}

void tSimulatedPanel::SendLine(int pIndex)
{
    // Reached with index 0 when the stored set is empty: nothing is sent and streaming ends.
    if (pIndex >= fStreaming.size()) {
        fStreamIndex = -1;
        fStreaming.clear();
        return;
    }
    fStreamIndex = pIndex;
    // Taken from the undamaged line. CorruptFrame leaves the checksum field alone, so both name
    // the same number.
    fStreamChecksum = QString::number(SimCodec::Checksum(SimCodec::PanelBytes(fStreaming.at(pIndex))));
    Emit(fStreaming.at(pIndex));
}

void tSimulatedPanel::Emit(const QString &pRecord)
{
    // Frames lost below have already taken their number, so later indexes do not shift.
    const int index = fFramesMade++;
    QByteArray frame = SimCodec::Encode(SimCodec::PanelBytes(pRecord));
    if (fCorrupt.count(index) && frame.size() > 7)
        frame[4] = char(frame[4] ^ 0x20);
    if (fDrop.count(index) || fDropLines.contains(pRecord))
        return;
    // Frames already lost by index or by text do not use up this count.
    if (fDropEnds > 0 && pRecord.section(u',', 1, 1) == QLatin1String("END")) {
        --fDropEnds;
        return;
    }
    // Stray bytes wait for a frame that is really sent; a dropped frame leaves them for the next
    // one. A duplicated frame repeats them as well.
    frame.prepend(fStray);
    fStray.clear();
    if (fDuplicate.count(index))
        frame += frame;
    // Frames made later are not held, so they overtake a delayed one.
    if (fDelay.count(index))
        fHeld += frame;
    else
        fOutput += frame;
}

// Cuts at pMax wherever that falls, so a frame may be spread over several calls.
QByteArray tSimulatedPanel::Take(int pMax)
{
    std::lock_guard lock(fLock);
    const QByteArray bytes = fOutput.left(pMax);
    fOutput.remove(0, bytes.size());
    return bytes;
}

bool tSimulatedPanel::HasOutput() const
{
    std::lock_guard lock(fLock);
    return !fOutput.isEmpty();
}

void tSimulatedPanel::SetIdentity(int pPanel, const QString &pVersion, const QString &pCodeResult)
{
    std::lock_guard lock(fLock);
    fPanel = pPanel;
    fVersion = pVersion;
    fCodeResult = pCodeResult;
}

void tSimulatedPanel::StoreRecordSet(int pRecordNumber, const QStringList &pLines)
{
    std::lock_guard lock(fLock);
    fSets.insert(pRecordNumber, pLines);
}

void tSimulatedPanel::StoreAnswer(const QString &pRequest, const QStringList &pLines)
{
    std::lock_guard lock(fLock);
    fAnswers.insert(pRequest, pLines);
}

void tSimulatedPanel::SetAccessCode(const QString &pCode)
{
    std::lock_guard lock(fLock);
    fAccessCode = pCode;
}

void tSimulatedPanel::DuplicateFrame(int pIndex)
{
    std::lock_guard lock(fLock);
    fDuplicate.insert(pIndex);
}

void tSimulatedPanel::CorruptReceivedFrame(int pIndex)
{
    std::lock_guard lock(fLock);
    fCorruptReceived.insert(pIndex);
}

void tSimulatedPanel::SendWaitNext(int pMilliseconds)
{
    std::lock_guard lock(fLock);
    fWaitNext = pMilliseconds;
}

void tSimulatedPanel::SendWaitAfterLine(int pLine, int pMilliseconds)
{
    std::lock_guard lock(fLock);
    fWaitAfterLine = pLine;
    fWaitAfterLineTime = pMilliseconds;
}

void tSimulatedPanel::DropReceivedFrame(int pIndex)
{
    std::lock_guard lock(fLock);
    fDropReceived.insert(pIndex);
}

void tSimulatedPanel::DropEnds(int pCount)
{
    std::lock_guard lock(fLock);
    fDropEnds = pCount;
}

void tSimulatedPanel::RestartSetAfter(int pRecord, int pLine, int pTimes)
{
    std::lock_guard lock(fLock);
    fRestartRecord = pRecord;
    fRestartAfter = pLine;
    fRestartTimes = pTimes;
}

void tSimulatedPanel::RestartOnTimeout(bool pRestart)
{
    std::lock_guard lock(fLock);
    fRestartOnTimeout = pRestart;
}

void tSimulatedPanel::DropLine(const QString &pRecord)
{
    std::lock_guard lock(fLock);
    fDropLines.append(pRecord);
}

void tSimulatedPanel::NakNext(int pCount)
{
    std::lock_guard lock(fLock);
    fNakNext = pCount;
}

void tSimulatedPanel::CorruptFrame(int pIndex)
{
    std::lock_guard lock(fLock);
    fCorrupt.insert(pIndex);
}

void tSimulatedPanel::DropFrame(int pIndex)
{
    std::lock_guard lock(fLock);
    fDrop.insert(pIndex);
}

void tSimulatedPanel::DelayFrame(int pIndex)
{
    std::lock_guard lock(fLock);
    fDelay.insert(pIndex);
}

// Held frames go behind whatever is already waiting in fOutput.
void tSimulatedPanel::ReleaseDelayed()
{
    std::lock_guard lock(fLock);
    fOutput += fHeld;
    fHeld.clear();
}

void tSimulatedPanel::PutStrayBytes(const QByteArray &pBytes)
{
    std::lock_guard lock(fLock);
    fStray += pBytes;
}

// Bypasses Emit: the bytes take no frame number and meet no scripted fault.
void tSimulatedPanel::SendRaw(const QByteArray &pBytes)
{
    std::lock_guard lock(fLock);
    fOutput += pBytes;
}

// Goes through Emit, so it takes a frame number and can be corrupted, dropped or delayed like an
// answer.
void tSimulatedPanel::SendRecord(const QString &pRecord)
{
    std::lock_guard lock(fLock);
    Emit(pRecord);
}

QList<tSimulatedPanel::tReceived> tSimulatedPanel::Received() const
{
    std::lock_guard lock(fLock);
    return fReceived;
}

QStringList tSimulatedPanel::ReceivedRecords() const
{
    std::lock_guard lock(fLock);
    QStringList records;
    for (const tReceived &received : fReceived)
        records.append(received.fRecord);
    return records;
}

// Also the index the next frame will get, lost frames included.
int tSimulatedPanel::FramesMade() const
{
    std::lock_guard lock(fLock);
    return fFramesMade;
}

QByteArray tSimulatedPanel::RawReceived() const
{
    std::lock_guard lock(fLock);
    return fRawInput;
}
