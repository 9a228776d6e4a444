/*
 * Checks a spin control for durations, first through its setters and then as a user types, steps
 * and leaves it. The value is held in seconds and shown as text in the chosen format, with -1 and
 * a special text standing for infinity. Typing updates the value as soon as the text can be read,
 * while messages wait until Enter or the loss of focus. The fixture adds a change counter to the
 * shared window, whose captured messages tell a silent refusal from a raised one.
 */
#include "Lib/Controls/TimeSpinButton.h"
#include "SpinWindow.h"

#include <QDialog>
#include <QFocusEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Counts change notifications on top of the shared window; tests that set a start value reset the
// counter or include that change in their sum.
class TimeSpinButton : public SpinWindow<TTimeSpinButton> {
protected:
    void SetUp() override
    {
        // Must come first, as it creates the spin control that the handler is attached to.
        SpinWindow::SetUp();
        spin->SetOnChange([this](TObject *pSender) {
            EXPECT_EQ(pSender, spin);
            ++changes;
        });
    }

    // Types the text, then presses Enter; returns the messages raised.
    QStringList Enter(const QString &pText)
    {
        Type(pText);
        // Cleared between typing and Return, so the result holds only what Enter raised.
        messages.clear();
        QTest::keyClick(spin, Qt::Key_Return);
        return messages;
    }

    int changes = 0;
};

TEST(TimeSpinButtonCreate, StartsAtZeroInMinutesAndSecondsUpToOneMinute)
{
    TTimeSpinButton spin;
    EXPECT_EQ(spin.Text(), QStringLiteral("00:00"));
    EXPECT_EQ(spin.Value(), 0);
    EXPECT_EQ(spin.Format(), tsbMM_SS);
    EXPECT_FALSE(spin.IsInfinity());
    EXPECT_EQ(spin.Infinity(), -1);
    EXPECT_EQ(spin.MaxValue(), QStringLiteral("01:00"));
    EXPECT_EQ(spin.MinValue(), QStringLiteral("0"));
    EXPECT_EQ(spin.InfinityText(), QStringLiteral("--"));
    EXPECT_TRUE(spin.IsInfinityAllowed());
    EXPECT_EQ(spin.Increment(), 1);
}

TEST(TimeSpinButtonCode, SettersCascadeIntoMinutesAndHoursAndRefuseNegatives)
{
    TTimeSpinButton spin;
    int changes = 0;
    spin.SetOnChange([&](TObject *) { ++changes; });
    // The default maximum is 01:00, yet 75 is taken: SetValue does not apply the limit. 75 seconds
    // are 1 minute and 15 seconds.
    spin.SetValue(75);
    EXPECT_EQ(spin.Text(), QStringLiteral("01:15"));
    EXPECT_EQ(changes, 1);
    spin.SetValue(75);
    EXPECT_EQ(changes, 1); // the same value: nothing happens
    spin.SetFormat(tsbHH_MM_SS);
    EXPECT_EQ(spin.Text(), QStringLiteral("00:01:15"));
    spin.SetValue(7200);
    // From 7200, which is 02:00:00, 75 seconds carry 1 into the minutes and leave 15. The hours
    // stay, so the value is 7200 + 60 + 15 = 7275.
    spin.SetSeconds(75); // keeps the hours, replaces the minutes
    EXPECT_EQ(spin.Text(), QStringLiteral("02:01:15"));
    EXPECT_EQ(spin.Hours(), 2);
    EXPECT_EQ(spin.Minutes(), 1);
    EXPECT_EQ(spin.Seconds(), 15);
    EXPECT_EQ(spin.Value(), 7275);

    // The infinity number is accepted here, unlike the other negative numbers tried below.
    spin.LoadValue(-1);
    EXPECT_TRUE(spin.IsInfinity());
    EXPECT_EQ(spin.Value(), -1);
    EXPECT_EQ(spin.Text(), QStringLiteral("--"));
    // A new infinity text shows at once when the control stands at infinity.
    spin.SetInfinityText(QStringLiteral("Never"));
    EXPECT_EQ(spin.Text(), QStringLiteral("Never"));
    spin.SetIsInfinity(false);
    // The last duration is kept behind infinity and comes back when infinity is switched off.
    EXPECT_EQ(spin.Value(), 7275);

    const int before = changes;
    for (auto set : {&TTimeSpinButton::SetValue, &TTimeSpinButton::SetSeconds, &TTimeSpinButton::SetMinutes,
                     &TTimeSpinButton::SetHours}) {
        try {
            (spin.*set)(-5);
            // ADD_FAILURE does not leave the test, so the remaining setters are still tried.
            ADD_FAILURE() << "a negative duration was taken";
        } catch (const EKovError &e) {
            // The message ends with a blank, which the comparison includes.
            EXPECT_EQ(e.Message(), QStringLiteral("Range Error "));
        }
    }
    EXPECT_EQ(spin.Value(), 7275);
    EXPECT_EQ(changes, before);
}

