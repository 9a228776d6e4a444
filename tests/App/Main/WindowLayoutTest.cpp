// Every page and sheet of the main window readable at its first size with the default font:
// the layout check walks them as a person clicks through the tabs.
#include "LayoutCheck.h"
#include "MainWindowFixture.h"

#include "App/Frames/FrameGlobalObjectEditor.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovVariableEditor.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// --- the check itself, on small windows that each hold one fault

struct tFaultCase {
    const char *Name;
    const char *Expected; // a phrase of the fault's line
    std::function<void(QWidget &pWindow)> Build;
};

const QString cLong = QStringLiteral("Verification Time - Manual Call Points");

const tFaultCase cFaultCases[] = {
    {"tab strip with no height", "tab strip with zero height",
     [](QWidget &pWindow) {
         auto *layout = new QVBoxLayout(&pWindow);
         auto *bar = new QTabBar;
         bar->addTab(QStringLiteral("Node 1"));
         bar->setFixedHeight(0);
         layout->addWidget(bar);
         layout->addWidget(new QLineEdit);
     }},
    {"label over its control", "lies over",
     [](QWidget &pWindow) {
         auto *edit = new QLineEdit(&pWindow);
         edit->setGeometry(60, 10, 100, 24);
         auto *label = new QLabel(QStringLiteral("Name"), &pWindow);
         label->setGeometry(10, 10, 70, 24);
     }},
    {"label cut short", "cut short",
     [](QWidget &pWindow) {
         auto *label = new QLabel(cLong, &pWindow);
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
         grid->SetColWidths(0, 40);
         grid->SetRowHeights(1, 16);
         grid->SetCell(0, 1, QStringLiteral("0"));
         layout->addWidget(grid);
     }},
    {"button cut off by its holder", "cut off by",
     [](QWidget &pWindow) {
         auto *box = new QWidget(&pWindow);
         box->setObjectName(QStringLiteral("Holder"));
         box->setGeometry(0, 0, 100, 60);
         auto *button = new QPushButton(QStringLiteral("Send"), box);
         button->setGeometry(60, 10, 90, 30);
     }},
    {"form scrolled sideways", "scrolled sideways",
     [](QWidget &pWindow) {
         auto *layout = new QVBoxLayout(&pWindow);
         auto *area = new QScrollArea;
         auto *form = new QWidget;
         form->setMinimumWidth(1000);
         area->setWidget(form);
         area->setWidgetResizable(true);
         layout->addWidget(area);
     }},
};

class LayoutCheckFinds : public ::testing::TestWithParam<tFaultCase> {};

TEST_P(LayoutCheckFinds, TheFaultOfItsWindow)
{
    QWidget window;
    window.resize(400, 300);
    GetParam().Build(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList faults = LayoutCheck::Faults(&window);
    EXPECT_TRUE(TestSupport::Joined(faults).contains(QLatin1String(GetParam().Expected)))
        << TestSupport::Joined(faults).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutCheckFinds, ::testing::ValuesIn(cFaultCases),
                         [](const auto &pInfo) {
                             QString name = QString::fromLatin1(pInfo.param.Name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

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

class WindowLayout : public MainWindow {
protected:
    // The faults of every page and sheet, less the expected ones (each of which must show).
    QStringList Walk()
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QStringList faults = LayoutCheck::WalkPages(window.get());
        for (const QString &expected : cExpectedFaults)
            EXPECT_TRUE(faults.removeAll(expected) > 0) << "mended now, take it off the list: " << expected.toStdString();
        return faults;
    }
    // Each site-wide list's first object and the cause-and-effect tree's first entry chosen
    // with the mouse, so that their property rows show while the pages are walked.
    void ChooseFirstObjects()
    {
        window->PageControlMain()->setCurrentIndex(TFormMain::mpNetworkView);
        for (int slot = 0; slot < sm_Count; ++slot) {
            TFrameGlobalObjectEditor *frame = window->ListEditorFrame(tSiteMemberSlot(slot));
            if (!frame || !window->PageControlNetworkView()->isTabVisible(window->PageControlNetworkView()->indexOf(frame)))
                continue;
            window->PageControlNetworkView()->setCurrentWidget(frame);
            TKovGeneralGrid *grid = frame->KovGeneralGridGlobal();
            if (grid->RowCount() > grid->FixedRows())
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->CellRect(grid->ColCount() - 1, grid->FixedRows()).center());
        }
        window->PageControlMain()->setCurrentIndex(TFormMain::mpCauseAndEffects);
        auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        if (tree->topLevelItemCount() > 0)
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(tree->topLevelItem(0)).center());
        window->PageControlMain()->setCurrentIndex(TFormMain::mpSiteDetails);
    }
};

TEST_F(WindowLayout, EveryPageOfTheFixtureSiteIsReadable)
{
    Start(site);
    ChooseFirstObjects();
    EXPECT_EQ(Walk(), QStringList());
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// Typing into a field and leaving it with Tab, as a person fills in a form, leaves every
// label of the form where it was: nothing scrolls sideways.
TEST_F(WindowLayout, EditingAFieldKeepsTheLabelsInView)
{
    Start(site);
    ChooseFirstObjects();
    struct tForm {
        int Page;
        int Sheet;
        QScrollArea *Area;
        QLineEdit *Field;
    };
    window->PageControlMain()->setCurrentIndex(TFormMain::mpNodeView);
    window->PageControlPanelView()->setCurrentIndex(TFormMain::npGlobalProperties);
    auto *code = window->findChild<QLineEdit *>(QStringLiteral("EditAL3Code"));
    auto *selected = window->findChild<TKovVariableEditorList *>(QStringLiteral("CEVariableEditor"));
    ASSERT_TRUE(code && selected && selected->Count() > 0);
    const tForm forms[] = {
        {TFormMain::mpNodeView, TFormMain::npGlobalProperties, qobject_cast<QScrollArea *>(
                                                                    window->PageControlPanelView()->currentWidget()
                                                                        ->findChild<QScrollArea *>()),
         code},
        {TFormMain::mpCauseAndEffects, -1, selected, selected->GetEditor(0)->EditorAsMaskEdit()},
    };
    for (const tForm &form : forms) {
        window->PageControlMain()->setCurrentIndex(form.Page);
        if (form.Sheet >= 0)
            window->PageControlPanelView()->setCurrentIndex(form.Sheet);
        ASSERT_TRUE(form.Area && form.Field);
        // Scrolled to the field with the wheel, as far as a person needs to see it.
        form.Area->ensureWidgetVisible(form.Field);
        QTest::mouseClick(form.Field, Qt::LeftButton, {}, QPoint(4, form.Field->height() / 2));
        QTest::keyClick(form.Field, Qt::Key_End);
        QTest::keyClicks(form.Field, QStringLiteral("1"));
        QTest::keyClick(form.Field, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(form.Area->horizontalScrollBar()->value(), 0) << form.Field->objectName().toStdString();
        const QRect view = form.Area->viewport()->rect();
        for (QLabel *label : form.Area->widget()->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const QRect shown(label->mapTo(form.Area->viewport(), QPoint()), label->size());
            EXPECT_GE(shown.left(), view.left()) << label->text().toStdString();
            EXPECT_LE(shown.right(), view.right()) << label->text().toStdString();
        }
    }
}

TEST_F(WindowLayout, EveryPageOfANewSiteIsReadable)
{
    Start();
    EXPECT_EQ(Walk(), QStringList());

}

} // namespace
