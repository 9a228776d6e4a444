#pragma once
// GIF files made for the tests (Qt reads GIF but cannot write it): a picture of the given
// size, padded with a comment block to the given file size.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace GifFiles {

inline QByteArray Gif(int pWidth, int pHeight, int pFileSize = 0)
{
    auto le16 = [](QByteArray &pBytes, int pValue) {
        pBytes.append(char(pValue & 0xFF));
        pBytes.append(char((pValue >> 8) & 0xFF));
    };
    QByteArray gif("GIF89a");
    le16(gif, pWidth);
    le16(gif, pHeight);
    gif.append("\x80\x00\x00", 3);             // a colour table of two entries
    gif.append("\x00\x00\x00\xff\xff\xff", 6); // black, white
    gif.append(',');
    le16(gif, 0);
    le16(gif, 0);
    le16(gif, pWidth);
    le16(gif, pHeight);
    gif.append('\x00');
    gif.append("\x02\x02\x44\x01\x00", 5); // clear, one pixel, end
    if (pFileSize > 0) {
        // Comment blocks fill the file up to its size (with the trailer byte).
        int missing = pFileSize - int(gif.size()) - 1 - 3; // introducer, label, terminator
        gif.append("\x21\xfe", 2);
        while (missing > 0) {
            const int block = qMin(255, missing - 1);
            if (block <= 0)
                break;
            gif.append(char(block));
            gif.append(QByteArray(block, 'x'));
            missing -= block + 1;
        }
        gif.append('\x00');
    }
    gif.append(';');
    return gif;
}

inline bool Write(const QString &pFileName, const QByteArray &pBytes)
{
    QFile file(pFileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(pBytes) == pBytes.size();
}

} // namespace GifFiles
