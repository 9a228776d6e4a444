// The pulse pattern sheet of the Network View: each interval row shows its step's picture,
// and only a click on the picture changes the pattern.
#include "Causes/PulsePatterns.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovImage.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/RangeList.h"
#include "Lib/Property/UndoRedo.h"
#include "MainWindowFixture.h"
#include "common/WindowUser.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace WindowUser;

class PulsePatternSheet : public MainWindow, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        Start(site);
        window->resize(GetParam());
        window->activateWindow();
        Settle();
        ClickTab(window->PageControlMain(), QStringLiteral("Network View"));
        ClickTab(window->PageControlNetworkView(), QStringLiteral("Pulse Patterns"));
        frame = window->ListEditorFrame(sm_PulsePatterns);
        ASSERT_TRUE(OnScreen(frame));
    }

    // The step rows' pictures in the property list, in order from the top.
    QList<TKovImage *> StepPictures() const
    {
        QList<TKovImage *> pictures;
        for (TKovImage *picture : frame->KovVariableEditorListProperties()->findChildren<TKovImage *>())
            if (!picture->isHidden())
                pictures.append(picture);
        std::sort(pictures.begin(), pictures.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
        return pictures;
    }
    // What the picture shows, as an image to compare.
    static QImage Shown(const TKovImage *pPicture) { return pPicture->pixmap().toImage(); }
    QImage StepImage(tPulsePattern::tStepImage pImage) const
    {
        return frame->ImageListPulseSteps()->Image(pImage).toImage();
    }
    // A click at pAt in the picture's control, scrolled into view first as a person would.
    void ClickAt(TKovImage *pPicture, QPoint pAt)
    {
        frame->KovVariableEditorListProperties()->ensureWidgetVisible(pPicture);
        Settle();
        QTest::mouseClick(pPicture, Qt::LeftButton, {}, pAt);
        Settle();
    }

    // The picture each step shows, as the pattern's step image it matches (-1 for none).
    QList<int> ShownSteps() const
    {
        QList<int> shown;
        for (const TKovImage *picture : StepPictures()) {
            int image = -1;
            for (const auto candidate : {tPulsePattern::si_Off, tPulsePattern::si_On, tPulsePattern::si_NotPlayed,
                                         tPulsePattern::si_Repeat})
                if (Shown(picture) == StepImage(candidate))
                    image = candidate;
            shown.append(image);
        }
        return shown;
    }
    // The pictures the steps of pPattern must show: with c its cycle index (9 below 1), a step
    // before c on or off, c the repeat point, the steps after it not played.
    static QList<int> StepsOf(const tPulsePattern *pPattern)
    {
        const int cycle = pPattern->CycleIndexValue() < 1 ? tPulsePattern::cSteps + 1 : pPattern->CycleIndexValue();
        const tRVXList on = tRVXList::FromText(pPattern->Pattern()->Value());
        QList<int> steps;
        for (int s = 1; s <= tPulsePattern::cSteps; ++s)
            steps.append(s < cycle     ? (on.Contains(s) ? tPulsePattern::si_On : tPulsePattern::si_Off)
                         : s == cycle ? tPulsePattern::si_Repeat
                                      : tPulsePattern::si_NotPlayed);
        return steps;
    }
    // The pattern's row clicked on its name cell; the pattern it makes active.
    tPulsePattern *ChoosePattern(int pRow)
    {
        ClickCell(frame->KovGeneralGridGlobal(), 1, pRow);
        return Site()->PulsePatterns()->ActivePattern();
    }

    TFrameGlobalObjectEditor *frame = nullptr;
};

TEST_P(PulsePatternSheet, EachIntervalShowsItsStepAndOnlyAClickOnThePictureChangesIt)
{
    tPulsePatternList *patterns = Site()->PulsePatterns();
    ClickCell(frame->KovGeneralGridGlobal(), 1, 1);
    tPulsePattern *pattern = patterns->ActivePattern();
    ASSERT_NE(pattern, nullptr);
    ASSERT_EQ(pattern->Name(), QStringLiteral("Default"));
    window->UndoRedo()->Clear();

    const QList<TKovImage *> pictures = StepPictures();
    ASSERT_EQ(pictures.size(), tPulsePattern::cSteps);
    for (int s = 1; s <= tPulsePattern::cSteps; ++s) {
        SCOPED_TRACE(s);
        TKovImage *picture = pictures[s - 1];
        ASSERT_FALSE(picture->pixmap().isNull()) << "the row shows no picture";
        EXPECT_EQ(Shown(picture), StepImage(pattern->StepImage(s)));
        EXPECT_GE(picture->PictureRect().width(), frame->ImageListPulseSteps()->Width());
    }

    // The blank space right of the first step's picture: nothing changes.
    TKovImage *first = pictures[0];
    const QRect drawn = first->PictureRect();
    ASSERT_GT(first->width(), drawn.right() + 4) << "the row has blank space beside its picture";
    ClickAt(first, QPoint(first->width() - 2, drawn.center().y()));
    EXPECT_FALSE(window->ActionUndo()->isEnabled());
    EXPECT_EQ(pattern->Pattern()->Value(), QString());

    // The picture itself: the step turns on and shows it, as one undo step.
    ClickAt(first, drawn.center());
    EXPECT_EQ(pattern->Pattern()->Value(), QStringLiteral("1"));
    EXPECT_EQ(Shown(first), StepImage(tPulsePattern::si_On));
    window->ActionUndo()->trigger();
    EXPECT_EQ(pattern->Pattern()->Value(), QString());
    EXPECT_EQ(Shown(first), StepImage(tPulsePattern::si_Off));
    EXPECT_FALSE(window->ActionUndo()->isEnabled());
}

