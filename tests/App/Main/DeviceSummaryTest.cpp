// The device summary in the real main window: a name typed into a row renames its device
// as one undo step, a click on a zone or group cell chooses the device's object of that
// kind, and the data rows are drawn with their grooves.
#include "Frames/FormSelectGlobalObject.h"
#include "App/Main/FrameGlobalDevices.h"
#include "Causes/GlobalObject.h"
#include "Definitions/Protocols.h"
#include "Lib/Property/ExpertModes.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Site/LoopDevice.h"
#include "Site/LoopSubDevice.h"
#include "Site/Loops.h"
#include "MainWindowFixture.h"
#include "common/WindowUser.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMessageBox>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

namespace {

class DeviceSummary : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        Start(site);
        window->resize(1600, 1000);
        window->PageControlMain()->setCurrentIndex(TFormMain::mpNodeView);
        window->TabControlPanels()->setCurrentIndex(0);
        window->PageControlPanelView()->setCurrentIndex(TFormMain::npDeviceSummary);
        window->activateWindow();
        QCoreApplication::processEvents();
    }

    TKovGeneralGrid *Grid() const { return window->FrameGlobalDevices()->DeviceSummary(); }
    tLoopDevice *DeviceOf(int pRow) const
    {
        return dynamic_cast<tLoopDevice *>(Grid()->CellObject(TFrameGlobalDevices::dsName, pRow));
    }
    int Steps() const { return window->UndoRedo()->UndoCountStack().Count(); }

    // Clicks the cell as a user does and lets its live control come up.
    void Click(int pCol, int pRow) { WindowUser::ClickCell(Grid(), pCol, pRow); }
    // Clicks a button cell: its action runs at once (as the grid's timer would run it).
    void ClickButton(int pCol, int pRow)
    {
        Click(pCol, pRow);
        Grid()->TimerTick();
    }
    // The first data row whose device passes pTest, -1 when none does.
    int RowWhere(const std::function<bool(const tLoopDevice *)> &pTest) const
    {
        for (int row = 2; row < Grid()->RowCount(); ++row)
            if (const tLoopDevice *device = DeviceOf(row); device && pTest(device))
                return row;
        return -1;
    }
};

// Typing a name renames the device key by key, and the whole edit is one undo step; the
// next edit is a step of its own.
TEST_F(DeviceSummary, ANameTypedIntoARowRenamesItsDeviceAsOneUndoStep)
{
    const int row = 3;
    tLoopDevice *device = DeviceOf(row);
    ASSERT_NE(device, nullptr);
    const QString before = device->Name();
    const int steps = Steps();
    Click(TFrameGlobalDevices::dsName, row);
    QWidget *edit = Grid()->Editor(TFrameGlobalDevices::dsName)->Editor();
    ASSERT_TRUE(edit->isVisible());
    QTest::keyClicks(edit, QStringLiteral("Lobby"));
    EXPECT_EQ(device->Name(), QStringLiteral("Lobby"));
    EXPECT_EQ(Steps(), steps + 1);

    // The next row's name is another edit.
    tLoopDevice *next = DeviceOf(row + 1);
    Click(TFrameGlobalDevices::dsName, row + 1);
    QTest::keyClicks(Grid()->Editor(TFrameGlobalDevices::dsName)->Editor(), QStringLiteral("Stair"));
    EXPECT_EQ(next->Name(), QStringLiteral("Stair"));
    EXPECT_EQ(Steps(), steps + 2);

    window->ActionUndo()->trigger();
    EXPECT_EQ(device->Name(), QStringLiteral("Lobby"));
    window->ActionUndo()->trigger();
    EXPECT_EQ(device->Name(), before);
    window->ActionRedo()->trigger();
    EXPECT_EQ(device->Name(), QStringLiteral("Lobby"));
}

