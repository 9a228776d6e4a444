// The Node View used as a person uses it, by mouse and keys: devices placed from the
// palette onto a loop of a new site and edited in the property panel; every sheet of a
// node shown and its controls at work (zones, loops, network filters); the maintenance
// date's calendar, month and year in step; the node tabs after nodes were added on the
// network grid; an imported event log shown where its node's logs are.
#include "App/DevicePage/FrameLoopDevices.h"
#include "Frames/FormReplace.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Frames/FrameLogFiles.h"
#include "Lib/Controls/KovNETStringGrid.h"
#include "Lib/Property/ExpertModes.h"
#include "Platform/ModalExec.h"
#include "App/Main/NetworkGrid.h"
#include "Causes/DataFilters.h"
#include "Causes/Zones.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Property/TextFile.h"
#include "Platform/ImageList.h"
#include "Platform/RadioGroup.h"
#include "Site/LogReports.h"
#include "Site/Loops.h"
#include "Site/PanelSettings.h"
#include "MainWindowFixture.h"
#include "common/WindowUser.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QTabBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

using namespace WindowUser;

class NodeView : public MainWindow {
protected:
    // The window started (on pSite, or a new site) at a size that shows every sheet whole.
    void Open(const QString &pSite = QString())
    {
        Start(pSite);
        window->resize(1600, 1200);
        // Keys and the grids' live controls go to the active window only.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Settle();
    }
    // The Node View with node pAddress's tab and the sheet of that caption clicked.
    void ShowSheet(const QString &pSheet, int pAddress = 0)
    {
        ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Node View")));
        if (pAddress > 0) {
            const tBrelmNode *node = Nodes()->NodeWithID(pAddress);
            ASSERT_NE(node, nullptr);
            ASSERT_TRUE(ClickTab(window->TabControlPanels(), Caption(node)));
        }
        ASSERT_TRUE(ClickTab(window->PageControlPanelView(), pSheet));
    }
    static QString Caption(const tBrelmNode *pNode)
    {
        return QStringLiteral("[%1]%2").arg(pNode->ID()).arg(pNode->Name()->Value());
    }
    // How many cells of pRect in the grab differ from white: a drawn picture has many.
    static int InkIn(const QImage &pShot, const QRect &pRect)
    {
        int ink = 0;
        for (int y = pRect.top(); y <= pRect.bottom(); ++y)
            for (int x = pRect.left(); x <= pRect.right(); ++x)
                if (pShot.pixelColor(x, y) != QColor(Qt::white))
                    ++ink;
        return ink;
    }
};

