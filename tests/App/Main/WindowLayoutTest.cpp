// Every page and sheet of the main window readable at its first size with the default font:
// the layout check walks them as a person clicks through the tabs.
#include "LayoutCheck.h"
#include "MainWindowFixture.h"
#include "common/WindowUser.h"

#include "App/DevicePage/FrameLoopDevices.h"
#include "Frames/FormBlockAddition.h"
#include "Frames/FormDissociation.h"
#include "Frames/FormLoadErrors.h"
#include "Frames/FormPasteSpecial.h"
#include "Frames/FormReplace.h"
#include "Frames/FormSelectGlobalObject.h"
#include "App/Main/NodeChangeProblems.h"
#include "App/Main/SmallWindows.h"
#include "Lib/Printer/PageSetupDlg.h"
#include "Lib/Printer/PrevForm.h"
#include "Lib/Printer/PrevPrinter.h"
#include "Transfer/FormASCIITransfer.h"
#include "Transfer/FormLogIn.h"
#include "Transfer/FormTransferDialogs.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/TextFile.h"

#include <QApplication>
#include <QComboBox>
#include <algorithm>
#include <functional>
#include <QFormLayout>
#include <QListWidget>
#include <QSet>
#include <QToolButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// --- the check itself, on small windows that each hold one fault

struct tFaultCase {
    // Serves as the test's name once its blanks are turned into underscores, so within the table
    // it has to be unique and made of letters, digits and blanks.
    const char *Name;
    const char *Expected; // a phrase of the fault's line
    // Fills a window that is already sized 400x300 but not yet shown. What it creates belongs to
    // pWindow, through the parent given or the layout, and goes with it when the test ends.
    std::function<void(QWidget &pWindow)> Build;
    // Judged by the window's check on a screen with a laptop's room at least (texts and
    // tabs), by CutTexts on any.
    bool OnALaptop = false;
};

// Long enough to be cut at the 40 and 60 pixels the fault cases give it. The window that has to
// pass holds the same text at its full width, so the text itself is no fault.
const QString cLong = QStringLiteral("Verification Time - Manual Call Points");

