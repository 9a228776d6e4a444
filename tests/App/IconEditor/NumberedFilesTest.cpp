// Numbered files and folders: listing leaves the library as it is; renumbering renames on
// purpose, in an order that never overwrites, and reports what the file system refuses.
#include "App/IconEditor/IconLibrary.h"
#include "App/IconEditor/NumberedFiles.h"
#include "Platform/ImageList.h"
#include "Platform/KovError.h"
#include "common/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QStringList Positional(const tNumberedFileList &pList)
{
    QStringList names;
    for (int i = 0; i < pList.Count(); ++i)
        names << QFileInfo(pList.Items(i)->PositionalFileName()).fileName();
    return names;
}

QString Raised(const std::function<void()> &pWork)
{
    try {
        pWork();
    } catch (const EKovError &e) {
        return e.Message();
    }
    return QString();
}

TEST(NumberedFileNames, SplitIntoPositionAndName)
{
    const struct {
        const char *fName;
        int fPosition;
        const char *fFileName;
    } cases[] = {
        {"3_Smoke.bmp", 3, "Smoke.bmp"},     {"0_A_B.bmp", 0, "A_B.bmp"},   {"12_Detectors (new)", 12, "Detectors (new)"},
        {"Smoke.bmp", -1, "Smoke.bmp"},      {"Smoke_Det.bmp", -1, "Smoke_Det.bmp"},
        {"_x.bmp", -1, "_x.bmp"},            {"-1_x.bmp", -1, "-1_x.bmp"},  {"99999999999_x.bmp", -1, "99999999999_x.bmp"},
    };
    for (const auto &c : cases) {
        int position = 0;
        QString fileName;
        tNumberedFile::SplitName(QString::fromLatin1(c.fName), position, fileName);
        EXPECT_EQ(position, c.fPosition) << c.fName;
        EXPECT_EQ(fileName, QString::fromLatin1(c.fFileName)) << c.fName;
    }
}

class IconGroups : public ::testing::Test {
protected:
    IconGroups()
    {
        fLibrary.AddFolder(QStringLiteral("1_Sounders"));
        fLibrary.AddFolder(QStringLiteral("0_Detectors"));
        fLibrary.AddFolder(QStringLiteral("Loose"));
        fLibrary.AddText(QStringLiteral("readme.txt"));
        // Gaps, a duplicate position, an unnumbered picture and a file that is none.
        fLibrary.AddBitmap(QStringLiteral("0_Detectors/3_Heat.bmp"), Qt::green);
        fLibrary.AddBitmap(QStringLiteral("0_Detectors/0_Smoke.bmp"), Qt::red);
        fLibrary.AddBitmap(QStringLiteral("0_Detectors/3_Beam.bmp"), Qt::blue);
        fLibrary.AddBitmap(QStringLiteral("0_Detectors/Flame.bmp"), Qt::yellow);
        fLibrary.AddText(QStringLiteral("0_Detectors/notes.txt"));
        fLibrary.AddBitmap(QStringLiteral("1_Sounders/0_Bell.bmp"), Qt::black);
        fLibrary.AddText(QStringLiteral("1_Sounders/1_Broken.bmp"));
    }

    tIconLibrary fLibrary;
    TImageList fImages{32, 32};
};

