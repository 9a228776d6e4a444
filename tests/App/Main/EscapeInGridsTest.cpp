// Escape in the edit box of a grid puts back what the cell held when the edit began: the
// document, its title and its undo and redo history are as they were, as though nothing had
// been typed. A second Escape, or one with no edit box open, changes nothing. A text typed
// back to what it held and taken with Enter leaves them as they were too.
#include "App/Main/FrameGlobalDevices.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/GlobalObject.h"
#include "Causes/Groups.h"
#include "Causes/Sequences.h"
#include "Causes/Zones.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/UndoRedo.h"
#include "MainWindowFixture.h"
#include "common/SavedLines.h"
#include "common/WindowUser.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

using namespace WindowUser;

class EscapeInAGrid : public MainWindow {
public:
    using MainWindow::Site;

    void SetUp() override
    {
        MainWindow::SetUp();
        Start(site);
        window->resize(1600, 1000);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Settle();
    }

    // The list sheet of the Network View with that caption, clicked, and its object grid.
    TKovGeneralGrid *ListSheet(const QString &pCaption, tSiteMemberSlot pSlot)
    {
        EXPECT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Network View")));
        EXPECT_TRUE(ClickTab(window->PageControlNetworkView(), pCaption));
        return window->ListEditorFrame(pSlot)->KovGeneralGridGlobal();
    }
    // The first node's device summary, clicked to.
    TKovGeneralGrid *DeviceSummary()
    {
        EXPECT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Node View")));
        EXPECT_TRUE(ClickTab(window->TabControlPanels(), window->TabControlPanels()->tabText(0)));
        EXPECT_TRUE(ClickTab(window->PageControlPanelView(), QStringLiteral("Device Summary")));
        return window->FrameGlobalDevices()->DeviceSummary();
    }
    // The steps of the sequence "Evacuate all", chosen by a click on its row's mark.
    TKovGeneralGrid *EvacuationSteps()
    {
        TKovGeneralGrid *list = ListSheet(QStringLiteral("Sequences"), sm_Sequences);
        const tBrelmGlobalObject *sequence = Site()->Sequences()->ObjectWithName(QStringLiteral("Evacuate all"));
        EXPECT_NE(sequence, nullptr);
        ClickCell(list, 0, Site()->Sequences()->IndexOf(sequence) + 1);
        return window->ListEditorFrame(sm_Sequences)->findChild<TKovGeneralGrid *>(QStringLiteral("KovGeneralGridSequenceSteps"));
    }
    int InputGroupRow(const QString &pName) const
    {
        tInputGroups *groups = Site()->CauseAndEffects()->InputGroups();
        return groups->IndexOf(groups->ObjectWithName(pName)) + 1;
    }
    int UndoSteps() const { return window->UndoRedo()->UndoCountStack().Count(); }
    int RedoSteps() const { return window->UndoRedo()->RedoCountStack().Count(); }
    // Escape pressed where the keys go.
    void PressEscape()
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Escape);
        Settle();
    }

    // What the window holds and shows that an edit taken back must leave as it was.
    struct tState {
        QStringList Lines;
        QString Title;
        int UndoSteps;
        int RedoSteps;
        bool CanUndo;
        bool CanRedo;
    };
    tState State() const
    {
        return {WithoutSelection(Site()->WriteToLines()), window->windowTitle(), UndoSteps(), RedoSteps(),
                window->ActionUndo()->isEnabled(), window->ActionRedo()->isEnabled()};
    }
    void ExpectState(const tState &pExpected) const
    {
        const tState now = State();
        EXPECT_EQ(TestSupport::FirstDifference(pExpected.Lines, now.Lines), "");
        EXPECT_EQ(now.Title, pExpected.Title);
        EXPECT_EQ(now.UndoSteps, pExpected.UndoSteps);
        EXPECT_EQ(now.RedoSteps, pExpected.RedoSteps);
        EXPECT_EQ(now.CanUndo, pExpected.CanUndo);
        EXPECT_EQ(now.CanRedo, pExpected.CanRedo);
    }
};

