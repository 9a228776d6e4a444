#pragma once
// A person's hands on a window in the tests: find a control that is on the screen, click a
// tab by its caption, press a button, click or sweep over a grid's cells, type into a field,
// answer a dialog when it shows. Each acts through mouse and key events, so the window's own
// handlers do the work, and each first checks that its target can be seen and reached (a tab
// bar of no height, or a cell scrolled out of view, fails the test instead of being used
// from code). The actions that can miss return false after recording the failure, so a
// caller may stop there with ASSERT_TRUE.
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Platform/DrawGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace WindowUser {

// Lets queued work (deferred repaints, layout requests, posted calls) run as the event loop
// would.
inline void Settle()
{
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

// The row of a property list labelled pLabel; null when the list shows none.
inline TKovVariableEditor *RowLabelled(TKovVariableEditorList *pRows, const QString &pLabel)
{
    for (int i = 0; i < pRows->Count(); ++i)
        if (pRows->GetEditor(i)->LabelText() == pLabel)
            return pRows->GetEditor(i);
    return nullptr;
}

// Whether pWidget is shown on the screen with some area of its own.
inline bool OnScreen(const QWidget *pWidget)
{
    return pWidget && pWidget->isVisible() && pWidget->width() > 0 && pWidget->height() > 0;
}

// The control of that object name below pRoot that is on the screen; nullptr (and a
// failure) when there is none.
template <class W = QWidget>
W *Shown(const QWidget *pRoot, const QString &pName)
{
    for (W *widget : pRoot->findChildren<W *>(pName))
        if (OnScreen(widget))
            return widget;
    ADD_FAILURE() << "no " << pName.toStdString() << " on the screen";
    return nullptr;
}

// The button below pRoot with that caption that is on the screen; nullptr (and a failure)
// when none.
template <class B = QAbstractButton>
B *ShownButton(const QWidget *pRoot, const QString &pCaption)
{
    for (B *button : pRoot->findChildren<B *>())
        if (OnScreen(button) && button->text() == pCaption)
            return button;
    ADD_FAILURE() << "no button " << pCaption.toStdString() << " on the screen";
    return nullptr;
}

// Whether the middle of the tab shows in its bar, not under the bar's scroll arrows.
inline bool TabInView(const QTabBar *pBar, int pTab)
{
    const QRect rect = pBar->tabRect(pTab);
    if (rect.isEmpty() || !pBar->rect().contains(rect.center()))
        return false;
    for (const QToolButton *arrow : pBar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (arrow->isVisible() && arrow->geometry().contains(rect.center()))
            return false;
    return true;
}

// The tab with that caption, clicked where it is drawn (the bar's scroll arrows clicked
// first while it lies beyond them); false (and a failure) when the bar has no such tab on
// the screen (a bar of no height shows none).
inline bool ClickTab(QTabBar *pBar, const QString &pCaption)
{
    if (!OnScreen(pBar)) {
        ADD_FAILURE() << "the bar of tab " << pCaption.toStdString() << " is not on the screen";
        return false;
    }
    for (int tab = 0; tab < pBar->count(); ++tab)
        if (pBar->tabText(tab) == pCaption && pBar->isTabVisible(tab)) {
            for (int step = 0; step < pBar->count() && !TabInView(pBar, tab); ++step) {
                const bool right = pBar->tabRect(tab).center().x() > pBar->width() / 2;
                auto *arrow = pBar->findChild<QToolButton *>(
                    right ? QStringLiteral("ScrollRightButton") : QStringLiteral("ScrollLeftButton"),
                    Qt::FindDirectChildrenOnly);
                if (!OnScreen(arrow) || !arrow->isEnabled())
                    break;
                QTest::mouseClick(arrow, Qt::LeftButton);
                Settle();
            }
            const QRect rect = pBar->tabRect(tab);
            if (!TabInView(pBar, tab))
                break;
            QTest::mouseClick(pBar, Qt::LeftButton, {}, rect.center());
            Settle();
            if (pBar->currentIndex() == tab)
                return true;
            ADD_FAILURE() << "tab " << pCaption.toStdString() << " did not take the click";
            return false;
        }
    ADD_FAILURE() << "no tab " << pCaption.toStdString() << " to click";
    return false;
}
inline bool ClickTab(QTabWidget *pPages, const QString &pCaption)
{
    return ClickTab(pPages->tabBar(), pCaption);
}

// A click on a button that is on the screen and enabled; false (and a failure) when it
// could not be pressed.
inline bool Click(QAbstractButton *pButton)
{
    if (!OnScreen(pButton) || !pButton->isEnabled()) {
        ADD_FAILURE() << "button " << (pButton ? pButton->text().toStdString() : "none") << " cannot be pressed";
        return false;
    }
    // A check box or radio button takes clicks on its mark (and caption) only.
    const bool marked = qobject_cast<QCheckBox *>(pButton) || qobject_cast<QRadioButton *>(pButton);
    QTest::mouseClick(pButton, Qt::LeftButton, {},
                      marked ? QPoint(pButton->height() / 2, pButton->height() / 2) : pButton->rect().center());
    Settle();
    return true;
}

// The button of pAction on a tool bar of pWindow clicked; a failure when no tool bar shows one.
inline void ClickTool(const QWidget *pWindow, QAction *pAction)
{
    for (QToolBar *bar : pWindow->findChildren<QToolBar *>())
        if (auto *button = qobject_cast<QAbstractButton *>(bar->widgetForAction(pAction)); OnScreen(button)) {
            Click(button);
            return;
        }
    ADD_FAILURE() << "no tool button " << pAction->text().toStdString();
}

// The item of a menu of the window's menu bar clicked, the menu opened with a click on its
// title first (captions compared without their "&"); a failure when either is not shown.
inline void ClickMenu(QMainWindow *pWindow, const QString &pMenu, const QString &pItem)
{
    QMenuBar *bar = pWindow->menuBar();
    auto plain = [](QString pText) { return pText.remove(QLatin1Char('&')); };
    for (QAction *title : bar->actions())
        if (plain(title->text()) == pMenu && title->menu()) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
            Settle();
            QMenu *menu = title->menu();
            ASSERT_TRUE(OnScreen(menu)) << pMenu.toStdString();
            for (QAction *item : menu->actions())
                if (plain(item->text()) == pItem && item->isVisible()) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                    Settle();
                    return;
                }
            menu->close();
            FAIL() << "no item " << pItem.toStdString();
        }
    FAIL() << "no menu " << pMenu.toStdString();
}

// The centre of a grid's cell in its viewport (the cell must be in view).
inline QPoint CellCentre(const TDrawGrid *pGrid, int pCol, int pRow)
{
    const QRect cell = pGrid->CellRect(pCol, pRow);
    EXPECT_FALSE(cell.isEmpty()) << "cell " << pCol << "," << pRow << " is not in view";
    return cell.center();
}

// A press at pFrom, the mouse moved with the button held to pTo, and the release there.
inline void Sweep(QWidget *pSurface, const QPoint &pFrom, const QPoint &pTo, Qt::KeyboardModifiers pKeys = {})
{
    QTest::mousePress(pSurface, Qt::LeftButton, pKeys, pFrom);
    QMouseEvent move(QEvent::MouseMove, pTo, pSurface->mapToGlobal(pTo), Qt::NoButton, Qt::LeftButton, pKeys);
    QCoreApplication::sendEvent(pSurface, &move);
    QTest::mouseRelease(pSurface, Qt::LeftButton, pKeys, pTo);
    Settle();
}

// A sweep over a grid from one cell (column, row) to another.
inline void SweepCells(TDrawGrid *pGrid, QPoint pFrom, QPoint pTo, Qt::KeyboardModifiers pKeys = {})
{
    Sweep(pGrid->viewport(), CellCentre(pGrid, pFrom.x(), pFrom.y()), CellCentre(pGrid, pTo.x(), pTo.y()), pKeys);
}

// A click on a grid's cell as a person gives it (the grid takes the focus first), and its
// live control let come up.
inline void ClickCell(TDrawGrid *pGrid, int pCol, int pRow)
{
    pGrid->setFocus();
    QTest::mouseClick(pGrid->viewport(), Qt::LeftButton, {}, CellCentre(pGrid, pCol, pRow));
    Settle();
}
// The same on an editor grid, scrolled first to show the row (as its scroll bar would).
inline void ClickCell(TKovGeneralGrid *pGrid, int pCol, int pRow)
{
    pGrid->SetRowVisible(pRow, true);
    ClickCell(static_cast<TDrawGrid *>(pGrid), pCol, pRow);
}

// The mouse wheel turned pNotches over pWidget (at pAt, its middle when not given; a
// positive number turns it away from the user, scrolling up), delivered as the window system
// delivers it: to the control under the pointer, and on to its parents while none takes it.
inline void Wheel(QWidget *pWidget, int pNotches, QPoint pAt = QPoint(-1, -1))
{
    if (pAt.x() < 0)
        pAt = pWidget->rect().center();
    QWidget *window = pWidget->window();
    const QPoint inWindow = pWidget->mapTo(window, pAt);
    QWidget *under = window->childAt(inWindow);
    if (!under)
        under = window;
    const QPoint local = under->mapFrom(window, inWindow);
    QWheelEvent wheel(local, under->mapToGlobal(local), QPoint(), QPoint(0, 120 * pNotches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent as the window system's (sendEvent would make it one sent by code, which is not
    // handed on to the parents).
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(under, &wheel);
    Settle();
}

// A click into the field (none for a field that has the focus already), its text selected and
// replaced by pText, and Return (none where Return would press a dialog's default button
// before the other fields are filled).
inline void Type(QWidget *pField, const QString &pText, bool pReturn = true, bool pClick = true)
{
    if (pClick)
        QTest::mouseClick(pField, Qt::LeftButton);
    QLineEdit *edit = qobject_cast<QLineEdit *>(pField);
    if (!edit)
        edit = pField->findChild<QLineEdit *>();
    QWidget *keys = edit ? static_cast<QWidget *>(edit) : pField;
    QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(keys, pText);
    if (pReturn)
        QTest::keyClick(keys, Qt::Key_Return);
    Settle();
}

// The entry of the combo box picked from its list, as a person picks it: the box clicked
// open (an editable one on its arrow), the entry reached with the arrow keys and taken with
// Return.
inline void Pick(QComboBox *pCombo, const QString &pText)
{
    ASSERT_TRUE(OnScreen(pCombo));
    const int row = pCombo->findText(pText);
    ASSERT_GE(row, 0) << pText.toStdString();
    QPoint at = pCombo->rect().center();
    if (pCombo->isEditable()) {
        QStyleOptionComboBox option;
        option.initFrom(pCombo);
        option.editable = true;
        at = pCombo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, pCombo).center();
    }
    QTest::mouseClick(pCombo, Qt::LeftButton, {}, at);
    Settle();
    QAbstractItemView *list = pCombo->view();
    ASSERT_TRUE(OnScreen(list));
    for (int step = pCombo->currentIndex(); step != row; step += step < row ? 1 : -1)
        QTest::keyClick(list, step < row ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    Settle();
}

// The text a grid editor's live control takes: a click on the cell, which gives its control
// the focus, the text typed straight away and Return.
inline void TypeInCell(TKovGeneralGrid *pGrid, int pCol, int pRow, const QString &pText)
{
    ClickCell(pGrid, pCol, pRow);
    TKovGridEditor *editor = pGrid->Editor(pCol);
    ASSERT_TRUE(editor && OnScreen(editor->Editor())) << "no control on cell " << pCol << "," << pRow;
    ASSERT_TRUE(editor->Editor()->isAncestorOf(QApplication::focusWidget()) || editor->Editor()->hasFocus())
        << "the cell's control takes the focus";
    Type(editor->Editor(), pText, true, false);
}

// A person who answers the next modal dialog when it shows (a file dialog, a message box):
// pAnswer gets the dialog and types and clicks in it. Made before the action that opens the
// dialog; it looks for the dialog while that action waits in the dialog's own event loop.
// Whether it met one is kept for the test to check.
class DialogAnswer {
public:
    // pKind, when given, is the class the dialog must be of (other dialogs are left to
    // their own answers).
    explicit DialogAnswer(std::function<void(QWidget *)> pAnswer, const char *pKind = nullptr)
        : answer(std::move(pAnswer)), kind(pKind)
    {
        ++Waiting();
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] { Look(); });
        timer.start();
    }
    ~DialogAnswer()
    {
        if (!answered)
            --Waiting();
    }
    DialogAnswer(const DialogAnswer &) = delete;
    DialogAnswer &operator=(const DialogAnswer &) = delete;
    bool Answered() const { return answered; }
    // How many answers wait for their dialog.
    static int &Waiting()
    {
        static int waiting = 0;
        return waiting;
    }

private:
    void Look()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || busy || (kind && !dialog->inherits(kind)))
            return;
        busy = true;
        timer.stop();
        answered = true;
        answer(dialog);
        --Waiting();
        busy = false;
    }

    std::function<void(QWidget *)> answer;
    const char *kind;
    QTimer timer;
    bool answered = false;
    bool busy = false;
};

// A dialog that shows while no answer waits for it fails the test (with its title and
// text) and is closed, so that a test never hangs on a question it did not expect.
class UnexpectedDialogs {
public:
    UnexpectedDialogs()
    {
        timer.setInterval(200);
        QObject::connect(&timer, &QTimer::timeout, [] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible() || DialogAnswer::Waiting() > 0)
                return;
            QString text;
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                text += label->text() + QLatin1Char(' ');
            ADD_FAILURE() << "unexpected dialog " << dialog->metaObject()->className() << " \""
                          << dialog->windowTitle().toStdString() << "\": " << text.toStdString();
            dialog->close();
        });
        timer.start();
    }

private:
    QTimer timer;
};

} // namespace WindowUser
