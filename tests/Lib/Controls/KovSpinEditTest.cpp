/*
 * Checks how a spin edit turns text into a value and back, when it calls its change handler and
 * when it shows the error font. Plain tests create a bare TKovSpinEdit and set it from code; those
 * on the SpinWindow fixture send keys to one that shares a window with a second control, so that
 * leaving it can be tried too. Throughout, text that breaks the limits is kept and marked, not
 * corrected. An exception from the change handler reaches code that sets a value, but becomes a
 * message when the user types.
 */
#include "Lib/Controls/KovSpinEdit.h"
#include "SpinWindow.h"

#include <gtest/gtest.h>

namespace {

using KovSpinEdit = SpinWindow<TKovSpinEdit>;

// One row of the validity table. Equal limits of 0 and 0 stand for no limits, which is why
// "-123456" is valid with them.
struct ValidityCase {
    const char *text;
    int minValue;
    int maxValue;
    bool special; // with the table None=0, All = 255
    bool valid;
};

class KovSpinEditValidity : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(KovSpinEditValidity, IsValidFollowsLimitsAndSpecialTextsAndPicksTheFont)
{
    const ValidityCase &c = GetParam();
    TKovSpinEdit spin;
    QFont bold;
    // Bold serves only as a mark: the normal font is not bold, so a bold line edit shows that the
    // error font was chosen.
    bold.setBold(true);
    spin.SetErrorFont(&bold);
    spin.SetMinValue(c.minValue);
    spin.SetMaxValue(c.maxValue);
    if (c.special)
        spin.SetSpecialValues({QStringLiteral("None=0"), QStringLiteral("All = 255")});
    spin.SetText(QString::fromLatin1(c.text));
    EXPECT_EQ(spin.IsValid(), c.valid);
    // The font has to agree with IsValid in every row: bold exactly when the text is refused.
    EXPECT_EQ(spin.findChild<QLineEdit *>()->font().bold(), !c.valid);
}

// Blanks around the text and a leading plus are accepted, while empty text and trailing letters
// are not. "99999999999" does not fit a 32-bit int and fails even without limits. Special words
// match whole and in any case, so " ALL " passes and "Al" does not. With limits 1 to 10 the word
// "none" is valid, but the digit "0" it stands for is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, KovSpinEditValidity,
    ::testing::Values(ValidityCase{"11", 1, 10, false, false}, ValidityCase{"10", 1, 10, false, true},
                      ValidityCase{"1", 1, 10, false, true}, ValidityCase{"0", 1, 10, false, false},
                      ValidityCase{"", 1, 10, false, false}, ValidityCase{" 5 ", 1, 10, false, true},
                      ValidityCase{"+7", 1, 10, false, true}, ValidityCase{"5x", 1, 10, false, false},
                      ValidityCase{"-1", -5, -1, false, true}, ValidityCase{"0", -5, -1, false, false},
                      ValidityCase{"-123456", 0, 0, false, true}, ValidityCase{"", 0, 0, false, false},
                      ValidityCase{"abc", 0, 0, false, false}, ValidityCase{"99999999999", 0, 0, false, false},
                      ValidityCase{"none", 1, 10, true, true}, ValidityCase{" ALL ", 1, 10, true, true},
                      ValidityCase{"0", 1, 10, true, false}, ValidityCase{"Al", 1, 10, true, false},
                      ValidityCase{"5", 1, 10, true, true}));

TEST(KovSpinEditValue, SpecialNumbersShowTheirWordAndOtherNumbersAreShownUnclamped)
{
    TKovSpinEdit spin;
    int changes = 0;
    TObject *sender = nullptr;
    spin.SetOnChange([&](TObject *pSender) {
        ++changes;
        sender = pSender;
    });
    spin.SetMinValue(1);
    spin.SetMaxValue(10);
    spin.SetSpecialValues({QStringLiteral("None=0"), QStringLiteral("All = 255")});
    // 0 lies below the minimum of 1, yet it is accepted and shown as its word. The count of 1
    // below also proves that setting the limits and the table did not call the handler.
    spin.SetValue(0);
    EXPECT_EQ(spin.Text(), QStringLiteral("None"));
    EXPECT_EQ(spin.Value(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sender, &spin);
    spin.SetValue(0);
    EXPECT_EQ(changes, 1); // the same text: no change
    spin.SetValue(50);
    EXPECT_EQ(spin.Text(), QStringLiteral("50"));
    EXPECT_FALSE(spin.IsValid());
    spin.SetText(QStringLiteral("junk"));
    EXPECT_EQ(spin.Value(), 1); // not a number: the minimum
    // The three changes are "None", "50" and "junk"; setting 0 a second time added none.
    EXPECT_EQ(changes, 3);
}

TEST(KovSpinEditValue, AMalformedTableIsRefusedAndTheOldOneStays)
{
    TKovSpinEdit spin;
    spin.SetSpecialValues({QStringLiteral("None=0")});
    try {
        // The first line is well formed and only the second is not. The table is taken whole or
        // not at all, so "All" must not be left behind either.
        spin.SetSpecialValues({QStringLiteral("All=255"), QStringLiteral("Bad")});
        FAIL() << "no exception";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid String \"Bad\" in Special values table"));
    }
    EXPECT_EQ(spin.SpecialValues().Lines(), QStringList{QStringLiteral("None=0")});
    spin.SetValue(0);
    EXPECT_EQ(spin.Text(), QStringLiteral("None"));
}

