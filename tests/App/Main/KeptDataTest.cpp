// What ordinary use of the window must not lose or leave behind: a loop protocol change asks
// before it rebuilds the node's devices and its undo shows the rows restored; nothing of a
// closed site (a device's properties, the cell buttons of its summary rows) stays on the
// screen; a file read with problems and continued with keeps its name; the reports carry
// the security information from the first start.
#include "App/DevicePage/FrameLoopDevices.h"
#include "App/Main/FrameGlobalDevices.h"
#include "Definitions/DefinitionValues.h"
#include "Frames/FormLoadErrors.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Property/TextFile.h"
#include "Site/LoopDevice.h"
#include "Site/LoopDevices.h"
#include "Site/Loops.h"
#include "MainWindowFixture.h"
#include "common/WindowUser.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {

using namespace WindowUser;

class KeptData : public MainWindow {
protected:
    // The window started on pFile as a person meets it: active, every dialog answered by the
    // test as it shows.
    void StartShown(const QString &pFile)
    {
        Start(pFile);
        closer.Stop();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Settle();
    }
    void Page(TFormMain::tMainPage pPage)
    {
        QTabWidget *pages = window->PageControlMain();
        ASSERT_TRUE(ClickTab(pages, pages->tabText(pPage)));
    }
    // A sheet of the Node View of the node at pAddress.
    void NodeSheet(int pAddress, int pSheet)
    {
        Page(TFormMain::mpNodeView);
        const tBrelmNode *node = Nodes()->NodeWithID(pAddress);
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(ClickTab(window->TabControlPanels(), QStringLiteral("[%1]%2").arg(pAddress).arg(node->Name()->Value())));
        QTabWidget *sheets = window->PageControlPanelView();
        ASSERT_TRUE(ClickTab(sheets, sheets->tabText(pSheet)));
    }
    // The tool bar's button of the action clicked.
    void Tool(QAction *pAction) { ClickTool(window.get(), pAction); }
    // The loop protocol of the node shown on Global Properties picked; the question asked
    // (its text and details) answered with pAnswer; an empty text when none was asked.
    QString PickProtocol(const QString &pProtocol, QMessageBox::StandardButton pAnswer)
    {
        QString asked;
        DialogAnswer answer(
            [&](QWidget *pDialog) {
                auto *box = qobject_cast<QMessageBox *>(pDialog);
                if (!box) {
                    ADD_FAILURE() << pDialog->metaObject()->className();
                    pDialog->close();
                    return;
                }
                asked = box->text() + QLatin1Char('\n') + box->informativeText();
                Click(box->button(pAnswer));
            },
            "QMessageBox");
        Pick(Shown<QComboBox>(window.get(), QStringLiteral("ComboBoxLoopProtocol")), pProtocol);
        return asked;
    }
    // The texts of a column of the device summary's data rows.
    QStringList SummaryColumn(int pColumn) const
    {
        const TKovGeneralGrid *summary = window->FrameGlobalDevices()->DeviceSummary();
        QStringList texts;
        for (int row = summary->FixedRows(); row < summary->RowCount(); ++row)
            texts << summary->Cell(pColumn, row);
        return texts;
    }
    // The buttons a grid's cells show now.
    static QList<QAbstractButton *> CellButtons(const TKovGeneralGrid *pGrid)
    {
        QList<QAbstractButton *> shown;
        for (QAbstractButton *button : pGrid->viewport()->findChildren<QAbstractButton *>())
            if (button->isVisibleTo(pGrid))
                shown << button;
        return shown;
    }
    // The devices of node pAddress's normal loops that a protocol change rebuilds, and how
    // many of them use a zone.
    std::pair<int, int> TypedAndZoned(int pAddress) const
    {
        int typed = 0;
        int zoned = 0;
        const tLoopList *loops = Nodes()->NodeWithID(pAddress)->LoopList();
        for (int l = 0; l < loops->LoopCount(); ++l) {
            const tLoop *loop = loops->GetLoop(l);
            if (loop->LoopType() != ltNormal)
                continue;
            for (int d = 0; d < loop->LoopDevices()->DeviceCount(); ++d) {
                const tLoopDevice *device = loop->LoopDevices()->LoopDevice(d);
                if (!device || IntegerOf(device->DeviceMap(), -1) == -1 || device->UnknownType())
                    continue;
                ++typed;
                zoned += device->FirstZone() ? 1 : 0;
            }
        }
        return {typed, zoned};
    }
};

// Node 1 of the fixture runs its loops on the analogue protocol with zoned devices.
const QString cOtherProtocol = QStringLiteral("Brelm Digital");