// The steps: the name of an input group clicked, a letter typed, Escape twice, a
// click elsewhere and Save. The file, the title, the tree and Undo know nothing of the letter.
TEST_F(EscapeInAGrid, ALetterTypedIntoAGroupsNameIsGoneAfterEscape)
{
    const QString name = QStringLiteral("Smoke detectors");
    TKovGeneralGrid *grid = ListSheet(QStringLiteral("Input Groups"), sm_InputGroups);
    const int row = InputGroupRow(name);
    ASSERT_GE(row, 1);
    ASSERT_FALSE(window->windowTitle().endsWith(QLatin1String(" *")));
    ClickCell(grid, 1, row);
    QWidget *box = grid->Editor(1)->Editor();
    ASSERT_TRUE(OnScreen(box));
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral("X"));
    ASSERT_EQ(grid->Cell(1, row), name + QLatin1Char('X'));
    PressEscape();
    PressEscape();
    // A click on another group's mark.
    ClickCell(grid, 0, row == 1 ? 2 : 1);

    EXPECT_EQ(grid->Cell(1, row), name);
    EXPECT_FALSE(window->windowTitle().endsWith(QLatin1String(" *"))) << window->windowTitle().toStdString();
    EXPECT_FALSE(window->ActionUndo()->isEnabled());
    ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Cause and Effects")));
    auto *tree = Shown<QTreeWidget>(window.get(), QStringLiteral("TreeView1"));
    ASSERT_NE(tree, nullptr);
    QStringList entries;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        entries << (*it)->text(0);
    EXPECT_TRUE(entries.contains(name)) << entries.join(u'|').toStdString();
    EXPECT_FALSE(entries.contains(name + QLatin1Char('X')));

    answers.files = {site};
    window->ActionSave()->trigger();
    Settle();
    const QStringList saved = TestSupport::Lines(QString::fromLatin1(MainWindowFixture::Bytes(site)));
    EXPECT_EQ(saved.filter(QStringLiteral("Name = ") + name).size(), 1);
    EXPECT_TRUE(saved.filter(name + QLatin1Char('X')).isEmpty());
    EXPECT_FALSE(window->windowTitle().endsWith(QLatin1String(" *")));
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// Every kind of edit box the window's grids open: a list's name and ID cells (its blank row
// too, where typing makes an object), the device summary's name, and a sequence's spin and
// drop-down cells. Each edit is taken back whole, on a document just opened and on one
// already worked on, whose Undo and Redo stay what they were.
TEST_F(EscapeInAGrid, EscapeTakesBackTheEditOfEveryKindOfCell)
{
    struct tCase {
        const char *Name;
        std::function<TKovGeneralGrid *(EscapeInAGrid &)> Show;
        int Col;
        std::function<int(EscapeInAGrid &)> Row;
        std::function<void(QWidget *)> Edit;
    };
    const auto inputGroups = [](EscapeInAGrid &t) {
        return t.ListSheet(QStringLiteral("Input Groups"), sm_InputGroups);
    };
    const auto smokeDetectors = [](EscapeInAGrid &t) {
        return t.InputGroupRow(QStringLiteral("Smoke detectors"));
    };
    const auto replace = [](const QString &pText) {
        return [pText](QWidget *pBox) {
            QTest::keyClick(pBox, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(pBox, pText);
        };
    };
    const tCase cases[] = {
        {"group name", inputGroups, 1, smokeDetectors, replace(QStringLiteral("Lobby"))},
        {"group ID", inputGroups, 2, smokeDetectors, replace(QStringLiteral("9"))},
        {"blank row of the groups", inputGroups, 1,
         [](EscapeInAGrid &t) { return t.Site()->CauseAndEffects()->InputGroups()->Count() + 1; },
         replace(QStringLiteral("Lobby"))},
        {"device name", [](EscapeInAGrid &t) { return t.DeviceSummary(); }, TFrameGlobalDevices::dsName,
         [](EscapeInAGrid &) { return 3; }, replace(QStringLiteral("Lobby"))},
        {"sequence step's predelay", [](EscapeInAGrid &t) { return t.EvacuationSteps(); }, tSequence::sc_Predelay,
         [](EscapeInAGrid &) { return 3; }, replace(QStringLiteral("12"))},
        {"sequence step's action", [](EscapeInAGrid &t) { return t.EvacuationSteps(); }, tSequence::sc_Action,
         [](EscapeInAGrid &) { return 3; },
         [](QWidget *pBox) {
             // The list drops down as the box comes up; the next entry is taken.
             auto *combo = qobject_cast<QComboBox *>(pBox);
             ASSERT_NE(combo, nullptr);
             ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }));
             QTest::keyClick(combo->view(), Qt::Key_Down);
             QTest::keyClick(combo->view(), Qt::Key_Return);
             // The window is active again once its list has closed, as on a desktop.
             combo->window()->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(combo->window()));
             Settle();
             ASSERT_TRUE(combo->hasFocus());
         }},
    };
    for (const bool workedOn : {false, true}) {
        if (workedOn) {
            // Two zone names typed, and the second undone: the document has a step to undo
            // and one to redo.
            TKovGeneralGrid *zones = ListSheet(QStringLiteral("Global Zoning"), sm_ZoneList);
            TypeInCell(zones, 1, 1, QStringLiteral("Stair core north"));
            TypeInCell(zones, 1, 3, QStringLiteral("Boiler room"));
            window->ActionUndo()->trigger();
            Settle();
            ASSERT_TRUE(window->ActionUndo()->isEnabled());
            ASSERT_TRUE(window->ActionRedo()->isEnabled());
            ASSERT_TRUE(window->windowTitle().endsWith(QLatin1String(" *")));
        }
        for (const tCase &c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (workedOn ? " in a document worked on" : " in a document just opened"));
            TKovGeneralGrid *grid = c.Show(*this);
            ASSERT_TRUE(OnScreen(grid));
            const int row = c.Row(*this);

            // Escape with no edit box open.
            const tState shown = State();
            grid->setFocus();
            PressEscape();
            ExpectState(shown);

            // What the click on the cell chose (its row's object) stays chosen.
            ClickCell(grid, c.Col, row);
            QWidget *box = grid->Editor(c.Col)->Editor();
            ASSERT_TRUE(OnScreen(box));
            const QString text = grid->Cell(c.Col, row);
            const tState before = State();
            c.Edit(box);
            ASSERT_NE(State().Lines, before.Lines) << "the edit reached the document";
            for (int press = 1; press <= 2; ++press) {
                SCOPED_TRACE(press);
                PressEscape();
                EXPECT_FALSE(OnScreen(box));
                EXPECT_TRUE(grid->hasFocus());
                EXPECT_EQ(grid->Cell(c.Col, row), text);
                ExpectState(before);
            }
        }
    }
    // The step to redo is still the one undone before.
    window->ActionRedo()->trigger();
    EXPECT_EQ(Site()->ZoneList()->GetGlobalObject(2)->Name(), QStringLiteral("Boiler room"));
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// A cell or a text row typed back to what it held, and Enter: the document is as it was, and
// so are the title and Undo (no step that would change nothing), on a laptop's screen.
class TypedBack : public EscapeInAGrid {
protected:
    void SetUp() override
    {
        EscapeInAGrid::SetUp();
        window->resize(1366, 768);
        Settle();
    }
};

