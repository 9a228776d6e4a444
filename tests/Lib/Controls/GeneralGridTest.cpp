/*
 * Checks the grid's cell store, its column editors, scrolling, row heights, drawing, printing and
 * CSV export. Cells come into being when something is written to them, while reads of a missing
 * place give defaults. Editors join a grid through SetKovGrid, and the grid then asks them for a
 * column's style, choices, titles and row height. The scrolling tests need a shown window with an
 * exact number of visible rows, which their fixture sets up.
 */
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Property/TextFile.h"
#include "Platform/KovError.h"
#include "common/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One call of the cell change event. Comparing whole lists of these checks the number and order of
// calls as well as their values, and the sender is compared by identity.
struct tChange {
    TObject *Sender;
    int Col, Row;
    QString Value;
    bool operator==(const tChange &o) const
    {
        return Sender == o.Sender && Col == o.Col && Row == o.Row && Value == o.Value;
    }
};

TEST(GeneralGridCells, AMissingCellReadsAsDefaults)
{
    TKovGeneralGrid grid;
    EXPECT_EQ(grid.Cell(3, 4), QString());
    EXPECT_FALSE(grid.Error(3, 4));
    EXPECT_EQ(grid.ErrorText(3, 4), QString());
    EXPECT_TRUE(grid.CellEnabled(3, 4));
    EXPECT_EQ(grid.CellObject(3, 4), nullptr);
    EXPECT_EQ(grid.CellTag(3, 4), 0);
    EXPECT_EQ(grid.KovCells()->Count(), 0); // reading makes nothing
}

TEST(GeneralGridCells, AreStoredByColumnThenRowOncePerPlace)
{
    TKovGeneralGrid grid;
    grid.SetCell(2, 5, QStringLiteral("a"));
    grid.SetCell(1, 9, QStringLiteral("b"));
    grid.SetCell(2, 1, QStringLiteral("c"));
    grid.SetCell(2, 70, QStringLiteral("d"));
    grid.SetCell(0, 1000, QStringLiteral("e"));
    // The place already has a cell, so the tag joins the text there and the count below stays at
    // five.
    grid.SetCellTag(2, 5, 7);
    std::vector<std::pair<int, int>> order;
    for (TKovGeneralGridCell *cell : grid.KovCells()->Cells())
        order.emplace_back(cell->Column(), cell->Row());
    // The column decides first: row 1000 of column 0 comes before row 9 of column 1, whatever the
    // order of writing.
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 1000}, {1, 9}, {2, 1}, {2, 5}, {2, 70}}));
    EXPECT_EQ(grid.KovCells()->Count(), 5);
    EXPECT_EQ(grid.Cell(2, 5), QStringLiteral("a"));
    EXPECT_EQ(grid.Cell(2, 70), QStringLiteral("d"));
    EXPECT_EQ(grid.Cell(2, 69), QString());
    EXPECT_EQ(grid.Cell(0, 1000), QStringLiteral("e"));
    EXPECT_EQ(grid.CellTag(2, 5), 7);
    grid.ClearCells();
    EXPECT_EQ(grid.Cell(2, 5), QString());
    EXPECT_EQ(grid.KovCells()->Count(), 0);
    EXPECT_TRUE(grid.KovCells()->Cells().empty());
}

// A place left of the first column or above the first row is no cell: writing there keeps
// nothing and reads back as a missing cell.
TEST(GeneralGridCells, APlaceOutsideTheGridHoldsNothing)
{
    TKovGeneralGrid grid;
    TObject object;
    for (const auto &[col, row] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{-3, -3}}) {
        grid.SetCell(col, row, QStringLiteral("x"));
        grid.SetError(col, row, true);
        grid.SetErrorText(col, row, QStringLiteral("e"));
        grid.SetCellEnabled(col, row, false);
        grid.SetCellObject(col, row, &object);
        grid.SetCellTag(col, row, 4);
        EXPECT_EQ(grid.Cell(col, row), QString());
        EXPECT_FALSE(grid.Error(col, row));
        EXPECT_TRUE(grid.CellEnabled(col, row));
        EXPECT_EQ(grid.CellObject(col, row), nullptr);
        EXPECT_EQ(grid.CellTag(col, row), 0);
        // Passing true does not make a cell here either, and the count after the loop confirms
        // that none was kept.
        EXPECT_EQ(grid.KovCells()->FindCell(col, row, true), nullptr);
    }
    EXPECT_EQ(grid.KovCells()->Count(), 0);
}

