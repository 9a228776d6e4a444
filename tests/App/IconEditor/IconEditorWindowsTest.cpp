// The icon editor frame on a temporary library, with the group-name dialog answered through
// the modal hook and the picture chosen through a scripted chooser; and the short name
// dialog around it.
#include "App/IconEditor/FrameIconEditor.h"
#include "App/IconEditor/IconLibrary.h"
#include "App/IconEditor/NewIconGroupName.h"
#include "App/IconEditor/NumberedFiles.h"
#include "App/IconEditor/ShortNameAndIconEditor.h"
#include "Lib/Controls/FileDialog.h"
#include "Lib/Controls/KovNETStringGrid.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ImageList.h"
#include "Platform/ModalExec.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Answers the picture dialog with one file, once.
class tPictureChooser : public TKovDialogChooser {
public:
    // The path the dialog returns as picked; left empty, it stands for a cancelled dialog.
    QString fAnswer;
    tFileChoice fAsked;

    bool ChooseFile(tFileChoice &pChoice) override
    {
        // Copied before the answer is written in, so fAsked keeps the request as the dialog made
        // it, such as its InitialDir.
        fAsked = pChoice;
        pChoice.FileName = fAnswer;
        return !fAnswer.isEmpty();
    }
    tNotSavedAnswer AskNotSaved(TFormFileNotSaved &) override { return nsa_Cancel; }
};

QStringList TabTexts(const QTabBar &pTabs)
{
    QStringList texts;
    for (int i = 0; i < pTabs.count(); ++i)
        texts << pTabs.tabText(i);
    return texts;
}

class IconEditorFrame : public ::testing::Test {
protected:
    IconEditorFrame()
    {
        // The library, and beside it the pictures to be added.
        fLibrary.AddFolder(QStringLiteral("Library/1_Sounders"));
        // Made after 1_Sounders on purpose or not, it must still come first: the tabs follow the
        // number in the folder name, and Loose, having none, goes last.
        fLibrary.AddFolder(QStringLiteral("Library/0_Detectors"));
        fLibrary.AddFolder(QStringLiteral("Library/Loose"));
        fLibrary.AddBitmap(QStringLiteral("Library/0_Detectors/0_Smoke.bmp"), Qt::red);
        fLibrary.AddBitmap(QStringLiteral("Library/0_Detectors/1_Heat.bmp"), Qt::green);
        fLibrary.AddBitmap(QStringLiteral("Library/1_Sounders/0_Bell.bmp"), Qt::blue);
        fLibrary.AddFolder(QStringLiteral("Pictures"));
        fLibrary.AddBitmap(QStringLiteral("Pictures/Siren.bmp"), Qt::magenta);
        // Has the same file name as the library's blue bell but another colour, so an overwritten
        // file would show by its pixels.
        fLibrary.AddBitmap(QStringLiteral("Pictures/0_Bell.bmp"), Qt::yellow);
        // The sink holds this fixture's address and outlasts a single call, so the destructor has
        // to take it away again.
        ExceptionBoundary::SetMessageSink([this](const QString &pMessage) { fMessages << pMessage; });

        fFrame.resize(6 * 33 + 40, 300);
        fFrame.OpenPictureDialog()->SetChooser(&fChooser);
        // Comes last because the folders and pictures must already be on disk when the frame lists
        // them.
        fFrame.SetRootDir(Library());
    }
    ~IconEditorFrame() override { ExceptionBoundary::SetMessageSink({}); }

    // With no argument this is the library folder itself, the form in which the tests compare it
    // with InitialDir and RootDir.
    QString Library(const char *pRelative = "") const
    {
        return QDir(fLibrary.Path(QStringLiteral("Library"))).filePath(QString::fromLatin1(pRelative));
    }
    void SelectTab(const QString &pText)
    {
        QTabBar *tabs = fFrame.TabControlClasses();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == pText)
                tabs->setCurrentIndex(i); // as the user: the change handler runs
        // Catches a text that no tab has, since the loop then changes nothing. A failed ASSERT
        // leaves only this helper; the calling test goes on.
        ASSERT_EQ(tabs->tabText(tabs->currentIndex()), pText);
    }

    // Members are destroyed in reverse order, so the frame goes first, while the chooser it points
    // to and the folder it lists still exist. Keep fFrame last.
    tIconLibrary fLibrary;
    tPictureChooser fChooser;
    QStringList fMessages;
    TFrameIconEditor fFrame;
};