TEST_F(KeptData, ALoopProtocolChangeAsksFirstNamingWhatIsLostAndCancelLeavesAllAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(StartShown(site));
    UnexpectedDialogs unexpected;
    ASSERT_NO_FATAL_FAILURE(NodeSheet(1, TFormMain::npGlobalProperties));
    const auto [typed, zoned] = TypedAndZoned(1);
    ASSERT_GT(zoned, 0);
    auto *combo = Shown<QComboBox>(window.get(), QStringLiteral("ComboBoxLoopProtocol"));
    ASSERT_NE(combo, nullptr);
    const QString protocol = combo->currentText();
    ASSERT_NE(protocol, cOtherProtocol);
    const QStringList before = Site()->WriteToLines();

    const QString asked = PickProtocol(cOtherProtocol, QMessageBox::Cancel);
    EXPECT_TRUE(asked.contains(cOtherProtocol)) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("Devices rebuilt for the new protocol: %1").arg(typed)))
        << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("Devices losing their Zone: %1").arg(zoned))) << asked.toStdString();
    EXPECT_EQ(combo->currentText(), protocol);
    EXPECT_EQ(Site()->WriteToLines(), before);
    EXPECT_FALSE(Site()->IsDirty());

    // Asked again and answered OK: the change is made.
    EXPECT_FALSE(PickProtocol(cOtherProtocol, QMessageBox::Ok).isEmpty());
    EXPECT_EQ(combo->currentText(), cOtherProtocol);
    EXPECT_EQ(TypedAndZoned(1).second, 0);
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// The change made, its summary shows the wiped rows; Undo on the summary brings the zones
// back into its rows at once.
TEST_F(KeptData, UndoingAProtocolChangeShowsTheRestoredRowsOnTheSummaryAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartShown(site));
    UnexpectedDialogs unexpected;
    ASSERT_NO_FATAL_FAILURE(NodeSheet(1, TFormMain::npDeviceSummary));
    const QStringList zones = SummaryColumn(TFrameGlobalDevices::dsZone);
    ASSERT_FALSE(zones.join(QString()).isEmpty());
    ASSERT_NO_FATAL_FAILURE(NodeSheet(1, TFormMain::npGlobalProperties));
    ASSERT_FALSE(PickProtocol(cOtherProtocol, QMessageBox::Ok).isEmpty());
    ASSERT_NO_FATAL_FAILURE(NodeSheet(1, TFormMain::npDeviceSummary));
    EXPECT_NE(SummaryColumn(TFrameGlobalDevices::dsZone), zones) << "the rebuilt devices lost their zones";

    Tool(window->ActionUndo());
    EXPECT_GT(TypedAndZoned(1).second, 0);
    EXPECT_EQ(SummaryColumn(TFrameGlobalDevices::dsZone), zones);
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// A zone cell's button brought up on the summary goes with its row, whatever takes the rows
// away.
TEST_F(KeptData, TheCellButtonsOfRowsThatWentLeaveTheSummary)
{
    struct tCase {
        const char *Name;
        std::function<void()> TakeRowsAway;
    };
    const tCase cases[] = {
        {"File > New", [this] { Tool(window->ActionNew()); }},
        {"a loop protocol change",
         [this] {
             ASSERT_NO_FATAL_FAILURE(NodeSheet(1, TFormMain::npGlobalProperties));
             ASSERT_FALSE(PickProtocol(cOtherProtocol, QMessageBox::Ok).isEmpty());
         }},
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(c.Name);
        window.reset();
        ASSERT_NO_FATAL_FAILURE(StartShown(site));
        UnexpectedDialogs unexpected;
        ASSERT_NO_FATAL_FAILURE(NodeSheet(1, TFormMain::npDeviceSummary));
        TKovGeneralGrid *summary = window->FrameGlobalDevices()->DeviceSummary();
        const int row = SummaryColumn(TFrameGlobalDevices::dsZone).indexOf(QRegularExpression(QStringLiteral(".+"))) +
                        summary->FixedRows();
        ASSERT_GE(row, summary->FixedRows());
        {
            DialogAnswer keep([](QWidget *pDialog) {
                auto *form = qobject_cast<TFormSelectGlobalObject *>(pDialog);
                ASSERT_NE(form, nullptr) << pDialog->metaObject()->className();
                Click(form->BitBtnCancel());
            });
            ClickCell(summary, TFrameGlobalDevices::dsZone, row);
            ASSERT_TRUE(QTest::qWaitFor([&] { return keep.Answered(); }));
        }
        window->activateWindow();
        Settle();
        ASSERT_FALSE(CellButtons(summary).isEmpty()) << "the zone cell shows its button";

        c.TakeRowsAway();
        ASSERT_NO_FATAL_FAILURE(NodeSheet(1, TFormMain::npDeviceSummary));
        EXPECT_EQ(CellButtons(summary).size(), 0);
        EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
    }
}