// A click on a zone or group cell opens the selection over that kind's list; the choice
// becomes the device's object of that kind as one undo step and the cell shows it.
TEST_F(DeviceSummary, AClickOnAZoneOrGroupCellChoosesTheDevicesObject)
{
    struct tCase {
        int Column;
        tSiteMemberSlot List;
        bool (tLoopDevice::*Supports)() const;
        bool (tLoopDevice::*Several)() const;
        tKovBaseProperty *(tLoopDevice::*First)() const;
    };
    const tCase cases[] = {
        {TFrameGlobalDevices::dsZone, sm_ZoneList, &tLoopDevice::SupportsZones, &tLoopDevice::HasMultipleZones,
         &tLoopDevice::FirstZone},
        {TFrameGlobalDevices::dsInputGroup, sm_InputGroups, &tLoopDevice::SupportsInputGroups,
         &tLoopDevice::HasMultipleInputGroups, &tLoopDevice::FirstInputGroup},
        {TFrameGlobalDevices::dsOutputGroup, sm_OutputGroups, &tLoopDevice::SupportsOutputGroups,
         &tLoopDevice::HasMultipleOutputGroups, &tLoopDevice::FirstOutputGroup},
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(c.Column);
        const int row = RowWhere([&](const tLoopDevice *d) { return (d->*c.Supports)() && !(d->*c.Several)(); });
        ASSERT_GE(row, 2);
        tLoopDevice *device = DeviceOf(row);
        tKovBaseProperty *before = (device->*c.First)();
        TObject *wanted = nullptr;
        const int steps = Steps();
        int shown = 0;
        ModalExec::TScopedHook hook([&](QDialog *pDialog) {
            auto *form = qobject_cast<TFormSelectGlobalObject *>(pDialog);
            EXPECT_NE(form, nullptr);
            if (!form)
                return int(QDialog::Rejected);
            ++shown;
            if (before) {
                EXPECT_EQ(form->FindObjectIndex(before), form->ListBoxIG()->currentRow());
            }
            for (int i = 0; i < form->ListBoxIG()->count() && !wanted; ++i)
                if (form->EntryObject(i) != before)
                    wanted = form->EntryObject(i);
            form->ListBoxIG()->setCurrentRow(form->FindObjectIndex(wanted));
            return int(TFormSelectGlobalObject::saOK);
        });
        ClickButton(c.Column, row);
        if (!Site()->Member(c.List)) {
            // A site without that list offers nothing to choose.
            EXPECT_EQ(shown, 0);
            EXPECT_EQ(Steps(), steps);
            Grid()->HideEditor();
            continue;
        }
        EXPECT_EQ(shown, 1);
        ASSERT_NE(wanted, nullptr);
        EXPECT_EQ((device->*c.First)(), wanted);
        EXPECT_EQ(Grid()->Cell(c.Column, row), dynamic_cast<tBrelmGlobalObject *>(wanted)->Name());
        EXPECT_EQ(Steps(), steps + 1);
        window->ActionUndo()->trigger();
        EXPECT_EQ((device->*c.First)(), before);
        Grid()->HideEditor();
    }
}

// A device whose sub-devices use several zones is not changed from the summary; a cancelled
// choice changes nothing.
TEST_F(DeviceSummary, AZoneCellActsOnlyForADeviceWithAtMostOneZoneAndNotOnCancel)
{
    int shown = 0;
    ModalExec::TScopedHook hook([&](QDialog *) {
        ++shown;
        return int(TFormSelectGlobalObject::saCancel);
    });
    const int steps = Steps();
    const int several = RowWhere([](const tLoopDevice *d) { return d->HasMultipleZones(); });
    if (several >= 2) {
        ClickButton(TFrameGlobalDevices::dsZone, several);
        EXPECT_EQ(shown, 0);
        Grid()->HideEditor();
    }
    const int single = RowWhere([](const tLoopDevice *d) { return d->SupportsZones() && !d->HasMultipleZones(); });
    ASSERT_GE(single, 2);
    const tKovBaseProperty *before = DeviceOf(single)->FirstZone();
    ClickButton(TFrameGlobalDevices::dsZone, single);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(DeviceOf(single)->FirstZone(), before);
    EXPECT_EQ(Steps(), steps);
}

