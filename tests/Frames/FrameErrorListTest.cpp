/*
 * Puts a frame with a grid over a list of entries and checks how the two stay in step. Binding the
 * list fills the grid, with a heading in row 0 and entry i in row i + 1. Stepping, going to an
 * entry and double clicking move the current row and its mark, then hand the entry to a handler if
 * one is set. Removing changes the list itself and goes on to a neighbour, or closes the frame
 * when nothing is left. The fixture records each entry handed on, so tests can tell a mere move
 * from a real hand-over.
 */
#include "Frames/FrameErrorList.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A frame on screen over a list of entries, with a handler that records what it is given.
class ErrorFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.resize(500, 300);
        frame.show();
    }
    void Fill(int pCount)
    {
        // Severities repeat after four entries: entries 0 to 3 get 0 to 3, and entry 4 gets 0
        // again.
        for (int i = 0; i < pCount; ++i)
            list.Add(tErrorSeverity(i % 4), i + 1, QStringLiteral("Problem %1").arg(i + 1));
        frame.SetErrorList(&list);
    }
    void Listen()
    {
        frame.SetOnErrorDblClick([this](TFrameErrorList *pSender, tError *pError) {
            EXPECT_EQ(pSender, &frame);
            handed.push_back(pError);
        });
    }
    tError *Entry(int i) const { return list.GetError(i); }
    // Gives a point in the text column, in the viewport coordinates that the simulated mouse
    // events use.
    QPoint CellCentre(int pRow) const { return Grid()->CellRect(1, pRow).center(); }
    TKovGeneralGrid *Grid() const { return frame.KovGeneralGridErrors(); }

    // The list is declared before the frame, so the frame is destroyed first and never outlives
    // the list it is bound to.
    tErrorList list;
    TFrameErrorList frame;
    std::vector<tError *> handed;
};

TEST_F(ErrorFrame, BindingFillsOneRowPerEntryOrHidesTheFrame)
{
    frame.SetErrorList(&list);
    EXPECT_TRUE(frame.isHidden()) << "an empty list hides the frame";
    Fill(3);
    EXPECT_FALSE(frame.isHidden());
    // Three entries and the heading row.
    ASSERT_EQ(Grid()->RowCount(), 4);
    EXPECT_EQ(Grid()->ColumnEditStyle(0), esImageList);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Grid()->Cell(0, i + 1), QString::number(int(Entry(i)->Severity())));
        EXPECT_EQ(Grid()->Cell(1, i + 1), Entry(i)->DetailedErrorText());
        EXPECT_EQ(frame.EntryOfRow(i + 1), Entry(i));
    }
    EXPECT_EQ(frame.KovGridEditorErrorText()->Titles(), QStringList{QStringLiteral("Error/Warning Description")});
    frame.SetErrorList(nullptr);
    EXPECT_TRUE(frame.isHidden());
}

TEST_F(ErrorFrame, TheTextColumnFitsTheWidestTextInBoldButNeverBelowSixtyPixels)
{
    list.Add(0, QStringLiteral("x"));
    frame.SetErrorList(&list);
    // The single letter is narrower than the minimum, so the lower bound decides.
    EXPECT_EQ(Grid()->ColWidths(1), 60);
    const QString longText = QStringLiteral("A problem described at some length, so that it is wide");
    list.Add(0, longText);
    // Binding the same list again measures it afresh, now with the long text in it.
    frame.SetErrorList(&list);
    // The letter W is added to the text as a margin, and the measure uses the font of marked rows.
    // A narrower font would let a text be cut off once its row is marked.
    const int wanted = QFontMetrics(Grid()->ErrorFont()).horizontalAdvance(longText + QLatin1Char('W'));
    EXPECT_EQ(Grid()->ColWidths(1), std::max(60, wanted));
    EXPECT_EQ(frame.KovGridEditorErrorText()->ColWidth(), Grid()->ColWidths(1));
}

TEST_F(ErrorFrame, StepsThroughTheEntriesAndHandsEachToTheHandler)
{
    Fill(3);
    Listen();
    // The steps run on one frame, so each starts where the last one ended and their order matters.
    // The row goes from none to 1, 1, 2, 3, 3, 2 and 2.
    struct {
        const char *step;
        void (TFrameErrorList::*command)();
        int row;
    } const steps[] = {
        {"Next from no row goes to the first", &TFrameErrorList::Next, 1},
        {"Prev at the start stays on the first", &TFrameErrorList::Prev, 1},
        {"Next", &TFrameErrorList::Next, 2},
        {"Next", &TFrameErrorList::Next, 3},
        {"Next at the end stays on the last", &TFrameErrorList::Next, 3},
        {"Prev", &TFrameErrorList::Prev, 2},
        {"Go to", &TFrameErrorList::GoTo, 2},
    };
    for (const auto &s : steps) {
        // Cleared before each step, so the comparison below shows that exactly one entry is handed
        // on, even when a step at either end leaves the row as it is.
        handed.clear();
        (frame.*s.command)();
        EXPECT_EQ(frame.CurrentRow(), s.row) << s.step;
        EXPECT_EQ(frame.Highlighted(), s.row) << s.step;
        EXPECT_TRUE(Grid()->Error(1, s.row)) << s.step;
        EXPECT_EQ(handed, std::vector<tError *>{Entry(s.row - 1)}) << s.step;
    }
}

