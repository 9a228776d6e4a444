#include "Lib/Property/TextFile.h"

#include "Lib/Property/KovParse.h"
#include "Platform/KovError.h"

#include <QFile>
#include <QSet>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>
#include <vector>

namespace TextFile {

namespace {

// Files are read and written in pieces of this size, so that no copy of the whole file
// is held beside its lines.
constexpr qsizetype cChunk = 64 * 1024;

bool IsLineEnd(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// Cuts text that arrives in pieces into lines (CR LF, LF or CR ends); a line end split
// between two pieces counts once.
class tLineSplitter {
public:
    explicit tLineSplitter(QStringList &pLines) : fLines(pLines) {}

    void Feed(QStringView pText)
    {
        qsizetype i = 0;
        const qsizetype length = pText.size();
        if (fCrPending && length > 0) {
            fCrPending = false;
            if (pText[0] == u'\n')
                i = 1;
        }
        while (i < length) {
            qsizetype end = i;
            while (end < length && !IsLineEnd(pText[end].unicode()))
                ++end;
            if (end == length) {
                fPartial += pText.sliced(i);
                return;
            }
            if (fPartial.isEmpty()) {
                fLines.append(pText.sliced(i, end - i).toString());
            } else {
                fPartial += pText.sliced(i, end - i);
                fLines.append(fPartial);
                fPartial = QString();
            }
            if (pText[end] == u'\r') {
                if (end + 1 == length)
                    fCrPending = true;
                else if (pText[end + 1] == u'\n')
                    ++end;
            }
            i = end + 1;
        }
    }

    void Finish()
    {
        if (!fPartial.isEmpty())
            fLines.append(fPartial);
        fPartial = QString();
    }

private:
    QStringList &fLines;
    QString fPartial;
    bool fCrPending = false;
};

// Windows-1252 as the system's converter reads it, one character for each byte, and the
// way back for the characters above 127 (sorted, for a binary search).
struct tWindows1252 {
    char16_t Decoded[256];
    std::vector<std::pair<char16_t, char>> Encoded;
    bool Usable = true;

    tWindows1252()
    {
        QStringDecoder decoder("windows-1252");
        for (int byte = 0; byte < 256; ++byte) {
            const QString read = decoder.isValid() ? decoder(QByteArray(1, char(byte))) : QString();
            Decoded[byte] = read.size() == 1 ? read[0].unicode() : char16_t(QChar::ReplacementCharacter);
            // A byte that does not read as one character leaves the work to the converter.
            if (read.size() != 1)
                Usable = false;
            if (byte >= 0x80 && read.size() == 1 && read[0] != QChar::ReplacementCharacter)
                Encoded.emplace_back(read[0].unicode(), char(byte));
        }
        std::sort(Encoded.begin(), Encoded.end(), [](const auto &pLeft, const auto &pRight) { return pLeft.first < pRight.first; });
    }

    // The byte of c, or '?' for a character the code page does not hold.
    char Encode(char16_t c) const
    {
        char byte = '?';
        Find(c, byte);
        return byte;
    }
    // The byte of c; false for a character the code page does not hold.
    bool Find(char16_t c, char &pByte) const
    {
        if (c < 0x80) {
            pByte = char(c);
            return true;
        }
        const auto it = std::lower_bound(Encoded.begin(), Encoded.end(), c,
                                         [](const std::pair<char16_t, char> &pEntry, char16_t pChar) { return pEntry.first < pChar; });
        if (it == Encoded.end() || it->first != c)
            return false;
        pByte = it->second;
        return true;
    }
};

const tWindows1252 &Windows1252()
{
    static const tWindows1252 table;
    return table;
}

bool IsWindows1252(const char *pCodePage)
{
    return qstricmp(pCodePage, "windows-1252") == 0;
}

void DecodeWindows1252(const char *pBytes, qsizetype pSize, QString &pText)
{
    const tWindows1252 &table = Windows1252();
    pText.resize(pSize);
    char16_t *out = reinterpret_cast<char16_t *>(pText.data());
    for (qsizetype i = 0; i < pSize; ++i)
        out[i] = table.Decoded[uchar(pBytes[i])];
}

// Writes the ASCII characters with which pChars (pSize units) begins to pOut, one byte
// each, and returns how many there were. Nearly every character written is ASCII: runs of
// them are narrowed eight at a time.
qsizetype NarrowAscii(char *pOut, const char16_t *pChars, qsizetype pSize)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i notAscii = _mm_set1_epi16(short(0xFF80));
    while (i + 8 <= pSize) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pChars + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(eight, notAscii), _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(pOut + i), _mm_packus_epi16(eight, eight));
        i += 8;
    }
#endif
    for (; i < pSize && pChars[i] < 0x80; ++i)
        pOut[i] = char(pChars[i]);
    return i;
}

