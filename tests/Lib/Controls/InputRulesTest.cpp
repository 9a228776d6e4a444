// The input rules every control of the program follows: the wheel changes a value only in
// the control the user is in and otherwise scrolls the page under it; Tab leaves a memo.
#include "Lib/Controls/InputRules.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Controls/TimeSpinButton.h"
#include "common/WindowUser.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

using WindowUser::Settle;
using WindowUser::Wheel;

// A kind of value control: how it is made and what it holds.
struct tValueControl {
    // Names the kind in the trace, so that a failure inside the loops shows which control it
    // belongs to.
    const char *Kind;
    std::function<QWidget *(QWidget *)> Make;
    // Reads back what Make built. The casts in the table are static, so a row's Value may only be
    // given a widget made by the Make of the same row.
    std::function<QString(QWidget *)> Value;
};

// The starting values must leave room for the wheel, or a test could pass or fail merely because a
// control is at its end. The spin edit holds 60 with a maximum of 100, and the combo box shows the
// middle one of three entries.
const tValueControl cValueControls[] = {
    {"spin edit",
     [](QWidget *p) {
         auto *spin = new TKovSpinEdit(p);
         spin->SetMaxValue(100);
         spin->SetValue(60);
         return spin;
     },
     [](QWidget *w) { return QString::number(static_cast<TKovSpinEdit *>(w)->Value()); }},
    {"duration",
     [](QWidget *p) {
         auto *time = new TTimeSpinButton(p);
         time->SetValue(30);
         return time;
     },
     [](QWidget *w) { return QString::number(static_cast<TTimeSpinButton *>(w)->Value()); }},
    {"combo box",
     [](QWidget *p) {
         auto *combo = new QComboBox(p);
         combo->addItems({QStringLiteral("Brelm Analogue"), QStringLiteral("Brelm Digital"), QStringLiteral("Other")});
         combo->setCurrentIndex(1);
         return combo;
     },
     [](QWidget *w) { return static_cast<QComboBox *>(w)->currentText(); }},
    {"date edit",
     [](QWidget *p) {
         auto *date = new QDateEdit(QDate(2026, 6, 15), p);
         date->setCalendarPopup(true);
         return date;
     },
     [](QWidget *w) { return static_cast<QDateEdit *>(w)->date().toString(Qt::ISODate); }},
    {"calendar",
     [](QWidget *p) {
         auto *calendar = new QCalendarWidget(p);
         calendar->setSelectedDate(QDate(2026, 6, 15));
         return calendar;
     },
     [](QWidget *w) {
         auto *calendar = static_cast<QCalendarWidget *>(w);
         // The month shown is part of the value, because a calendar can turn to another page while
         // its selected date stays the same. The start reads "2026-06-15 shown 2026-6".
         return calendar->selectedDate().toString(Qt::ISODate) +
                QStringLiteral(" shown %1-%2").arg(calendar->yearShown()).arg(calendar->monthShown());
     }},
};

// A long page in a scroll box holding one control between two stretches taller than the
// window, with an edit box outside it that holds the focus.
class tScrollPage {
public:
    // Brings the page to the state both tests start from: window active, focus in the edit box
    // outside the scroll box, and the control scrolled into view with room to scroll further.
    explicit tScrollPage(const tValueControl &pKind)
    {
        auto *layout = new QVBoxLayout(&window);
        other = new QLineEdit(&window);
        layout->addWidget(other);
        area = new QScrollArea(&window);
        area->setWidgetResizable(true);
        layout->addWidget(area);
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        auto *above = new QWidget(page);
        // The stretches of 800 pixels above and below, in a window 400 high, let the page scroll
        // in both directions from the control.
        above->setFixedHeight(800);
        pageLayout->addWidget(above);
        control = pKind.Make(page);
        pageLayout->addWidget(control);
        auto *below = new QWidget(page);
        below->setFixedHeight(800);
        pageLayout->addWidget(below);
        area->setWidget(page);
        window.resize(500, 400);
        window.show();
        // This is an EXPECT because the ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Showing a window may put the focus on a control of its own choice. Setting it here makes
        // sure the user is not in the control under test.
        other->setFocus(Qt::MouseFocusReason);
        Settle();
        // The scroll position is worked out from the laid-out geometry, so the page has to settle
        // first. The margin of a third of the viewport height keeps the control away from the
        // edge, where the wheel might miss it.
        area->ensureWidgetVisible(control, 0, area->viewport()->height() / 3);
        Settle();
    }

    int Scrolled() const { return area->verticalScrollBar()->value(); }

    // The window is held by value and is the ancestor of everything the pointers below refer to,
    // so they are valid exactly as long as the page object.
    QWidget window;
    QLineEdit *other = nullptr;
    QScrollArea *area = nullptr;
    QWidget *control = nullptr;
};

class InputRules_ : public ::testing::Test {
protected:
    // Runs before each test, so Install is called several times in one process and has to bear
    // repetition.
    void SetUp() override { InputRules::Install(); }
};