TEST_F(TypedBack, ATextTypedBackToWhatItHeldMakesNoUndoStep)
{
    struct tCase {
        const char *Name;
        // Shows the text and answers its control, clicked.
        std::function<QWidget *()> Show;
    };
    const auto nameCell = [this](const char *pSheet, tSiteMemberSlot pSlot) {
        return [this, pSheet, pSlot]() -> QWidget * {
            TKovGeneralGrid *grid = ListSheet(QString::fromLatin1(pSheet), pSlot);
            ClickCell(grid, 1, 1);
            return grid->Editor(1)->Editor();
        };
    };
    const tCase cases[] = {
        {"a zone's name", nameCell("Global Zoning", sm_ZoneList)},
        {"an input group's name", nameCell("Input Groups", sm_InputGroups)},
        {"a tree block's name",
         [this]() -> QWidget * {
             EXPECT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Cause and Effects")));
             auto *view = Shown<QTreeWidget>(window.get(), QStringLiteral("TreeView1"));
             auto *rows = Shown<TKovVariableEditorList>(window.get(), QStringLiteral("CEVariableEditor"));
             if (!view || !rows)
                 return nullptr;
             const QRect entry = view->visualItemRect(view->topLevelItem(0));
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, entry.center());
             Settle();
             QLineEdit *name = rows->GetEditor(0)->EditorAsMaskEdit();
             if (name)
                 QTest::mouseClick(name, Qt::LeftButton);
             return name;
         }},
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget *box = c.Show();
        ASSERT_TRUE(box && OnScreen(box));
        auto *edit = qobject_cast<QLineEdit *>(box);
        if (!edit)
            edit = box->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        const QString text = edit->text();
        ASSERT_FALSE(text.isEmpty());
        const tState before = State();
        ASSERT_FALSE(before.CanUndo);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        Settle();
        ExpectState(before);
        EXPECT_FALSE(window->windowTitle().endsWith(QLatin1String(" *"))) << window->windowTitle().toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

} // namespace
