// Zone and group numbers that name no object of the site (read from a panel before the
// object's own set): the device summary's cells and the rows of Loops > Edit Devices show
// such a number as "<Unknown>", never as none while the panel is sent it; "None" chosen in
// either place takes the numbers away, so that the device fields record sends 0, as one
// undo step that Undo gives back exactly, and the site saved and opened again says the same.
#include "App/DevicePage/FrameLoopDevices.h"
#include "App/Main/FrameGlobalDevices.h"
#include "Causes/GlobalObject.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Site/LoopDevice.h"
#include "Site/Loops.h"
#include "Site/RecordLines.h"
#include "MainWindowFixture.h"
#include "common/WindowUser.h"

#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <map>

namespace {

using namespace WindowUser;

// Node 3's loop 1 of the fixture holds numbers of zones and groups the site lacks: the
// detector at address 1 (zone 71, input group 81, isolation group 63, fault group 64), the
// unit at address 4 (output group 85 on its output) and the module at address 8 (zones 79
// to 82 and input groups 89 to 92 on its four inputs).
constexpr int cNode = 3;
constexpr int cDetector = 1;
constexpr int cUnit = 4;
constexpr int cModule = 8;

// Bytes of a device fields line's record by their number (2 to 31), with their values.
using tBytes = std::map<int, int>;

class NumbersWithoutObjects : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        Start(site);
        closer.Stop();
        window->resize(1600, 1000);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Settle();
    }

    const tLoopDevice *Device(int pAddress) const
    {
        return Nodes()->NodeWithID(cNode)->LoopList()->LoopAtAddress(1)->LoopDevices()->LoopDevice(pAddress - 1);
    }
    // The line of record 20 that node 3 is sent for the device at pAddress of loop 1.
    QString Line(int pAddress) const
    {
        QStringList lines;
        tErrorList errors;
        EXPECT_TRUE(Site()->ExportRecordSet(br_DeviceFields, Nodes()->NodeWithID(cNode), lines, &errors));
        const QString start = QStringLiteral("20,1,%1,").arg(pAddress);
        for (const QString &line : lines)
            if (line.startsWith(start))
                return line;
        ADD_FAILURE() << "no line for address " << pAddress;
        return QString();
    }
    // pLine with the record's bytes of pBytes (byte k is field k + 2) set.
    static QString WithBytes(const QString &pLine, const tBytes &pBytes)
    {
        QStringList fields = pLine.split(QLatin1Char(','));
        for (const auto &[byte, value] : pBytes)
            fields[byte + 2] = QString::number(value);
        return fields.join(QLatin1Char(','));
    }
    int Steps() const { return window->UndoRedo()->UndoCountStack().Count(); }
    void Tool(QAction *pAction) { ClickTool(window.get(), pAction); }

    // A sheet of node 3's Node View.
    void NodeSheet(int pSheet)
    {
        ASSERT_TRUE(ClickTab(window->PageControlMain(), window->PageControlMain()->tabText(TFormMain::mpNodeView)));
        const tBrelmNode *node = Nodes()->NodeWithID(cNode);
        ASSERT_TRUE(ClickTab(window->TabControlPanels(), QStringLiteral("[%1]%2").arg(cNode).arg(node->Name()->Value())));
        QTabWidget *sheets = window->PageControlPanelView();
        ASSERT_TRUE(ClickTab(sheets, sheets->tabText(pSheet)));
    }

    // --- the device summary
    TKovGeneralGrid *Summary() const { return window->FrameGlobalDevices()->DeviceSummary(); }
    int SummaryRow(int pAddress) const
    {
        for (int row = Summary()->FixedRows(); row < Summary()->RowCount(); ++row)
            if (Summary()->CellObject(TFrameGlobalDevices::dsName, row) == Device(pAddress))
                return row;
        ADD_FAILURE() << "no row for address " << pAddress;
        return -1;
    }
    QString SummaryCell(int pColumn, int pAddress) const { return Summary()->Cell(pColumn, SummaryRow(pAddress)); }
    // A click on the cell, the selection answered by pAnswer.
    void ChooseOnSummary(int pColumn, int pAddress, const std::function<void(TFormSelectGlobalObject *)> &pAnswer)
    {
        ASSERT_NO_FATAL_FAILURE(NodeSheet(TFormMain::npDeviceSummary));
        DialogAnswer answer([&](QWidget *pDialog) { Answer(pDialog, pAnswer); }, "TFormSelectGlobalObject");
        ClickCell(Summary(), pColumn, SummaryRow(pAddress));
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Answered(); }));
        window->activateWindow();
        Settle();
    }

    // --- Loops > Edit Devices
    TFrameLoopDevices *Page() const { return window->FrameLoopDevices(); }
    // The device at pAddress chosen on loop 1's page, and its tab pTab (0: the device).
    void EditDevice(int pAddress, int pTab)
    {
        ASSERT_NO_FATAL_FAILURE(NodeSheet(TFormMain::npLoops));
        if (Site()->DeviceEditMode() != demDeviceEntries) {
            ASSERT_TRUE(Click(ShownButton(window.get(), QStringLiteral("Edit Devices"))));
        }
        ASSERT_TRUE(ClickTab(window->TabControlLoops(), QStringLiteral("Loop 1")));
        // Every address up to the module's holds a device: cell n is address n.
        TDeviceGrid *grid = Page()->DeviceGrid();
        const QPoint cell = grid->CellRectOf(pAddress).center();
        Sweep(grid->viewport(), cell, cell);
        ASSERT_EQ(Page()->EditedSubDevices().value(0, nullptr) ? Page()->EditedSubDevices().first()->Device() : nullptr,
                  Device(pAddress));
        ASSERT_TRUE(ClickTab(Page()->SubDeviceEditor(), Page()->SubDeviceEditor()->tabText(pTab)));
        Settle();
    }
    // The button of the property panel's row labelled pLabel.
    QToolButton *Row(const QString &pLabel) const
    {
        for (QLabel *label : Page()->PanelDeviceProperties()->findChildren<QLabel *>())
            if (OnScreen(label) && label->text() == pLabel)
                for (QFormLayout *form : Page()->PanelDeviceProperties()->findChildren<QFormLayout *>()) {
                    int row = -1;
                    QFormLayout::ItemRole role = QFormLayout::LabelRole;
                    form->getWidgetPosition(label, &row, &role);
                    if (row < 0)
                        continue;
                    QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
                    if (auto *button = qobject_cast<QToolButton *>(field ? field->widget() : nullptr); OnScreen(button))
                        return button;
                }
        ADD_FAILURE() << "no row " << pLabel.toStdString();
        return nullptr;
    }
    QString RowText(const QString &pLabel) const
    {
        const QToolButton *row = Row(pLabel);
        return row ? row->text() : QString();
    }
    // A click on the row's button, the selection answered by pAnswer.
    void ChooseOnRow(const QString &pLabel, const std::function<void(TFormSelectGlobalObject *)> &pAnswer)
    {
        QToolButton *row = Row(pLabel);
        ASSERT_NE(row, nullptr);
        DialogAnswer answer([&](QWidget *pDialog) { Answer(pDialog, pAnswer); }, "TFormSelectGlobalObject");
        QTest::mouseClick(row, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Answered(); }));
        window->activateWindow();
        Settle();
    }

    // --- the selection's answers
    static void Answer(QWidget *pDialog, const std::function<void(TFormSelectGlobalObject *)> &pAnswer)
    {
        auto *form = qobject_cast<TFormSelectGlobalObject *>(pDialog);
        ASSERT_NE(form, nullptr);
        pAnswer(form);
    }
    static void None(TFormSelectGlobalObject *pForm) { Click(pForm->BitBtnNone()); }
    // The entry that names pName clicked, then OK (Cancel when there is none).
    static std::function<void(TFormSelectGlobalObject *)> Entry(const QString &pName)
    {
        return [pName](TFormSelectGlobalObject *pForm) {
            QListWidget *list = pForm->ListBoxIG();
            const QList<QListWidgetItem *> found = list->findItems(pName, Qt::MatchContains);
            if (found.isEmpty()) {
                ADD_FAILURE() << "no entry " << pName.toStdString();
                Click(pForm->BitBtnCancel());
                return;
            }
            list->scrollToItem(found.first());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
            Click(pForm->BitBtnOK());
        };
    }

    const QString unknown = QStringLiteral("<Unknown>");
    const QString none = QStringLiteral("<None>");
};