TEST_F(NodeView, DevicesArePlacedFromThePaletteOnANewSiteAndEditedInThePropertyPanel)
{
    Open();
    ASSERT_GE(Nodes()->NodeCount(), 1);
    tBrelmNode *node = Nodes()->GetNode(0);
    ShowSheet(QStringLiteral("Panel Loops"));
    Type(Shown(window.get(), QStringLiteral("SpinEditLoopsFitted")), QStringLiteral("2"));
    ASSERT_EQ(node->NormalLoopCount(), 2);

    ASSERT_TRUE(ClickTab(window->PageControlPanelView(), QStringLiteral("Loops")));
    ASSERT_TRUE(ClickTab(window->TabControlLoops(), QStringLiteral("Loop 1")));
    tLoopDevices *devices = node->LoopList()->LoopAtAddress(1)->LoopDevices();
    TFrameLoopDevices *page = window->FrameLoopDevices();
    ASSERT_EQ(page->LoopDevices(), devices);
    // A new site places devices from the palette.
    auto *palette = Shown<QPushButton>(window.get(), QStringLiteral("SpeedButtonShowComponentPalette"));
    auto *edit = Shown<QPushButton>(window.get(), QStringLiteral("SpeedButtonEditDevices"));
    ASSERT_TRUE(palette && edit);
    EXPECT_FALSE(palette->isEnabled());
    EXPECT_EQ(edit->text(), QStringLiteral("Edit Devices"));
    EXPECT_TRUE(page->PanelComponentPalette()->isVisible());
    EXPECT_FALSE(page->PanelDeviceProperties()->isVisible());

    // The first type of the palette (picture 0) on addresses 1 to 3: empty addresses take
    // it without a question.
    const QList<QToolButton *> types = page->PanelComponentPalette()->findChildren<QToolButton *>();
    ASSERT_GE(types.size(), 2);
    std::vector<tDeviceButton> buttons;
    devices->Loop()->FillDeviceButtons(nullptr, buttons);
    ASSERT_EQ(buttons.front().ImageIndex, 0);
    EXPECT_EQ(types.first()->text(), buttons.front().Caption);
    QStringList asked;
    ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        if (auto *question = dynamic_cast<TFormReplace *>(pDialog)) {
            asked.append(question->LabelAddress()->text());
            return int(QDialog::Accepted);
        }
        return int(QMessageBox::Ok);
    });
    TDeviceGrid *grid = page->DeviceGrid();
    ASSERT_TRUE(Click(types.first()));
    Sweep(grid->viewport(), grid->CellRectOf(1).center(), grid->CellRectOf(3).center());
    EXPECT_TRUE(asked.isEmpty());
    for (int address = 1; address <= 3; ++address)
        EXPECT_EQ(devices->LoopDevice(address - 1)->Device(), buttons.front().Device) << address;
    // A device of picture 0 is a device: replacing it asks.
    ASSERT_TRUE(Click(types.at(1)));
    Sweep(grid->viewport(), grid->CellRectOf(3).center(), grid->CellRectOf(3).center());
    EXPECT_EQ(asked, QStringList{QStringLiteral("Loop 1 Device 3")});
    EXPECT_EQ(devices->LoopDevice(2)->Device(), buttons.at(1).Device);
    ASSERT_TRUE(Click(types.at(1))); // the palette lets the type go

    // The entries: the three devices drawn, the palette put away.
    ASSERT_TRUE(Click(edit));
    EXPECT_EQ(Site()->DeviceEditMode(), demDeviceEntries);
    EXPECT_TRUE(palette->isEnabled());
    EXPECT_EQ(edit->text(), QStringLiteral("Edit Sub-Devices"));
    EXPECT_FALSE(page->PanelComponentPalette()->isVisible());
    EXPECT_EQ(devices->CellCount(), 3);
    const QImage shot = grid->viewport()->grab().toImage();
    const TImageList *pictures = window->Definitions()->ImageListComponentPalette();
    for (int cell = 1; cell <= 4; ++cell) {
        const QRect picture(grid->CellRectOf(cell).topLeft(), QSize(pictures->Width(), pictures->Height()));
        if (cell <= 3)
            EXPECT_GT(InkIn(shot, picture), picture.width()) << "cell " << cell << " shows its device";
        else
            EXPECT_EQ(InkIn(shot, picture), 0) << "no fourth device";
    }

    // Two devices selected and named at once, as one undo step.
    Sweep(grid->viewport(), grid->CellRectOf(1).center(), grid->CellRectOf(2).center());
    ASSERT_TRUE(page->PanelDeviceProperties()->isVisible());
    EXPECT_EQ(page->SubDeviceTypeEditor()->text(), buttons.front().Caption);
    Type(page->SubDeviceNameEditor(), QStringLiteral("Lobby"));
    EXPECT_EQ(devices->LoopDevice(0)->Name(), QStringLiteral("Lobby"));
    EXPECT_EQ(devices->LoopDevice(1)->Name(), QStringLiteral("Lobby"));
    EXPECT_NE(devices->LoopDevice(2)->Name(), QStringLiteral("Lobby"));
    window->ActionUndo()->trigger();
    EXPECT_NE(devices->LoopDevice(0)->Name(), QStringLiteral("Lobby"));
    EXPECT_NE(devices->LoopDevice(1)->Name(), QStringLiteral("Lobby"));

    // On to the devices' sub-devices by the same button, and back by the palette's.
    ASSERT_TRUE(Click(edit));
    EXPECT_EQ(Site()->DeviceEditMode(), demSubDeviceEntries);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(palette->text(), QStringLiteral("Edit Devices"));
    EXPECT_EQ(devices->CellCount(), devices->ActiveSubDeviceCount());
    ASSERT_TRUE(Click(palette));
    EXPECT_EQ(Site()->DeviceEditMode(), demDeviceEntries);
    ASSERT_TRUE(Click(palette));
    EXPECT_EQ(Site()->DeviceEditMode(), demDevices);
    EXPECT_TRUE(page->PanelComponentPalette()->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

TEST_F(NodeView, EverySheetOfANodeShowsAndItsControlsEditTheNode)
{
    Open(site);
    const QStringList sheets{"Global Properties", "Basic Configuration", "Panel Notes", "Loops",
                             "Panel Loops",       "Network Filters",     "Device Summary", "Event Logs"};
    ShowSheet(sheets.first(), 3);
    tBrelmNode *node = Nodes()->NodeWithID(3);
    ASSERT_EQ(window->VisibleNode(), node);
    for (const QString &sheet : sheets)
        EXPECT_TRUE(ClickTab(window->PageControlPanelView(), sheet)) << sheet.toStdString();

    // The zones of the panel: a zone it did not use is taken on, a new one is made for it.
    ShowSheet(QStringLiteral("Basic Configuration"));
    auto *zonesGrid = Shown<TKovGeneralGrid>(window.get(), QStringLiteral("KovGeneralGridPanelZones"));
    ASSERT_NE(zonesGrid, nullptr);
    tBrelmZoneList *zones = Site()->ZoneList();
    ASSERT_EQ(zonesGrid->RowCount(), zones->Count() + 2);
    int unused = -1;
    for (int i = 0; i < zones->Count() && unused < 0; ++i)
        if (!zones->GetGlobalObject(i)->ValidOnPanel(node))
            unused = i;
    ASSERT_GE(unused, 0) << "the fixture has a zone that node 3 does not use";
    ClickCell(zonesGrid, 2, unused + 1);
    EXPECT_TRUE(zones->GetGlobalObject(unused)->ValidOnPanel(node));
    EXPECT_EQ(zonesGrid->Cell(2, unused + 1), QStringLiteral("1"));
    const int count = zones->Count();
    TypeInCell(zonesGrid, 0, count + 1, QStringLiteral("Boiler Room"));
    ASSERT_EQ(zones->Count(), count + 1);
    EXPECT_EQ(zones->GetGlobalObject(count)->Name(), QStringLiteral("Boiler Room"));
    EXPECT_TRUE(zones->GetGlobalObject(count)->ValidOnPanel(node));

    // The loops of the panel: a loop renamed in its row is the loop tab's caption.
    ShowSheet(QStringLiteral("Panel Loops"));
    auto *loopsGrid = Shown<TKovGeneralGrid>(window.get(), QStringLiteral("KovGeneralGridLoopDetails"));
    ASSERT_NE(loopsGrid, nullptr);
    tLoopList *loops = node->LoopList();
    ASSERT_EQ(loopsGrid->RowCount(), loops->LoopCount() + 1);
    const int row = loops->GetLoopIndexWithAddress(1) + 1;
    ASSERT_GT(row, 0);
    EXPECT_EQ(loopsGrid->Cell(1, row), QStringLiteral("1"));
    TypeInCell(loopsGrid, 0, row, QStringLiteral("North Wing"));
    EXPECT_EQ(loops->LoopAtAddress(1)->LoopName(), QStringLiteral("North Wing"));
    ASSERT_TRUE(ClickTab(window->PageControlPanelView(), QStringLiteral("Loops")));
    EXPECT_TRUE(ClickTab(window->TabControlLoops(), QStringLiteral("North Wing")));

    // The network filters: a row per filter, a column per panel; a click lets a panel go.
    ShowSheet(QStringLiteral("Network Filters"));
    auto *filters = Shown<TFrameGlobalObjectEditor>(window.get(), QStringLiteral("FrameNetworkFilters"));
    ASSERT_NE(filters, nullptr);
    TKovGeneralGrid *filterGrid = filters->KovGeneralGridGlobal();
    tDataFilters *own = node->DataFilters();
    EXPECT_EQ(filterGrid->RowCount(), df_Count + 1) << "a row per filter and the title";
    EXPECT_EQ(filterGrid->Cell(1, 1), own->GetDataFilter(0)->Name());
    const int first = 3;
    const bool held = own->GetRcvFilter(df_RcvZoneAlarm, 0);
    const tBrelmNode *other = Nodes()->GetNode(0) == node ? Nodes()->GetNode(1) : Nodes()->GetNode(0);
    const bool otherHeld = other->DataFilters()->GetRcvFilter(df_RcvZoneAlarm, 0);
    EXPECT_EQ(filterGrid->Cell(first, 1), held ? QStringLiteral("1") : QStringLiteral("0"));
    ClickCell(filterGrid, first, 1);
    EXPECT_EQ(own->GetRcvFilter(df_RcvZoneAlarm, 0), !held);
    EXPECT_EQ(other->DataFilters()->GetRcvFilter(df_RcvZoneAlarm, 0), otherHeld) << "another node's stay";
    // The node's network record carries the change.
    QStringList record;
    Site()->ExportNetworkCfgFile(node, record, nullptr, true);
    const QString line = QStringLiteral("120,20,%1,%2,").arg(Nodes()->GetNode(0)->ID()).arg(held ? 0 : 1);
    EXPECT_TRUE(std::any_of(record.begin(), record.end(), [&](const QString &pLine) { return pLine.startsWith(line); }))
        << TestSupport::Joined(record).toStdString();
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

TEST_F(NodeView, TheMaintenanceDatesMonthAndYearMoveWithItsCalendar)
{
    Open(site);
    tBrelmNode *node = Nodes()->NodeWithID(3);
    tKovDateTimeProperty *date = node->GeneralProperties()->PanelMaintenanceDate()->MaintenanceDate();
    date->SetValueAsDate(QDate(2030, 1, 31));
    ShowSheet(QStringLiteral("Global Properties"), 3);
    auto *calendar = Shown<QCalendarWidget>(window.get(), QStringLiteral("CalendarMaintenanceDate"));
    auto *month = Shown<QComboBox>(window.get(), QStringLiteral("ComboBoxMaintenanceMonth"));
    auto *year = Shown<QWidget>(window.get(), QStringLiteral("SpinEditMaintenanceYear"));
    ASSERT_TRUE(calendar && month && year);
    EXPECT_EQ(calendar->selectedDate(), QDate(2030, 1, 31));
    EXPECT_EQ(month->currentText(), QStringLiteral("January"));
    EXPECT_EQ(year->findChild<QLineEdit *>()->text(), QStringLiteral("2030"));

    // February has no 31st: the date moves to its first day.
    QTest::mouseClick(month, Qt::LeftButton);
    QTest::keyClick(month->view(), Qt::Key_Down);
    QTest::keyClick(month->view(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(date->ValueAsDate(), QDate(2030, 2, 1));
    EXPECT_EQ(calendar->selectedDate(), QDate(2030, 2, 1));
    Type(year, QStringLiteral("2031"));
    EXPECT_EQ(date->ValueAsDate(), QDate(2031, 2, 1));
    // Another node's date shows in all three.
    const QDate other = Nodes()->GetNode(0)->GeneralProperties()->PanelMaintenanceDate()->MaintenanceDate()->ValueAsDate();
    ASSERT_TRUE(ClickTab(window->TabControlPanels(), Caption(Nodes()->GetNode(0))));
    EXPECT_EQ(calendar->selectedDate(), other);
    EXPECT_EQ(month->currentIndex(), other.month() - 1);
    EXPECT_EQ(year->findChild<QLineEdit *>()->text(), QString::number(other.year()));
    EXPECT_EQ(date->ValueAsDate(), QDate(2031, 2, 1));
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// Nodes of the palette's first type swept onto the network grid from address pFrom to pTo.
void AddNodesOnTheGrid(TFormMain *pWindow, int pFrom, int pTo)
{
    ASSERT_TRUE(ClickTab(pWindow->PageControlMain(), QStringLiteral("Network View")));
    QAbstractButton *type = nullptr;
    for (QAbstractButton *button : pWindow->NodeTypeButtons()->buttons())
        if (!type && button->isVisible())
            type = button;
    ASSERT_TRUE(Click(type));
    TNodeGrid *grid = pWindow->NodeGrid();
    const QPoint from = grid->CellOf(pFrom);
    const QPoint to = grid->CellOf(pTo);
    Sweep(grid->viewport(), CellCentre(grid, from.x(), from.y()), CellCentre(grid, to.x(), to.y()));
    ASSERT_TRUE(Click(type)); // the type let go
}

TEST_F(NodeView, NodesAddedOnTheNetworkGridBeforeTheNodeViewOpensGetTabsThatShow)
{
    Open();
    AddNodesOnTheGrid(window.get(), 2, 3);
    ASSERT_NE(Nodes()->NodeWithID(3), nullptr);

    ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Node View")));
    QTabBar *tabs = window->TabControlPanels();
    EXPECT_EQ(tabs->count(), Nodes()->NodeCount());
    EXPECT_GE(tabs->height(), tabs->tabRect(0).height());
    EXPECT_GT(tabs->height(), 0);
    EXPECT_TRUE(ClickTab(tabs, Caption(Nodes()->NodeWithID(3))));
    EXPECT_EQ(window->VisibleNode(), Nodes()->NodeWithID(3));
}

TEST_F(NodeView, TheShownNetworkFiltersTakeAColumnForEachNodeAddedOnTheGrid)
{
    Open();
    ShowSheet(QStringLiteral("Network Filters"));
    auto *filters = Shown<TFrameGlobalObjectEditor>(window.get(), QStringLiteral("FrameNetworkFilters"));
    ASSERT_NE(filters, nullptr);
    TKovGeneralGrid *grid = filters->KovGeneralGridGlobal();
    const int first = 3;
    EXPECT_EQ(grid->ColCount(), first + Nodes()->NodeCount());
    AddNodesOnTheGrid(window.get(), 4, 5);
    ASSERT_EQ(Nodes()->NodeCount(), 3);
    ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Node View")));
    EXPECT_EQ(filters->KovGeneralGridGlobal()->ColCount(), first + 3);
    // The new node's column takes a click.
    const bool held = Nodes()->GetNode(0)->DataFilters()->GetRcvFilter(df_RcvFaults, 2);
    ClickCell(grid, first + 2, df_RcvFaults + 1);
    EXPECT_EQ(Nodes()->GetNode(0)->DataFilters()->GetRcvFilter(df_RcvFaults, 2), !held);
}

// The Global Properties sheet reads as one form: the node's own fields and its settings
// start at one left edge, their captions in one column.
TEST_F(NodeView, TheGlobalPropertiesHaveOneColumnOfCaptions)
{
    Open(site);
    window->resize(1366, 768);
    ShowSheet(QStringLiteral("Global Properties"), 3);
    QWidget *sheet = window->findChild<QWidget *>(QStringLiteral("TabSheetGlobalProperties"));
    ASSERT_NE(sheet, nullptr);
    QSet<int> fieldLefts;
    QSet<int> captionLefts;
    for (const char *name : {"EditPanelName", "SpinEditAddress", "ComboBoxRecalTime", "EditMaintenanceString",
                             "ComboBoxLoopProtocol", "SpinEditLCDDimming"}) {
        auto *field = sheet->findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(field, nullptr) << name;
        fieldLefts.insert(field->mapTo(sheet, QPoint(0, 0)).x());
        QFormLayout *owner = nullptr;
        for (QFormLayout *layout : sheet->findChildren<QFormLayout *>())
            if (layout->indexOf(field) >= 0)
                owner = layout;
        ASSERT_NE(owner, nullptr) << name;
        if (QWidget *caption = owner->labelForField(field))
            captionLefts.insert(caption->mapTo(sheet, QPoint(0, 0)).x());
    }
    EXPECT_EQ(fieldLefts.size(), 1) << "the fields start at more than one left edge";
    EXPECT_EQ(captionLefts.size(), 1);
}

// "Export..." with no log lines to write says why it writes nothing: on the Event Logs
// sheet with an empty log, and on any other page.
TEST_F(NodeView, ExportSaysWhyItWritesNothing)
{
    Open(site);
    ShowSheet(QStringLiteral("Event Logs"), 3);
    // Export with the empty log shown, and on another page.
    QStringList told;
    const ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        if (auto *box = qobject_cast<QMessageBox *>(pDialog))
            told.append(box->text());
        return int(QMessageBox::Ok);
    });
    answers.files = {folder.filePath(QStringLiteral("Log.csv"))};
    window->Export1Click();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("no lines"))) << told.first().toStdString();
    ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Site Details")));
    window->Export1Click();
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told.last().contains(QStringLiteral("Event Logs"))) << told.last().toStdString();
    EXPECT_EQ(answers.files.size(), 1) << "no file was asked for";
}

