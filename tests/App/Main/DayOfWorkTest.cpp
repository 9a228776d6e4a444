// A day's work in the window changes nothing by accident: the wheel scrolls a long page
// without touching the values under the pointer, Enter names one device after another, Tab
// leaves the address memos, Undo takes back a whole edit of a name, and Tab goes down the
// Global Properties form. At a desktop's size and at a laptop's 1366 x 768.
#include "App/DevicePage/FrameLoopDevices.h"
#include "App/Main/FrameGlobalDevices.h"
#include "Causes/CETree.h"
#include "Causes/CauseAndEffects.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Site/LoopDevice.h"
#include "MainWindowFixture.h"
#include "common/WindowUser.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

using WindowUser::Settle;

const QSize cSizes[] = {QSize(1600, 1000), QSize(1366, 768)};

class DayOfWork : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        Start(site);
        window->activateWindow();
        Settle();
    }
    void Size(const QSize &pSize)
    {
        window->resize(pSize);
        Settle();
    }
    void ShowNodePage(const QString &pSheet)
    {
        ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Node View")));
        ASSERT_TRUE(WindowUser::ClickTab(window->PageControlPanelView(), pSheet));
    }
    // The focus is in pControl or one of its parts.
    static bool In(const QWidget *pControl)
    {
        const QWidget *focus = QApplication::focusWidget();
        return focus && (focus == pControl || pControl->isAncestorOf(focus));
    }
    int Steps() const { return window->UndoRedo()->UndoCountStack().Count(); }
};

// Turning the wheel over the spin edits, combo boxes and calendar of Global Properties
// scrolls the page and leaves every value as it was; in the control the user clicked into,
// the wheel changes its value.
TEST_F(DayOfWork, TheWheelScrollsGlobalPropertiesAndChangesNoValueUnderThePointer)
{
    const char *controls[] = {"SpinEditVerificationDet", "ComboBoxRecalTime",       "CalendarMaintenanceDate",
                              "ComboBoxLoopProtocol",    "SpinEditLCDDimming",      "ComboBoxMaintenanceMonth",
                              "SpinEditMaintenanceYear", "ComboBoxLanguage",        "SpinEditAddress"};
    for (const QSize &size : cSizes) {
        SCOPED_TRACE(size.width());
        Size(size);
        ASSERT_NO_FATAL_FAILURE(ShowNodePage(QStringLiteral("Global Properties")));
        auto *name = WindowUser::Shown<QLineEdit>(window.get(), QStringLiteral("EditPanelName"));
        ASSERT_TRUE(name);
        QTest::mouseClick(name, Qt::LeftButton);
        QScrollArea *area = nullptr;
        for (QWidget *w = name; w && !area; w = w->parentWidget())
            area = qobject_cast<QScrollArea *>(w);
        ASSERT_TRUE(area);
        const QStringList saved = Site()->WriteToLines();
        for (const char *controlName : controls) {
            SCOPED_TRACE(controlName);
            QWidget *control = window->findChild<QWidget *>(QLatin1String(controlName));
            ASSERT_TRUE(control && control->isVisible());
            area->ensureWidgetVisible(control);
            Settle();
            QScrollBar *bar = area->verticalScrollBar();
            const int before = bar->value();
            // Down, or up where the page can go no further down.
            const int notches = before < bar->maximum() ? -1 : 1;
            WindowUser::Wheel(control, notches);
            if (bar->maximum() > 0) {
                EXPECT_NE(bar->value(), before) << "the page scrolls";
            }
            EXPECT_EQ(Site()->WriteToLines(), saved);
            EXPECT_TRUE(name->hasFocus()) << "the focus stays where it was";
        }
    }
    // Clicked into, the LCD dimming takes the wheel.
    auto *dimming = WindowUser::Shown<TKovSpinEdit>(window.get(), QStringLiteral("SpinEditLCDDimming"));
    ASSERT_TRUE(dimming);
    const int value = dimming->Value();
    QTest::mouseClick(dimming->findChild<QLineEdit *>(), Qt::LeftButton);
    ASSERT_TRUE(In(dimming));
    WindowUser::Wheel(dimming, dimming->Value() < dimming->MaxValue() ? 1 : -1);
    EXPECT_NE(dimming->Value(), value);
}