TEST(GeneralGridCells, OnCellChangeFiresForChangedTextsWithTheCellAsSender)
{
    TKovGeneralGrid grid;
    std::vector<tChange> changes;
    grid.SetOnCellChange([&](TObject *s, int c, int r, const QString &v) { changes.push_back({s, c, r, v}); });
    grid.SetCell(1, 2, QStringLiteral("x"));
    grid.SetCell(1, 2, QStringLiteral("x")); // same text: no event
    grid.SetCell(1, 2, QStringLiteral("y"));
    // The lookup comes after all the writes, so finding the sender of both events here also shows
    // that the second text went into the same cell object.
    TObject *cell = grid.KovCells()->FindCell(1, 2, false);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(changes, (std::vector<tChange>{{cell, 1, 2, QStringLiteral("x")}, {cell, 1, 2, QStringLiteral("y")}}));
}

TEST(GeneralGridCells, ACellObjectThatIsFreedReadsAsNone)
{
    TKovGeneralGrid grid;
    auto object = std::make_unique<TObject>();
    grid.SetCellObject(0, 1, object.get());
    EXPECT_EQ(grid.CellObject(0, 1), object.get());
    // The grid does not own the object. It has to notice the deletion, or the next read would
    // return a dangling pointer.
    object.reset();
    EXPECT_EQ(grid.CellObject(0, 1), nullptr);
}

TEST(GeneralGridEditors, LookUpByColumnAndUseToRight)
{
    // Declared before the grid, so it is destroyed after it: the editors still alive at the end of
    // the test see their grid go first.
    QObject owner;
    TKovGeneralGrid grid;
    grid.SetColCount(8);
    auto makeEditor = [&](int pColumn, bool pToRight) {
        auto *editor = new TKovGridEditor(&owner);
        editor->SetColumn(pColumn);
        editor->SetAllowUseToRight(pToRight);
        editor->SetKovGrid(&grid);
        return editor;
    };
    TKovGridEditor *col0 = makeEditor(0, false);
    TKovGridEditor *col3 = makeEditor(3, true);
    // Column 5 has no editor of its own, so the search goes left to column 3, which allows use to
    // the right. Column 2 finds only column 0, which does not.
    EXPECT_EQ(grid.Editor(5), col3);
    EXPECT_EQ(grid.Editor(2), nullptr);
    EXPECT_EQ(grid.Editor(0), col0);
    TKovGridEditor *col4 = makeEditor(4, false);
    // The editor of column 4 serves its own column only, so the search from column 5 passes over
    // it and still reaches column 3.
    EXPECT_EQ(grid.Editor(5), col3);
    EXPECT_EQ(grid.Editor(4), col4);
    // The first editor registered for a column wins.
    makeEditor(3, false);
    EXPECT_EQ(grid.Editor(3), col3);
    col3->SetStyle(esButton);
    // Style and choices follow the same search as Editor: column 6 takes them from column 3, and
    // column 2 has no editor to ask.
    EXPECT_EQ(grid.ColumnEditStyle(6), esButton);
    EXPECT_EQ(grid.ColumnEditStyle(2), esNone);
    EXPECT_EQ(grid.ChoiceStrings(2), nullptr);
    EXPECT_EQ(grid.ChoiceStrings(6), &col3->ItemsList());
    // An editor that goes unregisters itself.
    delete col3;
    // Columns 0, 3 and 4 still have editors, but none of them allows use to the right, so nothing
    // serves column 5 any more.
    EXPECT_EQ(grid.Editor(5), nullptr);
}

