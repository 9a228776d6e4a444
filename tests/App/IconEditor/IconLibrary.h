#pragma once
// A temporary icon library on disk: group folders of small bitmaps, each a solid colour.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class tIconLibrary {
public:
    QString Root() const { return fDir.path(); }
    QString Path(const QString &pRelative) const { return fDir.filePath(pRelative); }

    void AddFolder(const QString &pRelative) const { ASSERT_TRUE(QDir().mkpath(Path(pRelative))); }
    // A 32-pixel bitmap of one colour.
    void AddBitmap(const QString &pRelative, const QColor &pColour = Qt::red) const
    {
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(pColour);
        ASSERT_TRUE(image.save(Path(pRelative), "BMP")) << pRelative.toStdString();
    }
    void AddText(const QString &pRelative) const
    {
        QFile file(Path(pRelative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    // The names in a folder of the library, sorted.
    QStringList Names(const QString &pRelative = QString()) const
    {
        return QDir(pRelative.isEmpty() ? Root() : Path(pRelative))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    QTemporaryDir fDir;
};