// Each row builds its fault by fixed sizes or positions, or by the order of its calls. Where a
// size is fixed by hand, nothing may widen the widget again, so those children mostly sit in the
// window without a layout.
const tFaultCase cFaultCases[] = {
    {"tab strip with no height", "tab strip with zero height",
     [](QWidget &pWindow) {
         auto *layout = new QVBoxLayout(&pWindow);
         auto *bar = new QTabBar;
         bar->addTab(QStringLiteral("Node 1"));
         // The layout still places the strip and shows it, but the fixed height leaves it no pixel
         // to draw on. The line below it keeps its usual height.
         bar->setFixedHeight(0);
         layout->addWidget(bar);
         layout->addWidget(new QLineEdit);
     }},
    {"label over its control", "lies over",
     [](QWidget &pWindow) {
         auto *edit = new QLineEdit(&pWindow);
         // The field covers x 60 to 159 and the label made after it x 10 to 79, so they share 20
         // pixels. A sibling made later is stacked on top, which puts the label over the field.
         edit->setGeometry(60, 10, 100, 24);
         auto *label = new QLabel(QStringLiteral("Name"), &pWindow);
         label->setGeometry(10, 10, 70, 24);
     }},
    {"label cut short", "cut short",
     [](QWidget &pWindow) {
         auto *label = new QLabel(cLong, &pWindow);
         // With no layout in the window nothing widens the label to its size hint, so the 60
         // pixels stay.
         label->setGeometry(10, 10, 60, 24);
     }},
    {"button caption cut short", "caption cut short",
     [](QWidget &pWindow) {
         auto *button = new QPushButton(QStringLiteral("Copy to all panels"), &pWindow);
         button->setGeometry(10, 10, 50, 30);
     }},
    {"tool button with nothing on it", "neither caption nor picture",
     [](QWidget &pWindow) {
         auto *layout = new QVBoxLayout(&pWindow);
         auto *tools = new QToolBar;
         // A tool bar button shows an action's text without its "...".
         tools->addAction(QStringLiteral("..."));
         layout->addWidget(tools);
     }},
    {"group box title cut short", "title cut short",
     [](QWidget &pWindow) {
         auto *box = new QGroupBox(cLong, &pWindow);
         box->setGeometry(10, 10, 60, 60);
     }},
    {"header title cut short", "header title cut short",
     [](QWidget &pWindow) {
         auto *layout = new QVBoxLayout(&pWindow);
         auto *table = new QTableWidget(2, 2);
         table->setHorizontalHeaderLabels({cLong, QStringLiteral("ID")});
         // Only the first section is narrowed; "ID" in the second keeps the default width and
         // fits, so the one cut title is that of column 0.
         table->horizontalHeader()->resizeSection(0, 40);
         layout->addWidget(table);
     }},
    {"grid title cut short", "title cut short in column 0",
     [](QWidget &pWindow) {
         auto *layout = new QVBoxLayout(&pWindow);
         auto *grid = new TKovGeneralGrid;
         grid->SetColCount(2);
         grid->SetRowCount(3);
         grid->SetFixedRows(1);
         grid->SetCell(0, 0, QStringLiteral("Disablement"));
         // The width is measured in the grid's own font: room for five of the eleven letters of
         // "Disablement". The title is cut whatever font the machine has, which a width in plain
         // pixels would not ensure.
         grid->SetColWidths(0, grid->fontMetrics().horizontalAdvance(QStringLiteral("Disab")));
         layout->addWidget(grid);
     }},
    {"grid picture cut short", "cell cut short in column 0 row 1",
     [](QWidget &pWindow) {
         auto *layout = new QVBoxLayout(&pWindow);
         auto *grid = new TKovGeneralGrid;
         auto *images = new TImageList(32, 32, grid);
         images->Add(QPixmap(32, 32));
         grid->SetColCount(1);
         grid->SetRowCount(2);
         grid->SetFixedRows(1);
         auto *editor = new TKovGridEditor(grid);
         editor->SetKovGrid(grid);
         editor->SetColumn(0);
         editor->SetStyle(esImageList);
         editor->SetImages(images);
         // The column's 40 pixels are more than the picture's 32, while the row's 16 are half of
         // its height: it is the height that cuts the picture.
         grid->SetColWidths(0, 40);
         grid->SetRowHeights(1, 16);
         grid->SetCell(0, 1, QStringLiteral("0"));
         layout->addWidget(grid);
     }},
    {"grid scrolled off its first column", "column 0 scrolled out of view",
     [](QWidget &pWindow) {
         auto *layout = new QVBoxLayout(&pWindow);
         auto *grid = new TKovGeneralGrid;
         // A fixed column would stay in view however far the grid is scrolled, so there must be
         // none for column 0 to leave.
         grid->SetFixedCols(0);
         grid->SetColCount(3);
         grid->SetRowCount(2);
         // Three columns of 300 make 900 pixels in a window 400 wide, which gives the grid
         // something to scroll before column 1 is made the leftmost.
         for (int c = 0; c < 3; ++c)
             grid->SetColWidths(c, 300);
         grid->SetLeftCol(1);
         layout->addWidget(grid);
     }},
    {"button cut off by its holder", "cut off by",
     [](QWidget &pWindow) {
         auto *box = new QWidget(&pWindow);
         box->setObjectName(QStringLiteral("Holder"));
         // The holder ends at x 99 and the button runs from 60 to 149, so its last 50 pixels are
         // clipped. It still lies within the 400 pixels of the window, so the fault is the
         // holder's and not the window's.
         box->setGeometry(0, 0, 100, 60);
         auto *button = new QPushButton(QStringLiteral("Send"), box);
         button->setGeometry(60, 10, 90, 30);
     }},
    {"window larger than a laptop screen", "larger than 1366x768",
     [](QWidget &pWindow) {
         auto *layout = new QVBoxLayout(&pWindow);
         auto *list = new QListWidget;
         // The layout hands the list's minimum on to the window, which grows past its 400x300 when
         // shown. Its width stays well below 1366; the 900 pixels of height are what exceeds 768.
         list->setMinimumSize(600, 900);
         layout->addWidget(list);
     }},
    {"button outside its window", "lies outside its window",
     [](QWidget &pWindow) {
         auto *button = new QPushButton(QStringLiteral("Done (Exit)"), &pWindow);
         // The window is 300 high and the button starts at 320, wholly below the edge. Without a
         // layout the window does not grow to take it in.
         button->setGeometry(150, 320, 120, 30);
     }},
    {"blank button standing for an object", "neither caption nor picture",
     [](QWidget &pWindow) {
         auto *form = new QFormLayout(&pWindow);
         auto *zone = new QToolButton;
         // A single blank is a text that is not empty and still leaves nothing to read, so a check
         // for an empty caption alone would miss this button.
         zone->setText(QStringLiteral(" "));
         form->addRow(QStringLiteral("Zone"), zone);
     }},
    {"row cut by its container", "row cut by",
     [](QWidget &pWindow) {
         auto *layout = new QVBoxLayout(&pWindow);
         auto *area = new QScrollArea;
         auto *form = new QWidget;
         auto *rows = new QFormLayout(form);
         // Without margins the pixels missing below come off the last row itself. With a style's
         // usual margin they could vanish in the blank strip under it and cut nothing.
         rows->setContentsMargins(0, 0, 0, 0);
         rows->addRow(QStringLiteral("Priority"), new QLineEdit);
         rows->addRow(QStringLiteral("Acts On"), new QComboBox);
         // The form has its layout and rows before it is handed to the scroll area: QScrollArea
         // does not show a widget whose layout is added afterwards.
         area->setWidget(form);
         area->setWidgetResizable(true);
         // A few pixels short of the form's height, as a grid beside it squeezes it.
         area->setFixedHeight(form->sizeHint().height() + 2 * area->frameWidth() - 6);
         layout->addWidget(area);
         layout->addWidget(new QListWidget, 1);
     }},
    {"form scrolled sideways", "scrolled sideways",
     [](QWidget &pWindow) {
         auto *layout = new QVBoxLayout(&pWindow);
         auto *area = new QScrollArea;
         auto *form = new QWidget;
         // A resizable scroll area fits its widget to the viewport but not below the widget's
         // minimum, so 1000 pixels in a window 400 wide leave a way to scroll sideways.
         form->setMinimumWidth(1000);
         area->setWidget(form);
         area->setWidgetResizable(true);
         layout->addWidget(area);
     }},
    {"line showing part of its text", "a text cut by its field",
     [](QWidget &pWindow) {
         auto *type = new QLineEdit(QStringLiteral("Optical Smoke Detector"), &pWindow);
         type->setReadOnly(true);
         type->setGeometry(10, 10, 60, 24);
     },
     true},
    {"list entry wider than its list", "a text cut by its field",
     [](QWidget &pWindow) {
         auto *files = new QListWidget(&pWindow);
         files->addItem(QStringLiteral("C:/Sites/Plant Room/Shared Output Supergroups.csv"));
         files->setGeometry(10, 10, 120, 100);
     },
     true},
    {"page tabs behind scroll arrows", "behind the scroll arrows",
     [](QWidget &pWindow) {
         auto *layout = new QVBoxLayout(&pWindow);
         auto *pages = new QTabWidget;
         for (const char *caption : {"Properties", "Devices", "Modal Operation", "Disablement", "Fault Activation"})
             pages->addTab(new QWidget, QString::fromLatin1(caption));
         // With scroll buttons on and eliding off, the tabs keep their full captions and those
         // that find no room in 240 pixels go behind the arrows. With eliding on, the captions
         // could be shortened instead.
         pages->setUsesScrollButtons(true);
         pages->setElideMode(Qt::ElideNone);
         layout->addWidget(pages);
         pWindow.setFixedWidth(240);
     },
     true},
    {"tab order back up the form", "Tab jumps back up the form",
     [](QWidget &pWindow) {
         auto *layout = new QFormLayout(&pWindow);
         auto *name = new QLineEdit;
         auto *address = new QLineEdit;
         auto *copy = new QPushButton(QStringLiteral("Copy to all panels"));
         layout->addRow(QStringLiteral("Name"), name);
         layout->addRow(QStringLiteral("Address"), address);
         layout->addRow(QStringLiteral("Maintenance String"), copy);
         // The two calls chain name, copy, address, while the rows stand as name, address, copy.
         // Tab therefore goes from the third row back up to the second. The pairs are set in the
         // order of the chain, as setTabOrder needs it.
         QWidget::setTabOrder(name, copy);
         QWidget::setTabOrder(copy, address);
     }},
};