TEST(TimeSpinButtonCode, LimitsAreDurationTextsAndABadOneIsRefused)
{
    TTimeSpinButton spin;
    spin.SetMaxValue(QStringLiteral("1:00:00"));
    // The limit reads back as it was written, not rewritten in the display format; a refused text
    // leaves the former limit in place.
    EXPECT_EQ(spin.MaxValue(), QStringLiteral("1:00:00"));
    EXPECT_THROW(spin.SetMaxValue(QStringLiteral("1.5")), EKovError);
    EXPECT_EQ(spin.MaxValue(), QStringLiteral("1:00:00"));
    spin.SetText(QStringLiteral("59:59"));
    EXPECT_TRUE(spin.IsValid());
    spin.SetMinValue(QStringLiteral("1:00"));
    // A bare number counts as seconds, so 30 falls below the minimum of 60.
    spin.SetText(QStringLiteral("30"));
    EXPECT_FALSE(spin.IsValid());
}

TEST_F(TimeSpinButton, ASingleMinusIsShownAsInvalidAndRaisedOnlyOnEnter)
{
    spin->SetValue(30);
    // Drops the change counted for the start value.
    changes = 0;
    Type(QStringLiteral("-"));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(spin->Text(), QStringLiteral("-"));
    EXPECT_TRUE(ShownInErrorFont());
    // A lone minus is neither a duration nor the infinity text, so the last good value stays.
    EXPECT_EQ(spin->Value(), 30);
    EXPECT_EQ(changes, 0);

    messages.clear();
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Illegal Value")});
    EXPECT_EQ(spin->Text(), QStringLiteral("-"));
}

struct EnterCase {
    const char *typed;
    bool infinityAllowed;
    const char *message; // raised on Enter, "" for none
    const char *shown;   // the text afterwards
    int value;           // typing takes every prefix that reads as a duration
};

// The parameter comes in through WithParamInterface because the fixture is already a gtest Test,
// which TestWithParam would bring in a second time.
class TimeSpinButtonEnter : public TimeSpinButton, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(TimeSpinButtonEnter, ValidatesTheTypedText)
{
    const EnterCase &c = GetParam();
    // The limits allow 5 to 120 seconds.
    spin->SetMaxValue(QStringLiteral("02:00"));
    spin->SetMinValue(QStringLiteral("0:05"));
    spin->SetInfinityText(QStringLiteral("Never"));
    spin->SetIsInfinityAllowed(c.infinityAllowed);
    spin->SetValue(30);
    const QStringList raised = Enter(QString::fromLatin1(c.typed));
    EXPECT_EQ(raised, *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{});
    EXPECT_EQ(spin->Text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(ShownInErrorFont(), *c.message != 0);
    EXPECT_EQ(spin->Value(), c.value);
}

// The value follows the last prefix that could be read: in "1.5" the "1" sets 1, then "1." and
// "1.5" cannot be read and leave it. With "--" not allowed, no prefix can be read and the 30
// remains. A value out of range is kept, but Enter raises the range message and leaves the text as
// typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeSpinButtonEnter,
    ::testing::Values(EnterCase{"90", true, "", "01:30", 90}, // taken and shown in the format
                      EnterCase{" 2 : 00 ", true, "", "02:00", 120},
                      EnterCase{"02:01", true, "Range Error ", "02:01", 121}, // typing already set it
                      EnterCase{"4", true, "Range Error ", "4", 4},
                      EnterCase{"1.5", true, "Illegal Value", "1.5", 1},
                      EnterCase{"--", true, "", "Never", -1},
                      EnterCase{"--", false, "Illegal Value", "--", 30},
                      EnterCase{"1-", true, "Illegal Value", "1-", 1}));

