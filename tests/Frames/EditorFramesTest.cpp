/*
 * Drives the device selector and the editor frames through clicks, shown windows and grabbed
 * pixels, then reads back cells, selections and handler calls. The first half uses one fixture in
 * which the selector fills a grid, tracks the selected rows and switches the include button. The
 * second half builds each frame on its own and checks its pages, its grids and how it passes
 * devices on to its selector. Grid rows count the titles as row 0 while the selector counts data
 * rows from 0, so the two differ by one.
 */
#include "Frames/EditorHelpers.h"
#include "Frames/FrameErrorList.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovNETStringGrid.h"
#include "common/TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A device grid on screen with its selector, five devices and a palette of one red picture.
class DeviceSelector : public ::testing::Test {
protected:
    // The palette is handed to the definitions before the first device is added. Its only picture,
    // index 0, is plain red, so that one pixel tells whether it was drawn.
    void SetUp() override
    {
        definitions = NewRoot<tSkelt4PgmCfg>();
        definitions->SetImageListComponentPalette(&palette);
        QPixmap red(palette.Width(), palette.Height());
        red.fill(Qt::red);
        palette.Add(red);

        QPalette colours = grid.palette();
        colours.setColor(QPalette::Base, Qt::yellow); // apart from the white of "no picture"
        grid.setPalette(colours);
        grid.resize(700, 400);
        grid.show();
        selector.SetKovNETStringGridDevices(&grid);
        selector.SetSpeedButtonIncludeSelectionIn(&include);
        selector.ClearDevices();
        // Index 0 is the red picture, -1 means no picture and 7 is beyond the palette, which holds
        // one.
        const int pictures[] = {0, -1, 7, 0, 0};
        for (int i = 0; i < 5; ++i)
            selector.AddDevice(1, 2, i + 1, 0, pictures[i], QStringLiteral("Device %1").arg(i + 1), &devices[i]);
    }
    // Clicks the middle of the name cell, one grid row further down than the data row because of
    // the titles.
    void Click(int pDataRow, Qt::KeyboardModifiers pModifiers = {})
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, pModifiers, grid.CellRect(6, pDataRow + 1).center());
    }
    // Rows come out in ascending order, whatever order they were clicked in, so tests compare
    // against sorted lists.
    std::vector<int> Selected() const
    {
        std::vector<int> rows;
        for (int r = 0; r < selector.DataRowCount(); ++r)
            if (selector.GetSelected(r))
                rows.push_back(r);
        return rows;
    }
    // Paints the grid into an image and reads the centre pixel of the type cell, so the test sees
    // what was drawn and not just what was stored.
    QColor PictureColour(int pDataRow)
    {
        const QRect cell = grid.CellRect(5, pDataRow + 1);
        return grid.viewport()->grab().toImage().pixelColor(cell.center());
    }

    // The order matters: members are destroyed from last to first, so the selector goes before the
    // grid and button it was given, and the definitions before the palette they were given.
    TImageList palette{32, 32};
    tKovPtr<tSkelt4PgmCfg> definitions;
    TKovNETStringGrid grid;
    QPushButton include;
    tDeviceEditorHelper selector;
    TObject devices[5];
};

TEST_F(DeviceSelector, ListsEachDeviceUnderTheTitles)
{
    EXPECT_EQ(grid.ColCount(), 7);
    const QStringList titles{QString(), QStringLiteral("Panel"), QStringLiteral("Loop"), QStringLiteral("Addr"),
                             QStringLiteral("Sub"), QStringLiteral("Type"), QStringLiteral("Name")};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(grid.Cells(c, 0), titles.at(c));
    // Five devices and the title row, so grid row 4 is the fourth device, index 3 for the
    // selector.
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.Cells(3, 4), QStringLiteral("4"));
    EXPECT_EQ(grid.Cells(6, 4), QStringLiteral("Device 4"));
    EXPECT_EQ(selector.RowObject(3), &devices[3]);
    EXPECT_EQ(grid.ColWidths(5), 34) << "the picture and a pixel either side";
    int others = 0;
    for (int c = 0; c < 6; ++c)
        others += grid.ColWidths(c);
    EXPECT_GE(grid.ColWidths(6), 128);
    EXPECT_LE(others + grid.ColWidths(6), grid.width()) << "the name column takes what is left";
}

// A Shift click selects from the anchor to the clicked row and then moves the anchor there. After
// rows 4 and 1 the anchor is 1, so Shift on 3 gives 1 to 3; an anchor still at 4 would give 3 and
// 4. Ctrl turns a single row on or off, and a plain click drops the rest.
TEST_F(DeviceSelector, ClickShiftClickAndCtrlClickSelectRows)
{
    Click(4);
    EXPECT_EQ(Selected(), std::vector<int>{4});
    Click(1, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(selector.AnchorRow(), 1);
    Click(3, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3})) << "from the new anchor";
    Click(2, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
    EXPECT_EQ(selector.SelectedCount(), 2);
    Click(0);
    EXPECT_EQ(Selected(), std::vector<int>{0});
}