// Runs one test for each row of the table above, each with a window of its own, so a fault built
// for one case cannot show in another.
class LayoutCheckFinds : public ::testing::TestWithParam<tFaultCase> {};

// Shows that the check is able to find each kind of fault. Without this, an empty list for the
// main window further down could also mean that the check is blind.
TEST_P(LayoutCheckFinds, TheFaultOfItsWindow)
{
    QWidget window;
    // The size is set before the case builds its content, since the rows count on it: a button at
    // y 320 is outside only because the window is 300 high.
    window.resize(400, 300);
    GetParam().Build(window);
    window.show();
    // Layouts give their widgets a final place when the window is shown, so geometry is judged
    // only once it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The laptop cases ask CutTexts directly, so their outcome does not hang on the size of the
    // screen the tests run on.
    const QStringList faults = GetParam().OnALaptop ? LayoutCheck::CutTexts(&window) : LayoutCheck::Faults(&window);
    // The expected phrase has to be among the faults, not be the only one: a window built for one
    // fault may well show a second.
    EXPECT_TRUE(TestSupport::Joined(faults).contains(QLatin1String(GetParam().Expected)))
        << TestSupport::Joined(faults).toStdString();
}

// GoogleTest takes only letters, digits and underscores in the name of a parameterised case, hence
// "label cut short" becomes "label_cut_short".
INSTANTIATE_TEST_SUITE_P(Cases, LayoutCheckFinds, ::testing::ValuesIn(cFaultCases),
                         [](const auto &pInfo) {
                             QString name = QString::fromLatin1(pInfo.param.Name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

// The counterpart of the fault cases: similar controls and the same long text, but sized by
// layouts, must give no fault at all. It guards against a check that reports too much.
TEST(LayoutCheck, PassesAWindowLaidOutByItsLayouts)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *bar = new QTabBar;
    bar->addTab(QStringLiteral("Node 1"));
    bar->addTab(QStringLiteral("Node 2"));
    layout->addWidget(bar);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(cLong));
    row->addWidget(new QLineEdit);
    row->addWidget(new QPushButton(QStringLiteral("Copy to all panels")));
    layout->addLayout(row);
    auto *box = new QGroupBox(cLong);
    // A layout made with the box as its parent installs itself there, so the pointer need not be
    // kept. It stays empty, and the box's width comes from its title.
    new QVBoxLayout(box);
    layout->addWidget(box);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(LayoutCheck::Faults(&window), QStringList());
}

// --- the main window

// Faults known and being mended in their own right: the check finds them until then, and
// says so once they are gone, so that they are taken off this list.
const QStringList cExpectedFaults = {};

// Adds to the main window's fixture the steps its tests share. A test starts the program, may open
// a file, chooses objects so that their property rows exist, and then walks the pages. Open and
// ChooseFirstObjects use ASSERT, which leaves only the helper, so callers wrap them in
// ASSERT_NO_FATAL_FAILURE to stop as well.
class WindowLayout : public MainWindow {
protected:
    // The faults of every page and sheet, less the expected ones (each of which must show).
    QStringList Walk()
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QStringList faults = LayoutCheck::WalkPages(window.get());
        // removeAll takes out every copy of an expected fault, so one met on several pages needs
        // one entry. With an empty list the loop does nothing and the faults come back as found.
        for (const QString &expected : cExpectedFaults)
            EXPECT_TRUE(faults.removeAll(expected) > 0) << "mended now, take it off the list: " << expected.toStdString();
        return faults;
    }
    // File > Open of pFile in the window, the problems it reports read on with "Continue".
    void Open(const QString &pFile)
    {
        // The hook is in place before the action is triggered and ends with this function. It
        // answers the load errors dialog by clicking its button and hands back the result that
        // click left; any other dialog is answered as rejected.
        ModalExec::TScopedHook hook([](QDialog *pDialog) {
            auto *dialog = qobject_cast<TFormLoadErrors *>(pDialog);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->BitBtnContinue()->click();
            return dialog->result();
        });
        // The answer for the file dialog has to be set before the action is triggered.
        answers.files = {pFile};
        window->ActionOpen()->trigger();
        WindowUser::Settle();
        // Makes sure the file really was opened; otherwise the tests would walk the pages of the
        // site that was there before and pass.
        ASSERT_EQ(window->KovFile()->FileName(), pFile);
    }
    // Each site-wide list's first object and the cause-and-effect tree's first entry chosen
    // with the mouse, so that their property rows show while the pages are walked.
    void ChooseFirstObjects()
    {
        QTabWidget *lists = window->PageControlNetworkView();
        ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Network View")));
        // Goes through the slots by number. A slot without a list frame, or one whose tab is
        // hidden, is passed over, since a person could not click it either.
        for (int slot = 0; slot < sm_Count; ++slot) {
            TFrameGlobalObjectEditor *frame = window->ListEditorFrame(tSiteMemberSlot(slot));
            if (!frame || !lists->isTabVisible(lists->indexOf(frame)))
                continue;
            // ClickTab finds a tab by its caption, so the frame's index is turned into the text
            // the strip shows. The sheet must be in front before its grid can be clicked.
            ASSERT_TRUE(WindowUser::ClickTab(lists, lists->tabText(lists->indexOf(frame))));
            // FixedRows counts the title rows and so is also the index of the first object's row:
            // with one title row, row 1 is clicked. A grid of title rows only holds no object and
            // is left as it is.
            TKovGeneralGrid *grid = frame->KovGeneralGridGlobal();
            // The first column in view (the last ones may lie a scroll away).
            if (grid->RowCount() > grid->FixedRows())
                WindowUser::ClickCell(grid, grid->LeftCol(), grid->FixedRows());
        }
        ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Cause and Effects")));
        // The tree is looked up after the tab is clicked, because only a tree on show is wanted
        // here. An empty tree is no failure; nothing is chosen then.
        auto *tree = WindowUser::Shown<QTreeWidget>(window.get(), QStringLiteral("TreeView1"));
        ASSERT_TRUE(tree);
        if (tree->topLevelItemCount() > 0)
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(tree->topLevelItem(0)).center());
        // Goes back to the site's details, so that the walk that follows starts from the same page
        // whatever was chosen before.
        ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Site Details")));
    }
};