TEST_F(ErrorFrame, AnEmptyListOrNoHandlerHandsNothingOn)
{
    // The handler is set first, so that silence on an empty list is not merely due to having
    // nobody to tell.
    Listen();
    frame.SetErrorList(&list);
    frame.Next();
    frame.Prev();
    frame.GoTo();
    frame.Remove();
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(frame.Highlighted(), 0);

    Fill(2);
    frame.SetOnErrorDblClick(nullptr);
    frame.Next();
    EXPECT_EQ(frame.CurrentRow(), 1) << "stepping still moves";
    // Row 2 is clicked while row 1 is current, so a click that got through would show as a move.
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(2));
    EXPECT_EQ(frame.CurrentRow(), 1) << "the mouse is ignored without a handler";
}

TEST_F(ErrorFrame, ADoubleClickHandsOnTheEntryUnderTheMouseAndAClickOnlyMarksIt)
{
    Fill(3);
    Listen();
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(3));
    EXPECT_EQ(frame.CurrentRow(), 3);
    EXPECT_EQ(frame.Highlighted(), 3);
    EXPECT_TRUE(handed.empty());
    // Row 3 was marked by the single click. The double click must move both the row and the mark,
    // and hand on only row 2, which is entry 1.
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(2));
    EXPECT_EQ(frame.CurrentRow(), 2);
    EXPECT_EQ(frame.Highlighted(), 2);
    EXPECT_FALSE(Grid()->Error(1, 3)) << "the mark moved";
    EXPECT_EQ(handed, std::vector<tError *>{Entry(1)});
}

TEST_F(ErrorFrame, MovingTheMarkClearsTheOldRow)
{
    Fill(6);
    frame.SetHighlighted(2);
    EXPECT_TRUE(Grid()->Error(1, 2));
    frame.SetHighlighted(5);
    EXPECT_FALSE(Grid()->Error(1, 2));
    EXPECT_TRUE(Grid()->Error(1, 5));
    // Filling the grid again must put the mark back on row 5, because the caller does not set it a
    // second time.
    frame.SetErrorList(&list);
    EXPECT_TRUE(Grid()->Error(1, 5)) << "a refill keeps the mark";
}

TEST_F(ErrorFrame, RemoveDeletesTheEntryAndGoesOn)
{
    Fill(4);
    Listen();
    frame.Next();
    frame.Next(); // row 2
    // Taken before the removal, since the indexes shift afterwards: this entry moves from row 3 up
    // to row 2, which stays current.
    tError *third = Entry(2);
    handed.clear();
    frame.Remove();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(Grid()->RowCount(), 4);
    EXPECT_EQ(handed, std::vector<tError *>{third}) << "the entry now at the same row";
    // The four entries had one severity each. The counters per severity must follow the removal,
    // so their sum drops to 3 with the list.
    EXPECT_EQ(list.ErrorCount() + list.WarningCount() + list.HintCount() + list.DefaultCount(), 3);

    frame.Next(); // row 3, the last
    // The list now holds the first, third and fourth of the original entries. This is the middle
    // one, and it becomes the last when row 3 goes.
    tError *second = Entry(1);
    handed.clear();
    frame.Remove();
    EXPECT_EQ(frame.CurrentRow(), 2);
    EXPECT_EQ(handed, std::vector<tError *>{second}) << "the last one removed goes to the one above";
}

TEST_F(ErrorFrame, RemovingTheOnlyEntryClosesTheFrame)
{
    Fill(1);
    frame.Next();
    // With no close handler set, the frame hides itself and lets go of the list.
    frame.Remove();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(frame.isHidden());
    EXPECT_EQ(frame.ErrorList(), nullptr);

    Fill(1);
    int closes = 0;
    // With a close handler the frame calls it and keeps the list bound, so hiding or unbinding is
    // left to the handler. The grid is emptied down to its heading all the same.
    frame.SetOnClose([&](TObject *pSender) {
        EXPECT_EQ(pSender, &frame);
        ++closes;
    });
    frame.Next();
    frame.Remove();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(frame.ErrorList(), &list) << "the close handler decides";
    EXPECT_EQ(Grid()->RowCount(), 1) << "no removed entry stays on show";
}

TEST(ErrorFrameMenu, OffersWhatAppliesToTheCurrentRow)
{
    tErrorList list;
    for (int i = 0; i < 3; ++i)
        list.Add(i + 1, QStringLiteral("Problem"));
    // Row 0 means that no row is current, which disables everything. The last case shows that only
    // the go-to item depends on the handler, while stepping and removing do not.
    struct {
        int row;
        bool handler;
        bool prev, next, goTo, remove;
    } const cases[] = {
        {0, true, false, false, false, false},
        {1, true, false, true, true, true},
        {2, true, true, true, true, true},
        {3, true, true, false, true, true},
        {2, false, true, true, false, true},
    };
    for (const auto &c : cases) {
        // A new frame for each case, so that the row starts at none and no handler is left over.
        TFrameErrorList frame;
        if (c.handler)
            frame.SetOnErrorDblClick([](TFrameErrorList *, tError *) {});
        frame.SetErrorList(&list);
        // Next stops at the last entry, so a case with a row above 3 would never leave this loop.
        while (frame.CurrentRow() < c.row)
            frame.Next();
        frame.UpdateMenu();
        EXPECT_EQ(frame.MenuPrev()->isEnabled(), c.prev) << c.row;
        EXPECT_EQ(frame.MenuNext()->isEnabled(), c.next) << c.row;
        EXPECT_EQ(frame.MenuGoTo()->isEnabled(), c.goTo) << c.row;
        EXPECT_EQ(frame.MenuRemove()->isEnabled(), c.remove) << c.row;
    }
}

} // namespace