// "None" takes the zone away from the device, and it stays away once the site is saved and
// opened again.
TEST_F(DeviceSummary, NoZoneChosenStaysSoAfterSavingAndOpeningAgain)
{
    // A device none of whose sub-devices names a zone the site lacks: without its zone it
    // names none.
    const int row = RowWhere([](const tLoopDevice *d) {
        const tLoopDevice::tObjects objects = d->Objects();
        return d->FirstZone() && !d->HasMultipleZones() &&
               std::all_of(objects.Each.cbegin(), objects.Each.cend(),
                           [](const tSubDeviceObjects &pSub) { return pSub.Waiting[so_Zone] == 0; });
    });
    ASSERT_GE(row, 2);
    const tLoopDevice *device = DeviceOf(row);
    const int loop = device->GetOwnerOfType<tLoop>()->LoopAddress();
    const int address = device->LoopAddress();
    ModalExec::TScopedHook hook([](QDialog *) { return int(TFormSelectGlobalObject::saNone); });
    ClickButton(TFrameGlobalDevices::dsZone, row);
    EXPECT_EQ(device->FirstZone(), nullptr);
    EXPECT_EQ(Grid()->Cell(TFrameGlobalDevices::dsZone, row), QString());

    SaveAndReopen();
    const tLoopDevice *again =
        Nodes()->GetNode(0)->LoopList()->LoopAtAddress(loop)->LoopDevices()->LoopDevice(address - 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->FirstZone(), nullptr);
}