// Writes pText as Windows-1252 bytes from pOut on and returns where they end; a character
// the code page does not hold (a pair of UTF-16 units counts as one) becomes "?". pLoneHalf
// tells whether pText holds half of a pair without the other half.
char *EncodeWindows1252(char *pOut, QStringView pText, bool &pLoneHalf)
{
    const qsizetype length = pText.size();
    const char16_t *chars = pText.utf16();
    pLoneHalf = false;
    qsizetype i = 0;
    while (i < length) {
        const qsizetype ascii = NarrowAscii(pOut, chars + i, length - i);
        pOut += ascii;
        i += ascii;
        if (i == length)
            break;
        const char16_t c = chars[i];
        if (QChar::isHighSurrogate(c) && i + 1 < length && QChar::isLowSurrogate(chars[i + 1])) {
            ++i; // one character in two code units
            *pOut++ = '?';
        } else {
            pLoneHalf = pLoneHalf || QChar::isSurrogate(c);
            *pOut++ = Windows1252().Encode(c);
        }
        ++i;
    }
    return pOut;
}

// Writes the line as Windows-1252 bytes and CR LF from pOut on (room for its size and two)
// and returns where they end (see EncodeWindows1252).
char *EncodeWindows1252Line(char *pOut, const QString &pLine)
{
    bool loneHalf = false;
    char *out = EncodeWindows1252(pOut, pLine, loneHalf);
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// Appends the line as Windows-1252 bytes and CR LF.
void AppendWindows1252(QByteArray &pTarget, const QString &pLine)
{
    const qsizetype at = pTarget.size();
    pTarget.resize(at + pLine.size() + 2);
    char *const begin = pTarget.data();
    pTarget.resize(EncodeWindows1252Line(begin + at, pLine) - begin);
}

// The characters a code page holds: those its 256 bytes read as.
QSet<char16_t> HeldCharacters(const char *pCodePage)
{
    QSet<char16_t> held;
    QStringDecoder decoder(pCodePage);
    for (int byte = 0; byte < 256; ++byte) {
        const QString read = decoder(QByteArray(1, char(byte)));
        if (read.size() == 1 && read[0] != QChar::ReplacementCharacter)
            held.insert(read[0].unicode());
    }
    return held;
}

} // namespace

QStringList SplitLines(const QString &pText)
{
    QStringList lines;
    tLineSplitter splitter(lines);
    splitter.Feed(pText);
    splitter.Finish();
    return lines;
}

