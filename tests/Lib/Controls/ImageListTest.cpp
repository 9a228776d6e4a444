// Image files tied to image lists, and the image selector window.
#include "Lib/Controls/FileDialog.h"
#include "Lib/Controls/ImageSelector.h"
#include "Lib/Controls/KovImageList.h"
#include "Lib/Property/FileProperty.h"
#include "Platform/DrawGrid.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ImageList.h"
#include "Platform/KovError.h"
#include "Platform/ModalExec.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A folder with "Images/Red.bmp" and "Images/Blue.BMP".
class tImageFolder {
public:
    // The folder must exist before the two writes, because QImage::save does not create missing
    // directories. The mixed case of the suffixes, .bmp and .BMP, lets the tests ask for a file
    // under a spelling that differs from the one on disk.
    tImageFolder()
    {
        QDir(Path()).mkpath(QStringLiteral("Images"));
        Write(QStringLiteral("Images/Red.bmp"), Qt::red);
        Write(QStringLiteral("Images/Blue.BMP"), Qt::blue);
    }
    QString Path() const { return fDir.path(); }
    QString File(const QString &pRelative) const { return fDir.path() + QLatin1Char('/') + pRelative; }

private:
    // ASSERT_TRUE returns from the enclosing function, so it needs a void function and cannot
    // stand in the constructor itself. A failed save is recorded as a failure, but the constructor
    // carries on.
    void Write(const QString &pRelative, Qt::GlobalColor pColour)
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(pColour);
        ASSERT_TRUE(image.save(File(pRelative), "BMP"));
    }
    QTemporaryDir fDir;
};

// Two indices are in play: the position of an entry in the list, which Add, Insert and IndexOf
// return, and its ImageIndex, the position of its picture in the bound TImageList, or -1 when no
// picture was loaded.
TEST(KovImageList, EntriesAreUniqueByFileIgnoringCaseAndSeparators)
{
    tImageFolder folder;
    TImageList images(32, 32);
    tKovImageList list;
    list.SetBaseFolder(folder.Path());
    list.SetImageList(&images);

    EXPECT_EQ(list.Add(QStringLiteral("Images\\Red.bmp")), 0);
    EXPECT_EQ(list.Image(0)->ImageIndex, 0);
    EXPECT_EQ(list.Add(QStringLiteral("IMAGES/RED.BMP")), 0); // the same entry, loaded once
    EXPECT_EQ(images.Count(), 1);
    // The files are 16 by 16 pixels, so loading has scaled the picture to the size of the image
    // list.
    EXPECT_EQ(images.Image(0).size(), QSize(32, 32));

    EXPECT_EQ(list.Add(QStringLiteral("images\\blue.bmp")), 1); // stored case differs on disk
    EXPECT_EQ(list.Image(1)->ImageIndex, 1);
    // A file that cannot be loaded still takes a position in the list but no place among the
    // pictures. From here on the two kinds of index can differ.
    EXPECT_EQ(list.Add(QStringLiteral("Images\\Missing.bmp")), 2);
    EXPECT_EQ(list.Image(2)->ImageIndex, -1);
    EXPECT_EQ(list.Add(QStringLiteral("Images")), 3); // a folder is no picture
    EXPECT_EQ(list.Image(3)->ImageIndex, -1);

    // For a file already listed, the result is its present position, 2, and not the requested 0.
    EXPECT_EQ(list.Insert(0, QStringLiteral("Images\\MISSING.bmp")), 2); // listed: nothing inserted
    EXPECT_EQ(list.Count(), 4);
    // A new file goes in at the requested position and moves later entries up by one, so blue goes
    // from 1 to 2. Its entry keeps the spelling it was added with, not the one on disk.
    EXPECT_EQ(list.Insert(1, QStringLiteral("Other.bmp")), 1);
    EXPECT_EQ(list.Image(2)->FileName, QStringLiteral("images\\blue.bmp"));
    // Blue moves from 2 to the front, and IndexOf then finds it although both case and separator
    // differ from the stored text.
    list.Move(2, 0);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Images/Blue.bmp")), 0);

    // Without image list nothing is loaded; binding one loads every entry again.
    tKovImageList unbound;
    unbound.SetBaseFolder(folder.Path());
    EXPECT_EQ(unbound.Add(QStringLiteral("Images\\Red.bmp")), 0);
    EXPECT_EQ(unbound.Image(0)->ImageIndex, -1);
    TImageList later(32, 32);
    unbound.SetImageList(&later);
    EXPECT_EQ(unbound.Image(0)->ImageIndex, 0);
}

