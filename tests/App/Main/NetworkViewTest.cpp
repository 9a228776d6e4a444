// The window as an engineer uses it on the Network View and the node pages: the tab strips
// can be seen and clicked, the network holds only as many panels as the system has and
// each address once, the load-error dialog shows the problems of the file just read, the
// summaries follow the model, and the list sheets follow the nodes.
#include "App/DevicePage/FrameLoopDevices.h"
#include "Frames/FormLoadErrors.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Frames/FrameErrorList.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Frames/FrameLogFiles.h"
#include "App/Main/FrameGlobalDevices.h"
#include "App/Main/NetworkGrid.h"
#include "Causes/GlobalObject.h"
#include "Causes/Zones.h"
#include "Definitions/NodalInfo.h"
#include "Definitions/Protocols.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Property/TextFile.h"
#include "Site/LoopDevice.h"
#include "Site/LoopSubDevice.h"
#include "Site/Loops.h"
#include "Site/RecordLines.h"
#include "Platform/RadioGroup.h"
#include "MainWindowFixture.h"
#include "common/WindowUser.h"

#include <QAction>
#include <QButtonGroup>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

using namespace WindowUser;

class NetworkView : public MainWindow {
public:
    void SetUp() override
    {
        MainWindow::SetUp();
        Start(site);
        window->resize(1600, 1100);
        window->activateWindow();
        Settle();
    }

    // The main page and, below it, the sheet with those captions, clicked.
    void ShowPage(const QString &pPage, QTabWidget *pSheets = nullptr, const QString &pSheet = QString())
    {
        ClickTab(window->PageControlMain(), pPage);
        if (pSheets)
            ClickTab(pSheets, pSheet);
    }
    // The node's tab on the Node View clicked.
    void ShowNode(int pAddress)
    {
        const tBrelmNode *node = Nodes()->NodeWithID(pAddress);
        ASSERT_NE(node, nullptr);
        ClickTab(window->TabControlPanels(), QStringLiteral("[%1]%2").arg(pAddress).arg(node->Name()->Value()));
    }
    // The node-type palette's button of that type clicked (its class's tab first).
    void ChooseNodeType(const QString &pType)
    {
        QTabBar *classes = window->TabControlNodeClasses();
        for (int tab = 0; tab < classes->count(); ++tab) {
            ClickTab(classes, classes->tabText(tab));
            for (QAbstractButton *button : window->NodeTypeButtons()->buttons())
                if (button->text() == pType) {
                    Click(button);
                    return;
                }
        }
        FAIL() << "no palette button " << pType.toStdString();
    }
    void SweepAddresses(int pFrom, int pTo)
    {
        TNodeGrid *grid = window->NodeGrid();
        SweepCells(grid, grid->CellOf(pFrom), grid->CellOf(pTo));
        Settle();
    }

    TKovGeneralGrid *DeviceGrid() const { return window->FrameGlobalDevices()->DeviceSummary(); }
    TKovGeneralGrid *ZonalGrid() const { return window->FrameGlobalDevices()->ZonalSummary(); }
    // The device summary of the first node on the screen.
    void ShowDeviceSummary()
    {
        ShowPage(QStringLiteral("Node View"));
        ShowNode(Nodes()->GetNode(0)->ID());
        ClickTab(window->PageControlPanelView(), QStringLiteral("Device Summary"));
    }
    tLoopDevice *DeviceOf(TKovGeneralGrid *pGrid, int pColumn, int pRow) const
    {
        return dynamic_cast<tLoopDevice *>(pGrid->CellObject(pColumn, pRow));
    }
    int DeviceRow(const std::function<bool(const tLoopDevice *)> &pTest) const
    {
        for (int row = DeviceGrid()->FixedRows(); row < DeviceGrid()->RowCount(); ++row)
            if (const tLoopDevice *device = DeviceOf(DeviceGrid(), TFrameGlobalDevices::dsName, row);
                device && pTest(device))
                return row;
        return -1;
    }
    // A name typed into the device summary's name cell of pRow.
    void TypeName(int pRow, const QString &pName)
    {
        ClickCell(DeviceGrid(), TFrameGlobalDevices::dsName, pRow);
        QWidget *edit = DeviceGrid()->Editor(TFrameGlobalDevices::dsName)->Editor();
        ASSERT_TRUE(OnScreen(edit));
        QTest::keyClicks(edit, pName);
    }

    // "File > Open" of a site document, the load-error dialog answered with pContinue;
    // returns what the dialog listed ("" when it was not shown).
    QString Open(const QString &pFile, bool pContinue)
    {
        QString listed;
        ModalExec::TScopedHook hook([&](QDialog *pDialog) {
            auto *dialog = qobject_cast<TFormLoadErrors *>(pDialog);
            if (!dialog)
                return int(QDialog::Rejected);
            listed = dialog->MemoLoadErrors()->toPlainText();
            (pContinue ? dialog->BitBtnContinue() : dialog->BitBtnAbort())->click();
            return dialog->result();
        });
        answers.files = {pFile};
        window->ActionOpen()->trigger();
        Settle();
        return listed;
    }
    QString WriteFile(const QString &pName, const QStringList &pLines)
    {
        const QString file = folder.filePath(pName);
        EXPECT_TRUE(TextFile::WriteLines(file, pLines));
        return file;
    }
    // The fixture with one more line where the node list starts.
    QString FixtureWith(const QString &pName, const std::function<void(QStringList &)> &pChange)
    {
        QStringList lines;
        EXPECT_TRUE(TextFile::ReadLines(site, lines));
        pChange(lines);
        return WriteFile(pName, lines);
    }
    // "Tools > Import..." of a record file, on the page shown.
    void Import(const QStringList &pLines)
    {
        answers.files = {WriteFile(QStringLiteral("Import.csv"), pLines)};
        window->ActionImport()->trigger();
        Settle();
    }

    // --- the bad-input cases

