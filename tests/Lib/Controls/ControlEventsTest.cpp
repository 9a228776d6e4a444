// The event slots of Qt's stock controls: which signal fires which slot, focus lost to a
// popup, handlers that replace themselves or raise, and slots of controls that are gone.
#include "Lib/Controls/ControlEvents.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"
#include "common/TestSupport.h"

#include <QCalendarWidget>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Describes one control and one of its events. Make returns a new control that the caller owns,
// and both actions are applied to that same control.
struct EventCase {
    const char *Name;
    tControlEvent Event;
    std::function<QWidget *()> Make;
    std::function<void(QWidget *)> Act; // what fires the event once
    std::function<void(QWidget *)> Quiet; // what must not fire it
};

// GoogleTest finds this function by the parameter's type and uses it to print a failing case by
// name. It has to stay in the same namespace as the struct.
void PrintTo(const EventCase &pCase, std::ostream *pOut)
{
    *pOut << pCase.Name;
}

// The event is delivered directly, so the control needs neither the focus nor a window on screen.
void FocusOut(QWidget *pControl, Qt::FocusReason pReason)
{
    QFocusEvent event(QEvent::FocusOut, pReason);
    QCoreApplication::sendEvent(pControl, &event);
}

// Each quiet action comes close to the real one. Setting an equal text or date changes nothing,
// moving the cursor leaves the text alone, and ticking a box from code is not a click. Losing the
// focus to a popup does not count as leaving the control.
const EventCase kEventCases[] = {
    {"LineEditText", ceChange, [] { return new QLineEdit; },
     [](QWidget *w) { static_cast<QLineEdit *>(w)->setText(QStringLiteral("x")); },
     [](QWidget *w) { static_cast<QLineEdit *>(w)->setText(static_cast<QLineEdit *>(w)->text()); }},
    {"PlainTextEditText", ceChange, [] { return new QPlainTextEdit; },
     [](QWidget *w) { static_cast<QPlainTextEdit *>(w)->insertPlainText(QStringLiteral("x")); },
     [](QWidget *w) { static_cast<QPlainTextEdit *>(w)->moveCursor(QTextCursor::End); }},
    {"CalendarDate", ceChange, [] { return new QCalendarWidget; },
     [](QWidget *w) { static_cast<QCalendarWidget *>(w)->setSelectedDate(QDate(2024, 5, 6)); },
     [](QWidget *w) {
         auto *calendar = static_cast<QCalendarWidget *>(w);
         calendar->setSelectedDate(calendar->selectedDate());
     }},
    {"CheckBoxClick", ceClick, [] { return new QCheckBox; },
     [](QWidget *w) { static_cast<QCheckBox *>(w)->click(); },
     [](QWidget *w) { static_cast<QCheckBox *>(w)->setChecked(true); }},
    {"ExitNotToAPopup", ceExit, [] { return new QLineEdit; }, [](QWidget *w) { FocusOut(w, Qt::TabFocusReason); },
     [](QWidget *w) { FocusOut(w, Qt::PopupFocusReason); }},
};

class ControlEventsTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(ControlEventsTest, TheEventFiresItsSlotOnly)
{
    const EventCase &c = GetParam();
    std::unique_ptr<QWidget> control(c.Make());
    int calls[3] = {0, 0, 0};
    TObject *sender = nullptr;
    TControlEvents *events = TControlEvents::Of(control.get());
    // All three events get a handler, so one that fires in the wrong slot shows up in the total.
    // The event is captured by value because the loop variable changes, and its value serves as
    // the index into the counters.
    for (tControlEvent e : {ceChange, ceExit, ceClick})
        events->SetHandler(e, [&, e](TObject *pSender) {
            ++calls[e];
            sender = pSender;
        });
    EXPECT_EQ(TControlEvents::Of(control.get()), events); // attached once

    // The quiet action goes first, while the counters are still zero. Afterwards exactly one call
    // in total is allowed.
    c.Quiet(control.get());
    EXPECT_EQ(calls[c.Event], 0);
    c.Act(control.get());
    EXPECT_EQ(calls[c.Event], 1);
    EXPECT_EQ(calls[0] + calls[1] + calls[2], 1);
    // Handlers get the event object and not the widget, which they reach through Control.
    EXPECT_EQ(sender, events);
    EXPECT_EQ(events->Control(), control.get());
}

// The case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Kinds, ControlEventsTest, ::testing::ValuesIn(kEventCases),
                         [](const ::testing::TestParamInfo<EventCase> &info) { return info.param.Name; });

TEST(ControlEventSlot, AHandlerMayReplaceItselfAndRaisesReachTheBoundary)
{
    QStringList shown;
    // The sink refers to a local variable, so it is taken out again below before that variable
    // goes.
    ExceptionBoundary::SetMessageSink([&](const QString &pMessage) { shown.append(pMessage); });
    QLineEdit edit;
    const TEventSlot<tControlNotifyEvent> slot = TControlEvents::Slot(&edit, ceChange);
    int later = 0;
    // The handler replaces itself while it is running and then raises. The first edit shows the
    // message and the second reaches the replacement, which counts to 1. So the exception must
    // neither undo the replacement nor stop later events.
    slot.Set([&](TObject *) {
        slot.Set([&](TObject *) { ++later; });
        throw EKovError(QStringLiteral("refused"));
    });
    edit.setText(QStringLiteral("a"));
    edit.setText(QStringLiteral("b"));
    ExceptionBoundary::SetMessageSink(nullptr);
    EXPECT_EQ(shown, QStringList{QStringLiteral("refused")});
    EXPECT_EQ(later, 1);
}

TEST(ControlEventSlot, ASlotOfAControlThatIsGoneIsEmptyAndTakesNothing)
{
    // A plain pointer, because the control has to be deleted in the middle of the test while the
    // slot and the link live on.
    auto *edit = new QLineEdit;
    const TEventSlot<tControlNotifyEvent> slot = TControlEvents::Slot(edit, ceExit);
    TEventLink<tControlNotifyEvent> link(slot, [](TObject *) {});
    EXPECT_TRUE(slot.Get());
    delete edit;
    EXPECT_FALSE(slot.Get());
    slot.Set([](TObject *) {}); // ignored
    link.GiveBack();             // nothing to give back to
    // A link made on a dead slot reports that it is not linked, and a slot asked of no control at
    // all does not exist.
    EXPECT_FALSE(TEventLink<tControlNotifyEvent>(slot, [](TObject *) {}).Linked());
    EXPECT_FALSE(TControlEvents::Slot(nullptr, ceChange).Exists());
}

TEST(ControlEventSlot, NothingFiresWhileTheControlIsDestroyed)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    // Gives the focus somewhere to go when the first field is deleted. The window owns it.
    new QLineEdit(&window);
    window.show();
    // A control has the focus only in the active window. The assertion below ends the test if that
    // could not be arranged, as the deletion would then prove nothing.
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    int exits = 0;
    TControlEvents::Of(edit)->SetOnExit([&](TObject *pSender) {
        ++exits;
        // A handler would read the control here: by then it is no line edit any more.
        EXPECT_TRUE(qobject_cast<QLineEdit *>(static_cast<TControlEvents *>(pSender)->Control()));
    });
    // Deleting a control that has the focus takes the focus away, which would otherwise count as
    // an exit. Deleting the child before its window is allowed, as it removes itself from its
    // parent.
    delete edit;
    EXPECT_EQ(exits, 0);
}

} // namespace