// A document opened from the File menu takes the window back to its first sheets; when a
// person comes back to the summary, whichever sheet was shown during the open, it lists the
// opened document's devices.
TEST_F(DeviceSummary, ComingBackAfterAnOpenListsTheOpenedDocumentsDevices)
{
    const tLoopDevice *device = DeviceOf(2);
    ASSERT_NE(device, nullptr);
    const int loop = device->GetOwnerOfType<tLoop>()->LoopAddress();
    const int address = device->LoopAddress();
    const QString original = device->Name();
    const QString copy = folder.filePath(QStringLiteral("Renamed.brelm"));
    DeviceOf(2)->SetName(QStringLiteral("Opened Copy"));
    answers.files = {copy};
    ASSERT_TRUE(Site()->SaveAs(copy, false));
    struct tOpen {
        QString file;
        QString sheet;
        QString name;
    };
    for (const tOpen &open : {tOpen{site, QStringLiteral("Device Summary"), original},
                              tOpen{copy, QStringLiteral("Loops"), QStringLiteral("Opened Copy")},
                              tOpen{site, QStringLiteral("Global Properties"), original}}) {
        SCOPED_TRACE(open.sheet.toStdString());
        WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Node View"));
        WindowUser::ClickTab(window->PageControlPanelView(), open.sheet);
        answers.files = {open.file};
        window->ActionOpen()->trigger();
        WindowUser::Settle();
        ASSERT_EQ(Site()->FileName(), open.file);
        WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Node View"));
        WindowUser::ClickTab(window->TabControlPanels(), window->TabControlPanels()->tabText(0));
        WindowUser::ClickTab(window->PageControlPanelView(), QStringLiteral("Device Summary"));
        ASSERT_TRUE(WindowUser::OnScreen(Grid()));
        EXPECT_EQ(DeviceOf(2), Nodes()->GetNode(0)->LoopList()->LoopAtAddress(loop)->LoopDevices()->LoopDevice(address - 1));
        EXPECT_EQ(Grid()->Cell(TFrameGlobalDevices::dsName, 2), open.name);
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// A zone or group cell of a device that cannot take such an object (a System-loop device
// takes no groups) offers no button to click, and a click on it opens no selection.
TEST_F(DeviceSummary, ACellOfAKindTheDeviceCannotTakeOffersNothingToClick)
{
    int shown = 0;
    ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        // A locked device's cell says why it offers nothing.
        if (qobject_cast<QMessageBox *>(pDialog))
            return int(QMessageBox::Ok);
        ++shown;
        return int(TFormSelectGlobalObject::saCancel);
    });
    struct tCase {
        int Column;
        bool (tLoopDevice::*Supports)() const;
    };
    int checked = 0;
    for (const tCase &c : {tCase{TFrameGlobalDevices::dsInputGroup, &tLoopDevice::SupportsInputGroups},
                           tCase{TFrameGlobalDevices::dsOutputGroup, &tLoopDevice::SupportsOutputGroups},
                           tCase{TFrameGlobalDevices::dsDisablement, &tLoopDevice::SupportsDisablementGroups},
                           tCase{TFrameGlobalDevices::dsFault, &tLoopDevice::SupportsFaultGroups}}) {
        SCOPED_TRACE(c.Column);
        const int row = RowWhere([&](const tLoopDevice *d) { return !(d->*c.Supports)(); });
        if (row < 2)
            continue;
        ++checked;
        ClickButton(c.Column, row);
        QWidget *button = Grid()->Editor(c.Column)->Editor();
        EXPECT_FALSE(button && button->isVisible()) << "a button that can do nothing";
        if (button && button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        Grid()->TimerTick();
        EXPECT_EQ(shown, 0);
        Grid()->HideEditor();
    }
    EXPECT_GT(checked, 0) << "the fixture's node has a device that takes no groups of some kind";
    // A device that takes the kind still offers its button.
    const int row = RowWhere([](const tLoopDevice *d) { return d->SupportsZones() && !d->HasMultipleZones(); });
    ASSERT_GE(row, 2);
    Click(TFrameGlobalDevices::dsZone, row);
    QWidget *button = Grid()->Editor(TFrameGlobalDevices::dsZone)->Editor();
    EXPECT_TRUE(button && button->isVisible());
}

// The type columns of both summaries name each device's type as the device palette does,
// each name whole in its cell on the screen, at a desktop's size and at a laptop's.
TEST_F(DeviceSummary, TheTypeColumnsNameTheDeviceTypeAsThePaletteDoes)
{
    TKovGeneralGrid *zonal = window->FrameGlobalDevices()->ZonalSummary();
    QTabWidget *pages = window->FrameGlobalDevices()->PageControl();
    struct tCase {
        TKovGeneralGrid *Grid;
        const char *Tab;
        int Type;
        int Name;
    };
    const tCase cases[] = {{Grid(), "Device Summary", TFrameGlobalDevices::dsType, TFrameGlobalDevices::dsName},
                           {zonal, "Zonal Summary", TFrameGlobalDevices::zsType, TFrameGlobalDevices::zsName}};
    for (const QSize size : {QSize(1600, 1000), QSize(1366, 768)}) {
        window->resize(size);
        for (const tCase &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 at %2x%3").arg(QString::fromLatin1(c.Tab)).arg(size.width()).arg(size.height()).toStdString());
            ASSERT_TRUE(WindowUser::ClickTab(pages, QString::fromLatin1(c.Tab)));
            WindowUser::Settle();
            ASSERT_TRUE(WindowUser::OnScreen(c.Grid));
            ASSERT_GE(c.Grid->RowCount(), 3);
            const QFontMetrics metrics(c.Grid->NormalFont());
            for (int row = 2; row < c.Grid->RowCount(); ++row) {
                const auto *device = dynamic_cast<const tLoopDevice *>(c.Grid->CellObject(c.Name, row));
                ASSERT_NE(device, nullptr) << row;
                std::vector<tDeviceButton> palette;
                device->Loop()->FillDeviceButtons(nullptr, palette);
                QString caption;
                for (const tDeviceButton &button : palette)
                    if (button.Device == device->Device())
                        caption = button.Caption;
                ASSERT_FALSE(caption.isEmpty()) << row;
                EXPECT_EQ(c.Grid->Cell(c.Type, row), caption) << row;
                // The type columns are fixed: in view whatever the grid is scrolled to, and
                // wide enough for the name drawn 2 pixels in.
                const QRect cell = c.Grid->CellRect(c.Type, row);
                if (cell.isEmpty())
                    continue; // a row below the visible part of the grid
                EXPECT_TRUE(c.Grid->viewport()->rect().contains(cell.topLeft())) << row;
                EXPECT_GE(cell.width(), metrics.horizontalAdvance(caption) + 3) << row << " " << caption.toStdString();
            }
        }
    }
}

// Only the summary of the chosen tab is on the screen (the other is neither laid out nor
// painted beneath it); choosing the other tab shows it with its rows, also after another
// node was chosen meanwhile, and the rows follow the node shown.
TEST_F(DeviceSummary, OnlyTheSummaryOfTheChosenTabIsOnTheScreen)
{
    TKovGeneralGrid *zonal = window->FrameGlobalDevices()->ZonalSummary();
    QTabWidget *pages = window->FrameGlobalDevices()->PageControl();
    ASSERT_GT(Nodes()->NodeCount(), 1);
    const auto rowsOf = [&](TKovGeneralGrid *pGrid, int pNode) {
        WindowUser::ClickTab(window->TabControlPanels(), window->TabControlPanels()->tabText(pNode));
        WindowUser::Settle();
        return pGrid->RowCount();
    };
    // The zonal rows of each node, and the device rows, read on their own tabs.
    WindowUser::ClickTab(pages, QStringLiteral("Zonal Summary"));
    const int zonal0 = rowsOf(zonal, 0);
    const int zonal1 = rowsOf(zonal, 1);
    ASSERT_GT(zonal0, 2);
    ASSERT_NE(zonal0, zonal1);
    WindowUser::ClickTab(pages, QStringLiteral("Device Summary"));
    const int devices0 = rowsOf(Grid(), 0);

    for (int node : {1, 0}) {
        SCOPED_TRACE(node);
        // A node chosen while the device summary is in view: the zonal one stays hidden.
        WindowUser::ClickTab(pages, QStringLiteral("Device Summary"));
        rowsOf(Grid(), node);
        EXPECT_TRUE(WindowUser::OnScreen(Grid()));
        EXPECT_TRUE(zonal->isHidden());
        // Its tab shows it, with the rows of the node shown.
        ASSERT_TRUE(WindowUser::ClickTab(pages, QStringLiteral("Zonal Summary")));
        WindowUser::Settle();
        EXPECT_TRUE(WindowUser::OnScreen(zonal));
        EXPECT_TRUE(Grid()->isHidden());
        EXPECT_EQ(zonal->RowCount(), node == 0 ? zonal0 : zonal1);
    }
    // And the other way round: a node chosen on the zonal tab leaves the device summary
    // hidden until its tab is chosen.
    rowsOf(zonal, 0);
    EXPECT_TRUE(Grid()->isHidden());
    ASSERT_TRUE(WindowUser::ClickTab(pages, QStringLiteral("Device Summary")));
    WindowUser::Settle();
    EXPECT_TRUE(WindowUser::OnScreen(Grid()));
    EXPECT_EQ(Grid()->RowCount(), devices0);
}

// At a laptop's size the summary's scroll bar shows its thumb where the rows are, as a
// person sees it (the block drawn darker than the groove): at the top with the first rows,
// at the bottom with the last ones; the thumb dragged moves the rows with it.
TEST_F(DeviceSummary, TheScrollBarsThumbShowsWhereTheRowsAreAndDragsThem)
{
    window->resize(1366, 768);
    WindowUser::Settle();
    QScrollBar *bar = Grid()->verticalScrollBar();
    ASSERT_TRUE(WindowUser::OnScreen(bar)) << "the node has more rows than the summary shows at once";
    ASSERT_EQ(Grid()->TopRow(), Grid()->FixedRows());
    // The groove lies between the arrow buttons, each as long as the bar is wide.
    const int grooveTop = bar->width();
    const int grooveEnd = bar->height() - bar->width();
    // The thumb as drawn: the longest run of the groove darker than halfway between its
    // lightest and darkest lines (each line's grey read across its middle half).
    const auto drawnThumb = [&]() -> std::pair<int, int> {
        const QImage picture = bar->grab().toImage();
        std::vector<int> grey;
        for (int y = grooveTop; y < grooveEnd; ++y) {
            int sum = 0;
            for (int x = bar->width() / 4; x < bar->width() * 3 / 4; ++x)
                sum += qGray(picture.pixel(x, y));
            grey.push_back(sum / std::max(1, bar->width() / 2));
        }
        const auto [lightest, darkest] = std::minmax_element(grey.begin(), grey.end());
        const int half = (*lightest + *darkest) / 2;
        std::pair<int, int> best{0, 0};
        for (size_t i = 0; i < grey.size();) {
            size_t end = i;
            while (end < grey.size() && grey[end] < half)
                ++end;
            if (int(end - i) > best.second - best.first)
                best = {grooveTop + int(i), grooveTop + int(end)};
            i = std::max(end, i + 1);
        }
        return best;
    };
    const auto [top, topEnd] = drawnThumb();
    EXPECT_LE(top - grooveTop, 3) << "with the first rows shown the thumb is at the top";
    ASSERT_GT(topEnd - top, bar->width()) << "a thumb can be seen";

    // Dragged down by two rows' length of groove: two rows further on, the thumb under the
    // pointer.
    const int rows = bar->maximum() - bar->minimum() + bar->pageStep();
    const int twoRows = (grooveEnd - grooveTop) * 2 / rows;
    QPoint at(bar->width() / 2, (top + topEnd) / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    at.ry() += twoRows;
    QTest::mouseMove(bar, at);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    WindowUser::Settle();
    EXPECT_NEAR(Grid()->TopRow() - Grid()->FixedRows(), 2, 1);
    const auto [moved, movedEnd] = drawnThumb();
    EXPECT_NEAR(moved - top, twoRows, 3);
    EXPECT_NEAR(movedEnd - moved, topEnd - top, 2) << "the thumb keeps its length";

    // Dragged to the bottom: the last rows shown, the thumb at the bottom.
    at = QPoint(bar->width() / 2, (moved + movedEnd) / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    for (const int y : {at.y() + (grooveEnd - at.y()) / 2, grooveEnd + bar->width()}) {
        at.setY(y);
        QTest::mouseMove(bar, at);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    WindowUser::Settle();
    EXPECT_TRUE(Grid()->RowVisible(Grid()->RowCount() - 1));
    const auto [bottom, bottomEnd] = drawnThumb();
    EXPECT_LE(grooveEnd - bottomEnd, 3) << "with the last rows shown the thumb is at the bottom";
    EXPECT_NEAR(bottomEnd - bottom, topEnd - top, 2) << "the thumb keeps its length";
}

// Undo of a name typed far down the summary brings the old name back where it was typed:
// the summary keeps its place, the row in view.
TEST_F(DeviceSummary, UndoOfATypedNameKeepsTheRowInView)
{
    window->resize(1366, 768);
    WindowUser::Settle();
    const int row = Grid()->RowCount() - 1;
    tLoopDevice *device = DeviceOf(row);
    ASSERT_NE(device, nullptr);
    const QString before = device->Name();
    Click(TFrameGlobalDevices::dsName, row);
    const int top = Grid()->TopRow();
    ASSERT_GT(top, Grid()->FixedRows()) << "the row lies below the first rows shown";
    QWidget *edit = Grid()->Editor(TFrameGlobalDevices::dsName)->Editor();
    ASSERT_TRUE(WindowUser::OnScreen(edit));
    QTest::keyClicks(edit, QStringLiteral("Boiler House"));
    QTest::keyClick(edit, Qt::Key_Return);
    WindowUser::Settle();
    ASSERT_EQ(device->Name(), QStringLiteral("Boiler House"));
    for (QAction *step : {window->ActionUndo(), window->ActionRedo()}) {
        SCOPED_TRACE(step->text().toStdString());
        WindowUser::ClickTool(window.get(), step);
        EXPECT_EQ(device->Name(), step == window->ActionUndo() ? before : QStringLiteral("Boiler House"));
        EXPECT_EQ(Grid()->Cell(TFrameGlobalDevices::dsName, row), device->Name());
        EXPECT_EQ(Grid()->TopRow(), top);
        EXPECT_FALSE(Grid()->CellRect(TFrameGlobalDevices::dsName, row).isEmpty()) << "the row is in view";
    }
}

// A click on a zone or group cell of a locked System-loop device whose type takes no such
// object says why: the System devices are locked, and where they are unlocked. Nothing
// changes. Unlocked, the cell is one like any other of a type without the object, and says
// nothing.
TEST_F(DeviceSummary, AClickOnALockedSystemDevicesCellSaysWhy)
{
    QStringList said;
    ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        if (auto *box = qobject_cast<QMessageBox *>(pDialog))
            said.append(box->text());
        return int(QMessageBox::Ok);
    });
    struct tCase {
        int Column;
        bool (tLoopDevice::*Supports)() const;
        const char *Kind;
    };
    const tCase cases[] = {{TFrameGlobalDevices::dsZone, &tLoopDevice::SupportsZones, "zone"},
                           {TFrameGlobalDevices::dsInputGroup, &tLoopDevice::SupportsInputGroups, "input group"},
                           {TFrameGlobalDevices::dsOutputGroup, &tLoopDevice::SupportsOutputGroups, "output group"}};
    const QString before = Site()->WriteToLines().join(QLatin1Char('\n'));
    for (const bool unlocked : {false, true}) {
        if (unlocked) {
            // The Configuration page's option, its page shown by its short cut.
            QTest::keyClick(window.get(), Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
            ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Configuration")));
            auto *unlock = WindowUser::ShownButton<QCheckBox>(window.get(), QStringLiteral("Unlock System Devices (this session only)"));
            ASSERT_NE(unlock, nullptr);
            ASSERT_TRUE(WindowUser::Click(unlock));
            ASSERT_TRUE(ExpertModeSet(em_Unlock_System_Devices));
            ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Node View")));
        }
        for (const tCase &c : cases) {
            SCOPED_TRACE(std::string(c.Kind) + (unlocked ? " unlocked" : " locked"));
            const int row = RowWhere([&](const tLoopDevice *d) {
                return d->LockedProperty()->ValueAsBool() && !(d->*c.Supports)();
            });
            ASSERT_GE(row, 2) << "the fixture's System loop has a fixed device without that object";
            said.clear();
            ClickButton(c.Column, row);
            if (unlocked) {
                EXPECT_TRUE(said.isEmpty()) << TestSupport::Joined(said).toStdString();
                continue;
            }
            ASSERT_EQ(said.size(), 1);
            EXPECT_TRUE(said.first().contains(QStringLiteral("The System devices are locked"))) << said.first().toStdString();
            EXPECT_TRUE(said.first().contains(QStringLiteral("takes no ") + QString::fromLatin1(c.Kind)))
                << said.first().toStdString();
            EXPECT_TRUE(said.first().contains(QStringLiteral("Configuration > \"Unlock System Devices\"")))
                << said.first().toStdString();
        }
    }
    EXPECT_EQ(Site()->WriteToLines().join(QLatin1Char('\n')), before);
}

// Each data row is set off by a grey line two pixels above its cells and a white one on
// the grid line below them: in every column of the device summary, in the fixed columns of
// the zonal summary.
TEST_F(DeviceSummary, DataRowsAreDrawnWithTheirGrooves)
{
    const QRgb grey = QColor(128, 128, 128).rgb();
    const QRgb white = QColor(Qt::white).rgb();
    struct tCase {
        TKovGeneralGrid *Grid;
        int Column;
        bool Grooved;
    };
    TKovGeneralGrid *zonal = window->FrameGlobalDevices()->ZonalSummary();
    const tCase cases[] = {
        {Grid(), TFrameGlobalDevices::dsLoopName, true},
        {Grid(), TFrameGlobalDevices::dsName, true},
        {zonal, TFrameGlobalDevices::zsZoneName, true},
        {zonal, TFrameGlobalDevices::zsName, false},
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(c.Grid->objectName().toStdString() + " " + std::to_string(c.Column));
        window->FrameGlobalDevices()->PageControl()->setCurrentWidget(c.Grid);
        ASSERT_GE(c.Grid->RowCount(), 3);
        const QImage picture = c.Grid->viewport()->grab().toImage();
        const QRect cell = c.Grid->CellRect(c.Column, 2);
        ASSERT_FALSE(cell.isEmpty());
        const int x = cell.center().x();
        EXPECT_EQ(picture.pixel(x, cell.top() - 2) == grey, c.Grooved);
        EXPECT_EQ(picture.pixel(x, cell.bottom() + 1) == white, c.Grooved);
    }
    // The title rows are a line of text high.
    EXPECT_EQ(Grid()->RowHeights(1), Grid()->fontMetrics().height() + 2);
}

} // namespace
