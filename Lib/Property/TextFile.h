#pragma once
// Document text on disk: read as Windows-1252 unless the file starts with a UTF-8 or
// UTF-16 byte-order mark; written as Windows-1252 with CR LF line ends.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <initializer_list>

namespace TextFile {

// The lines of a text (CR LF, LF or CR ends); a final line end gives no empty last line.
QStringList SplitLines(const QString &pText);

// Decodes file bytes by the rule above.
QString Decode(const QByteArray &pBytes);

// Decodes bytes of the named 8-bit code page; raises EKovError when the system has no
// converter for it.
QString DecodeAs(const QByteArray &pBytes, const char *pCodePage);

// Windows-1252 is the one code page of documents, record files and the panel wire.
// The character that byte pByte reads as.
QChar Windows1252Char(uchar pByte);
// The byte of pChar; false (pByte untouched) for a character the code page does not hold.
bool Windows1252Byte(QChar pChar, char &pByte);

// Reads the file's lines; false (and no lines) when it cannot be read.
bool ReadLines(const QString &pFileName, QStringList &pLines);

// Reads the lines of a document in the indented text format as ReadLines does, without the
// format's blanks (characters 7 and 32) at either end of a line, which its readers pass
// over. The lines of each piece of the file share one block of text, so that a large
// document costs little more than its text while it is read.
bool ReadDocumentLines(const QString &pFileName, QStringList &pLines);

// Encodes the lines as Windows-1252 with CR LF after every line; a character outside the
// code page is written as "?".
QByteArray Encode(const QStringList &pLines);

// The same for the named 8-bit code page; raises EKovError when the system has no
// converter for it.
QByteArray EncodeAs(const QStringList &pLines, const char *pCodePage);

// Writes through a temporary file in the same folder that replaces the target only when
// everything was written; pError receives the reason of a failure.
bool WriteLines(const QString &pFileName, const QStringList &pLines, QString *pError = nullptr);

// One file of WriteFilesWhole: its name and its lines.
struct tFileLines {
    QString FileName;
    QStringList Lines;
};

// Writes each file as WriteLines does, all of them or none: every one is written under a
// temporary name in its folder first, and the targets are replaced only once all were
// written, so that a failure leaves every target as it was (only a failure while the
// written files replace their targets, one after another, leaves those before it
// replaced). pError receives the name of the file that failed and the reason.
bool WriteFilesWhole(const QList<tFileLines> &pFiles, QString *pError = nullptr);

// Writes lines as WriteLines does while they are being made, so that a large document never
// holds all its lines at once: the lines appended to pLines are written out (and taken off
// the list) whenever a maker of lines calls TakeMade on that list, and the rest by Commit.
// Nothing replaces the target unless Commit succeeds.
class tLineWriter {
public:
    tLineWriter(const QString &pFileName, QStringList &pLines);
    ~tLineWriter();
    tLineWriter(const tLineWriter &) = delete;
    tLineWriter &operator=(const tLineWriter &) = delete;

    // Writes what is left in the list and replaces the target; false with pError set when
    // something could not be written.
    bool Commit(QString *pError = nullptr);
    // Called by a maker of lines between blocks: when pLines is the list of the writer open on
    // this thread, the lines it holds are written and taken off.
    static void TakeMade(QStringList &pLines);
    // Appends the line of pIndent blanks followed by pParts to pLines. When pLines is the
    // list of the writer open on this thread and holds no line before it, the line goes
    // straight into the writer's piece, so that a saved line costs no text of its own.
    static void Append(QStringList &pLines, int pIndent, std::initializer_list<QStringView> pParts);

private:
    struct tState;
    tState *fState;
    // The writer whose list the makers of lines on this thread fill.
    static thread_local tState *sOpen;
};

} // namespace TextFile
