#pragma once
// A person's hands on a window in the tests: find a control that is on the screen, click a
// tab by its caption, press a button, sweep the mouse over a grid, type into a field. Each
// acts through mouse and key events, so the window's own handlers do the work.
#include "Platform/DrawGrid.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace WindowUser {

// Lets posted events (queued refreshes, layout requests) run.
inline void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The visible control of that object name below pRoot; nullptr (and a failure) when there
// is none on the screen.
template <class W = QWidget>
W *Shown(const QWidget *pRoot, const QString &pName)
{
    for (W *widget : pRoot->findChildren<W *>(pName))
        if (widget->isVisible())
            return widget;
    ADD_FAILURE() << "no visible " << pName.toStdString();
    return nullptr;
}

// The visible button below pRoot with that caption; nullptr (and a failure) when none.
template <class B = QAbstractButton>
B *ShownButton(const QWidget *pRoot, const QString &pCaption)
{
    for (B *button : pRoot->findChildren<B *>())
        if (button->isVisible() && button->text() == pCaption)
            return button;
    ADD_FAILURE() << "no visible button " << pCaption.toStdString();
    return nullptr;
}

// The tab with that caption, clicked where it is drawn; false when the bar has no such tab
// on the screen (a bar of no height shows none).
inline bool ClickTab(QTabBar *pBar, const QString &pCaption)
{
    for (int tab = 0; pBar && tab < pBar->count(); ++tab)
        if (pBar->tabText(tab) == pCaption && pBar->isTabVisible(tab)) {
            const QRect rect = pBar->tabRect(tab);
            if (!pBar->isVisible() || rect.isEmpty() || !pBar->rect().contains(rect.center()))
                break;
            QTest::mouseClick(pBar, Qt::LeftButton, {}, rect.center());
            Settle();
            return pBar->currentIndex() == tab;
        }
    ADD_FAILURE() << "no tab " << pCaption.toStdString() << " to click";
    return false;
}
inline bool ClickTab(QTabWidget *pPages, const QString &pCaption)
{
    return ClickTab(pPages->tabBar(), pCaption);
}

// A click on an enabled, visible button; false when it could not be pressed.
inline bool Click(QAbstractButton *pButton)
{
    if (!pButton || !pButton->isVisible() || !pButton->isEnabled()) {
        ADD_FAILURE() << "button " << (pButton ? pButton->text().toStdString() : "none") << " cannot be pressed";
        return false;
    }
    // A check box or radio button takes clicks on its mark and caption only.
    const bool marked = pButton->inherits("QCheckBox") || pButton->inherits("QRadioButton");
    QTest::mouseClick(pButton, Qt::LeftButton, {},
                      marked ? QPoint(pButton->height() / 2, pButton->height() / 2) : pButton->rect().center());
    Settle();
    return true;
}

// The centre of a grid's cell in its viewport.
inline QPoint CellCentre(const TDrawGrid *pGrid, int pCol, int pRow)
{
    return pGrid->CellRect(pCol, pRow).center();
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

// A click on a grid's cell.
inline void ClickCell(TDrawGrid *pGrid, int pCol, int pRow)
{
    QTest::mouseClick(pGrid->viewport(), Qt::LeftButton, {}, CellCentre(pGrid, pCol, pRow));
    Settle();
}

// A click into the field, its text selected and replaced by pText, and Return.
inline void Type(QWidget *pField, const QString &pText)
{
    QTest::mouseClick(pField, Qt::LeftButton);
    QLineEdit *edit = qobject_cast<QLineEdit *>(pField);
    if (!edit)
        edit = pField->findChild<QLineEdit *>();
    QWidget *keys = edit ? static_cast<QWidget *>(edit) : pField;
    QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(keys, pText);
    QTest::keyClick(keys, Qt::Key_Return);
    Settle();
}

} // namespace WindowUser
