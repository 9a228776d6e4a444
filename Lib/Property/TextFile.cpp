#include "Lib/Property/TextFile.h"

#include "Platform/KovError.h"

#include <QFile>
#include <QSet>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace TextFile {

QStringList SplitLines(const QString &pText)
{
    QStringList lines;
    QString current;
    const int length = int(pText.size());
    for (int i = 0; i < length; ++i) {
        const QChar c = pText[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(current);
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < length && pText[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        lines.append(current);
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

QString DecodeAs(const QByteArray &pBytes, const char *pCodePage)
{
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
    pLines = SplitLines(Decode(file.readAll()));
    return true;
}

QByteArray Encode(const QStringList &pLines)
{
    return EncodeAs(pLines, "windows-1252");
}

namespace {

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

QByteArray EncodeAs(const QStringList &pLines, const char *pCodePage)
{
    QStringEncoder encoder(pCodePage);
    if (!encoder.isValid())
        throw EKovError(QStringLiteral("Text in code page %1 cannot be written on this system").arg(QLatin1String(pCodePage)));
    static const QSet<char16_t> windows1252 = HeldCharacters("windows-1252");
    const QSet<char16_t> held = qstrcmp(pCodePage, "windows-1252") == 0 ? windows1252 : HeldCharacters(pCodePage);
    // A character the code page does not hold is written as "?", as the platform's own
    // conversion does (a converter would write a control character that reads back as
    // an invisible one).
    qsizetype length = 0;
    for (const QString &line : pLines)
        length += line.size() + 2;
    QString text;
    text.reserve(length);
    for (const QString &line : pLines) {
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c.unicode() < 0x80 || held.contains(c.unicode())) {
                text += c;
            } else {
                if (c.isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate())
                    ++i; // one character in two code units
                text += QLatin1Char('?');
            }
        }
        text += QStringLiteral("\r\n");
    }
    return encoder(text);
}

bool WriteLines(const QString &pFileName, const QStringList &pLines, QString *pError)
{
    QByteArray bytes;
    try {
        bytes = Encode(pLines);
    } catch (const EKovError &e) {
        if (pError)
            *pError = e.Message();
        return false;
    }
    QSaveFile file(pFileName);
    // Unbuffered, so that a short write (a full disk) shows in write()'s count: a buffered
    // QSaveFile flushes inside commit() and does not report it, replacing the target with
    // a truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (pError)
            *pError = file.errorString();
        return false;
    }
    const qint64 written = file.write(bytes);
    if (written != bytes.size() || !file.commit()) {
        if (pError)
            *pError = written >= 0 && written != bytes.size() ? QStringLiteral("not all of the file could be written")
                                                              : file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace TextFile