TEST_F(TimeSpinButton, TypingTheInfinityTextOnlyCountsWhenInfinityIsAllowed)
{
    spin->SetValue(30);
    Type(QStringLiteral("--"));
    EXPECT_TRUE(spin->IsInfinity());
    EXPECT_FALSE(ShownInErrorFont());
    // A plain value ends the infinity state, so the second half starts from a duration again.
    spin->SetValue(30);
    spin->SetIsInfinityAllowed(false);
    Type(QStringLiteral("--"));
    EXPECT_FALSE(spin->IsInfinity());
    EXPECT_EQ(spin->Value(), 30);
    EXPECT_TRUE(ShownInErrorFont());
}

TEST_F(TimeSpinButton, LeavingTheControlValidatesUnlessAPopupTakesTheFocus)
{
    Type(QStringLiteral("1.5"));
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    // Sent straight to the control, so the real focus stays put and the next step can still take
    // it away.
    QApplication::sendEvent(spin, &popup);
    EXPECT_TRUE(messages.isEmpty());
    Focus(other);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Illegal Value")});
    // The rejected text stays after the focus has gone, so the user can return and correct it.
    EXPECT_EQ(spin->Text(), QStringLiteral("1.5"));

    Focus(spin);
    Type(QStringLiteral("45"));
    messages.clear();
    Focus(other);
    EXPECT_TRUE(messages.isEmpty());
    // A valid text is rewritten in the display format on leaving.
    EXPECT_EQ(spin->Text(), QStringLiteral("00:45"));
    EXPECT_EQ(spin->Value(), 45);
}

TEST_F(TimeSpinButton, TheFilterTakesDigitsBlanksColonsMinusAndDot)
{
    // Letters are dropped one by one and the rest is kept in order. The filter looks at single
    // characters, so it lets through a text that is no duration.
    Type(QStringLiteral("1a:b2 x-.y"));
    EXPECT_EQ(spin->Text(), QStringLiteral("1:2 -."));
}

// Infinity sits between the maximum and zero in both directions: 59, 60, infinity, 0 going up, and
// back the same way going down.
TEST_F(TimeSpinButton, StepsWrapThroughInfinity)
{
    spin->SetValue(59);
    const struct {
        Qt::Key key;
        const char *text;
    } steps[] = {{Qt::Key_Up, "01:00"},  {Qt::Key_Up, "--"},    {Qt::Key_Up, "00:00"},
                 {Qt::Key_Down, "--"},   {Qt::Key_Down, "01:00"}, {Qt::Key_Down, "00:59"}};
    for (const auto &step : steps) {
        QTest::keyClick(spin, step.key);
        EXPECT_EQ(spin->Text(), QString::fromLatin1(step.text));
    }
    // One change from SetValue(59) and one for each of the six steps.
    EXPECT_EQ(changes, 7);

    // Without infinity the maximum and zero are neighbours.
    spin->SetIsInfinityAllowed(false);
    spin->SetValue(60);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->Text(), QStringLiteral("00:00"));
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->Text(), QStringLiteral("01:00"));
}

TEST_F(TimeSpinButton, ReadOnlyHidesTheButtonsAndTakesNoTyping)
{
    spin->SetValue(30);
    spin->SetReadOnly(true);
    EXPECT_EQ(spin->buttonSymbols(), QAbstractSpinBox::NoButtons);
    QTest::keyClicks(spin, QStringLiteral("5"));
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Return);
    // Leaving a read-only control is checked too, as it must neither raise a message nor alter the
    // text.
    Focus(other);
    EXPECT_EQ(spin->Text(), QStringLiteral("00:30"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST(TimeSpinButtonDialog, EnterIsSwallowedAndDoesNotPressTheDefaultButton)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *spin = new TTimeSpinButton(&dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // A dialog presses its default button when Enter reaches it unhandled, so a click here would
    // show that the spin control let the key through.
    ok->setDefault(true);
    layout->addWidget(spin);
    layout->addWidget(ok);
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