// A name typed into a Device Name cell and Enter renames that device and carries editing to
// the next row: three names typed with Enter name three devices, each edit an undo step.
TEST_F(DayOfWork, EnterInTheDeviceSummaryNamesOneDeviceAfterAnother)
{
    for (const QSize &size : cSizes) {
        SCOPED_TRACE(size.width());
        Size(size);
        ASSERT_NO_FATAL_FAILURE(ShowNodePage(QStringLiteral("Device Summary")));
        TKovGeneralGrid *grid = window->FrameGlobalDevices()->DeviceSummary();
        const auto device = [grid](int pRow) {
            return dynamic_cast<tLoopDevice *>(grid->CellObject(TFrameGlobalDevices::dsName, pRow));
        };
        const int first = 2;
        ASSERT_TRUE(device(first) && device(first + 1) && device(first + 2));
        const int steps = Steps();
        WindowUser::ClickCell(grid, TFrameGlobalDevices::dsName, first);
        const QString at = QString::number(size.width());
        const QStringList names = {QStringLiteral("Lobby ") + at, QStringLiteral("Stair ") + at,
                                   QStringLiteral("Kitchen ") + at};
        for (const QString &name : names) {
            QWidget *edit = QApplication::focusWidget();
            ASSERT_TRUE(qobject_cast<QLineEdit *>(edit));
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
            Settle();
        }
        for (int i = 0; i < names.size(); ++i) {
            EXPECT_EQ(device(first + i)->Name(), names[i]);
            EXPECT_EQ(grid->Cell(TFrameGlobalDevices::dsName, first + i), names[i]);
        }
        EXPECT_EQ(Steps(), steps + 3);
        window->ActionUndo()->trigger();
        EXPECT_EQ(device(first + 1)->Name(), names[1]);
        EXPECT_NE(device(first + 2)->Name(), names[2]);
        window->ActionRedo()->trigger();
        EXPECT_EQ(device(first + 2)->Name(), names[2]);
    }
}

// Tab from a name goes into its address memo and on out of it to the post code: no tab
// character is ever part of an address or the saved site.
TEST_F(DayOfWork, TabGoesThroughTheSiteDetailsAddressesAndTypesNoTab)
{
    for (const QSize &size : cSizes) {
        SCOPED_TRACE(size.width());
        Size(size);
        ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Site Details")));
        for (const QString &prefix : {QStringLiteral("EditClient"), QStringLiteral("EditInstaller")}) {
            auto *name = WindowUser::Shown<QLineEdit>(window.get(), prefix + QStringLiteral("Name"));
            auto *address = WindowUser::Shown<QPlainTextEdit>(window.get(), prefix + QStringLiteral("Address"));
            auto *postCode = WindowUser::Shown<QLineEdit>(window.get(), prefix + QStringLiteral("PostCode"));
            ASSERT_TRUE(name && address && postCode);
            QTest::mouseClick(name, Qt::LeftButton);
            QTest::keyClick(name, Qt::Key_Tab);
            ASSERT_TRUE(In(address));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" Quay"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_TRUE(postCode->hasFocus());
            EXPECT_FALSE(address->toPlainText().contains(QLatin1Char('\t')));
            EXPECT_TRUE(address->toPlainText().endsWith(QStringLiteral(" Quay")));
        }
    }
    EXPECT_FALSE(Site()->WriteToLines().join(QLatin1Char('\n')).contains(QLatin1Char('\t')));
}

