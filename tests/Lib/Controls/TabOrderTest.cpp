// Tab follows a form as it is laid out, also through rows made after the form was ordered
// and through a row whose editor was remade as another kind.
#include "Lib/Controls/TabOrder.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "common/WindowUser.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(TabOrder, RowsMadeLaterAreTabbedWhereTheyStand)
{
    QWidget window;
    window.resize(400, 400);
    auto *form = new QWidget(&window);
    (new QVBoxLayout(&window))->addWidget(form);
    auto *layout = new QVBoxLayout(form);
    auto *name = new QLineEdit(form);
    name->setObjectName(QStringLiteral("name"));
    auto *rows = new TKovVariableEditorList(form);
    rows->setObjectName(QStringLiteral("rows"));
    auto *notes = new QLineEdit(form);
    notes->setObjectName(QStringLiteral("notes"));
    layout->addWidget(name);
    layout->addWidget(rows, 1);
    layout->addWidget(notes);
    TabOrder::KeepFollowingLayout(form);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Rows for a chosen object, the first remade as a tick box after the others were made.
    TKovVariableEditor *first = rows->Add(vesComboBox);
    rows->Add(vesMaskEdit)->Editor()->setObjectName(QStringLiteral("row 2"));
    rows->Add(vesSpinEdit)->Editor()->setObjectName(QStringLiteral("row 3"));
    first->SetEditorStyle(vesCheckbox);
    first->Editor()->setObjectName(QStringLiteral("row 1"));
    WindowUser::Settle();

    name->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int step = 0; step < 5; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        WindowUser::Settle();
        QWidget *focus = QApplication::focusWidget();
        // A spin edit's line takes the focus for it.
        while (focus && focus->objectName().isEmpty())
            focus = focus->parentWidget();
        visited << (focus ? focus->objectName() : QString());
    }
    EXPECT_EQ(visited, (QStringList{QStringLiteral("rows"), QStringLiteral("row 1"), QStringLiteral("row 2"), QStringLiteral("row 3"),
                                    QStringLiteral("notes")}));
}

} // namespace