TEST(KovSpinEditValue, ChangeHandlerExceptionsReachCodeThatSetsTheValue)
{
    TKovSpinEdit spin;
    spin.SetOnChange([](TObject *) { throw EKovError(QStringLiteral("Cannot Paste here")); });
    EXPECT_THROW(spin.SetValue(5), EKovError);
    // The text is already set when the handler runs, so its exception does not undo the change.
    EXPECT_EQ(spin.Text(), QStringLiteral("5"));
}

TEST_F(KovSpinEdit, TypingKeepsInvalidTextInTheErrorFontAlsoAfterLeaving)
{
    spin->SetMinValue(1);
    spin->SetMaxValue(10);
    int changes = 0;
    spin->SetOnChange([&](TObject *) { ++changes; });
    Type(QStringLiteral("1"));
    EXPECT_FALSE(ShownInErrorFont());
    QTest::keyClick(spin, Qt::Key_1);
    EXPECT_EQ(spin->Text(), QStringLiteral("11"));
    EXPECT_TRUE(ShownInErrorFont());
    EXPECT_EQ(changes, 2); // "1", "11"
    // Neither Return nor leaving the control pulls 11 back to the maximum of 10.
    QTest::keyClick(spin, Qt::Key_Return);
    Focus(other);
    EXPECT_EQ(spin->Text(), QStringLiteral("11"));
    EXPECT_TRUE(ShownInErrorFont());
    EXPECT_TRUE(messages.isEmpty());
}

// A value that only makes sense whole is handed on when the user has typed it: on Return or
// when the control is left, once, and not at all when nothing was typed; a step is handed
// on at once.
TEST_F(KovSpinEdit, AValueTypedWholeIsHandedOnWhenTheEditIsFinished)
{
    // From here on typing changes the text and its font at once, but holds the handler back until
    // Return or the loss of focus.
    spin->SetChangeWhenFinished(true);
    spin->SetMinValue(1);
    spin->SetMaxValue(64);
    QStringList handed;
    spin->SetOnChange([&](TObject *) { handed << spin->Text(); });
    Type(QStringLiteral("12"));
    EXPECT_EQ(handed, QStringList());
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(handed, QStringList{"12"});
    // Return has already handed on "12", so leaving afterwards must not hand it on again.
    Focus(other);
    EXPECT_EQ(handed, QStringList{"12"}) << "nothing typed since";
    Focus(spin);
    Type(QStringLiteral("99"));
    EXPECT_TRUE(ShownInErrorFont()) << "the limits show while typing";
    Focus(other);
    EXPECT_EQ(handed, (QStringList{"12", "99"}));
    Focus(spin);
    // A step down from 99 would give 98, which is still above the maximum, so the result is 64. It
    // is handed on without waiting, and the Return that follows adds nothing.
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(handed, (QStringList{"12", "99", "64"}));
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(handed.size(), 3);
}

TEST_F(KovSpinEdit, TheFilterTakesDigitsAndSignsOrAnythingWithSpecialValues)
{
    // The filter looks at single characters and not at the number they form: "a", "." and "b" are
    // dropped, but the signs stay wherever they are typed, even though "1-2+" is no number.
    Type(QStringLiteral("1a-2.b+"));
    EXPECT_EQ(spin->Text(), QStringLiteral("1-2+"));
    // Special words need letters, so a table of them opens the filter to other characters.
    spin->SetSpecialValues({QStringLiteral("None=0"), QStringLiteral("All = 255")});
    Type(QStringLiteral("all"));
    EXPECT_EQ(spin->Text(), QStringLiteral("all"));
    EXPECT_EQ(spin->Value(), 255);
    EXPECT_TRUE(spin->IsValid());
    EXPECT_FALSE(ShownInErrorFont());
}

TEST_F(KovSpinEdit, UpAndDownStepWithinTheLimitsAndOntoSpecialWords)
{
    spin->SetMinValue(0);
    spin->SetMaxValue(10);
    spin->SetIncrement(3);
    spin->SetSpecialValues({QStringLiteral("None=0")});
    spin->SetValue(9);
    // 9 + 3 would be 12, so the step stops at 10. Four steps down then give 7, 4, 1 and, instead
    // of -2, the minimum 0, which shows as "None". The step up counts from the number behind the
    // word: 0 + 3 = 3.
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->Value(), 10);
    QTest::keyClick(spin, Qt::Key_Down);
    QTest::keyClick(spin, Qt::Key_Down);
    QTest::keyClick(spin, Qt::Key_Down);
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->Text(), QStringLiteral("None"));
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->Text(), QStringLiteral("3"));
}

TEST_F(KovSpinEdit, ReadOnlyHidesTheButtonsAndRefusesTypingAndStepping)
{
    spin->SetValue(5);
    spin->SetReadOnly(true);
    EXPECT_EQ(spin->buttonSymbols(), QAbstractSpinBox::NoButtons);
    QTest::keyClicks(spin, QStringLiteral("7"));
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->Text(), QStringLiteral("5"));
    spin->SetReadOnly(false);
    EXPECT_EQ(spin->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
    // The same key that did nothing while read-only now moves 5 to 6, so the lock is fully lifted.
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->Text(), QStringLiteral("6"));
}

TEST_F(KovSpinEdit, AChangeHandlerThatRaisesWhileTheUserTypesShowsItsMessage)
{
    spin->SetOnChange([](TObject *) { throw EKovError(QStringLiteral("Cannot Paste here")); });
    // The cursor goes to the end first, so that the 4 follows the initial "0" and gives "04". As
    // with SetValue, the text stays although the handler raised.
    QTest::keyClick(spin, Qt::Key_End);
    QTest::keyClick(spin, Qt::Key_4);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Cannot Paste here")});
    EXPECT_EQ(spin->Text(), QStringLiteral("04"));
}

} // namespace