TEST_F(IconGroups, ListingOrdersByPositionAndRenamesNothing)
{
    const QStringList before = fLibrary.Names(QStringLiteral("0_Detectors"));
    tTabObjectList groups(&fImages);
    groups.SetRootDir(fLibrary.Root());

    ASSERT_EQ(groups.Count(), 3);
    EXPECT_EQ(groups.GetGroup(0)->FileName(), QStringLiteral("Detectors"));
    EXPECT_EQ(groups.GetGroup(1)->FileName(), QStringLiteral("Sounders"));
    EXPECT_EQ(groups.GetGroup(2)->FileName(), QStringLiteral("Loose")) << "unnumbered last";
    const tIconList *detectors = groups.GetGroup(0)->Icons();
    QStringList names;
    for (int i = 0; i < detectors->Count(); ++i)
        names << QFileInfo(detectors->Items(i)->DiskFileName()).fileName();
    EXPECT_EQ(names, (QStringList{"0_Smoke.bmp", "3_Beam.bmp", "3_Heat.bmp", "Flame.bmp"}));
    EXPECT_EQ(fLibrary.Names(QStringLiteral("0_Detectors")), before);
    EXPECT_EQ(fLibrary.Names(), (QStringList{"0_Detectors", "1_Sounders", "Loose", "readme.txt"}));

    // Every group's pictures are in the one image list; the unreadable one has none.
    EXPECT_EQ(groups.IconCount(), 6);
    EXPECT_EQ(fImages.Count(), 5);
    EXPECT_EQ(groups.GetGroup(1)->GetIconObject(1)->IconIndex(), -1);
    for (int i = 0; i < groups.IconCount(); ++i) // all groups one after the other
        EXPECT_EQ(groups.GetIconObject(i), i < 4 ? detectors->Items(i) : groups.GetGroup(1)->GetIconObject(i - 4));
    EXPECT_EQ(groups.GetIconObject(6), nullptr);
    EXPECT_EQ(fImages.Image(detectors->GetIconObject(0)->IconIndex()).toImage().pixelColor(5, 5), QColor(Qt::red));

    // Listing again starts afresh.
    groups.Rescan();
    EXPECT_EQ(groups.IconCount(), 6);
    EXPECT_EQ(fImages.Count(), 5);
}

TEST_F(IconGroups, AddingRenumbersTheEntriesInItsWayOnDisk)
{
    tIconList icons(&fImages);
    icons.SetRootDir(fLibrary.Path(QStringLiteral("0_Detectors")));

    // A numbered file takes its place; the duplicates after it move up, the file in the
    // gap after them stays.
    fLibrary.AddBitmap(QStringLiteral("0_Detectors/3_Optical.bmp"));
    icons.AddNamedChild(QStringLiteral("3_Optical.bmp"));
    EXPECT_EQ(Positional(icons), (QStringList{"0_Smoke.bmp", "3_Optical.bmp", "4_Beam.bmp", "5_Heat.bmp", "Flame.bmp"}));
    EXPECT_EQ(fLibrary.Names(QStringLiteral("0_Detectors")),
              (QStringList{"0_Smoke.bmp", "3_Optical.bmp", "4_Beam.bmp", "5_Heat.bmp", "Flame.bmp", "notes.txt"}));

    // An unnumbered one is numbered after the last numbered entry, before the unnumbered.
    fLibrary.AddBitmap(QStringLiteral("0_Detectors/Ion.bmp"));
    const tNumberedFile *ion = icons.AddNamedChild(QStringLiteral("Ion.bmp"));
    EXPECT_EQ(ion->FilePosition(), 6);
    EXPECT_EQ(icons.Items(4), ion);
    EXPECT_TRUE(QFile::exists(fLibrary.Path(QStringLiteral("0_Detectors/6_Ion.bmp"))));
    EXPECT_FALSE(QFile::exists(fLibrary.Path(QStringLiteral("0_Detectors/Ion.bmp"))));
}

