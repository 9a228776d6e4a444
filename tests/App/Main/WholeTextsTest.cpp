// Texts read whole, from their start, on a laptop's screen: a device's type beside the
// device grid, the file names of a retrieve, and the page tabs of an input group.
#include "App/DevicePage/FrameLoopDevices.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Property/ExpertModes.h"
#include "Transfer/FormASCIITransfer.h"
#include "LayoutCheck.h"
#include "PanelFixture.h"
#include "common/WindowUser.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace WindowUser;

class TextsShownWhole : public MainWindowWithPanel {
protected:
    void SetUp() override
    {
        MainWindowWithPanel::SetUp();
        Start(site);
        window->showNormal();
        // The frame, as a laptop's screen holds it.
        window->resize(QSize(1366, 768) - (window->frameGeometry().size() - window->size()));
        window->activateWindow();
        Settle();
    }
    void ShowNode(int pAddress)
    {
        const tBrelmNode *node = Nodes()->NodeWithID(pAddress);
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Node View")));
        ASSERT_TRUE(ClickTab(window->TabControlPanels(),
                             QStringLiteral("[%1]%2").arg(pAddress).arg(node->Name()->Value())));
    }
};

// Loops > Edit Devices: the chosen detector's type reads whole in its field, from its start.
TEST_F(TextsShownWhole, ADevicesTypeBesideTheDeviceGrid)
{
    ShowNode(3);
    ASSERT_TRUE(ClickTab(window->PageControlPanelView(), QStringLiteral("Loops")));
    QAbstractButton *edit = ShownButton(window.get(), QStringLiteral("Edit Devices"));
    ASSERT_TRUE(edit && Click(edit));
    ASSERT_TRUE(ClickTab(window->TabControlLoops(), QStringLiteral("Loop 1")));
    TDeviceGrid *grid = window->FrameLoopDevices()->DeviceGrid();
    Sweep(grid->viewport(), grid->CellRectOf(1).center(), grid->CellRectOf(1).center());
    QLineEdit *type = window->FrameLoopDevices()->SubDeviceTypeEditor();
    ASSERT_TRUE(OnScreen(type));
    ASSERT_EQ(type->text(), QStringLiteral("Optical Smoke Detector"));
    EXPECT_EQ(type->cursorPosition(), 0);
    EXPECT_EQ(LayoutCheck::CutTexts(window->FrameLoopDevices()), QStringList());
}

// Retrieve All Data in the advanced layout: the list names each file whole, with no
// sideways scroll bar over it, also when the window (made once for the run) was left narrow
// by the transfer before.
TEST_F(TextsShownWhole, TheFileNamesOfARetrieve)
{
    SetExpertModes(em_Show_Advanced_Send_Rcv);
    tHeldSets held;
    held.Hold(panel, Nodes()->NodeWithID(3));
    ShowNode(3);
    FormASCIITransfer().resize(200, 200);
    tTransferDriver driver(FormASCIITransfer());
    QStringList cut;
    int listed = 0;
    driver.OnShown = [&] {
        TFormASCIITransfer &form = FormASCIITransfer();
        QListWidget *files = form.CheckListBoxToRetrieve();
        ASSERT_TRUE(OnScreen(files));
        listed = files->count();
        cut = LayoutCheck::CutTexts(&form);
        EXPECT_EQ(files->horizontalScrollBar()->maximum(), 0);
        // Only the panel's identity and network file are fetched.
        for (int i = 2; i < files->count(); ++i)
            files->item(i)->setCheckState(Qt::Unchecked);
        form.ButtonStartRetrieve()->click();
    };
    window->SpeedButtonRetrieveAllData()->click();
    EXPECT_EQ(listed, 27);
    EXPECT_EQ(cut, QStringList());
    EXPECT_EQ(driver.Messages, QStringList());
}