// Each log tab of a node whose log was never retrieved says so: the raw view with a hint
// line, the table with the report's column titles; at a desktop's size and at a laptop's.
TEST_F(NodeView, EveryEventLogTabShowsAHintOrItsColumnsBeforeALogIsRetrieved)
{
    Open(site);
    TFrameLogFiles *frame = window->FrameLogFiles();
    ASSERT_NE(frame, nullptr);
    tBrelmNode *node = Nodes()->NodeWithID(3);
    ASSERT_NE(node, nullptr);
    tLogReports *reports = node->LogReportsCfgFile()->LogReports();
    // The Configuration sheet, where logs are switched between raw lines and tables.
    QTest::keyClick(window.get(), Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
    const bool firstAsTables = ExpertModeSet(em_View_Log_as_Table);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass > 0) {
            ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Configuration")));
            ASSERT_TRUE(Click(window->RadioGroupEditMode()->Button(2))); // Custom: every box may be ticked
            ASSERT_TRUE(Click(window->ExpertCheckBox(em_View_Log_as_Table)));
        }
        const bool asTables = ExpertModeSet(em_View_Log_as_Table);
        ASSERT_EQ(asTables, pass == 0 ? firstAsTables : !firstAsTables) << "the box switched the view";
        for (const QSize size : {QSize(1600, 1200), QSize(1366, 768)}) {
            window->resize(size);
            Settle();
            ShowSheet(QStringLiteral("Event Logs"), 3);
            QTabBar *tabs = frame->TabControlLogs();
            ASSERT_GE(tabs->count(), 1);
            for (int tab = 0; tab < tabs->count(); ++tab) {
                SCOPED_TRACE(QStringLiteral("%1 at %2x%3, %4")
                                 .arg(tabs->tabText(tab))
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(asTables ? QStringLiteral("tables") : QStringLiteral("raw"))
                                 .toStdString());
                ASSERT_TRUE(ClickTab(tabs, tabs->tabText(tab)));
                tLogReport *report = reports->GetLogReport(tab);
                ASSERT_NE(report, nullptr);
                ASSERT_TRUE(report->Log().isEmpty());
                TKovNETStringGrid *grid = frame->KovNETStringGridLog();
                QPlainTextEdit *memo = frame->MemoLog();
                if (!asTables) {
                    EXPECT_TRUE(OnScreen(memo));
                    EXPECT_FALSE(OnScreen(grid));
                    EXPECT_FALSE(memo->placeholderText().isEmpty()) << "an empty box says nothing";
                    continue;
                }
                EXPECT_FALSE(OnScreen(memo));
                ASSERT_TRUE(OnScreen(grid));
                EXPECT_GT(grid->height(), grid->RowHeights(0)) << "the title row is cut";
                tLogColDefs *columns = report->ColDefs();
                ASSERT_EQ(grid->ColCount(), columns->ColCount());
                for (int c = 0; c < columns->ColCount(); ++c)
                    EXPECT_EQ(grid->Cells(c, 0), columns->GetTitle(c, 0)) << c;
                EXPECT_FALSE(grid->Cells(0, 0).isEmpty());
            }
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

TEST_F(NodeView, AnImportedEventLogIsShownOnItsNodesEventLogSheet)
{
    Open(site);
    // "Import..." is offered in the Advanced edit mode.
    QTest::keyClick(window.get(), Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Configuration")));
    ASSERT_TRUE(Click(window->RadioGroupEditMode()->Button(1)));
    ASSERT_TRUE(window->ActionImport()->isVisible());

    tBrelmNode *node = Nodes()->NodeWithID(3);
    ASSERT_NE(Nodes()->GetNode(0), node);
    tLogReport *report = node->LogReportsCfgFile()->LogReports()->GetLogReport(0);
    ASSERT_NE(report, nullptr);
    QStringList requests;
    report->BuildRequestList(requests, QStringLiteral(",REQUEST,3"));
    ASSERT_FALSE(requests.isEmpty());
    const QString record = requests.first().section(u',', 0, 0);
    const QString file = folder.filePath(QStringLiteral("Log.csv"));
    ASSERT_TRUE(TextFile::WriteLines(file, {record + ",BEGIN,3", record + ",1,Fire Zone 1", record + ",END,3"}));
    answers.files = {file};
    window->ActionImport()->trigger();
    Settle();

    EXPECT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpNodeView);
    EXPECT_EQ(window->PageControlPanelView()->currentIndex(), TFormMain::npEventLogs);
    EXPECT_EQ(window->VisibleNode(), node);
    EXPECT_EQ(window->LogPageVisible(), 0);
    EXPECT_TRUE(report->Log().contains(record + ",1,Fire Zone 1"));
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

} // namespace