// Step 1 turned on and made the repeat point, then each step undone and redone: the pictures
// show the pattern and cycle index the site holds after each, and a click on a step does what
// its picture shows.
TEST_P(PulsePatternSheet, ThePicturesFollowEveryUndoAndRedo)
{
    tPulsePattern *pattern = ChoosePattern(1);
    ASSERT_NE(pattern, nullptr);
    ASSERT_EQ(StepPictures().size(), tPulsePattern::cSteps);
    TKovImage *first = StepPictures()[0];
    ClickAt(first, first->PictureRect().center());
    ClickAt(first, first->PictureRect().center());
    ASSERT_EQ(pattern->CycleIndexValue(), 1);
    EXPECT_EQ(ShownSteps(), StepsOf(pattern));

    ClickTool(window.get(), window->ActionUndo());
    ASSERT_EQ(pattern->Pattern()->Value(), QStringLiteral("1"));
    ASSERT_EQ(pattern->CycleIndexValue(), 0);
    EXPECT_EQ(ShownSteps(), StepsOf(pattern)) << "one Undo";
    ClickTool(window.get(), window->ActionUndo());
    EXPECT_EQ(ShownSteps(), StepsOf(pattern)) << "two Undos";
    ClickTool(window.get(), window->ActionRedo());
    ClickTool(window.get(), window->ActionRedo());
    ASSERT_EQ(pattern->CycleIndexValue(), 1);
    EXPECT_EQ(ShownSteps(), StepsOf(pattern)) << "two Redos";

    // Step 2 is not played: a click on it changes nothing.
    TKovImage *second = StepPictures()[1];
    ClickAt(second, second->PictureRect().center());
    EXPECT_EQ(pattern->Pattern()->Value(), QStringLiteral("1"));
    EXPECT_EQ(ShownSteps(), StepsOf(pattern));
}

// The site opened from the File menu, or a new site saved and opened again: its one pattern,
// chosen, shows the eight steps.
TEST_P(PulsePatternSheet, TheStepsOfAnOpenedSitesPatternShow)
{
    for (const bool fresh : {false, true}) {
        SCOPED_TRACE(fresh ? "a new site saved and opened" : "the fixture opened");
        QString opened = site;
        if (fresh) {
            ClickTool(window.get(), window->ActionNew());
            opened = folder.filePath(QStringLiteral("New.brelm"));
            answers.files = {opened};
            ClickTool(window.get(), window->ActionSaveAs());
            ASSERT_EQ(Site()->FileName(), opened);
        }
        answers.files = {opened};
        ClickTool(window.get(), window->ActionOpen());
        ASSERT_EQ(Site()->FileName(), opened);
        ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Network View")));
        ASSERT_TRUE(ClickTab(window->PageControlNetworkView(), QStringLiteral("Pulse Patterns")));
        tPulsePattern *pattern = ChoosePattern(1);
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(pattern->Name(), QStringLiteral("Default"));
        ASSERT_EQ(StepPictures().size(), tPulsePattern::cSteps);
        EXPECT_EQ(ShownSteps(), StepsOf(pattern));
    }
}

// The chosen pattern deleted: the pattern that takes its row is the one chosen, and the
// pictures show its steps, which a click changes.
TEST_P(PulsePatternSheet, ThePatternAfterADeletedOneShowsItsSteps)
{
    tPulsePattern *slow = ChoosePattern(2);
    ASSERT_NE(slow, nullptr);
    ASSERT_EQ(slow->Name(), QStringLiteral("Slow pulse"));
    ASSERT_TRUE(Click(frame->BitBtnDeleteSelected()));
    tPulsePattern *pattern = Site()->PulsePatterns()->ActivePattern();
    ASSERT_NE(pattern, nullptr);
    ASSERT_EQ(pattern->Name(), QStringLiteral("Short beat"));
    ASSERT_EQ(StepPictures().size(), tPulsePattern::cSteps);
    EXPECT_EQ(ShownSteps(), StepsOf(pattern));

    TKovImage *second = StepPictures()[1];
    ClickAt(second, second->PictureRect().center());
    EXPECT_EQ(pattern->Pattern()->Value(), QStringLiteral("1-3"));
    EXPECT_EQ(slow->Pattern()->Value(), QStringLiteral("1-2"));
    EXPECT_EQ(ShownSteps(), StepsOf(pattern));
}

INSTANTIATE_TEST_SUITE_P(Screens, PulsePatternSheet, ::testing::Values(QSize(1366, 768), QSize(1920, 1080)),
                         [](const auto &pInfo) {
                             return QStringLiteral("%1x%2")
                                 .arg(pInfo.param.width())
                                 .arg(pInfo.param.height())
                                 .toStdString();
                         });

} // namespace
