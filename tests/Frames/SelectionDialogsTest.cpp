/*
 * Drives five modal dialogs as a user would and checks what they show and what they give back.
 * Each run installs a scoped hook first and then calls Execute. The hook gets the open dialog,
 * performs the test's actions and presses the named button, or closes the window when the name is
 * null. Checks inside those actions see the state that Execute prepared, and checks after it see
 * what the dialog kept. Most forms are run several times in one test, which also shows that each
 * opening resets what it should.
 */
#include "Frames/FormBlockAddition.h"
#include "Frames/FormDissociation.h"
#include "Frames/FormPasteSpecial.h"
#include "Frames/FormReplace.h"
#include "Frames/FormSelectGlobalObject.h"
#include "DialogAnswers.h"
#include "Lib/Controls/KovImage.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Platform/ImageList.h"
#include "Platform/RadioGroup.h"
#include "common/TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using DialogAnswers::Press;

namespace {

// Asks for the control's own hidden flag. isVisible would be false for every control here whose
// dialog is not on screen, so it could not tell a hidden control from a shown one in the tests
// that only call Layout.
bool Shown(const QWidget *pWidget)
{
    return !pWidget->isHidden();
}

// ---------------------------------------------------------------------------------
// selection dialog

class SelectDialog : public ::testing::Test {
protected:
    // Plain objects that serve as identities: the tests only compare their addresses. The form is
    // declared last and so is destroyed before the objects it points to.
    TObject zones, groups;
    TObject zone1, zone2, group1;
    TFormSelectGlobalObject form;
};

TEST_F(SelectDialog, OneTabShowsNoStripTwoTabsShowBothAndTheHint)
{
    form.AddTab(QStringLiteral("Zones"), &zones, 0);
    // No dialog is run in this test, so the arrangement that depends on the number of tabs is
    // asked for directly.
    form.Layout();
    // A single tab is not put into the strip at all, rather than being added and hidden.
    EXPECT_EQ(form.TabControlObjects()->count(), 0);
    EXPECT_FALSE(Shown(form.TabControlObjects()));
    EXPECT_FALSE(Shown(form.LabelTabs()));

    // Without this the first Zones tab would remain and the count below would be 3.
    form.ClearTabs();
    form.AddTab(QStringLiteral("Zones"), &zones, 0);
    form.AddTab(QStringLiteral("Input Groups"), &groups, 0);
    form.Layout();
    EXPECT_EQ(form.TabControlObjects()->count(), 2);
    EXPECT_TRUE(Shown(form.TabControlObjects()));
    EXPECT_TRUE(Shown(form.LabelTabs()));
    EXPECT_EQ(form.LabelTabs()->text(), QStringLiteral("Select tab for correct type"));
}

TEST_F(SelectDialog, TheNewNameControlsFollowTheAddHandlerAndTheListItsEntries)
{
    form.Layout();
    // The casts give the list one element type, as the controls are of different classes.
    for (QWidget *w : {static_cast<QWidget *>(form.EditNewObject()), static_cast<QWidget *>(form.SpeedButtonAddIG()),
                       static_cast<QWidget *>(form.LabelNewPrompt()), static_cast<QWidget *>(form.LabelNewName())})
        EXPECT_FALSE(Shown(w)) << w->objectName().toStdString();

    // Setting the handler is enough to bring up the controls for a new name, with no call of
    // Layout in between. The button stays disabled because no name has been typed.
    form.SetOnAddObject([](const QString &, TObject *&) { return false; });
    EXPECT_TRUE(Shown(form.EditNewObject()));
    EXPECT_TRUE(Shown(form.LabelNewPrompt()));
    EXPECT_TRUE(Shown(form.SpeedButtonAddIG()));
    EXPECT_FALSE(form.SpeedButtonAddIG()->isEnabled());
    EXPECT_FALSE(Shown(form.ListBoxIG())) << "an empty list is not shown";
    EXPECT_FALSE(Shown(form.LabelPrompt()));
    EXPECT_FALSE(Shown(form.LabelOr()));

    form.AddObject(QStringLiteral("Zone 1"), &zone1);
    // Now there are both entries to pick from and a way to add one, so the label between the two
    // choices appears too.
    form.Layout();
    EXPECT_TRUE(Shown(form.ListBoxIG()));
    EXPECT_TRUE(Shown(form.LabelPrompt()));
    EXPECT_TRUE(Shown(form.LabelOr()));
}

TEST_F(SelectDialog, EachButtonGivesItsAnswer)
{
    // OK gives the selected entry, or null without a selection. The None button gives null even
    // though row 1 is selected. Cancelling or closing gives back the object that was passed in,
    // whatever was selected meanwhile.
    struct {
        const char *press;
        int select; // list row chosen before the button, -1 for none
        TObject *result;
    } const cases[] = {
        {"BitBtnOK", 1, &zone2},
        {"BitBtnOK", -1, nullptr},
        {"BitBtnNone", 1, nullptr},
        {"BitBtnCancel", 1, &zone1},
        {nullptr, 1, &zone1},
    };
    for (const auto &c : cases) {
        // One form serves all the cases, so the entries of the last one have to go before they are
        // added again.
        form.Clear();
        form.AddObject(QStringLiteral("Zone 1"), &zone1);
        form.AddObject(QStringLiteral("Zone 2"), &zone2);
        ModalExec::TScopedHook hook(Press(c.press, [&](QDialog *) {
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Select Zones"));
            EXPECT_EQ(form.ListBoxIG()->currentRow(), 0) << "the current object's entry is selected";
            // Clearing the selection leaves Qt's current row at 0. The case with -1 therefore
            // proves that OK goes by the selection and not by the current row.
            form.ListBoxIG()->clearSelection();
            if (c.select >= 0)
                form.ListBoxIG()->setCurrentRow(c.select);
        }));
        EXPECT_EQ(form.Execute(&zone1, QStringLiteral("Select Zones")), c.result) << (c.press ? c.press : "close");
    }
}

TEST_F(SelectDialog, AddMakesTheObjectThroughTheHandlerAndSelectsIt)
{
    // The test owns the new object. It is declared outside the hook so that it is still alive when
    // the result is compared.
    std::unique_ptr<TObject> made;
    QStringList asked;
    bool accept = false;
    form.SetOnAddObject([&](const QString &pName, TObject *&pObject) {
        asked.append(pName);
        // Refuses at first: returning false leaves the object parameter unset, and the dialog must
        // add nothing.
        if (!accept)
            return false;
        made = std::make_unique<TObject>();
        pObject = made.get();
        return true;
    });
    form.AddObject(QStringLiteral("Zone 1"), &zone1);
    ModalExec::TScopedHook hook(Press("BitBtnOK", [&](QDialog *) {
        EXPECT_FALSE(form.SpeedButtonAddIG()->isEnabled());
        QTest::keyClicks(form.EditNewObject(), QStringLiteral("Stairs"));
        EXPECT_TRUE(form.SpeedButtonAddIG()->isEnabled());
        // The typed name must survive the refusal. The second click below works without typing
        // again, and the handler is asked for the same name twice.
        form.SpeedButtonAddIG()->click(); // refused
        EXPECT_EQ(form.ListBoxIG()->count(), 1);
        accept = true;
        form.SpeedButtonAddIG()->click();
        EXPECT_EQ(form.ListBoxIG()->count(), 2);
        EXPECT_EQ(form.ListBoxIG()->item(1)->text(), QStringLiteral("Stairs"));
        EXPECT_TRUE(form.EditNewObject()->text().isEmpty());
        EXPECT_FALSE(form.SpeedButtonAddIG()->isEnabled());
    }));
    // No entry is clicked in this run, so getting the new object back shows that adding it also
    // selected it.
    TObject *chosen = form.Execute(nullptr, QStringLiteral("Select Zones"));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Stairs"), QStringLiteral("Stairs")}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(chosen, made.get());
    EXPECT_EQ(form.FindObjectIndex(made.get()), 1);
}

TEST_F(SelectDialog, ChangingTheTabRefillsTheListForIt)
{
    std::vector<std::pair<int, TObject *>> changes;
    // The handler only adds. The dialog must empty the list before calling it, or the second tab
    // would show three entries instead of one.
    form.SetOnChangeTab([&](int pTab, TObject *pOwner) {
        changes.emplace_back(pTab, pOwner);
        if (pOwner == &zones) {
            form.AddObject(QStringLiteral("Zone 1"), &zone1);
            form.AddObject(QStringLiteral("Zone 2"), &zone2);
        } else {
            form.AddObject(QStringLiteral("Group 1"), &group1);
        }
    });
    // The last argument is the longest name allowed on that tab, which the edit field takes over
    // when the tab is chosen.
    form.AddTab(QStringLiteral("Zones"), &zones, 16);
    form.AddTab(QStringLiteral("Input Groups"), &groups, 24);
    // Choosing the tab calls the handler and fills the list before the dialog opens. The record at
    // the end holds just one call for tab 0, so opening must not repeat it.
    form.SetTab(0);
    ModalExec::TScopedHook hook(Press("BitBtnOK", [&](QDialog *) {
        EXPECT_EQ(form.EditNewObject()->maxLength(), 16);
        EXPECT_EQ(form.ListBoxIG()->currentRow(), 1) << "the current object";
        form.TabControlObjects()->setCurrentIndex(1); // the user's choice
        EXPECT_EQ(form.ListBoxIG()->count(), 1);
        EXPECT_EQ(form.EditNewObject()->maxLength(), 24);
        EXPECT_TRUE(form.ListBoxIG()->selectedItems().isEmpty()) << "the current object is not listed";
        // The second list starts without a selection, so OK would give null if no row were chosen
        // here.
        form.ListBoxIG()->setCurrentRow(0);
    }));
    EXPECT_EQ(form.Execute(&zone2, QStringLiteral("Select")), &group1);
    EXPECT_EQ(changes, (std::vector<std::pair<int, TObject *>>{{0, &zones}, {1, &groups}}));
}

TEST(SelectDialogInstance, IsOneForTheRun)
{
    EXPECT_EQ(&FormSelectGlobalObject(), &FormSelectGlobalObject());
}

// ---------------------------------------------------------------------------------
// block addition

TEST(BlockAddition, StartsEmptyFromOneToTwoAndCtrlNTypesThePlaceholder)
{
    TFormBlockAddition form;
    ModalExec::TScopedHook hook(Press("BitBtnOK", [&](QDialog *) {
        QTest::keyClicks(form.EditName(), QStringLiteral("Zone "));
        // The shortcut inserts the placeholder at the cursor, so the text typed before and after
        // it ends up around it.
        QTest::keyClick(form.EditName(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClicks(form.EditName(), QStringLiteral(" east"));
        form.KovSpinEditFrom()->SetValue(3);
        form.KovSpinEditTo()->SetValue(7);
    }));
    ASSERT_TRUE(form.Execute());
    EXPECT_EQ(form.NameTemplate(), QStringLiteral("Zone <n> east"));
    EXPECT_EQ(form.From(), 3);
    EXPECT_EQ(form.To(), 7);

    // The earlier hook is still in scope, and this newer one takes over for the next run. Its
    // checks come before Cancel is pressed, so they see that the name and numbers of the first run
    // were reset on opening.
    ModalExec::TScopedHook again(Press("BitBtnCancel", [&](QDialog *) {
        EXPECT_TRUE(form.NameTemplate().isEmpty());
        EXPECT_EQ(form.From(), 1);
        EXPECT_EQ(form.To(), 2);
    }));
    EXPECT_FALSE(form.Execute());
}

// ---------------------------------------------------------------------------------
// special paste

class PasteSpecial : public ::testing::Test {
protected:
    // Runs the dialog; pAct sees it open; OK is pressed.
    bool Run(std::function<void()> pAct = {})
    {
        // The hook lives only for this call, so each run starts with a new one. Without an action
        // the dialog is simply confirmed.
        ModalExec::TScopedHook hook(Press("BitBtnOK", [&](QDialog *) {
            if (pAct)
                pAct();
        }));
        return form.Execute();
    }
    bool RepeatOffered() const
    {
        // True only if both controls are enabled. A false result says that at least one is off,
        // not that both are.
        return form.RadioGroupRepeat()->isEnabled() && form.BitBtnObject()->isEnabled();
    }

    TFormPasteSpecial form;
};

TEST_F(PasteSpecial, TheRepeatChoicesAreOfferedExactlyWhileSomethingCountsUp)
{
    // The repeat choices are offered when the input or the output may count up, so only the first
    // of the four combinations leaves them off.
    struct {
        bool enableIn, enableOut;
        bool offered;
    } const cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const auto &c : cases) {
        // These are set before the run because opening the dialog derives the state of the boxes
        // from them: an enabled box starts ticked and a disabled one unticked.
        form.SetEnableInputInc(c.enableIn);
        form.SetEnableOutputInc(c.enableOut);
        Run([&] {
            EXPECT_EQ(form.CheckBoxAutoIncInput()->isEnabled(), c.enableIn);
            EXPECT_EQ(form.CheckBoxAutoIncInput()->isChecked(), c.enableIn);
            EXPECT_EQ(form.CheckBoxAutoIncOutput()->isEnabled(), c.enableOut);
            EXPECT_EQ(form.CheckBoxAutoIncOutput()->isChecked(), c.enableOut);
            EXPECT_EQ(RepeatOffered(), c.offered) << c.enableIn << c.enableOut;
            EXPECT_EQ(form.Repeat(), TFormPasteSpecial::rpFixedTimes);
            EXPECT_EQ(form.FixedTimes(), 1);
        });
    }
}

TEST_F(PasteSpecial, UntickingBothBoxesFallsBackToAFixedCountAndTickingOneOffersTheChoicesAgain)
{
    form.SetEnableInputInc(true);
    form.SetEnableOutputInc(true);
    Run([&] {
        // Moves away from the default first, otherwise the fall back to a fixed count could not be
        // seen. Clicking is used throughout so that the controls react as they do for a user.
        form.RadioGroupRepeat()->Button(TFormPasteSpecial::rpUntilListExhausted)->click();
        form.CheckBoxAutoIncInput()->click();
        EXPECT_TRUE(RepeatOffered()) << "the output still counts up";
        form.CheckBoxAutoIncOutput()->click();
        EXPECT_FALSE(RepeatOffered());
        EXPECT_EQ(form.Repeat(), TFormPasteSpecial::rpFixedTimes);
        form.CheckBoxAutoIncOutput()->click();
        EXPECT_TRUE(RepeatOffered());
    });
    // The last run ended with the input box unticked. Opening ticks it again because input
    // counting is still enabled, and that alone is enough to offer the choices.
    form.SetEnableOutputInc(false);
    Run([&] { EXPECT_TRUE(RepeatOffered()) << "the next show looks again"; });
}

TEST_F(PasteSpecial, ChangingTheCountChoosesAFixedNumberOfTimes)
{
    form.SetEnableInputInc(true);
    Run([&] {
        form.RadioGroupRepeat()->Button(TFormPasteSpecial::rpUntilListExhausted)->click();
        // A new count is taken as a wish for that many repeats, so the choice made on the line
        // above is overridden. Both values can still be read after the dialog has closed.
        form.KovSpinEditFixedTimes()->SetValue(4);
    });
    EXPECT_EQ(form.Repeat(), TFormPasteSpecial::rpFixedTimes);
    EXPECT_EQ(form.FixedTimes(), 4);
}

TEST_F(PasteSpecial, TheObjectButtonAsksForTheStopObject)
{
    TObject stop;
    // The handler reads this variable at each call, so the test can switch to having no object
    // while the dialog is open.
    TObject *answer = &stop;
    int asked = 0;
    // The handler answers through its two reference parameters: the text for the button and the
    // object to stop at.
    form.SetOnSelectLimit([&](QString &pText, TObject *&pObject) {
        ++asked;
        pText = answer ? QStringLiteral("Zone 4") : QStringLiteral("ignored");
        pObject = answer;
    });
    form.SetEnableInputInc(true);
    Run([&] {
        // One click does three things: it asks the handler, shows the returned text on the button
        // and chooses the repeat that runs until the object is found.
        form.BitBtnObject()->click();
        EXPECT_EQ(form.Repeat(), TFormPasteSpecial::rpUntilObjectFound);
        EXPECT_EQ(form.BitBtnObject()->text(), QStringLiteral("Zone 4"));
        EXPECT_EQ(form.SelectObject(), &stop);
    });
    EXPECT_EQ(asked, 1);
    Run([&] {
        EXPECT_EQ(form.BitBtnObject()->text(), QStringLiteral("<Select>")) << "each show starts afresh";
        EXPECT_EQ(form.SelectObject(), nullptr);
        // From here on the handler still supplies a text but no object. The text must then be
        // dropped and the button keep its default.
        answer = nullptr;
        form.BitBtnObject()->click();
        EXPECT_EQ(form.BitBtnObject()->text(), QStringLiteral("<Select>")) << "no object: the default text";
    });
}

// ---------------------------------------------------------------------------------
// replacement

TEST(Replace, AsksOnlyWhenATypeReallyChangesAndRemembersWhenTold)
{
    TFormReplace form;
    TImageList pictures(8, 8);
    // Adds pictures 0 to 5, so that the indexes 2 and 5 used below exist.
    for (int i = 0; i < 6; ++i)
        pictures.Add(QPixmap(8, 8));
    form.SetImageList(&pictures);
    int questions = 0;
    int reminders = 0;
    QMessageBox::StandardButtons reminderButtons;
    // Read each time the question appears, so changing it is enough to make later runs answer
    // differently.
    const char *answer = "BitBtnYes";
    ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        // The same hook receives the question and the reminder that may follow it. The type of the
        // dialog tells them apart, and each has its own counter.
        if (auto *box = qobject_cast<QMessageBox *>(pDialog)) {
            ++reminders;
            reminderButtons = box->standardButtons();
            EXPECT_EQ(box->text(),
                      QStringLiteral("Please check all device properties to ensure that the new device operates as expected"));
            return int(QMessageBox::Ok);
        }
        ++questions;
        EXPECT_EQ(form.KovImageReplace()->ImageIndex(), 2);
        EXPECT_EQ(form.KovImageReplaceBy()->ImageIndex(), 5);
        EXPECT_EQ(form.LabelAddress()->text(), QStringLiteral("Loop 1 Device 7"));
        // Press returns a function, which is called at once on this dialog with the answer
        // currently set.
        return Press(answer)(pDialog);
    });
    const QString address = QStringLiteral("Loop 1 Device 7");
    // Nothing fitted before means that nothing is lost, so the form agrees without asking.
    EXPECT_TRUE(form.Execute(TFormReplace::cNothingFitted, 5, address, false)) << "nothing is replaced";
    // Picture 0 is the first device type's, not "nothing".
    EXPECT_TRUE(form.Execute(TFormReplace::cNothingFitted, 0, address, false)) << "the first type on an empty address";
    // The same type on both sides gives false without a question, also for picture 0, which must
    // not be mistaken for an empty address.
    EXPECT_FALSE(form.Execute(5, 5, address, false)) << "the same type";
    EXPECT_FALSE(form.Execute(0, 0, address, false)) << "the same type";
    EXPECT_EQ(questions, 0);

