// A sub-device's own picture named by its document: the name is taken from the document's
// folder (stored separators and letter case as the Windows-era program wrote them), only a
// regular picture file within the size limit is read, and anything else shows the device
// type's picture, looked for again on the next request.
#include "Site/LoopDevices.h"
#include "Site/Loops.h"
#include "common/PicturesFixture.h"

#include <QDir>
#include <QImage>
#include <sys/stat.h>

namespace {

enum class tMake { Picture, Nothing, Folder, Oversized, NotAPicture, Fifo };

struct CustomImageCase {
    const char *name;
    const char *stored;  // "Custom Image" as the document holds it
    const char *onDisk;  // what lies there, relative to the document's folder
    tMake make;
    bool own;            // the picture of its own is shown
    bool saved = true;   // the document has a file (and so a folder)
};

void PrintTo(const CustomImageCase &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class CustomImage : public SitePicturesTest, public ::testing::WithParamInterface<CustomImageCase> {
protected:
    // Node 1's A-Bus unit at address 1 of loop 10: its first input.
    tLoopSubDevice *Input() const
    {
        return Nodes()->NodeWithID(1)->LoopList()->LoopAtAddress(10)->LoopDevices()->LoopDevice(0)->GetSubDevice(1);
    }
    void Make(const QString &pPath, tMake pMake) const
    {
        QDir().mkpath(QFileInfo(pPath).absolutePath());
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        switch (pMake) {
        case tMake::Picture: ASSERT_TRUE(picture.save(pPath, "PNG")); break;
        case tMake::Nothing: break;
        case tMake::Folder: ASSERT_TRUE(QDir().mkpath(pPath)); break;
        case tMake::Oversized: {
            ASSERT_TRUE(picture.save(pPath, "PNG"));
            QFile file(pPath);
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write(QByteArray(int(tLoopSubDevice::cMaxCustomImageBytes), '\0'));
            break;
        }
        case tMake::NotAPicture: {
            QFile file(pPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
            break;
        }
        case tMake::Fifo: ASSERT_EQ(::mkfifo(QFile::encodeName(pPath).constData(), 0600), 0); break;
        }
    }
};

TEST_P(CustomImage, ShowsOnlyASafePictureFromTheDocumentsFolder)
{
    const CustomImageCase &c = GetParam();
    tLoopSubDevice *input = Input();
    const int typeImage = input->DeviceImage();
    Make(folder.filePath(QString::fromLatin1(c.onDisk)), c.make);
    // A document without a file: the picture lies in the program's working folder, which
    // must not stand in for the document's.
    const QString working = QDir::currentPath();
    if (!c.saved) {
        site->SetFileName(QString());
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
    }
    input->CustomImage()->SetValue(QString::fromLatin1(c.stored).replace(QLatin1String("<folder>"), folder.path()));

    const int shown = input->CustomImageIndex();
    QDir::setCurrent(working);
    if (c.own) {
        EXPECT_NE(shown, typeImage);
        ASSERT_GE(shown, 0);
        ASSERT_LT(shown, images->Count());
        EXPECT_EQ(images->Image(shown).toImage().pixelColor(4, 4), QColor(Qt::blue));
    } else {
        EXPECT_EQ(shown, typeImage);
    }
    // The grid's cell of the device shows the same picture.
    EXPECT_EQ(input->Device()->CustomImageIndex(), input->Device()->GetSubDevice(0)->CustomImageIndex());
}

INSTANTIATE_TEST_SUITE_P(
    Files, CustomImage,
    ::testing::Values(
        CustomImageCase{"BesideTheDocument", "Own.png", "Own.png", tMake::Picture, true},
        CustomImageCase{"WindowsSeparatorsAndCase", "Pics\\OWN.PNG", "pics/own.png", tMake::Picture, true},
        CustomImageCase{"Absolute", "<folder>/Abs.png", "Abs.png", tMake::Picture, true},
        CustomImageCase{"Missing", "Gone.png", "Other.png", tMake::Nothing, false},
        CustomImageCase{"AFolder", "Pics", "Pics", tMake::Folder, false},
        CustomImageCase{"OverTheSizeLimit", "Big.png", "Big.png", tMake::Oversized, false},
        CustomImageCase{"NotAPicture", "Text.png", "Text.png", tMake::NotAPicture, false},
        CustomImageCase{"APipe", "Pipe.png", "Pipe.png", tMake::Fifo, false},
        CustomImageCase{"RelativeWithoutADocumentFolder", "Own.png", "Own.png", tMake::Picture, false, false}),
    [](const auto &pInfo) { return std::string(pInfo.param.name); });

TEST_F(CustomImage, AMissingPictureIsLookedForAgain)
{
    tLoopSubDevice *input = Input();
    const QString file = folder.filePath(QStringLiteral("Later.png"));
    input->CustomImage()->SetValue(QStringLiteral("Later.png"));
    EXPECT_EQ(input->CustomImageIndex(), input->DeviceImage());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(file, "PNG"));
    const int own = input->CustomImageIndex();
    EXPECT_NE(own, input->DeviceImage());
    // Kept once found, until the name changes.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(input->CustomImageIndex(), own);
    input->CustomImage()->SetValue(QStringLiteral("Other.png"));
    EXPECT_EQ(input->CustomImageIndex(), input->DeviceImage());
}

} // namespace