QString Decode(const QByteArray &pBytes)
{
    if (pBytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(pBytes.mid(3));
    if (pBytes.startsWith("\xFF\xFE") || pBytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(pBytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                              : QStringConverter::Utf16BE);
        return decoder(pBytes.mid(2));
    }
    return DecodeAs(pBytes, "windows-1252");
}

QChar Windows1252Char(uchar pByte)
{
    const tWindows1252 &table = Windows1252();
    // Without the system's converter a byte reads as the character of its own code.
    return table.Usable ? QChar(table.Decoded[pByte]) : QChar(char16_t(pByte));
}

bool Windows1252Byte(QChar pChar, char &pByte)
{
    const tWindows1252 &table = Windows1252();
    if (table.Usable)
        return table.Find(pChar.unicode(), pByte);
    if (pChar.unicode() > 0xFF)
        return false;
    pByte = char(pChar.unicode());
    return true;
}

QString DecodeAs(const QByteArray &pBytes, const char *pCodePage)
{
    if (IsWindows1252(pCodePage) && Windows1252().Usable) {
        QString text;
        DecodeWindows1252(pBytes.constData(), pBytes.size(), text);
        return text;
    }
    QStringDecoder decoder(pCodePage);
    if (!decoder.isValid())
        throw EKovError(QStringLiteral("Text in code page %1 cannot be read on this system").arg(QLatin1String(pCodePage)));
    return decoder(pBytes);
}

bool ReadLines(const QString &pFileName, QStringList &pLines)
{
    pLines.clear();
    QFile file(pFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray chunk(cChunk, Qt::Uninitialized);
    qint64 read = file.read(chunk.data(), cChunk);
    if (read < 0)
        return false;
    const QByteArray head = chunk.first(read);
    const bool marked = head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
    if (marked || !Windows1252().Usable) {
        // Rare: decoded whole, as the converter reads the file.
        pLines = SplitLines(Decode(head + file.readAll()));
        return true;
    }
    // Windows-1252 is read a piece at a time: each line is made once, at its size.
    tLineSplitter splitter(pLines);
    QString text;
    while (read > 0) {
        DecodeWindows1252(chunk.constData(), read, text);
        splitter.Feed(text);
        read = file.read(chunk.data(), cChunk);
    }
    splitter.Finish();
    if (read < 0)
        pLines.clear();
    return read == 0;
}

namespace {

bool IsDocumentBlank(char pByte)
{
    return pByte == ' ' || pByte == '\a';
}

// Cuts Windows-1252 bytes that arrive in pieces into document lines. The complete lines
// of a piece are decoded into one block of text, and each line is a string that refers
// to its part of the block (Qt's strings share the block and keep it while any refers to
// it); a line that is not complete waits for the next piece.
class tDocumentLineReader {
public:
    explicit tDocumentLineReader(QStringList &pLines) : fLines(pLines) {}

    // Takes the complete lines from the front of pPending (all of it when pLast: no piece
    // follows).
    void Feed(QByteArray &pPending, bool pLast)
    {
        const char *data = pPending.constData();
        const qsizetype size = pPending.size();
        qsizetype start = 0;
        if (size == 0)
            return;
        if (fCrPending && data[0] == '\n')
            start = 1; // the LF of a CR LF split between two pieces
        fCrPending = false;
        qsizetype complete = size;
        if (!pLast) {
            while (complete > start && data[complete - 1] != '\r' && data[complete - 1] != '\n')
                --complete;
        }
        // The parts of the lines (without blanks at either end) and the size of the block.
        fParts.clear();
        qsizetype chars = 0;
        tLineEnds ends(data, complete);
        qsizetype i = start;
        while (i < complete) {
            const qsizetype end = ends.After(i);
            qsizetype first = i, last = end;
            while (first < last && IsDocumentBlank(data[first]))
                ++first;
            while (last > first && IsDocumentBlank(data[last - 1]))
                --last;
            if (end == complete) { // the last line of the file, without its end
                if (end > i)
                    fParts.emplace_back(first, last);
            } else {
                fParts.emplace_back(first, last);
            }
            if (last > first)
                chars += last - first + 1;
            if (end == complete)
                break;
            i = end + 1;
            if (data[end] == '\r') {
                if (i == complete)
                    fCrPending = true;
                else if (data[i] == '\n')
                    ++i;
            }
        }
        QString block;
        char16_t *out = nullptr;
        if (chars > 0) {
            block = QString(chars, Qt::Uninitialized);
            out = reinterpret_cast<char16_t *>(block.data());
        }
        const char16_t *decoded = Windows1252().Decoded;
        qsizetype at = 0;
        for (const auto &[first, last] : fParts) {
            if (last == first) {
                fLines.append(QString());
                continue;
            }
            for (qsizetype b = first; b < last; ++b)
                out[at + b - first] = decoded[uchar(data[b])];
            out[at + last - first] = u'\0'; // each line ends as Qt's own strings do
            QString::DataPointer line = block.data_ptr();
            line.ptr = out + at;
            line.size = last - first;
            fLines.append(QString(std::move(line)));
            at += last - first + 1;
        }
        pPending.remove(0, complete);
    }

private:
    // Finds line ends (CR or LF), each kind with one forward search, so that a file with
    // only one kind is still read in linear time.
    class tLineEnds {
    public:
        tLineEnds(const char *pData, qsizetype pSize) : fData(pData), fSize(pSize) {}
        // The position of the first line end at or after pFrom (pSize when none).
        qsizetype After(qsizetype pFrom)
        {
            return std::min(Next(fNextCr, '\r', pFrom), Next(fNextLf, '\n', pFrom));
        }

    private:
        qsizetype Next(qsizetype &pCached, char pByte, qsizetype pFrom)
        {
            if (pCached < pFrom) {
                const void *found = std::memchr(fData + pFrom, pByte, size_t(fSize - pFrom));
                pCached = found ? static_cast<const char *>(found) - fData : fSize;
            }
            return pCached;
        }
        const char *fData;
        qsizetype fSize;
        qsizetype fNextCr = -1;
        qsizetype fNextLf = -1;
    };

    QStringList &fLines;
    std::vector<std::pair<qsizetype, qsizetype>> fParts;
    // A CR ended the last piece: an LF at the start of the next one belongs to it.
    bool fCrPending = false;
};

} // namespace

bool ReadDocumentLines(const QString &pFileName, QStringList &pLines)
{
    pLines.clear();
    QFile file(pFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray pending = file.read(cChunk);
    const bool marked = pending.startsWith("\xEF\xBB\xBF") || pending.startsWith("\xFF\xFE") || pending.startsWith("\xFE\xFF");
    if (marked || !Windows1252().Usable) {
        // Rare: decoded whole, as the converter reads the file; the blanks go afterwards.
        pLines = SplitLines(Decode(pending + file.readAll()));
        for (QString &line : pLines) {
            qsizetype first = 0, last = line.size();
            while (first < last && (line[first] == u' ' || line[first] == u'\a'))
                ++first;
            while (last > first && (line[last - 1] == u' ' || line[last - 1] == u'\a'))
                --last;
            if (first > 0 || last < line.size())
                line = line.sliced(first, last - first);
        }
        return true;
    }
    // Lines are taken only when a piece brings a line end, so that a line longer than a
    // piece is gathered without searching it again for every piece.
    const auto hasLineEnd = [](const QByteArray &pBytes) {
        return std::memchr(pBytes.constData(), '\r', size_t(pBytes.size())) ||
               std::memchr(pBytes.constData(), '\n', size_t(pBytes.size()));
    };
    tDocumentLineReader reader(pLines);
    bool lineEnded = hasLineEnd(pending);
    for (;;) {
        const QByteArray more = file.read(cChunk);
        const bool last = more.isEmpty();
        if (lineEnded || last)
            reader.Feed(pending, last);
        if (last)
            break;
        lineEnded = hasLineEnd(more);
        pending += more;
    }
    if (file.error() != QFileDevice::NoError) {
        pLines.clear();
        return false;
    }
    pLines.squeeze();
    return true;
}

QByteArray Encode(const QStringList &pLines)
{
    return EncodeAs(pLines, "windows-1252");
}

QByteArray EncodeAs(const QStringList &pLines, const char *pCodePage)
{
    QByteArray bytes;
    qsizetype length = 0;
    for (const QString &line : pLines)
        length += line.size() + 2;
    bytes.reserve(length);
    if (IsWindows1252(pCodePage) && Windows1252().Usable) {
        for (const QString &line : pLines)
            AppendWindows1252(bytes, line);
        return bytes;
    }
    QStringEncoder encoder(pCodePage);
    if (!encoder.isValid())
        throw EKovError(QStringLiteral("Text in code page %1 cannot be written on this system").arg(QLatin1String(pCodePage)));
    // A character the code page does not hold is written as "?", as the platform's own
    // conversion does (a converter would write a control character that reads back as
    // an invisible one).
    const QSet<char16_t> held = HeldCharacters(pCodePage);
    for (const QString &line : pLines) {
        QString text;
        text.reserve(line.size());
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c.isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
                ++i;
                text += QLatin1Char('?');
            } else {
                text += c.unicode() < 0x80 || held.contains(c.unicode()) ? c : QChar(u'?');
            }
        }
        text += QStringLiteral("\r\n");
        bytes += encoder(text);
    }
    return bytes;
}

struct tLineWriter::tState {
    tState(const QString &pFileName, QStringList &pLines) : File(pFileName), Lines(pLines) {}

    // Encodes the lines of the list, writes every whole piece and empties the list (its
    // room is kept for the next lines).
    void Take()
    {
        for (const QString &line : Lines) {
            if (!Ok)
                break;
            Ended(EncodeWindows1252Line(Room(line.size() + 2), line));
        }
        Lines.clear();
    }
    // Where the next pBytes bytes of the piece go (the piece grows for a longer line).
    char *Room(qsizetype pBytes)
    {
        if (Used + pBytes > qsizetype(Piece.size()))
            Piece.resize(size_t(Used + pBytes));
        return Piece.data() + Used;
    }
    // The piece's bytes end at pEnd: a whole chunk is written.
    void Ended(const char *pEnd)
    {
        Used = pEnd - Piece.data();
        if (Used >= cChunk)
            WritePiece();
    }
    void WritePiece()
    {
        Written = File.write(Piece.data(), Used);
        Ok = Written == Used;
        Used = 0;
    }

    QSaveFile File;
    QStringList &Lines;
    // The bytes made and not yet written: Used of them, the rest room.
    std::vector<char> Piece;
    qsizetype Used = 0;
    QString Error;
    qint64 Written = 0;
    bool Ok = true;
    tState *Outer = nullptr;
};

thread_local tLineWriter::tState *tLineWriter::sOpen = nullptr;

tLineWriter::tLineWriter(const QString &pFileName, QStringList &pLines) : fState(new tState(pFileName, pLines))
{
    if (!Windows1252().Usable) {
        // Without a table of the code page the converter raises the error.
        try {
            (void)Encode(QStringList());
        } catch (const EKovError &e) {
            fState->Ok = false;
            fState->Error = e.Message();
            return;
        }
    }
    // Unbuffered, so that a short write (a full disk) shows in write()'s count: a buffered
    // QSaveFile flushes inside commit() and does not report it, replacing the target with
    // a truncated file.
    if (!fState->File.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fState->Ok = false;
        fState->Error = fState->File.errorString();
        return;
    }
    fState->Piece.resize(cChunk + 1024);
    fState->Outer = sOpen;
    sOpen = fState;
}

tLineWriter::~tLineWriter()
{
    if (sOpen == fState)
        sOpen = fState->Outer;
    // Not committed: the target stays as it was.
    if (fState->File.isOpen())
        fState->File.cancelWriting();
    delete fState;
}

void tLineWriter::TakeMade(QStringList &pLines)
{
    tState *open = sOpen;
    if (open && &open->Lines == &pLines && !pLines.isEmpty())
        open->Take();
}

void tLineWriter::Append(QStringList &pLines, int pIndent, std::initializer_list<QStringView> pParts)
{
    tState *open = sOpen;
    if (!open || &open->Lines != &pLines || !pLines.isEmpty()) {
        pLines.append(::FormatLine(pIndent, pParts));
        return;
    }
    if (!open->Ok)
        return; // the writer failed: nothing more is written
    const qsizetype indent = std::max(pIndent, 0);
    qsizetype length = indent;
    for (const QStringView part : pParts)
        length += part.size();
    char *const start = open->Room(length + 2);
    char *out = std::fill_n(start, indent, ' ');
    for (const QStringView part : pParts) {
        // Most parts are ASCII only: narrowed here, without a call for each part (the
        // encoder's call measured several per cent of a save), the rest encoded.
        const qsizetype ascii = NarrowAscii(out, part.utf16(), part.size());
        out += ascii;
        if (ascii == part.size())
            continue;
        bool loneHalf = false;
        out = EncodeWindows1252(out, part.sliced(ascii), loneHalf);
        if (loneHalf) {
            // A pair of UTF-16 units (which may stand in two parts) is one character.
            out = EncodeWindows1252(start, ::FormatLine(pIndent, pParts), loneHalf);
            break;
        }
    }
    *out++ = '\r';
    *out++ = '\n';
    open->Ended(out);
}

bool tLineWriter::Commit(QString *pError)
{
    tState &state = *fState;
    if (sOpen == fState)
        sOpen = state.Outer;
    if (state.File.isOpen()) {
        state.Take();
        if (state.Ok && state.Used > 0)
            state.WritePiece();
        if (!state.Ok || !state.File.commit()) {
            state.Error = !state.Ok && state.Written >= 0 ? QStringLiteral("not all of the file could be written")
                                                          : state.File.errorString();
            state.Ok = false;
            state.File.cancelWriting();
        }
    }
    if (!state.Ok && pError)
        *pError = state.Error;
    return state.Ok;
}

bool WriteLines(const QString &pFileName, const QStringList &pLines, QString *pError)
{
    QStringList lines = pLines; // shares the lines' texts
    tLineWriter writer(pFileName, lines);
    return writer.Commit(pError);
}

bool WriteFilesWhole(const QList<tFileLines> &pFiles, QString *pError)
{
    // A file not committed is discarded with its writer: its target stays as it was.
    std::vector<std::unique_ptr<QSaveFile>> written;
    written.reserve(size_t(pFiles.size()));
    auto failed = [pError](const QString &pFileName, const QString &pReason) {
        if (pError)
            *pError = QLatin1Char('"') + pFileName + QStringLiteral("\": ") + pReason;
        return false;
    };
    for (const tFileLines &file : pFiles) {
        auto &writer = written.emplace_back(std::make_unique<QSaveFile>(file.FileName));
        // Unbuffered, so that a short write shows in write()'s count (see tLineWriter).
        if (!writer->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return failed(file.FileName, writer->errorString());
        const QByteArray bytes = Encode(file.Lines);
        if (writer->write(bytes) != bytes.size())
            return failed(file.FileName, QStringLiteral("not all of the file could be written"));
    }
    for (size_t i = 0; i < written.size(); ++i)
        if (!written[i]->commit())
            return failed(pFiles[qsizetype(i)].FileName, written[i]->errorString());
    return true;
}

} // namespace TextFile
