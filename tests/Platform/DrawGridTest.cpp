#include "Platform/DrawGrid.h"
#include "common/TestSupport.h"

#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

// A grid that records what it draws and what the user selects.
class TRecordingGrid : public TDrawGrid {
public:
    using TDrawGrid::TDrawGrid;
    std::vector<std::pair<int, int>> Drawn;
    std::vector<std::pair<int, int>> Refused;
    int Clicks = 0;

protected:
    void DrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState) override
    {
        Drawn.emplace_back(ACol, ARow);
        TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
    }
    bool SelectCell(int ACol, int ARow) override
    {
        const bool ok = !std::count(Refused.begin(), Refused.end(), std::make_pair(ACol, ARow));
        return ok && TDrawGrid::SelectCell(ACol, ARow);
    }
    void Click() override
    {
        ++Clicks;
        TDrawGrid::Click();
    }
};

class DrawGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Grid.SetColCount(6);
        Grid.SetRowCount(40);
        Grid.SetFixedRows(2);
        Grid.SetFixedCols(1);
        const int span = Grid.DefaultRowHeight() + Grid.GridLineWidth();
        Grid.resize(Grid.sizeHint().width() + 100, 10 * span);
        Grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Grid));
        // Room for the two fixed rows and exactly five scrollable ones.
        Grid.resize(Grid.width(), Grid.height() + 7 * span - Grid.viewport()->height());
        ASSERT_EQ(Grid.viewport()->height(), 7 * span);
        Grid.SetTopRow(Grid.FixedRows());
    }
    QPoint CentreOf(int pCol, int pRow) const { return Grid.CellRect(pCol, pRow).center(); }
    TRecordingGrid Grid;
};

TEST_F(DrawGridTest, FixedRowsAndColumnsStayWhileTheRestScrolls)
{
    ASSERT_EQ(Grid.VisibleRowCount(), 5);
    Grid.SetTopRow(10);
    EXPECT_EQ(Grid.TopRow(), 10);
    // Fixed rows keep their place at the top; the first scrollable row shown is TopRow.
    EXPECT_EQ(Grid.CellRect(0, 0).top(), 0);
    EXPECT_EQ(Grid.CellRect(1, 10).top(), Grid.CellRect(1, 1).bottom() + 1 + Grid.GridLineWidth());
    EXPECT_TRUE(Grid.CellRect(1, 9).isEmpty());
    EXPECT_TRUE(Grid.CellRect(1, 2).isEmpty());
    // The scroll bar follows, and moving it moves TopRow.
    EXPECT_EQ(Grid.verticalScrollBar()->value(), 10 - Grid.FixedRows());
    Grid.verticalScrollBar()->setValue(0);
    EXPECT_EQ(Grid.TopRow(), Grid.FixedRows());
    // TopRow stops where the last row is at the bottom.
    Grid.SetTopRow(1000);
    EXPECT_EQ(Grid.TopRow(), Grid.RowCount() - Grid.VisibleRowCount());
    Grid.SetTopRow(0);
    EXPECT_EQ(Grid.TopRow(), Grid.FixedRows());
}

// A grid that gives up its fixed cells (as a grid of pictures does) shows and selects its
// very first cell, also when it has more rows and columns than it shows, and also when it
// gives them up after it was shown; a grid scrolled further on keeps its place.
TEST(DrawGridFixedCells, FewerFixedCellsShowTheFirstCellsUnlessScrolledOn)
{
    struct {
        const char *name;
        bool shownFirst;
        int scrolledTo; // the first column and row shown before the change (-1: as made)
        int fixed;      // the fixed columns and rows after it
        int expected;   // then the first column and row shown, and the current ones
    } cases[] = {
        {"as made, none fixed", false, -1, 0, 0},
        {"shown, none fixed", true, -1, 0, 0},
        {"shown, more fixed", true, -1, 2, 2},
        {"scrolled on, none fixed", true, 5, 0, 5},
        {"scrolled on, more fixed than that", true, 3, 4, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TDrawGrid grid;
        grid.SetColCount(30);
        grid.SetRowCount(40);
        grid.resize(5 * (grid.DefaultColWidth() + grid.GridLineWidth()),
                    5 * (grid.DefaultRowHeight() + grid.GridLineWidth()));
        if (c.shownFirst) {
            grid.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        }
        if (c.scrolledTo >= 0) {
            grid.SetLeftCol(c.scrolledTo);
            grid.SetTopRow(c.scrolledTo);
            grid.SetCurrent(c.scrolledTo, c.scrolledTo);
        }
        grid.SetFixedCols(c.fixed);
        grid.SetFixedRows(c.fixed);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        EXPECT_EQ(grid.LeftCol(), c.expected);
        EXPECT_EQ(grid.TopRow(), c.expected);
        EXPECT_EQ(grid.Col(), c.expected);
        EXPECT_EQ(grid.Row(), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(grid.CellRect(0, 0).topLeft(), QPoint(0, 0));
        }
    }
}

TEST_F(DrawGridTest, PaintsFixedAndShownCellsOnly)
{
    Grid.SetTopRow(20);
    Grid.Drawn.clear();
    Grid.viewport()->repaint();
    auto drawn = [&](int c, int r) { return std::count(Grid.Drawn.begin(), Grid.Drawn.end(), std::make_pair(c, r)) > 0; };
    EXPECT_TRUE(drawn(0, 0));
    EXPECT_TRUE(drawn(2, 1));
    EXPECT_TRUE(drawn(3, 20));
    EXPECT_TRUE(drawn(3, 24));
    EXPECT_FALSE(drawn(3, 19));
    EXPECT_FALSE(drawn(3, 2));
}

TEST_F(DrawGridTest, MouseToCellFindsTheCellUnderAPoint)
{
    Grid.SetTopRow(8);
    int col = 0, row = 0;
    const QRect rect = Grid.CellRect(3, 9);
    Grid.MouseToCell(rect.left(), rect.bottom(), col, row);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 9);
    Grid.MouseToCell(1, 1, col, row);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);
    Grid.MouseToCell(-5, 5000, col, row);
    EXPECT_EQ(col, -1);
    EXPECT_EQ(row, -1);
}