// A summary cell of a device whose number of that kind names no object shows "<Unknown>".
// None there sends 0 in its place, as one undo step; a second None has nothing left to take
// and makes no step. Undo gives the number back, in the line and the cell.
TEST_F(NumbersWithoutObjects, NoneOnASummaryCellSendsNoNumberOfItsKind)
{
    struct tCase {
        const char *Kind;
        int Column;
        int Address;
        tBytes After;
    };
    const tCase cases[] = {
        {"zone", TFrameGlobalDevices::dsZone, cDetector, {{2, 0}, {3, 0}}},
        {"input group", TFrameGlobalDevices::dsInputGroup, cDetector, {{4, 0}, {5, 0}}},
        {"output group", TFrameGlobalDevices::dsOutputGroup, cUnit, {{12, 0}, {13, 64}}},
        {"disablement group", TFrameGlobalDevices::dsDisablement, cDetector, {{6, 0}}},
        {"fault group", TFrameGlobalDevices::dsFault, cDetector, {{7, 0}}},
    };
    ASSERT_NO_FATAL_FAILURE(NodeSheet(TFormMain::npDeviceSummary));
    for (const tCase &c : cases) {
        SCOPED_TRACE(c.Kind);
        const QString before = Line(c.Address);
        const QString after = WithBytes(before, c.After);
        ASSERT_NE(after, before) << "the fixture's device sends a number of the kind";
        EXPECT_EQ(SummaryCell(c.Column, c.Address), unknown);
        const int steps = Steps();

        ASSERT_NO_FATAL_FAILURE(ChooseOnSummary(c.Column, c.Address, None));
        EXPECT_EQ(Line(c.Address), after);
        EXPECT_EQ(SummaryCell(c.Column, c.Address), QString());
        EXPECT_EQ(Steps(), steps + 1);
        ASSERT_NO_FATAL_FAILURE(ChooseOnSummary(c.Column, c.Address, None));
        EXPECT_EQ(Steps(), steps + 1) << "nothing left to take";

        Tool(window->ActionUndo());
        EXPECT_EQ(Line(c.Address), before);
        EXPECT_EQ(SummaryCell(c.Column, c.Address), unknown);
        Tool(window->ActionRedo());
        EXPECT_EQ(Line(c.Address), after);
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// The module's zone chosen on its first input on the page; None on the summary then takes
// the zone and the other inputs' numbers, which name no zone, as one step: the panel is sent
// no zone for any input. Undo gives back the zone and the numbers exactly.
TEST_F(NumbersWithoutObjects, NoneOnTheSummaryTakesEveryInputsNumberBesideAChosenZone)
{
    const QString original = Line(cModule);
    const tBytes zones = {{2, 0}, {3, 0}, {13, 0}, {14, 0}, {17, 0}, {18, 0}, {21, 0}, {22, 0}};
    ASSERT_NE(WithBytes(original, zones), original);

    ASSERT_NO_FATAL_FAILURE(EditDevice(cModule, 1));
    ASSERT_NO_FATAL_FAILURE(ChooseOnRow(QStringLiteral("Zone"), Entry(QStringLiteral("Ground floor"))));
    const tKovBaseProperty *ground = Device(cModule)->FirstZone();
    ASSERT_NE(ground, nullptr);
    const QString chosen = Line(cModule);
    EXPECT_EQ(chosen, WithBytes(original, {{2, dynamic_cast<const tBrelmGlobalObject *>(ground)->IDValue()}}));

    ASSERT_NO_FATAL_FAILURE(NodeSheet(TFormMain::npDeviceSummary));
    const QString shown = SummaryCell(TFrameGlobalDevices::dsZone, cModule);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Ground floor"))) << shown.toStdString();
    const int steps = Steps();
    ASSERT_NO_FATAL_FAILURE(ChooseOnSummary(TFrameGlobalDevices::dsZone, cModule, None));
    EXPECT_EQ(Line(cModule), WithBytes(original, zones));
    EXPECT_EQ(SummaryCell(TFrameGlobalDevices::dsZone, cModule), QString());
    EXPECT_EQ(Steps(), steps + 1);

    Tool(window->ActionUndo());
    EXPECT_EQ(Line(cModule), chosen);
    EXPECT_EQ(SummaryCell(TFrameGlobalDevices::dsZone, cModule), shown);
    Tool(window->ActionUndo());
    EXPECT_EQ(Line(cModule), original);
    EXPECT_EQ(SummaryCell(TFrameGlobalDevices::dsZone, cModule), unknown);
    Tool(window->ActionRedo());
    Tool(window->ActionRedo());
    EXPECT_EQ(Line(cModule), WithBytes(original, zones));
    // The page shows none on every input.
    for (int tab = 1; tab <= 4; ++tab) {
        SCOPED_TRACE(tab);
        ASSERT_NO_FATAL_FAILURE(EditDevice(cModule, tab));
        EXPECT_EQ(RowText(QStringLiteral("Zone")), none);
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// A row of Loops > Edit Devices whose field holds a number that names no object shows
// "<Unknown>"; None there sends 0 in its place as one undo step, the row then shows none,
// and Undo gives the number back, in the line and the row.
TEST_F(NumbersWithoutObjects, NoneOnARowOfTheDevicePageSendsNoNumber)
{
    struct tCase {
        int Address;
        int Tab;
        const char *Row;
        tBytes After;
    };
    const tCase cases[] = {
        {cDetector, 0, "Zone", {{2, 0}, {3, 0}}},
        {cDetector, 0, "Input Group", {{4, 0}, {5, 0}}},
        {cDetector, 0, "Isolation Group", {{6, 0}}},
        {cDetector, 0, "Fault Group", {{7, 0}}},
        {cUnit, 1, "Output Group", {{12, 0}, {13, 64}}},
        // Each input of the module on its own tab.
        {cModule, 1, "Zone", {{2, 0}, {3, 0}}},
        {cModule, 2, "Zone", {{13, 0}, {14, 0}}},
        {cModule, 3, "Zone", {{17, 0}, {18, 0}}},
        {cModule, 4, "Zone", {{21, 0}, {22, 0}}},
        {cModule, 4, "Input Group", {{23, 0}, {24, 0}}},
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("address %1 tab %2 %3").arg(c.Address).arg(c.Tab).arg(QLatin1String(c.Row)).toStdString());
        const QString label = QString::fromLatin1(c.Row);
        const QString before = Line(c.Address);
        const QString after = WithBytes(before, c.After);
        ASSERT_NE(after, before) << "the fixture's device sends a number there";
        ASSERT_NO_FATAL_FAILURE(EditDevice(c.Address, c.Tab));
        EXPECT_EQ(RowText(label), unknown);
        const int steps = Steps();

        ASSERT_NO_FATAL_FAILURE(ChooseOnRow(label, None));
        EXPECT_EQ(Line(c.Address), after);
        EXPECT_EQ(RowText(label), none);
        EXPECT_EQ(Steps(), steps + 1);

        Tool(window->ActionUndo());
        EXPECT_EQ(Line(c.Address), before);
        EXPECT_EQ(RowText(label), unknown);
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// None chosen on the summary and on the page stays so once the site is saved and opened
// again, and the site opened again saves the same lines.
TEST_F(NumbersWithoutObjects, NoneStaysSoAfterSavingAndOpeningAgain)
{
    ASSERT_NO_FATAL_FAILURE(ChooseOnSummary(TFrameGlobalDevices::dsZone, cModule, None));
    ASSERT_NO_FATAL_FAILURE(EditDevice(cDetector, 0));
    ASSERT_NO_FATAL_FAILURE(ChooseOnRow(QStringLiteral("Fault Group"), None));
    const QString module = Line(cModule);
    const QString detector = Line(cDetector);
    ASSERT_EQ(module.section(QLatin1Char(','), 4, 5), QStringLiteral("0,0"));
    ASSERT_EQ(detector.section(QLatin1Char(','), 9, 9), QStringLiteral("0"));

    const QStringList written = SaveAndReopen();
    closer.Stop();
    EXPECT_EQ(Line(cModule), module);
    EXPECT_EQ(Line(cDetector), detector);
    EXPECT_EQ(TestSupport::FirstDifference(written, Site()->WriteToLines()), "");
    ASSERT_NO_FATAL_FAILURE(NodeSheet(TFormMain::npDeviceSummary));
    EXPECT_EQ(SummaryCell(TFrameGlobalDevices::dsZone, cModule), QString());
    EXPECT_EQ(SummaryCell(TFrameGlobalDevices::dsFault, cDetector), QString());
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

} // namespace