TEST_F(DeviceSelector, TheIncludeButtonWorksExactlyWhileRowsAreSelected)
{
    EXPECT_FALSE(include.isEnabled());
    std::vector<TObject *> handed;
    selector.SetOnIncludeSelectionIn([&](const std::vector<TObject *> &pObjects) { handed = pObjects; });
    // Row 3 is clicked before row 1, so handing the objects over in click order would fail.
    Click(3);
    Click(1, Qt::ControlModifier);
    EXPECT_TRUE(include.isEnabled());
    include.click();
    EXPECT_EQ(handed, (std::vector<TObject *>{&devices[1], &devices[3]})) << "in row order";
    // Ctrl clicks take the two rows off again; the button has to follow the count down to zero,
    // not just the clicks that add.
    Click(1, Qt::ControlModifier);
    Click(3, Qt::ControlModifier);
    EXPECT_EQ(selector.SelectedCount(), 0);
    EXPECT_FALSE(include.isEnabled()) << "the last selected row was taken off";
}

TEST_F(DeviceSelector, ClearingLeavesTheTitleRowAndADisabledButton)
{
    Click(2);
    selector.ClearDevices();
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_TRUE(grid.isHidden()) << "the caption behind it shows";
    EXPECT_EQ(selector.SelectedCount(), 0);
    EXPECT_FALSE(include.isEnabled());
    // A device added after clearing brings the grid back but starts unselected.
    selector.AddDevice(2, 1, 9, 3, 0, QStringLiteral("Sounder"), &devices[0]);
    EXPECT_FALSE(grid.isHidden());
    EXPECT_TRUE(selector.SelectedObjects().empty());
}

// Row 0 is selected first to show that it is dropped, and devices[2] is added a second time as row
// 5 to show that only the first match, row 2, is taken. ClearSelections then keeps the anchor row,
// so the selection does not become empty.
TEST_F(DeviceSelector, SelectingASubdeviceSelectsItsFirstRowOnly)
{
    Click(0, Qt::ControlModifier);
    selector.AddDevice(1, 2, 9, 1, 0, QStringLiteral("Again"), &devices[2]);
    selector.SelectSubdevice(&devices[2]);
    EXPECT_EQ(Selected(), std::vector<int>{2});
    EXPECT_EQ(selector.AnchorRow(), 2);
    selector.ClearSelections();
    EXPECT_EQ(Selected(), std::vector<int>{2}) << "the anchor row stays on";
}

TEST_F(DeviceSelector, PicturesComeFromThePaletteWithWhiteForNoneAndSilverForMissing)
{
    EXPECT_EQ(PictureColour(0), QColor(Qt::red));
    EXPECT_EQ(PictureColour(1), QColor(Qt::white));
    EXPECT_EQ(PictureColour(2), QColor(192, 192, 192));
}

// A grid's own draw handler goes on running while the selector is attached. Passing nullptr lets
// go of the grid and leaves that handler in place, and a grid that had none ends with none.
TEST_F(DeviceSelector, GivesTheGridItsDrawingBackWhenLettingGo)
{
    int drawn = 0;
    TKovNETStringGrid other;
    other.SetOnDrawCell([&](TObject *, int, int, const QRect &, TGridDrawState) { ++drawn; });
    selector.SetKovNETStringGridDevices(&other);
    other.resize(400, 200);
    other.viewport()->grab();
    EXPECT_GT(drawn, 0) << "the kept handler runs under the selector";
    const int before = drawn;
    selector.SetKovNETStringGridDevices(nullptr);
    EXPECT_TRUE(bool(other.OnDrawCell()));
    other.viewport()->grab();
    EXPECT_GT(drawn, before);
    EXPECT_FALSE(bool(grid.OnDrawCell())) << "the first grid had no handler of its own";
}

// ---------------------------------------------------------------------------------
// frames

QStringList PageCaptions(const TFrameGlobalObjectEditor &pFrame)
{
    QStringList captions;
    for (int i = 0; i < pFrame.PageControlProperties()->count(); ++i)
        captions.append(pFrame.PageControlProperties()->tabText(i));
    return captions;
}