TEST_F(DrawGridTest, ClickSelectsACellThatMayBeSelected)
{
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, CentreOf(3, 4));
    EXPECT_EQ(Grid.Col(), 3);
    EXPECT_EQ(Grid.Row(), 4);
    EXPECT_EQ(Grid.Clicks, 1);
    EXPECT_TRUE(Grid.hasFocus());

    Grid.Refused.emplace_back(2, 5);
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, CentreOf(2, 5));
    EXPECT_EQ(Grid.Col(), 3);
    EXPECT_EQ(Grid.Row(), 4);
    EXPECT_EQ(Grid.Clicks, 1);

    // A fixed cell is never selected.
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, CentreOf(0, 0));
    EXPECT_EQ(Grid.Row(), 4);
    // Clicking the current cell again still counts as a click.
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, CentreOf(3, 4));
    EXPECT_EQ(Grid.Clicks, 2);
}

TEST_F(DrawGridTest, MouseDownFollowsTheMoveAndFixedCellsAnswerClicksWhenAllowed)
{
    std::vector<std::tuple<int, int, int>> downs; // row current when told, button, modifiers
    Grid.SetOnMouseDown([&](TObject *, Qt::MouseButton pButton, Qt::KeyboardModifiers pKeys, int, int) {
        downs.emplace_back(Grid.Row(), int(pButton), int(pKeys));
    });
    std::vector<std::pair<int, int>> titles;
    Grid.SetOnFixedCellClick([&](TObject *, int pCol, int pRow) { titles.emplace_back(pCol, pRow); });

    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, CentreOf(3, 4));
    QTest::mouseClick(Grid.viewport(), Qt::RightButton, {}, CentreOf(3, 5));
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0], std::make_tuple(4, int(Qt::LeftButton), int(Qt::ShiftModifier))) << "after the move";
    EXPECT_EQ(downs[1], std::make_tuple(4, int(Qt::RightButton), 0)) << "the right button moves nothing";

    // Fixed cells answer only as the options allow, and only a press and release on one cell.
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, CentreOf(3, 0));
    EXPECT_TRUE(titles.empty());
    Grid.SetOptions(goFixedRowClick);
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, CentreOf(3, 0));
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, CentreOf(0, 4));
    Grid.SetOptions(goFixedRowClick | goFixedColClick);
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, CentreOf(0, 4));
    QTest::mousePress(Grid.viewport(), Qt::LeftButton, {}, CentreOf(2, 0));
    QTest::mouseRelease(Grid.viewport(), Qt::LeftButton, {}, CentreOf(3, 0));
    EXPECT_EQ(titles, (std::vector<std::pair<int, int>>{{3, 0}, {0, 4}}));
    EXPECT_EQ(Grid.Row(), 4) << "a fixed cell is never selected";
}