// Typing into a name is one edit until the field is left or Enter pressed: Undo takes the
// whole edit back, not a letter.
TEST_F(DayOfWork, UndoTakesBackAWholeEditOfAName)
{
    ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Site Details")));
    auto *installer = WindowUser::Shown<QLineEdit>(window.get(), QStringLiteral("EditInstallerName"));
    ASSERT_TRUE(installer);
    const QString before = installer->text();
    QTest::mouseClick(installer, Qt::LeftButton);
    QTest::keyClick(installer, Qt::Key_End);
    QTest::keyClicks(installer, QStringLiteral(" Ltd"));
    EXPECT_EQ(Site()->Installer()->Name()->Value(), before + QStringLiteral(" Ltd"));
    window->ActionUndo()->trigger();
    EXPECT_EQ(Site()->Installer()->Name()->Value(), before);
    EXPECT_EQ(installer->text(), before);
    window->ActionRedo()->trigger();
    EXPECT_EQ(Site()->Installer()->Name()->Value(), before + QStringLiteral(" Ltd"));

    // Enter ends one edit; what is typed after it is the next.
    QTest::mouseClick(installer, Qt::LeftButton);
    QTest::keyClick(installer, Qt::Key_End);
    QTest::keyClick(installer, Qt::Key_Return);
    QTest::keyClicks(installer, QStringLiteral(" Co"));
    window->ActionUndo()->trigger();
    EXPECT_EQ(Site()->Installer()->Name()->Value(), before + QStringLiteral(" Ltd"));

    // Leaving the field ends it too: the client's name is an edit of its own.
    auto *client = WindowUser::Shown<QLineEdit>(window.get(), QStringLiteral("EditClientName"));
    QTest::mouseClick(installer, Qt::LeftButton);
    QTest::keyClick(installer, Qt::Key_End);
    QTest::keyClicks(installer, QStringLiteral("!"));
    QTest::mouseClick(client, Qt::LeftButton);
    QTest::keyClick(client, Qt::Key_End);
    QTest::keyClicks(client, QStringLiteral("?"));
    window->ActionUndo()->trigger();
    EXPECT_EQ(Site()->Installer()->Name()->Value(), before + QStringLiteral(" Ltd!"));
}

// The same for the name of a cause-and-effect entry in "Selected Item".
TEST_F(DayOfWork, UndoTakesBackAWholeEditOfACauseAndEffectName)
{
    ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Cause and Effects")));
    auto *view = WindowUser::Shown<QTreeWidget>(window.get(), QStringLiteral("TreeView1"));
    auto *editors = WindowUser::Shown<TKovVariableEditorList>(window.get(), QStringLiteral("CEVariableEditor"));
    ASSERT_TRUE(view && editors && view->topLevelItemCount() > 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->topLevelItem(1)).center());
    Settle();
    tCETreeProperty *block = Site()->CauseAndEffects()->CETree()->TreeChild(1);
    const QString before = block->TreeText();
    QLineEdit *name = editors->GetEditor(0)->EditorAsMaskEdit();
    ASSERT_TRUE(name && name->isVisible());
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, QStringLiteral(" shift"));
    EXPECT_EQ(block->TreeText(), before + QStringLiteral(" shift"));
    window->ActionUndo()->trigger();
    EXPECT_EQ(block->TreeText(), before);
}

// Tab goes down the Global Properties form: from the name to the address and segment, then
// into the settings, before any "Copy to all panels" button.
TEST_F(DayOfWork, TabGoesDownTheGlobalPropertiesForm)
{
    for (const QSize &size : cSizes) {
        SCOPED_TRACE(size.width());
        Size(size);
        ASSERT_NO_FATAL_FAILURE(ShowNodePage(QStringLiteral("Global Properties")));
        auto *name = WindowUser::Shown<QLineEdit>(window.get(), QStringLiteral("EditPanelName"));
        ASSERT_TRUE(name);
        QTest::mouseClick(name, Qt::LeftButton);
        for (const char *next : {"SpinEditAddress", "SpinEditSegment", "ComboBoxRecalTime"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_TRUE(In(window->findChild<QWidget *>(QLatin1String(next))))
                << next << " after " << QApplication::focusWidget()->objectName().toStdString();
        }
    }
}

// The sizes of a desktop's screen and a laptop's.
const QSize cScreens[] = {QSize(1920, 1080), QSize(1366, 768)};

// A sequence's property rows ("Priority", "Acts On") show whole above its steps, each label
// and control within what the properties list shows, without scrolling.
TEST_F(DayOfWork, EveryPropertyRowOfASequenceShowsWhole)
{
    for (const QSize &size : cScreens) {
        SCOPED_TRACE(size.width());
        Size(size);
        ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Network View")));
        ASSERT_TRUE(WindowUser::ClickTab(window->PageControlNetworkView(), QStringLiteral("Sequences")));
        TFrameGlobalObjectEditor *frame = window->ListEditorFrame(sm_Sequences);
        TKovGeneralGrid *grid = frame->KovGeneralGridGlobal();
        ASSERT_GT(grid->RowCount(), grid->FixedRows());
        WindowUser::ClickCell(grid, grid->LeftCol(), grid->FixedRows());
        TKovVariableEditorList *rows = frame->KovVariableEditorListProperties();
        ASSERT_TRUE(WindowUser::OnScreen(rows));
        EXPECT_EQ(rows->verticalScrollBar()->value(), 0);
        QStringList labels;
        const QRect view = rows->viewport()->rect();
        for (QWidget *part : rows->Content()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!part->isVisible())
                continue;
            const QRect shown(part->mapTo(rows->viewport(), QPoint()), part->size());
            const auto *label = qobject_cast<QLabel *>(part);
            if (label)
                labels << label->text();
            EXPECT_TRUE(view.contains(shown))
                << part->metaObject()->className() << " " << (label ? label->text().toStdString() : std::string())
                << " at " << shown.top() << ".." << shown.bottom() << " in a view of " << view.height();
        }
        EXPECT_TRUE(labels.join(u'|').contains(QStringLiteral("Acts On"))) << labels.join(u'|').toStdString();
        EXPECT_TRUE(WindowUser::OnScreen(frame->findChild<TKovGeneralGrid *>(QStringLiteral("KovGeneralGridSequenceSteps"))));
    }
}

