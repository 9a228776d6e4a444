// The pulse pattern sheet of the Network View: each interval row shows its step's picture,
// and only a click on the picture changes the pattern.
#include "Causes/PulsePatterns.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovImage.h"
#include "Lib/Controls/KovVariableEditor.h"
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

INSTANTIATE_TEST_SUITE_P(Screens, PulsePatternSheet, ::testing::Values(QSize(1366, 768), QSize(1920, 1080)),
                         [](const auto &pInfo) {
                             return QStringLiteral("%1x%2")
                                 .arg(pInfo.param.width())
                                 .arg(pInfo.param.height())
                                 .toStdString();
                         });

} // namespace