// Each frame has the two shared pages first and its own after them, so the expected list is base
// followed by added, in tab order. The sequence frame adds none.
TEST(EditorFrames, EachKindAddsItsPagesAndOpensOnTheFirst)
{
    const QStringList base{QStringLiteral("Properties"), QStringLiteral("Where Used")};
    struct {
        std::unique_ptr<TFrameGlobalObjectEditor> frame;
        QStringList added;
    } cases[] = {
        {std::make_unique<TFrameSequenceEditor>(), {}},
        {std::make_unique<TFrameZoneEditor>(), {QStringLiteral("Devices")}},
        {std::make_unique<TFrameOutputGroupEditor>(), {QStringLiteral("Devices")}},
        {std::make_unique<TFrameSupergroupEditor>(), {QStringLiteral("Component Groups")}},
        {std::make_unique<TFrameInputGroupEditor>(),
         {QStringLiteral("Modal Operation"), QStringLiteral("Devices"), QStringLiteral("Disablement Activations"),
          QStringLiteral("Fault Activations")}},
    };
    for (auto &c : cases) {
        EXPECT_EQ(PageCaptions(*c.frame), base + c.added) << c.frame->metaObject()->className();
        EXPECT_EQ(c.frame->PageControlProperties()->currentIndex(), 0);
        EXPECT_EQ(c.frame->BitBtnBlockAdd()->text(), QStringLiteral("Block Add..."));
        EXPECT_EQ(c.frame->BitBtnDeleteSelected()->text(), QStringLiteral("Delete Selected"));
        // isHidden asks for the widget's own state; isVisible would be false here for any child,
        // since the frames are never shown.
        EXPECT_TRUE(c.frame->FrameErrorList()->isHidden()) << "until the list shows errors";
    }
}

TEST(EditorFrames, TheObjectAndPanelGridsCarryTheirColumnEditors)
{
    TFrameGlobalObjectEditor frame;
    TKovGeneralGrid *objects = frame.KovGeneralGridGlobal();
    EXPECT_EQ(objects->ColumnEditStyle(0), esImageList);
    EXPECT_EQ(objects->ColumnEditStyle(1), esMaskEdit);
    EXPECT_EQ(objects->ColumnEditStyle(2), esSpinEdit);
    EXPECT_EQ(objects->ColumnEditStyle(3), esImageList);
    EXPECT_EQ(objects->Editor(7), frame.KovGridEditorPanels()) << "one editor serves every panel column";
    EXPECT_EQ(frame.ImageListSelection()->Count(), 3);
    EXPECT_EQ(frame.KovGridEditorName()->ColWidth(), 256);
    EXPECT_EQ(frame.KovGridEditorPanelNo()->Titles(),
              (QStringList{QStringLiteral("No"), QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
                           QStringLiteral("P4")}));
    EXPECT_EQ(frame.KovGridEditorNodeName()->Titles(), QStringList{QStringLiteral("Node Name")});
    EXPECT_EQ(frame.LabelNotUsed()->text(), QStringLiteral("Not used in Cause and Effects Tree"));
}

// The label and the where-used view share their place: one shows at a time, whichever way
// the model turns the view.
TEST(EditorFrames, TheNotUsedLabelTakesTheViewsPlace)
{
    TFrameGlobalObjectEditor frame;
    // A child of a page that is not current is not visible, so the page has to be turned and the
    // window shown before isVisible can tell the view and the label apart.
    frame.PageControlProperties()->setCurrentWidget(frame.TreeViewWhereUsed()->parentWidget());
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // Both directions are tried, and only the view is set; the label has to follow by itself.
    for (const bool used : {true, false, true}) {
        frame.TreeViewWhereUsed()->setVisible(used);
        EXPECT_EQ(frame.TreeViewWhereUsed()->isVisible(), used);
        EXPECT_EQ(frame.LabelNotUsed()->isVisible(), !used);
    }
}

// Changing the tab widget directly counts as a turn and calls the handler with the frame as
// sender. ShowFirstPage also changes the page but must leave the count at 1.
TEST(EditorFrames, TheUserTurningAPageIsReported)
{
    TFrameZoneEditor frame;
    int turns = 0;
    frame.SetOnPropertiesPageChange([&](TObject *pSender) {
        EXPECT_EQ(pSender, &frame);
        ++turns;
    });
    frame.PageControlProperties()->setCurrentWidget(frame.TabSheetDevices());
    EXPECT_EQ(turns, 1);
    frame.ShowFirstPage();
    EXPECT_EQ(turns, 1) << "code turning the pages stays quiet";
    EXPECT_EQ(frame.PageControlProperties()->currentIndex(), 0);
}

