// The Site Details page: the site's details edited through its controls, and the logo
// picked by a click, kept and shown also when a panel would not take it.
#include "common/GifFiles.h"
#include "MainWindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Opens the fixture site with the details page in front and lets the shared answers object choose
// the logo file, so a test fills answers.files before it clicks the logo.
class SiteDetails : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        Start(site);
        window->PageControlMain()->setCurrentIndex(TFormMain::mpSiteDetails);
        window->OpenPictureDialogLogo().SetChooser(&answers);
    }
};

TEST_F(SiteDetails, TheClientsNameIsEditedThroughItsControl)
{
    auto *name = window->findChild<QLineEdit *>(QStringLiteral("EditClientName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), Site()->Client()->Name()->Value());
    // With the whole name selected, the first key typed replaces it; otherwise the new text would
    // join the old.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Seaview Hotel"));
    EXPECT_EQ(Site()->Client()->Name()->Value(), QStringLiteral("Seaview Hotel"));
    EXPECT_TRUE(Site()->IsDirty());
}

TEST_F(SiteDetails, ALogoClickedInIsShownAndAnOversizedOneIsMarkedAndReported)
{
    struct Case {
        const char *name;
        int width, height;
        bool oversized;
    };
    // One side over the limit is enough: 200 is past the 150 pixels allowed, while the height of
    // 100 is within them.
    const Case cases[] = {{"fits", 120, 80, false}, {"200 x 100", 200, 100, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, because the count expected below, 0 or 1, is for this click
        // alone.
        messages.clear();
        const QString file = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".gif"));
        ASSERT_TRUE(GifFiles::Write(file, GifFiles::Gif(c.width, c.height)));
        answers.files = {file};
        QTest::mouseClick(window->ImageLogo(), Qt::LeftButton);
        EXPECT_EQ(Site()->LogoOversized()->ValueAsBool(), c.oversized);
        EXPECT_EQ(messages.size(), c.oversized ? 1 : 0) << TestSupport::Joined(messages).toStdString();
        // Both cases show the file's full size, so an oversized logo is neither refused nor scaled
        // down here.
        EXPECT_EQ(window->ImageLogo()->pixmap().size(), QSize(c.width, c.height));
    }
}

} // namespace