TEST_F(IconEditorFrame, ShowsTheGroupsAndTheirIcons)
{
    fFrame.show();
    // The column count and the grabbed picture below depend on the real size of the viewport, so
    // the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fFrame));
    QTabBar *tabs = fFrame.TabControlClasses();
    TKovNETStringGrid *grid = fFrame.KovNETStringGridMain();

    EXPECT_EQ(TabTexts(*tabs), (QStringList{"<All>", "Detectors", "Sounders", "Loose"}));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_FALSE(fFrame.BitBtnLoadNew()->isEnabled()) << "no new icon on the all-groups tab";
    EXPECT_TRUE(fFrame.AllowEdit());
    EXPECT_EQ(fFrame.IconWidth(), 32);
    EXPECT_EQ(fFrame.IconHeight(), 32);

    // Whole cells across; the all-groups tab counts through the groups in order.
    const int columns = grid->ColCount();
    // Integer division drops a cell that would fit only in part.
    EXPECT_EQ(columns, grid->viewport()->width() / (32 + grid->GridLineWidth()));
    // The checks below read columns 0 to 2 of the first row, so fewer columns would make them
    // meaningless.
    ASSERT_GE(columns, 3);
    // The rows fill the height of the viewport even though three icons need far fewer.
    EXPECT_GE(grid->RowCount() * (32 + grid->GridLineWidth()), grid->viewport()->height());
    const tTabObjectList *groups = fFrame.Groups();
    EXPECT_EQ(fFrame.CellIcon(0, 0), groups->GetGroup(0)->GetIconObject(0));
    EXPECT_EQ(fFrame.CellIcon(1, 0), groups->GetGroup(0)->GetIconObject(1));
    EXPECT_EQ(fFrame.CellIcon(2, 0), groups->GetGroup(1)->GetIconObject(0));
    // Two detectors and one sounder take indexes 0 to 2, so index 3 is the first free one: cell
    // (3, 0) with six columns, cell (0, 1) with three.
    EXPECT_EQ(fFrame.CellIcon(3 % columns, 3 / columns), nullptr);

    // What is painted: the icons, white where there is none.
    const QImage painted = grid->viewport()->grab().toImage();
    const QRect first = grid->CellRect(0, 0);
    const QRect third = grid->CellRect(2, 0);
    // The second row starts at an index equal to the column count, which is at least 3 and so past
    // the last icon.
    const QRect empty = grid->CellRect(0, 1);
    EXPECT_EQ(painted.pixelColor(first.center()), QColor(Qt::red));
    EXPECT_EQ(painted.pixelColor(third.center()), QColor(Qt::blue));
    EXPECT_EQ(painted.pixelColor(empty.center()), QColor(Qt::white));

    SelectTab(QStringLiteral("Sounders"));
    EXPECT_TRUE(fFrame.BitBtnLoadNew()->isEnabled());
    // The third tab is group 1, because the first tab stands for all groups and shifts the others
    // by one.
    EXPECT_EQ(fFrame.SelectedGroup(), groups->GetGroup(1));
    EXPECT_EQ(fFrame.CellIcon(0, 0), groups->GetGroup(1)->GetIconObject(0));
    EXPECT_EQ(fFrame.CellIcon(1, 0), nullptr);

    fFrame.SetAllText(QStringLiteral("Everything"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Everything"));
    fFrame.SetShowAll(false);
    EXPECT_EQ(TabTexts(*tabs), (QStringList{"Detectors", "Sounders", "Loose"}));
    EXPECT_TRUE(fFrame.BitBtnLoadNew()->isEnabled());
    // Sounders has a single icon, so an icon in the second cell shows that Detectors is now the
    // group on display.
    EXPECT_EQ(fFrame.CellIcon(1, 0), groups->GetGroup(0)->GetIconObject(1));

    fFrame.SetIconHeight(16);
    EXPECT_EQ(fFrame.IconHeight(), 16);
    // Three and not six: the old pictures are dropped before the new ones are read.
    EXPECT_EQ(fFrame.ImageListMain()->Count(), 3) << "the pictures are read again";
    EXPECT_EQ(fFrame.ImageListMain()->Image(0).height(), 16);
    EXPECT_TRUE(fMessages.isEmpty()) << TestSupport::Joined(fMessages).toStdString();
}

TEST_F(IconEditorFrame, AddsANewGroupAsANumberedFolder)
{
    TFormNewIconGroupName form;
    fFrame.SetFormNewIconGroupName(&form);
    QStringList refused;
    QString answer = QStringLiteral("Panels (new)");
    // The hook stands in for the modal loop, and its return value is the dialog's result. It runs
    // for both clicks on the same form, so the checks at its start also prove that the text of the
    // first run is gone. It captures answer by reference, which lets the test turn the second run
    // into a cancel.
    ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        EXPECT_EQ(pDialog, &form);
        EXPECT_TRUE(form.EditGroupName()->text().isEmpty());
        EXPECT_FALSE(form.OKButton()->isEnabled());
        // Typing enables OK only for a legal name that is not in the library folder yet.
        for (const char *name : {"Loose", "Bad-name", "a.b", "1_Sounders"}) {
            // Loose and 1_Sounders are refused as existing folders, the other two for the dash and
            // the dot; digits and underscores are legal in themselves.
            QTest::keyClicks(form.EditGroupName(), QString::fromLatin1(name));
            if (!form.OKButton()->isEnabled())
                refused << QString::fromLatin1(name);
            form.EditGroupName()->clear();
        }
        form.EditGroupName()->setText(answer);
        return answer.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted);
    });

    fFrame.BitBtn1()->click();
    // Checked before the second click, because each run of the hook appends to the list.
    EXPECT_EQ(refused, (QStringList{"Loose", "Bad-name", "a.b", "1_Sounders"}));
    EXPECT_EQ(form.RootDir(), Library());
    // Numbered after the last numbered group; its tab is selected.
    EXPECT_EQ(fLibrary.Names(QStringLiteral("Library")),
              (QStringList{"0_Detectors", "1_Sounders", "2_Panels (new)", "Loose"}));
    QTabBar *tabs = fFrame.TabControlClasses();
    EXPECT_EQ(TabTexts(*tabs), (QStringList{"<All>", "Detectors", "Sounders", "Panels (new)", "Loose"}));
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("Panels (new)"));
    EXPECT_TRUE(fFrame.BitBtnLoadNew()->isEnabled());

    answer.clear(); // cancelled: nothing changes
    fFrame.BitBtn1()->click();
    EXPECT_EQ(fLibrary.Names(QStringLiteral("Library")).size(), 4);
    EXPECT_TRUE(fMessages.isEmpty()) << TestSupport::Joined(fMessages).toStdString();
}