// Tab from pFrom goes through each of pButtons in turn.
void TabsThrough(QWidget *pFrom, const QList<QAbstractButton *> &pButtons)
{
    pFrom->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(pFrom->hasFocus());
    for (QAbstractButton *button : pButtons) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Settle();
        const QWidget *focus = QApplication::focusWidget();
        EXPECT_EQ(focus, button) << button->text().toStdString() << ", not "
                                 << (focus ? focus->metaObject()->className() : "nothing") << " "
                                 << (focus ? focus->objectName().toStdString() : std::string());
    }
}

// Tab from the node-class tabs of the Network Overview goes through each button of the
// node-type palette in turn, as they stand from the left.
TEST_F(DayOfWork, TabGoesThroughTheNodeTypePalette)
{
    for (const QSize &size : cScreens) {
        SCOPED_TRACE(size.width());
        Size(size);
        ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Network View")));
        ASSERT_TRUE(WindowUser::ClickTab(window->PageControlNetworkView(), QStringLiteral("Network Overview")));
        QTabBar *classes = window->TabControlNodeClasses();
        ASSERT_TRUE(WindowUser::OnScreen(classes));
        for (int tab = 0; tab < classes->count(); ++tab) {
            SCOPED_TRACE(classes->tabText(tab).toStdString());
            ASSERT_TRUE(WindowUser::ClickTab(classes, classes->tabText(tab)));
            Settle();
            QList<QAbstractButton *> buttons = window->NodeTypeButtons()->buttons();
            ASSERT_FALSE(buttons.isEmpty());
            std::sort(buttons.begin(), buttons.end(),
                      [](const QAbstractButton *a, const QAbstractButton *b) { return a->x() < b->x(); });
            TabsThrough(classes, buttons);
        }
    }
}

// The same down the device palette of a loop: from its first button Tab goes to each of the
// others in turn.
TEST_F(DayOfWork, TabGoesDownTheDevicePalette)
{
    for (const QSize &size : cScreens) {
        SCOPED_TRACE(size.width());
        Size(size);
        ASSERT_NO_FATAL_FAILURE(ShowNodePage(QStringLiteral("Loops")));
        ASSERT_TRUE(WindowUser::ClickTab(window->TabControlLoops(), QStringLiteral("Loop 1")));
        QWidget *palette = window->FrameLoopDevices()->PanelComponentPalette();
        ASSERT_TRUE(WindowUser::OnScreen(palette));
        QList<QAbstractButton *> buttons = palette->findChildren<QAbstractButton *>();
        buttons.removeIf([](const QAbstractButton *pButton) { return !WindowUser::OnScreen(pButton); });
        ASSERT_GE(buttons.size(), 3);
        std::sort(buttons.begin(), buttons.end(),
                  [](const QAbstractButton *a, const QAbstractButton *b) { return a->y() < b->y(); });
        QAbstractButton *first = buttons.takeFirst();
        TabsThrough(first, buttons);
    }
}

} // namespace