TEST(GeneralGridEditors, EditorsOutliveTheirGrid)
{
    QObject owner;
    auto *editor = new TKovGridEditor(&owner);
    editor->SetStyle(esMaskEdit);
    {
        TKovGeneralGrid grid;
        editor->SetKovGrid(&grid);
        // While attached, the control is a child of the viewport. Qt deletes children with their
        // parent, so the control must be taken out before the grid is destroyed for the checks
        // after this block to hold.
        EXPECT_EQ(editor->Editor()->parentWidget(), grid.viewport());
    }
    EXPECT_EQ(editor->KovGrid(), nullptr);
    ASSERT_NE(editor->Editor(), nullptr); // the control stays with its editor
    TKovGeneralGrid other;
    editor->SetKovGrid(&other);
    EXPECT_EQ(other.Editor(0), editor);
}

TEST(GeneralGridEditors, GetObjectsFindsTheItemOrRaises)
{
    TKovGridEditor editor;
    TObject first, second;
    TStringList items;
    items.Add(QStringLiteral("Alpha"), &first);
    items.Add(QStringLiteral("Beta"), &second);
    editor.SetItemsList(&items);
    // Items are found without regard to letter case, for reading and for replacing the object
    // alike.
    EXPECT_EQ(editor.GetObjects(QStringLiteral("beta")), &second);
    editor.SetObjects(QStringLiteral("ALPHA"), &second);
    EXPECT_EQ(editor.GetObjects(QStringLiteral("Alpha")), &second);
    try {
        editor.GetObjects(QStringLiteral("Gamma"));
        FAIL() << "no exception";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"Gamma\" not found in Items List"));
    }
}

// A grid with a fixed header row and a viewport of exactly five scrollable rows.
class ScrollingGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        Grid.SetColCount(3);
        Grid.SetRowCount(30);
        Grid.SetFixedRows(1);
        // The distance from one row to the next, since a grid line follows each row.
        const int span = Grid.DefaultRowHeight() + Grid.GridLineWidth();
        Grid.resize(Grid.sizeHint().width() + 100, 10 * span);
        Grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Grid));
        // The first size was only a guess, as frame and scroll bars take an unknown part of it.
        // Now that the window is laid out, the difference is corrected. With a span of 20, a
        // height of 200 and a viewport of 180, the new height is 200 + 120 - 180 = 140, which
        // leaves a viewport of 120: the fixed row and five others.
        Grid.resize(Grid.width(), Grid.height() + 6 * span - Grid.viewport()->height());
        ASSERT_EQ(Grid.VisibleRowCount(), 5);
    }
    TKovGeneralGrid Grid;
};

TEST_F(ScrollingGrid, RowVisibleScrollsByWholePages)
{
    // Pages are five rows, counted from the present top row and not from the row asked for. From
    // top 1, row 17 is reached by 6, 11 and 16, and the last of these shows rows 16 to 20. Rows
    // run from 0 to 29, so 30 is the first one past the end.
    struct Case {
        int Top, Row;
        bool Value;
        int NewTop;
    } cases[] = {
        {1, 3, true, 1},    // visible: nothing
        {1, 6, true, 6},    // one page down
        {1, 17, true, 16},  // three pages down
        {16, 4, true, 1},   // pages up, then held at the fixed rows
        {16, 12, false, 11}, // the value given is not looked at
        {11, 0, true, 11},  // a fixed row: nothing
        {11, 30, true, 11}, // past the last row: nothing
    };
    for (const Case &c : cases) {
        Grid.SetTopRow(c.Top);
        // Makes sure the start position was taken as given; otherwise the expected new top would
        // be measured from another row.
        ASSERT_EQ(Grid.TopRow(), c.Top);
        Grid.SetRowVisible(c.Row, c.Value);
        EXPECT_EQ(Grid.TopRow(), c.NewTop) << "top " << c.Top << " row " << c.Row;
    }
}

TEST_F(ScrollingGrid, RowVisibleReadsTheShownRows)
{
    // Five rows fit, so 10 to 14 are shown and 15 is the first one below.
    Grid.SetTopRow(10);
    EXPECT_FALSE(Grid.RowVisible(0)); // fixed rows are above the top row
    EXPECT_FALSE(Grid.RowVisible(9));
    EXPECT_TRUE(Grid.RowVisible(10));
    EXPECT_TRUE(Grid.RowVisible(14));
    EXPECT_FALSE(Grid.RowVisible(15));
    EXPECT_FALSE(Grid.RowVisible(30));
}