TEST_F(IconEditorFrame, AddsAPictureToTheSelectedGroup)
{
    // The button is disabled on the all-groups tab, so a group must be chosen before the click.
    SelectTab(QStringLiteral("Sounders"));
    fChooser.fAnswer = fLibrary.Path(QStringLiteral("Pictures/Siren.bmp"));
    fFrame.BitBtnLoadNew()->click();
    // The dialog starts in the library folder, not in that of the selected group.
    EXPECT_EQ(fChooser.fAsked.InitialDir, Library());
    EXPECT_EQ(fLibrary.Names(QStringLiteral("Library/1_Sounders")), (QStringList{"0_Bell.bmp", "1_Siren.bmp"}));
    EXPECT_TRUE(QFile::exists(fLibrary.Path(QStringLiteral("Pictures/Siren.bmp")))) << "copied, not moved";
    const tIconObject *siren = fFrame.CellIcon(1, 0);
    ASSERT_NE(siren, nullptr);
    // FileName leaves out the position, although the file on disk is 1_Siren.bmp.
    EXPECT_EQ(siren->FileName(), QStringLiteral("Siren.bmp"));
    // IconIndex counts in the image list shared by all groups, not within the group.
    EXPECT_EQ(fFrame.ImageListMain()->Image(siren->IconIndex()).toImage().pixelColor(4, 4), QColor(Qt::magenta));
    EXPECT_EQ(fFrame.Groups()->IconCount(), 4);

    // A picture whose name is in the group already is refused and copies nothing.
    fChooser.fAnswer = fLibrary.Path(QStringLiteral("Pictures/0_Bell.bmp"));
    fFrame.BitBtnLoadNew()->click();
    // Comparing the whole list also proves that adding the siren reported nothing.
    EXPECT_EQ(fMessages, QStringList{QStringLiteral("Duplicate File")});
    EXPECT_EQ(QImage(Library("1_Sounders/0_Bell.bmp")).pixelColor(4, 4), QColor(Qt::blue));
    EXPECT_EQ(fFrame.Groups()->GetGroup(1)->Count(), 2);

    // No choice, no change.
    fChooser.fAnswer.clear();
    fFrame.BitBtnLoadNew()->click();
    EXPECT_EQ(fLibrary.Names(QStringLiteral("Library/1_Sounders")).size(), 2);
}