// Walks the pages twice, because the device palette and the device properties take the same place
// and a single walk would see only one of them.
TEST_F(WindowLayout, EveryPageOfTheFixtureSiteIsReadable)
{
    Start(site);
    ASSERT_NO_FATAL_FAILURE(ChooseFirstObjects());
    EXPECT_EQ(Walk(), QStringList());
    // Again with the devices' properties beside the device grids in place of the palette.
    ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Node View")));
    ASSERT_TRUE(WindowUser::ClickTab(window->PageControlPanelView(), QStringLiteral("Loops")));
    QAbstractButton *edit = WindowUser::ShownButton(window.get(), QStringLiteral("Edit Devices"));
    ASSERT_TRUE(edit && WindowUser::Click(edit));
    // A device chosen on the first node's first loop, its properties shown.
    ASSERT_TRUE(WindowUser::ClickTab(window->TabControlLoops(), QStringLiteral("Loop 1")));
    TFrameLoopDevices *page = window->FrameLoopDevices();
    TDeviceGrid *grid = page->DeviceGrid();
    // The sweep starts and ends at the centre of the same cell, so it chooses that one device.
    WindowUser::Sweep(grid->viewport(), grid->CellRectOf(1).center(), grid->CellRectOf(1).center());
    // Both checks come before the second walk: with the panel hidden or no device chosen, the walk
    // would judge an empty place and find nothing wrong.
    ASSERT_TRUE(WindowUser::OnScreen(page->PanelDeviceProperties()));
    ASSERT_FALSE(page->SubDeviceTypeEditor()->text().isEmpty());
    EXPECT_EQ(Walk(), QStringList());
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// The same site opened from the File menu of a window started without one: what the pages
// were given while hidden shows as well.
TEST_F(WindowLayout, EveryPageOfASiteOpenedFromTheFileMenuIsReadable)
{
    // Started without a file, so the pages exist before there is a site to fill them.
    Start();
    ASSERT_NO_FATAL_FAILURE(Open(site));
    ASSERT_NO_FATAL_FAILURE(ChooseFirstObjects());
    EXPECT_EQ(Walk(), QStringList());
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// A person fills in a form by typing into its first field and moving on with Tab from field
// to field: whichever field takes the focus, the form never scrolls sideways and every label
// stays in view across (the form may scroll down to a field further down).
TEST_F(WindowLayout, TabbingThroughAFormKeepsItsLabelsInView)
{
    Start(site);
    ASSERT_NO_FATAL_FAILURE(ChooseFirstObjects());
    // Show brings the form's page to the front and Area then looks the scroll area up. The order
    // matters: some of the lookups go by the current page or by what is visible.
    struct tForm {
        const char *Name;
        std::function<void()> Show;
        std::function<QScrollArea *()> Area;
    };
    // Makes the Show step for one list. The slot is captured by value because the returned
    // function runs after this call has ended.
    const auto networkList = [this](tSiteMemberSlot pSlot) {
        return [this, pSlot] {
            QTabWidget *lists = window->PageControlNetworkView();
            ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Network View")));
            ASSERT_TRUE(WindowUser::ClickTab(lists, lists->tabText(lists->indexOf(window->ListEditorFrame(pSlot)))));
        };
    };
    const tForm forms[] = {
        {"Global Properties",
         [this] {
             ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Node View")));
             ASSERT_TRUE(WindowUser::ClickTab(window->PageControlPanelView(), QStringLiteral("Global Properties")));
         },
         [this] { return window->PageControlPanelView()->currentWidget()->findChild<QScrollArea *>(); }},
        {"Input Group properties", networkList(sm_InputGroups),
         [this] { return window->ListEditorFrame(sm_InputGroups)->KovVariableEditorListProperties(); }},
        {"Output Group properties", networkList(sm_OutputGroups),
         [this] { return window->ListEditorFrame(sm_OutputGroups)->KovVariableEditorListProperties(); }},
        {"Selected Item",
         [this] { ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Cause and Effects"))); },
         [this] { return WindowUser::Shown<TKovVariableEditorList>(window.get(), QStringLiteral("CEVariableEditor")); }},
    };
    for (const tForm &form : forms) {
        SCOPED_TRACE(form.Name);
        form.Show();
        QScrollArea *area = form.Area();
        // An ASSERT inside Show ends only that lambda. The failure is asked for here so that the
        // test stops and does not go on with a form that is not in front.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(area && area->isVisible());
        QWidget *content = area->widget();
        // A field is a visible, enabled widget inside the form that Tab can reach. The policy is
        // tested by its bit: Qt::StrongFocus contains Qt::TabFocus and passes, Qt::ClickFocus does
        // not. The null test comes first because there may be no focus widget at all.
        const auto isField = [content](QWidget *pWidget) {
            return pWidget && pWidget->isVisible() && pWidget->isEnabled() && content->isAncestorOf(pWidget) &&
                   (pWidget->focusPolicy() & Qt::TabFocus);
        };
        // The first field to type into; a form of check boxes and lists is entered at its
        // first field.
        QList<QWidget *> fields = content->findChildren<QWidget *>();
        fields.removeIf([&](QWidget *pWidget) { return !isField(pWidget); });
        ASSERT_FALSE(fields.isEmpty());
        // The first field of any kind is the fallback; the loop replaces it by the first line edit
        // that can be typed into, if there is one.
        QWidget *first = fields.first();
        for (QLineEdit *edit : content->findChildren<QLineEdit *>())
            if (isField(edit) && !edit->isReadOnly()) {
                first = edit;
                break;
            }
        // The field may lie below the part in view, where a click would not reach it, so it is
        // scrolled into view first.
        area->ensureWidgetVisible(first);
        if (auto *edit = qobject_cast<QLineEdit *>(first)) {
            // The click near the left edge only gives the focus. End then moves the cursor behind
            // the existing text, so the "1" is appended, and Tab leaves a field that has really
            // been changed.
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, QStringLiteral("1"));
            WindowUser::Settle();
        } else {
            first->setFocus(Qt::TabFocusReason);
        }
        // As many Tabs as there are fields are enough to go round once. The loop ends sooner when
        // the focus leaves the form, since what follows is no longer its concern.
        for (int step = 0; step < fields.size() && isField(QApplication::focusWidget()); ++step) {
            // The name is taken before Tab is pressed: afterwards the focus widget is the next
            // field, and a failure would name the wrong one.
            const QString focused = QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            WindowUser::Settle();
            // The bar's value is compared, not its range: what counts is that moving the focus did
            // not shift the form sideways.
            EXPECT_EQ(area->horizontalScrollBar()->value(), 0) << "after leaving " << focused.toStdString();
            const QRect view = area->viewport()->rect();
            for (QLabel *label : content->findChildren<QLabel *>()) {
                if (!label->isVisible() || label->text().isEmpty())
                    continue;
                // The label's place is converted to the viewport's coordinates, where a sideways
                // shift shows as a negative left edge or a right edge past the view. Top and
                // bottom are not compared, as scrolling down is allowed.
                const QRect shown(label->mapTo(area->viewport(), QPoint()), label->size());
                EXPECT_TRUE(shown.left() >= view.left() && shown.right() <= view.right())
                    << label->text().toStdString() << " after leaving " << focused.toStdString();
            }
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// Tab goes down a page also through the controls made after the window was built (the
// palette's buttons of a node class, the rows shown for the chosen object): from the page's
// top control each Tab lands below the one before or beside it, never back up.
TEST_F(WindowLayout, TabGoesDownThePagesBuiltForWhatIsChosen)
{
    Start(site);
    ASSERT_NO_FATAL_FAILURE(ChooseFirstObjects());
    // Show brings the page up, and Scope then names the part of it within which Tab is followed.
    struct tPage {
        const char *Name;
        std::function<void()> Show;
        std::function<QWidget *()> Scope;
    };
    const auto networkView = [this](const QString &pSheet) {
        return [this, pSheet] {
            ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Network View")));
            ASSERT_TRUE(WindowUser::ClickTab(window->PageControlNetworkView(), pSheet));
        };
    };
    const tPage pages[] = {
        {"Network Overview", networkView(QStringLiteral("Network Overview")),
         [this] { return window->PageControlNetworkView()->currentWidget(); }},
        {"Sequences properties", networkView(QStringLiteral("Sequences")),
         [this] { return window->ListEditorFrame(sm_Sequences)->TabSheetProperties(); }},
        {"Selected Item",
         [this] { ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Cause and Effects"))); },
         [this]() -> QWidget * {
             // The box is recognised by its title. If none has it the result is null, which the
             // check on the scope turns into a failure.
             for (QGroupBox *box : window->findChildren<QGroupBox *>())
                 if (box->title() == QStringLiteral("Selected Item"))
                     return box;
             return nullptr;
         }},
    };
    // Widgets of different parents have coordinates that cannot be compared, so each is placed in
    // the window's.
    const auto at = [this](const QWidget *pWidget) {
        return QRect(pWidget->mapTo(window.get(), QPoint()), pWidget->size());
    };
    const auto named = [](const QWidget *pWidget) {
        const auto *button = qobject_cast<const QAbstractButton *>(pWidget);
        return QString::fromLatin1(pWidget->metaObject()->className()) + QLatin1Char(' ') +
               (button ? button->text() : pWidget->objectName());
    };
    for (const tPage &page : pages) {
        SCOPED_TRACE(page.Name);
        page.Show();
        if (HasFatalFailure())
            return;
        WindowUser::Settle();
        QWidget *scope = page.Scope();
        ASSERT_TRUE(scope && scope->isVisible());
        // A widget with a focus proxy hands the focus on and never holds it itself, so it would be
        // counted as a stop that Tab cannot land on.
        const auto isStop = [scope](const QWidget *pWidget) {
            return pWidget && pWidget->isVisible() && pWidget->isEnabled() && scope->isAncestorOf(pWidget) &&
                   (pWidget->focusPolicy() & Qt::TabFocus) && !pWidget->focusProxy() &&
                   !qobject_cast<QTabBar *>(pWidget->parentWidget()); // a tab strip's scroll arrows
        };
        QList<QWidget *> stops = scope->findChildren<QWidget *>();
        stops.removeIf([&](const QWidget *pWidget) { return !isStop(pWidget); });
        ASSERT_GE(stops.size(), 2);
        // Pairs compare by top first and by left only when the tops are equal: (10, 200) comes
        // before (40, 5), and (10, 20) before (10, 200). The check above ensures there is an
        // element to take.
        QWidget *top = *std::min_element(stops.begin(), stops.end(), [&](const QWidget *a, const QWidget *b) {
            return std::pair(at(a).top(), at(a).left()) < std::pair(at(b).top(), at(b).left());
        });
        top->setFocus(Qt::TabFocusReason);
        QSet<QWidget *> reached{top};
        for (int step = 0; step < stops.size() && isStop(QApplication::focusWidget()); ++step) {
            QWidget *from = QApplication::focusWidget();
            QTest::keyClick(from, Qt::Key_Tab);
            WindowUser::Settle();
            QWidget *to = QApplication::focusWidget();
            if (!isStop(to))
                break;
            // Going up counts as a fault only if the new control ends above the old one and does
            // not start to its right. From a control at x 10 to 110 and top 200, one ending at 124
            // is a fault at left 10, but at left 300 it begins the next column and passes.
            EXPECT_FALSE(at(to).bottom() < at(from).top() && at(to).left() < at(from).right())
                << "Tab from " << named(from).toStdString() << " goes back up to " << named(to).toStdString();
            reached.insert(to);
        }
        // At least one Tab must have landed on another stop; if the focus left at once, no step
        // would have been compared and the page would pass unread.
        EXPECT_GE(reached.size(), 2);
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// A document may hold nodes at addresses past the system's last panel (read as they are and
// reported): their panel columns on the list sheets are titled in full, "N65" and "N66", not
// both "N6".
TEST_F(WindowLayout, PanelColumnsOfTwoDigitAddressesAreTitledInFull)
{
    QStringList lines;
    ASSERT_TRUE(TextFile::ReadLines(site, lines));
    // The two nodes are moved in a copy of the site's text, from address 3 to 65 and from 7 to 66.
    // The first change leaves no line that the second could take for its own.
    for (const auto &[from, to] : {std::pair{"3", "65"}, std::pair{"7", "66"}}) {
        // The pattern ends at the digit, so "Address = 3" is found and "Address = 31" is not. A
        // missing line gives -1, which the check below refuses.
        const qsizetype line = lines.indexOf(QRegularExpression(QStringLiteral("^ *Address = %1$").arg(from)));
        ASSERT_GT(line, 0);
        // Only the value behind the equals sign is replaced; the indentation stays as it was.
        lines[line].replace(QStringLiteral("= ") + from, QStringLiteral("= ") + to);
    }
    const QString file = folder.filePath(QStringLiteral("FarAddresses.brelm"));
    ASSERT_TRUE(TextFile::WriteLines(file, lines));
    Start();
    ASSERT_NO_FATAL_FAILURE(Open(file));
    ASSERT_NO_FATAL_FAILURE(ChooseFirstObjects());
    const QStringList faults = Walk();
    EXPECT_EQ(faults, QStringList());
    // The walk met both titles on the zones sheet.
    const TKovGeneralGrid *zones = window->ListEditorFrame(sm_ZoneList)->KovGeneralGridGlobal();
    // The titles are read from the grid's top row. Without this an empty list of faults could also
    // mean that the two columns were not there.
    QStringList titles;
    for (int c = 0; c < zones->ColCount(); ++c)
        titles << zones->Cell(c, 0);
    EXPECT_TRUE(titles.contains(QStringLiteral("N65")) && titles.contains(QStringLiteral("N66")))
        << titles.join(',').toStdString();
}

// Each entry of the cause-and-effect tree chosen with the mouse shows its own rows of
// properties ("Selected Item"): every kind of entry of the fixture's tree is readable.
TEST_F(WindowLayout, EveryEntryOfTheCauseAndEffectTreeIsReadable)
{
    Start(site);
    ASSERT_TRUE(WindowUser::ClickTab(window->PageControlMain(), QStringLiteral("Cause and Effects")));
    auto *tree = WindowUser::Shown<QTreeWidget>(window.get(), QStringLiteral("TreeView1"));
    ASSERT_TRUE(tree);
    // Children of a closed entry have no place on the screen to click, so the whole tree is opened
    // before it is gone through.
    tree->expandAll();
    QStringList faults;
    int entries = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // Scrolling comes before the rectangle is asked for: it is given in the viewport's
        // coordinates and changes with each scroll.
        tree->scrollToItem(*it);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(*it).center());
        WindowUser::Settle();
        // Confirms that the click hit this entry; otherwise the faults below would be put down to
        // the wrong one.
        EXPECT_EQ(tree->currentItem(), *it) << (*it)->text(0).toStdString();
        ++entries;
        // Faults are gathered under the entry's text and judged after the loop, so one run names
        // every entry that has some.
        for (const QString &fault : LayoutCheck::Faults(window.get()))
            faults << (*it)->text(0) + QStringLiteral(": ") + fault;
    }
    EXPECT_GE(entries, 3);
    EXPECT_EQ(faults, QStringList());
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// --- every window and dialog of the program on a laptop screen

// Of pFaults, those that keep a person from a window's buttons.
QStringList ReachOnly(QStringList pFaults)
{
    // The faults are told apart by the phrases in their lines, so these must match the wording of
    // the check. Two of the three are also expected in the fault cases above, where a changed
    // wording would fail; "off the screen" is not.
    pFaults.removeIf([](const QString &pFault) {
        return !pFault.contains(QLatin1String("larger than 1366x768")) &&
               !pFault.contains(QLatin1String("outside its window")) && !pFault.contains(QLatin1String("off the screen"));
    });
    return pFaults;
}

QStringList ReachFaults(QWidget *pWindow)
{
    return ReachOnly(LayoutCheck::Faults(pWindow));
}

// The returned pointer never carries ownership. It belongs either to the program or to pKeep, so
// whoever calls Window keeps pKeep alive as long as the window is used.
struct tWindowCase {
    const char *Name;
    // The window (made for the case in pKeep when the program makes it only when needed).
    std::function<QWidget *(TFormMain &pMain, std::unique_ptr<QWidget> &pKeep)> Window;
};

const tWindowCase cWindowCases[] = {
    {"Load Errors", [](TFormMain &, auto &) -> QWidget * { return &FormLoadErrors(); }},
    {"Paste Special", [](TFormMain &, auto &) -> QWidget * { return &FormPasteSpecial(); }},
    {"Block Addition", [](TFormMain &, auto &) -> QWidget * { return &FormBlockAddition(); }},
    {"Replace", [](TFormMain &, auto &) -> QWidget * { return &FormReplace(); }},
    {"Dissociation", [](TFormMain &, auto &) -> QWidget * { return &FormDissociation(); }},
    {"Select Group", [](TFormMain &, auto &) -> QWidget * { return &FormSelectGlobalObject(); }},
    {"ASCII Transfer", [](TFormMain &, auto &) -> QWidget * { return &FormASCIITransfer(); }},
    {"Advanced Transfer Selector", [](TFormMain &, auto &) -> QWidget * { return &FormAdvancedTransferSelector(); }},
    {"File Transfer", [](TFormMain &, auto &) -> QWidget * { return &FormFileTransfer(); }},
    {"Log In", [](TFormMain &, auto &) -> QWidget * { return &FormLogIn(); }},
    {"Remote Login Not Supported", [](TFormMain &, auto &) -> QWidget * { return &FormRemoteLoginNotSupported(); }},
    {"About", [](TFormMain &pMain, auto &) -> QWidget * { return pMain.AboutBox(); }},
    {"Loading", [](TFormMain &pMain, auto &) -> QWidget * { return pMain.FormLoadFile(); }},
    {"Change Default Logo", [](TFormMain &pMain, auto &) -> QWidget * { return pMain.FormChangeDefaultLogo(); }},
    {"Node Change Problems", [](TFormMain &pMain, auto &) -> QWidget * { return pMain.FormNodeChangeProblems(); }},
    {"Print Preview",
     [](TFormMain &pMain, auto &pKeep) -> QWidget * {
         // The preview is made on request and held by pKeep; the pointer returned is good only
         // until pKeep is emptied.
         pKeep = pMain.PreviewPrinterMain()->GetPreviewForm(&pMain);
         return pKeep.get();
     }},
    {"Page Setup",
     [](TFormMain &pMain, auto &pKeep) -> QWidget * {
         // The form has the main window as its parent and pKeep as its owner. Deleting it takes it
         // off the parent's list, so it has to go while the main window still stands.
         pKeep = std::make_unique<TPageSetupForm>(pMain.PreviewPrinterMain(), &pMain);
         return pKeep.get();
     }},
};

// WindowLayout is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class WindowsOnALaptop : public WindowLayout, public ::testing::WithParamInterface<tWindowCase> {};

// Shown at its own size, the window lies within 1366x768 with every button on it; a long
// list scrolls instead.
TEST_P(WindowsOnALaptop, FitWithTheirButtonsInReach)
{
    Start(site);
    std::unique_ptr<QWidget> keep;
    QWidget *shown = GetParam().Window(*window, keep);
    ASSERT_NE(shown, nullptr);
    // Opened with show, not as a modal dialog, so the test goes on and can measure it.
    shown->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    WindowUser::Settle();
    EXPECT_EQ(ReachFaults(shown), QStringList());
    // Windows the program keeps outlive this case, so they are hidden again; one made for the case
    // is destroyed before the main window goes.
    shown->hide();
    keep.reset();
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsOnALaptop, ::testing::ValuesIn(cWindowCases), [](const auto &pInfo) {
    QString name = QString::fromLatin1(pInfo.param.Name);
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name.toStdString();
});

// The main window at the laptop's size, on every page, and any other dialog of the run the
// table above does not name.
TEST_F(WindowLayout, TheMainWindowAndEveryOtherDialogFitALaptopScreen)
{
    Start(site);
    // The window is brought to its normal state before its frame is measured. For example, a frame
    // of 1382x807 around a window of 1366x768 takes 16x39, so the window becomes 1350x729 and the
    // frame is exactly 1366x768.
    window->showNormal();
    // The frame, as the screen holds it, of the laptop's size.
    window->resize(QSize(1366, 768) - (window->frameGeometry().size() - window->size()));
    ASSERT_NO_FATAL_FAILURE(ChooseFirstObjects());
    // At this size only faults that keep a button out of reach count; cut texts and the like are
    // judged by the other walks at the window's first size.
    EXPECT_EQ(ReachOnly(Walk()), QStringList());
    std::unique_ptr<QWidget> keep;
    QSet<QWidget *> named;
    for (const tWindowCase &c : cWindowCases) {
        // The table's windows are noted by address to be passed over below. Emptying keep in each
        // round destroys the preview and the page setup, so they are not among the top-level
        // windows listed next.
        named.insert(c.Window(*window, keep));
        keep.reset();
    }
    // Qt lists hidden top-level windows too, so dialogs the program has made but not yet shown are
    // met here.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(top);
        // Classes whose name starts with Q are taken for Qt's own dialogs. The name comes from the
        // meta object, so a dialog class needs Q_OBJECT to appear under its own name; without it
        // the name of its base, such as QDialog, is given.
        if (!dialog || named.contains(dialog) || QString::fromLatin1(dialog->metaObject()->className()).startsWith(QLatin1Char('Q')))
            continue;
        SCOPED_TRACE(dialog->metaObject()->className());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        WindowUser::Settle();
        EXPECT_EQ(ReachFaults(dialog), QStringList());
        dialog->hide();
    }
}

// Nothing is chosen before the walk, so this covers the pages as they stand with no file opened
// and no object picked.
TEST_F(WindowLayout, EveryPageOfANewSiteIsReadable)
{
    Start();
    EXPECT_EQ(Walk(), QStringList());

}

} // namespace