    EXPECT_TRUE(form.Execute(2, 5, address, false));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(reminders, 1);
    EXPECT_EQ(reminderButtons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // The button is switched to No, so a true result in the next run can only come from the
    // remembered Yes.
    answer = "BitBtnNo";
    form.SetRememberAnswer(true);
    EXPECT_TRUE(form.Execute(2, 5, address, false)) << "the remembered Yes";
    EXPECT_EQ(questions, 1);
    // Forgetting brings the question back. It is answered with No, and that answer is the one
    // remembered next.
    form.SetRememberAnswer(false);
    EXPECT_FALSE(form.Execute(2, 5, address, false));
    form.SetRememberAnswer(true);
    EXPECT_FALSE(form.Execute(2, 5, address, false)) << "the remembered No";
    EXPECT_EQ(questions, 2);
    // Still the single reminder from the first Yes, so the remembered Yes did not bring one
    // either.
    EXPECT_EQ(reminders, 1) << "no reminder after a No";

    answer = "BitBtnYes";
    // The last argument hides the box. Remembering is still switched on from above and the
    // remembered answer is No, yet the question is asked and the new Yes counts.
    EXPECT_TRUE(form.Execute(2, 5, address, true)) << "a hidden box does not answer";
    EXPECT_EQ(questions, 3);
    EXPECT_TRUE(form.CheckBoxRememberAnswer()->isHidden());
}

// ---------------------------------------------------------------------------------
// disassociation

TEST(Dissociation, NamesTheTypeAndGivesTheChosenWayOut)
{
    TFormDissociation form;
    // The button counts as well as the choice: closing the window gives an abort even though
    // showing the errors was selected.
    struct {
        const char *press;
        int choice;
        tDisassociationResult result;
    } const cases[] = {
        {"BitBtnOK", 0, drMoveToNewZone},
        {"BitBtnOK", 1, drShowErrors},
        {"BitBtnOK", 2, drAbort},
        {nullptr, 1, drAbort},
    };
    for (const auto &c : cases) {
        ModalExec::TScopedHook hook(Press(c.press, [&](QDialog *) {
            // The form is reused, so from the second case on this shows that opening puts the
            // choice back to the first one.
            EXPECT_EQ(form.RadioGroupCorrection()->ItemIndex(), 0) << "the first way is chosen";
            form.RadioGroupCorrection()->Button(c.choice)->click();
        }));
        EXPECT_EQ(form.Execute(QStringLiteral("zone")), c.result) << c.choice;
    }
    // The form has been run four times by now and the notes hold one copy, so each run replaces
    // the text instead of adding to it.
    EXPECT_EQ(TestSupport::Lines(form.MemoNotes()->toPlainText()),
              (QStringList{QStringLiteral("You are attempting to remove the association between a panel and a zone but "
                                          "there are devices on the panel that use this zone. This is not permitted."),
                           QString(), QStringLiteral("You may do one of the following:")}));
    EXPECT_EQ(form.RadioGroupCorrection()->Items(),
              (QStringList{QStringLiteral("Move all devices in this zone on this panel to a different zone (recommended)"),
                           QStringLiteral("Show Errors"), QStringLiteral("Abort")}));

    // A type is text, never a format.
    ModalExec::TScopedHook hook(Press("BitBtnOK"));
    // The placeholders in this text must come out exactly as they went in.
    form.Execute(QStringLiteral("%1 %d %s group"));
    EXPECT_TRUE(form.MemoNotes()->toPlainText().contains(QStringLiteral("a panel and a %1 %d %s group but")));
}

} // namespace