// Retrieve All Data in the advanced layout of a site saved under a long name: the log beside
// the list of files stays wide enough to show whole each line the panel sent, and the window
// lies within the screen's width. On a laptop's screen the list names each file whole; a name
// longer than any screen holds is read by scrolling the list sideways.
TEST_F(TextsShownWhole, TheFileNamesAndTheLogOfARetrieveOfASiteWithALongName)
{
    SetExpertModes(em_Show_Advanced_Send_Rcv);
    tHeldSets held;
    held.Hold(panel, Nodes()->NodeWithID(3));
    ShowNode(3);
    TFormASCIITransfer &form = FormASCIITransfer();
    const QString longName = QStringLiteral("Riverside General Hospital Block C Fire Alarm Network");
    const struct {
        const char *Case;
        QString Name;
        bool ReadWhole; // on a screen of a laptop's width or more
    } cases[] = {{"a long name", longName, true}, {"a name no screen holds", longName.repeated(4), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        const QString saved = folder.filePath(c.Name + QStringLiteral(".brelm"));
        answers.files = {saved};
        ASSERT_TRUE(Site()->SaveAs(saved, false));
        tTransferDriver driver(form);
        QStringList cut;
        int sideways = -1;
        QStringList logCut;
        QString tooWide;
        bool started = false;
        bool laptop = false;
        driver.OnShown = [&] {
            QListWidget *files = form.CheckListBoxToRetrieve();
            ASSERT_TRUE(OnScreen(files));
            ASSERT_GT(files->count(), 3);
            EXPECT_TRUE(files->item(1)->text().startsWith(c.Name)) << files->item(1)->text().toStdString();
            laptop = form.screen()->availableGeometry().width() >= 1366;
            cut = LayoutCheck::CutTexts(files);
            sideways = files->horizontalScrollBar()->maximum();
            // The panel's identity, its network file and its settings.
            for (int i = 3; i < files->count(); ++i)
                files->item(i)->setCheckState(Qt::Unchecked);
            Click(form.ButtonStartRetrieve());
            started = true;
        };
        driver.WhileRunning = [&] {
            if (!started || form.Running())
                return;
            const int screen = form.screen()->availableGeometry().width();
            if (form.frameGeometry().width() > screen)
                tooWide = QStringLiteral("window %1 wide on a screen %2 wide").arg(form.frameGeometry().width()).arg(screen);
            QPlainTextEdit *log = form.MemoRetrieve();
            const QStringList lines = log->toPlainText().split(u'\n', Qt::SkipEmptyParts);
            EXPECT_GE(lines.size(), 6) << log->toPlainText().toStdString();
            logCut.clear();
            for (const QString &line : lines)
                if (log->fontMetrics().horizontalAdvance(line) > log->viewport()->width())
                    logCut.append(QStringLiteral("%1 (%2 px shown)").arg(line).arg(log->viewport()->width()));
        };
        window->SpeedButtonRetrieveAllData()->click();
        EXPECT_TRUE(started);
        EXPECT_EQ(logCut, QStringList());
        EXPECT_EQ(tooWide, QString());
        if (c.ReadWhole && laptop) {
            EXPECT_EQ(cut, QStringList());
            EXPECT_EQ(sideways, 0);
        }
        if (!c.ReadWhole) {
            EXPECT_GT(sideways, 0) << "the list scrolls sideways";
        }
        EXPECT_EQ(driver.Messages, QStringList());
    }
}

// Network View > Input Groups: every page's tab shows on the strip and is clicked there.
TEST_F(TextsShownWhole, TheTabsOfAnInputGroup)
{
    ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Network View")));
    ASSERT_TRUE(ClickTab(window->PageControlNetworkView(), QStringLiteral("Input Groups")));
    TFrameGlobalObjectEditor *frame = window->ListEditorFrame(sm_InputGroups);
    ClickCell(frame->KovGeneralGridGlobal(), 1, 1);
    QTabBar *tabs = frame->PageControlProperties()->tabBar();
    ASSERT_GE(tabs->count(), 5);
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i)));
    }
    EXPECT_TRUE(ClickTab(tabs, tabs->tabText(tabs->count() - 1)));
    EXPECT_EQ(LayoutCheck::CutTexts(frame), QStringList());
}

// Network View > Sequences: every step's action reads whole on its one line, the longest
// names ("Deactivate Output Group") included.
TEST_F(TextsShownWhole, TheActionsOfASequencesSteps)
{
    ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Network View")));
    ASSERT_TRUE(ClickTab(window->PageControlNetworkView(), QStringLiteral("Sequences")));
    TFrameSequenceEditor *frame = dynamic_cast<TFrameSequenceEditor *>(window->ListEditorFrame(sm_Sequences));
    ASSERT_NE(frame, nullptr);
    TKovGeneralGrid *list = frame->KovGeneralGridGlobal();
    int row = 1;
    while (row < list->RowCount() && list->Cell(1, row) != QStringLiteral("Evacuate all"))
        ++row;
    ASSERT_LT(row, list->RowCount());
    ClickCell(list, 1, row);
    TKovGeneralGrid *steps = frame->KovGeneralGridSequenceSteps();
    ASSERT_TRUE(OnScreen(steps));
    ASSERT_GE(steps->RowCount(), 6);
    ASSERT_EQ(steps->Cell(2, 5), QStringLiteral("Deactivate Output Group"));
    QStringList cut = LayoutCheck::Faults(window.get());
    cut.removeIf([](const QString &pFault) { return !pFault.contains(QLatin1String("KovGeneralGridSequenceSteps")); });
    EXPECT_EQ(cut, QStringList());
}

} // namespace