class tImageDocument : public tKovFileProperty {
public:
    tImageDocument() : tKovFileProperty(QStringLiteral("Definitions"))
    {
        // ImageDocumentText writes the same name on its ObjectList and ObjectArray lines.
        Images = NewChild<tKovFileImageList>(QStringLiteral("User Images"), this);
    }
    tKovFileImageList *Images;
};

// Builds the text of a document that holds one item for each path. Max is the highest index and
// not the count: three files give "Max = 2" and the items 0 to 2.
QStringList ImageDocumentText(const QStringList &pFiles)
{
    QStringList lines{QStringLiteral("File Definitions"), QStringLiteral("  ObjectList User Images"),
                      QStringLiteral("    ObjectArray User Images"),
                      QStringLiteral("      Max = %1").arg(pFiles.size() - 1)};
    for (int i = 0; i < pFiles.size(); ++i)
        lines << QStringLiteral("      Object Item( %1 )").arg(i) << QStringLiteral("        File Name = ") + pFiles[i]
              << QStringLiteral("      End Object");
    lines << QStringLiteral("    End ObjectArray") << QStringLiteral("  End ObjectList") << QStringLiteral("End File");
    return lines;
}

// Each test starts with three entries: a missing file, then red and blue, both stored in a case
// that differs from the disk. Their icons are therefore -1, 0 and 1.
class FileImageList : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = NewRoot<tImageDocument>();
        // The stored paths are relative and the document gets the folder only through its own file
        // name, so the name has to be set before the lines are read.
        doc->SetFileName(folder.File(QStringLiteral("Definitions.txt")));
        doc->Images->SetImageList(&images);
        ASSERT_TRUE(doc->ReadLines(ImageDocumentText(
            {QStringLiteral("Images\\Gone.bmp"), QStringLiteral("images\\RED.bmp"), QStringLiteral("Images\\Blue.bmp")})));
    }
    // Members are destroyed in reverse order, so doc goes before the image list it was given and
    // before the temporary folder is removed.
    tImageFolder folder;
    TImageList images{32, 32};
    tKovPtr<tImageDocument> doc;
};

TEST_F(FileImageList, ReadingBuildsTheImageListFromStoredPaths)
{
    ASSERT_EQ(doc->Images->ItemCount(), 3);
    EXPECT_EQ(doc->Images->GetImage(0)->IconIndex(), -1);
    EXPECT_EQ(doc->Images->GetImage(1)->IconIndex(), 0);
    EXPECT_EQ(doc->Images->GetImage(2)->IconIndex(), 1);
    EXPECT_EQ(images.Count(), 2);

    // Looking up the upper-case form of the path shows that the search ignores case. Blue is entry
    // 2 but icon 1, since the missing file has no picture.
    const QString blue = doc->Images->IndexToFile(2);
    EXPECT_EQ(doc->Images->FileToIndex(blue.toUpper()), 2);
    EXPECT_EQ(doc->Images->FileToIcon(blue), 1);
    EXPECT_EQ(doc->Images->FileToIndex(QStringLiteral("none.bmp")), -1);
    EXPECT_EQ(doc->Images->FileToIcon(QStringLiteral("none.bmp")), -1);
    // Index -1, the result for an unknown file, gives an empty name.
    EXPECT_EQ(doc->Images->IndexToFile(-1), QString());

    // Rebuilt after a change: the image list is emptied first.
    doc->Images->Delete(1);
    // The entries left are the missing file and blue, so blue becomes entry 1 with icon 0. If the
    // old pictures stayed, the count would be above 1.
    doc->Images->BuildImageList();
    EXPECT_EQ(images.Count(), 1);
    EXPECT_EQ(doc->Images->GetImage(1)->IconIndex(), 0);
}