TEST(NewIconGroupName, LegalNames)
{
    // Letters, digits, spaces, commas, underscores and parentheses pass; an empty name, a dash, a
    // dot, a slash and an accented letter do not. The last case is written as UTF-8 bytes, hence
    // fromUtf8 below.
    const struct {
        const char *fName;
        bool fLegal;
    } cases[] = {
        {"Detectors (new)", true}, {"Zone_1, Zone_2", true}, {"a", true},     {"", false},
        {"Bad-name", false},       {"a.b", false},           {"a/b", false}, {"Caf\xc3\xa9", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFormNewIconGroupName::LegalName(QString::fromUtf8(c.fName)), c.fLegal) << c.fName;
}

TEST(ShortNameAndIconEditor, EditsTheBriefTextWithItsSample)
{
    TFormShortNameAndIconEditor form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Short Name And Icon Editor"));
    EXPECT_TRUE(form.EditSubunitBriefText()->text().isEmpty());
    EXPECT_TRUE(form.EditSubDeviceType()->isReadOnly());

    form.SetDeviceType(QStringLiteral("Smoke Detector"));
    EXPECT_EQ(form.EditSubDeviceType()->text(), QStringLiteral("Smoke Detector"));
    // No expanding function is set yet, so the sample repeats the text unchanged.
    form.SetBriefText(QStringLiteral("<n>:<l>"));
    EXPECT_EQ(form.EditFullBriefText()->text(), QStringLiteral("<n>:<l>"));
    EXPECT_EQ(form.EditSubunitBriefText()->text(), QStringLiteral("<n>:<l>"));

    form.SetOnGetExpandedShortText([](const QString &pText) {
        QString expanded = pText;
        return expanded.replace(QStringLiteral("<n>"), QStringLiteral("1")).replace(QStringLiteral("<l>"), QStringLiteral("2"));
    });
    // With everything selected, the first key typed replaces the old text instead of adding to it.
    form.EditFullBriefText()->selectAll();
    QTest::keyClicks(form.EditFullBriefText(), QStringLiteral("<n>/<l>.3"));
    EXPECT_EQ(form.BriefText(), QStringLiteral("<n>/<l>.3"));
    // The sample follows the typing: "<n>/<l>.3" becomes "1/<l>.3" and then "1/2.3", while
    // BriefText keeps the placeholders.
    EXPECT_EQ(form.EditSubunitBriefText()->text(), QStringLiteral("1/2.3"));

    // A text other than the default, so that finding "<All>" afterwards proves that showing the
    // form sets it.
    form.FrameIconEditor()->SetAllText(QStringLiteral("x"));
    int shown = 0;
    ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        // The hook replaces the modal loop, so it must show the form itself for the work done on
        // showing to run.
        pDialog->show();
        ++shown;
        return shown == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    EXPECT_TRUE(form.Execute());
    EXPECT_EQ(form.FrameIconEditor()->AllText(), QStringLiteral("<All>")) << "set on showing";
    // The hook leaves the form visible; hiding it makes the second Execute start from a hidden
    // form, this time answered with Rejected.
    form.hide();
    EXPECT_FALSE(form.Execute());
}

} // namespace
