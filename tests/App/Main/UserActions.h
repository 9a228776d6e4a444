#pragma once
// What a person does with the main window, for the tests that use it so: find a control
// that is on the screen, click a tab, a button or a grid cell, sweep over cells, type. Each
// action first checks that its target can be seen and reached (a tab bar of no height, or a
// cell scrolled out of view, fails the test instead of being clicked from code).
#include "Lib/Controls/KovGeneralGrid.h"
#include "Platform/DrawGrid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace UserActions {

// Lets queued work (deferred repaints, posted calls) run as the event loop would.
inline void Settle()
{
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

// Whether pWidget is shown on the screen with some area of its own.
inline bool OnScreen(const QWidget *pWidget)
{
    return pWidget && pWidget->isVisible() && pWidget->width() > 0 && pWidget->height() > 0;
}

// The control named pName below pRoot that is on the screen; nullptr when there is none.
template <class W>
W *Visible(const QWidget *pRoot, const QString &pName)
{
    for (W *widget : pRoot->findChildren<W *>(pName))
        if (OnScreen(widget))
            return widget;
    return nullptr;
}

// The tab captioned pText, -1 when none is.
inline int TabNamed(const QTabBar *pTabs, const QString &pText)
{
    for (int tab = 0; tab < pTabs->count(); ++tab)
        if (pTabs->tabText(tab) == pText && pTabs->isTabVisible(tab))
            return tab;
    return -1;
}

// Clicks the tab captioned pText, which must be seen whole on its bar.
inline void ClickTab(QTabBar *pTabs, const QString &pText)
{
    ASSERT_TRUE(OnScreen(pTabs)) << pTabs->objectName().toStdString() << " is not on the screen";
    const int tab = TabNamed(pTabs, pText);
    ASSERT_GE(tab, 0) << "no tab " << pText.toStdString();
    const QRect rect = pTabs->tabRect(tab);
    ASSERT_TRUE(pTabs->rect().contains(rect)) << "tab " << pText.toStdString() << " is cut off";
    QTest::mouseClick(pTabs, Qt::LeftButton, {}, rect.center());
    Settle();
    ASSERT_EQ(pTabs->currentIndex(), tab);
}
inline void ClickTab(QTabWidget *pPages, const QString &pText)
{
    ClickTab(pPages->tabBar(), pText);
}

// Clicks a button that is on the screen and enabled.
inline void Click(QAbstractButton *pButton)
{
    ASSERT_TRUE(OnScreen(pButton)) << pButton->text().toStdString() << " is not on the screen";
    ASSERT_TRUE(pButton->isEnabled()) << pButton->text().toStdString() << " is disabled";
    // A radio button or check box takes clicks on its mark (and caption) only.
    const bool marked = qobject_cast<QRadioButton *>(pButton) || qobject_cast<QCheckBox *>(pButton);
    const QPoint at = marked ? QPoint(pButton->height() / 2, pButton->height() / 2) : pButton->rect().center();
    QTest::mouseClick(pButton, Qt::LeftButton, {}, at);
    Settle();
}

// The point of a grid's cell on its viewport (the cell must be in view).
inline QPoint CellPoint(const TDrawGrid *pGrid, int pCol, int pRow)
{
    const QRect cell = pGrid->CellRect(pCol, pRow);
    EXPECT_FALSE(cell.isEmpty()) << "cell " << pCol << "," << pRow << " is not in view";
    return cell.center();
}

// Clicks a grid's cell as a user does (the grid takes the focus first) and lets its live
// control come up.
inline void ClickCell(TKovGeneralGrid *pGrid, int pCol, int pRow)
{
    pGrid->setFocus();
    pGrid->SetRowVisible(pRow, true);
    QTest::mouseClick(pGrid->viewport(), Qt::LeftButton, {}, CellPoint(pGrid, pCol, pRow));
    Settle();
}

// Presses the mouse on one point of pSurface, moves it with the button held to another and
// lets go there.
inline void Drag(QWidget *pSurface, const QPoint &pFrom, const QPoint &pTo, Qt::KeyboardModifiers pModifiers = {})
{
    QTest::mousePress(pSurface, Qt::LeftButton, pModifiers, pFrom);
    QMouseEvent move(QEvent::MouseMove, pTo, pSurface->mapToGlobal(pTo), Qt::NoButton, Qt::LeftButton, pModifiers);
    QCoreApplication::sendEvent(pSurface, &move);
    QTest::mouseRelease(pSurface, Qt::LeftButton, pModifiers, pTo);
}

// Sweeps a draw grid from one cell to another.
inline void SweepCells(TDrawGrid *pGrid, QPoint pFrom, QPoint pTo, Qt::KeyboardModifiers pModifiers = {})
{
    Drag(pGrid->viewport(), CellPoint(pGrid, pFrom.x(), pFrom.y()), CellPoint(pGrid, pTo.x(), pTo.y()), pModifiers);
}

} // namespace UserActions
