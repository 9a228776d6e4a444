#include "Lib/Property/TextFile.h"

#include <QFile>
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
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid())
        return QString::fromLatin1(pBytes);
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
    QString text;
    for (const QString &line : pLines)
        text += line + QStringLiteral("\r\n");
    QStringEncoder encoder("windows-1252");
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder(text);
}

bool WriteLines(const QString &pFileName, const QStringList &pLines, QString *pError)
{
    QSaveFile file(pFileName);
    // Unbuffered, so that a short write (a full disk) shows in write()'s count: a buffered
    // QSaveFile flushes inside commit() and does not report it, replacing the target with
    // a truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (pError)
            *pError = file.errorString();
        return false;
    }
    const QByteArray bytes = Encode(pLines);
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