    // The grid offers no address past the system's panels, and the model makes none.
    void SweepPastTheLimit()
    {
        const int max = window->Definitions()->MaxPanelsInSystem();
        ASSERT_EQ(max % TNodeGrid::cColumns, 4) << "the last row has cells past the limit";
        ShowPage(QStringLiteral("Network View"));
        ChooseNodeType(QStringLiteral("BP-4 Four Loop Panel"));
        const int count = Nodes()->NodeCount();
        SweepAddresses(max - 1, max + 2);
        EXPECT_NE(Nodes()->NodeWithID(max - 1), nullptr);
        EXPECT_NE(Nodes()->NodeWithID(max), nullptr);
        EXPECT_EQ(Nodes()->NodeCount(), count + 2);
        EXPECT_EQ(Nodes()->NodeWithID(max + 1), nullptr);
        EXPECT_EQ(window->TabControlPanels()->count(), count + 2);
        // Past the limit a click is no sweep.
        SweepAddresses(max + 3, max + 3);
        EXPECT_EQ(Nodes()->NodeCount(), count + 2);
        EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
        try {
            Nodes()->CreateNode(max + 1, Nodes()->GetNode(0)->NodalType());
            ADD_FAILURE() << "a node past the system's panels was made";
        } catch (const EKovError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Panel Address not valid \"%1\"").arg(max + 1));
        }
        EXPECT_EQ(Nodes()->NodeCount(), count + 2);
    }

    // A node's address is taken when it is typed whole (Return, or the field left), not at
    // each digit: another node's address is refused and said so; a free address whose first
    // digit is another node's address is taken.
    void DuplicateAddress()
    {
        ShowPage(QStringLiteral("Node View"), window->PageControlPanelView(), QStringLiteral("Global Properties"));
        const int first = Nodes()->GetNode(0)->ID();
        const int second = Nodes()->GetNode(1)->ID();
        ASSERT_LT(first, 10);
        const int free = first * 10 + 9;
        ASSERT_EQ(Nodes()->NodeWithID(free), nullptr);
        tBrelmNode *node = Nodes()->GetNode(1);
        ShowNode(second);
        auto *address = Shown<TKovSpinEdit>(window.get(), QStringLiteral("SpinEditAddress"));
        ASSERT_NE(address, nullptr);
        Type(address, QString::number(first));
        EXPECT_EQ(messages, QStringList{QStringLiteral("Panel Address already in use %1").arg(first)});
        EXPECT_EQ(node->ID(), second);
        EXPECT_EQ(address->Text(), QString::number(second));
        EXPECT_EQ(Nodes()->IndexOfNodeWithID(first), 0);

        messages.clear();
        QTest::mouseClick(address, Qt::LeftButton);
        QTest::keyClick(address, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(address, QString::number(first));
        EXPECT_TRUE(messages.isEmpty()) << "refused at its first digit";
        EXPECT_EQ(node->ID(), second);
        QTest::keyClicks(address, QStringLiteral("9"));
        QTest::keyClick(address, Qt::Key_Return);
        Settle();
        EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
        EXPECT_EQ(node->ID(), free);
        EXPECT_EQ(address->Text(), QString::number(free));
        // Typed and left with Tab.
        QTest::keyClick(address, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(address, QStringLiteral("47"));
        EXPECT_EQ(node->ID(), free);
        QTest::keyClick(address, Qt::Key_Tab);
        Settle();
        EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
        EXPECT_EQ(node->ID(), 47);
    }

    // The load-error dialog lists the problems of the file just read, never an earlier
    // file's; a clean file opens without it.
    void StaleLoadErrors()
    {
        for (const bool carryOn : {false, true}) {
            SCOPED_TRACE(carryOn ? "Continue" : "Abort");
            const QString stranger = carryOn ? QStringLiteral("Never Heard") : QStringLiteral("Unheard Of");
            const QString broken = FixtureWith(stranger + QStringLiteral(".brelm"), [&](QStringList &pLines) {
                pLines.insert(3, QStringLiteral("    ") + stranger + QStringLiteral(" = 7"));
            });
            EXPECT_TRUE(Open(broken, carryOn).contains(stranger));
            EXPECT_EQ(Open(site, false), QString());
            EXPECT_EQ(Site()->FileName(), site);
            EXPECT_GT(Nodes()->NodeCount(), 1);
        }
    }

    // A device of one channel keeps its zone on the device itself: the zonal summary lists
    // it under that zone.
    void ZonalSubDevice0()
    {
        ShowDeviceSummary();
        const int row = DeviceRow([](const tLoopDevice *d) {
            return d->SubDeviceCount() == 0 && d->GetSubDevice(0)->SupportsZones() && !d->FirstZone();
        });
        ASSERT_GE(row, DeviceGrid()->FixedRows()) << "the fixture has a device of one channel without zone";
        tLoopDevice *device = DeviceOf(DeviceGrid(), TFrameGlobalDevices::dsName, row);
        TObject *zone = nullptr;
        {
            ModalExec::TScopedHook hook([&](QDialog *pDialog) {
                auto *form = qobject_cast<TFormSelectGlobalObject *>(pDialog);
                for (int i = 0; form && i < form->ListBoxIG()->count() && !zone; ++i)
                    if (form->EntryObject(i)) {
                        zone = form->EntryObject(i);
                        form->ListBoxIG()->setCurrentRow(i);
                    }
                return int(zone ? TFormSelectGlobalObject::saOK : TFormSelectGlobalObject::saCancel);
            });
            ClickCell(DeviceGrid(), TFrameGlobalDevices::dsZone, row);
            DeviceGrid()->TimerTick();
        }
        ASSERT_NE(zone, nullptr);
        ASSERT_EQ(device->GetSubDevice(0)->Zone(), zone);
        ClickTab(window->FrameGlobalDevices()->PageControl(), QStringLiteral("Zonal Summary"));
        int found = -1;
        for (int r = ZonalGrid()->FixedRows(); r < ZonalGrid()->RowCount(); ++r)
            if (DeviceOf(ZonalGrid(), TFrameGlobalDevices::zsName, r) == device)
                found = r;
        ASSERT_GE(found, ZonalGrid()->FixedRows());
        EXPECT_TRUE(OnScreen(ZonalGrid()));
        EXPECT_EQ(ZonalGrid()->Cell(TFrameGlobalDevices::zsZoneName, found),
                  dynamic_cast<tBrelmZone *>(zone)->ExpandedName());
        EXPECT_EQ(ZonalGrid()->Cell(TFrameGlobalDevices::zsSubDevices, found), QStringLiteral("0"));
    }

    // An import fills the device summary shown again: a device renamed by the import shows
    // its new name, and a name typed afterwards renames the device.
    void SummaryAfterImport()
    {
        tBrelmNode *node = Nodes()->GetNode(0);
        ShowImport();
        ShowDeviceSummary();
        const int row = DeviceRow([](const tLoopDevice *d) { return d->Name().size() > 3; });
        ASSERT_GE(row, DeviceGrid()->FixedRows());
        const QString name = DeviceOf(DeviceGrid(), TFrameGlobalDevices::dsName, row)->Name();
        QStringList lines;
        for (const tBrelmRecord record : {br_DeviceFields, br_Names}) {
            QStringList set;
            tErrorList errors;
            ASSERT_TRUE(Site()->ExportRecordSet(record, node, set, &errors));
            lines += set;
        }
        ASSERT_EQ(lines.filter(name).size(), 1) << TestSupport::Joined(lines).toStdString();
        lines.replaceInStrings(name, QStringLiteral("Renamed By Import"));
        Import(lines);
        EXPECT_EQ(DeviceGrid()->Cell(TFrameGlobalDevices::dsName, row), QStringLiteral("Renamed By Import"));
        tLoopDevice *device = DeviceOf(DeviceGrid(), TFrameGlobalDevices::dsName, row);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->Name(), QStringLiteral("Renamed By Import"));
        TypeName(row, QStringLiteral("Boiler"));
        EXPECT_EQ(device->Name(), QStringLiteral("Boiler"));
        EXPECT_EQ(DeviceGrid()->Cell(TFrameGlobalDevices::dsName, row), QStringLiteral("Boiler"));
    }
};

