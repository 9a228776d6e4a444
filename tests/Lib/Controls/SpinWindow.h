#pragma once
// A shown, active window holding a spin control and a second edit to move the focus to,
// with the messages of the exception boundary captured instead of shown.
#include "Platform/ExceptionBoundary.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

template <class TSpin>
class SpinWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ExceptionBoundary::SetMessageSink([this](const QString &pMessage) { messages << pMessage; });
        auto *layout = new QVBoxLayout(&window);
        spin = new TSpin(&window);
        other = new QLineEdit(&window);
        edit = spin->template findChild<QLineEdit *>();
        layout->addWidget(spin);
        layout->addWidget(other);
        QFont bold;
        bold.setBold(true);
        spin->SetErrorFont(&bold);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        Focus(spin);
    }

    void TearDown() override { ExceptionBoundary::SetMessageSink({}); }

    void Focus(QWidget *pWidget)
    {
        pWidget->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(pWidget->hasFocus());
    }

    // Replaces the text as the user would: select all, then type over it.
    void Type(const QString &pText)
    {
        edit->selectAll();
        QTest::keyClicks(spin, pText);
    }

    bool ShownInErrorFont() const { return edit->font().bold(); }

    QWidget window;
    TSpin *spin = nullptr;
    QLineEdit *edit = nullptr; // the spin control's own edit box
    QLineEdit *other = nullptr;
    QStringList messages;
};