TEST(GeneralGridRows, RowHeightFollowsTheEditorsOnlyWhenAutoSized)
{
    QObject owner;
    TKovGeneralGrid grid;
    const int before = grid.DefaultRowHeight();
    TImageList images(8, 8 * 7, &owner); // taller than any text row
    auto *editor = new TKovGridEditor(&owner);
    editor->SetStyle(esImageList);
    editor->SetImages(&images);
    editor->SetKovGrid(&grid);
    // Attaching an editor with tall images changes nothing while auto-sizing is off; switching it
    // on applies their height at once.
    EXPECT_EQ(grid.DefaultRowHeight(), before);
    grid.SetAutoSizeRows(true);
    EXPECT_EQ(grid.DefaultRowHeight(), images.Height());
    editor->SetStyle(esNone);
    grid.UpdateRowHeight();
    const int textHeight = QFontMetrics(grid.NormalFont()).height();
    // With no style left that asks for room, the height falls back to the minimum.
    EXPECT_EQ(grid.DefaultRowHeight(), grid.MinRowHeight());
    // Takes the minimum out of play, so that the height checked below can come only from the text
    // and the control.
    grid.SetMinRowHeight(0);
    auto *text = new TKovGridEditor(&owner);
    text->SetStyle(esMaskEdit);
    text->SetColumn(1);
    text->SetKovGrid(&grid);
    // A control row is at least one and a half text lines and fits the control.
    EXPECT_GE(grid.DefaultRowHeight(), 150 * textHeight / 100);
    EXPECT_GE(grid.DefaultRowHeight(), text->Editor()->sizeHint().height());
}

// The after-draw hook runs once per painted cell, after the column editor drew it: what it
// paints lies over the editor's text.
TEST(GeneralGridDrawing, TheAfterDrawHookPaintsOverTheEditors)
{
    QObject owner;
    TKovGeneralGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetFixedCols(0);
    // With no fixed rows or columns, all four cells are ordinary ones, which gives the four hook
    // calls expected below.
    grid.SetFixedRows(0);
    grid.resize(400, 200);
    auto *editor = new TKovGridEditor(&owner);
    editor->SetStyle(esNone);
    editor->SetKovGrid(&grid);
    grid.SetCell(0, 0, QStringLiteral("WWWWWWWW"));
    QList<QPoint> after;
    grid.SetOnAfterDrawCell([&](TObject *pSender, int c, int r, const QRect &pRect, TGridDrawState) {
        EXPECT_EQ(pSender, &grid);
        after.append({c, r});
        if (c == 0 && r == 0)
            grid.Canvas()->fillRect(pRect, Qt::red);
    });
    // Paints the viewport once into a picture, without a window being shown.
    const QImage picture = grid.viewport()->grab().toImage();
    EXPECT_EQ(after.size(), 4);
    const QRect cell = grid.CellRect(0, 0);
    QSet<QRgb> colours;
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            colours.insert(picture.pixel(x, y));
    // A single colour means the fill covered the whole cell. Had the editor drawn after the hook,
    // the letters would add colours of their own.
    EXPECT_EQ(colours, QSet<QRgb>{QColor(Qt::red).rgb()});
}

TEST(GeneralGridPrinting, ScaleAndOffsetCentreTheTable)
{
    TKovGeneralGrid grid;
    grid.SetColCount(2);
    grid.SetGridLineWidth(1);
    // Table width: line + (width + line) for each column.
    grid.SetColWidths(0, 100);
    grid.SetColWidths(1, 147);
    int scale = 0, left = 0;
    // The table is 1 + 101 + 148 = 250 wide. It fits twice into 600, and the 100 left over are
    // split evenly, so it starts at 50.
    grid.GetPrintParms(nullptr, QRect(0, 0, 600, 800), scale, left);
    EXPECT_EQ(scale, 2);
    EXPECT_EQ(left, 50);
    EXPECT_EQ(grid.PrintColWidth(0, nullptr, scale), (100 + 2) * 2);
    EXPECT_EQ(grid.PrintLineHeight(0, nullptr, scale), (grid.RowHeights(0) + 1) * 2);
    // Now the table needs 1 + 101 + 499 = 601, one more than the page has, so not even scale 1
    // fits.
    grid.SetColWidths(1, 498);
    try {
        grid.GetPrintParms(nullptr, QRect(0, 0, 600, 800), scale, left);
        FAIL() << "no exception";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Page too narrow to print table"));
    }
}