TEST(EditorFrames, TheZoneFrameShowsItsDevicesOrTheCaptionBehind)
{
    TFrameZoneEditor frame;
    TObject device;
    EXPECT_TRUE(frame.KovNETStringGridDevices()->isHidden());
    EXPECT_EQ(frame.LabelNoDevices()->text(), QStringLiteral("No devices in this group"));
    EXPECT_FALSE(frame.SpeedButtonIncludeSelectionIn()->isEnabled());
    frame.AddDevice(1, 1, 3, 0, -1, QStringLiteral("Detector"), &device);
    EXPECT_FALSE(frame.KovNETStringGridDevices()->isHidden());
    std::vector<TObject *> handed;
    frame.SetOnIncludeSelectionIn([&](const std::vector<TObject *> &pObjects) { handed = pObjects; });
    // Selecting the row is what enables the button. In Qt, click does nothing on a disabled
    // button, so handed would stay empty without it.
    frame.SelectSubdevice(&device);
    frame.SpeedButtonIncludeSelectionIn()->click();
    EXPECT_EQ(handed, std::vector<TObject *>{&device});
    frame.ClearDevices();
    EXPECT_TRUE(frame.KovNETStringGridDevices()->isHidden());
}

// ClearDevices and ClearObjects name the grid to work on, and the AddDevice or AddObject that
// follows goes there, so clearing must come first. The devices page keeps just its title row
// because the selector was pointed at the fault grid.
TEST(EditorFrames, TheInputGroupFramePointsItsSelectorsAtThePageShown)
{
    TFrameInputGroupEditor frame;
    TObject device, mode;
    TImageList kinds(16, 16);
    frame.SetObjectsImageList(&kinds);
    EXPECT_EQ(frame.ObjectsImageList(), &kinds);

    frame.ClearDevices(frame.KovNETStringGridFaultDevices());
    frame.AddDevice(1, 1, 4, 0, 0, QStringLiteral("Detector"), &device);
    EXPECT_EQ(frame.DeviceSelector()->KovNETStringGridDevices(), frame.KovNETStringGridFaultDevices());
    EXPECT_EQ(frame.KovNETStringGridFaultDevices()->Cells(6, 1), QStringLiteral("Detector"));
    EXPECT_EQ(frame.KovNETStringGridDevices()->RowCount(), 1) << "the devices page is left as it was";

    frame.ClearObjects(frame.KovNETStringGridDisablementOthers());
    frame.AddObject(3, QStringLiteral("Night"), 2, &mode);
    TKovNETStringGrid *others = frame.KovNETStringGridDisablementOthers();
    EXPECT_EQ(others->ColCount(), 4);
    EXPECT_EQ(others->Cells(1, 0), QStringLiteral("Type"));
    EXPECT_EQ(others->Cells(3, 0), QStringLiteral("Addr"));
    EXPECT_EQ(others->Cells(1, 1), QStringLiteral("3"));
    EXPECT_EQ(others->Cells(2, 1), QStringLiteral("Night"));
    EXPECT_EQ(others->Cells(3, 1), QStringLiteral("2"));
    EXPECT_EQ(frame.ObjectSelector()->RowObject(0), &mode);

    int mirrored = 0;
    frame.SetOnMirrorToOGs([&](TObject *) { ++mirrored; });
    EXPECT_EQ(frame.BitBtnMirrorToOGs()->text(), QStringLiteral("Mirror Selected to Output Groups"));
    // The test has selected no row, and the handler is still called.
    frame.BitBtnMirrorToOGs()->click();
    EXPECT_EQ(mirrored, 1);
}

TEST(EditorFrames, TheSupergroupFrameHasAGroupAndASupergroupSide)
{
    TFrameSupergroupEditor frame;
    EXPECT_EQ(frame.KovGeneralGridGroups()->Editor(0)->Titles(), QStringList{QStringLiteral("Group")});
    EXPECT_EQ(frame.KovGeneralGridSupergroups()->Editor(0)->Titles(), QStringList{QStringLiteral("Supergroup")});
    EXPECT_EQ(frame.KovGeneralGridGroups()->ColumnEditStyle(1), esImageList);
    EXPECT_EQ(frame.ImageListPresent()->Count(), 4) << "marks 0, 1 and 3 are used";
    for (QPushButton *button : {frame.BitBtnAddAllGroups(), frame.BitBtnAddAllSupergroups()})
        EXPECT_EQ(button->text(), QStringLiteral("Add All"));
    for (QPushButton *button : {frame.BitBtnRemoveAllGroups(), frame.BitBtnRemoveAllSupergroups()})
        EXPECT_EQ(button->text(), QStringLiteral("Remove All"));
    frame.resize(1400, 500);
    frame.PageControlProperties()->setCurrentWidget(frame.TabSheetComponentGroups());
    frame.show();
    // Read only after the page is current and the frame shown, so that the panels have been laid
    // out. The division rounds down, so for an odd page width the group side is expected to be the
    // smaller half.
    EXPECT_EQ(frame.PanelGroups()->width(), frame.TabSheetComponentGroups()->width() / 2) << frame.PanelSupergroups()->width();
}

} // namespace