// A device chosen in Edit Devices, another site opened: with nothing chosen on it, the
// property panel shows nothing of the closed site's device and takes no typing.
TEST_F(KeptData, TheDevicePropertiesShowNothingOfAClosedSite)
{
    ASSERT_NO_FATAL_FAILURE(StartShown(site));
    UnexpectedDialogs unexpected;
    ASSERT_NO_FATAL_FAILURE(NodeSheet(1, TFormMain::npLoops));
    ASSERT_TRUE(Click(ShownButton(window.get(), QStringLiteral("Edit Devices"))));
    ASSERT_TRUE(ClickTab(window->TabControlLoops(), QStringLiteral("Loop 1")));
    TFrameLoopDevices *page = window->FrameLoopDevices();
    TDeviceGrid *grid = page->DeviceGrid();
    Sweep(grid->viewport(), grid->CellRectOf(1).center(), grid->CellRectOf(1).center());
    ASSERT_TRUE(OnScreen(page->SubDeviceTypeEditor()));
    const QString type = page->SubDeviceTypeEditor()->text();
    ASSERT_FALSE(type.isEmpty());

    Tool(window->ActionNew());
    ASSERT_TRUE(Site()->FileName().isEmpty());
    ASSERT_NO_FATAL_FAILURE(NodeSheet(1, TFormMain::npLoops));
    // The palette first, where the new site opened in the devices' entries.
    if (QAbstractButton *palette = ShownButton(window.get(), QStringLiteral("Device Palette")); palette && palette->isEnabled()) {
        ASSERT_TRUE(Click(palette));
    }
    ASSERT_TRUE(Click(ShownButton(window.get(), QStringLiteral("Edit Devices"))));
    for (QLineEdit *edit : {page->SubDeviceNameEditor(), page->SubDeviceTypeEditor(), page->SubDeviceBriefTextEditor()})
        if (OnScreen(edit)) {
            EXPECT_TRUE(edit->text().isEmpty()) << edit->text().toStdString();
        }
    if (OnScreen(page->SubDeviceNameEditor()) && page->SubDeviceNameEditor()->isEnabled())
        Type(page->SubDeviceNameEditor(), QStringLiteral("Plant"));
    EXPECT_FALSE(Site()->IsDirty());
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// Continue on "Load Errors" keeps the file read as the document's: Save writes it again
// without asking for a name.
TEST_F(KeptData, ContinuingWithAFileReadWithProblemsKeepsItsName)
{
    QStringList lines;
    ASSERT_TRUE(TextFile::ReadLines(site, lines));
    lines.insert(3, QStringLiteral("    Unheard Of = 7"));
    const QString broken = folder.filePath(QStringLiteral("Broken.brelm"));
    ASSERT_TRUE(TextFile::WriteLines(broken, lines));
    ASSERT_NO_FATAL_FAILURE(StartShown(QString()));
    UnexpectedDialogs unexpected;
    {
        DialogAnswer carryOn([](QWidget *pDialog) { Click(ShownButton(pDialog, QStringLiteral("Continue"))); },
                             "TFormLoadErrors");
        answers.files = {broken};
        Tool(window->ActionOpen());
        ASSERT_TRUE(QTest::qWaitFor([&] { return carryOn.Answered(); }));
        Settle();
    }
    window->activateWindow();
    EXPECT_EQ(Site()->FileName(), broken);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("Broken.brelm"))) << window->windowTitle().toStdString();
    EXPECT_GT(Nodes()->NodeCount(), 1);

    answers.files.clear(); // a question for a name would be cancelled
    Tool(window->ActionSave());
    EXPECT_EQ(Site()->FileName(), broken);
    EXPECT_FALSE(MainWindowFixture::Bytes(broken).contains("Unheard Of")) << "written again";
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// The first start shows "Reports Include Security Information" ticked; an untick is kept
// for the next start.
TEST_F(KeptData, ReportsIncludeSecurityInformationFromTheFirstStart)
{
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first start" : "after an untick");
        window.reset();
        ASSERT_NO_FATAL_FAILURE(StartShown(QString()));
        // The Configuration page's tab shown by its short cut (kept shown for the next start).
        if (!window->PageControlMain()->isTabVisible(TFormMain::mpConfiguration))
            QTest::keyClick(window.get(), Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
        Settle();
        ASSERT_NO_FATAL_FAILURE(Page(TFormMain::mpConfiguration));
        auto *box = Shown<QCheckBox>(window.get(), QStringLiteral("CheckBoxSecurityInfo"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), first);
        if (box->isChecked()) {
            ASSERT_TRUE(Click(box));
        }
        EXPECT_FALSE(box->isChecked());
    }
}

} // namespace