TEST_F(DrawGridTest, KeysMoveTheCurrentCellAndScrollItIntoView)
{
    Grid.setFocus();
    Grid.SetCurrent(1, 2);
    EXPECT_EQ(Grid.Clicks, 0); // moves made by code are no clicks
    struct Step {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Col, Row;
    } steps[] = {
        {Qt::Key_Up, {}, 1, 2}, // no move into the fixed rows
        {Qt::Key_Down, {}, 1, 3},
        {Qt::Key_Right, {}, 2, 3},
        {Qt::Key_PageDown, {}, 2, 8},
        {Qt::Key_End, Qt::ControlModifier, 5, 39},
        {Qt::Key_Home, {}, 1, 39},
        {Qt::Key_Home, Qt::ControlModifier, 1, 2},
    };
    for (const Step &step : steps) {
        QTest::keyClick(&Grid, step.Key, step.Modifiers);
        EXPECT_EQ(Grid.Col(), step.Col) << step.Key;
        EXPECT_EQ(Grid.Row(), step.Row) << step.Key;
        EXPECT_GE(Grid.Row(), Grid.TopRow());
        EXPECT_LT(Grid.Row(), Grid.TopRow() + Grid.VisibleRowCount());
    }
    EXPECT_EQ(Grid.Clicks, 6);
}

TEST_F(DrawGridTest, ShrinkingKeepsTheCurrentCellInside)
{
    Grid.SetCurrent(5, 30);
    Grid.SetRowCount(10);
    Grid.SetColCount(3);
    EXPECT_EQ(Grid.Row(), 9);
    EXPECT_EQ(Grid.Col(), 2);
    EXPECT_LE(Grid.TopRow(), 9);
}

// Collects Qt's warnings while it lives.
class tWarnings {
public:
    tWarnings() : fPrevious(qInstallMessageHandler(&Collect)) { sCurrent = this; }
    ~tWarnings()
    {
        qInstallMessageHandler(fPrevious);
        sCurrent = nullptr;
    }
    QStringList Texts;

private:
    static void Collect(QtMsgType pType, const QMessageLogContext &, const QString &pText)
    {
        if (pType == QtWarningMsg && sCurrent)
            sCurrent->Texts << pText;
    }
    static inline tWarnings *sCurrent = nullptr;
    QtMessageHandler fPrevious;
};

// The owner draws every shown cell in the cell's rectangle, clipped to it; a cell whose
// drawing fails keeps what was drawn, is reported, and the paint goes on with the others.
TEST_F(DrawGridTest, OwnerDrawsEachShownCellClippedToItAndAFaultStaysInItsCell)
{
    const auto colourOf = [](int c, int r) { return QColor(20 + 30 * c, 20 + 5 * r, 200); };
    const std::pair<int, int> faulty{3, 12};
    std::map<std::pair<int, int>, QRect> rects;
    std::map<std::pair<int, int>, TGridDrawState> states;
    Grid.SetOnDrawCell([&](TObject *pSender, int c, int r, const QRect &pRect, TGridDrawState pState) {
        EXPECT_EQ(pSender, &Grid);
        ASSERT_NE(Grid.Canvas(), nullptr);
        rects[{c, r}] = pRect;
        states[{c, r}] = pState;
        // Drawn past the cell on every side: the grid keeps it inside.
        Grid.Canvas()->fillRect(pRect.adjusted(-8, -8, 8, 8), colourOf(c, r));
        if (std::make_pair(c, r) == faulty)
            throw std::runtime_error("bad");
    });
    Grid.SetTopRow(10);
    Grid.SetCurrent(2, 11);
    tWarnings warnings;
    const QImage shot = Grid.viewport()->grab().toImage();
    EXPECT_EQ(Grid.Canvas(), nullptr);
    EXPECT_EQ(warnings.Texts, QStringList{QStringLiteral("Drawing cell 3, 12 failed: bad")});

    std::vector<int> shownRows{0, 1};
    for (int r = Grid.TopRow(); r < Grid.TopRow() + Grid.VisibleRowCount(); ++r)
        shownRows.push_back(r);
    for (int r : shownRows)
        for (int c = 0; c < Grid.ColCount(); ++c) {
            const QRect rect = Grid.CellRect(c, r);
            const auto cell = std::make_pair(c, r);
            ASSERT_TRUE(rects.count(cell)) << c << ", " << r;
            EXPECT_EQ(rects[cell], rect) << c << ", " << r;
            const bool fixed = c < Grid.FixedCols() || r < Grid.FixedRows();
            EXPECT_EQ(states[cell] & gdFixed, fixed ? gdFixed : 0) << c << ", " << r;
            EXPECT_EQ(states[cell] & gdSelected, cell == std::make_pair(2, 11) ? gdSelected : 0) << c << ", " << r;
            EXPECT_EQ(shot.pixelColor(rect.center()), colourOf(c, r)) << c << ", " << r;
            // The edges of a fixed cell carry the grid's own relief.
            if (!fixed) {
                EXPECT_EQ(shot.pixelColor(rect.topLeft()), colourOf(c, r)) << c << ", " << r;
                EXPECT_EQ(shot.pixelColor(rect.bottomRight()), colourOf(c, r)) << c << ", " << r;
            }
        }
    EXPECT_EQ(rects.size(), shownRows.size() * size_t(Grid.ColCount())) << "hidden rows are not drawn";
}

} // namespace