// Answers the picture dialog with a fixed file.
class tFixedChooser : public TKovDialogChooser {
public:
    explicit tFixedChooser(QString pFile) : fFile(std::move(pFile)) {}
    // An empty file name stands for a cancelled dialog: the result is then false.
    bool ChooseFile(tFileChoice &pChoice) override
    {
        pChoice.FileName = fFile;
        return !fFile.isEmpty();
    }
    tNotSavedAnswer AskNotSaved(TFormFileNotSaved &) override { return nsa_Cancel; }

private:
    QString fFile;
};

TEST_F(FileImageList, SelectorPicksAnImageByClick)
{
    TFormImageSelector selector;
    QString file = doc->Images->IndexToFile(1);
    // Without an image list the window has nothing to offer, and Execute throws before any window
    // has to be closed.
    EXPECT_THROW(selector.Execute(file), EKovError);

    selector.SetImageList(doc->Images);
    // Execute blocks until the window closes, so the clicks are queued beforehand and run inside
    // its event loop.
    QTimer::singleShot(0, &selector, [&] {
        TDrawGrid *grid = selector.Grid();
        // Cell 0 has no picture: refused, the window stays.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(0, 0).center());
        EXPECT_TRUE(selector.isVisible());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(2, 0).center());
    });
    EXPECT_TRUE(selector.Execute(file));
    // The argument goes in as the current file and comes back as the path of the clicked cell,
    // here entry 2. After Cancel it keeps its value.
    EXPECT_EQ(file, doc->Images->IndexToFile(2));
    EXPECT_EQ(selector.Button()->text(), QStringLiteral("Cancel"));

    QTimer::singleShot(0, &selector, [&] { selector.Button()->click(); });
    EXPECT_FALSE(selector.Execute(file));
    EXPECT_EQ(file, doc->Images->IndexToFile(2));
}

TEST_F(FileImageList, SelectorRunsThroughTheModalHook)
{
    TFormImageSelector selector;
    selector.SetImageList(doc->Images);
    const TestSupport::TModalCloser closer;
    QList<QDialog *> shown;
    // The hook takes the place of running the dialog and its return value is the dialog's result,
    // so no click is needed. Rejected makes Execute return false.
    ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        shown.append(pDialog);
        return int(QDialog::Rejected);
    });
    QString file = doc->Images->IndexToFile(1);
    EXPECT_FALSE(selector.Execute(file));
    selector.Edit();
    // The same window arrives twice, once from Execute and once from Edit, so both calls go
    // through the hook.
    EXPECT_EQ(shown, (QList<QDialog *>{&selector, &selector}));
}

TEST_F(FileImageList, SelectorRearrangesAndInsertsInEditMode)
{
    TFormImageSelector selector;
    selector.SetImageList(doc->Images);
    tFixedChooser chooser(folder.File(QStringLiteral("Images/Red.bmp")));
    selector.PictureDialog()->SetChooser(&chooser);
    const QString gone = doc->Images->IndexToFile(0);
    QTimer::singleShot(0, &selector, [&] {
        EXPECT_EQ(selector.Button()->text(), QStringLiteral("OK"));
        TDrawGrid *grid = selector.Grid();
        // Drag entry 0 past the last entry: it becomes the last one.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(0, 0).center());
        // Cell 5 lies beyond the three entries, and the drop is limited to the last position. The
        // order becomes red, blue, missing.
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(5, 0).center());
        EXPECT_EQ(doc->Images->IndexToFile(2), gone);
        // Insert before the pressed entry (now 2) with the chosen bitmap.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(2, 0).center());
        // The first menu action inserts at the entry pressed last, which is why the click on cell
        // 2 has to come before it.
        selector.PopupMenu()->actions().at(0)->trigger();
        selector.Button()->click();
    });
    selector.Edit();
    ASSERT_EQ(doc->Images->ItemCount(), 4);
    EXPECT_EQ(doc->Images->IndexToFile(2), folder.File(QStringLiteral("Images/Red.bmp")));
    // Red is already entry 0 with icon 0, yet the inserted copy has icon 2: unlike tKovImageList,
    // this list accepts the same file twice and loads it again.
    EXPECT_EQ(doc->Images->GetImage(2)->IconIndex(), 2);
    EXPECT_EQ(doc->Images->IndexToFile(3), gone);
}

} // namespace