TEST(GeneralGridPrinting, PagesOpenWithFooterThenHeader)
{
    TKovGeneralGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(10);
    const int line = grid.PrintLineHeight(0, nullptr, 1);
    // Room for four lines per page, less one line taken by the header.
    const QRect page(0, 0, 4 * grid.sizeHint().width(), 4 * line);
    QStringList calls;
    grid.SetOnPrintHeader([&](QPainter *, const QRect &, int &pTop, int &, int pPage, int pOf, bool) {
        calls.append(QStringLiteral("header %1/%2").arg(pPage).arg(pOf));
        // Moving the top down is how a header claims its space; the rows start below it.
        pTop += line;
    });
    grid.SetOnPrintFooter([&](QPainter *, const QRect &, int &, int &, int pPage, int, bool) {
        calls.append(QStringLiteral("footer %1").arg(pPage));
    });
    int pages = 0;
    // Without a painter this pass only measures. The page total is still 0 while it runs, hence
    // "header 1/0", and is stored in pages at the end. Ten lines at three per page make four
    // pages, each with one footer and one header call.
    grid.Print(1, pages, nullptr, page, true);
    EXPECT_EQ(pages, 4); // 10 lines, three per page
    EXPECT_EQ(calls.size(), 8);
    EXPECT_EQ(calls.mid(0, 2), (QStringList{QStringLiteral("footer 1"), QStringLiteral("header 1/0")}));

    calls.clear();
    QImage image(page.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    // Passes the total from the first pass back in, so headers can now show it.
    grid.Print(1, pages, &painter, page, false);
    EXPECT_EQ(calls.last(), QStringLiteral("header 4/4"));
}

TEST(GeneralGridText, MaxTextWidthIsTheWidestStoredTextOrTheColumn)
{
    TKovGeneralGrid grid;
    grid.SetRowCount(3);
    const QString wide = QStringLiteral("A rather long text for the column");
    grid.SetCell(1, 2, wide);
    grid.SetCell(1, 1, QStringLiteral("short"));
    EXPECT_EQ(grid.MaxTextWidth(1), QFontMetrics(grid.NormalFont()).horizontalAdvance(wide));
    // Column 2 holds no text, so its present width is the answer.
    EXPECT_EQ(grid.MaxTextWidth(2), grid.ColWidths(2));
}

TEST(GeneralGridCsv, ExportQuotesEveryFieldAndUsesTitles)
{
    QObject owner;
    TKovGeneralGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    auto *editor = new TKovGridEditor(&owner);
    editor->SetColumn(2);
    // No text is stored in row 0 of this column, so the title supplies its field in the first line
    // of the export.
    editor->SetTitles({QStringLiteral("Name")});
    editor->SetKovGrid(&grid);
    grid.SetCell(0, 0, QStringLiteral("No."));
    grid.SetCell(0, 1, QStringLiteral("1"));
    grid.SetCell(1, 1, QStringLiteral("say \"hi\", twice"));
    grid.SetCell(2, 1, QStringLiteral("Zone 1"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.csv"));
    ASSERT_TRUE(grid.ExportCSV(file));
    QStringList lines;
    ASSERT_TRUE(TextFile::ReadLines(file, lines));
    // Quotes inside a text are doubled, and the comma stays within its field because each field is
    // quoted. Row 2 has no cells but still gives a line of three empty fields, so every line has
    // one field per column.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("\"No.\",\"\",\"Name\""),
                                  QStringLiteral("\"1\",\"say \"\"hi\"\", twice\",\"Zone 1\""),
                                  QStringLiteral("\"\",\"\",\"\"")}));
}

TEST(GeneralGridCsv, AFailedWriteIsReported)
{
    TKovGeneralGrid grid;
    QTemporaryDir dir;
    QString error;
    // The temporary folder exists but the folders below it do not, and the export does not create
    // them. The error text is optional: the test above leaves it out.
    EXPECT_FALSE(grid.ExportCSV(dir.filePath(QStringLiteral("missing/folder/grid.csv")), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