TEST_F(InputRules_, TheWheelOverAValueTheUserIsNotInScrollsThePageAndChangesNothing)
{
    for (const tValueControl &kind : cValueControls) {
        SCOPED_TRACE(kind.Kind);
        tScrollPage page(kind);
        QWidget *control = page.control;
        const QString before = kind.Value(control);
        const int top = page.Scrolled();
        // Negative steps turn the wheel towards the user, so the scroll bar value has to grow.
        Wheel(control, -3);
        EXPECT_EQ(kind.Value(control), before);
        EXPECT_GT(page.Scrolled(), top) << "the page scrolls down";
        // The focus may sit in an inner widget, such as the line edit of a spin box, so
        // descendants of the control are checked as well as the control itself.
        EXPECT_FALSE(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()))
            << "the wheel gives no focus";
        EXPECT_TRUE(page.other->hasFocus());
    }
}

TEST_F(InputRules_, TheWheelChangesTheValueOfTheControlTheUserIsIn)
{
    for (const tValueControl &kind : cValueControls) {
        SCOPED_TRACE(kind.Kind);
        tScrollPage page(kind);
        QWidget *control = page.control;
        const QString before = kind.Value(control);
        // Tabbed into, as a person reaches it from the field before.
        control->setFocus(Qt::TabFocusReason);
        Settle();
        const int top = page.Scrolled();
        Wheel(control, 5);
        // How far a value moves differs between the kinds, so the test asks only that it changed.
        // The page must stay where it was, as one turn of the wheel may not do both.
        EXPECT_NE(kind.Value(control), before);
        EXPECT_EQ(page.Scrolled(), top);
    }
}

// The rows of a property page (a scroll box of its own) follow the rule too.
TEST_F(InputRules_, TheWheelOverAPropertyPageRowScrollsThePage)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(other);
    auto &list = *new TKovVariableEditorList(&window);
    layout->addWidget(&list);
    // Twelve rows are meant to be too many for a height of 200, so that the list has something to
    // scroll.
    window.resize(400, 200);
    QList<TKovVariableEditor *> rows;
    for (int i = 0; i < 12; ++i) {
        // Even rows are spin edits and odd rows combo boxes, so rows 0 and 1, tried below, cover
        // one of each.
        TKovVariableEditor *row = list.Add(i % 2 ? vesComboBox : vesSpinEdit);
        // The result is null for the spin edit rows, which have no entries to fill.
        if (QComboBox *combo = row->EditorAsComboBox())
            combo->addItems({QStringLiteral("None"), QStringLiteral("Zone 1"), QStringLiteral("Zone 2")});
        row->SetText(QStringLiteral("1"));
        rows << row;
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(other, Qt::LeftButton);
    Settle();
    for (TKovVariableEditor *row : {rows[0], rows[1]}) {
        // Each round starts from the top. The row is then in view for the wheel, and any value
        // above 0 afterwards comes from this round and not from the one before.
        list.verticalScrollBar()->setValue(0);
        Settle();
        const QString before = row->Text();
        Wheel(row->Editor(), -2);
        EXPECT_EQ(row->Text(), before);
        EXPECT_GT(list.verticalScrollBar()->value(), 0);
        EXPECT_TRUE(other->hasFocus());
    }
}

// Tab leaves every kind of memo: no tab character is typed into the text.
TEST_F(InputRules_, TabLeavesAMemo)
{
    // Both kinds are listed because QPlainTextEdit and QTextEdit are separate classes, neither
    // derived from the other.
    const std::function<QWidget *(QWidget *)> memos[] = {
        [](QWidget *p) { return new QPlainTextEdit(p); },
        [](QWidget *p) { return new QTextEdit(p); },
    };
    for (const auto &make : memos) {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        // Qt's default tab order follows the order in which the widgets are created, so the three
        // have to be made in this order: before, memo, after.
        auto *before = new QLineEdit(&form);
        QWidget *memo = make(&form);
        auto *after = new QLineEdit(&form);
        for (QWidget *w : {static_cast<QWidget *>(before), memo, static_cast<QWidget *>(after)})
            layout->addWidget(w);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        SCOPED_TRACE(memo->metaObject()->className());
        QTest::mouseClick(before, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(memo->hasFocus() || memo->isAncestorOf(QApplication::focusWidget()));
        // Typing some text first shows that the memo accepts keys. The comparison below would then
        // reveal a tab character added by the next key.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1 High St"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(after->hasFocus());
        // The two classes share no base that offers toPlainText, so the cast that succeeds picks
        // the call.
        const QString text = qobject_cast<QPlainTextEdit *>(memo) ? qobject_cast<QPlainTextEdit *>(memo)->toPlainText()
                                                                  : qobject_cast<QTextEdit *>(memo)->toPlainText();
        EXPECT_EQ(text, QStringLiteral("1 High St"));
        // Shift+Tab goes back out of it the other way.
        memo->setFocus(Qt::TabFocusReason);
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier set.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(before->hasFocus());
    }
}

} // namespace