struct tBadInput {
    const char *Name;
    void (NetworkView::*Run)();
};

class BadInput : public NetworkView, public ::testing::WithParamInterface<tBadInput> {};

TEST_P(BadInput, IsRefusedOrShownAsItIs)
{
    (this->*GetParam().Run)();
}

INSTANTIATE_TEST_SUITE_P(Window, BadInput,
                         ::testing::Values(tBadInput{"SweepPastTheLimit", &NetworkView::SweepPastTheLimit},
                                           tBadInput{"DuplicateAddress", &NetworkView::DuplicateAddress},
                                           tBadInput{"StaleLoadErrors", &NetworkView::StaleLoadErrors},
                                           tBadInput{"ZonalSubDevice0", &NetworkView::ZonalSubDevice0},
                                           tBadInput{"SummaryAfterImport", &NetworkView::SummaryAfterImport}),
                         [](const ::testing::TestParamInfo<tBadInput> &pInfo) { return pInfo.param.Name; });

// The node-class tabs can be seen: every class is offered, a repeater is placed and the
// empty space takes a node away.
TEST_F(NetworkView, EveryNodeClassIsOfferedOnTabsThatCanBeSeen)
{
    ShowPage(QStringLiteral("Network View"));
    QTabBar *classes = window->TabControlNodeClasses();
    ASSERT_GT(classes->count(), 1);
    ChooseNodeType(QStringLiteral("BR-1 Network Repeater"));
    ASSERT_EQ(Nodes()->NodeWithID(20), nullptr);
    SweepAddresses(20, 20);
    ASSERT_NE(Nodes()->NodeWithID(20), nullptr);
    EXPECT_EQ(Nodes()->NodeWithID(20)->NodalType()->TypeDescription(), QStringLiteral("BR-1 Network Repeater"));
    ChooseNodeType(QStringLiteral("Empty Space"));
    const int count = Nodes()->NodeCount();
    SweepAddresses(20, 20);
    EXPECT_EQ(Nodes()->NodeWithID(20), nullptr);
    EXPECT_EQ(Nodes()->NodeCount(), count - 1);
    EXPECT_EQ(window->TabControlPanels()->count(), count - 1);
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// A node given a new address on its page moves to its place among the nodes: its tab is
// captioned with the address, stands in address order and stays chosen.
TEST_F(NetworkView, ANodeGivenANewAddressMovesToItsPlaceAndKeepsItsTab)
{
    ShowPage(QStringLiteral("Node View"), window->PageControlPanelView(), QStringLiteral("Global Properties"));
    ASSERT_GE(Nodes()->NodeCount(), 3);
    tBrelmNode *node = Nodes()->GetNode(0);
    const int last = Nodes()->GetNode(Nodes()->NodeCount() - 1)->ID();
    const int moved = last + 1;
    ShowNode(node->ID());
    auto *address = Shown<TKovSpinEdit>(window.get(), QStringLiteral("SpinEditAddress"));
    ASSERT_NE(address, nullptr);
    Type(address, QString::number(moved));
    ASSERT_EQ(node->ID(), moved);
    QTabBar *tabs = window->TabControlPanels();
    ASSERT_EQ(tabs->count(), Nodes()->NodeCount());
    for (int i = 0; i < Nodes()->NodeCount(); ++i) {
        const tBrelmNode *at = Nodes()->GetNode(i);
        if (i > 0) {
            EXPECT_LT(Nodes()->GetNode(i - 1)->ID(), at->ID()) << i;
        }
        EXPECT_EQ(tabs->tabText(i), QStringLiteral("[%1]%2").arg(at->ID()).arg(at->Name()->Value())) << i;
    }
    EXPECT_EQ(Nodes()->IndexOf(node), Nodes()->NodeCount() - 1);
    EXPECT_EQ(tabs->currentIndex(), Nodes()->NodeCount() - 1);
    EXPECT_EQ(window->VisibleNode(), node);
    EXPECT_EQ(address->Text(), QString::number(moved));
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// The Panel Loops sheet is offered for a node whose type has loops only.
TEST_F(NetworkView, ThePanelLoopsSheetIsOfferedForNodesWithLoops)
{
    ShowPage(QStringLiteral("Network View"));
    ChooseNodeType(QStringLiteral("BR-1 Network Repeater"));
    SweepAddresses(20, 20);
    ASSERT_NE(Nodes()->NodeWithID(20), nullptr);
    ASSERT_EQ(Nodes()->NodeWithID(20)->NodalType()->MaxLoops(), 0);
    ShowPage(QStringLiteral("Node View"));
    QTabBar *sheets = window->PageControlPanelView()->tabBar();
    const int loops = window->PageControlPanelView()->indexOf(window->findChild<QWidget *>(QStringLiteral("TabSheetLoopsFitted")));
    ASSERT_GE(loops, 0);
    ShowNode(Nodes()->GetNode(0)->ID());
    EXPECT_TRUE(sheets->isTabVisible(loops));
    ShowNode(20);
    EXPECT_FALSE(sheets->isTabVisible(loops));
    ShowNode(Nodes()->GetNode(0)->ID());
    EXPECT_TRUE(ClickTab(sheets, QStringLiteral("Panel Loops")));
}

// The event-log tabs can be seen, and a click on one shows that log.
TEST_F(NetworkView, EveryEventLogHasATabThatCanBeSeenAndChosen)
{
    ShowPage(QStringLiteral("Node View"));
    ShowNode(Nodes()->GetNode(0)->ID());
    ClickTab(window->PageControlPanelView(), QStringLiteral("Event Logs"));
    const tLogReports *reports = Nodes()->GetNode(0)->LogReportsCfgFile()->LogReports();
    QTabBar *tabs = Shown<QTabBar>(window.get(), QStringLiteral("TabControlLogs"));
    ASSERT_NE(tabs, nullptr) << "the event-log tabs are not on the screen";
    ASSERT_EQ(tabs->count(), reports->ReportCount());
    ASSERT_GT(tabs->count(), 1);
    for (int i = tabs->count() - 1; i >= 0; --i) {
        ClickTab(tabs, tabs->tabText(i));
        EXPECT_EQ(reports->CurrentLogReport(), reports->GetLogReport(i));
        EXPECT_EQ(window->LogPageVisible(), i);
    }
}

// A list sheet shows the nodes as they are when it is chosen: a renamed node under its new
// name, and a node's full address as its column's title.
TEST_F(NetworkView, AListSheetShowsTheNodesAsTheyAreWhenChosen)
{
    ShowPage(QStringLiteral("Node View"), window->PageControlPanelView(), QStringLiteral("Global Properties"));
    const tBrelmNode *node = Nodes()->NodeWithID(12);
    ASSERT_NE(node, nullptr);
    ShowNode(12);
    QLineEdit *name = Shown<QLineEdit>(window.get(), QStringLiteral("EditPanelName"));
    ASSERT_NE(name, nullptr);
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Boiler House"));
    ASSERT_EQ(node->Name()->Value(), QStringLiteral("Boiler House"));

    ShowPage(QStringLiteral("Network View"), window->PageControlNetworkView(), QStringLiteral("Global Zoning"));
    TFrameGlobalObjectEditor *frame = window->ListEditorFrame(sm_ZoneList);
    TKovGeneralGrid *panels = frame->KovGeneralGridGlobalPanelList();
    ASSERT_TRUE(OnScreen(panels));
    const int row = Nodes()->IndexOf(node) + 1;
    EXPECT_EQ(panels->Cell(0, row), QStringLiteral("N12"));
    EXPECT_EQ(panels->Cell(1, row), QStringLiteral("Boiler House"));

    // The object grid's column of that node is titled in full.
    TKovGeneralGrid *objects = frame->KovGeneralGridGlobal();
    const int column = 3 + Nodes()->IndexOf(node);
    ASSERT_EQ(objects->Cell(column, 0), QStringLiteral("N12"));
    objects->viewport()->grab();
    EXPECT_GE(objects->ColWidths(column), objects->fontMetrics().horizontalAdvance(QStringLiteral("N12")));
}

// A name typed into the blank last row of a list's grid makes the object at the first key;
// the whole edit is one undo step, as typing into an object's row is.
TEST_F(NetworkView, ANameTypedIntoTheBlankRowIsOneUndoStep)
{
    ShowPage(QStringLiteral("Network View"), window->PageControlNetworkView(), QStringLiteral("Global Zoning"));
    TKovGeneralGrid *grid = window->ListEditorFrame(sm_ZoneList)->KovGeneralGridGlobal();
    const int zones = Site()->ZoneList()->Count();
    ASSERT_EQ(grid->RowCount(), zones + 2) << "the titles, a row per zone and the blank row";
    TypeInCell(grid, 1, zones + 1, QStringLiteral("Stair core east"));
    ASSERT_EQ(Site()->ZoneList()->Count(), zones + 1);
    EXPECT_EQ(Site()->ZoneList()->GetGlobalObject(zones)->Name(), QStringLiteral("Stair core east"));

    window->ActionUndo()->trigger();
    EXPECT_EQ(Site()->ZoneList()->Count(), zones) << "one Undo takes the typed zone away";
    EXPECT_FALSE(window->ActionUndo()->isEnabled());
    window->ActionRedo()->trigger();
    ASSERT_EQ(Site()->ZoneList()->Count(), zones + 1);
    EXPECT_EQ(Site()->ZoneList()->GetGlobalObject(zones)->Name(), QStringLiteral("Stair core east"));
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// Delete Selected on a zone that a device needs, clicked while the zone's name cell is
// open: the zone is kept whether the question is answered with Continue or Abort, and its
// row goes back to how it was: the name shown in the cell and no edit box over it, also
// when the person then clicks back into the grid below its rows.
TEST_F(NetworkView, ARefusedDeletionLeavesTheRowAsItWas)
{
    closer.Stop(); // the question is answered here
    UnexpectedDialogs unexpected;
    window->resize(1366, 768);
    Settle();
    ShowPage(QStringLiteral("Network View"), window->PageControlNetworkView(), QStringLiteral("Global Zoning"));
    TFrameGlobalObjectEditor *frame = window->ListEditorFrame(sm_ZoneList);
    TKovGeneralGrid *grid = frame->KovGeneralGridGlobal();
    tBrelmGlobalArray *zones = Site()->ZoneList();
    const QString name = QStringLiteral("Plant <Z>");
    const tBrelmGlobalObject *zone = zones->ObjectWithName(name);
    ASSERT_NE(zone, nullptr);
    const int row = zones->IndexOf(zone) + 1;
    const int count = zones->Count();
    QWidget *edit = grid->Editor(1)->Editor();
    for (const QString &answer : {QStringLiteral("Continue"), QStringLiteral("Abort")}) {
        SCOPED_TRACE(answer.toStdString());
        ClickCell(grid, 1, row - 1);
        ClickCell(grid, 1, row);
        ASSERT_TRUE(OnScreen(edit)) << "the name cell is open";
        DialogAnswer question([&](QWidget *pDialog) { Click(ShownButton(pDialog, answer)); }, "TFormLoadErrors");
        ASSERT_TRUE(Click(frame->BitBtnDeleteSelected()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return question.Answered(); }));
        // The window is active again, as a click on it makes it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Settle();
        EXPECT_EQ(zones->Count(), count);
        EXPECT_EQ(zones->IndexOf(zone) + 1, row) << "the zone is kept in its place";
        EXPECT_EQ(zones->ActiveChild() + 1, row);
        // A click into the grid's room below its rows.
        const QRect last = grid->CellRect(1, grid->RowCount() - 1);
        ASSERT_LT(last.bottom() + last.height(), grid->viewport()->height());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + last.height()));
        Settle();
        EXPECT_FALSE(OnScreen(edit)) << "no edit box is over the name";
        EXPECT_EQ(grid->Cell(1, row), name);
        EXPECT_EQ(zone->Name(), name);
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// A list sheet in view while a move of nodes is undone shows the nodes as they are again:
// each panel column is titled with its node's address and ticked where the node holds the
// object, on every list's sheet, after an exchange of two nodes and after a node's move to
// an empty address.
TEST_F(NetworkView, AListSheetShowsTheNodesAsTheyAreAfterAnUndo)
{
    struct tSheet {
        const char *Caption;
        tSiteMemberSlot List;
    };
    const tSheet sheets[] = {{"Global Zoning", sm_ZoneList},
                             {"Modes", sm_ModeList},
                             {"Sequences", sm_Sequences},
                             {"Pulse Patterns", sm_PulsePatterns}};
    struct tMove {
        int From;
        int To;
    };
    // Nodes 1 and 3 exchanged; node 1 moved to the empty address 2.
    const tMove moves[] = {{1, 3}, {1, 2}};
    ASSERT_NE(Nodes()->NodeWithID(3), nullptr);
    ASSERT_EQ(Nodes()->NodeWithID(2), nullptr);
    const auto shownAsTheyAre = [&](const tSheet &pSheet) {
        const auto *list = dynamic_cast<const tBrelmGlobalArray *>(Site()->Member(pSheet.List));
        ASSERT_NE(list, nullptr);
        TKovGeneralGrid *grid = window->ListEditorFrame(pSheet.List)->KovGeneralGridGlobal();
        ASSERT_TRUE(OnScreen(grid));
        ASSERT_EQ(grid->ColCount(), 3 + Nodes()->NodeCount());
        for (int n = 0; n < Nodes()->NodeCount(); ++n) {
            const tBrelmNode *node = Nodes()->GetNode(n);
            EXPECT_EQ(grid->Cell(3 + n, 0), QStringLiteral("N%1").arg(node->ID())) << n;
            for (int i = 0; i < list->Count(); ++i)
                EXPECT_EQ(grid->Cell(3 + n, i + 1), list->GetGlobalObject(i)->ValidOnPanel(node) ? QStringLiteral("1")
                                                                                                  : QStringLiteral("0"))
                    << list->GetGlobalObject(i)->Name().toStdString() << " on N" << node->ID();
        }
    };
    for (const tSheet &sheet : sheets)
        for (const tMove &move : moves) {
            SCOPED_TRACE(QStringLiteral("%1, %2 to %3").arg(QString::fromLatin1(sheet.Caption)).arg(move.From).arg(move.To).toStdString());
            tBrelmNode *moved = Nodes()->NodeWithID(move.From);
            ShowPage(QStringLiteral("Network View"), window->PageControlNetworkView(), QStringLiteral("Network Overview"));
            SweepCells(window->NodeGrid(), window->NodeGrid()->CellOf(move.From), window->NodeGrid()->CellOf(move.To),
                       Qt::AltModifier);
            ASSERT_EQ(moved->ID(), move.To);
            ClickTab(window->PageControlNetworkView(), QString::fromLatin1(sheet.Caption));
            shownAsTheyAre(sheet);
            ClickTool(window.get(), window->ActionUndo());
            ASSERT_EQ(moved->ID(), move.From);
            shownAsTheyAre(sheet);
        }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// A device renamed in the device summary is shown under its new name in the zonal summary
// as one filled afresh shows it, also on a node moved to another address: a node added, the
// device summary in view, nodes 7 and 1 exchanged, and a device named by a template renamed.
TEST_F(NetworkView, TheZonalSummaryShowsANameTypedIntoTheDeviceSummary)
{
    ShowPage(QStringLiteral("Network View"));
    ChooseNodeType(QStringLiteral("BP-4 Four Loop Panel"));
    SweepAddresses(20, 20);
    ChooseNodeType(QStringLiteral("BP-4 Four Loop Panel")); // let go of the type
    ASSERT_NE(Nodes()->NodeWithID(20), nullptr);
    ShowDeviceSummary();
    tBrelmNode *moved = Nodes()->NodeWithID(1);
    ShowPage(QStringLiteral("Network View"), window->PageControlNetworkView(), QStringLiteral("Network Overview"));
    SweepCells(window->NodeGrid(), window->NodeGrid()->CellOf(7), window->NodeGrid()->CellOf(1), Qt::AltModifier);
    ASSERT_EQ(moved->ID(), 7);
    ShowPage(QStringLiteral("Node View"));
    ShowNode(7);
    ASSERT_TRUE(OnScreen(DeviceGrid()));
    const int row = DeviceRow([](const tLoopDevice *d) { return d->Name() == QStringLiteral("Unit <d>") && d->FirstZone(); });
    ASSERT_GE(row, DeviceGrid()->FixedRows()) << "the fixture's node 1 has a zoned device named by a template";
    const tLoopDevice *device = DeviceOf(DeviceGrid(), TFrameGlobalDevices::dsName, row);
    TypeName(row, QStringLiteral("Alpha"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Settle();
    ASSERT_EQ(device->Name(), QStringLiteral("Alpha"));

    const auto shown = [&] {
        QStringList texts;
        for (int r = ZonalGrid()->FixedRows(); r < ZonalGrid()->RowCount(); ++r)
            for (int c = 0; c < ZonalGrid()->ColCount(); ++c)
                texts.append(ZonalGrid()->Cell(c, r));
        return texts;
    };
    ClickTab(window->FrameGlobalDevices()->PageControl(), QStringLiteral("Zonal Summary"));
    ASSERT_TRUE(OnScreen(ZonalGrid()));
    int rows = 0;
    for (int r = ZonalGrid()->FixedRows(); r < ZonalGrid()->RowCount(); ++r)
        if (DeviceOf(ZonalGrid(), TFrameGlobalDevices::zsName, r) == device) {
            ++rows;
            EXPECT_EQ(ZonalGrid()->Cell(TFrameGlobalDevices::zsName, r), QStringLiteral("Alpha")) << r;
        }
    EXPECT_GT(rows, 0);
    // The same as a summary filled afresh.
    const QStringList typed = shown();
    ShowNode(Nodes()->GetNode(0)->ID());
    ShowNode(7);
    EXPECT_EQ(shown(), typed);
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// The address clicked on the network grid is marked in the site it was clicked in only: the
// next site, new or opened, shows no address marked.
TEST_F(NetworkView, TheNetworkGridMarksNoAddressInTheNextSite)
{
    TNodeGrid *grid = window->NodeGrid();
    // The band under the cell's picture where its address is written: black while marked.
    const auto marked = [&](int pAddress) {
        const QPoint cell = grid->CellOf(pAddress);
        const QRect rect = grid->CellRect(cell.x(), cell.y());
        return grid->viewport()->grab().toImage().pixel(rect.left() + 2, rect.bottom() - 1) == QColor(Qt::black).rgb();
    };
    for (QAction *next : {window->ActionNew(), window->ActionOpen()}) {
        SCOPED_TRACE(next->text().toStdString());
        ShowPage(QStringLiteral("Network View"), window->PageControlNetworkView(), QStringLiteral("Network Overview"));
        SweepAddresses(3, 3);
        ASSERT_TRUE(marked(3));
        answers.files = {site};
        ClickTool(window.get(), next);
        ShowPage(QStringLiteral("Network View"), window->PageControlNetworkView(), QStringLiteral("Network Overview"));
        EXPECT_FALSE(marked(3));
        EXPECT_TRUE(grid->Selection().isEmpty());
    }
    EXPECT_EQ(Site()->FileName(), site);
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// The problems of an import stay with their file: its tab on the Errors page shows the
// file's lines.
TEST_F(NetworkView, AnImportWithProblemsShowsItsFileOnTheErrorsPage)
{
    const QStringList lines{QStringLiteral("999,BEGIN,1"), QStringLiteral("999,1,2"), QStringLiteral("999,END")};
    ShowImport();
    Import(lines);
    ASSERT_GT(window->GetErrors()->Count(), 0);
    window->PageControlMain()->setTabVisible(TFormMain::mpErrors, true);
    ShowPage(QStringLiteral("Errors"));
    QTabBar *files = Shown<QTabBar>(window.get(), QStringLiteral("TabControlImportedFiles"));
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->tabText(0), QStringLiteral("Import.csv"));
    QPlainTextEdit *source = Shown<QPlainTextEdit>(window.get(), QStringLiteral("MemoImportedFile"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->toPlainText(), lines.join(QLatin1Char('\n')));
}

// A new site's objects are valid on its first node as on every panel placed later: after
// File > New its two zones are ticked in the columns of node 1 and of a node placed next,
// and a device placed on node 1 is offered them when its zone is chosen.
TEST_F(NetworkView, ANewSitesZonesAreValidOnItsFirstNodeAsOnANodePlacedLater)
{
    ClickTool(window.get(), window->ActionNew());
    Settle();
    ASSERT_EQ(Nodes()->NodeCount(), 1);
    const QString panelType = Nodes()->GetNode(0)->NodalType()->TypeDescription();
    ShowPage(QStringLiteral("Network View"), window->PageControlNetworkView(), QStringLiteral("Network Overview"));
    ChooseNodeType(panelType);
    SweepAddresses(2, 2);
    ChooseNodeType(panelType); // the palette lets the type go
    ASSERT_EQ(Nodes()->NodeCount(), 2);

    ShowPage(QStringLiteral("Network View"), window->PageControlNetworkView(), QStringLiteral("Global Zoning"));
    TKovGeneralGrid *objects = window->ListEditorFrame(sm_ZoneList)->KovGeneralGridGlobal();
    ASSERT_TRUE(OnScreen(objects));
    ASSERT_EQ(Site()->ZoneList()->Count(), 2) << "a new site has two zones";
    QStringList zones;
    for (int row = objects->FixedRows(); row < objects->FixedRows() + 2; ++row) {
        zones.append(objects->Cell(1, row));
        for (int node = 0; node < 2; ++node) {
            ASSERT_EQ(objects->Cell(3 + node, 0), QStringLiteral("N%1").arg(node + 1));
            EXPECT_EQ(objects->Cell(3 + node, row), QStringLiteral("1")) << zones.last().toStdString() << " on N" << node + 1;
        }
    }

    // A device placed on node 1's first loop from the palette, and its zone chosen on the
    // device summary: the choice offers both zones.
    ShowPage(QStringLiteral("Node View"));
    ShowNode(1);
    ClickTab(window->PageControlPanelView(), QStringLiteral("Panel Loops"));
    Type(Shown(window.get(), QStringLiteral("SpinEditLoopsFitted")), QStringLiteral("1"));
    ClickTab(window->PageControlPanelView(), QStringLiteral("Loops"));
    ASSERT_TRUE(ClickTab(window->TabControlLoops(), QStringLiteral("Loop 1")));
    tLoop *loop = Nodes()->GetNode(0)->LoopList()->LoopAtAddress(1);
    ASSERT_NE(loop, nullptr);
    std::vector<tDeviceButton> offered;
    loop->FillDeviceButtons(nullptr, offered);
    ASSERT_FALSE(offered.empty());
    TFrameLoopDevices *loopPage = window->FrameLoopDevices();
    QAbstractButton *type = ShownButton(loopPage->PanelComponentPalette(), offered.front().Caption);
    ASSERT_TRUE(Click(type));
    Sweep(loopPage->DeviceGrid()->viewport(), loopPage->DeviceGrid()->CellRectOf(1).center(),
          loopPage->DeviceGrid()->CellRectOf(1).center());
    ASSERT_TRUE(Click(type)); // the palette lets the type go
    const tLoopDevice *placed = loop->LoopDevices()->LoopDevice(0);
    ASSERT_TRUE(placed && placed->Device() == offered.front().Device && placed->SupportsZones());

    ClickTab(window->PageControlPanelView(), QStringLiteral("Device Summary"));
    const int row = DeviceRow([&](const tLoopDevice *pDevice) { return pDevice == placed; });
    ASSERT_GE(row, DeviceGrid()->FixedRows());
    QStringList listed;
    {
        ModalExec::TScopedHook hook([&](QDialog *pDialog) {
            if (auto *form = qobject_cast<TFormSelectGlobalObject *>(pDialog))
                for (int i = 0; i < form->ListBoxIG()->count(); ++i)
                    if (form->EntryObject(i))
                        listed.append(form->ListBoxIG()->item(i)->text());
            return int(TFormSelectGlobalObject::saCancel);
        });
        ClickCell(DeviceGrid(), TFrameGlobalDevices::dsZone, row);
        DeviceGrid()->TimerTick();
    }
    ASSERT_EQ(listed.size(), 2) << listed.join(u',').toStdString();
    for (const QString &zone : zones)
        EXPECT_TRUE(listed.filter(zone).size() == 1) << zone.toStdString() << " in " << listed.join(u',').toStdString();
}

// A node's record files read one at a time into a new site through "Import...", the names
// first, into a node placed as another type than its panel's. The names set is refused while
// the devices it names are not there, and the device fields while their System devices are
// another type's; the Errors page says which and what to read first. The panel's settings
// give the node its type, and the device fields then place the devices: a System-loop device
// of another type than the placed node's shows its type's name, and the zones and groups that
// the devices name but the site does not hold yet show alike in every cell, named in the
// import's entries. The names read again reach every device.
TEST_F(NetworkView, ANodesRecordFilesReadOneAtATimeNameTheDevicesOrSayWhatToReadFirst)
{
    const int address = 3;
    const auto deviceKey = [](const tLoopDevice *pDevice) {
        return QStringLiteral("%1.%2").arg(pDevice->Loop()->LoopAddress()).arg(pDevice->LoopAddress());
    };
    // The node's Device Summary: each device's name, zone, input group and output group
    // cells, by loop and device address.
    using tRow = std::array<QString, 4>;
    const auto summary = [&] {
        ShowPage(QStringLiteral("Node View"));
        ShowNode(address);
        ClickTab(window->PageControlPanelView(), QStringLiteral("Device Summary"));
        QMap<QString, tRow> rows;
        for (int row = DeviceGrid()->FixedRows(); row < DeviceGrid()->RowCount(); ++row)
            if (const tLoopDevice *device = DeviceOf(DeviceGrid(), TFrameGlobalDevices::dsName, row))
                rows.insert(deviceKey(device), {DeviceGrid()->Cell(TFrameGlobalDevices::dsName, row),
                                                DeviceGrid()->Cell(TFrameGlobalDevices::dsZone, row),
                                                DeviceGrid()->Cell(TFrameGlobalDevices::dsInputGroup, row),
                                                DeviceGrid()->Cell(TFrameGlobalDevices::dsOutputGroup, row)});
        return rows;
    };
    const QMap<QString, tRow> sourceRows = summary();
    // The node's sets as a send writes them.
    tBrelmNode *source = Nodes()->NodeWithID(address);
    const auto setFile = [&](int pRecord, const QString &pName) {
        QStringList lines;
        tErrorList errors;
        EXPECT_TRUE(Site()->ExportRecordSet(pRecord, source, lines, &errors)) << pName.toStdString();
        return WriteFile(QStringLiteral("FixtureSite(%1)").arg(address) + pName + QStringLiteral(".csv"), lines);
    };
    const QString names = setFile(br_Names, QStringLiteral("Names"));
    const QString fields = setFile(br_DeviceFields, QStringLiteral("Device Fields"));
    const QString settings = setFile(br_PanelSettings, QStringLiteral("Panel Config"));
    const QString sourceType = source->NodalType()->TypeDescription();
    // The names as the set carries them (placeholders expanded).
    QMap<QString, QString> sentNames;
    for (int l = 0; l < source->LoopList()->LoopCount(); ++l) {
        const tLoopDevices *devices = source->LoopList()->GetLoop(l)->LoopDevices();
        for (int d = 0; d < devices->DeviceCount(); ++d)
            if (const tLoopDevice *device = devices->LoopDevice(d); device && device->Fitted())
                sentNames.insert(deviceKey(device), device->ExpandedName());
    }

    ClickTool(window.get(), window->ActionNew());
    Settle();
    // The node placed first, of a type whose System loop holds other devices; its
    // System-loop devices' names and types.
    const QString placedType = QStringLiteral("BP-4 Four Loop Panel");
    ASSERT_NE(sourceType, placedType);
    ShowPage(QStringLiteral("Network View"), window->PageControlNetworkView(), QStringLiteral("Network Overview"));
    ChooseNodeType(placedType);
    SweepAddresses(address, address);
    ChooseNodeType(placedType); // the palette lets the type go
    const tBrelmNode *node = Nodes()->NodeWithID(address);
    ASSERT_NE(node, nullptr);
    const tLoopDevices *system = node->LoopList()->SystemLoop()->LoopDevices();
    QMap<int, QPair<QString, QString>> systemBefore;
    for (int d = 0; d < system->DeviceCount(); ++d)
        if (const tLoopDevice *device = system->LoopDevice(d); device && device->Fitted())
            systemBefore.insert(d + 1, {device->Name(), device->TypeName()});

    ShowImport();
    TFrameErrorList *entries = window->FrameErrorListOverview();
    const auto shownEntries = [&] {
        QStringList shown;
        TKovGeneralGrid *grid = entries->KovGeneralGridErrors();
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
            shown.append(grid->Cell(1, row));
        return shown;
    };
    const auto importFile = [&](const QString &pFile) {
        answers.files = {pFile};
        window->ActionImport()->trigger();
        Settle();
    };

    // The names first: refused, and said where the import's file is shown.
    importFile(names);
    EXPECT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpErrors);
    ASSERT_TRUE(OnScreen(entries));
    const QStringList refused = shownEntries();
    EXPECT_EQ(refused.filter(QStringLiteral("read the node's \"Device Fields\" first: Loop 1: 1-")).size(), 1)
        << refused.join(u'\n').toStdString();
    EXPECT_EQ(refused.filter(QStringLiteral("set not read")).size(), 1);
    for (auto device = systemBefore.cbegin(); device != systemBefore.cend(); ++device)
        EXPECT_EQ(system->LoopDevice(device.key() - 1)->Name(), device.value().first) << "a refused set names nothing";

    // The device fields of the panel's type: refused, and the System loop is as it was.
    importFile(fields);
    const QStringList otherType = shownEntries();
    EXPECT_EQ(otherType.filter(QStringLiteral("System devices of another node type - read the node's \"Panel Config\" "
                                              "first: Loop 9: "))
                  .size(),
              1)
        << otherType.join(u'\n').toStdString();
    for (auto device = systemBefore.cbegin(); device != systemBefore.cend(); ++device)
        EXPECT_EQ(system->LoopDevice(device.key() - 1)->TypeName(), device.value().second) << "a refused set places nothing";
    // The panel's settings give the node its type.
    importFile(settings);
    EXPECT_EQ(shownEntries().filter(QStringLiteral("Node type changed from \"") + placedType).size(), 1)
        << shownEntries().join(u'\n').toStdString();
    EXPECT_EQ(node->NodalType()->TypeDescription(), sourceType);

    // The device fields: each System-loop device shows the name the panel's type gives it,
    // or the name it had where its type stayed.
    QMap<int, QString> fixedNames;
    for (const QString &line : node->NodalType()->FixedDeviceNames()->Lines())
        if (const QStringList parts = line.split(u','); parts.size() >= 5 && parts[1] != QLatin1String("BEGIN") &&
                                                        parts[1] != QLatin1String("END"))
            fixedNames.insert(parts[2].toInt(), parts[4]);
    importFile(fields);
    const QStringList placed = shownEntries();
    EXPECT_TRUE(placed.filter(QStringLiteral("set not read")).isEmpty()) << placed.join(u'\n').toStdString();
    QMap<QString, tRow> rows = summary();
    for (const QString &key : sourceRows.keys())
        ASSERT_TRUE(rows.contains(key)) << key.toStdString();
    int typeChanged = 0;
    for (int d = 0; d < system->DeviceCount(); ++d) {
        const tLoopDevice *device = system->LoopDevice(d);
        if (!device || !device->Fitted())
            continue;
        const QString key = deviceKey(device);
        const auto before = systemBefore.value(d + 1);
        if (before.second == device->TypeName()) {
            EXPECT_EQ(rows.value(key)[0], before.first) << key.toStdString();
        } else {
            ++typeChanged;
            EXPECT_EQ(rows.value(key)[0], fixedNames.value(d + 1)) << key.toStdString() << " was "
                                                                  << before.first.toStdString();
        }
    }
    EXPECT_GE(typeChanged, 1);
    // A zone or group of the node's loops that the new site does not hold shows "<Unknown>"
    // in its cell, whichever kind it is; the entries name them and the file to read.
    const QString unknown = QStringLiteral("<Unknown>");
    std::array<int, 4> waiting{};
    for (auto row = sourceRows.cbegin(); row != sourceRows.cend(); ++row) {
        if (row.key().section(u'.', 0, 0).toInt() == node->LoopList()->ABusLoop()->LoopAddress())
            continue;
        for (size_t k = 1; k < row->size(); ++k) {
            const QString shown = rows.value(row.key())[k];
            EXPECT_EQ(shown, row.value()[k].isEmpty() ? QString() : unknown) << row.key().toStdString() << " " << k;
            waiting[k] += shown == unknown;
        }
    }
    EXPECT_GE(waiting[1], 1) << "a zone not held yet";
    EXPECT_GE(waiting[2], 1) << "an input group not held yet";
    EXPECT_GE(waiting[3], 1) << "an output group not held yet";
    ShowPage(QStringLiteral("Errors"));
    const QStringList hints = shownEntries();
    for (const QString &hint : {QStringLiteral("Zones not in the site yet"), QStringLiteral("Input groups not in the site yet"),
                                QStringLiteral("Output groups not in the site yet")})
        EXPECT_EQ(hints.filter(hint).size(), 1) << hint.toStdString() << " in " << hints.join(u'\n').toStdString();

    // The names again: every device has its name.
    importFile(names);
    rows = summary();
    for (const QString &key : sourceRows.keys())
        EXPECT_EQ(rows.value(key)[0], sentNames.value(key)) << key.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

} // namespace