TEST_F(IconGroups, SameNamesMoveUpWithoutOverwritingEachOther)
{
    fLibrary.AddFolder(QStringLiteral("Same"));
    fLibrary.AddBitmap(QStringLiteral("Same/0_A.bmp"), Qt::red);
    fLibrary.AddBitmap(QStringLiteral("Same/1_A.bmp"), Qt::green);
    fLibrary.AddBitmap(QStringLiteral("Same/2_A.bmp"), Qt::blue);
    auto colourOf = [&](const char *pName) {
        return QImage(fLibrary.Path(QStringLiteral("Same/") + QString::fromLatin1(pName))).pixelColor(1, 1);
    };
    tIconList icons(&fImages);
    icons.SetRootDir(fLibrary.Path(QStringLiteral("Same")));

    // A new first picture: each "A" moves into the name the next one has just left.
    fLibrary.AddBitmap(QStringLiteral("Same/0_B.bmp"), Qt::white);
    icons.AddNamedChild(QStringLiteral("0_B.bmp"));
    EXPECT_EQ(fLibrary.Names(QStringLiteral("Same")), (QStringList{"0_B.bmp", "1_A.bmp", "2_A.bmp", "3_A.bmp"}));
    EXPECT_EQ(colourOf("1_A.bmp"), QColor(Qt::red));
    EXPECT_EQ(colourOf("2_A.bmp"), QColor(Qt::green));
    EXPECT_EQ(colourOf("3_A.bmp"), QColor(Qt::blue));

    // Renumbered while renaming is suspended, the files move when it ends, whatever the
    // order of the entries.
    icons.SetSuspendRename(true);
    for (int i = 1; i <= 3; ++i)
        icons.Items(i)->SetFilePosition(i + 1);
    EXPECT_EQ(fLibrary.Names(QStringLiteral("Same")), (QStringList{"0_B.bmp", "1_A.bmp", "2_A.bmp", "3_A.bmp"}));
    icons.SetSuspendRename(false);
    EXPECT_EQ(fLibrary.Names(QStringLiteral("Same")), (QStringList{"0_B.bmp", "2_A.bmp", "3_A.bmp", "4_A.bmp"}));
    EXPECT_EQ(colourOf("2_A.bmp"), QColor(Qt::red));
    EXPECT_EQ(colourOf("4_A.bmp"), QColor(Qt::blue));

    // A rotation cannot be done by moving into free names: it is reported, nothing lost.
    icons.SetSuspendRename(true);
    icons.Items(1)->SetFilePosition(4);
    icons.Items(2)->SetFilePosition(2);
    icons.Items(3)->SetFilePosition(3);
    const QString message = Raised([&] { icons.SetSuspendRename(false); });
    EXPECT_EQ(message.count(QStringLiteral("Cannot rename")), 3) << message.toStdString();
    EXPECT_EQ(colourOf("2_A.bmp"), QColor(Qt::red));
    EXPECT_EQ(colourOf("3_A.bmp"), QColor(Qt::green));
    EXPECT_EQ(colourOf("4_A.bmp"), QColor(Qt::blue));
    EXPECT_EQ(QFileInfo(icons.Items(1)->DiskFileName()).fileName(), QStringLiteral("2_A.bmp"));
}

TEST_F(IconGroups, ARenameRefusedIsReportedAndTheEntryKeepsItsFile)
{
    tIconList icons(&fImages);
    icons.SetRootDir(fLibrary.Path(QStringLiteral("1_Sounders")));
    tNumberedFile *bell = icons.Items(0);
    // A file of that name (not a picture, so not in the list) is in the way.
    fLibrary.AddText(QStringLiteral("1_Sounders/5_Bell.bmp"));
    const QString message = Raised([&] { bell->SetFilePosition(5); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot rename \""))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("5_Bell.bmp"))) << message.toStdString();
    EXPECT_EQ(bell->FilePosition(), 5);
    EXPECT_EQ(QFileInfo(bell->DiskFileName()).fileName(), QStringLiteral("0_Bell.bmp"));
    QImage kept(fLibrary.Path(QStringLiteral("1_Sounders/0_Bell.bmp")));
    EXPECT_EQ(kept.pixelColor(1, 1), QColor(Qt::black));

    // Once the way is clear, ending a suspension renames it.
    ASSERT_TRUE(QFile::remove(fLibrary.Path(QStringLiteral("1_Sounders/5_Bell.bmp"))));
    bell->SetSuspendRename(true);
    bell->SetSuspendRename(false);
    EXPECT_EQ(QFileInfo(bell->DiskFileName()).fileName(), QStringLiteral("5_Bell.bmp"));
    EXPECT_TRUE(QFile::exists(fLibrary.Path(QStringLiteral("1_Sounders/5_Bell.bmp"))));
}

TEST_F(IconGroups, ARenumberedGroupTakesItsIconsAlong)
{
    tTabObjectList groups(&fImages);
    groups.SetRootDir(fLibrary.Root());
    tTabObject *sounders = groups.GetGroup(1);
    sounders->SetFilePosition(7);
    EXPECT_EQ(fLibrary.Names(), (QStringList{"0_Detectors", "7_Sounders", "Loose", "readme.txt"}));
    EXPECT_EQ(sounders->GetIconObject(0)->DiskFileName(), fLibrary.Path(QStringLiteral("7_Sounders/0_Bell.bmp")));
    sounders->GetIconObject(0)->SetFilePosition(2);
    EXPECT_EQ(fLibrary.Names(QStringLiteral("7_Sounders")), (QStringList{"1_Broken.bmp", "2_Bell.bmp"}));
}

} // namespace
